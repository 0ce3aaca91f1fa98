// Linked into every benchmark: the program's heap settings, set before main
// as the program sets them first thing in it, so that a benchmark times what
// the program does. BV_BENCH_DEFAULT_HEAP=1 leaves the system's defaults
// instead, to measure what the settings change.

#include <cstdlib>
#include <cstring>

#include "platform/heapsettings.h"

namespace {

const bool programHeapSettings = [] {
    const char* d = std::getenv("BV_BENCH_DEFAULT_HEAP");
    if (d && std::strcmp(d, "1") == 0)
        return false;
    UseProgramHeapSettings();
    return true;
}();

}  // namespace

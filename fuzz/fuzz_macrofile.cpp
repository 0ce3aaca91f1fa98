// libFuzzer target: the macro file reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "model/macrofile.h"
#include "platform/binstream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        MacroFileData m = DecodeMacroFile(data, size);
        (void)EncodeMacroFile(m.Line1, m.Objects, m.Line2);
    } catch (const StreamError&) {
    }
    return 0;
}

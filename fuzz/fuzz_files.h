#pragma once
// A private folder for the files a fuzz target writes, made once per process.
#include <cstdlib>
#include <string>

#include <stdlib.h>

namespace fuzzfiles {

inline const std::string& scratchFolder()
{
    static const std::string folder = [] {
        char name[] = "/tmp/brenvale-fuzz-XXXXXX";
        if (!::mkdtemp(name))
            std::abort();
        return std::string(name) + "/";
    }();
    return folder;
}

} // namespace fuzzfiles

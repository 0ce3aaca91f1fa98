#pragma once
// ImageMagick's identify as an independent reader of the image files the
// program writes; tests that use it skip where it is not installed.

#include <cstdio>
#include <cstdlib>
#include <string>

inline bool HaveIdentify() { return std::system("command -v identify >/dev/null 2>&1") == 0; }

// identify's answer for a format string (resolutions in dots per inch), ""
// when it failed.
inline std::string Identify(const std::string& path, const char* format)
{
    const std::string cmd =
        std::string("identify -units PixelsPerInch -format '") + format + "' '" + path + "' 2>/dev/null";
    std::FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe)
        return {};
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe))
        out += buf;
    ::pclose(pipe);
    return out;
}

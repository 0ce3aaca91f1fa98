// libFuzzer target: a colour scheme file and a custom colour file of
// arbitrary bytes, read as at start-up and stored again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QGuiApplication>

#include "dialogs/color_schemes.h"
#include "fuzz_files.h"
#include "model/common.h"
#include "platform/binstream.h"


extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string scheme = fuzzfiles::scratchFolder() + "C_USER1.DAT";
    const std::string colours = fuzzfiles::scratchFolder() + "COLORS.DAT";
    if (!writeFileAtomically(scheme, data, size) || !writeFileAtomically(colours, data, size))
        std::abort();
    TColorScheme read{};
    const SchemeFileResult result = ReadSchemeFile(scheme, read);
    if ((result == SchemeFileResult::Read) != (size >= 48))
        __builtin_trap();
    if (result == SchemeFileResult::Read) {
        // What was read is stored and reads back the same.
        if (!WriteSchemeFile(scheme, read))
            std::abort();
        TColorScheme again{};
        if (ReadSchemeFile(scheme, again) != SchemeFileResult::Read || again != read)
            __builtin_trap();
    }
    QString error;
    if (LoadCustomColors(colours, &error)) {
        if (!SaveCustomColors(colours))
            std::abort();
        if (!LoadCustomColors(colours, &error))
            __builtin_trap();
    }
    return 0;
}

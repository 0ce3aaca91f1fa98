// libFuzzer target: the Gerber reader on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cam/gerberreader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GerberFormat = TGerberFormat{};
    GerberLastOmission = false;
    TObjectList list;
    CamReadLog log;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool ok = ImportGerberText(text, LayerC1, list, log);
    // A failed file leaves nothing behind; every element is on the layer.
    if (!ok && list.Count() != 0)
        __builtin_trap();
    for (const TObjekt* e : list)
        if (e->Layer != LayerC1)
            __builtin_trap();
    return 0;
}

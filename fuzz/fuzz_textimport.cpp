// libFuzzer target: the element-text import on arbitrary text. What it
// accepts gets its extents and outlines, is painted, and must come out of a
// text export and a second import as the same number of elements.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_paint.h"
#include "model/geometry.h"
#include "model/textformat.h"
#include "platform/polygon32.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzpaint::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ResetCommonState();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    TObjectList list;
    const TextImportResult result = ReadElementsText(in, list);
    if (result.ErrorLine > 0)
        (void)TextImportErrorMessage(result);
    if (result.Added != list.Count())
        __builtin_trap();
    if (list.Empty())
        return 0;
    for (const TObjekt* e : list) {
        (void)e->GetExtent();
        (void)e->GetOutline(1.0);
    }
    std::stringstream text;
    WriteElementsText(text, list, false);
    std::istringstream again(text.str());
    TObjectList copy;
    const TextImportResult second = ReadElementsText(again, copy);
    if (second.ErrorLine > 0 || copy.Count() != list.Count())
        __builtin_trap();
    DrawTarget = DrawTargetExport;
    fuzzpaint::paintAtZooms(list, {0.00001, 2.0});
    return 0;
}

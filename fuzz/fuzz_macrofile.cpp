// libFuzzer target: the macro file reader on arbitrary bytes, and for what
// it accepts the steps of loading and saving a macro: legacy texts
// converted, then encoded again (reference point, moved copies, outlines of
// the extents).
#include <cstddef>
#include <cstdint>

#include "model/common.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/macrofile.h"
#include "platform/binstream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        MacroFileData m = DecodeMacroFile(data, size);
        ConvertLegacyTexts(m.Objects);
        SanitizeObjectList(m.Objects);
        SelectedOnly = 0;
        (void)EncodeMacroFile(m.Line1, m.Objects, m.Line2);
        SelectedOnly = 1;
        for (TObjekt* e : m.Objects)
            e->Selected = 1;
        (void)EncodeMacroFile(m.Line1, m.Objects, m.Line2);
    } catch (const StreamError&) {
    }
    return 0;
}

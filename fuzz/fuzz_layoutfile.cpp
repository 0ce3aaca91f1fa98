// libFuzzer target: the layout file reader on arbitrary bytes, and for what
// it accepts the steps of opening it: legacy texts converted, extents,
// outlines and contours computed, every element painted on both drawing
// paths at the smallest and the largest zoom, and the file encoded again.
#include <cstddef>
#include <cstdint>

#include "fuzz_paint.h"
#include "model/common.h"
#include "model/contours.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/layoutfile.h"
#include "platform/binstream.h"
#include "platform/polygon32.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzpaint::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        LayoutFileData doc = DecodeLayoutFile(data, size);
        ResetCommonState();
        DrawTarget = DrawTargetExport;
        for (auto& b : doc.Boards) {
            ConvertLegacyTexts(b.Objects);
            (void)ListRect(b.Objects);
            for (const TObjekt* e : b.Objects) {
                (void)e->GetExtent();
                (void)e->GetOutline(1.0);
                TContourList contours;
                ObjektOutlineContours(*e, contours);
            }
            fuzzpaint::paintAtZooms(b.Objects, {0.00001, 2.0});
        }
        // Whatever was accepted must encode again.
        std::vector<LayoutBoardRef> refs;
        for (const auto& b : doc.Boards)
            refs.push_back({b.Name, &b.Record, &b.Objects});
        (void)EncodeLayoutFile(refs, doc.ActiveBoard, doc.Info);
    } catch (const StreamError&) {
    }
    return 0;
}

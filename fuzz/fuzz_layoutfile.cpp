// libFuzzer target: the layout file reader on arbitrary bytes, and for what
// it accepts the steps of opening it: legacy texts converted, extents,
// outlines and contours computed, every element painted on both drawing
// paths at the smallest and the largest zoom, and the file encoded again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>
#include <QImage>

#include "model/common.h"
#include "model/contours.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/layoutfile.h"
#include "platform/binstream.h"
#include "platform/canvas.h"
#include "platform/polygon32.h"
#include "render/myagg.h"
#include "render/painters.h"

namespace {

constexpr int kPicture = 64;

void paintAll(TObjectList& list, bool antialias, double zoom)
{
    Zoom = zoom;
    Antialias = antialias ? 1 : 0;
    QImage image;
    GdiCanvas canvas;
    if (antialias) {
        AggTargetSize = [](std::uint8_t) { return QSize(kPicture, kPicture); };
        AggBeginFrame();
        AggSelectBlender(AggBlenderNormal);
    } else {
        image = QImage(kPicture, kPicture, QImage::Format_RGB32);
        canvas.setDevice(&image);
        canvas.setMapMode(MapMode::Isotropic);
        canvas.setWindowExt(100000, -100000);
        const int vp = RoundHalfEven(zoom * 100000);
        canvas.setViewportExt(vp, vp);
    }
    for (TObjekt* e : list) {
        DrawObject(*e, canvas);
        DrawObjectClearance(*e, canvas);
    }
    if (antialias)
        AggEndFrame();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QGuiApplication(*argc, *argv);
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
            for (const double zoom : {0.00001, 2.0})
                for (const bool antialias : {false, true})
                    paintAll(b.Objects, antialias, zoom);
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

// Painting without the view's clipping (export, print, previews) hands the
// drawing paths elements millions of pixels away from the picture. Their
// coordinates must never be turned into integers that cannot hold them: the
// sanitizer build checks every such conversion, these cases feed it.

#include "paint_fixture.h"
#include "render/painters.h"

using namespace painttest;

namespace {

using FarElements = PaintFixture;

constexpr double kMillimetre = 10000;

}  // namespace

// A valid 900 mm board with a pad near each end, painted whole at the
// largest zoom: the far pad lies 17.9 million pixels from the picture (4.6
// billion in the rasteriser's 1/256 pixel), the near one's ring covers it.
TEST_F(FarElements, PadsOfALargeBoardPaintedWholeAtTheLargestZoom)
{
    for (const double zoom : {2.0, 0.2, 0.00001})
        for (const bool aa : {false, true}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << (aa ? " anti-aliased" : " plain"));
            Zoom = zoom;
            TObjectList list;
            // At zoom 2 the picture lies on the near pad's copper ring (8000
            // to 16000 pixels from its centre).
            list.Add()->InitPad(At(50 - 12000 * zoom / 2, 50), LayerC1, 0.8 * kMillimetre, 0.4 * kMillimetre, FormRound);
            list.Add()->InitPad({float(895 * kMillimetre), float(-5 * kMillimetre)}, LayerC1, 0.8 * kMillimetre,
                                0.4 * kMillimetre, FormRound);
            // A pad smaller than a pixel, as far away the other way.
            list.Add()->InitPad({float(-895 * kMillimetre), float(895 * kMillimetre)}, LayerC1, 0.1, 0, FormRound);
            Begin(aa);
            for (TObjekt* e : list) {
                DrawObject(*e, canvas);
                DrawObjectClearance(*e, canvas);
            }
            if (zoom == 2.0) {
                EXPECT_TRUE(Lit(0, 0));
                EXPECT_TRUE(Lit(99, 99));
            }
            if (aa)
                AggEndFrame();
        }
}

// The one-pixel fill and the disc fill meet every vertex outside the frame,
// at any distance, and nothing reaches the picture.
TEST_F(FarElements, ShapesFarOutsideTheFrameDrawNothing)
{
    Begin(true);
    for (const double d : {1e7, 4.5e9, 1e12, 1e300}) {
        SCOPED_TRACE(d);
        AggFillDisc(d, 10, 0.3, kRed);
        AggFillDisc(10, -d, 0.3, kRed);
        AggFillDisc(d, d, 5, kRed);
        AggPath p;
        p.move_to(d, d);
        p.line_to(d + 0.2, d);
        p.line_to(d, d + 0.2);
        p.close_polygon();
        AggFillPath(p, kRed);
    }
    EXPECT_EQ(LitCount(), 0);
    AggEndFrame();
}

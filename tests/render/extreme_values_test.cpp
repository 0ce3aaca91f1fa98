// Elements at the edge of what a document may hold (coordinates, sizes and
// angles of magnitude DocumentValueLimit) are painted at every zoom on both
// drawing paths without overflowing anything; what crosses the picture is
// drawn where it belongs.

#include <vector>

#include "model/elementstream.h"
#include "model/geometry.h"
#include "platform/polygon32.h"
#include "model/stroketext.h"
#include "paint_fixture.h"
#include "render/painters.h"

using namespace painttest;

namespace {

using ExtremeValues = PaintFixture;

constexpr float kFar = static_cast<float>(DocumentValueLimit);
constexpr std::int32_t kFarInt = static_cast<std::int32_t>(DocumentValueLimit);

// Elements whose numbers lie at the limit, one of each kind.
void fillAtLimit(TObjectList& l)
{
    TObjekt* track = l.Add();  // across the whole range, through the picture
    track->InitTrack(10, LayerC1);
    track->AddPoint({-kFar, -25});
    track->AddPoint({kFar, -25});
    TObjekt* wide = l.Add();
    wide->InitTrack(kFarInt, LayerC2);
    wide->AddPoint({kFar, kFar});
    wide->AddPoint({-kFar, kFar});
    wide->Clearance = kFarInt;
    TObjekt* circle = l.Add();
    circle->InitCircle({-kFar, -kFar}, kFarInt, 0, LayerS1);
    circle->StartAngle() = -kFarInt;
    circle->StopAngle() = kFarInt;
    TObjekt* ring = l.Add();
    ring->InitCircle({0, 0}, kFarInt, kFarInt - 5, LayerS2);
    TObjekt* zone = l.Add();
    zone->InitZone(kFarInt, LayerC1);
    zone->Hatch() = 1;
    for (TFloatPoint p : {TFloatPoint{-kFar, -kFar}, TFloatPoint{kFar, -kFar}, TFloatPoint{0, kFar}})
        zone->AddPoint(p);
    TObjekt* pad = l.Add();
    pad->InitPad({kFar / 2, -kFar / 2}, LayerC1, kFar / 2, 1000, FormOctagon);
    TObjekt* smd = l.Add();
    smd->InitSmdPad({-kFar / 2, kFar / 2}, kFarInt, kFarInt, LayerC1);
    TObjekt* text = l.Add();
    text->InitText({0, 0}, "W", 0, 20000, 1, 1, LayerS1, 0, 0);
    BuildTextStrokes(*text, false);
    text->Strokes[0]->Points[0] = {-kFar, kFar};
}

}  // namespace

TEST_F(ExtremeValues, PaintAtEveryZoomOnBothPaths)
{
    TObjectList list;
    fillAtLimit(list);
    CheckValueRange(list);  // the document reader accepts every one of them
    for (const double zoom : {0.0000001, 0.001, 2.0}) {
        for (const bool aa : {false, true}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << (aa ? " anti-aliased" : " plain"));
            Zoom = zoom;
            Begin(aa);
            for (TObjekt* e : list) {
                DrawObject(*e, canvas);
                DrawObjectClearance(*e, canvas);
            }
            if (zoom == 2.0) {
                // The 10-unit track at y = -25 is 20 pixels wide at pixel row 50.
                Begin(aa);
                DrawObject(*list[0], canvas);
                EXPECT_TRUE(Lit(50, 50));
                EXPECT_TRUE(Lit(0, 50));
                EXPECT_TRUE(Lit(99, 50));
                EXPECT_FALSE(Lit(50, 20));
                EXPECT_FALSE(Lit(50, 80));
            }
        }
    }
    for (TObjekt* e : list) {
        (void)e->GetExtent();
        (void)e->GetOutline(1.0);
    }
}

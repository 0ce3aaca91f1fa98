// The ground-plane picture: its size, what conducts in it (thermal spokes
// join a pad to the plane, a clearance ring isolates it) and the search
// through it with the real pictures.

#include <gtest/gtest.h>

#include <set>

#include "model/boards.h"
#include "model/common.h"
#include "model/connectedcopper.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/canvas.h"
#include "tests/support/qt_app.h"
#include "design/connectivity.h"

namespace {

class ConnectivityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ResetDocumentState();
        AddBoard("Board 1", 1600000, 1000000);
        BoardWidth = 1600000;
        BoardHeight = 1000000;
        AutoGroundPlane[LayerC1] = 1;
        InstallConnectivityBitmaps();
    }
    void TearDown() override
    {
        MakeConnectivityBitmap = nullptr;
        ResetDocumentState();
        ResetCommonState();
    }

    static TObjekt* pad(float x, float y, bool thermal)
    {
        TObjekt* p = ObjectList->Add();
        p->InitPad({x, y}, LayerC1, 10000, 4000, FormRound);
        p->Clearance = DefaultClearance;
        p->Thermal = thermal;
        return p;
    }
    static TObjekt* track(std::vector<TFloatPoint> points, std::int32_t clearance)
    {
        TObjekt* t = ObjectList->Add();
        t->InitTrack(3000, LayerC1);
        t->Clearance = clearance;
        t->Points = std::move(points);
        return t;
    }
};

TEST_F(ConnectivityTest, TheLongerBoardSideIs5000Pixels)
{
    EXPECT_EQ(ConnectivityBitmapSize(1600000, 1000000), (TPoint{5000, 3125}));
    EXPECT_EQ(ConnectivityBitmapSize(1000000, 1600000), (TPoint{3125, 5000}));
    auto bitmap = BuildConnectivityBitmap(LayerC1);
    EXPECT_EQ(bitmap->Width(), 5000);
    EXPECT_EQ(bitmap->Height(), 3125);
    // Board (0, 0) is the top-left pixel, the lower-right corner the last.
    EXPECT_EQ(bitmap->PixelOf({0, 0}), (TPoint{0, 0}));
    EXPECT_EQ(bitmap->PixelOf({1600000, -1000000}), (TPoint{5000, 3125}));
    EXPECT_TRUE(bitmap->IsWhite(2500, 1500));  // an empty board is all plane

    // Reading a point lands on the pixel the painters drew it at.
    GdiCanvas mapping;
    mapping.setMapMode(MapMode::Anisotropic);
    mapping.setWindowExt(1600000, -1000000);
    mapping.setViewportExt(5000, 3125);
    for (TPoint p : {TPoint{160, -160}, TPoint{161, -479}, TPoint{799999, -500001}, TPoint{-321, 321}}) {
        const QPoint d = mapping.toDevice(QPoint(p.X, p.Y));
        EXPECT_EQ(bitmap->PixelOf(p), (TPoint{d.x(), d.y()})) << p.X << "," << p.Y;
    }
}

TEST_F(ConnectivityTest, ThermalPadsAreJoinedAndAClearanceRingIsolates)
{
    TObjekt* a = pad(400000, -500000, true);
    TObjekt* b = pad(1200000, -500000, true);
    {
        auto bitmap = BuildConnectivityBitmap(LayerC1);
        EXPECT_TRUE(BitmapConnected(*bitmap, *a, *b));
    }
    b->Thermal = 0;
    {
        auto bitmap = BuildConnectivityBitmap(LayerC1);
        EXPECT_FALSE(BitmapConnected(*bitmap, *a, *b));
        // The ring is black, the pad inside it white.
        const TPoint centre = bitmap->PixelOf({1200000, -500000});
        EXPECT_TRUE(bitmap->IsWhite(centre.X, centre.Y));
        EXPECT_FALSE(bitmap->IsWhite(centre.X + 40, centre.Y));  // 12800 units right: in the ring
    }
    b->Clearance = 0;
    {
        auto bitmap = BuildConnectivityBitmap(LayerC1);
        EXPECT_TRUE(BitmapConnected(*bitmap, *a, *b));
    }
}

TEST_F(ConnectivityTest, TheSearchFloodsThroughThePlaneAndFreesItsPictures)
{
    track({{100000, -100000}, {200000, -100000}}, 0);                 // 0 start
    track({{800000, -800000}, {900000, -800000}}, 0);                 // 1 joined through the plane
    track({{1000000, -800000}, {1100000, -800000}}, DefaultClearance);  // 2 isolated by its clearance
    pad(1300000, -300000, true);                                      // 3 thermal pad
    pad(1400000, -300000, false);                                     // 4 isolated pad
    // A closed ring of cut-out track around element 6 cuts it off the plane.
    track({{300000, -600000}, {500000, -600000}, {500000, -900000}, {300000, -900000}, {300000, -600000}}, 0)
        ->Cutout = 1;                                                 // 5
    track({{390000, -750000}, {410000, -750000}}, 0);                 // 6
    SelectConnectedCopper(0);
    std::set<int> reached;
    for (int i = 0; i < ObjectList->Count(); ++i)
        if ((*ObjectList)[i]->Selected)
            reached.insert(i);
    EXPECT_EQ(reached, (std::set<int>{0, 1, 3}));
    EXPECT_EQ(ConnectivityBitmapsAlive(), 0);
}

TEST_F(ConnectivityTest, FillingTheWholePictureNeedsNoDeepStack)
{
    ConnectivityBitmap bitmap(5000, 3125, 1600000, 1000000);
    for (int y = 0; y < 3125; ++y)
        for (int x = 0; x < 5000; ++x)
            bitmap.SetPixel(x, y, (x % 7 != 3) || (y % 50 == 0));  // a comb of narrow passages
    const std::int64_t filled = bitmap.FloodFill(0, 0);
    EXPECT_GT(filled, 5000 * 3125 * 6 / 7);
    EXPECT_FALSE(bitmap.IsWhite(4999, 3124));
    EXPECT_EQ(bitmap.FloodFill(0, 0), 0);  // nothing left to fill there
}

}  // namespace

/*
 * Checks the shape geometry of board elements: key points, angles and forms of pads, extents with
 * clearance, vertex and edge handles, rotation, mirroring, growing, moving, snap and reference
 * points, and how label text is drawn onto a canvas. Small factories build each kind of element at
 * a chosen centre, and each test runs a table of cases whose expected numbers are worked by hand.
 * Globals such as RotationAngle, ActiveLayer and AutoGroundPlane are set inside tests as inputs to
 * the calls under test, and PadGrowth is read back as an output. The Geometry fixture resets the
 * common state around every test, and the LabelText tests need a Qt application and read pixels
 * back from images.
 */
#include "tests/support/qt_app.h"
#include "model/geometry.h"

#include <cmath>
#include <memory>
#include <vector>

#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>

#include "platform/canvas.h"

#include <gtest/gtest.h>

namespace {

// A plain pair of doubles, so that case tables can write expected points briefly; it is turned
// into TFloatPoint through FloatPoint.
struct XY {
    double x, y;
};

class Geometry : public ::testing::Test {
protected:
    void SetUp() override { ResetCommonState(); }
    void TearDown() override
    {
        // The hook is cleared before the reset so that the stub installed by
        // ReferenceAndCentrePoints cannot reach any later test.
        OutlineFixedBounds = nullptr;
        ResetCommonState();
    }
};

// A through-hole pad on LayerC1. The tables treat r as its half size: a round pad of r 1000
// reaches 1000 from its centre, and the long forms reach twice r along their long side.
std::unique_ptr<TObjekt> Pad(std::uint8_t form, double r, XY at = {0, 0})
{
    auto e = std::make_unique<TObjekt>();
    e->InitPad(FloatPoint(at.x, at.y), LayerC1, r, r / 2, form);
    return e;
}

// An SMD pad whose full sizes are truncated to whole units; Smd(2000, 1000) spans 1000 by 500 to
// each side of its centre.
std::unique_ptr<TObjekt> Smd(double sx, double sy, XY at = {0, 0})
{
    auto e = std::make_unique<TObjekt>();
    e->InitSmdPad(FloatPoint(at.x, at.y), static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy), LayerC1);
    return e;
}

// Angles are in thousandths of a degree, so 90000 is a quarter. Equal start and stop, the default,
// give a full circle, and the rotation and mirroring tables keep that property.
std::unique_ptr<TObjekt> Circle(double outer, double inner, std::int32_t start = 0, std::int32_t stop = 0,
                                XY at = {0, 0})
{
    auto e = std::make_unique<TObjekt>();
    e->InitCircle(FloatPoint(at.x, at.y), static_cast<std::int32_t>(outer), static_cast<std::int32_t>(inner),
                  LayerC1);
    e->StartAngle() = start;
    e->StopAngle() = stop;
    return e;
}

// Any kind other than KindZone gives a track, so KindTrack is only a label at the call sites.
std::unique_ptr<TObjekt> Poly(std::uint8_t kind, std::int32_t width, std::vector<XY> points)
{
    auto e = std::make_unique<TObjekt>();
    if (kind == KindZone)
        e->InitZone(width, LayerC1);
    else
        e->InitTrack(width, LayerC1);
    for (XY p : points)
        e->AddPoint(FloatPoint(p.x, p.y));
    return e;
}

// A stroke text with the given strokes (tracks of the given width).
std::unique_ptr<TObjekt> Text(std::vector<std::vector<XY>> strokes, std::int32_t width = 100)
{
    auto e = std::make_unique<TObjekt>();
    // The string and size given to InitText play no part here: the strokes added below are the
    // only geometry. The text extent case is therefore the strokes' bounds widened by half the
    // stroke width of 100.
    e->InitText(FloatPoint(0, 0), "T", 0, 10000, 1, 1, LayerS1, 0, 0);
    for (const auto& s : strokes)
        e->Strokes.Add(Poly(KindTrack, width, s));
    return e;
}

// The sizes must match before the points are compared. A failing ASSERT returns only from this
// helper, so the calling test goes on with its other cases.
void ExpectPoints(const std::vector<TFloatPoint>& got, const std::vector<XY>& want, double tol, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].X, want[i].x, tol) << what << " point " << i;
        EXPECT_NEAR(got[i].Y, want[i].y, tol) << what << " point " << i;
    }
}

// ---------------------------------------------------------------------------
// Pad key points

TEST_F(Geometry, PadKeyPointsOfEveryForm)
{
    const double x = 100, y = 200;
    // Forms 0, 10 and 255 are not valid forms, and their empty point lists require PadShapePoints
    // to report zero key points.
    struct Case {
        std::uint8_t form;
        double r;
        std::int32_t growth;
        std::vector<XY> points;  // relative to the centre
    } cases[] = {
        {FormRound, 5000, 500, {{-5500, 0}, {5500, 0}}},
        // L = round(0.585 * 10000) = 5850
        {FormOctagon, 10000, 0,
         {{-10000, 4150}, {-4150, 10000}, {4150, 10000}, {10000, 4150},
          {10000, -4150}, {4150, -10000}, {-4150, -10000}, {-10000, -4150}}},
        // g = 11000, L = round(6435) = 6435
        {FormOctagon, 10000, 1000,
         {{-11000, 4565}, {-4565, 11000}, {4565, 11000}, {11000, 4565},
          {11000, -4565}, {4565, -11000}, {-4565, -11000}, {-11000, -4565}}},
        {FormSquare, 5000, 0, {{-5000, 5000}, {5000, 5000}, {5000, -5000}, {-5000, -5000}}},
        // the cap centres do not move with growth
        {FormRoundedH, 5000, 2000, {{-5000, 0}, {5000, 0}}},
        // half width t = 10000, half height g = 5000, L = 2925
        {FormOctagonH, 5000, 0,
         {{-10000, 2075}, {-7075, 5000}, {7075, 5000}, {10000, 2075},
          {10000, -2075}, {7075, -5000}, {-7075, -5000}, {-10000, -2075}}},
        {FormRectH, 5000, 1000, {{-11000, 6000}, {11000, 6000}, {11000, -6000}, {-11000, -6000}}},
        {FormRoundedV, 5000, 2000, {{0, 5000}, {0, -5000}}},
        // the cut comes from g = 6000 also on the long side: L = round(3510) = 3510
        {FormOctagonV, 5000, 1000,
         {{-6000, 7490}, {-2490, 11000}, {2490, 11000}, {6000, 7490},
          {6000, -7490}, {2490, -11000}, {-2490, -11000}, {-6000, -7490}}},
        {FormRectV, 5000, 0, {{-5000, 10000}, {5000, 10000}, {5000, -10000}, {-5000, -10000}}},
        {0, 5000, 0, {}},
        {10, 5000, 0, {}},
        {255, 5000, 0, {}},
    };
    // For octagons the cut is L = round(0.585 × g), and the corners lie at g − L. With the long
    // form OctagonH, t = 10000 and g = 5000 give L = 2925, which puts the corners at 2075 and
    // 7075.
    for (const Case& c : cases) {
        std::array<TFloatPoint, 8> key{};
        // Setting -1 first shows that the call itself writes the growth, even for the invalid
        // forms that yield no points.
        PadGrowth = -1;
        // n counts the key points written into key. At most 8 fit, and only the first n are
        // compared, with zero tolerance.
        const int n = TObjekt::PadShapePoints(FloatPoint(x, y), c.growth, c.form, c.r, key);
        std::vector<XY> want;
        for (XY p : c.points)
            want.push_back({x + p.x, y + p.y});
        ExpectPoints(std::vector<TFloatPoint>(key.begin(), key.begin() + n), want, 0,
                     ("form " + std::to_string(c.form)).c_str());
        EXPECT_EQ(PadGrowth, c.growth);
    }
}

// The cases fit an angle that is wrapped into 0..360 and kept to hundredths: −30 gives 330,
// 123.456 gives 123.46, and 359.996 rounds to 360 and wraps to 0. The turn's centre lies away from
// the pad, so the angle does not depend on it.
TEST_F(Geometry, PadAngleFollowsRotationOfEveryForm)
{
    struct Case {
        std::uint8_t form;
        double turn;  // clockwise, degrees
        double angle;
    } cases[] = {
        {FormRound, 0, 0},        {FormOctagon, 0, 0},      {FormSquare, 0, 0},
        {FormRoundedH, 0, 0},     {FormOctagonH, 0, 0},     {FormRectH, 0, 0},
        {FormRoundedV, 0, 0},     {FormOctagonV, 0, 0},     {FormRectV, 0, 0},
        {FormRoundedV, 30, 30},   {FormOctagon, 30, 30},    {FormRectH, 123.456, 123.46},
        {FormRound, 200, 200},    {FormSquare, -30, 330},   {FormOctagonV, 359.996, 0},
        {FormRoundedH, 270, 270}, {FormRoundedV, 315, 315}, {0, 30, 0},
    };
    for (const Case& c : cases) {
        auto pad = Pad(c.form, 5000, {1234, -567});
        RotationAngle = c.turn;
        pad->Rotate(FloatPoint(-300, 800));
        EXPECT_NEAR(pad->PadAngle(), c.angle, 1e-9) << "form " << int(c.form) << " turned " << c.turn;
    }
    // An SMD pad reports 0 through PadAngle and keeps its turn in SmdAngle, while a through-hole
    // pad reports 0 through SmdAngle.
    auto smd = Smd(2000, 1000);
    EXPECT_EQ(smd->PadAngle(), 0);
    RotationAngle = 30;
    smd->Rotate(FloatPoint(0, 0));
    EXPECT_NEAR(smd->SmdAngle(), 30, 1e-4);
    EXPECT_EQ(Pad(FormRound, 10)->SmdAngle(), 0);
}

TEST_F(Geometry, FormFollowsAngle)
{
    struct Case {
        std::uint8_t form;
        double angle;
        std::uint8_t want;
    } cases[] = {
        {FormRoundedH, 44.4, FormRoundedH}, {FormRoundedH, 44.6, FormRoundedV},
        {FormRoundedH, 315.4, FormRoundedV}, {FormRoundedH, 315.6, FormRoundedH},
        {FormRoundedH, 135, FormRoundedV},  {FormRoundedH, 135.6, FormRoundedH},
        {FormOctagonH, 90, FormOctagonV},   {FormRectH, 225, FormRectV},
        {FormRoundedV, 90, FormRoundedH},   {FormOctagonV, 270, FormOctagonH},
        {FormRectV, 180, FormRectV},        {FormRectV, 0, FormRectV},
        {FormRound, 90, FormRound},         {FormOctagon, 90, FormOctagon},
        {FormSquare, 90, FormSquare},       {0, 90, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PadFormForAngle(c.form, c.angle), c.want) << int(c.form) << " at " << c.angle;
        auto pad = Pad(c.form, 1000);
        // The free function and the member must agree case by case.
        EXPECT_EQ(pad->FormForAngle(c.angle), c.want);
    }
}

TEST_F(Geometry, RebuildKeepsRotationAndLetsTheFormFollowIt)
{
    // A horizontal long pad turned by 90 degrees and given form 4 again
    // becomes form 7, upright in place.
    auto pad = Pad(FormRectH, 5000, {1000, 2000});
    RotationAngle = 90;
    pad->Rotate(pad->Pos);
    // RebuildPadPoints is given the horizontal form on purpose, to show that the form recorded
    // afterwards follows the pad's turned angle and not the argument.
    pad->RebuildPadPoints(FormRoundedH, 0);
    EXPECT_EQ(pad->Form, FormRoundedV);
    // Form 7 turned clockwise by 90 degrees: its upper cap now lies right.
    ExpectPoints(pad->Points, {{1000 + 5000, 2000}, {1000 - 5000, 2000}}, 1e-2, "form 7 at 90");
    EXPECT_NEAR(pad->PadAngle(), 90, 1e-9);

    // Grow widens the pad along its own axes, Shrink restores it.
    auto oct = Pad(FormOctagonH, 5000, {300, 400});
    RotationAngle = 30;
    oct->Rotate(FloatPoint(0, 0));
    const std::vector<TFloatPoint> before = oct->Points;
    // Grow(2000) widens by 2000 in all, so each side gains 1000; this is the growth of 1000 passed
    // to PadShapePoints below.
    oct->Grow(2000);
    std::array<TFloatPoint, 8> key{};
    TObjekt::PadShapePoints(oct->Pos, 1000, FormOctagonH, 5000, key);
    std::vector<XY> want;
    for (TFloatPoint k : key) {
        // RotatePoint with −30 reproduces the clockwise turn that Rotate made with RotationAngle
        // 30.
        const TFloatPoint p = RotatePoint(k, oct->Pos, -30);
        want.push_back({p.X, p.Y});
    }
    ExpectPoints(oct->Points, want, 1e-2, "grown");
    EXPECT_NEAR(oct->PadAngle(), 30, 1e-9);
    oct->Shrink(2000);
    std::vector<XY> original;
    for (TFloatPoint p : before)
        original.push_back({p.X, p.Y});
    ExpectPoints(oct->Points, original, 1e-2, "shrunk back");
}

// ---------------------------------------------------------------------------
// Extent

TEST_F(Geometry, ExtentOfEveryKind)
{
    struct Case {
        const char* what;
        std::unique_ptr<TObjekt> e;
        std::int32_t clearance;
        TIntRect want;
    };
    // A label's Size is its opposite corner and may lie left of Pos. The extent spans x −50..100
    // and y 200..400, and clearance 10 widens every side.
    auto label = std::make_unique<TObjekt>();
    label->Kind = KindLabel;
    label->Pos = FloatPoint(100, 200);
    label->Size = FloatPoint(-50, 400);
    // With form 42 and no points, the extent still follows the round case: r 1000 plus clearance
    // 400.
    auto unknown = Pad(FormRound, 1000);
    unknown->Form = 42;
    unknown->Points.clear();

    // Track margin is half the width, truncated, plus clearance: 1001 / 2 gives 500, plus 100
    // gives 600, so x runs from −300 − 600 to 1000 + 600. With no width and no clearance, tracks,
    // zones, square and SMD pads still gain 20.
    Case cases[] = {
        {"track of width 0", Poly(KindTrack, 0, {{0, 0}, {1000, 500}}), 0, {-20, -20, 1020, 520}},
        {"track", Poly(KindTrack, 1001, {{0, 0}, {1000, 500}, {-300, 200}}), 100, {-900, -600, 1600, 1100}},
        {"zone", Poly(KindZone, 1, {{0, 0}, {1000, 0}, {0, 1000}}), 0, {-20, -20, 1020, 1020}},
        {"round pad", Pad(FormRound, 1000), 400, {-1400, -1400, 1400, 1400}},
        {"square pad without clearance", Pad(FormSquare, 1000), 0, {-1020, -1020, 1020, 1020}},
        {"octagon pad", Pad(FormOctagon, 1000), 1000, {-2500, -2500, 2500, 2500}},
        {"rounded pad", Pad(FormRoundedH, 1000), 400, {-2600, -1600, 2600, 1600}},
        {"pad of unknown form", std::move(unknown), 400, {-1400, -1400, 1400, 1400}},
        {"smd pad", Smd(2000, 1000), 0, {-1020, -520, 1020, 520}},
        {"smd pad with clearance", Smd(2000, 1000), 301, {-1452, -952, 1452, 952}},
        {"full circle", Circle(10000, 8000), 0, {-10000, -10000, 10000, 10000}},
        {"circle with clearance", Circle(10000, 8000), 500, {-10500, -10500, 10500, 10500}},
        // the side facing an end widens by the ring width from the end point
        {"arc 0..90", Circle(10000, 8000, 0, 90000), 0, {-2000, -2000, 12000, 10000}},
        {"arc 90..180", Circle(10000, 8000, 90000, 180000), 0, {-10000, -2000, 2000, 10000}},
        {"arc 270..90 over 0", Circle(10000, 8000, 270000, 90000), 0, {-2000, -10000, 10000, 10000}},
        {"arc 45..135", Circle(10000, 9000, 45000, 135000), 0, {-8071, -1800, 8071, 10000}},
        // the centre mark of inner / 5 reaches beyond a thin arc
        {"arc and centre mark", Circle(10000, 9500, 30000, 60000), 0, {-1900, -1900, 9160, 9160}},
        {"label", std::move(label), 10, {-60, 190, 110, 410}},
        {"text", Text({{{0, 0}, {1000, 0}}, {{500, 2000}, {500, 3000}}}), 0, {-50, -50, 1050, 3050}},
    };
    for (Case& c : cases) {
        c.e->Clearance = c.clearance;
        EXPECT_EQ(c.e->GetExtent(), c.want) << c.what;
    }
}

TEST_F(Geometry, ExtentCoversThermalSpokes)
{
    // Spokes are counted only while the active layer is LayerC1, the pads' layer, and that layer
    // has its automatic ground plane set.
    ActiveLayer = LayerC1;
    AutoGroundPlane[LayerC1] = 1;
    auto pad = Pad(FormRound, 1500);
    auto smd = Smd(3000, 1500);
    pad->Thermal = smd->Thermal = 1;
    EXPECT_EQ(pad->GetExtent(), (TIntRect{-2500, -2500, 2500, 2500}));
    EXPECT_EQ(smd->GetExtent(), (TIntRect{-2020, -1270, 2020, 1270}));
    ActiveLayer = LayerC2;  // the plane of another layer has no spokes of them
    EXPECT_EQ(pad->GetExtent(), (TIntRect{-1500, -1500, 1500, 1500}));
}

TEST_F(Geometry, PointsRectAndNormalize)
{
    // Coordinates are rounded, with −3.5 going to −4 and 2.6 to 3. The rect is written left, top,
    // right, bottom, with the larger y as the top. A single point gives an empty rect.
    EXPECT_EQ(Poly(KindTrack, 0, {{1.4, 2.6}, {-3.5, 9}})->PointsRect(), (TIntRect{-4, 9, 1, 3}));
    EXPECT_EQ(Poly(KindTrack, 0, {{5, 5}})->PointsRect(), (TIntRect{}));
    TIntRect r{5, 9, -1, 2};
    // NormalizeRect orders each pair so that the smaller value comes first, whatever the order it
    // was given in.
    TObjekt::NormalizeRect(r);
    EXPECT_EQ(r, (TIntRect{-1, 2, 5, 9}));
}

// ---------------------------------------------------------------------------
// Nodes

TEST_F(Geometry, HitNodeBoxesAreHalfOpen)
{
    // Width 2100 gives handle boxes that reach 1000 to each side of a vertex. The lower and left
    // borders belong to the box, and the upper and right borders do not.
    auto track = Poly(KindTrack, 2100, {{0, 0}, {10000, 0}, {0, 0}});  // h = 1000
    auto open = Poly(KindTrack, 2100, {{0, 0}, {10000, 0}, {10000, 10000}});
    auto zone = Poly(KindZone, 2100, {{0, 0}, {10000, 0}, {10000, 10000}});
    auto thin = Poly(KindTrack, 0, {{0, 0}, {10000, 0}});
    auto full = Circle(10000, 8000);  // centre line 9000, h = 1000
    auto arc = Circle(10000, 8000, 0, 90000);
    auto pad = Pad(FormRound, 1000);
    struct Case {
        const char* what;
        const TObjekt* e;
        TPoint p;
        double zoom;
        // Results are vertex numbers, or 10000 plus the edge number for an edge midpoint. At zoom
        // 0.001 a box is at least three pixels, which is 3000 units. A circle's handles are its
        // start and stop on the centre line, and the stop wins where they coincide.
        int want;
    } cases[] = {
        {"last of coinciding vertices wins", track.get(), {0, 0}, 1, 2},
        {"lower left border is inside", track.get(), {-1000, -1000}, 1, 2},
        {"right border is outside", open.get(), {1000, 0}, 1, -1},
        {"upper border is outside", open.get(), {0, 1000}, 1, -1},
        {"just inside", open.get(), {999, 999}, 1, 0},
        {"vertex before edge", open.get(), {10000, 500}, 1, 1},
        {"edge midpoint", open.get(), {5000, 0}, 1, 10000},
        {"track has no closing edge", open.get(), {5000, 5000}, 1, -1},
        {"zone closing edge", zone.get(), {5000, 5000}, 1, 10002},
        {"three pixels at low zoom", thin.get(), {2999, -3000}, 0.001, 0},
        {"beyond three pixels", thin.get(), {-3001, 0}, 0.001, -1},
        {"circle start", arc.get(), {9000, 0}, 1, 0},
        {"circle stop", arc.get(), {0, 9000}, 1, 1},
        {"overlapping handles give the stop", full.get(), {9000, 0}, 1, 1},
        {"circle centre", full.get(), {0, 0}, 1, -1},
        {"pads have no nodes", pad.get(), {0, 0}, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.e->HitNode(c.p, c.zoom), c.want) << c.what;
}

TEST_F(Geometry, EdgeNumbersOfALargeOutlineNeverMeetItsVertexNumbers)
{
    // An imported copper plane: 12 000 vertices along a staircase, 100 units apart.
    std::vector<XY> pts;
    for (int i = 0; i < 12000; ++i)
        pts.push_back({i * 100.0, (i % 2) * 100.0});
    // Width 21 gives boxes of 10, so the vertices 100 apart never overlap.
    auto zone = Poly(KindZone, 21, pts);  // handle boxes of 10 units
    // The edge numbers start at the vertex count once that count exceeds 10000. Edge 10500 is then
    // 22500 and cannot be taken for vertex 10500.
    EXPECT_EQ(zone->EdgeHandleBase(), 12000);
    EXPECT_EQ(zone->HitNode({1050000, 0}, 1), 10500) << "vertex beyond 10 000";
    const TFloatPoint mid = zone->EdgeMidpoint(10500);
    EXPECT_EQ(zone->HitNode({int(mid.X), int(mid.Y)}, 1), 12000 + 10500) << "edge beyond 10 000";
    auto small = Poly(KindZone, 21, {{0, 0}, {1000, 0}, {1000, 1000}});
    EXPECT_EQ(small->EdgeHandleBase(), 10000);
}

// ---------------------------------------------------------------------------
// Rotation and mirroring

TEST_F(Geometry, RotateTurnsClockwise)
{
    // A clockwise quarter takes (1000, 0) to (0, −1000). For circles, each angle drops by the step
    // in thousandths: 10000 becomes −80000, which wraps to 280000.
    RotationAngle = 90;
    auto track = Poly(KindTrack, 100, {{1000, 0}, {1000, 500}});
    track->Rotate(FloatPoint(0, 0));
    ExpectPoints(track->Points, {{0, -1000}, {500, -1000}}, 1e-3, "track");

    auto circle = Circle(1000, 0, 10000, 100000, {1000, 0});
    circle->Rotate(FloatPoint(0, 0));
    EXPECT_NEAR(circle->Pos.X, 0, 1e-3);
    EXPECT_NEAR(circle->Pos.Y, -1000, 1e-3);
    EXPECT_EQ(circle->StartAngle(), 280000);
    EXPECT_EQ(circle->StopAngle(), 10000);

    struct AngleCase {
        double d;
        std::int32_t start, stop, wantStart, wantStop;
    } arcs[] = {
        {45, 0, 0, 315000, 315000},  // a full circle stays full
        {45, 90000, 90000, 45000, 45000},
        {-45, 350000, 20000, 395000, 65000},  // turning back may pass 360 degrees
        {0.0004, 1000, 2000, 1000, 2000},
    };
    // A negative step adds to the angles without wrapping: 350000 becomes 395000. A step of 0.0004
    // degrees is below one thousandth and leaves both angles as they are.
    for (const AngleCase& a : arcs) {
        RotationAngle = a.d;
        auto c = Circle(1000, 500, a.start, a.stop);
        c->Rotate(FloatPoint(0, 0));
        EXPECT_EQ(c->StartAngle(), a.wantStart) << a.d;
        EXPECT_EQ(c->StopAngle(), a.wantStop) << a.d;
        EXPECT_EQ(c->StartAngle() == c->StopAngle(), a.start == a.stop);
    }

    // Labels turn by a quarter whatever the step.
    RotationAngle = 45;
    auto label = std::make_unique<TObjekt>();
    label->Kind = KindLabel;
    label->Pos = FloatPoint(110, 20);
    label->Size = FloatPoint(130, 60);
    label->Angle() = 270;
    // Pos and Size are each turned clockwise about (100, 10): (110, 20) sits at (10, 10) from it
    // and ends at (10, −10), giving (110, 0). The label's Angle gains 90 and wraps from 360 to 0.
    label->Rotate(FloatPoint(100, 10));
    ExpectPoints({label->Pos, label->Size}, {{110, 0}, {150, -20}}, 0, "label");
    EXPECT_EQ(label->Angle(), 0);

    // Texts count whole degrees and take their strokes along.
    auto text = Text({{{1000, 0}, {2000, 0}}});
    text->Rotation() = 350;
    text->Pos = FloatPoint(1000, 0);
    // The text's Rotation gains the step: 350 + 45 = 395 wraps to 35. Its Pos and every stroke
    // point turn about the given centre.
    text->Rotate(FloatPoint(0, 0));
    EXPECT_EQ(text->Rotation(), 35);
    EXPECT_NEAR(text->Pos.X, 707.107, 1e-2);
    EXPECT_NEAR(text->Pos.Y, -707.107, 1e-2);
    ExpectPoints(text->Strokes[0]->Points, {{707.107, -707.107}, {1414.214, -1414.214}}, 1e-2, "stroke");
}

TEST_F(Geometry, MirrorCircleAngles)
{
    struct Case {
        bool horizontal;
        std::int32_t start, stop, wantStart, wantStop;
    } cases[] = {
        {false, 0, 0, 360000, 360000},
        {true, 0, 0, 180000, 180000},
        {true, 0, 90000, 90000, 180000},
        {true, 270000, 45000, 135000, 270000},
        {false, 0, 90000, 270000, 360000},
        {false, 30000, 200000, 160000, 330000},
    };
    // A horizontal mirror maps start and stop to 180000 − stop and 180000 − start; 270000..45000
    // becomes 135000..−90000, wrapped to 270000. A vertical mirror uses 360000 in place of 180000,
    // and a full circle lands on 360000.
    for (const Case& c : cases) {
        auto e = Circle(1000, 500, c.start, c.stop, {0.4, 0.4});
        if (c.horizontal)
            e->MirrorH(FloatPoint(500, 0));
        else
            e->MirrorV(FloatPoint(0, 500));
        EXPECT_EQ(e->StartAngle(), c.wantStart) << c.start << ".." << c.stop;
        EXPECT_EQ(e->StopAngle(), c.wantStop) << c.start << ".." << c.stop;
        // the centre moves by a whole number of units
        EXPECT_FLOAT_EQ(c.horizontal ? e->Pos.X : e->Pos.Y, 999.4f);
    }
}

TEST_F(Geometry, MirrorKeepsSpokesOnTheBoard)
{
    struct Case {
        std::unique_ptr<TObjekt> e;
        bool horizontal;
        std::int32_t spokes, want;
    } cases[] = {
        // bit k goes to (4 - k) mod 8 in every copper layer's byte
        {Pad(FormRound, 1000), true, 0x04020180, 0x04081020},
        {Pad(FormRectH, 1000), false, 0x00000001, 0x00000010},
        // form 7 reflects left and right: bit k goes to (8 - k) mod 8
        {Pad(FormRoundedV, 1000), true, 0x00000102, 0x00000180},
        {Pad(FormRoundedV, 1000), false, 0x00000102, 0x00000180},
        // SMD pads keep only their first byte
        {Smd(1000, 500), true, 0x7F7F7F02, 0x08},
        {Smd(1000, 500), false, 0x00000010, 0x01},
    };
    for (Case& c : cases) {
        c.e->Spokes = c.spokes;
        if (c.horizontal)
            c.e->MirrorH(FloatPoint(0, 0));
        else
            c.e->MirrorV(FloatPoint(0, 0));
        EXPECT_EQ(static_cast<std::uint32_t>(c.e->Spokes), static_cast<std::uint32_t>(c.want))
            << "kind " << int(c.e->Kind) << " form " << int(c.e->Form);
    }
}

TEST_F(Geometry, MirrorTextsLabelsAndPoints)
{
    struct Case {
        std::int32_t rotation, once, twice;
    } rotations[] = {{0, 0, 0}, {30, 330, 30}, {359, 1, 359}, {-10, 10, 350}};
    for (const Case& c : rotations) {
        auto text = Text({{{100, 0}, {300, 0}}});
        text->Rotation() = c.rotation;
        text->MirrorH(FloatPoint(0, 0));
        EXPECT_EQ(text->Rotation(), c.once);
        EXPECT_EQ(text->MirrorH(), 1);
        EXPECT_EQ(text->MirrorV(), 0);
        ExpectPoints(text->Strokes[0]->Points, {{-100, 0}, {-300, 0}}, 0, "stroke");
        text->MirrorV(FloatPoint(0, 10));
        EXPECT_EQ(text->MirrorV(), 1);
        EXPECT_EQ(text->Rotation(), c.twice);
        // Mirroring about y = 10 takes the text's y from 0 to 20.
        EXPECT_FLOAT_EQ(text->Pos.Y, 20);
    }

    auto label = std::make_unique<TObjekt>();
    label->Kind = KindLabel;
    label->Pos = FloatPoint(10, 20);
    label->Size = FloatPoint(50, 80);
    // About x = 100 the corners land at 190 and 150. They are swapped so that Pos keeps the
    // smaller x, and the vertical mirror swaps the y values the same way.
    label->MirrorH(FloatPoint(100, 0));
    ExpectPoints({label->Pos, label->Size}, {{150, 20}, {190, 80}}, 0, "label H");
    label->MirrorV(FloatPoint(0, 0));
    ExpectPoints({label->Pos, label->Size}, {{150, -80}, {190, -20}}, 0, "label V");

    auto pad = Pad(FormRectH, 1000, {100, 50});
    pad->MirrorH(FloatPoint(0, 0));
    EXPECT_FLOAT_EQ(pad->Pos.X, -100);
    // Mirroring turns the pad to 180 degrees, yet a long form at 180 keeps its horizontal form.
    EXPECT_NEAR(pad->PadAngle(), 180, 1e-9);
    EXPECT_EQ(pad->FormForAngle(pad->PadAngle()), FormRectH);
}

// ---------------------------------------------------------------------------
// Growing, SMD sizes

TEST_F(Geometry, GrowAndShrinkEveryKind)
{
    auto track = Poly(KindTrack, 300, {{0, 0}, {10, 0}});
    auto circle = Circle(1000, 600);
    auto text = Text({{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}}, 150);
    auto smd = Smd(2000, 1000, {500, 500});
    RotationAngle = 30;
    smd->Rotate(FloatPoint(0, 0));
    TFloatPoint centre;
    ASSERT_TRUE(smd->Centre(centre));

    // Grow(400) adds 400 to each width: the track goes from 300 to 700 and each stroke from 150 to
    // 550. The circle's ring widens by 200 each side, outer 1000 to 1200 and inner 600 to 400. The
    // SMD pad grows to 2400 by 1400 about its centre and keeps its 30 degree turn.
    for (TObjekt* e : {track.get(), circle.get(), text.get(), smd.get()})
        e->Grow(400);
    EXPECT_EQ(track->Width, 700);
    EXPECT_FLOAT_EQ(circle->Size.X, 1200);
    EXPECT_FLOAT_EQ(circle->Size.Y, 400);
    EXPECT_EQ(text->Strokes[0]->Width, 550);
    EXPECT_EQ(text->Strokes[1]->Width, 550);
    EXPECT_FLOAT_EQ(smd->Size.X, 2400);
    EXPECT_NEAR(PointDistance(smd->Points[0], smd->Points[1]), 2400, 1e-2);
    EXPECT_NEAR(PointDistance(smd->Points[1], smd->Points[2]), 1400, 1e-2);
    EXPECT_NEAR(smd->SmdAngle(), 30, 1e-3);
    TFloatPoint grownCentre;
    ASSERT_TRUE(smd->Centre(grownCentre));
    EXPECT_NEAR(grownCentre.X, centre.X, 1e-2);
    EXPECT_NEAR(grownCentre.Y, centre.Y, 1e-2);

    for (TObjekt* e : {track.get(), circle.get(), text.get(), smd.get()})
        e->Shrink(400);
    EXPECT_EQ(track->Width, 300);
    EXPECT_FLOAT_EQ(circle->Size.X, 1000);
    EXPECT_FLOAT_EQ(circle->Size.Y, 600);
    EXPECT_EQ(text->Strokes[1]->Width, 150);
    EXPECT_NEAR(PointDistance(smd->Points[0], smd->Points[1]), 2000, 1e-2);
}

TEST_F(Geometry, SetSmdSizeKeepsCentreDirectionAndNegativeEdges)
{
    struct Case {
        double x, y, wantX, wantY;
    } cases[] = {{-1, 3000, 2000, 3000}, {500, -1, 500, 1000}, {-1, -1, 2000, 1000}, {4000, 100, 4000, 100}};
    for (const Case& c : cases) {
        auto smd = Smd(2000, 1000, {700, -300});
        RotationAngle = 60;
        smd->Rotate(FloatPoint(700, -300));
        smd->SetSmdSize(c.x, c.y);
        EXPECT_NEAR(PointDistance(smd->Points[0], smd->Points[1]), c.wantX, 1e-2);
        EXPECT_NEAR(PointDistance(smd->Points[1], smd->Points[2]), c.wantY, 1e-2);
        EXPECT_FLOAT_EQ(smd->Size.X, c.wantX);
        EXPECT_FLOAT_EQ(smd->Size.Y, c.wantY);
        EXPECT_NEAR(smd->SmdAngle(), 60, 1e-3);
        TFloatPoint centre;
        ASSERT_TRUE(smd->Centre(centre));
        EXPECT_NEAR(centre.X, 700, 1e-2);
        EXPECT_NEAR(centre.Y, -300, 1e-2);
    }
}

TEST_F(Geometry, MoveEveryKind)
{
    auto pad = Pad(FormSquare, 100, {0, 0});
    auto smd = Smd(200, 100, {0, 0});
    auto circle = Circle(100, 50);
    auto text = Text({{{0, 0}, {10, 0}}});
    for (TObjekt* e : {pad.get(), smd.get(), circle.get(), text.get()})
        e->Move(1000, -500);
    EXPECT_EQ(pad->Pos, FloatPoint(1000, -500));
    // The square pad of r 100 has a corner at (−100, 100), which moves to (900, −400).
    EXPECT_EQ(pad->Points[0], FloatPoint(900, -400));
    EXPECT_EQ(smd->Pos, FloatPoint(0, 0));  // only the corners carry an SMD pad
    // Points[2] is the corner at (100, −50) before the move.
    EXPECT_EQ(smd->Points[2], FloatPoint(1100, -550));
    EXPECT_EQ(circle->Pos, FloatPoint(1000, -500));
    EXPECT_EQ(text->Pos, FloatPoint(1000, -500));
    EXPECT_EQ(text->Strokes[0]->Points[1], FloatPoint(1010, -500));
}

// ---------------------------------------------------------------------------
// Reference, centre and snap points

TEST_F(Geometry, SnapPoints)
{
    auto full = Circle(10000, 8000, 0, 0, {100, 100});  // centre line 9000
    auto arc = Circle(10000, 8000, 0, 90000, {0, 0});  // limit 15 degrees
    auto track = Poly(KindTrack, 10, {{0, 0}, {100, 0}, {0, 0}, {50, 50}});
    auto text = Text({{{0, 0}, {100, 0}}, {{100, 100}, {200, 100}}});
    auto smd = Smd(200, 100, {30, 40});
    smd->Move(10, 10);
    struct Case {
        const char* what;
        const TObjekt* e;
        XY p;
        XY want;
    } cases[] = {
        {"full circle near 0", full.get(), {5100, 100 + 2000}, {9100, 100}},
        {"full circle within 60 degrees below", full.get(), {5100, 100 - 5000}, {9100, 100}},
        {"full circle beyond 60 degrees", full.get(), {100, 5100}, {100, 100}},
        {"arc near start", arc.get(), {5000, 1000}, {9000, 0}},
        {"arc near stop", arc.get(), {500, 5000}, {0, 9000}},
        {"arc middle", arc.get(), {5000, 5000}, {0, 0}},
        {"track: first of equal vertices", track.get(), {1, 1}, {0, 0}},
        {"track: nearest vertex", track.get(), {60, 40}, {50, 50}},
        {"text: nearest stroke vertex", text.get(), {120, 90}, {100, 100}},
        {"smd centre", smd.get(), {0, 0}, {40, 50}},
    };
    for (const Case& c : cases) {
        const TFloatPoint s = c.e->NearestSnapPoint(FloatPoint(c.p.x, c.p.y));
        EXPECT_NEAR(s.X, c.want.x, 1e-2) << c.what;
        EXPECT_NEAR(s.Y, c.want.y, 1e-2) << c.what;
    }
    // A track without vertices returns (−1, −1).
    EXPECT_EQ(Poly(KindTrack, 10, {})->NearestSnapPoint(FloatPoint(0, 0)), FloatPoint(-1, -1));
}

TEST_F(Geometry, AngleOfAPointSeenFromACircle)
{
    auto circle = Circle(1000, 500, 0, 0, {100, 100});
    struct Case {
        XY p;
        double want;
    } cases[] = {
        {{110, 100}, 0},   {{100, 110}, 90},  {{90, 100}, 180},  {{100, 90}, 270},
        {{110, 110}, 45},  {{90, 90}, 225},   {{110, 99.9}, 359},
        {{1100, 99}, 0},   // just below +x: 0, not 180
        {{-900, 101}, 180},  // just above -x: 180, not 0
        {{100, 100}, 90},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CircleAngleOfPoint(*circle, FloatPoint(c.p.x, c.p.y)), c.want) << c.p.x << ", " << c.p.y;
    EXPECT_EQ(CircleAngleOfPoint(*Pad(FormRound, 10), FloatPoint(0, 5)), 0);
}

TEST_F(Geometry, ReferenceAndCentrePoints)
{
    TPoint r{7, 7};
    // The reference of the 90..180 arc is its start on the centre line, 9000 above its centre. A
    // zone uses its first vertex rounded, a text the first point of its first stroke, and an SMD
    // pad its Pos.
    EXPECT_TRUE(Circle(10000, 8000, 90000, 180000, {100, 100})->ReferencePoint(r));
    EXPECT_EQ(r, (TPoint{100, 9100}));
    EXPECT_TRUE(Poly(KindZone, 0, {{3.6, 4.4}, {9, 9}})->ReferencePoint(r));
    EXPECT_EQ(r, (TPoint{4, 4}));
    EXPECT_TRUE(Text({{{11, 12}, {13, 14}}})->ReferencePoint(r));
    EXPECT_EQ(r, (TPoint{11, 12}));
    EXPECT_TRUE(Smd(200, 100, {30, 40})->ReferencePoint(r));
    EXPECT_EQ(r, (TPoint{30, 40}));
    r = {7, 7};
    // With no strokes, ReferencePoint fails and leaves r as it was.
    EXPECT_FALSE(Text({})->ReferencePoint(r));
    EXPECT_EQ(r, (TPoint{7, 7}));

    // Zones and texts are centred on their outline's bounds: 1 mm is 65536.
    OutlineFixedBounds = [](const TObjekt&, std::int32_t& x1, std::int32_t& y1, std::int32_t& x2,
                            std::int32_t& y2) {
        x1 = -65536;
        y1 = 32768;
        x2 = 3 * 65536;
        y2 = 98304;
        return true;
    };
    auto zone = Poly(KindZone, 0, {{0, 0}, {1, 1}});
    EXPECT_EQ(zone->GetOutlineRect(), (TIntRect{-10000, 5000, 30000, 15000}));
    TFloatPoint c;
    ASSERT_TRUE(zone->Centre(c));
    EXPECT_EQ(c, FloatPoint(10000, 10000));
}

// ---------------------------------------------------------------------------
// Label font

class LabelText : public ::testing::Test {
protected:
    // Fonts and images need a Qt application, which is created once for the whole suite.
    static void SetUpTestSuite()
    {
        EnsureTestApplication();
    }
};

TEST_F(LabelText, FontIsInstalled)
{
    QFont font(QString::fromUtf8(LabelFontFamily));
    font.setBold(true);
    const QFontInfo info(font);
    // Checks that the label family resolves to the expected installed face in bold, since the
    // pixel measurements below depend on its metrics.
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(info.bold());
}

// Bounds of the dark pixels of an image, and their number.
QRect Ink(const QImage& image, int* count = nullptr)
{
    if (count)
        *count = 0;
    // With no dark pixel, right stays −1 and bottom stays −1. Callers use a negative bottom to
    // mean that nothing was drawn.
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (count)
                    ++*count;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST_F(LabelText, TextOutDrawsBoldAndUprightOnTheBoardMapping)
{
    // The board mapping: y grows upwards, 2 pixels per unit. The text sits
    // below and right of its reference point, upright, at the mapped height.
    struct Case {
        int y;
        double angle;
        bool bold;  // what the canvas font says before the call
        bool direct;  // drawn by the canvas alone, in the regular label face
    } cases[] = {{90, 0, false, false}, {90, 0, true, false}, {50, 90, false, false}, {90, 0, false, true}};
    QRect ink[4];
    int dark[4];
    for (int i = 0; i < 4; ++i) {
        // Window extent (100, −100) against viewport (200, 200), with the origin at device y 200,
        // gives 2 pixels per unit and y growing upwards. Board y 90 lands at device 20 and y 50 at
        // device 100.
        QImage image(400, 240, QImage::Format_ARGB32);
        image.fill(Qt::white);
        GdiCanvas canvas(&image);
        canvas.setMapMode(MapMode::Isotropic);
        canvas.setWindowExt(100, -100);
        canvas.setViewportExt(200, 200);
        canvas.setViewportOrg(0, 200);  // board (0, 0) at the bottom left
        canvas.brush.style = BrushStyle::Clear;
        canvas.font.name = "DejaVu Serif";
        canvas.font.height = -20;  // 40 pixels on the device
        canvas.font.bold = cases[i].bold;
        // The direct case draws with the canvas alone in the label family, without TextOutArial's
        // bold, to set a regular darkness to compare against.
        if (cases[i].direct) {
            canvas.font.name = LabelFontFamily;
            canvas.textOut(10, cases[i].y, "HH", cases[i].angle);
            ink[i] = Ink(image, &dark[i]);
            continue;
        }
        TObjekt::TextOutArial(canvas, 10, cases[i].y, "HH", cases[i].angle);
        // TextOutArial must leave the canvas font name, bold flag and height as it found them.
        EXPECT_EQ(canvas.font.name, "DejaVu Serif");
        EXPECT_EQ(canvas.font.bold, cases[i].bold);
        EXPECT_EQ(canvas.font.height, -20);
        ink[i] = Ink(image, &dark[i]);
        ASSERT_GE(ink[i].bottom(), 0) << "nothing drawn";
    }
    // (10, 90) is device (20, 20); the baseline lies one ascent (0.905 em)
    // below it and the capitals stand about 0.7 em high.
    EXPECT_NEAR(ink[0].left(), 20 + 3, 3);
    EXPECT_NEAR(ink[0].bottom(), 20 + 0.905 * 40, 2);
    EXPECT_NEAR(ink[0].top(), 20 + (0.905 - 0.7) * 40, 3);
    EXPECT_GT(ink[0].width(), 40);
    // The label font is bold whatever the canvas font was.
    EXPECT_EQ(ink[0], ink[1]);
    EXPECT_EQ(dark[0], dark[1]);
    // The bold label must darken more than a quarter more pixels than the regular face drawn at
    // the same place.
    EXPECT_GT(dark[0], dark[3] * 5 / 4);
    // Turned a quarter counter-clockwise about device (20, 100), the text
    // runs upwards from there, its baseline on the right.
    EXPECT_EQ(ink[2].height(), ink[0].width());
    EXPECT_LE(ink[2].bottom(), 100);
    EXPECT_NEAR(ink[2].right(), 20 + 0.905 * 40, 2);
}

} // namespace

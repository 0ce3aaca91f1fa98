/*
 * Tests the element type TObjekt and its owning list TObjectList: what each initialiser sets, the
 * corner points of each pad form, the layer, hole, mask and label predicates, which lists
 * FreeLists empties for each kind, and reordering and ownership in the list. Several predicates
 * read or write shared globals (ActiveLayer, AutoGroundPlane, PadGrowth), so the fixture resets
 * that state around every test. Each test builds elements directly or through an Init call and
 * then compares fields, often from a table of cases.
 */
#include "model/element.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ObjektTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps a global changed by one test, such as PadGrowth written by
    // PadShapePoints, from reaching the next test or tests that run without this fixture.
    void SetUp() override { ResetCommonState(); }
    void TearDown() override { ResetCommonState(); }
};

TEST_F(ObjektTest, InitialiserDefaults)
{
    TObjekt track;
    track.InitTrack(8000, LayerC1);
    EXPECT_EQ(track.Kind, KindTrack);
    EXPECT_EQ(track.Width, 8000);
    EXPECT_EQ(track.Layer, LayerC1);
    EXPECT_EQ(track.EndFlags(), 0);
    EXPECT_TRUE(track.Points.empty());
    EXPECT_EQ(track.RoutePad1(), nullptr);

    TObjekt zone;
    zone.InitZone(500, LayerC2);
    EXPECT_EQ(zone.Kind, KindZone);
    EXPECT_EQ(zone.Closed, 1);
    EXPECT_EQ(zone.Hatch(), 0);
    EXPECT_EQ(zone.HatchAuto, 1);
    EXPECT_EQ(zone.HatchWidth(), 500);

    TObjekt pad;
    pad.InitPad({100, 200}, LayerC2, 9000, 3000, FormSquare);
    EXPECT_EQ(pad.Kind, KindPad);
    EXPECT_EQ(pad.Pos, (TFloatPoint{100, 200}));
    EXPECT_EQ(pad.Size, (TFloatPoint{9000, 3000}));
    EXPECT_EQ(pad.Form, FormSquare);
    // A square pad gets its four corner points from InitPad itself, the same count PadShapePoints
    // returns for FormSquare.
    EXPECT_EQ(pad.Points.size(), 4u);
    // The cast makes the comparison a plain 32-bit pattern, whatever the signedness of Spokes.
    EXPECT_EQ(static_cast<std::uint32_t>(pad.Spokes), 0x55555555u);
    EXPECT_EQ(pad.SpokeWidth, 100);
    EXPECT_EQ(pad.ThermalMarker, 123456789);
    EXPECT_EQ(pad.SolderMask, 1);
    EXPECT_EQ(pad.Via, 0);
    EXPECT_EQ(pad.Thermal, 0);

    TObjekt smd;
    smd.InitSmdPad({0, 0}, 9000, 18000, LayerC1);
    EXPECT_EQ(smd.Kind, KindSmdPad);
    // An SMD pad starts with 85, which is 0x55: the low byte of a pad's default mask, not the full
    // 32-bit pattern.
    EXPECT_EQ(smd.Spokes, 85);
    EXPECT_EQ(smd.SpokeWidth, 100);
    EXPECT_EQ(smd.ThermalMarker, 123456789);
    EXPECT_EQ(smd.SolderMask, 1);
    // Width 9000 and height 18000 about the origin give half sizes 4500 and 9000; the corners
    // start at (-x, +y) and go round through (+x, +y).
    const std::vector<TFloatPoint> corners = {{-4500, 9000}, {4500, 9000}, {4500, -9000}, {-4500, -9000}};
    EXPECT_EQ(smd.Points, corners);

    TObjekt circle;
    circle.InitCircle({5, 5}, 1000, 800, LayerS1);
    EXPECT_EQ(circle.Kind, KindCircle);
    EXPECT_EQ(circle.Size, (TFloatPoint{1000, 800}));
    EXPECT_EQ(circle.StartAngle(), circle.StopAngle());  // a full ring
    EXPECT_EQ(circle.Filled(), 0);

    TObjekt text;
    text.Text = "old";
    // The fourth and fifth arguments become Size (20000, 2). The old text "old" is replaced, not
    // kept.
    text.InitText({1, 2}, "R1", 90, 20000, 2, 1, LayerS1, 1, 0);
    EXPECT_EQ(text.Kind, KindText);
    EXPECT_EQ(text.Text, "R1");
    EXPECT_EQ(text.Size, (TFloatPoint{20000, 2}));
    EXPECT_EQ(text.Style(), 1);
    EXPECT_EQ(text.Rotation(), 90);
    EXPECT_EQ(text.MirrorH(), 1);
    EXPECT_EQ(text.MirrorV(), 0);
    EXPECT_EQ(text.LabelVisible(), 1);
    EXPECT_EQ(text.LabelBits(), 0);

    // No initialiser sets the clearance; each one leaves the element shown,
    // unselected, without name and groups.
    for (TObjekt* o : {&track, &zone, &pad, &smd, &circle, &text}) {
        EXPECT_EQ(o->Clearance, 0) << int(o->Kind);
        EXPECT_EQ(o->Shown, 1);
        EXPECT_EQ(o->Selected, 0);
        EXPECT_TRUE(o->Name().empty());
        EXPECT_TRUE(o->Groups.empty());
    }
}

// An Init call can reuse an element: selection, cutout, autorouted flag, name, text and groups are
// all cleared.
TEST_F(ObjektTest, InitialiserResetsReusedElement)
{
    TObjekt o;
    o.Selected = 1;
    o.Cutout = 1;
    o.Autorouted = 1;
    o.SetName("N");
    o.Text = "T";
    o.AddGroupId(7);
    o.InitTrack(100, LayerC2);
    EXPECT_EQ(o.Selected, 0);
    EXPECT_EQ(o.Cutout, 0);
    EXPECT_EQ(o.Autorouted, 0);
    EXPECT_TRUE(o.Name().empty());
    EXPECT_TRUE(o.Text.empty());
    EXPECT_TRUE(o.Groups.empty());
}

TEST_F(ObjektTest, PadShapePoints)
{
    struct Case {
        std::uint8_t form;
        std::int32_t growth;
        std::vector<TFloatPoint> points;
    };
    // Centre (1000, 2000), outer radius 100; with growth 10: g = 110, t = 210,
    // octagon cut round(0.585 * 110) = 64 (round(0.585 * 100) = 58 without growth).
    const Case cases[] = {
        {FormRound, 0, {{900, 2000}, {1100, 2000}}},
        {FormRound, 10, {{890, 2000}, {1110, 2000}}},
        {FormSquare, 10, {{890, 2110}, {1110, 2110}, {1110, 1890}, {890, 1890}}},
        {FormRoundedH, 10, {{900, 2000}, {1100, 2000}}},  // cap centres ignore growth
        {FormRoundedV, 10, {{1000, 2100}, {1000, 1900}}},
        {FormRectH, 10, {{790, 2110}, {1210, 2110}, {1210, 1890}, {790, 1890}}},
        {FormRectV, 0, {{900, 2200}, {1100, 2200}, {1100, 1800}, {900, 1800}}},
        {FormOctagon, 0,
         {{900, 2042}, {958, 2100}, {1042, 2100}, {1100, 2042}, {1100, 1958}, {1042, 1900}, {958, 1900}, {900, 1958}}},
        {FormOctagonH, 10,
         {{790, 2046}, {854, 2110}, {1146, 2110}, {1210, 2046}, {1210, 1954}, {1146, 1890}, {854, 1890}, {790, 1954}}},
        {FormOctagonV, 10,
         {{890, 2146}, {954, 2210}, {1046, 2210}, {1110, 2146}, {1110, 1854}, {1046, 1790}, {954, 1790}, {890, 1854}}},
        {0, 0, {}},
        {10, 0, {}},
        {255, 0, {}},
    };
    // The last three cases use form codes with no shape; they must yield no points at all.
    for (const Case& c : cases) {
        std::array<TFloatPoint, 8> pts{};
        // PadGrowth is set to -1 first, so the next check proves the call stores the growth it was
        // given in that global.
        PadGrowth = -1;
        const int n = TObjekt::PadShapePoints({1000, 2000}, c.growth, c.form, 100, pts);
        EXPECT_EQ(PadGrowth, c.growth);
        // ASSERT stops the case here, so the loop below never reads past the expected points.
        ASSERT_EQ(n, static_cast<int>(c.points.size())) << int(c.form);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(pts[i], c.points[i]) << "form " << int(c.form) << " point " << i;
    }

    TObjekt unknown;
    // Form 42 has no shape either, so InitPad leaves Points empty, as PadShapePoints does for
    // unknown forms.
    unknown.InitPad({0, 0}, LayerC1, 100, 50, 42);
    EXPECT_TRUE(unknown.Points.empty());
}

TEST_F(ObjektTest, HasThermal)
{
    struct Case {
        const char* what;
        std::uint8_t kind, layer, via, thermal, activeLayer, planeOn;
        bool expected;
    };
    // A pad needs Thermal set, the plane of the active layer switched on and its own layer equal
    // to the active one. A via matches any copper layer, inner layers included, but not
    // silkscreen. Active layer codes 0 and 200 are never a match.
    const Case cases[] = {
        {"pad on the active layer", KindPad, LayerC1, 0, 1, LayerC1, 1, true},
        {"pad on C2 while C1 active", KindPad, LayerC2, 0, 1, LayerC1, 1, false},
        {"via meets every plane", KindPad, LayerC2, 1, 1, LayerC1, 1, true},
        {"via meets inner planes", KindPad, LayerC1, 1, 1, LayerI2, 1, true},
        {"via on a silkscreen layer", KindPad, LayerS1, 1, 1, LayerC1, 1, false},
        {"SMD pad on the active layer", KindSmdPad, LayerC1, 0, 1, LayerC1, 1, true},
        {"SMD pad on the other side", KindSmdPad, LayerC2, 0, 1, LayerC1, 1, false},
        {"thermal off", KindPad, LayerC1, 0, 0, LayerC1, 1, false},
        {"ground plane off", KindPad, LayerC1, 0, 1, LayerC1, 0, false},
        {"not a pad", KindTrack, LayerC1, 0, 1, LayerC1, 1, false},
        {"active layer code 0", KindPad, LayerC1, 1, 1, 0, 1, false},
        {"active layer code out of range", KindPad, LayerC1, 1, 1, 200, 1, false},
    };
    for (const Case& c : cases) {
        ResetCommonState();
        TObjekt o;
        o.Kind = c.kind;
        o.Layer = c.layer;
        o.Via = c.via;
        o.Thermal = c.thermal;
        ActiveLayer = c.activeLayer;
        AutoGroundPlane.fill(0);
        // The guard keeps codes 0 and 200 from indexing AutoGroundPlane; for them every plane
        // stays off.
        if (IsValidLayer(c.activeLayer))
            AutoGroundPlane[c.activeLayer] = c.planeOn;
        EXPECT_EQ(o.HasThermal(), c.expected) << c.what;
    }
}

TEST_F(ObjektTest, HolesAndMaskOpenings)
{
    struct Case {
        const char* what;
        std::uint8_t kind, layer, via, mask;
        float outer, drill;
        bool bareHole, viaOnCopper, maskOpening;
    };
    // "drill rounds to outer" shows that 10.4 against 10.5 already counts as a bare hole, so the
    // sizes are not compared as raw floats. A mask opening needs the mask flag. Copper pads off
    // the outer layers get none, unless they are vias.
    const Case cases[] = {
        {"pad with ring", KindPad, LayerC1, 0, 1, 9000, 4000, false, false, true},
        {"drill equals outer", KindPad, LayerC1, 0, 1, 4000, 4000, true, false, false},
        {"drill rounds to outer", KindPad, LayerC1, 0, 1, 10.5f, 10.4f, true, false, false},
        {"drill larger than outer", KindPad, LayerC2, 0, 1, 3000, 4000, true, false, false},
        {"mask flag off", KindPad, LayerC1, 0, 0, 9000, 4000, false, false, false},
        {"inner-layer pad", KindPad, LayerI1, 0, 1, 9000, 4000, false, false, false},
        {"inner-layer via", KindPad, LayerI1, 1, 1, 9000, 4000, false, true, true},
        {"via on silkscreen", KindPad, LayerS1, 1, 1, 9000, 4000, false, false, false},
        {"SMD pad", KindSmdPad, LayerC2, 0, 1, 9000, 18000, false, false, true},
        {"track with mask opening", KindTrack, LayerC1, 0, 1, 0, 0, false, false, true},
    };
    for (const Case& c : cases) {
        TObjekt o;
        o.Kind = c.kind;
        o.Layer = c.layer;
        o.Via = c.via;
        o.SolderMask = c.mask;
        o.Size = {c.outer, c.drill};
        EXPECT_EQ(o.IsBareHole(), c.bareHole) << c.what;
        EXPECT_EQ(o.IsViaOnCopper(), c.viaOnCopper) << c.what;
        EXPECT_EQ(o.HasMaskOpening(), c.maskOpening) << c.what;
    }
}

TEST_F(ObjektTest, LabelPredicates)
{
    struct Case { std::uint8_t kind, bits, visible; bool name, value, hidden; };
    // A label is hidden only when a label bit is set and LabelVisible is 0; bit 0 marks a name
    // label and bit 1 a value label.
    const Case cases[] = {
        {KindText, 0, 0, false, false, false},  // an ordinary text is never a hidden label
        {KindText, 1, 1, true, false, false},
        {KindText, 1, 0, true, false, true},
        {KindText, 2, 0, false, true, true},
        {KindText, 3, 1, true, true, false},
        {KindText, 3, 0, true, true, true},
        {KindPad, 3, 0, false, false, false},   // the same bits are a pad form
    };
    for (const Case& c : cases) {
        TObjekt o;
        o.Kind = c.kind;
        // LabelBits() and LabelVisible() return references, so a test can assign to them directly.
        o.LabelBits() = c.bits;
        o.LabelVisible() = c.visible;
        EXPECT_EQ(o.IsNameLabel(), c.name) << int(c.bits) << "/" << int(c.visible);
        EXPECT_EQ(o.IsValueLabel(), c.value) << int(c.bits) << "/" << int(c.visible);
        EXPECT_EQ(o.IsHiddenLabel(), c.hidden) << int(c.bits) << "/" << int(c.visible);
    }
}

TEST_F(ObjektTest, FreeListsByKind)
{
    struct Case { std::uint8_t kind; bool pointsFreed, connectionsFreed, strokesFreed; };
    // Points are freed for pads, SMD pads, tracks and zones; connections only for the two pad
    // kinds; strokes only for text. Groups are emptied for every kind, and the name is always
    // kept.
    const Case cases[] = {
        {KindPad, true, true, false},    {KindSmdPad, true, true, false}, {KindTrack, true, false, false},
        {KindZone, true, false, false},  {KindText, false, false, true},  {KindCircle, false, false, false},
        {KindLabel, false, false, false},
    };
    TObjekt other;
    for (const Case& c : cases) {
        TObjekt o;
        o.Kind = c.kind;
        o.SetName("kept");
        o.AddGroupId(1);
        o.AddPoint({1, 1});
        // The stored pointer refers to `other`, which outlives the loop; FreeLists only empties
        // the vector.
        o.Connections.push_back(&other);
        o.Strokes.Add()->InitTrack(10, LayerS1);
        o.FreeLists();
        EXPECT_TRUE(o.Groups.empty()) << int(c.kind);
        EXPECT_EQ(o.Points.empty(), c.pointsFreed) << int(c.kind);
        EXPECT_EQ(o.Connections.empty(), c.connectionsFreed) << int(c.kind);
        EXPECT_EQ(o.Strokes.Empty(), c.strokesFreed) << int(c.kind);
        EXPECT_EQ(o.Name(), "kept");
    }
}

TEST_F(ObjektTest, ListOperationsKeepOrderAndOwnership)
{
    TObjectList list;
    std::vector<TObjekt*> made;
    for (int i = 0; i < 5; ++i) {
        // The list owns each element it creates; made keeps raw pointers to identify them after
        // reordering.
        TObjekt* o = list.Add();
        o->InitTrack(i, LayerC1);
        made.push_back(o);
    }
    auto widths = [&] {
        std::vector<int> w;
        for (TObjekt* o : list)
            w.push_back(o->Width);
        return w;
    };
    EXPECT_EQ(widths(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list.IndexOf(made[3]), 3);

    // Move takes the element out and reinserts it at the target index: {0,1,2,3,4} becomes
    // {1,2,3,4,0}, then Move(4, 1) puts width 0 back at index 1.
    list.Move(0, 4);
    EXPECT_EQ(widths(), (std::vector<int>{1, 2, 3, 4, 0}));
    list.Move(4, 1);
    EXPECT_EQ(widths(), (std::vector<int>{1, 0, 2, 3, 4}));
    list.Exchange(0, 4);
    EXPECT_EQ(widths(), (std::vector<int>{4, 0, 2, 3, 1}));

    // Remove finds the element by address and frees it. An element not in the list returns false
    // and is left alone.
    EXPECT_TRUE(list.Remove(made[2]));
    EXPECT_EQ(widths(), (std::vector<int>{4, 0, 3, 1}));
    EXPECT_EQ(list.IndexOf(made[2]), -1);  // freed; only the address is compared
    TObjekt outsider;
    EXPECT_FALSE(list.Remove(&outsider));

    // Extract gives the caller ownership and shrinks the list. Insert(1) hands it back: {0,3,1}
    // becomes {0,4,3,1}, so Last is the element of width 1.
    std::unique_ptr<TObjekt> taken = list.Extract(0);
    EXPECT_EQ(taken.get(), made[4]);
    EXPECT_EQ(list.Count(), 3);
    list.Insert(1, std::move(taken));
    EXPECT_EQ(widths(), (std::vector<int>{0, 4, 3, 1}));
    EXPECT_EQ(list.First(), made[0]);
    EXPECT_EQ(list.Last(), made[1]);

    // Delete works by index and frees the element, here width 4.
    list.Delete(1);
    EXPECT_EQ(widths(), (std::vector<int>{0, 3, 1}));
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.First(), nullptr);
}

TEST_F(ObjektTest, ParamsRecords)
{
    TObjekt pad;
    pad.InitPad({12.5f, -7.25f}, LayerI1, 9000, 4000, FormOctagon);
    // Clearance reads back as 4000 below, the value DefaultClearance has in this fixture.
    pad.Clearance = DefaultClearance;
    pad.Via = 1;
    const PadParams p = pad.GetPadParams();
    EXPECT_EQ(p.X, 12.5f);
    EXPECT_EQ(p.Y, -7.25f);
    // OuterRadius and DrillRadius are taken from Size.X and Size.Y as given to InitPad.
    EXPECT_EQ(p.OuterRadius, 9000);
    EXPECT_EQ(p.DrillRadius, 4000);
    EXPECT_EQ(p.Form, FormOctagon);
    EXPECT_EQ(p.Layer, LayerI1);
    EXPECT_EQ(p.Clearance, 4000);
    EXPECT_EQ(p.Via, 1);

    TObjekt track;
    track.InitTrack(2500, LayerC2);
    track.Clearance = 300;
    track.AddPoint({0, 0});
    // AppendPoint returns the index of the new point: 1 after one earlier point.
    const int i = track.AppendPoint({10, 0});
    EXPECT_EQ(i, 1);
    TrackParams t = track.GetTrackParams();
    EXPECT_EQ(t.Width, 2500);
    EXPECT_EQ(t.Layer, LayerC2);
    EXPECT_EQ(t.Clearance, 300);
    ASSERT_EQ(t.Points, &track.Points);  // the element's own list, not a copy
    track.AddPoint({20, 0}).Y = 5;       // the returned point is the stored one
    EXPECT_EQ(t.Points->back(), (TFloatPoint{20, 5}));
}

}  // namespace

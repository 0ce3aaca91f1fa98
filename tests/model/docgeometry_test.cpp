// Rectangles, the manufacturing origin shift, track point clean-up, the
// macro preview mapping and component reference points.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "board_fixture.h"
#include "model/components.h"
#include "model/geometry.h"
#include "tests/support/varied_elements.h"

namespace {

// Outline bounds for the tests: 1 mm around the element's position, in the
// outline's 16.16 fixed-point millimetres; none for elements marked 9.
bool fakeOutlineBounds(const TObjekt& e, std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2)
{
    if (e.Mark == 9)
        return false;
    // Converts element units to 16.16 fixed-point millimetres at 10000 units per millimetre; a pad
    // at X 20000 gets x1 = lround(1.0 * 65536) = 65536 and x2 = 196608.
    auto fixed = [](double units) { return static_cast<std::int32_t>(std::lround(units / 10000.0 * 65536.0)); };
    x1 = fixed(e.Pos.X - 10000.0);
    y1 = fixed(e.Pos.Y - 10000.0);
    x2 = fixed(e.Pos.X + 10000.0);
    y2 = fixed(e.Pos.Y + 10000.0);
    return true;
}

// Puts the fake into the global OutlineFixedBounds for each test and restores the saved function
// in TearDown, so later tests see the real outline bounds again.
class DocGeometryTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        saved_ = OutlineFixedBounds;
        OutlineFixedBounds = fakeOutlineBounds;
    }
    void TearDown() override
    {
        OutlineFixedBounds = saved_;
        BoardFixture::TearDown();
    }
    OutlineBoundsFn saved_;
};

TEST_F(DocGeometryTest, BoundingRectangles)
{
    // With no elements, both rectangles and the centre come back as zero.
    EXPECT_EQ(SelectionRect(), TIntRect{});
    EXPECT_EQ(AllObjectsRect(), TIntRect{});
    EXPECT_EQ(SelectionCentre(), (TFloatPoint{0, 0}));

    TObjekt* a = addPad(*ObjectList, 20000, 30000);
    TObjekt* b = addPad(*ObjectList, 100000, -50000);
    TObjekt* c = addPad(*ObjectList, 900000, 900000);
    c->Mark = 9;  // no outline
    a->Selected = 1;
    c->Selected = 1;
    // a at (20000, 30000) gives its 1 mm box {10000, 20000, 30000, 40000}; c is selected but
    // marked 9, so the fake reports no bounds for it.
    EXPECT_EQ(SelectionRect(), (TIntRect{10000, 20000, 30000, 40000})) << "an empty rectangle adds nothing";
    b->Selected = 1;
    // b at (100000, -50000) adds {90000, -60000, 110000, -40000}, stretching the union to 110000
    // on x and down to -60000 on y.
    EXPECT_EQ(SelectionRect(), (TIntRect{10000, -60000, 110000, 40000}));
    // The centre is the middle of the union: ((10000 + 110000) / 2, (-60000 + 40000) / 2) =
    // (60000, -10000).
    EXPECT_EQ(SelectionCentre(), (TFloatPoint{60000, -10000}));
    b->Selected = 0;
    // AllObjectsRect still counts the deselected b, so selection does not matter to it.
    EXPECT_EQ(AllObjectsRect(), (TIntRect{10000, -60000, 110000, 40000}));
    EXPECT_EQ(ListRect(*ObjectList), AllObjectsRect());
    // With SelectedOnly set, ListRect takes only a, since c has no bounds.
    SelectedOnly = 1;
    EXPECT_EQ(ListRect(*ObjectList), (TIntRect{10000, 20000, 30000, 40000}));
}

TEST_F(DocGeometryTest, ManufacturingShiftIsUndoneOnEveryPath)
{
    TObjekt* pad = addPad(*ObjectList, 50000, -900000);
    // The shift carries the user origin (10000, -950000) onto (0, -1000000), moving every element
    // by (-10000, -50000); the pad goes from (50000, -900000) to (40000, -950000).
    Origin = {10000, -950000};  // BoardHeight 1000000
    CamOrigin = 1;
    {
        CamShiftScope shift;
        EXPECT_EQ(pad->Pos, (TFloatPoint{40000, -1000000 + 50000})) << "the user origin lands on the lower-left corner";
    }
    // Leaving the scope moves the pad back.
    EXPECT_EQ(pad->Pos, (TFloatPoint{50000, -900000}));

    // The scope's destructor undoes the shift while the exception unwinds.
    try {
        CamShiftScope shift;
        throw std::runtime_error("writer failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(pad->Pos, (TFloatPoint{50000, -900000}));

    // With CamOrigin off, BeginCamShift moves nothing.
    CamOrigin = 0;
    BeginCamShift();
    EXPECT_EQ(pad->Pos, (TFloatPoint{50000, -900000}));
    // A begin and end with the option on leave the pad where it was, even after the earlier begin
    // with the option off that had no end.
    CamOrigin = 1;
    BeginCamShift();
    EndCamShift();
    EXPECT_EQ(pad->Pos, (TFloatPoint{50000, -900000}));
}

TEST_F(DocGeometryTest, TrackPointOptimisation)
{
    // Pad centres on C1 at (20000, 0) and on C2 at (0, 40000) decide which track vertices must
    // stay.
    addPad(*ObjectList, 20000, 0, LayerC1);
    addPad(*ObjectList, 0, 40000, LayerC2);
    using Pts = std::vector<TFloatPoint>;
    struct Case { const char* what; std::uint8_t kind; bool option; Pts in; Pts out; };
    // Traces: (0, 0) and (3, 2) lie about 3.6 apart, so the earlier one goes; in the first zone
    // case (10000, 0) goes and (30000, 0) stays; in the last, (0, 5000) lies on the closing edge
    // from (0, 10000) back to (0, 0), so it goes too.
    const Case cases[] = {
        {"duplicates go even without the option", KindTrack, false,
         {{0, 0}, {3, 2}, {10000, 0}, {20000, 0}, {30000, 0}}, {{3, 2}, {10000, 0}, {20000, 0}, {30000, 0}}},
        {"collinear vertices go", KindTrack, true,
         {{0, -30000}, {10000, -30000}, {15000, -30000}, {30000, -30000}}, {{0, -30000}, {30000, -30000}}},
        {"a vertex on a pad centre stays", KindTrack, true,
         {{0, 0}, {10000, 0}, {20000, 1000}, {20000, 0}, {40000, 0}}, {{0, 0}, {10000, 0}, {20000, 1000}, {20000, 0}, {40000, 0}}},
        {"a pad on another layer does not count", KindTrack, true, {{0, 20000}, {0, 40000}, {0, 60000}}, {{0, 20000}, {0, 60000}}},
        {"doubling back stays", KindTrack, true, {{0, 0}, {30000, 0}, {10000, 0}}, {{0, 0}, {30000, 0}, {10000, 0}}},
        {"a zone keeps three vertices", KindZone, true, {{0, 0}, {10000, 0}, {30000, 0}, {60000, 0}}, {{0, 0}, {30000, 0}, {60000, 0}}},
        {"zone corners and the closing edge", KindZone, true,
         {{0, 5000}, {0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}, {{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}},
    };
    for (const Case& c : cases) {
        // OptimizeTracks is global; each case sets it before running, so no case depends on the
        // one before.
        OptimizeTracks = c.option;
        TObjekt e;
        if (c.kind == KindTrack)
            e.InitTrack(2500, LayerC1);  // duplicates: closer than 5 units
        else
            e.InitZone(2500, LayerC1);
        e.Points = c.in;
        // Edits e.Points in place; the result is compared with the case's expected list.
        OptimizeTrackPoints(&e);
        EXPECT_EQ(e.Points, c.out) << c.what;
    }
}

TEST_F(DocGeometryTest, MacroPreviewMapping)
{
    // Two pads whose fake 1 mm boxes span x -10000..210000 and y -10000..110000, plus a hidden
    // text far to the right.
    addPad(MacroObjects, 0, 0);
    addPad(MacroObjects, 200000, 100000);
    TObjekt* hidden = addText(MacroObjects, "R1");
    hidden->LabelBits() = 1;
    hidden->Pos = {5000000, 0};
    hidden->Shown = 0;  // left out of the fit
    // Both the preview box geometry and the mapping sink are hooks, so the test receives the
    // mapping that would go to the view.
    ViewHooks.MacroBoxGeometry = [] { return PreviewBoxGeometry{5, 7, 240, 140}; };
    PreviewMapping applied;
    ViewHooks.ApplyMacroMapping = [&](const PreviewMapping& m) { applied = m; };

    EXPECT_DOUBLE_EQ(MapListToPreview(), 0.001);
    EXPECT_EQ(applied.DrawOffset, (TPoint{-25, -127}));
    EXPECT_EQ(DrawOffset, applied.DrawOffset);
    // The window origin is the fitted span's left edge, -10000, and its largest y, 110000.
    EXPECT_EQ(applied.WindowOrigin, (TPoint{-10000, 110000}));
    EXPECT_EQ(applied.ViewportOrigin, (TPoint{15, 17}));
    EXPECT_EQ(applied.ViewportExtent, 100);
    // Mapping also leaves every macro object deselected.
    for (const TObjekt* e : MacroObjects)
        EXPECT_EQ(e->Selected, 0);

    MacroObjects[1]->Pos = {20000000, 0};  // 2 m wide in a 240-pixel box
    // The span is now about 20,010,000 units wide, and the scale drops from 0.001 to 0.0001.
    EXPECT_DOUBLE_EQ(MapListToPreview(), 0.0001);
}

TEST_F(DocGeometryTest, ComponentReferencePoint)
{
    // Pads at (0, 0), (20, 0) and (0, 20) mm; the name label at the origin.
    for (TFloatPoint p : {TFloatPoint{0, 0}, TFloatPoint{200000, 0}, TFloatPoint{0, 200000}})
        addPad(*ObjectList, p.X, p.Y)->ComponentId = 3;
    // The placement data sit on the component's name label.
    TObjekt* label = addText(*ObjectList, "IC1");
    label->LabelBits() = 1;
    label->ComponentId = 3;
    TObjektRare& place = label->EnsureRare();
    place.PlaceOffset = {1000, 2000};
    place.PlaceData = 1;

    struct Case { std::uint8_t centre; double rotation; float x, y; };
    // The expected points match the centre of the pads' 1 mm boxes measured in axes turned by the
    // rotation: (100000, 100000) at 0 and 90 degrees, (50000, 50000) at 45 or -405 degrees; the
    // offset then adds 1000 to x and takes 2000 from y.
    for (const Case c : {Case{0, 0, 100000, 100000}, Case{1, 0, 100000, 100000}, Case{0, 90, 100000, 100000},
                         Case{0, 45, 50000, 50000}, Case{0, -405, 50000, 50000}}) {
        TObjektRare& place = label->EnsureRare();
        place.PlaceCentre = c.centre;
        place.PlaceRotation = c.rotation;
        const TFloatPoint p = ComponentReferencePoint(3);
        EXPECT_NEAR(p.X, c.x + 1000, 2.0) << int(c.centre) << " " << c.rotation;
        EXPECT_NEAR(p.Y, c.y - 2000, 2.0) << int(c.centre) << " " << c.rotation;
    }
    EXPECT_EQ((*ObjectList)[1]->Pos, (TFloatPoint{200000, 0})) << "the elements do not move";
    // After the last case, with -405 degrees, the global RotationAngle holds 45.
    EXPECT_EQ(RotationAngle, 45.0);
    // A component id with no elements gives (0, 0).
    EXPECT_EQ(ComponentReferencePoint(4), (TFloatPoint{0, 0})) << "no such component";

    int marks = 0;
    // Counts calls of the invalidation hook instead of touching a view.
    ViewHooks.InvalidateComponentMarkArea = [&](std::int16_t) { ++marks; };
    label->EnsureRare().PlaceRotation = 0;
    // With rotation 0 the reference point is (101000, 98000), and the mark rectangle reaches 10000
    // to each side of it.
    EXPECT_EQ(ComponentMarkRect(3), (TIntRect{91000, 88000, 111000, 108000}));
    InvalidateComponentMark(3);
    EXPECT_EQ(marks, 1);
}

}  // namespace

// Units of elements of every kind against rectangles at gaps from every side
// of them: the quick answer is the rectangle's own.
class ListRectTouchesTest : public BoardFixture {};

TEST_F(ListRectTouchesTest, AnswersAsTheRectangleDoes)
{
    ActiveLayer = LayerC1;
    AutoGroundPlane[LayerC1] = 1;
    // Fixed seed, so every run builds the same 3000 units and a failure repeats.
    VariedElements bank(1063);
    int touching = 0, apart = 0;
    for (int unit = 0; unit < 3000; ++unit) {
        TObjectList elements;
        std::vector<TObjekt*> list;
        const TFloatPoint centre = bank.Around({0, 0}, 2.0e6);
        // One to four elements per unit, each selected or not at random.
        const int n = 1 + bank.below(4);
        for (int i = 0; i < n; ++i) {
            list.push_back(elements.Add(bank.Next(bank.Near(centre))));
            list.back()->Selected = static_cast<std::uint8_t>(bank.below(2));
        }
        // Restored at the end of each iteration; about one unit in four counts only selected
        // elements.
        const ScopedValue<std::uint8_t> selectedOnly(SelectedOnly, bank.below(4) == 0 ? 1 : 0);
        const TIntRect u = ListRect(list);
        // A rectangle beside a side or a corner of the union, at a gap (a
        // negative one overlaps), or one across the gap between two of its
        // elements; given either way round.
        const std::int32_t gap = bank.pick<std::int32_t>({-30000, -500, -17, -1, 0, 1, 17, 500, 30000});
        const std::int32_t big = 4000000;
        // Halving each edge before adding keeps the sum inside int32.
        const std::int32_t midX = u.Left / 2 + u.Right / 2, midY = u.Top / 2 + u.Bottom / 2;
        TIntRect r;
        switch (bank.below(6)) {
        // Cases 0 to 4 place the rectangle past the Left side, the Right side, the Bottom edge,
        // the Top edge and the Right-Bottom corner of the union, each at the gap; the default is a
        // 200-unit square at the union's middle.
        case 0: r = {u.Left - gap - big, midY - 10, u.Left - gap, midY + 10}; break;
        case 1: r = {u.Right + gap, u.Top - big, u.Right + gap + big, u.Bottom + big}; break;
        case 2: r = {midX, u.Bottom + gap, midX + 1, u.Bottom + gap + big}; break;
        case 3: r = {u.Left - big, u.Top - gap - big, u.Right, u.Top - gap}; break;
        case 4: r = {u.Right + gap, u.Bottom + gap, u.Right + gap + big, u.Bottom + gap + big}; break;
        default: r = {midX - 100, midY - 100, midX + 100, midY + 100}; break;
        }
        // Swapping the corners gives an unnormalised rectangle; the expected answer comes from a
        // normalised copy, so ListRectTouches must answer the same for both orders.
        if (bank.below(2))
            r = {r.Right, r.Bottom, r.Left, r.Top};
        TIntRect normal = r;
        NormalizeRect(normal);
        const bool expected = RectsTouch(u, normal);
        (expected ? touching : apart) += 1;
        EXPECT_EQ(ListRectTouches(list, r), expected)
            << "unit " << unit << " of " << n << ", union " << u.Left << " " << u.Top << " " << u.Right << " "
            << u.Bottom << ", rectangle " << r.Left << " " << r.Top << " " << r.Right << " " << r.Bottom;
    }
    // Both answers must occur often enough for the comparison to mean something.
    EXPECT_GT(touching, 500);
    EXPECT_GT(apart, 500);
}

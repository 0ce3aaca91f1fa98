// The generated drawings of the special-form tool: polygons, spirals and
// lettered frames, the quarter-turn snapping and the board-size check.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/stroketext.h"
#include "design/specialforms.h"

namespace {

// BuildSpecialForm fills list_ from a TSpecialFormParams, using its defaults unless a test sets
// fields, and the tests read back the kinds, points, radii and labels it produced. Generated
// elements take their layer and clearance from the globals ActiveLayer and CurrentClearance, which
// SetUp sets to LayerC2 and 3000 after resetting common and document state. The free helpers
// PolygonCorner, RoundToQuarterTurns, ShapeSize, ShapeFitsBoard and FitZoomFor are checked
// directly with numbers. Coordinates are in units of 10000 per mm, with y growing downwards as
// negative values.
class SpecialFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        ResetDocumentState();
        ActiveLayer = LayerC2;
        CurrentClearance = 3000;
    }
    void TearDown() override
    {
        list_.Clear();
        ResetDocumentState();
    }
    // Returns the elements of one kind in list order, which Labels relies on when label sequences
    // are compared.
    std::vector<TObjekt*> OfKind(std::uint8_t kind)
    {
        std::vector<TObjekt*> out;
        for (TObjekt* e : list_)
            if (e->Kind == kind)
                out.push_back(e);
        return out;
    }
    std::vector<std::string> Labels()
    {
        std::vector<std::string> out;
        for (TObjekt* e : OfKind(KindText))
            out.push_back(e->Text);
        return out;
    }
    TObjectList list_;
};

TEST_F(SpecialFormsTest, PolygonOutlineFilledAndRays)
{
    struct Case {
        bool filled, rays;
        std::uint8_t kind;
        std::size_t points, elements;
    };
    // The outline case is a closed track of 7 points, the first of 6 corners repeated. The filled
    // case is a zone of just the 6 corners. The rays case adds one 2-point track from the origin
    // to each corner.
    for (const Case c : {Case{false, false, KindTrack, 7, 1}, Case{true, false, KindZone, 6, 1},
                         Case{false, true, KindTrack, 7, 7}}) {
        list_.Clear();
        TSpecialFormParams p;
        p.Filled = c.filled;
        p.Rays = c.rays;
        BuildSpecialForm(p, list_);
        ASSERT_EQ(list_.Count(), static_cast<int>(c.elements)) << c.filled << c.rays;
        const TObjekt* shape = list_[0];
        EXPECT_EQ(shape->Kind, c.kind);
        EXPECT_EQ(shape->Width, 4000);
        EXPECT_EQ(shape->Layer, LayerC2);
        EXPECT_EQ(shape->Clearance, 3000);
        ASSERT_EQ(shape->Points.size(), c.points);
        // The default first corner lies at angle 0 on a 12 mm radius, which is 120000 units.
        EXPECT_FLOAT_EQ(shape->Points.front().X, 120000);
        EXPECT_FLOAT_EQ(shape->Points.front().Y, 0);
        if (!c.filled) {
            EXPECT_FLOAT_EQ(shape->Points.back().X, 120000);
            EXPECT_FLOAT_EQ(shape->Points.back().Y, 0);
        }
        for (int i = 1; i < list_.Count(); ++i) {
            const TObjekt* ray = list_[i];
            ASSERT_EQ(ray->Points.size(), 2u);
            EXPECT_FLOAT_EQ(ray->Points[0].X, 0);
            EXPECT_FLOAT_EQ(ray->Points[0].Y, 0);
            // Ray i ends on corner i − 1, since element 0 is the outline.
            EXPECT_EQ(ray->Points[1].X, shape->Points[i - 1].X);
            EXPECT_EQ(ray->Points[1].Y, shape->Points[i - 1].Y);
            EXPECT_EQ(ray->Clearance, 3000);
        }
    }
}

TEST_F(SpecialFormsTest, PolygonCornersFollowTheOffsetInWholeUnits)
{
    TSpecialFormParams p;
    p.Corners = 4;
    p.Radius = 10;
    p.AngleOffset = 30;
    const double angles[] = {30, 120, 210, 300};
    // Corner i lies at offset + i · 360 / corners, so 4 corners from 30 degrees give 30, 120, 210
    // and 300. A 10 mm radius is 100000 units, and each coordinate is rounded to a whole unit.
    for (int i = 0; i < 4; ++i) {
        const TFloatPoint q = PolygonCorner(p, i);
        const double a = angles[i] * M_PI / 180;
        EXPECT_EQ(q.X, std::round(std::cos(a) * 100000)) << i;
        EXPECT_EQ(q.Y, std::round(std::sin(a) * 100000)) << i;
    }
}

TEST_F(SpecialFormsTest, TurnsSnapToQuarters)
{
    const std::pair<double, double> cases[] = {{6.1, 6.0}, {6.13, 6.25}, {6.0, 6.0}, {1.37, 1.25}, {99.9, 100.0}};
    // Turns round to the nearest quarter. For example, 6.13 · 4 = 24.52 rounds to 25, giving 6.25,
    // and 1.37 · 4 = 5.48 rounds to 5, giving 1.25.
    for (auto [in, out] : cases)
        EXPECT_DOUBLE_EQ(RoundToQuarterTurns(in), out) << in;
}

TEST_F(SpecialFormsTest, RoundSpiralQuarterArcsJoinAndGrow)
{
    TSpecialFormParams p;
    p.Kind = TSpecialFormKind::Spiral;
    p.Turns = 1;
    BuildSpecialForm(p, list_);
    // One turn is four quarter arcs. Each is a circle element with start and stop angles in
    // thousandths of a degree, and the last one stops at 0 again.
    ASSERT_EQ(list_.Count(), 4);
    const std::int32_t radii[] = {7000, 13000, 19000, 25000};
    TFloatPoint previousEnd{};
    for (int i = 0; i < 4; ++i) {
        const TObjekt* arc = list_[i];
        EXPECT_EQ(arc->Kind, KindCircle);
        EXPECT_EQ(arc->Clearance, 3000);
        EXPECT_EQ(arc->StartAngle(), i * 90000) << i;
        EXPECT_EQ(arc->StopAngle(), ((i + 1) % 4) * 90000) << i;
        // outer and inner edge 0.2 mm either side of the centre line
        EXPECT_EQ((arc->Size.X + arc->Size.Y) / 2, radii[i]) << i;
        EXPECT_EQ(arc->Size.X - arc->Size.Y, 4000) << i;
        const double r = radii[i];
        const double a0 = i * M_PI / 2, a1 = (i + 1) * M_PI / 2;
        // Each arc must start where the previous one ended. Because the centre-line radius grows
        // 6000 per quarter, the arc centres have to shift to keep the spiral joined.
        if (i > 0) {
            EXPECT_NEAR(arc->Pos.X + r * std::cos(a0), previousEnd.X, 0.5) << i;
            EXPECT_NEAR(arc->Pos.Y + r * std::sin(a0), previousEnd.Y, 0.5) << i;
        }
        previousEnd = FloatPoint(arc->Pos.X + r * std::cos(a1), arc->Pos.Y + r * std::sin(a1));
    }
}

TEST_F(SpecialFormsTest, SpiralInnerRadiusNeverNegative)
{
    TSpecialFormParams p;
    p.Kind = TSpecialFormKind::Spiral;
    p.StartRadius = 0.1;
    // A 5 mm track on a 0.1 mm start radius would put the inner edge below zero, yet each inner
    // radius Size.Y must still be at least 0.
    p.TrackWidth = 5;
    p.Gap = 0.1;
    BuildSpecialForm(p, list_);
    ASSERT_FALSE(list_.Empty());
    for (TObjekt* e : list_)
        EXPECT_GE(e->Size.Y, 0);
}

TEST_F(SpecialFormsTest, SquareSpiralLastSegmentShortened)
{
    TSpecialFormParams p;
    p.Kind = TSpecialFormKind::Spiral;
    p.Square = true;
    p.Turns = 1;
    BuildSpecialForm(p, list_);
    ASSERT_EQ(list_.Count(), 1);
    const TObjekt* t = list_[0];
    EXPECT_EQ(t->Kind, KindTrack);
    EXPECT_EQ(t->Width, 4000);
    // b = 12000, start 20000: left 20000, up 32000, right 44000, down 56000 - 2b
    const std::vector<std::pair<float, float>> want = {
        {0, 0}, {-20000, 0}, {-20000, 32000}, {24000, 32000}, {24000, 0}};
    ASSERT_EQ(t->Points.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(t->Points[i].X, want[i].first) << i;
        EXPECT_EQ(t->Points[i].Y, want[i].second) << i;
    }
    // The expected 48000 is the 44000 x span, from −20000 to 24000, plus the 4000 track width.
    EXPECT_EQ(ShapeSize(list_), 44000 + 4000);
}

TEST_F(SpecialFormsTest, FrameLabelsAndCells)
{
    struct Case {
        double columns;
        int columnBands;
        bool digits;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {8, 1, false, {"A", "B", "C", "D", "E", "F", "G", "H"}},
        {-8, 1, false, {"H", "G", "F", "E", "D", "C", "B", "A"}},
        {3, 1, true, {"1", "2", "3"}},
        {0, 1, false, {}},
    };
    for (const Case& c : cases) {
        list_.Clear();
        TSpecialFormParams p;
        p.Kind = TSpecialFormKind::Frame;
        p.Columns = c.columns;
        p.ColumnBands = c.columnBands;
        p.ColumnDigits = c.digits;
        // RowBands 0 and one column band leave one label per column. A negative count runs the
        // letters backwards, digits number the columns, and 0 columns give no labels.
        p.RowBands = 0;
        BuildSpecialForm(p, list_);
        EXPECT_EQ(Labels(), c.labels) << c.columns;
    }

    // 27 lettered columns on top and bottom: the 27th is "A" again, twice.
    list_.Clear();
    TSpecialFormParams p;
    p.Kind = TSpecialFormKind::Frame;
    p.Columns = 27;
    p.Rows = 0;
    BuildSpecialForm(p, list_);
    const std::vector<std::string> labels = Labels();
    // Each column gets two labels, emitted one after the other, so column 26 fills labels 50 and
    // 51 and the 27th column wraps to A at 52 and 53.
    ASSERT_EQ(labels.size(), 54u);
    EXPECT_EQ(labels[52], "A");
    EXPECT_EQ(labels[53], "A");
    EXPECT_EQ(labels[50], "Z");
}

TEST_F(SpecialFormsTest, DefaultFrameGeometry)
{
    TSpecialFormParams p;
    p.Kind = TSpecialFormKind::Frame;
    BuildSpecialForm(p, list_);
    const TObjekt* frame = list_[0];
    EXPECT_EQ(frame->Width, 4000);
    ASSERT_EQ(frame->Points.size(), 5u);
    // The default frame is a closed track from (0, 0) to (900000, −500000), which is 90 by 50 mm.
    EXPECT_EQ(frame->Points[2].X, 900000);
    EXPECT_EQ(frame->Points[2].Y, -500000);
    // 4 band lines, 7 ticks on each of the four bands, 8 labels on each
    EXPECT_EQ(OfKind(KindTrack).size(), 1u + 4 + 4 * 7);
    EXPECT_EQ(OfKind(KindText).size(), 32u);
    // column cells are (90 - 7.62) / 8 mm wide: the first top tick
    const double cell = (900000.0 - 2 * 38100) / 8;
    const TObjekt* firstTick = list_[3];  // after the frame and the two column bands
    ASSERT_EQ(firstTick->Points.size(), 2u);
    // With a 38100 band on each side, a cell is 102975 wide. So the first tick stands at x =
    // 141075 and runs from the top edge down through the band depth.
    EXPECT_NEAR(firstTick->Points[0].X, 38100 + cell, 0.5);
    EXPECT_EQ(firstTick->Points[0].Y, 0);
    EXPECT_EQ(firstTick->Points[1].Y, -38100);
    EXPECT_EQ(firstTick->Width, 2000);
    // labels: row digits, column letters, each centred in its cell
    const std::vector<std::string> labels = Labels();
    EXPECT_EQ(labels[0], "A");
    EXPECT_EQ(labels.back(), "8");
    // Every label has size 22860, and its outline centre lies inside the frame and in exactly one
    // kind of band. So no label lands in a corner where a column band meets a row band.
    for (TObjekt* t : OfKind(KindText)) {
        EXPECT_EQ(t->Size.X, 22860);
        const TIntRect r = t->GetOutlineRect();
        const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
        EXPECT_GT(cx, 0);
        EXPECT_LT(cx, 900000);
        EXPECT_LT(cy, 0);
        EXPECT_GT(cy, -500000);
        const bool inColumnBand = cy > -38100 || cy < -500000 + 38100;
        const bool inRowBand = cx < 38100 || cx > 900000 - 38100;
        EXPECT_TRUE(inColumnBand != inRowBand) << t->Text << " " << cx << " " << cy;
    }
}

TEST_F(SpecialFormsTest, FrameOnlyIntoAnEmptyList)
{
    list_.Add()->InitTrack(1000, LayerC1);
    TSpecialFormParams p;
    p.Kind = TSpecialFormKind::Frame;
    BuildSpecialForm(p, list_);
    // A frame is only built into an empty list, so the existing track stays the only element.
    EXPECT_EQ(list_.Count(), 1);
}

TEST_F(SpecialFormsTest, BoardFitAndZoom)
{
    const TIntRect r{-100000, 50000, 100000, -50000};
    // The 200000 by 100000 rectangle fits a board of exactly that size, and one unit less on
    // either side fails.
    EXPECT_TRUE(ShapeFitsBoard(r, 200000, 100000));
    EXPECT_FALSE(ShapeFitsBoard(r, 199999, 100000));
    EXPECT_FALSE(ShapeFitsBoard(r, 200000, 99999));
    // The expected value subtracts 20 from each window side before dividing, so 400 / 200000 and
    // 300 / 100000 compete and the smaller one wins.
    EXPECT_DOUBLE_EQ(FitZoomFor(r, 420, 320), std::min(400.0 / 200000, 300.0 / 100000));
    // A zero-height rectangle sets no limit on y, leaving (120 − 20) / 1000 = 0.1.
    EXPECT_DOUBLE_EQ(FitZoomFor(TIntRect{0, 0, 1000, 0}, 120, 50), 0.1);
}

}  // namespace

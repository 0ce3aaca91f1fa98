#include "render/paint_pads.h"

#include <cmath>

#include "model/contours.h"
#include "model/geometry.h"
#include "paint_fixture.h"

namespace {

using namespace painttest;

constexpr double kPi = 3.14159265358979323846;

class Pads : public PaintFixture {
protected:
    void SetUp() override
    {
        PaintFixture::SetUp();
        CurrentColorScheme[SlotBackground] = kGrey;
    }

    // A pad centred on pixel (50, 50).
    TObjekt& Pad(std::uint8_t form, double outer, double drill, std::uint8_t layer = LayerC1)
    {
        e.InitPad(At(50, 50), layer, outer, drill, form);
        e.Clearance = 4000;
        return e;
    }

    // Pixel (50 + dx, 50 - dy): dx, dy in pixels with y up like the board.
    TColor Rel(double dx, double dy) const { return Px(int(std::floor(50.5 + dx)), int(std::floor(50.5 - dy))); }
    bool LitRel(double dx, double dy) const { return Lit(int(std::floor(50.5 + dx)), int(std::floor(50.5 - dy))); }


    // Coverage of a colour channel summed along a row (pixels).
    double RowCoverage(int y, int x0, int x1) const
    {
        double sum = 0;
        for (int x = x0; x <= x1; ++x)
            sum += qRed(Picture().pixel(x, y)) / 255.0;
        return sum;
    }

    TObjekt e;
};

TEST_F(Pads, EveryFormHasItsShapeOnBothPaths)
{
    // Outer radius 10 px; long forms are 20 px long on either side.
    struct Probe {
        double dx, dy;
        bool lit;
    };
    const struct {
        std::uint8_t form;
        std::vector<Probe> probes;
    } cases[] = {
        {FormRound, {{0, 0, true}, {8.5, 0, true}, {8.5, 8.5, false}, {11.5, 0, false}}},
        {FormOctagon, {{6, 6, true}, {8.5, 0, true}, {8.5, 8.5, false}}},
        {FormSquare, {{8.5, 8.5, true}, {-8.5, -8.5, true}, {11.5, 0, false}}},
        {FormRoundedH, {{18, 0, true}, {0, 8.5, true}, {18, 8, false}, {0, 12, false}}},
        {FormOctagonH, {{18, 0, true}, {13, 8.5, true}, {18.5, 8.5, false}}},
        {FormRectH, {{18.5, 8.5, true}, {-18.5, -8.5, true}, {0, 12, false}, {22, 0, false}}},
        {FormRoundedV, {{0, 18, true}, {8.5, 0, true}, {8, 18, false}, {12, 0, false}}},
        {FormOctagonV, {{0, 18, true}, {8.5, 13, true}, {8.5, 18.5, false}}},
        {FormRectV, {{8.5, 18.5, true}, {-8.5, -18.5, true}, {12, 0, false}}},
    };
    for (const bool aa : {true, false})
        for (const auto& c : cases) {
            Begin(aa);
            Pad(c.form, 10000, 3000);
            canvas.pen.color = kRed;
            PaintPad(e, canvas);
            for (const Probe& p : c.probes) {
                EXPECT_EQ(Rel(p.dx, p.dy), p.lit ? kRed : kGrey)
                    << "form " << int(c.form) << " at " << p.dx << "," << p.dy << " aa " << aa;
            }
            EXPECT_EQ(canvas.pen.style, PenStyle::InsideFrame);
        }
}

TEST_F(Pads, RoundedPadThinnerThanAPixelIsStrokedOnePixelWide)
{
    Zoom = 0.00005;  // the pad is 0.8 px wide
    Begin(true);
    Pad(FormRoundedH, 8000, 3000);
    canvas.pen.color = kRed;
    PaintPad(e, canvas);
    double across = 0;
    for (int y = 40; y <= 60; ++y)
        across += (qRed(Picture().pixel(50, y)) - 0x20) / double(255 - 0x20);
    EXPECT_NEAR(across, 1.0, 0.02);
}

TEST_F(Pads, UnknownFormDrawsNothing)
{
    for (const bool aa : {true, false}) {
        Begin(aa);
        Pad(FormRound, 10000, 3000);
        e.Form = 12;
        e.Points.clear();
        canvas.pen.color = kRed;
        PaintPad(e, canvas);
        EXPECT_EQ(LitCount(), 0) << aa;
    }
}

TEST_F(Pads, ClearanceIsThePadGrownByIt)
{
    // Outer radius 8000 and clearance 4000: a disc of radius 12000 in the cut colour.
    for (const bool aa : {true, false}) {
        Begin(aa);
        Plate();
        Pad(FormRound, 8000, 4000);
        canvas.pen.color = kGrey;
        PaintPadClearance(e, canvas);
        EXPECT_EQ(Rel(0, 0), kGrey) << aa;
        EXPECT_EQ(Rel(11, 0), kGrey) << aa;
        EXPECT_EQ(Rel(0, -11), kGrey) << aa;
        EXPECT_EQ(Rel(13, 0), kWhite) << aa;
        EXPECT_EQ(Rel(9, 9), kWhite) << aa;  // 12.7 px out

        // Without a clearance nothing is cut.
        Begin(aa);
        Plate();
        e.Clearance = 0;
        PaintPadClearance(e, canvas);
        EXPECT_EQ(Rel(0, 0), kWhite) << aa;
    }
}

TEST_F(Pads, GrownLongPadKeepsItsRotation)
{
    // A horizontal rectangle pad turned by 30 degrees clockwise and grown by
    // its clearance: 24 px long on either side, 14 px wide.
    for (const bool aa : {true, false}) {
        Begin(aa);
        Pad(FormRectH, 10000, 3000);
        RotationAngle = 30;
        const TFloatPoint centre = e.Pos;
        e.Rotate(centre);
        ASSERT_EQ(e.Form, FormRectH);
        canvas.pen.color = kRed;
        PaintPadClearance(e, canvas);
        // Points of the pad's own frame, turned with it.
        const struct {
            double x, y;
            bool lit;
        } probes[] = {{22, 12, true}, {-22, -12, true}, {22, -12, true}, {0, 16, false}, {26, 0, false}};
        for (const auto& p : probes) {
            const TFloatPoint q = RotatePoint(FloatPoint(p.x, p.y), FloatPoint(0, 0), -30);
            EXPECT_EQ(Rel(q.X, q.Y), p.lit ? kRed : kGrey) << p.x << "," << p.y << " aa " << aa;
        }
    }
}

TEST_F(Pads, GrownPadLeavesThePadGrowthOfOutlinesAlone)
{
    // Building a grown pad shape must not leave its growth behind for the
    // outlines drawn afterwards: a long rounded pad's outline stays as wide.
    TObjekt rounded;
    rounded.InitPad(FloatPoint(0, 0), LayerC1, 5000, 2000, FormRoundedH);
    auto outline = [&] {
        TContourList contours;
        ObjektOutlineContours(rounded, contours);
        std::vector<TPoint> nodes;
        for (const TContour& c : contours)
            for (const auto& n : c)
                nodes.push_back({n->X, n->Y});
        return nodes;
    };
    const struct {
        std::uint8_t form;
        bool maskPrint;  // grown by the print offset instead of the clearance
    } cases[] = {{FormRectH, false}, {FormOctagon, false}, {FormSquare, true}, {FormOctagonV, true}};
    for (const bool aa : {true, false}) {
        for (const auto& c : cases) {
            Begin(aa);
            PadGrowth = 0;
            const std::vector<TPoint> before = outline();
            Pad(c.form, 8000, 3000);
            canvas.pen.color = kRed;
            if (c.maskPrint) {
                MaskPrint = 1;
                PrintSolderMaskOffsets[0] = 1500;
                PaintPad(e, canvas);
                MaskPrint = 0;
            } else {
                PaintPadClearance(e, canvas);
            }
            EXPECT_TRUE(LitRel(9, 0)) << int(c.form) << " aa " << aa << ": the pad was grown";
            EXPECT_EQ(PadGrowth, 0) << int(c.form) << " aa " << aa;
            EXPECT_EQ(outline(), before) << int(c.form) << " aa " << aa;
        }
    }
}

TEST_F(Pads, ViaTakesThePlatingColourUnlessDrawnOtherwise)
{
    const struct {
        const char* name;
        std::function<void(TObjekt&)> setup;
        bool clearanceMode;
        bool plating;
    } cases[] = {
        {"plain via", [](TObjekt&) {}, false, true},
        {"selected", [](TObjekt& p) { p.Selected = 1; }, false, false},
        {"printed", [](TObjekt& p) { p.Forced = 1; }, false, false},
        {"clearance mode", [](TObjekt&) {}, true, false},
        {"photo view", [](TObjekt&) { RealView = 1; }, false, false},
        {"mask view with opening", [](TObjekt& p) { SolderMaskView = 1; p.SolderMask = 1; }, false, false},
        {"mask view without opening", [](TObjekt& p) { SolderMaskView = 1; p.SolderMask = 0; }, false, true},
        {"monochrome", [](TObjekt&) { MonochromeMask = 1; }, false, false},
    };
    for (const auto& c : cases) {
        RealView = 0;
        SolderMaskView = 0;
        MonochromeMask = 0;
        Begin(false);
        Pad(FormRound, 10000, 3000);
        e.Via = 1;
        c.setup(e);
        DrawPad(e, canvas, kRed, c.clearanceMode, 0);
        EXPECT_EQ(Rel(5, 0), c.plating ? CurrentColorScheme[SlotPlating] : kRed) << c.name;
    }
}

TEST_F(Pads, BareHoleShowsOnlyAsCutOrDragMark)
{
    for (const bool aa : {true, false}) {
        // Normal painting leaves a bare hole to the drill pass.
        Begin(aa);
        Pad(FormRound, 5000, 5000);
        canvas.pen.color = kRed;
        PaintPad(e, canvas);
        EXPECT_EQ(LitCount(), 0) << aa;

        // Its clearance cuts a disc of 5000 + 4000.
        Begin(aa);
        Plate();
        canvas.pen.color = kGrey;
        PaintPadClearance(e, canvas);
        EXPECT_EQ(Rel(0, 0), kGrey) << aa;
        EXPECT_EQ(Rel(8, 0), kGrey) << aa;
        EXPECT_EQ(Rel(10.5, 0), kWhite) << aa;

        // A drag preview shows the ring and cross in the highlight colour;
        // nothing fills the ring.
        Begin(aa);
        DragGhost = 1;
        canvas.pen.color = kRed;
        PaintPad(e, canvas);
        EXPECT_GT(LitCount(), 0) << aa;
        EXPECT_FALSE(LitRel(2, 0)) << aa;
        DragGhost = 0;
    }
}

TEST_F(Pads, SmdPadAndItsGrowth)
{
    // 16000 x 8000 centred on pixel (50, 50): 8 px to either side in x, 4 in y.
    const struct {
        const char* name;
        bool clearance;
        std::int32_t maskOffset;  // while a mask is printed; 0 = not printing
        double halfX, halfY;      // pixels; 0 = nothing drawn
    } cases[] = {
        {"normal", false, 0, 8, 4},
        {"mask print grown", false, 2000, 10, 6},
        {"mask print shrunk to nothing", false, -5000, 0, 0},  // 8000 - 10000 < 0
        {"clearance", true, 0, 12, 8},
    };
    for (const bool aa : {true, false})
        for (const auto& c : cases) {
            Begin(aa);
            e.InitSmdPad(At(50, 50), 16000, 8000, LayerC1);
            e.Clearance = 4000;
            MaskPrint = c.maskOffset != 0;
            PrintSolderMaskOffsets[1] = c.maskOffset;
            canvas.pen.color = kRed;
            if (c.clearance)
                PaintSmdPadClearance(e, canvas);
            else
                PaintSmdPad(e, canvas);
            if (c.halfX == 0) {
                EXPECT_EQ(LitCount(), 0) << c.name << " aa " << aa;
                continue;
            }
            EXPECT_EQ(Rel(c.halfX - 1.5, c.halfY - 1.5), kRed) << c.name << " aa " << aa;
            EXPECT_EQ(Rel(-c.halfX + 1.5, -c.halfY + 1.5), kRed) << c.name << " aa " << aa;
            EXPECT_EQ(Rel(c.halfX + 1.5, 0), kGrey) << c.name << " aa " << aa;
            EXPECT_EQ(Rel(0, c.halfY + 1.5), kGrey) << c.name << " aa " << aa;
        }
    MaskPrint = 0;
}

class Spokes : public Pads {
protected:
    // Which of the eight directions (up, up-right, right, ... clockwise)
    // carry a spoke 9 px from the centre, as a bit mask.
    int SpokeDirections() const
    {
        int mask = 0;
        for (int k = 0; k < 8; ++k) {
            const double a = kPi / 2 - k * kPi / 4;  // board angle, counter-clockwise from +x
            if (LitRel(9 * std::cos(a), 9 * std::sin(a)))
                mask |= 1 << k;
        }
        return mask;
    }
};

TEST_F(Spokes, MaskByteOfTheLayerChoosesTheSpokes)
{
    const struct {
        std::uint32_t spokes;
        std::uint8_t layer;
        double turn;  // degrees clockwise
        int directions;
    } cases[] = {
        {0x55555555, LayerC2, 0, 0x55},  // up, right, down, left
        {0x55555555, LayerS1, 0, 0},     // a silkscreen has no spokes
        {0x00005500, LayerC1, 0, 0},     // byte 1 belongs to C2
        {0x00005500, LayerC2, 0, 0x55},
        {0x00AA0000, LayerI1, 0, 0xAA},  // the diagonals
        {0x01000000, LayerI2, 0, 0x01},
        {0x00000001, LayerC1, 45, 0x02},  // spoke 1 turns with the pad
    };
    for (const bool aa : {true, false})
        for (const auto& c : cases) {
            Begin(aa);
            Pad(FormSquare, 8000, 4000, LayerC2);
            e.Thermal = 1;
            e.Spokes = static_cast<std::int32_t>(c.spokes);
            if (c.turn != 0) {
                RotationAngle = c.turn;
                const TFloatPoint centre = e.Pos;
                e.Rotate(centre);
            }
            CurrentPlaneColor = kRed;
            DrawPadThermals(e, canvas, c.layer);
            EXPECT_EQ(SpokeDirections(), c.directions) << std::hex << c.spokes << " layer " << int(c.layer)
                                                        << " aa " << aa;
        }
}

TEST_F(Spokes, WidthAndReachOfRoundPadAndSmdSpokes)
{
    // Round pad, outer 8000, clearance 4000, 100 %: 5333.3 wide, reaching
    // 12500 (12.5 px). SMD 16000 x 8000: 2667 wide; spoke 3 reaches 8000 +
    // 4000 + 500.
    const struct {
        bool smd;
        double width, reach;
    } cases[] = {{false, 5.3333, 12.5}, {true, 2.667, 12.5}};
    for (const auto& c : cases) {
        Begin(true);
        if (c.smd)
            e.InitSmdPad(At(50, 50), 16000, 8000, LayerC1);
        else
            Pad(FormRound, 8000, 4000);
        e.Clearance = 4000;
        e.Thermal = 1;
        e.SpokeWidth = 100;
        e.Spokes = 0x04;  // right only
        CurrentPlaneColor = kRed;
        if (c.smd)
            DrawSmdThermals(e, canvas);
        else
            DrawPadThermals(e, canvas, LayerC1);
        // Across the spoke 8 px right of the centre.
        double across = 0;
        for (int y = 40; y <= 60; ++y)
            across += qRed(Picture().pixel(58, y)) / 255.0 - qRed(Picture().pixel(0, 0)) / 255.0;
        EXPECT_NEAR(across * 255 / (255 - 0x20), c.width, 0.05) << c.smd;
        // Along it: full up to 12 px, nothing from 13 px.
        EXPECT_EQ(Rel(c.reach - 1, 0), kRed) << c.smd;
        EXPECT_EQ(Rel(c.reach + 1, 0), kGrey) << c.smd;
    }
}

TEST_F(Spokes, PlainColourFollowsThePrintAndMaskModes)
{
    const struct {
        bool aa, forced, forceColor, mono;
        TColor expected;
    } cases[] = {
        {false, false, false, false, kRed},
        {false, true, false, false, 0x00FF00},  // printed: the forced colour
        {false, true, true, false, kWhite},
        {false, false, false, true, kWhite},
        {true, true, true, true, kRed},  // the frame always takes the plane colour
    };
    for (const auto& c : cases) {
        Begin(c.aa);
        Pad(FormRound, 8000, 4000);
        e.Thermal = 1;
        e.Forced = c.forced;
        ForceColor = c.forceColor;
        ForcedColor = 0x00FF00;
        MonochromeMask = c.mono;
        CurrentPlaneColor = kRed;
        DrawPadThermals(e, canvas, LayerC1);
        EXPECT_EQ(Rel(10, 0), c.expected) << c.aa << c.forced << c.forceColor << c.mono;
        ForceColor = 0;
        MonochromeMask = 0;
    }

    // No spokes while the pad has no thermal or is not shown.
    Begin(true);
    Pad(FormRound, 8000, 4000);
    e.Thermal = 0;
    DrawPadThermals(e, canvas, LayerC1);
    e.Thermal = 1;
    e.Shown = 0;
    DrawPadThermals(e, canvas, LayerC1);
    EXPECT_EQ(LitCount(), 0);
}

}  // namespace

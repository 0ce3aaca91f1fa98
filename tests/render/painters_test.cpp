/*
 * Checks the element painters by drawing one element on a small test canvas and reading single
 * pixels back. Each test sets the shared globals that pick colours (view modes, export flags, the
 * colour scheme), then calls Begin(aa) to start a plain or anti-aliased canvas. It builds a pad or
 * a stroke text and calls DrawObject, DrawObjectClearance, DrawObjectInColor or DrawObjectPlain.
 * Clearance tests first call Plate(), so cut pixels show as the background colour against a white
 * plate.
 */
#include "render/painters.h"

#include <cmath>
#include <functional>

#include "paint_fixture.h"

namespace {

using namespace painttest;

// A colour unlike any default slot, so the mask-view case can only match if the painter reads
// SlotO.
constexpr TColor kOutline = 0x123456;

class Painters : public PaintFixture {
protected:
    void SetUp() override
    {
        PaintFixture::SetUp();
        // A grey background makes cut pixels differ from the white that Plate() leaves.
        CurrentColorScheme[SlotBackground] = kGrey;
        CurrentColorScheme[SlotO] = kOutline;
        // Read after the scheme is set, so the expected highlight matches what the painters will
        // use.
        CurrentHighlightColor = HighlightColor();
    }
    void TearDown() override
    {
        // NormalColourRules installs a lambda that captures a local panel by reference; clearing
        // it keeps a later test from calling it after that local is gone.
        RealViewPanelColors = nullptr;
        PaintFixture::TearDown();
    }

    // A round pad of radius 10 px centred on pixel (x, y).
    static void MakePad(TObjekt& pad, int x, int y, std::uint8_t layer)
    {
        pad.InitPad(At(x, y), layer, 10000, 3000, FormRound);
        // With this clearance the cut at row 50 reaches pixel x+13 but not x+15, as CutColourRules
        // checks.
        pad.Clearance = 4000;
    }

    // A stroke text of two horizontal strokes 4 px wide around pixel row 50.
    static void MakeText(TObjekt& text)
    {
        text.InitText(At(20, 50), "T", 0, 20000, 1, 1, LayerS1, 0, 0);
        // Stroke rows 45 and 55, 4 px wide, cover about rows 43..47 and 53..57, so pixel row 48 is
        // off the stroke but inside its clearance.
        for (const int y : {45, 55}) {
            TObjekt* s = text.Strokes.Add();
            s->InitTrack(4000, LayerS1);
            s->AddPoint(At(20, y));
            s->AddPoint(At(80, y));
        }
        // The strokes inherit this value unless the text is cut out (see
        // CutOutTextDrawsOnlyWhenSelectedAndCutsAtItsOwnSize).
        text.Clearance = 3000;
    }


    // Shared element; each case re-initialises it with MakePad before its setup runs.
    TObjekt e;
};

TEST_F(Painters, NormalColourRules)
{
    const TColor plating = DefaultColorScheme[SlotPlating];
    const TColor c1 = DefaultColorScheme[SlotC1], c2 = DefaultColorScheme[SlotC2];
    // Three distinct colours, so each photo-view case shows which panel colour the painter picked.
    const TRealViewPaintColors panel{0x00AA00, 0x14AADC, 0x191919, true};
    const struct {
        const char* name;
        bool aa;
        std::function<void(TObjekt&)> setup;
        std::function<TColor()> expected;
    } cases[] = {
        {"layer colour", false, [](TObjekt& p) { p.Layer = LayerC2; }, [&] { return c2; }},
        {"selected", false, [](TObjekt& p) { p.Selected = 1; }, [] { return CurrentHighlightColor; }},
        {"monochrome selection is white", true,
         [](TObjekt& p) {
             p.Selected = 1;
             // Global state; the loop clears it again before the next case.
             MonochromeMask = 1;
         },
         [] { return kWhite; }},
        {"via in the plating colour", true, [](TObjekt& p) { p.Via = 1; }, [&] { return plating; }},
        {"mask view: opening in the outline colour", false, [](TObjekt&) { SolderMaskView = 1; },
         [] { return kOutline; }},
        {"mask view: no opening", false,
         [](TObjekt& p) {
             SolderMaskView = 1;
             // No mask opening, so mask view falls back to the pad's layer colour C1.
             p.SolderMask = 0;
         },
         [&] { return c1; }},
        {"plain photo view: via in its layer colour", false,
         [](TObjekt& p) {
             RealView = 1;
             p.Via = 1;
             // Same setup as the next case; only the anti-aliased path switches to the panel's
             // masked-copper colour.
             p.SolderMask = 0;
         },
         [&] { return c1; }},
        {"photo view: via in copper under the mask", true,
         [](TObjekt& p) {
             RealView = 1;
             p.Via = 1;
             p.SolderMask = 0;
         },
         [&] { return panel.MaskedCopper; }},
        {"photo view: opening on the viewed side in the finish", true, [](TObjekt&) { RealView = 1; },
         [&] { return panel.Finish; }},
        {"photo view: opening on the far side dark", true,
         [](TObjekt& p) {
             RealView = 1;
             // With the pad on C2 the opening is on the far side, so it is drawn in the panel's
             // dark colour.
             p.Layer = LayerC2;
         },
         [&] { return panel.Dark; }},
        {"black-and-white export, selected", false,
         [](TObjekt& p) {
             p.Selected = 1;
             BlackWhiteExport = 1;
         },
         [] { return kBlack; }},
        {"black-and-white option in the board view", false,
         [](TObjekt& p) {
             p.Selected = 1;
             BlackWhiteExport = 1;
             // In the board view the black-and-white export flag is ignored, and the selection
             // keeps its highlight.
             DrawTarget = DrawTargetBoard;
         },
         [] { return CurrentHighlightColor; }},
    };
    for (const auto& c : cases) {
        // Every global a case may set is reset here, so cases do not leak into each other.
        MonochromeMask = SolderMaskView = RealView = BlackWhiteExport = 0;
        DrawTarget = DrawTargetExport;
        // Installed afresh each case; TearDown clears it.
        RealViewPanelColors = [&] { return panel; };
        Begin(c.aa);
        MakePad(e, 50, 50, LayerC1);
        c.setup(e);
        DrawObject(e, canvas);
        // expected is a function, so globals such as CurrentHighlightColor are read when the check
        // runs.
        EXPECT_EQ(Px(50, 50), c.expected()) << c.name;
    }
}

TEST_F(Painters, CutColourRules)
{
    const struct {
        const char* name;
        bool aa;
        std::function<void(TObjekt&)> setup;
        TColor expected;
    } cases[] = {
        {"background", false, [](TObjekt&) {}, kGrey},
        {"plain photo view: board colour", false, [](TObjekt&) { RealView = 1; }, 0x167516},
        {"anti-aliased photo view: background", true, [](TObjekt&) { RealView = 1; }, kGrey},
        {"printed element: white", false, [](TObjekt& p) { p.Forced = 1; }, kWhite},
        {"forced colour", false,
         [](TObjekt& p) {
             p.Forced = 1;
             ForceColor = 1;
         },
         kGreen},
        {"monochrome: black", false,
         [](TObjekt&) {
             ForceColor = 1;
             MonochromeMask = 1;
         },
         kBlack},
        {"drag preview", false,
         [](TObjekt& p) {
             p.Forced = 1;
             ForceColor = 1;
             MonochromeMask = 1;
             DragGhost = 1;
         },
         0x464646},
    };
    for (const auto& c : cases) {
        RealView = ForceColor = MonochromeMask = DragGhost = 0;
        // The "forced colour" case expects exactly this value.
        ForcedColor = kGreen;
        Begin(c.aa);
        Plate();
        MakePad(e, 50, 50, LayerC1);
        c.setup(e);
        // Saved so the check below proves the clearance painter leaves Forced unchanged.
        const std::uint8_t forced = e.Forced;
        DrawObjectClearance(e, canvas);
        EXPECT_EQ(Px(50, 50), c.expected) << c.name;
        EXPECT_EQ(Px(50 + 13, 50), c.expected) << c.name << ": grown by the clearance";
        // Just past pad plus clearance the white plate is untouched.
        EXPECT_EQ(Px(50 + 15, 50), kWhite) << c.name;
        EXPECT_EQ(e.Forced, forced) << c.name;
    }
}

TEST_F(Painters, TransparentLayersCombineOnThePlainPath)
{
    const struct {
        TColor background, overlap;
    } cases[] = {
        {kWhite, kBlack},          // AND of red and green
        {kBlack, kRed | kGreen},  // OR
    };
    for (const auto& c : cases) {
        CurrentColorScheme[SlotBackground] = c.background;
        CurrentColorScheme[SlotC1] = kRed;
        CurrentColorScheme[SlotC2] = kGreen;
        TransparentLayers = 1;
        Begin(false);
        TObjekt a, b;
        MakePad(a, 40, 50, LayerC1);
        MakePad(b, 55, 50, LayerC2);
        DrawObject(a, canvas);
        // The painter must restore the copy pen mode after each transparent draw.
        EXPECT_EQ(canvas.pen.mode, PenMode::Copy);
        DrawObject(b, canvas);
        EXPECT_EQ(canvas.pen.mode, PenMode::Copy);
        // x=47 lies in both pads, x=35 only in the C1 pad, x=60 only in the C2 pad.
        EXPECT_EQ(Px(47, 50), c.overlap);
        EXPECT_EQ(Px(35, 50), kRed);
        EXPECT_EQ(Px(60, 50), kGreen);
    }
}

TEST_F(Painters, EntryPointsAndTheShownSelectedAndForcedFlags)
{
    for (const bool aa : {true, false}) {
        // Hidden: the normal and clearance painters skip it, one-colour painting does not.
        Begin(aa);
        MakePad(e, 50, 50, LayerC1);
        e.Shown = 0;
        DrawObject(e, canvas);
        DrawObjectClearance(e, canvas);
        EXPECT_EQ(LitCount(), 0) << aa;
        // One-colour painting ignores Shown.
        DrawObjectInColor(e, canvas, kRed);
        EXPECT_EQ(Px(50, 50), kRed) << aa;

        // One colour on a selected element: drawn unselected, left selected.
        Begin(aa);
        e.Shown = 1;
        e.Selected = 1;
        DrawObjectInColor(e, canvas, kRed);
        EXPECT_EQ(Px(50, 50), kRed) << aa;
        // DrawObjectInColor paints as if unselected but leaves Selected and Forced as it found
        // them.
        EXPECT_EQ(e.Selected, 1) << aa;
        EXPECT_EQ(e.Forced, 0) << aa;

        // Plain painting keeps the caller's colours and clears Forced.
        Begin(aa);
        e.Forced = 1;
        // DrawObjectPlain draws with whatever pen and brush the canvas already has.
        canvas.pen.color = canvas.brush.color = kGreen;
        DrawObjectPlain(e, canvas);
        EXPECT_EQ(Px(50, 50), kGreen) << aa;
        EXPECT_EQ(e.Forced, 0) << aa;

        // Kinds without a painter draw nothing.
        Begin(aa);
        // KindLine and an unlisted kind value both hit no painter in any entry point.
        for (const std::uint8_t kind : {std::uint8_t(KindLine), std::uint8_t(9)}) {
            e.Kind = kind;
            DrawObject(e, canvas);
            DrawObjectClearance(e, canvas);
            DrawObjectInColor(e, canvas, kRed);
        }
        EXPECT_EQ(LitCount(), 0) << aa;
    }
}

TEST_F(Painters, HiddenComponentLabelNeitherDrawsNorCuts)
{
    const struct {
        std::uint8_t labelBits, visible;
        bool drawn;
    } cases[] = {
        {2, 0, false},  // hidden value label
        {1, 0, false},  // hidden name label
        {3, 1, true},
        {0, 0, true},  // a plain text ignores the flag
    };
    for (const bool aa : {true, false})
        for (const auto& c : cases) {
            Begin(aa);
            TObjekt text;
            MakeText(text);
            text.LabelBits() = c.labelBits;
            text.LabelVisible() = c.visible;
            DrawObject(text, canvas);
            // A hidden name or value label draws nothing, and a plain text (bits 0) ignores the
            // visibility flag.
            EXPECT_EQ(Px(50, 45) == DefaultColorScheme[SlotS1], c.drawn) << int(c.labelBits) << " aa " << aa;

            Begin(aa);
            Plate();
            DrawObjectClearance(text, canvas);
            // The stroke is 4 px wide, its clearance 3000 more on each side.
            EXPECT_EQ(Px(50, 48) == kGrey, c.drawn) << int(c.labelBits) << " aa " << aa;
        }
}

TEST_F(Painters, CutOutTextDrawsOnlyWhenSelectedAndCutsAtItsOwnSize)
{
    for (const bool aa : {true, false}) {
        Begin(aa);
        TObjekt text;
        MakeText(text);
        text.Cutout = 1;
        DrawObject(text, canvas);
        // An unselected cut-out text is not drawn at all.
        EXPECT_EQ(LitCount(), 0) << aa;

        text.Selected = 1;
        DrawObject(text, canvas);
        EXPECT_EQ(Px(50, 45), CurrentHighlightColor) << aa;
        // Drawing passes Selected and Cutout on to the strokes.
        EXPECT_EQ(text.Strokes[0]->Selected, 1) << aa;
        EXPECT_EQ(text.Strokes[1]->Cutout, 1) << aa;

        // In the clearance pass its strokes cut at their own width.
        Begin(aa);
        Plate();
        text.Selected = 0;
        DrawObjectClearance(text, canvas);
        // A cut-out text's strokes get zero clearance, so the cut covers row 45 on the stroke but
        // not row 48.
        EXPECT_EQ(text.Strokes[0]->Clearance, 0) << aa;
        EXPECT_EQ(Px(50, 45), kGrey) << aa;
        EXPECT_EQ(Px(50, 48), kWhite) << aa;

        // Not cut out: the strokes take the text's clearance.
        Begin(aa);
        Plate();
        text.Cutout = 0;
        DrawObjectClearance(text, canvas);
        // Without cut-out the strokes take the text's 3000, which reaches row 48.
        EXPECT_EQ(text.Strokes[1]->Clearance, 3000) << aa;
        EXPECT_EQ(Px(50, 48), kGrey) << aa;
    }
}

TEST_F(Painters, LabelTextAndItsClearanceRectangle)
{
    Begin(false);
    TObjekt label;
    label.Kind = KindLabel;
    label.Layer = LayerS1;
    label.Pos = FloatPoint(20000, -20000);
    // Pos and Size act as two corners, 20..60 by 20..40 px, grown by the 5000 clearance to 15..65
    // by 15..45. So (16,16) and (63,43) fall inside and (13,30), (40,47) fall outside.
    label.Size = FloatPoint(60000, -40000);
    label.FontHeight() = -12000;
    label.Text = "HH";
    label.Clearance = 5000;
    DrawObject(label, canvas);
    int inColour = 0;
    for (int y = 15; y < 40; ++y)
        for (int x = 15; x < 60; ++x)
            inColour += Px(x, y) == DefaultColorScheme[SlotS1];
    EXPECT_GT(inColour, 20);
    // After drawing the label text the brush is left solid black.
    EXPECT_EQ(canvas.brush.style, BrushStyle::Solid);
    EXPECT_EQ(canvas.brush.color, kBlack);

    // The clearance covers the two corners grown by 5 px on every side.
    Begin(false);
    Plate();
    DrawObjectClearance(label, canvas);
    EXPECT_EQ(Px(16, 16), kGrey);
    EXPECT_EQ(Px(63, 43), kGrey);
    EXPECT_EQ(Px(13, 30), kWhite);
    EXPECT_EQ(Px(40, 47), kWhite);

    Begin(false);
    Plate();
    label.Clearance = 0;
    DrawObjectClearance(label, canvas);
    // Plate() lights every pixel, so a full count means a zero clearance cuts nothing.
    EXPECT_EQ(LitCount(), kSize * kSize);
}

}  // namespace

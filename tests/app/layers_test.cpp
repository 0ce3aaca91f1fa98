// The layer strip and view switches of the main window: visibility and
// active-layer buttons, the ground-plane button and its controls, "scan
// only" and "hide scan" while held, the blink timer, the grid menu and the
// area outside the board.

#include "tests/app/shown_form_fixture.h"
#include "tests/support/user_events.h"
#include "app/main_window.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "render/myagg.h"
#include "render/scrollboxex.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

class LayerStripTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        // At this zoom, 1000 board units are one view pixel and y is negated downwards, which is
        // how AddTrack's points land on pixels (20, 50) and (120, 50).
        form_->SetZoom(0, 0, 0.001);
        // The grid is off, so sampled pixels show only the background or element colours. The grid
        // test turns it back on through its menu.
        form_->Rastersichtbar1->setChecked(false);
    }

    // Returns null when no tool button has the name, so a renamed button crashes the test at its
    // first use.
    QToolButton* Button(const char* name) { return form_->findChild<QToolButton*>(QLatin1String(name)); }
    // LayerVisible is indexed from zero while layer numbers start at one.
    std::uint8_t Visible(int layer) { return CurrentBoardRecord()->LayerVisible[std::size_t(layer - 1)]; }
    // A track from pixel (20, 50) to (120, 50) of the view.
    static TObjekt* AddTrack(std::uint8_t layer)
    {
        TObjekt* e = ObjectList->Add();
        // A width of 6000 is six pixels here, so pixel (60, 50) lies on the track.
        e->InitTrack(6000, layer);
        e->AddPoint(FloatPoint(20000, -50000));
        e->AddPoint(FloatPoint(120000, -50000));
        e->Clearance = 4000;
        return e;
    }
    // Reads the view's surface as last painted. The tests redraw, or rely on a clicked control
    // repainting, before sampling.
    TColor Pixel(int x, int y) { return ToColor(form_->View.Surface.pixel(x, y)); }

};

TEST_F(LayerStripTest, VisibilityButtonsHideOtherLayersButNeverTheActiveOne)
{
    // A fresh window draws on C2, so the click on SB_K2 below tries to hide the active layer.
    ASSERT_EQ(ActiveLayer, LayerC2);
    TObjekt* c1 = AddTrack(LayerC1);
    c1->Selected = 1;
    // The icon's cache key changes when the button gets a different glyph, which shows the
    // strike-through without comparing pixels.
    const qint64 shownGlyph = Button("SB_K1")->icon().cacheKey();

    Button("SB_K2")->click();
    EXPECT_EQ(Visible(LayerC2), 1) << "the active layer stays visible";

    Button("SB_K1")->click();
    EXPECT_EQ(Visible(LayerC1), 0);
    EXPECT_EQ(c1->Selected, 0) << "a hidden layer keeps nothing selected";
    EXPECT_NE(Button("SB_K1")->icon().cacheKey(), shownGlyph) << "the glyph is struck through";
    // With C1 hidden, the track's pixel falls back to the background colour.
    EXPECT_EQ(Pixel(60, 50), CurrentColorScheme[SlotBackground]);

    Button("SB_K1")->click();
    EXPECT_EQ(Visible(LayerC1), 1);
    EXPECT_EQ(Pixel(60, 50), CurrentColorScheme[SlotC1]);
}

// Each board keeps its active layer, visible layers and planes; switching
// boards brings the radio buttons, the glyphs and the plane controls in line.
TEST_F(LayerStripTest, BoardSwitchBringsTheStripInLine)
{
    // A struck-through glyph has the contrast colour at pixel (5, 13) of its 22 x 16 image.
    auto struckThrough = [this](const char* name) {
        const QImage glyph = Button(name)->icon().pixmap(QSize(22, 16)).toImage();
        return ToColor(glyph.pixel(5, 13)) == CurrentContrastColor;
    };
    // Gives board 1 a state that differs from a new board's: C1 active, a plane on C1 and B2
    // hidden.
    Button("RB_K1")->click();
    form_->SB_AutoMasse->click();
    Button("SB_B2")->click();
    ASSERT_TRUE(struckThrough("SB_B2"));
    ASSERT_FALSE(struckThrough("SB_B1"));

    // The new board starts with C2 active, no plane and B2 shown, and the strip must follow it
    // rather than keep board 1's state.
    AddBoard("Board 2", 1000000, 800000);
    EXPECT_TRUE(Button("RB_K2")->isChecked());
    EXPECT_FALSE(Button("RB_K1")->isChecked());
    EXPECT_TRUE(form_->SE_FreistanzOffset->isHidden());
    EXPECT_FALSE(struckThrough("SB_B2"));

    // Going back to the first tab must restore all three settings from that board's own record.
    SelectBoardTab(0);
    EXPECT_TRUE(Button("RB_K1")->isChecked());
    EXPECT_FALSE(Button("RB_K2")->isChecked());
    EXPECT_EQ(AutoGroundPlane[LayerC1], 1);
    EXPECT_FALSE(form_->SE_FreistanzOffset->isHidden());
    EXPECT_TRUE(struckThrough("SB_B2"));
}

TEST_F(LayerStripTest, RadioButtonMakesALayerActiveAndShowsIt)
{
    TObjekt* cutout = AddTrack(LayerC1);
    cutout->Cutout = 1;
    cutout->Selected = 1;
    // C1 is hidden through the board record directly, not through its button, so the radio click
    // alone must show it again.
    CurrentBoardRecord()->LayerVisible[LayerC1 - 1] = 0;

    Button("RB_K1")->click();
    EXPECT_EQ(ActiveLayer, LayerC1);
    EXPECT_EQ(Visible(LayerC1), 1);
    EXPECT_TRUE(Button("RB_K1")->isChecked());
    for (const char* other : {"RB_B1", "RB_K2", "RB_B2", "RB_U"})
        EXPECT_FALSE(Button(other)->isChecked()) << other;
    EXPECT_EQ(cutout->Selected, 0) << "cut-outs are deselected on a layer switch";

    // Clicking the checked radio must not leave every layer button unchecked.
    Button("RB_K1")->click();  // clicking the checked one keeps it checked
    EXPECT_TRUE(Button("RB_K1")->isChecked());
}

// The plane button works on the active copper layer only; its controls show
// while the active layer carries a plane.
TEST_F(LayerStripTest, GroundPlaneButtonAndItsControls)
{
    QToolButton* plane = form_->SB_AutoMasse;
    // The controls count as shown only when all three are visible.
    auto controlsShown = [this] {
        return !form_->SE_FreistanzOffset->isHidden() && !Button("SB_Sperrflaeche_Polygon")->isHidden() &&
               !Button("SB_Sperrflaeche_Rect")->isHidden();
    };
    EXPECT_TRUE(plane->isEnabled());
    EXPECT_FALSE(controlsShown());

    // Cleared first so the check below proves that the plane click itself marks the document
    // modified.
    DocumentModified = 0;
    // A cut-out tool is checked beforehand to prove the plane click releases it.
    Button("SB_Sperrflaeche_Rect")->setChecked(true);
    plane->click();
    EXPECT_EQ(AutoGroundPlane[LayerC2], 1);
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_TRUE(controlsShown());
    EXPECT_FALSE(Button("SB_Sperrflaeche_Rect")->isChecked()) << "the cut-out tools are released";
    // Pixel (300, 300) is far from any element, so it shows the plane fill of C2.
    EXPECT_EQ(Pixel(300, 300), GroundPlaneColor(LayerC2));

    Button("RB_U")->click();
    EXPECT_FALSE(plane->isEnabled()) << "no plane on the outline layer";
    EXPECT_FALSE(controlsShown());
    // The handler is called directly because the disabled button cannot be clicked; the handler
    // itself must refuse a plane on O.
    form_->SB_AutoMasseMouseDown();
    EXPECT_EQ(AutoGroundPlane[LayerO], 0);

    Button("RB_K2")->click();
    EXPECT_TRUE(plane->isEnabled());
    EXPECT_TRUE(controlsShown()) << "C2 still carries its plane";
    // The second click removes C2's plane, so the background shows again at the same pixel.
    plane->click();
    EXPECT_EQ(AutoGroundPlane[LayerC2], 0);
    EXPECT_FALSE(controlsShown());
    EXPECT_EQ(Pixel(300, 300), CurrentColorScheme[SlotBackground]);
}

// Transparent layers add up where they overlap (on the dark background).
TEST_F(LayerStripTest, TransparencyButtonBlendsTheLayers)
{
    AddTrack(LayerC1);
    // Both tracks cover the same pixels. Opaque, the active C2 one is drawn on top, as the
    // assertion below shows.
    AddTrack(LayerC2);
    form_->RedrawBoard();
    ASSERT_EQ(Pixel(60, 50), CurrentColorScheme[SlotC2]);
    form_->TB_Transparent->click();
    EXPECT_EQ(TransparentLayers, 1);
    const TColor mixed = Pixel(60, 50);
    EXPECT_NE(mixed, CurrentColorScheme[SlotC1]);
    EXPECT_NE(mixed, CurrentColorScheme[SlotC2]);
    form_->TB_Transparent->click();
    EXPECT_EQ(TransparentLayers, 0);
    EXPECT_EQ(Pixel(60, 50), CurrentColorScheme[SlotC2]);
}

// "Scan only" paints once without any layer and puts the layers back at
// once: another repaint while the button is held shows the elements again.
TEST_F(LayerStripTest, ScanOnlyWhileHeld)
{
    AddTrack(LayerC1);
    form_->RedrawBoard();
    const auto before = CurrentBoardRecord()->LayerVisible;
    ASSERT_EQ(Pixel(60, 50), CurrentColorScheme[SlotC1]);

    // The signals are emitted directly, so only the press and release handlers run, without a
    // mouse event.
    emit form_->SB_NurVorlage->pressed();
    EXPECT_EQ(Pixel(60, 50), CurrentColorScheme[SlotBackground]);
    // The visibility array is left as it was, so scan-only changes one paint and nothing that is
    // saved with the board.
    EXPECT_EQ(CurrentBoardRecord()->LayerVisible, before);
    form_->RedrawBoard();
    EXPECT_EQ(Pixel(60, 50), CurrentColorScheme[SlotC1]);

    // A full press and release must also leave the elements drawn.
    emit form_->SB_NurVorlage->pressed();
    emit form_->SB_NurVorlage->released();
    EXPECT_EQ(Pixel(60, 50), CurrentColorScheme[SlotC1]);
}

TEST_F(LayerStripTest, HideScanSwapsBothShowBoxesWhileHeld)
{
    // Index 0 is unused; sides 1 and 2 are the two scanned copies. At first only side 1 is shown.
    std::array<bool, 3> shown{false, true, false};
    std::array<bool, 3> loaded{false, true, false};
    // The callbacks are replaced, so no scanned images are needed and each show change is recorded
    // in the arrays.
    form_->ScannedCopies.Loaded = [&](int side) { return loaded[std::size_t(side)]; };
    form_->ScannedCopies.Shown = [&](int side) { return shown[std::size_t(side)]; };
    form_->ScannedCopies.SetShown = [&](int side, bool on) {
        // Both boxes must change under suspended painting, so no frame appears with both copies
        // hidden or both shown.
        EXPECT_EQ(PaintingSuspended, 1) << "no repaint between the two boxes";
        shown[std::size_t(side)] = on;
    };

    emit form_->SB_HideVorlage->pressed();
    EXPECT_FALSE(shown[1]);
    EXPECT_TRUE(shown[2]);
    // Painting is resumed as soon as the press has swapped the boxes.
    EXPECT_EQ(PaintingSuspended, 0);
    emit form_->SB_HideVorlage->released();
    EXPECT_TRUE(shown[1]);
    EXPECT_FALSE(shown[2]);

    // The two buttons show while the active side has a copy.
    struct Case {
        const char* radio;
        bool buttons;
    } cases[] = {{"RB_K1", true}, {"RB_B1", true}, {"RB_K2", false}, {"RB_U", false}};
    for (const Case& c : cases) {
        Button(c.radio)->click();
        EXPECT_EQ(!form_->SB_NurVorlage->isHidden(), c.buttons) << c.radio;
        EXPECT_EQ(!form_->SB_HideVorlage->isHidden(), c.buttons) << c.radio;
    }
}

// The selection alternates between the dim and the full highlight colour,
// in the test tool and only with the option "BlinkTest".
TEST_F(LayerStripTest, BlinkingNeedsTheOptionAndTheTestTool)
{
    TObjekt* track = AddTrack(LayerC1);
    track->Selected = 1;
    form_->RedrawBoard();
    // The dim colour is the highlight darkened by 0.2. The assertion after it makes sure the two
    // can be told apart at all.
    const TColor full = HighlightColor(), dim = DarkenColor(HighlightColor(), 0.2);
    ASSERT_NE(full, dim);
    ASSERT_EQ(Pixel(60, 50), full);

    struct Case {
        std::uint8_t option, tool;
        bool blinks;
    } cases[] = {{0, 8, false}, {1, 0, false}, {1, 8, true}};
    for (const Case& c : cases) {
        BlinkTest = c.option;
        Tool = c.tool;
        // Resetting the phase makes the first tick of each case the dim one.
        form_->BlinkPhase = 0;
        // The timer handler is called directly instead of waiting for the timer.
        form_->BlinkTimerTimer();
        EXPECT_EQ(Pixel(60, 50), c.blinks ? dim : full) << int(c.option) << " " << int(c.tool);
        // The dim colour is used for one paint only; the stored highlight colour stays full.
        EXPECT_EQ(CurrentHighlightColor, full) << "the dim colour lasts one paint";
        EXPECT_EQ(track->Selected, 1);
        // The second tick paints the full colour in every case, blinking or not.
        form_->BlinkTimerTimer();
        EXPECT_EQ(Pixel(60, 50), full);
    }
    // Puts the tool back so later tests do not start in tool 8.
    Tool = 0;
}

TEST_F(LayerStripTest, GridFollowsItsMenuAndTheOutsideTakesTheContrastColour)
{
    // Counts pixels differing from the background on row 200 for x 0 to 299; no element lies
    // there, so any count comes from the grid.
    auto gridPixels = [this] {
        int n = 0;
        for (int x = 0; x < 300; ++x)
            n += Pixel(x, 200) != CurrentColorScheme[SlotBackground];
        return n;
    };
    form_->RedrawBoard();
    EXPECT_EQ(gridPixels(), 0);
    form_->Rastersichtbar1->trigger();  // checks it
    ASSERT_TRUE(form_->Rastersichtbar1->isChecked());
    EXPECT_GT(gridPixels(), 0);
    // 254 is 20 times 12.7, so a grid line falls on that column.
    EXPECT_EQ(Pixel(254, 198), CurrentColorScheme[SlotGridLines]) << "a line every 12.7 pixels";

    // A board smaller than the view: the rest of the view shows the contrast colour.
    form_->SetZoom(-1, -1, 0.00025);
    form_->RedrawBoard();
    // Paints the area around the board, which is where the contrast colour comes from.
    form_->PaintBox2Paint();
    const QRect board = form_->View.PaintBoxClientRect();
    // Requires a margin of at least 10 pixels, so sampling 5 pixels beyond the board's right edge
    // stays inside the view.
    ASSERT_LT(board.width() + 10, form_->View.ClientWidth());
    EXPECT_EQ(Pixel(board.right() + 5, 10), CurrentContrastColor);
    EXPECT_EQ(Pixel(10, board.bottom() + 5), CurrentContrastColor);
}

// After every click, key and menu command exactly one "Active:" button shows
// pressed: the one of the drawing layer.
TEST_F(LayerStripTest, ExactlyOneActiveLayerButtonShowsPressed)
{
    // The window must be active for the simulated keys below to reach it.
    ASSERT_TRUE(MakeActive(form_.get()));
    // Indexed by layer number, so slot 0 stays empty because layers are numbered from one.
    const std::array<const char*, 8> radios = {"", "RB_K1", "RB_B1", "RB_K2", "RB_B2", "RB_I1", "RB_I2", "RB_U"};
    const auto expectOne = [&](const std::string& after) {
        QStringList pressed;
        for (int layer = 1; layer <= LayerCount; ++layer)
            if (Button(radios[std::size_t(layer)])->isChecked())
                pressed << QLatin1String(radios[std::size_t(layer)]);
        // Joining the checked names gives exactly the active layer's name only when one button is
        // checked; none or two give a different string.
        EXPECT_EQ(pressed.join(QLatin1Char(' ')).toStdString(), radios[ActiveLayer]) << after;
    };
    const auto toBoard = [&] {
        UserClick(form_->PaintBox1, {400, 300});
        // The function keys go to Panel4, so the board has to take focus before they are sent.
        ASSERT_EQ(QApplication::focusWidget(), form_->Panel4);
    };
    UserClick(Button("RB_K1"));
    EXPECT_EQ(ActiveLayer, LayerC1);
    expectOne("click on K1");
    toBoard();
    std::vector<std::uint8_t> seen{ActiveLayer};
    for (int i = 1; i <= 3; ++i) {
        UserKey(Qt::Key_F11);
        seen.push_back(ActiveLayer);
        expectOne("F11 number " + std::to_string(i));
    }
    // Only the first two presses are compared, since a third F11 could come back to a layer
    // already seen.
    EXPECT_NE(seen[1], seen[0]) << "F11 changes the drawing layer";
    EXPECT_NE(seen[2], seen[1]);
    UserClick(Button("RB_B2"));
    expectOne("click on B2");
    toBoard();
    UserKey(Qt::Key_F9);
    expectOne("F9 after B2");
    UserKey(Qt::Key_F9);
    expectOne("F9 again");
    // The Functions menu's side change of a selected track.
    AddTrack(ActiveLayer)->Selected = 1;
    QAction* side = form_->findChild<QAction*>(QStringLiteral("Layerwechseln1"));
    ASSERT_NE(side, nullptr);
    side->trigger();
    expectOne("Functions > Change board side");
    UserClick(Button("RB_U"));
    expectOne("click on O");
    // A second click on the checked O button must keep exactly that one pressed.
    UserClick(Button("RB_U"));
    expectOne("second click on O");
}

}  // namespace

// Keys on the board in the running window: tool letters, Alt, the space-bar
// zoom and its return (paste stays paste), grid digits under Shift and the
// pad tool's arrows.

#include "tests/app/shown_form_fixture.h"
#include "app/tool_parameter_bar.h"
#include "edit/toolmodes.h"
#include "model/common.h"

#include <QLabel>
#include <QToolButton>

namespace {

class BoardKeysTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        // One letter per tool position, with "_" for a tool without a letter. O does not occur, so
        // the O key is not handled.
        ToolHotkeys = "ZTPSRQFNLCAXMV_";
    }
    // Calls BoardKeyDown directly instead of sending Qt events. The returned flag tells whether
    // the key was taken, which the tests assert.
    bool Down(int key, Qt::KeyboardModifiers m = Qt::NoModifier, std::uint32_t scan = 0)
    {
        return form_->BoardKeyDown(key, m, scan, false);
    }
    void Up(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { form_->BoardKeyUp(key, m, false); }
};

TEST_F(BoardKeysTest, ToolLettersSelectToolsButNotWithAltOrCtrl)
{
    // T picks the track tool and also checks the SB_Line button.
    EXPECT_TRUE(Down('T'));
    EXPECT_EQ(Tool, ToolTrack);
    EXPECT_TRUE(form_->findChild<QToolButton*>(QStringLiteral("SB_Line"))->isChecked());
    // With Alt or Ctrl, a tool letter is refused and the tool stays the same.
    EXPECT_FALSE(Down('P', Qt::AltModifier));
    EXPECT_FALSE(Down('P', Qt::ControlModifier));
    EXPECT_EQ(Tool, ToolTrack);
    EXPECT_FALSE(Down('O'));  // the solder-mask tool has "_"
    EXPECT_TRUE(Down('S'));
    EXPECT_EQ(Tool, ToolSmdPad);
}

TEST_F(BoardKeysTest, SpaceZoomsWhileHeldAndReturnsToTheTool)
{
    // Each tool with the tool expected while Space is held. The text tool keeps itself instead of
    // zooming.
    const struct {
        std::uint8_t tool;
        std::uint8_t during;
    } cases[] = {{ToolEdit, ToolZoom}, {ToolPad, ToolZoom}, {ToolPaste, ToolZoom}, {ToolText, ToolText}};
    // The text tool starts with a text instead of its dialog.
    form_->Controller->Hooks.NewStrokeText = [] {
        StrokeTextValues v;
        v.Text = "A";
        v.Height = 20000;
        return std::optional<StrokeTextValues>(v);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.tool));
        // Paste is entered by selecting the edit tool and then assigning Tool directly. The other
        // tools go through SetTool.
        form_->SetTool(c.tool == ToolPaste ? ToolEdit : c.tool);
        Tool = c.tool;
        Down(Qt::Key_Space);
        EXPECT_EQ(Tool, c.during);
        Up(Qt::Key_Space);
        EXPECT_EQ(Tool, c.tool);
        // After the release, the original tool must be back and the space zoom flag cleared.
        EXPECT_FALSE(form_->SpaceZoomActive);
    }
}

TEST_F(BoardKeysTest, GridDigitUnderShiftIsKeptWhenShiftIsReleased)
{
    form_->SetGrid(12700);
    form_->KeyPanel->show();
    // Holding Shift halves 12700 to 6350.
    Down(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(Grid, 6350);
    // The shifted character arrives with a scan code and must still choose a stored grid,
    // different from the halved one.
    ASSERT_TRUE(Down('!', Qt::ShiftModifier, 10));
    const double chosen = Grid;
    EXPECT_NE(chosen, 6350);
    // Releasing Shift keeps the grid chosen under it instead of restoring 12700.
    Up(Qt::Key_Shift);
    EXPECT_DOUBLE_EQ(Grid, chosen);
}

// The key labels of the status line: a held key turns green with its
// meaning in bold; Ctrl with Shift means "capture off".
TEST_F(BoardKeysTest, KeyLabelsShowWhatCtrlAndShiftDo)
{
    auto* shiftKey = form_->KeyPanel->findChild<QLabel*>(QStringLiteral("L_Key_Shift"));
    auto* shiftText = form_->KeyPanel->findChild<QLabel*>(QStringLiteral("L_Key_Shift2"));
    auto* ctrlKey = form_->KeyPanel->findChild<QLabel*>(QStringLiteral("L_Key_Strg"));
    auto* ctrlText = form_->KeyPanel->findChild<QLabel*>(QStringLiteral("L_Key_Strg2"));
    ASSERT_TRUE(shiftKey && shiftText && ctrlKey && ctrlText);
    // A label counts as held when its style sheet holds the green #008000.
    const auto held = [](QLabel* l) { return l->styleSheet().contains(QStringLiteral("#008000")); };
    EXPECT_FALSE(held(shiftKey));
    EXPECT_FALSE(held(ctrlKey));

    Down(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(held(shiftKey));
    EXPECT_TRUE(shiftText->font().bold());
    EXPECT_FALSE(held(ctrlKey));
    EXPECT_EQ(shiftText->text(), QStringLiteral(" = 1/2 grid   "));

    // With Shift already held, Ctrl changes the Shift label's text to capture off.
    Down(Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(held(ctrlKey));
    EXPECT_TRUE(ctrlText->font().bold());
    EXPECT_EQ(shiftText->text(), QStringLiteral(" = Capture off   "));

    Up(Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);  // Qt still names the key let go
    EXPECT_FALSE(held(ctrlKey));
    EXPECT_FALSE(ctrlText->font().bold());
    EXPECT_EQ(shiftText->text(), QStringLiteral(" = 1/2 grid   "));
    Up(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(held(shiftKey));
    EXPECT_FALSE(shiftText->font().bold());

    // With language 2, the same labels show French texts.
    LanguageState = 2;
    Down(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(shiftText->text(), QStringLiteral(" = Non capture   "));
    Up(Qt::Key_Control);
    EXPECT_EQ(shiftText->text(), QStringLiteral(" = 1/2 grille   "));
    // Ctrl with Alt is refused, and its label is not marked.
    EXPECT_FALSE(Down(Qt::Key_Control, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(held(ctrlKey)) << "nothing with Alt";
}

TEST_F(BoardKeysTest, ArrowsInThePadToolStepTheDiameters)
{
    form_->SetTool(ToolPad);
    const double outer = form_->SE_Aussen->GetValue();
    // Ctrl+Up adds 0.1 to the outer diameter in the spin edit, which is 1000 units in ToolPadOuter
    // at 10000 units per millimetre.
    Down(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_NEAR(form_->SE_Aussen->GetValue(), outer + 0.1, 1e-4);
    EXPECT_NEAR(form_->Bar->ToolPadOuter, (outer + 0.1) * 10000, 0.5);
}

}  // namespace

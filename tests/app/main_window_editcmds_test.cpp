// The edit commands reached from the main window's menu, command bar and
// the rectangle button's drop-down, and paste mode started from the
// element text import.

#include "tests/support/qt_app.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "edit/placetools.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"
#include "model/undo.h"

#include <QAbstractButton>
#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the main window without the shared form fixture; XDG_CONFIG_HOME is pointed at a
// temporary folder so settings are read and written there.
class MainWindowEditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_TRUE(config_.isValid());
        // The old value is kept so TearDown can restore the environment for later tests.
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        PlaceDocumentsFolderIn(config_.path());
        ResetCommonState();
        ResetSettingsGlobals();
        form_ = std::make_unique<TForm1>();
    }
    void TearDown() override
    {
        // PasteList and RectangleFilled are globals these tests change; resetting them keeps the
        // next test independent.
        PasteList.Clear();
        RectangleFilled = false;
        // The window goes before the environment is restored, while its settings folder is still
        // the temporary one.
        form_.reset();
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }
    void trigger(const char* name)
    {
        auto* action = form_->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    void click(const char* name)
    {
        auto* b = form_->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    TObjekt* addPad(float x)
    {
        // Pushing an undo state before each add makes every pad one undo step: two pads need two
        // undos to get back to zero.
        PushUndo();
        TObjekt* e = ObjectList->Add();
        e->InitPad({x, -10000}, LayerC1, 8000, 4000, FormRound);
        return e;
    }

    QTemporaryDir config_;
    QByteArray oldConfig_;
    std::unique_ptr<TForm1> form_;
};

TEST_F(MainWindowEditCommandsTest, UndoRedoFromMenuAndToolbar)
{
    addPad(10000);
    addPad(30000);
    ASSERT_EQ(ObjectList->Count(), 2);
    trigger("Undo");
    EXPECT_EQ(ObjectList->Count(), 1);
    click("TB_Undo");
    EXPECT_EQ(ObjectList->Count(), 0);
    trigger("Redo");
    click("TB_Redo");
    EXPECT_EQ(ObjectList->Count(), 2);
}

TEST_F(MainWindowEditCommandsTest, SelectAllThenGroupAndUngroup)
{
    TObjekt* a = addPad(10000);
    TObjekt* b = addPad(30000);
    trigger("Allesmarkieren1");
    EXPECT_TRUE(a->Selected && b->Selected);
    // Grouping gives both pads the same non-empty group list; ungrouping empties it again.
    trigger("Gruppieren1");
    EXPECT_FALSE(a->Groups.empty());
    EXPECT_EQ(a->Groups, b->Groups);
    click("TB_GruppeAufloesen");
    EXPECT_TRUE(a->Groups.empty());
}

TEST_F(MainWindowEditCommandsTest, RectangleFillChoiceAndPasteMode)
{
    // These two menu items choose whether the rectangle tool draws a filled area or an outline.
    trigger("Flaeche1");
    EXPECT_TRUE(RectangleFilled);
    trigger("Leiterbahn1");
    EXPECT_FALSE(RectangleFilled);

    PasteList.Add()->InitPad({0, 0}, LayerC1, 8000, 4000, FormRound);
    // The window installs the paste-mode hook itself; with one entry in PasteList, calling it
    // makes the paste tool current.
    ASSERT_TRUE(Shell.StartPasteMode);
    Shell.StartPasteMode();
    EXPECT_EQ(Tool, ToolPaste);
}

TEST_F(MainWindowEditCommandsTest, ToolButtonsReachTheirTools)
{
    const std::pair<const char*, std::uint8_t> buttons[] = {
        {"SB_Circle", ToolPad}, {"SB_SMDPad", ToolSmdPad}, {"SB_Ring", ToolCircle}, {"SB_Rechteck", ToolRectangle},
        {"SB_Zoom", ToolZoom}, {"SB_Messen", ToolDistance}, {"SB_Test", ToolTest}, {"SB_Connect", ToolConnection},
        {"SB_Loetstopp", ToolSolderMask}, {"SB_AutoRoute", ToolAutoroute},
    };
    // Each button must select its tool and the controller must hold a tool object at that index.
    for (auto [name, tool] : buttons) {
        SCOPED_TRACE(name);
        click(name);
        EXPECT_EQ(Tool, tool);
        EXPECT_NE(form_->Controller->Tools[tool], nullptr);
    }
}

}  // namespace

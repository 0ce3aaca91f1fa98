// The main window's buttons and items follow the board after each update,
// and the properties panel is left alone while something is being drawn.

#include "tests/app/shown_form_fixture.h"
#include "edit/toolmodes.h"

#include <QAction>
#include <QToolButton>

namespace {

// A fixture and two tests checking that UpdateCommandStates and SetTool enable or disable toolbar
// buttons and menu items by board content, selection and tool, and that the properties panel
// refresh is skipped while a drawing is in progress. Enabled looks up a tool button first, then an
// action of that name.
class CommandStatesWindowTest : public ShownFormTest {
protected:
    bool Enabled(const char* name)
    {
        if (auto* b = form_->findChild<QToolButton*>(QLatin1String(name)))
            return b->isEnabled();
        // A name matching neither a button nor an action fails the test here and counts as
        // disabled instead of crashing.
        auto* a = form_->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a && a->isEnabled();
    }
};

TEST_F(CommandStatesWindowTest, ButtonsAndItemsFollowSelectionAndTool)
{
    form_->UpdateCommandStates();
    for (const char* name : {"TB_Copy", "TB_Delete", "TB_Gruppieren", "TB_GruppeAufloesen", "TB_Paste", "TB_Undo",
                             "ZoomalleObjekte1", "ZoomaufMarkierung1", "Lschen1", "TB_ClearConnections"})
        EXPECT_FALSE(Enabled(name)) << name;

    // One selected pad is enough for copy, delete and the zoom commands, but not for grouping.
    TObjekt* e = ObjectList->Add();
    e->InitPad({10000, -10000}, LayerC1, 8000, 4000, 1);
    e->Selected = 1;
    form_->UpdateCommandStates();
    for (const char* name : {"TB_Copy", "TB_Delete", "ZoomalleObjekte1", "ZoomaufMarkierung1", "Lschen1"})
        EXPECT_TRUE(Enabled(name)) << name;
    EXPECT_FALSE(Enabled("TB_Gruppieren"));

    // The connection tool disables copy although the pad stays selected; zooming to all elements
    // stays enabled.
    form_->SetTool(ToolConnection);
    EXPECT_FALSE(Enabled("TB_Copy"));
    EXPECT_TRUE(Enabled("ZoomalleObjekte1"));
}

TEST_F(CommandStatesWindowTest, PropertiesPanelIsNotRefreshedWhileDrawing)
{
    int refreshes = 0;
    // The hook counts refreshes, so it shows whether the update touched the panel.
    form_->PropertiesRefresh = [&] { ++refreshes; };
    form_->TB_EigenschaftenClick();
    ASSERT_TRUE(form_->P_Eigenschaften->isVisible());
    DragState.Drawing = 1;
    form_->UpdateCommandStates();
    EXPECT_EQ(refreshes, 0);
    DragState.Drawing = 0;
    form_->UpdateCommandStates();
    EXPECT_EQ(refreshes, 1);
}

}  // namespace

// The properties panel in its side panel: created once at start-up, given
// the board tab set's texts (through the model), the three drop-down menus
// and its four callbacks; the main window's side of those callbacks.

#include "app/main_window.h"
#include "dialogs/control_texts.h"
#include "dialogs/properties_panel.h"
#include "edit/boardcontroller.h"
#include "edit/limitguard.h"
#include "edit/toolmodes.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/undo.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Refreshes the panel each time its side panel is opened: while it was
// hidden the selection was not followed.
class ShowWatcher : public QObject {
public:
    ShowWatcher(QObject* parent, std::function<void()> shown) : QObject(parent), shown_(std::move(shown)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            shown_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> shown_;
};

// The snapshot the panel took before its change (UndoPushCount after it).
std::uint64_t panelSnapshot = 0;

// The panel's change stands only when the board stays within the readers'
// limits; it is checked against the panel's own snapshot, which no other
// command may have followed.
void KeepPanelChangeWithinLimits(TBoardController* controller)
{
    if (controller && panelSnapshot != 0 && UndoPushCount() == panelSnapshot &&
        !TLimitGuard(*controller, TLimitGuard::Refusal::Message, 1).Keep())
        panelSnapshot = 0;  // taken back with the change
}

}  // namespace

void TForm1::CreatePropertiesPanel()
{
    EigenschaftenDlg = new TEigenschaftenDlg(P_Eigenschaften);
    if (auto* body = qobject_cast<QVBoxLayout*>(P_Eigenschaften->layout()))
        body->addWidget(EigenschaftenDlg, 1);
    EigenschaftenDlg->SetMenus(LAForm_Popup, LA_Popup, SMD_Popup);
    EigenschaftenDlg->OnValuesChanged = [this](QObject*) { PanelUpdateToolbar(); };
    EigenschaftenDlg->OnBoardChanged = [this] { PanelApplyBoardPage(); };
    EigenschaftenDlg->OnBeforeChange = [this] { PanelObjectsChanged(); };
    EigenschaftenDlg->OnImaxClick = [this] { PanelShowOptions(); };
    EigenschaftenDlg->UpdateBoard = [this] {
        View.Update();
        KeepPanelChangeWithinLimits(Controller.get());
    };

    PropertiesRefresh = [this] {
        if (!EigenschaftenDlg->Locked)
            EigenschaftenDlg->RefreshFromSelection();
    };
    DesignHooks.RefreshPropertiesPanel = [this] { RefreshPropertiesPanel(); };
    P_Eigenschaften->installEventFilter(new ShowWatcher(P_Eigenschaften, [this] {
        if (!EigenschaftenDlg->Locked && !DragState.Drawing)
            EigenschaftenDlg->RefreshFromSelection();
    }));
    DesignHooks.ReadBoardPage = [this] { return EigenschaftenDlg->ReadBoardPage(); };
    DesignHooks.ShowBoardPage = [this] {
        if (P_Eigenschaften->isHidden())
            TB_EigenschaftenClick();
        EigenschaftenDlg->ShowBoardPage();
    };

    // Board properties: nothing selected, the panel on its board page.
    if (!findChild<QAction*>(QStringLiteral("Platinengrsse1"))) {
        QAction* item = AddMenuCommand(Platine1, "Platinengrsse1");
        connect(item, &QAction::triggered, this, [] { BoardPropertiesCommand(); });
        ApplyControlTexts(Platine1, LanguageState);
    }
}

void TForm1::PanelUpdateToolbar()
{
    EigenschaftenDlg->Locked = 1;
    ToolbarFromSelection();
    EigenschaftenDlg->Locked = 0;
}

void TForm1::PanelApplyBoardPage()
{
    EigenschaftenDlg->Locked = 1;
    PanelApplyBoard();
    EigenschaftenDlg->Locked = 0;
    KeepPanelChangeWithinLimits(Controller.get());
}

void TForm1::PanelObjectsChanged()
{
    EigenschaftenDlg->Locked = 1;
    const std::uint64_t pushes = UndoPushCount();
    if (Controller)
        Controller->BeforeChange();
    panelSnapshot = UndoPushCount() != pushes ? UndoPushCount() : 0;
    UpdateCommandStates();
    EigenschaftenDlg->Locked = 0;
}

void TForm1::PanelShowOptions() { ShowOptionsDialog(5); }

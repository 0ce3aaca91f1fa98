// The selection commands of the menus, the command bar, the context menu
// and the keys: rotate (with the angle drop-down and the free angle),
// mirror, align, grid steps, board side and layer; copy, cut, paste,
// duplicate, delete and the removal of everything outside the board.

#include "app/main_window.h"
#include "dialogs/control_texts.h"
#include "dialogs/value_input_dialog.h"
#include "edit/clipboard.h"
#include "edit/toolmodes.h"
#include "edit/transforms.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/layoutfile.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QToolButton>

#include <cstdio>

namespace {

// Pairs a menu action's object name with the layer that the action moves the selection to.
struct LayerItem {
    const char* name;
    std::uint8_t layer;
};
// Both tables hold the same seven layers under different action names, one set for the Functions
// menu and one for the context menu. The names beginning with 'I' are the inner layers, which the
// menu's aboutToShow handler enables or disables.
constexpr LayerItem kFunctionLayers[] = {{"K12", LayerC1}, {"B12", LayerS1}, {"K22", LayerC2}, {"B22", LayerS2},
                                         {"I12", LayerI1}, {"I22", LayerI2}, {"U12", LayerO}};
constexpr LayerItem kContextLayers[] = {{"K11", LayerC1}, {"B11", LayerS1}, {"K21", LayerC2}, {"B21", LayerS2},
                                        {"I11", LayerI1}, {"I21", LayerI2}, {"U1", LayerO}};

struct AngleItem {
    const char* name;
    int tag;
};
// Each preset's tag is stored as its action's data and is always positive. The free-angle action,
// added later, carries 0, which WinkelPopupClick and WinkelPopupPopup use to tell it apart.
constexpr AngleItem kAngles[] = {{"N901", 90}, {"N451", 45}, {"N151", 15}, {"N51", 5}};

// Entry mode-1 names the item for alignment mode 1 to 6.
constexpr const char* kAlignItems[] = {"Obenausrichten1",  "Untenausrichten1",           "Linksausrichten1",
                                       "Rechtsausrichten1", "HorizontalMittigausrichten1", "VertikalMittigausrichten1"};

// The shortest decimal text of an angle: 22.5, 30, 12.125.
QString angleText(double degrees)
{
    // %.10g keeps up to ten significant digits and drops trailing zeros. For example, 30.0 becomes
    // "30" and 22.5 becomes "22.5".
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", degrees);
    return QString::fromLatin1(text);
}

}  // namespace

// PopupMenu, the Edit, Functions and Extras menus and Nullpunktsetzen1 are used as they are. Only
// the rubber-band hook at the end is guarded against a missing controller.
void TForm1::BuildTransformCommands()
{
    const auto menuItem = [this](QMenu* menu, const char* name, void (TForm1::*handler)()) {
        QAction* a = AddMenuCommand(menu, name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // The array reference accepts only seven-entry tables. The submenu's own action gets the same
    // object name, so a lookup by name finds it.
    const auto layerMenu = [this](QMenu* parent, const char* name, const LayerItem (&items)[7]) {
        auto* menu = new QMenu(LanguageText(name), parent);
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        parent->addMenu(menu);
        for (const LayerItem& item : items) {
            QAction* a = AddMenuCommand(menu, item.name);
            connect(a, &QAction::triggered, this, [this, l = item.layer] { SetzeAufLayerClick(l); });
        }
        // The inner layers are offered while the board has them.
        connect(menu, &QMenu::aboutToShow, this, [menu] {
            // The check runs each time the submenu opens, so it follows any change to
            // InnerLayersEnabled.
            for (QAction* a : menu->actions())
                if (a->objectName().startsWith(QLatin1Char('I')))
                    a->setEnabled(InnerLayersEnabled != 0);
        });
        return menu;
    };

    // Edit menu.
    menuItem(Bearbeiten1, "Kopieren1", &TForm1::SB_CopyClick);
    menuItem(Bearbeiten1, "Ausschneiden1", &TForm1::SB_CutClick);
    menuItem(Bearbeiten1, "Einfgen1", &TForm1::SB_InsertClick);
    menuItem(Bearbeiten1, "Duplizieren1", &TForm1::Duplizieren1Click);
    // Delete is an action that already exists, so it is connected rather than created.
    if (auto* del = findChild<QAction*>(QStringLiteral("Lschen1")))
        connect(del, &QAction::triggered, this, &TForm1::SB_DelClick);

    // Functions menu.
    menuItem(Funktionen1, "Rotieren1", &TForm1::SB_RotateClick);
    menuItem(Funktionen1, "Horizontalspiegeln2", &TForm1::SB_HSpiegelnClick);
    menuItem(Funktionen1, "Vertikalspiegeln2", &TForm1::SB_VSpiegelnClick);
    menuItem(Funktionen1, "Layerwechseln1", &TForm1::Layerwechseln1Click);
    layerMenu(Funktionen1, "SetzeaufLayer1", kFunctionLayers);
    menuItem(Funktionen1, "amRasterausrichten1", &TForm1::SB_AusrichtenClick);

    // Extras menu: the item is offered when something lies outside the board.
    menuItem(Extras1, "LscheElementeausserhalb1", &TForm1::LscheElementeausserhalb1Click);
    // The enabled state of the outside-board item is recomputed each time the Extras menu opens.
    connect(Extras1, &QMenu::aboutToShow, this, &TForm1::Extras1Click);

    // Board context menu: the clipboard commands and the transforms come
    // before the items already there, snap to grid after the group items,
    // and the origin submenu stays last.
    {
        // The item list is taken before anything is inserted. Every insert goes before the same
        // first item, so the new items keep their call order. With an empty menu, first is null
        // and insertAction appends.
        QList<QAction*> existing = PopupMenu->actions();
        QAction* first = existing.isEmpty() ? nullptr : existing.front();
        const auto insert = [&](const char* name, void (TForm1::*handler)()) {
            // menuItem appends the action, so it is removed and inserted again before the anchor.
            QAction* a = menuItem(PopupMenu, name, handler);
            PopupMenu->removeAction(a);
            PopupMenu->insertAction(first, a);
        };
        const auto separator = [&] { PopupMenu->insertSeparator(first); };
        insert("Kopieren2", &TForm1::SB_CopyClick);
        insert("Ausschneiden2", &TForm1::SB_CutClick);
        insert("Einfgen2", &TForm1::SB_InsertClick);
        insert("Duplizieren2", &TForm1::Duplizieren1Click);
        insert("Lschen2", &TForm1::SB_DelClick);
        separator();
        insert("Rotieren2", &TForm1::SB_RotateClick);
        separator();
        insert("Horizontalspiegeln1", &TForm1::SB_HSpiegelnClick);
        insert("Vertikalspiegeln1", &TForm1::SB_VSpiegelnClick);
        separator();
        insert("Layerwechseln2", &TForm1::Layerwechseln1Click);
        // The layer submenu is moved before the anchor in the same way.
        QMenu* layers = layerMenu(PopupMenu, "AufLayer1", kContextLayers);
        PopupMenu->removeAction(layers->menuAction());
        PopupMenu->insertMenu(first, layers);
        separator();
        // From here on, items are appended after the items that were already in the menu.
        PopupMenu->addSeparator();
        menuItem(PopupMenu, "AmRasterausrichten3", &TForm1::SB_AusrichtenClick);
        // The origin submenu is taken out and added again, so it comes after the snap item with
        // its own separator.
        if (Nullpunktsetzen1) {
            PopupMenu->removeAction(Nullpunktsetzen1->menuAction());
            PopupMenu->addSeparator();
            PopupMenu->addMenu(Nullpunktsetzen1);
        }
    }

    // The rotation angle drop-down.
    WinkelPopup = new QMenu(this);
    WinkelPopup->setObjectName(QStringLiteral("WinkelPopup"));
    for (const AngleItem& item : kAngles) {
        QAction* a = WinkelPopup->addAction(QString::number(item.tag) + QString::fromUtf8("°"));
        a->setObjectName(QLatin1String(item.name));
        a->setData(item.tag);
        a->setCheckable(true);
    }
    // Its text is left empty here because WinkelPopupPopup writes it from UserRotationAngle.
    QAction* freeAngle = WinkelPopup->addAction(QString());
    freeAngle->setObjectName(QStringLiteral("N40"));
    freeAngle->setData(0);
    freeAngle->setCheckable(true);
    connect(WinkelPopup, &QMenu::triggered, this, &TForm1::WinkelPopupClick);
    connect(WinkelPopup, &QMenu::aboutToShow, this, &TForm1::WinkelPopupPopup);
    // Called once now so that the checks and the free-angle text are set even before the menu is
    // first opened.
    WinkelPopupPopup();

    // The alignment drop-down, modes 1..6 in the items' order.
    AusrichtenPopup = new QMenu(this);
    AusrichtenPopup->setObjectName(QStringLiteral("AusrichtenPopup"));
    for (int mode = 1; mode <= 6; ++mode) {
        QAction* a = AddMenuCommand(AusrichtenPopup, kAlignItems[mode - 1]);
        connect(a, &QAction::triggered, this, [this, mode] { Ausrichten1Click(mode); });
    }

    // Command bar.
    const auto button = [this](const char* name, void (TForm1::*handler)()) {
        auto* b = findChild<QToolButton*>(QLatin1String(name));
        if (b)
            connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    button("TB_Cut", &TForm1::SB_CutClick);
    button("TB_Copy", &TForm1::SB_CopyClick);
    button("TB_Paste", &TForm1::SB_InsertClick);
    button("TB_Delete", &TForm1::SB_DelClick);
    button("TB_Duplizieren", &TForm1::Duplizieren1Click);
    button("TB_HSpiegeln", &TForm1::SB_HSpiegelnClick);
    button("TB_VSpiegeln", &TForm1::SB_VSpiegelnClick);
    button("TB_AmRasterAusrichten", &TForm1::SB_AusrichtenClick);
    // MenuButtonPopup keeps the click for rotation and opens the angle menu from the arrow. The
    // align button below has no click handler; InstantPopup opens its menu on any press.
    if (QToolButton* rotate = button("TB_Rotieren", &TForm1::SB_RotateClick)) {
        rotate->setMenu(WinkelPopup);
        rotate->setPopupMode(QToolButton::MenuButtonPopup);
    }
    if (auto* align = findChild<QToolButton*>(QStringLiteral("TB_Ausrichten"))) {
        align->setMenu(AusrichtenPopup);
        align->setPopupMode(QToolButton::InstantPopup);
    }

    WertEingabeDlg = new TWertEingabeDlg(this);
    LayoutHooks.GroupsOutsideBoard = [] { return GroupsOutsideBoard(); };
    if (Controller)
        Controller->CollectRubberBandTracks = [] { CollectRubberBandTracks(nullptr); };
}

// ---------------------------------------------------------------------------
// Transforms.

void TForm1::SB_RotateClick()
{
    if (Controller)
        RotateSelection(*Controller, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
}

void TForm1::WinkelPopupClick(QAction* item)
{
    // A null item is treated like the free-angle entry.
    const int tag = item ? item->data().toInt() : 0;
    if (tag > 0) {
        RotationAngle = tag;
        return;
    }
    // LanguageState 2 selects the French caption.
    const QString caption = QString::fromUtf8(LanguageState == 2 ? "Angle de rotation [°]" : "Rotational angle [°]");
    // The dialog starts at the current free angle and accepts -360 to 360. On cancel, both angles
    // are kept.
    if (WertEingabeDlg->Execute(caption, UserRotationAngle, -360, 360) != QDialog::Accepted)
        return;
    UserRotationAngle = RoundUserRotationAngle(WertEingabeDlg->Value);
    RotationAngle = UserRotationAngle;
}

void TForm1::WinkelPopupPopup()
{
    std::vector<int> tags;
    for (const AngleItem& item : kAngles)
        tags.push_back(item.tag);
    const int checked = CheckedRotationPreset(RotationAngle, tags);
    for (QAction* a : WinkelPopup->actions()) {
        const int tag = a->data().toInt();
        // A preset is checked when its tag equals the helper's result, and the free-angle item is
        // checked when the result is 0. For example, a result of 45 checks only N451.
        a->setChecked(tag > 0 ? tag == checked : checked == 0);
        if (tag == 0)
            a->setText(angleText(UserRotationAngle) + QString::fromUtf8("° ..."));
    }
}

void TForm1::SB_HSpiegelnClick()
{
    if (Controller)
        MirrorSelection(*Controller, true);
}

void TForm1::SB_VSpiegelnClick()
{
    if (Controller)
        MirrorSelection(*Controller, false);
}

void TForm1::SB_AusrichtenClick()
{
    if (Controller)
        AlignSelectionToGrid(*Controller);
}

void TForm1::Ausrichten1Click(int mode)
{
    if (Controller)
        AlignSelection(*Controller, mode);
}

void TForm1::Layerwechseln1Click()
{
    if (Controller)
        ChangeSelectionSide(*Controller);
}

void TForm1::SetzeAufLayerClick(int layer)
{
    if (Controller)
        MoveSelectionToLayer(*Controller, std::uint8_t(layer));
}

// Returns true for the four arrow keys even when nothing is selected, and false for any other key.
// The direction codes are 1 for right, 2 for left, 3 for down and 4 for up.
bool TForm1::MoveSelectionKey(int key, bool ctrl)
{
    int direction = 0;
    switch (key) {
    case Qt::Key_Right: direction = 1; break;
    case Qt::Key_Left: direction = 2; break;
    case Qt::Key_Down: direction = 3; break;
    case Qt::Key_Up: direction = 4; break;
    default: return false;
    }
    // Without a selection the key does nothing (no empty undo step).
    bool any = false;
    // Scans the whole object list. Once one selected object is found, any stays true.
    for (const TObjekt* e : *ObjectList)
        any = any || e->Selected;
    if (Controller && any)
        MoveSelectionByStep(*Controller, direction, ctrl);
    return true;
}

// ---------------------------------------------------------------------------
// Copy, paste and delete.

void TForm1::SB_CopyClick()
{
    if (Controller)
        CopySelectionToPasteList(*Controller);
}

void TForm1::SB_CutClick()
{
    if (!Controller)
        return;
    // Cut copies the selection to the paste list first, then deletes the selection.
    CopySelectionToPasteList(*Controller);
    DeleteSelection(*Controller);
}

void TForm1::StartPasteMode()
{
    if (!Controller)
        return;
    // Existing selections are cleared so that only the pasted copies are drawn as selected.
    Controller->DeselectAll();
    View.Update();
    // The measure read-out and the start tick are turned off for paste mode.
    Controller->Crosshair.ShowMeasure = 0;
    Controller->Crosshair.ShowStartTick = 0;
    // The copies are drawn as a selection while they follow the mouse.
    for (TObjekt* e : PasteList)
        e->Selected = 1;
    Controller->SetTool(ToolPaste);
    UpdateCommandStates();
    ConfineCursorToView();
    // Moves the real cursor 12 pixels down after it is confined to the view.
    QCursor::setPos(QCursor::pos() + QPoint(0, 12));
}

void TForm1::SB_InsertClick()
{
    // With an empty paste list, paste mode is not entered.
    if (!Controller || PasteList.Empty())
        return;
    StartPasteMode();
    if (Controller->MouseInBoard) {
        UpdateHelpLine();
        // SkipNextMove is cleared and a move is sent at the current cursor position, so the copies
        // appear under the cursor without waiting for the mouse to move.
        Controller->SkipNextMove = 0;
        const QPoint p = PaintBox1->mapFromGlobal(QCursor::pos());
        PaintBox1MouseMove(0, p.x(), p.y());
    }
}

void TForm1::Duplizieren1Click()
{
    if (!Controller)
        return;
    // Duplicate fills the paste list from the selection. Unlike SB_InsertClick, it sends no move
    // event after entering paste mode.
    CopySelectionToPasteList(*Controller);
    if (!PasteList.Empty())
        StartPasteMode();
}

void TForm1::SB_DelClick()
{
    if (Controller)
        DeleteSelection(*Controller);
}

void TForm1::LscheElementeausserhalb1Click()
{
    if (!Controller)
        return;
    // BeforeChange is called before the deletion. Passing true deletes, while Extras1Click passes
    // false.
    Controller->BeforeChange();
    DeleteGroupsOutsideBoard(true);
    CallHook(DesignHooks.RefreshComponentList);
}

void TForm1::Extras1Click()
{
    if (auto* item = findChild<QAction*>(QStringLiteral("LscheElementeausserhalb1")))
        item->setEnabled(DeleteGroupsOutsideBoard(false) == 1);
}

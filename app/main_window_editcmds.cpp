// The edit commands of the menus, the command bar and the board context
// menu (undo, redo, group, ungroup, select all), the rectangle tool's fill
// choice, and the placement and one-click tools with what they ask of the
// window.

#include "app/main_window.h"
#include "dialogs/control_texts.h"
#include "edit/editcommands.h"
#include "edit/placetools.h"
#include "app/tool_parameter_bar.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>

void TForm1::BuildPlacementTools()
{
    TBoardController& c = *Controller;
    // The window answers the tools' questions through these hooks. The hover pads and the busy
    // cursor come from the window's own state.
    PlacementHooks& h = InstallPlacementTools(c, Bar);
    h.HitTestConnection = [this](int x, int y) { return HitTestConnection(x, y); };
    h.HoverPad1 = [this] { return Hover.Pad1; };
    h.HoverPad2 = [this] { return Hover.Pad2; };
    // The highlight is switched off while Pad1 and Pad2 still point at the pads. Only then are
    // they cleared, and the view is updated to show the change.
    h.DropConnectionHover = [this] {
        Hover.SetHighlight(Hover.Pad1, Hover.Pad2, false);
        Hover.Pad1 = Hover.Pad2 = nullptr;
        Hover.Hovering = false;
        View.Update();
    };
    h.AutorouteConnection = [] { CallHook(Shell.AutorouteConnection); };
    h.ResolveAutoroute = [this] { ResolveAutoroute(); };
    h.StartBlink = [this] { BlinkPhase = 1; };
    // Passing true pushes a wait cursor and passing false pops one. Qt stacks override cursors, so
    // calls must come in pairs.
    h.ShowBusy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}

void TForm1::AttachPasteMode()
{
    Shell.StartPasteMode = [this] { StartPasteMode(); };
}

void TForm1::BuildEditCommands()
{
    // run turns a controller command into a no-argument callable. The controller is checked each
    // time the callable runs, not when it is built, so commands connected before a controller
    // exists become active later.
    auto run = [this](auto command) {
        return [this, command] {
            if (Controller)
                command(*Controller);
        };
    };
    using Command = std::function<void()>;
    // The flag given to UndoStep selects the direction: false undoes and true redoes.
    const Command undo = run([](TBoardController& c) { UndoStep(c, false); });
    const Command redo = run([](TBoardController& c) { UndoStep(c, true); });
    const Command group = run(GroupSelected);
    const Command ungroup = run(UngroupSelected);
    const Command selectAll = run(SelectAllVisible);

    struct Item {
        QMenu* menu;
        const char* name;
        QKeySequence key;
        std::function<void()> action;
    };
    // Grouping lives in the Functions menu, beside the other commands on the
    // selection.
    const Item items[] = {
        {Bearbeiten1, "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), undo},
        {Bearbeiten1, "Redo", QKeySequence(Qt::CTRL | Qt::Key_Y), redo},
        {Funktionen1, "Gruppieren1", QKeySequence(Qt::CTRL | Qt::Key_G), group},
        {Funktionen1, "Gruppierungaufheben1", QKeySequence(Qt::CTRL | Qt::Key_U), ungroup},
        {Bearbeiten1, "Allesmarkieren1", QKeySequence(Qt::CTRL | Qt::Key_A), selectAll},
    };
    // Each menu item is created by name, given its shortcut and connected to its shared callable.
    for (const Item& item : items) {
        QAction* a = AddMenuCommand(item.menu, item.name);
        a->setShortcut(item.key);
        connect(a, &QAction::triggered, this, item.action);
    }
    // The context-menu copies of group and ungroup get no shortcut; the Functions-menu items keep
    // the keys.
    for (auto [name, action] : {std::pair{"Gruppieren2", group}, std::pair{"Gruppierungaufheben2", ungroup}})
        connect(AddMenuCommand(PopupMenu, name), &QAction::triggered, this, action);
    // Toolbar buttons are looked up by name, and any that are missing are skipped.
    for (auto [name, action] : {std::pair{"TB_Undo", undo}, std::pair{"TB_Redo", redo},
                                std::pair{"TB_Gruppieren", group}, std::pair{"TB_GruppeAufloesen", ungroup}})
        if (auto* b = findChild<QAbstractButton*>(QLatin1String(name)))
            connect(b, &QAbstractButton::clicked, this, action);

    // The rectangle tool's button drops down the choice of outline or
    // filled rectangle.
    if (auto* b = findChild<QToolButton*>(QStringLiteral("SB_Rechteck"))) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("Popup_Rechteck"));
        for (auto [name, filled] : {std::pair{"Leiterbahn1", false}, std::pair{"Flaeche1", true}}) {
            QAction* a = AddMenuCommand(menu, name);
            a->setCheckable(true);
            // The initial check mark follows RectangleFilled; with false, Leiterbahn1 starts
            // checked.
            a->setChecked(filled == RectangleFilled);
            // Triggering an item sets RectangleFilled and leaves only that item checked. For
            // example, choosing Flaeche1 sets true and unchecks Leiterbahn1.
            connect(a, &QAction::triggered, this, [menu, a, f = filled] {
                RectangleFilled = f;
                for (QAction* other : menu->actions())
                    other->setChecked(other == a);
            });
        }
        b->setMenu(menu);
        // With MenuButtonPopup, the main part of the button still runs the tool, and only the
        // arrow opens the menu.
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// The board commands of the Board menu and of the board tabs' own menu:
// delete, copy and move the current board, append the boards of another
// layout file, and a new board or its properties from the tabs.

#include "app/main_window.h"
#include "dialogs/control_texts.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>

#include "model/boards.h"
#include "model/layoutfile.h"

void TForm1::BuildBoardCommands()
{
    const auto add = [this](QMenu* menu, const char* name, void (*command)()) {
        QAction* item = AddMenuCommand(menu, name);
        connect(item, &QAction::triggered, this, [this, command] { RunFileCommand(command); });
        return item;
    };
    Platine1->addSeparator();
    add(Platine1, "Platinekopieren1", &CopyBoardCommand);
    add(Platine1, "Platinelschen1", &DeleteBoardCommand);
    Platine1->addSeparator();
    add(Platine1, "Platinenachlinks1", &MoveBoardToFront);
    add(Platine1, "Platineeinsnachlinks1", &MoveBoardLeft);
    add(Platine1, "Platineeinsnachrechts1", &MoveBoardRight);
    add(Platine1, "Platinenachrechts1", &MoveBoardToEnd);
    Platine1->addSeparator();
    add(Platine1, "Platinennachladen1", &Platinennachladen1Click);

    add(PlatinenPopup, "NeuePlatine2", &NewBoardCommand);
    connect(AddMenuCommand(PlatinenPopup, "Platineeinrichten1"), &QAction::triggered, this,
            [] { BoardPropertiesCommand(); });
    add(PlatinenPopup, "Platinekopieren2", &CopyBoardCommand);
    add(PlatinenPopup, "Platinelschen2", &DeleteBoardCommand);
    PlatinenPopup->addSeparator();
    add(PlatinenPopup, "Platinenachlinks2", &MoveBoardToFront);
    add(PlatinenPopup, "Platineeinsnachlinks2", &MoveBoardLeft);
    add(PlatinenPopup, "platineeinsnachrechts2", &MoveBoardRight);
    add(PlatinenPopup, "Platinenachrechts2", &MoveBoardToEnd);

    // The items that need two boards follow the number of boards.
    connect(Platine1, &QMenu::aboutToShow, this, &TForm1::UpdateCommandStates);

    // A right click on a tab makes that board current and opens the menu.
    TabSet->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TabSet, &QTabBar::customContextMenuRequested, this, [this](const QPoint& at) {
        const int tab = TabSet->tabAt(at);
        if (tab >= 0 && tab != TabSet->currentIndex())
            TabSet->setCurrentIndex(tab);
        UpdateCommandStates();
        PlatinenPopup->popup(TabSet->mapToGlobal(at));
    });
}

// The node drag of the edit tool and the node menu that a right click on a
// vertex of the single selected track or zone opens.

#include "app/main_window.h"
#include "dialogs/control_texts.h"
#include "edit/nodecommands.h"
#include "edit/nodeedit.h"

#include <QAction>
#include <QMenu>

void TForm1::BuildNodeEditing()
{
    TBoardController& c = *Controller;
    InstallNodeEditing(c);

    KnotenPopup = new QMenu(this);
    KnotenPopup->setObjectName(QStringLiteral("KnotenPopup"));
    const auto item = [this](const char* name, bool (*command)(TBoardController&)) {
        QAction* a = AddMenuCommand(KnotenPopup, name);
        connect(a, &QAction::triggered, this, [this, command] {
            if (Controller && command(*Controller))
                UpdateCommandStates();
        });
        return a;
    };
    Knotenentfernen1 = item("Knotenentfernen1", RemoveNode);
    KnotenPopup->addSeparator();
    AmRasterausrichten2 = item("AmRasterausrichten2", SnapNodeToGrid);
    AlleKnotenamRasterausrichten1 = item("AlleKnotenamRasterausrichten1", SnapAllNodesToGrid);
    KnotenPopup->addSeparator();
    Trennen1 = item("Trennen1", SplitTrack);
    Verbinden1 = item("Verbinden1", JoinTracks);

    c.Hooks.OpenNodeMenu = [this](TPoint s, bool deleteNode, bool split, bool join) {
        Knotenentfernen1->setEnabled(deleteNode);
        Trennen1->setEnabled(split);
        Verbinden1->setEnabled(join);
        KnotenPopup->popup(QPoint(s.X, s.Y));
    };
}

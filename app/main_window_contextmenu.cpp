// The board context menu's preparation when it opens: the "Select: <name>"
// item, the inner-layer items and the check mark of the properties item.

#include "app/main_window.h"
#include "dialogs/control_texts.h"
#include "edit/selectbyname.h"
#include "model/common.h"

#include <QAction>
#include <QMenu>

// The "Select" item is inserted before Gruppieren2 with a separator between them. If Gruppieren2
// is not found, the item is appended at the end with no separator. The text and enabled state are
// set each time the menu opens.
void TForm1::BuildContextMenuPreparation()
{
    if (!PopupMenu)
        return;
    QAction* before = findChild<QAction*>(QStringLiteral("Gruppieren2"));
    MarkiereNamen1 = new QAction(PopupMenu);
    MarkiereNamen1->setObjectName(QStringLiteral("MarkiereNamen1"));
    PopupMenu->insertAction(before, MarkiereNamen1);
    if (before)
        PopupMenu->insertSeparator(before);
    // The name used is the one computed when the menu last opened.
    connect(MarkiereNamen1, &QAction::triggered, this, [this] {
        if (Controller)
            SelectByName(*Controller, ContextName);
    });
    connect(PopupMenu, &QMenu::aboutToShow, this, &TForm1::PopupMenuPopup);
}

void TForm1::PopupMenuPopup()
{
    // ContextName is recomputed on every opening; -1 stands for no object when there is no
    // controller.
    ContextName = ContextMenuName(Controller ? Controller->ContextObject : -1);
    const char* select = LanguageState == 2 ? "S\xC3\xA9lectionnez: " : "Select: ";
    MarkiereNamen1->setText(QString::fromUtf8(select) + QString::fromStdString(ContextName));
    MarkiereNamen1->setEnabled(!ContextName.empty());
    // The two inner-layer items are enabled only when InnerLayersEnabled is non-zero.
    for (const char* name : {"I11", "I21"})
        if (auto* item = findChild<QAction*>(QLatin1String(name)))
            item->setEnabled(InnerLayersEnabled != 0);
    // The check mark mirrors whether the properties panel is currently visible.
    if (auto* item = findChild<QAction*>(QStringLiteral("Eigenschaften1")); item && P_Eigenschaften) {
        item->setCheckable(true);
        item->setChecked(P_Eigenschaften->isVisible());
    }
}

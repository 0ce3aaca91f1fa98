// The properties command and the selector's zoom: the commands around the
// side panels that open a panel without closing it.

#include "app/main_window.h"
#include "dialogs/dialog_captions.h"
#include "model/boards.h"
#include "model/common.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <cmath>

int SelectorZoomPercent(int position)
{
    const int p = std::clamp(position, 1, 10);
    return 92 - int(std::lround(std::log10(11.0 - p) * 90.0));
}

void TForm1::AttachPanelCommands()
{
    const char* caption = LanguageState == 2 ? "Propriétés" : LanguageState == 1 ? "Properties" : "Eigenschaften";
    Eigenschaften1 = Bearbeiten1->addAction(QString::fromUtf8(caption));
    Eigenschaften1->setObjectName(QStringLiteral("Eigenschaften1"));
    connect(Eigenschaften1, &QAction::triggered, this, [this] {
        // The properties panel has no page for font labels: the command on a
        // label selected alone opens the label's own dialog.
        if (TObjekt* label = SelectedFontLabel(); label && TXT_Dlg)
            EditFontLabel(*label);
        else
            Eigenschaften1Click();
    });
    if (!BoardView.FlashPropertiesPanel)
        BoardView.FlashPropertiesPanel = [this] { FlashPropertiesPanel(); };

    // The side panels in the options menu: each item is the same toggle as
    // the panel's toolbar button and header button.
    if (!Optionen1)
        return;
    struct PanelItem {
        TLanguageText text;
        void (TForm1::*toggle)();
        QWidget* TForm1::*panel;
    };
    static const PanelItem items[] = {
        {{"Eigenschaften2", "Eigenschaften", "Properties", "Propriétés"}, &TForm1::Eigenschaften1Click,
         &TForm1::P_Eigenschaften},
        {{"DRCCheck1", "DRC-Fenster", "DRC window", "Fenêtre DRC"}, &TForm1::TB_DRCClick, &TForm1::P_DRC},
        {{"Makrofenster1", "Makrofenster", "Macro window", "Fenêtre macros"}, &TForm1::SB_MakrofensterClick,
         &TForm1::P_Makro},
        {{"Selector1", "Selektor", "Selector", "Sélecteur"}, &TForm1::TB_SelectorClick, &TForm1::P_Selector},
        {{"Bauteile1", "Bauteilliste", "Component list", "Liste des composants"}, &TForm1::TB_BauteileClick,
         &TForm1::P_Bauteile},
    };
    Optionen1->addSeparator();
    for (const PanelItem& item : items) {
        QAction* action = Optionen1->addAction(LanguageTextOf(item.text));
        action->setObjectName(QLatin1String(item.text.Name));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, item.toggle);
    }
    // The ticks follow the panels each time the menu opens.
    connect(Optionen1, &QMenu::aboutToShow, this, [this] {
        for (const PanelItem& item : items)
            if (auto* action = Optionen1->findChild<QAction*>(QLatin1String(item.text.Name)))
                action->setChecked(this->*item.panel && (this->*item.panel)->isVisible());
    });
}

void TForm1::Eigenschaften1Click()
{
    if (P_Eigenschaften->isHidden())
        TB_EigenschaftenClick();
    FlashPropertiesPanel();
}

void TForm1::FlashPropertiesPanel()
{
    // Three short blinks of the panel's frame draw the eye to it.
    for (int i = 0; i < 6; ++i)
        QTimer::singleShot(120 * i, P_Eigenschaften, [panel = P_Eigenschaften, i] {
            panel->setStyleSheet(i % 2 == 0 ? QStringLiteral("#P_Eigenschaften { border: 2px solid #3a7bd5; }")
                                            : QString());
        });
}

void TForm1::SelectorAutoZoom(int position)
{
    ZoomToSelection(SelectorZoomPercent(position));
    ToolbarFromSelection();
}

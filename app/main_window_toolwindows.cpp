// The side panels at the right edge: macro library, DRC list, properties,
// component list and element selector. Their order from the right edge is
// fixed by the layout, whatever order they are opened in.

#include "dialogs/component_list_panel.h"
#include "app/main_window.h"
#include "ui/panel_splitter.h"

void TForm1::ShowSidePanel(QWidget* panel, bool visible)
{
    panel->setVisible(visible);
    PlaceSplitters();
}

void TForm1::PlaceSplitters()
{
    // Splitter1 stands at the left edge of the macro library, Splitter2 at
    // the left edge of the component list; each is shown with its panel.
    Splitter1->setVisible(!P_Makro->isHidden());
    Splitter2->setVisible(!P_Bauteile->isHidden());
}

void TForm1::SB_MakrofensterClick()
{
    ShowSidePanel(P_Makro, P_Makro->isHidden());
}

void TForm1::TB_DRCClick()
{
    const bool open = P_DRC->isHidden();
    if (open)
        AttachDrcDialog();
    ShowSidePanel(P_DRC, open);
    update();
    RedrawBoard();
}

void TForm1::TB_EigenschaftenClick()
{
    ShowSidePanel(P_Eigenschaften, P_Eigenschaften->isHidden());
}

void TForm1::TB_BauteileClick()
{
    ShowSidePanel(P_Bauteile, P_Bauteile->isHidden());
    if (BTList) {
        BTList->Shown = !P_Bauteile->isHidden();
        if (BTList->Shown)
            BTList->RefreshList();
    }
}

void TForm1::TB_SelectorClick()
{
    const bool open = P_Selector->isHidden();
    ShowSidePanel(P_Selector, open);
    if (open)
        RebuildSelector();
}

// The glyphs of the command bar, the tool column, the zoom and alignment
// drop-downs and the two status-line switches.

#include "app/main_window.h"
#include "ui/hints.h"
#include "model/common.h"
#include "ui/icons.h"

#include <QAction>
#include <QToolButton>

namespace {

// Pairs a control's object name with the icon name handed to ProgramIcon.
struct Glyph {
    const char* control;
    const char* icon;
};

// Controls that do not exist (yet) are passed over, so the list may name
// commands that other parts of the window add later.
constexpr Glyph kGlyphs[] = {
    {"TB_Neu", "new"},
    {"TB_Open", "open"},
    {"TB_Save", "save"},
    {"TB_Print", "print"},
    {"TB_Undo", "undo"},
    {"TB_Redo", "redo"},
    {"TB_Cut", "cut"},
    {"TB_Copy", "copy"},
    {"TB_Paste", "paste"},
    {"TB_Delete", "delete"},
    {"TB_Duplizieren", "duplicate"},
    {"TB_Rotieren", "rotate"},
    {"TB_HSpiegeln", "mirror_h"},
    {"TB_VSpiegeln", "mirror_v"},
    {"TB_Ausrichten", "align"},
    {"TB_AmRasterAusrichten", "snap_grid"},
    {"TB_ClearConnections", "clear_connections"},
    {"TB_Gruppieren", "group"},
    {"TB_GruppeAufloesen", "ungroup"},
    {"TB_Zoom", "zoom"},
    {"TB_Transparent", "transparent"},
    {"TB_Info", "info"},
    {"TB_Vorlage", "scanned_copy"},
    {"SB_Vorlage", "scanned_copy"},
    {"TB_Selector", "selector"},
    {"TB_Bauteile", "components"},
    {"TB_Eigenschaften", "properties"},
    {"TB_DRC", "drc"},
    {"TB_Makro", "macro"},
    {"Zoomvorher2", "zoom_previous"},
    {"Zoomalles1", "zoom_board"},
    {"ZoomalleObjekte1", "zoom_objects"},
    {"ZoomaufMarkierung1", "zoom_selection"},
    {"Obenausrichten1", "align_top"},
    {"Untenausrichten1", "align_bottom"},
    {"Linksausrichten1", "align_left"},
    {"Rechtsausrichten1", "align_right"},
    {"HorizontalMittigausrichten1", "align_hcentre"},
    {"VertikalMittigausrichten1", "align_vcentre"},
    {"SB_Standard", "pointer"},
    {"SB_Zoom", "zoom"},
    {"SB_Line", "track"},
    {"SB_Circle", "pad"},
    {"SB_SMDPad", "smd_pad"},
    {"SB_Ring", "circle"},
    {"SB_Rechteck", "rectangle"},
    {"SB_Polygon", "zone"},
    {"SB_Vieleck", "special_form"},
    {"SB_LineText", "text"},
    {"SB_Loetstopp", "solder_mask"},
    {"SB_Connect", "connection"},
    {"SB_AutoRoute", "autoroute"},
    {"SB_Test", "test"},
    {"SB_Messen", "measure"},
    {"SB_RealAnsicht", "photo_view"},
    {"SB_Sperrflaeche_Polygon", "cutout_zone"},
    {"SB_Sperrflaeche_Rect", "cutout_rect"},
    {"SB_LineContainer", "track"},
    {"SB_LoetaugenContainer", "pad"},
    {"SB_SMDContainer", "smd_pad"},
    {"SB_MakroSave", "save"},
    {"SB_MakroDelete", "delete"},
    {"SB_MakroRotieren", "rotate"},
    {"SB_MakroDurchkontaktieren", "pad"},
};

}  // namespace

// For each entry, a tool button of that name is tried first, then an action. Names that match
// neither are skipped. Several controls may share one icon, such as "track" for SB_Line and
// SB_LineContainer.
void TForm1::LoadToolbarGlyphs()
{
    for (const Glyph& g : kGlyphs) {
        const QIcon icon = ProgramIcon(g.icon);
        const QString name = QLatin1String(g.control);
        if (auto* button = findChild<QToolButton*>(name)) {
            button->setIcon(icon);
            // The caption stays as the button's hint, unless its hint
            // asks for no tooltip.
            if (button->toolTip().isEmpty() && HintOf(button).isEmpty())
                button->setToolTip(button->text());
            // The tool strip shows glyph and caption side by side.
            if (button->parentWidget() != FlowPanel1) {
                // Buttons outside FlowPanel1 become icon-only at 22x22 pixels. Buttons in
                // FlowPanel1 keep their style.
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
                button->setIconSize(QSize(22, 22));
            }
        } else if (auto* item = findChild<QAction*>(name)) {
            item->setIcon(icon);
        }
    }
    // The two status-line switches take their glyphs from the current state, after the table has
    // been applied.
    UpdateCaptureGlyph();
    UpdateRubberBandGlyph();
}

void TForm1::UpdateCaptureGlyph()
{
    // Both the checked state and the icon follow CaptureOn.
    SB_Fang->setChecked(CaptureOn);
    SB_Fang->setIcon(ProgramIcon(CaptureOn ? "capture_on" : "capture_off"));
    SB_Fang->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TForm1::UpdateRubberBandGlyph()
{
    static const char* const kModes[3] = {"rubber_0", "rubber_1", "rubber_2"};
    // The mode is taken modulo 3, so mode 4 would show rubber_1.
    SB_Gummiband->setIcon(ProgramIcon(kModes[RubberBandMode % 3]));
    SB_Gummiband->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

/*
 * Builds the options dialog for the Excellon drill file: the number format with its zero and
 * decimal-point switches, the special codes, the kinds of hole to include and the side to drill
 * from. The widgets are the only store of these settings. Options() reads them into a
 * TExcellonOptions, and SetOptions writes one back into them. FormCreate starts from the widget
 * defaults set in the constructor, lays the settings file over them and shows the result;
 * SaveSettings writes Options() to the same file. Captions come from kCaptions, keyed by the
 * object names that NamedControl gives.
 */
#include "dialogs/excellon_export_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "platform/inifile.h"

namespace {

// Help topic handed to AddDialogButtons for the help button.
constexpr int kExcellonHelpTopic = 46;

// Each entry holds an object name as given to NamedControl below, then the English caption, then
// the French one. A control renamed in the constructor must be renamed here too.
constexpr TDialogCaption kCaptions[] = {
    {"GroupBox3", "Selection", "Choix"},
    {"CB_Bohrungen", "Simple drillings", "Simple perçages"},
    {"CB_Vias", "Through-holes", "Pastille de liaison"},
    {"GroupBox1", "Unit of measurement", "Unité de mesure"},
    {"Label1", "Drill data uses EXCELLON format.", "Les données de perçage sont au format EXCELLON."},
    {"GroupBox2", "Drill from..", "Perçage de la..."},
    {"RB_Best", "Top (default)", "Face 1 (défault)"},
    {"RB_Kupfer", "Bottom (x-mirrored, Gerber comp.)", "Face 2 (miroir-x, Gerber comp.)"},
    {"RB_Kupfer_HPGL", "Bottom (x-mirrored, HPGL comp.)", "Face 2 (miroir-x, HPGL comp.)"},
    {"RB_MM32", "mm", "mm"},
    {"RB_MM33", "mm", "mm"},
    {"RB_Zoll", "Inch", "Inch"},
    {"L_MM32", "3.2 (000.00)", "3.2 (000.00)"},
    {"L_MM33", "3.3 (000.000)", "3.3 (000.000)"},
    {"L_Zoll", "2.4 (00.0000)", "2.4 (00.0000)"},
    {"CB_Sortieren", "Sort drillings", "Sorte perçages"},
    {"CB_LeadingZero", "Delete leading zeros", "Effacer zéros d´entête"},
    {"cb_MitKomma", "Output with decimal point", "Sortie avec point décimal"},
    {"GroupBox4", "Special options", "Options spéciales"},
    {"CB_M71", "M71/72 instead of METRIC/INCH", "M71/72 au lieu METRIC/INCH"},
    {"CB_NoG90", "Suppress G90 - code", "Supprimer G90 - code"},
    {"CB_NoComments", "Suppress comments", "Supprimer commentaire"},
    {"Button1", "OK", "OK"},
    {"Button2", "&Cancel", "&Annuler"},
    {"HelpBtn", "&Help", "&Aide"},
};

}  // namespace

TLochDlg::TLochDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LochDlg"));
    auto* top = new QVBoxLayout(this);
    // Label1 is kept in no member; it is reached only through its object name when captions are
    // applied.
    top->addWidget(NamedControl(new QLabel(this), "Label1"));

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* unit = NamedControl(new QGroupBox(this), "GroupBox1");
    auto* unitGrid = new QGridLayout(unit);
    RB_MM32 = NamedControl(new QRadioButton(unit), "RB_MM32");
    RB_MM33 = NamedControl(new QRadioButton(unit), "RB_MM33");
    RB_Zoll = NamedControl(new QRadioButton(unit), "RB_Zoll");
    unitGrid->addWidget(RB_MM32, 0, 0);
    unitGrid->addWidget(NamedControl(new QLabel(unit), "L_MM32"), 0, 1);
    unitGrid->addWidget(RB_MM33, 1, 0);
    unitGrid->addWidget(NamedControl(new QLabel(unit), "L_MM33"), 1, 1);
    unitGrid->addWidget(RB_Zoll, 2, 0);
    unitGrid->addWidget(NamedControl(new QLabel(unit), "L_Zoll"), 2, 1);
    // The leading-zero and decimal-point switches sit in the unit group and span both grid
    // columns.
    CB_LeadingZero = NamedControl(new QCheckBox(unit), "CB_LeadingZero");
    cb_MitKomma = NamedControl(new QCheckBox(unit), "cb_MitKomma");
    unitGrid->addWidget(CB_LeadingZero, 3, 0, 1, 2);
    unitGrid->addWidget(cb_MitKomma, 4, 0, 1, 2);
    left->addWidget(unit);

    auto* special = NamedControl(new QGroupBox(this), "GroupBox4");
    auto* specialBox = new QVBoxLayout(special);
    CB_M71 = NamedControl(new QCheckBox(special), "CB_M71");
    CB_NoG90 = NamedControl(new QCheckBox(special), "CB_NoG90");
    CB_NoComments = NamedControl(new QCheckBox(special), "CB_NoComments");
    for (QCheckBox* b : {CB_M71, CB_NoG90, CB_NoComments})
        specialBox->addWidget(b);
    left->addWidget(special);
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* selection = NamedControl(new QGroupBox(this), "GroupBox3");
    auto* selectionBox = new QVBoxLayout(selection);
    CB_Bohrungen = NamedControl(new QCheckBox(selection), "CB_Bohrungen");
    CB_Vias = NamedControl(new QCheckBox(selection), "CB_Vias");
    CB_Sortieren = NamedControl(new QCheckBox(selection), "CB_Sortieren");
    // All three selection boxes start checked, so both kinds of hole are included by default.
    for (QCheckBox* b : {CB_Bohrungen, CB_Vias, CB_Sortieren}) {
        b->setChecked(true);
        selectionBox->addWidget(b);
    }
    right->addWidget(selection);

    auto* side = NamedControl(new QGroupBox(this), "GroupBox2");
    auto* sideBox = new QVBoxLayout(side);
    RB_Best = NamedControl(new QRadioButton(side), "RB_Best");
    RB_Kupfer = NamedControl(new QRadioButton(side), "RB_Kupfer");
    RB_Kupfer_HPGL = NamedControl(new QRadioButton(side), "RB_Kupfer_HPGL");
    for (QRadioButton* b : {RB_Best, RB_Kupfer, RB_Kupfer_HPGL})
        sideBox->addWidget(b);
    // Drilling from the top is the starting side.
    RB_Best->setChecked(true);
    right->addWidget(side);
    right->addStretch();
    columns->addLayout(right);
    top->addLayout(columns);

    // The button names passed here must match kCaptions, otherwise the buttons get no caption.
    const TDialogButtons buttons = AddDialogButtons(this, top, "HelpBtn", "Button1", "Button2", kExcellonHelpTopic);
    HelpBtn = buttons.Help;
    Button1 = buttons.Ok;
    Button2 = buttons.Cancel;

    // Inch is the starting format. Options() also reads Inch whenever neither mm button is
    // checked.
    RB_Zoll->setChecked(true);
    FormCreate();
}

void TLochDlg::FormCreate()
{
    // o starts as the constructor's widget state, so the defaults stand in it before the settings
    // file is read. With no SettingsIni they are applied unchanged.
    TExcellonOptions o = Options();
    if (SettingsIni)
        ReadExcellonSettings(*SettingsIni, o);
    SetOptions(o);
    // Captions are applied after SetOptions; the order does not matter because captions do not
    // change which button is checked.
    SetLanguageCaptions();
}

void TLochDlg::SetLanguageCaptions()
{
    ApplyDialogCaptions(this, kCaptions);
    setWindowTitle(QString::fromUtf8(LanguageState == 2 ? "Exportation Excellon" : "Excellon export"));
}

void TLochDlg::SaveSettings()
{
    // Without a settings file nothing is written, and the choices last only for this session.
    if (SettingsIni)
        WriteExcellonSettings(*SettingsIni, Options());
}

TExcellonOptions TLochDlg::Options() const
{
    TExcellonOptions o;
    // The radio buttons are tested in order MM32, MM33, then the fallback. If none of them is
    // checked, the result is Inch.
    o.Format = RB_MM32->isChecked()   ? TExcellonFormat::Mm32
               : RB_MM33->isChecked() ? TExcellonFormat::Mm33
                                      : TExcellonFormat::Inch;
    o.DeleteLeadingZeros = CB_LeadingZero->isChecked();
    o.DecimalPoint = cb_MitKomma->isChecked();
    o.M71 = CB_M71->isChecked();
    o.NoG90 = CB_NoG90->isChecked();
    o.NoComments = CB_NoComments->isChecked();
    // "Simple drillings" maps to Unplated and "Through-holes" to Plated.
    o.Unplated = CB_Bohrungen->isChecked();
    o.Plated = CB_Vias->isChecked();
    // Both mirrored bottom choices are tested first, so any other state, including RB_Best
    // checked, gives Top.
    o.Side = RB_Kupfer->isChecked()        ? TDrillSide::BottomGerber
             : RB_Kupfer_HPGL->isChecked() ? TDrillSide::BottomHpgl
                                           : TDrillSide::Top;
    return o;
}

void TLochDlg::SetOptions(const TExcellonOptions& o)
{
    // Each radio button is set from the value. Setting the matching one to true unchecks its
    // siblings in the same group box, because Qt ignores setChecked(false) on the checked button
    // of an auto-exclusive group.
    RB_MM32->setChecked(o.Format == TExcellonFormat::Mm32);
    RB_MM33->setChecked(o.Format == TExcellonFormat::Mm33);
    RB_Zoll->setChecked(o.Format == TExcellonFormat::Inch);
    CB_LeadingZero->setChecked(o.DeleteLeadingZeros);
    cb_MitKomma->setChecked(o.DecimalPoint);
    CB_M71->setChecked(o.M71);
    CB_NoG90->setChecked(o.NoG90);
    CB_NoComments->setChecked(o.NoComments);
    CB_Bohrungen->setChecked(o.Unplated);
    CB_Vias->setChecked(o.Plated);
    RB_Best->setChecked(o.Side == TDrillSide::Top);
    RB_Kupfer->setChecked(o.Side == TDrillSide::BottomGerber);
    RB_Kupfer_HPGL->setChecked(o.Side == TDrillSide::BottomHpgl);
}

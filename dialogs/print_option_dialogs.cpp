/*
 * Builds three modal print dialogs in code: a calibration dialog that checks two correction
 * factors before it may close, a tile dialog with column and row counts and a gap, and a
 * print-options dialog with three solder-mask offsets, each enabled by its check box, plus a drill
 * text height. Every control gets an object name through NamedControl, and the caption tables
 * below are keyed by those names, so a renamed control needs its table entry renamed too. The
 * helpers in the anonymous namespace build the shared length inputs and the OK/Cancel row.
 */
#include "dialogs/print_option_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

#include "dialogs/dialog_captions.h"
#include "cam/print_layout.h"
#include "model/common.h"
#include "platform/messagebox.h"
#include "ui/layout_spin_edit.h"

namespace {

// Each entry pairs an object name given in the TKorrekturDlg constructor with an English and a
// French caption; ApplyDialogCaptions applies the whole table in SetLanguageCaptions.
constexpr TDialogCaption kCalibrationCaptions[] = {
    {"Label1",
     "Some printers may produce insignificant distortions. You may enter horizontal or vertical correction "
     "factors. Factors greater than 1 will stretch and factors smaller than 1 will jolt the printout.",
     "Certaines imprimantes peuvent générer des distorsions significatives. Vous devez saisir des facteurs de "
     "corrections horizontaux ou verticaux. Des facteurs supérieurs à 1 étireront l´impression, tandis que des "
     "facteurs inférieurs la réduiront."},
    {"Label2", "Horizontal (X):", "Horizontal (X):"},
    {"Label3", "Vertical (Y)", "Vertical (Y)"},
    {"Button1", "&OK", "&OK"},
    {"Button2", "&Cancel", "&Annuler"},
};

// GB_Anzahl and GB_Abstand title the two group boxes; the spin boxes get no caption here and carry
// only their X: and Y: prefixes.
constexpr TDialogCaption kTileCaptions[] = {
    {"GB_Anzahl", "Number of tiles", "Nombre de tuiles"},
    {"GB_Abstand", "Distance between tiles", "Distance entre tuiles"},
    {"Button1", "&OK", "&OK"},
    {"Button2", "&Cancel", "&Annuler"},
};

// The three offset inputs have no label of their own; they share the single L_Offset heading above
// their grid column.
constexpr TDialogCaption kOptionCaptions[] = {
    {"GB_Loetstop", "Soldermask", "Masque de soudure"},
    {"L_Offset", "Offset:", "Offset:"},
    {"CB_Loetaugen", "Pads", "Pastilles"},
    {"CB_SMDPads", "SMD pads", "Past. CMS"},
    {"CB_Sonstige", "Others", "Autre"},
    {"GB_Bohrplan", "Drillings", "Perçages"},
    {"L_Texthoehe", "Textheight:", "Hauteur texte:"},
    {"OKBtn", "&OK", "&OK"},
    {"CancelBtn", "&Cancel", "&Annuler"},
};

// Shown when CheckPrintCalibration rejects the inputs; LanguageState 2 selects French and any
// other value English, the same choice the window titles make.
const char* calibrationMessage()
{
    return LanguageState == 2 ? "Entrez s´il vous plait des valeurs comprises entre 0.8 et 1.2"
                              : "Please enter values from 0.8 to 1.2";
}

// Every length input of these dialogs is made here, so all of them get their range, step and
// decimals the same way and SetMitEinheit switched on.
REzuDuroVave* lengthInput(QWidget* parent, const char* name, float min, float max, float step, int decimals)
{
    auto* e = NamedControl(new REzuDuroVave(parent), name);
    e->SetRange(min, max, step, decimals);
    e->SetMitEinheit(true);
    return e;
}

// The OK and Cancel buttons at the bottom right; Cancel rejects, OK is the
// default button and is connected by the caller.
std::pair<QPushButton*, QPushButton*> addOkCancel(QDialog* dialog, QVBoxLayout* top, const char* ok,
                                                   const char* cancel)
{
    auto* row = new QHBoxLayout;
    auto* okButton = NamedControl(new QPushButton(dialog), ok);
    auto* cancelButton = NamedControl(new QPushButton(dialog), cancel);
    // setDefault lets Enter trigger OK.
    okButton->setDefault(true);
    row->addStretch();
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    top->addLayout(row);
    // Only Cancel is wired here. reject still ends in done(), and TKorrekturDlg::done then skips
    // the check because OkPressed is still 0.
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    return {okButton, cancelButton};
}

}  // namespace

// ---------------------------------------------------------------------------

TKorrekturDlg::TKorrekturDlg(QWidget* parent) : QDialog(parent)
{
    // Layout from top to bottom: the wrapped explanation, a two-row grid of label and line edit
    // for X and Y, then the button row.
    setObjectName(QStringLiteral("KorrekturDlg"));
    auto* top = new QVBoxLayout(this);
    Label1 = NamedControl(new QLabel(this), "Label1");
    Label1->setWordWrap(true);
    top->addWidget(Label1);
    auto* grid = new QGridLayout;
    // Plain line edits accept any text, so the range is checked only when OK reaches done().
    HKorrektur = NamedControl(new QLineEdit(this), "HKorrektur");
    VKorrektur = NamedControl(new QLineEdit(this), "VKorrektur");
    grid->addWidget(NamedControl(new QLabel(this), "Label2"), 0, 0);
    grid->addWidget(HKorrektur, 0, 1);
    grid->addWidget(NamedControl(new QLabel(this), "Label3"), 1, 0);
    grid->addWidget(VKorrektur, 1, 1);
    top->addLayout(grid);
    std::tie(Button1, Button2) = addOkCancel(this, top, "Button1", "Button2");
    // OK sets OkPressed before accept() so that done() can tell an OK close from Cancel, Escape or
    // the window's close button, which all reach done() with OkPressed still 0.
    connect(Button1, &QPushButton::clicked, this, [this] {
        OkPressed = 1;
        accept();
    });
    SetLanguageCaptions();
}

void TKorrekturDlg::SetLanguageCaptions()
{
    ApplyDialogCaptions(this, kCalibrationCaptions);
    setWindowTitle(QString::fromUtf8(LanguageState == 2 ? "Calibration imprimante" : "Printer calibration"));
}

void TKorrekturDlg::showEvent(QShowEvent* event)
{
    // Both edits are refilled from the stored factors on every show, so text left over from a
    // cancelled visit is replaced by the current factors.
    HKorrektur->setText(QString::fromStdString(FormatCalibrationFactor(FactorX)));
    VKorrektur->setText(QString::fromStdString(FormatCalibrationFactor(FactorY)));
    QDialog::showEvent(event);
}

void TKorrekturDlg::done(int result)
{
    // OkPressed is cleared at once, so after a failed check, which keeps the dialog open, only
    // another OK click validates again.
    if (OkPressed) {
        OkPressed = 0;
        // Both trimmed texts are checked together; a result that tests false means at least one
        // input failed and neither factor changes.
        const auto factors =
            CheckPrintCalibration(HKorrektur->text().trimmed().toStdString(), VKorrektur->text().trimmed().toStdString());
        if (!factors) {
            ShowMessageBox(calibrationMessage(), "Brenvale", MsgIcon::Information, MsgButtons::Ok, 0, true, this);
            // Returning without QDialog::done keeps the dialog open with the user's text in place.
            return;
        }
        // The factors are stored only after both pass, so Cancel, or a failed OK followed by
        // Cancel, keeps the previous pair.
        FactorX = factors->first;
        FactorY = factors->second;
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------------------

TKachel_Dlg::TKachel_Dlg(QWidget* parent) : QDialog(parent)
{
    // Two spin boxes in the count group and one length input in the gap group; OK accepts directly
    // with no further check.
    setObjectName(QStringLiteral("Kachel_Dlg"));
    auto* top = new QVBoxLayout(this);
    auto* count = NamedControl(new QGroupBox(this), "GB_Anzahl");
    auto* countBox = new QHBoxLayout(count);
    KachelX = NamedControl(new QSpinBox(count), "KachelX");
    KachelY = NamedControl(new QSpinBox(count), "KachelY");
    for (QSpinBox* s : {KachelX, KachelY}) {
        // Each count runs from 1 to 20, so neither direction can be set to zero.
        s->setRange(1, 20);
        countBox->addWidget(s);
    }
    KachelX->setPrefix(QStringLiteral("X: "));
    KachelY->setPrefix(QStringLiteral("Y: "));
    top->addWidget(count);
    auto* gap = NamedControl(new QGroupBox(this), "GB_Abstand");
    auto* gapBox = new QHBoxLayout(gap);
    // Gap from 0 to 50 in steps of 0.1, shown with one decimal.
    Abstand = lengthInput(gap, "Abstand", 0.0f, 50.0f, 0.1f, 1);
    gapBox->addWidget(Abstand);
    top->addWidget(gap);
    std::tie(Button1, Button2) = addOkCancel(this, top, "Button1", "Button2");
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    SetLanguageCaptions();
}

void TKachel_Dlg::SetLanguageCaptions()
{
    ApplyDialogCaptions(this, kTileCaptions);
    setWindowTitle(QString::fromUtf8(LanguageState == 2 ? "Tuile" : "Tile"));
}

// ---------------------------------------------------------------------------

TPrintOptionsDlg::TPrintOptionsDlg(QWidget* parent) : QDialog(parent)
{
    // A grid of three rows, each a check box and its offset input under one Offset heading, then
    // the drill group with the text height.
    setObjectName(QStringLiteral("PrintOptionsDlg"));
    auto* top = new QVBoxLayout(this);
    auto* mask = NamedControl(new QGroupBox(this), "GB_Loetstop");
    auto* maskBox = new QGridLayout(mask);
    CB_Loetaugen = NamedControl(new QCheckBox(mask), "CB_Loetaugen");
    CB_SMDPads = NamedControl(new QCheckBox(mask), "CB_SMDPads");
    CB_Sonstige = NamedControl(new QCheckBox(mask), "CB_Sonstige");
    SE_LABreite = lengthInput(mask, "SE_LABreite", 0.01f, 9.99f, 0.01f, 2);
    // Only the SMD offset may go negative, down to -9.99; the other two offsets start at 0.01.
    SE_SMDBreite = lengthInput(mask, "SE_SMDBreite", -9.99f, 9.99f, 0.01f, 2);
    SE_SonstigeBreite = lengthInput(mask, "SE_SonstigeBreite", 0.01f, 9.99f, 0.01f, 2);
    maskBox->addWidget(NamedControl(new QLabel(mask), "L_Offset"), 0, 1);
    QCheckBox* boxes[] = {CB_Loetaugen, CB_SMDPads, CB_Sonstige};
    REzuDuroVave* inputs[] = {SE_LABreite, SE_SMDBreite, SE_SonstigeBreite};
    // The two arrays pair each check box with its input by index; every box starts checked and
    // each toggle re-runs UpdateEnabled.
    for (int i = 0; i < 3; ++i) {
        boxes[i]->setChecked(true);
        maskBox->addWidget(boxes[i], i + 1, 0);
        maskBox->addWidget(inputs[i], i + 1, 1);
        connect(boxes[i], &QCheckBox::toggled, this, &TPrintOptionsDlg::UpdateEnabled);
    }
    top->addWidget(mask);
    auto* drill = NamedControl(new QGroupBox(this), "GB_Bohrplan");
    auto* drillBox = new QHBoxLayout(drill);
    SE_Texthoehe = lengthInput(drill, "SE_Texthoehe", 0.1f, 9.9f, 0.1f, 1);
    drillBox->addWidget(NamedControl(new QLabel(drill), "L_Texthoehe"));
    drillBox->addWidget(SE_Texthoehe);
    top->addWidget(drill);
    std::tie(OKBtn, CancelBtn) = addOkCancel(this, top, "OKBtn", "CancelBtn");
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    SetLanguageCaptions();
    // Run once here so the inputs match the initial all-checked state; later changes arrive
    // through the toggled connections.
    UpdateEnabled();
}

void TPrintOptionsDlg::SetLanguageCaptions()
{
    ApplyDialogCaptions(this, kOptionCaptions);
    // The title is the same word in both languages, so it ignores LanguageState.
    setWindowTitle(QStringLiteral("Options"));
}

void TPrintOptionsDlg::ApplyUnits()
{
    // ShowMil is read at each call, so a unit change made while the dialog was hidden takes effect
    // at the next show.
    for (REzuDuroVave* e : {SE_LABreite, SE_SMDBreite, SE_SonstigeBreite, SE_Texthoehe})
        e->SetMIL(ShowMil != 0);
}

void TPrintOptionsDlg::UpdateEnabled()
{
    // Only the enabled state follows the box; an unchecked box leaves its input's value in place.
    SE_LABreite->setEnabled(CB_Loetaugen->isChecked());
    SE_SMDBreite->setEnabled(CB_SMDPads->isChecked());
    SE_SonstigeBreite->setEnabled(CB_Sonstige->isChecked());
}

void TPrintOptionsDlg::showEvent(QShowEvent* event)
{
    // Units are set before the base show so the inputs appear already in the current unit.
    ApplyUnits();
    QDialog::showEvent(event);
}

/*
 * Builds and runs the image-export dialog: a slider for the resolution, a choice of black and
 * white or colour, and labels that show the board size, the pixel size and the memory that
 * EstimateBitmap works out for the current choice. The constructor first reads the last slider
 * step and colour choice from the "Optionen" section of the settings file, then fills the labels.
 * After that, every slider move or black-and-white toggle recomputes the estimate through
 * UpdateEstimate, which also stores the pixel size and memory in public fields. OK goes through
 * the overridden done(), where FormCloseQuery refuses an oversize image and asks before a large
 * one. SaveSettings writes the two choices back under the same keys.
 */
#include "dialogs/bitmap_export_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"

namespace {

// The constructor reads from this section and SaveSettings writes to it, so the two key names used
// with it must stay the same in both places.
constexpr const char* kSection = "Optionen";

// Each entry gives an object name with its English and French caption. ApplyDialogCaptions finds
// the control by that name, so every name here must match a NamedControl call in the constructor.
constexpr TDialogCaption kCaptions[] = {
    {"GB_Aufloesung", "Resolution", "Résolution"},
    {"GB_Format", "Format", "Format"},
    {"L_Niedrig", "Low", "Bas"},
    {"L_Hoch", "High", "Haut"},
    {"L_Groesse", "Size:", "Taille:"},
    {"L_Aufloesung", "Resolution:", "Résolution:"},
    {"L_Pixeltext", "Pixels:", "Pixels:"},
    {"L_Speichertext", "Memory consumption:", "Mémoire:"},
    {"RB_SW", "&B/W", "&B/N"},
    {"RB_Farbe", "&Colored", "&En couleur"},
    {"OKBtn", "OK", "OK"},
    {"CancelBtn", "&Cancel", "&Annuler"},
    {"HelpBtn", "&Help", "&Aide"},
};

// Only LanguageState 2 gives French; every other state gets English. Any mode other than 1 or 2,
// including 0, gets the bitmap title.
const char* formCaption(int mode)
{
    const bool french = LanguageState == 2;
    switch (mode) {
    case 1: return french ? "Exportation GIF (toutes les couches visibles)" : "GIF-Export (all visible layer)";
    case 2: return french ? "Exportation JPG (toutes les couches visibles)" : "JPG-Export (all visible layer)";
    default: break;
    }
    return french ? "Exportation bitmap (toutes les couches visibles)" : "Bitmap export (all visible layers)";
}

const char* largeBitmapWarning()
{
    if (LanguageState == 2)
        return "Vous êtes sur le point de créer une très grande image.\n"
               "Il est préférable que votre travail soit sauvegardé au préalable.\n\n"
               "Continuer tout de même?";
    return "You are about to create a large bitmap.\nBetter make sure that your work is saved.\n\nContinue ?";
}

// Unlike the other texts, state 1 is English, state 2 is French and any other state, such as 0, is
// German.
const char* oversizeMessage()
{
    switch (LanguageState) {
    case 1: return "The image would be too large. Please choose a lower resolution (dpi).";
    case 2: return "L´image serait trop grande. Veuillez choisir une résolution plus basse (dpi).";
    default: break;
    }
    return "Das Bild wäre zu groß. Bitte wählen Sie eine niedrigere Auflösung (dpi).";
}

}  // namespace

// Out-of-range modes are clamped to the nearest topic. For example, mode 5 gives 41 + 2 = 43 and
// mode -1 gives 41.
int BitmapExportHelpTopic(int mode) { return 41 + std::clamp(mode, 0, 2); }

TExportDlg::TExportDlg(int mode, double widthMM, double heightMM, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportDlg"));
    // These fields are set before SetLanguageCaptions and UpdateEstimate run at the end of the
    // constructor, because both read them.
    ExportMode = mode;
    WidthMM = float(widthMM);
    HeightMM = float(heightMM);

    auto* top = new QVBoxLayout(this);
    auto* resolution = NamedControl(new QGroupBox(this), "GB_Aufloesung");
    auto* resolutionBox = new QGridLayout(resolution);
    TrackBar = NamedControl(new QSlider(Qt::Horizontal, resolution), "TrackBar");
    // The slider holds steps, not dots per inch. Dpi() multiplies the step by 100, so step 3 means
    // 300 dpi.
    TrackBar->setRange(MinBitmapStep, MaxBitmapStep);
    TrackBar->setPageStep(1);
    TrackBar->setTickPosition(QSlider::TicksBelow);
    TrackBar->setTickInterval(1);
    resolutionBox->addWidget(NamedControl(new QLabel(resolution), "L_Niedrig"), 0, 0);
    resolutionBox->addWidget(TrackBar, 0, 1);
    resolutionBox->addWidget(NamedControl(new QLabel(resolution), "L_Hoch"), 0, 2);
    top->addWidget(resolution);

    auto* format = NamedControl(new QGroupBox(this), "GB_Format");
    auto* formatBox = new QHBoxLayout(format);
    RB_SW = NamedControl(new QRadioButton(format), "RB_SW");
    RB_Farbe = NamedControl(new QRadioButton(format), "RB_Farbe");
    formatBox->addWidget(RB_SW);
    formatBox->addWidget(RB_Farbe);
    // This default is overwritten a few lines below by the stored choice, or by forced colour for
    // GIF and JPEG.
    RB_SW->setChecked(true);
    top->addWidget(format);

    auto* facts = new QGridLayout;
    L_Original = NamedControl(new QLabel(this), "L_Original");
    L_dpi = NamedControl(new QLabel(this), "L_dpi");
    L_Pixel = NamedControl(new QLabel(this), "L_Pixel");
    L_Speicher = NamedControl(new QLabel(this), "L_Speicher");
    const char* names[] = {"L_Groesse", "L_Aufloesung", "L_Pixeltext", "L_Speichertext"};
    QLabel* values[] = {L_Original, L_dpi, L_Pixel, L_Speicher};
    for (int i = 0; i < 4; ++i) {
        facts->addWidget(NamedControl(new QLabel(this), names[i]), i, 0);
        facts->addWidget(values[i], i, 1);
    }
    top->addLayout(facts);

    auto* buttons = new QHBoxLayout;
    HelpBtn = NamedControl(new QPushButton(this), "HelpBtn");
    OKBtn = NamedControl(new QPushButton(this), "OKBtn");
    CancelBtn = NamedControl(new QPushButton(this), "CancelBtn");
    HelpBtn->setAutoDefault(false);
    // Enter triggers OK, which accepts through done() and so runs the size checks. The Help button
    // is kept from becoming the default when it has focus.
    OKBtn->setDefault(true);
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    top->addLayout(buttons);
    // accept() ends in the overridden done(), so OK can leave the dialog open when FormCloseQuery
    // refuses.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The button and the F1 shortcut share this lambda, which reads ExportMode when it is invoked.
    const auto help = [this] { CallHook(Shell.ShowHelpTopic, BitmapExportHelpTopic(ExportMode)); };
    connect(HelpBtn, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, help);

    int step = DefaultBitmapStep;
    bool colour = true;
    // Without a settings file the dialog starts at DefaultBitmapStep and in colour.
    if (SettingsIni) {
        step = SettingsIni->ReadInteger(kSection, "ExportBitmapDPI", DefaultBitmapStep);
        colour = SettingsIni->ReadBool(kSection, "ExportBitmapFarbe", true);
    }
    // A stored step outside the slider range is pulled to the nearest end of the range before it
    // is used.
    TrackBar->setValue(std::clamp(step, MinBitmapStep, MaxBitmapStep));
    (colour ? RB_Farbe : RB_SW)->setChecked(true);
    // GIF and JPEG are always in colour.
    if (mode != 0) {
        // This runs after the stored choice is applied, so it overrides a stored black-and-white
        // setting. A later SaveSettings call then stores colour, because it writes RB_Farbe's
        // state.
        RB_Farbe->setChecked(true);
        RB_SW->setEnabled(false);
    }
    // The signals are connected only after this point, so setting the slider and radio buttons
    // above does not call the handlers. The estimate is filled once here instead.
    SetLanguageCaptions();
    UpdateEstimate();
    connect(TrackBar, &QSlider::valueChanged, this, &TExportDlg::TrackBarChange);
    // Only RB_SW is connected. The two radio buttons share a parent and exclude each other, so a
    // click on either one toggles RB_SW.
    connect(RB_SW, &QRadioButton::toggled, this, &TExportDlg::RB_SWClick);
}

void TExportDlg::SetLanguageCaptions()
{
    ApplyDialogCaptions(this, kCaptions);
    setWindowTitle(QString::fromUtf8(formCaption(ExportMode)));
    KeepTitleWhole(this);
}

int TExportDlg::Dpi() const { return TrackBar->value() * 100; }

bool TExportDlg::BlackWhite() const { return RB_SW->isChecked(); }

// The estimate is always recomputed from the current controls, never taken from the cached fields.
TBitmapEstimate TExportDlg::Estimate() const { return EstimateBitmap(WidthMM, HeightMM, Dpi(), BlackWhite()); }

void TExportDlg::UpdateEstimate()
{
    // The default locale decides the decimal separator. The sizes show one decimal, for example
    // "160.0 mm x 100.0 mm".
    const QLocale locale;
    L_Original->setText(locale.toString(double(WidthMM), 'f', 1) + QStringLiteral(" mm x ") +
                        locale.toString(double(HeightMM), 'f', 1) + QStringLiteral(" mm"));
    L_dpi->setText(QString::number(Dpi()) + QStringLiteral(" dpi"));
    const TBitmapEstimate e = Estimate();
    // The result is cached so callers can read the pixel size and memory without recomputing it.
    PixelWidth = e.PixelWidth;
    PixelHeight = e.PixelHeight;
    MemoryKB = e.MemoryKB;
    L_Pixel->setText(QString::number(PixelWidth) + QStringLiteral(" x ") + QString::number(PixelHeight));
    L_Speicher->setText(QString::number(MemoryKB) + QStringLiteral(" kB"));
}

void TExportDlg::TrackBarChange() { UpdateEstimate(); }

void TExportDlg::RB_SWClick() { UpdateEstimate(); }

bool TExportDlg::FormCloseQuery()
{
    const TBitmapEstimate e = Estimate();
    // The oversize case is checked first, so an image that is too large is refused without the
    // large-image question.
    if (e.Oversize) {
        ShowMessageBox(oversizeMessage(), "Brenvale", MsgIcon::Error, MsgButtons::Ok, 0, true, this);
        return false;
    }
    if (!NeedsLargeBitmapWarning(e))
        return true;
    // The dialog closes only when the user answers OK. Cancel keeps it open so another resolution
    // can be chosen.
    return ShowMessageBox(largeBitmapWarning(), "Brenvale", MsgIcon::Warning, MsgButtons::OkCancel, 0, true, this) ==
           IDOK;
}

void TExportDlg::done(int result)
{
    // Only acceptance is checked. Cancel and Escape close the dialog without any question.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(result);
}

void TExportDlg::SaveSettings()
{
    // Without a settings file nothing is written, and the choices are lost when the dialog goes.
    if (!SettingsIni)
        return;
    SettingsIni->WriteInteger(kSection, "ExportBitmapDPI", TrackBar->value());
    SettingsIni->WriteBool(kSection, "ExportBitmapFarbe", RB_Farbe->isChecked());
}

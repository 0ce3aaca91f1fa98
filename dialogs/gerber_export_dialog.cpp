/*
 * Two dialogs for Gerber export. TGerberDateinamenDlg edits one file-name ending per output code:
 * it fills its edits from SettingsIni or the defaults, and writes them back on OK. TGerberDlg
 * shows every output with a colour panel, a tick box and a file name. Each file name is built as
 * prefix + ending, and the endings are read live from the endings dialog through names_. On OK it
 * checks folder_ and hands the ticked outputs and the options to CreateGerberFiles, writing the
 * log into Memo1. Each constructor calls FormCreate once, and each non-spontaneous show calls
 * FormShow to refresh colours, availability, folder, prefix and names.
 */
#include "dialogs/gerber_export_dialog.h"
#include "platform/canvas.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cstring>

#include "ui/layout_spin_edit.h"
#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"

namespace {

// The number passed to Shell.ShowHelpTopic, both by the Help button and by the help key shortcut.
constexpr int kGerberHelpTopic = 45;

// Converts from UTF-8 so that accented caption literals such as "Sélectionnez" reach Qt intact.
QString U(const char* text) { return QString::fromUtf8(text); }

// Each entry holds an object name, then the English text, then the French text; the names must
// match those given to the controls through NamedControl, or the control keeps no caption.
constexpr TDialogCaption kGerberCaptions[] = {
    {"GroupBox3", "Layers", "Couches"},
    {"GroupBox5", "Options", "Options"},
    {"CB_K1", "C1 - Copper Top", "C1 - Cuivre dessus"},
    {"CB_K2", "C2 - Copper Bottom", "C2 - Cuivre dessous"},
    {"CB_B1", "S1 - Silkscreen Top", "S1 - Sérigraphie dessus"},
    {"CB_B2", "S2 - Silkscreen Bottom", "S2 - Sérigraphie dessous"},
    {"CB_I1", "I1 - Copper Inner 1", "I1 - Cuivre interne 1"},
    {"CB_I2", "I2 - Copper Inner 2", "I2 - Cuivre interne 2"},
    {"CB_U", "O - Outline", "O - Contour"},
    {"CB_LS1", "C1 - Solder mask", "C1 - Masque soudure 1"},
    {"CB_LS2", "C2 - Solder mask", "C2 - Masque soudure 2"},
    {"CB_SMD1", "C1 - SMD mask", "C1 - Masque CMS 1"},
    {"CB_SMD2", "C2 - SMD mask", "C2 - Masque CMS 2"},
    {"CB_Spiegeln", "Mirror", "Miroir"},
    {"CB_Rahmen", "Include frame (board size)", "Ajouter cadre (zone de travail)"},
    {"CB_BohrungenFreistanzen", "Punch drill holes", "Marquer trous perçage"},
    {"CB_BohrungenKoernen", "Center punch (0,15 mm)", "Marquer centre (0,15 mm)"},
    {"GB_Loetstop", "Offset of solder mask", "Offset du masque de soudure"},
    {"CB_LS_LA", "&Pads", "Pastilles"},
    {"CB_LS_SMD", "SMD-Pads", "Pastilles CMS"},
    {"CB_LS_Sonstige", "Others", "Autres"},
    {"GB_SMD", "Offset of SMD mask", "Offset du masque de CMS"},
    {"CB_LS_Invertiert", "&Inverted output", "Sortie inversée"},
    {"CB_SMD_Invertiert", "&Inverted output", "Sortie inversée"},
    {"Label3", "Brenvale exports Extended-Gerber-Format RS-274X.", "Brenvale exporte au format Gerber étendu RS-274X."},
    {"Label1", "Output-Directory:", "Répertoire sortie:"},
    {"Label6", "Filename:", "Nom de fichier:"},
    {"B_Dateinamen", "File extensions...", "Extensions fichier..."},
    {"SB_ChangeDir", "Change...", "Changer..."},
    {"OKBtn", "Create Gerber files...", "Créer fichiers Gerber..."},
    {"CancelBtn", "&Close", "&Annuler"},
    {"HelpBtn", "&Help", "&Aide"},
};

// Label1 to Label11 match the names set with "Label%1" in the endings dialog's constructor, so the
// row of output code N takes the text of entry N; a new output code needs a new entry here.
constexpr TDialogCaption kNamesCaptions[] = {
    {"Label1", "C1 - Copper Top", "C1 - Cuivre dessus"},
    {"Label2", "C2 - Copper Bottom", "C2 - Cuivre dessous"},
    {"Label3", "S1 - Silkscreen Top", "S1 - Sérigraphie dessus"},
    {"Label4", "S2 - Silkscreen Bottom", "S2 - Sérigraphie dessous"},
    {"Label5", "I1 - Copper Inner 1", "I1 - Cuivre interne 1"},
    {"Label6", "I2 - Copper Inner 2", "I2 - Cuivre interne 2"},
    {"Label7", "O - Outline", "O - Contour"},
    {"Label8", "C1 - Solder mask Top", "C1 - Masque soudure 1"},
    {"Label9", "C2 - Solder mask Bottom", "C2 - Masque soudure 2"},
    {"Label10", "C1 - SMD mask Top", "C1 - Masque CMS 1"},
    {"Label11", "C2 - SMD mask Bottom", "C2 - Masque CMS 2"},
    {"B_OK", "OK", "OK"},
    {"B_Default", "Default...", "Defaut..."},
    {"B_Cancel", "Cancel", "Annuler"},
};

// A small panel in a layer's colour.
QFrame* ColourPanel(QWidget* parent, const std::string& name)
{
    // The panel gets no colour here; PaintPanel fills it at each showing, and autoFillBackground
    // is needed so the palette's Window colour is actually painted.
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromStdString(name));
    p->setFixedSize(14, 14);
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    return p;
}

void PaintPanel(QFrame* panel, std::uint8_t layer)
{
    // Reads the layer's colour from the current scheme at the time of the call, so a changed
    // scheme shows up the next time a dialog opens.
    const TColor c = CurrentColorScheme[layer];
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QtColor(c));
    panel->setPalette(pal);
}

// "CB_K1" -> "K1".
std::string OutputTag(int code) { return GerberOutput(code).CheckBox + 3; }

// Colour panels of the export dialog by code.
constexpr const char* kExportPanels[GerberOutputCount] = {"P_K1", "P_K2", "P_B1", "P_B2", "P_I1", "P_I2",
                                                          "P_U",  "P_K1L", "P_K2L", "P_K1S", "P_K2S"};

// Offsets step by 0.01 with two decimals and show their unit; the caller sets the range, for
// example 0 to 9.99 for the solder-mask offsets and -9.99 to 9.99 for the SMD mask.
REzuDuroVave* OffsetSpin(QWidget* parent, const char* name, float min, float max)
{
    auto* spin = NamedControl(new REzuDuroVave(parent), name);
    spin->SetRange(min, max, 0.01f, 2);
    spin->SetMitEinheit(true);
    return spin;
}

}  // namespace

// ---------------------------------------------------------------------------
// File-name endings.

TGerberDateinamenDlg::TGerberDateinamenDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GerberDateinamenDlg"));
    setWindowTitle(U("Gerber-File extensions"));
    auto* grid = new QGridLayout(this);
    // Codes run from 1 and rows from 0; for code 1 the tag is "K1" (from "CB_K1"), giving panel
    // "P_K1", label "Label1" and edit "E_K1" on row 0.
    for (int code = 1; code <= GerberOutputCount; ++code) {
        const std::size_t i = std::size_t(code - 1);
        const std::string tag = OutputTag(code);
        Panels[i] = ColourPanel(this, "P_" + tag);
        Labels[i] = new QLabel(this);
        Labels[i]->setObjectName(QStringLiteral("Label%1").arg(code));
        Edits[i] = new QLineEdit(this);
        Edits[i]->setObjectName(QString::fromStdString("E_" + tag));
        Edits[i]->setMinimumWidth(200);
        grid->addWidget(Panels[i], code - 1, 0);
        grid->addWidget(Labels[i], code - 1, 1);
        grid->addWidget(Edits[i], code - 1, 2);
    }
    auto* buttons = new QHBoxLayout;
    B_Default = NamedControl(new QPushButton(this), "B_Default");
    B_OK = NamedControl(new QPushButton(this), "B_OK");
    B_Cancel = NamedControl(new QPushButton(this), "B_Cancel");
    B_OK->setDefault(true);
    buttons->addWidget(B_Default);
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    // The button row sits on row GerberOutputCount, just below the last output row, and spans all
    // three columns.
    grid->addLayout(buttons, GerberOutputCount, 0, 1, 3);
    connect(B_OK, &QPushButton::clicked, this, &TGerberDateinamenDlg::B_OKClick);
    connect(B_Cancel, &QPushButton::clicked, this, &TGerberDateinamenDlg::B_CancelClick);
    connect(B_Default, &QPushButton::clicked, this, &TGerberDateinamenDlg::B_DefaultClick);
    // Runs last because both the captions and the loaded endings are written into controls that
    // must already exist.
    FormCreate();
}

void TGerberDateinamenDlg::FormCreate()
{
    SetLanguageCaptions();
    LoadSuffixes();
}

void TGerberDateinamenDlg::SetLanguageCaptions()
{
    ApplyDialogCaptions(this, kNamesCaptions);
    // The window title is not in the caption table, so it is set here; LanguageState 2 picks
    // French.
    setWindowTitle(U(LanguageState == 2 ? "Extensions fichier Gerber" : "Gerber-File extensions"));
}

void TGerberDateinamenDlg::LoadSuffixes()
{
    TGerberSuffixes s;
    // Without a settings file each edit gets DefaultGerberSuffix for its code; the fill loop
    // assumes s has at least as many entries as there are edits.
    if (SettingsIni) {
        s = LoadGerberSuffixes(*SettingsIni);
    } else {
        for (int code = 1; code <= GerberOutputCount; ++code)
            s[std::size_t(code - 1)] = DefaultGerberSuffix(code);
    }
    for (std::size_t i = 0; i < Edits.size(); ++i)
        Edits[i]->setText(QString::fromStdString(s[i]));
}

void TGerberDateinamenDlg::SaveSuffixes()
{
    // Saves the edits' current texts; without a settings file nothing is stored and the edits
    // alone hold the endings.
    if (SettingsIni)
        SaveGerberSuffixes(*SettingsIni, Suffixes());
}

TGerberSuffixes TGerberDateinamenDlg::Suffixes() const
{
    TGerberSuffixes s;
    for (std::size_t i = 0; i < Edits.size(); ++i)
        s[i] = Edits[i]->text().toStdString();
    return s;
}

// Overrides the show event so that FormShow runs when the program opens the dialog.
void TGerberDateinamenDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system restoring the window, and must not reset focus
    // or colours.
    if (!event->spontaneous())  // not when the window system restores it
        FormShow();
}

void TGerberDateinamenDlg::FormShow()
{
    // Panels are coloured from each output's source layer at every showing, so they follow scheme
    // changes made while the dialog was closed.
    for (int code = 1; code <= GerberOutputCount; ++code)
        PaintPanel(Panels[std::size_t(code - 1)], GerberOutput(code).SourceLayer);
    Edits[0]->setFocus();
}

void TGerberDateinamenDlg::B_OKClick()
{
    // Saves first; the export dialog then reads the endings straight from these edits after exec
    // returns Accepted.
    SaveSuffixes();
    accept();
}

void TGerberDateinamenDlg::B_CancelClick()
{
    // Suffixes() reads the edits live, so unsaved changes are thrown away by reloading them;
    // otherwise the export dialog would later build names from endings that were cancelled.
    LoadSuffixes();
    reject();
}

void TGerberDateinamenDlg::B_DefaultClick()
{
    // Anything but OK leaves the endings and the settings file untouched.
    if (ShowMessageBox(ResetSuffixesQuestion(), "Brenvale", MsgIcon::Question, MsgButtons::OkCancel, 0, true, this) !=
        IDOK)
        return;
    // The whole "Gerber" section is erased at once, before the user presses OK or Cancel; the
    // edits are then refilled from the emptied file, or from the defaults when there is no
    // settings file.
    if (SettingsIni)
        SettingsIni->EraseSection("Gerber");
    LoadSuffixes();
}

// ---------------------------------------------------------------------------
// Export dialog.

TGerberDlg::TGerberDlg(TGerberDateinamenDlg* names, QWidget* parent) : QDialog(parent), names_(names)
{
    setObjectName(QStringLiteral("GerberDlg"));
    auto* top = new QHBoxLayout(this);

    // Left: the outputs with their file names, the folder and the log.
    auto* left = new QVBoxLayout;
    auto* outputs = NamedControl(new QGroupBox(this), "GroupBox3");
    auto* grid = new QGridLayout(outputs);
    // One row per output code: the colour panel is named from kExportPanels, the tick box takes
    // the CheckBox name of GerberOutput(code), and the edit takes "E_" plus the tag; each click
    // rebuilds the names and the control states.
    for (int code = 1; code <= GerberOutputCount; ++code) {
        const std::size_t i = std::size_t(code - 1);
        Panels[i] = ColourPanel(outputs, kExportPanels[i]);
        OutputBoxes[i] = NamedControl(new QCheckBox(outputs), GerberOutput(code).CheckBox);
        NameEdits[i] = new QLineEdit(outputs);
        NameEdits[i]->setObjectName(QString::fromStdString("E_" + OutputTag(code)));
        NameEdits[i]->setMinimumWidth(220);
        // A hidden name keeps its place: ticking a layer moves no row.
        QSizePolicy keep = NameEdits[i]->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        NameEdits[i]->setSizePolicy(keep);
        grid->addWidget(Panels[i], code - 1, 0);
        grid->addWidget(OutputBoxes[i], code - 1, 1);
        grid->addWidget(NameEdits[i], code - 1, 2);
        connect(OutputBoxes[i], &QCheckBox::clicked, this, &TGerberDlg::UpdateFileNames);
    }
    left->addWidget(outputs);

    auto* files = new QGridLayout;
    files->addWidget(NamedControl(new QLabel(this), "Label6"), 0, 0);
    E_Prefix = NamedControl(new QLineEdit(this), "E_Prefix");
    files->addWidget(E_Prefix, 0, 1);
    B_Dateinamen = NamedControl(new QPushButton(this), "B_Dateinamen");
    files->addWidget(B_Dateinamen, 0, 2);
    files->addWidget(NamedControl(new QLabel(this), "Label1"), 1, 0);
    L_Dir = NamedControl(new QLabel(this), "L_Dir");
    // The folder is elided to this width, so the label never asks for more.
    L_Dir->setFixedWidth(320);
    L_Dir->setFrameShape(QFrame::StyledPanel);
    files->addWidget(L_Dir, 1, 1);
    SB_ChangeDir = NamedControl(new QPushButton(this), "SB_ChangeDir");
    files->addWidget(SB_ChangeDir, 1, 2);
    left->addLayout(files);
    // Every change to the prefix rebuilds all file names; FormShow blocks this signal while it
    // sets the prefix and then updates the names once itself.
    connect(E_Prefix, &QLineEdit::textChanged, this, &TGerberDlg::UpdateFileNames);
    connect(B_Dateinamen, &QPushButton::clicked, this, &TGerberDlg::B_DateinamenClick);
    connect(SB_ChangeDir, &QPushButton::clicked, this, &TGerberDlg::SB_ChangeDirClick);

    // Read-only log, filled only through AppendLog; it keeps its lines between showings.
    Memo1 = NamedControl(new QPlainTextEdit(this), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumHeight(120);
    left->addWidget(Memo1);
    top->addLayout(left);

    // Right: the options, the two mask groups and the buttons.
    auto* right = new QVBoxLayout;
    right->addWidget(NamedControl(new QLabel(this), "Label3"));
    auto* options = NamedControl(new QGroupBox(this), "GroupBox5");
    auto* opt = new QVBoxLayout(options);
    CB_Spiegeln = NamedControl(new QCheckBox(options), "CB_Spiegeln");
    CB_Rahmen = NamedControl(new QCheckBox(options), "CB_Rahmen");
    CB_BohrungenFreistanzen = NamedControl(new QCheckBox(options), "CB_BohrungenFreistanzen");
    CB_BohrungenKoernen = NamedControl(new QCheckBox(options), "CB_BohrungenKoernen");
    // Centre punch starts disabled and is enabled only through the drill-punch tick, either by
    // CB_BohrungenFreistanzenClick or by the states UpdateFileNames computes.
    CB_BohrungenKoernen->setEnabled(false);
    for (QCheckBox* b : {CB_Spiegeln, CB_Rahmen, CB_BohrungenFreistanzen, CB_BohrungenKoernen})
        opt->addWidget(b);
    connect(CB_BohrungenFreistanzen, &QCheckBox::clicked, this, &TGerberDlg::CB_BohrungenFreistanzenClick);
    right->addWidget(options);

    GB_Loetstop = NamedControl(new QGroupBox(this), "GB_Loetstop");
    auto* mask = new QGridLayout(GB_Loetstop);
    CB_LS_LA = NamedControl(new QCheckBox(GB_Loetstop), "CB_LS_LA");
    CB_LS_SMD = NamedControl(new QCheckBox(GB_Loetstop), "CB_LS_SMD");
    CB_LS_Sonstige = NamedControl(new QCheckBox(GB_Loetstop), "CB_LS_Sonstige");
    // Solder-mask offsets range from 0 to 9.99, while the SMD-mask offset below may also be
    // negative, down to -9.99.
    SE_LS_LA = OffsetSpin(GB_Loetstop, "SE_LS_LA", 0, 9.99f);
    SE_LS_SMD = OffsetSpin(GB_Loetstop, "SE_LS_SMD", 0, 9.99f);
    SE_LS_Sonstige = OffsetSpin(GB_Loetstop, "SE_LS_Sonstige", 0, 9.99f);
    CB_LS_Invertiert = NamedControl(new QCheckBox(GB_Loetstop), "CB_LS_Invertiert");
    int row = 0;
    // The three mask kinds start ticked and fill rows 0 to 2, each with its spin box; the invert
    // box then spans both columns on row 3.
    for (auto [box, spin] : {std::pair{CB_LS_LA, SE_LS_LA}, std::pair{CB_LS_SMD, SE_LS_SMD},
                             std::pair{CB_LS_Sonstige, SE_LS_Sonstige}}) {
        box->setChecked(true);
        mask->addWidget(box, row, 0);
        mask->addWidget(spin, row++, 1);
    }
    mask->addWidget(CB_LS_Invertiert, row, 0, 1, 2);
    right->addWidget(GB_Loetstop);

    GB_SMD = NamedControl(new QGroupBox(this), "GB_SMD");
    auto* smd = new QHBoxLayout(GB_SMD);
    SE_SMD = OffsetSpin(GB_SMD, "SE_SMD", -9.99f, 9.99f);
    CB_SMD_Invertiert = NamedControl(new QCheckBox(GB_SMD), "CB_SMD_Invertiert");
    smd->addWidget(SE_SMD);
    smd->addWidget(CB_SMD_Invertiert);
    right->addWidget(GB_SMD);
    right->addStretch();

    OKBtn = NamedControl(new QPushButton(this), "OKBtn");
    CancelBtn = NamedControl(new QPushButton(this), "CancelBtn");
    HelpBtn = NamedControl(new QPushButton(this), "HelpBtn");
    // With no button auto-default, pressing Enter in an edit such as the prefix cannot start the
    // export by accident.
    OKBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    HelpBtn->setAutoDefault(false);
    right->addWidget(OKBtn);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpBtn);
    buttons->addWidget(CancelBtn);
    right->addLayout(buttons);
    top->addLayout(right);
    connect(OKBtn, &QPushButton::clicked, this, &TGerberDlg::OKBtnClick);
    // Cancel only closes; the offsets are written to the settings file only by SaveSettings.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Shared by the Help button and the help-contents key, so both open the same topic.
    const auto help = [] { CallHook(Shell.ShowHelpTopic, kGerberHelpTopic); };
    connect(HelpBtn, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, help);

    // Kept as a replaceable member; this default opens the platform folder picker at the current
    // folder and gives nullopt when the user cancels, since the picker then returns an empty
    // string.
    BrowseFolder = [this](const std::string& start) -> std::optional<std::string> {
        const QString dir = QFileDialog::getExistingDirectory(
            this, U(LanguageState == 2 ? "Sélectionnez un répertoire" : "Please select a folder."),
            QString::fromStdString(start));
        if (dir.isEmpty())
            return std::nullopt;
        return dir.toStdString();
    };
    // Loads captions and stored offsets; the tick boxes keep the states set above.
    FormCreate();
}

TGerberDlg::~TGerberDlg() = default;

void TGerberDlg::FormCreate()
{
    SetLanguageCaptions();
    // Without a settings file the offsets keep TGerberOptions' defaults; only the four offsets are
    // read, not the tick boxes.
    TGerberOptions o;
    if (SettingsIni)
        ReadGerberOffsets(*SettingsIni, o);
    SE_LS_LA->SetValue(float(o.MaskPadOffset));
    SE_LS_SMD->SetValue(float(o.MaskSmdOffset));
    SE_LS_Sonstige->SetValue(float(o.MaskOthersOffset));
    SE_SMD->SetValue(float(o.SmdMaskOffset));
}

void TGerberDlg::SetLanguageCaptions()
{
    ApplyDialogCaptions(this, kGerberCaptions);
    setWindowTitle(U(LanguageState == 2 ? "Exportation Gerber" : "Gerber Export"));
}

void TGerberDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())  // not when the window system restores it
        FormShow();
}

void TGerberDlg::FormShow()
{
    // Switches the offset spins between mil and metric at each showing, following ShowMil.
    for (REzuDuroVave* spin : {SE_LS_LA, SE_LS_SMD, SE_LS_Sonstige, SE_SMD})
        spin->SetMIL(ShowMil != 0);
    for (int code = 1; code <= GerberOutputCount; ++code)
        PaintPanel(Panels[std::size_t(code - 1)], GerberOutput(code).SourceLayer);

    // Outputs with nothing to export in the document are disabled and unticked, so Ticked() and
    // CreateFiles never include them; ticks on available outputs survive between showings.
    const TGerberOutputFlags available = AvailableGerberOutputs(*ObjectList);
    for (std::size_t i = 0; i < OutputBoxes.size(); ++i) {
        OutputBoxes[i]->setEnabled(available[i]);
        if (!available[i])
            OutputBoxes[i]->setChecked(false);
    }
    // With no LastFolder callback the folder is empty, so OK shows the missing-folder message
    // until a folder is chosen.
    SetFolder(LastFolder ? LastFolder() : std::string());
    {
        const QSignalBlocker block(E_Prefix);
        E_Prefix->setText(QString::fromStdString(GerberFilePrefix(DocumentFileName)));
    }
    UpdateFileNames();
    // The title line is written only into an empty log, so reopening the dialog does not repeat
    // it.
    if (Memo1->document()->isEmpty())
        AppendLog(GerberLogTitle());
}

void TGerberDlg::SetFolder(const std::string& folder)
{
    // folder_ keeps the full path for the export; the label shows it cut in the middle to fit the
    // fixed width minus a margin for the frame, with the full path in the tooltip.
    folder_ = folder;
    const QString text = QString::fromStdString(folder);
    L_Dir->setToolTip(text);
    L_Dir->setText(L_Dir->fontMetrics().elidedText(text, Qt::ElideMiddle, L_Dir->maximumWidth() - 8));
}

void TGerberDlg::UpdateFileNames()
{
    // Without an endings dialog each name falls back to the prefix plus a default-constructed
    // ending; otherwise prefix "board" and an ending "_top.gbr" would give "board_top.gbr".
    const TGerberSuffixes suffixes = names_ ? names_->Suffixes() : TGerberSuffixes{};
    const QString prefix = E_Prefix->text();
    for (std::size_t i = 0; i < NameEdits.size(); ++i) {
        NameEdits[i]->setText(prefix + QString::fromStdString(suffixes[i]));
        NameEdits[i]->setVisible(OutputBoxes[i]->isChecked());
    }
    // Which option groups and which buttons are usable follows from the ticked outputs and the
    // drill-punch tick; OK stays disabled while s.Create is false.
    const TGerberControlStates s = GerberControlStates(Ticked(), CB_BohrungenFreistanzen->isChecked());
    CB_BohrungenFreistanzen->setEnabled(s.DrillPunch);
    CB_BohrungenKoernen->setEnabled(s.CentrePunch);
    for (QWidget* w : std::initializer_list<QWidget*>{CB_LS_LA, CB_LS_SMD, CB_LS_Sonstige, CB_LS_Invertiert, SE_LS_LA,
                                                      SE_LS_SMD, SE_LS_Sonstige})
        w->setEnabled(s.SolderMask);
    CB_SMD_Invertiert->setEnabled(s.SmdMask);
    SE_SMD->setEnabled(s.SmdMask);
    OKBtn->setEnabled(s.Create);
}

void TGerberDlg::CB_BohrungenFreistanzenClick()
{
    // Only the enabled state of centre punch follows the drill-punch tick; its own tick is left
    // unchanged.
    CB_BohrungenKoernen->setEnabled(CB_BohrungenFreistanzen->isChecked());
}

void TGerberDlg::B_DateinamenClick()
{
    // A cancelled endings dialog has already reloaded its edits, so the names only need rebuilding
    // after OK.
    if (names_ && names_->exec() == QDialog::Accepted)
        UpdateFileNames();
}

void TGerberDlg::SB_ChangeDirClick()
{
    // Without a browse callback the button does nothing, and a cancelled browse keeps the current
    // folder.
    if (!BrowseFolder)
        return;
    if (const std::optional<std::string> dir = BrowseFolder(folder_))
        SetFolder(*dir);
}

TGerberOutputFlags TGerberDlg::Ticked() const
{
    // Index i holds the tick of output code i + 1.
    TGerberOutputFlags t{};
    for (std::size_t i = 0; i < OutputBoxes.size(); ++i)
        t[i] = OutputBoxes[i]->isChecked();
    return t;
}

TGerberOptions TGerberDlg::Options() const
{
    // Collects every option from the controls whether they are enabled or not; the offsets come
    // from the spins' GetValue.
    TGerberOptions o;
    o.Mirror = CB_Spiegeln->isChecked();
    o.Frame = CB_Rahmen->isChecked();
    o.DrillPunch = CB_BohrungenFreistanzen->isChecked();
    o.CentrePunch = CB_BohrungenKoernen->isChecked();
    o.MaskInverted = CB_LS_Invertiert->isChecked();
    o.MaskPads = CB_LS_LA->isChecked();
    o.MaskPadOffset = SE_LS_LA->GetValue();
    o.MaskSmdPads = CB_LS_SMD->isChecked();
    o.MaskSmdOffset = SE_LS_SMD->GetValue();
    o.MaskOthers = CB_LS_Sonstige->isChecked();
    o.MaskOthersOffset = SE_LS_Sonstige->GetValue();
    o.SmdMaskInverted = CB_SMD_Invertiert->isChecked();
    o.SmdMaskOffset = SE_SMD->GetValue();
    return o;
}

void TGerberDlg::OKBtnClick()
{
    // A folder that does not exist, including an empty path, only produces a message, and the
    // dialog stays open for another try.
    if (!QFileInfo(QString::fromStdString(folder_)).isDir()) {
        ShowMessageBox(MissingFolderMessage(folder_), "Brenvale", MsgIcon::Information, MsgButtons::Ok, 0, true, this);
        return;
    }
    // The folder is remembered only after a run with no error.
    if (CreateFiles())
        CallHook(RememberFolder, folder_);
}

bool TGerberDlg::CreateFiles()
{
    TGerberOutputWriter writer;
    writer.Options = Options();
    // The writer asks through ConfirmOverwrite for each path; that method asks only when the file
    // already exists.
    writer.ConfirmOverwrite = [this](const std::string& path) { return ConfirmOverwrite(path); };
    // Pairs of code and file name, in code order, for the ticked outputs only; each name is taken
    // from its edit as it currently reads.
    std::vector<std::pair<int, std::string>> outputs;
    for (int code = 1; code <= GerberOutputCount; ++code)
        if (OutputBoxes[std::size_t(code - 1)]->isChecked())
            outputs.emplace_back(code, NameEdits[std::size_t(code - 1)]->text().toStdString());

    // The time stamp handed to CreateGerberFiles is the system locale's short date, a space, and
    // its long time format.
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    const std::string time = (locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                              locale.toString(now.time(), QLocale::LongFormat))
                                 .toStdString();
    std::vector<std::string> log;
    // Log lines are appended even when an error is returned, so the progress up to the failure
    // stays visible above the error box.
    const std::optional<std::string> error = CreateGerberFiles(writer, folder_, outputs, time, log);
    for (const std::string& line : log)
        AppendLog(line);
    if (error)
        ShowMessageBox(*error, "Brenvale", MsgIcon::Error, MsgButtons::Ok, 0, false, this);
    return !error;
}

bool TGerberDlg::ConfirmOverwrite(const std::string& path)
{
    // A path that does not exist is written without asking; for an existing file only OK allows
    // the overwrite.
    if (!QFileInfo::exists(QString::fromStdString(path)))
        return true;
    return ShowMessageBox(OverwriteQuestion(path), "Brenvale", MsgIcon::Question, MsgButtons::OkCancel, 0, true,
                          this) == IDOK;
}

// Stores the spins' current offsets through Options(); without a settings file nothing is written.
void TGerberDlg::SaveSettings()
{
    if (SettingsIni)
        WriteGerberOffsets(*SettingsIni, Options());
}

void TGerberDlg::AppendLog(const std::string& line)
{
    Memo1->appendPlainText(QString::fromStdString(line));
    // Scrolls to the end so the newest line is in view after each append.
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

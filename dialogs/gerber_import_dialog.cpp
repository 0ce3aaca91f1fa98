// The controls and handlers of the Gerber and Excellon import dialog.

#include "dialogs/gerber_import_dialog.h"
#include "platform/canvas.h"
#include "dialogs/color_schemes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "dialogs/dialog_captions.h"
#include "cam/excellonreader.h"
#include "cam/gerberreader.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "platform/messagebox.h"
#include "ui/layout_spin_edit.h"

namespace {

// The help topic number handed to the shell's ShowHelpTopic hook. Both the title-bar help button
// and F1 use it.
constexpr int HelpTopic = 66;

// Picks one of three texts by LanguageState: 0 gives the German text, 2 the French one, and any
// other value the English one, so an unknown state falls back to English.
QString tr3(const char* de, const char* en, const char* fr)
{
    return QString::fromUtf8(LanguageState == 0 ? de : LanguageState == 2 ? fr : en);
}

// Object names of the eight slot edits, indexed by slot - 1. The last entry is the drill slot,
// which has no swatch, so the swatch array below is one entry shorter.
const char* const EditNames[ImportSlotCount] = {"E_K1", "E_B1", "E_K2", "E_B2", "E_I1", "E_I2", "E_U", "E_Drill"};
const char* const SwatchNames[ImportSlotCount - 1] = {"SH_K1", "SH_B1", "SH_K2", "SH_B2", "SH_I1", "SH_I2", "SH_U"};

struct SlotCaption {
    const char* de;
    const char* en;
    const char* fr;
};
// Captions of the seven Gerber slots in slot order. The drill slot has no caption row; its group
// box title names it.
const SlotCaption SlotCaptions[ImportSlotCount - 1] = {
    {"K1 - Kupfer oben", "C1 - Copper Top", "C1 - Cuivre dessus"},
    {"B1 - Bestückung oben", "S1 - Silkscreen Top", "S1 - Sérigraphie dessus"},
    {"K2 - Kupfer unten", "C2 - Copper Bottom", "C2 - Cuivre dessous"},
    {"B2 - Bestückung unten", "S2 - Silkscreen Bottom", "S2 - Sérigraphie dessous"},
    {"I1 - Kupfer - Innenlage 1 (Multilayer)", "I1 - Copper - Inner layer 1 (multiayer)",
     "I1 - Cuivre interne 1 (multi-couches)"},
    {"I2 - Kupfer - Innenlage 2 (Multilayer)", "I2 - Copper - Inner layer 2 (multiayer)",
     "I2 - Cuivre interne 2 (multi-couches)"},
    {"U - Umriss", "O - Outline", "O - Contour"},
};

// Rounds a digit-count edit to the nearest integer and clamps it to 0..9, e.g. 3.6 becomes 4 and
// -1 becomes 0. This keeps the drill format from ever receiving a count outside that range.
int digitCount(REzuDuroVave* edit) { return std::clamp(static_cast<int>(std::lround(edit->GetValue())), 0, 9); }

// True only for a non-empty name of an existing regular file. The error_code overload turns
// filesystem errors such as a bad path into false instead of throwing.
bool fileExists(const std::string& name)
{
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

// The preview area: paints what the dialog renders and zooms on a click.
class PreviewBox : public QWidget {
public:
    // The dialog is the Qt parent, so this widget is deleted together with it.
    explicit PreviewBox(TGerberImport_Dlg* dialog) : QWidget(dialog), dialog_(dialog)
    {
        setMinimumSize(380, 380);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Each repaint asks the dialog for a new image of the widget's current size, so resizing or
    // zooming re-renders at the new size. Nothing is cached here.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, dialog_->RenderPreview(size()));
    }
    // Any mouse button toggles the zoom; the click position is ignored.
    void mousePressEvent(QMouseEvent*) override { dialog_->PaintBox1MouseDown(); }

private:
    TGerberImport_Dlg* dialog_;
};

}  // namespace

// Builds the control column and the preview panel, wires the signals, and then runs FormCreate.
// FormCreate comes last because SetLanguageCaptions writes to every control and UpdateFormatSample
// reads the digit edits and the combo box.
TGerberImport_Dlg::TGerberImport_Dlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TGerberImport_Dlg"));
    setWindowFlags(windowFlags() | Qt::WindowContextHelpButtonHint);
    setModal(true);

    auto* root = new QHBoxLayout(this);
    // The controls sit in one widget of their own, so ToggleZoom can hide all of them at once and
    // leave the preview filling the dialog.
    controls_ = new QWidget(this);
    auto* left = new QVBoxLayout(controls_);
    left->setContentsMargins(0, 0, 0, 0);
    root->addWidget(controls_);

    GB_Gerber = NamedControl(new QGroupBox(QStringLiteral("Gerber (RS274-X)"), this), "GB_Gerber");
    auto* grid = new QGridLayout(GB_Gerber);
    // Adds one slot to a grid. A Gerber slot gets a swatch and caption on the given row, and its
    // edit with the "..." and "x" buttons on the next row. The drill slot gets only the edit row.
    // Index i is slot - 1, and the buttons are named Button<slot> and Button<slot+8>, e.g. slot 3
    // gives Button3 and Button11. The slot is captured by value, so each button's lambda keeps its
    // own number.
    const auto addSlot = [&](QGridLayout* g, int slot, int row) {
        const std::size_t i = static_cast<std::size_t>(slot - 1);
        if (slot != ImportDrillSlot) {
            Swatches[i] = NamedControl(new QFrame(this), SwatchNames[i]);
            Swatches[i]->setFixedSize(14, 14);
            Swatches[i]->setFrameShape(QFrame::Box);
            Swatches[i]->setAutoFillBackground(true);
            SlotLabels[i] = new QLabel(this);
            g->addWidget(Swatches[i], row, 0);
            g->addWidget(SlotLabels[i], row, 1);
            ++row;
        }
        SlotEdits[i] = NamedControl(new QLineEdit(this), EditNames[i]);
        // The edit is read-only, so a name only enters through Button1Click or is cleared by
        // Button9Click. Both of those reload the slot's preview.
        SlotEdits[i]->setReadOnly(true);
        SlotEdits[i]->setMinimumWidth(260);
        SlotEdits[i]->setProperty("tag", slot);
        BrowseButtons[i] = NamedControl(new QToolButton(this), ("Button" + std::to_string(slot)).c_str());
        BrowseButtons[i]->setText(QStringLiteral("..."));
        ClearButtons[i] = NamedControl(new QToolButton(this), ("Button" + std::to_string(slot + 8)).c_str());
        ClearButtons[i]->setText(QStringLiteral("x"));
        g->addWidget(SlotEdits[i], row, 1);
        g->addWidget(BrowseButtons[i], row, 2);
        g->addWidget(ClearButtons[i], row, 3);
        connect(BrowseButtons[i], &QToolButton::clicked, this, [this, slot] { Button1Click(slot); });
        connect(ClearButtons[i], &QToolButton::clicked, this, [this, slot] { Button9Click(slot); });
    };
    // Each Gerber slot takes two grid rows: slot 1 uses rows 0 and 1, slot 2 rows 2 and 3, and so
    // on. The loop treats every slot below ImportDrillSlot as Gerber.
    for (int slot = 1; slot < ImportDrillSlot; ++slot)
        addSlot(grid, slot, (slot - 1) * 2);
    left->addWidget(GB_Gerber);

    GB_Drill = NamedControl(new QGroupBox(this), "GB_Drill");
    auto* drill = new QGridLayout(GB_Drill);
    // The drill edit sits on row 0 of the drill group; the unit, format and vias rows follow
    // beneath it in columns 1..3.
    addSlot(drill, ImportDrillSlot, 0);
    GB_Einheit = NamedControl(new QGroupBox(this), "GB_Einheit");
    auto* unit = new QHBoxLayout(GB_Einheit);
    RB_Inch = NamedControl(new QRadioButton(QStringLiteral("Inch"), this), "RB_Inch");
    RB_MM = NamedControl(new QRadioButton(QStringLiteral("mm"), this), "RB_MM");
    B_AutoEinheit = NamedControl(new QPushButton(QStringLiteral("Auto"), this), "B_AutoEinheit");
    RB_Inch->setChecked(true);
    unit->addWidget(RB_Inch);
    unit->addWidget(RB_MM);
    unit->addWidget(B_AutoEinheit);
    drill->addWidget(GB_Einheit, 1, 1, 1, 3);
    GB_Format = NamedControl(new QGroupBox(this), "GB_Format");
    auto* format = new QHBoxLayout(GB_Format);
    SE_VK = NamedControl(new REzuDuroVave(this), "SE_VK");
    SE_NK = NamedControl(new REzuDuroVave(this), "SE_NK");
    for (REzuDuroVave* s : {SE_VK, SE_NK})
        s->SetRange(0, 9, 1, 0);
    // The drill format starts at 2 integer and 4 decimal digits with inch units, and
    // UpdateFormatSample copies these into ExcellonSettings during FormCreate.
    SE_VK->SetValue(2);
    SE_NK->SetValue(4);
    CB_Suppression = NamedControl(new QComboBox(this), "CB_Suppression");
    // Four empty items are added here and SetLanguageCaptions fills in their texts. This keeps
    // each index fixed (0 none, 1 leading, 2 trailing, 3 decimal point) whatever the language, and
    // ApplyDrillSettings uses the index itself as ZeroMode.
    for (int i = 0; i < 4; ++i)
        CB_Suppression->addItem(QString());
    L_ZFormat = NamedControl(new QLabel(this), "L_ZFormat");
    L_ZFormat->setMinimumWidth(90);
    B_AutoSuppression = NamedControl(new QPushButton(QStringLiteral("Auto"), this), "B_AutoSuppression");
    format->addWidget(SE_VK);
    format->addWidget(SE_NK);
    format->addWidget(CB_Suppression);
    format->addWidget(L_ZFormat);
    format->addWidget(B_AutoSuppression);
    drill->addWidget(GB_Format, 2, 1, 1, 3);
    CB_CreateVias = NamedControl(new QCheckBox(this), "CB_CreateVias");
    CB_CreateVias->setChecked(true);
    drill->addWidget(CB_CreateVias, 3, 1, 1, 3);
    left->addWidget(GB_Drill);

    GB_Platine = NamedControl(new QGroupBox(this), "GB_Platine");
    auto* board = new QVBoxLayout(GB_Platine);
    RB_NeuePlatine = NamedControl(new QRadioButton(this), "RB_NeuePlatine");
    RB_AktuellePlatine = NamedControl(new QRadioButton(this), "RB_AktuellePlatine");
    RB_NeuePlatine->setChecked(true);
    CB_OptimizeTracks = NamedControl(new QCheckBox(this), "CB_OptimizeTracks");
    CB_OptimizeTracks->setChecked(true);
    board->addWidget(RB_NeuePlatine);
    board->addWidget(RB_AktuellePlatine);
    board->addWidget(CB_OptimizeTracks);
    left->addWidget(GB_Platine);

    auto* buttons = new QHBoxLayout;
    OKBtn = NamedControl(new QPushButton(this), "OKBtn");
    CancelBtn = NamedControl(new QPushButton(this), "CancelBtn");
    OKBtn->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    left->addLayout(buttons);

    P_Vorschau = NamedControl(new QFrame(this), "P_Vorschau");
    P_Vorschau->setFrameShape(QFrame::StyledPanel);
    auto* preview = new QVBoxLayout(P_Vorschau);
    PaintBox1 = NamedControl(new PreviewBox(this), "PaintBox1");
    L_Size = NamedControl(new QLabel(this), "L_Size");
    L_Click = NamedControl(new QLabel(this), "L_Click");
    L_Notes = NamedControl(new QLabel(this), "L_Notes");
    L_Notes->setWordWrap(true);
    L_Notes->setTextFormat(Qt::PlainText);
    {
        QPalette pal = L_Notes->palette();
        pal.setColor(QPalette::WindowText, QColor(160, 0, 0));
        L_Notes->setPalette(pal);
    }
    // Stays hidden until CombinePreview has notes to show.
    L_Notes->hide();
    // Stretch factor 1 gives the paint box all the spare height of the preview panel.
    preview->addWidget(PaintBox1, 1);
    preview->addWidget(L_Notes);
    preview->addWidget(L_Size);
    preview->addWidget(L_Click);
    root->addWidget(P_Vorschau, 1);
    resize(980, 680);

    // Both unit buttons, the zero-mode combo and both digit edits end in RB_InchClick, which
    // re-reads the drill file with the new format. The vias box only updates the settings and does
    // not reload the preview.
    connect(B_AutoEinheit, &QPushButton::clicked, this, [this] { B_AutoEinheitClick(); });
    connect(B_AutoSuppression, &QPushButton::clicked, this, [this] { B_AutoSuppressionClick(); });
    connect(RB_Inch, &QRadioButton::clicked, this, [this] { RB_InchClick(); });
    connect(RB_MM, &QRadioButton::clicked, this, [this] { RB_InchClick(); });
    connect(CB_Suppression, &QComboBox::currentIndexChanged, this, [this] { CB_SuppressionChange(); });
    connect(SE_VK, &REzuDuroVave::OnEditChange, this, [this] { SE_VKChange(); });
    connect(SE_NK, &REzuDuroVave::OnEditChange, this, [this] { SE_VKChange(); });
    connect(CB_CreateVias, &QCheckBox::toggled, this, [this] { ApplyDrillSettings(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // Goes through the reject() override, which restores a zoomed dialog instead of closing it.
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    FormCreate();
}

TGerberImport_Dlg::~TGerberImport_Dlg() = default;

void TGerberImport_Dlg::FormCreate()
{
    SetLanguageCaptions();
    // -1 means no file dialog is open, so RenderPreview draws the combined preview rather than a
    // single slot.
    BrowsingSlot = -1;
    UpdateFormatSample();
}

void TGerberImport_Dlg::SetLanguageCaptions()
{
    setWindowTitle(tr3("Gerber-Import", "Gerber-Import", "Importer Gerber"));
    // Only the seven Gerber slots have caption labels.
    for (std::size_t i = 0; i < SlotLabels.size(); ++i)
        SlotLabels[i]->setText(tr3(SlotCaptions[i].de, SlotCaptions[i].en, SlotCaptions[i].fr));
    GB_Drill->setTitle(tr3("Bohrdaten (Excellon)", "Drill data (Excellon)", "Données perçages (Excellon)"));
    GB_Einheit->setTitle(tr3("Einheit", "Unit", "Unité"));
    GB_Format->setTitle(tr3("Zahlenformat", "Numeric format", "Format numérique"));
    GB_Platine->setTitle(tr3("Platine erzeugen", "Create board", "Créer carte"));
    RB_NeuePlatine->setText(
        tr3("Neue Platine erzeugen (neuer Tab)", "Create new board (new Tab)", "Créer nouvel carte (nouvel oglet)"));
    RB_AktuellePlatine->setText(tr3("Aktuelle Platine verwenden", "Use current board", "Utiliser carte courante"));
    CB_CreateVias->setText(tr3("Durchkontaktierungen automatisch erzeugen", "Create vias automatically",
                               "Création automatique des vias"));
    CB_OptimizeTracks->setText(tr3("Zusammenhängende Leiterbahnen optimieren", "Optimize connected tracks",
                                   "Optimiser connexions des pistes"));
    OKBtn->setText(tr3("Importieren...", "Import...", "Importer..."));
    CancelBtn->setText(tr3("Schließen", "Close", "Fermer"));
    L_Click->setText(tr3("Bild anklicken zum Zoomen", "Click picture to zoom", "Cliquez sur l´image pour zoomer"));
    // The row order must match the combo indices that ApplyDrillSettings passes on as ZeroMode.
    const char* items[4][3] = {
        {"Keine", "None", "Aucune"},
        {"Führende Nullen unterdrückt", "Leading zeros suppressed", "Zéros d'entête supprimés"},
        {"Nachfolgende Nullen unterdrückt", "Trailing zeros suppressed", "Zéros de fin supprimés"},
        {"Dezimalpunkt", "Decimal point", "Point décimal"},
    };
    for (int i = 0; i < 4; ++i)
        CB_Suppression->setItemText(i, tr3(items[i][0], items[i][1], items[i][2]));
}

TImportFiles TGerberImport_Dlg::Files() const
{
    TImportFiles files;
    // Index i holds slot i + 1, and an unused slot gives an empty string.
    for (std::size_t i = 0; i < files.size(); ++i)
        files[i] = SlotEdits[i]->text().trimmed().toStdString();
    return files;
}

// Drops the slot's previous objects and log first, so a missing name leaves the slot empty instead
// of still showing the old file. Each slot has its own list, so reading one slot never touches
// another.
void TGerberImport_Dlg::LoadPreviewFile(int slot, const std::string& fileName)
{
    const std::size_t i = static_cast<std::size_t>(slot - 1);
    // An explicit name comes from OpenDialog1SelectionChange while the user browses; that file
    // need not be in the edit yet.
    const std::string name = fileName.empty() ? SlotEdits[i]->text().trimmed().toStdString() : fileName;
    ClearObjectList(PreviewLists[i]);
    PreviewLogs[i] = TImportFileLog{};
    if (!fileExists(name))
        return;
    // Only the file-name part is kept for the notes, e.g. /boards/x/top.gbr gives top.gbr.
    PreviewLogs[i].FileName = std::filesystem::path(name).filename().string();
    CamReadLog& log = PreviewLogs[i].Log;
    if (slot == ImportDrillSlot) {
        // The drill reader works from ExcellonSettings, so the unit, digits, zero mode and vias
        // are copied from the controls just before the read.
        ApplyDrillSettings();
        // The reader's target and this slot's list are handed to ScopedValue for the length of
        // this block, so the read fills the preview list.
        ScopedValue<TObjectList*> to(ExcellonSettings.Target, &PreviewLists[i]);
        ImportExcellonFile(name, log);
    } else {
        ScopedValue<TObjectList*> to(GerberTargetList, &PreviewLists[i]);
        ImportGerberFile(name, static_cast<std::uint8_t>(slot), log);
    }
    // Recolours every edit, not only this slot's. An edit turns grey when its list is empty (no
    // file, a missing file or nothing read) and black otherwise, so the user can see which files
    // produced objects.
    for (std::size_t k = 0; k < SlotEdits.size(); ++k) {
        QPalette pal = SlotEdits[k]->palette();
        pal.setColor(QPalette::Text, PreviewLists[k].Empty() ? QColor(128, 128, 128) : QColor(Qt::black));
        SlotEdits[k]->setPalette(pal);
    }
}

// Collects pointers to every slot's objects in slot order. CombinedPreview borrows them, so it
// must be rebuilt after any list is cleared or reloaded, and each handler that reloads a slot
// calls this afterwards.
void TGerberImport_Dlg::CombinePreview()
{
    CombinedPreview.clear();
    for (const TObjectList& list : PreviewLists)
        for (TObjekt* e : list)
            CombinedPreview.push_back(e);
    // What the files leave out of the copper, in full on the slot's edit.
    std::vector<TImportFileLog> logs;
    // Each edit's tooltip gets the notes of its own file alone. The label gets the notes of every
    // slot that has a read file name, built with a second argument of 2.
    for (std::size_t i = 0; i < PreviewLogs.size(); ++i) {
        const std::vector<TImportFileLog> one = {PreviewLogs[i]};
        SlotEdits[i]->setToolTip(QString::fromStdString(ImportNotesText(one)));
        if (!PreviewLogs[i].FileName.empty())
            logs.push_back(PreviewLogs[i]);
    }
    const std::string notes = ImportNotesText(logs, 2);
    L_Notes->setText(QString::fromStdString(notes).trimmed());
    // An empty notes text hides the label, so it takes no room in the panel.
    L_Notes->setVisible(!notes.empty());
    PaintBox1->update();
}

// The unit and zero mode are saved before the dialog opens, because browsing the drill slot runs
// DetectDrillFormat on each highlighted file. On Cancel they are put back; on success the detected
// format stays. BrowsingSlot makes the paint box show only this slot while the dialog is open.
void TGerberImport_Dlg::Button1Click(int slot)
{
    const bool inch = RB_Inch->isChecked();
    const int suppression = CB_Suppression->currentIndex();
    BrowsingSlot = slot;
    QLineEdit* edit = SlotEdits[static_cast<std::size_t>(slot - 1)];
    std::string chosen;
    // When ChooseFile is set it replaces the file dialog. An empty answer counts as Cancel, and no
    // browsing previews happen.
    if (ChooseFile) {
        chosen = ChooseFile(slot);
    } else {
        QFileDialog dialog(this);
        // Qt's own dialog is used so that currentChanged arrives as the highlighted file changes,
        // which drives the live preview.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!edit->text().isEmpty())
            dialog.selectFile(edit->text());
        connect(&dialog, &QFileDialog::currentChanged, this,
                [this](const QString& path) { OpenDialog1SelectionChange(path.toStdString()); });
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first().toStdString();
    }
    if (!chosen.empty()) {
        edit->setText(QString::fromStdString(chosen));
    } else {
        RB_Inch->setChecked(inch);
        RB_MM->setChecked(!inch);
        CB_Suppression->setCurrentIndex(suppression);
        UpdateFormatSample();
    }
    // Runs on Cancel too: the slot is re-read from its edit, which drops the preview of a file
    // that was browsed but not chosen.
    LoadPreviewFile(slot);
    // Reset before CombinePreview, so the repaint shows all slots again.
    BrowsingSlot = -1;
    CombinePreview();
}

void TGerberImport_Dlg::OpenDialog1SelectionChange(const std::string& fileName)
{
    // Highlight changes outside a browse are ignored.
    if (BrowsingSlot < 1)
        return;
    if (BrowsingSlot == ImportDrillSlot)
        DetectDrillFormat(fileName);
    LoadPreviewFile(BrowsingSlot, fileName);
    CombinePreview();
}

void TGerberImport_Dlg::Button9Click(int slot)
{
    // Clears only this slot; the other slots keep their files and previews.
    const std::size_t i = static_cast<std::size_t>(slot - 1);
    SlotEdits[i]->clear();
    ClearObjectList(PreviewLists[i]);
    PreviewLogs[i] = TImportFileLog{};
    CombinePreview();
}

void TGerberImport_Dlg::DetectDrillFormat(const std::string& fileName)
{
    if (!fileExists(fileName))
        return;
    // Blocks the combo's signal so that CB_SuppressionChange does not reload the drill preview
    // from the edit's name while a different, browsed file is being previewed.
    const QSignalBlocker block(CB_Suppression);
    const bool inch = ExcellonFileIsInch(fileName);
    RB_Inch->setChecked(inch);
    RB_MM->setChecked(!inch);
    CB_Suppression->setCurrentIndex(ExcellonFileSuppression(fileName, true));
    UpdateFormatSample();
}

// Works on the file named in the drill edit and does nothing if that file is missing. It changes
// only the unit, leaves the zero mode as it is, then re-reads the drill preview.
void TGerberImport_Dlg::B_AutoEinheitClick()
{
    const std::string name = SlotEdits[ImportDrillSlot - 1]->text().trimmed().toStdString();
    if (!fileExists(name))
        return;
    const bool inch = ExcellonFileIsInch(name);
    RB_Inch->setChecked(inch);
    RB_MM->setChecked(!inch);
    UpdateFormatSample();
    LoadPreviewFile(ImportDrillSlot);
    CombinePreview();
}

void TGerberImport_Dlg::B_AutoSuppressionClick()
{
    const std::string name = SlotEdits[ImportDrillSlot - 1]->text().trimmed().toStdString();
    if (!fileExists(name))
        return;
    {
        // The blocker keeps CB_SuppressionChange from reloading the preview; the one reload below
        // does it instead.
        const QSignalBlocker block(CB_Suppression);
        CB_Suppression->setCurrentIndex(ExcellonFileSuppression(name, false));
    }
    UpdateFormatSample();
    LoadPreviewFile(ImportDrillSlot);
    CombinePreview();
}

// Shared handler for unit, zero-mode and digit changes: refreshes the sample and settings, then
// re-reads the drill file with them and rebuilds the combined preview.
void TGerberImport_Dlg::RB_InchClick()
{
    UpdateFormatSample();
    LoadPreviewFile(ImportDrillSlot);
    CombinePreview();
}

void TGerberImport_Dlg::CB_SuppressionChange() { RB_InchClick(); }
void TGerberImport_Dlg::SE_VKChange() { RB_InchClick(); }

void TGerberImport_Dlg::UpdateFormatSample()
{
    // An empty combo reports -1, which is clamped to 0.
    const int item = std::max(0, CB_Suppression->currentIndex());
    // Each digit edit is enabled only when the chosen zero mode uses that count.
    SE_VK->setEnabled(IntegerDigitsUsed(item));
    SE_NK->setEnabled(DecimalDigitsUsed(item));
    L_ZFormat->setText(QString::fromStdString(DrillFormatSample(digitCount(SE_VK), digitCount(SE_NK), item)));
    // Ends by copying the controls into ExcellonSettings, so the settings follow every format
    // change.
    ApplyDrillSettings();
}

// ExcellonSettings is the state the drill reader reads. Copying it here is the only link from the
// controls to the reader, so this runs before each drill read and before accept.
void TGerberImport_Dlg::ApplyDrillSettings()
{
    ExcellonSettings.Inch = RB_Inch->isChecked();
    ExcellonSettings.IntegerDigits = digitCount(SE_VK);
    ExcellonSettings.DecimalDigits = digitCount(SE_NK);
    ExcellonSettings.ZeroMode = std::max(0, CB_Suppression->currentIndex());
    ExcellonSettings.CreateVias = CB_CreateVias->isChecked();
}

bool TGerberImport_Dlg::CheckGerberFile(int slot)
{
    // An empty name means the slot is unused and passes. OKBtnClick has already trimmed the text.
    const std::string name = SlotEdits[static_cast<std::size_t>(slot - 1)]->text().toStdString();
    if (name.empty())
        return true;
    // A missing file is refused outright with a warning. A file that exists but is not recognised
    // as Gerber only asks the user, and Yes lets it through.
    if (!fileExists(name)) {
        ShowMessageBox(name + "\n\n" +
                           tr3("Diese Datei existiert nicht.", "This file does not exist.", "Ce fichier n’existe pas.")
                               .toStdString(),
                       "Gerber-Import", MsgIcon::Warning, MsgButtons::Ok, 0, false, this);
        return false;
    }
    if (IsGerberFile(name))
        return true;
    const QString text =
        tr3("Diese Datei scheint keine gültige XGerber-Datei zu sein.", "This file seems not to be a valid XGerber-file.",
            "Ce fichier ne semble pas être un fichier XGerber valide.") +
        "\n" +
        tr3("Möchten Sie dennoch fortfahren?", "Do you want to continue anyway?", "Désirez vous toute de même continer?");
    return ShowMessageBox(name + "\n\n" + text.toStdString(), "Gerber-Import", MsgIcon::Question, MsgButtons::YesNo, 0,
                          false, this) == IDYES;
}

bool TGerberImport_Dlg::CheckDrillFile()
{
    const std::string name = SlotEdits[ImportDrillSlot - 1]->text().toStdString();
    if (name.empty())
        return true;
    // Unlike CheckGerberFile, these texts come only in German or English; French falls to English.
    const bool german = LanguageState == 0;
    if (!fileExists(name)) {
        ShowMessageBox(name + "\n\n" + (german ? "Diese Datei existiert nicht." : "This file does not exist."),
                       "Excellon-Import", MsgIcon::Warning, MsgButtons::Ok, 0, false, this);
        return false;
    }
    if (ExcellonFileHasTools(name))
        return true;
    const std::string text = german ? "Diese Datei scheint keine gültige Excellon-Datei zu sein.\nMöchten Sie dennoch "
                                      "fortfahren?"
                                    : "This file seems not to be a valid Excellon-file.\nDo you want to continue anyway?";
    return ShowMessageBox(name + "\n\n" + text, "Excellon-Import", MsgIcon::Question, MsgButtons::YesNo, 0, false,
                          this) == IDYES;
}

void TGerberImport_Dlg::OKBtnClick()
{
    // Trims the edits in place, so the checks and Files() see the same names.
    for (QLineEdit* e : SlotEdits)
        e->setText(e->text().trimmed());
    // The outline (slot 7) is checked before the inner layers 5 and 6. The first refusal returns
    // and leaves the dialog open with nothing imported.
    for (int slot : {1, 2, 3, 4, 7, 5, 6})
        if (!CheckGerberFile(slot))
            return;
    if (!CheckDrillFile())
        return;
    // The settings are copied once more, so the caller reads ExcellonSettings exactly as the
    // controls show them.
    ApplyDrillSettings();
    accept();
}

QImage TGerberImport_Dlg::RenderPreview(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QtColor(CurrentColorScheme[SlotBackground]));
    // While the user browses, emptiness is judged by the browsed slot alone; otherwise by the
    // combined list.
    const bool empty = BrowsingSlot >= 1 ? PreviewLists[static_cast<std::size_t>(BrowsingSlot - 1)].Empty()
                                         : CombinedPreview.empty();
    // A non-empty preview is drawn by PreviewCallback. An empty one gets a cross in the contrast
    // colour and the size label is cleared. If the preview is non-empty but no callback is set,
    // only the background remains.
    if (!empty && PreviewCallback) {
        PreviewCallback(*this, image);
    } else if (empty) {
        QPainter p(&image);
        p.setPen(QPen(QtColor(CurrentContrastColor), 2));
        p.drawLine(0, 0, size.width() - 1, size.height() - 1);
        p.drawLine(0, size.height() - 1, size.width() - 1, 0);
        L_Size->clear();
    }
    return image;
}

void TGerberImport_Dlg::PaintBox1MouseDown() { ToggleZoom(); }

void TGerberImport_Dlg::ToggleZoom()
{
    zoomed_ = !zoomed_;
    controls_->setVisible(!zoomed_);
    if (zoomed_) {
        // The geometry is saved before maximising and set again after showNormal, so the dialog
        // returns to the size and position it had before the zoom.
        normalGeometry_ = geometry();
        showMaximized();
    } else {
        showNormal();
        setGeometry(normalGeometry_);
    }
}

// Escape or Close while zoomed only restores the dialog, since the controls with the Close button
// are hidden then.
void TGerberImport_Dlg::reject()
{
    if (zoomed_) {
        ToggleZoom();  // closing the zoomed preview only restores the dialog
        return;
    }
    QDialog::reject();
}

bool TGerberImport_Dlg::event(QEvent* e)
{
    // Entering What's-This mode from the title-bar button opens the help topic instead, and
    // returning true consumes the event.
    if (e->type() == QEvent::EnterWhatsThisMode) {
        CallHook(Shell.ShowHelpTopic, HelpTopic);
        return true;
    }
    return QDialog::event(e);
}

void TGerberImport_Dlg::keyPressEvent(QKeyEvent* e)
{
    // F1 opens the same help topic and is not passed on.
    if (e->key() == Qt::Key_F1) {
        CallHook(Shell.ShowHelpTopic, HelpTopic);
        return;
    }
    QDialog::keyPressEvent(e);
}

/*
 * The parts-list export dialog. Checkboxes choose the output columns, and each checked column
 * becomes an item in the drag-sortable list LB1, whose order is the column order. The separator,
 * layer texts, unit, decimals, rotation prefix and filter controls feed Options(). Every change
 * rebuilds the read-only preview in Memo1 from BuildPartsLines over the entries handed in by
 * SetEntries. Export writes that preview text with a header to a chosen file. LoadSettings and
 * SaveSettings keep everything except the filters in the "BT_Export" section of SettingsIni, and
 * loading_ holds back preview rebuilds while settings are being loaded.
 */
#include "dialogs/parts_list_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "ui/float_spin_edit.h"
#include "ui/save_file_dialog.h"

namespace {

// Passed to Shell.ShowHelpTopic by both the Help button and the F1 shortcut.
constexpr int kPartsListHelpTopic = 61;
// SaveSettings erases this whole section before writing, so any key in it that SaveSettings does
// not write is lost on each save.
constexpr const char* kSection = "BT_Export";

// "R0", "R1", ...: the column codes in output order.
std::string OrderKey(std::size_t position)
{
    // Position 3 gives "R3"; LoadSettings reads R0, R1, ... and stops at the first key that is
    // missing.
    std::string key(1, 'R');
    key += std::to_string(position);
    return key;
}

// Each row pairs a control's objectName with two captions; ApplyDialogCaptions applies them in
// SetLanguageCaptions, so a renamed control needs its row renamed too.
constexpr TDialogCaption kCaptions[] = {
    {"GroupBox1", "Exported Data", "Données à exporter"},
    {"CB_Nummer", "Number", "Nombre"},
    {"CB_Bezeichner", "ID", "ID"},
    {"CB_Wert", "Value", "Valeur"},
    {"CB_Layer", "Layer", "Couche"},
    {"CB_Position", "Position", "Position"},
    {"CB_Rotation", "Rotation", "Rotation"},
    {"CB_Package", "Package", "Boîtier"},
    {"CB_Kommentar", "Comment", "Commentaire"},
    {"Label1", "Sort sequence per drag&drop", "Trier séquence par drag&drop"},
    {"GroupBox2", "Separator", "Séparateur"},
    {"RB_Komma", "Comma", "Virgule"},
    {"RB_Semikolon", "Semicolon", "Point-virgule"},
    {"RB_Tab", "Tab", "Tab"},
    {"GroupBox4", "Text for Layer side", "Texte pour côté couche"},
    {"Label5", "Top:", "Dessus:"},
    {"Label6", "Bottom:", "Dessous:"},
    {"B_LayerDefault", "Default", "Defaut"},
    {"GroupBox3", "X/Y - Position", "X/Y - Position"},
    {"Label3", "Unit:", "Unité:"},
    {"Label4", "Decimals:", "Décimal:"},
    {"CB_NullenEntfernen", "Suppress trailing zeros", "Suppression zéro trailing"},
    {"GroupBox5", "Rotation", "Rotation"},
    {"CB_RPrefix", "Rotation with \"R\" prefix", "Rotation avec préfixe \"R\""},
    {"GroupBox6", "Filter", "Filtre"},
    {"CB_SMD", "SMD-Components", "Composants CMS"},
    {"CB_TH", "Throughhole-Components", "Composants traversants"},
    {"CB_PickPlaceData", "Only components with Pick+Place data", "Composants données Pick+ Place seulement"},
    {"CB_Top", "Top", "Dessus"},
    {"CB_Bottom", "Bottom", "Dessous"},
    {"Label2", "Preview:", "Pré-visualisation:"},
    {"B_Exportieren", "Export...", "Exporter..."},
    {"B_Schliessen", "Close", "Fermer"},
    {"HelpBtn", "&Help", "&Aide"},
};

}  // namespace

TBT_ExportDlg::TBT_ExportDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BT_ExportDlg"));
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;

    auto* data = NamedControl(new QGroupBox(this), "GroupBox1");
    auto* dataGrid = new QGridLayout(data);
    // The two arrays are parallel, and box i gets the code i + 1; this code is what LB1 items
    // carry, ColumnOrder returns, SaveSettings stores and ColumnBox looks up.
    const char* names[8] = {"CB_Nummer", "CB_Bezeichner", "CB_Wert",    "CB_Layer",
                            "CB_Position", "CB_Rotation", "CB_Package", "CB_Kommentar"};
    QCheckBox** boxes[8] = {&CB_Nummer, &CB_Bezeichner, &CB_Wert,    &CB_Layer,
                            &CB_Position, &CB_Rotation, &CB_Package, &CB_Kommentar};
    for (int i = 0; i < 8; ++i) {
        *boxes[i] = NamedControl(new QCheckBox(data), names[i]);
        (*boxes[i])->setProperty("code", i + 1);
        dataGrid->addWidget(*boxes[i], i, 0);
        QCheckBox* box = *boxes[i];
        // Connected to clicked rather than toggled, so setChecked calls do not add list items;
        // that is why the tick helper in LoadSettings calls CB_NummerClick itself.
        connect(box, &QCheckBox::clicked, this, [this, box] { CB_NummerClick(box); });
    }
    LB1 = NamedControl(new QListWidget(data), "LB1");
    // InternalMove lets the user reorder the columns by drag and drop; rowsMoved then rebuilds the
    // preview, because the item order is the output order.
    LB1->setDragDropMode(QAbstractItemView::InternalMove);
    LB1->setDefaultDropAction(Qt::MoveAction);
    connect(LB1->model(), &QAbstractItemModel::rowsMoved, this, [this] { FillPreview(); });
    dataGrid->addWidget(LB1, 0, 1, 8, 1);
    dataGrid->addWidget(NamedControl(new QLabel(data), "Label1"), 8, 1);
    left->addWidget(data);

    auto* sep = NamedControl(new QGroupBox(this), "GroupBox2");
    auto* sepRow = new QHBoxLayout(sep);
    RB_Komma = NamedControl(new QRadioButton(sep), "RB_Komma");
    RB_Semikolon = NamedControl(new QRadioButton(sep), "RB_Semikolon");
    RB_Tab = NamedControl(new QRadioButton(sep), "RB_Tab");
    for (QRadioButton* r : {RB_Komma, RB_Semikolon, RB_Tab}) {
        sepRow->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &TBT_ExportDlg::RB_KommaClick);
    }
    left->addWidget(sep);

    auto* layer = NamedControl(new QGroupBox(this), "GroupBox4");
    auto* layerGrid = new QGridLayout(layer);
    E_LayerTop = NamedControl(new QLineEdit(layer), "E_LayerTop");
    E_LayerBottom = NamedControl(new QLineEdit(layer), "E_LayerBottom");
    B_LayerDefault = NamedControl(new QPushButton(layer), "B_LayerDefault");
    // Not auto-default, so focusing it does not take Enter away from the default Close button.
    B_LayerDefault->setAutoDefault(false);
    layerGrid->addWidget(NamedControl(new QLabel(layer), "Label5"), 0, 0);
    layerGrid->addWidget(E_LayerTop, 0, 1);
    layerGrid->addWidget(NamedControl(new QLabel(layer), "Label6"), 1, 0);
    layerGrid->addWidget(E_LayerBottom, 1, 1);
    layerGrid->addWidget(B_LayerDefault, 0, 2, 2, 1);
    connect(B_LayerDefault, &QPushButton::clicked, this, &TBT_ExportDlg::B_LayerDefaultClick);
    left->addWidget(layer);

    auto* pos = NamedControl(new QGroupBox(this), "GroupBox3");
    auto* posGrid = new QGridLayout(pos);
    CB_Einheit = NamedControl(new QComboBox(pos), "CB_Einheit");
    CB_Einheit->addItems({QStringLiteral("mm"), QStringLiteral("mil")});
    // Whole numbers 0..4 with a start of 2; Options() rounds and clamps the value again before
    // using it.
    SE_NK = NamedControl(new TMySpinEdit(pos), "SE_NK");
    SE_NK->SetMinValue(0.0f);
    SE_NK->SetMaxValue(4.0f);
    SE_NK->SetIncrement(1.0f);
    SE_NK->SetNachkommaStellen(0);
    SE_NK->SetValue(2.0f);
    CB_NullenEntfernen = NamedControl(new QCheckBox(pos), "CB_NullenEntfernen");
    posGrid->addWidget(NamedControl(new QLabel(pos), "Label3"), 0, 0);
    posGrid->addWidget(CB_Einheit, 0, 1);
    posGrid->addWidget(NamedControl(new QLabel(pos), "Label4"), 1, 0);
    posGrid->addWidget(SE_NK, 1, 1);
    posGrid->addWidget(CB_NullenEntfernen, 2, 0, 1, 2);
    left->addWidget(pos);

    auto* rot = NamedControl(new QGroupBox(this), "GroupBox5");
    auto* rotBox = new QVBoxLayout(rot);
    CB_RPrefix = NamedControl(new QCheckBox(rot), "CB_RPrefix");
    rotBox->addWidget(CB_RPrefix);
    left->addWidget(rot);

    auto* filter = NamedControl(new QGroupBox(this), "GroupBox6");
    auto* filterGrid = new QGridLayout(filter);
    CB_SMD = NamedControl(new QCheckBox(filter), "CB_SMD");
    CB_TH = NamedControl(new QCheckBox(filter), "CB_TH");
    CB_Top = NamedControl(new QCheckBox(filter), "CB_Top");
    CB_Bottom = NamedControl(new QCheckBox(filter), "CB_Bottom");
    CB_PickPlaceData = NamedControl(new QCheckBox(filter), "CB_PickPlaceData");
    filterGrid->addWidget(CB_SMD, 0, 0);
    filterGrid->addWidget(CB_TH, 1, 0);
    filterGrid->addWidget(CB_Top, 0, 1);
    filterGrid->addWidget(CB_Bottom, 1, 1);
    filterGrid->addWidget(CB_PickPlaceData, 2, 0, 1, 2);
    // Filter defaults: SMD, Top and Bottom checked, through-hole and pick-and-place-only
    // unchecked. LoadSettings and SaveSettings never touch these boxes, so they reset with each
    // new dialog.
    CB_SMD->setChecked(true);
    CB_Top->setChecked(true);
    CB_Bottom->setChecked(true);
    left->addWidget(filter);
    top->addLayout(left);

    auto* right = new QVBoxLayout;
    right->addWidget(NamedControl(new QLabel(this), "Label2"));
    Memo1 = NamedControl(new QPlainTextEdit(this), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumSize(380, 300);
    right->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    HelpBtn = NamedControl(new QPushButton(this), "HelpBtn");
    HelpBtn->setAutoDefault(false);
    B_Exportieren = NamedControl(new QPushButton(this), "B_Exportieren");
    B_Schliessen = NamedControl(new QPushButton(this), "B_Schliessen");
    B_Schliessen->setDefault(true);
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    buttons->addWidget(B_Exportieren);
    buttons->addWidget(B_Schliessen);
    right->addLayout(buttons);
    top->addLayout(right, 1);
    connect(HelpBtn, &QPushButton::clicked, this, [] { CallHook(Shell.ShowHelpTopic, kPartsListHelpTopic); });
    auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
    connect(f1, &QShortcut::activated, this, [] { CallHook(Shell.ShowHelpTopic, kPartsListHelpTopic); });
    connect(B_Exportieren, &QPushButton::clicked, this, &TBT_ExportDlg::B_ExportierenClick);
    // Close only accepts; it saves no settings, so the caller must call SaveSettings if the
    // choices are to be kept.
    connect(B_Schliessen, &QPushButton::clicked, this, &QDialog::accept);

    // Every other option refreshes the preview.
    for (QCheckBox* b : {CB_NullenEntfernen, CB_RPrefix, CB_SMD, CB_TH, CB_Top, CB_Bottom, CB_PickPlaceData})
        connect(b, &QCheckBox::toggled, this, [this] { FillPreview(); });
    for (QLineEdit* e : {E_LayerTop, E_LayerBottom})
        connect(e, &QLineEdit::textChanged, this, [this] { FillPreview(); });
    connect(CB_Einheit, &QComboBox::currentIndexChanged, this, [this] { FillPreview(); });
    connect(SE_NK, &TMySpinEdit::OnChange, this, [this] { FillPreview(); });

    // setChecked does not emit clicked, so RB_KommaClick never runs here; separator_ is therefore
    // set by hand to match. Preview rebuilds fired by the text changes below return early because
    // entries_ is still null.
    SetLanguageCaptions();
    RB_Komma->setChecked(true);
    separator_ = ',';
    E_LayerTop->setText(QStringLiteral("Top"));
    E_LayerBottom->setText(QStringLiteral("Bottom"));
}

void TBT_ExportDlg::SetLanguageCaptions()
{
    ApplyDialogCaptions(this, kCaptions);
    setWindowTitle(QString::fromUtf8(LanguageState == 2 ? "Exporter liste des composants" : "Component-Data Export"));
}

// Returns the column checkbox whose "code" property equals code, or null for any code outside
// 1..8.
QCheckBox* TBT_ExportDlg::ColumnBox(int code) const
{
    for (QCheckBox* b : {CB_Nummer, CB_Bezeichner, CB_Wert, CB_Layer, CB_Position, CB_Rotation, CB_Package, CB_Kommentar})
        if (b->property("code").toInt() == code)
            return b;
    return nullptr;
}

// Reads the codes from the items' UserRole in list order, so the result follows the user's drag
// order; it is empty when no column is checked.
std::vector<int> TBT_ExportDlg::ColumnOrder() const
{
    std::vector<int> codes;
    for (int i = 0; i < LB1->count(); ++i)
        codes.push_back(LB1->item(i)->data(Qt::UserRole).toInt());
    return codes;
}

// Checking a box appends its item at the end of LB1, so a newly chosen column always comes last.
// Unchecking removes the first item with the same code. Each item is given a fixed height of 20
// pixels.
void TBT_ExportDlg::CB_NummerClick(QCheckBox* box)
{
    const int code = box->property("code").toInt();
    if (box->isChecked()) {
        auto* item = new QListWidgetItem(box->text(), LB1);
        item->setData(Qt::UserRole, code);
        item->setSizeHint(QSize(item->sizeHint().width(), 20));
    } else {
        for (int i = 0; i < LB1->count(); ++i)
            if (LB1->item(i)->data(Qt::UserRole).toInt() == code) {
                delete LB1->takeItem(i);
                break;
            }
    }
    FillPreview();
}

// Out-of-range or equal indices are ignored. For [a,b,c], moving 0 to 2 takes a to leave [b,c],
// then inserts it at 2 to give [b,c,a].
void TBT_ExportDlg::MoveColumn(int from, int to)
{
    if (from < 0 || to < 0 || from >= LB1->count() || to >= LB1->count() || from == to)
        return;
    QListWidgetItem* item = LB1->takeItem(from);
    LB1->insertItem(to, item);
    LB1->setCurrentItem(item);
    FillPreview();
}

void TBT_ExportDlg::RB_KommaClick()
{
    // Semicolon wins over tab, and comma is the fallback when neither of those is checked.
    separator_ = RB_Semikolon->isChecked() ? ';' : (RB_Tab->isChecked() ? '\t' : ',');
    FillPreview();
}

// The preview refreshes through the textChanged connections, which fire only when the text
// actually changes.
void TBT_ExportDlg::B_LayerDefaultClick()
{
    E_LayerTop->setText(QStringLiteral("Top"));
    E_LayerBottom->setText(QStringLiteral("Bottom"));
}

TPartsListOptions TBT_ExportDlg::Options() const
{
    TPartsListOptions o;
    o.Columns = ColumnOrder();
    o.Separator = separator_;
    o.LayerTop = E_LayerTop->text().toStdString();
    o.LayerBottom = E_LayerBottom->text().toStdString();
    // Index 1 is the "mil" entry added in the constructor.
    o.UnitMil = CB_Einheit->currentIndex() == 1;
    // The value is rounded, then clamped to 0..4, so 2.6 gives 3.
    o.Decimals = std::clamp(int(std::lround(const_cast<TMySpinEdit*>(SE_NK)->GetValue())), 0, 4);
    o.ZeroDel = CB_NullenEntfernen->isChecked();
    o.RPrefix = CB_RPrefix->isChecked();
    o.Smd = CB_SMD->isChecked();
    o.ThroughHole = CB_TH->isChecked();
    o.Top = CB_Top->isChecked();
    o.Bottom = CB_Bottom->isChecked();
    o.PickPlaceOnly = CB_PickPlaceData->isChecked();
    return o;
}

void TBT_ExportDlg::SetEntries(const std::vector<TListEintrag>* entries)
{
    entries_ = entries;
}

// Does nothing until SetEntries has been called, or while LoadSettings runs. The vertical scroll
// position is saved first and restored after setPlainText, so the view does not jump back to the
// top on each option change.
void TBT_ExportDlg::FillPreview()
{
    if (!entries_ || loading_)
        return;
    const int first = Memo1->verticalScrollBar()->value();
    Memo1->setUpdatesEnabled(false);
    QStringList lines;
    for (const std::string& line : BuildPartsLines(*entries_, Options()))
        lines << QString::fromStdString(line);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->verticalScrollBar()->setValue(first);
    Memo1->setUpdatesEnabled(true);
    // Tab stops are refitted only for the tab separator, because the comma and semicolon layouts
    // have no tab-aligned fields.
    if (separator_ == '\t')
        FitTabStops();
}

void TBT_ExportDlg::FitTabStops()
{
    // The widest text of each of the first 9 field positions, plus a gap.
    const QFontMetrics fm(Memo1->font());
    // Only the first nine fields get a fitted stop. For example, widest widths of 50 and 80 give
    // stops at 70 and 170.
    std::vector<int> widest(9, 0);
    const QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        for (int i = 0; i < std::min<int>(9, int(fields.size())); ++i)
            widest[std::size_t(i)] = std::max(widest[std::size_t(i)], fm.horizontalAdvance(fields[i]));
    }
    // Stop i lies behind the fields 0..i.
    QList<qreal> stops;
    qreal position = 0;
    for (int w : widest) {
        position += w + 20;
        stops << position;
    }
    QTextOption option = Memo1->document()->defaultTextOption();
    option.setTabArray(stops);
    Memo1->document()->setDefaultTextOption(option);
}

// The preview is rebuilt on each show so it reflects entries and settings set after construction.
void TBT_ExportDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FillPreview();
}

// Call before showing the dialog: this method never rebuilds the preview itself, and showEvent
// does that. It unchecks every column and empties LB1, then ticks the stored codes in R0, R1, ...
// order, so the list order matches the saved order. At most 16 keys are read. An out-of-range code
// is skipped, but reading continues past it.
void TBT_ExportDlg::LoadSettings()
{
    loading_ = true;
    for (QCheckBox* b : {CB_Nummer, CB_Bezeichner, CB_Wert, CB_Layer, CB_Position, CB_Rotation, CB_Package, CB_Kommentar})
        b->setChecked(false);
    LB1->clear();
    const auto tick = [this](int code) {
        QCheckBox* box = ColumnBox(code);
        // The isChecked test means a code stored twice adds only one list item.
        if (box && !box->isChecked()) {
            box->setChecked(true);
            CB_NummerClick(box);
        }
    };
    if (SettingsIni && SettingsIni->SectionExists(kSection)) {
        for (int k = 0; k < 16; ++k) {
            const int code = SettingsIni->ReadInteger(kSection, OrderKey(std::size_t(k)), -1);
            if (code == -1)
                break;
            if (code >= ColNumber && code <= ColComment)
                tick(code);
        }
    } else {
        // With no section at all, the first six columns are chosen in their default order.
        for (int code : {ColNumber, ColIdent, ColValue, ColLayer, ColPosition, ColRotation})
            tick(code);
    }
    // The separator is stored as a character code, and the default is 9, the tab code. For
    // example, 59 gives ';' and 44 gives ','; any other number falls back to tab.
    const int delimiter = SettingsIni ? SettingsIni->ReadInteger(kSection, "Delimiter", 9) : 9;
    separator_ = delimiter == ';' ? ';' : (delimiter == ',' ? ',' : '\t');
    RB_Komma->setChecked(separator_ == ',');
    RB_Semikolon->setChecked(separator_ == ';');
    RB_Tab->setChecked(separator_ == '\t');
    // Without SettingsIni, the layer texts, unit, decimals, zero suppression and R prefix keep
    // their current values.
    if (SettingsIni) {
        E_LayerTop->setText(QString::fromStdString(SettingsIni->ReadString(kSection, "LayerTop", "Top")));
        E_LayerBottom->setText(QString::fromStdString(SettingsIni->ReadString(kSection, "LayerBottom", "Bottom")));
        CB_Einheit->setCurrentIndex(std::clamp(SettingsIni->ReadInteger(kSection, "Unit", 0), 0, 1));
        SE_NK->SetValue(float(std::clamp(SettingsIni->ReadInteger(kSection, "NK", 2), 0, 4)));
        CB_NullenEntfernen->setChecked(SettingsIni->ReadBool(kSection, "ZeroDel", false));
        CB_RPrefix->setChecked(SettingsIni->ReadBool(kSection, "RPrefix", false));
    }
    loading_ = false;
}

void TBT_ExportDlg::SaveSettings()
{
    if (!SettingsIni)
        return;
    // Erasing first matters when fewer columns are saved than before: a save of 3 columns after 5
    // would otherwise leave R3 and R4 behind for LoadSettings to read back.
    SettingsIni->EraseSection(kSection);
    const std::vector<int> order = ColumnOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        SettingsIni->WriteInteger(kSection, OrderKey(i), order[i]);
    // Cast through unsigned char so tab, comma and semicolon are written as 9, 44 and 59, the
    // codes LoadSettings recognises.
    SettingsIni->WriteInteger(kSection, "Delimiter", int(static_cast<unsigned char>(separator_)));
    SettingsIni->WriteString(kSection, "LayerTop", E_LayerTop->text().toStdString());
    SettingsIni->WriteString(kSection, "LayerBottom", E_LayerBottom->text().toStdString());
    SettingsIni->WriteInteger(kSection, "Unit", CB_Einheit->currentIndex());
    // Taken from Options() so the stored value is the rounded and clamped one.
    SettingsIni->WriteInteger(kSection, "NK", Options().Decimals);
    SettingsIni->WriteBool(kSection, "ZeroDel", CB_NullenEntfernen->isChecked());
    SettingsIni->WriteBool(kSection, "RPrefix", CB_RPrefix->isChecked());
}

// Writes the current preview text rather than building the lines again, so the file matches what
// is shown. The emptiness check avoids turning an empty preview into one blank line. The header
// gets the document's file name without its folder and a stamp in the system short-date format
// plus HH:mm:ss. The result is WritePartsListFile's.
bool TBT_ExportDlg::ExportTo(const std::string& path)
{
    std::vector<std::string> lines;
    const QString preview = Memo1->toPlainText();
    if (!preview.isEmpty())
        for (const QString& line : preview.split(QLatin1Char('\n')))
            lines.push_back(line.toStdString());
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    const std::string stamp =
        (locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss")))
            .toStdString();
    const std::string name = QFileInfo(QString::fromStdString(DocumentFileName)).fileName().toStdString();
    return WritePartsListFile(path, PartsListFileText(name, stamp, lines, Options()));
}

void TBT_ExportDlg::B_ExportierenClick()
{
    // The file filter is German only for LanguageState 0, while the error message further down
    // uses French for 2 and English otherwise.
    const bool german = LanguageState == 0;
    const QString filter = QString::fromUtf8(german ? "Textdateien (*.txt);;Alle Dateien (*)"
                                                    : "Textfiles (*.txt);;All files (*)");
    QString proposal;
    // completeBaseName drops only the last suffix, so "a.b.lay" proposes "a.b.txt". With no
    // document name, no file name is proposed.
    if (!DocumentFileName.empty())
        proposal = QFileInfo(QString::fromStdString(DocumentFileName)).completeBaseName() + QStringLiteral(".txt");
    // The StartFolder callback, if set, takes precedence over LayoutFolder.
    const QString start = QString::fromStdString(StartFolder ? StartFolder() : LayoutFolder);
    const std::optional<std::string> chosen = AskSaveFileName(this, start, filter, QStringLiteral("txt"), proposal);
    if (!chosen)
        return;
    const QString path = QString::fromStdString(*chosen);
    if (!ExportTo(path.toStdString())) {
        ShowMessageBox((LanguageState == 2 ? "Impossible d'écrire le fichier " : "Cannot write the file ") +
                           path.toStdString(),
                       "Brenvale", MsgIcon::Error, MsgButtons::Ok, 0, false, this);
        return;
    }
    // The folder is remembered only after a successful write; a failed write shows the error and
    // returns before this point.
    if (RememberFolder)
        RememberFolder(QFileInfo(path).absolutePath().toStdString());
}

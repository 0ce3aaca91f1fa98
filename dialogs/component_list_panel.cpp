/*
 * Shows the components of the current board in a seven-column grid and keeps that grid, the board
 * selection and the label texts in step. RefreshList fills the grid from BuildComponentEntries
 * into entries_, and every row handler maps a grid row back to entries_ and from there to the
 * board's objects in ObjectList. A Busy flag is raised around each programmatic grid change, so
 * the grid's own signals do not re-enter the selection, edit and resize handlers. Column
 * visibility and width share one signed array, widths_, which the check boxes, the fit button and
 * the settings file all read and write.
 */
#include "dialogs/component_list_panel.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "dialogs/dialog_captions.h"
#include "dialogs/parts_list_dialog.h"
#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/stroketext.h"
#include "platform/inifile.h"

TBTList* BTList = nullptr;

namespace {

// INI section holding the seven column widths under the keys built by WidthKey.
constexpr const char* kSection = "BTList";

// "W0" .. "W6".
std::string WidthKey(int column)
{
    std::string key(1, 'W');
    // Only one digit is appended, so keys stay distinct for columns 0 to 9; ColumnCount is 7.
    key += char('0' + column);
    return key;
}

// The current row white on blue, even data rows on light grey, the text
// 2 pixels in from the cell's corner.
class CellPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The delegate is created with the grid as its parent, so parent() yields the grid whose
        // current row decides the highlight.
        const auto* grid = qobject_cast<const QTableWidget*>(parent());
        // This painting replaces the default one, so the current row is the only selection marking
        // shown and no focus frame is drawn.
        const bool current = grid && grid->currentRow() == index.row() && grid->currentRow() >= 0;
        QColor back = Qt::white;
        QColor pen = Qt::black;
        if (current) {
            back = QColor(58, 110, 165);
            pen = Qt::white;
        } else if ((index.row() + 1) % 2 == 0) {
            // Row indexes 1, 3, 5 are the rows numbered 2, 4, 6 in the first column, so those get
            // the grey band.
            back = QColor(238, 238, 238);
        }
        painter->fillRect(option.rect, back);
        painter->setPen(pen);
        // Only the display text is drawn; any icon, check state or font set on the item is not
        // used.
        painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
    }
};

// Ties a column check box to its TBTList member, to its object name for the captions and to the
// grid column it shows or hides.
struct ColumnBox {
    QCheckBox* TBTList::*Box;
    const char* Name;
    int Column;
};
// The ID and Value columns (1 and 2) have no entry here, so the user has no box to hide them.
constexpr ColumnBox kColumnBoxes[] = {
    {&TBTList::CB_Nummer, "CB_Nummer", 0},     {&TBTList::CB_Layer, "CB_Layer", 3},
    {&TBTList::CB_Rotation, "CB_Rotation", 4}, {&TBTList::CB_Package, "CB_Package", 5},
    {&TBTList::CB_Kommentar, "CB_Kommentar", 6},
};

// Returns the first object of component id that is its name label (name true) or its value label
// (name false), or null when there is none; each call scans all of ObjectList.
TObjekt* LabelOf(std::int16_t id, bool name)
{
    for (TObjekt* e : *ObjectList)
        if (e->ComponentId == id && (name ? e->IsNameLabel() : e->IsValueLabel()))
            return e;
    return nullptr;
}

}  // namespace

// Builds the controls inside Panel1 rather than directly in this widget, which stays hidden, so
// Panel1 alone can be placed elsewhere. The final RefreshList does nothing yet, because Shown is
// still false.
TBTList::TBTList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BTList"));
    setVisible(false);
    Panel1 = NamedControl(new QWidget(this), "Panel1");
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    SG1 = NamedControl(new QTableWidget(Panel1), "SG1");
    SG1->setColumnCount(ColumnCount);
    // One row to start, matching the single blank row RefreshList shows for an empty board.
    SG1->setRowCount(1);
    SG1->verticalHeader()->setVisible(false);
    SG1->verticalHeader()->setDefaultSectionSize(18);
    SG1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SG1->horizontalHeader()->setMinimumSectionSize(4);
    SG1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only a key press or a click on an already selected cell starts editing; a double click is
    // left to SG1DblClick.
    SG1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                         QAbstractItemView::SelectedClicked);
    SG1->setItemDelegate(new CellPainter(SG1));
    SG1->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgb(215,215,215); }"));
    layout->addWidget(SG1, 1);

    auto* boxes = new QWidget(Panel1);
    auto* boxLayout = new QVBoxLayout(boxes);
    boxLayout->setContentsMargins(2, 0, 2, 0);
    boxLayout->setSpacing(0);
    Label1 = NamedControl(new QLabel(boxes), "Label1");
    boxLayout->addWidget(Label1);
    for (const ColumnBox& c : kColumnBoxes) {
        QCheckBox* box = NamedControl(new QCheckBox(boxes), c.Name);
        // The grid column is stored on the box so the shared click handler knows which column to
        // toggle.
        box->setProperty("tag", c.Column);
        box->setChecked(true);
        // Stores the box through the member pointer, e.g. into CB_Layer, which LoadSettings reads
        // back the same way.
        this->*(c.Box) = box;
        boxLayout->addWidget(box);
        // clicked is emitted only for user interaction, not for setChecked, so the check states
        // set in LoadSettings do not land here.
        connect(box, &QCheckBox::clicked, this, [this, box] { CB_NummerClick(box); });
    }
    layout->addWidget(boxes);
    SB_BreiteAnpassen = NamedControl(new QToolButton(Panel1), "SB_BreiteAnpassen");
    SB_BreiteAnpassen->setAutoRaise(true);
    SB_BreiteAnpassen->setText(QStringLiteral("<  >"));
    SB_BreiteAnpassen->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(SB_BreiteAnpassen);
    B_Export = NamedControl(new QPushButton(Panel1), "B_Export");
    layout->addWidget(B_Export);

    // Changing the current cell by code, as in ClearSelection and SelectComponent, also emits
    // this; those paths set Busy, which SG1SelectCell checks.
    connect(SG1, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { SG1SelectCell(row, column); });
    connect(SG1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // Filling cells in RefreshList also emits cellChanged; Busy is set there, so only edits by
        // the user reach SG1SetEditText.
        if (!Busy)
            if (QTableWidgetItem* item = SG1->item(row, column))
                SG1SetEditText(row, column, item->text());
    });
    connect(SG1, &QTableWidget::cellDoubleClicked, this, &TBTList::SG1DblClick);
    // Hiding a column resizes its section too; only the user's resizing counts.
    connect(SG1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!Busy)
            UpdateFitButton();
    });
    // Fitting the side panel to the columns is done by the owner's OnFitWidth hook.
    connect(SB_BreiteAnpassen, &QToolButton::clicked, this, [this] { CallHook(OnFitWidth); });
    connect(B_Export, &QPushButton::clicked, this, &TBTList::B_ExportClick);
    // Resizes of Panel1 arrive in eventFilter, which re-evaluates the fit button.
    Panel1->installEventFilter(this);

    // The export dialog receives entries_ only for the duration of B_ExportClick.
    ExportDlg = new TBT_ExportDlg(this);
    ApplyColWidths();
    SetLanguageCaptions();
    RefreshList();
}

void TBTList::SetLanguageCaptions()
{
    // LanguageState 2 selects the French headers; every other state gets the English set.
    const bool fr = LanguageState == 2;
    const char* headers[2][ColumnCount] = {{"No.", "ID", "Value", "Layer", "Rotation", "Package", "Comment"},
                                           {"No.", "ID", "Valeur", "Couche", "Rotation", "Boîtier", "Commentaire"}};
    QStringList labels;
    for (const char* h : headers[fr ? 1 : 0])
        labels << QString::fromUtf8(h);
    SG1->setHorizontalHeaderLabels(labels);
    // The names in this table are the object names given to the controls in the constructor.
    const TDialogCaption captions[] = {
        {"Label1", "Show:", "Montrer:"},          {"CB_Nummer", "Number", "Nombre"},
        {"CB_Layer", "Layer", "Couche"},          {"CB_Rotation", "Rotation", "Rotation"},
        {"CB_Package", "Package", "Boîtier"},     {"CB_Kommentar", "Comment", "Commentaire"},
        {"B_Export", "Export...", "Exporter..."},
    };
    ApplyDialogCaptions(Panel1, captions);
}

int TBTList::RowOf(std::int16_t number) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].ComponentNo == number)
            return int(i);
    return -1;
}

void TBTList::RefreshList()
{
    // While the list is not shown nothing is rebuilt, and entries_ and the grid keep their last
    // contents.
    if (!Shown)
        return;
    Busy = true;
    entries_ = BuildComponentEntries();
    SG1->clearContents();
    // An empty board still shows one blank row whose cells are only enabled, neither selectable
    // nor editable, and no current cell.
    if (entries_.empty()) {
        SG1->setCurrentCell(-1, -1);
        SG1->clearSelection();
        SG1->setRowCount(1);
        SG1->setEnabled(true);
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            SG1->setItem(0, c, item);
        }
    } else {
        SG1->setEnabled(true);
        SG1->setRowCount(int(entries_.size()));
        for (int r = 0; r < int(entries_.size()); ++r) {
            const TListEintrag& e = entries_[std::size_t(r)];
            // A degree sign is appended when HasPickPlace is set, e.g. "90" shows as "90°";
            // otherwise the rotation text is shown bare.
            const std::string rotation = e.Rotation + (e.HasPickPlace ? "°" : "");
            const std::string texts[ColumnCount] = {
                std::to_string(r + 1), e.Ident, e.Value, e.TopSide ? "TOP" : "BOT", rotation, e.Package, e.Comment};
            for (int c = 0; c < ColumnCount; ++c) {
                auto* item = new QTableWidgetItem(QString::fromStdString(texts[c]));
                Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                // ID and Value cells are editable only when there is a label to write into, e.g. a
                // component with a name label but no value label gets an editable ID cell and a
                // read-only Value cell.
                if ((c == 1 && LabelOf(e.ComponentNo, true)) || (c == 2 && LabelOf(e.ComponentNo, false)))
                    flags |= Qt::ItemIsEditable;
                item->setFlags(flags);
                SG1->setItem(r, c, item);
            }
        }
    }
    Busy = false;
    SG1->viewport()->update();
}

void TBTList::ClearSelection()
{
    // Saves and restores Busy instead of clearing it, so a caller already inside a Busy section
    // keeps it set.
    const bool wasBusy = Busy;
    Busy = true;
    SG1->setCurrentCell(-1, -1);
    SG1->clearSelection();
    Busy = wasBusy;
    SG1->viewport()->update();
}

void TBTList::SelectComponent(std::int16_t number)
{
    // Ignored while Busy is set, e.g. during the command-state hook in SelectComponentElements, so
    // a selection the list itself made is not fed back into the grid.
    if (Busy)
        return;
    const int row = RowOf(number);
    // A component not in entries_ leaves the grid as it is.
    if (row < 0)
        return;
    Busy = true;
    // Keeps the user's current column, or moves to the ID column when there is none.
    const int column = SG1->currentColumn() >= 0 ? SG1->currentColumn() : 1;
    SG1->setCurrentCell(row, column);
    Busy = false;
    SG1->viewport()->update();
}

void TBTList::SelectComponentElements(int row)
{
    if (row < 0 || row >= int(entries_.size()))
        return;
    const std::int16_t id = entries_[std::size_t(row)].ComponentNo;
    for (TObjekt* e : *ObjectList) {
        const std::uint8_t want = e->ComponentId == id ? 1 : 0;
        // Selects exactly the objects of the row's component and deselects all others; objects of
        // the component are invalidated even when already selected, the rest only when their state
        // changes.
        if (e->Selected != want || want) {
            e->Selected = want;
            InvalidateObject(e);
        }
    }
    const bool wasBusy = Busy;
    // Busy covers the command-state hook, so a call back into SelectComponent from there is
    // ignored.
    Busy = true;
    CallHook(Shell.UpdateCommandStates);
    Busy = wasBusy;
    CallHook(UpdateBoard);
}

void TBTList::SG1SelectCell(int row, int column)
{
    // The column plays no part: any cell of a row selects the whole component.
    if (Busy || row < 0 || row >= int(entries_.size()))
        return;
    (void)column;
    SelectComponentElements(row);
    SG1->viewport()->update();
}

void TBTList::SG1SetEditText(int row, int column, const QString& text)
{
    if (row < 0 || row >= int(entries_.size()) || (column != 1 && column != 2))
        return;
    // Column 1 edits the name label, column 2 the value label.
    TObjekt* label = LabelOf(entries_[std::size_t(row)].ComponentNo, column == 1);
    if (!label)
        return;
    // Invalidated before and after the change, so both the old and the new extent of the rebuilt
    // strokes get repainted.
    InvalidateObject(label);
    label->Text = text.toStdString();
    BuildTextStrokes(*label, false);
    InvalidateObject(label);
    // entries_ are not rebuilt here; the grid already shows the typed text.
    DocumentModified = 1;
    CallHook(UpdateBoard);
}

void TBTList::SG1DblClick(int row, int)
{
    if (row < 0 || row >= int(entries_.size()))
        return;
    // Selects first, so the component is the board selection when OnEditComponent runs.
    SelectComponentElements(row);
    CallHook(OnEditComponent);
}

void TBTList::CB_NummerClick(QCheckBox* box)
{
    if (Busy)
        return;
    // Stores the widths of the visible columns first, so a width the user dragged survives the
    // hide.
    StoreColWidths();
    const int column = box->property("tag").toInt();
    const int w = std::abs(widths_[std::size_t(column)]);
    // The sign holds the visibility: unchecking Layer at width 34 stores -34 and hides the column,
    // checking it again restores 34.
    widths_[std::size_t(column)] = box->isChecked() ? w : -w;
    ApplyColWidths();
    UpdateFitButton();
}

void TBTList::StoreColWidths()
{
    // Hidden columns are skipped, so their negative width, and with it the hidden state, is kept.
    for (int c = 0; c < ColumnCount; ++c)
        if (!SG1->isColumnHidden(c))
            widths_[std::size_t(c)] = SG1->columnWidth(c);
}

void TBTList::ApplyColWidths()
{
    const bool wasBusy = Busy;
    // Busy keeps the sectionResized signals caused by hiding and resizing from reaching
    // UpdateFitButton.
    Busy = true;
    for (int c = 0; c < ColumnCount; ++c) {
        const int w = widths_[std::size_t(c)];
        SG1->setColumnHidden(c, w < 0);
        if (w >= 0)
            SG1->setColumnWidth(c, w);
    }
    Busy = wasBusy;
}

int TBTList::GetOptBreite()
{
    StoreColWidths();
    // Each visible column adds its width plus one pixel; with DefaultWidths that is 322 + 7 = 329.
    int sum = 0;
    for (int w : widths_)
        if (w >= 0)
            sum += w + 1;
    return sum;
}

void TBTList::UpdateFitButton()
{
    // At least 120 pixels; the button is enabled whenever the holding panel differs from that
    // width, e.g. 329 wanted in a 300-pixel panel enables it and allows a horizontal scroll bar.
    const int w = std::max(GetOptBreite(), 120);
    // Measures the widget that holds Panel1, falling back to Panel1 itself when it has no parent.
    const int panel = Panel1->parentWidget() ? Panel1->parentWidget()->width() : Panel1->width();
    SB_BreiteAnpassen->setEnabled(w != panel);
    SG1->setHorizontalScrollBarPolicy(panel < w ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool TBTList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel1 && event->type() == QEvent::Resize)
        UpdateFitButton();
    // The event is never consumed; the resize still reaches Panel1.
    return QWidget::eventFilter(watched, event);
}

void TBTList::SaveSettings()
{
    StoreColWidths();
    // Widths are written signed, so hidden columns stay hidden after the next LoadSettings;
    // without SettingsIni only the export dialog saves.
    if (SettingsIni)
        for (int c = 0; c < ColumnCount; ++c)
            SettingsIni->WriteInteger(kSection, WidthKey(c), widths_[std::size_t(c)]);
    ExportDlg->SaveSettings();
}

void TBTList::LoadSettings()
{
    // Starts from the defaults, so a missing key or a missing SettingsIni leaves the default
    // width.
    widths_ = DefaultWidths;
    if (SettingsIni)
        for (int c = 0; c < ColumnCount; ++c) {
            // Example: a stored 9000 is replaced by the column's default, while -40 is accepted
            // and hides the column.
            const int w = SettingsIni->ReadInteger(kSection, WidthKey(c), DefaultWidths[std::size_t(c)]);
            // A width beyond any screen is a damaged entry.
            widths_[std::size_t(c)] = std::abs(w) <= 4000 ? w : DefaultWidths[std::size_t(c)];
        }
    ApplyColWidths();
    Busy = true;
    // The check boxes follow the signs of the loaded widths.
    for (const ColumnBox& c : kColumnBoxes)
        (this->*(c.Box))->setChecked(widths_[std::size_t(c.Column)] >= 0);
    Busy = false;
    ExportDlg->LoadSettings();
    UpdateFitButton();
}

void TBTList::B_ExportClick()
{
    // Rebuilds first so the dialog sees the current board; while the list is not shown RefreshList
    // returns early and the earlier entries are passed.
    RefreshList();
    ExportDlg->SetEntries(&entries_);
    ExportDlg->exec();
    // The dialog holds the pointer to entries_ only during the modal exec and loses it afterwards.
    ExportDlg->SetEntries(nullptr);
}

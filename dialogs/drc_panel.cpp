/*
 * The design-rule-check panel: a hidden widget with the limit rules (check box plus length field),
 * the on/off rules, a progress bar, the run buttons and the list of findings. Two tables of member
 * pointers, kLimitRows and kSwitchRows, tie each rule's widgets to its TDrcRules field and its
 * settings keys, so building, captioning, loading, saving and reading the rules all loop over the
 * same rows. RunCheck runs a TDrcRun over List for the region that BoardRegion or WindowRegion
 * returns, keeps the window responsive meanwhile, then lists the findings with all of them
 * selected. The list's selection decides which markers DrawDrcMarkers paints, and each finding's
 * Shown flag remembers what was painted so LB_ErrorsClick can invalidate just those areas.
 */
#include "dialogs/drc_panel.h"
#include "dialogs/run_input.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "platform/canvas.h"
#include "platform/inifile.h"
#include "ui/layout_spin_edit.h"

namespace {

constexpr const char* kSection = "DRC";
// Pixel height of every list line; the white square behind the swatch is drawn just as tall.
constexpr int kLineHeight = 13;

template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}


// One list line: the text from x = 16 and a 9 x 9 swatch of the finding's
// layer colour on a white square at the left.
class FindingDelegate : public QStyledItemDelegate {
public:
    FindingDelegate(TDRC_Dlg* dlg, QObject* parent) : QStyledItemDelegate(parent), dlg_(dlg) {}
    // A fixed height lets the list, which is set to uniform item sizes, lay out lines without
    // measuring each one.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {10, kLineHeight}; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
        p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        p->drawText(QRect(16, r.top(), r.right() - 16, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data().toString());
        p->fillRect(QRect(r.left(), r.top(), 13, 13), Qt::white);
        const int i = index.row();
        // The row indexes errors_ directly, so the list must hold the findings in the same order;
        // rows past the end of errors_ get no swatch.
        if (i >= 0 && i < int(dlg_->Errors().size())) {
            const int layer = dlg_->Errors()[std::size_t(i)].Layer;
            // A layer outside 1..LayerCount gets colour 0 instead of a scheme slot.
            const TColor fill = layer >= 1 && layer <= LayerCount ? CurrentColorScheme[std::size_t(layer)] : 0;
            p->setBrush(QtColor(fill));
            p->setPen(QtColor(CurrentColorScheme[SlotBackground]));
            p->drawRect(r.left() + 2, r.top() + 2, 8, 8);  // 9 x 9 with the frame
        }
        p->restore();
    }

private:
    TDRC_Dlg* dlg_;
};

// Binds a limit rule's check box and length field on the panel to its on flag and limit in
// TDrcRules, together with the objectNames, the settings keys for both values and the English and
// French captions.
struct RuleRow {
    QCheckBox* TDRC_Dlg::*check;
    REzuDuroVave* TDRC_Dlg::*spin;
    bool TDrcRules::*on;
    std::int32_t TDrcRules::*limit;
    const char* checkName;
    const char* spinName;
    const char* key;
    const char* limitKey;
    const char* en;
    const char* fr;
};

// The rules with a limit, in panel order.
const RuleRow kLimitRows[] = {
    {&TDRC_Dlg::CB_KupferAbstand, &TDRC_Dlg::SE_Kupfer, &TDrcRules::Copper, &TDrcRules::CopperLimit,
     "CB_KupferAbstand", "SE_Kupfer", "Kupfer", "WKupfer", "Copper:", "Cuivre:"},
    {&TDRC_Dlg::CB_BohrAbstand, &TDRC_Dlg::SE_Bohrungen, &TDrcRules::DrillDistance, &TDrcRules::DrillDistanceLimit,
     "CB_BohrAbstand", "SE_Bohrungen", "Bohrungen", "WBohrungen", "Drillings:", "Perçage:"},
    {&TDRC_Dlg::CB_BohrMin, &TDRC_Dlg::SE_BohrMin, &TDrcRules::DrillMin, &TDrcRules::DrillMinLimit, "CB_BohrMin",
     "SE_BohrMin", "BohrMin", "WBohrMin", "Drilling min:", "Perçage min:"},
    {&TDRC_Dlg::CB_BohrMax, &TDRC_Dlg::SE_BohrMax, &TDrcRules::DrillMax, &TDrcRules::DrillMaxLimit, "CB_BohrMax",
     "SE_BohrMax", "BohrMax", "WBohrMax", "Drilling max:", "Perçage max:"},
    {&TDRC_Dlg::CB_TrackMin, &TDRC_Dlg::SE_TrackMin, &TDrcRules::TrackMin, &TDrcRules::TrackMinLimit,
     "CB_TrackMin", "SE_TrackMin", "TrackMin", "WTrackMin", "Track min:", "Piste min:"},
    {&TDRC_Dlg::CB_RingMin, &TDRC_Dlg::SE_RingMin, &TDrcRules::RingMin, &TDrcRules::RingMinLimit, "CB_RingMin",
     "SE_RingMin", "RingMin", "WRingMin", "Annular ring min:", "Anneau angul.:"},
    {&TDRC_Dlg::CB_BestMin, &TDRC_Dlg::SE_BestMin, &TDrcRules::SilkMin, &TDrcRules::SilkMinLimit, "CB_BestMin",
     "SE_BestMin", "BestMin", "WBestMin", "Silkscreen min:", "Sérigraphie min:"},
};

// The same binding for rules that are only on or off, with a single settings key.
struct SwitchRow {
    QCheckBox* TDRC_Dlg::*check;
    bool TDrcRules::*on;
    const char* name;
    const char* key;
    const char* en;
    const char* fr;
};

const SwitchRow kSwitchRows[] = {
    {&TDRC_Dlg::CB_SilkOnPad, &TDrcRules::SilkOnPad, "CB_SilkOnPad", "SilkOnPad", "Silkscreen over pads",
     "Sérigraphie sur pastille"},
    {&TDRC_Dlg::CB_HoleOnSMD, &TDrcRules::HoleOnSmd, "CB_HoleOnSMD", "HoleOnSMD", "Drilling on SMD pads",
     "Perçage sur pastilles-CMS"},
    {&TDRC_Dlg::CB_PadOhneLS, &TDrcRules::PadWithoutMask, "CB_PadOhneLS", "PadOhneLS", "Pads without soldermask",
     "Connexion sans vernis épargne"},
    {&TDRC_Dlg::CB_LSFremd, &TDrcRules::MaskOnNonPad, "CB_LSFremd", "LSFremd", "Soldermask out of pads",
     "Vernis épargne sans connexion"},
};

// LanguageState 2 shows French; every other state, German included, shows English.
QString caption(const char* en, const char* fr) { return QString::fromUtf8(LanguageState == 2 ? fr : en); }

}  // namespace

// Limits are held as integers of mm times 10000, rounded by RoundHalfEven: 0.25 mm gives 2500, and
// SetRules divides by 10000 to get 0.25 back.
std::int32_t DrcLimitUnits(float mm) { return RoundHalfEven(static_cast<double>(mm) * 10000); }

TDRC_Dlg::TDRC_Dlg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DRC_Dlg"));
    setWindowTitle(QStringLiteral("DRC"));
    setVisible(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = named(new QWidget(this), "Panel1");
    outer->addWidget(Panel1);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(4, 4, 4, 4);

    GroupBox1 = named(new QGroupBox(Panel1), "GroupBox1");
    GroupBox2 = named(new QGroupBox(Panel1), "GroupBox2");
    GroupBox3 = named(new QGroupBox(Panel1), "GroupBox3");
    auto* grid1 = new QGridLayout(GroupBox1);
    auto* grid2 = new QGridLayout(GroupBox2);
    int row = 0;
    for (const RuleRow& r : kLimitRows) {
        // The first two limit rows (copper and drilling distances) go into the distance group, the
        // other five into the min/max group; each grid counts its rows from 0, so the third row
        // lands at row 0 of GroupBox2.
        QGroupBox* box = row < 2 ? GroupBox1 : GroupBox2;
        QGridLayout* grid = row < 2 ? grid1 : grid2;
        const int at = row < 2 ? row : row - 2;
        this->*r.check = named(new QCheckBox(box), r.checkName);
        auto* spin = named(new REzuDuroVave(box), r.spinName);
        spin->SetRange(0.0f, 99.99f, 0.01f, 2);
        spin->SetMitEinheit(true);
        // Every limit field as wide as its values need, at the right edge
        // of its group, so that both groups line up.
        spin->setSizePolicy(QSizePolicy::Fixed, spin->sizePolicy().verticalPolicy());
        this->*r.spin = spin;
        grid->addWidget(this->*r.check, at, 0);
        grid->addWidget(spin, at, 1);
        ++row;
    }
    // The check box column takes the spare width, which pushes the fixed-size fields to the right
    // edge.
    grid1->setColumnStretch(0, 1);
    grid2->setColumnStretch(0, 1);
    auto* col3 = new QVBoxLayout(GroupBox3);
    for (const SwitchRow& s : kSwitchRows) {
        this->*s.check = named(new QCheckBox(GroupBox3), s.name);
        col3->addWidget(this->*s.check);
    }
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox3);

    PB_Fortschritt = named(new QProgressBar(Panel1), "PB_Fortschritt");
    PB_Fortschritt->setTextVisible(true);
    PB_Fortschritt->setAlignment(Qt::AlignCenter);
    // An empty format hides the bar's text until a run sets its own.
    PB_Fortschritt->setFormat(QString());
    PB_Fortschritt->setValue(0);
    layout->addWidget(PB_Fortschritt);

    auto* buttons = new QHBoxLayout;
    B_Komplett = named(new QPushButton(Panel1), "B_Komplett");
    B_Fenster = named(new QPushButton(Panel1), "B_Fenster");
    buttons->addWidget(B_Komplett);
    buttons->addWidget(B_Fenster);
    layout->addLayout(buttons);
    B_SelectAll = named(new QPushButton(Panel1), "B_SelectAll");
    // Enabled only once a run leaves at least one finding.
    B_SelectAll->setEnabled(false);
    layout->addWidget(B_SelectAll);

    LB_Errors = named(new QListWidget(Panel1), "LB_Errors");
    LB_Errors->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LB_Errors->setUniformItemSizes(true);
    // The delegate reads the panel's findings for the swatch colour, so it holds the panel itself.
    LB_Errors->setItemDelegate(new FindingDelegate(this, LB_Errors));
    layout->addWidget(LB_Errors, 1);

    connect(B_Komplett, &QPushButton::clicked, this, &TDRC_Dlg::B_KomplettClick);
    connect(B_Fenster, &QPushButton::clicked, this, &TDRC_Dlg::B_FensterClick);
    connect(B_SelectAll, &QPushButton::clicked, this, &TDRC_Dlg::B_SelectAllClick);
    // Selection changes repaint the markers; code that changes the whole selection blocks this
    // signal so the board is not repainted once per line.
    connect(LB_Errors, &QListWidget::itemSelectionChanged, this, &TDRC_Dlg::LB_ErrorsClick);
    connect(LB_Errors, &QListWidget::itemDoubleClicked, this, [this] { LB_ErrorsDblClick(); });

    FormCreate();
}

TDRC_Dlg::~TDRC_Dlg() = default;

void TDRC_Dlg::FormCreate()
{
    Abort = false;
    // Limits missing from the settings take the limits of a default TDrcRules; on flags missing
    // from them default to true.
    const TDrcRules defaults;
    TDrcRules rules;
    // Without a settings file the rules stay as TDrcRules builds them.
    if (SettingsIni) {
        for (const RuleRow& r : kLimitRows) {
            rules.*r.on = SettingsIni->ReadBool(kSection, r.key, true);
            rules.*r.limit = SettingsIni->ReadInteger(kSection, r.limitKey, defaults.*r.limit);
        }
        for (const SwitchRow& s : kSwitchRows)
            rules.*s.on = SettingsIni->ReadBool(kSection, s.key, true);
    }
    SetRules(rules);
    SetLanguageCaptions();
}

void TDRC_Dlg::SetLanguageCaptions()
{
    GroupBox1->setTitle(caption("Minimum distance", "Distance minimale"));
    GroupBox2->setTitle(caption("Min/Max", "Min/Max"));
    GroupBox3->setTitle(caption("Miscellaneous", "Autre"));
    for (const RuleRow& r : kLimitRows)
        (this->*r.check)->setText(caption(r.en, r.fr));
    for (const SwitchRow& s : kSwitchRows)
        (this->*s.check)->setText(caption(s.en, s.fr));
    B_Komplett->setText(caption("Complete...", "Complet..."));
    B_Fenster->setText(caption("Window...", "Fenêtre..."));
    B_SelectAll->setText(caption("Select all", "Sélectionner tout"));
}

void TDRC_Dlg::SaveSettings()
{
    if (!SettingsIni)
        return;
    // The rules are read back from the widgets, so limits are saved in the same integer units that
    // FormCreate reads.
    const TDrcRules rules = Rules();
    for (const RuleRow& r : kLimitRows) {
        SettingsIni->WriteBool(kSection, r.key, rules.*r.on);
        SettingsIni->WriteInteger(kSection, r.limitKey, rules.*r.limit);
    }
    for (const SwitchRow& s : kSwitchRows)
        SettingsIni->WriteBool(kSection, s.key, rules.*s.on);
}

void TDRC_Dlg::ApplyUnits()
{
    // Every limit field switches its display together, according to whether ShowMil is nonzero.
    for (const RuleRow& r : kLimitRows)
        (this->*r.spin)->SetMIL(ShowMil != 0);
}

TDrcRules TDRC_Dlg::Rules() const
{
    TDrcRules rules;
    for (const RuleRow& r : kLimitRows) {
        rules.*r.on = (this->*r.check)->isChecked();
        rules.*r.limit = DrcLimitUnits((this->*r.spin)->GetValue());
    }
    for (const SwitchRow& s : kSwitchRows)
        rules.*s.on = (this->*s.check)->isChecked();
    return rules;
}

void TDRC_Dlg::SetRules(const TDrcRules& rules)
{
    for (const RuleRow& r : kLimitRows) {
        (this->*r.check)->setChecked(rules.*r.on);
        (this->*r.spin)->SetValue(static_cast<float>(rules.*r.limit / 10000.0));
    }
    for (const SwitchRow& s : kSwitchRows)
        (this->*s.check)->setChecked(rules.*s.on);
}

void TDRC_Dlg::ClearErrors()
{
    errors_.clear();
    {
        // The blocker keeps LB_ErrorsClick from running while the list empties.
        const QSignalBlocker block(LB_Errors);
        LB_Errors->clear();
    }
    PB_Fortschritt->setValue(0);
    PB_Fortschritt->setFormat(QString());
    B_SelectAll->setEnabled(false);
}

bool TDRC_Dlg::eventFilter(QObject* watched, QEvent* event)
{
    // While a run polls for Escape, no other input reaches any window.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        Abort = true;
    // Escape is checked before IsRunBlockedInput, so it still sets Abort when its key press is
    // swallowed.
    if (IsRunBlockedInput(event->type()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TDRC_Dlg::RunCheck(TIntRect region)
{
    // A call during a run, which processEvents can let through, returns at once, as does a call
    // with no List.
    if (running_ || !List)
        return;
    running_ = true;
    Abort = false;
    ClearErrors();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PB_Fortschritt->setFormat(caption("DRC running...", "DRC progrès..."));
    qApp->installEventFilter(this);
    // Its destructor removes the filter, restores the cursor and clears running_ on every way out
    // of the function, an exception from the run included.
    struct Restore {
        TDRC_Dlg* dlg;
        ~Restore()
        {
            qApp->removeEventFilter(dlg);
            QApplication::restoreOverrideCursor();
            dlg->running_ = false;
        }
    } restore{this};

    TDrcRun run(*List, Rules(), region);
    QElapsedTimer sincePoll;
    sincePoll.start();
    run.Progress = [this](int position, int count) {
        // A maximum of at least 1 keeps a run with no items from showing the busy state that
        // QProgressBar uses when minimum and maximum are both 0.
        PB_Fortschritt->setMaximum(std::max(count, 1));
        PB_Fortschritt->setValue(position);
    };
    // The run polls this; events are processed at most every 30 ms, which repaints the bar and
    // lets the filter see Escape without constant event handling slowing the check.
    run.Cancelled = [this, &sincePoll] {
        if (sincePoll.elapsed() >= 30) {
            sincePoll.restart();
            QCoreApplication::processEvents();
        }
        return Abort;
    };
    run.Run();
    errors_ = run.TakeErrors();

    {
        // Lines are added with signals blocked, in the order of errors_, which the delegate and
        // the markers rely on.
        const QSignalBlocker block(LB_Errors);
        for (const TDrcError& e : errors_)
            LB_Errors->addItem(QString::fromStdString(e.Text));
    }
    PB_Fortschritt->setMaximum(100);
    PB_Fortschritt->setValue(100);
    PB_Fortschritt->setFormat(QString::number(errors_.size()) + caption(" Entries", " Entrées"));
    B_SelectAll->setEnabled(LB_Errors->count() > 0);
    {
        const QSignalBlocker block(LB_Errors);
        // All findings start selected; with the signal blocked, LB_ErrorsClick does not run here.
        LB_Errors->selectAll();
    }
    // Nothing counts as painted yet; DrawDrcMarkers sets Shown again from the selection when it
    // next paints.
    for (TDrcError& e : errors_)
        e.Shown = 0;
    if (RepaintBoard)
        RepaintBoard();
    // The clearance check leaves the board without a selection: the
    // commands and the properties panel follow.
    CallHook(Shell.UpdateCommandStates);
}

void TDRC_Dlg::B_KomplettClick()
{
    // With no BoardRegion callback nothing runs.
    if (BoardRegion)
        RunCheck(BoardRegion());
}

void TDRC_Dlg::B_FensterClick()
{
    if (WindowRegion)
        RunCheck(WindowRegion());
}

void TDRC_Dlg::SelectAllErrors()
{
    if (LB_Errors->count() < 1)
        return;
    // Blocked so that the caller decides when the markers repaint, as B_SelectAllClick does next.
    const QSignalBlocker block(LB_Errors);
    LB_Errors->selectAll();
}

void TDRC_Dlg::B_SelectAllClick()
{
    SelectAllErrors();
    // The selection signal was blocked, so the repaint is asked for once here.
    LB_ErrorsClick();
}

bool TDRC_Dlg::LineSelected(int i) const
{
    const QListWidgetItem* item = LB_Errors->item(i);
    // An index with no item, such as one past the end, counts as not selected.
    return item && item->isSelected();
}

int TDRC_Dlg::CurrentLine() const { return LB_Errors->currentRow(); }

void TDRC_Dlg::LB_ErrorsClick()
{
    // Markers that go away or come up get their area painted anew; the
    // painter then draws exactly the selected ones.
    for (std::size_t i = 0; i < errors_.size(); ++i) {
        const bool selected = LineSelected(int(i));
        // A line selected before and deselected now has Shown 1 and is invalidated so its marker
        // is erased; a line neither selected now nor shown before is skipped.
        if ((selected || errors_[i].Shown) && InvalidateMarker)
            InvalidateMarker(errors_[i].Rect);
    }
    if (UpdateBoard)
        UpdateBoard();
}

void TDRC_Dlg::LB_ErrorsDblClick()
{
    if (DoubleClick)
        DoubleClick();
}

void TDRC_Dlg::DrawDrcMarkers(GdiCanvas& canvas, QPoint brushOrigin)
{
    // Markers are hatched in the scheme's SlotO colour with a zero-width pen, and the caller's
    // brush origin aligns the hatch; the canvas's pen, brush and origin are restored at the end so
    // other drawing is unaffected.
    const TColor outline = CurrentColorScheme[SlotO];
    const CanvasPen savedPen = canvas.pen;
    const CanvasBrush savedBrush = canvas.brush;
    const QPoint savedOrigin = canvas.brushOrigin;
    canvas.pen = CanvasPen{};
    canvas.pen.width = 0;
    canvas.pen.color = outline;
    canvas.brush = CanvasBrush{};
    canvas.brush.color = outline;
    canvas.brush.style = BrushStyle::BDiagonal;
    canvas.brushOrigin = brushOrigin;
    for (std::size_t i = 0; i < errors_.size(); ++i) {
        TDrcError& e = errors_[i];
        const bool selected = LineSelected(int(i));
        // Shown records what this paint draws, which LB_ErrorsClick uses to erase markers that are
        // later deselected.
        e.Shown = selected ? 1 : 0;
        if (!selected)
            continue;
        // A finding without outlines is marked by its rectangle; otherwise each outline polygon is
        // drawn and the rectangle is not.
        if (e.Outlines.empty()) {
            canvas.rectangle(e.Rect.Left, e.Rect.Top, e.Rect.Right, e.Rect.Bottom);
            continue;
        }
        for (const auto& polygon : e.Outlines) {
            std::vector<QPoint> points;
            points.reserve(polygon.size());
            for (const TPoint& p : polygon)
                points.emplace_back(p.X, p.Y);
            canvas.polygon(points);
        }
    }
    canvas.pen = savedPen;
    canvas.brush = savedBrush;
    canvas.brushOrigin = savedOrigin;
}

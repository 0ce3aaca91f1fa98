/*
 * Lists the board's elements of the chosen kind as a two-level tree of groups and numbered
 * elements, and selects on the board the ones picked in the tree. BuildTree asks
 * BuildSelectorGroups for the groups using Choice() and stores each element's serial in its node.
 * SelectGroupElements later maps the picked nodes back to elements by that serial. MarkOutdated
 * greys the tree, and the next mouse entry rebuilds it and reselects what was picked. busy_ keeps
 * TV1Change out while the tree is rebuilt or reselected.
 */
#include "dialogs/selector_panel.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <unordered_map>

#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/inifile.h"

namespace {

// The two roles keep element nodes and group nodes apart: TV1MouseEnter finds an element again by
// its serial and a group by its caption.
constexpr int kSerialRole = Qt::UserRole;       // element nodes: the element's serial
constexpr int kCaptionRole = Qt::UserRole + 1;  // group nodes: the group's caption
const char* const kSection = "Selector";

const TLanguageText kLabels[] = {
    {"Label1", nullptr, "Elements:", "Eléments:"},
    {"Label2", nullptr, "Sorting:", "Trier:"},
    {"Label3", nullptr, "Layer:", "Couches:"},
    {"Label4", nullptr, "Auto zoom", "Zoom automatique"},
};
const TLanguageText kKinds[] = {
    {nullptr, nullptr, "All Pads", "Toutes les pastilles"}, {nullptr, nullptr, "Vias", "Vias"},
    {nullptr, nullptr, "SMD-Pads", "Pastilles CMS"},         {nullptr, nullptr, "Tracks", "Pistes"},
    {nullptr, nullptr, "Text labels", "Texte"},
};
const TLanguageText kLayers[] = {
    {nullptr, nullptr, "Only copper", "Cuivre seulement"},
    {nullptr, nullptr, "Only silkscreen / outline", "Sérigraphie/Contour seulement"},
    {nullptr, nullptr, "All layer", "Toutes les couches"},
};

QLabel* label(QWidget* parent, const char* name)
{
    return NamedControl(new QLabel(parent), name);
}

// When a serial repeats, emplace keeps the first element listed.
std::unordered_map<std::uint64_t, TObjekt*> elementsBySerial()
{
    std::unordered_map<std::uint64_t, TObjekt*> map;
    if (ObjectList)
        for (TObjekt* e : *ObjectList)
            map.emplace(e->Serial, e);
    return map;
}

}  // namespace

TSelector::TSelector(QWidget* host, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Selector"));
    Panel1 = NamedControl(new QWidget(host), "Panel1");
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(2, 2, 2, 2);
    CB_Typ = NamedControl(new QComboBox(Panel1), "CB_Typ");
    CB_Sort = NamedControl(new QComboBox(Panel1), "CB_Sort");
    CB_Layer = NamedControl(new QComboBox(Panel1), "CB_Layer");
    // Empty items reserve the five kinds and three layer choices; SetLanguageCaptions fills in
    // their texts.
    for (int i = 0; i < 5; ++i)
        CB_Typ->addItem(QString());
    for (int i = 0; i < 3; ++i)
        CB_Layer->addItem(QString());
    grid->addWidget(label(Panel1, "Label1"), 0, 0);
    grid->addWidget(CB_Typ, 0, 1);
    grid->addWidget(label(Panel1, "Label2"), 1, 0);
    grid->addWidget(CB_Sort, 1, 1);
    grid->addWidget(label(Panel1, "Label3"), 2, 0);
    grid->addWidget(CB_Layer, 2, 1);

    TV1 = NamedControl(new QTreeWidget(Panel1), "TV1");
    TV1->setHeaderHidden(true);
    TV1->setRootIsDecorated(true);
    TV1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TV1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TV1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TV1->setIndentation(12);
    grid->addWidget(TV1, 3, 0, 1, 2);
    grid->setRowStretch(3, 1);
    P_Anzahl = NamedControl(new QLabel(Panel1), "P_Anzahl");
    P_Anzahl->setAlignment(Qt::AlignCenter);
    P_Anzahl->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(P_Anzahl, 4, 0, 1, 2);
    grid->addWidget(label(Panel1, "Label4"), 5, 0, 1, 2);
    TB_AutoZoom = NamedControl(new QSlider(Qt::Horizontal, Panel1), "TB_AutoZoom");
    TB_AutoZoom->setRange(1, 10);
    TB_AutoZoom->setValue(5);
    grid->addWidget(TB_AutoZoom, 6, 0, 1, 2);
    // The panel is placed only when the host has a box layout.
    if (auto* box = qobject_cast<QBoxLayout*>(host->layout()))
        box->addWidget(Panel1, 1);

    SetLanguageCaptions();
    connect(CB_Typ, &QComboBox::currentIndexChanged, this, [this] { CB_TypChange(); });
    connect(CB_Sort, &QComboBox::currentIndexChanged, this, [this] { BuildTree(); });
    connect(CB_Layer, &QComboBox::currentIndexChanged, this, [this] { BuildTree(); });
    connect(TV1, &QTreeWidget::itemSelectionChanged, this, [this] { TV1Change(true); });
    connect(TV1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { onExpanded(item); });
    connect(TB_AutoZoom, &QSlider::valueChanged, this, [this] { TB_AutoZoomChange(); });
    // The tree is watched for entering, leaving and focus. Its viewport is watched for mouse
    // releases, which reach the viewport rather than the tree.
    TV1->installEventFilter(this);
    treeViewport_ = TV1->viewport();
    treeViewport_->installEventFilter(this);
    {
        const QSignalBlocker quiet(CB_Typ);
        CB_Typ->setCurrentIndex(0);
    }
    CB_TypChange();
}

void TSelector::SetLanguageCaptions()
{
    for (const TLanguageText& t : kLabels)
        SetControlCaption(Panel1, t.Name, LanguageTextOf(t));
    for (int i = 0; i < 5; ++i)
        CB_Typ->setItemText(i, LanguageTextOf(kKinds[i]));
    for (int i = 0; i < 3; ++i)
        CB_Layer->setItemText(i, LanguageTextOf(kLayers[i]));
    // An empty selection, index -1, becomes the first layer choice.
    CB_Layer->setCurrentIndex(std::max(0, CB_Layer->currentIndex()));
}

TSelectorChoice TSelector::Choice() const
{
    // Sort and layer report -1 when nothing is chosen, and that becomes 0; the type index is
    // passed unchanged.
    return TSelectorChoice{CB_Typ->currentIndex(), std::max(0, CB_Sort->currentIndex()),
                           std::max(0, CB_Layer->currentIndex()), ShowMil != 0};
}

void TSelector::CB_TypChange()
{
    {
        // Blocking the sort box keeps clear and addItem from starting a rebuild for each change.
        // BuildTree then runs once, with sort index 0.
        const QSignalBlocker quiet(CB_Sort);
        CB_Sort->clear();
        for (const std::string& s : SelectorSortCaptions(CB_Typ->currentIndex()))
            CB_Sort->addItem(QString::fromStdString(s));
        CB_Sort->setCurrentIndex(0);
    }
    BuildTree();
}

void TSelector::BuildTree()
{
    // busy_ keeps TV1Change idle, and the blocked signals keep itemSelectionChanged quiet while
    // the tree is cleared and refilled.
    busy_ = true;
    TV1->setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(TV1);
        TV1->clear();
        elementCount_ = 0;
        if (ObjectList) {
            for (const TSelectorGroup& g : BuildSelectorGroups(*ObjectList, Choice())) {
                auto* top = new QTreeWidgetItem(TV1, {QString::fromStdString(SelectorGroupText(g))});
                top->setData(0, kCaptionRole, QString::fromStdString(g.Caption));
                int n = 0;
                for (TObjekt* e : g.Elements) {
                    // Numbering restarts in each group: groups of 3 and 2 elements give nodes "#
                    // 1" to "# 3" and "# 1", "# 2", and an element count of 5.
                    auto* child = new QTreeWidgetItem(top, {QStringLiteral("# %1").arg(++n)});
                    child->setData(0, kSerialRole, QVariant::fromValue<qulonglong>(e->Serial));
                }
                elementCount_ += n;
            }
        }
    }
    TV1->setUpdatesEnabled(true);
    busy_ = false;
    // A freshly built tree is no longer outdated.
    setGrey(false);
    P_Anzahl->setText(QString::fromStdString(SelectorCountText(elementCount_)));
}

void TSelector::setGrey(bool grey)
{
    outdated_ = grey;
    const QString style = grey ? QStringLiteral("color: rgb(128, 128, 128)") : QStringLiteral("color: black");
    TV1->setStyleSheet(QStringLiteral("QTreeWidget { %1 }").arg(style));
    P_Anzahl->setStyleSheet(style);
}

void TSelector::MarkOutdated()
{
    setGrey(true);
    // The tree keeps its content until TV1MouseEnter rebuilds it.
    highlight_ = false;
}

void TSelector::LoadSettings()
{
    if (!SettingsIni)
        return;
    // Stored indexes outside the box become 0; for example, TYP 7 with five kinds gives 0. The
    // zoom is clamped to 1..10.
    const auto index = [](int v, int count) { return v >= 0 && v < count ? v : 0; };
    CB_Typ->setCurrentIndex(index(SettingsIni->ReadInteger(kSection, "TYP", 0), CB_Typ->count()));
    // Rebuilds the sort list for the loaded type even when the index did not change and no signal
    // fired.
    CB_TypChange();
    {
        // Sort, layer and zoom are set silently, so no rebuild or auto zoom runs here; the next
        // BuildTree reads them through Choice().
        const QSignalBlocker q1(CB_Sort), q2(CB_Layer), q3(TB_AutoZoom);
        CB_Sort->setCurrentIndex(index(SettingsIni->ReadInteger(kSection, "SORT", 0), CB_Sort->count()));
        CB_Layer->setCurrentIndex(index(SettingsIni->ReadInteger(kSection, "LAYER", 0), CB_Layer->count()));
        TB_AutoZoom->setValue(std::clamp(SettingsIni->ReadInteger(kSection, "ZOOM", 5), 1, 10));
    }
}

void TSelector::SaveSettings()
{
    if (!SettingsIni)
        return;
    SettingsIni->WriteInteger(kSection, "TYP", CB_Typ->currentIndex());
    SettingsIni->WriteInteger(kSection, "SORT", CB_Sort->currentIndex());
    SettingsIni->WriteInteger(kSection, "LAYER", CB_Layer->currentIndex());
    SettingsIni->WriteInteger(kSection, "ZOOM", TB_AutoZoom->value());
}

void TSelector::TV1Change(bool userChange)
{
    if (busy_)
        return;
    if (userChange) {
        // Several nodes only among the element nodes of one group.
        QTreeWidgetItem* current = TV1->currentItem();
        if (current) {
            // Signals are blocked so that deselecting does not reenter TV1Change.
            const QSignalBlocker quiet(TV1);
            // With a group node current, every other node is deselected. With an element node
            // current, only its siblings stay selected: Ctrl-picking "# 2" keeps "# 1" of the same
            // group but drops group nodes and other groups' elements.
            for (QTreeWidgetItem* item : TV1->selectedItems())
                if (item != current && (!current->parent() || item->parent() != current->parent()))
                    item->setSelected(false);
        }
    }
    SelectGroupElements();
    if (OnAutoZoom)
        OnAutoZoom(TB_AutoZoom->value());
    if (PaintNow)
        PaintNow();
    CallHook(Shell.UpdateCommandStates);
    highlight_ = true;
    // The release that ends this click reaches the viewport filter afterwards, and this guard
    // stops it from running TV1Change a second time.
    mouseUpGuard_ = true;
}

void TSelector::SelectGroupElements()
{
    if (!ObjectList)
        return;
    // Previously selected elements are cleared and invalidated first, so their old marking is
    // repainted away.
    for (TObjekt* e : *ObjectList)
        if (e->Selected) {
            e->Selected = 0;
            InvalidateObject(e);
        }
    // Elements are found by their serial, so that a node never reaches an
    // element that has gone since the tree was built.
    const auto bySerial = elementsBySerial();
    const auto select = [&](QTreeWidgetItem* node) {
        const auto it = bySerial.find(node->data(0, kSerialRole).toULongLong());
        if (it != bySerial.end()) {
            it->second->Selected = 1;
            InvalidateObject(it->second);
        }
    };
    // A group node selects all elements listed under it; an element node selects only itself.
    for (QTreeWidgetItem* item : TV1->selectedItems()) {
        if (item->parent())
            select(item);
        else
            for (int i = 0; i < item->childCount(); ++i)
                select(item->child(i));
    }
}

void TSelector::TB_AutoZoomChange()
{
    TV1Change(false);
    // TV1Change sets highlight_, so a zoom change switches it off again afterwards.
    highlight_ = false;
}

void TSelector::TV1MouseEnter()
{
    // Only an outdated tree is rebuilt; otherwise entering changes nothing.
    if (!outdated_)
        return;
    std::uint64_t serial = 0;
    QString caption;
    bool expanded = false;
    // The first selected element node wins. Failing that, the first selected group's caption and
    // open state are kept. A serial of 0 counts as none.
    for (QTreeWidgetItem* item : TV1->selectedItems()) {
        if (item->parent()) {
            serial = item->data(0, kSerialRole).toULongLong();
            break;
        }
        if (caption.isEmpty()) {
            caption = item->data(0, kCaptionRole).toString();
            expanded = item->isExpanded();
        }
    }
    BuildTree();
    // busy_ keeps setCurrentItem and setSelected below from running TV1Change, since signals are
    // not blocked here.
    busy_ = true;
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < TV1->topLevelItemCount() && !found; ++i) {
        QTreeWidgetItem* top = TV1->topLevelItem(i);
        if (serial) {
            for (int j = 0; j < top->childCount(); ++j)
                if (top->child(j)->data(0, kSerialRole).toULongLong() == serial) {
                    found = top->child(j);
                    break;
                }
        } else if (!caption.isEmpty() && top->data(0, kCaptionRole).toString() == caption) {
            found = top;
        }
    }
    if (found) {
        TV1->setCurrentItem(found);
        found->setSelected(true);
        // Expanding a parent goes through onExpanded, so any other open group closes.
        if (found->parent())
            found->parent()->setExpanded(true);
        else if (expanded)
            found->setExpanded(true);
    }
    busy_ = false;
}

void TSelector::TV1MouseLeave()
{
    highlight_ = false;
    if (!ObjectList)
        return;
    // Selected elements are invalidated so the board redraws them without the highlight.
    for (TObjekt* e : *ObjectList)
        if (e->Selected)
            InvalidateObject(e);
    if (PaintNow)
        PaintNow();
}

void TSelector::onExpanded(QTreeWidgetItem* item)
{
    // At most one group is open at a time.
    const QSignalBlocker quiet(TV1);
    for (int i = 0; i < TV1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = TV1->topLevelItem(i);
        if (top != item && top->isExpanded())
            top->setExpanded(false);
    }
}

bool TSelector::eventFilter(QObject* watched, QEvent* event)
{
    // The tree may be on its way out (its window closes before this object
    // goes): the filter then only compares pointers and leaves it alone. The
    // viewport is known from the start, and the tree counts as one only
    // while it still is a tree widget.
    if (watched == treeViewport_) {
        // A Ctrl+left release runs TV1Change here only when no selection change just ran it; the
        // guard is cleared on every release.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier) && !mouseUpGuard_)
                TV1Change(false);
            mouseUpGuard_ = false;
        }
    } else if (watched == TV1 && qobject_cast<QTreeWidget*>(watched)) {
        if (event->type() == QEvent::Enter)
            TV1MouseEnter();
        else if (event->type() == QEvent::Leave)
            TV1MouseLeave();
        else if (event->type() == QEvent::FocusIn && !TV1->selectedItems().isEmpty())
            TV1Change(false);
    }
    // The base filter returns false, so every event still reaches the tree.
    return QObject::eventFilter(watched, event);
}

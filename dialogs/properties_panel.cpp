/*
 * Builds and drives a properties panel that shows the selected objects grouped by kind, one
 * stacked page per kind plus a board page. RefreshFromSelection sorts the selection into KindLists
 * and fills the multiselect list; picking a row calls the matching Show*Page, which fills the
 * controls from the first object and blanks, greys or unchecks each control whose value differs
 * among the others. Edits go through Apply*Page, which writes only controls that still hold a
 * value back to every object of that kind, resets its Outline and asks for a repaint. The Updating
 * flag is raised while code fills controls so their signals do not write back, and clicks call
 * BeforeChange first for an undo snapshot.
 */
#include "dialogs/properties_panel.h"
#include "platform/canvas.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "dialogs/dialog_captions.h"
#include "edit/toolmodes.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"
#include "model/spokes.h"
#include "model/stroketext.h"
#include "platform/messagebox.h"
#include "render/myagg.h"
#include "ui/float_spin_edit.h"
#include "ui/padform_images.h"
#include "ui/layout_spin_edit.h"

namespace {

// The layers that receive the shown spoke mask when the pad page is set to all layers equal.
constexpr std::array<std::uint8_t, 4> kCopperLayers{LayerC1, LayerC2, LayerI1, LayerI2};

template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A blank edit marks a value that differs across the selection; each Apply*Page writes a field
// only when its edit holds text, so a blank keeps every object's own value.
bool holdsValue(const REzuDuroVave* e) { return !e->Text().trimmed().isEmpty(); }

// Clears the text and sets Mixed; showValue sets a value and clears Mixed again.
void blank(REzuDuroVave* e)
{
    e->SetText(QString());
    e->Mixed = true;
}

void showValue(REzuDuroVave* e, double v)
{
    e->SetValue(float(v));
    e->Mixed = false;
}

// Only what the copper layers keep: the cut-out flag stays 0 elsewhere.
std::uint8_t copperOnly(const TObjekt* e, bool on) { return IsCopperLayer(e->Layer) && on ? 1 : 0; }

// Auto-exclusive radio buttons cannot be unchecked directly, so exclusivity is switched off around
// setChecked(false). Afterwards no button of the group is checked, which the Apply methods read as
// leaving that field unchanged.
void uncheckAll(std::initializer_list<QRadioButton*> buttons)
{
    for (QRadioButton* b : buttons) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

void checkRadio(QRadioButton* b)
{
    b->setChecked(true);
}

// Shown position is the offset from the origin divided by 10000, e.g. coordinate 152500 with
// origin 2500 shows 15.0; positionWritten is the inverse, rounded half to even.
double positionShown(double coordinate, std::int32_t origin) { return (coordinate - origin) / 10000.0; }
double positionWritten(double value, std::int32_t origin) { return RoundHalfEven(value * 10000.0 + origin); }

// The pad picture in the middle of the spoke buttons.
QPixmap padPicture(bool smd)
{
    // A 28 by 28 picture: an SMD pad is a filled rectangle, a through pad a filled circle with a
    // white centre.
    QPixmap pm(28, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x78, 0x28));
    if (smd) {
        p.drawRect(5, 8, 18, 12);
    } else {
        p.drawEllipse(QRectF(3, 3, 22, 22));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(10, 10, 8, 8));
    }
    return pm;
}

// The end-form pictures of the track page: 0 round start, 1 round end,
// 2 flat end; each a short track piece seen from its end.
QIcon endFormIcon(int picture)
{
    QPixmap pm(30, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x60, 0xC0));
    if (picture == 2) {
        p.drawRect(QRectF(2, 2, 26, 10));
    } else {
        QPainterPath path;
        // The rounded rectangle is wider than the pixmap and shifted so only one rounded end
        // shows: x 2 keeps the left end inside, x -8 pushes the left end out and leaves the right
        // end at 28.
        path.addRoundedRect(QRectF(picture == 0 ? 2 : -8, 2, 36, 10), 5, 5);
        p.drawPath(path);
    }
    return QIcon(pm);
}

void setButtonColour(QAbstractButton* b, const QColor& c)
{
    // The colour is kept in the panelColour property as well as in the style sheet, because
    // SpokeButtonOn reads the property back to know the button's state.
    b->setProperty("panelColour", c);
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #606060; }").arg(c.name()));
}

QLabel* addLabel(QWidget* parent, QGridLayout* grid, const char* name, const char* text, int row, int col,
                 int span = 1)
{
    auto* l = named(new QLabel(QString::fromUtf8(text), parent), name);
    grid->addWidget(l, row, col, 1, span);
    return l;
}

// Each page gets a grid above a stretch, so its rows stay packed at the top.
QGridLayout* pageGrid(QWidget* page)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    outer->addLayout(grid);
    outer->addStretch(1);
    return grid;
}

}  // namespace

// The eight spoke buttons round the pad picture, named prefix1..prefix8;
// button k sits at (k - 1) x 45 degrees clockwise from the top.
static std::array<QToolButton*, 8> addSpokeButtons(QWidget* frame, QGridLayout* grid, const char* prefix)
{
    // Grid cells in button order: top middle, top right, right, bottom right, bottom, bottom left,
    // left, top left; the centre cell (1, 1) holds the pad picture.
    static const std::array<std::pair<int, int>, 8> cells{
        {{0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}};
    std::array<QToolButton*, 8> buttons{};
    for (int k = 0; k < 8; ++k) {
        buttons[k] = new QToolButton(frame);
        buttons[k]->setObjectName(QLatin1String(prefix) + QString::number(k + 1));
        buttons[k]->setFixedSize(20, 20);
        // Every button starts off, that is white.
        TEigenschaftenDlg::SetSpokeButton(buttons[k], false);
        grid->addWidget(buttons[k], cells[k].first, cells[k].second);
    }
    return buttons;
}

// The grey, partly checked state marks a check box whose objects disagree; every Apply method
// skips a grey box and leaves each object's flag as it was.
void SetCheckGrey(QCheckBox* box) { box->setCheckState(Qt::PartiallyChecked); }
bool CheckGrey(const QCheckBox* box) { return box->checkState() == Qt::PartiallyChecked; }

namespace {

void setCheck(QCheckBox* box, bool on)
{
    // Tristate is switched off whenever a page shows a single value, so a box greyed on an earlier
    // visit returns to two states.
    box->setTristate(false);
    box->setChecked(on);
}

// After a click the grey state is gone for good until the page shows again.
void settleCheck(QCheckBox* box)
{
    // A click on a tristate box can land on checked or unchecked; from then on tristate is dropped
    // so further clicks only toggle, while a click that leaves it grey keeps tristate.
    if (box->checkState() != Qt::PartiallyChecked)
        box->setTristate(false);
}

}  // namespace

// ---------------------------------------------------------------------------

TSpokeFrame::TSpokeFrame(QWidget* parent) : QWidget(parent) {}

void TSpokeFrame::paintEvent(QPaintEvent*)
{
    // Nothing is drawn unless ShowPadPage asked for the layer shape; the frame is then outlined in
    // ShapeColor and hatched when ShapeHatched is set.
    if (!ShapeVisible)
        return;
    QPainter p(this);
    QPen pen(ShapeColor, 2);
    p.setPen(pen);
    p.setBrush(ShapeHatched ? QBrush(ShapeColor, Qt::BDiagPattern) : QBrush(Qt::NoBrush));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

TEigenschaftenDlg::TEigenschaftenDlg(QWidget* parent) : QWidget(parent)
{
    // The frame is built first because each Build*Page fills a page of Notebook1 that BuildFrame
    // creates.
    setObjectName(QStringLiteral("EigenschaftenDlg"));
    BuildFrame();
    BuildPadPage();
    BuildTrackPage();
    BuildZonePage();
    BuildTextPage();
    BuildSmdPage();
    BuildCirclePage();
    BuildBoardPage();
    // At a logical DPI other than 96 the stacked pages switch to Arial at the same point size.
    if (screen() && std::lround(screen()->logicalDotsPerInch()) != 96) {
        QFont f(QStringLiteral("ARIAL"));
        f.setPointSize(Notebook1->font().pointSize());
        Notebook1->setFont(f);
    }
    SetCaptions();

    // Every spin edit takes its undo snapshot through the shared backup handler.
    for (REzuDuroVave* e : findChildren<REzuDuroVave*>())
        connect(e, &REzuDuroVave::OnBackup, this, [this] {
            // Backups are ignored while code fills the controls, so showing a page never takes an
            // undo snapshot.
            if (!Updating)
                BeforeChange();
        });
}

TEigenschaftenDlg::~TEigenschaftenDlg() = default;

// Every length and angle edit of the panel is made here; unit false leaves the unit off, which
// only the two arc angles use.
REzuDuroVave* TEigenschaftenDlg::LengthEdit(QWidget* parent, const char* name, float min, float max, float step,
                                            int decimals, bool unit)
{
    auto* e = named(new REzuDuroVave(parent), name);
    e->SetRange(min, max, step, decimals);
    e->SetMitEinheit(unit);
    e->setMinimumWidth(92);
    return e;
}

void TEigenschaftenDlg::BuildFrame()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // P_Typ carries the bold kind heading that RefreshFromSelection and LB1Select set.
    P_Typ = named(new QWidget(this), "P_Typ");
    auto* typ = new QHBoxLayout(P_Typ);
    typ->setContentsMargins(4, 2, 4, 2);
    L_Typ = named(new QLabel(P_Typ), "L_Typ");
    QFont bold = L_Typ->font();
    bold.setBold(true);
    L_Typ->setFont(bold);
    typ->addWidget(L_Typ);
    layout->addWidget(P_Typ);

    P_Multi = named(new QWidget(this), "P_Multi");
    auto* multi = new QVBoxLayout(P_Multi);
    multi->setContentsMargins(4, 0, 4, 2);
    multi->setSpacing(0);
    Panel2 = named(new QLabel(QStringLiteral("Multiselect:"), P_Multi), "Panel2");
    multi->addWidget(Panel2);
    // LB1 lists one row per selected kind on a transparent background; RefreshFromSelection sizes
    // it to its rows, so both scroll bars stay off.
    LB1 = named(new QListWidget(P_Multi), "LB1");
    LB1->setFrameShape(QFrame::NoFrame);
    LB1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LB1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LB1->setAutoFillBackground(false);
    LB1->viewport()->setAutoFillBackground(false);
    LB1->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    multi->addWidget(LB1);
    // Hidden until the selection holds more than one kind.
    P_Multi->setVisible(false);
    layout->addWidget(P_Multi);
    // Row changes made by code under Updating do not switch pages; RefreshFromSelection calls
    // LB1Select itself once it has filled the list.
    connect(LB1, &QListWidget::currentRowChanged, this, [this](int) {
        if (!Updating)
            LB1Select();
    });

    Notebook1 = named(new QStackedWidget(this), "Notebook1");
    // Seven blank pages; each Build*Page fills the one at its Page* index, so those constants must
    // be distinct and lie in 0 to 6.
    for (int i = 0; i < 7; ++i)
        Notebook1->addWidget(new QWidget(Notebook1));
    layout->addWidget(Notebook1, 1);
}

// ---- pad page ----

void TEigenschaftenDlg::BuildPadPage()
{
    QWidget* page = Notebook1->widget(PagePad);
    QGridLayout* g = pageGrid(page);
    addLabel(page, g, "Label26", "Form:", 0, 0);
    auto* forms = new QHBoxLayout();
    // The form and preset buttons open the menus SetMenus hands in; InstantPopup opens the menu on
    // any click.
    SB_LAForm = named(new QToolButton(page), "SB_LAForm");
    SB_LAForm->setPopupMode(QToolButton::InstantPopup);
    SB_LAForm->setIconSize(QSize(24, 24));
    SB_LoetaugenContainer = named(new QToolButton(page), "SB_LoetaugenContainer");
    SB_LoetaugenContainer->setPopupMode(QToolButton::InstantPopup);
    SB_LoetaugenContainer->setIcon(QIcon(ContainerImage(0)));
    forms->addWidget(SB_LAForm);
    forms->addWidget(SB_LoetaugenContainer);
    forms->addStretch(1);
    g->addLayout(forms, 0, 1);
    addLabel(page, g, "Label20", "Ø:", 1, 0);
    // Outer diameter starts at 0.05 and drill at 0; ApplyPadPage keeps the outer value no smaller
    // than the drill.
    SE_Aussen = LengthEdit(page, "SE_Aussen", 0.05f, 99.99f, 0.01f, 2);
    g->addWidget(SE_Aussen, 1, 1);
    addLabel(page, g, "Label22", "Ø Drill:", 2, 0);
    SE_Innen = LengthEdit(page, "SE_Innen", 0.0f, 99.99f, 0.01f, 2);
    g->addWidget(SE_Innen, 2, 1);
    CB_Via = named(new QCheckBox(QStringLiteral("Through pad"), page), "CB_Via");
    g->addWidget(CB_Via, 3, 0, 1, 2);
    Label1 = addLabel(page, g, "Label1", "Center:", 4, 0, 2);
    Label14 = addLabel(page, g, "Label14", "X:", 5, 0);
    SE_LA_X = LengthEdit(page, "SE_LA_X", -500.0f, 500.0f, 0.001f, 3);
    g->addWidget(SE_LA_X, 5, 1);
    Label19 = addLabel(page, g, "Label19", "Y:", 6, 0);
    SE_LA_Y = LengthEdit(page, "SE_LA_Y", -500.0f, 500.0f, 0.001f, 3);
    g->addWidget(SE_LA_Y, 6, 1);
    CB_ThermalPad = named(new QCheckBox(QStringLiteral("Thermal pad"), page), "CB_ThermalPad");
    g->addWidget(CB_ThermalPad, 7, 0, 1, 2);

    // Panel_TH holds the thermal-pad settings and is shown only by ShowPadPage for a single
    // thermal pad on a copper layer.
    Panel_TH = named(new QWidget(page), "Panel_TH");
    auto* th = new QGridLayout(Panel_TH);
    th->setContentsMargins(0, 0, 0, 0);
    addLabel(Panel_TH, th, "Label27", "Width:", 0, 0);
    L_THWidth = named(new QLabel(Panel_TH), "L_THWidth");
    th->addWidget(L_THWidth, 0, 1);
    TB_ThermalWidth = named(new QSlider(Qt::Horizontal, Panel_TH), "TB_ThermalWidth");
    // Spoke width slider from 50 to 300, starting at 100; its value is stored as the pad's
    // SpokeWidth.
    TB_ThermalWidth->setRange(50, 300);
    TB_ThermalWidth->setValue(100);
    // StrongFocus lets the slider take focus, so eventFilter sees its FocusIn and runs
    // CB_ThermalPadClick, which takes the undo snapshot before the slider moves.
    TB_ThermalWidth->setFocusPolicy(Qt::StrongFocus);
    th->addWidget(TB_ThermalWidth, 1, 0, 1, 2);
    RB_LA_LayerEqual = named(new QRadioButton(QStringLiteral("All layer equal"), Panel_TH), "RB_LA_LayerEqual");
    RB_LA_LayerIndividual =
        named(new QRadioButton(QStringLiteral("Layer individual"), Panel_TH), "RB_LA_LayerIndividual");
    RB_LA_LayerEqual->setChecked(true);
    th->addWidget(RB_LA_LayerEqual, 2, 0, 1, 2);
    th->addWidget(RB_LA_LayerIndividual, 3, 0, 1, 2);
    addLabel(Panel_TH, th, "Label31", "Positions:", 4, 0, 2);
    P_Positions = named(new TSpokeFrame(Panel_TH), "P_Positions");
    P_Positions->setFixedSize(96, 96);
    auto* pos = new QGridLayout(P_Positions);
    pos->setContentsMargins(6, 6, 6, 6);
    pos->setSpacing(4);
    Image2 = named(new QLabel(P_Positions), "Image2");
    Image2->setPixmap(padPicture(false));
    Image2->setAlignment(Qt::AlignCenter);
    pos->addWidget(Image2, 1, 1);
    th->addWidget(P_Positions, 5, 0, 1, 2, Qt::AlignHCenter);
    Panel_TH->setVisible(false);
    g->addWidget(Panel_TH, 8, 0, 1, 2);

    // The spoke buttons go into the grid around Image2; each lambda passes its own index k to
    // SB_TH1Click.
    SB_TH = addSpokeButtons(P_Positions, pos, "SB_TH");
    for (int k = 0; k < 8; ++k)
        connect(SB_TH[k], &QToolButton::clicked, this, [this, k] { SB_TH1Click(k); });

    // Size and position edits apply immediately without BeforeChange; their snapshot comes from
    // the OnBackup connection made in the constructor.
    for (REzuDuroVave* e : {SE_Aussen, SE_Innen, SE_LA_X, SE_LA_Y})
        connect(e, &REzuDuroVave::OnEditChange, this, [this, e] { SE_AussenEditChange(e); });
    connect(TB_ThermalWidth, &QSlider::valueChanged, this, [this] { SE_AussenEditChange(TB_ThermalWidth); });
    // settleCheck runs before the handler so the handler sees the box in its final two-state form.
    connect(CB_ThermalPad, &QCheckBox::clicked, this, [this] {
        settleCheck(CB_ThermalPad);
        CB_ThermalPadClick();
    });
    TB_ThermalWidth->installEventFilter(this);
    connect(CB_Via, &QCheckBox::clicked, this, [this] {
        settleCheck(CB_Via);
        CB_ViaClick();
    });
    connect(RB_LA_LayerEqual, &QRadioButton::clicked, this, [this] { RB_LA_LayerEqualClick(); });
    connect(RB_LA_LayerIndividual, &QRadioButton::clicked, this, [this] { RB_LA_LayerIndividualClick(); });
}

void TEigenschaftenDlg::BuildSmdPage()
{
    QWidget* page = Notebook1->widget(PageSmd);
    QGridLayout* g = pageGrid(page);
    // Same structure as the pad page without form, drill and via; the SMD thermal frame has no
    // layer options and no shape drawing, so it is a plain widget rather than a TSpokeFrame.
    SB_SMDContainer = named(new QToolButton(page), "SB_SMDContainer");
    SB_SMDContainer->setPopupMode(QToolButton::InstantPopup);
    SB_SMDContainer->setIcon(QIcon(ContainerImage(0)));
    g->addWidget(SB_SMDContainer, 0, 1, Qt::AlignLeft);
    addLabel(page, g, "Label32", "X:", 1, 0);
    // Side lengths from 0.05 to 99.99, shown with two decimals.
    SE_SMDPad_X = LengthEdit(page, "SE_SMDPad_X", 0.05f, 99.99f, 0.01f, 2);
    g->addWidget(SE_SMDPad_X, 1, 1);
    addLabel(page, g, "Label33", "Y:", 2, 0);
    SE_SMDPad_Y = LengthEdit(page, "SE_SMDPad_Y", 0.05f, 99.99f, 0.01f, 2);
    g->addWidget(SE_SMDPad_Y, 2, 1);
    Label13 = addLabel(page, g, "Label13", "Center:", 3, 0, 2);
    Label24 = addLabel(page, g, "Label24", "X:", 4, 0);
    SE_SMD_X = LengthEdit(page, "SE_SMD_X", -500.0f, 500.0f, 0.001f, 3);
    g->addWidget(SE_SMD_X, 4, 1);
    Label25 = addLabel(page, g, "Label25", "Y:", 5, 0);
    SE_SMD_Y = LengthEdit(page, "SE_SMD_Y", -500.0f, 500.0f, 0.001f, 3);
    g->addWidget(SE_SMD_Y, 5, 1);
    CB_SMD_ThermalPad = named(new QCheckBox(QStringLiteral("Thermal pad"), page), "CB_SMD_ThermalPad");
    g->addWidget(CB_SMD_ThermalPad, 6, 0, 1, 2);

    Panel_SMD_TH = named(new QWidget(page), "Panel_SMD_TH");
    auto* th = new QGridLayout(Panel_SMD_TH);
    th->setContentsMargins(0, 0, 0, 0);
    addLabel(Panel_SMD_TH, th, "Label28", "Width:", 0, 0);
    L_SMD_THWidth = named(new QLabel(Panel_SMD_TH), "L_SMD_THWidth");
    th->addWidget(L_SMD_THWidth, 0, 1);
    TB_SMD_ThermalWidth = named(new QSlider(Qt::Horizontal, Panel_SMD_TH), "TB_SMD_ThermalWidth");
    TB_SMD_ThermalWidth->setRange(50, 300);
    TB_SMD_ThermalWidth->setValue(100);
    TB_SMD_ThermalWidth->setFocusPolicy(Qt::StrongFocus);
    th->addWidget(TB_SMD_ThermalWidth, 1, 0, 1, 2);
    auto* frame = new QWidget(Panel_SMD_TH);
    frame->setFixedSize(96, 96);
    auto* pos = new QGridLayout(frame);
    pos->setContentsMargins(6, 6, 6, 6);
    pos->setSpacing(4);
    Image3 = named(new QLabel(frame), "Image3");
    Image3->setPixmap(padPicture(true));
    Image3->setAlignment(Qt::AlignCenter);
    pos->addWidget(Image3, 1, 1);
    th->addWidget(frame, 2, 0, 1, 2, Qt::AlignHCenter);
    Panel_SMD_TH->setVisible(false);
    g->addWidget(Panel_SMD_TH, 7, 0, 1, 2);

    SB_SMD_TH = addSpokeButtons(frame, pos, "SB_SMD_TH");
    for (int k = 0; k < 8; ++k)
        connect(SB_SMD_TH[k], &QToolButton::clicked, this, [this, k] { SB_SMD_TH1Click(k); });

    for (REzuDuroVave* e : {SE_SMDPad_X, SE_SMDPad_Y, SE_SMD_X, SE_SMD_Y})
        connect(e, &REzuDuroVave::OnEditChange, this, [this, e] { SE_SMDPad_XEditChange(e); });
    connect(TB_SMD_ThermalWidth, &QSlider::valueChanged, this,
            [this] { SE_SMDPad_XEditChange(TB_SMD_ThermalWidth); });
    connect(CB_SMD_ThermalPad, &QCheckBox::clicked, this, [this] {
        settleCheck(CB_SMD_ThermalPad);
        CB_SMD_ThermalPadClick();
    });
    TB_SMD_ThermalWidth->installEventFilter(this);
}

// ---- track, zone, text and circle pages ----

void TEigenschaftenDlg::BuildTrackPage()
{
    QWidget* page = Notebook1->widget(PageTrack);
    QGridLayout* g = pageGrid(page);
    addLabel(page, g, "Label4", "Width:", 0, 0);
    // A track width of 0 is allowed.
    SE_Breite1 = LengthEdit(page, "SE_Breite1", 0.0f, 99.99f, 0.01f, 2);
    g->addWidget(SE_Breite1, 0, 1);
    Label5 = addLabel(page, g, "Label5", "Length:", 1, 0);
    // Length, node count and Imax labels are filled only for a single track by ShowTrackPage.
    L_Laenge = named(new QLabel(page), "L_Laenge");
    g->addWidget(L_Laenge, 1, 1);
    Label7 = addLabel(page, g, "Label7", "Nodes:", 2, 0);
    L_KnotenAnz = named(new QLabel(page), "L_KnotenAnz");
    g->addWidget(L_KnotenAnz, 2, 1);
    Label8 = addLabel(page, g, "Label8", "Imax*:", 3, 0);
    L_IMax = named(new QLabel(page), "L_IMax");
    g->addWidget(L_IMax, 3, 1);
    // A flat button showing the Imax settings text; a click hands over to OnImaxClick.
    SB_Imax = named(new QPushButton(page), "SB_Imax");
    SB_Imax->setFlat(true);
    g->addWidget(SB_Imax, 4, 0, 1, 2);
    auto* ends = new QHBoxLayout();
    SB_StartFlat = named(new QToolButton(page), "SB_StartFlat");
    SB_EndFlat = named(new QToolButton(page), "SB_EndFlat");
    // Start and end buttons show a picture from endFormIcon; ShowTrackPage sets it from the track
    // and each click toggles it.
    for (QToolButton* b : {SB_StartFlat, SB_EndFlat}) {
        b->setIconSize(QSize(30, 14));
        b->setAutoFillBackground(true);
        ends->addWidget(b);
    }
    ends->addStretch(1);
    g->addLayout(ends, 5, 0, 1, 2);
    CB_TrackSperrflaeche = named(new QCheckBox(QStringLiteral("Cutout-area"), page), "CB_TrackSperrflaeche");
    g->addWidget(CB_TrackSperrflaeche, 6, 0, 1, 2);

    connect(SE_Breite1, &REzuDuroVave::OnEditChange, this, [this] { SE_Breite1EditChange(SE_Breite1); });
    connect(SB_StartFlat, &QToolButton::clicked, this, [this] { SB_StartFlatClick(); });
    connect(SB_EndFlat, &QToolButton::clicked, this, [this] { SB_EndFlatClick(); });
    connect(CB_TrackSperrflaeche, &QCheckBox::clicked, this, [this] {
        settleCheck(CB_TrackSperrflaeche);
        CB_TrackSperrflaecheClick();
    });
    connect(SB_Imax, &QPushButton::clicked, this, [this] { SB_ImaxClick(); });
}

void TEigenschaftenDlg::BuildZonePage()
{
    QWidget* page = Notebook1->widget(PageZone);
    QGridLayout* g = pageGrid(page);
    addLabel(page, g, "Label11", "Outline", 0, 0);
    SE_Breite2 = LengthEdit(page, "SE_Breite2", 0.0f, 99.99f, 0.01f, 2);
    g->addWidget(SE_Breite2, 0, 1);
    Label6 = addLabel(page, g, "Label6", "Nodes:", 1, 0);
    L_KnotenAnz2 = named(new QLabel(page), "L_KnotenAnz2");
    g->addWidget(L_KnotenAnz2, 1, 1);
    CB_Hatch = named(new QCheckBox(QStringLiteral("Hatched"), page), "CB_Hatch");
    g->addWidget(CB_Hatch, 2, 0, 1, 2);
    // The two hatch radios sit in a widget of their own, so they form an exclusive group apart
    // from the other radios of the panel.
    auto* radios = new QWidget(page);
    auto* r = new QGridLayout(radios);
    r->setContentsMargins(12, 0, 0, 0);
    RB_Aussenlinie = named(new QRadioButton(QStringLiteral("Outline:"), radios), "RB_Aussenlinie");
    RB_HatchRaster = named(new QRadioButton(QStringLiteral("Self-defined"), radios), "RB_HatchRaster");
    // Hatch pitch at least 0.5; ApplyZonePage also caps it at HatchPitchLimit.
    SE_HatchRaster = LengthEdit(radios, "SE_HatchRaster", 0.5f, 99.99f, 0.01f, 2);
    r->addWidget(RB_Aussenlinie, 0, 0, 1, 2);
    r->addWidget(RB_HatchRaster, 1, 0);
    r->addWidget(SE_HatchRaster, 2, 0);
    g->addWidget(radios, 3, 0, 1, 2);
    CB_Sperrflaeche = named(new QCheckBox(QStringLiteral("Cutout-area"), page), "CB_Sperrflaeche");
    g->addWidget(CB_Sperrflaeche, 4, 0, 1, 2);

    for (REzuDuroVave* e : {SE_Breite2, SE_HatchRaster})
        connect(e, &REzuDuroVave::OnEditChange, this, [this, e] { SE_Breite2EditChange(e); });
    // Both zone check boxes and both radios share CB_HatchClick, which takes a snapshot and
    // applies the whole zone page.
    for (QCheckBox* b : {CB_Hatch, CB_Sperrflaeche})
        connect(b, &QCheckBox::clicked, this, [this, b] {
            settleCheck(b);
            CB_HatchClick();
        });
    for (QRadioButton* b : {RB_Aussenlinie, RB_HatchRaster})
        connect(b, &QRadioButton::clicked, this, [this] { CB_HatchClick(); });
}

void TEigenschaftenDlg::BuildTextPage()
{
    QWidget* page = Notebook1->widget(PageText);
    QGridLayout* g = pageGrid(page);
    E_Text = named(new QLineEdit(page), "E_Text");
    // The text is limited to 50 characters.
    E_Text->setMaxLength(50);
    g->addWidget(E_Text, 0, 0, 1, 2);
    addLabel(page, g, "Label2", "Text height:", 1, 0);
    SE_Hoehe = LengthEdit(page, "SE_Hoehe", 0.1f, 99.99f, 0.1f, 1);
    g->addWidget(SE_Hoehe, 1, 1);

    auto* angle = named(new QGroupBox(QStringLiteral("Angle"), page), "GroupBox1");
    auto* a = new QGridLayout(angle);
    // Whole degrees from 0 to 359 in steps of 1.
    SE_Winkel = named(new TMySpinEdit(angle), "SE_Winkel");
    SE_Winkel->SetMinValue(0);
    SE_Winkel->SetMaxValue(359);
    SE_Winkel->SetIncrement(1);
    SE_Winkel->SetNachkommaStellen(0);
    a->addWidget(SE_Winkel, 0, 0, 1, 4);
    static const std::array<std::pair<const char*, int>, 4> presets{
        {{"B_W0", 0}, {"B_W90", 90}, {"B_W180", 180}, {"B_W270", 270}}};
    for (int i = 0; i < 4; ++i) {
        B_W[i] = named(new QPushButton(QString::number(presets[i].second) + QStringLiteral("°"), angle),
                       presets[i].first);
        B_W[i]->setMaximumWidth(40);
        a->addWidget(B_W[i], 1, i);
        // Each preset captures its own angle by value; B_W0Click puts it into SE_Winkel and
        // applies it.
        connect(B_W[i], &QPushButton::clicked, this, [this, v = presets[i].second] { B_W0Click(v); });
    }
    g->addWidget(angle, 2, 0, 1, 2);

    auto* mirror = named(new QGroupBox(QStringLiteral("Mirror"), page), "GroupBox2");
    auto* m = new QHBoxLayout(mirror);
    CB_Horz = named(new QCheckBox(QStringLiteral("Horizontal"), mirror), "CB_Horz");
    CB_Vert = named(new QCheckBox(QStringLiteral("Vertical"), mirror), "CB_Vert");
    m->addWidget(CB_Horz);
    m->addWidget(CB_Vert);
    g->addWidget(mirror, 3, 0, 1, 2);

    auto* style = named(new QGroupBox(QStringLiteral("Style"), page), "GroupBox7");
    auto* s = new QVBoxLayout(style);
    RB_Stil_Eng = named(new QRadioButton(QStringLiteral("Narrow"), style), "RB_Stil_Eng");
    RB_Stil_Normal = named(new QRadioButton(QStringLiteral("Normal"), style), "RB_Stil_Normal");
    RB_Stil_Weit = named(new QRadioButton(QStringLiteral("Wide"), style), "RB_Stil_Weit");
    for (QRadioButton* b : {RB_Stil_Eng, RB_Stil_Normal, RB_Stil_Weit})
        s->addWidget(b);
    g->addWidget(style, 4, 0);
    auto* width = named(new QGroupBox(QStringLiteral("Width"), page), "GroupBox3");
    auto* w = new QVBoxLayout(width);
    RB_Duenn = named(new QRadioButton(QStringLiteral("Thin"), width), "RB_Duenn");
    RB_Normal = named(new QRadioButton(QStringLiteral("Normal"), width), "RB_Normal");
    RB_Dick = named(new QRadioButton(QStringLiteral("Bold"), width), "RB_Dick");
    for (QRadioButton* b : {RB_Duenn, RB_Normal, RB_Dick})
        w->addWidget(b);
    g->addWidget(width, 4, 1);
    addLabel(page, g, "Label29", "text-thickness:", 5, 0);
    L_Textstaerke = named(new QLabel(page), "L_Textstaerke");
    g->addWidget(L_Textstaerke, 5, 1);
    CB_TextSperrflaeche = named(new QCheckBox(QStringLiteral("Cutout-area"), page), "CB_TextSperrflaeche");
    g->addWidget(CB_TextSperrflaeche, 6, 0, 1, 2);

    // FocusIn on the text or angle edit runs E_TextEnter through eventFilter, taking one snapshot
    // before typing begins; later keystrokes go through E_TextChange, which applies without a
    // snapshot.
    E_Text->installEventFilter(this);
    SE_Winkel->installEventFilter(this);
    // Check boxes and radios apply through E_TextEnter, so each click takes its own snapshot.
    for (QCheckBox* b : {CB_TextSperrflaeche, CB_Vert, CB_Horz})
        connect(b, &QCheckBox::clicked, this, [this, b] {
            settleCheck(b);
            E_TextEnter();
        });
    for (QRadioButton* b : {RB_Stil_Eng, RB_Stil_Normal, RB_Stil_Weit, RB_Duenn, RB_Normal, RB_Dick})
        connect(b, &QRadioButton::clicked, this, [this] { E_TextEnter(); });
    // textEdited fires only for user edits, not for the setText calls in ShowTextPage.
    connect(E_Text, &QLineEdit::textEdited, this, [this] { E_TextChange(E_Text); });
    connect(SE_Winkel, &TMySpinEdit::OnChange, this, [this] { E_TextChange(SE_Winkel); });
    connect(SE_Hoehe, &REzuDuroVave::OnEditChange, this, [this] { E_TextChange(SE_Hoehe); });
}

void TEigenschaftenDlg::BuildCirclePage()
{
    QWidget* page = Notebook1->widget(PageCircle);
    QGridLayout* g = pageGrid(page);
    addLabel(page, g, "Label23", "Center:", 0, 0, 2);
    addLabel(page, g, "Label30", "X:", 1, 0);
    // Centre range -299.99 to 500, unlike the -500 to 500 of the pad positions.
    SE_Ring_X = LengthEdit(page, "SE_Ring_X", -299.99f, 500.0f, 0.01f, 2);
    g->addWidget(SE_Ring_X, 1, 1);
    addLabel(page, g, "Label34", "Y:", 2, 0);
    SE_Ring_Y = LengthEdit(page, "SE_Ring_Y", -299.99f, 500.0f, 0.01f, 2);
    g->addWidget(SE_Ring_Y, 2, 1);
    addLabel(page, g, "Label18", "Diameter:", 3, 0);
    SE_Durchmesser = LengthEdit(page, "SE_Durchmesser", 0.01f, 500.0f, 0.01f, 2);
    g->addWidget(SE_Durchmesser, 3, 1);
    addLabel(page, g, "Label21", "Track width:", 4, 0);
    SE_Breite3 = LengthEdit(page, "SE_Breite3", 0.0f, 99.99f, 0.01f, 2);
    g->addWidget(SE_Breite3, 4, 1);
    addLabel(page, g, "Label15", "Start angle:", 5, 0);
    // The angles have no unit and are left out of LengthEdits, so ApplyUnits never converts them.
    SE_StartWinkel = LengthEdit(page, "SE_StartWinkel", 0.0f, 359.99f, 0.01f, 2, false);
    g->addWidget(SE_StartWinkel, 5, 1);
    addLabel(page, g, "Label16", "Stop angle:", 6, 0);
    SE_StopWinkel = LengthEdit(page, "SE_StopWinkel", 0.0f, 359.99f, 0.01f, 2, false);
    g->addWidget(SE_StopWinkel, 6, 1);
    auto* note = addLabel(page, g, "Label17", "The segment is drawn anticlockwise from the start to the stop angle.",
                          7, 0, 2);
    note->setWordWrap(true);
    CB_Fuellung = named(new QCheckBox(QStringLiteral("Filled"), page), "CB_Fuellung");
    g->addWidget(CB_Fuellung, 8, 0, 1, 2);
    L_Fuellung = named(new QLabel(QStringLiteral("No Gerber export fot filled segments."), page), "L_Fuellung");
    L_Fuellung->setWordWrap(true);
    g->addWidget(L_Fuellung, 9, 0, 1, 2);
    CB_RingSperrflaeche = named(new QCheckBox(QStringLiteral("Cutout-area"), page), "CB_RingSperrflaeche");
    g->addWidget(CB_RingSperrflaeche, 10, 0, 1, 2);

    // Every circle edit reports to SE_Breite3EditChange, which applies the whole circle page.
    for (REzuDuroVave* e : {SE_StartWinkel, SE_StopWinkel, SE_Durchmesser, SE_Breite3, SE_Ring_X, SE_Ring_Y})
        connect(e, &REzuDuroVave::OnEditChange, this, [this, e] { SE_Breite3EditChange(e); });
    for (QCheckBox* b : {CB_Fuellung, CB_RingSperrflaeche})
        connect(b, &QCheckBox::clicked, this, [this, b] {
            settleCheck(b);
            CB_FuellungClick();
        });
}

void TEigenschaftenDlg::BuildBoardPage()
{
    QWidget* page = Notebook1->widget(PageBoard);
    QGridLayout* g = pageGrid(page);
    addLabel(page, g, "Label3", "Width:", 0, 0);
    // Board size from 1 to 500 in each direction.
    SE_BoardX = LengthEdit(page, "SE_BoardX", 1.0f, 500.0f, 0.01f, 2);
    g->addWidget(SE_BoardX, 0, 1);
    addLabel(page, g, "Label9", "Height:", 1, 0);
    SE_BoardY = LengthEdit(page, "SE_BoardY", 1.0f, 500.0f, 0.01f, 2);
    g->addWidget(SE_BoardY, 1, 1);
    addLabel(page, g, "L_Flaeche", "Area:", 2, 0);
    L_CM2 = named(new QLabel(page), "L_CM2");
    g->addWidget(L_CM2, 2, 1);
    addLabel(page, g, "Label10", "Name:", 3, 0);
    E_Board = named(new QLineEdit(page), "E_Board");
    g->addWidget(E_Board, 3, 1);
    CB_InnerLayer = named(new QCheckBox(QStringLiteral("Multilayer"), page), "CB_InnerLayer");
    g->addWidget(CB_InnerLayer, 4, 0, 1, 2);

    // Size, name and multilayer changes all go to SE_BoardXEditChange, which tells them apart by
    // sender.
    for (REzuDuroVave* e : {SE_BoardX, SE_BoardY})
        connect(e, &REzuDuroVave::OnEditChange, this, [this, e] { SE_BoardXEditChange(e); });
    connect(E_Board, &QLineEdit::textEdited, this, [this] { SE_BoardXEditChange(E_Board); });
    connect(CB_InnerLayer, &QCheckBox::clicked, this, [this] { SE_BoardXEditChange(CB_InnerLayer); });
    // FocusIn on the name box clears NameBackupTaken, so each visit of the box takes one snapshot
    // at its first edit.
    E_Board->installEventFilter(this);
}

// ---------------------------------------------------------------------------
// Frame.

void TEigenschaftenDlg::SetMenus(QMenu* padForms, QMenu* padPresets, QMenu* smdPresets)
{
    SB_LAForm->setMenu(padForms);
    SB_LoetaugenContainer->setMenu(padPresets);
    SB_SMDContainer->setMenu(smdPresets);
}

void TEigenschaftenDlg::SetCaptions()
{
    // German, English, French of every captioned control.
    static const TLanguageText texts[] = {
        {"Panel2", "Mehrfachauswahl:", "Multiselect:", "Multi-Sélection:"},
        {"Label3", "Breite:", "Width:", "Largeur:"},
        {"Label9", "Höhe:", "Height:", "Hauteur:"},
        {"L_Flaeche", "Fläche:", "Area:", "Surface:"},
        {"Label10", "Name:", "Name:", "Nom:"},
        {"CB_InnerLayer", "Mehrlagig", "Multilayer", "Multicouche"},
        {"Label1", "Mitte:", "Center:", "Centre:"},
        {"Label13", "Mitte:", "Center:", "Centre:"},
        {"Label26", "Form:", "Shape:", "Forme:"},
        {"Label22", "Ø Bohrung:", "Ø Drill:", "Ø Perçage:"},
        {"CB_Via", "Durchkontaktiert", "Through pad", "Via"},
        {"CB_ThermalPad", "Thermal-Pad", "Thermal pad", "Past. thermique"},
        {"CB_SMD_ThermalPad", "Thermal-Pad", "Thermal pad", "Past. thermique"},
        {"Label27", "Breite:", "Width:", "Epaiss.:"},
        {"Label28", "Breite:", "Width:", "Epaiss.:"},
        {"Label31", "Positionen:", "Positions:", "Positions:"},
        {"RB_LA_LayerEqual", "Alle Layer gleich", "All layer equal", "Couches ident."},
        {"RB_LA_LayerIndividual", "Layer einzeln", "Layer individual", "Couche individ."},
        {"Label4", "Breite:", "Width:", "Epaisseur:"},
        {"Label5", "Länge:", "Length:", "Longueur:"},
        {"Label7", "Knoten:", "Nodes:", "Côtés:"},
        {"Label6", "Knoten:", "Nodes:", "Côtés:"},
        {"Label8", "Imax*:", "Imax*:", "Imax*:"},
        {"CB_TrackSperrflaeche", "Sperrfläche", "Cutout-area", "Cutout-area"},
        {"CB_Sperrflaeche", "Sperrfläche", "Cutout-area", "Cutout-area"},
        {"CB_TextSperrflaeche", "Sperrfläche", "Cutout-area", "Cutout-area"},
        {"CB_RingSperrflaeche", "Sperrfläche", "Cutout-area", "Cutout-area"},
        {"Label11", "Umriss", "Outline", "Contour:"},
        {"CB_Hatch", "Schraffiert", "Hatched", "Hachurer"},
        {"RB_Aussenlinie", "Umriss:", "Outline:", "Contour"},
        {"RB_HatchRaster", "Eigenes", "Self-defined", "Individu"},
        {"Label12", "Breite:", "Width:", "Epaisseur:"},
        {"Label2", "Texthöhe:", "Text height:", "Hauteur:"},
        {"Label29", "Strichstärke:", "text-thickness:", "text-thickness:"},
        {"GroupBox1", "Winkel", "Angle", "Angle"},
        {"GroupBox2", "Spiegeln", "Mirror", "Miroir"},
        {"CB_Horz", "Horizontal", "Horizontal", "Horizontal"},
        {"CB_Vert", "Vertikal", "Vertical", "Vertical"},
        {"GroupBox7", "Stil", "Style", "Style"},
        {"RB_Stil_Eng", "Schmal", "Narrow", "Etroit"},
        {"RB_Stil_Normal", "Normal", "Normal", "Normal"},
        {"RB_Stil_Weit", "Breit", "Wide", "Large"},
        {"GroupBox3", "Stärke", "Width", "Epaisseur"},
        {"RB_Duenn", "Dünn", "Thin", "Clair"},
        {"RB_Normal", "Normal", "Normal", "Normal"},
        {"RB_Dick", "Fett", "Bold", "Gras"},
        {"Label23", "Mitte:", "Center:", "Centre:"},
        {"Label21", "Bahnbreite:", "Track width:", "Epaisseur:"},
        {"Label15", "Startwinkel:", "Start angle:", "Démarrer angle:"},
        {"Label16", "Stoppwinkel:", "Stop angle:", "Finir angle:"},
        {"Label18", "Durchmesser:", "Diameter:", "Diamètre:"},
        {"CB_Fuellung", "Gefüllt", "Filled", "Remplir segment"},
        {"L_Fuellung", "Gefüllte Segmente werden nicht als Gerber ausgegeben.",
         "No Gerber export fot filled segments.", "Aucune exportation Gerber pour les segments remplir"},
        {"Label17", "Das Segment wird vom Start- zum Stoppwinkel gegen den Uhrzeigersinn gezeichnet.",
         "The segment is drawn anticlockwise from the start to the stop angle.",
         "Le segment est dessiné sens inverse des aiguilles d´une montre (du début à la fin)."},
    };
    // Each entry is looked up by object name, and LanguageTextOf picks the German, English or
    // French column for the current language.
    for (const TLanguageText& t : texts)
        SetControlCaption(this, t.Name, LanguageTextOf(t));
}

int TEigenschaftenDlg::CurrentPage() const { return Notebook1->currentIndex(); }

void TEigenschaftenDlg::ShowPage(int page) { Notebook1->setCurrentIndex(page); }

// Each hook is called only when set, so the panel also works with no owner attached.
void TEigenschaftenDlg::BeforeChange()
{
    if (OnBeforeChange)
        OnBeforeChange();
}

void TEigenschaftenDlg::ValuesChanged(QObject* sender)
{
    if (OnValuesChanged)
        OnValuesChanged(sender);
}

void TEigenschaftenDlg::Repaint()
{
    if (UpdateBoard)
        UpdateBoard();
}

void TEigenschaftenDlg::RefreshFromSelection()
{
    // Every kind list is emptied and refilled from the selected objects; hidden text labels and
    // kinds outside the six listed stay out of the panel.
    for (auto& list : KindLists)
        list.clear();
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected)
            continue;
        switch (e->Kind) {
        case KindPad: Kind(PanelKind::Pads).push_back(e); break;
        case KindSmdPad: Kind(PanelKind::SmdPads).push_back(e); break;
        case KindText:
            if (e->IsHiddenLabel())
                break;
            Kind(PanelKind::Texts).push_back(e);
            break;
        case KindCircle: Kind(PanelKind::Circles).push_back(e); break;
        case KindTrack: Kind(PanelKind::Tracks).push_back(e); break;
        case KindZone: Kind(PanelKind::Zones).push_back(e); break;
        default: break;
        }
    }

    // Updating stays raised while the list is rebuilt so currentRowChanged from LB1 cannot switch
    // pages half-way.
    Updating = 1;
    LB1->clear();
    for (int k = 0; k < PanelKindCount; ++k) {
        const int n = static_cast<int>(KindLists[k].size());
        if (n == 0)
            continue;
        // The row text drops the first two characters of the kind word; UserRole keeps the kind
        // index LB1Select switches on, and UserRole + 1 the count with the full word.
        const QString word = qs(PanelKindWord(static_cast<PanelKind>(k), n, LanguageState));
        auto* item = new QListWidgetItem(QString::number(n) + QLatin1Char('\t') + word.mid(2), LB1);
        item->setData(Qt::UserRole, k);
        item->setData(Qt::UserRole + 1, QString::number(n) + word);
    }
    const int lines = LB1->count();
    // 16 pixels per row plus the frame, e.g. three kinds give 48 plus twice the frame width; the
    // list itself shows only for more than one kind.
    LB1->setFixedHeight(16 * lines + 2 * LB1->frameWidth());
    P_Multi->setVisible(lines > 1);
    Updating = 0;

    // The first row is selected under Updating so its signal does not show the page; LB1Select is
    // then called once directly.
    if (lines > 0) {
        Updating = 1;
        LB1->setCurrentRow(0);
        Updating = 0;
        LB1Select();
    } else {
        // An empty selection shows the board page with the heading in French for LanguageState 2,
        // English for 1 and German otherwise.
        L_Typ->setText(QString::fromUtf8(LanguageState == 2 ? "Carte" : LanguageState == 1 ? "Board" : "Platine"));
        ShowBoardPage();
    }
}

void TEigenschaftenDlg::LB1Select()
{
    QListWidgetItem* item = LB1->currentItem();
    if (!item)
        return;
    const int k = item->data(Qt::UserRole).toInt();
    // The heading is the row text with its tab turned into a space.
    L_Typ->setText(item->text().replace(QLatin1Char('\t'), QLatin1Char(' ')));
    switch (static_cast<PanelKind>(k)) {
    case PanelKind::Pads: ShowPadPage(); break;
    case PanelKind::SmdPads: ShowSmdPage(); break;
    case PanelKind::Texts: ShowTextPage(); break;
    case PanelKind::Circles: ShowCirclePage(); break;
    case PanelKind::Tracks: ShowTrackPage(); break;
    case PanelKind::Zones: ShowZonePage(); break;
    }
}

// All REzuDuroVave children except the two arc angle edits, which carry no unit.
std::vector<REzuDuroVave*> TEigenschaftenDlg::LengthEdits() const
{
    std::vector<REzuDuroVave*> all;
    for (REzuDuroVave* e : findChildren<REzuDuroVave*>())
        if (e != SE_StartWinkel && e != SE_StopWinkel)
            all.push_back(e);
    return all;
}

void TEigenschaftenDlg::ApplyUnits()
{
    Updating = 1;
    for (REzuDuroVave* e : LengthEdits()) {
        // An edit that was blank, marking mixed values, is blanked again after the unit switch so
        // it still reads as mixed.
        const bool blankNow = e->Text().trimmed().isEmpty();
        e->SetMIL(ShowMil != 0);
        if (blankNow)
            e->SetText(QString());
    }
    // The area and text thickness labels depend on the unit, so they are rewritten here too.
    ShowBoardArea();
    ShowTextThickness();
    Updating = 0;
}

void TEigenschaftenDlg::FormShow() { ApplyUnits(); }

// Units are reapplied on every show, so a unit change made while the panel was hidden takes
// effect.
void TEigenschaftenDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

bool TEigenschaftenDlg::eventFilter(QObject* watched, QEvent* event)
{
    // FocusIn starts the snapshot handlers: the text and angle edits run E_TextEnter, each thermal
    // slider runs its thermal-pad click handler, and the board name box re-arms its one-per-visit
    // snapshot. The event is then handed to the base filter.
    if (event->type() == QEvent::FocusIn) {
        if (watched == E_Text || watched == SE_Winkel)
            E_TextEnter();
        else if (watched == TB_ThermalWidth)
            CB_ThermalPadClick();
        else if (watched == TB_SMD_ThermalWidth)
            CB_SMD_ThermalPadClick();
        else if (watched == E_Board)
            NameBackupTaken = false;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Board page.

BoardPageValues TEigenschaftenDlg::ReadBoardPage()
{
    // Reads the board controls as they stand; nothing is written to the document here.
    BoardPageValues v;
    v.WidthMm = SE_BoardX->GetValue();
    v.HeightMm = SE_BoardY->GetValue();
    v.Name = E_Board->text().toStdString();
    v.InnerLayers = CB_InnerLayer->isChecked();
    return v;
}

void TEigenschaftenDlg::ShowBoardPage()
{
    Updating = 1;
    ShowPage(PageBoard);
    // Board size is divided by 10000 like every length here, e.g. a BoardWidth of 1000000 shows as
    // 100.
    showValue(SE_BoardX, BoardWidth / 10000.0);
    showValue(SE_BoardY, BoardHeight / 10000.0);
    // The name is shown only when ActiveBoard indexes a tab; otherwise the box keeps its previous
    // text.
    if (ActiveBoard >= 0 && static_cast<std::size_t>(ActiveBoard) < BoardTabs.size())
        E_Board->setText(qs(BoardTabs[static_cast<std::size_t>(ActiveBoard)]).trimmed());
    ShowBoardArea();
    setCheck(CB_InnerLayer, InnerLayersEnabled != 0);
    // Re-arms the rename snapshot for the board now shown.
    NameBackupTaken = false;
    Updating = 0;
}

void TEigenschaftenDlg::ShowBoardArea()
{
    L_CM2->setText(qs(BoardAreaText(SE_BoardX->GetValue(), SE_BoardY->GetValue(), ShowMil != 0)));
}

void TEigenschaftenDlg::SE_BoardXEditChange(QObject* sender)
{
    if (Updating)
        return;
    // Unchecking multilayer while any object lies on I1 or I2 asks first; Cancel puts the tick
    // back under Updating and returns before any snapshot or change.
    if (sender == CB_InnerLayer && !CB_InnerLayer->isChecked()) {
        const bool innerUsed = std::any_of(ObjectList->begin(), ObjectList->end(), [](const TObjekt* e) {
            return e->Layer == LayerI1 || e->Layer == LayerI2;
        });
        if (innerUsed) {
            const char* text = LanguageState == 2
                                   ? "Tous les éléments des couches internes I1 et I2 seront effacés.\r\rContinuer ?"
                               : LanguageState == 1
                                   ? "All elements on the inner layer I1 and I2 will be deleted.\r\rContinue ?"
                                   : "Alle Elemente auf den inneren Layern I1 und I2 werden gelöscht.\r\rFortfahren ?";
            if (ShowMessageBox(text, "Brenvale", MsgIcon::Question, MsgButtons::OkCancel, 0, true, this) != IDOK) {
                Updating = 1;
                CB_InnerLayer->setChecked(true);
                Updating = 0;
                return;
            }
        }
    }
    // Switching the inner layers and renaming the board can be undone too:
    // the snapshot keeps the inner-layer flag and the tab text. A rename
    // takes one snapshot per visit of the name box.
    if (sender == CB_InnerLayer)
        BeforeChange();
    else if (sender == E_Board && !NameBackupTaken) {
        NameBackupTaken = true;
        BeforeChange();
    }
    ApplyBoardPage();
}

void TEigenschaftenDlg::ApplyBoardPage()
{
    if (Updating)
        return;
    for (REzuDuroVave* e : {SE_BoardX, SE_BoardY})
        if (holdsValue(e))
            e->SetValue(e->GetValue());
    ShowBoardArea();
    // Board values reach the document only through OnBoardChanged; this method changes nothing
    // outside the panel itself.
    if (OnBoardChanged)
        OnBoardChanged();
}

// ---------------------------------------------------------------------------
// Spoke and end-form buttons.

bool TEigenschaftenDlg::SpokeButtonOn(const QAbstractButton* button)
{
    // A spoke button is on exactly when its stored colour is black; SetSpokeButton stores black
    // for on and white for off.
    return button->property("panelColour").value<QColor>() == QColor(0, 0, 0);
}

void TEigenschaftenDlg::SetSpokeButton(QAbstractButton* button, bool on)
{
    setButtonColour(button, on ? QColor(0, 0, 0) : QColor(255, 255, 255));
}

// The picture number set by setEndForm: 0 round start, 1 round end, 2 flat.
int TEigenschaftenDlg::EndFormPicture(const QAbstractButton* button) { return button->property("picture").toInt(); }

bool TEigenschaftenDlg::EndFormGrey(const QAbstractButton* button)
{
    return button->property("grey").toBool();
}

namespace {

// The spoke byte the eight buttons show: bit k for button k + 1.
std::uint8_t shownSpokes(const std::array<QToolButton*, 8>& buttons)
{
    // Example: buttons 1 and 3 black set bits 0 and 2, giving 5.
    std::uint8_t shown = 0;
    for (int k = 0; k < 8; ++k)
        if (TEigenschaftenDlg::SpokeButtonOn(buttons[k]))
            shown |= std::uint8_t(1u << k);
    return shown;
}

void showSpokes(const std::array<QToolButton*, 8>& buttons, std::uint8_t shown)
{
    // The inverse of shownSpokes: bit k of shown switches button k + 1 on.
    for (int k = 0; k < 8; ++k)
        TEigenschaftenDlg::SetSpokeButton(buttons[k], (shown >> k) & 1);
}

void setEndForm(QAbstractButton* b, int picture)
{
    b->setProperty("picture", picture);
    b->setIcon(endFormIcon(picture));
}

void setEndFormGrey(QAbstractButton* b, bool grey)
{
    b->setProperty("grey", grey);
    // Grey marks an end form that differs among the tracks; ApplyTrackPage leaves a grey end
    // unchanged.
    b->setStyleSheet(grey ? QStringLiteral("QToolButton { background: #808080; }") : QString());
}

}  // namespace

// ---------------------------------------------------------------------------
// Pad page.

void TEigenschaftenDlg::ShowPadPage()
{
    // With no pads selected the page is left as it is.
    const std::vector<TObjekt*>& pads = Kind(PanelKind::Pads);
    if (pads.empty())
        return;
    Updating = 1;
    ShowPage(PagePad);
    TObjekt* p = pads.front();
    const bool single = pads.size() == 1;
    // Position edits and their labels work only for a single pad; with several the edits are
    // blanked, and ApplyPadPage skips them because they are disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label14, Label19, SE_LA_X, SE_LA_Y})
        w->setEnabled(single);

    if (single) {
        showValue(SE_LA_X, positionShown(p->Pos.X, Origin.X));
        showValue(SE_LA_Y, positionShown(p->Pos.Y, Origin.Y));
        // Layer-individual spokes exist only for through pads, so the two radios are hidden for
        // the others.
        if (p->SpokesIndividual)
            RB_LA_LayerIndividual->setChecked(true);
        else
            RB_LA_LayerEqual->setChecked(true);
        RB_LA_LayerEqual->setVisible(p->Via != 0);
        RB_LA_LayerIndividual->setVisible(p->Via != 0);
        // Thermal settings show only for a thermal pad on a copper layer.
        Panel_TH->setVisible(p->Thermal && IsCopperLayer(p->Layer));
        if (!Panel_TH->isHidden()) {
            const bool equal = RB_LA_LayerEqual->isChecked();
            // The pad picture is hidden only for a through pad with individual spokes while the
            // active layer is not a copper layer.
            Image2->setVisible(equal || !p->Via || (RB_LA_LayerIndividual->isChecked() && IsCopperLayer(ActiveLayer)));
            if (equal || !p->Via) {
                P_Positions->setEnabled(true);
                P_Positions->ShapeVisible = false;
            } else {
                P_Positions->ShapeVisible = true;
                const TColor c = GroundPlaneColor(ActiveLayer);
                P_Positions->ShapeColor = QtColor(c);
                const bool plane = AutoGroundPlane[ActiveLayer] != 0;
                P_Positions->setEnabled(plane);
                P_Positions->ShapeHatched = !plane;
            }
            P_Positions->update();
            // Individual spokes of a through pad are read for the active layer, all others for the
            // pad's own layer. The mask is turned left by the pad angle's rotation steps for
            // display; ApplyPadPage turns it right by the same steps before storing.
            const std::uint8_t layer = p->Via && p->SpokesIndividual ? ActiveLayer : p->Layer;
            showSpokes(SB_TH, SpokeMaskLeft(GetThermalSpokeMask(*p, layer), SpokeRotationSteps(p->PadAngle())));
            L_THWidth->setText(qs(SpokeWidthText(PadSpokeWidthMm(p->Size.X, p->SpokeWidth), ShowMil != 0)));
        }
    } else {
        Panel_TH->setVisible(false);
        blank(SE_LA_X);
        blank(SE_LA_Y);
    }

    // Outer and drill diameters are shown as Size / 5000, e.g. Size.X 4000 shows 0.80.
    showValue(SE_Aussen, p->Size.X / 5000.0);
    showValue(SE_Innen, p->Size.Y / 5000.0);
    setCheck(CB_Via, p->Via != 0);
    setCheck(CB_ThermalPad, p->Thermal != 0);
    TB_ThermalWidth->setValue(p->SpokeWidth);
    // The first pad's form at its own angle; any other pad whose form differs makes the button
    // show picture 18 instead.
    const std::uint8_t form = p->FormForAngle(p->PadAngle());
    bool mixedForm = false;

    bool anyCopper = false;
    for (TObjekt* q : pads) {
        anyCopper = anyCopper || IsCopperLayer(q->Layer);
        if (q == p)
            continue;
        // Sizes are compared after rounding, so tiny float differences do not blank the edits.
        if (RoundHalfEven(q->Size.X) != RoundHalfEven(p->Size.X))
            blank(SE_Aussen);
        if (RoundHalfEven(q->Size.Y) != RoundHalfEven(p->Size.Y))
            blank(SE_Innen);
        if (q->Via != p->Via)
            SetCheckGrey(CB_Via);
        if (q->Thermal != p->Thermal)
            SetCheckGrey(CB_ThermalPad);
        if (q->FormForAngle(q->PadAngle()) != form)
            mixedForm = true;
    }
    // The picture is the form minus one, clamped to the available images; form 3 picks picture 2.
    const int picture = mixedForm ? 18 : std::clamp(int(form) - 1, 0, PadFormImageCount - 1);
    SB_LAForm->setIcon(QIcon(PadFormImage(picture)));
    SB_LAForm->setProperty("picture", picture);
    // Via and thermal apply only to copper, so both boxes are disabled when no selected pad lies
    // on a copper layer.
    CB_Via->setEnabled(anyCopper);
    CB_ThermalPad->setEnabled(anyCopper);
    Updating = 0;
}

void TEigenschaftenDlg::ApplyPadPage()
{
    // Read once before the loop so every pad sees the same panel state.
    const bool thermalShown = !Panel_TH->isHidden();
    for (TObjekt* p : Kind(PanelKind::Pads)) {
        InvalidateObject(p);
        // An outer diameter smaller than the drill is raised to the drill, e.g. outer 0.6 with
        // drill 0.8 becomes 0.8, before the sizes are written.
        if (holdsValue(SE_Aussen) && holdsValue(SE_Innen) &&
            RoundHalfEven(SE_Aussen->GetValue() * 5000.0) < RoundHalfEven(SE_Innen->GetValue() * 5000.0))
            SE_Aussen->SetValue(SE_Innen->GetValue());
        // Positions are written only when the edits are enabled, that is for a single pad.
        if (SE_LA_X->isEnabled()) {
            if (holdsValue(SE_LA_X))
                p->Pos.X = float(positionWritten(SE_LA_X->GetValue(), Origin.X));
            if (holdsValue(SE_LA_Y))
                p->Pos.Y = float(positionWritten(SE_LA_Y->GetValue(), Origin.Y));
        }
        // Sizes are written as value times 5000, rounded half to even, the inverse of ShowPadPage.
        if (holdsValue(SE_Aussen))
            p->Size.X = float(RoundHalfEven(SE_Aussen->GetValue() * 5000.0));
        if (holdsValue(SE_Innen))
            p->Size.Y = float(RoundHalfEven(SE_Innen->GetValue() * 5000.0));
        // copperOnly keeps the via and thermal flags 0 for pads off the copper layers even when
        // the box is ticked.
        if (!CheckGrey(CB_Via))
            p->Via = copperOnly(p, CB_Via->isChecked());
        if (!CheckGrey(CB_ThermalPad))
            p->Thermal = copperOnly(p, CB_ThermalPad->isChecked());
        // A thermal pad gets a clearance of at least 1000.
        if (p->Thermal && p->Clearance < 1000)
            p->Clearance = 1000;
        if (thermalShown) {
            p->SpokesIndividual = RB_LA_LayerIndividual->isChecked() ? 1 : 0;
            p->SpokeWidth = TB_ThermalWidth->value();
            L_THWidth->setText(qs(SpokeWidthText(PadSpokeWidthMm(p->Size.X, p->SpokeWidth), ShowMil != 0)));
            const std::uint8_t mask = SpokeMaskRight(shownSpokes(SB_TH), SpokeRotationSteps(p->PadAngle()));
            // All-equal writes the mask to each of the four copper layers; individual writes only
            // the active layer, and nothing if that is not a copper layer.
            if (RB_LA_LayerEqual->isChecked()) {
                for (std::uint8_t layer : kCopperLayers)
                    SetThermalSpokeMask(*p, mask, layer);
            } else if (IsCopperLayer(ActiveLayer)) {
                SetThermalSpokeMask(*p, mask, ActiveLayer);
            }
        }
        // Points and outline are rebuilt after every field has changed, and the pad is invalidated
        // both before and after the change.
        p->RebuildPadPoints(-1, 0);
        p->Outline.reset();
        InvalidateObject(p);
    }
    Repaint();
}

void TEigenschaftenDlg::SE_AussenEditChange(QObject* sender)
{
    if (Updating)
        return;
    // Edit changes apply without BeforeChange; the spin edits' OnBackup takes the snapshot.
    ApplyPadPage();
    ValuesChanged(sender);
}

void TEigenschaftenDlg::CB_ThermalPadClick()
{
    if (Updating)
        return;
    // A thermal change can show or hide Panel_TH, so the page is shown again after applying.
    BeforeChange();
    ApplyPadPage();
    ShowPadPage();
}

void TEigenschaftenDlg::CB_ViaClick()
{
    if (Updating)
        return;
    BeforeChange();
    // Unticking via sets the spokes back to all layers equal, because the layer radios are hidden
    // for pads that are not through pads.
    if (!CB_Via->isChecked()) {
        Updating = 1;
        RB_LA_LayerEqual->setChecked(true);
        Updating = 0;
    }
    ApplyPadPage();
    ValuesChanged(CB_Via);
    ShowPadPage();
}

void TEigenschaftenDlg::SB_TH1Click(int k)
{
    if (Updating)
        return;
    BeforeChange();
    // Flips one spoke button; ApplyPadPage then stores the whole shown mask.
    SetSpokeButton(SB_TH[k], !SpokeButtonOn(SB_TH[k]));
    ApplyPadPage();
}

void TEigenschaftenDlg::RB_LA_LayerEqualClick()
{
    if (Updating)
        return;
    const char* text = LanguageState == 2   ? "Assigner pastilles thermales à toutes les couches?"
                       : LanguageState == 1 ? "Assign thermalpads for all layers?"
                                            : "Thermal-Pads für alle Layer gleich setzen?";
    // Cancel puts the radio back to individual and changes nothing; OK overwrites the spokes of
    // all four copper layers with the shown mask.
    if (ShowMessageBox(text, "Brenvale", MsgIcon::Question, MsgButtons::OkCancel, 0, true, this) != IDOK) {
        Updating = 1;
        RB_LA_LayerIndividual->setChecked(true);
        Updating = 0;
        return;
    }
    BeforeChange();
    ApplyPadPage();
    ShowPadPage();
}

void TEigenschaftenDlg::RB_LA_LayerIndividualClick()
{
    if (Updating)
        return;
    BeforeChange();
    ApplyPadPage();
    ShowPadPage();
}

// ---------------------------------------------------------------------------
// SMD-pad page.

namespace {

// Rounded length of the pad's side between points a and b; sides 0-1 and 1-2 serve as the X and Y
// sizes.
double smdEdge(const TObjekt* q, int a, int b)
{
    return RoundHalfEven(PointDistance(q->Points[static_cast<std::size_t>(a)], q->Points[static_cast<std::size_t>(b)]));
}

TFloatPoint centreOf(const TObjekt* q)
{
    TFloatPoint c = q->Pos;
    q->Centre(c);
    return c;
}

}  // namespace

void TEigenschaftenDlg::ShowSmdPage()
{
    const std::vector<TObjekt*>& smds = Kind(PanelKind::SmdPads);
    if (smds.empty())
        return;
    Updating = 1;
    ShowPage(PageSmd);
    TObjekt* q = smds.front();
    const bool single = smds.size() == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{Label13, Label24, Label25, SE_SMD_X, SE_SMD_Y})
        w->setEnabled(single);
    // Thermal settings show only for a single thermal SMD pad on a copper layer.
    Panel_SMD_TH->setVisible(single && q->Thermal && IsCopperLayer(q->Layer));
    if (single) {
        const TFloatPoint c = centreOf(q);
        showValue(SE_SMD_X, positionShown(c.X, Origin.X));
        showValue(SE_SMD_Y, positionShown(c.Y, Origin.Y));
        // Only the low byte of Spokes is shown, turned left by the pad angle's rotation steps as
        // on the pad page.
        showSpokes(SB_SMD_TH, SpokeMaskLeft(std::uint8_t(q->Spokes & 0xFF), SpokeRotationSteps(q->SmdAngle())));
        L_SMD_THWidth->setText(
            qs(SpokeWidthText(SmdSpokeWidthMm(smdEdge(q, 0, 1), smdEdge(q, 1, 2), q->SpokeWidth), ShowMil != 0)));
    } else {
        blank(SE_SMD_X);
        blank(SE_SMD_Y);
    }
    // Side lengths are shown divided by 10000, e.g. a side of 15000 shows 1.50.
    showValue(SE_SMDPad_X, smdEdge(q, 0, 1) / 10000.0);
    showValue(SE_SMDPad_Y, smdEdge(q, 1, 2) / 10000.0);
    setCheck(CB_SMD_ThermalPad, q->Thermal != 0);
    TB_SMD_ThermalWidth->setValue(q->SpokeWidth);
    bool anyCopper = false;
    for (TObjekt* o : smds) {
        anyCopper = anyCopper || IsCopperLayer(o->Layer);
        if (o == q)
            continue;
        if (smdEdge(o, 0, 1) != smdEdge(q, 0, 1))
            blank(SE_SMDPad_X);
        if (smdEdge(o, 1, 2) != smdEdge(q, 1, 2))
            blank(SE_SMDPad_Y);
        if (o->Thermal != q->Thermal)
            SetCheckGrey(CB_SMD_ThermalPad);
    }
    CB_SMD_ThermalPad->setEnabled(anyCopper);
    Updating = 0;
}

void TEigenschaftenDlg::ApplySmdPage()
{
    const std::vector<TObjekt*>& smds = Kind(PanelKind::SmdPads);
    // The panel follows the box at once, so ticking thermal for a single pad opens the settings
    // before the loop reads them.
    Panel_SMD_TH->setVisible(CB_SMD_ThermalPad->isChecked() && smds.size() == 1);
    for (TObjekt* q : smds) {
        InvalidateObject(q);
        const TFloatPoint c = centreOf(q);
        // Centre edits become a move by the difference to the current centre; a blank edit gives
        // 0, and no move happens when both are 0.
        const double dx = holdsValue(SE_SMD_X) ? positionWritten(SE_SMD_X->GetValue(), Origin.X) - c.X : 0.0;
        const double dy = holdsValue(SE_SMD_Y) ? positionWritten(SE_SMD_Y->GetValue(), Origin.Y) - c.Y : 0.0;
        if (dx != 0.0 || dy != 0.0)
            q->Move(dx, dy);
        const double sx = holdsValue(SE_SMDPad_X) ? RoundHalfEven(SE_SMDPad_X->GetValue() * 10000.0) : -1.0;
        const double sy = holdsValue(SE_SMDPad_Y) ? RoundHalfEven(SE_SMDPad_Y->GetValue() * 10000.0) : -1.0;
        q->SetSmdSize(sx, sy);
        if (!CheckGrey(CB_SMD_ThermalPad))
            q->Thermal = copperOnly(q, CB_SMD_ThermalPad->isChecked());
        if (q->Thermal && q->Clearance < 1000)
            q->Clearance = 1000;
        if (!Panel_SMD_TH->isHidden()) {
            q->SpokeWidth = TB_SMD_ThermalWidth->value();
            L_SMD_THWidth->setText(qs(
                SpokeWidthText(SmdSpokeWidthMm(smdEdge(q, 0, 1), smdEdge(q, 1, 2), q->SpokeWidth), ShowMil != 0)));
            // The shown mask is turned back right by the pad angle and stored in Spokes.
            q->Spokes = SpokeMaskRight(shownSpokes(SB_SMD_TH), SpokeRotationSteps(q->SmdAngle()));
        }
        q->Outline.reset();
        InvalidateObject(q);
    }
    Repaint();
}

void TEigenschaftenDlg::SE_SMDPad_XEditChange(QObject* sender)
{
    if (Updating)
        return;
    ApplySmdPage();
    ValuesChanged(sender);
}

void TEigenschaftenDlg::CB_SMD_ThermalPadClick()
{
    if (Updating)
        return;
    BeforeChange();
    ApplySmdPage();
}

void TEigenschaftenDlg::SB_SMD_TH1Click(int k)
{
    if (Updating)
        return;
    BeforeChange();
    SetSpokeButton(SB_SMD_TH[k], !SpokeButtonOn(SB_SMD_TH[k]));
    ApplySmdPage();
}

// ---------------------------------------------------------------------------
// Track page.

void TEigenschaftenDlg::ShowTrackPage()
{
    const std::vector<TObjekt*>& tracks = Kind(PanelKind::Tracks);
    if (tracks.empty())
        return;
    Updating = 1;
    ShowPage(PageTrack);
    TObjekt* q = tracks.front();
    const bool single = tracks.size() == 1;
    // Length, node count and Imax exist for one track only; with several their labels grey out and
    // the values hide.
    for (QWidget* w : std::initializer_list<QWidget*>{Label5, Label7, Label8})
        w->setEnabled(single);
    for (QWidget* w : std::initializer_list<QWidget*>{L_Laenge, L_KnotenAnz, L_IMax, SB_Imax})
        w->setVisible(single);
    if (single) {
        // While a node of this track is being dragged, its index goes to TrackLength together with
        // the cursor point; the pointer test makes sure NodeObject points into this track's
        // Points.
        int dragged = -1;
        if (NodeEditing && NodeObject && !q->Points.empty() && NodeObject >= q->Points.data() &&
            NodeObject < q->Points.data() + q->Points.size())
            dragged = static_cast<int>(NodeObject - q->Points.data());
        const double length = TrackLength(*q, dragged, DragState.CursorPoint.X, DragState.CursorPoint.Y);
        L_KnotenAnz->setText(QString::number(q->Points.size()));
        L_Laenge->setText(qs(FormatLength(RoundHalfEven(length), -1)));
        L_IMax->setText(qs(ImaxText(ImaxEstimate(q->Width, ImaxCopperThickness, ImaxTemperatureRise))));
        SB_Imax->setText(qs(ImaxSettingsText(ImaxCopperThickness, ImaxTemperatureRise)));
    }
    showValue(SE_Breite1, q->Width / 10000.0);
    setEndFormGrey(SB_StartFlat, false);
    setEndFormGrey(SB_EndFlat, false);
    // EndFlags bit 0 set makes a flat start, picture 2, else the round start, picture 0; bit 1
    // does the same for the end with round picture 1.
    setEndForm(SB_StartFlat, (q->EndFlags() & 1) ? 2 : 0);
    setEndForm(SB_EndFlat, (q->EndFlags() & 2) ? 2 : 1);
    setCheck(CB_TrackSperrflaeche, q->Cutout != 0);
    // Differing end bits grey a button, and ApplyTrackPage then skips that end.
    for (TObjekt* o : tracks) {
        if (o == q)
            continue;
        if (o->Width != q->Width)
            blank(SE_Breite1);
        if ((o->EndFlags() & 1) != (q->EndFlags() & 1))
            setEndFormGrey(SB_StartFlat, true);
        if ((o->EndFlags() & 2) != (q->EndFlags() & 2))
            setEndFormGrey(SB_EndFlat, true);
        if (o->Cutout != q->Cutout)
            SetCheckGrey(CB_TrackSperrflaeche);
    }
    Updating = 0;
}

void TEigenschaftenDlg::ApplyTrackPage()
{
    for (TObjekt* t : Kind(PanelKind::Tracks)) {
        InvalidateObject(t);
        if (holdsValue(SE_Breite1)) {
            // Width is stored as value times 10000, e.g. 0.25 gives 2500; the Imax label ends up
            // showing the last track's width.
            t->Width = RoundHalfEven(SE_Breite1->GetValue() * 10000.0);
            L_IMax->setText(qs(ImaxText(ImaxEstimate(t->Width, ImaxCopperThickness, ImaxTemperatureRise))));
        }
        if (!EndFormGrey(SB_StartFlat))
            t->EndFlags() = std::uint8_t((t->EndFlags() & ~1u) | (EndFormPicture(SB_StartFlat) == 2 ? 1u : 0u));
        if (!EndFormGrey(SB_EndFlat))
            t->EndFlags() = std::uint8_t((t->EndFlags() & ~2u) | (EndFormPicture(SB_EndFlat) == 2 ? 2u : 0u));
        if (!CheckGrey(CB_TrackSperrflaeche))
            t->Cutout = copperOnly(t, CB_TrackSperrflaeche->isChecked());
        t->Outline.reset();
        InvalidateObject(t);
    }
    Repaint();
}

void TEigenschaftenDlg::SE_Breite1EditChange(QObject* sender)
{
    if (Updating)
        return;
    ApplyTrackPage();
    ValuesChanged(sender);
}

void TEigenschaftenDlg::SB_StartFlatClick()
{
    if (Updating)
        return;
    BeforeChange();
    setEndFormGrey(SB_StartFlat, false);
    // The start toggles between round 0 and flat 2; grey is cleared first so ApplyTrackPage writes
    // the new form to every track.
    setEndForm(SB_StartFlat, EndFormPicture(SB_StartFlat) == 0 ? 2 : 0);
    ApplyTrackPage();
}

void TEigenschaftenDlg::SB_EndFlatClick()
{
    if (Updating)
        return;
    BeforeChange();
    setEndFormGrey(SB_EndFlat, false);
    // The end toggles between round 1 and flat 2.
    setEndForm(SB_EndFlat, EndFormPicture(SB_EndFlat) == 1 ? 2 : 1);
    ApplyTrackPage();
}

void TEigenschaftenDlg::CB_TrackSperrflaecheClick()
{
    if (Updating)
        return;
    BeforeChange();
    ApplyTrackPage();
}

void TEigenschaftenDlg::SB_ImaxClick()
{
    if (OnImaxClick)
        OnImaxClick();
}

// ---------------------------------------------------------------------------
// Zone page.

void TEigenschaftenDlg::ShowZonePage()
{
    const std::vector<TObjekt*>& zones = Kind(PanelKind::Zones);
    if (zones.empty())
        return;
    Updating = 1;
    ShowPage(PageZone);
    TObjekt* q = zones.front();
    const bool single = zones.size() == 1;
    // The node count is shown only for a single zone.
    Label6->setEnabled(single);
    L_KnotenAnz2->setVisible(single);
    if (single)
        L_KnotenAnz2->setText(QString::number(q->Points.size()));
    showValue(SE_Breite2, q->Width / 10000.0);
    setCheck(CB_Sperrflaeche, q->Cutout != 0);
    setCheck(CB_Hatch, q->Hatch() != 0);
    // The first zone's HatchAuto picks the radio; differing zones clear both radios, and
    // ApplyZonePage then leaves HatchAuto alone.
    checkRadio(q->HatchAuto ? RB_Aussenlinie : RB_HatchRaster);
    showValue(SE_HatchRaster, q->HatchWidth() / 10000.0);
    for (TObjekt* o : zones) {
        if (o == q)
            continue;
        if (o->Width != q->Width)
            blank(SE_Breite2);
        if (o->HatchWidth() != q->HatchWidth())
            blank(SE_HatchRaster);
        if (o->Cutout != q->Cutout)
            SetCheckGrey(CB_Sperrflaeche);
        if (o->Hatch() != q->Hatch())
            SetCheckGrey(CB_Hatch);
        if (o->HatchAuto != q->HatchAuto)
            uncheckAll({RB_Aussenlinie, RB_HatchRaster});
    }
    // UpdateZoneControls runs after Updating is cleared; it only changes enabled states.
    Updating = 0;
    UpdateZoneControls();
}

void TEigenschaftenDlg::UpdateZoneControls()
{
    // A cutout zone cannot be hatched: any cutout state other than unchecked, grey included,
    // disables the hatch controls. The pitch edit needs hatching on or grey and either the
    // own-pitch radio or no radio checked.
    const bool noCutout = CB_Sperrflaeche->checkState() == Qt::Unchecked;
    const bool hatched = CB_Hatch->checkState() == Qt::Checked;
    CB_Hatch->setEnabled(noCutout);
    RB_Aussenlinie->setEnabled(noCutout && hatched);
    RB_HatchRaster->setEnabled(noCutout && hatched);
    const bool ownPitch = RB_HatchRaster->isChecked() || !RB_Aussenlinie->isChecked();
    SE_HatchRaster->setEnabled(ownPitch && noCutout && CB_Hatch->checkState() != Qt::Unchecked);
}

void TEigenschaftenDlg::ApplyZonePage()
{
    const std::vector<TObjekt*>& zones = Kind(PanelKind::Zones);
    // The pitch is capped at HatchPitchLimit of the selected zones, e.g. a limit of 50000 caps any
    // larger entry at 5.0.
    const std::int32_t limit = HatchPitchLimit(zones);
    if (holdsValue(SE_HatchRaster) && SE_HatchRaster->GetValue() > limit / 10000.0)
        SE_HatchRaster->SetValue(float(limit / 10000.0));
    for (TObjekt* z : zones) {
        InvalidateObject(z);
        if (holdsValue(SE_Breite2))
            z->Width = RoundHalfEven(SE_Breite2->GetValue() * 10000.0);
        if (!CheckGrey(CB_Sperrflaeche))
            z->Cutout = copperOnly(z, CB_Sperrflaeche->isChecked());
        if (!CheckGrey(CB_Hatch))
            z->Hatch() = CB_Hatch->isChecked() ? 1 : 0;
        // With neither radio checked each zone keeps its own HatchAuto.
        if (RB_Aussenlinie->isChecked())
            z->HatchAuto = 1;
        else if (RB_HatchRaster->isChecked())
            z->HatchAuto = 0;
        if (holdsValue(SE_HatchRaster))
            z->HatchWidth() = RoundHalfEven(SE_HatchRaster->GetValue() * 10000.0);
        z->Outline.reset();
        InvalidateObject(z);
    }
    Repaint();
    UpdateZoneControls();
}

void TEigenschaftenDlg::SE_Breite2EditChange(QObject* sender)
{
    if (Updating)
        return;
    ApplyZonePage();
    ValuesChanged(sender);
}

void TEigenschaftenDlg::CB_HatchClick()
{
    if (Updating)
        return;
    BeforeChange();
    ApplyZonePage();
}

// ---------------------------------------------------------------------------
// Text page.

namespace {

// The text weight is kept in Size.Y as 0, 1 or 2 for thin, normal and bold.
int thicknessOf(const TObjekt* t) { return RoundHalfEven(t->Size.Y); }

}  // namespace

void TEigenschaftenDlg::ShowTextPage()
{
    const std::vector<TObjekt*>& texts = Kind(PanelKind::Texts);
    if (texts.empty())
        return;
    Updating = 1;
    ShowPage(PageText);
    TObjekt* q = texts.front();
    E_Text->setText(qs(q->Text));
    // The grey property marks differing texts: the box is cleared and greyed, and ApplyTextPage
    // leaves each Text alone until the user types.
    E_Text->setProperty("grey", false);
    E_Text->setStyleSheet(QString());
    showValue(SE_Hoehe, q->Size.X / 10000.0);
    SE_Winkel->SetValue(float(q->Rotation()));
    setCheck(CB_Horz, q->MirrorH() != 0);
    setCheck(CB_Vert, q->MirrorV() != 0);
    const std::array<QRadioButton*, 3> styles{RB_Stil_Eng, RB_Stil_Normal, RB_Stil_Weit};
    const std::array<QRadioButton*, 3> weights{RB_Duenn, RB_Normal, RB_Dick};
    // Style and weight are clamped to 0..2 before they index the radio arrays.
    styles[static_cast<std::size_t>(std::clamp(q->Style(), 0, 2))]->setChecked(true);
    weights[static_cast<std::size_t>(std::clamp(thicknessOf(q), 0, 2))]->setChecked(true);
    setCheck(CB_TextSperrflaeche, q->Cutout != 0);
    for (TObjekt* o : texts) {
        if (o == q)
            continue;
        if (o->Text != q->Text && !E_Text->property("grey").toBool()) {
            E_Text->setProperty("grey", true);
            E_Text->setStyleSheet(QStringLiteral("QLineEdit { background: #C0C0C0; }"));
            E_Text->clear();
        }
        if (RoundHalfEven(o->Size.X) != RoundHalfEven(q->Size.X))
            blank(SE_Hoehe);
        // A differing angle empties SE_Winkel, and ApplyTextPage writes the rotation only when the
        // edit holds text.
        if (o->Rotation() != q->Rotation())
            SE_Winkel->setText(QString());
        if (o->MirrorH() != q->MirrorH())
            SetCheckGrey(CB_Horz);
        if (o->MirrorV() != q->MirrorV())
            SetCheckGrey(CB_Vert);
        if (o->Style() != q->Style())
            uncheckAll({RB_Stil_Eng, RB_Stil_Normal, RB_Stil_Weit});
        if (thicknessOf(o) != thicknessOf(q))
            uncheckAll({RB_Duenn, RB_Normal, RB_Dick});
        if (o->Cutout != q->Cutout)
            SetCheckGrey(CB_TextSperrflaeche);
    }
    ShowTextThickness();
    Updating = 0;
}

void TEigenschaftenDlg::ApplyTextPage()
{
    const std::vector<TObjekt*>& texts = Kind(PanelKind::Texts);
    // With LimitTextHeight the least height depends on the weight: k starts as the thinnest weight
    // among the texts and a checked weight radio overrides it; texts of weights 1 and 2 with no
    // radio checked give k 1.
    int k = 2;
    if (LimitTextHeight) {
        for (const TObjekt* t : texts)
            k = std::min(k, thicknessOf(t));
        if (RB_Duenn->isChecked())
            k = 0;
        else if (RB_Normal->isChecked())
            k = 1;
        else if (RB_Dick->isChecked())
            k = 2;
    }
    const bool textGrey = E_Text->property("grey").toBool();
    bool labelChanged = false;
    for (TObjekt* t : texts) {
        InvalidateObject(t);
        const std::string old = t->Text;
        if (holdsValue(SE_Hoehe)) {
            // A height below LeastTextHeightMm(k) is raised to it in the edit before being stored.
            if (LimitTextHeight && SE_Hoehe->GetValue() < LeastTextHeightMm(k))
                SE_Hoehe->SetValue(float(LeastTextHeightMm(k)));
            t->Size.X = float(RoundHalfEven(SE_Hoehe->GetValue() * 10000.0));
        }
        if (!textGrey)
            t->Text = E_Text->text().toStdString();
        if (!SE_Winkel->text().trimmed().isEmpty())
            t->Rotation() = RoundHalfEven(SE_Winkel->CheckValue(SE_Winkel->GetValue()));
        if (!CheckGrey(CB_Horz))
            t->MirrorH() = CB_Horz->isChecked() ? 1 : 0;
        if (!CheckGrey(CB_Vert))
            t->MirrorV() = CB_Vert->isChecked() ? 1 : 0;
        if (RB_Stil_Eng->isChecked())
            t->Style() = 0;
        else if (RB_Stil_Normal->isChecked())
            t->Style() = 1;
        else if (RB_Stil_Weit->isChecked())
            t->Style() = 2;
        if (RB_Duenn->isChecked())
            t->Size.Y = 0.0f;
        else if (RB_Normal->isChecked())
            t->Size.Y = 1.0f;
        else if (RB_Dick->isChecked())
            t->Size.Y = 2.0f;
        if (!CheckGrey(CB_TextSperrflaeche))
            t->Cutout = copperOnly(t, CB_TextSperrflaeche->isChecked());
        // Strokes are rebuilt with a flag that is true when the text itself did not change.
        BuildTextStrokes(*t, t->Text == old);
        t->Outline.reset();
        // If any edited text is a component name or value label, the component list refresh hook
        // runs once after the loop.
        labelChanged = labelChanged || t->IsNameLabel() || t->IsValueLabel();
        InvalidateObject(t);
    }
    ShowTextThickness();
    Repaint();
    if (labelChanged)
        CallHook(DesignHooks.RefreshComponentList);
}

void TEigenschaftenDlg::ShowTextThickness()
{
    // Nothing is updated while the panel is hidden; showing it calls this again through
    // ApplyUnits.
    if (!isVisible())
        return;
    // Finds the thinnest first-stroke width among the selected texts; texts without strokes are
    // skipped, and if none has any, m stays -1 and the label keeps its old text.
    std::int32_t m = -1;
    for (const TObjekt* t : Kind(PanelKind::Texts)) {
        if (t->Strokes.Empty())
            continue;
        const std::int32_t w = t->Strokes.First()->Width;
        if (m < 0 || w < m)
            m = w;
    }
    if (m >= 0)
        L_Textstaerke->setText(qs(FormatLength(m, -1)));
    // Below 1500 the width gets a trailing ! in red, e.g. a width of 1200 shows the formatted
    // length followed by !.
    if (m >= 0 && m < 1500) {
        L_Textstaerke->setText(L_Textstaerke->text() + QStringLiteral(" !"));
        L_Textstaerke->setStyleSheet(QStringLiteral("color: red;"));
    } else {
        L_Textstaerke->setStyleSheet(QStringLiteral("color: black;"));
    }
}

void TEigenschaftenDlg::E_TextEnter()
{
    if (Updating)
        return;
    BeforeChange();
    ApplyTextPage();
}

void TEigenschaftenDlg::E_TextChange(QObject* sender)
{
    if (Updating)
        return;
    // Typing into a grey text box turns it back to normal, so the typed text is then written to
    // every selected text.
    if (sender == E_Text && E_Text->property("grey").toBool()) {
        E_Text->setProperty("grey", false);
        E_Text->setStyleSheet(QString());
    }
    ApplyTextPage();
}

void TEigenschaftenDlg::B_W0Click(int angle)
{
    if (Updating)
        return;
    BeforeChange();
    // The preset is put into SE_Winkel under Updating so its OnChange does not apply a second
    // time.
    Updating = 1;
    SE_Winkel->SetValue(float(angle));
    Updating = 0;
    ApplyTextPage();
}

// ---------------------------------------------------------------------------
// Circle page.

void TEigenschaftenDlg::ShowCirclePage()
{
    const std::vector<TObjekt*>& circles = Kind(PanelKind::Circles);
    if (circles.empty())
        return;
    Updating = 1;
    ShowPage(PageCircle);
    TObjekt* q = circles.front();
    const bool single = circles.size() == 1;
    SE_Ring_X->setEnabled(single);
    SE_Ring_Y->setEnabled(single);
    if (single) {
        showValue(SE_Ring_X, positionShown(q->Pos.X, Origin.X));
        showValue(SE_Ring_Y, positionShown(q->Pos.Y, Origin.Y));
    } else {
        blank(SE_Ring_X);
        blank(SE_Ring_Y);
    }
    // Circles keep two values in Size: the width is X minus Y and the diameter X plus Y, e.g. X
    // 12000 and Y 8000 show width 0.4 and diameter 2.0.
    const auto width = [](const TObjekt* c) { return RoundHalfEven(c->Size.X - c->Size.Y); };
    const auto diameter = [](const TObjekt* c) { return RoundHalfEven(c->Size.X + c->Size.Y); };
    showValue(SE_Breite3, (q->Size.X - q->Size.Y) / 10000.0);
    // Angles are shown as the stored value / 1000, e.g. 90000 shows 90.00.
    showValue(SE_StartWinkel, q->StartAngle() / 1000.0);
    showValue(SE_StopWinkel, q->StopAngle() / 1000.0);
    showValue(SE_Durchmesser, (q->Size.X + q->Size.Y) / 10000.0);
    setCheck(CB_Fuellung, q->Filled() != 0);
    setCheck(CB_RingSperrflaeche, q->Cutout != 0);
    for (TObjekt* o : circles) {
        if (o == q)
            continue;
        if (width(o) != width(q))
            blank(SE_Breite3);
        if (diameter(o) != diameter(q))
            blank(SE_Durchmesser);
        if (o->StartAngle() != q->StartAngle())
            blank(SE_StartWinkel);
        if (o->StopAngle() != q->StopAngle())
            blank(SE_StopWinkel);
        if (o->Filled() != q->Filled())
            SetCheckGrey(CB_Fuellung);
        if (o->Cutout != q->Cutout)
            SetCheckGrey(CB_RingSperrflaeche);
    }
    UpdateFillNote();
    Updating = 0;
}

void TEigenschaftenDlg::ApplyCirclePage()
{
    for (TObjekt* c : Kind(PanelKind::Circles)) {
        InvalidateObject(c);
        if (SE_Ring_X->isEnabled()) {
            if (holdsValue(SE_Ring_X))
                c->Pos.X = float(positionWritten(SE_Ring_X->GetValue(), Origin.X));
            if (holdsValue(SE_Ring_Y))
                c->Pos.Y = float(positionWritten(SE_Ring_Y->GetValue(), Origin.Y));
        }
        // A blank diameter or width falls back to the circle's own value, and CircleRadiiFor turns
        // the pair into new Size values, so editing one field keeps each circle's other one.
        const double d = holdsValue(SE_Durchmesser) ? SE_Durchmesser->GetValue() : (c->Size.X + c->Size.Y) / 10000.0;
        const double w = holdsValue(SE_Breite3) ? SE_Breite3->GetValue() : (c->Size.X - c->Size.Y) / 10000.0;
        const CircleRadii r = CircleRadiiFor(d, w);
        c->Size.X = float(r.Outer);
        c->Size.Y = float(r.Inner);
        if (holdsValue(SE_StartWinkel))
            c->StartAngle() = RoundHalfEven(SE_StartWinkel->GetValue() * 1000.0);
        if (holdsValue(SE_StopWinkel))
            c->StopAngle() = RoundHalfEven(SE_StopWinkel->GetValue() * 1000.0);
        if (!CheckGrey(CB_Fuellung))
            c->Filled() = CB_Fuellung->isChecked() ? 1 : 0;
        if (!CheckGrey(CB_RingSperrflaeche))
            c->Cutout = copperOnly(c, CB_RingSperrflaeche->isChecked());
        c->Outline.reset();
        InvalidateObject(c);
    }
    Repaint();
    UpdateFillNote();
}

// The note is enabled only when the fill box is fully checked, not grey.
void TEigenschaftenDlg::UpdateFillNote() { L_Fuellung->setEnabled(CB_Fuellung->checkState() == Qt::Checked); }

void TEigenschaftenDlg::SE_Breite3EditChange(QObject* sender)
{
    if (Updating)
        return;
    ApplyCirclePage();
    ValuesChanged(sender);
}

void TEigenschaftenDlg::CB_FuellungClick()
{
    if (Updating)
        return;
    BeforeChange();
    ApplyCirclePage();
}

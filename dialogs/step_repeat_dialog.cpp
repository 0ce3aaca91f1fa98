/*
 * Builds and runs the step-and-repeat dialog, which switches between a tile mode (columns, rows
 * and their distances) and a circular mode (count, step angle, radius and a turning point) with
 * two radio buttons. The constructor lays out both group boxes and connects every edit to a
 * handler that refreshes the enabled state and asks for a new preview. The preview box's paint
 * callback hands the dialog to OnPreview, so the main window draws from Params(). FormShow must
 * run on each showing: it derives MaxCopies from the selection, trims the counts to it, resets the
 * offsets and collects the selected pads. The Updating flag keeps the handlers quiet while
 * FormShow sets values itself.
 */
#include "dialogs/step_repeat_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "dialogs/design_form_controls.h"
#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/document.h"
#include "ui/layout_spin_edit.h"

namespace {

// Help topic handed to AddDialogButtons for the Help button.
constexpr int kStepRepeatHelpTopic = 65;

// Each row names a control by its object name and gives its German, English and French caption;
// SetLanguageCaptions applies every row through SetControlCaption.
constexpr TLanguageText kCaptions[] = {
    {"RB_Kacheln", "Kacheln", "Tile", "Tuiles"},
    {"Label1", "Horizontal:", "Horizontal:", "Horizontal:"},
    {"Label2", "Vertikal:", "Vertical:", "Vertical:"},
    {"Label5", "Anzahl:", "Number:", "Nombre:"},
    {"Label6", "Abstand:", "Distance:", "Distance:"},
    {"RB_Kreisfoermig", "Kreisförmig anordnen", "Circular arrangement", "Arrangement circulaire"},
    {"Label7", "Anzahl gesamt:", "Number total:", "Nombre total:"},
    {"Label9", "Winkel:", "Angle:", "Angle:"},
    {"Label8", "Radius:", "Radius:", "Rayon:"},
    {"CB_Mitdrehen", "Elemente mitdrehen", "Rotate elements", "Tourner éléments"},
    {"Label3", "Startpunkt des Kreissegments:", "Startpoint of circular segment:",
     "Point de départ du segment circulaire:"},
    {"Label11", "X:", "X:", "X:"},
    {"Label12", "Y:", "Y:", "Y:"},
    {"B_Center", "Mitte\n(0/0)", "Center\n(0/0)", "Centre\n(0/0)"},
    {"Label13", "Pad-Mitte wählen:", "Select pad center:", "Selection pastille centre:"},
    {"OKBtn", "OK", "OK", "OK"},
    {"CancelBtn", "Abbrechen", "Cancel", "Annuler"},
    {"HelpBtn", "&Hilfe", "&Help", "&Aide"},
};
// These two have no control name: one is the window title, the other the prefix that
// ShowAngleRange puts before the total angle.
constexpr TLanguageText kTitle{nullptr, "Kacheln", "Tile", "Tuiles"};
constexpr TLanguageText kAngleRange{nullptr, "Winkelbereich: ", "Angle range: ", "Angle gamme: "};

// Outline and fill colour of a TModeShape: navy while its mode is chosen, grey otherwise.
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kGrey(0x80, 0x80, 0x80);

}  // namespace

TModeShape::TModeShape(QWidget* parent, bool filled) : QWidget(parent), filled_(filled)
{
    setFixedSize(12, 12);
}

void TModeShape::SetActive(bool active)
{
    active_ = active;
    update();
}

void TModeShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor c = active_ ? kNavy : kGrey;
    p.setPen(c);
    if (filled_)
        p.setBrush(c);
    // Inset by one pixel on each side; on the fixed 12 by 12 widget the outline runs from 1 to 10.
    p.drawRect(1, 1, width() - 3, height() - 3);
}

TKachel2Dlg::TKachel2Dlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Kachel2Dlg"));
    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    // Every label gets an object name so that the caption table and UpdateControls can find it
    // with findChild.
    auto label = [](QWidget* parent, const char* name) { return NamedControl(new QLabel(parent), name); };

    RB_Kacheln = NamedControl(new QRadioButton(this), "RB_Kacheln");
    RB_Kreisfoermig = NamedControl(new QRadioButton(this), "RB_Kreisfoermig");
    auto* modes = new QButtonGroup(this);
    modes->addButton(RB_Kacheln);
    modes->addButton(RB_Kreisfoermig);
    // Both radio buttons share one button group, so exactly one mode is checked; tiles is the
    // starting mode.
    RB_Kacheln->setChecked(true);

    // Tiles.
    left->addWidget(RB_Kacheln);
    GB_Kacheln = NamedControl(new QGroupBox(this), "GB_Kacheln");
    {
        auto* g = new QGridLayout(GB_Kacheln);
        SE_X = FormSpin(GB_Kacheln, "SE_X", 1, 99, 1, 0, 2, false);
        SE_Y = FormSpin(GB_Kacheln, "SE_Y", 1, 99, 1, 0, 1, false);
        SE_dX = FormSpin(GB_Kacheln, "SE_dX", -99.99f, 99.99f, 0.01f, 2, 2.54, true);
        SE_dY = FormSpin(GB_Kacheln, "SE_dY", -99.99f, 99.99f, 0.01f, 2, 2.54, true);
        g->addWidget(label(GB_Kacheln, "Label5"), 0, 1);
        g->addWidget(label(GB_Kacheln, "Label6"), 0, 2);
        g->addWidget(label(GB_Kacheln, "Label1"), 1, 0);
        g->addWidget(SE_X, 1, 1);
        g->addWidget(SE_dX, 1, 2);
        g->addWidget(label(GB_Kacheln, "Label2"), 2, 0);
        g->addWidget(SE_Y, 2, 1);
        g->addWidget(SE_dY, 2, 2);
        auto* picture = new QGridLayout;
        picture->setSpacing(2);
        // Twelve tile pictures in three rows of four, only the first filled; for example i = 5
        // goes to row 1, column 1.
        for (int i = 0; i < 12; ++i) {
            auto* s = new TModeShape(GB_Kacheln, i == 0);
            s->setObjectName(QStringLiteral("Shape%1").arg(i + 1));
            TileShapes.push_back(s);
            picture->addWidget(s, i / 4, i % 4);
        }
        // The picture spans the three spin rows, in column 3 beside the distances.
        g->addLayout(picture, 0, 3, 3, 1);
        P_MaxKacheln = label(GB_Kacheln, "P_MaxKacheln");
        g->addWidget(P_MaxKacheln, 3, 0, 1, 4);
    }
    left->addWidget(GB_Kacheln);

    // Circle.
    left->addWidget(RB_Kreisfoermig);
    GB_Kreisfoermig = NamedControl(new QGroupBox(this), "GB_Kreisfoermig");
    {
        auto* g = new QGridLayout(GB_Kreisfoermig);
        SE_Anzahl = FormSpin(GB_Kreisfoermig, "SE_Anzahl", 1, 99, 1, 0, 2, false);
        SE_Winkel = FormSpin(GB_Kreisfoermig, "SE_Winkel", -180, 180, 0.01f, 2, 15.0, false);
        SE_Radius = FormSpin(GB_Kreisfoermig, "SE_Radius", -299.99f, 299.99f, 0.01f, 2, 10.0, true);
        CB_Mitdrehen = NamedControl(new QCheckBox(GB_Kreisfoermig), "CB_Mitdrehen");
        CB_Mitdrehen->setChecked(true);
        SE_MP_XOffset = FormSpin(GB_Kreisfoermig, "SE_MP_XOffset", -99.99f, 99.99f, 0.01f, 2, 0, true);
        SE_MP_YOffset = FormSpin(GB_Kreisfoermig, "SE_MP_YOffset", -99.99f, 99.99f, 0.01f, 2, 0, true);
        B_Center = NamedControl(new QPushButton(GB_Kreisfoermig), "B_Center");
        SB_PadMinus = NamedControl(new QToolButton(GB_Kreisfoermig), "SB_PadMinus");
        SB_PadPlus = NamedControl(new QToolButton(GB_Kreisfoermig), "SB_PadPlus");
        SB_PadMinus->setText(QStringLiteral("<"));
        SB_PadPlus->setText(QStringLiteral(">"));
        L_Pads = label(GB_Kreisfoermig, "L_Pads");
        L_Pads->setAlignment(Qt::AlignCenter);
        P_Winkel = label(GB_Kreisfoermig, "P_Winkel");
        int r = 0;
        // Rows 0 to 2 hold the count, angle and radius; r leaves the loop at 3 for the rows below.
        for (auto [name, spin] : {std::pair{"Label7", SE_Anzahl}, std::pair{"Label9", SE_Winkel},
                                  std::pair{"Label8", SE_Radius}}) {
            g->addWidget(label(GB_Kreisfoermig, name), r, 0);
            g->addWidget(spin, r++, 1);
        }
        auto* picture = new QGridLayout;
        picture->setSpacing(2);
        // The points are (column, row) in a 3 by 3 grid: top, right, bottom and left around an
        // empty centre, and only the first one created is filled.
        const std::pair<const char*, QPoint> places[] = {
            {"Shape17", {1, 0}}, {"Shape18", {2, 1}}, {"Shape20", {1, 2}}, {"Shape21", {0, 1}}};
        for (auto [name, at] : places) {
            auto* s = new TModeShape(GB_Kreisfoermig, CircleShapes.empty());
            s->setObjectName(QLatin1String(name));
            CircleShapes.push_back(s);
            picture->addWidget(s, at.y(), at.x());
        }
        g->addLayout(picture, 0, 2, 3, 1);
        g->addWidget(P_Winkel, r++, 0, 1, 3);
        g->addWidget(CB_Mitdrehen, r++, 0, 1, 3);
        g->addWidget(label(GB_Kreisfoermig, "Label3"), r++, 0, 1, 3);
        g->addWidget(label(GB_Kreisfoermig, "Label11"), r, 0);
        g->addWidget(SE_MP_XOffset, r, 1);
        // The centre button spans the X and Y rows beside the two offset spins.
        g->addWidget(B_Center, r, 2, 2, 1);
        ++r;
        g->addWidget(label(GB_Kreisfoermig, "Label12"), r, 0);
        g->addWidget(SE_MP_YOffset, r++, 1);
        g->addWidget(label(GB_Kreisfoermig, "Label13"), r, 0);
        auto* pads = new QHBoxLayout;
        pads->addWidget(SB_PadMinus);
        pads->addWidget(L_Pads, 1);
        pads->addWidget(SB_PadPlus);
        g->addLayout(pads, r++, 1, 1, 2);
    }
    left->addWidget(GB_Kreisfoermig);
    left->addStretch();
    body->addLayout(left);
    PB_Vorschau = NamedControl(new TPreviewPaintBox(this), "PB_Vorschau");
    PB_Vorschau->setMinimumSize(300, 300);
    body->addWidget(PB_Vorschau, 1);
    top->addLayout(body, 1);

    const TDialogButtons buttons = AddDialogButtons(this, top, "HelpBtn", "OKBtn", "CancelBtn", kStepRepeatHelpTopic);
    HelpBtn = buttons.Help;
    OKBtn = buttons.Ok;
    CancelBtn = buttons.Cancel;

    // toggled fires for the button being switched off as well; reacting only to the one switched
    // on does the refresh once per change.
    for (QRadioButton* b : {RB_Kacheln, RB_Kreisfoermig})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            UpdateControls();
            RequestPreview();
        });
    // Columns and rows share one handler; the flag tells CutBackTiles which count the user edited.
    connect(SE_X, &REzuDuroVave::OnEditChange, this, [this] { SE_XEditChange(true); });
    connect(SE_Y, &REzuDuroVave::OnEditChange, this, [this] { SE_XEditChange(false); });
    for (REzuDuroVave* s : {SE_dX, SE_dY})
        connect(s, &REzuDuroVave::OnEditChange, this, &TKachel2Dlg::RequestPreview);
    // The circle values do not change the tile limits; they only update the angle-range label and
    // the preview.
    for (REzuDuroVave* s : {SE_Anzahl, SE_Winkel, SE_Radius, SE_MP_XOffset, SE_MP_YOffset})
        connect(s, &REzuDuroVave::OnEditChange, this, &TKachel2Dlg::SE_AnzahlEditChange);
    connect(CB_Mitdrehen, &QCheckBox::toggled, this, [this] {
        UpdateControls();
        RequestPreview();
    });
    connect(B_Center, &QPushButton::clicked, this, &TKachel2Dlg::B_CenterClick);
    connect(SB_PadMinus, &QToolButton::pressed, this, [this] { StepPad(-1); });
    connect(SB_PadPlus, &QToolButton::pressed, this, [this] { StepPad(+1); });
    // The box draws nothing itself: painting calls OnPreview, and nothing is drawn while it is
    // unset.
    PB_Vorschau->OnPaint = [this] {
        if (OnPreview)
            OnPreview(*this);
    };

    SetLanguageCaptions();
    UpdateControls();
    ShowAngleRange();
}

void TKachel2Dlg::SetLanguageCaptions()
{
    for (const TLanguageText& t : kCaptions)
        SetControlCaption(this, t.Name, LanguageTextOf(t));
    setWindowTitle(LanguageTextOf(kTitle));
}

void TKachel2Dlg::ApplyUnits()
{
    for (REzuDuroVave* s : {SE_dX, SE_dY})
        s->SetMIL(ShowMil != 0);
}

// FormShow runs before the base class shows the dialog, so limits and offsets are set before the
// first paint.
void TKachel2Dlg::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TKachel2Dlg::FormShow()
{
    ApplyUnits();
    int selected = 0;
    PadList.clear();
    // Every selected object counts towards the limit on copies; pads and SMD pads among them are
    // also kept as choices for the turning point.
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected)
            continue;
        ++selected;
        if (e->IsPadOrSmdPad())
            PadList.push_back(e);
    }
    MaxCopies = MaxCopiesFor(selected);
    const QString n = QString::number(MaxCopies);
    // LanguageState 2 gives the French text, 1 the English one, any other value the German one.
    P_MaxKacheln->setText(LanguageState == 2   ? n + QStringLiteral(" tuiles maximales")
                          : LanguageState == 1 ? QStringLiteral("max. ") + n + QStringLiteral(" tiles")
                                               : QStringLiteral("max. ") + n + QStringLiteral(" Kacheln"));

    // While Updating is set, both edit-change handlers return at once, so the values set below do
    // not cause cut-backs or previews.
    Updating = true;
    // A grid that no longer fits goes back to a single tile: 10 columns by 40 rows is 400, so with
    // MaxCopies at 300 both counts become 1.
    if (RoundHalfEven(SE_Y->GetValue() * SE_X->GetValue()) > MaxCopies) {
        SE_X->SetValue(1);
        SE_Y->SetValue(1);
    }
    // The count is read before the maximum is lowered; if it is above the new maximum it goes back
    // to 1. The maximum never exceeds 99, so 3000 copies still give 99.
    const float places = SE_Anzahl->GetValue();
    SE_Anzahl->SetMax(static_cast<float>(std::min(MaxCopies, 99)));
    if (places > SE_Anzahl->Max())
        SE_Anzahl->SetValue(1);
    SE_MP_XOffset->SetValue(0);
    SE_MP_YOffset->SetValue(0);
    // Offsets of 0 mean the selection centre, so the pad choice starts over; with no pads the
    // label reads "1/0".
    PadIndex = 0;
    L_Pads->setText(QStringLiteral("1/%1").arg(PadList.size()));
    UpdateControls();
    ShowAngleRange();
    Updating = false;
}

void TKachel2Dlg::SE_XEditChange(bool columnsChanged)
{
    if (Updating)
        return;
    // Refreshed first so that the distance spins follow the new counts even when nothing is cut
    // back.
    UpdateControls();
    const int columns = RoundHalfEven(SE_X->GetValue());
    const int rows = RoundHalfEven(SE_Y->GetValue());
    // Values are written back only when CutBackTiles changed them, so an edit within the limit is
    // left untouched.
    const auto [c, r] = CutBackTiles(columns, rows, MaxCopies, columnsChanged);
    if (c != columns)
        SE_X->SetValue(static_cast<float>(c));
    if (r != rows)
        SE_Y->SetValue(static_cast<float>(r));
    UpdateControls();
    RequestPreview();
}

void TKachel2Dlg::SE_AnzahlEditChange()
{
    if (Updating)
        return;
    ShowAngleRange();
    RequestPreview();
}

void TKachel2Dlg::ShowAngleRange()
{
    // Total sweep = step angle × (count − 1), rounded to hundredths: 12 places at 30° give 330°,
    // the default 2 at 15° give 15°.
    const double total = std::round(SE_Winkel->GetValue() * (SE_Anzahl->GetValue() - 1) * 100.0) / 100.0;
    // The 'g' format with 8 digits drops trailing zeros, so 330 shows as "330" and 7.5 as "7.5".
    P_Winkel->setText(LanguageTextOf(kAngleRange) + QString::number(total, 'g', 8) + QStringLiteral(" °"));
}

void TKachel2Dlg::B_CenterClick()
{
    SE_MP_XOffset->SetValue(0);
    SE_MP_YOffset->SetValue(0);
    RequestPreview();
}

void TKachel2Dlg::StepPad(int direction)
{
    if (PadList.empty())
        return;
    const int n = static_cast<int>(PadList.size());
    // Wraps in both directions; C++ % can return a negative value, hence the + n. From index 0
    // with −1 and 3 pads: (−1 % 3 + 3) % 3 = 2.
    PadIndex = ((PadIndex + direction) % n + n) % n;
    L_Pads->setText(QStringLiteral("%1/%2").arg(PadIndex + 1).arg(n));
    // p starts as the selection centre and Centre overwrites it with the chosen pad's centre; the
    // offsets are the distance between the two.
    const TFloatPoint c = SelectionCentre();
    TFloatPoint p = c;
    PadList[static_cast<std::size_t>(PadIndex)]->Centre(p);
    // X is pad minus centre while Y is centre minus pad, both divided by 10000: a pad 25400 right
    // of and 50800 above the centre in stored coordinates gives 2.54 and −5.08.
    SE_MP_XOffset->SetValue(static_cast<float>((static_cast<double>(p.X) - c.X) / 10000.0));
    SE_MP_YOffset->SetValue(static_cast<float>((static_cast<double>(c.Y) - p.Y) / 10000.0));
    RequestPreview();
}

void TKachel2Dlg::UpdateControls()
{
    const bool tiles = RB_Kacheln->isChecked();
    // Each mode's whole group follows its radio button; the lines below then narrow it further.
    for (QWidget* w : GB_Kacheln->findChildren<QWidget*>())
        w->setEnabled(tiles);
    // A distance only matters with more than one tile in that direction.
    SE_dX->setEnabled(tiles && SE_X->GetValue() > 1);
    SE_dY->setEnabled(tiles && SE_Y->GetValue() > 1);
    for (TModeShape* s : TileShapes)
        s->SetActive(tiles);

    const bool arc = RB_Kreisfoermig->isChecked();
    for (QWidget* w : GB_Kreisfoermig->findChildren<QWidget*>())
        w->setEnabled(arc);
    for (TModeShape* s : CircleShapes)
        s->SetActive(arc);
    // Within the circle mode, the turning-point controls only matter while copies turn with the
    // arc, and the pad chooser also needs at least one selected pad.
    if (arc) {
        const bool turn = CB_Mitdrehen->isChecked();
        for (const char* name : {"Label3", "Label11", "Label12"})
            if (auto* w = GB_Kreisfoermig->findChild<QWidget*>(QLatin1String(name)))
                w->setEnabled(turn);
        for (QWidget* w : {static_cast<QWidget*>(SE_MP_XOffset), static_cast<QWidget*>(SE_MP_YOffset),
                           static_cast<QWidget*>(B_Center)})
            w->setEnabled(turn);
        const bool pads = turn && !PadList.empty();
        if (auto* w = GB_Kreisfoermig->findChild<QWidget*>(QStringLiteral("Label13")))
            w->setEnabled(pads);
        for (QWidget* w : {static_cast<QWidget*>(SB_PadMinus), static_cast<QWidget*>(SB_PadPlus),
                           static_cast<QWidget*>(L_Pads)})
            w->setEnabled(pads);
    }
    // P_Winkel lies in the circle group, so it is shown only in the circle mode.
    P_Winkel->setVisible(P_Winkel->isEnabled());
}

// Repainting the preview box triggers its OnPaint callback and with it OnPreview.
void TKachel2Dlg::RequestPreview()
{
    update();
    PB_Vorschau->update();
}

// Returns the raw control values; the counts are kept within MaxCopies by FormShow and
// SE_XEditChange, not here.
TStepRepeatParams TKachel2Dlg::Params() const
{
    TStepRepeatParams p;
    p.Tiles = RB_Kacheln->isChecked();
    p.Columns = SE_X->GetValue();
    p.Rows = SE_Y->GetValue();
    p.DX = SE_dX->GetValue();
    p.DY = SE_dY->GetValue();
    p.Places = SE_Anzahl->GetValue();
    p.Angle = SE_Winkel->GetValue();
    p.Radius = SE_Radius->GetValue();
    p.RotateCopies = CB_Mitdrehen->isChecked();
    p.PivotOffsetX = SE_MP_XOffset->GetValue();
    p.PivotOffsetY = SE_MP_YOffset->GetValue();
    return p;
}

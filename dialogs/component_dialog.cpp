/*
 * Implements the component dialog and the geometry that places a component's name and value labels
 * beside its body. The dialog edits the labels' text, layer, visibility, height, style and
 * thickness, plus the comment and pick-and-place data kept on the name label. RunComponentDialog
 * calls LoadComponent on the single BezWertDlg instance, which finds the labels, fills the
 * controls and keeps a backup copy of the list. Label and placement edits are written to the
 * objects at once and repainted through AfterChange. Cancel restores the backup. OK writes the
 * pick-and-place fields; when several board components are selected, every edited control is
 * coloured as marked, and ApplyToSelected copies the marked fields to the other components.
 */
#include "dialogs/component_dialog.h"
#include "platform/canvas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dialogs/color_schemes.h"
#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "platform/messagebox.h"
#include "ui/float_spin_edit.h"
#include "ui/layout_spin_edit.h"

// RunComponentDialog does nothing while this is null. The destructor clears it when it points at
// the dialog being destroyed.
TBezWertDlg* BezWertDlg = nullptr;

namespace {

constexpr int kComponentHelpTopic = 47;
// This is the height of a new label when the height field is blank. The field value times 10000
// gives the stored height, so 13000 matches the field's starting value 1.3.
constexpr std::int32_t kDefaultLabelHeight = 13000;

constexpr TDialogCaption kCaptions[] = {
    {"Label7", "ID:", "ID:"},
    {"Label1", "Layer:", "Couche:"},
    {"Label10", "Layer:", "Couche:"},
    {"Label8", "Visible", "Visible"},
    {"Label11", "Visible", "Visible"},
    {"Label2", "Value:", "Valeur:"},
    {"Label9", "Text properties:", "Propriétés du texte:"},
    {"B_TexteAusrichten", "Align text automatically", "Aligner texte automatiquement"},
    {"Label13", "Comment", "Commentaire"},
    {"Label3", "Rotation:", "Rotation:"},
    {"Label12", "Package:", "Boîtier:"},
    {"Label4", "Center:", "Centrer:"},
    {"RB_Kupfer", "Center Copper", "Centrer cuivre"},
    {"RB_Best", "Center Silkscreen", "Centrer sérigraphie"},
    {"RB_KupferBest", "Center Copper+ Silk", "Centrer cuivre+ ser."},
    {"Label5", "X-Offset:", "X-Offset:"},
    {"Label6", "Y-Offset:", "Y-Offset:"},
    {"B_Aufloesen", "Disintegrate Component", "Déclassifier Composant"},
    {"CB_PickPlaceData", "Use Pick+ Place Data", "Utiliser données Pick+ Place"},
    {"B_ZeroOffset", "0/0", "0/0"},
    {"B_W0", "0°", "0°"},
    {"B_W90", "90°", "90°"},
    {"B_W180", "180°", "180°"},
    {"B_W270", "270°", "270°"},
    {"OKBtn", "OK", "OK"},
    {"CancelBtn", "Cancel", "Annuler"},
    {"HelpBtn", "&Help", "&Aide"},
};

// Row 0 is English and row 1 French. The column is the combo index, which is stored directly as
// the style or the thickness.
const char* const kStyleItems[2][3] = {{"Narrow", "Normal", "Wide"}, {"Etroit", "Normal", "Large"}};
const char* const kThicknessItems[2][3] = {{"Thin", "Normal", "Bold"}, {"Clair", "Normal", "Gras"}};
// FillLayerCombo uses row 0 only for LanguageState 0. The column order matches LayerOfComboIndex.
const char* const kLayerNames[2][5] = {{"K1=", "B1=", "K2=", "B2=", "U ="}, {"C1=", "S1=", "C2=", "S2=", "O ="}};

// Labels on C2 or S2 get a horizontal mirror, both when they are placed and when their layer
// changes.
bool Mirrored(int layer)
{
    return layer == LayerC2 || layer == LayerS2;
}

// An absent label counts as height 0 on layer S1, so it neither takes space nor mirrors.
TLabelPlaces PlacesOf(const TIntRect& body, const TObjekt* name, const TObjekt* value)
{
    return AutomaticLabelPlaces(body, name ? RoundHalfEven(name->Size.X) : 0,
                                value ? RoundHalfEven(value->Size.X) : 0, name ? int(name->Layer) : int(LayerS1),
                                value ? int(value->Layer) : int(LayerS1));
}

// The label is invalidated before and after the move, so both its old and its new area are
// repainted. Rotation and vertical mirror are reset, and the horizontal mirror follows the layer.
void MoveLabelTo(TObjekt& label, TFloatPoint p)
{
    InvalidateObject(&label);
    label.Pos = p;
    label.Rotation() = 0;
    label.MirrorH() = Mirrored(label.Layer) ? 1 : 0;
    label.MirrorV() = 0;
    BuildTextStrokes(label, false);
    InvalidateObject(&label);
}

// The first name label and the first value label among the elements.
void FindLabels(const std::vector<TObjekt*>& elements, TObjekt*& name, TObjekt*& value)
{
    // Each pointer stays null when no matching label is found. Because of the else, an element
    // taken as the name label is never also taken as the value label.
    name = value = nullptr;
    for (TObjekt* e : elements) {
        if (!name && e->IsNameLabel())
            name = e;
        else if (!value && e->IsValueLabel())
            value = e;
    }
}

}  // namespace

// A body at least as wide as tall gets both labels stacked past Bottom from its Left edge; a
// taller body gets them beside Right. Example with both heights 13000: s = 26000 and q = 6500. In
// the wide case the value goes to Bottom + 6500 and the name to Bottom + 13000 + 13000. A mirrored
// label's X moves by the width to Right in the wide case, or to Left - q in the tall case.
TLabelPlaces AutomaticLabelPlaces(const TIntRect& body, std::int32_t nameHeight, std::int32_t valueHeight,
                                  int nameLayer, int valueLayer)
{
    const double L = body.Left, R = body.Right, Y0 = body.Top, Y1 = body.Bottom;
    const std::int32_t s = nameHeight + valueHeight;
    const std::int32_t q = s / 4;
    TLabelPlaces p;
    if (std::abs(R - L) >= std::abs(Y1 - Y0)) {
        p.Value = {float(L), float(Y1 + q)};
        p.Name = {float(L), float(Y1 + valueHeight + 2.0 * q)};
        if (Mirrored(nameLayer))
            p.Name.X = float(p.Name.X + (R - L));
        if (Mirrored(valueLayer))
            p.Value.X = float(p.Value.X + (R - L));
    } else {
        p.Name = {float(R + q), float(Y1 - nameHeight)};
        p.Value = {float(R + q), float(Y1 - s - q)};
        if (Mirrored(nameLayer))
            p.Name.X = float(p.Name.X + (L - R - 2.0 * q));
        if (Mirrored(valueLayer))
            p.Value.X = float(p.Value.X + (L - R - 2.0 * q));
    }
    return p;
}

// Labels are skipped so they do not grow the body. With no other members the default-constructed
// rectangle is returned.
TIntRect ComponentBodyRect(const std::vector<TObjekt*>& members)
{
    TIntRect body;
    bool first = true;
    for (const TObjekt* e : members) {
        if (e->IsNameLabel() || e->IsValueLabel())
            continue;
        const TIntRect r = e->GetOutlineRect();
        // The first outline starts the union instead of being united with the default rectangle.
        body = first ? r : UniteRects(body, r);
        first = false;
    }
    return body;
}

int LayerOfComboIndex(int index)
{
    static constexpr int kLayers[5] = {LayerC1, LayerS1, LayerC2, LayerS2, LayerO};
    // Any other index, including the -1 of a combo with no selection, falls back to S1.
    return index >= 0 && index < 5 ? kLayers[index] : LayerS1;
}

int ComboIndexOfLayer(int layer)
{
    for (int i = 0; i < 5; ++i)
        if (LayerOfComboIndex(i) == layer)
            return i;
    // A layer that is not one of the five gives -1, which shows the combo with no selection.
    return -1;
}

TBezWertDlg::TBezWertDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BezWertDlg"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    Label7 = NamedControl(new QLabel(this), "Label7");
    E_Bez = NamedControl(new QLineEdit(this), "E_Bez");
    CB_Layer_Bez = NamedControl(new QComboBox(this), "CB_Layer_Bez");
    CB_Bez = NamedControl(new QCheckBox(this), "CB_Bez");
    E_Wert = NamedControl(new QLineEdit(this), "E_Wert");
    CB_Layer_Wert = NamedControl(new QComboBox(this), "CB_Layer_Wert");
    CB_Wert = NamedControl(new QCheckBox(this), "CB_Wert");
    grid->addWidget(Label7, 0, 0);
    grid->addWidget(E_Bez, 0, 1);
    grid->addWidget(NamedControl(new QLabel(this), "Label1"), 0, 2);
    grid->addWidget(CB_Layer_Bez, 0, 3);
    grid->addWidget(CB_Bez, 0, 4);
    grid->addWidget(NamedControl(new QLabel(this), "Label8"), 0, 5);
    grid->addWidget(NamedControl(new QLabel(this), "Label2"), 1, 0);
    grid->addWidget(E_Wert, 1, 1);
    grid->addWidget(NamedControl(new QLabel(this), "Label10"), 1, 2);
    grid->addWidget(CB_Layer_Wert, 1, 3);
    grid->addWidget(CB_Wert, 1, 4);
    grid->addWidget(NamedControl(new QLabel(this), "Label11"), 1, 5);
    top->addLayout(grid);

    auto* text = new QHBoxLayout;
    text->addWidget(NamedControl(new QLabel(this), "Label9"));
    SE_Texthoehe = NamedControl(new REzuDuroVave(this), "SE_Texthoehe");
    // The height field runs from 0.1 to 9.9 in steps of 0.1, with one decimal.
    SE_Texthoehe->SetRange(0.1f, 9.9f, 0.1f, 1);
    // The spin edit's own background is remembered so ClearMarks can restore it after a mark.
    spinBack_ = SE_Texthoehe->EditBKColor();
    CB_TextStil = NamedControl(new QComboBox(this), "CB_TextStil");
    CB_TextStaerke = NamedControl(new QComboBox(this), "CB_TextStaerke");
    text->addWidget(SE_Texthoehe);
    text->addWidget(CB_TextStil);
    text->addWidget(CB_TextStaerke);
    top->addLayout(text);
    B_TexteAusrichten = NamedControl(new QPushButton(this), "B_TexteAusrichten");
    top->addWidget(B_TexteAusrichten);
    auto* comment = new QHBoxLayout;
    comment->addWidget(NamedControl(new QLabel(this), "Label13"));
    E_Kommentar = NamedControl(new QLineEdit(this), "E_Kommentar");
    E_Kommentar->setMaxLength(255);
    comment->addWidget(E_Kommentar, 1);
    top->addLayout(comment);
    SB_Expand = NamedControl(new QToolButton(this), "SB_Expand");
    SB_Expand->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SB_Expand->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    top->addWidget(SB_Expand);

    P_PickPlace = NamedControl(new QWidget(this), "P_PickPlace");
    auto* pp = new QGridLayout(P_PickPlace);
    pp->setContentsMargins(0, 0, 0, 0);
    CB_PickPlaceData = NamedControl(new QCheckBox(P_PickPlace), "CB_PickPlaceData");
    pp->addWidget(CB_PickPlaceData, 0, 0, 1, 6);
    pp->addWidget(NamedControl(new QLabel(P_PickPlace), "Label3"), 1, 0);
    SE_Rotation = NamedControl(new TMySpinEdit(P_PickPlace), "SE_Rotation");
    SE_Rotation->SetMinValue(0.0f);
    SE_Rotation->SetMaxValue(359.9f);
    SE_Rotation->SetIncrement(0.1f);
    SE_Rotation->SetNachkommaStellen(1);
    pp->addWidget(SE_Rotation, 1, 1);
    int column = 2;
    // Each angle is kept in the "tag" property, which B_W0Click reads back.
    for (auto [button, name, tag] : {std::tuple{&B_W0, "B_W0", 0}, std::tuple{&B_W90, "B_W90", 90},
                                     std::tuple{&B_W180, "B_W180", 180}, std::tuple{&B_W270, "B_W270", 270}}) {
        *button = NamedControl(new QPushButton(P_PickPlace), name);
        (*button)->setProperty("tag", tag);
        (*button)->setAutoDefault(false);
        pp->addWidget(*button, 1, column++);
    }
    pp->addWidget(NamedControl(new QLabel(P_PickPlace), "Label12"), 2, 0);
    E_Package = NamedControl(new QLineEdit(P_PickPlace), "E_Package");
    E_Package->setMaxLength(255);
    pp->addWidget(E_Package, 2, 1, 1, 5);
    pp->addWidget(NamedControl(new QLabel(P_PickPlace), "Label4"), 3, 0);
    RB_Kupfer = NamedControl(new QRadioButton(P_PickPlace), "RB_Kupfer");
    RB_Best = NamedControl(new QRadioButton(P_PickPlace), "RB_Best");
    RB_KupferBest = NamedControl(new QRadioButton(P_PickPlace), "RB_KupferBest");
    pp->addWidget(RB_Kupfer, 3, 1, 1, 2);
    pp->addWidget(RB_Best, 3, 3, 1, 2);
    pp->addWidget(RB_KupferBest, 3, 5, 1, 1);
    pp->addWidget(NamedControl(new QLabel(P_PickPlace), "Label5"), 4, 0);
    SE_X = NamedControl(new REzuDuroVave(P_PickPlace), "SE_X");
    pp->addWidget(SE_X, 4, 1, 1, 2);
    pp->addWidget(NamedControl(new QLabel(P_PickPlace), "Label6"), 4, 3);
    SE_Y = NamedControl(new REzuDuroVave(P_PickPlace), "SE_Y");
    pp->addWidget(SE_Y, 4, 4);
    // Offsets are limited to ±99.9 in field units. They are stored multiplied by 10000.
    for (REzuDuroVave* s : {SE_X, SE_Y})
        s->SetRange(-99.9f, 99.9f, 0.1f, 1);
    B_ZeroOffset = NamedControl(new QPushButton(P_PickPlace), "B_ZeroOffset");
    B_ZeroOffset->setAutoDefault(false);
    pp->addWidget(B_ZeroOffset, 4, 5);
    top->addWidget(P_PickPlace);

    auto* bottom = new QHBoxLayout;
    B_Aufloesen = NamedControl(new QPushButton(this), "B_Aufloesen");
    B_Aufloesen->setAutoDefault(false);
    bottom->addWidget(B_Aufloesen);
    top->addLayout(bottom);
    const TDialogButtons buttons = AddDialogButtons(this, top, "HelpBtn", "OKBtn", "CancelBtn", kComponentHelpTopic);
    HelpBtn = buttons.Help;
    OKBtn = buttons.Ok;
    CancelBtn = buttons.Cancel;
    // The OK connections that AddDialogButtons made to this dialog are removed, so OK runs
    // OKBtnClick. OKBtnClick does its writing first and then calls done itself.
    disconnect(OKBtn, nullptr, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, &TBezWertDlg::OKBtnClick);

    // Label controls.
    for (QLineEdit* e : {E_Bez, E_Wert})
        connect(e, &QLineEdit::textEdited, this, [this, e] { SE_TexthoeheEditChange(e); });
    for (QComboBox* c : {CB_Layer_Bez, CB_Layer_Wert, CB_TextStil, CB_TextStaerke})
        connect(c, &QComboBox::activated, this, [this, c] { SE_TexthoeheEditChange(c); });
    for (QCheckBox* c : {CB_Bez, CB_Wert})
        connect(c, &QCheckBox::clicked, this, [this, c] { SE_TexthoeheEditChange(c); });
    connect(SE_Texthoehe, &REzuDuroVave::OnEditChange, this, [this] { SE_TexthoeheEditChange(SE_Texthoehe); });
    // Fields written at OK.
    connect(E_Package, &QLineEdit::textEdited, this, [this] { MultiEinfaerben(E_Package); });
    connect(E_Kommentar, &QLineEdit::textEdited, this, [this] { MultiEinfaerben(E_Kommentar); });
    connect(SE_Rotation, &TMySpinEdit::OnChange, this, [this] { MultiEinfaerben(SE_Rotation); });
    for (QPushButton* b : {B_W0, B_W90, B_W180, B_W270})
        connect(b, &QPushButton::clicked, this, [this, b] { B_W0Click(b); });
    // Placement data shown at once.
    for (QRadioButton* r : {RB_Kupfer, RB_Best, RB_KupferBest})
        connect(r, &QRadioButton::clicked, this, [this, r] { RB_KupferClick(r); });
    for (REzuDuroVave* s : {SE_X, SE_Y})
        connect(s, &REzuDuroVave::OnEditChange, this, [this, s] { SE_XEditChange(s); });
    connect(B_ZeroOffset, &QPushButton::clicked, this, &TBezWertDlg::B_ZeroOffsetClick);
    connect(CB_PickPlaceData, &QCheckBox::clicked, this, &TBezWertDlg::CB_PickPlaceDataClick);
    connect(SB_Expand, &QToolButton::clicked, this, &TBezWertDlg::SB_ExpandClick);
    connect(B_TexteAusrichten, &QPushButton::clicked, this, &TBezWertDlg::B_TexteAusrichten1Click);
    connect(B_Aufloesen, &QPushButton::clicked, this, &TBezWertDlg::B_AufloesenClick);
    // The focused input is remembered for the next showing.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != this && isAncestorOf(now) && now->window() == this)
            lastFocused_ = now;
    });

    // Collapsed at start.
    expanded_ = true;
    SB_ExpandClick();
    SetLanguageCaptions();
}

TBezWertDlg::~TBezWertDlg()
{
    // The global is cleared only if it points at this instance.
    if (BezWertDlg == this)
        BezWertDlg = nullptr;
}

void TBezWertDlg::SetLanguageCaptions()
{
    ApplyDialogCaptions(this, kCaptions);
    const int lang = LanguageState == 2 ? 1 : 0;
    setWindowTitle(QString::fromUtf8(lang ? "Composant" : "Component"));
    for (auto [combo, items] : {std::pair{CB_TextStil, kStyleItems}, std::pair{CB_TextStaerke, kThicknessItems}}) {
        // clear() drops the selection, so the index is saved and set back. This includes -1 for a
        // blank mixed value.
        const int index = combo->currentIndex();
        combo->clear();
        for (const char* item : items[lang])
            combo->addItem(QString::fromUtf8(item));
        combo->setCurrentIndex(index);
    }
    // The caption depends on expanded_, which is why SB_ExpandClick calls this method again.
    SB_Expand->setText(QString::fromUtf8(
        expanded_ ? (lang ? "Cacher données Pick+ Place" : "Hide Pick+ Place Data")
                  : (lang ? "Montrer données Pick+ Place" : "Show Pick+ Place Data")));
}

void TBezWertDlg::FillLayerCombo(QComboBox* combo)
{
    // Row 0 is used only for state 0. Every other state uses row 1.
    const int names = LanguageState == 0 ? 0 : 1;
    combo->clear();
    for (int i = 0; i < 5; ++i) {
        QPixmap swatch(16, 12);
        // Each swatch is filled with the current scheme's colour for its layer and framed in
        // black. The painter is scoped so it ends before the pixmap becomes an icon.
        swatch.fill(QtColor(CurrentColorScheme[std::size_t(LayerOfComboIndex(i))]));
        {
            QPainter p(&swatch);
            p.setPen(Qt::black);
            p.drawRect(0, 0, 15, 11);
        }
        combo->addItem(QIcon(swatch), QString::fromUtf8(kLayerNames[names][i]));
    }
}

int TBezWertDlg::LayerOfCombo(QComboBox* combo) const
{
    return LayerOfComboIndex(combo->currentIndex());
}

void TBezWertDlg::LoadComponent(TObjectList* list, std::int16_t number)
{
    // loading_ stops the change handlers from writing to the labels while the controls are filled.
    loading_ = true;
    list_ = list;
    cancelled_ = false;
    FillLayerCombo(CB_Layer_Bez);
    FillLayerCombo(CB_Layer_Wert);
    // On the board only selected elements count. In any other list every element counts.
    const bool board = list == ObjectList;

    std::vector<TObjekt*> candidates;
    for (TObjekt* e : *list)
        if (!board || e->Selected)
            candidates.push_back(e);
    mixed_ = false;
    number_ = number;
    // If the caller passed 0, number_ takes the first non-zero ComponentId found. Any different id
    // then sets mixed_. Example: selected ids 4, 4 and 7 with number 0 give number_ 4 and mixed_
    // true.
    for (const TObjekt* e : candidates) {
        if (e->ComponentId == 0)
            continue;
        if (number_ == 0)
            number_ = e->ComponentId;
        else if (e->ComponentId != number_)
            mixed_ = true;
    }
    // Outside the board list there is no component number, and all elements of the list stay
    // candidates.
    if (!board) {
        number_ = 0;
        mixed_ = false;
    } else if (number_ != 0) {
        // On the board, the candidates become the elements ComponentObjects returns for number_,
        // selected or not.
        candidates = ComponentObjects(number_);
    }

    FindLabels(candidates, name_, value_);
    body_ = ComponentBodyRect(candidates);
    const bool top = IsTopSideComponent(candidates);

    E_Bez->setText(name_ ? QString::fromStdString(name_->Text) : QString());
    E_Wert->setText(value_ ? QString::fromStdString(value_->Text) : QString());
    // A missing label is shown on the silkscreen layer of the component's side: S1 for a top-side
    // component, S2 otherwise.
    const int missingLayer = top ? LayerS1 : LayerS2;
    CB_Layer_Bez->setCurrentIndex(ComboIndexOfLayer(name_ ? name_->Layer : missingLayer));
    CB_Layer_Wert->setCurrentIndex(ComboIndexOfLayer(value_ ? value_->Layer : missingLayer));
    CB_Bez->setChecked(name_ && name_->LabelVisible());
    CB_Wert->setChecked(value_ && value_->LabelVisible());

    // Height, style and thickness: the value label's, then the name
    // label's; different values leave the field empty.
    SE_Texthoehe->SetValue(1.3f);
    if (value_)
        SE_Texthoehe->SetValue(float(value_->Size.X / 10000.0));
    if (name_)
        SE_Texthoehe->SetValue(float(name_->Size.X / 10000.0));
    if (name_ && value_ && RoundHalfEven(name_->Size.X / 1000.0) != RoundHalfEven(value_->Size.X / 1000.0))
        SE_Texthoehe->SetText(QString());
    for (auto [combo, field] : {std::pair{CB_TextStil, 0}, std::pair{CB_TextStaerke, 1}}) {
        // Field 0 reads the style, field 1 the thickness kept in Size.Y. Each is shown as a combo
        // index.
        const auto of = [field](const TObjekt* t) { return field == 0 ? int(t->Style()) : int(RoundHalfEven(t->Size.Y)); };
        int index = 1;
        if (value_)
            index = of(value_);
        if (name_ && value_ && of(name_) != of(value_))
            index = -1;
        else if (name_)
            index = of(name_);
        // A value outside 0 to 2, or a difference between the labels, leaves the combo blank.
        combo->setCurrentIndex(index >= 0 && index <= 2 ? index : -1);
    }
    if (mixed_) {
        // Several components: a value shown must be that of every selected
        // label.
        const TObjekt* first = nullptr;
        // In the mixed case every selected label of any component is compared with the first one
        // found. Any difference blanks the matching control.
        for (const TObjekt* e : *list) {
            if (!e->Selected || !(e->IsNameLabel() || e->IsValueLabel()))
                continue;
            if (!first) {
                first = e;
                continue;
            }
            if (RoundHalfEven(e->Size.X / 1000.0) != RoundHalfEven(first->Size.X / 1000.0))
                SE_Texthoehe->SetText(QString());
            if (e->Style() != first->Style())
                CB_TextStil->setCurrentIndex(-1);
            if (RoundHalfEven(e->Size.Y) != RoundHalfEven(first->Size.Y))
                CB_TextStaerke->setCurrentIndex(-1);
        }
    }

    E_Kommentar->setText(name_ ? QString::fromStdString(name_->Comment()) : QString());
    CB_PickPlaceData->setChecked(name_ && name_->PlaceData());
    SE_Rotation->SetValue(name_ ? float(name_->PlaceRotation()) : 0.0f);
    E_Package->setText(name_ ? QString::fromStdString(name_->Package()) : QString());
    SE_X->SetValue(name_ ? float(name_->PlaceOffset().X / 10000.0) : 0.0f);
    SE_Y->SetValue(name_ ? float(name_->PlaceOffset().Y / 10000.0) : 0.0f);
    const int centre = name_ ? name_->PlaceCentre() : 0;
    RB_Best->setChecked(centre == 1);
    RB_KupferBest->setChecked(centre == 2);
    RB_Kupfer->setChecked(centre != 1 && centre != 2);
    EnablePickPlace(CB_PickPlaceData->isChecked());

    // The backup is taken after the controls are filled, but before any edit. CancelBtnClick
    // copies it back.
    CopyObjectList(backup_, *list);
    loading_ = false;
}

// An existing label always takes the text, layer, mirror and visibility. Height, style and
// thickness are written only when their control is not blank, so blank mixed fields keep each
// label's own value. A missing label is created at the origin, with 13000, thickness 1 and style 1
// standing in for blank fields, and is placed later by AlignTexts.
void TBezWertDlg::ApplyLabel(TObjekt*& label, std::uint8_t bit, QLineEdit* text, QComboBox* layerCombo,
                             QCheckBox* visible)
{
    const int layer = LayerOfCombo(layerCombo);
    const bool heightGiven = !SE_Texthoehe->Text().trimmed().isEmpty();
    const std::int32_t height = RoundHalfEven(double(SE_Texthoehe->GetValue()) * 10000.0);
    if (label) {
        label->Text = text->text().toStdString();
        label->Layer = std::uint8_t(layer);
        if (heightGiven)
            label->Size.X = float(height);
        if (CB_TextStil->currentIndex() >= 0)
            label->Style() = CB_TextStil->currentIndex();
        if (CB_TextStaerke->currentIndex() >= 0)
            label->Size.Y = float(CB_TextStaerke->currentIndex());
        label->MirrorH() = Mirrored(layer) ? 1 : 0;
        label->LabelVisible() = visible->isChecked() ? 1 : 0;
        BuildTextStrokes(*label, false);
        return;
    }
    // The new label is selected and carries number_ and the label bit, so FindLabels and
    // ComponentObjects find it from then on.
    TObjekt* t = list_->Add();
    t->InitText({0.0f, 0.0f}, text->text().toStdString(), 0, heightGiven ? height : kDefaultLabelHeight,
                std::max(0, CB_TextStaerke->currentIndex() >= 0 ? CB_TextStaerke->currentIndex() : 1),
                CB_TextStil->currentIndex() >= 0 ? CB_TextStil->currentIndex() : 1, std::uint8_t(layer),
                Mirrored(layer) ? 1 : 0, 0);
    t->Clearance = DefaultClearance;
    t->Selected = 1;
    t->LabelBits() = bit;
    t->ComponentId = number_;
    t->LabelVisible() = visible->isChecked() ? 1 : 0;
    BuildTextStrokes(*t, false);
    label = t;
}

void TBezWertDlg::ApplyTexts()
{
    if (!list_)
        return;
    // This is worked out before ApplyLabel creates the labels, so only a component that lacked a
    // label gets auto-placed here.
    const bool missing = !name_ || !value_;
    ApplyLabel(name_, 1, E_Bez, CB_Layer_Bez, CB_Bez);
    ApplyLabel(value_, 2, E_Wert, CB_Layer_Wert, CB_Wert);
    if (missing)
        AlignTexts(true);
}

// With apply false this only tests: it returns true when both labels lie within 1000 units of
// their automatic places. With no labels at all it returns false and moves nothing.
bool TBezWertDlg::AlignTexts(bool apply)
{
    if (!name_ && !value_)
        return false;
    const TLabelPlaces p = PlacesOf(body_, name_, value_);
    if (!apply)
        return name_ && value_ && FloatPointsNear(name_->Pos, p.Name, 1000) && FloatPointsNear(value_->Pos, p.Value, 1000);
    if (name_)
        MoveLabelTo(*name_, p.Name);
    if (value_)
        MoveLabelTo(*value_, p.Value);
    // Only the macro preview is repainted here. Board callers repaint through AfterChange.
    if (list_ != ObjectList)
        CallHook(RepaintMacroPreview);
    return true;
}

void TBezWertDlg::AfterChange()
{
    if (list_ == ObjectList)
        CallHook(UpdateBoard);
    else
        CallHook(RepaintMacroPreview);
}

void TBezWertDlg::SE_TexthoeheEditChange(QWidget* control)
{
    // Label controls do nothing until the component has a name label. Such labels are made only at
    // OK.
    if (loading_ || !name_)
        return;
    // Alignment is tested before the change. Labels that sat at their automatic places then follow
    // a new height or layer, while moved labels stay where they are.
    const bool wasAligned = AlignTexts(false);
    InvalidateObject(name_);
    InvalidateObject(value_);
    ApplyTexts();
    InvalidateObject(name_);
    InvalidateObject(value_);
    if (wasAligned)
        AlignTexts(true);
    AfterChange();
    MarkEdited(control);
}

void TBezWertDlg::MultiEinfaerben(QWidget* control)
{
    if (!loading_)
        MarkEdited(control);
}

void TBezWertDlg::B_W0Click(QPushButton* button)
{
    // The tag holds 0, 90, 180 or 270. The field is marked explicitly because the edit came
    // through the button.
    SE_Rotation->SetValue(float(button->property("tag").toInt()));
    MarkEdited(SE_Rotation);
}

void TBezWertDlg::RB_KupferClick(QWidget* control)
{
    if (loading_ || !name_)
        return;
    InvalidateComponentMark(number_);
    // The centre choice is written to the name label at once: 1 for RB_Best, 2 for RB_KupferBest,
    // 0 otherwise.
    name_->EnsureRare().PlaceCentre = RB_Best->isChecked() ? 1 : (RB_KupferBest->isChecked() ? 2 : 0);
    InvalidateComponentMark(number_);
    AfterChange();
    MarkEdited(control);
}

void TBezWertDlg::SE_XEditChange(QWidget* control)
{
    if (loading_ || !name_)
        return;
    InvalidateComponentMark(number_);
    // The field value times 10000 is stored. For example, 1.5 becomes 15000.
    if (control == SE_X)
        name_->EnsureRare().PlaceOffset.X = float(double(SE_X->GetValue()) * 10000.0);
    else
        name_->EnsureRare().PlaceOffset.Y = float(double(SE_Y->GetValue()) * 10000.0);
    InvalidateComponentMark(number_);
    AfterChange();
    MarkEdited(control);
}

void TBezWertDlg::B_ZeroOffsetClick()
{
    if (loading_ || !name_)
        return;
    InvalidateComponentMark(number_);
    // loading_ is set so that resetting the spin edits does not re-enter SE_XEditChange.
    loading_ = true;
    SE_X->SetValue(0.0f);
    SE_Y->SetValue(0.0f);
    loading_ = false;
    name_->EnsureRare().PlaceOffset = {0.0f, 0.0f};
    InvalidateComponentMark(number_);
    AfterChange();
    MarkEdited(SE_X);
    MarkEdited(SE_Y);
}

void TBezWertDlg::CB_PickPlaceDataClick()
{
    // The enabled state follows the box even while loading or when there is no name label.
    EnablePickPlace(CB_PickPlaceData->isChecked());
    if (loading_ || !name_)
        return;
    // In both branches the component mark is invalidated while PlaceData is 1.
    if (CB_PickPlaceData->isChecked()) {
        name_->EnsureRare().PlaceData = 1;
        InvalidateComponentMark(number_);
    } else {
        InvalidateComponentMark(number_);
        name_->EnsureRare().PlaceData = 0;
    }
    AfterChange();
    MarkEdited(CB_PickPlaceData);
}

void TBezWertDlg::EnablePickPlace(bool on)
{
    // These labels have no member fields, so they are found by their object names.
    for (const char* name : {"Label3", "Label12", "Label4", "Label5", "Label6"})
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
            w->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{SE_Rotation, B_W0, B_W90, B_W180, B_W270, E_Package, RB_Kupfer,
                                                      RB_Best, RB_KupferBest, SE_X, SE_Y, B_ZeroOffset})
        w->setEnabled(on);
}

void TBezWertDlg::SB_ExpandClick()
{
    expanded_ = !expanded_;
    P_PickPlace->setVisible(expanded_);
    SB_Expand->setArrowType(expanded_ ? Qt::UpArrow : Qt::DownArrow);
    SB_Expand->setAutoRaise(!expanded_);
    SetLanguageCaptions();
    // The window resizes to fit the shown or hidden pick-and-place panel.
    adjustSize();
}

void TBezWertDlg::B_TexteAusrichten1Click()
{
    AlignTexts(true);
    AfterChange();
    MarkEdited(B_TexteAusrichten);
}

void TBezWertDlg::MarkEdited(QWidget* control)
{
    // Marks are used only by ApplyToSelected, so they are set only when several board components
    // are being edited.
    if (!mixed_ || list_ != ObjectList || !control)
        return;
    // Spin edits have their own background colour. Other controls get it through the palette: Base
    // for text fields and combos, Button and Window with auto-fill for buttons and check boxes.
    if (auto* spin = qobject_cast<REzuDuroVave*>(control)) {
        spin->SetEditBKColor(MarkColor());
        return;
    }
    QPalette p = control->palette();
    const bool field = qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control);
    p.setColor(field ? QPalette::Base : QPalette::Button, MarkColor());
    if (!field)
        p.setColor(QPalette::Window, MarkColor());
    control->setPalette(p);
    control->setAutoFillBackground(!field);
}

// This reads the same colour roles that MarkEdited wrote.
bool TBezWertDlg::IsMarked(QWidget* control) const
{
    if (auto* spin = qobject_cast<REzuDuroVave*>(control))
        return spin->EditBKColor() == MarkColor();
    const bool field = qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control);
    return control->palette().color(field ? QPalette::Base : QPalette::Button) == MarkColor();
}

void TBezWertDlg::ClearMarks()
{
    const QPalette standard = QApplication::palette();
    // Every child widget is checked. Spin edits go back to spinBack_, and other widgets go back to
    // the application palette.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (auto* spin = qobject_cast<REzuDuroVave*>(w)) {
            if (spin->EditBKColor() == MarkColor())
                spin->SetEditBKColor(spinBack_);
            continue;
        }
        if (w->palette().color(QPalette::Base) == MarkColor() || w->palette().color(QPalette::Button) == MarkColor()) {
            w->setPalette(standard);
            w->setAutoFillBackground(false);
        }
    }
}

void TBezWertDlg::FormShow()
{
    // The dialog falls back to the name field when the remembered widget is disabled or hidden,
    // for example inside the collapsed panel.
    QWidget* focus = lastFocused_ && lastFocused_->isEnabled() && lastFocused_->isVisibleTo(this) ? lastFocused_ : E_Bez;
    focus->setFocus();
    // Marks are cleared at each showing, so edits from an earlier session are never copied to
    // other components.
    ClearMarks();
}

void TBezWertDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// All placement fields are written whether marked or not, but only to this dialog's own name
// label.
void TBezWertDlg::WritePickPlace(TObjekt& label)
{
    TObjektRare& place = label.EnsureRare();
    place.PlaceRotation = double(SE_Rotation->GetValue());
    place.PlaceOffset = {float(double(SE_X->GetValue()) * 10000.0), float(double(SE_Y->GetValue()) * 10000.0)};
    place.PlaceCentre = RB_Best->isChecked() ? 1 : (RB_KupferBest->isChecked() ? 2 : 0);
    place.Package = E_Package->text().toStdString();
    place.Comment = E_Kommentar->text().toStdString();
    place.PlaceData = CB_PickPlaceData->isChecked() ? 1 : 0;
}

void TBezWertDlg::OKBtnClick()
{
    // A component without its labels gets them now, placed automatically.
    if ((!name_ || !value_) && list_ && (number_ != 0 || list_ != ObjectList))
        ApplyTexts();
    if (name_)
        WritePickPlace(*name_);
    // ApplyToSelected runs before done, while the marks are still in place.
    ApplyToSelected();
    // The visibility boxes also become the defaults for label visibility.
    NameLabelVisibleDefault = CB_Bez->isChecked() ? 1 : 0;
    ValueLabelVisibleDefault = CB_Wert->isChecked() ? 1 : 0;
    done(QDialog::Accepted);
}

void TBezWertDlg::ApplyToSelected()
{
    if (!mixed_ || list_ != ObjectList)
        return;
    const bool fr = LanguageState == 2;
    const int answer = ShowMessageBox(
        fr ? "Appliquer les changements pour tous les composants sélectionnés ?"
           : "Apply changes for all selected components ?",
        "Brenvale", MsgIcon::Question, MsgButtons::YesNo, 0, true, this);
    if (answer != IDYES)
        return;
    // The result is BreakUpResult only when B_AufloesenClick set it before calling this method.
    // Every other handled component is then broken up after its edits.
    const bool breakUp = result() == BreakUpResult;
    // Ids are scanned from 1 up to one below NextFreeId.
    const std::int32_t last = NextFreeId(ComponentIdKind, *list_) - 1;
    const bool height = IsMarked(SE_Texthoehe);
    const std::int32_t h = RoundHalfEven(double(SE_Texthoehe->GetValue()) * 10000.0);
    for (std::int32_t id = 1; id <= last; ++id) {
        // The dialog's own component is skipped, because it was already edited directly.
        if (id == number_)
            continue;
        const std::vector<TObjekt*> members = ComponentObjects(std::int16_t(id));
        TObjekt* name = nullptr;
        TObjekt* value = nullptr;
        FindLabels(members, name, value);
        // A component is changed only when both its name and its value label are selected.
        if (!name || !value || !name->Selected || !value->Selected)
            continue;
        InvalidateObject(name);
        InvalidateObject(value);
        InvalidateComponentMark(std::int16_t(id));
        for (auto [label, edit, layer, visible] :
             {std::tuple{name, E_Bez, CB_Layer_Bez, CB_Bez}, std::tuple{value, E_Wert, CB_Layer_Wert, CB_Wert}}) {
            if (height)
                label->Size.X = float(h);
            if (IsMarked(edit))
                label->Text = edit->text().toStdString();
            if (IsMarked(layer)) {
                label->Layer = std::uint8_t(LayerOfCombo(layer));
                label->MirrorH() = Mirrored(label->Layer) ? 1 : 0;
            }
            if (IsMarked(CB_TextStil) && CB_TextStil->currentIndex() >= 0)
                label->Style() = CB_TextStil->currentIndex();
            if (IsMarked(CB_TextStaerke) && CB_TextStaerke->currentIndex() >= 0)
                label->Size.Y = float(CB_TextStaerke->currentIndex());
            if (IsMarked(visible))
                label->LabelVisible() = visible->isChecked() ? 1 : 0;
            BuildTextStrokes(*label, false);
        }
        if (IsMarked(SE_Rotation))
            name->EnsureRare().PlaceRotation = double(SE_Rotation->GetValue());
        if (IsMarked(SE_X))
            name->EnsureRare().PlaceOffset.X = float(double(SE_X->GetValue()) * 10000.0);
        if (IsMarked(SE_Y))
            name->EnsureRare().PlaceOffset.Y = float(double(SE_Y->GetValue()) * 10000.0);
        if (IsMarked(RB_Kupfer) || IsMarked(RB_Best) || IsMarked(RB_KupferBest))
            name->EnsureRare().PlaceCentre = RB_Best->isChecked() ? 1 : (RB_KupferBest->isChecked() ? 2 : 0);
        if (IsMarked(CB_PickPlaceData))
            name->EnsureRare().PlaceData = CB_PickPlaceData->isChecked() ? 1 : 0;
        if (IsMarked(E_Package))
            name->EnsureRare().Package = E_Package->text().toStdString();
        if (IsMarked(E_Kommentar))
            name->EnsureRare().Comment = E_Kommentar->text().toStdString();
        // A marked align button means the labels were re-placed. Each component is aligned to its
        // own body.
        if (IsMarked(B_TexteAusrichten)) {
            const TIntRect body = ComponentBodyRect(members);
            const TLabelPlaces p = PlacesOf(body, name, value);
            MoveLabelTo(*name, p.Name);
            MoveLabelTo(*value, p.Value);
        }
        InvalidateObject(name);
        InvalidateObject(value);
        InvalidateComponentMark(std::int16_t(id));
        // Breaking up deletes the labels that were just edited.
        if (breakUp)
            BreakUpId(std::int16_t(id));
    }
    if (breakUp)
        CallHook(DesignHooks.ClearConnectionHover);  // labels were freed
    CallHook(RepaintBoard);
}

void TBezWertDlg::BreakUpId(std::int16_t id)
{
    // One new group id keeps the former component's elements together as a group.
    const std::int32_t group = NextFreeId(GroupIdKind, *list_);
    // The loop runs backwards, so Delete(i) does not shift elements not yet visited.
    for (int i = list_->Count() - 1; i >= 0; --i) {
        TObjekt* e = (*list_)[i];
        if (e->ComponentId != id)
            continue;
        InvalidateObject(e);
        if (e->IsNameLabel() || e->IsValueLabel()) {
            // The dialog's pointers are cleared so they never point at a deleted label.
            if (e == name_)
                name_ = nullptr;
            if (e == value_)
                value_ = nullptr;
            list_->Delete(i);
            continue;
        }
        e->ComponentId = 0;
        e->AddGroupId(group);
    }
}

void TBezWertDlg::BreakUpComponent()
{
    if (!list_ || list_ != ObjectList || number_ == 0)
        return;
    // The undo state is pushed before anything changes.
    PushUndo();
    CallHook(DesignHooks.MarkSelectorOutdated);
    InvalidateComponentMark(number_);
    BreakUpId(number_);
    CallHook(DesignHooks.ClearConnectionHover);
    CallHook(DesignHooks.RefreshComponentList);
}

void TBezWertDlg::B_AufloesenClick()
{
    const bool fr = LanguageState == 2;
    const int answer = ShowMessageBox(
        fr ? "Désirez-vous vraiment désassembler ce composant ?\rToutes les données et les valeurs associées à ce "
             "dernier seront perdues."
           : "Do you really want to break up the component ?\rAll component data like name or value will be lost.",
        "Brenvale", MsgIcon::Question, MsgButtons::OkCancel, 0, true, this);
    if (answer != IDOK)
        return;
    BreakUpComponent();
    // The result is set before ApplyToSelected, so it breaks up the other selected components too.
    // done then closes the dialog with the same result.
    setResult(BreakUpResult);
    ApplyToSelected();
    CallHook(RepaintBoard);
    done(BreakUpResult);
}

void TBezWertDlg::CancelBtnClick()
{
    // Nothing has been loaded yet, so there is nothing to restore.
    if (!list_)
        return;
    // Every element is replaced by a deselected copy: nothing may keep a
    // reference to the old ones.
    name_ = value_ = nullptr;
    CopyObjectList(*list_, backup_);
    // The board gets its hover state, properties panel and view refreshed. A macro list repaints
    // only its preview.
    if (list_ == ObjectList) {
        CallHook(DesignHooks.ClearConnectionHover);
        CallHook(DesignHooks.RefreshPropertiesPanel);
        CallHook(RepaintBoard);
    } else {
        CallHook(RepaintMacroPreview);
    }
}

// Escape and closing the window come through reject, so they also restore the backup.
void TBezWertDlg::reject()
{
    CancelBtnClick();
    QDialog::reject();
}

int RunComponentDialog(TObjectList& list, std::int16_t number, bool breakUp)
{
    if (!BezWertDlg)
        return QDialog::Rejected;
    // The break-up button is enabled or disabled anew on each run.
    BezWertDlg->B_Aufloesen->setEnabled(breakUp);
    BezWertDlg->LoadComponent(&list, number);
    // The modal run returns Accepted, Rejected or BreakUpResult.
    return BezWertDlg->exec();
}

/*
 * Builds the modal footprint wizard: a pattern chooser with a picture of it, the pad kind (THT or
 * SMD) and pad sizes, the pad counts, the spacing values, and a preview area that the opener
 * paints through OnPreview. The widgets hold all the state. Settings() reads them into a
 * TFootprintSettings, and every value edit runs UpdateTotal, which shows FootprintPadTotal of
 * those settings and repaints the preview. FormCreate picks the first pattern, sets which fields
 * are enabled for it and for the pad kind, then loads that pattern's defaults. On OK the pads are
 * generated and checked against the limits; the dialog closes only if none lie beyond them.
 */
#include "dialogs/footprint_wizard_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

#include "dialogs/color_schemes.h"
#include "dialogs/dialog_captions.h"
#include "edit/limitguard.h"
#include "model/common.h"
#include "model/elementstream.h"
#include "ui/layout_spin_edit.h"

namespace {

// Help topic handed to AddDialogButtons.
constexpr int kWizardHelpTopic = 54;

// Each entry holds an object name, then German, English and French text. LanguageTextOf picks one
// of the three.
const TLanguageText kTexts[] = {
    {"CancelBtn", "&Abbrechen", "&Cancel", "&Annuler"},
    {"OKBtn", "OK", "OK", "OK"},
    {"HelpBtn", "&Hilfe", "&Help", "&Aide"},
    {"B_Default", "Standard", "Default", "Défaut"},
    {"GroupBox1", "Pads", "Pads", "Pastilles"},
    {"GroupBox3", "Anzahl Pads", "Number of Pads", "Nombre de pastilles"},
    {"GroupBox2", "Parameter", "Parameters", "Paramètres"},
    {"L_HAnz", "Horizontal:", "Horizontal:", "Horizontal:"},
    {"L_VAnz", "Vertikal:", "Vertical:", "Vertical:"},
    {"Label4", "Gesamt:", "Total:", "Total:"},
    {"L_D", "d :", "d :", "d :"},
    {"L_Y", "Y :", "Y :", "Y :"},
    {"L_X", "X :", "X :", "X :"},
    {"L_XPad", "Außen:", "Outer:", "Extérieur:"},
    {"L_YPad", "Bohrung:", "Drill:", "Perçage:"},
    {"L_SMDX", "X:", "X:", "X:"},
    {"L_SMDY", "Y:", "Y:", "Y:"},
    {"SB_Rund", "THT", "THT", "THT"},
    {"SB_SMD", "SMD", "SMD", "SMD"},
};

// These have no control name. They become the CB_Typ items in this order, and index i is treated
// as pattern i by FootprintPatternPicture and CB_TypChange.
const TLanguageText kPatterns[] = {
    {nullptr, "Einreihig (SIP)", "Single row (SIP)", "Rangée simple (SIP)"},
    {nullptr, "Zweireihig (DIP)", "Dual row (DIP)", "Rangée double (DIP)"},
    {nullptr, "Quadratisch (QUAD)", "Square (QUAD)", "Carré (QUAD)"},
    {nullptr, "Kreisförmig einfach", "Single circular", "Circulaire simple"},
    {nullptr, "Kreisförmig doppelt", "Dual circular", "Circulaire double"},
};

// A field with decimals runs from 0 in steps of 0.01. A field with 0 decimals is a whole-number
// counter from 1 in steps of 1, so SE_HAnz runs 1..99.
REzuDuroVave* spin(QWidget* parent, const char* name, float max, int decimals, bool unit)
{
    auto* s = NamedControl(new REzuDuroVave(parent), name);
    s->SetRange(decimals ? 0 : 1, max, decimals ? 0.01f : 1, decimals);
    s->SetMitEinheit(unit);
    return s;
}

}  // namespace

// Draws a fixed 120x90 sketch with pads as circles of radius 4.5 px. SIP is 8 pads at x 18..102 on
// y 45; DIP is the same row twice, on y 30 and 60; QUAD has 5 pads on each side.
QImage FootprintPatternPicture(int pattern)
{
    QImage img(120, 90, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(QColor(0xd0, 0x90, 0x30));
    const auto pad = [&](double x, double y) { p.drawEllipse(QPointF(x, y), 4.5, 4.5); };
    switch (pattern) {
    case PatternSip:
        for (int i = 0; i < 8; ++i)
            pad(18 + 12 * i, 45);
        break;
    case PatternDip:
        for (int i = 0; i < 8; ++i) {
            pad(18 + 12 * i, 30);
            pad(18 + 12 * i, 60);
        }
        break;
    case PatternQuad:
        for (int i = 0; i < 5; ++i) {
            pad(36 + 12 * i, 10);
            pad(36 + 12 * i, 80);
            pad(25, 21 + 12 * i);
            pad(95, 21 + 12 * i);
        }
        break;
    default:
        // Any pattern not matched above is drawn as a circle of 12 pads 30 degrees apart around
        // (60,45) with radius 24. Only PatternDualCircle adds a second ring with radius 38. For
        // example, i=3 gives t=pi/2 and a pad at (60,69).
        for (int ring = 0; ring < (pattern == PatternDualCircle ? 2 : 1); ++ring)
            for (int i = 0; i < 12; ++i) {
                const double t = i * std::numbers::pi / 6, r = 24 + 14 * ring;
                pad(60 + r * std::cos(t), 45 + r * std::sin(t));
            }
        break;
    }
    return img;
}

TBTWizardDlg::TBTWizardDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BTWizardDlg"));
    // Modal, so the board cannot be edited while the wizard is open.
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;

    CB_Typ = NamedControl(new QComboBox(this), "CB_Typ");
    // Five empty items as placeholders; SetLanguageCaptions fills in their texts.
    for (int i = 0; i < 5; ++i)
        CB_Typ->addItem(QString());
    left->addWidget(CB_Typ);
    Panel1 = NamedControl(new QFrame(this), "Panel1");
    Panel1->setMinimumSize(140, 100);
    // Image1 sits in Panel1 with no layout, so placePicture alone sizes and positions it.
    Image1 = NamedControl(new QLabel(Panel1), "Image1");
    left->addWidget(Panel1);

    auto* pads = NamedControl(new QGroupBox(this), "GroupBox1");
    auto* pg = new QGridLayout(pads);
    // A QButtonGroup is exclusive by default, so exactly one of THT or SMD stays checked. Both
    // buttons run SB_RundClick.
    auto* kind = new QButtonGroup(this);
    SB_Rund = NamedControl(new QToolButton(pads), "SB_Rund");
    SB_SMD = NamedControl(new QToolButton(pads), "SB_SMD");
    for (QToolButton* b : {SB_Rund, SB_SMD}) {
        b->setCheckable(true);
        kind->addButton(b);
        connect(b, &QToolButton::clicked, this, &TBTWizardDlg::SB_RundClick);
    }
    SB_Rund->setChecked(true);
    pg->addWidget(SB_Rund, 0, 0, 1, 2);
    pg->addWidget(SB_SMD, 0, 2, 1, 2);
    pg->addWidget(NamedControl(new QLabel(pads), "L_XPad"), 1, 0);
    // Pad sizes have two decimals up to 99.9 and show their unit; SE_YPad is the drill.
    pg->addWidget(SE_XPad = spin(pads, "SE_XPad", 99.9f, 2, true), 1, 1);
    pg->addWidget(NamedControl(new QLabel(pads), "L_YPad"), 2, 0);
    pg->addWidget(SE_YPad = spin(pads, "SE_YPad", 99.9f, 2, true), 2, 1);
    pg->addWidget(NamedControl(new QLabel(pads), "L_SMDX"), 1, 2);
    pg->addWidget(SE_SMDX = spin(pads, "SE_SMDX", 99.9f, 2, true), 1, 3);
    pg->addWidget(NamedControl(new QLabel(pads), "L_SMDY"), 2, 2);
    pg->addWidget(SE_SMDY = spin(pads, "SE_SMDY", 99.9f, 2, true), 2, 3);
    left->addWidget(pads);

    auto* counts = NamedControl(new QGroupBox(this), "GroupBox3");
    auto* cg = new QGridLayout(counts);
    cg->addWidget(NamedControl(new QLabel(counts), "L_HAnz"), 0, 0);
    // The counts are whole numbers with no unit, so ApplyUnits leaves them out.
    cg->addWidget(SE_HAnz = spin(counts, "SE_HAnz", 99, 0, false), 0, 1);
    cg->addWidget(L_VAnz = NamedControl(new QLabel(counts), "L_VAnz"), 1, 0);
    cg->addWidget(SE_VAnz = spin(counts, "SE_VAnz", 99, 0, false), 1, 1);
    cg->addWidget(NamedControl(new QLabel(counts), "Label4"), 2, 0);
    cg->addWidget(L_Total = NamedControl(new QLabel(counts), "L_Total"), 2, 1);
    left->addWidget(counts);

    auto* params = NamedControl(new QGroupBox(this), "GroupBox2");
    auto* ag = new QGridLayout(params);
    ag->addWidget(L_D = NamedControl(new QLabel(params), "L_D"), 0, 0);
    // D allows up to 499.99, far more than Y and X at 99.99.
    ag->addWidget(SE_D = spin(params, "SE_D", 499.99f, 2, true), 0, 1);
    ag->addWidget(L_Y = NamedControl(new QLabel(params), "L_Y"), 1, 0);
    ag->addWidget(SE_Y = spin(params, "SE_Y", 99.99f, 2, true), 1, 1);
    ag->addWidget(L_X = NamedControl(new QLabel(params), "L_X"), 2, 0);
    ag->addWidget(SE_X = spin(params, "SE_X", 99.99f, 2, true), 2, 1);
    left->addWidget(params);
    left->addStretch();
    columns->addLayout(left);

    PB_Vorschau = new TWizardPreviewBox(this);
    PB_Vorschau->setMinimumSize(320, 320);
    // The dialog draws nothing itself. With no OnPreview set, the preview area stays blank.
    PB_Vorschau->OnPaint = [this] {
        if (OnPreview)
            OnPreview(*this);
    };
    columns->addWidget(PB_Vorschau, 1);
    top->addLayout(columns);

    auto* defaults = new QHBoxLayout;
    B_Default = NamedControl(new QPushButton(this), "B_Default");
    B_Default->setAutoDefault(false);
    defaults->addWidget(B_Default);
    defaults->addStretch();
    top->addLayout(defaults);
    const TDialogButtons b = AddDialogButtons(this, top, "HelpBtn", "OKBtn", "CancelBtn", kWizardHelpTopic);
    HelpBtn = b.Help;
    OKBtn = b.Ok;
    CancelBtn = b.Cancel;

    connect(B_Default, &QPushButton::clicked, this, &TBTWizardDlg::B_DefaultClick);
    connect(CB_Typ, &QComboBox::currentIndexChanged, this, &TBTWizardDlg::CB_TypChange);
    // Every value field runs UpdateTotal, so the total and the preview follow each edit.
    for (REzuDuroVave* s : {SE_XPad, SE_YPad, SE_SMDX, SE_SMDY, SE_HAnz, SE_VAnz, SE_D, SE_Y, SE_X})
        connect(s, &REzuDuroVave::OnEditChange, this, &TBTWizardDlg::UpdateTotal);
    // The five pattern pictures are drawn once here and reused by placePicture.
    for (int i = 0; i < 5; ++i)
        Pictures[i] = FootprintPatternPicture(i);
    // The values a pattern's Default leaves alone start as the square's.
    SE_VAnz->SetValue(8);
    SE_Y->SetValue(25.4f);
    SE_X->SetValue(25.4f);
    // Runs last because it uses every widget and the pictures built above.
    FormCreate();
}

void TBTWizardDlg::FormCreate()
{
    SetLanguageCaptions();
    {
        // With signals blocked, setting index 0 cannot start CB_TypChange early. It is then called
        // once below, whether or not the index actually changed.
        const QSignalBlocker quiet(CB_Typ);
        CB_Typ->setCurrentIndex(0);
    }
    CB_TypChange();
    // Sets which size fields are enabled for the pad kind that is currently checked.
    SB_RundClick();
    // Runs after the pattern is set, so the defaults are the ones for that pattern.
    B_DefaultClick();
}

void TBTWizardDlg::SetLanguageCaptions()
{
    for (const TLanguageText& t : kTexts)
        SetControlCaption(this, t.Name, LanguageTextOf(t));
    for (int i = 0; i < 5; ++i)
        CB_Typ->setItemText(i, LanguageTextOf(kPatterns[i]));
    setWindowTitle(QString::fromUtf8(LanguageState == 2 ? "Empreintes simplifiées" : "Footprint-Wizard"));
}

void TBTWizardDlg::FormShow()
{
    // Runs each time the dialog is shown, so a change to ShowMil since the last showing is picked
    // up before the total and preview are redrawn.
    ApplyUnits();
    UpdateTotal();
}

void TBTWizardDlg::ApplyUnits()
{
    for (REzuDuroVave* s : {SE_XPad, SE_YPad, SE_SMDX, SE_SMDY, SE_D, SE_Y, SE_X})
        s->SetMIL(ShowMil != 0);
}

void TBTWizardDlg::CB_TypChange()
{
    placePicture();
    const int p = CB_Typ->currentIndex();
    const bool quad = p == PatternQuad;
    // Only QUAD uses the vertical count and X. Y is used by DIP, QUAD and the dual circle. SIP and
    // the single circle need only the horizontal count and D.
    const bool y = p == PatternDip || quad || p == PatternDualCircle;
    SE_VAnz->setEnabled(quad);
    L_VAnz->setEnabled(quad);
    SE_Y->setEnabled(y);
    L_Y->setEnabled(y);
    SE_X->setEnabled(quad);
    L_X->setEnabled(quad);
    UpdateTotal();
}

void TBTWizardDlg::placePicture()
{
    // Clamping keeps an index of -1 (no item selected) or one past the list from reaching outside
    // Pictures.
    const int p = std::clamp(CB_Typ->currentIndex(), 0, 4);
    Image1->setPixmap(QPixmap::fromImage(Pictures[p]));
    Image1->resize(Pictures[p].size());
    // Centres the picture in Panel1. If the panel is smaller than the picture, the offsets go
    // negative and the picture is clipped on both sides.
    Image1->move((Panel1->width() - Image1->width()) / 2, (Panel1->height() - Image1->height()) / 2);
}

void TBTWizardDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Panel1 may change size with the dialog, so the picture is centred again.
    placePicture();
}

void TBTWizardDlg::SB_RundClick()
{
    // SMD is the only other button in the exclusive group, so an unchecked SB_Rund means SMD.
    const bool round = SB_Rund->isChecked();
    SE_XPad->setEnabled(round);
    SE_YPad->setEnabled(round);
    SE_SMDX->setEnabled(!round);
    SE_SMDY->setEnabled(!round);
    UpdateTotal();
}

void TBTWizardDlg::B_DefaultClick()
{
    // Starts from the current widget values so that the pattern and pad kind reach
    // FootprintDefaults. All nine value fields are then written back from the result.
    TFootprintSettings s = Settings();
    FootprintDefaults(s);
    SE_HAnz->SetValue(float(s.Horizontal));
    SE_VAnz->SetValue(float(s.Vertical));
    SE_D->SetValue(float(s.D));
    SE_Y->SetValue(float(s.Y));
    SE_X->SetValue(float(s.X));
    SE_XPad->SetValue(float(s.PadDiameter));
    SE_YPad->SetValue(float(s.DrillDiameter));
    SE_SMDX->SetValue(float(s.SmdX));
    SE_SMDY->SetValue(float(s.SmdY));
    UpdateTotal();
}

void TBTWizardDlg::UpdateTotal()
{
    L_Total->setText(QString::number(FootprintPadTotal(Settings())));
    if (OnPreview)
        OnPreview(*this);
    // update() only schedules a repaint, and that repaint runs OnPreview again through the preview
    // box's OnPaint.
    PB_Vorschau->update();
}

TFootprintSettings TBTWizardDlg::Settings() const
{
    TFootprintSettings s;
    s.Pattern = CB_Typ->currentIndex();
    s.Smd = SB_SMD->isChecked();
    s.PadDiameter = SE_XPad->GetValue();
    s.DrillDiameter = SE_YPad->GetValue();
    s.SmdX = SE_SMDX->GetValue();
    s.SmdY = SE_SMDY->GetValue();
    s.Horizontal = SE_HAnz->GetValue();
    s.Vertical = SE_VAnz->GetValue();
    s.D = SE_D->GetValue();
    s.Y = SE_Y->GetValue();
    s.X = SE_X->GetValue();
    return s;
}

// The :: prefix calls the free function of the same name instead of this member. It uses the
// current settings and ActiveLayer.
void TBTWizardDlg::GenerateFootprintPads(TObjectList& list) const
{
    ::GenerateFootprintPads(Settings(), list, ActiveLayer);
}

// The pads are generated into a local list only to test them. If any element lies beyond the
// limits, the refusal is shown and the dialog stays open with its values unchanged.
void TBTWizardDlg::accept()
{
    TObjectList pads;
    GenerateFootprintPads(pads);
    if (!ElementsBeyondLimits(pads).empty()) {
        ShowLimitRefusal();
        return;
    }
    QDialog::accept();
}

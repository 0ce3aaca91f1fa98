/*
 * Builds the photo view's settings strip as one row of controls in Panel1, gives it captions and
 * colour lists in the current language, and keeps its choices in section "RealAnsicht" of the
 * settings file. Any change of side, X-ray, silkscreen or either colour list runs RB_K1Click,
 * which recomputes the colours into the current scheme and calls OnChanged unless Loading is set.
 * EnterRealView saves the colour scheme, applies the colours and moves Panel1 into DockLayout.
 * LeaveRealView restores the scheme, moves Panel1 back into the dialog's own layout and saves the
 * settings. Docked tells the two states apart by Panel1's parent.
 */
#include "dialogs/photo_view_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "platform/inifile.h"

namespace {

constexpr const char* kSection = "RealAnsicht";
constexpr int kHelpTopic = 29;

constexpr TDialogCaption kCaptions[] = {
    {"RB_K1", "Top side C1/S1", "Face dessus C1/S1"},
    {"RB_K2", "Bottom side C2/S2 (mirrored)", "Face dessous C2/S2 (miroir)"},
    {"CB_Bestueckung", "With silkscreen", "Avec sérigraphie"},
    {"CB_XRay", "X-Ray", "Rayon-X"},
    {"Label1", "Board:", "Carte:"},
    {"Label2", "Soldermask:", "Masque soudure:"},
};

// Refills a combo box with the French text of each pair when LanguageState is 2 and the English
// text otherwise, keeping the selected index across the refill. The signal blocker lives to the
// end of the function, so neither clear, addItem nor setCurrentIndex emits currentIndexChanged,
// and a caption refresh never runs RB_K1Click.
void FillCombo(QComboBox* box, std::initializer_list<std::pair<const char*, const char*>> items)
{
    const int index = box->currentIndex();
    const QSignalBlocker block(box);
    box->clear();
    for (auto [english, french] : items)
        box->addItem(QString::fromUtf8(LanguageState == 2 ? french : english));
    // A box that was empty before the refill reports -1, as on the first fill from the
    // constructor; the max turns that into the first entry.
    box->setCurrentIndex(std::max(index, 0));
}

}  // namespace

TRealAnsichtDlg::TRealAnsichtDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RealAnsichtDlg"));
    ownLayout_ = new QVBoxLayout(this);
    ownLayout_->setContentsMargins(0, 0, 0, 0);
    Panel1 = NamedControl(new QFrame(this), "Panel1");
    static_cast<QFrame*>(Panel1)->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 2, 4, 2);
    CB_XRay = NamedControl(new QCheckBox(Panel1), "CB_XRay");
    CB_Bestueckung = NamedControl(new QCheckBox(Panel1), "CB_Bestueckung");
    RB_K2 = NamedControl(new QRadioButton(Panel1), "RB_K2");
    RB_K1 = NamedControl(new QRadioButton(Panel1), "RB_K1");
    // The top side is the default until LoadSettings or the user changes it.
    RB_K1->setChecked(true);
    CB_Platine = NamedControl(new QComboBox(Panel1), "CB_Platine");
    CB_LS = NamedControl(new QComboBox(Panel1), "CB_LS");
    SB_Close = NamedControl(new QToolButton(Panel1), "SB_Close");
    SB_Close->setText(QStringLiteral("X"));
    SB_Help = NamedControl(new QToolButton(Panel1), "SB_Help");
    SB_Help->setText(QStringLiteral("?"));
    auto* label1 = NamedControl(new QLabel(Panel1), "Label1");
    auto* label2 = NamedControl(new QLabel(Panel1), "Label2");
    row->addWidget(RB_K1);
    row->addWidget(RB_K2);
    row->addSpacing(8);
    row->addWidget(CB_Bestueckung);
    row->addWidget(CB_XRay);
    row->addSpacing(8);
    row->addWidget(label1);
    row->addWidget(CB_Platine);
    row->addWidget(label2);
    row->addWidget(CB_LS);
    row->addStretch(1);
    row->addWidget(SB_Help);
    row->addWidget(SB_Close);
    // The captions keep their full width; the stretch takes what is left.
    for (QWidget* w : std::initializer_list<QWidget*>{RB_K1, RB_K2, CB_Bestueckung, CB_XRay, label1, label2})
        w->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    for (QComboBox* c : {CB_Platine, CB_LS})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ownLayout_->addWidget(Panel1);

    SetLanguageCaptions();
    // RB_K2 needs no connection of its own: both radio buttons are children of Panel1 and so
    // exclusive, and checking RB_K2 unchecks RB_K1, which emits toggled.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{CB_XRay, CB_Bestueckung, RB_K1})
        connect(b, &QAbstractButton::toggled, this, [this] { RB_K1Click(); });
    for (QComboBox* c : {CB_Platine, CB_LS})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { RB_K1Click(); });
    connect(SB_Close, &QToolButton::clicked, this, [this] {
        if (OnClose)
            OnClose();
    });
    connect(SB_Help, &QToolButton::clicked, this, [] { CallHook(Shell.ShowHelpTopic, kHelpTopic); });
    // Switching is set to 1 only while EnterRealView or LeaveRealView runs OnChanged.
    Switching = 0;
    // LoadSettings comes after the connections; its changes do emit signals, but Loading makes
    // RB_K1Click ignore them.
    LoadSettings();
}

void TRealAnsichtDlg::SetLanguageCaptions()
{
    ApplyDialogCaptions(this, kCaptions);
    FillCombo(CB_Platine, {{"Green", "Vert"}, {"Blue", "Bleu"}, {"Copper", "Cuivre"}});
    FillCombo(CB_LS, {{"Gold", "Or"}, {"Silver", "Argent"}, {"---", "---"}});
}

void TRealAnsichtDlg::LoadSettings()
{
    // Loading makes RB_K1Click return at once, so the toggled and currentIndexChanged signals
    // raised by the setters below neither recompute the colours nor call OnChanged.
    Loading = 1;
    if (SettingsIni) {
        CB_Bestueckung->setChecked(SettingsIni->ReadBool(kSection, "Best", true));
        CB_XRay->setChecked(SettingsIni->ReadBool(kSection, "XRay", true));
        CB_Platine->setCurrentIndex(SettingsIni->ReadInteger(kSection, "PL_Color", 0));
        CB_LS->setCurrentIndex(SettingsIni->ReadInteger(kSection, "LS_Color", 0));
    } else {
        CB_Bestueckung->setChecked(true);
        CB_XRay->setChecked(true);
    }
    Loading = 0;
}

void TRealAnsichtDlg::SaveSettings()
{
    if (!SettingsIni)
        return;
    SettingsIni->WriteBool(kSection, "Best", CB_Bestueckung->isChecked());
    SettingsIni->WriteBool(kSection, "XRay", CB_XRay->isChecked());
    SettingsIni->WriteInteger(kSection, "PL_Color", CB_Platine->currentIndex());
    SettingsIni->WriteInteger(kSection, "LS_Color", CB_LS->currentIndex());
}

// Panel1 is made a child of the dialog through ownLayout_; adding it to DockLayout gives it the
// parent of that layout's widget, so any other parent means docked.
bool TRealAnsichtDlg::Docked() const { return Panel1->parentWidget() != this; }
bool TRealAnsichtDlg::TopSide() const { return RB_K1->isChecked(); }
bool TRealAnsichtDlg::XRay() const { return CB_XRay->isChecked(); }
bool TRealAnsichtDlg::Silkscreen() const { return CB_Bestueckung->isChecked(); }

void TRealAnsichtDlg::ApplyRealViewColors()
{
    // The previous Colors are passed in, and the result is written into the current scheme for the
    // side now viewed, so switching sides rewrites the scheme.
    Colors = RealViewColorsFor(CB_Platine->currentIndex(), CB_LS->currentIndex(), Colors);
    WriteRealViewScheme(CurrentColorScheme, Colors, TopSide());
}

void TRealAnsichtDlg::EnterRealView()
{
    // A second call while docked would otherwise overwrite SavedScheme with a scheme that already
    // holds the photo colours.
    if (Docked())
        return;
    RealView = 1;
    // Saved before ApplyRealViewColors writes into CurrentColorScheme, so LeaveRealView can
    // restore the scheme as it was before.
    SavedScheme = CurrentColorScheme;
    ApplyRealViewColors();
    Switching = 1;
    if (OnChanged)
        OnChanged();
    Switching = 0;
    // Without a DockLayout Panel1 stays in the dialog, Docked stays false, and a later
    // LeaveRealView returns without restoring the scheme.
    if (DockLayout) {
        DockLayout->insertWidget(0, Panel1);
        Panel1->show();
    }
}

void TRealAnsichtDlg::LeaveRealView()
{
    if (!Docked())
        return;
    RealView = 0;
    // The scheme is put back before OnChanged, so the redraw it triggers already uses the normal
    // colours.
    CurrentColorScheme = SavedScheme;
    Switching = 1;
    if (OnChanged)
        OnChanged();
    Switching = 0;
    // Adding Panel1 to ownLayout_ makes the dialog its parent again, which turns Docked false.
    ownLayout_->addWidget(Panel1);
    SaveSettings();
}

void TRealAnsichtDlg::RB_K1Click()
{
    if (Loading)
        return;
    ApplyRealViewColors();
    if (OnChanged)
        OnChanged();
}

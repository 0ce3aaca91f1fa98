/*
 * Builds the two text dialogs: TLinienText_Dlg for stroke text with height, thickness, style,
 * mirroring, any angle and numbering, and TTXT_Dlg for labels with height, four fixed angles and
 * numbering. Both share the height edit, the numbering box and the help topic, and set their
 * captions by object name from a table. Read… fills the controls from a TObjekt and Write… gives
 * the values back; lengths are shown as the stored value divided by 10000. LimitedTextHeight
 * raises a stroke text that is too small for its thickness when the height field is left or Enter
 * is pressed in it.
 */
#include "dialogs/text_dialogs.h"

#include <QCheckBox>
#include <QFont>
#include <QFontMetricsF>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>
#include <cmath>

#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/element.h"
#include "model/geometry.h"
#include "ui/float_spin_edit.h"

namespace {

// One help topic for both dialogs.
constexpr int kTextHelpTopic = 18;

// The German form shows the English captions.
constexpr TDialogCaption kStrokeTextCaptions[] = {
    {"GroupBox1", "Text", "Texte"},
    {"GroupBox2", "Mirror", "Miroir"},
    {"GroupBox5", "Height (mm)", "Hauteur (mm)"},
    {"GroupBox3", "Width", "Epaisseur"},
    {"GroupBox4", "Orientation", "Orientation"},
    {"GroupBox7", "Style", "Style"},
    {"RB_Duenn", "&Thin", "&Clair"},
    {"RB_Normal", "&Normal", "&Normal"},
    {"RB_Dick", "&Bold", "&Gras"},
    {"RB_Stil_Eng", "Narrow", "Etroit"},
    {"RB_Stil_Normal", "Normal", "Normal"},
    {"RB_Stil_Weit", "Wide", "Large"},
    {"CB_Horz", "Horizontal", "Horizontal"},
    {"CB_Vert", "Vertical", "Vertical"},
    {"GroupBox6", "Automatic", "Automatique"},
    {"CB_WillsteZahl", "Add number", "Ajouter numéro"},
    {"Label1", "Start at:", "Démarrer à:"},
    {"B_W0", "0°", "0°"},
    {"B_W90", "90°", "90°"},
    {"B_W180", "180°", "180°"},
    {"B_W270", "270°", "270°"},
    {"Button1", "OK", "OK"},
    {"Button2", "&Cancel", "&Annuler"},
    {"HelpBtn", "&Help", "&Aide"},
};

// Rows as in the stroke text table: control name, then the English and the French caption.
constexpr TDialogCaption kLabelTextCaptions[] = {
    {"GroupBox2", "Height [mm]", "Hauteur [mm]"},
    {"GroupBox3", "Orientation", "Orientation"},
    {"GroupBox4", "Automatic", "Automatique"},
    {"CB_WillsteZahl", "Add number", "Ajouter numéro"},
    {"Label1", "Start at:", "Commencer à:"},
    {"RB_0", "0°", "0°"},
    {"RB_90", "90°", "90°"},
    {"RB_180", "180°", "180°"},
    {"RB_270", "270°", "270°"},
    {"Button1", "OK", "OK"},
    {"Button2", "&Cancel", "&Effacer"},
    {"HelpBtn", "&Help", "&Aide"},
};

// Both dialogs name their height field SE_Hoehe; it shows one decimal and steps by 0.1.
TMySpinEdit* HeightEdit(QWidget* parent, float min, float max)
{
    auto* e = NamedControl(new TMySpinEdit(parent), "SE_Hoehe");
    e->SetMinValue(min);
    e->SetMaxValue(max);
    e->SetIncrement(0.1f);
    e->SetNachkommaStellen(1);
    return e;
}

// Start number of the automatic numbering, 0 to 9999.
QSpinBox* StartNumberEdit(QWidget* parent)
{
    auto* e = NamedControl(new QSpinBox(parent), "SE_Start");
    e->setRange(0, 9999);
    return e;
}

// A group box of three radio buttons in a column, the middle one checked.
QGroupBox* ChoiceOfThree(QWidget* parent, const char* box, const std::array<const char*, 3>& names,
                         const std::array<QRadioButton**, 3>& buttons)
{
    auto* group = NamedControl(new QGroupBox(parent), box);
    auto* column = new QVBoxLayout(group);
    for (std::size_t i = 0; i < names.size(); ++i) {
        *buttons[i] = NamedControl(new QRadioButton(group), names[i]);
        column->addWidget(*buttons[i]);
    }
    (*buttons[1])->setChecked(true);
    return group;
}

// The numbering controls: the check box, "Start at:" and the start value.
QGroupBox* NumberingBox(QWidget* parent, const char* box, QCheckBox*& add, QSpinBox*& start)
{
    auto* group = NamedControl(new QGroupBox(parent), box);
    auto* row = new QHBoxLayout(group);
    add = NamedControl(new QCheckBox(group), "CB_WillsteZahl");
    start = StartNumberEdit(group);
    row->addWidget(add);
    row->addStretch();
    row->addWidget(NamedControl(new QLabel(group), "Label1"));
    row->addWidget(start);
    return group;
}

}  // namespace

// With the limit on, the minimum height depends on thickness: 2.5 for thin (0), 1.5 for normal (1)
// and 1.0 for any other value. A thin 1.2 becomes 2.5, while a bold 1.2 stays.
double LimitedTextHeight(double heightMm, int thickness, bool limit)
{
    if (!limit)
        return heightMm;
    const double minimum = thickness == 0 ? 2.5 : thickness == 1 ? 1.5 : 1.0;
    return heightMm < minimum ? minimum : heightMm;
}

// ---------------------------------------------------------------------------

TLinienText_Dlg::TLinienText_Dlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LinienText_Dlg"));
    auto* top = new QVBoxLayout(this);

    auto* textBox = NamedControl(new QGroupBox(this), "GroupBox1");
    auto* textRow = new QHBoxLayout(textBox);
    E_Text = NamedControl(new QLineEdit(textBox), "E_Text");
    // Stroke text is cut off at 50 characters.
    E_Text->setMaxLength(50);
    textRow->addWidget(E_Text);
    top->addWidget(textBox);

    auto* grid = new QGridLayout;
    auto* heightBox = NamedControl(new QGroupBox(this), "GroupBox5");
    auto* heightRow = new QHBoxLayout(heightBox);
    // Height range 0.1 to 50 with 2 as the start value.
    SE_Hoehe = HeightEdit(heightBox, 0.1f, 50.0f);
    SE_Hoehe->SetValue(2.0f);
    // Watched by eventFilter so that Enter and Escape in the height field also close the dialog.
    SE_Hoehe->installEventFilter(this);
    // The height limit is applied each time the field loses focus or its edit is finished.
    connect(SE_Hoehe, &QLineEdit::editingFinished, this, &TLinienText_Dlg::SE_HoeheExit);
    heightRow->addWidget(SE_Hoehe);
    grid->addWidget(heightBox, 0, 0);

    // ChoiceOfThree checks the middle button, so thickness and style start at normal.
    grid->addWidget(ChoiceOfThree(this, "GroupBox3", {"RB_Duenn", "RB_Normal", "RB_Dick"},
                                  {&RB_Duenn, &RB_Normal, &RB_Dick}),
                    1, 0);
    grid->addWidget(ChoiceOfThree(this, "GroupBox7", {"RB_Stil_Eng", "RB_Stil_Normal", "RB_Stil_Weit"},
                                  {&RB_Stil_Eng, &RB_Stil_Normal, &RB_Stil_Weit}),
                    1, 1);

    auto* mirrorBox = NamedControl(new QGroupBox(this), "GroupBox2");
    auto* mirrorCol = new QVBoxLayout(mirrorBox);
    CB_Horz = NamedControl(new QCheckBox(mirrorBox), "CB_Horz");
    CB_Vert = NamedControl(new QCheckBox(mirrorBox), "CB_Vert");
    mirrorCol->addWidget(CB_Horz);
    mirrorCol->addWidget(CB_Vert);
    grid->addWidget(mirrorBox, 0, 1);

    auto* angleBox = NamedControl(new QGroupBox(this), "GroupBox4");
    auto* angleRow = new QHBoxLayout(angleBox);
    SE_Winkel = NamedControl(new QSpinBox(angleBox), "SE_Winkel");
    SE_Winkel->setRange(0, 359);
    SE_Winkel->setSuffix(QStringLiteral("°"));
    SE_Winkel->setValue(0);
    angleRow->addWidget(SE_Winkel);
    const struct {
        const char* name;
        int tag;
    } angleButtons[] = {{"B_W0", 0}, {"B_W90", 90}, {"B_W180", 180}, {"B_W270", 270}};
    for (const auto& a : angleButtons) {
        auto* b = NamedControl(new QPushButton(angleBox), a.name);
        // Not auto-default, so these buttons do not take over Enter when they get focus.
        b->setAutoDefault(false);
        // Copied so that each lambda holds its own angle.
        const int tag = a.tag;
        connect(b, &QPushButton::clicked, this, [this, tag] { SE_Winkel->setValue(tag); });
        angleRow->addWidget(b);
    }
    grid->addWidget(angleBox, 2, 0, 1, 2);

    grid->addWidget(NumberingBox(this, "GroupBox6", CB_WillsteZahl, SE_Start), 3, 0, 1, 2);
    top->addLayout(grid);

    const TDialogButtons buttons = AddDialogButtons(this, top, "HelpBtn", "Button1", "Button2", kTextHelpTopic);
    Button1 = buttons.Ok;
    Button2 = buttons.Cancel;
    SetLanguageCaptions();
}

void TLinienText_Dlg::SetLanguageCaptions()
{
    setWindowTitle(LanguageState == 2 ? QStringLiteral("Texte") : QStringLiteral("Text"));
    ApplyDialogCaptions(this, kStrokeTextCaptions);
}

void TLinienText_Dlg::ReadTextObject(const TObjekt& text)
{
    E_Text->setText(QString::fromStdString(text.Text));
    // Size.X holds the height times 10000 and Size.Y the thickness.
    SE_Hoehe->SetValue(static_cast<float>(text.Size.X / 10000.0));
    const int thickness = static_cast<int>(text.Size.Y);
    (thickness == 0 ? RB_Duenn : thickness == 2 ? RB_Dick : RB_Normal)->setChecked(true);
    const int style = text.Style();
    (style == 0 ? RB_Stil_Eng : style == 2 ? RB_Stil_Weit : RB_Stil_Normal)->setChecked(true);
    CB_Horz->setChecked(text.MirrorH() != 0);
    CB_Vert->setChecked(text.MirrorV() != 0);
    // Brought into 0 to 359 for the spin box: −90 becomes 270 and 450 becomes 90.
    SE_Winkel->setValue(((text.Rotation() % 360) + 360) % 360);
    // Numbering starts unticked on each load.
    CB_WillsteZahl->setChecked(false);
}

StrokeTextValues TLinienText_Dlg::WriteTextObject() const
{
    StrokeTextValues v;
    v.Text = E_Text->text().toStdString();
    // Height in the stored unit, rounded: 2.5 becomes 25000.
    v.Height = static_cast<std::int32_t>(std::lround(SE_Hoehe->GetValue() * 10000.0));
    v.Thickness = RB_Duenn->isChecked() ? 0 : RB_Dick->isChecked() ? 2 : 1;
    v.Style = RB_Stil_Eng->isChecked() ? 0 : RB_Stil_Weit->isChecked() ? 2 : 1;
    v.MirrorH = CB_Horz->isChecked() ? 1 : 0;
    v.MirrorV = CB_Vert->isChecked() ? 1 : 0;
    v.Rotation = SE_Winkel->value();
    v.StartNumber = SE_Start->value();
    v.AddNumber = CB_WillsteZahl->isChecked();
    return v;
}

void TLinienText_Dlg::SE_HoeheExit()
{
    // The limit uses the thickness checked when the field is left.
    const int thickness = RB_Duenn->isChecked() ? 0 : RB_Dick->isChecked() ? 2 : 1;
    const double h = SE_Hoehe->GetValue();
    const double limited = LimitedTextHeight(h, thickness, LimitTextHeight != 0);
    // Written back only when the limit raised the value.
    if (limited != h)
        SE_Hoehe->SetValue(static_cast<float>(limited));
}

void TLinienText_Dlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the base show, the text field has the focus with its whole text selected, so typing
    // replaces it.
    E_Text->setFocus();
    E_Text->selectAll();
}

bool TLinienText_Dlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SE_Hoehe && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter applies the height limit before accepting, so the dialog never closes with a value
        // below the minimum.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SE_HoeheExit();
            accept();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    // Other keys and other watched objects go on to the base class.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

TTXT_Dlg::TTXT_Dlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TXT_Dlg"));
    auto* top = new QVBoxLayout(this);
    Edit1 = NamedControl(new QLineEdit(this), "Edit1");
    // Label text is cut off at 15 characters.
    Edit1->setMaxLength(15);
    top->addWidget(Edit1);

    auto* heightBox = NamedControl(new QGroupBox(this), "GroupBox2");
    auto* heightRow = new QHBoxLayout(heightBox);
    // Label height range 1.0 to 99.9, start value 2.
    SE_Hoehe = HeightEdit(heightBox, 1.0f, 99.9f);
    SE_Hoehe->SetValue(2.0f);
    heightRow->addWidget(SE_Hoehe);
    top->addWidget(heightBox);

    auto* angleBox = NamedControl(new QGroupBox(this), "GroupBox3");
    auto* angleRow = new QHBoxLayout(angleBox);
    RB_0 = NamedControl(new QRadioButton(angleBox), "RB_0");
    RB_90 = NamedControl(new QRadioButton(angleBox), "RB_90");
    RB_180 = NamedControl(new QRadioButton(angleBox), "RB_180");
    RB_270 = NamedControl(new QRadioButton(angleBox), "RB_270");
    RB_0->setChecked(true);
    for (QRadioButton* b : {RB_0, RB_90, RB_180, RB_270})
        angleRow->addWidget(b);
    top->addWidget(angleBox);

    top->addWidget(NumberingBox(this, "GroupBox4", CB_WillsteZahl, SE_Start));

    const TDialogButtons buttons = AddDialogButtons(this, top, "HelpBtn", "Button1", "Button2", kTextHelpTopic);
    Button1 = buttons.Ok;
    Button2 = buttons.Cancel;
    SetLanguageCaptions();
}

void TTXT_Dlg::SetLanguageCaptions()
{
    setWindowTitle(LanguageState == 2   ? QStringLiteral("Texte")
                   : LanguageState == 1 ? QStringLiteral("Text")
                                        : QStringLiteral("Texteingabe"));
    ApplyDialogCaptions(this, kLabelTextCaptions);
}

int TTXT_Dlg::Angle() const
{
    // RB_0 is the fallback, so the result is always 0, 90, 180 or 270.
    return RB_90->isChecked() ? 90 : RB_180->isChecked() ? 180 : RB_270->isChecked() ? 270 : 0;
}

void TTXT_Dlg::ReadLabel(const TObjekt& label)
{
    Edit1->setText(QString::fromStdString(label.Text));
    // Font heights are stored negative (see WriteLabel), hence the absolute value.
    SE_Hoehe->SetValue(static_cast<float>(std::abs(label.FontHeight()) / 10000.0));
    // Any angle other than 90, 180 or 270 is shown as 0°.
    const int a = label.Angle();
    (a == 90 ? RB_90 : a == 180 ? RB_180 : a == 270 ? RB_270 : RB_0)->setChecked(true);
    CB_WillsteZahl->setChecked(false);
}

void TTXT_Dlg::WriteLabel(TObjekt& label) const
{
    label.Text = Edit1->text().toStdString();
    // Height in the stored unit, rounded; it is stored negated on the next line.
    const double height = std::lround(SE_Hoehe->GetValue() * 10000.0);
    label.FontHeight() = -static_cast<std::int32_t>(height);
    label.Angle() = Angle();
    // The box of the text as the painter writes it: the run of the letters
    // from the first corner, the cell downwards from the reading side,
    // turned counter-clockwise by the angle.
    QFont font(QString::fromLatin1(LabelFontFamily));
    font.setBold(true);
    // Measured once at 100 pixels and scaled by height / 100, so the box grows linearly with the
    // height: an advance of 250 at height 25000 gives a run of 62500.
    font.setPixelSize(100);
    const QFontMetricsF metrics(font);
    const double run = metrics.horizontalAdvance(Edit1->text()) * height / 100.0;
    const double cell = metrics.height() * height / 100.0;
    const double turn = label.Angle() * M_PI / 180.0;
    const double c = std::cos(turn), s = std::sin(turn);
    // Along the text (c, s); down from it (s, -c), the board's y pointing up.
    label.Size = FloatPoint(label.Pos.X + run * c + cell * s, label.Pos.Y + run * s - cell * c);
}

void TTXT_Dlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The label text field gets the focus on each showing.
    Edit1->setFocus();
}

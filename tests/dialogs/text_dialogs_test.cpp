// The stroke-text and label dialogs, and the stroke-text dialog in the main
// window behind the text tool and the double click.

#include "tests/app/fresh_form_fixture.h"
#include "tests/support/qt_app.h"

#include "dialogs/text_dialogs.h"
#include "model/common.h"
#include "model/element.h"
#include "ui/float_spin_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test starts and ends with ResetCommonState because the cases set globals such as
// LimitTextHeight and LanguageState that the dialogs read.
class TextDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
    }
    void TearDown() override { ResetCommonState(); }
};

// Only a KeyPress is sent, with no release; sendEvent delivers it synchronously, so the dialog has
// handled the key when this returns.
void PressKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

TEST_F(TextDialogTest, LeavingTheHeightRaisesItToTheMinimumOfTheStroke)
{
    // thickness 0, 1 and 2 select RB_Duenn, RB_Normal and RB_Dick. With the limit on, a height
    // below the stroke's minimum is raised to it: 2.0 thin becomes 2.5, 1.2 normal becomes 1.5,
    // and 0.8 thick becomes 1.0. Heights at or above the minimum (3.0 thin, 1.5 normal) stay. With
    // the limit off, 0.8 thick stays 0.8.
    struct Case {
        double height;
        int thickness;
        bool limit;
        double expected;
    } cases[] = {
        {2.0, 0, true, 2.5}, {1.2, 1, true, 1.5}, {0.8, 2, true, 1.0}, {2.0, 0, false, 2.0},
        {0.8, 2, false, 0.8}, {3.0, 0, true, 3.0}, {1.5, 1, true, 1.5},
    };
    for (const Case& c : cases) {
        LimitTextHeight = c.limit ? 1 : 0;
        TLinienText_Dlg d;
        (c.thickness == 0 ? d.RB_Duenn : c.thickness == 1 ? d.RB_Normal : d.RB_Dick)->setChecked(true);
        d.SE_Hoehe->SetValue(static_cast<float>(c.height));
        // The check runs on editingFinished, so the signal is emitted by hand after SetValue.
        emit d.SE_Hoehe->editingFinished();
        EXPECT_NEAR(d.SE_Hoehe->GetValue(), c.expected, 1e-6) << c.height << " " << c.thickness << " " << c.limit;
    }
}

// Return first applies the thin-stroke minimum, so 2.0 becomes 2.5 and comes back as Height 25000.
// The same dialog is then shown again and rejected with Escape.
TEST_F(TextDialogTest, EnterInTheHeightConfirmsAndEscapeCancels)
{
    LimitTextHeight = 1;
    TLinienText_Dlg d;
    d.show();
    d.RB_Duenn->setChecked(true);
    d.SE_Hoehe->SetValue(2.0f);
    PressKey(d.SE_Hoehe, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.WriteTextObject().Height, 25000);

    d.show();
    PressKey(d.SE_Hoehe, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(TextDialogTest, ValuesOfATextComeBackUnchanged)
{
    TObjekt text;
    // The positional values match the fields checked below: rotation 270, height 37000, thickness
    // 0 and style 2, then the layer and the mirror flags 1 and 0.
    text.InitText({0, 0}, "GND", 270, 37000, 0, 2, LayerS1, 1, 0);
    TLinienText_Dlg d;
    // CB_WillsteZahl is checked beforehand to show that ReadTextObject clears it. It is checked
    // again afterwards so that AddNumber and StartNumber 12 come back.
    d.CB_WillsteZahl->setChecked(true);
    d.ReadTextObject(text);
    EXPECT_FALSE(d.CB_WillsteZahl->isChecked());
    d.CB_WillsteZahl->setChecked(true);
    d.SE_Start->setValue(12);
    const StrokeTextValues v = d.WriteTextObject();
    EXPECT_EQ(v.Text, "GND");
    EXPECT_EQ(v.Height, 37000);
    EXPECT_EQ(v.Thickness, 0);
    EXPECT_EQ(v.Style, 2);
    EXPECT_EQ(v.MirrorH, 1);
    EXPECT_EQ(v.MirrorV, 0);
    EXPECT_EQ(v.Rotation, 270);
    EXPECT_TRUE(v.AddNumber);
    EXPECT_EQ(v.StartNumber, 12);
    // The angle buttons set the angle; the text takes at most 50 characters.
    d.findChild<QPushButton*>(QStringLiteral("B_W90"))->click();
    EXPECT_EQ(d.WriteTextObject().Rotation, 90);
    // Sixty characters are entered; WriteTextObject returns a text cut to 50.
    d.E_Text->setText(QString(60, QLatin1Char('x')));
    EXPECT_EQ(d.WriteTextObject().Text.size(), 50u);
}

TEST_F(TextDialogTest, CaptionsFollowTheLanguage)
{
    // A null control compares the window title. Otherwise the named child is looked up as a group
    // box, then a button, then a label. Languages 0, 1 and 2 are each covered for both dialogs.
    struct Case {
        std::uint8_t language;
        bool labelDialog;
        const char* control;
        const char* text;
    } cases[] = {
        {0, false, nullptr, "Text"},
        {1, false, "GroupBox2", "Mirror"},
        {2, false, "GroupBox2", "Miroir"},
        {1, false, "RB_Dick", "&Bold"},
        {2, false, "RB_Duenn", "&Clair"},
        {2, false, "Label1", "Démarrer à:"},
        {2, false, nullptr, "Texte"},
        {0, true, nullptr, "Texteingabe"},
        {1, true, "GroupBox3", "Orientation"},
        {1, true, "GroupBox4", "Automatic"},
        {2, true, "Label1", "Commencer à:"},
        {2, true, "Button2", "&Effacer"},
        {2, true, "GroupBox2", "Hauteur [mm]"},
    };
    for (const Case& c : cases) {
        LanguageState = c.language;
        // A fresh dialog is built for each case, so captions from an earlier language cannot carry
        // over.
        std::unique_ptr<QDialog> d;
        if (c.labelDialog)
            d = std::make_unique<TTXT_Dlg>();
        else
            d = std::make_unique<TLinienText_Dlg>();
        QString shown;
        if (!c.control)
            shown = d->windowTitle();
        else if (auto* box = d->findChild<QGroupBox*>(QLatin1String(c.control)))
            shown = box->title();
        else if (auto* button = d->findChild<QAbstractButton*>(QLatin1String(c.control)))
            shown = button->text();
        else if (auto* label = d->findChild<QLabel*>(QLatin1String(c.control)))
            shown = label->text();
        // If no child of the three types matches, shown stays empty and the comparison fails.
        EXPECT_EQ(shown, QString::fromUtf8(c.text)) << int(c.language) << " " << (c.control ? c.control : "form");
    }
}

// The label dialog allows 15 characters of text. Angle follows the checked radio button. A height
// of 150 is held to 99.9, and the start number goes up to 9999.
TEST_F(TextDialogTest, LabelDialogLimitsAndOrientation)
{
    TTXT_Dlg d;
    EXPECT_EQ(d.Edit1->maxLength(), 15);
    EXPECT_EQ(d.Angle(), 0);
    d.RB_180->setChecked(true);
    EXPECT_EQ(d.Angle(), 180);
    d.SE_Hoehe->SetValue(150.0f);
    EXPECT_NEAR(d.SE_Hoehe->GetValue(), 99.9, 1e-4);
    EXPECT_EQ(d.SE_Start->maximum(), 9999);
}

// FreshFormTest provides StartForm, which builds the main window whose controller hooks this test
// calls.
class TextDialogWindowTest : public FreshFormTest {};

TEST_F(TextDialogWindowTest, ClosingByTheTitleBarKeepsTheText)
{
    ASSERT_TRUE(StartForm());
    TObjekt text;
    text.InitText({0, 0}, "OLD", 0, 20000, 1, 1, LayerC1, 0, 0);
    auto& hooks = form_->Controller->Hooks;
    ASSERT_TRUE(hooks.EditStrokeText);
    // The zero-delay timer runs inside the modal loop that EditStrokeText opens. It checks that
    // OLD is shown preselected and types NEW. It then either confirms with Button1 or calls
    // close() in place of the title bar.
    const auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* d = qobject_cast<TLinienText_Dlg*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->E_Text->text(), QStringLiteral("OLD"));
            EXPECT_TRUE(d->E_Text->hasSelectedText());
            d->E_Text->setText(QStringLiteral("NEW"));
            if (ok)
                d->Button1->click();
            else
                d->close();
        });
    };
    answer(false);
    // Closing without Button1 yields no value, so the typed text is dropped.
    EXPECT_FALSE(hooks.EditStrokeText(text).has_value());
    answer(true);
    const auto v = hooks.EditStrokeText(text);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->Text, "NEW");
    // Even the confirmed edit leaves DocumentModified at 0; the change exists only in the returned
    // values.
    EXPECT_EQ(DocumentModified, 0);
}

}  // namespace

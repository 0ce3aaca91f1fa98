// The decimal spin edit with repeating buttons (TMySpinEdit).

#include "ui/float_spin_edit.h"

#include "tests/support/qt_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The fixture counts refusal beeps through the global SpinBeepHook, so every test can check how
// many inputs the widget turned away.
class MySpinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        // The hook lambda captures this, so it only stays valid while this fixture object lives.
        SpinBeepHook = [this] { ++beeps; };
    }
    // Cleared so that a beep after the test ends cannot call into the destroyed fixture.
    void TearDown() override { SpinBeepHook = nullptr; }

    // Sends only key presses, each with key code 0 and the character as its text, so the widget
    // has to act on the text alone; no releases follow.
    static void type(QWidget* w, const QString& text)
    {
        for (QChar c : text) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &e);
        }
    }
    // A key press with no text, for the arrow and editing keys.
    static void key(QWidget* w, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Sends the focus-out event directly, without moving the focus; the test expects the widget's
    // leave-the-field handling to run all the same.
    static void focusOut(QWidget* w)
    {
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &e);
    }

    int beeps = 0;
};

TEST_F(MySpinTest, TypingTakesDigitsSignsAndBothSeparators)
{
    TMySpinEdit spin;
    spin.clear();
    type(&spin, QStringLiteral("2,5"));
    EXPECT_EQ(spin.text(), QStringLiteral("2.5"));  // at once, not only when read
    EXPECT_FLOAT_EQ(spin.GetValue(), 2.5f);
    EXPECT_EQ(beeps, 0);

    // Each of 'a', ' ' and 'x' is refused with one beep, so the count goes from 0 to 3 and the
    // text is unchanged.
    type(&spin, QStringLiteral("a x"));
    EXPECT_EQ(spin.text(), QStringLiteral("2.5"));
    EXPECT_EQ(beeps, 3);

    // A comma that came in some other way is turned into a point on reading.
    spin.setText(QStringLiteral("-1,25"));
    EXPECT_FLOAT_EQ(spin.GetValue(), -1.25f);
    EXPECT_EQ(spin.text(), QStringLiteral("-1.25"));

    // With the editor off nothing can be typed.
    spin.SetEditorEnabled(false);
    type(&spin, QStringLiteral("7"));
    key(&spin, Qt::Key_Backspace);
    EXPECT_EQ(spin.text(), QStringLiteral("-1.25"));
    // With the editor off, the '7' and the Backspace are each refused: 3 + 2 = 5 beeps.
    EXPECT_EQ(beeps, 5);
}

TEST_F(MySpinTest, LimitsHoldForStepsAndWhenLeavingTheField)
{
    TMySpinEdit spin;
    spin.SetMinValue(1);
    spin.SetMaxValue(99.9f);
    spin.SetIncrement(0.1f);
    spin.SetNachkommaStellen(1);
    spin.SetValue(99.9f);
    // At the maximum, 99.9 + 0.1 would pass 99.9, so the up step leaves the text at 99.9.
    spin.UpClick();
    EXPECT_EQ(spin.text(), QStringLiteral("99.9"));
    key(&spin, Qt::Key_Down);
    EXPECT_EQ(spin.text(), QStringLiteral("99.8"));
    spin.Button()->DownButton()->click();
    EXPECT_EQ(spin.text(), QStringLiteral("99.7"));

    spin.setText(QStringLiteral("150"));
    // Reading does not clamp; the limit is applied only when the field is left, which turns 150
    // into the 99.9 maximum.
    EXPECT_FLOAT_EQ(spin.GetValue(), 150.0f);  // reading applies no limit
    focusOut(&spin);
    EXPECT_EQ(spin.text(), QStringLiteral("99.9"));

    // A value inside the limits is left as typed.
    spin.setText(QStringLiteral("5.55"));
    focusOut(&spin);
    EXPECT_EQ(spin.text(), QStringLiteral("5.55"));

    // Equal limits mean no limit at all.
    TMySpinEdit free;
    free.SetNachkommaStellen(2);
    free.SetValue(150);
    EXPECT_EQ(free.text(), QStringLiteral("150.00"));
    free.setText(QStringLiteral("-3"));
    focusOut(&free);
    EXPECT_EQ(free.text(), QStringLiteral("-3"));
}

TEST_F(MySpinTest, ReadOnlyBeepsAndKeepsItsValue)
{
    TMySpinEdit spin;
    spin.SetValue(3);
    spin.setReadOnly(true);
    key(&spin, Qt::Key_Up);
    key(&spin, Qt::Key_Down);
    spin.Button()->UpButton()->click();
    // The Up key, the Down key and the button click are each refused with a beep, and the value
    // stays 3.
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(spin.text(), QStringLiteral("3"));
}

// Holding the up button starts a repeat timer at 400 ms, and later repeats come every 100 ms.
TEST_F(MySpinTest, HeldButtonRepeatsAfterADelayUntilReleased)
{
    TMySpinEdit spin;
    spin.SetIncrement(1);
    spin.SetValue(0);
    TTimerSpeedButton* up = spin.Button()->UpButton();
    int clicks = 0;
    QObject::connect(spin.Button(), &TMySpinButton::OnUpClick, [&] { ++clicks; });

    const QPointF inside(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, inside, up->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(up, &press);
    ASSERT_NE(up->RepeatTimer(), nullptr);
    EXPECT_EQ(up->RepeatTimer()->interval(), 400);
    EXPECT_TRUE(up->RepeatTimer()->isActive());

    QElapsedTimer clock;
    clock.start();
    // After 300 ms the first 400 ms interval has not run out, so no click may have fired yet.
    while (clock.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(clicks, 0);  // nothing before the first 400 ms
    // Waits for three repeats, with a 5 s cap so that a broken timer cannot hang the test.
    while (clicks < 3 && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(up->RepeatTimer()->interval(), 100);

    QMouseEvent release(QEvent::MouseButtonRelease, inside, up->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(up, &release);
    EXPECT_FALSE(up->RepeatTimer()->isActive());
    const int afterRelease = clicks;
    // 3 repeats plus the click of the release make 4, so 0 stepped by 1 four times gives "4".
    EXPECT_EQ(afterRelease, 4);  // the release itself is a click
    clock.restart();
    // 250 ms is more than two 100 ms repeat periods, so any repeat left running after the release
    // would show up here.
    while (clock.elapsed() < 250)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(clicks, afterRelease);
    EXPECT_EQ(spin.text(), QStringLiteral("4"));
}

// For an 80×40 field the button sits 2 px in from the right and is 40 − 2·2 = 36 high, with two
// halves of 18. The text margin leaves the button width + 2 free.
TEST_F(MySpinTest, ButtonsShareTheHeightAndLeaveRoomInTheField)
{
    TMySpinEdit spin;
    spin.show();
    spin.resize(80, 40);
    TMySpinButton* b = spin.Button();
    EXPECT_EQ(b->x(), 80 - b->width() - 2);
    EXPECT_EQ(b->height(), 36);
    EXPECT_EQ(b->UpButton()->geometry(), QRect(0, 0, b->width(), 18));
    EXPECT_EQ(b->DownButton()->geometry(), QRect(0, 18, b->width(), 18));
    EXPECT_EQ(spin.textMargins().right(), b->width() + 2);

    // 8 px is below the button's least width, and the test expects 15.
    b->resize(8, 30);
    EXPECT_EQ(b->width(), 15);

    // A height of 2 is raised to MinHeight.
    spin.resize(80, 2);
    EXPECT_EQ(spin.height(), spin.MinHeight());
}

}  // namespace

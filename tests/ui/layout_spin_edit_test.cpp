// The length input with knob (REzuDuroVave): reading and writing the value,
// the mil display, knob steps and drags, events and colours.

#include "ui/layout_spin_edit.h"

#include "tests/support/qt_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// Bundles one REzuDuroVave with counters for its four signals; each case builds a new Spin so that
// every count starts at 0.
struct Spin {
    REzuDuroVave edit;
    int changes = 0, backups = 0, enters = 0, exits = 0;
    Spin(float min, float max, float step, int decimals)
    {
        edit.SetRange(min, max, step, decimals);
        QObject::connect(&edit, &REzuDuroVave::OnEditChange, [this] { ++changes; });
        QObject::connect(&edit, &REzuDuroVave::OnBackup, [this] { ++backups; });
        QObject::connect(&edit, &REzuDuroVave::OnEditEnter, [this] { ++enters; });
        QObject::connect(&edit, &REzuDuroVave::OnEditExit, [this] { ++exits; });
    }
    // Focus events go to the inner line edit from Edit(), where the tests expect the widget to
    // notice entering and leaving.
    void focusIn()
    {
        QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(edit.Edit(), &e);
    }
    void focusOut()
    {
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit.Edit(), &e);
    }
};

class SpinEditTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApplication(); }
};

// With limits 0.05..99.99, "200" clamps to the maximum. "", "-3" and "abc" all come back as the
// minimum 0.05. "2e1" is read as 20, and a leading '+' is accepted.
TEST_F(SpinEditTest, ReadsCommaOrPointAndClampsToTheLimits)
{
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"1,5", 1.5f}, {"1.5", 1.5f},  {"200", 99.99f}, {"", 0.05f},
        {"-3", 0.05f}, {"abc", 0.05f}, {"2e1", 20.0f},  {"+0.75", 0.75f},
    };
    for (const Case& c : cases) {
        Spin s(0.05f, 99.99f, 0.01f, 2);
        s.edit.SetText(QString::fromLatin1(c.text));
        EXPECT_FLOAT_EQ(s.edit.GetValue(), c.value) << c.text;
    }

    // Reading turns the comma into a point in the field, the caret stays.
    Spin s(0.05f, 99.99f, 0.01f, 2);
    s.edit.SetText(QStringLiteral("12,5"));
    // Swapping the comma for a point keeps the text length, so the caret set at 2 is still at 2
    // after GetValue.
    s.edit.Edit()->setCursorPosition(2);
    s.edit.GetValue();
    EXPECT_EQ(s.edit.Text(), QStringLiteral("12.5"));
    EXPECT_EQ(s.edit.Edit()->cursorPosition(), 2);
}

// One visit with two edits gives one backup, one change, one enter and one exit. The 200 typed
// last is written back clamped and formatted as "99.99".
TEST_F(SpinEditTest, LeavingTheFieldWritesTheClampedFormattedValueBack)
{
    Spin s(0.05f, 99.99f, 0.01f, 2);
    s.edit.SetValue(1.0f);
    s.focusIn();
    s.edit.SetText(QStringLiteral("1,5"));
    s.edit.SetText(QStringLiteral("200"));
    s.focusOut();
    EXPECT_EQ(s.edit.Text(), QStringLiteral("99.99"));
    EXPECT_FLOAT_EQ(s.edit.GetValue(), 99.99f);
    EXPECT_EQ(s.backups, 1);  // one snapshot for the whole visit
    EXPECT_EQ(s.changes, 1);
    EXPECT_EQ(s.enters, 1);
    EXPECT_EQ(s.exits, 1);

    // The next visit takes its own snapshot; a visit without typing none.
    s.focusIn();
    s.edit.SetText(QStringLiteral("2"));
    s.focusOut();
    // ChangedByUser is still true after the focus-out that reports the change.
    EXPECT_TRUE(s.edit.ChangedByUser());  // still known when the change is reported
    s.focusIn();
    s.focusOut();
    // The typed visit took the second backup and the empty visit took none. "2" is written back
    // with two decimals as "2.00".
    EXPECT_EQ(s.backups, 2);
    EXPECT_EQ(s.edit.Text(), QStringLiteral("2.00"));
    // SetValue followed by a visit without typing leaves ChangedByUser false.
    s.edit.SetValue(3);
    s.focusIn();
    s.focusOut();
    EXPECT_FALSE(s.edit.ChangedByUser());
}

TEST_F(SpinEditTest, SetValueFormatsWithoutFiringEvents)
{
    // A value longer than what can be typed is shown whole and reads back.
    Spin wide(0, 99999, 0.001f, 3);
    // The text shows six significant digits padded to 3 decimals ("12345.700"). GetValue still
    // returns the value as set, not as shown.
    wide.edit.SetValue(12345.678f);
    EXPECT_EQ(wide.edit.Text(), QStringLiteral("12345.700"));
    EXPECT_FLOAT_EQ(wide.edit.GetValue(), 12345.678f);

    struct Case {
        float mm;
        int decimals;
        const char* text;
    };
    // 0.125 with 2 decimals shows "0.13", and 0.06 with 1 decimal shows "0.1". 150 is clamped to
    // "99.99". No case may fire a change or a backup.
    const Case cases[] = {
        {1.5f, 1, "1.5"},     {2.5f, 2, "2.50"},   {0.125f, 2, "0.13"}, {0.0f, 1, "0.0"},
        {12.0f, 0, "12"},     {0.06f, 1, "0.1"},   {99.99f, 2, "99.99"}, {150.0f, 2, "99.99"},
    };
    for (const Case& c : cases) {
        Spin s(0, 99.99f, 0.01f, c.decimals);
        s.edit.SetValue(c.mm);
        EXPECT_EQ(s.edit.Text(), QString::fromLatin1(c.text)) << c.mm;
        EXPECT_EQ(s.changes + s.backups, 0);
    }
}

TEST_F(SpinEditTest, MilDisplayConvertsLimitsAndKeepsValuesExactly)
{
    // Default limits 0..99.9 mm become whole mils; back in mm they are the
    // same numbers again.
    REzuDuroVave plain;
    plain.SetMIL(true);
    // 99.9 mm / 0.0254 = 3933.07, shown as 3933 whole mils. Switching back must restore exactly
    // 99.9, which is why this is checked with EXPECT_EQ.
    EXPECT_FLOAT_EQ(plain.Max(), 3933.0f);
    EXPECT_FLOAT_EQ(plain.Min(), 0.0f);
    EXPECT_FLOAT_EQ(plain.Step(), 0.1f);
    EXPECT_EQ(plain.NachkommaStellen(), 1);
    EXPECT_EQ(plain.UnitLabel()->text(), QStringLiteral("mil"));
    plain.SetMIL(false);
    EXPECT_EQ(plain.Max(), 99.9f);
    EXPECT_EQ(plain.UnitLabel()->text(), QStringLiteral("mm"));

    // 1 mm shows as 39.4 mil; a value nobody touched comes back exactly,
    // both in mil and after switching back.
    for (float mm : {1.0f, 0.8f, 0.254f, 1.27f, 0.3f, 12.345f, 0.05f, 99.99f}) {
        // EXPECT_EQ rather than EXPECT_FLOAT_EQ: an untouched value must survive both unit
        // switches bit for bit.
        Spin s(0.05f, 99.99f, 0.01f, 2);
        s.edit.SetValue(mm);
        s.edit.SetMIL(true);
        EXPECT_EQ(s.edit.GetValue(), mm) << mm;
        s.edit.SetMIL(false);
        EXPECT_EQ(s.edit.GetValue(), mm) << mm;
    }
    Spin s(0.05f, 99.99f, 0.01f, 2);
    s.edit.SetMIL(true);
    s.edit.SetValue(1.0f);
    // 1 / 0.0254 = 39.37 mil, shown with one decimal as 39.4. The 99.99 mm maximum is 3936.6 mil,
    // which becomes 3936, so it is lowered to a whole mil.
    EXPECT_EQ(s.edit.Text(), QStringLiteral("39.4"));
    EXPECT_FLOAT_EQ(s.edit.Max(), 3936.0f);

    // A typed mil value converts with 25.4 exactly: 31.5 mil = 0.8001 mm.
    s.edit.SetText(QStringLiteral("31.5"));
    // 31.5 × 0.0254 = 0.8001 mm, and 100 × 0.0254 = 2.54 mm.
    EXPECT_NEAR(s.edit.GetValue(), 0.8001, 1e-6);
    s.edit.SetText(QStringLiteral("100"));
    EXPECT_NEAR(s.edit.GetValue(), 2.54, 1e-6);
}

TEST_F(SpinEditTest, KnobClicksAndDragsStepCoarseOrFine)
{
    enum Action { LeftClick, RightClick, Drag };
    struct Case {
        float step;
        int decimals;
        float max;
        const char* start;
        Action action;
        int pixelsUp;
        bool ctrl;
        const char* result;
    };
    // Coarse input (step 0.01, 2 decimals): 1.23 goes up to 1.30 and down to 1.20, while Ctrl
    // gives a single step, 1.24 or 1.22. Fine drags speed up: 8 px is +1 step, 16 px is +4, 24 px
    // is +9.
    const Case cases[] = {
        // Coarse: a click moves 5 steps and snaps, a drag step 10.
        {0.01f, 2, 99.99f, "1.23", LeftClick, 0, false, "1.30"},
        {0.01f, 2, 99.99f, "1.23", LeftClick, 0, true, "1.24"},
        {0.01f, 2, 99.99f, "1.23", RightClick, 0, false, "1.20"},
        {0.01f, 2, 99.99f, "1.23", RightClick, 0, true, "1.22"},
        {0.01f, 2, 99.99f, "1.23", Drag, 8, false, "1.30"},
        {0.01f, 2, 99.99f, "1.23", Drag, 8, true, "1.24"},
        // Fine: 7 pixels are no drag (the release is a click), 8 one step,
        // 16 in one move four, 24 nine.
        {0.1f, 1, 99.9f, "1.0", Drag, 7, false, "1.1"},
        {0.1f, 1, 99.9f, "1.0", Drag, 8, false, "1.1"},
        {0.1f, 1, 99.9f, "1.0", Drag, 16, false, "1.4"},
        {0.1f, 1, 99.9f, "1.0", Drag, 24, false, "1.9"},
        {0.1f, 1, 99.9f, "1.0", Drag, -16, false, "0.6"},
        // Limits hold.
        {0.1f, 1, 99.9f, "99.8", Drag, 24, false, "99.9"},
        {0.1f, 1, 99.9f, "0.0", RightClick, 0, false, "0.0"},
    };
    for (const Case& c : cases) {
        Spin s(0, c.max, c.step, c.decimals);
        s.edit.SetText(QString::fromLatin1(c.start));
        const Qt::KeyboardModifiers mods = c.ctrl ? Qt::ControlModifier : Qt::NoModifier;
        const Qt::MouseButton button = c.action == RightClick ? Qt::RightButton : Qt::LeftButton;
        // The press is at y = 100 and the drag goes to 100 − pixelsUp, so moving up (a smaller y)
        // raises the value.
        s.edit.KnobMouseDown(button, 100);
        if (c.action == Drag)
            s.edit.KnobDrag(100 - c.pixelsUp, mods);
        s.edit.KnobMouseUp(button, mods);
        EXPECT_EQ(s.edit.Text(), QString::fromLatin1(c.result))
            << c.start << " action " << c.action << " px " << c.pixelsUp << " ctrl " << c.ctrl;
    }
}

TEST_F(SpinEditTest, OneBackupPerKnobPressAndTheDragFlags)
{
    Spin s(0, 99.9f, 0.1f, 1);
    s.edit.SetValue(1.0f);
    QObject* hintSender = nullptr;
    int hints = 0;
    ZizSpinHintHandler = [&](QObject* sender) {
        hintSender = sender;
        ++hints;
    };
    s.edit.KnobMouseDown(Qt::LeftButton, 50);
    EXPECT_TRUE(KnobDragging);
    EXPECT_FALSE(KnobCoarse);
    // Steps count from where the last one fired: 50→42 and 42→34 are 8 px each. 34→30 is only 4
    // px, and 30→26 makes 8 again, so there are 3 steps and 1.0 becomes 1.3.
    s.edit.KnobDrag(42, Qt::NoModifier);
    s.edit.KnobDrag(34, Qt::NoModifier);
    s.edit.KnobDrag(30, Qt::NoModifier);  // 4 pixels: no step
    s.edit.KnobDrag(26, Qt::NoModifier);
    s.edit.KnobMouseUp(Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(KnobDragging);
    // The whole press, whatever the drag does, gives one backup.
    EXPECT_EQ(s.backups, 1);
    EXPECT_EQ(s.changes, 3);  // the release after a drag is no click
    EXPECT_EQ(s.edit.Text(), QStringLiteral("1.3"));
    EXPECT_EQ(hints, 2);
    EXPECT_EQ(hintSender, &s.edit);

    // A plain click: one snapshot, one change.
    s.edit.KnobMouseDown(Qt::LeftButton, 50);
    s.edit.KnobMouseUp(Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(s.backups, 2);
    EXPECT_EQ(s.changes, 4);
    EXPECT_EQ(s.edit.Text(), QStringLiteral("1.4"));

    // A knob press disarms the typing snapshot of the visit.
    s.focusIn();
    s.edit.KnobMouseDown(Qt::RightButton, 50);
    s.edit.KnobMouseUp(Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(s.backups, 3);
    s.edit.SetText(QStringLiteral("5"));
    EXPECT_EQ(s.backups, 3);
    // The handler captures local variables, so it is reset before they go out of scope.
    ZizSpinHintHandler = nullptr;

    // Coarse inputs tell the help line so.
    Spin c(0, 99.99f, 0.01f, 2);
    c.edit.KnobMouseDown(Qt::LeftButton, 0);
    EXPECT_TRUE(KnobCoarse);
    c.edit.KnobMouseUp(Qt::LeftButton, Qt::NoModifier);
}

TEST_F(SpinEditTest, CoarseModeDependsOnDecimalsMaximumAndStep)
{
    struct Case {
        int decimals;
        float max;
        float step;
        bool coarse;
    };
    // The cases set against each other: step 0.1 up to 99.9 is fine, but up to 500 it is coarse;
    // step 0.25 up to 500 is fine again; 0.01 up to 99.99 is coarse.
    const Case cases[] = {
        {0, 1000, 1, false},  {1, 99.9f, 0.1f, false}, {1, 500, 0.1f, true},
        {1, 500, 0.25f, false}, {2, 99.99f, 0.01f, true}, {2, 10, 0.5f, false},
    };
    for (const Case& c : cases) {
        Spin s(0, c.max, c.step, c.decimals);
        EXPECT_EQ(s.edit.IsCoarse(), c.coarse) << c.decimals << " " << c.max << " " << c.step;
    }
}

TEST_F(SpinEditTest, EqualLimitsPinTheValue)
{
    // Unlike TMySpinEdit, equal limits here pin the value: "7" reads as 5, a knob click leaves
    // "5.0", and a mil round trip returns 5.
    Spin s(5, 5, 0.1f, 1);
    s.edit.SetText(QStringLiteral("7"));
    EXPECT_FLOAT_EQ(s.edit.GetValue(), 5.0f);
    s.edit.KnobMouseDown(Qt::LeftButton, 0);
    s.edit.KnobMouseUp(Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(s.edit.Text(), QStringLiteral("5.0"));
    s.edit.SetMIL(true);
    s.edit.SetMIL(false);
    EXPECT_FLOAT_EQ(s.edit.GetValue(), 5.0f);
}

TEST_F(SpinEditTest, ColoursForFocusDisabledAndOwnerMarks)
{
    Spin s(0, 99.9f, 0.1f, 1);
    auto base = [&] { return s.edit.Edit()->palette().color(QPalette::Active, QPalette::Base); };
    auto text = [&] { return s.edit.Edit()->palette().color(QPalette::Active, QPalette::Text); };
    // Unfocused defaults are a black base with yellow text; with the focus the field is white with
    // black text.
    EXPECT_EQ(base(), QColor(0, 0, 0));
    EXPECT_EQ(text(), QColor(255, 255, 0));

    s.edit.SetEditBKColor(QColor(255, 0, 0));
    EXPECT_EQ(base(), QColor(255, 0, 0));
    s.focusIn();
    EXPECT_EQ(base(), QColor(255, 255, 255));
    EXPECT_EQ(text(), QColor(0, 0, 0));
    // A mark set while the field has the focus shows once it is left.
    s.edit.SetEditTextColor(QColor(192, 192, 192));
    s.focusOut();
    EXPECT_EQ(base(), QColor(255, 0, 0));
    EXPECT_EQ(text(), QColor(192, 192, 192));

    s.focusIn();
    s.edit.SetEnabled(false);
    s.focusOut();
    // Disabled, the base is grey 128 but the text keeps its mark. A background set while disabled
    // appears only when the field is enabled again.
    EXPECT_EQ(base(), QColor(128, 128, 128));
    EXPECT_EQ(text(), QColor(192, 192, 192));
    s.edit.SetEditBKColor(QColor(0, 0, 0));
    EXPECT_EQ(base(), QColor(128, 128, 128));
    s.edit.SetEnabled(true);
    EXPECT_EQ(base(), QColor(0, 0, 0));
    EXPECT_EQ(text(), QColor(192, 192, 192));
    EXPECT_TRUE(s.edit.UnitLabel()->isEnabled());
}

TEST_F(SpinEditTest, EnterEndsTheInputWithoutReachingTheDialog)
{
    QWidget window;
    auto* spin = new REzuDuroVave(&window);
    window.show();
    spin->Edit()->setFocus();
    // Return is accepted by the inner edit, so it does not travel on to the parent window, and the
    // focus leaves the field.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(spin->Edit(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_FALSE(spin->Edit()->hasFocus());
}

TEST_F(SpinEditTest, FormatFixedRoundsOnTheDecimalDigits)
{
    struct Case {
        double v;
        int precision, decimals;
        const char* text;
    };
    // Traced cases: halves round away from zero (1.25 gives 1.3, −1.25 gives −1.3). −0.0004 gives
    // "0.0" with no sign, 9.96 carries to 10.0, and 12345.678 kept to 6 significant digits is
    // 12345.7, padded to "12345.70".
    const Case cases[] = {
        {1.25, 6, 1, "1.3"},        {-1.25, 6, 1, "-1.3"},   {0.0004, 6, 1, "0.0"},
        {-0.0004, 6, 1, "0.0"},     {9.96, 6, 1, "10.0"},    {1234.5678, 6, 2, "1234.57"},
        {12345.678, 6, 2, "12345.70"}, {3933.07, 10, 0, "3933"}, {0.05, 10, 2, "0.05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.v, c.precision, c.decimals), QString::fromLatin1(c.text)) << c.v;
}

}  // namespace

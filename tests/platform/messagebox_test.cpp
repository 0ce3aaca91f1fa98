/*
 * Tests the message box layer along three paths. With no hook and no interactive screen,
 * ShowMessageBox returns the default answer at once. A ScopedMessageBoxHook answers and records
 * requests, and restores the earlier hook when it ends. BuildMessageBox together with
 * RunMessageBox is checked on an offscreen QApplication by pressing each button, or closing the
 * box, from a zero-delay timer. kButtonCases ties each button set to its default, its offered
 * results and the result of closing.
 */
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// A QApplication for a test that looks at real boxes, unless one exists.
std::unique_ptr<QApplication> makeWidgetApp()
{
    // Returns null when an application object already exists, since only one may exist. The caller
    // then checks whether that object is a QApplication.
    if (QCoreApplication::instance())
        return nullptr;
    // The offscreen platform lets widgets be built without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps using argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

MessageBoxRequest request(MsgButtons buttons, int defaultButton = 0)
{
    MessageBoxRequest r;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return r;
}

struct ButtonCase {
    MsgButtons buttons;
    int defaultButton;
    int expectedDefault;
    std::vector<int> results;
    int closeResult;
};

// In each row defaultButton 0 asks for none. expectedDefault is then the first offered button,
// also when the requested default is not offered. closeResult is what closing the box gives:
// Cancel when offered, otherwise Ok, No or Abort as listed.
const ButtonCase kButtonCases[] = {
    {MsgButtons::Ok, 0, IDOK, {IDOK}, IDOK},
    {MsgButtons::Ok, IDYES, IDOK, {IDOK}, IDOK},  // a default the set does not offer
    {MsgButtons::OkCancel, 0, IDOK, {IDOK, IDCANCEL}, IDCANCEL},
    {MsgButtons::OkCancel, IDCANCEL, IDCANCEL, {IDOK, IDCANCEL}, IDCANCEL},
    {MsgButtons::YesNo, 0, IDYES, {IDYES, IDNO}, IDNO},
    {MsgButtons::YesNo, IDNO, IDNO, {IDYES, IDNO}, IDNO},
    {MsgButtons::YesNoCancel, IDCANCEL, IDCANCEL, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
    {MsgButtons::RetryCancel, 0, IDRETRY, {IDRETRY, IDCANCEL}, IDCANCEL},
    {MsgButtons::AbortRetryIgnore, IDIGNORE, IDIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
};

// The standard button a person presses for a result.
QMessageBox::StandardButton buttonFor(int result)
{
    switch (result) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    }
    // Results without a standard button map to NoButton.
    return QMessageBox::NoButton;
}

}  // namespace

TEST(MessageBox, WithoutHookAndWithoutScreenReturnsTheDefaultAtOnce)
{
    // Runs with or without a QApplication: neither may ever wait for input here.
    for (const ButtonCase& c : kButtonCases) {
        EXPECT_EQ(DefaultMessageBoxResult(request(c.buttons, c.defaultButton)), c.expectedDefault);
        EXPECT_EQ(ShowMessageBox("text", "Brenvale", MsgIcon::Question, c.buttons, c.defaultButton),
                  c.expectedDefault);
        EXPECT_EQ(MessageBoxResults(c.buttons), c.results);
    }
}

TEST(MessageBox, HookAnswersRecordsAndNestedGuardsRestore)
{
    // Every box while this guard lives is answered with IDYES and recorded.
    ScopedMessageBoxHook outer(IDYES);
    EXPECT_EQ(ShowMessageBox("Save changes?", "Brenvale", MsgIcon::Question, MsgButtons::YesNoCancel, IDNO, true),
              IDYES);
    {
        // The inner guard replaces the outer one, so the outer one records neither of the next two
        // requests.
        ScopedMessageBoxHook inner([](const MessageBoxRequest& r) { return r.text == "retry?" ? IDRETRY : IDCANCEL; });
        EXPECT_EQ(ShowMessageBox("retry?", "Cap", MsgIcon::Error, MsgButtons::RetryCancel), IDRETRY);
        EXPECT_EQ(ShowMessageBox("other", "Cap", MsgIcon::Error, MsgButtons::RetryCancel), IDCANCEL);
        EXPECT_EQ(inner.requests().size(), 2u);
    }
    EXPECT_EQ(ShowMessageBox("again", "C"), IDYES);  // the outer hook is back

    ASSERT_EQ(outer.requests().size(), 2u);
    const MessageBoxRequest& first = outer.requests()[0];
    EXPECT_EQ(first.text, "Save changes?");
    EXPECT_EQ(first.caption, "Brenvale");
    EXPECT_EQ(first.icon, MsgIcon::Question);
    EXPECT_EQ(first.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(first.defaultButton, IDNO);
    EXPECT_TRUE(first.topmost);
    EXPECT_EQ(outer.requests()[1].text, "again");

    // SetMessageBoxHook returns the hook it replaces. Restoring it afterwards lets the outer guard
    // end as it began.
    MessageBoxHook previous = SetMessageBoxHook(nullptr);  // the guard's own hook
    EXPECT_TRUE(static_cast<bool>(previous));
    // With no hook and no screen, the requested default IDCANCEL is returned.
    EXPECT_EQ(ShowMessageBox("no hook", "C", MsgIcon::None, MsgButtons::OkCancel, IDCANCEL), IDCANCEL);
    SetMessageBoxHook(std::move(previous));
}

TEST(MessageBox, BuiltBoxOffersTheButtonsAndMapsEveryAnswer)
{
    const std::unique_ptr<QApplication> app = makeWidgetApp();
    // A QCoreApplication made by another test cannot show widgets, so the test is skipped.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        GTEST_SKIP() << "a non-widget application object exists";
    for (const ButtonCase& c : kButtonCases) {
        MessageBoxRequest r = request(c.buttons, c.defaultButton);
        r.caption = "Brenvale";
        r.text = "Die Datei \"<name>\" kann nicht\r\ngeschrieben werden.";
        r.icon = MsgIcon::Error;
        r.topmost = true;
        // Each button, and closing the box, gives its number.
        std::vector<int> answers = c.results;
        // 0 stands for closing the box without pressing a button.
        answers.push_back(0);
        for (int answer : answers) {
            std::unique_ptr<QMessageBox> box = BuildMessageBox(r);
            EXPECT_EQ(box->windowTitle(), QString("Brenvale"));
            // CRLF becomes LF, and plain text format shows "<name>" literally instead of as
            // markup.
            EXPECT_EQ(box->text(), QString("Die Datei \"<name>\" kann nicht\ngeschrieben werden."));
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_EQ(box->buttons().size(), static_cast<qsizetype>(c.results.size()));
            EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(buttonFor(c.expectedDefault)));
            QMessageBox* raw = box.get();
            // A zero-delay timer fires only once RunMessageBox's event loop runs. Tying it to raw
            // drops it if the box is destroyed first.
            QTimer::singleShot(0, raw, [raw, answer] {
                if (answer == 0)
                    raw->close();
                else
                    raw->button(buttonFor(answer))->click();
            });
            EXPECT_EQ(RunMessageBox(*box, r), answer == 0 ? c.closeResult : answer);
        }
    }
}

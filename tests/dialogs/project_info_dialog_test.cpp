// The project-information dialog and its command in the main window.

#include "tests/app/fresh_form_fixture.h"
#include "tests/support/qt_app.h"

#include "dialogs/project_info_dialog.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/layoutfile.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Tests of the project-information dialog, both on its own and through the main window. On its
// own, the comment memo is held to 1900 stored characters, with a line break counting two, and the
// title to 100. RunInfo queues a zero-delay timer that finds the active modal dialog, runs the
// given answer and rejects the dialog if it is still open, so the button click that opened it
// returns. The window tests check that OK writes ProjectInfo and sets DocumentModified, that
// Cancel or closing leaves both alone, and that the values survive WriteDocument and
// OpenDocumentFile, with line breaks stored as CR LF and shown as LF.
TEST(ProjectInfoDialog, TheCommentHoldsAtMost1900Characters)
{
    EnsureTestApplication();
    TProjektInfoDlg d;
    d.Memo1->setPlainText(QString(1900, QLatin1Char('x')));
    EXPECT_EQ(d.Memo1->toPlainText().size(), 1900);
    // One more character cannot be typed.
    d.Memo1->moveCursor(QTextCursor::End);
    d.Memo1->insertPlainText(QStringLiteral("y"));
    EXPECT_EQ(d.Memo1->toPlainText(), QString(1900, QLatin1Char('x')));
    // A line break counts two, as it is stored.
    d.Memo1->setPlainText(QString(1898, QLatin1Char('x')));
    d.Memo1->insertPlainText(QStringLiteral("\n"));
    EXPECT_EQ(ProjectCommentChars(d.Memo1->toPlainText()), 1900);
    d.Memo1->insertPlainText(QStringLiteral("z"));
    EXPECT_EQ(ProjectCommentChars(d.Memo1->toPlainText()), 1900);
    // A longer paste is cut to the limit.
    d.Memo1->setPlainText(QString(2500, QLatin1Char('q')));
    EXPECT_EQ(d.Memo1->toPlainText().size(), 1900);
    EXPECT_EQ(d.E_Titel->maxLength(), 100);
}

class ProjectInfoWindowTest : public FreshFormTest {
protected:
    // Clicks TB_Info and answers the dialog.
    void RunInfo(const std::function<void(TProjektInfoDlg&)>& answer)
    {
        bool shown = false;
        // The timer fires inside the modal loop that the click below starts, which is the only
        // time the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TProjektInfoDlg*>(QApplication::activeModalWidget());
            if (!d)
                return;
            shown = true;
            answer(*d);
            // If the answer did not close the dialog, rejecting it ends the modal loop so the
            // click returns.
            if (d->isVisible())
                d->reject();
        });
        auto* button = form_->findChild<QToolButton*>(QStringLiteral("TB_Info"));
        ASSERT_NE(button, nullptr);
        button->click();
        // This stays false if no project-information dialog became the active modal widget.
        EXPECT_TRUE(shown);
    }
};

TEST_F(ProjectInfoWindowTest, OkMarksTheDocumentAndTheValuesSurviveSaveAndLoad)
{
    ASSERT_TRUE(StartForm());
    // A known title shows whether an edit leaks through after Cancel or after closing the window.
    ProjectInfo = TProjectInfo{"Old", "", "", ""};
    // Title-bar close and Cancel keep everything and leave the mark alone.
    for (bool byTitleBar : {true, false}) {
        DocumentModified = 0;
        RunInfo([byTitleBar](TProjektInfoDlg& d) {
            EXPECT_EQ(d.E_Titel->text(), QStringLiteral("Old"));
            d.E_Titel->setText(QStringLiteral("Changed"));
            if (byTitleBar)
                d.close();
            else
                d.Button2->click();
        });
        EXPECT_EQ(ProjectInfo.Title, "Old");
        EXPECT_EQ(DocumentModified, 0);
    }
    RunInfo([](TProjektInfoDlg& d) {
        d.E_Titel->setText(QStringLiteral("Motor driver"));
        d.E_Autor->setText(QStringLiteral("Jürgen"));
        d.E_Firma->setText(QStringLiteral("Acme"));
        d.Memo1->setPlainText(QStringLiteral("rev B\nsecond line"));
        d.Button1->click();
    });
    EXPECT_EQ(DocumentModified, 1);
    // The memo's line break is stored as CR LF, and the author is held as UTF-8 bytes.
    const TProjectInfo expected{"Motor driver", "J\xC3\xBCrgen", "Acme", "rev B\r\nsecond line"};
    EXPECT_EQ(ProjectInfo, expected);

    const std::string file = out_.filePath(QStringLiteral("info.bvl6")).toStdString();
    ASSERT_TRUE(WriteDocument(file));
    // The values are cleared so that only loading the file can bring them back.
    ProjectInfo = TProjectInfo{};
    DocumentModified = 0;
    ASSERT_TRUE(OpenDocumentFile(file));
    EXPECT_EQ(ProjectInfo, expected);
    RunInfo([](TProjektInfoDlg& d) {
        EXPECT_EQ(d.Memo1->toPlainText(), QStringLiteral("rev B\nsecond line"));
        EXPECT_EQ(d.E_Autor->text(), QStringLiteral("Jürgen"));
    });
}

TEST_F(ProjectInfoWindowTest, TheExtrasMenuOpensTheSameDialog)
{
    ASSERT_TRUE(StartForm());
    auto* item = form_->findChild<QAction*>(QStringLiteral("Projektinfo1"));
    ASSERT_NE(item, nullptr);
    bool shown = false;
    // Whatever modal widget appears is rejected, so the trigger returns even if it is another
    // dialog.
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<TProjektInfoDlg*>(QApplication::activeModalWidget()) != nullptr;
        if (auto* d = QApplication::activeModalWidget())
            static_cast<QDialog*>(d)->reject();
    });
    item->trigger();
    EXPECT_TRUE(shown);
}

}  // namespace

// File > Open with documents whose names are not UTF-8: the dialog lists
// them (Qt's own listing leaves them out), and choosing one, by a double
// click or by its row and the Open button, opens the file of that very name.

#include "tests/app/shown_form_fixture.h"
#include "tests/app/modal_answer.h"
#include "tests/support/user_events.h"

#include "model/common.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "platform/messagebox.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QDeadlineTimer>

#include <string>

namespace {

// The first row of the list view that shows name, once the view shows the
// whole folder (the plain document too: Qt lists a folder in the
// background).
QModelIndex ShownRow(QAbstractItemView& view, const QString& name)
{
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        const QModelIndex root = view.rootIndex();
        QModelIndex found;
        bool plain = false;
        for (int row = 0; row < view.model()->rowCount(root); ++row) {
            const QModelIndex at = view.model()->index(row, 0, root);
            if (at.data().toString() == name && !found.isValid())
                found = at;
            plain = plain || at.data().toString() == QStringLiteral("plain.bvl6");
        }
        if (plain && found.isValid()) {
            runEvents(100);  // the view lays the rows out
            return view.model()->index(found.row(), 0, root);
        }
        runEvents(20);
    }
    return {};
}

TEST_F(ShownFormTest, OpenDialogListsAndOpensNamesThatAreNotUtf8)
{
    const std::string folder = dir_.path().toStdString();
    // Two names Qt spells alike, and one it spells as it is.
    const std::string names[] = {"\xff\xfe\xe4.bvl6", "\xff\xfe\xe5.bvl6", "plain.bvl6"};
    for (int i = 0; i < 3; ++i) {
        ObjectList->Clear();
        for (int k = 0; k <= i; ++k)
            ObjectList->Add()->InitPad({20000.0f * (k + 1), -20000}, LayerC1, 8000, 4000, FormRound);
        ASSERT_TRUE(WriteDocument(folder + "/" + names[i]));
    }
    ObjectList->Clear();
    DocumentModified = 0;
    LayoutFolder = folder;
    const QString spelled = QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.bvl6");

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ScopedMessageBoxHook answers(IDNO);
        int shown = -1;
        const bool answered = RunMenuAndAnswer<QFileDialog>(form_.get(), "ffnen1", [&](QFileDialog& dialog) {
            auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
            ASSERT_NE(list, nullptr);
            const QModelIndex first = ShownRow(*list, spelled);
            ASSERT_TRUE(first.isValid());
            // Both odd names are listed, after the plain one.
            shown = 0;
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                shown += list->model()->index(row, 0, list->rootIndex()).data().toString() == spelled;
            const QModelIndex pick = list->model()->index(first.row() + i, 0, list->rootIndex());
            if (i == 0) {
                UserDoubleClick(list->viewport(), list->visualRect(pick).center());
            } else {
                UserClick(list->viewport(), list->visualRect(pick).center());
                auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                ASSERT_NE(box, nullptr);
                QPushButton* open = box->button(QDialogButtonBox::Open);
                ASSERT_NE(open, nullptr);
                ASSERT_TRUE(open->isEnabled());
                UserClick(open);
            }
        });
        ASSERT_TRUE(answered);
        EXPECT_EQ(shown, 2);
        EXPECT_TRUE(answers.requests().empty());
        // The files hold one and two pads: the one chosen was opened.
        const std::string expected = folder + "/" + names[i];
        EXPECT_EQ(DocumentFileName, expected);
        EXPECT_EQ(ObjectList->Count(), i + 1);
        ASSERT_FALSE(form_->RecentFiles.empty());
        EXPECT_EQ(form_->RecentFiles.front(), expected);
        DocumentModified = 0;
    }
}

}  // namespace

// Paths the window takes in and the macro library at first start, through
// the running window: a document named relatively on the command line keeps
// its place when the working folder changes (recent files, Gerber output
// beside it), a save as that fails still names the document in the File
// menu, and the macro folder made at first start takes saved and deleted
// macros with the tree following at once.

#include "tests/support/qt_environment.h"
#include "tests/app/modal_answer.h"
#include "tests/support/user_events.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "dialogs/gerber_export_dialog.h"
#include "model/common.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Restores the working folder the test found.
class WorkingFolder {
public:
    WorkingFolder() : old_(std::filesystem::current_path()) {}
    ~WorkingFolder() { std::filesystem::current_path(old_); }
    void Enter(const std::string& folder) { std::filesystem::current_path(folder); }

private:
    std::filesystem::path old_;
};

class PathsAndLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config_.isValid());
        ResetCommonState();
        ResetSettingsGlobals();
        DocumentFileName.clear();
    }
    void TearDown() override { form_.reset(); }

    TForm1& Start(QStringList commandLine = {})
    {
        ResetCommonState();
        form_ = std::make_unique<TForm1>();
        for (const QString& a : commandLine)
            form_->CommandLine.push_back(a.toStdString());
        form_->show();
        runEvents(150);
        return *form_;
    }
    void Close()
    {
        form_->close();
        form_.reset();
    }
    std::string Folder() const { return config_.path().toStdString(); }
    std::string DocumentsFolderOfTest() const { return Folder() + "/Documents/"; }
    QAction* Item(const char* name) { return form_->findChild<QAction*>(QLatin1String(name)); }
    // Opens and closes the File menu, as a user looking at the recent files.
    QStringList RecentEntriesInMenu()
    {
        QMenu* file = form_->Datei1;
        file->popup(QPoint(0, 0));
        runEvents(20);
        QStringList paths;
        for (QAction* a : file->actions())
            if (a->property("bvRecent").toBool() && !a->isSeparator())
                paths << a->toolTip();
        file->hide();
        return paths;
    }

    ScopedConfigHome config_;
    std::unique_ptr<TForm1> form_;
};

TEST_F(PathsAndLibraryTest, RelativeCommandLineDocumentWritesGerberFilesBesideIt)
{
    // A document in <test>/boards/, written by a first run.
    const std::string boards = Folder() + "/boards/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(boards)));
    Start();
    TObjekt* pad = ObjectList->Add();
    pad->InitPad(FloatPoint(100000, -200000), LayerC1, 18000, 6000, FormRound);
    ASSERT_TRUE(WriteDocument(boards + "s1.bvl6"));
    Close();

    // Started from <test> with "boards/s1.bvl6"; afterwards the working
    // folder is somewhere else.
    WorkingFolder cwd;
    cwd.Enter(Folder());
    Start({QStringLiteral("boards/s1.bvl6")});
    cwd.Enter(DocumentsFolderOfTest());
    EXPECT_EQ(DocumentFileName, boards + "s1.bvl6");
    ASSERT_FALSE(form_->RecentFiles.empty());
    EXPECT_EQ(form_->RecentFiles.front(), boards + "s1.bvl6");
    EXPECT_EQ(ObjectList->Count(), 1);

    ScopedMessageBoxHook answers(IDOK);
    std::string folderShown;
    const bool answered = RunMenuAndAnswer<TGerberDlg>(form_.get(), "GerberFormat1", [&](TGerberDlg& dlg) {
        folderShown = dlg.Folder();
        UserClick(dlg.findChild<QCheckBox*>(QStringLiteral("CB_K1")));
        UserClick(dlg.OKBtn);
        UserClick(dlg.CancelBtn);
    });
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answers.requests().empty()) << answers.requests().front().text;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(boards + "s1_copper_top.gbr")))
        << "folder shown: " << folderShown;
    EXPECT_EQ(WithTrailingSlash(folderShown), boards);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(DocumentsFolderOfTest() + "s1_copper_top.gbr")));

    // The settings keep the absolute name.
    Close();
    IniFile written(Folder() + "/Brenvale60/BRENVALE60.INI");
    EXPECT_EQ(written.ReadString("MRU", "MRU0", ""), boards + "s1.bvl6");
}

TEST_F(PathsAndLibraryTest, FailedSaveAsStillNamesTheDocumentInTheRecentFiles)
{
    Start();
    ObjectList->Add()->InitPad(FloatPoint(100000, -100000), LayerC1, 18000, 6000, FormRound);
    // A folder where no file can be made, whoever runs the test.
    const std::string unwritable = "/proc/plan.bvl6";
    ScopedMessageBoxHook answers(IDOK);
    const bool answered = RunMenuAndAnswer<QFileDialog>(form_.get(), "Speichernals1", [&](QFileDialog& dlg) {
        dlg.selectFile(QString::fromStdString(unwritable));
        static_cast<QDialog&>(dlg).accept();
    });
    ASSERT_TRUE(answered);
    ASSERT_EQ(answers.requests().size(), 1u) << "the write error is reported";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(unwritable)));
    EXPECT_EQ(DocumentFileName, unwritable);

    // Opening the File menu keeps the entry of the open document, while an
    // entry of another file that is gone is dropped.
    form_->AddRecentFile(Folder() + "/gone.bvl6");
    form_->AddRecentFile(unwritable);  // back on top
    EXPECT_EQ(RecentEntriesInMenu(), QStringList{QString::fromStdString(unwritable)});
    Close();
    IniFile written(Folder() + "/Brenvale60/BRENVALE60.INI");
    EXPECT_EQ(written.ReadString("MRU", "MRU0", ""), unwritable);
}

TEST_F(PathsAndLibraryTest, MacroFolderMadeAtFirstStartTakesSavedAndDeletedMacros)
{
    const std::string macros = DocumentsFolderOfTest() + "Makros";
    ASSERT_FALSE(QDir(QString::fromStdString(macros)).exists());
    Start();
    EXPECT_EQ(MacroFolder, macros);
    ASSERT_TRUE(QDir(QString::fromStdString(macros)).exists());
    QTreeWidget* tree = form_->TV_Makros;
    EXPECT_EQ(tree->topLevelItemCount(), 0);

    // Save as macro: the whole board (the question answered Yes), in the
    // file dialog that starts in the macro folder.
    ObjectList->Add()->InitPad(FloatPoint(100000, -100000), LayerC1, 18000, 6000, FormRound);
    ScopedMessageBoxHook answers([](const MessageBoxRequest& r) {
        return r.buttons == MsgButtons::YesNo ? IDYES : IDOK;
    });
    QString startFolder;
    ASSERT_TRUE(RunMenuAndAnswer<QFileDialog>(form_.get(), "Makrospeichern1", [&](QFileDialog& dlg) {
        startFolder = dlg.directory().absolutePath();
        dlg.selectFile(QStringLiteral("amp.lmk"));
        static_cast<QDialog&>(dlg).accept();
    }));
    EXPECT_EQ(startFolder.toStdString(), macros);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(macros + "/amp.lmk")));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* node = tree->topLevelItem(0);
    EXPECT_EQ(node->text(0), QStringLiteral("amp"));

    // Deleted with the panel's button (the question answered OK).
    UserClick(tree->viewport(), tree->visualItemRect(tree->topLevelItem(0)).center());
    runEvents(10);
    ASSERT_EQ(form_->ShownMacroPath, macros + "/amp.lmk");
    UserClick(form_->findChild<QToolButton*>(QStringLiteral("SB_MakroDelete")));
    runEvents(10);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(macros + "/amp.lmk")));
    EXPECT_EQ(tree->topLevelItemCount(), 0);

    // The next start finds the folder as it was left.
    Close();
    Start();
    EXPECT_EQ(MacroFolder, macros);
}

}  // namespace

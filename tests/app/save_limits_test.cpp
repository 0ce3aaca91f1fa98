// The running window never writes a document or a macro that could not be
// opened again: a far element put into a board behind the commands' back
// stops Ctrl+S, Save as, the autosave copy, the save asked for at closing and
// the macro saves, each with its message, the old file untouched and the far
// elements selected on their board.

#include "tests/app/modal_answer.h"
#include "tests/app/user_form_fixture.h"
#include "tests/support/element_lists.h"
#include "app/settings.h"
#include "edit/toolmodes.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/macrofile.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class SaveLimitsTest : public UserFormTest {
protected:
    void SetUp() override
    {
        UserFormTest::SetUp();
        LanguageState = 1;
    }
    void TearDown() override
    {
        ClearObjectList(MacroObjects);
        MacroModified = 0;
        UserFormTest::TearDown();
    }

    std::string file(const char* name) const { return dir_.path().toStdString() + "/" + name; }
    // Board 1 and Board 2 with two pads each, the second one current.
    void twoBoards()
    {
        AddRoundPad(*ObjectList, 100000, -100000);
        AddRoundPad(*ObjectList, 200000, -100000);
        AddBoard("Board 2", 1600000, 1000000);
        AddRoundPad(*ObjectList, 300000, -300000);
        AddRoundPad(*ObjectList, 400000, -300000);
        form_->RedrawBoard();
    }
    // The keys of the board go where a click on its ruler puts the focus;
    // the click leaves the selection alone.
    void focusBoard()
    {
        MakeActive(form_.get());
        UserClick(form_->VScalePaintbox, QPoint(10, 200));
        runEvents(1);
    }
    void clickTab(int index) { UserClick(form_->TabSet, form_->TabSet->tabRect(index).center()); }
    // Answers Qt's own question whether to replace an existing file.
    static void replaceWhenAsked()
    {
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
    }
    // The file dialog of a menu item answered with a file that exists.
    bool saveThroughDialog(const char* item, const std::string& target)
    {
        return RunMenuAndAnswer<QFileDialog>(form_.get(), item, [&](QFileDialog& dialog) {
            replaceWhenAsked();
            dialog.selectFile(QString::fromStdString(target));
            static_cast<QDialog&>(dialog).accept();
        });
    }
    // The one box of a refusal, naming what it must name.
    static void expectRefusal(const ScopedMessageBoxHook& boxes, const std::string& begins, const std::string& names)
    {
        ASSERT_EQ(boxes.requests().size(), 1u);
        const std::string& text = boxes.requests()[0].text;
        EXPECT_EQ(text.rfind(begins, 0), 0u) << text;
        EXPECT_NE(text.find(names), std::string::npos) << text;
        EXPECT_NE(text.find("10 m"), std::string::npos) << text;
    }
};

// A far pad on the board that is not current: Ctrl+S, Save as onto an
// existing file and the autosave copy each leave their file as it was and
// keep the changed mark; the saves make Board 1 current with the far pad
// selected, the autosave copy leaves the board and the selection alone.
TEST_F(SaveLimitsTest, FarElementOnAnotherBoardStopsSaveSaveAsAndAutosave)
{
    twoBoards();
    const std::string document = file("plan.bvl6");
    const std::string other = file("other.bvl6");
    ASSERT_TRUE(WriteDocument(document));
    ASSERT_TRUE(WriteDocument(other));
    DocumentFileName = document;
    form_->AutoSaveTimerTimer();
    const std::string copy = file("plan.bvl6.bak");
    const Bytes oldDocument = readFileBytes(document), oldOther = readFileBytes(other), oldCopy = readFileBytes(copy);
    ASSERT_FALSE(oldCopy.empty());

    // Behind the commands' back.
    (*Boards[0]->Objects)[1]->Pos.X = 1.03e8f;
    DocumentModified = 1;

    struct Step {
        const char* what;
        std::function<void()> save;
        std::string file;
        const char* begins;
        bool selects;
    };
    const Step steps[] = {
        {"Ctrl+S",
         [&] {
             focusBoard();
             UserKey(Qt::Key_S, Qt::ControlModifier);
         },
         document, "The document can not be saved", true},
        {"autosave", [&] { form_->AutoSaveTimerTimer(); }, copy, "The autosave copy can not be written", false},
        {"Save as", [&] { EXPECT_TRUE(saveThroughDialog("Speichernals1", other)); }, other,
         "The document can not be saved", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        clickTab(1);
        ASSERT_EQ(ActiveBoard, 1);
        (*ObjectList)[0]->Selected = 1;
        const Bytes before = readFileBytes(s.file);
        ScopedMessageBoxHook boxes(IDOK);
        s.save();
        expectRefusal(boxes, s.begins, "\"Board 1\"");
        EXPECT_EQ(readFileBytes(s.file), before);
        EXPECT_EQ(form_->TabSet->currentIndex(), s.selects ? 0 : 1);
        EXPECT_EQ(ActiveBoard, s.selects ? 0 : 1);
        EXPECT_EQ(SelectedPositions(*ObjectList), std::vector<int>{s.selects ? 1 : 0});
        EXPECT_EQ(Tool, ToolEdit);
        EXPECT_EQ(DocumentModified, 1);
    }
    EXPECT_EQ(readFileBytes(document), oldDocument);
    EXPECT_EQ(readFileBytes(copy), oldCopy);

    // The far pad, deleted as it is selected, no longer stops the save
    // (under the name the save as gave the document).
    ASSERT_EQ(DocumentFileName, other);
    ScopedMessageBoxHook boxes(IDOK);
    focusBoard();
    UserKey(Qt::Key_Delete);
    ASSERT_EQ(ObjectList->Count(), 1);
    UserKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_EQ(DocumentModified, 0);
    EXPECT_NE(readFileBytes(other), oldOther);
}

// Closing a changed document whose save is refused keeps the program open.
TEST_F(SaveLimitsTest, RefusedSaveAtClosingKeepsTheProgramOpen)
{
    twoBoards();
    const std::string document = file("plan.bvl6");
    ASSERT_TRUE(WriteDocument(document));
    const Bytes old = readFileBytes(document);
    DocumentFileName = document;
    (*Boards[0]->Objects)[0]->Pos.Y = -1.2e8f;
    DocumentModified = 1;
    ScopedMessageBoxHook answers(
        [](const MessageBoxRequest& r) { return r.buttons == MsgButtons::YesNoCancel ? IDYES : IDOK; });
    EXPECT_FALSE(form_->close());
    ASSERT_EQ(answers.requests().size(), 2u);  // the prompt, then the refusal
    EXPECT_NE(answers.requests()[1].text.find("\"Board 1\""), std::string::npos);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(Boards.size(), 2u);
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_EQ(readFileBytes(document), old);
    EXPECT_EQ(SelectedPositions(*ObjectList), std::vector<int>{0});
}

// Pads at -5.10 m and +5.19 m make a valid document, but a macro stores them
// relative to the left one: saved from the board (Ctrl+A, File menu, onto an
// existing macro), it is refused and the right pad selected.
TEST_F(SaveLimitsTest, MacroOfPadsMoreThanTenMetresApartIsRefused)
{
    const std::string folder = file("lib");
    QDir().mkpath(QString::fromStdString(folder));
    MacroFolder = folder;
    const std::string macro = folder + "/wide.lmk";
    TObjectList small;
    AddRoundPad(small, 0, 0);
    ASSERT_TRUE(WriteMacroFile(macro, "", small, ""));
    const Bytes old = readFileBytes(macro);
    form_->FillMacroTree();

    // Grouped with a pad on the board, so that the save keeps them.
    for (const float x : {-5.10e7f, 5.19e7f, 100000.0f})
        AddRoundPad(*ObjectList, x, -100000)->Groups = {1};
    ASSERT_TRUE(WriteDocument(file("wide.bvl6")));
    ASSERT_EQ(ObjectList->Count(), 3);
    focusBoard();
    UserKey(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(SelectedPositions(*ObjectList), (std::vector<int>{0, 1, 2}));
    ScopedMessageBoxHook boxes(IDOK);
    EXPECT_TRUE(saveThroughDialog("Makrospeichern1", macro));
    expectRefusal(boxes, "The macro \"wide.lmk\" can not be saved", "reference point");
    EXPECT_EQ(readFileBytes(macro), old);
    EXPECT_EQ(SelectedPositions(*ObjectList), std::vector<int>{1});
    EXPECT_EQ(SelectedOnly, 0);
}

// The macro panel writes a changed macro back when another one is chosen
// and when the program closes: a far element put into the shown macro
// stops both writes, and the old files keep their bytes.
TEST_F(SaveLimitsTest, MacroPanelWriteBackRefusesAFarElement)
{
    const std::string folder = file("lib");
    QDir().mkpath(QString::fromStdString(folder));
    MacroFolder = folder;
    for (const char* name : {"/a.lmk", "/b.lmk"}) {
        TObjectList pads;
        AddRoundPad(pads, 0, 0);
        AddRoundPad(pads, 25400, 0);
        ASSERT_TRUE(WriteMacroFile(folder + name, "", pads, ""));
    }
    const Bytes oldA = readFileBytes(folder + "/a.lmk"), oldB = readFileBytes(folder + "/b.lmk");
    form_->FillMacroTree();
    QTreeWidget* tree = form_->TV_Makros;
    const auto clickNode = [&](const char* text) {
        const auto found = tree->findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << text;
        UserClick(tree->viewport(), tree->visualItemRect(found.front()).center());
    };
    // The shown macro changed by its text line and, behind the commands'
    // back, by a pad 12 m away.
    const auto spoilShownMacro = [&] {
        AddRoundPad(MacroObjects, 1.2e8f, 0);
        UserClick(form_->E_Makrotext1);
        UserType(QStringLiteral("x"));
        ASSERT_EQ(MacroModified, 1);
    };

    clickNode("a");
    ASSERT_EQ(form_->ShownMacroPath, folder + "/a.lmk");
    spoilShownMacro();
    {
        ScopedMessageBoxHook boxes(IDOK);
        clickNode("b");
        expectRefusal(boxes, "The macro \"a.lmk\" can not be saved", "reference point");
    }
    EXPECT_EQ(form_->ShownMacroPath, folder + "/b.lmk");
    EXPECT_EQ(readFileBytes(folder + "/a.lmk"), oldA);

    spoilShownMacro();
    {
        ScopedMessageBoxHook boxes(IDOK);
        EXPECT_TRUE(form_->close());
        expectRefusal(boxes, "The macro \"b.lmk\" can not be saved", "reference point");
    }
    EXPECT_EQ(readFileBytes(folder + "/b.lmk"), oldB);
    EXPECT_EQ(SelectedPositions(MacroObjects), std::vector<int>{2});
}

} // namespace

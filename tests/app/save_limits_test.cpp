// The running window never writes a document or a macro that could not be
// opened again: a far element put into a board behind the commands' back
// stops Ctrl+S, Save as, the autosave copy, the save asked for at closing and
// the macro saves, each with its message, the old file untouched and the far
// elements selected on their board by a save of the user. A save that is
// refused or fails leaves the document as it was, and the autosave tells
// it once for each state of the document.

#include "tests/app/modal_answer.h"
#include "tests/app/user_form_fixture.h"
#include "tests/support/as_nobody.h"
#include "tests/support/element_lists.h"
#include "app/settings.h"
#include "edit/toolmodes.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/elementstream.h"
#include "model/layoutfile.h"
#include "model/macrofile.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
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
    // Everything of the document that a refused save leaves as it was,
    // board by board: the elements as the file stores them with nothing
    // selected, every selection flag (each element's, then its strokes'),
    // the undo and redo snapshots; and the changed mark.
    struct Document {
        std::vector<Bytes> elements;
        std::vector<std::vector<std::uint8_t>> selected;
        std::vector<std::vector<const TUndoEntry*>> undo, redo;
        std::uint8_t modified = 0;
        bool operator==(const Document&) const = default;
    };
    static Document now()
    {
        Document d;
        for (std::size_t b = 0; b < Boards.size(); ++b) {
            const TObjectList& list = *Boards[b]->Objects;
            TObjectList plain;
            CopyObjectList(plain, list);
            BinaryWriter out;
            WriteObjectList(out, plain);
            d.elements.push_back(out.take());
            std::vector<std::uint8_t> flags;
            for (const TObjekt* e : list) {
                flags.push_back(e->Selected);
                for (const TObjekt* stroke : e->Strokes)
                    flags.push_back(stroke->Selected);
            }
            d.selected.push_back(flags);
            d.undo.emplace_back();
            d.redo.emplace_back();
            for (const auto& u : *UndoLists[b])
                d.undo.back().push_back(u.get());
            for (const auto& r : *RedoLists[b])
                d.redo.back().push_back(r.get());
        }
        d.modified = DocumentModified;
        return d;
    }
    // A board point in the board's widget, and a click there.
    QPoint client(double x, double y) const
    {
        const TPoint p = form_->View.BoardToClient(TPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
        return QPoint(p.X, p.Y);
    }
    void clickBoard(double x, double y) { UserClick(form_->PaintBox1, client(x, y)); }
    // The program handles n more ticks of the autosave timer, at its
    // quickest; a tick is counted once the autosave of it is over.
    void autosaveTicks(int n)
    {
        int ticks = 0;
        const auto counter = QObject::connect(form_->AutoSaveTimer, &QTimer::timeout, [&] { ++ticks; });
        form_->AutoSaveTimer->setInterval(1);
        form_->AutoSaveTimer->start();
        QElapsedTimer waited;
        waited.start();
        while (ticks < n && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        form_->AutoSaveTimer->stop();
        QObject::disconnect(counter);
        ASSERT_GE(ticks, n) << "the autosave timer did not fire";
    }
    // The board with what a written save changes: a lone pad 372.6 mm from
    // the left edge of the 160 mm board, which the save deletes; two pads
    // grouped under id 7 and one of component 5, which it renumbers to 1;
    // and a text one of whose strokes is selected, as a paste may leave it.
    // Returns the first grouped pad.
    TObjekt* lonePadBoard()
    {
        AddRoundPad(*ObjectList, 3726000, -500000);
        TObjekt* grouped = AddRoundPad(*ObjectList, 300000, -300000);
        grouped->Groups = {7};
        AddRoundPad(*ObjectList, 400000, -300000)->Groups = {7};
        AddRoundPad(*ObjectList, 600000, -600000)->ComponentId = 5;
        TObjekt* text = ObjectList->Add();
        text->InitText(FloatPoint(200000, -800000), "AB", 0, 30000, 2, 0, LayerS1, 0, 0);
        BuildTextStrokes(*text, false);
        EXPECT_GE(text->Strokes.Count(), 2);
        text->Strokes[1]->Selected = 1;
        form_->RedrawBoard();
        return grouped;
    }
    static bool holdsPadAt(const TObjectList& list, float x)
    {
        return std::any_of(list.begin(), list.end(), [x](const TObjekt* e) { return e->Kind == KindPad && e->Pos.X == x; });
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

// A lone pad off the board, which a written save deletes, and an element
// beyond 10 m, which keeps the document from being written: a track from
// the board on the same board, or a pad on Board 2. After the user's step
// (a click on a grouped pad, the arrow key), the autosave copy and Ctrl+S
// are refused and leave every board as it was (the lone pad, the ids a save
// renumbers, every selection flag, a stroke's too, the undo and redo lists
// and the changed mark); the save only makes the far element the selection
// of its board. Ctrl+Z then takes the step back, as it would have before.
class RefusedSaveTest : public SaveLimitsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RefusedSaveTest, LonePadOffTheBoardStays)
{
    const bool elsewhere = GetParam();
    DocumentFileName = file("plan.bvl6");
    TObjekt* grouped = lonePadBoard();
    int farBoard = 0;
    if (elsewhere) {
        AddBoard("Board 2", 1600000, 1000000);
        AddRoundPad(*ObjectList, 100000, -100000);
        AddRoundPad(*ObjectList, 1.03e8f, -100000);
        farBoard = 1;
        clickTab(0);
        ASSERT_EQ(ActiveBoard, 0);
    } else {
        TObjekt* far = ObjectList->Add();
        far->InitTrack(3000, LayerC1);
        far->AddPoint(FloatPoint(800000, -500000));
        far->AddPoint(FloatPoint(1.03e8f, -500000));
    }
    const int farAt = Boards[std::size_t(farBoard)]->Objects->Count() - 1;

    clickBoard(300000, -300000);
    ASSERT_TRUE(grouped->Selected);
    const Document beforeStep = now();
    UserKey(Qt::Key_Right);
    ASSERT_NE(grouped->Pos.X, 300000.0f);
    const Document before = now();

    {
        SCOPED_TRACE("the autosave copy");
        ScopedMessageBoxHook boxes(IDOK);
        autosaveTicks(1);
        expectRefusal(boxes, "The autosave copy can not be written", elsewhere ? "\"Board 2\"" : "\"Board 1\"");
        EXPECT_TRUE(now() == before);
        EXPECT_EQ(ActiveBoard, 0);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file("plan.bvl6.bak"))));
    }
    {
        SCOPED_TRACE("Ctrl+S");
        ScopedMessageBoxHook boxes(IDOK);
        UserKey(Qt::Key_S, Qt::ControlModifier);
        expectRefusal(boxes, "The document can not be saved", elsewhere ? "\"Board 2\"" : "\"Board 1\"");
        Document expected = before;
        std::vector<std::uint8_t>& flags = expected.selected[std::size_t(farBoard)];
        const TObjectList& list = *Boards[std::size_t(farBoard)]->Objects;
        for (int i = 0, k = 0; i < list.Count(); k += 1 + list[i]->Strokes.Count(), ++i)
            flags[std::size_t(k)] = i == farAt ? 1 : 0;
        EXPECT_TRUE(now() == expected);
        EXPECT_EQ(ActiveBoard, farBoard);
        EXPECT_TRUE(holdsPadAt(*Boards[0]->Objects, 3726000));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file("plan.bvl6"))));
    }

    if (elsewhere)
        clickTab(0);
    focusBoard();
    UserKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(now().elements, beforeStep.elements);
    EXPECT_TRUE(holdsPadAt(*ObjectList, 3726000));
}

INSTANTIATE_TEST_SUITE_P(FarElement, RefusedSaveTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OnAnotherBoard" : "OnTheSameBoard";
                         });

// The lone pad with nothing beyond 10 m, the document named in a folder
// the user may not write to: the autosave copy and Ctrl+S fail with their
// message and leave every byte of the document as it was, the selection
// included. Once the folder may be written, Ctrl+S writes the document as
// it always did: without the lone pad, with the ids renumbered.
TEST_F(SaveLimitsTest, SaveIntoAReadOnlyFolderKeepsTheLonePad)
{
    if (!RunsAsOrdinaryUser())
        return;
    const std::string folder = file("locked");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    DocumentFileName = folder + "/plan.bvl6";
    TObjekt* grouped = lonePadBoard();
    clickBoard(300000, -300000);
    ASSERT_TRUE(grouped->Selected);
    UserKey(Qt::Key_Right);
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    if (QFile probe(QString::fromStdString(folder + "/probe")); probe.open(QIODevice::WriteOnly)) {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        GTEST_SKIP() << "the folder stays writable for this user";
    }
    const Document before = now();
    {
        ScopedMessageBoxHook boxes(IDOK);
        autosaveTicks(1);
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text.rfind("The file \"" + folder + "/plan.bvl6.bak\" can not be written", 0), 0u)
            << boxes.requests()[0].text;
        EXPECT_TRUE(now() == before);
    }
    {
        ScopedMessageBoxHook boxes(IDOK);
        UserKey(Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text.rfind("The file \"" + folder + "/plan.bvl6\" can not be written", 0), 0u)
            << boxes.requests()[0].text;
        EXPECT_TRUE(now() == before);
        EXPECT_TRUE(holdsPadAt(*ObjectList, 3726000));
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    ScopedMessageBoxHook boxes(IDOK);
    UserKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_EQ(DocumentModified, 0);
    const LayoutFileData saved = DecodeLayoutFile(readFileBytes(folder + "/plan.bvl6"));
    ASSERT_EQ(saved.Boards.size(), 1u);
    EXPECT_FALSE(holdsPadAt(saved.Boards[0].Objects, 3726000));
    EXPECT_FALSE(holdsPadAt(*ObjectList, 3726000));
    EXPECT_EQ(grouped->Groups, std::vector<std::int32_t>{1});
}

// While the document holds something it cannot write, the autosave says so
// once for each state of the document however often the timer fires, and
// never selects, changes the tool or the board shown: a far pad on Board 2
// while the user works on Board 1 in the track tool. A step, and an undo,
// make a new state, told once more. After the user's own save selected the
// far pad and the user deleted it, a folder in the copy's place is told
// once; with the folder gone, the copy is written.
TEST_F(SaveLimitsTest, RefusedAutosaveTellsOncePerStateOfTheDocument)
{
    DocumentFileName = file("plan.bvl6");
    const std::string copy = file("plan.bvl6.bak");
    TObjekt* pad = AddRoundPad(*ObjectList, 300000, -300000);
    AddRoundPad(*ObjectList, 500000, -300000);
    AddBoard("Board 2", 1600000, 1000000);
    AddRoundPad(*ObjectList, 100000, -100000);
    AddRoundPad(*ObjectList, 1.03e8f, -100000);
    clickTab(0);
    clickBoard(300000, -300000);
    ASSERT_TRUE(pad->Selected);
    QToolButton* pointer = form_->findChild<QToolButton*>(QStringLiteral("SB_Standard"));
    ASSERT_NE(pointer, nullptr);

    // Ticks at one state, in the track tool, then after a step and after an
    // undo: each state is told once.
    const std::function<void()> newStates[] = {
        [] {},
        [&] {
            UserClick(pointer);
            clickBoard(300000, -300000);
            UserKey(Qt::Key_Right);
            ASSERT_NE(pad->Pos.X, 300000.0f);
        },
        [&] { UserKey(Qt::Key_Z, Qt::ControlModifier); },
    };
    for (const auto& change : newStates) {
        change();
        UserKey(Qt::Key_T);
        ASSERT_EQ(Tool, ToolTrack);
        const Document before = now();
        ScopedMessageBoxHook boxes(IDOK);
        autosaveTicks(3);
        expectRefusal(boxes, "The autosave copy can not be written", "\"Board 2\"");
        EXPECT_TRUE(now() == before);
        EXPECT_EQ(Tool, ToolTrack);
        EXPECT_EQ(ActiveBoard, 0);
        EXPECT_EQ(form_->TabSet->currentIndex(), 0);
    }

    // The user's save selects the far pad on its board; deleted, it no
    // longer stops the copy, but a folder where the copy goes does.
    UserClick(pointer);
    focusBoard();
    {
        ScopedMessageBoxHook boxes(IDOK);
        UserKey(Qt::Key_S, Qt::ControlModifier);
        expectRefusal(boxes, "The document can not be saved", "\"Board 2\"");
    }
    ASSERT_EQ(ActiveBoard, 1);
    ASSERT_EQ(SelectedPositions(*ObjectList), std::vector<int>{1});
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(copy)));
    UserKey(Qt::Key_Delete);
    ASSERT_EQ(ObjectList->Count(), 1);
    {
        ScopedMessageBoxHook boxes(IDOK);
        autosaveTicks(3);
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text.rfind("The file \"" + copy + "\" can not be written", 0), 0u)
            << boxes.requests()[0].text;
    }
    ASSERT_TRUE(QDir(QString::fromStdString(copy)).removeRecursively());
    {
        ScopedMessageBoxHook boxes(IDOK);
        autosaveTicks(1);
        EXPECT_TRUE(boxes.requests().empty());
        EXPECT_TRUE(CheckDocumentHeader(copy));
    }
}

// The autosave may fire while the user drags a group: written (its ids
// renumbered) or refused (by a far pad), it leaves the elements under the
// drag where they are, and the drag ends where the mouse is let go.
TEST_F(SaveLimitsTest, AutosaveInTheMiddleOfADragLeavesTheDragAlone)
{
    DocumentFileName = file("plan.bvl6");
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "written");
        ObjectList->Clear();
        TObjekt* pad = AddRoundPad(*ObjectList, 300000, -300000);
        TObjekt* mate = AddRoundPad(*ObjectList, 400000, -300000);
        pad->Groups = mate->Groups = {7};
        if (refused)
            AddRoundPad(*ObjectList, 1.03e8f, -300000);
        form_->RedrawBoard();
        const std::vector<TObjekt*> held(ObjectList->begin(), ObjectList->end());
        const QPoint from = client(300000, -300000), to = client(350000, -300000);
        UserMouse(form_->PaintBox1, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        UserMouse(form_->PaintBox1, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        UserMouse(form_->PaintBox1, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        {
            ScopedMessageBoxHook boxes(IDOK);
            autosaveTicks(1);
            EXPECT_EQ(boxes.requests().size(), refused ? 1u : 0u);
        }
        EXPECT_EQ(std::vector<TObjekt*>(ObjectList->begin(), ObjectList->end()), held);
        EXPECT_EQ(pad->Groups, std::vector<std::int32_t>{refused ? 7 : 1});
        UserMouse(form_->PaintBox1, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        UserMouse(form_->PaintBox1, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(std::vector<TObjekt*>(ObjectList->begin(), ObjectList->end()), held);
        EXPECT_GT(pad->Pos.X, 340000.0f);
        EXPECT_EQ(mate->Pos.X - pad->Pos.X, 100000.0f);
        EXPECT_EQ(pad->Pos.Y, -300000.0f);
    }
}

// The refusal measures the 10 m from the board's upper left corner, in
// every language, wherever the user put the origin (key 0 under the mouse).
TEST_F(SaveLimitsTest, RefusalMeasuresFromTheBoardsCorner)
{
    DocumentFileName = file("plan.bvl6");
    // Grouped with a pad on the board, so that the save keeps the far one.
    AddRoundPad(*ObjectList, 300000, -300000)->Groups = {1};
    AddRoundPad(*ObjectList, 1.03e8f, -300000)->Groups = {1};
    struct Case {
        int language;
        const char* says;
        const char* never;
    };
    const Case cases[] = {
        {0, "mehr als 10 m von der linken oberen Ecke der Platine entfernt", "Nullpunkt"},
        {1, "more than 10 m from the board's upper left corner", "origin"},
        {2, "\xC3\xA0 plus de 10 m du coin sup\xC3\xA9rieur gauche de la carte", "origine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        LanguageState = static_cast<std::uint8_t>(c.language);
        focusBoard();
        const TPoint origin = Origin;
        QCursor::setPos(form_->PaintBox1->mapToGlobal(QPoint(300 + 40 * c.language, 200)));
        UserKey(Qt::Key_0);
        ASSERT_FALSE(Origin.X == origin.X && Origin.Y == origin.Y) << "the origin moved";
        ScopedMessageBoxHook boxes(IDOK);
        UserKey(Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(boxes.requests().size(), 1u);
        const std::string& text = boxes.requests()[0].text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_EQ(text.find(c.never), std::string::npos) << text;
    }
}

} // namespace

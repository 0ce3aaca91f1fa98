// The macro library panel in the running window: the tree of a macro
// folder, loading, renaming, deleting and saving macros, the preview's
// buttons and placing a macro on the board.

#include "tests/app/shown_form_fixture.h"
#include "tests/app/modal_answer.h"
#include "dialogs/component_dialog.h"
#include "dialogs/macro_library_panel.h"
#include "dialogs/options_dialog.h"
#include "app/settings.h"
#include "edit/boardcontroller.h"
#include "model/components.h"
#include "model/macrofile.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "platform/messagebox.h"
#include "render/boardview.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <unistd.h>

#include <set>

namespace {

// Digit runs compare by number value and letters compare without case, so r2 sorts before r10, and
// sot23 sorts before SOT223 because 23 is less than 223.
TEST(NaturalOrder, DigitRunsAsNumbersAndCaseIgnored)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"r1", "R2", -1},        {"R2", "r10", -1},    {"r10", "r1", 1},
        {"sot23", "SOT223", -1}, {"10ab", "10bb", -1}, {"a", "ab", -1},
        {"Pad 9", "pad 10", -1}, {"ABC", "abc", 0},    {"x", "X", 0},
        {"a2b", "a2a", 1},       {"", "a", -1},        {"Z", "a", 1},  // only A to Z are lowered
        {"n99999999999999999999", "n1", -1},  // a run too long for 64 bits reads as 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NaturalCompare(c.a, c.b), c.expected) << c.a << " / " << c.b;
        // Each pair is also checked with its arguments swapped, which requires the comparison to
        // be antisymmetric and to return exactly -1, 0 or 1.
        EXPECT_EQ(NaturalCompare(c.b, c.a), -c.expected) << c.b << " / " << c.a;
    }
}

// Names that are empty, contain a slash, or are exactly "." or ".." are refused; other names that
// start with or contain dots pass, such as "..." and ".x".
TEST(MacroNames, RenameRefusesPathsAndDots)
{
    for (const char* bad : {"", "/", "a/b", ".", ".."})
        EXPECT_FALSE(IsAllowedMacroName(QString::fromUtf8(bad))) << bad;
    for (const char* good : {"a", "...", ".x", "R 1", "SOT-23"})
        EXPECT_TRUE(IsAllowedMacroName(QString::fromUtf8(good))) << good;
}

// With equal mirror flags a label turned to 46..224 degrees reads upside
// down; with different flags 135..314.
TEST(MacroTurn, ReadableLabelTable)
{
    struct Case {
        int rotation;
        bool mirrorsEqual;
        bool flips;
    } cases[] = {
        {45, true, false},  {46, true, true},   {224, true, true},   {225, true, false}, {0, true, false},
        {134, false, false}, {135, false, true}, {314, false, true}, {315, false, false}, {405, true, false},
    };
    // 405 is expected to give the same answer as 45, so values above 359 behave like their angle
    // modulo 360.
    for (const Case& c : cases)
        EXPECT_EQ(LabelReadsUpsideDown(c.rotation, c.mirrorsEqual), c.flips) << c.rotation << " " << c.mirrorsEqual;

    // A turn by 90 from 314 lands on 44 (kept); from 316 on 46 and on 226.
    struct Turn {
        int before;
        int after;
    } turns[] = {{315, 45}, {316, 226}, {134, 44}, {135, 225}};
    // Traced cases: 134 plus 90 gives 224, which reads upside down, so 180 more gives 404, that is
    // 44; 135 plus 90 gives 225, which falls outside the range and stays as it is.
    for (const Turn& t : turns) {
        // Each turn gets fresh common state and its own list, so the label's rotation depends only
        // on t.before.
        ResetCommonState();
        TObjectList list;
        TObjekt* pad = list.Add();
        pad->InitPad({0, 0}, 1, 800, 400, 1);
        TObjekt* label = list.Add();
        label->InitText({0, 5000}, "R1", t.before, 10000, 1, 1, 2, 0, 0);
        // LabelBits 1 is the same setting writeMacro uses for the name label.
        label->LabelBits() = 1;
        TurnMacro(list, true, true);
        EXPECT_EQ(label->Rotation(), t.after) << t.before;
    }
}

// Tests run in language 1 against a temporary lib folder set as MacroFolder. Every macro write
// made by the form goes through a hook that records its path, and the component box starts ticked.
class MacroPanelTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        LanguageState = 1;
        root_ = dir_.path() + QStringLiteral("/lib");
        QDir().mkpath(root_);
        MacroFolder = root_.toStdString();
        // The hook still writes the real file after recording the path, so tests can check both
        // the order of writes and what is on disk.
        form_->MacroWriter = [this](const std::string& p, const std::string& l1, TObjectList& l,
                                    const std::string& l2) {
            writes_.push_back(p);
            return WriteMacroFile(p, l1, l, l2);
        };
        // Every test that changes the box calls the click handler directly after setChecked, and
        // this setup does the same.
        form_->CB_Bauteil->setChecked(true);
        form_->CB_BauteilClick();
    }
    void TearDown() override
    {
        // The drag state and MacroObjects are globals that outlive the form, so they are cleared
        // before the base fixture tears the form down.
        ResetDragState();
        ClearObjectList(MacroObjects);
        ShownFormTest::TearDown();
    }

    // A macro of two pads (component 1) with a name and a value label.
    std::string writeMacro(const QString& relative, float dx = 0)
    {
        const QString p = root_ + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(p).absolutePath());
        TObjectList l;
        for (int i = 0; i < 2; ++i) {
            TObjekt* pad = l.Add();
            pad->InitPad({dx + 25400.0f * i, 0}, 1, 8000, 4000, 1);
            pad->ComponentId = 1;
        }
        TObjekt* name = l.Add();
        name->InitText({dx, 20000}, "R?", 0, 10000, 1, 1, 2, 0, 0);
        name->LabelBits() = 1;
        name->ComponentId = 1;
        TObjekt* value = l.Add();
        value->InitText({dx, -20000}, "10k", 0, 10000, 1, 1, 2, 0, 0);
        value->LabelBits() = 2;
        value->ComponentId = 1;
        BuildTextStrokes(*name, false);
        BuildTextStrokes(*value, false);
        EXPECT_TRUE(WriteMacroFile(p.toStdString(), "line 1", l, "line 2"));
        return p.toStdString();
    }

    QTreeWidget* tree() { return form_->TV_Makros; }
    QStringList texts(QTreeWidgetItem* parent = nullptr)
    {
        QStringList out;
        const int n = parent ? parent->childCount() : tree()->topLevelItemCount();
        for (int i = 0; i < n; ++i)
            out << (parent ? parent->child(i) : tree()->topLevelItem(i))->text(0);
        return out;
    }
    QTreeWidgetItem* node(const QString& text)
    {
        // The search covers the whole tree and returns the first exact match, so tests keep
        // captions unique.
        const auto found = tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    void select(const QString& text)
    {
        QTreeWidgetItem* n = node(text);
        ASSERT_NE(n, nullptr) << text.toStdString();
        // Making a node current is enough to load it; the tests below rely on that and never send
        // a click.
        tree()->setCurrentItem(n);
    }

    QString root_;
    std::vector<std::string> writes_;
};

TEST_F(MacroPanelTest, ScanSortsHidesDotNamesAndStopsAtLinks)
{
    // These names cover natural sort order, an upper-case extension, a hidden file, a hidden
    // folder, and a subfolder whose names differ only in case and number.
    for (const char* name : {"r10.lmk", "R2.lmk", "r1.lmk", "X.LMK", ".hidden.lmk", ".dots/a.lmk", "sub/b.lmk",
                             "sub/Pad 10.lmk", "sub/pad 9.lmk"})
        writeMacro(QString::fromUtf8(name));
    QFile(root_ + "/notes.txt").open(QIODevice::WriteOnly);
    QDir().mkpath(root_ + "/empty");
    // A folder link back to the root would scan forever if followed.
    ASSERT_EQ(::symlink(root_.toUtf8().constData(), (root_ + "/sub/loop").toUtf8().constData()), 0);
    form_->FillMacroTree();
    // Files lose their extension and sort in natural order together with folders; dot-named
    // entries and the .txt file are left out, and the empty folder still appears.
    EXPECT_EQ(texts(), (QStringList{"empty", "r1", "R2", "r10", "sub", "X"}));
    EXPECT_EQ(texts(node("sub")), (QStringList{"b", "pad 9", "Pad 10"}));
    // The path keeps the extension's case as it is on disk, so "X" maps back to X.LMK.
    EXPECT_EQ(form_->MacroNodePath(node("X")), (root_ + "/X.LMK").toStdString());
    EXPECT_EQ(form_->MacroNodePath(node("sub")), (root_ + "/sub").toStdString());

    // "X.LMK" loads; its texts and elements reach the panel.
    select("X");
    EXPECT_EQ(form_->ShownMacroPath, (root_ + "/X.LMK").toStdString());
    // Four objects means both pads and both labels were read from the file.
    EXPECT_EQ(MacroObjects.Count(), 4);
    EXPECT_EQ(form_->E_Makrotext1->text(), "line 1");
    EXPECT_EQ(form_->E_Makrotext2->text(), "line 2");
    EXPECT_EQ(MacroModified, 0);
    // A folder node loads nothing and keeps the macro shown.
    select("sub");
    EXPECT_EQ(form_->ShownMacroPath, (root_ + "/X.LMK").toStdString());

    // The stored selection finds its node again, case ignored.
    form_->SelectMacroFolderNode((root_ + "/SUB/B.LMK").toStdString());
    EXPECT_EQ(tree()->currentItem(), node("b"));
    EXPECT_EQ(form_->PendingMacroNode, (root_ + "/sub/b.lmk").toStdString());
}

// A mouse press makes a node current before it selects it; the macro
// loads all the same.
TEST_F(MacroPanelTest, ClickingANodeLoadsItsMacro)
{
    writeMacro("a.lmk");
    const std::string b = writeMacro("b.lmk");
    form_->FillMacroTree();
    QWidget* viewport = tree()->viewport();
    const QPoint at = tree()->visualItemRect(node("b")).center();
    // A press followed by a release is sent to the viewport, because the tree handles mouse events
    // on its viewport and not on itself.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
    EXPECT_EQ(form_->ShownMacroPath, b);
    EXPECT_EQ(MacroObjects.Count(), 4);
}

TEST_F(MacroPanelTest, ChangedMacroIsWrittenBackBeforeAnotherLoads)
{
    const std::string a = writeMacro("a.lmk");
    writeMacro("b.lmk");
    form_->FillMacroTree();
    select("a");
    form_->E_Makrotext1->setText("changed");
    // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand to mark the
    // macro as changed.
    Q_EMIT form_->E_Makrotext1->textEdited("changed");
    EXPECT_EQ(MacroModified, 1);
    select("b");
    // Selecting b first saves a, and only a; MacroModified then drops back to 0.
    ASSERT_EQ(writes_, std::vector<std::string>{a});
    TObjectList l;
    std::string l1, l2;
    ASSERT_TRUE(ReadMacroFile(a, l, l1, l2));
    EXPECT_EQ(l1, "changed");
    EXPECT_EQ(MacroModified, 0);
}

TEST_F(MacroPanelTest, RenameKeepsTreeAndShownPathInStep)
{
    const std::string r1 = writeMacro("r1.lmk");
    writeMacro("R2.lmk");
    writeMacro("sub/b.lmk");
    form_->FillMacroTree();
    select("r1");
    ASSERT_EQ(form_->ShownMacroPath, r1);

    struct Case {
        QString node;
        QString to;
        bool renamed;
    } cases[] = {
        {"r1", "R2", false},  // exists
        {"r1", "a/b", false}, {"r1", "..", false}, {"r1", ".", false},
        {"r1", "q1", true},   {"sub", "lib", true},
    };
    // The message box is answered OK for each case. A refused rename shows a message and the node
    // caption returns to its old text; an accepted rename shows no message.
    for (const Case& c : cases) {
        ScopedMessageBoxHook hook(IDOK);
        QTreeWidgetItem* n = node(c.node);
        ASSERT_NE(n, nullptr) << c.node.toStdString();
        // Setting the caption is how a rename is started here, as if the user had finished editing
        // the node.
        n->setText(0, c.to);
        EXPECT_EQ(hook.requests().empty(), c.renamed) << c.to.toStdString();
        EXPECT_EQ(n->text(0), c.renamed ? c.to : c.node) << c.to.toStdString();
    }
    EXPECT_FALSE(QFile::exists(root_ + "/r1.lmk"));
    EXPECT_TRUE(QFile::exists(root_ + "/q1.lmk"));
    EXPECT_TRUE(QFile::exists(root_ + "/R2.lmk"));
    // Renaming the shown macro moves ShownMacroPath along with it. Renaming folder sub to lib
    // changes the path of its child b.
    EXPECT_EQ(form_->ShownMacroPath, (root_ + "/q1.lmk").toStdString());
    EXPECT_EQ(form_->MacroNodePath(node("q1")), (root_ + "/q1.lmk").toStdString());
    EXPECT_EQ(form_->MacroNodePath(node("b")), (root_ + "/lib/b.lmk").toStdString());

    // A pending change goes to the new name; the old file never comes back.
    MacroModified = 1;
    // After the rename, the pending change is written to q1.lmk, and r1.lmk is not created again.
    form_->WriteBackChangedMacro();
    EXPECT_EQ(writes_, std::vector<std::string>{(root_ + "/q1.lmk").toStdString()});
    EXPECT_FALSE(QFile::exists(root_ + "/r1.lmk"));
}

TEST_F(MacroPanelTest, DeleteRemovesItsNodeAndTheCloseWritesNothing)
{
    const std::string a = writeMacro("a.lmk");
    writeMacro("b.lmk");
    form_->FillMacroTree();
    select("a");
    // The pending change must be discarded by the delete, so that closing the form does not write
    // the deleted file back.
    MacroModified = 1;  // a pending change of the macro about to go
    {
        ScopedMessageBoxHook cancel(IDCANCEL);
        // Cancel leaves the file in place; exactly one question is asked, and it names the file
        // without its folder.
        form_->B_MakroLoeschenClick();
        ASSERT_EQ(cancel.requests().size(), 1u);
        EXPECT_EQ(cancel.requests()[0].text, "Delete file \"a.lmk\" ?");
    }
    EXPECT_TRUE(QFile::exists(QString::fromStdString(a)));
    {
        ScopedMessageBoxHook ok(IDOK);
        form_->B_MakroLoeschenClick();
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(a)));
    EXPECT_EQ(node("a"), nullptr);
    EXPECT_NE(node("b"), nullptr);
    EXPECT_NE(form_->ShownMacroPath, a);
    EXPECT_EQ(MacroModified, 0);
    // Closing the form would write back a changed macro; writes_ staying empty shows the delete
    // cleared the change.
    form_->close();
    EXPECT_TRUE(writes_.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(a)));
}

TEST_F(MacroPanelTest, SaveWritesTheBoardAndShowsTheNewMacro)
{
    TObjekt* pad = ObjectList->Add();
    pad->InitPad({100000, -100000}, 1, 8000, 4000, 1);
    TObjekt* smd = ObjectList->Add();
    smd->InitSmdPad({150000, -100000}, 10000, 5000, 1);
    form_->FillMacroTree();
    const std::string target = (root_ + "/new.lmk").toStdString();
    std::string asked;
    form_->AskMacroFileName = [&](const std::string& folder) {
        asked = folder;
        return std::optional<std::string>(target);
    };
    {
        // Answering No to the question leaves no file at the target path.
        ScopedMessageBoxHook no(IDNO);
        form_->Makrospeichern1Click();
        ASSERT_EQ(no.requests().size(), 1u);
        EXPECT_EQ(no.requests()[0].caption, "Save as macro");
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
    {
        ScopedMessageBoxHook yes(IDYES);
        form_->Makrospeichern1Click();
    }
    // The file-name hook is offered the macro folder as its starting folder.
    EXPECT_EQ(asked, MacroFolder);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(target)));
    EXPECT_EQ(tree()->currentItem(), node("new"));
    EXPECT_EQ(form_->ShownMacroPath, target);
    // After saving, the new macro is selected and shown, and it holds the pad and the SMD pad from
    // the board.
    EXPECT_EQ(MacroObjects.Count(), 2);
    EXPECT_EQ(SelectedOnly, 0);

    // A failed save is reported and leaves the tree as it was.
    writeMacro("outside.lmk");  // appears only with a rescan
    form_->AskMacroFileName = [&](const std::string&) {
        return std::optional<std::string>((root_ + "/missing/x.lmk").toStdString());
    };
    {
        ScopedMessageBoxHook yes(IDYES);
        form_->Makrospeichern1Click();
        // The first request is the Yes question and the second is the write error for the folder
        // that does not exist.
        ASSERT_EQ(yes.requests().size(), 2u);
        EXPECT_NE(yes.requests()[1].text.find("can not be written"), std::string::npos);
    }
    EXPECT_EQ(node("outside"), nullptr);
    EXPECT_EQ(form_->ShownMacroPath, target);

    // With an empty board the save stops after one notice and asks nothing more.
    ClearObjectList(*ObjectList);
    {
        ScopedMessageBoxHook ok(IDOK);
        form_->Makrospeichern1Click();
        ASSERT_EQ(ok.requests().size(), 1u);
        EXPECT_EQ(ok.requests()[0].text, "There are no elements on the board.");
    }
}

TEST_F(MacroPanelTest, TwoSideFlipsGiveTheSameMacro)
{
    // The 3000 offset moves the macro off the origin, so a flip changes positions as well as
    // layers and mirror flags.
    writeMacro("m.lmk", 3000);
    form_->FillMacroTree();
    select("m");
    // Each element is reduced to its layer, position and horizontal mirror flag, so two flips can
    // be compared with the start field by field.
    auto snapshot = [] {
        std::vector<std::tuple<int, float, float, int>> s;
        for (const TObjekt* e : MacroObjects)
            s.emplace_back(e->Layer, e->Pos.X, e->Pos.Y, int(e->MirrorH()));
        return s;
    };
    const auto start = snapshot();
    form_->SB_MakroLayerChangeClick();
    EXPECT_FALSE(form_->MacroTopSide);
    EXPECT_EQ(form_->SB_MakroLayerChange->text(), "BOT");
    EXPECT_FALSE(IsTopSideComponent(MacroObjects));
    // One flip must change something, or the second check would pass even if nothing happened.
    EXPECT_NE(snapshot(), start);
    form_->SB_MakroLayerChangeClick();
    EXPECT_EQ(form_->SB_MakroLayerChange->text(), "TOP");
    EXPECT_EQ(snapshot(), start);
}

TEST_F(MacroPanelTest, PreviewShowsTheMacroAndItsLabelsByTheCheckBox)
{
    writeMacro("m.lmk");
    form_->FillMacroTree();
    auto render = [&] {
        QImage image(160, 200, QImage::Format_RGB32);
        form_->RenderMacroPreviewImage(image);
        return image;
    };
    // Counts pixels that differ from the top-left corner, which is taken as the background; a
    // blank preview counts 0.
    auto lit = [](const QImage& image) {
        int n = 0;
        const QRgb bg = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) != bg;
        return n;
    };
    EXPECT_EQ(lit(render()), 0);  // nothing loaded yet
    select("m");
    const QImage withLabels = render();
    // The thresholds only need to show drawing took place; the labelled image must also differ
    // from the unlabelled one.
    EXPECT_GT(lit(withLabels), 100);
    form_->CB_Bauteil->setChecked(false);
    form_->CB_BauteilClick();
    const QImage without = render();
    EXPECT_GT(lit(without), 50);
    EXPECT_NE(without, withLabels);
    // While MacroPreviewLocked is true the preview draws nothing, even with a macro loaded.
    form_->MacroPreviewLocked = true;
    EXPECT_EQ(lit(render()), 0);
    form_->MacroPreviewLocked = false;
}

TEST_F(MacroPanelTest, DropsPlaceDistinctComponentsOrLooseElements)
{
    writeMacro("m.lmk");
    form_->FillMacroTree();
    select("m");
    ASSERT_EQ(MacroObjects.Count(), 4);
    int applied = 0, shown = 0;
    ComponentDialog.ApplyTexts = [&](TObjectList&) { ++applied; };
    ComponentDialog.ShowPlaced = [&](std::int16_t) { ++shown; };

    auto drop = [&](int x, int y) {
        // The last argument true is the same form the tests use for drags from the preview; it
        // accepts any loaded macro, whether or not a tree node is current.
        ASSERT_TRUE(form_->MacroDragOver(x, y, 0, true));
        form_->MacroDragDrop();
    };
    drop(100, 100);
    drop(300, 200);
    // Two drops of four objects each leave eight objects on the board.
    ASSERT_EQ(ObjectList->Count(), 8);
    std::set<int> ids;
    for (const TObjekt* e : *ObjectList)
        ids.insert(e->ComponentId);
    // Each drop gets its own component id, and none of them is 0.
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(applied, 0);  // both labels came with the macro
    EXPECT_EQ(shown, 2);    // the dialog for each placed component
    // Each drop shows the dialog once for its component, and leaves no screen snapshot behind.
    EXPECT_EQ(ScreenSnapshot, nullptr);

    // Unticked: the labels vanish from the preview and stay behind.
    form_->CB_Bauteil->setChecked(false);
    form_->CB_BauteilClick();
    // With the box unticked only the two pads are placed. They arrive selected, with no component
    // id, in one common outer group.
    drop(500, 300);
    ASSERT_EQ(ObjectList->Count(), 10);
    std::set<std::int32_t> groups;
    for (int i = 0; i < ObjectList->Count(); ++i) {
        const TObjekt* e = (*ObjectList)[i];
        if (i >= 8) {
            EXPECT_EQ(e->ComponentId, 0);
            EXPECT_EQ(e->Kind, KindPad);
            EXPECT_TRUE(e->Selected);
            ASSERT_FALSE(e->Groups.empty());
            groups.insert(OuterGroup(e));
        }
    }
    EXPECT_EQ(groups.size(), 1u);

    // Plated pads.
    form_->SB_MakroDurchkontaktieren->setChecked(true);
    form_->SB_MakroDurchkontaktierenClick();
    drop(700, 300);
    // With plated pads on, the dropped pad has Via set, and the new drop gets an outer group
    // different from the earlier loose drop.
    EXPECT_EQ((*ObjectList)[ObjectList->Count() - 1]->Via, 1);
    EXPECT_NE(OuterGroup((*ObjectList)[ObjectList->Count() - 1]), *groups.begin());
    form_->SB_MakroDurchkontaktieren->setChecked(false);
    form_->SB_MakroDurchkontaktierenClick();
}

TEST_F(MacroPanelTest, DragWithoutDropLeavesTheBoardAlone)
{
    writeMacro("m.lmk");
    form_->FillMacroTree();
    select("m");
    TObjekt* pad = ObjectList->Add();
    pad->InitPad({100000, -100000}, 1, 8000, 4000, 1);
    ASSERT_TRUE(form_->MacroDragOver(120, 140, 0, true));
    // Hovering a drag takes a screen snapshot; ending the drag without a drop releases it and
    // leaves both lists unchanged.
    EXPECT_NE(ScreenSnapshot, nullptr);
    form_->MacroDragEnd();
    EXPECT_EQ(ScreenSnapshot, nullptr);
    EXPECT_EQ(ObjectList->Count(), 1);
    EXPECT_EQ(MacroObjects.Count(), 4);

    // The tree offers only a selected macro file; the preview any macro.
    tree()->setCurrentItem(nullptr);
    // With no current node, a drag from the tree is refused and a drag from the preview is
    // accepted.
    EXPECT_FALSE(form_->MacroDragOver(120, 140, 0, false));
    EXPECT_TRUE(form_->MacroDragOver(120, 140, 0, true));
    form_->MacroDragEnd();
    ClearObjectList(MacroObjects);
    // Once MacroObjects is empty there is nothing to drag, even from the preview.
    EXPECT_FALSE(form_->MacroDragOver(120, 140, 0, true));

    // A picture the crosshair kept from before the drag is not taken for
    // the drag's own: the drag still ends with none.
    select("m");
    // This grabs a board picture before the drag begins; the drag must not treat it as its own
    // snapshot.
    form_->View.GrabBoardBitmap();
    ASSERT_TRUE(form_->MacroDragOver(200, 140, 0, true));
    form_->MacroDragEnd();
    EXPECT_EQ(ScreenSnapshot, nullptr);
    EXPECT_EQ(ObjectList->Count(), 1);
}

TEST_F(MacroPanelTest, ComponentFromTheSelection)
{
    for (int i = 0; i < 2; ++i) {
        TObjekt* pad = ObjectList->Add();
        pad->InitPad({100000.0f + 25400 * i, -100000}, 1, 8000, 4000, 1);
        pad->Selected = 1;
    }
    form_->Controller->Hooks.EditComponent = [](std::int16_t) { return true; };
    // The command sits in the board's context menu and needs a selection.
    ASSERT_TRUE(form_->PopupMenu->actions().contains(form_->Bauteil1));
    form_->UpdateCommandStates();
    ASSERT_TRUE(form_->Bauteil1->isEnabled());
    {
        ScopedMessageBoxHook cancel(IDCANCEL);
        // Triggering the menu action asks first, and answering Cancel leaves the pads without a
        // component.
        form_->Bauteil1->trigger();
        ASSERT_EQ(cancel.requests().size(), 1u);
        EXPECT_EQ(cancel.requests()[0].text, "Do you want to create a component from the selected elements ?");
    }
    EXPECT_EQ((*ObjectList)[0]->ComponentId, 0);
    {
        ScopedMessageBoxHook ok(IDOK);
        // With OK, both selected pads get the same new component id, which is positive.
        form_->Bauteil1Click();
    }
    const std::int16_t id = (*ObjectList)[0]->ComponentId;
    EXPECT_GT(id, 0);
    EXPECT_EQ((*ObjectList)[1]->ComponentId, id);
    // the component dialog gave the new component its name and value labels
    ASSERT_EQ(ObjectList->Count(), 4);
    int names = 0, values = 0;
    for (const TObjekt* e : *ObjectList) {
        names += e->IsNameLabel() && e->ComponentId == id;
        values += e->IsValueLabel() && e->ComponentId == id;
    }
    EXPECT_EQ(names, 1);
    EXPECT_EQ(values, 1);

    // A cancelled dialog takes the whole creation back.
    TObjekt* free = ObjectList->Add();
    free->InitPad({0, -100000}, 1, 8000, 4000, 1);
    for (TObjekt* e : *ObjectList)
        e->Selected = e == free;
    form_->Controller->Hooks.EditComponent = [](std::int16_t) { return false; };
    {
        ScopedMessageBoxHook ok(IDOK);
        form_->Bauteil1Click();
    }
    // Five objects remain and the last pad still has no component, so no labels were added and no
    // id was given.
    ASSERT_EQ(ObjectList->Count(), 5);
    EXPECT_EQ((*ObjectList)[4]->ComponentId, 0);
}

// The component dialog behind the macro panel: a double click on the preview
// edits the macro's labels and saves the macro on OK; a dropped macro shows
// the dialog for the new component with the default visibility boxes.
TEST_F(MacroPanelTest, ComponentDialogEditsTheMacroAndTheDroppedComponent)
{
    const std::string file = writeMacro("m.lmk");
    form_->FillMacroTree();
    select("m");
    ASSERT_EQ(MacroObjects.Count(), 4);
    writes_.clear();
    bool asked = false;
    // PB_MakroDblClick blocks in the dialog's modal loop, so the dialog is answered from a
    // zero-delay timer that runs inside that loop.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TBezWertDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        asked = true;
        EXPECT_FALSE(dlg->B_Aufloesen->isEnabled()) << "a macro is never broken up";
        dlg->E_Bez->setText(QStringLiteral("R5"));
        // ApplyTexts is called before OK, so the new name reaches the macro's label.
        dlg->ApplyTexts();
        dlg->OKBtn->click();
    });
    form_->PB_MakroDblClick();
    EXPECT_TRUE(asked);
    bool renamed = false;
    for (const TObjekt* e : MacroObjects)
        renamed = renamed || (e->IsNameLabel() && e->Text == "R5");
    EXPECT_TRUE(renamed);
    // Accepting the dialog saves the macro once, to the file it was loaded from.
    EXPECT_EQ(writes_, std::vector<std::string>{file});

    NameLabelVisibleDefault = 1;
    ValueLabelVisibleDefault = 0;
    asked = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TBezWertDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        asked = true;
        EXPECT_TRUE(dlg->CB_Bez->isChecked());
        EXPECT_FALSE(dlg->CB_Wert->isChecked());
        // The dialog opened for the dropped component shows the default visibility boxes and a
        // positive number.
        EXPECT_GT(dlg->Number(), 0);
        dlg->reject();
    });
    ASSERT_TRUE(form_->MacroDragOver(100, 100, 0, true));
    form_->MacroDragDrop();
    EXPECT_TRUE(asked);
    EXPECT_EQ(ObjectList->Count(), 4) << "the placed elements stay whatever the dialog answers";
}

TEST_F(MacroPanelTest, OptionsRefillTheTreeWhenTheFolderChanges)
{
    writeMacro("a.lmk");
    const QString other = dir_.path() + QStringLiteral("/other");
    QDir().mkpath(other);
    QFile::copy(root_ + "/a.lmk", other + "/z.lmk");
    form_->FillMacroTree();
    ASSERT_NE(node("a"), nullptr);
    // Opens the options dialog through its menu item and answers it by setting the macro folder to
    // the other folder.
    ASSERT_TRUE(RunMenuAndAnswer<TOptionsDlg>(form_.get(), "Grundeinstellungen1", [&](TOptionsDlg& d) {
        d.L_MakroDir->setText(other);
        d.accept();
    }));
    EXPECT_EQ(MacroFolder, other.toStdString());
    // Changing the folder fills the tree again, so a from the old folder is gone and z from the
    // new one is shown.
    EXPECT_EQ(node("a"), nullptr);
    EXPECT_NE(node("z"), nullptr);
}

}  // namespace

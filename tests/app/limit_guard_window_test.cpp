// What the running editor saves, it opens again: the ways a user carried
// elements beyond what a document holds (an imported text placed far away,
// arrow keys held down, a board copied after such a move, step-and-repeat
// twice, a wide macro dropped near the board's edge) end with the command
// refused and the board as it was, or with a saved file that reads back.

#include "tests/app/document_state.h"
#include "tests/app/modal_answer.h"
#include "tests/app/user_form_fixture.h"
#include "app/settings.h"
#include "dialogs/footprint_wizard_dialog.h"
#include "dialogs/gerber_import_dialog.h"
#include "dialogs/properties_panel.h"
#include "dialogs/special_forms_dialog.h"
#include "dialogs/step_repeat_dialog.h"
#include "edit/limitguard.h"
#include "edit/toolmodes.h"
#include "model/boards.h"
#include "model/elementstream.h"
#include "model/layoutfile.h"
#include "model/macrofile.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"
#include "render/boardview.h"
#include "ui/layout_spin_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <functional>
#include <iterator>

namespace {

constexpr float kLimit = static_cast<float>(DocumentValueLimit);

class LimitGuardWindowTest : public UserFormTest {
protected:
    void SetUp() override
    {
        UserFormTest::SetUp();
        if (HasFatalFailure())
            return;
        LanguageState = 1;
        GridHotkeys = DefaultGridHotkeys;
        RubberBandMode = 0;
        UndoDepth = 49;
        DocumentFileName = (dir_.path() + QStringLiteral("/board.bvl6")).toStdString();
    }

    // Everything a refused command leaves as it was.
    struct State {
        std::vector<std::uint8_t> bytes;  // the elements as the file stores them, selection included
        std::vector<const TUndoEntry*> undo, redo;
        std::uint8_t modified;
        std::int32_t width, height;
        bool operator==(const State&) const = default;
    };
    static State Now()
    {
        BinaryWriter out;
        WriteObjectList(out, *ObjectList);
        State s{out.take(), {}, {}, DocumentModified, BoardWidth, BoardHeight};
        for (const auto& e : *UndoList)
            s.undo.push_back(e.get());
        for (const auto& e : *RedoList)
            s.redo.push_back(e.get());
        return s;
    }

    TObjekt* AddPad(float x, float y)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad({x, y}, LayerC1, 8000, 4000, FormRound);
        e->Clearance = DefaultClearance;
        form_->RedrawBoard();
        return e;
    }
    // Where a board point lies in the board's widget, and in the board
    // picture the drag handlers count in (the scroll position added).
    QPoint Client(double x, double y) const
    {
        const TPoint p = form_->View.BoardToClient(TPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
        return QPoint(p.X, p.Y);
    }
    QPoint Pixel(double x, double y) const
    {
        return Client(x, y) + QPoint(int(form_->View.ScrollX()), int(form_->View.ScrollY()));
    }
    void ClickBoard(double x, double y) { UserClick(form_->PaintBox1, Client(x, y)); }
    // A key to whatever holds the focus, as the keyboard sends it.
    static void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        UserKey(key, mods, KeyText(key, mods));
        QApplication::processEvents();
    }
    // Replaces the text of a spin edit by typing, as the user does.
    static void Type(REzuDuroVave* spin, const char* text)
    {
        UserClick(spin->Edit(), QPoint(5, 5));
        UserKey(spin->Edit(), Qt::Key_A, {}, Qt::ControlModifier);
        UserType(QString::fromLatin1(text), spin->Edit());
    }
    // A click on a button, near its left end where a radio button has its
    // circle.
    static void Press(QAbstractButton* b) { UserClick(b, QPoint(std::min(8, b->width() / 2), b->height() / 2)); }
    // Starts what opens a modal dialog (at once or a moment later) and
    // answers the dialog from its own event loop; a dialog the answer leaves
    // open is cancelled.
    template <class Dialog>
    static bool Answer(const std::function<void()>& start, const std::function<void(Dialog&)>& answer)
    {
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!d || shown)
                return;
            shown = true;
            poll.stop();
            answer(*d);
            if (d->isVisible())
                static_cast<QDialog*>(d)->reject();
        });
        poll.start(5);
        start();
        for (int i = 0; i < 100 && !shown; ++i)
            runEvents(5);
        return shown;
    }

    // The saved document read back: it must be accepted.
    static LayoutFileData ReadBack(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(bytes.empty()) << file;
        return DecodeLayoutFile(bytes);
    }
    static float LargestX(const TObjectList& list)
    {
        float x = -kLimit;
        for (const TObjekt* e : list)
            x = std::max(x, e->Pos.X);
        return x;
    }
};

// Item: an element text imported with a position far away is refused at
// the import; one whose placement would carry it beyond is refused at the
// click that places it.
TEST_F(LimitGuardWindowTest, ImportedTextFarAwayIsRefusedAtImportAndAtPlacement)
{
    AddPad(200000, -200000);
    const std::string file = (dir_.path() + QStringLiteral("/in.txt")).toStdString();
    form_->AskTextFileName = [&](bool, const std::string&, const std::string&) { return std::optional(file); };
    QAction* import = form_->findChild<QAction*>(QStringLiteral("Import_TextIO"));
    ASSERT_NE(import, nullptr);
    struct Case {
        const char* name;
        const char* text;
        bool refusedAtImport;
    } cases[] = {
        {"a text 50 m to the left", "TEXT,LAYER=2,HEIGHT=20000,POS=-500000000;0,TEXT=|A|;\n", true},
        {"two SMD pads 30 m apart",
         "SMDPAD,LAYER=1,SIZE_X=20000,SIZE_Y=20000,POS=0;0;\n"
         "SMDPAD,LAYER=1,SIZE_X=20000,SIZE_Y=20000,POS=300000000;0;\n",
         true},
        {"two SMD pads 18 m apart, each within", 
         "SMDPAD,LAYER=1,SIZE_X=20000,SIZE_Y=20000,POS=-90000000;0;\n"
         "SMDPAD,LAYER=1,SIZE_X=20000,SIZE_Y=20000,POS=90000000;0;\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary) << c.text;
        ClickBoard(600000, -400000);
        const State before = Now();
        ScopedMessageBoxHook boxes(IDOK);
        import->trigger();
        EXPECT_EQ(Tool, c.refusedAtImport ? ToolEdit : ToolPaste);
        EXPECT_EQ(boxes.requests().size(), c.refusedAtImport ? 1u : 0u);
        // The click that would place it.
        ClickBoard(800000, -500000);
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, LimitRefusalMessage());
        EXPECT_EQ(Tool, ToolEdit);
        EXPECT_TRUE(Now() == before);
        EXPECT_TRUE(BoardWithinLimits());
    }
}

// Item: a pad moved by arrow keys stops at the limit, and what is saved
// afterwards reads back.
TEST_F(LimitGuardWindowTest, ArrowKeysStopAtTheLimitAndTheSavedFileReadsBack)
{
    AddPad(200000, -200000);
    TObjekt* moved = AddPad(400000, -200000);
    ClickBoard(400000, -200000);
    ASSERT_TRUE(moved->Selected);
    Key(Qt::Key_1);
    ASSERT_EQ(Grid, 25400);
    ScopedMessageBoxHook boxes(IDOK);
    int presses = 0;
    float x = (*ObjectList)[1]->Pos.X;
    for (; presses < 4100; ++presses) {
        Key(Qt::Key_Right);
        const float now = (*ObjectList)[1]->Pos.X;
        if (now == x)
            break;
        x = now;
    }
    EXPECT_GT(presses, 3900) << "about 10 m in steps of 2.54 mm";
    const float rim = 8000;  // the pad's outer radius
    EXPECT_LE(x + rim, kLimit);
    EXPECT_GT(x + rim + 25400, kLimit) << "stopped at the last step that fits";
    EXPECT_TRUE(BoardWithinLimits());
    EXPECT_TRUE(boxes.requests().empty()) << "a step that is not made says nothing";
    // Further presses change nothing at all.
    const State atLimit = Now();
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Right);
    EXPECT_TRUE(Now() == atLimit);
    EXPECT_TRUE((*ObjectList)[1]->Selected);

    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_G, Qt::ControlModifier);
    ASSERT_FALSE((*ObjectList)[1]->Groups.empty());
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.requests().empty());
    const LayoutFileData read = ReadBack(DocumentFileName);
    ASSERT_EQ(read.Boards.size(), 1u);
    ASSERT_EQ(read.Boards[0].Objects.Count(), 2) << "the far pad is saved with its group";
    EXPECT_EQ(LargestX(read.Boards[0].Objects), x);
}

// Item: a pad moved to the limit on the first board is kept there when the
// board is copied, and both boards read back.
TEST_F(LimitGuardWindowTest, APadAtTheLimitOnABoardThatIsNotActiveReadsBack)
{
    AddPad(200000, -200000);
    TObjekt* far = AddPad(kLimit - 300000, -200000);
    far->Selected = 1;
    form_->UpdateCommandStates();
    UserClick(form_->PaintBox1, Pixel(100000, -900000), Qt::LeftButton, Qt::ShiftModifier);  // focus, selection kept
    ASSERT_TRUE(far->Selected);
    Key(Qt::Key_1);
    ScopedMessageBoxHook boxes(IDOK);
    for (int i = 0; i < 20; ++i)
        Key(Qt::Key_Right);
    const float x = (*ObjectList)[1]->Pos.X;
    EXPECT_GT(x + 8000 + 25400, kLimit) << "moved up to the limit";
    EXPECT_TRUE(BoardWithinLimits());
    QAction* copy = form_->findChild<QAction*>(QStringLiteral("Platinekopieren1"));
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    ASSERT_EQ(ActiveBoard, 1);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.requests().empty());
    const LayoutFileData read = ReadBack(DocumentFileName);
    ASSERT_EQ(read.Boards.size(), 2u);
    // The first board is written as it stands; the active copy loses the
    // pad that lies wholly outside it, as every save does.
    EXPECT_EQ(LargestX(read.Boards[0].Objects), x);
    EXPECT_EQ(read.Boards[1].Objects.Count(), 1);
}

// Item: step-and-repeat twice; the second would put copies beyond and is
// refused as a whole.
TEST_F(LimitGuardWindowTest, TilingTwiceIsRefusedTheSecondTime)
{
    form_->SetZoom(0, 0, 0.0005);
    AddPad(1000000, -400000);
    ClickBoard(1000000, -400000);
    ASSERT_TRUE((*ObjectList)[0]->Selected);
    const auto tile = [this](const char* columns) {
        return RunMenuAndAnswer<TKachel2Dlg>(form_.get(), "Kacheln2", [&](TKachel2Dlg& d) {
            Press(d.RB_Kacheln);
            Type(d.SE_X, columns);
            Type(d.SE_Y, "1");
            Type(d.SE_dX, "99.99");
            Press(d.OKBtn);
        });
    };
    ScopedMessageBoxHook boxes(IDOK);
    ASSERT_TRUE(tile("99"));
    ASSERT_EQ(ObjectList->Count(), 99);
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_NEAR(LargestX(*ObjectList), 1000000 + 98 * 999900.0, 1000);

    ClickBoard(500000, -1500000);
    Key(Qt::Key_A, Qt::ControlModifier);
    form_->UpdateCommandStates();
    const State before = Now();
    ASSERT_TRUE(tile("4"));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, LimitRefusalMessage());
    EXPECT_TRUE(Now() == before);
    EXPECT_EQ(ObjectList->Count(), 99);

    // Saved, it reads back.
    ClickBoard(500000, -1500000);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBack(DocumentFileName).Boards[0].Objects.Count(), 99);
}

// Item: a macro of two pads 9.93 m apart, dragged from its preview and
// dropped near the board's edge, would put its far pad beyond.
TEST_F(LimitGuardWindowTest, AWideMacroDroppedNearTheEdgeIsRefused)
{
    const QString root = dir_.path() + QStringLiteral("/lib");
    QDir().mkpath(root);
    MacroFolder = root.toStdString();
    {
        TObjectList macro;
        macro.Add()->InitPad({0, 0}, LayerC1, 8000, 4000, FormRound);
        macro.Add()->InitPad({99300000, 0}, LayerC1, 8000, 4000, FormRound);
        ASSERT_TRUE(WriteMacroFile((root + QStringLiteral("/wide.lmk")).toStdString(), "", macro, ""));
    }
    form_->CB_Bauteil->setChecked(false);
    form_->FillMacroTree();
    QTreeWidget* tree = form_->TV_Makros;
    const auto found = tree->findItems(QStringLiteral("wide"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    UserClick(tree->viewport(), tree->visualItemRect(found.front()).center());
    ASSERT_EQ(MacroObjects.Count(), 2) << "the wide macro loads";

    form_->SetZoom(0, 0, 0.0005);
    AddPad(200000, -200000);
    const State before = Now();
    ScopedMessageBoxHook boxes(IDOK);
    // The drag starts at the preview; the window system then reports the
    // drag over the board and the drop at 101.6 mm.
    QWidget* preview = form_->PB_Makro;
    const QPoint start = preview->rect().center();
    UserMouse(preview, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    UserMouse(preview, QEvent::MouseMove, start + QPoint(12, 0), Qt::NoButton, Qt::LeftButton);
    UserMouse(preview, QEvent::MouseButtonRelease, start + QPoint(12, 0), Qt::LeftButton, Qt::NoButton);
    const QPoint drop = Pixel(1016000, -400000);
    ASSERT_TRUE(form_->MacroDragOver(drop.x(), drop.y(), 0, true));
    form_->MacroDragDrop();
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, LimitRefusalMessage());
    EXPECT_TRUE(Now() == before);
    EXPECT_EQ(ScreenSnapshot, nullptr);

    // Dropped further left it fits and stays.
    const QPoint left = Pixel(200000, -600000);
    ASSERT_TRUE(form_->MacroDragOver(left.x(), left.y(), 0, true));
    form_->MacroDragDrop();
    EXPECT_EQ(ObjectList->Count(), 3);
    EXPECT_EQ(boxes.requests().size(), 1u);
    EXPECT_TRUE(BoardWithinLimits());
}

// The other commands that place or change elements from the window: each
// either refuses what would lie beyond the limits, board unchanged, or
// keeps a result that is saved and read back.
TEST_F(LimitGuardWindowTest, WizardImportPanelBoardSizeAndSpecialFormsKeepTheLimits)
{
    const std::string gerber = (dir_.path() + QStringLiteral("/wide.gbr")).toStdString();
    std::ofstream(gerber) << "%FSLAX64Y64*%\n%MOMM*%\n%ADD10C,1.6*%\nD10*\nX-9990000Y0D03*\nX9990000Y0D03*\nM02*\n";
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<void()> command;
        bool refused;
    };
    const Case cases[] = {
        {"footprint wizard: 99 pads at 499.99 mm in a row", nullptr,
         [this] {
             ASSERT_TRUE(Answer<TBTWizardDlg>([this] { form_->BauteilAssistent1->trigger(); }, [](TBTWizardDlg& d) {
                 Type(d.SE_HAnz, "99");
                 Type(d.SE_D, "499.99");
                 Press(d.OKBtn);
                 EXPECT_TRUE(d.isVisible()) << "the wizard stays open with its values";
                 Press(d.CancelBtn);
             }));
             EXPECT_EQ(Tool, ToolEdit);
         },
         true},
        // The Gerber reader takes coordinates up to 1 m: the widest import
        // fits, and the board made around it reads back.
        {"Gerber import of flashes 2 m apart into the current board", nullptr,
         [&] {
             ASSERT_TRUE(Answer<TGerberImport_Dlg>([this] { form_->GerberImportieren1->trigger(); },
                                                   [&](TGerberImport_Dlg& d) {
                 d.SlotEdits[0]->setText(QString::fromStdString(gerber));
                 Press(d.RB_AktuellePlatine);
                 EXPECT_TRUE(d.RB_AktuellePlatine->isChecked());
                 Press(d.OKBtn);
             }));
             EXPECT_EQ(Boards.size(), 1u);
             EXPECT_GT(BoardWidth, 19980000);
         },
         false},
        {"properties panel: a pad's X typed 450 mm from an origin at 9.6 m",
         [this] {
             Origin = TPoint{96000000, -1000000};
             TObjekt* pad = AddPad(96500000, -1100000);
             pad->Selected = 1;
             form_->findChild<QAction*>(QStringLiteral("Eigenschaften1"))->trigger();
             form_->UpdateCommandStates();
         },
         [this] {
             TEigenschaftenDlg& panel = *form_->EigenschaftenDlg;
             ASSERT_EQ(panel.CurrentPage(), TEigenschaftenDlg::PagePad);
             ASSERT_FLOAT_EQ(panel.SE_LA_X->GetValue(), 50.0f);
             Type(panel.SE_LA_X, "450");
             Key(Qt::Key_Return);
             EXPECT_FLOAT_EQ(panel.SE_LA_X->GetValue(), 50.0f) << "the panel shows the pad as it is";
         },
         true},
        {"board page: a width of 20 m typed stays within the page's range",
         [this] { form_->findChild<QAction*>(QStringLiteral("Platinengrsse1"))->trigger(); },
         [this] {
             Type(form_->EigenschaftenDlg->SE_BoardX, "200000");
             Key(Qt::Key_Return);
             EXPECT_EQ(BoardWidth, 5000000);
         },
         false},
        {"special form: a polygon dropped at the far end of a 10 m board",
         [this] {
             BoardWidth = static_cast<std::int32_t>(DocumentValueLimit);
             BoardHeight = 1000000;
             form_->ResizeBoardView();
             form_->SetZoom(0, 0, 0.0001);
             form_->View.SetScrollX(static_cast<std::int64_t>(DocumentValueLimit * Zoom) + 1 - form_->PaintBox1->width());
         },
         [this] {
             const ToolButtonInfo* info = ToolButtonOf(ToolSpecialForm);
             auto* button = form_->FlowPanel1->findChild<QAbstractButton*>(QLatin1String(info->Name));
             ASSERT_NE(button, nullptr);
             ASSERT_TRUE(Answer<TVielEckDlg>([&] { Press(button); }, [](TVielEckDlg& d) { Press(d.OKBtn); }));
             ASSERT_EQ(Tool, ToolPaste);
             ClickBoard(DocumentValueLimit - 100000, -500000);
             EXPECT_GT(std::max(ListRect(*ObjectList).Left, ListRect(*ObjectList).Right), DocumentValueLimit - 300000)
                 << "placed at the far end";
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form_->SetTool(ToolEdit);
        ObjectList->Clear();
        UndoList->clear();
        RedoList->clear();
        AddPad(200000, -200000);
        if (c.setup)
            c.setup();
        DocumentModified = 0;
        const State before = Now();
        ScopedMessageBoxHook boxes(IDOK);
        c.command();
        EXPECT_TRUE(BoardWithinLimits());
        if (c.refused) {
            EXPECT_EQ(boxes.requests().size(), 1u);
            if (!boxes.requests().empty()) {
                EXPECT_EQ(boxes.requests()[0].text, LimitRefusalMessage());
            }
            EXPECT_TRUE(Now() == before);
        } else {
            for (const MessageBoxRequest& box : boxes.requests())
                EXPECT_NE(box.text, LimitRefusalMessage());
            EXPECT_FALSE(Now() == before);
            ClickBoard(100000, -100000);
            Key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_NO_THROW(ReadBack(DocumentFileName));
        }
    }
}

// The board reaches to the limit on the right, and the view shows its right
// end at one pixel per 0.1 mm.
class FarEdgeTest : public LimitGuardWindowTest {
protected:
    void SetUp() override
    {
        LimitGuardWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        BoardWidth = static_cast<std::int32_t>(DocumentValueLimit);
        BoardHeight = 1000000;
        form_->ResizeBoardView();
        form_->SetZoom(0, 0, 0.001);
        form_->View.SetScrollX(static_cast<std::int64_t>(DocumentValueLimit * Zoom) - form_->PaintBox1->width() + 40);
        form_->RedrawBoard();
    }
    TObjekt* AddTrack(std::vector<TFloatPoint> points)
    {
        TObjekt* t = ObjectList->Add();
        t->InitTrack(2000, LayerC1);
        t->Points = std::move(points);
        t->Clearance = DefaultClearance;
        form_->RedrawBoard();
        return t;
    }
    // A menu that pops up a moment after the click that opens it.
    static bool WaitShown(QMenu* menu)
    {
        for (int i = 0; i < 200 && !menu->isVisible(); ++i)
            runEvents(5);
        return menu->isVisible();
    }
    // The item chosen as the user chooses it: a click on it.
    static void Choose(QMenu* menu, QAction* item)
    {
        const QPoint at = menu->actionGeometry(item).center();
        UserMouse(menu, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        UserMouse(menu, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        UserMouse(menu, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
};

// Item: the node menu's snaps of a track ending just inside the limit, on
// a grid that puts the vertex beyond it (7 mm from the lower left corner,
// or 10 mm from an origin put off the grid with Ctrl+0), are refused with
// the message, and the board stays as it was to the last byte.
TEST_F(FarEdgeTest, TheNodeMenusSnapsAreRefusedWhereTheGridLiesBeyond)
{
    QMenu* menu = form_->KnotenPopup;
    ASSERT_NE(menu, nullptr);
    struct GridCase {
        const char* name;
        double grid;
        std::function<void()> origin;
    };
    const GridCase grids[] = {
        {"7 mm from the lower left corner", 70000,
         [this] { form_->findChild<QAction*>(QStringLiteral("SetzenachUntenLinks1"))->trigger(); }},
        {"10 mm from an origin off the grid", 100000,
         [this] {
             QCursor::setPos(form_->PaintBox1->mapToGlobal(Client(99940000, -300000)));
             form_->CtrlHeld = [] { return true; };
             Key(Qt::Key_0, Qt::ControlModifier);
             form_->CtrlHeld = nullptr;
             ASSERT_EQ(Origin, (TPoint{99940000, -300000}));
         }},
    };
    for (const GridCase& g : grids) {
        for (QAction* item : {form_->AmRasterausrichten2, form_->AlleKnotenamRasterausrichten1}) {
            SCOPED_TRACE(std::string(g.name) + ", " + item->objectName().toStdString());
            ObjectList->Clear();
            UndoList->clear();
            RedoList->clear();
            Origin = TPoint{0, 0};
            AddTrack({{99900000, -500000}, {99999000, -500000}});
            ClickBoard(99950000, -500000);
            ASSERT_TRUE((*ObjectList)[0]->Selected);
            g.origin();
            Grid = g.grid;
            const DocumentState before = DocumentState::Now();
            ScopedMessageBoxHook boxes(IDOK);
            UserClick(form_->PaintBox1, Client(99999000, -500000), Qt::RightButton);
            ASSERT_TRUE(WaitShown(menu));
            Choose(menu, item);
            ASSERT_EQ(boxes.requests().size(), 1u);
            EXPECT_EQ(boxes.requests()[0].text, LimitRefusalMessage());
            EXPECT_TRUE(DocumentState::Now() == before);
            EXPECT_TRUE(BoardWithinLimits());
            EXPECT_FALSE(UncheckedCommandPending());
        }
    }
}

// Item: a track that lies beyond the limit already (put there behind the
// commands' back) is not carried farther by the arrow keys, silently; steps
// that leave it no farther are made.
TEST_F(FarEdgeTest, ArrowKeysDoNotCarryAnElementFartherBeyond)
{
    AddTrack({{99900000, -500000}, {100030000, -500000}});
    ClickBoard(99950000, -500000);
    ASSERT_TRUE((*ObjectList)[0]->Selected);
    Grid = 70000;
    ScopedMessageBoxHook boxes(IDOK);
    struct Step {
        int key;
        bool made;
    };
    // Up and down it lies as far as before; back to the left it comes
    // inside, and from there no step takes it out again.
    for (const Step s : {Step{Qt::Key_Right, false}, Step{Qt::Key_Up, true}, Step{Qt::Key_Down, true},
                         Step{Qt::Key_Left, true}, Step{Qt::Key_Right, false}}) {
        SCOPED_TRACE(s.key);
        const DocumentState before = DocumentState::Now();
        Key(s.key);
        EXPECT_EQ(!(DocumentState::Now() == before), s.made);
    }
    EXPECT_EQ((*ObjectList)[0]->Points[1].X, 100030000 - 70000);
    EXPECT_TRUE(boxes.requests().empty());
}

// Item: a text is given every selection flag back as it was, its strokes'
// too, by a command taken back: an arrow step that is not made, and copies
// refused with the message. Both with its strokes not selected (as a paste
// or a drop leaves it, until the text is painted) and selected (as a click
// leaves it; the copies' pastes deselect the board on the way). The text
// lies out of sight, so that no painting touches its strokes.
TEST_F(FarEdgeTest, ARefusedCommandKeepsTheStrokesSelectionFlags)
{
    for (const bool strokesSelected : {false, true}) {
        SCOPED_TRACE(strokesSelected ? "strokes selected" : "strokes not selected");
        ClearObjectList(*ObjectList);
        TObjekt* text = ObjectList->Add();
        text->InitText({99950000, -500000}, "AB", 0, 20000, 1, 1, LayerS1, 0, 0);
        BuildTextStrokes(*text, true);
        text->Clearance = DefaultClearance;
        text->Selected = 1;
        ASSERT_FALSE(text->Strokes.Empty());
        for (TObjekt* stroke : text->Strokes)
            stroke->Selected = strokesSelected ? 1 : 0;
        form_->View.SetScrollX(0);
        form_->RedrawBoard();
        UserClick(form_->PaintBox1, Pixel(100000, -900000), Qt::LeftButton, Qt::ShiftModifier);  // focus, selection kept
        ASSERT_TRUE(text->Selected);
        ScopedMessageBoxHook boxes(IDOK);

        // A step of 10 mm to the right would carry the text's end beyond.
        Grid = 100000;
        const DocumentState before = DocumentState::Now();
        Key(Qt::Key_Right);
        EXPECT_TRUE(DocumentState::Now() == before);
        EXPECT_TRUE(boxes.requests().empty());
        // Copies in a row to the right would lie beyond.
        ASSERT_TRUE(RunMenuAndAnswer<TKachel2Dlg>(form_.get(), "Kacheln2", [](TKachel2Dlg& d) {
            Press(d.RB_Kacheln);
            Type(d.SE_X, "3");
            Type(d.SE_Y, "1");
            Type(d.SE_dX, "99.99");
            Press(d.OKBtn);
        }));
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, LimitRefusalMessage());
        EXPECT_TRUE(DocumentState::Now() == before);
    }
}

}  // namespace

// A pad whose rim touches the limit is not grown beyond it from the tool
// parameter bar, neither by a preset nor by a typed size: the change is
// taken back with the message and the board, its undo and redo lists and
// the modified mark stay as they were.
TEST_F(LimitGuardWindowTest, ThePadSizeOfTheParameterBarKeepsTheLimits)
{
    AddPad(200000, -200000);
    AddPad(kLimit - 8000, -200000);
    // A step undone, so that there is something to redo.
    ClickBoard(200000, -200000);
    ASSERT_TRUE((*ObjectList)[0]->Selected);
    Key(Qt::Key_Right);
    ASSERT_EQ(UndoList->size(), 1u);
    QAction* undo = form_->findChild<QAction*>(QStringLiteral("Undo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled()) << "a step is a change that can be undone at once";
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(RedoList->size(), 1u);
    for (TObjekt* e : *ObjectList)
        e->Selected = 0;
    (*ObjectList)[1]->Selected = 1;
    form_->ToolbarFromSelection();
    ASSERT_EQ(form_->SE_Aussen->EditBKColor(), QColor(255, 0, 0));
    const State before = Now();
    ScopedMessageBoxHook boxes(IDOK);

    emit form_->LA_Popup->aboutToShow();
    QAction* largest = nullptr;
    for (QAction* a : form_->LA_Popup->actions()) {
        if (a->isSeparator())
            break;
        largest = a;
    }
    ASSERT_NE(largest, nullptr);
    largest->trigger();
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, LimitRefusalMessage());
    EXPECT_TRUE(Now() == before);

    Type(form_->SE_Aussen, "2.5");
    UserKey(form_->SE_Aussen->Edit(), Qt::Key_Return, {}, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_GE(boxes.requests().size(), 2u);
    EXPECT_TRUE(BoardWithinLimits());
    EXPECT_FLOAT_EQ((*ObjectList)[1]->Size.X, 8000);

    // A pad with room to grow takes the same size.
    for (TObjekt* e : *ObjectList)
        e->Selected = 0;
    (*ObjectList)[0]->Selected = 1;
    form_->ToolbarFromSelection();
    const std::size_t boxesSoFar = boxes.requests().size();
    largest->trigger();
    EXPECT_EQ(boxes.requests().size(), boxesSoFar);
    EXPECT_GT((*ObjectList)[0]->Size.X, 8000);
}

// Copy, paste and delete through the paste buffer, the links between pads
// and to autorouted tracks, the label rules, the groups outside the board,
// and undo after every selection command giving back the very same file.

#include "tests/edit/controller_fixture.h"

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include <unistd.h>

#include "edit/clipboard.h"
#include "edit/editcommands.h"
#include "edit/steprepeat.h"
#include "edit/transforms.h"
#include "model/elementstream.h"
#include "model/layoutfile.h"
#include "platform/messagebox.h"
#include "render/connections.h"
#include "tests/support/varied_elements.h"

namespace {

bool Linked(const TObjekt* a, const TObjekt* b)
{
    return std::find(a->Connections.begin(), a->Connections.end(), b) != a->Connections.end();
}
void Link(TObjekt* a, TObjekt* b)
{
    a->Connections.push_back(b);
    b->Connections.push_back(a);
}

class ClipboardTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        Grid = 10000;
        RubberBandMode = 0;
        DragState.LastShift = {0, 0};
    }
    void TearDown() override
    {
        PasteList.Clear();
        PaintHooks.DrawConnections = nullptr;
        ControllerFixture::TearDown();
    }
    TObjekt* AddSmd(float x, float y, std::uint8_t layer = LayerC1)
    {
        TObjekt* e = ObjectList->Add();
        e->InitSmdPad({x, y}, 4000, 2000, layer);
        e->Clearance = DefaultClearance;
        return e;
    }
    TObjekt* AddLabel(float x, float y, std::int16_t component, std::uint8_t bits)
    {
        TObjekt* e = ObjectList->Add();
        e->InitText({x, y}, "X", 0, 15000, 1, 1, LayerS1, 0, 0);
        e->LabelBits() = bits;
        e->LabelVisible() = 1;
        e->ComponentId = component;
        BuildTextStrokes(*e, false);
        return e;
    }
    // Two pads, a name and a value label with component id 7.
    std::vector<TObjekt*> AddComponent(float x, float y)
    {
        std::vector<TObjekt*> c{AddPad(x, y), AddPad(x + 10000, y), AddLabel(x, y + 8000, 7, 1),
                                AddLabel(x, y - 8000, 7, 2)};
        for (TObjekt* e : c)
            e->ComponentId = 7;
        return c;
    }
};

TEST_F(ClipboardTest, PartOfAComponentIsCopiedLooseAndItsLabelsBecomeTexts)
{
    struct Case {
        std::vector<int> selected;  // indices into the component
        std::int16_t id;
        bool labelsKept;            // the copied labels are still labels
    } cases[] = {
        {{0, 2}, 0, false},
        {{0, 1, 2, 3}, 7, true},
        {{0}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected.size() << " selected");
        ObjectList->Clear();
        std::vector<TObjekt*> comp = AddComponent(20000, -20000);
        for (int i : c.selected)
            comp[std::size_t(i)]->Selected = 1;
        CopySelectionToPasteList(controller_);
        ASSERT_EQ(PasteList.Count(), int(c.selected.size()));
        for (TObjekt* copy : PasteList) {
            EXPECT_EQ(copy->ComponentId, c.id);
            EXPECT_EQ(copy->Selected, 0);
            if (copy->Kind == KindText) {
                EXPECT_EQ((copy->LabelBits() & 3) != 0, c.labelsKept);
            }
        }
        EXPECT_EQ(ObjectList->Count(), 4);  // the board keeps everything
    }
}

TEST_F(ClipboardTest, LinksSurviveAmongCopiesOnly)
{
    TObjekt* a = AddPad(10000, -10000);
    TObjekt* b = AddPad(20000, -10000);
    TObjekt* c = AddPad(30000, -10000);
    Link(a, b);
    Link(a, c);
    TObjekt* route = AddTrack({{10000, -10000}, {20000, -10000}});
    route->Autorouted = 1;
    route->SetRoutePads(a, c);
    a->Selected = b->Selected = route->Selected = 1;
    CopySelectionToPasteList(controller_);
    ASSERT_EQ(PasteList.Count(), 3);
    TObjekt* a2 = PasteList[0];
    TObjekt* b2 = PasteList[1];
    EXPECT_EQ(a2->Connections, std::vector<TObjekt*>{b2});
    EXPECT_EQ(b2->Connections, std::vector<TObjekt*>{a2});
    EXPECT_EQ(PasteList[2]->RoutePad1(), a2);
    EXPECT_EQ(PasteList[2]->RoutePad2(), nullptr);
    // The board's pads keep theirs.
    EXPECT_TRUE(Linked(a, b) && Linked(a, c) && Linked(c, a));

    // Pasted, the copies are linked among themselves like the buffer.
    PasteAt(controller_, true);
    ASSERT_EQ(ObjectList->Count(), 7);
    TObjekt* a3 = (*ObjectList)[4];
    TObjekt* b3 = (*ObjectList)[5];
    EXPECT_EQ(a3->Connections, std::vector<TObjekt*>{b3});
    EXPECT_EQ((*ObjectList)[6]->RoutePad1(), a3);
}

TEST_F(ClipboardTest, TwoPastesGetDistinctIdsAboveThoseInUse)
{
    std::vector<TObjekt*> comp = AddComponent(20000, -20000);
    TObjekt* other = AddPad(60000, -60000);
    other->ComponentId = 12;
    other->Groups = {9};
    for (TObjekt* e : comp)
        e->Selected = 1;
    TObjekt* loose = AddPad(40000, -40000);
    loose->Selected = 1;
    CopySelectionToPasteList(controller_);

    std::vector<std::int16_t> ids;
    for (TFloatPoint shift : {TFloatPoint{0, -30000}, TFloatPoint{0, -50000}}) {
        controller_.SetTool(ToolPaste);
        DragState.LastShift = shift;
        const int before = ObjectList->Count();
        PasteAt(controller_, false);
        ASSERT_EQ(ObjectList->Count(), before + 5);
        const std::int16_t id = (*ObjectList)[before]->ComponentId;
        EXPECT_GT(id, 12);
        ids.push_back(id);
        // A component and a loose pad: one new group around both.
        const auto groups = (*ObjectList)[before]->Groups;
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_GT(groups[0], 9);
        EXPECT_EQ((*ObjectList)[before + 4]->Groups, groups);
        EXPECT_EQ((*ObjectList)[before]->Pos, (TFloatPoint{20000, -20000 + shift.Y}));
        EXPECT_EQ(Tool, ToolEdit);
        EXPECT_TRUE(Selected().empty());
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(PasteList.Count(), 5);

    // Step-and-repeat keeps the inserted copies selected and the tool.
    controller_.SetTool(ToolPaste);
    const int before = ObjectList->Count();
    PasteAt(controller_, true);
    EXPECT_EQ(Tool, ToolPaste);
    EXPECT_EQ(Selected().size(), 5u);
    EXPECT_EQ(Selected().front(), before);
}

TEST_F(ClipboardTest, AnEmptyBufferPastesNothing)
{
    controller_.SetTool(ToolPaste);
    PasteAt(controller_, false);
    EXPECT_EQ(ObjectList->Count(), 0);
    EXPECT_EQ(Tool, ToolEdit);
    EXPECT_TRUE(UndoList->empty());
}

TEST_F(ClipboardTest, DeleteThenUndoGivesSymmetricLinksToTheRatsNestPainter)
{
    PaintHooks.DrawConnections = [](GdiCanvas& canvas, TObjectList& list) { DrawConnections(canvas, list); };
    TObjekt* a = AddPad(10000, -10000);
    TObjekt* b = AddPad(30000, -10000);
    TObjekt* c = AddSmd(50000, -10000);
    Link(a, b);
    Link(a, c);
    Link(b, c);
    TObjekt* route = AddTrack({{10000, -10000}, {30000, -10000}});
    route->Autorouted = 1;
    route->SetRoutePads(b, a);
    view_.Repaint();

    a->Selected = 1;
    DeleteSelection(controller_);
    ASSERT_EQ(ObjectList->Count(), 3);
    EXPECT_FALSE(Linked(b, a) || Linked(c, a));
    EXPECT_TRUE(Linked(b, c));
    // No autorouted track keeps a link to the freed pad.
    EXPECT_EQ(route->RoutePad1(), b);
    EXPECT_EQ(route->RoutePad2(), nullptr);
    view_.Repaint();

    ASSERT_TRUE(UndoStep(controller_, false));
    ASSERT_EQ(ObjectList->Count(), 4);
    for (TObjekt* p : *ObjectList)
        for (TObjekt* q : p->Connections) {
            ASSERT_TRUE(ObjectList->Contains(q));
            EXPECT_TRUE(Linked(q, p));
        }
    TObjekt* a2 = (*ObjectList)[0];
    EXPECT_EQ(a2->Connections.size(), 2u);
    EXPECT_EQ((*ObjectList)[3]->RoutePad2(), a2);
    view_.Repaint();
    ASSERT_TRUE(UndoStep(controller_, true));
    view_.Repaint();
    EXPECT_EQ(ObjectList->Count(), 3);
}

TEST_F(ClipboardTest, LabelsGoOnlyWithTheLastOtherObject)
{
    struct Case {
        std::vector<int> selected;
        int left;
        bool snapshot;
    } cases[] = {
        {{0, 1}, 0, true},        // every pad: the labels go too
        {{0, 1, 2, 3}, 0, true},
        {{0}, 3, true},           // part of it: the labels stay
        {{2, 3}, 4, false},       // the labels alone: nothing goes
        {{0, 2}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected.size() << " selected");
        ObjectList->Clear();
        UndoList->clear();
        std::vector<TObjekt*> comp = AddComponent(20000, -20000);
        for (int i : c.selected)
            comp[std::size_t(i)]->Selected = 1;
        DeleteSelection(controller_);
        EXPECT_EQ(ObjectList->Count(), c.left);
        EXPECT_EQ(UndoList->size(), c.snapshot ? 1u : 0u);
    }
}

TEST_F(ClipboardTest, DeleteRefusesInTheConnectionTools)
{
    AddPad(10000, -10000)->Selected = 1;
    for (std::uint8_t tool : {ToolConnection, ToolAutoroute}) {
        Tool = tool;
        DeleteSelection(controller_);
        EXPECT_EQ(ObjectList->Count(), 1);
    }
}

TEST_F(ClipboardTest, GroupsOutsideTheBoardTouchingKeptBeyondRemoved)
{
    // The board is 100 x 100 mm: x 0 .. 1000000, y -1000000 .. 0. A group of
    // two pads is put with its extent at a gap from an edge or corner.
    enum Where { Left, Above, Corner };
    struct Case {
        Where where;
        int gap;
        bool outside;
    } cases[] = {{Left, 0, false}, {Left, 1, true},   {Above, 0, false},
                 {Above, 1, true}, {Corner, 0, false}, {Corner, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "where " << c.where << " gap " << c.gap);
        ObjectList->Clear();
        AddPad(500000, -500000);
        TObjekt* mate = AddPad(0, 0);
        TObjekt* partner = AddPad(20000, -10000);
        mate->Groups = partner->Groups = {3};
        const TIntRect b = ListRect(std::vector<TObjekt*>{mate, partner});
        const double minX = std::min(b.Left, b.Right), maxX = std::max(b.Left, b.Right);
        const double minY = std::min(b.Top, b.Bottom), maxY = std::max(b.Top, b.Bottom);
        double dx = 0, dy = 0;
        switch (c.where) {
        case Left: dx = -c.gap - maxX; dy = -500000 - minY; break;
        case Above: dx = 500000 - minX; dy = c.gap - minY; break;
        case Corner: dx = 1000000 + c.gap - minX; dy = -1000000 - c.gap - maxY; break;
        }
        mate->Move(dx, dy);
        partner->Move(dx, dy);
        // Finding them changes nothing, the scratch marks included.
        for (TObjekt* e : *ObjectList)
            e->Mark = 5;
        EXPECT_EQ(DeleteGroupsOutsideBoard(false), c.outside ? 1 : 0);
        const std::vector<std::uint8_t> outside{0, 1, 1};
        EXPECT_EQ(GroupsOutsideBoard(), c.outside ? outside : std::vector<std::uint8_t>());
        EXPECT_EQ(ObjectList->Count(), 3);
        for (TObjekt* e : *ObjectList)
            EXPECT_EQ(e->Mark, 5);
        EXPECT_EQ(DeleteGroupsOutsideBoard(true), 0);
        EXPECT_EQ(ObjectList->Count(), c.outside ? 1 : 3);
        for (TObjekt* e : *ObjectList)
            EXPECT_EQ(e->Mark, 0);
    }
}

// The board with units of elements of every kind inside it, beyond it and
// across its edges and corners: single elements, components, groups (some
// nested) and both together, made the same for the same seed.
void AddUnitsAboutTheEdges(std::uint32_t seed)
{
    VariedElements bank(seed);
    const double w = BoardWidth, h = BoardHeight;
    std::int16_t component = 100;
    std::int32_t group = 100;
    for (int unit = 0; unit < 700; ++unit) {
        // Along an edge, across it by up to 8 mm either way.
        const double along = bank.offset(0.6), across = bank.offset(80000);
        TFloatPoint anchor;
        switch (bank.below(5)) {
        case 0: anchor = FloatPoint(across, -h / 2 + along * h); break;
        case 1: anchor = FloatPoint(w + across, -h / 2 + along * h); break;
        case 2: anchor = FloatPoint(w / 2 + along * w, across); break;
        case 3: anchor = FloatPoint(w / 2 + along * w, -h + across); break;
        default: anchor = FloatPoint(w + across, -h - bank.offset(80000)); break;
        }
        const int n = 1 + bank.below(4);
        const int ties = n > 1 ? bank.below(4) : 0;  // none, component, group, both
        ++component;
        ++group;
        for (int i = 0; i < n; ++i) {
            TObjekt* e = ObjectList->Add(bank.Next(bank.Around(anchor, 30000)));
            if (ties == 1 || (ties == 3 && i < 2))
                e->ComponentId = component;
            if (ties == 2 || (ties == 3 && i > 0)) {
                if (bank.below(3) == 0)
                    e->Groups.push_back(group + 5000);
                e->Groups.push_back(group);
            }
        }
    }
}

TEST_F(ClipboardTest, SavingDeletesTheUnitsTheOutlinesPutBeyondTheBoard)
{
    // Whether a unit meets the board is decided without the outlines where
    // that is safe: the very same units go, and the document is written
    // byte for byte as when the outlines decide everything.
    ActiveLayer = LayerC1;
    AutoGroundPlane[LayerC1] = 1;
    LayoutHooks.GroupsOutsideBoard = [] { return GroupsOutsideBoard(); };
    auto saved = [&](bool outlinesOnly) {
        ObjectList->Clear();
        AddUnitsAboutTheEdges(63);
        const int before = ObjectList->Count();
        const ScopedValue<OutlineBoundsFn> outlines(OutlineFixedBounds,
                                                    outlinesOnly ? OutlineBoundsFn(BuiltOutlineBounds) : nullptr);
        EXPECT_EQ(DeleteGroupsOutsideBoard(false), 1);
        // The bytes the save would write: some units that stay hold elements
        // beyond what a document may hold, which the writer itself refuses.
        TPreparedDocument doc;
        EXPECT_EQ(ObjectList->Count(), before) << "prepared without changing the board";
        const std::vector<std::uint8_t> bytes = EncodeLayoutFile(doc.Boards(), ActiveBoard, ProjectInfo);
        // What a written save leaves.
        doc.Apply();
        return std::make_pair(std::string(bytes.begin(), bytes.end()), before - ObjectList->Count());
    };
    const auto quick = saved(false);
    const auto outlines = saved(true);
    EXPECT_GT(quick.second, 300) << "elements deleted";
    EXPECT_GT(ObjectList->Count(), 300) << "elements kept";
    EXPECT_EQ(quick.second, outlines.second);
    EXPECT_TRUE(quick.first == outlines.first) << "the documents differ";
    // The document as the sweep wrote it before it decided without outlines.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : quick.first)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    EXPECT_EQ(hash, 0xd151c256cd422c1cull);
    LayoutHooks = LayoutFileHooks{};
}

// ---------------------------------------------------------------------------
// Undo after each command gives back the very same document file.

class UndoExactTest : public ClipboardTest {
protected:
    void SetUp() override
    {
        ClipboardTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("bv_undo_exact_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir_);
        ClipboardTest::TearDown();
    }
    // The document as written to a file, with nothing selected (undo gives
    // back the elements deselected).
    std::string FileBytes(const std::string& name)
    {
        std::vector<std::uint8_t> selected;
        for (TObjekt* e : *ObjectList) {
            selected.push_back(e->Selected);
            e->Selected = 0;
        }
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(WriteDocument(path));
        for (int i = 0; i < ObjectList->Count(); ++i)
            (*ObjectList)[i]->Selected = selected[std::size_t(i)];
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void BuildBoard()
    {
        ObjectList->Clear();
        std::vector<TObjekt*> comp = AddComponent(21300, -20700);
        comp[2]->EnsureRare().PlaceRotation = 10;
        TObjekt* a = AddPad(50300, -50200);
        TObjekt* b = AddSmd(70000, -50000, LayerC2);
        Link(a, b);
        Link(a, comp[0]);
        TObjekt* route = AddTrack({{50300, -50200}, {52000, -50000}});  // follows a as a rubber band
        route->Autorouted = 1;
        route->SetRoutePads(a, comp[0]);
        TObjekt* zone = AddZone(60000, -60000, 80000, -80000);
        TObjekt* circle = ObjectList->Add();
        circle->InitCircle({30300, -70100}, 5000, 3000, LayerC1);
        TObjekt* text = AddLabel(40300, -80000, 0, 0);
        TObjekt* g1 = AddTrack({{10100, -90100}, {20000, -90000}}, LayerS1);
        TObjekt* g2 = AddTrack({{20000, -90000}, {30000, -85000}}, LayerS1);
        g1->Groups = g2->Groups = {4};
        for (TObjekt* e : {comp[0], comp[1], comp[2], comp[3], a, zone, circle, text, g1})
            e->Selected = 1;
        g2->Selected = 1;
        (void)b;
    }

    std::filesystem::path dir_;
};

TEST_F(UndoExactTest, EveryCommandUndoesToTheSameFile)
{
    RubberBandMode = 2;
    FlipLabels = 1;
    RotationAngle = 45;
    ScopedMessageBoxHook box(IDOK);
    TBoardController& c = controller_;
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"rotate", [&] { RotateSelection(c, false); }},
        {"rotate back", [&] { RotateSelection(c, true); }},
        {"mirror x", [&] { MirrorSelection(c, true); }},
        {"mirror y", [&] { MirrorSelection(c, false); }},
        {"grid", [&] { AlignSelectionToGrid(c); }},
        {"align 1", [&] { AlignSelection(c, 1); }},
        {"align 3", [&] { AlignSelection(c, 3); }},
        {"align 5", [&] { AlignSelection(c, 5); }},
        {"align 6", [&] { AlignSelection(c, 6); }},
        {"step", [&] { MoveSelectionByStep(c, 3, false); }},
        {"fine step", [&] { MoveSelectionByStep(c, 2, true); }},
        {"side", [&] { ChangeSelectionSide(c); }},
        {"layer", [&] { MoveSelectionToLayer(c, LayerS2); }},
        {"delete", [&] { DeleteSelection(c); }},
        {"cut", [&] {
             CopySelectionToPasteList(c);
             DeleteSelection(c);
         }},
        {"paste", [&] {
             CopySelectionToPasteList(c);
             DragState.LastShift = {0, -5000};
             PasteAt(c, false);
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        BuildBoard();
        UndoList->clear();
        const std::string before = FileBytes("before.bvl6");
        command();
        EXPECT_NE(FileBytes("changed.bvl6"), before);
        ASSERT_TRUE(UndoStep(c, false));
        EXPECT_EQ(FileBytes("after.bvl6"), before);
    }
}

// ---------------------------------------------------------------------------
// Links that files from elsewhere may hold: a pad listing another that does
// not list it back, a pad listing a track, an autorouted track leading to a
// zone. Opened, every link joins two pads both ways; deleting, undo, redo
// and step-and-repeat then never leave a link to a freed element, and the
// file written is the same after a redo as after the command.

// Every link leads to an element of the list; connections join pads both
// ways, pad links of tracks lead to pads.
void ExpectSoundLinks(const TObjectList& list)
{
    const std::set<const TObjekt*> in(list.begin(), list.end());
    for (const TObjekt* e : list) {
        for (const TObjekt* t : e->Connections) {
            ASSERT_TRUE(in.count(t)) << "a connection of element " << list.IndexOf(e) << " leads out of the list";
            EXPECT_TRUE(e->IsPadOrSmdPad() && t->IsPadOrSmdPad());
            EXPECT_TRUE(Linked(t, e)) << "one-way link from element " << list.IndexOf(e);
        }
        for (const TObjekt* pad : {e->RoutePad1(), e->RoutePad2()}) {
            if (!pad)
                continue;
            ASSERT_TRUE(in.count(pad)) << "a pad link of element " << list.IndexOf(e) << " leads out of the list";
            EXPECT_TRUE(pad->IsPadOrSmdPad());
        }
    }
}

class ForeignLinksTest : public UndoExactTest {
protected:
    // Writes the board as it is, links and all, and opens the file as the
    // document's current board.
    void Reopen()
    {
        const std::string path = (dir_ / "foreign.bvl6").string();
        ASSERT_TRUE(WriteDocument(path));
        ObjectList->Clear();
        ASSERT_TRUE(ReadDocument(path));
    }
    void SelectOnly(int index)
    {
        for (int i = 0; i < ObjectList->Count(); ++i)
            (*ObjectList)[i]->Selected = i == index;
    }
};

TEST_F(ForeignLinksTest, OneWayAndStrayLinksAreMadeSoundOnOpening)
{
    ScopedMessageBoxHook box(IDOK);
    const struct {
        const char* name;
        std::function<void()> build;
        std::function<void()> opened;  // checks the links as read
    } cases[] = {
        {"pad lists pad one way",
         [&] {
             AddPad(20000, -20000);
             TObjekt* second = AddPad(40000, -20000);
             second->Connections.push_back((*ObjectList)[0]);
         },
         [] {
             EXPECT_TRUE(Linked((*ObjectList)[0], (*ObjectList)[1]));
             EXPECT_TRUE(Linked((*ObjectList)[1], (*ObjectList)[0]));
         }},
        {"pad lists a track",
         [&] {
             TObjekt* pad = AddPad(20000, -20000);
             TObjekt* other = AddSmd(60000, -20000);
             TObjekt* track = AddTrack({{20000, -40000}, {60000, -40000}});
             pad->Connections = {track, other};
             other->Connections = {pad};
         },
         [] {
             EXPECT_EQ((*ObjectList)[0]->Connections, std::vector<TObjekt*>{(*ObjectList)[1]});
             EXPECT_EQ((*ObjectList)[1]->Connections, std::vector<TObjekt*>{(*ObjectList)[0]});
         }},
        {"autorouted track leads to a zone",
         [&] {
             TObjekt* pad = AddPad(20000, -20000);
             TObjekt* zone = AddZone(50000, -50000, 70000, -70000);
             TObjekt* track = AddTrack({{20000, -20000}, {50000, -50000}});
             track->Autorouted = 1;
             track->SetRoutePads(pad, zone);
         },
         [] {
             EXPECT_EQ((*ObjectList)[2]->RoutePad1(), (*ObjectList)[0]);
             EXPECT_EQ((*ObjectList)[2]->RoutePad2(), nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList->Clear();
        c.build();
        Reopen();
        c.opened();
        ExpectSoundLinks(*ObjectList);
        UndoList->clear();
        RedoList->clear();
        const std::string opened = FileBytes("opened.bvl6");

        // Each element deleted in turn, the first one first; undo gives back
        // the file before, redo the file after.
        std::vector<std::string> stages{opened};
        while (ObjectList->Count() > 0) {
            SelectOnly(0);
            DeleteSelection(controller_);
            ExpectSoundLinks(*ObjectList);
            stages.push_back(FileBytes("deleted.bvl6"));
            ASSERT_TRUE(UndoStep(controller_, false));
            ExpectSoundLinks(*ObjectList);
            EXPECT_EQ(FileBytes("undone.bvl6"), stages[stages.size() - 2]);
            ASSERT_TRUE(UndoStep(controller_, true));
            ExpectSoundLinks(*ObjectList);
            EXPECT_EQ(FileBytes("redone.bvl6"), stages.back());
        }
        while (UndoStep(controller_, false))
            ExpectSoundLinks(*ObjectList);
        EXPECT_EQ(FileBytes("all undone.bvl6"), opened);

        // The first element deleted, then step-and-repeat of the rest (the
        // copies may take the freed memory), saved and opened again.
        SelectOnly(0);
        DeleteSelection(controller_);
        const std::string deleted = FileBytes("deleted.bvl6");
        for (TObjekt* e : *ObjectList)
            e->Selected = 1;
        TStepRepeatParams p;
        p.Columns = 4;
        p.DX = 25;
        RunStepAndRepeat(controller_, p);
        ExpectSoundLinks(*ObjectList);
        const std::string repeated = FileBytes("repeated.bvl6");
        ASSERT_TRUE(UndoStep(controller_, false));
        EXPECT_EQ(FileBytes("undone.bvl6"), deleted);
        ASSERT_TRUE(UndoStep(controller_, true));
        EXPECT_EQ(FileBytes("redone.bvl6"), repeated);
        const std::vector<std::uint8_t> list = BoardBytes();
        Reopen();
        ExpectSoundLinks(*ObjectList);
        EXPECT_EQ(BoardBytes(), list);
    }
}

// Deleting drops every link to what goes, whatever the lists hold: a pad
// that lists another one way, a pad that lists a track, a track led to a
// zone (as a list built elsewhere than by the reader may hold them).
TEST_F(ClipboardTest, DeletingDropsEveryLinkToWhatGoes)
{
    TObjekt* a = AddPad(20000, -20000);
    TObjekt* b = AddPad(40000, -20000);
    TObjekt* track = AddTrack({{20000, -40000}, {60000, -40000}});
    TObjekt* zone = AddZone(50000, -50000, 70000, -70000);
    TObjekt* routed = AddTrack({{20000, -20000}, {50000, -50000}});
    routed->Autorouted = 1;
    routed->SetRoutePads(b, zone);
    a->Connections = {b, track};
    for (TObjekt* e : {b, track, zone})
        e->Selected = 1;
    DeleteSelection(controller_);
    ASSERT_EQ(ObjectList->Count(), 2);
    EXPECT_TRUE(a->Connections.empty());
    EXPECT_EQ(routed->RoutePad1(), nullptr);
    EXPECT_EQ(routed->RoutePad2(), nullptr);
    ExpectSoundLinks(*ObjectList);
    // What the view walks next reads only live elements.
    a->Selected = 1;
    (void)controller_.SelectedConnectionsScreenRect();
    DeleteSelection(controller_);
    EXPECT_EQ(ObjectList->Count(), 1);
}

// The writer takes a track's pad link only while the element at that
// address is the pad it was linked to, as undo does.
TEST_F(ClipboardTest, WriterDropsAPadLinkWhoseSerialIsAnothers)
{
    TObjekt* pad = AddPad(20000, -20000);
    TObjekt* other = AddPad(40000, -20000);
    TObjekt* routed = AddTrack({{20000, -20000}, {40000, -20000}});
    routed->Autorouted = 1;
    routed->SetRoutePad(1, pad, pad->Serial);
    routed->SetRoutePad(2, other, pad->Serial);  // the address now holds another element
    BinaryWriter out;
    WriteObjectList(out, *ObjectList);
    BinaryReader in(out.data());
    TObjectList read;
    ReadObjectsV6(in, read);
    ASSERT_EQ(read.Count(), 3);
    EXPECT_EQ(read[2]->RoutePad1(), read[0]);
    EXPECT_EQ(read[2]->RoutePad2(), nullptr);
}

}  // namespace

#include "model/undo.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <sstream>

#include "board_fixture.h"
#include "model/components.h"
#include "model/designhooks.h"

namespace {

class UndoTest : public BoardFixture {};

TEST_F(UndoTest, PushKeepsAtMostDepthPlusOneSnapshotsDroppingTheOldest)
{
    struct Case { std::int32_t depth; int pushes; std::size_t kept; };
    for (const Case c : {Case{49, 60, 50}, Case{0, 5, 1}, Case{3, 2, 2}}) {
        UndoList->clear();
        UndoDepth = c.depth;
        for (int k = 0; k < c.pushes; ++k) {
            Origin.X = k;  // tags each snapshot
            PushUndo();
        }
        ASSERT_EQ(UndoList->size(), c.kept) << "depth " << c.depth;
        EXPECT_EQ(UndoList->front()->OriginX, c.pushes - static_cast<int>(c.kept));
        EXPECT_EQ(UndoList->back()->OriginX, c.pushes - 1);
    }
}

TEST_F(UndoTest, PushEmptiesRedoAndMarksModifiedUnlessSuspended)
{
    RedoList->push_back(std::make_unique<TUndoEntry>());
    UndoSuspended = 1;
    PushUndo();
    EXPECT_TRUE(UndoList->empty());
    EXPECT_EQ(RedoList->size(), 1u);
    EXPECT_EQ(DocumentModified, 0);

    UndoSuspended = 0;
    PushUndo();
    EXPECT_EQ(UndoList->size(), 1u);
    EXPECT_TRUE(RedoList->empty());
    EXPECT_EQ(DocumentModified, 1);

    DropLastUndo();
    EXPECT_TRUE(UndoList->empty());
    DropLastUndo();  // nothing to drop
}

TEST_F(UndoTest, UndoAndRedoRestoreListOriginAndBoardSizeExactly)
{
    TObjekt* a = addPad(*ObjectList, 1000, 2000);
    TObjekt* b = addSmd(*ObjectList, 50000, 2000);
    TObjekt* t = addTrack(*ObjectList, {{1000, 2000}, {25000.5f, 2000}, {50000, 2000}});
    connect(a, b);
    t->Autorouted = 1;
    t->SetRoutePad(1, a, 0);
    t->SetRoutePad(2, b, 0);
    t->Groups = {4, 7};
    addText(*ObjectList, "R1");
    Origin = {123, -456};
    const auto before = describe(*ObjectList);
    a->Selected = 1;

    PushUndo();
    // The change: a new element, one removed, origin and size changed.
    addPad(*ObjectList, 9, 9, LayerC2);
    a->Connections.clear();
    t->SetRoutePad(2, nullptr, 0);
    ObjectList->Delete(1);
    Origin = {-1, -2};
    BoardWidth = 777;
    BoardHeight = 888;
    a->Selected = 0;
    const auto after = describe(*ObjectList);
    PushUndo();
    ObjectList->Clear();  // a third state that is never snapshotted: redo must not bring it back

    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    EXPECT_EQ(describe(*ObjectList), after);
    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    EXPECT_EQ(describe(*ObjectList), before) << "restored copies are deselected and re-linked";
    EXPECT_EQ(Origin, (TPoint{123, -456}));
    EXPECT_EQ(BoardWidth, 1600000);
    EXPECT_EQ(BoardHeight, 1000000);
    EXPECT_FALSE(StepUndoHistory(*UndoList, *RedoList)) << "nothing left to undo";

    ASSERT_TRUE(StepUndoHistory(*RedoList, *UndoList));
    EXPECT_EQ(describe(*ObjectList), after);
    EXPECT_EQ(Origin, (TPoint{-1, -2}));
    EXPECT_EQ(BoardWidth, 777);
    EXPECT_EQ(BoardHeight, 888);
    EXPECT_EQ(UndoList->size(), 1u);
    EXPECT_EQ(RedoList->size(), 1u);

    PushUndo();  // a new edit forgets what could be redone
    EXPECT_TRUE(RedoList->empty());
}

TEST_F(UndoTest, PartialCopyRelinksOnlyReferencesWithinTheCopy)
{
    TObjectList src;
    TObjekt* a = addPad(src, 0, 0);
    TObjekt* b = addPad(src, 10000, 0);
    TObjekt* c = addSmd(src, 20000, 0);
    TObjekt* t = addTrack(src, {{0, 0}, {20000, 0}});
    t->Autorouted = 1;
    t->SetRoutePad(1, a, 0);
    t->SetRoutePad(2, c, 0);
    connect(a, b);
    connect(a, c);

    TObjectList dest;
    TObjekt* existing = addPad(dest, 5, 5);
    existing->Connections.push_back(existing);
    for (TObjekt* e : src)
        e->Copied = 0;
    const int start = dest.Count();
    for (TObjekt* e : {a, b, t})  // c stays behind
        CopyObject(*e, *dest.Add());
    RelinkConnections(src, dest, start);
    RelinkAutoroutePads(src, dest, start);

    TObjekt* ca = dest[start];
    TObjekt* cb = dest[start + 1];
    TObjekt* ct = dest[start + 2];
    EXPECT_EQ(ca->Connections, std::vector<TObjekt*>{cb});
    EXPECT_EQ(cb->Connections, std::vector<TObjekt*>{ca});
    EXPECT_EQ(ct->RoutePad1(), ca);
    EXPECT_EQ(ct->RoutePad2(), nullptr);
    EXPECT_EQ(existing->Connections, std::vector<TObjekt*>{existing}) << "elements before start are left alone";
    EXPECT_EQ(a->Connections, (std::vector<TObjekt*>{b, c})) << "the source keeps its links";
    EXPECT_TRUE(a->Copied && b->Copied && t->Copied);
    EXPECT_FALSE(c->Copied);
}

TEST_F(UndoTest, CopiesAreIndependentAndComplete)
{
    TObjectList src;
    TObjekt* text = addText(src, "IC1");
    text->LabelBits() = 1;  // name label with pick-and-place data
    TObjektRare& place = text->EnsureRare();
    place.PlaceOffset = {1.5f, -2.5f};
    place.PlaceCentre = 2;
    place.PlaceRotation = 90.0;
    place.Package = "DIP8";
    place.Comment = "socket";
    place.PlaceData = 1;
    text->Groups = {3};
    text->Selected = 1;
    TObjekt* pad = addPad(src, 0, 0);
    pad->EnsureRare().PlaceData = 1;  // meaningless on a pad: not copied
    pad->Forced = 1;
    pad->Shown = 0;
    TObjekt* zone = src.Add();
    zone->InitZone(500, LayerC1);
    zone->Points = {{0, 0}, {10, 0}, {10, 10}};
    zone->Closed = 0;  // still being drawn

    TObjectList copy;
    CopyObjectList(copy, src);
    ASSERT_EQ(copy.Count(), 3);
    TObjekt* ct = copy[0];
    EXPECT_EQ(ct->Selected, 0);
    EXPECT_EQ(ct->Package(), "DIP8");
    EXPECT_EQ(ct->Comment(), "socket");
    EXPECT_EQ(ct->PlaceOffset(), (TFloatPoint{1.5f, -2.5f}));
    EXPECT_EQ(ct->PlaceCentre(), 2);
    EXPECT_EQ(ct->PlaceRotation(), 90.0);
    EXPECT_EQ(ct->PlaceData(), 1);
    EXPECT_EQ(copy[1]->PlaceData(), 0);
    EXPECT_EQ(copy[1]->Forced, 0);
    EXPECT_EQ(copy[1]->Shown, 1);
    EXPECT_EQ(copy[2]->Closed, 1);

    ASSERT_EQ(ct->Strokes.Count(), 2);
    for (TObjekt* s : ct->Strokes)
        EXPECT_EQ(s->Selected, 0);
    ct->Strokes[0]->Points[0].X = 99;
    ct->Groups.push_back(8);
    EXPECT_EQ(text->Strokes[0]->Points[0].X, 0) << "strokes and groups are the copy's own";
    EXPECT_EQ(text->Groups.size(), 1u);
    src.Clear();
    EXPECT_EQ(ct->Strokes[1]->Points[1].Y, 100) << "the copy survives its source";
    EXPECT_EQ(ct->Text, "IC1");

    UndoSuspended = 1;  // copies do nothing while undo is suspended
    CopyObjectList(copy, src);
    EXPECT_EQ(copy.Count(), 3);
}

// Every slot of every element and of its strokes, references as indices into
// the list (-1 outside it, -2 none), a route pad's serial as "pad" when it is
// the serial of the element linked.
std::string slotsOf(const TObjekt& e, const TObjectList& list)
{
    std::ostringstream s;
    const auto ref = [&](const TObjekt* t) { return t ? list.IndexOf(t) : -2; };
    const auto routeSerial = [](const TObjekt* pad, std::uint64_t serial) {
        return pad && serial == pad->Serial ? std::string("pad") : std::to_string(serial);
    };
    s << "kind " << int(e.Kind) << " pos " << e.Pos.X << "/" << e.Pos.Y << " size " << e.Size.X << "/" << e.Size.Y
      << " w " << e.Width << " sel " << int(e.Selected) << " layer " << int(e.Layer) << " form " << int(e.Form)
      << " comp " << e.ComponentId << " mark " << int(e.Mark) << " spokes " << e.Spokes << "/"
      << int(e.SpokesIndividual) << "/" << e.SpokeWidth << " clear " << e.Clearance << " auto "
      << int(e.Autorouted) << " thermal " << int(e.Thermal) << "/" << int(e.HatchAuto) << "/" << e.ThermalMarker
      << " cut " << int(e.Cutout) << " via " << int(e.Via) << " mask " << int(e.SolderMask) << " closed "
      << int(e.Closed) << " forced " << int(e.Forced) << " copied " << int(e.Copied) << " pts";
    for (const TFloatPoint& p : e.Points)
        s << " " << p.X << "/" << p.Y;
    s << " groups";
    for (std::int32_t g : e.Groups)
        s << " " << g;
    s << " conn";
    for (const TObjekt* t : e.Connections)
        s << " " << ref(t);
    s << " route " << ref(e.RoutePad1()) << ":" << routeSerial(e.RoutePad1(), e.RoutePad1Serial()) << " "
      << ref(e.RoutePad2()) << ":" << routeSerial(e.RoutePad2(), e.RoutePad2Serial()) << " text '" << e.Text
      << "' name '" << e.Name() << "' place " << e.PlaceOffset().X << "/" << e.PlaceOffset().Y << " "
      << int(e.PlaceCentre()) << " " << e.PlaceRotation() << " '" << e.Package() << "' '" << e.Comment() << "' "
      << int(e.PlaceData()) << " work " << e.DrcList().size() << bool(e.Outline) << bool(e.DrcOutline()) << e.InView
      << int(e.WasVia) << int(e.Shown) << " strokes {";
    for (const TObjekt* stroke : e.Strokes)
        s << " {" << slotsOf(*stroke, list) << "}";
    s << " }";
    return s.str();
}

std::vector<std::string> slotsOf(const TObjectList& list)
{
    std::vector<std::string> out;
    for (const TObjekt* e : list)
        out.push_back(slotsOf(*e, list));
    return out;
}

void collectSerials(const TObjectList& list, std::set<std::uint64_t>& serials)
{
    for (const TObjekt* e : list) {
        serials.insert(e->Serial);
        collectSerials(e->Strokes, serials);
    }
}

// Elements and strokes marked copied, and how many there are.
std::pair<int, int> copiedMarks(const TObjectList& list, bool clear = false)
{
    std::pair<int, int> marks{0, 0};
    for (TObjekt* e : list) {
        marks.first += e->Copied;
        ++marks.second;
        if (clear)
            e->Copied = 0;
        const auto strokes = copiedMarks(e->Strokes, clear);
        marks.first += strokes.first;
        marks.second += strokes.second;
    }
    return marks;
}

// A board with every kind of element and every slot a snapshot keeps: pad
// connections (one to a pad of another list), autorouted tracks whose pads
// are live, gone from the list or replaced at the same address, groups,
// pick-and-place data, an open zone, selected elements and strokes, and the
// marks and work data a copy does not take.
class UndoEveryKindTest : public UndoTest {
protected:
    // Places in the board built.
    enum { Pad, Smd, Routed, Stale, Cleared, Zone, Circle, NameLabel, ValueLabel, Line, OldLabel, Count };

    // The board as it is (restored false) or as it must come back from a
    // snapshot: deselected, the zone closed, the marks and work data of new
    // elements, no references to elements outside the list or to a pad that
    // is no longer the one linked, pick-and-place data on name labels only.
    void buildBoard(bool restored)
    {
        const auto as = [restored](auto before, auto after) { return restored ? after : before; };
        TObjectList& b = *ObjectList;
        TObjekt* pad = addPad(b, 1000, 2000);
        pad->Groups = {2, 5};
        pad->Selected = as(1, 0);
        pad->Forced = as(1, 0);
        pad->Shown = as(0, 1);
        pad->InView = as(1, 0);
        pad->WasVia = as(1, 0);
        pad->Via = 1;
        pad->Mark = 3;
        pad->ComponentId = 7;
        pad->SetName("1");
        pad->EnsureRare().PlaceData = as(1, 0);  // meaningless on a pad
        TObjekt* smd = addSmd(b, 50000, 2000);
        smd->Thermal = 1;
        smd->Spokes = 5;
        smd->SpokesIndividual = 1;
        smd->ThermalMarker = 42;
        connect(pad, smd);
        TObjekt* outsider = addPad(elsewhere_, 9000, 9000);
        if (!restored)
            connect(pad, outsider);
        TObjekt* gone = addPad(elsewhere_, 8000, 8000);

        TObjekt* routed = addTrack(b, {{1000, 2000}, {25000.5f, 2000}, {50000, 2000}});
        routed->Autorouted = 1;
        routed->SetRoutePads(pad, smd);
        routed->Groups = {5};
        TObjekt* stale = addTrack(b, {{0, 0}, {1, 1}}, LayerC2);
        stale->Autorouted = 1;
        if (!restored) {
            stale->SetRoutePads(gone, smd);
            stale->SetRoutePad(2, smd, smd->Serial + 1000);  // smd took the address of the pad it was linked to
        }
        TObjekt* cleared = addTrack(b, {{5, 5}, {6, 6}}, LayerC1, 300);
        cleared->SetRoutePad(1, nullptr, 77);  // its pad went; the serial stays behind
        cleared->Form = 2;

        TObjekt* zone = b.Add();
        zone->InitZone(500, LayerC1);
        zone->Points = {{0, 0}, {10, 0}, {10, 10}};
        zone->Closed = as(0, 1);  // still being drawn
        zone->Selected = as(1, 0);
        zone->Cutout = 1;
        zone->HatchWidth() = 321;
        TObjekt* circle = b.Add();
        circle->InitCircle({300, 400}, 6000, 5000, LayerS1);
        circle->Filled() = 1;
        circle->StartAngle() = 90;
        circle->Clearance = 1234;

        TObjekt* name = addText(b, "IC1");
        name->LabelBits() = 1;
        name->EnsureRare().PlaceOffset = {1.5f, -2.5f};
        name->EnsureRare().PlaceCentre = 2;
        name->EnsureRare().PlaceRotation = 90.0;
        name->EnsureRare().Package = "DIP8";
        name->EnsureRare().Comment = "socket";
        name->EnsureRare().PlaceData = 1;
        name->Selected = as(1, 0);
        name->ComponentId = 7;
        name->Strokes[0]->Selected = as(1, 0);
        name->Strokes[0]->Groups = {9};
        name->Strokes[1]->Forced = as(1, 0);
        TObjekt* value = addText(b, "74HC00");
        value->LabelBits() = 2;
        value->EnsureRare().Package = as("not kept", "");
        value->SetName("V");

        TObjekt* line = b.Add();
        line->Kind = KindLine;
        line->Pos = {1, 2};
        line->Size = {3, 4};
        line->Width = 100;
        TObjekt* label = b.Add();
        label->Kind = KindLabel;
        label->Text = "Old label";
        label->Pos = {-5, -6};
        ASSERT_EQ(b.Count(), Count);
    }

    // The board as it must come back, then the board itself.
    void buildBoards()
    {
        buildBoard(true);
        expected_ = slotsOf(*ObjectList);
        ObjectList->Clear();
        elsewhere_.Clear();
        buildBoard(false);
        collectSerials(*ObjectList, oldSerials_);
        TObjectList copy;
        CopyObjectList(copy, *ObjectList);
        EXPECT_EQ(slotsOf(copy), expected_) << "a deep copy follows the same rules";
        copiedMarks(*ObjectList, true);
    }

    // Slot by slot as it must be, and the rules spelt out.
    void expectBoardRestored(const char* how)
    {
        SCOPED_TRACE(how);
        const TObjectList& b = *ObjectList;
        ASSERT_EQ(slotsOf(b), expected_);
        EXPECT_EQ(b[Pad]->Connections, std::vector<TObjekt*>{b[Smd]}) << "the pad outside the list is dropped";
        EXPECT_EQ(b[Routed]->RoutePad1(), b[Pad]);
        EXPECT_EQ(b[Routed]->RoutePad2Serial(), b[Smd]->Serial);
        EXPECT_EQ(b[Stale]->RoutePad1(), nullptr);
        EXPECT_EQ(b[Stale]->RoutePad2(), nullptr) << "a pad at the address of the one linked is not it";
        EXPECT_EQ(b[Stale]->RoutePad2Serial(), 0u);
        EXPECT_EQ(b[Zone]->Closed, 1);
        EXPECT_EQ(b[Pad]->Selected + b[Zone]->Selected + b[NameLabel]->Selected + b[NameLabel]->Strokes[0]->Selected,
                  0);
        EXPECT_EQ(b[NameLabel]->Package(), "DIP8");
        EXPECT_EQ(b[ValueLabel]->Package(), "");
        std::set<std::uint64_t> serials;
        collectSerials(b, serials);
        for (std::uint64_t serial : serials)
            EXPECT_EQ(oldSerials_.count(serial), 0u) << "restored elements are new ones";
    }

    TObjectList elsewhere_;
    std::set<std::uint64_t> oldSerials_;
    std::vector<std::string> expected_;
};

TEST_F(UndoEveryKindTest, UndoAndRedoBringBackEverySlot)
{
    const auto undo = [] { ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList)); };
    const auto redo = [] { ASSERT_TRUE(StepUndoHistory(*RedoList, *UndoList)); };
    const auto change = [] {
        ObjectList->Clear();
        addPad(*ObjectList, 1, 1);
    };
    struct Case {
        const char* how;
        bool snapshotFirst;  // the board is built after a snapshot of the empty board
        std::vector<std::function<void()>> steps;
    };
    const Case cases[] = {
        {"undo", false, {change, undo}},
        {"redo", true, {undo, redo}},
        {"undo of a board brought back before", false, {change, undo, redo, undo}},
        {"redo of a board brought back before", true, {undo, redo, undo, redo}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ObjectList->Clear();
        UndoList->clear();
        RedoList->clear();
        elsewhere_.Clear();
        oldSerials_.clear();
        if (c.snapshotFirst)
            PushUndo();
        buildBoards();
        if (!c.snapshotFirst) {
            PushUndo();
            const auto [marked, all] = copiedMarks(*ObjectList);
            EXPECT_EQ(marked, all) << "the snapshot marks what it copied";
        }
        for (const auto& step : c.steps)
            step();
        expectBoardRestored(c.how);
    }
}

TEST_F(UndoTest, ABoardOfManyElementsComesBackWholeWithLinksAcrossIt)
{
    // Large enough that its snapshot is not one piece of memory; the links
    // join elements far apart in the list.
    constexpr int n = 2000;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i);
        switch (i % 4) {
        case 0: addPad(*ObjectList, x, 0)->Groups = {i}; break;
        case 1: addSmd(*ObjectList, x, 1); break;
        case 2: addTrack(*ObjectList, {{x, 0}, {x, 5}, {x + 5, 5}})->Autorouted = 1; break;
        default: addText(*ObjectList, "T" + std::to_string(i))->Selected = 1; break;
        }
    }
    TObjectList& b = *ObjectList;
    for (int i = 0; i < n / 2; i += 4)
        connect(b[i], b[n - 3 - i]);
    for (int i = 2; i < n; i += 40)
        b[i]->SetRoutePads(b[n - 4 - i + 2], b[i - 1]);
    TObjectList copy;
    CopyObjectList(copy, b);
    const auto expected = slotsOf(copy);

    PushUndo();
    b.Clear();
    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    EXPECT_EQ(slotsOf(*ObjectList), expected);
    ASSERT_TRUE(StepUndoHistory(*RedoList, *UndoList));
    EXPECT_EQ(ObjectList->Count(), 0);
    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    EXPECT_EQ(slotsOf(*ObjectList), expected);
}

TEST_F(UndoTest, UndoBringsBackInnerLayersWithTheirElementsAndTheBoardName)
{
    BoardPageValues page{160.0, 100.0, "Board 1", true};
    DesignHooks.ReadBoardPage = [&] { return page; };
    PanelApplyBoard();
    addPad(*ObjectList, 0, 0, LayerI1);
    addTrack(*ObjectList, {{0, 0}, {5, 5}}, LayerI2);
    addPad(*ObjectList, 9, 0, LayerC1);
    std::vector<int> refreshed;
    BoardView.RefreshLayerButton = [&](int layer) { refreshed.push_back(layer); };

    // The panel takes the snapshot before it switches the layers off.
    PushUndo();
    page.InnerLayers = false;
    page.Name = "Renamed";
    PanelApplyBoard();
    ASSERT_EQ(ObjectList->Count(), 1);
    ASSERT_EQ(InnerLayersEnabled, 0);
    ASSERT_EQ(BoardTabs[0], "Renamed ");

    refreshed.clear();
    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    EXPECT_EQ(ObjectList->Count(), 3);
    EXPECT_EQ(InnerLayersEnabled, 1);
    EXPECT_TRUE(IsLayerVisible(LayerI1) && IsLayerVisible(LayerI2)) << "the elements come back shown";
    EXPECT_EQ(refreshed, (std::vector<int>{LayerI1, LayerI2}));
    EXPECT_EQ(BoardTabs[0], "Board 1 ");

    ASSERT_TRUE(StepUndoHistory(*RedoList, *UndoList));
    EXPECT_EQ(ObjectList->Count(), 1);
    EXPECT_EQ(InnerLayersEnabled, 0);
    EXPECT_FALSE(IsLayerVisible(LayerI1));
    EXPECT_EQ(BoardTabs[0], "Renamed ");
    BoardView.RefreshLayerButton = nullptr;
    DesignHooks = DesignToolHooks{};
}

// Revoking a change gives back everything its snapshots displaced: the
// board with its selection, the oldest snapshots dropped beyond the depth,
// the redo list and the modified mark, the very entries that were there.
TEST_F(UndoTest, RevokeTakesBackWhatTheSnapshotsDisplaced)
{
    addPad(*ObjectList, 1000, -2000);
    addText(*ObjectList, "R1");
    addPad(*ObjectList, 9000, -2000);
    SetElementSelected((*ObjectList)[1], true);
    const std::vector<std::string> before = describe(*ObjectList);
    struct Case {
        const char* name;
        int pushes;      // snapshots the change takes
        bool held;       // under a TUndoRevocationHold
        std::uint8_t modified;
        bool suspended;  // taken back from inside a command that suspends snapshots
    } cases[] = {
        {"one snapshot, full history", 1, false, 0, false},
        {"two snapshots held", 2, true, 1, false},
        {"inside a command of several steps", 1, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoList->clear();
        RedoList->clear();
        UndoDepth = 2;
        for (int k = 0; k < 3; ++k)
            PushUndo();
        RedoList->push_back(std::make_unique<TUndoEntry>());
        RedoList->push_back(std::make_unique<TUndoEntry>());
        std::vector<const TUndoEntry*> undo, redo;
        for (const auto& e : *UndoList)
            undo.push_back(e.get());
        for (const auto& e : *RedoList)
            redo.push_back(e.get());
        DocumentModified = c.modified;
        std::optional<TUndoRevocationHold> hold;
        if (c.held)
            hold.emplace();
        const std::uint64_t count = UndoPushCount();
        for (int k = 0; k < c.pushes; ++k) {
            PushUndo();
            (*ObjectList)[0]->Move(5000, 0);
            (*ObjectList)[1]->Selected = 0;
            BoardWidth += 10;
        }
        EXPECT_EQ(UndoPushCount(), count + std::uint64_t(c.pushes));
        {
            ScopedValue<std::uint8_t> suspend(UndoSuspended, c.suspended ? std::uint8_t(1) : UndoSuspended);
            ASSERT_TRUE(RevokeUndoPushes(c.pushes));
        }
        EXPECT_EQ(describe(*ObjectList), before) << "the text selected again";
        EXPECT_TRUE((*ObjectList)[1]->Selected && (*ObjectList)[1]->Strokes[0]->Selected);
        EXPECT_EQ(BoardWidth, 1600000);
        std::vector<const TUndoEntry*> undoAfter, redoAfter;
        for (const auto& e : *UndoList)
            undoAfter.push_back(e.get());
        for (const auto& e : *RedoList)
            redoAfter.push_back(e.get());
        EXPECT_EQ(undoAfter, undo);
        EXPECT_EQ(redoAfter, redo);
        EXPECT_EQ(DocumentModified, c.modified);
    }
}

// Taken back, the selection is what it was flag by flag: a text selected
// with its strokes not (as a paste leaves it), a stroke selected alone.
TEST_F(UndoTest, RevokeGivesBackEveryStrokesSelectionFlag)
{
    TObjekt* pasted = addText(*ObjectList, "R1");
    TObjekt* other = addText(*ObjectList, "R2");
    pasted->Selected = 1;
    other->Strokes[1]->Selected = 1;
    const auto flags = [] {
        std::vector<int> f;
        for (const TObjekt* e : *ObjectList) {
            f.push_back(e->Selected);
            for (const TObjekt* s : e->Strokes)
                f.push_back(s->Selected);
        }
        return f;
    };
    const std::vector<int> before = flags();
    PushUndo();
    for (TObjekt* e : *ObjectList)
        SetElementSelected(e, e == other);
    ASSERT_TRUE(RevokeUndoPushes(1));
    EXPECT_EQ(flags(), before);
}

// A snapshot that no guard watches starts a command that waits for its
// check; later snapshots join it and stay revocable with it until it is
// ended, and what takes its snapshots away, or the board, ends it.
TEST_F(UndoTest, AnUncheckedCommandLastsUntilItIsEndedOrItsSnapshotsGo)
{
    addPad(*ObjectList, 1000, -2000);
    AddBoard("Board 2", 800000, 400000);
    SwitchBoard(0);
    struct Case {
        const char* name;
        std::function<void()> then;  // after the command's two snapshots
        bool pending;                // still waiting afterwards
    } cases[] = {
        {"nothing", [] {}, true},
        {"one of its snapshots dropped", [] { DropLastUndo(); }, true},
        {"both dropped", [] { DropLastUndo(); DropLastUndo(); }, false},
        {"taken back", [] { ASSERT_TRUE(RevokeUndoPushes(2)); }, false},
        {"an undo", [] { StepUndoHistory(*UndoList, *RedoList); }, false},
        {"another board", [] { SwitchBoard(1); }, false},
        {"checked", [] { EndUncheckedCommand(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchBoard(0);
        EndUncheckedCommand();
        UndoList->clear();
        PushUndo();
        EndUncheckedCommand();  // an earlier command, checked
        const std::uint64_t start = UndoPushCount();
        PushUndo();
        ASSERT_TRUE(UncheckedCommandPending());
        EXPECT_EQ(UncheckedCommandStart(), start);
        (*ObjectList)[0]->Move(100, 0);
        PushUndo();
        EXPECT_EQ(UncheckedCommandStart(), start) << "the second snapshot joins the first";
        EXPECT_EQ(SnapshotsSince(start), 2);
        c.then();
        EXPECT_EQ(UncheckedCommandPending(), c.pending);
    }

    // Under a hold a snapshot belongs to the guard that holds it.
    SwitchBoard(0);
    EndUncheckedCommand();
    {
        TUndoRevocationHold hold;
        PushUndo();
        EXPECT_FALSE(UncheckedCommandPending());
    }
    // Both snapshots of a waiting command go back together, and with them
    // the command.
    const float x = (*ObjectList)[0]->Pos.X;
    PushUndo();
    (*ObjectList)[0]->Move(100, 0);
    PushUndo();
    (*ObjectList)[0]->Move(100, 0);
    ASSERT_TRUE(RevokeUndoPushes(2));
    EXPECT_EQ((*ObjectList)[0]->Pos.X, x);
    EXPECT_FALSE(UncheckedCommandPending());

    PushUndo();
    DetachCurrentBoard();
    EXPECT_FALSE(UncheckedCommandPending()) << "the boards gone";
}

TEST_F(UndoTest, RevokeRefusesWhatItNoLongerKnows)
{
    addPad(*ObjectList, 1000, -2000);
    struct Case {
        const char* name;
        std::function<void()> between;  // after the change's one snapshot
        int count;
    } cases[] = {
        {"an undo came between", [] { StepUndoHistory(*UndoList, *RedoList); }, 1},
        {"the snapshot was dropped", [] { DropLastUndo(); }, 1},
        {"a later command's snapshot without a hold",
         [] {
             PushUndo();
             EndUncheckedCommand();
         },
         2},
        {"nothing to revoke", [] {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoList->clear();
        // Two commands of a snapshot each, each checked after its event.
        for (int k = 0; k < 2; ++k) {
            PushUndo();
            EndUncheckedCommand();
        }
        c.between();
        const std::vector<std::string> board = describe(*ObjectList);
        const std::size_t undo = UndoList->size(), redo = RedoList->size();
        EXPECT_FALSE(RevokeUndoPushes(c.count));
        EXPECT_EQ(describe(*ObjectList), board);
        EXPECT_EQ(UndoList->size(), undo);
        EXPECT_EQ(RedoList->size(), redo);
    }
    // The newest snapshot is always known.
    (*ObjectList)[0]->Move(1, 1);
    EXPECT_TRUE(RevokeUndoPushes(1));
}

}  // namespace

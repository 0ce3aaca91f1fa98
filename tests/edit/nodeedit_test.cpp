// Dragging the handles of the single selected track, zone or circle, and
// the node menu's commands: what each gesture or command leaves in the
// element, which ones leave no undo entry, and that one undo step brings
// the board back byte for byte.

#include "tests/edit/controller_fixture.h"

#include <cmath>
#include <numbers>

#include "edit/nodecommands.h"
#include "edit/nodeedit.h"
#include "model/elementstream.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"

namespace {

int UndoCount() { return static_cast<int>(UndoList->size()); }

class NodeEditTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        view_.SetClientSize(800, 600, 820, 620);
        view_.Repaint();
        Grid = 10000;
        CurrentTrackWidth = 2000;
        InstallNodeEditing(controller_);
    }
    // Selects an element with a click, then drags from a pixel along a path;
    // the first move after a picking press is swallowed, so it is doubled.
    void Select(TPoint p) { Click(p); }
    void NodeDrag(TPoint from, std::vector<TPoint> path, TShiftState mods = 0)
    {
        path.insert(path.begin(), from);
        Drag(from, path, mods);
    }
    // Undo restores the board as it was before.
    void ExpectUndoRestores(const std::vector<std::uint8_t>& before)
    {
        ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
        EXPECT_EQ(BoardBytes(), before);
    }
};

using Pts = std::vector<TFloatPoint>;

TEST_F(NodeEditTest, TrackAndZoneDrags)
{
    struct Case {
        const char* name;
        bool zone;
        TPoint grab;
        std::vector<TPoint> path;
        TShiftState mods;
        Pts expected;
    };
    // Track (20,-50) (100,-50) (100,-150) mm/1000; zone 20..80 square.
    const Case cases[] = {
        {"vertex in grid steps from its old place", false, {100, 50}, {{130, 52}}, 0,
         {{20000, -50000}, {130000, -50000}, {100000, -150000}}},
        {"vertex free with Ctrl", false, {100, 50}, {{133, 52}}, ssCtrl,
         {{20000, -50000}, {133000, -52000}, {100000, -150000}}},
        {"edge midpoint inserts a vertex on the grid", false, {60, 50}, {{63, 78}}, 0,
         {{20000, -50000}, {60000, -80000}, {100000, -50000}, {100000, -150000}}},
        {"inserted vertex dropped back on its midpoint goes", false, {60, 50}, {{60, 80}, {62, 51}}, 0,
         {{20000, -50000}, {100000, -50000}, {100000, -150000}}},
        {"inserted vertex held within 10 pixels", false, {60, 50}, {{60, 70}, {63, 56}}, ssCtrl,
         {{20000, -50000}, {100000, -50000}, {100000, -150000}}},
        {"inserted vertex follows beyond 10 pixels", false, {60, 50}, {{60, 70}, {72, 58}}, ssCtrl,
         {{20000, -50000}, {72000, -58000}, {100000, -50000}, {100000, -150000}}},
        {"Alt moves a whole edge", false, {60, 50}, {{60, 70}}, ssAlt,
         {{20000, -70000}, {100000, -70000}, {100000, -150000}}},
        {"Alt moves the closing edge of a zone", true, {20, 50}, {{9, 50}}, ssAlt,
         {{10000, -20000}, {80000, -20000}, {80000, -80000}, {10000, -80000}}},
        {"zone vertex", true, {80, 80}, {{90, 91}}, 0,
         {{20000, -20000}, {80000, -20000}, {90000, -90000}, {20000, -80000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList->Clear();
        UndoList->clear();
        TObjekt* e = c.zone ? AddZone(20000, -20000, 80000, -80000)
                            : AddTrack({{20000, -50000}, {100000, -50000}, {100000, -150000}});
        view_.Repaint();
        Select(c.zone ? TPoint{50, 50} : TPoint{40, 50});
        ASSERT_TRUE(e->Selected);
        const auto before = BoardBytes();
        NodeDrag(c.grab, c.path, c.mods);
        EXPECT_EQ(e->Points, c.expected);
        EXPECT_EQ(e->Shown, 1);
        EXPECT_EQ(NodeEditing, 0);
        EXPECT_EQ(UndoCount(), 1);
        ExpectUndoRestores(before);
    }
}

TEST_F(NodeEditTest, PressAndReleaseOnAHandleChangesNothing)
{
    TObjekt* t = AddTrack({{20000, -50000}, {100000, -50000}});
    view_.Repaint();
    Select({40, 50});
    for (TPoint handle : {TPoint{60, 50}, TPoint{100, 50}}) {
        Click(handle);
        EXPECT_EQ(t->Points.size(), 2u);
        EXPECT_EQ(UndoCount(), 0);
        EXPECT_EQ(DocumentModified, 0);
    }
}

TEST_F(NodeEditTest, DragCapturedByAPadEndsOnItsCentre)
{
    AddPad(100000, -120000);
    TObjekt* t = AddTrack({{20000, -50000}, {100000, -50000}});
    view_.Repaint();
    Select({40, 50});
    NodeDrag({100, 50}, {{103, 117}});
    EXPECT_EQ(t->Points.back(), FloatPoint(100000, -120000));
}

TEST_F(NodeEditTest, EscapeDuringADragPutsTheElementBack)
{
    TObjekt* t = AddTrack({{20000, -50000}, {100000, -50000}});
    view_.Repaint();
    Select({40, 50});
    const auto before = BoardBytes();
    controller_.MouseDown(TMouseButton::Left, ssLeft, 60, 50);
    controller_.MouseMove(ssLeft, 60, 50);
    controller_.MouseMove(ssLeft, 60, 90);
    ASSERT_EQ(t->Points.size(), 3u);
    controller_.KeyDown(Qt::Key_Escape, 0);
    EXPECT_EQ(BoardBytes(), before);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(t->Shown, 1);
}

// Angle of a pixel seen from the circle's centre at (50, 50) px, degrees.
double PixelAngle(int x, int y)
{
    double a = std::atan2(50.0 - y, x - 50.0) * 180 / std::numbers::pi;
    return a < 0 ? a + 360 : a;
}

TEST_F(NodeEditTest, ArcHandleDrags)
{
    struct Case {
        const char* name;
        TPoint to;
        TShiftState mods;
        std::int32_t start;  // 1/1000 degree
        float outer, inner;
    };
    // Centre (50, -50) mm/1000, centre-line radius 20000, ring width 4000,
    // arc 0..90 degrees; handle 0 at pixel (70, 50).
    const Case cases[] = {
        {"15-degree steps", {65, 37}, 0, 45000, 22000, 18000},
        {"below the start angle wraps into 0..359999", {67, 60}, 0, 330000, 22000, 18000},
        // The angle from the centre is taken in whole degrees.
        {"free angle with Ctrl", {65, 37}, ssCtrl, std::int32_t(std::lround(PixelAngle(65, 37)) * 1000), 22000,
         18000},
        {"Alt changes the radius in grid steps", {81, 52}, ssAlt, 0, 32000, 28000},
        {"Alt and Ctrl change it freely", {77, 50}, ssAlt | ssCtrl, 0, 29000, 25000},
        {"the inner radius never goes below zero", {50, 50}, ssAlt, 0, 4000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList->Clear();
        UndoList->clear();
        TObjekt* e = ObjectList->Add();
        e->InitCircle(FloatPoint(50000, -50000), 22000, 18000, LayerC1);
        e->StartAngle() = 0;
        e->StopAngle() = 90000;
        CurrentTrackWidth = 4000;
        view_.Repaint();
        Select({70, 50});
        ASSERT_TRUE(e->Selected);
        const auto before = BoardBytes();
        NodeDrag({70, 50}, {c.to}, c.mods);
        EXPECT_EQ(e->StartAngle(), c.start);
        EXPECT_EQ(e->StopAngle(), 90000);
        EXPECT_FLOAT_EQ(e->Size.X, c.outer);
        EXPECT_FLOAT_EQ(e->Size.Y, c.inner);
        EXPECT_GE(e->Size.Y, 0.0f);
        EXPECT_EQ(e->Shown, 1);
        ExpectUndoRestores(before);
    }
}

// ---------------------------------------------------------------------------
// Node menu commands.

class NodeCommandTest : public NodeEditTest {
protected:
    // Runs a command on a node; checks the undo entries and that one undo
    // step restores the board.
    bool Run(bool (*command)(TBoardController&), TObjekt* e, int node)
    {
        NodeIndex = IndexOf(e);
        NodeHandle = node;
        UndoList->clear();
        const auto before = BoardBytes();
        const bool changed = command(controller_);
        EXPECT_EQ(UndoCount(), changed ? 1 : 0);
        if (!changed)
            EXPECT_EQ(BoardBytes(), before);
        undoRestores_ = [this, before] { ExpectUndoRestores(before); };
        return changed;
    }
    std::function<void()> undoRestores_;
};

TEST_F(NodeCommandTest, SplitAtAnInnerVertex)
{
    CurrentClearance = 3000;
    TObjekt* t = AddTrack({{0, 0}, {10000, 0}, {20000, 0}, {30000, 10000}, {40000, 10000}}, LayerC2, 2500);
    t->Cutout = 1;
    t->Clearance = 1234;
    ASSERT_TRUE(Run(SplitTrack, t, 2));
    ASSERT_EQ(ObjectList->Count(), 2);
    const TObjekt* n = (*ObjectList)[1];
    EXPECT_EQ(t->Points, (Pts{{0, 0}, {10000, 0}, {20000, 0}}));
    EXPECT_EQ(n->Points, (Pts{{40000, 10000}, {30000, 10000}, {20000, 0}}));
    EXPECT_EQ(n->Width, 2500);
    EXPECT_EQ(n->Layer, LayerC2);
    EXPECT_EQ(n->Cutout, 1);
    EXPECT_EQ(n->Clearance, 3000);
    undoRestores_();
    t = (*ObjectList)[0];

    // At an end, or on a zone, a split cannot happen.
    TObjekt* z = AddZone(0, 0, 50000, -50000);
    for (auto [e, node] : {std::pair{t, 0}, std::pair{t, 4}, std::pair{z, 1}}) {
        EXPECT_FALSE(Run(SplitTrack, e, node));
    }
}

TEST_F(NodeCommandTest, JoinAtAnEnd)
{
    ScopedMessageBoxHook answer(IDOK);
    struct Case {
        const char* name;
        float gap;  // distance of the other track's last vertex from T's first
        bool joins;
    };
    const Case cases[] = {{"0.15 mm apart", 1500, true}, {"0.2 mm apart", 2000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList->Clear();
        TObjekt* t = AddTrack({{50000, 0}, {80000, 0}, {80000, 30000}});
        AddTrack({{0, 20000}, {20000, 20000}, {50000 - c.gap, 0}});
        const std::size_t shown = answer.requests().size();
        EXPECT_EQ(Run(JoinTracks, t, 0), c.joins);
        ASSERT_EQ(answer.requests().size(), shown + 1);
        if (c.joins) {
            EXPECT_EQ(answer.requests().back().text, "Tracks are joined.");
            ASSERT_EQ(ObjectList->Count(), 1);
            EXPECT_EQ(t->Points, (Pts{{0, 20000}, {20000, 20000}, {50000 - c.gap, 0}, {80000, 0}, {80000, 30000}}));
            undoRestores_();
        } else {
            EXPECT_EQ(answer.requests().back().text, "No track found to join.");
            EXPECT_EQ(ObjectList->Count(), 2);
        }
    }

    // At the last vertex the partner's far end comes last; its first vertex
    // is tried before its last.
    ObjectList->Clear();
    TObjekt* t = AddTrack({{0, 0}, {10000, 0}});
    AddTrack({{10500, 0}, {10500, 30000}});
    ASSERT_TRUE(Run(JoinTracks, t, 1));
    EXPECT_EQ(t->Points, (Pts{{0, 0}, {10500, 0}, {10500, 30000}}));
    undoRestores_();
    // An inner vertex is no end.
    TObjekt* u = AddTrack({{0, 0}, {10000, 0}, {20000, 5000}});
    AddTrack({{10000, 0}, {10000, 30000}});
    EXPECT_FALSE(Run(JoinTracks, u, 1));
}

TEST_F(NodeCommandTest, RemoveAndSnapNodes)
{
    Origin = TPoint{3000, -2000};  // the grid runs through the origin
    TObjekt* t = AddTrack({{1000, 1000}, {12000, -9000}, {14000, -11000}});
    ASSERT_TRUE(Run(SnapNodeToGrid, t, 1));
    EXPECT_EQ(t->Points, (Pts{{1000, 1000}, {13000, -12000}, {14000, -11000}}));
    undoRestores_();
    t = (*ObjectList)[0];

    // Two vertices landing on one grid point stay two.
    ASSERT_TRUE(Run(SnapAllNodesToGrid, t, 0));
    EXPECT_EQ(t->Points, (Pts{{3000, -2000}, {13000, -12000}, {13000, -12000}}));
    undoRestores_();
    t = (*ObjectList)[0];

    ASSERT_TRUE(Run(RemoveNode, t, 1));
    EXPECT_EQ(t->Points, (Pts{{1000, 1000}, {14000, -11000}}));
    undoRestores_();
    // A track keeps two vertices, a zone three.
    TObjekt* two = AddTrack({{0, 0}, {10000, 0}});
    EXPECT_FALSE(Run(RemoveNode, two, 0));
    TObjekt* z = AddZone(0, 0, 50000, -50000);
    ASSERT_TRUE(Run(RemoveNode, z, 3));
    EXPECT_EQ(z->Points.size(), 3u);
    EXPECT_FALSE(Run(RemoveNode, z, 0));
}

}  // namespace

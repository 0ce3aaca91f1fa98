// Drawing tracks and zones through the controller: the bend modes, what a
// finished, abandoned or closed element looks like, the keys while drawing
// (Space, Delete, arrows, F9, F11), the via key, and the hover highlight
// of the idle track tool.

#include "tests/edit/controller_fixture.h"

#include <Qt>

#include "edit/tracktool.h"
#include "platform/messagebox.h"

namespace {

class TrackToolTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // Room for the drawings without scrolling at the edges.
        view_.SetClientSize(800, 600, 820, 620);
        view_.Repaint();
        Grid = 10000;
        tool_ = &InstallTrackZoneTool(controller_);
        CurrentTrackWidth = 2000;
    }
    // A click of the tool at a board point, with the move that comes first.
    void At(TFloatPoint p, TShiftState mods = 0)
    {
        const TPoint px = Px(p.X, p.Y);
        controller_.MouseMove(mods, px.X, px.Y);
        Click(px, mods);
    }
    void RightClick()
    {
        controller_.MouseDown(TMouseButton::Right, ssRight, 10, 10);
        controller_.MouseUp(TMouseButton::Right, 0, 10, 10);
    }
    bool Key(int key, TShiftState mods = 0) { return controller_.KeyDown(key, mods); }
    static std::vector<TFloatPoint> Points(const TObjekt* e) { return e->Points; }

    TTrackZoneTool* tool_ = nullptr;
};

TEST_F(TrackToolTest, BendModes)
{
    // The bend point for a cursor up right and down left of the anchor.
    struct Case {
        std::int32_t mode;
        TFloatPoint upRight;
        TFloatPoint downLeft;
    };
    const Case cases[] = {
        {0, {20000, 0}, {0, -20000}},        // straight, then 45 degrees
        {1, {10000, 10000}, {-10000, -10000}},  // 45 degrees, then straight
        {2, {0, 10000}, {0, -30000}},         // vertical, then horizontal
        {3, {30000, 0}, {-10000, 0}},         // horizontal, then vertical
        {4, {30000, 10000}, {-10000, -30000}},  // direct
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(BendPointOf({0, 0}, {30000, 10000}, c.mode), c.upRight);
        EXPECT_EQ(BendPointOf({0, 0}, {-10000, -30000}, c.mode), c.downLeft);
    }

    // The bend seen in the preview is what the click fixes; a bend on the
    // anchor or on the clicked point adds no vertex.
    struct Drawn {
        std::int32_t mode;
        TFloatPoint to;
        std::vector<TFloatPoint> points;
    };
    const TFloatPoint a{100000, -100000};
    const Drawn drawn[] = {
        {0, {400000, -200000}, {a, {300000, -100000}, {400000, -200000}}},
        {1, {400000, -200000}, {a, {200000, -200000}, {400000, -200000}}},
        {2, {400000, -200000}, {a, {100000, -200000}, {400000, -200000}}},
        {3, {400000, -200000}, {a, {400000, -100000}, {400000, -200000}}},
        {4, {400000, -200000}, {a, {400000, -200000}}},
        {2, {400000, -100000}, {a, {400000, -100000}}},
        {3, {400000, -100000}, {a, {400000, -100000}}},
    };
    controller_.SetTool(ToolTrack);
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(testing::Message() << "mode " << d.mode << " to " << d.to.X);
        ObjectList->Clear();
        DragState.BendMode = d.mode;
        At(a);
        At(d.to);
        RightClick();
        ASSERT_EQ(ObjectList->Count(), 1);
        EXPECT_EQ(Points((*ObjectList)[0]), d.points);
        EXPECT_EQ(Tool, ToolTrack);  // the right click only finishes
        EXPECT_EQ(DragState.Drawing, 0);
    }

    // Space cycles the mode and the help line follows.
    int helpLines = 0;
    controller_.Hooks.UpdateHelpLine = [&] { ++helpLines; };
    DragState.BendMode = 3;
    At(a);
    EXPECT_TRUE(Key(Qt::Key_Space));
    EXPECT_EQ(DragState.BendMode, 4);
    EXPECT_TRUE(Key(Qt::Key_Space));
    EXPECT_EQ(DragState.BendMode, 0);
    EXPECT_GE(helpLines, 2);
    controller_.MouseEnter();
    EXPECT_TRUE(controller_.HelpLine(false, false, "").SpaceVisible);
}

TEST_F(TrackToolTest, AbandonedElementsLeaveNoTrace)
{
    PushUndo();  // some earlier change
    const std::size_t undo = UndoList->size();
    struct Case {
        const char* name;
        std::uint8_t tool;
        std::vector<TFloatPoint> clicks;
    };
    const Case cases[] = {
        {"track clicked twice on one point", ToolTrack, {{100000, -100000}, {100000, -100000}}},
        {"zone of two vertices", ToolZone, {{100000, -100000}, {300000, -100000}}},
        {"zone of one vertex", ToolZone, {{100000, -100000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller_.SetTool(c.tool);
        DragState.BendMode = 4;
        for (const TFloatPoint& p : c.clicks)
            At(p);
        EXPECT_EQ(ObjectList->Count(), 1);  // the open element
        RightClick();
        EXPECT_EQ(ObjectList->Count(), 0);
        EXPECT_EQ(UndoList->size(), undo);
    }

    // A tool change finishes by the same rules.
    controller_.SetTool(ToolTrack);
    At({100000, -100000});
    controller_.SetTool(ToolEdit);
    EXPECT_EQ(ObjectList->Count(), 0);
    EXPECT_EQ(UndoList->size(), undo);
}

TEST_F(TrackToolTest, ZoneClosesOnItsFirstVertexWithoutADuplicate)
{
    controller_.SetTool(ToolZone);
    DragState.BendMode = 4;
    const std::vector<TFloatPoint> corners{
        {100000, -100000}, {300000, -100000}, {300000, -300000}};
    for (const TFloatPoint& p : corners)
        At(p);
    // The closing segment bends (horizontal, then vertical): the bend is
    // kept, the click on the first vertex adds nothing.
    DragState.BendMode = 3;
    At(corners.front());
    ASSERT_EQ(ObjectList->Count(), 1);
    const TObjekt* z = (*ObjectList)[0];
    EXPECT_EQ(DragState.Drawing, 0);
    EXPECT_EQ(z->Closed, 1);
    EXPECT_EQ(Points(z), (std::vector<TFloatPoint>{{100000, -100000}, {300000, -100000}, {300000, -300000},
                                                   {100000, -300000}}));
    EXPECT_EQ(UndoList->size(), 1u);

    // A zone finished with a right click keeps its vertices and is closed.
    DragState.BendMode = 4;
    for (const TFloatPoint& p : corners)
        At({p.X + 400000, p.Y});
    RightClick();
    ASSERT_EQ(ObjectList->Count(), 2);
    EXPECT_EQ((*ObjectList)[1]->Points.size(), 3u);
    EXPECT_EQ((*ObjectList)[1]->Closed, 1);
}

TEST_F(TrackToolTest, CutoutOnSilkscreenGoesToCopper)
{
    bool cutout = true;
    controller_.Hooks.CutoutButtonDown = [&] { return cutout; };
    struct Case {
        std::uint8_t active;
        bool cutout;
        std::uint8_t layer;
    };
    const Case cases[] = {
        {LayerS1, true, LayerC1}, {LayerS2, true, LayerC2}, {LayerI1, true, LayerI1}, {LayerS1, false, LayerS1},
    };
    controller_.SetTool(ToolZone);
    DragState.BendMode = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.active));
        ObjectList->Clear();
        ActiveLayer = c.active;
        cutout = c.cutout;
        for (const TFloatPoint& p : {TFloatPoint{100000, -100000}, {300000, -100000}, {300000, -300000}})
            At(p);
        RightClick();
        ASSERT_EQ(ObjectList->Count(), 1);
        EXPECT_EQ((*ObjectList)[0]->Layer, c.layer);
        EXPECT_EQ((*ObjectList)[0]->Cutout, c.cutout ? 1 : 0);
        EXPECT_EQ(ActiveLayer, c.active);
    }
}

TEST_F(TrackToolTest, ViaKeyPressedTwiceRestoresTheBoardAndTheLayer)
{
    for (std::uint8_t start : {LayerC1, LayerI1}) {
        SCOPED_TRACE(int(start));
        ObjectList->Clear();
        UndoList->clear();
        ActiveLayer = start;
        controller_.SetTool(ToolTrack);
        DragState.BendMode = 4;
        At({100000, -100000});
        At({300000, -100000});
        TObjekt* first = ObjectList->Last();

        EXPECT_TRUE(Key(Qt::Key_F9));
        ASSERT_EQ(ObjectList->Count(), 3);
        const TObjekt* via = (*ObjectList)[1];
        EXPECT_EQ(via->Kind, KindPad);
        EXPECT_EQ(via->Via, 1);
        EXPECT_EQ(via->Pos, (TFloatPoint{300000, -100000}));
        EXPECT_EQ(ActiveLayer, start == LayerC1 ? LayerC2 : LayerC1);
        EXPECT_EQ(ObjectList->Last()->Layer, ActiveLayer);
        EXPECT_EQ(Points(ObjectList->Last()), (std::vector<TFloatPoint>{{300000, -100000}}));
        EXPECT_EQ(DragState.Drawing, 1);

        EXPECT_TRUE(Key(Qt::Key_F9));
        ASSERT_EQ(ObjectList->Count(), 1);
        EXPECT_EQ(ObjectList->Last(), first);
        EXPECT_EQ(ActiveLayer, start);
        EXPECT_EQ(DragState.Drawing, 1);
        EXPECT_EQ(UndoList->size(), 1u);  // the first track's own

        // The first track goes on.
        At({300000, -300000});
        EXPECT_EQ(first->Points.size(), 3u);
        controller_.SetTool(ToolEdit);
    }
}

TEST_F(TrackToolTest, ViaKeyOnAPadAsksBeforeMakingItAVia)
{
    TObjekt* pad = AddPad(300000, -100000);
    LanguageState = 1;
    ScopedMessageBoxHook yes(IDYES);
    controller_.SetTool(ToolTrack);
    DragState.BendMode = 4;
    At({100000, -100000});
    At({300000, -100000});
    EXPECT_TRUE(Key(Qt::Key_F9));
    ASSERT_EQ(yes.requests().size(), 1u);
    EXPECT_EQ(yes.requests()[0].text, "Change the pad into a throughhole-pad (via)?");
    EXPECT_EQ(yes.requests()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(pad->Via, 1);
    EXPECT_EQ(ObjectList->Count(), 3);  // pad, track, new track

    EXPECT_TRUE(Key(Qt::Key_F9));
    EXPECT_EQ(pad->Via, 0);
    EXPECT_EQ(ObjectList->Count(), 2);
}

TEST_F(TrackToolTest, KeysWhileDrawing)
{
    controller_.SetTool(ToolTrack);
    DragState.BendMode = 4;
    // Nothing is open: Space, Delete and the arrows are left to others.
    EXPECT_FALSE(Key(Qt::Key_Space));
    EXPECT_FALSE(Key(Qt::Key_Up));

    At({100000, -100000});
    At({300000, -100000});
    At({300000, -300000});
    TObjekt* t = ObjectList->Last();

    // Delete takes the last vertex back; the segment starts at the one before.
    EXPECT_TRUE(Key(Qt::Key_Delete));
    EXPECT_EQ(t->Points.size(), 2u);
    EXPECT_EQ(DragState.Anchor, (TFloatPoint{300000, -100000}));

    // Arrows change the width of the track and of the tool.
    std::vector<std::int32_t> widths;
    controller_.Hooks.TrackWidthChanged = [&](std::int32_t w) { widths.push_back(w); };
    struct Step {
        int key;
        TShiftState shift;
        std::int32_t width;
    };
    const Step steps[] = {
        {Qt::Key_Up, 0, 2100}, {Qt::Key_Right, 0, 2200}, {Qt::Key_Left, ssCtrl, 1200},
        {Qt::Key_Down, ssCtrl, 200}, {Qt::Key_Down, 0, 100}, {Qt::Key_Down, ssCtrl, 0},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(Key(s.key, s.shift));
        EXPECT_EQ(CurrentTrackWidth, s.width);
        EXPECT_EQ(t->Width, s.width);
    }
    EXPECT_EQ(widths.back(), 0);

    // F11 cycles the marking layers and takes the open track along; F9 off
    // a track changes sides only.
    ActiveLayer = LayerC1;
    for (std::uint8_t layer : {LayerS1, LayerS2, LayerO, LayerS1}) {
        EXPECT_TRUE(Key(Qt::Key_F11));
        EXPECT_EQ(ActiveLayer, layer);
        EXPECT_EQ(t->Layer, layer);
    }
    EXPECT_FALSE(Key(Qt::Key_F11, ssAlt));

    // Paste and the like end the open track first.
    controller_.FinishDrawing();
    EXPECT_EQ(DragState.Drawing, 0);
    EXPECT_EQ(t->Points.size(), 2u);

    controller_.SetTool(ToolEdit);
    ActiveLayer = LayerC1;
    EXPECT_TRUE(Key(Qt::Key_F9));
    EXPECT_EQ(ActiveLayer, LayerC2);
    EXPECT_TRUE(Key(Qt::Key_F9));
    EXPECT_EQ(ActiveLayer, LayerC1);
}

TEST_F(TrackToolTest, F9TakesAnOpenZoneToTheOtherSide)
{
    controller_.SetTool(ToolZone);
    DragState.BendMode = 4;
    At({100000, -100000});
    At({300000, -100000});
    EXPECT_TRUE(Key(Qt::Key_F9));
    EXPECT_EQ(ActiveLayer, LayerC2);
    EXPECT_EQ(ObjectList->Last()->Layer, LayerC2);
    EXPECT_EQ(DragState.Drawing, 1);
}

TEST_F(TrackToolTest, HoveringAPadHighlightsItsConnections)
{
    TObjekt* a = AddPad(100000, -100000);
    TObjekt* b = AddPad(300000, -100000);
    TObjekt* lone = AddPad(500000, -100000);
    a->Connections.push_back(b);
    b->Connections.push_back(a);
    lone->Selected = 1;
    controller_.SetTool(ToolTrack);
    lone->Selected = 1;

    controller_.MouseMove(0, 100, 100);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    controller_.MouseMove(0, 500, 100);  // a pad without connections
    EXPECT_TRUE(Selected().empty());
    controller_.MouseMove(0, 300, 100);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    controller_.MouseMove(0, 200, 250);
    EXPECT_TRUE(Selected().empty());
}

}  // namespace

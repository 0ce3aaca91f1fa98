// The placement and one-click tools driven through the controller, and the
// undo, group and select-all commands.

#include "tests/edit/controller_fixture.h"

#include <QWidget>

#include <memory>

#include "edit/editcommands.h"
#include "edit/placetools.h"
#include "app/tool_parameter_bar.h"
#include "model/elementstream.h"
#include "platform/binstream.h"
#include "ui/layout_spin_edit.h"

namespace {

// Runs the placement tools through the shared controller fixture, with a parameter bar whose Qt
// parent is owned here; the globals set in SetUp are the ones the cases rely on, such as the
// clearance of 3000 that placed circles and SMD pads must carry.
class PlaceToolsTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        // The base fixture sets up the controller first, because InstallPlacementTools hooks into
        // it and returns the hooks kept in hooks_.
        ControllerFixture::SetUp();
        parent_ = std::make_unique<QWidget>();
        // The bar is given the parent widget so that Qt deletes it with the parent; bar_ never
        // owns it.
        bar_ = new TToolParameterBar(parent_.get());
        hooks_ = &InstallPlacementTools(controller_, bar_);
        CurrentTrackWidth = 2000;
        CurrentClearance = 3000;
        RectangleFilled = false;
        Grid = 1000;
    }
    void TearDown() override
    {
        // RectangleFilled and PasteList are globals that some tests change, so they are cleared
        // here to keep them out of the next test.
        RectangleFilled = false;
        PasteList.Clear();
        // Resetting parent_ destroys the bar before the base fixture tears the controller down.
        parent_.reset();
        ControllerFixture::TearDown();
    }
    // A press at a pixel, the cursor put at an exact board point, a release.
    void PressTo(TPoint press, TFloatPoint release)
    {
        // Press and release share one pixel, so the drag extent comes only from the CursorPoint
        // written between them, which lets a case name an exact board point such as 50999 instead
        // of what a pixel maps to.
        controller_.MouseDown(TMouseButton::Left, ssLeft | ssCtrl, press.X, press.Y);
        DragState.CursorPoint = release;
        controller_.MouseUp(TMouseButton::Left, ssCtrl, press.X, press.Y);
    }
    // Moves carry no buttons unless a shift state is given; the paste test passes ssCtrl.
    void Move(TPoint p, TShiftState s = 0) { controller_.MouseMove(s, p.X, p.Y); }

    std::unique_ptr<QWidget> parent_;
    TToolParameterBar* bar_ = nullptr;
    // Refers to the hooks InstallPlacementTools returned by reference; the fixture never deletes
    // them.
    PlacementHooks* hooks_ = nullptr;
};

// Size.X holds the outer and Size.Y the inner radius of the placed circle; the expected pairs are
// a radius of 1000 plus and minus half the ring width. So {300, 1000, 600}, a drag of about 1044
// units, gives 1300 and 700, and a drag of 999 units places nothing.
TEST_F(PlaceToolsTest, CircleNeedsARadiusOfAtLeastATenthMillimetre)
{
    struct Case {
        float dx, dy;
        std::int32_t width;
        bool made;
        std::int32_t outer, inner;
    } cases[] = {
        {999, 0, 2000, false, 0, 0},
        {0, -999, 2000, false, 0, 0},
        {1000, 0, 2000, true, 2000, 0},
        {300, 1000, 600, true, 1300, 700},
        // A ring width wider than the diameter gives a disc, never a
        // negative inner radius.
        {1000, 0, 6000, true, 4000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " width " << c.width);
        // The list is cleared and the tool chosen again in every case, so each count covers one
        // drag only.
        ObjectList->Clear();
        CurrentTrackWidth = c.width;
        controller_.SetTool(ToolCircle);
        PressTo(Px(50000, -50000), {50000 + c.dx, -50000 + c.dy});
        ASSERT_EQ(ObjectList->Count(), c.made ? 1 : 0);
        if (!c.made)
            continue;
        const TObjekt* e = ObjectList->First();
        EXPECT_EQ(e->Kind, KindCircle);
        EXPECT_EQ(e->Pos, (TFloatPoint{50000, -50000}));
        EXPECT_EQ(e->Size.X, float(c.outer));
        EXPECT_EQ(e->Size.Y, float(c.inner));
        EXPECT_EQ(e->Clearance, 3000);
        // Drawing is back to 0 once the release has placed the circle.
        EXPECT_EQ(DragState.Drawing, 0);
    }
}

// An outline rectangle becomes a closed track of five points whose last repeats the first, and a
// filled one a zone of four; a 700 by 700 drag places nothing, while 800 by 700 is placed.
TEST_F(PlaceToolsTest, RectangleSizeAndFill)
{
    struct Case {
        float w, h;
        bool filled;
        int kind;  // -1 nothing
        std::size_t vertices;
    } cases[] = {
        {800, 700, false, KindTrack, 5},
        {700, 700, false, -1, 0},
        {800, 700, true, KindZone, 4},
        {700, 700, true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.filled ? " filled" : " outline"));
        ObjectList->Clear();
        RectangleFilled = c.filled;
        controller_.SetTool(ToolRectangle);
        PressTo(Px(40000, -40000), {40000 + c.w, -40000 - c.h});
        ASSERT_EQ(ObjectList->Count(), c.kind < 0 ? 0 : 1);
        if (c.kind < 0)
            continue;
        const TObjekt* e = ObjectList->First();
        EXPECT_EQ(e->Kind, c.kind);
        ASSERT_EQ(e->Points.size(), c.vertices);
        // Points[2] is the corner opposite the press point, the released one, in both kinds.
        EXPECT_EQ(e->Points[2], (TFloatPoint{40000 + c.w, -40000 - c.h}));
        if (!c.filled)
            EXPECT_EQ(e->Points.back(), e->Points.front());
    }
}

// With the cutout hook answering true, a rectangle becomes a cutout zone of four points even
// though RectangleFilled is still false from SetUp.
TEST_F(PlaceToolsTest, CutoutRectangleHasNoClosingVertex)
{
    controller_.Hooks.CutoutButtonDown = [] { return true; };
    controller_.SetTool(ToolRectangle);
    PressTo(Px(40000, -40000), {50000, -50000});
    ASSERT_EQ(ObjectList->Count(), 1);
    EXPECT_EQ(ObjectList->First()->Kind, KindZone);
    EXPECT_EQ(ObjectList->First()->Cutout, 1);
    EXPECT_EQ(ObjectList->First()->Points.size(), 4u);
}

TEST_F(PlaceToolsTest, PadsArePlatedOnlyOnCopper)
{
    bar_->Plating = true;
    bar_->SE_Aussen->SetValue(2.0f);
    bar_->SE_Innen->SetValue(0.8f);
    struct Case {
        std::uint8_t layer;
        std::uint8_t via;
    } cases[] = {{LayerS1, 0}, {LayerC2, 1}, {LayerO, 0}, {LayerC1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.layer));
        ObjectList->Clear();
        // ActiveLayer decides the layer of the placed pad, as checked below.
        ActiveLayer = c.layer;
        controller_.SetTool(ToolPad);
        Click(Px(30000, -30000), ssCtrl);
        ASSERT_EQ(ObjectList->Count(), 1);
        const TObjekt* e = ObjectList->First();
        EXPECT_EQ(e->Kind, KindPad);
        EXPECT_EQ(e->Layer, c.layer);
        EXPECT_EQ(e->Via, c.via);
        EXPECT_EQ(e->Size.X, 10000.0f);
        EXPECT_EQ(e->Size.Y, 4000.0f);
        EXPECT_EQ(e->Pos, (TFloatPoint{30000, -30000}));
    }
}

// Unlike the round pad, the SMD pad keeps the full bar sizes: 1.27 and 0.6 become the whole
// numbers 12700 and 6000, even though the float inputs are not exact.
TEST_F(PlaceToolsTest, SmdPadTakesTheBarSizesRounded)
{
    bar_->SE_SMDPad_X->SetValue(1.27f);
    bar_->SE_SMDPad_Y->SetValue(0.6f);
    controller_.SetTool(ToolSmdPad);
    Click(Px(30000, -30000), ssCtrl);
    ASSERT_EQ(ObjectList->Count(), 1);
    const TObjekt* e = ObjectList->First();
    EXPECT_EQ(e->Kind, KindSmdPad);
    EXPECT_EQ(e->Size, (TFloatPoint{12700, 6000}));
    EXPECT_EQ(e->Pos, (TFloatPoint{30000, -30000}));
    EXPECT_EQ(e->Clearance, 3000);
}

// Connecting two pads adds each to the other's list and takes one undo step; connecting the same
// two again removes the link from both lists and takes a second step.
TEST_F(PlaceToolsTest, ConnectionToolTogglesBothWays)
{
    TObjekt* a = AddPad(20000, -20000);
    TObjekt* b = AddPad(60000, -20000);
    controller_.SetTool(ToolConnection);
    auto connect = [&](TObjekt* from, TObjekt* to) {
        const TPoint pf = Px(from->Pos.X, from->Pos.Y), pt = Px(to->Pos.X, to->Pos.Y);
        Move(pf);
        Click(pf);
        Move(pt);
        Click(pt);
    };
    connect(a, b);
    EXPECT_EQ(a->Connections, std::vector<TObjekt*>{b});
    EXPECT_EQ(b->Connections, std::vector<TObjekt*>{a});
    EXPECT_EQ(UndoList->size(), 1u);
    connect(b, a);
    EXPECT_TRUE(a->Connections.empty());
    EXPECT_TRUE(b->Connections.empty());

    // A second click on the first pad, or on empty board, changes nothing.
    const TPoint pa = Px(a->Pos.X, a->Pos.Y);
    Move(pa);
    Click(pa);
    Click(pa);
    Move(Px(40000, -70000));
    Click(Px(40000, -70000));
    EXPECT_TRUE(a->Connections.empty());
    // Neither the repeated click on the first pad nor the click on empty board added an undo step
    // beyond the two toggles.
    EXPECT_EQ(UndoList->size(), 2u);
}

// Only pads on the outer copper layers C1 and C2 flip their solder mask; an inner layer, enabled
// here through InnerLayersEnabled, and S1 are left alone, and the tool never selects what it
// clicks.
TEST_F(PlaceToolsTest, SolderMaskToolOnlyOnOuterCopper)
{
    struct Case {
        std::uint8_t layer;
        bool via;
        bool toggles;
    } cases[] = {{LayerC1, true, true}, {LayerC2, false, true}, {LayerI1, false, false}, {LayerS1, false, false}};
    InnerLayersEnabled = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.layer));
        ObjectList->Clear();
        TObjekt* e = ObjectList->Add();
        e->InitSmdPad({50000, -50000}, 8000, 8000, c.layer);
        // For the via case the SMD pad is thrown away and replaced by a through pad on the same
        // layer.
        if (c.via) {
            ObjectList->Clear();
            e = AddPad(50000, -50000, c.layer, true);
        }
        // The mask is compared with its starting value, so the case does not depend on the default
        // a pad gets.
        const std::uint8_t before = e->SolderMask;
        controller_.SetTool(ToolSolderMask);
        Move(Px(50000, -50000));
        Click(Px(50000, -50000));
        EXPECT_EQ(e->SolderMask != before, c.toggles);
        EXPECT_EQ(e->Selected, 0);
    }
}

TEST_F(PlaceToolsTest, ZoomFrameOrStep)
{
    controller_.SetTool(ToolZoom);
    const double z0 = Zoom;
    // A click zooms in by one step.
    Click(Px(50000, -50000));
    EXPECT_NEAR(Zoom, z0 * 1.4, z0 * 0.01);

    // A frame wider and higher than 8 pixels fills the view.
    Zoom = 0.001;
    // Zoom is dropped far out and the paint box resized and scrolled to zero before the drag, so
    // the frame starts from a known view.
    view_.SizePaintBox();
    view_.SetScrollX(0);
    view_.SetScrollY(0);
    Drag(Px(10000, -10000), {Px(20000, -20000), Px(30000, -30000)});
    EXPECT_GT(Zoom, 0.01);
    // No frame stays drawn once the zoom frame is released.
    EXPECT_EQ(DragState.FrameShown, 0);
}

// The pad's position is the reference: with the cursor at (70000, -50000) the shift is (58000,
// -42000), so the track's first point (5000, -2000) lands at (63000, -44000).
TEST_F(PlaceToolsTest, PastePutsTheReferencePointUnderTheCursor)
{
    TObjekt* p = PasteList.Add();
    p->InitPad({12000, -8000}, LayerC1, 4000, 1000, FormRound);
    TObjekt* t = PasteList.Add();
    t->InitTrack(1000, LayerC1);
    t->Points = {{5000, -2000}, {30000, -2000}};
    p->Connections.clear();

    controller_.SetTool(ToolPaste);
    Move(Px(60000, -40000), ssCtrl);
    Move(Px(70000, -50000), ssCtrl);
    Click(Px(70000, -50000), ssCtrl);
    ASSERT_EQ(ObjectList->Count(), 2);
    EXPECT_EQ((*ObjectList)[0]->Pos, (TFloatPoint{70000, -50000}));
    EXPECT_EQ((*ObjectList)[1]->Points[0], (TFloatPoint{63000, -44000}));
    // The copies form one group, and the paste list is kept.
    ASSERT_FALSE((*ObjectList)[0]->Groups.empty());
    EXPECT_EQ((*ObjectList)[0]->Groups, (*ObjectList)[1]->Groups);
    EXPECT_EQ(PasteList.Count(), 2);
    // Placing the paste ends paste mode and hands back the edit tool with nothing selected.
    EXPECT_EQ(Tool, ToolEdit);
    EXPECT_TRUE(Selected().empty());
}

// The output of every placement tool is written, read back into a fresh list and written again;
// equal bytes mean the stream loses or changes no field of these elements.
TEST_F(PlaceToolsTest, PlacedElementsSaveAndReadBackIdentically)
{
    controller_.SetTool(ToolPad);
    Click(Px(10000, -10000), ssCtrl);
    controller_.SetTool(ToolSmdPad);
    Click(Px(20000, -10000), ssCtrl);
    controller_.SetTool(ToolCircle);
    PressTo(Px(40000, -40000), {45000, -40000});
    controller_.SetTool(ToolRectangle);
    PressTo(Px(60000, -60000), {70000, -70000});
    RectangleFilled = true;
    PressTo(Px(60000, -20000), {70000, -30000});
    ASSERT_EQ(ObjectList->Count(), 5);

    BinaryWriter out;
    WriteObjectList(out, *ObjectList);
    BinaryReader in(out.data());
    TObjectList back;
    ReadObjects(in, 6, back);
    ASSERT_EQ(back.Count(), 5);
    BinaryWriter again;
    WriteObjectList(again, back);
    EXPECT_EQ(again.data(), out.data());
}

// ---------------------------------------------------------------------------
// Undo, group, select all.

TEST_F(PlaceToolsTest, UndoRedoRoundTripIsExact)
{
    // The list is serialised before and after placing a circle; undo must give back the first
    // bytes and redo the second, and the Origin set to (0, 0) in between comes back as (100,
    // -200), so the step holds the origin too.
    AddPad(10000, -10000);
    AddTrack({{1000, -1000}, {9000, -9000}});
    BoardWidth = 800000;
    Origin = TPoint{100, -200};
    BinaryWriter before;
    WriteObjectList(before, *ObjectList);
    DocumentModified = 0;

    controller_.SetTool(ToolCircle);
    PressTo(Px(50000, -50000), {55000, -50000});
    ASSERT_EQ(ObjectList->Count(), 3);
    BinaryWriter after;
    WriteObjectList(after, *ObjectList);
    (*ObjectList)[0]->Selected = 1;
    DocumentModified = 0;

    // The flag false asks for undo and true for redo.
    ASSERT_TRUE(UndoStep(controller_, false));
    BinaryWriter undone;
    WriteObjectList(undone, *ObjectList);
    EXPECT_EQ(undone.data(), before.data());
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(DocumentModified, 0);

    Origin = TPoint{0, 0};
    ASSERT_TRUE(UndoStep(controller_, true));
    BinaryWriter redone;
    WriteObjectList(redone, *ObjectList);
    EXPECT_EQ(redone.data(), after.data());
    EXPECT_EQ(Origin, (TPoint{100, -200}));
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(UndoStep(controller_, true));  // nothing left to redo
}

// Undo is refused with no history, while a track or zone is being drawn, and in the text and paste
// tools; the edit tool and an idle track tool allow it.
TEST_F(PlaceToolsTest, UndoRefusals)
{
    struct Case {
        const char* what;
        std::uint8_t tool;
        bool drawing;
        bool history;
        bool refused;
    } cases[] = {
        {"nothing to undo", ToolEdit, false, false, true},
        {"edit tool", ToolEdit, false, true, false},
        {"track tool idle", ToolTrack, false, true, false},
        {"track being drawn", ToolTrack, true, true, true},
        {"zone being drawn", ToolZone, true, true, true},
        {"text tool", ToolText, false, true, true},
        {"paste mode", ToolPaste, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoList->clear();
        RedoList->clear();
        ObjectList->Clear();
        // The snapshot is pushed before the pad is added, so an allowed undo empties the list and
        // a refused one leaves the pad.
        if (c.history)
            PushUndo();
        AddPad(1000, -1000);
        Tool = c.tool;
        DragState.Drawing = c.drawing ? 1 : 0;
        EXPECT_EQ(UndoStep(controller_, false), !c.refused);
        EXPECT_EQ(ObjectList->Count(), c.refused ? 1 : 0);
        // Tool and Drawing are globals, so they go back to the idle edit state for the next case.
        Tool = ToolEdit;
        DragState.Drawing = 0;
    }
}

// The pad on the hidden S2 layer is left out of select all and so of the group; group and ungroup
// each add one undo step, and in the connection and autoroute tools select all selects nothing.
TEST_F(PlaceToolsTest, GroupUngroupAndSelectAll)
{
    TObjekt* a = AddPad(10000, -10000);
    TObjekt* b = AddPad(30000, -10000, LayerS1);
    TObjekt* hidden = AddPad(50000, -10000, LayerS2);
    // LayerVisible is indexed by layer minus one, hence LayerS2 - 1.
    Boards[std::size_t(ActiveBoard)]->LayerVisible[LayerS2 - 1] = 0;

    SelectAllVisible(controller_);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    GroupSelected(controller_);
    EXPECT_FALSE(a->Groups.empty());
    EXPECT_EQ(a->Groups, b->Groups);
    EXPECT_TRUE(hidden->Groups.empty());
    UngroupSelected(controller_);
    EXPECT_TRUE(a->Groups.empty());
    EXPECT_EQ(UndoList->size(), 2u);

    controller_.DeselectAll();
    for (std::uint8_t tool : {ToolConnection, ToolAutoroute}) {
        Tool = tool;
        SelectAllVisible(controller_);
        EXPECT_TRUE(Selected().empty());
    }
    Tool = ToolEdit;
}

}  // namespace

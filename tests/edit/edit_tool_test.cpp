// The edit tool: picking order and tie-breaks, click and frame selection
// with Shift and Alt, dragging the selection in grid steps, the origin
// drag, the double click, the right button and middle-button panning.

#include "tests/edit/controller_fixture.h"

#include <cmath>

namespace {

class EditToolTest : public ControllerFixture {};

// ---------------------------------------------------------------------------
// Picking.

TEST_F(EditToolTest, PickingOrderAndTieBreaks)
{
    AutoGroundPlane[LayerC1] = 1;  // cut-outs are shown on the active layer with a ground plane
    struct Case {
        const char* name;
        std::function<int()> build;  // returns the index that must be picked
        TPoint at;
    };
    const Case cases[] = {
        {"pad under a later zone",
         [this] {
             const int pad = IndexOf(AddPad(50000, -50000));
             AddZone(30000, -30000, 70000, -70000);
             return pad;
         },
         Px(50000, -50000)},
        {"pad under a zone of a layer drawn later",
         [this] {
             const int pad = IndexOf(AddPad(50000, -50000, LayerC2));
             AddZone(30000, -30000, 70000, -70000, LayerC1);
             return pad;
         },
         Px(50000, -50000)},
        {"via over a pad, via first",
         [this] {
             const int via = IndexOf(AddPad(50000, -50000, LayerC1, true));
             AddPad(50000, -50000);
             return via;
         },
         Px(50000, -50000)},
        {"via over a pad, via last",
         [this] {
             AddPad(50000, -50000);
             return IndexOf(AddPad(50000, -50000, LayerC1, true));
         },
         Px(50000, -50000)},
        {"track over a cut-out, track first",
         [this] {
             const int track = IndexOf(AddTrack({{20000, -50000}, {80000, -50000}}));
             AddZone(30000, -30000, 70000, -70000, LayerC1, true);
             return track;
         },
         Px(50000, -50000)},
        {"track over a cut-out, cut-out first",
         [this] {
             AddZone(30000, -30000, 70000, -70000, LayerC1, true);
             return IndexOf(AddTrack({{20000, -50000}, {80000, -50000}}));
         },
         Px(50000, -50000)},
        {"the topmost of two tracks",
         [this] {
             AddTrack({{20000, -50000}, {80000, -50000}});
             return IndexOf(AddTrack({{50000, -20000}, {50000, -80000}}));
         },
         Px(50000, -50000)},
        {"a selected element wins",
         [this] {
             TObjekt* lower = AddTrack({{20000, -50000}, {80000, -50000}});
             AddPad(50000, -50000, LayerC1, true);
             lower->Selected = 1;
             return IndexOf(lower);
         },
         Px(50000, -50000)},
        {"a node of the single selected track outside its outline",
         [this] {
             TObjekt* t = AddTrack({{20000, -50000}, {80000, -50000}}, LayerC1, 1000);
             t->Selected = 1;
             SingleSelection = 1;
             return IndexOf(t);
         },
         Px(80000, -52500)},
        {"nothing on empty board", [] { return -1; }, Px(50000, -50000)},
        {"an element on a hidden layer",
         [this] {
             AddPad(50000, -50000, LayerI1);  // inner layers are hidden on a new board
             return -1;
         },
         Px(50000, -50000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList->Clear();
        SingleSelection = 0;
        const int expected = c.build();
        EXPECT_EQ(controller_.PickObjectAt(c.at, false, false), expected);
    }
}

// ---------------------------------------------------------------------------
// Click and frame selection.

class SelectionTest : public EditToolTest {
protected:
    void SetUp() override
    {
        EditToolTest::SetUp();
        // Two pads forming a component, and a loose track.
        pad1_ = AddPad(30000, -30000);
        pad2_ = AddPad(60000, -30000);
        pad1_->ComponentId = pad2_->ComponentId = 1;
        track_ = AddTrack({{20000, -80000}, {80000, -80000}});
    }
    TObjekt* pad1_ = nullptr;
    TObjekt* pad2_ = nullptr;
    TObjekt* track_ = nullptr;
};

TEST_F(SelectionTest, ClickSelectsWithMatesAltAloneShiftToggles)
{
    Click(Px(30000, -30000));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));  // the whole component

    Click(Px(50000, -80000));
    EXPECT_EQ(Selected(), (std::vector<int>{2}));  // a new click replaces the selection

    Click(Px(30000, -30000), ssAlt);
    EXPECT_EQ(Selected(), (std::vector<int>{0}));  // Alt: the element alone

    Click(Px(50000, -80000), ssShift);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));  // Shift adds
    Click(Px(50000, -80000), ssShift);
    EXPECT_EQ(Selected(), (std::vector<int>{0}));  // and toggles off again

    Click(Px(90000, -50000), ssShift);
    EXPECT_EQ(Selected(), (std::vector<int>{0}));  // empty board with Shift keeps it
    Click(Px(90000, -50000));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(UndoList->size(), 0u);  // selecting is no change of the document
}

TEST_F(SelectionTest, FrameSelectsWhatItsOutlineTouchesAndShiftAdds)
{
    // The track's extent reaches 5 mm beyond its centre line (width and
    // clearance); a frame 2 mm above its outline touches only the extent.
    Drag(Px(10000, -60000), {Px(40000, -77000), Px(90000, -77500)});
    EXPECT_TRUE(Selected().empty());

    Drag(Px(10000, -60000), {Px(90000, -79500)});
    EXPECT_EQ(Selected(), (std::vector<int>{2}));

    // A frame over one pad selects its component; Shift keeps the track.
    Drag(Px(15000, -15000), {Px(35000, -35000)}, ssShift);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    // Without Shift the click on empty board starts afresh.
    Drag(Px(15000, -15000), {Px(35000, -35000)});
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    EXPECT_EQ(DragState.FrameShown, 0);
}

TEST_F(SelectionTest, FrameIsDrawnAndErasedByteForByte)
{
    view_.Repaint();
    const QImage before = view_.Surface.copy();
    controller_.MouseDown(TMouseButton::Left, ssLeft, 250, 150);
    controller_.MouseMove(ssLeft, 300, 200);
    EXPECT_EQ(DragState.FrameShown, 1);
    EXPECT_NE(view_.Surface, before);
    controller_.MouseMove(ssLeft, 320, 180);
    controller_.EraseXorOverlays();
    EXPECT_EQ(view_.Surface, before);
    controller_.MouseUp(TMouseButton::Left, 0, 320, 180);
}

// ---------------------------------------------------------------------------
// Dragging.

class DragTest : public EditToolTest {
protected:
    void SetUp() override
    {
        EditToolTest::SetUp();
        Grid = 12700;
        // Off the grid on purpose.
        pad_ = AddPad(30300, -40300);
        other_ = AddPad(70000, -70000);
    }
    // Presses on the pad, moves by (dx, dy) pixels in the given steps and
    // releases.
    void DragPad(std::vector<TPoint> offsets, TShiftState mods = 0)
    {
        const TPoint p = Px(30300, -40300);
        std::vector<TPoint> path{{p.X, p.Y}};  // swallowed after the pick
        for (const TPoint& d : offsets)
            path.push_back({p.X + d.X, p.Y + d.Y});
        Drag(p, path, mods);
    }
    TObjekt* pad_ = nullptr;
    TObjekt* other_ = nullptr;
};

TEST_F(DragTest, MovesInWholeGridStepsFromTheReference)
{
    DragPad({{10, 0}, {27, -14}});  // 27 px = 27000 units: 2.13 grid steps
    EXPECT_FLOAT_EQ(pad_->Pos.X, 30300 + 2 * 12700);
    EXPECT_FLOAT_EQ(pad_->Pos.Y, -40300 + 1 * 12700);
    EXPECT_EQ(other_->Pos, (TFloatPoint{70000, -70000}));
    EXPECT_EQ(UndoList->size(), 1u);
    EXPECT_EQ(pad_->Shown, 1);
    EXPECT_EQ(MovingSelection, 0);
    EXPECT_FALSE(ScreenSnapshot);
}

TEST_F(DragTest, CtrlMovesFreelyShiftTakesHalfSteps)
{
    DragPad({{10, 0}, {27, 0}}, ssCtrl);
    EXPECT_FLOAT_EQ(pad_->Pos.X, 30300 + 27000);

    // Shift halves the grid for the moves it is held in only.
    const float x0 = pad_->Pos.X;
    const TPoint p = Px(x0, -40300);
    controller_.MouseDown(TMouseButton::Left, ssLeft, p.X, p.Y);
    controller_.MouseMove(ssLeft, p.X, p.Y);
    // (Beyond the 10 pixels within which a drag snaps back to its start.)
    controller_.MouseMove(ssLeft | ssShift, p.X + 22, p.Y);  // 22000 units: 3.46 half steps
    EXPECT_FLOAT_EQ(DragState.CursorPoint.X, 19050);
    controller_.MouseMove(ssLeft, p.X + 22, p.Y);             // Shift released, no key event needed
    EXPECT_FLOAT_EQ(DragState.CursorPoint.X, 25400);
    controller_.MouseUp(TMouseButton::Left, 0, p.X + 22, p.Y);
    EXPECT_FLOAT_EQ(pad_->Pos.X, x0 + 25400);
}

TEST_F(DragTest, NoUndoEntryWithoutAMove)
{
    struct Case {
        const char* name;
        std::vector<TPoint> offsets;
    };
    const Case cases[] = {
        {"press and release", {}},
        {"movement within half a grid step", {{3, 2}}},
        {"dragged back to the start", {{30, 0}, {40, 20}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragPad(c.offsets);
        EXPECT_EQ(pad_->Pos, (TFloatPoint{30300, -40300}));
        EXPECT_EQ(UndoList->size(), 0u);
        EXPECT_EQ(DocumentModified, 0);
        EXPECT_EQ(pad_->Shown, 1);
    }
}

TEST_F(DragTest, SelectionStaysOnTheBoard)
{
    DragPad({{10, 0}, {-200, 0}}, ssCtrl);  // far beyond the left edge
    EXPECT_EQ(SelectionRect().Left, 0);
    EXPECT_FLOAT_EQ(pad_->Pos.Y, -40300);
}

TEST_F(DragTest, OriginDragIsLimitedAtTheRightAndLowerEdgesOnly)
{
    Origin = TPoint{20000, -20000};
    const TPoint marker = Px(20000, -20000);
    controller_.MouseDown(TMouseButton::Left, ssLeft, marker.X, marker.Y);
    EXPECT_EQ(DraggingOrigin, 1);
    EXPECT_EQ(controller_.Crosshair.Mode, 2);
    controller_.MouseMove(ssLeft | ssCtrl, 1500, 1400);  // beyond the right and lower edges
    controller_.MouseUp(TMouseButton::Left, ssCtrl, 1500, 1400);
    EXPECT_EQ(Origin, (TPoint{1000000, -1000000}));
    EXPECT_EQ(UndoList->size(), 1u);  // the old origin can be restored
    EXPECT_EQ(DraggingOrigin, 0);
    EXPECT_EQ(controller_.Crosshair.Mode, 0);

    // Left of and above the board is allowed.
    Origin = TPoint{0, 0};
    view_.Repaint();
    controller_.MouseDown(TMouseButton::Left, ssLeft, 0, 0);
    controller_.MouseMove(ssLeft | ssCtrl, -20, -30);
    controller_.MouseUp(TMouseButton::Left, ssCtrl, -20, -30);
    EXPECT_EQ(Origin, (TPoint{-20000, 30000}));

    // A click on the marker without a move keeps the undo list as it was.
    const std::size_t undo = UndoList->size();
    const TPoint m = Px(-20000, 30000);
    Click(m, ssCtrl);
    EXPECT_EQ(UndoList->size(), undo);
}

// ---------------------------------------------------------------------------
// Double click, right button, middle button.

TEST_F(EditToolTest, DoubleClickOnAComponentOpensItsDialogAndSwallowsThePress)
{
    TObjekt* pad = AddPad(50000, -50000);
    pad->ComponentId = 3;
    AddPad(70000, -50000)->ComponentId = 3;
    std::vector<int> opened;
    bool confirm = false;
    controller_.Hooks.EditComponent = [&](std::int16_t id) {
        opened.push_back(id);
        return confirm;
    };
    const TPoint p = Px(50000, -50000);
    controller_.DoubleClick(0, p.X, p.Y);
    EXPECT_EQ(opened, (std::vector<int>{3}));
    EXPECT_EQ(UndoList->size(), 0u);  // cancelled: the snapshot is dropped
    EXPECT_EQ(DragState.SwallowMouseDown, 1);
    // The press of the double click starts nothing.
    controller_.MouseDown(TMouseButton::Left, ssLeft | ssDouble, p.X, p.Y);
    EXPECT_EQ(DragState.Drawing, 0);
    EXPECT_TRUE(Selected().empty());
    controller_.MouseUp(TMouseButton::Left, 0, p.X, p.Y);

    confirm = true;
    controller_.DoubleClick(0, p.X, p.Y);
    EXPECT_EQ(UndoList->size(), 1u);
}

TEST_F(EditToolTest, DoubleClickOnAStrokeTextRewritesIt)
{
    TObjekt* text = ObjectList->Add();
    text->InitText({20000, -50000}, "A", 0, 20000, 1, 1, LayerS1, 0, 0);
    BuildTextStrokes(*text, false);
    StrokeTextValues v;
    v.Text = "AB";
    v.Height = 30000;
    v.StartNumber = 7;
    controller_.Hooks.EditStrokeText = [&](const TObjekt&) { return std::optional<StrokeTextValues>(v); };
    const TPoint p = Px(21000, -45000);
    ASSERT_EQ(controller_.PickObjectAt(p, false, false), 0);
    controller_.DoubleClick(0, p.X, p.Y);
    EXPECT_EQ(text->Text, "AB");
    EXPECT_FLOAT_EQ(text->Size.X, 30000);
    EXPECT_GT(text->Strokes.Count(), 2);
    EXPECT_EQ(DragState.TextNumber, 7);
    EXPECT_EQ(UndoList->size(), 1u);
    EXPECT_EQ(DragState.SwallowMouseDown, 1);
}

TEST_F(EditToolTest, RightButton)
{
    TObjekt* a = AddPad(30000, -30000);
    TObjekt* b = AddPad(60000, -30000);
    std::vector<TPoint> menus;
    controller_.Hooks.OpenContextMenu = [&](TPoint s) { menus.push_back(s); };

    // On an unselected element: it becomes the selection and the menu opens.
    a->Selected = 1;
    const TPoint pb = Px(60000, -30000);
    controller_.MouseDown(TMouseButton::Right, ssRight, pb.X, pb.Y);
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
    EXPECT_EQ(menus.size(), 1u);
    EXPECT_EQ(controller_.ContextObject, 1);

    // While the left button is held it does nothing.
    controller_.MouseDown(TMouseButton::Right, ssRight | ssLeft, Px(30000, -30000).X, Px(30000, -30000).Y);
    EXPECT_EQ(menus.size(), 1u);
    EXPECT_EQ(b->Selected, 1);

    // In another tool it returns to the edit tool.
    controller_.SetTool(ToolPad);
    controller_.MouseDown(TMouseButton::Right, ssRight, 10, 10);
    EXPECT_EQ(Tool, ToolEdit);
    EXPECT_EQ(pressed_, ToolEdit);
}

TEST_F(EditToolTest, MiddleButtonKeepsTheGrabbedPointUnderTheMouse)
{
    view_.SetScrollX(300);
    view_.SetScrollY(300);
    const TPoint grab{500, 450};  // paint-box pixel under the mouse
    const TFloatPoint board = view_.ScreenToBoard(grab, false);
    controller_.MouseDown(TMouseButton::Middle, ssMiddle, grab.X, grab.Y);
    // The mouse moves 40 px right and 25 px down on the screen.
    const TPoint client{int(grab.X - view_.ScrollX()) + 40, int(grab.Y - view_.ScrollY()) + 25};
    controller_.MouseMove(ssMiddle, int(client.X + view_.ScrollX()), int(client.Y + view_.ScrollY()));
    EXPECT_EQ(Panning, 1);
    EXPECT_EQ(view_.ScrollX(), 260);
    EXPECT_EQ(view_.ScrollY(), 275);
    const TPoint now{int(client.X + view_.ScrollX()), int(client.Y + view_.ScrollY())};
    EXPECT_EQ(view_.ScreenToBoard(now, false), board);
    controller_.MouseUp(TMouseButton::Middle, 0, now.X, now.Y);
    EXPECT_EQ(Panning, 0);
}

TEST_F(EditToolTest, CoordinateReadOutShowsYWithoutSign)
{
    std::vector<std::pair<std::string, std::string>> shown;
    controller_.Hooks.ShowCursorPosition = [&](const std::string& x, const std::string& y, TPoint) {
        shown.emplace_back(x, y);
    };
    Origin = TPoint{0, -50000};
    controller_.MouseMove(0, 20, 30);  // 20 mm above the origin
    controller_.MouseMove(0, 20, 70);  // 20 mm below
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, "2.000 mm");
    EXPECT_EQ(shown[0].second, "2.000 mm");
    EXPECT_EQ(shown[1].second, shown[0].second);
}

// ---------------------------------------------------------------------------
// Hovering.

TEST_F(EditToolTest, HoverShowsTheNameHintBesideTheCursorAndRestoresTheScreen)
{
    TObjekt* pad = AddPad(50000, -50000);
    pad->SetName("R12");
    AddPad(150000, -50000);  // no name, no component
    view_.Repaint();
    const QImage before = view_.Surface.copy();
    const TPoint p = Px(50000, -50000);
    controller_.MouseMove(0, p.X, p.Y);
    EXPECT_EQ(controller_.NameHint.SpriteShown, 1);
    EXPECT_EQ(controller_.NameHint.SpritePos, (TPoint{p.X + 16, p.Y + 16}));
    EXPECT_EQ(controller_.NameHint.SpriteImage.height(), 16);
    EXPECT_EQ(ToColor(view_.Surface.pixel(p.X + 17, p.Y + 17)), HintColor);

    // Near the right and lower edges of the view it goes to the other side.
    ObjectList->Clear();
    AddPad(390000, -290000)->SetName("C3");
    const TPoint q = Px(390000, -290000);
    controller_.MouseMove(0, q.X, q.Y);
    EXPECT_EQ(controller_.NameHint.SpritePos.Y, q.Y - 16);
    EXPECT_EQ(controller_.NameHint.SpritePos.X, q.X - 16 - controller_.NameHint.SpriteImage.width());

    controller_.MouseMove(0, 200, 150);  // over empty board
    EXPECT_EQ(controller_.NameHint.SpriteShown, 0);
    EXPECT_EQ(view_.Surface, before);
}

TEST_F(EditToolTest, HoverCursors)
{
    Origin = TPoint{0, -300000};
    TObjekt* t = AddTrack({{20000, -50000}, {80000, -50000}}, LayerC1, 1000);
    struct Case {
        const char* name;
        bool selected;
        TPoint at;
        TShiftState mods;
        int cursor;
    };
    const Case cases[] = {
        {"over the origin marker", false, Px(5000, -300000), 0, CursorHandPoint},
        {"over an unselected track's end", false, Px(80000, -50000), 0, CursorDefault},
        {"over the selected track's end", true, Px(80000, -50000), 0, crChanger},
        {"over its edge midpoint", true, Px(50000, -50000), 0, crChanger},
        {"over its edge midpoint with Alt", true, Px(50000, -50000), ssAlt, CursorSizeAll},
        {"over empty board", true, Px(50000, -150000), 0, CursorDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->Selected = c.selected ? 1 : 0;
        SingleSelection = c.selected ? 1 : 0;
        controller_.MouseMove(c.mods, c.at.X, c.at.Y);
        EXPECT_EQ(controller_.CursorCode, c.cursor);
        EXPECT_EQ(cursor_, c.cursor);
    }
    // The node cursor has its own help text.
    controller_.MouseEnter();
    t->Selected = 1;
    SingleSelection = 1;
    controller_.MouseMove(0, Px(80000, -50000).X, Px(80000, -50000).Y);
    EXPECT_EQ(controller_.HelpLine(false, false, "").Text.substr(0, 30), "EDIT:  Click and move nodes, u");
}

TEST_F(DragTest, PlainDrawingDragsToo)
{
    Antialias = 0;
    view_.Repaint();
    DragPad({{10, 0}, {27, -14}});
    EXPECT_FLOAT_EQ(pad_->Pos.X, 30300 + 2 * 12700);
    EXPECT_EQ(UndoList->size(), 1u);
}

}  // namespace

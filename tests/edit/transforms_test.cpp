// Rotating, mirroring, aligning, grid steps, side and layer changes of the
// selection, with the rubber bands of unselected tracks.

#include "tests/edit/controller_fixture.h"

#include <cmath>

#include "edit/editcommands.h"
#include "edit/transforms.h"
#include "platform/messagebox.h"

namespace {

// Each test starts with a 10000 grid, a 45 degree rotation step, rubber bands off and label
// flipping off, so a case only sets what it varies.
class TransformsTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // Step and Align use this grid: a step moves 10000 and align snaps to multiples of 10000,
        // taking 40300 to 40000.
        Grid = 10000;
        RotationAngle = 45;
        RubberBandMode = 0;
        FlipLabels = 0;
    }

    TObjekt* AddSmd(float x, float y, std::uint8_t layer = LayerC1)
    {
        // A 4000 by 2000 SMD pad on the given layer, with the default clearance set.
        TObjekt* e = ObjectList->Add();
        e->InitSmdPad({x, y}, 4000, 2000, layer);
        e->Clearance = DefaultClearance;
        return e;
    }
    // A stroke-text label of a component: name (bits 1) or value (bits 2).
    TObjekt* AddLabel(float x, float y, std::int16_t component, std::uint8_t bits, std::int32_t rotation = 0,
                      std::uint8_t mirrorH = 0, std::uint8_t mirrorV = 0, std::uint8_t layer = LayerS1)
    {
        TObjekt* e = ObjectList->Add();
        e->InitText({x, y}, "R1", rotation, 15000, 1, 1, layer, mirrorH, mirrorV);
        e->LabelBits() = bits;
        e->LabelVisible() = 1;
        e->ComponentId = component;
        BuildTextStrokes(*e, false);
        return e;
    }
    static void SelectAll()
    {
        for (TObjekt* e : *ObjectList)
            e->Selected = 1;
    }
    // Rotations go through floating point, so points match within 2 units per axis: a 45 degree
    // turn of (10000, 0) gives about 7071.07, written 7071.
    static bool Near(TFloatPoint a, TFloatPoint b) { return std::abs(a.X - b.X) < 2 && std::abs(a.Y - b.Y) < 2; }
};

TEST_F(TransformsTest, RotationTurnsClockwiseAndShiftTurnsBack)
{
    // The track's centre (20000, -10000) is the rotation centre, so its right end starts 10000 to
    // the right of it. Without Shift it turns clockwise, 90 degrees taking it 10000 below; Shift
    // turns the same angle the other way.
    struct Case {
        double angle;
        bool shift;
        TFloatPoint end;  // where the track's right end goes about the centre (20000, -10000)
    } cases[] = {
        {90, false, {20000, -20000}},
        {90, true, {20000, 0}},
        {180, false, {10000, -10000}},
        {45, true, {27071, -2929}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << (c.shift ? " with Shift" : ""));
        ObjectList->Clear();
        TObjekt* t = AddTrack({{10000, -10000}, {30000, -10000}});
        t->Selected = 1;
        RotationAngle = c.angle;
        RotateSelection(controller_, c.shift);
        EXPECT_TRUE(Near(t->Points[1], c.end)) << t->Points[1].X << "," << t->Points[1].Y;
        EXPECT_EQ(RotationAngle, c.angle);
    }
}

TEST_F(TransformsTest, LabelsStayReadableWhenFlipLabelsIsOn)
{
    // Each case gives the label's rotation before, its horizontal mirror, the FlipLabels setting
    // and the rotation after one 45 degree turn.
    struct Case {
        std::int32_t rotation;
        std::uint8_t mirrorH;
        bool flip;
        std::int32_t after;
    } cases[] = {
        {0, 0, true, 45},   {135, 0, true, 0},   {225, 1, true, 90},
        {0, 0, false, 45},  {135, 0, false, 180}, {225, 1, false, 270},
        // The limit is 46, not 45: 0 + 45 stays; 1 + 45 turns over.
        {1, 0, true, 226},
    };
    // With flipping on, a result past the limit gains 180 modulo 360: 135 + 45 = 180 becomes 0 and
    // the mirrored 225 + 45 = 270 becomes 90; with it off the sums stand.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " mirror " << int(c.mirrorH) << " flip " << c.flip);
        ObjectList->Clear();
        FlipLabels = c.flip ? 1 : 0;
        TObjekt* label = AddLabel(30000, -30000, 3, 2, c.rotation, c.mirrorH);
        label->Selected = 1;
        RotateSelection(controller_, false);
        EXPECT_EQ(label->Rotation(), c.after);
    }
}

TEST_F(TransformsTest, PlacementAngleOfAWhollySelectedComponent)
{
    // The name label of component 4 has placement rotation 10 and offset (1000, 0) and is never
    // selected itself. With both pads selected the turn changes the placement: 10 - 45 gives 325
    // on S1, while on S2 it goes 10 + 45 = 55. With one pad selected it stays 10.
    struct Case {
        std::uint8_t labelLayer;
        bool whole;
        double after;
    } cases[] = {{LayerS1, true, 325}, {LayerS2, true, 55}, {LayerS1, false, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.labelLayer) << (c.whole ? " whole" : " part"));
        ObjectList->Clear();
        TObjekt* a = AddPad(20000, -20000);
        TObjekt* b = AddPad(30000, -20000);
        TObjekt* name = AddLabel(25000, -15000, 4, 1, 0, 0, 0, c.labelLayer);
        a->ComponentId = b->ComponentId = 4;
        name->EnsureRare().PlaceRotation = 10;
        name->EnsureRare().PlaceOffset = {1000, 0};
        a->Selected = 1;
        b->Selected = c.whole ? 1 : 0;
        RotateSelection(controller_, false);
        EXPECT_DOUBLE_EQ(name->PlaceRotation(), c.after);
        if (c.whole) {
            EXPECT_FALSE(Near(name->PlaceOffset(), {1000, 0}));
        }
    }
}

TEST_F(TransformsTest, RubberBandsFollowPadsByModeAndDistance)
{
    // Mode 1 pulls a track vertex 4000 from the selected pad but not one 6000 away, mode 2 pulls
    // the 6000 one too, and mode 0 pulls none.
    enum Op { Rotate, Mirror, Align, Step };
    struct Case {
        Op op;
        std::int32_t mode;
        float distance;
        bool follows;
    } cases[] = {
        {Rotate, 1, 4000, true}, {Rotate, 1, 6000, false}, {Rotate, 2, 6000, true},
        {Mirror, 1, 4000, true}, {Mirror, 1, 6000, false}, {Mirror, 2, 6000, true},
        {Align, 1, 4000, true},  {Align, 1, 6000, false},  {Align, 2, 6000, true},
        {Step, 1, 4000, true},   {Step, 1, 6000, false},   {Step, 2, 6000, true},
        {Step, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " mode " << c.mode << " at " << c.distance);
        ObjectList->Clear();
        RubberBandMode = c.mode;
        RotationAngle = 90;
        // The pad lies off the grid, so align moves it by (-300, 0).
        TObjekt* pad = AddPad(40300, -40000);
        pad->Selected = 1;
        // Only the first vertex lies near the pad; the far end at 80000 must stay, so a band
        // stretches the track instead of moving it.
        const TFloatPoint vertex{40300 + c.distance, -40000};
        TObjekt* track = AddTrack({vertex, {80000, -40000}});
        TObjekt* zone = AddZone(40300, -40000, 50000, -50000);
        const TFloatPoint zoneCorner = zone->Points[0];
        switch (c.op) {
        case Rotate: RotateSelection(controller_, false); break;
        case Mirror: MirrorSelection(controller_, true); break;
        case Align: AlignSelectionToGrid(controller_); break;
        case Step: MoveSelectionByStep(controller_, 1, false); break;
        }
        const bool moved = !(track->Points[0] == vertex);
        EXPECT_EQ(moved, c.follows);
        EXPECT_EQ(track->Points[1], (TFloatPoint{80000, -40000}));
        EXPECT_EQ(zone->Points[0], zoneCorner);  // zones never follow
        if (c.follows && c.op == Step) {
            EXPECT_EQ(track->Points[0], (TFloatPoint{vertex.X + 10000, vertex.Y}));
        }
        if (c.follows && c.op == Align) {
            EXPECT_EQ(track->Points[0], (TFloatPoint{vertex.X - 300, vertex.Y}));
        }
        // The collected band points and tracks are emptied after each operation, so nothing
        // carries over to the next case.
        EXPECT_TRUE(RubberBandPoints.empty());
        EXPECT_TRUE(RubberBandTracks.empty());
    }
}

TEST_F(TransformsTest, ADraggedPadPullsItsRubberBands)
{
    // The hook is pointed at the real collector, so the drag gathers its own bands.
    controller_.CollectRubberBandTracks = [] { CollectRubberBandTracks(nullptr); };
    RubberBandMode = 1;
    TObjekt* pad = AddPad(30000, -40000);
    TObjekt* pulled = AddTrack({{33000, -40000}, {80000, -40000}});
    TObjekt* beyond = AddTrack({{36000, -40000}, {36000, -80000}});
    const TPoint p = Px(30000, -40000);
    // The 20 pixel Ctrl drag moves the pad by 20000; the vertex 3000 away moves with it from 33000
    // to 53000, while the one 6000 away stays, as mode 1's reach requires.
    Drag(p, {p, {p.X + 10, p.Y}, {p.X + 20, p.Y}}, ssCtrl);
    EXPECT_EQ(pad->Pos, (TFloatPoint{50000, -40000}));
    EXPECT_EQ(pulled->Points[0], (TFloatPoint{53000, -40000}));
    EXPECT_EQ(pulled->Points[1], (TFloatPoint{80000, -40000}));
    EXPECT_EQ(beyond->Points[0], (TFloatPoint{36000, -40000}));
    EXPECT_TRUE(RubberBandPoints.empty());
}

TEST_F(TransformsTest, ASelectedTrackMovesWithItselfNotAsARubberBand)
{
    // Mode 2 would pull the track by its end on the pad, but being selected it moves once with the
    // pad, by the 1000 step up from -40000.
    RubberBandMode = 2;
    TObjekt* pad = AddPad(40000, -40000);
    TObjekt* track = AddTrack({{40000, -40000}, {60000, -40000}});
    pad->Selected = track->Selected = 1;
    MoveSelectionByStep(controller_, 4, true);  // a tenth of the grid with Ctrl
    EXPECT_EQ(track->Points[0], (TFloatPoint{40000, -39000}));
    EXPECT_EQ(pad->Pos, (TFloatPoint{40000, -39000}));
}

TEST_F(TransformsTest, AlignToGridPutsTheFirstPadOfAComponentOnTheGrid)
{
    // The first pad is 300 right of and 200 above the grid, so the whole component shifts by
    // (-300, -200): b lands on (30000, -20000) and the track's -25000 becomes -25200. The loose
    // track snaps alone, from (1200, -1700) to (0, 0).
    TObjekt* a = AddPad(20300, -19800);
    TObjekt* b = AddPad(30300, -19800);
    TObjekt* t = AddTrack({{20300, -25000}, {30300, -25000}}, LayerS1);
    for (TObjekt* e : {a, b, t}) {
        e->ComponentId = 2;
        e->Selected = 1;
    }
    TObjekt* loose = AddTrack({{1200, -1700}, {5000, -1700}});
    loose->Selected = 1;
    AlignSelectionToGrid(controller_);
    EXPECT_EQ(a->Pos, (TFloatPoint{20000, -20000}));
    EXPECT_EQ(b->Pos, (TFloatPoint{30000, -20000}));  // moved as a whole, once
    EXPECT_EQ(t->Points[0], (TFloatPoint{20000, -25200}));
    EXPECT_EQ(loose->Points[0], (TFloatPoint{0, 0}));
}

TEST_F(TransformsTest, AlignModesMoveEachGroupOnceAsAWhole)
{
    // Modes 1 to 6 line up bottoms, tops, lefts, rights, horizontal centres and vertical centres
    // of each unit with the selection rectangle taken before the call; group 5's two pads form one
    // unit.
    for (int mode = 1; mode <= 6; ++mode) {
        SCOPED_TRACE(mode);
        ObjectList->Clear();
        TObjekt* p1 = AddPad(20000, -20000);
        TObjekt* p2 = AddPad(26000, -28000);
        p1->Groups = p2->Groups = {5};
        TObjekt* loose = AddPad(50000, -60000);
        TObjekt* t = AddTrack({{70000, -30000}, {80000, -35000}});
        SelectAll();
        const TIntRect r = SelectionRect();
        AlignSelection(controller_, mode);
        for (const std::vector<TObjekt*>& unit :
             {std::vector<TObjekt*>{p1, p2}, std::vector<TObjekt*>{loose}, std::vector<TObjekt*>{t}}) {
            const TIntRect b = ListRect(unit);
            switch (mode) {
            case 1: EXPECT_EQ(b.Bottom, r.Bottom); break;
            case 2: EXPECT_EQ(b.Top, r.Top); break;
            case 3: EXPECT_EQ(b.Left, r.Left); break;
            case 4: EXPECT_EQ(b.Right, r.Right); break;
            // Centres compare as sums with a tolerance of 2, since halving can round.
            case 5: EXPECT_NEAR(b.Left + b.Right, r.Left + r.Right, 2); break;
            case 6: EXPECT_NEAR(b.Top + b.Bottom, r.Top + r.Bottom, 2); break;
            }
        }
        // The group keeps its shape.
        EXPECT_EQ(p2->Pos.X - p1->Pos.X, 6000);
        EXPECT_EQ(p2->Pos.Y - p1->Pos.Y, -8000);
    }
}

TEST_F(TransformsTest, MirrorAndSideChangeAskOnlyForAWholeComponent)
{
    // A pad of a two-pad component alone changes without a question; the whole component brings
    // one message box, where Cancel leaves it with no undo step and OK changes it with one.
    struct Case {
        bool whole;
        int answer;
        bool asked;
        bool changed;
    } cases[] = {{false, IDCANCEL, false, true}, {true, IDCANCEL, true, false}, {true, IDOK, true, true}};
    for (const Case& c : cases) {
        for (bool side : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.whole << " answer " << c.answer << (side ? " side" : " mirror"));
            ObjectList->Clear();
            UndoList->clear();
            TObjekt* a = AddPad(20000, -20000);
            TObjekt* b = AddPad(40000, -20000);
            a->ComponentId = b->ComponentId = 3;
            a->Selected = 1;
            b->Selected = c.whole ? 1 : 0;
            ScopedMessageBoxHook box(c.answer);
            const bool done = side ? ChangeSelectionSide(controller_) : MirrorSelection(controller_, true);
            EXPECT_EQ(done, c.changed);
            EXPECT_EQ(box.requests().size(), c.asked ? 1u : 0u);
            EXPECT_EQ(UndoList->size(), c.changed ? 1u : 0u);
            if (side) {
                EXPECT_EQ(a->Layer, c.changed ? LayerC2 : LayerC1);
            }
        }
    }
}

TEST_F(TransformsTest, SideAndLayerChangesFollowTheLayerRules)
{
    struct Case {
        // A side change swaps C1 with C2 and S1 with S2; I1 and O keep their layer.
        std::uint8_t from, side;
    } sides[] = {{LayerC1, LayerC2}, {LayerC2, LayerC1}, {LayerS1, LayerS2}, {LayerS2, LayerS1},
                 {LayerI1, LayerI1}, {LayerO, LayerO}};
    for (const Case& c : sides) {
        ObjectList->Clear();
        TObjekt* t = AddTrack({{1000, -1000}, {9000, -1000}}, c.from);
        t->Selected = 1;
        ChangeSelectionSide(controller_);
        EXPECT_EQ(t->Layer, c.side) << int(c.from);
    }

    // Moving to S1 clears the via, thermal and cutout flags; moving to C2 leaves all three set.
    for (std::uint8_t layer : {LayerS1, LayerC2}) {
        ObjectList->Clear();
        TObjekt* pad = AddPad(20000, -20000, LayerC1, true);
        pad->Thermal = 1;
        TObjekt* zone = AddZone(0, 0, 10000, -10000, LayerC1, true);
        pad->Selected = zone->Selected = 1;
        MoveSelectionToLayer(controller_, layer);
        const bool copper = layer == LayerC2;
        EXPECT_EQ(pad->Layer, layer);
        EXPECT_EQ(pad->Via, copper ? 1 : 0);
        EXPECT_EQ(pad->Thermal, copper ? 1 : 0);
        EXPECT_EQ(zone->Cutout, copper ? 1 : 0);
    }
}

TEST_F(TransformsTest, AngleMenuChecksThePresetOrTheFreeAngle)
{
    // A preset is checked only when the angle matches it to a tenth, so 45.04 counts as 45 and
    // 45.06 does not; 0 means the free angle. Typed angles round to thousandths.
    const std::vector<int> tags{90, 45, 15, 5};
    EXPECT_EQ(CheckedRotationPreset(45.0, tags), 45);
    EXPECT_EQ(CheckedRotationPreset(5.0, tags), 5);
    EXPECT_EQ(CheckedRotationPreset(22.5, tags), 0);
    EXPECT_EQ(CheckedRotationPreset(45.04, tags), 45);  // tenths decide
    EXPECT_EQ(CheckedRotationPreset(45.06, tags), 0);
    EXPECT_DOUBLE_EQ(RoundUserRotationAngle(12.34567), 12.346);
    EXPECT_DOUBLE_EQ(RoundUserRotationAngle(-0.0004), 0.0);
}

}  // namespace

/*
 * Checks the layer and visibility rules of pads, vias, tracks and cut-outs, the manufacturing zero
 * point, and the state left after the board is deleted, all on the board fixture's document.
 * Visibility is driven by the current board record's LayerVisible flags, which setVisible fills,
 * and by the globals InnerLayersEnabled, RealView, ActiveLayer and AutoGroundPlane.
 */
#include "model/document.h"

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

class DocumentTest : public BoardFixture {
protected:
    // Shows every layer but the listed ones; the flags are indexed from zero, so layer l sits at l
    // - 1.
    void setVisible(std::initializer_list<int> hidden)
    {
        auto& flags = CurrentBoardRecord()->LayerVisible;
        flags.fill(1);
        for (int l : hidden)
            flags[static_cast<std::size_t>(l - 1)] = 0;
    }
};

TEST_F(DocumentTest, LayerPredicatesOfPlatedPads)
{
    TObjekt* via = addPad(*ObjectList, 0, 0, LayerC1);
    via->Via = 1;
    TObjekt* pad = addPad(*ObjectList, 0, 0, LayerC2);
    TObjekt* silk = addTrack(*ObjectList, {{0, 0}, {1, 1}}, LayerS1);
    TObjekt* inner = addTrack(*ObjectList, {{0, 0}, {1, 1}}, LayerI1);

    struct Case { int layer; bool viaLies, viaVisible, padVisible; };
    // With inner layers off and C1 and I2 hidden, the via lies on C1 and C2 but not on I1, I2 or
    // S1, yet reads as visible on I1, while the plain pad is visible only on C2.
    InnerLayersEnabled = 0;
    setVisible({LayerC1, LayerI2});
    for (const Case c : {Case{LayerC1, true, false, false}, Case{LayerC2, true, true, true},
                         Case{LayerI1, false, true, false}, Case{LayerI2, false, false, false},
                         Case{LayerS1, false, false, false}}) {
        EXPECT_EQ(LiesOnLayer(via, c.layer), c.viaLies) << c.layer;
        EXPECT_EQ(IsVisibleOnLayer(via, c.layer), c.viaVisible) << c.layer;
        EXPECT_EQ(IsVisibleOnLayer(pad, c.layer), c.padVisible) << c.layer;
    }
    InnerLayersEnabled = 1;
    // Enabling inner layers puts the via on I1 and I2 as well.
    EXPECT_TRUE(LiesOnLayer(via, LayerI1));
    EXPECT_TRUE(LiesOnLayer(via, LayerI2));

    EXPECT_TRUE(ShareCopperLayer(via, pad));
    EXPECT_TRUE(ShareCopperLayer(inner, via));
    EXPECT_FALSE(ShareCopperLayer(via, silk));
    EXPECT_FALSE(ShareCopperLayer(pad, inner));
    EXPECT_TRUE(ShareCopperLayer(pad, pad));

    // A via on a hidden layer stays visible while any copper layer is.
    setVisible({LayerC1, LayerC2, LayerI1});
    EXPECT_TRUE(IsOnVisibleLayer(via));
    setVisible({LayerC1, LayerC2, LayerI1, LayerI2});
    EXPECT_FALSE(IsOnVisibleLayer(via));
    EXPECT_FALSE(IsOnVisibleLayer(pad));
    RealView = 1;
    EXPECT_TRUE(IsOnVisibleLayer(pad)) << "the photo view shows every layer";
    EXPECT_TRUE(IsLayerVisible(LayerI2));
    RealView = 0;
    // Layer 0 reads as visible and layer 8 as hidden with these flags.
    EXPECT_TRUE(IsLayerVisible(0));
    EXPECT_FALSE(IsLayerVisible(8));
}

TEST_F(DocumentTest, CutoutsShowOnlyOnTheActiveLayerWithItsGroundPlane)
{
    TObjekt* cut = addTrack(*ObjectList, {{0, 0}, {1, 1}}, LayerC1);
    cut->Cutout = 1;
    struct Case { std::uint8_t active; std::uint8_t plane; bool shown; };
    for (const Case c : {Case{LayerC1, 1, true}, Case{LayerC1, 0, false}, Case{LayerC2, 1, false}}) {
        ActiveLayer = c.active;
        AutoGroundPlane[LayerC1] = c.plane;
        EXPECT_EQ(IsObjectShown(cut), c.shown) << int(c.active) << " " << int(c.plane);
    }
    cut->Cutout = 0;
    EXPECT_TRUE(IsObjectShown(cut));
}

TEST_F(DocumentTest, ManufacturingZeroPoint)
{
    Origin = {2500, -300000};
    CamOrigin = 1;
    EXPECT_EQ(CamZeroPoint(), (TPoint{2500, -300000}));
    CamOrigin = 0;
    // Without the user origin the zero point is the lower-left corner (0, -BoardHeight).
    EXPECT_EQ(CamZeroPoint(), (TPoint{0, -1000000}));
}

TEST_F(DocumentTest, NoBoardMeansAnEmptyListNeverAFreedOne)
{
    addPad(*ObjectList, 0, 0);
    ClosingDocument = 1;
    // Deleting board 0 while closing must leave ObjectList pointing at an empty list and UndoList
    // empty, so later calls such as PushUndo still find valid lists.
    DeleteBoard(0);
    ASSERT_NE(ObjectList, nullptr);
    EXPECT_TRUE(ObjectList->Empty());
    EXPECT_TRUE(UndoList->empty());
    PushUndo();  // harmless without a board
    // Without a board, LayerC1 reads as hidden.
    EXPECT_FALSE(IsLayerVisible(LayerC1));
}

}  // namespace

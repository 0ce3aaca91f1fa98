// The connected-copper flood over touching outlines and along connections,
// with a stand-in for the ground-plane pictures that counts how many are made
// and freed. The real pictures are tested with the design tools.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "model/common.h"
#include "model/connectedcopper.h"
#include "model/document.h"
#include "model/element.h"
#include "tests/model/board_fixture.h"

namespace {

// Every element on the plane whose reference point lies within the square
// [0, 100000] x [-100000, 0] is joined to every other one there.
class SquarePlane : public TConnectivityBitmap {
public:
    explicit SquarePlane(std::vector<std::uint8_t>* made, std::uint8_t layer) { made->push_back(layer); }
    bool FillFrom(const TObjekt& a) override
    {
        if (filled_ || !inside(a))
            return false;
        filled_ = true;
        return true;
    }
    bool IsFilled(const TObjekt& b) const override { return filled_ && inside(b); }

private:
    static bool inside(const TObjekt& e)
    {
        TPoint p;
        return e.ReferencePoint(p) && p.X >= 0 && p.X <= 100000 && p.Y <= 0 && p.Y >= -100000;
    }
    bool filled_ = false;
};

class ConnectedCopperTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        MakeConnectivityBitmap = [this](std::uint8_t layer) -> std::unique_ptr<TConnectivityBitmap> {
            return std::make_unique<SquarePlane>(&made_, layer);
        };
    }
    void TearDown() override
    {
        MakeConnectivityBitmap = nullptr;
        ViewHooks = DocumentViewHooks{};
        BoardFixture::TearDown();
    }

    TObjectList& list() { return *ObjectList; }
    std::set<int> selected() const
    {
        std::set<int> s;
        for (int i = 0; i < ObjectList->Count(); ++i)
            if ((*ObjectList)[i]->Selected)
                s.insert(i);
        return s;
    }
    TObjekt* via(float x, float y)
    {
        TObjekt* p = addPad(list(), x, y, LayerC1);
        p->Via = 1;
        return p;
    }

    std::vector<std::uint8_t> made_;
};

TEST_F(ConnectedCopperTest, ATrackReachesAPadItOverlapsOnTheSameCopperLayerOnly)
{
    addPad(list(), 0, 0);                            // 0
    addTrack(list(), {{0, 0}, {50000, 0}});          // 1 on C1
    addTrack(list(), {{0, 0}, {50000, 0}}, LayerS1); // 2 silkscreen
    addTrack(list(), {{60000, 0}, {90000, 0}});      // 3 apart
    SelectConnectedCopper(1);
    EXPECT_EQ(selected(), (std::set<int>{0, 1}));
}

TEST_F(ConnectedCopperTest, APlatedPadReachesEveryCopperLayerItLiesOn)
{
    via(0, 0);                                        // 0
    addTrack(list(), {{0, 0}, {50000, 0}}, LayerC1);  // 1
    addTrack(list(), {{0, 0}, {0, 50000}}, LayerC2);  // 2
    addTrack(list(), {{0, 0}, {-50000, 0}}, LayerI1); // 3
    SelectConnectedCopper(0);
    EXPECT_EQ(selected(), (std::set<int>{0, 1, 2}));  // no inner layers on this board

    for (TObjekt* e : list())
        e->Selected = 0;
    InnerLayersEnabled = 1;
    SelectConnectedCopper(0);
    EXPECT_EQ(selected(), (std::set<int>{0, 1, 2, 3}));
}

TEST_F(ConnectedCopperTest, ConnectionsAreFollowedOnlyInTheTestToolWithTheOptionOn)
{
    TObjekt* a = addPad(list(), 0, 0);
    TObjekt* b = addPad(list(), 500000, 0);
    a->Connections.push_back(b);
    b->Connections.push_back(a);
    struct Case {
        std::uint8_t running, option;
        bool reached;
    };
    for (const Case c : {Case{0, 0, false}, Case{1, 0, false}, Case{0, 1, false}, Case{1, 1, true}}) {
        a->Selected = b->Selected = 0;
        TestFloodRunning = c.running;
        TestFollowsConnections = c.option;
        SelectConnectedCopper(0);
        EXPECT_EQ(b->Selected != 0, c.reached) << int(c.running) << int(c.option);
    }
}

TEST_F(ConnectedCopperTest, CutoutsHiddenLabelsAndBareHolesAreNeverReached)
{
    addTrack(list(), {{0, 0}, {100000, 0}});                 // 0 start
    addTrack(list(), {{20000, 0}, {20000, 20000}})->Cutout = 1;  // 1
    TObjekt* hole = addPad(list(), 40000, 0);                // 2 drill as large as the pad
    hole->Size.Y = hole->Size.X;
    TObjekt* label = addText(list(), "R1", LayerC1);         // 3 hidden name label
    label->LabelBits() = 1;
    label->LabelVisible() = 0;
    for (TObjekt* s : label->Strokes)
        s->Points = {{60000, 0}, {60000, 10}};
    addPad(list(), 80000, 0);                                // 4 an ordinary pad
    SelectConnectedCopper(0);
    EXPECT_EQ(selected(), (std::set<int>{0, 4}));
}

TEST_F(ConnectedCopperTest, PreselectedElementsCountAsReachedAndBlockTheWay)
{
    addTrack(list(), {{0, 0}, {10000, 0}});      // 0
    addTrack(list(), {{10000, 0}, {20000, 0}});  // 1 preselected
    addTrack(list(), {{20000, 0}, {30000, 0}});  // 2 only reachable through 1
    list()[1]->Selected = 1;
    SelectConnectedCopper(0);
    EXPECT_EQ(selected(), (std::set<int>{0, 1}));
}

TEST_F(ConnectedCopperTest, TheAutorouteToolSelectsWithoutInvalidating)
{
    int invalidated = 0;
    ViewHooks.InvalidateObjectArea = [&](const TObjekt&) { ++invalidated; };
    addTrack(list(), {{0, 0}, {10000, 0}});
    addTrack(list(), {{10000, 0}, {20000, 0}});
    SelectConnectedCopper(0);
    EXPECT_EQ(invalidated, 2);
    for (TObjekt* e : list())
        e->Selected = 0;
    Tool = 11;
    SelectConnectedCopper(0);
    EXPECT_EQ(invalidated, 2);
    EXPECT_EQ(selected().size(), 2u);
}

TEST_F(ConnectedCopperTest, GroundPlanesJoinElementsWithoutClearanceAndThermalPads)
{
    AutoGroundPlane[LayerC1] = 1;
    addTrack(list(), {{1000, -1000}, {2000, -1000}})->Clearance = 0;    // 0 start, on the plane
    addTrack(list(), {{50000, -50000}, {60000, -50000}})->Clearance = 0;  // 1 joined
    addTrack(list(), {{70000, -50000}, {80000, -50000}})->Clearance = DefaultClearance;  // 2
    addPad(list(), 30000, -30000)->Thermal = 1;                            // 3 thermal pad
    addTrack(list(), {{200000, -50000}, {210000, -50000}})->Clearance = 0; // 4 outside the plane area
    addTrack(list(), {{40000, -40000}, {45000, -40000}}, LayerC2)->Clearance = 0;  // 5 other layer
    SelectConnectedCopper(0);
    EXPECT_EQ(selected(), (std::set<int>{0, 1, 3}));
    EXPECT_EQ(made_, (std::vector<std::uint8_t>{LayerC1}));  // made once for the whole search
    EXPECT_EQ(ConnectivityBitmapsAlive(), 0);
}

TEST_F(ConnectedCopperTest, AnElementWithAClearanceDoesNotFloodThroughThePlane)
{
    AutoGroundPlane[LayerC1] = 1;
    addTrack(list(), {{1000, -1000}, {2000, -1000}})->Clearance = DefaultClearance;  // 0
    addTrack(list(), {{50000, -50000}, {60000, -50000}})->Clearance = 0; // 1
    SelectConnectedCopper(0);
    EXPECT_EQ(selected(), (std::set<int>{0}));
    EXPECT_TRUE(made_.empty());
}

TEST_F(ConnectedCopperTest, ASessionKeepsItsPicturesUntilItEnds)
{
    AutoGroundPlane[LayerC1] = 1;
    addTrack(list(), {{1000, -1000}, {2000, -1000}})->Clearance = 0;
    addTrack(list(), {{3000, -3000}, {4000, -3000}})->Clearance = 0;
    {
        ConnectedCopperSession session;
        FloodConnected(0);
        EXPECT_EQ(ConnectivityBitmapsAlive(), 1);
        for (TObjekt* e : list())
            e->Selected = 0;
        FloodConnected(1);
        EXPECT_EQ(made_.size(), 1u);
    }
    EXPECT_EQ(ConnectivityBitmapsAlive(), 0);
}

// The floods of a session in which the selection only grows (one net after
// another) each tell exactly the elements they newly selected, the ones
// reached through the plane among them.
TEST_F(ConnectedCopperTest, EachFloodTellsTheElementsItSelected)
{
    AutoGroundPlane[LayerC1] = 1;
    addTrack(list(), {{1000, -1000}, {2000, -1000}})->Clearance = 0;      // 0 on the plane
    addTrack(list(), {{2000, -1000}, {3000, -1000}});                     // 1 touches 0
    addTrack(list(), {{300000, -1000}, {310000, -1000}});                 // 2 apart
    addTrack(list(), {{50000, -50000}, {60000, -50000}})->Clearance = 0;  // 3 joined by the plane
    addTrack(list(), {{310000, -1000}, {320000, -1000}});                 // 4 touches 2
    ConnectedCopperSession session(true);
    std::vector<int> reached;
    FloodConnected(2, reached);
    EXPECT_EQ(std::set<int>(reached.begin(), reached.end()), (std::set<int>{2, 4}));
    reached.clear();
    FloodConnected(1, reached);
    EXPECT_EQ(reached.size(), 3u);
    EXPECT_EQ(std::set<int>(reached.begin(), reached.end()), (std::set<int>{0, 1, 3}));
    EXPECT_EQ(reached.front(), 1);
    EXPECT_EQ(selected(), (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(ConnectedCopperTest, ALongChainIsFloodedWithoutDeepRecursion)
{
    constexpr int n = 20000;
    list().Reserve(n);
    for (int i = 0; i < n; ++i)
        addTrack(list(), {{float(i * 1000), 0}, {float(i * 1000 + 1000), 0}}, LayerC1, 300);
    SelectConnectedCopper(n - 1);
    EXPECT_EQ(selected().size(), std::size_t(n));
}


// The flood over the element index reaches what a flood that tries every
// element reaches, in the same order, on a board where small pads and
// tracks lie among tracks and zones of every size up to the whole board
// (those spanning many index cells sit in coarser grids), some of them past
// the board's edges.
TEST_F(ConnectedCopperTest, TheIndexedFloodReachesWhatTryingEveryElementReaches)
{
    std::mt19937 rng(60);
    std::uniform_real_distribution<float> ux(-50000, 1650000), uy(-1050000, 50000), unit(0, 1);
    const std::uint8_t layers[] = {LayerC1, LayerC2, LayerI1, LayerS1};
    for (int i = 0; i < 3000; ++i) {
        const float x = ux(rng), y = uy(rng);
        const std::uint8_t layer = layers[i % 4];
        if (i % 5 == 0) {
            addPad(list(), x, y, layer == LayerS1 ? LayerC1 : layer)->Via = i % 10 == 0;
        } else if (i % 50 == 1) {
            // Long: a tenth of the board up to all of it, across, down or
            // both.
            const float length = 160000.0f + unit(rng) * 1600000.0f;
            const float across = i % 150 == 1 ? 0.0f : length, down = i % 150 == 51 ? 0.0f : length;
            addTrack(list(), {{x, y}, {x + 0.5f * across, y}, {x + across, y - down}}, layer);
        } else if (i % 50 == 11) {
            TObjekt* zone = list().Add();
            zone->InitZone(1000, layer);
            const float size = 20000.0f + unit(rng) * 800000.0f;
            zone->Points = {{x, y}, {x + size, y}, {x + size, y - size}, {x, y - size}};
        } else {
            addTrack(list(), {{x, y}, {x + 12000 * unit(rng), y - 12000 * unit(rng)}}, layer, 1000);
        }
    }
    // A plain flood: the elements reached last are searched from first, and
    // from each, every element in list order.
    auto plainFlood = [&](int start) {
        std::vector<int> order{start}, work{start};
        std::vector<char> reached(static_cast<std::size_t>(list().Count()), 0);
        reached[static_cast<std::size_t>(start)] = 1;
        while (!work.empty()) {
            TObjekt& p = *list()[work.back()];
            work.pop_back();
            for (int j = 0; j < list().Count(); ++j) {
                TObjekt& r = *list()[j];
                if (reached[static_cast<std::size_t>(j)] || !IsCopperLayer(r.Layer) || !ShareCopperLayer(&p, &r))
                    continue;
                for (std::uint8_t layer : {LayerC1, LayerC2, LayerI1, LayerI2})
                    if (LiesOnLayer(&p, layer) && LiesOnLayer(&r, layer) && OutlinesTouchOnLayer(p, r, layer)) {
                        reached[static_cast<std::size_t>(j)] = 1;
                        order.push_back(j);
                        work.push_back(j);
                        break;
                    }
            }
        }
        return order;
    };
    int compared = 0;
    std::size_t largest = 0;
    for (int start = 0; start < list().Count() && compared < 12; start += 61) {
        if (!IsCopperLayer(list()[start]->Layer))
            continue;
        const std::vector<int> expected = plainFlood(start);
        for (TObjekt* e : list())
            e->Selected = 0;
        std::vector<int> reached;
        FloodConnected(start, reached);
        EXPECT_EQ(reached, expected) << "from " << start;
        largest = std::max(largest, expected.size());
        ++compared;
    }
    EXPECT_GT(largest, 100u);  // some floods cross much of the board
}

}  // namespace

/*
 * Builds the drill list from the pads of an element list. Pads are first filtered by layer,
 * plating, selection and rounded diameter. Duplicate holes and holes lying in a bigger one are
 * dropped, using squares of drill radius around each centre and a TRectGrid query. The remaining
 * pads are grouped by rounded diameter in ascending order, or put into one group. Each group is
 * then ordered nearest-neighbour from the board's lower-left corner, using CellGrid, a private
 * bucket grid searched ring by ring. The pad pointers stay owned by the element list.
 */
#include "model/drilllist.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/geometry.h"

namespace {

// Drill rounding step in length units.
std::int32_t RoundingStep(std::int32_t rounding)
{
    // Any other value, DrillRoundExact included, rounds to one length unit.
    switch (rounding) {
    case DrillRound01mm: return 1000;
    case DrillRound02mm: return 2000;
    default: return 1;
    }
}

// The defaulted == compares all four edges; DropCoveredHoles uses it to tell that one square lies
// within another.
struct HoleSquare {
    std::int32_t Left, Bottom, Right, Top;
    friend bool operator==(const HoleSquare&, const HoleSquare&) = default;
};

HoleSquare SquareOf(const TObjekt* pad)
{
    // Size.Y is the drill radius set by InitPad, so the square spans centre ± drill radius with
    // each edge rounded half-even.
    const double x = pad->Pos.X, y = pad->Pos.Y, r = pad->Size.Y;
    HoleSquare s{RoundHalfEven(x - r), RoundHalfEven(y - r), RoundHalfEven(x + r), RoundHalfEven(y + r)};
    // The swaps only matter for a negative radius; they keep Left ≤ Right and Bottom ≤ Top.
    if (s.Left > s.Right)
        std::swap(s.Left, s.Right);
    if (s.Bottom > s.Top)
        std::swap(s.Bottom, s.Top);
    return s;
}

// The common part of two squares; false when it has no area.
bool IntersectSquares(const HoleSquare& a, const HoleSquare& b, HoleSquare& common)
{
    common = {std::max(a.Left, b.Left), std::max(a.Bottom, b.Bottom), std::min(a.Right, b.Right),
              std::min(a.Top, b.Top)};
    // Squares that only touch have no common area: [0,10] and [10,20] give Left == Right, so the
    // result is false.
    return common.Left < common.Right && common.Bottom < common.Top;
}

bool IsCandidate(const TObjekt* e, bool unplatedWanted, bool platedWanted, bool selectedOnly, std::int32_t step)
{
    if (e->Kind != KindPad)
        return false;
    // Only pads on the four copper layers or LayerO are drilled.
    if (e->Layer != LayerC1 && e->Layer != LayerC2 && e->Layer != LayerI1 && e->Layer != LayerI2 &&
        e->Layer != LayerO)
        return false;
    if (selectedOnly && !e->Selected)
        return false;
    if (!((platedWanted && e->Via) || (unplatedWanted && !e->Via)))
        return false;
    // Pads whose diameter rounds to 0 are skipped. For example, drill radius 200 with step 1000
    // gives 0.4, which rounds to 0.
    return RoundHalfEven(2.0 * e->Size.Y / step) * step > 0;
}

// Buckets of a square grid over the board, keyed by cell column and row.
class CellGrid {
public:
    // The cell is at least 1 unit, so the division in Column stays finite.
    explicit CellGrid(double cell) : cell_(std::max(cell, 1.0)) {}
    double Cell() const { return cell_; }
    // floor sends negative coordinates to the lower cell: x = -0.5 with cell 1 gives column -1,
    // not 0. Rows use the same function.
    std::int64_t Column(double x) const { return static_cast<std::int64_t>(std::floor(x / cell_)); }
    // At creates an empty bucket when the cell is missing; Find only looks.
    std::vector<std::size_t>& At(std::int64_t col, std::int64_t row) { return cells_[key(col, row)]; }
    const std::vector<std::size_t>* Find(std::int64_t col, std::int64_t row) const
    {
        const auto it = cells_.find(key(col, row));
        return it == cells_.end() ? nullptr : &it->second;
    }
    void Clear() { cells_.clear(); }

private:
    static std::uint64_t key(std::int64_t col, std::int64_t row)
    {
        // The key is unique only while both column and row fit in 32 bits; higher bits of either
        // are lost.
        return (static_cast<std::uint64_t>(col) << 32) ^ static_cast<std::uint32_t>(row);
    }
    double cell_;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
};

// Leaves out holes that repeat another or lie (nearly) within a bigger one.
// Each hole is compared with the later ones whose squares overlap its own,
// in list order; a grid finds those.
void DropCoveredHoles(std::vector<TObjekt*>& pads)
{
    const std::size_t n = pads.size();
    std::vector<HoleSquare> squares(n);
    std::vector<TIntRect> rects(n);
    for (std::size_t i = 0; i < n; ++i) {
        squares[i] = SquareOf(pads[i]);
        rects[i] = {squares[i].Left, squares[i].Bottom, squares[i].Right, squares[i].Top};
    }
    TRectGrid grid(rects, std::vector<char>(n, 1));
    std::vector<char> dropped(n, 0);
    std::vector<int> later;
    for (std::size_t i = 0; i < n; ++i) {
        grid.Query(rects[i], static_cast<int>(i), later);
        for (const int k : later) {
            const auto j = static_cast<std::size_t>(k);
            // Once hole i is dropped, it is no longer compared. A dropped j is skipped, so a
            // dropped hole never causes another drop.
            if (dropped[i])
                break;
            if (dropped[j])
                continue;
            HoleSquare common;
            if (!IntersectSquares(squares[i], squares[j], common))
                continue;
            // If the common part equals i's square, i lies within j. For two equal squares this
            // drops the earlier hole and keeps the later one.
            if (common == squares[i]) {
                dropped[i] = 1;
            } else if (common == squares[j]) {
                dropped[j] = 1;
            } else {
                // On equal sizes the later hole j counts as bigger. reach is how far the smaller
                // hole passes beyond the bigger one's edge. For example, radii 1000 and 400 at
                // distance 1000 give reach 400, so the smaller hole is dropped.
                const bool iBig = pads[i]->Size.Y > pads[j]->Size.Y;
                const std::size_t bigger = iBig ? i : j, smaller = iBig ? j : i;
                const double reach = PointDistance(pads[smaller]->Pos, pads[bigger]->Pos) + pads[smaller]->Size.Y -
                                     pads[bigger]->Size.Y;
                if (reach < 500)
                    dropped[smaller] = 1;
            }
        }
    }
    // Compacts in place and keeps the list order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (!dropped[i])
            pads[kept++] = pads[i];
    pads.resize(kept);
}

// Nearest-neighbour order from the board's lower-left corner. Pads farther
// than 9999999 units from the current point are never taken as nearest;
// when none is nearer, the first pad left is next. Of equally near pads the
// first in the list is taken. A grid of about two pads per cell finds the
// nearest one; it is made coarser as the pads left grow few.
void OrderNearestNeighbour(std::vector<TObjekt*>& pads)
{
    constexpr double farthest = 9999999;
    const std::size_t n = pads.size();
    // With zero or one pad, the order is already final.
    if (n < 2)
        return;
    float minX = pads[0]->Pos.X, maxX = minX, minY = pads[0]->Pos.Y, maxY = minY;
    for (const TObjekt* p : pads) {
        minX = std::min(minX, p->Pos.X);
        maxX = std::max(maxX, p->Pos.X);
        minY = std::min(minY, p->Pos.Y);
        maxY = std::max(maxY, p->Pos.Y);
    }
    // w and h are at least 1 so that a single row or column of pads still gives a finite cell
    // size.
    const double w = std::max(1.0, double(maxX) - minX), h = std::max(1.0, double(maxY) - minY);
    std::vector<char> taken(n, 0);
    std::size_t firstLeft = 0;  // every pad before it is taken
    std::size_t left = n;
    std::unique_ptr<CellGrid> grid;
    std::int64_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;  // cells holding pads
    std::size_t rebuildBelow = 0;
    auto build = [&] {
        const double k = static_cast<double>(left);
        // The first term aims at two pads per cell over the bounding area; the second keeps cells
        // from getting too small on long, thin spreads. For w = h = 100000 and 50 pads:
        // sqrt(2e10/50) = 20000 against 4000, so the cell is 20000, a 5×5 grid for 50 pads.
        grid = std::make_unique<CellGrid>(std::max(std::sqrt(w * h * 2.0 / k), 2.0 * std::max(w, h) / k));
        c0 = grid->Column(minX), c1 = grid->Column(maxX), r0 = grid->Column(minY), r1 = grid->Column(maxY);
        for (std::size_t i = 0; i < n; ++i)
            if (!taken[i])
                grid->At(grid->Column(pads[i]->Pos.X), grid->Column(pads[i]->Pos.Y)).push_back(i);
        // The grid is rebuilt once fewer than a quarter of the pads from the last build remain.
        rebuildBelow = left / 4;
    };
    build();
    std::vector<TObjekt*> order;
    order.reserve(n);
    // Ordering starts at the board's lower-left corner.
    TFloatPoint current = FloatPoint(0, -static_cast<double>(BoardHeight));
    while (left > 0) {
        // With 8 or fewer pads left, the old grid stays.
        if (left < rebuildBelow && left > 8)
            build();
        double best = farthest;
        std::size_t bestIndex = n;
        const double cell = grid->Cell();
        const std::int64_t cc = grid->Column(current.X), cr = grid->Column(current.Y);
        // Ring k holds the cells k steps from the current one; every pad
        // beyond ring k is at least k cells away.
        const std::int64_t lastRing = std::max({cc - c0, c1 - cc, cr - r0, r1 - cr, std::int64_t{0}});
        // The current point can lie outside the block of cells holding pads; firstRing is the
        // first ring that reaches it. For example, cc = -3 and c0 = 0 give 3.
        const std::int64_t firstRing = std::max({c0 - cc, cc - c1, r0 - cr, cr - r1, std::int64_t{0}});
        for (std::int64_t k = firstRing; k <= lastRing; ++k) {
            // A pad in ring k is at least (k - 1) cells away. The factor and the -1 keep rounding
            // errors from stopping the search one ring early.
            if (bestIndex != n && best < (static_cast<double>(k) - 1) * cell * (1 - 1e-9) - 1)
                break;
            // Rings past the farthest distance cannot hold an acceptable pad, so the fallback
            // below decides.
            if ((static_cast<double>(k) - 1) * cell > farthest + 1)
                break;
            const auto visit = [&](std::int64_t c, std::int64_t r) {
                if (c < c0 || c > c1 || r < r0 || r > r1)
                    return;
                const auto* bucket = grid->Find(c, r);
                if (!bucket)
                    return;
                for (std::size_t i : *bucket) {
                    if (taken[i])
                        continue;
                    const double d = PointDistance(current, pads[i]->Pos);
                    // A tie goes to the lower index, so the order in which cells are visited does
                    // not matter. A pad exactly at the farthest distance is never taken.
                    if (d < best || (d == best && bestIndex != n && i < bestIndex)) {
                        best = d;
                        bestIndex = i;
                    }
                }
            };
            if (k == 0) {
                visit(cc, cr);
                continue;
            }
            // The ring's sides, cut to the cells holding pads.
            for (std::int64_t c = std::max(cc - k, c0); c <= std::min(cc + k, c1); ++c) {
                visit(c, cr - k);
                visit(c, cr + k);
            }
            for (std::int64_t r = std::max(cr - k + 1, r0); r <= std::min(cr + k - 1, r1); ++r) {
                visit(cc - k, r);
                visit(cc + k, r);
            }
        }
        // left > 0 guarantees that an untaken pad exists, so this loop stops.
        while (taken[firstLeft])
            ++firstLeft;
        if (bestIndex == n)
            bestIndex = firstLeft;
        taken[bestIndex] = 1;
        --left;
        order.push_back(pads[bestIndex]);
        // The next search starts from the pad just taken.
        current = pads[bestIndex]->Pos;
    }
    pads = std::move(order);
}

}  // namespace

TDrillList BuildDrillList(const TObjectList& elements, bool unplatedWanted, bool platedWanted, bool singleGroup,
                          std::int32_t rounding, bool selectedOnly)
{
    const std::int32_t step = RoundingStep(rounding);
    std::vector<TObjekt*> holes;
    for (TObjekt* e : elements)
        if (IsCandidate(e, unplatedWanted, platedWanted, selectedOnly, step))
            holes.push_back(e);
    // Covered holes are dropped across all diameters and both platings before grouping.
    DropCoveredHoles(holes);

    TDrillList list;
    if (singleGroup) {
        list.push_back({0, holes});
    } else {
        for (TObjekt* pad : holes) {
            // Uses the same rounding as IsCandidate. With step 1000, drill radius 750 gives 1.5,
            // which becomes 2000; radius 1250 gives 2.5, which rounds half-even to 2, also 2000.
            const std::int32_t diameter = RoundHalfEven(2.0 * pad->Size.Y / step) * step;
            // lower_bound keeps the groups ascending, and the insert happens only for a diameter
            // not yet present, so each diameter appears once.
            auto it = std::lower_bound(list.begin(), list.end(), diameter,
                                       [](const TDrillGroup& g, std::int32_t d) { return g.Diameter < d; });
            if (it == list.end() || it->Diameter != diameter)
                it = list.insert(it, TDrillGroup{diameter, {}});
            it->Pads.push_back(pad);
        }
    }
    // Each group is ordered on its own, starting again from the corner.
    for (TDrillGroup& group : list)
        OrderNearestNeighbour(group.Pads);
    return list;
}

TDrillList BuildDrillList(bool unplatedWanted, bool platedWanted, bool singleGroup, std::int32_t rounding,
                          bool selectedOnly)
{
    return BuildDrillList(*ObjectList, unplatedWanted, platedWanted, singleGroup, rounding, selectedOnly);
}

void FreeDrillList(TDrillList& list)
{
    // Only the groups go; the pads stay in their element list.
    list.clear();
}

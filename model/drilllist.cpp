#include "model/drilllist.h"

#include <algorithm>
#include <cstddef>

#include "model/common.h"
#include "model/document.h"
#include "model/element.h"

namespace {

// Drill rounding step in length units.
std::int32_t RoundingStep(std::int32_t rounding)
{
    switch (rounding) {
    case DrillRound01mm: return 1000;
    case DrillRound02mm: return 2000;
    default: return 1;
    }
}

struct HoleSquare {
    std::int32_t Left, Bottom, Right, Top;
    friend bool operator==(const HoleSquare&, const HoleSquare&) = default;
};

HoleSquare SquareOf(const TObjekt* pad)
{
    const double x = pad->Pos.X, y = pad->Pos.Y, r = pad->Size.Y;
    HoleSquare s{RoundHalfEven(x - r), RoundHalfEven(y - r), RoundHalfEven(x + r), RoundHalfEven(y + r)};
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
    return common.Left < common.Right && common.Bottom < common.Top;
}

bool IsCandidate(const TObjekt* e, bool unplatedWanted, bool platedWanted, bool selectedOnly, std::int32_t step)
{
    if (e->Kind != KindPad)
        return false;
    if (e->Layer != LayerC1 && e->Layer != LayerC2 && e->Layer != LayerI1 && e->Layer != LayerI2 &&
        e->Layer != LayerO)
        return false;
    if (selectedOnly && !e->Selected)
        return false;
    if (!((platedWanted && e->Via) || (unplatedWanted && !e->Via)))
        return false;
    return RoundHalfEven(2.0 * e->Size.Y / step) * step > 0;
}

// Leaves out holes that repeat another or lie (nearly) within a bigger one.
void DropCoveredHoles(std::vector<TObjekt*>& pads)
{
    const std::size_t n = pads.size();
    std::vector<HoleSquare> squares(n);
    for (std::size_t i = 0; i < n; ++i)
        squares[i] = SquareOf(pads[i]);
    std::vector<char> dropped(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n && !dropped[i]; ++j) {
            if (dropped[j])
                continue;
            HoleSquare common;
            if (!IntersectSquares(squares[i], squares[j], common))
                continue;
            if (common == squares[i]) {
                dropped[i] = 1;
            } else if (common == squares[j]) {
                dropped[j] = 1;
            } else {
                const bool iBig = pads[i]->Size.Y > pads[j]->Size.Y;
                const std::size_t big = iBig ? i : j, small = iBig ? j : i;
                const double reach = PointDistance(pads[small]->Pos, pads[big]->Pos) + pads[small]->Size.Y -
                                     pads[big]->Size.Y;
                if (reach < 500)
                    dropped[small] = 1;
            }
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (!dropped[i])
            pads[kept++] = pads[i];
    pads.resize(kept);
}

// Nearest-neighbour order from the board's lower-left corner. Pads farther
// than 9999999 units from the current point are never taken as nearest.
void OrderNearestNeighbour(std::vector<TObjekt*>& pads)
{
    TFloatPoint current = FloatPoint(0, -static_cast<double>(BoardHeight));
    for (std::size_t k = 0; k < pads.size(); ++k) {
        double best = 9999999;
        std::size_t bestIndex = k;
        for (std::size_t m = k; m < pads.size(); ++m) {
            const double d = PointDistance(current, pads[m]->Pos);
            if (d < best) {
                best = d;
                bestIndex = m;
            }
        }
        if (bestIndex != k) {
            TObjekt* chosen = pads[bestIndex];
            pads.erase(pads.begin() + static_cast<std::ptrdiff_t>(bestIndex));
            pads.insert(pads.begin() + static_cast<std::ptrdiff_t>(k), chosen);
        }
        current = pads[k]->Pos;
    }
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
    DropCoveredHoles(holes);

    TDrillList list;
    if (singleGroup) {
        list.push_back({0, holes});
    } else {
        for (TObjekt* pad : holes) {
            const std::int32_t diameter = RoundHalfEven(2.0 * pad->Size.Y / step) * step;
            auto it = std::lower_bound(list.begin(), list.end(), diameter,
                                       [](const TDrillGroup& g, std::int32_t d) { return g.Diameter < d; });
            if (it == list.end() || it->Diameter != diameter)
                it = list.insert(it, TDrillGroup{diameter, {}});
            it->Pads.push_back(pad);
        }
    }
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
    list.clear();
}

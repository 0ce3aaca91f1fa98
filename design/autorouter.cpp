/*
 * Routes one track between two pads on one layer by a grid wavefront search. Run checks the pads
 * and the grid, then buildObstacles gathers every other copper outline on the layer, leaving out
 * both pads' nets, into an ObstacleSet with a bucket index. The pad centres map to cells of a
 * window of at most 800 cells each way, over which a box grows by five cells per round. In each
 * round expand sorts the box's new cells into blocked and free and spreads distances ring by ring
 * from the start until the target cell gets one. backTrace then walks back by falling values, the
 * whole path is tested again at full width plus clearance, and only then is a track added; the
 * free functions after Run pick the grid, its offset and the status texts.
 */
#include "design/autorouter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "model/common.h"
#include "model/connectedcopper.h"
#include "model/document.h"
#include "model/element.h"
#include "model/outline.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "platform/polygon32.h"

namespace {

// Cell values of the routing matrix.
constexpr std::int32_t kUnclassified = -3;
// Values of 0 and up are wavefront distances from the start cell; the three negative values mark
// cells not yet tested, cells whose square meets an obstacle, and cells tested free but not yet
// reached.
constexpr std::int32_t kBlocked = -2;
constexpr std::int32_t kFree = -1;

constexpr int kMaxWindow = 800;     // cells across the routing window
constexpr int kWindowMargin = 10;   // cells around the obstacles' rectangle
constexpr int kBoxGrowth = 5;       // cells per round
// kMaxPasses caps the sweeps per round, since each sweep can reach cells the one before missed,
// such as those behind an obstacle; kMaxLoopCuts caps how often backTrace may cut a loop before it
// gives up.
constexpr int kMaxPasses = 80;
constexpr int kMaxLoopCuts = 10;
// Cell coordinates beyond this are treated as a grid too fine for the board.
constexpr double kMaxCellCoordinate = 1.0e8;

// A cell of the grid; the default one stands for "no cell".
struct Cell {
    // Valid looks only at X, so a cell whose X is INT_MIN counts as no cell whatever its Y.
    int X = INT_MIN;
    int Y = INT_MIN;
    bool Valid() const { return X != INT_MIN; }
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Eight steps clockwise from straight up in cell terms, where y grows as the board y falls; odd
// indexes are the diagonals.
constexpr int kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// True when b equals a or lies one step either side of it: a 0 and b 7 give diff 7, which passes,
// while a 0 and b 6 give 6, which fails. Any a outside 0..7, such as the -2 that starts a back
// trace, matches no direction.
bool DirCompatible(int a, int b)
{
    if (a < 0 || a > 7)
        return false;
    const int diff = ((b - a) % 8 + 8) % 8;
    return diff == 0 || diff == 1 || diff == 7;
}

// Fixed-point bounds divided by FixedOne give the millimetre rectangle that the index and the cell
// squares use.
TFloatRect FixedBoundsMm(const TPolygon32& polygon)
{
    const TFixedRect b = polygon.BoundsFixed();
    return {float(b.Left / FixedOne), float(b.Top / FixedOne), float(b.Right / FixedOne), float(b.Bottom / FixedOne)};
}

// Closed ranges on both axes, so rectangles that only share an edge or a corner still meet.
bool RectsMeet(const TFloatRect& a, const TFloatRect& b)
{
    return a.X1 <= b.X2 && b.X1 <= a.X2 && a.Y1 <= b.Y2 && b.Y1 <= a.Y2;
}

// The obstacles with their bounds in millimetres and a bucket grid over
// them, so that a cell's test looks only at the obstacles nearby.
class ObstacleSet {
public:
    // Null and empty polygons are dropped, so bounds_ and polygons_ stay the same length and share
    // indexes.
    void Add(std::unique_ptr<TPolygon32> polygon)
    {
        if (!polygon || polygon->Empty())
            return;
        bounds_.push_back(FixedBoundsMm(*polygon));
        polygons_.push_back(std::move(polygon));
    }

    // Must run after the last Add and before any AnyNear; it also sizes stamps_. Example: two 1 by
    // 1 mm obstacles over a span of 10 by 2 mm give an average area of 1, a bucket of 2 mm, 6
    // columns and 2 rows.
    void BuildIndex()
    {
        stamps_.assign(polygons_.size(), 0);
        if (polygons_.empty())
            return;
        all_ = bounds_[0];
        double area = 0;
        for (const TFloatRect& r : bounds_) {
            all_.X1 = std::min(all_.X1, r.X1);
            all_.Y1 = std::min(all_.Y1, r.Y1);
            all_.X2 = std::max(all_.X2, r.X2);
            all_.Y2 = std::max(all_.Y2, r.Y2);
            area += (double(r.X2) - r.X1) * (double(r.Y2) - r.Y1);
        }
        const double w = double(all_.X2) - all_.X1, h = double(all_.Y2) - all_.Y1;
        // Buckets about as large as an average obstacle, at most 256 a side.
        double cell = std::sqrt(std::max(area / double(polygons_.size()), 1e-6)) * 2.0;
        cell = std::max({cell, w / 256.0, h / 256.0, 1e-3});
        cell_ = cell;
        cols_ = std::max(1, int(std::ceil(w / cell_)) + 1);
        rows_ = std::max(1, int(std::ceil(h / cell_)) + 1);
        // Every obstacle is listed in each bucket its bounds cover, so one obstacle may sit in
        // several buckets.
        buckets_.assign(std::size_t(cols_) * std::size_t(rows_), {});
        for (std::size_t i = 0; i < bounds_.size(); ++i) {
            int c1, r1, c2, r2;
            span(bounds_[i], c1, r1, c2, r2);
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c)
                    buckets_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)].push_back(int(i));
        }
    }

    // Calls f(polygon) for every obstacle whose bounds meet rect until f
    // returns true; returns whether one did.
    template <class F>
    bool AnyNear(const TFloatRect& rect, F&& f)
    {
        // A query rectangle that misses the union of all bounds is answered without looking at any
        // bucket.
        if (polygons_.empty() || !RectsMeet(rect, all_))
            return false;
        // A fresh stamp for each query lets an obstacle listed in several buckets be tested only
        // once per query.
        ++stamp_;
        int c1, r1, c2, r2;
        span(rect, c1, r1, c2, r2);
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                for (int i : buckets_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)]) {
                    if (stamps_[std::size_t(i)] == stamp_)
                        continue;
                    stamps_[std::size_t(i)] = stamp_;
                    if (RectsMeet(rect, bounds_[std::size_t(i)]) && f(*polygons_[std::size_t(i)]))
                        return true;
                }
        return false;
    }

    std::size_t Count() const { return polygons_.size(); }

private:
    // Bucket columns and rows that rectangle r covers, clamped so that parts beyond all_ fall into
    // the edge buckets.
    void span(const TFloatRect& r, int& c1, int& r1, int& c2, int& r2) const
    {
        auto clampCol = [&](double v) { return std::clamp(int(std::floor((v - all_.X1) / cell_)), 0, cols_ - 1); };
        auto clampRow = [&](double v) { return std::clamp(int(std::floor((v - all_.Y1) / cell_)), 0, rows_ - 1); };
        c1 = clampCol(r.X1);
        c2 = clampCol(r.X2);
        r1 = clampRow(r.Y1);
        r2 = clampRow(r.Y2);
    }

    std::vector<std::unique_ptr<TPolygon32>> polygons_;
    std::vector<TFloatRect> bounds_;
    TFloatRect all_;
    double cell_ = 1.0;
    int cols_ = 1, rows_ = 1;
    std::vector<std::vector<int>> buckets_;
    std::vector<std::uint32_t> stamps_;
    std::uint32_t stamp_ = 0;
};

// A rectangle of cells; normalised means Left <= Right and Top <= Bottom.
struct CellRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const CellRect&, const CellRect&) = default;
    // Both edges are inclusive: Left 0, Right 4, Top 0, Bottom 1 give 5 by 2, that is 10 cells.
    long long Area() const { return (long long)(Right - Left + 1) * (Bottom - Top + 1); }
};

// One routing attempt between pads a and b; the pads, settings and calls are held by reference and
// must outlive it. w_ is the track width, c_ the clearance, g_ the cell size in length units.
class Router {
public:
    Router(TObjekt& a, TObjekt& b, const AutorouteSettings& s, const AutorouteCalls& calls)
        : a_(a), b_(b), s_(s), calls_(calls), w_(s.Width), c_(s.Distance), g_(s.Grid)
    {
    }

    AutorouteResult Run();

private:
    void buildObstacles();
    // Polls the caller's Escape test and, once it reports true, keeps cancelled_ set for the
    // result.
    bool escape()
    {
        if (calls_.EscapeHeld && calls_.EscapeHeld()) {
            cancelled_ = true;
            return true;
        }
        return false;
    }
    // Cell (0,0) lies at Offset; x grows with the board x and y with the falling board y. With a
    // grid of 5000 and a zero offset, cell (2,3) maps to (10000, -15000).
    TFloatPoint cellPoint(Cell p) const
    {
        return FloatPoint(p.X * g_ + s_.Offset.X, s_.Offset.Y - p.Y * g_);
    }
    bool inWindow(int x, int y) const
    {
        return x >= win_.Left && x <= win_.Right && y >= win_.Top && y <= win_.Bottom;
    }
    // The matrix holds one column after another, each height_ cells tall; callers must keep x and
    // y inside win_.
    std::int32_t& at(int x, int y)
    {
        return matrix_[std::size_t(x - win_.Left) * std::size_t(height_) + std::size_t(y - win_.Top)];
    }
    std::int32_t value(Cell p) { return at(p.X, p.Y); }
    TIntRect boxOnBoard(const CellRect& box) const;
    std::unique_ptr<TPolygon32> trackOutline(const std::vector<TFloatPoint>& points, std::int32_t width) const;
    bool touchesObstacle(const TPolygon32& outline);
    bool segmentFree(Cell p, Cell q);
    Cell neighbour(Cell p, int d);
    Cell backStep(Cell p, int& d);
    std::int32_t cellValue(int x, int y);
    int expand(const CellRect& box);
    bool backTrace(std::vector<TFloatPoint>& points);

    TObjekt& a_;
    TObjekt& b_;
    const AutorouteSettings& s_;
    const AutorouteCalls& calls_;
    std::int32_t w_, c_;
    double g_;
    ObstacleSet obstacles_;
    TIntRect area_;  // routing window in length units (board terms)
    CellRect win_;
    int height_ = 0;
    std::vector<std::int32_t> matrix_;
    Cell start_, target_;
    std::vector<Cell> ring_;
    bool cancelled_ = false;
};

// Fills obstacles_ and widens area_ to cover them; the search it calls leaves selection flags and
// cached outlines on every element, and both are cleared before the index is built.
void Router::buildObstacles()
{
    area_ = UniteRects(a_.GetOutlineRect(), b_.GetOutlineRect());

    // The nets of both pads on the router's layer are not obstacles. The
    // copper search marks through the selection, so it starts clear.
    const int n = ObjectList->Count();
    std::vector<char> marked(std::size_t(n), 0);
    // For each pad the whole selection is cleared, the connected copper search runs with
    // TestFloodRunning set to 0, and whatever it selected on the routing layer is marked as part
    // of a pad's net.
    for (TObjekt* pad : {&a_, &b_}) {
        for (TObjekt* e : *ObjectList)
            e->Selected = 0;
        ScopedValue<std::uint8_t> plainFlood(TestFloodRunning, 0);
        SelectConnectedCopper(ObjectList->IndexOf(pad));
        for (int i = 0; i < n; ++i) {
            TObjekt* e = (*ObjectList)[i];
            if (e->Selected && LiesOnLayer(e, s_.Layer))
                marked[std::size_t(i)] = 1;
        }
    }

    // On the layer, anything that is not a cutout and not marked is an obstacle; off it, or when
    // marked, a drilled pad other than a and b still blocks if it is a bare hole or lies outside
    // both nets.
    for (int i = 0; i < n; ++i) {
        TObjekt* e = (*ObjectList)[i];
        if (LiesOnLayer(e, s_.Layer) && !e->Cutout && !marked[std::size_t(i)]) {
            std::unique_ptr<TPolygon32> outline;
            // A round pad is rebuilt as an octagon only long enough to take its outline; its
            // Points and Form are put back right after.
            if (e->Kind == KindPad && e->Form == FormRound) {
                // Octagons keep the tests short; the round form comes back.
                const std::vector<TFloatPoint> points = e->Points;
                const std::uint8_t form = e->Form;
                e->RebuildPadPoints(FormOctagon, 0);
                outline = e->GetOutline(1.0);
                e->Points = points;
                e->Form = form;
            } else {
                outline = e->GetOutline(1.0);
            }
            if (outline->Empty())
                continue;
            // Bare holes block but do not widen the routing area.
            if (!e->IsBareHole()) {
                const TFixedRect f = outline->BoundsFixed();
                // Millimetres are turned into length units at 10000 per millimetre, rounded half
                // to even.
                auto units = [](TFixed v) { return RoundHalfEven(v / FixedOne * 10000.0); };
                area_ = UniteRects(area_, TIntRect{units(f.Left), units(f.Top), units(f.Right), units(f.Bottom)});
            }
            obstacles_.Add(std::move(outline));
        } else if (e->Kind == KindPad && e != &a_ && e != &b_ &&
                   (e->IsBareHole() || !marked[std::size_t(i)]) && e->Size.Y > 0 &&
                   (LiesOnLayer(e, LayerC1) || LiesOnLayer(e, LayerC2) || LiesOnLayer(e, LayerI1) ||
                    LiesOnLayer(e, LayerI2))) {
            // The drill goes through every layer.
            const double r = e->Size.Y;
            auto polygon = std::make_unique<TPolygon32>();
            // A square of half side Size.Y around the drill centre stands for the hole on this
            // layer.
            for (auto [dx, dy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
                polygon->Add({BoardToFixed(e->Pos.X + dx * r, 1.0), BoardToFixed(e->Pos.Y + dy * r, 1.0)});
            obstacles_.Add(std::move(polygon));
        }
    }
    for (TObjekt* e : *ObjectList) {
        e->Selected = 0;
        e->Outline.reset();  // cached by the copper search
    }
    obstacles_.BuildIndex();
}

// The bottom cell row lies lowest on the board, so its y becomes Top; NormalizeRect orders the
// result in any case.
TIntRect Router::boxOnBoard(const CellRect& box) const
{
    const TFloatPoint p1 = cellPoint({box.Left, box.Top}), p2 = cellPoint({box.Right, box.Bottom});
    TIntRect r{RoundHalfEven(p1.X), RoundHalfEven(p2.Y), RoundHalfEven(p2.X), RoundHalfEven(p1.Y)};
    TObjekt::NormalizeRect(r);
    return r;
}

// A temporary track of the given width and layer supplies the outline of a polyline.
std::unique_ptr<TPolygon32> Router::trackOutline(const std::vector<TFloatPoint>& points, std::int32_t width) const
{
    TObjekt track;
    track.InitTrack(width, s_.Layer);
    track.Points = points;
    return track.GetOutline(1.0);
}

bool Router::touchesObstacle(const TPolygon32& outline)
{
    if (outline.Empty())
        return false;
    return obstacles_.AnyNear(FixedBoundsMm(outline),
                              [&](const TPolygon32& obstacle) { return PolygonsTouch(outline, obstacle); });
}

// The test track is w + 2c wide, so a free result means a real track of width w keeps clearance c
// on both sides.
bool Router::segmentFree(Cell p, Cell q)
{
    if (p == q)
        return true;
    const auto outline = trackOutline({cellPoint(p), cellPoint(q)}, w_ + 2 * c_);
    return !touchesObstacle(*outline);
}

// Returns no cell outside the window. A diagonal step whose side cell is blocked must pass a full
// segment test, so paths do not cut corners through obstacles; with both sides open it passes
// untested.
Cell Router::neighbour(Cell p, int d)
{
    const Cell q{p.X + kDirX[d], p.Y + kDirY[d]};
    if (!inWindow(q.X, q.Y))
        return {};
    if (d % 2 == 1) {
        const bool sideBlocked = at(p.X, q.Y) == kBlocked || at(q.X, p.Y) == kBlocked;
        if (sideBlocked && !segmentFree(p, q))
            return {};
    }
    return q;
}

// Takes the reached neighbour with the lowest value, and no cell when none has a value. The
// neighbour straight ahead is tried first and only a strictly lower value replaces it, first among
// directions within one step of d, then the rest, so ties keep the course. d becomes the chosen
// direction.
Cell Router::backStep(Cell p, int& d)
{
    std::int32_t best = INT32_MAX;
    Cell result;
    if (d >= 0) {
        const Cell q = neighbour(p, d);
        if (q.Valid() && value(q) >= 0) {
            result = q;
            best = value(q);
        }
    }
    int newDir = d;
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < 8; ++k) {
            if (DirCompatible(d, k) != (pass == 0))
                continue;
            const Cell q = neighbour(p, k);
            if (q.Valid() && value(q) >= 0 && value(q) < best) {
                result = q;
                best = value(q);
                newDir = k;
            }
        }
    d = newDir;
    return result;
}

// Smallest reached value among the four side neighbours plus one, or -1 when none is reached:
// neighbours 3, -1, 5 and -2 give 4. The wave spreads only side to side; diagonals appear only in
// the back trace.
std::int32_t Router::cellValue(int x, int y)
{
    std::int32_t best = -1;
    for (auto [dx, dy] : {std::pair{-1, 0}, {0, -1}, {1, 0}, {0, 1}}) {
        const std::int32_t v = at(x + dx, y + dy);
        if (v >= 0 && (best < 0 || v + 1 < best))
            best = v + 1;
    }
    return best;
}

// Returns 0 when the target is reached, -4 on Escape, -2 when no pass gave a value or no newly
// tested cell was blocked, and -1 otherwise.
int Router::expand(const CellRect& box)
{
    int result = -1;
    bool nothingBlocked = true;
    // A cell is blocked when a square of half side g/2 + grow about it meets an obstacle. With w
    // 4000, c 2000 and g 5000, grow is 1500 and the half side 4000, which equals w/2 + c.
    const std::int32_t grow = RoundHalfEven((2.0 * c_ + w_ - g_) / 2.0);
    const double half = g_ / 2.0 + grow;
    for (int x = box.Left; x <= box.Right; ++x)
        for (int y = box.Top; y <= box.Bottom; ++y) {
            if (escape())
                return -4;
            std::int32_t& v = at(x, y);
            // Cells tested in earlier rounds keep their class and value, so each round tests only
            // the ring the box has just gained.
            if (v != kUnclassified)
                continue;
            const TFloatPoint p = cellPoint({x, y});
            const TFloatRect square = NormalizeFloatRect(
                {float((p.X - half) / 10000.0), float((p.Y - half) / 10000.0), float((p.X + half) / 10000.0),
                 float((p.Y + half) / 10000.0)});
            const bool blocked =
                obstacles_.AnyNear(square, [&](const TPolygon32& o) { return PolygonTouchesRect(square, o); });
            v = blocked ? kBlocked : kFree;
            if (blocked)
                nothingBlocked = false;
        }
    // Whatever their square test gave, the start is set to 0 and the target to free in every
    // round.
    at(start_.X, start_.Y) = 0;
    at(target_.X, target_.Y) = kFree;

    const int sx = start_.X, sy = start_.Y;
    // Ring count is the distance in cells from the start to the farthest box edge.
    const int rings = std::max({std::abs(box.Left - sx), std::abs(box.Right - sx), std::abs(box.Top - sy),
                                std::abs(box.Bottom - sy)});
    // Only cells strictly inside the window count; free cells lie in the box.
    const int left = std::max(box.Left, win_.Left + 1), right = std::min(box.Right, win_.Right - 1);
    const int top = std::max(box.Top, win_.Top + 1), bottom = std::min(box.Bottom, win_.Bottom - 1);
    bool anyChange = false;
    // Each pass sweeps the rings outwards from the start; cells reached only by turning back
    // towards it get their values in later passes. Passes stop once one changes nothing.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool changed = false;
        for (int m = 1; m <= rings; ++m) {
            if (escape())
                return -4;
            auto visit = [&](int x, int y) {
                std::int32_t& v = at(x, y);
                if (v != kFree)
                    return;
                v = cellValue(x, y);
                if (v > 0)
                    changed = true;
            };
            // Top row left to right, right column downwards, bottom row right
            // to left, left column upwards.
            if (sy - m >= top && sy - m <= bottom)
                for (int x = std::max(sx - m, left); x <= std::min(sx + m, right); ++x)
                    visit(x, sy - m);
            if (sx + m >= left && sx + m <= right)
                for (int y = std::max(sy - m + 1, top); y <= std::min(sy + m, bottom); ++y)
                    visit(sx + m, y);
            if (sy + m >= top && sy + m <= bottom)
                for (int x = std::min(sx + m - 1, right); x >= std::max(sx - m, left); --x)
                    visit(x, sy + m);
            if (sx - m >= left && sx - m <= right)
                for (int y = std::min(sy + m - 1, bottom); y >= std::max(sy - m + 1, top); --y)
                    visit(sx - m, y);
            // The target is checked after each ring, so the search stops as soon as it has a
            // value.
            if (at(target_.X, target_.Y) != kFree)
                return 0;
        }
        anyChange = anyChange || changed;
        if (!changed)
            break;
    }
    // Two -2 rounds in a row end the search in Run.
    if (!anyChange || nothingBlocked)
        result = -2;
    return result;
}

// Gathers the corner points from pad b back to pad a. A cell is written where the direction
// changes, and if the walk comes back to a point already listed, the list is cut back to that
// point and the walk goes on from there.
bool Router::backTrace(std::vector<TFloatPoint>& points)
{
    TFloatPoint aPoint, bPoint;
    a_.Centre(aPoint);
    b_.Centre(bPoint);
    points.clear();
    if (!SamePoint(RoundPoint(cellPoint(target_)), RoundPoint(bPoint)))
        points.push_back(bPoint);
    Cell p = target_;
    // d of -2 makes the first backStep try all eight directions, and lastWritten of -2 ensures the
    // target cell is written.
    int d = -2, lastWritten = -2, loopCuts = 0;
    for (;;) {
        const bool atStart = value(p) == 0;
        const Cell next = backStep(p, d);
        // A cell with no reached neighbour ends the trace without a path.
        if (!next.Valid())
            return false;
        const TFloatPoint here = cellPoint(p);
        const TPoint rounded = RoundPoint(here);
        bool written = false;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            if (SamePoint(RoundPoint(points[i]), rounded)) {
                if (++loopCuts > kMaxLoopCuts)
                    return false;
                points.resize(i);
                points.push_back(here);
                written = true;
                break;
            }
        if (!written && (d != lastWritten || (atStart && !SamePoint(rounded, RoundPoint(aPoint))))) {
            points.push_back(here);
            written = true;
        }
        if (written)
            lastWritten = d;
        if (atStart)
            break;
        p = next;
    }
    if (points.empty() || !SamePoint(RoundPoint(points.back()), RoundPoint(aPoint)))
        points.push_back(aPoint);
    return true;
}

// The board changes only when Routed is returned; every earlier return leaves the element list as
// it was apart from the selection and the cached outlines.
AutorouteResult Router::Run()
{
    AutorouteResult result;
    result.Outcome = AutorouteOutcome::NotFound;
    if (!LiesOnLayer(&a_, s_.Layer) || !LiesOnLayer(&b_, s_.Layer)) {
        result.Outcome = AutorouteOutcome::NotOnLayer;
        return result;
    }
    TFloatPoint aPoint, bPoint;
    if (!UsableRouterGrid(g_) || w_ <= 0 || c_ < 0 || !a_.Centre(aPoint) || !b_.Centre(bPoint)) {
        result.Outcome = AutorouteOutcome::BadGrid;
        return result;
    }
    // ActiveLayer is set to the routing layer for the search.
    ScopedValue<std::uint8_t> layer(ActiveLayer, s_.Layer);
    buildObstacles();

    // Cells of the pads and of the board; coordinates far beyond the board
    // mean the grid is too fine for it.
    const double sx = std::nearbyint((aPoint.X - s_.Offset.X) / g_), sy = -std::nearbyint((aPoint.Y - s_.Offset.Y) / g_);
    const double tx = std::nearbyint((bPoint.X - s_.Offset.X) / g_), ty = -std::nearbyint((bPoint.Y - s_.Offset.Y) / g_);
    const double boardX = std::nearbyint(BoardWidth / g_) - 1, boardY = std::nearbyint(BoardHeight / g_) - 1;
    const double l = std::nearbyint(area_.Left / g_) - kWindowMargin, r = std::nearbyint(area_.Right / g_) + kWindowMargin;
    const double t = std::nearbyint(-double(area_.Bottom) / g_) - kWindowMargin, bo = std::nearbyint(-double(area_.Top) / g_) + kWindowMargin;
    // Negating the test also catches NaN and infinity.
    for (double v : {sx, sy, tx, ty, boardX, boardY, l, r, t, bo})
        if (!(std::fabs(v) < kMaxCellCoordinate)) {
            result.Outcome = AutorouteOutcome::GridTooFine;
            return result;
        }
    start_ = {int(sx), int(sy)};
    target_ = {int(tx), int(ty)};

    // The routing window, at most 800 cells each way, centred between the
    // pads when the obstacles' area is larger.
    CellRect w{std::max(int(l), 0), std::max(int(t), 0), std::min(int(r), int(boardX)), std::min(int(bo), int(boardY))};
    // Shortens an axis longer than 800 cells by excess/2 + 1 at each end, then centres it between
    // the pads: 0..1000 becomes 101..899, and with pads at 300 and 700 the shift is 0.
    auto fit = [](int& lo, int& hi, int from, int to) {
        if (hi - lo <= kMaxWindow)
            return;
        const int excess = hi - lo - kMaxWindow;
        lo += excess / 2 + 1;
        hi -= excess / 2 + 1;
        const int shift = (from + (to - from) / 2) - (lo + (hi - lo) / 2);
        lo += shift;
        hi += shift;
    };
    fit(w.Left, w.Right, start_.X, target_.X);
    fit(w.Top, w.Bottom, start_.Y, target_.Y);
    win_ = w;
    auto strictlyInside = [&](Cell c) {
        return win_.Left < c.X && c.X < win_.Right && win_.Top < c.Y && c.Y < win_.Bottom;
    };
    // Both pads must lie strictly inside, because cellValue reads all four neighbours and expand
    // visits only interior cells.
    if (!strictlyInside(start_) || !strictlyInside(target_)) {
        result.Outcome = AutorouteOutcome::GridTooFine;
        return result;
    }
    height_ = win_.Bottom - win_.Top + 1;
    matrix_.assign(std::size_t(win_.Right - win_.Left + 1) * std::size_t(height_), kUnclassified);

    // Search rounds with a growing box.
    CellRect box{std::min(start_.X, target_.X), std::min(start_.Y, target_.Y), std::max(start_.X, target_.X),
                 std::max(start_.Y, target_.Y)};
    bool found = false, last = false, previousIdle = false;
    while (!found && !last) {
        box.Left = std::max(box.Left, win_.Left);
        box.Top = std::max(box.Top, win_.Top);
        box.Right = std::min(box.Right, win_.Right);
        box.Bottom = std::min(box.Bottom, win_.Bottom);
        last = box == win_;
        const TIntRect shown = boxOnBoard(box);
        if (calls_.ShowSearchBox)
            calls_.ShowSearchBox(shown, int(std::nearbyint(double(box.Area()) * 100.0 / double(win_.Area()))));
        const int r = expand(box);
        if (r == 0)
            found = true;
        if (r == -2 && previousIdle)
            last = true;
        previousIdle = r == -2;
        if (r == -4)
            last = true;
        if (calls_.HideSearchBox)
            calls_.HideSearchBox(shown);
        box.Left -= kBoxGrowth;
        box.Top -= kBoxGrowth;
        box.Right += kBoxGrowth;
        box.Bottom += kBoxGrowth;
    }
    result.Cancelled = cancelled_;
    std::vector<TFloatPoint> points;
    if (!found || !backTrace(points))
        return result;

    // The result must keep its distance once widened by it.
    if (touchesObstacle(*trackOutline(points, w_ + 2 * c_)))
        return result;

    // Only now the board changes, behind one undo snapshot.
    AddNewTrack(*ObjectList);
    TObjekt* track = ObjectList->Last();
    track->Width = w_;
    track->Layer = s_.Layer;
    track->Points = points;
    track->Autorouted = 1;
    track->SetRoutePads(&a_, &b_);
    auto drop = [](std::vector<TObjekt*>& list, TObjekt* x) { list.erase(std::remove(list.begin(), list.end(), x), list.end()); };
    drop(a_.Connections, &b_);
    drop(b_.Connections, &a_);
    InvalidateObject(track);
    InvalidateObject(&a_);
    InvalidateObject(&b_);
    result.Outcome = AutorouteOutcome::Routed;
    result.Track = track;
    return result;
}

// Rounds to the given decimals: 1.23456 to 3 places gives 1.235.
double RoundTo(double v, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::nearbyint(v * f) / f;
}

}  // namespace

// The selection is cleared after every outcome, since the copper search may have left it set.
AutorouteResult RouteConnection(TObjekt& a, TObjekt& b, const AutorouteSettings& settings, const AutorouteCalls& calls)
{
    Router router(a, b, settings, calls);
    AutorouteResult result = router.Run();
    for (TObjekt* e : *ObjectList)
        e->Selected = 0;
    return result;
}

// The first selected pad in list order with a selected partner in the list wins; a and b change
// only when true is returned.
bool FindRoutePair(const TObjectList& list, TObjekt*& a, TObjekt*& b)
{
    for (TObjekt* e : list) {
        if (!e->Selected || !e->IsPadOrSmdPad())
            continue;
        for (TObjekt* partner : e->Connections)
            if (partner && partner->Selected && list.Contains(partner)) {
                a = e;
                b = partner;
                return true;
            }
    }
    return false;
}

// Rejects NaN, infinities, zero and negatives.
bool UsableRouterGrid(double grid) { return std::isfinite(grid) && grid > 0; }

// With orientate, the editor grid is halved or doubled until it falls between raw/2 and raw. For w
// 4000 and d 2000, raw is 8000; an editor grid of 12700 gives 6350, and one of 1000 gives 4000.
double RouterGrid(std::int32_t width, std::int32_t distance, bool orientate, double editorGrid)
{
    const double raw = double(width) + 2.0 * double(distance);
    if (!orientate || !UsableRouterGrid(editorGrid) || !UsableRouterGrid(raw))
        return raw;
    double grid = editorGrid;
    if (grid > raw) {
        while (grid > raw)
            grid /= 2;
    } else {
        while (grid * 2 < raw)
            grid *= 2;
    }
    return grid;
}

// The remainder of the origin after the nearest multiple of the grid, so the grid lines pass
// through it: 12700 with a grid of 5000 gives -2300.
TPoint RouterGridOffset(TPoint origin, double grid)
{
    if (!UsableRouterGrid(grid))
        return {0, 0};
    auto axis = [&](std::int32_t o) { return RoundHalfEven(o - std::nearbyint(o / grid) * grid); };
    return {axis(origin.X), axis(origin.Y)};
}

// Grid in length units at 10000 per millimetre; in mil, 2 decimals above 10 and 3 below. A grid of
// 8000 is 0.8 mm, or 31.496 rounded to "31.5 mil".
std::string RouterGridLabel(double grid, bool mil)
{
    double v = grid / 10000.0;
    const char* unit = "mm";
    if (mil) {
        v = v / 25.4 * 1000.0;
        v = RoundTo(v, v > 10 ? 2 : 3);
        unit = "mil";
    } else {
        v = RoundTo(v, 5);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.8g %s", v, unit);
    return text;
}

// LanguageState 0 picks German, 2 French and any other value English; NotFound falls through to
// the shared text at the end.
std::string AutorouteStatusText(AutorouteOutcome outcome)
{
    switch (outcome) {
    case AutorouteOutcome::Routed: return LanguageState == 2 ? "Routage OK" : "Successful";
    case AutorouteOutcome::GridTooFine:
        return LanguageState == 0 ? "Raster zu fein" : LanguageState == 2 ? "Grille trop fin" : "Grid too fine";
    case AutorouteOutcome::BadGrid:
        return LanguageState == 0   ? "Ungültiges Raster"
               : LanguageState == 2 ? "Grille invalide"
                                    : "Invalid grid";
    case AutorouteOutcome::NotOnLayer:
        return LanguageState == 0   ? "Pad nicht auf der aktiven Lage"
               : LanguageState == 2 ? "Pastille hors de la couche active"
                                    : "Pad not on the active layer";
    case AutorouteOutcome::NotFound: break;
    }
    return LanguageState == 2 ? "Non trouvé" : "Not found";
}

std::string AutorouteAnalyzingText()
{
    return LanguageState == 0 ? "Analysiere..." : LanguageState == 2 ? "Analyse..." : "Analyzing...";
}

std::string AutorouteReadyText() { return LanguageState == 2 ? "Prêt" : "Ready"; }

// Ready, Analyzing and "100%", then the texts of the five outcomes.
std::vector<std::string> AutorouteStatusTexts()
{
    std::vector<std::string> texts = {AutorouteReadyText(), AutorouteAnalyzingText(), "100%"};
    for (AutorouteOutcome o : {AutorouteOutcome::Routed, AutorouteOutcome::NotFound, AutorouteOutcome::GridTooFine,
                               AutorouteOutcome::BadGrid, AutorouteOutcome::NotOnLayer})
        texts.push_back(AutorouteStatusText(o));
    return texts;
}

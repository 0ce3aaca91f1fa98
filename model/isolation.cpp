#include "model/isolation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <unordered_map>
#include <utility>

#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/geometry.h"
#include "model/progress.h"
#include "platform/polygon32.h"

std::int32_t IsolationWidth = 0;
std::vector<TTracedContour> IsolationContours;
TOutlineGraph IsolationNodes;

namespace {

// Steps a trace takes at least before it gives up. Every step either closes
// the path or adds a node not yet passed, so no trace takes more steps than
// the graph has nodes; the limit grows with the graph, so that the long
// boundaries of big boards are traced whole.
constexpr std::size_t MinTraceSteps = 50001;

// ---- progress window (optional) ----

void ProgressStep(int step, int maximum)
{
    if (TIsolationProgress* p = IsolationProgressWindow) {
        p->SetStep(step);
        p->SetBarRange(0, maximum);
        p->SetBarPosition(0);
    }
}

void ProgressReport(int value)
{
    if (TIsolationProgress* p = IsolationProgressWindow)
        p->SetProgress(value);
}

// ---- points and rectangles ----

inline TPoint At(const TOutlineNode& n)
{
    return {n.X, n.Y};
}

inline bool SamePosition(const TOutlineNode& a, const TOutlineNode& b)
{
    return a.X == b.X && a.Y == b.Y;
}

// Bounding rectangle of the nodes of any contour-like list (owned or
// referenced nodes).
template <class Nodes>
TIntRect NodesRect(const Nodes& nodes)
{
    TIntRect r{};
    bool first = true;
    for (const auto& node : nodes) {
        const TOutlineNode& n = *node;
        if (first) {
            r = {n.X, n.Y, n.X, n.Y};
            first = false;
        } else {
            r.Left = std::min(r.Left, n.X);
            r.Top = std::min(r.Top, n.Y);
            r.Right = std::max(r.Right, n.X);
            r.Bottom = std::max(r.Bottom, n.Y);
        }
    }
    return NormalizeContourRect(r);
}

inline bool RectInside(const TIntRect& outer, const TIntRect& inner)
{
    return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top &&
           inner.Bottom <= outer.Bottom;
}

inline std::int32_t SnapTo10(std::int32_t v)
{
    return RoundHalfEven(v / 10.0) * 10;
}

inline TFixed ToFixed(double v)
{
    return static_cast<TFixed>(std::nearbyint(v / 10000.0 * 65536.0));
}

inline TFixedPoint ToFixedPoint(double x, double y)
{
    return {ToFixed(x), ToFixed(y)};
}

// For every contour the later contours whose rectangles overlap it, in
// ascending order: a sweep over the rectangles sorted by their left edge.
std::vector<std::vector<std::size_t>> OverlappingLaterContours(const std::vector<TIntRect>& rects)
{
    std::vector<std::size_t> byLeft(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i)
        byLeft[i] = i;
    std::stable_sort(byLeft.begin(), byLeft.end(),
                     [&](std::size_t a, std::size_t b) { return rects[a].Left < rects[b].Left; });
    std::vector<std::vector<std::size_t>> later(rects.size());
    for (std::size_t s = 0; s < byLeft.size(); ++s) {
        const std::size_t i = byLeft[s];
        for (std::size_t t = s + 1; t < byLeft.size() && rects[byLeft[t]].Left <= rects[i].Right; ++t) {
            const std::size_t j = byLeft[t];
            if (RectsTouch(rects[i], rects[j]))
                later[std::min(i, j)].push_back(std::max(i, j));
        }
    }
    for (auto& list : later)
        std::sort(list.begin(), list.end());
    return later;
}

// The crossing points found on the edge after a node, in the order found.
using CrossingList = std::vector<TPoint>;

// Closed bounding box of the edge from node k to the next node.
struct EdgeBox {
    std::int32_t Left, Top, Right, Bottom;
};

std::vector<EdgeBox> EdgeBoxes(const TContour& c)
{
    std::vector<EdgeBox> boxes(c.size());
    for (std::size_t k = 0; k < c.size(); ++k) {
        const TOutlineNode& s = *c[k];
        const TOutlineNode& e = *c[(k + 1) % c.size()];
        boxes[k] = {std::min(s.X, e.X), std::min(s.Y, e.Y), std::max(s.X, e.X), std::max(s.Y, e.Y)};
    }
    return boxes;
}

inline bool BoxMeetsRect(const EdgeBox& b, const TIntRect& r)
{
    return b.Left <= r.Right && r.Left <= b.Right && b.Top <= r.Bottom && r.Top <= b.Bottom;
}

inline bool BoxesMeet(const EdgeBox& a, const EdgeBox& b)
{
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// Splits the edges of each contour at its crossing points: the points of each
// node become new nodes right after it, nearest (Manhattan) first, and of
// equally near points the one found last first.
void InsertCrossings(TContourList& contours, std::vector<std::vector<CrossingList>>& crossings)
{
    for (std::size_t c = 0; c < contours.size(); ++c) {
        TContour& contour = contours[c];
        std::vector<CrossingList>& perNode = crossings[c];
        bool any = false;
        for (const CrossingList& l : perNode)
            any = any || !l.empty();
        if (!any)
            continue;
        TContour split;
        split.reserve(contour.size());
        for (std::size_t k = 0; k < contour.size(); ++k) {
            const TOutlineNode node = *contour[k];
            split.push_back(std::move(contour[k]));
            CrossingList points = std::move(perNode[k]);
            std::reverse(points.begin(), points.end());
            auto manhattan = [&](TPoint p) {
                return std::abs(static_cast<std::int64_t>(p.X) - node.X) + std::abs(static_cast<std::int64_t>(p.Y) - node.Y);
            };
            std::stable_sort(points.begin(), points.end(),
                             [&](TPoint a, TPoint b) { return manhattan(a) < manhattan(b); });
            for (TPoint p : points)
                split.push_back(NewOutlineNode(p));
        }
        contour = std::move(split);
    }
}

// A node at the same position as the node before it replaces that one; the
// last node goes while it coincides with the first.
void RemoveRepeatedNodes(TContour& contour)
{
    TContour kept;
    kept.reserve(contour.size());
    for (auto& node : contour) {
        if (!kept.empty() && SamePosition(*kept.back(), *node))
            kept.back() = std::move(node);
        else
            kept.push_back(std::move(node));
    }
    while (kept.size() > 1 && SamePosition(*kept.front(), *kept.back()))
        kept.pop_back();
    contour = std::move(kept);
}

inline std::uint64_t PositionKey(std::int32_t x, std::int32_t y)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

// Restores grown elements when a pass ends, however it ends.
class GrowScope {
public:
    GrowScope(const std::vector<TObjekt*>& elements, std::int32_t growth) : elements_(elements), growth_(growth)
    {
        for (TObjekt* e : elements_) {
            e->Grow(growth_);
            ++grown_;
        }
    }
    ~GrowScope() { Release(); }
    void Release()
    {
        for (; grown_ > 0; --grown_)
            elements_[grown_ - 1]->Shrink(growth_);
    }
    GrowScope(const GrowScope&) = delete;
    GrowScope& operator=(const GrowScope&) = delete;

private:
    const std::vector<TObjekt*>& elements_;
    std::int32_t growth_;
    std::size_t grown_ = 0;
};

// Frees the cached outlines of the elements when created and when it ends.
class OutlineCacheScope {
public:
    explicit OutlineCacheScope(const std::vector<TObjekt*>& elements) : elements_(elements) { Clear(); }
    ~OutlineCacheScope() { Clear(); }
    OutlineCacheScope(const OutlineCacheScope&) = delete;
    OutlineCacheScope& operator=(const OutlineCacheScope&) = delete;

private:
    void Clear()
    {
        for (TObjekt* e : elements_)
            e->Outline.reset();
        if (ObjectList)
            for (TObjekt* e : *ObjectList)
                e->Outline.reset();
    }
    const std::vector<TObjekt*>& elements_;
};

// Restores the progress window's caption.
class CaptionScope {
public:
    CaptionScope() : window_(IsolationProgressWindow)
    {
        if (window_)
            caption_ = window_->Caption();
    }
    ~CaptionScope()
    {
        if (window_)
            window_->SetCaption(caption_);
    }
    const std::string& Caption() const { return caption_; }
    CaptionScope(const CaptionScope&) = delete;
    CaptionScope& operator=(const CaptionScope&) = delete;

private:
    TIsolationProgress* window_;
    std::string caption_;
};

std::shared_ptr<TPolygon32> ElementOutline(const TObjekt& e)
{
    return std::shared_ptr<TPolygon32>(e.GetOutline(1.0));
}

// The element outlines the copper test uses, built on first need, with their
// bounds in fixed point.
class CopperTest {
public:
    explicit CopperTest(const std::vector<TObjekt*>& elements) : elements_(elements), bounds_(elements.size()) {}

    bool InCopper(TPoint p)
    {
        const TFixedPoint f = ToFixedPoint(p.X, p.Y);
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            TObjekt* e = elements_[i];
            if (!e->Outline) {
                e->Outline = ElementOutline(*e);
                bounds_[i] = e->Outline->BoundsFixed();
            } else if (!bounds_[i]) {
                bounds_[i] = e->Outline->BoundsFixed();
            }
            const TFixedRect& b = *bounds_[i];
            if (e->Outline->Empty() || f.X < b.Left || f.X > b.Right || f.Y < b.Top || f.Y > b.Bottom)
                continue;
            if (e->Outline->ContainsPoint(f))
                return true;
        }
        return false;
    }

private:
    const std::vector<TObjekt*>& elements_;
    std::vector<std::optional<TFixedRect>> bounds_;
};

// The test point of a path and whether it lies in copper.
std::int32_t ClassifyContour(const TTracedContour& contour, CopperTest& copper, TPoint& testPoint)
{
    if (contour.size() < 2)
        return -1;
    TPolygon32 polygon;
    for (const TOutlineNode* n : contour)
        polygon.Add(ToFixedPoint(n->X, n->Y));
    static constexpr int Dx[8] = {1, -1, 1, -1, 1, -1, 0, 0};
    static constexpr int Dy[8] = {1, 1, -1, -1, 0, 0, 1, -1};
    for (int i = 1; i <= 5; ++i) {
        const std::int32_t d = 100 * i;
        for (const TOutlineNode* n : contour) {
            for (int c = 0; c < 8; ++c) {
                const TPoint candidate{n->X + Dx[c] * d, n->Y + Dy[c] * d};
                if (SquareInsidePolygon(polygon, candidate, 50)) {
                    testPoint = candidate;
                    return copper.InCopper(candidate) ? 1 : 0;
                }
            }
        }
    }
    return -1;
}

// Growth of pass i: the first pass runs the tool's centre (w - 10)/2 off the
// copper, every further one (100 - overlap) percent of the tool width out.
std::int32_t PassGrowth(std::int32_t pass, std::int32_t w, std::int32_t overlap)
{
    const std::int32_t product = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(pass) * 2u * static_cast<std::uint32_t>(w) *
        static_cast<std::uint32_t>(100 - overlap));
    return RoundHalfEven(product / 100.0) + w - 10;
}

}  // namespace

// ---------------------------------------------------------------------------

std::unique_ptr<TOutlineNode> NewOutlineNode(TPoint p)
{
    auto node = std::make_unique<TOutlineNode>();
    node->X = p.X;
    node->Y = p.Y;
    return node;
}

TIntRect ContourRect(const TTracedContour& contour)
{
    return NodesRect(contour);
}

bool ContourRectsOverlap(const TTracedContour& c1, const TTracedContour& c2)
{
    return RectsTouch(ContourRect(c1), ContourRect(c2));
}

bool ContourRectInside(const TTracedContour& c1, const TTracedContour& c2)
{
    return RectInside(ContourRect(c1), ContourRect(c2));
}

bool PointInSegmentBox(TPoint s, TPoint e, TPoint p)
{
    return std::min(s.X, e.X) <= p.X && p.X <= std::max(s.X, e.X) && std::min(s.Y, e.Y) <= p.Y &&
           p.Y <= std::max(s.Y, e.Y);
}

TOutlineGraph BuildOutlineGraph(TContourList& contours)
{
    const std::size_t count = contours.size();
    ProgressStep(TIsolationProgress::StepCalculateVectors, static_cast<int>(count) - 1);

    // Snapping to the 10-unit grid.
    for (TContour& contour : contours)
        for (auto& node : contour) {
            node->Visited = 0;
            node->X = SnapTo10(node->X);
            node->Y = SnapTo10(node->Y);
        }

    // Crossing points between contours whose rectangles overlap; a contour
    // never meets itself here. The points of a node keep the order in which
    // they were found.
    std::vector<TIntRect> rects(count);
    std::vector<std::vector<EdgeBox>> boxes(count);
    std::vector<std::vector<CrossingList>> crossings(count);
    for (std::size_t i = 0; i < count; ++i) {
        rects[i] = NodesRect(contours[i]);
        boxes[i] = EdgeBoxes(contours[i]);
        crossings[i].resize(contours[i].size());
    }
    const std::vector<std::vector<std::size_t>> later = OverlappingLaterContours(rects);
    for (std::size_t i = 0; i < count; ++i) {
        ProgressReport(static_cast<int>(i));
        const TContour& ci = contours[i];
        for (std::size_t j : later[i]) {
            const TContour& cj = contours[j];
            for (std::size_t k = 0; k < ci.size(); ++k) {
                if (!BoxMeetsRect(boxes[i][k], rects[j]))
                    continue;
                const TPoint a = At(*ci[k]), b = At(*ci[(k + 1) % ci.size()]);
                for (std::size_t m = 0; m < cj.size(); ++m) {
                    if (!BoxesMeet(boxes[i][k], boxes[j][m]))
                        continue;
                    const TPoint c = At(*cj[m]), d = At(*cj[(m + 1) % cj.size()]);
                    TPoint p;
                    if (IntersectSegments(a, b, c, d, p) && PointInSegmentBox(a, b, p) &&
                        PointInSegmentBox(c, d, p)) {
                        crossings[i][k].push_back(p);
                        crossings[j][m].push_back(p);
                    }
                }
            }
        }
    }
    InsertCrossings(contours, crossings);
    for (TContour& contour : contours)
        RemoveRepeatedNodes(contour);

    // Coincident nodes, numbered flat over all contours. Every node records
    // the other nodes at its position in the order in which a pairwise search
    // over the contours (each with itself and every later one) meets them:
    // nodes of earlier contours, then those of its own contour (each met
    // twice: the earlier ones, the earlier ones again with the later ones,
    // the later ones again), then those of later contours.
    ProgressStep(TIsolationProgress::StepCreateVectorList, static_cast<int>(count) - 1);
    std::vector<std::size_t> first(count + 1, 0);
    for (std::size_t c = 0; c < count; ++c)
        first[c + 1] = first[c] + contours[c].size();
    const std::size_t total = first.back();
    std::vector<std::size_t> contourOf(total);
    TOutlineGraph graph;
    graph.reserve(total);
    // Nodes grouped by position: sorted by (position, flat number), so that
    // each position's nodes form one run in flat order.
    std::vector<std::pair<std::uint64_t, std::size_t>> byPosition;
    byPosition.reserve(total);
    for (std::size_t c = 0; c < count; ++c)
        for (const auto& node : contours[c]) {
            contourOf[graph.size()] = c;
            byPosition.emplace_back(PositionKey(node->X, node->Y), graph.size());
            graph.push_back(NewOutlineNode(At(*node)));
        }
    std::sort(byPosition.begin(), byPosition.end());
    std::vector<std::size_t> runOf(total), runStart, runEnd;
    for (std::size_t s = 0; s < total; ++s) {
        if (s == 0 || byPosition[s].first != byPosition[s - 1].first) {
            runStart.push_back(s);
            runEnd.push_back(s);
        }
        ++runEnd.back();
        runOf[byPosition[s].second] = runStart.size() - 1;
    }

    // The graph: each node's own successor first, then the successors of the
    // coincident nodes in the order recorded.
    auto nextInContour = [&](std::size_t k) {
        const std::size_t c = contourOf[k];
        return k + 1 < first[c + 1] ? k + 1 : first[c];
    };
    auto previousInContour = [&](std::size_t k) {
        const std::size_t c = contourOf[k];
        return k > first[c] ? k - 1 : first[c + 1] - 1;
    };
    std::size_t reported = count;
    for (std::size_t k = 0; k < total; ++k) {
        const std::size_t c = contourOf[k];
        if (c != reported) {
            ProgressReport(static_cast<int>(c));
            reported = c;
        }
        TOutlineNode& node = *graph[k];
        node.Predecessor = graph[previousInContour(k)].get();
        node.Successors.push_back(graph[nextInContour(k)].get());
        const std::size_t run = runOf[k];
        if (runEnd[run] - runStart[run] < 2)
            continue;
        auto addWhere = [&](auto condition) {
            for (std::size_t s = runStart[run]; s < runEnd[run]; ++s) {
                const std::size_t other = byPosition[s].second;
                if (condition(other))
                    node.Successors.push_back(graph[nextInContour(other)].get());
            }
        };
        addWhere([&](std::size_t other) { return contourOf[other] < c; });
        for (int twice = 0; twice < 2; ++twice)
            addWhere([&](std::size_t other) { return contourOf[other] == c && other < k; });
        for (int twice = 0; twice < 2; ++twice)
            addWhere([&](std::size_t other) { return contourOf[other] == c && other > k; });
        addWhere([&](std::size_t other) { return contourOf[other] > c; });
    }
    return graph;
}

TOutlineNode* NextContourNode(const TOutlineNode* node)
{
    const TPoint prev = At(*node->Predecessor), here = At(*node);
    TOutlineNode* best = node->Successors.front();
    double bestTurn = TurnAngle(prev, here, At(*best));
    for (std::size_t s = 1; s < node->Successors.size(); ++s) {
        TOutlineNode* candidate = node->Successors[s];
        double t = TurnAngle(prev, here, At(*candidate));
        if (t < 0.001)
            t = 2 * std::numbers::pi;
        if (t >= bestTurn) {
            best = candidate;
            bestTurn = t;
        }
    }
    return best;
}

std::optional<TTracedContour> TraceContour(TOutlineGraph& graph, int start)
{
    if (start < 0 || start >= static_cast<int>(graph.size()))
        return std::nullopt;
    TTracedContour path;
    std::unordered_map<const TOutlineNode*, std::size_t> positionInPath;
    TOutlineNode* node = graph[static_cast<std::size_t>(start)].get();
    path.push_back(node);
    positionInPath.emplace(node, 0);
    node->Visited = 1;
    const std::size_t limit = std::max(MinTraceSteps, graph.size());
    for (std::size_t step = 0; step < limit; ++step) {
        TOutlineNode* p = NextContourNode(path.back());
        if (auto it = positionInPath.find(p); it != positionInPath.end()) {
            path.erase(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(it->second));
            return path;
        }
        if (p->Visited)
            return std::nullopt;
        p->Visited = 1;
        positionInPath.emplace(p, path.size());
        path.push_back(p);
    }
    return path;
}

bool SquareInsidePolygon(const TPolygon32& polygon, TPoint p, std::int32_t h)
{
    const double x = p.X, y = p.Y;
    return polygon.ContainsPoint(ToFixedPoint(x - h, y + h)) && polygon.ContainsPoint(ToFixedPoint(x + h, y + h)) &&
           polygon.ContainsPoint(ToFixedPoint(x - h, y - h)) && polygon.ContainsPoint(ToFixedPoint(x + h, y - h));
}

bool PointInContour(const TTracedContour& contour, TPoint p)
{
    const std::size_t n = contour.size();
    if (n == 0)
        return false;
    const std::int64_t px = p.X, py = -static_cast<std::int64_t>(p.Y);
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const std::int64_t xi = contour[i]->X, yi = -static_cast<std::int64_t>(contour[i]->Y);
        const std::int64_t xj = contour[j]->X, yj = -static_cast<std::int64_t>(contour[j]->Y);
        if (yi == yj)
            continue;
        if (((yi <= py && py < yj) || (yj <= py && py < yi)) &&
            px < static_cast<double>((xj - xi) * (py - yi)) / static_cast<double>(yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

std::int32_t ContourInCopper(const std::vector<TObjekt*>& elements, int number, TPoint& testPoint)
{
    if (number < 0 || static_cast<std::size_t>(number) >= IsolationContours.size())
        return -1;
    CopperTest copper(elements);
    return ClassifyContour(IsolationContours[static_cast<std::size_t>(number)], copper, testPoint);
}

void DropInnerContours(const std::vector<TObjekt*>& elements)
{
    std::vector<TTracedContour>& contours = IsolationContours;
    const std::size_t count = contours.size();
    ProgressStep(TIsolationProgress::StepOptimizeOutlines, static_cast<int>(count));
    OutlineCacheScope outlines(elements);
    CopperTest copper(elements);

    struct Work {
        std::int32_t State = -2;  // -2 not yet classified
        TPoint TestPoint;
        std::vector<std::size_t> Enclosers;
    };
    std::vector<Work> work(count);
    std::vector<TIntRect> rects(count);
    for (std::size_t a = 0; a < count; ++a)
        rects[a] = ContourRect(contours[a]);
    auto classify = [&](std::size_t c) {
        if (work[c].State == -2)
            work[c].State = ClassifyContour(contours[c], copper, work[c].TestPoint);
    };
    auto listed = [](const std::vector<std::size_t>& list, std::size_t c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };

    // b encloses a when a's rectangle lies in b's and a's test point in b. A
    // path without a test point is never taken as enclosed.
    for (std::size_t a = 0; a < count; ++a) {
        ProgressReport(static_cast<int>(a) + 1);
        for (std::size_t b = 0; b < count; ++b) {
            if (b == a)
                continue;
            classify(a);
            classify(b);
            if (work[a].State == -1)
                continue;
            if (RectInside(rects[b], rects[a]) && PointInContour(contours[b], work[a].TestPoint) &&
                !listed(work[b].Enclosers, a))
                work[a].Enclosers.push_back(b);
        }
    }

    // A path goes when it has no test point, or when its inside is as much
    // copper (or as little) as the ring around it: the innermost encloser, the
    // one with the most enclosers itself (the first of equals).
    std::vector<TTracedContour> kept;
    kept.reserve(count);
    for (std::size_t a = 0; a < count; ++a) {
        const Work& w = work[a];
        const Work* innermost = nullptr;
        for (std::size_t e : w.Enclosers)
            if (!innermost || work[e].Enclosers.size() > innermost->Enclosers.size())
                innermost = &work[e];
        const bool redundant = innermost && (w.State == 0 || w.State == 1) && w.State == innermost->State;
        if (!redundant && w.State != -1)
            kept.push_back(std::move(contours[a]));
    }
    contours = std::move(kept);
}

void ComputeIsolationOutlines(const std::vector<TObjekt*>& elements, std::int32_t w, std::int32_t passes,
                              std::int32_t overlap)
{
    CaptionScope caption;
    std::vector<TTracedContour> allContours;
    TOutlineGraph allNodes;
    IsolationContours.clear();
    IsolationNodes.clear();
    try {
        for (std::int32_t pass = 0; pass < passes; ++pass) {
            if (TIsolationProgress* p = IsolationProgressWindow) {
                p->ResetSteps();
                if (passes > 1)
                    p->SetCaption(caption.Caption() + " (" + std::to_string(pass + 1) + "/" +
                                  std::to_string(passes) + ")");
                p->Repaint();
            }
            const std::int32_t g = PassGrowth(pass, w, overlap);
            IsolationWidth = g;
            {
                GrowScope grown(elements, g);
                {
                    TContourList contours = BuildOutlines(elements);
                    OrientContours(contours);
                    IsolationNodes = BuildOutlineGraph(contours);
                }

                const std::size_t nodeCount = IsolationNodes.size();
                ProgressStep(TIsolationProgress::StepCreateOutlines, static_cast<int>(nodeCount));
                IsolationContours.clear();
                // Every trace starts at the first node no earlier trace passed.
                for (std::size_t k = 0; k < nodeCount;) {
                    ProgressReport(static_cast<int>(k));
                    if (std::optional<TTracedContour> c = TraceContour(IsolationNodes, static_cast<int>(k)))
                        IsolationContours.push_back(std::move(*c));
                    while (k < nodeCount && IsolationNodes[k]->Visited)
                        ++k;
                }

                DropInnerContours(elements);
                PaintingSuspended = 0;
            }
            for (TTracedContour& c : IsolationContours)
                allContours.push_back(std::move(c));
            for (auto& node : IsolationNodes)
                allNodes.push_back(std::move(node));
            IsolationContours.clear();
            IsolationNodes.clear();
        }
    } catch (...) {
        // No half result stays behind.
        IsolationContours.clear();
        IsolationNodes.clear();
        IsolationWidth = w;
        throw;
    }
    IsolationContours = std::move(allContours);
    IsolationNodes = std::move(allNodes);
    IsolationWidth = w;
}

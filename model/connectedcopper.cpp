#include "model/connectedcopper.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "model/common.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/element.h"
#include "model/outline.h"

std::function<std::unique_ptr<TConnectivityBitmap>(std::uint8_t layer)> MakeConnectivityBitmap;

namespace {

constexpr std::uint8_t kToolAutoroute = 11;
constexpr std::array<std::uint8_t, 4> kCopperOrder = {LayerC1, LayerC2, LayerI1, LayerI2};

int g_bitmapsAlive = 0;
ConnectedCopperSession::State* g_session = nullptr;

// Joined through a ground plane: no clearance, or a pad with thermal relief.
bool PlaneJoins(const TObjekt& e)
{
    return e.Clearance == 0 || (e.IsPadOrSmdPad() && e.Thermal);
}

// Whether the copper contact test can ever reach e: it lies on a copper
// layer and is no cut-out, bare hole or hidden label.
bool MayBeReached(const TObjekt& e)
{
    return IsCopperLayer(e.Layer) && !e.Cutout && !e.IsBareHole() && !e.IsHiddenLabel();
}

// Buckets of element extents on grids of growing cell size, so that the
// copper contact test looks only at elements near the one being searched
// from. An element goes to the finest grid on which it spans at most 64
// cells; each grid's cells are eight times as wide as the one's before, so
// that a long track or a large zone sits in a few coarse cells instead of
// being looked at by every search. Only the elements the test may reach are
// in the buckets: the others (labels reaching across the board among them)
// would only be passed over by every search.
class ExtentIndex {
public:
    explicit ExtentIndex(const TObjectList& list)
    {
        const int n = list.Count();
        extents_.resize(static_cast<std::size_t>(n));
        if (n == 0)
            return;
        TIntRect all = list[0]->GetExtent();
        for (int i = 0; i < n; ++i) {
            extents_[static_cast<std::size_t>(i)] = list[i]->GetExtent();
            all = UniteRects(all, extents_[static_cast<std::size_t>(i)]);
        }
        left_ = all.Left;
        top_ = all.Top;
        width_ = double(all.Right) - all.Left + 1;
        height_ = double(all.Bottom) - all.Top + 1;
        addGrid(std::max(1000.0, std::sqrt(width_ * height_ / n) * 2.0));
        for (int i = 0; i < n; ++i) {
            if (!MayBeReached(*list[i]))
                continue;
            const TIntRect& r = extents_[static_cast<std::size_t>(i)];
            std::size_t g = 0;
            Span s = grids_[0].span(r, left_, top_);
            while (s.cells() > 64) {
                if (++g == grids_.size())
                    addGrid(grids_.back().cell * 8);
                s = grids_[g].span(r, left_, top_);
            }
            for (int row = s.r1; row <= s.r2; ++row)
                for (int c = s.c1; c <= s.c2; ++c)
                    grids_[g].at(row, c).push_back(i);
            grids_[g].used = true;
        }
        stamp_.assign(static_cast<std::size_t>(n), 0);
    }

    const TIntRect& Extent(int i) const { return extents_[static_cast<std::size_t>(i)]; }

    // Indices of the elements in the buckets whose extent meets r and that
    // keep(index) takes, ascending. The list is the index's own and holds
    // until the next call.
    template <class Keep>
    const std::vector<int>& Near(const TIntRect& r, const Keep& keep)
    {
        near_.clear();
        if (extents_.empty())
            return near_;
        ++tick_;
        for (Grid& grid : grids_) {
            if (!grid.used)
                continue;
            const Span s = grid.span(r, left_, top_);
            for (int row = s.r1; row <= s.r2; ++row)
                for (int c = s.c1; c <= s.c2; ++c)
                    for (int i : grid.at(row, c)) {
                        auto& stamp = stamp_[static_cast<std::size_t>(i)];
                        if (stamp == tick_)
                            continue;
                        stamp = tick_;
                        if (RectsTouch(r, extents_[static_cast<std::size_t>(i)]) && keep(i))
                            near_.push_back(i);
                    }
        }
        std::sort(near_.begin(), near_.end());
        return near_;
    }

private:
    // The cells a rectangle covers, clamped to the grid.
    struct Span {
        int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
        std::int64_t cells() const { return std::int64_t(c2 - c1 + 1) * (r2 - r1 + 1); }
    };
    struct Grid {
        double cell = 1;
        int cols = 1, rows = 1;
        bool used = false;
        std::vector<std::vector<int>> cells;

        std::vector<int>& at(int row, int c) { return cells[static_cast<std::size_t>(row) * cols + c]; }
        Span span(const TIntRect& r, double left, double top) const
        {
            auto col = [&](double v) { return std::clamp(int(std::floor((v - left) / cell)), 0, cols - 1); };
            auto row = [&](double v) { return std::clamp(int(std::floor((v - top) / cell)), 0, rows - 1); };
            return {col(r.Left), row(r.Top), col(r.Right), row(r.Bottom)};
        }
    };

    void addGrid(double cell)
    {
        Grid& g = grids_.emplace_back();
        g.cell = cell;
        g.cols = std::max(1, int(std::ceil(width_ / cell)));
        g.rows = std::max(1, int(std::ceil(height_ / cell)));
        g.cells.resize(static_cast<std::size_t>(g.cols) * g.rows);
    }

    std::vector<TIntRect> extents_;
    std::vector<Grid> grids_;
    std::vector<int> near_;
    std::vector<unsigned> stamp_;
    unsigned tick_ = 0;
    double left_ = 0, top_ = 0, width_ = 1, height_ = 1;
};

}  // namespace

struct ConnectedCopperSession::State {
    TObjectList* list = nullptr;
    int count = -1;
    std::unique_ptr<ExtentIndex> index;
    std::unordered_map<const TObjekt*, int> positions;
    std::array<std::unique_ptr<TConnectivityBitmap>, LayerCount + 1> bitmaps;
    std::array<bool, LayerCount + 1> scanned{};
    std::vector<int> work;
    std::vector<int>* reached = nullptr;  // told every element selected, when set
    bool selectionOnlyGrows = false;

    // Per copper layer, the elements its plane may join (on the layer, no
    // cut-out, no clearance or a thermal pad) in list order, less those
    // found selected since the list was made. It holds for one flood, or for
    // the session when the selection only grows.
    struct PlaneJoiners {
        std::vector<int> open;
        std::size_t first = 0;  // the ones before were found selected
        bool known = false;
    };
    std::array<PlaneJoiners, LayerCount + 1> joiners;

    ~State()
    {
        for (auto& b : bitmaps)
            if (b) {
                b.reset();
                --g_bitmapsAlive;
            }
    }

    // The index follows the list it was made for.
    void prepare()
    {
        if (list == ObjectList && count == ObjectList->Count() && index)
            return;
        list = ObjectList;
        count = list->Count();
        index = std::make_unique<ExtentIndex>(*list);
        joiners = {};
        positions.clear();
        positions.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            positions.emplace((*list)[i], i);
    }

    int positionOf(const TObjekt* e) const
    {
        auto it = positions.find(e);
        return it == positions.end() ? -1 : it->second;
    }

    TConnectivityBitmap* bitmap(std::uint8_t layer)
    {
        auto& b = bitmaps[layer];
        if (!b && MakeConnectivityBitmap) {
            b = MakeConnectivityBitmap(layer);
            if (b)
                ++g_bitmapsAlive;
        }
        return b.get();
    }

    // A flood begins: the selection may have been cleared since the last.
    void begin()
    {
        if (!selectionOnlyGrows)
            for (PlaneJoiners& j : joiners)
                j.known = false;
    }

    void reach(int i)
    {
        (*list)[i]->Selected = 1;
        work.push_back(i);
        if (reached)
            reached->push_back(i);
    }

    void throughPlane(TObjekt& p, std::uint8_t layer);
    void run(int start);
};

ConnectedCopperSession::ConnectedCopperSession(bool selectionOnlyGrows)
    : state_(std::make_unique<State>()), outer_(g_session)
{
    state_->selectionOnlyGrows = selectionOnlyGrows;
    g_session = state_.get();
}

ConnectedCopperSession::~ConnectedCopperSession() { g_session = outer_; }

void ConnectedCopperSession::State::throughPlane(TObjekt& p, std::uint8_t layer)
{
    // Elements are joined to p when their reference point lies in the plane
    // area p fills. Areas filled before were already scanned in full, so a
    // fill that adds nothing finds nobody new (the first scan of a layer
    // always runs: it also takes points that were never conductive).
    PlaneJoiners& j = joiners[layer];
    if (!j.known) {
        j.open.clear();
        j.first = 0;
        for (int i = 0; i < count; ++i) {
            const TObjekt& q = *(*list)[i];
            if (!q.Cutout && LiesOnLayer(&q, layer) && PlaneJoins(q))
                j.open.push_back(i);
        }
        j.known = true;
    }
    while (j.first < j.open.size() && (*list)[j.open[j.first]]->Selected)
        ++j.first;
    if (j.first == j.open.size())
        return;
    TConnectivityBitmap* picture = bitmap(layer);
    if (!picture)
        return;
    const bool grew = picture->FillFrom(p);
    if (!grew && scanned[layer])
        return;
    scanned[layer] = true;
    std::size_t kept = j.first;
    for (std::size_t k = j.first; k < j.open.size(); ++k) {
        const int i = j.open[k];
        const TObjekt& q = *(*list)[i];
        if (q.Selected)
            continue;
        if (picture->IsFilled(q))
            reach(i);
        else
            j.open[kept++] = i;
    }
    j.open.resize(kept);
}

void ConnectedCopperSession::State::run(int start)
{
    prepare();
    if (start < 0 || start >= count)
        return;
    reach(start);
    const bool follow = TestFloodRunning && TestFollowsConnections;
    while (!work.empty()) {
        const int i = work.back();
        work.pop_back();
        TObjekt& p = *(*list)[i];

        if (follow && p.IsPadOrSmdPad())
            for (TObjekt* t : p.Connections) {
                const int at = positionOf(t);
                if (at >= 0 && !t->Selected)
                    reach(at);
            }

        if (Tool != kToolAutoroute)
            InvalidateListObject(i, *list);

        // Nothing in the loop changes what the filter asks but the selection
        // of the element just looked at, so filtering before the loop passes
        // over the same ones.
        auto open = [&](int j) {
            const TObjekt& r = *(*list)[j];
            if (r.Selected || !ShareCopperLayer(&p, &r) || r.Cutout || r.IsBareHole() || r.IsHiddenLabel())
                return false;
            return !DrcRunning || r.DrcList().empty();
        };
        for (int j : index->Near(index->Extent(i), open)) {
            TObjekt& r = *(*list)[j];
            for (std::uint8_t layer : kCopperOrder)
                if (LiesOnLayer(&p, layer) && LiesOnLayer(&r, layer) && OutlinesTouchOnLayer(p, r, layer)) {
                    reach(j);
                    break;
                }
        }

        if (p.Cutout || !PlaneJoins(p))
            continue;
        for (std::uint8_t layer : kCopperOrder)
            if (AutoGroundPlane[layer] && LiesOnLayer(&p, layer))
                throughPlane(p, layer);
    }
}

namespace {

// Runs the flood f within the running session, or within a session of its
// own.
template <class F>
void inSession(const F& f)
{
    if (g_session) {
        g_session->begin();
        f();
        return;
    }
    ConnectedCopperSession session;
    f();
}

}  // namespace

void FloodConnected(int index)
{
    inSession([&] { g_session->run(index); });
}

void FloodConnected(int index, std::vector<int>& reached)
{
    inSession([&] {
        ScopedValue<std::vector<int>*> told(g_session->reached, &reached);
        g_session->run(index);
    });
}

void SelectConnectedCopper(int index)
{
    ConnectedCopperSession session;
    FloodConnected(index);
}

void FloodThroughGroundPlane(TObjekt& p, std::uint8_t layer)
{
    auto flood = [&] {
        g_session->prepare();
        g_session->throughPlane(p, layer);
        // Carry on from what the plane reached.
        std::vector<int> reached;
        reached.swap(g_session->work);
        for (int i : reached)
            g_session->run(i);
    };
    inSession(flood);
}

bool OutlinesTouchOnLayer(TObjekt& a, TObjekt& b, std::uint8_t layer)
{
    ScopedValue<std::uint8_t> active(ActiveLayer, layer);
    if (!RectsTouch(a.GetExtent(), b.GetExtent()))
        return false;
    if (!a.Outline)
        a.Outline = a.GetOutline(1.0);
    if (!b.Outline)
        b.Outline = b.GetOutline(1.0);
    const bool touch = a.Outline && b.Outline && PolygonsTouch(*a.Outline, *b.Outline);
    // A thermal pad's outline depends on the layer: never keep it.
    for (TObjekt* e : {&a, &b})
        if (e->Kind == KindPad && e->Thermal && e->IsViaOnCopper())
            e->Outline.reset();
    return touch;
}

int ConnectivityBitmapsAlive() { return g_bitmapsAlive; }

// Routing 100 connections one after another on a 160 x 100 mm board with
// 2000 obstacles on the routing layer (tracks, pads and SMD pads of other
// nets). Reports the mean and the worst time of one route.

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "design/autorouter.h"

namespace {

constexpr int kObstacles = 2000;
constexpr int kConnections = 100;

struct Pair {
    TObjekt* A;
    TObjekt* B;
};

std::vector<Pair> BuildRoutingBoard()
{
    ResetDocumentState();
    AddBoard("Bench", 1600000, 1000000);
    BoardWidth = 1600000;
    BoardHeight = 1000000;
    ActiveLayer = LayerC1;
    // The fixed seed makes every call build the same board, so both iterations route the same
    // connections. Both coordinate ranges stay 40000 units inside the 1600000 by 1000000 board,
    // with y negative.
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> ux(40000, 1560000), uy(-960000, -40000), step(-300000, 300000);

    // The pads to join first, then obstacles off them.
    std::vector<TFloatPoint> spots;
    for (int k = 0; k < kConnections; ++k) {
        const double x = ux(rng), y = uy(rng);
        spots.push_back(FloatPoint(x, y));
        // The second pad of a pair lies up to 300000 units off the first in x and in y, clamped
        // into the same ranges as the first.
        spots.push_back(FloatPoint(std::clamp(x + step(rng), 40000.0, 1560000.0),
                                   std::clamp(y + step(rng), -960000.0, -40000.0)));
    }
    // This rejects a point lying within 45000 units in x and 30000 units in y of any pad spot. For
    // example, (100000, -100000) against a spot at (140000, -120000) differs by 40000 and 20000,
    // so it is rejected.
    auto nearSpot = [&](double x, double y) {
        for (const TFloatPoint& p : spots)
            if (std::fabs(p.X - x) < 45000 && std::fabs(p.Y - y) < 30000)
                return true;
        return false;
    };
    ObjectList->Reserve(kObstacles + 2 * kConnections + kConnections);
    // A rejected draw does not count toward placed, so exactly kObstacles obstacles are placed.
    for (int placed = 0; placed < kObstacles;) {
        const double x = ux(rng), y = uy(rng);
        if (nearSpot(x, y))
            continue;
        TObjekt* e = ObjectList->Add();
        // The obstacle kinds cycle through track, pad and SMD pad. Pads alternate form: placed = 1
        // gives round, placed = 4 gives square.
        switch (placed % 3) {
        case 0:
            e->InitTrack(3000, LayerC1);
            e->AddPoint(FloatPoint(x, y));
            e->AddPoint(FloatPoint(x + 25000, y - 10000));
            break;
        case 1: e->InitPad(FloatPoint(x, y), LayerC1, 8000, 4000, placed % 2 ? FormRound : FormSquare); break;
        default: e->InitSmdPad(FloatPoint(x, y), 12000, 6000, LayerC1); break;
        }
        e->Clearance = DefaultClearance;
        ++placed;
    }
    std::vector<Pair> pairs;
    // The spots come in pairs at k and k + 1. The two pads of a pair are connected in both
    // directions.
    for (std::size_t k = 0; k < spots.size(); k += 2) {
        TObjekt* a = ObjectList->Add();
        a->InitSmdPad(spots[k], 16000, 16000, LayerC1);
        TObjekt* b = ObjectList->Add();
        b->InitSmdPad(spots[k + 1], 16000, 16000, LayerC1);
        a->Connections.push_back(b);
        b->Connections.push_back(a);
        pairs.push_back({a, b});
    }
    return pairs;
}

void BM_Autoroute100Connections(benchmark::State& state)
{
    ResetCommonState();
    UndoDepth = 0;
    double total = 0, worst = 0;
    int routes = 0, routed = 0;
    for (auto _ : state) {
        // Building the board is left out of the library's timing. Each route is also timed on its
        // own to get the mean and worst counters.
        state.PauseTiming();
        const std::vector<Pair> pairs = BuildRoutingBoard();
        state.ResumeTiming();
        for (const Pair& p : pairs) {
            AutorouteSettings s;
            s.Width = 4000;
            s.Distance = 2000;
            s.Grid = RouterGrid(s.Width, s.Distance, true, 12700);
            s.Layer = LayerC1;
            p.A->Selected = p.B->Selected = 1;
            const auto t0 = std::chrono::steady_clock::now();
            const AutorouteResult r = RouteConnection(*p.A, *p.B, s);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            total += ms;
            worst = std::max(worst, ms);
            ++routes;
            routed += r.Outcome == AutorouteOutcome::Routed;
        }
    }
    // With std::max(routes, 1), no division by zero occurs if no route ran.
    state.counters["mean_ms_per_route"] = total / std::max(routes, 1);
    state.counters["worst_ms_per_route"] = worst;
    state.counters["routed_percent"] = 100.0 * routed / std::max(routes, 1);
    ResetDocumentState();
}
// With two iterations, the counters cover 200 routes.
BENCHMARK(BM_Autoroute100Connections)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BV_BENCHMARK_MAIN();

// Layout file: encoding and decoding a synthetic one-board document.
#include <benchmark/benchmark.h>

#include "bench/bench_main.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/layoutfile.h"
#include "model/element.h"

namespace {

// A board of n elements: tracks, pads with connections, SMD pads, zones,
// circles and texts with strokes, spread over the board.
void buildBoard(TObjectList& l, int n)
{
    // Reserving room for all n elements up front means that adding elements does not grow the list
    // while the board is built.
    l.Reserve(n);
    TObjekt* lastPad = nullptr;
    for (int i = 0; i < n; ++i) {
        // The multipliers scatter consecutive elements over the 1600000 by 1000000 board; for
        // example, i = 3 gives x = 23757 and y = 314187.
        const float x = static_cast<float>((i * 7919) % 1600000);
        const float y = static_cast<float>((i * 104729) % 1000000);
        TObjekt* e = l.Add();
        // Out of every 20 elements, eight are tracks, six are pads, two are SMD pads, two are
        // zones, one is a circle and one is a text.
        switch (i % 20) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
            // Even i puts the track on layer 1 and odd i puts it on layer 3.
            e->InitTrack(2500, 1 + 2 * (i % 2));
            e->AddPoint({x, y});
            e->AddPoint({x + 5000, y});
            e->AddPoint({x + 5000, y + 5000});
            // Only tracks whose i is a multiple of 40 are marked as autorouted, because i must
            // also fall in cases 0 to 7.
            e->Autorouted = (i % 8 == 0) ? 1 : 0;
            if (e->Autorouted)
                e->SetRoutePad(1, lastPad, 0);
            break;
        case 8: case 9: case 10: case 11: case 12: case 13:
            e->InitPad({x, y}, 3, 8000, 4000, static_cast<std::uint8_t>(1 + i % 9));
            // Each pad connects to the pad built before it, so all pads form one chain; the first
            // pad has no connection.
            if (lastPad)
                e->Connections.push_back(lastPad);
            lastPad = e;
            break;
        case 14: case 15:
            e->InitSmdPad({x, y}, 6000, 3000, 1);
            break;
        case 16: case 17:
            e->InitZone(1000, 3);
            for (int k = 0; k < 5; ++k)
                e->AddPoint({x + 1000.0f * k, y + 700.0f * (k % 2)});
            break;
        case 18:
            e->InitCircle({x, y}, 3000, 2000, 2);
            break;
        default: {
            e->InitText({x, y}, "U12", 0, 20000, 1, 1, 2, 0, 0);
            // The text gets three vertical stroke tracks, each 2000 long and 100 apart, added by
            // hand.
            for (int k = 0; k < 3; ++k) {
                TObjekt* s = e->Strokes.Add();
                s->InitTrack(1500, 2);
                s->AddPoint({x + k * 100.0f, y});
                s->AddPoint({x + k * 100.0f, y + 2000});
            }
            break;
        }
        }
        e->Clearance = 4000;
        // Each run of ten consecutive elements shares one group number, starting at 1.
        e->Groups.push_back(i / 10 + 1);
    }
}

std::vector<std::uint8_t> encode(const TObjectList& l)
{
    TBoardSettings rec;
    rec.Width = 1600000;
    rec.Height = 1000000;
    // The list becomes the only board of the file, so the decoders below read it as
    // Boards.front().
    return EncodeLayoutFile({{"Board 1", &rec, &l}}, 0, TProjectInfo{});
}

void BM_WriteLayout(benchmark::State& state)
{
    TObjectList l;
    buildBoard(l, static_cast<int>(state.range(0)));
    // One untimed encode before the loop gives the file size that the counters report.
    std::size_t bytes = encode(l).size();
    for (auto _ : state) {
        auto b = encode(l);
        bytes = b.size();
        benchmark::DoNotOptimize(b.data());
    }
    // Throughput is the number of iterations times the encoded size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_ReadLayout(benchmark::State& state)
{
    TObjectList l;
    buildBoard(l, static_cast<int>(state.range(0)));
    const auto bytes = encode(l);
    // The first read of a process pays for faulting in fresh heap pages;
    // the loop measures the reader itself.
    { LayoutFileData warm = DecodeLayoutFile(bytes); }
    for (auto _ : state) {
        LayoutFileData doc = DecodeLayoutFile(bytes);
        // Reading the element count keeps the decoded document in use.
        benchmark::DoNotOptimize(doc.Boards.front().Objects.Count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Opening the document from a file, as File > Open reads it: the file's
// bytes and the decoding together.
void BM_LoadLayoutFile(benchmark::State& state)
{
    TObjectList l;
    buildBoard(l, static_cast<int>(state.range(0)));
    const auto bytes = encode(l);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bv_bench_load_" + std::to_string(::getpid()) + ".bvl6")).string();
    // The process id in the file name keeps runs that go on at the same time apart.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    { auto warm = LoadLayoutFile(path); }
    for (auto _ : state) {
        auto doc = LoadLayoutFile(path);
        benchmark::DoNotOptimize(doc->Boards.front().Objects.Count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    std::filesystem::remove(path);
}

} // namespace

// Each benchmark runs with 10000 and 100000 elements.
BENCHMARK(BM_WriteLayout)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLayout)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLayoutFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BV_BENCHMARK_MAIN();

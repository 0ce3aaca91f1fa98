// Opening a large document whose start announces more elements than the
// whole file can hold: how long until it is called damaged, and how much
// memory the process held at its peak.
#include <benchmark/benchmark.h>

#include "bench/bench_main.h"

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"

namespace {

// A valid header and first board, then an element count of two million
// (at least 178 MB of elements) in a file of the given size.
std::string writeAnnouncingFile(std::size_t bytes)
{
    TBoardSettings rec;
    rec.Width = 1000000;
    rec.Height = 800000;
    TObjectList none, one;
    TObjekt* t = one.Add();
    t->InitTrack(2500, 1);
    t->AddPoint({0, 0});
    t->AddPoint({1000, 0});
    const auto a = EncodeLayoutFile({{"B", &rec, &none}}, 0, TProjectInfo{});
    const auto b = EncodeLayoutFile({{"B", &rec, &one}}, 0, TProjectInfo{});
    std::size_t at = 0;
    while (a[at] == b[at])
        ++at;
    BinaryWriter w;
    w.bytes(a.data(), at);
    w.i32(2000000);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bv_bench_big_" + std::to_string(::getpid()) + ".bvl6")).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(w.data().data()),
                                                static_cast<std::streamsize>(w.size()));
    std::filesystem::resize_file(path, bytes);
    return path;
}

void BM_OpenFileAnnouncingTooManyElements(benchmark::State& state)
{
    ResetCommonState();
    ResetDocumentState();
    AddBoard("Open", 300000, 300000);
    const std::string path = writeAnnouncingFile(std::size_t(state.range(0)) * 1024 * 1024);
    ScopedMessageBoxHook hook(IDOK);
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenDocumentFile(path));
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    std::filesystem::remove(path);
    ResetDocumentState();
}
BENCHMARK(BM_OpenFileAnnouncingTooManyElements)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BV_BENCHMARK_MAIN();

// Reading a copper-layer Gerber file of about 1.7 MB into elements: the
// file is the top copper output of a synthetic board (pads of every form,
// SMD pads straight and turned, tracks, zones, arcs and stroke texts),
// written by our own writer; the element count is chosen so that the file
// reaches the size. Also the joining of connected tracks on the result.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cam/gerber_layers.h"
#include "cam/gerberimport.h"
#include "cam/gerberreader.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/stroketext.h"

namespace {

constexpr std::int32_t BoardW = 1600000;
constexpr std::int32_t BoardH = 1000000;
constexpr std::uintmax_t TargetBytes = 1700000;

void buildCopper(int n)
{
    ResetCommonState();
    ResetDocumentState();
    AddBoard("Bench", BoardW, BoardH);
    TObjectList& list = *ObjectList;
    list.Reserve(n);
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>((i * 2540) % (BoardW - 20000) + 10000);
        const float y = -static_cast<float>((i / 620) * 2540 % (BoardH - 20000) + 10000);
        TObjekt* e = list.Add();
        switch (i % 10) {
        case 0: case 1:
            e->InitPad({x, y}, LayerC1, 8000, 4000, static_cast<std::uint8_t>(1 + i / 10 % 9));
            if (i % 40 == 1) {
                RotationAngle = 30;
                e->Rotate(e->Pos);
            }
            break;
        case 2:
            e->InitSmdPad({x, y}, 10000, 6000, LayerC1);
            if (i % 60 == 2)
                for (TFloatPoint& p : e->Points)
                    p = RotatePoint(p, {x, y}, -45);
            break;
        case 3: case 4: case 5: case 6:
            e->InitTrack(2540, LayerC1);
            e->Points = {{x, y}, {x + 5000, y}, {x + 5000, y + 5000}, {x + 9000, y + 9000}};
            break;
        case 7:
            e->InitZone(500, LayerC1);
            e->Points = {{x, y}, {x + 9000, y}, {x + 9000, y + 9000}, {x, y + 9000}, {x - 100, y + 4000}};
            break;
        case 8:
            e->InitCircle({x, y}, 6000, 5000, LayerC1);
            e->StartAngle() = i % 3 == 0 ? 30000 : 0;
            e->StopAngle() = i % 3 == 0 ? 200000 : 0;
            break;
        default:
            e->InitText({x, y}, "U" + std::to_string(i % 1000), 0, 15000, 1, 1, LayerC1, 0, 0);
            BuildTextStrokes(*e, false);
            break;
        }
        e->Clearance = DefaultClearance;
    }
}

// Writes the top copper of a board of n elements; returns its size.
std::uintmax_t writeCopper(int n, const std::string& path)
{
    buildCopper(n);
    TGerberOutputWriter writer;
    writer.WriteOutputs({{GerberCopperTop, path}});
    ResetDocumentState();
    return std::filesystem::file_size(path);
}

// The file of about TargetBytes, made once.
const std::string& copperFile()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = (std::filesystem::temp_directory_path() / ("bench_gerberreader_" + std::to_string(::getpid()) + ".gbr"))
               .string();
    int n = 4000;
    const std::uintmax_t bytes = writeCopper(n, path);
    n = static_cast<int>(static_cast<double>(n) * TargetBytes / static_cast<double>(bytes));
    writeCopper(n, path);
    return path;
}

void BM_ReadCopperGerber(benchmark::State& state)
{
    const std::string& path = copperFile();
    std::size_t elements = 0;
    for (auto _ : state) {
        TObjectList list;
        CamReadLog log;
        GerberFormat = TGerberFormat{};
        ScopedValue<TObjectList*> target(GerberTargetList, &list);
        if (!ImportGerberFile(path, LayerC1, log))
            state.SkipWithError("the file was refused");
        elements = static_cast<std::size_t>(list.Count());
        state.PauseTiming();
        list.Clear();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_ReadCopperGerber)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OptimizeConnectedTracks(benchmark::State& state)
{
    const std::string& path = copperFile();
    for (auto _ : state) {
        state.PauseTiming();
        TObjectList list;
        CamReadLog log;
        GerberFormat = TGerberFormat{};
        ImportGerberText(
            [&] {
                std::string text;
                ReadCamFile(path, GerberMaxFileSize, text, log);
                return text;
            }(),
            LayerC1, list, log);
        state.ResumeTiming();
        OptimizeConnectedTracks(list);
        state.PauseTiming();
        list.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OptimizeConnectedTracks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(copperFile());
    return 0;
}

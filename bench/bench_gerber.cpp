// Writing all eleven Gerber outputs of synthetic boards of 10k and 100k
// elements: pads of every form (some turned, some vias, thermals into the
// ground planes of both outer layers), SMD pads straight and turned, tracks
// with flat ends, solid and hatched zones, circles and arcs, stroke texts,
// inner-layer tracks and an outline; drill punch and both masks on.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/bench_main.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cam/gerber_layers.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/stroketext.h"

namespace {

constexpr std::int32_t BoardW = 1600000;
constexpr std::int32_t BoardH = 1000000;

void buildBoard(int n)
{
    ResetCommonState();
    ResetDocumentState();
    AddBoard("Bench", BoardW, BoardH);
    InnerLayersEnabled = 1;
    AutoGroundPlane[LayerC1] = 1;
    AutoGroundPlane[LayerC2] = 1;
    TObjectList& list = *ObjectList;
    list.Reserve(n);
    for (int i = 0; i < n; ++i) {
        // The element's x steps by 2540 and wraps inside a 10000 margin: i = 700 gives 1778000 %
        // 1580000 + 10000 = 208000.
        const float x = static_cast<float>((i * 2540) % (BoardW - 20000) + 10000);
        // Each run of 620 elements shares one row, which moves 2540 further down and wraps within
        // the board height: i = 1240 gives y = -(2 * 2540 + 10000) = -15080.
        const float y = -static_cast<float>((i / 620) * 2540 % (BoardH - 20000) + 10000);
        TObjekt* e = list.Add();
        // Out of every 20 elements, 6 are plated pads, 3 are SMD pads, 6 are tracks, and one each
        // is a zone, a circle and an inner or outline track; cases 18 and 19 are texts.
        switch (i % 20) {
        case 0: case 1: case 2: case 3: case 4: case 5:
            // The form number runs from 1 to 9 and changes every 20 elements, so all nine forms
            // appear once i reaches 180.
            e->InitPad({x, y}, i % 2 ? LayerC1 : LayerC2, 8000, 4000, static_cast<std::uint8_t>(1 + i / 20 % 9));
            // This holds only for i % 20 == 3 in the first half of each 40, so one pad in 40 is
            // turned.
            if (i % 40 == 3) {
                RotationAngle = 30;
                e->Rotate(e->Pos);
            }
            e->Via = i % 3 == 0;
            e->Thermal = i % 4 == 0;
            break;
        case 6: case 7: case 8:
            e->InitSmdPad({x, y}, 10000, 6000, LayerC1);
            if (i % 60 == 6)
                for (TFloatPoint& p : e->Points)
                    p = RotatePoint(p, {x, y}, -45);
            e->Thermal = i % 2 == 0;
            break;
        case 9: case 10: case 11: case 12: case 13: case 14:
            e->InitTrack(2540, i % 2 ? LayerC1 : LayerC2);
            e->Points = {{x, y}, {x + 5000, y}, {x + 5000, y + 5000}};
            // Over cases 9 to 14, i % 4 takes 1, 2, 3, 0, 1, 2, so all four end-flag values occur.
            e->EndFlags() = static_cast<std::uint8_t>(i % 4);
            break;
        case 15: {
            e->InitZone(500, i % 40 == 15 ? LayerC1 : LayerI1);
            e->Points = {{x, y}, {x + 9000, y}, {x + 9000, y + 9000}, {x, y + 9000}, {x - 100, y + 4000}};
            // i % 80 == 15 implies i % 40 == 15, so only C1 zones are hatched, and half of them
            // are.
            e->Hatch() = i % 80 == 15;
            break;
        }
        case 16:
            e->InitCircle({x, y}, 6000, 5000, i % 40 == 16 ? LayerS1 : LayerC1);
            if (i % 3 == 0) {
                e->StartAngle() = 30000;
                e->StopAngle() = 200000;
            }
            break;
        case 17:
            e->InitTrack(2000, i % 40 == 17 ? LayerI2 : LayerO);
            e->Points = {{x, y}, {x + 2000, y + 2000}};
            break;
        default: {
            std::string name = "R";
            name += std::to_string(i % 1000);
            e->InitText({x, y}, name, 0, 15000, 1, 1, i % 2 ? LayerS1 : LayerC1, 0, 0);
            BuildTextStrokes(*e, false);
            break;
        }
        }
        e->Clearance = DefaultClearance;
    }
}

// The board is built once, outside the timed loop, and each round rewrites the same files.
void BM_AllGerberOutputs(benchmark::State& state)
{
    buildBoard(static_cast<int>(state.range(0)));
    // A folder of this process: two runs at once must not remove each other's files.
    std::string folder = "bench_gerber_";
    folder += std::to_string(::getpid());
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(dir);
    TGerberOutputWriter writer;
    writer.Options.DrillPunch = true;
    std::vector<std::pair<int, std::string>> outputs;
    for (const GerberOutputInfo& info : GerberOutputs)
        outputs.emplace_back(info.Code, (dir / (std::string(info.LayerName) + ".gbr")).string());
    for (auto _ : state)
        writer.WriteOutputs(outputs);
    // The counter sums the files of the last round only, not of all rounds.
    std::uintmax_t bytes = 0;
    for (const auto& [code, path] : outputs)
        bytes += std::filesystem::file_size(path);
    state.counters["bytes_written"] = static_cast<double>(bytes);
    state.counters["elements"] = static_cast<double>(state.range(0));
    // The folder is removed only after the file sizes are read.
    std::filesystem::remove_all(dir);
    ResetDocumentState();
}
BENCHMARK(BM_AllGerberOutputs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BV_BENCHMARK_MAIN();

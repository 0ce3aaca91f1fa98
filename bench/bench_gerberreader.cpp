// Reading a copper-layer Gerber file of about 1.7 MB into elements: the
// file is the top copper output of a synthetic board (pads of every form,
// SMD pads straight and turned, tracks, zones, arcs and stroke texts),
// written by our own writer; the element count is chosen so that the file
// reaches the size. Also the joining of connected tracks on the result, and
// a copper layer of about 2 MB as layout programs write it: copper pours as
// regions of many thousand points, rounded-rectangle macro pads and tracks.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_main.h"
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

// A layer of copper pours: three regions of 24 000 points each (wavy
// outlines around a rectangle), 4000 rounded-rectangle pads and 4000 tracks.
std::string planesText()
{
    std::string s =
        "%FSLAX46Y46*%\n%MOMM*%\n%LPD*%\n"
        "%AMRoundRect*0 Rectangle with rounded corners*\n4,1,4,$2,$3,$4,$5,$6,$7,$8,$9,$2,$3,0*\n"
        "1,1,$1+$1,$2,$3*\n1,1,$1+$1,$4,$5*\n1,1,$1+$1,$6,$7*\n1,1,$1+$1,$8,$9*\n"
        "20,1,$1+$1,$2,$3,$4,$5,0*\n20,1,$1+$1,$4,$5,$6,$7,0*\n20,1,$1+$1,$6,$7,$8,$9,0*\n"
        "20,1,$1+$1,$8,$9,$2,$3,0*%\n"
        "%ADD10C,0.250000*%\n%ADD11RoundRect,0.250000X-0.750000X-0.500000X0.750000X-0.500000X0.750000X0.500000X"
        "-0.750000X0.500000*%\n";
    const auto xy = [&s](long long x, long long y, const char* d) {
        s += "X" + std::to_string(x) + "Y" + std::to_string(y) + d + "\n";
    };
    constexpr int Points = 24000;
    for (int r = 0; r < 3; ++r) {
        s += "G36*\n";
        const long long x0 = 5000000LL + r * 52000000LL, y0 = 5000000, w = 50000000, h = 90000000;
        for (int k = 0; k <= Points; ++k) {
            // around the rectangle, every edge wavy by 0.3 mm
            const int q = k % Points, side = q / (Points / 4), i = q % (Points / 4);
            const double t = static_cast<double>(i) / (Points / 4);
            const long long wave = std::lround(300000 * std::sin(t * 200));
            long long x = 0, y = 0;
            switch (side) {
            case 0: x = x0 + std::lround(t * w), y = y0 + wave; break;
            case 1: x = x0 + w + wave, y = y0 + std::lround(t * h); break;
            case 2: x = x0 + w - std::lround(t * w), y = y0 + h + wave; break;
            default: x = x0 + wave, y = y0 + h - std::lround(t * h); break;
            }
            xy(x, y, k == 0 ? "D02*" : "D01*");
        }
        s += "G37*\n";
    }
    s += "D11*\n";
    for (int k = 0; k < 4000; ++k)
        xy(2000000LL + (k % 80) * 2000000LL, 100000000LL + (k / 80) * 2000000LL, "D03*");
    s += "D10*\n";
    for (int k = 0; k < 4000; ++k) {
        const long long x = 2000000LL + (k % 80) * 2000000LL, y = 100500000LL + (k / 80) * 2000000LL;
        xy(x, y, "D02*");
        xy(x + 1500000, y + 700000, "D01*");
    }
    return s + "M02*\n";
}

// The layer of copper pours as a file, made once.
const std::string& planesFile()
{
    static std::string path;
    if (path.empty()) {
        path = (std::filesystem::temp_directory_path() / ("bench_gerberplanes_" + std::to_string(::getpid()) + ".gbr"))
                   .string();
        std::ofstream(path, std::ios::binary) << planesText();
    }
    return path;
}

// Imports the file again and again; counts its size, the elements and the
// points of the largest element.
void readGerberFile(benchmark::State& state, const std::string& path)
{
    std::size_t elements = 0, points = 0;
    for (auto _ : state) {
        TObjectList list;
        CamReadLog log;
        GerberFormat = TGerberFormat{};
        ScopedValue<TObjectList*> target(GerberTargetList, &list);
        if (!ImportGerberFile(path, LayerC1, log))
            state.SkipWithError("the file was refused");
        state.PauseTiming();
        elements = static_cast<std::size_t>(list.Count());
        points = 0;
        for (const TObjekt* e : list)
            points = std::max(points, e->Points.size());
        list.Clear();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["largest_points"] = static_cast<double>(points);
}

void BM_ReadCopperPlanes(benchmark::State& state) { readGerberFile(state, planesFile()); }
BENCHMARK(BM_ReadCopperPlanes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadCopperGerber(benchmark::State& state) { readGerberFile(state, copperFile()); }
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
    const int status = RunBenchmarksWithSpread(argc, argv);
    std::filesystem::remove(copperFile());
    std::filesystem::remove(planesFile());
    return status;
}

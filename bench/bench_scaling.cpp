// Whole-board commands on the realistic generated board (bench_bigboard.h)
// at 25 000 and 100 000 elements, and the ratio t(100k) / t(25k) of each:
// about 4 for a command in linear time, 16 for one in quadratic time. The
// ratios, of the fastest round at each size (the one least disturbed by the
// rest of the machine), are printed after the usual table.
//
// With BV_SCALING_SAVE_DIR set, the document after each command is saved
// there (name-n.bvl6) and the outputs are kept, so that two builds can be
// compared file by file.

#include <benchmark/benchmark.h>

#include "bench/bench_app.h"
#include "bench/bench_bigboard.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "cam/excellon.h"
#include "cam/gerber_layers.h"
#include "cam/partslist.h"
#include "design/connectivity.h"
#include "design/drc.h"
#include "edit/boardcontroller.h"
#include "edit/clipboard.h"
#include "edit/editcommands.h"
#include "edit/steprepeat.h"
#include "edit/transforms.h"
#include "model/components.h"
#include "model/connectedcopper.h"
#include "model/layoutfile.h"
#include "model/undo.h"
#include "platform/messagebox.h"
#include "render/boardview.h"
#include "render/myagg.h"

namespace {

// Keep freed heap pages between rounds, so that each round measures the
// command and not the page faults left by the one before.
const bool keepHeapPages = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();

// The allocator tidies the small chunks freed by the board a preparation
// threw away at the next large request; make that request before the clock
// starts, so that a round does not pay for the board before it.
void settleHeap()
{
    void* p = std::malloc(std::size_t{1} << 20);
    benchmark::DoNotOptimize(p);
    std::free(p);
}

namespace fs = std::filesystem;

fs::path workFolder()
{
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("bv-scaling-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

std::string saveFolder()
{
    const char* s = std::getenv("BV_SCALING_SAVE_DIR");
    return s ? s : "";
}

using Editor = BigBoardEditor;

void freshBoard(int n) { StartBigBoard(n); }

void selectAll(Editor& ed)
{
    Tool = ToolEdit;
    SelectAllVisible(ed.controller);
}

void keep(const std::string& name, int n)
{
    const std::string folder = saveFolder();
    if (folder.empty())
        return;
    AutoSaving = 1;  // leaves the document as it is
    WriteDocument(folder + "/" + name + "-" + std::to_string(n) + ".bvl6");
    AutoSaving = 0;
}

// The file of the open benchmark: the generated board as saved, with its old
// font labels still in it.
std::string documentFile(int n)
{
    static std::map<int, std::string> files;
    auto it = files.find(n);
    if (it != files.end())
        return it->second;
    freshBoard(n);
    const std::string path = (workFolder() / ("board-" + std::to_string(n) + ".bvl6")).string();
    AutoSaving = 1;
    WriteDocument(path);
    AutoSaving = 0;
    files[n] = path;
    return path;
}

using Clock = std::chrono::steady_clock;

// Rounds per command and size: 3, or BV_SCALING_ROUNDS.
int rounds()
{
    const char* s = std::getenv("BV_SCALING_ROUNDS");
    return s && std::atoi(s) > 0 ? std::atoi(s) : 3;
}
using Step = std::function<void(Editor&, int n)>;

// One command measured per round: prepare (not timed), then run (timed).
void measure(benchmark::State& state, const Step& prepare, const Step& run, const char* name)
{
    EnsureApp();
    InstallConnectivityBitmaps();
    // Confirmations are answered yes (or OK).
    ScopedMessageBoxHook answers(
        [](const MessageBoxRequest& r) { return r.buttons == MsgButtons::OkCancel ? IDOK : IDYES; });
    const int n = static_cast<int>(state.range(0));
    bool kept = false;
    double fastest = 0.0;
    for (auto _ : state) {
        freshBoard(n);
        Editor ed;
        prepare(ed, n);
        settleHeap();
        const auto start = Clock::now();
        run(ed, n);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        fastest = kept ? std::min(fastest, seconds) : seconds;
        if (!kept)
            keep(name, n);
        kept = true;
    }
    state.counters["elements"] = static_cast<double>(ObjectList->Count());
    state.counters["fastest_ms"] = fastest * 1e3;
    ClearObjectList(PasteList);
    ResetDocumentState();
    LayoutHooks = LayoutFileHooks{};
}

void nothing(Editor&, int) {}
void selectAllStep(Editor& ed, int) { selectAll(ed); }

std::string outputFolder(const char* what)
{
    const std::string keepIn = saveFolder();
    const fs::path p = keepIn.empty() ? workFolder() / what : fs::path(keepIn) / what;
    fs::create_directories(p);
    return p.string();
}

#define SCALING(name, prepare, ...)                                                            \
    void BM_##name(benchmark::State& state) { measure(state, prepare, __VA_ARGS__, #name); } \
    BENCHMARK(BM_##name)->Arg(25000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds())

// Read, old labels converted, connections set up; into an empty program,
// as at a start with the file.
SCALING(Open, [](Editor&, int n) {
            documentFile(n);
            ResetDocumentState();
        },
        [](Editor&, int n) { OpenDocumentFile(documentFile(n)); });
// As the program saves: groups wholly outside the board go first.
SCALING(Save, [](Editor&, int) { LayoutHooks.DeleteGroupsOutsideBoard = [] { DeleteGroupsOutsideBoard(true); }; },
        [](Editor&, int) { WriteDocument((workFolder() / "save.bvl6").string()); });
SCALING(SelectAll, nothing, selectAllStep);
SCALING(DeleteAll, selectAllStep, [](Editor& ed, int) { DeleteSelection(ed.controller); });
SCALING(UndoDeleteAll, [](Editor& ed, int) {
            selectAll(ed);
            DeleteSelection(ed.controller);
        },
        [](Editor& ed, int) { UndoStep(ed.controller, false); });
SCALING(CopyPasteAll, selectAllStep, [](Editor& ed, int) {
    CopySelectionToPasteList(ed.controller);
    DragState.LastShift = FloatPoint(25400, -25400);
    PasteAt(ed.controller, false);
});
SCALING(Group, selectAllStep, [](Editor& ed, int) { GroupSelected(ed.controller); });
SCALING(Ungroup, selectAllStep, [](Editor& ed, int) { UngroupSelected(ed.controller); });
SCALING(StepRepeat2x2, selectAllStep, [](Editor& ed, int) {
    TStepRepeatParams p;
    p.Columns = 2;
    p.Rows = 2;
    p.DX = 1000;
    p.DY = 1000;
    RunStepAndRepeat(ed.controller, p);
});
SCALING(ChangeSide, selectAllStep, [](Editor& ed, int) { ChangeSelectionSide(ed.controller); });
SCALING(Drc, nothing, [](Editor&, int) {
    TDrcRun run(*ObjectList, TDrcRules{}, {0, -BoardHeight, BoardWidth, 0});
    benchmark::DoNotOptimize(run.Run().size());
});
SCALING(GerberAll, nothing, [](Editor&, int) {
    const std::string folder = outputFolder("gerber");
    TGerberOutputWriter writer;
    std::vector<std::pair<int, std::string>> outputs;
    for (int code = 1; code <= GerberOutputCount; ++code)
        outputs.emplace_back(code, folder + "/out" + std::to_string(code) + ".gbr");
    writer.WriteOutputs(outputs);
});
SCALING(Excellon, nothing, [](Editor&, int) { WriteExcellonFile(outputFolder("drill") + "/drill.drl", {}); });
SCALING(PartsList, nothing, [](Editor&, int) {
    TPartsListOptions o;
    o.ThroughHole = true;
    o.Bottom = true;
    const auto lines = BuildPartsLines(BuildComponentEntries(), o);
    WritePartsListFile(outputFolder("parts") + "/parts.txt", PartsListFileText("Big", "now", lines, o));
});
SCALING(ConnectedCopper, nothing, [](Editor&, int) {
    // From the first pad: the chain of rats-nest neighbours does not count,
    // the copper touching it does.
    SelectConnectedCopper(0);
});

// Prints t(100k) / t(25k) of every benchmark after the table, from the
// fastest rounds.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // "BM_Name/25000/iterations:3/manual_time"
            const std::string name = r.benchmark_name();
            const auto first = name.find('/');
            const auto second = name.find('/', first + 1);
            const auto fastest = r.counters.find("fastest_ms");
            if (fastest != r.counters.end())
                times_[name.substr(0, first)][name.substr(first + 1, second - first - 1)] = fastest->second.value;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-22s %12s %12s %8s\n", "command", "25k (ms)", "100k (ms)", "ratio");
        for (const auto& [name, t] : times_) {
            const auto a = t.find("25000"), b = t.find("100000");
            if (a == t.end() || b == t.end())
                continue;
            std::printf("%-22s %12.2f %12.2f %8.2f\n", name.c_str() + 3, a->second, b->second, b->second / a->second);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    // BV_SCALING_WRITE=n:path writes the generated board of n elements
    // (for a look at it, or a start of the program with it) and ends.
    if (const char* w = std::getenv("BV_SCALING_WRITE")) {
        const std::string spec = w;
        const auto colon = spec.find(':');
        EnsureApp();
        freshBoard(std::atoi(spec.substr(0, colon).c_str()));
        AutoSaving = 1;
        const bool written = WriteDocument(spec.substr(colon + 1));
        AutoSaving = 0;
        return written ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(workFolder(), ec);
    return 0;
}

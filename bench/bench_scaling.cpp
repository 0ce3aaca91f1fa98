// Whole-board commands on the realistic generated board (bench_bigboard.h)
// at 25 000 and 100 000 elements, and the ratio t(100k) / t(25k) of each:
// about 4 for a command in linear time, 16 for one in quadratic time. The
// design-rule check and connected copper run on a crowded board as well,
// 100 000 elements on the area of the 25 000 one. After the usual table,
// each command's median round at each size and the median ratio of the
// rounds are printed, each with the lowest and highest beside it, and the
// median save of the large board over its median opening. Each
// round runs in a process of its own, forked from one that never holds a
// board, with the program's heap settings, and the two sizes take turns, so
// that both meet the same state of a shared machine.
//
// With BV_SCALING_SAVE_DIR set, the document after each command is saved
// there (name-n.bvl6) and the outputs are kept, so that two builds can be
// compared file by file.

#include <benchmark/benchmark.h>

#include "bench/bench_app.h"
#include "bench/bench_bigboard.h"
#include "bench/bench_spread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <type_traits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "cam/excellon.h"
#include "cam/gerber_layers.h"
#include "cam/partslist.h"
#include "design/connectivity.h"
#include "design/drc.h"
#include "edit/boardcontroller.h"
#include "edit/clipboard.h"
#include "edit/editcommands.h"
#include "edit/limitguard.h"
#include "edit/steprepeat.h"
#include "edit/transforms.h"
#include "model/components.h"
#include "model/connectedcopper.h"
#include "model/elementstream.h"
#include "model/layoutfile.h"
#include "model/undo.h"
#include "platform/messagebox.h"
#include "render/boardview.h"
#include "render/myagg.h"

namespace {

// Runs f in a child process forked from this one and gives back what it
// returned; nothing when the child failed. This process never holds a board,
// so every child starts from the same heap, as a started program does,
// instead of from the one the rounds before it left behind.
template <class F>
auto inChild(F f) -> std::optional<decltype(f())>
{
    using Result = decltype(f());
    static_assert(std::is_trivially_copyable_v<Result>);
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        int code = 1;
        try {
            const Result r = f();
            code = ::write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r) ? 0 : 1;
        } catch (...) {
        }
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(fds[1]);
    Result r{};
    std::size_t got = 0;
    while (got < sizeof r) {
        const ssize_t k = ::read(fds[0], reinterpret_cast<char*>(&r) + got, sizeof r - got);
        if (k <= 0)
            break;
        got += static_cast<std::size_t>(k);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (got != sizeof r || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return r;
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
// font labels still in it. Written by a child, so that this process holds
// no board; the rounds' children find it made.
std::string documentFile(int n)
{
    const std::string path = BigBoardDocument(workFolder(), n);
    if (path.empty())
        throw std::runtime_error("the document of " + std::to_string(n) + " elements could not be written");
    return path;
}

using Clock = std::chrono::steady_clock;

// Rounds per command and size: 15, or BV_SCALING_ROUNDS.
int rounds()
{
    const char* s = std::getenv("BV_SCALING_ROUNDS");
    return s && std::atoi(s) > 0 ? std::atoi(s) : 15;
}
using Step = std::function<void(Editor&, int n)>;
using Setup = std::function<void(int n)>;

constexpr int SmallSize = 25000;
constexpr int LargeSize = 100000;

struct RoundResult {
    double seconds = 0.0;
    int elements = 0;
};

// The board a round starts with: the generated one, the same crowded on the
// area of the smaller size's board, or none (an empty program, as at a
// start).
enum class Board { Generated, Crowded, None };

// One command measured per round, each round in a child of its own: the
// board is made, prepared (not timed), then the command runs (timed).
// The two sizes take turns, so that both meet the same state of the
// machine; setup runs here first, once per size, for what the rounds share.
void measure(benchmark::State& state, Board board, const Setup& setup, const Step& prepare, const Step& run,
             const char* name)
{
    EnsureApp();
    InstallConnectivityBitmaps();
    // Confirmations are answered yes (or OK).
    ScopedMessageBoxHook answers(
        [](const MessageBoxRequest& r) { return r.buttons == MsgButtons::OkCancel ? IDOK : IDYES; });
    workFolder();  // named after this process, before any child asks for it
    bool first = true;
    auto round = [&](int n) {
        return inChild([&] {
            if (board == Board::None) {
                ResetCommonState();
                ResetAggState();
                ResetDocumentState();
            } else {
                StartBigBoard(n, board == Board::Crowded ? SmallSize : 0);
            }
            Editor ed;
            prepare(ed, n);
            const auto start = Clock::now();
            run(ed, n);
            RoundResult r;
            r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            r.elements = ObjectList->Count();
            if (first)
                keep(name, n);
            return r;
        });
    };
    setup(SmallSize);
    setup(LargeSize);
    std::vector<double> ms[2], ratios;
    int elements[2] = {0, 0};
    for (auto _ : state) {
        const auto small = round(SmallSize);
        const auto large = round(LargeSize);
        if (!small || !large) {
            state.SkipWithError("the round failed");
            break;
        }
        state.SetIterationTime(small->seconds + large->seconds);
        const RoundResult* results[2] = {&*small, &*large};
        for (int k = 0; k < 2; ++k) {
            ms[k].push_back(results[k]->seconds * 1e3);
            elements[k] = results[k]->elements;
        }
        ratios.push_back(large->seconds / small->seconds);
        first = false;
    }
    state.counters["elements_25k"] = elements[0];
    state.counters["elements_100k"] = elements[1];
    CountSpread(state, "25k_ms", ms[0]);
    CountSpread(state, "100k_ms", ms[1]);
    CountSpread(state, "ratio", ratios);
}

void noSetup(int) {}
void nothing(Editor&, int) {}
void selectAllStep(Editor& ed, int) { selectAll(ed); }

std::string outputFolder(const char* what)
{
    const std::string keepIn = saveFolder();
    const fs::path p = keepIn.empty() ? workFolder() / what : fs::path(keepIn) / what;
    fs::create_directories(p);
    return p.string();
}

#define SCALING_ON(board, name, setup, prepare, ...)                                                          \
    void BM_##name(benchmark::State& state) { measure(state, board, setup, prepare, __VA_ARGS__, #name); } \
    BENCHMARK(BM_##name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds())
#define SCALING(name, prepare, ...) SCALING_ON(Board::Generated, name, noSetup, prepare, __VA_ARGS__)
// On the crowded board: 100k elements on the area of the 25k board.
#define SCALING_CROWDED(name, prepare, ...) SCALING_ON(Board::Crowded, name, noSetup, prepare, __VA_ARGS__)

// Read, old labels converted, connections set up; into an empty program,
// as at a start with the file.
SCALING_ON(Board::None, Open, [](int n) { documentFile(n); }, nothing,
           [](Editor&, int n) { OpenDocumentFile(documentFile(n)); });
// As the program saves: groups wholly outside the board go first.
SCALING(Save, [](Editor&, int) { LayoutHooks.GroupsOutsideBoard = [] { return GroupsOutsideBoard(); }; },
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
// The check after a command's event: as usual, nothing beyond the limits;
// and on a board that held an element beyond them before the command and
// still does, as far.
void uncheckedCommand(Editor&, int)
{
    EndUncheckedCommand();
    PushUndo();
}
void settleStep(Editor& ed, int) { SettleCommand(ed.controller); }
SCALING(Settle, uncheckedCommand, settleStep);
SCALING(SettleBeyond, [](Editor& ed, int n) {
    (*ObjectList)[0]->Move(static_cast<float>(DocumentValueLimit), 0);
    uncheckedCommand(ed, n);
}, settleStep);
void drcStep(Editor&, int)
{
    TDrcRun run(*ObjectList, TDrcRules{}, {0, -BoardHeight, BoardWidth, 0});
    benchmark::DoNotOptimize(run.Run().size());
}
SCALING(Drc, nothing, drcStep);
SCALING_CROWDED(DrcCrowded, nothing, drcStep);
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
// From the first pad: the chain of rats-nest neighbours does not count,
// the copper touching it does.
void connectedCopperStep(Editor&, int) { SelectConnectedCopper(0); }
SCALING(ConnectedCopper, nothing, connectedCopperStep);
// On the crowded board from the first long inner track: the long tracks
// crossing one another make one net over most of the board.
int firstInnerTrack()
{
    for (int i = 0; i < ObjectList->Count(); ++i)
        if ((*ObjectList)[i]->Kind == KindTrack && (*ObjectList)[i]->Layer == LayerI2)
            return i;
    return 0;
}
SCALING_CROWDED(ConnectedCopperCrowded, nothing, [](Editor&, int) { SelectConnectedCopper(firstInnerTrack()); });

// The usual table, and at its end the median round of Save at 100k over
// that of Open at 100k, when both ran.
class SaveOpenReporter : public SpreadTableReporter {
public:
    SaveOpenReporter() : SpreadTableReporter({{"25k_ms", "25k ms"}, {"100k_ms", "100k ms"}, {"ratio", "ratio"}}) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        SpreadTableReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string name = r.benchmark_name();
            BenchSpread s;
            if (name.rfind("BM_Save/", 0) == 0 && CountedSpread(r, "100k_ms", s))
                save_ = s;
            else if (name.rfind("BM_Open/", 0) == 0 && CountedSpread(r, "100k_ms", s))
                open_ = s;
        }
    }

    void Finalize() override
    {
        SpreadTableReporter::Finalize();
        if (save_ && open_ && open_->median > 0)
            std::printf("\nSave / Open at 100k: %.2f (medians %.2f ms / %.2f ms)\n", save_->median / open_->median,
                        save_->median, open_->median);
    }

private:
    std::optional<BenchSpread> save_, open_;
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
    // After the table, for every command: the median round at each size and
    // t(100k) / t(25k) of the rounds, each with the lowest and highest; then
    // how many times as long as opening the large board saving it takes.
    SaveOpenReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(workFolder(), ec);
    return 0;
}

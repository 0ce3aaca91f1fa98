// Opening the generated big board (bench_bigboard.h) of 50 000 and 100 000
// elements from its file and the first undo snapshot after it, as a user
// meets them:
//  - fresh: in a process started for it, as the program started with the
//    file, which opens it into memory it has never touched;
//  - in process: in a process that has had the same document open before
//    (File > Open in a running program), after the old one was closed.
// Each prints the median round with the lowest and highest beside it, after
// the usual table.

#include <benchmark/benchmark.h>

#include "bench/bench_app.h"
#include "bench/bench_bigboard.h"
#include "bench/bench_spread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/layoutfile.h"
#include "model/undo.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* FreshVariable = "BV_OPEN_FRESH";

struct Times {
    double open = 0.0, snapshot = 0.0;  // seconds
};

// Opens the file into an empty program and takes the first undo snapshot.
Times openAndSnapshot(const std::string& path)
{
    const auto start = Clock::now();
    if (!OpenDocumentFile(path))
        return {-1.0, -1.0};
    const auto opened = Clock::now();
    PushUndo();
    const auto taken = Clock::now();
    return {std::chrono::duration<double>(opened - start).count(),
            std::chrono::duration<double>(taken - opened).count()};
}

fs::path workFolder()
{
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("bv-open-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

// One round in a process of its own: this program started again with the
// file named in its environment.
bool freshRound(const std::string& path, Times& t)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back(std::string(FreshVariable) + "=" + path);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t k; !failed && (k = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(k));
    ::close(fds[0]);
    if (failed)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(out.c_str(), "%lf %lf", &t.open, &t.snapshot) == 2;
}

// One round in this process, into the memory the document before left.
bool inProcessRound(const std::string& path, Times& t)
{
    ResetDocumentState();
    t = openAndSnapshot(path);
    return t.open >= 0;
}

void record(benchmark::State& state, const std::vector<Times>& rounds)
{
    std::vector<double> open, snapshot;
    for (const Times& t : rounds) {
        open.push_back(t.open * 1e3);
        snapshot.push_back(t.snapshot * 1e3);
    }
    CountSpread(state, "open_ms", open);
    CountSpread(state, "snapshot_ms", snapshot);
}

template <bool Fresh>
void BM_Open(benchmark::State& state)
{
    EnsureApp();
    const std::string path = BigBoardDocument(workFolder(), static_cast<int>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("the document could not be written");
        return;
    }
    Times warm;
    if (!Fresh && !inProcessRound(path, warm)) {  // the document open before
        state.SkipWithError("the document could not be opened");
        return;
    }
    std::vector<Times> rounds;
    for (auto _ : state) {
        Times t;
        if (!(Fresh ? freshRound(path, t) : inProcessRound(path, t))) {
            state.SkipWithError("the round failed");
            break;
        }
        state.SetIterationTime(t.open + t.snapshot);
        rounds.push_back(t);
    }
    record(state, rounds);
    ResetDocumentState();
}

// Rounds per benchmark: 10, or BV_OPEN_ROUNDS.
int rounds()
{
    const char* s = std::getenv("BV_OPEN_ROUNDS");
    return s && std::atoi(s) > 0 ? std::atoi(s) : 10;
}

void BM_OpenFresh(benchmark::State& state) { BM_Open<true>(state); }
void BM_OpenInProcess(benchmark::State& state) { BM_Open<false>(state); }
BENCHMARK(BM_OpenFresh)->Arg(50000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds());
BENCHMARK(BM_OpenInProcess)
    ->Arg(50000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(rounds());

}  // namespace

int main(int argc, char** argv)
{
    if (const char* path = std::getenv(FreshVariable)) {
        EnsureApp();
        const Times t = openAndSnapshot(path);
        std::printf("%.9f %.9f\n", t.open, t.snapshot);
        return t.open >= 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    SpreadTableReporter reporter({{"open_ms", "open ms"}, {"snapshot_ms", "first snapshot ms"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(workFolder(), ec);
    return 0;
}

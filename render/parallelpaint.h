#pragma once
// The worker threads of a board view that paint the anti-aliased frame in
// horizontal bands at once. A view makes its pool at its first
// anti-aliased paint and keeps it as long as it lives; no thread is started
// for a paint. Each drawing thread has its own rasteriser memory and canvas.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class AggBandMemory;
class AggCoverageRecord;
class GdiCanvas;

// Splits the rows 0 .. height - 1 of a frame into bands for elements
// lying in the given rows (first and last row of each, which may lie
// beyond the frame): about as many elements have their middle in each
// band, and every band has at least leastRows rows (fewer bands when the
// frame is too low). Returns the first row of each band and, last, height.
std::vector<int> BalancedBandTops(const std::vector<std::pair<int, int>>& rows, int height, int bands,
                                  int leastRows);

class TBandPainter {
public:
    // threads: drawing threads, the calling thread included; 0 takes one
    // per processor core.
    explicit TBandPainter(int threads = 0);
    ~TBandPainter();
    TBandPainter(const TBandPainter&) = delete;
    TBandPainter& operator=(const TBandPainter&) = delete;

    int ThreadCount() const;
    // How many runs the pool has made.
    std::uint64_t RunCount() const;

    // Runs job(band, slot) for every band 0 .. bands - 1, spread over the
    // workers and the calling thread, and returns when all are done. slot
    // (0 .. ThreadCount() - 1, the caller's is 0) names the drawing memory
    // and canvas of the thread running the job. An exception of a job is
    // passed on to the caller once every band has ended.
    void Run(int bands, const std::function<void(int band, int slot)>& job);

    AggBandMemory& Memory(int slot);
    // Records of the anti-aliased band pass, kept for their memory; for the
    // calling thread between runs.
    std::vector<AggCoverageRecord>& Records();
    GdiCanvas& Canvas(int slot);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/*
 * Splits a frame into horizontal bands and paints them on a pool of threads. BalancedBandTops
 * places the band boundaries so that each band holds about the same number of elements, counted by
 * their middle rows. TBandPainter owns one slot, holding band memory and a canvas, per thread:
 * slot 0 belongs to the thread calling Run and the workers own the rest. Run publishes the job
 * under the mutex, wakes the workers, takes bands itself and waits until every band has finished.
 * It then rethrows the first exception a band raised.
 */
#include "render/parallelpaint.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/canvas.h"
#include "render/myagg.h"

namespace {

constexpr int kMostThreads = 16;

}  // namespace

std::vector<int> BalancedBandTops(const std::vector<std::pair<int, int>>& rows, int height, int bands,
                                  int leastRows)
{
    // bands is capped so that every band can get at least leastRows rows; height 100 with
    // leastRows 30 allows at most 3 bands.
    leastRows = std::max(leastRows, 1);
    bands = std::clamp(bands, 1, std::max(1, height / leastRows));
    // below[y + 1] first counts the elements whose middle is row y; the prefix sum then turns
    // below[y] into the count of middles above row y.
    std::vector<std::int64_t> below(std::size_t(std::max(height, 0)) + 1, 0);  // elements with middle < row
    for (const auto& [first, last] : rows) {
        const std::int64_t middle = (std::int64_t(first) + last) / 2;
        // Middles outside the frame count at its first or last row.
        below[std::size_t(std::clamp<std::int64_t>(middle, 0, std::max(height - 1, 0))) + 1] += 1;
    }
    for (std::size_t y = 1; y < below.size(); ++y)
        below[y] += below[y - 1];
    const std::int64_t total = below.back();
    std::vector<int> tops{0};
    for (int k = 1; k < bands; ++k) {
        const std::int64_t wanted = total * k / bands;
        // Finds the first row at which k/bands of the elements lie above. Example: middles 0, 0,
        // 10 and 10, height 20, 2 bands, leastRows 1. Then below[1..10] = 2, wanted = 2 and top =
        // 1, giving tops {0, 1, 20}.
        int top = int(std::lower_bound(below.begin(), below.end(), wanted) - below.begin());
        // Each band keeps at least leastRows rows and leaves enough rows for the bands still to
        // come.
        top = std::clamp(top, tops.back() + leastRows, height - (bands - k) * leastRows);
        tops.push_back(top);
    }
    tops.push_back(std::max(height, 0));
    return tops;
}

struct TBandPainter::Impl {
    // Each on cache lines of its own: every thread writes to its slot all the time.
    struct alignas(64) Slot {
        AggBandMemory memory;
        GdiCanvas canvas;
    };

    // The slot index matches the number passed to the job; places[0] belongs to the calling
    // thread.
    std::vector<std::unique_ptr<Slot>> places;
    std::vector<std::thread> workers;
    std::vector<AggCoverageRecord> records;

    std::mutex mutex;
    std::condition_variable wake, finished;
    // The present run: its number, job and band count change only under
    // the mutex and while no band of the run before is left undone.
    std::uint32_t generation = 0;
    bool stopping = false;
    // Points at the caller's function; it is valid only while Run is waiting and null outside Run.
    const std::function<void(int, int)>* job = nullptr;
    int bands = 0;
    // Run number (high half) and next band to take (low half): a thread
    // takes a band only of the run it woke for, so one that wakes late finds
    // nothing left and does not hold the caller up.
    std::atomic<std::uint64_t> ticket{0};
    // Bands of the present run that have finished, including those that threw; it is reset at each
    // Run.
    std::atomic<int> done{0};
    std::exception_ptr error;

    // Takes bands of run `run` until none is left.
    void work(std::uint32_t run, const std::function<void(int, int)>& fn, int count, int slot)
    {
        for (;;) {
            std::uint64_t t = ticket.load(std::memory_order_acquire);
            int band = -1;
            // compare_exchange_weak reloads t when it fails. The loop ends once the run half no
            // longer matches or all band numbers have been handed out.
            while (std::uint32_t(t >> 32) == run && int(std::uint32_t(t)) < count) {
                if (ticket.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel)) {
                    band = int(std::uint32_t(t));
                    break;
                }
            }
            if (band < 0)
                return;
            try {
                // The slot tells the job which Slot's memory and canvas to use.
                fn(band, slot);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!error)
                    error = std::current_exception();
            }
            // The thread finishing the last band notifies under the mutex, so Run cannot miss the
            // signal between checking its predicate and waiting.
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
                const std::lock_guard<std::mutex> lock(mutex);
                finished.notify_all();
            }
        }
    }

    void workerLoop(int slot)
    {
        // seen and generation both start at 0, so workers sleep until the first Run.
        std::uint32_t seen = 0;
        for (;;) {
            const std::function<void(int, int)>* fn = nullptr;
            int count = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stopping || generation != seen; });
                if (stopping)
                    return;
                seen = generation;
                fn = job;
                count = bands;
            }
            // A worker that wakes after Run has cleared job finds it null and goes back to sleep.
            if (fn)
                work(seen, *fn, count, slot);
        }
    }
};

TBandPainter::TBandPainter(int threads) : impl_(std::make_unique<Impl>())
{
    // hardware_concurrency may report 0; the clamp then gives one thread.
    if (threads <= 0)
        threads = int(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, kMostThreads);
    for (int i = 0; i < threads; ++i)
        impl_->places.push_back(std::make_unique<Impl::Slot>());
    // Only slots 1 and up get workers; slot 0 is worked by the thread calling Run.
    for (int slot = 1; slot < threads; ++slot)
        impl_->workers.emplace_back([impl = impl_.get(), slot] { impl->workerLoop(slot); });
}

TBandPainter::~TBandPainter()
{
    {
        const std::lock_guard<std::mutex> lock(impl_->mutex);
        // Set under the mutex, so a worker between its predicate check and its wait still sees it.
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    for (std::thread& t : impl_->workers)
        t.join();
}

int TBandPainter::ThreadCount() const { return int(impl_->places.size()); }

std::uint64_t TBandPainter::RunCount() const { return impl_->generation; }

AggBandMemory& TBandPainter::Memory(int slot) { return impl_->places.at(std::size_t(slot))->memory; }

std::vector<AggCoverageRecord>& TBandPainter::Records() { return impl_->records; }

GdiCanvas& TBandPainter::Canvas(int slot) { return impl_->places.at(std::size_t(slot))->canvas; }

void TBandPainter::Run(int bands, const std::function<void(int band, int slot)>& job)
{
    Impl& d = *impl_;
    // With no bands nothing happens and the run number does not change.
    if (bands <= 0)
        return;
    std::uint32_t run = 0;
    {
        const std::lock_guard<std::mutex> lock(d.mutex);
        run = ++d.generation;
        d.job = &job;
        d.bands = bands;
        d.error = nullptr;
        d.done.store(0, std::memory_order_relaxed);
        // The ticket moves to the new run at band 0, so a thread still holding the old run number
        // can take nothing.
        d.ticket.store(std::uint64_t(run) << 32, std::memory_order_release);
    }
    d.wake.notify_all();
    // The calling thread works as slot 0 alongside the workers.
    d.work(run, job, bands, 0);
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(d.mutex);
        d.finished.wait(lock, [&] { return d.done.load(std::memory_order_acquire) == bands; });
        // job is cleared so that a worker waking late does not call the caller's function after
        // Run returns.
        d.job = nullptr;
        error = d.error;
        d.error = nullptr;
    }
    if (error)
        std::rethrow_exception(error);
}

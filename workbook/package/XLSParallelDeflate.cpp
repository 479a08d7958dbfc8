#include "workbook/package/XLSParallelDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "workbook/package/XLSCrc32.h"
#include "workbook/package/XLSZlibPas5.h"

namespace {

// The window of a deflate stream: how far back a match may reach.
constexpr size_t kWindow = 32 * 1024;
// Blocks on their way (handed over, not yet written out) per worker.
constexpr size_t kBlocksPerWorker = 2;

// One block: its bytes, the window before them, and what a worker made.
struct TJob {
    std::vector<uint8_t> input;
    std::vector<uint8_t> window;
    std::vector<uint8_t> output; // deflated: its first `deflated` bytes
    size_t deflated = 0;
    uint32_t crc = 0; // of the input
    bool last = false;
    std::atomic<bool> done = false; // set by the worker once the rest is
    std::exception_ptr failure;
};

// Deflates a job with the worker's stream.
void Deflate(z_stream& z, TJob& job) {
    if (deflateReset(&z) != Z_OK) throw ECompressionError("ZLib decompress error");
    if (!job.window.empty() &&
        deflateSetDictionary(&z, job.window.data(), uInt(job.window.size())) != Z_OK)
        throw ECompressionError("ZLib decompress error");
    // The bound of one deflate call, with room for the flush's empty block.
    const size_t bound = deflateBound(&z, uLong(job.input.size())) + 64;
    if (job.output.size() < bound) job.output.resize(bound);
    z.next_in = job.input.data();
    z.avail_in = uInt(job.input.size());
    const int flush = job.last ? Z_FINISH : Z_SYNC_FLUSH;
    size_t have = 0;
    for (;;) {
        z.next_out = job.output.data() + have;
        z.avail_out = uInt(job.output.size() - have);
        const int code = deflate(&z, flush);
        have = job.output.size() - z.avail_out;
        if (code == Z_STREAM_ERROR) throw ECompressionError("ZLib decompress error");
        // A sync flush is complete once deflate leaves room in the output.
        if (job.last ? code == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0) break;
        job.output.resize(job.output.size() * 2);
    }
    job.deflated = have;
    job.crc = XLSCrc32(0, job.input.data(), job.input.size());
}

} // namespace

struct TXLSParallelDeflate::TState {
    int level = Z_DEFAULT_COMPRESSION;
    TSink sink;

    std::mutex lock;
    std::condition_variable work;     // a job to take, or the end
    std::condition_variable finished; // a job done
    std::deque<TJob*> todo;           // handed over, no worker took them yet
    bool ending = false;
    std::vector<std::thread> workers;

    // The caller's side (no lock needed).
    std::deque<TJob*> order;                 // on their way, oldest first
    std::vector<std::unique_ptr<TJob>> jobs; // every job made
    std::vector<TJob*> spare;                // written out, to be filled again
    TJob* filling = nullptr;
    std::vector<uint8_t> window; // the last kWindow bytes handed over
    uint64_t handedOver = 0;
    uint32_t crc = 0;
    bool closed = false; // finished, abandoned or failed
    size_t maxOnTheirWay = 0;

    void Work() {
        z_stream z{};
        const bool ready = deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            work.wait(guard, [this] { return ending || !todo.empty(); });
            if (todo.empty()) break;
            TJob* job = todo.front();
            todo.pop_front();
            guard.unlock();
            try {
                if (!ready) throw ECompressionError("ZLib decompress error");
                Deflate(z, *job);
            } catch (...) {
                job->failure = std::current_exception();
            }
            guard.lock();
            job->done = true;
            finished.notify_all();
        }
        guard.unlock();
        if (ready) deflateEnd(&z);
    }

    // An empty job, one written out before when there is one.
    TJob* NewJob() {
        if (!spare.empty()) {
            TJob* job = spare.back();
            spare.pop_back();
            job->input.clear();
            return job;
        }
        jobs.push_back(std::make_unique<TJob>());
        jobs.back()->input.reserve(kBlock);
        return jobs.back().get();
    }

    // Waits for the oldest job and writes it out.
    void WriteOldest() {
        TJob* job = order.front();
        {
            std::unique_lock<std::mutex> guard(lock);
            finished.wait(guard, [job] { return job->done.load(); });
        }
        if (job->failure) {
            closed = true;
            std::rethrow_exception(job->failure);
        }
        order.pop_front();
        crc = uint32_t(crc32_combine(crc, job->crc, z_off_t(job->input.size())));
        const size_t deflated = job->deflated;
        spare.push_back(job);
        try {
            sink(job->output.data(), deflated);
        } catch (...) {
            closed = true;
            throw;
        }
    }

    // The block being filled goes to the workers (the last one even when
    // empty); the blocks done before it are written out.
    void HandOver(bool last) {
        if (closed) throw ECompressionError("Invalid stream operation");
        if (!filling) {
            if (!last) return;
            filling = NewJob();
        }
        TJob* job = filling;
        filling = nullptr;
        job->last = last;
        job->done = false;
        job->failure = nullptr;
        job->window = window;
        // The window before the next block: the last kWindow bytes so far.
        const std::vector<uint8_t>& in = job->input;
        if (in.size() >= kWindow) {
            window.assign(in.end() - kWindow, in.end());
        } else {
            window.insert(window.end(), in.begin(), in.end());
            if (window.size() > kWindow)
                window.erase(window.begin(), window.end() - kWindow);
        }
        handedOver += in.size();
        order.push_back(job);
        {
            std::lock_guard<std::mutex> guard(lock);
            todo.push_back(job);
        }
        work.notify_one();
        while (!order.empty() && (order.size() > maxOnTheirWay || order.front()->done.load()))
            WriteOldest();
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> guard(lock);
            ending = true;
            todo.clear();
        }
        work.notify_all();
        for (std::thread& t : workers)
            if (t.joinable()) t.join();
        workers.clear();
    }
};

TXLSParallelDeflate::TXLSParallelDeflate(int level, unsigned threads, TSink sink)
    : FState(std::make_unique<TState>()) {
    TState& s = *FState;
    s.level = level;
    s.sink = std::move(sink);
    threads = std::max(threads, 1u);
    s.maxOnTheirWay = kBlocksPerWorker * threads;
    try {
        for (unsigned i = 0; i < threads; ++i)
            s.workers.emplace_back([&s] { s.Work(); });
    } catch (...) {
        s.Stop();
        throw;
    }
}

TXLSParallelDeflate::~TXLSParallelDeflate() {
    FState->Stop();
}

void TXLSParallelDeflate::Write(const uint8_t* data, size_t count) {
    TState& s = *FState;
    if (s.closed) throw ECompressionError("Invalid stream operation");
    while (count > 0) {
        if (!s.filling) s.filling = s.NewJob();
        std::vector<uint8_t>& in = s.filling->input;
        const size_t part = std::min(count, kBlock - in.size());
        in.insert(in.end(), data, data + part);
        data += part;
        count -= part;
        if (in.size() >= kBlock) s.HandOver(false);
    }
}

void TXLSParallelDeflate::Flush() {
    FState->HandOver(false);
}

void TXLSParallelDeflate::Finish() {
    TState& s = *FState;
    s.HandOver(true);
    while (!s.order.empty())
        s.WriteOldest();
    s.closed = true;
    s.Stop();
}

void TXLSParallelDeflate::Abandon() {
    FState->closed = true;
    FState->Stop();
}

uint64_t TXLSParallelDeflate::HandedOver() const {
    return FState->handedOver;
}

uint32_t TXLSParallelDeflate::Crc32() const {
    return FState->crc;
}

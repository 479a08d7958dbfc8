// Loading IFC models into the host's model: the largest sample and a scaled
// model of ten copies of it. Reports the speed in bytes of STEP text per second
// and the peak memory of a load: the growth of the resident set at its worst
// moment (the mapped file included), as megabytes and as a multiple of the
// file size, and the peak of heap bytes in use.
//
//   build/bench/host_load_bench
//   build/bench/host_load_bench --write-scaled COPIES IN.ifc OUT.ifc
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "bench/host_scaled_model.h"
#include "host/ifc/ifc_loader.h"
#include "host/ifc/step_file.h"

// ---------------------------------------------------------------- heap accounting

namespace {

std::atomic<std::size_t> heap_in_use{0};
std::atomic<std::size_t> heap_peak{0};

void* allocate(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    std::size_t now = heap_in_use += malloc_usable_size(p);
    std::size_t peak = heap_peak.load(std::memory_order_relaxed);
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    heap_in_use -= malloc_usable_size(p);
    std::free(p);
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}

// ---------------------------------------------------------------- models

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string& largest_sample() {
    static const std::string path =
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc2x3-office-a-large.ifc";
    return path;
}

// The scaled model, written once per run to the temporary folder.
const std::string& scaled_model() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string out = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavro-bench-office-a-x10.ifc";
        std::ofstream(out, std::ios::binary)
            << orvana::bench::scale_model(read_file(largest_sample()), 10);
        return out;
    }();
    return path;
}

// Resident-set figures of this process, in bytes.
std::size_t status_field(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, std::strlen(name), name) == 0)
            return std::size_t(std::atoll(line.c_str() + std::strlen(name))) * 1024;
    }
    return 0;
}

// Starts a measurement: frees what the heap keeps, resets the peak of the
// resident set (false when the system does not allow it) and the heap peak.
struct Measure {
    std::size_t rss_before = 0;
    std::size_t heap_before = 0;
    bool rss = false;
    Measure() {
        malloc_trim(0);
        std::ofstream reset("/proc/self/clear_refs");
        rss = bool(reset << "5" << std::flush);
        rss_before = status_field("VmRSS:");
        heap_before = heap_in_use.load();
        heap_peak = heap_before;
    }
    std::size_t rss_peak() const { return rss ? status_field("VmHWM:") - rss_before : 0; }
    std::size_t heap() const { return heap_peak.load() - heap_before; }
};

std::size_t file_size(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return std::size_t(in.tellg());
}

struct Peaks {
    std::size_t rss = 0, heap = 0;
    void take(const Measure& m) {
        rss = std::max(rss, m.rss_peak());
        heap = std::max(heap, m.heap());
    }
};

void report_memory(benchmark::State& state, const Peaks& peaks, std::size_t bytes) {
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["peak_rss_MB"] = double(peaks.rss) / 1e6;
    state.counters["peak_rss_x_file"] = double(peaks.rss) / double(bytes);
    state.counters["peak_heap_MB"] = double(peaks.heap) / 1e6;
}

// The whole load: reading, indexing and building the model.
void load_model(benchmark::State& state, const std::string& path) {
    std::size_t bytes = file_size(path);
    Peaks peaks;
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Measure measure;
        state.ResumeTiming();
        {
            orvana::model::Model model;
            orvana::ifc::Diagnostics diagnostics;
            orvana::ifc::load_ifc_file(model, path, diagnostics);
            objects = model.all_objects().size();
            benchmark::DoNotOptimize(objects);
            state.PauseTiming();
            peaks.take(measure); // with the model still there
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    state.counters["objects"] = double(objects);
    report_memory(state, peaks, bytes);
}

// Reading and indexing alone.
void read_step(benchmark::State& state, const std::string& path) {
    std::size_t bytes = file_size(path);
    Peaks peaks;
    for (auto _ : state) {
        state.PauseTiming();
        Measure measure;
        state.ResumeTiming();
        {
            orvana::ifc::Diagnostics diagnostics;
            auto file = orvana::ifc::StepFile::open(path, diagnostics);
            benchmark::DoNotOptimize(file->size());
            state.PauseTiming();
            peaks.take(measure);
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    report_memory(state, peaks, bytes);
}

void BM_LoadOfficeA(benchmark::State& state) {
    load_model(state, largest_sample());
}
void BM_LoadOfficeAx10(benchmark::State& state) {
    load_model(state, scaled_model());
}
void BM_ReadStepOfficeA(benchmark::State& state) {
    read_step(state, largest_sample());
}
void BM_ReadStepOfficeAx10(benchmark::State& state) {
    read_step(state, scaled_model());
}

BENCHMARK(BM_LoadOfficeA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOfficeAx10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStepOfficeA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStepOfficeAx10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--write-scaled") == 0) {
        try {
            std::ofstream(argv[4], std::ios::binary)
                << orvana::bench::scale_model(read_file(argv[3]), std::atoi(argv[2]));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "host_load_bench: %s\n", error.what());
            return 1;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

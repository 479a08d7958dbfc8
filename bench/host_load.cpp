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

std::atomic<std::size_t> heapInUse{0};
std::atomic<std::size_t> heapPeak{0};

void* allocate(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    std::size_t now = heapInUse += malloc_usable_size(p);
    std::size_t peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    heapInUse -= malloc_usable_size(p);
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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string& largestSample() {
    static const std::string path =
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc2x3-office-a-large.ifc";
    return path;
}

// The scaled model, written once per run to the temporary folder.
const std::string& scaledModel() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string out = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavro-bench-office-a-x10.ifc";
        std::ofstream(out, std::ios::binary)
            << host::bench::scaleModel(readFile(largestSample()), 10);
        return out;
    }();
    return path;
}

// Resident-set figures of this process, in bytes.
std::size_t statusField(const char* name) {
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
    std::size_t rssBefore = 0;
    std::size_t heapBefore = 0;
    bool rss = false;
    Measure() {
        malloc_trim(0);
        std::ofstream reset("/proc/self/clear_refs");
        rss = bool(reset << "5" << std::flush);
        rssBefore = statusField("VmRSS:");
        heapBefore = heapInUse.load();
        heapPeak = heapBefore;
    }
    std::size_t rssPeak() const { return rss ? statusField("VmHWM:") - rssBefore : 0; }
    std::size_t heap() const { return heapPeak.load() - heapBefore; }
};

std::size_t fileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return std::size_t(in.tellg());
}

struct Peaks {
    std::size_t rss = 0, heap = 0;
    void take(const Measure& m) {
        rss = std::max(rss, m.rssPeak());
        heap = std::max(heap, m.heap());
    }
};

void reportMemory(benchmark::State& state, const Peaks& peaks, std::size_t bytes) {
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["peak_rss_MB"] = double(peaks.rss) / 1e6;
    state.counters["peak_rss_x_file"] = double(peaks.rss) / double(bytes);
    state.counters["peak_heap_MB"] = double(peaks.heap) / 1e6;
}

// The whole load: reading, indexing and building the model.
void loadModel(benchmark::State& state, const std::string& path) {
    std::size_t bytes = fileSize(path);
    Peaks peaks;
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Measure measure;
        state.ResumeTiming();
        {
            host::model::Model model;
            host::ifc::Diagnostics diagnostics;
            host::ifc::loadIfcFile(model, path, diagnostics);
            objects = model.allObjects().size();
            benchmark::DoNotOptimize(objects);
            state.PauseTiming();
            peaks.take(measure); // with the model still there
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    state.counters["objects"] = double(objects);
    reportMemory(state, peaks, bytes);
}

// Reading and indexing alone.
void readStep(benchmark::State& state, const std::string& path) {
    std::size_t bytes = fileSize(path);
    Peaks peaks;
    for (auto _ : state) {
        state.PauseTiming();
        Measure measure;
        state.ResumeTiming();
        {
            host::ifc::Diagnostics diagnostics;
            auto file = host::ifc::StepFile::open(path, diagnostics);
            benchmark::DoNotOptimize(file->size());
            state.PauseTiming();
            peaks.take(measure);
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    reportMemory(state, peaks, bytes);
}

void BM_LoadOfficeA(benchmark::State& state) {
    loadModel(state, largestSample());
}
void BM_LoadOfficeAx10(benchmark::State& state) {
    loadModel(state, scaledModel());
}
void BM_ReadStepOfficeA(benchmark::State& state) {
    readStep(state, largestSample());
}
void BM_ReadStepOfficeAx10(benchmark::State& state) {
    readStep(state, scaledModel());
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
                << host::bench::scaleModel(readFile(argv[3]), std::atoi(argv[2]));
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

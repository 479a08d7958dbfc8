// Loading IFC models into the host's model: the largest sample and a scaled
// model of ten copies of it. Reports the speed in bytes of STEP text per second
// and the peak memory of a load: the growth of the resident set at its worst
// moment (heap, the model's large blocks and the mapped file), as megabytes
// and as a multiple of the file size. A load that warns measures a model the
// host read only in part: the benchmark then stops with the warnings and
// exit status 1.
//
//   build/bench/host_load_bench
//   build/bench/host_load_bench --write-scaled COPIES IN.ifc OUT.ifc
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/host_scaled_model.h"
#include "host/ifc/ifc_loader.h"
#include "host/ifc/step_file.h"

// ---------------------------------------------------------------- models

namespace {

const std::string& largest_sample() {
    static const std::string path =
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc2x3-office-a-large.ifc";
    return path;
}

constexpr int kScaledCopies = 10;

// A load's warnings end the benchmark: its figures would be those of a model
// the host read only in part.
void fail_on_warnings(const orvana::ifc::Diagnostics& diagnostics, const std::string& path) {
    if (diagnostics.count() == 0) return;
    std::fprintf(stderr, "host_load_bench: %s read with %llu warnings:\n", path.c_str(),
                 static_cast<unsigned long long>(diagnostics.count()));
    for (const std::string& line : diagnostics.lines())
        std::fprintf(stderr, "  %s\n", line.c_str());
    std::exit(1);
}

// The scaled model, written once per run to the temporary folder.
const std::string& scaled_model() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string out = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavro-bench-office-a-x10.ifc";
        std::string error;
        if (!orvana::bench::write_scaled_model(kScaledCopies, largest_sample(), out, error)) {
            std::fprintf(stderr, "host_load_bench: %s\n", error.c_str());
            std::exit(1);
        }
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

// Starts a measurement: frees what the heap keeps and resets the peak of the
// resident set (false when the system does not allow it). The resident set
// counts everything a load holds: heap, the model's large blocks (mapped
// directly) and the mapped file.
struct Measure {
    std::size_t rss_before = 0;
    bool rss = false;
    Measure() {
        malloc_trim(0);
        std::ofstream reset("/proc/self/clear_refs");
        rss = bool(reset << "5" << std::flush);
        rss_before = status_field("VmRSS:");
    }
    std::size_t rss_peak() const { return rss ? status_field("VmHWM:") - rss_before : 0; }
};

std::size_t file_size(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return std::size_t(in.tellg());
}

struct Peaks {
    std::size_t rss = 0;
    void take(const Measure& m) { rss = std::max(rss, m.rss_peak()); }
};

void report_memory(benchmark::State& state, const Peaks& peaks, std::size_t bytes) {
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["peak_rss_MB"] = double(peaks.rss) / 1e6;
    state.counters["peak_rss_x_file"] = double(peaks.rss) / double(bytes);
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
            fail_on_warnings(diagnostics, path);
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
            fail_on_warnings(diagnostics, path);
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
// A load of the scaled model takes longer than the harness's least time, so
// it would run once: five repetitions give a median.
BENCHMARK(BM_LoadOfficeAx10)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadStepOfficeA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStepOfficeAx10)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--write-scaled") == 0) {
        // 0 when OUT holds the scaled model; 1 with the reason otherwise, and
        // no file left behind.
        std::string error;
        if (orvana::bench::write_scaled_model(std::atoi(argv[2]), argv[3], argv[4], error))
            return 0;
        std::fprintf(stderr, "host_load_bench: %s\n", error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Building a report over the synthetic model of 100,000 objects
// (bench/report_synthetic_model.h): a template of 10 columns with 2 grouping
// levels and 2 summed columns, against one plain pass that reads the same
// properties of every object through the object cache: rebuilt in a warm
// process, and built the first time in a fresh one.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/report_synthetic_model.h"
#include "report/exporter/exporter.h"
#include "report/objects/info.h"

namespace {

// The template's columns: properties of the synthetic set; the texts of
// property 7 group the first level, the integers of property 5 the second.
const struct {
    int property;
    bool grouping, aggregation;
} columns[] = {
    {7, true, false},  {5, true, false},  {0, false, true},  {4, false, true},   {8, false, false},
    {2, false, false}, {6, false, false}, {9, false, false}, {11, false, false}, {12, false, false},
};

std::u16string propertyName(int p) {
    const std::string name = "Property " + std::to_string(p);
    return std::u16string(name.begin(), name.end());
}

std::unique_ptr<exporter::Exporter> makeTemplate() {
    auto report = std::make_unique<exporter::Exporter>();
    report->columns.clear();
    for (const auto& c : columns) {
        exporter::Column* column = report->columns.add(std::make_unique<exporter::Column>(
            u"Pset_Synthetic", propertyName(c.property), exporter::Type::Property));
        column->grouping = c.grouping;
        column->aggregation = c.aggregation;
    }
    return report; // selector mode All: every object
}

// One pass over every object's property rows through the object cache,
// reading the values of the template's properties.
class PlainPass {
public:
    PlainPass() {
        for (const auto& c : columns)
            names.push_back(propertyName(c.property));
        for (size_t i = 0; i < names.size(); ++i)
            wanted.emplace(names[i].c_str(), i);
    }

    void run() {
        double sum = 0;
        size_t texts = 0;
        for (uint64_t id : objectsInfo.allObjects) {
            for (const viewer::PropertySetData* row = objectsInfo.getFirstPropertyRow(id); row;
                 row = objectsInfo.getNextPropertyRow()) {
                if (!row->name || wanted.find(row->name) == wanted.end()) continue;
                if (row->value_type == viewer::TextValue)
                    texts += row->text != nullptr;
                else
                    sum += row->number;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(texts);
    }

private:
    std::vector<std::u16string> names;
    std::multimap<const char16_t*, size_t, exporter::CompareWCharT> wanted;
};

void setObjectsPerSecond(benchmark::State& state) {
    state.counters["objects/s"] = benchmark::Counter(
        double(synthetic::object_count) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlainPropertyPass(benchmark::State& state) {
    synthetic::bind_host();
    synthetic::fill_cache();
    PlainPass pass;
    for (auto _ : state)
        pass.run();
    setObjectsPerSecond(state);
}

bool expected(exporter::Exporter& report) {
    // 50 texts, each with 2 integers below it: 100 innermost groups.
    return report.sheet.root.get_children_count() == 50 &&
           report.sheet.root.countCell.value.number == double(synthetic::object_count);
}

// Rebuilding the report (the old one is freed first, as the preview does).
void BM_BuildReport(benchmark::State& state) {
    synthetic::bind_host();
    synthetic::fill_cache();
    const auto report = makeTemplate();
    report->createSheet(); // the first build also gets its memory from the system
    for (auto _ : state)
        report->createSheet();
    if (!expected(*report)) state.SkipWithError("unexpected report");
    setObjectsPerSecond(state);
}

// The processor time of the calling thread, which a loaded machine does not
// stretch as it does the wall-clock time.
std::chrono::nanoseconds threadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Both in turn, so that they meet the same load of the machine: "ratio" is
// the wall-clock time of the builds over that of the passes, "cpu_ratio" the
// same for the thread's processor time.
void BM_BuildOverPlainPass(benchmark::State& state) {
    synthetic::bind_host();
    synthetic::fill_cache();
    const auto report = makeTemplate();
    report->createSheet();
    PlainPass pass;
    using Clock = std::chrono::steady_clock;
    Clock::duration building{}, passing{};
    std::chrono::nanoseconds buildingCpu{}, passingCpu{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const std::chrono::nanoseconds startCpu = threadTime();
        pass.run();
        const Clock::time_point middle = Clock::now();
        const std::chrono::nanoseconds middleCpu = threadTime();
        report->createSheet();
        building += Clock::now() - middle;
        buildingCpu += threadTime() - middleCpu;
        passing += middle - start;
        passingCpu += middleCpu - startCpu;
    }
    if (!expected(*report)) state.SkipWithError("unexpected report");
    state.counters["ratio"] = double(building.count()) / double(passing.count());
    state.counters["cpu_ratio"] = double(buildingCpu.count()) / double(passingCpu.count());
}

// A field of /proc/self/status in kB.
long statusKB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
    return -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// What a fresh process measures: the plain pass (after one to warm it), the
// first build and a rebuild, in wall-clock and processor seconds, and the
// growth of the peak resident memory over the first build.
struct FreshRun {
    double pass = 0, passCpu = 0, first = 0, firstCpu = 0, again = 0, againCpu = 0;
    double peakGrowthBytes = 0;
    bool ok = false;
};

FreshRun measureFresh() {
    FreshRun run;
    PlainPass pass;
    pass.run();
    using Clock = std::chrono::steady_clock;
    auto timed = [](auto work, double& wall, double& cpu) {
        const Clock::time_point start = Clock::now();
        const std::chrono::nanoseconds startCpu = threadTime();
        work();
        wall = std::chrono::duration<double>(Clock::now() - start).count();
        cpu = std::chrono::duration<double>(threadTime() - startCpu).count();
    };
    timed([&] { pass.run(); }, run.pass, run.passCpu);
    const auto report = makeTemplate();
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from now
    const long before = statusKB("VmRSS");
    timed([&] { report->createSheet(); }, run.first, run.firstCpu);
    run.peakGrowthBytes = double(statusKB("VmHWM") - before) * 1024;
    timed([&] { report->createSheet(); }, run.again, run.againCpu);
    run.ok = expected(*report);
    return run;
}

// The first build in a fresh process, as a user meets it: each iteration
// forks a child once the model is in the object cache (the child has never
// built a report, so the build's memory comes from the system) and takes its
// figures. "first_ratio" is the first build's wall-clock time over a plain
// pass's, "first_cpu_ratio" the same in processor time, "warm_ratio" a
// rebuild's in the same child; "peak_B/object" the peak memory growth of the
// first build per object. Each is the median of the children.
void BM_FirstBuildInFreshProcess(benchmark::State& state) {
    synthetic::bind_host();
    synthetic::fill_cache();
    std::vector<double> first, firstCpu, warm, peak, firstMs;
    for (auto _ : state) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            const FreshRun run = measureFresh();
            const ssize_t written = write(pipeFds[1], &run, sizeof run);
            std::_Exit(written == ssize_t(sizeof run) ? 0 : 1);
        }
        close(pipeFds[1]);
        FreshRun run;
        const bool got = child > 0 && read(pipeFds[0], &run, sizeof run) == ssize_t(sizeof run);
        close(pipeFds[0]);
        int status = 0;
        if (child > 0) waitpid(child, &status, 0);
        if (!got || !run.ok) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        first.push_back(run.first / run.pass);
        firstCpu.push_back(run.firstCpu / run.passCpu);
        warm.push_back(run.again / run.pass);
        peak.push_back(run.peakGrowthBytes / double(synthetic::object_count));
        firstMs.push_back(run.first * 1000);
    }
    state.counters["first_ratio"] = median(first);
    state.counters["first_cpu_ratio"] = median(firstCpu);
    state.counters["warm_ratio"] = median(warm);
    state.counters["peak_B/object"] = median(peak);
    state.counters["first_build_ms"] = median(firstMs);
}

} // namespace

BENCHMARK(BM_PlainPropertyPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildOverPlainPass)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstBuildInFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK_MAIN();

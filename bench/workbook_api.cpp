// The workbook API with 1,000,000 rows x 12 columns, as the report writer
// fills a sheet: values of every type through the worksheet's setters (a
// date column included), and the report's formats through the cell cursor:
// the header's colours and font style, and on every data cell, right after
// its value, its fill and font colours and font style (white on black, a
// coloured fill on every 10th row) and thin borders on all four sides, with
// wrapping in the last column. Reports cells per second, values only, values
// with formats in the report writer's order, and the same formats set on a
// row whose values are all stored already: per second of processor time
// ("cells/s") and of the wall clock ("cells/s_wall"). Values alone are
// filled five times for a median. After a first fill in the report writer's
// order, the two format orders take turns in five rounds (that order, then
// right after it the other), so that a change in the machine's speed from
// one minute to the next meets both alike; the report ends with each
// round's ratio, the cells per second of values-then-formats over those of
// the report writer's order, by processor time and by the wall clock, and
// their medians.
//
//   workbook_api_bench [rows] [benchmark options]   (default 1,000,000 rows;
//   fewer rows for callgrind)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "workbook/api/XLSWorkbook5.h"

namespace {

int32_t kRows = 1000000;
constexpr int32_t kCols = 12;

enum class Formats { None, PerCell, PerRow };

void SetValue(TXLSWorksheet& ws, int32_t c, int32_t r, const std::vector<UnicodeString>& texts) {
    switch (c) {
    case 0:
        ws.SetAsFloat(c, r, r);
        break;
    case 1:
        ws.SetAsString(c, r, texts[size_t(r % 1000)]);
        break;
    case 2:
        ws.SetAsString(c, r, texts[size_t((r * 7) % 1000)]);
        break;
    case 3:
        ws.SetAsFloat(c, r, r * 0.25);
        break;
    case 4:
        ws.SetAsFloat(c, r, 12.5);
        break;
    case 5:
        ws.SetAsInteger(c, r, r % 100);
        break;
    case 6:
        ws.SetAsBoolean(c, r, r % 3 == 0);
        break;
    case 7:
        ws.SetAsString(c, r, texts[size_t((r * 13) % 1000)]);
        break;
    case 8:
        ws.SetAsDateTime(c, r, 45000 + r % 365);
        break;
    case 9:
        ws.SetAsFloat(c, r, r / 3.0);
        break;
    case 10:
        ws.SetAsBoolean(c, r, r % 2 == 0);
        break;
    default:
        ws.SetAsString(c, r, texts[size_t((r * 3) % 1000)]);
        break;
    }
}

// What the report writer sets on a data cell after its value.
void SetFormats(TXLSWorksheet& ws, int32_t c, int32_t r) {
    uint32_t fill = r % 10 == 0 ? 0xDDEEFF : 0xFFFFFF;
    ws.GetCell(c, r)->SetCellColorsAndFontStyle(fill, 0x000000, 0);
    ws.GetCell(c, r)->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin, 0x808080,
                                     cbsThin, 0x808080);
    if (c == kCols - 1) ws.GetCell(c, r)->SetWrapText(true);
}

void Fill(DARAViroZuzudER5& book, Formats formats, const std::vector<UnicodeString>& texts) {
    TXLSWorksheet& ws = *book.GetItems(0);
    for (int32_t c = 0; c < kCols; ++c) {
        ws.SetAsString(c, 0, texts[size_t(c)]);
        if (formats != Formats::None)
            ws.GetCell(c, 0)->SetCellColorsAndFontStyle(0x1F4E78, 0xFFFFFF, 1);
    }
    for (int32_t r = 1; r < kRows; ++r) {
        for (int32_t c = 0; c < kCols; ++c) {
            SetValue(ws, c, r, texts);
            if (formats == Formats::PerCell) SetFormats(ws, c, r);
        }
        if (formats == Formats::PerRow)
            for (int32_t c = 0; c < kCols; ++c)
                SetFormats(ws, c, r);
    }
}

void Run(benchmark::State& state, Formats formats) {
    std::vector<UnicodeString> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back(u"Wall type " + XLSIntToStr(i));
    std::chrono::steady_clock::duration wall{};
    double sys = 0, faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<DARAViroZuzudER5>();
        state.ResumeTiming();
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const auto start = std::chrono::steady_clock::now();
        Fill(*book, formats, texts);
        wall += std::chrono::steady_clock::now() - start;
        getrusage(RUSAGE_SELF, &after);
        sys += double(after.ru_stime.tv_sec - before.ru_stime.tv_sec) * 1e3 +
               double(after.ru_stime.tv_usec - before.ru_stime.tv_usec) / 1e3;
        faults += double(after.ru_minflt - before.ru_minflt);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.counters["cells/s"] =
        benchmark::Counter(double(kRows) * kCols, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cells/s_wall"] = double(kRows) * kCols * double(state.iterations()) /
                                     std::chrono::duration<double>(wall).count();
    // The kernel's share: page faults of the fill and their processor time.
    state.counters["sys_ms"] = sys / double(state.iterations());
    state.counters["faults"] = faults / double(state.iterations());
    state.counters["wall_s"] = std::chrono::duration<double>(wall).count() /
                               double(state.iterations());
}

void Values(benchmark::State& state) {
    Run(state, Formats::None);
}

constexpr int kRounds = 5;
const char* const kReportOrder = "ValuesAndFormats";
const char* const kRowOrder = "ValuesThenFormats";

// The console's report, and at its end each round's ratio of the two format
// orders.
class TRoundReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
            const std::string name = run.benchmark_name();
            const size_t slash = name.find("/round:");
            if (slash == std::string::npos) continue;
            const int round = std::atoi(name.c_str() + slash + 7);
            const auto wall = run.counters.find("wall_s");
            TTimes& t = FRounds[round][name.substr(0, slash)];
            t.cpu = run.cpu_accumulated_time / double(run.iterations);
            t.wall = wall != run.counters.end() ? double(wall->second) : 0;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::vector<double> cpus, walls;
        for (auto& [round, orders] : FRounds) {
            const auto report = orders.find(kReportOrder), row = orders.find(kRowOrder);
            if (report == orders.end() || row == orders.end()) continue;
            const double cpu = report->second.cpu / row->second.cpu;
            const double wall = report->second.wall / row->second.wall;
            cpus.push_back(cpu);
            walls.push_back(wall);
            std::printf("round %d: %s %.0f ms, %s %.0f ms of processor time (wall %.0f, %.0f ms); "
                        "%s / %s cells/s %.3f (wall %.3f)\n",
                        round, kReportOrder, report->second.cpu * 1e3, kRowOrder,
                        row->second.cpu * 1e3, report->second.wall * 1e3, row->second.wall * 1e3,
                        kRowOrder, kReportOrder, cpu, wall);
        }
        if (cpus.empty()) return;
        std::sort(cpus.begin(), cpus.end());
        std::sort(walls.begin(), walls.end());
        std::printf("%s / %s over %zu rounds: processor time %.3f to %.3f, median %.3f; "
                    "wall %.3f to %.3f, median %.3f\n",
                    kRowOrder, kReportOrder, cpus.size(), cpus.front(), cpus.back(),
                    Median(cpus), walls.front(), walls.back(), Median(walls));
        std::fflush(stdout);
    }

private:
    struct TTimes {
        double cpu = 0, wall = 0;
    };
    static double Median(const std::vector<double>& sorted) {
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    std::map<int, std::map<std::string, TTimes>> FRounds;
};

} // namespace

BENCHMARK(Values)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) kRows = std::max(2, std::atoi(argv[1]));
    // A process's first fill takes fresh memory from the kernel, which clears
    // it; this one does so before the rounds, so that neither order pays it.
    benchmark::RegisterBenchmark((kReportOrder + std::string("/first-fill")).c_str(),
                                 [](benchmark::State& state) { Run(state, Formats::PerCell); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    for (int round = 1; round <= kRounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark((kReportOrder + suffix).c_str(),
                                     [](benchmark::State& state) { Run(state, Formats::PerCell); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark((kRowOrder + suffix).c_str(),
                                     [](benchmark::State& state) { Run(state, Formats::PerRow); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    TRoundReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

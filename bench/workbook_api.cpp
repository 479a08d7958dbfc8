// The workbook API with 1,000,000 rows x 12 columns, as the report writer
// fills a sheet: values of every type through the worksheet's setters (a
// date column included), and the report's formats through the cell cursor:
// the header's colours and font style, and on every data cell, right after
// its value, its fill and font colours and font style (white on black, a
// coloured fill on every 10th row) and thin borders on all four sides, with
// wrapping in the last column. Reports cells per second, values only, values
// with formats in the report writer's order, and the same formats set on a
// row whose values are all stored already: per second of processor time
// ("cells/s") and of the wall clock ("cells/s_wall"), each run repeated five
// times for a median.
//
//   workbook_api_bench [rows] [benchmark options]   (default 1,000,000 rows;
//   fewer rows for callgrind)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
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
}

void Values(benchmark::State& state) {
    Run(state, Formats::None);
}
void ValuesAndFormats(benchmark::State& state) {
    Run(state, Formats::PerCell);
}
void ValuesThenFormats(benchmark::State& state) {
    Run(state, Formats::PerRow);
}

} // namespace

BENCHMARK(Values)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(ValuesAndFormats)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(ValuesThenFormats)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) kRows = std::max(2, std::atoi(argv[1]));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The workbook API with 1,000,000 rows x 12 columns, as the report writer
// fills a sheet: values of every type through the worksheet's setters, and
// the report's formats (header colours and font style, borders on every data
// cell, wrapping, a date column) through the cell cursor. Reports cells per
// second, values only and values with formats.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "workbook/api/XLSWorkbook5.h"

namespace {

constexpr int32_t kRows = 1000000;
constexpr int32_t kCols = 12;

void Fill(DARAViroZuzudER5& book, bool formats, const std::vector<UnicodeString>& texts) {
    TXLSWorksheet& ws = *book.GetItems(0);
    for (int32_t c = 0; c < kCols; ++c) {
        ws.SetAsString(c, 0, texts[size_t(c)]);
        if (formats) ws.GetCell(c, 0)->SetCellColorsAndFontStyle(0x1F4E78, 0xFFFFFF, 1);
    }
    for (int32_t r = 1; r < kRows; ++r) {
        ws.SetAsFloat(0, r, r);
        ws.SetAsString(1, r, texts[size_t(r % 1000)]);
        ws.SetAsString(2, r, texts[size_t((r * 7) % 1000)]);
        ws.SetAsFloat(3, r, r * 0.25);
        ws.SetAsFloat(4, r, 12.5);
        ws.SetAsInteger(5, r, r % 100);
        ws.SetAsBoolean(6, r, r % 3 == 0);
        ws.SetAsString(7, r, texts[size_t((r * 13) % 1000)]);
        ws.SetAsDateTime(8, r, 45000 + r % 365);
        ws.SetAsFloat(9, r, r / 3.0);
        ws.SetAsBoolean(10, r, r % 2 == 0);
        ws.SetAsString(11, r, texts[size_t((r * 3) % 1000)]);
        if (!formats) continue;
        for (int32_t c = 0; c < kCols; ++c)
            ws.GetCell(c, r)->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin,
                                             0x808080, cbsThin, 0x808080);
        ws.GetCell(11, r)->SetWrapText(true);
    }
}

void Run(benchmark::State& state, bool formats) {
    std::vector<UnicodeString> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back(u"Wall type " + XLSIntToStr(i));
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<DARAViroZuzudER5>();
        state.ResumeTiming();
        Fill(*book, formats, texts);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.counters["cells/s"] =
        benchmark::Counter(double(kRows) * kCols, benchmark::Counter::kIsIterationInvariantRate);
}

void Values(benchmark::State& state) {
    Run(state, false);
}
void ValuesAndFormats(benchmark::State& state) {
    Run(state, true);
}

} // namespace

BENCHMARK(Values)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ValuesAndFormats)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

// The cell store with 1,000,000 rows x 12 columns, as a report writer fills
// it: row by row, each row in column order. Reports stored and iterated cells
// per second and the bytes the store holds per cell.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "workbook/api/XLSCellMMU5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace {

constexpr int32_t kRows = 1000000;
constexpr int32_t kCols = 12;

struct Workbook {
    Workbook() {
        // A few formats: a font size, a fill, a number format and bold.
        TXc12XFEditor& ed = styles.XFEditor();
        for (int i = 0; i < 4; ++i) {
            ed.BeginEdit(nullptr);
            if (i == 0) ed.SetFontSize(14);
            if (i == 1) ed.SetFillColorRGB(0xDDEEFF);
            if (i == 2) ed.SetNumberFormat(u"0.00");
            if (i == 3) ed.SetFontStyle(Xc12FontStyleBit(xfsBold));
            TXc12XF* xf = ed.EndEdit();
            ed.UseStyle(xf);
            formats.push_back(xf->FIndex);
        }
        for (int i = 0; i < 1000; ++i)
            texts.push_back(u"Wall type " + XLSIntToStr(i));
    }

    TXc12DataStyleSheet styles;
    TXc12DataSST sst{&styles};
    std::unique_ptr<TXLSCellMMU> store = std::make_unique<TXLSCellMMU>(0, &sst, &styles);
    std::vector<int32_t> formats;
    std::vector<UnicodeString> texts;
};

// A report row: a number, texts, quantities, a boolean and an area.
void FillMixed(Workbook& wb) {
    TXLSCellMMU& s = *wb.store;
    const std::vector<int32_t>& f = wb.formats;
    for (int32_t r = 0; r < kRows; ++r) {
        s.StoreFloat(0, r, 0, r + 1);
        s.StoreString(1, r, 0, wb.texts[size_t(r % 1000)]);
        s.StoreString(2, r, f[0], wb.texts[size_t((r * 7) % 1000)]);
        s.StoreFloat(3, r, f[2], r * 0.25);
        s.StoreFloat(4, r, f[2], 12.5);
        s.StoreFloat(5, r, 0, r % 100);
        s.StoreBoolean(6, r, 0, r % 3 == 0);
        s.StoreString(7, r, f[1], wb.texts[size_t((r * 13) % 1000)]);
        s.StoreFloat(8, r, 0, 1e6 + r);
        s.StoreFloat(9, r, f[3], r / 3.0);
        s.StoreBoolean(10, r, f[1], r % 2 == 0);
        s.StoreFloat(11, r, 0, -r);
    }
}

// Numbers only: doubles with a format in every cell (the largest number item).
void FillNumbers(Workbook& wb) {
    TXLSCellMMU& s = *wb.store;
    int32_t f = wb.formats[2];
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kCols; ++c)
            s.StoreFloat(c, r, f, r * 0.5 + c / 3.0);
}

void Report(benchmark::State& state, const Workbook& wb, int64_t cellsPerIteration) {
    double cells = double(kRows) * kCols;
    state.counters["cells/s"] = benchmark::Counter(double(cellsPerIteration),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/cell"] = double(wb.store->MemoryUsed()) / cells;
}

// Fills a new sheet per iteration; the previous sheet is freed outside the timing.
void Store(benchmark::State& state, void (*fill)(Workbook&)) {
    std::unique_ptr<Workbook> wb;
    for (auto _ : state) {
        state.PauseTiming();
        wb.reset();
        wb = std::make_unique<Workbook>();
        state.ResumeTiming();
        fill(*wb);
        benchmark::DoNotOptimize(wb->store.get());
    }
    Report(state, *wb, int64_t(kRows) * kCols);
}

void StoreMixed(benchmark::State& state) {
    Store(state, FillMixed);
}

void StoreNumbers(benchmark::State& state) {
    Store(state, FillNumbers);
}

void IterateMixed(benchmark::State& state) {
    Workbook wb;
    FillMixed(wb);
    TXLSCellMMU& s = *wb.store;
    for (auto _ : state) {
        double sum = 0;
        int64_t cells = 0;
        s.BeginIterateRow(-1);
        while (s.IterateNext()) {
            ++cells;
            switch (s.IterCellType()) {
            case xctFloat:
                sum += s.IterGetFloat();
                break;
            case xctString:
                sum += s.IterGetStringIndex();
                break;
            default:
                sum += s.IterGetStyleIndex();
                break;
            }
        }
        if (cells != int64_t(kRows) * kCols) state.SkipWithError("cells missing");
        benchmark::DoNotOptimize(sum);
    }
    Report(state, wb, int64_t(kRows) * kCols);
}

BENCHMARK(StoreMixed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StoreNumbers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(IterateMixed)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

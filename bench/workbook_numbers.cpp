// Writing numbers as the sheet writer does (XmlFloatToChars: the fewest
// digits that read back as the same double, plain below 10^15 and down to
// 10^-5, with an exponent beyond) against std::to_chars's shortest form
// alone, on three kinds of numbers: full-precision fractions (r / 3),
// decimals of a few digits (r * 0.25 + 0.1) and whole numbers. Numbers per
// second of processor time.
//
//   workbook_numbers_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <vector>

#include "workbook/package/xpgPUtils.h"

namespace {

constexpr int kCount = 1 << 16;

std::vector<double> Numbers(int kind) {
    std::vector<double> v;
    for (int r = 1; r <= kCount; ++r)
        v.push_back(kind == 0 ? r / 3.0 : kind == 1 ? r * 0.25 + 0.1 : double(r) * 7);
    return v;
}

void Ours(benchmark::State& state) {
    const std::vector<double> numbers = Numbers(int(state.range(0)));
    char out[kXmlFloatChars];
    for (auto _ : state)
        for (double d : numbers) {
            benchmark::DoNotOptimize(XmlFloatToChars(d, out));
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}

void ToChars(benchmark::State& state) {
    const std::vector<double> numbers = Numbers(int(state.range(0)));
    char out[40];
    for (auto _ : state)
        for (double d : numbers) {
            benchmark::DoNotOptimize(std::to_chars(out, out + sizeof out, d).ptr);
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}

} // namespace

// Argument: 0 full-precision fractions, 1 short decimals, 2 whole numbers.
BENCHMARK(Ours)->Arg(0)->Arg(1)->Arg(2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ToChars)->Arg(0)->Arg(1)->Arg(2)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();

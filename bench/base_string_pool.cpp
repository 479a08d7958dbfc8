// Interning property texts in the string pool, as the object cache does for a
// model: many values, most of them repeated.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/qv_pool.h"

namespace {

std::vector<std::u16string> make_values(size_t count, size_t distinct) {
    std::vector<std::u16string> values;
    values.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string s = "Wartość właściwości " + std::to_string(i % distinct);
        values.emplace_back(s.begin(), s.end());
    }
    return values;
}

void BM_StringPoolIntern(benchmark::State& state) {
    const auto values = make_values(100000, static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        QV::StringPool pool(2 * 1024 * 1024);
        for (const auto& v : values)
            benchmark::DoNotOptimize(pool.alloc(v.c_str(), static_cast<int>(v.size())));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

} // namespace

BENCHMARK(BM_StringPoolIntern)->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK_MAIN();

// The formula codec on 1,000,000 formulas, the formula corpus of the tests
// (tests/data/workbook/formulas/corpus.txt) taken round and round, on the
// corpus's workbook: encoding (tokenizer and encoder, text to token string)
// and decoding (token string to the text a file stores). Reports formulas
// per second.
#include <benchmark/benchmark.h>

#include "tests/workbook/model/formula_workbook_fake.h"

namespace {

constexpr int32_t kFormulas = 1000000;

struct Corpus {
    Corpus() {
        FillCorpusWorkbook(codec.wb);
        formulas = LoadFormulaCorpus();
        for (const UnicodeString& f : formulas)
            compiled.push_back(codec.Encode(f));
    }
    FormulaCodec codec;
    std::vector<UnicodeString> formulas;
    std::vector<std::vector<uint8_t>> compiled;
};

Corpus& TheCorpus() {
    static Corpus corpus;
    return corpus;
}

void BM_EncodeFormulas(benchmark::State& state) {
    Corpus& c = TheCorpus();
    std::vector<uint8_t> out;
    int64_t bytes = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < kFormulas; ++i) {
            c.codec.tokenizer.SetFormula(c.formulas[size_t(i) % c.formulas.size()]);
            c.codec.tokenizer.Parse(c.codec.tokens);
            bytes += c.codec.encoder.Encode(c.codec.tokens, out, 0);
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["formulas/s"] = benchmark::Counter(
        double(kFormulas) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeFormulas(benchmark::State& state) {
    Corpus& c = TheCorpus();
    size_t chars = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < kFormulas; ++i) {
            const std::vector<uint8_t>& p = c.compiled[size_t(i) % c.compiled.size()];
            chars += c.codec.decoder.Decode(nullptr, 0, p.data(), nullptr, int32_t(p.size()), true)
                         .size();
        }
    }
    benchmark::DoNotOptimize(chars);
    state.counters["formulas/s"] = benchmark::Counter(
        double(kFormulas) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EncodeFormulas)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecodeFormulas)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

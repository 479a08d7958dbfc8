// Filling the object cache and evaluating a selector over the synthetic model
// of 100,000 objects with 20 properties each (bench/report_synthetic_model.h).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/report_synthetic_model.h"
#include "report/objects/info.h"
#include "report/predicate/predicate_with_value.h"
#include "report/predicate/selector.h"

namespace {

using synthetic::object_count;

void BM_FillObjectCache(benchmark::State& state) {
    synthetic::bind_host();
    for (auto _ : state)
        synthetic::fill_cache();
    state.counters["objects/s"] = benchmark::Counter(
        double(object_count) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Three conditions that each object meets or fails on its own, so that every
// object has all three evaluated: its entity type, one property's value (the
// walk passes a dozen properties first) and its name by wildcard.
std::unique_ptr<predicate::Selector> three_conditions() {
    using namespace predicate;
    auto selector = std::make_unique<Selector>();
    selector->mode = Mode::Custom;
    selector->include.clear();
    auto all = std::make_unique<Bool>(Bool::AndMode);
    auto entity = std::make_unique<Entity>();
    entity->setOperation(Operation::NotEqual);
    entity->setValue(u"IfcSpace");
    auto property = std::make_unique<Property>();
    property->name.setValue(u"Property 12");
    property->value.setOperation(Operation::GreaterEqual);
    property->value.setValue(u"0");
    auto name = std::make_unique<Name>();
    name->setValue(u"Element *7");
    all->children.push_back(std::move(entity));
    all->children.push_back(std::move(property));
    all->children.push_back(std::move(name));
    selector->include.insert(0, std::move(all));
    return selector;
}

void BM_EvaluateThreeConditionSelector(benchmark::State& state) {
    synthetic::bind_host();
    synthetic::fill_cache();
    const auto selector = three_conditions();
    std::vector<uint64_t> ids;
    for (auto _ : state) {
        objectsInfo.getObjects(ids, *selector);
        benchmark::DoNotOptimize(ids.data());
    }
    // The names with a 7 in their number.
    size_t expected = 0;
    for (uint64_t i = 0; i < object_count; ++i)
        expected += std::to_string(i).find('7') != std::string::npos;
    if (ids.size() != expected) state.SkipWithError("unexpected number of objects");
    const double objects = double(object_count) * double(state.iterations());
    state.counters["objects/s"] = benchmark::Counter(objects, benchmark::Counter::kIsRate);
    state.counters["conditions/s"] = benchmark::Counter(3 * objects, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_FillObjectCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateThreeConditionSelector)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// The objects page's counts after an edit, over the synthetic model of
// 100,000 objects (bench/report_synthetic_model.h): the user changes the
// value of a condition of the Include group and asks for the matching
// objects again; the panel evaluates the group for every object, shows the
// matching ones (the host's view functions are not bound: what is measured
// is the panel's and the report model's work) and puts the count into the
// page caption. Time per refresh by the wall clock ("Time") and in
// processor time ("CPU"), in milliseconds; the aim is under 200 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/report_synthetic_model.h"
#include "bench/selector_panel_form.h"
#include "controls/qv_combo.h"
#include "grids/qv_tree_grid.h"
#include "gui/selector_panel.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/pages.h"
#include "report/objects/info.h"
#include "report/predicate/predicate_with_value.h"

namespace {

// Entity type and name by wildcard, both evaluated for every object.
void fill(predicate::Selector& selector) {
    using namespace predicate;
    selector.mode = Mode::Custom;
    selector.include.clear();
    selector.include.mode = Bool::AndMode;
    auto entity = std::make_unique<Entity>();
    entity->setOperation(Operation::NotEqual);
    entity->setValue(u"IfcSpace");
    auto name = std::make_unique<Name>();
    name->setValue(u"Element *7");
    selector.include.insert(0, std::move(entity));
    selector.include.insert(1, std::move(name));
}

void BM_CountsAfterAnEdit(benchmark::State& state) {
    SelectorPanelForm shown(fill);
    gui::SelectorPanel& panel = shown.panel;
    gui::PredicatePanel& include = panel.includePanel;
    const std::u16string values[] = {u"Element *7", u"Element *3"};
    int turn = 0;
    auto* name = static_cast<predicate::Name*>(shown.selector.include.get(1));
    for (auto _ : state) {
        // The edit: the name condition (row 2) gets another pattern, as its
        // value editor gives it, and the grid shows it.
        name->setValue(values[turn++ % 2]);
        include.grid->Invalidate();
        // The refresh: matching objects shown, the count in the caption.
        include.buttonShowMatchedOnClick(nullptr);
        QApplication::processEvents();
        benchmark::DoNotOptimize(panel.pageInclude->Caption());
    }
    state.counters["objects"] = include.objectCount;
}

} // namespace

BENCHMARK(BM_CountsAfterAnEdit)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

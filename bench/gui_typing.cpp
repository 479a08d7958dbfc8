// Typing at the end of a long text in the windows: 1,000 keystrokes typed
// one by one into a text of 30,000 characters and into an empty one, each
// keystroke's events handled as they come, the time taken by the wall clock
// from the first keystroke until the window is idle after the last.
// - TitleBox: the report window's Title box.
// - ValueCell: the value of a name condition in the objects page's Include
//   group, typed into the cell's open editor.
// Counters: "empty_ms" and "long_ms", the wall-clock time of the 1,000
// keystrokes into each text, and "ratio", long over empty; the aim is a
// ratio of at most 2 (a keystroke costs no more at the end of a long text).
// "full_ms": 1,000 keystrokes into a box already holding the most it takes
// (32,767 characters), each refused with the tip that says so.
// The host's functions are the synthetic model's stand-ins
// (bench/report_synthetic_model.h); its texts are not bound.
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <chrono>
#include <memory>
#include <string>

#include "bench/offscreen_main.h"
#include "bench/report_synthetic_model.h"
#include "bench/selector_panel_form.h"
#include "controls/qv_combo.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_export.h"
#include "gui/selector_panel.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "plugin/plugin.h"
#include "report/exporter/exporter.h"
#include "report/predicate/predicate_with_value.h"

namespace {

constexpr int kKeystrokes = 1000;
constexpr size_t kLongText = 30000;
constexpr size_t kFullText = 32767; // the most a box takes

// Handles what is waiting until nothing is left (the idle window).
void untilIdle() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int quiet = 0; quiet < 3;) {
        QApplication::sendPostedEvents();
        quiet = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : quiet + 1;
    }
}

// One keystroke of a letter into the widget with the focus, as the window
// system delivers it; its events are handled before the next one.
void keystroke(char16_t letter) {
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    const QString text(QChar{letter});
    const int key = Qt::Key_A + (letter - u'a');
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

// A text of that many letters and spaces (words of up to 9 letters).
std::u16string words(size_t length) {
    std::u16string text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i)
        text += i % 10 == 9 ? u' ' : char16_t(u'a' + i % 26);
    return text;
}

// The wall-clock milliseconds of typing the keystrokes after `start` has
// put the text in place and the caret at its end.
template <class Start> double typeAfter(Start start, size_t length) {
    start(words(length));
    untilIdle();
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < kKeystrokes; ++i)
        keystroke(char16_t(u'a' + i % 26));
    untilIdle();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
        .count();
}

template <class Start> void measure(benchmark::State& state, Start start) {
    double empty = 0, long_ = 0, full = 0;
    for (auto _ : state) {
        const double e = typeAfter(start, 0);
        const double l = typeAfter(start, kLongText);
        const double f = typeAfter(start, kFullText);
        empty += e;
        long_ += l;
        full += f;
        state.SetIterationTime((e + l) / 1000);
    }
    const double n = double(state.iterations());
    state.counters["empty_ms"] = empty / n;
    state.counters["long_ms"] = long_ / n;
    state.counters["full_ms"] = full / n;
    state.counters["ratio"] = empty > 0 ? long_ / empty : 0;
}

void TitleBox(benchmark::State& state) {
    synthetic::bind_host();
    Plugin plugin(nullptr);
    plugin.current_template = std::make_unique<exporter::Exporter>();
    auto* window = vcl_create<gui::TformExport>(&plugin);
    window->Show();
    QApplication::processEvents();
    TEdit* title = window->editName;
    measure(state, [&](const std::u16string& text) {
        title->SetFocus();
        title->SetText(text);
        title->SetSelStart(int(text.size()));
    });
    window->Free();
}

void ValueCell(benchmark::State& state) {
    SelectorPanelForm shown([](predicate::Selector& selector) {
        auto name = std::make_unique<predicate::Name>();
        name->setValue(u"Element");
        selector.include.insert(0, std::move(name));
    });
    gui::SelectorPanel& panel = shown.panel;
    predicate::Selector& selector = shown.selector;
    gui::PredicatePanel& include = panel.includePanel;
    QV_tree_grid& grid = *include.grid;
    const int valueCol = grid.get_col_nr(gui::PredicatePanel::ColValue);
    measure(state, [&](const std::u16string& text) {
        // The cell's editor closed, the condition given the text, the
        // editor opened on it by Enter.
        grid.SetFocus();
        untilIdle();
        grid.FocusCell(valueCol, 1);
        static_cast<predicate::Name*>(selector.include.get(0))->setValue(text);
        grid.UpdateView();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(grid.Widget(), &enter);
        untilIdle();
        if (LineEditor* edit = include.comboValue->Editor()) edit->end(false);
    });
}

} // namespace

BENCHMARK(TitleBox)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ValueCell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return runOffscreenBenchmarks(argc, argv);
}

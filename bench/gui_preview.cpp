// The Preview page over the synthetic model of 100,000 objects
// (bench/report_synthetic_model.h), with the template of report_build_bench
// (10 columns, 2 grouping levels, 2 summed columns) and every group
// expanded:
// - RefreshToFirstPage: the user presses the refresh button; the report is
//   built from scratch, its rows expanded, the column widths measured, the
//   grid given the new rows, and the first page painted. Time per refresh
//   by the wall clock ("Time") and in processor time ("CPU"), in
//   milliseconds; the aim is under 1 s.
// - ScrollPages: the grid scrolled a page at a time down the report
//   (back to the top at its end), repainted after each step: pages per
//   second of processor time ("pages/s") and of the wall clock
//   ("pages/s_wall"); the aim is at least 60.
// The host's functions are the synthetic model's stand-ins; its texts are not
// bound, so captions are empty.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/offscreen_main.h"
#include "bench/report_synthetic_model.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_preview.h"
#include "report/exporter/exporter.h"
#include "report/xls/sheet.h"

namespace {

// The columns of report_build_bench: properties of the synthetic set; the
// texts of property 7 group the first level, the integers of property 5 the
// second.
const struct {
    int property;
    bool grouping, aggregation;
} previewColumns[] = {
    {7, true, false},  {5, true, false},  {0, false, true},  {4, false, true},   {8, false, false},
    {2, false, false}, {6, false, false}, {9, false, false}, {11, false, false}, {12, false, false},
};

std::unique_ptr<exporter::Exporter> makePreviewTemplate() {
    auto report = std::make_unique<exporter::Exporter>();
    report->columns.clear();
    for (const auto& c : previewColumns) {
        const std::string name = "Property " + std::to_string(c.property);
        exporter::Column* column = report->columns.add(std::make_unique<exporter::Column>(
            u"Pset_Synthetic", std::u16string(name.begin(), name.end()), exporter::Type::Property));
        column->grouping = c.grouping;
        column->aggregation = c.aggregation;
    }
    return report; // selector mode All: every object
}

// The page in a window of its own, over the template.
struct PreviewSetup {
    PreviewSetup() : report(makePreviewTemplate()) {
        synthetic::bind_host();
        synthetic::fill_cache();
        page.exporter = report.get();
        page.updateView(false);
        page.SetBounds(0, 0, 1280, 800);
        page.Show();
        QApplication::processEvents();
    }
    ~PreviewSetup() { page.grid->setRoot(nullptr); }

    // Refresh pressed, the first page painted.
    void refresh() {
        report->needRefresh = true; // the template was changed: refresh is enabled
        page.setButtonsState();
        page.buttonRegenerate->Click();
        page.grid->ScrollArea()->viewport()->repaint();
    }

    std::unique_ptr<exporter::Exporter> report;
    gui::TformPreview page;
};

void RefreshToFirstPage(benchmark::State& state) {
    PreviewSetup s;
    s.refresh(); // the first build also gets its memory from the system
    for (auto _ : state)
        s.refresh();
    state.counters["rows"] = s.page.grid->RowCount() - s.page.grid->FixedRows();
    state.counters["objects"] = double(s.report->sheet.root.countCell.value.number);
}

void ScrollPages(benchmark::State& state) {
    PreviewSetup s;
    s.refresh();
    QV_tree_grid& grid = *s.page.grid;
    QWidget* viewport = grid.ScrollArea()->viewport();
    int64_t pages = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const int top = grid.TopRow();
        grid.Perform(WM_VSCROLL, WPARAM(SB_PAGEDOWN));
        if (grid.TopRow() == top) grid.Perform(WM_VSCROLL, WPARAM(SB_TOP));
        viewport->repaint();
        ++pages;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["pages/s_wall"] = double(pages) / wall;
    state.counters["rows/page"] = grid.VisibleRowCount();
    state.counters["rows"] = grid.RowCount() - grid.FixedRows();
}

} // namespace

BENCHMARK(RefreshToFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollPages)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runOffscreenBenchmarks(argc, argv);
}

// Drawing the planning control a screen at a time while scrolling: a plan of
// 10,000 rows over three years (1,096 days from 1 January 2024), each row
// with one to three works (a milestone now and then), a link from every
// tenth row to the next, three grid columns whose texts the owner gives
// through OnCellSetData, on a 1280 x 800 window. Each step scrolls the rows
// a page (every third step the days a page as well; to the end, then back
// to the top) and repaints the whole window through the back buffer. Run
// for the day, week and month views.
//
// Reports screens per second of processor time ("screens/s") and of the
// wall clock ("screens/s_wall"; the aim is at least 60 by both), and the
// rows, days, works and grid cells drawn per screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/offscreen_main.h"
#include "grids/qv_plan.h"

namespace {

constexpr int kRows = 10000, kDays = 1096;

std::u16string number(int n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

void Plan(benchmark::State& state) {
    const QV::TViewType view = QV::TViewType(state.range(0));
    Smp_Tree tree;
    std::vector<Smp_Node_Ex*> nodes;
    for (int i = 0; i < kRows; ++i) {
        auto* node = new Smp_Node_Ex(reinterpret_cast<void*>(intptr_t(i + 1)));
        tree.add_root(node);
        nodes.push_back(node);
    }
    auto plan = std::make_unique<QV::TPlan>(nullptr);
    plan->Columns()->Add(u"Task", 160, true);
    plan->Columns()->Add(u"Start", 90, true);
    plan->Columns()->Add(u"Days", 50, true);
    plan->Columns()->getId(0)->setDrawTree(true);
    plan->OnGetWorks = [](TObject*, QV::TRow* row) {
        const int i = row->Index;
        const int start = (i * 37) % (kDays - 60);
        const int length = 5 + i % 40;
        QV::TWork* w = row->AddWork(start, start + length, i % 5 == 0 ? 0x66CC66 : 0xCC8844);
        w->Critical = i % 17 == 0;
        if (i % 3 == 0) row->AddWork(start + length + 3, start + length + 3, 0x808080);
        if (i % 4 == 0) row->AddWork(start + length + 8, start + length + 20, 0x4488CC);
    };
    plan->OnGetLinks = [&nodes](TObject*, QV::TLinks& links) {
        for (int i = 0; i + 1 < kRows; i += 10) {
            QV::TLink l(nodes[size_t(i)], nodes[size_t(i + 1)]);
            l.From.Type = QV::ltStop;
            l.From.Day = (i * 37) % (kDays - 60) + 5 + i % 40;
            l.To.Day = ((i + 1) * 37) % (kDays - 60);
            l.Lag = l.To.Day - l.From.Day;
            l.WorkingDays = true;
            links.Add(l);
        }
    };
    int64_t cells = 0;
    plan->OnCellSetData = [&cells](TObject*, QV::TCell& cell) {
        ++cells;
        const int i = cell.Row->Index;
        switch (cell.Column->ID()) {
        case 0:
            cell.Value.Text = u"Task " + number(i);
            break;
        case 1:
            cell.Value.Text = number(1 + (i * 37) % 28) + u".0" + number(1 + i % 9) + u".2024";
            break;
        default:
            cell.Value.Text = number(5 + i % 40);
            cell.Format = DT_RIGHT;
            break;
        }
    };
    TDateTime start = 0;
    encode_date(2024, 1, 1, start);
    plan->setStartDate(start);
    plan->setWithoutDate(false);
    plan->SetBounds(0, 0, 1280, 800);
    plan->Widget()->show();
    QApplication::processEvents();
    plan->days.setEnd(kDays);
    plan->setRoot(nodes.front());
    if (view != QV::vtDay) {
        plan->days.setWidth(view == QV::vtWeek ? 40 : 60);
        plan->days.setViewType(view, true);
    }
    QApplication::processEvents();

    int64_t screens = 0, works = 0;
    const int64_t cells0 = cells;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bool back = plan->rows.First + (plan->rows.Last - plan->rows.First) >= kRows;
        plan->rows.Scroll(0, back ? SB_TOP : SB_PAGEDOWN);
        if (screens % 3 == 0) {
            const bool daysBack = plan->days.Last >= plan->days.End;
            plan->days.Scroll(0, daysBack ? SB_TOP : SB_PAGEDOWN);
        }
        plan->Widget()->repaint();
        ++screens;
        for (int i = plan->rows.First; i <= plan->rows.Last && i < plan->rows.Count(); ++i)
            for (const QV::TWork& w : plan->rows.Items[size_t(i)]->Works)
                works += w.getVisible();
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.counters["screens/s"] = benchmark::Counter(double(screens), benchmark::Counter::kIsRate);
    state.counters["screens/s_wall"] = double(screens) / wall;
    state.counters["rows/screen"] = plan->rows.Last - plan->rows.First;
    state.counters["days/screen"] = plan->days.Last - plan->days.First;
    state.counters["works/screen"] = double(works) / double(screens);
    state.counters["cells/screen"] = double(cells - cells0) / double(screens);
    plan.reset();
}

} // namespace

BENCHMARK(Plan)
    ->ArgName("view")
    ->Arg(QV::vtDay)
    ->Arg(QV::vtWeek)
    ->Arg(QV::vtMonth)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runOffscreenBenchmarks(argc, argv);
}

// The tree grid over 100,000 nodes: 1,000 expanded top-level nodes of 99
// children each, all shown, in a grid of 4 columns (the tree column among
// them) showing 60 data rows, whose owner names every cell through
// OnCellData.
//
// - ForceRedraw: the rows rebuilt from the tree (the row -> node list and
//   the node -> row map over all 100,000 shown nodes), the view updated and
//   the window repainted. Reports the time per redraw by the wall clock
//   ("Time") and of processor time ("CPU"); the aim is under 100 ms. Also
//   the memory the rows take: "rows_bytes" (what the heap grew by when the
//   rows were first built from an empty root: both maps and the grid's row
//   sizes and checks) and "item_list_bytes" (the row -> node list alone).
// - ScrollPages: the view scrolled a page at a time to the end and back to
//   the top, repainted after each step: pages per second of processor time
//   ("pages/s") and of the wall clock ("pages/s_wall"); the aim is 200 and
//   more.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/offscreen_main.h"
#include "grids/qv_tree_grid.h"

namespace {

constexpr int kTop = 1000, kChildren = 99, kPageRows = 60;

struct NamedNode : Smp_Node {
    explicit NamedNode(std::u16string name) : name(std::move(name)) {}
    std::u16string name;
};

std::u16string number(const char16_t* prefix, int n) {
    const std::string s = std::to_string(n);
    return prefix + std::u16string(s.begin(), s.end());
}

// The forest of kTop roots, each expanded with kChildren children.
std::unique_ptr<Smp_Tree> make_tree() {
    auto tree = std::make_unique<Smp_Tree>();
    tree->begin_update();
    for (int i = 0; i < kTop; ++i) {
        auto* top = new NamedNode(number(u"Storey ", i));
        top->set_expanded(true);
        tree->add_root(top);
        for (int j = 0; j < kChildren; ++j)
            top->add_last_child(new NamedNode(number(u"Wall ", i * kChildren + j)));
    }
    tree->end_update();
    return tree;
}

class BenchGrid : public QV_tree_grid {
public:
    using QV_tree_grid::QV_tree_grid;
    size_t itemListBytes() const { return item_list.capacity() * sizeof(void*); }
};

const INIT_GRID kInit = {4, 2, 3, 1, 1, "Bench", 1, false};
const GRID_COLUMN kColumns[] = {{"Check", u"", nullptr, 20, false},
                                {"Name", u"Name", nullptr, 220, false},
                                {"Type", u"Type", nullptr, 120, false},
                                {"Value", u"Value", nullptr, 120, false}};

struct Setup {
    Setup() : tree(make_tree()) {
        grid.SetFontTable(DefaultQvFontTable());
        grid.SetTextElemTable(default_text_elem);
        grid.OnCellData = [](TObject*, GridCellData& d) {
            auto* node = reinterpret_cast<NamedNode*>(d.tag);
            if (!node || d.row == 0) return;
            if (d.colId == 1) d.text = node->name;
            if (d.colId == 2) d.text = node->level == 0 ? u"Storey" : u"Wall";
            if (d.colId == 3) d.text = number(u"", int(node->level) * 7 + d.row % 100);
        };
        grid.init_grid(&kInit, kColumns, nullptr);
        grid.SetBounds(0, 0, 520, (kPageRows + 1) * (grid.DefaultRowHeight() + 1) + 2);
        grid.ScrollArea()->show();
        QApplication::processEvents();
        const size_t before = mallinfo2().uordblks;
        grid.setRoot(tree->first_root);
        rowsBytes = double(mallinfo2().uordblks) - double(before);
        QApplication::processEvents();
    }
    ~Setup() { grid.setRoot(nullptr); }
    std::unique_ptr<Smp_Tree> tree;
    BenchGrid grid{nullptr};
    double rowsBytes = 0;
};

void ForceRedraw(benchmark::State& state) {
    Setup s;
    QWidget* viewport = s.grid.ScrollArea()->viewport();
    for (auto _ : state) {
        s.grid.ForceRedraw(true);
        viewport->repaint();
    }
    state.counters["rows"] = s.grid.RowCount() - s.grid.FixedRows();
    state.counters["rows_bytes"] = s.rowsBytes;
    state.counters["item_list_bytes"] = double(s.grid.itemListBytes());
}

void ScrollPages(benchmark::State& state) {
    Setup s;
    QWidget* viewport = s.grid.ScrollArea()->viewport();
    int64_t pages = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const int top = s.grid.TopRow();
        s.grid.Perform(WM_VSCROLL, WPARAM(SB_PAGEDOWN));
        if (s.grid.TopRow() == top) s.grid.Perform(WM_VSCROLL, WPARAM(SB_TOP));
        viewport->repaint();
        ++pages;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["pages/s_wall"] = double(pages) / wall;
    state.counters["rows/page"] = s.grid.VisibleRowCount();
}

} // namespace

BENCHMARK(ForceRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollPages)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runOffscreenBenchmarks(argc, argv);
}

// Scrolling the standard grid page by page: a grid of 10 columns showing 60
// data rows under its header, whose owner fills every cell through
// OnCellData (a text for each cell, a bold and a coloured column), is
// scrolled to its end and back (ten pages at a time, then a jump to the last
// or first page), repainted after every step. The standard grid measures each row that
// comes into view (automatic row heights) and draws each cell into the
// shared off-screen bitmap with its background, text and lines. Beside it,
// in the same run, the grid base does the same scrolling with a DrawCell that
// fills, lines and writes each cell through the shared bitmap: the cost of
// the library's pipeline over the bare grid.
//
// Reports pages per second of processor time ("pages/s") and of the wall
// clock ("pages/s_wall"; the aim is 200 and more, the same for 1,000 and
// 1,000,000 rows), the cells drawn and the owner's calls per page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/offscreen_main.h"
#include "grids/qv_standard_grid.h"
#include "platform/vcl/graphics/draw_text.h"

namespace {

constexpr int kCols = 10, kPageRows = 60, kColWidth = 100;

std::vector<std::u16string> make_texts() {
    std::vector<std::u16string> texts;
    for (int i = 0; i < 500; ++i) {
        const std::string n = std::to_string(i * 37 % 1000);
        texts.push_back(u"Wall " + std::u16string(n.begin(), n.end()));
    }
    return texts;
}

// Scrolls to the end and back, repainting after each step: ten pages down
// from the top, then to the last page, ten pages up from there, then to the
// first page, and so on.
template <class Grid>
void scroll(benchmark::State& state, Grid& grid, const int64_t& cells, const int64_t& calls) {
    QWidget* viewport = grid.ScrollArea()->viewport();
    int64_t pages = 0;
    const int64_t cells0 = cells, calls0 = calls;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const int step = int(pages % 22);
        const int command = step < 10    ? SB_PAGEDOWN
                            : step == 10 ? SB_BOTTOM
                            : step < 21  ? SB_PAGEUP
                                         : SB_TOP;
        grid.Perform(WM_VSCROLL, WPARAM(command));
        viewport->repaint();
        ++pages;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["pages/s_wall"] = double(pages) / wall;
    state.counters["rows/page"] = grid.VisibleRowCount();
    state.counters["cells/page"] = double(cells - cells0) / double(pages);
    state.counters["calls/page"] = double(calls - calls0) / double(pages);
}

void show(TCustomGrid& grid, int rowHeight) {
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    grid.SetBounds(0, 0, kCols * (kColWidth + 1) + bar + 2, (kPageRows + 1) * (rowHeight + 1) + 2);
    grid.ScrollArea()->show();
    QApplication::processEvents();
}

void StandardGrid(benchmark::State& state) {
    const std::vector<std::u16string> texts = make_texts();
    QV_standard_grid grid(nullptr);
    grid.SetFontTable(DefaultQvFontTable());
    grid.SetTextElemTable(default_text_elem);
    grid.SetColCount(kCols);
    grid.SetFixedCols(0);
    grid.SetRowCount(int(state.range(0)) + 1);
    grid.SetDefaultColWidth(kColWidth);
    grid.SetDefaultRowHeight();
    int64_t calls = 0, cells = 0;
    grid.OnCellData = [&](TObject*, GridCellData& data) {
        ++calls;
        if (data.row == 0) {
            data.text = u"Column";
            return;
        }
        data.text = texts[size_t((data.row + data.col * 7) % int(texts.size()))];
        if (data.col == 1) data.AddStateFlag(GCS_BOLD);
        if (data.col == 2 && data.row % 3 == 0) data.textColor = clRed;
        if (data.col == kCols - 1) data.AddTextFlag(DT_RIGHT);
    };
    grid.OnCellFinish = [&](TObject*, TCanvas*, TRect, GridCellData&) { ++cells; };
    show(grid, grid.DefaultRowHeight());
    scroll(state, grid, cells, calls);
}

// The grid base drawing the same cells through the shared bitmap.
class BaseGrid : public TCustomGrid {
public:
    BaseGrid() : TCustomGrid(nullptr), texts_(make_texts()) {}
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState) override {
        ++cells;
        ++calls;
        TBitmap& bitmap = CellBitmap();
        const int width = rect.Width() + 1, height = rect.Height() + 1;
        if (bitmap.Width() < width || bitmap.Height() < height)
            bitmap.SetSize(std::max(bitmap.Width(), width), std::max(bitmap.Height(), height));
        TCanvas& canvas = *bitmap.Canvas();
        HDC dc = canvas.Handle();
        const TRect r{0, 0, rect.Width(), rect.Height()};
        dc->FastFill(r, RGB(255, 255, 255));
        dc->FastFill(TRect{0, r.Bottom, r.Right + 1, r.Bottom + 1}, RGB(192, 192, 192));
        dc->FastFill(TRect{r.Right, 0, r.Right + 1, r.Bottom}, RGB(192, 192, 192));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(clWindowText);
        TRect text{3, 2, r.Right - 3, r.Bottom - 2};
        DrawText(dc, row == 0 ? u"Column" : texts_[size_t((row + col * 7) % int(texts_.size()))],
                 text, DT_WORDBREAK | DT_EDITCONTROL);
        Canvas()->BitBlt(rect.Left, rect.Top, width, height, canvas, 0, 0);
    }
    int64_t cells = 0, calls = 0;

private:
    std::vector<std::u16string> texts_;
};

void GridBase(benchmark::State& state) {
    BaseGrid grid;
    grid.SetBorderStyle(bsNone);
    grid.SetDefaultDrawing(false);
    grid.Font.Name = u"DejaVu Sans";
    grid.Font.Height = -11;
    grid.SetColCount(kCols);
    grid.SetFixedCols(0);
    grid.SetRowCount(int(state.range(0)) + 1);
    grid.SetDefaultColWidth(kColWidth);
    grid.SetDefaultRowHeight(17);
    show(grid, 17);
    scroll(state, grid, grid.cells, grid.calls);
}

} // namespace

BENCHMARK(StandardGrid)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(GridBase)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runOffscreenBenchmarks(argc, argv);
}

// Scrolling the grid base page by page: a grid of 10 columns whose DrawCell
// fills each cell, draws its right and bottom lines and its text with
// DrawText through the canvas, shown with 60 rows on a page, is scrolled a
// page at a time (wrapping to the top at the end) and repainted each time.
// Reports pages per second of processor time ("pages/s") and of the wall
// clock ("pages/s_wall"; the aim is 200 and more by both, so scrolling never
// lags), for grids of 1,000, 100,000 and 1,000,000 rows: the cost of a page
// must not grow with the row count. A second run draws each cell into the
// off-screen bitmap the grids share and copies it to the window, as the
// library's standard grid does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontDatabase>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/grid/custom_grid.h"

namespace {

constexpr int kCols = 10, kPageRows = 60;
constexpr int kColWidth = 100, kRowHeight = 16;

class PageGrid : public TCustomGrid {
public:
    PageGrid() : TCustomGrid(nullptr) {
        for (int i = 0; i < 500; ++i) {
            const std::string n = std::to_string(i * 37 % 1000);
            texts_.push_back(u"Wall " + std::u16string(n.begin(), n.end()));
        }
    }
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override {
        (void)state;
        ++cells;
        if (!throughBitmap) {
            drawInto(*Canvas(), rect, col, row);
            return;
        }
        TBitmap& bitmap = CellBitmap();
        const int width = rect.Width() + 1, height = rect.Height() + 1;
        if (bitmap.Width() < width || bitmap.Height() < height)
            bitmap.SetSize(std::max(bitmap.Width(), width), std::max(bitmap.Height(), height));
        drawInto(*bitmap.Canvas(), TRect{0, 0, rect.Width(), rect.Height()}, col, row);
        Canvas()->BitBlt(rect.Left, rect.Top, rect.Width(), rect.Height(), *bitmap.Canvas(), 0, 0);
    }
    int64_t cells = 0;
    bool throughBitmap = false;

private:
    void drawInto(TCanvas& canvas, const TRect& rect, int col, int row) {
        HDC dc = canvas.Handle();
        dc->FastFill(TRect{rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1},
                     row % 2 ? RGB(255, 255, 255) : RGB(240, 245, 250));
        dc->FastFill(TRect{rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom},
                     RGB(192, 192, 192));
        dc->FastFill(TRect{rect.Right - 1, rect.Top, rect.Right, rect.Bottom - 1},
                     RGB(192, 192, 192));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(clWindowText);
        TRect text{rect.Left + 3, rect.Top + 1, rect.Right - 3, rect.Bottom - 1};
        DrawText(dc, texts_[size_t((row + col * 7) % int(texts_.size()))], text,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EDITCONTROL);
    }
    std::vector<std::u16string> texts_;
};

void scrollPages(benchmark::State& state, bool throughBitmap) {
    PageGrid grid;
    grid.throughBitmap = throughBitmap;
    grid.SetBorderStyle(bsNone);
    grid.SetDefaultDrawing(false);
    grid.Font.Name = u"DejaVu Sans";
    grid.Font.Height = -11;
    grid.SetColCount(kCols);
    grid.SetFixedCols(0);
    grid.SetRowCount(int(state.range(0)));
    grid.SetDefaultColWidth(kColWidth);
    grid.SetDefaultRowHeight(kRowHeight);
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    grid.SetBounds(0, 0, kCols * (kColWidth + 1) + bar, (kPageRows + 1) * (kRowHeight + 1));
    grid.ScrollArea()->show();
    QApplication::processEvents();
    QWidget* viewport = grid.ScrollArea()->viewport();
    int64_t pages = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (grid.TopRow() >= grid.MaxTopLeft().Y)
            grid.Perform(WM_VSCROLL, SB_TOP);
        else
            grid.Perform(WM_VSCROLL, SB_PAGEDOWN);
        viewport->repaint();
        ++pages;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["pages/s_wall"] = double(pages) / wall;
    state.counters["rows/page"] = grid.VisibleRowCount();
    state.counters["cells/page"] = double(grid.cells) / double(pages);
}

void ScrollPages(benchmark::State& state) {
    scrollPages(state, false);
}
void ScrollPagesThroughCellBitmap(benchmark::State& state) {
    scrollPages(state, true);
}

} // namespace

BENCHMARK(ScrollPages)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollPagesThroughCellBitmap)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

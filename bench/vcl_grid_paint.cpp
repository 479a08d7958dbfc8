// Painting grid-like cells into a 1920 x 1080 image through the canvas, as a
// grid repaints: for each of 10,000 cells a background fill, a one-pixel
// border (right and bottom lines) and its text with DrawText, clipped to the
// cell. Reports cells per second of processor time ("cells/s") and of the
// wall clock ("cells/s_wall"); a full grid has to repaint within a frame
// (the aim is 200,000 cells per second and more, by both).
//
// Four runs: one-line texts that fit (the common list), word-wrapped texts
// in the edit-control mode the grids use (cells two lines high), one-line
// texts cut with an ellipsis, and one-line texts too long for their cells,
// which the clip cuts.
#include <benchmark/benchmark.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/draw_text.h"

namespace {

constexpr int kCells = 10000;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kCellWidth = 120, kCellHeight = 20;

std::vector<std::u16string> cellTexts(int kind) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < 500; ++i) {
        const std::u16string n = [&] {
            std::string s = std::to_string(i * 37 % 1000);
            return std::u16string(s.begin(), s.end());
        }();
        switch (kind) {
        case 0:
            texts.push_back(u"Wall " + n);
            break;
        case 1:
            texts.push_back(u"Basic wall exterior " + n + u" mm brick on block");
            break;
        default:
            texts.push_back(u"IfcWallStandardCase exterior brick " + n);
            break;
        }
    }
    return texts;
}

void paintCells(benchmark::State& state, int kind, uint32_t flags) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    TCanvas canvas(&image);
    canvas.Font.Name = u"DejaVu Sans";
    canvas.Font.Height = -11;
    HDC dc = canvas.Handle();
    const std::vector<std::u16string> texts = cellTexts(kind);
    const int columns = kWidth / kCellWidth;
    const int cellHeight = kind == 1 ? 2 * kCellHeight : kCellHeight;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int cell = 0; cell < kCells; ++cell) {
            const int col = cell % columns, row = cell / columns % (kHeight / cellHeight);
            const TRect r{col * kCellWidth, row * cellHeight, (col + 1) * kCellWidth,
                          (row + 1) * cellHeight};
            dc->FastFill(TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1},
                         row % 2 ? RGB(255, 255, 255) : RGB(240, 245, 250));
            dc->FastFill(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, RGB(192, 192, 192));
            dc->FastFill(TRect{r.Right - 1, r.Top, r.Right, r.Bottom - 1}, RGB(192, 192, 192));
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(clWindowText);
            TRect text{r.Left + 3, r.Top + 2, r.Right - 3, r.Bottom - 2};
            DrawText(dc, texts[size_t((cell / columns + col * 7) % texts.size())], text, flags);
        }
        canvas.Release();
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetItemsProcessed(int64_t(state.iterations()) * kCells);
    // Per second of processor time, and of the wall clock a user sees.
    state.counters["cells/s"] =
        benchmark::Counter(double(kCells), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cells/s_wall"] = double(state.iterations()) * kCells / wall;
}

void OneLine(benchmark::State& state) {
    paintCells(state, 0, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EDITCONTROL);
}
void WordWrapped(benchmark::State& state) {
    paintCells(state, 1, DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
}
void Ellipsis(benchmark::State& state) {
    paintCells(state, 2, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_EDITCONTROL);
}
void Clipped(benchmark::State& state) {
    paintCells(state, 2, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EDITCONTROL);
}

} // namespace

BENCHMARK(OneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(WordWrapped)->Unit(benchmark::kMillisecond);
BENCHMARK(Ellipsis)->Unit(benchmark::kMillisecond);
BENCHMARK(Clipped)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

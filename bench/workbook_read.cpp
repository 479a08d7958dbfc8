// Reading a large report workbook: the engine's xlsx reader against openpyxl
// in read-only mode, side by side in one run. A report sheet of rows x 12
// columns (an id, 4 texts from small vocabularies, 6 numbers, a boolean;
// a bold header, thin borders on every cell, a fill on every 10th row, two
// outline levels) is written once by Debian's libxlsxwriter (shared strings,
// as a normal save writes them) into the temporary folder; then each reader
// opens it and sums the "Length" column (F):
//
//   engine    DARAViroZuzudER5::LoadFromFile, then the column's cells read
//             from the cell store;
//   openpyxl  /usr/bin/python3, load_workbook(read_only=True), iter_rows over
//             the column, timed inside the interpreter (its start-up is not
//             counted).
//
//   workbook_read_bench [rows]     (default 100,000)
//
// Prints the wall time of each, both sums (they must agree) and the ratio.
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win/code_page.h"
#include "tests/common/run_program.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

constexpr int kCols = 12;
const char* const kKinds[] = {"Wall", "Slab", "Beam", "Column", "Door", "Window", "Roof"};
const char* const kStoreys[] = {"Basement", "Ground floor", "First floor", "Second floor"};
const char* const kMaterials[] = {"Concrete", "Steel", "Timber", "Glass", "Brick"};
const char* const kStates[] = {"new", "existing", "demolished"};
const char* const kHeads[kCols] = {"Id",    "Kind",   "Storey", "Material", "State", "Length",
                                   "Width", "Height", "Area",   "Volume",   "Cost",  "Checked"};

template <size_t N> const char* Pick(const char* const (&list)[N], long r, long k) {
    return list[size_t((r * k + r / 7) % long(N))];
}
double Number(long r, int c) {
    return double((r * (c + 3)) % 1000) / 8.0 + c;
}

bool WriteReport(long rows, const std::string& file) {
    lxw_workbook* book = workbook_new(file.c_str());
    if (!book) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Report");
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_border(header, LXW_BORDER_THIN);
    lxw_format* cell = workbook_add_format(book);
    format_set_border(cell, LXW_BORDER_THIN);
    lxw_format* filled = workbook_add_format(book);
    format_set_border(filled, LXW_BORDER_THIN);
    format_set_bg_color(filled, 0xDDEEFF);
    for (int c = 0; c < kCols; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), kHeads[c], header);
    for (long r = 1; r <= rows; ++r) {
        lxw_format* f = r % 10 == 0 ? filled : cell;
        const int level = r % 10 == 0 ? 0 : (r % 10 < 5 ? 1 : 2);
        if (level) {
            lxw_row_col_options o = {0, uint8_t(level), 0};
            worksheet_set_row_opt(sheet, lxw_row_t(r), LXW_DEF_ROW_HEIGHT, nullptr, &o);
        }
        const auto row = lxw_row_t(r);
        worksheet_write_number(sheet, row, 0, double(r), f);
        worksheet_write_string(sheet, row, 1, Pick(kKinds, r, 3), f);
        worksheet_write_string(sheet, row, 2, Pick(kStoreys, r, 5), f);
        worksheet_write_string(sheet, row, 3, Pick(kMaterials, r, 7), f);
        worksheet_write_string(sheet, row, 4, Pick(kStates, r, 11), f);
        for (int c = 5; c < 11; ++c)
            worksheet_write_number(sheet, row, lxw_col_t(c), Number(r, c), f);
        worksheet_write_boolean(sheet, row, 11, r % 3 == 0, f);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

const char* const kOpenpyxl = R"(
import sys, time
import openpyxl
start = time.perf_counter()
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
total = 0.0
for (value,) in book.worksheets[0].iter_rows(min_row=2, min_col=6, max_col=6, values_only=True):
    total += value
book.close()
print("%.6f %.17g" % (time.perf_counter() - start, total))
)";

} // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 100000;
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("tavro_read_bench_" + std::to_string(rows) + ".xlsx"))
                                 .string();
    if (!WriteReport(rows, file)) {
        std::fprintf(stderr, "libxlsxwriter could not write %s\n", file.c_str());
        return 1;
    }
    std::printf("workbook: %s, %ld rows x %d columns, %.1f MB\n", file.c_str(), rows, kCols,
                double(std::filesystem::file_size(file)) / 1e6);

    const auto start = std::chrono::steady_clock::now();
    DARAViroZuzudER5 book;
    book.LoadFromFile(win::utf8_to_wide(file));
    TXLSCellMMU& cells = *book.GetManager()->FWorksheets->GetItems(0)->Cells;
    double sum = 0;
    cells.BeginIterateRow(-1);
    while (cells.IterateNextRow()) {
        cells.BeginIterateCol();
        while (cells.IterateNextCol())
            if (cells.IterCellCol() == 5 && cells.IterCellType() == xctFloat) {
                sum += cells.IterGetFloat();
                break;
            }
    }
    const double engine =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("engine:   %8.3f s  sum %.17g\n", engine, sum);

    ProgramResult peer = run_program({"/usr/bin/python3", "-c", kOpenpyxl, file});
    double peerTime = 0, peerSum = 0;
    if (peer.status != 0 || std::sscanf(peer.out.c_str(), "%lf %lf", &peerTime, &peerSum) != 2) {
        std::printf("openpyxl: not run (%s)\n", peer.err.c_str());
        std::filesystem::remove(file);
        return 0;
    }
    std::printf("openpyxl: %8.3f s  sum %.17g (read-only)\n", peerTime, peerSum);
    std::printf("ratio:    openpyxl / engine = %.1f; sums %s\n", peerTime / engine,
                peerSum == sum ? "agree" : "DIFFER");
    std::filesystem::remove(file);
    return 0;
}

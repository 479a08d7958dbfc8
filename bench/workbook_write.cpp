// Saving a large report workbook: the engine's xlsx writer against a peer
// driver over Debian's libxlsxwriter (constant-memory mode) on the same data,
// side by side in one run. Each writer runs in a child process of its own, so
// that its peak resident memory is its own; the driver reports wall time,
// processor time, peak memory and file size of both.
//
//   workbook_write_bench [rows]     (default 1,000,000)
//   workbook_write_bench rows engine|libxlsxwriter
//                                   one writer alone, in this process (for a
//                                   profiler); its file is left in $TMPDIR
//
// The sheet: rows x 12 columns (an id, 4 texts from small vocabularies, 6
// numbers, a boolean); a bold bordered header, thin borders on every cell, a
// fill on every 10th row and two outline levels. For the engine the time
// covers filling the model and saving it, as a report does.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "workbook/api/XLSClassFactory5.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12XFEditor5.h"
#include "workbook/package/XLSWriteXLSX5.h"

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
int Level(long r) {
    return r % 10 == 0 ? 0 : (r % 10 < 5 ? 1 : 2);
}

void WriteEngine(long rows, const std::string& file) {
    TXLSErrorManager errors;
    TXLSClassFactoryImpl factory;
    TXc12Manager manager(&factory, &errors);
    manager.CreateMembers();
    TXc12DataWorksheet* sheet = manager.FWorksheets->Add(-1);
    sheet->Name = u"Report";
    TXc12XFEditor& ed = manager.FStyleSheet->XFEditor();
    auto make = [&](bool bold, bool fill) {
        ed.BeginEdit(nullptr);
        ed.SetBorderLeftStyle(cbsThin);
        ed.SetBorderTopStyle(cbsThin);
        ed.SetBorderRightStyle(cbsThin);
        ed.SetBorderBottomStyle(cbsThin);
        if (bold) ed.SetFontStyle(Xc12FontStyleBit(xfsBold));
        if (fill) {
            ed.SetFillPattern(efpSolid);
            ed.SetFillColorRGB(0xFFDDEEFF);
        }
        return ed.EndEdit()->GetIndex();
    };
    const int32_t header = make(true, false), cell = make(false, false), filled = make(false, true);
    TXLSCellMMU& cells = *sheet->Cells;
    for (int c = 0; c < kCols; ++c)
        cells.StoreString(c, 0, header, win::utf8_to_wide(kHeads[c]));
    // The vocabularies' texts as the engine keeps them, made once.
    auto wide = [](auto& list) {
        std::vector<UnicodeString> out;
        for (const char* t : list)
            out.push_back(win::utf8_to_wide(t));
        return out;
    };
    const auto kinds = wide(kKinds), storeys = wide(kStoreys), materials = wide(kMaterials),
               states = wide(kStates);
    auto pick = [](const std::vector<UnicodeString>& list, long r, long k) -> const UnicodeString& {
        return list[size_t((r * k + r / 7) % long(list.size()))];
    };
    for (long r = 1; r <= rows; ++r) {
        const int32_t s = r % 10 == 0 ? filled : cell;
        cells.StoreFloat(0, int32_t(r), s, double(r));
        cells.StoreString(1, int32_t(r), s, pick(kinds, r, 3));
        cells.StoreString(2, int32_t(r), s, pick(storeys, r, 5));
        cells.StoreString(3, int32_t(r), s, pick(materials, r, 7));
        cells.StoreString(4, int32_t(r), s, pick(states, r, 11));
        for (int c = 5; c < 11; ++c)
            cells.StoreFloat(c, int32_t(r), s, Number(r, c));
        cells.StoreBoolean(11, int32_t(r), s, r % 3 == 0);
        if (Level(r)) cells.FindRow(int32_t(r))->OutlineLevel = uint8_t(Level(r));
    }
    sheet->SheetFormatPr.OutlineLevelRow = 2;
    // The default row height libxlsxwriter's sheet states (15 points).
    sheet->SheetFormatPr.DefaultRowHeight = 300;
    manager.BeforeWrite();
    cells.CalcDimensions();
    std::filesystem::remove(file);
    TFileStream out(file, TFileStream::fmCreate);
    TXLSWriteXLSX writer(&manager);
    writer.SaveToStream(out);
    out.Commit();
}

void WritePeer(long rows, const std::string& file) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Report");
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_border(header, LXW_BORDER_THIN);
    lxw_format* cell = workbook_add_format(book);
    format_set_border(cell, LXW_BORDER_THIN);
    lxw_format* filled = workbook_add_format(book);
    format_set_border(filled, LXW_BORDER_THIN);
    format_set_pattern(filled, LXW_PATTERN_SOLID);
    format_set_bg_color(filled, 0xDDEEFF);
    for (int c = 0; c < kCols; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), kHeads[c], header);
    for (long r = 1; r <= rows; ++r) {
        lxw_format* f = r % 10 == 0 ? filled : cell;
        if (Level(r)) {
            lxw_row_col_options o = {0, uint8_t(Level(r)), 0};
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
    if (workbook_close(book) != LXW_NO_ERROR) std::exit(2);
}

struct Result {
    double seconds;
    double cpuSeconds; // user and system time of the child
    long peakKiB;
    uintmax_t bytes;
};

// Runs the writer in a child process; its wall time, peak memory and file size.
Result Run(void (*write)(long, const std::string&), long rows, const std::string& file) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        try {
            write(rows, file);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the writer of %s failed\n", file.c_str());
        std::exit(1);
    }
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {seconds, cpu, usage.ru_maxrss, std::filesystem::file_size(file)};
}

} // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string folder = std::filesystem::temp_directory_path().string() + "/";
    const std::string ours = folder + "tavro_write_bench_engine.xlsx";
    const std::string peer = folder + "tavro_write_bench_libxlsxwriter.xlsx";
    if (argc > 2) {
        const std::string only = argv[2];
        if (only != "engine" && only != "libxlsxwriter") {
            std::fprintf(stderr, "usage: workbook_write_bench [rows [engine|libxlsxwriter]]\n");
            return 2;
        }
        if (only == "engine")
            WriteEngine(rows, ours);
        else
            WritePeer(rows, peer);
        return 0;
    }
    const Result a = Run(WriteEngine, rows, ours);
    const Result b = Run(WritePeer, rows, peer);
    std::printf("%ld rows x %d columns\n", rows, kCols);
    std::printf("%-16s %10s %10s %14s %14s\n", "writer", "wall s", "cpu s", "peak MiB", "file MiB");
    for (const auto& [name, r] : {std::pair{"engine", a}, std::pair{"libxlsxwriter", b}})
        std::printf("%-16s %10.2f %10.2f %14.1f %14.1f\n", name, r.seconds, r.cpuSeconds,
                    r.peakKiB / 1024.0, double(r.bytes) / (1024.0 * 1024.0));
    // On a machine busy with other work the processor times compare better.
    std::printf("engine / libxlsxwriter time: %.2f wall, %.2f cpu\n", a.seconds / b.seconds,
                a.cpuSeconds / b.cpuSeconds);
    std::filesystem::remove(ours);
    std::filesystem::remove(peer);
    return 0;
}

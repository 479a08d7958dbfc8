// Saving a large report workbook: the engine's xlsx writer against a peer
// driver over Debian's libxlsxwriter (constant-memory mode) on the same data,
// side by side in one run. Each writer runs in a child process of its own, so
// that its peak resident memory is its own; the driver reports wall time,
// processor time, peak memory and file size of each.
//
// Each writer runs at two compression levels: its default (the engine's
// kZipDefaultLevel, clFastest: igzip's level 1; libxlsxwriter's is zlib's
// default, level 6) and the other's (the engine at clDefault, zlib's level
// 6; libxlsxwriter at zlib's level 1, which this program sets by taking
// zlib's deflateInit2_ in the peer's child, since libxlsxwriter has no option
// for it). The four writers run in turn, round after round, so that a change
// in the machine's load meets them alike; the medians of the rounds and their
// ratios close the report.
//
//   workbook_write_bench [rows] [rounds]   (default 1,000,000 rows, 3 rounds)
//   workbook_write_bench rows engine|engine-zlib6|libxlsxwriter|libxlsxwriter-1
//                                   one writer alone, in this process (for a
//                                   profiler); its file is left in $TMPDIR
//
// The sheet: rows x 12 columns (an id, 4 texts from small vocabularies, 6
// numbers, a boolean); a bold bordered header, thin borders on every cell, a
// fill on every 10th row and two outline levels. For the engine the time
// covers filling the model and saving it, as a report does.
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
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

// The zlib level every deflater of this process is set up with, or none
// (-2): the peer's fastest run sets 1 in its child.
int gZlibLevel = -2;

} // namespace

// zlib's deflater set-up, taken here so that libxlsxwriter (through its
// minizip) deflates at gZlibLevel when that is set; the executable exports it
// (see bench/workbook.cmake), so the libraries' calls come here first.
extern "C" int deflateInit2_(z_streamp strm, int level, int method, int windowBits, int memLevel,
                             int strategy, const char* version, int streamSize) {
    using Real = int (*)(z_streamp, int, int, int, int, int, const char*, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "deflateInit2_"));
    if (!real) return Z_VERSION_ERROR;
    if (gZlibLevel >= -1) level = gZlibLevel;
    return real(strm, level, method, windowBits, memLevel, strategy, version, streamSize);
}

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

void WriteEngineAt(TCompressionLevel level, long rows, const std::string& file) {
    TXLSErrorManager errors;
    TXLSClassFactoryImpl factory;
    TXc12Manager manager(&factory, &errors);
    manager.CreateMembers();
    manager.SetCompressionLevel(level);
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
        // The format keeps one use of its own, as a format object of the
        // API does: a format that no cell uses yet is free for the editor's
        // next new format, so the three would otherwise come out as one.
        TXc12XF* xf = ed.EndEdit();
        ed.UseStyle(xf);
        return xf->GetIndex();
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

void WriteEngine(long rows, const std::string& file) {
    WriteEngineAt(kZipDefaultLevel, rows, file);
}
void WriteEngineZlib6(long rows, const std::string& file) {
    WriteEngineAt(clDefault, rows, file);
}

void WritePeer(long rows, const std::string& file) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    // Its temporary files beside its workbook, not in /tmp whatever $TMPDIR
    // says, so that both writers meet the same file system.
    std::string folder = std::filesystem::path(file).parent_path().string();
    options.tmpdir = folder.data();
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

void WritePeerLevel1(long rows, const std::string& file) {
    gZlibLevel = 1;
    WritePeer(rows, file);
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

// The writers in the order each round runs them.
struct Writer {
    const char* name;
    const char* level;
    void (*write)(long, const std::string&);
};
const Writer kWriters[] = {
    {"engine", "clFastest (igzip 1)", WriteEngine},
    {"libxlsxwriter", "default (zlib 6)", WritePeer},
    {"engine-zlib6", "clDefault (zlib 6)", WriteEngineZlib6},
    {"libxlsxwriter-1", "zlib 1", WritePeerLevel1},
};
constexpr size_t kWriterCount = sizeof kWriters / sizeof kWriters[0];

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string folder = std::filesystem::temp_directory_path().string() + "/";
    auto fileOf = [&](const Writer& w) { return folder + "tavro_write_bench_" + w.name + ".xlsx"; };
    if (argc > 2 && !std::isdigit(static_cast<unsigned char>(argv[2][0]))) {
        for (const Writer& w : kWriters)
            if (w.name == std::string(argv[2])) {
                w.write(rows, fileOf(w));
                return 0;
            }
        std::fprintf(stderr, "usage: workbook_write_bench [rows [rounds | engine | "
                             "engine-zlib6 | libxlsxwriter | libxlsxwriter-1]]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::printf("%ld rows x %d columns, %d rounds of the writers in turn\n", rows, kCols, rounds);
    std::printf("%-16s %-20s %5s %8s %8s %9s %9s\n", "writer", "level", "round", "wall s",
                "cpu s", "peak MiB", "file MiB");
    std::vector<Result> results[kWriterCount];
    for (int round = 1; round <= rounds; ++round)
        for (size_t i = 0; i < kWriterCount; ++i) {
            const Writer& w = kWriters[i];
            const Result r = Run(w.write, rows, fileOf(w));
            results[i].push_back(r);
            std::printf("%-16s %-20s %5d %8.2f %8.2f %9.1f %9.2f\n", w.name, w.level, round,
                        r.seconds, r.cpuSeconds, r.peakKiB / 1024.0,
                        double(r.bytes) / (1024.0 * 1024.0));
            std::fflush(stdout);
        }
    struct Medians {
        double wall, cpu, peak, bytes;
    } m[kWriterCount];
    std::printf("\nmedians of %d rounds\n", rounds);
    for (size_t i = 0; i < kWriterCount; ++i) {
        std::vector<double> wall, cpu, peak, bytes;
        for (const Result& r : results[i]) {
            wall.push_back(r.seconds);
            cpu.push_back(r.cpuSeconds);
            peak.push_back(double(r.peakKiB) / 1024.0);
            bytes.push_back(double(r.bytes));
        }
        m[i] = {Median(wall), Median(cpu), Median(peak), Median(bytes)};
        std::printf("%-16s %-20s %5s %8.2f %8.2f %9.1f %9.2f\n", kWriters[i].name,
                    kWriters[i].level, "", m[i].wall, m[i].cpu, m[i].peak,
                    m[i].bytes / (1024.0 * 1024.0));
    }
    // The ratios of the medians: the engine against the peer as each writes
    // by default, then each level against the peer at the same zlib level
    // (1 is the engine's fastest against zlib's fastest).
    auto ratio = [&](size_t a, size_t b) {
        std::printf("%s / %s: time %.3f wall, %.3f cpu; file %.3f\n", kWriters[a].name,
                    kWriters[b].name, m[a].wall / m[b].wall, m[a].cpu / m[b].cpu,
                    m[a].bytes / m[b].bytes);
    };
    ratio(0, 1);
    ratio(0, 3);
    ratio(2, 1);
    for (const Writer& w : kWriters)
        std::filesystem::remove(fileOf(w));
    return 0;
}

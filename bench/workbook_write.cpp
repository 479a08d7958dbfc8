// Saving a large report workbook: the engine's xlsx writer against a peer
// driver over Debian's libxlsxwriter on the same data, side by side in one
// run. Each writer runs in a child process of its own, so that its peak
// resident memory is its own; the driver reports wall time, processor time,
// peak memory, file size and the processors each writer could use.
//
// The writers, in the order each round runs them:
//   engine              the workbook API as the report writer and a user's
//                       program fill a sheet (values through SetAs*, then a
//                       fill and thin borders through the cell cursor, rows
//                       grouped into outline levels), saved by SaveToFile at
//                       the default level: on more than one processor zlib's
//                       level 6 with the sheet deflated in blocks on every
//                       processor, on one igzip's level 1;
//   engine-direct       the same sheet written into the model and its cell
//                       store directly (format indexes made once), saved at
//                       the default level;
//   engine-1core        the API's fill pinned to one processor, so at the
//                       default level of one processor (igzip 1);
//   engine-zlib6-1core  the same at clDefault (zlib 6 on one deflating
//                       thread);
//   engine-rowfmt-1core the API's fill as a user's program may order it, on
//                       one processor at the default level: a row's values
//                       first, then the formats of its cells;
//   libxlsxwriter       constant-memory mode at its default level (zlib 6);
//   libxlsxwriter-1     constant-memory mode at zlib's level 1 (this program
//                       takes zlib's deflateInit2_ in the peer's child, since
//                       libxlsxwriter has no option for it);
//   libxlsxwriter-inmem libxlsxwriter's default mode (the whole sheet in
//                       memory, shared strings) at zlib 6.
// The writers run in turn, round after round, so that a change in the
// machine's load meets them alike; the medians of the rounds and the ratios
// of the medians close the report. Pin the run to the processors it may use
// (taskset -c 2-5: four).
//
//   workbook_write_bench [rows] [rounds]   (default 1,000,000 rows, 3 rounds)
//   workbook_write_bench rows WRITER       one writer alone, in this process
//                                          (for a profiler); its file is
//                                          left in $TMPDIR
//
// The sheet: rows x 12 columns (an id, 4 texts from small vocabularies, 6
// numbers, a boolean); a bold bordered header, thin borders on every cell, a
// fill on every 10th row and two outline levels. For the engine the time
// covers filling the model and saving it, as a report does.
#include <dlfcn.h>
#include <sched.h>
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

#include "platform/win/code_page.h"
#include "workbook/api/XLSClassFactory5.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSFormattedObj5.h"
#include "workbook/api/XLSRows5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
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

void WriteEngineDirect(long rows, const std::string& file) {
    WriteEngineAt(ZipDefaultLevel(), rows, file);
}

// The sheet through the workbook API, as the report writer fills it: each
// cell's value, then its fill (on every 10th row) and its borders through
// the cell cursor; each group of rows grouped once its rows are written.
// With formatsAfterRow, a row's values are all set before the formats of
// its cells. Saved at the level given, or the default one.
void WriteEngineApiAt(const TCompressionLevel* level, bool formatsAfterRow, long rows,
                      const std::string& file) {
    DARAViroZuzudER5 book;
    if (level) book.GetManager()->SetCompressionLevel(*level);
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetName(u"Report");
    auto wide = [](auto& list) {
        std::vector<UnicodeString> out;
        for (const char* t : list)
            out.push_back(win::utf8_to_wide(t));
        return out;
    };
    const auto kinds = wide(kKinds), storeys = wide(kStoreys), materials = wide(kMaterials),
               states = wide(kStates), heads = wide(kHeads);
    auto pick = [](const std::vector<UnicodeString>& list, long r, long k) -> const UnicodeString& {
        return list[size_t((r * k + r / 7) % long(list.size()))];
    };
    auto borders = [&ws](int32_t c, int32_t r) {
        ws.GetCell(c, r)->SetCellBorders(cbsThin, 0, cbsThin, 0, cbsThin, 0, cbsThin, 0);
    };
    auto formats = [&](int32_t c, int32_t r) {
        if (r % 10 == 0) ws.GetCell(c, r)->SetCellColorsAndFontStyle(0xDDEEFF, 0, 0);
        borders(c, r);
    };
    for (int32_t c = 0; c < kCols; ++c) {
        ws.SetAsString(c, 0, heads[size_t(c)]);
        ws.GetCell(c, 0)->SetFontStyle(Xc12FontStyleBit(xfsBold));
        borders(c, 0);
    }
    for (long r = 1; r <= rows; ++r) {
        const auto row = int32_t(r);
        for (int32_t c = 0; c < kCols; ++c) {
            switch (c) {
            case 0:
                ws.SetAsFloat(c, row, double(r));
                break;
            case 1:
                ws.SetAsString(c, row, pick(kinds, r, 3));
                break;
            case 2:
                ws.SetAsString(c, row, pick(storeys, r, 5));
                break;
            case 3:
                ws.SetAsString(c, row, pick(materials, r, 7));
                break;
            case 4:
                ws.SetAsString(c, row, pick(states, r, 11));
                break;
            case 11:
                ws.SetAsBoolean(c, row, r % 3 == 0);
                break;
            default:
                ws.SetAsFloat(c, row, Number(r, c));
                break;
            }
            if (!formatsAfterRow) formats(c, row);
        }
        if (formatsAfterRow)
            for (int32_t c = 0; c < kCols; ++c)
                formats(c, row);
        // Rows 1 to 9 of every ten are a group, rows 5 to 9 a group in it.
        if (r % 10 == 9) {
            ws.GroupRows(row - 4, row, false);
            ws.GroupRows(row - 8, row, false);
        }
    }
    std::filesystem::remove(file);
    book.SaveToFile(win::utf8_to_wide(file));
}

void WriteEngine(long rows, const std::string& file) {
    WriteEngineApiAt(nullptr, false, rows, file);
}
void WriteEngineZlib6(long rows, const std::string& file) {
    const TCompressionLevel level = clDefault;
    WriteEngineApiAt(&level, false, rows, file);
}
void WriteEngineFormatsAfterRow(long rows, const std::string& file) {
    WriteEngineApiAt(nullptr, true, rows, file);
}

// The peer, in constant-memory mode (rows written as they come, texts
// inline) or in its default mode (the sheet in memory, shared strings).
void WritePeerIn(bool constantMemory, long rows, const std::string& file) {
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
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

void WritePeer(long rows, const std::string& file) {
    WritePeerIn(true, rows, file);
}
void WritePeerLevel1(long rows, const std::string& file) {
    gZlibLevel = 1;
    WritePeerIn(true, rows, file);
}
void WritePeerInMemory(long rows, const std::string& file) {
    WritePeerIn(false, rows, file);
}

// The processors this process may run on.
std::vector<int> Processors() {
    cpu_set_t set;
    std::vector<int> out;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return out;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) out.push_back(c);
    return out;
}

// Keeps this process (its threads to come) on its first processor.
void PinToOne() {
    const std::vector<int> all = Processors();
    if (all.empty()) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(all.front(), &one);
    sched_setaffinity(0, sizeof one, &one);
}

struct Result {
    double seconds;
    double cpuSeconds; // user and system time of the child
    long peakKiB;
    uintmax_t bytes;
};

// The writers in the order each round runs them.
struct Writer {
    const char* name;
    const char* how;
    bool oneCore; // pinned to one processor of those the run may use
    void (*write)(long, const std::string&);
};
const Writer kWriters[] = {
    {"engine", "API, default level", false, WriteEngine},
    {"engine-direct", "cell store, default level", false, WriteEngineDirect},
    {"engine-1core", "API, default level", true, WriteEngine},
    {"engine-zlib6-1core", "API, zlib 6", true, WriteEngineZlib6},
    {"engine-rowfmt-1core", "API, row then formats", true, WriteEngineFormatsAfterRow},
    {"libxlsxwriter", "constant memory, zlib 6", false, WritePeer},
    {"libxlsxwriter-1", "constant memory, zlib 1", false, WritePeerLevel1},
    {"libxlsxwriter-inmem", "in memory, zlib 6", false, WritePeerInMemory},
};
constexpr size_t kWriterCount = sizeof kWriters / sizeof kWriters[0];

// Runs the writer in a child process; its wall time, peak memory and file size.
Result Run(const Writer& w, long rows, const std::string& file) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        try {
            if (w.oneCore) PinToOne();
            w.write(rows, file);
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
                if (w.oneCore) PinToOne();
                w.write(rows, fileOf(w));
                return 0;
            }
        std::fprintf(stderr, "usage: workbook_write_bench [rows [rounds | WRITER]]; writers:");
        for (const Writer& w : kWriters)
            std::fprintf(stderr, " %s", w.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int processors = int(Processors().size());
    std::printf("%ld rows x %d columns, %d rounds of the writers in turn, %d processors\n", rows,
                kCols, rounds, processors);
    std::printf("%-20s %-26s %5s %5s %8s %8s %9s %9s\n", "writer", "how", "cores", "round",
                "wall s", "cpu s", "peak MiB", "file MiB");
    auto cores = [&](const Writer& w) { return w.oneCore ? 1 : processors; };
    std::vector<Result> results[kWriterCount];
    for (int round = 1; round <= rounds; ++round)
        for (size_t i = 0; i < kWriterCount; ++i) {
            const Writer& w = kWriters[i];
            const Result r = Run(w, rows, fileOf(w));
            results[i].push_back(r);
            std::printf("%-20s %-26s %5d %5d %8.2f %8.2f %9.1f %9.2f\n", w.name, w.how, cores(w),
                        round, r.seconds, r.cpuSeconds, r.peakKiB / 1024.0,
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
        std::printf("%-20s %-26s %5d %5s %8.2f %8.2f %9.1f %9.2f\n", kWriters[i].name,
                    kWriters[i].how, cores(kWriters[i]), "", m[i].wall, m[i].cpu, m[i].peak,
                    m[i].bytes / (1024.0 * 1024.0));
    }
    // The ratios of the medians: each way of the engine against the peer as
    // it writes by default (constant memory, zlib 6), then against the
    // peer's in-memory mode, and each at its fastest against the other's.
    auto index = [](const char* name) {
        for (size_t i = 0; i < kWriterCount; ++i)
            if (std::string(kWriters[i].name) == name) return i;
        return size_t(0);
    };
    auto ratio = [&](const char* a, const char* b) {
        const size_t x = index(a), y = index(b);
        std::printf("%s / %s: time %.3f wall, %.3f cpu; file %.3f\n", a, b, m[x].wall / m[y].wall,
                    m[x].cpu / m[y].cpu, m[x].bytes / m[y].bytes);
    };
    for (const char* engine :
         {"engine", "engine-direct", "engine-1core", "engine-zlib6-1core", "engine-rowfmt-1core"})
        ratio(engine, "libxlsxwriter");
    ratio("engine", "libxlsxwriter-inmem");
    ratio("engine-1core", "libxlsxwriter-1");
    for (const Writer& w : kWriters)
        std::filesystem::remove(fileOf(w));
    return 0;
}

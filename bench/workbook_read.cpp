// Reading a large report workbook: the engine's xlsx reader against openpyxl
// in read-only mode, side by side in one run, on the same sheet as two
// producers write it. A report sheet of rows x 12 columns (an id, 4 texts
// from small vocabularies, 6 numbers, a boolean; a bold header, thin borders
// on every cell, a fill on every 10th row, two outline levels) is written by
// Debian's libxlsxwriter (shared strings, as a normal save writes them) into
// the temporary folder, and once more in its constant-memory mode (each text
// as an inline string, `t="inlineStr"`, as streaming writers write them:
// the same sheet with inline strings beside it with shared strings);
// LibreOffice converts the first file to its own xlsx once
// (`soffice --convert-to xlsx`, kept as tavro_read_bench_<rows>_libreoffice
// .xlsx in the temporary folder for later runs; its markup differs: seven
// attributes on every row, `t="n"` on numbers, the booleans as formulas
// `<f aca="false">TRUE()</f>` with their values). Then each reader opens
// each workbook and sums the "Length" column (F):
//
//   engine    DARAViroZuzudER5::LoadFromFile, then the column's cells read
//             from the cell store;
//   openpyxl  /usr/bin/python3, load_workbook(read_only=True), iter_rows over
//             the column, timed inside the interpreter (its start-up is not
//             counted).
//
// With --api both read every cell of the sheet below its header instead, as
// a program using each reads a sheet: the engine through the worksheet's
// getters (GetCellType, then GetAsFloat, GetAsString or GetAsBoolean of the
// cell by its column and row), openpyxl through iter_rows' values; each sums
// the numbers, counts the texts' characters and the true booleans.
//
//   workbook_read_bench [rows] [--api] [--runs N] [--engine N] [--keep] [--child PROGRAM]
//                       [--no-libreoffice]  (default 100,000 rows, 9 runs)
//
// Each reader runs as a process of its own (the engine as this program with
// --read-once FILE), all four in turn N times (each workbook by the engine,
// then by openpyxl), so that a change in the machine's load meets them alike.
// Every run gives the whole process's wall and processor time (what a user
// waits for, start-up included), its peak resident memory, and the reader's
// own times inside it (the
// engine's from its clocks, openpyxl's from time.perf_counter and
// time.process_time); the medians of the runs with their ranges, the ratios
// openpyxl / engine for each workbook, the engine's time and memory on the
// inline strings over the shared strings and its time on LibreOffice's
// workbook over its time on libxlsxwriter's close the report, and all sums
// must agree. Without LibreOffice (or with --no-libreoffice) the two
// libxlsxwriter workbooks alone are read. --engine N reads each
// workbook N times with the engine alone in this process (best and median
// wall and processor time) and leaves openpyxl out, for profiling the reader;
// --keep leaves the libxlsxwriter workbook in the temporary folder; --child
// PROGRAM times another build of this benchmark as the engine's process (an
// older build, to compare against with the same clocks).
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <vector>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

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

// Debian's libxlsxwriter, loaded by the driver alone when it writes the
// workbook: the engine's child (this program with --read-once) then starts
// with the libraries a program using the engine loads, not with the writer's
// own (minizip and the crypto library, some 20,000 relocations).
struct TXlsxWriter {
    void* Library = nullptr;
    decltype(&workbook_new) New = nullptr;
    decltype(&workbook_new_opt) NewOpt = nullptr;
    decltype(&workbook_add_worksheet) AddWorksheet = nullptr;
    decltype(&workbook_add_format) AddFormat = nullptr;
    decltype(&format_set_bold) SetBold = nullptr;
    decltype(&format_set_border) SetBorder = nullptr;
    decltype(&format_set_bg_color) SetBgColor = nullptr;
    decltype(&worksheet_write_string) WriteString = nullptr;
    decltype(&worksheet_write_number) WriteNumber = nullptr;
    decltype(&worksheet_write_boolean) WriteBoolean = nullptr;
    decltype(&worksheet_set_row_opt) SetRowOpt = nullptr;
    decltype(&workbook_close) Close = nullptr;

    // False, with the reason in `error`, when the library or one of its
    // functions is missing.
    bool Load(std::string& error) {
        Library = dlopen(TAVRO_XLSXWRITER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!Library) {
            error = dlerror();
            return false;
        }
        bool ok = true;
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(Library, name));
            if (!fn) {
                error = std::string("libxlsxwriter has no ") + name;
                ok = false;
            }
        };
        find(New, "workbook_new");
        find(NewOpt, "workbook_new_opt");
        find(AddWorksheet, "workbook_add_worksheet");
        find(AddFormat, "workbook_add_format");
        find(SetBold, "format_set_bold");
        find(SetBorder, "format_set_border");
        find(SetBgColor, "format_set_bg_color");
        find(WriteString, "worksheet_write_string");
        find(WriteNumber, "worksheet_write_number");
        find(WriteBoolean, "worksheet_write_boolean");
        find(SetRowOpt, "worksheet_set_row_opt");
        find(Close, "workbook_close");
        return ok;
    }
};

// The report sheet; in constant-memory mode every text as an inline string.
bool WriteReport(long rows, const std::string& file, bool inlineStrings) {
    TXlsxWriter lxw;
    std::string error;
    if (!lxw.Load(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = inlineStrings ? lxw.NewOpt(file.c_str(), &options) : lxw.New(file.c_str());
    if (!book) return false;
    lxw_worksheet* sheet = lxw.AddWorksheet(book, "Report");
    lxw_format* header = lxw.AddFormat(book);
    lxw.SetBold(header);
    lxw.SetBorder(header, LXW_BORDER_THIN);
    lxw_format* cell = lxw.AddFormat(book);
    lxw.SetBorder(cell, LXW_BORDER_THIN);
    lxw_format* filled = lxw.AddFormat(book);
    lxw.SetBorder(filled, LXW_BORDER_THIN);
    lxw.SetBgColor(filled, 0xDDEEFF);
    for (int c = 0; c < kCols; ++c)
        lxw.WriteString(sheet, 0, lxw_col_t(c), kHeads[c], header);
    for (long r = 1; r <= rows; ++r) {
        lxw_format* f = r % 10 == 0 ? filled : cell;
        const int level = r % 10 == 0 ? 0 : (r % 10 < 5 ? 1 : 2);
        if (level) {
            lxw_row_col_options o = {0, uint8_t(level), 0};
            lxw.SetRowOpt(sheet, lxw_row_t(r), LXW_DEF_ROW_HEIGHT, nullptr, &o);
        }
        const auto row = lxw_row_t(r);
        lxw.WriteNumber(sheet, row, 0, double(r), f);
        lxw.WriteString(sheet, row, 1, Pick(kKinds, r, 3), f);
        lxw.WriteString(sheet, row, 2, Pick(kStoreys, r, 5), f);
        lxw.WriteString(sheet, row, 3, Pick(kMaterials, r, 7), f);
        lxw.WriteString(sheet, row, 4, Pick(kStates, r, 11), f);
        for (int c = 5; c < 11; ++c)
            lxw.WriteNumber(sheet, row, lxw_col_t(c), Number(r, c), f);
        lxw.WriteBoolean(sheet, row, 11, r % 3 == 0, f);
    }
    return lxw.Close(book) == LXW_NO_ERROR;
}

const char* const kOpenpyxl = R"(
import sys, time
import openpyxl
start = time.perf_counter()
cpu = time.process_time()
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
total = 0.0
for (value,) in book.worksheets[0].iter_rows(min_row=2, min_col=6, max_col=6, values_only=True):
    total += value
book.close()
hwm = [l.split()[1] for l in open("/proc/self/status") if l.startswith("VmHWM:")][0]
print("%.6f %.6f %.17g 0 0 %s" % (time.perf_counter() - start, time.process_time() - cpu, total,
                                  hwm))
)";

// Every cell below the header: numbers summed, texts' characters and true
// booleans counted; a formula cell gives its cached value, as the engine's
// getters do.
const char* const kOpenpyxlAll = R"(
import sys, time
import openpyxl
start = time.perf_counter()
cpu = time.process_time()
book = openpyxl.load_workbook(sys.argv[1], read_only=True, data_only=True)
total = 0.0
chars = 0
trues = 0
for row in book.worksheets[0].iter_rows(min_row=2, values_only=True):
    for value in row:
        if value is True:
            trues += 1
        elif value is False or value is None:
            pass
        elif isinstance(value, str):
            chars += len(value)
        else:
            total += value
book.close()
hwm = [l.split()[1] for l in open("/proc/self/status") if l.startswith("VmHWM:")][0]
print("%.6f %.6f %.17g %d %d %s" % (time.perf_counter() - start, time.process_time() - cpu, total,
                                    chars, trues, hwm))
)";

// The peak resident set of this process so far, in KiB (VmHWM: the
// resource usage's maximum of a spawned child keeps its parent's peak across
// the exec).
long PeakKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld", &kib) == 1) break;
    std::fclose(status);
    return kib;
}

// Processor time (user and system) of this process so far, in seconds.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct EngineRun {
    double wall = 0;
    double cpu = 0;
    double sum = 0;
    long chars = 0, trues = 0; // of every cell (--api)
};

// Loads the workbook and sums column F from the cell store.
EngineRun ReadWithEngine(const std::string& file) {
    EngineRun run;
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    DARAViroZuzudER5 book;
    book.LoadFromFile(win::utf8_to_wide(file));
    TXLSCellMMU& cells = *book.GetManager()->FWorksheets->GetItems(0)->Cells;
    // Row by row, the one cell of column F found directly (no walk over
    // the cells before it).
    TXLSCellItem cell;
    cells.BeginIterateRow(-1);
    while (cells.IterateNextRow())
        if (cells.FindCell(5, cells.IterCellRow(), cell) && TXLSCellMMU::CellType(cell) == xctFloat)
            run.sum += TXLSCellMMU::GetFloat(cell);
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = CpuSeconds() - cpu;
    return run;
}

// Loads the workbook and reads every cell below the header through the
// worksheet's getters, by column and row.
EngineRun ReadThroughApi(const std::string& file) {
    EngineRun run;
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    DARAViroZuzudER5 book;
    book.LoadFromFile(win::utf8_to_wide(file));
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.CalcDimensions();
    for (int32_t row = sheet.FirstRow() + 1; row <= sheet.LastRow(); ++row)
        for (int32_t col = sheet.FirstCol(); col <= sheet.LastCol(); ++col)
            switch (sheet.GetCellType(col, row)) {
            case xctFloat:
            case xctFloatFormula:
                run.sum += sheet.GetAsFloat(col, row);
                break;
            case xctString:
            case xctStringFormula:
                run.chars += long(sheet.GetAsString(col, row).size());
                break;
            case xctBoolean:
            case xctBooleanFormula:
                run.trues += sheet.GetAsBoolean(col, row);
                break;
            default:
                break;
            }
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = CpuSeconds() - cpu;
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One run of a reader as a process: its whole wall and processor time, the
// times it took inside, and its sum.
struct ProcessRun {
    double wall = 0, cpu = 0, innerWall = 0, innerCpu = 0, sum = NAN;
    double mib = 0; // peak resident memory (the reader's own)
    long chars = -1, trues = -1;
    bool ok = false;
    std::string err;
    bool Agrees(const ProcessRun& other) const {
        return sum == other.sum && chars == other.chars && trues == other.trues;
    }
};

ProcessRun RunReader(const std::vector<std::string>& command) {
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult r = run_program(command);
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = r.cpu_seconds;
    long kib = 0;
    run.ok = r.status == 0 && std::sscanf(r.out.c_str(), "%lf %lf %lf %ld %ld %ld", &run.innerWall,
                                          &run.innerCpu, &run.sum, &run.chars, &run.trues,
                                          &kib) >= 5; // an older build's child gives no peak
    run.mib = double(kib) / 1024;
    run.err = r.err;
    return run;
}

// The same workbook as LibreOffice writes it: converted once from the
// libxlsxwriter file by `soffice --convert-to xlsx` (its own profile folder)
// and kept in the temporary folder for later runs. "" with the reason in
// `why` when LibreOffice is not there or wrote nothing.
std::string LibreOfficeCopy(const std::string& source, long rows, std::string& why) {
    namespace fs = std::filesystem;
    const fs::path temp = fs::temp_directory_path();
    const fs::path cached =
        temp / ("tavro_read_bench_" + std::to_string(rows) + "_libreoffice.xlsx");
    if (fs::exists(cached)) return cached.string();
    const std::string work = (temp / ("tavro_read_bench_lo_" + std::to_string(getpid()))).string();
    fs::create_directories(work + "/out");
    // Large sheets take LibreOffice minutes.
    const ProgramResult r =
        run_program({"soffice", "--headless", "-env:UserInstallation=file://" + work + "/profile",
                     "--convert-to", "xlsx", "--outdir", work + "/out", source},
                    std::chrono::minutes(60));
    const fs::path written = fs::path(work) / "out" / fs::path(source).filename();
    std::error_code ignored;
    if (r.status == 0 && fs::exists(written)) {
        fs::rename(written, cached);
    } else {
        why = r.status < 0 && r.err.empty() ? "soffice could not be run"
                                            : "soffice wrote nothing: " + r.err;
    }
    fs::remove_all(work, ignored);
    return fs::exists(cached) ? cached.string() : "";
}

// The workbook of one producer and the runs of both readers on it.
struct Producer {
    const char* name;
    std::string file;
    std::vector<ProcessRun> engine, peer;
};

} // namespace

int main(int argc, char** argv) {
    long rows = 100000;
    int engineRuns = 0, runs = 9;
    bool keep = false, api = false, libreOffice = true;
    std::string child; // the engine's process: this program unless --child names one
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--read-once" && i + 1 < argc) {
            // One read in this process, for the driver below ("api" behind
            // the file: every cell through the getters).
            const bool all = i + 2 < argc && std::string(argv[i + 2]) == "api";
            const EngineRun run = all ? ReadThroughApi(argv[i + 1]) : ReadWithEngine(argv[i + 1]);
            std::printf("%.6f %.6f %.17g %ld %ld %ld\n", run.wall, run.cpu, run.sum, run.chars,
                        run.trues, PeakKiB());
            return 0;
        }
        if (arg == "--engine" && i + 1 < argc)
            engineRuns = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--keep")
            keep = true;
        else if (arg == "--api")
            api = true;
        else if (arg == "--no-libreoffice")
            libreOffice = false;
        else if (arg == "--child" && i + 1 < argc)
            child = argv[++i];
        else
            rows = std::atol(argv[i]);
    }
    const auto temp = std::filesystem::temp_directory_path();
    const std::string file =
        (temp / ("tavro_read_bench_" + std::to_string(rows) + ".xlsx")).string();
    const std::string inlineFile =
        (temp / ("tavro_read_bench_" + std::to_string(rows) + "_inline.xlsx")).string();
    for (const auto& [name, inlineStrings] : {std::pair{&file, false}, {&inlineFile, true}})
        if (!WriteReport(rows, *name, inlineStrings)) {
            std::fprintf(stderr, "libxlsxwriter could not write %s\n", name->c_str());
            return 1;
        }
    std::vector<Producer> producers = {{"libxlsxwriter", file, {}, {}},
                                       {"inline", inlineFile, {}, {}}};
    std::string why = "--no-libreoffice";
    const std::string copy = libreOffice ? LibreOfficeCopy(file, rows, why) : "";
    if (!copy.empty()) producers.push_back({"LibreOffice", copy, {}, {}});
    for (const Producer& p : producers)
        std::printf("workbook of %s: %s, %ld rows x %d columns, %.1f MB\n", p.name, p.file.c_str(),
                    rows, kCols, double(std::filesystem::file_size(p.file)) / 1e6);
    if (copy.empty()) std::printf("LibreOffice's workbook: not made (%s)\n", why.c_str());
    std::printf("workbook of inline: libxlsxwriter's in its constant-memory mode, every text an "
                "inline string\n");
    auto done = [&](int status) {
        if (!keep) {
            std::filesystem::remove(file);
            std::filesystem::remove(inlineFile);
        }
        return status;
    };

    if (engineRuns > 0) {
        for (const Producer& p : producers) {
            std::vector<double> walls, cpus;
            double sum = 0;
            for (int i = 0; i < engineRuns; ++i) {
                const EngineRun run = api ? ReadThroughApi(p.file) : ReadWithEngine(p.file);
                walls.push_back(run.wall);
                cpus.push_back(run.cpu);
                sum = run.sum;
            }
            std::sort(walls.begin(), walls.end());
            std::sort(cpus.begin(), cpus.end());
            std::printf("engine on %s: %d runs, wall best %.3f s median %.3f s, cpu best %.3f s "
                        "median %.3f s, sum %.17g\n",
                        p.name, engineRuns, walls.front(), walls[walls.size() / 2], cpus.front(),
                        cpus[cpus.size() / 2], sum);
        }
        return done(0);
    }

    if (child.empty())
        child = std::filesystem::read_symlink("/proc/self/exe").string();
    else
        std::printf("engine's process: %s\n", child.c_str());
    std::printf("%s\n", api ? "each reader reads every cell below the header (the engine "
                              "through the worksheet's getters)"
                            : "each reader sums column F (the engine from the cell store)");
    std::printf("%-14s %-9s %3s %10s %10s %12s %12s %9s\n", "workbook of", "reader", "run",
                "process s", "cpu s", "inside s", "inside cpu", "peak MiB");
    auto show = [](const Producer& p, const char* who, int i, const ProcessRun& r) {
        std::printf("%-14s %-9s %3d %10.3f %10.3f %12.3f %12.3f %9.1f\n", p.name, who, i, r.wall,
                    r.cpu, r.innerWall, r.innerCpu, r.mib);
        std::fflush(stdout);
    };
    // Run by run, both producers' workbooks, each by the engine then by
    // openpyxl: a change in the machine's load meets all four alike.
    for (int i = 1; i <= runs; ++i)
        for (Producer& p : producers) {
            std::vector<std::string> engine = {child, "--read-once", p.file};
            if (api) engine.push_back("api");
            p.engine.push_back(RunReader(engine));
            if (!p.engine.back().ok) {
                std::fprintf(stderr, "the engine failed on %s: %s\n", p.name,
                             p.engine.back().err.c_str());
                return done(1);
            }
            show(p, "engine", i, p.engine.back());
            p.peer.push_back(
                RunReader({"/usr/bin/python3", "-c", api ? kOpenpyxlAll : kOpenpyxl, p.file}));
            if (!p.peer.back().ok) {
                std::printf("openpyxl: not run (%s)\n", p.peer.back().err.c_str());
                return done(0);
            }
            show(p, "openpyxl", i, p.peer.back());
        }
    auto median = [](const std::vector<ProcessRun>& v, double ProcessRun::*field) {
        std::vector<double> values;
        for (const ProcessRun& r : v)
            values.push_back(r.*field);
        return Median(values);
    };
    struct Medians {
        double wall, cpu, innerWall, innerCpu, mib;
    };
    auto medians = [&](const std::vector<ProcessRun>& v) {
        return Medians{median(v, &ProcessRun::wall), median(v, &ProcessRun::cpu),
                       median(v, &ProcessRun::innerWall), median(v, &ProcessRun::innerCpu),
                       median(v, &ProcessRun::mib)};
    };
    // The lowest and highest of the runs.
    auto range = [](const std::vector<ProcessRun>& v, double ProcessRun::*field) {
        const auto [lo, hi] =
            std::minmax_element(v.begin(), v.end(), [&](const ProcessRun& a, const ProcessRun& b) {
                return a.*field < b.*field;
            });
        return std::pair{(*lo).*field, (*hi).*field};
    };
    std::printf("medians of %d runs (ranges: process s, cpu s, peak MiB)\n", runs);
    std::vector<Medians> engineMedians;
    for (const Producer& p : producers) {
        const Medians e = medians(p.engine), o = medians(p.peer);
        engineMedians.push_back(e);
        for (const auto& [who, m, v] :
             {std::tuple{"engine", e, &p.engine}, {"openpyxl", o, &p.peer}}) {
            const auto w = range(*v, &ProcessRun::wall), c = range(*v, &ProcessRun::cpu),
                       r = range(*v, &ProcessRun::mib);
            std::printf("%-14s %-9s %3s %10.3f %10.3f %12.3f %12.3f %9.1f  (%.3f-%.3f, %.3f-%.3f, "
                        "%.1f-%.1f)  sum %.17g\n",
                        p.name, who, "", m.wall, m.cpu, m.innerWall, m.innerCpu, m.mib, w.first,
                        w.second, c.first, c.second, r.first, r.second, v->back().sum);
        }
        std::printf("%s: ratio openpyxl / engine: whole processes %.1f wall, %.1f cpu; inside "
                    "%.1f wall, %.1f cpu; sums %s\n",
                    p.name, o.wall / e.wall, o.cpu / e.cpu, o.innerWall / e.innerWall,
                    o.innerCpu / e.innerCpu,
                    p.peer.back().Agrees(p.engine.back()) ? "agree" : "DIFFER");
    }
    {
        const Medians& a = engineMedians[0];
        const Medians& b = engineMedians[1];
        std::printf("engine, inline strings / shared strings: whole processes %.2f wall, %.2f cpu, "
                    "%.2f peak memory; inside %.2f wall, %.2f cpu; sums %s\n",
                    b.wall / a.wall, b.cpu / a.cpu, b.mib / a.mib, b.innerWall / a.innerWall,
                    b.innerCpu / a.innerCpu,
                    producers[0].engine.back().Agrees(producers[1].engine.back()) ? "agree"
                                                                                  : "DIFFER");
    }
    if (engineMedians.size() == 3) {
        const Medians& a = engineMedians[0];
        const Medians& b = engineMedians[2];
        std::printf(
            "engine, LibreOffice's workbook / libxlsxwriter's: whole processes %.2f wall, "
            "%.2f cpu; inside %.2f wall, %.2f cpu; sums %s\n",
            b.wall / a.wall, b.cpu / a.cpu, b.innerWall / a.innerWall, b.innerCpu / a.innerCpu,
            producers[0].engine.back().Agrees(producers[2].engine.back()) ? "agree" : "DIFFER");
    }
    return done(0);
}

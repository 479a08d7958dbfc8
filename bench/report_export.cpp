// Building and writing a report of the synthetic model's 100,000 objects
// (bench/report_synthetic_model.h) with 10 columns, 2 grouping levels and 2
// summed columns, as the report window does: createSheet, then the workbook
// writer. A small driver, not a Google Benchmark: each round runs in a child
// process of its own (forked once the model is in the cache); each phase runs
// once per round and is measured on its own, in wall-clock seconds and in the
// growth of the process's peak resident memory over what it held when the
// phase began (the kernel's peak is reset before each phase through
// /proc/self/clear_refs).
//
//   report_export_bench [ROUNDS] [FILE]   (default 3 rounds; FILE default
//                                          $TMPDIR/report_export_bench.xlsx,
//                                          removed at the end)
//
// The write is split into filling the workbook model (the writer's cells,
// formats, merges and outline groups) and saving it as an .xlsx package.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <string>

#include "bench/report_synthetic_model.h"
#include "report/excel/excel.h"
#include "report/exporter/exporter.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/package/XLSWriteXLSX5.h"

namespace {

const struct {
    int property;
    bool grouping, aggregation;
} columns[] = {
    {7, true, false},  {5, true, false},  {0, false, true},  {4, false, true},   {8, false, false},
    {2, false, false}, {6, false, false}, {9, false, false}, {11, false, false}, {12, false, false},
};

std::unique_ptr<exporter::Exporter> makeTemplate() {
    auto report = std::make_unique<exporter::Exporter>();
    report->columns.clear();
    for (const auto& c : columns) {
        const std::string name = "Property " + std::to_string(c.property);
        exporter::Column* column = report->columns.add(std::make_unique<exporter::Column>(
            u"Pset_Synthetic", std::u16string(name.begin(), name.end()), exporter::Type::Property));
        column->grouping = c.grouping;
        column->aggregation = c.aggregation;
        column->width = 80;
    }
    report->numberColumnWidth = 50;
    return report;
}

// A field of /proc/self/status in kB.
long statusKB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
    return -1;
}

// Measures one phase: seconds and peak growth in MB.
struct Phase {
    const char* name;
    double seconds = 0;
    double peakMB = 0;

    template <class F> void run(F work) {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from now
        const long before = statusKB("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peakMB = double(statusKB("VmHWM") - before) / 1024;
    }
};

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::string file;
    if (argc > 2) {
        file = argv[2];
    } else {
        const char* tmp = std::getenv("TMPDIR");
        file = std::string(tmp && *tmp ? tmp : "/tmp") + "/report_export_bench.xlsx";
    }
    const std::u16string path(file.begin(), file.end());

    // The SpreadsheetML writer saves the package, unless one is registered.
    if (!XLSGetPackageIO().write) {
        TXLSPackageIO io = XLSGetPackageIO();
        io.write = [](TXc12Manager& model, TStream& stream) {
            TXLSWriteXLSX(&model).SaveToStream(stream);
        };
        XLSSetPackageIO(io);
    }
    synthetic::bind_host();
    synthetic::fill_cache();
    std::printf("report of %llu objects, 10 columns, 2 grouping levels, 2 sums; %d rounds\n",
                static_cast<unsigned long long>(synthetic::object_count), rounds);
    std::printf("%-6s %10s %10s %10s %10s %10s %10s %12s\n", "round", "build s", "build MB",
                "fill s", "fill MB", "save s", "save MB", "file MB");
    int status = 0;
    for (int round = 1; round <= rounds && status == 0; ++round) {
        // Each round in a child of its own, so that its memory is measured
        // from the model's alone and not from what earlier rounds freed.
        std::fflush(stdout);
        const pid_t child = fork();
        if (child < 0) return 1;
        if (child > 0) {
            int result = 0;
            waitpid(child, &result, 0);
            status = WIFEXITED(result) ? WEXITSTATUS(result) : 1;
            continue;
        }
        auto report = makeTemplate();
        Phase build{"build"}, fill{"fill"}, save{"save"};
        build.run([&] { report->createSheet(); });
        const auto excel = std::make_unique<exporter::Excel>(report.get());
        fill.run([&] {
            excel->workbook = std::make_unique<DARAViroZuzudER5>();
            excel->workbook->SetVersion(xvExcel2007);
            excel->workbook->SetFilename(path);
            excel->workbook->Delete(0, 1);
            excel->createViewImages();
            excel->exportSheet();
            excel->exportImages();
        });
        std::string failure;
        save.run([&] {
            try {
                excel->workbook->Write();
            } catch (const std::exception& error) {
                failure = error.what();
            }
        });
        struct stat info {};
        const double fileMB = stat(file.c_str(), &info) == 0 ? double(info.st_size) / 1e6 : 0;
        std::printf("%-6d %10.3f %10.1f %10.3f %10.1f %10.3f %10.1f %12.2f\n", round, build.seconds,
                    build.peakMB, fill.seconds, fill.peakMB, save.seconds, save.peakMB, fileMB);
        if (!failure.empty()) std::printf("saving failed: %s\n", failure.c_str());
        std::fflush(stdout);
        std::_Exit(failure.empty() ? 0 : 1);
    }
    std::remove(file.c_str());
    return status;
}

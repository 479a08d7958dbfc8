// The report window in the orvana program under a virtual X server
// (xvfb-run), driven as a user drives it: the "Reports" button opens it, the
// Load button's menu reads a template of the doors grouped by storey, the
// keys go to the Preview page and save the report; openpyxl reads the doors
// of each storey with the model dump's counts, and a picture of the window
// shows the built report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/common/model_dump.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/host/report_workbook.h"

namespace report_window_test {

const std::string orvana_program = std::string(TAVRO_BINARY_DIR) + "/orvana";
const std::string house = std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-fzk-haus.ifc";

// The pixels of the lower part of a picture (below the name strip and the
// tabs) that pass a test.
template <class Test> int lower_pixels(const QImage& image, int width, Test test) {
    int n = 0;
    for (int y = image.height() / 4; y < image.height(); ++y)
        for (int x = 0; x < width; ++x)
            n += test(QColor(image.pixel(x, y)));
    return n;
}

// The light green of the report's group rows (the default theme).
bool group_green(const QColor& c) {
    return c.green() > c.red() + 4 && c.green() > c.blue() + 10 && c.lightness() > 200;
}

// Text and lines.
bool dark(const QColor& c) {
    return c.lightness() < 90;
}

// The doors of the report's rows below its header ("No."): the group rows'
// counts by storey and the detail rows' (storey, name) pairs.
void expect_doors_by_storey(const std::string& workbook, const std::string& model) {
    report_workbook::Cells cells;
    std::string error;
    ASSERT_TRUE(report_workbook::read(workbook, cells, error)) << error;
    const int header = cells.row_of(1, "No.");
    ASSERT_GT(header, 0);
    EXPECT_EQ(cells.at(header, 2), "Storey");
    EXPECT_EQ(cells.at(header, 3), "Name");
    auto [counted, listed] = report_workbook::grouped_rows(cells, header);
    const dump::Model dump = report_workbook::dumped(model);
    std::map<std::string, int> expected;
    std::multiset<std::pair<std::string, std::string>> doors;
    for (const auto& [id, object] : dump.objects) {
        if (object.entity != "IfcDoor") continue;
        const auto storey = dump.objects.find(object.storey);
        const std::string name = storey == dump.objects.end() ? std::string() : storey->second.name;
        ++expected[name];
        doors.emplace(name, object.name);
    }
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(listed, doors);
    EXPECT_EQ(counted["Erdgeschoss"], 5);
}

TEST(ReportWindow, AUserBuildsAndSavesTheDoorsByStorey) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TempDir dir;
    // Saving opens the workbook in its default program: here one that only
    // notes the file.
    const std::filesystem::path bin = dir.path() / "bin";
    std::filesystem::create_directory(bin);
    const std::string opened = (dir.path() / "opened.txt").string();
    write_file(bin / "xdg-open", "#!/bin/sh\necho \"$1\" > " + opened + "\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);

    const std::string objects_picture = (dir.path() / "objects.png").string();
    const std::string preview_picture = (dir.path() / "preview.png").string();
    const std::string workbook = (dir.path() / "doors.xlsx").string();
    const std::string doors_template =
        std::string(TAVRO_TEST_DATA) + "/host/templates/doors_by_storey.xml";
    const std::string script =
        write_file(dir.path() / "report.script", "press Reports\n"
                                                 "grab " +
                                                     objects_picture +
                                                     " Quorvant\n"
                                                     "dialog click \"Load from file\"\n"
                                                     "dialog file " +
                                                     doors_template +
                                                     "\n"
                                                     "key Ctrl+Shift+Right\n"
                                                     "click Load right\n"
                                                     "key Ctrl+Shift+Right\n"
                                                     "grab " +
                                                     preview_picture +
                                                     " Quorvant\n"
                                                     "dialog file " +
                                                     workbook +
                                                     "\n"
                                                     "key Ctrl+E\n"
                                                     "quit\n");
    static int runs = 0;
    const int server = 100 + int((unsigned(getpid()) * 41u + unsigned(runs++) * 97u) % 20000u);
    const ProgramResult run =
        run_program({"/usr/bin/env", "PATH=" + bin.string() + ":/usr/bin:/bin",
                     "XDG_CONFIG_HOME=" + (dir.path() / "config").string(),
                     "XDG_DATA_HOME=" + (dir.path() / "data").string(), "/usr/bin/xvfb-run", "-a",
                     "-n", std::to_string(server), orvana_program, "--script", script, house},
                    std::chrono::seconds(120));
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    // The preview shows the report: its coloured group rows and its texts.
    QImage objects(QString::fromStdString(objects_picture));
    QImage preview(QString::fromStdString(preview_picture));
    ASSERT_FALSE(objects.isNull());
    ASSERT_FALSE(preview.isNull());
    objects = objects.convertToFormat(QImage::Format_RGB32);
    preview = preview.convertToFormat(QImage::Format_RGB32);
    // The preview: the green group row and the rows' texts in the grid (the
    // left part); the Objects page before had neither.
    const int grid = preview.width() * 6 / 10;
    EXPECT_GT(lower_pixels(preview, grid, group_green), 1000);
    EXPECT_EQ(lower_pixels(objects, grid, group_green), 0);
    EXPECT_GT(lower_pixels(preview, grid, dark), 2 * lower_pixels(objects, grid, dark));
    // Saved, the workbook opens in its default program.
    std::ifstream opened_file(opened);
    std::string opened_path;
    std::getline(opened_file, opened_path);
    EXPECT_EQ(opened_path, workbook);

    ASSERT_TRUE(std::filesystem::exists(workbook)) << run.out << run.err;
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    expect_doors_by_storey(workbook, house);
}

} // namespace report_window_test

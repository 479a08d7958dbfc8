// The report window in the orvana program under a virtual X server
// (xvfb-run), driven as a user drives it: the "Reports" button opens it, the
// Load button's menu reads a template of the doors grouped by storey, the
// keys go to the Preview page and save the report; openpyxl reads the doors
// of each storey with the model dump's counts, and a picture of the window
// shows the built report. A person's whole session: the report built by
// hand, another model, the save, typed values imported and read in the
// External properties tab for the door selected in the preview.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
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
void expect_doors_by_storey(const std::string& workbook, const std::string& model,
                            bool house = true) {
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
    if (house) {
        EXPECT_EQ(counted["Erdgeschoss"], 5);
    }
}

// The orvana program on the house under a virtual X server with the script,
// a home of its own in dir, and as the program that opens a saved workbook
// one that only notes the file in dir/opened.txt.
ProgramResult run_session(const TempDir& dir, const std::string& script,
                          std::chrono::seconds limit) {
    const std::filesystem::path bin = dir.path() / "bin";
    std::filesystem::create_directories(bin);
    write_file(bin / "xdg-open",
               "#!/bin/sh\necho \"$1\" > " + (dir.path() / "opened.txt").string() + "\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    static int runs = 0;
    const int server = 100 + int((unsigned(getpid()) * 41u + unsigned(runs++) * 97u) % 20000u);
    return run_program({"/usr/bin/env", "PATH=" + bin.string() + ":/usr/bin:/bin",
                        "XDG_CONFIG_HOME=" + (dir.path() / "config").string(),
                        "XDG_DATA_HOME=" + (dir.path() / "data").string(), "/usr/bin/xvfb-run",
                        "-a", "-n", std::to_string(server), orvana_program, "--script", script,
                        house},
                       limit);
}

// The file the session opened in its default program.
std::string opened_file(const TempDir& dir) {
    std::ifstream opened(dir.path() / "opened.txt");
    std::string path;
    std::getline(opened, path);
    return path;
}

TEST(ReportWindow, AUserBuildsAndSavesTheDoorsByStorey) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TempDir dir;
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
    const ProgramResult run = run_session(dir, script, std::chrono::seconds(120));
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
    EXPECT_EQ(opened_file(dir), workbook);

    ASSERT_TRUE(std::filesystem::exists(workbook)) << run.out << run.err;
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    expect_doors_by_storey(workbook, house);
}

// The pixels of a picture in the strip colour that marks a report of an
// earlier model.
int out_of_date_pixels(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += QColor(image.pixel(x, y)) == QColor(255, 236, 179);
    return n;
}

// Writes a classification workbook in which a value is typed in for every
// door of a model (its dump in the file given): the set "Site survey", the
// property "Checked", the value "door " and the door's GUID.
const char* const type_in_doors = R"py(
import sys, re, openpyxl
doors = re.findall(r'^object \d+ IfcDoor #\d+ guid "([^"]+)"', open(sys.argv[1]).read(), re.M)
book = openpyxl.Workbook()
sheet = book.active
sheet.title = 'Doors'
sheet['A1'] = 'TAVRO v2'
for i, h in enumerate(['IfcEntity', 'IfcName', 'IfcDescription', 'IfcStorey', 'IfcLayer',
                       'IfcSystem', 'IfcGroup', 'IfcZone', 'GUID']):
    sheet.cell(row=2, column=i + 1, value=h)
sheet['J1'] = 'Site survey'
sheet['J2'] = 'Checked'
for row, guid in enumerate(doors, start=3):
    sheet.cell(row=row, column=9, value=guid)
    sheet.cell(row=row, column=10, value='door ' + guid)
book.save(sys.argv[2])
)py";

// A person's session, keys and clicks only, as a script of the window:
// the house opened; on the Objects page the new template's condition made
// "Entity equal IfcDoor" in the condition grid's lists; on the Columns page
// its columns removed, the storey and the name ticked in the property
// chooser, the storey moved first and grouped; the Preview page. Then
// another model (the duplex apartment): the preview says its report is of
// the model before and Ctrl+E refuses it with a message; Ctrl+R and Ctrl+E
// save the duplex's doors by storey, which openpyxl reads back against the
// model's dump. A workbook with values typed in for the doors is imported;
// with Select automatically on, the first door's row in the preview selects
// that door, and the External properties tab reads its value.
TEST(ReportWindow, APersonsSessionFromTheHouseToAnImportedValue) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl_maker); // types in the doors' values
    TempDir dir;
    const std::string duplex =
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc2x3-duplex-apartment.ifc";
    const ProgramResult dumped = run_program({orvana_program, "--dump", duplex});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    const std::string dump_file = write_file(dir.path() / "duplex.dump", dumped.out).string();
    const std::string typed = (dir.path() / "typed.xlsx").string();
    const ProgramResult typing =
        run_program({"/usr/bin/python3", "-c", type_in_doors, dump_file, typed});
    ASSERT_EQ(typing.status, 0) << typing.err;

    const auto path = [&](const char* name) { return (dir.path() / name).string(); };
    const std::string workbook = path("doors.xlsx");
    const std::string script = write_file(dir.path() / "session.script", R"(# Objects: the doors
press Reports
click "Custom selector"
click Insert
key Delete
key Down
key Return
key Return
key Right
key Right
key Return
type IfcDoor
key Return
key Return
key Up
key Delete
# Columns: the storey, grouped, and the name
key Ctrl+Shift+Right
click Remove
click Remove
key Insert
type Storey
key Home
key Space
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
type Name
key Down
key Space
click OK
click "Move down"
click GridColumns
key Up
key Right
key Right
key Space
# The preview, then another model
key Ctrl+Shift+Right
grab )" + path("house.png") + R"( Quorvant
open )" + duplex + R"(
grab )" + path("stale.png") + R"( Quorvant
dialog ok
key Ctrl+E
print messages
key Ctrl+R
dialog file )" + workbook + R"(
key Ctrl+E
# The typed values, and a door selected in the preview
dialog file )" + typed + R"(
dialog ok
press "Import properties"
click "Select automatically"
# On from the level box, past the two option buttons beside it, into the preview grid
key Tab
key Tab
key Tab
key Down
key Down
grab )" + path("selected.png") + R"( Quorvant
print selection
read "External properties"
quit
)")
                                   .string();
    const ProgramResult run = run_session(dir, script, std::chrono::seconds(180));
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    // The house's report, then the duplex loaded: out of date, not saved.
    const QImage before(QString::fromStdString(path("house.png")));
    const QImage stale(QString::fromStdString(path("stale.png")));
    const QImage selected(QString::fromStdString(path("selected.png")));
    ASSERT_FALSE(before.isNull() || stale.isNull() || selected.isNull());
    EXPECT_EQ(out_of_date_pixels(before), 0);
    EXPECT_GT(out_of_date_pixels(stale), 5000);
    EXPECT_EQ(out_of_date_pixels(selected), 0);
    EXPECT_NE(run.out.find("\"The report shown was built from the model loaded before."),
              std::string::npos)
        << run.out;

    // The duplex's doors by storey, saved and opened.
    EXPECT_EQ(opened_file(dir), workbook);
    ASSERT_NO_FATAL_FAILURE(expect_doors_by_storey(workbook, duplex, false));

    // The door selected in the preview and its imported value.
    const size_t at = run.out.find("selection ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string selection = run.out.substr(at + 10, run.out.find('\n', at) - at - 10);
    ASSERT_EQ(selection.find(' '), std::string::npos) << "one object: " << selection;
    std::smatch door;
    const std::regex line("object " + selection + " IfcDoor #\\d+ guid \"([^\"]+)\"");
    ASSERT_TRUE(std::regex_search(dumped.out, door, line)) << selection;
    EXPECT_NE(run.out.find("read \"Checked\"\nread \"door " + door[1].str() + "\"\n"),
              std::string::npos)
        << run.out;
}

} // namespace report_window_test

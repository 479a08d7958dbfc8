// The host's main window, in the orvana program under a virtual X server
// (xvfb-run): the window shows the plug-in's ribbon button with its caption
// and picture and the host's view picture, and a button pressed through the
// automation reaches the plug-in; the classification export asks for its
// folder there; a plug-in's progress bar moves and its Cancel button stops
// the export; a picture taken right after a model is opened is the window
// as it shows; a new theme recolours the window; a dialog a script does not
// answer ends the script; imported properties show in their tab sheet; a
// plug-in loaded in Polish names its parts in Polish.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/common/temp_home.h"
#include "tests/host/host_library_fixture.h"
#include "tests/host/report_workbook.h"

namespace {

const std::string orvana_program = std::string(TAVRO_BINARY_DIR) + "/orvana";
const std::string model = std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-fzk-haus.ifc";

// xvfb-run with a server number of its own: two runs that started at the
// same first free number at the same time would fight over it.
std::vector<std::string> xvfb_run() {
    static int runs = 0;
    const int first = 100 + int((unsigned(getpid()) * 37u + unsigned(runs++) * 101u) % 20000u);
    return {"/usr/bin/xvfb-run", "-a", "-n", std::to_string(first)};
}

// orvana with its window under a virtual X server.
ProgramResult run_window(const std::vector<std::string>& arguments,
                         std::chrono::seconds limit = std::chrono::seconds(120)) {
    std::vector<std::string> command = xvfb_run();
    command.push_back(orvana_program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_program(command, limit);
}

// "NAME X Y W H" lines of the grab command.
bool find_rect(const std::string& out, const std::string& name, QRect& rect) {
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(name + " ", 0) != 0) continue;
        std::istringstream numbers(line.substr(name.size()));
        int x, y, w, h;
        if (!(numbers >> x >> y >> w >> h)) return false;
        rect = QRect(x, y, w, h);
        return true;
    }
    return false;
}

// Pixels in a part of the picture that pass a test.
template <class Test> int count(const QImage& image, const QRect& area, Test test) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(QColor(image.pixel(x, y)));
    return n;
}

using MainWindow = HostLibraryTest;

} // namespace

TEST_F(MainWindow, ShowsTheRibbonAndTheViewAndPressesButtons) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TempDir dir;
    const std::string picture = (dir.path() / "window.png").string();
    const std::string script =
        write_file(dir.path() / "window.script",
                   "grab " + picture + "\ndialog cancel\npress Reports\nprint log\nquit\n");
    const ProgramResult run = run_window({"--script", script, model});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("host -> tavro: button_click(4)"), std::string::npos) << run.out;

    QImage window(QString::fromStdString(picture));
    ASSERT_FALSE(window.isNull());
    window = window.convertToFormat(QImage::Format_RGB32);
    QRect button, view;
    ASSERT_TRUE(find_rect(run.out, "button \"Reports\"", button)) << run.out;
    ASSERT_TRUE(find_rect(run.out, "view", view)) << run.out;
    ASSERT_TRUE(window.rect().contains(button) && window.rect().contains(view));

    // The button: its picture (green) above, its caption (dark text) below.
    const QRect upper(button.x(), button.y(), button.width(), button.height() / 2);
    const QRect lower(button.x(), button.y() + button.height() * 2 / 3, button.width(),
                      button.height() / 3);
    EXPECT_GT(count(window, upper,
                    [](QColor c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 40; }),
              20);
    EXPECT_GT(count(window, lower, [](QColor c) { return c.lightness() < 100; }), 20);

    // The view: exactly the host's picture of the model at that size.
    std::string error;
    ASSERT_TRUE(host().open(model, false, error)) << error;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(host().draw_view(view.width(), view.height(), rgb));
    int different = 0;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) {
            const uint8_t* p = &rgb[(size_t(view.height() - 1 - y) * view.width() + x) * 3];
            different += window.pixel(view.x() + x, view.y() + y) != qRgb(p[0], p[1], p[2]);
        }
    EXPECT_EQ(different, 0);
}

// A model opened by the script builds the ribbon anew; the picture taken
// right after shows the window as it then is on the screen, the same as one
// taken a moment later.
TEST(OrvanaWindow, APictureTakenRightAfterAnOpenIsTheWindowAsItShows) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TempDir dir;
    const std::string first = (dir.path() / "first.png").string();
    const std::string second = (dir.path() / "second.png").string();
    const std::string script =
        write_file(dir.path() / "open.script",
                   "open " + model + "\ngrab " + first + "\ngrab " + second + "\nquit\n");
    const ProgramResult run = run_window({"--script", script});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage now = QImage(QString::fromStdString(first)).convertToFormat(QImage::Format_RGB32);
    const QImage later =
        QImage(QString::fromStdString(second)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(now.isNull());
    EXPECT_TRUE(now == later) << "the first picture is not the window as it shows";
}

TEST(OrvanaWindow, WithoutADisplayTheProgramSaysSo) {
    const ProgramResult run = run_program({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                           "-u", "QT_QPA_PLATFORM", orvana_program, model});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

// A display that no server answers: the same message and status, not Qt's
// abort.
TEST(OrvanaWindow, ADisplayThatCannotBeReachedIsNoDisplay) {
    int number = 99;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
        ++number;
    const std::string display = ":" + std::to_string(number);
    const ProgramResult run =
        run_program({"/usr/bin/env", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                     "DISPLAY=" + display, orvana_program, model});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("orvana: no display for the window (the display " + display +
                           " cannot be reached)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("usage: orvana"), std::string::npos) << run.err;
}

// The classification export asks for a folder: a folder picker, answered
// with the folder; its workbooks are written there.
TEST(OrvanaWindow, TheClassificationExportAsksForItsFolderInTheWindow) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TempDir dir;
    const std::string folder = (dir.path() / "out").string();
    std::filesystem::create_directory(folder);
    const std::string revit =
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc2x3-revit-structure-example.ifc";
    const std::string script =
        write_file(dir.path() / "export.script",
                   "dialog file " + folder + "/\ndialog ok\npress \"Export classifications\"\nquit\n");
    const ProgramResult run = run_window({"--script", script, revit});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    // One workbook for its classification system, one for the objects without.
    ASSERT_EQ(written.size(), 2u) << run.err;
    for (const std::string& name : written) {
        EXPECT_TRUE(name.starts_with("ifc2x3-revit-structure-example - ")) << name;
        EXPECT_TRUE(name.ends_with(".xlsx")) << name;
    }
}

// The same reports as headless, with the window's dialogs answered.
TEST(OrvanaWindow, ReportsOfANewTemplateAndOfDoorsByStorey) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TempDir dir;
    const std::string all = (dir.path() / "all.xlsx").string();
    const std::string doors = (dir.path() / "doors.xlsx").string();
    const std::string doors_template =
        std::string(TAVRO_TEST_DATA) + "/host/templates/doors_by_storey.xml";
    const std::string script = write_file(
        dir.path() / "reports.script",
        "dialog cancel\ndialog file " + all + "\npress \"New report\"\ndialog file " +
            doors_template + "\ndialog file " + doors + "\npress \"New report\"\nquit\n");
    const ProgramResult run = run_window({"--plugin", EXPORT_PLUGIN, "--script", script, model});
    ASSERT_EQ(run.status, 0) << run.err;
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    report_workbook::expect_new_template_report(all, model);
    report_workbook::expect_doors_by_storey(doors, model);
}

namespace {

// The blue pixels of a part of a picture: the filled part of a progress bar
// in the light theme.
int blue_pixels(const QImage& image, const QRect& area) {
    return count(image, area, [](QColor c) { return c.blue() > c.red() + 60; });
}

} // namespace

// While the plug-in exports, its progress bar moves in the window, and its
// Cancel button ends the export with no file.
TEST(OrvanaWindow, TheProgressBarMovesAndItsCancelStopsTheExport) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TempDir dir;
    const std::string file = (dir.path() / "slow.txt").string();
    const std::string early = (dir.path() / "early.png").string();
    const std::string later = (dir.path() / "later.png").string();
    const std::string script = write_file(
        dir.path() / "slow.script",
        "dialog file " + file + "\npress \"Slow export\"\n" + "wait progress 20\ngrab " + early +
            "\nwait progress 60\ngrab " + later + "\ncancel-progress 80\nprint progress\nquit\n");
    const ProgramResult run = run_window({"--plugin", EXPORT_PLUGIN, "--script", script});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".part"));
    // The print ran inside the export, before the Cancel.
    EXPECT_NE(run.out.find("progress shown \"Slow export\" at 60\n"), std::string::npos) << run.out;

    QRect bar, cancel;
    ASSERT_TRUE(find_rect(run.out, "progress", bar)) << run.out;
    ASSERT_TRUE(find_rect(run.out, "cancel", cancel)) << run.out;
    QImage first(QString::fromStdString(early)), second(QString::fromStdString(later));
    ASSERT_FALSE(first.isNull() || second.isNull());
    first = first.convertToFormat(QImage::Format_RGB32);
    second = second.convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(first.rect().contains(bar) && first.rect().contains(cancel));
    // Filled a fifth, then three fifths.
    const int at_first = blue_pixels(first, bar), at_second = blue_pixels(second, bar);
    EXPECT_GT(at_first, 0);
    EXPECT_GT(at_second, 2 * at_first) << at_first << " " << at_second;
    // The Cancel button with its caption (dark text).
    EXPECT_GT(count(first, cancel, [](QColor c) { return c.lightness() < 100; }), 10);
}

// The host's dialogs open centred on the window also under an X server
// without a window manager, where Qt's own placement makes room for a frame
// that is not there: the folder picker the classification export asks, and
// the message box of an import that fails (worked in by the script while
// they are up: grabbed, then closed with their buttons).
TEST(OrvanaWindow, DialogsOpenCentredOnTheWindow) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TempDir dir;
    const std::string junk = write_file(dir.path() / "junk.xlsx", "no workbook").string();
    const auto picture = [&](const char* name) { return (dir.path() / name).string(); };
    const std::string script =
        write_file(dir.path() / "centred.script",
                   "grab " + picture("main.png") + "\npress \"Export classifications\"\ngrab " +
                       picture("picker.png") + " \"Choose a folder\"\nclick Cancel\ndialog file " +
                       junk + "\npress \"Import properties\"\ngrab " + picture("box.png") +
                       " TAVRO\nclick OK\nquit\n");
    const ProgramResult run = run_window({"--script", script, model});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::vector<QRect> windows;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        QRect rect;
        if (line.rfind("window ", 0) == 0 && find_rect(line, "window", rect))
            windows.push_back(rect);
    }
    ASSERT_EQ(windows.size(), 3u) << run.out;
    for (size_t i = 1; i < windows.size(); ++i)
        EXPECT_LE((windows[i].center() - windows[0].center()).manhattanLength(), 2)
            << "dialog " << i << " at " << windows[i].x() << "," << windows[i].y() << " "
            << windows[i].width() << "x" << windows[i].height();
}

// A new theme recolours the window, and the plug-ins hear of it.
TEST(OrvanaWindow, ANewThemeRecoloursTheWindow) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TempDir dir;
    const std::string light = (dir.path() / "light.png").string();
    const std::string dark = (dir.path() / "dark.png").string();
    const std::string script =
        write_file(dir.path() / "theme.script", "grab " + light + "\nclear log\ntheme dark\ngrab " +
                                                    dark + "\nprint log\nquit\n");
    const ProgramResult run = run_window({"--script", script, model});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("host -> tavro: on_gui_colors_change()"), std::string::npos) << run.out;
    QImage before(QString::fromStdString(light)), after(QString::fromStdString(dark));
    ASSERT_FALSE(before.isNull() || after.isNull());
    // The empty status bar at the bottom: the window's own background.
    const QRect status(4, before.height() - 8, 40, 4);
    const auto darkness = [&](const QImage& image) {
        return count(image.convertToFormat(QImage::Format_RGB32), status,
                     [](QColor c) { return c.lightness() < 80; });
    };
    EXPECT_EQ(darkness(before), 0);
    EXPECT_EQ(darkness(after), status.width() * status.height());
}

// A dialog that the script does not answer ends it after a short wait,
// instead of waiting for ever.
TEST(OrvanaWindow, ADialogWithoutAnAnswerFailsTheScript) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TempDir dir;
    const std::string script =
        write_file(dir.path() / "unanswered.script",
                   "print selection\npress \"Export classifications\"\nquit\n");
    const ProgramResult run = run_window({"--script", script, model}, std::chrono::seconds(60));
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(script + ":2: no answer for the dialog \"Choose a folder\""),
              std::string::npos)
        << run.err;
}

// The problems of a model the window opens go to standard error, as headless.
TEST(OrvanaWindow, WarningsOfTheModelGoToStandardError) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TempDir dir;
    const std::string structure = std::string(TAVRO_TEST_DATA) + "/host/structure.ifc";
    const std::string script = write_file(dir.path() / "quit.script", "quit\n");
    const ProgramResult run = run_window({"--script", script, structure});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(structure + ": line "), std::string::npos) << run.err;
}

// Properties typed into a classification workbook come back in the window:
// the workbook exported from the model, with a property typed into one
// wall's row, is imported; its tab sheet shows nothing while nothing is
// selected and the wall's properties once the wall is selected.
TEST(OrvanaWindow, ImportedPropertiesShowInTheirTabSheetForTheSelectedObject) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl_maker); // types into the exported workbook
    TempDir dir;
    const std::string folder = (dir.path() / "out").string();
    std::filesystem::create_directory(folder);
    const ProgramResult exported = run_window(
        {"--script",
         write_file(dir.path() / "export.script",
                    "dialog file " + folder + "/\ndialog ok\npress \"Export classifications\"\nquit\n"),
         model});
    ASSERT_EQ(exported.status, 0) << exported.err;

    const std::string typed = (dir.path() / "typed.xlsx").string();
    const char* type_in = "import sys, openpyxl\n"
                          "book = openpyxl.load_workbook(sys.argv[1])\n"
                          "sheet = book['Unclassified']\n"
                          "row = next(r for r in range(3, sheet.max_row + 1)\n"
                          "           if str(sheet.cell(r, 1).value).startswith('IfcWall'))\n"
                          "sheet.cell(1, 10).value = 'Site survey'\n"
                          "sheet.cell(2, 10).value = 'Checked by'\n"
                          "sheet.cell(row, 10).value = 'Anna Nowak'\n"
                          "book.save(sys.argv[2])\n"
                          "print(sheet.cell(row, 9).value)\n";
    const ProgramResult typing = run_program(
        {"/usr/bin/python3", "-c", type_in, folder + "/ifc4-fzk-haus - Unclassified.xlsx", typed});
    ASSERT_EQ(typing.status, 0) << typing.err;
    const std::string wall = typing.out.substr(0, typing.out.find('\n'));

    const std::string before = (dir.path() / "before.png").string();
    const std::string after = (dir.path() / "after.png").string();
    const ProgramResult run = run_window(
        {"--script",
         write_file(dir.path() / "import.script",
                    "dialog file " + typed +
                        "\ndialog ok\npress \"Import properties\"\nprint messages\nprint tabs\n" +
                        "select none\ngrab " + before + "\nselect " + wall + "\ngrab " + after +
                        "\nquit\n"),
         model});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Values added: 1"), std::string::npos) << run.out;
    // The sheet of all imports and the workbook's own sheet, which the user
    // may close.
    EXPECT_NE(run.out.find("\"External properties\" (tavro)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"typed.xlsx\" (tavro) closable\n"), std::string::npos) << run.out;
    QRect sheet;
    ASSERT_TRUE(find_rect(run.out, "sheet \"External properties\"", sheet)) << run.out;
    QImage empty(QString::fromStdString(before)), filled(QString::fromStdString(after));
    ASSERT_FALSE(empty.isNull() || filled.isNull());
    const auto text_pixels = [&](const QImage& image) {
        return count(image.convertToFormat(QImage::Format_RGB32), sheet,
                     [](QColor c) { return c.lightness() < 100; });
    };
    // The rows of the set and its property: text where there was none.
    EXPECT_GT(text_pixels(filled), text_pixels(empty) + 100);
}

// The plug-in takes its texts in the viewer's language when it loads: in
// Polish its ribbon button and its tab sheet are named in Polish.
TEST(OrvanaWindow, APluginLoadedInPolishSpeaksPolish) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run);
    TempDir dir;
    const ProgramResult run = run_window(
        {"--language", "pl", "--script",
         write_file(dir.path() / "polish.script", "print ribbon\nprint tabs\nquit\n"), model});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"Raporty\" enabled"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"Właściwości zewnętrzne\" (tavro)"), std::string::npos) << run.out;
}

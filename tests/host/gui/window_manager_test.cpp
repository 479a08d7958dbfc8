// The plug-in's windows under a window manager (openbox on a virtual X
// server), as a person meets them: the window manager frames each window
// after it is shown and tells its frame later still, and decides which
// window is active. In one session of the server, the orvana program runs
// twice on the house. The first run opens the report window, the template
// library, the property chooser and the gradient editor, moves and resizes
// each, closes it and opens it again: it comes back where it was left and
// as large, frame included. The second run opens each once more: the same
// places and sizes. After every dialog closes, the report window that
// opened it is the active window again.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/common/window_manager.h"

namespace window_manager_test {

const std::string orvana_program = std::string(TAVRO_BINARY_DIR) + "/orvana";
const std::string house = std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-fzk-haus.ifc";

// What a script's grab and active lines printed, in order: "window X Y W H"
// and "active TITLE".
std::vector<std::string> places(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("window ", 0) == 0 || line.rfind("active ", 0) == 0) lines.push_back(line);
    return lines;
}

struct Window {
    const char* title;
    const char* open; // the script lines that open it
    const char* back; // the lines that close it and go back to the first page
    int x, y, width, height; // where it is moved and how large it is made
};

// The four windows; the library, the chooser and the gradient editor are
// opened from the report window (the chooser and the editor from its
// Columns page, whose grid holds the house's first column).
const Window windows[] = {
    {"Quorvant", "press Reports\n", "", 140, 60, 860, 640},
    {"Template library", "key Ctrl+L\n", "key Escape\n", 210, 130, 720, 560},
    {"Add columns", "key Ctrl+Shift+Right\nkey Insert\n", "key Escape\nkey Ctrl+Shift+Left\n",
     260, 150, 560, 470},
    {"Colour gradient - IfcEntity", "key Ctrl+Shift+Right\nclick GridColumns\nkey End\nkey Return\n",
     "key Escape\nkey Ctrl+Shift+Left\n", 300, 170, 500, 380},
};

std::string place(const Window& w) {
    return "window " + std::to_string(w.x) + " " + std::to_string(w.y) + " " +
           std::to_string(w.width) + " " + std::to_string(w.height);
}

const std::string report_active = "active \"Quorvant\"";

TEST(WindowManager, WindowsComeBackWhereAndAsLargeAsTheyWereLeftAndGiveTheFocusBack) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run, outside_tools::openbox);
    TempDir dir;
    const std::string picture = (dir.path() / "window.png").string();
    // The first run: each window moved, resized, closed (its close button)
    // and opened again.
    std::string first = "press Reports\nactive\n";
    std::vector<std::string> expected_first = {report_active};
    for (const Window& w : windows) {
        const std::string title = "\"" + std::string(w.title) + "\"";
        const bool report = std::string(w.title) == "Quorvant";
        if (!report) first += w.open;
        first += "move " + title + " " + std::to_string(w.x) + " " + std::to_string(w.y) + "\n";
        first += "resize " + title + " " + std::to_string(w.width) + " " +
                 std::to_string(w.height) + "\n";
        first += "close " + title + "\nactive\n";
        // A closed dialog gives the focus back to the report window; the
        // closed report window to the host's.
        expected_first.push_back(report ? "active \"ifc4-fzk-haus.ifc - orvana\"" : report_active);
        if (!report) first += std::string(w.back).substr(std::string(w.back).find('\n') + 1);
        first += w.open;
        first += "grab " + picture + " " + title + "\n";
        expected_first.push_back(place(w));
        first += w.back;
        first += "active\n";
        expected_first.push_back(report_active);
    }
    // A file dialog of the report window's Load menu (on the Columns page,
    // where no other button is called so), cancelled.
    first += "key Ctrl+Shift+Right\ndialog click \"Load from file\"\ndialog cancel\n"
             "click Load right\nactive\nkey Ctrl+Shift+Left\nquit\n";
    expected_first.push_back(report_active);

    // The second run: each window opened once, where the first left it.
    std::string second;
    std::vector<std::string> expected_second;
    for (const Window& w : windows) {
        second += w.open;
        second += "active\ngrab " + picture + " \"" + w.title + "\"\n";
        second += w.back;
        expected_second.push_back("active \"" + std::string(w.title) + "\"");
        expected_second.push_back(place(w));
    }
    second += "quit\n";

    const auto session = [&](const std::string& name, const std::string& script) {
        return std::vector<std::string>{"/usr/bin/env",
                                        "XDG_CONFIG_HOME=" + (dir.path() / "config").string(),
                                        "XDG_DATA_HOME=" + (dir.path() / "data").string(),
                                        orvana_program,
                                        "--script",
                                        write_file(dir.path() / name, script).string(),
                                        house};
    };
    const std::vector<ProgramResult> runs = run_under_window_manager(
        dir, {session("first.script", first), session("second.script", second)},
        std::chrono::seconds(150));
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(runs[0].status, 0) << runs[0].out << runs[0].err;
    EXPECT_EQ(places(runs[0].out), expected_first) << runs[0].out;
    ASSERT_EQ(runs[1].status, 0) << runs[1].out << runs[1].err;
    EXPECT_EQ(places(runs[1].out), expected_second) << runs[1].out;
}

} // namespace window_manager_test

// The orvana program with the report plug-in under a window manager (openbox
// on a virtual X server), driven by xdotool alone, as a person drives it: the
// keys go through the X server's keyboard, which attaches the texts the
// window system gives them (Delete comes with character 127), and the clicks
// through its pointer. The person opens the report window from the ribbon,
// adds a column in the Add-columns chooser by a filter typed with mistakes
// and mended with Delete and Backspace, saves the report with Ctrl+E to a
// file named in the Save As dialog and quits. openpyxl reads the workbook
// back: the template's columns and the one chosen, with every object's
// values from the model's dump.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/common/model_dump.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/common/window_manager.h"
#include "tests/host/report_workbook.h"

namespace xdotool_session_test {

const std::string orvana_program = std::string(TAVRO_BINARY_DIR) + "/orvana";
const std::string house = std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-fzk-haus.ifc";

// The person at the keyboard and the mouse: xdotool ($1), the workbook to
// save ($2) and the file the default program notes it opened ($3). Each
// window is awaited until shown and active before keys go to it; a step that
// does not come within 20 seconds ends the driver with what it waited for.
const char* const driver = R"sh(set -eu
xdotool=$1 workbook=$2 opened=$3
fail() { echo "driver: $*" >&2; exit 1; }
# The shown window of the title (a regular expression).
window() {
  w=$(timeout 20 "$xdotool" search --sync --onlyvisible --name "$1" | head -n 1)
  [ -n "$w" ] || fail "no window \"$1\" shown"
  echo "$w"
}
# Waits until the window ($1, named $2) is the active one.
active() {
  n=0
  while [ "$("$xdotool" getactivewindow 2> /dev/null)" != "$1" ]; do
    n=$((n + 1))
    [ $n -le 200 ] || fail "$2 never became active"
    sleep 0.1
  done
}

main=$(window '^ifc4-fzk-haus\.ifc - orvana$')
"$xdotool" windowactivate --sync "$main"
# A click on Reports, the third button of the plug-in's group on the
# ribbon's Home tab, below the menu bar. A click that comes while the window
# manager still places the window may miss: the person clicks again.
report=
for attempt in 1 2 3 4; do
  "$xdotool" mousemove --window "$main" 325 106 click 1
  report=$(timeout 5 "$xdotool" search --sync --onlyvisible --name '^Quorvant$' | head -n 1) || true
  [ -z "$report" ] || break
done
[ -n "$report" ] || fail "no window \"Quorvant\" shown"
active "$report" "the report window"
# The Columns page, and Insert opens the chooser.
"$xdotool" key ctrl+shift+Right Insert
chooser=$(window '^Add columns$')
active "$chooser" "the Add-columns chooser"
# A click into the filter (the strip along the top, right of its label);
# "Sxtorez" typed, the x deleted after the cursor (Delete), the z before it
# (Backspace), and the y typed: "Storey".
"$xdotool" mousemove --window "$chooser" 300 16 click 1
"$xdotool" type Sxtorez
"$xdotool" key Home Right Delete End BackSpace
"$xdotool" type y
# Back into the list (before the filter in the Tab order) on the first
# property the filter left, ticked, and Enter for OK. A filter that finds
# nothing leaves nothing to tick and keeps the chooser open.
"$xdotool" key shift+Tab Home space Return
active "$report" "the report window (the chooser closed with the column chosen)"
# The Preview page, and Ctrl+E asks where to save the report: the file
# name field has the focus and its proposed name selected.
"$xdotool" key ctrl+shift+Right ctrl+e
save=$(window '^Save As$')
active "$save" "the Save As dialog"
"$xdotool" type "$workbook"
"$xdotool" key Return
# Saved, the workbook opens in its default program; then File > Quit.
n=0
while [ ! -s "$opened" ]; do
  n=$((n + 1))
  [ $n -le 200 ] || fail "the saved workbook was never opened"
  sleep 0.1
done
"$xdotool" windowactivate --sync "$main" key ctrl+q
)sh";

TEST(XdotoolSession, APersonAddsAColumnByAFilterMendedWithDeleteAndBackspaceAndSaves) {
    TAVRO_SKIP_WITHOUT(outside_tools::xvfb_run, outside_tools::openbox);
    // Where the window sessions run, this one runs too: scripts/setup
    // installs xdotool with the X server and the window manager.
    ASSERT_EQ(outside_tools::Missing({outside_tools::xdotool}), "");
    TempDir dir;
    const std::filesystem::path bin = dir.path() / "bin";
    std::filesystem::create_directories(bin);
    const std::string opened = (dir.path() / "opened.txt").string();
    write_file(bin / "xdg-open", "#!/bin/sh\necho \"$1\" > " + opened + "\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string workbook = (dir.path() / "report.xlsx").string();

    const std::vector<ProgramResult> runs = run_under_window_manager(
        dir,
        {{"/usr/bin/env", "PATH=" + bin.string() + ":/usr/bin:/bin",
          "XDG_CONFIG_HOME=" + (dir.path() / "config").string(),
          "XDG_DATA_HOME=" + (dir.path() / "data").string(), orvana_program, house},
         {"/bin/sh", write_file(dir.path() / "driver.sh", driver).string(),
          outside_tools::FindProgram("xdotool"), workbook, opened}},
        std::chrono::seconds(120), {0});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].status, 0) << runs[1].out << runs[1].err;
    ASSERT_EQ(runs[0].status, 0) << runs[0].out << runs[0].err;

    std::ifstream opened_file(opened);
    std::string opened_path;
    std::getline(opened_file, opened_path);
    EXPECT_EQ(opened_path, workbook);
    ASSERT_TRUE(std::filesystem::exists(workbook));
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    report_workbook::Cells cells;
    std::string error;
    ASSERT_TRUE(report_workbook::read(workbook, cells, error)) << error;

    // The template's two columns and the one chosen, no other: its header
    // and the sets below it (the count belongs to the grouping by entity).
    const int header = cells.row_of(1, "No.");
    ASSERT_GT(header, 0);
    std::vector<std::string> names, sets;
    for (int column = 2; column <= 5; ++column) {
        names.push_back(cells.at(header, column));
        sets.push_back(cells.at(header + 1, column));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"IfcEntity", "Name", "Storey", "Count"}));
    EXPECT_EQ(sets, (std::vector<std::string>{"( Element Specific)", "( Element Specific)",
                                              "( Element Specific)", ""}));
    for (const auto& [place, value] : cells.cells) {
        if (place.first == header) {
            EXPECT_LE(place.second, 5) << value;
        }
    }

    // Each object's row: its entity, name and storey, as the dump has them.
    const dump::Model model = report_workbook::dumped(house);
    std::multiset<std::tuple<std::string, std::string, std::string>> expected, listed;
    for (const auto& [id, object] : model.objects) {
        const auto storey = model.objects.find(object.storey);
        expected.emplace(object.entity, object.name,
                         storey == model.objects.end() ? std::string() : storey->second.name);
    }
    for (int row = header + 2; row <= cells.last_row(); ++row)
        if (cells.at(row, 1).find('.') != std::string::npos)
            listed.emplace(cells.at(row, 2), cells.at(row, 3), cells.at(row, 4));
    EXPECT_EQ(listed, expected);
}

} // namespace xdotool_session_test

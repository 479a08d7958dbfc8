#pragma once
// Programs run as a person meets them: on a virtual X server (xvfb-run)
// under a window manager (openbox), which frames the windows, places them,
// moves the focus and activates them as on a desktop. One session of the
// server and the window manager serves several programs run one after the
// other, so a second program finds what the first one left (its settings)
// on the same screen.
//
//   const std::vector<ProgramResult> runs = run_under_window_manager(
//       dir, {{"/usr/bin/env", "XDG_CONFIG_HOME=...", orvana, "--script", ...}, {...}},
//       std::chrono::seconds(120));
//
// Each program's standard output, standard error and exit status come back
// in order; a program the session never reached has status -1. The session
// itself (its script, the window manager's messages) lives in dir.
//
// A program named in in_background (by its index) starts, and the session
// goes on at once with the next: a program that another one drives (through
// xdotool). Once the programs in the foreground have ended, the session gives
// each in the background 10 seconds to end, then ends it (SIGTERM: status
// 143), so that a driver that gave up leaves no program waiting for it.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

namespace window_manager {

// A word for the shell, quoted.
inline std::string shell_word(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace window_manager

inline std::vector<ProgramResult>
run_under_window_manager(const TempDir& dir, const std::vector<std::vector<std::string>>& programs,
                         std::chrono::seconds limit, const std::set<size_t>& in_background = {}) {
    namespace fs = std::filesystem;
    const fs::path session = dir.path() / "window-manager-session";
    fs::create_directories(session);
    const auto file = [&](const std::string& what, size_t i) {
        return (session / (what + std::to_string(i) + ".txt")).string();
    };
    // The window manager runs the session once it manages the screen, and
    // ends when the session tells it to (or is ended by it).
    std::string script = "#!/bin/sh\n";
    for (size_t i = 0; i < programs.size(); ++i) {
        for (const std::string& word : programs[i])
            script += window_manager::shell_word(word) + " ";
        script += "> " + window_manager::shell_word(file("out", i)) + " 2> " +
                  window_manager::shell_word(file("err", i));
        if (in_background.count(i)) {
            script += " &\nbackground" + std::to_string(i) + "=$!\n";
            continue;
        }
        script += "\necho $? > " + window_manager::shell_word(file("status", i)) + "\n";
    }
    for (const size_t i : in_background) {
        if (i >= programs.size()) continue;
        const std::string pid = "$background" + std::to_string(i);
        script += "n=0; while kill -0 " + pid + " 2> /dev/null && [ $n -lt 100 ]; do " +
                  "sleep 0.1; n=$((n + 1)); done\n";
        script += "kill " + pid + " 2> /dev/null; wait " + pid + "; echo $? > " +
                  window_manager::shell_word(file("status", i)) + "\n";
    }
    script += "openbox --exit || kill $PPID\n";
    const fs::path start = write_file(session / "session.sh", script);
    fs::permissions(start, fs::perms::owner_all);
    static int runs = 0;
    const int server = 200 + int((unsigned(getpid()) * 37u + unsigned(runs++) * 101u) % 20000u);
    const ProgramResult wm =
        run_program({"/usr/bin/env", "XDG_CONFIG_HOME=" + (session / "config").string(),
                     "/usr/bin/xvfb-run", "-a", "-n", std::to_string(server), "-s",
                     "-screen 0 1280x1024x24", "openbox", "--sm-disable", "--startup",
                     start.string()},
                    limit);
    std::vector<ProgramResult> results(programs.size());
    for (size_t i = 0; i < programs.size(); ++i) {
        ProgramResult& r = results[i];
        r.out = fs::exists(file("out", i)) ? read_file(file("out", i)) : std::string();
        r.err = fs::exists(file("err", i)) ? read_file(file("err", i)) : std::string();
        std::ifstream status(file("status", i));
        if (!(status >> r.status)) r.status = -1;
        if (wm.timed_out) r.err += "\n(the window manager's session ran out of time)";
        if (r.status == -1) r.err += "\nwindow manager: " + wm.out + wm.err;
    }
    return results;
}

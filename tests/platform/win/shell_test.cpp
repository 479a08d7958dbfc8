/*
 * Runs shell_open against a small script named xdg-open that is placed first on the PATH, since
 * the program to start is looked up there. The script writes what it saw to a log file, and the
 * test waits for that file and compares it. Results above 32 mean success, as with ShellExecute on
 * Windows, and error codes are returned for a missing file or program.
 */
#include "platform/win/shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/common/temp_dir.h"

using namespace win;

// A stand-in xdg-open on the PATH records the arguments it was started with.
TEST(Shell, StartsXdgOpenWithTheTargetAsOneArgument) {
    TempDir dir;
    const auto log = dir.path() / "args.txt";
    // The script writes to a .part file and renames it when done, so the log is complete as soon
    // as it exists.
    const auto script =
        dir.write("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" +
                                      log.string() + ".part\"\nmv \"" + log.string() +
                                      ".part\" \"" + log.string() + "\"\n");
    chmod(script.c_str(), 0755);
    const std::string path = (dir.path() / "bin").string() + ":/usr/bin:/bin";
    ScopedEnv env("PATH", path.c_str());

    // A shell would split this name at the blank and the semicolon and run the command in it.
    // Passed as one argument, it arrives unchanged in a single pair of brackets.
    const auto target = dir.write("my file;$(touch x).txt", "data");
    const std::string t = target.string();
    EXPECT_GT(shell_open(std::u16string(t.begin(), t.end())), 32);
    // Waits for at most 200 times 10 ms, about two seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(read_file(log), "[" + t + "]");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x"));
}

namespace {

// Linux lists one entry in this folder for each thread of the process.
int thread_count() {
    int n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

} // namespace

// The program is no child of ours, and no thread of the caller's module waits
// for it: the module may be unloaded while the program runs.
TEST(Shell, TheProgramIsNotOurChildAndNoThreadWaitsForIt) {
    TempDir dir;
    const auto log = dir.path() / "parent.txt";
    // The script logs the process ID of its parent, then sleeps for a second so that it is still
    // running when the threads are counted.
    const auto script =
        dir.write("bin/xdg-open", "#!/bin/sh\necho $PPID > \"" + log.string() + ".part\"\nmv \"" +
                                      log.string() + ".part\" \"" + log.string() + "\"\nsleep 1\n");
    chmod(script.c_str(), 0755);
    const std::string path = (dir.path() / "bin").string() + ":/usr/bin:/bin";
    ScopedEnv env("PATH", path.c_str());

    const int threads = thread_count();
    EXPECT_GT(shell_open(u"https://example.invalid/"), 32);
    EXPECT_EQ(thread_count(), threads);
    for (int i = 0; i < 200 && !std::filesystem::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string parent = read_file(log);
    ASSERT_FALSE(parent.empty());
    EXPECT_NE(std::stoi(parent), int(getpid()));
}

TEST(Shell, MissingFileAndMissingProgram) {
    TempDir dir;
    EXPECT_EQ(shell_open(dir.wide("absent.txt")), SE_ERR_FNF);
    EXPECT_EQ(shell_open(u""), SE_ERR_FNF);
    // The PATH now holds only an empty folder, so no xdg-open can be found.
    ScopedEnv env("PATH", dir.path().c_str());
    EXPECT_EQ(shell_open(u"https://example.invalid/"), SE_ERR_NOASSOC);
}

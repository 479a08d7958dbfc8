#pragma once
// Runs a program with an argument vector (posix_spawnp, no shell) and collects
// its exit status, standard output and standard error. Both pipes are drained
// together (poll), so a child that fills one while the test reads the other
// cannot hang the test. Standard input is the null device. The child's peak
// resident memory and processor time come back too, for tests that bound
// them and benchmarks that time whole processes.
//
// A program that has not ended within its time limit is killed, with every
// process it started (the child leads a process group of its own): a stuck
// program fails its test instead of stalling the run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

struct ProgramResult {
    int status = -1;        // the exit code; -1 when it couldn't run or didn't exit
    std::string out;        // standard output
    std::string err;        // standard error
    long peak_rss_kb = 0;   // the child's largest resident set, in KiB
    bool timed_out = false; // killed at its time limit
    double cpu_seconds = 0; // the child's user and system time
};

// Long enough for the slowest program a test runs (a sanitized build, a first
// start of LibreOffice on a busy machine).
inline constexpr std::chrono::seconds default_program_time_limit{180};

// The program is looked up on PATH unless the first argument holds a '/'. It
// has the test's environment, with `environment` ("NAME=value" entries) put
// over it.
inline ProgramResult
run_program(const std::vector<std::string>& arguments,
            std::chrono::milliseconds time_limit = default_program_time_limit,
            const std::vector<std::string>& environment = {}) {
    using Clock = std::chrono::steady_clock;
    ProgramResult result;
    if (arguments.empty()) return result;
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view inherited(*entry);
        const std::string_view name = inherited.substr(0, inherited.find('=') + 1); // "NAME="
        const bool replaced =
            std::any_of(environment.begin(), environment.end(), [&](const std::string& e) {
                return std::string_view(e).substr(0, name.size()) == name;
            });
        if (!replaced) envp.push_back(*entry);
    }
    envp.push_back(nullptr);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);

    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    int open_pipes = 2;
    Clock::time_point deadline = Clock::now() + time_limit;
    // The whole group: a program run by a wrapper (xvfb-run) too.
    const auto kill_group = [&] {
        kill(-child, SIGKILL);
        result.timed_out = true;
        result.err += "run_program: " + arguments[0] + " did not end within " +
                      std::to_string(time_limit.count()) + " ms and was killed\n";
    };
    while (spawned == 0 && open_pipes > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            if (result.timed_out) break; // killed, and still the pipes stay open
            kill_group();
            deadline = Clock::now() + std::chrono::seconds(5);
            continue;
        }
        if (poll(fds, 2, int(left.count())) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char block[4096];
            const ssize_t n = read(fds[i].fd, block, sizeof block);
            if (n > 0) {
                into[i]->append(block, size_t(n));
            } else if (n == 0 || errno != EINTR) { // end of the stream, or broken
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    if (spawned != 0) return result;
    // A program may close its outputs and go on: it has the rest of its time.
    // Its outputs close while it exits, a moment before it can be waited
    // for: the pauses between looks start short and grow to 10 ms, so that
    // a benchmark timing whole processes does not count a pause as theirs.
    int status = 0;
    rusage usage{};
    useconds_t pause = 50;
    for (;;) {
        const pid_t ended = wait4(child, &status, WNOHANG, &usage);
        if (ended == child) break;
        if (ended < 0 && errno != EINTR) return result;
        if (!result.timed_out && Clock::now() >= deadline) kill_group();
        if (ended == 0) {
            usleep(pause);
            pause = std::min<useconds_t>(pause * 2, 10000);
        }
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.peak_rss_kb = usage.ru_maxrss;
    result.cpu_seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return result;
}

// LibreOffice (`soffice` with `arguments`), its heap in 2 MB pages where the
// kernel gives them on request: it touches about a gigabyte of heap while it
// starts, and the page faults took four fifths of its processor time (a
// one-sheet conversion: 290,000 faults and 5.1 s, 15,000 and 1.0 s with it).
inline ProgramResult run_libreoffice(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"soffice"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const char* inherited = std::getenv("GLIBC_TUNABLES");
    std::string tunables = inherited && *inherited ? std::string(inherited) + ":" : "";
    tunables += "glibc.malloc.hugetlb=1";
    return run_program(command, default_program_time_limit, {"GLIBC_TUNABLES=" + tunables});
}

// LibreOffice converting `files` (paths) into `outdir` in the `target` form
// ("csv", "pdf", "csv:<filter>:<options>", ...), headless, with its own
// profile folder `profile` so tests never share or touch a user's profile.
// LibreOffice exits 0 even when it wrote nothing: callers check the output.
inline ProgramResult convert_with_libreoffice(const std::string& profile, const std::string& target,
                                              const std::string& outdir,
                                              const std::vector<std::string>& files) {
    std::vector<std::string> arguments = {
        "--headless", "-env:UserInstallation=file://" + profile, "--convert-to", target,
        "--outdir", outdir};
    arguments.insert(arguments.end(), files.begin(), files.end());
    return run_libreoffice(arguments);
}

// LibreOffice running a Basic macro, headless, with its own profile folder
// `profile`: the profile is made first (LibreOffice exits once it is set
// up), then `module` (the Basic source of Module1 of the Standard library)
// goes into it and `macro` runs ("Standard.Module1.Main(\"arg\")"). The
// source is the text of the module file, XML-escaped ("&gt;" for ">").
// LibreOffice exits 0 whatever the macro did: callers check what it wrote.
inline ProgramResult run_libreoffice_macro(const std::string& profile, const std::string& module,
                                           const std::string& macro) {
    const std::string installation = "-env:UserInstallation=file://" + profile;
    ProgramResult made =
        run_libreoffice({"--headless", installation, "--terminate_after_init"});
    const std::filesystem::path file =
        std::filesystem::path(profile) / "user" / "basic" / "Standard" / "Module1.xba";
    if (!std::filesystem::exists(file)) return made;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE script:module PUBLIC \"-//OpenOffice.org//DTD OfficeDocument 1.0//EN\" "
               "\"module.dtd\">\n"
               "<script:module xmlns:script=\"http://openoffice.org/2000/script\" "
               "script:name=\"Module1\" script:language=\"StarBasic\">"
            << module << "</script:module>\n";
    }
    return run_libreoffice({"--headless", installation, "macro:///" + macro});
}

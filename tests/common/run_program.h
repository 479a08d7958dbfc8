#pragma once
// Runs a program with an argument vector (no shell) and collects its standard
// output and exit status, for tests that check files with real clients.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

struct ProgramResult {
    int status = -1; // the exit code; -1 when it couldn't run or didn't exit
    std::string output;
};

inline ProgramResult run_program(std::vector<std::string> args) {
    ProgramResult result;
    int pipe_fds[2];
    if (args.empty() || pipe(pipe_fds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    if (spawned == 0) {
        char block[4096];
        ssize_t n;
        while ((n = read(pipe_fds[0], block, sizeof block)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) result.output.append(block, size_t(n));
    }
    close(pipe_fds[0]);
    if (spawned != 0) return result;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

/*
 * Composes paths in the program's folder and opens files there, transfers data at explicit
 * offsets, and copies whole files between qvfl handles. Opening and path building share full_name,
 * which keeps only the name and extension of what it is given. Copying by name opens the target
 * and hands the work to the handle copy. The rest are small helpers for sleeping, a one-time bell
 * and sorting ints.
 */
#include "base/std_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "base/path_buffers.h"
#include "base/prog_args.h"
#include "base/qvfl.h"
#include "base/wide_cstr.h"
#include "platform/win/code_page.h"
#include "platform/win/module.h"

namespace {

UnicodeString program_folder() {
    UnicodeString folder;
    // A first argument without a folder part, such as a bare command name, leaves the folder empty
    // and leads to the executable's own path.
    if (win_argc > 0 && win_argv[0]) split_path(win_argv[0], &folder, nullptr, nullptr);
    if (folder.empty()) {
        const UnicodeString exe = win::module_file_name(nullptr);
        split_path(exe.c_str(), &folder, nullptr, nullptr);
    }
    return folder;
}

UnicodeString full_name(const char16_t* name) {
    UnicodeString file, ext;
    split_path(name, nullptr, &file, &ext);
    // Any folder in the given name is dropped: "/a/b.txt" becomes b.txt in the program's folder.
    // Nothing is inserted between the parts, so the folder must bring its own trailing separator.
    return program_folder() + file + ext;
}

} // namespace

int path_open(const char16_t* name, int flags) {
    if (!name) return -1;
    const std::string native = win::wide_to_utf8(full_name(name));
    // O_CLOEXEC keeps the descriptor from passing to programs started through exec.
    return ::open(native.c_str(), flags | O_CLOEXEC, 0666);
}

int path_sopen(const char16_t* name, int flags, int) {
    return path_open(name, flags);
}

char16_t* make_full_file_name(char16_t* destination, const char16_t* name) {
    if (!destination) return destination;
    const UnicodeString path = full_name(name);
    // An overlong path becomes empty, since a cut one could name a different file.
    qv::wcopy(destination, fits_path(path) ? path.c_str() : u"", QV_MAX_PATH);
    return destination;
}

bool is_full_file_name(const char16_t* path) {
    return path && path[0] == u'/';
}

int64_t std_lread(int fd, uint64_t offset, void* buffer, uint64_t size) {
    if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return -1;
    // A count below the size, or 0 at the end of the file, is passed on as it is, so callers must
    // compare it with what they asked for.
    const ssize_t n = ::read(fd, buffer, size);
    return n < 0 ? -1 : n;
}

int64_t std_lwrite(int fd, uint64_t offset, const void* buffer, uint64_t size) {
    if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return -1;
    const ssize_t n = ::write(fd, buffer, size);
    return n < 0 ? -1 : n;
}

void std_commit_file(int fd) {
    ::fsync(fd);
}

int qvfl_copy_file_h_h(int target, int source) {
    // The target is rewound but not truncated: copying 10 bytes over a 30-byte file leaves its
    // last 20 in place.
    if (qvfl_lseek(target, 0, 0) < 0 || qvfl_lseek(source, 0, 0) < 0) return 1;
    std::vector<char> piece(64 * 1024);
    for (;;) {
        // A source of 150000 bytes comes as 65536, 65536 and 18928 bytes, then 0 ends the loop.
        const int32_t n = qvfl_read(source, piece.data(), static_cast<unsigned>(piece.size()));
        if (n < 0) return 1; // a failed read is no end of the file
        if (n == 0) break;
        if (qvfl_write(target, piece.data(), static_cast<unsigned>(n)) != n) return 1;
    }
    qvfl_commit_file(target);
    return 0;
}

int qvfl_copy_file_n_h(const char16_t* name, int source) {
    const int target =
        qvfl_sopen(name, QVFL_BINARY | QVFL_CREAT | QVFL_TRUNC | QVFL_WRONLY, QVFL_SH_DENYNO);
    if (target < 0) return 3;
    const int result = qvfl_copy_file_h_h(target, source);
    // Closed whether or not the copy succeeded; the source stays open for the caller. After a
    // failure the named file remains with the pieces written so far.
    qvfl_close(target);
    return result;
}

void qv_sleep(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void win_beep() {
    static bool done = false;
    if (done) return;
    done = true;
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

int cmp_int_int(const void* a, const void* b) {
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    // For 2000000000 and -2000000000 this gives 1 - 0 = 1, while the plain difference wouldn't fit
    // an int.
    return (x > y) - (x < y);
}

int cmp_int_int(int* a, int* b) {
    return (*a > *b) - (*a < *b);
}

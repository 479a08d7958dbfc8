#pragma once
// File services of the C run time level: opening files in the program's
// folder, reading and writing descriptors at offsets, copying between handles
// of the qvfl layer, and a few process helpers.
#include <cstdint>

// The file's name and extension in the program's folder (the folder of the
// first command-line argument, or of the executable when that has none),
// opened with open(2) and the given flags (and mode 0666 for new files); the
// descriptor or -1.
int path_open(const char16_t* name, int flags);
// The same; the share flags have no meaning on Linux and are ignored.
int path_sopen(const char16_t* name, int flags, int share);
// Writes that composed path into the destination (QV_MAX_PATH characters; an
// empty text when it doesn't fit) and returns it.
char16_t* make_full_file_name(char16_t* destination, const char16_t* name);
// Whether the path is absolute (the drive and folder of a full name).
bool is_full_file_name(const char16_t* path);
// Position a descriptor at the offset from the start and read or write; the
// count transferred or -1.
int64_t std_lread(int fd, uint64_t offset, void* buffer, uint64_t size);
int64_t std_lwrite(int fd, uint64_t offset, const void* buffer, uint64_t size);
// Commits a descriptor's file to disk.
void std_commit_file(int fd);
// Copies the whole content of the source handle (qvfl) into the target: both
// rewound, pieces of 64 KiB until a read gives 0; 1 at once when a handle
// can't be rewound, a read fails or a write is short; else the target is
// committed and 0 returned.
int qvfl_copy_file_h_h(int target, int source);
// Creates or truncates the named file, copies the handle's content into it and
// closes it; 3 when the file can't be opened, else the copy's result.
int qvfl_copy_file_n_h(const char16_t* name, int source);

// Suspends the thread for the milliseconds.
void qv_sleep(int milliseconds);
// Attention signal at the first call in the process (a bell on the standard
// error); later calls do nothing.
void win_beep();
// Comparators for sorting ints: the first minus the second (as a sign, so that
// no overflow can turn it round).
int cmp_int_int(const void* a, const void* b);
int cmp_int_int(int* a, int* b);

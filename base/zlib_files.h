#pragma once
// Whole files compressed or decompressed as one zlib stream (RFC 1950). Each
// function returns 0 on success; -1 when a file can't be opened, read or
// written; the deflateInit error for a bad level (-2); -3 for data that is not
// one complete valid stream (also when it needs a dictionary or memory runs
// out).
#include <cstdio>

// The progress report of the handle-to-handle compression; reports nothing.
class Progress_Bar {
public:
    // Input bytes consumed so far and a flag; the answer is not used.
    bool update(unsigned int done, bool flag) const {
        (void)done, (void)flag;
        return false;
    }
};

// The first file compressed into the second (created or replaced).
int zip(const char16_t* source, const char16_t* target, int level);
// Stream to stream in blocks of 16 KiB.
int zip(std::FILE* source, std::FILE* target, int level);
int unzip(const char16_t* source, const char16_t* target);
int unzip(std::FILE* source, std::FILE* target);
// From the second file-layer handle into the first in blocks of 128 KiB; every
// twentieth compression step reports the input consumed to the progress bar,
// when given.
int zip_into_from(int target, int source, int level, const Progress_Bar* progress);
int unzip_into_from(int target, int source);

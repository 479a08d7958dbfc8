#pragma once
// Closes a file handle at the end of a scope through the close function of the
// layer that opened it; a negative handle (a failed open) is left alone.
template <auto Close> struct ScopedHandle {
    int fd;
    explicit ScopedHandle(int handle) : fd(handle) {}
    ~ScopedHandle() {
        if (fd >= 0) Close(fd);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
};

#pragma once
// Closes a file handle at the end of a scope through the close function of the
// layer that opened it; a negative handle (a failed open) is left alone.
template <auto Close> struct ScopedHandle {
    int h;
    explicit ScopedHandle(int handle) : h(handle) {}
    ~ScopedHandle() {
        if (h >= 0) Close(h);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
};

#pragma once
// An allocator for byte buffers that are written before they are read (a
// read of a stream, a deflater's output): a container's new elements are
// default-initialized, so that resizing leaves their bytes as they are
// instead of zeroing them, which touched (and faulted in) every page of a
// buffer also where only a few of its bytes are ever used.
#include <memory>
#include <utility>

template <class T> struct default_init_allocator : std::allocator<T> {
    default_init_allocator() = default;
    template <class U> default_init_allocator(const default_init_allocator<U>&) noexcept {}
    template <class U> struct rebind {
        using other = default_init_allocator<U>;
    };
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

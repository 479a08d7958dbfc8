/*
 * Hands out memory by moving a position through a linked list of chunks, which are freed together
 * and not piece by piece. StringPool builds on this to keep one copy of each text, found again
 * through a map from hash to copy.
 */
#include "base/qv_pool.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

#include "base/hash.h"
#include "base/wide_cstr.h"

namespace QV {

MemoryPool::MemoryPool(uint64_t size) : chunk_size(size) {}

MemoryPool::~MemoryPool() {
    free_it();
}

void MemoryPool::allocate_chunk(uint64_t n) {
    auto chunk = std::make_unique<Chunk>();
    const uint64_t bytes = std::max(chunk_size, n);
    chunk->data = new uint8_t[bytes ? bytes : 1];
    chunk->next = nullptr;
    // The unique_ptr holds the chunk until its data is allocated, so a failing new leaves the list
    // unchanged.
    Chunk* c = chunk.release();
    if (last_chunk)
        last_chunk->next = c;
    else
        first_chunk = c;
    last_chunk = c;
    position = c->data;
}

void* MemoryPool::alloc(uint64_t n) {
    if (!last_chunk) allocate_chunk(n);
    const auto pos = reinterpret_cast<uintptr_t>(position);
    // Measured with chunk_size even for a larger chunk. With 64, a request of 63 bytes fits a
    // fresh chunk, while one of 64 gets a new one, after which the position is at the end and the
    // next request opens another.
    const auto end = reinterpret_cast<uintptr_t>(last_chunk->data) + chunk_size;
    // Fits only when it leaves a byte of the ordinary chunk size free.
    if (pos >= end || !(n < end - pos)) allocate_chunk(n);
    void* result = position;
    position += n;
    return result;
}

char16_t* MemoryPool::strdup(const char16_t* text, int length) {
    if (!text) text = u"";
    const size_t full = qv::wlen(text);
    const size_t len = (length < 0 || size_t(length) > full) ? full : size_t(length);
    auto* copy = static_cast<char16_t*>(alloc((len + 1) * sizeof(char16_t)));
    std::copy(text, text + len, copy);
    copy[len] = 0;
    return copy;
}

void MemoryPool::free_it() {
    for (Chunk* c = first_chunk; c;) {
        Chunk* next = c->next;
        delete[] c->data;
        delete c;
        c = next;
    }
    position = nullptr;
    first_chunk = last_chunk = nullptr;
}

void MemoryPool::reset() {
    position = nullptr;
    first_chunk = last_chunk = nullptr;
}

int MemoryPool::chunk_count() const {
    int n = 0;
    for (const Chunk* c = first_chunk; c; c = c->next)
        ++n;
    return n;
}

namespace {

uint64_t default_hash(const char16_t* text) {
    return calc_hash64(text);
}

} // namespace

StringPool::StringPool(uint64_t size) : StringPool(size, default_hash) {}

StringPool::StringPool(uint64_t size, HashFunction h)
    : MemoryPool(size), hash(h ? h : default_hash), map(8) {}

const char16_t* StringPool::alloc(const char16_t* text, int length) {
    // Shared by null and empty texts; it lies outside the pool, so it outlives clear().
    static const char16_t empty[1] = {0};
    if (!text || !*text) return empty;
    const uint64_t h = hash(text);
    const std::u16string_view wanted(text);
    auto [first, last] = map.equal_range(h);
    // Different texts can share a hash, so the characters decide.
    for (auto it = first; it != last; ++it)
        if (wanted == it->second) return it->second;
    const char16_t* copy = strdup(text, length);
    map.emplace(h, copy);
    return copy;
}

void StringPool::clear() {
    free_it();
    // The map points into the chunks just freed, so it has to be emptied with them.
    std::unordered_multimap<uint64_t, const char16_t*>(8).swap(map);
}

} // namespace QV

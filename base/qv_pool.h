#pragma once
// Memory and string pools. A MemoryPool hands out memory from large chunks
// that are released all at once; a StringPool interns wide texts in one, so
// equal texts are stored once and shared by pointer until the pool is cleared.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace QV {

class MemoryPool {
public:
    // Sets the size of an ordinary chunk; allocates nothing.
    explicit MemoryPool(uint64_t chunk_size);
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;
    // Releases the chunks as free_it() does.
    virtual ~MemoryPool();

    // n bytes of pool memory, uninitialised and without alignment beyond what
    // earlier request sizes give. A request fits the current chunk only when it
    // leaves at least one byte of the ordinary chunk size free; otherwise a new
    // chunk of max(chunk size, n) bytes is started and the old one's rest is
    // abandoned. Throws std::bad_alloc (the pool unchanged) when memory runs out.
    void* alloc(uint64_t n);
    // Starts a new current chunk of max(chunk size, n) bytes.
    void allocate_chunk(uint64_t n);
    // Copies a text of the given length (-1: up to its terminator) and a
    // terminator into the pool; a length beyond the text's end is cut to it.
    char16_t* strdup(const char16_t* text, int length);
    // Releases every chunk; the pool starts again on the next request. Every
    // pointer handed out before becomes invalid.
    void free_it();
    // Forgets the chunks without releasing them.
    void reset();

    uint64_t get_chunk_size() const { return chunk_size; }
    // Number of chunks in the chain.
    int chunk_count() const;

protected:
    struct Chunk {
        Chunk* next;
        uint8_t* data;
    };

    uint64_t chunk_size;
    uint8_t* position = nullptr;
    Chunk* first_chunk = nullptr;
    Chunk* last_chunk = nullptr;
};

class StringPool : public MemoryPool {
public:
    using HashFunction = uint64_t (*)(const char16_t*);

    // A pool hashing with calc_hash64.
    explicit StringPool(uint64_t chunk_size);
    // A pool with another hash function (for tests of colliding hashes).
    StringPool(uint64_t chunk_size, HashFunction hash);

    // The pooled copy of the text: equal texts give the same pointer. Texts
    // with the same hash that differ get copies of their own. A null or empty
    // text gives one shared empty text and pools nothing. The length is the
    // text's full length or -1.
    const char16_t* alloc(const char16_t* text, int length);
    // Releases every pooled text and empties the map.
    void clear();

    size_t size() const { return map.size(); }

private:
    HashFunction hash;
    std::unordered_multimap<uint64_t, const char16_t*> map;
};

} // namespace QV

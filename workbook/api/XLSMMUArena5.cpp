// workbook/api/XLSMMUArena5.cpp: the memory of one cell store's block buffers.
#include "workbook/api/XLSMMUArena5.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>

// Under AddressSanitizer the parts of a chunk that no buffer in use holds are
// poisoned, and every buffer cut from a chunk is followed by a poisoned zone,
// so that running over a buffer's end is caught as it is with the C heap.
#if defined(__SANITIZE_ADDRESS__)
#define XLS_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XLS_ARENA_ASAN 1
#endif
#endif

#ifdef XLS_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#define XLS_ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define XLS_ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define XLS_ARENA_POISON(p, n) ((void)(p), (void)(n))
#define XLS_ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

#ifdef XLS_ARENA_ASAN
constexpr int32_t kRedZone = 32;
#else
constexpr int32_t kRedZone = 0;
#endif

constexpr int32_t kMinClass = 64;
constexpr size_t kHugePage = size_t(2) << 20;
// Expected buffers from this size on start with a huge page (see Expect).
constexpr size_t kExpectHuge = size_t(1) << 20;
// Classes 64, 80, 96, 112, 128, 160, ... up to MaxClass.
constexpr int32_t kClassCount = 4 * (18 - 6) + 8 - 4 + 1;

// The huge-page chunks a dying arena gave back, up to MaxKeptBytes, for the
// next arena (the next book, or the next sheet) to take before it maps new
// ones: their pages stay mapped, so a second large sheet in the process
// does not have the kernel clear a fresh page for every 2 MB again (that
// clearing took from 4 to 240 ms of a million-row fill, at random). A
// chunk's bytes are not cleared; a buffer's never were.
struct TKeptChunks {
    std::mutex Lock;
    std::vector<uint8_t*> Chunks; // each kHugePage bytes

    // Room for all at once: an arena's destructor keeps its chunks, and
    // must not fail for want of memory.
    TKeptChunks() { Chunks.reserve(TXLSMMUArena::MaxKeptBytes / kHugePage); }

    // A kept chunk, or null.
    uint8_t* Take() {
        std::lock_guard<std::mutex> hold(Lock);
        if (Chunks.empty()) return nullptr;
        uint8_t* chunk = Chunks.back();
        Chunks.pop_back();
        return chunk;
    }
    // Keeps the chunk, or false when MaxKeptBytes are kept already.
    bool Keep(uint8_t* chunk) {
        std::lock_guard<std::mutex> hold(Lock);
        if ((Chunks.size() + 1) * kHugePage > TXLSMMUArena::MaxKeptBytes) return false;
        Chunks.push_back(chunk);
        return true;
    }
    // Gives every kept chunk back to the system; the bytes it gave back.
    size_t Release() {
        std::vector<uint8_t*> chunks;
        {
            std::lock_guard<std::mutex> hold(Lock);
            chunks.swap(Chunks);
        }
        for (uint8_t* chunk : chunks) {
            XLS_ARENA_UNPOISON(chunk, kHugePage);
            munmap(chunk, kHugePage);
        }
        return chunks.size() * kHugePage;
    }
    size_t Bytes() {
        std::lock_guard<std::mutex> hold(Lock);
        return Chunks.size() * kHugePage;
    }
};

// Never destroyed: an arena may die after the statics of its program.
TKeptChunks& KeptChunks() {
    static TKeptChunks* const kept = new TKeptChunks;
    return *kept;
}

// k with 2^k < n <= 2^(k+1), for n > 1.
int32_t Log2Below(int32_t n) {
    return 31 - __builtin_clz(uint32_t(n - 1));
}

int32_t SizeOfClass(int32_t index) {
    if (index == 0) return kMinClass;
    const int32_t k = 6 + (index - 1) / 4;
    return ((index - 1) % 4 + 5) << (k - 2);
}

} // namespace

int32_t TXLSMMUArena::ClassSize(int32_t size) {
    if (size <= kMinClass) return kMinClass;
    if (size > MaxClass) return size;
    const int32_t step = int32_t(1) << (Log2Below(size) - 2);
    return (size + step - 1) & ~(step - 1);
}

int32_t TXLSMMUArena::ClassIndex(int32_t classSize) {
    if (classSize <= kMinClass) return 0;
    const int32_t k = Log2Below(classSize);
    return 4 * (k - 6) + (classSize >> (k - 2)) - 4;
}

TXLSMMUArena::~TXLSMMUArena() {
    for (const TChunk& chunk : FChunks) {
        if (chunk.Mapped && chunk.Size == kHugePage) {
            // Poisoned whole while kept: nothing may touch it till it is
            // cut again. The kernel may take its pages back when memory runs
            // short (a chunk it took comes back as fresh pages), so that the
            // kept chunks never hold memory another program needs.
            // (Advised before it is kept: once kept, another store may take
            // it and write.)
            XLS_ARENA_POISON(chunk.Memory, chunk.Size);
            madvise(chunk.Memory, chunk.Size, MADV_FREE);
            if (KeptChunks().Keep(chunk.Memory)) continue;
        }
        XLS_ARENA_UNPOISON(chunk.Memory, chunk.Size);
        if (chunk.Mapped)
            munmap(chunk.Memory, chunk.Size);
        else
            std::free(chunk.Memory);
    }
}

size_t TXLSMMUArena::KeptBytes() {
    return KeptChunks().Bytes();
}

size_t TXLSMMUArena::ReleaseKept() {
    return KeptChunks().Release();
}

uint8_t* TXLSMMUArena::Alloc(int32_t size, int32_t& capacity) {
    if (size > MaxClass) {
        auto* buffer = static_cast<uint8_t*>(std::malloc(size_t(size)));
        if (!buffer) throw std::bad_alloc();
        capacity = size;
        return buffer;
    }
    const int32_t classSize = ClassSize(size);
    if (FFree.empty()) FFree.assign(kClassCount, nullptr);
    TFreeBuffer*& head = FFree[size_t(ClassIndex(classSize))];
    if (head) {
        auto* buffer = reinterpret_cast<uint8_t*>(head);
        XLS_ARENA_UNPOISON(buffer, classSize);
        head = head->Next;
        capacity = classSize;
        return buffer;
    }
    const size_t footprint = size_t(classSize) + kRedZone;
    if (size_t(FEnd - FCut) < footprint) NewChunk(footprint);
    uint8_t* buffer = FCut;
    FCut += footprint;
    XLS_ARENA_UNPOISON(buffer, classSize);
    capacity = classSize;
    return buffer;
}

void TXLSMMUArena::Free(uint8_t* buffer, int32_t capacity) {
    if (!buffer) return;
    if (capacity > MaxClass)
        std::free(buffer);
    else
        PushFree(buffer, capacity);
}

void TXLSMMUArena::PushFree(uint8_t* buffer, int32_t classSize) {
    if (FFree.empty()) FFree.assign(kClassCount, nullptr);
    TFreeBuffer*& head = FFree[size_t(ClassIndex(classSize))];
    XLS_ARENA_UNPOISON(buffer, sizeof(TFreeBuffer));
    auto* entry = reinterpret_cast<TFreeBuffer*>(buffer);
    entry->Next = head;
    head = entry;
    XLS_ARENA_POISON(buffer, classSize);
}

void TXLSMMUArena::CutRest() {
    while (FEnd - FCut >= kMinClass + kRedZone) {
        const int32_t rest = int32_t(std::min<ptrdiff_t>(FEnd - FCut - kRedZone, MaxClass));
        int32_t index = ClassIndex(ClassSize(rest));
        if (SizeOfClass(index) > rest) --index;
        const int32_t classSize = SizeOfClass(index);
        PushFree(FCut, classSize);
        FCut += classSize + kRedZone;
    }
}

void TXLSMMUArena::Expect(size_t bytes) {
    if (bytes >= kExpectHuge) FNextChunk = kHugePage;
}

void TXLSMMUArena::NewChunk(size_t atLeast) {
    CutRest();
    FChunks.reserve(FChunks.size() + 1); // nothing mapped is lost when this throws
    size_t size = std::max(FNextChunk, atLeast);
    TChunk chunk{nullptr, 0, false};
    uint8_t* kept = size == kHugePage ? KeptChunks().Take() : nullptr;
    if (kept) {
        chunk = {kept, size, true};
    } else if (size >= kHugePage) {
        // Mapped with a huge page's room to spare, then trimmed to a 2 MB
        // boundary: a huge page needs an aligned 2 MB range.
        size = (size + kHugePage - 1) / kHugePage * kHugePage;
        void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        const uintptr_t start = (uintptr_t(raw) + kHugePage - 1) & ~(kHugePage - 1);
        const size_t head = start - uintptr_t(raw);
        if (head > 0) munmap(raw, head);
        if (kHugePage - head > 0) munmap(reinterpret_cast<void*>(start + size), kHugePage - head);
#ifdef MADV_HUGEPAGE
        // Only advice: where huge pages are off the chunk has small ones.
        madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
#endif
        chunk = {reinterpret_cast<uint8_t*>(start), size, true};
    } else {
        auto* memory = static_cast<uint8_t*>(std::malloc(size));
        if (!memory) throw std::bad_alloc();
        chunk = {memory, size, false};
    }
    FChunks.push_back(chunk);
    FChunkBytes += size;
    FNextChunk = std::min(FNextChunk * 2, kHugePage);
    FCut = chunk.Memory;
    FEnd = chunk.Memory + size;
    XLS_ARENA_POISON(chunk.Memory, size);
}

#pragma once
// workbook/api/XLSMMUArena5.h: the memory of one cell store's block buffers.
//
// Buffers are cut from chunks the arena owns, in size classes of four steps
// per power of two (64, 80, 96, 112, 128, 160, ... bytes); a freed buffer
// waits in its class's list for the next buffer of that class. Chunks grow
// from 64 KB to 2 MB; a chunk of 2 MB is mapped on a 2 MB boundary and asks
// for transparent huge pages, so that filling a large sheet costs one page
// fault per 2 MB instead of one per 4 KB (on a virtual machine each fault is
// dear). Buffers above the largest class come from the C heap. Everything
// goes back with the arena: free every buffer of the C heap (Free) before
// the arena dies. Its 2 MB chunks wait for the next arena of the process,
// up to MaxKeptBytes in all (their pages stay mapped, so that the next large
// sheet does not have the kernel clear fresh ones, yet the kernel may take
// them back when memory runs short); the rest goes back to the system.
#include <cstddef>
#include <cstdint>
#include <vector>

class TXLSMMUArena {
public:
    TXLSMMUArena() = default;
    TXLSMMUArena(const TXLSMMUArena&) = delete;
    TXLSMMUArena& operator=(const TXLSMMUArena&) = delete;
    ~TXLSMMUArena();

    // The largest class; larger buffers come from the C heap.
    static constexpr int32_t MaxClass = 512 * 1024;
    // The bytes a buffer of at least size bytes holds (size > 0).
    static int32_t ClassSize(int32_t size);

    // A buffer of at least size bytes (0 < size); capacity receives the bytes
    // it holds (ClassSize(size)). Raises std::bad_alloc when memory runs out.
    uint8_t* Alloc(int32_t size, int32_t& capacity);
    // Gives back a buffer of this arena with the capacity Alloc gave it; null
    // is ignored.
    void Free(uint8_t* buffer, int32_t capacity);
    // The buffers are expected to take about this many bytes in all: from
    // 1 MB on, the next chunks are huge pages at once, so that a large sheet
    // read from a file takes no small pages at all. Only a hint.
    void Expect(size_t bytes);
    // Bytes of the chunks held (buffers in use, free or not yet cut).
    size_t ChunkBytes() const { return FChunkBytes; }
    // Bytes of the 2 MB chunks that dead arenas left for the next ones, and
    // their bound.
    static constexpr size_t MaxKeptBytes = size_t(256) << 20;
    static size_t KeptBytes();
    // Gives those chunks back to the system (a program done with its large
    // sheets); returns their bytes.
    static size_t ReleaseKept();

private:
    struct TFreeBuffer {
        TFreeBuffer* Next;
    };
    struct TChunk {
        uint8_t* Memory;
        size_t Size;
        bool Mapped; // mapped on its own (the huge-page chunks), else C heap
    };
    static int32_t ClassIndex(int32_t classSize);
    void NewChunk(size_t atLeast);
    // Cuts the rest of the newest chunk into free buffers of the largest
    // classes that fit.
    void CutRest();
    void PushFree(uint8_t* buffer, int32_t classSize);

    std::vector<TFreeBuffer*> FFree; // one list per class
    std::vector<TChunk> FChunks;
    uint8_t* FCut = nullptr; // the first byte of the newest chunk not cut yet
    uint8_t* FEnd = nullptr;
    size_t FNextChunk = 64 * 1024;
    size_t FChunkBytes = 0;
};

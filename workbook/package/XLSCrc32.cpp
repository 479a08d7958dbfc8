#include "workbook/package/XLSCrc32.h"

#include <isa-l/crc.h>
#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#define XLS_CRC32_CARRYLESS 1
#endif

namespace {

// zlib gives 0 for no bytes at a null pointer; an empty run here leaves the
// CRC as it is, wherever it lies.
uint32_t Library(uint32_t crc, const uint8_t* p, size_t n) {
    return n == 0 ? crc : uint32_t(crc32_z(crc, p, n));
}

#ifdef XLS_CRC32_CARRYLESS

// How the folding works. With the bits of each byte taken lowest first, a
// run of bytes is a polynomial over GF(2) whose first bit is the highest
// coefficient, and its CRC depends only on that polynomial modulo the CRC
// polynomial P (plus the register, which counts as the run's first four
// bytes). A 16-byte block that lies d bits before the end of what has been
// read may therefore be replaced by its product with x^d modulo P, added
// into the block d bits further on: the run is then shorter but has the same
// CRC. Folding until one block is left, that block followed by the bytes not
// folded has the CRC of the whole run.
//
// Loaded into a 128-bit register, a block's first 8 bytes are its high half
// H and the next 8 its low half L; the block is H x^64 + L. Moving it by d
// bits takes H x^(64+d) + L x^d. A carry-less product of the reflected
// halves carries one factor x in its bit order, so the constants are
// x^(d+63) and x^(d-1) modulo P, reflected into the high 32 bits of a 64-bit
// half.
constexpr uint64_t FoldConstant(unsigned n) {
    uint32_t v = 1; // x^0; bit i is the coefficient of x^i
    for (unsigned i = 0; i < n; ++i)
        v = (v & 0x80000000u) ? (v << 1) ^ 0x04C11DB7u : v << 1;
    uint32_t reflected = 0;
    for (unsigned i = 0; i < 32; ++i)
        if (v >> i & 1) reflected |= 1u << (31 - i);
    return uint64_t(reflected) << 32;
}

// The constants that move a block by 16, 64 or 128 bytes. In a register,
// kHigh* (for the high half, the block's first 8 bytes) sits in the low 64
// bits, next to the half it multiplies, and kLow* in the high 64 bits.
constexpr uint64_t kHigh16 = FoldConstant(16 * 8 + 63), kLow16 = FoldConstant(16 * 8 - 1);
constexpr uint64_t kHigh64 = FoldConstant(64 * 8 + 63), kLow64 = FoldConstant(64 * 8 - 1);
constexpr uint64_t kHigh128 = FoldConstant(128 * 8 + 63), kLow128 = FoldConstant(128 * 8 - 1);

#define XLS_CARRYLESS __attribute__((target("pclmul,sse2")))
#define XLS_CARRYLESS_WIDE __attribute__((target("pclmul,sse2,avx2,vpclmulqdq")))

XLS_CARRYLESS inline __m128i Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

XLS_CARRYLESS inline __m128i Fold(__m128i x, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

// Folds the blocks, in their order, into one, then each further 16 bytes of
// the run into it; the CRC of that block and the last bytes is the result.
XLS_CARRYLESS uint32_t Finish(const __m128i* blocks, int count, const uint8_t* p, size_t n) {
    const __m128i by16 = _mm_set_epi64x(int64_t(kLow16), int64_t(kHigh16));
    __m128i x = blocks[0];
    for (int i = 1; i < count; ++i)
        x = _mm_xor_si128(Fold(x, by16), blocks[i]);
    for (; n >= 16; n -= 16, p += 16)
        x = _mm_xor_si128(Fold(x, by16), Load(p));
    alignas(16) uint8_t last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
    // Register 0 is the inverted CRC 0xFFFFFFFF, and the result comes back
    // inverted, as the caller's CRC.
    return Library(Library(0xFFFFFFFFu, last, 16), p, n);
}

// n >= 64: four blocks moved on 64 bytes at a time.
XLS_CARRYLESS uint32_t Carryless(uint32_t crc, const uint8_t* p, size_t n) {
    const __m128i by64 = _mm_set_epi64x(int64_t(kLow64), int64_t(kHigh64));
    __m128i x[4];
    for (int i = 0; i < 4; ++i)
        x[i] = Load(p + 16 * i);
    x[0] = _mm_xor_si128(x[0], _mm_cvtsi32_si128(int(~crc)));
    for (p += 64, n -= 64; n >= 64; n -= 64, p += 64)
        for (int i = 0; i < 4; ++i)
            x[i] = _mm_xor_si128(Fold(x[i], by64), Load(p + 16 * i));
    return Finish(x, 4, p, n);
}

XLS_CARRYLESS_WIDE inline __m256i LoadWide(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// n >= 128: four pairs of blocks moved on 128 bytes at a time.
XLS_CARRYLESS_WIDE uint32_t CarrylessWide(uint32_t crc, const uint8_t* p, size_t n) {
    const __m256i by128 =
        _mm256_broadcastsi128_si256(_mm_set_epi64x(int64_t(kLow128), int64_t(kHigh128)));
    __m256i x[4];
    for (int i = 0; i < 4; ++i)
        x[i] = LoadWide(p + 32 * i);
    x[0] = _mm256_xor_si256(x[0], _mm256_zextsi128_si256(_mm_cvtsi32_si128(int(~crc))));
    for (p += 128, n -= 128; n >= 128; n -= 128, p += 128)
        for (int i = 0; i < 4; ++i)
            x[i] = _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(x[i], by128, 0x00),
                                                     _mm256_clmulepi64_epi128(x[i], by128, 0x11)),
                                    LoadWide(p + 32 * i));
    __m128i blocks[8];
    for (int i = 0; i < 4; ++i) {
        blocks[2 * i] = _mm256_castsi256_si128(x[i]);
        blocks[2 * i + 1] = _mm256_extracti128_si256(x[i], 1);
    }
    return Finish(blocks, 8, p, n);
}

struct TProcessor {
    bool carryless;
    bool wide;
};

const TProcessor& Processor() {
    static const TProcessor processor = [] {
        __builtin_cpu_init();
        TProcessor p{};
        p.carryless = __builtin_cpu_supports("pclmul") != 0;
        p.wide =
            p.carryless && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq");
        return p;
    }();
    return processor;
}

#endif

uint32_t Taken(TCrc32Road road, uint32_t crc, const uint8_t* p, size_t n) {
    if (road == crIgzip) return n == 0 ? crc : crc32_gzip_refl(crc, p, n);
#ifdef XLS_CRC32_CARRYLESS
    if (road == crCarrylessWide && n >= 128) return CarrylessWide(crc, p, n);
    if (road != crLibrary && n >= 64) return Carryless(crc, p, n);
#else
    (void)road;
#endif
    return Library(crc, p, n);
}

} // namespace

bool XLSCrc32Can(TCrc32Road road) {
#ifdef XLS_CRC32_CARRYLESS
    switch (road) {
    case crCarryless:
        return Processor().carryless;
    case crCarrylessWide:
        return Processor().wide;
    default:
        break;
    }
#endif
    return road == crLibrary || road == crIgzip;
}

uint32_t XLSCrc32On(TCrc32Road road, uint32_t crc, const void* data, size_t length) {
    if (!XLSCrc32Can(road)) road = crLibrary;
    return Taken(road, crc, static_cast<const uint8_t*>(data), length);
}

uint32_t XLSCrc32(uint32_t crc, const void* data, size_t length) {
    return Taken(crIgzip, crc, static_cast<const uint8_t*>(data), length);
}

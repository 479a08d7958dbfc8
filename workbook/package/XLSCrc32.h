#pragma once
// CRC-32 of ZIP entries and zlib streams: the reflected polynomial 0xEDB88320,
// inverted before and after, so that XLSCrc32 gives what zlib's crc32_z
// gives. XLSCrc32 takes igzip's crc32_gzip_refl, which folds with the widest
// carry-less multiply the processor has (512-bit registers where it can, a
// table where it has none): about 2.4 times the rate of the 256-bit folding
// below on the processors of this project's machines. The other roads stay
// for comparison: the project's own folding with the processor's carry-less
// multiply (checked once, at run time), 128 bytes at a time with 256-bit
// registers or 64 bytes at a time with 128-bit ones, its short runs and last
// bytes taken by zlib's crc32_z, and crc32_z alone.
#include <cstddef>
#include <cstdint>

// Continues crc (0 to start) over length more bytes, on igzip's road. No
// bytes leave crc as it is.
uint32_t XLSCrc32(uint32_t crc, const void* data, size_t length);

// The ways of taking a CRC: zlib's, the project's own folding (128-bit,
// 256-bit), igzip's.
enum TCrc32Road { crLibrary, crCarryless, crCarrylessWide, crIgzip };

// Whether this processor can take the road (crLibrary and crIgzip always).
bool XLSCrc32Can(TCrc32Road road);
// XLSCrc32 on the given road; one this processor can not take gives way to
// crLibrary.
uint32_t XLSCrc32On(TCrc32Road road, uint32_t crc, const void* data, size_t length);

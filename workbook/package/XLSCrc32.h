#pragma once
// CRC-32 of ZIP entries and zlib streams: the reflected polynomial 0xEDB88320,
// inverted before and after, so that XLSCrc32 gives what zlib's crc32_z
// gives. Long runs are folded with the processor's carry-less multiply where
// it has one (checked once, at run time): 128 bytes at a time with 256-bit
// registers, or 64 bytes at a time with 128-bit ones. Short runs, the last
// bytes of a run and processors without it take zlib's crc32_z.
#include <cstddef>
#include <cstdint>

// Continues crc (0 to start) over length more bytes, on the widest road this
// processor has. No bytes leave crc as it is.
uint32_t XLSCrc32(uint32_t crc, const void* data, size_t length);

// The ways of taking a CRC, narrowest first.
enum TCrc32Road { crLibrary, crCarryless, crCarrylessWide };

// Whether this processor can take the road (crLibrary always).
bool XLSCrc32Can(TCrc32Road road);
// XLSCrc32 on the given road; one this processor can not take gives way to
// crLibrary.
uint32_t XLSCrc32On(TCrc32Road road, uint32_t crc, const void* data, size_t length);

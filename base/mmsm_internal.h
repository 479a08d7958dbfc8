#pragma once
// Shared between the image sources: entry lookup and image growth.
#include <cstdint>

#include "base/mmsm.h"

namespace mmsm_detail {

// The entry of a handle; null for a handle outside the table.
mmsm_entry* entry(int handle);
// The entry when the handle holds an image (plain or compressed), else null.
mmsm_entry* image(int handle);
// The entry of a handle, the table grown to hold it.
mmsm_entry& make_entry(int handle);
// Allocation for at least the size (8192-byte steps); new bytes zeroed; false
// when memory runs out.
bool reserve(mmsm_entry& e, uint64_t size);
// Frees the image and zeroes the entry.
void clear(mmsm_entry& e);

// The library file header's size, the offset of its flag byte and of the size
// of the extra block behind it.
constexpr uint64_t kHeaderSize = 293;
constexpr uint64_t kFlagsOffset = 8;
constexpr uint64_t kExtraSizeOffset = 67;
constexpr unsigned char kCompressedFlag = 0x80;
// Header plus extra block of an image or header bytes (at least kHeaderSize).
uint64_t header_with_extra(const char* header);

} // namespace mmsm_detail

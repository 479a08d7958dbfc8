/*
 * Adds glibc's in-use heap bytes to its mmapped block bytes, capped at 0x7FFFFFFF.
 */
#include "base/memory_usage.h"

#include <malloc.h>

#include <cstddef>

int32_t get_total_memory_usage() {
    const struct mallinfo2 info = mallinfo2();
    const size_t used = info.uordblks + info.hblkhd;
    return used > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(used);
}

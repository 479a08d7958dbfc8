#pragma once
// The bytes the process has in use on the C heap.
#include <cstdint>

// Bytes in use on the C heap (limited to the int32 range).
int32_t get_total_memory_usage();

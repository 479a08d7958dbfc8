// Feeds arbitrary bytes to the drawing part of a sheet (anchors, pictures,
// shapes with their fills, lines and text) and checks the round trip of
// drawing_round_trip.h.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/workbook/default_max_len.h"
#include "tests/fuzz/workbook/drawing_round_trip.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_defaults::AddDefaultMaxLen(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_drawing::RoundTrip(data, size, false);
    return 0;
}

// Feeds arbitrary bytes to the user shapes part of a chart ("c:userShapes":
// relative and absolute size anchors with shapes under the chart drawing
// prefix) and checks the round trip of drawing_round_trip.h. The workbook
// reader reaches this part only through a chart's relationships, which its
// own fuzz target seldom builds.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/workbook/default_max_len.h"
#include "tests/fuzz/workbook/drawing_round_trip.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_defaults::AddDefaultMaxLen(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_drawing::RoundTrip(data, size, true);
    return 0;
}

// Decodes arbitrary input; whatever decodes must encode and decode back to the
// same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The decoder gets exactly the bytes it may read: a copy on the heap, so a
    // read past its end is caught.
    std::unique_ptr<uint8_t[]> input(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(input.get(), data, size);
    std::unique_ptr<QvBuff> decoded(base64_decode(input.get(), static_cast<unsigned>(size)));
    std::unique_ptr<QvBuff> encoded(
        base64_encode(reinterpret_cast<const unsigned char*>(decoded->data), decoded->length));
    if (encoded->length != (decoded->length + 2) / 3 * 4) std::abort();
    std::unique_ptr<QvBuff> again(
        base64_decode(reinterpret_cast<const unsigned char*>(encoded->data), encoded->length));
    if (again->length != decoded->length ||
        (decoded->length && std::memcmp(again->data, decoded->data, decoded->length) != 0))
        std::abort();
    return 0;
}

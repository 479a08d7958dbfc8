// Feeds arbitrary bytes to the metafile as an enhanced metafile: its header,
// its records and their drawing. Refusals (EInvalidGraphic) are expected;
// crashes, hangs and unbounded memory are not. A metafile that loads has a
// size within the picture limits and writes back the bytes it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/vcl/graphics/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TMetafile metafile;
    try {
        metafile.LoadFromBytes(bytes);
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    if (metafile.Width() < 1 || metafile.Height() < 1 || metafile.Width() > MaxGraphicSide ||
        metafile.Height() > MaxGraphicSide ||
        int64_t(metafile.Width()) * metafile.Height() > MaxGraphicPixels)
        std::abort();
    if (metafile.SaveToBytes() != bytes) std::abort();
    return 0;
}

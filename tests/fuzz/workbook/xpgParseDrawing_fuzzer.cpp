// Feeds arbitrary bytes to the drawing part of a sheet (anchors, pictures,
// shapes with their fills, lines and text), then writes what was read and
// reads that again: parse errors of the input are expected, crashes are not,
// and what the document writes must always read back with its anchors in
// the same order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/exception.h"
#include "tests/fuzz/workbook/default_max_len.h"
#include "workbook/dml/xpgParseDrawing.h"

namespace {

std::string Written(xpgParseDrawing::TXPGDocXLSXDrawing& doc) {
    TMemoryStream out;
    doc.SaveToStream(out);
    return out.AsString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_defaults::AddDefaultMaxLen(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xpgParseDrawing::TXPGDocXLSXDrawing doc(nullptr);
    try {
        TMemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
        doc.LoadFromStream(in);
    } catch (const Exception&) {
    }
    const std::string written = Written(doc);
    xpgParseDrawing::TXPGDocXLSXDrawing again(nullptr);
    try {
        TMemoryStream in(written);
        again.LoadFromStream(in);
    } catch (const Exception&) {
        std::abort(); // the document wrote something it cannot read
    }
    if (Written(again) != written) std::abort(); // a second round changed the part
    return 0;
}

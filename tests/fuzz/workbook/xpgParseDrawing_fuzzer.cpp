// Feeds arbitrary bytes to the drawing part of a sheet (anchors, pictures,
// shapes with their fills, lines and text), then writes what was read and
// reads that again: parse errors of the input are expected, crashes are not,
// what the document writes must always read back, and once written it must
// be written the same way again.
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
    // The first write may still settle what the input left open (say a
    // prefix it used without declaring); from then on a part is written the
    // way it was read.
    std::string written = Written(doc);
    for (int round = 0; round < 2; ++round) {
        xpgParseDrawing::TXPGDocXLSXDrawing again(nullptr);
        try {
            TMemoryStream in(written);
            again.LoadFromStream(in);
        } catch (const Exception&) {
            std::abort(); // the document wrote something it cannot read
        }
        std::string next = Written(again);
        if (round == 1 && next != written) std::abort(); // the part keeps changing
        written = std::move(next);
    }
    return 0;
}

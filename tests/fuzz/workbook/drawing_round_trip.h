// tests/fuzz/workbook/drawing_round_trip.h - the check of the drawing
// fuzz targets: arbitrary bytes read as a sheet's drawing (or a chart's
// user shapes), then what was read written and read again. Parse errors of
// the input are expected, crashes are not; what the document writes must
// always read back, and once written it must be written the same way again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/exception.h"
#include "workbook/dml/xpgParseDrawing.h"

namespace fuzz_drawing {

inline std::string Written(xpgParseDrawing::TXPGDocXLSXDrawing& doc) {
    TMemoryStream out;
    doc.SaveToStream(out, doc.FNS == u"cdr");
    return out.AsString();
}

inline void RoundTrip(const uint8_t* data, size_t size, bool userShapes) {
    xpgParseDrawing::TXPGDocXLSXDrawing doc(nullptr);
    try {
        TMemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
        doc._LoadFromStream(in, userShapes);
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
            again._LoadFromStream(in, userShapes);
        } catch (const Exception&) {
            std::abort(); // the document wrote something it cannot read
        }
        std::string next = Written(again);
        if (round == 1 && next != written) std::abort(); // the part keeps changing
        written = std::move(next);
    }
}

} // namespace fuzz_drawing

// Feeds arbitrary formula texts to the tokenizer and encoder, and arbitrary
// token strings to the decoder, on the formula tests' workbook. Errors are
// expected; crashes are not. A text that compiles must decode to a text
// that compiles again and decodes to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/workbook/model/formula_workbook_fake.h"

namespace {

FormulaCodec& Codec() {
    static FormulaCodec* codec = [] {
        auto* c = new FormulaCodec;
        FillCorpusWorkbook(c->wb);
        c->wb.Errors.SetErrorList(nullptr);
        return c;
    }();
    return *codec;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FormulaCodec& c = Codec();
    if (data[0] & 1) {
        // A token string as it is.
        try {
            c.decoder.Decode(nullptr, 0, data + 1, nullptr, int32_t(size - 1), (data[0] & 2) != 0);
        } catch (const VURORException&) {
        }
        return 0;
    }
    UnicodeString text;
    for (size_t i = 1; i < size; ++i)
        text += char16_t(data[i]);
    try {
        const std::vector<uint8_t> ptgs = c.Encode(text, 2, 3);
        if (ptgs.empty()) return 0;
        const UnicodeString once = c.Decode(ptgs);
        const std::vector<uint8_t> again = c.Encode(once, 2, 3);
        if (again.empty() || c.Decode(again) != once) std::abort();
    } catch (const VURORException&) {
    }
    return 0;
}

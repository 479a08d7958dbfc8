// Rich text as RTF on arbitrary bytes: a text that is no RTF document, too
// large or too deep is refused with VURORException and nothing else; a
// document that reads gives its plain text with runs, and that text written
// as RTF reads back as the same text with the same runs. Font names lose
// the characters the font table cannot carry ("\", "{", "}", ";"), so the
// comparison drops them from the first reading's names too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "workbook/api/XLSRTF5.h"
#include "workbook/api/XLSUtils5.h"

namespace {

// The text with its fonts' names as the writer keeps them; equal fonts that
// now meet become one run.
TXLSRTFText AsWritable(const TXLSRTFText& text) {
    TXLSRTFText out;
    for (size_t r = 0; r < text.Runs.size(); ++r) {
        TXLSRTFFont font = text.Runs[r].Font;
        std::erase_if(font.Name,
                      [](char16_t c) { return c == u'\\' || c == u'{' || c == u'}' || c == u';'; });
        const size_t from = size_t(text.Runs[r].Index);
        const size_t to =
            r + 1 < text.Runs.size() ? size_t(text.Runs[r + 1].Index) : text.Text.size();
        out.Append(UnicodeStringView(text.Text).substr(from, to - from), font);
    }
    return out;
}

bool Same(const TXLSRTFText& a, const TXLSRTFText& b) {
    if (a.Text != b.Text || a.Runs.size() != b.Runs.size()) return false;
    for (size_t r = 0; r < a.Runs.size(); ++r)
        if (a.Runs[r].Index != b.Runs[r].Index || !(a.Runs[r].Font == b.Runs[r].Font)) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    TXLSRTFDocument doc;
    try {
        doc = TXLSRTFReader::Read(input);
    } catch (const VURORException&) {
        return 0;
    }
    const TXLSRTFText text = AsWritable(doc.PlainText());
    const std::string rtf = TXLSRTFWriter::GetRTF(text);
    TXLSRTFDocument again;
    try {
        again = TXLSRTFReader::Read(rtf);
    } catch (const VURORException&) {
        std::abort(); // the writer wrote what the reader refuses
    }
    if (!Same(AsWritable(again.PlainText()), text)) std::abort();
    return 0;
}

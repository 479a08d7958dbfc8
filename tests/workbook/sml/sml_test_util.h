#pragma once
// Helpers of the SpreadsheetML element tests: a part document that collects
// its notices, loading from a text, saving a part to a text, and the written
// XML in a compact form (no declaration, no line breaks, no blank before the
// end of a tag).
#include <string>
#include <vector>

#include "base/wide_string.h"
#include "platform/win/code_page.h"
#include "workbook/package/Streams.h"
#include "workbook/sml/xpgParserXLSX.h"

namespace sml_test {

inline constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// xmlns="main" (and xmlns:r) as written into a test document.
inline std::string Ns(bool withR = false) {
    std::string s = std::string(" xmlns=\"") + kMain + "\"";
    if (withR) s += std::string(" xmlns:r=\"") + kRel + "\"";
    return s;
}

inline std::string U8(const UnicodeString& text) {
    return win::wide_to_utf8(text);
}
inline UnicodeString U16(const std::string& text) {
    return win::utf8_to_wide(text);
}

// The written XML without its declaration, line breaks and the blank the
// writer leaves after the last attribute.
inline std::string Compact(std::string xml) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    if (xml.compare(0, decl.size(), decl) == 0) xml.erase(0, decl.size());
    std::string out;
    for (size_t i = 0; i < xml.size(); ++i) {
        char c = xml[i];
        if (c == '\r') continue;
        if (c == ' ' && i + 1 < xml.size() && (xml[i + 1] == '>' || xml[i + 1] == '/') && i > 0 &&
            xml[i - 1] == '"')
            continue;
        out += c;
    }
    return out;
}

struct Doc {
    xpgParserXLSX::TXPGDocXLSX doc;
    std::vector<std::string> notices;

    Doc() {
        doc.FErrors.SetErrorEvent([this](TXpgPErrors& e) { notices.push_back(U8(e.FErrorText)); });
    }
    void Load(const std::string& xml) {
        TMemoryStream s(xml);
        doc.LoadFromStream(s);
    }
    template <class TPart> std::string Save() {
        TMemoryStream out;
        doc.SaveToStream<TPart>(out);
        return out.AsString();
    }
    template <class TPart> std::string SaveCompact() { return Compact(Save<TPart>()); }
    // Replaces the root attributes with the main namespace line.
    void MainNamespace(bool withR = false) {
        auto& lines = doc.FRoot.FRootAttributes;
        lines.Clear();
        lines.Add(U16(std::string("xmlns=\"") + kMain + "\""));
        if (withR) lines.Add(U16(std::string("xmlns:r=\"") + kRel + "\""));
    }
};

} // namespace sml_test

// The cells a kept pivot table part covers: the "ref" of its <location>
// element (the first child of the part's root), found by a scan of the part's
// bytes and rewritten in place, so that nothing else of the part changes.
#include "workbook/model/Xc12PivotTables5.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

bool IsXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the value of an attribute of the first element of that local name
// at that depth (the root at 0, its children at 1) lies in the part (start
// and length); false when there is none.
bool FindAttribute(std::string_view xml, int wantedDepth, std::string_view element,
                   std::string_view wantedAttribute, size_t& at, size_t& length) {
    int depth = 0;
    size_t i = 0;
    auto skipTo = [&](const char* end) {
        const size_t found = xml.find(end, i);
        i = found == std::string_view::npos ? xml.size() : found + std::strlen(end);
    };
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        if (xml.compare(i, 4, "<!--") == 0) {
            skipTo("-->");
            continue;
        }
        if (xml.compare(i, 9, "<![CDATA[") == 0) {
            skipTo("]]>");
            continue;
        }
        if (xml.compare(i, 2, "<?") == 0) {
            skipTo("?>");
            continue;
        }
        if (xml.compare(i, 2, "<!") == 0) { // a document type: nothing inside counts
            skipTo(">");
            continue;
        }
        if (xml.compare(i, 2, "</") == 0) {
            --depth;
            skipTo(">");
            continue;
        }
        // A start tag: its name, then its attributes up to the closing ">".
        size_t j = i + 1;
        while (j < xml.size() && !IsXmlBlank(xml[j]) && xml[j] != '/' && xml[j] != '>')
            ++j;
        std::string_view name = xml.substr(i + 1, j - i - 1);
        if (const size_t colon = name.find(':'); colon != std::string_view::npos)
            name = name.substr(colon + 1);
        const bool wanted = depth == wantedDepth && name == element;
        bool empty = false;
        while (j < xml.size() && xml[j] != '>') {
            if (xml[j] == '/') {
                empty = true;
                ++j;
                continue;
            }
            if (IsXmlBlank(xml[j])) {
                ++j;
                continue;
            }
            // name = "value" (or 'value')
            const size_t nameStart = j;
            while (j < xml.size() && xml[j] != '=' && !IsXmlBlank(xml[j]) && xml[j] != '>')
                ++j;
            const std::string_view attribute = xml.substr(nameStart, j - nameStart);
            while (j < xml.size() && (IsXmlBlank(xml[j]) || xml[j] == '='))
                ++j;
            if (j >= xml.size() || (xml[j] != '"' && xml[j] != '\'')) return false;
            const char quote = xml[j];
            const size_t close = xml.find(quote, j + 1);
            if (close == std::string_view::npos) return false;
            if (wanted && attribute == wantedAttribute) {
                at = j + 1;
                length = close - j - 1;
                return true;
            }
            j = close + 1;
        }
        if (wanted) return false; // the element has no such attribute
        if (!empty) ++depth;
        i = j;
    }
    return false;
}

bool FindLocationRef(std::string_view xml, size_t& at, size_t& length) {
    return FindAttribute(xml, 1, "location", "ref", at, length);
}

UnicodeString AttributeText(std::string_view xml, size_t at, size_t length) {
    UnicodeString text;
    for (size_t k = 0; k < length; ++k)
        text += char16_t(static_cast<unsigned char>(xml[at + k]));
    return text;
}

bool ReadArea(const UnicodeString& text, TXLSCellArea& area) {
    int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    if (!AreaStrToColRow(text, col1, row1, col2, row2)) return false;
    area = SetCellArea(col1, row1, col2, row2);
    return true;
}

// A small count attribute of <location> (0 when missing or not a number).
int32_t LocationCount(std::string_view xml, std::string_view attribute) {
    size_t at = 0, length = 0;
    if (!FindAttribute(xml, 1, "location", attribute, at, length)) return 0;
    int32_t n = 0;
    for (size_t k = 0; k < length; ++k) {
        const char c = xml[at + k];
        if (c < '0' || c > '9' || n > 10000) return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

bool TXc12PivotTableDefinition::GetLocation(TXLSCellArea& area) const {
    size_t at = 0, length = 0;
    if (!FindLocationRef(Data, at, length)) return false;
    return ReadArea(AttributeText(Data, at, length), area);
}

bool TXc12PivotTableDefinition::SetLocation(const TXLSCellArea& area) {
    size_t at = 0, length = 0;
    TXLSCellArea current;
    if (!GetLocation(current) || !FindLocationRef(Data, at, length)) return false;
    const UnicodeString text = CellAreaToAreaStr(area);
    Data.replace(at, length, std::string(text.begin(), text.end()));
    return true;
}

bool TXc12PivotTableDefinition::GetExtent(TXLSCellArea& area) const {
    if (!GetLocation(area)) return false;
    // The page fields (report filters) stand above the table, a row apart:
    // one row each, a label and a value column each.
    const int32_t rows = LocationCount(Data, "rowPageCount");
    const int32_t cols = LocationCount(Data, "colPageCount");
    if (rows > 0) {
        area.Row1 = std::max(0, area.Row1 - rows - 1);
        area.Col2 = std::min(XLS_MAXCOL, std::max(area.Col2, area.Col1 + 3 * std::max(cols, 1) - 2));
    }
    return true;
}

bool XLSPivotCacheSource(const std::string& part, UnicodeString& sheet, TXLSCellArea& area) {
    size_t at = 0, length = 0;
    if (!FindAttribute(part, 2, "worksheetSource", "ref", at, length)) return false;
    if (!ReadArea(AttributeText(part, at, length), area)) return false;
    sheet.clear();
    if (FindAttribute(part, 2, "worksheetSource", "sheet", at, length))
        sheet = AttributeText(part, at, length);
    return true;
}

bool XLSSetPivotCacheSource(std::string& part, const TXLSCellArea& area) {
    size_t at = 0, length = 0;
    if (!FindAttribute(part, 2, "worksheetSource", "ref", at, length)) return false;
    const UnicodeString text = CellAreaToAreaStr(area);
    part.replace(at, length, std::string(text.begin(), text.end()));
    return true;
}

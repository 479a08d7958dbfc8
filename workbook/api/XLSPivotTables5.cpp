// The pivot tables of a worksheet: the tables' places as relative cells and
// caches made over an area.
#include "workbook/api/XLSPivotTables5.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/win/code_page.h"
#include "workbook/api/XLSWorksheet5.h"

// The list owns the table and the caller gets a borrowed pointer. It survives later additions,
// since the vector moves only the unique_ptrs, but not Clear. Fields stays empty for a table made
// this way.
TXLSPivotTable* TXLSPivotTables::Edit(TXc12PivotTableDefinition* definition,
                                      std::unique_ptr<TXLSRelCellsImpl> destination,
                                      std::unique_ptr<TXLSRelCellsImpl> source) {
    auto table = std::make_unique<TXLSPivotTable>();
    table->Definition = definition;
    table->Destination = std::move(destination);
    table->Source = std::move(source);
    FItems.push_back(std::move(table));
    return FItems.back().get();
}

// The table joins the list only when all its fields are complete, so an exception on the way
// leaves the list unchanged. A null source raises the same error as one that is too short.
TXLSPivotTable* TXLSPivotTables::MakeCache(std::unique_ptr<TXLSRelCellsImpl> source) {
    if (!source || source->Height() < 2)
        throw VURORException("Pivot table source must have at least two rows");
    auto table = std::make_unique<TXLSPivotTable>();
    for (int32_t c = 0; c < source->Width(); ++c) {
        TXLSPivotField field;
        field.Name = source->GetAsString(c, 0);
        // The number is the column's position within the source, counted from 1: an empty heading
        // in the third column gives "Column3", wherever the source lies on the sheet.
        if (field.Name.empty()) field.Name = u"Column" + XLSIntToStr(c + 1);
        std::set<UnicodeString> seen;
        bool numeric = true, any = false;
        for (int32_t r = 1; r < source->Height(); ++r) {
            const TXLSCellType type = source->GetCellType(c, r);
            const UnicodeString text = source->GetAsString(c, r);
            // The set answers whether a text was met before, while Items keeps the order of first
            // appearance. This runs ahead of the type test, so the text of a blank cell becomes an
            // item too.
            if (seen.insert(text).second) field.Items.push_back(text);
            if (type == xctFloat || type == xctFloatFormula) {
                const double v = source->GetAsFloat(c, r);
                field.Min = any ? std::min(field.Min, v) : v;
                field.Max = any ? std::max(field.Max, v) : v;
                any = true;
            } else if (type != xctNone && type != xctBlank) {
                numeric = false;
            }
        }
        // Blank cells do not spoil a numeric column, but at least one number is required. The
        // values 5, blank, 2 give Numeric with Min 2 and Max 5; a column of blanks alone is not
        // numeric.
        field.Numeric = numeric && any;
        table->Fields.push_back(std::move(field));
    }
    // The source is handed over only here because the loops above still read from it.
    table->Source = std::move(source);
    FItems.push_back(std::move(table));
    return FItems.back().get();
}

namespace {

// The value of attribute name within the element text, XML entities read.
bool Attribute(const std::string& element, const std::string& name, UnicodeString& value) {
    for (size_t at = element.find(name + "="); at != std::string::npos;
         at = element.find(name + "=", at + 1)) {
        // A match must follow white space, otherwise looking for ref would also stop at the tail
        // of a longer name such as xref.
        if (at > 0 && element[at - 1] != ' ' && element[at - 1] != '\t' && element[at - 1] != '\n' &&
            element[at - 1] != '\r')
            continue;
        size_t q = at + name.size() + 1;
        if (q >= element.size() || (element[q] != '"' && element[q] != '\'')) return false;
        const char quote = element[q];
        // The value ends at the same kind of quote that opened it, so the other kind may occur
        // inside.
        const size_t end = element.find(quote, q + 1);
        if (end == std::string::npos) return false;
        std::string raw = element.substr(q + 1, end - q - 1), text;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                text += raw[i];
                continue;
            }
            static const struct {
                const char* entity;
                char c;
            } entities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'},
                            {"&apos;", '\''}};
            bool known = false;
            for (const auto& e : entities)
                if (raw.compare(i, std::strlen(e.entity), e.entity) == 0) {
                    text += e.c;
                    // Skips the entity except for its last character, which the loop's own
                    // increment passes. The decoded character is not scanned again, so "&amp;lt;"
                    // yields the text "&lt;" and not "<".
                    i += std::strlen(e.entity) - 1;
                    known = true;
                    break;
                }
            if (!known) text += raw[i];
        }
        value = win::utf8_to_wide(text);
        return true;
    }
    return false;
}

} // namespace

bool XLSPivotCacheWorksheetSource(const std::string& part, UnicodeString& sheet,
                                  UnicodeString& ref) {
    for (size_t at = part.find("worksheetSource"); at != std::string::npos;
         at = part.find("worksheetSource", at + 1)) {
        // Accepts the element with or without a namespace prefix. The closing tag of an unprefixed
        // element has a slash before the name and is passed over.
        if (at == 0 || (part[at - 1] != '<' && part[at - 1] != ':')) continue;
        const size_t end = part.find('>', at);
        if (end == std::string::npos) return false;
        const std::string element = part.substr(at, end - at);
        // The first matching element decides. ref may already be filled when sheet turns out to be
        // missing, so the outputs count only when the result is true.
        return Attribute(element, "ref", ref) && Attribute(element, "sheet", sheet);
    }
    return false;
}

/*
 * Joins string lists into delimited text, splits such text again, and writes a list of whatever
 * type to XML as one joined element or as one element per item. The two writers reach the items
 * only through the virtual GetDelimitedText, Count and GetAsString, so they do not depend on the
 * item type. Joining and splitting a string list share FDelimiter and one set of quoting rules, so
 * the delimiter must be the same in both directions for the items to come back.
 */
#include "workbook/package/xpgPLists.h"

#include "base/exception.h"
#include "workbook/package/xpgPXML.h"

void TBaseXpgList::CheckIndex(int index, int count) {
    if (index < 0 || index >= count)
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}

void TBaseXpgList::Write(TXpgWriteXML& writer, UnicodeStringView name) const {
    UnicodeString text = GetDelimitedText();
    if (!text.empty()) writer.SimpleTextTag(name, text);
}

void TBaseXpgList::WriteElements(TXpgWriteXML& writer, UnicodeStringView name) const {
    for (int i = 0; i < Count(); ++i)
        writer.SimpleTextTag(name, GetAsString(i));
}

uint32_t TLongwordXpgTraits::FromText(const UnicodeString& text) {
    uint32_t value = 0;
    if (!XmlTryStrToInt(text, value))
        throw Exception(u"'" + text + u"' is not a valid integer value");
    return value;
}

void TStringXpgList::AddNameValue(const UnicodeString& name, const UnicodeString& value) {
    FItems.push_back(name + u"=\"" + value + u"\" ");
}

const UnicodeString& TStringXpgList::GetItems(int index) const {
    CheckIndex(index, Count());
    return FItems[size_t(index)];
}

void TStringXpgList::SetItems(int index, const UnicodeString& text) {
    CheckIndex(index, Count());
    FItems[size_t(index)] = text;
}

int TStringXpgList::IndexOf(const UnicodeString& text) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (SameTextAscii(FItems[i], text)) return int(i);
    return -1;
}

UnicodeString TStringXpgList::Text() const {
    UnicodeString out;
    for (auto& item : FItems)
        out += item + u"\r\n";
    return out;
}

UnicodeString TStringXpgList::GetDelimitedText() const {
    // Without this case a single empty item would join to an empty text, which SetDelimitedText
    // reads back as no items at all.
    if (FItems.size() == 1 && FItems[0].empty()) return u"\"\"";
    UnicodeString out;
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (i > 0) out += FDelimiter;
        const UnicodeString& item = FItems[i];
        if (item.find(FDelimiter) == UnicodeString::npos &&
            item.find(u'"') == UnicodeString::npos) {
            out += item;
            continue;
        }
        out += u'"';
        // With a space as delimiter, the item a "b comes out as "a ""b".
        for (char16_t c : item) {
            if (c == u'"') out += u'"';
            out += c;
        }
        out += u'"';
    }
    return out;
}

void TStringXpgList::SetDelimitedText(const UnicodeString& text) {
    Clear();
    if (text.empty()) return;
    size_t i = 0;
    for (;;) {
        UnicodeString item;
        if (i < text.size() && text[i] == u'"') {
            ++i;
            while (i < text.size()) {
                // A doubled quote stands for one quote character and the part goes on; a lone one
                // closes it.
                if (text[i] == u'"') {
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        }
        // Takes an unquoted part, and also whatever follows a closing quote: "a b"c becomes the
        // single item a bc.
        while (i < text.size() && text[i] != FDelimiter)
            item += text[i++];
        FItems.push_back(item);
        if (i >= text.size()) break;
        ++i; // the delimiter; a final one adds an empty last item
    }
}

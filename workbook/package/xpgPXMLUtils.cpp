/*
 * Turns the raw UTF-8 spans of attributes and element text into UTF-16 strings and answers lookups
 * by attribute name. The list only points at the reader's array, and Entry converts a span when
 * its name or value is first asked for, so that has to happen while the reader's buffer still
 * holds the tag. Lookups search an index sorted on demand, which every change of the names or the
 * count marks stale. Between BeginSnatch and EndSnatch a lookup also flags the entry it hits, so
 * that the ones nobody asked for can be listed.
 */
#include "workbook/package/xpgPXMLUtils.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "workbook/package/xpgPLists.h"
#include "workbook/package/xpgPUtils.h"

namespace {

// The number of a numeric reference body (after "&#"), or -1.
int64_t ParseReferenceNumber(std::string_view body) {
    // The prefix picks the base: "65" is read as decimal, "x41", "0x41" and "$41" as hexadecimal,
    // all giving 65. Digits must fill the whole body, so "12a", a bare "x" and a number beyond 32
    // bits give -1. The 64-bit result keeps -1 apart from 4294967295.
    int base = 10;
    if (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        base = 16;
        body.remove_prefix(2);
    } else if (!body.empty() && (body[0] == 'x' || body[0] == 'X' || body[0] == '$')) {
        base = 16;
        body.remove_prefix(1);
    }
    if (body.empty()) return -1;
    uint32_t value = 0;
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value, base);
    if (error != std::errc() || end != body.data() + body.size()) return -1;
    return value;
}

// The cast makes the lead and continuation bytes of UTF-8 count as name bytes where char is
// signed; without it they would compare below the blank and end the name.
bool IsReferenceNameByte(char c) {
    return c != '&' && c != ';' && c != '<' && static_cast<unsigned char>(c) > ' ';
}

// The bytes with their line ends as XML reads them: CR LF and a lone CR are LF.
void AppendLines(std::string& out, const char* from, const char* to) {
    for (const char* p = from; p < to; ++p) {
        if (*p != '\r') {
            out += *p;
        } else {
            out += '\n';
            if (p + 1 < to && p[1] == '\n') ++p;
        }
    }
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

} // namespace

UnicodeString XpgDecodeEscapes(const UnicodeString& text) {
    // Most texts hold no escape and are returned without building a second string.
    size_t at = text.find(u"_x");
    if (at == UnicodeString::npos) return text;
    UnicodeString out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // An escape takes seven units, so the last one read is i + 6. Each is decoded once and
        // skipped whole: "_x005F_x000D_" gives "_" and then copies "x000D_" as it stands, so the
        // result is the literal text "_x000D_".
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int a = HexValue(text[i + 2]), b = HexValue(text[i + 3]), c = HexValue(text[i + 4]),
                d = HexValue(text[i + 5]);
            if (a >= 0 && b >= 0 && c >= 0 && d >= 0) {
                // Four bits per digit: "_x0041_" gives 4 << 4 | 1 = 0x41, the letter A.
                out += char16_t((a << 12) | (b << 8) | (c << 4) | d);
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

bool XpgPlainText(std::string_view bytes) {
    for (char c : bytes)
        if (c == '&' || c == '<' || c == '_' || c == '\r' || static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

UnicodeString XpgDecodeText(const char* start, const char* end) {
    // Plain ASCII without markup is by far the most frequent text.
    if (XpgPlainText(std::string_view(start, size_t(end - start))))
        return AsciiToUnicode(std::string_view(start, size_t(end - start)));

    // Everything is gathered as UTF-8 first and converted once at the end, so characters written
    // directly and those from references go through the same conversion.
    std::string bytes;
    bytes.reserve(size_t(end - start));
    const char* p = start;
    while (p < end) {
        char c = *p;
        if (c == '<' && end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
            const char* body = p + 9;
            const char* close = body;
            while (close + 2 < end && !(close[0] == ']' && close[1] == ']' && close[2] == '>'))
                ++close;
            // The search stops when fewer than three bytes are left, so reaching that point means
            // no "]]>" was found.
            if (close + 2 >= end) close = end; // unterminated: the rest is the section
            AppendLines(bytes, body, close);
            p = close == end ? end : close + 3;
            continue;
        }
        if (c == '\r') { // CR LF and a lone CR are one line feed
            bytes += '\n';
            p += p + 1 < end && p[1] == '\n' ? 2 : 1;
            continue;
        }
        if (c != '&') {
            bytes += c;
            ++p;
            continue;
        }
        const char* name = p + 1;
        const char* semi = name;
        while (semi < end && IsReferenceNameByte(*semi))
            ++semi;
        // A "&" followed by a blank, another "&", a "<" or the end of the text is no reference.
        // Only the "&" is consumed here, so in "a && b" the second one is examined afresh.
        if (semi >= end || *semi != ';' || semi == name) {
            bytes += '&'; // not a reference: kept as written
            ++p;
            continue;
        }
        std::string_view ref(name, size_t(semi - name));
        // Scanning goes on behind the semicolon and the replacement is never read again:
        // "&amp;lt;" gives the text "&lt;", not "<".
        p = semi + 1;
        if (ref[0] == '#') {
            int64_t number = ParseReferenceNumber(ref.substr(1));
            if (number < 0)
                bytes += '_';
            else // no character (0, a surrogate, beyond U+10FFFF) gives U+FFFD
                win::append_utf8(bytes, number == 0 ? 0xFFFD : char32_t(number));
        } else if (ref == "lt") {
            bytes += '<';
        } else if (ref == "gt") {
            bytes += '>';
        } else if (ref == "amp") {
            bytes += '&';
        } else if (ref == "apos") {
            bytes += '\'';
        } else if (ref == "quot") {
            bytes += '"';
        }
        // any other named reference is removed: no entity is ever expanded
    }
    // The escapes come last, so one whose underscore was written as a numeric reference is
    // resolved too.
    return XpgDecodeEscapes(win::utf8_to_wide(bytes));
}

// ---- attribute list -----------------------------------------------------------

void TXpgXMLAttributeList::Add(TXpgXmlAttributeArray& attributes, int count) {
    FAttributes = &attributes;
    FCount = count;
    FSorted = false;
    for (int i = 0; i < count; ++i) {
        TXpgXmlAttribute& a = attributes[size_t(i)];
        // A reused array may still hold the strings of an earlier tag; clearing Decoded makes
        // Entry read the new spans.
        a.Decoded = false;
        a.Flag = 0;
    }
}

void TXpgXMLAttributeList::Decode(TXpgXmlAttribute& a) {
    a.sAttr = AsciiToUnicode(std::string_view(a.Attribute.pStart, a.Attribute.Length()));
    a.sVal = XpgDecodeText(a.Value.pStart, a.Value.pEnd);
    a.Decoded = true;
}

void TXpgXMLAttributeList::Add(const UnicodeString& name, const UnicodeString& value) {
    if (FAttributes != &FOwnAttributes) {
        // Leave the reader's array alone: continue in an array of our own.
        for (int i = 0; i < FCount; ++i)
            Entry(i);
        FOwnAttributes.assign(FAttributes->begin(), FAttributes->begin() + FCount);
        FAttributes = &FOwnAttributes;
    }
    // Grows in steps, so with 3 entries in use the array becomes 258 long and the next additions
    // need no resize. FCount, not the array's size, tells how many entries are valid.
    if (size_t(FCount) >= FOwnAttributes.size()) FOwnAttributes.resize(size_t(FCount) + 255);
    TXpgXmlAttribute& a = FOwnAttributes[size_t(FCount++)];
    // A fresh entry has Decoded set and null spans, so Entry never tries to convert it.
    a = TXpgXmlAttribute();
    a.sAttr = name;
    a.sVal = value;
    FSorted = false;
}

void TXpgXMLAttributeList::Assign(const TXpgXmlAttributeArray& attributes, int count) {
    for (int i = 0; i < count; ++i) {
        // Works on a copy, so the caller's entries stay undecoded.
        TXpgXmlAttribute a = attributes[size_t(i)];
        if (!a.Decoded) Decode(a);
        Add(a.sAttr, a.sVal);
    }
}

void TXpgXMLAttributeList::Clear() {
    FCount = 0;
    FSorted = false;
}

// The hashes read the raw span and not sAttr: they need no decoding, still cover the prefix after
// ClearNamespace, and say nothing about entries added as strings.
uint32_t TXpgXMLAttributeList::GetHashA(int index) const {
    auto& a = (*FAttributes)[size_t(index)].Attribute;
    return XpgHashA(a.pStart, a.pEnd);
}
uint32_t TXpgXMLAttributeList::GetHashB(int index) const {
    auto& a = (*FAttributes)[size_t(index)].Attribute;
    return XpgHashB(a.pStart, a.pEnd);
}
uint32_t TXpgXMLAttributeList::GetHashC(int index) const {
    auto& a = (*FAttributes)[size_t(index)].Attribute;
    return XpgHashC(a.pStart, a.pEnd);
}
uint32_t TXpgXMLAttributeList::GetHashD(int index) const {
    auto& a = (*FAttributes)[size_t(index)].Attribute;
    return XpgHashD(a.pStart, a.pEnd);
}

UnicodeString TXpgXMLAttributeList::AsXmlText2(int index) const {
    const TXpgXmlAttribute& a = Entry(index);
    UnicodeString value;
    value.reserve(a.sVal.size());
    for (char16_t c : a.sVal) {
        switch (c) {
        case u'&':
            value += u"&amp;";
            break;
        case u'<':
            value += u"&lt;";
            break;
        case u'"':
            value += u"&quot;";
            break;
        default:
            value += c;
        }
    }
    return a.sAttr + u"=\"" + value + u"\"";
}

UnicodeString TXpgXMLAttributeList::AsXmlText() const {
    UnicodeString out;
    for (int i = 0; i < FCount; ++i) {
        if (i > 0) out += u' ';
        out += AsXmlText2(i);
    }
    return TrimText(out);
}

void TXpgXMLAttributeList::Sort() {
    // Sorts indices and leaves the entries in document order: for the names r, a, m the list
    // becomes 1, 2, 0. Comparing names decodes every entry.
    FSortList.resize(size_t(FCount));
    for (int i = 0; i < FCount; ++i)
        FSortList[size_t(i)] = i;
    // Being stable, the sort keeps equal names in document order, and lower_bound in Find then
    // returns the first of them.
    std::stable_sort(FSortList.begin(), FSortList.end(),
                     [this](int a, int b) { return Entry(a).sAttr < Entry(b).sAttr; });
    FSorted = true;
}

int TXpgXMLAttributeList::Find(const UnicodeString& name) {
    if (!FSorted) Sort();
    auto it = std::lower_bound(
        FSortList.begin(), FSortList.end(), name,
        [this](int index, const UnicodeString& key) { return Entry(index).sAttr < key; });
    if (it == FSortList.end() || Entry(*it).sAttr != name) return -1;
    if (FSnatching) Entry(*it).Flag = 1;
    return *it;
}

bool TXpgXMLAttributeList::Find(const UnicodeString& name, UnicodeString& value) {
    int index = Find(name);
    // A missing attribute empties value, so a default set beforehand by the caller does not
    // survive.
    value = index >= 0 ? TrimText(Entry(index).sVal) : UnicodeString();
    return index >= 0;
}

UnicodeString TXpgXMLAttributeList::AsString(const UnicodeString& name) {
    UnicodeString value;
    Find(name, value);
    return value;
}

UnicodeString TXpgXMLAttributeList::AsStringDef(const UnicodeString& name,
                                                const UnicodeString& defaultValue) {
    UnicodeString value;
    return Find(name, value) ? value : defaultValue;
}

int32_t TXpgXMLAttributeList::AsIntegerDef(const UnicodeString& name, int32_t defaultValue) {
    UnicodeString value;
    if (!Find(name, value)) return defaultValue;
    if (value == u"unbounded") return 2147483647;
    int32_t number = 0;
    return XmlTryStrToInt(value, number) ? number : defaultValue;
}

bool TXpgXMLAttributeList::AsBoolDef(const UnicodeString& name, bool defaultValue) {
    UnicodeString value;
    if (!Find(name, value)) return defaultValue;
    bool result = defaultValue;
    return XmlTryStrToBool(value, result) ? result : defaultValue;
}

int TXpgXMLAttributeList::AsEnumDef(const UnicodeString& name, const UnicodeString* names,
                                    int highIndex, int defaultValue) {
    UnicodeString value;
    if (!Find(name, value)) return defaultValue;
    // highIndex is the last valid index, not the count. The comparison is case-sensitive.
    for (int i = 0; i <= highIndex; ++i)
        if (names[i] == value) return i;
    // The result alone cannot tell an unknown text from a missing attribute, so the text is kept
    // for EnumError; a later one replaces it.
    if (FSnatching) FBadEnumValue = value;
    return defaultValue;
}

void TXpgXMLAttributeList::CollectPrefixed(const UnicodeString& prefix, TStringXpgList& list) {
    for (int i = 0; i < FCount; ++i) {
        TXpgXmlAttribute& a = Entry(i);
        // Without a colon the whole name is the head, so the prefix "xmlns" collects both "xmlns"
        // and "xmlns:r". The prefix is given without its colon, which the head never contains.
        UnicodeString head = a.sAttr.substr(0, a.sAttr.find(u':'));
        if (head.compare(0, prefix.size(), prefix) == 0) {
            list.Add(a.sAttr + u"=" + a.sVal);
            a.Flag = 1;
        }
    }
}

void TXpgXMLAttributeList::EndSnatch(TStringXpgList& unused) {
    FSnatching = false;
    unused.Clear();
    for (int i = 0; i < FCount; ++i)
        if (Entry(i).Flag == 0) unused.Add(Entry(i).sAttr);
}

UnicodeString TXpgXMLAttributeList::EnumError() {
    UnicodeString value = std::move(FBadEnumValue);
    // A moved-from string has no specified content; clearing it makes the next call return empty
    // until another bad value is met.
    FBadEnumValue.clear();
    return value;
}

void TXpgXMLAttributeList::ClearNamespace() {
    for (int i = 0; i < FCount; ++i) {
        // Going through Entry decodes the name first; otherwise a later decoding would bring the
        // prefix back.
        UnicodeString& name = Entry(i).sAttr;
        size_t colon = name.find(u':');
        if (colon != UnicodeString::npos) name.erase(0, colon + 1);
    }
    // Shortened names sort differently: "b:a" and "a:b" swap places as "a" and "b".
    FSorted = false;
}

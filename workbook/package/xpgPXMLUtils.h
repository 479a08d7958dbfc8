#pragma once
// The attributes of the start tag the XML reader is reporting, and the
// decoding of element text and attribute values shared by both.
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/wide_string.h"
#include "workbook/package/xpgPNames.h"

class TStringXpgList;

// A byte span in the reader's buffer: [pStart, pEnd). Valid only while the
// reader reports the token it belongs to.
struct TXpgXMLString {
    char* pStart = nullptr;
    char* pEnd = nullptr;
    size_t Length() const { return size_t(pEnd - pStart); }
    bool Empty() const { return pEnd <= pStart; }
};

// One attribute: the raw spans and, once the list has decoded them, the name
// as written (prefix included) and the decoded value. The list decodes an
// entry when it is first asked for it, so the attributes nobody reads cost no
// text conversion.
struct TXpgXmlAttribute {
    TXpgXMLString Attribute;
    TXpgXMLString Value;
    UnicodeString sAttr;
    UnicodeString sVal;
    int32_t Flag = 0;
    bool Decoded = true; // sAttr and sVal hold the spans' texts
};
using TXpgXmlAttributeArray = std::vector<TXpgXmlAttribute>;

// Decodes an element text or attribute value: line ends written as they are
// become line feeds (CR LF and a lone CR, as XML reads them; a carriage
// return written as "&#13;" or "_x000D_" stays one); CDATA sections are
// taken as they stand; "&lt;", "&gt;", "&amp;", "&apos;", "&quot;" and numeric
// references (decimal or hexadecimal after x, X, 0x, 0X, $; above U+FFFF as a
// surrogate pair; an unparsable number gives "_") are replaced, other named
// references are removed, a "&" without a reference stays; the bytes are read
// as UTF-8 (invalid bytes give U+FFFD); finally the "_xHHHH_" escapes of
// ECMA-376 give their character ("_x005F_" the underscore itself).
UnicodeString XpgDecodeText(const char* start, const char* end);
// True for bytes that decode to themselves: ASCII without "&", "<", "_" and CR.
bool XpgPlainText(std::string_view bytes);
// Only the "_xHHHH_" step, on an already decoded text.
UnicodeString XpgDecodeEscapes(const UnicodeString& text);

// The four name hashes (workbook/package/xpgPNames.h) over the bytes of a name
// as written.
inline uint32_t XpgHashA(const char* start, const char* end) {
    return XpgHashA(std::string_view(start, size_t(end - start)));
}
inline uint32_t XpgHashB(const char* start, const char* end) {
    return XpgHashB(std::string_view(start, size_t(end - start)));
}
inline uint32_t XpgHashC(const char* start, const char* end) {
    return XpgHashC(std::string_view(start, size_t(end - start)));
}
inline uint32_t XpgHashD(const char* start, const char* end) {
    return XpgHashD(std::string_view(start, size_t(end - start)));
}

class TXpgXMLAttributeList {
public:
    TXpgXMLAttributeList() = default;
    TXpgXMLAttributeList(const TXpgXMLAttributeList&) = delete;
    TXpgXMLAttributeList& operator=(const TXpgXMLAttributeList&) = delete;

    // Fills the list from the reader's array (taken by reference); names and
    // values are decoded when first asked for, while the reader reports the
    // tag.
    void Add(TXpgXmlAttributeArray& attributes, int count);
    // Appends a decoded entry of the list's own.
    void Add(const UnicodeString& name, const UnicodeString& value);
    // Appends copies of the decoded strings of the given entries.
    void Assign(const TXpgXmlAttributeArray& attributes, int count);
    void Clear();

    int Count() const { return FCount; }
    const UnicodeString& GetAttributes(int index) const { return Entry(index).sAttr; }
    const UnicodeString& GetValues(int index) const { return Entry(index).sVal; }
    // The name as written and its hashes; valid only while the reader reports
    // the tag (the hashes and the name cover the same bytes).
    std::string_view GetNameView(int index) const {
        const TXpgXMLString& a = (*FAttributes)[size_t(index)].Attribute;
        return std::string_view(a.pStart, a.Length());
    }
    uint32_t GetHashA(int index) const;
    uint32_t GetHashB(int index) const;
    uint32_t GetHashC(int index) const;
    uint32_t GetHashD(int index) const;
    // name="value", the value escaped for an attribute.
    UnicodeString AsXmlText2(int index) const;
    // Every entry in that form, joined by single spaces.
    UnicodeString AsXmlText() const;

    // Index of the entry with that name (case-sensitive), or -1.
    int Find(const UnicodeString& name);
    // The value with white space trimmed at both ends, when present.
    bool Find(const UnicodeString& name, UnicodeString& value);
    UnicodeString AsString(const UnicodeString& name);
    UnicodeString AsStringDef(const UnicodeString& name, const UnicodeString& defaultValue);
    // "unbounded" gives 2147483647.
    int32_t AsIntegerDef(const UnicodeString& name, int32_t defaultValue);
    bool AsBoolDef(const UnicodeString& name, bool defaultValue);
    int AsEnumDef(const UnicodeString& name, const UnicodeString* names, int highIndex,
                  int defaultValue);

    // Bookkeeping of the attributes asked for.
    void BeginSnatch() { FSnatching = true; }
    void CollectPrefixed(const UnicodeString& prefix, TStringXpgList& list);
    void EndSnatch(TStringXpgList& unused);
    UnicodeString EnumError();
    // Removes the prefix and its colon from every name.
    void ClearNamespace();

private:
    // The entry, decoded.
    TXpgXmlAttribute& Entry(int index) const {
        TXpgXmlAttribute& a = (*FAttributes)[size_t(index)];
        if (!a.Decoded) Decode(a);
        return a;
    }
    static void Decode(TXpgXmlAttribute& a);
    void Sort();

    std::vector<int> FSortList;
    bool FSorted = false;
    int FCount = 0;
    bool FSnatching = false;
    UnicodeString FBadEnumValue;
    TXpgXmlAttributeArray FOwnAttributes;
    TXpgXmlAttributeArray* FAttributes = &FOwnAttributes;
};

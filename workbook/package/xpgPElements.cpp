// The shared behaviour of the generated element classes: counting what is
// set, clearing, taking children and attributes, and writing, all driven by
// the class tables.
#include "workbook/package/xpgPElements.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "base/exception.h"

namespace xpgPElement {

namespace {

// Pairs a namespace URI with the id the tables use. Several URIs may share one id, so a lookup by
// URI has one answer while a lookup by id has to choose among rows.
struct KnownUri {
    const char* uri;
    uint8_t ns;
};

// Transitional URIs first: XpgNamespaceUri gives the first one of an id.
constexpr KnownUri kKnownUris[] = {
    {"http://www.w3.org/XML/1998/namespace", xnsXml},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", xnsR},
    {"http://schemas.openxmlformats.org/markup-compatibility/2006", xnsMc},
    {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", xnsSml},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", xnsA},
    {"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing", xnsXdr},
    {"http://schemas.openxmlformats.org/drawingml/2006/chartDrawing", xnsCdr},
    {"http://schemas.openxmlformats.org/drawingml/2006/chart", xnsC},
    {"http://schemas.openxmlformats.org/drawingml/2006/picture", xnsPic},
    {"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties", xnsEp},
    {"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes", xnsVt},
    {"http://schemas.microsoft.com/office/spreadsheetml/2014/revision", xnsXr},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", xnsR},
    {"http://purl.oclc.org/ooxml/spreadsheetml/main", xnsSml},
    {"http://purl.oclc.org/ooxml/drawingml/main", xnsA},
    {"http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing", xnsXdr},
    {"http://purl.oclc.org/ooxml/drawingml/chartDrawing", xnsCdr},
    {"http://purl.oclc.org/ooxml/drawingml/chart", xnsC},
    {"http://purl.oclc.org/ooxml/drawingml/picture", xnsPic},
    {"http://purl.oclc.org/ooxml/officeDocument/extendedProperties", xnsEp},
    {"http://purl.oclc.org/ooxml/officeDocument/docPropsVTypes", xnsVt},
};

struct KnownPrefix {
    const char* prefix;
    uint8_t ns;
};

// The meaning a prefix has when no declaration is consulted. A prefix that is not listed here
// gives xnsOther, even where its namespace has an id in the URI table.
constexpr KnownPrefix kKnownPrefixes[] = {
    {"xml", xnsXml}, {"r", xnsR},     {"mc", xnsMc}, {"x", xnsSml},   {"a", xnsA},
    {"xdr", xnsXdr}, {"cdr", xnsCdr}, {"c", xnsC},   {"pic", xnsPic}, {"vt", xnsVt},
};

// Folds only A to Z by adding 32, so 'T' (84) equals 't' (116). Letters outside ASCII have to
// match exactly.
bool SameAsciiNoCase(char16_t a, char16_t b) {
    if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
    if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
    return a == b;
}

// The caller passes the second text in lower case ASCII. Comparing the sizes first keeps the index
// of the loop inside both texts.
bool LowerEquals(UnicodeStringView text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (!SameAsciiNoCase(text[i], char16_t(lower[i]))) return false;
    return true;
}

// Everything outside the three accepted texts is false, also an empty text. Nothing is trimmed, so
// " 1" reads as false.
bool ParseBool(UnicodeStringView text) {
    return LowerEquals(text, "true") || LowerEquals(text, "1") || LowerEquals(text, "t");
}

// The opposite default of ParseBool: only an explicit false text gives false, so an empty or
// unknown text reads as true.
bool ParseBoolLeaf(UnicodeStringView text) {
    return !(LowerEquals(text, "false") || LowerEquals(text, "0") || LowerEquals(text, "f"));
}

// Cuts every character up to U+0020, control characters included, which is more than TrimSpace
// cuts. The result is a view into the caller's text and must not outlive it; a text of blanks
// gives an empty view.
UnicodeStringView TrimView(UnicodeStringView text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] <= u' ')
        ++b;
    while (e > b && text[e - 1] <= u' ')
        --e;
    return text.substr(b, e - b);
}

// Compares bit patterns instead of using ==. A NaN therefore equals the same NaN and does not
// count as a change, while 0.0 and -0.0 are different values.
bool SameDouble(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Decimal text of an integer, without allocating for the common short case.
UnicodeString IntText(int64_t value) {
    // The longest result is a sign and 19 digits, 20 characters, so filling from the end stays
    // within the 24.
    char16_t buf[24];
    char16_t* end = buf + 24;
    char16_t* p = end;
    // Negating the smallest int64_t directly would overflow. Adding 1 first gives
    // -9223372036854775807, its negation fits, and the missing 1 is added back as unsigned.
    uint64_t v = value < 0 ? uint64_t(-(value + 1)) + 1 : uint64_t(value);
    // The body runs once before the test, so that zero gives "0" and not an empty text.
    do {
        *--p = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0) *--p = u'-';
    return UnicodeString(p, end);
}

// Whether the value of an attribute differs from a reference value.
bool Differs(const TXpgElement& e, const TXpgAttrDef& a, double reference) {
    // Where an attribute has a set flag, the flag alone decides: a value equal to the reference
    // still differs when it was set. Without one, the value is compared with the reference, except
    // for strings, lists and adjust values, which ignore it and are judged by whether they hold
    // something.
    if (a.setFlag) return e.*a.setFlag;
    switch (a.type) {
    case xvtString:
        return !(e.*a.member.s).empty();
    case xvtInt:
    case xvtHex:
        return e.*a.member.i != int32_t(reference);
    case xvtBool:
    case xvtBoolLeaf:
        return e.*a.member.b != (reference != 0);
    case xvtDouble:
    case xvtDate:
        return !SameDouble(e.*a.member.d, reference);
    case xvtEnum8:
        return e.*a.member.e8 != uint8_t(reference);
    case xvtEnum16:
        return e.*a.member.e16 != uint16_t(reference);
    case xvtList:
        return (e.*a.member.l).Count() > 0;
    case xvtAdj:
        return (e.*a.member.u).nVal == 0 || (e.*a.member.u).nVal == 1;
    }
    return false;
}

// The tables keep reference values as double, and the value is converted to the type of the field
// here. Strings, lists and adjust values have no such number: they are emptied whatever value is
// passed.
void SetValue(TXpgElement& e, const TXpgAttrDef& a, double value) {
    switch (a.type) {
    case xvtString:
        (e.*a.member.s).clear();
        break;
    case xvtInt:
    case xvtHex:
        e.*a.member.i = int32_t(value);
        break;
    case xvtBool:
    case xvtBoolLeaf:
        e.*a.member.b = value != 0;
        break;
    case xvtDouble:
    case xvtDate:
        e.*a.member.d = value;
        break;
    case xvtEnum8:
        e.*a.member.e8 = uint8_t(value);
        break;
    case xvtEnum16:
        e.*a.member.e16 = uint16_t(value);
        break;
    case xvtList:
        (e.*a.member.l).Clear();
        break;
    case xvtAdj:
        e.*a.member.u = TXpgAdjValue();
        break;
    }
    // Writing a table value is not the same as setting the attribute, so the flag drops. Differs
    // would otherwise report a cleared attribute as set.
    if (a.setFlag) e.*a.setFlag = false;
}

// Converts the text by the type in the table and then raises the set flag. Text that does not
// convert raises no error for integers, hex values, doubles and ordinals: they get a fallback
// value.
void ReadValue(TXpgElement& e, const TXpgAttrDef& a, const UnicodeString& text) {
    switch (a.type) {
    case xvtString:
        e.*a.member.s = text;
        break;
    case xvtInt: {
        int32_t v = 0;
        // The parser leaves its output alone on failure, so the fallback to 0 is spelled out. "12"
        // gives 12 and "12a" gives 0; unlike for a double, the set flag is raised in both cases.
        e.*a.member.i = XpgTryParseInt(text, v) ? v : 0;
        break;
    }
    case xvtHex: {
        int32_t v = 0;
        e.*a.member.i = XpgTryParseHex(text, v) ? v : 0;
        break;
    }
    case xvtBool:
        e.*a.member.b = ParseBool(text);
        break;
    case xvtBoolLeaf:
        e.*a.member.b = ParseBoolLeaf(text);
        break;
    case xvtDouble: {
        double v = 0;
        const bool number = XmlTryStrToFloat(text, v);
        e.*a.member.d = number ? v : 0;
        // A value that is no number is not set where a flag says so.
        if (!number && a.setFlag) {
            // Returns at once because the end of the function would raise the flag again.
            e.*a.setFlag = false;
            return;
        }
        break;
    }
    case xvtDate:
        e.*a.member.d = XmlStrToDateTime(text);
        break;
    case xvtEnum8:
    case xvtEnum16: {
        // A text that is no value of the attribute's own type reads as not set.
        int ordinal = a.enumType ? a.enumType->Find(text) : -1;
        // Falling back to the initial value makes Differs return false against that value for an
        // attribute without a set flag, so it does not count in CheckAssigned.
        double v = ordinal < 0 ? a.init : double(ordinal);
        if (a.type == xvtEnum8)
            e.*a.member.e8 = uint8_t(v);
        else
            e.*a.member.e16 = uint16_t(v);
        break;
    }
    case xvtList:
        (e.*a.member.l).SetDelimitedText(text);
        break;
    case xvtAdj:
        // An empty text leaves the adjust value as it was, see XpgReadAdjValue.
        XpgReadAdjValue(text, e.*a.member.u);
        break;
    }
    if (a.setFlag) e.*a.setFlag = true;
}

// The text form of a value; false when there is none to write (an ordinal
// outside its type).
bool ValueText(const TXpgElement& e, const TXpgAttrDef& a, UnicodeString& out) {
    // On false the output keeps its former content, so a caller has to test the result before
    // using the text.
    switch (a.type) {
    case xvtString:
        out = e.*a.member.s;
        return true;
    case xvtInt:
        out = IntText(e.*a.member.i);
        return true;
    case xvtHex:
        // The step through uint32_t keeps a negative value at 32 bits: -1 becomes FFFFFFFF, where
        // direct widening would give sixteen digits. A table entry without a digit count gets 6.
        out = XmlIntToHexStr(int64_t(uint32_t(e.*a.member.i)), a.digits ? a.digits : 6);
        return true;
    case xvtBool:
    case xvtBoolLeaf:
        out = e.*a.member.b ? u"1" : u"0";
        return true;
    case xvtDouble:
        out = XmlFloatToStr(e.*a.member.d);
        return true;
    case xvtDate:
        out = XmlDateTimeToStr(e.*a.member.d);
        return true;
    case xvtEnum8:
    case xvtEnum16: {
        unsigned ordinal = a.type == xvtEnum8 ? e.*a.member.e8 : e.*a.member.e16;
        // Checked before the text is fetched, because TXpgEnum::Text answers an ordinal out of
        // range with an empty view, which would be written as an empty attribute.
        if (!a.enumType || ordinal >= a.enumType->count) return false;
        out = a.enumType->Text(ordinal);
        return true;
    }
    case xvtList:
        out = (e.*a.member.l).GetDelimitedText();
        return true;
    case xvtAdj:
        out = XpgWriteAdjValue(e.*a.member.u);
        return true;
    }
    return false;
}

// A text that starts or ends with a blank or a control character keeps it
// only with xml:space="preserve".
// Appends the text of one item to a list of the given item type; the list's
// conversion raises for an item that is no number or truth value.
void AddText(TBaseXpgList& list, TXpgValueType type, const UnicodeString& text) {
    // The casts are unchecked: the item type in the table has to name the real class of the list.
    // Types without a case of their own are handled as a list of strings.
    switch (type) {
    case xvtInt:
        static_cast<TLongwordXpgList&>(list).Add(text);
        break;
    case xvtDouble:
        static_cast<TExtendedXpgList&>(list).Add(text);
        break;
    case xvtDate:
        static_cast<TTDateTimeXpgList&>(list).Add(text);
        break;
    case xvtBool:
        static_cast<TBooleanXpgList&>(list).Add(text);
        break;
    default:
        static_cast<TStringXpgList&>(list).Add(text);
        break;
    }
}

// Replaces the target's value together with its set flag, so that "set to the default" and "not
// set" stay distinct in the copy.
void CopyValue(TXpgElement& to, const TXpgElement& from, const TXpgAttrDef& a) {
    switch (a.type) {
    case xvtString:
        to.*a.member.s = from.*a.member.s;
        break;
    case xvtInt:
    case xvtHex:
        to.*a.member.i = from.*a.member.i;
        break;
    case xvtBool:
    case xvtBoolLeaf:
        to.*a.member.b = from.*a.member.b;
        break;
    case xvtDouble:
    case xvtDate:
        to.*a.member.d = from.*a.member.d;
        break;
    case xvtEnum8:
        to.*a.member.e8 = from.*a.member.e8;
        break;
    case xvtEnum16:
        to.*a.member.e16 = from.*a.member.e16;
        break;
    case xvtList: {
        TStringXpgList& list = to.*a.member.l;
        // An attribute's list is replaced, not extended, also in units whose mergesOnAssign makes
        // child lists grow in Assign.
        list.Clear();
        for (int k = 0; k < (from.*a.member.l).Count(); ++k)
            list.Add((from.*a.member.l).GetItems(k));
        break;
    }
    case xvtAdj:
        to.*a.member.u = from.*a.member.u;
        break;
    }
    if (a.setFlag) to.*a.setFlag = from.*a.setFlag;
}

bool NeedsPreserve(const UnicodeString& text) {
    // The test for empty comes first because front() and back() need at least one character.
    return !text.empty() && (text.front() <= u' ' || text.back() <= u' ');
}

// Only the white space of XML is trimmed from a text without xml:space;
// control characters (written as _xHHHH_) stay.
UnicodeStringView TrimSpace(UnicodeStringView text) {
    auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    size_t b = 0, e = text.size();
    while (b < e && space(text[b]))
        ++b;
    while (e > b && space(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

// The child definition that a start tag names, and the object that holds it
// (the element itself, or one of its groups).
const TXpgChildDef* FindChild(TXpgElement& element, const TXpgElementReader& reader,
                              TXpgElement*& holder) {
    // Searches the element's own children before its groups, at any depth, so a direct child wins
    // over a group's child of the same name. The holder is written only on a hit; it tells the
    // caller on which object the definition's member pointers have to be used.
    const TXpgClass& c = element.Class();
    for (uint16_t i = 0; i < c.childCount; ++i) {
        const TXpgChildDef& d = c.children[i];
        // A group has no tag of its own, so its name is not compared; only its children can match,
        // in the second loop.
        if (d.kind == xckGroup) continue;
        if (reader.Matches(d.name)) {
            holder = &element;
            return &d;
        }
    }
    for (uint16_t i = 0; i < c.childCount; ++i) {
        const TXpgChildDef& d = c.children[i];
        if (d.kind != xckGroup) continue;
        // The result is used without a null test: the accessor of a group has to return an object
        // even when it is not asked to create one.
        TXpgElement* group = d.element(element, false);
        if (const TXpgChildDef* found = FindChild(*group, reader, holder)) return found;
    }
    return nullptr;
}

// The element a start tag makes current: marked as read, given the entry
// values of its attributes and its own text.
TXpgElement* Enter(TXpgElement* child, const TXpgElementReader& reader) {
    // Overwrites the earlier flags instead of adding to them. The mark means "met while reading"
    // and lasts until CheckAssigned, Clear or, for a stream item, AfterTag resets it.
    child->FAssigneds = xaRead;
    const TXpgClass& c = child->Class();
    for (uint16_t i = 0; i < c.attrCount; ++i) {
        const TXpgAttrDef& a = c.attrs[i];
        // The entry value is what an attribute holds when its element is present but the attribute
        // is not, and may differ from the initial value used by Clear. It has to be in place
        // before the tag's attributes are taken, or it would overwrite them.
        if (a.flags & xafEntryValue) SetValue(*child, a, a.entry);
    }
    if (c.flags & xclContent) child->*c.content = reader.Text();
    return child;
}

void WriteStream(TXpgElement& owner, const TXpgChildDef& d, TXpgWriteXML& writer,
                 void (*writeChild)(TXpgWriteXML&, UnicodeStringView, TXpgElement&, bool)) {
    // Writes items that a handler supplies one at a time through a single reused object, so the
    // whole set need not be in memory. Without a handler nothing is written.
    TXpgWriteEvent* event = d.writeEvent(owner);
    if (!event || !*event) return;
    TXpgElement* item = d.element(owner, false);
    for (;;) {
        if (d.flags & xcfClearBeforePull) item->Clear();
        bool more = false;
        (*event)(item, more);
        // The handler reports the end with a call that supplies no item: for three items it is
        // called four times, and what the object holds after the fourth call is not written.
        if (!more) break;
        // The handler has just changed the values, and both the test below and writeChild go by
        // the flags, so these are brought up to date for each item.
        item->CheckAssigned();
        if (item->Assigned() || (d.flags & xcfStreamEvery))
            writeChild(writer, d.name.qname, *item, (d.flags & xcfStreamBeginEnd) != 0);
        if (d.flags & xcfClearAfterWrite) item->Clear();
    }
}

int CountStream(TXpgElement& owner, const TXpgChildDef& d) {
    // The flags are tested from strongest to weakest. The result is 0 or 1, not a number of items:
    // it only decides whether the holder counts as having content.
    if (d.flags & xcfCountAlways) return 1;
    TXpgWriteEvent* event = d.writeEvent(owner);
    if (!event || !*event) return 0;
    if (d.flags & xcfCountEvent) return 1;
    if (d.flags & xcfCountAsk) {
        // Asks the handler whether there is anything to write by calling it without an item.
        // Handlers of streams with this flag have to accept null.
        bool more = false;
        (*event)(nullptr, more);
        return more ? 1 : 0;
    }
    // A handler without one of the counting flags adds nothing, so such a stream alone does not
    // make its holder assigned.
    return 0;
}

} // namespace

uint8_t XpgNamespaceOfUri(std::string_view uri) {
    // The comparison is exact and case matters. Both URI families lead to the same id, so later
    // code need not know which one a file uses.
    for (const KnownUri& k : kKnownUris)
        if (uri == k.uri) return k.ns;
    return xnsOther;
}

uint8_t XpgNamespaceOfPrefix(std::string_view prefix) {
    for (const KnownPrefix& k : kKnownPrefixes)
        if (prefix == k.prefix) return k.ns;
    return xnsOther;
}

const char* XpgNamespaceUri(uint8_t ns) {
    // The first row of an id wins, so the order of the table matters: a strict spreadsheet URI
    // reads as xnsSml, and xnsSml gives back the transitional URI. An id without a row gives an
    // empty text.
    for (const KnownUri& k : kKnownUris)
        if (k.ns == ns) return k.uri;
    return "";
}

// ---- enumerations ------------------------------------------------------------

int TXpgEnum::Find(UnicodeStringView text) const {
    // The position in the table is the ordinal that is stored, so reordering the texts changes the
    // meaning of stored values. Case is ignored for ASCII letters, and -1 means no match.
    for (uint16_t i = 0; i < count; ++i) {
        UnicodeStringView t = texts[i];
        if (t.size() != text.size()) continue;
        size_t k = 0;
        while (k < t.size() && SameAsciiNoCase(t[k], text[k]))
            ++k;
        if (k == t.size()) return i;
    }
    return -1;
}

UnicodeStringView TXpgEnum::Text(unsigned ordinal) const {
    return ordinal < count ? UnicodeStringView(texts[ordinal]) : UnicodeStringView();
}

// ---- conversions ---------------------------------------------------------------

bool XpgTryParseInt(UnicodeStringView text, int32_t& value) {
    // Surrounding blanks and one sign are allowed. The output is written only on success.
    text = TrimView(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    // Catches an empty text and a lone sign, neither of which has a digit.
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
        // Stopping here keeps the next multiplication by 10 far from the int64_t limit, however
        // long the text is. The bound is one above INT32_MAX because 2147483648 is still needed
        // for the negative side.
        if (v > int64_t(INT32_MAX) + 1) return false;
    }
    if (negative) v = -v;
    // Now that the sign is known, "-2147483648" passes and "2147483648" fails.
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = int32_t(v);
    return true;
}

bool XpgParseBool(UnicodeStringView text) {
    return ParseBool(text);
}

void XpgReadAdjValue(UnicodeStringView text, TXpgAdjValue& value) {
    int32_t number = 0;
    // A number is tried first: " 25 " gives Val1 = 25 with nVal 0, while "adj1" goes to Val2 with
    // nVal 1. Only the member that nVal selects is current, the other keeps its old content.
    if (XpgTryParseInt(text, number)) {
        value.Val1 = number;
        value.nVal = 0;
    } else if (!text.empty()) {
        value.Val2 = UnicodeString(text);
        value.nVal = 1;
    }
}

UnicodeString XpgWriteAdjValue(const TXpgAdjValue& value) {
    // Any nVal other than 0 and 1 stands for no value and gives an empty text.
    if (value.nVal == 0) return IntText(value.Val1);
    if (value.nVal == 1) return value.Val2;
    return UnicodeString();
}

bool XpgTryParseHex(UnicodeStringView text, int32_t& value) {
    text = TrimView(text);
    // Eight hex digits fill exactly 32 bits, so the accumulation below cannot lose any. Neither a
    // sign nor a "0x" prefix is accepted.
    if (text.empty() || text.size() > 8) return false;
    uint32_t v = 0;
    for (char16_t c : text) {
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        v = v * 16 + uint32_t(d);
    }
    // The bits are kept, not the magnitude: "FFFFFFFF" is stored as -1, and ValueText turns it
    // back into the same digits.
    value = int32_t(v);
    return true;
}

// ---- tag attributes ---------------------------------------------------------------

const UnicodeString& TXpgTagAttributes::Value(int i) const {
    // An entry stores the position of its attribute in the reader's list, so the index here and
    // the one in that list are not interchangeable.
    return FList->GetValues(FEntries[size_t(i)].index);
}

const UnicodeString& TXpgTagAttributes::QName(int i) const {
    return FList->GetAttributes(FEntries[size_t(i)].index);
}

bool TXpgTagAttributes::Matches(int i, const TXpgElementName& name) const {
    // The hash rejects most names cheaply. It cannot prove equality, so namespace, length and
    // characters are compared too, and the equal length is what lets memcmp read both texts.
    const Entry& e = FEntries[size_t(i)];
    return e.hash == name.hash && e.ns == name.ns && e.local.size() == name.length &&
           std::memcmp(e.local.data(), name.local, name.length) == 0;
}

const UnicodeString* TXpgTagAttributes::Find(uint8_t ns, std::string_view local) const {
    // Returns null when the attribute is absent, which callers can tell apart from one that is
    // present with an empty value.
    for (int i = 0; i < Count(); ++i)
        if (Ns(i) == ns && Local(i) == local) return &Value(i);
    return nullptr;
}

// ---- elements ------------------------------------------------------------------------

int TXpgElement::CheckAssigned() {
    // Recomputes the flags of the whole subtree from the values, children first, and returns how
    // much is set. Writing relies on these flags, so this has to run after the last change and
    // before Write.
    const TXpgClass& c = Class();
    // Starting from zero also drops xaRead: an element that was read but holds nothing ends up
    // unassigned unless its class says otherwise.
    FAssigneds = 0;
    int attributes = 0;
    for (uint16_t i = 0; i < c.attrCount; ++i) {
        const TXpgAttrDef& a = c.attrs[i];
        if (a.flags & xafNoCount) continue;
        // Counting compares with the initial value, while writing compares with the omit value.
        // With init 1 and omit 0, a value of 0 counts as set here but is left out by
        // WriteAttributes.
        if ((a.flags & xafCountAlways) || Differs(*this, a, a.init)) ++attributes;
    }
    int elements = 0;
    for (uint16_t i = 0; i < c.childCount; ++i) {
        const TXpgChildDef& d = c.children[i];
        // The flags below such a child are not refreshed, which does no harm to the output because
        // Write skips it too.
        if (d.flags & xcfNoWrite) continue;
        switch (d.kind) {
        case xckSingle:
        case xckGroup:
        case xckLazy: {
            // Passing false means a lazy child is not created just to be counted; a missing one
            // adds 0.
            TXpgElement* child = d.element(*this, false);
            int count = child ? child->CheckAssigned() : 0;
            // A child written in every case makes its holder hold something.
            elements += (d.flags & xcfWriteAlways) && count == 0 ? 1 : count;
            break;
        }
        case xckList:
            // The list adds one for every item besides what the item holds, so even empty items
            // make this element assigned.
            elements += d.list(*this)->CheckAssigned();
            break;
        case xckText:
            elements += (this->*d.text).empty() ? 0 : 1;
            break;
        case xckTextList:
            elements += d.texts(*this)->Count();
            break;
        case xckStream:
            elements += CountStream(*this, d);
            break;
        case xckValue:
            elements += Differs(*this, *d.value, d.value->init) ? 1 : 0;
            break;
        }
    }
    if ((c.flags & xclKeep) && !(this->*c.kept).Empty()) ++elements;
    if (TXpgAlternateContents* blocks = AlternateContents()) elements += blocks->CheckAssigned();
    int content = 0;
    if ((c.flags & xclContent) && !(this->*c.content).empty()) {
        content = 1;
        FAssigneds |= xaContent;
    }
    // Replaces the count instead of adding to it: with three attributes set, the attributes still
    // contribute 1 to the result.
    if (c.flags & xclAlwaysAttribute) attributes = 1;
    if (elements > 0) FAssigneds |= xaElements;
    if (attributes > 0) FAssigneds |= xaAttributes;
    // For an element whose mere presence has a meaning. The attribute flag makes it assigned
    // without claiming children, so WriteChild writes it as a simple tag.
    if ((c.flags & xclAlwaysAssigned) && FAssigneds == 0) {
        FAssigneds = xaAttributes;
        return 1;
    }
    return elements + attributes + content;
}

// Returns the object that the tag enters. Null means there is nothing to enter: the tag was
// unknown, or its text was stored at once in a field of the holder.
TXpgElement* TXpgElement::HandleElement(TXpgElementReader& reader) {
    TXpgElement* holder = nullptr;
    const TXpgChildDef* d = FindChild(*this, reader, holder);
    if (!d) {
        // In a unit with quietLeaves, an unknown tag inside a class that has no children at all is
        // passed over without a report.
        if (!(FOwner->FUnit->quietLeaves && Class().childCount == 0)) ReportUnknownElement(reader);
        return nullptr;
    }
    switch (d->kind) {
    case xckSingle:
    case xckLazy:
    case xckStream: {
        TXpgElement* child = d->element(*holder, true);
        // A stream uses one object for every repetition, so the values of the previous one have to
        // go. This comes before Enter because Clear resets the flags that Enter sets.
        if (d->kind == xckStream || (d->flags & xcfClearOnRead)) child->Clear();
        return Enter(child, reader);
    }
    case xckList:
        // Each tag appends a new item, so repeated elements stay in the order of the file.
        return Enter(d->list(*holder)->AddElement(), reader);
    case xckText: {
        UnicodeString text = reader.Text();
        // The mere presence of xml:space turns the trimming off, whatever its value is.
        if ((d->flags & xcfTrim) && !reader.Attributes().Find(xnsXml, "space"))
            text = UnicodeString(TrimSpace(text));
        holder->*d->text = std::move(text);
        return nullptr;
    }
    case xckTextList:
        AddText(*d->texts(*holder), d->itemType, reader.Text());
        return nullptr;
    case xckValue:
        ReadValue(*holder, *d->value, reader.Text());
        return nullptr;
    case xckGroup:
        // FindChild descends into groups and returns one of their children, not the group, so this
        // case is not reached.
        break;
    }
    return nullptr;
}

void TXpgElement::AssignAttributes(const TXpgTagAttributes& attributes) {
    const TXpgClass& c = Class();
    // For a class with xclFirstAttribute, attribute i is looked at only when the one before it is
    // ignorable. With an ignorable, an ordinary and a further attribute, the first two are handled
    // and the loop stops at the third.
    for (int i = 0; i < attributes.Count(); ++i) {
        // A class that looks at the first attribute only passes over the
        // rest (attributes of namespaces the file may ignore do not count).
        if ((c.flags & xclFirstAttribute) && i > 0 && !attributes.Ignorable(i - 1)) break;
        const TXpgAttrDef* found = nullptr;
        // The first match in table order wins. With xafAnyNamespace the local name is enough, so a
        // prefixed form lands in the same field.
        for (uint16_t k = 0; k < c.attrCount && !found; ++k) {
            const TXpgAttrDef& a = c.attrs[k];
            if (attributes.Matches(i, a.name) ||
                ((a.flags & xafAnyNamespace) && attributes.Local(i) == a.name.local))
                found = &a;
        }
        if (found) {
            const UnicodeString& value = attributes.Value(i);
            // A text that is no value of its enumeration reads as not set, and
            // the rest of the part is read; units that ask for it report it.
            if (found->enumType && FOwner->FUnit->reportsUnknownValues &&
                found->enumType->Find(value) < 0)
                FOwner->FErrors.Error(xemUnknownValue, attributes.QName(i) + u"=" + value, 0);
            // An unknown enumeration text is read even after it was reported, and ReadValue then
            // falls back to the initial value.
            ReadValue(*this, *found, value);
        } else if (!attributes.Ignorable(i) && !(c.flags & xclQuietAttributes) &&
                   !(FOwner->FUnit->quietLeaves && c.attrCount == 0)) {
            // Reached only if the attribute is not ignorable, the class is not quiet, and the unit
            // does not silence classes without attributes.
            ReportUnknownAttribute(attributes.QName(i));
        }
    }
}

// Hands finished stream items to their read handler, one at a time as the file is read. The flag
// that Enter sets is what shows that an item has arrived.
void TXpgElement::AfterTag() {
    const TXpgClass& c = Class();
    if (!(c.flags & xclStreams)) return;
    for (uint16_t i = 0; i < c.childCount; ++i) {
        const TXpgChildDef& d = c.children[i];
        if (d.kind != xckStream) continue;
        TXpgElement* item = d.element(*this, false);
        // No tag has entered this item since it was last delivered, so there is nothing to hand
        // over.
        if (item->FAssigneds == 0) continue;
        TXpgNotifyEvent* event = d.readEvent(*this);
        if (event && *event) {
            (*event)(item);
            if (d.flags & xcfClearAfterRead) item->Clear();
        }
        // Without this reset the same item would be delivered again at the next call. The values
        // stay unless xcfClearAfterRead is set; HandleElement clears them before the next read.
        item->FAssigneds = 0;
    }
}

// Brings the element back to its initial values while the objects embedded in it stay alive. Lazy
// children and list items are destroyed, so pointers to them do not survive this call.
void TXpgElement::Clear() {
    const TXpgClass& c = Class();
    FAssigneds = 0;
    for (uint16_t i = 0; i < c.attrCount; ++i)
        if (!(c.attrs[i].flags & xafStaysOnClear)) SetValue(*this, c.attrs[i], c.attrs[i].init);
    for (uint16_t i = 0; i < c.childCount; ++i) {
        const TXpgChildDef& d = c.children[i];
        switch (d.kind) {
        case xckSingle:
        case xckStream:
        case xckGroup:
            d.element(*this, false)->Clear();
            break;
        case xckLazy:
            d.free(*this);
            break;
        case xckList:
            d.list(*this)->Clear();
            break;
        case xckText:
            (this->*d.text).clear();
            break;
        case xckTextList:
            d.texts(*this)->Clear();
            break;
        case xckValue:
            SetValue(*this, *d.value, d.value->init);
            break;
        }
    }
    if (c.flags & xclContent) (this->*c.content).clear();
    if (c.flags & xclKeep) (this->*c.kept).Clear();
    if (TXpgAlternateContents* blocks = AlternateContents()) blocks->Clear();
}

// Copies field by field along the class tables, recursively. With mergesOnAssign, child lists are
// appended to and a lazy child missing in the source is kept; otherwise the target ends up with
// what the source has.
void TXpgElement::Assign(const TXpgElement& other) {
    const TXpgClass& c = Class();
    // Classes are compared by address, so Class() has to return the same table object for all
    // elements of a class. Past this test both objects have the members that the table points to.
    if (&other.Class() != &c) throw Exception(std::string("Cannot assign to ") + c.name);
    if (c.flags & xclNoAssign) return;
    const bool merge = FOwner->FUnit->mergesOnAssign;
    // The table accessors take a non-const element. The source is only asked for what exists, with
    // false, so no lazy child is created in it.
    auto& from = const_cast<TXpgElement&>(other);
    FAssigneds = other.FAssigneds;
    for (uint16_t i = 0; i < c.attrCount; ++i)
        CopyValue(*this, other, c.attrs[i]);
    for (uint16_t i = 0; i < c.childCount; ++i) {
        const TXpgChildDef& d = c.children[i];
        switch (d.kind) {
        case xckSingle:
        case xckStream:
        case xckGroup:
            d.element(*this, false)->Assign(*d.element(from, false));
            break;
        case xckLazy:
            if (TXpgElement* source = d.element(from, false))
                d.element(*this, true)->Assign(*source);
            else if (!merge)
                d.free(*this);
            break;
        case xckList: {
            TXpgObjectListBase* to = d.list(*this);
            // Assigning three items to a list of two gives five when merging and three otherwise,
            // because the list's own Assign only appends.
            if (!merge) to->Clear();
            to->Assign(*d.list(from));
            break;
        }
        case xckText:
            this->*d.text = other.*d.text;
            break;
        case xckTextList: {
            TBaseXpgList& to = *d.texts(*this);
            TBaseXpgList& source = *d.texts(from);
            if (!merge) to.Clear();
            // Items travel as text and are converted again by AddText, since the common base of
            // the lists gives no typed access here.
            for (int k = 0; k < source.Count(); ++k)
                AddText(to, d.itemType, source.GetAsString(k));
            break;
        }
        case xckValue:
            CopyValue(*this, other, *d.value);
            break;
        }
    }
    if (c.flags & xclContent) this->*c.content = other.*c.content;
    if (c.flags & xclKeep) this->*c.kept = other.*c.kept;
    if (TXpgAlternateContents* blocks = AlternateContents())
        if (const TXpgAlternateContents* source = from.AlternateContents()) blocks->Assign(*source);
}

void TXpgElement::WriteChild(TXpgWriteXML& writer, UnicodeStringView name, TXpgElement& child,
                             bool beginEnd) {
    // Attributes and text are handed to the writer before the tag they belong to, which then picks
    // them up. Calling the tag first would put them on the next tag.
    child.WriteAttributes(writer);
    const TXpgClass& c = child.Class();
    if (c.flags & xclContent) writer.FText = child.*c.content;
    // Depends on flags that CheckAssigned has brought up to date: stale ones would drop the
    // children or write an empty pair. beginEnd forces a start and an end tag even without
    // children.
    if ((child.FAssigneds & xaElements) || beginEnd) {
        writer.BeginTag(name);
        child.Write(writer);
        writer.EndTag();
    } else {
        writer.SimpleTag(name);
    }
}

void TXpgElement::WriteItem(TXpgWriteXML& writer, UnicodeStringView name) {
    // Refreshes the flags itself, so this can be called on a single element without a preceding
    // pass over the tree. An element with nothing set writes nothing.
    CheckAssigned();
    if (Assigned()) WriteChild(writer, name, *this, false);
}

// Writes only what lies between the tags; the element's own tag, attributes and text are the
// caller's task. Children come out in table order, whatever order they were read in.
void TXpgElement::Write(TXpgWriteXML& writer) {
    const TXpgClass& c = Class();
    // Kept alternate content goes after the child it followed.
    const TXpgAlternateContents* blocks = AlternateContents();
    for (uint16_t i = 0; i < c.childCount; ++i) {
        // Placed before the skip below, so content that followed an unwritten child is still
        // written. With three children the positions are -1 (before the first), 0 and 1 here, and
        // 2 after the loop.
        if (blocks) blocks->Write(writer, int(i) - 1);
        const TXpgChildDef& d = c.children[i];
        if (d.flags & xcfNoWrite) continue;
        switch (d.kind) {
        case xckSingle:
        case xckLazy: {
            TXpgElement* child = d.element(*this, false);
            // The tag is written in either case: with its content when the child is assigned, else
            // as a simple tag.
            if (d.flags & xcfWriteEmptyAbsent) {
                if (child && child->Assigned())
                    WriteChild(writer, d.name.qname, *child, true);
                else
                    writer.SimpleTag(d.name.qname);
                break;
            }
            bool always = (d.flags & xcfWriteAlways) != 0;
            // A required child that was never made is created at this point, so writing can change
            // the tree.
            if (!child && always) child = d.element(*this, true);
            if (child && (child->Assigned() || always))
                WriteChild(writer, d.name.qname, *child, always);
            break;
        }
        case xckGroup: {
            TXpgElement* group = d.element(*this, false);
            // A group's children are written directly into this element, without a tag around
            // them.
            if (group->Assigned()) group->Write(writer);
            break;
        }
        case xckList:
            d.list(*this)->Write(writer, d.name.qname);
            break;
        case xckText: {
            const UnicodeString& text = this->*d.text;
            if (!text.empty()) {
                if ((d.flags & xcfSpacePreserve) && NeedsPreserve(text))
                    writer.AddAttribute(u"xml:space", u"preserve");
                writer.SimpleTextTag(d.name.qname, text);
            } else if (d.flags & xcfWriteEmpty) {
                writer.EmptyTag(d.name.qname);
            }
            break;
        }
        case xckTextList:
            d.texts(*this)->WriteElements(writer, d.name.qname);
            break;
        case xckStream:
            WriteStream(*this, d, writer, &TXpgElement::WriteChild);
            break;
        case xckValue: {
            const TXpgAttrDef& v = *d.value;
            UnicodeString text;
            // A value whose ordinal lies outside its type has no text and is left out even when it
            // is required.
            if (((v.flags & xafRequired) || Differs(*this, v, v.omit)) && ValueText(*this, v, text))
                writer.SimpleTextTag(d.name.qname, text);
            break;
        }
        }
    }
    if (blocks) blocks->Write(writer, int(c.childCount) - 1, true);
    if (c.flags & xclKeep) {
        const TXpgKeptXml& kept = this->*c.kept;
        // The kept text is copied as it stands, after all known children. The prefixes it uses are
        // declared by WriteAttributes on this element's tag.
        writer.WriteString(kept.FXml.data(), kept.FXml.size());
    }
}

void TXpgElement::WriteAttributes(TXpgWriteXML& writer) {
    const TXpgClass& c = Class();
    UnicodeString text;
    for (uint16_t i = 0; i < c.attrCount; ++i) {
        const TXpgAttrDef& a = c.attrs[i];
        // A required attribute is written whatever its value; any other only when it differs from
        // the omit value or, if it has a set flag, when that is raised.
        if (!(a.flags & xafRequired) && !Differs(*this, a, a.omit)) continue;
        if (ValueText(*this, a, text)) writer.AddAttribute(a.name.qname, text);
    }
    if (c.flags & xclKeep) {
        for (const auto& [prefix, uri] : (this->*c.kept).FNamespaces)
            writer.AddAttribute(win::utf8_to_wide("xmlns:" + prefix), win::utf8_to_wide(uri));
    }
}

void TXpgElement::ReportUnknownElement(const TXpgElementReader& reader) const {
    FOwner->FErrors.Error(xemUnknownElement, reader.QName(), 0);
}

void TXpgElement::ReportUnknownAttribute(const UnicodeString& name) const {
    FOwner->FErrors.Error(xemUnknownAttribute, name, 0);
}

// ---- the root element of a part -------------------------------------------------------------

namespace {

struct PrefixUse {
    std::string prefix;
    uint8_t ns;
};

// The revision namespace is declared (ignorable) by the part's writer only
// where it writes such ids.
void AddPrefix(const char16_t* qname, uint8_t ns, std::vector<PrefixUse>& out) {
    UnicodeStringView q(qname);
    size_t colon = q.find(u':');
    // Names without a prefix use the default namespace, and the xml prefix is bound by the XML
    // standard itself, so neither needs a declaration.
    if (colon == UnicodeStringView::npos || ns == xnsXml || ns == xnsXr) return;
    std::string prefix;
    for (char16_t c : q.substr(0, colon))
        prefix += char(c);
    // The first namespace seen for a prefix stays. One root tag can bind a prefix only once.
    for (const PrefixUse& p : out)
        if (p.prefix == prefix) return;
    out.push_back({prefix, ns});
}

void CollectPrefixes(const TXpgClass& c, std::vector<const TXpgClass*>& seen,
                     std::vector<PrefixUse>& out) {
    // Element classes may contain each other or themselves, so a class already visited ends the
    // recursion. The list is shared by the whole walk, which also visits each class only once.
    for (const TXpgClass* s : seen)
        if (s == &c) return;
    seen.push_back(&c);
    for (uint16_t i = 0; i < c.attrCount; ++i)
        AddPrefix(c.attrs[i].name.qname, c.attrs[i].name.ns, out);
    for (uint16_t i = 0; i < c.childCount; ++i) {
        const TXpgChildDef& d = c.children[i];
        // A group has no tag and so no prefix to declare, but the walk still goes into its class
        // for those of its children.
        if (d.kind != xckGroup) AddPrefix(d.name.qname, d.name.ns, out);
        if (d.childClass) CollectPrefixes(d.childClass(), seen, out);
    }
}

// Name and value of a kept line name="value".
// A kept root attribute is written back only when it is a plain name with a
// printable text: anything else could not be written as it was read, and
// would change at every save.
bool PlainLine(const UnicodeString& line) {
    const size_t eq = line.find(u'=');
    // Without "=" there is no value, and with "=" in front there is no name.
    if (eq == 0 || eq == UnicodeString::npos) return false;
    for (size_t i = 0; i < eq; ++i) {
        const char16_t c = line[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool other = (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u':';
        // A name has to begin with a letter or an underscore; digits, "-", "." and ":" are
        // accepted from the second character on.
        if (!letter && !(i > 0 && other)) return false;
    }
    for (size_t i = eq + 1; i < line.size(); ++i)
        if (line[i] < 0x20 || line[i] >= 0x7F) return false;
    return true;
}

bool SplitLine(const UnicodeString& line, std::string& name, std::string& value) {
    // Splits at the first "=", so later ones stay in the value. The line xmlns:r="u" gives the
    // name xmlns:r and the value u.
    size_t eq = line.find(u'=');
    if (eq == UnicodeString::npos) return false;
    name = win::wide_to_utf8(line.substr(0, eq));
    value = win::wide_to_utf8(line.substr(eq + 1));
    // The size test makes sure there are two characters to take off; a lone quote stays as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
    return true;
}

void AddDeclaration(TXpgWriteXML& writer, const std::string& name, uint8_t ns) {
    writer.AddAttribute(win::utf8_to_wide(name), win::utf8_to_wide(XpgNamespaceUri(ns)));
}

} // namespace

bool XpgKeepsRootAttribute(std::string_view qname) {
    // Keeps namespace declarations and prefixed attributes. Plain attributes of the root are left
    // to its class table, so they are not written twice.
    return qname.find(':') != std::string_view::npos || qname == "xmlns";
}

void XpgKeepRootAttributes(TXpgElementReader& reader, TStringXpgList& lines) {
    TXpgXMLAttributeList& attributes = reader.AttrList();
    // Adds to what the list already holds; a caller that loads again has to clear it first.
    for (int i = 0; i < attributes.Count(); ++i)
        if (XpgKeepsRootAttribute(win::wide_to_utf8(attributes.GetAttributes(i))))
            lines.Add(attributes.AsXmlText2(i));
}

void XpgWriteRootAttributes(TXpgWriteXML& writer, const TStringXpgList& lines,
                            const TXpgClass& part, uint8_t mainNs) {
    // Works in three steps: the default namespace, the kept lines, then the prefixes that the
    // class tables need and no kept line declared.
    std::vector<PrefixUse> used;
    std::vector<const TXpgClass*> seen;
    CollectPrefixes(part, seen, used);
    AddDeclaration(writer, "xmlns", mainNs);
    std::vector<std::string> declared, written;
    for (int i = 0; i < lines.Count(); ++i) {
        std::string name, value;
        if (!PlainLine(lines.GetItems(i)) || !SplitLine(lines.GetItems(i), name, value)) continue;
        if (name == "xmlns") continue; // the names are written in the unit's own namespace
        // An attribute kept twice is written once (the first one read): a
        // repeated attribute would make the part unreadable.
        if (std::find(written.begin(), written.end(), name) != written.end()) continue;
        written.push_back(name);
        if (name.compare(0, 6, "xmlns:") == 0) {
            std::string prefix = name.substr(6);
            // Recorded before the namespace is known, because both ways of writing the line below
            // declare the prefix, and the last loop must not declare it again.
            declared.push_back(prefix);
            uint8_t ns = XpgNamespaceOfUri(value);
            for (const PrefixUse& u : used)
                if (u.prefix == prefix) ns = u.ns; // the tables decide what their prefixes mean
            // A known namespace is written with its own URI, so a strict file's declaration
            // becomes the transitional one, matching the default namespace above. Unknown
            // namespaces keep their line as it was read.
            if (ns != xnsOther && ns != xnsNone) {
                AddDeclaration(writer, name, ns);
                continue;
            }
        }
        // The line is already in the form name="value" and is passed on as text; the blank
        // separates it from the next attribute.
        writer.SetAttributes(lines.GetItems(i) + u" ");
    }
    // Without this step, a part built from scratch or read from a file with other prefixes would
    // use names whose prefix is not bound.
    for (const PrefixUse& u : used) {
        bool present = false;
        for (const std::string& p : declared)
            present = present || p == u.prefix;
        if (!present) AddDeclaration(writer, "xmlns:" + u.prefix, u.ns);
    }
}

// ---- lists ------------------------------------------------------------------------------

TXpgObjectListBase::~TXpgObjectListBase() = default;

TXpgElement* TXpgObjectListBase::Element(int index) const {
    // The sign is tested first because a negative index turned into size_t would become a huge
    // number.
    if (index < 0 || size_t(index) >= FItems.size())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[size_t(index)].get();
}

void TXpgObjectListBase::Delete(int index) {
    // Called only for its range check, which throws before erase is given an invalid position. The
    // item is destroyed with the entry, so pointers to it become invalid.
    Element(index);
    FItems.erase(FItems.begin() + index);
}

int TXpgObjectListBase::CheckAssigned() {
    int sum = 0;
    // Each item counts one by its presence alone: two empty items give 2, so the holder counts as
    // having children and writes the list.
    for (auto& item : FItems)
        sum += item->CheckAssigned() + 1;
    FAssigned = sum > 0;
    return sum;
}

void TXpgObjectListBase::Assign(const TXpgObjectListBase& other) {
    // A list assigned to itself gains a copy of each item it had.
    const int count = other.Count();
    // The count is taken before the loop because a list assigned to itself grows with every step
    // and would not reach its end.
    for (int k = 0; k < count; ++k)
        AddElement()->Assign(*other.Element(k));
}

void TXpgObjectListBase::Write(TXpgWriteXML& writer, UnicodeStringView name) const {
    // Writes every item, also one without any flags. The flags only choose between a tag pair and
    // a simple tag, so CheckAssigned has to have run on the items before.
    for (auto& item : FItems) {
        item->WriteAttributes(writer);
        const TXpgClass& c = item->Class();
        if (c.flags & xclContent) writer.FText = item.get()->*c.content;
        if (item->FAssigneds & xaElements) {
            writer.BeginTag(name);
            item->Write(writer);
            writer.EndTag();
        } else {
            writer.SimpleTag(name);
        }
    }
}

} // namespace xpgPElement

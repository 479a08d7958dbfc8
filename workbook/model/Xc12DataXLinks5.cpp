/*
 * Finds whether a formula's book is the one a link points to and where a sheet stands in it, and
 * turns value kinds into the texts of link parts and back. Stored and asked-for paths get the same
 * clean-up before they are split or compared. Nothing here changes a link.
 */
#include "workbook/model/Xc12DataXLinks5.h"

#include "workbook/api/XLSUtils5.h"

namespace {

constexpr UnicodeStringView kFileScheme = u"file://";

// A path without its "file://" scheme, "\" read as "/".
UnicodeString PlainPath(UnicodeStringView path) {
    UnicodeString s(path);
    if (s.size() >= kFileScheme.size() && SameTextAscii(UnicodeStringView(s).substr(0, 7), kFileScheme))
        s.erase(0, kFileScheme.size());
    for (char16_t& c : s)
        if (c == u'\\') c = u'/';
    return s;
}

} // namespace

UnicodeString XLinkValueKindText(TXc12XLinkValueKind kind, bool dde) {
    switch (kind) {
    case xlvBoolean: return u"b";
    case xlvError: return u"e";
    case xlvNumber: return u"n";
    case xlvString: return u"str";
    case xlvEmpty: break;
    }
    // An empty cell kind gives an empty text, which XLinkValueKindOf reads back as a number.
    return dde ? u"nil" : u"";
}

// The match is exact, case included; on false, kind keeps the caller's value.
bool XLinkValueKindOf(UnicodeStringView text, TXc12XLinkValueKind& kind) {
    if (text.empty() || text == u"n") kind = xlvNumber;
    else if (text == u"b") kind = xlvBoolean;
    else if (text == u"e") kind = xlvError;
    else if (text == u"str") kind = xlvString;
    else if (text == u"nil") kind = xlvEmpty;
    else return false;
    return true;
}

UnicodeString TXc12DataXLink::FileName() const {
    const UnicodeString path = PlainPath(ExternalBook.FileName);
    const size_t slash = path.rfind(u'/');
    return slash == UnicodeString::npos ? path : path.substr(slash + 1);
}

UnicodeString TXc12DataXLink::Folder() const {
    const UnicodeString path = PlainPath(ExternalBook.FileName);
    const size_t slash = path.rfind(u'/');
    return slash == UnicodeString::npos ? UnicodeString() : path.substr(0, slash + 1);
}

bool TXc12DataXLink::Names(UnicodeStringView book) const {
    // Without this, a link that has no book would match an empty name.
    if (ExternalBook.FileName.empty()) return false;
    const UnicodeString wanted = PlainPath(book);
    if (wanted.find(u'/') == UnicodeString::npos) return SameTextAscii(wanted, FileName());
    return SameTextAscii(wanted, PlainPath(ExternalBook.FileName));
}

int32_t TXc12DataXLink::FindSheet(UnicodeStringView name) const {
    const std::vector<UnicodeString>& sheets = ExternalBook.SheetNames;
    // The first match wins.
    for (size_t i = 0; i < sheets.size(); ++i)
        if (SameTextAscii(sheets[i], name)) return int32_t(i);
    return -1;
}

// Hyperlink addresses: classification (web, network path, file, mail, place
// in the workbook) and percent-encoding.
#include "workbook/api/XLSHyperlinks5.h"

#include <vector>

#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12Utils5.h"

namespace {

bool BeginsWith(const UnicodeString& text, const char16_t* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || LowerAscii(text[i]) != prefix[i]) return false;
    return true;
}

bool IsHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A leading run of letters (possibly none) followed at once by "://".
bool IsURL(const UnicodeString& text) {
    size_t i = 0;
    while (i < text.size() && LowerAscii(text[i]) >= u'a' && LowerAscii(text[i]) <= u'z')
        ++i;
    return text.compare(i, 3, u"://") == 0;
}

bool HasDrive(const UnicodeString& text) {
    return text.size() >= 2 && LowerAscii(text[0]) >= u'a' && LowerAscii(text[0]) <= u'z' && text[1] == u':';
}

// The query of a web address: each parameter's value (the whole parameter
// when it has no "=") encoded, names and separators kept.
UnicodeString EncodeQuery(const UnicodeString& query) {
    UnicodeString result;
    size_t start = 0;
    while (true) {
        const size_t amp = query.find(u'&', start);
        const UnicodeString param =
            query.substr(start, amp == UnicodeString::npos ? UnicodeString::npos : amp - start);
        const size_t eq = param.rfind(u'=');
        if (eq == UnicodeString::npos)
            result += XLSEncodeHyperlinkText(param);
        else
            result += param.substr(0, eq + 1) + XLSEncodeHyperlinkText(param.substr(eq + 1));
        if (amp == UnicodeString::npos) break;
        result += u'&';
        start = amp + 1;
    }
    return result;
}

// The text compiles as a reference or name of the workbook (errors of the
// attempt are not reported). A name the workbook does not define, which the
// encoder keeps as its text, names no place in it.
bool CompilesInWorkbook(const UnicodeString& text, TXc12Manager& manager) {
    TXLSErrorsIgnored ignored(manager.FormulaErrors());
    std::vector<uint8_t> ptgs;
    try {
        const int32_t size = NameEncodeFormula(manager, text, ptgs, -1);
        if (size <= 0) return false;
        TXLSIteratePtgs it(ptgs.data(), size);
        while (it.Next()) {
            const uint8_t* p = it.CurrPtgs();
            if (p[0] == xptgNameText || (p[0] == xptgName && XLSReadU16(p + 1) == XLS_PTGS_NO_NAME))
                return false;
        }
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

UnicodeString XLSEncodeHyperlinkText(const UnicodeString& text) {
    UnicodeString result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u' ':
        case u'#':
        case u'$':
        case u'&':
        case u'+':
        case u',':
        case u';':
        case u'=':
        case u'@':
        case u'[':
        case u']':
        case u'^':
        case u'`':
        case u'{':
        case u'}':
        case u'~':
        case 0x7F: {
            static const char16_t digits[] = u"0123456789ABCDEF";
            result += u'%';
            result += digits[c >> 4];
            result += digits[c & 15];
            break;
        }
        case u'%':
            // An escape already: one or two hexadecimal digits follow.
            result += i + 1 < text.size() && IsHex(text[i + 1]) ? u"%" : u"%25";
            break;
        default:
            result += c;
        }
    }
    return result;
}

TXLSHyperlinkTarget XLSClassifyHyperlink(const UnicodeString& text, TXc12Manager* manager) {
    TXLSHyperlinkTarget target;
    if (IsURL(text) || BeginsWith(text, u"www.")) {
        target.Type = xhltURL;
        const size_t question = text.rfind(u'?');
        if (question == UnicodeString::npos)
            target.Address = XLSEncodeHyperlinkText(text);
        else
            target.Address = text.substr(0, question + 1) + EncodeQuery(text.substr(question + 1));
    } else if (text.size() >= 2 && text[0] == u'\\' && text[1] == u'\\') {
        target.Type = xhltUNC;
        target.Address = u"file:///" + XLSEncodeHyperlinkText(text);
    } else if (HasDrive(text)) {
        target.Type = xhltFile;
        target.Address = u"file:///" + XLSEncodeHyperlinkText(text);
    } else if (!text.empty() && text[0] == u'/') {
        // An absolute path of this platform: "file://" and the path make
        // the three slashes.
        target.Type = xhltFile;
        target.Address = u"file://" + XLSEncodeHyperlinkText(text);
    } else if (BeginsWith(text, u"mailto:")) {
        target.Type = xhltURL;
        target.Address = text;
    } else if (manager && CompilesInWorkbook(text, *manager)) {
        target.Type = xhltWorkbook;
        target.Address = text;
    } else {
        target.Type = xhltFile;
        target.Address = XLSEncodeHyperlinkText(text);
    }
    return target;
}

// ---- TXLSHyperlink -----------------------------------------------------------------------

void TXLSHyperlink::SetAddress(const UnicodeString& text) {
    const TXLSHyperlinkTarget target =
        XLSClassifyHyperlink(text, FOwner ? FOwner->FManager : nullptr);
    if (target.InWorkbook()) Tooltip = u"#" + text;
    Address = target.Address;
    HyperlinkType = target.Type;
    HyperlinkEnc = target.Type;
}

void TXLSHyperlink::Parse() {
    TXc12Hyperlink::Parse();
    if (!Location.empty() && Address == Location) {
        HyperlinkType = HyperlinkEnc = xhltWorkbook;
        return;
    }
    // A hyperlink read keeps its tooltip and its address: only the kind is
    // derived again. The address in the file is encoded already; encoding
    // it again would turn a fragment's "#" into "%23".
    const UnicodeString tooltip = Tooltip, address = Address;
    SetAddress(Address);
    Address = address;
    Tooltip = tooltip;
}

bool TXLSHyperlink::GetWorkbookTarget(int32_t& col, int32_t& row) const {
    if (HyperlinkType != xhltWorkbook) return false;
    const size_t bang = Address.rfind(u'!');
    const UnicodeString ref =
        bang != UnicodeString::npos && bang >= 1 ? Address.substr(bang + 1) : Address;
    return RefStrToColRow(ref, col, row);
}

// ---- TXLSHyperlinks ----------------------------------------------------------------------

TXLSHyperlink* TXLSHyperlinks::Find(int32_t col, int32_t row) const {
    const int32_t index = CellInAreas(col, row);
    return index >= 0 ? GetItems(index) : nullptr;
}

void TXLSHyperlinks::Bind(TXc12Manager* manager) {
    FManager = manager;
}

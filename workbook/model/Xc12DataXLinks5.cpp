#include "workbook/model/Xc12DataXLinks5.h"

#include <memory>

#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12FileData5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/Streams.h"
#include "workbook/package/xpgPSimpleDOM.h"
#include "workbook/package/xpgPXML.h"

namespace {

constexpr UnicodeStringView kFileScheme = u"file://";
const char16_t* const kLinkContentType =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml";

// An element's name without its prefix.
UnicodeStringView LocalName(const UnicodeString& qname) {
    const size_t colon = qname.find(u':');
    return colon == UnicodeString::npos ? UnicodeStringView(qname)
                                        : UnicodeStringView(qname).substr(colon + 1);
}

TXpgDOMNode* Child(TXpgDOMNode& node, UnicodeStringView name) {
    for (int i = 0; i < node.Count(); ++i)
        if (LocalName(node.GetItems(i)->FQName) == name) return node.GetItems(i);
    return nullptr;
}

// The value of the relationship id attribute ("r:id" under any prefix).
UnicodeString RelationshipId(const TXpgDOMNode& node) {
    for (int i = 0; i < node.FAttributes.Count(); ++i) {
        const TXpgDOMAttribute& a = *node.FAttributes.GetItems(i);
        if (LocalName(a.FName) == u"id" && a.FName.find(u':') != UnicodeString::npos)
            return a.FValue;
    }
    return {};
}

// A path without its "file://" scheme, "\" read as "/".
UnicodeString PlainPath(UnicodeStringView path) {
    UnicodeString s(path);
    if (s.size() >= kFileScheme.size() && SameTextAscii(UnicodeStringView(s).substr(0, 7), kFileScheme))
        s.erase(0, kFileScheme.size());
    for (char16_t& c : s)
        if (c == u'\\') c = u'/';
    return s;
}

std::unique_ptr<TStream> StreamOf(const std::string& bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    if (!bytes.empty()) stream->WriteBuffer(bytes.data(), int64_t(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

std::string SheetNameElements(const std::vector<UnicodeString>& sheets, size_t from) {
    std::string out;
    for (size_t i = from; i < sheets.size(); ++i) {
        out += "<sheetName val=\"";
        XpgAppendEscaped(out, sheets[i]);
        out += "\"/>";
    }
    return out;
}

} // namespace

UnicodeString TXc12DataXLink::FileName() const {
    const UnicodeString path = PlainPath(Target);
    const size_t slash = path.rfind(u'/');
    return slash == UnicodeString::npos ? path : path.substr(slash + 1);
}

UnicodeString TXc12DataXLink::Folder() const {
    const UnicodeString path = PlainPath(Target);
    const size_t slash = path.rfind(u'/');
    return slash == UnicodeString::npos ? UnicodeString() : path.substr(0, slash + 1);
}

bool TXc12DataXLink::Names(UnicodeStringView book) const {
    if (Target.empty()) return false;
    const UnicodeString wanted = PlainPath(book);
    if (wanted.find(u'/') == UnicodeString::npos) return SameTextAscii(wanted, FileName());
    return SameTextAscii(wanted, PlainPath(Target));
}

int32_t TXc12DataXLink::FindSheet(UnicodeStringView name) const {
    for (size_t i = 0; i < SheetNames.size(); ++i)
        if (SameTextAscii(SheetNames[i], name)) return int32_t(i);
    return -1;
}

void XLSReadExternalLinks(const std::vector<UnicodeString>& references,
                          const TXLSSavedFileDataList& kept, TXc12DataXLinks& links) {
    links.Clear();
    for (const UnicodeString& id : references) {
        TXc12DataXLink& link = *links.Add();
        link.RId = id;
        const TXLSSavedFileData* part = nullptr;
        for (int i = 0; i < kept.Count() && !part; ++i)
            if (kept.Items(i)->FId == id && !kept.Items(i)->FExternal) part = kept.Items(i);
        if (!part || !part->FData) continue;
        TXpgSimpleDOM dom;
        try {
            part->FData->SetPosition(0);
            dom.LoadFromStream(*part->FData);
        } catch (const VURORException&) {
            continue; // kept as read, but no workbook to compile against
        }
        TXpgDOMNode* root = dom.Root()->Count() > 0 ? dom.Root()->GetItems(0) : nullptr;
        TXpgDOMNode* book = root ? Child(*root, u"externalBook") : nullptr;
        if (!book) continue;
        const UnicodeString bookId = RelationshipId(*book);
        for (int i = 0; part->FChilds && i < part->FChilds->Count(); ++i) {
            const TXLSSavedFileData& target = *part->FChilds->Items(i);
            if (target.FId == bookId && target.FExternal) link.Target = target.FTarget;
        }
        if (TXpgDOMNode* names = Child(*book, u"sheetNames")) {
            for (int i = 0; i < names->Count(); ++i) {
                const TXpgDOMNode& name = *names->GetItems(i);
                if (LocalName(name.FQName) == u"sheetName")
                    link.SheetNames.push_back(name.FAttributes.FindValue(u"val"));
            }
        }
    }
}

std::string XLSExternalLinkPart(const std::vector<UnicodeString>& sheets) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<externalLink xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<externalBook r:id=\"rId1\"><sheetNames>" +
           SheetNameElements(sheets, 0) + "</sheetNames></externalBook></externalLink>";
}

void XLSWriteExternalLinks(TXc12DataXLinks& links, TXLSSavedFileDataList& kept,
                           std::vector<UnicodeString>& references) {
    auto idTaken = [&](const UnicodeString& id) {
        for (int i = 0; i < kept.Count(); ++i)
            if (SameTextAscii(kept.Items(i)->FId, id)) return true;
        return false;
    };
    auto nameTaken = [&](const UnicodeString& target) {
        for (int i = 0; i < kept.Count(); ++i)
            if (SameTextAscii(kept.Items(i)->FTarget, target)) return true;
        return false;
    };
    for (int32_t i = 0; i < links.Count(); ++i) {
        TXc12DataXLink& link = *links.GetItems(i);
        if (!link.RId.empty()) continue; // its part is kept as it is
        UnicodeString id, target;
        for (int32_t n = 1; id.empty() || idTaken(id); ++n)
            id = u"rIdLink" + XLSIntToStr(n);
        for (int32_t n = 1; target.empty() || nameTaken(target); ++n)
            target = u"externalLinks/externalLink" + XLSIntToStr(n) + u".xml";
        TXLSSavedFileData* part =
            kept.Add(opc_types::OfficeRel(u"externalLink"), target, kLinkContentType,
                     StreamOf(XLSExternalLinkPart(link.SheetNames)), id);
        // The workbook it links to, outside the package.
        TXLSSavedFileData* book = part->AddChilds().Add(opc_types::OfficeRel(u"externalLinkPath"),
                                                        link.Target, UnicodeString(), nullptr,
                                                        u"rId1");
        book->FExternal = true;
        link.RId = id;
        references.push_back(id);
    }
}

#pragma once
// Helpers of the DrawingML element tests: a holder element shaped like the
// shape properties of a drawing ("spPr": transform, geometry, a solid fill's
// colour, effects, 3-D scene and shape) with a hyperlink, an extension list
// and a group transform beside them, and a document that reads a fragment
// whose top element is such a holder and writes it back.
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/wide_string.h"
#include "platform/win/code_page.h"
#include "workbook/dml/xpgParseDrawingCommon.h"
#include "workbook/package/Streams.h"

namespace dml_test {

using namespace xpgParseDrawingCommon;
using xpgPElement::TXpgChildDef;
using xpgPElement::TXpgClass;
using xpgPElement::TXpgElement;

inline constexpr const char* kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* kR =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

inline std::string U8(const UnicodeString& text) {
    return win::wide_to_utf8(text);
}
inline UnicodeString U16(const std::string& text) {
    return win::utf8_to_wide(text);
}

class THolder : public TXPGBase {
public:
    explicit THolder(TXPGDocBase* doc)
        : TXPGBase(doc), FA_EG_Geometry(doc), FA_EG_EffectProperties(doc) {}
    static const TXpgClass& StaticClass();
    const TXpgClass& Class() const override { return StaticClass(); }

    std::unique_ptr<TCT_Transform2D> FA_Xfrm;
    TEG_Geometry FA_EG_Geometry;
    // The colour of a solid fill: "a:solidFill" holds one colour choice.
    std::unique_ptr<TCT_Color> FA_SolidFill;
    TEG_EffectProperties FA_EG_EffectProperties;
    std::unique_ptr<TCT_Scene3D> FA_Scene3d;
    std::unique_ptr<TCT_Shape3D> FA_Sp3d;
    std::unique_ptr<TCT_Hyperlink> FA_HlinkClick;
    std::unique_ptr<TCT_OfficeArtExtensionList> FA_ExtLst;
    std::unique_ptr<TCT_GroupTransform2D> FA_GrpXfrm;
};

template <class T, std::unique_ptr<T> THolder::*M>
TXpgElement* LazyOf(TXpgElement& o, bool create) {
    auto& h = static_cast<THolder&>(o);
    if (!(h.*M) && create) (h.*M) = std::make_unique<T>(static_cast<TXPGDocBase*>(h.FOwner));
    return (h.*M).get();
}
template <class T, std::unique_ptr<T> THolder::*M> void FreeOf(TXpgElement& o) {
    (static_cast<THolder&>(o).*M).reset();
}
template <class T, T THolder::*M> TXpgElement* GroupOf(TXpgElement& o, bool) {
    return &(static_cast<THolder&>(o).*M);
}
template <class T, std::unique_ptr<T> THolder::*M>
constexpr TXpgChildDef Lazy(const char* local, const char16_t* qname) {
    return {xpgPElement::XpgN(xpgPElement::xnsA, local, qname),
            xpgPElement::xckLazy,
            0,
            nullptr,
            xpgPElement::xvtString,
            &LazyOf<T, M>,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            &FreeOf<T, M>,
            &T::StaticClass};
}
template <class T, T THolder::*M> constexpr TXpgChildDef Group() {
    return {xpgPElement::XpgN(xpgPElement::xnsNone, "", u""),
            xpgPElement::xckGroup,
            0,
            nullptr,
            xpgPElement::xvtString,
            &GroupOf<T, M>,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            &T::StaticClass};
}

inline const TXpgClass& THolder::StaticClass() {
    static const TXpgChildDef children[] = {
        Lazy<TCT_Transform2D, &THolder::FA_Xfrm>("xfrm", u"a:xfrm"),
        Group<TEG_Geometry, &THolder::FA_EG_Geometry>(),
        Lazy<TCT_Color, &THolder::FA_SolidFill>("solidFill", u"a:solidFill"),
        Group<TEG_EffectProperties, &THolder::FA_EG_EffectProperties>(),
        Lazy<TCT_Scene3D, &THolder::FA_Scene3d>("scene3d", u"a:scene3d"),
        Lazy<TCT_Shape3D, &THolder::FA_Sp3d>("sp3d", u"a:sp3d"),
        Lazy<TCT_Hyperlink, &THolder::FA_HlinkClick>("hlinkClick", u"a:hlinkClick"),
        Lazy<TCT_OfficeArtExtensionList, &THolder::FA_ExtLst>("extLst", u"a:extLst"),
        Lazy<TCT_GroupTransform2D, &THolder::FA_GrpXfrm>("grpXfrm", u"a:grpXfrm"),
    };
    static const TXpgClass cls{"THolder", nullptr, 0,       children, uint16_t(std::size(children)),
                               0,         nullptr, nullptr, 9,        0};
    return cls;
}

// The reader's root: whatever the top element of the fragment is called, it
// is read into the holder.
class TTop : public TXPGBase {
public:
    TTop(TXPGDocBase* doc, THolder* holder) : TXPGBase(doc), FHolder(holder) {}
    static const TXpgClass& StaticClass() {
        static const TXpgClass cls{"TTop", nullptr, 0, nullptr, 0, 0, nullptr, nullptr, 1, 0};
        return cls;
    }
    const TXpgClass& Class() const override { return StaticClass(); }
    TXpgElement* HandleElement(xpgPElement::TXpgElementReader&) override {
        FHolder->FAssigneds = xaRead;
        return FHolder;
    }
    THolder* FHolder;
};

// The written XML without its declaration and line breaks, without the
// blank the writer leaves after the last attribute, and with empty elements
// in their short form.
inline std::string Compact(std::string xml) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    if (xml.compare(0, decl.size(), decl) == 0) xml.erase(0, decl.size());
    std::string out;
    for (size_t i = 0; i < xml.size(); ++i) {
        char c = xml[i];
        if (c == '\r' || c == '\n') continue;
        if (c == ' ' && i + 1 < xml.size() && (xml[i + 1] == '>' || xml[i + 1] == '/') && i > 0 &&
            xml[i - 1] == '"')
            continue;
        out += c;
    }
    // An element written with start and end tag and nothing between is the
    // same as an empty element.
    static const std::regex empty("<([A-Za-z0-9:]+)((?: [^<>]*)?)></\\1>");
    std::string before;
    do {
        before = out;
        out = std::regex_replace(before, empty, "<$1$2/>");
    } while (out != before);
    return out;
}

// "<a:spPr xmlns:a=... xmlns:r=...>" + body + "</a:spPr>".
inline std::string SpPr(const std::string& body) {
    return std::string("<a:spPr xmlns:a=\"") + kA + "\" xmlns:r=\"" + kR + "\">" + body +
           "</a:spPr>";
}

struct Doc {
    TXPGDocBase doc;
    THolder holder{&doc};
    TTop top{&doc, &holder};
    TXPGReader reader{&doc.FErrors, &top, xpgPElement::xnsA};
    std::vector<std::string> notices;

    Doc() {
        doc.FErrors.SetErrorEvent([this](TXpgPErrors& e) { notices.push_back(U8(e.FErrorText)); });
    }
    void Load(const std::string& xml) {
        TMemoryStream s(xml);
        reader.Reset(&top);
        reader.LoadFromStream(s);
    }
    // The holder as "a:spPr" with the namespace declarations its names need.
    std::string Save() {
        TMemoryStream out;
        TXpgWriteXML writer;
        writer.SaveToStream(out);
        holder.CheckAssigned();
        TStringXpgList none;
        xpgPElement::XpgWriteRootAttributes(writer, none, THolder::StaticClass(),
                                            xpgPElement::xnsA);
        writer.BeginTag(u"a:spPr");
        holder.Write(writer);
        writer.EndTag();
        return out.AsString();
    }
    std::string SaveCompact() { return Compact(Save()); }
    // The body written between the start and end tag of "a:spPr".
    std::string Body() {
        std::string all = SaveCompact();
        if (all.size() >= 2 && all.compare(all.size() - 2, 2, "/>") == 0 &&
            all.find('>') == all.size() - 1)
            return ""; // an empty "a:spPr"
        size_t start = all.find('>');
        size_t end = all.rfind("</a:spPr>");
        if (start == std::string::npos || end == std::string::npos || end < start) return all;
        return all.substr(start + 1, end - start - 1);
    }
};

// Reads the body inside "a:spPr" and gives what is written back inside it.
inline std::string RoundTrip(const std::string& body, std::vector<std::string>* notices = nullptr) {
    Doc d;
    d.Load(SpPr(body));
    if (notices) *notices = d.notices;
    return d.Body();
}

} // namespace dml_test

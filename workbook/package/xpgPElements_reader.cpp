// The element reader: namespace scopes, dispatch of start tags to the element
// tree, skipping of unknown elements, markup-compatibility alternates and the
// keeping of content as written.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/exception.h"
#include "workbook/package/xpgPElements.h"

namespace xpgPElement {

namespace {

// A view without a copy, usable only while the text it points into stays in place.
std::string_view Span(const TXpgXMLString& s) {
    return std::string_view(s.pStart, s.Length());
}

// Splits a qualified name at its last colon.
void SplitName(std::string_view qname, std::string_view& prefix, std::string_view& local) {
    // "a:b" gives "a" and "b"; a name without a colon gives an empty prefix.
    size_t colon = qname.rfind(':');
    if (colon == std::string_view::npos) {
        prefix = {};
        local = qname;
    } else {
        prefix = qname.substr(0, colon);
        local = qname.substr(colon + 1);
    }
}

// "xmlns" yields an empty prefix and "xmlns:r" yields "r", while a name such as "xmlnsfoo" is no
// declaration.
bool IsDeclaration(std::string_view name, std::string_view& prefix) {
    if (name.size() < 5 || name.substr(0, 5) != "xmlns") return false;
    if (name.size() == 5) {
        prefix = {};
        return true;
    }
    if (name[5] != ':') return false;
    prefix = name.substr(6);
    return true;
}

// A name kept as written must be a plain XML name.
bool CleanName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the test
        // against the space.
        auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || c == '<' || c == '>' || c == '"' || c == '\'' || c == '=' || c == '&' ||
            c == '/' || c == '?' || c == '!')
            return false;
    }
    return true;
}

// UTF-8 of XML characters only.
bool ValidChars(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
            ++i;
            continue;
        }
        int extra;
        if ((c & 0xE0) == 0xC0)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if ((c & 0xF8) == 0xF0)
            extra = 3;
        else
            return false;
        // The whole sequence must fit: with size 3 a three-byte character may start at 0 but not
        // at 1.
        if (i + size_t(extra) >= s.size()) return false;
        // The mask leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three further bytes. E2 82 AC thus gives 2, then 0x82, then 0x20AC.
        char32_t cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto t = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // The minimum for each length refuses overlong forms: C0 AF decodes to 0x2F, which is
        // below 0x80 and belongs in one byte.
        static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE ||
            cp == 0xFFFF)
            return false;
        i += size_t(extra) + 1;
    }
    return true;
}

// Bytes kept as written must be XML characters with every "&" starting a
// reference; text may hold CDATA sections.
bool CleanRaw(std::string_view s, bool text) {
    // The index "from" marks the start of the run not yet passed to ValidChars. Each CDATA section
    // closes one run and starts the next after its "]]>".
    size_t i = 0, from = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '<') {
            // In an attribute value every "<" is refused; in text only a closed CDATA section may
            // begin with one.
            if (!text || s.compare(i, 9, "<![CDATA[") != 0) return false;
            size_t close = s.find("]]>", i + 9);
            if (close == std::string_view::npos) return false;
            if (!ValidChars(s.substr(from, i - from)) ||
                !ValidChars(s.substr(i + 9, close - i - 9)))
                return false;
            i = from = close + 3;
            continue;
        }
        if (c == '&') {
            // "&amp;" and "&#10;" pass, while "&;" and a lone "&" before a space fail. Only the
            // shape of the reference is checked.
            size_t k = i + 1;
            while (k < s.size() && (std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == '#'))
                ++k;
            if (k == i + 1 || k >= s.size() || s[k] != ';') return false;
            i = k + 1;
            continue;
        }
        // XML does not allow "]]>" in text outside a CDATA section.
        if (c == ']' && s.compare(i, 3, "]]>") == 0) return false;
        ++i;
    }
    return ValidChars(s.substr(from));
}

} // namespace

TXpgElementReader::TXpgElementReader(TXpgPErrors* errors, TXpgElement* root, uint8_t mainNs)
    : FCurrent(root), FErrors(errors), FMainNs(mainNs) {}

void TXpgElementReader::Reset(TXpgElement* root) {
    FCurrent = root;
    FStack.clear();
    FBindings.clear();
    FIgnorable.clear();
    FSkip = 0;
    FKept = nullptr;
    FKeptTarget = nullptr;
    FKeptPrefixes.clear();
    FKeptOpen.clear();
    // The cached default namespace derives from the bindings, so it is refreshed after they are
    // cleared.
    RefreshDefault();
}

bool TXpgElementReader::Matches(const TXpgElementName& name) const {
    // Hash and length are compared first, which settles most names cheaply and keeps memcmp within
    // both strings.
    if (name.hash != FHash || name.length != FLocal.size()) return false;
    // An element in no namespace also matches names of the main one, so a part written without a
    // default declaration is still read.
    if (name.ns != FNs && !(FNs == xnsNone && name.ns == FMainNs)) return false;
    return std::memcmp(name.local, FLocal.data(), name.length) == 0;
}

const TXpgElementReader::Binding* TXpgElementReader::FindBinding(std::string_view prefix) const {
    // The newest binding is found first, so an inner declaration hides an outer one of the same
    // prefix.
    for (size_t i = FBindings.size(); i-- > 0;)
        if (FBindings[i].prefix == prefix) return &FBindings[i];
    return nullptr;
}

void TXpgElementReader::RefreshDefault() {
    const Binding* b = FindBinding({});
    FDefaultNs = b ? b->ns : uint8_t(xnsNone);
    FDefaultIgnorable = b && b->ignorable;
}

uint8_t TXpgElementReader::Resolve(std::string_view prefix, bool& ignorable) const {
    if (prefix.empty()) {
        ignorable = FDefaultIgnorable;
        return FDefaultNs;
    }
    if (const Binding* b = FindBinding(prefix)) {
        ignorable = b->ignorable;
        return b->ns;
    }
    // A prefix used without a declaration: the namespace it conventionally
    // stands for.
    ignorable = false;
    return XpgNamespaceOfPrefix(prefix);
}

void TXpgElementReader::PopBindings(uint32_t mark) {
    // The mark is the number of bindings before the element declared its own. Equal sizes mean it
    // declared none, and the cached default still holds.
    if (FBindings.size() == mark) return;
    FBindings.resize(mark);
    RefreshDefault();
}

// Works in two passes, because Ignorable may name a prefix whose declaration comes later on the
// same tag.
void TXpgElementReader::DeclareNamespaces() {
    const int count = FAttrList.Count();
    bool declared = false;
    bool prefixed = false;
    for (int i = 0; i < count; ++i) {
        std::string_view prefix;
        const std::string_view name = Span(FAttributes[size_t(i)].Attribute);
        prefixed = prefixed || name.find(':') != std::string_view::npos;
        if (!IsDeclaration(name, prefix)) continue;
        std::string uri = win::wide_to_utf8(FAttrList.GetValues(i));
        // An empty value, as in xmlns="", takes the default namespace away again.
        uint8_t ns = uri.empty() ? uint8_t(xnsNone) : XpgNamespaceOfUri(uri);
        bool ignorable = false;
        // Ignorable namespaces are remembered by URI, so a later declaration under another prefix
        // is ignorable too.
        for (const std::string& u : FIgnorable)
            ignorable = ignorable || u == uri;
        FBindings.push_back(Binding{std::string(prefix), std::move(uri), ns, ignorable});
        declared = true;
    }
    if (declared) RefreshDefault();
    if (!prefixed) return;
    // mc:Ignorable names prefixes whose elements and attributes are ignored
    // without a notice; it holds from the element that declares it on.
    for (int i = 0; i < count; ++i) {
        std::string_view prefix, local;
        SplitName(Span(FAttributes[size_t(i)].Attribute), prefix, local);
        if (prefix.empty() || local != "Ignorable") continue;
        bool ignorable = false;
        // The attribute counts only when its prefix resolves to the markup-compatibility
        // namespace, whatever the prefix is called.
        if (Resolve(prefix, ignorable) != xnsMc) continue;
        std::string list = win::wide_to_utf8(FAttrList.GetValues(i));
        size_t at = 0;
        while (at < list.size()) {
            size_t end = list.find(' ', at);
            if (end == std::string::npos) end = list.size();
            std::string_view p(list.data() + at, end - at);
            // Doubled spaces give empty pieces, and these are passed over like prefixes without a
            // binding.
            if (const Binding* b = p.empty() ? nullptr : FindBinding(p))
                FIgnorable.push_back(b->uri);
            at = end + 1;
        }
        // Bindings made before this list was read get their flag now, and the cached default must
        // follow them.
        for (Binding& b : FBindings)
            for (const std::string& u : FIgnorable)
                b.ignorable = b.ignorable || b.uri == u;
        RefreshDefault();
    }
}

void TXpgElementReader::BuildAttributes() {
    FTagAttributes.Clear();
    FTagAttributes.Bind(&FAttrList);
    const int count = FAttrList.Count();
    for (int i = 0; i < count; ++i) {
        std::string_view name = Span(FAttributes[size_t(i)].Attribute), prefix, local;
        if (IsDeclaration(name, prefix)) continue;
        SplitName(name, prefix, local);
        // An attribute without a prefix has no namespace in XML; the default one applies to
        // elements only.
        uint8_t ns = xnsNone;
        bool ignorable = false;
        if (!prefix.empty()) {
            ns = Resolve(prefix, ignorable);
            // An ignorable namespace that a unit knows is read where a class
            // has the attribute (a comment's "xr:uid").
            if ((ignorable && ns == xnsOther) || ns == xnsMc) continue;
        }
        // The index i leads back to the attribute in FAttrList, so it must count skipped
        // attributes as well.
        FTagAttributes.Add({ns, local, XpgNameHash(local), i, ignorable});
    }
}

bool TXpgElementReader::SkipsAttribute(int i) const {
    return SkipsAttributeName(Span(FAttributes[size_t(i)].Attribute));
}

// Stricter than BuildAttributes: an attribute in an ignorable namespace is skipped here even when
// that namespace is known.
bool TXpgElementReader::SkipsAttributeName(std::string_view name) const {
    std::string_view prefix, local;
    if (IsDeclaration(name, prefix)) return true;
    SplitName(name, prefix, local);
    if (prefix.empty()) return false;
    bool ignorable = false;
    const uint8_t ns = Resolve(prefix, ignorable);
    return ignorable || ns == xnsMc;
}

int64_t TXpgElementReader::LoadFromStream(TStream& stream) {
    const int64_t used = TXpgReadXML::LoadFromStream(stream);
    // Open frames or a running skip at the end mean the document was cut short. An aborted load
    // may stop with them open, so it is exempt.
    if (!FAborted && (!FStack.empty() || FSkip > 0))
        throw Exception("Unexpected end of file in XML");
    return used;
}

size_t TXpgElementReader::ScanRaw(const char* begin, const char* end, bool eof, bool& more) {
    more = false;
    // Only directly inside the content reader's element: nothing skipped or
    // kept, no alternate content open, and room for the nesting of what it
    // takes (three levels).
    if (!FContent || FSkip > 0 || FKept || FCurrent != FContentRoot || FStack.empty() ||
        FStack.back().kind != fkElement || int(FStack.size()) + 3 >= kMaxDepth)
        return 0;
    return FContent->ScanContent(*this, begin, end, eof, more);
}

// No frame is pushed. FSkip starts at 1 for the element itself, rises and falls with nested tags,
// and returns to 0 at its own end tag. Its bindings go at once because nothing inside is resolved.
void TXpgElementReader::Skip(uint32_t mark) {
    PopBindings(mark);
    FSkip = 1;
}

void TXpgElementReader::BeginTag() {
    // Skipped levels have no frame, so they are added to the stack size to bound the total depth.
    if (int(FStack.size()) + FSkip >= kMaxDepth)
        throw Exception("XML elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (FSkip > 0) {
        ++FSkip;
        if (FKept) KeepStartTag();
        return;
    }
    if (FKept) { // a child of an element that keeps its content
        // The child's whole subtree now runs through the branch above. Its declarations never
        // enter the bindings; they are written into the kept text as ordinary attributes.
        FSkip = 1;
        KeepStartTag();
        return;
    }
    // Taken before the declarations are read, so popping to it undoes exactly those of this
    // element.
    const uint32_t mark = uint32_t(FBindings.size());
    DeclareNamespaces();
    std::string_view prefix = Span(FNamespace);
    FLocal = Span(FTag);
    FHash = XpgNameHash(FLocal);
    bool ignorable = false;
    FNs = FHasNamespace ? Resolve(prefix, ignorable) : Resolve({}, ignorable);
    if (ignorable) return Skip(mark);

    FrameKind parentKind = FStack.empty() ? fkElement : FStack.back().kind;
    if (FContent && (parentKind == fkContent ||
                     (FCurrent == FContentRoot && parentKind == fkElement && !FStack.empty()))) {
        // What the content reader declines goes on to the element tree, at
        // the element it names.
        TXpgElement* current = FCurrent;
        // The content reader may change "current". A leaf is skipped with all inside it, and an
        // entered element gets a frame that restores the old current element at its end tag.
        const TXpgContentReader::TAction action = FContent->BeginTag(*this, current);
        if (action == TXpgContentReader::caLeaf) return Skip(mark);
        if (action == TXpgContentReader::caEnter) {
            FStack.push_back(Frame{FCurrent, mark, fkContent});
            FCurrent = current;
            return;
        }
        FCurrent = current;
    }
    if (FNs == xnsMc) {
        if (FLocal == "AlternateContent") {
            // Kept whole by an element that keeps such blocks, or read
            // through its Fallback.
            if (parentKind != fkAlternate) {
                // The frame remembers the enclosing element while the keeper becomes current, so
                // the matching end tag finishes the keeping like that of any kept element.
                if (TXpgElement* keeper = FCurrent->HandleAlternateContent(*this)) {
                    FStack.push_back(Frame{FCurrent, mark, fkElement});
                    FCurrent = keeper;
                    StartKeeping(*keeper);
                    return;
                }
            }
            // FCurrent stays as it is here and for Fallback, so the children of a Fallback reach
            // the enclosing element as if they stood directly in it.
            FStack.push_back(Frame{FCurrent, mark, fkAlternate});
            return;
        }
        if (parentKind == fkAlternate && FLocal == "Fallback") {
            FStack.push_back(Frame{FCurrent, mark, fkFallback});
            return;
        }
        return Skip(mark); // mc:Choice and the rest
    }
    if (parentKind == fkAlternate) return Skip(mark);

    BuildAttributes();
    // Null means the element has no use for this child, which is then skipped with its subtree.
    TXpgElement* next = FCurrent->HandleElement(*this);
    if (!next) return Skip(mark);
    FStack.push_back(Frame{FCurrent, mark, fkElement});
    FCurrent = next;
    if (FTagAttributes.Count() > 0) next->AssignAttributes(FTagAttributes);
    if (next->Class().flags & xclKeep) StartKeeping(*next);
}

void TXpgElementReader::StartKeeping(TXpgElement& element) {
    // The content is gathered aside and handed to the element only when
    // its end tag closes it whole: a load that fails inside it leaves
    // the element nothing half written.
    FKeptTarget = &(element.*element.Class().kept);
    // Emptied at the start, so if the load fails or the content proves unwritable, the element
    // ends with nothing rather than with older content.
    FKeptTarget->Clear();
    FKeptBuffer.Clear();
    FKept = &FKeptBuffer;
    FKeptBroken = false;
    FKeptPrefixes.clear();
    FKeptOpen.clear();
    // The text right after the start tag, without the line break a
    // writer puts after every start tag (kept, it would grow by one
    // line break at each load and save).
    if (FHasText) {
        std::string_view text = Span(FText);
        // Only leading white space goes: a line break followed by "abc " keeps "abc ", and text of
        // white space alone keeps nothing.
        size_t first = text.find_first_not_of(" \t\r\n");
        if (first != std::string_view::npos) KeepRaw(FText.pStart + first, FText.pEnd, true);
    }
}

void TXpgElementReader::EndTag() {
    if (FSkip > 0) {
        // Reaching 0 here still closes a child, so its end tag is kept. The end tag of the keeping
        // element arrives with FSkip already 0 and goes on to FinishKeeping.
        --FSkip;
        if (FKept) KeepEndTag();
        return;
    }
    if (FStack.empty()) throw Exception("XML error: end tag without a start tag");
    Frame frame = FStack.back();
    FStack.pop_back();
    if (frame.kind == fkContent) {
        PopBindings(frame.bindings);
        // The current element is restored before the content reader hears of the end tag.
        FCurrent = frame.element;
        if (FContent) FContent->EndTag(*this);
        return;
    }
    // Must come before the bindings are popped, since the kept prefixes are looked up there,
    // including those declared on the element's own tag.
    if (frame.kind == fkElement && FKept) FinishKeeping(*FCurrent);
    PopBindings(frame.bindings);
    FCurrent = frame.element;
    // FCurrent is the parent again by now, so it is the parent that is told. Alternate and
    // Fallback frames stand for no element and tell nobody.
    if (frame.kind == fkElement) FCurrent->AfterTag();
}

void TXpgElementReader::KeepRaw(const char* start, const char* end, bool text) {
    std::string_view s(start, size_t(end - start));
    if (!CleanRaw(s, text)) {
        // The flag holds until the next StartKeeping; reading goes on so that the tags stay
        // balanced.
        FKeptBroken = true;
        return;
    }
    FKept->FXml.append(s);
}

void TXpgElementReader::KeepPrefix(std::string_view qname) {
    size_t colon = qname.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view prefix = qname.substr(0, colon);
    // XML binds these two itself, so they need no declaration.
    if (prefix == "xml" || prefix == "xmlns") return;
    for (const std::string& p : FKeptPrefixes)
        if (p == prefix) return;
    FKeptPrefixes.emplace_back(prefix);
}

void TXpgElementReader::KeepPrefixList(std::string_view prefixes) {
    size_t at = 0;
    while (at < prefixes.size()) {
        const size_t end = std::min(prefixes.find_first_of(" \t\r\n", at), prefixes.size());
        // The colon is added because KeepPrefix expects a qualified name and ignores one without a
        // colon.
        if (end > at) KeepPrefix(std::string(prefixes.substr(at, end - at)) + ":");
        at = end + 1;
    }
}

bool TXpgElementReader::KeptName(std::string_view& name) {
    // Prefix, colon and local name lie side by side in the text, so one view from the start of the
    // prefix to the end of the tag covers all three.
    name = FHasNamespace
               ? std::string_view(FNamespace.pStart, size_t(FTag.pEnd - FNamespace.pStart))
               : Span(FTag);
    if (CleanName(name)) return true;
    FKeptBroken = true;
    return false;
}

void TXpgElementReader::KeepStartTag() {
    std::string_view name;
    if (!KeptName(name)) return;
    std::string& out = FKept->FXml;
    // KeepEndTag compares against this list, which must be empty again when keeping finishes.
    FKeptOpen.emplace_back(name);
    out += '<';
    out.append(name);
    KeepPrefix(name);
    for (int i = 0; i < FAttrList.Count(); ++i) {
        const TXpgXmlAttribute& a = FAttributes[size_t(i)];
        std::string_view attr = Span(a.Attribute), value = Span(a.Value);
        if (!CleanName(attr)) {
            FKeptBroken = true;
            return;
        }
        KeepPrefix(attr);
        // The prefixes a choice requires or a block declares ignorable must
        // be declared where the content is written again.
        std::string_view attrPrefix, attrLocal;
        SplitName(attr, attrPrefix, attrLocal);
        if ((attrPrefix.empty() && attrLocal == "Requires") || attrLocal == "Ignorable")
            KeepPrefixList(value);
        // A value holding a double quote is written in single quotes; one holding both kinds fits
        // neither and breaks the content.
        char quote = value.find('"') == std::string_view::npos ? '"' : '\'';
        if (value.find(quote) != std::string_view::npos) {
            FKeptBroken = true;
            return;
        }
        out += ' ';
        out.append(attr);
        out += '=';
        out += quote;
        KeepRaw(a.Value.pStart, a.Value.pEnd, false);
        out += quote;
    }
    out += '>';
    if (FHasText) KeepRaw(FText.pStart, FText.pEnd, true);
}

void TXpgElementReader::KeepEndTag() {
    std::string_view name;
    if (!KeptName(name)) return;
    // An end tag that closes another element than the one open cannot be
    // written back as it stands.
    if (FKeptOpen.empty() || FKeptOpen.back() != name) {
        FKeptBroken = true;
        return;
    }
    FKeptOpen.pop_back();
    FKept->FXml += "</";
    FKept->FXml.append(name);
    FKept->FXml += '>';
    // Text after a child's end tag belongs to the content around it, so it follows the tag just
    // written.
    if (FHasTailText) KeepRaw(FTailText.pStart, FTailText.pEnd, true);
}

void TXpgElementReader::FinishKeeping(TXpgElement& element) {
    TXpgKeptXml& kept = *FKept;
    // "kept" still refers to the buffer; clearing the pointer ends the keeping mode for the tags
    // that follow, whichever way this method returns.
    FKept = nullptr;
    if (FKeptBroken || !FKeptOpen.empty()) {
        // Content that cannot be written back as it stands is dropped whole.
        kept.Clear();
        FErrors->Error(xemUnknownElement, QName(), 0);
        (void)element;
        return;
    }
    // Records the bindings in force outside the content, so it can be declared wherever it is
    // written. A prefix declared only inside is not found here and travels with the text.
    for (const std::string& prefix : FKeptPrefixes)
        if (const Binding* b = FindBinding(prefix)) kept.FNamespaces.emplace_back(prefix, b->uri);
    *FKeptTarget = std::move(kept);
    FKeptBuffer.Clear();
}

} // namespace xpgPElement

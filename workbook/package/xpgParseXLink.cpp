/*
 * Holds an external-link part as an XML tree and passes loading and saving on to it. The part's
 * root element is the first child of the tree's own top node, and GetExternalLink, and
 * SetRootAttribute through it, add one when the tree is empty.
 */
#include "workbook/package/xpgParseXLink.h"

TXPGDocXLink::TXPGDocXLink() {
    FDOM.SetPreserveSpaces(true);
}

TXpgDOMNode* TXPGDocXLink::Root() const {
    TXpgDOMNode* top = FDOM.Root();
    return top->Count() > 0 ? top->GetItems(0) : nullptr;
}

TXpgDOMNode& TXPGDocXLink::GetExternalLink() {
    if (TXpgDOMNode* root = Root()) return *root;
    return *FDOM.Root()->AddChild(u"externalLink");
}

void TXPGDocXLink::SetRootAttribute(const UnicodeString& name, const UnicodeString& value) {
    GetExternalLink().FAttributes.Update(name, value);
}

void TXPGDocXLink::LoadFromStream(TStream& stream) {
    FDOM.LoadFromStream(stream);
}

void TXPGDocXLink::SaveToStream(TStream& stream) {
    FDOM.SaveToStream(stream);
}

UnicodeStringView XLinkLocalName(const UnicodeString& qname) {
    // "r:id" gives "id", and a name without a colon comes back whole. The result is a view into
    // qname, so qname must outlive it.
    const size_t colon = qname.find(u':');
    return colon == UnicodeString::npos ? UnicodeStringView(qname)
                                        : UnicodeStringView(qname).substr(colon + 1);
}

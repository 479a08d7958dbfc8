#pragma once
// The document of an external-link part: the "externalLink" root with the
// external book, DDE link or OLE link it describes, as a small XML tree.
// The package reader loads a link part into it and fills the workbook's link
// model from its elements; the writer builds a new document per link from
// the model and writes it as the part (names as written, prefixes included).
#include "base/wide_string.h"
#include "workbook/package/Streams.h"
#include "workbook/package/xpgPSimpleDOM.h"

// The namespaces a link part is written with.
inline constexpr const char16_t* kXLinkMainNamespace =
    u"http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char16_t* kXLinkRelationshipsNamespace =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";

class TXPGDocXLink {
public:
    TXPGDocXLink();
    TXPGDocXLink(const TXPGDocXLink&) = delete;
    TXPGDocXLink& operator=(const TXPGDocXLink&) = delete;

    // The root element; an empty "externalLink" is made when there is none.
    TXpgDOMNode& GetExternalLink();
    // The root element as read (any name); none for an empty document.
    TXpgDOMNode* Root() const;
    // Sets a root attribute, replacing the value of one with that name.
    void SetRootAttribute(const UnicodeString& name, const UnicodeString& value);

    // Reads a part: texts keep their spaces, deeper nesting than the tree
    // takes is refused; a syntax error raises the reader's exception.
    void LoadFromStream(TStream& stream);
    // The XML declaration and the root element.
    void SaveToStream(TStream& stream);

private:
    TXpgSimpleDOM FDOM;
};

// An element's or attribute's name without its prefix.
UnicodeStringView XLinkLocalName(const UnicodeString& qname);

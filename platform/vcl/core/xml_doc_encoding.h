#pragma once
// The text encodings the XML document interface reads. A document's encoding
// comes from its content and its declaration, as XML lays it down: a
// byte-order mark (UTF-8, UTF-16 little or big endian), else UTF-16 told by
// the first characters "<?" in two-byte units, else the encoding named by the
// XML declaration, else UTF-8. Read are UTF-8 (and its subset US-ASCII),
// UTF-16, ISO-8859-1, ISO-8859-2, Windows-1250 and Windows-1252; any other
// name is refused.
#include <string>
#include <string_view>

namespace vcl::xml_encoding {

// The document's bytes as UTF-8 text without a byte-order mark. `declared`
// is set true when the text was converted from another encoding, so that
// the declaration in it, which still names that encoding, is taken as it
// stands. Throws EXMLDocError for an encoding that is not read, a UTF-16
// text of odd length or with a lone surrogate, and a declaration that names
// another encoding than the byte-order mark.
std::string to_utf8(std::string_view bytes, bool& declared);

// The value of the encoding in an XML declaration at the start of an 8-bit
// text ("<?xml ... encoding='...'?>"), or empty when there is none.
std::string_view declared_encoding(std::string_view text);

} // namespace vcl::xml_encoding

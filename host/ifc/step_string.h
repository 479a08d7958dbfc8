#pragma once
// Decoding of the strings of an ISO 10303-21 file into UTF-16: '' (a quote),
// a doubled backslash (a backslash), \S\c with the code page chosen by \PA\ to
// \PI\, \X\hh, \X2\...\X0\ (UTF-16 units), \X4\...\X0\ (code points), and the
// \N\ and \T\ that some writers use for line breaks and tabs. Raw bytes above 127 are read
// as UTF-8 where they form valid sequences and as Windows-1252 otherwise; line
// breaks inside a string are not part of its value.
#include <string>
#include <string_view>

namespace orvana::ifc {

// Appends the decoded text to `out`. Returns false when the text holds a broken
// escape; everything around it is still decoded.
bool decode_step_string(std::string_view raw, std::u16string& out);

} // namespace orvana::ifc

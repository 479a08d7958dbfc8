#pragma once
// The value cache of the report window's editors (cache::Values): the
// distinct values of each property over all objects of the model, collected
// once per property name, and one scratch entry for the last query through a
// selector. And the small text helpers of the classification export.
#include <map>

#include "base/wide_string.h"
#include "report/objects/value.h"

namespace predicate {
class Selector;
}

namespace cache {

class Values {
public:
    // The property's values over all objects of the object cache, collected
    // on the first request and kept until clear.
    objects::Values& getValues(const UnicodeString& propertyName);
    // A selector in mode All: as above; any other mode: getValuesForSelector.
    objects::Values& getValues(const UnicodeString& propertyName,
                               const predicate::Selector& selector);
    // The values over the selector's objects, in the scratch entry (under the
    // empty name), recomputed on every call.
    objects::Values& getValuesForSelector(const UnicodeString& propertyName,
                                          const predicate::Selector& selector);
    // Every entry goes; references handed out before become invalid.
    void clear() { values.clear(); }

    std::map<UnicodeString, objects::Values> values;
};

} // namespace cache

// A copy of a host text, taken before the next host call; null gives the
// empty text.
UnicodeString copy_str(const char16_t* text);
// The text without leading and trailing blanks and control characters; a
// null text gives the empty text.
UnicodeString get_str(const char16_t* text);
// The same for an 8-bit text (UTF-8, the code page of this system).
UnicodeString get_str(const char* text);
// The trimmed text, or the fallback when that is empty (or the text null).
UnicodeString get_str(const char16_t* text, const UnicodeString& fallback);
// Blanks and control characters (up to U+0020) removed at both ends.
UnicodeString trim_text(UnicodeStringView text);
// The path's file name: what follows its last '/'.
UnicodeString file_name_of(const UnicodeString& path);
// The extension of the path's file name with its dot (".orv"); empty for none.
UnicodeString file_extension_of(const UnicodeString& path);
// The character, a to z made upper case; every other character as it is.
inline char16_t upper_ascii(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}
// The text with a to z made upper case.
UnicodeString upper_ascii(UnicodeString text);

/*
 * Answers requests for a property's values from a map keyed by property name and asks the object
 * cache only on a miss. Queries through a selector in a mode other than All don't use that store:
 * they share one scratch entry, which each of them refills. The free functions turn null host
 * texts into empty ones, trim them, and cut names and extensions out of paths.
 */
#include "plugin/values_cache.h"

#include <vector>

#include "platform/win/code_page.h"
#include "report/objects/info.h"
#include "report/predicate/selector.h"
#include "report/utils/text.h"

namespace cache {

objects::Values& Values::getValues(const UnicodeString& propertyName) {
    auto found = values.find(propertyName);
    if (found != values.end()) return found->second;
    // A std::map never moves its nodes, so this reference stays valid while entries for other
    // properties are added.
    objects::Values& entry = values[propertyName];
    entry.name = propertyName;
    objectsInfo.getPropertyValues(objectsInfo.allObjects, entry, propertyName);
    return entry;
}

objects::Values& Values::getValues(const UnicodeString& propertyName,
                                   const predicate::Selector& selector) {
    if (selector.mode == predicate::Mode::All) return getValues(propertyName);
    return getValuesForSelector(propertyName, selector);
}

objects::Values& Values::getValuesForSelector(const UnicodeString& propertyName,
                                              const predicate::Selector& selector) {
    std::vector<uint64_t> ids;
    objectsInfo.getObjects(ids, selector);
    // The result of the previous selector query is this same entry, so it changes here. A caller
    // must be done with one result, or have copied it, before asking for the next.
    objects::Values& scratch = values[UnicodeString()];
    scratch.values.clear();
    scratch.name = propertyName;
    objectsInfo.getPropertyValues(ids, scratch, propertyName);
    return scratch;
}

} // namespace cache

UnicodeString trim_text(UnicodeStringView text) {
    return utils::trimText(text);
}

UnicodeString file_name_of(const UnicodeString& path) {
    const size_t slash = path.find_last_of(u'/');
    // "a/b.orv" gives "b.orv"; a path that ends in '/' gives the empty text.
    return slash == UnicodeString::npos ? path : path.substr(slash + 1);
}

UnicodeString file_extension_of(const UnicodeString& path) {
    // Searching the file name alone keeps a dot in a folder name from counting: "a.b/c" has no
    // extension, while "a/c.x.orv" gives ".orv".
    const UnicodeString name = file_name_of(path);
    const size_t dot = name.find_last_of(u'.');
    return dot == UnicodeString::npos ? UnicodeString() : name.substr(dot);
}

UnicodeString upper_ascii(UnicodeString text) {
    for (char16_t& c : text)
        c = upper_ascii(c);
    return text;
}

UnicodeString copy_str(const char16_t* text) {
    return text ? UnicodeString(text) : UnicodeString();
}

UnicodeString get_str(const char16_t* text) {
    return text ? trim_text(text) : UnicodeString();
}

UnicodeString get_str(const char* text) {
    return text ? trim_text(win::utf8_to_wide(text)) : UnicodeString();
}

UnicodeString get_str(const char16_t* text, const UnicodeString& fallback) {
    UnicodeString trimmed = get_str(text);
    return trimmed.empty() ? fallback : trimmed;
}

/*
 * Looks up enumeration members, named integers and published properties by name, with SameText as
 * the shared comparison. Class descriptions form a chain through parent, which the TClassInfo
 * methods walk.
 */
#include "platform/vcl/core/typinfo.h"

// Only A to Z are folded; other bytes, such as those of UTF-8 letters, must match exactly.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

const TEnumInfo BooleanInfo{"Boolean", {"False", "True"}};

int TEnumInfo::value_of(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (SameText(name, names[i])) return int(i);
    return -1;
}

const char* TEnumInfo::name_of(int64_t value) const {
    return value >= 0 && uint64_t(value) < names.size() ? names[size_t(value)] : nullptr;
}

const char* TIdentMap::name_of(int32_t value) const {
    for (const Entry& e : entries)
        if (e.value == value) return e.name;
    return nullptr;
}

bool TIdentMap::value_of(std::string_view name, int32_t& value) const {
    for (const Entry& e : entries) {
        if (SameText(name, e.name)) {
            value = e.value;
            return true;
        }
    }
    return false;
}

// The pointers refer into each class's own vector, so they hold only until a property is added
// there.
std::vector<const TPropInfo*> TClassInfo::properties() const {
    std::vector<const TPropInfo*> all =
        parent ? parent->properties() : std::vector<const TPropInfo*>();
    for (const TPropInfo& p : own)
        all.push_back(&p);
    return all;
}

// The search starts at the class itself, so a redeclared property hides its ancestor's, though
// properties() lists both.
const TPropInfo* TClassInfo::find(std::string_view property) const {
    for (const TClassInfo* c = this; c; c = c->parent)
        for (const TPropInfo& p : c->own)
            if (SameText(property, p.name)) return &p;
    return nullptr;
}

// A class counts as inheriting from itself.
bool TClassInfo::inherits_from(const TClassInfo& other) const {
    for (const TClassInfo* c = this; c; c = c->parent)
        if (c == &other) return true;
    return false;
}

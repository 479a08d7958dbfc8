#pragma once
// The values and properties that the object cache hands out, their order,
// and the string pool that keeps the texts of numbers.
//
// Values own nothing: a text belongs to the host (texts of text values), to
// objects::StringPool (texts of numbers) or is one of the three static texts.
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "base/qv_pool.h"
#include "base/wide_string.h"

namespace objects {

struct Value {
    // The host's value types, and NoValue.
    enum Type : int32_t { NoValue = -1, Text = 0, Real = 1, Integer = 2, Bool = 3 };

    static const char16_t* const EmptyString; // ""
    static const char16_t* const YesString;   // "yes": not taken from the language files
    static const char16_t* const NoString;    // "no"

    // Sets type, number and text: a text value takes the host's text as it
    // is (null: the empty text) and keeps the number; a real is rounded to
    // six decimals and written as text; an integer is cut to a whole 64-bit
    // number and written; a truth value is "yes" unless its number is 0;
    // NoValue has the empty text. Texts of numbers are interned in
    // objects::StringPool, so equal texts share one pointer. Any other type
    // is only stored.
    void internalSetValue(int32_t type, double number, const char16_t* text);

    int32_t type = NoValue;
    const char16_t* text = EmptyString; // never null
    double number = 0;                  // of reals, integers and truth values
};

// The order of value sets: the same text pointer is one value; two values of
// one type other than text by number; anything else by text (code units).
struct ValueLess {
    bool operator()(const Value& a, const Value& b) const;
};
using ValueSet = std::set<Value, ValueLess>;

// The distinct values of one property.
struct Values {
    UnicodeString name;
    ValueSet values;
};

// One property met on model objects: its set, name and unit (the host's
// texts) and a sample value.
struct Property {
    const char16_t* set = nullptr;
    const char16_t* name = nullptr;
    const char* unit = nullptr;
    Value value;
};

// A property's key: (set name, property name), the host's texts.
using PropertyKey = std::pair<const char16_t*, const char16_t*>;
// By property name first, then by set name; a key with an empty (or null)
// set name equals every key of the same property name.
struct PropertyKeyLess {
    bool operator()(const PropertyKey& a, const PropertyKey& b) const;
};
// Properties found on model objects.
using PropertyMap = std::map<PropertyKey, Property, PropertyKeyLess>;
// The entry of that key; with an empty set name the first entry of that
// property name in the map's order. Null when there is none.
const Property* findProperty(const PropertyMap& map, const char16_t* set, const char16_t* name);

// The references of one classification: identifications and names side by
// side (the host's texts).
struct References {
    std::vector<const char16_t*> identifications;
    std::vector<const char16_t*> names;
};

// The pool of the texts of numbers: 2 MiB chunks, never cleared while the
// library is loaded, so every text a value ever had stays valid.
extern QV::StringPool StringPool;

// Code-unit comparison of two texts, a null text being the empty one.
int compareText(const char16_t* a, const char16_t* b);

} // namespace objects

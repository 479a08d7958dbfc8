#pragma once
// The enumerations of selectors and their text forms, which are the element
// names and attribute values of their XML. Texts compare exactly (case
// matters); an unknown number gives the empty text, an unknown text the
// first value of its enumeration.
#include <cstdint>
#include <string_view>

#include "base/wide_string.h"

namespace predicate {

// The kind of a predicate; also the name of its XML element.
enum class Type : int32_t {
    None = 0, // a plain predicate (no element name)
    Entity = 1,
    SimpleProperty = 2,
    Property = 3,
    Name = 4,
    Description = 5,
    PropertyName = 6,  // "Name", the name part of a Property
    PropertyValue = 7, // "Value", the value part of a Property
    Material = 8,
    Selector = 9,
    Include = 10,
    Exclude = 11,
    And = 12, // "Bool" in And mode
    Or = 13,  // "Bool" in Or mode
    List = 14,
    Classification = 15,
    ClassificationName = 16,
    ClassificationReference = 17,
};

// How a comparison compares an object's value with its own.
enum class Operation : int32_t {
    Any = 0,
    Equal = 1,
    NotEqual = 2,
    Match = 3,
    NotMatch = 4,
    Greater = 5,
    GreaterEqual = 6,
    Lower = 7,
    LowerEqual = 8,
};

// Which objects a selector designates.
enum class Mode : int32_t {
    All = 0,
    Active = 1,
    Selected = 2,
    Custom = 3,
    List = 4,
};

// How a gradient maps values to colours.
enum class GradientType : int32_t {
    Continuous = 0,
    Discreet = 1,
    List = 2,
};

namespace conversion {

// "Entity" ... "ClassificationReference" (both Bool types give "Bool"); ""
// for None and numbers above 17.
const char* typeToString(Type type);
// The type an element name creates: "Bool" gives Or, "Name" gives Name
// (never PropertyName), "Value" and unknown names give None.
Type stringToType(std::string_view text);

const char* operationToString(Operation operation);
Operation stringToOperation(std::string_view text);
Operation stringToOperation(UnicodeStringView text);

const char* modeToString(Mode mode);
Mode stringToMode(std::string_view text);
Mode stringToMode(UnicodeStringView text);

const char* gradientTypeToString(GradientType type);
GradientType stringToGradientType(std::string_view text);
GradientType stringToGradientType(UnicodeStringView text);

} // namespace conversion

} // namespace predicate

/*
 * Translates the selector enumerations to and from their texts by way of tables indexed by the
 * enumeration's number. The two templates do the lookup in each direction, and wide texts are
 * narrowed first so that they share the same path. Element names need their own search, because
 * some texts in their table stand for two types.
 */
#include "report/predicate/conversion.h"

#include <string>

namespace predicate::conversion {

namespace {

// The position is the enumeration's number, so a new type needs its text at the matching index.
// Entries 4 and 6 are both "Name", 12 and 13 both "Bool".
const char* const type_texts[] = {"",
                                  "Entity",
                                  "SimpleProperty",
                                  "Property",
                                  "Name",
                                  "Description",
                                  "Name",
                                  "Value",
                                  "Material",
                                  "Selector",
                                  "Include",
                                  "Exclude",
                                  "Bool",
                                  "Bool",
                                  "List",
                                  "Classification",
                                  "ClassificationName",
                                  "ClassificationReference"};

const char* const operation_texts[] = {"Any",          "Equal",    "NotEqual",
                                       "Match",        "NotMatch", "Greater",
                                       "GreaterEqual", "Lower",    "LowerEqual"};

const char* const mode_texts[] = {"All", "Active", "Selected", "Custom", "List"};

const char* const gradient_type_texts[] = {"Continuous", "Discreet", "List"};

template <class Enum, size_t N> const char* text_of(const char* const (&texts)[N], Enum value) {
    const auto number = static_cast<int32_t>(value);
    // The sign is tested before the conversion to size_t, which would turn a negative number into
    // a huge one. With the five modes, 4 gives "List" and 5 gives the empty text.
    return number >= 0 && size_t(number) < N ? texts[number] : "";
}

template <class Enum, size_t N>
Enum value_of(const char* const (&texts)[N], std::string_view text) {
    for (size_t i = 0; i < N; ++i)
        if (text == texts[i]) return static_cast<Enum>(i);
    // The value at index 0 doubles as the fallback, so the order of a table also decides what an
    // unknown text means: Any for operations, All for modes, Continuous for gradients.
    return static_cast<Enum>(0);
}

// An ASCII-only narrow copy; a text with other characters matches no name.
std::string narrow(UnicodeStringView text) {
    std::string out;
    for (char16_t c : text) {
        // The result is one NUL character rather than an empty string. Comparison counts the
        // length, so it equals neither a name nor an empty text.
        if (c == 0 || c > 0x7F) return std::string(1, '\0');
        out += char(c);
    }
    return out;
}

} // namespace

const char* typeToString(Type type) {
    return text_of(type_texts, type);
}

Type stringToType(std::string_view text) {
    // A search through the whole table would turn "Bool" into And, which comes before Or, and
    // "Value" into PropertyValue. This list leaves out And, PropertyName and PropertyValue, so
    // each text in it occurs once.
    static const Type creatable[] = {Type::Entity,
                                     Type::SimpleProperty,
                                     Type::Property,
                                     Type::Name,
                                     Type::Description,
                                     Type::Material,
                                     Type::Or,
                                     Type::Selector,
                                     Type::Include,
                                     Type::Exclude,
                                     Type::List,
                                     Type::Classification,
                                     Type::ClassificationName,
                                     Type::ClassificationReference};
    for (Type type : creatable)
        if (text == typeToString(type)) return type;
    return Type::None;
}

const char* operationToString(Operation operation) {
    return text_of(operation_texts, operation);
}

Operation stringToOperation(std::string_view text) {
    return value_of<Operation>(operation_texts, text);
}

Operation stringToOperation(UnicodeStringView text) {
    // The narrowed string is a temporary that lives until the end of this statement, long enough
    // for the view passed on; the result holds no reference to it.
    return stringToOperation(narrow(text));
}

const char* modeToString(Mode mode) {
    return text_of(mode_texts, mode);
}

Mode stringToMode(std::string_view text) {
    return value_of<Mode>(mode_texts, text);
}

Mode stringToMode(UnicodeStringView text) {
    return stringToMode(narrow(text));
}

const char* gradientTypeToString(GradientType type) {
    return text_of(gradient_type_texts, type);
}

GradientType stringToGradientType(std::string_view text) {
    return value_of<GradientType>(gradient_type_texts, text);
}

GradientType stringToGradientType(UnicodeStringView text) {
    return stringToGradientType(narrow(text));
}

} // namespace predicate::conversion

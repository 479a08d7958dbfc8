#pragma once
// The element classes' enumerated attributes and flags as the workbook
// reader's units turn them into the model's values.
#include <cstdint>

#include "workbook/sml/xpgParserXLSX_elements.h"

namespace xlsx_reader {

// The value of an enumerated attribute that the element did not carry.
constexpr uint8_t kNotSet = xpgParserXLSX::kEnumNotSet;

// An enumeration copied by ordinal; "not set" gives the model's default.
template <class E> E GetEnum(uint8_t value, E def) {
    return value == kNotSet ? def : E(value);
}
template <class E> E Enum(uint8_t value, E def) {
    return GetEnum(value, def);
}

// Sets the bit when the flag is on; an off flag leaves the set as it is.
template <class T> void SetBit(T& set, int bit, bool value) {
    if (value) set = T(set | (1u << bit));
}

} // namespace xlsx_reader

#pragma once
// xls::Value: the content of one cell of a report: nothing, a text, a number
// or a truth value. Adding more occurrences of a value to a cell (an object
// that has the property in several sets) keeps one value while they agree
// and turns the cell into a text list joined by "; " when they don't.
#include <cstdint>

#include "base/wide_string.h"
#include "report/xls/cell_text.h"

namespace xls {

struct Value {
    enum Type : int32_t { Empty = 0, Text = 1, Number = 2, Bool = 3 };

    // Puts one more occurrence into the value. A null text counts as the
    // empty text. Numbers are compared rounded to six decimals; the first
    // number is kept as it came.
    void add(const char16_t* text);
    void add(UnicodeStringView text);
    // The same; a long text that the value takes as it is goes into the
    // block (which must outlive the value's text).
    void add(UnicodeStringView text, TextBlock& block);
    void add(bool value);
    void add(double value);

    // Replaces the value.
    void setText(UnicodeStringView value);
    void setText(UnicodeStringView value, TextBlock& block);
    void setNumber(double value);
    void clear();

    // Truth values "yes" and "no" (the same in every language); numbers
    // rounded to six decimals with up to 15 significant digits and the
    // display decimal separator; texts as they are; nothing as the empty
    // text.
    UnicodeString toString() const;
    // The hash h extended by the value.
    uint64_t calcAddHash(uint64_t h) const;

    int32_t type = Empty;
    CellText text;
    double number = 0; // 1 or 0 for a truth value, 0 for a text and nothing
};
static_assert(sizeof(Value) == 24);

// The order of groups and sorting: values of one type by their texts (in the
// order shown to people) or numbers (rounded to six decimals, as they are
// shown), nothing never before nothing; values of different types by their
// texts.
bool operator<(const Value& a, const Value& b);

// Whether two values show the same content, for folding equal rows: the same
// type with the same text, the same number rounded to six decimals or the
// same truth value; an empty text and nothing are alike.
bool sameValue(const Value& a, const Value& b);

} // namespace xls

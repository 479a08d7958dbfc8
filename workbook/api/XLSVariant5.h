#pragma once
// The variant of the worksheet's variant setters and getters: an empty or
// null value, a boolean, an integer or floating-point number of one of the
// platform's variant kinds, a date, a text, an error code, or an array of
// values with one or more dimensions (elements in column-major order, the
// first dimension running fastest).
#include <cstdint>
#include <vector>

#include "base/wide_string.h"

enum TXLSVarType : int32_t {
    xvtEmpty,
    xvtNull,
    xvtSmallint, // 16-bit signed
    xvtInteger,  // 32-bit signed
    xvtSingle,
    xvtDouble,
    xvtCurrency,
    xvtDate,
    xvtString,
    xvtError,
    xvtBoolean,
    xvtShortInt, // 8-bit signed
    xvtByte,
    xvtWord,
    xvtLongWord,
    xvtInt64,
    xvtUInt64,
    xvtArray
};

struct TXLSVariant {
    TXLSVarType Type = xvtEmpty;
    double Float = 0; // numbers of every kind and dates
    bool Boolean = false;
    int32_t Error = 0; // the platform's error code
    UnicodeString Text;
    // Arrays: the length and low bound of each dimension, and the elements.
    std::vector<int32_t> Lengths;
    std::vector<int32_t> LowBounds;
    std::vector<TXLSVariant> Items;

    static TXLSVariant Number(TXLSVarType type, double value) {
        TXLSVariant v;
        v.Type = type;
        v.Float = value;
        return v;
    }
    static TXLSVariant String(const UnicodeString& text) {
        TXLSVariant v;
        v.Type = xvtString;
        v.Text = text;
        return v;
    }
    static TXLSVariant Bool(bool value) {
        TXLSVariant v;
        v.Type = xvtBoolean;
        v.Boolean = value;
        return v;
    }
    // The text form: a text itself, numbers in the shortest form, booleans
    // as TRUE and FALSE, empty and null as the empty text.
    UnicodeString AsText() const;
};

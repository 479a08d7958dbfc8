#pragma once
// The formula cells of a workbook file that hold no stored result. Programs
// that write formulas without calculating them (scripts and libraries) leave
// the result out, and a loaded workbook shows such a cell as the number 0;
// the import must not take that 0 for a value the user typed. So the file's
// own sheets are read for it: the workbook part names the sheets and their
// parts, and each sheet part is scanned tag by tag (never held whole) for
// cells with a formula and without a value, or with an empty one where only
// a text may be empty (<v></v> is how some libraries write "no result").
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "base/wide_string.h"

class FormulasWithoutResult {
public:
    // Reads the package at the path; false (nothing known) when it cannot be
    // read as a workbook package.
    bool read(const UnicodeString& path);
    // Whether the cell (zero-based) of the sheet of that name holds a formula
    // without a stored result.
    bool contains(const UnicodeString& sheet, int32_t col, int32_t row) const;

private:
    std::map<UnicodeString, std::set<std::pair<int32_t, int32_t>>> cells;
};

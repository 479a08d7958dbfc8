#pragma once
// A built report as text for the report model's tests and goldens: one line
// per row in pre-order (the root first), "KIND LEVEL NUMBER | cell | ... |
// COUNT", where KIND is R root, G group, D data row, U distinct row (data
// with rows folded into it), F folded row, S summary row, E spacing row. A
// cell marked as a warning ends in "(!)"; blanks at the end of a line are
// left out.
#include <string>

#include "platform/win/code_page.h"
#include "report/xls/sheet.h"

namespace report_test {

inline char rowKind(const xls::Row& row) {
    const xls::Row* parent = row.parentRow();
    if (!parent) return 'R';
    if (parent->summaryRow == &row) return 'S';
    if (parent->spacingRow == &row) return 'E';
    if (parent->is_childless()) return 'F';
    if (row.objectId == 0) return 'G';
    return row.is_childless() && row.first_child ? 'U' : 'D';
}

inline std::string cellText(const xls::Cell& cell) {
    return win::wide_to_utf8(cell.value.toString()) + (cell.warning ? "(!)" : "");
}

inline std::string rowText(const xls::Row& row) {
    std::string line(1, rowKind(row));
    line += std::to_string(row.level) + " " + cellText(row.numberCell);
    for (const xls::Cell& cell : row.cells)
        line += " | " + cellText(cell);
    line += " | " + cellText(row.countCell);
    while (line.ends_with(' '))
        line.pop_back();
    return line;
}

inline std::string sheetText(xls::Sheet& sheet) {
    std::string text = rowText(sheet.root) + "\n";
    for (Smp_Node* node = sheet.root.first_child; node; node = node->get_next())
        text += rowText(*static_cast<xls::Row*>(node)) + "\n";
    return text;
}

} // namespace report_test

#!/usr/bin/python3
"""Prints the cells of a workbook's first sheet as openpyxl reads them, one
line per cell that holds a value: ROW, COLUMN and the value, separated by
tabs (tabs, line breaks and backslashes of a value written \\t, \\n, \\\\).
Whole numbers are written without a fraction.

    report_cells.py FILE

Run with /usr/bin/python3 (Debian's python3-openpyxl)."""
import sys

import openpyxl

sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in sheet.iter_rows():
    for cell in row:
        value = cell.value
        if value is None:
            continue
        if isinstance(value, float) and value.is_integer():
            value = int(value)
        text = str(value).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
        print("%d\t%d\t%s" % (cell.row, cell.column, text))

#!/usr/bin/python3
# Prints what openpyxl reads from classification workbooks, for the plug-in's
# tests: per file its name, per sheet its name, the tag with its font colour,
# the headers with their boldness and fill, the widths of columns A to J set
# apart from the default ("-" for a default width), the number of object rows
# and the rows themselves (columns A to J).
import sys

import openpyxl


def colour(value):
    if value is None or value.rgb is None or not isinstance(value.rgb, str):
        return "-"
    return value.rgb[-6:]


for path in sys.argv[1:]:
    book = openpyxl.load_workbook(path)
    print("file", path.rsplit("/", 1)[-1])
    for sheet in book.worksheets:
        a1 = sheet.cell(1, 1)
        print("sheet", sheet.title)
        print("tag", a1.value, colour(a1.font.color))
        headers = []
        for col in range(1, 11):
            cell = sheet.cell(2, col)
            headers.append("%s/%s/%s" % (cell.value, "b" if cell.font.b else "-",
                                         colour(cell.fill.fgColor) if cell.fill.fill_type else "-"))
        print("headers", " ".join(headers), sheet.cell(1, 10).value)
        custom = {}
        for dim in list(sheet.column_dimensions.values()):
            if dim.customWidth and dim.min:
                for col in range(dim.min, (dim.max or dim.min) + 1):
                    custom[col] = "%g" % dim.width
        print("widths", " ".join(custom.get(col, "-") for col in range(1, 11)))
        rows = 0
        row = 3
        while sheet.cell(row, 9).value:
            rows += 1
            row += 1
        print("rows", rows)
        for r in range(3, 3 + rows):
            print("row", " | ".join("" if sheet.cell(r, c).value is None else str(sheet.cell(r, c).value)
                                    for c in range(1, 11)))

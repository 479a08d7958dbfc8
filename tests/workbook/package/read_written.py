#!/usr/bin/python3
"""Prints what openpyxl sees of written workbooks, one fact a line.

    read_written.py FILE.xlsx...

For every file "file NAME" (its base name) and then, for every sheet: "sheet NAME", then per cell with a value or a style
"cell REF VALUE | font | fill | border | alignment | number format", the
merged ranges ("merge A1:B2"), the rows with an outline level or a height
("row N level L height H hidden H", the sheet's default height for a row
without its own) and the column widths ("col A width W"), the comments ("comment REF AUTHOR TEXT") and the tables
("table NAME DISPLAYNAME REF style STYLE", then "table column ID NAME
FORMULA"). Formula cells show their formula text as the value
('=SUM(A1:A3)'),
an array formula's anchor "array RANGE TEXT" (newer openpyxl) or a line
"formula REF t=array ref=RANGE" (older). Also lists the archive's entries in order ("entry NAME").
Exits with 1 when a file does not load.
"""
import os
import sys
import zipfile

import openpyxl


def color(c):
    if c is None:
        return "-"
    if c.type == "rgb":
        return "rgb:" + str(c.rgb)
    if c.type == "theme":
        return "theme:%d" % c.theme
    if c.type == "indexed":
        return "indexed:%d" % c.indexed
    return c.type


def font(f):
    parts = []
    if f.b:
        parts.append("b")
    if f.i:
        parts.append("i")
    if f.u:
        parts.append("u=" + f.u)
    if f.strike:
        parts.append("strike")
    parts.append("%s %g" % (f.name, f.sz or 0))
    if f.color is not None and f.color.type == "rgb":
        parts.append(color(f.color))
    return " ".join(parts)


def fill(f):
    if f is None or f.fill_type is None:
        return "nofill"
    return "%s %s" % (f.fill_type, color(f.fgColor))


def border(b):
    sides = []
    for name in ("left", "right", "top", "bottom"):
        side = getattr(b, name)
        if side is not None and side.style:
            sides.append("%s=%s" % (name, side.style))
    return ",".join(sides) or "noborder"


def alignment(a):
    parts = []
    if a.horizontal:
        parts.append(a.horizontal)
    if a.vertical:
        parts.append(a.vertical)
    if a.wrap_text:
        parts.append("wrap")
    return ",".join(parts) or "noalign"


def show(path):
    print("file", os.path.basename(path))
    with zipfile.ZipFile(path) as z:
        for name in z.namelist():
            print("entry", name)
    book = openpyxl.load_workbook(path)
    for ws in book.worksheets:
        print("sheet", ws.title)
        for row in ws.iter_rows():
            for c in row:
                if c.value is None and not c.has_style:
                    continue
                value = c.value
                if hasattr(value, "ref") and hasattr(value, "text"):
                    value = "array %s %s" % (value.ref, value.text)
                if isinstance(value, float) and value.is_integer():
                    value = int(value)
                print("cell %s %r | %s | %s | %s | %s | %s" % (
                    c.coordinate, value, font(c.font), fill(c.fill), border(c.border),
                    alignment(c.alignment), c.number_format))
        for row in ws.iter_rows():
            for c in row:
                if c.comment is not None:
                    print("comment %s %s %r" % (c.coordinate, c.comment.author, c.comment.text))
        for name in sorted(ws.tables.keys()):
            t = ws.tables[name]
            print("table %s %s %s style %s" % (name, t.displayName, t.ref, (
                t.tableStyleInfo.name if t.tableStyleInfo is not None else "-")))
            for column in t.tableColumns:
                print("table column %d %s %s" % (column.id, column.name, (
                    column.calculatedColumnFormula.attr_text
                    if column.calculatedColumnFormula is not None else "-")))
        for ref, attributes in sorted(getattr(ws, "formula_attributes", {}).items()):
            print("formula %s %s" % (ref, " ".join(
                "%s=%s" % item for item in sorted(attributes.items()))))
        for merged in sorted(str(r) for r in ws.merged_cells.ranges):
            print("merge", merged)
        for index in sorted(ws.row_dimensions):
            d = ws.row_dimensions[index]
            if d.outline_level or d.height or d.hidden:
                # A row without a height of its own has the sheet's default.
                height = d.height if d.height is not None else ws.sheet_format.defaultRowHeight
                print("row %d level %d height %s hidden %d" % (
                    index, d.outline_level, height, bool(d.hidden)))
        for letter in sorted(ws.column_dimensions):
            d = ws.column_dimensions[letter]
            if d.width and d.customWidth:
                print("col %s width %g" % (letter, d.width))


def main():
    for path in sys.argv[1:]:
        show(path)


if __name__ == "__main__":
    main()

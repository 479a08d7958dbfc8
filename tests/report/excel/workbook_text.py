#!/usr/bin/python3
"""Prints report workbooks as openpyxl reads them, in the text of
workbook_text.h (sheet names, outline levels, cells with value, fill, font
and borders, merged areas, pictures), so that a test can compare a saved file with the
workbook it was written from.

    workbook_text.py FILE...    one block per file: "file NAME" then its text

Run with /usr/bin/python3 (Debian's python3-openpyxl)."""
import datetime
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def colour(c):
    if c is None or c.type != "rgb" or not isinstance(c.rgb, str):
        return "-"
    return c.rgb[-6:].upper()


def number(v):
    return "%.15g" % float(v)


def value(v):
    if v is None:
        return "blank"
    if isinstance(v, bool):
        return "b TRUE" if v else "b FALSE"
    if isinstance(v, (int, float)):
        return "n " + number(v)
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return "date"
    return 's "%s"' % v


def cell_line(cell):
    fill = cell.fill
    fill_text = colour(fill.fgColor) if fill is not None and fill.fill_type == "solid" else "-"
    font = cell.font
    line = "%s %s | fill %s | font %s" % (
        cell.coordinate, value(cell.value), fill_text, colour(font.color) if font else "-")
    if font is not None and font.b:
        line += " bold"
    line += " |"
    for side in (cell.border.left, cell.border.top, cell.border.right, cell.border.bottom):
        if side is None or side.style is None:
            line += " -"
        else:
            line += " %s:%s" % (side.style, colour(side.color))
    return line


def workbook_text(path):
    book = openpyxl.load_workbook(path)
    out = []
    for sheet in book.worksheets:
        out.append("sheet " + sheet.title)
        for row in sorted(sheet.row_dimensions):
            level = sheet.row_dimensions[row].outline_level or 0
            if level > 0:
                out.append("R%d outline %d" % (row, level))
        # Only the cells the file stores (openpyxl keeps them by position).
        for key in sorted(sheet._cells):
            out.append(cell_line(sheet._cells[key]))
        for area in sheet.merged_cells.ranges:
            out.append("merge " + str(area))
        for image in sheet._images:
            start, end = image.anchor._from, image.anchor.to
            out.append("picture %s +%d,%d to %s +%d,%d %dx%d" % (
                get_column_letter(start.col + 1) + str(start.row + 1), start.colOff, start.rowOff,
                get_column_letter(end.col + 1) + str(end.row + 1), end.colOff, end.rowOff,
                image.width, image.height))
    return "\n".join(out) + "\n"


def main():
    for path in sys.argv[1:]:
        sys.stdout.write("file %s\n" % path)
        sys.stdout.write(workbook_text(path))


if __name__ == "__main__":
    main()

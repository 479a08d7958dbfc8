#!/usr/bin/python3
"""Prints a report-like workbook as openpyxl reads it, one line each: the
sheet, rows with an outline level or a height, every stored cell with its
value, number format, fill, font, borders and alignment, merged areas,
column widths and the pictures' anchors (read from the drawing part, as
openpyxl keeps pictures only with an imaging library). Used by the workbook
API's scenario test.

    read_scenario.py FILE

Run with /usr/bin/python3 (Debian's python3-openpyxl)."""
import datetime
import posixpath
import sys
import xml.etree.ElementTree as ET
import zipfile

import openpyxl

XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"
REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"


def colour(c):
    if c is None or c.type != "rgb" or not isinstance(c.rgb, str):
        return "-"
    return c.rgb[-6:].upper()


def value(cell):
    v = cell.value
    if cell.data_type == "e":
        return "error %s" % v
    if v is None:
        return "blank"
    if isinstance(v, bool):
        return "b %s" % ("TRUE" if v else "FALSE")
    if isinstance(v, (int, float)):
        return "n %.15g" % v
    if isinstance(v, datetime.datetime):
        return "date %s" % v.isoformat()
    return 's "%s"' % v


def cell_line(cell):
    fill = cell.fill
    fill_text = colour(fill.fgColor) if fill is not None and fill.fill_type == "solid" else "-"
    font = cell.font
    parts = [cell.coordinate, value(cell), "| format %s" % cell.number_format,
             "| fill %s" % fill_text, "| font %s%s" % (colour(font.color),
                                                       " bold" if font.b else "")]
    sides = []
    for side in (cell.border.left, cell.border.top, cell.border.right, cell.border.bottom):
        sides.append("-" if side is None or side.style is None
                     else "%s:%s" % (side.style, colour(side.color)))
    parts.append("| borders " + " ".join(sides))
    a = cell.alignment
    parts.append("| align %s %s%s" % (a.horizontal or "-", a.vertical or "-",
                                      " wrap" if a.wrap_text else ""))
    return " ".join(parts)


def pictures(path, sheet_index):
    """The anchors of the pictures of the sheet's drawing part."""
    out = []
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        sheet = "xl/worksheets/sheet%d.xml" % (sheet_index + 1)
        rels = "xl/worksheets/_rels/sheet%d.xml.rels" % (sheet_index + 1)
        if rels not in names:
            return out
        for rel in ET.fromstring(z.read(rels)).iter(REL + "Relationship"):
            if not rel.get("Type", "").endswith("/drawing"):
                continue
            part = posixpath.normpath(posixpath.join(posixpath.dirname(sheet), rel.get("Target")))
            for anchor in ET.fromstring(z.read(part)):
                ends = []
                for name in ("from", "to"):
                    m = anchor.find(XDR + name)
                    if m is None:
                        continue
                    ends.append("%s col %s+%s row %s+%s" % (
                        name, m.find(XDR + "col").text, m.find(XDR + "colOff").text,
                        m.find(XDR + "row").text, m.find(XDR + "rowOff").text))
                kind = anchor.tag.replace(XDR, "")
                pic = anchor.find(XDR + "pic")
                name = "-"
                if pic is not None:
                    name = pic.find(XDR + "nvPicPr").find(XDR + "cNvPr").get("name")
                out.append("picture %s %s %s" % (kind, name, " ".join(ends)))
    return out


def main():
    path = sys.argv[1]
    book = openpyxl.load_workbook(path)
    for index, ws in enumerate(book.worksheets):
        # summaryBelow is true when the file leaves it out.
        outline = ws.sheet_properties.outlinePr
        below = outline is None or outline.summaryBelow is None or outline.summaryBelow
        print("sheet %s summaries %s" % (ws.title, "below" if below else "above"))
        for row in sorted(ws.row_dimensions):
            d = ws.row_dimensions[row]
            if d.outline_level or d.ht is not None:
                # A row without a height of its own has the sheet's default.
                height = d.ht if d.ht is not None else ws.sheet_format.defaultRowHeight
                print("row %d outline %d hidden %s height %s" % (
                    row, d.outline_level or 0, bool(d.hidden), height))
        for key in sorted(ws._cells):
            print(cell_line(ws._cells[key]))
        for area in sorted(str(r) for r in ws.merged_cells.ranges):
            print("merge %s" % area)
        for letter in sorted(ws.column_dimensions):
            d = ws.column_dimensions[letter]
            if d.customWidth:
                print("width %s %s..%s %.6g" % (letter, d.min, d.max, d.width))
        for line in pictures(path, index):
            print(line)


if __name__ == "__main__":
    main()

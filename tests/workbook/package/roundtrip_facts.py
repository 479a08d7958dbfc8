#!/usr/bin/python3
"""Prints what openpyxl and the package show of workbooks, one fact a line,
so that a workbook and the same workbook loaded and saved by the engine can
be compared fact by fact.

    roundtrip_facts.py FILE.xlsx...

Per file "file PATH" (as given), then facts, each "KIND ...":
  sheet NAME STATE              value SHEET!REF KIND VALUE (as read_values.py)
  formula SHEET!REF TEXT        numfmt SHEET!REF FORMAT
  merge SHEET RANGE
  comment SHEET!REF AUTHOR TEXT link SHEET!REF TARGET LOCATION
  image SHEET COUNT             chart SHEET COUNT
  table SHEET NAME REF STYLE    name NAME SCOPE VALUE
  outline SHEET row|col INDEX LEVEL
  validation SHEET SQREF TYPE FORMULA1
  condfmt SHEET RANGE RULES     autofilter SHEET REF
  freeze SHEET CELL             part KIND (a kind of part the package holds)
Exits with 1 when a file does not load.
"""
import os
import re
import sys
import zipfile

import openpyxl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from read_values import kind_value  # noqa: E402

PART_KINDS = (("xl/charts/chart", "chart"), ("xl/media/", "media"), ("xl/tables/", "table"),
              ("xl/drawings/drawing", "drawing"), ("xl/chartsheets/", "chartsheet"),
              ("xl/pivot", "pivot"), ("xl/externalLinks/", "externalLink"))


ESCAPE = re.compile("_x([0-9A-Fa-f]{4})_")


def decoded(v):
    """A text as the format defines it: "_xHHHH_" stands for that character
    (openpyxl 3.0 leaves the escapes in shared strings as they are)."""
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), v) if isinstance(v, str) else v


def text(v):
    return str(decoded(v)).replace("\\", "\\\\").replace("\n", "\\n")


def facts(path):
    out = []
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
    for prefix, kind in PART_KINDS:
        if any(n.startswith(prefix) for n in names):
            out.append("part " + kind)
    if any(n.endswith(".vml") for n in names):
        out.append("part vml")
    if any("comment" in os.path.basename(n) and n.endswith(".xml") for n in names):
        out.append("part comments")

    book = openpyxl.load_workbook(path, data_only=True)
    formulas = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        title = sheet.title
        out.append("sheet %s %s" % (title, sheet.sheet_state))
        for row in sheet.iter_rows():
            for cell in row:
                ref = "%s!%s" % (title, cell.coordinate)
                formula = formulas[title][cell.coordinate].value
                if hasattr(formula, "text"):  # an array formula
                    out.append("formula %s {%s} %s" % (ref, formula.ref, formula.text))
                elif isinstance(formula, str) and formula.startswith("="):
                    out.append("formula %s %s" % (ref, formula))
                if cell.value is not None:
                    kind, value = kind_value(decoded(cell.value), book.epoch)
                    out.append("value %s %s %s" % (ref, kind, value))
                if (cell.value is not None or formula is not None) and \
                        cell.number_format != "General":
                    out.append("numfmt %s %s" % (ref, cell.number_format))
                if cell.comment is not None:
                    out.append("comment %s %s %s" % (ref, cell.comment.author,
                                                     text(cell.comment.text)))
                if cell.hyperlink is not None:
                    out.append("link %s %s %s" % (ref, cell.hyperlink.target,
                                                  cell.hyperlink.location))
        for merged in sorted(str(m) for m in sheet.merged_cells.ranges):
            out.append("merge %s %s" % (title, merged))
        out.append("image %s %d" % (title, len(sheet._images)))
        out.append("chart %s %d" % (title, len(sheet._charts)))
        for table in sorted(sheet.tables.values(), key=lambda t: t.name):
            style = table.tableStyleInfo.name if table.tableStyleInfo else "-"
            out.append("table %s %s %s %s" % (title, table.name, table.ref, style))
        for index, dim in sorted(sheet.row_dimensions.items()):
            if dim.outline_level:
                out.append("outline %s row %s %d" % (title, index, dim.outline_level))
        for key, dim in sorted(sheet.column_dimensions.items()):
            if dim.outline_level:
                out.append("outline %s col %s-%s %d" % (title, dim.min, dim.max,
                                                        dim.outline_level))
        for dv in sheet.data_validations.dataValidation:
            out.append("validation %s %s %s %s" % (title, dv.sqref, dv.type, dv.formula1))
        for cf in sheet.conditional_formatting:
            out.append("condfmt %s %s %d" % (title, cf.sqref, len(cf.rules)))
        if sheet.auto_filter.ref:
            out.append("autofilter %s %s" % (title, sheet.auto_filter.ref))
        if sheet.freeze_panes:
            out.append("freeze %s %s" % (title, sheet.freeze_panes))
        if sheet.print_area:
            out.append("name _xlnm.Print_Area %s %s" % (title, sheet.print_area))
    for name in book.defined_names.definedName:
        scope = "-" if name.localSheetId is None else str(name.localSheetId)
        out.append("name %s %s %s" % (name.name, scope, name.attr_text))
    return out


def main():
    status = 0
    for path in sys.argv[1:]:
        print("file", path)
        try:
            lines = facts(path)
        except Exception as error:  # noqa: BLE001 - any failure is reported
            print("error", error)
            status = 1
            continue
        for line in lines:
            print(line)
    return status


if __name__ == "__main__":
    sys.exit(main())

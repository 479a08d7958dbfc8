#!/usr/bin/python3
"""Prints the cached cell values openpyxl reads from workbooks, one a line.

    read_values.py FILE.xlsx...

Per file "file NAME", then per sheet "sheet NAME" and per cell with a value
"SHEET!REF KIND VALUE": KIND n (numbers; dates and times as serial numbers of
the workbook's date system, 15 significant digits), s (texts, line breaks as
\\n), b (1 or 0) or e (error texts). Formula cells give their cached value
(data_only); cells without a value are left out. Exits with 1 when a file
does not load.
"""
import datetime
import sys

import openpyxl
from openpyxl.utils.datetime import to_excel


def kind_value(v, epoch):
    if isinstance(v, bool):
        return "b", "1" if v else "0"
    if isinstance(v, (int, float)):
        return "n", "%.15g" % v
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return "n", "%.15g" % to_excel(v, epoch)
    if isinstance(v, datetime.timedelta):
        return "n", "%.15g" % (v.total_seconds() / 86400)
    text = str(v)
    if text.startswith("#") and text in ("#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                         "#NAME?", "#NUM!", "#N/A"):
        return "e", text
    return "s", text.replace("\\", "\\\\").replace("\n", "\\n")


def main():
    status = 0
    for name in sys.argv[1:]:
        print("file", name)
        try:
            book = openpyxl.load_workbook(name, data_only=True)
        except Exception as error:  # noqa: BLE001 - any failure is reported
            print("error", error)
            status = 1
            continue
        epoch = book.epoch
        for sheet in book.worksheets:
            print("sheet", sheet.title)
            for row in sheet.iter_rows():
                for cell in row:
                    if cell.value is None:
                        continue
                    kind, value = kind_value(cell.value, epoch)
                    print("%s!%s %s %s" % (sheet.title, cell.coordinate, kind, value))
    return status


if __name__ == "__main__":
    sys.exit(main())

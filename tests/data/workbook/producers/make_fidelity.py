#!/usr/bin/python3
"""Writes fidelity_openpyxl.xlsx and dates1904_openpyxl.xlsx: workbooks whose
contents a load and save must keep exactly, as openpyxl (Debian's
python3-openpyxl) writes them.

fidelity_openpyxl.xlsx:
  sheet "Numbers": numbers of 16 significant digits (openpyxl writes at
    most 16: 15584.003472222223 is written 15584.00347222222, pi, 0.1 + 0.2,
    2^53 + 1), the smallest normal and the smallest double, a negative tiny
    number, 1E22, a third, and date-times whose serial numbers need 16
    digits (15 digits turn 1942-09-01 00:05:00 into 00:04:59.999998);
  sheet "Formulas": formulas that openpyxl writes without a stored result;
  sheet "Texts": texts with leading and trailing blanks, a cell holding one
    space, tabs, line feeds, a carriage return and line feed, a literal
    "_x000D_"; a comment whose text has line breaks; a header and a footer
    with a line break; a hidden column C (openpyxl writes no width 0); the
    defined names "Lost" (a reference whose cells are gone, "Texts!#REF!")
    and "Pi" (a number).
dates1904_openpyxl.xlsx: a workbook in the 1904 date system: the serial
  number 43000 as a date (2021-09-23 in that system), a date-time, the
  first day of the system and a formula adding a day.

Run from this folder: /usr/bin/python3 make_fidelity.py
"""
import datetime

import openpyxl
from openpyxl.comments import Comment
from openpyxl.utils.datetime import CALENDAR_MAC_1904
from openpyxl.workbook.defined_name import DefinedName

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Numbers"
numbers = [
    ("17 digits", 15584.003472222223),
    ("pi", 3.141592653589793),
    ("0.1 + 0.2", 0.1 + 0.2),
    ("2^53 + 1", 2 ** 53 + 1),
    ("smallest normal", 2.2250738585072014e-308),
    ("smallest", 5e-324),
    ("negative tiny", -1.2345678901234567e-300),
    ("1E22", 1e22),
    ("third", 1 / 3),
]
for row, (label, value) in enumerate(numbers, 1):
    ws.cell(row, 1, label)
    ws.cell(row, 2, value)
# Date-times whose serial numbers need 17 digits.
for row, value in enumerate([datetime.datetime(1942, 9, 1, 0, 5, 0),
                             datetime.datetime(2023, 1, 5, 14, 3, 9),
                             datetime.datetime(2024, 2, 29, 23, 59, 59)], 1):
    cell = ws.cell(row, 4, value)
    cell.number_format = "yyyy-mm-dd hh:mm:ss"

fs = wb.create_sheet("Formulas")
fs["A1"] = 6
fs["A2"] = 7
fs["B1"] = "=A1*A2"
fs["B2"] = "=SUM(A1:A2)"
fs["B3"] = '=IF(A1>5,"big","small")'
fs["B4"] = "=A1>A2"
fs["B5"] = "=Numbers!B2*2"

ts = wb.create_sheet("Texts")
texts = [
    "  two leading blanks",
    "trailing blanks  ",
    " both ",
    " ",
    "a\tb",
    "\tleading tab",
    "first line\nsecond line",
    "ends with a line feed\n",
    "windows\r\nline break",
    "literal _x000D_ stays",
    "plain",
]
for row, value in enumerate(texts, 1):
    ts.cell(row, 1, value)
    ts.cell(row, 2, len(value))
ts["A1"].comment = Comment("First line\nSecond line\n  indented", "Tester")
ts.oddFooter.center.text = "Page &P\nsecond footer line"
ts.oddHeader.left.text = "Header\nline two"
ts.column_dimensions["C"].width = 0
ts.column_dimensions["C"].hidden = True
ts["C1"] = "in a column of width 0"
wb.defined_names.append(DefinedName("Lost", attr_text="Texts!#REF!"))
wb.defined_names.append(DefinedName("Pi", attr_text="3.14159265358979"))
wb.save("fidelity_openpyxl.xlsx")

old = openpyxl.Workbook()
old.epoch = CALENDAR_MAC_1904
os_ = old.active
os_.title = "Dates"
os_["A1"] = 43000
os_["A1"].number_format = "yyyy-mm-dd"
os_["A2"] = datetime.datetime(2021, 9, 23, 12, 30, 0)
os_["A2"].number_format = "yyyy-mm-dd hh:mm"
os_["A3"] = datetime.date(1904, 1, 1)
os_["A3"].number_format = "yyyy-mm-dd"
os_["B1"] = "=A1+1"
os_["B1"].number_format = "yyyy-mm-dd"
old.save("dates1904_openpyxl.xlsx")

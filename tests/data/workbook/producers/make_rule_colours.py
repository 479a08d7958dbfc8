#!/usr/bin/python3
"""Writes rules_colours_openpyxl.xlsx: one sheet "Colours" whose rules are
expressions as users write them and as the other programs' text and date
rules are written, each with a fill of its own: text contains (SEARCH),
above the column's average (AVERAGE over an absolute area), dates by year
and month, by weekday and by a month added (EDATE), and banding of every
other row (MOD of ROW), last in priority. The conditional-format tests
compare the fill each cell gets with what LibreOffice shows.

Run from this folder: /usr/bin/python3 make_rule_colours.py
"""
import datetime

import openpyxl
from openpyxl.formatting.rule import FormulaRule, Rule
from openpyxl.styles import PatternFill
from openpyxl.styles.differential import DifferentialStyle

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Colours"
rows = [("Wall", 3, datetime.date(2024, 1, 1), 12.5),
        ("Slab", 7, datetime.date(2024, 2, 29), 30),
        ("Beam", 1, datetime.date(2023, 12, 31), 4),
        ("wall panel", 9, datetime.date(2024, 3, 15), 18),
        ("Column", 4, datetime.date(2024, 1, 31), 25),
        ("Stair", 2, datetime.date(2024, 2, 3), 6),
        ("Roof", 5, datetime.date(2024, 4, 10), 9),
        ("Drywall", 8, datetime.date(2024, 3, 1), 11)]
for row in rows:
    ws.append(list(row))


def fill(colour):
    return PatternFill("solid", bgColor=colour)


cf = ws.conditional_formatting
cf.add("A1:A8", Rule(type="containsText", operator="containsText", text="wall",
                     dxf=DifferentialStyle(fill=fill("FFC6EFCE")),
                     formula=['NOT(ISERROR(SEARCH("wall",A1)))']))
cf.add("D1:D8", FormulaRule(formula=["D1>AVERAGE($D$1:$D$8)"], fill=fill("FFFFC7CE")))
cf.add("C1:C8", FormulaRule(formula=["AND(YEAR(C1)=2024,MONTH(C1)=2)"], fill=fill("FFFFEB9C")))
cf.add("C1:C8", FormulaRule(formula=["WEEKDAY(C1,2)>5"], fill=fill("FF9BC2E6")))
cf.add("C1:C8", FormulaRule(formula=["C1>=EDATE(DATE(2024,1,31),1)+15"], fill=fill("FFF4B084")))
cf.add("B1:B8", FormulaRule(formula=["AND(B1>=FLOOR(AVERAGE($B$1:$B$8),1),ISNUMBER(FIND(\"a\",A1)))"],
                            fill=fill("FFE2EFDA")))
cf.add("A1:D8", FormulaRule(formula=["MOD(ROW(),2)=0"], fill=fill("FFDDEBF7")))
wb.save("rules_colours_openpyxl.xlsx")

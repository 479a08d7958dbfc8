#!/usr/bin/python3
"""Writes rules_openpyxl.xlsx: a workbook whose first sheet "Rules" carries
conditional formats of every rule kind (cell value, expression, colour
scale, data bar, icon set, top ten, above average, text, blanks, duplicates,
unique values, time period; with differential formats, priorities and
stop-if-true), data validations (list, whole, decimal, date, text length,
custom; operators, messages, blank and drop-down flags, several ranges), an
autofilter with filter columns (values with a date group, two custom
criteria, top ten, dynamic, colour and icon filters) and a sort state, and
hyperlinks to the web, to a file and into the workbook; the second sheet
"More data" is the internal links' target.

Run from this folder: /usr/bin/python3 make_rules.py
rules_libreoffice.xlsx is the same workbook opened and saved by LibreOffice
(see NOTES.md).
"""
import datetime

import openpyxl
from openpyxl.formatting.rule import (CellIsRule, ColorScaleRule, DataBarRule, FormulaRule,
                                      IconSetRule, Rule)
from openpyxl.styles import Font, PatternFill
from openpyxl.styles.differential import DifferentialStyle
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.filters import (ColorFilter, CustomFilter, CustomFilters, DateGroupItem,
                                        DynamicFilter, FilterColumn, Filters, IconFilter, Top10)
from openpyxl.worksheet.hyperlink import Hyperlink

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Rules"
ws.append(["Kind", "Length", "Width", "Area", "Built", "Level", "Link"])
kinds = ["Wall", "Slab", "Beam", "Column"]
for i in range(1, 20):
    ws.append([kinds[i % 4], 2.5 + i / 4, 0.25 * (i % 5 + 1), i * 1.5,
               datetime.date(2023, 1, 1) + datetime.timedelta(days=9 * i), i % 6])
wb.create_sheet("More data")["A1"] = "Target"

red = DifferentialStyle(fill=PatternFill("solid", bgColor="FFFFC7CE"), font=Font(color="FF9C0006"))
bold = DifferentialStyle(font=Font(bold=True))
# The colour filter's format is the first of the workbook.
wb._differential_styles.add(DifferentialStyle(fill=PatternFill("solid", bgColor="FFFFFF00")))

cf = ws.conditional_formatting
cf.add("B2:B20", CellIsRule(operator="between", formula=["3", "$H$1*2"], stopIfTrue=True,
                            fill=PatternFill("solid", bgColor="FFC6EFCE")))
cf.add("B2:B20 D2:D20", FormulaRule(formula=["AND(B2>4,D2<20)"], font=Font(italic=True)))
cf.add("C2:C20", ColorScaleRule(start_type="min", start_color="FFF8696B", mid_type="percentile",
                                mid_value=50, mid_color="FFFFEB84", end_type="max",
                                end_color="FF63BE7B"))
cf.add("D2:D20", DataBarRule(start_type="min", end_type="max", color="FF638EC6",
                             showValue=False, minLength=5, maxLength=95))
cf.add("D2:D20", DataBarRule(start_type="num", start_value=2, end_type="percentile",
                             end_value=90, color="FFFF0000"))
cf.add("F2:F20", IconSetRule("5Quarters", "percent", [0, 20, 40, 60, 80], reverse=True,
                             showValue=False))
cf.add("F2:F20", IconSetRule("3Arrows", "num", [0, 2, 4]))
cf.add("B2:B20", Rule(type="top10", rank=3, bottom=True, percent=True, dxf=red))
cf.add("C2:C20", Rule(type="aboveAverage", aboveAverage=False, equalAverage=True, stdDev=1,
                      dxf=bold))
cf.add("A2:A20", Rule(type="containsText", operator="containsText", text="all", dxf=red,
                      formula=['NOT(ISERROR(SEARCH("all",A2)))']))
cf.add("A2:A20", Rule(type="beginsWith", operator="beginsWith", text="Sl", dxf=bold,
                      formula=['LEFT(A2,LEN("Sl"))="Sl"']))
cf.add("A2:A20", Rule(type="containsBlanks", dxf=red, formula=["LEN(TRIM(A2))=0"]))
cf.add("A2:A20", Rule(type="duplicateValues", dxf=bold))
cf.add("F2:F20", Rule(type="uniqueValues", dxf=red))
cf.add("E2:E20", Rule(type="timePeriod", timePeriod="lastMonth", dxf=bold,
                      formula=["AND(MONTH(E2)=MONTH(EDATE(TODAY(),0-1)),"
                               "YEAR(E2)=YEAR(EDATE(TODAY(),0-1)))"]))

validations = [
    DataValidation(type="list", formula1='"Wall,Slab,Beam,Column"', allow_blank=True,
                   showErrorMessage=True, errorTitle="Kind", error="Pick a kind",
                   promptTitle="Kind", prompt="One of the four kinds", showInputMessage=True),
    DataValidation(type="whole", operator="between", formula1="0", formula2="5",
                   errorStyle="warning"),
    DataValidation(type="decimal", operator="greaterThan", formula1="0.125"),
    DataValidation(type="date", operator="lessThanOrEqual", formula1="DATE(2030,12,31)",
                   errorStyle="information"),
    DataValidation(type="textLength", operator="notBetween", formula1="2", formula2="$H$2"),
    DataValidation(type="custom", formula1="ISNUMBER(D2)", showDropDown=True),
]
ranges = ["A2:A20", "F2:F20", "B2:C20", "E2:E20", "H5 H7:H9", "D2:D20"]
for dv, where in zip(validations, ranges):
    ws.add_data_validation(dv)
    for part in where.split():
        dv.add(part)

af = ws.auto_filter
af.ref = "A1:F20"
af.filterColumn.append(FilterColumn(colId=0, filters=Filters(blank=True, filter=["Wall", "Beam"])))
af.filterColumn.append(FilterColumn(colId=1, customFilters=CustomFilters(_and=True, customFilter=[
    CustomFilter(operator="greaterThan", val="2.5"),
    CustomFilter(operator="lessThanOrEqual", val="7.25")])))
af.filterColumn.append(FilterColumn(colId=2, top10=Top10(top=False, percent=True, val=10,
                                                         filterVal=0.75)))
af.filterColumn.append(FilterColumn(colId=3, dynamicFilter=DynamicFilter(type="aboveAverage",
                                                                         val=14.25)))
af.filterColumn.append(FilterColumn(colId=4, filters=Filters(dateGroupItem=[
    DateGroupItem(year=2023, month=2, dateTimeGrouping="month")])))
af.filterColumn.append(FilterColumn(colId=5, showButton=False,
                                    colorFilter=ColorFilter(dxfId=0, cellColor=False)))
af.add_sort_condition("B2:B20", descending=True)

ws["G2"] = "Web"
ws["G2"].hyperlink = "https://example.com/model?a=1&b=2"
ws["G2"].hyperlink.tooltip = "The model's page"
ws["G3"] = "Plan"
ws["G3"].hyperlink = "file:///tmp/plan.pdf"
ws["G4"] = "Inside"
ws["G4"].hyperlink = Hyperlink(ref="G4", location="'More data'!A1", display="Inside")

# An icon filter on its own sheet: one filter column per criterion kind.
icons = wb.create_sheet("Icons")
for i in range(1, 6):
    icons.append([i])
icons.auto_filter.ref = "A1:A5"
icons.auto_filter.filterColumn.append(FilterColumn(colId=0, iconFilter=IconFilter(
    iconSet="3Arrows", iconId=1)))

wb.save("rules_openpyxl.xlsx")

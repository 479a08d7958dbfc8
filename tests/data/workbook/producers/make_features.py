#!/usr/bin/python3
"""Writes features_openpyxl.xlsx: a workbook with the features users' files
carry, as openpyxl (Debian's python3-openpyxl with python3-pil) writes them:
several sheets, shared strings, dates and times, number formats, merges,
row and column outline groups, row heights and column widths, formulas (a
normal one, an array formula, a cross-sheet one), comments, hyperlinks (to
the web and into the workbook), an image, a bar chart, data validation,
conditional formatting, an autofilter, a table, defined names (global, local
and a print area), frozen panes and a hidden sheet.

Run from this folder: /usr/bin/python3 make_features.py
features_libreoffice.xlsx is the same workbook opened and saved by
LibreOffice (see NOTES.md).
"""
import datetime
import io

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image
from openpyxl.formatting.rule import CellIsRule, ColorScaleRule
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.table import Table, TableStyleInfo
from PIL import Image as PILImage

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Elements"
ws.append(["Id", "Kind", "Storey", "Length", "Width", "Area", "Built", "Checked"])
kinds = ["Wall", "Slab", "Beam", "Column"]
for i in range(1, 21):
    ws.append([i, kinds[i % 4], "Level %d" % (i % 3), 2.5 + i / 4, 0.25 * (i % 5 + 1),
               "=D%d*E%d" % (i + 1, i + 1), datetime.date(2023, 1, 1) + datetime.timedelta(days=7 * i),
               i % 2 == 0])
thin = Side(style="thin", color="FF808080")
for cell in ws[1]:
    cell.font = Font(bold=True, color="FF1F3864", size=12)
    cell.fill = PatternFill("solid", fgColor="FFDDEEFF")
    cell.border = Border(left=thin, right=thin, top=thin, bottom=thin)
    cell.alignment = Alignment(horizontal="center", wrap_text=True)
for row in ws.iter_rows(min_row=2, min_col=4, max_col=6):
    for cell in row:
        cell.number_format = "0.00"
for row in ws.iter_rows(min_row=2, min_col=7, max_col=7):
    row[0].number_format = "yyyy-mm-dd"
ws.column_dimensions["B"].width = 14
ws.column_dimensions["C"].width = 12
ws.row_dimensions[1].height = 30
ws.row_dimensions.group(3, 8, outline_level=1, hidden=False)
ws.column_dimensions.group("D", "E", outline_level=1)
ws.freeze_panes = "B2"
ws.auto_filter.ref = "A1:H21"
ws["J1"] = "Total area"
ws["K1"] = "=SUM(F2:F21)"
ws["J2"] = "Time"
ws["K2"] = datetime.time(14, 30)
ws["J3"] = "Stamp"
ws["K3"] = datetime.datetime(2024, 5, 6, 7, 8, 9)
ws["J4"] = "Percent"
ws["K4"] = 0.125
ws["K4"].number_format = "0.0%"
ws["J5"] = "Note"
ws["J5"].comment = Comment("Area from length x width", "Checker")
ws["J6"] = "Web"
ws["J6"].hyperlink = "https://example.com/model"
ws["J7"] = "Inside"
ws["J7"].hyperlink = "#Summary!A1"
ws.merge_cells("J9:K10")
ws["J9"] = "Merged\nover two lines"
dv = DataValidation(type="list", formula1='"Wall,Slab,Beam,Column"', allow_blank=True)
ws.add_data_validation(dv)
dv.add("B2:B21")
ws.conditional_formatting.add("D2:D21", CellIsRule(operator="greaterThan", formula=["5"],
                                                   fill=PatternFill("solid", bgColor="FFFFC7CE")))
ws.conditional_formatting.add("E2:E21", ColorScaleRule(start_type="min", start_color="FFF8696B",
                                                       end_type="max", end_color="FF63BE7B"))

summary = wb.create_sheet("Summary")
summary.append(["Kind", "Count", "Length"])
for k in kinds:
    summary.append([k, "=COUNTIF(Elements!B2:B21,A%d)" % (summary.max_row + 1),
                    "=SUMIF(Elements!B2:B21,A%d,Elements!D2:D21)" % (summary.max_row + 1)])
summary["E1"] = "Squares"
summary["E2"] = "=SUM(B2:B5*B2:B5)"
summary.formula_attributes["E2"] = {"t": "array", "ref": "E2"}
table = Table(displayName="Kinds", ref="A1:C5")
table.tableStyleInfo = TableStyleInfo(name="TableStyleMedium9", showRowStripes=True)
summary.add_table(table)
chart = BarChart()
chart.title = "Elements by kind"
chart.add_data(Reference(summary, min_col=2, min_row=1, max_row=5), titles_from_data=True)
chart.set_categories(Reference(summary, min_col=1, min_row=2, max_row=5))
summary.add_chart(chart, "G2")
picture = io.BytesIO()
PILImage.new("RGB", (8, 6), (30, 120, 200)).save(picture, format="PNG")
picture.seek(0)
summary.add_image(Image(picture), "G20")

hidden = wb.create_sheet("Lists")
hidden.sheet_state = "hidden"
for k in kinds:
    hidden.append([k])

wb.defined_names.append(DefinedName("AllKinds", attr_text="Lists!$A$1:$A$4"))
wb.defined_names.append(DefinedName("TotalArea", attr_text="Elements!$K$1", localSheetId=0))
ws.print_area = "A1:H21"
wb.active = 1

wb.save("features_openpyxl.xlsx")

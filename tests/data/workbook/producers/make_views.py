#!/usr/bin/python3
"""Writes views_openpyxl.xlsx: a workbook whose sheets carry how they are shown
and printed, as openpyxl (Debian's python3-openpyxl) writes them.

Sheet "Frozen" (active): frozen panes at C3, zoom 85, no grid lines, a tab
colour, a selection, outline summaries above and left, fit to page, a
default row height, sheet protection with a salted password hash, print
options, margins, a landscape A4 page setup fitted one page wide, odd, even
and first-page headers and footers, two manual row breaks and a column break,
and print titles. Sheet "Split": a split (not frozen) pane with its own
active pane and selection, right to left, page layout view with two zooms,
no row and column headers.

Run from this folder: /usr/bin/python3 make_views.py
views_libreoffice.xlsx is the same workbook opened and saved by LibreOffice
(see NOTES.md).
"""
import openpyxl
from openpyxl.worksheet.pagebreak import Break, ColBreak, RowBreak
from openpyxl.worksheet.views import Pane, Selection

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Frozen"
for r in range(1, 41):
    ws.append(["Row %d" % r] + [r * c for c in range(1, 8)])
ws.freeze_panes = "C3"
view = ws.sheet_view
view.zoomScale = 85
view.tabSelected = True
view.showGridLines = False
view.selection[-1].activeCell = "D5"
view.selection[-1].sqref = "D5:E6"
ws.sheet_properties.tabColor = "FF1F77B4"
ws.sheet_properties.outlinePr.summaryBelow = False
ws.sheet_properties.outlinePr.summaryRight = False
ws.sheet_properties.pageSetUpPr.fitToPage = True
ws.sheet_format.defaultRowHeight = 18
ws.sheet_format.customHeight = True
p = ws.protection
p.sheet = True
p.formatColumns = False
p.insertRows = False
p.sort = False
p.algorithmName = "SHA-512"
p.hashValue = "Qm9ndXNIYXNoVmFsdWVGb3JUZXN0aW5nT25seQ=="
p.saltValue = "U2FsdFZhbHVl"
p.spinCount = 100000
ws.print_options.gridLines = True
ws.print_options.headings = True
ws.print_options.horizontalCentered = True
m = ws.page_margins
m.left, m.right, m.top, m.bottom, m.header, m.footer = 0.5, 0.6, 1.1, 1.2, 0.4, 0.45
s = ws.page_setup
s.orientation = "landscape"
s.paperSize = 9
s.fitToWidth = 1
s.fitToHeight = 0
s.firstPageNumber = 3
s.useFirstPageNumber = True
hf = ws.HeaderFooter
hf.differentOddEven = True
hf.differentFirst = True
hf.oddHeader.center.text = "Odd header"
hf.oddFooter.right.text = "Page &P of &N"
hf.evenHeader.left.text = "Even header"
hf.evenFooter.center.text = "Even footer"
hf.firstHeader.center.text = "First header"
hf.firstFooter.left.text = "First footer"
ws.row_breaks = RowBreak(brk=[Break(id=10), Break(id=25)])
ws.col_breaks = ColBreak(brk=[Break(id=4)])
ws.print_title_rows = "1:2"

ws2 = wb.create_sheet("Split")
for r in range(1, 11):
    ws2.append(["Item %d" % r, r])
v2 = ws2.sheet_view
v2.rightToLeft = True
v2.view = "pageLayout"
v2.zoomScaleNormal = 90
v2.zoomScalePageLayoutView = 120
v2.showRowColHeaders = False
v2.pane = Pane(xSplit=2400, ySplit=1800, topLeftCell="C4", activePane="bottomRight", state="split")
v2.selection = [Selection(pane="bottomRight", activeCell="C5", sqref="C5 E7:F8")]

wb.active = 0
wb.save("views_openpyxl.xlsx")

#!/usr/bin/python3
"""Remakes the producer fixtures of the SpreadsheetML element tests.

    /usr/bin/python3 make_fixtures.py

Writes report.xlsx with openpyxl, converts it to xlsx with LibreOffice
(soffice --headless --convert-to xlsx), and unpacks the XML parts the element
tests read into openpyxl/ and libreoffice/. The workbook holds what the engine
writes for reports: styled headers, fills, borders, number formats, merges,
outline levels, column widths, hidden rows, comments, a hyperlink, a defined
name, shared strings with blanks and escapes.
"""
import os
import shutil
import subprocess
import tempfile
import zipfile

from openpyxl import Workbook
from openpyxl.comments import Comment
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side, Protection
from openpyxl.workbook.defined_name import DefinedName

HERE = os.path.dirname(os.path.abspath(__file__))
PARTS = {
    "xl/workbook.xml": "workbook.xml",
    "xl/styles.xml": "styles.xml",
    "xl/sharedStrings.xml": "sharedStrings.xml",
    "xl/worksheets/sheet1.xml": "sheet1.xml",
    "xl/worksheets/sheet2.xml": "sheet2.xml",
    "xl/comments/comment1.xml": "comments1.xml",
    "xl/comments1.xml": "comments1.xml",
    "docProps/app.xml": "app.xml",
}


def build(path):
    wb = Workbook()
    ws = wb.active
    ws.title = "Report"
    thin = Side(style="thin", color="FF808080")
    header_font = Font(name="Calibri", bold=True, size=12, color="FFFFFFFF")
    header_fill = PatternFill("solid", fgColor="FF305496")
    heads = ["Id", "Name", "Storey", "Volume", "Done", "Note"]
    for col, text in enumerate(heads, 1):
        c = ws.cell(row=1, column=col, value=text)
        c.font = header_font
        c.fill = header_fill
        c.border = Border(left=thin, right=thin, top=thin, bottom=Side(style="medium"))
        c.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)
    rows = [
        (1, "Wall  ", "Level 1", 12.5, True, " leading blank"),
        (2, "Slab", "Level 1", 0.1, False, "line\nbreak"),
        (3, "Beam", "Level 2", -3.25e-7, True, "tab\there"),
        (4, "Column_x0041_", "Level 2", 1234567.891, False, "amp & <lt> \"q\""),
    ]
    for r, values in enumerate(rows, 2):
        for col, v in enumerate(values, 1):
            c = ws.cell(row=r, column=col, value=v)
            c.border = Border(left=thin, right=thin, top=thin, bottom=thin)
            if col == 4:
                c.number_format = "#,##0.000"
        if r % 2 == 0:
            for col in range(1, 7):
                ws.cell(row=r, column=col).fill = PatternFill("solid", fgColor="FFDDEBF7")
        ws.row_dimensions[r].outline_level = 1 if r < 4 else 2
    ws.row_dimensions[5].hidden = True
    ws.row_dimensions[1].height = 30
    ws["G2"] = "=D2*2"
    ws["A7"] = "Single underline"
    ws["A7"].font = Font(underline="single")
    ws["A8"] = "Italic double"
    ws["A8"].font = Font(italic=True, underline="double", strike=True, vertAlign="superscript")
    ws["B8"] = 0.5
    ws["B8"].number_format = "0.00%"
    ws["B8"].protection = Protection(locked=False, hidden=True)
    ws["C8"].fill = PatternFill("gray125")
    ws.merge_cells("A9:C9")
    ws["A9"] = "Merged"
    ws.merge_cells("D9:E10")
    ws.column_dimensions["A"].width = 8.5
    ws.column_dimensions["B"].width = 24.25
    ws.column_dimensions.group("C", "D", outline_level=1, hidden=False)
    ws["B2"].comment = Comment("A comment\nwith two lines", "Author One")
    ws["C3"].comment = Comment("Second", "Author Two")
    ws["F2"].hyperlink = "https://example.com/a?b=1&c=2"
    wb.defined_names.append(DefinedName("Volumes", attr_text="Report!$D$2:$D$5"))
    ws2 = wb.create_sheet("Empty sheet")
    ws2.sheet_state = "hidden"
    wb.save(path)


def unpack(xlsx, folder):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    with zipfile.ZipFile(xlsx) as z:
        names = z.namelist()
        for name, target in PARTS.items():
            if name in names:
                with open(os.path.join(folder, target), "wb") as f:
                    f.write(z.read(name))


def main():
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "report.xlsx")
        build(source)
        unpack(source, os.path.join(HERE, "openpyxl"))
        outdir = os.path.join(tmp, "lo")
        os.makedirs(outdir)
        # A copy under another name, so LibreOffice does not write over the input.
        lo_in = os.path.join(tmp, "report_lo.xlsx")
        shutil.copy(source, lo_in)
        subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{tmp}/profile",
                        "--convert-to", "xlsx", "--outdir", outdir, lo_in],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        converted = os.path.join(outdir, "report_lo.xlsx")
        if not os.path.exists(converted):
            raise SystemExit("LibreOffice wrote no file")
        unpack(converted, os.path.join(HERE, "libreoffice"))


if __name__ == "__main__":
    main()

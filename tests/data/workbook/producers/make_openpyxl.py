#!/usr/bin/python3
"""Writes openpyxl.xlsx: two sheets with texts, numbers, a date, a boolean,
a formula, a hyperlink, a comment, a merged range and a small image, as
openpyxl (Debian's python3-openpyxl with python3-pil) writes them.

Run from this folder: /usr/bin/python3 make_openpyxl.py
"""
import datetime
import io

import openpyxl
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image
from PIL import Image as PILImage

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
ws.append(["Name", "Count", "Price", "Seen", "Open"])
ws.append(["Wall", 12, 3.5, datetime.date(2024, 3, 1), True])
ws.append(["Slab \u00e4\u00f6\u00fc", 4, 120.25, datetime.date(2023, 12, 24), False])
ws["F2"] = "=B2*C2"
ws["A5"] = "link"
ws["A5"].hyperlink = "https://example.com/model?id=7"
ws["B5"].comment = Comment("Checked on site", "Inspector")
ws.merge_cells("C5:D5")
ws["C5"] = "merged"

more = wb.create_sheet("More")
for row in range(1, 6):
    more.append([row, row * row, "r%d" % row])
picture = io.BytesIO()
PILImage.new("RGB", (4, 3), (200, 30, 30)).save(picture, format="PNG")
picture.seek(0)
more.add_image(Image(picture), "E2")

wb.save("openpyxl.xlsx")

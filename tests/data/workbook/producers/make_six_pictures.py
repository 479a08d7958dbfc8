#!/usr/bin/python3
"""Makes six_pictures_openpyxl.xlsx: sheet "Pictures" with six pictures
(pillow/picture_red.png and pillow/picture_green.png in turn, at B1, B7,
..., B31), as openpyxl writes them: one-cell anchors, ids 1 to 6, names
"Image 1" to "Image 6", each with the description "Picture". Run with
/usr/bin/python3 (python3-openpyxl, python3-pil) from this folder; the
LibreOffice copy is made from it (NOTES.md)."""
import openpyxl
from openpyxl.drawing.image import Image

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Pictures"
sheet["A1"] = "Six pictures"
for i in range(6):
    picture = "pillow/picture_red.png" if i % 2 == 0 else "pillow/picture_green.png"
    sheet.add_image(Image(picture), "B%d" % (1 + 6 * i))
book.save("six_pictures_openpyxl.xlsx")

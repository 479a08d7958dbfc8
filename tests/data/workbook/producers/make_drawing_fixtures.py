#!/usr/bin/python3
"""Remakes the drawing fixtures of the DrawingML element tests.

    /usr/bin/python3 make_drawing_fixtures.py

Writes pictures.xlsx with openpyxl (a PNG picture made with Pillow, anchored
at B2) and converts it to xlsx with LibreOffice; converts shapes.fods (a flat
spreadsheet holding a rectangle, a rotated smiley, a custom shape of lines
and a curve, a triangle polygon, an ellipse and a line, with solid fills and
outlines) to xlsx with LibreOffice. Unpacks the drawing part of each into
openpyxl/ and libreoffice/.
"""
import io
import os
import shutil
import subprocess
import tempfile
import zipfile

from openpyxl import Workbook
from openpyxl.drawing.image import Image
from PIL import Image as PilImage

HERE = os.path.dirname(os.path.abspath(__file__))

SHAPES_FODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:dr3d="urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <style:style style:name="gr1" style:family="graphic">
   <style:graphic-properties draw:fill="solid" draw:fill-color="#ff8000" draw:stroke="solid" svg:stroke-color="#004586" draw:shadow="visible" draw:shadow-offset-x="0.2cm" draw:shadow-offset-y="0.2cm" draw:shadow-color="#808080"/>
  </style:style>
  <style:style style:name="gr2" style:family="graphic">
   <style:graphic-properties draw:fill="solid" draw:fill-color="#3465a4" draw:stroke="none"/>
  </style:style>
 </office:automatic-styles>
 <office:body>
  <office:spreadsheet>
   <table:table table:name="Shapes">
    <table:shapes>
     <draw:rect draw:style-name="gr1" svg:width="4cm" svg:height="2cm" svg:x="1cm" svg:y="1cm"/>
     <draw:custom-shape draw:style-name="gr2" svg:width="3cm" svg:height="3cm" svg:x="6cm" svg:y="1cm" draw:transform="rotate (0.5235987756) translate (6cm 4cm)">
      <draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="smiley" draw:modifiers="17520" draw:enhanced-path="U 10800 10800 10800 10800 0 360 Z N"/>
     </draw:custom-shape>
     <draw:custom-shape draw:style-name="gr2" svg:width="3cm" svg:height="2cm" svg:x="1cm" svg:y="5cm">
      <draw:enhanced-geometry svg:viewBox="0 0 100 100" draw:type="non-primitive" draw:enhanced-path="M 0 0 L 100 0 C 100 50 50 100 0 100 Z N"/>
     </draw:custom-shape>
     <draw:polygon draw:style-name="gr2" svg:width="3cm" svg:height="3cm" svg:x="6cm" svg:y="5cm" svg:viewBox="0 0 3000 3000" draw:points="0,3000 1500,0 3000,3000"/>
     <draw:ellipse draw:style-name="gr1" svg:width="2cm" svg:height="2cm" svg:x="10cm" svg:y="1cm"/>
     <draw:line draw:style-name="gr1" svg:x1="1cm" svg:y1="9cm" svg:x2="5cm" svg:y2="10cm"/>
    </table:shapes>
    <table:table-row><table:table-cell office:value-type="string"><text:p>shapes</text:p></table:table-cell></table:table-row>
   </table:table>
  </office:spreadsheet>
 </office:body>
</office:document>
"""


def convert(source, outdir, profile):
    subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + profile,
                    "--convert-to", "xlsx", "--outdir", outdir, source],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    out = os.path.join(outdir, os.path.splitext(os.path.basename(source))[0] + ".xlsx")
    if not os.path.exists(out):
        raise SystemExit("LibreOffice did not convert " + source)
    return out


def unpack(xlsx, target):
    with zipfile.ZipFile(xlsx) as z:
        data = z.read("xl/drawings/drawing1.xml")
    with open(target, "wb") as f:
        f.write(data)


def main():
    tmp = tempfile.mkdtemp()
    try:
        png = io.BytesIO()
        PilImage.new("RGB", (40, 20), (255, 128, 0)).save(png, "PNG")
        png.seek(0)
        wb = Workbook()
        wb.active["A1"] = "picture"
        wb.active.add_image(Image(png), "B2")
        pictures = os.path.join(tmp, "pictures.xlsx")
        wb.save(pictures)
        unpack(pictures, os.path.join(HERE, "openpyxl", "drawing_picture.xml"))
        lo_out = os.path.join(tmp, "lo")
        os.mkdir(lo_out)
        profile = os.path.join(tmp, "profile")
        unpack(convert(pictures, lo_out, profile),
               os.path.join(HERE, "libreoffice", "drawing_picture.xml"))
        shapes = os.path.join(tmp, "shapes.fods")
        with open(shapes, "w", encoding="utf-8") as f:
            f.write(SHAPES_FODS)
        unpack(convert(shapes, lo_out, profile),
               os.path.join(HERE, "libreoffice", "drawing_shapes.xml"))
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    main()

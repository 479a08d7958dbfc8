#!/usr/bin/python3
"""What other programs see of the pictures of a written workbook.

    check_drawing.py WORKBOOK.xlsx [PDF-PAGE.png]

Prints, for every worksheet: the drawing part its "drawing" relationship
names, and for every anchor of that drawing (in document order) its kind,
its first cell, its object's id and name, and the media part its blip's
"r:embed" resolves to with the part's size and content type (Python's
zipfile and lxml). Then what openpyxl loads: each sheet's images with their
anchor cell and format. With a page image, the number of its pixels near
the red and the blue of the test picture (tests/data/workbook/producers/
pillow/picture_red.png).
"""
import posixpath
import sys
import zipfile

from lxml import etree

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "ct": "http://schemas.openxmlformats.org/package/2006/content-types",
}


def rels(z, part):
    folder, name = posixpath.split(part)
    path = posixpath.join(folder, "_rels", name + ".rels")
    out = {}
    if path in z.namelist():
        for r in etree.fromstring(z.read(path)).findall("rel:Relationship", NS):
            target = r.get("Target")
            if r.get("TargetMode") != "External":
                target = posixpath.normpath(posixpath.join(folder, target))
            out[r.get("Id")] = (r.get("Type").rsplit("/", 1)[-1], target)
    return out


def content_type(z, part):
    types = etree.fromstring(z.read("[Content_Types].xml"))
    for o in types.findall("ct:Override", NS):
        if o.get("PartName") == "/" + part:
            return o.get("ContentType")
    ext = part.rsplit(".", 1)[-1]
    for d in types.findall("ct:Default", NS):
        if d.get("Extension").lower() == ext.lower():
            return d.get("ContentType")
    return "none"


def package(path):
    z = zipfile.ZipFile(path)
    book = rels(z, "xl/workbook.xml")
    for rid, (kind, sheet) in sorted(book.items(), key=lambda i: i[1][1]):
        if kind != "worksheet":
            continue
        root = etree.fromstring(z.read(sheet))
        d = root.find("m:drawing", NS)
        if d is None:
            print(f"sheet {sheet} no drawing")
            continue
        kind, drawing = rels(z, sheet)[d.get("{%s}id" % NS["r"])]
        print(f"sheet {sheet} {kind} {drawing} {content_type(z, drawing)}")
        targets = rels(z, drawing)
        for anchor in etree.fromstring(z.read(drawing)):
            name = etree.QName(anchor).localname
            col = anchor.findtext("xdr:from/xdr:col", namespaces=NS)
            row = anchor.findtext("xdr:from/xdr:row", namespaces=NS)
            props = anchor.find(".//xdr:cNvPr", NS)
            line = f"  {name} from {col},{row} id {props.get('id')} name {props.get('name')!r}"
            blip = anchor.find(".//a:blip", NS)
            if blip is not None:
                kind, media = targets[blip.get("{%s}embed" % NS["r"])]
                size = len(z.read(media))
                line += f" {kind} {media} {size} bytes {content_type(z, media)}"
            print(line)
    media = sorted(n for n in z.namelist() if n.startswith("xl/media/"))
    print("media " + " ".join(media))


def openpyxl_view(path):
    import openpyxl

    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        for image in ws._images:
            a = image.anchor._from
            print(f"openpyxl {ws.title} image at {a.col},{a.row} format {image.format}"
                  f" size {image.width}x{image.height}")


def page(path):
    from PIL import Image

    img = Image.open(path).convert("RGB")
    red = blue = 0
    for r, g, b in img.getdata():
        if r > 180 and g < 80 and b < 80:
            red += 1
        elif b > 180 and r < 80 and g < 100:
            blue += 1
    print(f"page red {red} blue {blue}")


if __name__ == "__main__":
    package(sys.argv[1])
    openpyxl_view(sys.argv[1])
    if len(sys.argv) > 2:
        page(sys.argv[2])

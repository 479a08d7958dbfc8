#!/usr/bin/python3
"""Writes the hand-edited variants of the producers' workbooks, each from one
of them with Python's zipfile, entries in the same order:

  prefixed.xlsx         libxlsxwriter.xlsx with every relationship part and
                        [Content_Types].xml written with prefixed elements
                        (<ns3:Relationship>, <ns8:Override>), as some
                        producers write them
  shared_drawing.xlsx   libxlsxwriter.xlsx with its drawing (an image and a
                        chart, on sheet "More") also shown on sheet "Data":
                        two sheets share one drawing; the new relationship
                        has the id rId7, past the ids in use
  descriptors.xlsx      openpyxl.xlsx written to an unseekable stream, so
                        that every entry's sizes and CRC follow its data in a
                        data descriptor

Run from this folder: /usr/bin/python3 make_variants.py
"""
import io
import re
import zipfile

REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"
CT_NS = "http://schemas.openxmlformats.org/package/2006/content-types"
DRAWING = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing"


def entries(name):
    with zipfile.ZipFile(name) as z:
        return [(info, z.read(info)) for info in z.infolist()]


def write(name, items, stream=None):
    target = stream if stream is not None else name
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in items:
            z.writestr(info.filename, data)
    if stream is not None:
        with open(name, "wb") as out:
            out.write(stream.data)


def prefixed(text, prefix, namespace):
    # Every element gets the prefix; the default namespace becomes the prefix's.
    text = re.sub(r"<(/?)(?=[A-Za-z])", r"<\1" + prefix + ":", text)
    return text.replace('xmlns="%s"' % namespace, 'xmlns:%s="%s"' % (prefix, namespace))


def make_prefixed():
    items = []
    for info, data in entries("libxlsxwriter.xlsx"):
        if info.filename.endswith(".rels"):
            data = prefixed(data.decode("utf-8"), "ns3", REL_NS).encode("utf-8")
        elif info.filename == "[Content_Types].xml":
            data = prefixed(data.decode("utf-8"), "ns8", CT_NS).encode("utf-8")
        items.append((info, data))
    write("prefixed.xlsx", items)


def make_shared_drawing():
    items = []
    for info, data in entries("libxlsxwriter.xlsx"):
        if info.filename == "xl/worksheets/_rels/sheet1.xml.rels":
            data = data.replace(
                b"</Relationships>",
                ('<Relationship Id="rId7" Type="%s" Target="../drawings/drawing1.xml"/>'
                 "</Relationships>" % DRAWING).encode())
        elif info.filename == "xl/worksheets/sheet1.xml":
            data = data.replace(b"<legacyDrawing ", b'<drawing r:id="rId7"/><legacyDrawing ')
        items.append((info, data))
    write("shared_drawing.xlsx", items)


class Unseekable(io.RawIOBase):
    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def make_descriptors():
    write("descriptors.xlsx", entries("openpyxl.xlsx"), Unseekable())


make_prefixed()
make_shared_drawing()
make_descriptors()

#!/usr/bin/python3
"""Writes the ZIP fixtures read by tests/workbook/package/zip_archive_test.cpp.

All three hold the same entries, written by Python's zipfile:
  stored.zip           every entry stored
  deflated.zip         every entry deflated
  descriptors.zip      deflated and stored entries written to an unseekable
                       stream (sizes in data descriptors after the data)
  no_central_dir.zip   the same with the central directory cut off
Run from this folder: /usr/bin/python3 make_fixtures.py
"""
import io
import zipfile


def entries():
    lines = "".join("line %d of the sheet\n" % i for i in range(1000))
    return [
        ("[Content_Types].xml", b'<?xml version="1.0"?><Types/>'),
        ("xl/worksheets/sheet1.xml", lines.encode()),
        ("xl/empty.bin", b""),
        ("docProps/\u00e4pp.xml", "\u00e4\u00f6\u00fc".encode()),
    ]


class Unseekable(io.RawIOBase):
    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def write(path, method):
    with zipfile.ZipFile(path, "w", method) as z:
        for name, data in entries():
            z.writestr(zipfile.ZipInfo(name, (2020, 1, 2, 3, 4, 6)), data, compress_type=method)


write("stored.zip", zipfile.ZIP_STORED)
write("deflated.zip", zipfile.ZIP_DEFLATED)

sink = Unseekable()
with zipfile.ZipFile(sink, "w") as z:
    for i, (name, data) in enumerate(entries()):
        method = zipfile.ZIP_STORED if i % 2 else zipfile.ZIP_DEFLATED
        info = zipfile.ZipInfo(name, (2020, 1, 2, 3, 4, 6))
        info.compress_type = method
        with z.open(info, "w") as f:
            f.write(data)
raw = bytes(sink.data)
with open("descriptors.zip", "wb") as f:
    f.write(raw)
cut = raw.rfind(b"PK\x01\x02")
while raw.rfind(b"PK\x01\x02", 0, cut) >= 0:
    cut = raw.rfind(b"PK\x01\x02", 0, cut)
with open("no_central_dir.zip", "wb") as f:
    f.write(raw[:cut])

#!/usr/bin/python3
"""What other programs see in workbooks, for the package tests.

  producers_check.py tree FILE...    the part tree of each package as a walk
                                     of its relationships with zipfile
  producers_check.py values FILE...  every cell value of each workbook as
                                     openpyxl reads it

Each file's output starts with a line "== FILE". A tree line is the item's
depth in blanks, then its id, type, target mode and part name (the target for
an external relationship). The walk follows every relationship from
_rels/.rels depth first; a part whose relationships are being read further up
the path (a cycle) is listed without its children. Part names are looked up
without regard to ASCII case, as the package layer does.
"""
import posixpath
import sys
import zipfile


def rels_name(part):
    folder, name = posixpath.split(part)
    return posixpath.join(folder, "_rels", name + ".rels")


def relationships(z, names, part):
    import xml.etree.ElementTree as ET
    stored = names.get(rels_name(part).lower())
    if stored is None:
        return None
    ns = "{http://schemas.openxmlformats.org/package/2006/relationships}"
    root = ET.fromstring(z.read(stored))
    return [r.attrib for r in root.iter(ns + "Relationship")]


def tree(path):
    out = []
    with zipfile.ZipFile(path) as z:
        names = {n.lower(): n for n in z.namelist()}

        def walk(part, depth, on_path):
            key = rels_name(part).lower()
            if key in on_path:
                return
            rels = relationships(z, names, part)
            if rels is None:
                return
            for r in rels:
                external = r.get("TargetMode", "Internal").lower() == "external"
                target = r.get("Target", "")
                if external:
                    name = target
                elif target.startswith("/"):
                    name = target[1:]
                else:
                    name = posixpath.normpath(posixpath.join(posixpath.dirname(part), target))
                out.append("%s%s %s %s %s" % (" " * depth, r.get("Id", ""), r.get("Type", ""),
                                              "External" if external else "Internal", name))
                if not external:
                    walk(name, depth + 1, on_path | {key})

        walk("", 0, frozenset())
    return out


def values(path):
    import openpyxl
    wb = openpyxl.load_workbook(path)
    out = []
    for ws in wb.worksheets:
        out.append("sheet %s" % ws.title)
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is not None:
                    out.append("%s %r" % (cell.coordinate, cell.value))
    return out


def main():
    command, files = sys.argv[1], sys.argv[2:]
    for f in files:
        print("== " + f)
        for line in (tree if command == "tree" else values)(f):
            print(line)


main()

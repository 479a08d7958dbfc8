#!/usr/bin/python3
"""Tells what the parts of a saved workbook lost against the workbook it was read from.

    compare_saved.py ORIGINAL.xlsx SAVED.xlsx PART[=SAVEDPART] ...

Each part of the original (a ZIP entry name) is compared element by element
with the part of the saved package (the same name unless another is given)
by the rules of tests/workbook/sml/compare_parts.py, with every element of
the vocabulary compared, filters and sort states included: only default
values may be left out. Relationship ids name parts, which a save numbers
anew: an "r:id" is compared for being there, not for its value; an area of
one cell ("B2:B2") is that cell ("B2"). Prints one line per difference and exits with 1 when
there is any.
"""
import os
import sys
import xml.etree.ElementTree as ET
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sml"))
import compare_parts  # noqa: E402

compare_parts.NOT_DESCRIBED = set()
R_ID = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"
_norm = compare_parts.norm


def norm(value):
    parts = value.strip().split(":")
    if len(parts) == 2 and parts[0] == parts[1] and parts[0][:1].isalpha():
        value = parts[0]
    return _norm(value)


compare_parts.norm = norm


def ids_as_parts(element):
    for node in element.iter():
        if R_ID in node.attrib:
            node.attrib[R_ID] = "(part)"
    return element

compare_parts.OTHER_DEFAULTS.update({
    ("webPublishing", "targetScreenSize"): "800x600",
    ("customWorkbookView", "showComments"): "commIndicator",
    ("filters", "calendarType"): "none",
    ("table", "headerRowCount"): "1",
    # counts of lists the writer leaves to the list itself
    ("tableParts", "count"): "*",
    ("webPublishItems", "count"): "*",
})


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    original, saved = zipfile.ZipFile(argv[1]), zipfile.ZipFile(argv[2])
    differences = []
    for part in argv[3:]:
        name, _, saved_name = part.partition("=")
        saved_name = saved_name or name
        if saved_name not in saved.namelist():
            differences.append(f"{saved_name}: missing")
            continue
        out = []
        compare_parts.compare(ids_as_parts(ET.fromstring(original.read(name))),
                              ids_as_parts(ET.fromstring(saved.read(saved_name))), "", out)
        differences += [f"{saved_name}: {line}" for line in out]
    for line in differences:
        print(line)
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

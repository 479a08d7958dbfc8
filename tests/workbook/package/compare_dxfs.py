#!/usr/bin/python3
"""Tells where the differential formats of a saved workbook differ from those it was read from.

    compare_dxfs.py ORIGINAL.xlsx SAVED.xlsx

The n-th "dxf" of the style sheet ("xl/styles.xml") of each package is
compared element by element, both ways: every element and attribute of the
original must be in the saved one (an attribute may be left out when it held
its default value, an element when it held only default values, by the rules
of tests/workbook/sml/compare_parts.py), and the saved one may hold no
element the original did not have and no attribute beyond a default value.
Nor may the saved one leave out a setting the original states at the value a
cell has without it (patternType="none", vertical="bottom", <scheme
val="none"/>): only a flag's val="1" and an underline's val="single" go
without saying.
Values are compared as the element layer reads them (booleans as 1 or 0,
numbers as numbers, colours without regard to case). Prints one line per
difference and exits with 1 when there is any.
"""
import os
import sys
import xml.etree.ElementTree as ET
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sml"))
import compare_parts  # noqa: E402

MAIN = compare_parts.MAIN
local = compare_parts.local
norm = compare_parts.norm
is_default = compare_parts.is_default


def dxfs(package):
    root = ET.fromstring(zipfile.ZipFile(package).read("xl/styles.xml"))
    found = root.find(MAIN + "dxfs")
    return [] if found is None else list(found.findall(MAIN + "dxf"))


def added(original, saved, path, out):
    """What the saved element holds that the original does not."""
    name = local(saved.tag)
    for attr, value in saved.attrib.items():
        if attr not in original.attrib and not is_default(name, local(attr), value):
            out.append(f"{path}: added {local(attr)}={value!r}")
    seen = {}
    children = {}
    for child in original:
        children.setdefault(child.tag, []).append(child)
    for child in saved:
        n = seen.get(child.tag, 0)
        seen[child.tag] = n + 1
        child_path = f"{path}/{local(child.tag)}[{n}]"
        match = children.get(child.tag, [])
        if n >= len(match):
            out.append(f"{child_path}: added {ET.tostring(child, encoding='unicode')!r}")
            continue
        added(match[n], child, child_path, out)


# What an element states without its attribute: a flag is on, an underline
# single. Every other attribute a differential format states is a setting of
# its own, also at the value a cell has without it (patternType="none").
IMPLIED = {(flag, "val"): "1" for flag in ("b", "i", "strike", "outline", "shadow",
                                            "condense", "extend")}
IMPLIED[("u", "val")] = "single"


def dropped(original, saved, path, out):
    """What the original states that the saved one leaves out."""
    name = local(original.tag)
    for attr, value in original.attrib.items():
        if attr in saved.attrib:
            continue
        implied = IMPLIED.get((name, local(attr)))
        if implied is None or norm(value) != norm(implied):
            out.append(f"{path}: left out {local(attr)}={value!r}")
    seen = {}
    children = {}
    for child in saved:
        children.setdefault(child.tag, []).append(child)
    for child in original:
        n = seen.get(child.tag, 0)
        seen[child.tag] = n + 1
        match = children.get(child.tag, [])
        if n < len(match):
            dropped(child, match[n], f"{path}/{local(child.tag)}[{n}]", out)
        elif compare_parts.trivial(child) and (child.attrib or len(child)):
            # (an empty element, such as a border side <vertical/>, states nothing)
            out.append(f"{path}/{local(child.tag)}[{n}]: left out")


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    original, saved = dxfs(argv[1]), dxfs(argv[2])
    out = []
    if len(original) != len(saved):
        out.append(f"dxfs: {len(original)} written as {len(saved)}")
    for i, (a, b) in enumerate(zip(original, saved)):
        compare_parts.compare(a, b, f"dxf[{i}]", out)
        added(a, b, f"dxf[{i}]", out)
        dropped(a, b, f"dxf[{i}]", out)
    for line in out:
        print(line)
    return 1 if out else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

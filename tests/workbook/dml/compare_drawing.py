#!/usr/bin/python3
"""Shape properties of drawings written by other programs, for the DrawingML
element tests.

    compare_drawing.py extract DRAWING OUTDIR
        Writes every shape-properties element ("spPr", any namespace) of the
        drawing part as OUTDIR/spPr_N.xml, with the namespaces it uses
        declared, and prints how many it wrote.
    compare_drawing.py compare ORIGINAL WRITTEN [ORIGINAL WRITTEN ...]
        Tells what a written fragment lost or changed against the fragment it
        was read from, both with namespaces resolved. Fills other than solid
        fills, and lines, are not compared (the elements read under test do
        not describe them); attributes at their default value may be left
        out; booleans compare as 1 or 0 and hexadecimal colours without
        regard to case. Prints one line per difference and exits with 1 when
        there is any.
    compare_drawing.py whole ORIGINAL WRITTEN [ORIGINAL WRITTEN ...]
        The same for whole drawing parts, fills and lines included.
"""
import os
import sys
import xml.etree.ElementTree as ET

A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
NOT_DESCRIBED = {A + n for n in ("ln", "noFill", "gradFill", "blipFill", "pattFill", "grpFill")}
DEFAULTS = {
    ("xfrm", "rot"): "0", ("xfrm", "flipH"): "0", ("xfrm", "flipV"): "0",
    ("path", "fill"): "norm", ("path", "stroke"): "1", ("path", "extrusionOk"): "1",
    ("path", "w"): "0", ("path", "h"): "0",
    ("outerShdw", "algn"): "b", ("outerShdw", "rotWithShape"): "1",
    ("camera", "zoom"): "100000", ("sp3d", "prstMaterial"): "warmMatte",
    ("cNvPicPr", "preferRelativeResize"): "1", ("sp", "fLocksText"): "1",
    ("clientData", "fLocksWithSheet"): "1", ("clientData", "fPrintsWithSheet"): "1",
    ("twoCellAnchor", "editAs"): "twoCell", ("cNvPr", "hidden"): "0",
}
BOOLEANS = {"flipH", "flipV", "stroke", "extrusionOk", "rotWithShape", "history", "useA", "grow",
            "noChangeAspect", "noGrp", "noSelect", "noRot", "noMove", "noResize", "noCrop",
            "noChangeArrowheads", "noEditPoints", "noAdjustHandles", "noChangeShapeType",
            "noTextEdit", "txBox", "preferRelativeResize", "fLocksText", "fPublished",
            "fLocksWithSheet", "fPrintsWithSheet", "hidden"}


def local(tag):
    return tag.split("}", 1)[-1]


def normal(element, skipped=NOT_DESCRIBED):
    """(tag, attributes, text, children) with what is not compared left out."""
    attrs = {}
    for name, value in element.attrib.items():
        key = local(name)
        if key in BOOLEANS:
            value = "1" if value.lower() in ("1", "true", "t") else "0"
        if key in ("val", "lastClr") and local(element.tag) in ("srgbClr", "sysClr"):
            value = value.upper()
        if DEFAULTS.get((local(element.tag), key)) == value:
            continue
        attrs[name] = value
    children = [normal(c, skipped) for c in element if c.tag not in skipped]
    # An empty transform or fill rectangle says what none says.
    children = [c for c in children
                if not (local(c[0]) in ("xfrm", "fillRect") and not c[1] and not c[3])]
    text = (element.text or "").strip()
    return (element.tag, tuple(sorted(attrs.items())), text, tuple(children))


def differences(a, b, path, out):
    if a[0] != b[0]:
        out.append(f"{path}: {local(a[0])} became {local(b[0])}")
        return
    here = f"{path}/{local(a[0])}"
    if a[1] != b[1]:
        out.append(f"{here}: attributes {dict(a[1])} became {dict(b[1])}")
    if a[2] != b[2]:
        out.append(f"{here}: text {a[2]!r} became {b[2]!r}")
    if len(a[3]) != len(b[3]):
        out.append(f"{here}: {[local(c[0]) for c in a[3]]} became {[local(c[0]) for c in b[3]]}")
        return
    for x, y in zip(a[3], b[3]):
        differences(x, y, here, out)


def extract(drawing, outdir):
    ET.register_namespace("a", A[1:-1])
    ET.register_namespace("r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships")
    root = ET.parse(drawing).getroot()
    n = 0
    for element in root.iter():
        if local(element.tag) == "spPr":
            n += 1
            with open(os.path.join(outdir, f"spPr_{n}.xml"), "wb") as f:
                f.write(ET.tostring(element))
    print(n)


def compare(pairs):
    out = []
    for original, written in pairs:
        a = normal(ET.parse(original).getroot())
        b = normal(ET.parse(written).getroot())
        # The top element is the test's own: only its content is compared.
        differences((A + "spPr",) + a[1:], (A + "spPr",) + b[1:], original, out)
    for line in out:
        print(line)
    return 1 if out else 0


def whole(pairs):
    out = []
    for original, written in pairs:
        differences(normal(ET.parse(original).getroot(), set()),
                    normal(ET.parse(written).getroot(), set()), original, out)
    for line in out:
        print(line)
    return 1 if out else 0


def main(argv):
    if len(argv) == 4 and argv[1] == "extract":
        extract(argv[2], argv[3])
        return 0
    if len(argv) >= 4 and argv[1] == "compare" and len(argv) % 2 == 0:
        return compare(list(zip(argv[2::2], argv[3::2])))
    if len(argv) >= 4 and argv[1] == "whole" and len(argv) % 2 == 0:
        return whole(list(zip(argv[2::2], argv[3::2])))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
"""Tells what a written SpreadsheetML part lost against the part it was read from.

    compare_parts.py ORIGINAL WRITTEN [ORIGINAL WRITTEN ...]

Both are parsed with namespaces resolved; every element of the original must
be in the written part at the same place (same path, same position among its
equally named siblings) with the same text and attributes. An attribute the
written part leaves out is fine when the original held its default value.
Elements and attributes that the element layer does not describe (filters,
conditional formats, validations, other vocabularies outside extension
lists) are not compared, nor lost elements that held only default values. Values are
compared as the layer reads them: booleans as 1 or 0, numbers as numbers,
hexadecimal colours without regard to case. Prints one line per difference
and exits with 1 when there is any.
"""
import re
import sys
import xml.etree.ElementTree as ET

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"

# Elements the layer does not describe: skipped, with their content.
NOT_DESCRIBED = {
    "autoFilter", "sortState", "conditionalFormatting", "dataValidations",
}
# Attributes of later editions of the vocabulary that the layer does not describe.
NOT_DESCRIBED_ATTRIBUTES = set()
# Written only where a text needs it.
SPACE = "{http://www.w3.org/XML/1998/namespace}space"

TRUE_DEFAULTS = {
    "published", "summaryBelow", "summaryRight", "showOutlineSymbols", "locked", "outline",
    "showHorizontalScroll", "showVerticalScroll", "showSheetTabs", "autoFilterDateGrouping",
    "fullPrecision", "calcCompleted", "calcOnSave", "concurrentCalc", "autoPageBreaks",
    "enableFormatConditionsCalculation", "showBorderUnselectedTables", "showInkAnnotation",
    "saveExternalLinkValues", "autoCompressPictures", "includePrintSettings",
    "includeHiddenRowCol", "showFormulaBar", "showStatusbar", "css", "thicket",
    "longFileNames", "autoRecover", "pivot", "table", "formatCells", "formatColumns",
    "formatRows", "insertColumns", "insertRows", "insertHyperlinks", "deleteColumns",
    "deleteRows", "sort", "pivotTables",
    # sheet views and page layout
    "showGridLines", "showRowColHeaders", "showZeros", "showRuler", "defaultGridColor",
    "showWhiteSpace", "gridLinesSet", "usePrinterDefaults", "scaleWithDoc", "alignWithMargins",
    "showRowCol", "outlineSymbols", "zeroValues", "selected", "dataOnly",
}
OTHER_DEFAULTS = {
    ("*", "tabRatio"): "600", ("*", "iterateCount"): "100", ("*", "baseColWidth"): "8",
    ("*", "builtInGroupCount"): "16", ("*", "showObjects"): "all", ("sheet", "state"): "visible",
    ("workbookView", "visibility"): "visible", ("c", "t"): "n", ("calcPr", "refMode"): "A1",
    ("calcPr", "calcMode"): "auto", ("calcPr", "calcId"): "*", ("calcPr", "iterateDelta"): "0.001",
    ("tableStyleElement", "size"): "1", ("*", "dpi"): "96", ("f", "t"): "normal",
    # dxfId 0 names the first differential format: not a default
    ("tableStyleElement", "dxfId"): "-1",
    ("gradientFill", "type"): "linear", ("phoneticPr", "type"): "fullwidthKatakana",
    ("phoneticPr", "alignment"): "left", ("smartTagPr", "show"): "all",
    ("workbookPr", "updateLinks"): "userSet", ("dataConsolidate", "function"): "sum",
    ("oleObject", "dvAspect"): "DVASPECT_CONTENT", ("u", "val"): "single",
    # sheet views and page layout
    ("*", "view"): "normal", ("*", "colorId"): "64", ("sheetView", "zoomScale"): "100",
    ("customSheetView", "scale"): "100", ("customSheetView", "state"): "visible",
    ("pane", "state"): "split", ("*", "activePane"): "topLeft", ("selection", "pane"): "topLeft",
    ("pivotSelection", "pane"): "topLeft", ("pivotArea", "type"): "normal",
    ("pageSetup", "scale"): "100", ("pageSetup", "paperSize"): "1",
    ("pageSetup", "fitToWidth"): "1", ("pageSetup", "fitToHeight"): "1",
    ("pageSetup", "firstPageNumber"): "1", ("pageSetup", "pageOrder"): "downThenOver",
    ("pageSetup", "orientation"): "default", ("pageSetup", "errors"): "displayed",
    ("pageSetup", "horizontalDpi"): "600", ("pageSetup", "verticalDpi"): "600",
    ("pageSetup", "copies"): "1",
}
for flag in ("b", "i", "strike", "outline", "shadow", "condense", "extend"):
    OTHER_DEFAULTS[(flag, "val")] = "1"
for side in ("left", "right", "top", "bottom", "diagonal", "vertical", "horizontal"):
    OTHER_DEFAULTS[(side, "style")] = "none"


def local(name):
    return name.split("}", 1)[1] if name.startswith("{") else name


def norm(value):
    v = value.strip()
    low = v.lower()
    if low in ("true", "false"):
        v = "1" if low == "true" else "0"
    try:
        return repr(float(v))
    except ValueError:
        pass
    if 6 <= len(v) <= 8 and all(c in "0123456789abcdefABCDEF" for c in v):
        return repr(float(int(v, 16)))
    return v


def is_default(element, attr, value):
    v = norm(value)
    if attr in TRUE_DEFAULTS:
        return v == norm("1")
    for key in ((element, attr), ("*", attr)):
        if key in OTHER_DEFAULTS:
            d = OTHER_DEFAULTS[key]
            return d == "*" or v == norm(d)
    return v in (norm("0"), "", "none")


KNOWN_ATTRIBUTE_NAMESPACES = ("", "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}",
                              "{http://www.w3.org/XML/1998/namespace}")


def namespace(name):
    return name.split("}", 1)[0] + "}" if name.startswith("{") else ""


def trivial(element):
    """An element that holds nothing but default values."""
    name = local(element.tag)
    return (not (element.text or "").strip() and all(trivial(child) for child in element) and
            all(is_default(name, local(k), v) for k, v in element.attrib.items()))


ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")


def text_of(element):
    """The text as the element layer reads it: _xHHHH_ stands for its character."""
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), element.text or "")


def compare(a, b, path, out, kept=False):
    name = local(a.tag)
    if a.tag.startswith(MAIN) and name in NOT_DESCRIBED:
        return
    kept = kept or name == "ext"
    text_a, text_b = text_of(a), text_of(b)
    if len(a) == 0 and text_a != text_b and not (text_a.strip() == "" and text_b.strip() == ""):
        if norm(text_a) != norm(text_b):
            out.append(f"{path}: text {text_a!r} written as {text_b!r}")
    for attr, value in a.attrib.items():
        if (name, local(attr)) in NOT_DESCRIBED_ATTRIBUTES or (attr == SPACE and not kept):
            continue
        if not kept and namespace(attr) not in KNOWN_ATTRIBUTE_NAMESPACES:
            continue  # names of other vocabularies, skipped by the reader
        if attr not in b.attrib:
            if not is_default(name, local(attr), value):
                out.append(f"{path}: lost {local(attr)}={value!r}")
        elif norm(value) != norm(b.attrib[attr]):
            out.append(f"{path}: {local(attr)}={value!r} written as {b.attrib[attr]!r}")
    for attr, value in b.attrib.items():
        if attr not in a.attrib and attr != SPACE and not is_default(name, local(attr), value):
            out.append(f"{path}: added {local(attr)}={value!r}")
    seen = {}
    children_b = {}
    for child in b:
        children_b.setdefault(child.tag, []).append(child)
    for child in a:
        n = seen.get(child.tag, 0)
        seen[child.tag] = n + 1
        child_path = f"{path}/{local(child.tag)}[{n}]"
        if child.tag.startswith(MAIN) and local(child.tag) in NOT_DESCRIBED:
            continue
        if not kept and not child.tag.startswith(MAIN):
            continue  # alternate content and elements of other vocabularies
        match = children_b.get(child.tag, [])
        if n >= len(match):
            if not trivial(child):
                out.append(f"{child_path}: lost")
            continue
        compare(child, match[n], child_path, out, kept)


def main(argv):
    files = argv[1:]
    if not files or len(files) % 2:
        print(__doc__, file=sys.stderr)
        return 2
    differences = []
    for original, written in zip(files[::2], files[1::2]):
        out = []
        compare(ET.parse(original).getroot(), ET.parse(written).getroot(), "", out)
        differences += [f"{written}: {line}" for line in out]
    for line in differences:
        print(line)
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
"""Prints what openpyxl and the package show of workbooks, one fact a line,
so that a workbook and the same workbook loaded and saved by the engine can
be compared fact by fact.

    roundtrip_facts.py FILE.xlsx...

Per file "file PATH" (as given), then facts, each "KIND ...":
  sheet NAME STATE              value SHEET!REF KIND VALUE (as read_values.py,
                                but numbers in full: the shortest text that
                                reads back as the same double)
  formula SHEET!REF TEXT        numfmt SHEET!REF FORMAT
  merge SHEET RANGE
  comment SHEET!REF AUTHOR TEXT link SHEET!REF TARGET LOCATION
  image SHEET COUNT             chart SHEET COUNT
  table SHEET NAME REF STYLE    name NAME SCOPE VALUE
  outline SHEET row|col INDEX LEVEL
  validation SHEET SQREF TYPE FORMULA1
  condfmt SHEET RANGE RULES     autofilter SHEET REF
  freeze SHEET CELL             part KIND (a kind of part the package holds;
                                a drawing only when it draws something)
  drawing SHEET ELEMENT KIND TARGET  (each relationship id in the sheet's
        drawing, groups included: the element naming it, the relationship's
        kind and what it names: an address as written, "media" and the first
        digits of the SHA-1 of an image's bytes, "part" for another part,
        "missing" when the id or its part is not there)
  vml SHEET notes|hf ELEMENT KIND TARGET  (the same for the "o:relid" ids
        of the VML drawings of notes and of header and footer pictures)
  width SHEET MIN-MAX WIDTH HIDDEN  (columns with a width, 0 included, or hidden)
  headfoot SHEET WHICH TEXT     (odd, even and first headers and footers)
  epoch YEAR                    (the workbook's date system)
  media COUNT                   (image parts in the package)
  ext PART ELEMENT URI          (each extension list entry of a worksheet
                                part (PART is the sheet's name), of the
                                workbook ("[workbook]"), the style sheet
                                ("[styles]") and each table ("[table NAME]"),
                                under the element that holds it)
  extxml PART ELEMENT URI SHA1  (the same entry's markup: the first digits
                                of the SHA-1 of its elements, attributes and
                                texts, prefixes, empty-element forms and
                                blanks between tags aside)
  phonetic TEXT READING         (shared strings with phonetic runs)
  notefont SHEET!REF indexed=N  (the indexed colour of each run of a comment
                                text that has one)
Exits with 1 when a file does not load.
"""
import copy
import datetime
import hashlib
import os
import posixpath
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.utils.datetime import to_excel

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from read_values import kind_value  # noqa: E402

PART_KINDS = (("xl/charts/chart", "chart"), ("xl/media/", "media"), ("xl/tables/", "table"),
              ("xl/drawings/drawing", "drawing"), ("xl/chartsheets/", "chartsheet"),
              ("xl/pivot", "pivot"), ("xl/externalLinks/", "externalLink"))


ESCAPE = re.compile("_x([0-9A-Fa-f]{4})_")


def decoded(v):
    """A text as the format defines it: "_xHHHH_" stands for that character
    (openpyxl 3.0 leaves the escapes in shared strings as they are)."""
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), v) if isinstance(v, str) else v


def number(v, epoch):
    """A number, date or time in full, so that a lost digit shows."""
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        v = to_excel(v, epoch)
    elif isinstance(v, datetime.timedelta):
        v = v.total_seconds() / 86400
    return repr(float(v))


def text(v):
    return str(decoded(v)).replace("\\", "\\\\").replace("\n", "\\n")


R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
O = "{urn:schemas-microsoft-com:office:office}"
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def relationships(z, part):
    """id -> (kind, external, target part or address) of a part."""
    folder, name = posixpath.split(part)
    path = posixpath.join(folder, "_rels", name + ".rels")
    out = {}
    if path not in z.namelist():
        return out
    for r in ET.fromstring(z.read(path)):
        target = r.get("Target", "")
        external = r.get("TargetMode") == "External"
        if not external and not target.startswith("#"):
            target = target[1:] if target.startswith("/") else \
                posixpath.normpath(posixpath.join(folder, target))
        out[r.get("Id")] = (r.get("Type", "").rsplit("/", 1)[-1], external, target)
    return out


def named(z, rels, rid):
    """The kind and what a relationship id names, as the facts show it."""
    if rid not in rels:
        return "- missing"
    kind, external, target = rels[rid]
    if external or target.startswith("#"):
        return "%s %s" % (kind, target)
    if target not in z.namelist():
        return "%s missing" % kind
    if kind == "image":
        return "image media-" + hashlib.sha1(z.read(target)).hexdigest()[:8]
    return kind + " part"


def drawing_facts(z):
    """The relationship ids of each worksheet's drawing and VML drawings."""
    out = []
    book = "xl/workbook.xml"
    if book not in z.namelist():
        return out
    book_rels = relationships(z, book)
    for sheet in ET.fromstring(z.read(book)).iter(MAIN + "sheet"):
        rel = book_rels.get(sheet.get(R + "id"))
        if not rel or rel[0] != "worksheet" or rel[2] not in z.namelist():
            continue
        title, part = sheet.get("name"), rel[2]
        sheet_rels = relationships(z, part)
        root = ET.fromstring(z.read(part))
        for tag, which in (("drawing", None), ("legacyDrawing", "notes"),
                           ("legacyDrawingHF", "hf")):
            for e in root.iter(MAIN + tag):
                target = sheet_rels.get(e.get(R + "id"))
                if not target or target[2] not in z.namelist():
                    out.append("%s %s missing" % ("drawing" if not which else "vml " + which,
                                                  title))
                    continue
                own = relationships(z, target[2])
                data = z.read(target[2])
                try:
                    tree = ET.fromstring(data)
                except ET.ParseError:
                    continue
                for node in tree.iter():
                    element = node.tag.rsplit("}", 1)[-1]
                    for attr, rid in node.attrib.items():
                        if which is None and attr.startswith(R):
                            out.append("drawing %s %s %s" % (title, element,
                                                             named(z, own, rid)))
                        elif which and attr == O + "relid":
                            out.append("vml %s %s %s %s" % (title, which, element,
                                                            named(z, own, rid)))
    return out


def ext_facts(root, where):
    """The extension list entries of a part, with a digest of each one's
    markup."""
    out = []
    parents = {child: parent for parent in root.iter() for child in parent}
    for ext in root.iter(MAIN + "ext"):
        holder = parents[parents[ext]].tag.rsplit("}", 1)[-1]
        out.append("ext %s %s %s" % (where, holder, ext.get("uri")))
        # Line breaks and indents between tags are a writer's layout.
        markup = copy.deepcopy(ext)
        markup.tail = None
        for e in markup.iter():
            if e.text is not None and not e.text.strip():
                e.text = None
            if e is not markup and e.tail is not None and not e.tail.strip():
                e.tail = None
        digest = hashlib.sha1(ET.tostring(markup, encoding="utf-8")).hexdigest()[:12]
        out.append("extxml %s %s %s %s" % (where, holder, ext.get("uri"), digest))
    return out


def package_facts(z):
    """What openpyxl does not read: extension lists of worksheets, the
    workbook, the style sheet and tables, phonetic runs of shared strings,
    the colours of comment runs."""
    out = []
    names = z.namelist()
    out.append("media %d" % sum(1 for n in names if n.startswith("xl/media/")))
    book = "xl/workbook.xml"
    if book not in names:
        return out
    book_rels = relationships(z, book)
    book_root = ET.fromstring(z.read(book))
    out += ext_facts(book_root, "[workbook]")
    for kind, _, target in book_rels.values():
        if kind == "styles" and target in names:
            out += ext_facts(ET.fromstring(z.read(target)), "[styles]")
    for sheet in book_root.iter(MAIN + "sheet"):
        rel = book_rels.get(sheet.get(R + "id"))
        if not rel or rel[0] != "worksheet" or rel[2] not in names:
            continue
        title, part = sheet.get("name"), rel[2]
        out += ext_facts(ET.fromstring(z.read(part)), title)
        for rid, (kind, _, target) in relationships(z, part).items():
            if kind == "table" and target in names:
                table = ET.fromstring(z.read(target))
                out += ext_facts(table, "[table %s]" % table.get("displayName"))
            if kind != "comments" or target not in names:
                continue
            for comment in ET.fromstring(z.read(target)).iter(MAIN + "comment"):
                for run in comment.iter(MAIN + "r"):
                    color = run.find(MAIN + "rPr/" + MAIN + "color")
                    if color is not None and color.get("indexed") is not None:
                        out.append("notefont %s!%s indexed=%s" % (title, comment.get("ref"),
                                                                  color.get("indexed")))
    for name in names:
        if name.endswith("sharedStrings.xml"):
            for si in ET.fromstring(z.read(name)).iter(MAIN + "si"):
                readings = [t.text or "" for t in si.iter(MAIN + "rPh")
                            for t in t.iter(MAIN + "t")]
                if readings:
                    base = "".join(t.text or "" for t in si.findall(MAIN + "t"))
                    out.append("phonetic %s %s" % (text(base), text("|".join(readings))))
    return out


def facts(path):
    out = []
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
    with zipfile.ZipFile(path) as z:
        # A drawing without anything drawn (LibreOffice writes such) is none.
        drawn = [n for n in names if not n.startswith("xl/drawings/drawing") or
                 not n.endswith(".xml") or len(ET.fromstring(z.read(n))) > 0]
    for prefix, kind in PART_KINDS:
        if any(n.startswith(prefix) for n in drawn):
            out.append("part " + kind)
    if any(n.endswith(".vml") for n in names):
        out.append("part vml")
    if any("comment" in os.path.basename(n) and n.endswith(".xml") for n in names):
        out.append("part comments")
    with zipfile.ZipFile(path) as z:
        out.extend(drawing_facts(z))
        out.extend(package_facts(z))

    book = openpyxl.load_workbook(path, data_only=True)
    formulas = openpyxl.load_workbook(path)
    out.append("epoch %d" % book.epoch.year)
    for sheet in book.worksheets:
        title = sheet.title
        out.append("sheet %s %s" % (title, sheet.sheet_state))
        for row in sheet.iter_rows():
            for cell in row:
                ref = "%s!%s" % (title, cell.coordinate)
                formula = formulas[title][cell.coordinate].value
                if hasattr(formula, "text"):  # an array formula
                    out.append("formula %s {%s} %s" % (ref, formula.ref, formula.text))
                elif isinstance(formula, str) and formula.startswith("="):
                    out.append("formula %s %s" % (ref, formula))
                if cell.value is not None:
                    kind, value = kind_value(decoded(cell.value), book.epoch)
                    if kind == "n":
                        value = number(cell.value, book.epoch)
                    out.append("value %s %s %s" % (ref, kind, value))
                if (cell.value is not None or formula is not None) and \
                        cell.number_format != "General":
                    out.append("numfmt %s %s" % (ref, cell.number_format))
                if cell.comment is not None:
                    out.append("comment %s %s %s" % (ref, cell.comment.author,
                                                     text(cell.comment.text)))
                if cell.hyperlink is not None:
                    out.append("link %s %s %s" % (ref, cell.hyperlink.target,
                                                  cell.hyperlink.location))
        for merged in sorted(str(m) for m in sheet.merged_cells.ranges):
            out.append("merge %s %s" % (title, merged))
        out.append("image %s %d" % (title, len(sheet._images)))
        out.append("chart %s %d" % (title, len(sheet._charts)))
        for table in sorted(sheet.tables.values(), key=lambda t: t.name):
            style = table.tableStyleInfo.name if table.tableStyleInfo else "-"
            out.append("table %s %s %s %s" % (title, table.name, table.ref, style))
        for index, dim in sorted(sheet.row_dimensions.items()):
            if dim.outline_level:
                out.append("outline %s row %s %d" % (title, index, dim.outline_level))
        for key, dim in sorted(sheet.column_dimensions.items()):
            if dim.outline_level:
                out.append("outline %s col %s-%s %d" % (title, dim.min, dim.max,
                                                        dim.outline_level))
        for dv in sheet.data_validations.dataValidation:
            out.append("validation %s %s %s %s" % (title, dv.sqref, dv.type, dv.formula1))
        for cf in sheet.conditional_formatting:
            out.append("condfmt %s %s %d" % (title, cf.sqref, len(cf.rules)))
        if sheet.auto_filter.ref:
            out.append("autofilter %s %s" % (title, sheet.auto_filter.ref))
        if sheet.freeze_panes:
            out.append("freeze %s %s" % (title, sheet.freeze_panes))
        if sheet.print_area:
            out.append("name _xlnm.Print_Area %s %s" % (title, sheet.print_area))
        for key, dim in sorted(sheet.column_dimensions.items()):
            if dim.customWidth or dim.hidden or dim.width == 0:
                out.append("width %s %s-%s %r %s" % (title, dim.min, dim.max, dim.width,
                                                     bool(dim.hidden)))
        for which in ("oddHeader", "oddFooter", "evenHeader", "evenFooter", "firstHeader",
                      "firstFooter"):
            part = getattr(sheet, which)
            for side in ("left", "center", "right"):
                t = getattr(part, side).text
                if t:
                    out.append("headfoot %s %s.%s %s" % (title, which, side, text(t)))
    for name in book.defined_names.definedName:
        scope = "-" if name.localSheetId is None else str(name.localSheetId)
        out.append("name %s %s %s" % (name.name, scope, name.attr_text))
    return out


def main():
    status = 0
    for path in sys.argv[1:]:
        print("file", path)
        try:
            lines = facts(path)
        except Exception as error:  # noqa: BLE001 - any failure is reported
            print("error", error)
            status = 1
            continue
        for line in lines:
            print(line)
    return status


if __name__ == "__main__":
    sys.exit(main())

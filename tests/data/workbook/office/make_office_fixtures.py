#!/usr/bin/python3
"""LibreOffice's results for the cases of the *.txt files in this folder.

Each case file lists cases; a case is the cells of a start sheet, what is
done to it, and what LibreOffice makes of it ("expect" lines, which this
script writes anew). Run from any folder, with LibreOffice 7.4 and its
Python bridge (Debian's python3-uno) installed:

    /usr/bin/python3 tests/data/workbook/office/make_office_fixtures.py [GROUP...]

It starts LibreOffice headless with a profile of its own under /tmp, writes
the start workbooks of the groups (GROUP.xlsx beside the case file, with
openpyxl, so that LibreOffice and the engine read the same file), makes each
case's edit through LibreOffice's API, saves the result as .xlsx and reads
back what the cases ask for. Lines other than "expect" lines are kept as
written; an "engine" line (the engine's own result where it means to differ)
is kept too. See NOTES.md.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

import openpyxl
from openpyxl.formatting.rule import FormulaRule
from openpyxl.styles import PatternFill
from openpyxl.worksheet.datavalidation import DataValidation

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.lang import Locale
from com.sun.star.table import CellAddress, CellRangeAddress

HERE = os.path.dirname(os.path.abspath(__file__))
GROUPS = ["moves", "reversed", "cfdv", "pivot", "numfmt", "links", "values"]


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


class Office:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="office-fixtures-")
        pipe = "officefixtures%d" % os.getpid()
        self.proc = subprocess.Popen(
            ["soffice", "--headless", "--invisible", "--norestore",
             "-env:UserInstallation=file://" + self.profile,
             "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        for _ in range(600):
            try:
                self.ctx = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                time.sleep(0.3)
        else:
            raise RuntimeError("LibreOffice did not start")
        self.desktop = self.ctx.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", self.ctx)

    def new(self):
        return self.desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                                 (prop("Hidden", True),))

    def load(self, path):
        return self.desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), "_blank", 0,
                                                 (prop("Hidden", True),))

    def save(self, doc, path):
        doc.storeToURL(uno.systemPathToFileUrl(path),
                       (prop("FilterName", "Calc MS Excel 2007 XML"),))

    def close(self):
        try:
            self.desktop.terminate()
        except Exception:
            pass
        self.proc.wait(timeout=120)
        shutil.rmtree(self.profile, ignore_errors=True)


# ---- the case files ------------------------------------------------------------------------

class Case:
    def __init__(self, title):
        self.title = title
        self.lines = []  # (keyword, rest) as written, "expect" lines left out
        self.expect = []

    def get(self, keyword):
        return [rest for k, rest in self.lines if k == keyword]


def read_cases(path):
    head, cases, case = [], [], None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            word, _, rest = line.partition(" ")
            if case is None:
                if word == "case":
                    case = Case(rest)
                elif not cases and line:
                    head.append(line)
                continue
            if word == "end":
                cases.append(case)
                case = None
            elif word != "expect":
                case.lines.append((word, rest))
    return head, cases


def write_cases(path, head, cases):
    with open(path, "w", encoding="utf-8") as f:
        for line in head:
            f.write(line + "\n")
        f.write("\n")
        for i, case in enumerate(cases):
            f.write("case %s\n" % case.title)
            for word, rest in case.lines:
                f.write((word + " " + rest).rstrip() + "\n")
            for e in case.expect:
                f.write("expect %s\n" % e)
            f.write("end\n")
            if i + 1 < len(cases):
                f.write("\n")


# ---- cells as a saved package holds them ----------------------------------------------------

def sheet_parts(path):
    """Sheet name -> (sheet xml, shared strings) of a package."""
    z = zipfile.ZipFile(path)
    wb = z.read("xl/workbook.xml").decode("utf-8")
    rels = z.read("xl/_rels/workbook.xml.rels").decode("utf-8")
    targets = dict(re.findall(r'Id="([^"]+)"[^>]*Target="([^"]+)"', rels))
    targets.update({k: v for v, k in re.findall(r'Target="([^"]+)"[^>]*Id="([^"]+)"', rels)})
    strings = []
    if "xl/sharedStrings.xml" in z.namelist():
        sst = z.read("xl/sharedStrings.xml").decode("utf-8")
        for si in re.findall(r"<si>(.*?)</si>", sst, re.S):
            strings.append(unescape("".join(re.findall(r"<t[^>]*>(.*?)</t>", si, re.S))))
    out = {}
    for name, rid in re.findall(r'<sheet [^>]*name="([^"]+)"[^>]*r:id="([^"]+)"', wb):
        target = targets[rid].lstrip("/")
        if not target.startswith("xl/"):
            target = "xl/" + target
        out[unescape(name)] = (z.read(target).decode("utf-8"), strings)
    return out


def unescape(text):
    return (text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"')
            .replace("&apos;", "'").replace("&amp;", "&"))


def cells_of(xml, strings):
    """Every cell with a value or formula: "A1 f:SUM(B1:B2)", "A1 n:4", "A1 s:text"."""
    out = []
    for attrs, body in re.findall(r"<c ([^>]*?)(?:/>|>(.*?)</c>)", xml, re.S):
        ref = re.search(r'r="([A-Z]+[0-9]+)"', attrs).group(1)
        kind = re.search(r't="([a-zA-Z]+)"', attrs)
        kind = kind.group(1) if kind else "n"
        f = re.search(r"<f[^>]*>(.*?)</f>", body or "", re.S)
        v = re.search(r"<v>(.*?)</v>", body or "", re.S)
        if f:
            out.append("%s f:%s" % (ref, unescape(f.group(1))))
        elif v is not None:
            value = unescape(v.group(1))
            if kind == "s":
                out.append("%s s:%s" % (ref, strings[int(value)]))
            elif kind in ("str", "inlineStr"):
                out.append("%s s:%s" % (ref, value))
            elif kind == "e":
                out.append("%s e:%s" % (ref, value))
            elif kind == "b":
                out.append("%s b:%s" % (ref, value))
            else:
                out.append("%s n:%s" % (ref, value))
    return out


# ---- addresses --------------------------------------------------------------------------------

def col_index(letters):
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - 64
    return n - 1


def cell_pos(ref):
    m = re.match(r"([A-Z]+)([0-9]+)$", ref)
    return col_index(m.group(1)), int(m.group(2)) - 1


def area(sheet, text):
    return sheet.getCellRangeByName(text).getRangeAddress()


# ---- start workbooks ----------------------------------------------------------------------------

def write_start(path, cases):
    """One sheet per case ("c1", "c2"...) with its cells, rules and validations."""
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for i, case in enumerate(cases):
        ws = wb.create_sheet("c%d" % (i + 1))
        for rest in case.get("cell"):
            ref, value = rest.split(" ", 1)
            kind, text = value.split(":", 1)
            if kind == "n":
                ws[ref] = float(text) if "." in text else int(text)
            elif kind == "f":
                ws[ref] = "=" + text
            else:
                ws[ref] = text
        for rest in case.get("cf"):
            sqref, formula = rest.split(" ", 1)
            ws.conditional_formatting.add(
                sqref, FormulaRule(formula=[formula], fill=PatternFill("solid", fgColor="FFFF00")))
        for rest in case.get("dv"):
            sqref, formula = rest.split(" ", 1)
            dv = DataValidation(type="custom", formula1=formula)
            dv.add(sqref)
            ws.add_data_validation(dv)
    wb.save(path)


def write_pivot_start(office, path):
    """Sheet "Data" (20 records of Year, Region, Product, Sales) and sheet
    "Report" with a pivot table of the sales by region, the year as its page
    field, which LibreOffice lays out at A5 (the filter row at A6, the table
    at A8:B11)."""
    doc = office.new()
    doc.Sheets.insertNewByName("Data", 0)
    data = doc.Sheets.getByName("Data")
    report = doc.Sheets.getByIndex(1)
    report.Name = "Report"
    rows = [["Year", "Region", "Product", "Sales"]]
    n = 0
    for year in (2021, 2022):
        for region in ("East", "West"):
            for product in "ABCDE":
                n += 1
                rows.append([year, region, product, n * 10])
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            cell = data.getCellByPosition(c, r)
            if isinstance(value, str):
                cell.String = value
            else:
                cell.Value = value
    tables = report.getDataPilotTables()
    desc = tables.createDataPilotDescriptor()
    desc.setSourceRange(CellRangeAddress(0, 0, 0, 3, len(rows) - 1))
    fields = desc.getDataPilotFields()
    orient = lambda n: uno.Enum("com.sun.star.sheet.DataPilotFieldOrientation", n)
    fields.getByIndex(0).Orientation = orient("PAGE")
    fields.getByIndex(1).Orientation = orient("ROW")
    sales = fields.getByIndex(3)
    sales.Orientation = orient("DATA")
    sales.Function = uno.Enum("com.sun.star.sheet.GeneralFunction", "SUM")
    tables.insertNewByName("Pivot1", CellAddress(1, 0, 4), desc)
    office.save(doc, path)
    doc.close(True)


NEWER_ERRORS = ('<c r="D1" t="e"><v>#SPILL!</v></c><c r="E1" t="e"><f>H1*2</f><v>#CALC!</v></c>'
                '<c r="G1" t="e"><f>H1+1</f><v>#FIELD!</v></c>')


def write_values_start(path, bad=True):
    """Sheet "Data" with one value of each kind that is not what its cell's
    type says (unless not `bad`), and the errors of newer programs'
    formulas."""
    src = path + ".tmp"
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws["A1"] = "only"
    ws["H1"] = 5
    wb.save(src)
    cells = NEWER_ERRORS
    if bad:
        cells = ('<c r="B1" t="s"><v>7</v></c><c r="C1" t="d"><v>not a date</v></c>'
                 '<c r="D1" t="e"><v>#SPILL!</v></c><c r="E1" t="e"><f>H1*2</f><v>#CALC!</v></c>'
                 '<c r="F1" t="e"><v>#BLAH!</v></c><c r="G1" t="e"><f>H1+1</f><v>#FIELD!</v></c>')
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == "xl/worksheets/sheet1.xml":
                text = data.decode("utf-8")
                text = re.sub(r'(<c r="A1"[^>]*>.*?</c>)', lambda m: m.group(1) + cells, text,
                              count=1, flags=re.S)
                data = text.encode("utf-8")
            zout.writestr(item, data)
    os.remove(src)


# ---- the actions ------------------------------------------------------------------------------

def do_action(doc, sheet, rest):
    word, *args = rest.split()
    if word == "move":  # move A1:B2 C5
        sheet.moveRange(sheet.getCellRangeByName(args[1]).getCellAddress(), area(sheet, args[0]))
    elif word == "moverows":  # moverows 3 6 1 (1-based, inclusive)
        last = sheet.Columns.Count
        src = CellRangeAddress(sheet.RangeAddress.Sheet, 0, int(args[0]) - 1, last - 1,
                               int(args[1]) - 1)
        sheet.moveRange(CellAddress(sheet.RangeAddress.Sheet, 0, int(args[2]) - 1), src)
    elif word == "movecols":  # movecols C C A
        last = sheet.Rows.Count
        src = CellRangeAddress(sheet.RangeAddress.Sheet, col_index(args[0]), 0,
                               col_index(args[1]), last - 1)
        sheet.moveRange(CellAddress(sheet.RangeAddress.Sheet, col_index(args[2]), 0), src)
    elif word == "copy":  # copy K1 M30
        sheet.copyRange(sheet.getCellRangeByName(args[1]).getCellAddress(), area(sheet, args[0]))
    elif word == "insertrows":  # insertrows 1 1 (before row 1, one row)
        sheet.getRows().insertByIndex(int(args[0]) - 1, int(args[1]))
    elif word == "deleterows":  # deleterows 2 3 (rows 2 to 3)
        sheet.getRows().removeByIndex(int(args[0]) - 1, int(args[1]) - int(args[0]) + 1)
    elif word == "insertcols":  # insertcols B 1
        sheet.getColumns().insertByIndex(col_index(args[0]), int(args[1]))
    elif word == "deletecols":  # deletecols B C
        sheet.getColumns().removeByIndex(col_index(args[0]), col_index(args[1]) - col_index(args[0]) + 1)
    else:
        raise ValueError("unknown action " + rest)


def sheet_of(doc, case, index):
    names = case.get("sheet")
    return doc.Sheets.getByName(names[0] if names else "c%d" % (index + 1))


def run_cells(office, start, cases, tmp):
    """The start file, each case's actions on its sheet; the sheet's cells."""
    for i, case in enumerate(cases):
        doc = office.load(start)
        sheet = sheet_of(doc, case, i)
        name = sheet.Name
        refused = False
        try:
            for rest in case.get("do"):
                do_action(doc, sheet, rest)
        except Exception:
            refused = True
        out = os.path.join(tmp, "case%d.xlsx" % i)
        office.save(doc, out)
        doc.close(True)
        if refused:
            case.expect = ["refused"]
            continue
        xml, strings = sheet_parts(out)[name]
        case.expect = cells_of(xml, strings)
        yield case, out, xml


# ---- the groups --------------------------------------------------------------------------------

def group_cells(office, name, tmp):
    path = os.path.join(HERE, name + ".txt")
    head, cases = read_cases(path)
    start = os.path.join(HERE, name + ".xlsx")
    write_start(start, cases)
    for _ in run_cells(office, start, cases, tmp):
        pass
    write_cases(path, head, cases)


def group_cfdv(office, tmp):
    path = os.path.join(HERE, "cfdv.txt")
    head, cases = read_cases(path)
    start = os.path.join(HERE, "cfdv.xlsx")
    write_start(start, cases)
    for case, out, xml in run_cells(office, start, cases, tmp):
        rules = []
        for sqref, body in re.findall(r'<conditionalFormatting sqref="([^"]+)">(.*?)</conditionalFormatting>',
                                      xml, re.S):
            for formula in re.findall(r"<formula>(.*?)</formula>", body):
                rules.append("cf %s|%s" % (sqref, unescape(formula)))
        for attrs, body in re.findall(r"<dataValidation ([^>]*)>(.*?)</dataValidation>", xml, re.S):
            sqref = re.search(r'sqref="([^"]+)"', attrs).group(1)
            formula = re.search(r"<formula1>(.*?)</formula1>", body).group(1)
            rules.append("dv %s|%s" % (sqref, unescape(formula)))
        case.expect = rules
    write_cases(path, head, cases)


def group_pivot(office, tmp):
    path = os.path.join(HERE, "pivot.txt")
    head, cases = read_cases(path)
    start = os.path.join(HERE, "pivot.xlsx")
    write_pivot_start(office, start)
    for i, case in enumerate(cases):
        doc = office.load(start)
        sheet = doc.Sheets.getByName(case.get("sheet")[0])
        try:
            for rest in case.get("do"):
                do_action(doc, sheet, rest)
        except Exception:
            case.expect = ["refused"]
            doc.close(True)
            continue
        out = os.path.join(tmp, "pivot%d.xlsx" % i)
        office.save(doc, out)
        doc.close(True)
        z = zipfile.ZipFile(out)
        table = z.read("xl/pivotTables/pivotTable1.xml").decode("utf-8")
        cache = z.read("xl/pivotCache/pivotCacheDefinition1.xml").decode("utf-8")
        case.expect = ["location " + re.search(r'<location ref="([^"]+)"', table).group(1),
                       "source " + re.search(r'<worksheetSource ref="([^"]+)"', cache).group(1)]
    write_cases(path, head, cases)


def group_numfmt(office, tmp):
    path = os.path.join(HERE, "numfmt.txt")
    head, cases = read_cases(path)
    doc = office.new()
    sheet = doc.Sheets.getByIndex(0)
    formats = doc.NumberFormats
    locale = Locale("en", "US", "")
    for case in cases:
        code = case.get("code")[0]
        key = formats.queryKey(code, locale, False)
        if key == -1:
            key = formats.addNew(code, locale)
        case.expect = []
        for value in case.get("value"):
            cell = sheet.getCellByPosition(0, 0)
            cell.Value = float(value)
            cell.NumberFormat = key
            case.expect.append("%s %s" % (value, cell.String))
    doc.close(True)
    write_cases(path, head, cases)


def write_links_start(path):
    """LibreOffice's workbook of ../producers with two formulas more on sheet
    "Texts" that name the other workbook and cells of their own sheet."""
    src = os.path.join(HERE, "..", "producers", "fidelity_libreoffice.xlsx")
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as zout:
        names = sheet_names(zin)
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == names["Texts"]:
                text = data.decode("utf-8")
                added = ('<c r="C3" s="0" t="n"><f>[1]Sheet1!B10+A3</f><v>0</v></c>')
                text = re.sub(r'(<c r="B3"[^>]*>.*?</c>)', lambda m: m.group(1) + added, text,
                              count=1, flags=re.S)
                row4 = '<c r="C4" s="0" t="n"><f>SUM([1]Sheet1!B1:B3)*A1</f><v>0</v></c>'
                text = re.sub(r'(<row r="4"[^>]*>.*?)(</row>)', lambda m: m.group(1) + row4 + m.group(2),
                              text, count=1, flags=re.S)
                data = text.encode("utf-8")
            zout.writestr(item, data)


def sheet_names(z):
    """Sheet name -> part name of an open package."""
    wb = z.read("xl/workbook.xml").decode("utf-8")
    rels = z.read("xl/_rels/workbook.xml.rels").decode("utf-8")
    targets = {}
    for rel in re.findall(r"<Relationship [^>]*>", rels):
        rid = re.search(r'Id="([^"]+)"', rel).group(1)
        targets[rid] = re.search(r'Target="([^"]+)"', rel).group(1)
    out = {}
    for name, rid in re.findall(r'<sheet [^>]*name="([^"]+)"[^>]*r:id="([^"]+)"', wb):
        target = targets[rid].lstrip("/")
        out[unescape(name)] = target if target.startswith("xl/") else "xl/" + target
    return out


def group_links(office, tmp):
    path = os.path.join(HERE, "links.txt")
    head, cases = read_cases(path)
    start = os.path.join(HERE, "links.xlsx")
    write_links_start(start)
    for i, case in enumerate(cases):
        doc = office.load(start)
        sheet = doc.Sheets.getByName(case.get("sheet")[0])
        for rest in case.get("do"):
            do_action(doc, sheet, rest)
        out = os.path.join(tmp, "links%d.xlsx" % i)
        office.save(doc, out)
        doc.close(True)
        xml, strings = sheet_parts(out)[case.get("sheet")[0]]
        case.expect = [c for c in cells_of(xml, strings) if " f:" in c]
    write_cases(path, head, cases)


def group_values(office, tmp):
    path = os.path.join(HERE, "values.txt")
    head, cases = read_cases(path)
    start = os.path.join(HERE, "values.xlsx")
    write_values_start(start)
    # The newer errors alone, a valid file (the round-trip test of the
    # reader loads it into openpyxl and LibreOffice as well).
    write_values_start(os.path.join(HERE, "newer_errors.xlsx"), bad=False)
    doc = office.load(start)
    for case in cases:
        sheet = doc.Sheets.getByName(case.get("sheet")[0])
        case.expect = []
        for ref in case.get("cells")[0].split():
            case.expect.append("%s %s" % (ref, sheet.getCellRangeByName(ref).String))
    doc.close(True)
    write_cases(path, head, cases)


def main():
    groups = sys.argv[1:] or GROUPS
    office = Office()
    tmp = tempfile.mkdtemp(prefix="office-fixtures-out-")
    try:
        for g in groups:
            print("group", g)
            if g in ("moves", "reversed"):
                group_cells(office, g, tmp)
            else:
                globals()["group_" + g](office, tmp)
    finally:
        office.close()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()

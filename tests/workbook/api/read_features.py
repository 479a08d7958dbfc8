"""Prints, one line each, the sheet features openpyxl finds in workbooks:
comments, hyperlinks, conditional formats, autofilters, print settings,
panes, selections, sheet protection, defined names, calculation options and
the first book view. Used by the workbook API's client test; every file
given on the command line is read, its lines follow a "file <name>" line."""
import os
import sys

import openpyxl


def attr(obj, name):
    return getattr(obj, name, None) if obj is not None else None


def sheet_lines(ws):
    out = []
    for row in ws.iter_rows():
        for cell in row:
            if cell.comment is not None:
                out.append("comment %s %r by %r" % (cell.coordinate, cell.comment.text,
                                                    cell.comment.author))
            link = cell.hyperlink
            if link is not None:
                out.append("link %s target=%r location=%r tooltip=%r display=%r" % (
                    link.ref, link.target, link.location, link.tooltip, link.display))
    for cf in ws.conditional_formatting:
        for rule in cf.rules:
            out.append("cf %s %s op=%s formula=%s" % (
                cf.sqref, rule.type, rule.operator, list(rule.formula or [])))
    af = ws.auto_filter
    if af is not None and af.ref:
        out.append("autofilter %s" % af.ref)
        for fc in af.filterColumn:
            cf = fc.customFilters
            if cf is not None:
                conds = [(c.operator, c.val) for c in cf.customFilter]
                out.append("filtercol %d and=%s %s" % (fc.colId, bool(cf._and), conds))
    ps = ws.page_setup
    if ps is not None:
        out.append("pagesetup orientation=%s paper=%s scale=%s first=%s" % (
            ps.orientation, ps.paperSize, ps.scale, ps.firstPageNumber))
    pm = ws.page_margins
    out.append("margins %s %s %s %s %s %s" % (pm.left, pm.right, pm.top, pm.bottom, pm.header,
                                              pm.footer))
    po = ws.print_options
    out.append("printoptions grid=%s headings=%s hcenter=%s vcenter=%s" % (
        po.gridLines, po.headings, po.horizontalCentered, po.verticalCentered))
    hf = ws.HeaderFooter
    out.append("header %r footer %r" % (str(hf.oddHeader.center.text or ""),
                                        str(hf.oddFooter.right.text or "")))
    for brk in ws.row_breaks.brk:
        out.append("rowbreak %s man=%s" % (brk.id, brk.man))
    for brk in ws.col_breaks.brk:
        out.append("colbreak %s man=%s" % (brk.id, brk.man))
    if ws.print_area:
        out.append("printarea %s" % ws.print_area)
    if ws.print_title_rows:
        out.append("titlerows %s" % ws.print_title_rows)
    if ws.print_title_cols:
        out.append("titlecols %s" % ws.print_title_cols)
    view = ws.sheet_view
    pane = view.pane
    if pane is not None:
        out.append("pane state=%s x=%s y=%s topleft=%s active=%s" % (
            pane.state, pane.xSplit, pane.ySplit, pane.topLeftCell, pane.activePane))
    out.append("freeze %s" % ws.freeze_panes)
    for sel in view.selection:
        out.append("selection pane=%s active=%s sqref=%s" % (sel.pane, sel.activeCell, sel.sqref))
    out.append("view rtl=%s" % view.rightToLeft)
    prot = ws.protection
    out.append("protection sheet=%s objects=%s scenarios=%s sort=%s password=%s" % (
        prot.sheet, prot.objects, prot.scenarios, prot.sort, prot.password))
    return out


def book_lines(wb):
    out = []
    for dn in wb.defined_names.definedName:
        out.append("name %s local=%s %s hidden=%s" % (dn.name, dn.localSheetId, dn.attr_text,
                                                      bool(dn.hidden)))
    calc = wb.calculation
    out.append("calc mode=%s iterate=%s count=%s delta=%s fullPrecision=%s refMode=%s" % (
        calc.calcMode, calc.iterate, calc.iterateCount, calc.iterateDelta, calc.fullPrecision,
        calc.refMode))
    view = wb.views[0]
    out.append("bookview x=%s y=%s w=%s h=%s tab=%s hidden=%s tabs=%s hscroll=%s" % (
        view.xWindow, view.yWindow, view.windowWidth, view.windowHeight, view.activeTab,
        view.visibility, view.showSheetTabs, view.showHorizontalScroll))
    return out


def main():
    for path in sys.argv[1:]:
        print("file " + os.path.basename(path))
        wb = openpyxl.load_workbook(path)
        for line in book_lines(wb):
            print(line)
        for ws in wb.worksheets:
            print("sheet " + ws.title)
            for line in sheet_lines(ws):
                print(line)


if __name__ == "__main__":
    main()

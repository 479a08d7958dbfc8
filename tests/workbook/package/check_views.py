#!/usr/bin/python3
"""What openpyxl reads of how the sheets of workbooks are shown and printed.

    check_views.py [--show FILE]... [--compare ORIGINAL SAVED]...

--show prints one line "FILE SHEET KEY=VALUE" per feature of every sheet.
--compare prints "DIFF FILE SHEET KEY: ORIGINAL != SAVED" for every feature
that a saved workbook no longer holds as its original did, and "SAME FILE
SHEET KEY=VALUE" for the others. Values are taken with the markup's defaults
for what a file leaves out, so a default written or left out reads the same.
Exits with 1 when a compared feature differs.
"""
import os
import sys

import openpyxl


def d(value, default):
    return default if value is None else value


def part(item):
    return "|".join(d(p.text, "") for p in (item.left, item.center, item.right))


def features(path):
    wb = openpyxl.load_workbook(path)
    out = []
    for ws in wb.worksheets:
        f = {}
        v = ws.sheet_view
        f["freeze"] = ws.freeze_panes
        f["zoom"] = (d(v.zoomScale, 100), d(v.zoomScaleNormal, 0),
                     d(v.zoomScaleSheetLayoutView, 0), d(v.zoomScalePageLayoutView, 0))
        f["show"] = (d(v.showGridLines, True), d(v.showRowColHeaders, True),
                     d(v.showZeros, True), d(v.showFormulas, False),
                     d(v.showOutlineSymbols, True))
        f["rightToLeft"] = d(v.rightToLeft, False)
        f["tabSelected"] = d(v.tabSelected, False)
        f["viewType"] = d(v.view, "normal")
        f["topLeftCell"] = v.topLeftCell if v.topLeftCell not in (None, "A1") else "A1"
        p = v.pane
        f["pane"] = None if p is None else (d(p.xSplit, 0), d(p.ySplit, 0), p.topLeftCell,
                                            d(p.activePane, "topLeft"), d(p.state, "split"))
        f["selection"] = [(d(s.pane, "topLeft"), d(s.activeCell, "A1"), d(s.sqref, "A1"))
                          for s in v.selection]
        pr = ws.sheet_properties
        f["tabColor"] = pr.tabColor.rgb if pr.tabColor is not None else None
        o = pr.outlinePr
        f["outline"] = (True, True) if o is None else (d(o.summaryBelow, True),
                                                       d(o.summaryRight, True))
        f["fitToPage"] = d(pr.pageSetUpPr.fitToPage, False) if pr.pageSetUpPr else False
        fmt = ws.sheet_format
        f["format"] = (d(fmt.defaultRowHeight, 15), d(fmt.customHeight, False),
                       d(fmt.outlineLevelRow, 0), d(fmt.outlineLevelCol, 0))
        pt = ws.protection
        f["protection"] = (pt.sheet, pt.password, pt.algorithmName, pt.hashValue, pt.saltValue,
                           pt.spinCount)
        f["protectionFlags"] = tuple(bool(getattr(pt, n)) for n in (
            "objects", "scenarios", "formatCells", "formatColumns", "formatRows",
            "insertColumns", "insertRows", "insertHyperlinks", "deleteColumns", "deleteRows",
            "selectLockedCells", "sort", "autoFilter", "pivotTables", "selectUnlockedCells"))
        po = ws.print_options
        f["printOptions"] = (d(po.horizontalCentered, False), d(po.verticalCentered, False),
                             d(po.headings, False), d(po.gridLines, False),
                             d(po.gridLinesSet, True))
        m = ws.page_margins
        f["margins"] = (m.left, m.right, m.top, m.bottom, m.header, m.footer)
        s = ws.page_setup
        f["pageSetup"] = (int(d(s.paperSize, 1)), int(d(s.scale, 100)),
                          int(d(s.fitToWidth, 1)), int(d(s.fitToHeight, 1)),
                          d(s.orientation, "default"), d(s.pageOrder, "downThenOver"),
                          int(d(s.firstPageNumber, 1)), d(s.useFirstPageNumber, False),
                          d(s.blackAndWhite, False), d(s.draft, False),
                          d(s.cellComments, "none"), d(s.errors, "displayed"),
                          int(d(s.horizontalDpi, 600)), int(d(s.verticalDpi, 600)),
                          int(d(s.copies, 1)))
        hf = ws.HeaderFooter
        f["headerFlags"] = (d(hf.differentOddEven, False), d(hf.differentFirst, False),
                            d(hf.scaleWithDoc, True), d(hf.alignWithMargins, True))
        for name in ("oddHeader", "oddFooter", "evenHeader", "evenFooter", "firstHeader",
                     "firstFooter"):
            f[name] = part(getattr(hf, name))
        f["rowBreaks"] = [(b.id, d(b.min, 0), d(b.max, 0), d(b.man, False))
                          for b in ws.row_breaks.brk]
        f["colBreaks"] = [(b.id, d(b.min, 0), d(b.max, 0), d(b.man, False))
                          for b in ws.col_breaks.brk]
        out.append((ws.title, f))
    return out


def main(args):
    failed = False
    i = 0
    while i < len(args):
        if args[i] == "--show":
            path = args[i + 1]
            for sheet, f in features(path):
                for key in f:
                    print("%s %s %s=%r" % (os.path.basename(path), sheet, key, f[key]))
            i += 2
        elif args[i] == "--compare":
            original, saved = args[i + 1], args[i + 2]
            before, after = features(original), features(saved)
            name = os.path.basename(original)
            if [s for s, _ in before] != [s for s, _ in after]:
                print("DIFF %s sheets: %r != %r" % (name, [s for s, _ in before],
                                                      [s for s, _ in after]))
                failed = True
            for (sheet, f), (_, g) in zip(before, after):
                for key in f:
                    if f[key] != g[key]:
                        print("DIFF %s %s %s: %r != %r" % (name, sheet, key, f[key], g[key]))
                        failed = True
                    else:
                        print("SAME %s %s %s=%r" % (name, sheet, key, f[key]))
            i += 3
        else:
            raise SystemExit("unknown argument " + args[i])
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

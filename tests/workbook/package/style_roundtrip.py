#!/usr/bin/python3
"""Writes a workbook with openpyxl whose cells carry every setting of the
style sheet's fonts, colours, fills, borders and format records, and tells
what a saved copy of it lost.

    style_roundtrip.py make OUT.xlsx
    style_roundtrip.py check ORIGINAL.xlsx SAVED.xlsx

"make" gives cells A1 to A10 of sheet "S" the values 1 to 10, each with its
own style, and a conditional format whose differential format has a font,
a fill and a border. "check" reads both files with openpyxl and prints one
line per setting that differs (a colour is compared by what it names: its
rgb, indexed, theme, tint and auto, a missing one being the automatic
colour); it exits with 1 when any does.
"""
import sys

import openpyxl
from openpyxl.formatting.rule import Rule
from openpyxl.styles import (Alignment, Border, Color, Font, GradientFill, PatternFill,
                             Protection, Side)
from openpyxl.styles.differential import DifferentialStyle


def make(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "S"
    for r in range(1, 11):
        ws.cell(r, 1, r)
    ws["A1"].font = Font(name="Arial", sz=9.5, b=True, i=True, strike=True, outline=True,
                         shadow=True, condense=True, extend=True, charset=2, family=3,
                         color=Color(theme=4, tint=-0.249977111117893), u="doubleAccounting",
                         vertAlign="superscript", scheme="minor")
    ws["A2"].fill = GradientFill(type="path", left=0.5, right=0.5, top=0.25, bottom=0.75,
                                 stop=("FF0000FF", "FFFF0000"))
    ws["A3"].fill = GradientFill(type="linear", degree=45, stop=("FF00FF00", "FF0000FF"))
    ws["A4"].fill = PatternFill(patternType="darkTrellis", fgColor=Color(indexed=10),
                                bgColor=Color(rgb="FF123456"))
    ws["A5"].border = Border(left=Side(style="mediumDashDotDot", color=Color(auto=True)),
                             right=Side(style="hair"), top=Side(style="slantDashDot",
                                                                color="FFAABBCC"),
                             bottom=Side(style="double"),
                             diagonal=Side(style="thin", color=Color(theme=2)),
                             diagonalUp=True, diagonalDown=True, outline=False)
    ws["A6"].alignment = Alignment(horizontal="centerContinuous", vertical="distributed",
                                   textRotation=255, wrapText=True, indent=3,
                                   justifyLastLine=True, shrinkToFit=True, readingOrder=2)
    ws["A7"].protection = Protection(locked=False, hidden=True)
    ws["A8"].number_format = '"x" & 0.00;[Red]-0.00'
    ws["A9"].font = Font(u="single", sz=12)
    ws["A10"].font = Font(vertAlign="subscript", color="80FF0000", sz=10)
    dxf = DifferentialStyle(font=Font(i=True, color="FF9C0006"),
                            fill=PatternFill(bgColor="FFFFC7CE"),
                            border=Border(left=Side(style="thin")))
    ws.conditional_formatting.add("A1:A10", Rule(type="cellIs", operator="greaterThan",
                                                 formula=["3"], dxf=dxf))
    wb.save(path)


def color(c):
    # No colour is the automatic colour.
    if c is None:
        return (None, None, None, 0, True)
    return (c.rgb if c.type == "rgb" else None, c.indexed if c.type == "indexed" else None,
            c.theme if c.type == "theme" else None, round(c.tint or 0, 15),
            bool(c.auto) if c.type == "auto" else None)


def font(f):
    return dict(name=f.name, sz=f.sz, b=bool(f.b), i=bool(f.i), strike=bool(f.strike),
                outline=bool(f.outline), shadow=bool(f.shadow), condense=bool(f.condense),
                extend=bool(f.extend), charset=f.charset, family=f.family, u=f.u,
                vertAlign=f.vertAlign, color=color(f.color))


def fill(f):
    if f.tagname == "gradientFill":
        return dict(type=f.type, degree=f.degree, left=f.left, right=f.right, top=f.top,
                    bottom=f.bottom, stops=[(s.position, color(s.color)) for s in f.stop])
    return dict(patternType=f.patternType,
                fg=color(f.fgColor) if f.patternType else None,
                bg=color(f.bgColor) if f.patternType else None)


def side(s):
    # A side without a style draws nothing, whatever colour it names.
    return (s.style, color(s.color)) if s is not None and s.style else None


def border(b):
    return dict(left=side(b.left), right=side(b.right), top=side(b.top), bottom=side(b.bottom),
                diagonal=side(b.diagonal), up=bool(b.diagonalUp), down=bool(b.diagonalDown),
                outline=bool(b.outline))


def alignment(a):
    return dict(horizontal=a.horizontal, vertical=a.vertical, textRotation=a.textRotation,
                wrapText=bool(a.wrapText), indent=a.indent, relativeIndent=a.relativeIndent,
                justifyLastLine=bool(a.justifyLastLine), shrinkToFit=bool(a.shrinkToFit),
                readingOrder=a.readingOrder)


def cell_settings(ws, ref):
    c = ws[ref]
    return dict(value=c.value, font=font(c.font), fill=fill(c.fill), border=border(c.border),
                alignment=alignment(c.alignment),
                protection=(bool(c.protection.locked), bool(c.protection.hidden)),
                number_format=c.number_format)


def dxf_settings(ws):
    out = []
    for cf in ws.conditional_formatting:
        for rule in cf.rules:
            d = rule.dxf
            out.append(dict(font=font(d.font) if d.font else None,
                            bg=color(d.fill.bgColor) if d.fill else None,
                            left=side(d.border.left) if d.border else None))
    return out


def check(original, saved):
    a = openpyxl.load_workbook(original)["S"]
    b = openpyxl.load_workbook(saved)["S"]
    differences = []
    for r in range(1, 11):
        ref = "A%d" % r
        x, y = cell_settings(a, ref), cell_settings(b, ref)
        for key in x:
            if x[key] != y[key]:
                differences.append("%s %s: %r != %r" % (ref, key, x[key], y[key]))
    if dxf_settings(a) != dxf_settings(b):
        differences.append("dxf: %r != %r" % (dxf_settings(a), dxf_settings(b)))
    for line in differences:
        print(line)
    return 1 if differences else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "make":
        make(argv[2])
        return 0
    if len(argv) == 4 and argv[1] == "check":
        return check(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

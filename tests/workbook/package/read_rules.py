#!/usr/bin/python3
"""Prints what openpyxl sees of the sheet rules of workbooks, one fact a line.

    read_rules.py FILE.xlsx...

For every file "file NAME" (its base name), then per sheet "sheet NAME" and
its conditional formats ("cf SQREF" and one "rule XML" per rule), data
validations ("dv XML"), autofilter ("autofilter XML", filter columns and
sort state included) and hyperlinks ("link CELL target=... location=...
display=... tooltip=..."). Rules, validations and filters are printed as
openpyxl writes them again, without the attributes that only repeat their
default and with the attributes sorted, so two files compare equal when
openpyxl read the same settings from both, whether a producer wrote the
defaults out or not. Exits with 1 when a file does not load.
"""
import os
import sys
from xml.etree.ElementTree import tostring

import openpyxl


# Attribute values that only repeat the default: (element, attribute, value),
# element "*" for any.
DEFAULTS = {
    ("*", "percent", "0"), ("*", "bottom", "0"), ("*", "rank", "0"), ("*", "text", ""),
    ("*", "equalAverage", "0"), ("*", "aboveAverage", "1"), ("*", "stdDev", "0"),
    ("*", "stopIfTrue", "0"), ("*", "showValue", "1"), ("*", "reverse", "0"),
    ("dataBar", "minLength", "10"), ("dataBar", "maxLength", "90"), ("cfvo", "gte", "1"),
    ("iconSet", "iconSet", "3TrafficLights1"),
    ("dataValidation", "allowBlank", "0"), ("dataValidation", "showDropDown", "0"),
    ("dataValidation", "showErrorMessage", "0"), ("dataValidation", "showInputMessage", "0"),
    ("dataValidation", "errorStyle", "stop"), ("dataValidation", "operator", "between"),
    ("dataValidation", "imeMode", "noControl"), ("dataValidation", "type", "none"),
    ("filterColumn", "hiddenButton", "0"), ("filterColumn", "showButton", "1"),
    ("filters", "blank", "0"), ("customFilters", "and", "0"), ("top10", "top", "1"),
    ("customFilter", "operator", "equal"), ("colorFilter", "cellColor", "1"),
    ("sortState", "columnSort", "0"), ("sortState", "caseSensitive", "0"),
    ("sortState", "sortMethod", "none"), ("sortCondition", "descending", "0"),
    ("sortCondition", "sortBy", "value"), ("sortCondition", "customList", ""),
}


def normalise(element):
    items = sorted(element.attrib.items())
    element.attrib.clear()
    for key, value in items:
        if ("*", key, value) in DEFAULTS or (element.tag, key, value) in DEFAULTS:
            continue
        element.set(key, value)
    for child in element:
        normalise(child)
    return element


def xml(obj):
    return tostring(normalise(obj.to_tree())).decode()


def main(files):
    for name in files:
        print("file " + os.path.basename(name))
        try:
            wb = openpyxl.load_workbook(name)
        except Exception as e:  # a file openpyxl can not read
            print("error %s" % e)
            return 1
        for ws in wb.worksheets:
            print("sheet " + ws.title)
            for cf in ws.conditional_formatting:
                print("cf %s" % cf.sqref)
                for rule in cf.rules:
                    print("rule " + xml(rule))
            for dv in ws.data_validations.dataValidation:
                print("dv " + xml(dv))
            if ws.auto_filter.ref or ws.auto_filter.filterColumn:
                print("autofilter " + xml(ws.auto_filter))
            for row in ws.iter_rows():
                for cell in row:
                    h = cell.hyperlink
                    if h is None:
                        continue
                    print("link %s ref=%s target=%s location=%s display=%s tooltip=%s" % (
                        cell.coordinate, h.ref, h.target, h.location, h.display, h.tooltip))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

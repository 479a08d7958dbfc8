#!/usr/bin/python3
"""Tells what the relationship ids of package parts name.

    check_references.py PACKAGE.xlsx PART ...

For every attribute in the relationships namespace of each part (inside
markup-compatibility blocks too) prints one line

    PART ELEMENT LABEL -> TARGET

ELEMENT is the local name of the element holding the id, LABEL its "name"
attribute (or "shapeId", or "-"), TARGET the part the id names through the
part's relationships ("(no relationship)" when the part has none of that id,
"(no part)" when the target is missing from the package, the address for
an external target). For every mc:Choice whose Requires names a prefix that
is not declared where it stands prints "PART undeclared prefix P". Exits 1
when a line says a relationship, a part or a declaration is missing.
"""
import posixpath
import sys
import xml.etree.ElementTree as ET
import xml.parsers.expat
import zipfile

REL_NS = {"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
          "http://purl.oclc.org/ooxml/officeDocument/relationships"}
MC_NS = "http://schemas.openxmlformats.org/markup-compatibility/2006"
PKG_REL = "{http://schemas.openxmlformats.org/package/2006/relationships}Relationship"


def relationships(package, part):
    folder, name = posixpath.split(part)
    rels = posixpath.join(folder, "_rels", name + ".rels")
    if rels not in package.namelist():
        return {}
    out = {}
    for r in ET.fromstring(package.read(rels)).iter(PKG_REL):
        target = r.get("Target")
        if r.get("TargetMode") != "External":
            target = posixpath.normpath(posixpath.join(folder, target)).lstrip("/")
            if r.get("Target", "").startswith("/"):
                target = r.get("Target").lstrip("/")
        out[r.get("Id")] = (target, r.get("TargetMode") == "External")
    return out


def check(package, part, lines):
    rels = relationships(package, part)
    names = set(package.namelist())
    scopes = [{"xml": "http://www.w3.org/XML/1998/namespace"}]
    bad = False

    def start(name, attributes):
        nonlocal bad
        scope = dict(scopes[-1])
        for attribute, value in attributes.items():
            if attribute == "xmlns" or attribute.startswith("xmlns:"):
                scope[attribute[6:]] = value
        scopes.append(scope)
        prefix, _, local = name.rpartition(":")
        label = attributes.get("name") or attributes.get("shapeId") or "-"
        for attribute, value in attributes.items():
            p = attribute.rpartition(":")[0]
            if p and p != "xmlns" and scope.get(p) in REL_NS:
                if value not in rels:
                    target, bad = "(no relationship)", True
                else:
                    target, external = rels[value]
                    if not external and target not in names:
                        target, bad = "(no part)", True
                lines.append(f"{part} {local} {label} -> {target}")
        if local == "Choice" and scope.get(prefix) == MC_NS:
            for required in attributes.get("Requires", "").split():
                if required not in scope:
                    lines.append(f"{part} undeclared prefix {required}")
                    bad = True

    def end(name):
        scopes.pop()

    parser = xml.parsers.expat.ParserCreate()
    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.Parse(package.read(part), True)
    return bad


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    package = zipfile.ZipFile(argv[1])
    lines, bad = [], False
    for part in argv[2:]:
        bad = check(package, part, lines) or bad
    for line in lines:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

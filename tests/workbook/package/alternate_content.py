#!/usr/bin/python3
"""Prints the markup-compatibility blocks of package parts.

    alternate_content.py PACKAGE.xlsx PART ...

Prints one line per outermost mc:AlternateContent of each part, in document
order: the part's name, the element that holds the block, and the block
with its namespaces resolved (whatever prefixes the file binds), with the
value of every attribute in the relationships namespace replaced by the
name of the part it names (a save numbers relationships anew). Two packages
whose blocks are the same print the same lines.
"""
import sys
import xml.etree.ElementTree as ET
import zipfile

from check_references import relationships

REL_NS = ("{http://schemas.openxmlformats.org/officeDocument/2006/relationships}",
          "{http://purl.oclc.org/ooxml/officeDocument/relationships}")
ALTERNATE = "{http://schemas.openxmlformats.org/markup-compatibility/2006}AlternateContent"


def local(name):
    return name.split("}", 1)[1] if name.startswith("{") else name


def blocks(package, part):
    rels = relationships(package, part)
    out = []

    def walk(element):
        for child in element:
            if child.tag == ALTERNATE:
                for node in child.iter():
                    for attribute in list(node.attrib):
                        if attribute.startswith(REL_NS):
                            node.attrib[attribute] = rels.get(node.attrib[attribute], "(none)")
                    node.tail = None
                    if node.text is not None and not node.text.strip():
                        node.text = None
                out.append(f"{part} {local(element.tag)} " +
                           ET.tostring(child, encoding="unicode"))
            else:
                walk(child)

    walk(ET.fromstring(package.read(part)))
    return out


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    package = zipfile.ZipFile(argv[1])
    for part in argv[2:]:
        for line in blocks(package, part):
            print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

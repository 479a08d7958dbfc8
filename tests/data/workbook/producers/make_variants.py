#!/usr/bin/python3
"""Writes the hand-edited variants of the producers' workbooks, each from one
of them with Python's zipfile, entries in the same order:

  prefixed.xlsx         libxlsxwriter.xlsx with every relationship part and
                        [Content_Types].xml written with prefixed elements
                        (<ns3:Relationship>, <ns8:Override>), as some
                        producers write them
  shared_drawing.xlsx   libxlsxwriter.xlsx with its drawing (an image and a
                        chart, on sheet "More") also shown on sheet "Data":
                        two sheets share one drawing; the new relationship
                        has the id rId7, past the ids in use
  descriptors.xlsx      openpyxl.xlsx written to an unseekable stream, so
                        that every entry's sizes and CRC follow its data in a
                        data descriptor
  drawings_grouped.xlsx drawings_libxlsxwriter.xlsx with relationships that
                        pictures, groups and VML shapes name: the green
                        picture is also linked to a file (r:link, external
                        rId6); the third picture, now showing the green
                        image (rId4), sits in a group shape with a rectangle
                        that links to a web page (rId5); the note has a
                        picture fill (o:relid rId1 of the note drawing), and
                        the header and footer pictures are shapes of the
                        note drawing too ("legacyDrawingHF" names the part
                        of "legacyDrawing"; vmlDrawing2.vml is gone)
  extensions.xlsx       fidelity_libxlsxwriter.xlsx with what none of the
                        programs here writes: the worksheet's extension
                        list with newer-style data validations
                        (x14:dataValidations, a list from cells and a whole
                        number, as a 2010 or later spreadsheet program
                        writes them) and a sparkline group, a conditional
                        format whose rule names its extension by x14:id,
                        and shared strings with phonetic runs and phonetic
                        properties (Japanese readings)

  extensions_parts.xlsx features_libxlsxwriter.xlsx with the extension lists
                        newer programs give the workbook (its newer
                        properties and calculation features), the style
                        sheet (differential formats of their own, a slicer
                        style using one, the default timeline style) and a
                        table (its alternative text)

Run from this folder: /usr/bin/python3 make_variants.py [NAME.xlsx...]
(only the variants named, or all of them).
"""
import io
import re
import sys
import zipfile

REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"
CT_NS = "http://schemas.openxmlformats.org/package/2006/content-types"
DRAWING = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing"


def entries(name):
    with zipfile.ZipFile(name) as z:
        return [(info, z.read(info)) for info in z.infolist()]


def write(name, items, stream=None):
    target = stream if stream is not None else name
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in items:
            z.writestr(info.filename, data)
    if stream is not None:
        with open(name, "wb") as out:
            out.write(stream.data)


def prefixed(text, prefix, namespace):
    # Every element gets the prefix; the default namespace becomes the prefix's.
    text = re.sub(r"<(/?)(?=[A-Za-z])", r"<\1" + prefix + ":", text)
    return text.replace('xmlns="%s"' % namespace, 'xmlns:%s="%s"' % (prefix, namespace))


def make_prefixed():
    items = []
    for info, data in entries("libxlsxwriter.xlsx"):
        if info.filename.endswith(".rels"):
            data = prefixed(data.decode("utf-8"), "ns3", REL_NS).encode("utf-8")
        elif info.filename == "[Content_Types].xml":
            data = prefixed(data.decode("utf-8"), "ns8", CT_NS).encode("utf-8")
        items.append((info, data))
    write("prefixed.xlsx", items)


R_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
OFFICE_REL = R_NS + "/"


def make_grouped():
    parts = dict((info.filename, data if info.filename.startswith("xl/media/")
                  else data.decode("utf-8"))
                 for info, data in entries("drawings_libxlsxwriter.xlsx"))
    drawing = parts["xl/drawings/drawing1.xml"]
    drawing = drawing.replace('r:embed="rId4"/>', 'r:embed="rId4" r:link="rId6"/>')
    third = drawing.index("<xdr:pic>", drawing.index('name="Picture 3"') - 40)
    end = drawing.index("</xdr:pic>", third) + len("</xdr:pic>")
    picture = drawing[third:end].replace('r:embed="rId2"', 'r:embed="rId4"')
    group = ('<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id="5" name="Group 1"/><xdr:cNvGrpSpPr/>'
             '</xdr:nvGrpSpPr><xdr:grpSpPr><a:xfrm><a:off x="609600" y="1905000"/>'
             '<a:ext cx="2667000" cy="762000"/><a:chOff x="609600" y="1905000"/>'
             '<a:chExt cx="2667000" cy="762000"/></a:xfrm></xdr:grpSpPr>' + picture +
             '<xdr:sp><xdr:nvSpPr><xdr:cNvPr id="6" name="Rectangle 1"><a:hlinkClick '
             'xmlns:r="%s" r:id="rId5"/></xdr:cNvPr><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>'
             '<a:xfrm><a:off x="2286000" y="1905000"/><a:ext cx="990600" cy="762000"/></a:xfrm>'
             '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp></xdr:grpSp>'
             % R_NS)
    parts["xl/drawings/drawing1.xml"] = drawing[:third] + group + drawing[end:]
    parts["xl/drawings/_rels/drawing1.xml.rels"] = parts[
        "xl/drawings/_rels/drawing1.xml.rels"].replace(
        "</Relationships>",
        '<Relationship Id="rId5" Type="%shyperlink" Target="https://example.org/group" '
        'TargetMode="External"/><Relationship Id="rId6" Type="%simage" '
        'Target="file:///srv/views/plan.png" TargetMode="External"/></Relationships>'
        % (OFFICE_REL, OFFICE_REL))
    # The note drawing takes the header and footer shapes and their pictures.
    notes, hf = parts["xl/drawings/vmlDrawing1.vml"], parts.pop("xl/drawings/vmlDrawing2.vml")
    notes = notes.replace('<v:fill color2="#ffffe1"/>',
                          '<v:fill o:relid="rId1" o:title="picture_green" recolor="t" '
                          'rotate="t" type="frame"/>')
    shapes = hf[hf.index("<v:shapetype"):hf.rindex("</xml>")]
    parts["xl/drawings/vmlDrawing1.vml"] = notes.replace("</xml>", shapes + "</xml>")
    parts["xl/drawings/_rels/vmlDrawing1.vml.rels"] = parts.pop(
        "xl/drawings/_rels/vmlDrawing2.vml.rels")
    sheet_rels = parts["xl/worksheets/_rels/sheet1.xml.rels"]
    parts["xl/worksheets/_rels/sheet1.xml.rels"] = re.sub(
        '<Relationship Id="rId3"[^>]*/>', "", sheet_rels)
    parts["xl/worksheets/sheet1.xml"] = parts["xl/worksheets/sheet1.xml"].replace(
        '<legacyDrawingHF r:id="rId3"/>', '<legacyDrawingHF r:id="rId2"/>')
    items = []
    for info, _ in entries("drawings_libxlsxwriter.xlsx"):
        name = info.filename.replace("vmlDrawing2.vml.rels", "vmlDrawing1.vml.rels")
        if name in parts:
            info.filename = name
            data = parts[name]
            items.append((info, data if isinstance(data, bytes) else data.encode("utf-8")))
    write("drawings_grouped.xlsx", items)


def make_shared_drawing():
    items = []
    for info, data in entries("libxlsxwriter.xlsx"):
        if info.filename == "xl/worksheets/_rels/sheet1.xml.rels":
            data = data.replace(
                b"</Relationships>",
                ('<Relationship Id="rId7" Type="%s" Target="../drawings/drawing1.xml"/>'
                 "</Relationships>" % DRAWING).encode())
        elif info.filename == "xl/worksheets/sheet1.xml":
            data = data.replace(b"<legacyDrawing ", b'<drawing r:id="rId7"/><legacyDrawing ')
        items.append((info, data))
    write("shared_drawing.xlsx", items)


class Unseekable(io.RawIOBase):
    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def make_descriptors():
    write("descriptors.xlsx", entries("openpyxl.xlsx"), Unseekable())


X14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"
XM = "http://schemas.microsoft.com/office/excel/2006/main"


def make_extensions():
    extensions = (
        '<conditionalFormatting sqref="A1:A7"><cfRule type="dataBar" priority="1"><dataBar>'
        '<cfvo type="min"/><cfvo type="max"/><color rgb="FF638EC6"/></dataBar>'
        '<extLst><ext uri="{B025F937-C7B1-47D3-B67F-A62EFF666E3E}" xmlns:x14="%(x14)s">'
        '<x14:id>{6F6A2E40-5D0B-4C69-9B0E-3A1C8E0F2A11}</x14:id></ext></extLst>'
        '</cfRule></conditionalFormatting>'
        '<PLACE/>'
        '<extLst>'
        '<ext uri="{78C0D931-6437-407d-A8EE-F0AAD7539E65}" xmlns:x14="%(x14)s">'
        '<x14:conditionalFormattings><x14:conditionalFormatting xmlns:xm="%(xm)s">'
        '<x14:cfRule type="dataBar" id="{6F6A2E40-5D0B-4C69-9B0E-3A1C8E0F2A11}">'
        '<x14:dataBar minLength="0" maxLength="100" gradient="0">'
        '<x14:cfvo type="autoMin"/><x14:cfvo type="autoMax"/>'
        '<x14:negativeFillColor rgb="FFFF0000"/><x14:axisColor rgb="FF000000"/>'
        '</x14:dataBar></x14:cfRule><xm:sqref>A1:A7</xm:sqref>'
        '</x14:conditionalFormatting></x14:conditionalFormattings></ext>'
        '<ext uri="{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}" xmlns:x14="%(x14)s">'
        '<x14:dataValidations count="2" xmlns:xm="%(xm)s">'
        '<x14:dataValidation type="list" allowBlank="1" showInputMessage="1" '
        'showErrorMessage="1"><x14:formula1><xm:f>Fidelity!$D$1:$D$3</xm:f></x14:formula1>'
        '<xm:sqref>E1:E5</xm:sqref></x14:dataValidation>'
        '<x14:dataValidation type="whole" operator="between" allowBlank="1" '
        'showErrorMessage="1" errorTitle="Whole" error="1 to 10 &amp; no more">'
        '<x14:formula1><xm:f>1</xm:f></x14:formula1><x14:formula2><xm:f>10</xm:f>'
        '</x14:formula2><xm:sqref>F1:F5 G2</xm:sqref></x14:dataValidation>'
        '</x14:dataValidations></ext>'
        '<ext uri="{05C60535-1F16-4fd2-B633-F4F36F0B64E0}" xmlns:x14="%(x14)s">'
        '<x14:sparklineGroups xmlns:xm="%(xm)s"><x14:sparklineGroup displayEmptyCellsAs="gap">'
        '<x14:colorSeries rgb="FF376092"/><x14:colorNegative rgb="FFD00000"/>'
        '<x14:sparklines><x14:sparkline><xm:f>Fidelity!A1:A7</xm:f><xm:sqref>H1</xm:sqref>'
        '</x14:sparkline></x14:sparklines></x14:sparklineGroup></x14:sparklineGroups></ext>'
        '</extLst>') % {"x14": X14, "xm": XM}
    phonetic = ('<si><t>\u6771\u4eac</t><rPh sb="0" eb="2"><t>\u30c8\u30a6\u30ad\u30e7\u30a6'
                '</t></rPh><phoneticPr fontId="0" type="Hiragana"/></si>')
    items = []
    for info, data in entries("fidelity_libxlsxwriter.xlsx"):
        if info.filename == "xl/worksheets/sheet1.xml":
            text = data.decode("utf-8")
            cf, ext = extensions.split("<PLACE/>")
            # The conditional format stands before the page margins, the
            # extension list last.
            text = text.replace("<pageMargins", cf + "<pageMargins")
            text = text.replace("</worksheet>", ext + "</worksheet>")
            text = text.replace('<c r="D4" t="s"><v>3</v></c>',
                                '<c r="D4" t="s"><v>3</v></c><c r="E4" t="s"><v>8</v></c>')
            data = text.encode("utf-8")
        elif info.filename == "xl/sharedStrings.xml":
            text = data.decode("utf-8").replace('count="8" uniqueCount="8"',
                                                'count="9" uniqueCount="9"')
            data = text.replace("</sst>", phonetic + "</sst>").encode("utf-8")
        items.append((info, data))
    write("extensions.xlsx", items)


X15 = "http://schemas.microsoft.com/office/spreadsheetml/2010/11/main"
XCALCF = "http://schemas.microsoft.com/office/spreadsheetml/2018/calcfeatures"


def make_extensions_parts():
    names = {"x14": X14, "x15": X15, "xcalcf": XCALCF}
    book = (
        '<extLst><ext uri="{140A7094-0E35-4892-8432-C4D2E57EDEB5}" xmlns:x15="%(x15)s">'
        '<x15:workbookPr chartTrackingRefBase="1"/></ext>'
        '<ext uri="{B58B0392-4F1F-4190-BB64-5DF3571DCE5F}" xmlns:xcalcf="%(xcalcf)s">'
        '<xcalcf:calcFeatures><xcalcf:feature name="microsoft.com:RD"/>'
        '<xcalcf:feature name="microsoft.com:Single"/><xcalcf:feature name="microsoft.com:FV"/>'
        '</xcalcf:calcFeatures></ext></extLst>') % names
    styles = (
        '<extLst><ext uri="{46F421CA-312F-682f-3DD2-61675219B42D}" xmlns:x14="%(x14)s">'
        '<x14:dxfs count="2"><dxf><font><b/><color rgb="FF9C0006"/></font></dxf>'
        '<dxf><fill><patternFill><bgColor rgb="FFC6EFCE"/></patternFill></fill></dxf>'
        '</x14:dxfs></ext>'
        '<ext uri="{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}" xmlns:x14="%(x14)s">'
        '<x14:slicerStyles defaultSlicerStyle="Kinds slicer"><x14:slicerStyle '
        'name="Kinds slicer"><x14:slicerStyleElements><x14:slicerStyleElement '
        'type="selectedItemWithData" dxfId="1"/><x14:slicerStyleElement '
        'type="hoveredSelectedItemWithData" dxfId="0"/></x14:slicerStyleElements>'
        '</x14:slicerStyle></x14:slicerStyles></ext>'
        '<ext uri="{9260A510-F301-46a8-8635-F512D64BE5F5}" xmlns:x15="%(x15)s">'
        '<x15:timelineStyles defaultTimelineStyle="TimeSlicerStyleLight1"/></ext>'
        '</extLst>') % names
    table = ('<extLst><ext uri="{504A1905-F514-4f6f-8877-14C23A59335A}" xmlns:x14="%(x14)s">'
             '<x14:table altText="Kinds of elements" altTextSummary="Each kind and its count"/>'
             '</ext></extLst>') % names
    items = []
    for info, data in entries("features_libxlsxwriter.xlsx"):
        text = None
        if info.filename == "xl/workbook.xml":
            text = data.decode("utf-8").replace("</workbook>", book + "</workbook>")
        elif info.filename == "xl/styles.xml":
            text = data.decode("utf-8").replace("</styleSheet>", styles + "</styleSheet>")
        elif info.filename == "xl/tables/table1.xml":
            text = data.decode("utf-8").replace("</table>", table + "</table>")
        items.append((info, data if text is None else text.encode("utf-8")))
    write("extensions_parts.xlsx", items)


MAKERS = {"prefixed.xlsx": make_prefixed, "shared_drawing.xlsx": make_shared_drawing,
          "descriptors.xlsx": make_descriptors, "drawings_grouped.xlsx": make_grouped,
          "extensions.xlsx": make_extensions, "extensions_parts.xlsx": make_extensions_parts}
for made, make in MAKERS.items():
    if len(sys.argv) < 2 or made in sys.argv[1:]:
        make()

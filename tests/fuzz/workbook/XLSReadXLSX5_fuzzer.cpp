// Feeds arbitrary bytes to the whole workbook load of the workbook component.
// An input that starts like a ZIP archive is loaded as the package it is,
// each entry's CRC first made to match its data, so that mutations inside
// an entry reach the part's reader rather than the checksum; any other input
// is cut at NUL bytes into a worksheet part, a style sheet, shared strings,
// extra workbook elements, the worksheet's comments, VML drawing, table and
// drawing parts, three external link parts, a chart sheet, a dialog sheet, a
// pivot cache's definition and records and a pivot table, packed into a
// package made here. The drawing and the VML drawing have relationships of
// every kind their ids can name (an image, web and workbook links, a linked
// picture, a kept chart); the link parts a linked book and an OLE document;
// the chart sheet a drawing with its chart, a VML drawing, a picture and
// printer settings; the dialog sheet its VML drawing. A workbook that loads
// is saved again, which writes back what it keeps, and what is saved loads
// again with every number as it was (one no reader takes, NaN or infinite,
// as an error). Failed loads are expected; crashes, hangs, a component
// changed by a failed load and a saved workbook that does not read back are
// not.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/exception.h"
#include "tests/fuzz/workbook/default_max_len.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/package/XLSCrc32.h"
#include "workbook/package/XLSZlibPas5.h"

namespace {

constexpr size_t kPieces = 16;

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == '\0' && pieces.size() < kPieces)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    pieces.resize(kPieces);
    return pieces;
}

const std::string kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The text inserted before (or after) the last occurrence of the mark in the
// entry.
void Insert(package_test::Entries& entries, const std::string& name, const std::string& mark,
            const std::string& text, bool after = false) {
    for (auto& [entry, data] : entries)
        if (entry == name) data.insert(data.rfind(mark) + (after ? mark.size() : 0), text);
}

// The package of the pieces: the first sheet names its comments (rId1), VML
// drawing (rId2), table (rId3), drawing (rId4) and pivot table (rId5) when
// their pieces are given. The drawing's relationships: rId1 an image, rId2 a
// web link, rId3 a link into the workbook, rId4 a linked picture, rId5 a
// chart; the VML drawing's: rId1 an image. Each link part's: rId1 a book,
// rId2 an OLE document, rId3 a book no element names. The chart sheet's:
// rId1 a drawing with a chart (its rId1), rId2 a VML drawing, rId3 a
// picture, rId4 printer settings; the dialog sheet's: rId1 a VML drawing;
// the pivot cache definition's: rId1 the records; the pivot table's: rId1
// the cache definition. The workbook holds the chart sheet and the dialog
// sheet after the two worksheets, the links in its external references and
// the cache as its pivot cache 1.
std::string Packed(const std::vector<std::string>& p) {
    using namespace package_test;
    const std::string book = Package({{"S", p[0]}, {"T", Sheet("")}}, p[1], p[2], p[3]);
    Entries parts = ReadZip(book);
    std::vector<std::array<std::string, 3>> rels;
    const char* names[] = {"comments", "vmlDrawing", "table", "drawing"};
    const char* targets[] = {"../comments1.xml", "../drawings/vmlDrawing1.vml",
                             "../tables/table1.xml", "../drawings/drawing1.xml"};
    const char* entries[] = {"xl/comments1.xml", "xl/drawings/vmlDrawing1.vml",
                             "xl/tables/table1.xml", "xl/drawings/drawing1.xml"};
    for (size_t i = 0; i < 4; ++i) {
        if (p[4 + i].empty()) continue;
        rels.push_back({"rId" + std::to_string(i + 1), OfficeRelType(names[i]), targets[i]});
        parts.push_back({entries[i], p[4 + i]});
    }
    const std::string png = "\x89PNG\r\n\x1a\n";
    if (!p[7].empty()) {
        parts.push_back({"xl/drawings/_rels/drawing1.xml.rels",
                         Rels({{"rId1", OfficeRelType("image"), "../media/image1.png"},
                               {"rId2", OfficeRelType("hyperlink"), "!https://example.org/a"},
                               {"rId3", OfficeRelType("hyperlink"), "#T!A1"},
                               {"rId4", OfficeRelType("image"), "!file:///srv/a.png"},
                               {"rId5", OfficeRelType("chart"), "../charts/chart1.xml"}})});
        parts.push_back({"xl/media/image1.png", png});
        parts.push_back({"xl/charts/chart1.xml", "<c:chartSpace xmlns:c=\"http://schemas."
                                                 "openxmlformats.org/drawingml/2006/chart\"/>"});
    }
    if (!p[5].empty()) {
        parts.push_back({"xl/drawings/_rels/vmlDrawing1.vml.rels",
                         Rels({{"rId1", OfficeRelType("image"), "../media/image2.png"}})});
        parts.push_back({"xl/media/image2.png", png});
    }

    std::string sheets, references, workbookRels;
    auto relationship = [&workbookRels](const std::string& id, const std::string& type,
                                        const std::string& target) {
        workbookRels += "<Relationship Id=\"" + id + "\" Type=\"" + OfficeRelType(type) +
                        "\" Target=\"" + target + "\"/>";
    };
    for (size_t i = 0; i < 3; ++i) {
        if (p[8 + i].empty()) continue;
        const std::string n = std::to_string(i + 1), id = "rIdX" + n;
        references += "<externalReference r:id=\"" + id + "\"/>";
        relationship(id, "externalLink", "externalLinks/externalLink" + n + ".xml");
        parts.push_back({"xl/externalLinks/externalLink" + n + ".xml", p[8 + i]});
        parts.push_back(
            {"xl/externalLinks/_rels/externalLink" + n + ".xml.rels",
             Rels({{"rId1", OfficeRelType("externalLinkPath"), "!file:///C:/books/other.xlsx"},
                   {"rId2", OfficeRelType("oleObject"), "!file:///C:/docs/a.docx"},
                   {"rId3", OfficeRelType("externalLinkPath"), "!third.xlsx"}})});
    }
    if (!p[11].empty()) {
        sheets += "<sheet name=\"C\" sheetId=\"3\" r:id=\"rIdC\"/>";
        relationship("rIdC", "chartsheet", "chartsheets/sheet1.xml");
        parts.push_back({"xl/chartsheets/sheet1.xml", p[11]});
        parts.push_back({"xl/chartsheets/_rels/sheet1.xml.rels",
                         Rels({{"rId1", OfficeRelType("drawing"), "../drawings/drawing2.xml"},
                               {"rId2", OfficeRelType("vmlDrawing"), "../drawings/vmlDrawing2.vml"},
                               {"rId3", OfficeRelType("image"), "../media/image3.png"},
                               {"rId4", OfficeRelType("printerSettings"),
                                "../printerSettings/printerSettings1.bin"}})});
        parts.push_back(
            {"xl/drawings/drawing2.xml",
             "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/"
             "spreadsheetDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
             "main\"><xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"8666049\" "
             "cy=\"6293304\"/><xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr "
             "id=\"2\" name=\"Chart 1\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr>"
             "<xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic>"
             "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
             "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
             "xmlns:r=\"" +
                 kRelNs +
                 "\" r:id=\"rId1\"/></a:graphicData></a:graphic></xdr:graphicFrame>"
                 "<xdr:clientData/></xdr:absoluteAnchor></xdr:wsDr>"});
        parts.push_back({"xl/drawings/_rels/drawing2.xml.rels",
                         Rels({{"rId1", OfficeRelType("chart"), "../charts/chart2.xml"}})});
        parts.push_back({"xl/charts/chart2.xml", "<c:chartSpace xmlns:c=\"http://schemas."
                                                 "openxmlformats.org/drawingml/2006/chart\"/>"});
        parts.push_back({"xl/drawings/vmlDrawing2.vml", "<xml/>"});
        parts.push_back({"xl/media/image3.png", png});
        parts.push_back({"xl/printerSettings/printerSettings1.bin", "DEVMODE"});
    }
    if (!p[12].empty()) {
        sheets += "<sheet name=\"D\" sheetId=\"4\" r:id=\"rIdD\"/>";
        relationship("rIdD", "dialogsheet", "dialogsheets/sheet1.xml");
        parts.push_back({"xl/dialogsheets/sheet1.xml", p[12]});
        parts.push_back(
            {"xl/dialogsheets/_rels/sheet1.xml.rels",
             Rels({{"rId1", OfficeRelType("vmlDrawing"), "../drawings/vmlDrawing3.vml"}})});
        parts.push_back(
            {"xl/drawings/vmlDrawing3.vml",
             "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
             "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><v:shape id=\"_x0000_s1025\">"
             "<x:ClientData ObjectType=\"Dialog\"><x:Anchor>1,0,1,0,5,0,9,0</x:Anchor>"
             "</x:ClientData></v:shape></xml>"});
    }
    if (!p[13].empty()) {
        relationship("rIdP", "pivotCacheDefinition", "pivotCache/pivotCacheDefinition1.xml");
        parts.push_back({"xl/pivotCache/pivotCacheDefinition1.xml", p[13]});
        parts.push_back(
            {"xl/pivotCache/_rels/pivotCacheDefinition1.xml.rels",
             Rels({{"rId1", OfficeRelType("pivotCacheRecords"), "pivotCacheRecords1.xml"}})});
        if (!p[14].empty()) parts.push_back({"xl/pivotCache/pivotCacheRecords1.xml", p[14]});
    }
    if (!p[15].empty()) {
        rels.push_back({"rId5", OfficeRelType("pivotTable"), "../pivotTables/pivotTable1.xml"});
        parts.push_back({"xl/pivotTables/pivotTable1.xml", p[15]});
        parts.push_back({"xl/pivotTables/_rels/pivotTable1.xml.rels",
                         Rels({{"rId1", OfficeRelType("pivotCacheDefinition"),
                                "../pivotCache/pivotCacheDefinition1.xml"}})});
    }
    if (!rels.empty()) parts.push_back({"xl/worksheets/_rels/sheet1.xml.rels", Rels(rels)});
    // The extra workbook elements come after the external references and
    // before the pivot caches.
    if (!references.empty())
        Insert(parts, "xl/workbook.xml", "</sheets>",
               "<externalReferences>" + references + "</externalReferences>", true);
    Insert(parts, "xl/workbook.xml", "</sheets>", sheets);
    if (!p[13].empty())
        Insert(parts, "xl/workbook.xml", "</workbook>",
               "<pivotCaches><pivotCache cacheId=\"1\" r:id=\"rIdP\"/></pivotCaches>");
    Insert(parts, "xl/_rels/workbook.xml.rels", "</Relationships>", workbookRels);
    return MakeZip(parts);
}

uint32_t U32(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

uint16_t U16(const std::string& bytes, size_t at) {
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

void PutU32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(value >> (8 * i) & 0xFF);
}

// The CRC of an entry's data as stored (method 0) or deflated (8); false when
// it does not inflate or inflates past what is left of the budget (bytes),
// which the entry's inflated bytes are taken from.
bool EntryCrc(const std::string& zip, size_t start, size_t size, uint16_t method, uint32_t& crc,
              int64_t& budget) {
    if (method == 0) {
        crc = XLSCrc32(0, zip.data() + start, size);
        return true;
    }
    if (method != 8) return false;
    try {
        TMemoryStream in(zip.substr(start, size));
        TDecompressionStream inflater(in, int64_t(size));
        std::string chunk(65536, '\0');
        crc = 0;
        for (int64_t got; (got = inflater.Read(chunk.data(), int64_t(chunk.size()))) > 0;) {
            crc = XLSCrc32(crc, chunk.data(), size_t(got));
            if ((budget -= got) < 0) return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Each entry the central directory names gets, in its central and local
// records, the CRC of its data; an archive whose records do not hold
// together is left as it is, and so are the entries after the first 16 MB
// inflated.
void MatchCrcs(std::string& zip) {
    const size_t n = zip.size();
    int64_t budget = int64_t(16) << 20;
    if (n < 22) return;
    size_t end = n - 22;
    while (U32(zip, end) != 0x06054b50) {
        if (end == 0 || n - end > 65557) return;
        --end;
    }
    size_t at = U32(zip, end + 16);
    for (uint16_t count = U16(zip, end + 10); count > 0; --count) {
        if (at > n || n - at < 46 || U32(zip, at) != 0x02014b50) return;
        const uint16_t method = U16(zip, at + 10);
        const size_t size = U32(zip, at + 20);
        const size_t local = U32(zip, at + 42);
        const size_t next = at + 46 + U16(zip, at + 28) + U16(zip, at + 30) + U16(zip, at + 32);
        if (local > n || n - local < 30 || U32(zip, local) != 0x04034b50) return;
        const size_t data = local + 30 + U16(zip, local + 26) + U16(zip, local + 28);
        uint32_t crc = 0;
        if (data <= n && size <= n - data && EntryCrc(zip, data, size, method, crc, budget)) {
            PutU32(zip, at + 16, crc);
            PutU32(zip, local + 14, crc);
        }
        at = next;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_defaults::AddDefaultMaxLen(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.rfind("PK", 0) != 0)
        bytes = Packed(Split(bytes));
    else
        MatchCrcs(bytes);
    DARAViroZuzudER5 book;
    book.GetItems(0)->SetAsString(0, 0, u"kept");
    TMemoryStream stream(bytes);
    try {
        book.LoadFromStream(stream);
        for (int32_t i = 0; i < book.Count(); ++i)
            book.GetItems(i)->GetName();
    } catch (const Exception&) {
        // A failed load leaves the component as it was.
        if (book.Count() != 1 || book.GetItems(0)->GetAsString(0, 0) != u"kept") std::abort();
        return 0;
    }
    TMemoryStream out;
    try {
        book.SaveToStream(out);
    } catch (const Exception&) {
        // A workbook the writer refuses (a formula it can not write, say).
        return 0;
    }
    // What the engine saved it reads again, the numbers to the last digit.
    DARAViroZuzudER5 again;
    out.SetPosition(0);
    again.LoadFromStream(out); // an exception here ends the run: a finding
    if (again.Count() != book.Count()) std::abort();
    for (int32_t i = 0; i < book.Count(); ++i) {
        TXLSCellMMU& cells = *book.GetItems(i)->Cells();
        TXLSWorksheet& read = *again.GetItems(i);
        cells.BeginIterateRow(-1);
        while (cells.IterateNextRow()) {
            cells.BeginIterateCol();
            while (cells.IterateNextCol()) {
                if (cells.IterCellType() != xctFloat) continue;
                const double value = cells.IterGetFloat();
                const int32_t col = cells.IterCellCol(), row = cells.IterCellRow();
                if (!std::isfinite(value) ? read.GetCellType(col, row) != xctError
                                          : read.GetCellType(col, row) != xctFloat ||
                                                read.GetAsFloat(col, row) != value)
                    std::abort();
            }
        }
    }
    return 0;
}

// Feeds arbitrary bytes to the whole workbook load of the workbook component.
// An input that starts like a ZIP archive is loaded as the package it is;
// any other input is cut at NUL bytes into a worksheet part, a style sheet,
// shared strings, extra workbook elements and the worksheet's comments, VML
// drawing, table and drawing parts, packed into a package made here, so that
// the mutations reach the readers of the parts rather than the archive's
// checksums. The drawing and the VML drawing have relationships of every
// kind their ids can name (an image, web and workbook links, a linked
// picture, a kept chart). A workbook that loads is saved again, which writes
// back what it keeps, and what is saved loads again with every number as it
// was (one no reader takes, NaN or infinite, as an error). Failed loads are
// expected; crashes, hangs, a component changed by a failed load and a saved
// workbook that does not read back are not.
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

namespace {

constexpr size_t kPieces = 8;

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

// The package of the pieces: the first sheet names its comments (rId1), VML
// drawing (rId2), table (rId3) and drawing (rId4) when their pieces are given.
// The drawing's relationships: rId1 an image, rId2 a web link, rId3 a link
// into the workbook, rId4 a linked picture, rId5 a chart; the VML drawing's:
// rId1 an image.
std::string Packed(const std::vector<std::string>& p) {
    using namespace package_test;
    std::string bytes = Package({{"S", p[0]}, {"T", Sheet("")}}, p[1], p[2], p[3]);
    std::vector<std::array<std::string, 3>> rels;
    Entries parts;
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
    if (parts.empty()) return bytes;
    parts.push_back({"xl/worksheets/_rels/sheet1.xml.rels", Rels(rels)});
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
    return WithParts(bytes, parts);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_defaults::AddDefaultMaxLen(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.rfind("PK", 0) != 0) bytes = Packed(Split(bytes));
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

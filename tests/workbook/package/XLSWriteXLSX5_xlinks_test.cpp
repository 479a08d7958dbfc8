// External links read into the link model and written back from it: a link
// to a book with cached values of every kind and defined names (as Excel
// writes it, with its newer elements and extension list), a DDE link and an
// OLE link; a link as LibreOffice writes it. Each is read, saved and read
// again, and the parts are compared with the ones read: by our reader, by
// openpyxl (which reads external links), and by the values LibreOffice shows
// for the formulas that use them.
#include <gtest/gtest.h>

#include <regex>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "tests/workbook/package/saved_differences.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/package/xpgPSimpleDOM.h"

namespace XLSWriteXLSX5_xlinks_test {

using namespace package_test;

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kLongPath =
    "http://schemas.microsoft.com/office/2019/04/relationships/externalLinkLongPath";

std::string LinkType() {
    return OfficeRelType("externalLink");
}

// A workbook of one sheet "Data" with the rows given and one external link
// part, whose target is a relationship of the type given.
std::string OneLinkPackage(const std::string& rows, const std::string& link,
                           const std::string& targetType, const std::string& target) {
    return WithParts(
        Package({{"Data", Sheet(rows)}}, "", "",
                "<externalReferences><externalReference r:id=\"rId2\"/></externalReferences>"),
        {{"xl/_rels/workbook.xml.rels",
          Rels({{"rId1", OfficeRelType("worksheet"), "worksheets/sheet1.xml"},
                {"rId2", LinkType(), "externalLinks/externalLink1.xml"}})},
         {"xl/externalLinks/externalLink1.xml", link},
         {"xl/externalLinks/_rels/externalLink1.xml.rels", Rels({{"rId1", targetType, target}})}});
}

// A book link as Excel writes one: namespaces for newer markup, the book's
// other address in an element of a newer namespace (with a relationship of
// its own), values of every kind, names of the book and of a sheet, a sheet
// that could not be refreshed and an extension list.
const std::string kBookLink =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<externalLink xmlns=\"" + kMain + "\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "mc:Ignorable=\"x14 xxl21\" "
    "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" "
    "xmlns:xxl21=\"http://schemas.microsoft.com/office/spreadsheetml/2021/extlinks2021\">"
    "<externalBook xmlns:r=\"" + kRelNs + "\" r:id=\"rId1\">"
    "<xxl21:alternateUrls><xxl21:absoluteUrl r:id=\"rId2\"/></xxl21:alternateUrls>"
    "<sheetNames><sheetName val=\"Sheet1\"/><sheetName val=\"Rates &amp; Sums\"/></sheetNames>"
    "<definedNames><definedName name=\"Total\" refersTo=\"='Rates &amp; Sums'!$B$2\"/>"
    "<definedName name=\"Local\" refersTo=\"=Sheet1!$A$1\" sheetId=\"0\"/></definedNames>"
    "<sheetDataSet><sheetData sheetId=\"0\"><row r=\"1\">"
    "<cell r=\"A1\"><v>1.5</v></cell><cell r=\"B1\" t=\"b\"><v>1</v></cell>"
    "<cell r=\"C1\" t=\"e\"><v>#N/A</v></cell><cell r=\"D1\" t=\"str\"><v> two  spaces </v></cell>"
    "<cell r=\"E1\" vm=\"1\"><v>3</v></cell><cell r=\"F1\"/></row>"
    "<row r=\"3\"><cell r=\"AB3\" t=\"str\"><v>x&lt;y</v></cell></row></sheetData>"
    "<sheetData sheetId=\"1\" refreshError=\"1\"/></sheetDataSet></externalBook>"
    "<extLst><ext uri=\"{00000000-0000-0000-0000-000000000001}\" "
    "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
    "<x15:kept a=\"1\"/></ext></extLst></externalLink>";

const std::string kDdeLink =
    "<externalLink xmlns=\"" + kMain + "\"><ddeLink ddeService=\"Excel\" "
    "ddeTopic=\"C:\\data\\[Prices.xlsx]Sheet1\"><ddeItems><ddeItem name=\"StdDocumentName\"/>"
    "<ddeItem name=\"R1C1:R2C3\" advise=\"1\" preferPic=\"1\"><values rows=\"2\" cols=\"3\">"
    "<value t=\"nil\"><val/></value><value t=\"b\"><val>0</val></value>"
    "<value t=\"e\"><val>#DIV/0!</val></value><value><val>2.5</val></value>"
    "<value t=\"str\"><val>a &amp; b</val></value><value t=\"n\"><val>-1E-3</val></value>"
    "</values></ddeItem><ddeItem name=\"Quote\" ole=\"1\"/></ddeItems></ddeLink></externalLink>";

const std::string kOleLink =
    "<externalLink xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs + "\">"
    "<oleLink r:id=\"rId1\" progId=\"Word.Document.12\"><oleItems>"
    "<oleItem name=\"_1234\" icon=\"1\" advise=\"1\"/><oleItem name=\"Para\" preferPic=\"1\"/>"
    "</oleItems></oleLink></externalLink>";

// The sheet's formulas use the book link; they have no results, so that
// other programs calculate them from the values the link caches. Without
// the DDE link for openpyxl, which expects a relationship part for every
// link (a DDE link has no relationships).
std::string LinkedPackage(bool dde = true) {
    const std::string sheet = Sheet(
        "<row r=\"1\"><c r=\"A1\"><f>[1]Sheet1!A1</f></c><c r=\"B1\"><f>[1]Sheet1!B1</f></c>"
        "<c r=\"C1\"><f>[1]Sheet1!C1</f></c><c r=\"D1\"><f>\"[\"&amp;[1]Sheet1!D1&amp;\"]\"</f></c>"
        "<c r=\"E1\"><f>[1]Sheet1!E1*2</f></c><c r=\"F1\"><f>[1]Sheet1!AB3</f></c></row>");
    std::string references = "<externalReferences><externalReference r:id=\"rIdL1\"/>";
    if (dde) references += "<externalReference r:id=\"rIdL2\"/>";
    references += "<externalReference r:id=\"rIdL3\"/></externalReferences>";
    std::vector<std::array<std::string, 3>> rels = {
        {"rId1", OfficeRelType("worksheet"), "worksheets/sheet1.xml"},
        {"rIdL1", LinkType(), "externalLinks/externalLink1.xml"},
        {"rIdL3", LinkType(), "externalLinks/externalLink3.xml"}};
    if (dde) rels.push_back({"rIdL2", LinkType(), "externalLinks/externalLink2.xml"});
    Entries parts = {
        {"xl/_rels/workbook.xml.rels", Rels(rels)},
        {"xl/externalLinks/externalLink1.xml", kBookLink},
        {"xl/externalLinks/_rels/externalLink1.xml.rels",
         Rels({{"rId1", OfficeRelType("externalLinkPath"), "!../books/Rates.xlsx"},
               {"rId2", kLongPath, "!https://example.com/books/Rates.xlsx"}})},
        {"xl/externalLinks/externalLink3.xml", kOleLink},
        {"xl/externalLinks/_rels/externalLink3.xml.rels",
         Rels({{"rId1", OfficeRelType("oleObject"), "!file:///C:/docs/Memo.docx"}})}};
    if (dde) parts.push_back({"xl/externalLinks/externalLink2.xml", kDdeLink});
    return WithParts(Package({{"Data", sheet}}, "", "", references), parts);
}

std::string Value(const TXc12XLinkValue& v) {
    return Utf8(XLinkValueKindText(v.Kind, true)) + ":" + Utf8(v.Text);
}

// Everything a link holds, one line per thing.
std::string Dump(const TXc12DataXLink& link) {
    std::string out;
    const TXc12XLinkBook& b = link.ExternalBook;
    if (!b.FileName.empty() || !b.SheetNames.empty()) {
        out += "book " + Utf8(b.FileName) + " " + Utf8(b.FileNameType) + "\n";
        for (const UnicodeString& s : b.SheetNames)
            out += " sheet " + Utf8(s) + "\n";
        for (const TXc12XLinkDefinedName& n : b.DefinedNames)
            out += " name " + Utf8(n.Name) + " " + Utf8(n.RefersTo) + " " +
                   std::to_string(n.SheetId) + "\n";
        for (const TXc12XLinkSheetData& d : b.SheetDataSet) {
            out += " data " + std::to_string(d.SheetId) + (d.RefreshError ? " error" : "") + "\n";
            for (const TXc12XLinkRow& r : d.Rows)
                for (const TXc12XLinkCell& c : r.Cells)
                    out += "  " + Utf8(ColRowToRefStr(c.Col, r.Row)) + " " + Value(c.Value) +
                           (c.Vm >= 0 ? " vm" + std::to_string(c.Vm) : "") + "\n";
        }
        out += " kept " + std::to_string(b.Kept.Attributes.size()) + " " +
               std::to_string(b.Kept.Elements.size()) + "\n";
    }
    const TXc12XLinkDde& d = link.DdeLink;
    if (d.Present()) {
        out += "dde " + Utf8(d.DdeService) + " " + Utf8(d.DdeTopic) + "\n";
        for (const TXc12XLinkDdeItem& i : d.Items) {
            out += " item " + Utf8(i.Name) + (i.Ole ? " ole" : "") + (i.Advise ? " advise" : "") +
                   (i.PreferPic ? " pic" : "");
            if (i.HasValues) out += " " + std::to_string(i.Rows) + "x" + std::to_string(i.Cols);
            for (const TXc12XLinkValue& v : i.Values)
                out += " " + Value(v);
            out += "\n";
        }
    }
    const TXc12XLinkOle& o = link.OleLink;
    if (o.Present()) {
        out += "ole " + Utf8(o.FileName) + " " + Utf8(o.FileNameType) + " " + Utf8(o.ProgId) + "\n";
        for (const TXc12XLinkOleItem& i : o.Items)
            out += " item " + Utf8(i.Name) + (i.Icon ? " icon" : "") + (i.Advise ? " advise" : "") +
                   (i.PreferPic ? " pic" : "") + "\n";
    }
    for (const auto& [name, value] : link.Kept.Attributes)
        out += "root " + Utf8(name) + "=" + Utf8(value) + "\n";
    for (const TXc12XLinkKept::Element& e : link.Kept.Elements)
        out += "root kept " + Utf8(e.Node->FQName) + " at " + std::to_string(e.Slot) + "\n";
    for (const TXc12XLinkRelationship& r : link.KeptRelationships)
        out += "relationship " + Utf8(r.Id) + " " + Utf8(r.Type) + " " + Utf8(r.Target) + "\n";
    return out;
}

std::string DumpAll(DARAViroZuzudER5& book) {
    std::string out;
    const TXc12DataXLinks& links = *book.GetManager()->FXLinks;
    for (int32_t i = 0; i < links.Count(); ++i)
        out += "[" + std::to_string(i + 1) + "] " + Dump(*links.GetItems(i));
    return out;
}

std::string SaveBytes(DARAViroZuzudER5& book) {
    TMemoryStream stream;
    book.SaveToStream(stream);
    return stream.AsString();
}

std::string Load(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

std::string Entry(const std::string& package, const std::string& name) {
    for (auto& [n, data] : ReadZip(package))
        if (n == name) return data;
    return "";
}

std::vector<std::string> Warnings(DARAViroZuzudER5& book) {
    std::vector<std::string> out;
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        out.push_back(Utf8(item.Text));
    return out;
}

// The children of an element of the part, by name, in order.
std::string Children(const std::string& part, const std::string& path) {
    TXpgSimpleDOM dom;
    TMemoryStream stream(part);
    dom.LoadFromStream(stream);
    TXpgDOMNode* node = dom.Root()->Find(U(path), false);
    std::string out;
    for (int i = 0; node && i < node->Count(); ++i)
        out += (out.empty() ? "" : " ") + Utf8(node->GetItems(i)->FQName);
    return out;
}

// What openpyxl reads of every external link of a file (it keeps the
// books; of a DDE or OLE link only the file), kinds of values as the part
// means them (no "t" is a number, no flag is false).
const char* const kOpenpyxlLinks = R"(
import openpyxl, sys
b = openpyxl.load_workbook(sys.argv[1])
for l in b._external_links:
    print('link', l.file_link.Target if l.file_link is not None else None,
          l.file_link.Type.rsplit('/', 1)[-1] if l.file_link is not None else None)
    e = l.externalBook
    if e is None: continue
    for s in (e.sheetNames.sheetName if e.sheetNames else []): print(' sheet', s)
    for n in (e.definedNames or []): print(' name', n.name, n.refersTo, n.sheetId)
    for d in (e.sheetDataSet.sheetData if e.sheetDataSet else []):
        print(' data', d.sheetId, bool(d.refreshError))
        for r in d.row:
            for c in r.cell: print('  cell', r.r, c.r, c.t or 'n', repr(c.v), c.vm)
)";

} // namespace

TEST(XLinks, BookDdeAndOleLinksReadIntoTheModel) {
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(Load(book, LinkedPackage()), "");
    EXPECT_EQ(DumpAll(book),
              "[1] book ../books/Rates.xlsx \n"
              " sheet Sheet1\n"
              " sheet Rates & Sums\n"
              " name Total ='Rates & Sums'!$B$2 -1\n"
              " name Local =Sheet1!$A$1 0\n"
              " data 0\n"
              "  A1 n:1.5\n"
              "  B1 b:1\n"
              "  C1 e:#N/A\n"
              "  D1 str: two  spaces \n"
              "  E1 n:3 vm1\n"
              "  F1 nil:\n"
              "  AB3 str:x<y\n"
              " data 1 error\n"
              " kept 0 1\n"
              "root xmlns:mc=http://schemas.openxmlformats.org/markup-compatibility/2006\n"
              "root mc:Ignorable=x14 xxl21\n"
              "root xmlns:x14=http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\n"
              "root xmlns:xxl21=http://schemas.microsoft.com/office/spreadsheetml/2021/extlinks2021\n"
              "root kept extLst at 1\n"
              "relationship rId2 " + kLongPath + " https://example.com/books/Rates.xlsx\n"
              "[2] dde Excel C:\\data\\[Prices.xlsx]Sheet1\n"
              " item StdDocumentName\n"
              " item R1C1:R2C3 advise pic 2x3 nil: b:0 e:#DIV/0! n:2.5 str:a & b n:-1E-3\n"
              " item Quote ole\n"
              "[3] ole file:///C:/docs/Memo.docx " + OfficeRelType("oleObject") +
              " Word.Document.12\n"
              " item _1234 icon advise\n"
              " item Para pic\n");
    EXPECT_EQ(Warnings(book), std::vector<std::string>{});
}

TEST(XLinks, SavedLinksReadAsTheyWereReadAndKeepWhatTheModelDoesNotHold) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(Load(book, LinkedPackage()), "");
    const std::string read = DumpAll(book);
    const std::string saved = SaveBytes(book);
    // Saved twice from the model: the same parts.
    EXPECT_EQ(Entry(SaveBytes(book), "xl/externalLinks/externalLink1.xml"),
              Entry(saved, "xl/externalLinks/externalLink1.xml"));

    DARAViroZuzudER5 again;
    again.Errors().SetSaveToList(true);
    ASSERT_EQ(Load(again, saved), "");
    EXPECT_EQ(Warnings(again), std::vector<std::string>{});
    // Read again: the same links (the kept relationship under its id).
    EXPECT_EQ(DumpAll(again), read);

    // The workbook names the parts in the order of the links, each part
    // names its book by an external link-path relationship, the kept
    // markup is where it was read.
    const std::string wb = Entry(saved, "xl/workbook.xml");
    const std::string rels = Entry(saved, "xl/_rels/workbook.xml.rels");
    std::smatch m;
    std::string rest = wb;
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(std::regex_search(rest, m, std::regex("<externalReference r:id=\"([^\"]+)\"")))
            << wb;
        const std::string id = m[1].str();
        rest = m.suffix();
        EXPECT_TRUE(std::regex_search(
            rels, std::regex("<Relationship [^>]*Target=\"externalLinks/externalLink" +
                             std::to_string(k) + "\\.xml\"[^>]*Id=\"" + id + "\"")))
            << rels;
    }
    const std::string link1 = Entry(saved, "xl/externalLinks/externalLink1.xml");
    EXPECT_EQ(Children(link1, "externalLink"), "externalBook extLst");
    EXPECT_EQ(Children(link1, "externalLink/externalBook"),
              "xxl21:alternateUrls sheetNames definedNames sheetDataSet");
    EXPECT_NE(link1.find("mc:Ignorable=\"x14 xxl21\""), std::string::npos) << link1;
    EXPECT_NE(link1.find("<x15:kept a=\"1\"/>"), std::string::npos) << link1;
    EXPECT_NE(link1.find("<v> two  spaces </v>"), std::string::npos) << link1;
    const std::string links1 = Entry(saved, "xl/externalLinks/_rels/externalLink1.xml.rels");
    ASSERT_TRUE(std::regex_search(link1, m, std::regex("<externalBook r:id=\"([^\"]+)\"")));
    EXPECT_NE(m[1].str(), "rId2"); // the kept address keeps its id
    // The book's file is the part's first relationship (openpyxl takes the
    // first for the file).
    const size_t first = links1.find("<Relationship ");
    EXPECT_EQ(links1.find(OfficeRelType("externalLinkPath")),
              links1.find("Type=", first) + 6)
        << links1;
    EXPECT_TRUE(std::regex_search(
        links1, std::regex("TargetMode=\"External\" Target=\"../books/Rates.xlsx\" Type=\"" +
                           OfficeRelType("externalLinkPath") + "\" Id=\"" + m[1].str() + "\"")))
        << links1;
    EXPECT_NE(links1.find("Target=\"https://example.com/books/Rates.xlsx\" Type=\"" + kLongPath +
                          "\" Id=\"rId2\""),
              std::string::npos)
        << links1;
    // A DDE link has no relationships; an OLE link names its file.
    EXPECT_EQ(Entry(saved, "xl/externalLinks/_rels/externalLink2.xml.rels"), "");
    EXPECT_NE(Entry(saved, "xl/externalLinks/_rels/externalLink3.xml.rels").find("Memo.docx"),
              std::string::npos);
    EXPECT_EQ(Children(Entry(saved, "xl/externalLinks/externalLink2.xml"), "externalLink/ddeLink/ddeItems/ddeItem/values"),
              "");

    // openpyxl reads the same links from the file read and the file saved.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    TempDir dir;
    DARAViroZuzudER5 noDde;
    ASSERT_EQ(Load(noDde, LinkedPackage(false)), "");
    const std::string original =
        write_file(dir.path() / "original.xlsx", LinkedPackage(false)).string();
    const std::string written = write_file(dir.path() / "saved.xlsx", SaveBytes(noDde)).string();
    const ProgramResult theirs = run_program({kPython, "-c", kOpenpyxlLinks, original});
    const ProgramResult ours = run_program({kPython, "-c", kOpenpyxlLinks, written});
    ASSERT_EQ(theirs.status, 0) << theirs.err;
    ASSERT_EQ(ours.status, 0) << ours.err;
    EXPECT_EQ(ours.out, theirs.out);
    EXPECT_NE(ours.out.find("  cell 1 D1 str ' two  spaces ' None"), std::string::npos) << ours.out;
    EXPECT_NE(ours.out.find(" name Local =Sheet1!$A$1 0"), std::string::npos) << ours.out;
}

// LibreOffice shows the formulas' values from the file saved as from the
// file read: it calculates formulas without results, taking the values of
// other books from the link's cached cells.
TEST(XLinks, LibreOfficeShowsTheSameValuesFromTheSavedLinks) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(Load(book, LinkedPackage()), "");
    TempDir dir;
    const auto original = write_file(dir.path() / "in" / "original.xlsx", LinkedPackage());
    const auto saved = write_file(dir.path() / "out" / "original.xlsx", SaveBytes(book));
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    std::string csv[2];
    int n = 0;
    for (const auto& file : {original, saved}) {
        const auto out = dir.path() / ("csv" + std::to_string(n));
        const ProgramResult lo = convert_with_libreoffice((dir.path() / "lo").string(), "csv",
                                                          out.string(), {file.string()});
        ASSERT_EQ(lo.status, 0) << lo.err;
        ASSERT_TRUE(std::filesystem::exists(out / "original.csv")) << lo.out << lo.err;
        csv[n++] = read_file(out / "original.csv");
    }
    EXPECT_EQ(csv[1], csv[0]);
    EXPECT_EQ(csv[0].substr(0, 4), "1.5,") << csv[0];
    EXPECT_NE(csv[0].find("two  spaces]"), std::string::npos) << csv[0];
    EXPECT_NE(csv[0].find("x<y"), std::string::npos) << csv[0];
}

// A link as LibreOffice writes one (names of sheets without cached values,
// its book as a file URL) goes back the same; a link a formula made gets its
// part next to the links read.
TEST(XLinks, LibreOfficesLinkAndAFormulasNewLink) {
    const std::string lo =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<externalLink xmlns=\"" + kMain +
        "\" xmlns:r=\"" + kRelNs +
        "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" "
        "mc:Ignorable=\"x14\"><externalBook r:id=\"rId1\"><sheetNames><sheetName val=\"Sheet1\"/>"
        "</sheetNames><sheetDataSet><sheetData sheetId=\"0\"><row r=\"10\"><cell r=\"B10\" "
        "t=\"n\"><v>7</v></cell></row></sheetData></sheetDataSet></externalBook></externalLink>";
    const std::string package =
        OneLinkPackage("<row r=\"1\"><c r=\"A1\"><f>[1]Sheet1!B10</f><v>7</v></c></row>", lo,
                       OfficeRelType("externalLinkPath"), "!file:///home/u/Other.ods");
    DARAViroZuzudER5 book;
    ASSERT_EQ(Load(book, package), "");
    const std::string read = DumpAll(book);
    EXPECT_EQ(read, "[1] book file:///home/u/Other.ods \n sheet Sheet1\n data 0\n  B10 n:7\n kept 0 0\n"
                    "root xmlns:mc=http://schemas.openxmlformats.org/markup-compatibility/2006\n"
                    "root xmlns:x14=http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\n"
                    "root mc:Ignorable=x14\n");
    book.GetItems(0)->SetAsFormula(1, 0, u"[New.xlsx]Plan!C3+A1");
    const std::string saved = SaveBytes(book);
    DARAViroZuzudER5 again;
    ASSERT_EQ(Load(again, saved), "");
    EXPECT_EQ(DumpAll(again), read + "[2] book New.xlsx \n sheet Plan\n kept 0 0\n");
    again.GetItems(0)->CompileFormulas();
    EXPECT_EQ(Utf8(again.GetItems(0)->GetAsFormula(1, 0)), "[New.xlsx]Plan!C3+A1");
}

// Values of a link part that can not be read are reported and left out;
// the rest of the link is read and the load succeeds.
TEST(XLinks, UnreadableValuesAreReportedAndLeftOut) {
    struct Case {
        std::string body;    // inside the external book, after the sheet names
        std::string warning; // part of the report
        std::string dumped;  // a line the link still has
    } cases[] = {
        {"<sheetDataSet><sheetData sheetId=\"0\"><row r=\"0\"><cell r=\"A1\"><v>1</v></cell></row>"
         "<row r=\"2\"><cell r=\"A2\"><v>2</v></cell></row></sheetData></sheetDataSet>",
         "\"r\" is no number from 1 to 1048576 (\"0\")", "  A2 n:2\n"},
        {"<sheetDataSet><sheetData sheetId=\"0\"><row r=\"2\"><cell r=\"A3\"><v>1</v></cell>"
         "<cell r=\"B2\"><v>2</v></cell></row></sheetData></sheetDataSet>",
         "the cell \"A3\" of row 2 is left out", "  B2 n:2\n"},
        {"<sheetDataSet><sheetData sheetId=\"0\" refreshError=\"maybe\"><row r=\"1\"><cell r=\"A1\" "
         "t=\"s\"><v>0</v></cell></row></sheetData></sheetDataSet>",
         "the value kind \"s\" is read as text", "  A1 str:0\n"},
        {"<definedNames><definedName name=\"N\" refersTo=\"=A1\" sheetId=\"-4\"/></definedNames>",
         "\"sheetId\" is no number", " name N =A1 -1\n"},
    };
    for (const Case& c : cases) {
        const std::string link = "<externalLink xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
                                 "\"><externalBook r:id=\"rId1\"><sheetNames><sheetName "
                                 "val=\"S\"/></sheetNames>" + c.body + "</externalBook></externalLink>";
        const std::string package =
            OneLinkPackage("", link, OfficeRelType("externalLinkPath"), "!Other.xlsx");
        DARAViroZuzudER5 book;
        book.Errors().SetSaveToList(true);
        ASSERT_EQ(Load(book, package), "") << c.body;
        bool warned = false;
        for (const std::string& w : Warnings(book))
            warned = warned || (w.find("External link 1") != std::string::npos &&
                                w.find(c.warning) != std::string::npos);
        EXPECT_TRUE(warned) << c.body << "\n" << testing::PrintToString(Warnings(book));
        EXPECT_NE(DumpAll(book).find(c.dumped), std::string::npos) << DumpAll(book);
    }

    // A part full of bad values: the first ones by name, the rest counted.
    {
        std::string rows;
        for (int i = 0; i < 150; ++i) rows += "<row r=\"x\"/>";
        const std::string link = "<externalLink xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
                                 "\"><externalBook r:id=\"rId1\"><sheetDataSet><sheetData "
                                 "sheetId=\"0\">" + rows + "</sheetData></sheetDataSet>"
                                 "</externalBook></externalLink>";
        DARAViroZuzudER5 book;
        book.Errors().SetSaveToList(true);
        ASSERT_EQ(
            Load(book, OneLinkPackage("", link, OfficeRelType("externalLinkPath"), "!O.xlsx")), "");
        const std::vector<std::string> warnings = Warnings(book);
        ASSERT_EQ(warnings.size(), 101u);
        EXPECT_NE(warnings.back().find("External link 1: 50 more values"), std::string::npos)
            << warnings.back();
    }

    // A reference without a part and a part of no link: reported, the
    // link stays in its place (formulas count links by position) as an
    // empty one.
    const std::string package = WithParts(
        Package({{"Data", Sheet("")}}, "", "",
                "<externalReferences><externalReference r:id=\"rIdGone\"/>"
                "<externalReference r:id=\"rId2\"/></externalReferences>"),
        {{"xl/_rels/workbook.xml.rels",
          Rels({{"rId1", OfficeRelType("worksheet"), "worksheets/sheet1.xml"},
                {"rId2", LinkType(), "externalLinks/externalLink1.xml"}})},
         {"xl/externalLinks/externalLink1.xml", "<other xmlns=\"" + kMain + "\"/>"}});
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(Load(book, package), "");
    EXPECT_EQ(book.GetManager()->FXLinks->Count(), 2);
    const std::vector<std::string> warnings = Warnings(book);
    ASSERT_EQ(warnings.size(), 2u) << testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("no link part by \"rIdGone\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("holds no external link"), std::string::npos) << warnings[1];
}

// An OLE link as Excel writes it: each item a choice of the newer form with
// its cached values and a plain item for older readers. The blocks come
// back whole in their places (with the plain item beside them), the model
// holds each item by its fallback's name, and the formula naming the item
// shows the same value elsewhere before and after.
TEST(XLinks, AnOleLinksAlternateItemsComeBackWhole) {
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    const std::string link =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<externalLink xmlns=\"" +
        kMain + "\" xmlns:mc=\"" + mc +
        "\" mc:Ignorable=\"x14\" "
        "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
        "<oleLink xmlns:r=\"" +
        kRelNs +
        "\" r:id=\"rId1\" progId=\"Excel.Sheet.12\"><oleItems>"
        "<mc:AlternateContent xmlns:mc=\"" +
        mc +
        "\"><mc:Choice Requires=\"x14\">"
        "<x14:oleItem name=\"!Sheet!R300C19\" advise=\"1\" preferPic=\"1\"><x14:values "
        "rows=\"1\" cols=\"1\"><x14:value><x14:val>42</x14:val></x14:value></x14:values>"
        "</x14:oleItem></mc:Choice><mc:Fallback><oleItem name=\"!Sheet!R300C19\" advise=\"1\" "
        "preferPic=\"1\"/></mc:Fallback></mc:AlternateContent><oleItem name=\"Plain\" icon=\"1\"/>"
        "</oleItems></oleLink></externalLink>";
    const std::string original =
        OneLinkPackage("<row r=\"1\"><c r=\"A1\"><f>[1]!'!Sheet!R300C19'</f><v>42</v>"
                       "</c><c r=\"B1\"><v>7</v></c></row>",
                       link, OfficeRelType("oleObject"), "!file:///C:/data/Sheet.xlsx");
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(Load(book, original), "");
    EXPECT_EQ(Warnings(book), std::vector<std::string>{});
    const std::string read = DumpAll(book);
    EXPECT_EQ(read,
              "[1] ole file:///C:/data/Sheet.xlsx " + OfficeRelType("oleObject") +
                  " Excel.Sheet.12\n"
                  " item !Sheet!R300C19 advise pic\n"
                  " item Plain icon\n"
                  "root xmlns:mc=" +
                  mc +
                  "\n"
                  "root mc:Ignorable=x14\n"
                  "root xmlns:x14=http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\n");
    const std::string saved = SaveBytes(book);
    const std::string part = Entry(saved, "xl/externalLinks/externalLink1.xml");
    EXPECT_EQ(Children(part, "externalLink/oleLink/oleItems"), "mc:AlternateContent oleItem");

    DARAViroZuzudER5 again;
    again.Errors().SetSaveToList(true);
    ASSERT_EQ(Load(again, saved), "");
    EXPECT_EQ(Warnings(again), std::vector<std::string>{});
    EXPECT_EQ(DumpAll(again), read);

    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // The blocks element for element, the rest of the part as the model
    // writes it.
    TempDir dir;
    const std::string from = write_file(dir.path() / "original.xlsx", original).string();
    const std::string to = write_file(dir.path() / "saved.xlsx", saved).string();
    const std::string script =
        std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/alternate_content.py";
    const ProgramResult before =
        run_program({kPython, script, from, "xl/externalLinks/externalLink1.xml"});
    const ProgramResult after =
        run_program({kPython, script, to, "xl/externalLinks/externalLink1.xml"});
    ASSERT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(std::count(before.out.begin(), before.out.end(), '\n'), 1) << before.out;
    EXPECT_EQ(after.out, before.out);
    EXPECT_EQ(SavedDifferences(original, saved, {"xl/externalLinks/externalLink1.xml"}), "");

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl, outside_tools::libreoffice);
    const TSeenElsewhere seenBefore = SeenElsewhere(original), seenAfter = SeenElsewhere(saved);
    EXPECT_EQ(seenAfter.openpyxl, seenBefore.openpyxl);
    EXPECT_EQ(seenAfter.libreoffice, seenBefore.libreoffice);
}

// Texts of a link as long as the reader takes them are written back and read
// again: a sheet name of 40,000 characters, a name's formula of 60,000 terms
// and a book's address of 900 KB (their save failed, its attributes limited
// to 32,766 bytes each).
TEST(XLinks, TextsOfAnyLengthTheReaderTakesAreSavedAndReadBack) {
    // Letters that do not repeat in a way that compresses beyond what a
    // package may (a part inflating a thousand times is refused).
    uint32_t seed = 12345;
    auto letters = [&seed](size_t count) {
        std::string out;
        for (size_t i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            out += char('a' + (seed >> 16) % 26);
        }
        return out;
    };
    const std::string sheetName = letters(40000);
    std::string formula = "=Sheet1!$A$1";
    for (int i = 1; i < 60000; ++i)
        formula += "+$B$" + std::to_string(1 + (i * 7919) % 100000);
    const std::string bookName = letters(900000);
    const std::string address = "!../books/" + bookName + ".xlsx";
    const std::string link = "<externalLink xmlns=\"" + kMain + "\"><externalBook xmlns:r=\"" +
                             kRelNs + "\" r:id=\"rId1\"><sheetNames><sheetName val=\"" + sheetName +
                             "\"/></sheetNames><definedNames><definedName name=\"Long\" "
                             "refersTo=\"" +
                             formula + "\"/></definedNames></externalBook></externalLink>";
    const std::string original = OneLinkPackage("<row r=\"1\"><c r=\"B1\"><v>7</v></c></row>", link,
                                                OfficeRelType("externalLinkPath"), address);
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(Load(book, original), "");
    EXPECT_EQ(Warnings(book), std::vector<std::string>{});
    const std::string read = DumpAll(book);
    ASSERT_NE(read.find(" sheet " + sheetName + "\n"), std::string::npos);
    ASSERT_NE(read.find(" name Long " + formula + " "), std::string::npos);
    ASSERT_NE(read.find(bookName + ".xlsx"), std::string::npos);

    std::string saved;
    ASSERT_NO_THROW(saved = SaveBytes(book));
    DARAViroZuzudER5 again;
    again.Errors().SetSaveToList(true);
    ASSERT_EQ(Load(again, saved), "");
    EXPECT_EQ(Warnings(again), std::vector<std::string>{});
    EXPECT_TRUE(DumpAll(again) == read);
}

} // namespace XLSWriteXLSX5_xlinks_test

// Workbooks other programs wrote, loaded and saved back by the engine: in
// openpyxl each shows the same facts as the file it came from (values, with
// numbers to the last digit, formulas, cached results, number formats,
// merges, comments, hyperlinks, images, charts, tables, defined names,
// outline levels, sheets and their states, data validations, conditional
// formats, autofilters, frozen panes, column widths, headers and footers, the
// date system, the kinds of parts in the package and the number of images,
// what the relationship ids of drawings and VML drawings name: links of
// pictures and shapes, linked pictures, pictures in groups, note and header
// pictures; and of the package itself the extension lists of worksheets,
// the workbook, the style sheet and tables, each entry's markup, the
// phonetic runs of shared strings and the colours of comment runs);
// LibreOffice, with its default settings, opens both and, saving each again,
// shows the same facts of both; every XML part saved is well-formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSWorkbook5.h"

namespace XLSReadXLSX5_roundtrip_test {

using namespace package_test;

namespace {

const std::string kPython = "/usr/bin/python3";

// The facts per file, as roundtrip_facts.py prints them. A file's own name
// in a fact reads "SELF": LibreOffice saves a link into the workbook as a
// link to the file by its name, which differs between a workbook and its
// copy.
std::map<std::string, std::vector<std::string>> Facts(const std::string& output) {
    std::map<std::string, std::vector<std::string>> facts;
    std::string current, self;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("file ", 0) == 0) {
            current = line.substr(5);
            self = std::filesystem::path(current).filename().string();
            continue;
        }
        for (size_t at = line.find(self); at != std::string::npos; at = line.find(self, at))
            line.replace(at, self.size(), "SELF");
        facts[current].push_back(line);
    }
    return facts;
}

std::string Kind(const std::string& line) {
    return line.substr(0, line.find(' '));
}

// The facts of a workbook and of its saved copy that are compared.
// Of files LibreOffice saved, the kinds of parts and the markup of extension
// entries (it writes new ids into them) are LibreOffice's choice.
void ExpectSameFacts(const std::vector<std::string>& original,
                     const std::vector<std::string>& saved, bool parts = true) {
    std::vector<std::string> theirs, ours;
    for (const std::string& line : original) {
        if (!parts && (Kind(line) == "part" || Kind(line) == "extxml")) continue;
        theirs.push_back(line);
    }
    for (const std::string& line : saved) {
        if (!parts && (Kind(line) == "part" || Kind(line) == "extxml")) continue;
        ours.push_back(line);
    }
    EXPECT_GT(theirs.size(), 10u);
    std::sort(theirs.begin(), theirs.end());
    std::sort(ours.begin(), ours.end());
    std::vector<std::string> missing, extra;
    std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(),
                        std::back_inserter(missing));
    std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(),
                        std::back_inserter(extra));
    std::string report;
    for (const std::string& line : missing)
        report += "  lost: " + line + "\n";
    for (const std::string& line : extra)
        report += "  new:  " + line + "\n";
    EXPECT_EQ(report, "");
}

// None of the producers writes shared formulas: a copy of libxlsxwriter's
// workbook whose column F holds one shared formula, as fill-down formulas
// are stored by other programs.
// Empty when the workbook is not as expected.
std::string WithSharedFormula(const std::string& package) {
    Entries entries = ReadZip(package);
    for (auto& [name, data] : entries) {
        if (name != "xl/worksheets/sheet1.xml") continue;
        if (data.find("<f>C2*2</f>") == std::string::npos ||
            data.find("<f>C13*2</f>") == std::string::npos)
            return "";
        data = std::regex_replace(data, std::regex("<f>C2\\*2</f>"),
                                  "<f t=\"shared\" ref=\"F2:F13\" si=\"0\">C2*2</f>");
        data = std::regex_replace(data, std::regex("<f>C[0-9]+\\*2</f>"),
                                  "<f t=\"shared\" si=\"0\"/>");
    }
    return MakeZip(entries);
}

} // namespace

TEST(ReadXLSXRoundTrip, WorkbooksOfOtherProgramsSavedBackKeepTheirValuesAndFeatures) {
    const std::vector<std::string> files = {"libreoffice",
                                            "openpyxl",
                                            "libxlsxwriter",
                                            "prefixed",
                                            "shared_drawing",
                                            "descriptors",
                                            "features_openpyxl",
                                            "features_libreoffice",
                                            "features_libxlsxwriter",
                                            "drawings_libxlsxwriter",
                                            "drawings_grouped",
                                            "rules_openpyxl",
                                            "rules_libreoffice",
                                            "views_openpyxl",
                                            "views_libreoffice",
                                            "fidelity_openpyxl",
                                            "fidelity_libreoffice",
                                            "fidelity_libxlsxwriter",
                                            "dates1904_openpyxl",
                                            "extensions",
                                            "extensions_parts",
                                            "shared_formulas"};
    TempDir dir;
    std::vector<std::string> workbooks;
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const auto producers = std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers";
        const auto original = dir.path() / ("o_" + f + ".xlsx");
        const auto saved = dir.path() / ("s_" + f + ".xlsx");
        if (f == "shared_formulas") {
            const std::string made =
                WithSharedFormula(read_file(producers / "features_libxlsxwriter.xlsx"));
            ASSERT_FALSE(made.empty());
            write_file(original, made);
        } else {
            std::filesystem::copy_file(producers / (f + ".xlsx"), original);
        }
        DARAViroZuzudER5 book;
        ASSERT_EQ(ErrorOf([&] { book.LoadFromFile(U(original.string())); }), "");
        // Nothing of a well-made workbook is an error (a name referring to
        // another workbook, say).
        EXPECT_EQ(book.Errors().GetErrorCount(), 0) << book.Errors().GetLastError();
        ASSERT_EQ(ErrorOf([&] { book.SaveToFile(U(saved.string())); }), "");
        workbooks.push_back(original.string());
        workbooks.push_back(saved.string());
    }

    // Every XML part of every saved workbook is well-formed. Without xmllint
    // or LibreOffice the rest is checked and the test ends skipped.
    const std::string left_out =
        outside_tools::Missing({outside_tools::xmllint, outside_tools::libreoffice});
    if (outside_tools::WhyMissing(outside_tools::xmllint).empty()) {
        std::vector<std::string> lint = {"xmllint", "--noout"};
        for (const std::string& workbook : workbooks) {
            const auto path = std::filesystem::path(workbook);
            if (path.filename().string().rfind("s_", 0) != 0) continue;
            for (auto& [name, data] : ReadZip(read_file(path))) {
                const std::string extension = std::filesystem::path(name).extension().string();
                if (extension != ".xml" && extension != ".rels" && extension != ".vml") continue;
                std::string flat = path.stem().string() + "_" + name;
                std::replace(flat.begin(), flat.end(), '/', '_');
                lint.push_back(write_file(dir.path() / "parts" / flat, data).string());
            }
        }
        ProgramResult linted = run_program(lint);
        EXPECT_EQ(linted.status, 0) << linted.out << linted.err;
    }
    // What the workbooks hold is compared as openpyxl reads them.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);

    // LibreOffice opens every workbook and saves it again, in one run, with
    // its default settings: formulas saved without values are calculated
    // because the workbooks ask for it, not because the profile forces it.
    const bool office = outside_tools::WhyMissing(outside_tools::libreoffice).empty();
    const auto resaved = dir.path() / "lo-out";
    std::vector<std::string> facts = workbooks;
    if (office) {
        ProgramResult lo = convert_with_libreoffice((dir.path() / "lo").string(),
                                                    "xlsx:Calc MS Excel 2007 XML",
                                                    resaved.string(), workbooks);
        ASSERT_EQ(lo.status, 0) << lo.err;
        for (const std::string& workbook : workbooks) {
            const auto out = resaved / std::filesystem::path(workbook).filename();
            ASSERT_TRUE(std::filesystem::exists(out)) << out << lo.out << lo.err;
            facts.push_back(out.string());
        }
    }

    std::vector<std::string> args = {kPython, std::string(TAVRO_SOURCE_DIR) +
                                                  "/tests/workbook/package/roundtrip_facts.py"};
    args.insert(args.end(), facts.begin(), facts.end());
    ProgramResult seen = run_program(args);
    ASSERT_EQ(seen.status, 0) << seen.out << seen.err;
    auto found = Facts(seen.out);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const std::string o = "o_" + f + ".xlsx", s = "s_" + f + ".xlsx";
        ExpectSameFacts(found[(dir.path() / o).string()], found[(dir.path() / s).string()]);
        if (office) {
            SCOPED_TRACE("saved again by LibreOffice");
            ExpectSameFacts(found[(resaved / o).string()], found[(resaved / s).string()], false);
        }
    }
    if (!left_out.empty()) GTEST_SKIP() << "not checked: " << left_out;
}

namespace {

const std::string kX14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
const std::string kXm = "http://schemas.microsoft.com/office/excel/2006/main";

// The part of a package, without the CR the writer puts after every tag and
// the blank before the end of its tags.
std::string PartOf(const std::string& package, const std::string& name) {
    for (auto& [entry, data] : ReadZip(package))
        if (entry == name)
            return std::regex_replace(std::regex_replace(data, std::regex(">\r"), ">"),
                                      std::regex(" (/?)>"), "$1>");
    return "";
}

// The package loaded, without an error reported, and saved.
std::string Saved(const std::string& package) {
    DARAViroZuzudER5 book;
    TMemoryStream in(package);
    book.LoadFromStream(in);
    EXPECT_EQ(book.Errors().GetErrorCount(), 0) << book.Errors().GetLastError();
    TMemoryStream out;
    book.SaveToStream(out);
    return out.AsString();
}

} // namespace

// What a load and save must keep as it was written, in the markup itself:
// texts with their blanks, tabs and line breaks, a single space; formulas
// without a stored result; extension lists of the worksheet and of a rule
// (newer-style data validations among them); the phonetic reading of a
// shared string; a column of width 0; the comment text colour 81 and the
// line breaks of a comment and a footer; defined names referring to another
// workbook and to cells that are gone. Saved a second time, the package says
// the same.
TEST(ReadXLSXRoundTrip, WhatTheEngineDoesNotModelIsSavedBackAsItWasWritten) {
    const std::string dv = "<ext uri=\"{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}\" xmlns:x14=\"" +
                           kX14 + "\"><x14:dataValidations count=\"1\" xmlns:xm=\"" + kXm +
                           "\"><x14:dataValidation type=\"list\" allowBlank=\"1\">"
                           "<x14:formula1><xm:f>$A$1:$A$2</xm:f></x14:formula1>"
                           "<xm:sqref>B2</xm:sqref></x14:dataValidation></x14:dataValidations>"
                           "</ext>";
    const std::string ruleExt = "<ext uri=\"{B025F937-C7B1-47D3-B67F-A62EFF666E3E}\" "
                                "xmlns:x14=\"" +
                                kX14 +
                                "\"><x14:id>{6F6A2E40-5D0B-4C69-9B0E-3A1C8E0F2A11}</x14:id></ext>";
    const std::string sheet =
        "<worksheet xmlns=\"" + kMain +
        "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<cols><col min=\"3\" max=\"3\" width=\"0\" customWidth=\"1\"/></cols><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c>"
        "<c r=\"E1\" t=\"s\"><v>4</v></c><c r=\"F1\"><f>A1</f><v></v></c>"
        "<c r=\"G1\"><f>1+1</f></c><c r=\"H1\" t=\"inlineStr\"><is><t>  inline  </t></is></c>"
        "</row></sheetData>"
        "<conditionalFormatting sqref=\"A1\"><cfRule type=\"dataBar\" priority=\"1\"><dataBar>"
        "<cfvo type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar><extLst>" +
        ruleExt +
        "</extLst></cfRule></conditionalFormatting>"
        "<headerFooter><oddFooter>&amp;CPage &amp;P\r\nsecond line</oddFooter></headerFooter>"
        "<extLst>" +
        dv + "</extLst></worksheet>";
    const std::string sst = Sst("<si><t xml:space=\"preserve\">  two leading</t></si>"
                                "<si><t> </t></si><si><t>a\tb</t></si>"
                                "<si><t>line\nbreak&#13;</t></si>"
                                "<si><t>\xE6\x9D\xB1\xE4\xBA\xAC</t><rPh sb=\"0\" eb=\"2\">"
                                "<t>\xE3\x83\x88\xE3\x82\xA6</t></rPh>"
                                "<phoneticPr fontId=\"0\" type=\"Hiragana\"/></si>");
    const std::string names =
        "<definedNames><definedName name=\"Ext\">[1]Sheet1!$B$10</definedName>"
        "<definedName name=\"Lost\">S!#REF!</definedName></definedNames>";
    const std::string comments =
        "<comments xmlns=\"" + kMain +
        "\"><authors><author>Ann</author></authors><commentList>"
        "<comment ref=\"A1\" authorId=\"0\"><text><r><rPr><sz val=\"8\"/><color indexed=\"81\"/>"
        "<rFont val=\"Tahoma\"/></rPr><t>First line\r\nSecond line</t></r></text></comment>"
        "</commentList></comments>";
    const std::string original =
        WithParts(Package({{"S", sheet}}, "", sst, names),
                  {{"xl/worksheets/_rels/sheet1.xml.rels",
                    Rels({{"rId1", OfficeRelType("comments"), "../comments1.xml"}})},
                   {"xl/comments1.xml", comments}});

    const std::string once = Saved(original);
    const std::string saved = PartOf(once, "xl/worksheets/sheet1.xml");
    for (const std::string& part :
         {std::string("<col min=\"3\" max=\"3\" width=\"0\" customWidth=\"1\"/>"),
          std::string("<c r=\"F1\"><f>A1</f></c>"), std::string("<c r=\"G1\"><f>1+1</f></c>"),
          "<extLst>" + ruleExt + "</extLst></cfRule>", "<extLst>" + dv + "</extLst></worksheet>",
          std::string("<oddFooter>&amp;CPage &amp;P\nsecond line</oddFooter>")})
        EXPECT_NE(saved.find(part), std::string::npos) << part << "\n" << saved;
    const std::string strings = PartOf(once, "xl/sharedStrings.xml");
    for (const char* part : {"<si><t xml:space=\"preserve\">  two leading</t></si>",
                             "<si><t xml:space=\"preserve\"> </t></si>", "<si><t>a\tb</t></si>",
                             "<si><t xml:space=\"preserve\">line\nbreak&#13;</t></si>",
                             "<si><t xml:space=\"preserve\">  inline  </t></si>",
                             "<rPh sb=\"0\" eb=\"2\"><t>\xE3\x83\x88\xE3\x82\xA6</t></rPh>"
                             "<phoneticPr fontId=\"0\" type=\"Hiragana\"/></si>"})
        EXPECT_NE(strings.find(part), std::string::npos) << part << "\n" << strings;
    // Line ends written as CR LF are line feeds, as XML reads them.
    const std::string notes = PartOf(once, "xl/comments1.xml");
    for (const char* part : {"<color indexed=\"81\"/>", "<t>First line\nSecond line</t>"})
        EXPECT_NE(notes.find(part), std::string::npos) << part << "\n" << notes;
    const std::string book = PartOf(once, "xl/workbook.xml");
    for (const char* part :
         {"<definedName name=\"Ext\">[1]Sheet1!$B$10</definedName>",
          "<definedName name=\"Lost\">S!#REF!</definedName>", "fullCalcOnLoad=\"1\""})
        EXPECT_NE(book.find(part), std::string::npos) << part << "\n" << book;
    // Saved again, nothing changes.
    const std::string twice = Saved(once);
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/workbook.xml",
                             "xl/comments1.xml"})
        EXPECT_EQ(PartOf(twice, part), PartOf(once, part)) << part;
}

// The extension lists of the workbook, the style sheet and a table go back as
// they were read: newer programs' workbook properties and slicer caches (whose
// part keeps the relationship id the entry names it by), their own
// differential formats and the slicer and timeline styles that use them, a
// table's alternative text. Saved a second time, the parts say the same.
TEST(ReadXLSXRoundTrip, ExtensionListsOfWorkbookStylesAndTablesAreSavedBackAsRead) {
    const std::string kX15 = "http://schemas.microsoft.com/office/spreadsheetml/2010/11/main";
    const std::string bookExt =
        "<ext uri=\"{140A7094-0E35-4892-8432-C4D2E57EDEB5}\" xmlns:x15=\"" + kX15 +
        "\"><x15:workbookPr chartTrackingRefBase=\"1\"/></ext>"
        "<ext uri=\"{BBE1A952-AA13-448e-AADC-164F8A28A991}\" xmlns:x14=\"" +
        kX14 +
        "\"><x14:slicerCaches><x14:slicerCache r:id=\"rId9\"/></x14:slicerCaches></ext>"
        "<ext uri=\"{7626C862-2A13-11E5-B345-FEFF819CDC9F}\" "
        "xmlns:loext=\"http://schemas.libreoffice.org/\">"
        "<loext:extCalcPr stringRefSyntax=\"CalcA1\"/></ext>";
    const std::string styleExt =
        "<ext uri=\"{46F421CA-312F-682f-3DD2-61675219B42D}\" xmlns:x14=\"" + kX14 +
        "\"><x14:dxfs count=\"2\"><dxf><font><b/><color rgb=\"FF9C0006\"/></font></dxf>"
        "<dxf><fill><patternFill><bgColor rgb=\"FFFFC7CE\"/></patternFill></fill></dxf>"
        "</x14:dxfs></ext>"
        "<ext uri=\"{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}\" xmlns:x14=\"" +
        kX14 +
        "\"><x14:slicerStyles defaultSlicerStyle=\"Mine\"><x14:slicerStyle name=\"Mine\">"
        "<x14:slicerStyleElements><x14:slicerStyleElement type=\"selectedItemWithData\" "
        "dxfId=\"1\"/></x14:slicerStyleElements></x14:slicerStyle></x14:slicerStyles></ext>"
        "<ext uri=\"{9260A510-F301-46a8-8635-F512D64BE5F5}\" xmlns:x15=\"" +
        kX15 + "\"><x15:timelineStyles defaultTimelineStyle=\"TimeSlicerStyleLight1\"/></ext>";
    const std::string tableExt =
        "<ext uri=\"{504A1905-F514-4f6f-8877-14C23A59335A}\" xmlns:x14=\"" + kX14 +
        "\"><x14:table altText=\"Sales by item\" altTextSummary=\"One row an item\"/></ext>";
    const std::string styles = "<styleSheet xmlns=\"" + kMain +
                               "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/>"
                               "</font></fonts><extLst>" +
                               styleExt + "</extLst></styleSheet>";
    const std::string sheet =
        Sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Item</t></is></c>"
              "<c r=\"B1\" t=\"inlineStr\"><is><t>Qty</t></is></c></row>"
              "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"B2\"><v>2</v>"
              "</c></row>",
              "<tableParts count=\"1\"><tablePart r:id=\"rId1\"/></tableParts>");
    const std::string table = "<table xmlns=\"" + kMain +
                              "\" id=\"1\" name=\"Sales\" displayName=\"Sales\" ref=\"A1:B2\">"
                              "<autoFilter ref=\"A1:B2\"/><tableColumns count=\"2\">"
                              "<tableColumn id=\"1\" name=\"Item\"/><tableColumn id=\"2\" "
                              "name=\"Qty\"/></tableColumns><tableStyleInfo "
                              "name=\"TableStyleMedium2\" showRowStripes=\"1\"/><extLst>" +
                              tableExt + "</extLst></table>";
    const std::string slicerCache =
        "<slicerCacheDefinition xmlns=\"" + kX14 +
        "\" name=\"Slicer_Item\" sourceName=\"Item\"><tableSlicerCache tableId=\"1\" "
        "column=\"1\"/></slicerCacheDefinition>";
    const std::string original = WithParts(
        Package({{"S", sheet}}, styles, "", "<extLst>" + bookExt + "</extLst>"),
        {{"xl/_rels/workbook.xml.rels",
          Rels({{"rId1", OfficeRelType("worksheet"), "worksheets/sheet1.xml"},
                {"rIdS", OfficeRelType("styles"), "styles.xml"},
                {"rId9", "http://schemas.microsoft.com/office/2007/relationships/slicerCache",
                 "slicerCaches/slicerCache1.xml"}})},
         {"xl/slicerCaches/slicerCache1.xml", slicerCache},
         {"xl/worksheets/_rels/sheet1.xml.rels",
          Rels({{"rId1", OfficeRelType("table"), "../tables/table1.xml"}})},
         {"xl/tables/table1.xml", table}});

    // The entry that names a part declares the prefix of its id itself.
    std::string savedBookExt = bookExt;
    const std::string slicers = "\"><x14:slicerCaches>";
    savedBookExt.replace(savedBookExt.find(slicers), 2,
                         "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships\">");
    const std::string once = Saved(original);
    const struct {
        const char* part;
        std::string kept;
    } parts[] = {
        {"xl/workbook.xml", "<extLst>" + savedBookExt + "</extLst></workbook>"},
        {"xl/styles.xml", "<extLst>" + styleExt + "</extLst></styleSheet>"},
        {"xl/tables/table1.xml", "<extLst>" + tableExt + "</extLst></table>"},
    };
    for (const auto& p : parts) {
        // An empty element of kept markup may come back with an end tag.
        const std::string saved = std::regex_replace(
            PartOf(once, p.part), std::regex("<([A-Za-z0-9:]+)([^<>]*)></\\1>"), "<$1$2/>");
        EXPECT_NE(saved.find(p.kept), std::string::npos) << p.part << "\n" << saved;
    }
    // The slicer cache the workbook's entry names is still there by that id.
    const std::string rels = PartOf(once, "xl/_rels/workbook.xml.rels");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(rels, found, std::regex("<Relationship [^>]*Id=\"rId9\"[^>]*>")))
        << rels;
    const std::string element = found[0].str();
    EXPECT_NE(element.find("/relationships/slicerCache\""), std::string::npos) << element;
    ASSERT_TRUE(std::regex_search(element, found, std::regex("Target=\"/?(xl/)?([^\"]+)\"")))
        << element;
    EXPECT_EQ(PartOf(once, "xl/" + found[2].str()), slicerCache) << element;
    const std::string twice = Saved(once);
    for (const char* part : {"xl/workbook.xml", "xl/styles.xml", "xl/tables/table1.xml"})
        EXPECT_EQ(PartOf(twice, part), PartOf(once, part)) << part;
}

// A workbook whose cells and formula results are the errors of newer
// programs (#SPILL!, #CALC!, #FIELD!, what dynamic arrays and records give)
// loads, saves and reads back in openpyxl and LibreOffice with the same
// values as the file it came from.
TEST(ReadXLSXRoundTrip, NewerErrorsReadBackTheSameInOpenpyxlAndLibreOffice) {
    TempDir dir;
    const std::filesystem::path original =
        std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "office" / "newer_errors.xlsx";
    const auto saved = dir.path() / "saved.xlsx";
    {
        DARAViroZuzudER5 book;
        book.Errors().SetSaveToList(true);
        book.LoadFromFile(U(original.string()));
        book.SaveToFile(U(saved.string()));
    }
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    // The cells of the newer errors and those beside them.
    const std::vector<std::string> cells = {"A1", "D1", "E1", "G1", "H1"};
    auto pick = [&](const std::string& out, const std::string& file) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        bool inFile = false;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("file ", 0) == 0) inFile = line == "file " + file;
            for (const std::string& cell : cells)
                if (inFile && line.rfind("Data!" + cell + " ", 0) == 0) lines.push_back(line);
        }
        return lines;
    };
    const ProgramResult read =
        run_program({kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/read_values.py",
                     original.string(), saved.string()});
    ASSERT_EQ(read.status, 0) << read.out << read.err;
    const std::vector<std::string> theirs = pick(read.out, original.string());
    EXPECT_EQ(pick(read.out, saved.string()), theirs);
    EXPECT_EQ(theirs, (std::vector<std::string>{"Data!A1 s only", "Data!D1 s #SPILL!",
                                                "Data!E1 s #CALC!", "Data!G1 s #FIELD!",
                                                "Data!H1 n 5"}));

    if (!outside_tools::WhyMissing(outside_tools::libreoffice).empty())
        GTEST_SKIP() << outside_tools::WhyMissing(outside_tools::libreoffice);
    // LibreOffice, which reads the error cells as formulas of their errors
    // and calculates every formula again, sees the same in both.
    std::filesystem::create_directories(dir.path() / "lo-original");
    std::filesystem::create_directories(dir.path() / "lo-saved");
    const std::string csv = "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false";
    for (const auto& [file, out] : {std::pair{original, dir.path() / "lo-original"},
                                    std::pair{std::filesystem::path(saved), dir.path() / "lo-saved"}}) {
        const ProgramResult lo =
            convert_with_libreoffice((dir.path() / "lo").string(), csv, out.string(), {file.string()});
        ASSERT_EQ(lo.status, 0) << lo.err;
    }
    auto firstRow = [](const std::filesystem::path& file) {
        std::string row = read_file(file);
        row = row.substr(0, row.find('\n'));
        std::vector<std::string> fields;
        std::istringstream in(row);
        for (std::string f; std::getline(in, f, ',');)
            fields.push_back(f);
        // A1, D1, E1, G1, H1.
        std::vector<std::string> out;
        for (size_t i : {0u, 3u, 4u, 6u, 7u})
            out.push_back(i < fields.size() ? fields[i] : "");
        return out;
    };
    const auto loTheirs = firstRow(dir.path() / "lo-original" / "newer_errors.csv");
    EXPECT_EQ(firstRow(dir.path() / "lo-saved" / "saved.csv"), loTheirs);
    EXPECT_EQ(loTheirs[1], "#NAME?"); // the error cell #SPILL!, as LibreOffice reads it
}

// A formula typed with another workbook's name gets a link of its own in the
// saved package (the workbook's external reference, the link's part with
// the sheet, and its relationship to the book outside the package); read
// back, the formula names that book and follows its sheet's edits. openpyxl
// and LibreOffice find the link.
TEST(ReadXLSXRoundTrip, AFormulaNamingAnotherWorkbookSavesItsLink) {
    TempDir dir;
    const auto saved = dir.path() / "linked.xlsx";
    {
        DARAViroZuzudER5 book;
        TXLSWorksheet& sheet = *book.GetItems(0);
        sheet.SetAsFloat(0, 2, 5);
        sheet.SetAsFormula(1, 0, u"[Book2.xlsx]Sheet1!A1+A3");
        sheet.SetAsFormula(1, 1, u"SUM([Book2.xlsx]Data!B1:B3)");
        EXPECT_EQ(Utf8(sheet.GetAsFormula(1, 0)), "[Book2.xlsx]Sheet1!A1+A3");
        book.SaveToFile(U(saved.string()));
        book.SaveToFile(U(saved.string())); // a second save makes no second link
    }
    std::map<std::string, std::string> parts;
    for (auto& [name, data] : ReadZip(read_file(saved)))
        parts[name] = data;
    EXPECT_EQ(std::count_if(parts.begin(), parts.end(),
                            [](const auto& p) {
                                return p.first.rfind("xl/externalLinks/externalLink", 0) == 0;
                            }),
              1);
    // The part as the package's XML writer writes it, its line ends aside.
    std::string link = parts["xl/externalLinks/externalLink1.xml"];
    std::erase(link, '\r');
    EXPECT_NE(link.find("<sheetNames><sheetName val=\"Sheet1\"/><sheetName val=\"Data\"/>"),
              std::string::npos)
        << link;
    const std::string rels = parts["xl/externalLinks/_rels/externalLink1.xml.rels"];
    EXPECT_NE(rels.find("Target=\"Book2.xlsx\""), std::string::npos) << rels;
    EXPECT_NE(rels.find("TargetMode=\"External\""), std::string::npos) << rels;
    EXPECT_TRUE(std::regex_search(parts["xl/workbook.xml"],
                                  std::regex("<externalReferences>\\s*<externalReference r:id=")))
        << parts["xl/workbook.xml"];
    EXPECT_NE(parts["xl/worksheets/sheet1.xml"].find("<f>[1]Sheet1!A1+A3</f>"), std::string::npos);

    DARAViroZuzudER5 read;
    read.LoadFromFile(U(saved.string()));
    TXLSWorksheet& sheet = *read.GetItems(0);
    sheet.CompileFormulas();
    EXPECT_EQ(Utf8(sheet.GetAsFormula(1, 0)), "[Book2.xlsx]Sheet1!A1+A3");
    sheet.InsertRows(1, 1);
    EXPECT_EQ(Utf8(sheet.GetAsFormula(1, 0)), "[Book2.xlsx]Sheet1!A1+A4");
    EXPECT_EQ(Utf8(sheet.GetAsFormula(1, 2)), "SUM([Book2.xlsx]Data!B1:B3)");

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const ProgramResult links = run_program(
        {kPython, "-c",
         "import openpyxl,sys\n"
         "b=openpyxl.load_workbook(sys.argv[1])\n"
         "print(b.active['B1'].value)\n"
         "for l in b._external_links: print(l.file_link.Target)\n",
         saved.string()});
    ASSERT_EQ(links.status, 0) << links.err;
    EXPECT_EQ(links.out, "=[1]Sheet1!A1+A3\nBook2.xlsx\n");

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    // LibreOffice reads the link and writes it again when it saves the file.
    const ProgramResult lo = convert_with_libreoffice(
        (dir.path() / "lo").string(), "xlsx:Calc MS Excel 2007 XML", (dir.path() / "lo-out").string(),
        {saved.string()});
    ASSERT_EQ(lo.status, 0) << lo.err;
    std::string theirs;
    for (auto& [name, data] : ReadZip(read_file(dir.path() / "lo-out" / "linked.xlsx")))
        if (name.rfind("xl/externalLinks/_rels/", 0) == 0) theirs += data;
    EXPECT_NE(theirs.find("Book2.xlsx"), std::string::npos) << theirs;
}

} // namespace XLSReadXLSX5_roundtrip_test

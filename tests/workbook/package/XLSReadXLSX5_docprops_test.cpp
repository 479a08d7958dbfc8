// The application properties of a workbook read from a file: what the file
// had (company, manager, hyperlink base, security) goes back with it on every
// save; the application, its version and the sheets are the saving program's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/package/xpgParseDocPropsApp.h"

namespace XLSReadXLSX5_docprops_test {

using namespace package_test;
using namespace xpgParseDocPropsApp;

namespace {

const std::string kPython = "/usr/bin/python3";
// The cell has no type attribute, so 7 is a number. Both sheets of the built workbook share this
// XML, which is why the outside reader is expected to report the same value for Data!A1 and
// More!A1.
const std::string kSheet = "<worksheet xmlns=\"" + kMain +
                           "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row>"
                           "</sheetData></worksheet>";

// The application properties an office program writes, with a heading pair
// for named ranges and a title for it beside the sheets.
const std::string kApp =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Properties "
    "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
    "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
    "<Application>Other Program</Application><DocSecurity>2</DocSecurity>"
    "<ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size=\"4\" baseType=\"variant\">"
    "<vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4>"
    "</vt:variant><vt:variant><vt:lpstr>Named Ranges</vt:lpstr></vt:variant><vt:variant>"
    "<vt:i4>1</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts>"
    "<vt:vector size=\"2\" baseType=\"lpstr\"><vt:lpstr>Old</vt:lpstr>"
    "<vt:lpstr>Old!Area</vt:lpstr></vt:vector></TitlesOfParts>"
    "<Manager>The Manager</Manager><Company>Firm &amp; Sons</Company>"
    "<LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
    "<HyperlinkBase>http://example.com/base/</HyperlinkBase>"
    "<HyperlinksChanged>false</HyperlinksChanged><AppVersion>16.0300</AppVersion>"
    "</Properties>";

// Builds a two-sheet workbook, Data and More, with `app` as its application properties. The part
// needs three things that must agree on its path: a package relationship, a content type override
// and the zip entry itself.
std::string WithApp(const std::string& app) {
    std::string package = Package({{"Data", kSheet}, {"More", kSheet}});
    Entries entries = ReadZip(package);
    // The entries are taken by reference, so the edits land in the list that is zipped again at
    // the end.
    for (auto& [name, data] : entries) {
        // This entry is replaced whole, not added to, so the package has just these two
        // relationships; the one to the workbook has to be restated or the workbook could not be
        // found.
        if (name == "_rels/.rels")
            data = Rels({{"rId1", OfficeRelType("officeDocument"), "xl/workbook.xml"},
                         {"rId3", OfficeRelType("extended-properties"), "docProps/app.xml"}});
        // The override goes in just before the closing tag, which keeps it inside the root element
        // and leaves the types already there alone.
        if (name == "[Content_Types].xml")
            data.insert(data.rfind("</Types>"),
                        "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.extended-properties+xml\"/>");
    }
    // Added after the loop, since growing the list while iterating over it could invalidate the
    // loop's references.
    entries.push_back({"docProps/app.xml", app});
    return MakeZip(entries);
}

std::string SaveBytes(DARAViroZuzudER5& book) {
    TMemoryStream out;
    book.SaveToStream(out);
    return out.AsString();
}

// A missing entry and an empty one both give "", so two entries comparing equal does not by itself
// show that the part exists.
std::string Entry(const std::string& package, const std::string& name) {
    for (const auto& [entry, data] : ReadZip(package))
        if (entry == name) return data;
    return "";
}

// The saved properties, read back.
std::unique_ptr<TXPGDocDocPropsApp> SavedApp(const std::string& package) {
    // The caller owns the document, and references got from GetProperties hold only while it
    // lives.
    auto doc = std::make_unique<TXPGDocDocPropsApp>();
    TMemoryStream in(Entry(package, "docProps/app.xml"));
    doc->LoadFromStream(in);
    return doc;
}

// Collects only the narrow string members of the titles vector, in order; members held as wide
// strings or variants would not show up here.
std::vector<std::string> Titles(const TCT_Properties& p) {
    std::vector<std::string> titles;
    const TStringXpgList& list = p.FTitlesOfParts.FVt_Vector.FVt_LpstrXpgList;
    for (int i = 0; i < list.Count(); ++i)
        titles.push_back(Utf8(list.GetItems(i)));
    return titles;
}

} // namespace

// Loads a file with foreign properties, saves it and reads the properties back, then loads and
// saves the copy to show that the result is stable.
TEST(ReadXLSXDocProps, WhatTheFileHadGoesBackAndTheSheetsAreTheSavedOnes) {
    DARAViroZuzudER5 book;
    TMemoryStream in(WithApp(kApp));
    book.LoadFromStream(in);
    const std::string saved = SaveBytes(book);
    auto app = SavedApp(saved);
    const TCT_Properties& p = app->GetProperties();
    // The file holds "Firm &amp;amp; Sons"; the entity is decoded on reading, escaped on saving
    // and decoded once more here.
    EXPECT_EQ(Utf8(p.FCompany), "Firm & Sons");
    EXPECT_EQ(Utf8(p.FManager), "The Manager");
    EXPECT_EQ(Utf8(p.FHyperlinkBase), "http://example.com/base/");
    EXPECT_EQ(p.FDocSecurity, 2);
    // The saving program, and the sheets it saved.
    EXPECT_EQ(Utf8(p.FApplication), "Microsoft Excel");
    // The file's own titles, "Old" and "Old!Area", must be gone, and with them the named range.
    EXPECT_EQ(Titles(p), (std::vector<std::string>{"Data", "More"}));
    // FSize is the size attribute as written, checked apart from the members themselves: two
    // titles, so 2.
    EXPECT_EQ(p.FTitlesOfParts.FVt_Vector.FSize, 2);
    const TCT_Vector& pairs = p.FHeadingPairs.FVt_Vector;
    // Stops the test here if the count differs, because items 0 and 1 are indexed below. The file
    // had four variants, two name and number pairs; only the worksheet pair is left.
    ASSERT_EQ(pairs.FVt_VariantXpgList.Count(), 2);
    EXPECT_EQ(pairs.FSize, 2);
    EXPECT_EQ(Utf8(pairs.FVt_VariantXpgList.GetItems(0)->FVt_Lpstr), "Worksheets");
    // This 2 is the number of sheets, while the vector's size of 2 counts the name and the number.
    EXPECT_EQ(pairs.FVt_VariantXpgList.GetItems(1)->FVt_I4, 2);

    // Saved again, the copy's properties are the same: no pair or title is
    // added twice.
    DARAViroZuzudER5 again;
    TMemoryStream copy(saved);
    again.LoadFromStream(copy);
    const std::string twice = SaveBytes(again);
    EXPECT_EQ(Entry(twice, "docProps/app.xml"), Entry(saved, "docProps/app.xml"));
    // A sheet renamed is a title renamed.
    again.GetItems(1)->SetName(u"Renamed");
    // Titles returns copies, so the temporary document may go at the end of this expression. The
    // same book is saved a second time, so the new name must be picked up on each save.
    EXPECT_EQ(Titles(SavedApp(SaveBytes(again))->GetProperties()),
              (std::vector<std::string>{"Data", "Renamed"}));

    // Stands after the checks that need no outside program, so those still run where openpyxl is
    // absent.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    TempDir tmp;
    const auto file = write_file(tmp.path() / "saved.xlsx", saved);
    ProgramResult values = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/read_values.py",
         file.string()});
    EXPECT_EQ(values.status, 0) << values.err;
    EXPECT_NE(values.out.find("Data!A1 n 7"), std::string::npos) << values.out;
    EXPECT_NE(values.out.find("More!A1 n 7"), std::string::npos) << values.out;
}

// The heading pairs and the titles are the saved sheets alone, whatever
// members of other types the file's vectors held: a vector never holds more
// items than its size says.
TEST(ReadXLSXDocProps, TheSavedVectorsHoldTheSavedSheetsAlone) {
    const std::string vt = "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                           "docPropsVTypes\"";
    // The expected text puts baseType before size, as the writer does, whereas the input cases
    // below have size first.
    const std::string pairs =
        "<HeadingPairs><vt:vector baseType=\"variant\" size=\"2\"><vt:variant><vt:lpstr>"
        "Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>2</vt:i4></vt:variant></vt:vector>"
        "</HeadingPairs>";
    const std::string titles =
        "<TitlesOfParts><vt:vector baseType=\"lpstr\" size=\"2\"><vt:lpstr>Data</vt:lpstr>"
        "<vt:lpstr>More</vt:lpstr></vt:vector></TitlesOfParts>";
    // Each case puts old members into a vector under a type other than the one the writer uses
    // there, so leftovers would sit beside the new members.
    const struct {
        const char* name;
        std::string inside; // of the file's Properties
    } cases[] = {
        {"wide titles", "<TitlesOfParts><vt:vector size=\"1\" baseType=\"lpwstr\"><vt:lpwstr>Old"
                        "</vt:lpwstr></vt:vector></TitlesOfParts>"},
        {"titles as variants",
         "<TitlesOfParts><vt:vector size=\"1\" baseType=\"variant\"><vt:variant><vt:lpstr>Old"
         "</vt:lpstr></vt:variant></vt:vector></TitlesOfParts>"},
        {"pairs as plain texts and numbers",
         "<HeadingPairs><vt:vector size=\"2\" baseType=\"lpstr\"><vt:lpstr>Charts</vt:lpstr>"
         "<vt:i4>1</vt:i4></vt:vector></HeadingPairs>"},
    };
    for (const auto& c : cases) {
        DARAViroZuzudER5 book;
        TMemoryStream in(WithApp("<Properties xmlns=\"http://schemas.openxmlformats.org/"
                                 "officeDocument/2006/extended-properties\" " +
                                 vt + ">" + c.inside + "</Properties>"));
        ASSERT_EQ(ErrorOf([&] { book.LoadFromStream(in); }), "") << c.name;
        std::string app = Entry(SaveBytes(book), "docProps/app.xml");
        // Carriage returns and spaces before ">" are dropped so that the comparison does not hang
        // on the writer's layout.
        app.erase(std::remove(app.begin(), app.end(), '\r'), app.end());
        // One space goes per pass and the search restarts, so `size="2"  >` becomes `size="2" >`
        // and then `size="2">`. Each pass shortens the text, so the loop ends.
        for (size_t at; (at = app.find(" >")) != std::string::npos;)
            app.erase(at, 1);
        // Searching for both elements as one unbroken string means that an extra member in either
        // vector, or anything between them, fails the case.
        EXPECT_NE(app.find(pairs + titles), std::string::npos) << c.name << "\n" << app;
    }
}

// A part that is not XML, or holds a vector member that does not convert,
// is written anew with a warning; the workbook loads.
TEST(ReadXLSXDocProps, APartThatDoesNotReadIsWrittenAnew) {
    // The first part breaks off inside an element; the second is well formed but has text where a
    // number belongs.
    for (const std::string& app :
         {std::string("<Properties><Company>x"),
          std::string(
              "<Properties xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              "docPropsVTypes\"><Company>Firm</Company><HLinks><vt:vector>"
              "<vt:i4>no number</vt:i4></vt:vector></HLinks></Properties>")}) {
        DARAViroZuzudER5 book;
        TMemoryStream in(WithApp(app));
        EXPECT_EQ(ErrorOf([&] { book.LoadFromStream(in); }), "") << app;
        auto saved = SavedApp(SaveBytes(book));
        // The second part's Company, "Firm", could be read before the bad number, yet it must not
        // survive: the part is dropped as a whole.
        EXPECT_EQ(Utf8(saved->GetProperties().FCompany), "") << app;
        EXPECT_EQ(Titles(saved->GetProperties()), (std::vector<std::string>{"Data", "More"}));
    }
}

} // namespace XLSReadXLSX5_docprops_test

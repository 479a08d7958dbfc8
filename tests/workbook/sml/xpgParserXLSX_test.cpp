// The SpreadsheetML element layer: dispatch by namespace and name, skipping
// of unknown and alternate content, kept extension lists, enumerations per
// type, and the reading and writing rules of the element classes.
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <locale>
#include <set>
#include <string>
#include <vector>

#include "base/exception.h"
#include "sml_test_util.h"

namespace xpgParserXLSX_test {

using namespace xpgParserXLSX;
using namespace sml_test;

namespace {

// Plain copies of a cell's fields, taken while its event runs, so the checks after the load need
// nothing from the element the event handed over. The field t holds the ordinal of the cell type,
// not its text.
struct CellSeen {
    std::string r;
    int s = 0;
    int t = 0;
    std::string v, f;
};

// Reads a worksheet and collects every cell and row the events deliver.
struct SheetReader {
    // The document must be built before the constructor body hangs the callbacks on its worksheet.
    Doc d;
    std::vector<CellSeen> cells;
    std::vector<int> rows;
    std::vector<std::string> order;

    // Both callbacks capture this, so a reader has to stay where it was built; a copied or moved
    // one would still fill the old object's lists.
    SheetReader() {
        TCT_SheetData& data = d.doc.GetWorksheet().FSheetData;
        // The cell event sits on FRow, the single row member of the sheet data, so setting it once
        // before the load covers the cells of each row. The sender arrives as the base element
        // type, and the event it comes through tells which class to cast to.
        data.FRow.FOnReadC = [this](xpgPElement::TXpgElement* sender) {
            auto* c = static_cast<TCT_Cell*>(sender);
            cells.push_back({U8(c->FR), c->FS, c->FT, U8(c->FV), U8(c->FF.FContent)});
            order.push_back("c" + U8(c->FR));
        };
        // The row event belongs to the sheet data itself, one level above the cell event. Only the
        // row number is kept here, because the cells have already been collected by their own
        // event.
        data.FOnReadRow = [this](xpgPElement::TXpgElement* sender) {
            rows.push_back(static_cast<TCT_Row*>(sender)->FR);
            order.push_back("row" + std::to_string(static_cast<TCT_Row*>(sender)->FR));
        };
    }
    // The root attributes are pasted straight after the element name, so the text passed in must
    // begin with a blank. A caller that passes its own attributes replaces the default namespace
    // declaration and has to include Ns() itself.
    void Load(const std::string& sheetData, const std::string& rootAttributes = Ns()) {
        d.Load("<worksheet" + rootAttributes + "><sheetData>" + sheetData +
               "</sheetData></worksheet>");
    }
};

} // namespace

// ---- dispatch ------------------------------------------------------------------------

TEST(SmlDispatch, ElementsAreKnownByNamespaceWhateverThePrefix) {
    const std::string forms[] = {
        "<worksheet" + Ns() +
            "><sheetData><row r=\"3\"><c r=\"A3\"><v>7</v></c></row>"
            "</sheetData></worksheet>",
        std::string("<x:worksheet xmlns:x=\"") + kMain +
            "\"><x:sheetData><x:row r=\"3\"><x:c r=\"A3\"><x:v>7</x:v></x:c></x:row>"
            "</x:sheetData></x:worksheet>",
        // The strict namespace is the same vocabulary.
        "<q:worksheet xmlns:q=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"><q:sheetData>"
        "<q:row r=\"3\"><q:c r=\"A3\"><q:v>7</q:v></q:c></q:row></q:sheetData></q:worksheet>",
        // Without any namespace the names are taken as SpreadsheetML.
        "<worksheet><sheetData><row r=\"3\"><c r=\"A3\"><v>7</v></c></row></sheetData></worksheet>",
    };
    // A new reader for each form keeps the cells and notices of one spelling from hiding a failure
    // in the next.
    for (const std::string& xml : forms) {
        SheetReader r;
        r.d.Load(xml);
        // ASSERT rather than EXPECT, since it leaves the test at once and the index below would be
        // out of range on an empty list.
        ASSERT_EQ(r.cells.size(), 1u) << xml;
        EXPECT_EQ(r.cells[0].r, "A3");
        EXPECT_EQ(r.cells[0].v, "7");
        EXPECT_EQ(r.rows, std::vector<int>{3});
        // The streamed text is evaluated only when the check fails, that is when there is at least
        // one notice, so notices[0] is not touched on an empty list.
        EXPECT_TRUE(r.d.notices.empty()) << xml << "\n" << r.d.notices[0];
    }
}

// The inner c and v carry the right namespace, yet they must go with their foreign parent. Row 1
// therefore yields neither a cell nor a row event, and the whole subtree gives one notice, which
// names the element with its prefix as written.
TEST(SmlDispatch, ANameInAnotherNamespaceIsSkippedWithItsContent) {
    SheetReader r;
    r.Load("<o:row xmlns:o=\"urn:other\" r=\"1\"><c r=\"A1\"><v>1</v></c></o:row>"
           "<row r=\"2\"><c r=\"B2\"><v>2</v></c></row>");
    ASSERT_EQ(r.cells.size(), 1u);
    EXPECT_EQ(r.cells[0].r, "B2");
    EXPECT_EQ(r.rows, std::vector<int>{2});
    EXPECT_EQ(r.d.notices, std::vector<std::string>{"Row 0: Unknown Element \"o:row\""});
}

TEST(SmlDispatch, NamesOnlyMatchWhole) {
    // Names that share a first letter or a byte sum with a known name.
    SheetReader r;
    // The three names are near misses: cx begins like c, vv begins like v, and tss has the same
    // letters as sst, so both add up to 346 (116 + 115 + 115). Each must give a notice of its own
    // and leave the cell A1 with the value 6.
    r.Load("<row r=\"1\"><cx r=\"Z9\"/><c r=\"A1\"><vv>5</vv><v>6</v></c></row><tss/>");
    ASSERT_EQ(r.cells.size(), 1u);
    EXPECT_EQ(r.cells[0].r, "A1");
    EXPECT_EQ(r.cells[0].v, "6");
    EXPECT_EQ(r.d.notices.size(), 3u);
}

TEST(SmlDispatch, AnUnknownElementTakesItsAttributesAndChildrenAlong) {
    SheetReader r;
    // If the skipped element leaked, its r would replace A1 by B2, and its v would be taken for
    // the cell's value. The real v stands after it to show that reading resumes inside the same
    // cell.
    r.Load("<row r=\"1\"><c r=\"A1\"><zz r=\"B2\"><v>9</v></zz><v>1</v></c></row>");
    ASSERT_EQ(r.cells.size(), 1u);
    EXPECT_EQ(r.cells[0].r, "A1");
    EXPECT_EQ(r.cells[0].v, "1");
    EXPECT_EQ(r.d.notices, std::vector<std::string>{"Row 0: Unknown Element \"zz\""});
}

TEST(SmlDispatch, AlternateContentReadsTheFallbackOnly) {
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    SheetReader r;
    // Row 1 exists only in the Choice, row 2 only in the Fallback, and row 3 follows the block.
    // Expecting rows 2 and 3 shows both that the Choice is passed over without a notice and that
    // reading goes on normally behind the block.
    r.Load("<mc:AlternateContent xmlns:mc=\"" + mc +
           "\"><mc:Choice Requires=\"x14\"><row r=\"1\"><c r=\"A1\"/></row></mc:Choice>"
           "<mc:Fallback><row r=\"2\"><c r=\"A2\"/></row></mc:Fallback></mc:AlternateContent>"
           "<row r=\"3\"/>");
    ASSERT_EQ(r.cells.size(), 1u);
    EXPECT_EQ(r.cells[0].r, "A2");
    EXPECT_EQ(r.rows, (std::vector<int>{2, 3}));
    EXPECT_TRUE(r.d.notices.empty());
}

TEST(SmlDispatch, AWorksheetKeepsItsAlternateContentWholeAfterTheChildItFollowed) {
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    const std::string x14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
    // The controls in a block with a Choice only, the OLE object in one with
    // both; "x14" is declared on the root only, as producers write it.
    const std::string controls =
        "<m:AlternateContent><m:Choice Requires=\"x14\"><controls><control shapeId=\"1025\" "
        "r:id=\"rId3\" name=\"Button 1\"><controlPr macro=\"a&amp;b\"/></control></controls>"
        "</m:Choice></m:AlternateContent>";
    // The Fallback repeats the object without its objectPr. Reading either branch into the list
    // would make the count below 1 instead of 0.
    const std::string object =
        "<m:AlternateContent><m:Choice Requires=\"x14\"><oleObject shapeId=\"1026\" "
        "r:id=\"rId4\"><objectPr/></oleObject></m:Choice><m:Fallback><oleObject "
        "shapeId=\"1026\" r:id=\"rId4\"/></m:Fallback></m:AlternateContent>";
    Doc d;
    // The compatibility namespace is bound to the prefix m here, not to the usual mc. The output
    // uses mc for the block it writes itself while the kept markup inside still says m, so both
    // prefixes are checked further down.
    d.Load("<worksheet" + Ns() + " xmlns:r=\"" + kRel + "\" xmlns:m=\"" + mc + "\" xmlns:x14=\"" +
           x14 + "\"><sheetData/><legacyDrawing r:id=\"rId2\"/><oleObjects>" + object +
           "</oleObjects>" + controls + "<tableParts/></worksheet>");
    EXPECT_TRUE(d.notices.empty()) << ::testing::PrintToString(d.notices);
    TCT_Worksheet& ws = d.doc.GetWorksheet();
    // Neither the Choice nor the Fallback is read into the sheet's lists.
    EXPECT_EQ(ws.FControls.FControlXpgList.Count(), 0);
    EXPECT_EQ(ws.FOleObjects.FOleObjectXpgList.Count(), 0);
    // Each block is held by the element it stands in: the controls block by the worksheet, the
    // object block by oleObjects.
    ASSERT_EQ(ws.FAlternateContents.Count(), 1);
    ASSERT_EQ(ws.FOleObjects.FAlternateContents.Count(), 1);
    const xpgPElement::TXpgClass& c = TCT_Worksheet::StaticClass();
    // FPlace is an index into the children table of the owning class and names the child the block
    // came after. The test looks the name up through the table, so a change in the number or order
    // of the children does not break it.
    const int place = ws.FAlternateContents.Items(0)->FPlace;
    ASSERT_GE(place, 0);
    EXPECT_STREQ(c.children[place].name.local, "oleObjects");
    // The block is the first thing inside oleObjects, so there is no earlier child to point to and
    // the place is -1.
    EXPECT_EQ(ws.FOleObjects.FAlternateContents.Items(0)->FPlace, -1);

    // With true the relationship prefix r is declared on the root as well, which the r:id
    // attributes in the output need.
    d.MainNamespace(true);
    const std::string once = d.Save<TCT_Worksheet>();
    // In place, with the prefixes they use and the ones their choices
    // require declared on the block.
    const size_t oleObjects = once.find("<oleObjects>"), block = once.find("<mc:AlternateContent",
                                                                           oleObjects + 1);
    const size_t second = once.find("<mc:AlternateContent", block + 1);
    ASSERT_NE(oleObjects, std::string::npos) << once;
    EXPECT_LT(once.find("<legacyDrawing"), oleObjects) << once;
    ASSERT_NE(second, std::string::npos) << once;
    EXPECT_GT(second, once.find("</oleObjects>")) << once;
    // The cut needs a valid start, since substr throws beyond the end, hence the assert on second.
    // A missing end tag only gives a very large length, which substr limits to the rest of the
    // text.
    const std::string written = once.substr(second, once.find("</mc:AlternateContent>", second) -
                                                        second);
    EXPECT_NE(written.find("xmlns:mc=\"" + mc + "\""), std::string::npos) << written;
    EXPECT_NE(written.find("xmlns:m=\"" + mc + "\""), std::string::npos) << written;
    EXPECT_NE(written.find("xmlns:x14=\"" + x14 + "\""), std::string::npos) << written;
    // The controlPr was an empty element in the input but is expected to end in a plain bracket
    // here, because kept markup is written with separate start and end tags. The ampersand must
    // still be escaped.
    EXPECT_NE(written.find("<m:Choice Requires=\"x14\"><controls><control shapeId=\"1025\" "
                           "r:id=\"rId3\" name=\"Button 1\"><controlPr macro=\"a&amp;b\">"),
              std::string::npos)
        << written;

    // Read back and written again it stays the same; cleared, it is gone.
    Doc again;
    // The first output already differs from the input in prefixes and empty elements, so the
    // comparison is between the first and second output. Declarations added again on each pass
    // would show up here.
    again.Load(once);
    again.MainNamespace(true);
    EXPECT_EQ(again.Save<TCT_Worksheet>(), once);
    ws.Clear();
    EXPECT_EQ(ws.FAlternateContents.Count(), 0);
    EXPECT_EQ(ws.FOleObjects.FAlternateContents.Count(), 0);
}

TEST(SmlDispatch, IgnorableNamespacesAreSkippedWithoutNotice) {
    const std::string root =
        Ns() + " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
               " xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\""
               " mc:Ignorable=\"x14ac\"";
    SheetReader r;
    // One attribute and one element use the prefix listed in mc:Ignorable and must pass silently.
    // The attribute bogus has no prefix, so the list does not cover it and it is still reported.
    r.Load("<row r=\"1\" x14ac:dyDescent=\"0.25\" bogus=\"1\"><c r=\"A1\"/><x14ac:extra/></row>",
           root);
    EXPECT_EQ(r.rows, std::vector<int>{1});
    EXPECT_EQ(r.d.notices, std::vector<std::string>{"Row 0: Unknown Attribute \"bogus\""});
}

TEST(SmlDispatch, AttributesAreKnownByNamespace) {
    Doc d;
    // Three spellings of the same relationship id: a declared prefix other than r, no prefix at
    // all, and r without a declaration for it on this root. The unknown foo stands before the last
    // one to show that it does not end the reading of attributes.
    d.Load("<worksheet" + Ns() + " xmlns:rel=\"" + kRel +
           "\"><drawing rel:id=\"rId7\"/><legacyDrawing id=\"rId8\"/>"
           "<tableParts><tablePart foo=\"1\" r:id=\"rId9\"/></tableParts></worksheet>");
    TCT_Worksheet& ws = d.doc.GetWorksheet();
    EXPECT_EQ(U8(ws.FDrawing.FR_Id), "rId7");
    // The relationship id of these references is taken under any prefix or none.
    EXPECT_EQ(U8(ws.FLegacyDrawing.FR_Id), "rId8");
    ASSERT_EQ(ws.FTableParts.FTablePartXpgList.Count(), 1);
    EXPECT_EQ(U8(ws.FTableParts.FTablePartXpgList.GetItems(0)->FR_Id), "rId9");
    EXPECT_EQ(d.notices, std::vector<std::string>{"Row 0: Unknown Attribute \"foo\""});
}

TEST(SmlDispatch, EveryAttributeIsReadWhateverComesFirst) {
    Doc d;
    // In both elements the unknown attribute comes first. A reader that stopped at the first name
    // it does not know would leave the count at 0 and the font name empty.
    d.Load("<styleSheet" + Ns() +
           "><fonts bogus=\"1\" count=\"1\"><font><name other=\"x\" val=\"Arial\"/></font></fonts>"
           "</styleSheet>");
    TCT_Fonts& fonts = d.doc.GetStyleSheet().FFonts;
    EXPECT_EQ(fonts.FCount, 1);
    EXPECT_EQ(U8(fonts.FFontXpgList.GetItems(0)->FName.FVal), "Arial");
    EXPECT_EQ(d.notices.size(), 2u);
}

TEST(SmlDispatch, BrokenNestingEndsTheLoad) {
    Doc extra;
    // The second end tag has no open element left to close.
    EXPECT_THROW(extra.Load("<worksheet" + Ns() + "></worksheet></worksheet>"), Exception);
    std::string deep;
    // The 300 elements are unknown ones, so the nesting is followed even through content that is
    // being skipped. They also stay open at the end of the text, which alone forbids a normal end
    // of the load.
    for (int i = 0; i < 300; ++i)
        deep += "<zz>";
    Doc nested;
    EXPECT_THROW(nested.Load("<worksheet" + Ns() + ">" + deep), Exception);
}

// ---- enumerations -------------------------------------------------------------------

TEST(SmlEnums, ValuesAreLookedUpInTheirOwnType) {
    // The upper case STR shows that values are matched ignoring case. The rejected texts all
    // expect stctN, the same result as a cell without the attribute.
    struct Case {
        const char* text;
        int ordinal;
    } cases[] = {
        {"inlineStr", stctInlineStr},
        {"STR", stctStr},
        {"s", stctS},
        {"b", stctB},
        // Not values of the cell type (two of them are of other types with
        // the same prefix): the cell type stays not set, that is "n".
        {"xyz", stctN},
        {"", stctN},
        {"none", stctN},
        {"gregorianXlitFrench", stctN},
    };
    for (const Case& c : cases) {
        SheetReader r;
        r.Load(std::string("<row r=\"1\"><c r=\"A1\" t=\"") + c.text + "\"/></row>");
        ASSERT_EQ(r.cells.size(), 1u);
        EXPECT_EQ(r.cells[0].t, c.ordinal) << c.text;
    }
    // The ordinal is the index into the table of texts, so position 5 must hold str.
    EXPECT_EQ(U8(UnicodeString(StrTST_CellType[5])), "str");
    EXPECT_EQ(EnumTST_XmlDataType.count, 45);
    // The constant carries its type's prefix, but the text that goes into the markup does not.
    EXPECT_EQ(U8(UnicodeString(EnumTST_TargetScreenSize.Text(sttss544x376))), "544x376");
}

TEST(SmlEnums, TheRegistryAnswersPrefixedNames) {
    // Two tests call this so that each can run alone or in any order; a repeated call must leave
    // the registry as it was.
    TXPGBase::AddEnums();
    EXPECT_EQ(TXPGBase::StrToEnum(u"stcmAutoNoTable"), stcmAutoNoTable);
    EXPECT_EQ(TXPGBase::StrToEnum(u"STCTINLINESTR"), stctInlineStr);
    EXPECT_EQ(TXPGBase::StrToEnum(u"stttqueryTable"), stttQueryTable);
    // An unknown name answers 0, which is also the ordinal of the first value of each type. The
    // result alone therefore cannot tell a caller whether the name was found.
    EXPECT_EQ(TXPGBase::StrToEnum(u"stctNoSuchValue"), 0);
}

// Every value of the 53 types is registered under its type's prefix and its
// text, ignoring case, with its ordinal: no two of the 414 names are the same
// (a clash would give one of them the other's ordinal).
TEST(SmlEnums, TheRegistryHoldsEveryValueOfEveryType) {
    TXPGBase::AddEnums();
    ASSERT_EQ(std::size(AllEnums), 53u);
    std::set<std::string> keys;
    for (const xpgPElement::TXpgEnum* e : AllEnums) {
        const std::string prefix = e->prefix;
        for (uint16_t i = 0; i < e->count; ++i) {
            std::string text = U8(UnicodeString(e->texts[i]));
            // The key is prefix and text joined, for example stcm and autoNoTable.
            std::string key = prefix + text;
            EXPECT_EQ(TXPGBase::StrToEnum(U16(key)), i) << e->name << " " << key;
            std::string upper = key, lower = key;
            // The cast is needed because toupper is undefined for negative values, which a plain
            // char can have.
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(TXPGBase::StrToEnum(U16(upper)), i) << key;
            EXPECT_EQ(TXPGBase::StrToEnum(U16(lower)), i) << key;
            // Only the upper case form goes into the set, so two names that differ just in case
            // count as one. A single clash would give 413 instead of 414.
            keys.insert(upper);
        }
    }
    EXPECT_EQ(keys.size(), 414u);
    // Only the whole name is a key: no prefix alone, no text alone.
    EXPECT_EQ(TXPGBase::StrToEnum(u"stcm"), 0);
    EXPECT_EQ(TXPGBase::StrToEnum(u"autoNoTable"), 0);
    EXPECT_EQ(TXPGBase::StrToEnum(u" stcmAuto"), 0);
    EXPECT_EQ(TXPGBase::StrToEnum(u""), 0);
}

TEST(SmlEnums, AnEnumerationOutsideItsTypeIsNotWritten) {
    Doc d;
    d.MainNamespace(true);
    TCT_Sheet* sheet = d.doc.GetWorkbook().FSheets.FSheetXpgList.Add();
    sheet->FName = U16("S");
    // 77 lies beyond the table of texts for this type. The state attribute must be left out
    // entirely, while sheetId and r:id are written even with their empty values.
    sheet->FState = 77;
    EXPECT_EQ(d.SaveCompact<TCT_Workbook>(),
              std::string("<workbook") + Ns(true) +
                  "><sheets><sheet name=\"S\" sheetId=\"0\" r:id=\"\"/></sheets></workbook>");
}

// ---- booleans and closing tags ---------------------------------------------------------

// A boolean attribute is true for "true", "1" and "t" in any case and false
// for every other text, also where it is true unless stated: such a value
// read as false is written back as "0".
TEST(SmlValues, BooleanTextsReadAsTheMarkupSays) {
    // The entry with a leading blank shows that the text is not trimmed before it is compared, and
    // 2 shows that only 1 counts among the numbers.
    struct Case {
        const char* text;
        bool value;
    } cases[] = {{"true", true}, {"TRUE", true}, {"1", true},  {"T", true},  {"t", true},
                 {"yes", false}, {"on", false},  {"", false},  {"0", false}, {"false", false},
                 {" 1", false},  {"2", false}};
    for (const Case& c : cases) {
        Doc d;
        // The same text goes into attributes with different defaults. The standard makes
        // formatCells true unless stated, so reading false there proves the text was evaluated and
        // not just dropped in favour of the default.
        d.Load("<worksheet" + Ns() + "><sheetFormatPr customHeight=\"" + c.text +
               "\" thickTop=\"" + c.text + "\"/><sheetProtection sheet=\"" + c.text +
               "\" objects=\"" + c.text + "\" formatCells=\"" + c.text +
               "\"/></worksheet>");
        const TCT_Worksheet& ws = d.doc.GetWorksheet();
        EXPECT_EQ(ws.FSheetFormatPr.FCustomHeight, c.value) << c.text;
        EXPECT_EQ(ws.FSheetFormatPr.FThickTop, c.value) << c.text;
        EXPECT_EQ(ws.FSheetProtection.FSheet, c.value) << c.text;
        EXPECT_EQ(ws.FSheetProtection.FObjects, c.value) << c.text;
        EXPECT_EQ(ws.FSheetProtection.FFormatCells, c.value) << c.text;
        EXPECT_TRUE(d.notices.empty()) << c.text;
    }
    // Borders: diagonals false unless stated, the outline true unless stated.
    Doc d;
    // The unusual T comes back as 1. The text yes reads as false, which differs from the outline's
    // default of true and so must be written as 0; diagonalDown stays at its default and does not
    // appear.
    d.Load("<styleSheet" + Ns() +
           "><borders><border diagonalUp=\"T\" outline=\"yes\"/></borders></styleSheet>");
    d.MainNamespace();
    EXPECT_EQ(d.SaveCompact<TCT_Stylesheet>(),
              "<styleSheet" + Ns() +
                  "><borders><border diagonalUp=\"1\" outline=\"0\"/></borders></styleSheet>");
}

// The end tag's name is not compared with its start tag's: as many closing
// tags as opening ones make a whole document.
TEST(SmlDispatch, ClosingTagsCountAndAreNotCompared) {
    Doc d;
    // The end tags of font and fonts are swapped, but two elements are opened and two closed, so
    // the depth is right again at the end. The b without a val reads as true.
    d.Load("<styleSheet" + Ns() + "><fonts><font><b/></fonts></font></styleSheet>");
    const TCT_Fonts& fonts = d.doc.GetStyleSheet().FFonts;
    ASSERT_EQ(fonts.FFontXpgList.Count(), 1);
    EXPECT_TRUE(fonts.FFontXpgList.GetItems(0)->FB.FVal);
    EXPECT_TRUE(d.notices.empty());
    Doc extra;
    // Here font closes itself, which leaves two open elements, styleSheet and fonts, facing three
    // end tags.
    EXPECT_THROW(extra.Load("<styleSheet" + Ns() + "><fonts><font/></fonts></font></styleSheet>"),
                 Exception);
}

// An index item always writes its value, 0 included, and anything inside it
// is passed over without a report.
TEST(SmlValues, AnIndexItemKeepsItsValueAndSkipsWhatIsInside) {
    Doc d;
    // The first x has the value 0 and an inner y with a value of its own. If the y were read into
    // its parent, the 9 would replace the 0.
    d.Load("<worksheet" + Ns() +
           "><sheetViews><sheetView workbookViewId=\"0\"><pivotSelection pane=\"bottomRight\">"
           "<pivotArea><references count=\"1\"><reference field=\"2\"><x v=\"0\"><y "
           "v=\"9\"/></x><x v=\"3\"/></reference></references></pivotArea></pivotSelection>"
           "</sheetView></sheetViews><sheetData/></worksheet>");
    EXPECT_TRUE(d.notices.empty()) << d.notices.front();
    d.MainNamespace();
    std::string out = d.SaveCompact<TCT_Worksheet>();
    // An omitted 0 would leave an x without a v, and the item would no longer say which index it
    // means.
    EXPECT_NE(out.find("<reference field=\"2\"><x v=\"0\"/><x v=\"3\"/></reference>"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("<y"), std::string::npos) << out;
}

// ---- the document and its root ---------------------------------------------------------

TEST(SmlDocument, TheRootKeepsItsAttributesAndPicksThePart) {
    Doc d;
    // Of the four attributes on the root, the two declarations go to the root's list and the two
    // counts to the part that the root's name selects.
    d.Load("<sst" + Ns(true) + " count=\"2\" uniqueCount=\"1\"/>");
    // Namespace declarations are kept; count and uniqueCount are the part's.
    const TStringXpgList& lines = d.doc.FRoot.FRootAttributes;
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(U8(lines.GetItems(0)), std::string("xmlns=\"") + kMain + "\"");
    EXPECT_EQ(U8(lines.GetItems(1)), std::string("xmlns:r=\"") + kRel + "\"");
    EXPECT_EQ(d.doc.GetSst().FCount, 2);
    EXPECT_EQ(d.doc.GetSst().FUniqueCount, 1);
    // Namespace declarations are no attributes of the part.
    EXPECT_TRUE(d.notices.empty());
}

TEST(SmlDocument, ARootOfAnotherNameIsReportedAndSkipped) {
    Doc d;
    // The known sst stands inside the unknown root with a count of 5. A count of 0 shows that the
    // search for the part does not go on below a root it does not know.
    d.Load("<tss" + Ns() + "><sst count=\"5\"/></tss>");
    EXPECT_EQ(d.doc.GetSst().FCount, 0);
    EXPECT_EQ(d.notices, std::vector<std::string>{"Row 0: Unknown Element \"tss\""});
}

TEST(SmlDocument, AnEmptyPartStillGetsItsRootElement) {
    Doc d;
    d.MainNamespace();
    EXPECT_EQ(d.SaveCompact<TCT_Stylesheet>(), "<styleSheet" + Ns() + "/>");
    // Unlike the style sheet, an empty comments part still writes its list, as a start and an end
    // tag.
    EXPECT_EQ(d.SaveCompact<TCT_Comments>(),
              "<comments" + Ns() + "><commentList></commentList></comments>");
    // The count is written as it was set, although the part holds no items.
    d.doc.GetSst().FCount = 3;
    EXPECT_EQ(d.SaveCompact<TCT_Sst>(), "<sst" + Ns() + " count=\"3\"/>");
}

TEST(SmlDocument, OnlyTheNamedPartIsWritten) {
    Doc d;
    d.MainNamespace();
    // The workbook is filled too, so there is something that could wrongly end up in the output of
    // the string table. The search text also matches the sheets element.
    d.doc.GetWorkbook().FSheets.FSheetXpgList.Add()->FName = U16("S");
    d.doc.GetSst().FCount = 1;
    std::string sst = d.SaveCompact<TCT_Sst>();
    EXPECT_EQ(sst.find("<sheet"), std::string::npos) << sst;
}

TEST(SmlDocument, ClearEmptiesTheRootAndTheParts) {
    Doc d;
    d.Load("<sst" + Ns() + " count=\"2\"/>");
    d.doc.FRoot.Clear();
    EXPECT_EQ(d.doc.FRoot.FRootAttributes.Count(), 0);
    EXPECT_EQ(d.doc.GetSst().FCount, 0);
    // The stored attributes are gone and MainNamespace is not called in this test, yet the main
    // namespace must still be declared on the root that is written.
    EXPECT_EQ(d.SaveCompact<TCT_Sst>(), "<sst" + Ns() + "/>");
}

// ---- kept extension lists ----------------------------------------------------------------

TEST(SmlExtensions, AnExtensionIsKeptAsWrittenAndWrittenBack) {
    const std::string x14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
    const std::string xm = "http://schemas.microsoft.com/office/excel/2006/main";
    // The sample mixes single quotes, an empty element, an escaped ampersand and a carriage return
    // before the first child. The prefix xm is declared inside the extension and again on the
    // worksheet root.
    const std::string ext =
        "<ext uri=\"{78C0D931-6437-407d-A8EE-F0AAD7539E65}\" xmlns:x14=\"" + x14 +
        "\">\r<x14:conditionalFormattings><x14:conditionalFormatting xmlns:xm=\"" + xm +
        "\"><x14:cfRule type='dataBar' id=\"{1&amp;2}\"><x14:dataBar minLength=\"0\"/>"
        "</x14:cfRule><xm:sqref>A1:A5</xm:sqref></x14:conditionalFormatting>"
        "</x14:conditionalFormattings></ext>";
    Doc d;
    d.Load("<worksheet" + Ns() + " xmlns:xm=\"" + xm + "\"><sheetData/><extLst>" + ext +
           "</extLst></worksheet>");
    EXPECT_TRUE(d.notices.empty());
    const auto& list = d.doc.GetWorksheet().FExtLst.FExtXpgList;
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(U8(list.GetItems(0)->FUri), "{78C0D931-6437-407d-A8EE-F0AAD7539E65}");

    d.MainNamespace();
    std::string once = d.Save<TCT_Worksheet>();
    // The markup inside comes back as it was, with the declarations its
    // prefixes need on the ext element itself.
    EXPECT_NE(
        once.find("<x14:cfRule type=\"dataBar\" id=\"{1&amp;2}\"><x14:dataBar minLength=\"0\">"
                  "</x14:dataBar></x14:cfRule><xm:sqref>A1:A5</xm:sqref>"),
        std::string::npos)
        << once;
    EXPECT_NE(once.find("xmlns:x14=\"" + x14 + "\""), std::string::npos);
    EXPECT_NE(once.find("xmlns:xm=\"" + xm + "\""), std::string::npos);

    // Read back and written again it stays the same.
    Doc again;
    again.Load(once);
    again.MainNamespace();
    // The normalized form must be stable, so a second pass may not add declarations or change
    // quotes again.
    EXPECT_EQ(again.Save<TCT_Worksheet>(), once);
}

TEST(SmlExtensions, ExtensionsOfEveryHolderAreKept) {
    Doc d;
    // One extension hangs on a cell style and the other on the style sheet, so each must return to
    // its own holder. The second has no content and is still written.
    d.Load("<styleSheet" + Ns() +
           "><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\">"
           "<extLst><ext uri=\"u1\"><z:a xmlns:z=\"urn:z\">t</z:a></ext></extLst></cellStyle>"
           "</cellStyles><extLst><ext uri=\"u2\"/></extLst></styleSheet>");
    d.MainNamespace();
    std::string out = d.SaveCompact<TCT_Stylesheet>();
    EXPECT_NE(out.find("<cellStyle name=\"Normal\" xfId=\"0\"><extLst><ext uri=\"u1\">"
                       "<z:a xmlns:z=\"urn:z\">t</z:a></ext></extLst>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<extLst><ext uri=\"u2\"/></extLst></styleSheet>"), std::string::npos)
        << out;
}

// An extension's uri is read whatever attribute comes before it; the other
// one is reported.
TEST(SmlExtensions, AnExtensionKeepsItsUriAfterAnUnknownAttribute) {
    Doc d;
    d.Load("<styleSheet" + Ns() + "><extLst><ext foo=\"1\" uri=\"{U3}\"><a/></ext></extLst>"
           "</styleSheet>");
    EXPECT_EQ(d.notices, std::vector<std::string>{"Row 0: Unknown Attribute \"foo\""});
    d.MainNamespace();
    // The unknown foo is only reported and does not come back, while the content of the extension
    // does.
    EXPECT_EQ(d.SaveCompact<TCT_Stylesheet>(),
              "<styleSheet" + Ns() +
                  "><extLst><ext uri=\"{U3}\"><a></a></ext></extLst></styleSheet>");
}

TEST(SmlExtensions, ContentThatCannotBeWrittenBackIsDropped) {
    Doc d;
    // The ampersand before chips starts a reference that never ends in a semicolon, so copying the
    // text out would give markup that is not well formed. The load goes on: the ext stays in the
    // list with nothing kept, and one notice tells of the loss.
    d.Load("<worksheet" + Ns() +
           "><extLst><ext uri=\"u\"><a>fish &chips</a></ext></extLst>"
           "</worksheet>");
    const auto& list = d.doc.GetWorksheet().FExtLst.FExtXpgList;
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.GetItems(0)->FKept.Empty());
    EXPECT_EQ(d.notices.size(), 1u);
}

// ---- texts and numbers ---------------------------------------------------------------------

TEST(SmlValues, EscapedCharactersReadBackTheSame) {
    // Control characters cannot stand in the markup as they are and need the _xHHHH_ form. A text
    // that already looks like that form must be protected in turn, or _x0041_ would read back as
    // the letter A. The last entry holds a character outside the basic plane, which takes two
    // UTF-16 units.
    const UnicodeString texts[] = {
        UnicodeString(u"tab\tnew\nline\rend"),   UnicodeString(u"bell\x07 and nul-free\x1F"),
        UnicodeString(u"literal _x0041_ stays"), UnicodeString(u"_x005F_ too"),
        UnicodeString(u"  blanks around  "),     UnicodeString(u"\u00e9\u4e2d\U0001F600"),
    };
    for (const UnicodeString& text : texts) {
        Doc d;
        d.MainNamespace();
        TCT_Sst& sst = d.doc.GetSst();
        bool given = false;
        // The writer asks for items until more is false. The first call sets it to true and fills
        // in the text, the second sets it to false, so exactly one item is written. The lambda
        // holds given and text by reference, and both outlive the save.
        sst.FOnWriteSi = [&](xpgPElement::TXpgElement* item, bool& more) {
            more = !given;
            if (more) static_cast<TCT_Rst*>(item)->_FT = text;
            given = true;
        };
        std::string xml = d.Save<TCT_Sst>();

        Doc back;
        UnicodeString read;
        // The text is copied out while the read event runs, so the check does not rely on the item
        // being there after the load.
        back.doc.GetSst().FOnReadSi = [&](xpgPElement::TXpgElement* item) {
            read = static_cast<TCT_Rst*>(item)->_FT;
        };
        back.Load(xml);
        EXPECT_EQ(read, text) << xml;
    }
}

namespace {
// With this facet a C++ stream would print 12.75 as 12,75. The grouping string holds the character
// with the value 3, meaning groups of three digits.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
} // namespace

TEST(SmlValues, NumbersAreWrittenWithAPointWhateverTheLocale) {
    // A comma as decimal separator for the C++ streams, and for the C
    // functions when such a locale is installed.
    std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    const char* locale = std::setlocale(LC_ALL, "de_DE.UTF-8");
    // setlocale returns null when a locale is not installed. With neither one present the test
    // still covers the C++ streams.
    if (!locale) locale = std::setlocale(LC_ALL, "fr_FR.UTF-8");
    // The document is built after the switch because a stream takes the global locale at the
    // moment it is constructed.
    Doc d;
    d.MainNamespace();
    TCT_SheetFormatPr& format = d.doc.GetWorksheet().FSheetFormatPr;
    format.FDefaultRowHeight = 12.75;
    // Fifteen significant digits must survive the writing, along with the sign and the leading
    // zero.
    format.FDefaultColWidth = -0.123456789012345;
    std::string out = d.SaveCompact<TCT_Worksheet>();
    // Both locales are put back before the checks, so a failing check cannot leave the comma to
    // the tests that run later.
    std::setlocale(LC_ALL, "C");
    std::locale::global(before);
    // The width is expected before the height, although the height was set first: the order comes
    // from the element, not from the assignments.
    EXPECT_NE(out.find("defaultColWidth=\"-0.123456789012345\" defaultRowHeight=\"12.75\""),
              std::string::npos)
        << out << " (locale " << (locale ? locale : "C") << ")";
}

} // namespace xpgParserXLSX_test

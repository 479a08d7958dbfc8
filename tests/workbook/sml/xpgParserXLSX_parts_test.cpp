// The part roots and their streamed items: worksheets (rows, cells, columns,
// merged ranges, hyperlinks), shared strings, comments and the workbook with
// its defined names, read through the read events and written through the
// write events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sml_test_util.h"

namespace xpgParserXLSX_parts_test {

using namespace xpgParserXLSX;
using namespace sml_test;
using xpgPElement::TXpgElement;

namespace {

// A write event that hands out n items, filling each with fill(item, i).
template <class TItem, class Fill> TWriteElementEvent Pull(int n, Fill fill) {
    // The counter is held by a shared pointer because events are copied: all copies then go on
    // from the same position. It is not rewound, so an event that has handed out its items gives
    // none in a later save, and a test that saves again needs a new Pull.
    auto next = std::make_shared<int>(0);
    return [=](TXpgElement* sender, bool& more) {
        // A null sender asks whether there is anything to write at all. The answer must not use up
        // an item, so the counter stays as it is.
        if (!sender) {
            more = n > 0;
            return;
        }
        // With n = 2 the calls fill items 0 and 1, and the third finds the counter at 2 and ends
        // the sequence without touching the element.
        more = *next < n;
        // The cast is unchecked: TItem has to be the element type that the event's owner sends.
        if (more) fill(*static_cast<TItem*>(sender), (*next)++);
    };
}

// Wraps the children in a worksheet root. It serves for the text to load as well as the text
// expected from SaveCompact, so both use the same namespace text; withR is needed as soon as an
// r:id occurs inside.
std::string Worksheet(const std::string& inside, bool withR = false) {
    return "<worksheet" + Ns(withR) + ">" + inside + "</worksheet>";
}

} // namespace

// ---- worksheets --------------------------------------------------------------------------------

TEST(SmlWorksheet, ACellsMarksAndElementsInsideItsFormulaAreReadWithoutAReport) {
    Doc d;
    TCT_Worksheet& ws = d.doc.GetWorksheet();
    std::vector<std::string> seen;
    // Runs for each cell as it is read. The cell has to be turned into text here, because sender
    // is the streamed element and not an entry in a list that could be looked at after the load.
    ws.FSheetData.FRow.FOnReadC = [&](TXpgElement* sender) {
        auto* c = static_cast<TCT_Cell*>(sender);
        seen.push_back(U8(c->FR) + " f" + U8(c->FF.FContent) + " v" + U8(c->FV) + " vm" +
                       std::to_string(c->FVm) + (c->FPh ? " ph" : "") + " spans" +
                       U8(ws.FSheetData.FRow.FSpansXpgList.GetDelimitedText()));
    };
    d.Load(Worksheet("<sheetData><row r=\"1\" spans=\"1:2 4:4\"><c r=\"A1\" vm=\"3\" ph=\"1\">"
                     "<f>SUM(A2)<zz a=\"1\"><yy/></zz></f><v>2</v></c></row></sheetData>"));
    // The formula text is SUM(A2) alone: zz and the yy nested in it add neither text nor a notice,
    // and the value after the formula is still found. The spans of the row are known by the time
    // its cell arrives.
    EXPECT_EQ(seen, (std::vector<std::string>{"A1 fSUM(A2) v2 vm3 ph spans1:2 4:4"}));
    EXPECT_TRUE(d.notices.empty()) << d.notices.front();
}

// Clearing a formula resets its attributes and keeps its text; clearing the
// cell that holds it empties both, so the next cell of a stream starts
// without the last one's formula.
TEST(SmlWorksheet, AFormulaKeepsItsTextWhenClearedAndItsCellDoesNot) {
    Doc d;
    // A cell of its own, outside any row; it is given the document it belongs to.
    TCT_Cell cell(&d.doc);
    cell.FF.FContent = u"A1*2";
    cell.FF.FRef = u"B1:B2";
    cell.FF.FCa = true;
    cell.FF.Clear();
    EXPECT_EQ(U8(cell.FF.FContent), "A1*2");
    EXPECT_TRUE(cell.FF.FRef.empty());
    EXPECT_FALSE(cell.FF.FCa);
    // The range was emptied by the Clear above, so it is set again to give the cell's Clear an
    // attribute of the formula to remove as well as its text.
    cell.FF.FRef = u"B1:B2";
    cell.Clear();
    EXPECT_TRUE(cell.FF.FContent.empty());
    EXPECT_TRUE(cell.FF.FRef.empty());
    // CheckAssigned gives 0 when nothing differs from the empty state, which covers the fields
    // that are not checked one by one.
    EXPECT_EQ(cell.CheckAssigned(), 0);
}

TEST(SmlWorksheet, RowsCellsAndColumnsStreamThroughTheirEvents) {
    Doc d;
    TCT_Worksheet& ws = d.doc.GetWorksheet();
    std::vector<std::string> seen;
    ws.FSheetData.FRow.FOnReadC = [&](TXpgElement* sender) {
        auto* c = static_cast<TCT_Cell*>(sender);
        // The row's attributes are read when its cells are delivered.
        seen.push_back(U8(c->FR) + "@" + std::to_string(ws.FSheetData.FRow.FR) + " t" +
                       std::to_string(c->FT) + " v" + U8(c->FV) + " f" + U8(c->FF.FContent) +
                       (c->FF.FT == stcftShared ? " shared" + std::to_string(c->FF.FSi) : ""));
    };
    // The row's event comes after those of its cells, so row1 stands behind A1 and B1 in the
    // expected list. Code that needs the row while handling a cell has to read FSheetData.FRow, as
    // the cell event here does.
    ws.FSheetData.FOnReadRow = [&](TXpgElement* sender) {
        auto* r = static_cast<TCT_Row*>(sender);
        // The cast gives "30" for the height; to_string on a floating-point value would add
        // decimals.
        seen.push_back("row" + std::to_string(r->FR) + " level" + std::to_string(r->FOutlineLevel) +
                       " ht" + std::to_string(int(r->FHt)));
    };
    // The column event sits on the document and not on the worksheet's column list. The one
    // handler receives the columns of both cols elements.
    d.doc.FOnReadWorksheetColsCol = [&](TXpgElement* sender) {
        auto* c = static_cast<TCT_Col*>(sender);
        seen.push_back("col" + std::to_string(c->FMin) + "-" + std::to_string(c->FMax));
    };
    ws.FMergeCells.FOnReadMergeCell = [&](TXpgElement* sender) {
        seen.push_back("merge " + U8(static_cast<TCT_MergeCell*>(sender)->FRef));
    };
    ws.FHyperlinks.FOnReadHyperlink = [&](TXpgElement* sender) {
        auto* h = static_cast<TCT_Hyperlink*>(sender);
        seen.push_back("link " + U8(h->FRef) + " " + U8(h->FR_Id) + " " + U8(h->FLocation));
    };
    d.Load(Worksheet("<dimension ref=\"A1:C2\"/><cols><col min=\"1\" max=\"2\" width=\"9\"/></cols>"
                     "<cols><col min=\"3\" max=\"3\"/></cols><sheetData>"
                     "<row r=\"1\" outlineLevel=\"2\" ht=\"30\"><c r=\"A1\" t=\"s\"><v>12</v></c>"
                     "<c r=\"B1\"><f t=\"shared\" ref=\"B1:B2\" si=\"0\">A1*2</f><v>4</v></c></row>"
                     "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>6</v></c>"
                     "<c r=\"C2\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
                     "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells>"
                     "<hyperlinks><hyperlink ref=\"C2\" r:id=\"rId3\"/><hyperlink ref=\"A2\" "
                     "location=\"S!A1\"/></hyperlinks>",
                     true));
    EXPECT_TRUE(d.notices.empty()) << d.notices.front();
    // The number after t is the value of the type enumerator: 4 for "s", 1 for a cell without a
    // type and 6 for "inlineStr". C2 has an empty v because its text stands in the is element. In
    // the links a missing r:id or location leaves an empty place, hence the two blanks before S!A1
    // and the blank after rId3.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "col1-2", "col3-3", "A1@1 t4 v12 f", "B1@1 t1 v4 fA1*2 shared0",
                        "row1 level2 ht30", "B2@2 t1 v6 f shared0", "C2@2 t6 v f",
                        "row2 level0 ht0", "merge A1:B1", "link C2 rId3 ", "link A2  S!A1"}));
    EXPECT_EQ(U8(ws.FDimension.FRef), "A1:C2");
    // The groups themselves are kept in a list, one for each cols element, even though their
    // columns went through the event.
    EXPECT_EQ(ws.FColsXpgList.Count(), 2);
}

TEST(SmlWorksheet, RowsCellsAndColumnsAreWrittenFromTheirEvents) {
    Doc d;
    d.MainNamespace(true);
    TCT_Worksheet& ws = d.doc.GetWorksheet();
    ws.FDimension.FRef = U16("A1:C3");
    // An empty group is needed as the place to write into: its col elements come from the
    // document's event.
    ws.FColsXpgList.Add();
    d.doc.FOnWriteWorksheetColsCol = Pull<TCT_Col>(2, [](TCT_Col& c, int i) {
        // Starting from a cleared element keeps the values of the item before it out of this one.
        // The event must set everything an item needs.
        c.Clear();
        c.FMin = c.FMax = i * 2; // 0 for the first: min and max are written anyway
        if (i == 1) {
            c.FWidth = 12.5;
            // The width has a flag of its own that is set along with the value. The first column
            // sets neither, and no width is expected for it.
            c.FWidthSet = true;
            c.FCustomWidth = true;
        }
    });
    ws.FSheetData.FOnWriteRow = Pull<TCT_Row>(3, [](TCT_Row& r, int i) {
        // Row 2 gets a style and an outline level, and row 3 is expected with its number alone, so
        // nothing of row 2 may remain.
        r.Clear();
        r.FR = i + 1;
        if (i == 1) {
            r.FS = 4;
            r.FCustomFormat = true;
            r.FOutlineLevel = 1;
        }
    });
    // Written by hand because the cells depend on the row. The event is called for the cells of
    // all three rows, and it finds the current one in FSheetData.FRow, where the row event has
    // just filled in the number.
    ws.FSheetData.FRow.FOnWriteC = [&ws](TXpgElement* sender, bool& more) {
        TCT_Row& row = ws.FSheetData.FRow;
        // Static, so the position lasts from one call to the next; it also outlasts a save, which
        // is why it goes back to 0 when the cells run out.
        static int given = 0;
        // Returning without an answer leaves more as the caller passed it. Rows 2 and 3 come out
        // empty this way, which relies on the writer passing in false.
        if (row.FR != 1 || !sender) return;
        // Calls with given at 0 to 3 deliver A1 to D1; the fifth call for row 1 finds 4, ends the
        // row and resets the counter.
        more = given < 4;
        if (!more) {
            given = 0;
            return;
        }
        auto& c = *static_cast<TCT_Cell*>(sender);
        switch (given++) {
        case 0:
            c.FR = U16("A1");
            // The value of such a cell is an index into the shared strings, handed over as text.
            c.FT = stctS;
            c.FV = U16("70000");
            break;
        case 1:
            c.FR = U16("B1");
            c.FS = 2;
            // The quotes and the ampersand are plain characters here and have to come out as
            // entities.
            c.FF.FContent = U16("A1&\"x\"");
            c.FV = U16("3");
            break;
        case 2:
            c.FR = U16("C1");
            // A cell that takes part in a shared formula has just the type and the index. The
            // formula element is written without text, and the index appears even though it is 0.
            c.FF.FT = stcftShared;
            c.FF.FSi = 0;
            c.FV = U16("1.5");
            break;
        case 3:
            c.FR = U16("D1"); // r and s only
            c.FS = 1;
            break;
        }
    };
    // The second range has an empty reference and is still written, so an event that wants to
    // leave out a range must not hand it over at all.
    ws.FMergeCells.FOnWriteMergeCell = Pull<TCT_MergeCell>(
        2, [](TCT_MergeCell& m, int i) { m.FRef = i == 0 ? U16("A1:B1") : U16(""); });
    ws.FHyperlinks.FOnWriteHyperlink = Pull<TCT_Hyperlink>(1, [](TCT_Hyperlink& h, int) {
        h.FRef = U16("A2");
        // The apostrophes around the sheet name come out as &apos; in the attribute.
        h.FLocation = U16("'S 2'!A1");
    });
    // The parts come in the writer's fixed order: dimension, columns, rows, merged ranges, links.
    // A row without cells still gets a separate end tag, while a cell with r and s alone closes
    // itself. The merged ranges carry no count, because none was set.
    EXPECT_EQ(
        d.SaveCompact<TCT_Worksheet>(),
        Worksheet(
            "<dimension ref=\"A1:C3\"/><cols><col min=\"0\" max=\"0\"/>"
            "<col min=\"2\" max=\"2\" width=\"12.5\" customWidth=\"1\"/></cols><sheetData>"
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>70000</v></c>"
            "<c r=\"B1\" s=\"2\"><f>A1&amp;&quot;x&quot;</f><v>3</v></c>"
            "<c r=\"C1\"><f t=\"shared\" si=\"0\"/><v>1.5</v></c><c r=\"D1\" s=\"1\"/></row>"
            "<row r=\"2\" s=\"4\" customFormat=\"1\" outlineLevel=\"1\"></row><row r=\"3\"></row>"
            "</sheetData><mergeCells><mergeCell ref=\"A1:B1\"/><mergeCell ref=\"\"/></mergeCells>"
            "<hyperlinks><hyperlink ref=\"A2\" location=\"&apos;S 2&apos;!A1\"/></hyperlinks>",
            true));
    // A cleared worksheet keeps the merged-range and hyperlink events, so the
    // next sheet written through the document streams its own.
    ws.Clear();
    EXPECT_TRUE(bool(ws.FMergeCells.FOnWriteMergeCell));
    // An event with no items answers no to the null question, so not even an empty mergeCells
    // element is written.
    ws.FMergeCells.FOnWriteMergeCell = Pull<TCT_MergeCell>(0, [](TCT_MergeCell&, int) {});
    ws.FHyperlinks.FOnWriteHyperlink = nullptr;
    ws.FSheetData.FOnWriteRow = nullptr;
    // The column event belongs to the document, so clearing the worksheet is no way to remove it;
    // it is taken off here by itself.
    d.doc.FOnWriteWorksheetColsCol = nullptr;
    // The dimension and the column group set before are gone after Clear. What remains is
    // sheetData, which a worksheet writes even without rows.
    EXPECT_EQ(d.SaveCompact<TCT_Worksheet>(), Worksheet("<sheetData></sheetData>", true));
}

TEST(SmlWorksheet, ContainersReadAndWrittenBack) {
    // Read and written differ where the writer normalises: values at their defaults are dropped
    // (sort="1" of the protection), passwords come out in capitals, names that are no known value
    // disappear (function="bogus"), and the colour of a data bar moves behind its thresholds.
    const struct {
        const char* name;
        const char* read;
        // The expected children, given without sheetData unless the case itself is about it; the
        // loop puts that element in.
        const char* written;
    } cases[] = {
        {"sheet properties",
         "<sheetPr published=\"0\" codeName=\"S\"><tabColor rgb=\"FFFF0000\"/><outlinePr "
         "summaryBelow=\"0\"/><pageSetUpPr fitToPage=\"1\"/></sheetPr>",
         "<sheetPr published=\"0\" codeName=\"S\"><tabColor rgb=\"FFFF0000\"/><outlinePr "
         "summaryBelow=\"0\"/><pageSetUpPr fitToPage=\"1\"/></sheetPr>"},
        {"outline properties at their defaults",
         "<sheetPr><outlinePr summaryBelow=\"1\" summaryRight=\"1\"/></sheetPr>", ""},
        {"format properties write the row height", "<sheetFormatPr baseColWidth=\"10\"/>",
         "<sheetFormatPr baseColWidth=\"10\" defaultRowHeight=\"0\"/>"},
        {"format properties at their defaults", "<sheetFormatPr baseColWidth=\"8\"/>", ""},
        {"a second sheetPr adds to the first",
         "<sheetPr codeName=\"A\" filterMode=\"1\"/><sheetPr codeName=\"B\" "
         "enableFormatConditionsCalculation=\"false\"/>",
         "<sheetPr codeName=\"B\" filterMode=\"1\" enableFormatConditionsCalculation=\"0\"/>"},
        {"protection",
         "<sheetProtection password=\"cc1a\" sheet=\"1\" formatCells=\"0\" sort=\"1\"/>",
         "<sheetProtection password=\"CC1A\" sheet=\"1\" formatCells=\"0\"/>"},
        {"a password that is no number", "<sheetProtection password=\"xyz\" sheet=\"1\"/>",
         "<sheetProtection sheet=\"1\"/>"},
        {"protected ranges",
         "<protectedRanges><protectedRange password=\"83AF\" sqref=\"A1:B2  D4\" "
         "name=\"P\"/></protectedRanges>",
         "<protectedRanges><protectedRange password=\"83AF\" sqref=\"A1:B2  D4\" "
         "name=\"P\"/></protectedRanges>"},
        {"scenarios",
         "<scenarios current=\"1\" sqref=\"A1 B2\"><scenario name=\"S\" count=\"2\"><inputCells "
         "r=\"A1\" val=\"1\"/><inputCells r=\"B2\" val=\"\"/></scenario></scenarios>",
         "<scenarios current=\"1\" sqref=\"A1 B2\"><scenario name=\"S\" count=\"2\"><inputCells "
         "r=\"A1\" val=\"1\"/><inputCells r=\"B2\" val=\"\"/></scenario></scenarios>"},
        {"data consolidation",
         "<dataConsolidate function=\"bogus\" topLabels=\"1\"><dataRefs count=\"1\"><dataRef "
         "ref=\"A1:B2\" sheet=\"S\"/></dataRefs></dataConsolidate>",
         "<dataConsolidate topLabels=\"1\"><dataRefs count=\"1\"><dataRef ref=\"A1:B2\" "
         "sheet=\"S\"/></dataRefs></dataConsolidate>"},
        {"ignored errors",
         "<ignoredErrors><ignoredError sqref=\"A1\" numberStoredAsText=\"1\"/></ignoredErrors>",
         "<ignoredErrors><ignoredError sqref=\"A1\" numberStoredAsText=\"1\"/></ignoredErrors>"},
        {"an element inside a leaf is skipped with its attributes",
         "<ignoredErrors><ignoredError sqref=\"A1\" numberStoredAsText=\"1\"><zz sqref=\"B2\" "
         "formula=\"1\"/></ignoredError></ignoredErrors>",
         "<ignoredErrors><ignoredError sqref=\"A1\" numberStoredAsText=\"1\"/></ignoredErrors>"},
        {"smart tags",
         "<smartTags><cellSmartTags r=\"A1\"><cellSmartTag type=\"0\"><cellSmartTagPr key=\"\" "
         "val=\"v\"/></cellSmartTag></cellSmartTags></smartTags>",
         "<smartTags><cellSmartTags r=\"A1\"><cellSmartTag type=\"0\"><cellSmartTagPr key=\"\" "
         "val=\"v\"/></cellSmartTag></cellSmartTags></smartTags>"},
        {"references to other parts",
         "<drawing r:id=\"rId1\"/><legacyDrawing r:id=\"rId2\"/><picture "
         "r:id=\"rId3\"/><tableParts count=\"1\"><tablePart r:id=\"rId4\"/></tableParts>",
         "<drawing r:id=\"rId1\"/><legacyDrawing r:id=\"rId2\"/><picture "
         "r:id=\"rId3\"/><tableParts count=\"1\"><tablePart r:id=\"rId4\"/></tableParts>"},
        {"OLE objects and controls are written back",
         "<oleObjects><oleObject progId=\"P\" shapeId=\"1025\" "
         "r:id=\"rId1\"/></oleObjects><controls><control shapeId=\"1\" r:id=\"rId2\"/></controls>",
         "<oleObjects><oleObject progId=\"P\" shapeId=\"1025\" "
         "r:id=\"rId1\"/></oleObjects><controls><control shapeId=\"1\" r:id=\"rId2\"/></controls>"},
        {"a data bar without a colour gets an empty one after its thresholds",
         "<conditionalFormatting sqref=\"A1:A5\"><cfRule type=\"dataBar\" priority=\"1\">"
         "<dataBar minLength=\"0\"><cfvo type=\"min\"/><cfvo type=\"max\"/></dataBar></cfRule>"
         "</conditionalFormatting>",
         "<conditionalFormatting sqref=\"A1:A5\"><cfRule type=\"dataBar\" priority=\"1\">"
         "<dataBar minLength=\"0\"><cfvo type=\"min\"/><cfvo type=\"max\"/><color/></dataBar>"
         "</cfRule></conditionalFormatting>"},
        {"a data bar keeps its colour after its thresholds",
         "<conditionalFormatting sqref=\"A1\"><cfRule type=\"dataBar\" priority=\"2\"><dataBar>"
         "<color rgb=\"FF638EC6\"/><cfvo type=\"num\" val=\"0\"/><cfvo type=\"max\"/></dataBar>"
         "</cfRule></conditionalFormatting>",
         "<conditionalFormatting sqref=\"A1\"><cfRule type=\"dataBar\" priority=\"2\"><dataBar>"
         "<cfvo type=\"num\" val=\"0\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar>"
         "</cfRule></conditionalFormatting>"},
        {"a data bar without thresholds holds nothing",
         "<conditionalFormatting sqref=\"A1\"><cfRule type=\"dataBar\" priority=\"1\">"
         "<dataBar showValue=\"0\"/></cfRule></conditionalFormatting>",
         "<conditionalFormatting sqref=\"A1\"><cfRule type=\"dataBar\" priority=\"1\">"
         "<dataBar showValue=\"0\"/></cfRule></conditionalFormatting>"},
        {"a row's extension list is kept",
         "<sheetData/><extLst><ext uri=\"{x}\"><a/></ext></extLst>",
         "<sheetData></sheetData><extLst><ext uri=\"{x}\"><a></a></ext></extLst>"},
    };
    for (const auto& c : cases) {
        Doc d;
        d.Load(Worksheet(c.read, true));
        // None of the cases may cause a notice, including those with unknown values or an element
        // inside a leaf.
        EXPECT_TRUE(d.notices.empty()) << c.name << ": " << d.notices.front();
        d.MainNamespace(true);
        std::string inside = c.written;
        // A case that spells out sheetData is compared as it stands. The others get it inserted in
        // front of the first child that is written after it.
        if (inside.find("<sheetData") == std::string::npos) {
            // sheetData is always written, after the format properties.
            size_t at = inside.find("<sheetProtection");
            // Takes the first name from this list that occurs in the text. The names therefore
            // have to stand in the order in which the writer puts them out: with two of them in
            // one case, a later name tried first would put sheetData between them. For the
            // references to other parts "<drawing" is found at 0, so sheetData goes to the very
            // front.
            for (const char* after : {"<protectedRanges", "<scenarios", "<dataConsolidate",
                                      "<conditionalFormatting", "<ignoredErrors", "<smartTags", "<drawing",
                                      "<oleObjects"})
                if (at == std::string::npos) at = inside.find(after);
            // No such child means that all of the text belongs before sheetData, as with the sheet
            // properties, or that the text is empty. A new case with another element that follows
            // sheetData needs its name in the list above, or the insertion lands behind it.
            if (at == std::string::npos) at = inside.size();
            inside.insert(at, "<sheetData></sheetData>");
        }
        EXPECT_EQ(d.SaveCompact<TCT_Worksheet>(), Worksheet(inside, true)) << c.name;
    }
}

TEST(SmlWorksheet, OleObjectsAndControlsAreKeptForTheReader) {
    Doc d;
    d.Load(Worksheet("<oleObjects><oleObject progId=\"P\" dvAspect=\"DVASPECT_ICON\" "
                     "oleUpdate=\"nope\" shapeId=\"1025\"/>"
                     "</oleObjects>"));
    const TCT_OleObject* ole = d.doc.GetWorksheet().FOleObjects.FOleObjectXpgList.GetItems(0);
    EXPECT_EQ(ole->FDvAspect, stdaDVASPECT_ICON);
    // An oleUpdate that is no known name is kept as 255, distinct from the named values, and does
    // not stop the reading of the shapeId that follows.
    EXPECT_EQ(ole->FOleUpdate, 255);
    EXPECT_EQ(ole->FShapeId, 1025);
}

// ---- shared strings
// ------------------------------------------------------------------------------

TEST(SmlSharedStrings, StringsAreReadOneByOne) {
    Doc d;
    std::vector<std::string> seen;
    // Builds one line for each string: the plain text in square brackets, each formatted run in
    // round ones and each phonetic run in braces. The brackets make blanks at the ends of a text
    // visible.
    d.doc.GetSst().FOnReadSi = [&](TXpgElement* sender) {
        auto* si = static_cast<TCT_Rst*>(sender);
        std::string text = "[" + U8(si->_FT) + "]";
        for (int i = 0; i < si->FRXpgList.Count(); ++i) {
            TCT_RElt* run = si->FRXpgList.GetItems(i);
            // An empty b or u element counts as switched on: b without a val reads as true and u
            // without one as a single underline.
            text += "(" + U8(run->FT) + (run->FRPr.FB.FVal ? " bold" : "") +
                    (run->FRPr.FU.FVal == stuvSingle ? " u" : "") + ")";
        }
        for (int i = 0; i < si->FRPhXpgList.Count(); ++i)
            text += "{" + U8(si->FRPhXpgList.GetItems(i)->FT) + "}";
        // The strings arrive one at a time and are noted here in the order of the file, which
        // matters because cells refer to them by position.
        seen.push_back(text);
    };
    d.Load("<sst" + Ns() +
           " count=\"4\" uniqueCount=\"4\"><si><t>  not trimmed  </t></si>"
           "<si><t xml:space=\"preserve\">  kept  </t></si>"
           "<si><r><rPr><b/><u/></rPr><t xml:space=\"preserve\"> bold </t></r><r><t> plain "
           "</t></r></si>"
           "<si><t>\u6771</t><rPh sb=\"0\" eb=\"1\"><t>\u30c8\u30a6</t></rPh><phoneticPr "
           "fontId=\"1\" type=\"noConversion\"/></si>"
           "</sst>");
    EXPECT_TRUE(d.notices.empty()) << d.notices.front();
    // Blanks around a text stay, with xml:space or without.
    EXPECT_EQ(seen, (std::vector<std::string>{"[  not trimmed  ]", "[  kept  ]",
                                              "[]( bold  bold u)( plain )",
                                              "[\u6771]{\u30c8\u30a6}"}));
}

TEST(SmlSharedStrings, StringsAreWrittenFromTheEvent) {
    Doc d;
    d.MainNamespace();
    TCT_Sst& sst = d.doc.GetSst();
    // The count is set by hand and not derived from the event. uniqueCount is left unset and does
    // not appear.
    sst.FCount = 3;
    // The event does not clear the item itself. The third string is expected without the runs of
    // the second, so each call has to find an empty one.
    sst.FOnWriteSi = Pull<TCT_Rst>(3, [](TCT_Rst& si, int i) {
        // The leading blank makes the writer add xml:space="preserve"; the text "b" further down
        // is written without it.
        if (i == 0) si._FT = U16(" lead");
        if (i == 1) {
            TCT_RElt* run = si.FRXpgList.Add();
            run->FT = U16("b");
            run->FRPr.FB.FVal = true;
            run->FRPr.FU.FVal = stuvSingle;
            run->FRPr.FRFont.FVal = U16("Arial");
            // A run with nothing in it is kept as an empty r element, so the number of runs stays
            // the same.
            si.FRXpgList.Add();
        }
        // The third stays empty and is still written.
    });
    EXPECT_EQ(d.SaveCompact<TCT_Sst>(),
              "<sst" + Ns() +
                  " count=\"3\"><si><t xml:space=\"preserve\"> lead</t></si>"
                  "<si><r><rPr><rFont val=\"Arial\"/><b/><u/></rPr><t>b</t></r><r/></si>"
                  "<si><t/></si></sst>");
}

// ---- comments
// ---------------------------------------------------------------------------------------

TEST(SmlComments, CommentsAndAuthorsAreRead) {
    Doc d;
    std::vector<std::string> seen;
    d.doc.GetComments().FCommentList.FOnReadComment = [&](TXpgElement* sender) {
        auto* c = static_cast<TCT_Comment*>(sender);
        // The text is taken from the comment's plain text alone. The second comment holds its text
        // in a run, so its entry ends with nothing, and its missing authorId reads as 0.
        seen.push_back(U8(c->FRef) + "/" + std::to_string(c->FAuthorId) + "/" + U8(c->FText._FT));
    };
    d.Load("<comments" + Ns() +
           "><authors><author>A</author><author/><author>C</author></authors>"
           "<commentList><comment ref=\"B2\" authorId=\"2\"><text><t>hi</t></text></comment>"
           "<comment ref=\"C3\"><text><r><t>run</t></r></text></comment></commentList></comments>");
    const TStringXpgList& authors = d.doc.GetComments().FAuthors.FAuthorXpgList;
    // The empty author has to keep its place, because authorId is a position in this list: the
    // comment with authorId 2 means "C", and dropping the empty entry would leave no author at 2.
    ASSERT_EQ(authors.Count(), 3);
    EXPECT_EQ(U8(authors.GetItems(1)), "");
    EXPECT_EQ(U8(authors.GetItems(2)), "C");
    EXPECT_EQ(seen, (std::vector<std::string>{"B2/2/hi", "C3/0/"}));
}

TEST(SmlComments, CommentsAreWrittenFromTheEvent) {
    Doc d;
    d.MainNamespace();
    TCT_Comments& comments = d.doc.GetComments();
    comments.FAuthors.FAuthorXpgList.Add(U16("Ann & Bo"));
    // Three items are announced and the middle one stays empty. It is left out without ending the
    // list, unlike a shared string, which is written even when empty because its position counts.
    comments.FCommentList.FOnWriteComment = Pull<TCT_Comment>(3, [](TCT_Comment& c, int i) {
        if (i == 1) return; // left empty: not written
        // authorId is not set here and is still written as 0; the guid appears just on the comment
        // that has one.
        c.FRef = U16(i == 0 ? "A1" : "B2");
        c.FText._FT = U16("note");
        if (i == 2) c.FGuid = U16("{G}");
    });
    EXPECT_EQ(
        d.SaveCompact<TCT_Comments>(),
        "<comments" + Ns() +
            "><authors><author>Ann &amp; Bo</author></authors><commentList>"
            "<comment ref=\"A1\" authorId=\"0\"><text><t>note</t></text></comment>"
            "<comment ref=\"B2\" authorId=\"0\" guid=\"{G}\"><text><t>note</t></text></comment>"
            "</commentList></comments>");
}

// ---- the workbook
// -------------------------------------------------------------------------------------

TEST(SmlWorkbook, ReadAndWrittenBack) {
    // Some cases rest on what is written regardless or on defaults. A sheet writes its name,
    // sheetId and r:id even when empty. Calculation settings bring along calcId="125725" when the
    // file gave none, yet that default alone writes nothing. "yes" reads as false and "T" as true,
    // and an id without its prefix comes back as r:id.
    const struct {
        const char* name;
        const char* read;
        const char* written;
    } cases[] = {
        {"sheets",
         "<sheets><sheet r:id=\"rId2\" state=\"veryHidden\" sheetId=\"5\" name=\"A &amp; "
         "B\"/><sheet name=\"X\" state=\"bogus\"/></sheets>",
         "<sheets><sheet name=\"A &amp; B\" sheetId=\"5\" state=\"veryHidden\" "
         "r:id=\"rId2\"/><sheet name=\"X\" sheetId=\"0\" r:id=\"\"/></sheets>"},
        {"a view at its defaults",
         "<bookViews><workbookView tabRatio=\"600\" showSheetTabs=\"1\"/></bookViews>",
         "<bookViews><workbookView/></bookViews>"},
        {"view flags",
         "<bookViews><workbookView showSheetTabs=\"yes\" minimized=\"T\" "
         "activeTab=\"1\"/></bookViews>",
         "<bookViews><workbookView minimized=\"1\" showSheetTabs=\"0\" "
         "activeTab=\"1\"/></bookViews>"},
        {"calculation id alone", "<calcPr calcId=\"191029\"/>", "<calcPr calcId=\"191029\"/>"},
        {"calculation at its defaults", "<calcPr fullPrecision=\"1\"/>", ""},
        {"calculation settings", "<calcPr calcMode=\"manual\" iterateDelta=\"0.001\"/>",
         "<calcPr calcId=\"125725\" calcMode=\"manual\" iterateDelta=\"0.001\"/>"},
        {"workbook properties",
         "<workbookPr showObjects=\"NONE\" defaultThemeVersion=\"124226\" date1904=\"true\"/>",
         "<workbookPr date1904=\"1\" showObjects=\"none\" defaultThemeVersion=\"124226\"/>"},
        {"protection and sharing",
         "<fileSharing reservationPassword=\"ab12\"/><workbookProtection lockStructure=\"1\"/>",
         "<fileSharing reservationPassword=\"AB12\"/><workbookProtection lockStructure=\"1\"/>"},
        {"function groups at their defaults", "<functionGroups builtInGroupCount=\"16\"/>", ""},
        {"external references",
         "<externalReferences><externalReference id=\"rId9\"/></externalReferences>",
         "<externalReferences><externalReference r:id=\"rId9\"/></externalReferences>"},
        {"custom views",
         "<customWorkbookViews><customWorkbookView name=\"V\" guid=\"{1}\"/></customWorkbookViews>",
         "<customWorkbookViews><customWorkbookView name=\"V\" guid=\"{1}\" windowWidth=\"0\" "
         "windowHeight=\"0\" activeSheetId=\"0\"/></customWorkbookViews>"},
        {"recovery records",
         "<fileRecoveryPr/><fileRecoveryPr crashSave=\"1\"/><fileRecoveryPr autoRecover=\"0\"/>",
         "<fileRecoveryPr/><fileRecoveryPr crashSave=\"1\"/><fileRecoveryPr autoRecover=\"0\"/>"},
        {"web publishing", "<webPublishing targetScreenSize=\"1024x768\" dpi=\"96\"/>",
         "<webPublishing targetScreenSize=\"1024x768\"/>"},
        {"size, smart tags and published objects",
         "<oleSize ref=\"A1:B2\"/><smartTagPr show=\"noIndicator\" embed=\"1\"/><webPublishObjects "
         "count=\"1\"><webPublishObject id=\"1\" divId=\"d\" destinationFile=\"f\"/>"
         "</webPublishObjects>",
         "<oleSize ref=\"A1:B2\"/><smartTagPr embed=\"1\" show=\"noIndicator\"/>"
         "<webPublishObjects count=\"1\"><webPublishObject id=\"1\" divId=\"d\" "
         "destinationFile=\"f\"/></webPublishObjects>"},
    };
    for (const auto& c : cases) {
        Doc d;
        d.Load("<workbook" + Ns(true) + ">" + c.read + "</workbook>");
        EXPECT_TRUE(d.notices.empty()) << c.name << ": " << d.notices.front();
        d.MainNamespace(true);
        std::string inside = c.written;
        // With nothing left to write the root closes itself, so an empty expectation needs its own
        // form and not a pair of tags.
        EXPECT_EQ(d.SaveCompact<TCT_Workbook>(),
                  inside.empty() ? "<workbook" + Ns(true) + "/>"
                                 : "<workbook" + Ns(true) + ">" + inside + "</workbook>")
            << c.name;
    }
}

TEST(SmlWorkbook, DefinedNamesStreamOneByOne) {
    Doc d;
    std::vector<std::string> seen;
    // The event hangs on the container in the workbook and gets each name complete with its text,
    // which is the formula or range it stands for.
    d.doc.GetWorkbook().FDefinedNames.FOnReadDefinedName = [&](TXpgElement* sender) {
        auto* n = static_cast<TCT_DefinedName*>(sender);
        seen.push_back(U8(n->FName) + "=" + U8(n->FContent) + " local" +
                       std::to_string(n->FLocalSheetId) + (n->FHidden ? " hidden" : ""));
    };
    d.Load("<workbook" + Ns() +
           "><definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\" "
           "hidden=\"1\">S!$A$1:$B$2</definedName><definedName name=\"Empty\"/>"
           "<definedName name=\"X\">1<zz/></definedName></definedNames></workbook>");
    // A name without localSheetId shows -1. The first sheet has the index 0, so 0 could not mark a
    // name that belongs to the whole workbook.
    EXPECT_EQ(seen, (std::vector<std::string>{"_xlnm.Print_Area=S!$A$1:$B$2 local0 hidden",
                                              "Empty= local-1", "X=1 local-1"}));
    // A defined name has no children: zz is skipped without a report.
    EXPECT_TRUE(d.notices.empty());
}

TEST(SmlWorkbook, DefinedNamesAreWrittenOnlyWhenTheWorkbookHasSome) {
    Doc d;
    d.MainNamespace(true);
    TCT_Workbook& wb = d.doc.GetWorkbook();
    wb.FSheets.FSheetXpgList.Add()->FName = U16("S");
    // The first save shows no calcPr, so an id of 0 does not count as a setting. In the second
    // save another setting causes the element to be written, and then the 0 appears with it.
    wb.FCalcPr.FCalcId = 0;
    wb.FDefinedNames.FOnWriteDefinedName = Pull<TCT_DefinedName>(2, [](TCT_DefinedName& n, int i) {
        n.Clear();
        n.FName = U16(i == 0 ? "A" : "B");
        n.FContent = U16("S!$A$1");
        // 0 is away from the default of -1, so it is written; name A leaves the default and gets
        // no attribute.
        if (i == 1) n.FLocalSheetId = 0;
    });
    const std::string sheets = "<sheets><sheet name=\"S\" sheetId=\"0\" r:id=\"\"/></sheets>";
    // The event for the single names is set, but nothing has announced the definedNames element,
    // so neither it nor the names appear.
    EXPECT_EQ(d.SaveCompact<TCT_Workbook>(), "<workbook" + Ns(true) + ">" + sheets + "</workbook>");

    // A new event with its counter at 0, so both names are available whatever the save before may
    // have drawn from the old one.
    wb.FDefinedNames.FOnWriteDefinedName = Pull<TCT_DefinedName>(2, [](TCT_DefinedName& n, int i) {
        n.Clear();
        n.FName = U16(i == 0 ? "A" : "B");
        n.FContent = U16("S!$A$1");
        if (i == 1) n.FLocalSheetId = 0;
    });
    // This event stands for the container: one item means that the definedNames element is written
    // once, and its names then come from the event set above.
    wb.FOnWriteDefinedNames = Pull<TCT_DefinedNames>(1, [](TCT_DefinedNames&, int) {});
    wb.FCalcPr.FFullCalcOnLoad = true;
    EXPECT_EQ(d.SaveCompact<TCT_Workbook>(),
              "<workbook" + Ns(true) + ">" + sheets +
                  "<definedNames><definedName name=\"A\">S!$A$1</definedName>"
                  "<definedName name=\"B\" localSheetId=\"0\">S!$A$1</definedName></definedNames>"
                  "<calcPr calcId=\"0\" fullCalcOnLoad=\"1\"/></workbook>");
}


// ---- the table part ----------------------------------------------------------------------------

// A table's "id", "displayName" and "ref" and a column's "id" and "name"
// are always written; other values only away from their defaults, the
// format ids as the text the file holds, a column's formulas with their
// text, and "mapId" and "xpath" of an XML mapping whenever it is written.
TEST(SmlTable, ReadAndWrittenBack) {
    // The start of a table with a single column, shared by the cases that look at what is inside
    // one; columnEnd closes the same two elements.
    const std::string column = "<tableColumns><tableColumn id=\"1\" name=\"A\">";
    const std::string columnEnd = "</tableColumn></tableColumns>";
    // attributes goes into the start tag of the table and read becomes its content. written is the
    // rest after the namespace, so it includes the end of the start tag and, where there are
    // children, the closing table tag.
    const struct {
        const char* name;
        // Strings and not character pointers, because some cases are put together from column and
        // columnEnd.
        std::string attributes, read, written;
    } cases[] = {
        {"only the range", " ref=\"A1:B2\"", "", " id=\"0\" displayName=\"\" ref=\"A1:B2\"/>"},
        {"values at their defaults",
         " ref=\"A1:B2\" headerRowCount=\"1\" totalsRowShown=\"1\" tableType=\"worksheet\"", "",
         " id=\"0\" displayName=\"\" ref=\"A1:B2\"/>"},
        {"values away from their defaults",
         " totalsRowShown=\"0\" tableType=\"xml\" headerRowCount=\"0\" ref=\"A1:B2\" "
         "displayName=\"T\" id=\"3\"",
         "",
         " id=\"3\" displayName=\"T\" ref=\"A1:B2\" tableType=\"xml\" headerRowCount=\"0\" "
         "totalsRowShown=\"0\"/>"},
        {"a table type that is no value", " ref=\"A1:B2\" tableType=\"bogus\"", "",
         " id=\"0\" displayName=\"\" ref=\"A1:B2\"/>"},
        {"format ids that are no numbers",
         " ref=\"A1:B2\" dataDxfId=\"x7\" headerRowDxfId=\"03\"", "",
         " id=\"0\" displayName=\"\" ref=\"A1:B2\" headerRowDxfId=\"03\" dataDxfId=\"x7\"/>"},
        {"formulas, an element inside one dropped", " ref=\"A1:B2\"",
         "<tableColumns count=\"2\"><tableColumn id=\"1\" name=\"A\"><calculatedColumnFormula>"
         "B1*2</calculatedColumnFormula></tableColumn><tableColumn id=\"2\" name=\"B\">"
         "<totalsRowFormula array=\"1\">SUM(x)<zz/></totalsRowFormula></tableColumn>"
         "</tableColumns>",
         " id=\"0\" displayName=\"\" ref=\"A1:B2\"><tableColumns count=\"2\"><tableColumn "
         "id=\"1\" name=\"A\"><calculatedColumnFormula>B1*2</calculatedColumnFormula>"
         "</tableColumn><tableColumn id=\"2\" name=\"B\"><totalsRowFormula array=\"1\">SUM(x)"
         "</totalsRowFormula></tableColumn></tableColumns></table>"},
        {"a column with nothing set still names its id and name", " ref=\"A1:B2\"",
         "<tableColumns><tableColumn/></tableColumns>",
         " id=\"0\" displayName=\"\" ref=\"A1:B2\"><tableColumns><tableColumn id=\"0\" "
         "name=\"\"/></tableColumns></table>"},
        {"a totals function and a data type that are no values", " ref=\"A1:B2\"",
         "<tableColumns><tableColumn id=\"1\" name=\"A\" totalsRowFunction=\"bogus\">"
         "<xmlColumnPr mapId=\"0\" xpath=\"\" xmlDataType=\"bogus\"/>" + columnEnd,
         " id=\"0\" displayName=\"\" ref=\"A1:B2\"><tableColumns><tableColumn id=\"1\" "
         "name=\"A\"/></tableColumns></table>"},
        {"an XML mapping writes its map and path", " ref=\"A1:B2\"",
         column + "<xmlColumnPr denormalized=\"1\"/>" + columnEnd,
         " id=\"0\" displayName=\"\" ref=\"A1:B2\">" + column +
             "<xmlColumnPr mapId=\"0\" xpath=\"\" denormalized=\"1\"/>" + columnEnd + "</table>"},
        {"style information", " ref=\"A1:B2\"",
         "<tableStyleInfo showRowStripes=\"1\" name=\"S\" showFirstColumn=\"0\"/>",
         " id=\"0\" displayName=\"\" ref=\"A1:B2\"><tableStyleInfo name=\"S\" "
         "showRowStripes=\"1\"/></table>"},
    };
    for (const auto& c : cases) {
        Doc d;
        d.Load("<table" + Ns() + c.attributes + ">" + c.read + "</table>");
        // Unknown names for the table type, the totals function and the data type are dropped
        // silently, and so are format ids that are no numbers, which even keep their text: "x7"
        // and "03" come back unchanged.
        EXPECT_TRUE(d.notices.empty()) << c.name << ": " << d.notices.front();
        d.MainNamespace();
        // In the case with the unknown data type the mapping has mapId 0 and an empty path, which
        // amounts to nothing, so the whole xmlColumnPr is left out. With denormalized="1" it has a
        // reason to be written and then names its map and path too.
        EXPECT_EQ(d.SaveCompact<TCT_Table>(), "<table" + Ns() + c.written) << c.name;
    }
}

} // namespace xpgParserXLSX_parts_test

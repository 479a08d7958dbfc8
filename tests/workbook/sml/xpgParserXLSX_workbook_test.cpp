// The repeated entries of the workbook part (windows, sheets, function
// groups, external references, defined names, custom views, pivot caches,
// smart-tag types, published objects) and the published items of a
// worksheet: which values are written and in which order, how relationship
// ids are taken, and what a value that does not convert reads as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sml_test_util.h"

namespace xpgParserXLSX_workbook_test {

using namespace xpgParserXLSX;
using namespace sml_test;
using xpgPElement::TXpgElement;

namespace {

// One case: the children read, the text expected back and the notices expected. The notices
// default to none, so a case may give just three values. Where a report is expected, the case
// gives a piece of its text, such as o:id, and several pieces would have to stand in the order of
// the reports.
struct Case {
    const char* name;
    std::string read, written;
    std::vector<std::string> notices = {};
};

// Bound to the prefix o in the documents read by RoundTrip. It differs from the relationships
// namespace, so o:id shares its local name with r:id but not its namespace.
const std::string kOther = "http://example.com/other";

// The workbook read from `inside` (the r prefix and a prefix o of another
// namespace declared) and written back without its own tags.
std::string RoundTrip(const std::string& inside, std::vector<std::string>* notices) {
    Doc d;
    // The prefix q is a second name for the relationships namespace, which lets a case show that
    // q:id is taken like r:id and written back under r.
    d.Load("<workbook" + Ns(true) + " xmlns:o=\"" + kOther +
           "\" xmlns:q=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
           inside + "</workbook>");
    *notices = d.notices;
    d.MainNamespace(true);
    std::string out = d.SaveCompact<TCT_Workbook>();
    const std::string open = "<workbook" + Ns(true) + ">";
    // When the start tag is not the expected one, the text goes back uncut and the caller's
    // comparison shows it in full. A text shorter than the tag also ends here, because compare
    // stops at its end and finds a difference.
    if (out.compare(0, open.size(), open) != 0) return out; // an empty workbook
    out.erase(0, open.size());
    // Erases from the computed position to the end. The end tag has 11 characters, so a text of 60
    // is cut from position 49 on.
    out.erase(out.size() - std::string("</workbook>").size());
    return out;
}

// Reads and writes one case in a document of its own, then compares the text and the notices. All
// checks are non-fatal, so a wrong text does not hide a wrong notice, and the cases after it still
// run.
void Check(const Case& c) {
    std::vector<std::string> notices;
    EXPECT_EQ(RoundTrip(c.read, &notices), c.written) << c.name;
    // A case without expected notices demands silence by this line: a single report makes the
    // sizes differ.
    EXPECT_EQ(notices.size(), c.notices.size()) << c.name;
    // Runs to the end of the shorter list, so a wrong number of notices is reported above and does
    // not lead to an index past the end. A notice has to contain the expected piece, not equal it.
    for (size_t i = 0; i < notices.size() && i < c.notices.size(); ++i)
        EXPECT_NE(notices[i].find(c.notices[i]), std::string::npos) << c.name << ": " << notices[i];
}

} // namespace

TEST(SmlWorkbookItems, SheetsAndWindowsAreReadAndWrittenBack) {
    // Three outcomes for odd input are told apart here. A state that is no value falls back to
    // visible silently, an id in a foreign namespace is reported and leaves r:id empty, and a flag
    // that is not understood reads as false. The last shows with showSheetTabs, whose default is
    // 1: yes reads false, so 0 is written. For minimized the default is 0, so TRUE and T are
    // written as 1. A sheet writes sheetId and r:id even when they were not given, a window drops
    // whatever equals its default.
    const Case cases[] = {
        {"a very hidden sheet writes its four attributes in order",
         "<sheets><sheet r:id=\"rId3\" state=\"veryHidden\" sheetId=\"4\" name=\"S\"/></sheets>",
         "<sheets><sheet name=\"S\" sheetId=\"4\" state=\"veryHidden\" r:id=\"rId3\"/></sheets>"},
        {"a hidden sheet", "<sheets><sheet name=\"H\" sheetId=\"2\" state=\"hidden\" r:id=\"rId1\"/></sheets>",
         "<sheets><sheet name=\"H\" sheetId=\"2\" state=\"hidden\" r:id=\"rId1\"/></sheets>"},
        {"a state that is no value reads visible without a report",
         "<sheets><sheet name=\"S\" sheetId=\"1\" state=\"gone\" r:id=\"rId1\"/></sheets>",
         "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"},
        {"a sheet with only a name writes sheetId 0 and an empty r:id",
         "<sheets><sheet name=\"N\"/></sheets>",
         "<sheets><sheet name=\"N\" sheetId=\"0\" r:id=\"\"/></sheets>"},
        {"an r:id under another prefix of the relationships namespace is taken",
         "<sheets><sheet name=\"S\" sheetId=\"1\" q:id=\"rId7\"/></sheets>",
         "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId7\"/></sheets>"},
        {"an id in another namespace is reported and left empty",
         "<sheets><sheet name=\"S\" sheetId=\"1\" o:id=\"rId7\"/></sheets>",
         "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"\"/></sheets>",
         {"o:id"}},
        {"a window at its defaults is an empty element",
         "<bookViews><workbookView visibility=\"visible\" minimized=\"0\" "
         "showHorizontalScroll=\"1\" showVerticalScroll=\"1\" showSheetTabs=\"1\" "
         "tabRatio=\"600\" autoFilterDateGrouping=\"1\"/></bookViews>",
         "<bookViews><workbookView/></bookViews>"},
        {"a window away from its defaults, in order",
         "<bookViews><workbookView autoFilterDateGrouping=\"0\" activeTab=\"2\" firstSheet=\"1\" "
         "tabRatio=\"750\" windowHeight=\"900\" windowWidth=\"1600\" yWindow=\"-5\" "
         "xWindow=\"10\" showSheetTabs=\"0\" showVerticalScroll=\"0\" "
         "showHorizontalScroll=\"0\" minimized=\"1\" visibility=\"veryHidden\"><extLst><ext "
         "uri=\"{w}\"><v/></ext></extLst></workbookView></bookViews>",
         "<bookViews><workbookView visibility=\"veryHidden\" minimized=\"1\" "
         "showHorizontalScroll=\"0\" showVerticalScroll=\"0\" showSheetTabs=\"0\" "
         "xWindow=\"10\" yWindow=\"-5\" windowWidth=\"1600\" windowHeight=\"900\" "
         "tabRatio=\"750\" firstSheet=\"1\" activeTab=\"2\" autoFilterDateGrouping=\"0\">"
         "<extLst><ext uri=\"{w}\"><v></v></ext></extLst></workbookView></bookViews>"},
        {"flags: yes reads false, TRUE and T read true",
         "<bookViews><workbookView showSheetTabs=\"yes\" minimized=\"TRUE\"/><workbookView "
         "minimized=\"T\"/></bookViews>",
         "<bookViews><workbookView minimized=\"1\" showSheetTabs=\"0\"/><workbookView "
         "minimized=\"1\"/></bookViews>"},
    };
    for (const Case& c : cases) Check(c);
}

TEST(SmlWorkbookItems, ReferencesAndListsAreReadAndWrittenBack) {
    // The entries differ in how they take an id: an external reference accepts it without a prefix
    // or under o, a pivot cache reports o:id and writes an empty r:id. They also differ in what an
    // empty entry gives. A function group stays a bare element, a pivot cache writes cacheId 0 and
    // an empty r:id, and a published object writes id 0 with an empty divId and destinationFile.
    const Case cases[] = {
        {"a function group's name",
         "<functionGroups builtInGroupCount=\"17\"><functionGroup name=\"Mine\"/><functionGroup/>"
         "</functionGroups>",
         "<functionGroups builtInGroupCount=\"17\"><functionGroup name=\"Mine\"/><functionGroup/>"
         "</functionGroups>"},
        {"a function group's name after another attribute is still taken, the other reported",
         "<functionGroups><functionGroup o:x=\"1\" name=\"Mine\"/></functionGroups>",
         "<functionGroups><functionGroup name=\"Mine\"/></functionGroups>", {"o:x"}},
        {"an external reference takes id without a prefix or under any prefix",
         "<externalReferences><externalReference id=\"rId4\"/><externalReference "
         "o:id=\"rId5\"/><externalReference r:id=\"rId6\"/></externalReferences>",
         "<externalReferences><externalReference r:id=\"rId4\"/><externalReference "
         "r:id=\"rId5\"/><externalReference r:id=\"rId6\"/></externalReferences>"},
        {"pivot caches write cacheId and r:id always",
         "<pivotCaches><pivotCache r:id=\"rId9\" cacheId=\"3\"/><pivotCache/></pivotCaches>",
         "<pivotCaches><pivotCache cacheId=\"3\" r:id=\"rId9\"/><pivotCache cacheId=\"0\" "
         "r:id=\"\"/></pivotCaches>"},
        {"a pivot cache's id in another namespace is reported",
         "<pivotCaches><pivotCache cacheId=\"1\" o:id=\"rId9\"/></pivotCaches>",
         "<pivotCaches><pivotCache cacheId=\"1\" r:id=\"\"/></pivotCaches>", {"o:id"}},
        {"smart-tag types write what they have",
         "<smartTagTypes><smartTagType url=\"u\" name=\"n\" namespaceUri=\"urn:x\"/>"
         "<smartTagType name=\"m\"/></smartTagTypes>",
         "<smartTagTypes><smartTagType namespaceUri=\"urn:x\" name=\"n\" url=\"u\"/>"
         "<smartTagType name=\"m\"/></smartTagTypes>"},
        {"a published object with every attribute, in order",
         "<webPublishObjects count=\"2\"><webPublishObject autoRepublish=\"1\" title=\"T\" "
         "destinationFile=\"f.htm\" sourceObject=\"Chart 1\" divId=\"d\" id=\"3\"/>"
         "<webPublishObject/></webPublishObjects>",
         "<webPublishObjects count=\"2\"><webPublishObject id=\"3\" divId=\"d\" "
         "sourceObject=\"Chart 1\" destinationFile=\"f.htm\" title=\"T\" autoRepublish=\"1\"/>"
         "<webPublishObject id=\"0\" divId=\"\" destinationFile=\"\"/></webPublishObjects>"},
    };
    for (const Case& c : cases) Check(c);
}

TEST(SmlWorkbookItems, CustomViewsAreReadAndWrittenBack) {
    // The window size and the active sheet are written even at 0, while the other settings are
    // left out at their defaults, such as a tabRatio of 600. The third case lists all 24
    // attributes in the reverse of the written order, so a writer that kept the reading order
    // would fail. The unknown child in the last case is reported, unlike one inside an entry that
    // has no children of its own.
    const Case cases[] = {
        {"a view with only its name and guid writes its size and active sheet",
         "<customWorkbookViews><customWorkbookView name=\"V\" guid=\"{1}\"/></customWorkbookViews>",
         "<customWorkbookViews><customWorkbookView name=\"V\" guid=\"{1}\" windowWidth=\"0\" "
         "windowHeight=\"0\" activeSheetId=\"0\"/></customWorkbookViews>"},
        {"values at their defaults are left out",
         "<customWorkbookViews><customWorkbookView name=\"V\" guid=\"{1}\" "
         "includePrintSettings=\"1\" includeHiddenRowCol=\"1\" showHorizontalScroll=\"1\" "
         "showVerticalScroll=\"1\" showSheetTabs=\"1\" tabRatio=\"600\" showFormulaBar=\"1\" "
         "showStatusbar=\"1\" showComments=\"commIndicator\" showObjects=\"all\" "
         "windowWidth=\"800\" windowHeight=\"600\" activeSheetId=\"2\"/></customWorkbookViews>",
         "<customWorkbookViews><customWorkbookView name=\"V\" guid=\"{1}\" windowWidth=\"800\" "
         "windowHeight=\"600\" activeSheetId=\"2\"/></customWorkbookViews>"},
        {"every value away from its default, in order",
         "<customWorkbookViews><customWorkbookView showObjects=\"placeholders\" "
         "showComments=\"commIndAndComment\" showStatusbar=\"0\" showFormulaBar=\"0\" "
         "activeSheetId=\"5\" tabRatio=\"300\" windowHeight=\"7\" windowWidth=\"8\" yWindow=\"4\" "
         "xWindow=\"3\" showSheetTabs=\"0\" showVerticalScroll=\"0\" showHorizontalScroll=\"0\" "
         "minimized=\"1\" maximized=\"1\" includeHiddenRowCol=\"0\" includePrintSettings=\"0\" "
         "personalView=\"1\" onlySync=\"1\" changesSavedWin=\"1\" mergeInterval=\"15\" "
         "autoUpdate=\"1\" guid=\"{2}\" name=\"All\"><extLst><ext uri=\"{c}\"><w/></ext>"
         "</extLst></customWorkbookView></customWorkbookViews>",
         "<customWorkbookViews><customWorkbookView name=\"All\" guid=\"{2}\" autoUpdate=\"1\" "
         "mergeInterval=\"15\" changesSavedWin=\"1\" onlySync=\"1\" personalView=\"1\" "
         "includePrintSettings=\"0\" includeHiddenRowCol=\"0\" maximized=\"1\" minimized=\"1\" "
         "showHorizontalScroll=\"0\" showVerticalScroll=\"0\" showSheetTabs=\"0\" xWindow=\"3\" "
         "yWindow=\"4\" windowWidth=\"8\" windowHeight=\"7\" tabRatio=\"300\" "
         "activeSheetId=\"5\" showFormulaBar=\"0\" showStatusbar=\"0\" "
         "showComments=\"commIndAndComment\" showObjects=\"placeholders\"><extLst><ext "
         "uri=\"{c}\"><w></w></ext></extLst></customWorkbookView></customWorkbookViews>"},
        {"an unknown child of a view is reported and skipped",
         "<customWorkbookViews><customWorkbookView name=\"V\" guid=\"{1}\" windowWidth=\"1\" "
         "windowHeight=\"1\" activeSheetId=\"1\"><zz/></customWorkbookView>"
         "</customWorkbookViews>",
         "<customWorkbookViews><customWorkbookView name=\"V\" guid=\"{1}\" windowWidth=\"1\" "
         "windowHeight=\"1\" activeSheetId=\"1\"/></customWorkbookViews>",
         {"zz"}},
    };
    for (const Case& c : cases) Check(c);
}

// The defined names pass one by one through the container's one item.
TEST(SmlWorkbookItems, DefinedNamesKeepEveryAttribute) {
    Doc d;
    std::vector<std::string> seen;
    // The container lives inside the document, so the handlers set through this reference are in
    // place when Load and SaveCompact run on the same document.
    TCT_DefinedNames& names = d.doc.GetWorkbook().FDefinedNames;
    // Has to be set before Load. It is called once for each name, after the text has been read,
    // since the formula is already there. The same object serves the next name, so the values are
    // copied into a string at once and no pointer is kept.
    names.FOnReadDefinedName = [&](TXpgElement* sender) {
        auto* n = static_cast<TCT_DefinedName*>(sender);
        // The sheet id is part of the string so that an id that was read as 0 can be told from one
        // that was not given, which is -1.
        seen.push_back(U8(n->FName) + "=" + U8(n->FContent) + " local" + std::to_string(n->FLocalSheetId));
    };
    // The first name gives all 15 attributes in the reverse of the order in which the save below
    // has to write them.
    d.Load("<workbook" + Ns() +
           "><definedNames><definedName workbookParameter=\"1\" publishToServer=\"1\" "
           "shortcutKey=\"k\" functionGroupId=\"14\" xlm=\"1\" vbProcedure=\"1\" function=\"1\" "
           "hidden=\"1\" localSheetId=\"0\" statusBar=\"s\" help=\"h\" description=\"d\" "
           "customMenu=\"m\" comment=\"c\" name=\"All\">Sheet1!$A$1</definedName>"
           "<definedName name=\"Local\" localSheetId=\"x\">1</definedName></definedNames></workbook>");
    EXPECT_TRUE(d.notices.empty()) << d.notices.front();
    // A localSheetId that is no number reads 0.
    EXPECT_EQ(seen, (std::vector<std::string>{"All=Sheet1!$A$1 local0", "Local=1 local0"}));

    d.MainNamespace(true);
    TCT_DefinedName& item = names.FDefinedName;
    // Supplies the names for writing, one per call, and says through the second parameter whether
    // there is one. The counter belongs to the lambda, which is mutable so that it lasts from call
    // to call: 0, 1 and 2 fill a name, and the fourth call answers false. A null sender also
    // answers false and leaves the counter alone.
    names.FOnWriteDefinedName = [&, n = 0](TXpgElement* sender, bool& more) mutable {
        more = sender && n < 3;
        if (!more) return;
        auto& name = *static_cast<TCT_DefinedName*>(sender);
        // The object still holds the name supplied before, so it is emptied first; otherwise the
        // second name would carry the comment, flags and sheet id of the first.
        name.Clear();
        // The counter was checked to be below 3 and is raised only here, after the switch value is
        // taken, so the cases run 0, 1, 2.
        switch (n++) {
        case 0: // every attribute, in the element's order
            name.FName = U16("All");
            name.FComment = U16("c");
            name.FCustomMenu = U16("m");
            name.FDescription = U16("d");
            name.FHelp = U16("h");
            name.FStatusBar = U16("s");
            // 0 is a real sheet id and has to be written. The value that means none is -1, so a
            // test for non-zero would lose this attribute.
            name.FLocalSheetId = 0;
            name.FHidden = name.FFunction = name.FVbProcedure = name.FXlm = true;
            name.FFunctionGroupId = 14;
            name.FShortcutKey = U16("k");
            name.FPublishToServer = name.FWorkbookParameter = true;
            name.FContent = U16("Sheet1!$A$1");
            break;
        case 1: // Clear leaves the formula: an empty one gives an empty element
            // With a name and no formula the element is still written, in the short form without
            // an end tag.
            name.FName = U16("E");
            name.FContent = U16("");
            break;
        case 2: // nothing set: counts nothing and is not written
            name.FContent = U16("");
            break;
        }
    };
    // Decides whether the container is written at all, one level above the handler for the names.
    // A null sender is answered true without being counted, because the second half is then not
    // evaluated. The first call with a sender finds 0 and answers true, the next finds 1 and
    // answers false, so the container is not written again.
    d.doc.GetWorkbook().FOnWriteDefinedNames = [asked = 0](TXpgElement* sender, bool& more) mutable {
        more = !sender || asked++ == 0; // the container once
    };
    // Two elements for three names supplied: the third has nothing set and leaves no trace, yet it
    // does not end the list, which the handler alone decides.
    EXPECT_EQ(d.SaveCompact<TCT_Workbook>(),
              "<workbook" + Ns(true) +
                  "><definedNames><definedName name=\"All\" comment=\"c\" customMenu=\"m\" "
                  "description=\"d\" help=\"h\" statusBar=\"s\" localSheetId=\"0\" hidden=\"1\" "
                  "function=\"1\" vbProcedure=\"1\" xlm=\"1\" functionGroupId=\"14\" "
                  "shortcutKey=\"k\" publishToServer=\"1\" workbookParameter=\"1\">"
                  "Sheet1!$A$1</definedName><definedName name=\"E\"/></definedNames></workbook>");

    // Clear resets the attributes and the formula too, so a name read
    // without text gets an empty formula, not the one before it.
    item.FName = U16("X");
    // A sheet id other than -1, together with the name and the formula, makes three values set on
    // the item.
    item.FLocalSheetId = 3;
    item.FContent = U16("1+1");
    // The name, the sheet id and the formula give 3. After Clear the same call has to give 0,
    // which is how an entry with nothing to write is recognised.
    EXPECT_EQ(item.CheckAssigned(), 3);
    // Both bits are expected: the attribute bit for the name and the sheet id, the content bit for
    // the formula.
    EXPECT_EQ(item.FAssigneds, xaAttributes | xaContent);
    item.Clear();
    EXPECT_TRUE(item.FName.empty());
    // Back to -1 and not 0, since 0 would be written as the first sheet's id.
    EXPECT_EQ(item.FLocalSheetId, -1);
    EXPECT_TRUE(item.FContent.empty());
    EXPECT_EQ(item.CheckAssigned(), 0);
}

// A worksheet's (or chart sheet's) published items: the source type is
// written only when set, id, divId and destinationFile always.
TEST(SmlWorkbookItems, PublishedItemsOfASheetAreReadAndWrittenBack) {
    // A source type of sheet is written although it might look like a default, because not set is
    // a state of its own. The unknown value cube ends in that state and raises no notice. The
    // list's count is passed through: it is written in the first case, where it was read, and in
    // none of the others.
    const Case cases[] = {
        {"every attribute, in order",
         "<webPublishItems count=\"1\"><webPublishItem autoRepublish=\"1\" title=\"t\" "
         "destinationFile=\"d.htm\" sourceObject=\"o\" sourceRef=\"A1:B2\" "
         "sourceType=\"printArea\" divId=\"v\" id=\"7\"/></webPublishItems>",
         "<webPublishItems count=\"1\"><webPublishItem id=\"7\" divId=\"v\" "
         "sourceType=\"printArea\" sourceRef=\"A1:B2\" sourceObject=\"o\" "
         "destinationFile=\"d.htm\" title=\"t\" autoRepublish=\"1\"/></webPublishItems>"},
        {"a sheet source type is written",
         "<webPublishItems><webPublishItem id=\"1\" divId=\"v\" sourceType=\"sheet\" "
         "destinationFile=\"d\"/></webPublishItems>",
         "<webPublishItems><webPublishItem id=\"1\" divId=\"v\" sourceType=\"sheet\" "
         "destinationFile=\"d\"/></webPublishItems>"},
        {"without a source type none is written",
         "<webPublishItems><webPublishItem id=\"1\" divId=\"v\" destinationFile=\"d\"/>"
         "</webPublishItems>",
         "<webPublishItems><webPublishItem id=\"1\" divId=\"v\" destinationFile=\"d\"/>"
         "</webPublishItems>"},
        {"a source type that is no value reads as not set",
         "<webPublishItems><webPublishItem id=\"1\" divId=\"v\" sourceType=\"cube\" "
         "destinationFile=\"d\"/></webPublishItems>",
         "<webPublishItems><webPublishItem id=\"1\" divId=\"v\" destinationFile=\"d\"/>"
         "</webPublishItems>"},
    };
    for (const Case& c : cases) {
        Doc d;
        // Check cannot be used for these cases, since it places the children in a workbook and the
        // published items belong to a worksheet.
        d.Load("<worksheet" + Ns(true) + ">" + c.read + "</worksheet>");
        EXPECT_TRUE(d.notices.empty()) << c.name << ": " << d.notices.front();
        d.MainNamespace(true);
        // The sheet data is part of the expected text, ahead of the items, because the worksheet
        // writes it even though the input has none.
        EXPECT_EQ(d.SaveCompact<TCT_Worksheet>(),
                  "<worksheet" + Ns(true) + "><sheetData></sheetData>" + c.written + "</worksheet>")
            << c.name;
    }
}

// Elements inside an entry that has no children of its own are skipped
// without a report; the entry keeps its attributes.
TEST(SmlWorkbookItems, ElementsInsideALeafEntryAreAbsorbedSilently) {
    // The unknown element carries a name of its own in the first case, and the sheet must keep S
    // and not take over T. No case lists a notice, so Check fails on a report. In the second case
    // three lists share one workbook, which shows that reading goes on correctly after a skipped
    // element.
    const Case cases[] = {
        {"a sheet", "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"><zz name=\"T\"/>"
                    "</sheet></sheets>",
         "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"},
        {"a function group, a reference and a cache",
         "<functionGroups><functionGroup name=\"F\"><zz/></functionGroup></functionGroups>"
         "<externalReferences><externalReference r:id=\"rId2\"><zz/></externalReference>"
         "</externalReferences><pivotCaches><pivotCache cacheId=\"1\" r:id=\"rId3\"><zz/>"
         "</pivotCache></pivotCaches>",
         "<functionGroups><functionGroup name=\"F\"/></functionGroups><externalReferences>"
         "<externalReference r:id=\"rId2\"/></externalReferences><pivotCaches><pivotCache "
         "cacheId=\"1\" r:id=\"rId3\"/></pivotCaches>"},
        {"smart-tag types and published objects",
         "<smartTagTypes><smartTagType name=\"n\"><zz/></smartTagType></smartTagTypes>"
         "<webPublishObjects><webPublishObject id=\"1\" divId=\"d\" destinationFile=\"f\">"
         "<zz/></webPublishObject></webPublishObjects>",
         "<smartTagTypes><smartTagType name=\"n\"/></smartTagTypes><webPublishObjects>"
         "<webPublishObject id=\"1\" divId=\"d\" destinationFile=\"f\"/>"
         "</webPublishObjects>"},
    };
    for (const Case& c : cases) Check(c);
}

TEST(SmlWorkbookItems, EachClassDeclaresItsMarkupsCounts) {
    // The counts a class declares must agree with what the cases above write. The 13 of a window,
    // the 24 of a custom view and the 15 of a defined name are the attributes in their full cases,
    // and the single child of the first two is extLst. A new attribute therefore changes the
    // number here as well as the expected texts.
    const struct {
        const char* name;
        const xpgPElement::TXpgClass& cls;
        int elements, attributes;
    } classes[] = {
        {"workbookView", TCT_BookView::StaticClass(), 1, 13},
        {"sheet", TCT_Sheet::StaticClass(), 0, 4},
        {"functionGroup", TCT_FunctionGroup::StaticClass(), 0, 1},
        {"externalReference", TCT_ExternalReference::StaticClass(), 0, 1},
        {"definedName", TCT_DefinedName::StaticClass(), 0, 15},
        {"customWorkbookView", TCT_CustomWorkbookView::StaticClass(), 1, 24},
        {"pivotCache", TCT_PivotCache::StaticClass(), 0, 2},
        {"smartTagType", TCT_SmartTagType::StaticClass(), 0, 3},
        {"webPublishObject", TCT_WebPublishObject::StaticClass(), 0, 6},
        {"webPublishItem", TCT_WebPublishItem::StaticClass(), 0, 8},
    };
    // The row type has no name, so auto is needed to refer to it. Both counts are checked for a
    // class even when the first is wrong.
    for (const auto& c : classes) {
        EXPECT_EQ(c.cls.elementCount, c.elements) << c.name;
        EXPECT_EQ(c.cls.attributeCount, c.attributes) << c.name;
    }
}

} // namespace xpgParserXLSX_workbook_test

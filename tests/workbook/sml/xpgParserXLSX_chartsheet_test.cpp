// The chart sheet and dialog sheet parts: the root picks them by their root
// element, their children are read into their classes and written back in
// their order; a chart sheet's views, protection, custom views and page
// setup have their own classes; what a dialog sheet or a chart sheet's
// properties do not hold is reported.
#include <gtest/gtest.h>

#include <string>

#include "sml_test_util.h"

namespace xpgParserXLSX_chartsheet_test {

using namespace xpgParserXLSX;
using namespace sml_test;

namespace {

// The children of a chart sheet, used both as the text to load and as the text expected back. It
// therefore has to keep the writer's order of elements and attributes. Its values also have to be
// ones the writer puts out: an optional attribute at its default would be read but not written,
// and the comparison would fail. workbookViewId="0" may stand here because a view writes it
// regardless.
const std::string kChartsheet =
    "<sheetPr published=\"0\" codeName=\"Chart1\"><tabColor rgb=\"FFFF0000\"/></sheetPr>"
    "<sheetViews><sheetView tabSelected=\"1\" zoomScale=\"120\" workbookViewId=\"0\" "
    "zoomToFit=\"1\"/></sheetViews>"
    "<sheetProtection password=\"0C1A\" content=\"1\" objects=\"1\"/>"
    "<customSheetViews><customSheetView guid=\"{1}\" scale=\"80\" state=\"hidden\" "
    "zoomToFit=\"1\"><pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"0.5\" "
    "footer=\"0.5\"/><pageSetup paperSize=\"9\" orientation=\"landscape\" r:id=\"rId3\"/>"
    "<headerFooter><oddHeader>&amp;A</oddHeader></headerFooter></customSheetView>"
    "</customSheetViews>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
    "footer=\"0.3\"/>"
    "<pageSetup paperSize=\"9\" firstPageNumber=\"2\" orientation=\"landscape\" "
    "usePrinterDefaults=\"0\" blackAndWhite=\"1\" draft=\"1\" useFirstPageNumber=\"1\" "
    "horizontalDpi=\"300\" verticalDpi=\"300\" copies=\"2\" r:id=\"rId2\"/>"
    "<headerFooter><oddFooter>&amp;P</oddFooter></headerFooter>"
    "<drawing r:id=\"rId1\"/><legacyDrawing r:id=\"rId4\"/><legacyDrawingHF r:id=\"rId5\"/>"
    "<picture r:id=\"rId6\"/><webPublishItems count=\"1\"><webPublishItem id=\"1\" "
    "divId=\"d\" sourceType=\"chart\" destinationFile=\"c.htm\"/></webPublishItems>";

} // namespace

TEST(SmlChartsheet, AChartSheetReadsIntoItsClassesAndWritesBackInOrder) {
    Doc d;
    d.Load("<chartsheet" + Ns(true) + ">" + kChartsheet + "</chartsheet>");
    // Streaming front() is fine with an empty vector, because the message is built on failure
    // alone.
    EXPECT_TRUE(d.notices.empty()) << d.notices.front();
    TCT_Chartsheet& cs = d.doc.GetChartsheet();
    // An unset published counts as true, so the loaded 0 is a real change and is written back.
    EXPECT_FALSE(cs.FSheetPr.FPublished);
    EXPECT_EQ(U8(cs.FSheetPr.FCodeName), "Chart1");
    ASSERT_EQ(cs.FSheetViews.FSheetViewXpgList.Count(), 1);
    const TCT_ChartsheetView& v = *cs.FSheetViews.FSheetViewXpgList.GetItems(0);
    EXPECT_TRUE(v.FTabSelected);
    EXPECT_EQ(v.FZoomScale, 120);
    EXPECT_TRUE(v.FZoomToFit);
    // The attribute holds hexadecimal digits: 0C1A is 12 * 256 + 26 = 3098.
    EXPECT_EQ(cs.FSheetProtection.FPassword, 0x0C1A);
    EXPECT_TRUE(cs.FSheetProtection.FContent);
    const TCT_CustomChartsheetView& c = *cs.FCustomSheetViews.FCustomSheetViewXpgList.GetItems(0);
    EXPECT_EQ(c.FScale, 80);
    EXPECT_EQ(c.FState, stssHidden);
    EXPECT_TRUE(c.FZoomToFit);
    EXPECT_EQ(c.FPageSetup.FPaperSize, 9);
    EXPECT_EQ(cs.FPageSetup.FCopies, 2);
    EXPECT_EQ(U8(cs.FDrawing.FR_Id), "rId1");
    // Replaces the root attributes that came with the loaded text by the very two lines that
    // Ns(true) spells, in the same order, so the start tag can be compared as text.
    d.MainNamespace(true);
    EXPECT_EQ(d.SaveCompact<TCT_Chartsheet>(),
              "<chartsheet" + Ns(true) + ">" + kChartsheet + "</chartsheet>");
    // The other parts of the document are not written with it.
    EXPECT_EQ(d.SaveCompact<TCT_Worksheet>(),
              "<worksheet" + Ns(true) + "><sheetData></sheetData></worksheet>");
}

TEST(SmlChartsheet, ADefaultChartSheetWithADrawingWritesTheDrawingAlone) {
    Doc d;
    d.MainNamespace(true);
    TCT_Chartsheet& cs = d.doc.GetChartsheet();
    // One reference is all that gets set. The other children stay at their defaults and are
    // expected to leave no empty elements behind.
    cs.FDrawing.FR_Id = U16("rId1");
    EXPECT_EQ(d.SaveCompact<TCT_Chartsheet>(),
              "<chartsheet" + Ns(true) + "><drawing r:id=\"rId1\"/></chartsheet>");
    // A view writes its workbook view also at its defaults.
    cs.FSheetViews.FSheetViewXpgList.Add();
    // The view was added after the drawing but is written before it: the order belongs to the
    // writer, not to the order of filling.
    EXPECT_EQ(d.SaveCompact<TCT_Chartsheet>(),
              "<chartsheet" + Ns(true) +
                  "><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
                  "<drawing r:id=\"rId1\"/></chartsheet>");
    cs.Clear();
    EXPECT_EQ(cs.CheckAssigned(), 0);
    // The cleared state is the set of defaults, not all zeros. A published reset to false would
    // count as assigned and come out as published="0".
    EXPECT_TRUE(cs.FSheetPr.FPublished);
}

// The view lists of a chart sheet write every item: a window at its
// defaults still names its workbook view, a custom view its guid (also an
// empty one); a custom view's page setup holds only a chart sheet's
// settings and counts only what differs from them.
TEST(SmlChartsheet, TheViewListsWriteEveryItemWithWhatItHolds) {
    // Each case fills a chart sheet in code and names the inner XML expected for it. The lambdas
    // capture nothing, which lets them convert to the plain function pointer in fill.
    const struct {
        const char* name;
        void (*fill)(TCT_Chartsheet&);
        const char* written;
    } cases[] = {
        {"a window at its defaults",
         [](TCT_Chartsheet& cs) {
             TCT_ChartsheetViewXpgList& views = cs.FSheetViews.FSheetViewXpgList;
             views.Add();
         },
         "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"},
        {"two windows, the second zoomed to fit with an extension",
         [](TCT_Chartsheet& cs) {
             TCT_ChartsheetViewXpgList& views = cs.FSheetViews.FSheetViewXpgList;
             // The first window sets its zoom and no workbook view, the second the reverse. A zoom
             // of 50 is written for the first, and no zoomScale is expected for the second.
             views.Add()->FZoomScale = 50;
             TCT_ChartsheetView& v = *views.Add();
             v.FWorkbookViewId = 1;
             v.FZoomToFit = true;
             v.FExtLst.FExtXpgList.Add()->FUri = U16("{E1}");
         },
         "<sheetViews><sheetView zoomScale=\"50\" workbookViewId=\"0\"/><sheetView "
         "workbookViewId=\"1\" zoomToFit=\"1\"><extLst><ext uri=\"{E1}\"/></extLst></sheetView>"
         "</sheetViews>"},
        {"a custom view with an empty guid",
         [](TCT_Chartsheet& cs) {
             TCT_CustomChartsheetViewXpgList& views = cs.FCustomSheetViews.FCustomSheetViewXpgList;
             views.Add()->FScale = 90;
         },
         "<customSheetViews><customSheetView guid=\"\" scale=\"90\"/></customSheetViews>"},
        {"a custom view whose page setup holds only defaults",
         [](TCT_Chartsheet& cs) {
             TCT_CustomChartsheetView& v = *cs.FCustomSheetViews.FCustomSheetViewXpgList.Add();
             v.FGuid = U16("{G}");
             // True and 600 are the defaults of these two settings. Assigning them explicitly must
             // not make the page setup count as filled, so no pageSetup element is expected.
             v.FPageSetup.FUsePrinterDefaults = true;
             v.FPageSetup.FHorizontalDpi = 600;
         },
         "<customSheetViews><customSheetView guid=\"{G}\"/></customSheetViews>"},
        {"a custom view hidden and zoomed to fit, printing in black and white",
         [](TCT_Chartsheet& cs) {
             TCT_CustomChartsheetView& v = *cs.FCustomSheetViews.FCustomSheetViewXpgList.Add();
             v.FGuid = U16("{G}");
             v.FState = stssVeryHidden;
             v.FZoomToFit = true;
             v.FPageSetup.FBlackAndWhite = true;
             // Here the default is true, so false is what gets written. The expected text has
             // orientation before usePrinterDefaults and blackAndWhite, although it is assigned
             // last.
             v.FPageSetup.FUsePrinterDefaults = false;
             v.FPageSetup.FOrientation = stoPortrait;
         },
         "<customSheetViews><customSheetView guid=\"{G}\" state=\"veryHidden\" zoomToFit=\"1\">"
         "<pageSetup orientation=\"portrait\" usePrinterDefaults=\"0\" blackAndWhite=\"1\"/>"
         "</customSheetView></customSheetViews>"},
    };
    for (const auto& c : cases) {
        Doc d;
        d.MainNamespace(true);
        c.fill(d.doc.GetChartsheet());
        const std::string written = d.SaveCompact<TCT_Chartsheet>();
        EXPECT_EQ(written, "<chartsheet" + Ns(true) + ">" + c.written + "</chartsheet>") << c.name;
        // Read back, the part is written the same.
        Doc again;
        // Loading into a new document shows that the written text carries everything needed to
        // produce it again; the first document would still hold the values set by fill.
        again.Load(written);
        EXPECT_TRUE(again.notices.empty()) << c.name << ": " << again.notices.front();
        again.MainNamespace(true);
        EXPECT_EQ(again.SaveCompact<TCT_Chartsheet>(), written) << c.name;
    }
}

TEST(SmlChartsheet, APasswordIsFourHexDigitsAndNoneIsWrittenForZero) {
    // The expected text is the rest after the namespaces. It starts with ">" when the protection
    // is written and is just "/>" when the chart sheet has nothing left to hold.
    const struct {
        const char* read;
        int value;
        const char* written;
    } cases[] = {
        {"1", 1, "><sheetProtection password=\"0001\"/></chartsheet>"},
        {"cc1a", 0xCC1A, "><sheetProtection password=\"CC1A\"/></chartsheet>"},
        {"0", 0, "/>"},
        {"zz", 0, "/>"},
    };
    for (const auto& c : cases) {
        Doc d;
        d.Load("<chartsheet" + Ns() + "><sheetProtection password=\"" + c.read +
               "\"/></chartsheet>");
        // "1" is padded to 0001 on writing and "cc1a", 52250, comes back in capitals. "zz" is not
        // hexadecimal and reads as 0, the same as no password, so the whole sheetProtection
        // element disappears.
        EXPECT_EQ(d.doc.GetChartsheet().FSheetProtection.FPassword, c.value) << c.read;
        d.MainNamespace(true);
        EXPECT_EQ(d.SaveCompact<TCT_Chartsheet>(), "<chartsheet" + Ns(true) + c.written) << c.read;
    }
}

TEST(SmlChartsheet, AChartSheetsPropertiesKnowOnlyTheTabColour) {
    Doc d;
    d.Load("<chartsheet" + Ns() +
           "><sheetPr codeName=\"C\"><outlinePr summaryBelow=\"0\"/><tabColor theme=\"4\"/>"
           "</sheetPr></chartsheet>");
    ASSERT_EQ(d.notices.size(), 1u);
    EXPECT_NE(d.notices[0].find("outlinePr"), std::string::npos) << d.notices[0];
    // The colour stands after the unknown outlinePr, so its value shows that reading goes on
    // behind a reported element.
    EXPECT_EQ(d.doc.GetChartsheet().FSheetPr.FTabColor.FTheme, 4);
}

TEST(SmlDialogsheet, ADialogSheetReadsEveryChildAndReportsAWorksheetsOwn) {
    // Kept apart from the document text because the input gets a sheetData added at its end, while
    // the expected output is these children alone.
    const std::string children =
        "<sheetPr codeName=\"Dialog1\"/><sheetViews><sheetView showGridLines=\"0\" "
        "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"12.75\"/>"
        "<sheetProtection objects=\"1\"/><printOptions gridLines=\"1\"/><pageMargins left=\"1\" "
        "right=\"1\" top=\"1\" bottom=\"1\" header=\"0.5\" footer=\"0.5\"/>"
        "<pageSetup orientation=\"portrait\"/><headerFooter><oddHeader>&amp;A</oddHeader>"
        "</headerFooter><drawing r:id=\"rId1\"/><legacyDrawing r:id=\"rId2\"/>"
        "<oleObjects><oleObject progId=\"Package\" shapeId=\"1025\" r:id=\"rId3\"/></oleObjects>";
    Doc d;
    d.Load("<dialogsheet" + Ns(true) + ">" + children +
           "<sheetData><row r=\"1\"/></sheetData></dialogsheet>");
    // One notice for sheetData and none for the row inside it: the content of an unknown element
    // is skipped together with it.
    ASSERT_EQ(d.notices.size(), 1u);
    EXPECT_NE(d.notices[0].find("sheetData"), std::string::npos) << d.notices[0];
    TCT_Dialogsheet& ds = d.doc.GetDialogsheet();
    EXPECT_EQ(U8(ds.FSheetPr.FCodeName), "Dialog1");
    EXPECT_EQ(ds.FOleObjects.FOleObjectXpgList.Count(), 1);
    d.MainNamespace(true);
    EXPECT_EQ(d.SaveCompact<TCT_Dialogsheet>(),
              "<dialogsheet" + Ns(true) + ">" + children + "</dialogsheet>");
}

TEST(SmlChartsheet, ThePartAskedForIsWrittenAloneWhatTheOtherRootsHold) {
    Doc d;
    d.doc.GetChartsheet().FDrawing.FR_Id = U16("rId1");
    d.doc.GetDialogsheet().FSheetPr.FCodeName = U16("D");
    d.MainNamespace();
    // Two other roots hold data, but the template argument alone picks what is written. The shared
    // strings hold nothing, so their root closes itself.
    EXPECT_EQ(d.SaveCompact<TCT_Sst>(), "<sst" + Ns() + "/>");
    // The roots are told apart by name: styleSheet is not chartsheet.
    Doc s;
    s.Load("<styleSheet" + Ns() + "><numFmts count=\"0\"/></styleSheet>");
    EXPECT_EQ(s.doc.GetChartsheet().CheckAssigned(), 0);
    // The same document loads a second part with another root element, and the part is read into
    // its own root as usual.
    s.Load("<chartsheet" + Ns(true) + "><drawing r:id=\"rId2\"/></chartsheet>");
    EXPECT_EQ(U8(s.doc.GetChartsheet().FDrawing.FR_Id), "rId2");
    // Covers both loads, since the notices of a Doc add up and are not emptied by Load.
    EXPECT_TRUE(s.notices.empty());
}

} // namespace xpgParserXLSX_chartsheet_test

// The sheet view and page layout elements of a worksheet: each read and
// written back through the worksheet element, with what counts as set, the
// attribute order, the break count, the header and footer texts, the salted
// protection hash and namespace-bound reading.
#include <gtest/gtest.h>

#include <string>

#include "sml_test_util.h"

namespace xpgParserXLSX_views_test {

using namespace xpgParserXLSX;
using namespace sml_test;

namespace {

// A worksheet document read and written back in compact form.
std::string Written(const std::string& document, std::vector<std::string>* notices = nullptr) {
    // A new document object for each call, so a case starts without the model and notices of the
    // one before.
    Doc d;
    d.Load(document);
    // Copied after reading and before writing, so the caller gets the notices raised by the load.
    // The assignment replaces whatever the caller's vector held; with a null pointer the notices
    // are dropped.
    if (notices) *notices = d.notices;
    // Set before the save, so that the declarations written do not depend on those read: a
    // document with the prefix x and one without any have to come out as the same text.
    d.MainNamespace(true);
    return d.SaveCompact<TCT_Worksheet>();
}

// The worksheet element read from the children given and written back; the
// written children without the (empty) sheet data.
std::string RoundTrip(const std::string& children, std::vector<std::string>* notices = nullptr) {
    std::string xml = Written("<worksheet" + Ns(true) + ">" + children + "</worksheet>", notices);
    const std::string open = "<worksheet" + Ns(true) + ">";
    const std::string close = "</worksheet>";
    // A wrong start tag is recorded but does not stop the function. The ASSERT macros of gtest
    // return without a value, so they cannot be used in a function that returns a string.
    EXPECT_EQ(xml.compare(0, open.size(), open), 0) << xml;
    // Cuts by length alone. With a start tag of 90 characters, the end tag of 12 and children of
    // 40, the text is 142 long and 142 - 90 - 12 = 40 characters are kept.
    xml = xml.substr(open.size(), xml.size() - open.size() - close.size());
    // Empty sheet data is written as a start and an end tag, even when none was read, so this pair
    // and not the short form is searched for.
    const std::string data = "<sheetData></sheetData>";
    const size_t at = xml.find(data);
    if (at != std::string::npos) xml.erase(at, data.size());
    return xml;
}

// One row of the table: the children put into the worksheet and the text they must come back as,
// character by character. The two differ where the writer reorders attributes, drops defaults or
// fills in values. An empty expected text means that the element is not written at all.
struct Case {
    const char* what;
    const char* in;
    const char* out;
};

// Some rules the rows fix: a break list's count is worked out, its manual count is passed through.
// The list read with count 5 has three breaks and writes 3, while the custom view's list has one
// manual break but writes no manualBreakCount, as none was read. A header text with a blank at
// either end gets xml:space, so the one that starts with a blank has it and the plain page code
// does not. Margins of 0 are written once one margin is read, but a pane with just its default
// state disappears.
const Case kCases[] = {
    {"margins are written with all six values", //
     "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
     "footer=\"0.3\"/>",
     "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
     "footer=\"0.3\"/>"},
    {"one margin gives all six", "<pageMargins left=\"1\"/>",
     "<pageMargins left=\"1\" right=\"0\" top=\"0\" bottom=\"0\" header=\"0\" footer=\"0\"/>"},
    {"margins of 0 read are written back",
     "<pageMargins left=\"0\" right=\"0\" top=\"0\" bottom=\"0\" header=\"0\" footer=\"0\"/>",
     "<pageMargins left=\"0\" right=\"0\" top=\"0\" bottom=\"0\" header=\"0\" footer=\"0\"/>"},
    {"a page setup writes paper size before orientation",
     "<pageSetup orientation=\"landscape\" paperSize=\"9\"/>",
     "<pageSetup paperSize=\"9\" orientation=\"landscape\"/>"},
    {"the printer defaults alone are no page setup", "<pageSetup usePrinterDefaults=\"1\"/>", ""},
    {"not using the printer defaults is kept", "<pageSetup usePrinterDefaults=\"0\"/>",
     "<pageSetup usePrinterDefaults=\"0\"/>"},
    {"an orientation of another type reads as none given", "<pageSetup orientation=\"none\"/>", ""},
    {"every page setup value in its order",
     "<pageSetup copies=\"2\" verticalDpi=\"300\" horizontalDpi=\"300\" errors=\"NA\" "
     "useFirstPageNumber=\"true\" cellComments=\"atEnd\" draft=\"1\" blackAndWhite=\"1\" "
     "pageOrder=\"overThenDown\" fitToHeight=\"0\" fitToWidth=\"2\" firstPageNumber=\"4\" "
     "scale=\"80\" paperSize=\"8\" r:id=\"rId3\"/>",
     "<pageSetup paperSize=\"8\" scale=\"80\" firstPageNumber=\"4\" fitToWidth=\"2\" "
     "fitToHeight=\"0\" pageOrder=\"overThenDown\" blackAndWhite=\"1\" draft=\"1\" "
     "cellComments=\"atEnd\" useFirstPageNumber=\"1\" errors=\"NA\" horizontalDpi=\"300\" "
     "verticalDpi=\"300\" copies=\"2\" r:id=\"rId3\"/>"},
    {"print options", "<printOptions gridLinesSet=\"0\" headings=\"true\" gridLines=\"1\"/>",
     "<printOptions headings=\"1\" gridLines=\"1\" gridLinesSet=\"0\"/>"},
    {"a break list writes the number of its breaks",
     "<rowBreaks count=\"5\" manualBreakCount=\"2\"><brk id=\"3\" max=\"16383\" man=\"1\"/>"
     "<brk id=\"7\" max=\"16383\" man=\"1\"/><brk id=\"9\"/></rowBreaks>",
     "<rowBreaks count=\"3\" manualBreakCount=\"2\"><brk id=\"3\" max=\"16383\" man=\"1\"/>"
     "<brk id=\"7\" max=\"16383\" man=\"1\"/><brk id=\"9\"/></rowBreaks>"},
    {"a break list without breaks is not written", "<colBreaks count=\"2\"/>", ""},
    {"a header alone", "<headerFooter><oddHeader>&amp;CReport</oddHeader></headerFooter>",
     "<headerFooter><oddHeader>&amp;CReport</oddHeader></headerFooter>"},
    {"a header flag alone", "<headerFooter differentFirst=\"1\"/>",
     "<headerFooter differentFirst=\"1\"/>"},
    {"header texts keep blanks and escaped characters",
     "<headerFooter differentOddEven=\"1\"><evenFooter>&amp;L&amp;\"Arial,Bold\"A &lt;B&gt; "
     "</evenFooter><oddHeader> x</oddHeader><firstFooter>&amp;P</firstFooter></headerFooter>",
     "<headerFooter differentOddEven=\"1\"><oddHeader xml:space=\"preserve\"> x</oddHeader>"
     "<evenFooter xml:space=\"preserve\">&amp;L&amp;&quot;Arial,Bold&quot;A &lt;B&gt; "
     "</evenFooter>"
     "<firstFooter>&amp;P</firstFooter></headerFooter>"},
    {"a frozen pane with its selections",
     "<sheetViews><sheetView tabSelected=\"1\" zoomScale=\"85\" workbookViewId=\"0\">"
     "<pane xSplit=\"2\" ySplit=\"1\" topLeftCell=\"C2\" activePane=\"bottomRight\" "
     "state=\"frozen\"/><selection pane=\"topRight\"/><selection pane=\"bottomRight\" "
     "activeCell=\"D5\" sqref=\"D5 F1:G3\"/></sheetView></sheetViews>",
     "<sheetViews><sheetView tabSelected=\"1\" zoomScale=\"85\" workbookViewId=\"0\">"
     "<pane xSplit=\"2\" ySplit=\"1\" topLeftCell=\"C2\" activePane=\"bottomRight\" "
     "state=\"frozen\"/><selection pane=\"topRight\"/><selection pane=\"bottomRight\" "
     "activeCell=\"D5\" sqref=\"D5 F1:G3\"/></sheetView></sheetViews>"},
    {"a view's defaults are not written, its workbook view always",
     "<sheetViews><sheetView showGridLines=\"true\" showZeros=\"1\" view=\"normal\" "
     "colorId=\"64\" zoomScale=\"100\" workbookViewId=\"0\"><pane state=\"split\"/>"
     "</sheetView></sheetViews>",
     "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"},
    {"a pivot selection keeps its area and references",
     "<sheetViews><sheetView workbookViewId=\"0\"><pivotSelection pane=\"bottomRight\" "
     "showHeader=\"1\" axis=\"axisRow\" dimension=\"1\" activeRow=\"4\" r:id=\"rId2\">"
     "<pivotArea field=\"0\" dataOnly=\"0\" outline=\"0\" offset=\"A1\" axis=\"axisCol\">"
     "<references count=\"1\"><reference field=\"2\" countASubtotal=\"1\"><x v=\"3\"/></reference>"
     "</references></pivotArea></pivotSelection></sheetView></sheetViews>",
     "<sheetViews><sheetView workbookViewId=\"0\"><pivotSelection pane=\"bottomRight\" "
     "showHeader=\"1\" axis=\"axisRow\" dimension=\"1\" activeRow=\"4\" r:id=\"rId2\">"
     "<pivotArea dataOnly=\"0\" outline=\"0\" offset=\"A1\" axis=\"axisCol\">"
     "<references count=\"1\"><reference field=\"2\" countASubtotal=\"1\"><x v=\"3\"/></reference>"
     "</references></pivotArea></pivotSelection></sheetView></sheetViews>"},
    {"a salted protection hash is kept in its order",
     "<sheetProtection sheet=\"1\" spinCount=\"100000\" saltValue=\"c2FsdA==\" "
     "hashValue=\"aGFzaA==\" algorithmName=\"SHA-512\" password=\"CC3D\" sort=\"0\"/>",
     "<sheetProtection password=\"CC3D\" algorithmName=\"SHA-512\" hashValue=\"aGFzaA==\" "
     "saltValue=\"c2FsdA==\" spinCount=\"100000\" sheet=\"1\" sort=\"0\"/>"},
    {"a custom view with a guid alone writes no selection",
     "<customSheetViews><customSheetView guid=\"{6F0F}\"/></customSheetViews>",
     "<customSheetViews><customSheetView guid=\"{6F0F}\"/></customSheetViews>"},
    {"a custom view with its settings",
     "<customSheetViews><customSheetView guid=\"{6F0F}\" scale=\"90\" showRowCol=\"0\" "
     "hiddenRows=\"1\" state=\"hidden\" topLeftCell=\"B2\"><pane ySplit=\"3\" state=\"frozen\" "
     "topLeftCell=\"A4\" activePane=\"bottomLeft\"/><selection pane=\"bottomLeft\" "
     "activeCell=\"A5\" sqref=\"A5\"/><rowBreaks><brk id=\"8\" man=\"1\"/></rowBreaks>"
     "<pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"0.5\" footer=\"0.5\"/>"
     "<pageSetup orientation=\"landscape\"/><headerFooter><oddFooter>f</oddFooter></headerFooter>"
     "<autoFilter ref=\"A1:C9\"/></customSheetView></customSheetViews>",
     "<customSheetViews><customSheetView guid=\"{6F0F}\" scale=\"90\" showRowCol=\"0\" "
     "hiddenRows=\"1\" state=\"hidden\" topLeftCell=\"B2\"><pane ySplit=\"3\" topLeftCell=\"A4\" "
     "activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\" "
     "activeCell=\"A5\" sqref=\"A5\"/><rowBreaks count=\"1\"><brk id=\"8\" man=\"1\"/></rowBreaks>"
     "<pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"0.5\" footer=\"0.5\"/>"
     "<pageSetup orientation=\"landscape\"/><headerFooter><oddFooter>f</oddFooter></headerFooter>"
     "<autoFilter ref=\"A1:C9\"/></customSheetView></customSheetViews>"},
    {"sheet properties with tab colour, outline and fit to page",
     "<sheetPr codeName=\"Sheet1\"><tabColor rgb=\"FF1F77B4\"/><outlinePr summaryBelow=\"0\"/>"
     "<pageSetUpPr fitToPage=\"1\"/></sheetPr>",
     "<sheetPr codeName=\"Sheet1\"><tabColor rgb=\"FF1F77B4\"/><outlinePr summaryBelow=\"0\"/>"
     "<pageSetUpPr fitToPage=\"1\"/></sheetPr>"},
};

} // namespace

TEST(SmlSheetViews, EachElementIsReadAndWrittenBack) {
    for (const Case& c : kCases) {
        std::vector<std::string> notices;
        // RoundTrip fills the notices while the first argument is worked out, so they are ready
        // for the check that follows.
        EXPECT_EQ(RoundTrip(c.in, &notices), c.out) << c.what;
        // No row may raise a notice, not even the orientation that is no accepted value and reads
        // as none. The message is built only when the check fails, so front is called on a vector
        // that has an element.
        EXPECT_TRUE(notices.empty()) << c.what << ": " << notices.front();
    }
}

// The input lists the twelve elements in the exact reverse of the expected order, so a writer that
// followed the reading order would already fail at the second tag.
TEST(SmlSheetViews, ElementsAreWrittenInTheWorksheetsOrder) {
    // Read in an order of their own, written in the order of the worksheet.
    const std::string written = RoundTrip(
        "<colBreaks><brk id=\"2\"/></colBreaks><rowBreaks><brk id=\"1\"/></rowBreaks>"
        "<headerFooter><oddHeader>h</oddHeader></headerFooter><pageSetup scale=\"50\"/>"
        "<pageMargins left=\"1\"/><printOptions headings=\"1\"/>"
        "<customSheetViews><customSheetView guid=\"{1}\"/></customSheetViews>"
        "<sheetProtection sheet=\"1\"/><sheetFormatPr defaultRowHeight=\"15\"/>"
        "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><dimension ref=\"A1\"/>"
        "<sheetPr codeName=\"S\"/>");
    // The tags are left open at the end, to match with or without attributes. The first is also
    // the beginning of the sheetProtection tag, and the search takes the earliest hit. If the
    // sheet properties were missing, that hit would lie behind dimension and the next step would
    // fail.
    const char* order[] = {"<sheetPr",       "<dimension",       "<sheetViews",
                           "<sheetFormatPr", "<sheetProtection", "<customSheetViews",
                           "<printOptions",  "<pageMargins",     "<pageSetup",
                           "<headerFooter",  "<rowBreaks",       "<colBreaks"};
    size_t last = 0;
    for (const char* tag : order) {
        const size_t at = written.find(tag);
        // Has to stop the test: npos is the largest size_t, so it would pass the comparison below
        // and then, as the last position, make the tags after it fail too.
        ASSERT_NE(at, std::string::npos) << tag << " in " << written;
        // Equality is there for the first tag, which stands at position 0 because RoundTrip has
        // cut off the worksheet's start tag.
        EXPECT_GE(at, last) << tag << " in " << written;
        last = at;
    }
}

TEST(SmlSheetViews, APrefixedWorksheetReadsLikeOneWithoutPrefix) {
    // The values hold no less-than sign, because the loop below takes each one as the start of a
    // tag.
    const std::string plain =
        "<sheetViews><sheetView zoomScale=\"120\" workbookViewId=\"0\"><pane ySplit=\"1\" "
        "topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/></sheetView></sheetViews>"
        "<sheetProtection sheet=\"1\" algorithmName=\"SHA-512\"/>"
        "<pageSetup orientation=\"landscape\"/><headerFooter><oddHeader>h</oddHeader>"
        "</headerFooter><rowBreaks><brk id=\"4\" man=\"1\"/></rowBreaks>";
    std::string prefixed;
    // Every element name gets the prefix x, bound to the main namespace.
    for (size_t i = 0; i < plain.size(); ++i) {
        prefixed += plain[i];
        // In an opening tag the prefix follows the sign, so pane becomes x:pane. In a closing tag
        // the slash has to come first, so slash and prefix are added together.
        if (plain[i] == '<') prefixed += plain[i + 1] == '/' ? "/x:" : "x:";
        // The slash of a closing tag has just been added with the prefix, so it is skipped in the
        // source. Otherwise it would appear a second time, between prefix and name.
        if (plain[i] == '<' && plain[i + 1] == '/') ++i;
    }
    std::vector<std::string> notices;
    // The root binds the prefix and declares no default namespace, so the elements are found
    // through the prefix alone. Written is called directly, since the two outputs are compared
    // whole.
    const std::string fromPrefixed = Written(std::string("<x:worksheet xmlns:x=\"") + kMain +
                                                 "\">" + prefixed + "</x:worksheet>",
                                             &notices);
    EXPECT_TRUE(notices.empty()) << notices.front();
    EXPECT_EQ(fromPrefixed, Written("<worksheet" + Ns() + ">" + plain + "</worksheet>"));
    // Keeps the comparison above from passing on two equally empty worksheets. Neither input has a
    // count, so finding it shows that the break was read and counted.
    EXPECT_NE(fromPrefixed.find("<rowBreaks count=\"1\">"), std::string::npos) << fromPrefixed;
}

} // namespace xpgParserXLSX_views_test

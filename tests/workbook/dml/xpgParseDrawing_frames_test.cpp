// Graphic frames, connectors and group shapes of a sheet drawing: read into
// their classes and written back element for element, charts kept by their
// relationship id, other graphic data kept as written, the members of a
// group in document order, the locks of every kind of object.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/dml/xpgParseDrawing.h"

namespace xpgParseDrawing_frames_test {

using namespace xpgParseDrawing;
using package_test::Load;
using package_test::LoadReportingErrors;
using package_test::Save;
using package_test::Utf8;

namespace {

// Declares the prefixes xdr, a and r once, so the object fragments below can use them without
// declarations of their own. The last character has to stay the closing ">" of the root tag: one
// test inserts an extra attribute right before it.
const std::string kHead =
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
const std::string kTail = "</xdr:wsDr>";
// Serves twice in a chart frame: as the uri of a:graphicData and as the namespace of the c:chart
// element inside it.
const std::string kChartNs = "http://schemas.openxmlformats.org/drawingml/2006/chart";
const std::string kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Puts one object into a two-cell anchor running from column 1, row 1 to column 4, row 6. Both
// markers carry their four values and the client data is present, so writing the anchor back adds
// no element and the result can be compared tag for tag.
std::string Anchor(const std::string& object) {
    return "<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff>"
           "<xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>4</xdr:col>"
           "<xdr:colOff>0</xdr:colOff><xdr:row>6</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>" +
           object + "<xdr:clientData/></xdr:twoCellAnchor>";
}

// The elements inside the root, in document order: "<name a="v" ...>" with
// the attributes sorted, and "</name>"; an empty element counts as a start
// and an end tag. Namespace declarations are left out.
std::vector<std::string> Elements(const std::string& xml) {
    std::vector<std::string> out;
    // The groups are the slash of an end tag, the name, the whole run of attributes and the slash
    // of an empty element. Text between tags matches nothing, so the numbers inside markers and
    // other character data take no part in a comparison.
    static const std::regex tag("<(/?)([A-Za-z0-9:]+)((?:\\s+[A-Za-z0-9:]+=\"[^\"]*\")*)\\s*(/?)>");
    static const std::regex attribute("([A-Za-z0-9:]+)=\"([^\"]*)\"");
    for (std::sregex_iterator m(xml.begin(), xml.end(), tag), end; m != end; ++m) {
        const std::string name = (*m)[2];
        // The name is tested before the slash of an end tag, so the root's start tag and end tag
        // are both dropped.
        if (name == "xdr:wsDr" || name == "?xml") continue;
        if ((*m)[1] == "/") {
            out.push_back("</" + name + ">");
            continue;
        }
        std::vector<std::string> attributes;
        // The iterator below points into this string, and so do its matches, so the text needs a
        // name that outlives the loop.
        const std::string text = (*m)[3];
        // The default-made end of the outer loop serves here too, because a default regex iterator
        // equals an exhausted one over another string.
        for (std::sregex_iterator a(text.begin(), text.end(), attribute); a != end; ++a)
            if ((*a)[1].str().compare(0, 6, "xmlns:") != 0)
                attributes.push_back((*a)[1].str() + "=\"" + (*a)[2].str() + "\"");
        // Sorting makes the order of attributes irrelevant: an a:off with y before x gives the
        // same entry as one with x before y.
        std::sort(attributes.begin(), attributes.end());
        std::string start = "<" + name;
        for (const std::string& a : attributes)
            start += " " + a;
        out.push_back(start + ">");
        // Adding the end tag here makes an element written as empty compare equal to one written
        // as a start and an end tag; an empty a:avLst gives two entries either way.
        if ((*m)[4] == "/") out.push_back("</" + name + ">");
    }
    return out;
}

// No separator is needed, since each entry begins with "<" and ends with ">". Comparing one joined
// string lets a failure show both sequences whole.
std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts)
        out += p;
    return out;
}

// Loads into a fresh document at each call, so nothing carries over from one round trip to the
// next. A given error list is replaced, not appended to, which lets a test reuse one vector for a
// second load and count just the reports of that load.
std::string RoundTrip(const std::string& xml, std::vector<UnicodeString>* errors = nullptr) {
    TXPGDocXLSXDrawing doc(nullptr);
    auto seen = LoadReportingErrors(doc, xml);
    if (errors) *errors = seen;
    return Save(doc);
}

// Spelled out down to its empty parts, such as xdr:cNvSpPr and a:avLst, because the first test
// expects the written elements to equal these one for one. A fragment that left out a part the
// writer adds would come back longer than it went in.
const std::string kGroup =
    "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"5\" name=\"Group 4\"/><xdr:cNvGrpSpPr>"
    "<a:grpSpLocks noChangeAspect=\"1\" noUngrp=\"1\"/></xdr:cNvGrpSpPr></xdr:nvGrpSpPr>"
    "<xdr:grpSpPr><a:xfrm><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" cy=\"4\"/><a:chOff x=\"1\" "
    "y=\"2\"/><a:chExt cx=\"3\" cy=\"4\"/></a:xfrm></xdr:grpSpPr>"
    // A picture, then a shape, then a group: drawn in this order.
    "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Picture 1\" descr=\"Plan\"/>"
    "<xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\" noCrop=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
    "<xdr:blipFill><a:blip r:embed=\"rId3\"/><a:stretch/></xdr:blipFill>"
    "<xdr:spPr><a:xfrm><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" cy=\"2\"/></a:xfrm>"
    "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
    "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"3\" name=\"Oval 2\"/><xdr:cNvSpPr/></xdr:nvSpPr>"
    "<xdr:spPr><a:xfrm><a:off x=\"1\" y=\"4\"/><a:ext cx=\"3\" cy=\"2\"/></a:xfrm>"
    "<a:prstGeom prst=\"ellipse\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp>"
    "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"8\" name=\"Group 7\"/><xdr:cNvGrpSpPr/>"
    "</xdr:nvGrpSpPr><xdr:grpSpPr/><xdr:cxnSp><xdr:nvCxnSpPr><xdr:cNvPr id=\"9\" "
    "name=\"Connector 8\"/><xdr:cNvCxnSpPr/></xdr:nvCxnSpPr><xdr:spPr><a:xfrm><a:off x=\"0\" "
    "y=\"0\"/><a:ext cx=\"1\" cy=\"1\"/></a:xfrm><a:prstGeom prst=\"line\"><a:avLst/>"
    "</a:prstGeom></xdr:spPr></xdr:cxnSp></xdr:grpSp></xdr:grpSp>";

// Both connections give id and idx, since a missing one would be written as the number of a value
// not set. The flags are given as "1" because that is how they are written; "true" would come back
// changed and fail the comparison.
const std::string kConnector =
    "<xdr:cxnSp fPublished=\"1\"><xdr:nvCxnSpPr><xdr:cNvPr id=\"6\" name=\"Straight Connector 5\"/>"
    "<xdr:cNvCxnSpPr><a:cxnSpLocks noGrp=\"1\" noChangeShapeType=\"1\"/><a:stCxn id=\"2\" "
    "idx=\"3\"/><a:endCxn id=\"3\" idx=\"1\"/></xdr:cNvCxnSpPr></xdr:nvCxnSpPr><xdr:spPr>"
    "<a:xfrm flipV=\"1\"><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" cy=\"4\"/></a:xfrm>"
    "<a:prstGeom prst=\"straightConnector1\"><a:avLst/></a:prstGeom><a:ln w=\"12700\">"
    "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:headEnd/><a:tailEnd "
    "type=\"triangle\"/></a:ln></xdr:spPr><xdr:style><a:lnRef idx=\"1\"><a:schemeClr "
    "val=\"accent1\"/></a:lnRef><a:fillRef idx=\"0\"><a:schemeClr val=\"accent1\"/></a:fillRef>"
    "<a:effectRef idx=\"0\"><a:schemeClr val=\"accent1\"/></a:effectRef><a:fontRef "
    "idx=\"minor\"><a:schemeClr val=\"tx1\"/></a:fontRef></xdr:style></xdr:cxnSp>";

// The c:chart element declares c and r itself. Elements leaves declarations out, so it does not
// matter to the comparison on which element the writer puts them.
const std::string kChartFrame =
    "<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id=\"7\" name=\"Chart 6\"/>"
    "<xdr:cNvGraphicFramePr><a:graphicFrameLocks noGrp=\"1\" noDrilldown=\"1\"/>"
    "</xdr:cNvGraphicFramePr></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/>"
    "<a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic><a:graphicData uri=\"" +
    kChartNs + "\"><c:chart xmlns:c=\"" + kChartNs + "\" xmlns:r=\"" + kRelNs +
    "\" r:id=\"rId1\"/></a:graphicData></a:graphic></xdr:graphicFrame>";

// Checks the same three anchors in two ways: first the model after loading, object by object, then
// the saved text. A part that was read into the wrong member would show in the first half, a part
// lost or moved by the writer in the second.
TEST(DrawingFrames, AGroupAConnectorAndAChartAreReadIntoTheirClassesAndWrittenBackWhole) {
    const std::string xml =
        kHead + Anchor(kGroup) + Anchor(kConnector) + Anchor(kChartFrame) + kTail;
    TXPGDocXLSXDrawing doc(nullptr);
    const std::vector<UnicodeString> errors = LoadReportingErrors(doc, xml);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << Utf8(errors.front());

    const TEG_Anchor& anchors = doc.GetWsDr().FEG_Anchor;
    // An ASSERT, because the items are fetched by index and dereferenced below; with fewer anchors
    // the test has to stop here.
    ASSERT_EQ(anchors.FTwoCellAnchorXpgList.Count(), 3);
    const TCT_GroupShape& group =
        *anchors.FTwoCellAnchorXpgList.GetItems(0)->FEG_ObjectChoices.FGrpSp;
    EXPECT_EQ(group.FNvGrpSpPr->FCNvPr->FId, 5);
    EXPECT_TRUE(group.FNvGrpSpPr->FCNvGrpSpPr->FA_GrpSpLocks->FNoUngrp);
    EXPECT_EQ(group.FGrpSpPr->FA_Xfrm->FA_ChExt->FCx, 3);
    // A group holds its members in one list per kind, and a list counts direct members. The
    // connector is therefore found in the nested group's list, not in one of this group.
    ASSERT_EQ(group.FPicXpgList.Count(), 1);
    EXPECT_EQ(Utf8(group.FPicXpgList.GetItems(0)->FNvPicPr->FCNvPr->FDescr), "Plan");
    EXPECT_TRUE(group.FPicXpgList.GetItems(0)->FNvPicPr->FCNvPicPr->FA_PicLocks->FNoCrop);
    ASSERT_EQ(group.FSpXpgList.Count(), 1);
    ASSERT_EQ(group.FGrpSpXpgList.Count(), 1);
    ASSERT_EQ(group.FGrpSpXpgList.GetItems(0)->FCxnSpXpgList.Count(), 1);
    // A kind that does not occur still has its list, which is simply empty.
    EXPECT_EQ(group.FGraphicFrameXpgList.Count(), 0);

    const TCT_Connector& connector =
        *anchors.FTwoCellAnchorXpgList.GetItems(1)->FEG_ObjectChoices.FCxnSp;
    EXPECT_TRUE(connector.FFPublished);
    const TCT_NonVisualConnectorProperties& cxn = *connector.FNvCxnSpPr->FCNvCxnSpPr;
    EXPECT_TRUE(cxn.FA_CxnSpLocks->FNoChangeShapeType);
    // The two connections are told apart by their numbers: the start has id 2 and idx 3, the end
    // has id 3 and idx 1.
    EXPECT_EQ(cxn.FA_StCxn->FIdx, 3);
    EXPECT_EQ(cxn.FA_EndCxn->FId, 3);
    EXPECT_EQ(connector.FStyle->FA_LnRef->FIdx, 1);

    const TEG_ObjectChoices& framed = anchors.FTwoCellAnchorXpgList.GetItems(2)->FEG_ObjectChoices;
    // A frame counts as a chart through the graphic data it holds. The group anchor is the
    // counterpart: its object is no frame, and the question must be answerable there too.
    EXPECT_TRUE(framed.IsChart());
    EXPECT_FALSE(anchors.FTwoCellAnchorXpgList.GetItems(0)->FEG_ObjectChoices.IsChart());
    const TCT_GraphicalObjectFrame& frame = *framed.FGraphicFrame;
    EXPECT_TRUE(frame.FNvGraphicFramePr->FCNvGraphicFramePr->FA_GraphicFrameLocks->FNoDrilldown);
    // The relationship id is kept as the text it was read with, so the reference survives a save.
    EXPECT_EQ(Utf8(frame.FA_Graphic->FA_GraphicData->FChart->FR_Id), "rId1");
    EXPECT_EQ(Utf8(frame.FA_Graphic->FA_GraphicData->FUri), kChartNs);

    const std::string once = Save(doc);
    // Compares names, order, nesting and attributes, but not the text between tags or the order of
    // attributes within one.
    EXPECT_EQ(Join(Elements(once)), Join(Elements(xml)));
    // The stricter check: the first output, loaded and saved again, has to come back character for
    // character, line ends and blanks included.
    EXPECT_EQ(RoundTrip(once), once);
}

// Each case is loaded inside a complete anchor, and its expected text is searched for in the whole
// part. What is written outside that text is not checked by the case.
TEST(DrawingFrames, PartsTheMarkupRequiresAreWrittenAndOthersOnlyWhenThere) {
    // The number 2147483632 in the expected texts is what the writer puts for a required integer
    // that was never given, such as the id of a group read without its non-visual part or the idx
    // of a connection read with its id alone.
    struct Case {
        const char* what;
        std::string in;
        std::string out; // found in the written part, attributes as written
    } cases[] = {
        {"a frame without transform or graphic writes both, the graphic with its data, and its "
         "frame properties",
         "<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" name=\"F\"/>"
         "</xdr:nvGraphicFramePr></xdr:graphicFrame>",
         "<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" name=\"F\"/>"
         "<xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm/><a:graphic>"
         "<a:graphicData uri=\"\"/></a:graphic></xdr:graphicFrame>"},
        {"an empty connector properties element is written back empty",
         "<xdr:cxnSp><xdr:nvCxnSpPr><xdr:cNvPr id=\"2\" name=\"C\"/><xdr:cNvCxnSpPr/>"
         "</xdr:nvCxnSpPr></xdr:cxnSp>",
         "<xdr:cxnSp><xdr:nvCxnSpPr><xdr:cNvPr id=\"2\" name=\"C\"/><xdr:cNvCxnSpPr/>"
         "</xdr:nvCxnSpPr><xdr:spPr/></xdr:cxnSp>"},
        {"a connection read with its id alone writes the index not set",
         "<xdr:cxnSp><xdr:nvCxnSpPr><xdr:cNvPr id=\"2\" name=\"C\"/><xdr:cNvCxnSpPr><a:stCxn "
         "id=\"3\"/></xdr:cNvCxnSpPr></xdr:nvCxnSpPr></xdr:cxnSp>",
         "<a:stCxn id=\"3\" idx=\"2147483632\"/>"},
        {"a group without its parts writes them, the non-visual one with its own two parts",
         "<xdr:grpSp><xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"4\" name=\"S\"/></xdr:nvSpPr></xdr:sp>"
         "</xdr:grpSp>",
         "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"2147483632\" name=\"\"/><xdr:cNvGrpSpPr/>"
         "</xdr:nvGrpSpPr><xdr:grpSpPr/><xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"4\" "
         "name=\"S\"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/></xdr:sp></xdr:grpSp>"},
        {"an empty lock of a group is written whenever it is there",
         "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"4\" name=\"G\"/><xdr:cNvGrpSpPr>"
         "<a:grpSpLocks/></xdr:cNvGrpSpPr></xdr:nvGrpSpPr></xdr:grpSp>",
         "<xdr:cNvGrpSpPr><a:grpSpLocks/></xdr:cNvGrpSpPr>"},
        {"graphic data of another kind is kept as written",
         "<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" name=\"D\"/>"
         "<xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm/><a:graphic><a:graphicData "
         "uri=\"urn:diagram\"><dgm:relIds xmlns:dgm=\"urn:diagram\" r:dm=\"rId2\"/>"
         "</a:graphicData></a:graphic></xdr:graphicFrame>",
         "<dgm:relIds xmlns:dgm=\"urn:diagram\" r:dm=\"rId2\"></dgm:relIds></a:graphicData>"},
    };
    // Brings both sides of the comparison to one spelling. The blank before ">" has to go first:
    // if the folding ran on a start tag with a blank before its ">", it would take that blank for
    // the attribute part and keep it in the empty element.
    auto plain = [](std::string xml) {
        xml = std::regex_replace(xml, std::regex("\r"), "");
        xml = std::regex_replace(xml, std::regex(" (/?>)"), "$1");
        // A start and end tag with nothing between is the empty element.
        return std::regex_replace(xml, std::regex("<([A-Za-z0-9:]+)((?: [^<>]*)?)></\\1>"),
                                  "<$1$2/>");
    };
    for (const Case& c : cases) {
        // The case's description is added to a failure message, since the checks themselves are
        // the same line for each case.
        SCOPED_TRACE(c.what);
        std::vector<UnicodeString> errors;
        // The errors are filled by the round trip, so this line has to come before the check on
        // them.
        const std::string out = plain(RoundTrip(kHead + Anchor(c.in) + kTail, &errors));
        EXPECT_TRUE(errors.empty()) << Utf8(errors.front());
        // The expected text goes through the same folding, so a case may spell an empty element
        // either way, as the diagram case does with its separate end tag.
        EXPECT_NE(out.find(plain(c.out)), std::string::npos) << out;
    }
}

// Looks at the model before it is saved. The writer supplies an empty graphic for such a frame,
// but in the loaded model there is none, and asking whether it is a chart has to cope with that.
TEST(DrawingFrames, AGraphicFrameWithoutAGraphicIsNoChart) {
    TXPGDocXLSXDrawing doc(nullptr);
    Load(doc, kHead +
                  Anchor("<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" "
                         "name=\"F\"/></xdr:nvGraphicFramePr></xdr:graphicFrame>") +
                  kTail);
    const TEG_ObjectChoices& object =
        doc.GetWsDr().FEG_Anchor.FTwoCellAnchorXpgList.GetItems(0)->FEG_ObjectChoices;
    // The frame itself has been read, so the two answers below are not those of an anchor without
    // an object.
    EXPECT_TRUE(object.FGraphicFrame);
    EXPECT_FALSE(object.IsChart());
    EXPECT_FALSE(object.IsPicture());
}

TEST(DrawingFrames, AChartMadeOnANewAnchorGetsItsDefaultFrame) {
    TXPGDocXLSXDrawing doc(nullptr);
    TCT_TwoCellAnchor& anchor = *doc.GetWsDr().FEG_Anchor.AddTwoCell(0, 0, 5, 10);
    // Moves the flag away from its default, so that the check after MakeChart can tell a reset
    // client data from one left untouched.
    anchor.FClientData.FFLocksWithSheet = false;
    TXPGDocXLSXChart* chart = anchor.MakeChart();
    ASSERT_NE(chart, nullptr);
    // The anchor counts as holding a chart as soon as MakeChart returns, before the frame has been
    // given an id or a name.
    EXPECT_TRUE(anchor.FEG_ObjectChoices.IsChart());
    EXPECT_TRUE(anchor.FClientData.FFLocksWithSheet); // the client data is the default one
    // Works on the frame MakeChart has put into the anchor, so it can not be called earlier.
    anchor.FEG_ObjectChoices.FGraphicFrame->CreateDefault(5, u"Chart 5");
    // The inner replacement drops carriage returns and the blank before ">" or "/>", the lookahead
    // leaving the bracket in place; the outer one then folds an empty pair of tags into one empty
    // element.
    const std::string out =
        std::regex_replace(std::regex_replace(Save(doc), std::regex("\r| (?=/?>)"), ""),
                           std::regex("<([A-Za-z0-9:]+)((?: [^<>]*)?)></\\1>"), "<$1$2/>");
    EXPECT_NE(out.find("<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id=\"5\" "
                       "name=\"Chart 5\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr>"
                       "<xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm>"),
              std::string::npos)
        << out;
    // The chart has no part of its own: nothing refers to one.
    EXPECT_NE(out.find("<a:graphicData uri=\"" + kChartNs + "\""), std::string::npos) << out;
    EXPECT_EQ(out.find("c:chart"), std::string::npos) << out;
    // Client data without attributes confirms the reset in the written text: a cleared flag would
    // appear as fLocksWithSheet="0".
    EXPECT_NE(out.find("<xdr:clientData/>"), std::string::npos) << out;
}

// The members are stored by kind, so their common order has to be kept besides the lists. This
// test fails if they are written list by list.
TEST(DrawingFrames, AGroupKeepsItsMembersInDocumentOrder) {
    // The two pictures stand apart on purpose, with ids 2 and 5. Written kind by kind, pic:5 would
    // follow pic:2 directly instead of coming after the group.
    const std::string members =
        "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"P\"/><xdr:cNvPicPr/></xdr:nvPicPr>"
        "</xdr:pic><xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"3\" name=\"S\"/></xdr:nvSpPr></xdr:sp>"
        "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"4\" name=\"G\"/></xdr:nvGrpSpPr></xdr:grpSp>"
        "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"5\" name=\"Q\"/><xdr:cNvPicPr/></xdr:nvPicPr>"
        "</xdr:pic>";
    TXPGDocXLSXDrawing doc(nullptr);
    Load(doc, kHead + Anchor("<xdr:grpSp>" + members + "</xdr:grpSp>") + kTail);
    TCT_GroupShape& group =
        *doc.GetWsDr().FEG_Anchor.FTwoCellAnchorXpgList.GetItems(0)->FEG_ObjectChoices.FGrpSp;
    // A member added by code follows those read.
    group.Create_CxnSpXpgList()->Add()->Create_NvCxnSpPr()->Create_CNvPr()->FId = 6;
    const std::string out = Save(doc);
    std::vector<std::string> ids;
    // Takes the element name and the id of its own cNvPr, allowing for line breaks between the
    // tags: a picture with id 2 becomes "pic:2". An object is found at any depth, which is why the
    // outer group is in the list too.
    static const std::regex id(
        "<xdr:(pic|sp|grpSp|cxnSp)>\\s*<xdr:nv[A-Za-z]+>\\s*<xdr:cNvPr id=\"(\\d+)\"");
    for (std::sregex_iterator m(out.begin(), out.end(), id), end; m != end; ++m)
        ids.push_back((*m)[1].str() + ":" + (*m)[2].str());
    // The group itself comes first: read without its non-visual part, it
    // writes one whose id is not set.
    EXPECT_EQ(ids, (std::vector<std::string>{"grpSp:2147483632", "pic:2", "sp:3", "grpSp:4",
                                             "pic:5", "cxnSp:6"}))
        << out;
}

// The first half reads locks from markup, the second builds them in code and looks at how they are
// written.
TEST(DrawingFrames, LocksOfEveryKindReadTheirFlagsAndReportOthers) {
    TXPGDocXLSXDrawing doc(nullptr);
    // The two known flags use the spellings "true" and "t", and both have to read as set. A
    // picture lock has no noTextEdit, so that one is reported and left out when saving.
    const std::vector<UnicodeString> errors = LoadReportingErrors(
        doc, kHead +
                 Anchor("<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"P\"/><xdr:cNvPicPr>"
                        "<a:picLocks noTextEdit=\"1\" noChangeAspect=\"true\" noCrop=\"t\"/>"
                        "</xdr:cNvPicPr></xdr:nvPicPr></xdr:pic>") +
                 kTail);
    // Stops the test unless there is exactly one report, as the next line indexes it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(Utf8(errors[0]), "Row 0: Unknown Attribute \"noTextEdit\"");
    const std::string out = std::regex_replace(Save(doc), std::regex("\r| (?=/?>)"), "");
    EXPECT_NE(out.find("<a:picLocks noChangeAspect=\"1\" noCrop=\"1\"/>"), std::string::npos)
        << out;

    // The flags each lock has, in the order they are written.
    TXPGDocXLSXDrawing made(nullptr);
    TCT_TwoCellAnchor& anchor = *made.GetWsDr().FEG_Anchor.AddTwoCell(0, 0, 1, 1);
    TCT_GroupShape& group = *anchor.FEG_ObjectChoices.Create_GrpSp();
    TCT_GroupLocking& groupLocks =
        *group.Create_NvGrpSpPr()->Create_CNvGrpSpPr()->Create_A_GrpSpLocks();
    // Assigned in another order than they are written: the output has noGrp, noUngrp, noResize, so
    // the order comes from the class and not from the code that sets the flags.
    groupLocks.FNoResize = groupLocks.FNoGrp = groupLocks.FNoUngrp = true;
    TCT_GraphicalObjectFrame& frame = *group.Create_GraphicFrameXpgList()->Add();
    TCT_GraphicalObjectFrameLocking& frameLocks =
        *frame.Create_NvGraphicFramePr()->Create_CNvGraphicFramePr()->Create_A_GraphicFrameLocks();
    frameLocks.FNoDrilldown = frameLocks.FNoMove = true;
    // Each Create_ call returns the part it made, so the chain leads from the group down to the
    // lock without naming the parts between.
    TCT_ConnectorLocking& cxnLocks = *group.Create_CxnSpXpgList()
                                          ->Add()
                                          ->Create_NvCxnSpPr()
                                          ->Create_CNvCxnSpPr()
                                          ->Create_A_CxnSpLocks();
    cxnLocks.FNoChangeArrowheads = cxnLocks.FNoGrp = true;
    const std::string built = std::regex_replace(Save(made), std::regex("\r| (?=/?>)"), "");
    // Flags that were not set must be absent, since each expected text is a complete element from
    // its name to its end.
    for (const char* part : {"<a:grpSpLocks noGrp=\"1\" noUngrp=\"1\" noResize=\"1\"/>",
                             "<a:graphicFrameLocks noDrilldown=\"1\" noMove=\"1\"/>",
                             "<a:cxnSpLocks noGrp=\"1\" noChangeArrowheads=\"1\"/>"})
        EXPECT_NE(built.find(part), std::string::npos) << part << "\n" << built;
}

// Attributes on the parts of frames, groups and connectors that take none,
// on the one-cell and absolute anchors, their markers and the drawing's
// root (what other programs add there) are passed over without a report;
// one on a part that has attributes of its own still is reported.
TEST(DrawingFrames, AttributesOnPartsWithoutAttributesArePassedOverQuietly) {
    // The stray attributes x, y and z sit on three different parts of the frame, so a report from
    // one of them would be enough to fail the check.
    const std::string frame =
        "<xdr:graphicFrame><xdr:nvGraphicFramePr x=\"1\"><xdr:cNvPr id=\"7\" name=\"Chart 6\"/>"
        "<xdr:cNvGraphicFramePr y=\"2\"/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/>"
        "<a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic z=\"3\"><a:graphicData uri=\"" +
        kChartNs + "\"><c:chart xmlns:c=\"" + kChartNs + "\" xmlns:r=\"" + kRelNs +
        "\" r:id=\"rId1\"/></a:graphicData></a:graphic></xdr:graphicFrame>";
    const std::string group =
        "<xdr:grpSp><xdr:nvGrpSpPr a=\"1\"><xdr:cNvPr id=\"5\" name=\"Group 4\"/>"
        "<xdr:cNvGrpSpPr b=\"2\"/></xdr:nvGrpSpPr><xdr:grpSpPr/><xdr:cxnSp><xdr:nvCxnSpPr "
        "c=\"3\"><xdr:cNvPr id=\"9\" name=\"Connector 8\"/><xdr:cNvCxnSpPr d=\"4\"/>"
        "</xdr:nvCxnSpPr><xdr:spPr/></xdr:cxnSp></xdr:grpSp>";
    // Stray attributes are placed on the anchor and on its marker, around a group whose parts
    // carry more of them.
    const std::string oneCell =
        "<xdr:oneCellAnchor e=\"5\"><xdr:from "
        "f=\"6\"><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff>"
        "<xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"1\" cy=\"1\"/>" +
        group + "<xdr:clientData/></xdr:oneCellAnchor>";
    const std::string absolute = "<xdr:absoluteAnchor g=\"7\"><xdr:pos x=\"0\" y=\"0\"/>"
                                 "<xdr:ext cx=\"1\" cy=\"1\"/>" +
                                 frame + "<xdr:clientData/></xdr:absoluteAnchor>";
    std::string head = kHead;
    // The position is that of the final ">", so the attribute lands inside the root's start tag,
    // after the last declaration.
    head.insert(head.size() - 1, " editAs=\"oneCell\"");
    std::vector<UnicodeString> errors;
    const std::string saved = RoundTrip(head + Anchor(frame) + oneCell + absolute + kTail, &errors);
    EXPECT_TRUE(errors.empty()) << Utf8(errors.front());
    // The connector sits beneath several parts with stray attributes, so finding its name shows
    // that skipping an attribute did not skip the content below it.
    EXPECT_NE(saved.find("Connector 8"), std::string::npos) << saved;

    // A part with attributes of its own still reports one it does not take.
    RoundTrip(kHead +
                  Anchor("<xdr:cxnSp><xdr:nvCxnSpPr><xdr:cNvPr id=\"9\" name=\"C\" h=\"8\"/>"
                         "<xdr:cNvCxnSpPr/></xdr:nvCxnSpPr><xdr:spPr/></xdr:cxnSp>") +
                  kTail,
              &errors);
    // RoundTrip has replaced the list, so this counts the second load alone.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(Utf8(errors[0]), "Row 0: Unknown Attribute \"h\"");
}

TEST(DrawingFrames, ADrawingIsSavedToAFileAndLoadedFromIt) {
    TempDir tmp;
    const std::string file = (tmp.path() / "drawing.xml").string();
    TXPGDocXLSXDrawing doc(nullptr);
    Load(doc, kHead + Anchor(kConnector) + kTail);
    // The class the file is written with is kept with the root.
    doc.SaveToFile(file, T__ROOT__::StaticClass());
    // Compares addresses, which requires StaticClass to hand out the same object at each call.
    EXPECT_EQ(doc.FRoot.FCurrWriteClass, &T__ROOT__::StaticClass());
    TXPGDocXLSXDrawing again(nullptr);
    again.LoadFromFile(file);
    EXPECT_EQ(again.GetWsDr().FEG_Anchor.FTwoCellAnchorXpgList.Count(), 1);
    // Equal output from both documents shows that the file carried the whole drawing, not just the
    // one anchor counted above.
    EXPECT_EQ(Save(again), Save(doc));
    // A file that can not be opened is signalled by an exception, not by an empty drawing.
    EXPECT_THROW(again.LoadFromFile((tmp.path() / "missing.xml").string()), std::exception);
}

TEST(DrawingFrames, WrittenUserShapesPartsAreCounted) {
    // The counter is shared by the whole program and other tests may have raised it already, so
    // the start is checked as a lower bound and the rest against the value found here.
    EXPECT_GE(XpgUserShapesCounter, 2000);
    const int32_t before = XpgUserShapesCounter;
    TXLSUserShapesPart part;
    part.FDoc.GetWsDr().FEG_Anchor.AddRelSize();
    TMemoryStream out;
    part.SaveToStream(out);
    // The same part saved a second time counts again: the counter goes up per save, not per part.
    part.SaveToStream(out);
    EXPECT_EQ(XpgUserShapesCounter, before + 2);
}

} // namespace

} // namespace xpgParseDrawing_frames_test

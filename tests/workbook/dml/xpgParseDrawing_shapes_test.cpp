// The user shapes of a chart: relative-size and absolute-size anchors with
// their markers and shapes read and written under the chart drawing prefix,
// text boxes added to an anchor, objects other than shapes kept as written,
// and the root of the part.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/workbook/package/package_test_util.h"
#include "workbook/dml/xpgParseDrawing.h"

namespace xpgParseDrawing_shapes_test {

using namespace xpgParseDrawing;
using package_test::LoadReportingErrors;
using package_test::Save;
using package_test::Utf8;

const std::string kHead =
    "<c:userShapes xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:cdr=\"http://schemas.openxmlformats.org/drawingml/2006/chartDrawing\">";
const std::string kTail = "</c:userShapes>";
const std::string kCdr =
    " xmlns:cdr=\"http://schemas.openxmlformats.org/drawingml/2006/chartDrawing\"";

// The part from its root on, without the writer's line ends and blanks
// before ">" and "/>".
std::string Plain(const std::string& xml) {
    std::string out = std::regex_replace(xml, std::regex("\r"), "");
    out = std::regex_replace(out, std::regex(" (/?>)"), "$1");
    const size_t root = out.find("<c:userShapes");
    return root == std::string::npos ? out : out.substr(root);
}

std::string Marker(const char* name, const char* x, const char* y) {
    return std::string("<cdr:") + name + "><cdr:x>" + x + "</cdr:x><cdr:y>" + y +
           "</cdr:y></cdr:" + name + ">";
}

const std::string kShape =
    "<cdr:sp macro=\"m\" textlink=\"A1\" fLocksText=\"0\"><cdr:nvSpPr><cdr:cNvPr id=\"2\" "
    "name=\"Box\"/>"
    "<cdr:cNvSpPr txBox=\"1\"/></cdr:nvSpPr><cdr:spPr><a:prstGeom prst=\"rect\"/></cdr:spPr>"
    "<cdr:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>Hi</a:t></a:r></a:p></cdr:txBody></cdr:sp>";

TXPGDocXLSXDrawing& Read(TXPGDocXLSXDrawing& doc, const std::string& xml,
                         std::vector<UnicodeString>* errors = nullptr) {
    auto seen = LoadReportingErrors(doc, xml);
    if (errors) *errors = seen;
    return doc;
}

TEST(ChartUserShapes, AnchorsReadAndWrittenUnderTheChartDrawingPrefix) {
    const std::string xml =
        kHead + "<cdr:relSizeAnchor>" + Marker("from", "0.25", "0.1") + Marker("to", "0.75", "1") +
        kShape + "</cdr:relSizeAnchor>" + "<cdr:absSizeAnchor>" + Marker("from", "0.5", "0.5") +
        "<cdr:ext cx=\"914400\" cy=\"457200\"/>" + kShape + "</cdr:absSizeAnchor>" + kTail;
    TXPGDocXLSXDrawing doc(nullptr);
    doc.FNS = u"cdr"; // the user shapes of a chart
    std::vector<UnicodeString> errors;
    Read(doc, xml, &errors);
    EXPECT_TRUE(errors.empty()) << Utf8(errors.empty() ? UnicodeString() : errors[0]);
    const TEG_Anchor& anchors = doc.GetWsDr().FEG_Anchor;
    ASSERT_EQ(anchors.FRelSizeAnchorXpgList.Count(), 1);
    ASSERT_EQ(anchors.FAbsSizeAnchorXpgList.Count(), 1);
    const TCT_RelSizeAnchor& rel = *anchors.FRelSizeAnchorXpgList.GetItems(0);
    EXPECT_EQ(rel.FFrom.FX, 0.25);
    EXPECT_EQ(rel.FTo.FY, 1);
    ASSERT_TRUE(rel.FSp->FTxBody);
    EXPECT_EQ(Utf8(rel.FSp->FTxBody->GetPlainText()), "Hi");
    EXPECT_EQ(anchors.FAbsSizeAnchorXpgList.GetItems(0)->FExt.FCx, 914400);
    // Everything comes back, the shape's own attributes too, with the parts
    // a shape always writes (a transform, the text body's properties).
    const std::string shape =
        "<cdr:sp macro=\"m\" textlink=\"A1\" fLocksText=\"0\"><cdr:nvSpPr><cdr:cNvPr id=\"2\" "
        "name=\"Box\"></cdr:cNvPr><cdr:cNvSpPr txBox=\"1\">"
        "</cdr:cNvSpPr></cdr:nvSpPr><cdr:spPr><a:xfrm></a:xfrm><a:prstGeom prst=\"rect\"/>"
        "</cdr:spPr><cdr:txBody><a:bodyPr/><a:lstStyle></a:lstStyle><a:p><a:r>"
        "<a:t>Hi</a:t></a:r></a:p></cdr:txBody></cdr:sp>";
    EXPECT_EQ(Plain(Save(doc)),
              "<c:userShapes xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
              "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<cdr:relSizeAnchor" +
                  kCdr + ">" + Marker("from", "0.25", "0.1") + Marker("to", "0.75", "1") + shape +
                  "</cdr:relSizeAnchor><cdr:absSizeAnchor" + kCdr + ">" +
                  Marker("from", "0.5", "0.5") + "<cdr:ext cx=\"914400\" cy=\"457200\"/>" + shape +
                  "</cdr:absSizeAnchor>" + kTail);
}

// A marker not given keeps the anchor's starting value; coordinates are
// decimal numbers with "."; a text that is no number reads as 0.
TEST(ChartUserShapes, MarkersAndTheirValues) {
    const struct {
        std::string anchor;
        const char* from; // from x, y as written back
        const char* to;
    } cases[] = {
        {Marker("from", "0.3", "0.35"), "<cdr:x>0.3</cdr:x><cdr:y>0.35</cdr:y>",
         "<cdr:x>0.8</cdr:x><cdr:y>0.4</cdr:y>"},
        {Marker("from", "0,25", " 0.25 ") + Marker("to", "1", "1.0"),
         "<cdr:x>0</cdr:x><cdr:y>0.25</cdr:y>", "<cdr:x>1</cdr:x><cdr:y>1</cdr:y>"},
        {"", "<cdr:x>0.2</cdr:x><cdr:y>0.2</cdr:y>", "<cdr:x>0.8</cdr:x><cdr:y>0.4</cdr:y>"},
        // A marker read keeps what it is not given; unknown children are dropped.
        {"<cdr:from><cdr:x>0.5</cdr:x><cdr:z>9</cdr:z></cdr:from>",
         "<cdr:x>0.5</cdr:x><cdr:y>0.2</cdr:y>", "<cdr:x>0.8</cdr:x><cdr:y>0.4</cdr:y>"},
    };
    for (const auto& c : cases) {
        TXPGDocXLSXDrawing doc(nullptr);
        doc.FNS = u"cdr"; // the user shapes of a chart
        Read(doc, kHead + "<cdr:relSizeAnchor>" + c.anchor + "</cdr:relSizeAnchor>" + kTail);
        const std::string xml = Plain(Save(doc));
        EXPECT_NE(xml.find(std::string("<cdr:from>") + c.from + "</cdr:from><cdr:to>" + c.to +
                           "</cdr:to><cdr:sp><cdr:nvSpPr"),
                  std::string::npos)
            << c.anchor << "\n"
            << xml;
    }
}

// The shape model holds shapes only: a group, graphic frame, connector or
// picture is kept as written (with the namespaces its content needs), in
// place of the shape.
TEST(ChartUserShapes, OtherObjectsAreKeptAsWritten) {
    const std::string group =
        "<cdr:grpSp><cdr:nvGrpSpPr><cdr:cNvPr id=\"5\" "
        "name=\"G\"/><cdr:cNvGrpSpPr/></cdr:nvGrpSpPr>"
        "<cdr:grpSpPr/><cdr:pic><cdr:blipFill><a:blip r:embed=\"rId1\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"/>"
        "</cdr:blipFill></cdr:pic></cdr:grpSp>";
    TXPGDocXLSXDrawing doc(nullptr);
    doc.FNS = u"cdr"; // the user shapes of a chart
    std::vector<UnicodeString> errors;
    Read(doc,
         kHead + "<cdr:relSizeAnchor>" + Marker("from", "0", "0") + Marker("to", "1", "1") + group +
             "<cdr:unknown a=\"1\"><cdr:from><cdr:x>0.1</cdr:x></cdr:from></cdr:unknown>" +
             "</cdr:relSizeAnchor>" + kTail,
         &errors);
    EXPECT_TRUE(errors.empty());
    const TCT_RelSizeAnchor& rel = *doc.GetWsDr().FEG_Anchor.FRelSizeAnchorXpgList.GetItems(0);
    ASSERT_TRUE(rel.FObject);
    // The children of an unknown child are read into the anchor.
    EXPECT_EQ(rel.FFrom.FX, 0.1);
    const std::string xml = Plain(Save(doc));
    EXPECT_NE(xml.find("<cdr:grpSp xmlns:"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<cdr:pic><cdr:blipFill><a:blip r:embed=\"rId1\""), std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("cdr:sp>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("unknown"), std::string::npos) << xml;
    // Read again (the prefix r now declared around it), the same part comes
    // out from then on.
    TXPGDocXLSXDrawing again(nullptr), third(nullptr);
    again.FNS = third.FNS = u"cdr";
    const std::string second = Plain(Save(Read(again, xml)));
    EXPECT_NE(second.find("<cdr:pic><cdr:blipFill><a:blip r:embed=\"rId1\""), std::string::npos);
    EXPECT_EQ(Plain(Save(Read(third, second))), second);
}

TEST(ChartUserShapes, TextBoxesAddedToNewAnchors) {
    TXPGDocXLSXDrawing doc(nullptr);
    doc.FNS = u"cdr"; // the user shapes of a chart
    TCT_RelSizeAnchor& anchor = *doc.GetWsDr().FEG_Anchor.AddRelSize();
    EXPECT_EQ(anchor.FFrom.FX, 0.2);
    EXPECT_EQ(anchor.FTo.FX, 0.8);
    EXPECT_EQ(anchor.FTo.FY, 0.4);
    ASSERT_TRUE(anchor.FSp->FSpPr);
    anchor.AddTextBox(u"first");
    anchor.AddTextBox(u"second");
    ASSERT_TRUE(anchor.FSp->FTxBody);
    EXPECT_EQ(anchor.FSp->FTxBody->FA_PXpgList.Count(), 2);
    EXPECT_EQ(anchor.FSp->FNvSpPr->FCNvPr->FName, u"TextBox");
    EXPECT_TRUE(anchor.FSp->FNvSpPr->FCNvSpPr->FTxBox);
    const std::string xml = Plain(Save(doc));
    EXPECT_NE(
        xml.find(
            "<cdr:sp><cdr:nvSpPr><cdr:cNvPr id=\"1\" name=\"TextBox\"></cdr:cNvPr><cdr:cNvSpPr "
            "txBox=\"1\"></cdr:cNvSpPr></cdr:nvSpPr><cdr:spPr><a:xfrm></a:xfrm>"
            "</cdr:spPr><cdr:txBody>"),
        std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<a:t>first</a:t></a:r></a:p><a:p><a:r><a:t>second</a:t>"),
              std::string::npos)
        << xml;
    // The sheet drawing still writes its shapes under "xdr".
    TXPGDocXLSXDrawing sheet(nullptr);
    sheet.GetWsDr()
        .FEG_Anchor.AddTwoCell(0, 0, 1, 1)
        ->FEG_ObjectChoices.Create_Sp()
        ->Create_NvSpPr()
        ->Create_CNvPr();
    EXPECT_NE(Plain(Save(sheet)).find("<xdr:sp><xdr:nvSpPr><xdr:cNvPr"), std::string::npos);
}

} // namespace xpgParseDrawing_shapes_test

// The drawing part of a sheet: anchors of every kind read and written back in
// document order, cell markers without the marker of a value not set,
// pictures with their always-written parts, linked pictures and drawing
// hyperlinks kept, shapes with fills, lines and style, and the drawings of
// other programs written back whole.
#include "workbook/dml/xpgParseDrawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/workbook/package/package_test_util.h"

namespace xpgParseDrawing_test {

using namespace xpgParseDrawing;
using package_test::Load;
using package_test::LoadReportingErrors;
using package_test::Save;
using package_test::Utf8;

namespace {

const std::string kHead =
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
const std::string kTail = "</xdr:wsDr>";

std::string Marker(const char* name, int col, int row) {
    return std::string("<xdr:") + name + "><xdr:col>" + std::to_string(col) +
           "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row) +
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + name + ">";
}

std::string Shape(int id) {
    return "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"" + std::to_string(id) +
           "\" name=\"Shape\"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:prstGeom "
           "prst=\"ellipse\"/></xdr:spPr></xdr:sp>";
}

// The text without the writer's line ends and blanks before ">" and "/>".
std::string Plain(const std::string& xml) {
    std::string out = std::regex_replace(xml, std::regex("\r"), "");
    return std::regex_replace(out, std::regex(" (/?>)"), "$1");
}

std::string RoundTrip(const std::string& xml, std::vector<UnicodeString>* errors = nullptr) {
    TXPGDocXLSXDrawing doc(nullptr);
    auto seen = LoadReportingErrors(doc, xml);
    if (errors) *errors = seen;
    return Plain(Save(doc));
}

// "kind:id" of every anchor of a drawing, in document order.
std::vector<std::string> Anchors(const std::string& xml) {
    std::vector<std::string> out;
    static const std::regex anchor(
        "<(?:xdr:)?(twoCellAnchor|oneCellAnchor|absoluteAnchor)[ >][\\s\\S]*?cNvPr id=\"(\\d+)\"");
    for (std::sregex_iterator m(xml.begin(), xml.end(), anchor), end; m != end; ++m)
        out.push_back((*m)[1].str() + ":" + (*m)[2].str());
    return out;
}

TEST(DrawingPart, AnchorsOfEveryKindKeepTheirDocumentOrder) {
    const std::string xml =
        kHead + "<xdr:twoCellAnchor editAs=\"oneCell\">" + Marker("from", 1, 1) +
        Marker("to", 3, 4) + Shape(2) + "<xdr:clientData/></xdr:twoCellAnchor>" +
        "<xdr:oneCellAnchor>" + Marker("from", 5, 1) + "<xdr:ext cx=\"100\" cy=\"200\"/>" +
        Shape(3) + "<xdr:clientData/></xdr:oneCellAnchor>" +
        "<xdr:absoluteAnchor><xdr:pos x=\"10\" y=\"20\"/><xdr:ext cx=\"30\" cy=\"40\"/>" +
        Shape(4) + "<xdr:clientData fPrintsWithSheet=\"0\"/></xdr:absoluteAnchor>" +
        "<xdr:twoCellAnchor>" + Marker("from", 7, 7) + Marker("to", 8, 8) + Shape(5) +
        "<xdr:clientData/></xdr:twoCellAnchor>" + "<xdr:oneCellAnchor>" + Marker("from", 9, 9) +
        "<xdr:ext cx=\"1\" cy=\"1\"/>" + Shape(6) + "<xdr:clientData/></xdr:oneCellAnchor>" + kTail;
    std::vector<UnicodeString> errors;
    const std::string once = RoundTrip(xml, &errors);
    EXPECT_TRUE(errors.empty()) << Utf8(errors.front());
    const std::vector<std::string> order = {"twoCellAnchor:2", "oneCellAnchor:3",
                                            "absoluteAnchor:4", "twoCellAnchor:5",
                                            "oneCellAnchor:6"};
    EXPECT_EQ(Anchors(once), order) << once;
    EXPECT_EQ(RoundTrip(once), once);
    EXPECT_NE(once.find("<xdr:twoCellAnchor editAs=\"oneCell\">"), std::string::npos);
    EXPECT_NE(once.find("<xdr:pos x=\"10\" y=\"20\"/><xdr:ext cx=\"30\" cy=\"40\"/>"),
              std::string::npos);
    EXPECT_NE(once.find("<xdr:clientData fPrintsWithSheet=\"0\">"), std::string::npos);

    // Anchors added by the model go after those read, in the order added.
    TXPGDocXLSXDrawing doc(nullptr);
    Load(doc, xml);
    TEG_Anchor& anchors = doc.GetWsDr().FEG_Anchor;
    anchors.AddAbsolute()->FEG_ObjectChoices.Create_Sp()->Create_NvSpPr()->Create_CNvPr()->FId = 7;
    anchors.AddTwoCell(0, 0, 1, 1)
        ->FEG_ObjectChoices.Create_Sp()
        ->Create_NvSpPr()
        ->Create_CNvPr()
        ->FId = 8;
    std::vector<std::string> more = order;
    more.insert(more.end(), {"absoluteAnchor:7", "twoCellAnchor:8"});
    EXPECT_EQ(Anchors(Plain(Save(doc))), more);
    // Clearing empties the drawing; the root element stays.
    doc.GetWsDr().Clear();
    EXPECT_FALSE(doc.GetWsDr().HasData());
    EXPECT_TRUE(std::regex_search(Plain(Save(doc)), std::regex("<xdr:wsDr[^>]*/>$")));
}

TEST(DrawingPart, MarkersAndSizesNeverWriteTheMarkerOfAValueNotSet) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<xdr:twoCellAnchor><xdr:from><xdr:col>2</xdr:col><xdr:row>5</xdr:row></xdr:from>"
         "<xdr:to><xdr:colOff>5</xdr:colOff><xdr:rowOff>6</xdr:rowOff></xdr:to>"
         "<xdr:clientData/></xdr:twoCellAnchor>",
         "<xdr:twoCellAnchor><xdr:from><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff>"
         "<xdr:row>5</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to></xdr:to>"
         "<xdr:clientData></xdr:clientData></xdr:twoCellAnchor>"},
        {"<xdr:oneCellAnchor><xdr:from><xdr:col>x</xdr:col></xdr:from></xdr:oneCellAnchor>",
         "<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff></xdr:from>"
         "<xdr:ext cx=\"0\" cy=\"0\"/><xdr:clientData></xdr:clientData>"
         "</xdr:oneCellAnchor>"},
        {"<xdr:absoluteAnchor><xdr:ext cx=\"7\"/></xdr:absoluteAnchor>",
         "<xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"7\" cy=\"0\"/>"
         "<xdr:clientData></xdr:clientData></xdr:absoluteAnchor>"},
    };
    for (const Case& c : cases) {
        const std::string out = RoundTrip(kHead + c.in + kTail);
        EXPECT_NE(out.find(c.out), std::string::npos) << c.in << "\n" << out;
        EXPECT_EQ(out.find("2147483632"), std::string::npos) << out;
    }
}

TEST(DrawingPart, PicturesWriteTheirPartsAndKeepLinksAndHyperlinks) {
    const std::string xml =
        kHead + "<xdr:twoCellAnchor>" + Marker("from", 0, 0) + Marker("to", 2, 2) +
        "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"3\" name=\"Linked\" descr=\"d\" title=\"t\">"
        "<a:hlinkClick r:id=\"rId7\" tooltip=\"Open\"/></xdr:cNvPr>"
        "<xdr:cNvPicPr preferRelativeResize=\"false\"><a:picLocks noChangeAspect=\"1\" "
        "noCrop=\"true\"/></xdr:cNvPicPr></xdr:nvPicPr>"
        "<xdr:blipFill><a:blip r:link=\"rId4\" cstate=\"print\"><a:grayscl/></a:blip>"
        "<a:srcRect l=\"10\"/><a:tile tx=\"1\" flip=\"xy\" algn=\"ctr\"/></xdr:blipFill>"
        "<xdr:spPr><a:prstGeom prst=\"rect\"/></xdr:spPr></xdr:pic><xdr:clientData/>"
        "</xdr:twoCellAnchor><xdr:twoCellAnchor>" +
        Marker("from", 0, 0) + Marker("to", 2, 2) +
        "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"4\" name=\"\"/><xdr:cNvPicPr/></xdr:nvPicPr>"
        "</xdr:pic><xdr:clientData/></xdr:twoCellAnchor>" +
        kTail;
    std::vector<UnicodeString> errors;
    const std::string out = RoundTrip(xml, &errors);
    EXPECT_TRUE(errors.empty()) << Utf8(errors.front());
    for (const char* part :
         {"<xdr:cNvPr id=\"3\" name=\"Linked\" descr=\"d\" title=\"t\"><a:hlinkClick r:id=\"rId7\" "
          "tooltip=\"Open\"/></xdr:cNvPr>",
          "<xdr:cNvPicPr preferRelativeResize=\"0\"><a:picLocks noChangeAspect=\"1\" "
          "noCrop=\"1\"/></xdr:cNvPicPr>",
          "<xdr:blipFill><a:blip r:link=\"rId4\" cstate=\"print\"><a:grayscl/></a:blip>"
          "<a:srcRect l=\"10\"/><a:tile tx=\"1\" flip=\"xy\" algn=\"ctr\"/></xdr:blipFill>",
          // A picture without fill or shape properties writes them empty.
          "<xdr:cNvPr id=\"4\" name=\"\"/><xdr:cNvPicPr></xdr:cNvPicPr></xdr:nvPicPr>"
          "<xdr:blipFill/><xdr:spPr/></xdr:pic>"})
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
}

TEST(DrawingPart, ShapesKeepFillsLinesStyleAndText) {
    const std::string shape =
        "<xdr:sp macro=\"\" textlink=\"\" fLocksText=\"0\"><xdr:nvSpPr><xdr:cNvPr id=\"2\" "
        "name=\"Box\"/><xdr:cNvSpPr txBox=\"1\"><a:spLocks noGrp=\"1\"/></xdr:cNvSpPr>"
        "</xdr:nvSpPr><xdr:spPr bwMode=\"auto\"><a:xfrm><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" "
        "cy=\"4\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
        "<a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"accent1\"/>"
        "</a:gs><a:gs><a:srgbClr val=\"FF0000\"/></a:gs></a:gsLst><a:lin ang=\"5400000\" "
        "scaled=\"0\"/></a:gradFill><a:ln w=\"9525\" cmpd=\"sng\"><a:solidFill><a:schemeClr "
        "val=\"lt1\"><a:shade val=\"50000\"/></a:schemeClr></a:solidFill><a:custDash><a:ds "
        "d=\"100\" sp=\"50\"/><a:ds d=\"1\"/></a:custDash><a:miter lim=\"800000\"/><a:headEnd "
        "type=\"arrow\"/><a:tailEnd/></a:ln></xdr:spPr><xdr:style><a:lnRef idx=\"2\">"
        "<a:schemeClr val=\"accent1\"/></a:lnRef><a:fillRef/><a:effectRef idx=\"0\"/>"
        "<a:fontRef idx=\"minor\"><a:schemeClr val=\"lt1\"/></a:fontRef></xdr:style>"
        "<xdr:txBody><a:bodyPr vertOverflow=\"clip\"/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en\" "
        "b=\"1\"/><a:t>Hello</a:t></a:r><a:br/><a:r><a:t>world</a:t></a:r></a:p></xdr:txBody>"
        "</xdr:sp>";
    const std::string xml = kHead + "<xdr:twoCellAnchor>" + Marker("from", 0, 0) +
                            Marker("to", 2, 2) + shape + "<xdr:clientData/></xdr:twoCellAnchor>" +
                            kTail;
    std::vector<UnicodeString> errors;
    const std::string out = RoundTrip(xml, &errors);
    EXPECT_TRUE(errors.empty()) << Utf8(errors.front());
    for (const char* part :
         {"<xdr:sp fLocksText=\"0\">", "<xdr:cNvSpPr txBox=\"1\"><a:spLocks noGrp=\"1\"/>",
          "<xdr:spPr bwMode=\"auto\"><a:xfrm><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" cy=\"4\"/>"
          "</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>",
          "<a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"accent1\"/>"
          "</a:gs><a:gs pos=\"2147483632\"><a:srgbClr val=\"FF0000\"/></a:gs></a:gsLst>"
          "<a:lin ang=\"5400000\" scaled=\"0\"/></a:gradFill>",
          "<a:ln w=\"9525\" cmpd=\"sng\"><a:solidFill><a:schemeClr val=\"lt1\"><a:shade "
          "val=\"50000\"/></a:schemeClr></a:solidFill><a:custDash><a:ds d=\"100\" sp=\"50\"/>"
          "<a:ds d=\"1\" sp=\"2147483632\"/></a:custDash><a:miter lim=\"800000\"/><a:headEnd "
          "type=\"arrow\"/><a:tailEnd/></a:ln>",
          "<xdr:style><a:lnRef idx=\"2\"><a:schemeClr val=\"accent1\"/></a:lnRef><a:fillRef "
          "idx=\"2147483632\"></a:fillRef><a:effectRef idx=\"0\"></a:effectRef><a:fontRef "
          "idx=\"minor\"><a:schemeClr val=\"lt1\"/></a:fontRef></xdr:style>",
          "<a:p><a:r><a:rPr lang=\"en\" b=\"1\"/><a:t>Hello</a:t></a:r><a:br/><a:r><a:t>world"
          "</a:t></a:r></a:p>"})
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
}

std::filesystem::path Producers() {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers";
}

TEST(DrawingPart, DrawingsOfOtherProgramsAreWrittenBackWhole) {
    TempDir tmp;
    std::vector<std::string> compare = {
        "/usr/bin/python3",
        std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/dml/compare_drawing.py", "whole"};
    std::vector<std::string> lint = {"xmllint", "--noout"};
    for (const char* drawing : {"libreoffice/drawing_shapes.xml", "libreoffice/drawing_picture.xml",
                                "openpyxl/drawing_picture.xml"}) {
        const std::string xml = read_file(Producers() / drawing);
        std::vector<UnicodeString> errors;
        const std::string once = RoundTrip(xml, &errors);
        EXPECT_TRUE(errors.empty()) << drawing << ": " << Utf8(errors.front());
        EXPECT_EQ(RoundTrip(once), once) << drawing;
        EXPECT_EQ(Anchors(once), Anchors(xml)) << drawing;
        const std::string name = std::filesystem::path(drawing).parent_path().string() + "_" +
                                 std::filesystem::path(drawing).filename().string();
        compare.push_back((Producers() / drawing).string());
        compare.push_back(tmp.write(name, once).string());
        lint.push_back(compare.back());
    }
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::python})) {
        ProgramResult compared = run_program(compare);
        EXPECT_EQ(compared.status, 0) << compared.out + compared.err;
    }
    if (left_out.Have({outside_tools::xmllint})) {
        ProgramResult linted = run_program(lint);
        EXPECT_EQ(linted.status, 0) << linted.out + linted.err;
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

} // namespace

// Found by fuzzing: text kept inside a shape element grew by the writer's line
// break at every save, and a prefix declared twice on the root was written
// twice, which no XML reader accepts. Both must settle after one save.
TEST(DrawingPart, KeptTextAndRepeatedRootAttributesSettleAfterOneSave) {
    const std::string xml =
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
        "xmlns:r=\"urn:first\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<xdr:absoluteAnchor><xdr:pos x=\"10\" y=\"20\"/><xdr:ext cx=\"30\" cy=\"40\"/>"
        "<xdr:graphicFrame><a:graphic><a:graphicData uri=\"urn:x\">4320</a:graphicData>"
        "</a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:absoluteAnchor>" +
        kTail;
    TXPGDocXLSXDrawing doc(nullptr);
    LoadReportingErrors(doc, xml);
    const std::string once = Save(doc);
    EXPECT_EQ(std::regex_search(once, std::regex("xmlns:r=[^>]*xmlns:r=")), false) << once;

    std::string saved = once;
    for (int round = 0; round < 2; ++round) {
        TXPGDocXLSXDrawing again(nullptr);
        Load(again, saved);
        const std::string next = Save(again);
        EXPECT_EQ(next, saved) << "round " << round;
        saved = next;
    }
    EXPECT_NE(Plain(saved).find("<a:graphicData uri=\"urn:x\">4320</a:graphicData>"),
              std::string::npos)
        << saved;
}

} // namespace xpgParseDrawing_test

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

// The chart drawing prefix cdr is not declared here, so a fragment that uses it has to bring its
// own declaration.
const std::string kHead =
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
const std::string kTail = "</xdr:wsDr>";

// Gives the four children in the order the writer uses, with both offsets 0, so a marker made here
// comes back unchanged.
std::string Marker(const char* name, int col, int row) {
    return std::string("<xdr:") + name + "><xdr:col>" + std::to_string(col) +
           "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row) +
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + name + ">";
}

// The id is what the tests recognise an anchor by after saving. The name is the same for every
// shape made here, so a test that has to tell two shapes apart by name writes its own.
std::string Shape(int id) {
    return "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"" + std::to_string(id) +
           "\" name=\"Shape\"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:prstGeom "
           "prst=\"ellipse\"/></xdr:spPr></xdr:sp>";
}

// The text without the writer's line ends and blanks before ">" and "/>".
std::string Plain(const std::string& xml) {
    // An empty element closed by a separate end tag keeps that form, so expected texts have to
    // spell it as the writer does, as with xdr:cNvPicPr below.
    std::string out = std::regex_replace(xml, std::regex("\r"), "");
    return std::regex_replace(out, std::regex(" (/?>)"), "$1");
}

// Returns the text already stripped. Feeding a result back in therefore compares stripped text
// with stripped text, not the writer's raw output.
std::string RoundTrip(const std::string& xml, std::vector<UnicodeString>* errors = nullptr) {
    TXPGDocXLSXDrawing doc(nullptr);
    auto seen = LoadReportingErrors(doc, xml);
    if (errors) *errors = seen;
    return Plain(Save(doc));
}

// What xmllint says of a sheet's drawing part checked against the content
// model of its anchors: empty when it is namespace-well-formed and valid.
std::string Lint(const TempDir& tmp, const std::string& xml) {
    // The same file is overwritten at each call, so a test can check many parts with one
    // directory.
    const auto file = tmp.path() / "drawing.xml";
    write_file(file, xml);
    const ProgramResult r = run_program(
        {"xmllint", "--noout", "--schema",
         std::string(TAVRO_TEST_DATA) + "/workbook/drawing/wsdr-anchors.xsd", file.string()});
    // The program's own messages become the result, so comparing it with an empty string prints
    // the reason when a part is not valid.
    return r.status == 0 ? std::string() : r.err + r.out;
}

// "kind:id" of every anchor of a drawing, in document order.
std::vector<std::string> Anchors(const std::string& xml) {
    std::vector<std::string> out;
    // The prefix is optional, so drawings that use a default namespace are matched too. The lazy
    // run stops at the first cNvPr after the anchor's start tag, which for a group is the group's
    // own and not that of a member; [\s\S] is used because a dot does not match line breaks.
    static const std::regex anchor(
        "<(?:xdr:)?(twoCellAnchor|oneCellAnchor|absoluteAnchor)[ >][\\s\\S]*?cNvPr id=\"(\\d+)\"");
    for (std::sregex_iterator m(xml.begin(), xml.end(), anchor), end; m != end; ++m)
        out.push_back((*m)[1].str() + ":" + (*m)[2].str());
    return out;
}

// Anchors are held in one list per kind, yet the part has to come back in the order it was read.
// The first half checks that for anchors read, the second for anchors added to them.
TEST(DrawingPart, AnchorsOfEveryKindKeepTheirDocumentOrder) {
    // The ids rise from 2 to 6 in document order while the kinds alternate. Written kind by kind,
    // the two-cell anchors 2 and 5 would stand side by side and the order would be lost.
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
    // Saving what was saved must change nothing, so the first output already has its final form.
    EXPECT_EQ(RoundTrip(once), once);
    // editAs is written here because "oneCell" differs from the default; the second two-cell
    // anchor was read without it.
    EXPECT_NE(once.find("<xdr:twoCellAnchor editAs=\"oneCell\">"), std::string::npos);
    EXPECT_NE(once.find("<xdr:pos x=\"10\" y=\"20\"/><xdr:ext cx=\"30\" cy=\"40\"/>"),
              std::string::npos);
    EXPECT_NE(once.find("<xdr:clientData fPrintsWithSheet=\"0\">"), std::string::npos);

    // Anchors added by the model go after those read, in the order added.
    TXPGDocXLSXDrawing doc(nullptr);
    // Loaded anew, since RoundTrip keeps its document to itself and the anchors have to be added
    // to a model that has read some.
    Load(doc, xml);
    TEG_Anchor& anchors = doc.GetWsDr().FEG_Anchor;
    // The anchor gets a shape with an id because an anchor without an object is not written and
    // could not be found in the output.
    anchors.AddAbsolute()->FEG_ObjectChoices.Create_Sp()->Create_NvSpPr()->Create_CNvPr()->FId = 7;
    anchors.AddTwoCell(0, 0, 1, 1)
        ->FEG_ObjectChoices.Create_Sp()
        ->Create_NvSpPr()
        ->Create_CNvPr()
        ->FId = 8;
    std::vector<std::string> more = order;
    // The absolute anchor was added first and so comes first, although a two-cell anchor stands
    // before it among the anchors read.
    more.insert(more.end(), {"absoluteAnchor:7", "twoCellAnchor:8"});
    EXPECT_EQ(Anchors(Plain(Save(doc))), more);
    // Clearing empties the drawing; the root element stays.
    doc.GetWsDr().Clear();
    EXPECT_FALSE(doc.GetWsDr().HasData());
    // The "$" ties the empty root to the end of the text, so no anchor and no separate end tag can
    // follow it.
    EXPECT_TRUE(std::regex_search(Plain(Save(doc)), std::regex("<xdr:wsDr[^>]*/>$")));
}

// How an anchor follows its cells ("editAs", read in any letter case) and
// the client data's flags are written back only when they differ from the
// defaults; a value of no known kind is reported and reads as the default.
TEST(DrawingPart, EditAsAndClientDataFlagsAreWrittenBackWhenNotTheDefault) {
    // Spellings such as "TwoCell" and "ABSOLUTE" show that letter case does not matter on reading,
    // while the written form is fixed. For the flags, "false" comes back as "0", and "T" and "yes"
    // leave the flag at its default, so nothing is written for them and nothing is reported.
    struct Case {
        std::string editAs, clientData;
        std::string tag;     // the anchor's start tag as written
        std::string written; // the client data's attributes as written
        // Has a default so that the rows expecting no report can leave it out.
        std::string report = {};
    } cases[] = {
        {"twoCell", "", "<xdr:twoCellAnchor>", ""},
        {"TwoCell", "", "<xdr:twoCellAnchor>", ""},
        {"oneCell", "", "<xdr:twoCellAnchor editAs=\"oneCell\">", ""},
        {"ABSOLUTE", "", "<xdr:twoCellAnchor editAs=\"absolute\">", ""},
        {"foo", "", "<xdr:twoCellAnchor>", "", "editAs=foo"},
        {"oneCell", " fLocksWithSheet=\"0\" fPrintsWithSheet=\"yes\"",
         "<xdr:twoCellAnchor editAs=\"oneCell\">", " fLocksWithSheet=\"0\""},
        {"twoCell", " fPrintsWithSheet=\"false\" fLocksWithSheet=\"T\"", "<xdr:twoCellAnchor>",
         " fPrintsWithSheet=\"0\""},
    };
    for (const Case& c : cases) {
        std::vector<UnicodeString> errors;
        const std::string out =
            RoundTrip(kHead + "<xdr:twoCellAnchor editAs=\"" + c.editAs + "\">" +
                          Marker("from", 1, 1) + Marker("to", 2, 2) + Shape(2) + "<xdr:clientData" +
                          c.clientData + "/></xdr:twoCellAnchor>" + kTail,
                      &errors);
        // An empty report means that none may occur; otherwise exactly one has to, and it must
        // quote the attribute with its value.
        if (c.report.empty()) {
            EXPECT_TRUE(errors.empty()) << c.editAs << ": " << Utf8(errors.front());
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.editAs;
            EXPECT_NE(Utf8(errors[0]).find(c.report), std::string::npos) << Utf8(errors[0]);
        }
        // Looking for the marker right after the tag makes sure the start tag ends there, with no
        // further attribute.
        EXPECT_NE(out.find(c.tag + "<xdr:from>"), std::string::npos) << c.editAs << "\n" << out;
        std::smatch data;
        // Captures what stands between the element's name and its end, leading blank included,
        // which is why the expected attributes begin with a blank. The ASSERT protects the use of
        // the match on the next line.
        ASSERT_TRUE(std::regex_search(out, data, std::regex("<xdr:clientData([^>/]*)"))) << out;
        EXPECT_EQ(data[1].str(), c.written) << c.editAs << c.clientData;
    }
}

// The markup requires every value of a marker, a size and a position, and
// the client data: what is not set is written as 0 (never as the marker of
// a value not set), and what is not there is written.
TEST(DrawingPart, MarkersAndSizesNeverWriteTheMarkerOfAValueNotSet) {
    const std::string shape = Shape(2);
    // The cases leave out different things. The first marker has cells but no offsets and the
    // second offsets but no cells; then come a column that is no number, an anchor without marker
    // or size, and an extent of cx 7 with no cy. Each gap is filled with 0, and values that were
    // given stay as they are.
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"<xdr:twoCellAnchor><xdr:from><xdr:col>2</xdr:col><xdr:row>5</xdr:row></xdr:from>"
         "<xdr:to><xdr:colOff>5</xdr:colOff><xdr:rowOff>6</xdr:rowOff></xdr:to>" +
             shape + "<xdr:clientData/></xdr:twoCellAnchor>",
         "<xdr:twoCellAnchor><xdr:from><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff>"
         "<xdr:row>5</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>0</xdr:col>"
         "<xdr:colOff>5</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>6</xdr:rowOff></xdr:to>"
         "<xdr:sp>"},
        {"<xdr:oneCellAnchor><xdr:from><xdr:col>x</xdr:col></xdr:from>" + shape +
             "</xdr:oneCellAnchor>",
         "<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff>"
         "<xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"0\" "
         "cy=\"0\"/><xdr:sp>"},
        {"<xdr:oneCellAnchor>" + shape + "</xdr:oneCellAnchor>",
         "<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff>"
         "<xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"0\" "
         "cy=\"0\"/><xdr:sp>"},
        {"<xdr:absoluteAnchor><xdr:ext cx=\"7\"/>" + shape + "</xdr:absoluteAnchor>",
         "<xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"7\" cy=\"0\"/><xdr:sp>"},
    };
    outside_tools::LeftOut left_out;
    // Remembered once and used as a guard, so the checks on the text run even where the schema
    // check can not; skipping is decided after the loop.
    const bool lint = left_out.Have({outside_tools::xmllint});
    TempDir tmp;
    for (const Case& c : cases) {
        const std::string out = RoundTrip(kHead + c.in + kTail);
        EXPECT_NE(out.find(c.out), std::string::npos) << c.in << "\n" << out;
        // Three of the four cases have no client data, so this finds the element the writer adds
        // right after the object.
        EXPECT_NE(out.find("</xdr:sp><xdr:clientData"), std::string::npos) << out;
        // This is the number written elsewhere for an integer not set. It must not turn up at all
        // here, because as a cell or an offset it would be taken for a real position.
        EXPECT_EQ(out.find("2147483632"), std::string::npos) << out;
        if (lint) {
            EXPECT_EQ(Lint(tmp, out), "") << c.in;
        }
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

// What a sheet's drawing part can not hold is not written into it: the
// anchors of a chart's user shapes (read and reported, held apart, never
// counted as data of the sheet), and anchors that hold no drawing object.
// A drawing whose anchors are all empty is an empty "xdr:wsDr"; whatever was
// read, the part declares what it uses and keeps to the markup.
TEST(DrawingPart, UserShapeAnchorsAndEmptyAnchorsAreNotWrittenIntoASheetDrawing) {
    // Brings its own declaration of cdr, since the root does not have one. After saving, both this
    // prefix and its namespace must be gone.
    const std::string relSize =
        "<cdr:relSizeAnchor "
        "xmlns:cdr=\"http://schemas.openxmlformats.org/drawingml/2006/chartDrawing\">"
        "<cdr:from><cdr:x>0.1</cdr:x><cdr:y>0.1</cdr:y></cdr:from>"
        "<cdr:to><cdr:x>0.5</cdr:x><cdr:y>0.5</cdr:y></cdr:to></cdr:relSizeAnchor>";
    // Complete but for the drawing object, so the missing object is the one reason for it not to
    // be written.
    const std::string empty = "<xdr:twoCellAnchor>" + Marker("from", 1, 1) + Marker("to", 2, 2) +
                              "<xdr:clientData/></xdr:twoCellAnchor>";
    const std::string real = "<xdr:twoCellAnchor>" + Marker("from", 3, 3) + Marker("to", 4, 4) +
                             Shape(7) + "<xdr:clientData/></xdr:twoCellAnchor>";
    // HasData and the written anchors are separate questions. Two empty anchors count as data
    // although nothing is written for them, while an anchor of user shapes does not count at all.
    // Reports come from the user shape anchors alone: two in the first case, one in the second and
    // none for empty anchors.
    struct Case {
        std::string body;
        bool hasData;
        std::vector<std::string> anchors; // written, in order
        size_t reports;
    } cases[] = {
        {relSize + real + relSize, true, {"twoCellAnchor:7"}, 2},
        {relSize, false, {}, 1},
        {empty + empty, true, {}, 0},
        {empty + real + "<xdr:oneCellAnchor>" + Marker("from", 0, 0) +
             "<xdr:ext cx=\"1\" cy=\"1\"/><xdr:clientData/></xdr:oneCellAnchor>",
         true,
         {"twoCellAnchor:7"},
         0},
    };
    outside_tools::LeftOut left_out;
    const bool lint = left_out.Have({outside_tools::xmllint});
    TempDir tmp;
    for (const Case& c : cases) {
        TXPGDocXLSXDrawing doc(nullptr);
        const std::vector<UnicodeString> errors = LoadReportingErrors(doc, kHead + c.body + kTail);
        // One report per anchor, not per child: the markers inside a refused anchor add none of
        // their own.
        EXPECT_EQ(errors.size(), c.reports) << c.body;
        for (const UnicodeString& e : errors)
            EXPECT_NE(Utf8(e).find("cdr:relSizeAnchor"), std::string::npos) << Utf8(e);
        EXPECT_EQ(doc.GetWsDr().HasData(), c.hasData) << c.body;
        const std::string out = Plain(Save(doc));
        EXPECT_EQ(Anchors(out), c.anchors) << out;
        // Covers the elements, and the next line covers the declaration, so the root may not keep
        // a namespace that nothing in the part uses.
        EXPECT_EQ(out.find("cdr"), std::string::npos) << out;
        EXPECT_EQ(out.find("chartDrawing"), std::string::npos) << out;
        // With nothing left to write the root has to close itself, without line breaks or an end
        // tag.
        if (c.anchors.empty()) {
            EXPECT_TRUE(std::regex_search(out, std::regex("<xdr:wsDr [^>]*/>$"))) << out;
        }
        // Run on drawings with and without anchors, because an empty root has to be valid as well.
        if (lint) {
            EXPECT_EQ(Lint(tmp, out), "") << c.body;
        }
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

// The markup gives an anchor one drawing object, and each object the parts
// it requires. An anchor read with more objects keeps the first whole (a
// second of the same kind is not merged into it) and reports the others;
// objects read without their required parts are written with them.
TEST(DrawingPart, AnAnchorKeepsOneObjectAndEveryObjectHasTheParts) {
    // Has id 8 and a name of its own, so the output shows which object of an anchor was kept.
    const std::string picture =
        "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"8\" name=\"Picture\"/><xdr:cNvPicPr/>"
        "</xdr:nvPicPr><xdr:blipFill/><xdr:spPr/></xdr:pic>";
    // Of the same kind as the result of Shape but with another id and name. If it were merged into
    // the first shape, its id or its name would show up in the output.
    const std::string other = "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"9\" name=\"Other\"/>"
                              "<xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/></xdr:sp>";
    auto two = [](const std::string& objects) {
        return "<xdr:twoCellAnchor>" + Marker("from", 1, 1) + Marker("to", 2, 2) + objects +
               "<xdr:clientData/></xdr:twoCellAnchor>";
    };
    // The first three cases put a second object after one of another kind, two more objects after
    // a picture, and two of the same kind together. The last one has six anchors whose objects
    // lack their required parts: each is written with an id not set, and the frame gets a graphic
    // with data inside, not an empty one.
    struct Case {
        std::string body;
        std::vector<std::string> anchors; // written, in order
        std::vector<std::string> reports; // the names reported
        std::string present, absent;      // in the written part, and not
    } cases[] = {
        {two(Shape(7) + picture), {"twoCellAnchor:7"}, {"xdr:pic"}, "\"Shape\"", "Picture"},
        {"<xdr:oneCellAnchor>" + Marker("from", 0, 0) + "<xdr:ext cx=\"1\" cy=\"1\"/>" + picture +
             Shape(7) + other + "<xdr:clientData/></xdr:oneCellAnchor>",
         {"oneCellAnchor:8"},
         {"xdr:sp", "xdr:sp"},
         "\"Picture\"",
         "Shape"},
        {"<xdr:absoluteAnchor><xdr:pos x=\"1\" y=\"2\"/><xdr:ext cx=\"3\" cy=\"4\"/>" + Shape(7) +
             other + "<xdr:clientData/></xdr:absoluteAnchor>",
         {"absoluteAnchor:7"},
         {"xdr:sp"},
         "\"Shape\"",
         "Other"},
        {two("<xdr:sp/>") + two("<xdr:sp><xdr:nvSpPr/></xdr:sp>") + two("<xdr:pic/>") +
             two("<xdr:graphicFrame/>") + two("<xdr:cxnSp><xdr:nvCxnSpPr/></xdr:cxnSp>") +
             two("<xdr:grpSp><xdr:sp/><xdr:grpSp/></xdr:grpSp>"),
         std::vector<std::string>(6, "twoCellAnchor:2147483632"),
         {},
         "<a:graphic><a:graphicData uri=\"\"",
         "<a:graphic/>"},
    };
    outside_tools::LeftOut left_out;
    const bool lint = left_out.Have({outside_tools::xmllint});
    TempDir tmp;
    for (const Case& c : cases) {
        TXPGDocXLSXDrawing doc(nullptr);
        std::vector<std::string> reports;
        for (const UnicodeString& e : LoadReportingErrors(doc, kHead + c.body + kTail))
            reports.push_back(Utf8(e));
        // The sizes must agree before the loop, which walks both lists with one index.
        ASSERT_EQ(reports.size(), c.reports.size()) << c.body;
        // Reports are compared in document order. The quotes around the name matter, because
        // xdr:sp alone would also be found in a report on xdr:spPr.
        for (size_t i = 0; i < reports.size(); ++i)
            EXPECT_NE(reports[i].find('"' + c.reports[i] + '"'), std::string::npos) << reports[i];
        const std::string out = Plain(Save(doc));
        EXPECT_EQ(Anchors(out), c.anchors) << out;
        // The expected names carry their quotes, so they match a whole attribute value.
        EXPECT_NE(out.find(c.present), std::string::npos) << out;
        EXPECT_EQ(out.find(c.absent), std::string::npos) << out;
        if (lint) {
            EXPECT_EQ(Lint(tmp, out), "") << c.body;
        }
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

// The operations the workbook and the chart model use: a two-cell anchor
// added between two cells, and the kind of part chosen at each load and
// save of the same document.
TEST(DrawingPart, AnchorsBetweenCellsAndTheKindOfPartOfEachLoadAndSave) {
    // One document holds a sheet anchor and a user shape anchor at the same time. Which of them is
    // written depends on the kind of part asked for at that save, and the other one stays in the
    // model.
    TXPGDocXLSXDrawing doc(nullptr);
    EXPECT_EQ(doc.FRoot.ElementCount(), 3);
    EXPECT_EQ(doc.FRoot.AttributeCount(), 0);
    EXPECT_EQ(doc.GetWsDr().FEG_Anchor.ElementCount(), 3);
    EXPECT_EQ(doc.GetWsDr().FEG_Anchor.AttributeCount(), 0);
    // The arguments are column and row of the first cell, then column and row of the second: 1, 2,
    // 3, 4 gives from column 1, row 2 to column 3, row 4, with offsets of 0.
    TCT_TwoCellAnchor& anchor = *doc.GetWsDr().FEG_Anchor.FTwoCellAnchorXpgList.Add(1, 2, 3, 4);
    // Add hands back the item in the list itself, not a copy, so changes made through the
    // reference reach the saved part.
    EXPECT_EQ(doc.GetWsDr().FEG_Anchor.FTwoCellAnchorXpgList.GetItems(0), &anchor);
    EXPECT_EQ(anchor.FFrom.FCol, 1);
    EXPECT_EQ(anchor.FFrom.FColOff, 0);
    EXPECT_EQ(anchor.FFrom.FRow, 2);
    EXPECT_EQ(anchor.FFrom.FRowOff, 0);
    EXPECT_EQ(anchor.FTo.FCol, 3);
    EXPECT_EQ(anchor.FTo.FRow, 4);
    // Without an object the anchor would be left out of the sheet drawing.
    anchor.FEG_ObjectChoices.Create_Sp()->Create_NvSpPr()->Create_CNvPr()->FId = 9;
    doc.GetWsDr().FEG_Anchor.AddRelSize()->AddTextBox(u"note");

    // Saves the shared document each time, so a setting left behind by one save would show in the
    // next.
    auto saved = [&doc](bool userShapes) {
        TMemoryStream out;
        doc.SaveToStream(out, userShapes);
        return Plain(out.AsString());
    };
    const std::string sheet = saved(false);
    EXPECT_EQ(Anchors(sheet), std::vector<std::string>{"twoCellAnchor:9"}) << sheet;
    EXPECT_NE(sheet.find("<xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</"
                         "xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>3</"
                         "xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>4</xdr:row>"),
              std::string::npos)
        << sheet;
    EXPECT_EQ(sheet.find("relSizeAnchor"), std::string::npos) << sheet;
    // The prefix is a member of the document and is set by the save itself: "xdr" after a sheet
    // drawing, "cdr" after user shapes. It does not have to be set by hand before this kind of
    // save.
    EXPECT_EQ(doc.FNS, u"xdr");
    const std::string shapes = saved(true);
    EXPECT_EQ(doc.FNS, u"cdr");
    EXPECT_NE(shapes.find("<c:userShapes "), std::string::npos) << shapes;
    EXPECT_NE(shapes.find("<cdr:relSizeAnchor xmlns:cdr="), std::string::npos) << shapes;
    EXPECT_NE(shapes.find("<a:t>note</a:t>"), std::string::npos) << shapes;
    // The separation works both ways: user shapes leave out the two-cell anchor, as the sheet
    // drawing above leaves out the relative one.
    EXPECT_EQ(shapes.find("twoCellAnchor"), std::string::npos) << shapes;
    // The same document saved as a sheet's drawing again.
    EXPECT_EQ(saved(false), sheet);

    // Read as a chart's user shapes the anchors are the part's own; read
    // as a sheet's drawing they are reported.
    for (bool userShapes : {true, false}) {
        TXPGDocXLSXDrawing again(nullptr);
        std::vector<UnicodeString> errors;
        // The event is attached before loading, since reports are raised while the part is read.
        // The text is copied out of the error object at once.
        again.GetErrors().SetErrorEvent(
            [&errors](TXpgPErrors& e) { errors.push_back(e.FErrorText); });
        // Made anew in each pass, so both loads start at the beginning of the same text.
        TMemoryStream in(shapes);
        again._LoadFromStream(in, userShapes);
        EXPECT_EQ(again.FNS, userShapes ? u"cdr" : u"xdr");
        // The anchor is read into the model in both cases. The kind of part decides whether it is
        // reported, not whether it is kept.
        EXPECT_EQ(again.GetWsDr().FEG_Anchor.FRelSizeAnchorXpgList.Count(), 1);
        EXPECT_EQ(errors.size(), userShapes ? 0u : 1u);
    }
}

TEST(DrawingPart, PicturesWriteTheirPartsAndKeepLinksAndHyperlinks) {
    // The first picture is linked and uses many attributes; the second has nothing but its
    // non-visual properties, to show what the writer adds.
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
    // Flags come back in one spelling: "false" as "0" and "true" as "1". The parts are searched
    // for one by one, so a failure names the piece that is missing.
    for (const char* part :
         {"<xdr:cNvPr id=\"3\" name=\"Linked\" descr=\"d\" title=\"t\"><a:hlinkClick r:id=\"rId7\" "
          "tooltip=\"Open\"/></xdr:cNvPr>",
          "<xdr:cNvPicPr preferRelativeResize=\"0\"><a:picLocks noChangeAspect=\"1\" "
          "noCrop=\"1\"/></xdr:cNvPicPr>",
          // A linked picture embeds no image: its compression state is left out.
          "<xdr:blipFill><a:blip r:link=\"rId4\"><a:grayscl/></a:blip>"
          "<a:srcRect l=\"10\"/><a:tile tx=\"1\" flip=\"xy\" algn=\"ctr\"/></xdr:blipFill>",
          // A picture without fill or shape properties writes them empty.
          "<xdr:cNvPr id=\"4\" name=\"\"></xdr:cNvPr><xdr:cNvPicPr></xdr:cNvPicPr></xdr:nvPicPr>"
          "<xdr:blipFill/><xdr:spPr/></xdr:pic>"})
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
}

TEST(DrawingPart, ShapesKeepFillsLinesStyleAndText) {
    // Leaves gaps on purpose: a gradient stop without pos, a dash without sp and a fillRef without
    // idx. These required numbers are written as 2147483632, the marker of a value not set. The
    // empty macro and textlink are not written back, so the start tag keeps fLocksText alone.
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
    // Each text covers one area of the shape, from its attributes to its paragraphs. Within a text
    // the order of children and attributes is fixed; between texts nothing is compared.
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
    // The loop appends two paths per drawing, the original and then the copy written from it, so
    // the script receives them as pairs in one run.
    std::vector<std::string> compare = {
        "/usr/bin/python3",
        std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/dml/compare_drawing.py", "whole"};
    // Without a schema this asks only whether the parts are well-formed. The content is judged by
    // the comparison with the originals.
    std::vector<std::string> lint = {"xmllint", "--noout"};
    for (const char* drawing : {"libreoffice/drawing_shapes.xml", "libreoffice/drawing_picture.xml",
                                "openpyxl/drawing_picture.xml"}) {
        const std::string xml = read_file(Producers() / drawing);
        std::vector<UnicodeString> errors;
        const std::string once = RoundTrip(xml, &errors);
        EXPECT_TRUE(errors.empty()) << drawing << ": " << Utf8(errors.front());
        // These two checks need no outside program, so they hold the order and the stability of
        // the output even where the tools are not available.
        EXPECT_EQ(RoundTrip(once), once) << drawing;
        EXPECT_EQ(Anchors(once), Anchors(xml)) << drawing;
        // The directory becomes part of the name because two of the drawings are both called
        // drawing_picture.xml; they end up as libreoffice_drawing_picture.xml and
        // openpyxl_drawing_picture.xml and do not overwrite each other.
        const std::string name = std::filesystem::path(drawing).parent_path().string() + "_" +
                                 std::filesystem::path(drawing).filename().string();
        compare.push_back((Producers() / drawing).string());
        compare.push_back(tmp.write(name, once).string());
        // Takes the path appended last, which is the written copy, so this line has to stay after
        // the two above.
        lint.push_back(compare.back());
    }
    outside_tools::LeftOut left_out;
    // Each tool is asked for on its own, so a missing one leaves out its own check and not the
    // other.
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
    // The root declares r twice with different values, and the graphic data holds bare text
    // instead of an element. These are the two things that have to come to rest.
    const std::string xml =
        "<xdr:wsDr "
        "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
        "xmlns:r=\"urn:first\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<xdr:absoluteAnchor><xdr:pos x=\"10\" y=\"20\"/><xdr:ext cx=\"30\" cy=\"40\"/>"
        "<xdr:graphicFrame><a:graphic><a:graphicData uri=\"urn:x\">4320</a:graphicData>"
        "</a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:absoluteAnchor>" +
        kTail;
    TXPGDocXLSXDrawing doc(nullptr);
    // The reports of this load are not looked at; what counts is the text saved from it.
    LoadReportingErrors(doc, xml);
    // Kept raw, without Plain, because line ends added at each save are exactly what the
    // comparisons below have to notice.
    const std::string once = Save(doc);
    // The run between the two declarations may not cross a ">", so a match means that they stand
    // in the same start tag.
    EXPECT_EQ(std::regex_search(once, std::regex("xmlns:r=[^>]*xmlns:r=")), false) << once;

    std::string saved = once;
    // Each round loads the last output into a new document and compares the raw text. Growth by
    // one line break per save would already show in round 0.
    for (int round = 0; round < 2; ++round) {
        TXPGDocXLSXDrawing again(nullptr);
        Load(again, saved);
        const std::string next = Save(again);
        EXPECT_EQ(next, saved) << "round " << round;
        saved = next;
    }
    // Being stable is not enough, since lost text would be stable too; this makes sure that 4320
    // is still there with nothing around it.
    EXPECT_NE(Plain(saved).find("<a:graphicData uri=\"urn:x\">4320</a:graphicData>"),
              std::string::npos)
        << saved;
}

} // namespace xpgParseDrawing_test

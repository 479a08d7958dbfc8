// The DrawingML vocabulary made by the workbook model: a text box built as
// the model builds one (fills, outline, style references, text with runs),
// the plain-text operations of a text body, and the choice groups of fills,
// fill modes and shades.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/workbook/package/package_test_util.h"
#include "workbook/dml/xpgParseDrawing.h"

using namespace xpgParseDrawing;
namespace dc = xpgParseDrawingCommon;
using package_test::Save;

namespace {

// Brings saved XML to one spelling so that expected strings can be compared exactly. Carriage
// returns go first, then the single space before a closing bracket, with or without its slash, so
// "a:br /" ends up as "a:br/". Spaces inside run text survive because they stand before an opening
// bracket, as after "Storey".
std::string Plain(const std::string& xml) {
    std::string out = std::regex_replace(xml, std::regex("\r"), "");
    return std::regex_replace(out, std::regex(" (/?>)"), "$1");
}

// The shape of the drawing's only anchor as written.
std::string Written(TXPGDocXLSXDrawing& doc) {
    // Saving happens on each call, so the result shows the tree as it stands now, edits made after
    // loading included.
    const std::string xml = Plain(Save(doc));
    // This is a prefix search that would also match xdr:spPr. It finds the shape because the
    // shape's own tag comes before its properties.
    const size_t from = xml.find("<xdr:sp");
    const size_t to = xml.find("</xdr:sp>");
    // The 9 is the length of the closing tag, which keeps that tag in the result. With no shape in
    // the output the whole XML comes back, so a failed comparison shows what was written instead.
    return from == std::string::npos ? xml : xml.substr(from, to + 9 - from);
}

TEST(DmlText, ATextBoxMadeAsTheModelMakesOneIsWrittenWhole) {
    TXPGDocXLSXDrawing doc(nullptr);
    // The raw pointers taken from here on point into the tree under doc. The test never frees
    // them, and they must not be used once doc is gone.
    dc::TCT_Shape* sp =
        doc.GetWsDr().FEG_Anchor.AddTwoCell(1, 1, 4, 6)->FEG_ObjectChoices.Create_Sp();
    dc::TCT_ShapeNonVisual* nv = sp->Create_NvSpPr();
    // The two children are made in the opposite order to the expected output, where cNvPr stands
    // before cNvSpPr. The order of the Create calls therefore does not decide the order in the
    // file.
    nv->Create_CNvSpPr()->FTxBox = true;
    dc::TCT_NonVisualDrawingProps* props = nv->Create_CNvPr();
    props->FId = 1001;
    props->FName = u"TextBox 1";
    dc::TCT_ShapeProperties* spPr = sp->Create_SpPr();
    spPr->FA_EG_Geometry.Create_PrstGeom()->FPrst = dc::ststRect;
    spPr->FA_EG_FillProperties.Create_SolidFill()->FA_EG_ColorChoice.Create_SchemeClr()->FVal =
        dc::stscvLt1;
    dc::TCT_LineProperties* ln = spPr->Create_Ln();
    ln->FW = 9525;
    ln->FCmpd = dc::stclSng;
    dc::TCT_SchemeColor* lnColor =
        ln->FA_EG_LineFillProperties.Create_SolidFill()->FA_EG_ColorChoice.Create_SchemeClr();
    lnColor->FVal = dc::stscvLt1;
    // A colour transform is set by its element name and comes out as a child of the scheme colour,
    // here a:shade with val 50000. The shape's own fill above has no transform, so its colour
    // element stays childless.
    lnColor->FA_EG_ColorTransform.SetAsInteger(u"shade", 50000);
    dc::TCT_ShapeStyle* style = sp->Create_Style();
    style->Create_A_LnRef()->FIdx = 2;
    style->Create_A_FillRef()->FIdx = 1;
    style->Create_A_EffectRef()->FIdx = 0;
    // The font reference takes an enumerated index written as a word, "minor", where the three
    // references before it take plain numbers.
    style->Create_A_FontRef()->FIdx = dc::stfciMinor;
    dc::TCT_TextBody* body = sp->Create_TxBody();
    body->Create_BodyPr()->FVertOverflow = dc::sttvotClip;
    dc::TCT_TextParagraph* p = body->FA_PXpgList.Add();
    // The size is given in points and written in hundredths, so 10.5 becomes sz 1050. The three
    // flags are bold, italic and underline.
    p->AppendText(u"Storey ", 10.5, true, false, false);
    p->AppendText(u"level", 11, false, true, true);

    // The comparison is exact, down to which empty elements are closed short and which get a
    // separate end tag. It also pins down elements the test never created: a:xfrm and a:lstStyle
    // are written all the same. Bold and italic appear even when false, while the underline is
    // left out of the first run, which has none.
    EXPECT_EQ(
        Written(doc),
        "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"1001\" name=\"TextBox 1\"></xdr:cNvPr><xdr:cNvSpPr "
        "txBox=\"1\"></xdr:cNvSpPr></xdr:nvSpPr><xdr:spPr><a:xfrm></a:xfrm><a:prstGeom "
        "prst=\"rect\"/>"
        "<a:solidFill><a:schemeClr val=\"lt1\"/></a:solidFill><a:ln w=\"9525\" "
        "cmpd=\"sng\"><a:solidFill><a:schemeClr val=\"lt1\"><a:shade val=\"50000\"/>"
        "</a:schemeClr></a:solidFill></a:ln></xdr:spPr><xdr:style><a:lnRef idx=\"2\">"
        "</a:lnRef><a:fillRef idx=\"1\"></a:fillRef><a:effectRef idx=\"0\"></a:effectRef>"
        "<a:fontRef idx=\"minor\"></a:fontRef></xdr:style><xdr:txBody><a:bodyPr "
        "vertOverflow=\"clip\"></a:bodyPr><a:lstStyle/><a:p><a:r><a:rPr "
        "sz=\"1050\" b=\"1\" i=\"0\"/><a:t>Storey </a:t></a:r><a:r><a:rPr sz=\"1100\" "
        "b=\"0\" i=\"1\" u=\"sng\"/><a:t>level</a:t></a:r></a:p></xdr:txBody></xdr:sp>");
    EXPECT_EQ(body->GetPlainText(), u"Storey level");
    // The larger of 10.5 and 11 wins, converted back from hundredths to points.
    EXPECT_DOUBLE_EQ(body->MaxFontHeight(), 11.0);
}

TEST(DmlText, PlainTextJoinsRunsAndReplacesEveryParagraph) {
    TXPGDocXLSXDrawing doc(nullptr);
    const std::string xml =
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/"
        "spreadsheetDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
        "<xdr:oneCellAnchor><xdr:sp><xdr:txBody><a:bodyPr/><a:p><a:r><a:rPr sz=\"1100\"/>"
        "<a:t>ab</a:t></a:r><a:br/><a:fld id=\"{1}\"><a:t>9</a:t></a:fld></a:p><a:p><a:r>"
        "<a:rPr sz=\"1800\"/><a:t>cd</a:t></a:r><a:r><a:t>e</a:t></a:r></a:p></xdr:txBody>"
        "</xdr:sp></xdr:oneCellAnchor></xdr:wsDr>";
    package_test::Load(doc, xml);
    dc::TCT_TextBody& body =
        *doc.GetWsDr().FEG_Anchor.FOneCellAnchorXpgList.GetItems(0)->FEG_ObjectChoices.FSp->FTxBody;
    // Paragraphs are joined with nothing between them: "ab" from the first, then "cd" and "e" from
    // the second.
    EXPECT_EQ(body.GetPlainText(), u"abcde"); // breaks and fields give nothing
    // The maximum is taken over both paragraphs, 1100 against 1800, and the last run, which has no
    // properties, does not disturb it.
    EXPECT_DOUBLE_EQ(body.MaxFontHeight(), 18.0);
    // Runs, breaks and fields keep their order.
    EXPECT_NE(Written(doc).find("<a:p><a:r><a:rPr sz=\"1100\"/><a:t>ab</a:t></a:r><a:br/>"
                                "<a:fld id=\"{1}\"><a:t>9</a:t></a:fld></a:p>"),
              std::string::npos)
        << Written(doc);
    // The line feed stays inside the text. It neither splits the text into paragraphs nor becomes
    // a break, so the two old paragraphs give way to one paragraph holding one run.
    body.SetPlainText(u"one\nline");
    ASSERT_EQ(body.FA_PXpgList.Count(), 1);
    ASSERT_EQ(body.FA_PXpgList.GetItems(0)->FA_EG_TextRuns.Count(), 1);
    EXPECT_EQ(body.GetPlainText(), u"one\nline");
    // The old sizes went with the old runs. Where no run gives a size the height is 0, which
    // callers must be ready for.
    EXPECT_DOUBLE_EQ(body.MaxFontHeight(), 0.0);
}

TEST(DmlText, ChoiceGroupsHoldOneMember) {
    TXPGDocXLSXDrawing doc(nullptr);
    dc::TEG_FillProperties fill(&doc);
    // A group with no member chosen counts as automatic, and Clear below returns it to that state.
    EXPECT_TRUE(fill.GetAutomatic());
    fill.Create_GradFill();
    dc::TCT_SolidColorFillProperties* solid = fill.Create_SolidFill();
    EXPECT_FALSE(fill.FA_GradFill);
    // Asking again for the member already chosen gives back the same object, so pointers held to
    // it stay good.
    EXPECT_EQ(fill.Create_SolidFill(), solid);
    EXPECT_FALSE(fill.GetAutomatic());
    fill.Clear();
    EXPECT_TRUE(fill.GetAutomatic());

    dc::TEG_FillModeProperties mode(&doc);
    mode.Create_Tile();
    mode.Create_Stretch();
    EXPECT_FALSE(mode.FA_Tile);
    EXPECT_TRUE(mode.FA_Stretch);

    // A gradient may carry both shades.
    dc::TEG_ShadeProperties shade(&doc);
    // Unlike the fill and fill mode groups above, making the second member here must leave the
    // first in place.
    shade.Create_Lin();
    shade.Create_Path();
    EXPECT_TRUE(shade.FA_Lin && shade.FA_Path);

    dc::TEG_TextRun run(&doc);
    run.Create_Fldt();
    run.Create_Br();
    EXPECT_FALSE(run.FA_Fld);
    EXPECT_TRUE(run.FA_Br);
}

TEST(DmlText, FontsAreCopiedAndItemsConvertedKeepingTheirProperties) {
    TXPGDocXLSXDrawing doc(nullptr);
    dc::TCT_TextCharacterProperties source(&doc), target(&doc);
    source.FSz = 1400;
    source.FB = true;
    // The value and its Set mark are separate fields, so both are filled in by hand here.
    source.FBSet = true;
    source.Create_Latin()->FTypeface = u"Arial";
    target.FSz = 1000;
    target.FI = true;
    target.FISet = true;
    target.FLang = u"de-DE";
    target.Create_Latin()->FTypeface = u"Calibri";
    // A character set that differs from the default of 1, so that the check after the copy can
    // tell whether the target kept its own.
    target.FA_Latin->FCharset = 0;
    // AssignFont takes over size, bold, italic and the Latin typeface name. The rest of the
    // target's Latin font and its language stay as they were.
    target.AssignFont(source);
    EXPECT_EQ(target.FSz, 1400);
    EXPECT_TRUE(target.FB && target.FBSet);
    EXPECT_FALSE(target.FISet); // a value not set is copied as well
    EXPECT_EQ(target.FA_Latin->FTypeface, u"Arial");
    EXPECT_EQ(target.FA_Latin->FCharset, 0);
    EXPECT_EQ(target.FLang, u"de-DE");
    dc::TCT_TextCharacterProperties noLatin(&doc);
    // A source with no Latin font leaves the target's typeface alone, although an unset italic did
    // overwrite the target's above.
    target.AssignFont(noLatin);
    EXPECT_EQ(target.FA_Latin->FTypeface, u"Arial");

    dc::TEG_TextRun item(&doc);
    item.Create_R()->Create_RPr()->FB = true;
    // The address is remembered to show that conversion hands over the same properties object, not
    // a copy. Pointers to it therefore survive the change from run to break and back.
    dc::TCT_TextCharacterProperties* props = item.FA_R->FA_RPr.get();
    item.ConvertToBreak();
    ASSERT_TRUE(item.FA_Br);
    EXPECT_FALSE(item.FA_R);
    EXPECT_EQ(item.FA_Br->FA_RPr.get(), props);
    // Converting an item that is already a break changes nothing.
    item.ConvertToBreak();
    EXPECT_EQ(item.FA_Br->FA_RPr.get(), props);
    item.ConvertToRun();
    ASSERT_TRUE(item.FA_R);
    EXPECT_EQ(item.FA_R->FA_RPr.get(), props);
    // A break holds no text, so the run made from it starts empty.
    EXPECT_TRUE(item.FA_R->FA_T.empty());
    // A field's properties go with the field.
    dc::TEG_TextRun field(&doc);
    field.Create_Fldt()->FA_RPr = std::make_unique<dc::TCT_TextCharacterProperties>(&doc);
    field.ConvertToRun();
    ASSERT_TRUE(field.FA_R);
    EXPECT_FALSE(field.FA_Fld);
    // Unlike a break's, a field's properties are not handed to the new run. Code that wants to
    // keep them must take them before converting.
    EXPECT_FALSE(field.FA_R->FA_RPr);
}

// The run properties of a one-paragraph text box as read and written back:
// a false given explicitly stays, values that are true unless given ("dirty",
// "smtClean") are written only when false, the children go out in the
// markup's order whatever the file's, the underline's follow-the-text marks
// stay, and a right-to-left child the markup does not hold is reported and
// left out without losing the children after it.
TEST(DmlText, RunPropertiesKeepWhatWasGivenInTheMarkupsOrder) {
    // Wraps the given run properties in a minimal drawing, loads and saves it, and returns what
    // stands between the start of the run and its text. Each call uses a new document, so no case
    // affects another.
    const auto runBack = [](const std::string& rPr, std::vector<UnicodeString>* errors) {
        TXPGDocXLSXDrawing doc(nullptr);
        *errors = package_test::LoadReportingErrors(
            doc,
            "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/"
            "spreadsheetDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/"
            "2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/"
            "2006/relationships\"><xdr:oneCellAnchor><xdr:sp><xdr:txBody><a:bodyPr/><a:p><a:r>" +
                rPr +
                "<a:t>x</a:t></a:r></a:p></xdr:txBody></xdr:sp></xdr:oneCellAnchor>"
                "</xdr:wsDr>");
        const std::string xml = Written(doc);
        const size_t from = xml.find("<a:r>"), to = xml.find("<a:t>");
        // The 5 skips the run's own start tag. If the markers are missing or out of order the
        // whole output is returned, which makes the failure readable.
        return from == std::string::npos || to < from ? xml : xml.substr(from + 5, to - from - 5);
    };
    // The rows show two ways of reading flags. For ordinary ones "TRUE" and "T" are true and
    // another word is false, so kumimoji "yes" is written back as 0. For those true by default
    // only a recognised false counts, so smtClean "F" is written as 0.
    struct Case {
        const char* what;
        const char* in;
        const char* out;
        const char* reported; // the one error expected, or nothing
    } cases[] = {
        {"explicit false stays", "<a:rPr b=\"0\" i=\"0\"/>", "<a:rPr b=\"0\" i=\"0\"/>", ""},
        {"three-state words", "<a:rPr noProof=\"TRUE\" kumimoji=\"yes\" b=\"T\"/>",
         "<a:rPr kumimoji=\"0\" b=\"1\" noProof=\"1\"/>", ""},
        {"true unless given: written when false, err when true",
         "<a:rPr smtClean=\"F\" err=\"1\" dirty=\"0\"/>",
         "<a:rPr dirty=\"0\" err=\"1\" smtClean=\"0\"/>", ""},
        {"true unless given: other words read true",
         "<a:rPr dirty=\"yes\" smtClean=\"maybe\" err=\"0\"/>", "", ""},
        {"attributes in the markup's order",
         "<a:rPr bmk=\"m\" smtId=\"7\" baseline=\"30000\" spc=\"-5\" cap=\"small\" kern=\"1200\" "
         "strike=\"dblStrike\" u=\"wavy\" sz=\"1100\" altLang=\"de-DE\" lang=\"en-US\"/>",
         "<a:rPr lang=\"en-US\" altLang=\"de-DE\" sz=\"1100\" u=\"wavy\" strike=\"dblStrike\" "
         "kern=\"1200\" cap=\"small\" spc=\"-5\" baseline=\"30000\" smtId=\"7\" bmk=\"m\"/>",
         ""},
        {"children in the markup's order",
         "<a:rPr lang=\"en-US\" sz=\"1100\"><a:hlinkMouseOver r:id=\"rId2\"/><a:latin "
         "typeface=\"Arial\"/>"
         "<a:highlight><a:srgbClr val=\"FFFF00\"/></a:highlight><a:solidFill><a:srgbClr "
         "val=\"FF0000\"/></a:solidFill></a:rPr>",
         "<a:rPr lang=\"en-US\" sz=\"1100\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>"
         "<a:highlight><a:srgbClr val=\"FFFF00\"/></a:highlight><a:latin typeface=\"Arial\"/>"
         "<a:hlinkMouseOver r:id=\"rId2\"/></a:rPr>",
         ""},
        {"the underline follows the text", "<a:rPr u=\"sng\"><a:uFillTx/><a:uLnTx/></a:rPr>",
         "<a:rPr u=\"sng\"><a:uLnTx/><a:uFillTx/></a:rPr>", ""},
        {"the underline's own line and fill",
         "<a:rPr><a:uFill><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></a:uFill>"
         "<a:uLn w=\"9525\"/></a:rPr>",
         "<a:rPr><a:uLn w=\"9525\"/><a:uFill><a:solidFill><a:srgbClr val=\"00FF00\"/>"
         "</a:solidFill></a:uFill></a:rPr>",
         ""},
        {"a font's pitch family 0 and character set 1 are its defaults",
         "<a:rPr><a:latin typeface=\"A\" pitchFamily=\"0\" charset=\"1\"/><a:cs typeface=\"C\" "
         "charset=\"0\"/></a:rPr>",
         "<a:rPr><a:latin typeface=\"A\"/><a:cs typeface=\"C\" charset=\"0\"/></a:rPr>", ""},
        {"right to left is no child of the run's properties",
         "<a:rPr sz=\"900\"><a:rtl val=\"1\"/><a:latin typeface=\"A\"/></a:rPr>",
         "<a:rPr sz=\"900\"><a:latin typeface=\"A\"/></a:rPr>", "Unknown Element \"a:rtl\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<UnicodeString> errors;
        EXPECT_EQ(runBack(c.in, &errors), c.out);
        if (*c.reported) {
            // Guards errors[0] below. A failure here ends the whole test, so the remaining rows
            // are not run.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(package_test::Utf8(errors[0]).find(c.reported), std::string::npos)
                << package_test::Utf8(errors[0]);
        } else {
            // The message is only evaluated when the expectation fails, that is when there is at
            // least one error, so front() is never called on an empty list.
            EXPECT_TRUE(errors.empty()) << package_test::Utf8(errors.front());
        }
    }
}

} // namespace

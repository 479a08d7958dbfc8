// What every DrawingML class shares: the enumeration name table, the free
// tag, copying (Assign where a class copies, CopyTo), the lists' copies and
// their Create_ operations, the mark of having been read; and the values a
// class writes only when it has them (a font's panose as read, empty line
// ends, a style without references, a link holding only its sound).
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include "dml_test_util.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/dml/xpgParseDrawing.h"
#include "workbook/model/Xc12Graphics.h"

namespace xpgParseDrawingCommon_family_test {

using namespace dml_test;

namespace {

// StrToEnum looks up the name of the constant, such as "stbwmGray", and not the markup's text
// "gray". The prefix in the name tells types apart, so one table can serve them all, and the case
// of the name does not matter.
TEST(DmlFamily, TheNameTableGivesEveryValueItsOrdinal) {
    TXPGDocBase doc;
    // StrToEnum is called through an element, and shape properties serve here as any element
    // would; nothing of their own state takes part.
    TCT_ShapeProperties base(&doc);
    struct Case {
        const char16_t* name;
        int32_t ordinal;
    } cases[] = {
        {u"stbwmGray", 2},    {u"STBWMGRAY", 2},     {u"sttatCtr", 1},     {u"sttatDist", 5},
        {u"sttatctr1", 1},    {u"sttatJust1", 3},    {u"sttatDist1", 4},   {u"stscvWindowText", 8},
        {u"stscvBg1", 0},     {u"steatwoCell", 0},   {u"steaAbsolute", 2}, {u"stscv3dDkShadow", 21},
        {u"stpfmNorm", 1},    {u"stptNone", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.name));
        // A negative ordinal in the table marks a name that must not be found. StrToEnum has no
        // "not found" result: it throws, so a caller with a doubtful name has to catch.
        if (c.ordinal < 0) {
            EXPECT_THROW(base.StrToEnum(c.name), VURORException);
            continue;
        }
        EXPECT_EQ(base.StrToEnum(c.name), c.ordinal);
    }
    // The message quotes the name exactly as the caller gave it, in its own case, and with no hint
    // at the near match "stbwmGray".
    try {
        base.StrToEnum(u"stbwmgrey");
        FAIL() << "no exception";
    } catch (const VURORException& e) {
        EXPECT_STREQ(e.what(), "Can not find enum \"stbwmgrey\"");
    }
    // The start of a real name is not enough: "stbwm" begins several entries but equals none, so
    // the lookup has to compare whole names.
    try {
        base.StrToEnum(u"stbwm");
        FAIL() << "no exception";
    } catch (const VURORException& e) {
        EXPECT_STREQ(e.what(), "Can not find enum \"stbwm\"");
    }
    // The drawing vocabulary's names and the three of the anchors' "editAs".
    EXPECT_EQ(EnumNameCount(), 809u);
}

TEST(DmlFamily, TheTagIsTheCallersAndCopyToCopiesOnlyAnEffectsReference) {
    Doc d;
    d.Load(SpPr("<a:xfrm rot=\"5\"/>"));
    // The tag is set after loading and checked after Body, which runs CheckAssigned and Write. It
    // must survive both and must not show up in the XML.
    d.holder.FA_Xfrm->FTag = 42;
    const std::string once = d.Body();
    EXPECT_EQ(d.holder.FA_Xfrm->FTag, 42);
    EXPECT_EQ(once, "<a:xfrm rot=\"5\"/>");

    // CopyTo works from its argument into the object it is called on, as the reference below
    // shows. The shadow would therefore take the distance 7 if its class copied anything; it stays
    // at 0.
    TCT_OuterShadowEffect shadow(&d.doc), other(&d.doc);
    other.FDist = 7;
    shadow.CopyTo(other);
    EXPECT_EQ(shadow.FDist, 0);
    // The same pair of objects goes through both operations: Assign leaves the reference empty,
    // and CopyTo then brings "r1" over. The order matters, since after CopyTo the check on Assign
    // could no longer tell a copy from an old value.
    TCT_EffectReference ref(&d.doc), source(&d.doc);
    source.FRef = u"r1";
    ref.Assign(source);
    EXPECT_EQ(U8(ref.FRef), "");
    ref.CopyTo(source);
    EXPECT_EQ(U8(ref.FRef), "r1");
    TCT_GradientStopXpgList stops(&d.doc), none(&d.doc);
    stops.CopyTo(none);
    EXPECT_EQ(stops.Count(), 0);
}

TEST(DmlFamily, AssignMergesWhereAClassCopiesAndCopiesNothingElsewhere) {
    TXPGDocBase doc;
    // Shape properties: what the source has is copied, what it lacks stays,
    // the extension list is not copied.
    TCT_ShapeProperties target(&doc), source(&doc);
    // The rotation is set on the target alone, so it shows that a member missing in the source is
    // left standing. The source's own members are a mode, a geometry and a line, one attribute and
    // two kinds of child.
    target.Create_Xfrm()->FRot = 9;
    source.FBwMode = stbwmGray;
    source.FA_EG_Geometry.Create_PrstGeom()->FPrst = ststEllipse;
    source.Create_Ln()->FW = 12700;
    // This list is here only to be missed: the target has none before the copy and must have none
    // after it.
    source.Create_ExtLst()->FA_EG_OfficeArtExtensionList.Create_A_Ext()->FUri = u"{x}";
    target.Assign(source);
    ASSERT_TRUE(target.FA_Xfrm);
    EXPECT_EQ(target.FA_Xfrm->FRot, 9);
    EXPECT_EQ(target.FBwMode, stbwmGray);
    EXPECT_EQ(target.FA_EG_Geometry.FA_PrstGeom->FPrst, ststEllipse);
    EXPECT_EQ(target.FA_Ln->FW, 12700);
    EXPECT_FALSE(target.FA_ExtLst);

    // A list's copy appends: the stops already there stay.
    TCT_GradientStopList mine(&doc), theirs(&doc);
    // The list is a member held by value, so Create_A_GsXpgList hands out that member and Add puts
    // the first stop straight into it. One stop here and two from the other list give three, in
    // the order 1, 2, 3.
    mine.Create_A_GsXpgList()->Add()->FPos = 1;
    theirs.FA_GsXpgList.Add()->FPos = 2;
    theirs.FA_GsXpgList.Add()->FPos = 3;
    mine.Assign(theirs);
    ASSERT_EQ(mine.FA_GsXpgList.Count(), 3);
    EXPECT_EQ(mine.FA_GsXpgList.GetItems(0)->FPos, 1);
    EXPECT_EQ(mine.FA_GsXpgList.GetItems(2)->FPos, 3);
    TCT_DashStopXpgList dashes(&doc), more(&doc);
    more.Add()->FD = 5;
    // Assigning the same list twice gives two stops from one, so copying a list is not repeatable.
    // Code that needs an exact copy must start from an empty list.
    dashes.Assign(more);
    dashes.Assign(more);
    EXPECT_EQ(dashes.Count(), 2);

    // A line's copy: the source's dash and join kinds replace the target's,
    // a tail end the source lacks stays, and the source's extension list
    // takes the place of the target's instead of joining it.
    TCT_LineProperties line(&doc), outline(&doc);
    line.Create_ExtLst()->FA_EG_OfficeArtExtensionList.Create_A_Ext()->FUri = u"{a}";
    // Dash and join are choices of one kind out of several. The target gets a custom dash and a
    // round join, the source a preset dash and a miter, so a copy that merely added the source's
    // kind would leave two in one group.
    line.FA_EG_LineDashProperties.Create_CustDash()->Create_A_DsXpgList()->Add()->FD = 3;
    line.FA_EG_LineJoinProperties.Create_Round();
    line.Create_TailEnd()->FType = stletOval;
    outline.Create_ExtLst()->FA_EG_OfficeArtExtensionList.Create_A_Ext()->FUri = u"{b}";
    outline.FA_EG_LineDashProperties.Create_PrstDash()->FVal = stpldvDot;
    outline.FA_EG_LineJoinProperties.Create_Miter()->FLim = 8;
    line.Assign(outline);
    EXPECT_FALSE(line.FA_EG_LineDashProperties.FA_CustDash);
    ASSERT_TRUE(line.FA_EG_LineDashProperties.FA_PrstDash);
    EXPECT_EQ(line.FA_EG_LineDashProperties.FA_PrstDash->FVal, stpldvDot);
    EXPECT_FALSE(line.FA_EG_LineJoinProperties.FA_Round);
    ASSERT_TRUE(line.FA_EG_LineJoinProperties.FA_Miter);
    EXPECT_EQ(line.FA_EG_LineJoinProperties.FA_Miter->FLim, 8);
    ASSERT_TRUE(line.FA_TailEnd);
    EXPECT_EQ(line.FA_TailEnd->FType, stletOval);
    ASSERT_TRUE(line.FA_ExtLst);
    const auto& exts = line.FA_ExtLst->FA_EG_OfficeArtExtensionList.FA_ExtXpgList;
    ASSERT_EQ(exts.Count(), 1);
    EXPECT_EQ(U8(exts.GetItems(0)->FUri), "{b}");
    // Equal contents are not enough: the two lines must own separate lists, or a change to one
    // line's extensions would appear in the other.
    EXPECT_NE(line.FA_ExtLst.get(), outline.FA_ExtLst.get());

    // Classes that copy nothing.
    TCT_ShapeStyle style(&doc), styled(&doc);
    // In each of the following pairs the source is given a value that differs from the default, so
    // a copy made by mistake would show in the target. These classes accept the call and leave the
    // target alone without an error.
    styled.Create_A_LnRef()->FIdx = 2;
    style.Assign(styled);
    EXPECT_FALSE(style.FA_LnRef);
    TCT_Hyperlink link(&doc), linked(&doc);
    linked.FTooltip = u"tip";
    linked.Create_A_Snd();
    link.Assign(linked);
    EXPECT_EQ(U8(link.FTooltip), "");
    EXPECT_FALSE(link.FA_Snd);
    TCT_TextCharacterProperties run(&doc), bold(&doc);
    bold.FB = true;
    // A truth value here has a second field telling whether it was given. The check reads that
    // field, because FB by itself can not tell "false" from "not given".
    bold.FBSet = true;
    run.Assign(bold);
    EXPECT_FALSE(run.FBSet);
    TCT_GroupShapeProperties group(&doc), grouped(&doc);
    // An enumeration attribute that was never given holds kEnumNotSet, which is distinct from its
    // ordinals, the first of them being 0.
    grouped.FBwMode = stbwmBlack;
    group.Assign(grouped);
    EXPECT_EQ(group.FBwMode, kEnumNotSet);
    xpgParseDrawing::TCT_Picture picture(&doc), pictured(&doc);
    pictured.FMacro = u"m";
    picture.Assign(pictured);
    EXPECT_EQ(U8(picture.FMacro), "");
}

TEST(DmlFamily, ACopyTakesTheSourcesExtensionsInPlaceOfItsOwn) {
    // Copied extensions replace those the copy held: joined, a copy made
    // twice would hold every extension twice. A source without extensions
    // leaves the copy's own.
    TXPGDocBase doc;
    // Gives every URI followed by a semicolon, so that one comparison covers the number of
    // extensions, their order and their texts: one extension "{b}" reads "{b};", the same one held
    // twice would read "{b};{b};".
    auto uris = [](const TCT_OfficeArtExtensionList& list) {
        std::string text;
        const auto& exts = list.FA_EG_OfficeArtExtensionList.FA_ExtXpgList;
        for (int i = 0; i < exts.Count(); ++i)
            text += U8(exts.GetItems(i)->FUri) + ";";
        return text;
    };
    TCT_OfficeArtExtensionList list(&doc), other(&doc), none(&doc);
    list.FA_EG_OfficeArtExtensionList.Create_A_Ext()->FUri = u"{a}";
    other.FA_EG_OfficeArtExtensionList.Create_A_Ext()->FUri = u"{b}";
    list.Assign(other);
    EXPECT_EQ(uris(list), "{b};");
    // The second call is the point of the test: with appending, as the gradient and dash lists do
    // it, the text would now hold "{b};" twice.
    list.Assign(other);
    EXPECT_EQ(uris(list), "{b};");
    list.Assign(none);
    EXPECT_EQ(uris(list), "{b};");

    // The same through a holder that copies its extension list.
    TCT_Scene3D scene(&doc), source(&doc);
    // The scene's own list exists before the copy, so this shows replacement and not just the
    // making of a missing list.
    scene.Create_A_ExtLst()->FA_EG_OfficeArtExtensionList.Create_A_Ext()->FUri = u"{s}";
    source.Create_A_ExtLst()->FA_EG_OfficeArtExtensionList.Create_A_Ext()->FUri = u"{t}";
    scene.Assign(source);
    ASSERT_TRUE(scene.FA_ExtLst);
    EXPECT_EQ(uris(*scene.FA_ExtLst), "{t};");
}

TEST(DmlFamily, ABlipCopyHoldsAReferenceAndAClearedBlipKeepsItsImage) {
    TXPGDocBase doc;
    // Declared before the blips, so it is destroyed after them; they hold a pointer to it until
    // their own end.
    TXc12GraphicImage image;
    TCT_Blip blip(&doc), copy(&doc), empty(&doc);
    blip.FImage = &image;
    blip.FR_Embed = u"rId5";
    // Copying from a blip without an image must neither touch the count nor give the copy an
    // image. With only the first blip holding the image the count is 1, and the copy made next
    // raises it to 2.
    copy.Assign(empty);
    EXPECT_EQ(copy.FImage, nullptr);
    EXPECT_EQ(image.FRefCount, 1);
    copy.Assign(blip);
    EXPECT_EQ(copy.FImage, &image);
    EXPECT_EQ(image.FRefCount, 2);
    EXPECT_EQ(U8(copy.FR_Embed), "rId5");
    blip.Create_Lum()->FBright = 5;
    // Clear drops the child effect and the relationship id but not the image. CheckAssigned still
    // gives 1 with the attribute flag, so a cleared blip that keeps an image does not count as
    // empty.
    blip.Clear();
    EXPECT_EQ(blip.FImage, &image);
    EXPECT_FALSE(blip.FA_Lum);
    EXPECT_EQ(U8(blip.FR_Embed), "");
    EXPECT_EQ(blip.CheckAssigned(), 1);
    EXPECT_TRUE(blip.FAssigneds & xaAttributes);
}

TEST(DmlFamily, ListsAndMembersHaveTheirCreateOperations) {
    TXPGDocBase doc;
    TEG_Effect effects(&doc);
    // For a list or element held by value the Create_ operation makes nothing: it returns the
    // address of the member that is already there. Callers may call it again without losing what
    // the list holds, and must not delete the result.
    EXPECT_EQ(effects.Create_A_GlowXpgList(), &effects.FA_GlowXpgList);
    EXPECT_EQ(effects.Create_A_ContXpgList(), &effects.FA_ContXpgList);
    EXPECT_EQ(effects.Create_A_XfrmXpgList(), &effects.FA_XfrmXpgList);
    effects.Create_A_BlurXpgList()->Add()->FRad = 3;
    EXPECT_EQ(effects.FA_BlurXpgList.Count(), 1);
    TCT_GradientFillProperties gradient(&doc);
    EXPECT_EQ(gradient.Create_GstLst(), &gradient.FA_GsLst);
    TCT_StretchInfoProperties stretch(&doc);
    EXPECT_EQ(stretch.Create_A_FillRect(), &stretch.FA_FillRect);
    TCT_DashStopList dash(&doc);
    EXPECT_EQ(dash.Create_A_DsXpgList(), &dash.FA_DsXpgList);
    TCT_TextTabStopList tabs(&doc);
    EXPECT_EQ(tabs.Create_A_TabXpgList(), &tabs.FA_TabXpgList);
    TCT_GeomGuideList guides(&doc);
    EXPECT_EQ(guides.Create_A_GdXpgList(), &guides.FA_GdXpgList);
    TCT_AdjustHandleList handles(&doc);
    EXPECT_EQ(handles.Create_A_AhXYXpgList(), &handles.FA_AhXYXpgList);
    EXPECT_EQ(handles.Create_A_AhPolarXpgList(), &handles.FA_AhPolarXpgList);
    TCT_ConnectionSiteList sites(&doc);
    EXPECT_EQ(sites.Create_A_CxnXpgList(), &sites.FA_CxnXpgList);
    TCT_Path2DList paths(&doc);
    EXPECT_EQ(paths.Create_A_PathXpgList(), &paths.FA_PathXpgList);
    TCT_TextBody body(&doc);
    EXPECT_EQ(body.Create_Paras(), &body.FA_PXpgList);
    // A fill's automatic state follows from its members alone.
    TEG_FillProperties fill(&doc);
    // Setting the state has no effect in either direction: a fill without members stays automatic
    // after "false", and one with a solid fill stays not automatic after "true". To change the
    // state, add or remove a member.
    fill.SetAutomatic(false);
    EXPECT_TRUE(fill.GetAutomatic());
    fill.Create_SolidFill();
    fill.SetAutomatic(true);
    EXPECT_FALSE(fill.GetAutomatic());
    // A run item's field, and a line's new extension list in place of the old.
    TEG_TextRun item(&doc);
    // A run item holds one kind of content at a time, so making the field removes the plain run
    // made just before. Asking for the field again returns the existing one and keeps its
    // contents.
    item.Create_R();
    TCT_TextField* field = item.Create_Fldt();
    EXPECT_EQ(item.FA_R, nullptr);
    EXPECT_EQ(item.Create_Fldt(), field);
    TCT_LineProperties line(&doc);
    // Two operations with nearly the same name differ: Create_A_ExtLst returns the list that is
    // there, while Create_ExtLst gives an empty one each time. After the second Create_ExtLst the
    // first pointer must not be used, so the test looks at the count of the new list and does not
    // compare it with the old address.
    TCT_OfficeArtExtensionList* first = line.Create_ExtLst();
    first->FA_EG_OfficeArtExtensionList.Create_A_Ext()->FUri = u"{a}";
    EXPECT_EQ(line.Create_A_ExtLst(), first);
    TCT_OfficeArtExtensionList* second = line.Create_ExtLst();
    EXPECT_EQ(second->FA_EG_OfficeArtExtensionList.FA_ExtXpgList.Count(), 0);
    EXPECT_EQ(line.FA_ExtLst.get(), second);
    // A paragraph's runs are a list of run items.
    TCT_TextParagraph paragraph(&doc);
    // AppendText adds one run item of its own, and the Add after it a second one that becomes a
    // line break; hence the count of two and the break at index 1.
    paragraph.AppendText(u"a");
    paragraph.FA_EG_TextRuns.Add()->Create_Br();
    ASSERT_EQ(paragraph.FA_EG_TextRuns.Count(), 2);
    EXPECT_TRUE(paragraph.FA_EG_TextRuns.GetItems(1)->FA_Br);
}

TEST(DmlFamily, TheMarkOfHavingBeenReadLastsOnlyOnShapeProperties) {
    Doc d;
    d.Load(SpPr("<a:xfrm rot=\"5\"/><a:prstGeom prst=\"rect\"/>"));
    ASSERT_TRUE(d.holder.FA_Xfrm);
    // Loading leaves the mark on the elements it made, and it has to be checked before
    // CheckAssigned runs. Doc::Save calls CheckAssigned too, so after saving the transform and the
    // geometry no longer tell that they were read.
    EXPECT_TRUE(d.holder.FA_Xfrm->Available());
    EXPECT_TRUE(d.holder.FA_EG_Geometry.FA_PrstGeom->Available());
    TCT_ShapeProperties spPr(&d.doc);
    // Set by hand in place of a load. The transform made next does not inherit the mark from its
    // parent, since an element created by code has not been read.
    spPr.FAssigneds = xaRead; // as reading leaves it
    TCT_Transform2D* made = spPr.Create_Xfrm();
    EXPECT_FALSE(made->Available());
    // CheckAssigned works out the flags anew from what an element holds, which wipes the mark on
    // the transform and the preset geometry. Shape properties carry it over, so they stay
    // available although nothing in them was read.
    d.holder.CheckAssigned();
    spPr.CheckAssigned();
    EXPECT_FALSE(d.holder.FA_Xfrm->Available());
    EXPECT_FALSE(d.holder.FA_EG_Geometry.FA_PrstGeom->Available());
    EXPECT_TRUE(spPr.Available());
}

// ---- values written only when there ----------------------------------------------------

const std::string kHead =
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";

// The shape written back from a sheet drawing holding it, without line
// breaks, blanks before "/>" and with empty start and end tags joined.
std::string ShapeBack(const std::string& shape, std::vector<UnicodeString>* errors = nullptr) {
    xpgParseDrawing::TXPGDocXLSXDrawing doc(nullptr);
    // The shape is placed in an absolute anchor with the smallest position and size, because a
    // shape has to sit in an anchor to be read. The errors collected while loading are handed to
    // the caller instead of being checked here.
    auto seen = package_test::LoadReportingErrors(
        doc, kHead + "<xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"1\" cy=\"1\"/>" +
                 shape + "<xdr:clientData/></xdr:absoluteAnchor></xdr:wsDr>");
    if (errors) *errors = seen;
    std::string out = package_test::Save(doc);
    // The blank is matched with a look ahead, so the closing bracket or slash stays in the text;
    // carriage returns go in the same pass.
    out = std::regex_replace(out, std::regex("\r| (?=/?>)"), "");
    // One pass is enough: once an inner pair has become a short element, its parent has a child
    // and is no longer empty. The second group keeps the attributes.
    out = std::regex_replace(out, std::regex("<([A-Za-z0-9:]+)([^<>]*)></\\1>"), "<$1$2/>");
    // The search text includes the closing bracket, so "<xdr:spPr>" can not match, but neither
    // does a shape with attributes, for which the result is an empty string. The 9 added to the
    // end is the length of "</xdr:sp>".
    const size_t start = out.find("<xdr:sp>");
    const size_t end = out.find("</xdr:sp>");
    return start == std::string::npos || end == std::string::npos
               ? std::string()
               : out.substr(start, end + 9 - start);
}

// Builds the input and the expected output alike, so a case shows only what differs. The second
// argument goes after the shape properties, where the style and the text body belong.
std::string Sp(const std::string& spPr, const std::string& rest = "") {
    return "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"S\"/><xdr:cNvSpPr/></xdr:nvSpPr>"
           "<xdr:spPr>" +
           spPr + "</xdr:spPr>" + rest + "</xdr:sp>";
}

TEST(DmlFamily, ValuesAreWrittenOnlyWhenTheyHaveOne) {
    // The bullet size has no value and is expected to vanish, while the font's panose appears
    // twice, on the bullet font and on the run's font, and must come back letter for letter in
    // both.
    const std::string text =
        "<xdr:txBody><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:buSzPct/><a:buFont "
        "typeface=\"Arial Black\" panose=\"020B0A04020102020204\" pitchFamily=\"34\" "
        "charset=\"0\"/></a:pPr><a:r><a:rPr lang=\"en-US\"><a:latin typeface=\"Arial Black\" "
        "panose=\"020B0A04020102020204\"/></a:rPr><a:t>T</a:t></a:r></a:p></xdr:txBody>";
    // The expected outputs hold "<a:xfrm/>" even where the input has no transform, because shape
    // properties write theirs in any case. A new case has to include it in its output.
    struct Case {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"a font's panose is kept as read and a bullet size without value is left out",
         Sp("<a:prstGeom prst=\"rect\"/>", text),
         Sp("<a:xfrm/><a:prstGeom prst=\"rect\"/>",
            "<xdr:txBody><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:buFont typeface=\"Arial Black\" "
            "panose=\"020B0A04020102020204\" pitchFamily=\"34\" charset=\"0\"/></a:pPr><a:r>"
            "<a:rPr lang=\"en-US\"><a:latin typeface=\"Arial Black\" "
            "panose=\"020B0A04020102020204\"/></a:rPr><a:t>T</a:t></a:r></a:p></xdr:txBody>")},
        {"empty line ends are explicit ends and stay",
         Sp("<a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:headEnd/>"
            "<a:tailEnd/></a:ln>"),
         Sp("<a:xfrm/><a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>"
            "<a:headEnd/><a:tailEnd/></a:ln>")},
        {"an empty tile tiles the picture and stays",
         Sp("<a:blipFill><a:blip r:embed=\"rId1\"/><a:tile/></a:blipFill>"),
         Sp("<a:xfrm/><a:blipFill><a:blip r:embed=\"rId1\"/><a:tile/></a:blipFill>")},
        {"a style without references is not written",
         Sp("<a:prstGeom prst=\"rect\"/>", "<xdr:style/>"),
         Sp("<a:xfrm/><a:prstGeom prst=\"rect\"/>")},
        {"a style with one reference writes the others empty",
         Sp("", "<xdr:style><a:fillRef idx=\"1\"/></xdr:style>"),
         Sp("<a:xfrm/>", "<xdr:style><a:lnRef/><a:fillRef idx=\"1\"/><a:effectRef/><a:fontRef/>"
                         "</xdr:style>")},
        {"a link holding only a sound without relationship stays",
         "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"S\"><a:hlinkClick r:id=\"\" "
         "bogus=\"1\"><a:snd r:embed=\"\"/></a:hlinkClick></xdr:cNvPr><xdr:cNvSpPr/>"
         "</xdr:nvSpPr><xdr:spPr/></xdr:sp>",
         "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"S\"><a:hlinkClick><a:snd r:embed=\"\"/>"
         "</a:hlinkClick></xdr:cNvPr><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:xfrm/></xdr:spPr>"
         "</xdr:sp>"},
        {"a colour without its value is not written, a transform takes its first attribute",
         Sp("<a:solidFill><a:srgbClr><a:alpha val=\"5\"/></a:srgbClr></a:solidFill><a:ln><a:solidFill>"
            "<a:schemeClr val=\"accent1\"><a:shade foo=\"5\"/></a:schemeClr></a:solidFill></a:ln>"),
         Sp("<a:xfrm/><a:ln><a:solidFill><a:schemeClr val=\"accent1\"><a:shade val=\"5\"/>"
            "</a:schemeClr></a:solidFill></a:ln>")},
        {"a text body without text and properties is written empty",
         Sp("", "<xdr:txBody><a:bodyPr/></xdr:txBody>"), Sp("<a:xfrm/>")},
        {"a picture bullet without its picture is left out",
         Sp("", "<xdr:txBody><a:bodyPr/><a:p><a:pPr><a:buBlip/><a:buSzPts val=\"800\"/></a:pPr>"
                "</a:p></xdr:txBody>"),
         Sp("<a:xfrm/>", "<xdr:txBody><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:buSzPts "
                         "val=\"800\"/></a:pPr></a:p></xdr:txBody>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<UnicodeString> errors;
        const std::string once = ShapeBack(c.in, &errors);
        EXPECT_EQ(once, c.out);
        // The text after the assertion is evaluated only when the assertion fails, so front() is
        // not called on an empty list.
        EXPECT_TRUE(errors.empty()) << U8(errors.front());
        // A reference written empty is read back as one whose index was
        // never given, which writes the index's mark of "not set".
        if (once.find("<a:lnRef/>") == std::string::npos) {
            // What was written must be read and written again unchanged. This catches values that
            // come out right once but change with each save.
            EXPECT_EQ(ShapeBack(once), once);
        }
    }
}

TEST(DmlFamily, ATruthValueThatIsNeitherTrueNorFalseReadsAsTheDefault) {
    // "history" is true unless given, "highlightClick" and "flipH" false.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<a:hlinkClick r:id=\"rId1\" history=\"yes\" highlightClick=\"yes\"/>",
         "<a:hlinkClick r:id=\"rId1\"/>"},
        {"<a:hlinkClick r:id=\"rId1\" history=\"F\" highlightClick=\"TRUE\"/>",
         "<a:hlinkClick r:id=\"rId1\" history=\"0\" highlightClick=\"1\"/>"},
        {"<a:hlinkClick r:id=\"rId1\" history=\"False\" highlightClick=\"T\"/>",
         "<a:hlinkClick r:id=\"rId1\" history=\"0\" highlightClick=\"1\"/>"},
        {"<a:hlinkClick r:id=\"rId1\" history=\"\" endSnd=\"\"/>", "<a:hlinkClick r:id=\"rId1\"/>"},
        {"<a:xfrm flipH=\"on\" flipV=\"True\"/>", "<a:xfrm flipV=\"1\"/>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundTrip(c.in), c.out) << c.in;
    // A shape locks its text unless told otherwise.
    for (const Case& c : {Case{"yes", "<xdr:sp>"}, Case{"F", "<xdr:sp fLocksText=\"0\">"},
                          Case{"TRUE", "<xdr:sp>"}}) {
        // ShapeBack finds only a shape tag without attributes, and here the attribute is what is
        // looked for, so the document is loaded directly and the whole output is searched.
        xpgParseDrawing::TXPGDocXLSXDrawing doc(nullptr);
        package_test::LoadReportingErrors(
            doc, kHead +
                     "<xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"1\" "
                     "cy=\"1\"/><xdr:sp fLocksText=\"" +
                     c.in +
                     "\"><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"S\"/><xdr:cNvSpPr/></xdr:nvSpPr>"
                     "<xdr:spPr/></xdr:sp><xdr:clientData/></xdr:absoluteAnchor></xdr:wsDr>");
        // Without this step a blank before the bracket would keep "<xdr:sp>" from being found in
        // the cases where the attribute is left out.
        const std::string out =
            std::regex_replace(package_test::Save(doc), std::regex(" (?=/?>)"), "");
        EXPECT_NE(out.find(c.out), std::string::npos) << c.in << "\n" << out;
    }
}

// The text box's anchoring and the paragraph's alignment share the names'
// prefix and three values ("ctr", "just", "dist"): each attribute reads its
// own type's ordinal, whatever the case of the text, and writes it back.
TEST(DmlFamily, ValuesOfTypesSharingAPrefixReadAsTheirOwnType) {
    // Each row names the texts for the two attributes and the ordinals they must give. In the
    // first row "dist" is used for both and has to become 4 for the anchor and 5 for the
    // alignment; a lookup by prefix and text alone would give the same number twice.
    struct Case {
        const char *anchor, *algn;
        uint16_t anchorOrdinal, algnOrdinal;
    } cases[] = {
        {"dist", "dist", sttatDist1, sttatDist},
        {"ctr", "just", sttatCtr1, sttatJust},
        {"just", "ctr", sttatJust1, sttatCtr},
        {"DIST", "Just", sttatDist1, sttatJust},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.anchor) + " " + c.algn);
        const std::string anchor = std::string("anchor=\"") + c.anchor + "\"";
        const std::string algn = std::string("algn=\"") + c.algn + "\"";
        xpgParseDrawing::TXPGDocXLSXDrawing doc(nullptr);
        const auto errors = package_test::LoadReportingErrors(
            doc, kHead +
                     "<xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"1\" cy=\"1\"/>" +
                     "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"S\"/><xdr:cNvSpPr/>"
                     "</xdr:nvSpPr><xdr:spPr bwMode=\"GRAY\"/><xdr:txBody><a:bodyPr " +
                     anchor + "/><a:p><a:pPr " + algn +
                     "/></a:p></xdr:txBody></xdr:sp><xdr:clientData/></xdr:absoluteAnchor>"
                     "</xdr:wsDr>");
        EXPECT_TRUE(errors.empty());
        // The shape is reached through the first absolute anchor, the only one in the text above.
        // The ordinals are checked in the model as well as in the output, since a wrong type could
        // still write the right word.
        TCT_Shape& sp =
            *doc.GetWsDr().FEG_Anchor.FAbsoluteAnchorXpgList.GetItems(0)->FEG_ObjectChoices.FSp;
        EXPECT_EQ(sp.FSpPr->FBwMode, stbwmGray);
        EXPECT_EQ(sp.FTxBody->FA_BodyPr->FAnchor, c.anchorOrdinal);
        EXPECT_EQ(sp.FTxBody->FA_PXpgList.GetItems(0)->FA_PPr->FAlgn, c.algnOrdinal);
        // The attribute names are in lower case already, so lowering the whole text changes only
        // the values and gives the form the writer must produce.
        std::string lower = anchor + " " + algn;
        for (char& ch : lower)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        const std::string out = package_test::Save(doc);
        EXPECT_NE(out.find("bwMode=\"gray\""), std::string::npos) << out;
        // The lowered text is cut back into its two attributes by the length of the first. For
        // anchor="DIST", which has 13 characters, the first part is 0 to 12, and the second starts
        // at 14, after the blank.
        EXPECT_NE(out.find("<a:bodyPr " + lower.substr(0, anchor.size())), std::string::npos)
            << out;
        EXPECT_NE(out.find("<a:pPr " + lower.substr(anchor.size() + 1)), std::string::npos) << out;
    }
}

TEST(DmlFamily, AShapeReadsItsPartsOnlyUnderItsDocumentsPrefix) {
    std::vector<UnicodeString> errors;
    const std::string out =
        ShapeBack("<xdr:sp><xdr:nvSpPr><cdr:cNvPr xmlns:cdr=\"http://schemas.openxmlformats.org/"
                  "drawingml/2006/chartDrawing\" id=\"3\" name=\"C\"/></xdr:nvSpPr></xdr:sp>",
                  &errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(U8(errors[0]), "Row 0: Unknown Element \"cdr:cNvPr\"");
    // A new shape writes its two required parts: the non-visual one with the
    // name and id (not set) and the properties the markup requires of it.
    TXPGDocBase doc;
    doc.FNS = u"xdr";
    TCT_Shape shape(&doc);
    shape.FFLocksText = false; // something to write
    // CheckAssigned has to come before Write, as it sets the flags for what there is to write. The
    // locked-text value gives the shape something to hold, yet it is missing from the expected
    // text because Write puts out the contents and not the shape's own tag.
    shape.CheckAssigned();
    TMemoryStream s;
    TXpgWriteXML writer;
    writer.SaveToStream(s);
    shape.Write(writer);
    // The id 2147483632, which is 0x7FFFFFF0, is the number that stands for "not set"; it is
    // written as it is when no id was given.
    EXPECT_EQ(Compact(s.AsString()), "<xdr:nvSpPr><xdr:cNvPr id=\"2147483632\" name=\"\"/>"
                                     "<xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/>");
}

TEST(DmlFamily, EffectsCountAndHoldWhatTheirTableSays) {
    Doc d;
    // The two shadows differ in how many attributes they have, one against three, so that the
    // equal counts below can not come from counting attributes singly.
    d.Load(SpPr("<a:effectDag><a:fill><a:solidFill><a:srgbClr val=\"123456\"/></a:solidFill>"
                "</a:fill><a:prstShdw dist=\"5\"/><a:prstShdw prst=\"shdw2\" dist=\"1\" "
                "dir=\"2\"/></a:effectDag>"));
    TEG_Effect& effects = d.holder.FA_EG_EffectProperties.FA_EffectDag->FA_EG_Effect;
    ASSERT_EQ(effects.FA_FillXpgList.Count(), 1);
    EXPECT_EQ(effects.FA_FillXpgList.GetItems(0)
                  ->FA_EG_FillProperties.FA_SolidFill->FA_EG_ColorChoice.FA_SrgbClr->FVal,
              0x123456);
    ASSERT_EQ(effects.FA_PrstShdwXpgList.Count(), 2);
    // The attributes of a preset shadow count once together.
    EXPECT_EQ(effects.FA_PrstShdwXpgList.GetItems(0)->CheckAssigned(), 1);
    EXPECT_EQ(effects.FA_PrstShdwXpgList.GetItems(1)->CheckAssigned(), 1);
    // A relative-size anchor's counts.
    xpgParseDrawing::TCT_RelSizeAnchor anchor(&d.doc);
    // These two counts describe what the class can hold and not what this anchor holds: the anchor
    // is new and empty.
    EXPECT_EQ(anchor.ElementCount(), 3);
    EXPECT_EQ(anchor.AttributeCount(), 1);
}

// A class without children drops the elements inside its element, and one
// without attributes the attributes on it, without a report; a class that
// has attributes still tells of those it does not know.
TEST(DmlFamily, LeafClassesDropWhatTheyCanNotHoldQuietly) {
    // An empty "reported" means that no notice is expected; it is tested by its first character.
    // Children and attributes are judged apart: a miter join drops an unknown child quietly, as it
    // has no children, but reports an unknown attribute, as it has attributes of its own.
    struct Case {
        const char* what;
        std::string in, out;
        const char* reported; // the one notice expected, or nothing
    } cases[] = {
        {"line joins, dashes and ends",
         Sp("<a:ln><a:prstDash val=\"dash\"><a:x/></a:prstDash><a:round foo=\"1\"/>"
            "<a:headEnd type=\"arrow\"><a:x/></a:headEnd></a:ln>"),
         Sp("<a:xfrm/><a:ln><a:prstDash val=\"dash\"/><a:round/><a:headEnd type=\"arrow\"/>"
            "</a:ln>"),
         ""},
        {"dash stops and the miter join",
         Sp("<a:ln><a:custDash><a:ds d=\"1\" sp=\"2\"><a:x/></a:ds></a:custDash>"
            "<a:miter lim=\"8\"><a:x/></a:miter></a:ln>"),
         Sp("<a:xfrm/><a:ln><a:custDash><a:ds d=\"1\" sp=\"2\"/></a:custDash>"
            "<a:miter lim=\"8\"/></a:ln>"),
         ""},
        {"effects of an effect list",
         Sp("<a:effectLst><a:blur rad=\"1\"><a:x/></a:blur><a:reflection blurRad=\"1\">"
            "<a:x/></a:reflection><a:softEdge rad=\"1\"><a:x/></a:softEdge></a:effectLst>"),
         Sp("<a:xfrm/><a:effectLst><a:blur rad=\"1\"/><a:reflection blurRad=\"1\"/>"
            "<a:softEdge rad=\"1\"/></a:effectLst>"),
         ""},
        {"effects of a picture",
         Sp("<a:blipFill><a:blip r:embed=\"rId1\"><a:alphaBiLevel thresh=\"1\"><a:x/>"
            "</a:alphaBiLevel><a:grayscl foo=\"1\"><a:x/></a:grayscl></a:blip></a:blipFill>"),
         Sp("<a:xfrm/><a:blipFill><a:blip r:embed=\"rId1\"><a:alphaBiLevel thresh=\"1\"/>"
            "<a:grayscl/></a:blip></a:blipFill>"),
         ""},
        {"effects of a container",
         Sp("<a:effectDag><a:alphaCeiling foo=\"1\"/><a:alphaInv foo=\"1\"/><a:fill "
            "foo=\"1\"><a:noFill/></a:fill></a:effectDag>"),
         Sp("<a:xfrm/><a:effectDag><a:alphaCeiling/><a:alphaInv/><a:fill><a:noFill/></a:fill>"
            "</a:effectDag>"),
         ""},
        {"a class with attributes tells of one it does not know",
         Sp("<a:ln><a:miter foo=\"1\" lim=\"8\"/></a:ln>"),
         Sp("<a:xfrm/><a:ln><a:miter lim=\"8\"/></a:ln>"), "Row 0: Unknown Attribute \"foo\""},
        {"a class with children tells of one it does not know", Sp("<a:ln><a:x/><a:round/></a:ln>"),
         Sp("<a:xfrm/><a:ln><a:round/></a:ln>"), "Row 0: Unknown Element \"a:x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<UnicodeString> errors;
        // The output is compared in the cases with a notice too: what is reported is skipped, and
        // the rest of the line is still read and written.
        EXPECT_EQ(ShapeBack(c.in, &errors), c.out);
        std::vector<std::string> notices;
        for (const UnicodeString& e : errors)
            notices.push_back(U8(e));
        // The whole list is compared, so a second notice fails the case as much as a missing one
        // does.
        if (*c.reported)
            EXPECT_EQ(notices, std::vector<std::string>{c.reported});
        else
            EXPECT_TRUE(notices.empty()) << notices.front();
    }
}

// The colours written with their values whatever is set, and the style's
// references written with their index, hold one attribute always: they count
// it beside their transforms or their colour.
TEST(DmlFamily, ColoursAndReferencesAlwaysHoldOneAttribute) {
    // The attributes count 1 together, whether given or not, and each transform adds 1: an RGB
    // colour with two transforms gives 3, and one with all three parts and a single transform
    // gives 2. The element flag appears only when there are transforms.
    struct Case {
        const char* colour; // inside "a:solidFill"
        int count;
        TXpgAssigneds flags;
    } cases[] = {
        {"<a:scrgbClr><a:alpha val=\"1\"/><a:lumMod val=\"2\"/></a:scrgbClr>", 3,
         xaAttributes | xaElements},
        {"<a:scrgbClr r=\"1\" g=\"2\" b=\"3\"><a:alpha val=\"1\"/></a:scrgbClr>", 2,
         xaAttributes | xaElements},
        {"<a:scrgbClr/>", 1, xaAttributes},
        {"<a:hslClr><a:alpha val=\"1\"/></a:hslClr>", 2, xaAttributes | xaElements},
        {"<a:sysClr><a:alpha val=\"1\"/><a:shade val=\"2\"/></a:sysClr>", 3,
         xaAttributes | xaElements},
        {"<a:schemeClr><a:alpha val=\"1\"/></a:schemeClr>", 2, xaAttributes | xaElements},
        {"<a:schemeClr val=\"accent1\"/>", 1, xaAttributes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        Doc d;
        d.Load(SpPr(std::string("<a:solidFill>") + c.colour + "</a:solidFill>"));
        ASSERT_TRUE(d.holder.FA_SolidFill);
        // This call must come before the flags are read below: it sets them, on the colour as well
        // as on the fill around it.
        EXPECT_EQ(d.holder.FA_SolidFill->CheckAssigned(), c.count);
        const TEG_ColorChoice& choice = d.holder.FA_SolidFill->FA_EG_ColorChoice;
        // Each case has one kind of colour, and the first pointer that is set is taken. The casts
        // give the branches one common type; the last branch may be null, which the assertion
        // after it catches.
        const TXpgElement* colour = choice.FA_ScrgbClr
                                        ? (const TXpgElement*)choice.FA_ScrgbClr.get()
                                    : choice.FA_HslClr ? (const TXpgElement*)choice.FA_HslClr.get()
                                    : choice.FA_SysClr ? (const TXpgElement*)choice.FA_SysClr.get()
                                                       : choice.FA_SchemeClr.get();
        ASSERT_TRUE(colour);
        EXPECT_EQ(colour->FAssigneds, c.flags);
    }
    TXPGDocBase doc;
    TCT_StyleMatrixReference line(&doc);
    // A new reference has no index and no colour but still counts 1 for the index it will write.
    EXPECT_EQ(line.CheckAssigned(), 1);
    EXPECT_EQ(line.FAssigneds, xaAttributes);
    line.FA_EG_ColorChoice.Create_SrgbClr()->FVal = 0x102030;
    EXPECT_EQ(line.CheckAssigned(), 2); // no index: the colour and the index
    EXPECT_EQ(line.FAssigneds, xaAttributes | xaElements);
    // Giving the index does not raise the count, as its place was counted before: 1 for the index
    // and 1 for the colour make 2 either way.
    line.FIdx = 1;
    EXPECT_EQ(line.CheckAssigned(), 2);
    TCT_FontReference font(&doc);
    // The colour is made without a value and counts all the same, so the font's reference also
    // reaches 2.
    font.FA_EG_ColorChoice.Create_SchemeClr();
    EXPECT_EQ(font.CheckAssigned(), 2);
    EXPECT_EQ(font.FAssigneds, xaAttributes | xaElements);
}

// Shape properties always write their transform: it counts 1 beside what
// it holds, and 1 when there is none.
TEST(DmlFamily, ShapePropertiesCountTheirTransformBesideWhatItHolds) {
    TXPGDocBase doc;
    TCT_ShapeProperties spPr(&doc);
    // Nothing has been created yet, but the result is already 1 with the element flag, so shape
    // properties never count as empty.
    EXPECT_EQ(spPr.CheckAssigned(), 1);
    EXPECT_EQ(spPr.FAssigneds, xaElements);
    spPr.Create_Xfrm();
    EXPECT_EQ(spPr.CheckAssigned(), 1); // an empty transform holds nothing
    // Create_Xfrm returns the transform made above and does not replace it. The rotation adds 1 to
    // the 1 for the transform itself.
    spPr.Create_Xfrm()->FRot = 60000;
    EXPECT_EQ(spPr.CheckAssigned(), 2);
    // The rotation set earlier must still be there for the sum to come out: 1 for the transform, 1
    // for the rotation, 1 for the flip and 1 for the mode make 4. A fresh transform would give 3.
    spPr.Create_Xfrm()->FFlipH = true;
    spPr.FBwMode = stbwmGray;
    EXPECT_EQ(spPr.CheckAssigned(), 4);
    EXPECT_EQ(spPr.FAssigneds, xaElements | xaAttributes);
}

// Clearing a point, a rectangle, an arc, an adjust handle's limits or a
// connection site's angle leaves those values as they are; what else the
// element holds is cleared.
TEST(DmlFamily, ClearingGeometryKeepsItsValues) {
    TXPGDocBase doc;
    // Values are made from text by the reader's own function, because an adjust value is either a
    // number, such as "3", or the name of a guide, such as "g". The helper after it turns them
    // back, so both forms can be compared as text.
    auto adj = [](const char16_t* text) {
        xpgPElement::TXpgAdjValue v;
        xpgPElement::XpgReadAdjValue(text, v);
        return v;
    };
    auto text = [](const xpgPElement::TXpgAdjValue& v) {
        return U8(xpgPElement::XpgWriteAdjValue(v));
    };

    TCT_AdjPoint2D point(&doc);
    point.FX = adj(u"3");
    point.FY = adj(u"g");
    // Sets the flags first, so that the check for 0 after Clear shows that Clear reset them. The
    // coordinates outlive it: whoever uses a cleared point again has to set both.
    point.CheckAssigned();
    point.Clear();
    EXPECT_EQ(point.FAssigneds, 0);
    EXPECT_EQ(text(point.FX) + " " + text(point.FY), "3 g");

    TCT_GeomRect rect(&doc);
    // The four values differ from each other, so the joined text "12rb" would also show two sides
    // exchanged. The arc and the handles below are checked in the same way.
    rect.FL = adj(u"1");
    rect.FT = adj(u"2");
    rect.FR = adj(u"r");
    rect.FB = adj(u"b");
    rect.Clear();
    EXPECT_EQ(text(rect.FL) + text(rect.FT) + text(rect.FR) + text(rect.FB), "12rb");

    TCT_Path2DArcTo arc(&doc);
    arc.FWR = adj(u"1");
    arc.FHR = adj(u"2");
    arc.FStAng = adj(u"3");
    arc.FSwAng = adj(u"4");
    arc.Clear();
    EXPECT_EQ(text(arc.FWR) + text(arc.FHR) + text(arc.FStAng) + text(arc.FSwAng), "1234");

    // The handle mixes both behaviours: the names of its guides and its position go, while its
    // four limits stay. The polar handle below follows the same rule with its radius and angle.
    TCT_XYAdjustHandle xy(&doc);
    xy.FGdRefX = u"gx";
    xy.FGdRefY = u"gy";
    xy.FMinX = adj(u"1");
    xy.FMaxX = adj(u"2");
    xy.FMinY = adj(u"3");
    xy.FMaxY = adj(u"4");
    xy.Create_A_Pos()->FX = adj(u"5");
    xy.Clear();
    EXPECT_TRUE(xy.FGdRefX.empty() && xy.FGdRefY.empty());
    EXPECT_FALSE(xy.FA_Pos);
    EXPECT_EQ(text(xy.FMinX) + text(xy.FMaxX) + text(xy.FMinY) + text(xy.FMaxY), "1234");

    TCT_PolarAdjustHandle polar(&doc);
    polar.FGdRefR = u"r";
    polar.FGdRefAng = u"a";
    polar.FMinR = adj(u"1");
    polar.FMaxR = adj(u"2");
    polar.FMinAng = adj(u"3");
    polar.FMaxAng = adj(u"4");
    polar.Create_A_Pos();
    polar.Clear();
    EXPECT_TRUE(polar.FGdRefR.empty() && polar.FGdRefAng.empty());
    EXPECT_FALSE(polar.FA_Pos);
    EXPECT_EQ(text(polar.FMinR) + text(polar.FMaxR) + text(polar.FMinAng) + text(polar.FMaxAng),
              "1234");

    TCT_ConnectionSite site(&doc);
    // The position is a child and is removed by Clear; the angle is an attribute and stays with
    // the number it had.
    site.FAng = adj(u"5400000");
    site.Create_A_Pos();
    site.Clear();
    EXPECT_FALSE(site.FA_Pos);
    EXPECT_EQ(text(site.FAng), "5400000");

    // A guide is cleared whole.
    TCT_GeomGuide guide(&doc);
    // Name and formula are plain texts and not adjust values, and Clear empties both, unlike the
    // values above.
    guide.FName = u"g";
    guide.FFmla = u"val 1";
    guide.Clear();
    EXPECT_TRUE(guide.FName.empty() && guide.FFmla.empty());
}

// A document made without arguments is one of the sheet drawing: its
// prefix is "xdr"; the one the model makes with its graphics manager gets
// its prefix from the drawing part.
TEST(DmlFamily, ADocumentMadeWithoutArgumentsHasTheSheetDrawingsPrefix) {
    // The prefix decides under which names a document's elements are found and written, so it
    // matters which constructor was used.
    TXPGDocBase sheet;
    EXPECT_EQ(U8(sheet.FNS), "xdr");
    EXPECT_EQ(sheet.FGrManager, nullptr);
    // The cast picks the constructor that takes a graphics manager; no manager is given, and the
    // prefix is still left empty for the caller to fill in.
    TXPGDocBase model(static_cast<TXc12GraphicManager*>(nullptr));
    EXPECT_TRUE(model.FNS.empty());
}

// The compression state goes with an embedded image: a blip that only
// links its picture is written without it.
TEST(DmlFamily, ACompressionStateGoesOnlyWithAnEmbeddedImage) {
    // The third case has neither an embedded nor a linked image and loses its state as well, so it
    // is the embedded image that decides, and not the lack of a link. The effect inside the blip
    // keeps that blip from being empty.
    struct Case {
        std::string in, out;
    } cases[] = {
        {Sp("<a:blipFill><a:blip r:embed=\"rId1\" cstate=\"print\"/></a:blipFill>"),
         Sp("<a:xfrm/><a:blipFill><a:blip r:embed=\"rId1\" cstate=\"print\"/></a:blipFill>")},
        {Sp("<a:blipFill><a:blip r:link=\"rId2\" cstate=\"print\"/></a:blipFill>"),
         Sp("<a:xfrm/><a:blipFill><a:blip r:link=\"rId2\"/></a:blipFill>")},
        {Sp("<a:blipFill><a:blip cstate=\"email\"><a:grayscl/></a:blip></a:blipFill>"),
         Sp("<a:xfrm/><a:blipFill><a:blip><a:grayscl/></a:blip></a:blipFill>")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapeBack(c.in), c.out);
}

TEST(DmlFamily, AppendedTextTakesItsSizeRoundedToEven) {
    TXPGDocBase doc;
    TCT_TextParagraph p(&doc);
    // Sizes are given in points and stored in hundredths. The eighths are exact in binary, so
    // 10.125 gives exactly 1012.5 and goes to the even 1012, 10.375 gives 1037.5 and goes to 1038,
    // and 0.125 gives 12.5 and goes to 12. Rounding halves up would give 1013 and 13 instead.
    struct Case {
        double size;
        int32_t sz;
    } cases[] = {{10.125, 1012}, {10.375, 1038}, {10.5, 1050}, {0.125, 12}, {11, 1100}};
    for (const Case& c : cases)
        EXPECT_EQ(p.AppendText(u"x", c.size, false, false, false)->FA_RPr->FSz, c.sz) << c.size;
}

} // namespace

} // namespace xpgParseDrawingCommon_family_test

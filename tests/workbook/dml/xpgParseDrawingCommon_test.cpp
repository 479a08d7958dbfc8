// The DrawingML elements read from and written back to markup: the element
// framework (unknown names, alternate content, extension lists, hyperlinks,
// nesting bound, flags), colours and their transforms, image effects,
// effects and containers, geometry, transforms and the 3-D scene and shape.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dml_test_util.h"

namespace xpgParseDrawingCommon_test {

using namespace dml_test;

namespace {

// One row of the round trip table. An empty "out" differs from nullptr: it demands that nothing at
// all be written, as for a 3-D shape whose only attribute is at its default. Other tests take the
// custom geometry row as kRoundTrips[8], so a row put in before it means changing those indexes
// too.
struct Case {
    const char* what;
    const char* in;  // inside "a:spPr"
    const char* out; // written back inside "a:spPr"; nullptr when the same
};

// What is read is written back, in the markup's order; values at their
// defaults are left out, values the markup requires are always there.
const Case kRoundTrips[] = {
    // transforms
    {"transform",
     "<a:xfrm rot=\"5400000\" flipH=\"1\"><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" "
     "cy=\"457200\"/></a:xfrm>",
     nullptr},
    {"defaults left out", "<a:xfrm rot=\"0\" flipV=\"0\"><a:off x=\"-914400\" y=\"1\"/></a:xfrm>",
     "<a:xfrm><a:off x=\"-914400\" y=\"1\"/></a:xfrm>"},
    {"boolean words", "<a:xfrm flipH=\"true\" flipV=\"yes\"/>", "<a:xfrm flipH=\"1\"/>"},
    {"point without values", "<a:xfrm><a:off/></a:xfrm>",
     "<a:xfrm><a:off x=\"2147483632\" y=\"2147483632\"/></a:xfrm>"},
    {"group transform order",
     "<a:grpXfrm><a:chExt cx=\"4\" cy=\"4\"/><a:off x=\"1\" y=\"1\"/><a:chOff x=\"3\" "
     "y=\"3\"/><a:ext cx=\"2\" cy=\"2\"/></a:grpXfrm>",
     "<a:grpXfrm><a:off x=\"1\" y=\"1\"/><a:ext cx=\"2\" cy=\"2\"/><a:chOff x=\"3\" "
     "y=\"3\"/><a:chExt cx=\"4\" cy=\"4\"/></a:grpXfrm>"},
    // geometry
    {"preset", "<a:prstGeom prst=\"rect\"/>", nullptr},
    {"preset with adjust values",
     "<a:prstGeom prst=\"roundRect\"><a:avLst><a:gd name=\"adj\" fmla=\"val "
     "16667\"/></a:avLst></a:prstGeom>",
     nullptr},
    {"empty adjust list kept", "<a:prstGeom prst=\"ellipse\"><a:avLst/></a:prstGeom>", nullptr},
    {"custom geometry",
     "<a:custGeom><a:avLst/><a:gdLst><a:gd name=\"g1\" fmla=\"*/ w 1 2\"/></a:gdLst>"
     "<a:ahLst><a:ahXY gdRefX=\"g1\" minX=\"0\" maxX=\"w\"><a:pos x=\"g1\" y=\"0\"/></a:ahXY>"
     "<a:ahPolar gdRefAng=\"g2\" minAng=\"0\" maxAng=\"21600000\"><a:pos x=\"0\" "
     "y=\"0\"/></a:ahPolar></a:ahLst>"
     "<a:cxnLst><a:cxn ang=\"cd4\"><a:pos x=\"hc\" y=\"t\"/></a:cxn></a:cxnLst><a:rect l=\"l\" "
     "t=\"0\" r=\"r\" b=\"b\"/>"
     "<a:pathLst><a:path w=\"100\" h=\"100\" fill=\"none\" stroke=\"0\"><a:moveTo><a:pt x=\"0\" "
     "y=\"0\"/></a:moveTo>"
     "<a:arcTo wR=\"50\" hR=\"50\" stAng=\"0\" swAng=\"cd2\"/><a:quadBezTo><a:pt x=\"1\" "
     "y=\"2\"/><a:pt x=\"3\" y=\"4\"/></a:quadBezTo>"
     "<a:lnTo><a:pt x=\"100\" y=\"0\"/></a:lnTo><a:close/></a:path></a:pathLst></a:custGeom>",
     nullptr},
    {"custom geometry without paths",
     "<a:custGeom><a:rect l=\"0\" t=\"0\" r=\"r\" b=\"b\"/></a:custGeom>",
     "<a:custGeom><a:rect l=\"0\" t=\"0\" r=\"r\" b=\"b\"/><a:pathLst/></a:custGeom>"},
    {"command without point",
     "<a:custGeom><a:pathLst><a:path><a:moveTo/><a:close/></a:path></a:pathLst></a:custGeom>",
     "<a:custGeom><a:pathLst><a:path><a:moveTo><a:pt/></a:moveTo><a:close/></a:path>"
     "</a:pathLst></a:custGeom>"},
    {"point missing a value",
     "<a:custGeom><a:pathLst><a:path><a:lnTo><a:pt "
     "x=\"5\"/></a:lnTo></a:path></a:pathLst></a:custGeom>",
     "<a:custGeom><a:pathLst><a:path><a:lnTo><a:pt x=\"5\" "
     "y=\"\"/></a:lnTo></a:path></a:pathLst></a:custGeom>"},
    {"unparsable path width",
     "<a:custGeom><a:pathLst><a:path w=\"abc\" "
     "stroke=\"yes\"><a:close/></a:path></a:pathLst></a:custGeom>",
     "<a:custGeom><a:pathLst><a:path><a:close/></a:path></a:pathLst></a:custGeom>"},
    // colours
    {"scheme colour with transforms in order",
     "<a:solidFill><a:schemeClr val=\"accent1\"><a:lumMod val=\"75000\"/><a:lumOff "
     "val=\"25000\"/><a:lumMod val=\"50000\"/></a:schemeClr></a:solidFill>",
     nullptr},
    {"transforms without value",
     "<a:solidFill><a:srgbClr val=\"FF0000\"><a:comp/><a:inv/><a:gray/><a:alpha "
     "val=\"5\"/></a:srgbClr></a:solidFill>",
     nullptr},
    {"hexadecimal upper-cased", "<a:solidFill><a:srgbClr val=\"ff00aa\"/></a:solidFill>",
     "<a:solidFill><a:srgbClr val=\"FF00AA\"/></a:solidFill>"},
    {"not hexadecimal", "<a:solidFill><a:srgbClr val=\"xyz\"/></a:solidFill>",
     "<a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill>"},
    {"scRGB without values", "<a:solidFill><a:scrgbClr/></a:solidFill>",
     "<a:solidFill><a:scrgbClr r=\"2147483632\" g=\"2147483632\" b=\"2147483632\"/></a:solidFill>"},
    {"system colour",
     "<a:solidFill><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:solidFill>", nullptr},
    {"HSL and preset",
     "<a:solidFill><a:hslClr hue=\"1\" sat=\"2\" lum=\"3\"/></a:solidFill><a:effectLst><a:glow "
     "rad=\"5\"><a:prstClr val=\"aliceBlue\"><a:alpha "
     "val=\"40000\"/></a:prstClr></a:glow></a:effectLst>",
     nullptr},
    {"one kind of a choice kept",
     "<a:solidFill><a:srgbClr val=\"FF0000\"/><a:schemeClr val=\"tx1\"/></a:solidFill>",
     "<a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill>"},
    // effect list
    {"effect list order",
     "<a:effectLst><a:outerShdw blurRad=\"40000\" dist=\"23000\" dir=\"5400000\" "
     "rotWithShape=\"0\"><a:srgbClr val=\"000000\"><a:alpha "
     "val=\"35000\"/></a:srgbClr></a:outerShdw><a:blur rad=\"3\"/></a:effectLst>",
     "<a:effectLst><a:blur rad=\"3\"/><a:outerShdw blurRad=\"40000\" dist=\"23000\" "
     "dir=\"5400000\" rotWithShape=\"0\"><a:srgbClr val=\"000000\"><a:alpha "
     "val=\"35000\"/></a:srgbClr></a:outerShdw></a:effectLst>"},
    {"empty effect list kept", "<a:effectLst/>", nullptr},
    {"shadow defaults",
     "<a:effectLst><a:outerShdw sx=\"100000\" algn=\"B\" rotWithShape=\"maybe\"/></a:effectLst>",
     "<a:effectLst><a:outerShdw/></a:effectLst>"},
    {"enumeration case", "<a:effectLst><a:outerShdw algn=\"TL\" rotWithShape=\"F\"/></a:effectLst>",
     "<a:effectLst><a:outerShdw algn=\"tl\" rotWithShape=\"0\"/></a:effectLst>"},
    {"soft edge without radius", "<a:effectLst><a:softEdge/></a:effectLst>",
     "<a:effectLst><a:softEdge rad=\"2147483632\"/></a:effectLst>"},
    {"every list effect",
     "<a:effectLst><a:blur grow=\"0\"/><a:fillOverlay blend=\"mult\" "
     "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:solidFill><a:srgbClr "
     "val=\"00FF00\"/></a:solidFill></a:fillOverlay>"
     "<a:glow/><a:innerShdw blurRad=\"1\" dist=\"2\" dir=\"3\"><a:schemeClr "
     "val=\"bg1\"/></a:innerShdw><a:prstShdw prst=\"shdw3\" dist=\"4\"/>"
     "<a:reflection blurRad=\"6350\" stA=\"52000\" endA=\"300\" endPos=\"35000\" dir=\"5400000\" "
     "sy=\"-100000\" algn=\"bl\" rotWithShape=\"0\"/><a:softEdge rad=\"12700\"/></a:effectLst>",
     // The fill inside is read as a fill; the declaration it repeats is not kept.
     "<a:effectLst><a:blur grow=\"0\"/><a:fillOverlay blend=\"mult\"><a:solidFill><a:srgbClr "
     "val=\"00FF00\"/></a:solidFill></a:fillOverlay>"
     "<a:glow/><a:innerShdw blurRad=\"1\" dist=\"2\" dir=\"3\"><a:schemeClr "
     "val=\"bg1\"/></a:innerShdw><a:prstShdw prst=\"shdw3\" dist=\"4\"/>"
     "<a:reflection blurRad=\"6350\" stA=\"52000\" endA=\"300\" endPos=\"35000\" dir=\"5400000\" "
     "sy=\"-100000\" algn=\"bl\" rotWithShape=\"0\"/><a:softEdge rad=\"12700\"/></a:effectLst>"},
    // effect graph
    {"effect graph",
     "<a:effectDag type=\"tree\" name=\"g\"><a:cont type=\"tree\" name=\"c\"><a:outerShdw "
     "dist=\"1\"/><a:outerShdw dist=\"2\"/></a:cont>"
     "<a:effect ref=\"c\"/><a:alphaBiLevel "
     "thresh=\"50000\"/><a:alphaCeiling/><a:alphaFloor/><a:alphaInv><a:prstClr "
     "val=\"red\"/></a:alphaInv>"
     "<a:alphaMod><a:cont><a:alphaOutset rad=\"3\"/></a:cont></a:alphaMod><a:alphaModFix "
     "amt=\"50000\"/><a:alphaRepl a=\"1\"/><a:biLevel thresh=\"2\"/>"
     "<a:blend blend=\"screen\"><a:cont/></a:blend><a:clrChange useA=\"0\"><a:clrFrom><a:srgbClr "
     "val=\"FFFFFF\"/></a:clrFrom><a:clrTo><a:srgbClr val=\"000000\"/></a:clrTo></a:clrChange>"
     "<a:clrRepl><a:sysClr val=\"menu\"/></a:clrRepl><a:duotone><a:prstClr "
     "val=\"black\"/><a:srgbClr val=\"D9C3A5\"/></a:duotone>"
     "<a:fill "
     "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:solidFill><a:srgbClr "
     "val=\"123456\"/></a:solidFill></a:fill><a:grayscl/><a:hsl hue=\"1\" sat=\"2\" lum=\"3\"/>"
     "<a:lum bright=\"10\" contrast=\"20\"/><a:relOff tx=\"1\" ty=\"2\"/><a:tint hue=\"5\" "
     "amt=\"6\"/><a:xfrm sy=\"7\" tx=\"8\"/></a:effectDag>",
     // The fill of the fill effect is read as a fill.
     "<a:effectDag type=\"tree\" name=\"g\"><a:cont type=\"tree\" name=\"c\"><a:outerShdw "
     "dist=\"1\"/><a:outerShdw dist=\"2\"/></a:cont>"
     "<a:effect ref=\"c\"/><a:alphaBiLevel "
     "thresh=\"50000\"/><a:alphaCeiling/><a:alphaFloor/><a:alphaInv><a:prstClr "
     "val=\"red\"/></a:alphaInv>"
     "<a:alphaMod><a:cont><a:alphaOutset rad=\"3\"/></a:cont></a:alphaMod><a:alphaModFix "
     "amt=\"50000\"/><a:alphaRepl a=\"1\"/><a:biLevel thresh=\"2\"/>"
     "<a:blend blend=\"screen\"><a:cont/></a:blend><a:clrChange useA=\"0\"><a:clrFrom><a:srgbClr "
     "val=\"FFFFFF\"/></a:clrFrom><a:clrTo><a:srgbClr val=\"000000\"/></a:clrTo></a:clrChange>"
     "<a:clrRepl><a:sysClr val=\"menu\"/></a:clrRepl><a:duotone><a:prstClr "
     "val=\"black\"/><a:srgbClr val=\"D9C3A5\"/></a:duotone>"
     "<a:fill><a:solidFill><a:srgbClr "
     "val=\"123456\"/></a:solidFill></a:fill><a:grayscl/><a:hsl hue=\"1\" sat=\"2\" lum=\"3\"/>"
     "<a:lum bright=\"10\" contrast=\"20\"/><a:relOff tx=\"1\" ty=\"2\"/><a:tint hue=\"5\" "
     "amt=\"6\"/><a:xfrm sy=\"7\" tx=\"8\"/></a:effectDag>"},
    {"duotone of one kind",
     "<a:effectDag><a:duotone><a:srgbClr val=\"000000\"/><a:srgbClr "
     "val=\"FFFFFF\"/></a:duotone></a:effectDag>",
     nullptr},
    {"colour change with one colour",
     "<a:effectDag><a:clrChange><a:clrTo><a:srgbClr "
     "val=\"000000\"/></a:clrTo></a:clrChange></a:effectDag>",
     "<a:effectDag><a:clrChange><a:clrFrom/><a:clrTo><a:srgbClr "
     "val=\"000000\"/></a:clrTo></a:clrChange></a:effectDag>"},
    {"graph with a name only", "<a:effectDag name=\"n\"/>", nullptr},
    {"blend without container", "<a:effectDag><a:blend blend=\"over\"/></a:effectDag>",
     "<a:effectDag><a:blend blend=\"over\"><a:cont/></a:blend></a:effectDag>"},
    {"fixed alpha at default", "<a:effectDag><a:alphaModFix amt=\"100000\"/></a:effectDag>",
     "<a:effectDag><a:alphaModFix/></a:effectDag>"},
    // 3-D
    {"scene",
     "<a:scene3d><a:camera prst=\"orthographicFront\"/><a:lightRig rig=\"threePt\" "
     "dir=\"t\"/></a:scene3d>",
     nullptr},
    {"scene completed",
     "<a:scene3d><a:camera prst=\"perspectiveFront\" zoom=\"100000\" fov=\"1\"><a:rot lat=\"1\" "
     "lon=\"2\"/></a:camera><a:backdrop><a:anchor x=\"1\" y=\"2\" "
     "z=\"3\"/></a:backdrop></a:scene3d>",
     "<a:scene3d><a:camera prst=\"perspectiveFront\" fov=\"1\"><a:rot lat=\"1\" lon=\"2\" "
     "rev=\"2147483632\"/></a:camera><a:lightRig/><a:backdrop><a:anchor x=\"1\" y=\"2\" "
     "z=\"3\"/><a:norm/><a:up/></a:backdrop></a:scene3d>"},
    {"shape 3-D",
     "<a:sp3d z=\"1\" extrusionH=\"2\" contourW=\"3\" prstMaterial=\"metal\"><a:bevelT/><a:bevelB "
     "w=\"1\" h=\"76200\" prst=\"angle\"/>"
     "<a:extrusionClr><a:srgbClr val=\"FF0000\"/></a:extrusionClr><a:contourClr><a:schemeClr "
     "val=\"accent2\"/></a:contourClr></a:sp3d>",
     "<a:sp3d z=\"1\" extrusionH=\"2\" contourW=\"3\" prstMaterial=\"metal\"><a:bevelT/><a:bevelB "
     "w=\"1\" prst=\"angle\"/>"
     "<a:extrusionClr><a:srgbClr val=\"FF0000\"/></a:extrusionClr><a:contourClr><a:schemeClr "
     "val=\"accent2\"/></a:contourClr></a:sp3d>"},
    {"material at default", "<a:sp3d prstMaterial=\"warmMatte\"/>", ""},
    // hyperlinks and extensions
    {"hyperlink keeps its attributes",
     "<a:hlinkClick r:id=\"rId3\" tooltip=\"Go &amp; see\" history=\"0\" "
     "highlightClick=\"1\"><a:snd r:embed=\"rId4\" name=\"ding\"/></a:hlinkClick>",
     nullptr},
    {"sound without relationship", "<a:hlinkClick r:id=\"\"><a:snd name=\"x\"/></a:hlinkClick>",
     "<a:hlinkClick><a:snd r:embed=\"\" name=\"x\"/></a:hlinkClick>"},
    // reading
    {"an element given twice is read into one",
     "<a:xfrm rot=\"1\"><a:off x=\"1\" y=\"2\"/></a:xfrm><a:xfrm rot=\"3\" flipH=\"1\"/>",
     "<a:xfrm rot=\"3\" flipH=\"1\"><a:off x=\"1\" y=\"2\"/></a:xfrm>"},
};

} // namespace

// Only EXPECTs are used in the loop, so a failing row does not hide the rows after it; each
// message carries the name of the row.
TEST(DmlElements, WhatIsReadIsWrittenBack) {
    for (const Case& c : kRoundTrips) {
        std::vector<std::string> notices;
        std::string once = RoundTrip(c.in, &notices);
        // Examples from the table: rot="0" is dropped as a default, flipV="yes" is not taken as
        // true and disappears, and a point given no x or y comes back with 2147483632 for both,
        // since these two must be present. The right side is a plain char pointer, but "once" is a
        // std::string, so the text is compared and not the address.
        EXPECT_EQ(once, c.out ? c.out : c.in) << c.what;
        // The message is built only when the expectation fails, which is when there is at least
        // one notice, so front() is not called on an empty vector.
        EXPECT_TRUE(notices.empty()) << c.what << ": " << notices.front();
        // Written again after reading what was written, nothing changes.
        EXPECT_EQ(RoundTrip(once), once) << c.what;
    }
}

// Looks at the whole saved text, because the round trip helper gives back only what stands inside
// the outer element, where the declarations do not show.
TEST(DmlElements, WrittenFragmentsDeclareTheirPrefixes) {
    Doc d;
    d.Load(SpPr("<a:hlinkClick r:id=\"rId1\"/>"));
    std::string all = d.SaveCompact();
    // The relationship prefix is used by r:id. Without its declaration on the outside the fragment
    // could not be read by a namespace-aware parser.
    EXPECT_NE(all.find(std::string("xmlns:r=\"") + kR + "\""), std::string::npos) << all;
    EXPECT_NE(all.find(std::string("xmlns:a=\"") + kA + "\""), std::string::npos) << all;
    EXPECT_NE(all.find("<a:hlinkClick r:id=\"rId1\"/>"), std::string::npos) << all;
}

// Names are matched by namespace and local name. The prefix in the markup has no weight, and
// writing uses "a" whatever prefix was read.
TEST(DmlElements, PrefixesAreResolvedToNamespaces) {
    // Another prefix for DrawingML, declared on the element itself.
    EXPECT_EQ(RoundTrip("<d:xfrm xmlns:d=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                        "rot=\"60000\"/>"),
              "<a:xfrm rot=\"60000\"/>");
    // The same local name in another namespace is not DrawingML.
    std::vector<std::string> notices;
    // The local name alone would match the transform. It is the namespace that makes this an
    // unknown element, skipped with one notice and nothing written.
    EXPECT_EQ(RoundTrip("<o:xfrm xmlns:o=\"urn:other\" rot=\"1\"/>", &notices), "");
    EXPECT_EQ(notices.size(), 1u);
}

TEST(DmlElements, UnknownElementsAreSkippedWithTheirContent) {
    std::vector<std::string> notices;
    // The transform inside the unknown element is not read into the holder.
    std::string out = RoundTrip(
        "<a:unknown rot=\"9\"><a:xfrm rot=\"1\"/></a:unknown><a:xfrm rot=\"2\"/>", &notices);
    // Had the reader gone into the unknown element, the inner transform would have been met as
    // well. Reading goes on normally with the sibling after it.
    EXPECT_EQ(out, "<a:xfrm rot=\"2\"/>");
    ASSERT_EQ(notices.size(), 1u);
    // The name in the notice carries its prefix as it stood in the markup.
    EXPECT_EQ(notices[0], "Row 0: Unknown Element \"a:unknown\"");
    // An unknown child of a colour is reported by the colour and skipped.
    out = RoundTrip("<a:solidFill><a:srgbClr val=\"010203\"><a:bogus><a:alpha "
                    "val=\"1\"/></a:bogus><a:alpha val=\"2\"/></a:srgbClr></a:solidFill>",
                    &notices);
    EXPECT_EQ(
        out,
        "<a:solidFill><a:srgbClr val=\"010203\"><a:alpha val=\"2\"/></a:srgbClr></a:solidFill>");
    // One notice for the whole skipped element: the alpha inside it is neither reported nor added,
    // otherwise the colour would have two alpha transforms. The count is one again, not two,
    // because each call replaces the notices of the call before.
    EXPECT_EQ(notices.size(), 1u);
    // An unknown attribute is reported and the others are read.
    out = RoundTrip("<a:effectLst><a:glow x:y=\"1\" rad=\"7\" xmlns:x=\"urn:x\"/></a:effectLst>",
                    &notices);
    EXPECT_EQ(out, "<a:effectLst><a:glow rad=\"7\"/></a:effectLst>");
    // The declaration of the prefix x is itself written like an attribute, yet it is not reported;
    // the single notice is for x:y.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Row 0: Unknown Attribute \"x:y\"");
}

TEST(DmlElements, AlternateContentGivesItsFallbackOnly) {
    // The namespace has to be the real one, since the alternate content element is recognised by
    // it and not by the prefix.
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    std::vector<std::string> notices;
    std::string out =
        RoundTrip("<mc:AlternateContent xmlns:mc=\"" + mc +
                      "\"><mc:Choice Requires=\"x\">"
                      "<a:xfrm rot=\"1\"/><a:prstGeom prst=\"star5\"/></mc:Choice>"
                      "<mc:Fallback><a:xfrm rot=\"2\"/></mc:Fallback></mc:AlternateContent>"
                      "<a:prstGeom prst=\"rect\"/>",
                  &notices);
    // The children of the Fallback are read as if they stood directly in the outer element, next
    // to the geometry that follows the block. The Choice, which requires "x", is passed over.
    EXPECT_EQ(out, "<a:xfrm rot=\"2\"/><a:prstGeom prst=\"rect\"/>");
    // Leaving out the Choice is normal reading, so unlike an unknown element it produces no
    // notice.
    EXPECT_TRUE(notices.empty());
}

TEST(DmlElements, ExtensionContentIsKeptAsWritten) {
    // The sample mixes what a careless copy would lose: a namespace declared on the kept element
    // itself, an escaped ampersand, text beside a child element, an attribute on an empty child,
    // and a second extension with no content.
    const std::string ext =
        "<a:extLst><a:ext uri=\"{28A0092B-C50C-407E-A947-70E740481C1C}\"><a14:useLocalDpi "
        "xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\" val=\"0\">t &amp; "
        "u<a14:inner k=\"v\"/></a14:useLocalDpi></a:ext><a:ext uri=\"{2}\"/></a:extLst>";
    std::vector<std::string> notices;
    // Compared character by character, so the ampersand must come back escaped and the a14
    // declaration must stay on its element.
    EXPECT_EQ(RoundTrip(ext, &notices), ext);
    EXPECT_TRUE(notices.empty());
    // An extension list inside a scene and a hyperlink is kept the same way.
    const std::string scene =
        "<a:scene3d><a:camera prst=\"orthographicFront\"/><a:lightRig rig=\"flat\" dir=\"t\"/>"
        "<a:extLst><a:ext uri=\"{x}\"><b:z xmlns:b=\"urn:b\"/></a:ext></a:extLst></a:scene3d>"
        "<a:hlinkClick r:id=\"rId2\"><a:extLst><a:ext uri=\"{y}\"><b:w "
        "xmlns:b=\"urn:b\"/></a:ext></a:extLst></a:hlinkClick>";
    EXPECT_EQ(RoundTrip(scene), scene);
    // Copies carry the kept content.
    Doc d;
    d.Load(SpPr(ext));
    TCT_OfficeArtExtensionList copy(&d.doc);
    // The list is copied between objects without being written and read again, so the kept text
    // has to be carried by Assign itself.
    copy.Assign(*d.holder.FA_ExtLst);
    auto& items = copy.FA_EG_OfficeArtExtensionList.FA_ExtXpgList;
    // Both items are indexed below, so the test stops here if the count is wrong. The extension
    // without content counts as well.
    ASSERT_EQ(items.Count(), 2);
    // The content is held as markup text in FXml, not as objects, which is why a text search is
    // enough.
    EXPECT_NE(items.GetItems(0)->FAnyElements.FXml.find("a14:inner"), std::string::npos);
    EXPECT_EQ(U8(items.GetItems(1)->FUri), "{2}");
}

TEST(DmlElements, ABadEnumerationValueIsReportedAndReadAsNotSet) {
    std::vector<std::string> notices;
    std::string out = RoundTrip(
        "<a:xfrm rot=\"1\"/><a:prstGeom prst=\"bogus\"/><a:effectLst><a:outerShdw algn=\"middle\" "
        "dist=\"5\"/></a:effectLst>"
        "<a:scene3d><a:camera prst=\"\"/><a:lightRig rig=\"threePt\" dir=\"up\"/></a:scene3d>",
        &notices);
    // The attribute with the bad value is dropped but its element stays, and so do the other
    // attributes: the shadow keeps dist="5" and the light rig keeps its rig.
    EXPECT_EQ(out,
              "<a:xfrm rot=\"1\"/><a:prstGeom/><a:effectLst><a:outerShdw dist=\"5\"/></a:effectLst>"
              "<a:scene3d><a:camera/><a:lightRig rig=\"threePt\"/></a:scene3d>");
    // An empty value is reported too; it is not treated like a missing attribute. The notices are
    // compared as a whole list, so they must come in the order of the markup.
    const std::vector<std::string> expected = {
        "Row 0: Unknown Value \"prst=bogus\"", "Row 0: Unknown Value \"algn=middle\"",
        "Row 0: Unknown Value \"prst=\"", "Row 0: Unknown Value \"dir=up\""};
    EXPECT_EQ(notices, expected);
    // The scheme and the system colours are looked up in their own types.
    out = RoundTrip("<a:solidFill><a:schemeClr val=\"windowText\"/></a:solidFill>", &notices);
    // "windowText" is a valid name for a system colour, as the round trip table shows, but not for
    // a scheme colour. It is therefore reported once and the colour is left without a value.
    EXPECT_EQ(out, "<a:solidFill><a:schemeClr/></a:solidFill>");
    EXPECT_EQ(notices.size(), 1u);
}

TEST(DmlElements, DeepNestingIsRefusedWithoutACrash) {
    std::string deep = "<a:effectDag>";
    // Far deeper than any real drawing. If each level were followed by a recursive call with no
    // bound, this would be enough to run out of stack.
    const int depth = 100000;
    // A level takes 8 characters to open and 9 to close, 17 in all, so 20 for each one holds the
    // whole text without growing the string. The cast makes the product be worked out as size_t.
    deep.reserve(size_t(depth) * 20);
    for (int i = 0; i < depth; ++i)
        deep += "<a:cont>";
    for (int i = 0; i < depth; ++i)
        deep += "</a:cont>";
    deep += "</a:effectDag>";
    Doc d;
    // The refusal has to arrive as an exception that the caller can catch, and not as a crash of
    // the program.
    EXPECT_THROW(d.Load(SpPr(deep)), std::exception);
    // Nesting within the bound is read, counted and written.
    std::string fine = "<a:effectDag>";
    // Each turn opens two elements, so the innermost one lies 200 levels below the effect graph. A
    // bound lowered past that would break this part.
    for (int i = 0; i < 100; ++i)
        fine += "<a:alphaMod><a:cont>";
    fine += "<a:grayscl/>";
    for (int i = 0; i < 100; ++i)
        fine += "</a:cont></a:alphaMod>";
    fine += "</a:effectDag>";
    EXPECT_EQ(RoundTrip(fine), fine);
}

// Available() holds for an element that was met while reading and stops holding once
// CheckAssigned() has counted it. The checks must therefore be made in this order, with
// CheckAssigned() last.
TEST(DmlElements, ElementsMetAreAvailableUntilCounted) {
    Doc d;
    d.Load(SpPr("<a:prstGeom prst=\"rect\"/><a:scene3d><a:camera "
                "prst=\"orthographicFront\"/><a:lightRig rig=\"flat\" dir=\"t\"/></a:scene3d>"));
    ASSERT_TRUE(d.holder.FA_EG_Geometry.FA_PrstGeom);
    EXPECT_TRUE(d.holder.FA_EG_Geometry.FA_PrstGeom->Available());
    EXPECT_TRUE(d.holder.FA_Scene3d->Available());
    // Elements are made when they are met, so one that the markup does not have is a null pointer
    // and must be tested before use.
    EXPECT_FALSE(d.holder.FA_Sp3d);
    TCT_Shape3D shape(&d.doc);
    // Made by a call and not met in markup, so the bevel exists but is not available.
    EXPECT_FALSE(shape.Create_A_BevelT()->Available());
    d.holder.CheckAssigned();
    EXPECT_FALSE(d.holder.FA_EG_Geometry.FA_PrstGeom->Available());
}

// Two loads go into the same holder with no clearing between them, so it has parts from both when
// Clear() is called: the custom geometry from the first, the transform and the effect list from
// the second.
TEST(DmlElements, ClearGivesANewElement) {
    Doc d;
    d.Load(SpPr(kRoundTrips[8].in));
    d.Load(SpPr("<a:xfrm rot=\"3\"/><a:effectLst><a:glow rad=\"1\"/></a:effectLst>"));
    d.holder.Clear();
    // An empty effect list would be written as an element of its own, so getting nothing here
    // shows that the children are gone and not merely emptied.
    EXPECT_EQ(d.Body(), "");
    TCT_CustomGeometry2D g(&d.doc);
    // Commands are added by their name with the prefix, the way they stand in the markup, and the
    // list keeps them in the order of the calls.
    g.Create_A_PathLst()->FA_PathXpgList.Add()->AddCommand(u"a:close");
    g.Clear();
    // Clear() lets go of the path list itself, so pointers into the geometry taken earlier must
    // not be used after it.
    EXPECT_FALSE(g.FA_PathLst);
}

// Making one kind of colour drops the kind that was there, so a pointer got from an earlier Create
// call for another kind must not be kept. Asking again for the present kind gives back the same
// object.
TEST(DmlColours, ChoiceMakesOneKind) {
    TXPGDocBase doc;
    TEG_ColorChoice choice(&doc);
    choice.Create_SrgbClr()->FVal = 0xFF0000;
    TCT_SchemeColor* scheme = choice.Create_SchemeClr();
    EXPECT_FALSE(choice.FA_SrgbClr);
    scheme->FVal = stscvAccent1;
    EXPECT_EQ(choice.Create_SchemeClr(), scheme);
    // The second call neither replaces the colour nor resets it, which lets a reader call Create
    // each time it meets the element without losing what was read before.
    EXPECT_EQ(scheme->FVal, stscvAccent1);
    TEG_Geometry geometry(&doc);
    geometry.Create_CustGeom();
    // The geometry choice follows the same rule as the colours: the custom geometry goes away when
    // the preset is made, and the value set here is still there when Create is called once more.
    geometry.Create_PrstGeom()->FPrst = ststRect;
    EXPECT_FALSE(geometry.FA_CustGeom);
    EXPECT_EQ(geometry.Create_PrstGeom()->FPrst, ststRect);
}

TEST(DmlColours, TransformsKeepTheirOrderAndValues) {
    TXPGDocBase doc;
    TCT_SchemeColor colour(&doc);
    TEG_ColorTransform& t = colour.FA_EG_ColorTransform;
    t.SetAsInteger(u"shade", 50000);
    // SetAsInteger changes the first transform of that name if there is one, while ReadAddValue
    // adds a new one each time. The list thus ends as shade 40000, alpha, lumMod 1, lumMod 2: four
    // items from five calls.
    t.SetAsInteger(u"shade", 40000);
    t.SetAsDouble(u"alpha", 50000.5);
    t.ReadAddValue(u"lumMod", 1);
    t.ReadAddValue(u"lumMod", 2);
    ASSERT_EQ(t.Count(), 4);
    EXPECT_EQ(t.GetAsInteger(u"shade"), 40000);
    // A half is rounded to the even neighbour: 50000.5 gives 50000 here, and 50001.5 below gives
    // 50002. Cutting off the fraction or always rounding up would fail one of the two.
    EXPECT_EQ(t.GetAsInteger(u"alpha"), 50000);
    t.SetAsDouble(u"alpha", 50001.5);
    EXPECT_EQ(t.GetAsInteger(u"alpha"), 50002);
    // With a name present twice, Find and the getters take the first one, so the second lumMod can
    // only be reached by its index.
    EXPECT_EQ(t.Find(u"lumMod"), 2);
    EXPECT_EQ(t.GetAsInteger(u"lumMod"), 1);
    EXPECT_EQ(t.Find(u"tint"), -1);
    // An absent transform reads as 0, the same as one whose value is 0. Where the difference
    // matters, use Find, which gives -1, or GetAsDouble, which gives NaN.
    EXPECT_EQ(t.GetAsInteger(u"tint"), 0);
    EXPECT_TRUE(std::isnan(t.GetAsDouble(u"tint")));
    UnicodeString name;
    int32_t value = 0;
    t.GetNameValue(3, name, value);
    EXPECT_EQ(U8(name), "lumMod");
    EXPECT_EQ(value, 2);
    // Valid indexes run from 0 to Count() - 1; with four items, 4 is the first that is refused.
    EXPECT_THROW(t.GetNameValue(4, name, value), std::exception);
    // The hash of this name is the plain sum of its character codes with the prefix and colon
    // included, 777 in all.
    EXPECT_EQ(TEG_ColorTransform::HashA(u"a:lumMod"),
              'a' + ':' + 'l' + 'u' + 'm' + 'M' + 'o' + 'd');
    // A copy replaces the list.
    TCT_SchemeColor copy(&doc);
    // Puts something into the target first, so that a copy that appended would show five items
    // with tint in front, instead of four starting with shade.
    copy.FA_EG_ColorTransform.ReadAddValue(u"tint", 3);
    copy.Assign(colour);
    EXPECT_EQ(copy.FA_EG_ColorTransform.Count(), 4);
    EXPECT_EQ(copy.FA_EG_ColorTransform.FItems[0].Name, u"shade");
}

TEST(DmlColours, RgbAndHslValues) {
    TXPGDocBase doc;
    TCT_ScRgbColor rgb(&doc);
    rgb.SetRGB(0xFF8000);
    // Each byte is scaled from 0..255 to 0..100000, the full value being 100000. For green, 0x80
    // is 128, and 128 * 100000 / 255 = 50196.08, kept as 50196.
    EXPECT_EQ(rgb.FR, 100000);
    EXPECT_EQ(rgb.FG, 50196);
    EXPECT_EQ(rgb.FB, 0);
    // Going back needs rounding: 50196 * 255 / 100000 = 127.9998, which would become 0x7F if the
    // fraction were cut off.
    EXPECT_EQ(rgb.GetRGB(), 0xFF8000u);
    TCT_HslColor hsl(&doc);
    hsl.SetHSL(0x102030);
    // Unlike the RGB values, these three are stored as the bare bytes with no scaling: hue from
    // the high byte, then saturation, then luminance.
    EXPECT_EQ(hsl.FHue, 0x10);
    EXPECT_EQ(hsl.FSat, 0x20);
    EXPECT_EQ(hsl.FLum, 0x30);
    EXPECT_EQ(hsl.GetHSL(), 0x102030u);
}

TEST(DmlColours, ApplyChangesLuminance) {
    TXPGDocBase doc;
    TEG_ColorTransform t(&doc);
    const uint32_t grey = 0x808080;
    uint32_t same = t.Apply(grey);
    // With no transforms the colour should come back as it was; a difference of one is allowed for
    // rounding on the way. The low byte is enough to look at because the three channels of this
    // grey are equal.
    EXPECT_NEAR(int(same & 0xFF), 0x80, 1);
    t.SetAsInteger(u"lumMod", 50000);
    uint32_t darker = t.Apply(grey);
    // Transform values are in 1000ths of a percent, so 50000 halves the luminance. Only the
    // direction is checked, measured against the result without transforms and not against the
    // input.
    EXPECT_LT(darker & 0xFF, same & 0xFF);
    // Values past the end stop there instead of wrapping round.
    TEG_ColorTransform up(&doc);
    up.SetAsInteger(u"lumOff", 300000);
    // An offset of 300 percent goes well past full luminance and must end at white. The mask
    // leaves the top byte out of the comparison.
    EXPECT_EQ(up.Apply(grey) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(DmlGeometry, PathsAndUnionsAreCopied) {
    Doc d;
    d.Load(SpPr(kRoundTrips[8].in));
    TCT_CustomGeometry2D copy(&d.doc);
    copy.Assign(*d.holder.FA_EG_Geometry.FA_CustGeom);
    Doc e;
    // The second copy goes into another document, and only that one is written. The guides,
    // handles, connection sites and path commands must therefore all pass through Assign twice and
    // keep their order.
    e.holder.FA_EG_Geometry.Create_CustGeom()->Assign(copy);
    EXPECT_EQ(e.Body(), kRoundTrips[8].in);

    TST_AdjCoordinate v;
    // Text that is a whole number within 32 bits goes to Val1 with nVal 0, and the sign is
    // accepted. Other text is taken as a guide name and goes to Val2 with nVal 1.
    ReadUnionTST_AdjCoordinate(u"-12", v);
    EXPECT_EQ(v.nVal, 0);
    EXPECT_EQ(v.Val1, -12);
    ReadUnionTST_AdjCoordinate(u"", v);
    // Empty text stays on the number side; it does not count as a guide with an empty name.
    EXPECT_EQ(v.nVal, 0);
    ReadUnionTST_AdjCoordinate(u"adj1", v);
    EXPECT_EQ(v.nVal, 1);
    EXPECT_EQ(U8(WriteUnionTST_AdjCoordinate(v)), "adj1");
    // Past 32 bits a number is kept as written.
    TST_AdjAngle big;
    // The largest 32-bit signed value is 2147483647, so 3000000000 does not fit. Keeping the text
    // avoids both overflow and a changed value when it is written.
    ReadUnionTST_AdjAngle(u"3000000000", big);
    EXPECT_EQ(U8(WriteUnionTST_AdjAngle(big)), "3000000000");
    // A value that was not set writes as empty text and not as "0", which keeps it apart from a
    // coordinate that is really zero.
    EXPECT_EQ(U8(WriteUnionTST_AdjAngle(TST_AdjAngle())), "");
}

TEST(DmlEffects, ContainerCopiesAppend) {
    Doc d;
    d.Load(
        SpPr("<a:effectDag><a:outerShdw dist=\"1\"/><a:outerShdw dist=\"2\"/><a:outerShdw "
             "dist=\"3\"/><a:glow rad=\"4\"><a:srgbClr val=\"FF0000\"/></a:glow></a:effectDag>"));
    // The effect graph is itself a container, so it can be copied into one that stands alone, with
    // no holder around it.
    TCT_EffectContainer copy(&d.doc);
    copy.Assign(*d.holder.FA_EG_EffectProperties.FA_EffectDag);
    ASSERT_EQ(copy.FA_EG_Effect.FA_OuterShdwXpgList.Count(), 3);
    // The third shadow still has distance 3, so the items are copied in the order they were read.
    EXPECT_EQ(copy.FA_EG_Effect.FA_OuterShdwXpgList.GetItems(2)->FDist, 3);
    // A glow copies nothing: the copy is a glow with the default radius and
    // no colour.
    ASSERT_EQ(copy.FA_EG_Effect.FA_GlowXpgList.Count(), 1);
    EXPECT_EQ(copy.FA_EG_Effect.FA_GlowXpgList.GetItems(0)->FRad, 0);
    EXPECT_FALSE(copy.FA_EG_Effect.FA_GlowXpgList.GetItems(0)->FA_EG_ColorChoice.FA_SrgbClr);
    // Both members of the effect properties can be made.
    TEG_EffectProperties p(&d.doc);
    p.Create_A_EffectDag();
    // Making the list after the graph leaves the graph in place, unlike the colour and geometry
    // choices, where the later kind drops the earlier one.
    p.Create_A_EffectLst();
    EXPECT_TRUE(p.FA_EffectDag && p.FA_EffectLst);
}

// An effect list and an alpha modulation have no attributes: any they are
// given are passed over without a report, while a container and a blend
// tell of the attributes they do not know and read the others.
TEST(DmlEffects, AttributesOfEffectsWithoutAttributesArePassedOverQuietly) {
    const struct {
        const char* what;
        const char* in;
        const char* out;
        // An empty string means that no notice may be given; it is not a null pointer, because the
        // loop reads its first character to decide.
        const char* reported; // the one notice expected, or nothing
    } cases[] = {
        {"effect list",
         "<a:effectLst foo=\"1\" x:y=\"2\" xmlns:x=\"urn:x\"><a:blur rad=\"2\"/></a:effectLst>",
         "<a:effectLst><a:blur rad=\"2\"/></a:effectLst>", ""},
        {"alpha modulation",
         "<a:effectDag><a:alphaMod "
         "foo=\"1\"><a:cont><a:grayscl/></a:cont></a:alphaMod></a:effectDag>",
         "<a:effectDag><a:alphaMod><a:cont><a:grayscl/></a:cont></a:alphaMod></a:effectDag>", ""},
        {"container", "<a:effectDag foo=\"1\" name=\"n\"/>", "<a:effectDag name=\"n\"/>",
         "Row 0: Unknown Attribute \"foo\""},
        {"blend",
         "<a:effectDag><a:blend foo=\"1\" blend=\"darken\"><a:cont/></a:blend></a:effectDag>",
         "<a:effectDag><a:blend blend=\"darken\"><a:cont/></a:blend></a:effectDag>",
         "Row 0: Unknown Attribute \"foo\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> notices;
        EXPECT_EQ(RoundTrip(c.in, &notices), c.out);
        // The first character is zero only for the empty string. Where a notice is expected, the
        // whole list is compared with a list of one, so an extra notice fails as well.
        if (*c.reported)
            EXPECT_EQ(notices, std::vector<std::string>{c.reported});
        else
            EXPECT_TRUE(notices.empty()) << notices.front();
    }
}

TEST(DmlElements, KeptContentIsWholeOrNothing) {
    // End tags that close another element than the open one: the content
    // is dropped and reported, never written back broken.
    std::vector<std::string> notices;
    std::string out = RoundTrip(
        "<a:extLst><a:ext uri=\"{x}\"><b:p xmlns:b=\"urn:b\"><b:q></b:p></b:q></a:ext></a:extLst>",
        &notices);
    // The extension and its uri are kept and only the content is lost. The load does not throw
    // here, which is what lets the rest of a drawing be read.
    EXPECT_EQ(out, "<a:extLst><a:ext uri=\"{x}\"/></a:extLst>");
    EXPECT_EQ(notices.size(), 1u);
    // A load that ends inside kept content leaves nothing of it.
    Doc d;
    // The added "<" makes the input stop inside a tag, while b:p and b:q are still open in the
    // kept content.
    EXPECT_THROW(d.Load(SpPr("<a:extLst><a:ext uri=\"{y}\"><b:p xmlns:b=\"urn:b\"><b:q>") + "<"),
                 std::exception);
    // The document is used again after the failed load: saving it must work and must show nothing
    // of the half-read content.
    std::string written = d.Save();
    EXPECT_EQ(written.find("b:p"), std::string::npos) << written;
    Doc again;
    // Reading the saved text again proves that no unclosed tag was left in it, which the search
    // for one name could not show.
    EXPECT_NO_THROW(again.Load(written));
}

} // namespace xpgParseDrawingCommon_test

// The DrawingML enumerations: every value's name maps to its ordinal and
// back, whatever the case of the text read, and each type holds the values
// the markup gives it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dml_test_util.h"

namespace xpgParseDrawingCommon_enums_test {

using namespace dml_test;

namespace {

// Takes its text by value, so the caller's string stays as it was for the comparisons after it.
// Only a to z move, by 32, so "accent1" becomes "ACCENT1" with its digit kept.
std::u16string Upper(std::u16string s) {
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    return s;
}

} // namespace

TEST(DmlEnums, EveryTextMapsToItsOrdinalAndBack) {
    int values = 0;
    // Find gives one ordinal for a text, so a text standing twice in a table would leave one of
    // its ordinals out of reach; the inner loop rules that out.
    for (const xpgPElement::TXpgEnum* e : AllEnums) {
        for (unsigned i = 0; i < e->count; ++i) {
            std::u16string text(e->Text(i));
            EXPECT_EQ(e->Find(text), int(i)) << e->name << " " << U8(text);
            EXPECT_EQ(e->Find(Upper(text)), int(i)) << e->name << " " << U8(text);
            // Each text is there once.
            for (unsigned k = i + 1; k < e->count; ++k)
                EXPECT_NE(std::u16string(e->Text(k)), text) << e->name;
            ++values;
        }
        // Both ends of a lookup that finds nothing: -1 for an unknown text, and an empty text for
        // the first index past the table.
        EXPECT_EQ(e->Find(u"no such value"), -1) << e->name;
        EXPECT_TRUE(e->Text(e->count).empty()) << e->name;
    }
    EXPECT_EQ(values, 806);
}

TEST(DmlEnums, TypesHoldTheMarkupsValues) {
    const std::map<std::string, int> counts = {
        {"TST_SchemeColorVal", 17},       {"TST_PresetColorVal", 140},
        {"TST_SystemColorVal", 30},       {"TST_ShapeType", 187},
        {"TST_TextShapeType", 41},        {"TST_PresetCameraType", 62},
        {"TST_LightRigType", 27},         {"TST_PresetPatternVal", 54},
        {"TST_TextAutonumberScheme", 41}, {"TST_TextAnchoringType", 5},
    };
    // A type absent from AllEnums would be passed over without a failure in the loop, so the
    // matches are counted and compared with the size of the map.
    int found = 0;
    for (const xpgPElement::TXpgEnum* e : AllEnums) {
        auto it = counts.find(e->name);
        if (it == counts.end()) continue;
        EXPECT_EQ(e->count, it->second) << e->name;
        ++found;
    }
    EXPECT_EQ(found, int(counts.size()));
    // Ordinals and value names of the generated types.
    EXPECT_EQ(stbwmGray, 2);
    // Two types share the prefix "sttat"; the anchoring values carry a trailing 1, so "dist" is 4
    // as sttatDist1 and 5 as sttatDist.
    EXPECT_EQ(stscv3dDkShadow, 21);
    EXPECT_EQ(sttatCtr1, 1);
    EXPECT_EQ(sttatJust1, 3);
    EXPECT_EQ(sttatDist1, 4);
    EXPECT_EQ(sttatDist, 5);
    EXPECT_EQ(ststChartPlus, 186);
    EXPECT_EQ(stpcvYellowGreen, 139);
    EXPECT_EQ(std::u16string(StrTST_TextAnchoringType[sttatDist1]), u"dist");
    EXPECT_EQ(std::u16string(StrTST_BlackWhiteMode[stbwmGray]), u"gray");
    EXPECT_EQ(EnumTST_SchemeColorVal.Find(u"windowText"), -1);
    EXPECT_EQ(EnumTST_SystemColorVal.Find(u"WINDOWTEXT"), 8);
}

TEST(DmlEnums, AttributesReadAnyCaseAndWriteTheMarkupsText) {
    // What is kept after reading is the ordinal, so the text written comes from the table and not
    // from the input: "ROUNDRECT" goes back as "roundRect".
    EXPECT_EQ(
        RoundTrip(
            "<a:prstGeom prst=\"ROUNDRECT\"/><a:scene3d><a:camera prst=\"isometricoffaxis1left\"/>"
            "<a:lightRig rig=\"ThreePt\" dir=\"BR\"/></a:scene3d>"),
        "<a:prstGeom prst=\"roundRect\"/><a:scene3d><a:camera prst=\"isometricOffAxis1Left\"/>"
        "<a:lightRig rig=\"threePt\" dir=\"br\"/></a:scene3d>");
}

} // namespace xpgParseDrawingCommon_enums_test

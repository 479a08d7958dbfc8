// The rule elements of a worksheet: conditional formats with their colour
// scales, data bars and icon sets, data validations, and the autofilter with
// its filter columns and criteria and the sort state, read from a fragment
// and written back: which values are written, in which order, and what a
// value that does not convert reads as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sml_test_util.h"

namespace xpgParserXLSX_rules_test {

using namespace xpgParserXLSX;
using namespace sml_test;

namespace {

// One round trip: `read` is the markup placed inside a worksheet and `written` is what must come
// back, both without the worksheet's own tags. A case that gives no `notices` demands a load with
// none, because Check compares the number of notices as well as their text.
struct Case {
    const char* name;
    // `written` is compared exactly, so attribute order, dropped defaults and the choice between
    // an empty element and a start and end tag all count.
    std::string read, written;
    std::vector<std::string> notices = {}; // a part of each notice, in order
};

// The root tag built here must stay the same text as `open` in RoundTrip, which strips it by exact
// comparison. Both take it from Ns(true), so a change to the namespace text has to reach both
// places.
std::string Worksheet(const std::string& inside) {
    return "<worksheet" + Ns(true) + ">" + inside + "</worksheet>";
}

// The children of a worksheet read from `inside` and written back, without
// the worksheet's own tags and its (empty) sheet data; the notices of the
// load in `notices`.
std::string RoundTrip(const std::string& inside, std::vector<std::string>* notices = nullptr) {
    // A new document for each call, so no value or notice of one case can show up in the next.
    Doc d;
    d.Load(Worksheet(inside));
    // The notices are copied before anything is saved, so a case judges what the load reported and
    // not what writing might add.
    if (notices) *notices = d.notices;
    // Called before every save in these tests. The saved root must carry the same namespace text
    // as `open`, otherwise the tag is not stripped below and stays in the result.
    d.MainNamespace(true);
    std::string out = d.SaveCompact<TCT_Worksheet>();
    const std::string open = "<worksheet" + Ns(true) + ">";
    const std::string data = "<sheetData></sheetData>";
    // Each wrapper is removed only where it is found exactly. If the root comes out differently,
    // it stays in `out`, and the comparison in Check fails with the whole text on show instead of
    // hiding the difference.
    if (out.compare(0, open.size(), open) == 0) out.erase(0, open.size());
    const std::string close = "</worksheet>";
    // The size test comes first because the sizes are unsigned: with an `out` shorter than the
    // closing tag, the subtraction would wrap round to a huge position and compare would throw.
    if (out.size() >= close.size() && out.compare(out.size() - close.size(), close.size(), close) == 0)
        out.erase(out.size() - close.size());
    // The sheet data is cut out wherever it stands, so these cases do not check whether a rule
    // element comes before or after it. They do check the order of the rule elements among
    // themselves.
    size_t at = out.find(data);
    if (at != std::string::npos) out.erase(at, data.size());
    return out;
}

// Uses EXPECT and not ASSERT, so one failing case does not stop the rest of its table. The case
// name is added to each failure because the line number is the same for all of them.
void Check(const Case& c) {
    std::vector<std::string> notices;
    // The call fills `notices` as a side effect while its result is compared. The statement is
    // complete before the next line reads the list, so the two lines must keep this order.
    EXPECT_EQ(RoundTrip(c.read, &notices), c.written) << c.name;
    EXPECT_EQ(notices.size(), c.notices.size()) << c.name;
    // Bounded by both lists, so a wrong number of notices is reported by the line above without
    // indexing past the shorter one. Each expected part is looked for inside its notice, which
    // leaves the rest of the wording free to change.
    for (size_t i = 0; i < notices.size() && i < c.notices.size(); ++i)
        EXPECT_NE(notices[i].find(c.notices[i]), std::string::npos) << c.name << ": " << notices[i];
}

// Wraps rules in one conditional format. The range matters only to cases that tell two formats
// apart, such as the one that expects B1 to stay before A1.
std::string Cf(const std::string& rules, const std::string& sqref = "A1:A5") {
    return "<conditionalFormatting sqref=\"" + sqref + "\">" + rules + "</conditionalFormatting>";
}

// The container gets no attributes here, and the expected texts built with it have none either: a
// missing count is not worked out from the number of validations when writing. The case for the
// container's own attributes spells out its markup instead.
std::string Dv(const std::string& items) {
    return "<dataValidations>" + items + "</dataValidations>";
}

// The filter always has a ref, so the text in `inside` alone decides what a case is about. The
// case with no columns writes its element by hand, because this helper would give a start and end
// tag.
std::string Af(const std::string& inside, const std::string& ref = "A1:C10") {
    return "<autoFilter ref=\"" + ref + "\">" + inside + "</autoFilter>";
}

} // namespace

// ---- conditional formats ---------------------------------------------------------------------

TEST(SmlConditionalFormats, RulesAreReadAndWrittenBack) {
    // The conversion case shows that unreadable is not the same as absent. dxfId="none" reads 0,
    // and since the not-set value is -1, the 0 is written. aboveAverage="yes" reads false, which
    // differs from its default true and is written as 0. rank="ten" also reads 0, but that is the
    // default of rank, so it disappears.
    const Case cases[] = {
        {"a rule without dxfId has none; dxfId 0 is written",
         Cf("<cfRule type=\"expression\" priority=\"1\"><formula>A1&gt;0</formula></cfRule>"
            "<cfRule type=\"expression\" dxfId=\"0\" priority=\"2\"><formula>1</formula></cfRule>"),
         Cf("<cfRule type=\"expression\" priority=\"1\"><formula>A1&gt;0</formula></cfRule>"
            "<cfRule type=\"expression\" dxfId=\"0\" priority=\"2\"><formula>1</formula></cfRule>")},
        {"a rule without priority is written with priority 0",
         Cf("<cfRule type=\"containsBlanks\" dxfId=\"3\"><formula>LEN(TRIM(A1))=0</formula></cfRule>"),
         Cf("<cfRule type=\"containsBlanks\" dxfId=\"3\" priority=\"0\"><formula>LEN(TRIM(A1))=0"
            "</formula></cfRule>")},
        {"a cellIs rule keeps its two formulas in order after its attributes",
         Cf("<cfRule operator=\"between\" priority=\"4\" dxfId=\"1\" type=\"cellIs\"><formula>10"
            "</formula><formula>$B$1*2</formula></cfRule>"),
         Cf("<cfRule type=\"cellIs\" dxfId=\"1\" priority=\"4\" operator=\"between\"><formula>10"
            "</formula><formula>$B$1*2</formula></cfRule>")},
        {"every attribute away from its default, in the rule's order",
         Cf("<cfRule equalAverage=\"1\" stdDev=\"2\" rank=\"5\" timePeriod=\"last7Days\" "
            "text=\"ab\" operator=\"notContains\" bottom=\"1\" percent=\"1\" aboveAverage=\"0\" "
            "stopIfTrue=\"1\" priority=\"9\" dxfId=\"7\" type=\"aboveAverage\"/>"),
         Cf("<cfRule type=\"aboveAverage\" dxfId=\"7\" priority=\"9\" stopIfTrue=\"1\" "
            "aboveAverage=\"0\" percent=\"1\" bottom=\"1\" operator=\"notContains\" text=\"ab\" "
            "timePeriod=\"last7Days\" rank=\"5\" stdDev=\"2\" equalAverage=\"1\"/>")},
        {"every attribute at its default is left out",
         Cf("<cfRule aboveAverage=\"1\" stopIfTrue=\"0\" percent=\"false\" bottom=\"0\" rank=\"0\" "
            "stdDev=\"0\" equalAverage=\"0\" priority=\"1\"/>"),
         Cf("<cfRule priority=\"1\"/>")},
        {"an empty formula is written with its start and end tag",
         Cf("<cfRule type=\"expression\" priority=\"1\"><formula/><formula>B1</formula></cfRule>"),
         Cf("<cfRule type=\"expression\" priority=\"1\"><formula></formula><formula>B1</formula>"
            "</cfRule>")},
        {"texts that do not convert: a flag reads false, a number 0",
         Cf("<cfRule type=\"top10\" priority=\"x\" rank=\"ten\" aboveAverage=\"yes\" "
            "dxfId=\"none\"/>"),
         Cf("<cfRule type=\"top10\" dxfId=\"0\" priority=\"0\" aboveAverage=\"0\"/>")},
        {"a pivot format with two ranges and extensions",
         "<conditionalFormatting pivot=\"1\" sqref=\"A1:A5 C3\"><cfRule type=\"uniqueValues\" "
         "priority=\"1\"><extLst><ext uri=\"{r}\"><x/></ext></extLst></cfRule><extLst><ext "
         "uri=\"{f}\"><y/></ext></extLst></conditionalFormatting>",
         "<conditionalFormatting pivot=\"1\" sqref=\"A1:A5 C3\"><cfRule type=\"uniqueValues\" "
         "priority=\"1\"><extLst><ext uri=\"{r}\"><x></x></ext></extLst></cfRule><extLst><ext "
         "uri=\"{f}\"><y></y></ext></extLst></conditionalFormatting>"},
        {"two formats keep their order",
         Cf("<cfRule type=\"duplicateValues\" priority=\"2\"/>", "B1") +
             Cf("<cfRule type=\"containsErrors\" priority=\"1\"/>", "A1"),
         Cf("<cfRule type=\"duplicateValues\" priority=\"2\"/>", "B1") +
             Cf("<cfRule type=\"containsErrors\" priority=\"1\"/>", "A1")},
    };
    // None of these cases lists a notice, so the bad numbers and flags above must also load
    // without a report.
    for (const Case& c : cases) Check(c);
}

// Covers the three visual forms a rule can hold: data bar, icon set and colour scale. Each has
// defaults that are not 0 or false, so a value of 0 has to survive the trip while the default
// itself is dropped.
TEST(SmlConditionalFormats, VisualFormsAreReadAndWrittenBack) {
    // Opens the rule but does not close it; each case that starts with it must add the closing
    // cfRule tag itself.
    const std::string rule = "<cfRule type=\"dataBar\" priority=\"1\">";
    // In a colour scale, thresholds and colours go into two separate lists, so markup that
    // alternates cfvo, color, cfvo, color comes back as the thresholds followed by the colours.
    // The order inside each list is kept, so the first threshold still belongs to the first
    // colour. For a bar, lengths 10 and 90 are the defaults and vanish, while 0 and 100 are
    // written.
    const Case cases[] = {
        {"a bar at its default lengths writes neither",
         Cf(rule + "<dataBar minLength=\"10\" maxLength=\"90\" showValue=\"1\"><cfvo "
                   "type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar></cfRule>"),
         Cf(rule + "<dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/>"
                   "</dataBar></cfRule>")},
        {"a bar away from its defaults",
         Cf(rule + "<dataBar showValue=\"0\" maxLength=\"100\" minLength=\"0\"><cfvo "
                   "type=\"percentile\" val=\"10\"/><cfvo type=\"formula\" val=\"$A$1\"/><color "
                   "theme=\"4\" tint=\"0.5\"/></dataBar></cfRule>"),
         Cf(rule + "<dataBar minLength=\"0\" maxLength=\"100\" showValue=\"0\"><cfvo "
                   "type=\"percentile\" val=\"10\"/><cfvo type=\"formula\" val=\"$A$1\"/><color "
                   "theme=\"4\" tint=\"0.5\"/></dataBar></cfRule>")},
        {"an icon set of the default kind writes no kind",
         Cf("<cfRule type=\"iconSet\" priority=\"1\"><iconSet iconSet=\"3TrafficLights1\"><cfvo "
            "type=\"percent\" val=\"0\"/><cfvo type=\"percent\" val=\"33\"/><cfvo type=\"percent\" "
            "val=\"67\"/></iconSet></cfRule>"),
         Cf("<cfRule type=\"iconSet\" priority=\"1\"><iconSet><cfvo type=\"percent\" val=\"0\"/>"
            "<cfvo type=\"percent\" val=\"33\"/><cfvo type=\"percent\" val=\"67\"/></iconSet>"
            "</cfRule>")},
        {"an icon set of another kind with its flags",
         Cf("<cfRule type=\"iconSet\" priority=\"1\"><iconSet reverse=\"1\" percent=\"0\" "
            "showValue=\"0\" iconSet=\"5Quarters\"><cfvo type=\"num\" val=\"1\" gte=\"0\"/>"
            "</iconSet></cfRule>"),
         Cf("<cfRule type=\"iconSet\" priority=\"1\"><iconSet iconSet=\"5Quarters\" "
            "showValue=\"0\" percent=\"0\" reverse=\"1\"><cfvo type=\"num\" val=\"1\" gte=\"0\"/>"
            "</iconSet></cfRule>")},
        {"an icon set without thresholds is an empty element",
         Cf("<cfRule type=\"iconSet\" priority=\"1\"><iconSet iconSet=\"4Rating\"/></cfRule>"),
         Cf("<cfRule type=\"iconSet\" priority=\"1\"><iconSet iconSet=\"4Rating\"/></cfRule>")},
        {"a colour scale writes its thresholds before its colours, each in order",
         Cf("<cfRule type=\"colorScale\" priority=\"1\"><colorScale><cfvo type=\"min\"/><color "
            "rgb=\"FFF8696B\"/><cfvo type=\"percentile\" val=\"50\"/><color rgb=\"FFFFEB84\"/>"
            "<cfvo type=\"max\"/><color rgb=\"FF63BE7B\"/></colorScale></cfRule>"),
         Cf("<cfRule type=\"colorScale\" priority=\"1\"><colorScale><cfvo type=\"min\"/><cfvo "
            "type=\"percentile\" val=\"50\"/><cfvo type=\"max\"/><color rgb=\"FFF8696B\"/><color "
            "rgb=\"FFFFEB84\"/><color rgb=\"FF63BE7B\"/></colorScale></cfRule>")},
        {"a threshold's gte: 0 is written, a text that is no flag reads false, 1 is left out",
         Cf("<cfRule type=\"iconSet\" priority=\"1\"><iconSet><cfvo type=\"num\" val=\"1\" "
            "gte=\"0\"/><cfvo type=\"num\" val=\"2\" gte=\"yes\"/><cfvo type=\"num\" val=\"3\" "
            "gte=\"1\"/></iconSet></cfRule>"),
         Cf("<cfRule type=\"iconSet\" priority=\"1\"><iconSet><cfvo type=\"num\" val=\"1\" "
            "gte=\"0\"/><cfvo type=\"num\" val=\"2\" gte=\"0\"/><cfvo type=\"num\" val=\"3\"/>"
            "</iconSet></cfRule>")},
        {"a threshold keeps its extensions",
         Cf(rule + "<dataBar><cfvo type=\"min\"><extLst><ext uri=\"{c}\"><z/></ext></extLst>"
                   "</cfvo><cfvo type=\"max\"/><color rgb=\"FF000000\"/></dataBar></cfRule>"),
         Cf(rule + "<dataBar><cfvo type=\"min\"><extLst><ext uri=\"{c}\"><z></z></ext></extLst>"
                   "</cfvo><cfvo type=\"max\"/><color rgb=\"FF000000\"/></dataBar></cfRule>")},
    };
    for (const Case& c : cases) Check(c);
}

// A text that is no value of its own enumeration reads as not set: it is
// written as the field's initial value (left out), never as another value.
TEST(SmlRuleElements, AnEnumerationTextThatIsNoValueReadsAsNotSet) {
    // The valid neighbours of a bad text must survive: a date group with year="1" and
    // dateTimeGrouping="week" keeps its year and loses the grouping. For the icon sets the
    // fallback is a real kind, 3TrafficLights1 in a rule and 3Arrows in a sort condition, and it
    // is left out because it is the default there.
    const Case cases[] = {
        {"a rule's type and operator",
         Cf("<cfRule type=\"bogus\" operator=\"near\" timePeriod=\"soon\" priority=\"1\"/>"),
         Cf("<cfRule priority=\"1\"/>")},
        {"a threshold's type and an icon set's kind",
         Cf("<cfRule type=\"iconSet\" priority=\"1\"><iconSet iconSet=\"7Stars\"><cfvo "
            "type=\"median\" val=\"1\"/></iconSet></cfRule>"),
         Cf("<cfRule type=\"iconSet\" priority=\"1\"><iconSet><cfvo val=\"1\"/></iconSet>"
            "</cfRule>")},
        {"a validation's enumerations",
         Dv("<dataValidation type=\"bogus\" errorStyle=\"loud\" imeMode=\"x\" "
            "operator=\"near\" sqref=\"A1\"/>"),
         Dv("<dataValidation sqref=\"A1\"/>")},
        {"a filter's calendar, operator, dynamic type, grouping and icon set",
         Af("<filterColumn colId=\"0\"><filters calendarType=\"lunar\"><dateGroupItem "
            "year=\"1\" dateTimeGrouping=\"week\"/></filters><customFilters><customFilter "
            "operator=\"like\" val=\"a\"/></customFilters><dynamicFilter type=\"nextDecade\" "
            "val=\"1\"/><iconFilter iconSet=\"7Stars\" iconId=\"1\"/></filterColumn>"),
         Af("<filterColumn colId=\"0\"><filters><dateGroupItem year=\"1\"/></filters>"
            "<customFilters><customFilter val=\"a\"/></customFilters><dynamicFilter "
            "val=\"1\"/><iconFilter iconId=\"1\"/></filterColumn>")},
        {"a sort state's method and a condition's sort kind and icon set",
         "<sortState ref=\"A1\" sortMethod=\"radical\"><sortCondition ref=\"A1\" "
         "sortBy=\"size\" iconSet=\"7Stars\"/></sortState>",
         "<sortState ref=\"A1\"><sortCondition ref=\"A1\"/></sortState>"},
    };
    // With no notices listed, an unknown enumeration text must pass silently, unlike an unknown
    // attribute name, which the autofilter cases expect to be reported.
    for (const Case& c : cases) Check(c);
}

// Elements inside an element that has no children of its own (a formula,
// a threshold's value, a filter criterion, a sort condition) are skipped
// without a report; the element keeps its attributes and text.
TEST(SmlRuleElements, ElementsInsideALeafAreAbsorbedSilently) {
    // The inner elements repeat attribute names of their parents on purpose. The zz inside filter
    // val="a" carries val="b", and the one inside the sort condition carries ref="B1"; neither may
    // overwrite the parent's value. Nested children such as yy inside zz have to be skipped along
    // with it.
    const Case cases[] = {
        {"inside a rule's formula",
         Cf("<cfRule type=\"expression\" priority=\"1\"><formula>A1<zz a=\"1\"><yy/></zz>"
            "</formula></cfRule>"),
         Cf("<cfRule type=\"expression\" priority=\"1\"><formula>A1</formula></cfRule>")},
        {"inside a validation's formulas",
         Dv("<dataValidation type=\"whole\" sqref=\"A1\"><formula1>1<zz/></formula1><formula2>2"
            "<zz/></formula2></dataValidation>"),
         Dv("<dataValidation type=\"whole\" sqref=\"A1\"><formula1>1</formula1><formula2>2"
            "</formula2></dataValidation>")},
        {"inside the criteria of a column",
         Af("<filterColumn colId=\"0\"><filters><filter val=\"a\"><zz val=\"b\"/></filter>"
            "<dateGroupItem year=\"2\"><zz/></dateGroupItem></filters><top10 val=\"3\"><zz/>"
            "</top10><customFilters><customFilter val=\"c\"><zz/></customFilter>"
            "</customFilters><dynamicFilter type=\"today\"><zz/></dynamicFilter><colorFilter "
            "dxfId=\"1\"><zz/></colorFilter><iconFilter iconSet=\"3Flags\"><zz/></iconFilter>"
            "</filterColumn>"),
         Af("<filterColumn colId=\"0\"><filters><filter val=\"a\"/><dateGroupItem "
            "year=\"2\"/></filters><top10 val=\"3\"/><customFilters><customFilter "
            "val=\"c\"/></customFilters><dynamicFilter type=\"today\"/><colorFilter "
            "dxfId=\"1\"/><iconFilter iconSet=\"3Flags\"/></filterColumn>")},
        {"inside a sort condition",
         "<sortState ref=\"A1\"><sortCondition ref=\"A1\" descending=\"1\"><zz ref=\"B1\"/>"
         "</sortCondition></sortState>",
         "<sortState ref=\"A1\"><sortCondition descending=\"1\" ref=\"A1\"/></sortState>"},
    };
    // Silence is part of what is checked: the same zz placed directly in a filter column, which
    // does have children, is expected to give a notice.
    for (const Case& c : cases) Check(c);
}

// Clear restores what a rule holds before anything is read: the values
// whose not-set value is not 0 (dxfId -1, aboveAverage and gte true, the
// bar's lengths, the icon set's kind and flags) count nothing afterwards.
TEST(SmlConditionalFormats, ClearRestoresTheNotSetValues) {
    Doc d;
    // Gives a value away from its not-set state to each part examined below, and fills all three
    // visual forms in one rule so that a single Clear has to reach them all.
    d.Load(Worksheet(Cf(
        "<cfRule type=\"dataBar\" dxfId=\"2\" priority=\"3\" aboveAverage=\"0\" text=\"t\">"
        "<formula>1</formula><colorScale><cfvo type=\"min\"/><color rgb=\"FF000000\"/></colorScale>"
        "<dataBar minLength=\"1\" maxLength=\"2\" showValue=\"0\"><cfvo type=\"min\" gte=\"0\"/>"
        "<color rgb=\"FF000000\"/></dataBar><iconSet iconSet=\"3Flags\" percent=\"0\" "
        "showValue=\"0\" reverse=\"1\"><cfvo type=\"max\"/></iconSet></cfRule>")));
    // ASSERT, because the next line takes item 0 of this list; going on with an empty list would
    // fail there instead of giving a readable result.
    ASSERT_EQ(d.doc.GetWorksheet().FConditionalFormattingXpgList.Count(), 1);
    // A reference into the document, not a copy, so `d` has to stay alive and the format must stay
    // in its list for as long as `rule` is used.
    TCT_CfRule& rule = *d.doc.GetWorksheet().FConditionalFormattingXpgList.GetItems(0)->FCfRuleXpgList.GetItems(0);
    EXPECT_EQ(rule.FDxfId, 2);
    // Proves that the load really moved these values away from their initial ones. Without this,
    // the checks after Clear could pass on a rule that had never been filled.
    EXPECT_FALSE(rule.FDataBar.FCfvoXpgList.GetItems(0)->FGte);
    rule.Clear();
    // The count has to be 0 even though the writer gives a rule a priority attribute when none was
    // read: being written and being counted as set are separate things here.
    EXPECT_EQ(rule.CheckAssigned(), 0);
    // A rule's type has no named default, so not set is the special value kEnumNotSet. Compare the
    // icon set's kind below, which returns to a real enumeration value.
    EXPECT_EQ(rule.FType, kEnumNotSet);
    // It cannot be 0, because dxfId 0 is a valid reference that must be written; -1 is what lets
    // the writer tell the two apart.
    EXPECT_EQ(rule.FDxfId, -1);
    EXPECT_TRUE(rule.FAboveAverage);
    // The lists must be emptied too, not just the plain fields. An item left behind would be
    // written again the next time the rule is saved.
    EXPECT_EQ(rule.FFormulaXpgList.Count(), 0);
    EXPECT_EQ(rule.FColorScale.FCfvoXpgList.Count(), 0);
    EXPECT_EQ(rule.FColorScale.FColorXpgList.Count(), 0);
    EXPECT_EQ(rule.FDataBar.FCfvoXpgList.Count(), 0);
    // 10 and 90 are the same lengths that the round trip drops as defaults. If Clear and the
    // writer disagreed on them, a cleared bar would write lengths that nobody had set.
    EXPECT_EQ(rule.FDataBar.FMinLength, 10);
    EXPECT_EQ(rule.FDataBar.FMaxLength, 90);
    EXPECT_TRUE(rule.FDataBar.FShowValue);
    EXPECT_FALSE(rule.FDataBar.FColor.Assigned());
    // Must match the kind the writer leaves out, which the round trip of a 3TrafficLights1 set
    // shows. The flags follow the same rule: percent and showValue start true, reverse starts
    // false.
    EXPECT_EQ(rule.FIconSet.FIconSet, stist3TrafficLights1);
    EXPECT_TRUE(rule.FIconSet.FPercent);
    EXPECT_TRUE(rule.FIconSet.FShowValue);
    EXPECT_FALSE(rule.FIconSet.FReverse);
    EXPECT_EQ(rule.FIconSet.FCfvoXpgList.Count(), 0);
}

// What the worksheet writer does: fills a rule's fields and lists directly.
TEST(SmlConditionalFormats, ARuleFilledByAWriterIsWrittenInTheFormatsOrder) {
    Doc d;
    d.MainNamespace(true);
    // Add creates the item inside the list and returns a pointer to it, so filling it through the
    // reference fills the document directly.
    TCT_ConditionalFormatting& cf = *d.doc.GetWorksheet().FConditionalFormattingXpgList.Add();
    // Each range is an item of its own; the writer joins them with one blank, giving sqref="A1:B2
    // D4".
    cf.FSqrefXpgList.Add(U16("A1:B2"));
    cf.FSqrefXpgList.Add(U16("D4"));
    TCT_CfRule& bar = *cf.FCfRuleXpgList.Add();
    bar.FType = stctDataBar;
    // The first rule gets priority 2 and the second priority 1, to show that the writer follows
    // list order and does not sort by priority.
    bar.FPriority = 2;
    // The bar's colour is never set, yet an empty color element is expected in the output: a data
    // bar writes its colour regardless, whereas its untouched lengths are left out.
    for (uint8_t type : {uint8_t(stctMin), uint8_t(stctMax)}) bar.FDataBar.FCfvoXpgList.Add()->FType = type;
    TCT_CfRule& scale = *cf.FCfRuleXpgList.Add();
    scale.FType = stctColorScale;
    scale.FPriority = 1;
    // Thresholds and colours are added alternately here, as in typical markup. The expected text
    // still has both thresholds first, because the two lists are written one after the other.
    scale.FColorScale.FCfvoXpgList.Add()->FType = stctMin;
    scale.FColorScale.FColorXpgList.Add()->FTheme = 5;
    scale.FColorScale.FCfvoXpgList.Add()->FType = stctMax;
    // 0xFF00FF00 is larger than the greatest int32_t, so the cast is explicit. The bit pattern is
    // kept, and it is written as the eight hex digits FF00FF00.
    scale.FColorScale.FColorXpgList.Add()->SetRgb(int32_t(0xFF00FF00));
    const std::string saved = d.SaveCompact<TCT_Worksheet>();
    // Looks for the fragment inside the full worksheet, since the root tag and the sheet data are
    // not stripped here as they are in RoundTrip. The saved text is printed on failure because
    // find by itself says nothing about the difference.
    EXPECT_NE(saved.find(
                  "<conditionalFormatting sqref=\"A1:B2 D4\"><cfRule type=\"dataBar\" "
                  "priority=\"2\"><dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/><color/>"
                  "</dataBar></cfRule><cfRule type=\"colorScale\" priority=\"1\"><colorScale>"
                  "<cfvo type=\"min\"/><cfvo type=\"max\"/><color theme=\"5\"/><color "
                  "rgb=\"FF00FF00\"/></colorScale></cfRule></conditionalFormatting>"),
              std::string::npos)
        << saved;
}

// ---- data validations ------------------------------------------------------------------------

TEST(SmlDataValidations, ValidationsAreReadAndWrittenBack) {
    // An empty formula2 is dropped here, while an empty formula of a conditional format is kept. A
    // validation holds each formula as one string, where empty means not set; a rule holds a list,
    // where the empty item still takes a place. sqref is the exception among the attributes and is
    // written even when empty. Plain quotes in a formula's text come back escaped.
    const Case cases[] = {
        {"two ranges keep their single blank",
         Dv("<dataValidation type=\"whole\" sqref=\"A1:A4 C1\"><formula1>1</formula1>"
            "<formula2>9</formula2></dataValidation>"),
         Dv("<dataValidation type=\"whole\" sqref=\"A1:A4 C1\"><formula1>1</formula1>"
            "<formula2>9</formula2></dataValidation>")},
        {"no range: an empty sqref is written",
         Dv("<dataValidation showErrorMessage=\"1\"/>"),
         Dv("<dataValidation showErrorMessage=\"1\" sqref=\"\"/>")},
        {"a list with a quoted formula; an empty formula2 is left out",
         Dv("<dataValidation sqref=\"B2\" allowBlank=\"1\" type=\"list\"><formula1>\"a,b\""
            "</formula1><formula2></formula2></dataValidation>"),
         Dv("<dataValidation type=\"list\" allowBlank=\"1\" sqref=\"B2\"><formula1>&quot;a,b"
            "&quot;</formula1></dataValidation>")},
        {"every attribute away from its default, in the validation's order",
         Dv("<dataValidation sqref=\"C3\" prompt=\"p\" promptTitle=\"pt\" error=\"e\" "
            "errorTitle=\"et\" showErrorMessage=\"1\" showInputMessage=\"1\" showDropDown=\"1\" "
            "allowBlank=\"1\" operator=\"greaterThanOrEqual\" imeMode=\"fullKatakana\" "
            "errorStyle=\"information\" type=\"textLength\"><formula1>3</formula1>"
            "</dataValidation>"),
         Dv("<dataValidation type=\"textLength\" errorStyle=\"information\" "
            "imeMode=\"fullKatakana\" operator=\"greaterThanOrEqual\" allowBlank=\"1\" "
            "showDropDown=\"1\" showInputMessage=\"1\" showErrorMessage=\"1\" errorTitle=\"et\" "
            "error=\"e\" promptTitle=\"pt\" prompt=\"p\" sqref=\"C3\"><formula1>3</formula1>"
            "</dataValidation>")},
        {"values at their defaults are left out",
         Dv("<dataValidation type=\"none\" errorStyle=\"stop\" imeMode=\"noControl\" "
            "operator=\"between\" allowBlank=\"0\" sqref=\"A1\"/>"),
         Dv("<dataValidation sqref=\"A1\"/>")},
        {"the container's attributes",
         "<dataValidations yWindow=\"20\" xWindow=\"10\" disablePrompts=\"1\" count=\"1\">"
         "<dataValidation type=\"date\" sqref=\"A1\"><formula1>1</formula1></dataValidation>"
         "</dataValidations>",
         "<dataValidations disablePrompts=\"1\" xWindow=\"10\" yWindow=\"20\" count=\"1\">"
         "<dataValidation type=\"date\" sqref=\"A1\"><formula1>1</formula1></dataValidation>"
         "</dataValidations>"},
        {"a formula2 without a formula1",
         Dv("<dataValidation type=\"custom\" sqref=\"A1\"><formula2>A1&lt;3</formula2>"
            "</dataValidation>"),
         Dv("<dataValidation type=\"custom\" sqref=\"A1\"><formula2>A1&lt;3</formula2>"
            "</dataValidation>")},
    };
    for (const Case& c : cases) Check(c);
}

// Sets every attribute and both formulas to something other than the default, so that the count
// before Clear proves nothing was missed.
TEST(SmlDataValidations, ClearEmptiesEveryValue) {
    Doc d;
    d.Load(Worksheet(Dv("<dataValidation type=\"list\" errorStyle=\"warning\" imeMode=\"on\" "
                        "operator=\"equal\" allowBlank=\"1\" showDropDown=\"1\" "
                        "showInputMessage=\"1\" showErrorMessage=\"1\" errorTitle=\"a\" "
                        "error=\"b\" promptTitle=\"c\" prompt=\"d\" sqref=\"A1 B2\"><formula1>x"
                        "</formula1><formula2>y</formula2></dataValidation>")));
    TCT_DataValidation& v =
        *d.doc.GetWorksheet().FDataValidations.FDataValidationXpgList.GetItems(0);
    // 15 is the 13 attributes plus the two formulas, the same numbers the class declares in the
    // last test. The two ranges of sqref count once, as one attribute, so the list size is checked
    // separately.
    EXPECT_EQ(v.CheckAssigned(), 15);
    EXPECT_EQ(v.FSqrefXpgList.Count(), 2);
    // sqref is a list and the formulas are strings, so each is checked on its own after the count;
    // the type goes back to the named value none, not to kEnumNotSet as in a conditional format's
    // rule.
    v.Clear();
    EXPECT_EQ(v.CheckAssigned(), 0);
    EXPECT_EQ(v.FSqrefXpgList.Count(), 0);
    EXPECT_TRUE(v.FFormula1.empty());
    EXPECT_TRUE(v.FFormula2.empty());
    EXPECT_EQ(v.FType, stdvtNone);
}

// ---- autofilter and sort state ---------------------------------------------------------------

TEST(SmlAutoFilter, FiltersAreReadAndWrittenBack) {
    // Values and date groups are kept in separate lists, so a filter that stands between two date
    // groups is written before both. Absent and 0 differ for some fields: top10 val="0" is
    // written, but a top10 with nothing set disappears and leaves its column with just colId. A
    // dynamic filter of type "null" is a real type and is kept. In the zz case neither the inner
    // colId="5" nor the inner filters element may reach column 1.
    const Case cases[] = {
        {"a value list keeps its values in order",
         Af("<filterColumn colId=\"0\"><filters><filter val=\"b\"/><filter val=\"a\"/></filters>"
            "</filterColumn>"),
         Af("<filterColumn colId=\"0\"><filters><filter val=\"b\"/><filter val=\"a\"/></filters>"
            "</filterColumn>")},
        {"a column holding nothing still carries colId 0",
         Af("<filterColumn colId=\"0\"/>"), Af("<filterColumn colId=\"0\"/>")},
        {"a column's buttons",
         Af("<filterColumn showButton=\"0\" hiddenButton=\"1\" colId=\"2\"/>"),
         Af("<filterColumn colId=\"2\" hiddenButton=\"1\" showButton=\"0\"/>")},
        {"blanks, a calendar and date groups after the values",
         Af("<filterColumn colId=\"1\"><filters calendarType=\"japan\" blank=\"1\"><dateGroupItem "
            "dateTimeGrouping=\"month\" month=\"5\" year=\"2020\"/><filter val=\"x\"/>"
            "<dateGroupItem year=\"2021\" second=\"3\" minute=\"2\" hour=\"1\" day=\"9\" "
            "dateTimeGrouping=\"second\"/></filters></filterColumn>"),
         Af("<filterColumn colId=\"1\"><filters blank=\"1\" calendarType=\"japan\"><filter "
            "val=\"x\"/><dateGroupItem year=\"2020\" month=\"5\" dateTimeGrouping=\"month\"/>"
            "<dateGroupItem year=\"2021\" day=\"9\" hour=\"1\" minute=\"2\" second=\"3\" "
            "dateTimeGrouping=\"second\"/></filters></filterColumn>")},
        {"a calendar of none is left out; a date group without a year writes year 0",
         Af("<filterColumn colId=\"0\"><filters calendarType=\"none\"><dateGroupItem "
            "day=\"1\"/></filters></filterColumn>"),
         Af("<filterColumn colId=\"0\"><filters><dateGroupItem year=\"0\" day=\"1\"/></filters>"
            "</filterColumn>")},
        {"custom filters without and",
         Af("<filterColumn colId=\"0\"><customFilters><customFilter operator=\"greaterThan\" "
            "val=\"5\"/></customFilters></filterColumn>"),
         Af("<filterColumn colId=\"0\"><customFilters><customFilter operator=\"greaterThan\" "
            "val=\"5\"/></customFilters></filterColumn>")},
        {"custom filters with and 1, an equal operator left out",
         Af("<filterColumn colId=\"0\"><customFilters and=\"1\"><customFilter val=\"a*\" "
            "operator=\"equal\"/><customFilter operator=\"notEqual\" val=\"b\"/></customFilters>"
            "</filterColumn>"),
         Af("<filterColumn colId=\"0\"><customFilters and=\"1\"><customFilter val=\"a*\"/>"
            "<customFilter operator=\"notEqual\" val=\"b\"/></customFilters></filterColumn>")},
        {"custom filters with and 0",
         Af("<filterColumn colId=\"0\"><customFilters and=\"0\"><customFilter val=\"1\"/>"
            "</customFilters></filterColumn>"),
         Af("<filterColumn colId=\"0\"><customFilters><customFilter val=\"1\"/></customFilters>"
            "</filterColumn>")},
        {"an unknown attribute before and is reported; and is still read",
         Af("<filterColumn colId=\"0\"><customFilters bogus=\"1\" and=\"1\"><customFilter "
            "val=\"1\"/></customFilters></filterColumn>"),
         Af("<filterColumn colId=\"0\"><customFilters and=\"1\"><customFilter val=\"1\"/>"
            "</customFilters></filterColumn>"),
         {"bogus"}},
        {"an unknown element inside a column is reported and skipped with its content",
         Af("<filterColumn colId=\"1\"><zz colId=\"5\"><filters/></zz></filterColumn>"),
         Af("<filterColumn colId=\"1\"/>"), {"zz"}},
        {"a top filter with its value only",
         Af("<filterColumn colId=\"0\"><top10 val=\"10\"/></filterColumn>"),
         Af("<filterColumn colId=\"0\"><top10 val=\"10\"/></filterColumn>")},
        {"a bottom percentage filter",
         Af("<filterColumn colId=\"0\"><top10 filterVal=\"2.5\" val=\"5\" percent=\"1\" "
            "top=\"0\"/></filterColumn>"),
         Af("<filterColumn colId=\"0\"><top10 top=\"0\" percent=\"1\" val=\"5\" "
            "filterVal=\"2.5\"/></filterColumn>")},
        {"a top filter with val 0 writes it; one with nothing set is not written",
         Af("<filterColumn colId=\"0\"><top10 val=\"0\"/></filterColumn><filterColumn "
            "colId=\"1\"><top10/></filterColumn>"),
         Af("<filterColumn colId=\"0\"><top10 val=\"0\"/></filterColumn><filterColumn "
            "colId=\"1\"/>")},
        {"a dynamic filter with type and value",
         Af("<filterColumn colId=\"0\"><dynamicFilter val=\"12.5\" type=\"aboveAverage\"/>"
            "</filterColumn>"),
         Af("<filterColumn colId=\"0\"><dynamicFilter type=\"aboveAverage\" val=\"12.5\"/>"
            "</filterColumn>")},
        {"a dynamic filter with a value and no type",
         Af("<filterColumn colId=\"0\"><dynamicFilter val=\"3\" maxVal=\"7\"/></filterColumn>"),
         Af("<filterColumn colId=\"0\"><dynamicFilter val=\"3\" maxVal=\"7\"/></filterColumn>")},
        {"a dynamic filter of type null",
         Af("<filterColumn colId=\"0\"><dynamicFilter type=\"null\"/></filterColumn>"),
         Af("<filterColumn colId=\"0\"><dynamicFilter type=\"null\"/></filterColumn>")},
        {"a colour filter with dxfId 0",
         Af("<filterColumn colId=\"0\"><colorFilter dxfId=\"0\"/></filterColumn>"),
         Af("<filterColumn colId=\"0\"><colorFilter dxfId=\"0\"/></filterColumn>")},
        {"a font colour filter without dxfId",
         Af("<filterColumn colId=\"0\"><colorFilter cellColor=\"0\"/></filterColumn>"),
         Af("<filterColumn colId=\"0\"><colorFilter cellColor=\"0\"/></filterColumn>")},
        {"a colour filter whose dxfId is no number reads 0",
         Af("<filterColumn colId=\"0\"><colorFilter dxfId=\"x\"/></filterColumn>"),
         Af("<filterColumn colId=\"0\"><colorFilter dxfId=\"0\"/></filterColumn>")},
        {"an icon filter",
         Af("<filterColumn colId=\"0\"><iconFilter iconId=\"2\" iconSet=\"3Arrows\"/>"
            "</filterColumn>"),
         Af("<filterColumn colId=\"0\"><iconFilter iconSet=\"3Arrows\" iconId=\"2\"/>"
            "</filterColumn>")},
        {"a column's extensions after its criterion",
         Af("<filterColumn colId=\"0\"><extLst><ext uri=\"{e}\"><q/></ext></extLst><top10 "
            "val=\"1\"/></filterColumn>"),
         Af("<filterColumn colId=\"0\"><top10 val=\"1\"/><extLst><ext uri=\"{e}\"><q></q></ext>"
            "</extLst></filterColumn>")},
        {"several columns in order, then the sort state and the extensions",
         Af("<extLst><ext uri=\"{a}\"><p/></ext></extLst><sortState ref=\"A2:C10\">"
            "<sortCondition descending=\"1\" ref=\"B2:B10\"/></sortState><filterColumn "
            "colId=\"2\"/><filterColumn colId=\"0\"/>"),
         Af("<filterColumn colId=\"2\"/><filterColumn colId=\"0\"/><sortState ref=\"A2:C10\">"
            "<sortCondition descending=\"1\" ref=\"B2:B10\"/></sortState><extLst><ext "
            "uri=\"{a}\"><p></p></ext></extLst>")},
        {"a filter without columns", "<autoFilter ref=\"A1:B5\"/>", "<autoFilter ref=\"A1:B5\"/>"},
    };
    // Two of these cases expect a notice, the unknown attribute and the unknown element directly
    // in a column; in both, reading goes on with what follows or surrounds it.
    for (const Case& c : cases) Check(c);
}

// Covers a sort state directly in a worksheet; the filter cases above cover one inside an
// autofilter.
TEST(SmlAutoFilter, SortStatesAreReadAndWrittenBack) {
    // A condition's ref is written even when empty, so a condition with nothing set still leaves
    // an element and keeps its place in the sort order. Its dxfId of 0 is written as well, while
    // iconId 0 is a default and is dropped. The last case gives the sort state before the filter
    // and expects the filter first.
    const Case cases[] = {
        {"a range without conditions is an empty element", "<sortState ref=\"A1:B9\"/>",
         "<sortState ref=\"A1:B9\"/>"},
        {"conditions write ref always and descending when true",
         "<sortState ref=\"A1:B9\"><sortCondition ref=\"A1:A9\" descending=\"0\"/><sortCondition "
         "descending=\"1\" ref=\"B1:B9\"/><sortCondition/></sortState>",
         "<sortState ref=\"A1:B9\"><sortCondition ref=\"A1:A9\"/><sortCondition descending=\"1\" "
         "ref=\"B1:B9\"/><sortCondition ref=\"\"/></sortState>"},
        {"every attribute away from its default, in order",
         "<sortState ref=\"A1:D9\" sortMethod=\"pinYin\" caseSensitive=\"1\" columnSort=\"1\">"
         "<sortCondition iconId=\"1\" iconSet=\"4Rating\" dxfId=\"0\" customList=\"a,b\" "
         "ref=\"A1:D1\" sortBy=\"icon\" descending=\"1\"/></sortState>",
         "<sortState columnSort=\"1\" caseSensitive=\"1\" sortMethod=\"pinYin\" ref=\"A1:D9\">"
         "<sortCondition descending=\"1\" sortBy=\"icon\" ref=\"A1:D1\" customList=\"a,b\" "
         "dxfId=\"0\" iconSet=\"4Rating\" iconId=\"1\"/></sortState>"},
        {"values at their defaults are left out (the icon set's is 3Arrows)",
         "<sortState ref=\"A1\" sortMethod=\"none\"><sortCondition ref=\"A1\" sortBy=\"value\" "
         "iconSet=\"3Arrows\" iconId=\"0\"/></sortState>",
         "<sortState ref=\"A1\"><sortCondition ref=\"A1\"/></sortState>"},
        {"the extensions after the conditions",
         "<sortState ref=\"A1\"><extLst><ext uri=\"{s}\"><k/></ext></extLst><sortCondition "
         "ref=\"A1\"/></sortState>",
         "<sortState ref=\"A1\"><sortCondition ref=\"A1\"/><extLst><ext uri=\"{s}\"><k></k>"
         "</ext></extLst></sortState>"},
        {"a worksheet's filter and sort state in the worksheet's order",
         "<sortState ref=\"A1:A3\"/><autoFilter ref=\"A1:A3\"/>",
         "<autoFilter ref=\"A1:A3\"/><sortState ref=\"A1:A3\"/>"},
    };
    for (const Case& c : cases) Check(c);
}

// A custom sheet view and a table part own filters of their own, read and
// written the same way as a worksheet's.
TEST(SmlAutoFilter, ACustomViewsAndATablesFilterKeepTheirColumnsAndSortState) {
    // Already in the order the writer uses and free of default values, so the same text can serve
    // as input and as expected output for both owners.
    const std::string filter =
        "<autoFilter ref=\"A1:B4\"><filterColumn colId=\"1\"><customFilters and=\"1\">"
        "<customFilter operator=\"lessThan\" val=\"3\"/></customFilters></filterColumn>"
        "<sortState ref=\"A2:B4\"><sortCondition descending=\"1\" ref=\"B2:B4\"/></sortState>"
        "</autoFilter>";
    // The view's own attributes are also in written order, for the same reason.
    const std::string view = "<customSheetViews><customSheetView guid=\"{G}\" filter=\"1\">" +
                             filter + "</customSheetView></customSheetViews>";
    // Passed as a temporary Case with the same text for reading and writing, and with no notices
    // allowed.
    Check({"a custom view", view, view});

    Doc d;
    // A table is a document root of its own, so it cannot go through RoundTrip, which wraps
    // everything in a worksheet. It has a second sort state beside the one inside its filter; the
    // two must be kept apart and both written.
    d.Load("<table" + Ns() + " id=\"1\" displayName=\"T\" ref=\"A1:B4\">" + filter +
           "<sortState ref=\"A2:B4\"/><tableColumns count=\"0\"/></table>");
    // The message calls front() on the list, which would be invalid if it were empty. gtest
    // evaluates the streamed part only when the check fails, and then there is at least one
    // notice.
    EXPECT_TRUE(d.notices.empty()) << d.notices.front();
    // Called without the argument, to match the Ns() in the table's root tag; the worksheet tests
    // pass true to both.
    d.MainNamespace();
    // The whole text is compared, root included. The empty tableColumns element is read but is not
    // expected back, as a list without columns is not written.
    EXPECT_EQ(d.SaveCompact<TCT_Table>(),
              "<table" + Ns() + " id=\"1\" displayName=\"T\" ref=\"A1:B4\">" + filter +
                  "<sortState ref=\"A2:B4\"/></table>");
}

// Clear restores every initial value (the button shown, the top filter at
// the top, a colour filter without format, a condition's first icon set)
// and empties the lists, so nothing of a filter is written afterwards.
TEST(SmlAutoFilter, ClearRestoresEveryInitialValue) {
    Doc d;
    // One column gets all six criteria at once, each with values away from the defaults, so a
    // single load serves every part below.
    d.Load(Worksheet(Af(
        "<filterColumn colId=\"3\" showButton=\"0\" hiddenButton=\"1\"><filters blank=\"1\" "
        "calendarType=\"korea\"><filter val=\"a\"/><dateGroupItem year=\"1\"/></filters><top10 "
        "top=\"0\" percent=\"1\" val=\"4\" filterVal=\"2\"/><customFilters and=\"1\">"
        "<customFilter operator=\"lessThan\" val=\"1\"/></customFilters><dynamicFilter "
        "type=\"Q1\" val=\"1\" maxVal=\"2\"/><colorFilter dxfId=\"1\" cellColor=\"0\"/>"
        "<iconFilter iconSet=\"3Flags\" iconId=\"1\"/></filterColumn><sortState ref=\"A1\" "
        "columnSort=\"1\"><sortCondition ref=\"A1\" iconSet=\"5Rating\" dxfId=\"2\"/>"
        "</sortState>")));
    // `af` and `col` refer to objects inside the document. `col` belongs to the filter's column
    // list and is valid only until af.Clear() further down, so every check on it has to come
    // before that call.
    TCT_AutoFilter& af = d.doc.GetWorksheet().FAutoFilter;
    TCT_FilterColumn& col = *af.FFilterColumnXpgList.GetItems(0);
    // Every criterion read is Available, as the sheet reader asks.
    for (TXPGBase* criterion : std::initializer_list<TXPGBase*>{
             &col.FFilters, &col.FTop10, &col.FCustomFilters, &col.FDynamicFilter,
             &col.FColorFilter, &col.FIconFilter})
        EXPECT_TRUE(criterion->Available());
    // The counterpart to the loop above: the markup has no extension list, so this child must not
    // claim to have been read.
    EXPECT_FALSE(col.FExtLst.Available());
    // The order matters. Each part must still hold something when its turn comes, and clearing an
    // owner clears what it holds, so the criteria come before their column and the condition
    // before its sort state. The sort condition is also freed when the sort state is cleared, so
    // its pointer must not be used after that entry.
    const struct {
        const char* name;
        TXPGBase* element;
    } parts[] = {{"filters", &col.FFilters},         {"top10", &col.FTop10},
                 {"customFilters", &col.FCustomFilters}, {"dynamicFilter", &col.FDynamicFilter},
                 {"colorFilter", &col.FColorFilter}, {"iconFilter", &col.FIconFilter},
                 {"sortCondition", af.FSortState.FSortConditionXpgList.GetItems(0)},
                 {"filterColumn", &col},             {"sortState", &af.FSortState}};
    for (const auto& p : parts) {
        // Checked before Clear, because a count of 0 afterwards means something only if the part
        // had counted for something first. The column still passes after its criteria are cleared,
        // through its own attributes.
        EXPECT_GT(p.element->CheckAssigned(), 0) << p.name;
        p.element->Clear();
        // A filter column always counts its colId, so a column of the list
        // is written even when it holds nothing else.
        const int left = p.element == &col ? 1 : 0;
        EXPECT_EQ(p.element->CheckAssigned(), left) << p.name;
        // Assigned has to agree with the count. For a cleared column it stays true, which is why a
        // column with nothing but colId="0" appears in the round trips.
        EXPECT_EQ(p.element->Assigned(), left > 0) << p.name;
    }
    // Read as 3, so 0 here comes from Clear. The count of 1 above cannot show this, since colId
    // counts whatever its value is.
    EXPECT_EQ(col.FColId, 0);
    EXPECT_FALSE(col.FHiddenButton);
    // Clearing the sort state removes its conditions and does not merely reset them; a condition
    // left in the list would still write its ref.
    EXPECT_EQ(af.FSortState.FSortConditionXpgList.Count(), 0);
    EXPECT_TRUE(col.FShowButton);
    EXPECT_TRUE(col.FTop10.FTop);
    // As with a rule's dxfId, -1 keeps not set apart from format 0, which the round trip shows
    // being written.
    EXPECT_EQ(col.FColorFilter.FDxfId, -1);
    EXPECT_TRUE(col.FColorFilter.FCellColor);
    // Not set is different from the type "null", a value a file can hold and that is written back.
    // The calendar below has a named none instead, and that one is left out.
    EXPECT_EQ(col.FDynamicFilter.FType, kEnumNotSet);
    EXPECT_EQ(col.FFilters.FCalendarType, stctNone);
    EXPECT_EQ(col.FFilters.FFilterXpgList.Count(), 0);
    EXPECT_EQ(col.FCustomFilters.FCustomFilterXpgList.Count(), 0);
    // The filter itself: its columns are freed (col with them).
    EXPECT_GT(af.CheckAssigned(), 0);
    // From here on `col` refers to a freed object; the remaining checks go through `af` alone.
    af.Clear();
    EXPECT_EQ(af.CheckAssigned(), 0);
    EXPECT_FALSE(af.Assigned());
    EXPECT_EQ(af.FFilterColumnXpgList.Count(), 0);
    EXPECT_TRUE(af.FRef.empty());
}

// What the worksheet writer does: fills the fields and lists directly.
TEST(SmlAutoFilter, AFilterFilledByAWriterIsWrittenInTheElementsOrder) {
    Doc d;
    d.MainNamespace(true);
    // A worksheet holds its filter as a member and not in a list, so nothing has to be added; it
    // is written once it has something set.
    TCT_AutoFilter& af = d.doc.GetWorksheet().FAutoFilter;
    af.FRef = U16("A1:C9");
    // Expected as a lone filterColumn with colId="0", which shows that adding a column is enough
    // to have it written.
    TCT_FilterColumn& first = *af.FFilterColumnXpgList.Add(); // colId 0, nothing else
    (void)first;
    TCT_FilterColumn& second = *af.FFilterColumnXpgList.Add();
    second.FColId = 2;
    // The criteria are members of the column. Adding an item to one of their lists is what makes
    // the criterion appear; the untouched ones, such as the top filter, leave no trace in the
    // output.
    second.FFilters.FFilterXpgList.Add()->FVal = U16("x");
    TCT_DateGroupItem& day = *second.FFilters.FDateGroupItemXpgList.Add();
    // Just the year and the grouping are set. The other parts of the date stay at 0 and are left
    // out, giving year="2024" dateTimeGrouping="year".
    day.FYear = 2024;
    day.FDateTimeGrouping = stdtgYear;
    // A second criterion in the same column. The writer does not choose between them: both are
    // expected, filters first.
    TCT_CustomFilter& cf = *second.FCustomFilters.FCustomFilterXpgList.Add();
    cf.FOperator = stfoLessThanOrEqual;
    cf.FVal = U16("7");
    TCT_SortCondition& cond = *af.FSortState.FSortConditionXpgList.Add();
    cond.FRef = U16("C2:C9");
    cond.FSortBy = stsbFontColor;
    cond.FDxfId = 1;
    // Set after the condition was added, to no effect on the result: the writer follows the
    // element's order, not the order in which the fields were filled.
    af.FSortState.FRef = U16("A2:C9");
    const std::string saved = d.SaveCompact<TCT_Worksheet>();
    // Every criterion that is set is written, in the column's order.
    EXPECT_NE(saved.find(
                  "<autoFilter ref=\"A1:C9\"><filterColumn colId=\"0\"/><filterColumn "
                  "colId=\"2\"><filters><filter val=\"x\"/><dateGroupItem year=\"2024\" "
                  "dateTimeGrouping=\"year\"/></filters><customFilters><customFilter "
                  "operator=\"lessThanOrEqual\" val=\"7\"/></customFilters></filterColumn>"
                  "<sortState ref=\"A2:C9\"><sortCondition sortBy=\"fontColor\" ref=\"C2:C9\" "
                  "dxfId=\"1\"/></sortState></autoFilter>"),
              std::string::npos)
        << saved;
}

// ---- declared counts ---------------------------------------------------------------------------

TEST(SmlRuleElements, EachClassDeclaresItsMarkupsCounts) {
    const struct {
        const char* name;
        const xpgPElement::TXpgClass& cls;
        // `elements` counts kinds of child, not how many may occur. cfRule has 5: formula,
        // colorScale, dataBar, iconSet and extLst. filterColumn has 7: its six criteria and
        // extLst. A class with 0 is a leaf, such as filter or sortCondition, and elements found
        // inside it are skipped silently.
        int elements, attributes;
    } classes[] = {
        {"cfvo", TCT_Cfvo::StaticClass(), 1, 3},
        {"colorScale", TCT_ColorScale::StaticClass(), 2, 0},
        {"dataBar", TCT_DataBar::StaticClass(), 2, 3},
        {"iconSet", TCT_IconSet::StaticClass(), 1, 4},
        {"cfRule", TCT_CfRule::StaticClass(), 5, 13},
        {"dataValidation", TCT_DataValidation::StaticClass(), 2, 13},
        {"autoFilter", TCT_AutoFilter::StaticClass(), 3, 1},
        {"filterColumn", TCT_FilterColumn::StaticClass(), 7, 3},
        {"filters", TCT_Filters::StaticClass(), 2, 2},
        {"filter", TCT_Filter::StaticClass(), 0, 1},
        {"dateGroupItem", TCT_DateGroupItem::StaticClass(), 0, 7},
        {"top10", TCT_Top10::StaticClass(), 0, 4},
        {"customFilters", TCT_CustomFilters::StaticClass(), 1, 1},
        {"customFilter", TCT_CustomFilter::StaticClass(), 0, 2},
        {"dynamicFilter", TCT_DynamicFilter::StaticClass(), 0, 3},
        {"colorFilter", TCT_ColorFilter::StaticClass(), 0, 2},
        {"iconFilter", TCT_IconFilter::StaticClass(), 0, 2},
        {"sortState", TCT_SortState::StaticClass(), 2, 4},
        {"sortCondition", TCT_SortCondition::StaticClass(), 0, 7},
    };
    // Both counts are checked for every class with the name attached, so one run shows each row
    // that no longer agrees.
    for (const auto& c : classes) {
        EXPECT_EQ(c.cls.elementCount, c.elements) << c.name;
        EXPECT_EQ(c.cls.attributeCount, c.attributes) << c.name;
    }
}

} // namespace xpgParserXLSX_rules_test

// The values of report cells: merging occurrences, texts, order, hashes and
// the comparison that folds equal rows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "base/format_settings.h"
#include "base/hash.h"
#include "report/xls/value.h"
#include "tests/report/values.h"

namespace xls_value_test {

using report_test::number;
using report_test::text;
using report_test::truth;
using xls::Value;

// Equal occurrences leave one value of its own type; the first differing one turns the value into
// a Text that joins the displayed forms with "; ". Each row's steps run in order on one Value,
// since the result depends on what came before.
TEST(Value, AddingOccurrencesKeepsOneValueOrListsThem) {
    using Step = std::function<void(Value&)>;
    // Each lambda fixes the argument type, so the right add overload is chosen and one table row
    // can mix texts, numbers and truths. Capturing the pointer is enough because string literals
    // live as long as the program.
    const auto addText = [](const char16_t* t) { return Step([t](Value& v) { v.add(t); }); };
    const auto addNumber = [](double x) { return Step([x](Value& v) { v.add(x); }); };
    const auto addBool = [](bool b) { return Step([b](Value& v) { v.add(b); }); };
    // A Text expects number 0 even when the list began with a number: 2.0, then 2.0000001 (same
    // when rounded), then 3.5 gives "2; 3.5" and number 0. A null text still counts as an
    // occurrence, giving Text with an empty string rather than Empty.
    const struct {
        std::vector<Step> steps;
        int32_t type;
        const char16_t* text;
        double number;
    } cases[] = {
        {{}, Value::Empty, u"", 0},
        {{addText(u"brick")}, Value::Text, u"brick", 0},
        {{addText(nullptr)}, Value::Text, u"", 0},
        {{addText(u"brick"), addText(u"brick")}, Value::Text, u"brick", 0},
        {{addText(u"brick"), addText(u"Brick")}, Value::Text, u"brick; Brick", 0},
        // A list is compared as a whole: a member met again is appended.
        {{addText(u"a"), addText(u"b"), addText(u"a")}, Value::Text, u"a; b; a", 0},
        // The first number is kept as it came; later ones are compared rounded.
        {{addNumber(2.0000004)}, Value::Number, u"", 2.0000004},
        {{addNumber(2.0), addNumber(2.0000001)}, Value::Number, u"", 2.0},
        {{addNumber(2.0), addNumber(2.0000001), addNumber(3.5)}, Value::Text, u"2; 3.5", 0},
        {{addNumber(1.0 / 3), addNumber(0.25)}, Value::Text, u"0.333333; 0.25", 0},
        {{addBool(true)}, Value::Bool, u"", 1},
        {{addBool(false), addBool(false)}, Value::Bool, u"", 0},
        {{addBool(true), addBool(false)}, Value::Text, u"yes; no", 0},
        {{addNumber(4), addText(u"x"), addBool(true)}, Value::Text, u"4; x; yes", 0},
        {{addText(u"x"), addNumber(1e20)}, Value::Text, u"x; 1E20", 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Value v;
        for (const Step& step : cases[i].steps)
            step(v);
        EXPECT_EQ(v.type, cases[i].type) << i;
        EXPECT_EQ(v.text, cases[i].text) << i;
        // An exact comparison on purpose: 2.0000004 has to be stored unrounded, and a later
        // 2.0000001 must not replace the 2.0 already held.
        EXPECT_EQ(v.number, cases[i].number) << i;
    }
}

TEST(Value, TextsOfValuesUseTheDisplaySeparatorAndFixedTruthTexts) {
    // FormatSettings is global, so it is put back for the tests that expect a decimal point. The
    // checks in between are EXPECT, not ASSERT, because a fatal failure would return before the
    // restore.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(number(2.5).toString(), u"2,5");
    // Six decimals are kept and trailing zeros dropped: 1234.56789012 rounds to 1234.567890 and
    // shows as 1234,56789.
    EXPECT_EQ(number(1234.56789012).toString(), u"1234,56789");
    // Rounds to zero, and the minus sign must go with it.
    EXPECT_EQ(number(-0.0000004).toString(), u"0");
    Value list = number(2);
    // Adding a differing number formats both into the stored text, so the separator must already
    // be set here.
    list.add(3.5);
    EXPECT_EQ(list.text, u"2; 3,5");
    FormatSettings = saved;
    EXPECT_EQ(truth(true).toString(), u"yes");
    EXPECT_EQ(truth(false).toString(), u"no");
    EXPECT_EQ(Value().toString(), u"");
    EXPECT_EQ(text(u"Wand").toString(), u"Wand");
}

TEST(Value, OrderByTypeThenByTextOrNumber) {
    // Equal values must be less in neither direction, which is why several pairs appear both ways
    // round. 4199.999999999958 and 4200.000000000004 both show as 4200 and tie, while 4200.000001
    // differs in the sixth decimal. NaN sorts after numbers, so comparisons with it still have a
    // fixed answer.
    const struct {
        Value a, b;
        bool less;
    } cases[] = {
        {Value(), Value(), false},
        {text(u""), text(u"a"), true},
        {text(u"a"), text(u""), false},
        {text(u"b"), text(u"B"), true}, // lower case first
        {text(u"B"), text(u"c"), true}, // letters before case
        {text(u"Wall"), text(u"Wall"), false},
        {number(2), number(2.5), true},
        {number(2.5), number(2), false},
        {number(-1), number(0), true},
        // Numbers compare as they are shown: rounding noise is no order.
        {number(4199.999999999958), number(4200.000000000004), false},
        {number(4200.000000000004), number(4199.999999999958), false},
        {number(4199.999999999958), number(4200.000001), true},
        {number(0.0000004), number(-0.0000004), false},
        {truth(false), truth(true), true},
        {truth(true), truth(true), false},
        // Different types compare as texts: "10" before "9", "yes" after "2".
        {number(10), text(u"9"), true},
        {text(u"9"), number(10), false},
        {number(2), truth(true), true},
        {Value(), number(0), true}, // "" before "0"
        {number(std::numeric_limits<double>::quiet_NaN()), number(1), false},
        {number(1), number(std::numeric_limits<double>::quiet_NaN()), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].a < cases[i].b, cases[i].less) << i;
}

TEST(Value, HashesChainTheBaseLibrarysSteps) {
    // The running hash goes in and the extended one comes out. An empty value returns it
    // unchanged, so it adds nothing to the hash of a row.
    const uint64_t h = 1;
    EXPECT_EQ(text(u"Wand").calcAddHash(h), calc_add_hash64(h, u"Wand"));
    EXPECT_EQ(Value().calcAddHash(h), h);
    EXPECT_EQ(number(2.0000004).calcAddHash(h), calc_add_hash64(h, 2.0));
    EXPECT_EQ(truth(true).calcAddHash(h), calc_add_hash64(h, true));
    // Numbers enter by their whole part: the hash alone cannot tell 2.0 from
    // 2.5, which is why rows are compared by their values.
    EXPECT_EQ(number(2.0).calcAddHash(h), number(2.5).calcAddHash(h));
}

TEST(Value, SameValueComparesWhatCellsShow) {
    // An empty text equals an Empty value although the types differ, as both show nothing.
    // Otherwise the type counts: number 2 is not text "2", and true is not 1.
    const struct {
        Value a, b;
        bool same;
    } cases[] = {
        {number(2.0), number(2.5), false}, {number(2.0), number(2.0000001), true},
        {number(0.0), number(-0.0), true}, {text(u"a"), text(u"A"), false},
        {text(u"a"), text(u"a"), true},    {text(u""), Value(), true},
        {Value(), Value(), true},          {number(2), text(u"2"), false},
        {truth(true), truth(true), true},  {truth(true), number(1), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(xls::sameValue(cases[i].a, cases[i].b), cases[i].same) << i;
        // Checked in both orders, because folding rows must not depend on which row came first.
        EXPECT_EQ(xls::sameValue(cases[i].b, cases[i].a), cases[i].same) << i;
    }
}

} // namespace xls_value_test

// Comparisons: the rules that match one value, the value texts a comparison
// derives, and each kind against the stand-in host's model.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/format_settings.h"
#include "report/objects/info.h"
#include "report/objects/value.h"
#include "report/predicate/predicate_with_value.h"
#include "tests/report/report_host.h"

namespace predicate_with_value_test {

namespace {

using namespace predicate;
using objects::Value;

// Tests comparisons on two levels. The first part needs no model: small helpers build typed values
// and PropertyValue comparisons, and tables state which pairs match, how a value text yields a
// number and a truth value, and how wildcards are searched. The second part opens fixture models
// and runs complete predicates over the objects of the global objectsInfo, comparing the matched
// ids. The model has to be opened before evaluating, since the predicates read from the one that
// is current.
Value valueOf(int32_t type, double number, const char16_t* text = nullptr) {
    Value value;
    value.internalSetValue(type, number, text);
    return value;
}
Value text(const char16_t* t) {
    return valueOf(Value::Text, 0, t);
}
Value real(double x) {
    return valueOf(Value::Real, x);
}
Value integer(double x) {
    return valueOf(Value::Integer, x);
}
Value truth(bool b) {
    // A truth value travels in the number as 1 or 0, which is why it can also equal the numeric
    // value "1".
    return valueOf(Value::Bool, b ? 1 : 0);
}
// Not the same as an empty text: that reads as 0 and can be compared, while this one satisfies no
// operation but Any.
Value none() {
    return valueOf(Value::NoValue, 0);
}

// PropertyValue stands in for the other kinds, as matchValue is called on it directly and needs no
// object from a model.
std::unique_ptr<PropertyValue> comparison(Operation operation, const char16_t* value) {
    auto predicate = std::make_unique<PropertyValue>();
    predicate->setOperation(operation);
    predicate->setValue(value);
    return predicate;
}

TEST(Comparison, MatchValueTable) {
    using enum Operation;
    // Numbers count as equal within a tolerance: 2.500004 differs from 2.5 by 0.000004 and passes,
    // 2.50002 by 0.00002 and fails. Only the predicate's own text is calculated: "10-20" becomes
    // -10 and equals the number -10, but the object text "5-15" is not calculated and so does not
    // equal it.
    const struct {
        Operation operation;
        const char16_t* value;
        Value object;
        bool expected;
    } cases[] = {
        // Numbers are equal within 0.00001.
        {Equal, u"2.5", real(2.500004), true},
        {Equal, u"2.5", real(2.50002), false},
        {NotEqual, u"2.5", real(2.500004), false},
        {NotEqual, u"2.5", real(2.50002), true},
        {Lower, u"1", real(0.4), true},
        {LowerEqual, u"1", integer(1), true},
        {GreaterEqual, u"2", integer(1), false},
        {Greater, u"2*1.5", real(3.5), true}, // the predicate's value is an expression
        {Equal, u"1", truth(true), true},
        // A text holding a plain number compares as that number...
        {Greater, u"10", text(u"12"), true},
        {Greater, u"10", text(u"9"), false},
        {Equal, u"1e3", text(u" 1000 "), true},
        // ...any other text as a text, which knows no order.
        {Greater, u"10", text(u"abc"), false},
        {Equal, u"10-20", text(u"5-15"), false},
        {Equal, u"10-20", text(u"10-20"), true},
        {Equal, u"-10", text(u"10-20"), false},
        {Equal, u"10-20", real(-10), true},
        // Truth values by Equal and NotEqual only.
        {Equal, u"Yes", truth(true), true},
        {NotEqual, u"Yes", truth(true), false},
        {Equal, u"no", truth(true), false},
        {Equal, u"FALSE", truth(false), true},
        {Match, u"yes", truth(true), false},
        {Greater, u"yes", truth(true), false},
        // Texts without regard to case.
        {Equal, u"ABC", text(u"abc"), true},
        {Equal, u"ä ÖSTERREICH", text(u"Ä österreich"), true},
        {Equal, u"Этаж", text(u"ЭТАЖ"), true},
        {NotEqual, u"ABC", text(u"abd"), true},
        {Match, u"wall", text(u"Curtain WALL"), true},
        {NotMatch, u"wall", text(u"Curtain WALL"), false},
        {Greater, u"abc", text(u"abd"), false},
        {Equal, u"", text(u""), true},
        // Numbers compared as texts.
        {Match, u"2.5", real(2.5), true},
        {Match, u"3", integer(1234), true},
        {Equal, u"abc", real(2.5), false},
        {NotEqual, u"abc", real(2.5), true},
        // No value matches only Any.
        {Any, u"", none(), true},
        {Equal, u"", none(), false},
        {NotEqual, u"x", none(), false},
        {NotMatch, u"x", none(), false},
    };
    // A pair that cannot be ordered makes Greater false and raises no error. A missing value fails
    // NotEqual and NotMatch as well, so those two do not select objects that lack the value.
    for (const auto& c : cases) {
        // The message narrows each UTF-16 code unit to one char, so only ASCII values are readable
        // in it; the comparison itself is not affected.
        EXPECT_EQ(comparison(c.operation, c.value)->matchValue(c.object), c.expected)
            << conversion::operationToString(c.operation) << " '"
            << std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value))
            << "' against type " << c.object.type << " number " << c.object.number;
    }
}

// Models from comma-decimal locales write numbers as "2,5"; an object's text
// is read as a number when it is a plain number with either separator or
// empty, never as an expression.
TEST(Comparison, TextsWithADecimalCommaOrPointEmptyTextsAndExpressions) {
    using enum Operation;
    // Either separator may be used on either side, but only one in a number: "1,5e3" is 1500,
    // while "1,000.5" has two and is compared as a text. It therefore equals only the same text
    // and is not greater than 1. Blank texts read as 0, so they pass Greater than -1 and fail
    // NotEqual 0.
    const struct {
        Operation operation;
        const char16_t* value;
        Value object;
        bool expected;
    } cases[] = {
        // Comma and point decimals.
        {Greater, u"2", text(u"2,5"), true},
        {Greater, u"2", text(u"2.5"), true},
        {Lower, u"2", text(u"2,5"), false},
        {Equal, u"2.5", text(u"2,5"), true},
        {Equal, u"2,5", text(u"2.5"), true},
        {Equal, u"2,5", text(u" 2,500004 "), true},
        {NotEqual, u"2,5", text(u"2,50002"), true},
        {Equal, u"2,5", real(2.5), true},
        {Lower, u"0", text(u"-0,5"), true},
        {GreaterEqual, u"1500", text(u"1,5e3"), true},
        {Greater, u"0", text(u",5"), true},
        // More than one separator is no number: compared as a text.
        {Equal, u"1.5", text(u"1,5,0"), false},
        {Greater, u"1", text(u"1,000.5"), false},
        {Equal, u"1,000.5", text(u"1,000.5"), true},
        // Empty texts read as 0.
        {Equal, u"0", text(u""), true},
        {Equal, u"0", text(u"   "), true},
        {Greater, u"-1", text(u""), true},
        {Greater, u"0", text(u""), false},
        {NotEqual, u"0", text(u""), false},
        // An empty value is the number 0.
        {Equal, u"", real(0), true},
        {Equal, u"", integer(2), false},
        {NotEqual, u"", real(2), true},
        {Equal, u"", text(u""), true},
        {Equal, u"", text(u"0,0"), true},
        {Equal, u"", text(u"abc"), false},
        {NotEqual, u"", text(u"abc"), true},
        {Equal, u"", truth(false), true},
        // Expressions in an object's text stay texts.
        {Equal, u"10-20", text(u"10-20"), true},
        {Equal, u"-10", text(u"10-20"), false},
        {Greater, u"0", text(u"2*3"), false},
        {Equal, u"5", text(u"2,5+2,5"), false},
        {Greater, u"0", text(u"2,5 m"), false},
        // Patterns compare the text as it stands.
        {Match, u"2,5", text(u"2,5"), true},
        {Match, u"2.5", text(u"2,5"), false},
    };
    // Calculating object texts would change several rows: "2*3" would be 6 and pass Greater than
    // 0, and "2,5+2,5" would equal 5. "2,5 m" fails too, since the unit makes it a text. Match
    // skips the conversion to numbers, so the pattern "2.5" does not find "2,5".
    for (const auto& c : cases) {
        EXPECT_EQ(comparison(c.operation, c.value)->matchValue(c.object), c.expected)
            << conversion::operationToString(c.operation) << " '"
            << std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value))
            << "' against type " << c.object.type << " text '"
            << (c.object.text ? std::string(c.object.text,
                                            c.object.text +
                                                std::char_traits<char16_t>::length(c.object.text))
                              : std::string())
            << "'";
    }
}

TEST(Comparison, NumbersComparedAsTextsUseTheDisplaySeparator) {
    // The separator is a global setting that other tests share, so it is kept here and put back
    // below. The checks in between use EXPECT, which carries on after a failure; an ASSERT would
    // leave the function with the comma still set.
    const char16_t saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = u',';
    // The number 2.5 is turned into the text "2,5" before the pattern is searched in it, so a
    // pattern with a point no longer finds it.
    EXPECT_TRUE(comparison(Operation::Match, u"2,5")->matchValue(real(2.5)));
    EXPECT_FALSE(comparison(Operation::Match, u"2.5")->matchValue(real(2.5)));
    // Has to come before the last check, whose pattern is written with a point.
    FormatSettings.DecimalSeparator = saved;
    // Without the six-decimal rounding of the value's own text.
    EXPECT_TRUE(comparison(Operation::Match, u"2.5000004")->matchValue(real(2.5000004)));
}

TEST(Comparison, WildcardsInTheValue) {
    // "?" stands for exactly one character, and the pattern may be found anywhere in the text:
    // "wa?l" finds "wail" inside "a wail", and "*wall" finds "wallpaper" because nothing ties it
    // to the end. A blank also matches a tab. Characters with a meaning in regular expressions are
    // taken literally, so "1+1" does not find "11".
    const struct {
        const char16_t* value;
        const char16_t* text;
        bool found;
    } cases[] = {
        {u"wa?l", u"Wall", true},        {u"wa?l", u"a wail", true},
        {u"wa?l", u"well", false},       {u"*wall*", u"drywall panel", true},
        {u"*wall", u"wallpaper", true},  {u"wa l", u"WA\tL", true},
        {u"1+1", u"11", false},          {u"(a)", u"x(A)x", true},
        {u"", u"anything", true},        {u"Этаж ?", u"этаж 2", true},
        {u"a?b", u"a\U0001F9F1b", true}, // one character, two code units
    };
    for (const auto& c : cases) {
        Name name; // Match
        name.setValue(c.value);
        EXPECT_EQ(name.matchTextValue(c.text), c.found);
        // The operation changes after the value was set, and the same pattern must serve both;
        // NotMatch is the exact opposite in each row.
        name.setOperation(Operation::NotMatch);
        EXPECT_EQ(name.matchTextValue(c.text), !c.found);
    }
}

TEST(Comparison, ANewComparisonMatchesAsItWillAfterASaveAndLoad) {
    for (Operation operation : {Operation::Match, Operation::NotMatch}) {
        // Three ways lead to a comparison without a value: the constructor, the factory and
        // reading from XML. Only in the last is a value text read, so the other two must already
        // start with a pattern that behaves like the one built from an empty text.
        Description fresh; // Match, no value
        fresh.setOperation(operation);
        auto created = create(Type::Description);
        auto& made = static_cast<Description&>(*created);
        made.setOperation(operation);

        TXMLDocument document;
        made.writeAsChild(document.CreateDocumentElement("Root"));
        TXMLDocument loaded;
        // Going through the text, and not passing the node on directly, makes this a real save and
        // load.
        loaded.LoadFromXML(document.SaveToXML());
        Description read;
        // Given the root, it finds the Description element among the children by itself.
        read.readAsChild(loaded.DocumentElement());

        const bool expected = operation == Operation::Match; // the empty pattern is everywhere
        for (const PredicateWithValue* predicate :
             std::initializer_list<const PredicateWithValue*>{&fresh, &made, &read}) {
            EXPECT_EQ(predicate->matchTextValue(u"anything"), expected);
            // An empty text contains the empty pattern as well, so Match holds even here and
            // NotMatch fails.
            EXPECT_EQ(predicate->matchTextValue(u""), expected);
        }
    }
}

TEST(Comparison, TheValueTextDerivesNumberAndTruthValue) {
    // Each text is tried as a number and as a truth value independently: "1" is both, "2.5" only a
    // number, "Yes" only a truth value. NoNumber and 2 mark a text that did not convert. The whole
    // text has to be the word, so "yes please" gives 2.
    const struct {
        const char16_t* text;
        double number;
        int32_t truth;
    } cases[] = {
        {u"2.5", 2.5, 2},
        {u"2*3", 6, 2},
        {u"1", 1, 1},
        {u"0", 0, 0},
        {u"Yes", PredicateWithValue::NoNumber, 1},
        {u"FALSE", PredicateWithValue::NoNumber, 0},
        {u"IfcWall", PredicateWithValue::NoNumber, 2},
        {u"", 0, 2}, // the interpreter reads an empty text as 0
        {u"2,5", 2.5, 2},
        {u"yes please", PredicateWithValue::NoNumber, 2},
    };
    for (const auto& c : cases) {
        Entity entity;
        // This first value converts to neither, so the second call must derive both results afresh
        // and cannot pass with what was left from construction.
        entity.setValue(u"something else");
        entity.setValue(c.text);
        EXPECT_EQ(entity.getNumber(), c.number);
        EXPECT_EQ(entity.getBoolValue(), c.truth);
        EXPECT_EQ(PredicateWithValue::tryParseBool(c.text), c.truth);
    }
    // Stars are put around a text only if it has none of its own and is not empty; "wa*ll" stays
    // as written.
    EXPECT_EQ(getTextWithStars(u""), u"");
    EXPECT_EQ(getTextWithStars(u"wall"), u"*wall*");
    EXPECT_EQ(getTextWithStars(u"wa*ll"), u"wa*ll");
    EXPECT_TRUE(isStringOperation(Operation::NotMatch));
    EXPECT_FALSE(isStringOperation(Operation::Greater));
    // The bare forms follow the same rules.
    EXPECT_TRUE(comparison(Operation::Lower, u"3")->matchNumberValue(2.99));
    EXPECT_TRUE(comparison(Operation::Equal, u"no")->matchBoolValue(false));
    // Match is a text operation and does not apply to truth values, even though the value "no"
    // agrees with false.
    EXPECT_FALSE(comparison(Operation::Match, u"no")->matchBoolValue(false));
    EXPECT_TRUE(comparison(Operation::Match, u"al")->matchRegex(u"WALL"));
}

// --- The kinds against the host's model ---------------------------------------------

// The ids of the model's objects that the predicate matches, in model order.
std::vector<uint64_t> matching(const Predicate& predicate) {
    // Model order is kept, so the lists in the table below must name the ids in the same order.
    std::vector<uint64_t> ids;
    // The global is filled when a model is opened; the result always refers to the model opened
    // last.
    for (uint64_t id : objectsInfo.allObjects)
        if (predicate.evaluate(id)) ids.push_back(id);
    return ids;
}

// Builds a comparison of any kind as a base pointer, so that different kinds fit in one table. The
// optional function runs last and sees the concrete type, which is how the SimpleProperty rows set
// propertyName; it is tested first because calling an empty std::function throws.
template <class Kind>
std::unique_ptr<Predicate> kind(Operation operation, const char16_t* value,
                                std::function<void(Kind&)> more = {}) {
    auto predicate = std::make_unique<Kind>();
    predicate->setOperation(operation);
    predicate->setValue(value);
    if (more) more(*predicate);
    return predicate;
}

// Switching off one half leaves the other to decide alone, so the text given for an inactive half
// plays no part in the result.
std::unique_ptr<Predicate> property(Operation nameOperation, const char16_t* name,
                                    Operation valueOperation, const char16_t* value,
                                    bool nameActive = true, bool valueActive = true) {
    auto predicate = std::make_unique<Property>();
    predicate->name.setOperation(nameOperation);
    predicate->name.setValue(name);
    predicate->name.active = nameActive;
    predicate->value.setOperation(valueOperation);
    predicate->value.setValue(value);
    predicate->value.active = valueActive;
    return predicate;
}

// The operations stay at their defaults, Equal for the name and Match for the reference. That is
// why "barrier" can be a mere part of the reference, while the name has to be complete.
std::unique_ptr<Predicate> classification(const char16_t* name, const char16_t* reference,
                                          bool nameActive = true, bool referenceActive = true) {
    auto predicate = std::make_unique<Classification>();
    predicate->name.setValue(name);
    predicate->name.active = nameActive;
    predicate->reference.setValue(reference);
    predicate->reference.active = referenceActive;
    return predicate;
}

TEST(ComparisonKinds, EachKindReadsItsAttributeFromTheHost) {
    using enum Operation;
    // Takes the finished predicate over and hands it back, so that a negated case still fits on
    // one table row.
    auto negated = [](std::unique_ptr<Predicate> predicate) {
        predicate->negation = true;
        return predicate;
    };
    // Object 13 appears under both Equal and NotEqual for brick, so it has more than one material
    // and it is enough that one of them passes. NotEqual thus does not mean "has no brick". A
    // negated Any gives the objects without a material, all but 11, 12 and 13.
    const struct {
        const char* model;
        std::unique_ptr<Predicate> predicate;
        // A property that is absent does not match, so negating the "Missing" row selects every
        // object. With name and value both inactive, a property predicate matches nothing,
        // although neither half would object.
        std::vector<uint64_t> ids;
    } cases[] = {
        {"host/structure.ifc", kind<Entity>(Equal, u"ifcbeam"), {11, 12, 16, 17, 18}},
        {"host/structure.ifc", kind<Entity>(Match, u"Storey"), {5, 6}},
        {"host/structure.ifc", kind<Name>(Match, u"member ?"), {11, 12}},
        {"host/structure.ifc", kind<Material>(Equal, u"brick"), {12, 13}},
        {"host/structure.ifc", kind<Material>(NotEqual, u"Brick"), {11, 13}},
        {"host/structure.ifc",
         negated(kind<Material>(Any, u"")),
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20}},
        {"host/structure.ifc", classification(u"Uniformat", u"B2010 Exterior"), {11, 12, 13}},
        {"host/values.ifc", kind<Description>(Equal, u"a WALL"), {6}},
        {"host/values.ifc", kind<Description>(NotMatch, u"wall"), {2, 3, 4, 5}},
        {"host/values.ifc",
         kind<SimpleProperty>(Equal, u"4000", [](auto& p) { p.propertyName = u"LENGTH"; }),
         {6}},
        {"host/values.ifc",
         kind<SimpleProperty>(Greater, u"5000", [](auto& p) { p.propertyName = u"Length"; }),
         {}},
        {"host/values.ifc",
         kind<SimpleProperty>(Equal, u"yes", [](auto& p) { p.propertyName = u"External"; }),
         {6}},
        {"host/values.ifc",
         negated(kind<SimpleProperty>(Equal, u"x", [](auto& p) { p.propertyName = u"Missing"; })),
         {2, 3, 4, 5, 6}},
        {"host/values.ifc", property(Equal, u"count", Equal, u"7"), {6}},
        {"host/values.ifc", property(Equal, u"Count", Greater, u"7"), {}},
        {"host/values.ifc", property(Equal, u"x", Equal, u"ACME", false, true), {6}},
        {"host/values.ifc", property(Match, u"weight", Any, u"", true, false), {6}},
        {"host/values.ifc", property(Equal, u"Count", Equal, u"7", false, false), {}},
        {"host/ifc4_features.ifc", classification(u"Uniclass", u"Ss_25"), {5}},
        {"host/ifc4_features.ifc", classification(u"x", u"barrier", false, true), {5}},
        {"host/ifc4_features.ifc", classification(u"Uniclass", u"", true, false), {5}},
        {"host/ifc4_features.ifc", classification(u"Uniclass", u"000"), {}},
    };
    for (const auto& c : cases) {
        // Opened anew for each row, since neighbouring rows may use different models and evaluate
        // takes only an id.
        report_test::openModel(report_test::fixture(c.model));
        EXPECT_EQ(matching(*c.predicate), c.ids)
            << c.model << ": " << conversion::typeToString(c.predicate->getType());
    }
}

} // namespace

} // namespace predicate_with_value_test

// Values of the object cache: their texts, their order in value sets and the
// keys of property maps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "report/objects/value.h"

namespace objects_value_test {

using objects::Value;

// Starts from a default Value, so the result depends on this one call alone.
Value valueOf(int32_t type, double number, const char16_t* text = nullptr) {
    Value value;
    value.internalSetValue(type, number, text);
    return value;
}

TEST(Value, TextsByType) {
    const char16_t* host_text = u"Beton";
    const struct {
        int32_t type;
        double number;
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {Value::Text, 0, host_text, u"Beton"},
        {Value::Text, 0, nullptr, u""},
        {Value::Real, 2.5000004, nullptr, u"2.5"},
        {Value::Real, -0.0000004, nullptr, u"0"},
        {Value::Real, 1234567.1234567, nullptr, u"1234567.123457"},
        {Value::Integer, 7.9, nullptr, u"7"},
        {Value::Integer, -7.9, nullptr, u"-7"},
        {Value::Integer, 5000000000.0, nullptr, u"5000000000"}, // not cut to 32 bits
        {Value::Integer, -9007199254740993.0, nullptr, u"-9007199254740992"},
        {Value::Bool, 0, nullptr, u"no"},
        {Value::Bool, -3, nullptr, u"yes"},
        {Value::Bool, std::nan(""), nullptr, u"yes"},
        {Value::NoValue, 5, nullptr, u""},
    };
    // Reals are rounded to six decimals and lose trailing zeros: 2.5000004 gives 2.5, and
    // -0.0000004 gives 0 without a sign. Integers are cut towards zero, so -7.9 gives -7. The
    // literal -9007199254740993.0 has no exact double and is already ...992 when passed in. NaN is
    // not equal to zero, hence "yes".
    for (const auto& c : cases) {
        const Value value = valueOf(c.type, c.number, c.text);
        EXPECT_EQ(value.type, c.type);
        EXPECT_EQ(UnicodeString(value.text), c.expected) << c.type << " " << c.number;
    }
    // Addresses are compared here, not characters: the value keeps the caller's pointer, so that
    // text must outlive it.
    EXPECT_EQ(valueOf(Value::Text, 0, host_text).text, host_text); // the host's own text
    EXPECT_EQ(valueOf(Value::Bool, 1).text, Value::YesString);
    EXPECT_EQ(valueOf(Value::NoValue, 0).text, Value::EmptyString);

    // One value is set three times, so what each call leaves untouched stays visible.
    Value text = valueOf(Value::Real, 3);
    text.internalSetValue(Value::Text, 9, u"x");
    EXPECT_EQ(text.number, 3); // a text keeps the number
    text.internalSetValue(42, 1, u"y");
    EXPECT_EQ(text.type, 42); // another type: only the type
    EXPECT_EQ(UnicodeString(text.text), u"x");
}

TEST(Value, NumbersWithEqualTextsShareOnePooledText) {
    // Comparing pointers is intended: both numbers format as "2.5" and must get the same pooled
    // address.
    EXPECT_EQ(valueOf(Value::Real, 2.5000004).text, valueOf(Value::Real, 2.5).text);
    EXPECT_EQ(valueOf(Value::Integer, 12).text, valueOf(Value::Integer, 12.7).text);
    EXPECT_NE(valueOf(Value::Real, 2.5).text, valueOf(Value::Real, 2.6).text);

    objects::ValueSet set;
    // The first three numbers all read 2.5 after rounding and make one entry. 9 comes before 10,
    // which an order by text would reverse.
    for (double x : {2.5, 2.5000004, 2.4999996, 10.0, 9.0})
        set.insert(valueOf(Value::Real, x));
    // The repeated "b" must be recognised by its characters, since equal literals need not share
    // an address.
    for (const char16_t* t : {u"b", u"a", u"b"})
        set.insert(valueOf(Value::Text, 0, t));
    // 1 and 2 both read "yes", so they make a single entry.
    set.insert(valueOf(Value::Bool, 1));
    set.insert(valueOf(Value::Bool, 2));
    std::u16string order;
    for (const Value& value : set)
        order += UnicodeString(value.text) + u";";
    // Reals by number; the rest by text.
    EXPECT_EQ(order, u"2.5;9;10;a;b;yes;");
}

TEST(PropertyMap, KeysByNameThenSetAndEmptySetsMatchAny) {
    // The map is filled with Qto first, so finding Pset for an open set shows that the key order
    // decides, not the order of insertion.
    objects::PropertyMap map;
    const char16_t* qto = u"Qto";
    const char16_t* pset = u"Pset";
    for (const auto& [set, name] :
         {std::pair{qto, u"Length"}, std::pair{pset, u"Length"}, std::pair{pset, u"Area"}}) {
        objects::Property property;
        property.set = set;
        property.name = name;
        map.try_emplace({set, name}, property);
    }
    EXPECT_EQ(map.size(), 3u); // one name in two sets: two entries
    EXPECT_EQ(UnicodeString(map.begin()->second.name), u"Area");
    const objects::Property* any = objects::findProperty(map, u"", u"Length");
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(UnicodeString(any->set), u"Pset"); // the first in the map's order
    // A null set name works like an empty one and leads to the same entry.
    EXPECT_EQ(objects::findProperty(map, nullptr, u"Length"), any);
    EXPECT_EQ(UnicodeString(objects::findProperty(map, u"Qto", u"Length")->set), u"Qto");
    EXPECT_EQ(objects::findProperty(map, u"Other", u"Length"), nullptr);
    // An empty set name leaves only the set open; the name itself must still match.
    EXPECT_EQ(objects::findProperty(map, u"", u"Volume"), nullptr);
}

} // namespace objects_value_test

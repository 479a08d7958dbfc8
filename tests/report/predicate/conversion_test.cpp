// The enumerations' text forms, which are element names and attribute
// values of the XML.
#include <gtest/gtest.h>

#include <string>

#include "report/predicate/conversion.h"

namespace conversion_test {

using namespace predicate;
using namespace predicate::conversion;

// Pins down the conversions between enumerators and their texts, in both directions. Consecutive
// numbers are compared with tables in numeric order, then numbers outside the range are cast, then
// texts are parsed that match, differ in case or are unknown. The expectations hold two rules: a
// number without an enumerator gives an empty text, and an unknown text gives a fallback value
// instead of an error.
TEST(Conversion, TypesAndElementNames) {
    // The position is the enumerator's number, so the order matters. "Name" stands at 4 and 6 and
    // "Bool" at 12 and 13, so these texts alone cannot give the number back.
    const char* texts[] = {"",
                           "Entity",
                           "SimpleProperty",
                           "Property",
                           "Name",
                           "Description",
                           "Name",
                           "Value",
                           "Material",
                           "Selector",
                           "Include",
                           "Exclude",
                           "Bool",
                           "Bool",
                           "List",
                           "Classification",
                           "ClassificationName",
                           "ClassificationReference"};
    for (int32_t number = 0; number < 18; ++number)
        EXPECT_STREQ(typeToString(static_cast<Type>(number)), texts[number]) << number;
    // 18 and -1 lie just outside 0 to 17, one at each end.
    EXPECT_STREQ(typeToString(static_cast<Type>(18)), "");
    EXPECT_STREQ(typeToString(static_cast<Type>(-1)), "");

    // Element names create: the parts of a property never, "Bool" an Or group.
    const struct {
        const char* text;
        Type type;
    } names[] = {{"Entity", Type::Entity},
                 {"Name", Type::Name},
                 {"Value", Type::None},
                 {"Bool", Type::Or},
                 {"Selector", Type::Selector},
                 {"List", Type::List},
                 {"ClassificationReference", Type::ClassificationReference},
                 {"entity", Type::None},
                 {"", Type::None}};
    for (const auto& n : names)
        EXPECT_EQ(stringToType(n.text), n.type) << n.text;
}

TEST(Conversion, OperationsModesAndGradientTypes) {
    const char* operations[] = {"Any",     "Equal",        "NotEqual", "Match",     "NotMatch",
                                "Greater", "GreaterEqual", "Lower",    "LowerEqual"};
    for (int32_t number = 0; number < 9; ++number) {
        EXPECT_STREQ(operationToString(static_cast<Operation>(number)), operations[number]);
        EXPECT_EQ(stringToOperation(std::string(operations[number])),
                  static_cast<Operation>(number));
    }
    EXPECT_STREQ(operationToString(static_cast<Operation>(9)), "");
    // Parsing respects case, so a miswritten operation ends up the same as a written "Any".
    EXPECT_EQ(stringToOperation(std::string("equal")), Operation::Any);
    EXPECT_EQ(stringToOperation(UnicodeString(u"Lower")), Operation::Lower);
    EXPECT_EQ(stringToOperation(UnicodeString(u"Lowér")), Operation::Any);

    EXPECT_STREQ(modeToString(Mode::Custom), "Custom");
    EXPECT_STREQ(modeToString(static_cast<Mode>(5)), "");
    EXPECT_EQ(stringToMode(UnicodeString(u"List")), Mode::List);
    // Modes fall back to All.
    EXPECT_EQ(stringToMode(UnicodeString(u"list")), Mode::All);

    EXPECT_STREQ(gradientTypeToString(GradientType::Discreet), "Discreet");
    EXPECT_STREQ(gradientTypeToString(static_cast<GradientType>(3)), "");
    EXPECT_EQ(stringToGradientType(UnicodeString(u"List")), GradientType::List);
    // The stored spelling is "Discreet"; any correction of it would make existing texts fall back
    // to Continuous.
    EXPECT_EQ(stringToGradientType(UnicodeString(u"Discrete")), GradientType::Continuous);
}

} // namespace conversion_test

/*
 * Creates random GUIDs and converts them to and from text, comparing the structures byte by byte.
 * The braced form is written in upper case and read in either case; the form without braces is
 * written in lower case and refused by the reader.
 */
#include "platform/win/guid.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace win;

TEST(Guid, VersionFourAndTextForms) {
    GUID a{}, b{};
    ASSERT_TRUE(create_guid(a));
    ASSERT_TRUE(create_guid(b));
    EXPECT_NE(std::memcmp(&a, &b, sizeof a), 0);
    // The top four bits of Data3 hold the version, and the top two bits of Data4[0] must be binary
    // 10, the standard variant.
    EXPECT_EQ(a.Data3 >> 12, 4);
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);

    const GUID fixed{0x01234567, 0x89AB, 0x4DEF, {0x8A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78}};
    EXPECT_EQ(guid_to_string(fixed), u"{01234567-89AB-4DEF-8ABC-DEF012345678}");
    EXPECT_EQ(uuid_to_string(fixed), u"01234567-89ab-4def-8abc-def012345678");
}

TEST(Guid, ReadsTheBracedFormOnly) {
    const GUID fixed{0x01234567, 0x89AB, 0x4DEF, {0x8A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78}};
    for (const char16_t* text :
         {u"{01234567-89AB-4DEF-8ABC-DEF012345678}", u"{01234567-89ab-4def-8abc-def012345678}"}) {
        GUID read{};
        ASSERT_TRUE(string_to_guid(text, read)) << std::u16string(text).size();
        EXPECT_EQ(std::memcmp(&read, &fixed, sizeof read), 0);
    }
    GUID created{};
    ASSERT_TRUE(create_guid(created));
    GUID back{};
    ASSERT_TRUE(string_to_guid(guid_to_string(created), back));
    EXPECT_EQ(std::memcmp(&created, &back, sizeof back), 0);

    // Covers missing braces, one digit too few or too many, a wrong separator, a letter beyond F
    // and a blank in place of a digit.
    for (const char16_t* text :
         {u"", u"01234567-89AB-4DEF-8ABC-DEF012345678", u"{01234567-89AB-4DEF-8ABC-DEF01234567}",
          u"{01234567-89AB-4DEF-8ABC-DEF0123456789}", u"{01234567+89AB-4DEF-8ABC-DEF012345678}",
          u"{0123456G-89AB-4DEF-8ABC-DEF012345678}", u"{ 1234567-89AB-4DEF-8ABC-DEF012345678}"}) {
        // Starts with a known value, to show that a failed read leaves the output untouched.
        GUID unchanged = fixed;
        EXPECT_FALSE(string_to_guid(text, unchanged)) << std::u16string(text).size();
        EXPECT_EQ(std::memcmp(&unchanged, &fixed, sizeof fixed), 0);
    }
}

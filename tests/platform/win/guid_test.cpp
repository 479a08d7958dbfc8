#include "platform/win/guid.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace win;

TEST(Guid, VersionFourAndTextForms) {
    GUID a{}, b{};
    ASSERT_TRUE(create_guid(a));
    ASSERT_TRUE(create_guid(b));
    EXPECT_NE(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(a.Data3 >> 12, 4);
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);

    const GUID fixed{0x01234567, 0x89AB, 0x4DEF, {0x8A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78}};
    EXPECT_EQ(guid_to_string(fixed), u"{01234567-89AB-4DEF-8ABC-DEF012345678}");
    EXPECT_EQ(uuid_to_string(fixed), u"01234567-89ab-4def-8abc-def012345678");
}

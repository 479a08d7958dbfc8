/*
 * Checks a list that keeps the latest value first, trims it, skips blanks and drops the oldest
 * beyond its limit.
 */
#include <gtest/gtest.h>

#include "base/qv_config_list.h"
#include "tests/common/temp_dir.h"

TEST(QvConfigList, MostRecentlyUsed) {
    QV_config_list list(3);
    list.AddValue(u"  a ");
    list.AddValue(u" \t ");
    list.AddValue(u"b");
    list.AddValue(u"c");
    list.AddValue(u"A"); // equal without regard to case: moves to the front
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], u"A");
    EXPECT_EQ(list[1], u"c");
    list.AddValue(u"d");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list[2], u"c"); // b dropped
    list.DeleteValue(u"C");
    EXPECT_EQ(list.Count(), 2);

    TStringList more;
    more.Add(u"x");
    more.Add(u"y");
    QV_config_list unlimited;
    unlimited.AddValues(more);
    // Values go in one by one at the front, so the last one added leads.
    EXPECT_EQ(unlimited[0], u"y");

    TempDir dir;
    dir.write("real.txt", "");
    QV_config_list files;
    files.Add(dir.wide("gone1"));
    files.Add(dir.wide("gone2"));
    files.Add(dir.wide("real.txt"));
    files.Add(dir.wide("gone3"));
    files.DeleteInvalidFiles();
    // The missing names ahead of real.txt go, while gone3, behind it, stays.
    ASSERT_EQ(files.Count(), 2);
    EXPECT_EQ(files[0], dir.wide("real.txt"));
}

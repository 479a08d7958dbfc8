/*
 * Tests golden::Compare on files in a temporary directory passed as its root, away from the real
 * golden files. Each test sets or clears the variable that chooses between comparing and writing.
 */
#include "tests/common/golden.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/common/temp_dir.h"

namespace golden_test {

TEST(Golden, TheSameTextMatches) {
    const TempDir dir;
    dir.write("a.txt", "one\ntwo\n");
    // Updating() goes by the variable's mere presence; were it set, Compare would overwrite a.txt
    // and pass without comparing.
    const ScopedEnv off("TAVRO_UPDATE_GOLDENS", nullptr);
    EXPECT_EQ(golden::Compare("one\ntwo\n", "a.txt", dir.path()), "");
}

TEST(Golden, ADifferenceNamesItsLineBothTextsAndWhereTheTextIs) {
    const TempDir dir;
    dir.write("a.txt", "one\ntwo\nthree\n");
    const ScopedEnv off("TAVRO_UPDATE_GOLDENS", nullptr);
    const std::string failure = golden::Compare("one\ntwo\nTHREE\n", "a.txt", dir.path());
    EXPECT_EQ(failure.substr(0, failure.find("\nthe whole")),
              "a.txt differs from line 3\n  golden: three\n  actual: THREE");
    // The path ends the message; the file must be read before the next Compare, which overwrites
    // the same actual_a.txt.
    const std::string kept = failure.substr(failure.find(" is in ") + 7);
    EXPECT_EQ(read_file(kept), "one\ntwo\nTHREE\n");
    // A text cut short differs where it ends.
    EXPECT_NE(golden::Compare("one\n", "a.txt", dir.path())
                  .find("line 2\n  golden: two\n  actual: (end of text)"),
              std::string::npos);
}

TEST(Golden, AMissingFileFailsAndSaysHowToMakeIt) {
    const TempDir dir;
    const ScopedEnv off("TAVRO_UPDATE_GOLDENS", nullptr);
    EXPECT_NE(golden::Compare("x", "none.txt", dir.path()).find("TAVRO_UPDATE_GOLDENS=1"),
              std::string::npos);
}

TEST(Golden, UpdatingWritesTheFile) {
    const TempDir dir;
    // Differs from the new text, so a mere comparison would fail below.
    dir.write("a.txt", "old\n");
    {
        const ScopedEnv on("TAVRO_UPDATE_GOLDENS", "1");
        EXPECT_EQ(golden::Compare("new\n", "a.txt", dir.path()), "");
    }
    EXPECT_EQ(read_file(dir / "a.txt"), "new\n");
    EXPECT_EQ(golden::Compare("new\n", "a.txt", dir.path()), "");
}

} // namespace golden_test

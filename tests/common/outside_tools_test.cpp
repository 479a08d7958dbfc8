/*
 * Checks the tool lookup against programs expected on the machine, made-up names that cannot be
 * found, and changed environment variables. The expected texts are compared whole, so rewording a
 * reason in WhyMissing or its separator in Missing breaks these tests. Answers are kept for the
 * whole process, keyed by program, PATH and modules, so tests naming the same tool can share one.
 */
#include "tests/common/outside_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/common/temp_dir.h"

namespace outside_tools_test {

using outside_tools::Missing;
using outside_tools::Tool;

TEST(OutsideTools, AProgramIsFoundOnPathOrByItsPath) {
    EXPECT_EQ(Missing({Tool{"/bin/sh", {}, "dash"}}), "");
    EXPECT_EQ(Missing({Tool{"sh", {}, "dash"}}), "");
    EXPECT_EQ(Missing({Tool{"/no/such/program", {}, "nothing"}}),
              "/no/such/program is not installed (nothing)");
}

TEST(OutsideTools, AProgramHiddenFromPathIsMissing) {
    const TempDir empty;
    // The new PATH gives a new key, so an answer found for sh under the old PATH is not reused.
    // Declared after the folder, this is destroyed first: PATH is restored before the folder goes.
    const ScopedEnv path("PATH", empty.path().c_str());
    EXPECT_EQ(Missing({Tool{"sh", {}, "dash"}}), "sh is not installed (dash)");
    // A folder of that name is no program.
    std::filesystem::create_directory(empty / "sh");
    EXPECT_EQ(Missing({Tool{"sh", {}, "dash"}}), "sh is not installed (dash)");
}

TEST(OutsideTools, APythonModuleCountsOnlyWhenItImports) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // Both modules go into one start of Python, as "import json, zipfile".
    EXPECT_EQ(Missing({Tool{"/usr/bin/python3", {"json", "zipfile"}, "python3"}}), "");
    EXPECT_EQ(Missing({Tool{"/usr/bin/python3", {"no_such_module_here"}, "python3-nothing"}}),
              "Python cannot import no_such_module_here (python3-nothing)");
}

TEST(OutsideTools, EveryMissingToolIsNamed) {
    // The tool that is there sits in the middle: its empty reason must add no second "; ".
    EXPECT_EQ(
        Missing({Tool{"/no/a", {}, "pa"}, Tool{"/bin/sh", {}, "dash"}, Tool{"/no/b", {}, "pb"}}),
        "/no/a is not installed (pa); /no/b is not installed (pb)");
}

TEST(OutsideTools, LeftOutChecksAreNotedOnce) {
    outside_tools::LeftOut left_out;
    EXPECT_TRUE(left_out.Have({Tool{"/bin/sh", {}, "dash"}}));
    EXPECT_EQ(left_out.reasons, "");
    EXPECT_FALSE(left_out.Have({Tool{"/no/a", {}, "pa"}}));
    // Still false, but the reason is already in the text and is not added again.
    EXPECT_FALSE(left_out.Have({Tool{"/no/a", {}, "pa"}}));
    EXPECT_FALSE(left_out.Have({Tool{"/no/b", {}, "pb"}}));
    EXPECT_EQ(left_out.reasons, "/no/a is not installed (pa); /no/b is not installed (pb)");
}

// The switch turns off the programs that only read back what a test wrote,
// and nothing else; any other value leaves them as they are.
TEST(OutsideTools, TheReadersSwitchLeavesOutOnlyTheReaders) {
    const std::string off = "not run: outside readers are off (TAVRO_OUTSIDE_READERS=0)";
    {
        const ScopedEnv readers("TAVRO_OUTSIDE_READERS", "0");
        EXPECT_TRUE(outside_tools::ReadersOff());
        // The switch is looked at before any search, so this holds whether or not LibreOffice is
        // installed.
        EXPECT_EQ(outside_tools::WhyMissing(outside_tools::libreoffice), "libreoffice-calc " + off);
        EXPECT_EQ(outside_tools::WhyMissing(outside_tools::openpyxl), "python3-openpyxl " + off);
        EXPECT_EQ(Missing({Tool{"/bin/sh", {}, "dash"}}), "");
        EXPECT_EQ(Missing({Tool{"/bin/sh", {}, "dash", true}}), "dash " + off);
        // openpyxl making a test's input is no reader.
        EXPECT_EQ(outside_tools::WhyMissing(outside_tools::openpyxl_maker).find(off),
                  std::string::npos);
        outside_tools::LeftOut left_out;
        EXPECT_FALSE(left_out.Have({outside_tools::libreoffice}));
        EXPECT_EQ(left_out.reasons, "libreoffice-calc " + off);
    }
    for (const char* value : {"1", "", "no"}) {
        const ScopedEnv readers("TAVRO_OUTSIDE_READERS", value);
        EXPECT_FALSE(outside_tools::ReadersOff()) << value;
        // The switch's reason is never stored, so the same tool is there again once the value is
        // not "0".
        EXPECT_EQ(Missing({Tool{"/bin/sh", {}, "dash", true}}), "") << value;
        // LibreOffice may really be missing here, so only the switch's reason is ruled out.
        EXPECT_EQ(outside_tools::WhyMissing(outside_tools::libreoffice).find(off),
                  std::string::npos)
            << value;
    }
}

} // namespace outside_tools_test

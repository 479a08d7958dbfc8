#include "tests/common/run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

TEST(RunProgram, DrainsBothOutputsSoAChildFillingOneNeverHangs) {
    // 1 MiB to standard error before anything to standard output: far more
    // than a pipe holds, so a runner reading one stream to its end first would
    // wait for ever.
    const ProgramResult run = run_program(
        {"/bin/sh", "-c", "head -c 1048576 /dev/zero >&2; head -c 300000 /dev/zero; exit 3"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err.size(), 1048576u);
    EXPECT_EQ(run.out.size(), 300000u);
}

TEST(RunProgram, ArgumentsReachTheProgramUnchangedAndNoShellIsInvolved) {
    const ProgramResult run = run_program({"printf", "%s|", "a b", "$HOME", "*", "x;y"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "a b|$HOME|*|x;y|");
    EXPECT_EQ(run.err, "");
}

TEST(RunProgram, TheGivenEnvironmentGoesOverTheTestsOwn) {
    ASSERT_EQ(setenv("TAVRO_RUN_A", "kept", 1), 0);
    ASSERT_EQ(setenv("TAVRO_RUN_AB", "replaced", 1), 0);
    const ProgramResult run =
        run_program({"/bin/sh", "-c", "echo \"$TAVRO_RUN_A|$TAVRO_RUN_AB|$TAVRO_RUN_C\""},
                    default_program_time_limit, {"TAVRO_RUN_AB=new", "TAVRO_RUN_C=added"});
    unsetenv("TAVRO_RUN_A");
    unsetenv("TAVRO_RUN_AB");
    EXPECT_EQ(run.out, "kept|new|added\n");
    // The variable is there once: the given entry, not the test's as well.
    const ProgramResult listed =
        run_program({"/usr/bin/env"}, default_program_time_limit, {"HOME=/nowhere"});
    const std::string lines = "\n" + listed.out;
    EXPECT_NE(lines.find("\nHOME=/nowhere\n"), std::string::npos);
    EXPECT_EQ(lines.find("\nHOME="), lines.rfind("\nHOME="));
}

TEST(RunProgram, AProgramThatCannotRunOrDoesNotExitGivesMinusOne) {
    EXPECT_EQ(run_program({"/no/such/program"}).status, -1);
    EXPECT_EQ(run_program({}).status, -1);
    EXPECT_EQ(run_program({"/bin/sh", "-c", "kill -9 $$"}).status, -1);
}

TEST(RunProgram, AProgramPastItsTimeLimitIsKilledWithWhatItStarted) {
    // The shell's background child keeps the output pipe open: it must go too.
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult run = run_program({"/bin/sh", "-c", "sleep 30 & echo started; sleep 30"},
                                          std::chrono::milliseconds(300));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(run.timed_out);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.out, "started\n");
    EXPECT_NE(run.err.find("did not end within 300 ms"), std::string::npos) << run.err;
    EXPECT_LT(took, std::chrono::seconds(10));

    const ProgramResult quick = run_program({"/bin/sh", "-c", "exit 4"});
    EXPECT_FALSE(quick.timed_out);
    EXPECT_EQ(quick.status, 4);
}

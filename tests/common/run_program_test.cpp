#include "tests/common/run_program.h"

#include <gtest/gtest.h>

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

TEST(RunProgram, AProgramThatCannotRunOrDoesNotExitGivesMinusOne) {
    EXPECT_EQ(run_program({"/no/such/program"}).status, -1);
    EXPECT_EQ(run_program({}).status, -1);
    EXPECT_EQ(run_program({"/bin/sh", "-c", "kill -9 $$"}).status, -1);
}

// The orvana program itself, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/host/run_program.h"

namespace {

// Starts the built program as a separate process and checks its exit status and output: 0 for a
// script that ran, 1 for a failing script line, 2 for wrong arguments.
const std::string orvana = std::string(TAVRO_BINARY_DIR) + "/orvana";

// The process id keeps test processes running side by side from sharing a file. The caller removes
// it.
std::string write_script(const std::string& name, const std::string& text) {
    const std::string path = std::filesystem::temp_directory_path().string() + "/" + name +
                             std::to_string(getpid()) + ".script";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // program starts.
    std::ofstream(path) << text;
    return path;
}

TEST(OrvanaProgram, HeadlessScriptPrintsTheCallLog) {
    const std::string script = write_script("log", "print plugins\nprint log\n");
    const ProgramRun run = run_program({orvana, "--headless", "--script", script});
    // Removed before the ASSERT, which would leave the test early.
    std::filesystem::remove(script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("plugin tavro \"TAVRO\" version 5.29\n", 0), 0u) << run.out;
    const size_t version = run.out.find("host -> tavro: get_api_verion(5, 29) = 5, 29\n");
    const size_t first = run.out.find("tavro -> host: on_measure_change(callback)\n");
    const size_t last = run.out.find("tavro -> host: on_property_change(callback)\n");
    EXPECT_NE(version, std::string::npos) << run.out;
    EXPECT_LT(version, first);
    EXPECT_LT(first, last);
    // npos is the largest size_t, so a missing last line would pass the comparison above; this
    // check catches it.
    EXPECT_NE(last, std::string::npos);
}

TEST(OrvanaProgram, FailingScriptLineEndsTheRunWithStatusOne) {
    const std::string script = write_script("bad", "press Nothing\n");
    const ProgramRun run = run_program({orvana, "--headless", "--script", script});
    std::filesystem::remove(script);
    EXPECT_EQ(run.status, 1);
    // Searched from the colon on, as the script's path varies.
    EXPECT_NE(run.err.find(":1: no ribbon button is captioned \"Nothing\""), std::string::npos)
        << run.err;
}

TEST(OrvanaProgram, WrongArgumentsShowTheUsage) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{orvana}, {orvana, "--headless", "--frobnicate"}}) {
        const ProgramRun run = run_program(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: orvana"), std::string::npos) << run.err;
    }
}

} // namespace

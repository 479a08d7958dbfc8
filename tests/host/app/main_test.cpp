// The orvana program itself, run as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/common/callback_order.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

namespace {

const std::string orvana = std::string(TAVRO_BINARY_DIR) + "/orvana";

TEST(OrvanaProgram, HeadlessScriptPrintsTheCallLog) {
    const TempDir dir;
    const std::string script = write_file(dir / "log.script", "print plugins\nprint log\n");
    const ProgramResult run = run_program({orvana, "--headless", "--script", script});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("plugin tavro \"TAVRO\" version 5.29\n", 0), 0u) << run.out;
    const size_t version = run.out.find("host -> tavro: get_api_verion(5, 29) = 5, 29\n");
    const size_t first = run.out.find("tavro -> host: on_measure_change(callback)\n");
    const size_t last = run.out.find("tavro -> host: on_property_change(callback)\n");
    EXPECT_NE(version, std::string::npos) << run.out;
    EXPECT_LT(version, first);
    EXPECT_LT(first, last);
    EXPECT_NE(last, std::string::npos);
}

// The session a user runs first: the sample house, a look at the ribbon, a
// click on the plug-in's button.
TEST(OrvanaProgram, SampleModelReachesThePluginAndSoDoesAClick) {
    const TempDir dir;
    const std::string script = write_file(dir / "house.script", "press Reports\nprint log\n");
    const ProgramResult run =
        run_program({orvana, "--headless", "--script", script,
                     std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-fzk-haus.ifc"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream log(run.out);
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    auto at = [&](const std::string& line, size_t from = 0) {
        const auto found =
            std::find(lines.begin() + std::min(from, lines.size()), lines.end(), line);
        return size_t(found - lines.begin());
    };
    const size_t version = at("host -> tavro: get_api_verion(5, 29) = 5, 29");
    ASSERT_LT(version, lines.size()) << run.out;
    const std::vector<std::string>& registrations = callback_registrations();
    const size_t load = at("host -> tavro: on_plugin_load(false, null)", version);
    ASSERT_LT(load, lines.size()) << run.out;
    for (size_t i = 0; i < registrations.size(); ++i)
        EXPECT_EQ(lines.at(load + 1 + i), "tavro -> host: " + registrations[i] + "(callback)");
    // The model load reaches the plug-in object, which asks for the root.
    const size_t model = at("host -> tavro: on_model_load()", load);
    ASSERT_LT(model, lines.size()) << run.out;
    EXPECT_EQ(lines.at(model + 1), "tavro -> host: get_all_objects_id() = 1");
    // The click is delivered while clicked_button answers the button's id.
    const size_t button = at("tavro -> host: create_button(1, callback) = 2");
    const size_t click = at("host -> tavro: button_click(2)", model);
    ASSERT_LT(button, lines.size()) << run.out;
    ASSERT_LT(click, lines.size()) << run.out;
    EXPECT_EQ(lines.at(click + 1), "tavro -> host: clicked_button() = 2");
}

TEST(OrvanaProgram, DumpReadsModelsThroughTheHostLibrary) {
    const std::string model = std::string(TAVRO_TEST_DATA) + "/host/values.ifc";
    const ProgramResult one = run_program({orvana, "--dump", model});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out.rfind("file 0 \"values.ifc\"", 0), 0u) << one.out;
    // Two files: one model, the second file's objects after the first's.
    const ProgramResult two = run_program({orvana, "--dump", model, model});
    EXPECT_NE(two.out.find("file 1 \"values.ifc\""), std::string::npos) << two.out;
    const ProgramResult missing = run_program({orvana, "--dump", model, "/no/such.ifc"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("/no/such.ifc"), std::string::npos) << missing.err;
    EXPECT_EQ(run_program({orvana, "--dump"}).status, 2);
}

TEST(OrvanaProgram, FailingScriptLineEndsTheRunWithStatusOne) {
    const TempDir dir;
    const std::string script = write_file(dir / "bad.script", "press Nothing\n");
    const ProgramResult run = run_program({orvana, "--headless", "--script", script});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(":1: no ribbon button is captioned \"Nothing\""), std::string::npos)
        << run.err;
}

TEST(OrvanaProgram, WrongArgumentsShowTheUsage) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{orvana}, {orvana, "--headless", "--frobnicate"}}) {
        const ProgramResult run = run_program(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: orvana"), std::string::npos) << run.err;
    }
}

} // namespace

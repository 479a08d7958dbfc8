// The orvana program itself, run as a user runs it.
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/common/callback_order.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/common/temp_home.h"
#include "tests/host/damaged_models.h"
#include "tests/host/report_workbook.h"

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
    const size_t button = at("tavro -> host: create_button(1, callback) = 4");
    const size_t click = at("host -> tavro: button_click(4)", model);
    ASSERT_LT(button, lines.size()) << run.out;
    ASSERT_LT(click, lines.size()) << run.out;
    EXPECT_EQ(lines.at(click + 1), "tavro -> host: clicked_button() = 4");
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

// A real sample cut short (as "head -c" cuts it) is no model: the open fails
// naming the file and the problem, whether the model comes from the command
// line or from the script, and the reader's warnings reach standard error.
TEST(OrvanaProgram, ACutModelFailsToOpen) {
    const TempDir dir;
    const std::string sample = std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-fzk-haus.ifc";
    const std::string text = read_file(sample);
    // Cut inside the numbers of a point, as a download cut short may end.
    const size_t inside = text.find("IFCCARTESIANPOINT((", text.size() / 2) + 22;
    const std::string cut = write_file(dir / "cut.ifc", text.substr(0, inside));
    const std::string script = write_file(dir / "s.txt", "print selection\n");
    const ProgramResult run = run_program({orvana, "--headless", "--script", script, cut});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("orvana: " + cut + ":"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the file ends inside the record"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, ""); // the script did not run

    const std::string opens = write_file(dir / "open.txt", "open " + cut + "\n");
    const ProgramResult scripted = run_program({orvana, "--headless", "--script", opens});
    EXPECT_EQ(scripted.status, 1);
    EXPECT_NE(scripted.err.find("open.txt:1: " + cut + ":"), std::string::npos) << scripted.err;

    const ProgramResult dumped = run_program({orvana, "--dump", cut});
    EXPECT_EQ(dumped.status, 1);
    EXPECT_EQ(dumped.out, "");

    // No project: refused as well. Minor warnings are no reason to fail.
    const std::string no_project = write_file(
        dir / "no_project.ifc", "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'));\nENDSEC;\n"
                                "DATA;\n#1=IFCWALL('0000000000000000000001',$,'W',$,$,$,$,$,$);\n"
                                "ENDSEC;\nEND-ISO-10303-21;\n");
    const ProgramResult projectless = run_program({orvana, "--dump", no_project});
    EXPECT_EQ(projectless.status, 1);
    EXPECT_NE(projectless.err.find(no_project + ":6: the file has no IfcProject"),
              std::string::npos)
        << projectless.err;
    const ProgramResult whole = run_program({orvana, "--dump", sample});
    EXPECT_EQ(whole.status, 0) << whole.err;
}

// A project file of the sample model and one more entry: `size` bytes of
// zeros, deflated at the best level (about 1000 to 1).
std::string project_with_zeros(const TempDir& dir, const std::string& name, uint64_t size) {
    const std::string path = (dir / name).string();
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    const std::string models = std::string(TAVRO_TEST_DATA) + "/host/values.ifc\n";
    zip_fileinfo info{};
    EXPECT_EQ(zipOpenNewFileInZip64(zip, "orvana/models.txt", &info, nullptr, 0, nullptr, 0,
                                    nullptr, Z_DEFLATED, 9, 0),
              ZIP_OK);
    zipWriteInFileInZip(zip, models.data(), unsigned(models.size()));
    zipCloseFileInZip(zip);
    EXPECT_EQ(zipOpenNewFileInZip64(zip, "reports/exporter.xml", &info, nullptr, 0, nullptr, 0,
                                    nullptr, Z_DEFLATED, 9, size >= 0xFFFFFFFFu),
              ZIP_OK);
    const std::string zeros(1 << 20, '\0');
    for (uint64_t left = size; left > 0;) {
        const unsigned piece = unsigned(std::min<uint64_t>(left, zeros.size()));
        zipWriteInFileInZip(zip, zeros.data(), piece);
        left -= piece;
    }
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
    return path;
}

// Project files whose entries would inflate beyond reason are refused from
// their stated sizes, before anything is inflated: the host stays small.
TEST(OrvanaProgram, ProjectFilesThatWouldFillTheMemoryAreRefused) {
    const TempDir dir;
    struct Case {
        std::string file;
        std::string reason;
    } cases[] = {
        // 300 MiB of zeros in 300 KiB: past the limit of an entry.
        {project_with_zeros(dir, "bomb.orv", uint64_t(300) << 20), "larger than 256 MiB"},
        // 64 MiB of zeros in 64 KiB: within the limit, but compressed as only
        // a bomb is.
        {project_with_zeros(dir, "ratio.orv", uint64_t(64) << 20), "as only a compression bomb"},
    };
    // A forged file: an entry of 10 bytes whose headers claim almost 4 GiB.
    std::string forged = read_file(project_with_zeros(dir, "small.orv", 10));
    for (const char* signature : {"PK\x01\x02", "PK\x03\x04"}) {
        const size_t at = forged.rfind(signature); // the exporter entry's headers come last
        const size_t size_field = at + (signature[2] == 1 ? 24 : 22);
        forged.replace(size_field, 4, "\xfe\xff\xff\xff");
    }
    const std::string forged_path = write_file(dir / "forged.orv", forged);
    for (const Case& c : {cases[0], cases[1], Case{forged_path, "larger than 256 MiB"}}) {
        SCOPED_TRACE(c.file);
        const ProgramResult run = run_program({orvana, "--headless", c.file});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("the entry reports/exporter.xml is refused"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_LT(run.peak_rss_kb, 300 * 1024);
    }
}

// A script that is no text shows its bytes escaped, and a long line cut.
TEST(OrvanaProgram, AScriptThatIsNoTextIsShownEscaped) {
    const TempDir dir;
    std::string binary = "\x7f"
                         "ELF\x02\x01\x01\x1b[2J\xff\xfe";
    binary += std::string(300, 'x');
    const std::string script = write_file(dir / "binary.script", binary + "\n");
    const ProgramResult run = run_program({orvana, "--headless", "--script", script});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("not a command: \\x7fELF\\x02\\x01\\x01\\x1b[2J\\xff\\xfe"),
              std::string::npos)
        << run.err;
    for (char c : run.err)
        EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\n') ||
                     static_cast<unsigned char>(c) >= 0x7F)
            << int(static_cast<unsigned char>(c));
    EXPECT_LT(run.err.size(), 200u) << run.err;
    EXPECT_NE(run.err.find("..."), std::string::npos);
}

const std::string house = std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-fzk-haus.ifc";

// Reports through a plug-in over the host's answers: a new template lists
// every object of the house by entity and name, the legend names the model's
// file, and the doors grouped by the viewer's own storey fall into their
// storeys (the checks of report_workbook.h).
TEST(OrvanaProgram, ReportsOfANewTemplateAndOfDoorsByStorey) {
    const TempDir dir;
    const std::string all = (dir / "all.xlsx").string(), doors = (dir / "doors.xlsx").string();
    const std::string doors_template =
        std::string(TAVRO_TEST_DATA) + "/host/templates/doors_by_storey.xml";
    const std::string script =
        write_file(dir / "reports.script",
                   "answer open\nanswer save " + all + "\npress \"New report\"\n" + "answer open " +
                       doors_template + "\nanswer save " + doors + "\npress \"New report\"\n");
    const ProgramResult run =
        run_program({orvana, "--headless", "--plugin", EXPORT_PLUGIN, "--script", script, house});
    ASSERT_EQ(run.status, 0) << run.err;
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    report_workbook::expect_new_template_report(all, house);
    report_workbook::expect_doors_by_storey(doors, house);
}

// A stop asked for on the progress bar ends the export with no file; the next
// export goes to its end.
TEST(OrvanaProgram, AnExportStoppedOnTheProgressBarLeavesNoFile) {
    const TempDir dir;
    const std::string stopped = (dir / "stopped.txt").string(), done = (dir / "done.txt").string();
    const std::string script = write_file(
        dir / "slow.script", "answer save " + stopped +
                                 "\ncancel-progress 50\npress \"Slow export\"\nanswer save " +
                                 done + "\npress \"Slow export\"\nprint progress\n");
    const ProgramResult run =
        run_program({orvana, "--headless", "--plugin", EXPORT_PLUGIN, "--script", script});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(stopped));
    EXPECT_FALSE(std::filesystem::exists(stopped + ".part"));
    EXPECT_TRUE(std::filesystem::exists(done));
    EXPECT_EQ(run.out, "progress hidden \"\" at 0\n");
}

TEST(OrvanaProgram, WrongArgumentsShowTheUsage) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{orvana}, {orvana, "--headless", "--frobnicate"}}) {
        const ProgramResult run = run_program(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: orvana"), std::string::npos) << run.err;
    }
}

// A damaged model: the headless session says the reader's warnings on its
// output and ends with a line and a status that say the model is
// incomplete; a sound model ends without them, with status 0.
TEST(OrvanaProgram, AHeadlessSessionSaysADamagedModelIsIncomplete) {
    const TempDir dir;
    const std::string script = write_file(dir / "s.txt", "print selection\n");
    const std::string sound = write_file(dir / "sound.ifc", damaged_models::sound.text);
    const ProgramResult whole = run_program({orvana, "--headless", "--script", script, sound});
    EXPECT_EQ(whole.status, 0) << whole.out << whole.err;
    EXPECT_EQ(whole.out.find("incomplete"), std::string::npos) << whole.out;
    for (const damaged_models::Damage& damage : damaged_models::damages) {
        SCOPED_TRACE(damage.kind);
        const std::string model = write_file(dir / "damaged.ifc", damage.text);
        const ProgramResult run = run_program({orvana, "--headless", "--script", script, model});
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        // The script ran, then the warnings, then the last line.
        EXPECT_EQ(run.out.rfind("selection\n", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("  " + model + ": " + damage.warning + "\n"), std::string::npos)
            << run.out;
        const std::string last = "orvana: the model is incomplete (" +
                                 std::to_string(damage.warnings) +
                                 (damage.warnings == 1 ? " warning)\n" : " warnings)\n");
        ASSERT_GE(run.out.size(), last.size());
        EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last) << run.out;
        EXPECT_NE(run.err.find(damage.warning), std::string::npos) << run.err;
    }
}

} // namespace

// The scaled models of the host benchmarks: many copies in one pass with
// record numbers as dense as the file's, GlobalIds that never repeat and one
// project, a model the host reads without a warning; writing one fails
// cleanly.
#include "bench/host_scaled_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/ifc/ifc_loader.h"
#include "tests/common/temp_dir.h"

namespace {

const std::string kSample = std::string(TAVRO_TEST_DATA) + "/host/values.ifc";

struct Records {
    std::set<uint64_t> ids;
    std::vector<std::string> guids; // first arguments that are GlobalIds, in order
    std::set<uint64_t> projects;    // the IFCPROJECT records
};

// The record numbers and GlobalIds of a STEP text's "#id=ENTITY('guid'" records.
Records records_of(const std::string& text) {
    Records found;
    for (size_t at = text.find("\n#"); at != std::string::npos; at = text.find("\n#", at + 1)) {
        size_t p = at + 2;
        uint64_t id = 0;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9')
            id = id * 10 + uint64_t(text[p++] - '0');
        if (p >= text.size() || text[p] != '=') continue;
        EXPECT_TRUE(found.ids.insert(id).second) << "record #" << id << " twice";
        if (text.compare(p, 12, "=IFCPROJECT(") == 0) found.projects.insert(id);
        const size_t open = text.find("('", p);
        const size_t end = text.find_first_of(",)", p);
        if (open != std::string::npos && open < end && text.find('\'', open + 2) == open + 24)
            found.guids.push_back(text.substr(open + 2, 22));
    }
    return found;
}

TEST(ScaledModel, ManyCopiesInOnePassWithNumbersAndIdsOfTheirOwn) {
    const std::string sample = read_file(kSample);
    const Records one = records_of(sample);
    ASSERT_FALSE(one.ids.empty());
    ASSERT_GE(one.guids.size(), 10u);
    ASSERT_EQ(one.projects.size(), 1u);
    const uint64_t largest = *one.ids.rbegin();

    for (int copies : {1, 16, 1000}) {
        SCOPED_TRACE(copies);
        const Records scaled = records_of(orvana::bench::scale_model(sample, copies));
        // Copy k holds the file's numbers moved by k times the largest; only
        // the first keeps the project.
        std::set<uint64_t> expected;
        for (int k = 0; k < copies; ++k)
            for (uint64_t id : one.ids)
                if (k == 0 || !one.projects.count(id)) expected.insert(id + uint64_t(k) * largest);
        EXPECT_EQ(scaled.ids, expected);
        EXPECT_EQ(scaled.projects, one.projects);
        EXPECT_EQ(*scaled.ids.rbegin(), uint64_t(copies) * largest);
        ASSERT_EQ(scaled.guids.size(), (one.guids.size() - 1) * size_t(copies) + 1);
        EXPECT_EQ(std::set<std::string>(scaled.guids.begin(), scaled.guids.end()).size(),
                  scaled.guids.size());
        // The first copy is the file itself.
        EXPECT_TRUE(std::equal(one.guids.begin(), one.guids.end(), scaled.guids.begin()));
    }

    // A scaled model scaled again still has no GlobalId twice.
    const Records twice =
        records_of(orvana::bench::scale_model(orvana::bench::scale_model(sample, 7), 7));
    EXPECT_EQ(std::set<std::string>(twice.guids.begin(), twice.guids.end()).size(),
              twice.guids.size());
    EXPECT_EQ(twice.guids.size(), (one.guids.size() - 1) * 49 + 1);
    EXPECT_EQ(twice.projects, one.projects);

    EXPECT_THROW(orvana::bench::scale_model(sample, 0), std::runtime_error);
    EXPECT_THROW(orvana::bench::scale_model(sample, 1001), std::runtime_error);
    EXPECT_THROW(orvana::bench::scale_model("ISO-10303-21;\nHEADER;\nENDSEC;\n", 2),
                 std::runtime_error);
}

// The host reads a scaled model without a warning: one project, to which
// every copy's sites belong, and each copy's objects below them.
TEST(ScaledModel, ReadsAsOneValidModel) {
    orvana::model::Model single;
    orvana::ifc::Diagnostics diagnostics;
    orvana::ifc::load_ifc_file(single, kSample, diagnostics);
    ASSERT_EQ(diagnostics.count(), 0u);
    const size_t objects = single.all_objects().size();
    const auto projects = [](const orvana::model::Model& model) {
        std::vector<const orvana::model::Object*> found;
        for (orvana::model::ObjectId id : model.all_objects())
            if (model.find(id)->kind == orvana::model::ObjectKind::ProjectInformation)
                found.push_back(model.find(id));
        return found;
    };
    ASSERT_EQ(projects(single).size(), 1u);
    const size_t parts = projects(single).front()->children.size();
    ASSERT_GE(parts, 1u);

    // Also with the project's record written in lower case and a ';' in a
    // text before it.
    std::string sample = read_file(kSample);
    sample.replace(sample.find("IFCPROJECT"), 10, "IfcProject");
    sample.replace(sample.find("'Values'"), 8, "'Val;ues'");
    for (const std::string& text : {read_file(kSample), sample}) {
        orvana::model::Model model;
        orvana::ifc::load_ifc_text(model, orvana::bench::scale_model(text, 5), "scaled.ifc",
                                   diagnostics);
        for (const std::string& line : diagnostics.lines())
            ADD_FAILURE() << line;
        EXPECT_EQ(model.all_objects().size(), 5 * (objects - 1) + 1);
        const auto found = projects(model);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front()->children.size(), 5 * parts);
    }
}

// Every failure is reported and leaves no file behind; a file of the name
// stays as it was.
TEST(ScaledModel, WritingFailsWithoutLeavingAFile) {
    const TempDir dir;
    const std::string no_data = dir.write("no_data.ifc", "ISO-10303-21;\nEND-ISO-10303-21;\n");
    const std::string old = dir.write("old.ifc", "old content");
    struct Case {
        std::string in, out, reason;
    } cases[] = {
        {kSample, (dir / "missing/out.ifc").string(), "cannot write"},
        {kSample, "/dev/full", "cannot write /dev/full"},
        {(dir / "missing.ifc").string(), (dir / "out.ifc").string(), "cannot read"},
        {dir.path().string(), (dir / "out.ifc").string(), "cannot read"},
        {no_data, (dir / "out.ifc").string(), "has no DATA section"},
        {no_data, old, "has no DATA section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in + " -> " + c.out);
        std::string error;
        EXPECT_FALSE(orvana::bench::write_scaled_model(3, c.in, c.out, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(read_file(old), "old content");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"no_data.ifc", "old.ifc"}));

    std::string error;
    ASSERT_TRUE(orvana::bench::write_scaled_model(3, kSample, old, error)) << error;
    EXPECT_EQ(read_file(old), orvana::bench::scale_model(read_file(kSample), 3));
    EXPECT_TRUE(orvana::bench::write_scaled_model(2, kSample, "/dev/null", error)) << error;
}

} // namespace

// Dumps of the small sample models and of the fixtures against golden files
// (tests/data/host/golden). Set TAVRO_UPDATE_GOLDEN=1 to write them anew, then
// review the difference.
#include "host/model/model_dump.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/common/golden.h"
#include "tests/common/temp_dir.h"
#include "tests/host/test_models.h"

namespace orvana::test {
namespace {

// Loads IFC files, turns each model into a text dump and checks that text in three ways: against
// stored golden files, against a second load of the same file, and for single counts edited into a
// copy of values.ifc. Each pair here holds a model path below the source directory and the name of
// its golden file below host/golden/.
const char* const kGolden[][2] = {
    {"examples/ifc/ifc4-pcert-building-architecture.ifc", "pcert-building-architecture.txt"},
    {"examples/ifc/ifc4-pcert-building-hvac.ifc", "pcert-building-hvac.txt"},
    {"examples/ifc/ifc2x3-revit-structure-example.ifc", "revit-structure-example.txt"},
    {"tests/data/host/values.ifc", "values.txt"},
    {"tests/data/host/structure.ifc", "structure.txt"},
    {"tests/data/host/ifc4_features.ifc", "ifc4_features.txt"},
};

TEST(ModelDump, MatchesTheGoldenFiles) {
    for (const auto& [model, name] : kGolden) {
        auto loaded = load(std::string(TAVRO_SOURCE_DIR) + "/" + model);
        // An empty result means a match, so on a mismatch the test prints whatever Compare
        // returned.
        EXPECT_EQ(
            golden::Compare(model::dump_model(loaded->model), std::string("host/golden/") + name),
            "");
    }
}

TEST(ModelDump, IsTheSameForTheSameFile) {
    // Two separate loads, so that anything varying from load to load, such as an address or an
    // unstable order, would show in the text.
    auto a = load(fixture_path("structure.ifc"));
    auto b = load(fixture_path("structure.ifc"));
    EXPECT_EQ(model::dump_model(a->model), model::dump_model(b->model));
}

TEST(ModelDump, CountsBeyondSixtyFourBitsAreWrittenAsReals) {
    // A count is an integer when it is whole, however large.
    const std::string source = read_file(fixture_path("values.ifc"));
    // Signed 64-bit integers end near 9.22e18. -9100000000000000000 still fits and keeps all its
    // digits, while 9.3e18 is past the end and is written as a real; the type word stays "integer"
    // for both.
    const struct {
        const char* step;
        const char* dumped;
    } cases[] = {
        {"2.", "2"},
        {"-9100000000000000000.", "-9100000000000000000"},
        {"9300000000000000000.", "9.3e+18"},
        {"-2.5E107", "-2.5e+107"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        std::string text = source;
        // Must match the text in values.ifc exactly: if find came back with npos, replace would
        // throw std::out_of_range.
        const std::string count = "IFCQUANTITYCOUNT('Openings',$,$,2.,$)";
        text.replace(text.find(count), count.size(),
                     std::string("IFCQUANTITYCOUNT('Openings',$,$,") + c.step + ",$)");
        auto loaded = load(write_file(dir.path() / "values.ifc", text).string());
        const std::string dump = model::dump_model(loaded->model);
        const size_t at = dump.find("property \"Openings\"");
        ASSERT_NE(at, std::string::npos) << c.step;
        // Compares from the property's name to the end of its line, so the type word is checked
        // along with the number.
        EXPECT_EQ(dump.substr(at, dump.find('\n', at) - at),
                  std::string("property \"Openings\" integer ") + c.dumped)
            << c.step;
    }
}

} // namespace
} // namespace orvana::test

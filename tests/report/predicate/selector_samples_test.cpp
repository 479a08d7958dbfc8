// Selectors over the sample models, through the real host binding: the
// objects they find are those that the host's model dump shows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "report/objects/info.h"
#include "report/predicate/predicate_with_value.h"
#include "report/predicate/selector.h"
#include "tests/common/model_dump.h"
#include "tests/report/report_host.h"

namespace selector_samples_test {

using namespace predicate;
using report_test::example;
using report_test::openModel;

std::vector<uint64_t> objectsOf(const Selector& selector) {
    std::vector<uint64_t> ids;
    objectsInfo.getObjects(ids, selector);
    return ids;
}

std::unique_ptr<Entity> entity(const char16_t* type) {
    auto predicate = std::make_unique<Entity>();
    predicate->setValue(type);
    return predicate;
}

// A selector in mode Custom whose include group holds the one condition.
std::unique_ptr<Selector> custom(std::unique_ptr<Predicate> condition) {
    auto selector = std::make_unique<Selector>();
    selector->mode = Mode::Custom;
    selector->include.clear();
    selector->include.insert(0, std::move(condition));
    return selector;
}

// The IfcDoor count of each sample in the feature table of SOURCES.md.
std::map<std::string, int> doorCounts() {
    const char* columns[] = {"ifc2x3-duplex-apartment.ifc",
                             "ifc2x3-revit-structure-example.ifc",
                             "ifc2x3-tekla-mini-project.ifc",
                             "ifc4-fzk-haus.ifc",
                             "ifc4-pcert-building-architecture.ifc",
                             "ifc4-pcert-building-hvac.ifc",
                             "ifc2x3-office-a-large.ifc"};
    std::ifstream sources(std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/SOURCES.md");
    std::map<std::string, int> counts;
    for (std::string line; std::getline(sources, line);) {
        if (!line.starts_with("| IfcDoor |")) continue;
        std::istringstream cells(line.substr(11));
        std::string cell;
        for (const char* column : columns) {
            std::getline(cells, cell, '|');
            counts[column] = std::stoi(cell);
        }
    }
    return counts;
}

TEST(SelectorSamples, EntityTypeFindsTheDoorsThatSourcesCounts) {
    const std::map<std::string, int> counts = doorCounts();
    ASSERT_EQ(counts.size(), 7u);
    for (const auto& [file, doors] : counts) {
        openModel(example(file));
        EXPECT_EQ(objectsOf(*custom(entity(u"IfcDoor"))).size(), size_t(doors)) << file;
    }
}

// The dump's objects of an entity whose property of that name has a number
// below the limit.
std::vector<uint64_t> dumpedBelow(const dump::Model& model, const std::string& entity,
                                  const std::string& property, double limit) {
    std::vector<uint64_t> ids;
    for (const auto& [id, object] : model.objects) {
        if (object.entity != entity) continue;
        for (const dump::Property& p : object.properties) {
            if (p.name == property && p.type != "text" && p.number < limit) {
                ids.push_back(id);
                break;
            }
        }
    }
    return ids;
}

TEST(SelectorSamples, PropertyValuesExcludesAndListsInTheHouse) {
    openModel(example("ifc4-fzk-haus.ifc"));
    const dump::Model model(report_test::host().dump_model());

    // Walls whose thermal transmittance is below 1: the exterior walls.
    auto walls = std::make_unique<Bool>(Bool::AndMode);
    walls->children.push_back(entity(u"IfcWallStandardCase"));
    auto transmittance = std::make_unique<Property>();
    transmittance->name.setValue(u"ThermalTransmittance");
    transmittance->value.setOperation(Operation::Lower);
    transmittance->value.setValue(u"1");
    walls->children.push_back(std::move(transmittance));
    const std::unique_ptr<Selector> wallSelector = custom(std::move(walls));
    Selector& selector = *wallSelector;
    const std::vector<uint64_t> exterior =
        dumpedBelow(model, "IfcWallStandardCase", "ThermalTransmittance", 1);
    ASSERT_EQ(exterior.size(), 8u);
    EXPECT_EQ(objectsOf(selector), exterior);
    for (uint64_t id : exterior)
        EXPECT_TRUE(model.objects.at(id).name.starts_with("Wand-Ext")) << id;

    // The house's walls have no IsExternal: a condition on it matches none of
    // them, and negated all of them.
    auto isExternal = std::make_unique<SimpleProperty>();
    isExternal->propertyName = u"IsExternal";
    isExternal->setValue(u"false");
    auto allWalls = std::make_unique<Bool>(Bool::AndMode);
    allWalls->children.push_back(entity(u"IfcWallStandardCase"));
    allWalls->children.push_back(std::move(isExternal));
    const std::unique_ptr<Selector> externalSelector = custom(std::move(allWalls));
    Selector& external = *externalSelector;
    EXPECT_TRUE(objectsOf(external).empty());
    static_cast<Bool&>(*external.include.get(0)).get(1)->negation = true;
    EXPECT_EQ(objectsOf(external).size(), 13u);

    // Excluding the exterior walls by name leaves none of them; the list
    // mode gives its ids whatever the conditions say.
    auto names = std::make_unique<Name>();
    names->setValue(u"Wand-Ext-*");
    selector.exclude.insert(0, std::move(names));
    EXPECT_TRUE(objectsOf(selector).empty());
    selector.exclude.get(0)->active = false;
    EXPECT_EQ(objectsOf(selector), exterior);
    selector.list.ids = {exterior[0], 3};
    selector.mode = Mode::List;
    std::vector<uint64_t> listed = objectsOf(selector);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<uint64_t>{3, exterior[0]}));

    // An explicit list inside the include group adds its objects.
    selector.mode = Mode::Custom;
    selector.include.mode = Bool::OrMode;
    auto extra = std::make_unique<List>();
    extra->ids = {3};
    selector.include.insert(1, std::move(extra));
    std::vector<uint64_t> expected = exterior;
    expected.insert(expected.begin(), 3);
    EXPECT_EQ(objectsOf(selector), expected);
}

} // namespace selector_samples_test

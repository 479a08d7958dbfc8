// The sample models of examples/ifc: what the model holds must match the
// counts in examples/ifc/SOURCES.md, and a few objects are checked in detail.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/win/code_page.h"
#include "tests/host/test_models.h"

namespace orvana::test {
namespace {

// Reads each sample model through sample() and holds it against figures written down here. The
// parameterised tests run once for every row of the table: one compares totals, the other walks
// the object tree and checks that parents, children, storeys, layers and GUIDs agree with each
// other. The tests after them each look closely at one or two files, finding objects by GUID, name
// or entity and checking materials, units, groupings and classifications. Text in the model is
// UTF-16, while entities and units are byte strings, so the literals differ in kind.
struct Counts {
    const char* file;
    // The table's rows fill these fields by position. As they are all int, moving or inserting one
    // still compiles but shifts every later figure into the wrong field.
    int walls, wall_standard_cases, doors, windows, slabs, storeys;
    int property_sets, quantity_sets, layers, material_associations, references, systems, zones;
    // Objects that end up with at least one material, and the materials they
    // carry together: the associations must reach the objects.
    int objects_with_materials, object_materials;
};

// The feature table of examples/ifc/SOURCES.md.
const Counts kCounts[] = {
    {"ifc2x3-duplex-apartment.ifc", 1, 56, 14, 24, 21, 4, 1459, 21, 13, 92, 0, 0, 0, 99, 271},
    {"ifc2x3-revit-structure-example.ifc", 0, 17, 0, 0, 9, 2, 647, 0, 4, 25, 3, 0, 0, 114, 114},
    {"ifc2x3-tekla-mini-project.ifc", 0, 0, 0, 0, 24, 1, 1788, 598, 80, 13, 0, 0, 0, 2636, 2636},
    {"ifc4-fzk-haus.ifc", 0, 13, 5, 11, 4, 2, 306, 176, 11, 21, 1, 0, 0, 78, 78},
    {"ifc4-pcert-building-architecture.ifc", 4, 0, 0, 0, 3, 1, 12, 7, 0, 9, 1, 0, 1, 14, 14},
    {"ifc4-pcert-building-hvac.ifc", 0, 0, 0, 0, 0, 1, 1, 0, 0, 6, 1, 1, 0, 6, 6},
    {"ifc2x3-office-a-large.ifc", 0, 487, 102, 69, 2, 3, 5164, 99, 10, 570, 0, 0, 0, 570, 1359},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Counts. Without it a failing case would print the raw bytes of the row instead of the file name.
void PrintTo(const Counts& counts, std::ostream* out) {
    *out << counts.file;
}

class SampleModel : public testing::TestWithParam<Counts> {};

TEST_P(SampleModel, HoldsWhatTheFileHolds) {
    const Counts& c = GetParam();
    const LoadedModel& loaded = sample(c.file);
    const model::Model& m = loaded.model;
    // The keys only view the entity text, so the model has to outlive the map. Looking up an
    // entity the file doesn't have inserts 0, which is what the rows with a zero expect.
    std::map<std::string_view, int> entities;
    for (model::ObjectId id : m.all_objects())
        ++entities[m.find(id)->entity];
    EXPECT_EQ(entities["IfcWall"], c.walls);
    EXPECT_EQ(entities["IfcWallStandardCase"], c.wall_standard_cases);
    EXPECT_EQ(entities["IfcDoor"], c.doors);
    EXPECT_EQ(entities["IfcWindow"], c.windows);
    EXPECT_EQ(entities["IfcSlab"], c.slabs);
    EXPECT_EQ(entities["IfcBuildingStorey"], c.storeys);
    // Set and association totals are taken from the statistics of the model's first file; layers,
    // references, systems and zones are counted from the model's own lists.
    const model::FileStatistics& stats = m.files()[0].statistics;
    EXPECT_EQ(stats.property_sets, std::uint64_t(c.property_sets));
    EXPECT_EQ(stats.quantity_sets, std::uint64_t(c.quantity_sets));
    EXPECT_EQ(stats.material_associations, std::uint64_t(c.material_associations));
    EXPECT_EQ(m.layers().size(), std::size_t(c.layers));
    EXPECT_EQ(m.references().size(), std::size_t(c.references));
    EXPECT_EQ(m.systems().size(), std::size_t(c.systems));
    EXPECT_EQ(m.zones().size(), std::size_t(c.zones));
    EXPECT_EQ(loaded.diagnostics.count(), 0u);
    int with_materials = 0, materials = 0;
    for (model::ObjectId id : m.all_objects()) {
        const std::size_t count = m.find(id)->materials.size();
        // The comparison adds 1 or 0, so an object counts once here however many materials it has,
        // while the next line adds them all. A wall with six material layers gives 1 here and 6
        // there; the duplex reaches 99 and 271.
        with_materials += count > 0;
        materials += int(count);
    }
    EXPECT_EQ(with_materials, c.objects_with_materials);
    EXPECT_EQ(materials, c.object_materials);
}

// Rules every model keeps, whatever the file.
TEST_P(SampleModel, KeepsTheTreeConsistent) {
    const model::Model& m = sample(GetParam().file).model;
    std::size_t reachable = 0;
    for (model::ObjectId id : m.all_objects()) {
        const model::Object& o = *m.find(id);
        // Climbing parents ends at the root.
        model::ObjectId at = o.parent;
        std::size_t steps = 0;
        // The step count bounds the climb: if parents formed a ring, the loop would stop after as
        // many steps as there are objects, away from the root, and the check below would fail
        // rather than the test hang. A missing parent ends it too, and fails the same way.
        while (at != model::kAllObjectsId && at != model::kNoObject &&
               steps++ < m.all_objects().size()) {
            at = m.find(at)->parent;
        }
        EXPECT_EQ(at, model::kAllObjectsId) << id;
        // The parent lists the object once.
        const auto& siblings = m.find(o.parent)->children;
        // Exactly 1 catches both a parent that forgot the child and one that lists it twice.
        EXPECT_EQ(std::count(siblings.begin(), siblings.end(), id), 1) << id;
        reachable += o.children.size();
        // The storey is a storey above the object.
        if (o.storey) {
            EXPECT_EQ(m.find(o.storey)->entity, "IfcBuildingStorey");
            model::ObjectId up = o.parent;
            while (up != o.storey && up != model::kAllObjectsId)
                up = m.find(up)->parent;
            EXPECT_EQ(up, o.storey) << id;
        }
        if (!o.guid.empty()) {
            // The lookup takes UTF-8, hence the conversion. Getting the same id back also means
            // that no two objects share a GUID, since one of them would then find the other.
            EXPECT_EQ(m.find_by_guid(utf8(o.guid)), id);
        }
        for (model::Handle layer : o.layers) {
            const auto& members = m.grouping(layer)->objects;
            // A binary search finds members only in a sorted list, so this relies on each layer
            // keeping its objects in ascending id order.
            EXPECT_TRUE(std::binary_search(members.begin(), members.end(), id));
        }
    }
    // The root isn't among all_objects(), so its children are added apart. As every object was
    // found once under its own parent, an equal total means that no child list holds a surplus
    // entry.
    EXPECT_EQ(reachable + m.root().children.size(), m.all_objects().size());
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleModel, testing::ValuesIn(kCounts),
                         [](const testing::TestParamInfo<Counts>& info) {
                             std::string name = info.param.file;
                             // Cuts the four characters of ".ifc". GoogleTest allows only letters,
                             // digits and underscores in these names, so "ifc4-fzk-haus.ifc"
                             // becomes "ifc4_fzk_haus". The names must also differ from each
                             // other.
                             name = name.substr(0, name.size() - 4);
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name;
                         });

TEST(SampleModels, AWallOfTheFzkHouse) {
    const model::Model& m = sample("ifc4-fzk-haus.ifc").model;
    const model::Object& wall = *m.find(m.find_by_guid("2XPyKWY018sA1ygZKgQPtU"));
    EXPECT_EQ(wall.entity, "IfcWallStandardCase");
    EXPECT_EQ(wall.name, u"Wand-Int-ERDG-4");
    EXPECT_EQ(m.find(wall.storey)->name, u"Erdgeschoss");
    ASSERT_EQ(wall.layers.size(), 1u);
    EXPECT_EQ(m.grouping(wall.layers[0])->name, u"Innenw\u00E4nde");
    ASSERT_EQ(wall.materials.size(), 1u);
    EXPECT_EQ(wall.materials[0].name, u"Leichtbeton 102890359");
    EXPECT_DOUBLE_EQ(wall.materials[0].thickness, 0.24);
    const model::PropertyRow* length = property(m, wall, u"BaseQuantities", u"Length");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->type, model::ValueType::Real);
    EXPECT_DOUBLE_EQ(length->number, 4.17);
    EXPECT_EQ(length->unit, "m");
    // Units are UTF-8: the two bytes C2 B2 are the superscript two, and C2 B3 the superscript
    // three.
    EXPECT_EQ(property(m, wall, u"BaseQuantities", u"NetSideArea")->unit, "m\xC2\xB2");
    EXPECT_EQ(property(m, wall, u"BaseQuantities", u"GrossVolume")->unit, "m\xC2\xB3");
    // The value type follows the quantity: a number of doors is an Integer, where the length above
    // is a Real.
    EXPECT_EQ(property(m, wall, u"ArchiCADQuantities", u"Anzahl der T\u00FCren")->type,
              model::ValueType::Integer);
}

TEST(SampleModels, AWallOfTheDuplexHasItsSixMaterialLayers) {
    const model::Model& m = sample("ifc2x3-duplex-apartment.ifc").model;
    const model::Object& wall = *m.find(m.find_by_guid("2O2Fr$t4X7Zf8NOew3FNqI"));
    // Fatal on a mismatch, because the lines below index up to 5. The layers keep their order,
    // from the brick at one face to the plasterboard at the other.
    ASSERT_EQ(wall.materials.size(), 6u);
    EXPECT_EQ(wall.materials[0].name, u"Masonry - Brick");
    EXPECT_DOUBLE_EQ(wall.materials[0].thickness, 0.092);
    EXPECT_EQ(wall.materials[5].name, u"Plasterboard");
    EXPECT_EQ(m.find(wall.storey)->name, u"Level 1");
}

TEST(SampleModels, TextsWithEscapesDecodeToTheirLetters) {
    const model::Model& m = sample("ifc4-fzk-haus.ifc").model;
    bool found = false;
    for (const model::Grouping& layer : m.layers())
        found |= layer.name == u"Grundst\u00FCck & Umgebung";
    EXPECT_TRUE(found);
    EXPECT_EQ(m.find(m.files()[0].project)->kind, model::ObjectKind::ProjectInformation);
    const model::Model& tekla = sample("ifc2x3-tekla-mini-project.ifc").model;
    bool degree = false;
    for (model::ObjectId id : tekla.all_objects()) {
        const model::PropertyRow* finish =
            property(tekla, *tekla.find(id), u"Tekla Common", u"Finish");
        // Objects without this property give a null pointer, so it is tested before the text is
        // read. One object with the degree sign is enough.
        if (finish && finish->text == u"Isolex N\u00B0 250") degree = true;
    }
    EXPECT_TRUE(degree);
}

TEST(SampleModels, TheHvacTerminalsBelongToTheDistributionSystem) {
    const model::Model& m = sample("ifc4-pcert-building-hvac.ifc").model;
    ASSERT_EQ(m.systems().size(), 1u);
    const model::Grouping& flue = m.systems()[0];
    EXPECT_EQ(flue.name, u"house - chimney flue");
    int terminals = 0;
    for (model::ObjectId id : m.all_objects()) {
        const model::Object& o = *m.find(id);
        if (o.entity != "IfcAirTerminal") continue;
        ++terminals;
        // Membership is checked from both sides: the terminal names this system and no other, and
        // the system lists the terminal.
        EXPECT_EQ(o.systems, std::vector<model::Handle>{flue.handle});
        EXPECT_TRUE(std::count(flue.objects.begin(), flue.objects.end(), id));
    }
    EXPECT_EQ(terminals, 2);
    // With both terminals among them, three entries leave one that isn't an air terminal.
    EXPECT_EQ(flue.objects.size(), 3u);
}

TEST(SampleModels, TheZoneOfTheArchitectureSampleHoldsItsTwoSpaces) {
    const model::Model& m = sample("ifc4-pcert-building-architecture.ifc").model;
    ASSERT_EQ(m.zones().size(), 1u);
    const model::Grouping& zone = m.zones()[0];
    EXPECT_EQ(zone.name, u"house - living space");
    ASSERT_EQ(zone.objects.size(), 2u);
    for (model::ObjectId id : zone.objects)
        EXPECT_EQ(m.find(id)->entity, "IfcSpace");
    // Lengths in millimetres, areas in square metres.
    const model::Object& wall = object_named(m, u"plumbing wall");
    // The unit goes with the kind of quantity, so one wall has its length in mm and its area in
    // square metres.
    EXPECT_EQ(property(m, wall, u"Qto_WallBaseQuantities", u"Length")->unit, "mm");
    EXPECT_EQ(property(m, wall, u"Qto_WallBaseQuantities", u"NetSideArea")->unit, "m\xC2\xB2");
    ASSERT_EQ(m.references().size(), 1u);
    // A reference holds its parent as a handle, which has to resolve to the classification it
    // belongs to.
    EXPECT_EQ(m.classification(m.references()[0].parent)->name, u"CCI Construction");
}

TEST(SampleModels, TeklaPartsGetTheirStoreyThroughTheirAssembly) {
    const model::Model& m = sample("ifc2x3-tekla-mini-project.ifc").model;
    int parts = 0;
    for (model::ObjectId id : m.all_objects()) {
        const model::Object& o = *m.find(id);
        // The direct parent alone decides what counts as a part. For objects at the top this looks
        // up the root, which must therefore be found like any other object.
        if (m.find(o.parent)->entity != "IfcElementAssembly") continue;
        ++parts;
        EXPECT_NE(o.storey, model::kNoObject) << id;
        EXPECT_EQ(o.storey, m.find(o.parent)->storey);
    }
    // The exact count keeps the test from passing with nothing checked, as it would if no object
    // had an assembly for its parent.
    EXPECT_EQ(parts, 2743);
}

TEST(SampleModels, ElementsInSpacesGetTheStoreyOfTheSpace) {
    const model::Model& m = sample("ifc2x3-duplex-apartment.ifc").model;
    int in_spaces = 0;
    for (model::ObjectId id : m.all_objects()) {
        const model::Object& o = *m.find(id);
        if (m.find(o.parent)->entity != "IfcSpace") continue;
        ++in_spaces;
        // Equality alone would also hold if both the element and its space lacked a storey, so the
        // next line rules that out.
        EXPECT_EQ(o.storey, m.find(o.parent)->storey);
        EXPECT_NE(o.storey, model::kNoObject);
    }
    EXPECT_GT(in_spaces, 0);
}

TEST(SampleModels, RevitClassificationReferences) {
    const model::Model& m = sample("ifc2x3-revit-structure-example.ifc").model;
    ASSERT_EQ(m.classifications().size(), 1u);
    const model::Classification& uniformat = m.classifications()[0];
    EXPECT_EQ(uniformat.name, u"Uniformat");
    EXPECT_EQ(uniformat.edition, u"1998");
    std::vector<std::string> codes;
    for (const model::ClassificationReference& r : m.references()) {
        codes.push_back(utf8(r.identification));
        EXPECT_EQ(r.parent, uniformat.handle);
        EXPECT_FALSE(r.objects.empty());
    }
    // Sorting makes the comparison independent of the order in which the model lists its
    // references. The order is that of text, so "B10" comes before "B2010".
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"A1010100", "B10", "B2010"}));
}

} // namespace
} // namespace orvana::test

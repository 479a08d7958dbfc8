// Building the host's model from IFC files: small fixtures that show each rule.
#include "host/ifc/ifc_loader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/win/code_page.h"
#include "tests/common/temp_dir.h"
#include "tests/host/test_models.h"

namespace orvana::test {
namespace {

using model::Handle;
using model::Object;
using model::ValueType;

// Keeps the order of the ids, so the tests that compare its result check the order as well as the
// members. The result of find is dereferenced at once: the ids must name objects that exist in
// this model.
std::vector<std::string> names(const model::Model& m, const std::vector<model::ObjectId>& ids) {
    std::vector<std::string> out;
    for (model::ObjectId id : ids)
        out.push_back(utf8(m.find(id)->name));
    return out;
}

// The same for groupings: zones, systems and layers share one lookup by handle, so one helper
// serves the lists an object keeps of them. The handles must be known to this model.
std::vector<std::string> grouping_names(const model::Model& m, const std::vector<Handle>& handles) {
    std::vector<std::string> out;
    for (Handle h : handles)
        out.push_back(utf8(m.grouping(h)->name));
    return out;
}

// An id of 0 means "no object" and becomes "-", so a table of expected names can state a missing
// parent or storey as plain text.
std::string name_of(const model::Model& m, model::ObjectId id) {
    return id ? utf8(m.find(id)->name) : std::string("-");
}

// ---------------------------------------------------------------- values.ifc

struct ValueCase {
    // These two are the key of the lookup; the fields after them are what the row found must hold.
    std::u16string_view set, name;
    ValueType type;
    std::u16string_view text;
    // Stays 0 for text rows, just as the text stays empty for numeric and boolean ones; both are
    // compared for each case, so a value stored in the wrong field is noticed.
    double number;
    std::string_view unit;
};

// Lists and ranges are expected as joined text and not as numbers: "1, 2" without a unit, "10 ..
// 20" with the unit still in its own field. A true boolean is the number 1. Units are UTF-8 bytes,
// so the degree sign is written as \xC2\xB0.
const ValueCase kValues[] = {
    {u"Pset_Values", u"Label", ValueType::Text, u"it's", 0, ""},
    {u"Pset_Values", u"Length", ValueType::Real, u"", 2400, "mm"},
    {u"Pset_Values", u"Count", ValueType::Integer, u"", 7, ""},
    {u"Pset_Values", u"External", ValueType::Boolean, u"", 1, ""},
    {u"Pset_Values", u"Unknown", ValueType::Text, u"UNKNOWN", 0, ""},
    {u"Pset_Values", u"Angle", ValueType::Real, u"", 90, "\xC2\xB0"},
    {u"Pset_Values", u"Power", ValueType::Real, u"", 1.5, "kW"},
    {u"Pset_Values", u"Empty", ValueType::Text, u"", 0, ""},
    {u"Pset_Values", u"Status", ValueType::Text, u"NEW", 0, ""},
    {u"Pset_Values", u"Colours", ValueType::Text, u"RED, GREEN", 0, ""},
    {u"Pset_Values", u"Range", ValueType::Text, u"10 .. 20", 0, "mm"},
    {u"Pset_Values", u"Sizes", ValueType::Text, u"1, 2", 0, ""},
    {u"Pset_Values", u"Frame.Depth", ValueType::Real, u"", 50, "mm"},
    {u"Pset_Values", u"Stamp", ValueType::Integer, u"", 1700000000, ""},
    // From the type's set of the same name; its "Label" is overridden.
    {u"Pset_Values", u"FireRating", ValueType::Text, u"REI 60", 0, ""},
    {u"Qto_WallBaseQuantities", u"Length", ValueType::Real, u"", 4000, "mm"},
    {u"Qto_WallBaseQuantities", u"NetSideArea", ValueType::Real, u"", 10, "m\xC2\xB2"},
    {u"Qto_WallBaseQuantities", u"NetVolume", ValueType::Real, u"", 2.4, "m\xC2\xB3"},
    {u"Qto_WallBaseQuantities", u"GrossWeight", ValueType::Real, u"", 480, "kg"},
    {u"Qto_WallBaseQuantities", u"Openings", ValueType::Integer, u"", 2, ""},
    {u"Pset_TypeOnly", u"Maker", ValueType::Text, u"ACME", 0, ""},
};

TEST(IfcLoader, PropertyValuesCarryTheirTypesAndUnits) {
    auto loaded = load(fixture_path("values.ifc"));
    // The text after << is evaluated just when the check fails, that is, when there is at least
    // one warning, so front() is not called on an empty list.
    EXPECT_EQ(loaded->diagnostics.count(), 0u) << loaded->diagnostics.lines().front();
    const Object& wall = object_named(loaded->model, u"Wall A");
    for (const ValueCase& c : kValues) {
        const model::PropertyRow* row = property(loaded->model, wall, c.set, c.name);
        // An ASSERT and not an EXPECT, because the lines below dereference the row. It ends the
        // whole test, so the cases after a missing row are not tried.
        ASSERT_NE(row, nullptr) << utf8(c.name);
        EXPECT_EQ(row->type, c.type) << utf8(c.name);
        EXPECT_EQ(utf8(row->text), utf8(c.text)) << utf8(c.name);
        // Exact equality of doubles: a conversion that rounds differently, giving 2.4 as
        // 2.4000000000000004, fails here.
        EXPECT_EQ(row->number, c.number) << utf8(c.name);
        EXPECT_EQ(row->unit, c.unit) << utf8(c.name);
    }
}

TEST(IfcLoader, OwnSetsComeFirstThenQuantitiesThenTheType) {
    auto loaded = load(fixture_path("values.ifc"));
    const Object& wall = object_named(loaded->model, u"Wall A");
    std::vector<std::string> sets;
    std::size_t labels = 0;
    // The rows form one flat list in which a set is a row of its own, told from the properties by
    // its kind. Walking it once therefore gives the order of the sets and the number of Label
    // rows.
    for (const model::PropertyRow& row : loaded->model.properties(wall)) {
        if (row.kind == model::RowKind::Set) sets.push_back(utf8(row.name));
        if (row.kind == model::RowKind::Property && row.name == u"Label") ++labels;
    }
    EXPECT_EQ(sets,
              (std::vector<std::string>{"Pset_Values", "Qto_WallBaseQuantities", "Pset_TypeOnly"}));
    // Both the wall and its type have a Label in Pset_Values. The two sets are merged under one
    // heading and the wall's value replaces the type's; two rows here would mean that it was added
    // beside it.
    EXPECT_EQ(labels, 1u);
    EXPECT_EQ(utf8(property(loaded->model, wall, u"Pset_Values", u"Label")->text), "it's");
    EXPECT_EQ(loaded->model.properties(wall).back().name, u"Maker");
    // The type keeps its own sets.
    ASSERT_NE(wall.type_object, model::kNoIndex);
    // type_object is an index into type_objects(), with kNoIndex for an object without a type,
    // hence the check before it is used.
    const model::TypeObject& type = loaded->model.type_objects()[wall.type_object];
    EXPECT_EQ(type.entity, "IfcWallType");
    EXPECT_EQ(type.name, u"Wall type");
    // Set rows count too: Pset_Values with Label and FireRating makes three rows, Pset_TypeOnly
    // with Maker two more. The type's Label is still among them, although the wall overrides it.
    EXPECT_EQ(loaded->model.properties(type).size(), 5u);
    const auto& stats = loaded->model.files()[0].statistics;
    // Counts the sets of the file, not the headings shown on the wall: the wall's Pset_Values, the
    // type's set of that name and Pset_TypeOnly make three, while the merged list above shows two
    // property sets.
    EXPECT_EQ(stats.property_sets, 3u);
    EXPECT_EQ(stats.quantity_sets, 1u);
}

TEST(IfcLoader, EditsThePropertiesOfALoadedObject) {
    auto loaded = load(fixture_path("values.ifc"));
    model::Model& m = loaded->model;
    const Object& wall = object_named(m, u"Wall A");
    // Taken before the edits, since the check further down compares against it. The reference to
    // the wall is used across the edits as well, so editing properties must not move the object.
    std::size_t rows = m.properties(wall).size();
    EXPECT_TRUE(m.set_property(wall.id, u"Pset_Values", u"Label", u"changed"));
    EXPECT_TRUE(m.set_property(wall.id, u"Imported", u"Code", u"A-1"));
    EXPECT_TRUE(m.remove_property(wall.id, u"Pset_Values", u"FireRating")); // came from the type
    EXPECT_EQ(utf8(property(m, wall, u"Pset_Values", u"Label")->text), "changed");
    EXPECT_EQ(utf8(property(m, wall, u"Imported", u"Code")->text), "A-1");
    EXPECT_EQ(property(m, wall, u"Pset_Values", u"FireRating"), nullptr);
    // The changed Label adds nothing, the new set Imported adds its heading and its Code, and the
    // removed FireRating takes one row away: 0 + 2 - 1 = 1.
    EXPECT_EQ(m.properties(wall).size(), rows + 1);
    EXPECT_EQ(property(m, wall, u"Qto_WallBaseQuantities", u"Length")->unit, "mm");
    // The type keeps its own rows; another object keeps its rows.
    EXPECT_EQ(m.properties(m.type_objects()[wall.type_object]).size(), 5u);
    // Writes the same set and property name to another object. If the two objects shared rows, the
    // wall would now read "L" in place of "A-1".
    EXPECT_TRUE(m.set_property(object_named(m, u"Level 1").id, u"Imported", u"Code", u"L"));
    EXPECT_EQ(utf8(property(m, wall, u"Imported", u"Code")->text), "A-1");
}

// ---------------------------------------------------------------- structure.ifc

struct Placement {
    // Names stand in for ids here, because ids depend on the order of loading. Each name looked up
    // this way should therefore be unique in the fixture.
    std::u16string_view object;
    const char* parent;
    // The storey found above the object, with "-" for none. A storey does not name itself: Level 1
    // has "-" here, while the Room below it has "Level 1".
    const char* storey;
    const char* building;
};

// Storey and building are inherited down the tree. The Door shows the longest way: its parent is
// the Opening, whose parent is the Wall, which is a child of Level 2, so the Door gets Level 2 and
// Building without a containment of its own.
const Placement kPlacements[] = {
    {u"Structure", "All objects", "-", "-"},
    {u"Site", "Structure", "-", "-"},
    {u"Level 1", "Building", "-", "Building"},
    {u"Room", "Level 1", "Level 1", "Building"},
    {u"Terminal", "Room", "Level 1", "Building"},     // contained in a space
    {u"Port", "Terminal", "Level 1", "Building"},     // a port of its element
    {u"Member 1", "Assembly", "Level 2", "Building"}, // a part of a contained assembly
    {u"Opening", "Wall", "Level 2", "Building"},      // an opening in its wall
    {u"Door", "Opening", "Level 2", "Building"},      // a door in its opening
    {u"Loose", "Structure", "-", "-"},                // in nothing: below the project
    {u"Loop B", "Structure", "-", "-"},               // the cycle is cut here
    {u"Loop A", "Loop B", "-", "-"},
    {u"In the building", "Building", "-", "Building"},
    {u"Fancy", "Level 2", "Level 2", "Building"}, // an unknown type, contained
};

TEST(IfcLoader, PlacesObjectsInTheSpatialTree) {
    auto loaded = load(fixture_path("structure.ifc"));
    const model::Model& m = loaded->model;
    for (const Placement& p : kPlacements) {
        const Object& o = object_named(m, p.object);
        EXPECT_EQ(name_of(m, o.parent), p.parent) << utf8(p.object);
        EXPECT_EQ(name_of(m, o.storey), p.storey) << utf8(p.object);
        EXPECT_EQ(name_of(m, o.building), p.building) << utf8(p.object);
        // Holds for the objects outside the building too, such as Loose and the two loops, and for
        // the project itself, which names itself.
        EXPECT_EQ(o.project, m.files()[0].project) << utf8(p.object);
    }
    // An unknown type keeps its name in capitals, unlike known ones, which get the mixed-case
    // spelling such as IfcWallType. The object is still made and placed.
    EXPECT_EQ(object_named(m, u"Fancy").entity, "IFCFANCYTHING");
    EXPECT_EQ(object_named(m, u"Structure").kind, model::ObjectKind::ProjectInformation);
    // Nothing but the project may hang directly below the root. An object left without a parent
    // would otherwise show up here beside it.
    EXPECT_EQ(names(m, m.root().children), std::vector<std::string>{"Structure"});
    // Direct children alone, in a fixed order: Member 1 is found below Assembly and Opening below
    // Wall, so neither is repeated at the storey.
    EXPECT_EQ(names(m, object_named(m, u"Level 2").children),
              (std::vector<std::string>{"Assembly", "Wall", "Fancy"}));
}

TEST(IfcLoader, ReportsDanglingReferencesCyclesAndUnknownTypesWithTheirLines) {
    auto loaded = load(fixture_path("structure.ifc"));
    std::vector<std::string> lines = loaded->diagnostics.lines();
    // Looks for a part of a line, so the expected text may leave out what stands before or after
    // it.
    auto has = [&](const std::string& text) {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    };
    // The line and record numbers are those of the fixture: inserting a line into structure.ifc
    // above these records means changing the numbers here, and in the test of the truncated file.
    EXPECT_TRUE(has("line 22: #23: reference to the missing record #9999")) << lines.size();
    // The relationship that would close the loop is the one dropped. That is why Loop A stays
    // below Loop B in the table above, while Loop B falls back to the project.
    EXPECT_TRUE(has("line 41: #52: this relationship would make a cycle"));
    EXPECT_TRUE(has("line 47: #60: unknown entity type IFCFANCYTHING"));
    // The exact count shows that the rest passes silently; an object that is contained in nothing,
    // such as Loose, gives no warning.
    EXPECT_EQ(loaded->diagnostics.count(), 3u);
}

TEST(IfcLoader, GroupsSystemsZonesAndNestedZones) {
    auto loaded = load(fixture_path("structure.ifc"));
    const model::Model& m = loaded->model;
    // The sizes are asserted first because the lines after them index into the lists.
    ASSERT_EQ(m.systems().size(), 1u);
    EXPECT_EQ(names(m, m.systems()[0].objects), (std::vector<std::string>{"Terminal", "Port"}));
    ASSERT_EQ(m.groups().size(), 1u);
    EXPECT_EQ(names(m, m.groups()[0].objects), (std::vector<std::string>{"Member 1", "Member 2"}));
    ASSERT_EQ(m.zones().size(), 2u);
    EXPECT_EQ(names(m, m.zones()[0].objects), std::vector<std::string>{"Room"});
    // The outer zone holds the storey and, through the inner zone, the room.
    EXPECT_EQ(names(m, m.zones()[1].objects), (std::vector<std::string>{"Level 2", "Room"}));
    // The way back from the object: the Room lists the outer zone too, although it belongs to it
    // just through the inner one. Both directions have to agree.
    EXPECT_EQ(grouping_names(m, object_named(m, u"Room").zones),
              (std::vector<std::string>{"Inner zone", "Outer zone"}));
    EXPECT_EQ(grouping_names(m, object_named(m, u"Port").systems),
              std::vector<std::string>{"Supply"});
    EXPECT_EQ(m.systems()[0].entity, "IfcSystem");
}

TEST(IfcLoader, LayersComeThroughRepresentationsAndMappedItems) {
    auto loaded = load(fixture_path("structure.ifc"));
    const model::Model& m = loaded->model;
    const Object& wall = object_named(m, u"Wall");
    EXPECT_TRUE(wall.has_representation);
    // The names come in a fixed order, and a layer reached through a mapped item counts for the
    // object that uses the item.
    EXPECT_EQ(grouping_names(m, wall.layers),
              (std::vector<std::string>{"A-WALL", "A-WALL-SHARED"}));
    ASSERT_EQ(m.layers().size(), 3u);
    // A layer without objects still gets its entry, so the number of layers does not depend on
    // their being used.
    EXPECT_EQ(m.layers()[2].objects.size(), 0u);
    EXPECT_EQ(names(m, m.layers()[0].objects), std::vector<std::string>{"Wall"});
}

TEST(IfcLoader, TagsOfElementsAndTheTimeStampOfTheFile) {
    auto loaded = load(fixture_path("structure.ifc"));
    const model::Model& m = loaded->model;
    EXPECT_EQ(object_named(m, u"Wall").tag, u"W-01");
    EXPECT_EQ(object_named(m, u"Door").tag, u"");
    // Where an element has its tag, a space has its long name and a port its
    // flow direction: neither is a tag.
    EXPECT_EQ(object_named(m, u"Room").tag, u"");
    EXPECT_EQ(object_named(m, u"Port").tag, u"");
    // Compared as text, not as a point in time.
    EXPECT_EQ(m.files()[0].time_stamp, u"2024-01-01T00:00:00");
}

TEST(IfcLoader, MaterialsOfObjectsAndOfTheirTypes) {
    auto loaded = load(fixture_path("structure.ifc"));
    const model::Model& m = loaded->model;
    // Turns a material into "name thickness", or into the bare name when the thickness is NaN,
    // which marks a material without one. std::to_string writes six decimals, so 0.1 is expected
    // as "0.100000".
    auto materials = [&](std::u16string_view name) {
        std::vector<std::string> out;
        for (const model::Material& mat : object_named(m, name).materials) {
            out.push_back(utf8(mat.name) +
                          (std::isnan(mat.thickness) ? "" : " " + std::to_string(mat.thickness)));
        }
        return out;
    };
    EXPECT_EQ(materials(u"Wall"),
              (std::vector<std::string>{"Brick 0.100000", "Insulation 0.050000"}));
    EXPECT_EQ(materials(u"Member 1"),
              (std::vector<std::string>{"Steel", "Paint"}));              // from the type
    EXPECT_EQ(materials(u"Member 2"), std::vector<std::string>{"Brick"}); // its own wins
    EXPECT_TRUE(materials(u"Door").empty());
    EXPECT_EQ(m.files()[0].statistics.material_associations, 3u);
}

TEST(IfcLoader, ClassificationReferencesOfObjectsAndTypes) {
    auto loaded = load(fixture_path("structure.ifc"));
    const model::Model& m = loaded->model;
    ASSERT_EQ(m.classifications().size(), 1u);
    const model::Classification& uniformat = m.classifications()[0];
    EXPECT_EQ(uniformat.name, u"Uniformat");
    EXPECT_EQ(uniformat.edition_date, u"1998-03-07");
    ASSERT_EQ(m.references().size(), 1u);
    const model::ClassificationReference& ref = m.references()[0];
    EXPECT_EQ(ref.identification, u"B2010");
    // This reference hangs directly below the classification, so parent and classification are the
    // same handle. They differ once references are nested, as in the IFC4 fixture.
    EXPECT_EQ(ref.parent, uniformat.handle);
    EXPECT_EQ(ref.classification, uniformat.handle);
    // The wall directly, the two beams through their type.
    EXPECT_EQ(names(m, ref.objects), (std::vector<std::string>{"Member 1", "Member 2", "Wall"}));
    // The object's own list must show the reference even when it comes through the type, matching
    // the list kept at the reference.
    EXPECT_EQ(object_named(m, u"Member 2").classification_references,
              std::vector<Handle>{ref.handle});
}

// ---------------------------------------------------------------- ifc4_features.ifc

TEST(IfcLoader, Ifc4MaterialSetsTextsAndNestedPorts) {
    auto loaded = load(fixture_path("ifc4_features.ifc"));
    const model::Model& m = loaded->model;
    EXPECT_EQ(loaded->diagnostics.count(), 0u);
    EXPECT_EQ(m.files()[0].schema, "IFC4");
    // Names are UTF-16: the last character lies beyond U+FFFF and so takes two code units, a
    // surrogate pair.
    EXPECT_EQ(m.find(m.files()[0].project)->name, u"Gr\u00FCn \U0001F3E0");
    const Object& column = object_named(m, u"Column");
    ASSERT_EQ(column.materials.size(), 2u);
    EXPECT_EQ(column.materials[0].name, u"Concrete");
    EXPECT_EQ(column.materials[1].name, u"Rebar");
    ASSERT_EQ(object_named(m, u"Beam").materials.size(), 1u);
    EXPECT_EQ(object_named(m, u"Beam").materials[0].name, u"S355");
    // The port gets its place by being nested in the terminal, and through it the storey.
    EXPECT_EQ(name_of(m, object_named(m, u"Port").parent), "Terminal");
    EXPECT_EQ(name_of(m, object_named(m, u"Port").storey), "Erdgeschoss");
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows:
    // written in one piece, the "e" would become part of the escape.
    EXPECT_EQ(utf8(property(m, column, u"Pset_A", u"Note")->text), "Stra\xC3\x9F"
                                                                   "e \xC3\x84 line\nbreak");
    // A list of sets on one relationship, and a set shared by two objects.
    EXPECT_NE(property(m, column, u"Pset_B", u"Shared"), nullptr);
    EXPECT_NE(property(m, object_named(m, u"Beam"), u"Pset_B", u"Shared"), nullptr);
    ASSERT_EQ(m.systems().size(), 1u);
    EXPECT_EQ(m.systems()[0].entity, "IfcDistributionSystem");
    // Membership is not handed down the tree: the Port below the Terminal is not listed, since
    // here the system names the Terminal alone.
    EXPECT_EQ(names(m, m.systems()[0].objects), std::vector<std::string>{"Terminal"});
}

TEST(IfcLoader, Ifc4ReferencesHangBelowReferences) {
    auto loaded = load(fixture_path("ifc4_features.ifc"));
    const model::Model& m = loaded->model;
    ASSERT_EQ(m.references().size(), 3u);
    const auto& systems = m.references()[0];
    const auto& walls = m.references()[1];
    const auto& general = m.references()[2];
    const model::Classification& uniclass = m.classifications()[0];
    EXPECT_EQ(systems.parent, uniclass.handle);
    // Two levels: walls hangs below systems, and systems below the classification. The parent is
    // the next step up, while classification is the top of the chain, so the two handles differ
    // for walls.
    EXPECT_EQ(walls.parent, systems.handle);
    EXPECT_EQ(walls.classification, uniclass.handle);
    // A reference without a source has handle 0 in both fields and is still kept in the list of
    // references.
    EXPECT_EQ(general.parent, 0u);
    EXPECT_EQ(general.classification, 0u);
    // Holds the nested references as well as the direct one, so walls is listed here although its
    // parent is another reference.
    EXPECT_EQ(uniclass.references, (std::vector<Handle>{systems.handle, walls.handle}));
    EXPECT_EQ(uniclass.location, u"https://example.org/uniclass");
    EXPECT_EQ(object_named(m, u"Column").classification_references,
              (std::vector<Handle>{walls.handle, general.handle}));
    // An association with a whole classification names no reference.
    EXPECT_EQ(object_named(m, u"Beam").classification_references,
              std::vector<Handle>{general.handle});
}

TEST(IfcLoader, ATruncatedFileGivesTheModelOfWhatIsThere) {
    std::string text = read_file(fixture_path("structure.ifc"));
    // The searched text has 21 characters, so the cut falls 9 characters after the type name. The
    // fixture must keep a record that begins exactly like this: if nothing is found, npos + 30
    // wraps round to 29 and almost the whole file is cut away.
    std::size_t cut = text.find("#41=IFCOPENINGELEMENT") + 30; // inside the opening's record
    model::Model m;
    ifc::Diagnostics diagnostics;
    ifc::load_ifc_text(m, text.substr(0, cut), "cut.ifc", diagnostics);
    ASSERT_GE(diagnostics.count(), 1u);
    EXPECT_EQ(diagnostics.warnings()[0].line, 34u) << diagnostics.warnings()[0].message;
    // Everything before the cut is there, placed as far as its relationships came.
    EXPECT_EQ(name_of(m, object_named(m, u"Terminal").storey), "Level 1");
    EXPECT_EQ(name_of(m, object_named(m, u"Wall").storey), "Level 2");
    // Looks through all objects, since a half-read record must not leave an object behind.
    for (model::ObjectId id : m.all_objects())
        EXPECT_NE(m.find(id)->name, u"Opening");
}

// ---------------------------------------------------------------- several files

TEST(IfcLoader, AddsFilesAfterThoseLoaded) {
    model::Model m;
    ifc::Diagnostics diagnostics;
    ifc::load_ifc_file(m, fixture_path("values.ifc"), diagnostics);
    const Object& wall = object_named(m, u"Wall A");
    // The address of the characters and not a copy, to prove after the second load that the text
    // was not moved.
    const char16_t* wall_name = wall.name.data();
    // Kept by value: after the second load the wall is looked up again by its id, and the
    // reference is no longer used.
    model::ObjectId wall_id = wall.id;
    // The number of objects so far is also the position at which those of the second file begin.
    std::size_t first = m.all_objects().size();
    ifc::load_ifc_file(m, fixture_path("ifc4_features.ifc"), diagnostics);
    EXPECT_EQ(m.files().size(), 2u);
    EXPECT_EQ(m.find(wall_id)->name.data(), wall_name); // texts stay where they were
    EXPECT_EQ(m.find(m.all_objects()[first])->file, 1u);
    // Ids run on across files and are two ahead of the position in this list: if the first file
    // gave 10 objects, the next one stands at position 10 and has id 12.
    EXPECT_EQ(m.all_objects()[first], first + 2);
    // Each file brings its own project, and they stand side by side below the root in the order of
    // loading.
    EXPECT_EQ(names(m, m.root().children),
              (std::vector<std::string>{"Values", "Gr\xC3\xBCn \xF0\x9F\x8F\xA0"}));
    EXPECT_EQ(object_named(m, u"Column").project, m.files()[1].project);
    // The same GUID in both files: the first object keeps it.
    EXPECT_EQ(m.find_by_guid("0000000000000000000001"), m.files()[0].project);
    // A file that cannot be read changes nothing.
    std::size_t count = m.all_objects().size();
    // The load has to fail before it adds a file entry or an object; the two checks below compare
    // with the state just before it.
    EXPECT_THROW(ifc::load_ifc_file(m, fixture_path("no-such-file.ifc"), diagnostics),
                 ifc::ReadError);
    EXPECT_EQ(m.all_objects().size(), count);
    EXPECT_EQ(m.files().size(), 2u);
}

TEST(IfcLoader, ToleratesRecordsThatAreNotWhatTheyShouldBe) {
    // Wrong kinds of records where relationships expect objects, sets or
    // materials, and a second project: reported or ignored, never fatal.
    const std::string text = "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
                             "#1=IFCPROJECT('p1',$,'P',$,$,$,$,$,$);\n"
                             "#2=IFCPROJECT('p2',$,'Q',$,$,$,$,$,$);\n"
                             "#3=IFCWALL('w',$,'W',$,$,$,$,$,$);\n"
                             "#4=IFCRELAGGREGATES('a',$,$,$,#5,(#3,'text',$));\n"
                             "#5=IFCCARTESIANPOINT((0.,0.));\n"
                             "#6=IFCRELDEFINESBYPROPERTIES('d',$,$,$,(#3),#5);\n"
                             "#7=IFCRELASSOCIATESMATERIAL('m',$,$,$,(#3),#5);\n"
                             "#8=IFCRELASSIGNSTOGROUP('g',$,$,$,(#3),$,#3);\n"
                             "#9=IFCRELDEFINESBYTYPE('t',$,$,$,(#3),#3);\n"
                             "#10=IFCRELCONTAINEDINSPATIALSTRUCTURE('c',$,$,$,#3,#3);\n"
                             "#11=IFCRELASSOCIATESCLASSIFICATION('k',$,$,$,(#3),#5);\n"
                             "#12=IFCRELVOIDSELEMENT('v',$,$,$,$,(1,2));\n"
                             "#13=IFCPROPERTYSET('s',$,'S',$,(#5,#14,#3));\n"
                             "#14=IFCPROPERTYSINGLEVALUE($,$,IFCLABEL(''),#5);\n"
                             "#15=IFCRELDEFINESBYPROPERTIES('d2',$,$,$,(#3),#13);\n"
                             "ENDSEC;\nEND-ISO-10303-21;\n";
    model::Model m;
    ifc::Diagnostics diagnostics;
    ifc::load_ifc_text(m, text, "odd.ifc", diagnostics);
    // A lower bound, because some of these records are reported and others ignored without a word.
    EXPECT_GE(diagnostics.count(), 3u);
    const Object& wall = object_named(m, u"W");
    // Neither relationship gives the wall a parent: #4 names a point as the whole, and #10 puts
    // the wall into itself. It falls back to the project, like an object contained in nothing.
    EXPECT_EQ(wall.parent, m.files()[0].project);
    EXPECT_TRUE(wall.materials.empty());
    // The two projects and the wall. The point and the relationships make no objects, and the root
    // is not counted.
    EXPECT_EQ(m.all_objects().size(), 3u);
    // The second project is not placed below the first but beside it, directly under the root.
    EXPECT_EQ(object_named(m, u"Q").parent, model::kAllObjectsId);
    ASSERT_EQ(m.properties(wall).size(), 2u); // the set and its one property without a name
    EXPECT_EQ(m.properties(wall)[1].name, u"");
}

// Definitions nested into each other, or shared by many objects, could make a
// small file expand beyond any memory: the expansion stops, with a warning
// where the budget of the whole file runs out.
const std::string kHeader =
    "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
    "#1=IFCPROJECT('p',$,'P',$,$,$,$,$,$);\n#2=IFCWALL('w',$,'W',$,$,$,$,$,$);\n";
// Goes last, after the records a test adds. Those must not use the numbers 1 and 2, which the
// header has taken for the project and the wall.
const std::string kFooter = "ENDSEC;\nEND-ISO-10303-21;\n";

// Writes a list of record references: refs(3, 5000, 1) gives "#5000,#5001,#5002". With a step of 0
// the same record is repeated, refs(3, 101, 0) giving "#101,#101,#101", which makes a wide list
// out of a single record.
std::string refs(int count, int first, int step) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? ",#" : "#") + std::to_string(first + i * step);
    return out;
}

TEST(IfcLoader, LimitsNestedDefinitions) {
    std::string text = kHeader;
    // Complex properties ten wide and eight deep: 10^8 leaves.
    for (int level = 0; level < 8; ++level) {
        // Record #100 names #101 ten times, #101 names #102 ten times, and so on to #107, which
        // names the leaf #108. Eight short records thus lead to the leaf in 10^8 ways.
        text += "#" + std::to_string(100 + level) + "=IFCCOMPLEXPROPERTY('c',$,'u',(" +
                refs(10, 101 + level, 0) + "));\n";
    }
    text += "#108=IFCPROPERTYSINGLEVALUE('leaf',$,IFCLABEL('x'),$);\n"
            "#109=IFCPROPERTYSET('s1',$,'Deep',$,(#100));\n"
            "#110=IFCRELDEFINESBYPROPERTIES('r1',$,$,$,(#2),#109);\n";
    // A material list of 200 layer sets of 200 layers: 40000 materials.
    text += "#200=IFCMATERIALLIST((" + refs(200, 201, 0) + "));\n#201=IFCMATERIALLAYERSET((" +
            refs(200, 202, 0) +
            "),'s');\n#202=IFCMATERIALLAYER(#203,0.1,$);\n#203=IFCMATERIAL('m');\n"
            "#204=IFCRELASSOCIATESMATERIAL('r2',$,$,$,(#2),#200);\n" +
            kFooter;
    model::Model m;
    ifc::Diagnostics diagnostics;
    ifc::load_ifc_text(m, text, "nested.ifc", diagnostics);
    const Object& wall = object_named(m, u"W");
    // The list is cut at exactly 10000 of its 40000 materials; what was expanded up to there is
    // kept.
    EXPECT_EQ(wall.materials.size(), 10000u);
    // More than the row of the set itself, so the limit shortens the expansion and does not drop
    // the set as a whole.
    EXPECT_GT(m.properties(wall).size(), 1u);
    EXPECT_LE(m.properties(wall).size(), 10002u);
}

TEST(IfcLoader, LimitsDefinitionsSharedByManyObjects) {
    // A set of 2000 properties shared by 600 objects: 1.2 million rows from a
    // file of 200 kilobytes.
    std::string text = kHeader;
    // Properties take #1000 to #2999 and the walls below #5000 to #5599, so the two ranges and the
    // records #300 and #301 do not collide.
    for (int i = 0; i < 2000; ++i) {
        text += "#" + std::to_string(1000 + i) + "=IFCPROPERTYSINGLEVALUE('p" + std::to_string(i) +
                "',$,IFCINTEGER(1),$);\n";
    }
    // The walls all share the name W, so the checks at the end find them by their GUIDs, w0 to
    // w599.
    for (int i = 0; i < 600; ++i) {
        text += "#" + std::to_string(5000 + i) + "=IFCWALL('w" + std::to_string(i) +
                "',$,'W',$,$,$,$,$,$);\n";
    }
    text += "#300=IFCPROPERTYSET('s',$,'Wide',$,(" + refs(2000, 1000, 1) + "));\n";
    text +=
        "#301=IFCRELDEFINESBYPROPERTIES('r',$,$,$,(" + refs(600, 5000, 1) + "),#300);\n" + kFooter;
    model::Model m;
    ifc::Diagnostics diagnostics;
    ifc::load_ifc_text(m, text, "shared.ifc", diagnostics);
    // The 600 walls, and the project and wall of kHeader. Running out of rows costs an object its
    // properties, not its place in the model.
    EXPECT_EQ(m.all_objects().size(), 602u);
    // Unlimited, it would be 600 times 2001 rows, or 1200600. Each object stays well below the
    // 10000 seen in the nested test, so it is the total for the file that stops the expansion
    // here.
    EXPECT_LT(m.row_arena().size(), 1100000u);
    // The objects that came first have their rows, the last ones none.
    EXPECT_EQ(m.properties(*m.find(m.find_by_guid("w0"))).size(), 2001u);
    EXPECT_EQ(m.properties(*m.find(m.find_by_guid("w599"))).size(), 0u);
    bool reported = false;
    for (const std::string& line : diagnostics.lines())
        reported |= line.find("left out") != std::string::npos;
    EXPECT_TRUE(reported);
}

} // namespace
} // namespace orvana::test

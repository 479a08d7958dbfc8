// The host's answers from its model, through the functions liborvana.so
// exports, on a small model whose content is known line by line
// (tests/data/host/golden/ifc4_features.txt):
//   2 IfcProject, 3 IfcBuilding, 4 IfcBuildingStorey "Erdgeschoss",
//   5 IfcColumn "Column", 6 IfcBeam "Beam", 7 IfcAirTerminal "Terminal"
//   (system "Exhaust"), 8 IfcDistributionPort "Port" below the terminal.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/code_page.h"
#include "tests/common/model_dump.h"
#include "tests/common/temp_dir.h"
#include "tests/host/host_library_fixture.h"

namespace {

// Calls the exported functions with a null plug-in id and compares their answers with the known
// content of the test models. SetUp loads the features model afresh before each test, so edits,
// selections and colours start from the same state. Lists are fetched in two calls, one for the
// count and one to fill, and property rows become text lines so that a whole list compares at
// once. Tests that change state read it back through the getters or the host's own object state.
const std::string features = std::string(TAVRO_TEST_DATA) + "/host/ifc4_features.ifc";
const std::string structure = std::string(TAVRO_TEST_DATA) + "/host/structure.ifc";

// A null text reads "(null)", which keeps it apart from an empty one; building a string from a
// null pointer would be undefined.
std::u16string text(const char16_t* value) {
    return value ? std::u16string(value) : std::u16string(u"(null)");
}

class HostModelTest : public HostLibraryTest {
protected:
    // The base set-up comes first because host() is used right after it. A fatal failure here
    // keeps the test body from running, so the tests can rely on a loaded model. The false passed
    // to open() replaces the model; true would add the file to it.
    void SetUp() override {
        HostLibraryTest::SetUp();
        std::string error;
        ASSERT_TRUE(host().open(features, false, error)) << error;
    }

    // A list through the count-then-fill protocol.
    template <class T, class Call> std::vector<T> list(Call&& call) {
        // The null pointer is typed as T*, so the call gets the same argument type when counting
        // as when filling.
        std::vector<T> items(call(static_cast<T*>(nullptr), 0));
        // The second resize keeps only as many items as the fill call reports. An empty list skips
        // the fill, since data() of an empty vector may be null and would ask for the count again.
        if (!items.empty()) items.resize(call(items.data(), uint32_t(items.size())));
        return items;
    }
    // get_selected only lends its signature here: get_all_objects and get_active are passed
    // through the same parameter.
    std::vector<viewer::ObjectId> ids(decltype(&::get_selected) function) {
        return list<viewer::ObjectId>([&](viewer::ObjectId* buffer, uint32_t capacity) {
            return function(nullptr, buffer, capacity);
        });
    }
    // An object's property rows as lines: "set NAME", "  NAME = TEXT",
    // "  NAME true".
    std::vector<std::string> property_lines(viewer::ObjectId id) {
        auto properties = HOST_FUNCTION(get_object_properties);
        const auto rows =
            list<viewer::PropertySetData>([&](viewer::PropertySetData* buffer, uint32_t capacity) {
                return properties(nullptr, id, 0, buffer, capacity);
            });
        std::vector<std::string> lines;
        for (const viewer::PropertySetData& row : rows) {
            // Kind 1 heads a set and kind 0 is a property of the set above it. A set name that
            // itself begins with a space, as in " Element Specific", gives two spaces after "set".
            std::u16string line = (row.kind == 1 ? u"set " : u"  ") + text(row.name);
            // Value type 0 carries its value in text and type 3 carries a boolean in number. A
            // property of another type shows its name alone.
            if (row.kind == 0 && row.value_type == 0) line += u" = " + text(row.text);
            if (row.kind == 0 && row.value_type == 3)
                line += row.number != 0 ? u" true" : u" false";
            // The expected lines are narrow literals with letters such as "ß", so the UTF-16 text
            // is turned into UTF-8 before it is compared.
            lines.push_back(win::wide_to_utf8(line));
        }
        return lines;
    }
    // The lines after the viewer's own set, which heads every object's list.
    std::vector<std::string> kept_lines(viewer::ObjectId id) {
        const std::vector<std::string> lines = property_lines(id);
        // The check for an empty list comes before lines[0] is read. ADD_FAILURE marks the test as
        // failed but does not leave the function, so the lines are returned as they are.
        if (lines.empty() || lines[0] != "set  Element Specific") {
            ADD_FAILURE() << "object " << id << " lacks the viewer's own set";
            return lines;
        }
        // The search starts behind the first heading. Property lines begin with two spaces, so the
        // next line that starts with "set " opens the first kept set; if there is none, the result
        // is empty.
        const auto next = std::find_if(lines.begin() + 1, lines.end(),
                                       [](const std::string& l) { return l.starts_with("set "); });
        return std::vector<std::string>(next, lines.end());
    }
};

TEST_F(HostModelTest, ObjectsAndTheirHierarchy) {
    // The root has id 1 but is not in the list of all objects, which starts at the project, 2.
    EXPECT_EQ(HOST_FUNCTION(get_all_objects_id)(nullptr), 1u);
    EXPECT_EQ(ids(HOST_FUNCTION(get_all_objects)),
              (std::vector<viewer::ObjectId>{2, 3, 4, 5, 6, 7, 8}));
    auto childs = HOST_FUNCTION(get_childs);
    auto children = [&](viewer::ObjectId id) {
        return list<viewer::ObjectId>([&](viewer::ObjectId* buffer, uint32_t capacity) {
            return childs(nullptr, id, buffer, capacity);
        });
    };
    EXPECT_EQ(children(1), (std::vector<viewer::ObjectId>{2}));
    EXPECT_EQ(children(4), (std::vector<viewer::ObjectId>{5, 6, 7}));
    EXPECT_EQ(children(8), (std::vector<viewer::ObjectId>{}));
    auto parent = HOST_FUNCTION(get_parent);
    EXPECT_EQ(parent(nullptr, 2), 1u); // directly below the root
    EXPECT_EQ(parent(nullptr, 8), 7u);
    // The root has no parent and 99 names no object; both answer 0, so 0 alone does not tell the
    // two apart.
    EXPECT_EQ(parent(nullptr, 1), 0u);
    EXPECT_EQ(parent(nullptr, 99), 0u);

    // A list is never filled beyond the capacity.
    viewer::ObjectId two[3] = {0, 0, 77};
    EXPECT_EQ(HOST_FUNCTION(get_all_objects)(nullptr, two, 2), 2u);
    EXPECT_EQ(two[2], 77u);

    // The GUID leads to the beam's id. An unknown GUID and a null one both give 0, the same value
    // that stands for no parent.
    EXPECT_EQ(HOST_FUNCTION(calculate_object_id)(nullptr, "0000000000000000000021"), 6u);
    EXPECT_EQ(HOST_FUNCTION(calculate_object_id)(nullptr, "no such guid"), 0u);
    EXPECT_EQ(HOST_FUNCTION(calculate_object_id)(nullptr, nullptr), 0u);
    const viewer::ObjectId project = HOST_FUNCTION(get_project)(nullptr, 6);
    EXPECT_EQ(project, 2u);
    const std::u16string path = text(HOST_FUNCTION(get_project_path)(nullptr, project));
    EXPECT_TRUE(path.ends_with(u"/host/ifc4_features.ifc"))
        << std::string(path.begin(), path.end());
    // The root is no project: its path is null and not an empty text.
    EXPECT_EQ(HOST_FUNCTION(get_project_path)(nullptr, 1), nullptr);
}

TEST_F(HostModelTest, ObjectRecords) {
    // Record i answers wanted[i], so infos[3] belongs to the unknown id 99 and the known ids
    // before it are still answered.
    const viewer::ObjectId wanted[] = {2, 5, 1, 99};
    viewer::ObjectInfo infos[4];
    HOST_FUNCTION(get_object_info)(nullptr, wanted, infos, 4);
    EXPECT_EQ(infos[0].kind, 1); // the project of the file
    EXPECT_EQ(std::string(infos[0].entity_type), "IfcProject");
    EXPECT_EQ(infos[1].kind, 0);
    EXPECT_EQ(text(infos[1].name), u"Column");
    EXPECT_EQ(std::string(infos[1].entity_type), "IfcColumn");
    // An absent description is an empty text; a null would have come out as "(null)".
    EXPECT_EQ(text(infos[1].description), u"");
    // An id that names no object gives an invalid record.
    EXPECT_EQ(infos[3].entity_type, nullptr);
    EXPECT_EQ(infos[3].type_info, nullptr);

    viewer::ObjectInfo2 more[2];
    // Starting at wanted + 1 asks for 5 and 1: more[0] is the column on storey 4, more[1] the
    // root, which has no storey.
    HOST_FUNCTION(get_object_info2)(nullptr, wanted + 1, more, 2);
    EXPECT_EQ(more[0].storey, 4u);
    EXPECT_EQ(text(more[0].guid), u"0000000000000000000020");
    EXPECT_EQ(more[1].storey, 0u);

    auto materials = HOST_FUNCTION(get_object_materials);
    std::vector<viewer::Material> list(materials(nullptr, 5, nullptr, 0));
    // Fatal checks, because list[0] and list[1] are read below and would lie outside a shorter
    // vector.
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(materials(nullptr, 5, list.data(), 2), 2u);
    EXPECT_EQ(text(list[0].name), u"Concrete");
    EXPECT_EQ(text(list[1].name), u"Rebar");
}

TEST_F(HostModelTest, PropertyRowsAndTheirEdits) {
    // The line break inside the Note value stays in its text, so the property is still one row and
    // one expected string.
    EXPECT_EQ(kept_lines(5),
              (std::vector<std::string>{"set Pset_A", "  Note = Straße Ä line\nbreak", "set Pset_B",
                                        "  Shared false"}));

    const viewer::PropertyKey key{6, u"Import", u"Code"};
    viewer::Property2 value{};
    value.name = u"Code";
    value.value_type = viewer::TextValue;
    value.value.text = u"A-1";
    // The first call creates both the set Import and its property Code. The second finds them by
    // the same key and replaces the value, so kept_lines shows one Code row with A-2.
    HOST_FUNCTION(add_or_change_object_property)(nullptr, &key, &value);
    value.value.text = u"A-2";
    HOST_FUNCTION(add_or_change_object_property)(nullptr, &key, &value);
    EXPECT_EQ(kept_lines(6), (std::vector<std::string>{"set Pset_B", "  Shared false", "set Import",
                                                       "  Code = A-2"}));
    // The shared set of the column is not touched by the beam's edit.
    EXPECT_EQ(kept_lines(5).size(), 4u);
    // Deleting the property leaves its set behind as a bare heading. The second call finds nothing
    // under the key and answers false.
    EXPECT_TRUE(HOST_FUNCTION(delete_object_property_or_set)(nullptr, &key));
    EXPECT_FALSE(HOST_FUNCTION(delete_object_property_or_set)(nullptr, &key));
    EXPECT_EQ(kept_lines(6),
              (std::vector<std::string>{"set Pset_B", "  Shared false", "set Import"}));
}

// The viewer's own set: what the model knows of each object, and of each
// loaded file on its project.
TEST_F(HostModelTest, TheViewersOwnSetHeadsEveryPropertyList) {
    // One heading and twelve properties, 13 rows. Values the object lacks still have a row with
    // empty text, so each property keeps its index; other tests read Storey at 7 and Layers at 9.
    const std::vector<std::string> own_of_terminal{"set  Element Specific",
                                                   "  IfcEntity = IfcAirTerminal",
                                                   "  Name = Terminal",
                                                   "  GUID = 0000000000000000000030",
                                                   "  Description = ",
                                                   "  ObjectType = ",
                                                   "  Tag = ",
                                                   "  Storey = Erdgeschoss",
                                                   "  Building = Haus",
                                                   "  Layers = ",
                                                   "  Systems = Exhaust",
                                                   "  Groups = ",
                                                   "  Zones = "};
    EXPECT_EQ(property_lines(7), own_of_terminal);
    const std::vector<std::string> project = property_lines(2);
    // The project has the 13 rows of every object and two more for its file, which therefore sit
    // at 13 and 14. The check is fatal because those indices are read next.
    ASSERT_EQ(project.size(), 15u);
    EXPECT_EQ(project[1], "  IfcEntity = IfcProject");
    EXPECT_EQ(project[13], "  FileName = " + features);
    EXPECT_EQ(project[14], "  Time Stamp = 2024-01-01T00:00:00");
    EXPECT_TRUE(property_lines(1).empty()); // the root
    EXPECT_TRUE(property_lines(99).empty());

    // A plug-in's edit of the set changes it where it stands; a property it
    // adds ends the set.
    const viewer::PropertyKey name{7, u" Element Specific", u"Name"};
    const viewer::PropertyKey note{7, u" Element Specific", u"Note"};
    viewer::Property2 value{};
    // The name in the value is left unset: the property is found, or created, by the name in the
    // key, as the added Note row shows.
    value.value_type = viewer::TextValue;
    value.value.text = u"Renamed";
    HOST_FUNCTION(add_or_change_object_property)(nullptr, &name, &value);
    value.value.text = u"added";
    HOST_FUNCTION(add_or_change_object_property)(nullptr, &note, &value);
    // The terminal has no kept sets, so its whole list is the viewer's own set and the added row
    // comes last of all.
    std::vector<std::string> edited = own_of_terminal;
    edited[2] = "  Name = Renamed";
    edited.push_back("  Note = added");
    EXPECT_EQ(property_lines(7), edited);
}

// A short buffer takes the list's first rows, whether it ends within the
// viewer's own set or within the object's kept sets, and nothing is written
// beyond its capacity.
TEST_F(HostModelTest, AShortBufferTakesTheFirstPropertyRows) {
    auto properties = HOST_FUNCTION(get_object_properties);
    // The beam's list has 15 rows: 13 of the viewer's set, then the heading Pset_B and its
    // property Shared.
    const uint32_t total = properties(nullptr, 6, 0, nullptr, 0);
    ASSERT_GE(total, 15u); // the viewer's set (13 rows) and a kept set
    std::vector<viewer::PropertySetData> whole(total);
    ASSERT_EQ(properties(nullptr, 6, 0, whole.data(), total), total);
    // The capacities stop at the first heading, one row before the end of the viewer's set,
    // exactly at its end, and at the heading of the kept set; total - 1 leaves out just the last
    // row.
    for (uint32_t capacity : {1u, 12u, 13u, 14u, total - 1}) {
        std::vector<viewer::PropertySetData> rows(capacity + 1);
        // The extra row lies past the stated capacity. Real rows are of kind 0 or 1, so 77 can
        // only survive if the row is not written.
        rows[capacity].kind = 77;
        EXPECT_EQ(properties(nullptr, 6, 0, rows.data(), capacity), capacity);
        EXPECT_EQ(rows[capacity].kind, 77u) << "capacity " << capacity;
        for (uint32_t i = 0; i < capacity; ++i) {
            EXPECT_EQ(rows[i].kind, whole[i].kind) << "capacity " << capacity << ", row " << i;
            // Names and texts are compared by address, not by content: repeated calls have to hand
            // out the same stored strings.
            EXPECT_EQ(rows[i].name, whole[i].name) << "capacity " << capacity << ", row " << i;
            EXPECT_EQ(rows[i].text, whole[i].text) << "capacity " << capacity << ", row " << i;
            EXPECT_EQ(rows[i].number, whole[i].number) << "capacity " << capacity << ", row " << i;
        }
    }
}

// Each object of a model with storeys, layers, systems, groups and zones
// against the model's dump: entity, name, storey, building and memberships.
TEST_F(HostModelTest, TheViewersOwnSetAgreesWithTheDump) {
    std::string error;
    // Replaces the features model that SetUp loaded. The dump is then parsed on its own, so the
    // property rows are checked against a second account of the same model.
    ASSERT_TRUE(host().open(structure, false, error)) << error;
    const dump::Model model(host().dump_model());
    // Id 0 means no storey or building. It gives an empty name, as the host's row does, and the
    // count() check keeps at() from throwing on an id the dump lacks.
    const auto name_of = [&](uint64_t id) {
        return id && model.objects.count(id) ? model.objects.at(id).name : std::string();
    };
    // Several memberships share one row, parted by "; ": the names A and B become "A; B", and no
    // names give an empty text.
    const auto joined = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : "; ") + name;
        return text;
    };
    ASSERT_GT(model.objects.size(), 10u);
    for (const auto& [id, object] : model.objects) {
        const std::vector<std::string> lines = property_lines(id);
        // Rows up to index 12 are read below, so a shorter list has to end the test here.
        ASSERT_GE(lines.size(), 13u) << id;
        EXPECT_EQ(lines[1], "  IfcEntity = " + object.entity) << id;
        EXPECT_EQ(lines[2], "  Name = " + object.name) << id;
        EXPECT_EQ(lines[7], "  Storey = " + name_of(object.storey)) << id;
        EXPECT_EQ(lines[8], "  Building = " + name_of(object.building)) << id;
        // The two arrays run in step with the rows from index 9 on. For i = 2 the dump's "group"
        // entry is compared with lines[11], which begins "  Groups = ".
        const char* memberships[] = {"layer", "system", "group", "zone"};
        const char* properties[] = {"Layers", "Systems", "Groups", "Zones"};
        for (int i = 0; i < 4; ++i) {
            // An object without memberships of a kind has no entry for it in the dump, while its
            // property row is still there with an empty value.
            const auto found = object.groupings.find(memberships[i]);
            const std::string names =
                found == object.groupings.end() ? std::string() : joined(found->second);
            EXPECT_EQ(lines[9 + i], std::string("  ") + properties[i] + " = " + names) << id;
        }
    }
    EXPECT_EQ(property_lines(host().find_object("0000000000000000000040"))[6], "  Tag = W-01");
}

TEST_F(HostModelTest, ClassificationsAndReferences) {
    auto names = list<const char16_t*>([&](const char16_t** buffer, uint32_t capacity) {
        return HOST_FUNCTION(get_classification_names)(nullptr, buffer, capacity);
    });
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(text(names[0]), u"Uniclass");

    auto references = HOST_FUNCTION(get_classification_references);
    // With both buffers null the call only counts. One capacity then serves both arrays, and
    // codes[i] and titles[i] describe the same reference.
    ASSERT_EQ(references(nullptr, u"Uniclass", nullptr, nullptr, 0), 2u);
    const char16_t* codes[2];
    const char16_t* titles[2];
    ASSERT_EQ(references(nullptr, u"Uniclass", codes, titles, 2), 2u);
    EXPECT_EQ(text(codes[1]), u"Ss_25");
    EXPECT_EQ(text(titles[1]), u"Wall and barrier systems");
    EXPECT_EQ(references(nullptr, u"Other", nullptr, nullptr, 0), 0u);
    EXPECT_EQ(references(nullptr, nullptr, nullptr, nullptr, 0), 0u);

    // The column's first reference climbs to its classification.
    auto of_object = HOST_FUNCTION(get_object_classification_references);
    viewer::ClassificationReference own[2];
    ASSERT_EQ(of_object(nullptr, 5, nullptr, 0), 2u);
    ASSERT_EQ(of_object(nullptr, 5, own, 2), 2u);
    EXPECT_EQ(text(own[0].identification), u"Ss_25");
    viewer::ClassificationReference parent{};
    // A parent handle may name a reference or a classification, and the two lookups tell which:
    // each answers false for a handle it does not cover. The climb goes from Ss_25 to Ss as a
    // reference, and from Ss to Uniclass as a classification.
    ASSERT_TRUE(HOST_FUNCTION(get_classification_reference_data)(nullptr, own[0].parent, &parent));
    EXPECT_EQ(text(parent.identification), u"Ss");
    viewer::Classification classification{};
    EXPECT_FALSE(HOST_FUNCTION(get_classification_data)(nullptr, own[0].parent, &classification));
    ASSERT_TRUE(HOST_FUNCTION(get_classification_data)(nullptr, parent.parent, &classification));
    EXPECT_EQ(text(classification.name), u"Uniclass");
    // The reference without a source has no parent at all.
    EXPECT_EQ(own[1].parent, nullptr);
    EXPECT_FALSE(HOST_FUNCTION(get_classification_reference_data)(nullptr, nullptr, &parent));
}

TEST_F(HostModelTest, Memberships) {
    auto systems = list<viewer::System>([&](viewer::System* buffer, uint32_t capacity) {
        return HOST_FUNCTION(get_systems)(nullptr, buffer, capacity);
    });
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(text(systems[0].name), u"Exhaust");
    // The handle comes from the list fetched just before, and it leads to the terminal, the one
    // member of Exhaust.
    auto members = list<viewer::ObjectId>([&](viewer::ObjectId* buffer, uint32_t capacity) {
        return HOST_FUNCTION(get_system_objects)(nullptr, systems[0].handle, buffer, capacity);
    });
    EXPECT_EQ(members, (std::vector<viewer::ObjectId>{7}));
    EXPECT_EQ(HOST_FUNCTION(get_layers)(nullptr, nullptr, 0), 0u);
    EXPECT_EQ(HOST_FUNCTION(get_zone_objects)(nullptr, nullptr, nullptr, 0), 0u);
    // A system's handle names no layer, group or zone.
    viewer::ObjectId buffer[4];
    EXPECT_EQ(HOST_FUNCTION(get_layer_objects)(nullptr, systems[0].handle, buffer, 4), 0u);
    EXPECT_EQ(HOST_FUNCTION(get_group_objects)(nullptr, systems[0].handle, buffer, 4), 0u);
    EXPECT_EQ(HOST_FUNCTION(get_zone_objects)(nullptr, systems[0].handle, buffer, 4), 0u);
}

// The storey and building of an object, as the model holds them.
TEST_F(HostModelTest, StoreyAndBuildingOfAnObject) {
    struct Case {
        // The port 8 gets storey 4 although it hangs below the terminal, not directly below the
        // storey. A storey is in no storey itself but has its building; the project and an unknown
        // id answer 0 for both.
        viewer::ObjectId id, storey, building;
    } cases[] = {{5, 4, 3}, {8, 4, 3}, {4, 0, 3}, {2, 0, 0}, {99, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(HOST_FUNCTION(get_storey)(nullptr, c.id), c.storey) << c.id;
        EXPECT_EQ(HOST_FUNCTION(get_building)(nullptr, c.id), c.building) << c.id;
    }
}

TEST_F(HostModelTest, SelectionVisibilityColoursAndActiveFlags) {
    // The C library has a select() of its own: name the type.
    auto select = exported<void (*)(viewer::PluginId, viewer::ObjectId, bool)>("select");
    auto selected = [&] { return ids(HOST_FUNCTION(get_selected)); };
    select(nullptr, 5, true);
    const viewer::ObjectId many[] = {7, 8, 99};
    // The call adds to the selection: 5 stays, 7 and 8 join it, and 99, which names no object, is
    // left out without spoiling the rest.
    HOST_FUNCTION(select_many)(nullptr, many, 3, 2);
    EXPECT_EQ(selected(), (std::vector<viewer::ObjectId>{5, 7, 8}));
    auto is_selected = HOST_FUNCTION(is_selected);
    EXPECT_TRUE(is_selected(nullptr, 5));
    EXPECT_FALSE(is_selected(nullptr, 6));
    EXPECT_FALSE(is_selected(nullptr, 99));
    select(nullptr, 1, false); // the root clears everything
    EXPECT_EQ(selected(), (std::vector<viewer::ObjectId>{}));
    EXPECT_FALSE(is_selected(nullptr, 5));

    // The user's selection names the current product.
    host().select_objects({6, 5});
    // The list comes back in id order, while the current product is 6, the object given first.
    EXPECT_EQ(selected(), (std::vector<viewer::ObjectId>{5, 6}));
    EXPECT_EQ(HOST_FUNCTION(get_current_product)(nullptr), 6u);

    auto visible = HOST_FUNCTION(set_object_visible);
    // Hiding the root reaches all objects even with false as the last argument. Showing 7 with
    // true brings back its port 8 as well, so 2 to 6 stay hidden, which is the id >= 7 in the
    // loop.
    visible(nullptr, 1, viewer::Hidden, false);
    visible(nullptr, 7, viewer::Shown, true); // with its port
    for (viewer::ObjectId id = 2; id <= 8; ++id)
        EXPECT_EQ(host().object_state(id).visible, id >= 7) << id;

    const viewer::Color red{255, 0, 0, 255};
    // Colouring the root colours every object. The default is then restored for 5 alone, so 6
    // shows that the others keep the red until the root is reset.
    HOST_FUNCTION(set_object_color)(nullptr, 1, red, false);
    HOST_FUNCTION(set_default_color)(nullptr, 5);
    EXPECT_FALSE(host().object_state(5).coloured);
    EXPECT_TRUE(host().object_state(6).coloured);
    EXPECT_EQ(host().object_state(6).color.red, 255);
    HOST_FUNCTION(set_object_default_color)(nullptr, 1, false);
    EXPECT_FALSE(host().object_state(6).coloured);
    EXPECT_FALSE(host().object_state(99).exists);

    // After a load all seven objects are active; set_active_objects replaces that set and does not
    // add to it.
    EXPECT_EQ(ids(HOST_FUNCTION(get_active)).size(), 7u);
    host().set_active_objects({3, 4});
    EXPECT_EQ(ids(HOST_FUNCTION(get_active)), (std::vector<viewer::ObjectId>{3, 4}));

    // A fresh load starts over.
    std::string error;
    ASSERT_TRUE(host().open(features, false, error)) << error;
    EXPECT_EQ(ids(HOST_FUNCTION(get_active)).size(), 7u);
    EXPECT_TRUE(host().object_state(2).visible);
    EXPECT_EQ(HOST_FUNCTION(get_current_product)(nullptr), 0u);
}

TEST_F(HostModelTest, ScreenshotShowsTheVisibleObjectsInTheirColours) {
    std::string error;
    ASSERT_TRUE(host().open(
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-pcert-building-hvac.ifc", false, error))
        << error;
    auto render = HOST_FUNCTION(render_screenshot);
    // Three bytes a pixel in the order red, green, blue: 40 * 30 * 3 = 3600 bytes.
    std::vector<uint8_t> pixels(40 * 30 * 3);
    EXPECT_FALSE(render(nullptr, 0, 30, pixels.data()));
    EXPECT_FALSE(render(nullptr, 40, 30, nullptr));
    auto count_of = [&](viewer::Color colour) {
        // The byte is taken by reference because its address gives its position; only positions
        // divisible by 3 start a pixel. Stopping two bytes before the end keeps the look-ahead
        // inside the buffer: the last start is 3597, which reads 3598 and 3599.
        return std::count_if(pixels.begin(), pixels.end() - 2, [&](const uint8_t& byte) {
            const size_t at = size_t(&byte - pixels.data());
            return at % 3 == 0 && byte == colour.red && (&byte)[1] == colour.green &&
                   (&byte)[2] == colour.blue;
        });
    };
    const viewer::Color green{0, 200, 0, 255};
    HOST_FUNCTION(set_object_color)(nullptr, 1, green, false);
    ASSERT_TRUE(render(nullptr, 40, 30, pixels.data()));
    // Some green has to be there first, or the count of 0 after hiding the root would prove
    // nothing.
    const auto coloured = count_of(green);
    EXPECT_GT(coloured, 0);
    HOST_FUNCTION(set_object_visible)(nullptr, 1, viewer::Hidden, false);
    ASSERT_TRUE(render(nullptr, 40, 30, pixels.data()));
    EXPECT_EQ(count_of(green), 0);
}

TEST_F(HostModelTest, TextsStayValidWhenAFileIsAddedAndFreshLoadsReplaceTheModel) {
    viewer::ObjectInfo column{};
    const viewer::ObjectId id = 5;
    // The record is fetched before the second file is added and read again afterwards, so its text
    // pointers have to outlive that load.
    HOST_FUNCTION(get_object_info)(nullptr, &id, &column, 1);
    std::string error;
    ASSERT_TRUE(host().open(structure, true, error)) << error;
    EXPECT_TRUE(HOST_FUNCTION(file_was_added)(nullptr));
    EXPECT_EQ(text(column.name), u"Column");
    viewer::ObjectInfo again{};
    HOST_FUNCTION(get_object_info)(nullptr, &id, &again, 1);
    // The same address, not just the same text: adding a file neither moves the stored name nor
    // gives the column another id.
    EXPECT_EQ(again.name, column.name);
    const uint32_t both = HOST_FUNCTION(get_all_objects)(nullptr, nullptr, 0);
    EXPECT_GT(both, 7u);

    // A file that cannot be read leaves the model as it was.
    EXPECT_FALSE(host().open(features + ".missing", false, error));
    EXPECT_EQ(HOST_FUNCTION(get_all_objects)(nullptr, nullptr, 0), both);
    ASSERT_TRUE(host().open(structure, false, error)) << error;
    EXPECT_FALSE(HOST_FUNCTION(file_was_added)(nullptr));
    // Only the second file is left now, so there are fewer objects than with both files together.
    EXPECT_LT(HOST_FUNCTION(get_all_objects)(nullptr, nullptr, 0), both);
}

TEST_F(HostModelTest, DumpAndWarningsOfTheLoadedModel) {
    const std::string expected =
        read_file(std::string(TAVRO_TEST_DATA) + "/host/golden/ifc4_features.txt");
    // The whole dump is compared as one text, so a change to its format or to the features model
    // needs the golden file changed with it.
    EXPECT_EQ(host().dump_model(), expected);
    EXPECT_TRUE(host().load_warnings().empty());
}

} // namespace

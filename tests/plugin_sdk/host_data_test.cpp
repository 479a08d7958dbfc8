// The host data helpers against a fake host: the binding table's pointers
// set to functions of this test, over a small hand-made model.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "plugin_sdk/classification_iterator.h"
#include "plugin_sdk/membership.h"
#include "plugin_sdk/object_tree.h"
#include "plugin_sdk/property_iterator.h"
#include "plugin_sdk/viewer.h"

namespace {

// Runs the membership, storey, property, classification and tree helpers against a hand-made model
// instead of a real host. The fixture publishes its model through a global pointer and points the
// viewer's function pointers at lambdas that read it; teardown clears both again. Tests compare
// the helpers' texts and walk orders with the model, change the model midway where a case needs
// it, and read its counters to see how often the host was asked. The value converter tests use no
// model, and the last test runs the helpers without the fixture.
viewer::Handle handle(uintptr_t value) {
    return reinterpret_cast<viewer::Handle>(value);
}

// Mimics a host list call: a null buffer asks for the full size, otherwise at most capacity items
// are copied and the number copied is returned. With 3 items and a capacity of 2 the answer is 2,
// so a caller whose buffer came back full can't tell whether more items exist.
template <class T> uint32_t answer(const std::vector<T>& items, T* buffer, uint32_t capacity) {
    if (!buffer) return uint32_t(items.size());
    const size_t count = std::min<size_t>(items.size(), capacity);
    std::copy_n(items.begin(), count, buffer);
    return uint32_t(count);
}

// Ids: 1 the root; 2 a storey below it; 3, 4 elements on the storey; 5 below 4.
struct FakeModel {
    // The root has no entry, so asking for its parent gives 0, which ends a climb.
    std::map<viewer::ObjectId, viewer::ObjectId> parents{{2, 1}, {3, 2}, {4, 2}, {5, 4}};
    std::map<viewer::ObjectId, std::vector<viewer::ObjectId>> children{
        {1, {2}}, {2, {3, 4}}, {4, {5}}};
    // The third layer has no name but does have object 3 as a member, so the layer test really
    // meets a null name.
    std::vector<viewer::Layer> layers{
        {handle(11), u"L1", 0}, {handle(12), u"L2", 0}, {handle(13), nullptr, 0}};
    std::vector<viewer::Zone> zones{{handle(21), u"Z", 0}, {handle(22), u"Storey zone", 0}};
    std::map<viewer::Handle, std::vector<viewer::ObjectId>> members{{handle(11), {3, 4}},
                                                                    {handle(12), {3}},
                                                                    {handle(13), {3}},
                                                                    {handle(21), {4}},
                                                                    {handle(22), {2}}};
    // Counts the info questions per object, which shows whether a helper remembers its answers.
    std::map<viewer::ObjectId, int> info_calls;
    // Classification references: 31 and 32 below reference 30 below the
    // classification 40; 33 below the classification 41; 34 below a handle
    // nobody knows.
    std::map<viewer::Handle, viewer::ClassificationReference> references{
        {handle(30), {handle(30), handle(40), 0, u"A", u"Alpha", {}}},
        {handle(31), {handle(31), handle(30), 0, u"A.1", u"Alpha one", {}}},
        {handle(32), {handle(32), handle(30), 0, u"A.2", u"Alpha two", {}}},
        {handle(33), {handle(33), handle(41), 0, u"B", u"Beta", {}}},
        {handle(34), {handle(34), handle(99), 0, u"X", u"Lost", {}}},
    };
    std::map<viewer::Handle, const char16_t*> classifications{{handle(40), u"First"},
                                                              {handle(41), u"Second"}};
    // Object 3 lists 33 between 31 and 32, so references of one classification don't arrive side
    // by side and the walk has to group them itself.
    std::map<viewer::ObjectId, std::vector<viewer::Handle>> object_references{
        {3, {handle(31), handle(33), handle(32), handle(34)}}, {4, {handle(32)}}};
    // Counts the questions for single reference records, those for unknown handles included.
    int reference_questions = 0;
    uint32_t property_rows = 0;
    // The capacity of each property call in order; a size question made with a null buffer is
    // recorded too.
    std::vector<uint32_t> property_capacities;
};
// The lambdas become plain function pointers and so can't capture the fixture; they reach its
// model through this pointer, which is valid between SetUp and TearDown.
FakeModel* model = nullptr;

// Binds the fake host before a test and unbinds it afterwards. No function for systems is set,
// which gives the tests a host without them.
class HostDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = &fake;
        viewer::p_get_all_objects_id = [](viewer::PluginId) -> viewer::ObjectId { return 1; };
        viewer::p_get_parent = [](viewer::PluginId, viewer::ObjectId id) -> viewer::ObjectId {
            const auto found = model->parents.find(id);
            return found == model->parents.end() ? 0 : found->second;
        };
        viewer::p_get_childs = [](viewer::PluginId, viewer::ObjectId id, viewer::ObjectId* buffer,
                                  uint32_t capacity) {
            return answer(model->children[id], buffer, capacity);
        };
        viewer::p_get_layers = [](viewer::PluginId, viewer::Layer* buffer, uint32_t capacity) {
            return answer(model->layers, buffer, capacity);
        };
        viewer::p_get_zones = [](viewer::PluginId, viewer::Zone* buffer, uint32_t capacity) {
            return answer(model->zones, buffer, capacity);
        };
        // One function serves layers and zones, because their handles share the members map and
        // don't overlap.
        auto objects = [](viewer::PluginId, viewer::Handle grouping, viewer::ObjectId* buffer,
                          uint32_t capacity) {
            return answer(model->members[grouping], buffer, capacity);
        };
        viewer::p_get_layer_objects = objects;
        viewer::p_get_zone_objects = objects;
        viewer::p_get_object_info = [](viewer::PluginId, const viewer::ObjectId* ids,
                                       viewer::ObjectInfo* infos, uint32_t count) {
            for (uint32_t i = 0; i < count; ++i) {
                ++model->info_calls[ids[i]];
                infos[i] = {};
                // Object 2 alone has a name; the others answer with null, which the storey helper
                // has to turn into an empty text.
                infos[i].name = ids[i] == 2 ? u"Ground floor" : nullptr;
            }
        };
        viewer::p_get_object_classification_references = [](viewer::PluginId, viewer::ObjectId id,
                                                            viewer::ClassificationReference* buffer,
                                                            uint32_t capacity) {
            std::vector<viewer::ClassificationReference> list;
            for (viewer::Handle reference : model->object_references[id])
                list.push_back(model->references[reference]);
            return answer(list, buffer, capacity);
        };
        viewer::p_get_classification_reference_data = [](viewer::PluginId, viewer::Handle key,
                                                         viewer::ClassificationReference* record) {
            ++model->reference_questions;
            const auto found = model->references.find(key);
            // Handles 40, 41 and 99 end here: the first two are classifications, and 99 is in
            // neither map, so a climb through it finds nothing. The record is left untouched.
            if (found == model->references.end()) return false;
            *record = found->second;
            return true;
        };
        viewer::p_get_classification_data = [](viewer::PluginId, viewer::Handle key,
                                               viewer::Classification* record) {
            const auto found = model->classifications.find(key);
            if (found == model->classifications.end()) return false;
            *record = {};
            record->name = found->second;
            return true;
        };
        viewer::p_get_object_properties = [](viewer::PluginId, viewer::ObjectId, int32_t,
                                             viewer::PropertySetData* buffer, uint32_t capacity) {
            // Recorded before the null check, so that size questions show up in the list as well.
            model->property_capacities.push_back(capacity);
            if (!buffer) return model->property_rows;
            const uint32_t count = std::min(capacity, model->property_rows);
            for (uint32_t i = 0; i < count; ++i) {
                buffer[i] = {};
                // Rows 0, 10, 20 and so on are sets, each followed by up to nine properties; 20
                // rows make 2 sets and 18 properties.
                buffer[i].kind = i % 10 == 0 ? viewer::PropertySetRow : viewer::PropertyRow;
                buffer[i].name = i % 10 == 0 ? u"Set" : u"Property";
            }
            return count;
        };
    }
    void TearDown() override {
// The list file expands this macro once per host function, so all the pointers in it are cleared,
// including ones SetUp didn't set. A pointer left behind would call a lambda that reads a null
// model.
#define VIEWER_FUNCTION(kind, Result, name, params, args) viewer::p_##name = nullptr;
#include "plugin_sdk/viewer_functions.inc"
#undef VIEWER_FUNCTION
        model = nullptr;
    }
    // The framework builds a new fixture for each test, so a test can change the model without
    // affecting the next one.
    FakeModel fake;
};

TEST_F(HostDataTest, MembershipNamesInTheOrderOfTheHostsLists) {
    const membership::Membership membership(nullptr);
    EXPECT_EQ(membership.GetLayerNamesForObject(3), u"L1, L2"); // the unnamed layer left out
    EXPECT_EQ(membership.GetLayerNamesForObject(4), u"L1");
    EXPECT_EQ(membership.GetLayerNamesForObject(5), u"");
    EXPECT_EQ(membership.GetSystemNamesForObject(3), u""); // a host without systems
    // Zones of the object, then inherited ones marked.
    EXPECT_EQ(membership.GetZoneNamesForObject(4), u"Z, Storey zone*");
    // Both zones are inherited here: Z from the parent 4, the storey zone from 2 above it. The
    // nearer ancestor comes first.
    EXPECT_EQ(membership.GetZoneNamesForObject(5), u"Z*, Storey zone*");
    EXPECT_EQ(membership.GetZoneNamesForObject(2), u"Storey zone");
    EXPECT_EQ(membership.GetZoneNamesForObject(1), u"");
    EXPECT_EQ(membership.GetZoneNamesForObject(0), u"");
    // Parents in a circle end the climb.
    fake.parents[2] = 5;
    // The chain is now 5, 4, 2, 5. The text is the same as before the circle, so no zone is
    // repeated.
    EXPECT_EQ(membership.GetZoneNamesForObject(5), u"Z*, Storey zone*");
}

TEST_F(HostDataTest, StoreyNamesAreAskedOnce) {
    membership::Storeys storeys(nullptr);
    EXPECT_EQ(storeys.GetStoreyName(2), u"Ground floor");
    EXPECT_EQ(storeys.GetStoreyName(2), u"Ground floor");
    EXPECT_EQ(storeys.GetStoreyName(9), u"");
    EXPECT_EQ(storeys.GetStoreyName(9), u"");
    // One question per id although each was asked twice: the empty name of object 9 is remembered
    // as well, not just a name that was found.
    EXPECT_EQ(fake.info_calls, (std::map<viewer::ObjectId, int>{{2, 1}, {9, 1}}));
}

TEST_F(HostDataTest, PropertyRowsAreAskedAgainOnlyWhenTheyFillTheBuffer) {
    struct Case {
        uint32_t rows;
        // The capacities expected in order. A first call that doesn't fill the buffer is enough; a
        // full one is followed by a size question (0) and a second fetch. For 1500 rows that is
        // 1000, 0, 1500, and exactly 1000 rows also take the long way, since a full buffer may
        // have been cut short.
        std::vector<uint32_t> capacities;
    } cases[] = {
        {999, {1000}},
        {1000, {1000, 0, 1000}},
        {0, {1000}},
        {1500, {1000, 0, 1500}},
    };
    // Shared by all cases, so the buffer size carries over. The case with 1500 rows has to stay
    // last, or the later ones would start with 1500 instead of 1000.
    property::FastIterator rows(nullptr);
    for (const Case& c : cases) {
        fake.property_rows = c.rows;
        fake.property_capacities.clear();
        rows.begin(7, 0);
        EXPECT_EQ(fake.property_capacities, c.capacities) << c.rows;
        EXPECT_EQ(rows.count, c.rows);
        EXPECT_EQ(rows.index, 0u);
    }
    // The buffer only grows: the next object starts with all of it.
    fake.property_rows = 20;
    fake.property_capacities.clear();
    rows.begin(8, 0);
    EXPECT_EQ(fake.property_capacities, (std::vector<uint32_t>{1500}));
    // The name is already set after begin, before the walk starts.
    ASSERT_NE(rows.set_name, nullptr);
    // The walk: properties only, each under its set.
    int properties = 0;
    for (const viewer::PropertySetData* row = rows.first(); row; row = rows.next()) {
        EXPECT_EQ(row->kind, uint32_t(viewer::PropertyRow));
        EXPECT_EQ(std::u16string(rows.set_name), u"Set");
        ++properties;
    }
    EXPECT_EQ(properties, 18);
}

TEST(ValueConverter, NumbersAsDisplayTexts) {
    const property::ValueConverter converter;
    struct IntCase {
        int value;
        const char16_t* text;
    } ints[] = {{0, u"0"},
                {999, u"999"},
                {1000, u"1 000"},
                {-1000, u"-1 000"},
                {-123, u"-123"},
                {1234567, u"1 234 567"},
                {-2147483647 - 1, u"-2 147 483 648"}};
    // The last value is the smallest int. It is written as a subtraction because 2147483648
    // doesn't fit an int, and its digits can't be had by negating it as an int.
    for (const IntCase& c : ints)
        EXPECT_EQ(converter.toString(c.value), c.text) << c.value;
    struct RealCase {
        double value;
        int decimals;
        const char16_t* text;
    } reals[] = {
        {2.0, 6, u"2"},
        {2.5, 6, u"2,5"},
        {1234.5, 6, u"1 234,5"},
        {0.25, 6, u"0,25"},
        {-1234.126, 2, u"-1 234,13"},
        {0.0000001, 6, u"0"},
        {-0.0000001, 6, u"0"},
        {1e6, 0, u"1 000 000"},
        {0.1, -1, u"0.1"},
        {1234.5, -1, u"1234.5"},
        {1e20, -1, u"1e+20"},
    };
    // With decimals of 0 or more, the number is an upper limit: -1234.126 with 2 rounds to -1
    // 234,13, trailing zeros go, and a value that rounds to zero loses its minus. With -1 the text
    // has a point, no grouping, and an exponent for 1e20.
    for (const RealCase& c : reals) {
        property::ValueConverter with = converter;
        with.decimals = c.decimals;
        EXPECT_EQ(with.toString(c.value), c.text) << c.value << " " << c.decimals;
    }
}

TEST(ValueConverter, PropertyValuesByTheirType) {
    const property::ValueConverter converter;
    viewer::Property2 value{};
    value.value_type = viewer::TextValue;
    value.value.text = u"Beton";
    EXPECT_EQ(converter.toString(value), u"Beton");
    value.value.text = nullptr;
    EXPECT_EQ(converter.toString(value), u"");
    value.value_type = viewer::IntegerValue;
    value.value.number = -1234.9;
    // The fraction is cut off, not rounded; rounding would give -1 235.
    EXPECT_EQ(converter.toString(value), u"-1 234");
    value.value_type = viewer::BooleanValue;
    // The number is still -1234.9 from the step before: a nonzero value counts as yes, not just 1.
    EXPECT_EQ(converter.toString(value), u"yes");
    value.value.number = 0;
    EXPECT_EQ(converter.toString(value), u"no");
    value.value_type = 9;
    EXPECT_EQ(converter.toString(value), u"");

    viewer::PropertySetData row{};
    row.kind = viewer::PropertySetRow;
    row.value_type = viewer::RealValue;
    row.number = 2.5;
    // The row carries a real value, yet its kind decides first; the same number shows up once the
    // kind is changed below.
    EXPECT_EQ(converter.toString(row), u""); // a set row
    row.kind = viewer::PropertyRow;
    EXPECT_EQ(converter.toString(row), u"2,5");
}

// The walk of one object as "classification: reference, reference; ...".
std::string walk(classification::Iterator& iterator, viewer::ObjectId id) {
    std::string text;
    for (iterator.begin(id); !iterator.end(); iterator.next()) {
        if (const viewer::Classification* classification = iterator.AsClassification()) {
            // Keeps just the first letter of the name, so "First" becomes "F:". Codes are narrowed
            // character by character further down, which works because the model's codes are
            // ASCII.
            text += (text.empty() ? "" : "; ") +
                    std::string(classification->name, classification->name + 1) + ":";
        } else {
            const viewer::ClassificationReference* reference = iterator.AsReference();
            EXPECT_NE(iterator.current_classification, nullptr);
            const std::u16string code(reference->identification);
            text += " " + std::string(code.begin(), code.end());
        }
    }
    return text;
}

TEST_F(HostDataTest, ClassificationWalkGroupsReferencesUnderTheirClassification) {
    // One iterator for all three walks, as the reuse of nodes is part of what is tested.
    classification::Iterator iterator(nullptr);
    // Two references of one classification under one node, the parent
    // reference above them; the reference whose ancestry leads nowhere is left out.
    EXPECT_EQ(walk(iterator, 3), "F: A A.1 A.2; S: B");
    const int questions = fake.reference_questions;
    // Nodes met again are reused without asking the host.
    EXPECT_EQ(walk(iterator, 4), "F: A A.2");
    // Object 4 needs reference 32, its parent 30 and classification 40, all of which the walk of
    // object 3 has met.
    EXPECT_EQ(fake.reference_questions, questions);
    // An object without references yields nothing, after another object too.
    EXPECT_EQ(walk(iterator, 5), "");
    EXPECT_TRUE(iterator.end());
}

TEST_F(HostDataTest, ObjectTreeWalksLevelByLevel) {
    // A child listed by a second parent stays with the first.
    fake.children[3] = {5};
    cpp::ObjectTree<int> tree(nullptr);
    ASSERT_NE(tree.root(), nullptr);
    EXPECT_EQ(tree.root()->id, 1u);
    ASSERT_NE(tree.find(5), nullptr);
    // Objects 3 and 4 both list 5. The node is expected under 4 although 3 stands before 4 in the
    // list of their parent, so "first" doesn't mean the order of that list.
    EXPECT_EQ(tree.find(5)->parent->id, 4u);
    EXPECT_EQ(tree.find(99), nullptr);
    fake.children[2] = {3, 4, 6};
    fake.children[6] = {7};
    // Replaces the list that held 5, which leaves 3 as its one parent. Objects 6, 7 and 8 have no
    // entry in the parents map, so the tree can find them through the child lists alone.
    fake.children[4] = {8};
    fake.children[8] = {};
    cpp::ObjectTree<int> bigger(nullptr);
    std::vector<viewer::ObjectId> order;
    cpp::ObjectTree<int>::BFS_iterator walk;
    for (walk.beginChildren(bigger.root()); !walk.end(); walk.next()) {
        order.push_back(walk.current()->id);
        // The walk goes deeper just where the caller queues children, and this has to come before
        // next(). Without it the walk would end after the direct children of the start node.
        walk.queueChildren(walk.current());
    }
    // Level by level: 2, then its children 3, 4, 6, then theirs: 5, 8, 7. The start node itself is
    // left out, and the same iterator starts afresh for the second walk.
    EXPECT_EQ(order, (std::vector<viewer::ObjectId>{2, 3, 4, 6, 5, 8, 7}));
    order.clear();
    for (walk.beginChildren(bigger.find(2)); !walk.end(); walk.next()) {
        order.push_back(walk.current()->id);
        walk.queueChildren(walk.current());
    }
    EXPECT_EQ(order, (std::vector<viewer::ObjectId>{3, 4, 6, 5, 8, 7}));
}

// Uses no fixture, so no fake functions are bound here. The helpers must still construct and
// answer as empty, though the tree holds one node even then.
TEST(HostDataWithoutHost, EmptyAnswersGiveEmptyHelpers) {
    const membership::Membership membership(nullptr);
    EXPECT_TRUE(membership.data.empty());
    classification::Iterator iterator(nullptr);
    iterator.begin(3);
    EXPECT_TRUE(iterator.end());
    cpp::ObjectTree<int> tree(nullptr);
    EXPECT_EQ(tree.nodes.size(), 1u);
    property::FastIterator rows(nullptr);
    rows.begin(3, 0);
    EXPECT_EQ(rows.first(), nullptr);
}

} // namespace

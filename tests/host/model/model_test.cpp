// The host's model: ids, handles, texts and property edits.
#include "host/model/model.h"

#include <gtest/gtest.h>

namespace orvana::model {
namespace {

// Exercises the model without loading a file: objects are added, linked and found by id or guid,
// groupings are found by handle, and properties are edited and read back as rows. Added objects
// get ids counting up from 2, which the tests use directly. Parents are set on the objects first,
// and link_children then fills the lists of children from them.
TEST(Model, StartsWithTheRootAlone) {
    Model m;
    EXPECT_EQ(m.root().id, kAllObjectsId);
    EXPECT_EQ(m.root().kind, ObjectKind::AllObjects);
    EXPECT_EQ(m.find(kAllObjectsId), &m.root());
    EXPECT_EQ(m.find(kNoObject), nullptr);
    EXPECT_EQ(m.find(2), nullptr);
    EXPECT_TRUE(m.all_objects().empty());
}

TEST(Model, LinksChildrenAndFindsByGuid) {
    Model m;
    Object& a = m.add_object();
    a.parent = kAllObjectsId;
    a.guid = m.texts().store(u"guid-a");
    Object& b = m.add_object();
    b.parent = a.id;
    b.guid = m.texts().store(u"guid-a");
    m.link_children();
    // Both objects carry the same guid. The first one indexed keeps it and the second is refused,
    // so find_by_guid goes on answering 2.
    EXPECT_TRUE(m.index_guid(*m.find(2)));
    EXPECT_FALSE(m.index_guid(*m.find(3))); // taken by the first object
    EXPECT_EQ(m.find_by_guid("guid-a"), 2u);
    EXPECT_EQ(m.find_by_guid("other"), kNoObject);
    EXPECT_EQ(m.root().children, std::vector<ObjectId>{2});
    EXPECT_EQ(m.find(2)->children, std::vector<ObjectId>{3});
    EXPECT_EQ(m.all_objects(), (std::vector<ObjectId>{2, 3}));
    // Clearing drops the objects, the root's list of children and the guid index together, while
    // the root itself can still be asked.
    m.clear();
    EXPECT_TRUE(m.all_objects().empty());
    EXPECT_TRUE(m.root().children.empty());
    EXPECT_EQ(m.find_by_guid("guid-a"), kNoObject);
}

TEST(Model, HandlesNameOneGroupingOfOneKind) {
    Model m;
    Handle layer = m.add_grouping(GroupingKind::Layer).handle;
    Handle zone = m.add_grouping(GroupingKind::Zone).handle;
    // A second zone shows that a handle leads to a place in the list of its own kind: this is the
    // third grouping added, yet it is found at zones()[1].
    Handle zone2 = m.add_grouping(GroupingKind::Zone).handle;
    Handle system = m.add_grouping(GroupingKind::System).handle;
    Handle group = m.add_grouping(GroupingKind::Group).handle;
    Handle classification = m.add_classification().handle;
    Handle reference = m.add_reference().handle;
    const Handle all[] = {layer, zone, zone2, system, group, classification, reference};
    // Compares each handle with those after it, so handles must differ across kinds too, even
    // where each is the first of its list. Zero is ruled out because it names nothing.
    for (std::size_t i = 0; i < std::size(all); ++i) {
        EXPECT_NE(all[i], 0u);
        for (std::size_t j = i + 1; j < std::size(all); ++j)
            EXPECT_NE(all[i], all[j]);
    }
    EXPECT_EQ(m.grouping(zone2), &m.zones()[1]);
    EXPECT_EQ(m.grouping(layer)->kind, GroupingKind::Layer);
    EXPECT_EQ(m.grouping(system), &m.systems()[0]);
    EXPECT_EQ(m.grouping(group), &m.groups()[0]);
    // A handle of another kind gives null, not the entry that happens to have the same position in
    // the groupings.
    EXPECT_EQ(m.grouping(classification), nullptr);
    EXPECT_EQ(m.grouping(0), nullptr);
    EXPECT_EQ(m.classification(classification), &m.classifications()[0]);
    EXPECT_EQ(m.classification(reference), nullptr);
    EXPECT_EQ(m.reference(reference), &m.references()[0]);
    EXPECT_EQ(m.reference(layer), nullptr);
    EXPECT_EQ(m.reference(reference + 1), nullptr); // past the end
    // Called without a model: the kind can be read from the handle alone.
    EXPECT_EQ(Model::kind_of(zone), GroupingKind::Zone);
}

// Flattens an object's rows into strings that can be compared in one go: a set becomes "set A" and
// a property "  x=4". Narrowing each char16_t to char keeps ASCII only, which is enough for these
// names. The id must exist, since the result of find is dereferenced unchecked.
std::vector<std::string> rows(const Model& m, ObjectId id) {
    std::vector<std::string> out;
    for (const PropertyRow& r : m.properties(*m.find(id))) {
        std::string line = r.kind == RowKind::Set ? "set " : "  ";
        for (char16_t c : r.name.view())
            line += char(c);
        if (r.kind == RowKind::Property) {
            line += "=";
            for (char16_t c : r.text.view())
                line += char(c);
        }
        out.push_back(line);
    }
    return out;
}

TEST(Model, SetsAndRemovesProperties) {
    Model m;
    Object& o = m.add_object();
    ObjectId id = o.id;
    // set_property creates the set when it is missing, adds the property when the set lacks it,
    // and otherwise changes the value where it stands. So x keeps its place before z after
    // becoming 4.
    EXPECT_TRUE(m.set_property(id, u"A", u"x", u"1")); // a new set
    EXPECT_TRUE(m.set_property(id, u"B", u"y", u"2"));
    EXPECT_TRUE(m.set_property(id, u"A", u"z", u"3")); // added at the end of its set
    EXPECT_TRUE(m.set_property(id, u"A", u"x", u"4")); // changed in place
    EXPECT_FALSE(m.set_property(99, u"A", u"x", u"1"));
    EXPECT_EQ(rows(m, id), (std::vector<std::string>{"set A", "  x=4", "  z=3", "set B", "  y=2"}));
    // Row 0 is the heading of set A, so row 1 is x. Its type is Text although the value looks like
    // a number.
    EXPECT_EQ(m.properties(*m.find(id))[1].type, ValueType::Text);
    EXPECT_TRUE(m.remove_property(id, u"A", u"x"));
    EXPECT_FALSE(m.remove_property(id, u"A", u"x"));
    EXPECT_FALSE(m.remove_property(id, u"C", u"x"));
    EXPECT_EQ(rows(m, id), (std::vector<std::string>{"set A", "  z=3", "set B", "  y=2"}));
    // An empty property name removes the set with its heading and all that is left in it, here z.
    EXPECT_TRUE(m.remove_property(id, u"A", u"")); // the whole set
    EXPECT_EQ(rows(m, id), (std::vector<std::string>{"set B", "  y=2"}));
}

} // namespace
} // namespace orvana::model

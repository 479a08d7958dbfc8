/*
 * Checks the names table and the node operations directly, without the XML reader. The first test
 * builds a table and searches it, and the second edits one node step by step, so each check there
 * depends on the calls before it.
 */
#include "base/xml_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/xml_encoding.h"

namespace xml_tree_test {

namespace {

const char* names[] = {"Object", "Property", "Item", "Items", "Name", "Type"};
enum { OBJECT, PROPERTY, ITEM, ITEMS, NAME, TYPE };

} // namespace

TEST(XmlTree, NamesTable) {
    const char* table_names[] = {"b", "A", "c"};
    XML_NAME_ID* table = prepare_names_tbl(table_names, 3);
    ASSERT_NE(table, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(xml_name_of(table, 3, i), table_names[i]);
    // The search ignores case and gives the name's index in the array passed in, not its place in
    // sorted order: "a" finds "A" at 1.
    EXPECT_EQ(xml_bsearch_i("a", table, 3), 1);
    EXPECT_EQ(xml_bsearch_i("B", table, 3), 0);
    EXPECT_EQ(xml_bsearch_i("C", table, 3), 2);
    EXPECT_EQ(xml_bsearch_i("d", table, 3), -1);
    EXPECT_EQ(xml_name_of(table, 3, 3), nullptr);
    // The table belongs to the caller, who releases it with free().
    free(table);
    EXPECT_EQ(prepare_names_tbl(table_names, 0), nullptr);
}

TEST(XmlTree, NodeEditing) {
    Xml_Tree tree(names, 6, true);
    auto* node = static_cast<Xml_Tree_Node*>(tree.add_root(new Xml_Tree_Node));
    node->set_tag("items");
    EXPECT_EQ(node->get_tag_id(), ITEMS);
    node->set_tag("own");
    EXPECT_EQ(node->get_tag_id(), -1);
    EXPECT_STREQ(node->get_tag(), "own");
    node->set_tag_id(ITEM);
    // Setting an id drops the node's own tag text.
    EXPECT_EQ(node->tag_text, nullptr);
    EXPECT_STREQ(node->get_tag(), "Item");
    // The encoding is global and governs how set_value() decodes: the UTF-8 pair C5 82 is stored
    // as B3.
    set_encoding_type(ENCD_UTF_8);
    node->set_value("\xC5\x82");
    EXPECT_STREQ(node->get_value(), "\xB3");
    node->append_value("x");
    EXPECT_STREQ(node->get_value(), "\xB3x");
    // Repeated names are added again, not merged, so twenty calls give twenty attributes.
    for (int i = 0; i < 20; ++i)
        node->add_attrib(i % 2 ? "Type" : "n", "v");
    EXPECT_EQ(node->get_attrib_count(), 20);
    node->reset();
    EXPECT_EQ(node->get_attrib_count(), 0);
    EXPECT_EQ(node->get_value(), nullptr);
    EXPECT_EQ(node->get_tag(), nullptr);

    // The constructor fills the null entries in this very array from the callback and leaves
    // "last" alone.
    const char* filled[3] = {nullptr, nullptr, "last"};
    Xml_Tree by_callback(filled, 3, [](int i) { return i == 0 ? "zero" : "one"; });
    EXPECT_STREQ(filled[0], "zero");
    EXPECT_EQ(xml_bsearch_i("LAST", by_callback.names, 3), 2);
}

} // namespace xml_tree_test

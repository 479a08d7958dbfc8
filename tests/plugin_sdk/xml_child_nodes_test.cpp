// Typed access to the value-holding child elements of an XML element.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "base/xml_reader.h"
#include "base/xml_tree.h"
#include "plugin_sdk/xml_child_nodes.h"

namespace {

class ChildNodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = static_cast<Xml_Tree_Node*>(tree.add_root(new Xml_Tree_Node));
        root->set_tag("Selector");
    }
    // The tags and values of the root's children, "Tag=value" each.
    std::string children() const {
        std::string text;
        for (Smp_Node* child = root->first_child; child; child = child->next) {
            auto* element = static_cast<Xml_Tree_Node*>(child);
            text += std::string(element->get_tag()) + "=" +
                    (element->get_value() ? element->get_value() : "") + ";";
        }
        return text;
    }

    Xml_Tree tree{nullptr, 0, true};
    Xml_Tree_Node* root = nullptr;
};

TEST_F(ChildNodesTest, AddIdAppendsOneElementPerCall) {
    xml::ChildNodes nodes(root);
    const uint64_t largest = std::numeric_limits<uint64_t>::max();
    nodes.addId("Id", largest);
    EXPECT_EQ(children(), "Id=18446744073709551615;");
    nodes.addId("Id", 7);
    EXPECT_EQ(children(), "Id=18446744073709551615;Id=7;");
    // A read takes the first of them.
    uint64_t id = 0;
    nodes.tryGetId("Id", id);
    EXPECT_EQ(id, largest);
}

TEST_F(ChildNodesTest, ValuesReadBackAsWritten) {
    xml::ChildNodes nodes(root);
    for (uint64_t value : {uint64_t(0), uint64_t(1) << 63, (uint64_t(1) << 63) + 12345,
                           std::numeric_limits<uint64_t>::max()}) {
        nodes.setId("Object", value);
        uint64_t read = 1;
        nodes.tryGetId("Object", read);
        EXPECT_EQ(read, value);
    }
    nodes.setInt("Count", -42);
    nodes.setUInt("Limit", 4000000000u);
    nodes.setBool("Visible", false);
    nodes.setText("Name", u"Ściany żelbetowe");
    // Set replaces the value of the child that is there.
    EXPECT_EQ(children(), "Object=18446744073709551615;Count=-42;Limit=4000000000;Visible=false;"
                          "Name=\x8C"
                          "ciany \xBF"
                          "elbetowe;");
    int count = 0;
    unsigned int limit = 0;
    bool visible = true;
    UnicodeString name;
    nodes.tryGetInt("Count", count);
    nodes.tryGetUInt("Limit", limit);
    nodes.tryGetBool("Visible", visible);
    nodes.tryGetText("Name", name);
    EXPECT_EQ(count, -42);
    EXPECT_EQ(limit, 4000000000u);
    EXPECT_FALSE(visible);
    EXPECT_EQ(name, u"Ściany żelbetowe");
}

TEST_F(ChildNodesTest, MissingOrUnreadableValuesLeaveTheTargetAlone) {
    const char text[] = "<Selector><Count>abc</Count><Big>99999999999</Big><Negative>-1</Negative>"
                        "<Flag>TRUE</Flag><Zero>0</Zero><Blank/><Spaced> 12 </Spaced></Selector>";
    Xml_Tree read{nullptr, 0, true};
    ASSERT_TRUE(read_xml_tree_from_buffer(&read, text, int(std::strlen(text)), nullptr, 0))
        << xml_last_error();
    const xml::ChildNodes nodes(read.first());
    struct Case {
        const char* name;
        int expected;
    } ints[] = {{"Missing", 5}, {"Count", 5},   {"Big", 5},
                {"Blank", 5},   {"Spaced", 12}, {"Negative", -1}};
    for (const Case& c : ints) {
        int value = 5;
        nodes.tryGetInt(c.name, value);
        EXPECT_EQ(value, c.expected) << c.name;
    }
    unsigned int unsigned_value = 5;
    nodes.tryGetUInt("Negative", unsigned_value);
    EXPECT_EQ(unsigned_value, 5u);
    uint64_t id = 5;
    nodes.tryGetId("Negative", id);
    nodes.tryGetId("Count", id);
    nodes.tryGetId("Spaced", id);
    EXPECT_EQ(id, 5u);
    bool flag = false;
    nodes.tryGetBool("Flag", flag);
    EXPECT_TRUE(flag);
    nodes.tryGetBool("Zero", flag);
    EXPECT_FALSE(flag);
    nodes.tryGetBool("Count", flag);
    EXPECT_FALSE(flag);
    UnicodeString blank = u"old";
    nodes.tryGetText("Blank", blank);
    EXPECT_EQ(blank, u"");
    UnicodeString missing = u"old";
    nodes.tryGetText("Missing", missing);
    EXPECT_EQ(missing, u"old");
}

TEST(ChildNodes, NullElementOrNameDoesNothing) {
    xml::ChildNodes nodes(nullptr);
    nodes.addId("Id", 1);
    nodes.setText("Name", u"x");
    EXPECT_EQ(nodes.findChild("Id"), nullptr);
    int value = 3;
    nodes.tryGetInt("Id", value);
    EXPECT_EQ(value, 3);

    Xml_Tree tree{nullptr, 0, true};
    auto* root = static_cast<Xml_Tree_Node*>(tree.add_root(new Xml_Tree_Node));
    nodes.setNode(root);
    nodes.addId(nullptr, 1);
    nodes.setInt(nullptr, 1);
    EXPECT_EQ(root->first_child, nullptr);
    EXPECT_EQ(nodes.findChild(nullptr), nullptr);
}

} // namespace

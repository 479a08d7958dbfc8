// Typed access to the value-holding child elements of an XML element.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/vcl/core/xml_doc.h"
#include "platform/win/code_page.h"
#include "plugin_sdk/xml_child_nodes.h"

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own document
// whose root "Selector" has no children.
class ChildNodesTest : public ::testing::Test {
protected:
    void SetUp() override { root = document.CreateDocumentElement("Selector"); }
    // The names and texts of the root's children, "Name=text" each.
    std::string children() const {
        // Children are joined in document order with a ";" after each, so one string comparison
        // checks names, values, order and count together. Texts become UTF-8 to match the narrow
        // literals.
        std::string text;
        for (size_t i = 0; i < root->ChildCount(); ++i)
            text +=
                root->Child(i)->NodeName() + "=" + win::wide_to_utf8(root->Child(i)->Text()) + ";";
        return text;
    }

    TXMLDocument document;
    // Obtained from the document in SetUp and not deleted here; use it only while the document
    // lives.
    TXMLNode* root = nullptr;
};

TEST_F(ChildNodesTest, AddIdAppendsOneElementPerCall) {
    xml::ChildNodes nodes(root);
    const uint64_t largest = std::numeric_limits<uint64_t>::max();
    // 2^64 - 1 doesn't fit a signed 64-bit integer, so a conversion through one would show up in
    // the text.
    nodes.addId("Id", largest);
    EXPECT_EQ(children(), "Id=18446744073709551615;");
    nodes.addId("Id", 7);
    EXPECT_EQ(children(), "Id=18446744073709551615;Id=7;");
    // A read takes the first of them.
    uint64_t id = 0;
    // The target starts at 0, which neither child holds, so a read that did nothing would fail the
    // check below.
    nodes.tryGetId("Id", id);
    EXPECT_EQ(id, largest);
}

TEST_F(ChildNodesTest, ValuesReadBackAsWritten) {
    xml::ChildNodes nodes(root);
    // 2^63 is the first value beyond the signed range. Adding 12345 sets low bits that a double
    // would lose, since doubles of that size lie 2048 apart.
    for (uint64_t value : {uint64_t(0), uint64_t(1) << 63, (uint64_t(1) << 63) + 12345,
                           std::numeric_limits<uint64_t>::max()}) {
        nodes.setId("Object", value);
        // 1 is not among the values tested, so an untouched target is noticed even when the value
        // is 0.
        uint64_t read = 1;
        nodes.tryGetId("Object", read);
        EXPECT_EQ(read, value);
    }
    nodes.setInt("Count", -42);
    // Larger than the biggest 32-bit signed integer, 2147483647.
    nodes.setUInt("Limit", 4000000000u);
    nodes.setBool("Visible", false);
    nodes.setText("Name", u"Ściany żelbetowe");
    // Set replaces the value of the child that is there.
    EXPECT_EQ(children(), "Object=18446744073709551615;Count=-42;Limit=4000000000;Visible=false;"
                          "Name=Ściany żelbetowe;");
    // Each target starts with something other than the stored value; visible is true because false
    // was written.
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

// Texts outside every 8-bit code page keep each character through the XML
// form: UTF-8 in the file, UTF-16 in the elements.
TEST_F(ChildNodesTest, TextsKeepEveryCharacterThroughSaveAndLoad) {
    const UnicodeString texts[] = {
        u"Этаж 1",                 // Cyrillic storey name
        u"λ-Wert",                 // Greek letter
        u"Wall \U0001F9F1 brick",  // emoji (a surrogate pair)
        u"<&>\"' \t tab\r\nlines", // markup characters, white space, line ends
        u"  ",                     // only blanks
    };
    xml::ChildNodes nodes(root);
    for (size_t i = 0; i < std::size(texts); ++i)
        nodes.setText(("T" + std::to_string(i)).c_str(), texts[i]);

    // Reading into a second document means the values can come only from the saved XML.
    TXMLDocument read;
    read.LoadFromXML(document.SaveToXML());
    const xml::ChildNodes loaded(read.DocumentElement());
    for (size_t i = 0; i < std::size(texts); ++i) {
        UnicodeString text = u"old";
        loaded.tryGetText(("T" + std::to_string(i)).c_str(), text);
        EXPECT_EQ(text, texts[i]) << i;
    }
}

TEST_F(ChildNodesTest, MissingOrUnreadableValuesLeaveTheTargetAlone) {
    const char text[] = "<Selector><Count>abc</Count><Big>99999999999</Big><Negative>-1</Negative>"
                        "<Flag>TRUE</Flag><Zero>0</Zero><Blank/><Spaced> 12 </Spaced></Selector>";
    TXMLDocument read;
    read.LoadFromXML(text);
    const xml::ChildNodes nodes(read.DocumentElement());
    struct Case {
        const char* name;
        int expected;
    } ints[] = {{"Missing", 5}, {"Count", 5},   {"Big", 5},
                {"Blank", 5},   {"Spaced", 12}, {"Negative", -1}};
    // The target is reset to 5 for each case, so an expected 5 means "not written". 99999999999
    // exceeds the range of int, while " 12 " is read as 12 despite its blanks.
    for (const Case& c : ints) {
        int value = 5;
        nodes.tryGetInt(c.name, value);
        EXPECT_EQ(value, c.expected) << c.name;
    }
    unsigned int unsigned_value = 5;
    nodes.tryGetUInt("Negative", unsigned_value);
    EXPECT_EQ(unsigned_value, 5u);
    uint64_t id = 5;
    // All three reads share one target, and none may write it. Ids are stricter than ints here: "
    // 12 " is refused.
    nodes.tryGetId("Negative", id);
    nodes.tryGetId("Count", id);
    nodes.tryGetId("Spaced", id);
    EXPECT_EQ(id, 5u);
    // The flag starts false, so "TRUE" must turn it on, and "0" must then turn it off again.
    bool flag = false;
    nodes.tryGetBool("Flag", flag);
    EXPECT_TRUE(flag);
    nodes.tryGetBool("Zero", flag);
    EXPECT_FALSE(flag);
    nodes.tryGetBool("Count", flag);
    EXPECT_FALSE(flag);
    // An element that is there but empty counts as a text and overwrites the target, whereas a
    // missing one keeps "old".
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

    TXMLDocument document;
    TXMLNode* root = document.CreateDocumentElement("Selector");
    // The same object now gets a real element, so from here only the null name can stop the calls.
    nodes.setNode(root);
    nodes.addId(nullptr, 1);
    nodes.setInt(nullptr, 1);
    EXPECT_EQ(root->ChildCount(), 0u);
    EXPECT_EQ(nodes.findChild(nullptr), nullptr);
}

} // namespace

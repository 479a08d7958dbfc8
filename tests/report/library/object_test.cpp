// Library items: the document around an item, files and streams, and what a
// failure leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "base/date_time.h"
#include "report/library/object.h"
#include "tests/common/temp_dir.h"

namespace {

// An item with one text of its own, as a child element "Text".
class Item : public library::Object {
public:
    // The item comes back as the base type, so the time stamp test can only learn its class
    // through the virtual getClassName.
    std::unique_ptr<Object> create() const override { return std::make_unique<Item>(); }
    // The saved file is expected to use this same word for its root element, as the round trip
    // test spells out.
    const char* getClassName() const override { return "Item"; }
    // Both parts are optional: a missing Name or Text leaves the member as it was, so reading into
    // a used item can keep old values. The Fail check comes last, so name and text are already
    // assigned when it throws.
    void read(TXMLNode* root) override {
        if (const auto* value = root->FindAttribute("Name")) name = *value;
        if (const TXMLNode* child = root->FindNode("Text")) text = child->Text();
        if (root->FindNode("Fail")) throw EXMLDocError("asked to fail");
    }
    void write(TXMLNode* root) const override {
        root->SetAttribute("Name", name);
        root->AddChild("Text")->SetText(text);
    }
    UnicodeString text;
};

TEST(LibraryObject, NewItemsHaveTheirOwnGuidAndTheTimeOfCreation) {
    // The clock is read on both sides of the construction, which brackets the time stamps. The
    // bounds are inclusive because the clock may not advance in between.
    const double before = date_time_now();
    const Item first, second;
    const double after = date_time_now();
    EXPECT_NE(std::memcmp(&first.guid, &second.guid, sizeof first.guid), 0);
    // The top four bits of Data3 hold a GUID's version, and 4 marks a random one: 0x4A3B >> 12
    // gives 4.
    EXPECT_EQ(first.guid.Data3 >> 12, 4);
    EXPECT_GE(first.timeStamp, before);
    EXPECT_LE(first.timeStamp, after);
    EXPECT_TRUE(first.name.empty());
    EXPECT_STREQ(first.create()->getClassName(), "Item");
}

TEST(LibraryObject, FilesRoundTripAndFailuresLeaveTheOldFile) {
    TempDir folder;
    Item item;
    item.name = u"Ściany";
    item.text = u"Этаж 🧱";
    const UnicodeString path = folder.wide("item.xml");
    ASSERT_TRUE(item.saveToFile(path));
    // The comparison is byte for byte, so it also fixes the declaration, the two-space indent and
    // the final newline.
    EXPECT_EQ(read_file(folder.path() / "item.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Item Name=\"Ściany\">\n  <Text>Этаж 🧱</Text>\n</Item>\n");

    Item loaded;
    ASSERT_TRUE(loaded.loadFromFile(path));
    EXPECT_EQ(loaded.name, u"Ściany");
    EXPECT_EQ(loaded.text, u"Этаж 🧱");

    // A text XML cannot carry fails the save before anything is written.
    Item broken;
    broken.text = u"bell \x07";
    EXPECT_FALSE(broken.saveToFile(path));
    // The broken item has no name, so finding this one shows that the earlier file was not
    // overwritten.
    EXPECT_NE(read_file(folder.path() / "item.xml").find("Ściany"), std::string::npos);
    EXPECT_EQ(folder.entries(), 1); // no temporary file left

    EXPECT_FALSE(item.saveToFile(folder.wide("missing/item.xml")));
}

TEST(LibraryObject, LoadsThatFailKeepTheTimeStamp) {
    TempDir folder;
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"not XML", "just text"},
        {"a document type", "<!DOCTYPE Item [<!ENTITY x \"y\">]><Item>&x;</Item>"},
        {"a failing read", "<Item><Fail/></Item>"},
        {"cut short", "<Item><Text>a</Text>"},
    };
    // The cases share one file that is rewritten each time, but each gets a fresh item, so nothing
    // carries over from the case before.
    for (const auto& c : cases) {
        folder.write("bad.xml", c.content);
        Item item;
        item.timeStamp = 1.5;
        // For the failing read, Item::read throws EXMLDocError, and the load has to turn that into
        // false.
        EXPECT_FALSE(item.loadFromFile(folder.wide("bad.xml"))) << c.what;
        EXPECT_EQ(item.timeStamp, 1.5) << c.what;
    }
    // This item goes through two failed loads and must still load properly afterwards.
    Item item;
    EXPECT_FALSE(item.loadFromFile(folder.wide("nothing.xml")));
    EXPECT_FALSE(item.loadFromFile(folder.wide("")));

    // The root element's name is not checked.
    folder.write("other.xml", "<Exporter Name=\"T\"><Text>x</Text><Columns/></Exporter>");
    EXPECT_TRUE(item.loadFromFile(folder.wide("other.xml")));
    EXPECT_EQ(item.name, u"T");
    EXPECT_EQ(item.text, u"x");
}

// Items written by other programs: the encoding comes from the file's
// declaration or, for a stream, from its content.
TEST(LibraryObject, ItemsInOtherEncodingsLoadWithTheirTexts) {
    TempDir folder;
    folder.write("latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                               "<Item Name=\"Caf\xE9\"><Text>\xC0 \xB5</Text></Item>");
    // FF FE is the byte order mark of little-endian UTF-16. The loop therefore writes the low byte
    // first: U+0141 becomes 41 01, and the brick, U+1F9F1, goes out as the surrogates D83E and
    // DDF1.
    std::string utf16 = "\xFF\xFE";
    // Looping over a u16string rather than the bare literal keeps the terminating null out of the
    // file.
    for (char16_t c : std::u16string(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
                                     u"<Item Name=\"\u0141\u00F3d\u017A\"><Text>\u042D\u0442"
                                     u"\u0430\u0436 \U0001F9F1</Text></Item>")) {
        utf16 += char(c & 0xFF);
        utf16 += char(c >> 8);
    }
    folder.write("utf16.xml", utf16);

    Item latin1;
    ASSERT_TRUE(latin1.loadFromFile(folder.wide("latin1.xml")));
    EXPECT_EQ(latin1.name, u"Caf\u00E9");
    EXPECT_EQ(latin1.text, u"\u00C0 \u00B5");
    Item wide;
    ASSERT_TRUE(wide.loadFromFile(folder.wide("utf16.xml")));
    EXPECT_EQ(wide.name, u"\u0141\u00F3d\u017A");
    EXPECT_EQ(wide.text, u"\u042D\u0442\u0430\u0436 \U0001F9F1");
    std::istringstream stream(utf16);
    Item streamed;
    ASSERT_TRUE(streamed.loadFromStream(stream));
    EXPECT_EQ(streamed.text, wide.text);
}

TEST(LibraryObject, StreamsRoundTripWithoutTouchingTheTimeStamp) {
    Item item;
    item.name = u"λ";
    item.text = u"<&>";
    std::stringstream stream;
    // The stream already holds six bytes, so the save has to append to them; substr(6) then cuts
    // them off again.
    stream << "prefix";
    ASSERT_TRUE(item.saveToStream(stream));
    const std::string bytes = stream.str().substr(6);
    EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    std::istringstream in(bytes);
    Item read;
    read.timeStamp = 2.0;
    ASSERT_TRUE(read.loadFromStream(in));
    EXPECT_EQ(read.name, u"λ");
    EXPECT_EQ(read.text, u"<&>");
    EXPECT_EQ(read.timeStamp, 2.0);

    // The root element is never closed, and the stream load must report this by its result, not by
    // an exception.
    std::istringstream bad("<Item>");
    EXPECT_FALSE(read.loadFromStream(bad));
}

} // namespace

/*
 * Feeds XML texts to the reader and checks the tree, the result and the error message that come
 * out. Most tests go through parse(), which reads a buffer into a fresh tree built over the shared
 * names table and keeps the error text beside it. Tag and attribute ids are indexes into that
 * table, so the tests compare them with the enum below it. The later tests read real files, drive
 * the character reader and its stack directly, and run the reader under a limit on address space.
 */
#include "base/xml_reader.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/qvfl.h"
#include "base/xml_encoding.h"
#include "tests/common/temp_dir.h"

namespace {

// The order must match the enum below, since a name's index is its id. The 6 given to the Xml_Tree
// constructors is the length of this table, so a new name means changing both the enum and those
// calls.
const char* names[] = {"Object", "Property", "Item", "Items", "Name", "Type"};
enum { OBJECT, PROPERTY, ITEM, ITEMS, NAME, TYPE };

// Keeps the tree alive together with the outcome of its read, because the nodes that the tests
// look at belong to the tree.
struct Parsed {
    Xml_Tree tree{names, 6, true};
    bool ok = false;
    std::string error;
    // After a failed read this can be null or a node without a tag, so tests of failures check it
    // before use.
    Xml_Tree_Node* root() { return tree.first(); }
};

// The error is copied into the result right after the read, since xml_last_error() takes no tree
// and a later read may change what it returns. By default there is no stop list and the whole text
// is read.
std::unique_ptr<Parsed> parse(const std::string& text, int* stops = nullptr, int stop_count = 0) {
    auto p = std::make_unique<Parsed>();
    p->ok = read_xml_tree_from_buffer(&p->tree, text.data(), int(text.size()), stops, stop_count);
    p->error = xml_last_error();
    return p;
}

// Children are numbered from 1, while get_attrib() counts attributes from 0.
Xml_Tree_Node* child(Xml_Tree_Node* node, unsigned n) {
    return static_cast<Xml_Tree_Node*>(node->get_child_no(n));
}

// A missing node and a node without a value both become "(null)", which keeps null pointers out of
// std::string and tells no value from an empty one.
std::string value(Xml_Tree_Node* node) {
    return node && node->get_value() ? node->get_value() : "(null)";
}

} // namespace

TEST(XmlReader, DeclarationNodeIsReusedForTheRoot) {
    auto p = parse("<?xml version=\"1.0\"  encoding=\"none\"?>\n"
                   "<Object Name=\"A\">\n   <Property>x</Property>\n</Object>");
    ASSERT_TRUE(p->ok) << p->error;
    // The encoding is not kept in the tree: this global call reports what the document just read
    // has declared.
    EXPECT_EQ(get_encoding_type(), ENCD_NONE);
    Xml_Tree_Node* root = p->root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->next, nullptr);
    EXPECT_EQ(root->get_tag_id(), OBJECT);
    ASSERT_EQ(root->get_attrib_count(), 1);
    EXPECT_STREQ(root->get_attrib_value(NAME), "A");
    EXPECT_STREQ(root->get_attrib_value("Name"), "A");
    EXPECT_EQ(root->get_attrib_value("name"), nullptr); // lookups by name are exact
    EXPECT_EQ(root->get_children_count(), 1u);
    EXPECT_EQ(child(root, 1)->get_tag_id(), PROPERTY);
    EXPECT_EQ(value(child(root, 1)), "x");
    // Object and Property only: the XML declaration has left no node beside them.
    EXPECT_EQ(p->tree.get_count(), 2);
}

TEST(XmlReader, TagsResolveAgainstTheNamesTableIgnoringCase) {
    auto p = parse("<OBJECT><property/><Unknown nAmE='v' other=\"w\"/></OBJECT>");
    ASSERT_TRUE(p->ok) << p->error;
    EXPECT_EQ(p->root()->get_tag_id(), OBJECT);
    // A known tag is given back in the table's spelling, not the document's, so OBJECT reads as
    // Object.
    EXPECT_STREQ(p->root()->get_tag(), "Object");
    EXPECT_EQ(child(p->root(), 1)->get_tag_id(), PROPERTY);
    Xml_Tree_Node* unknown = child(p->root(), 2);
    // A tag outside the table has the id -1 and keeps its own text.
    EXPECT_EQ(unknown->get_tag_id(), -1);
    EXPECT_STREQ(unknown->get_tag(), "Unknown");
    EXPECT_EQ(unknown->get_attrib(0)->id, NAME);
    // A known attribute is held by its id alone, and its name stays null. An unknown one has the
    // id -1 and is found by its name.
    EXPECT_EQ(unknown->get_attrib(0)->name, nullptr);
    EXPECT_STREQ(unknown->get_attrib_value(NAME), "v");
    EXPECT_EQ(unknown->get_attrib(1)->id, -1);
    EXPECT_STREQ(unknown->get_attrib_value("other"), "w");
}

// White space is dropped only until the element has some text: in "<a><b/>\n  tail" it goes, in
// "<a>x<b/> y</a>" it stays, although both times it follows a child. Pieces of text around
// children and comments are joined into one value. Carriage returns are dropped on reading and
// each line feed is stored as CR LF, so both kinds of line end come out the same.
TEST(XmlReader, ElementTexts) {
    struct Case {
        const char* xml;
        const char* value; // of the root
    } cases[] = {
        {"<a>  text  <b/></a>", "text  "}, // leading white space dropped, trailing kept
        {"<a>x<b/>y</a>", "xy"},           // text after a child element is read
        {"<a>x<b/> y</a>", "x y"},         // with the white space before it
        {"<a>x<!-- c --> y</a>", "x y"},
        {"<a>\n  <b/>\n  <c/>\n</a>", "(null)"}, // indentation between children is no text
        {"<a><b/>\n  tail\n</a>", "tail\r\n"},   // line feeds become CR LF
        {"<a>x<!-- note -->y</a>", "xy"},        // a comment splits nothing
        {"<a>one\r\ntwo</a>", "one\r\ntwo"},     // carriage returns never arrive
        {"<a>&lt;&#65;&AMP;</a>", "<A&"},        // predefined entities ignore case
        {"<a>&#x41;&#66;&quot;&apos;&gt;</a>", "AB\"'>"},
        {"<a>&#32;&#32;x</a>", "  x"}, // spaces by reference are kept
        {"<a></a>", "(null)"},
        {"<a>   </a>", "(null)"},
    };
    for (const auto& c : cases) {
        auto p = parse(c.xml);
        ASSERT_TRUE(p->ok) << c.xml << ": " << p->error;
        EXPECT_EQ(value(p->root()), c.value) << c.xml;
    }
}

TEST(XmlReader, CommentsAndProcessingInstructionsInsideElementsLeaveNoNodes) {
    auto p = parse("<!-- before --><a><!-- first --><b/><?pi x?><c/><!-- last --></a>");
    ASSERT_TRUE(p->ok) << p->error;
    EXPECT_STREQ(p->root()->get_tag(), "a");
    ASSERT_EQ(p->root()->get_children_count(), 2u);
    EXPECT_STREQ(child(p->root(), 1)->get_tag(), "b");
    EXPECT_STREQ(child(p->root(), 2)->get_tag(), "c");
}

TEST(XmlReader, CdataSectionIsANodeOfItsOwn) {
    // Only the full "]]>" ends the section, so the "]]" before " text" belongs to it, and markup
    // and ampersands in it are plain characters. The section becomes a child node and is not
    // joined to the element's own value, which stays "x".
    auto p = parse("<a>x<![CDATA[<raw> & ]] text]]></a>");
    ASSERT_TRUE(p->ok) << p->error;
    EXPECT_EQ(value(p->root()), "x");
    Xml_Tree_Node* cdata = child(p->root(), 1);
    ASSERT_NE(cdata, nullptr);
    EXPECT_EQ(cdata->get_tag_id(), XML_TAG_CDATA);
    EXPECT_EQ(value(cdata), "<raw> & ]] text");
}

TEST(XmlReader, AttributeValues) {
    // A line feed in a value becomes CR LF as in element text, and a tab becomes a space. Either
    // quote may enclose a value and the other may then stand inside it. White space around the
    // equals sign is allowed.
    auto p = parse("<a one=\"x\ny\tz\" two = 'say \"hi\"' three=\"&lt;&#x142;\"/>");
    ASSERT_TRUE(p->ok) << p->error;
    EXPECT_STREQ(p->root()->get_attrib_value("one"), "x\r\ny z");
    EXPECT_STREQ(p->root()->get_attrib_value("two"), "say \"hi\"");
    EXPECT_STREQ(p->root()->get_attrib_value("three"), "<\xB3"); // UTF-8 text gives Windows-1250
}

// The tree holds Windows-1250 whatever the file declares, except under "none". For example, byte
// B1 is the letter a with ogonek in ISO 8859-2 and is stored as B9, its code in Windows-1250.
// References name Unicode characters, so &#x105; gives the same B9.
TEST(XmlReader, TextsAreDecodedByTheDeclaredEncoding) {
    struct Case {
        const char* declaration; // empty: no declaration (UTF-8)
        std::string text;        // as in the file
        std::string value;       // in the tree
    } cases[] = {
        // Polish and other Central European letters of UTF-8 survive as Windows-1250.
        {"", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xC3\xA9\xC3\xBC\xC4\x8C\xC5\x98",
         "za\xBF\xF3\xB3\xE6 \xE9\xFC\xC8\xD8"},
        // A letter Windows-1250 lacks becomes '?', one character for the sequence.
        {"", "\xD0\x96-\xE2\x82\xAC-\xF0\x9F\x99\x82", "?-\x80-?"},
        // Bytes that start no UTF-8 sequence are kept (Windows-1250 text passes).
        {"", "\xBF\xF3\xB3\xE6", "\xBF\xF3\xB3\xE6"},
        // A character reference gives the character it names.
        {"", "&#322;&#x17A;&#233;", "\xB3\x9F\xE9"},
        {"<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>", "\xB1\xB6\xBC\xA1\xA6\xAC",
         "\xB9\x9C\x9F\xA5\x8C\x8F"},
        {"<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>", "&#x105;&#x15B;", "\xB9\x9C"},
        // "none" keeps the bytes of the file; a reference up to 255 gives its
        // byte, one above (no byte of its own) UTF-8.
        {"<?xml version=\"1.0\"  encoding=\"none\"?>", "\xC5\x82\xBF", "\xC5\x82\xBF"},
        {"<?xml version=\"1.0\"  encoding=\"none\"?>", "&#200;&#xE9;&#65;", "\xC8\xE9\x41"},
        {"<?xml version=\"1.0\"  encoding=\"none\"?>", "&#322;", "\xC5\x82"},
    };
    for (const auto& c : cases) {
        // The same text goes into the attribute and the element, so both ways of reading must
        // decode alike.
        auto p = parse(std::string(c.declaration) + "<a v=\"" + c.text + "\">" + c.text + "</a>");
        ASSERT_TRUE(p->ok) << c.text << ": " << p->error;
        EXPECT_EQ(value(p->root()), c.value) << c.text;
        EXPECT_EQ(std::string(p->root()->get_attrib_value("v")), c.value) << c.text;
    }
}

TEST(XmlReader, ErrorsGiveTheirMessages) {
    struct Case {
        const char* xml;
        const char* message;
    } cases[] = {
        {"", "Missing end tag near line 0, column 0\n"},
        {"<a><b></b>", "Missing end tag near line 0, column 10\n"},
        {"<a>\n<b>\n</c>", "Mismatched close tag near line 2, column 4\n"},
        {"<a>&nbsp;</a>", "Unknown entity: nbsp; near line 0, column 9\n"},
        {"<a>&#0;</a>", "Invalid character reference: &#0; near line 0, column 7\n"},
        {"<a>&#xD800;</a>", "Invalid character reference: &#xD800; near line 0, column 11\n"},
        {"<a>&#65x;</a>", "Invalid character reference: &#65x; near line 0, column 9\n"},
        {"<a b c=\"1\"/>", "Error in attribute processing near line 0, column 6\n"},
        {"<a b=1/>", "Error in attribute processing near line 0, column 6\n"},
        {"<a/ >", "Expected > for tag <a/> near line 0, column 4\n"},
    };
    for (const auto& c : cases) {
        auto p = parse(c.xml);
        EXPECT_FALSE(p->ok) << c.xml;
        // The message is compared whole, with its closing line feed.
        EXPECT_EQ(p->error, c.message) << c.xml;
    }
}

TEST(XmlReader, CloseTagsCompareWithoutRegardToCase) {
    EXPECT_TRUE(parse("<a></A>")->ok);
    EXPECT_FALSE(parse("<a></b>")->ok);
}

TEST(XmlReader, ElementsReadBeforeAnErrorStayInTheTree) {
    auto p = parse("<a><b/><c>&bad;</c></a>");
    EXPECT_FALSE(p->ok);
    ASSERT_NE(p->root(), nullptr);
    EXPECT_EQ(p->root()->get_children_count(), 2u);
    // The three nodes are a, b and c: the node of c exists before its text fails. A caller
    // therefore has to go by the result, not by whether the tree is empty.
    EXPECT_EQ(p->tree.get_count(), 3);
}

TEST(XmlReader, StopListEndsReadingAfterTheStartTag) {
    // Reading ends with success right after the start tag of the first Item. Its Property and the
    // second Item never reach the tree, and the end tags not yet seen are no error.
    int stops[] = {ITEM};
    auto p = parse("<Items><Item><Property>x</Property></Item><Item/></Items>", stops, 1);
    ASSERT_TRUE(p->ok) << p->error;
    EXPECT_EQ(p->root()->get_tag_id(), ITEMS);
    ASSERT_EQ(p->root()->get_children_count(), 1u);
    EXPECT_EQ(child(p->root(), 1)->get_tag_id(), ITEM);
    EXPECT_EQ(child(p->root(), 1)->first_child, nullptr);
}

TEST(XmlReader, DocumentTypeDeclarationsWithEntitiesAreRefused) {
    // Each name stands for several of the one before, so expanding lol4 would give 7 * 6 * 6 * 6 =
    // 1512 copies of "lol".
    const std::string billion_laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n"
                                       " <!ENTITY lol \"lol\">\n"
                                       " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
                                       " <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
                                       " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
                                       " <!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
                                       "]>\n<lolz>&lol4;</lolz>";
    // The keyword is in lower case here, so it must be recognized without regard to case.
    const std::string external = "<?xml version=\"1.0\"?>\n"
                                 "<!doctype foo [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n"
                                 "<foo>&xxe;</foo>";
    // The comment before the declaration has to be passed over first. The error column shows where
    // reading stopped: 15 characters up to the bracket, 11 of the comment and 8 of "<!entity" make
    // 34.
    const std::string parameter = "<!DOCTYPE foo [<!-- ok --><!entity % p SYSTEM \"x\"> %p;]>"
                                  "<foo/>";
    // Refused at the first entity declaration: nothing after it is read.
    const struct {
        const std::string& xml;
        const char* error;
    } cases[] = {
        {billion_laughs, "Entity declarations are not allowed near line 2, column 9\n"},
        {external, "Entity declarations are not allowed near line 1, column 23\n"},
        {parameter, "Entity declarations are not allowed near line 0, column 34\n"},
    };
    for (const auto& c : cases) {
        auto p = parse(c.xml);
        EXPECT_FALSE(p->ok);
        EXPECT_EQ(p->error, c.error);
        // A first node without a tag is accepted as well, since an XML declaration may have made
        // one before the refusal.
        EXPECT_TRUE(!p->root() || !p->root()->has_tag()); // no element was read
    }
    // Without a declaration an entity is simply unknown.
    auto p = parse("<foo>&xxe;</foo>");
    EXPECT_FALSE(p->ok);
    EXPECT_EQ(p->error, "Unknown entity: xxe; near line 0, column 10\n");
}

// A document type declaration that declares no entity is skipped, with its
// internal subset: literals and comments in it may hold any character.
TEST(XmlReader, DocumentTypeDeclarationsWithoutEntitiesAreSkipped) {
    // The awkward characters are placed on purpose: ">" and brackets inside quotes must not end
    // the declaration, the apostrophe of "don't" in a comment must not open a literal, and an
    // entity declaration inside a comment does not count as one. The last document has the
    // declaration inside an element, where it is skipped too.
    const char* documents[] = {
        "<?xml version=\"1.0\"  encoding=\"none\"?>\n<!DOCTYPE Object>\n<Object>v</Object>",
        "<!DOCTYPE Object SYSTEM \"settings.dtd\"><Object>v</Object>",
        "<!doctype Object PUBLIC \"-//x//y>\" 'a[b]'><Object>v</Object>",
        "<!DOCTYPE Object [\n <!ELEMENT Object (#PCDATA)>\n"
        " <!ATTLIST Object Name CDATA \"a>]'b\">\n"
        " <!-- don't <!ENTITY x \"y\"> here -->\n]>\n<Object>v</Object>",
        "<Object><!DOCTYPE inner>v</Object>",
    };
    for (const char* xml : documents) {
        auto p = parse(xml);
        ASSERT_TRUE(p->ok) << xml << ": " << p->error;
        ASSERT_NE(p->root(), nullptr);
        EXPECT_EQ(p->root()->get_tag_id(), OBJECT) << xml;
        EXPECT_STREQ(p->root()->get_value(), "v") << xml;
        // Object alone: neither declaration has left a node.
        EXPECT_EQ(p->tree.get_count(), 1) << xml;
    }
    // An unclosed declaration is an unclosed document.
    auto p = parse("<!DOCTYPE Object [ <!ELEMENT x ANY> <Object>v</Object>");
    EXPECT_FALSE(p->ok);
    EXPECT_EQ(p->error.rfind("Missing end tag", 0), 0u) << p->error;
}

TEST(XmlReader, NestingIsLimited) {
    auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i)
            xml += "<a>";
        for (int i = 0; i < depth; ++i)
            xml += "</a>";
        return xml;
    };
    // The limit itself is still accepted; only deeper nesting is refused.
    EXPECT_TRUE(parse(nested(XML_MAX_DEPTH))->ok);
    // Far more levels than the limit, and the reader must answer with an error instead of running
    // out of stack.
    auto p = parse(nested(100000));
    EXPECT_FALSE(p->ok);
    EXPECT_EQ(p->error.rfind("Elements nested too deeply", 0), 0u) << p->error;
}

TEST(XmlReader, Files) {
    TempDir dir;
    dir.write("a.xml", "<Object><Property>x</Property></Object>");
    dir.write("bad.xml", "<Object>");
    {
        Xml_Tree tree(names, 6, true);
        EXPECT_TRUE(read_xml_tree(&tree, dir.wide("a.xml").c_str(), nullptr, 0));
        EXPECT_EQ(tree.get_count(), 2);
    }
    {
        Xml_Tree tree(names, 6, true);
        // On success the file stays open and the caller owns the handle, so it has to be closed
        // here.
        const int handle = read_xml_tree_keep_file(&tree, dir.wide("a.xml").c_str(), nullptr, 0);
        ASSERT_GE(handle, 0);
        // 39 is the length in bytes of the text written to a.xml.
        EXPECT_EQ(qvfl_filelength(handle), 39u);
        EXPECT_EQ(qvfl_close(handle), 1);
    }
    Xml_Tree tree(names, 6, true);
    // A file that opens but does not parse gives -1, so there is no handle to close.
    EXPECT_EQ(read_xml_tree_keep_file(&tree, dir.wide("bad.xml").c_str(), nullptr, 0), -1);
    EXPECT_FALSE(read_xml_tree(&tree, dir.wide("missing.xml").c_str(), nullptr, 0));
}

TEST(XmlReader, CharacterReaderAndStack) {
    char text[] = "a\r\nb";
    Character_Reader reader(text, 4);
    int c;
    ASSERT_TRUE(reader.read(&c));
    EXPECT_EQ(c, 'a');
    // The character put back need not be the one just read: the 'z' comes out next, and then
    // reading goes on in the text.
    reader.unread('z');
    ASSERT_TRUE(reader.read(&c));
    EXPECT_EQ(c, 'z');
    ASSERT_TRUE(reader.read(&c));
    // The carriage return is passed over, so the line feed follows directly, and reading it moves
    // the line count from 0 to 1.
    EXPECT_EQ(c, '\n');
    EXPECT_EQ(reader.line, 1);
    ASSERT_TRUE(reader.read(&c));
    EXPECT_EQ(c, 'b');
    EXPECT_FALSE(reader.read(&c));
    // With nothing left, pop_char() gives 0, while read() reports the end by its result.
    EXPECT_EQ(reader.pop_char(), 0);

    // Created with 1, the stack must still take ten characters and return them in reverse order.
    Char_Stack stack(1);
    for (char v = 0; v < 10; ++v)
        stack.push(v);
    for (char v = 9; v >= 0; --v)
        EXPECT_EQ(stack.pop(), v);
    // Taking from an empty stack gives 15, a value that the caller has to know as the mark of
    // emptiness.
    EXPECT_EQ(stack.pop(), 15);
}

namespace xml_reader_test {

// Limits the process's address space to what it uses now and a margin, for
// one scope.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(uint64_t margin) {
        getrlimit(RLIMIT_AS, &old_);
        std::ifstream status("/proc/self/status");
        std::string key;
        uint64_t kib = 0;
        // The file is read word by word until the key VmSize: is met, and the number after it is
        // the present address space in KiB, hence the factor 1024 below.
        while (status >> key)
            if (key == "VmSize:" && status >> kib) break;
        // Starts from the old limits so that the hard limit stays as it was. Only the soft one is
        // lowered, which lets the destructor raise it again without special rights.
        rlimit limit = old_;
        limit.rlim_cur = kib * 1024 + margin;
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }

private:
    rlimit old_{};
};

} // namespace xml_reader_test

// A file larger than the reader takes (2 GiB here, a sparse file that costs
// no disk) is refused before room is made for its text.
TEST(XmlReader, AFileBeyondTheReadersLimitIsRefusedBeforeItGetsRoom) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#endif
#endif
    TempDir dir;
    const auto path = dir.write("huge.xml", "<Object/>");
    // 2147483648 bytes, one more than the largest 32-bit int.
    std::filesystem::resize_file(path, uint64_t(1) << 31);
    Xml_Tree tree(names, 6, true);
    // Starts as true, so only the reader can make it false.
    bool read = true;
    {
        // The margin of 512 MiB is a quarter of the file's size, so room for the whole text could
        // not be had under it. The inner scope lifts the limit before the checks run.
        xml_reader_test::AddressSpaceLimit limit(uint64_t(512) << 20);
        read = read_xml_tree(&tree, dir.wide("huge.xml").c_str(), nullptr, 0);
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(tree.first(), nullptr);
}

/*
 * Checks the XML writer's output against literal text. Most cases pass a body of writer calls to
 * one helper, which collects the output in memory; the two file cases open and close a real file
 * instead. The encoding, the depth of indentation and the current output belong to the writer as a
 * whole, not to an object. So each case sets the encoding before it opens an output, and the
 * expected texts rely on the depth being 0 at the start.
 */
#include "base/xml_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "base/xml_encoding.h"
#include "base/xml_reader.h"
#include "tests/common/temp_dir.h"

namespace xml_writer_test {

namespace {

// The writer takes elements and attributes by number, so the enum below must keep this order: ITEM
// is 1 and writes "Item".
const char* names[] = {"Items", "Item", "Name", "Type"};
enum { ITEMS, ITEM, NAME, TYPE };

// Runs the writer into a buffer with an encoding and returns the text.
template <class F> std::string written(ENCD_type encoding, F body) {
    // Set before the buffer is attached, because the declaration names the encoding and is written
    // even when the body writes nothing.
    set_encoding_type(encoding);
    QvBuff buffer;
    xml_set_buffer_for_save(&buffer, names, 4);
    body();
    xml_free_buffer_for_save();
    // Read only after the writer has let go of the buffer. A null data becomes "", since building
    // a std::string from a null pointer is undefined.
    return std::string(buffer.data ? buffer.data : "", buffer.length);
}

const std::string none_declaration = "<?xml version=\"1.0\"  encoding=\"none\"?>\n";

} // namespace

TEST(XmlWriter, DeclarationNamesTheEncoding) {
    EXPECT_EQ(written(ENCD_NONE, [] {}), none_declaration);
    EXPECT_EQ(written(ENCD_ISO_8859_2, [] {}),
              "<?xml version=\"1.0\"  encoding=\"iso-8859-2\"?>\n");
    EXPECT_EQ(written(ENCD_UTF_8, [] {}), "<?xml version=\"1.0\"  encoding=\"utf-8\"?>\n");
}

TEST(XmlWriter, ElementsAndIndentation) {
    const int depth = xml_get_depth();
    const std::string text = written(ENCD_NONE, [] {
        elem_start(ITEMS);
        elem_start_stop_txt(ITEM, "text");
        // The -1 ends the list of attribute numbers and texts. The element stays open, so the text
        // and the stop call that follow finish it on the same line.
        elem_start_end_arg(ITEM, NAME, "a&b", TYPE, "1", -1);
        xml_txt("v");
        elem_stop_txt(ITEM);
        elem_start_stop_arg(ITEM, NAME, "x", -1);
        elem_arg_start(ITEM, -1);
        elem_arg(TYPE, "2");
        welem_arg(NAME, u"w");
        elem_arg_end_stop();
        elem_cdata("raw <text>");
        // Bytes given as MIME data come out in base64, so "ab" is written as "YWI=".
        elem_mime_cdata(reinterpret_cast<const unsigned char*>("ab"), 2);
        elem_stop(ITEMS);
    });
    EXPECT_EQ(text, none_declaration + "\n<Items>"
                                       "\n  <Item>text</Item>"
                                       "\n  <Item Name=\"a&amp;b\" Type=\"1\">v</Item>"
                                       "\n  <Item Name=\"x\"/>"
                                       "\n  <Item Type=\"2\" Name=\"w\"/>"
                                       "\n  <![CDATA[raw <text>]]>"
                                       "\n  <![CDATA[YWI=]]>"
                                       "\n</Items>");
    // Balanced calls must bring the depth back, or later cases would be indented.
    EXPECT_EQ(xml_get_depth(), depth);
}

// A text holding the section's end marker still reads back whole.
TEST(XmlWriter, ACdataTextHoldingTheEndMarkerIsSplitAcrossSections) {
    // A section ends at the first "]]>", so the writer cuts the marker after "]]": "a]]>b" becomes
    // "a]]" in one section and ">b" in the next. An empty text still gets its section.
    const std::string text = written(ENCD_NONE, [] {
        elem_cdata("a]]>b]]]>c]]>");
        elem_cdata("");
    });
    EXPECT_EQ(text, none_declaration + "\n<![CDATA[a]]]]><![CDATA[>b]]]]]><![CDATA[>c]]]]><![CDATA[>]]>"
                                       "\n<![CDATA[]]>");
}

TEST(XmlWriter, TextIsEscaped) {
    // The carriage return is dropped while the newline stays, and a null text writes nothing. The
    // raw call leaves both "<" and "%" as they are.
    const std::string text = written(ENCD_NONE, [] {
        xml_txt("a<b &\"'>\r\n");
        xml_txt(nullptr);
        xml_txt_ap("q");
        xml_txt_nl("");
        xml_txt_apnl("");
        xml_txt_raw("100% <raw>");
        xml_print("%d-%s", 7, "x");
        xml_put('!');
    });
    EXPECT_EQ(text, none_declaration + "a&lt;b &amp;&quot;&apos;&gt;\n\"q\"\n\"\"\n100% <raw>7-x!");
}

TEST(XmlWriter, EncodingsWriteTheLettersInTheirOwnForm) {
    // Windows-1250: zażółć, Ś, é, Č, and the en dash.
    const char* w1250 = "za\xBF\xF3\xB3\xE6 \x8C \xE9\xC8 \x96";
    // Ś moves from 8C to A6 in ISO-8859-2. That set has no en dash, so its byte 96 passes through
    // unchanged.
    struct Case {
        ENCD_type encoding;
        std::string bytes;
    } cases[] = {
        {ENCD_NONE, w1250},
        {ENCD_ISO_8859_2, "za\xBF\xF3\xB3\xE6 \xA6 \xE9\xC8 \x96"},
        {ENCD_UTF_8, "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xC5\x9A \xC3\xA9\xC4\x8C \xE2\x80\x93"},
    };
    for (const auto& c : cases) {
        const std::string text = written(c.encoding, [&] { elem_start_stop_txt(ITEM, w1250); });
        const size_t start = text.find("<Item>") + 6;
        EXPECT_EQ(text.substr(start, text.find("</Item>") - start), c.bytes) << c.encoding;
        // Reading the file back gives the same Windows-1250 text.
        Xml_Tree tree(names, 4, true);
        ASSERT_TRUE(read_xml_tree_from_buffer(&tree, text.data(), int(text.size()), nullptr, 0));
        EXPECT_STREQ(tree.first()->get_value(), w1250) << c.encoding;
    }
}

TEST(XmlWriter, WideTextsKeepEveryLetterInUtf8) {
    const std::u16string text = u"\u0141\u00F3d\u017A \u0416";
    // With no element open, only the attribute and its leading space are written. The expected
    // literal is broken before "d", which is a hex digit and would otherwise extend the escape.
    EXPECT_EQ(written(ENCD_UTF_8, [&] { welem_arg(NAME, text); }),
              "<?xml version=\"1.0\"  encoding=\"utf-8\"?>\n"
              " Name=\"\xC5\x81\xC3\xB3"
              "d\xC5\xBA \xD0\x96\"");
    // Other encodings hold Windows-1250, which lacks the Cyrillic letter.
    EXPECT_EQ(written(ENCD_NONE, [&] { elem_start_stop_txt(ITEM, text); }), none_declaration +
                                                                                "\n<Item>\xA3\xF3"
                                                                                "d\x9F ?</Item>");
}

TEST(XmlWriter, NamesFromACallback) {
    TempDir dir;
    const auto path = dir.wide("cb.xml");
    set_encoding_type(ENCD_NONE);
    ASSERT_TRUE(xml_open_file_for_save(path.c_str(), nullptr, 0,
                                       [](int id) { return id == 7 ? "Seven" : "?"; }));
    elem_start_stop_txt(7, "x");
    EXPECT_TRUE(xml_close_file());
    EXPECT_EQ(read_file(dir.path() / "cb.xml"), none_declaration + "\n<Seven>x</Seven>");
}

TEST(XmlWriter, FileIsReplacedOnlyWhenClosed) {
    TempDir dir;
    dir.write("a.xml", "old");
    const auto path = dir.wide("a.xml");
    set_encoding_type(ENCD_NONE);
    ASSERT_TRUE(xml_open_file_for_save(path.c_str(), names, 4));
    for (int i = 0; i < 20000; ++i) // more than one flush
        elem_start_stop_txt(ITEM, "0123456789");
    EXPECT_EQ(read_file(dir.path() / "a.xml"), "old");
    EXPECT_TRUE(xml_close_file());
    const std::string text = read_file(dir.path() / "a.xml");
    // One element is a newline, "<Item>", ten digits and "</Item>": 1 + 6 + 10 + 7 = 24 bytes,
    // with no indentation at depth 0.
    EXPECT_EQ(text.size(), none_declaration.size() + 20000 * 24);
    // Nothing else is left in the folder.
    EXPECT_EQ(dir.entries(), 1);
    // Closed, the writer writes nothing and a close reports no file.
    xml_put('x');
    EXPECT_FALSE(xml_close_file());
    EXPECT_FALSE(xml_open_file_for_save(dir.wide("missing/a.xml").c_str(), names, 4));
}

} // namespace xml_writer_test

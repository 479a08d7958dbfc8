// The streaming XML writer: the exact bytes of every tag shape, escaping,
// limits, long texts, and round trips through the reader.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/xpgPSimpleDOM.h"
#include "workbook/package/xpgPXML.h"

namespace xpgPXML_writer_test {

using namespace package_test;

namespace {

struct Output {
    TMemoryStream stream;
    TXpgWriteXML writer;
    Output() { writer.SaveToStream(stream); }
    std::string Body() const { return stream.AsString().substr(kDecl.size()); }
};

} // namespace

TEST(XmlWriter, WritesTheDeclarationWhenBound) {
    Output out;
    EXPECT_EQ(out.stream.AsString(), kDecl);
}

TEST(XmlWriter, TagShapes) {
    struct Case {
        const char* name;
        void (*write)(TXpgWriteXML&);
        const char* bytes;
    } cases[] = {
        {"begin", [](TXpgWriteXML& w) { w.BeginTag(u"row"); }, "<row>\r"},
        {"begin with attributes",
         [](TXpgWriteXML& w) {
             w.AddAttribute(u"r", u"A1");
             w.AddAttribute(u"s", u"3");
             w.BeginTag(u"c");
         },
         "<c r=\"A1\" s=\"3\">\r"},
        {"simple", [](TXpgWriteXML& w) { w.SimpleTag(u"x"); }, "<x/>\r"},
        {"simple with attribute",
         [](TXpgWriteXML& w) {
             w.AddAttribute(u"a", u"1");
             w.SimpleTag(u"x");
         },
         "<x a=\"1\"/>\r"},
        {"simple with text, then empty",
         [](TXpgWriteXML& w) {
             w.FText = u"t";
             w.SimpleTag(u"x");
             w.SimpleTag(u"x");
         },
         "<x>t</x>\r<x/>\r"},
        {"text tag with attribute",
         [](TXpgWriteXML& w) {
             w.AddAttribute(u"xml:space", u"preserve");
             w.SimpleTextTag(u"t", u" a ");
         },
         "<t xml:space=\"preserve\"> a </t>\r"},
        {"empty text tag", [](TXpgWriteXML& w) { w.SimpleTextTag(u"t", u""); }, "<t></t>\r"},
        {"empty tag keeps attributes pending",
         [](TXpgWriteXML& w) {
             w.AddAttribute(u"a", u"1");
             w.EmptyTag(u"t");
             w.SimpleTag(u"u");
         },
         "<t/>\r<u a=\"1\"/>\r"},
        {"end tag with text",
         [](TXpgWriteXML& w) {
             w.BeginTag(u"f");
             w.FText = u"SUM(A1)";
             w.EndTag();
         },
         "<f>\rSUM(A1)</f>\r"},
        {"raw root attributes",
         [](TXpgWriteXML& w) {
             w.SetAttributes(u"xmlns=\"urn:x\" \r\n");
             w.BeginTag(u"Types");
         },
         "<Types xmlns=\"urn:x\">\r"},
        // Attributes from both ways stay apart, and no blank stands before
        // the tag's end.
        {"raw and escaped attributes",
         [](TXpgWriteXML& w) {
             w.AddAttribute(u"a", u"1");
             w.SetAttributes(u"b=\"2\" \r\nc=\"3\" \r\n");
             w.AddAttribute(u"d", u"4");
             w.SimpleTag(u"x");
         },
         "<x a=\"1\" b=\"2\" \r\nc=\"3\" d=\"4\"/>\r"},
    };
    for (const Case& c : cases) {
        Output out;
        c.write(out.writer);
        EXPECT_EQ(out.Body(), c.bytes) << c.name;
    }
}

TEST(XmlWriter, EscapesValuesAndTexts) {
    struct Case {
        UnicodeString value;
        const char* bytes;
        const char* attribute; // the bytes in an attribute value, when they differ
    } cases[] = {
        {u"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f", nullptr},
        // Line feeds, carriage returns and tabs stay what they are; in an
        // attribute value a parser would make blanks of them written as
        // they are, in a text a line feed of a carriage return.
        {u"a\tb\r\nc", "a\tb&#13;\nc", "a&#9;b&#13;&#10;c"},
        // Only what XML can not hold is escaped.
        {u"a\x01"
         u"b\x1F"
         u"c",
         "a_x0001_b_x001F_c", nullptr},
        {UnicodeString(u"x") + char16_t(0xFFFE) + char16_t(0xFFFF), "x_xFFFE__xFFFF_", nullptr},
        {u"_x0041_ and _x00_ and _X0041_", "_x005F_x0041_ and _x00_ and _X0041_", nullptr},
        {u"\u00e4\u20ac", "\xC3\xA4\xE2\x82\xAC", nullptr},
        {u"\U0001F600", "\xF0\x9F\x98\x80", nullptr},
        // Halves of surrogate pairs alone are no XML characters either.
        {UnicodeString(1, char16_t(0xD800)) + u"x", "_xD800_x", nullptr},
        {UnicodeString(u"a") + char16_t(0xDC00), "a_xDC00_", nullptr},
        {UnicodeString(u"\U0001F600") + char16_t(0xDE00) + char16_t(0xD83D),
         "\xF0\x9F\x98\x80_xDE00__xD83D_", nullptr},
    };
    for (const Case& c : cases) {
        Output out;
        out.writer.AddAttribute(u"v", c.value);
        out.writer.SimpleTextTag(u"t", c.value);
        EXPECT_EQ(out.Body(), std::string("<t v=\"") + (c.attribute ? c.attribute : c.bytes) +
                                  "\">" + c.bytes + "</t>\r")
            << c.bytes;
        // The reader gives back what was written, in the value and the text.
        struct Tag : TXpgReadXML {
            UnicodeString value, text;
            void BeginTag() override {
                value = FAttrList.GetValues(0);
                text = Text();
            }
        } reader;
        out.stream.SetPosition(0);
        reader.LoadFromStream(out.stream);
        EXPECT_EQ(reader.value, c.value) << c.bytes;
        EXPECT_EQ(reader.text, c.value) << c.bytes;
    }
}

// Attribute values of any length are written, as element texts are: what
// the reader takes (a tag up to 1 MiB) comes back, also a 900 KB value and
// several long ones in one tag, where a value beyond 32,766 bytes failed.
TEST(XmlWriter, WritesAttributeValuesAndTextsOfAnyLength) {
    Output out;
    UnicodeString value;
    for (int i = 0; value.size() < 900000; ++i)
        value += i % 1000 == 0 ? u"\U0001F600&\t" : u"ab";
    out.writer.AddAttribute(u"a", value);
    out.writer.SimpleTag(u"long");
    out.writer.AddAttribute(u"a", UnicodeString(40000, u'x'));
    out.writer.AddAttribute(u"b", UnicodeString(40000, u'y'));
    out.writer.SimpleTag(u"two");
    struct Values : TXpgReadXML {
        std::vector<std::vector<UnicodeString>> values;
        void BeginTag() override {
            values.emplace_back();
            for (int i = 0; i < FAttrList.Count(); ++i)
                values.back().push_back(FAttrList.GetValues(i));
        }
    } values;
    out.stream.SetPosition(0);
    values.LoadFromStream(out.stream);
    ASSERT_EQ(values.values.size(), 2u);
    EXPECT_EQ(values.values[0], std::vector<UnicodeString>{value});
    EXPECT_EQ(values.values[1],
              (std::vector<UnicodeString>{UnicodeString(40000, u'x'), UnicodeString(40000, u'y')}));

    UnicodeString text;
    for (int i = 0; i < 50000; ++i)
        text += i % 1000 == 0 ? u"\U0001F600&\t" : u"ab";
    Output big;
    big.writer.BeginTag(u"t");
    big.writer.FText = text;
    big.writer.EndTag();
    big.writer.SimpleTextTag(u"u", text);
    struct Texts : TXpgReadXML {
        std::vector<UnicodeString> texts;
        void BeginTag() override { texts.push_back(Text()); }
    } reader;
    big.stream.SetPosition(0);
    reader.LoadFromStream(big.stream);
    ASSERT_EQ(reader.texts.size(), 2u);
    EXPECT_EQ(reader.texts[0],
              u"\n" + text); // the line end after the start tag is part of the text
    EXPECT_EQ(reader.texts[1], text);
}

TEST(XmlWriter, LongAttributesOfOneTagStayInTheirOrder) {
    Output out;
    out.writer.AddAttribute(u"a", UnicodeString(32766, u'x'));
    out.writer.AddAttribute(u"b", UnicodeString(32760, u'y'));
    out.writer.SimpleTag(u"t");
    EXPECT_EQ(out.Body(),
              "<t a=\"" + std::string(32766, 'x') + "\" b=\"" + std::string(32760, 'y') + "\"/>\r");
}

TEST(XmlWriter, StackAndBinding) {
    Output out;
    EXPECT_EQ(ErrorOf([&] { out.writer.EndTag(); }), "Empty stack");
    TempDir dir;
    out.writer.SaveToFile((dir.path() / "x.xml").string()); // a stream is bound: nothing happens
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.xml"));
    out.writer.SimpleTag(u"first");
    TMemoryStream second;
    out.writer.SaveToStream(second);
    out.writer.SimpleTag(u"second");
    EXPECT_EQ(second.AsString(), kDecl + "<second/>\r");
}

TEST(XmlWriter, SaveToFilePutsAFinishedDocumentInPlace) {
    TempDir dir;
    auto path = dir.path() / "doc.xml";
    {
        TXpgWriteXML writer;
        writer.SaveToFile(path.string());
        writer.SimpleTag(u"a");
        EXPECT_FALSE(std::filesystem::exists(path)); // still a temporary
    }
    EXPECT_EQ(read_file(path), kDecl + "<a/>\r");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(XmlWriter, ValuesRoundTripThroughTheReader) {
    const UnicodeString values[] = {
        u"plain",
        u"  spaced  ",
        u"tab\there",
        u"line\r\nbreak",
        u"_x0041_",
        u"_x005F_",
        u"a_xb",
        u"<&>\"'",
        u"\u00e4\u00f6\u00fc\u00df",
        u"\U0001F600\U0001F4A9",
        UnicodeString(u"nul\0x", 5),
        UnicodeString(1, char16_t(0x1F)),
    };
    for (const UnicodeString& value : values) {
        Output out;
        out.writer.AddAttribute(u"v", value);
        out.writer.SimpleTextTag(u"t", value);
        struct Back : TXpgReadXML {
            UnicodeString attribute, text;
            void BeginTag() override {
                attribute = FAttrList.GetValues(0);
                text = Text();
            }
        } back;
        out.stream.SetPosition(0);
        back.LoadFromStream(out.stream);
        EXPECT_EQ(back.attribute, value) << Utf8(value);
        EXPECT_EQ(back.text, value) << Utf8(value);
    }
}

} // namespace xpgPXML_writer_test

// The streaming XML reader: events, names, text decoding, chunked input and
// its failures.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/xpgPXML.h"

namespace xpgPXML_reader_test {

using namespace package_test;

namespace {

// Logs every event as a line of text.
class Recorder : public TXpgReadXML {
public:
    std::vector<std::string> events;

    void BeginTag() override {
        std::string e = "B " + Utf8(QName());
        for (int i = 0; i < FAttrList.Count(); ++i)
            e += " " + Utf8(FAttrList.GetAttributes(i)) + "=" + Utf8(FAttrList.GetValues(i));
        if (HasText()) e += " {" + Utf8(Text()) + "}";
        events.push_back(e);
    }
    void EndTag() override {
        std::string e = "E " + Utf8(QName());
        if (HasTailText()) e += " {" + Utf8(TailText()) + "}";
        events.push_back(e);
    }
    void Comment() override { events.push_back("C " + CommentText()); }
    void Declaration() override {
        events.push_back("D " + Utf8(Tag()));
        TXpgReadXML::Declaration();
    }
};

std::vector<std::string> Events(const std::string& xml) {
    Recorder r;
    TMemoryStream s(xml);
    r.LoadFromStream(s);
    return r.events;
}

// Delivers at most `step` bytes per read.
class TrickleStream : public TMemoryStream {
public:
    TrickleStream(const std::string& bytes, int64_t step) : TMemoryStream(bytes), step_(step) {}
    int64_t Read(void* buffer, int64_t count) override {
        return TMemoryStream::Read(buffer, std::min(count, step_));
    }

private:
    int64_t step_;
};

std::string TextOf(const std::string& body) {
    auto events = Events("<t>" + body + "</t>");
    std::string first = events.at(0);
    size_t open = first.find(" {");
    return open == std::string::npos ? "" : first.substr(open + 2, first.size() - open - 3);
}

} // namespace

TEST(XmlReader, ReportsStartEndAndEmptyTagsWithNamesAttributesAndText) {
    auto events =
        Events("\xEF\xBB\xBF \r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "<x:root xmlns:x=\"urn:a\"><v>12</v><x:c r='A1' s=\"a>b/>c\"/>\n  <d/></x:root>");
    std::vector<std::string> expected = {"D xml",
                                         "B x:root xmlns:x=urn:a",
                                         "B v {12}",
                                         "E v",
                                         "B x:c r=A1 s=a>b/>c",
                                         "E x:c {\n  }",
                                         "B d",
                                         "E d",
                                         "E x:root"};
    EXPECT_EQ(events, expected);
}

TEST(XmlReader, SplitsPrefixAndHashesTheQualifiedNameAsWritten) {
    struct Probe : TXpgReadXML {
        UnicodeString prefix, tag;
        uint32_t a = 0, b = 0;
        bool isC = false;
        std::string qname, first;
        void BeginTag() override {
            prefix = Namespace();
            tag = Tag();
            a = QNameHashA();
            b = QNameHashB();
            isC = QNameIsC();
            qname = QNameBuf();
            first = TagFirstByteBuf();
        }
    } probe;
    TMemoryStream s(std::string("<x:c r=\"A1\"/>"));
    probe.LoadFromStream(s);
    EXPECT_EQ(probe.prefix, u"x");
    EXPECT_EQ(probe.tag, u"c");
    EXPECT_EQ(probe.qname, "x:c");
    EXPECT_EQ(probe.first, "c");
    EXPECT_EQ(probe.a, 277u); // 120 + 58 + 99
    EXPECT_TRUE(probe.isC);
    TMemoryStream p(std::string("<Properties/>"));
    probe.LoadFromStream(p);
    EXPECT_EQ(probe.b, 0xDF9CD057u);
}

TEST(XmlReader, DecodesReferencesEscapesAndCData) {
    struct Case {
        const char* raw;
        const char* text;
    } cases[] = {
        {"a&lt;b&amp;&amp;c", "a<b&&c"},
        {"&#65;&#x42;&#X43;&#0x44;&#$45;", "ABCDE"},
        {"&#zz;", "_"},
        {"x&nbsp;y", "xy"},                // unknown entities are dropped, never expanded
        {"AT&T", "AT&T"},                  // no reference without ";"
        {"a & b; c", "a & b; c"},          // not a reference name
        {"&amp;#65;", "&#65;"},            // decoded once
        {"&#x1F600;", "\xF0\x9F\x98\x80"}, // above U+FFFF: a surrogate pair
        {"a_x0009_b_x000D__x000A_", "a\tb\r\n"},
        // Line ends as XML reads them: CR LF and a lone CR are one line feed;
        // a carriage return written as a reference or an escape stays.
        {"a\r\nb\rc\n", "a\nb\nc\n"},
        {"a&#13;\nb_x000D_\r\n", "a\r\nb\r\n"},
        {"<![CDATA[x\r\ny]]>", "x\ny"},
        {"_x005F_x0041_", "_x0041_"},
        {"_x00zz_", "_x00zz_"},
        {"<![CDATA[a<b&amp;]]>", "a<b&amp;"},
        {"x<![CDATA[y]]>z", "xyz"},
        {"\xC3\xA4\xFF", "\xC3\xA4\xEF\xBF\xBD"}, // invalid UTF-8 gives U+FFFD
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(c.raw), c.text) << c.raw;
}

TEST(XmlReader, AttributeValuesDecodeLikeText) {
    auto events = Events("<a v=\"a&amp;b&#10;c\" w=\"_x0009_\" q=' x '/>");
    EXPECT_EQ(events.at(0), "B a v=a&b\nc w=\t q= x ");
}

TEST(XmlReader, ChecksTheDeclaredEncoding) {
    EXPECT_NO_THROW(Events("<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>"));
    EXPECT_NO_THROW(Events("<?xml version=\"1.0\"?><a/>"));
    EXPECT_NO_THROW(Events("<?mso-application progid=\"Excel.Sheet\"?><a/>"));
    EXPECT_EQ(ErrorOf([&] { Events("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>"); }),
              "Unsupported encoding of xml: \"UTF-16\". Must be utf-8");
    EXPECT_THROW(Events("\xFF\xFE<\0a\0/\0>\0"), Exception);
}

// A document type is skipped whole; one that declares entities fails the
// read, since entities are never expanded and the texts naming them would
// read without them.
TEST(XmlReader, ReportsCommentsSkipsDocumentTypesAndRefusesDeclaredEntities) {
    for (const char* doctype : {"<!DOCTYPE r>", "<!DOCTYPE r [<!ELEMENT r ANY> <!-- x> -->]>",
                                "<!DOCTYPE r SYSTEM \"a[b].dtd\">"}) {
        auto events = Events(std::string(doctype) + "<r><!-- note --><t>ok</t></r>");
        std::vector<std::string> expected = {"B r", "C  note ", "B t {ok}", "E t", "E r"};
        EXPECT_EQ(events, expected) << doctype;
    }
    for (const char* doctype : {"<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>",
                                "<!DOCTYPE r [<!ELEMENT r ANY> <!ENTITY f \"x>y\">]>"}) {
        EXPECT_EQ(ErrorOf([&] { Events(std::string(doctype) + "<r><t>&e;&f;ok</t></r>"); }),
                  "XML that declares entities is not read: entities are never expanded")
            << doctype;
    }
}

TEST(XmlReader, ReadsLongTextsWholeAndRefusesTokensBeyondTheLargestBuffer) {
    std::string text(100000, 'x');
    EXPECT_EQ(TextOf(text), text);
    // The reader's end-of-file message, with the limit and the line the
    // token starts on: a text, an attribute value, blanks between tags.
    const std::string limit = " is longer than 1 MiB, the most the reader takes for a tag with its "
                              "attributes or for a text between tags";
    EXPECT_EQ(ErrorOf([&] { Events("<t>" + std::string(1100000, 'y') + "</t>"); }),
              "Unexpected end of file in XML: the token at line 1" + limit);
    EXPECT_EQ(ErrorOf([&] { Events("<r>\n\n<t v=\"" + std::string(1100000, 'y') + "\"/></r>"); }),
              "Unexpected end of file in XML: the token at line 3" + limit);
    EXPECT_EQ(ErrorOf([&] { Events("<r>\n<a/>" + std::string(1100000, ' ') + "<b/></r>"); }),
              "Unexpected end of file in XML: the token at line 2" + limit);
    // Just below the limit, a token reads whole.
    EXPECT_EQ(TextOf(std::string(1000000, 'z')), std::string(1000000, 'z'));
}

TEST(XmlReader, ShortInputAndInputWithoutMarkup) {
    // One or two bytes hold no tag: nothing is read of them.
    for (const char* input : {"", "a", "ab", "<a"}) {
        Recorder r;
        TMemoryStream s{std::string(input)};
        EXPECT_EQ(r.LoadFromStream(s), 0) << input;
        EXPECT_TRUE(r.events.empty()) << input;
    }
    // Three bytes or more without a tag are no XML, blanks and a lone
    // byte-order mark included.
    for (const char* input : {"abc", "  \r\n\t ", "\xEF\xBB\xBF"})
        EXPECT_EQ(ErrorOf([&] { Events(input); }), "Syntax error in XML: can not find \"<\"")
            << input;
    // Blanks after the last tag are its text.
    EXPECT_EQ(Events("<a/>\r\n\r\n").size(), 2u);
}

TEST(XmlReader, TruncatedDocumentsRaiseUnexpectedEnd) {
    for (const char* input :
         {"<a><b attr=\"1", "<a><b", "<a><!-- x", "<a><![CDATA[x", "<!DOCTYPE a [", "<a>x<"}) {
        EXPECT_THROW(Events(input), Exception) << input;
    }
}

TEST(XmlReader, GivesTheSameEventsWhateverTheStreamDeliversPerRead) {
    // Documents that end exactly where a read ends, and tokens cut at every
    // possible place, read like the document read whole.
    std::string doc = "<?xml version=\"1.0\"?>\r\n<root a=\"1\">";
    for (int i = 0; i < 3000; ++i)
        doc += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7) +
               "</v></c></row>";
    doc += "<t><![CDATA[c<d]]></t></root>";
    auto whole = Events(doc);
    for (int64_t step :
         std::vector<int64_t>{1, 2, 3, 7, 64, 4096, 32768, 65536, int64_t(doc.size())}) {
        Recorder r;
        TrickleStream s(doc, step);
        r.LoadFromStream(s);
        EXPECT_EQ(r.events, whole) << step;
    }
    // A document of exactly one buffer, followed by nothing or by white space.
    std::string exact = "<a>" + std::string(65536 - 7, 'z') + "</a>";
    ASSERT_EQ(exact.size(), 65536u);
    EXPECT_NO_THROW(Events(exact));
    EXPECT_NO_THROW(Events(exact + "\r\n  "));
}

TEST(XmlReader, AbortStopsBeforeTheNextToken) {
    struct Stopper : Recorder {
        void BeginTag() override {
            Recorder::BeginTag();
            if (Tag() == u"b") Abort();
        }
    } r;
    TMemoryStream s(std::string("<a><b/><c/></a>"));
    r.LoadFromStream(s);
    EXPECT_EQ(r.events, (std::vector<std::string>{"B a", "B b", "E b"}));
}

TEST(XmlReader, CountsLineFeedsBeforeTheCurrentToken) {
    struct Rows : TXpgReadXML {
        std::vector<int> rows;
        void BeginTag() override { rows.push_back(Row()); }
    } r;
    TMemoryStream s(std::string("<a>\n<b\n/>\n\n<c/></a>"));
    r.LoadFromStream(s);
    EXPECT_EQ(r.rows, (std::vector<int>{0, 1, 4}));
}

// The accessors a consumer asks during an event: the name compared with a
// text, an attribute's raw value, the first byte tests, the prefix cleared.
TEST(XmlReader, AccessorsDuringAnEvent) {
    struct Probe : TXpgReadXML {
        std::vector<std::string> seen;
        void BeginTag() override {
            std::string e = Utf8(QName());
            e += CmpTag(u"c") ? " cmp:c" : "";
            e += CmpTag(u"cc") ? " cmp:cc" : "";
            e += QNameIsC() ? " isC" : "";
            e += QNameIsV() ? " isV" : "";
            e += " col=" + std::to_string(Col());
            ClearNamespace();
            e += " cleared=" + Utf8(QName());
            seen.push_back(e);
        }
        // The declaration's attributes: raw values (no reference decoded),
        // names compared exactly.
        void Declaration() override {
            seen.push_back("? " + Utf8(QName()) + (CmpTag(u"xml") ? " cmp:xml" : "") + " v=[" +
                           Utf8(FindAttribute(u"version")) + "] e=[" +
                           Utf8(FindAttribute(u"encoding")) + "] E=[" +
                           Utf8(FindAttribute(u"Encoding")) + "] p:q=[" +
                           Utf8(FindAttribute(u"p:q")) + "]");
            TXpgReadXML::Declaration();
        }
    } probe;
    TMemoryStream s(std::string("<?xml version=\"1.&#48;\" encoding='utf-8' p:q=\"z\"?>"
                                "<x:c r=\"1\"><v/><vv/><cc/></x:c>"));
    probe.LoadFromStream(s);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{
                              "? xml cmp:xml v=[1.&#48;] e=[utf-8] E=[] p:q=[z]",
                              "x:c cmp:c isC col=0 cleared=c",
                              "v isV col=0 cleared=v",
                              "vv isV col=0 cleared=vv",
                              "cc cmp:cc isC col=0 cleared=cc",
                          }));
}

// The attribute array starts with room for 16 entries and grows in steps of
// 255: a tag with more keeps every attribute, in order.
TEST(XmlReader, TagsWithMoreAttributesThanTheFirstArrayHolds) {
    for (int count : {15, 16, 17, 254, 255, 256, 271, 272, 511, 526, 527, 700}) {
        std::string xml = "<a";
        for (int i = 0; i < count; ++i)
            xml += " n" + std::to_string(i) + "=\"" + std::to_string(i * 3) + "\"";
        xml += "/>";
        struct Names : TXpgReadXML {
            std::vector<std::string> values;
            void BeginTag() override {
                for (int i = 0; i < FAttrList.Count(); ++i)
                    values.push_back(Utf8(FAttrList.GetAttributes(i)) + "=" +
                                     Utf8(FAttrList.GetValues(i)));
            }
        } r;
        TMemoryStream st(xml);
        r.LoadFromStream(st);
        ASSERT_EQ(r.values.size(), size_t(count));
        EXPECT_EQ(r.values.front(), "n0=0");
        EXPECT_EQ(r.values.back(),
                  "n" + std::to_string(count - 1) + "=" + std::to_string((count - 1) * 3));
    }
}

// A load returns the bytes it consumed; the file form reads the same; an
// aborted reader stays aborted until Clear.
TEST(XmlReader, ConsumedBytesFilesAndClearAfterAbort) {
    const std::string doc = "<?xml version=\"1.0\"?>\r\n<a><b>x</b><c/></a>\r\n";
    Recorder r;
    TMemoryStream s(doc);
    EXPECT_EQ(r.LoadFromStream(s), int64_t(doc.size()));
    TempDir tmp;
    const std::string file = tmp.write("a.xml", doc).string();
    Recorder f;
    EXPECT_EQ(f.LoadFromFile(file), int64_t(doc.size()));
    EXPECT_EQ(f.events, r.events);
    EXPECT_THROW(f.LoadFromFile((tmp.path() / "missing.xml").string()), Exception);

    struct Stopper : Recorder {
        void BeginTag() override {
            Recorder::BeginTag();
            Abort();
        }
    } stop;
    TMemoryStream first(doc);
    stop.LoadFromStream(first);
    EXPECT_EQ(stop.events, (std::vector<std::string>{"D xml", "B a"}));
    stop.events.clear();
    TMemoryStream second(doc);
    stop.LoadFromStream(second);
    EXPECT_TRUE(stop.events.empty());
    stop.Clear();
    TMemoryStream third(doc);
    stop.LoadFromStream(third);
    EXPECT_EQ(stop.events, (std::vector<std::string>{"D xml", "B a"}));
}

} // namespace xpgPXML_reader_test

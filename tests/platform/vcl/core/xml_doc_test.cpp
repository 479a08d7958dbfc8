// The XML document interface: its XML form, what reading refuses, and the
// conversions of texts to values.
#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/core/xml_doc.h"

namespace {

// A text as UTF-16 bytes, little or big endian, with or without a mark.
std::string utf16(std::u16string_view text, bool mark, bool big_endian) {
    std::string bytes;
    if (mark) bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    // Works on UTF-16 units, not characters, so a character beyond U+FFFF needs no case of its
    // own: U+1F9F1 arrives as the units D83E and DDF1, and big endian gives the bytes D8 3E DD F1.
    for (char16_t c : text) {
        const char high = char(c >> 8), low = char(c & 0xFF);
        // Only the order of the two halves differs: U+0141 becomes 41 01 little endian and 01 41
        // big endian. Plain ASCII letters get a zero byte here, so the result must be handled by
        // its length and not as a C string.
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}
std::string utf16le(std::u16string_view text, bool mark) {
    return utf16(text, mark, false);
}

TEST(XmlDoc, WritesIndentedUtf8AndReadsItBackUnchanged) {
    TXMLDocument document;
    TXMLNode* root = document.CreateDocumentElement("Selector");
    root->SetAttribute("Name", u"Ściany \"A\" & <B>\tλ");
    root->SetAttribute("Mode", u"All");
    // Attributes are compared by position further down: Name must still be written before Mode,
    // which a removal followed by an append would turn round.
    root->SetAttribute("Name", u"Ściany \"A\" & <B>\tλ\n"); // replaces, keeps its place
    TXMLNode* include = root->AddChild("Include");
    // The carriage return has to be written as a reference, because a reader turns a literal CR LF
    // into a single LF. The line feed after it may stand as it is in element text.
    include->AddChild("Value")->SetText(u"wall \U0001F9F1\r\n2");
    // Setting an empty text is not the same as setting none: this element is written as a start
    // and an end tag, while the one added below without a text becomes <Empty/>.
    include->AddChild("Value")->SetText(u"");
    include->AddChild("Empty");
    // Once an element has text of its own, its children are written on the same line. Indentation
    // put between them would be read back as part of that text.
    root->AddChild("Mixed")->SetText(u"text");
    root->FindNode("Mixed")->AddChild("Inner")->SetText(u"x");

    const std::string xml = document.SaveToXML();
    // The whole output is compared, so indentation, attribute order and the final line end are all
    // fixed here. In the attribute the tab and the line feed are written as &#9; and &#10;, since
    // a reader would turn literal ones into blanks.
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<Selector Name=\"Ściany &quot;A&quot; &amp; &lt;B&gt;&#9;λ&#10;\" "
                   "Mode=\"All\">\n"
                   "  <Include>\n"
                   "    <Value>wall \xF0\x9F\xA7\xB1&#13;\n2</Value>\n"
                   "    <Value></Value>\n"
                   "    <Empty/>\n"
                   "  </Include>\n"
                   "  <Mixed>text<Inner>x</Inner></Mixed>\n"
                   "</Selector>\n");

    TXMLDocument read;
    read.LoadFromXML(xml);
    const TXMLNode* loaded = read.DocumentElement();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->NodeName(), "Selector");
    ASSERT_EQ(loaded->AttributeCount(), 2u);
    EXPECT_EQ(loaded->Attribute(0).first, "Name");
    EXPECT_EQ(*loaded->FindAttribute("Name"), u"Ściany \"A\" & <B>\tλ\n");
    EXPECT_FALSE(loaded->HasText()); // layout white space only
    const TXMLNode* values = loaded->FindNode("Include");
    // Stops the test when the count is wrong, as the lines below reach the children by index up to
    // 2.
    ASSERT_EQ(values->ChildCount(), 3u);
    EXPECT_EQ(values->Child(0)->Text(), u"wall \U0001F9F1\r\n2");
    EXPECT_TRUE(values->Child(0)->IsTextElement());
    EXPECT_EQ(values->Child(1)->Text(), u"");
    EXPECT_FALSE(values->Child(2)->IsTextElement());
    EXPECT_EQ(loaded->FindNode("Mixed")->Text(), u"text");
    EXPECT_EQ(loaded->FindNode("Mixed")->FindNode("Inner")->Text(), u"x");
    // An element with an empty text reads as one without text.
    std::string again = xml;
    // The 15 is the length of <Value></Value>, 7 for the start tag and 8 for the end tag. The
    // search can only hit the second Value, as the first has text between its tags.
    again.replace(again.find("<Value></Value>"), 15, "<Value/>");
    EXPECT_EQ(read.SaveToXML(), again);
}

TEST(XmlDoc, ReadsWhatOtherWritersProduce) {
    TXMLDocument document;
    document.LoadFromXML("\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n"
                         "<!-- a comment --><?tool data?>\r\n"
                         "<Root a = 'x\ty\r\nz' b=\"&#9;&#x1F9F1;&lt;&apos;\">\r\n"
                         "  <T>  line 1\r\nline 2\rline 3 </T>\n"
                         "  <C><![CDATA[<not markup> & ]]></C>\n"
                         "  <Ref>&#955;&amp;&gt;&quot;</Ref>\n"
                         "  <Only>   </Only>\n"
                         "  <!-- between --><?pi?>\n"
                         "</Root>\n<!-- after -->\n");
    const TXMLNode* root = document.DocumentElement();
    // The CR LF pair counts as one line end and so yields one blank, not two: x, tab, y, CR LF, z
    // becomes "x y z".
    EXPECT_EQ(*root->FindAttribute("a"), u"x y z"); // a literal tab or line end becomes a blank
    // A tab given as a reference stays a tab, unlike the literal one in the attribute before. The
    // hexadecimal reference beyond U+FFFF arrives as a surrogate pair.
    EXPECT_EQ(*root->FindAttribute("b"), u"\t\U0001F9F1<'");
    // CR LF and a lone CR both come out as LF, while the blanks at either end of the text are
    // kept.
    EXPECT_EQ(root->FindNode("T")->Text(), u"  line 1\nline 2\nline 3 ");
    EXPECT_EQ(root->FindNode("C")->Text(), u"<not markup> & ");
    EXPECT_EQ(root->FindNode("Ref")->Text(), u"λ&>\"");
    // White space alone counts as text in an element without children; between the children of
    // Root it is mere layout.
    EXPECT_EQ(root->FindNode("Only")->Text(), u"   ");
    EXPECT_TRUE(root->FindNode("Only")->IsTextElement());
    // T, C, Ref and Only: the comment and the processing instruction between the elements leave no
    // nodes behind.
    EXPECT_EQ(root->ChildCount(), 4u);
}

TEST(XmlDoc, MixedTextSurvivesRewriting) {
    // Text beside child elements, white space only (kept because it came
    // from a CDATA section or a reference), or empty (beside children or
    // alone, deep down): a document that was read writes a text that reads
    // back to the same document.
    for (const char* text :
         {"<r><![CDATA[  ]]><c/></r>", "<r>&#32;<c/>\n</r>", "<r><![CDATA[]]><c/></r>",
          "<r>a <c/> b</r>", "<r><b><c a=\"1\"><![CDATA[]]></c></b></r>"}) {
        TXMLDocument first;
        first.LoadFromXML(text);
        const std::string written = first.SaveToXML();
        TXMLDocument second;
        second.LoadFromXML(written);
        EXPECT_EQ(second.DocumentElement()->Text(), first.DocumentElement()->Text()) << text;
        // Compares the second writing with the first, not with the source, whose spelling need not
        // be kept. This is also what covers the last text, where the empty CDATA section sits two
        // levels below the root and the comparison of root texts can't see a loss.
        EXPECT_EQ(second.SaveToXML(), written) << text;
    }
}

TEST(XmlDoc, RefusesDeclarationsEntitiesAndMalformedText) {
    // Nests exactly MaxDepth elements, the deepest document that must still load. The "too deep"
    // case wraps one more element round it, so the two together pin the limit from both sides.
    const std::string deep_ok = [] {
        std::string text;
        for (int i = 0; i < TXMLDocument::MaxDepth; ++i)
            text += "<a>";
        for (int i = 0; i < TXMLDocument::MaxDepth; ++i)
            text += "</a>";
        return text;
    }();
    TXMLDocument fine;
    EXPECT_NO_THROW(fine.LoadFromXML(deep_ok));

    const struct {
        const char* what;
        // A std::string because the UTF-16 texts hold zero bytes, at which a plain C string would
        // end; those cases pass their byte count. The count of 7 keeps the mark, two whole
        // characters and half of a third.
        std::string text;
    } cases[] = {
        {"billion laughs", "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                           "<!ENTITY lol2 \"&lol;&lol;\">]><lolz>&lol2;</lolz>"},
        {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>"},
        {"undeclared entity", "<r>&nbsp;</r>"},
        {"entity in attribute", "<r a=\"&x;\"/>"},
        {"bare ampersand", "<r>a & b</r>"},
        {"reference to a control character", "<r>&#1;</r>"},
        {"reference beyond Unicode", "<r>&#x110000;</r>"},
        {"declaration inside", "<r><!ELEMENT r ANY></r>"},
        {"too deep", "<a>" + deep_ok + "</a>"},
        {"unclosed", "<r><s></s>"},
        {"mismatched end tag", "<r></s>"},
        {"duplicate attribute", "<r a=\"1\" a=\"2\"/>"},
        {"attribute without quotes", "<r a=1/>"},
        {"'<' in attribute", "<r a=\"<\"/>"},
        {"no blank between attributes", "<r a=\"1\"b=\"2\"/>"},
        {"second root", "<r/><s/>"},
        {"text after root", "<r/>text"},
        {"no root", "<?xml version=\"1.0\"?>"},
        {"empty", ""},
        {"invalid UTF-8", "<r>\xC3\x28</r>"},
        {"overlong UTF-8", "<r>\xC0\xAF</r>"},
        {"control character", std::string("<r>\x01</r>")},
        {"encoding not read", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r/>"},
        {"UTF-16 of odd length", std::string("\xFF\xFE<\0r\0/\0>", 7)},
        {"UTF-16 lone surrogate", std::string("\xFF\xFE<\0r\0>\0\x00\xD8<\0/\0r\0>\0", 18)},
        {"UTF-16 declared UTF-8",
         utf16le(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", true)},
        {"UTF-8 mark declared ISO-8859-1",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>"},
        {"unterminated comment", "<r><!-- </r>"},
        {"misplaced declaration", "<r/><?xml version=\"1.0\"?>"},
    };
    for (const auto& c : cases) {
        TXMLDocument document;
        // Gives the document a root before the load, so that the null root expected at the end
        // shows that a failed load drops the former content too.
        document.CreateDocumentElement("Old");
        // Every fault is an EXMLDocError; nesting too deep is told apart.
        bool thrown = false, tooDeep = false;
        // The handler for the narrower type has to stand first, or the general one would take the
        // depth error as well and the two could not be told apart. An exception of another type is
        // not caught here and fails the test.
        try {
            document.LoadFromXML(c.text);
        } catch (const EXMLDocTooDeep&) {
            thrown = tooDeep = true;
        } catch (const EXMLDocError&) {
            thrown = true;
        }
        EXPECT_TRUE(thrown) << c.what;
        EXPECT_EQ(tooDeep, std::string(c.what) == "too deep") << c.what;
        EXPECT_EQ(document.DocumentElement(), nullptr) << c.what;
    }
}

// A document's encoding comes from its byte-order mark, its first characters
// or its declaration; its texts arrive as the same characters.
TEST(XmlDoc, ReadsTheEncodingOfTheMarkTheContentOrTheDeclaration) {
    // Shared by the UTF-16 cases only. The single-byte cases spell out their own bytes, as none of
    // those encodings holds every character used here.
    const std::u16string body = u"<Exporter Name=\"Caf\u00E9\"><Name>\u0141\u00F3d\u017A "
                                u"\u20AC \U0001F9F1</Name></Exporter>";
    const struct {
        const char* what;
        // Where a letter d follows a byte escape the literal is split in two, since d is a
        // hexadecimal digit and would be taken into the escape. The bytes A3 F3 64 9F in
        // Windows-1250 and A3 F3 64 BC in ISO-8859-2 both give the same name, so mixing up the two
        // tables shows in the last letter.
        std::string bytes;
        std::u16string name, text;
    } cases[] = {
        {"ISO-8859-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
         "<Exporter Name=\"Caf\xE9\"><Name>\xC0 \xD7 \xFF</Name></Exporter>",
         u"Caf\u00E9", u"\u00C0 \u00D7 \u00FF"},
        {"latin1 in single quotes",
         "<?xml version='1.0' encoding = 'latin1' standalone='yes'?>"
         "<Exporter Name=\"\xB5\"><Name>\xA0</Name></Exporter>",
         u"\u00B5", u"\u00A0"},
        {"Windows-1250",
         "<?xml version=\"1.0\" encoding=\"windows-1250\"?>"
         "<Exporter Name=\"\xA3\xF3" "d\x9F\"><Name>\x80 \xB9</Name></Exporter>",
         u"\u0141\u00F3d\u017A", u"\u20AC \u0105"},
        {"ISO-8859-2",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>"
         "<Exporter Name=\"\xA3\xF3" "d\xBC\"><Name>\xA1\xB1 \xE6</Name></Exporter>",
         u"\u0141\u00F3d\u017A", u"\u0104\u0105 \u0107"},
        {"Windows-1252",
         "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>"
         "<Exporter Name=\"\x80\"><Name>\x93q\x94 \xE9</Name></Exporter>",
         u"\u20AC", u"\u201Cq\u201D \u00E9"},
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><Exporter Name=\"a\"/>", u"a",
         u""},
        {"UTF-16 little endian with a mark",
         utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + body, true, false),
         u"Caf\u00E9", u"\u0141\u00F3d\u017A \u20AC \U0001F9F1"},
        {"UTF-16 big endian with a mark", utf16(body, true, true), u"Caf\u00E9",
         u"\u0141\u00F3d\u017A \u20AC \U0001F9F1"},
        {"UTF-16 without a mark, told by its first characters",
         utf16(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>" + body, false, false),
         u"Caf\u00E9", u"\u0141\u00F3d\u017A \u20AC \U0001F9F1"},
        {"UTF-16 big endian without a mark",
         utf16(u"<?xml version=\"1.0\"?>" + body, false, true), u"Caf\u00E9",
         u"\u0141\u00F3d\u017A \u20AC \U0001F9F1"},
    };
    for (const auto& c : cases) {
        TXMLDocument document;
        try {
            document.LoadFromXML(c.bytes);
        } catch (const EXMLDocError& error) {
            ADD_FAILURE() << c.what << ": " << error.what();
            // Reports the case and goes on with the next one; the ASSERT checks below end the
            // whole test instead.
            continue;
        }
        const TXMLNode* root = document.DocumentElement();
        ASSERT_NE(root, nullptr) << c.what;
        EXPECT_EQ(root->NodeName(), "Exporter") << c.what;
        ASSERT_NE(root->FindAttribute("Name"), nullptr) << c.what;
        EXPECT_EQ(*root->FindAttribute("Name"), c.name) << c.what;
        const TXMLNode* name = root->FindNode("Name");
        // The US-ASCII document has no Name element, so a missing node has to count as an empty
        // text here.
        EXPECT_EQ(name ? name->Text() : u"", c.text) << c.what;
    }
}

TEST(XmlDoc, ErrorsTellLineAndColumn) {
    TXMLDocument document;
    try {
        document.LoadFromXML("<r>\n  <s>&bad;</s>\n</r>");
        FAIL();
    } catch (const EXMLDocError& error) {
        EXPECT_EQ(std::string(error.what()), "XML line 2, column 6: entity references other than "
                                             "the predefined ones are not allowed");
    }
}

TEST(XmlDoc, RefusesToWriteWhatXmlCannotCarry) {
    const std::u16string texts[] = {u"a\x01z", u"a\xD800z", u"\xDC00", u"\xFFFE"};
    for (const std::u16string& text : texts) {
        TXMLDocument document;
        // Setting such a text goes through; the refusal comes on saving. Text and attribute get a
        // document each, so that neither can throw on behalf of the other.
        document.CreateDocumentElement("R")->SetText(text);
        EXPECT_THROW(document.SaveToXML(), EXMLDocError);
        TXMLDocument attribute;
        attribute.CreateDocumentElement("R")->SetAttribute("A", text);
        EXPECT_THROW(attribute.SaveToXML(), EXMLDocError);
    }
    // A document without a root element has no XML form either.
    TXMLDocument empty;
    EXPECT_THROW(empty.SaveToXML(), EXMLDocError);
}

TEST(XmlDoc, TextsConvertToValuesOrThrow) {
    const struct {
        std::u16string text;
        // A set bit means that the conversion must throw, and the value field for it is then not
        // looked at. So 14 (2 + 4 + 8) accepts the text as a bool only, 12 (4 + 8) refuses -7 for
        // both unsigned types, and 6 (2 + 4) refuses 4294967296 for both 32-bit types.
        int bad; // bit 0: bool, 1: int32, 2: uint32, 3: uint64
        // Numbers convert to bool as well: 0 is false, 12 and -7 are true. The range has an end
        // there too: 4294967296 is still true, but 18446744073709551615 is refused although it
        // fits a uint64.
        bool flag;
        int32_t signed_value;
        // Serves both unsigned conversions; 4294967295 is the largest value that both accept, and
        // one more sets bit 2.
        uint64_t unsigned_value;
    } cases[] = {
        {u"true", 14, true, 0, 0},
        {u" FALSE ", 14, false, 0, 0},
        {u"TrUe", 14, true, 0, 0},
        {u"0", 0, false, 0, 0},
        {u"+12", 0, true, 12, 12},
        {u"\t-7 ", 12, true, -7, 0},
        {u"4294967295", 2, true, 0, 4294967295u},
        {u"4294967296", 6, true, 0, 4294967296u},
        {u"18446744073709551615", 7, false, 0, 18446744073709551615u},
        {u"18446744073709551616", 15, false, 0, 0},
        {u"", 15, false, 0, 0},
        {u"yes", 15, false, 0, 0},
        {u"1.5", 15, false, 0, 0},
        {u"1 2", 15, false, 0, 0},
        {u"０", 15, false, 0, 0}, // a full-width digit
    };
    for (const auto& c : cases) {
        if (c.bad & 1)
            EXPECT_THROW(XmlToBool(c.text), EXMLDocError);
        else
            EXPECT_EQ(XmlToBool(c.text), c.flag);
        if (c.bad & 2)
            EXPECT_THROW(XmlToInt32(c.text), EXMLDocError);
        else
            EXPECT_EQ(XmlToInt32(c.text), c.signed_value);
        if (c.bad & 4)
            EXPECT_THROW(XmlToUInt32(c.text), EXMLDocError);
        else
            EXPECT_EQ(XmlToUInt32(c.text), c.unsigned_value);
        if (c.bad & 8)
            EXPECT_THROW(XmlToUInt64(c.text), EXMLDocError);
        else
            EXPECT_EQ(XmlToUInt64(c.text), c.unsigned_value);
    }
}

} // namespace

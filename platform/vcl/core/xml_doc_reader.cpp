// The reader of the XML document interface: a document's text, converted to
// UTF-8 (xml_doc_encoding.h), into elements, with no document type
// declarations and no entities beyond the predefined ones.
#include <string>

#include "platform/vcl/core/xml_doc.h"
#include "platform/vcl/core/xml_doc_chars.h"
#include "platform/vcl/core/xml_doc_encoding.h"
#include "platform/win/code_page.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Each byte of a multi-byte UTF-8 character is 0x80 or above, so non-ASCII characters pass into
// names whole.
bool is_name_start(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b == ':' || b >= 0x80;
}

bool is_name_char(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

using vcl::xml_chars::is_xml_char;

bool same_ignoring_case(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

} // namespace

// A recursive-descent parser for one document: each method starts at `pos`, the next unread byte,
// and leaves it behind what it consumed. The input is only viewed, so the caller must keep the
// text alive until read() returns. Errors go through fail, which reports the place where `pos`
// stands, so methods set `pos` back when the fault lies earlier.
class XmlDocReader {
public:
    // The UTF-8 text of a document; `converted`: it was converted from the
    // encoding that its declaration names.
    XmlDocReader(std::string_view input, bool converted) : in(input), converted(converted) {}

    std::unique_ptr<TXMLNode> read() {
        // Checking the whole text first lets the later steps compare single bytes and convert to
        // UTF-16 without testing the encoding again.
        check_characters();
        // Only at the very start is a declaration accepted. Without the test for a blank,
        // "<?xml-stylesheet" would be parsed as one, whereas misc() skips it as an instruction.
        if (at("<?xml") && pos + 5 < in.size() && is_blank(in[pos + 5])) declaration();
        misc();
        if (!at("<") || pos + 1 >= in.size() || !is_name_start(in[pos + 1]))
            fail(pos >= in.size() ? "the document has no root element"
                                  : "a root element was expected");
        std::unique_ptr<TXMLNode> root = element(nullptr, 1);
        misc();
        // misc() stops at whatever is not a blank, a comment or an instruction, so anything left
        // is a second element or stray text.
        if (pos < in.size()) fail("only comments may follow the root element");
        return root;
    }

private:
    std::string_view in;
    bool converted;
    size_t pos = 0;

    // Throws EXMLDocError, or EXMLDocTooDeep for a document nested too deeply.
    [[noreturn]] void fail(const std::string& message, bool tooDeep = false) const {
        // The position is counted from the start only when an error occurs, so parsing keeps no
        // line counter. Continuation bytes (binary 10xxxxxx) are left out, which makes a two-byte
        // character one column.
        size_t line = 1, column = 1;
        for (size_t i = 0; i < pos && i < in.size(); ++i) {
            if (in[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        const std::string text = "XML line " + std::to_string(line) + ", column " +
                                 std::to_string(column) + ": " + message;
        if (tooDeep) throw EXMLDocTooDeep(text);
        throw EXMLDocError(text);
    }

    // `pos` must not pass in.size(), or substr throws std::out_of_range; at the very end the rest
    // is empty and no text matches.
    bool at(std::string_view text) const { return in.substr(pos).starts_with(text); }

    void expect(std::string_view text, const char* what) {
        if (!at(text)) fail(std::string(what) + " was expected");
        pos += text.size();
    }

    bool skip_blanks() {
        const size_t start = pos;
        while (pos < in.size() && is_blank(in[pos]))
            ++pos;
        // Tells whether a blank was there, which callers use to demand one between attributes.
        return pos != start;
    }

    // Every byte sequence must be well-formed UTF-8 of a character XML allows.
    void check_characters() {
        // `pos` itself walks through the text so that fail names the faulty character; it is put
        // back at the end for the parsing proper.
        const size_t start = pos;
        while (pos < in.size()) {
            const auto byte = static_cast<unsigned char>(in[pos]);
            if (byte < 0x80) {
                if (!is_xml_char(byte)) fail("a control character is not allowed");
                ++pos;
                continue;
            }
            char32_t c = 0;
            const size_t length = win::utf8_sequence(in.substr(pos), c);
            if (length == 0) fail("the text is not valid UTF-8");
            if (!is_xml_char(c)) fail("a character that XML does not allow");
            pos += length;
        }
        pos = start;
    }

    std::string name() {
        if (pos >= in.size() || !is_name_start(in[pos])) fail("a name was expected");
        const size_t start = pos;
        while (pos < in.size() && is_name_char(in[pos]))
            ++pos;
        return std::string(in.substr(start, pos - start));
    }

    // Skips to the end of a construct ("-->", "?>", "]]>"); the text before it.
    std::string_view until(std::string_view end, const char* what) {
        // For "<!-- x -->" with `pos` behind "<!--", the result is " x " and `pos` ends behind
        // "-->". When the end is missing, `pos` has not moved, so the error points at the start of
        // the content.
        const size_t found = in.find(end, pos);
        if (found == std::string_view::npos) fail(std::string("unterminated ") + what);
        const std::string_view text = in.substr(pos, found - pos);
        pos = found + end.size();
        return text;
    }

    // Comments, processing instructions and white space outside the root.
    void misc() {
        for (;;) {
            skip_blanks();
            if (at("<!--")) {
                pos += 4;
                until("-->", "comment");
            } else if (at("<?")) {
                pos += 2;
                const std::string target = name();
                // The true declaration was consumed by read() before, so one met here is preceded
                // by something or malformed, like "<?xml?>" without a blank.
                if (same_ignoring_case(target, "xml")) fail("a misplaced XML declaration");
                until("?>", "processing instruction");
            } else if (at("<!")) {
                // Refusing these means no document can define entities of its own, so reference()
                // needs to know only the predefined ones.
                fail("document type declarations are not allowed");
            } else {
                return;
            }
        }
    }

    void declaration() {
        // Behind "<?xml" come pairs of name and quoted value in any order. All are parsed, but
        // only the encoding is acted on.
        pos += 5;
        for (;;) {
            const bool blank = skip_blanks();
            if (at("?>")) {
                pos += 2;
                return;
            }
            // The first pass always finds its blank, as read() tested for it; later ones need it
            // between two pairs.
            if (!blank) fail("a blank was expected in the XML declaration");
            const std::string key = name();
            skip_blanks();
            expect("=", "'='");
            skip_blanks();
            if (pos >= in.size() || (in[pos] != '"' && in[pos] != '\''))
                fail("a quote was expected");
            const char quote = in[pos++];
            const std::string_view value = until(std::string_view(&quote, 1), "declaration value");
            // A converted text still carries the name of its former encoding, which no longer
            // describes the bytes and is therefore not compared.
            if (key == "encoding" && !converted && !same_ignoring_case(value, "utf-8") &&
                !same_ignoring_case(value, "us-ascii"))
                fail("the encoding " + std::string(value) + " is not supported (only UTF-8)");
        }
    }

    // A reference after its '&', appended as UTF-8.
    void reference(std::string& out) {
        // `pos` is already behind the '&'; the errors below go back to it so that they point at
        // the reference.
        const size_t start = pos - 1;
        const size_t end = in.find(';', pos);
        // The ';' found may belong to much later text, so the distance is limited. The longest
        // plain form, "#x10FFFF", has 8 characters, which leaves room for a few leading zeros.
        if (end == std::string_view::npos || end - pos > 12) {
            pos = start;
            fail("a '&' that starts no reference (write it as &amp;)");
        }
        const std::string_view body = in.substr(pos, end - pos);
        pos = end + 1;
        if (body == "lt")
            out += '<';
        else if (body == "gt")
            out += '>';
        else if (body == "amp")
            out += '&';
        else if (body == "apos")
            out += '\'';
        else if (body == "quot")
            out += '"';
        else if (body.starts_with("#")) {
            const bool hex = body.size() > 1 && body[1] == 'x';
            const std::string_view digits = body.substr(hex ? 2 : 1);
            uint32_t code = 0;
            bool ok = !digits.empty();
            for (char d : digits) {
                int v = -1;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                // Testing the code before each further digit keeps it from overflowing: at most
                // 0x10FFFF * 16 + 15, which fits 32 bits. A last digit that takes it too far is
                // caught by is_xml_char below.
                if (v < 0 || code > 0x10FFFF) {
                    ok = false;
                    break;
                }
                // For "#x41" the code goes from 4 to 4 * 16 + 1 = 65, the letter A.
                code = code * (hex ? 16 : 10) + uint32_t(v);
            }
            if (!ok || !is_xml_char(code)) {
                pos = start;
                fail("a character reference to no allowed character");
            }
            // Appended directly, past the line-end and blank handling of the callers, so "&#13;"
            // stays a carriage return and "&#10;" in an attribute a line feed.
            win::append_utf8(out, char32_t(code));
        } else {
            pos = start;
            fail("entity references other than the predefined ones are not allowed");
        }
    }

    // Appends a run of text, with its line ends read as line feeds.
    static void append_text(std::string& out, std::string_view text) {
        // "a\r\nb\rc" becomes "a\nb\nc". A pair is never split between two calls, since runs of
        // text end only at '<', '&' or the end of the input.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') {
                out += '\n';
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                out += text[i];
            }
        }
    }

    std::u16string attribute_value() {
        if (pos >= in.size() || (in[pos] != '"' && in[pos] != '\'')) fail("a quote was expected");
        const char quote = in[pos++];
        std::string value;
        for (;;) {
            if (pos >= in.size()) fail("unterminated attribute value");
            const char c = in[pos++];
            if (c == quote) break;
            if (c == '<') {
                // Steps back so that the error names the column of the '<' itself.
                --pos;
                fail("'<' in an attribute value");
            }
            if (c == '&') {
                reference(value);
            } else if (c == '\r') {
                // A carriage return with its line feed counts as one line end and gives one blank,
                // not two.
                if (pos < in.size() && in[pos] == '\n') ++pos;
                value += ' ';
            } else {
                value += is_blank(c) ? ' ' : c;
            }
        }
        return win::utf8_to_wide(value);
    }

    std::unique_ptr<TXMLNode> element(TXMLNode* parent, int depth) {
        // The check comes before the recursion into children, which bounds the call stack whatever
        // the input holds: the root has depth 1, and an element at depth 257 is refused.
        if (depth > TXMLDocument::MaxDepth)
            fail("elements nest deeper than " + std::to_string(TXMLDocument::MaxDepth), true);
        ++pos; // '<'
        auto node = std::make_unique<TXMLNode>(name(), parent);
        for (;;) {
            const bool blank = skip_blanks();
            if (at("/>")) {
                pos += 2;
                return node;
            }
            if (at(">")) {
                ++pos;
                break;
            }
            // The end of the tag was tested first, so "<a/>" needs no blank, while <a b="1"c="2">
            // fails here.
            if (!blank) fail("a blank was expected before an attribute");
            std::string key = name();
            skip_blanks();
            expect("=", "'='");
            skip_blanks();
            std::u16string value = attribute_value();
            // The pair is appended straight to the list, so a repeated name has to be found here;
            // SetAttribute would silently replace the first value.
            if (node->HasAttribute(key)) fail("the attribute " + key + " appears twice");
            node->attributes_.emplace_back(std::move(key), std::move(value));
        }

        std::string text;
        bool has_text = false;    // text or a CDATA section was met
        bool significant = false; // something other than layout white space
        // The tests run from the longer openings to the shorter: "<!--" and "<![CDATA[" must come
        // before "<!", and that before "<", or a comment would be taken for a declaration or a
        // child.
        for (;;) {
            if (pos >= in.size()) fail("the element " + node->name_ + " is not closed");
            if (at("</")) {
                pos += 2;
                if (name() != node->name_) fail("the end tag does not match " + node->name_);
                skip_blanks();
                expect(">", "'>'");
                break;
            }
            if (at("<!--")) {
                pos += 4;
                // A comment leaves `text` alone, so the pieces around it join: "a<!-- x -->b"
                // reads as "ab".
                until("-->", "comment");
            } else if (at("<![CDATA[")) {
                pos += 9;
                append_text(text, until("]]>", "CDATA section"));
                // A CDATA section counts as significant even when it holds only blanks, as does a
                // reference below. That is how white space written as references by write_element
                // survives beside child elements.
                has_text = significant = true;
            } else if (at("<?")) {
                pos += 2;
                until("?>", "processing instruction");
            } else if (at("<!")) {
                fail("declarations are not allowed inside an element");
            } else if (at("<")) {
                // The child collects its own text. The pieces of this element's text are joined
                // without their place among the children: <p>a<b/>c</p> gives p the text "ac".
                node->children_.push_back(element(node.get(), depth + 1));
            } else if (in[pos] == '&') {
                ++pos;
                reference(text);
                has_text = significant = true;
            } else {
                const size_t start = pos;
                while (pos < in.size() && in[pos] != '<' && in[pos] != '&')
                    ++pos;
                const std::string_view run = in.substr(start, pos - start);
                for (char c : run)
                    significant = significant || !is_blank(c);
                append_text(text, run);
                has_text = true;
            }
        }
        // An empty text (an empty CDATA section) is no text, as in <a></a>:
        // the document writes both alike.
        if (text.empty() || (!node->children_.empty() && !significant)) has_text = false;
        // <a> with only line ends and blanks around a child <b/> gets no text, whereas an <a>
        // holding two blanks and no child keeps both.
        if (has_text) node->SetText(win::utf8_to_wide(text));
        return node;
    }
};

void TXMLDocument::LoadFromXML(std::string_view bytes) {
    // Dropping the old tree first is what leaves the document empty after a failure; node pointers
    // from before the call are invalid even then.
    root_.reset();
    // The limit applies to the bytes as given, before any conversion, which may make the text
    // longer.
    if (bytes.size() > TXMLDocument::MaxSize)
        throw EXMLDocError("the document is larger than " +
                           std::to_string(TXMLDocument::MaxSize >> 20) + " MB");
    bool converted = false;
    const std::string text = vcl::xml_encoding::to_utf8(bytes, converted);
    // The reader only views `text`, while the nodes own copies of their strings, so the tree
    // outlives it. root_ is set only when read() returns without throwing.
    root_ = XmlDocReader(text, converted).read();
}

// The XML document interface: elements, the writer of the XML form and the
// conversions of texts to values. The reader is in xml_doc_reader.cpp.
#include "platform/vcl/core/xml_doc.h"

#include <charconv>

#include "platform/vcl/core/xml_doc_chars.h"
#include "platform/win/code_page.h"

namespace {

using vcl::xml_chars::is_xml_char;

// std::to_chars gives lower-case digits without leading zeros, so they are upper-cased and padded
// to at least four: 0xB becomes "000B", while 0x1FFFF keeps its five digits.
std::string hex_of(char32_t c) {
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, uint32_t(c), 16).ptr;
    std::string digits(buffer, end);
    for (char& d : digits)
        if (d >= 'a' && d <= 'f') d = char(d - 'a' + 'A');
    return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// Appends a text escaped for element content (in_attribute false) or for an
// attribute value between double quotes. Characters that reading would
// change (a carriage return, and tabs and line ends in attributes) are written
// as character references.
void append_escaped(std::string& out, std::u16string_view text, bool in_attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Only a high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = U+1F600. A lone surrogate stays in c as it is and is refused by
        // is_xml_char below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (!is_xml_char(c))
            throw EXMLDocError("the character U+" + hex_of(c) + " cannot be stored in XML");
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // The reader turns a raw carriage return into a line feed but appends a character
        // reference untouched, so only this form brings the character back.
        case '\r':
            out += "&#13;";
            break;
        case '"':
            out += in_attribute ? "&quot;" : "\"";
            break;
        // In an attribute the reader makes a blank of every raw tab and line end; in element
        // content both survive and stay readable.
        case '\t':
            out += in_attribute ? "&#9;" : "\t";
            break;
        case '\n':
            out += in_attribute ? "&#10;" : "\n";
            break;
        default:
            win::append_utf8(out, c);
        }
    }
}

// AddChild, CreateDocumentElement and SetAttribute accept whatever name they are given, so a name
// that would break the markup is caught here, when the document is saved.
void check_name(const std::string& name) {
    if (name.empty() || name.find_first_of(" \t\r\n<>&\"'=/!?") != std::string::npos)
        throw EXMLDocError("\"" + name + "\" is no XML name");
}

// Writes the element and, by recursion, its subtree. `indent` governs the blanks before the start
// tag and the line end after the end tag, both of which land in the parent's content, so the
// parent decides on it.
void write_element(std::string& out, const TXMLNode& node, int depth, bool indent) {
    check_name(node.NodeName());
    if (indent) out.append(size_t(depth) * 2, ' ');
    out += '<';
    out += node.NodeName();
    for (size_t i = 0; i < node.AttributeCount(); ++i) {
        const auto& [name, value] = node.Attribute(i);
        check_name(name);
        out += ' ';
        out += name;
        out += "=\"";
        append_escaped(out, value, true);
        out += '"';
    }
    // An element given an empty text by SetText has HasText() true and is written as <a></a>
    // instead of <a/>.
    if (!node.HasText() && node.ChildCount() == 0) {
        out += "/>";
        if (indent) out += '\n';
        return;
    }
    out += '>';
    // Layout white space would become part of a text: an element with text
    // of its own keeps its children on its line. Its text, when only white
    // space, is written as references, which reading keeps.
    const bool mixed = node.ChildCount() > 0 && !node.Text().empty();
    // A text of a blank and a line feed becomes "&#32;&#10;". Written raw beside child elements it
    // would count as layout on reading and be lost.
    if (mixed && node.Text().find_first_not_of(u" \t\r\n") == std::u16string::npos) {
        for (char16_t c : node.Text())
            out += "&#" + std::to_string(int(c)) + ";";
    } else {
        append_escaped(out, node.Text(), false);
    }
    // Once false, this is passed down as `indent`, so the whole subtree below a mixed element
    // stays on one line.
    const bool children_indented = indent && !mixed;
    if (children_indented && node.ChildCount() > 0) out += '\n';
    for (size_t i = 0; i < node.ChildCount(); ++i)
        write_element(out, *node.Child(i), depth + 1, children_indented);
    // Needs children as well: in an element holding only text, these blanks would be added to the
    // end of that text.
    if (children_indented && node.ChildCount() > 0) out.append(size_t(depth) * 2, ' ');
    out += "</";
    out += node.NodeName();
    out += '>';
    if (indent) out += '\n';
}

std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The text as a whole number of type T; throws when it is none.
template <class T> T whole_number(std::u16string_view text) {
    // Blanks are cut off first because std::from_chars skips none itself.
    const std::u16string_view digits = trimmed(text);
    std::string narrow;
    for (char16_t c : digits) {
        // Casting a wider unit to char could forge a digit (U+0131 would become 0x31, '1').
        // Stopping here leaves `narrow` shorter than `digits`, which the check after the
        // conversion reports.
        if (c > 0x7F) break;
        narrow += char(c);
    }
    std::string_view view(narrow);
    // std::from_chars takes no leading '+', so one is removed; a text of "+" alone is then empty
    // and refused.
    if (narrow.size() == digits.size() && !view.empty() && view.front() == '+')
        view.remove_prefix(1);
    T value{};
    const auto [end, failure] = std::from_chars(view.data(), view.data() + view.size(), value);
    // "12x" fails because the conversion ends before the 'x', and a number outside the range of T
    // fails through `failure`, so nothing wraps around.
    if (narrow.size() != digits.size() || view.empty() || failure != std::errc() ||
        end != view.data() + view.size())
        throw EXMLDocError("\"" + win::wide_to_utf8(text) + "\" is no valid whole number");
    return value;
}

// `word` must be in lower case, since only the letters A to Z of `text` are folded.
bool same_word(std::u16string_view text, std::u16string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= 'A' && c <= 'Z') c = char16_t(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

} // namespace

// The pointer leads into the attribute list and may dangle once SetAttribute appends another
// attribute.
const std::u16string* TXMLNode::FindAttribute(std::string_view name) const {
    for (const auto& attribute : attributes_)
        if (attribute.first == name) return &attribute.second;
    return nullptr;
}

// A replaced value keeps its place in the list, and so its place in the saved document.
void TXMLNode::SetAttribute(std::string_view name, std::u16string_view value) {
    for (auto& attribute : attributes_) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    attributes_.emplace_back(std::string(name), std::u16string(value));
}

void TXMLNode::SetText(std::u16string_view text) {
    text_ = text;
    has_text_ = true;
}

// Children are held by pointer, so a returned node stays where it is while more are added. It
// lives until ClearChildNodes or the end of its parent.
TXMLNode* TXMLNode::AddChild(std::string_view name) {
    children_.push_back(std::make_unique<TXMLNode>(std::string(name), this));
    return children_.back().get();
}

TXMLNode* TXMLNode::FindNode(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

// The former tree is destroyed here, and with it every node pointer taken from it.
TXMLNode* TXMLDocument::CreateDocumentElement(std::string_view name) {
    root_ = std::make_unique<TXMLNode>(std::string(name));
    return root_.get();
}

std::string TXMLDocument::SaveToXML() const {
    if (!root_) throw EXMLDocError("the document has no root element");
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    write_element(out, *root_, 0, true);
    return out;
}

bool XmlToBool(std::u16string_view text) {
    const std::u16string_view word = trimmed(text);
    if (same_word(word, u"true")) return true;
    if (same_word(word, u"false")) return false;
    try {
        // Any number but zero is true, "-1" and "2" included. The error is thrown anew so that its
        // message speaks of a truth value.
        return whole_number<int64_t>(word) != 0;
    } catch (const EXMLDocError&) {
        throw EXMLDocError("\"" + win::wide_to_utf8(text) + "\" is no valid truth value");
    }
}

int32_t XmlToInt32(std::u16string_view text) {
    return whole_number<int32_t>(text);
}

// A minus sign is refused, as std::from_chars accepts one for signed types only.
uint32_t XmlToUInt32(std::u16string_view text) {
    return whole_number<uint32_t>(text);
}

uint64_t XmlToUInt64(std::u16string_view text) {
    return whole_number<uint64_t>(text);
}

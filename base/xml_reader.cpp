/*
 * Parses XML text into a tree with a state machine that handles one character at a time.
 * read_xml_tree opens the file through read_xml_tree_keep_file, which passes its bytes to
 * read_xml_tree_from_buffer; that runs read_xml for the root, and Element_Parser::run calls
 * read_xml again for a child, so nesting in the text is nesting of calls. The parsers share one
 * Character_Reader, whose position and stop flag carry over from level to level. A syntax error
 * throws Xml_Exception through the levels up to read_xml_tree_from_buffer, which keeps its message
 * in g_last_error.
 */
#include "base/xml_reader.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/error_exit.h"
#include "base/qv_format.h"
#include "base/qv_log.h"
#include "base/qvfl.h"
#include "base/str_compare.h"
#include "base/xml_encoding.h"

namespace {

std::string g_last_error;

// Parser states; popping an empty stack gives OUTSIDE.
enum State : char {
    AFTER_OPEN,
    TAG_NAME,
    IN_TAG,
    ATTR_NAME,
    AFTER_NAME,
    BEFORE_VALUE,
    VALUE,
    CONTENT,
    ENTITY,
    CLOSE_TAG,
    AFTER_SLASH,
    COMMENT,
    CDATA,
    SKIP_TO_END,
    DOCTYPE,
    // Has to equal the value that Char_Stack::pop returns for an empty stack, as pop casts it to a
    // State.
    OUTSIDE = 15,
};

// The longest entity name or character reference looked at.
constexpr size_t MAX_ENTITY = 32;

bool is_space(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool ends_with(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// At most 64 characters of a text for a message.
std::string shown(const char* text) {
    std::string s = text ? text : "";
    if (s.size() > 64) s.resize(64);
    return s;
}

// Reads one element, from its '<' to its end, into one node; a child gets a parser of its own.
// Tree, parent, reader and stops are borrowed.
class Element_Parser {
public:
    Element_Parser(Xml_Tree* tree, Xml_Tree_Node* parent, Character_Reader* reader, int* stops,
                   int stop_count)
        : tree(tree), parent(parent), reader(reader), stops(stops), stop_count(stop_count) {}

    void run();

private:
    [[noreturn]] void fail(const char* format, const char* text = nullptr);
    void set_tag_from_token();
    void check_stop();
    void resolve_entity();
    bool read_character_reference(char32_t& code_point) const;
    void pop() { state = State(stack.pop()); }
    // Skips the rest of a processing instruction from a character that is not
    // part of an attribute.
    void skip_pi(int c) {
        state = SKIP_TO_END;
        // SKIP_TO_END waits for '>', so one that was already read has to be given back.
        if (c == '>') reader->unread(char(c));
    }
    // Ends a comment or processing instruction met where the parent expected a
    // child element: the node made for it goes, the parent reads on.
    bool drop_if_child();
    // One character of a document type declaration; true at its closing '>'.
    // The declaration is skipped, its internal subset too, but an entity
    // declaration in it is refused: no entity is ever defined or fetched.
    bool skip_doctype(int c);

    Xml_Tree* tree;
    Xml_Tree_Node* parent;
    Character_Reader* reader;
    int* stops;
    int stop_count;

    Xml_Tree_Node* node = nullptr;
    State state = OUTSIDE;
    Char_Stack stack{4};
    // Collects the text of the current state, a name, a value or content, so it has to be emptied
    // before a state that gathers something else.
    std::string token;
    std::string entity;
    std::string attr_name;
    int quote = '"';
    bool in_pi = false; // inside "<?...?>": what is not an attribute is skipped
    struct {
        int quote = 0;        // the quote of a literal being skipped, or 0
        bool subset = false;  // inside the internal subset "[...]"
        bool comment = false; // inside a comment of the subset
        std::string recent;   // the last characters of the subset
    } doctype;
};

bool Element_Parser::skip_doctype(int c) {
    std::string& recent = doctype.recent;
    // The order of the tests matters: a quote within a comment opens no literal, and a '>' or ']'
    // within a literal or comment ends nothing.
    if (doctype.comment) {
        recent += char(c);
        if (ends_with(recent, "-->")) {
            doctype.comment = false;
            recent.clear();
        }
    } else if (doctype.quote) {
        if (c == doctype.quote) doctype.quote = 0;
    } else if (c == '"' || c == '\'') {
        doctype.quote = c;
    } else if (!doctype.subset) {
        if (c == '[') doctype.subset = true;
        return c == '>';
    } else if (c == ']') {
        doctype.subset = false;
    } else {
        recent += char(c);
        if (ends_with(recent, "<!--")) {
            doctype.comment = true;
            recent.clear();
        } else if (recent.size() >= 8 &&
                   str_icmp(recent.c_str() + recent.size() - 8, "<!ENTITY") == 0) {
            fail("Entity declarations are not allowed near line %d, column %d\n");
        }
    }
    // The last 8 characters are enough, as "<!ENTITY", the longest text looked for, has 8; one
    // that is half read survives the trimming.
    if (recent.size() > 16) recent.erase(0, recent.size() - 8);
    return false;
}

// The position is where the reader stands now. A format with %s needs a non-null text, as only
// then is one passed.
void Element_Parser::fail(const char* format, const char* text) {
    char message[256];
    if (text)
        qv_snprintf(message, sizeof message, format, shown(text).c_str(), int(reader->line),
                    int(reader->column));
    else
        qv_snprintf(message, sizeof message, format, int(reader->line), int(reader->column));
    throw Xml_Exception(message);
}

void Element_Parser::set_tag_from_token() {
    node->set_tag(token.c_str());
    token.clear();
}

// Called once the tag is set and its attributes are stored. A hit only sets the reader's flag; run
// tests it after the character, at each level in turn, so the parsers return one by one and the
// tree keeps what was read.
void Element_Parser::check_stop() {
    if (!stops) return;
    for (int i = 0; i < stop_count; ++i)
        if (stops[i] == node->get_tag_id() && node->get_tag_id() >= 0) reader->stop = true;
}

bool Element_Parser::read_character_reference(char32_t& code_point) const {
    // The text starts with '#', checked by resolve_entity. "#65" and "#x41" both give 65.
    const char* first = entity.c_str() + 1;
    int base = 10;
    if (*first == 'x' || *first == 'X') ++first, base = 16;
    const char* last = entity.c_str() + entity.size();
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, base);
    if (first == last || end != last || error != std::errc()) return false;
    // Zero, surrogates and values above 0x10FFFF are no characters of a text.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    code_point = value;
    return true;
}

void Element_Parser::resolve_entity() {
    static const struct {
        const char* name;
        char c;
    } predefined[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    // Names match in any letter case. The character goes straight into token, so a '<' or quote
    // made this way is not taken for markup.
    for (const auto& p : predefined) {
        if (str_icmp(entity.c_str(), p.name) == 0) {
            token += p.c;
            return;
        }
    }
    if (!entity.empty() && entity[0] == '#') {
        char32_t code_point;
        if (!read_character_reference(code_point))
            fail("Invalid character reference: &%s; near line %d, column %d\n", entity.c_str());
        // Written in the encoding in force, like the bytes around it, so decoding treats the whole
        // text alike.
        append_code_point(token, code_point, get_encoding_type());
        return;
    }
    fail("Unknown entity: %s; near line %d, column %d\n", entity.c_str());
}

// True means the node is deleted and run must return at once. The root has no parent to read on,
// so its node is kept for the document element.
bool Element_Parser::drop_if_child() {
    if (!parent) return false;
    delete node;
    node = nullptr;
    return true;
}

// For "<a><b/></a>" the root's parser names its node at the first '>', meets "<b" in CONTENT and
// gives it to a second parser, which returns after "/>"; the root's then reads "</a>" and returns.
// Input that ends before that is an error, an empty text included.
void Element_Parser::run() {
    // Each level is a nested call, so the limit also bounds the call stack. It is tested before a
    // node is made.
    if (parent && parent->level + 1 >= XML_MAX_DEPTH)
        fail("Elements nested too deeply near line %d, column %d\n");
    node = new Xml_Tree_Node;
    if (parent)
        parent->add_last_child(node);
    else
        tree->add_root(node);

    int c;
    while (reader->read(&c)) {
        switch (state) {
        case OUTSIDE:
            if (c == '<') {
                stack.push(CONTENT);
                state = AFTER_OPEN;
            }
            break;
        case AFTER_OPEN:
            if (c == '/') {
                token.clear();
                state = CLOSE_TAG;
            } else if (node->has_tag()) {
                // The child's parser starts at '<', and what is given back last is read first. The
                // popped state is the CONTENT pushed at '<', which would otherwise stay on the
                // stack with each child.
                reader->unread(char(c));
                reader->unread('<');
                stack.pop();
                read_xml(tree, node, reader, stops, stop_count);
                state = CONTENT;
            } else if (c == '?') {
                in_pi = true; // "<?xml" reads as a tag named xml
            } else {
                token += char(c);
                state = TAG_NAME;
            }
            break;
        case TAG_NAME:
            // Markup beginning with '!' comes in as a tag name and is told apart at its last fixed
            // character: '-' after "!-", '[' after "![CDATA", 'E' after "!DOCTYP".
            if (c == '-' && token == "!-") {
                token.clear();
                state = COMMENT;
            } else if (c == '[' && token == "![CDATA") {
                token.clear();
                state = CDATA;
            } else if ((c == 'E' || c == 'e') && str_icmp(token.c_str(), "!DOCTYP") == 0) {
                token.clear();
                doctype = {};
                state = DOCTYPE;
            } else if (c == '/') {
                state = AFTER_SLASH;
            } else if (c == '>') {
                set_tag_from_token();
                check_stop();
                pop();
            } else if (is_space(c)) {
                set_tag_from_token();
                state = IN_TAG;
            } else {
                token += char(c);
            }
            break;
        case IN_TAG:
            if (c == '/') {
                state = AFTER_SLASH;
            } else if (c == '?') {
                state = SKIP_TO_END;
            } else if (c == '>') {
                check_stop();
                pop();
            } else if (!is_space(c)) {
                token.assign(1, char(c));
                state = ATTR_NAME;
            }
            break;
        case ATTR_NAME:
            if (c == '?' && in_pi) {
                state = SKIP_TO_END;
            } else if (c == '=' || is_space(c)) {
                attr_name.swap(token);
                token.clear();
                state = c == '=' ? BEFORE_VALUE : AFTER_NAME;
            } else {
                token += char(c);
            }
            break;
        case AFTER_NAME:
            if (c == '=')
                state = BEFORE_VALUE;
            else if (in_pi && !is_space(c))
                skip_pi(c);
            else if (!is_space(c))
                fail("Error in attribute processing near line %d, column %d\n");
            break;
        case BEFORE_VALUE:
            if (c == '"' || c == '\'') {
                quote = c;
                state = VALUE;
            } else if (in_pi && !is_space(c)) {
                skip_pi(c);
            } else if (!is_space(c)) {
                fail("Error in attribute processing near line %d, column %d\n");
            }
            break;
        case VALUE:
            if (c == quote) {
                node->add_attrib(attr_name.c_str(), token.c_str());
                token.clear();
                state = IN_TAG;
            } else if (c == '\n') {
                token += "\r\n";
            } else if (c == ' ' || c == '\t') {
                token += ' ';
            } else if (c == '&') {
                // The state to resume after ';'. token is left alone, so "a&amp;b" grows from "a"
                // to "a&" to "a&b".
                stack.push(VALUE);
                entity.clear();
                state = ENTITY;
            } else {
                token += char(c);
            }
            break;
        case CONTENT:
            if (is_space(c) && token.empty() && !node->get_value()) {
                // leading white space of the element's text is dropped; text
                // after a child keeps the white space that separates it
            } else if (c == '\n') {
                token += "\r\n";
            } else if (c == '&') {
                stack.push(CONTENT);
                entity.clear();
                state = ENTITY;
            } else if (c == '<') {
                stack.push(CONTENT);
                // The text so far is stored now, because a child or a close tag comes next and
                // token is used for names.
                if (!token.empty()) {
                    node->append_value(token.c_str());
                    token.clear();
                }
                state = AFTER_OPEN;
            } else {
                token += char(c);
            }
            break;
        case ENTITY:
            if (c == ';') {
                pop();
                resolve_entity();
            } else if (entity.size() < MAX_ENTITY) {
                entity += char(c);
            } else {
                // An '&' without its ';' is refused at the 33rd character instead of running on
                // through the text.
                fail("Unknown entity: %s; near line %d, column %d\n", entity.c_str());
            }
            break;
        case CLOSE_TAG:
            if (c == '>') {
                const char* tag = node->get_tag();
                if (!tag || str_icmp(token.c_str(), tag) != 0)
                    fail("Mismatched close tag near line %d, column %d\n");
                return;
            }
            token += char(c);
            break;
        case AFTER_SLASH:
            // In "<b/>" the name is still in token; with a space before the '/' the tag was set
            // already.
            if (!node->has_tag()) set_tag_from_token();
            if (c != '>')
                fail("Expected > for tag <%s/> near line %d, column %d\n", node->get_tag());
            return;
        case COMMENT:
            // token was emptied at the opening, so its dashes don't count and "<!-->" is not yet a
            // whole comment.
            if (c == '>' && ends_with(token, "--")) {
                token.clear();
                if (drop_if_child()) return;
                pop();
            } else {
                token += char(c);
            }
            break;
        case CDATA:
            if (c == '>' && ends_with(token, "]]")) {
                token.resize(token.size() - 2);
                node->set_tag_id(XML_TAG_CDATA);
                node->set_value(token.c_str());
                return;
            }
            token += char(c);
            break;
        case DOCTYPE:
            if (skip_doctype(c)) {
                token.clear();
                if (drop_if_child()) return;
                node->reset();
                pop();
                // The root element is still to come, so the parser returns to waiting for '<'
                // instead of taking text.
                if (state == CONTENT) state = OUTSIDE;
            }
            break;
        case SKIP_TO_END:
            if (c == '>') {
                token.clear();
                if (drop_if_child()) return;
                ENCD_type type;
                // Has to come before the reset of the node that holds the attribute. Children have
                // returned above, so only an instruction at the root can set the encoding; an
                // unknown or absent name leaves it as it is.
                if (encoding_from_name(node->get_attrib_value("encoding"), type))
                    set_encoding_type(type);
                node->reset();
                in_pi = false;
                pop();
                if (state == CONTENT) state = OUTSIDE;
            }
            break;
        }
        if (reader->stop) return;
    }
    fail("Missing end tag near line %d, column %d\n");
}

} // namespace

// At least 1, as push grows by doubling and 0 would stay 0.
Char_Stack::Char_Stack(int initial) : capacity(initial > 0 ? initial : 1) {
    data = static_cast<char*>(std::malloc(size_t(capacity)));
    if (!data) dispaly_out_of_memory_and_exit();
}

Char_Stack::~Char_Stack() {
    std::free(data);
}

void Char_Stack::push(char c) {
    if (count == capacity) {
        char* grown = static_cast<char*>(std::realloc(data, size_t(capacity) * 2));
        if (!grown) dispaly_out_of_memory_and_exit();
        data = grown;
        capacity *= 2;
    }
    data[count++] = c;
}

char Char_Stack::pop() {
    return count > 0 ? data[--count] : 15;
}

void read_xml(Xml_Tree* tree, Xml_Tree_Node* parent, Character_Reader* reader, int* stops,
              int stop_count) {
    Element_Parser(tree, parent, reader, stops, stop_count).run();
}

bool read_xml_tree_from_buffer(Xml_Tree* tree, const char* text, int length, int* stops,
                               int stop_count) {
    set_encoding_type(ENCD_UTF_8);
    g_last_error.clear();
    bool ok = true;
    tree->begin_update();
    Character_Reader reader(text, text ? length : 0);
    try {
        read_xml(tree, nullptr, &reader, stops, stop_count);
    } catch (const Xml_Exception& e) {
        g_last_error = e.get_message();
        log_print(u"%hs", e.get_message());
        ok = false;
    }
    // A parse error comes through here too, so begin_update gets its counterpart.
    tree->end_update();
    return ok;
}

// On success the file is still open and the caller has to close the handle; the -1 paths have
// closed it or never opened it.
int read_xml_tree_keep_file(Xml_Tree* tree, const char16_t* path, int* stops, int stop_count) {
    const int handle = qvfl_sopen(path, QVFL_TEXT, QVFL_SH_DENYRW);
    if (handle < 0) {
        g_last_error = "The file can't be opened";
        return -1;
    }
    // The size is checked before the text is given room: a file the reader
    // can't take is refused without allocating anything for it.
    const uint32_t length = qvfl_filelength(handle);
    std::vector<char> text;
    // The parser takes the length as an int, so a larger file leaves the vector empty and the test
    // below refuses it without reading.
    if (length <= 0x7FFFFFFF) text.resize(length);
    const bool read_whole =
        length <= 0x7FFFFFFF && qvfl_read(handle, text.data(), length) == int32_t(length);
    if (!read_whole) {
        g_last_error = "The file can't be read";
        qvfl_close(handle);
        return -1;
    }
    if (!read_xml_tree_from_buffer(tree, text.data(), int(length), stops, stop_count)) {
        qvfl_close(handle);
        return -1;
    }
    return handle;
}

bool read_xml_tree(Xml_Tree* tree, const char16_t* path, int* stops, int stop_count) {
    const int handle = read_xml_tree_keep_file(tree, path, stops, stop_count);
    if (handle < 0) return false;
    qvfl_close(handle);
    return true;
}

// The pointer holds until the next read changes the message.
const char* xml_last_error() {
    return g_last_error.c_str();
}

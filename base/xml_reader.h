#pragma once
// The reader of the base library's XML engine: turns an XML text into an
// Xml_Tree in one pass. It knows elements, attributes, the five predefined
// entities, character references, comments, CDATA sections and the XML
// declaration, whose encoding ("none", "iso-8859-2", "utf-8") decides how
// texts are decoded. Document type declarations are refused, so no entity can
// be defined or fetched from outside; elements nest at most
// XML_MAX_DEPTH deep.
//
// Texts: leading white space of an element's text is dropped, trailing white
// space kept; a line feed in a text or attribute value becomes a carriage
// return and a line feed, and a tab in an attribute value a space. Text after
// a child element is appended to the element's value with its white space
// ("<a>x<b/> y</a>" reads "x y"); white space alone before the element has
// any text is dropped.
#include <cstdint>
#include <string>

#include "base/xml_tree.h"

constexpr int XML_MAX_DEPTH = 256;

// The reader's error: one message (with line and column) and a copy per copy.
class Xml_Exception {
public:
    explicit Xml_Exception(const char* message) : message_(message ? message : "") {}
    const char* get_message() const { return message_.c_str(); }

private:
    std::string message_;
};

// The input cursor: characters one by one (carriage returns never arrive),
// with a push-back stack of up to 16 characters. Line counts line feeds read
// (the first line is 0), column the characters since the last one.
class Character_Reader {
public:
    Character_Reader(const char* data, int length)
        : pos(data), end(data + (length > 0 ? length : 0)) {}

    // The next character into c; false at the end of the input.
    bool read(int* c) {
        if (pushed > 0) {
            *c = static_cast<unsigned char>(push_back[--pushed]);
            return true;
        }
        while (pos < end) {
            const unsigned char b = static_cast<unsigned char>(*pos++);
            if (b == '\r') continue;
            if (b == '\n') {
                ++line;
                column = 0;
            } else {
                ++column;
            }
            *c = b;
            return true;
        }
        return false;
    }
    // Pushes a character back (ignored when 16 are already pushed).
    void unread(char c) {
        if (pushed < 16) push_back[pushed++] = c;
    }
    // The last pushed-back character (taken off the stack), 0 when none.
    char pop_char() { return pushed > 0 ? push_back[--pushed] : 0; }

    int32_t line = 0;
    int32_t column = 0;
    bool stop = false; // set when a stop tag was read
    const char* pos;
    const char* end;
    char push_back[16] = {};
    int32_t pushed = 0;
};

// A growable stack of bytes (starting capacity as given, at least 1, doubled
// when full); popping an empty stack gives 15.
class Char_Stack {
public:
    explicit Char_Stack(int capacity);
    Char_Stack(const Char_Stack&) = delete;
    Char_Stack& operator=(const Char_Stack&) = delete;
    ~Char_Stack();
    void push(char c);
    char pop();
    int size() const { return count; }

private:
    int capacity;
    int count = 0;
    char* data;
};

// Parses one element as the last root of the tree (no parent) or the last
// child of the parent; with a stop list, reading ends with success right after
// the start tag of an element whose tag id is in it. Throws Xml_Exception.
void read_xml(Xml_Tree* tree, Xml_Tree_Node* parent, Character_Reader* reader, int* stops,
              int stop_count);

// Reads XML text of the given length into the tree: the encoding starts as
// UTF-8, the first element becomes the tree's root. False when the text has
// an error (its message in xml_last_error(); the elements read so far stay in
// the tree).
bool read_xml_tree_from_buffer(Xml_Tree* tree, const char* text, int length, int* stops,
                               int stop_count);
// The same for a file; false when it can't be read.
bool read_xml_tree(Xml_Tree* tree, const char16_t* path, int* stops, int stop_count);
// The same, but on success returns the still open file handle (base/qvfl.h;
// the caller closes it); -1 when the file can't be opened or has an error.
int read_xml_tree_keep_file(Xml_Tree* tree, const char16_t* path, int* stops, int stop_count);

// The message of the last failed read ("" after a successful one).
const char* xml_last_error();

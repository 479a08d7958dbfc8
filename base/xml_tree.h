#pragma once
// The element tree of the base library's small XML engine (settings files and
// grid layouts). An Xml_Tree holds Xml_Tree_Node elements; tag and attribute
// names are resolved against the tree's table of known names, so the nodes
// carry numbers for them, and texts not in the table keep their own copy.
// Texts are 8-bit: Windows-1250, or the file's own bytes for the encoding
// "none" (base/xml_encoding.h).
#include <cstdint>

#include "base/dptr_vct.h"
#include "base/smp_tree.h"

// One entry of a names table. The table is sorted by name without regard to
// case; entry k also keeps, in `position`, where the name of number k stands.
struct XML_NAME_ID {
    int32_t number;
    int32_t position;
    const char* name; // owned by the caller

    // qsort comparator: the names without regard to (ASCII) case.
    static int compare(const void* a, const void* b);
};

// A names table of the given names (number i is names[i]); null for no names.
// Equal names (ignoring case) keep an unspecified order. Released with free().
XML_NAME_ID* prepare_names_tbl(const char** names, int count);
// The number of a name (ignoring case), or -1.
int xml_bsearch_i(const char* name, XML_NAME_ID* table, uint64_t count);
// The name of a number, or null outside the table.
const char* xml_name_of(const XML_NAME_ID* table, int count, int number);

// Tag ids that are not names of the table.
enum : int32_t { XML_TAG_NONE = -1, XML_TAG_CDATA = -2 };

// One attribute: a name of the table (name null, id its number) or its own
// name (id -1), and the value.
struct Xml_Attrib {
    char* name;
    int32_t id;
    char* value;
};

class Xml_Tree;

class Xml_Tree_Node : public Smp_Node {
public:
    // An empty element: no tag, value or attributes.
    Xml_Tree_Node() = default;
    ~Xml_Tree_Node() override;

    // Writes the element to the diagnostic log: indentation, tag, attributes,
    // value.
    virtual void print_data();

    // Frees tag text, value and attributes (the attribute array is kept).
    void reset();
    // Sets the tag by name: its number when the tree's table has it (ignoring
    // case), else a copy of the text. The node must belong to a tree.
    void set_tag(const char* tag);
    void set_tag_id(int id);
    // The table's name for a valid tag id, else the tag's own text (null when
    // there is none).
    const char* get_tag();
    int get_tag_id() const { return tag_id; }
    bool has_tag() const { return tag_id >= 0 || tag_text; }

    // Replaces the value by a copy decoded from the encoding in force.
    void set_value(const char* text);
    // Appends a text decoded from the encoding in force to the value.
    void append_value(const char* text);
    const char* get_value() const { return value; }

    // Appends an attribute: the value copied and decoded, the name resolved as
    // set_tag does.
    void add_attrib(const char* name, const char* value);
    // The value of the first attribute with that name (exact, case matters) or
    // id; null when there is none.
    const char* get_attrib_value(const char* name);
    const char* get_attrib_value(int id);
    int get_attrib_count() const { return int(attributes.count); }
    Xml_Attrib* get_attrib(int i) { return &attributes[uint64_t(i)]; }

    // The tree's names table and its size (null and 0 outside a tree).
    struct XML_NAME_ID* get_names();
    int get_names_count();

    int32_t tag_id = XML_TAG_NONE;
    char* tag_text = nullptr;
    char* value = nullptr;
    Dptr_vct<Xml_Attrib> attributes;

private:
    Xml_Tree* xml_tree() const;
};

class Xml_Tree : public Smp_Tree {
public:
    // An empty tree with a names table built from the names.
    Xml_Tree(const char** names, int count, bool flag);
    // The array is first filled by the callback for the numbers 0 to count - 2
    // (the last entry stays as the caller put it); then the table is built.
    Xml_Tree(const char** names, int count, const char* (*name_of)(int));
    ~Xml_Tree() override;

    Xml_Tree_Node* first() const { return static_cast<Xml_Tree_Node*>(first_root); }

    XML_NAME_ID* names = nullptr;
    int32_t names_count = 0;
    void* user = nullptr; // not used by the reader or the writer
    bool flag = true;     // kept for callers
};

/*
 * Turns tag and attribute names into numbers and keeps the texts of the elements. A tree builds
 * its names table on construction; its nodes then search it and store either the number found or,
 * for an unknown name, a heap copy of the text. Values are decoded on the way in, names are not. A
 * stored number means something only with that table, so a node has to be in its tree before names
 * are set.
 */
#include "base/xml_tree.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/error_exit.h"
#include "base/qv_log.h"
#include "base/str_compare.h"
#include "base/str_copy.h"
#include "base/xml_encoding.h"

namespace {

// A heap copy that ends the process when memory runs out.
char* copy_text(const char* text) {
    char* copy = str_dup(text ? text : "");
    if (!copy) dispaly_out_of_memory_and_exit();
    return copy;
}

// The decoder gets a fresh heap copy, so the caller's text stays untouched; null decodes as an
// empty text.
char* decoded_copy(const char* text) {
    return decode(copy_text(text));
}

} // namespace

int XML_NAME_ID::compare(const void* a, const void* b) {
    return str_icmp(static_cast<const XML_NAME_ID*>(a)->name,
                    static_cast<const XML_NAME_ID*>(b)->name);
}

XML_NAME_ID* prepare_names_tbl(const char** names, int count) {
    if (count <= 0 || !names) return nullptr;
    auto* table = static_cast<XML_NAME_ID*>(std::malloc(sizeof(XML_NAME_ID) * size_t(count)));
    if (!table) dispaly_out_of_memory_and_exit();
    for (int i = 0; i < count; ++i)
        table[i] = XML_NAME_ID{i, 0, names[i] ? names[i] : ""};
    std::qsort(table, size_t(count), sizeof(XML_NAME_ID), XML_NAME_ID::compare);
    // Sorting moves the entries, so this pass records where each number went. For the names "b",
    // "a" the sorted entries hold the numbers 1, 0; then table[1].position is 0 and
    // table[0].position is 1, and number 0 leads through entry 1 back to "b".
    for (int p = 0; p < count; ++p)
        table[table[p].number].position = p;
    return table;
}

int xml_bsearch_i(const char* name, XML_NAME_ID* table, uint64_t count) {
    if (!name || !table) return -1;
    // The range searched is low up to but not including high, so a count of 0 ends at once with
    // -1. It relies on the same case-blind order the table was sorted by.
    uint64_t low = 0, high = count;
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        const int order = str_icmp(name, table[middle].name);
        if (order == 0) return table[middle].number;
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return -1;
}

const char* xml_name_of(const XML_NAME_ID* table, int count, int number) {
    if (!table || number < 0 || number >= count) return nullptr;
    return table[table[number].position].name;
}

// Nodes.

Xml_Tree_Node::~Xml_Tree_Node() {
    reset();
    attributes.remove();
}

Xml_Tree* Xml_Tree_Node::xml_tree() const {
    return static_cast<Xml_Tree*>(tree);
}

XML_NAME_ID* Xml_Tree_Node::get_names() {
    return tree ? xml_tree()->names : nullptr;
}

int Xml_Tree_Node::get_names_count() {
    return tree ? xml_tree()->names_count : 0;
}

void Xml_Tree_Node::reset() {
    std::free(tag_text);
    std::free(value);
    tag_text = value = nullptr;
    tag_id = XML_TAG_NONE;
    for (uint64_t i = 0; i < attributes.count; ++i) {
        std::free(attributes[i].name);
        std::free(attributes[i].value);
    }
    attributes.clear();
}

void Xml_Tree_Node::set_tag(const char* tag) {
    std::free(tag_text);
    tag_text = nullptr;
    tag_id = xml_bsearch_i(tag, get_names(), uint64_t(get_names_count()));
    // A null tag isn't found either and is kept as an empty text, so the node still counts as
    // having a tag.
    if (tag_id < 0) tag_text = copy_text(tag);
}

void Xml_Tree_Node::set_tag_id(int id) {
    std::free(tag_text);
    tag_text = nullptr;
    tag_id = id;
}

const char* Xml_Tree_Node::get_tag() {
    if (const char* name = xml_name_of(get_names(), get_names_count(), tag_id)) return name;
    return tag_text;
}

void Xml_Tree_Node::set_value(const char* text) {
    std::free(value);
    value = decoded_copy(text);
}

void Xml_Tree_Node::append_value(const char* text) {
    if (!value) {
        set_value(text);
        return;
    }
    // Only the addition is decoded, since the value already was when it was stored; decoding the
    // joined text would convert its first part twice.
    char* more = decoded_copy(text);
    const size_t old_length = std::strlen(value), more_length = std::strlen(more);
    char* joined = static_cast<char*>(std::realloc(value, old_length + more_length + 1));
    if (!joined) dispaly_out_of_memory_and_exit();
    std::memcpy(joined + old_length, more, more_length + 1);
    std::free(more);
    value = joined;
}

void Xml_Tree_Node::add_attrib(const char* name, const char* text) {
    Xml_Attrib attrib{nullptr, xml_bsearch_i(name, get_names(), uint64_t(get_names_count())),
                      decoded_copy(text)};
    if (attrib.id < 0) attrib.name = copy_text(name);
    attributes.add(attrib);
}

const char* Xml_Tree_Node::get_attrib_value(const char* name) {
    if (!name) return nullptr;
    for (uint64_t i = 0; i < attributes.count; ++i) {
        const Xml_Attrib& a = attributes[i];
        // A table attribute is compared by the table's spelling, not the one read: with "Width" in
        // the table, an attribute read as "width" is found as "Width" only.
        const char* own = a.name ? a.name : xml_name_of(get_names(), get_names_count(), a.id);
        if (own && std::strcmp(own, name) == 0) return a.value;
    }
    return nullptr;
}

const char* Xml_Tree_Node::get_attrib_value(int id) {
    for (uint64_t i = 0; i < attributes.count; ++i)
        if (attributes[i].id == id) return attributes[i].value;
    return nullptr;
}

void Xml_Tree_Node::print_data() {
    // The log takes a narrow text through %hs.
    std::string line(size_t(3 * level + 3), ' ');
    if (const char* tag = get_tag()) line += tag;
    for (uint64_t i = 0; i < attributes.count; ++i) {
        const Xml_Attrib& a = attributes[i];
        const char* name = a.name ? a.name : xml_name_of(get_names(), get_names_count(), a.id);
        line += ' ';
        line += name ? name : "";
        line += '=';
        line += a.value ? a.value : "";
    }
    if (value) {
        line += "  ";
        line += value;
    }
    log_print(u"%hs\n", line.c_str());
}

// Trees.

Xml_Tree::Xml_Tree(const char** names_in, int count, bool flag_in)
    : names(prepare_names_tbl(names_in, count)), names_count(names ? count : 0), flag(flag_in) {}

// Fills the caller's own array: with a count of 3, entries 0 and 1 are replaced and entry 2 stays.
// The table keeps the pointers, so the names must outlive the tree.
Xml_Tree::Xml_Tree(const char** names_in, int count, const char* (*name_of)(int)) {
    if (names_in && name_of)
        for (int i = 0; i + 1 < count; ++i)
            names_in[i] = name_of(i);
    names = prepare_names_tbl(names_in, count);
    names_count = names ? count : 0;
}

Xml_Tree::~Xml_Tree() {
    std::free(names);
    names = nullptr;
    names_count = 0;
    // A node may still ask for the table while the base destructor deletes it.
}

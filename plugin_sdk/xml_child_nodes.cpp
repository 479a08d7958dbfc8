#include "plugin_sdk/xml_child_nodes.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "base/xml_encoding.h"
#include "base/xml_tree.h"
#include "platform/win/code_page.h"

namespace xml {

namespace {

std::string_view trimmed(const char* text) {
    std::string_view view(text);
    while (!view.empty() && (view.front() == ' ' || view.front() == '\t'))
        view.remove_prefix(1);
    while (!view.empty() && (view.back() == ' ' || view.back() == '\t'))
        view.remove_suffix(1);
    return view;
}

// The whole text as a number of type T; false when it is not one or out of
// range.
template <class T> bool parse(std::string_view text, T& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T parsed{};
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (failure != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    value = parsed;
    return true;
}

bool equal_ignoring_case(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

template <class T> std::string decimal(T value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

Xml_Tree_Node* append_child(Xml_Tree_Node* parent, const char* name) {
    auto* child = new Xml_Tree_Node;
    parent->add_last_child(child);
    child->set_tag(name); // after joining the tree, whose table may know the name
    return child;
}

} // namespace

Xml_Tree_Node* ChildNodes::findChild(const char* name) const {
    if (!node || !name) return nullptr;
    for (Smp_Node* child = node->first_child; child; child = child->next) {
        auto* element = static_cast<Xml_Tree_Node*>(child);
        const char* tag = element->get_tag();
        if (tag && std::strcmp(tag, name) == 0) return element;
    }
    return nullptr;
}

const char* ChildNodes::value_of(const char* name) const {
    const Xml_Tree_Node* child = findChild(name);
    if (!child) return nullptr;
    return child->get_value() ? child->get_value() : "";
}

void ChildNodes::tryGetInt(const char* name, int& value) const {
    if (const char* text = value_of(name)) parse(trimmed(text), value);
}

void ChildNodes::tryGetUInt(const char* name, unsigned int& value) const {
    if (const char* text = value_of(name)) parse(trimmed(text), value);
}

void ChildNodes::tryGetBool(const char* name, bool& value) const {
    const char* text = value_of(name);
    if (!text) return;
    const std::string_view word = trimmed(text);
    int64_t number = 0;
    if (equal_ignoring_case(word, "true"))
        value = true;
    else if (equal_ignoring_case(word, "false"))
        value = false;
    else if (parse(word, number))
        value = number != 0;
}

void ChildNodes::tryGetText(const char* name, UnicodeString& value) const {
    const char* text = value_of(name);
    if (!text) return;
    // The tree holds Windows-1250, or the file's bytes (UTF-8) with "none".
    value = get_encoding_type() == ENCD_NONE ? win::utf8_to_wide(text) : win::cp1250_to_wide(text);
}

void ChildNodes::tryGetId(const char* name, uint64_t& value) const {
    const char* text = value_of(name);
    if (!text) return;
    const std::string_view digits(text);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return;
    parse(digits, value);
}

void ChildNodes::set_value(const char* name, const char* text) {
    if (!node || !name) return;
    Xml_Tree_Node* child = findChild(name);
    if (!child) child = append_child(node, name);
    child->set_value(text);
}

void ChildNodes::setInt(const char* name, int value) {
    set_value(name, decimal(value).c_str());
}

void ChildNodes::setUInt(const char* name, unsigned int value) {
    set_value(name, decimal(value).c_str());
}

void ChildNodes::setText(const char* name, const UnicodeString& value) {
    // The tree decodes a value from the encoding in force: hand it the text
    // in that encoding.
    const ENCD_type encoding = get_encoding_type();
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        char32_t c = value[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < value.size() && value[i + 1] >= 0xDC00 &&
            value[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (value[++i] - 0xDC00);
        append_code_point(text, c, encoding);
    }
    set_value(name, text.c_str());
}

void ChildNodes::setBool(const char* name, bool value) {
    set_value(name, value ? "true" : "false");
}

void ChildNodes::setId(const char* name, uint64_t value) {
    set_value(name, decimal(value).c_str());
}

void ChildNodes::addId(const char* name, uint64_t value) {
    if (!node || !name) return;
    append_child(node, name)->set_value(decimal(value).c_str());
}

} // namespace xml

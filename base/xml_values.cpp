/*
 * Converts the texts of element values and attributes into numbers, flags, dates, binary data and
 * strings, and flags back into text. The node versions fetch the text and mostly pass it to a
 * shared text parser or converter. A missing node or attribute is not an error: the caller gets a
 * default, zero or null, or its target keeps what it had. Functions that duplicate a text return a
 * heap copy the caller has to free.
 */
#include "base/xml_values.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/base64.h"
#include "base/error_exit.h"
#include "base/number_format.h"
#include "base/number_parse.h"
#include "base/str_copy.h"
#include "base/xml_encoding.h"

namespace {

char* checked(char* copy) {
    if (!copy) dispaly_out_of_memory_and_exit();
    return copy;
}

// Reads exactly n digits at p.
bool digits(const char*& p, int n, int& value) {
    // The closing zero of the text is not a digit, so a short text fails here before p can run
    // past its end.
    value = 0;
    for (int i = 0; i < n; ++i, ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
    }
    return true;
}

// Accepts a date alone or with a time after a space or "T", seconds optional. The time becomes a
// fraction of a day: 06:30 is 23400 / 86400, about 0.27. The value is written only on success.
bool parse_date_time(const char* p, TDateTime& value) {
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!p || !digits(p, 4, year) || *p++ != '-' || !digits(p, 2, month) || *p++ != '-' ||
        !digits(p, 2, day))
        return false;
    if (*p == ' ' || *p == 'T') {
        ++p;
        if (!digits(p, 2, hour) || *p++ != ':' || !digits(p, 2, minute)) return false;
        if (*p == ':' && (++p, !digits(p, 2, second))) return false;
    }
    // Anything left after the last field refuses the whole text, so "2024-03-05x" fails.
    if (*p || hour > 23 || minute > 59 || second > 59) return false;
    TDateTime date;
    if (!encode_date(year, month, day, date)) return false;
    value = date + (hour * 3600 + minute * 60 + second) / 86400.0;
    return true;
}

} // namespace

int get_int(const char* text) {
    int value = 0;
    return scan_int(text, value) ? value : 0;
}

int get_int(Xml_Tree_Node* node) {
    return node ? get_int(node->get_value()) : 0;
}

int get_int(Xml_Tree_Node* node, const char* name, int default_value) {
    int value = default_value;
    return node && scan_int(node->get_attrib_value(name), value) ? value : default_value;
}

int get_int(Xml_Tree_Node* node, int id, int default_value) {
    int value = default_value;
    return node && scan_int(node->get_attrib_value(id), value) ? value : default_value;
}

// A result of 0 stands for a missing attribute as well as for a stored zero.
int64_t get_int64_from_hex(Xml_Tree_Node* node, const char* name) {
    const char* text = node ? node->get_attrib_value(name) : nullptr;
    return text ? int64_t(hex_str_to_int64(text)) : 0;
}

int64_t get_int64_from_hex(Xml_Tree_Node* node, int id) {
    const char* text = node ? node->get_attrib_value(id) : nullptr;
    return text ? int64_t(hex_str_to_int64(text)) : 0;
}

double get_double(const char* text) {
    double value = 0.0;
    return text && scan_double(text, value) ? value : 0.0;
}

double get_double(Xml_Tree_Node* node) {
    return node ? get_double(node->get_value()) : 0.0;
}

double get_double(Xml_Tree_Node* node, const char* name, double default_value) {
    const char* text = node ? node->get_attrib_value(name) : nullptr;
    double value = default_value;
    return text && scan_double(text, value) ? value : default_value;
}

double get_double(Xml_Tree_Node* node, int id, double default_value) {
    const char* text = node ? node->get_attrib_value(id) : nullptr;
    double value = default_value;
    return text && scan_double(text, value) ? value : default_value;
}

// Just the exact lower-case word counts; "TRUE" and "1" give false.
bool get_bool(const char* text) {
    return text && std::strcmp(text, "true") == 0;
}

QvBuff* get_mime_cdata(Xml_Tree_Node* node) {
    const char* text = node ? node->get_value() : nullptr;
    return base64_decode(reinterpret_cast<const unsigned char*>(text),
                         text ? unsigned(std::strlen(text)) : 0u);
}

// Passes the node's own text to the converter without a copy; strdup_utf_atn is the variant that
// leaves the attribute as it was.
char* str_utf(Xml_Tree_Node* node, const char* name) {
    return node ? utf8_to_w1250_keep(const_cast<char*>(node->get_attrib_value(name))) : nullptr;
}

char* str_utf(Xml_Tree_Node* node, int id) {
    return node ? utf8_to_w1250_keep(const_cast<char*>(node->get_attrib_value(id))) : nullptr;
}

char* str_dup_utf(const char* text) {
    return text ? utf8_to_w1250_keep(checked(str_dup(text))) : nullptr;
}

char* strdup_utf_atn(Xml_Tree_Node* node, const char* name) {
    return node ? str_dup_utf(node->get_attrib_value(name)) : nullptr;
}

char* strdup_utf(Xml_Tree_Node* node, int id) {
    return node ? str_dup_utf(node->get_attrib_value(id)) : nullptr;
}

char* str_dup_xml(Xml_Tree_Node* node, int id) {
    const char* text = node ? node->get_attrib_value(id) : nullptr;
    return text ? checked(str_dup(text)) : nullptr;
}

char* str_dup_0D(const char* text) {
    if (!text) return nullptr;
    std::string out;
    for (; *text; ++text) {
        // Carriage returns are dropped and one is put before each line feed, so mixed line ends
        // come out alike: "a\r\nb\nc" becomes "a\r\nb\r\nc".
        if (*text == '\r') continue;
        if (*text == '\n') out += '\r';
        out += *text;
    }
    return checked(str_dup(out.c_str()));
}

char* str_dup_utf_0D(const char* text) {
    return utf8_to_w1250_keep(str_dup_0D(text));
}

void utf_to_qvstr(QvStr& target, const char* text) {
    char* converted = str_dup_utf_0D(text);
    if (!converted) return;
    target.set(converted);
    std::free(converted);
}

void utf_to_qvstr(QvStr& target, Xml_Tree_Node* node, int id) {
    const char* text = node ? node->get_attrib_value(id) : nullptr;
    // An empty attribute leaves the target alone, whereas the text version above would set it to
    // an empty string.
    if (text && *text) utf_to_qvstr(target, text);
}

const char* bools_to_str(const bool* first, const bool* last) {
    char* out = get_format_buffer();
    int n = 0;
    // The last flag is included, and output stops after 100 flags, which leaves out[100] for the
    // closing zero. True, false, true gives "101".
    for (const bool* b = first; b && b <= last && n < 100; ++b)
        out[n++] = *b ? '1' : '0';
    out[n] = 0;
    return out;
}

void str_to_bools(Xml_Tree_Node* node, int id, bool* first, bool* last) {
    const char* text = node ? node->get_attrib_value(id) : nullptr;
    if (!text) return;
    // Stops at the shorter of the two: "10" read into four flags sets the first two and leaves the
    // others as they were. Any character but "0" means true.
    for (bool* b = first; b && b <= last && *text; ++b, ++text)
        *b = *text != '0';
}

void read_date_time(TDateTime& value, Xml_Tree_Node* node, int id) {
    if (parse_date_time(node ? node->get_attrib_value(id) : nullptr, value)) return;
    // Rounding down cuts off the time of day, so a missing or malformed date becomes the start of
    // today.
    value = std::floor(date_time_now());
}

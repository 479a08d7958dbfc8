#pragma once
// Reading values out of XML elements and attributes, and a few text helpers
// of the XML engine. Numbers are read without regard to the process's locale
// ("." as decimal point). Attributes are found by name (exact) or id; an
// absent attribute gives the default. Heap results are released with free().
#include <cstdint>

#include "base/date_time.h"
#include "base/qv_buff.h"
#include "base/qv_str.h"
#include "base/xml_tree.h"

// A text read as "%d" would: white space, a sign, digits; 0 for null or no
// number (and for a number beyond the 32-bit range).
int get_int(const char* text);
int get_int(Xml_Tree_Node* node); // the node's value
int get_int(Xml_Tree_Node* node, const char* name, int default_value);
int get_int(Xml_Tree_Node* node, int id, int default_value);
// The attribute as a hexadecimal number (hex_str_to_int64); 0 when absent.
int64_t get_int64_from_hex(Xml_Tree_Node* node, const char* name);
int64_t get_int64_from_hex(Xml_Tree_Node* node, int id);
// A text read as "%lf" would ("." as decimal point); 0.0 for null or no number.
double get_double(const char* text);
double get_double(Xml_Tree_Node* node);
double get_double(Xml_Tree_Node* node, const char* name, double default_value);
double get_double(Xml_Tree_Node* node, int id, double default_value);
// True when the text is exactly "true".
bool get_bool(const char* text);
// The node's value decoded from base64 into a new buffer.
QvBuff* get_mime_cdata(Xml_Tree_Node* node);

// The attribute's value converted in place from UTF-8 to Windows-1250
// (utf8_to_w1250_keep, so letters of the code page survive); null when absent.
char* str_utf(Xml_Tree_Node* node, const char* name);
char* str_utf(Xml_Tree_Node* node, int id);
// The same, as a heap copy (the attribute unchanged).
char* strdup_utf_atn(Xml_Tree_Node* node, const char* name);
char* strdup_utf(Xml_Tree_Node* node, int id);
char* str_dup_utf(const char* text);
// A heap copy of the attribute's value; null when absent.
char* str_dup_xml(Xml_Tree_Node* node, int id);
// A heap copy with every carriage return dropped and every line feed written
// as a carriage return and a line feed.
char* str_dup_0D(const char* text);
// str_dup_0D, then converted from UTF-8 to Windows-1250.
char* str_dup_utf_0D(const char* text);
// Sets the string to str_dup_utf_0D of the text (of the attribute's value only
// when it is present and not empty).
void utf_to_qvstr(QvStr& target, const char* text);
void utf_to_qvstr(QvStr& target, Xml_Tree_Node* node, int id);
// The bools from first to last (inclusive) as '0' and '1' in a format buffer
// (get_format_buffer: at most 100 of them).
const char* bools_to_str(const bool* first, const bool* last);
// Fills the bools from the attribute's characters ('0' false, others true),
// stopping at the end of the text; nothing when the attribute is absent.
void str_to_bools(Xml_Tree_Node* node, int id, bool* first, bool* last);
// The attribute's text read as a date "YYYY-MM-DD" with an optional time
// "hh:mm" or "hh:mm:ss" after a space or 'T'; today's date when that fails.
void read_date_time(TDateTime& value, Xml_Tree_Node* node, int id);

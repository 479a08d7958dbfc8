#pragma once
// The writer of the base library's XML engine: plain functions that stream
// XML text, element by element and by name number, into a file or a QvBuff,
// with two spaces of indentation per depth and escaping of texts. The writer
// is one process-wide object: open it (xml_open_file_for_save or
// xml_set_buffer_for_save), write, close it (xml_close_file or
// xml_free_buffer_for_save). Opening writes the declaration with the encoding
// in force (base/xml_encoding.h); texts are Windows-1250 and are written in
// that encoding. Closed, every call writes nothing.
//
// Name numbers index the names given when opening (or are named by the
// callback given instead).
#include <cstdarg>

#include "base/qv_buff.h"
#include "base/wide_string.h"

using Xml_Name_Callback = const char* (*)(int);

// Writes into a file: a temporary file beside it, renamed over it when
// xml_close_file succeeds, so a failed save leaves the old file whole. True
// when the temporary file was created.
bool xml_open_file_for_save(const char16_t* path, const char** names, int count,
                            Xml_Name_Callback name_of = nullptr);
// Writes into the buffer, whose length is set to 0.
void xml_set_buffer_for_save(QvBuff* buffer, const char** names, int count);
// Sets the names (callback or table) and writes the declaration into the
// current target.
void xml_initialize(const char** names, int count, Xml_Name_Callback name_of);
// End the writer (names dropped). A file is flushed, closed and put in place:
// true when every byte was written and the file replaced; false (old file
// untouched) otherwise, and when no file was open.
bool xml_close_file();
void xml_free_buffer_for_save();

// printf-style text (base/qv_format.h rules).
void xml_print(const char* format, ...);
// One byte.
void xml_put(char c);
// Escaped text: '"' "&quot;", '&' "&amp;", '\'' "&apos;", '<' "&lt;", '>'
// "&gt;", carriage returns dropped, other bytes in the encoding in force.
// Nothing for null.
void xml_txt(const char* text);
// The escaped text between double quotes.
void xml_txt_ap(const char* text);
// xml_txt (nothing for null or empty) or xml_txt_ap, then a line feed.
void xml_txt_nl(const char* text);
void xml_txt_apnl(const char* text);
// The text as it is (not escaped, not a format).
void xml_txt_raw(const char* text);

// Line feed, indentation, depth + 1, "<name>".
void elem_start(int id);
// Line feed, depth - 1, indentation, "</name>".
void elem_stop(int id);
// "</name>" right after a text, depth - 1.
void elem_stop_txt(int id);
// Line feed, indentation, depth + 1, "<name", then for each pair of a number
// and a text up to the number -1: ' ', the name, '=' and the quoted escaped
// text; the tag stays open.
void elem_arg_start(int id, ...);
// The same, then '>'.
void elem_start_end_arg(int id, ...);
// The same, then "/>", depth - 1.
void elem_start_stop_arg(int id, ...);
void v_elem_start(int id, va_list pairs);
// ' ', the name, '=' and the quoted escaped text. The wide form writes the
// text as UTF-8 when that is the encoding, else as Windows-1250.
void elem_arg(int id, const char* text);
void welem_arg(int id, const UnicodeString& text);
// '>'; "/>" and depth - 1.
void elem_arg_end();
void elem_arg_end_stop();
// Line feed, indentation, "<name>", the escaped text, "</name>".
void elem_start_stop_txt(int id, const char* text);
void elem_start_stop_txt(int id, const UnicodeString& text);
// Line feed, indentation, "<![CDATA[text]]>"; a "]]>" in the text is split
// across two sections ("]]]]><![CDATA[>").
void elem_cdata(const char* text);
// Line feed, indentation, the bytes as base64 in a CDATA section.
void elem_mime_cdata(const unsigned char* bytes, unsigned int size);

// The nesting depth of the writer (not reset by opening).
int xml_get_depth();

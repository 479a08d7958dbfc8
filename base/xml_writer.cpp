/*
 * Turns element calls into XML text, with each byte passing through emit, which adds it to the
 * caller's QvBuff at once or collects it for a File_Replacement. The free functions share one
 * Writer object, so one document is written at a time: open, write, close. Opening sets the target
 * first and then the names, because the declaration is written straight away. Element functions
 * build on open_tag, end_tag and the depth, which gives the indentation and must be raised and
 * lowered in pairs.
 */
#include "base/xml_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/base64.h"
#include "base/file_replace.h"
#include "base/qv_format.h"
#include "base/text_utils.h"
#include "base/xml_encoding.h"
#include "base/xml_tree.h"
#include "platform/win/code_page.h"

namespace {

// The mode alone decides where emit sends bytes. While CLOSED they are dropped, but the element
// functions still count the depth.
enum Mode { CLOSED = 0, FILE_MODE = 1, BUFFER_MODE = 3 };

// Bytes collected before they go to the file.
constexpr size_t FLUSH_SIZE = 64 * 1024;

// The buffer belongs to the caller and must live until the writer is closed; the file and the
// names table belong to the writer. At most one of names and name_of is set.
struct Writer {
    Mode mode = CLOSED;
    QvBuff* buffer = nullptr;
    std::unique_ptr<File_Replacement> file;
    std::string scratch;
    XML_NAME_ID* names = nullptr;
    int names_count = 0;
    Xml_Name_Callback name_of = nullptr;
    // Kept across closing and opening, so a start without its stop would shift the indentation of
    // the next document too.
    int depth = 0;
};

Writer w;

// Reports nothing itself: the outcome of a save comes from commit() in xml_close_file.
void flush_scratch() {
    if (w.mode == FILE_MODE && !w.scratch.empty())
        w.file->write(w.scratch.data(), w.scratch.size());
    w.scratch.clear();
}

// Every byte goes through here.
void emit(const char* bytes, size_t size) {
    if (size == 0) return;
    if (w.mode == BUFFER_MODE) {
        w.buffer->add(bytes, int(size));
    } else if (w.mode == FILE_MODE) {
        w.scratch.append(bytes, size);
        // Tested after appending, so a text is never cut: with 65,530 bytes held, 100 more make
        // one write of 65,630.
        if (w.scratch.size() >= FLUSH_SIZE) flush_scratch();
    }
}

void emit(const std::string& text) {
    emit(text.data(), text.size());
}

void emit(const char* text) {
    emit(text, std::char_traits<char>::length(text));
}

// Gives an empty text for a number without a name, because emit needs a pointer that is not null.
const char* name(int id) {
    const char* n = w.names     ? xml_name_of(w.names, w.names_count, id)
                    : w.name_of ? w.name_of(id)
                                : nullptr;
    return n ? n : "";
}

// Two spaces per depth, written in runs of at most 64: a depth of 40 needs 80 spaces, sent as 64
// and 16. A depth of zero or less writes none, which also keeps a negative one from becoming a
// huge size_t.
void indent() {
    static const std::string spaces(64, ' ');
    for (size_t n = w.depth > 0 ? 2 * size_t(w.depth) : 0; n > 0;) {
        const size_t part = std::min(n, spaces.size());
        emit(spaces.data(), part);
        n -= part;
    }
}

// A line feed and the indentation of the depth.
void new_line() {
    xml_put('\n');
    indent();
}

// "<name" on a new line.
void open_tag(int id) {
    new_line();
    emit("<");
    emit(name(id));
}

void end_tag(int id) {
    emit("</");
    emit(name(id));
    emit(">");
}

// Clears both sources of names. A table left behind would win over a new callback in name().
void drop_names() {
    std::free(w.names);
    w.names = nullptr;
    w.names_count = 0;
    w.name_of = nullptr;
}

// The text escaped: the five markup characters as entities, carriage returns
// dropped, every other byte through plain(out, byte).
template <class Plain> std::string escaped(std::string_view text, Plain plain) {
    std::string out;
    out.reserve(text.size());
    // Going byte by byte also suits UTF-8 input, since the bytes of its multi-byte characters are
    // all 0x80 or above and can't match a markup character.
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            break;
        default:
            plain(out, c);
            break;
        }
    }
    return out;
}

// A Windows-1250 text in the encoding in force.
void emit_escaped(const char* text) {
    // Read once, so the whole text is written in one encoding.
    const ENCD_type type = get_encoding_type();
    emit(escaped(text, [type](std::string& out, char c) {
        append_encoded_byte(out, static_cast<unsigned char>(c), type);
    }));
}

// A wide text as the writer's 8-bit text: UTF-8 when that is the encoding (so
// no character is lost), else Windows-1250.
void emit_wide_escaped(const UnicodeString& text) {
    if (get_encoding_type() != ENCD_UTF_8) {
        emit_escaped(char_from_string(text));
        return;
    }
    // These bytes are UTF-8 already and are copied as they are; append_encoded_byte would take
    // each for a Windows-1250 character and encode it a second time.
    emit(escaped(win::wide_to_utf8(text), [](std::string& out, char c) { out += c; }));
}

void write_declaration() {
    emit("<?xml version=\"1.0\"  encoding=\"");
    emit(encoding_name(get_encoding_type()));
    emit("\"?>\n");
}

} // namespace

bool xml_open_file_for_save(const char16_t* path, const char** names, int count,
                            Xml_Name_Callback name_of) {
    // Held locally until it opens, so a failed open leaves the writer's state as it was.
    auto file = std::make_unique<File_Replacement>();
    if (!file->open(path)) return false;
    w.file = std::move(file);
    w.scratch.clear();
    // Must come before xml_initialize, whose declaration would otherwise go to the earlier target
    // or nowhere.
    w.mode = FILE_MODE;
    xml_initialize(names, count, name_of);
    return true;
}

void xml_set_buffer_for_save(QvBuff* buffer, const char** names, int count) {
    if (!buffer) return;
    w.mode = BUFFER_MODE;
    w.buffer = buffer;
    buffer->length = 0;
    xml_initialize(names, count, nullptr);
}

// A callback takes precedence over the table. When no table can be made the count stays 0 and
// names come out empty.
void xml_initialize(const char** names, int count, Xml_Name_Callback name_of) {
    drop_names();
    if (name_of)
        w.name_of = name_of;
    else if ((w.names = prepare_names_tbl(names, count)))
        w.names_count = count;
    write_declaration();
}

bool xml_close_file() {
    bool ok = false;
    if (w.mode == FILE_MODE) {
        // The collected tail, less than FLUSH_SIZE, must reach the file before the commit.
        flush_scratch();
        ok = w.file->commit();
        w.file.reset();
        // Swapping with an empty string gives up the memory, which clear() need not do.
        std::string().swap(w.scratch);
    }
    drop_names();
    w.buffer = nullptr;
    w.mode = CLOSED;
    // Stays false in buffer mode, where there is no file to commit; this is no sign of failure.
    return ok;
}

void xml_free_buffer_for_save() {
    xml_close_file();
}

// Formats twice, first to measure and then to write: "%d" with 125 measures 3, takes a buffer of 4
// for the closing null, and emits 3 bytes. The first pass uses up its argument list, hence the
// copy.
void xml_print(const char* format, ...) {
    if (w.mode == CLOSED || !format) return;
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int length = qv_vsnprintf(static_cast<char*>(nullptr), 0, format, args);
    va_end(args);
    if (length > 0) {
        std::string text(size_t(length) + 1, '\0');
        qv_vsnprintf(text.data(), text.size(), format, again);
        emit(text.data(), size_t(length));
    }
    va_end(again);
}

void xml_put(char c) {
    emit(&c, 1);
}

void xml_txt(const char* text) {
    if (text) emit_escaped(text);
}

// A null text still gives the two quotes, so an attribute stays well formed.
void xml_txt_ap(const char* text) {
    xml_put('"');
    xml_txt(text);
    xml_put('"');
}

void xml_txt_nl(const char* text) {
    if (text && *text) xml_txt(text);
    xml_put('\n');
}

void xml_txt_apnl(const char* text) {
    xml_txt_ap(text);
    xml_put('\n');
}

void xml_txt_raw(const char* text) {
    if (text) emit(text);
}

void elem_start(int id) {
    open_tag(id);
    emit(">");
    // Raised after the tag is written, so the element stands at its parent's level and its
    // children one step deeper.
    ++w.depth;
}

void elem_stop(int id) {
    // Lowered before the new line, so the closing tag lines up with the opening one.
    --w.depth;
    new_line();
    end_tag(id);
}

// Adds no line feed, because white space here would become part of the element's text.
void elem_stop_txt(int id) {
    end_tag(id);
    --w.depth;
}

// Raises the depth with the tag still open, so the caller must finish with elem_arg_end, or with
// elem_arg_end_stop, which lowers it again.
void v_elem_start(int id, va_list pairs) {
    open_tag(id);
    ++w.depth;
    // The number is read before its text, so the closing -1 needs no text after it. Each text must
    // be passed as a const char*.
    for (int arg = va_arg(pairs, int); arg != -1; arg = va_arg(pairs, int))
        elem_arg(arg, va_arg(pairs, const char*));
}

void elem_arg_start(int id, ...) {
    va_list pairs;
    va_start(pairs, id);
    v_elem_start(id, pairs);
    va_end(pairs);
}

void elem_start_end_arg(int id, ...) {
    va_list pairs;
    va_start(pairs, id);
    v_elem_start(id, pairs);
    va_end(pairs);
    elem_arg_end();
}

void elem_start_stop_arg(int id, ...) {
    va_list pairs;
    va_start(pairs, id);
    v_elem_start(id, pairs);
    va_end(pairs);
    elem_arg_end_stop();
}

void elem_arg(int id, const char* text) {
    emit(" ");
    emit(name(id));
    emit("=");
    xml_txt_ap(text ? text : "");
}

void welem_arg(int id, const UnicodeString& text) {
    emit(" ");
    emit(name(id));
    emit("=\"");
    emit_wide_escaped(text);
    emit("\"");
}

void elem_arg_end() {
    emit(">");
}

void elem_arg_end_stop() {
    emit("/>");
    --w.depth;
}

// Leaves the depth alone, as the element is opened and closed in one call.
void elem_start_stop_txt(int id, const char* text) {
    open_tag(id);
    emit(">");
    xml_txt(text);
    end_tag(id);
}

void elem_start_stop_txt(int id, const UnicodeString& text) {
    open_tag(id);
    emit(">");
    emit_wide_escaped(text);
    end_tag(id);
}

// The text goes out unescaped and without conversion to the encoding in force; null gives an empty
// section.
void elem_cdata(const char* text) {
    new_line();
    emit("<![CDATA[");
    // A "]]>" in the text would end the section early: it is split across
    // two sections, so a reader joins them back into the same text.
    for (const char* rest = text; rest && *rest;) {
        const char* end = std::strstr(rest, "]]>");
        if (!end) {
            emit(rest);
            break;
        }
        // The two brackets stay in this section and the '>' starts the next: "a]]>b" is written as
        // "a]]" and ">b".
        emit(rest, size_t(end - rest) + 2);
        emit("]]><![CDATA[");
        rest = end + 2;
    }
    emit("]]>");
}

// Base64 has no ']' among its characters, so nothing needs splitting here. A null result gives an
// empty section.
void elem_mime_cdata(const unsigned char* bytes, unsigned int size) {
    std::unique_ptr<QvBuff> encoded(base64_encode(bytes, size));
    new_line();
    emit("<![CDATA[");
    if (encoded) emit(encoded->data, encoded->length);
    emit("]]>");
}

int xml_get_depth() {
    return w.depth;
}

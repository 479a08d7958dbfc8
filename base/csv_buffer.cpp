/*
 * Cuts delimited text into fields without copying them: a read and a write pointer run over one
 * buffer, separators become terminators, and the fields array keeps pointers into it. For files,
 * get_line has try_get_line gather physical lines in the line buffer until the record is complete,
 * then passes the record to the cutter. Both stages apply update_quotes, so they share one rule
 * for when a quote is open. Reading the next record overwrites the texts that the previous fields
 * point to.
 */
#include "base/csv_buffer.h"

#include <cstring>

#include "base/code_pages.h"
#include "base/number_parse.h"
#include "base/str_copy.h"
#include "base/str_edit.h"
#include "platform/win/code_page.h"

Csv_Buffer::Csv_Buffer(char separator_in, bool strict)
    : strict_quotes(strict), separator(separator_in) {}

void Csv_Buffer::set_buffer(char* text) {
    fields.clear();
    if (text && *text) cut_line_into_fields(text);
}

void Csv_Buffer::copy_into_buffer(const char* text) {
    str_n_cpy(line, text, LINE_SIZE + 1);
    fields.clear();
    cut_line_into_fields(line);
}

void Csv_Buffer::update_quotes(const char* at, bool& open, char sep) {
    quote_parity = !quote_parity;
    if (!strict_quotes) {
        open = !open;
    } else if (!open) {
        open = true;
    } else {
        // In "a"b"; with ';' as separator, the quote before b leaves the field open and the one
        // before ';' closes it.
        const char next = at[1];
        if (next == sep || next == '\n' || next == 0 || (next == '\r' && at[2] == '\n'))
            open = false;
    }
}

void Csv_Buffer::cut_line_into_fields(char* text) {
    fields.clear();
    if (!text) return;
    // The write pointer never passes the read pointer, since each step writes one character for
    // one or two read. That allows cutting in place and keeps the look-ahead at in[1] on unchanged
    // text.
    char* out = text;
    char* field = text;
    bool open = false;
    for (const char* in = text; *in;) {
        const char c = *in;
        // Tested before the separator rule, so a\;b with ';' gives the single field a;b.
        if (backslash_escapes && c == '\\' && in[1] == separator) {
            *out++ = separator;
            in += 2;
            continue;
        }
        // The quote itself is still copied into the field; strip_quotes removes it once the field
        // has its terminator.
        if (quotes && c == quote) update_quotes(in, open, separator);
        ++in;
        if (c == separator && !open) {
            *out++ = 0;
            fields.add(field);
            field = out;
        } else {
            *out++ = c;
        }
    }
    *out = 0;
    if (*field) fields.add(field);
    if (quotes)
        for (uint64_t i = 0; i < fields.count; ++i)
            strip_quotes(fields[i]);
}

void Csv_Buffer::strip_quotes(char* field) const {
    if (!field) return;
    size_t length = std::strlen(field);
    // For "a""b" the enclosing quotes go first, leaving a""b; the loop below then keeps one quote
    // of each pair, giving a"b.
    if (length > 0 && field[0] == quote && field[length - 1] == quote) {
        if (length == 1) {
            field[0] = 0;
            return;
        }
        std::memmove(field, field + 1, length - 2);
        length -= 2;
        field[length] = 0;
    }
    char* out = field;
    for (const char* in = field; *in; ++in) {
        *out++ = *in;
        if (*in == quote && in[1] == quote) ++in;
    }
    *out = 0;
}

int Csv_Buffer::get_int(uint64_t i, int default_value) const {
    int value = default_value;
    return scan_int(Col(i), value) ? value : default_value;
}

double Csv_Buffer::get_double(uint64_t i, double default_value) const {
    char* field = Col(i);
    double value = default_value;
    return scan_double(change_comma_into_period(field), value) ? value : default_value;
}

// Files.

Csv_File::~Csv_File() {
    close_file();
}

bool Csv_File::open_file(const char16_t* path) {
    close_file();
    file = std::fopen(win::wide_to_utf8(path ? path : u"").c_str(), "rb");
    if (!file) return false;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    file_size = size > 0 ? uint64_t(size) : 0;
    std::fseek(file, 0, SEEK_SET);
    position = 0;
    return true;
}

void Csv_File::close_file() {
    if (file) std::fclose(file);
    file = nullptr;
}

bool Csv_File::read_another_line(int* length) {
    // At least one byte must fit besides the terminator, otherwise fgets could add nothing.
    if (!file || *length >= LINE_SIZE - 1) return false;
    if (!std::fgets(line + *length, LINE_SIZE - *length, file)) return false;
    const int added = int(std::strlen(line + *length));
    if (added == 0) return false;
    *length += added;
    return true;
}

void Csv_File::cut_cr_nl(int* length) {
    if (*length > 0 && line[*length - 1] == '\n') {
        --*length;
        if (*length > 0 && line[*length - 1] == '\r') --*length;
        line[*length] = 0;
    }
}

bool Csv_File::is_separator_at_end(const char* text, int length) const {
    for (int i = length - 1; i >= 0; --i)
        if (!(w1250_ctype[static_cast<unsigned char>(text[i])] & W1250_SPACE))
            return text[i] == separator;
    return false;
}

// The whole text is scanned anew after each appended line, starting closed. Rewriting \" to ""
// doesn't disturb a later scan: both quotes are counted now, and both are found as plain quotes
// next time.
bool Csv_File::check_change_open_quotes(char* text) {
    bool open = false;
    for (char* p = text; *p; ++p) {
        if (*p != quote) continue;
        if (p > text && p[-1] == '\\') {
            p[-1] = quote;
            update_quotes(p - 1, open, separator);
        }
        update_quotes(p, open, separator);
    }
    return open;
}

int Csv_File::try_get_line(char** record) {
    *record = nullptr;
    if (!file) return 0;
    int length = 0;
    if (!read_another_line(&length)) return 0;
    const auto buffer_full = [&] { return length >= LINE_SIZE - 1; };
    if (separator_ended_records) {
        while (!is_separator_at_end(line, length) && !buffer_full()) {
            cut_cr_nl(&length);
            // Leaving here keeps the record null, so a partly gathered record is dropped at the
            // end of the file.
            if (!read_another_line(&length)) return 0;
        }
    }
    if (quotes) {
        while (check_change_open_quotes(line) && !buffer_full())
            if (!read_another_line(&length)) return 0;
    }
    cut_cr_nl(&length);
    position = int32_t(std::ftell(file));
    *record = line;
    return length;
}

bool Csv_File::get_line() {
    char* record;
    const int length = try_get_line(&record);
    // The pointer decides, not the length: an empty line also has length 0 but is a valid record
    // without fields.
    if (!record) return false;
    fields.clear();
    if (length > 0) cut_line_into_fields(record);
    return true;
}

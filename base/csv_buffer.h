#pragma once
// CSV: Csv_Buffer cuts one line of 8-bit text into fields at a separator,
// honouring quoted fields, doubled quotes and backslash-escaped separators;
// Csv_File reads such records from a file, joining physical lines while a
// quote is open. Fields point into the line: they stay valid until the next
// line is cut. Cutting changes only separators (into terminators), escapes and
// quotes; every other byte of the data is kept as it is, so UTF-8 texts, whose
// bytes above 0x7F are never a separator, split correctly.
#include <cstdint>
#include <cstdio>

#include "base/dptr_vct.h"

class Csv_Buffer {
public:
    // Bytes of the line buffer (a terminator follows them).
    static constexpr int LINE_SIZE = 64512;

    Csv_Buffer(char separator, bool strict_quotes);
    Csv_Buffer(const Csv_Buffer&) = delete;
    Csv_Buffer& operator=(const Csv_Buffer&) = delete;
    // Frees the fields array (not the texts).
    virtual ~Csv_Buffer() = default;

    // Clears the fields and, for a non-empty text, cuts the caller's text in
    // place.
    void set_buffer(char* text);
    // Copies the text (at most LINE_SIZE bytes) into the line buffer and cuts
    // it there.
    void copy_into_buffer(const char* text);
    // Cuts a line in place:
    // 1. With backslash escapes on, a backslash before the separator makes it
    //    a character of the field (the two become one).
    // 2. Outside quotes each other separator ends a field; inside them it is a
    //    character. A quote opens a field and the next one closes it; with
    //    strict quotes an open quote closes only when the separator, a line
    //    break or the end of the line follows it.
    // 3. The last field is taken only when it is not empty ("a;b;" gives two
    //    fields, an empty line none).
    // 4. With quotes on, strip_quotes is applied to every field.
    void cut_line_into_fields(char* text);

    // The i-th field, or null beyond the last.
    char* Col(uint64_t i) const { return i < fields.count ? fields[i] : nullptr; }
    uint64_t field_count() const { return fields.count; }
    // The field as "%d" reads it; the default beyond the last field or when it
    // holds no number.
    int get_int(uint64_t i, int default_value) const;
    // The field with every ',' turned into '.' (in place), read as a number
    // ("." as decimal point); the default as for get_int.
    double get_double(uint64_t i, double default_value) const;

    // Removes the enclosing quotes of a field (a field of one quote becomes
    // empty) and halves doubled quotes, in place.
    void strip_quotes(char* field) const;
    // One step of the quote rule for the quote at the position: flips the
    // parity; without strict quotes toggles `open`; with them opens a closed
    // quote and closes an open one only before the separator, a line break or
    // the end of the text.
    void update_quotes(const char* at, bool& open, char separator);

    bool quotes = true;
    char quote = '"';
    bool separator_ended_records = false; // Csv_File joins lines until one ends with the separator
    bool strict_quotes;
    char separator;
    char line[LINE_SIZE + 1] = {};
    Dptr_vct<char*> fields;
    bool quote_parity = true; // flips at every quote met; informational
    bool backslash_escapes = true;
};

class Csv_File : public Csv_Buffer {
public:
    Csv_File(char separator, bool strict_quotes) : Csv_Buffer(separator, strict_quotes) {}
    // Closes the file.
    ~Csv_File() override;

    // Opens the file for binary reading and takes its size; false when it
    // can't be opened.
    bool open_file(const char16_t* path);
    void close_file();
    // Reads the next record into the line buffer and cuts it into fields (an
    // empty record gives none); false at the end of the file, also when it
    // ends inside a record that continues.
    bool get_line();
    // Reads a record:
    // 1. one physical line (at most LINE_SIZE - 1 bytes; a longer line comes in
    //    pieces);
    // 2. with separator-ended records, while the last character outside the
    //    space class is not the separator, the line break is removed and the
    //    next line appended;
    // 3. with quotes on, while a quote is open (check_change_open_quotes) the
    //    next line is appended with the line break kept in the record;
    // 4. the final line break is removed.
    // A record that fills the line buffer is returned as it is. Stores the
    // line buffer's address (null at the end of the file) and returns the
    // record's length.
    int try_get_line(char** record);
    // Whether a quote is still open at the end of the text. A backslash before
    // a quote is rewritten to a quote (an escaped quote becomes a doubled
    // one, which strip_quotes halves).
    bool check_change_open_quotes(char* text);
    // Whether the last character before the length that is not in the space
    // class is the separator.
    bool is_separator_at_end(const char* text, int length) const;
    // Appends the next physical line at the length; false at the end of the
    // file or when nothing was added.
    bool read_another_line(int* length);
    // Removes a final CR LF or LF.
    void cut_cr_nl(int* length);

    FILE* file = nullptr;
    uint64_t file_size = 0;
    int32_t position = 0; // after the last line read
};

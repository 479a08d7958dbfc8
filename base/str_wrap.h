#pragma once
// Splitting texts into lines: word wrapping to a width, line arrays and a
// simple tokenizer. Line arrays are C-heap arrays of pointers into one C-heap
// copy of the text, ended by a null entry; free_cut_string releases both.

// Wraps a copy of the text into lines of at most `width` characters (a width
// below 1 counts as 1): a '\n' starts a new line; a line that grows past the
// width is broken at its last break point: the last space (which becomes the
// line end), or after the last of the `breaks` characters, or, when the line
// has neither, at the width itself. `extra` is room added to the copy. Returns
// the lines and their number in *count; null and 0 for a null or empty text.
char** cut_chr_string(const char* text, int width, int* count, const char* breaks, int extra);
char16_t** cut_chr_string(const char16_t* text, int width, int* count, const char16_t* breaks,
                          int extra);
// Releases a line array (its text, then the array); null is allowed.
void free_cut_string(char** lines);
void free_cut_string(char16_t** lines);

// Flags of how_many_lines and cut_string_ext.
enum : int {
    CUT_NEWLINE_TO_SPACE = 1, // each '\n' of the text becomes a space first
    CUT_WRITE_BREAKS = 2,     // each break is written into the text as '\n'
    CUT_NEWLINE_ENDS_LINE = 4 // each '\n' ends a line
};
// Number of lines that wrapping the text at spaces to the width gives; 0 when a
// word is longer than the width (or for a null text or a width below 1).
int how_many_lines(char* text, int width, int flags);
// Wraps a copy of the text at spaces with the flags and returns its lines as
// line_no_length does (a word longer than the width stays whole on its line);
// the number of lines in *count; null for a null or empty text.
char** cut_string_ext(char* text, int width, int* count, int flags);
// cut_string_ext with CUT_NEWLINE_TO_SPACE | CUT_WRITE_BREAKS.
char** cut_string(char* text, int width, int* count);

// Splits the text in place at line feeds (each becomes a terminator) and
// returns a new C-heap array of pointers to the lines, ended by a null entry
// (null when memory runs out or the text is null). *count gets the number of
// lines (an empty text is one line), *longest the length of the longest line.
char** line_no_length(int* count, int* longest, char* text);
char16_t** line_no_length(int* count, int* longest, char16_t* text);

// A tokenizer with one global state. set_word_string gives the text (changed
// in place while tokens are taken), the longest token, the delimiter
// characters and a cursor position in the text. Each get_word_string returns
// the next token, terminated: a delimiter at the current position is a token
// by itself; otherwise the run of other characters up to the next delimiter
// (which is consumed) or the end, a run longer than the longest token being cut
// there with its rest left for the next call. *length gets the token's length
// and *cursor_offset the cursor position minus the token's position when that
// lies within the token (-1 otherwise). At the end: null, length 0, offset -1.
void set_word_string(char* text, int longest, const char* delimiters, int cursor);
char* get_word_string(int* length, int* cursor_offset);

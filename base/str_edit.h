#pragma once
// Editing 8-bit (Windows-1250) and wide texts in place: characters, spaces and
// words. "Space class" means the space bytes of w1250_ctype (0x09-0x0D, 0x20,
// 0xA0, 0xB7). Positions are 0-based indexes into the text.
#include <cstddef>
#include <vector>

#include "base/wide_string.h"

// Removes the character at a position (nothing beyond the end).
char* delete_char(char* text, int position);
// Inserts a character at a position (at most at the end), shifting the rest;
// nothing when the text and the new character would not fit in a buffer of
// `size` characters with its terminator.
char* insert_char(char* text, unsigned position, int c, size_t size);
char16_t* insert_char(char16_t* text, unsigned position, int c, size_t size);
// Removes the first occurrence of c; returns where it was, or null.
char* del_chr(char* text, char c);
// Replaces every occurrence of `from` by `to`.
char* str_chr_from_to(char* text, char from, char to);
char* replace_chars(char* text, char from, char to);
// Removes every occurrence of either character.
char* remove_chars(char* text, char first, char second);
// Each '\n' becomes a space and each '\r' is removed; null stays null.
char* change_end_line_to_space(char* text);
// Each ',' becomes '.'; null stays null.
char* change_comma_into_period(char* text);
// Copies the source without the group separator 0xA0 (the destination holds at
// least the source).
char* clear_all_commas(char* destination, const char* source);
// Copies at most n bytes through polish_to_upper_seq, stopping after the
// terminator.
char* str_pl_to_upper(char* destination, const char* source, int n);
int to_upper_pl(int c);
bool str_is_empty(const char* text);
bool str_is_empty(const char16_t* text);
void str_set_empty(char* text);
void str_set_empty(char16_t* text);

// Removes trailing spaces 0x20 and no-break spaces 0xA0 (U+0020, U+00A0).
char* trim_right(char* text);
char16_t* wtrim_right(char16_t* text);
// trim_right, then removes leading ' ' only; null stays null.
char* trim(char* text);
char16_t* wtrim(char16_t* text);
// The first character other than ' ', or null when there is none.
char* skip_space(char* text);
// Number of characters other than ' '.
int len_without_spaces(const char* text);
// The first character not in the space class (skip_spaces) or in it, or the
// terminator (skip_till_space).
const char* skip_spaces(const char* text);
char* skip_till_space(char* text);
// From `position` backwards at most `steps` characters: the first character not
// in the space class (backskip_spaces) or in it (backskip_till_space);
// position - steps when none is found.
char* backskip_spaces(char* position, int steps);
char* backskip_till_space(char* position, int steps);
// Removes every space-class character.
char* remove_all_spaces(char* text);
// Removes a space-class character when the next one is in the class too.
char* remove_duplicate_spaces(char* text);
// From a position: skips the rest of the word and then the spaces; the index of
// the next word or of the terminator.
int find_next_word(char* text, int position);
// From a position: skips spaces backwards, then the word; where it starts.
int find_prev_word(char* text, int position);
// Deletes from the position up to the start of the next word.
char* del_next_word(char* text, int position);
// Deletes from the start of the previous word up to the position; returns that
// start.
int del_prev_word(char* text, int position);
// Between two 1-based positions (an end of -1 meaning the length), collapses
// every run of ' ' to one ' '.
void remove_multiple_spaces(UnicodeString& text, int start, int end);
// The words of a search mask: split at each ' ' (two blanks give an empty word
// between them), a word starting with '"' runs to the next '"' ("" inside
// standing for one quote).
std::vector<UnicodeString> cut_search_mask(const UnicodeString& mask);

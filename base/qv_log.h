#pragma once
// The base library's leveled console log. Nothing is written to files.

// Sets the level threshold, a flag kept with it (read by nothing here) and
// whether messages go to the standard output.
void log_level_set(int level, bool flag, bool console);
// Prints a message (narrow printf rules of base/qv_format.h, cut at 517
// characters) when its level is not above the threshold and console output is
// on: the first line as "hh:mm:ss  line", every further line indented by ten
// blanks.
void log_level_print(int level, const char* format, ...);
// Kept for callers; they do nothing.
void log_print(const char16_t* format, ...);
void log_keep_buffer();
void log_flush_buffer();
// Stores a log path (at most 260 characters); read by nothing here.
void set_log_path(const char16_t* path);
const char16_t* get_log_path();

#pragma once
// The process's command line as arguments, split once when the library is
// loaded (and freed when it is unloaded), with a lookup of "/x" options.

// Number of arguments, the program's path first; 0 for an empty line.
extern int win_argc;
// Heap copies of the arguments with a null entry after the last (null when
// there are none).
extern char16_t** win_argv;

// Replaces the arguments by those of a command line, split the Windows way:
// leading blanks skipped; an argument that begins with '"' runs without it to
// the next '"' (blanks included) or the end, the closing quote dropped and the
// next argument possibly starting right behind it; any other argument runs to
// the next blank or the end, quotes inside kept. "" is an empty argument. Only
// the blank separates arguments. Called at load time with the process's
// command line.
void init_prog_args(const char16_t* command_line);
// Frees the arguments.
void free_prog_args();

// Among the arguments after the first, the first one that begins with '/' or
// '-' followed by the given character (case-sensitive): the text behind those
// two characters; null when there is none.
const char16_t* get_prog_arg(char option);

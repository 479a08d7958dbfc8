#pragma once
// Printers and the desktop's programs, as the library's dialogs ask for
// them.
//
// Printers come from the system's print service: its "lpstat" program when
// it is installed (run with an argument vector, never through a shell);
// without it there are no printers. The program for a file type is the
// desktop's default application for the type's MIME type ("xdg-mime query
// default"); opening a file's folder goes through the Windows layer's
// argument-vector launch (platform/win/shell.h). No file is created to ask.
#include <string>
#include <vector>

// The state is_printer_ready reports.
enum PRINTER_STATUS {
    PS_READY = 0,
    PS_NO_PRINTER = 1,
    PS_PAUSED = 2,
    PS_OFFLINE = 3,
    PS_ERROR = 4
};

// Runs a program found on PATH with the arguments and collects at most
// `limit` bytes of its standard output; false when it cannot be started or
// does not end with status 0.
// The same, answering the exit status, or -1 when the program could not be
// started or did not end normally.
int run_program(const std::vector<std::string>& argv, std::string& output, size_t limit);
bool run_program_output(const std::vector<std::string>& argv, std::string& output,
                        size_t limit = 65536);

// The printers of the print service, in its order; none without one.
std::vector<std::u16string> get_system_printers();
int get_system_printers_count();
// The print service's default printer; false (name empty) when there is
// none.
bool get_default_printer_name(std::u16string& name);
// Whether a printer takes jobs now: no such printer (or an empty name)
// gives PS_NO_PRINTER; a printer that is offline reports PS_OFFLINE even
// when it is also paused; a disabled one PS_PAUSED. When the service cannot
// be asked the result is false and the status is left as it was.
bool is_printer_ready(const std::u16string& printer, PRINTER_STATUS* status);

// What the print service's answers mean (the parts of the functions above).
std::vector<std::u16string> parse_printer_list(const std::string& lpstatE);
bool parse_default_printer(const std::string& lpstatD, std::u16string& name);
PRINTER_STATUS parse_printer_state(const std::string& lpstatP);

// The desktop's program (its application entry) for files of the extension
// (letters, digits, "+", "-", "_"; at most 32): false for any other
// extension, an unknown type or no default program.
bool get_default_browser(std::u16string& program, const std::u16string& extension);
// Opens the folder of an existing file in the file manager; false when the
// file does not exist or nothing could be started.
bool browse_to_file(const std::u16string& path);

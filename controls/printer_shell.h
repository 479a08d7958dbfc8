#pragma once
// Printers and the desktop's programs, as the library's dialogs ask for
// them.
//
// Printers come from the system's print service: its "lpstat" and
// "lpoptions" programs when they are installed (run with an argument vector,
// never through a shell, and with the C locale so that their answers read
// the same in every language); without them there are no printers and no
// printer object. The program for a file type is the desktop's default
// application for the type's MIME type ("xdg-mime query default"). A file
// is shown by the desktop's file manager with the file selected (its
// FileManager1 ShowItems call on the session bus); where no file manager
// answers, its folder is opened through the Windows layer's argument-vector
// launch (platform/win/shell.h). No file is created to ask.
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

// The library's printer object: the print service's printers and the one
// chosen now (an index into Printers, -1 for none).
struct QV_printer {
    std::vector<std::u16string> Printers;
    int PrinterIndex = -1;
};
// The process's printer object with its list read anew from the print
// service (the chosen printer kept by its name, -1 when it is gone); none
// when there is no print service.
QV_printer* get_printer();

// The printers of the print service, in its order; none without one.
std::vector<std::u16string> get_system_printers();
int get_system_printers_count();
// Chooses the printer of the index and reads its name and port (the print
// service's device URI); no printer object or an index outside the list
// leaves both outputs (either may be null) untouched.
void get_printer_data(QV_printer* printer, int index, std::u16string* name, std::u16string* port);
// The print service's default printer; false (name empty) when there is
// none.
bool get_default_printer_name(std::u16string& name);
// The printer object when the print service has a default printer, whose
// name goes to the output; none otherwise (the output then empty).
QV_printer* get_system_default_printer_name(std::u16string& name);
// Makes the default printer the printer object's chosen one (when it is in
// its list) and answers the object; none when there is no default printer.
QV_printer* set_system_default_printer();
// Whether a printer takes jobs now: no such printer (or an empty name)
// gives PS_NO_PRINTER; a printer that is offline reports PS_OFFLINE even
// when it is also paused; a disabled one PS_PAUSED. When the service cannot
// be asked the result is false and the status is left as it was.
bool is_printer_ready(const std::u16string& printer, PRINTER_STATUS* status);

// What the print service's answers mean (the parts of the functions above).
std::vector<std::u16string> parse_printer_list(const std::string& lpstatE);
bool parse_default_printer(const std::string& lpstatD, std::u16string& name);
PRINTER_STATUS parse_printer_state(const std::string& lpstatP);
// The value of one option in lpoptions' answer (name=value words; a value
// may be quoted with ' or " and escape a character with a backslash); false
// when the option is not there.
bool parse_printer_option(const std::string& lpoptions, const std::string& option,
                          std::string& value);

// The desktop's program (its application entry) for files of the extension
// (letters, digits, "+", "-", "_"; at most 32): false for any other
// extension, an unknown type or no default program.
bool get_default_browser(std::u16string& program, const std::u16string& extension);
// Shows an existing file in the file manager, selected; where no file
// manager takes the call, opens its folder. False when the file does not
// exist or nothing could be started.
bool browse_to_file(const std::u16string& path);

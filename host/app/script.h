#pragma once
// The host's script files: a headless session stands in for the user, one
// command per line. Blank lines and lines starting with "#" are skipped;
// words are separated by blanks, and "double quotes" hold a word with blanks.
// Relative paths are taken from the current folder.
//
//   open PATH                 open a model or a project file (.orv)
//                             (on_model_clear, on_model_load)
//   add PATH                  add a model to the loaded one
//   save PATH                 save the project (on_save_orv, then the file)
//   select OBJECT... | none   select objects by GUID or id, and nothing else
//                             (on_selection_change)
//   press CAPTION | press #ID click a ribbon button by caption or by id
//   answer message ANSWER     the next message box answers ok, cancel, abort,
//                             retry, ignore, yes, no or a number
//   answer open [FILE...]     the next open dialog chooses the files
//                             (none: it is cancelled)
//   answer save FILE|cancel   the next save dialog confirms FILE or is cancelled
//   cancel-progress PERCENT   the progress bar reports a stop at PERCENT
//   event NAME                the host event NAME (model_load, selection_change,
//                             save_orv, ...; see Event)
//   theme light|blue|dark     switch the GUI theme (on_gui_colors_change)
//   language CODE             the host's language, e.g. en
//   print WHAT                print log (the calls between host and plug-ins),
//                             ribbon, tabs, messages, progress, redraws,
//                             plugins, entries or selection
//   clear log                 forget the calls logged so far
//   log on|off                log the calls between host and plug-ins or not
//                             (on at first; the log keeps the newest 100,000,
//                             and print log says how many earlier ones went)
//
// A program may add commands of its own; one of the same name as a command
// above takes its place. The host's window (host/gui/window_script.h) adds
// grab, dialog, key, type, click, read, wait and quit, and presses its
// progress bar's Cancel button for cancel-progress.
//
// The problems found in a model file that open or add read go to the error
// stream, one line each. The first failing command stops the script with
// "FILE:LINE: reason" (control bytes and bytes that are no UTF-8 shown as
// \xNN, a long line cut).
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "host/api/automation.h"

namespace orvana::app {

class ScriptRunner {
public:
    // Prints go to out, failures to errors.
    ScriptRunner(Automation& host, std::ostream& out, std::ostream& errors)
        : host_(host), out_(out), errors_(errors) {}

    // False when the file cannot be read or a command fails.
    bool run_file(const std::string& path);
    // name appears in failure messages.
    bool run(std::istream& script, const std::string& name);
    // One command line; false with the reason when it fails.
    bool run_line(const std::string& line, std::string& error);
    // Reports a failed line as "NAME:NUMBER: reason" on the error stream.
    void report(const std::string& name, int number, const std::string& error);

    // Commands of the program by their first word: each gets the line's
    // words and returns false with the reason when it fails.
    using Command = std::function<bool(const std::vector<std::string>& words, std::string& error)>;
    std::map<std::string, Command> extra_commands;

    // The words of a line: blanks separate, "double quotes" group.
    static bool split(const std::string& line, std::vector<std::string>& words, std::string& error);

private:
    bool answer(const std::vector<std::string>& words, std::string& error);
    bool print(const std::string& what, std::string& error);
    bool select(const std::vector<std::string>& words, std::string& error);

    Automation& host_;
    std::ostream& out_;
    std::ostream& errors_;
};

} // namespace orvana::app

/*
 * Runs host scripts, one command per line, against the Automation interface. run_file opens the
 * file, run reads it line by line, and run_line splits a line into words and carries out the
 * command, passing the longer ones to answer, select and print. A command that fails returns false
 * with its reason in error; run then reports it with script name and line number and stops.
 * Results of print go to out_, while problems and model warnings go to errors_.
 */
#include "host/app/script.h"

#include <charconv>
#include <fstream>
#include <string_view>
#include <utility>

#include "host/api/host_text.h"

namespace orvana::app {

namespace {

using api::utf8_to_wide;
using api::wide_to_utf8;

// The whole text must be a number: "12x" stops before the end and is refused, as are an empty
// text, a leading plus sign or blank, and a value outside 32 bits. A minus sign is accepted, so
// callers that want no negative number check for it themselves.
bool parse_int(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// The words a script may use for a message box answer; other answers can be given as numbers.
constexpr std::pair<const char*, int32_t> answers[] = {
    {"ok", viewer::IdOk},       {"cancel", viewer::IdCancel}, {"abort", viewer::IdAbort},
    {"retry", viewer::IdRetry}, {"ignore", viewer::IdIgnore}, {"yes", viewer::IdYes},
    {"no", viewer::IdNo},
};

// The events a script may fire. The event command compares with the names of these alone, so an
// event absent here is reported as unknown.
constexpr Event events[] = {
    Event::measure_change,   Event::model_load,      Event::model_clear, Event::save_orv,
    Event::selection_change, Event::hover,           Event::draw,        Event::context_menu,
    Event::tab_change,       Event::property_change,
};

constexpr std::pair<const char*, int32_t> themes[] = {
    {"light", viewer::LightTheme}, {"blue", viewer::BlueTheme}, {"dark", viewer::DarkTheme}};

// The length of the UTF-8 sequence at text[at], or 0 when none starts there.
size_t utf8_sequence(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // C0 and C1 could only begin overlong forms, and leads above F4 would pass U+10FFFF, so they
    // count as no start. ASCII gives 0 here as well; printable therefore asks only about bytes
    // from 0x80 up.
    const size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                                                         : 0;
    if (!length || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

// Text from a script as a terminal may show it: control bytes and bytes that
// are no UTF-8 as \xNN, and at most `limit` bytes of it followed by "...".
std::string printable(std::string_view text, size_t limit) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // Tested before each character, so no sequence or escape is cut in half. The result may
        // pass the limit a little: with limit 80 and 79 bytes written, an escape still goes in
        // whole, making 83 before the dots. Text that ends as the limit is reached gets no dots.
        if (out.size() >= limit) return out + "...";
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t sequence = c >= 0x80 ? utf8_sequence(text, i) : 1;
        if (c < 0x20 || c == 0x7F || sequence == 0) {
            static const char digits[] = "0123456789abcdef";
            // One byte is escaped at a time, its high half first: a tab becomes \x09. After a bad
            // lead byte the next byte is judged on its own.
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
            ++i;
        } else {
            out.append(text, i, sequence);
            i += sequence;
        }
    }
    return out;
}

// Quotation marks inside the text are not escaped, so the output is meant for reading and
// comparing, not for splitting into words again.
std::string quoted(const std::u16string& text) {
    return "\"" + wide_to_utf8(text) + "\"";
}

} // namespace

// Cuts a line into words at blanks, tabs and carriage returns. A word that begins with a quote
// runs to the next quote, may hold blanks or be empty, and has no escapes. A quote inside a plain
// word is an ordinary character: a"b c" gives a"b and c". On failure words may hold the part
// already split.
bool ScriptRunner::split(const std::string& line, std::vector<std::string>& words,
                         std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
        } else if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                error = "a quote is not closed";
                return false;
            }
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
                ++end;
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

bool ScriptRunner::run_file(const std::string& path) {
    // Binary mode leaves the line ends as they are; split treats the carriage return of a CRLF
    // line as a blank.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        errors_ << "cannot read the script " << path << "\n";
        return false;
    }
    return run(file, path);
}

// Lines count from 1, blank and comment lines included, so the reported number matches a text
// editor. Commands carried out before the failing one keep their effect. An empty script succeeds.
bool ScriptRunner::run(std::istream& script, const std::string& name) {
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        std::string error;
        if (!run_line(line, error)) {
            report(name, number, error);
            return false;
        }
    }
    return true;
}

void ScriptRunner::report(const std::string& name, int number, const std::string& error) {
    errors_ << name << ":" << number << ": " << printable(error, 400) << "\n";
}

bool ScriptRunner::run_line(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    if (!split(line, words, error)) return false;
    // A comment is recognised by the first character of the first word, so it may be indented, but
    // a # further along the line is an ordinary word.
    if (words.empty() || words[0][0] == '#') return true;
    const std::string& command = words[0];
    const size_t count = words.size();
    // Looked up ahead of the built-in commands, so an extra command of the same name replaces the
    // built-in one. It receives all words, its own name first, and checks their number itself.
    const auto extra = extra_commands.find(command);
    if (extra != extra_commands.end()) return extra->second(words, error);

    if ((command == "open" || command == "add") && count == 2) {
        const bool opened = host_.open(words[1], command == "add", error);
        // Printed whether or not the open succeeded, and before the error that run reports. A
        // model read with warnings alone does not stop the script.
        for (const std::string& warning : host_.load_warnings())
            errors_ << printable(warning, 400) << "\n";
        return opened;
    }
    if (command == "save" && count == 2) return host_.save_project(words[1], error);
    if (command == "select" && count >= 2) return select(words, error);
    if (command == "press" && count == 2) {
        int32_t button = 0;
        // "#12" presses the button with id 12; anything else is a caption. A lone "#" is too short
        // for an id and is looked up as a caption as well.
        if (words[1].size() > 1 && words[1][0] == '#') {
            if (!parse_int(words[1].substr(1), button)) {
                error = "not a button id: " + words[1];
                return false;
            }
        } else {
            button = host_.find_button(utf8_to_wide(words[1]));
            if (button == 0) {
                error = "no ribbon button is captioned \"" + words[1] + "\"";
                return false;
            }
        }
        return host_.click_button(button, error);
    }
    if (command == "answer" && count >= 2) return answer(words, error);
    if (command == "cancel-progress" && count == 2) {
        int32_t percent = 0;
        // Only negative numbers are refused; a value above 100 is passed on to the host.
        if (!parse_int(words[1], percent) || percent < 0) {
            error = "not a percentage: " + words[1];
            return false;
        }
        host_.cancel_progress_at(percent);
        return true;
    }
    if (command == "event" && count == 2) {
        for (Event event : events) {
            const std::string name = event_name(event);
            // The prefix may be left out: for an event named on_draw both "draw" and "on_draw"
            // match.
            if (words[1] == name || "on_" + words[1] == name) {
                host_.fire(event);
                return true;
            }
        }
        error = "no such event: " + words[1];
        return false;
    }
    if (command == "theme" && count == 2) {
        for (const auto& [name, theme] : themes) {
            if (words[1] == name) {
                host_.set_gui_theme(theme);
                return true;
            }
        }
        error = "no such theme: " + words[1] + " (light, blue or dark)";
        return false;
    }
    if (command == "language" && count == 2) {
        host_.set_language(utf8_to_wide(words[1]));
        return true;
    }
    if (command == "print" && count == 2) return print(words[1], error);
    if (command == "clear" && count == 2 && words[1] == "log") {
        host_.clear_call_log();
        return true;
    }
    if (command == "log" && count == 2 && (words[1] == "on" || words[1] == "off")) {
        host_.set_call_logging(words[1] == "on");
        return true;
    }
    // Also reached by a known command with the wrong number of words, or by log and clear with a
    // word they do not take, since each test above includes the count.
    error = "not a command: " + printable(line, 80);
    return false;
}

bool ScriptRunner::answer(const std::vector<std::string>& words, std::string& error) {
    const std::string& dialog = words[1];
    if (dialog == "message" && words.size() == 3) {
        // Names are tried before numbers; a word that is no name must parse as a whole number,
        // which goes to the host without a check against the known answers.
        for (const auto& [name, value] : answers) {
            if (words[2] == name) {
                host_.answer_message_box(value);
                return true;
            }
        }
        int32_t value = 0;
        if (!parse_int(words[2], value)) {
            error = "not a message box answer: " + words[2];
            return false;
        }
        host_.answer_message_box(value);
        return true;
    }
    if (dialog == "open") {
        // "answer open" without files is valid and hands the host an empty list.
        std::vector<std::u16string> files;
        for (size_t i = 2; i < words.size(); ++i)
            files.push_back(utf8_to_wide(words[i]));
        host_.answer_open_dialog(files);
        return true;
    }
    if (dialog == "save" && words.size() == 3) {
        // An empty name stands for a cancelled dialog, so a file called just "cancel" cannot be
        // given here without a path such as ./cancel.
        host_.answer_save_dialog(words[2] == "cancel" ? std::u16string() : utf8_to_wide(words[2]));
        return true;
    }
    error = "answer takes message ANSWER, open [FILE...] or save FILE|cancel";
    return false;
}

bool ScriptRunner::select(const std::vector<std::string>& words, std::string& error) {
    std::vector<viewer::ObjectId> ids;
    // "none" counts only as the sole word and leaves the list empty, which clears the selection.
    // Beside other words it is looked up like an object.
    if (!(words.size() == 2 && words[1] == "none")) {
        for (size_t i = 1; i < words.size(); ++i) {
            // An object's GUID, else a number: an object id.
            const std::string& word = words[i];
            viewer::ObjectId id = host_.find_object(word);
            if (id == 0) {
                const auto [end, failure] =
                    std::from_chars(word.data(), word.data() + word.size(), id);
                // from_chars reads "12x" as 12 and stops at the x. Such a half-read word is set
                // back to 0, so it ends as unknown instead of selecting object 12.
                if (failure != std::errc() || end != word.data() + word.size()) id = 0;
            }
            // A number may parse well and still name no object, so the host is asked before the id
            // is taken.
            if (id == 0 || !host_.object_state(id).exists) {
                error = "no object " + word + " in the model";
                return false;
            }
            ids.push_back(id);
        }
    }
    // Reached only when every word was resolved; one unknown object leaves the old selection
    // untouched.
    host_.select_objects(ids);
    return true;
}

bool ScriptRunner::print(const std::string& what, std::string& error) {
    if (what == "log") {
        // Says first how many calls are missing from the front, so that a shortened log is not
        // taken for a complete one.
        if (const uint64_t dropped = host_.call_log_dropped())
            out_ << "(" << dropped << " earlier calls dropped)\n";
        for (const CallRecord& call : host_.call_log())
            out_ << call.to_string() << "\n";
    } else if (what == "ribbon") {
        for (const RibbonGroup& group : host_.ribbon_groups()) {
            out_ << "group " << group.id << " " << quoted(group.caption) << " (" << group.plugin
                 << ")\n";
            // The whole button list is gone through for each group, which puts buttons under their
            // group in the host's order. A button whose group is not in the list is not printed.
            for (const RibbonButton& button : host_.ribbon_buttons()) {
                if (button.group != group.id) continue;
                out_ << "  button " << button.id << " " << quoted(button.caption)
                     << (button.enabled ? " enabled" : " disabled")
                     << (button.visible ? "" : " hidden") << "\n";
            }
        }
    } else if (what == "tabs") {
        for (const TabSheet& sheet : host_.tab_sheets())
            out_ << "tab sheet " << sheet.id << " " << quoted(sheet.caption) << " (" << sheet.plugin
                 << ")" << (sheet.visible ? "" : " hidden") << (sheet.closable ? " closable" : "")
                 << "\n";
    } else if (what == "messages") {
        for (const MessageBoxRecord& box : host_.message_boxes())
            out_ << "message " << quoted(box.caption) << " " << quoted(box.text) << " flags "
                 << box.flags << " answered " << box.answer << "\n";
    } else if (what == "progress") {
        const ProgressBar bar = host_.progress_bar();
        out_ << "progress " << (bar.shown ? "shown" : "hidden") << " " << quoted(bar.caption)
             << " at " << bar.position << (bar.cancelled ? " cancelled" : "") << "\n";
    } else if (what == "redraws") {
        out_ << "redraws " << host_.redraw_count() << "\n";
    } else if (what == "plugins") {
        for (const PluginSummary& plugin : host_.plugins())
            out_ << "plugin " << plugin.name << " " << quoted(plugin.info_name) << " version "
                 << plugin.version.first << "." << plugin.version.second << "\n";
    } else if (what == "entries") {
        for (const Automation::ProjectEntry& entry : host_.project_entries())
            out_ << "entry " << entry.name << " " << entry.bytes.size() << " bytes\n";
    } else if (what == "selection") {
        // With nothing selected the line is the bare word "selection".
        out_ << "selection";
        for (viewer::ObjectId id : host_.selected_objects())
            out_ << " " << id;
        out_ << "\n";
    } else {
        // The list in this message repeats the branches above by hand; a new branch needs its name
        // added here too.
        error = "cannot print " + what +
                " (log, ribbon, tabs, messages, progress, redraws, plugins, entries, selection)";
        return false;
    }
    return true;
}

} // namespace orvana::app

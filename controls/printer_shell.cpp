/*
 * Asks the print service's command-line programs about printers, turns their text answers into
 * names and states, and hands files over to the desktop. Each query starts a child process, waits
 * for it to end and collects its output; the parse functions then work on that text alone, without
 * starting anything. Printer queries run with C locale words, because the parsers look for fixed
 * English phrases, while other programs get the environment unchanged. The one lasting state is
 * the printer object inside get_printer, whose list is replaced at each successful call, so an
 * index or reference into an earlier list must not be kept across calls.
 */
#include "controls/printer_shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QString>
#include <QStringList>
#include <QUrl>
#ifdef TAVRO_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

#include "controls/qv_message_box.h"
#include "platform/win/shell.h"

extern char** environ;

namespace {

constexpr int printer_shell_error_box = 16; // the error icon and OK

// Returns the child's exit status, or -1 when it could not be started or was ended by a signal.
// The output keeps what was read even when the status is not 0, so callers check the status before
// they parse.
int spawn_and_collect(const std::vector<std::string>& argv, char* const* envp, std::string& output,
                      size_t limit) {
    output.clear();
    if (argv.empty()) return -1;
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the started program. The dup2 action below gives
    // it the write end as standard output, and that copy stays open across the exec.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // Error messages are dropped, so they neither mix with the answer nor appear on this program's
    // own error stream.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which must stay unchanged until the spawn.
    // posix_spawnp takes them as non-const but does not write to them.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to be closed before reading: while it is open, read would never
    // report the end of the output and the loop would wait forever.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        // A signal may interrupt the read before any data arrives; that is not the end of the
        // output.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Read to the end (the program must not block), keep the limit.
        if (output.size() < limit)
            output.append(buffer, std::min(size_t(n), limit - output.size()));
    }
    close(fds[0]);
    int status = 0;
    // Waiting also removes the finished child from the process table. It is repeated when a signal
    // interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) return -1;
    // posix_spawnp reports a missing program as exit status 127 of the child.
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

// The print service's programs answer in the user's language; their
// answers are read with the C locale's words.
std::vector<std::string> print_service_environment() {
    // Copies every variable except the four that choose the message language, then adds LC_ALL,
    // which overrides the remaining LC_ settings. Dropping the old LC_ALL first avoids two entries
    // with the same name.
    std::vector<std::string> variables;
    for (char** v = environ; v && *v; ++v) {
        const std::string_view entry(*v);
        const std::string_view name = entry.substr(0, entry.find('='));
        if (name != "LC_ALL" && name != "LC_MESSAGES" && name != "LANG" && name != "LANGUAGE")
            variables.emplace_back(entry);
    }
    variables.emplace_back("LC_ALL=C.UTF-8");
    return variables;
}

int run_print_service(const std::vector<std::string>& argv, std::string& output) {
    std::vector<std::string> variables = print_service_environment();
    std::vector<char*> envp;
    // The pointers are taken only after the list is complete, since adding to it could move the
    // strings. The list must also outlive the spawn, which reads through these pointers.
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    return spawn_and_collect(argv, envp.data(), output, 65536);
}

} // namespace

int run_program(const std::vector<std::string>& argv, std::string& output, size_t limit) {
    return spawn_and_collect(argv, environ, output, limit);
}

bool run_program_output(const std::vector<std::string>& argv, std::string& output, size_t limit) {
    return run_program(argv, output, limit) == 0;
}

namespace {

// Splits at newlines and strips trailing blanks and carriage returns. Empty lines in the middle
// are kept, but a final newline adds none: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string> output_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::u16string from_utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size())).toStdU16String();
}

} // namespace

// A printer name holds no space, so a line with one is taken for a message rather than a printer
// and is skipped.
std::vector<std::u16string> parse_printer_list(const std::string& lpstatE) {
    std::vector<std::u16string> names;
    for (const std::string& line : output_lines(lpstatE))
        if (!line.empty() && line.find(' ') == std::string::npos) names.push_back(from_utf8(line));
    return names;
}

// The phrase must start the line and be followed by a name. An answer such as "no system default
// destination" therefore gives false and an empty name.
bool parse_default_printer(const std::string& lpstatD, std::u16string& name) {
    name.clear();
    const std::string key = "system default destination: ";
    for (const std::string& line : output_lines(lpstatD))
        if (line.compare(0, key.size(), key) == 0 && line.size() > key.size()) {
            name = from_utf8(line.substr(key.size()));
            return true;
        }
    return false;
}

PRINTER_STATUS parse_printer_state(const std::string& lpstatP) {
    std::string text = lpstatP;
    // Only ASCII letters are lowered, so the bytes of UTF-8 names stay as they are and the
    // searches below need one spelling each.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (text.find("printer ") == std::string::npos) return PS_NO_PRINTER;
    // The printer's name and its job's ("printer NAME now printing NAME-7.")
    // say nothing of its state: a printer named "offline-hp" may be idle.
    const auto drop_word_after = [&text](std::string_view key) {
        const size_t at = text.find(key);
        if (at == std::string::npos) return;
        const size_t begin = at + key.size();
        const size_t end = std::min(text.find_first_of(" \t\n", begin), text.size());
        text.erase(begin, end - begin);
    };
    // Only the first match of each phrase loses its word. "printer offline-hp is idle." becomes
    // "printer  is idle." and gives PS_READY instead of PS_OFFLINE.
    drop_word_after("printer ");
    drop_word_after("now printing ");
    // The order decides when several words occur: offline wins over disabled, and disabled over
    // error.
    if (text.find("offline") != std::string::npos) return PS_OFFLINE;
    if (text.find("disabled") != std::string::npos) return PS_PAUSED;
    if (text.find("error") != std::string::npos) return PS_ERROR;
    return PS_READY;
}

// Builds one unquoted word at a time and compares it with the option. The value is written only on
// success.
bool parse_printer_option(const std::string& lpoptions, const std::string& option,
                          std::string& value) {
    // Words separated by blanks; quotes and backslashes as a shell reads them.
    size_t i = 0;
    const size_t n = lpoptions.size();
    while (i < n) {
        while (i < n && (lpoptions[i] == ' ' || lpoptions[i] == '\t' || lpoptions[i] == '\n'))
            ++i;
        std::string word;
        char quote = 0;
        // Quotes may open and close inside a word, and blanks within them belong to it:
        // printer-info='Big device-uri=x' is a single word, so the text inside it is not mistaken
        // for the device-uri option. A backslash escapes the next character outside quotes and in
        // double quotes, but is an ordinary character in single quotes. A quote left open runs to
        // the end of the text.
        for (; i < n; ++i) {
            const char c = lpoptions[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
                else if (c == '\\' && quote == '"' && i + 1 < n)
                    word.push_back(lpoptions[++i]);
                else
                    word.push_back(c);
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '\\' && i + 1 < n) {
                word.push_back(lpoptions[++i]);
            } else if (c == ' ' || c == '\t' || c == '\n') {
                break;
            } else {
                word.push_back(c);
            }
        }
        // The size check comes first so that the "=" can be read at that index. Requiring "="
        // right after the name keeps a longer option with the same beginning from matching;
        // "device-uri=" matches with an empty value.
        if (word.size() > option.size() && word.compare(0, option.size(), option) == 0 &&
            word[option.size()] == '=') {
            value = word.substr(option.size() + 1);
            return true;
        }
    }
    return false;
}

std::vector<std::u16string> get_system_printers() {
    std::string output;
    if (run_print_service({"lpstat", "-e"}, output) != 0) return {};
    return parse_printer_list(output);
}

int get_system_printers_count() {
    return int(get_system_printers().size());
}

QV_printer* get_printer() {
    static QV_printer printer;
    std::string output;
    if (run_print_service({"lpstat", "-e"}, output) != 0) return nullptr;
    // The name is copied because the list it comes from is replaced next. The index alone would
    // not do: with "A", "B" and index 1, a new list "A", "C", "B" must give index 2.
    const std::u16string chosen =
        printer.PrinterIndex >= 0 && size_t(printer.PrinterIndex) < printer.Printers.size()
            ? printer.Printers[size_t(printer.PrinterIndex)]
            : std::u16string();
    printer.Printers = parse_printer_list(output);
    const auto found = std::find(printer.Printers.begin(), printer.Printers.end(), chosen);
    printer.PrinterIndex = chosen.empty() || found == printer.Printers.end()
                               ? -1
                               : int(found - printer.Printers.begin());
    return &printer;
}

// The choice is stored before the port is asked for, so it holds even when the service fails; the
// port is then left empty.
void get_printer_data(QV_printer* printer, int index, std::u16string* name, std::u16string* port) {
    if (!printer || index < 0 || size_t(index) >= printer->Printers.size()) return;
    printer->PrinterIndex = index;
    const std::u16string& chosen = printer->Printers[size_t(index)];
    if (name) *name = chosen;
    if (!port) return;
    port->clear();
    // A name is one argument of its own and never an option.
    if (chosen.empty() || chosen[0] == u'-') return;
    std::string output, uri;
    if (run_print_service({"lpoptions", "-p", QString::fromStdU16String(chosen).toStdString()},
                          output) == 0 &&
        parse_printer_option(output, "device-uri", uri))
        *port = from_utf8(uri);
}

bool get_default_printer_name(std::u16string& name) {
    name.clear();
    std::string output;
    if (run_print_service({"lpstat", "-d"}, output) != 0) return false;
    return parse_default_printer(output, name);
}

// Two queries have to succeed, first for the default name and then for the list. If the second
// fails, the name already found is cleared again.
QV_printer* get_system_default_printer_name(std::u16string& name) {
    if (!get_default_printer_name(name)) return nullptr;
    QV_printer* printer = get_printer();
    if (!printer) name.clear();
    return printer;
}

QV_printer* set_system_default_printer() {
    // A print service that cannot be asked, or that answers with an error,
    // is an error the user is shown; a service without a default printer
    // is not.
    std::string output;
    // This first query serves only to tell a failing service from one without a default printer,
    // since the helper called below answers both the same way. The default is then asked for
    // again.
    const int exit = run_print_service({"lpstat", "-d"}, output);
    if (exit != 0) {
        const std::u16string message = exit < 0 ? u"The print service (lpstat) could not be run."
                                                : u"The print service (lpstat) ended with status " +
                                                      QString::number(exit).toStdU16String() + u".";
        MessageBoxQV(message, u"B\u0142\u0105d", printer_shell_error_box);
        return nullptr;
    }
    std::u16string name;
    QV_printer* printer = get_system_default_printer_name(name);
    if (!printer) return nullptr;
    // A default missing from the list leaves the earlier choice in place, and the object is still
    // returned.
    const auto found = std::find(printer->Printers.begin(), printer->Printers.end(), name);
    if (found != printer->Printers.end())
        printer->PrinterIndex = int(found - printer->Printers.begin());
    return printer;
}

bool is_printer_ready(const std::u16string& printer, PRINTER_STATUS* status) {
    PRINTER_STATUS state = PS_NO_PRINTER;
    // A name is one argument of its own and never an option.
    if (!printer.empty() && printer[0] != u'-') {
        std::string output;
        const std::string name = QString::fromStdU16String(printer).toStdString();
        const int exit = run_print_service({"lpstat", "-p", name}, output);
        if (exit < 0) return false; // the service could not be asked
        // A status other than 0 means the service ran but did not accept the name, which counts as
        // no such printer.
        state = exit == 0 ? parse_printer_state(output) : PS_NO_PRINTER;
    }
    if (status) *status = state;
    return state == PS_READY;
}

bool get_default_browser(std::u16string& program, const std::u16string& extension) {
    program.clear();
    if (extension.empty() || extension.size() > 32) return false;
    // The allowed characters exclude dots and slashes, so the extension cannot change the shape of
    // the file name built from it below.
    for (char16_t c : extension)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
              c == u'+' || c == u'-' || c == u'_'))
            return false;
    // Only the name is matched, so no such file has to exist: "pdf" is looked up as "file.pdf" and
    // gives application/pdf. An unknown extension yields Qt's default type, which is refused below
    // because it says nothing about the file.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") +
                                                               QString::fromStdU16String(extension),
                                                           QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) return false;
    std::string output;
    if (!run_program_output({"xdg-mime", "query", "default", type.name().toStdString()}, output))
        return false;
    const std::vector<std::string> lines = output_lines(output);
    if (lines.empty() || lines[0].empty()) return false;
    program = from_utf8(lines[0]);
    return true;
}

namespace {

// Asks the desktop's file manager on the session bus to show the file
// selected; false when no file manager takes the call (no bus, no such
// service, an error or no answer within a few seconds). The connection is
// made for the call and dropped after it, so the bus is looked up anew
// every time.
bool show_item_on_bus(const QString& file) {
#ifdef TAVRO_HAVE_DBUS
    if (!QCoreApplication::instance()) return false;
    // The session bus of this login: where the environment names it, else
    // the usual socket of the user's runtime folder (no bus is started).
    QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))) return false;
        address = QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
    }
    const QString connection = QStringLiteral("tavro.file_manager");
    bool shown = false;
    {
        // The connection object lives in this inner block so that it is gone before
        // disconnectFromBus is called; a copy still held would keep the connection open.
        QDBusConnection bus = QDBusConnection::connectToBus(address, connection);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.FileManager1"),
                QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
            call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)}
                 << QString();
            // Waits at most 3000 milliseconds. An error reply or a timeout has another message
            // type and counts as not shown, which lets browse_to_file open the folder instead.
            shown = bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
        }
    }
    QDBusConnection::disconnectFromBus(connection);
    return shown;
#else
    (void)file;
    return false;
#endif
}

} // namespace

bool browse_to_file(const std::u16string& path) {
    const QFileInfo file(QString::fromStdU16String(path));
    if (path.empty() || !file.exists()) return false;
    if (show_item_on_bus(file.absoluteFilePath())) return true;
    // absolutePath is the folder without the file name. As with ShellExecute, results up to 32 are
    // errors.
    return win::shell_open(file.absolutePath().toStdU16String()) > 32;
}

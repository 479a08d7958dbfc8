#include "controls/printer_shell.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/shell.h"

extern char** environ;

int run_program(const std::vector<std::string>& argv, std::string& output, size_t limit) {
    output.clear();
    if (argv.empty()) return -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Read to the end (the program must not block), keep the limit.
        if (output.size() < limit)
            output.append(buffer, std::min(size_t(n), limit - output.size()));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) return -1;
    // posix_spawnp reports a missing program as exit status 127 of the child.
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

bool run_program_output(const std::vector<std::string>& argv, std::string& output, size_t limit) {
    return run_program(argv, output, limit) == 0;
}

namespace {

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

std::vector<std::u16string> parse_printer_list(const std::string& lpstatE) {
    std::vector<std::u16string> names;
    for (const std::string& line : output_lines(lpstatE))
        if (!line.empty() && line.find(' ') == std::string::npos) names.push_back(from_utf8(line));
    return names;
}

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
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (text.find("printer ") == std::string::npos) return PS_NO_PRINTER;
    if (text.find("offline") != std::string::npos) return PS_OFFLINE;
    if (text.find("disabled") != std::string::npos) return PS_PAUSED;
    if (text.find("error") != std::string::npos) return PS_ERROR;
    return PS_READY;
}

std::vector<std::u16string> get_system_printers() {
    std::string output;
    if (!run_program_output({"lpstat", "-e"}, output)) return {};
    return parse_printer_list(output);
}

int get_system_printers_count() {
    return int(get_system_printers().size());
}

bool get_default_printer_name(std::u16string& name) {
    name.clear();
    std::string output;
    if (!run_program_output({"lpstat", "-d"}, output)) return false;
    return parse_default_printer(output, name);
}

bool is_printer_ready(const std::u16string& printer, PRINTER_STATUS* status) {
    PRINTER_STATUS state = PS_NO_PRINTER;
    // A name is one argument of its own and never an option.
    if (!printer.empty() && printer[0] != u'-') {
        std::string output;
        const std::string name = QString::fromStdU16String(printer).toStdString();
        const int exit = run_program({"lpstat", "-p", name}, output, 65536);
        if (exit < 0) return false; // the service could not be asked
        state = exit == 0 ? parse_printer_state(output) : PS_NO_PRINTER;
    }
    if (status) *status = state;
    return state == PS_READY;
}

bool get_default_browser(std::u16string& program, const std::u16string& extension) {
    program.clear();
    if (extension.empty() || extension.size() > 32) return false;
    for (char16_t c : extension)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
              c == u'+' || c == u'-' || c == u'_'))
            return false;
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

bool browse_to_file(const std::u16string& path) {
    const QFileInfo file(QString::fromStdU16String(path));
    if (path.empty() || !file.exists()) return false;
    return win::shell_open(file.absolutePath().toStdU16String()) > 32;
}

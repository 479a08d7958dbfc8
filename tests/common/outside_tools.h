#pragma once
// The outside programs some checks need: xmllint, Python with openpyxl (or
// lxml, Pillow), LibreOffice, unzip, xvfb-run, openbox, xdotool, the poppler
// tools. A check whose tool is missing reports itself skipped with the
// reason, never passed:
//
//   TAVRO_SKIP_WITHOUT(outside_tools::xmllint, outside_tools::openpyxl);
//
// A test whose tool-free checks come after a check that needs a tool leaves
// that check out and runs the rest, then ends skipped:
//
//   outside_tools::LeftOut left_out;
//   if (left_out.Have({outside_tools::xmllint})) { ... }
//   ...
//   TAVRO_SKIP_IF_LEFT_OUT(left_out);
//
// A Python module counts as there only when Python imports it; a program
// named without a '/' is looked up on PATH, as run_program starts it. The
// answers are kept per process (per PATH), so asking costs one Python start
// per set of modules.
//
// TAVRO_OUTSIDE_READERS=0 in the environment turns the outside readers off:
// the programs that only read back what the tests wrote, to cross-check it
// (LibreOffice, openpyxl). Each then counts as missing, with that reason, so
// a check that needs one is left out while the test's own part (our writer,
// our reader, what we read back ourselves) still runs. The sanitizer run of
// scripts/test sets it: the readers are not instrumented, and the release
// run has their verdict on the same bytes already.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "tests/common/run_program.h"

namespace outside_tools {

struct Tool {
    std::string program;                     // "xmllint" (on PATH) or "/usr/bin/python3"
    std::vector<std::string> python_modules; // imported by the program, a Python
    std::string package;                     // the Debian package that brings it
    bool reader = false; // only reads back what a test wrote (TAVRO_OUTSIDE_READERS)
};

inline const Tool xmllint{"xmllint", {}, "libxml2-utils"};
inline const Tool python{"/usr/bin/python3", {}, "python3"};
inline const Tool openpyxl{"/usr/bin/python3", {"openpyxl"}, "python3-openpyxl", true};
// openpyxl writing a test's input, another program's workbook: no reader.
inline const Tool openpyxl_maker{"/usr/bin/python3", {"openpyxl"}, "python3-openpyxl"};
inline const Tool lxml{"/usr/bin/python3", {"lxml"}, "python3-lxml"};
inline const Tool pillow{"/usr/bin/python3", {"PIL"}, "python3-pil"};
inline const Tool libreoffice{"soffice", {}, "libreoffice-calc", true};
inline const Tool unzip{"unzip", {}, "unzip"};
inline const Tool xvfb_run{"/usr/bin/xvfb-run", {}, "xvfb"};
inline const Tool openbox{"openbox", {}, "openbox"};
inline const Tool xdotool{"xdotool", {}, "xdotool"};
inline const Tool pdftoppm{"pdftoppm", {}, "poppler-utils"};
inline const Tool pdftotext{"pdftotext", {}, "poppler-utils"};

// Whether the outside readers are turned off (TAVRO_OUTSIDE_READERS=0).
inline bool ReadersOff() {
    const char* readers = std::getenv("TAVRO_OUTSIDE_READERS");
    return readers && std::string(readers) == "0";
}

// The program's path, or "" when it is not there (not executable, or on no
// folder of PATH).
inline std::string FindProgram(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
            return candidate;
        start = end + 1;
    }
    return "";
}

// Why the tool cannot be used, or "" when it can.
inline std::string WhyMissing(const Tool& tool) {
    if (tool.reader && ReadersOff())
        return tool.package + " not run: outside readers are off (TAVRO_OUTSIDE_READERS=0)";
    static std::map<std::string, std::string> known;
    const char* path = std::getenv("PATH");
    std::string key = tool.program + '\n' + (path ? path : "");
    for (const std::string& module : tool.python_modules)
        key += '\n' + module;
    if (const auto found = known.find(key); found != known.end()) return found->second;
    std::string why;
    const std::string program = FindProgram(tool.program);
    if (program.empty()) {
        why = tool.program + " is not installed (" + tool.package + ")";
    } else if (!tool.python_modules.empty()) {
        std::string imports = "import ";
        for (size_t i = 0; i < tool.python_modules.size(); ++i)
            imports += (i ? ", " : "") + tool.python_modules[i];
        const ProgramResult imported = run_program({program, "-c", imports});
        if (imported.status != 0) why = "Python cannot " + imports + " (" + tool.package + ")";
    }
    return known[key] = why;
}

// The reasons of every tool that is missing, joined; "" when all are there.
inline std::string Missing(std::initializer_list<Tool> tools) {
    std::string reasons;
    for (const Tool& tool : tools)
        if (const std::string why = WhyMissing(tool); !why.empty())
            reasons += (reasons.empty() ? "" : "; ") + why;
    return reasons;
}

// The checks a test left out for want of a tool.
struct LeftOut {
    std::string reasons;

    // Whether the tools are there; when not, their reasons are noted.
    bool Have(std::initializer_list<Tool> tools) {
        const std::string missing = Missing(tools);
        if (!missing.empty() && reasons.find(missing) == std::string::npos)
            reasons += (reasons.empty() ? "" : "; ") + missing;
        return missing.empty();
    }
};

} // namespace outside_tools

// Ends the current test as skipped, with the reason, unless every tool named
// is there. Use it in the test's body (or a fixture's SetUp), where a skip
// ends the test.
#define TAVRO_SKIP_WITHOUT(...)                                                                    \
    if (const std::string tavro_missing_tools = ::outside_tools::Missing({__VA_ARGS__});           \
        !tavro_missing_tools.empty())                                                              \
    GTEST_SKIP() << tavro_missing_tools

// Ends the current test as skipped when it left a check out (LeftOut); a
// failure of the checks that did run still fails it.
#define TAVRO_SKIP_IF_LEFT_OUT(left_out)                                                           \
    if (!(left_out).reasons.empty()) GTEST_SKIP() << "not checked: " << (left_out).reasons

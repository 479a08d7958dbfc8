#pragma once
// Golden files: a text a test makes, compared with the file under
// tests/data that holds it as last reviewed. With TAVRO_UPDATE_GOLDENS set in
// the environment the files are written anew instead (review the change with
// git diff before committing it):
//
//   TAVRO_UPDATE_GOLDENS=1 build/tests/report/report_tests --gtest_filter='*Golden*'
//
//   EXPECT_EQ(golden::Compare(text, "report/golden/doors.txt"), "");
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace golden {

// Whether the tests write their golden files instead of comparing them.
inline bool Updating() {
    return std::getenv("TAVRO_UPDATE_GOLDENS") != nullptr;
}

// "" when the text is that of the golden file (a path under tests/data, or
// under root); else where they first differ, both lines, and where the text
// was written for a closer look. While updating, the file is written and ""
// given.
inline std::string Compare(const std::string& text, const std::string& name,
                           const std::filesystem::path& root = TAVRO_TEST_DATA) {
    const std::filesystem::path path = root / name;
    if (Updating()) {
        std::ofstream(path, std::ios::binary) << text;
        return std::ifstream(path, std::ios::binary) ? "" : "cannot write " + path.string();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return "no golden file " + path.string() + " (TAVRO_UPDATE_GOLDENS=1 makes it)";
    std::ostringstream read;
    read << in.rdbuf();
    const std::string expected = read.str();
    if (text == expected) return "";
    size_t at = 0;
    while (at < text.size() && at < expected.size() && text[at] == expected[at])
        ++at;
    const size_t line_start = text.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = at == 0 || line_start == std::string::npos ? 0 : line_start + 1;
    const auto line_of = [from](const std::string& s) {
        if (from >= s.size()) return std::string("(end of text)");
        return s.substr(from, s.find('\n', from) - from);
    };
    const size_t line =
        size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(from), '\n')) + 1;
    std::string actual = name;
    std::replace(actual.begin(), actual.end(), '/', '_');
    actual = (std::filesystem::path(TAVRO_BINARY_DIR) / ("actual_" + actual)).string();
    std::ofstream(actual, std::ios::binary) << text;
    return name + " differs from line " + std::to_string(line) +
           "\n  golden: " + line_of(expected) + "\n  actual: " + line_of(text) +
           "\nthe whole text is in " + actual;
}

} // namespace golden

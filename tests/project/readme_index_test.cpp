// The READMEs as an index of the tree: the root README's layout names every
// top-level folder and only folders that exist, each of its lines names at
// least one file of its folder (so that a line tells what the folder holds
// now), and every source file is named in the README of its folder or of a
// folder above it (by its file name, or by its stem in backticks as the unit
// tables write units).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace readme_index_test {

namespace fs = std::filesystem;

const fs::path kRoot = TAVRO_SOURCE_DIR;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Folders the build and the run write into the tree, and the hidden ones
// (the version control's, the CI's own is listed by its file).
bool IsOutputOrHidden(const std::string& name) {
    return name.empty() || name[0] == '.' || name.rfind("build", 0) == 0 || name == "out";
}

// The lines of the code block under "## Layout" in the root README.
std::vector<std::string> LayoutLines() {
    const std::string readme = ReadText(kRoot / "README.md");
    const size_t heading = readme.find("\n## Layout");
    if (heading == std::string::npos) return {};
    const size_t open = readme.find("\n```", heading);
    if (open == std::string::npos) return {};
    const size_t first = readme.find('\n', open + 1) + 1;
    const size_t close = readme.find("\n```", first);
    std::vector<std::string> lines;
    std::istringstream block(readme.substr(first, close - first));
    for (std::string line; std::getline(block, line);)
        lines.push_back(line);
    return lines;
}

// The path a layout line starts with ("host/", "tests/<folder>/", ".ci/run"),
// or "" for an indented line that goes on describing the one above.
std::string LeadingPath(const std::string& line) {
    if (line.empty() || line[0] == ' ') return "";
    return line.substr(0, line.find(' '));
}

TEST(ReadmeIndex, TheLayoutNamesEveryTopLevelFolder) {
    const std::vector<std::string> lines = LayoutLines();
    ASSERT_FALSE(lines.empty()) << "README.md has no code block under \"## Layout\"";
    std::set<std::string> listed;
    for (const std::string& line : lines) {
        const std::string path = LeadingPath(line);
        if (!path.empty()) listed.insert(path.substr(0, path.find('/')));
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(kRoot)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || IsOutputOrHidden(name)) continue;
        EXPECT_TRUE(listed.count(name)) << "the layout in README.md does not list " << name << "/";
    }
}

TEST(ReadmeIndex, TheLayoutNamesOnlyWhatExists) {
    for (const std::string& line : LayoutLines()) {
        std::string path = LeadingPath(line);
        if (path.empty()) continue;
        // "tests/<folder>/" stands for every folder of its kind: its fixed
        // part must exist.
        if (const size_t pattern = path.find('<'); pattern != std::string::npos)
            path.erase(pattern);
        EXPECT_TRUE(fs::exists(kRoot / path))
            << "README.md's layout lists " << path << ", which is not in the tree";
        EXPECT_EQ(line.find("(planned)"), std::string::npos) << line;
    }
}

bool NamesFile(const std::string& readme, const fs::path& file) {
    return readme.find(file.filename().string()) != std::string::npos ||
           readme.find('`' + file.stem().string() + '`') != std::string::npos;
}

// The layout's entries: a path with the text of its line and of the indented
// lines after it.
std::vector<std::pair<std::string, std::string>> LayoutEntries() {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& line : LayoutLines()) {
        const std::string path = LeadingPath(line);
        if (!path.empty())
            entries.emplace_back(path, line.substr(path.size()));
        else if (!entries.empty())
            entries.back().second += " " + line;
    }
    return entries;
}

TEST(ReadmeIndex, EachLayoutLineNamesAFileOfItsFolder) {
    size_t checked = 0;
    for (const auto& [path, text] : LayoutEntries()) {
        // A pattern ("tests/<folder>/") and a file (".ci/run") stand for
        // themselves.
        if (path.find('<') != std::string::npos || !fs::is_directory(kRoot / path)) continue;
        ++checked;
        bool named = false;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kRoot / path)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name == "README.md" || name == "CMakeLists.txt")
                continue;
            if (NamesFile(text, entry.path())) {
                named = true;
                break;
            }
        }
        EXPECT_TRUE(named) << "README.md's line for " << path
                           << " names no file of the folder (by its name, or its unit in "
                              "backticks):"
                           << text;
    }
    EXPECT_GT(checked, 15u);
}

TEST(ReadmeIndex, EverySourceFileIsNamedInAReadme) {
    // The sources, not the tests, samples, scripts and build helpers.
    const std::set<std::string> not_sources = {"tests", "examples", "scripts", "cmake"};
    std::vector<std::string> unnamed;
    size_t sources = 0;
    for (const fs::directory_entry& top : fs::directory_iterator(kRoot)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || IsOutputOrHidden(name) || not_sources.count(name)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path())) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() ||
                (extension != ".h" && extension != ".cpp" && extension != ".inc"))
                continue;
            ++sources;
            bool named = false;
            for (fs::path folder = entry.path().parent_path(); !named && folder != kRoot;
                 folder = folder.parent_path()) {
                const fs::path readme = folder / "README.md";
                named = fs::exists(readme) && NamesFile(ReadText(readme), entry.path());
            }
            if (!named) unnamed.push_back(fs::relative(entry.path(), kRoot).string());
        }
    }
    std::sort(unnamed.begin(), unnamed.end());
    std::string list;
    for (const std::string& path : unnamed)
        list += "\n  " + path;
    EXPECT_GT(sources, 100u) << "the source tree was not found at " << kRoot;
    EXPECT_TRUE(unnamed.empty()) << "no README names these files (by name, or their unit in "
                                    "backticks):"
                                 << list;
}

TEST(ReadmeIndex, AFileIsNamedByItsNameOrItsUnitInBackticks) {
    EXPECT_TRUE(NamesFile("| `XLSRows5.h` | `XLSRows5.cpp` |", "api/XLSRows5.cpp"));
    EXPECT_TRUE(NamesFile("| `control` | the control |", "controls/control.cpp"));
    EXPECT_FALSE(NamesFile("| `control_events` | the events |", "controls/control.cpp"));
    EXPECT_FALSE(NamesFile("the control's events", "controls/control.h"));
}

} // namespace readme_index_test

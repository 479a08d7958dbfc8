// The host's texts of the plug-in: every text key the windows, the plug-in
// and the report code ask the host for ("text.", "column.", "operation.",
// "message." and "extension." keys written as string literals), and every
// text of the base and control libraries (their table of texts and the keys
// they look up with a built-in default), has a text in both language files,
// so that no window shows a bare key or a built-in Polish text in another
// language, and no key stands twice in a file (the later text would silently
// win). The scan itself is checked on a small sample of source text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace language_keys_test {

namespace fs = std::filesystem;

const fs::path kRoot = TAVRO_SOURCE_DIR;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text keys written as string literals (plain or u"..."), each with the
// first place it stands.
std::map<std::string, std::string> KeysInSource(const std::string& text, const std::string& where) {
    static const std::regex key(
        R"re((?:^|[^A-Za-z0-9_"])u?"((?:text|column|operation|message|extension)\.[A-Za-z][A-Za-z0-9_]*)")re");
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), key);
             it != std::sregex_iterator(); ++it)
            keys.emplace((*it)[1].str(), where + ":" + std::to_string(number));
    }
    return keys;
}

// The keys of a language file (key=text lines; "#" starts a comment) whose
// text is not empty.
std::set<std::string> KeysInLanguageFile(const std::string& text) {
    std::set<std::string> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find('=');
        if (equals != std::string::npos && equals > 0 && equals + 1 < line.size())
            keys.insert(line.substr(0, equals));
    }
    return keys;
}

TEST(LanguageKeys, TheScanFindsKeysAsTheCodeWritesThem) {
    struct Case {
        const char* source;
        std::set<std::string> keys;
    };
    const Case cases[] = {
        {R"(label->SetCaption(hostText("text.Selector") + u":");)", {"text.Selector"}},
        {R"({"Type", u"column.Type", u"888", 0, false},)", {"column.Type"}},
        {R"("operation.Any", "operation.Equal",)", {"operation.Any", "operation.Equal"}},
        {R"(askYesNoQuestion(*p, "message.CantWriteFile", name);)", {"message.CantWriteFile"}},
        // Not keys: file names, a key's prefix alone, a key inside a longer text.
        {R"(open("settings.xml"); open("exporter.xml");)", {}},
        {R"(const char* p = "text."; "the text.Selector key")", {}},
    };
    for (const Case& c : cases) {
        std::set<std::string> found;
        for (const auto& [key, where] : KeysInSource(c.source, "x"))
            found.insert(key);
        EXPECT_EQ(found, c.keys) << c.source;
    }
    EXPECT_EQ(KeysInLanguageFile("# a=comment\ntext.A=A\r\ntext.B=\n=x\ntext.C=C\n"),
              (std::set<std::string>{"text.A", "text.C"}));
}

using KeyScan = std::map<std::string, std::string> (*)(const std::string& text,
                                                       const std::string& where);

// The keys the scan finds in the sources of the folders, each with the first
// place it stands.
std::map<std::string, std::string> KeysInFolders(std::initializer_list<const char*> folders,
                                                 KeyScan scan) {
    std::map<std::string, std::string> used;
    for (const char* folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            const std::string where = fs::relative(entry.path(), kRoot).string();
            used.merge(scan(ReadFile(entry.path()), where));
        }
    return used;
}

void ExpectATextInEveryLanguage(const std::map<std::string, std::string>& used) {
    for (const char* language : {"en", "pl"}) {
        const fs::path file = kRoot / "plugin/tavro_data" / (std::string("lang.") + language);
        const std::set<std::string> texts = KeysInLanguageFile(ReadFile(file));
        ASSERT_FALSE(texts.empty()) << file;
        for (const auto& [key, where] : used)
            EXPECT_TRUE(texts.count(key))
                << key << " (used at " << where << ") has no text in " << file.filename().string();
    }
}

TEST(LanguageKeys, EveryKeyTheCodeUsesHasATextInEveryLanguage) {
    const auto used = KeysInFolders({"controls", "grids", "gui", "plugin", "report"}, KeysInSource);
    ASSERT_GT(used.size(), 50u) << "the scan found too few keys to be right";
    ExpectATextInEveryLanguage(used);
}

// The keys of the libraries' texts: the entries of the base library's table
// ({"grid.print", u"Wydrukuj"}) and the keys looked up with a built-in
// default (GetLocalizationText("grid.export_filter", u"...")).
std::map<std::string, std::string> LibraryKeysInSource(const std::string& text,
                                                       const std::string& where) {
    static const std::regex key(R"re((?:\{|GetLocalizationText\()\s*"([a-z]+\.[a-z_]+)",\s*u")re");
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    int number = 0;
    std::string previous;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        // A call may break its line after the key.
        const std::string joined = previous + line;
        for (auto it = std::sregex_iterator(joined.begin(), joined.end(), key);
             it != std::sregex_iterator(); ++it)
            keys.emplace((*it)[1].str(), where + ":" + std::to_string(number));
        previous = line;
    }
    return keys;
}

TEST(LanguageKeys, TheLibrariesTextsAreFoundAsTheCodeWritesThem) {
    const std::string source =
        R"(    {"grid.print", u"Wydrukuj"},                                // 6
    SetCaption(GetLocalizationText("grid.columns_dialog", u"Zarz"));
    SaveDialog->Filter = GetLocalizationText(
        "grid.export_filter", u"Arkusz");
    {"Type", u"column.Type", u"888", 0, false},)";
    std::set<std::string> found;
    for (const auto& [key, where] : LibraryKeysInSource(source, "x"))
        found.insert(key);
    EXPECT_EQ(found,
              (std::set<std::string>{"grid.print", "grid.columns_dialog", "grid.export_filter"}));
}

TEST(LanguageKeys, EveryTextOfTheLibrariesHasATextInEveryLanguage) {
    const auto used = KeysInFolders({"base", "controls", "grids"}, LibraryKeysInSource);
    ASSERT_GT(used.size(), 80u) << "the scan found too few keys to be right";
    ExpectATextInEveryLanguage(used);
}

TEST(LanguageKeys, NoKeyStandsTwiceInALanguageFile) {
    for (const char* language : {"en", "pl"}) {
        const fs::path file = kRoot / "plugin/tavro_data" / (std::string("lang.") + language);
        std::istringstream lines(ReadFile(file));
        std::set<std::string> seen;
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#') continue;
            const std::string key = line.substr(0, line.find('='));
            EXPECT_TRUE(seen.insert(key).second) << key << " twice in " << file.filename().string();
        }
        EXPECT_GT(seen.size(), 50u) << file;
    }
}

} // namespace language_keys_test

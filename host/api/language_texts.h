#pragma once
// A plug-in's texts, loaded from its language file.
//
// A language file is UTF-8 text, one "key=text" per line; the key ends at the
// first "=". Blank lines and lines starting with "#" are skipped, as are
// lines without "=". In a text, "\n" stands for a line break, "\t" for a tab
// and "\\" for a backslash. A byte-order mark at the start is skipped and a
// carriage return at the end of a line dropped. A key given twice keeps its
// last text.
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvana::api {

class LanguageTexts {
public:
    // Replaces the texts with those of the file; false (texts unchanged) when
    // the file cannot be read.
    bool load(const std::string& path);
    // Parses the content of a language file.
    void parse(std::string_view content);

    // The text of the key. A key the file lacks gives the key itself, so that
    // a missing text shows where it belongs. The text stays valid until the
    // next load.
    const char16_t* get(const char* key);
    size_t size() const { return texts_.size(); }

private:
    std::unordered_map<std::string, std::u16string> texts_;
    std::unordered_map<std::string, std::u16string> missing_;
};

} // namespace orvana::api

/*
 * Reads a plug-in's language file into memory and splits it into keys and UTF-16 texts, which
 * lookups hand out as pointers into the object's own maps. Loading touches the maps only once the
 * read has succeeded; parsing empties them first, which ends the life of the pointers given out
 * before.
 */
#include "host/api/language_texts.h"

#include <fstream>
#include <iterator>

#include "host/api/host_text.h"

namespace orvana::api {

namespace {

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to pair with and is kept, which also stops
        // the read below from passing the end.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        default: // not an escape: kept as written
            out += '\\';
            out += text[i];
        }
    }
    return out;
}

} // namespace

bool LanguageTexts::load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return false;
    parse(content);
    return true;
}

void LanguageTexts::parse(std::string_view content) {
    texts_.clear();
    missing_.clear();
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0) continue;
        // Unescaping follows the split, so an escaped line break cannot end a line: "a=x\ny=z"
        // gives key "a" and the two lines "x" and "y=z".
        texts_[std::string(line.substr(0, equals))] =
            utf8_to_wide(unescape(line.substr(equals + 1)));
    }
}

const char16_t* LanguageTexts::get(const char* key) {
    if (!key) return u"";
    const auto found = texts_.find(key);
    if (found != texts_.end()) return found->second.c_str();
    // Absent keys are stored so that the returned pointer outlives the call; elements stay in
    // place when the map grows.
    auto [entry, added] = missing_.try_emplace(key);
    if (added) entry->second = utf8_to_wide(key);
    return entry->second.c_str();
}

} // namespace orvana::api

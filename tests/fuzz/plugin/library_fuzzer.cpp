// The template and selector library folders on arbitrary bytes, laid out
// as files in a program folder and a user folder. The input is a list of
// entries, each a header line and the file's contents up to the next
// header:
//   --- <kind> <folder> <extension> <number>
// kind "item" (named after the GUID numbered <number>), "ITEM" (the same
// with the extension in upper case), "other" (a name that is no GUID),
// "bak" (another extension) or "folder" (a folder named like an item);
// folder "program" or "user"; extension "tvt" (templates) or "tvs"
// (selectors); an entry that names a file where a folder of that name is
// (or the other way round) is skipped. Both libraries load the folders
// whatever they hold; every
// item they keep comes from a file named after its GUID and, saved, loads
// again and saves the same text.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/win/code_page.h"
#include "plugin/library.h"
#include "report/exporter/exporter.h"
#include "report/objects/info.h"
#include "report/predicate/selector.h"
#include "tests/fuzz/common/scratch_folder.h"

namespace {

enum class EntryKind : uint8_t {
    Item,
    ItemUpperCase,
    OtherName,
    OtherExtension,
    Folder,
    kMaxValue = Folder
};

std::string Saved(const library::Object& item) {
    std::ostringstream out;
    if (!item.saveToStream(out)) std::abort();
    return out.str();
}

template <class T> void CheckItems(const typename library::Library<T>::Map& items) {
    for (const auto& [guid, item] : items) {
        if (std::memcmp(&guid, &item->guid, sizeof guid) != 0)
            std::abort(); // kept under another GUID
        const std::string first = Saved(*item);
        T again;
        std::istringstream in(first);
        if (!again.loadFromStream(in)) std::abort();
        if (Saved(again) != first) std::abort();
    }
}

template <class T>
void LoadLibrary(const std::filesystem::path& program, const std::filesystem::path& user,
                 const char16_t* extension, size_t files) {
    objects::Info info;
    library::Library<T> library(info);
    try {
        library.load(win::utf8_to_wide(program.string()), win::utf8_to_wide(user.string()),
                     extension);
    } catch (const library::CantLoadFromPathException&) {
        std::abort(); // both folders are there and readable
    }
    if (library.programItems.size() + library.userItems.size() > files) std::abort();
    CheckItems<T>(library.programItems);
    CheckItems<T>(library.userItems);
}

// The header's words; empty for a line that is no header.
std::vector<std::string> HeaderWords(std::string_view line) {
    std::vector<std::string> words;
    if (line.substr(0, 4) != "--- ") return words;
    std::istringstream in{std::string(line.substr(4))};
    for (std::string word; in >> word;)
        words.push_back(word);
    if (words.size() != 4) words.clear();
    return words;
}

struct Entry {
    std::vector<std::string> header;
    std::string_view contents;
};

// The input split at its header lines (at most 16 entries); what comes
// before the first header is no file's.
std::vector<Entry> Entries(std::string_view input) {
    std::vector<Entry> entries;
    size_t contentStart = 0;
    for (size_t at = 0; at < input.size();) {
        const size_t end = std::min(input.find('\n', at), input.size());
        std::vector<std::string> words = HeaderWords(input.substr(at, end - at));
        if (!words.empty()) {
            if (!entries.empty())
                entries.back().contents =
                    input.substr(contentStart, at - 1 - std::min(contentStart, at - 1));
            if (entries.size() == 16) return entries;
            entries.push_back({std::move(words), {}});
            contentStart = std::min(end + 1, input.size());
        }
        at = end + 1;
    }
    if (!entries.empty()) entries.back().contents = input.substr(contentStart);
    return entries;
}

// Writes the entry into its folder; false for a header it does not know and
// for an entry that names a file where a folder of that name is, or a folder
// where a file is: a folder can't hold both, so such an entry is skipped.
bool WriteEntry(const std::vector<std::string>& header, std::string_view contents,
                const std::filesystem::path& root) {
    const std::string& kind = header[0];
    if (header[1] != "program" && header[1] != "user") return false;
    if (header[2] != "tvt" && header[2] != "tvs") return false;
    win::GUID guid{};
    guid.Data1 = uint32_t(std::strtoul(header[3].c_str(), nullptr, 10));
    std::string name =
        win::wide_to_utf8(library::itemPath(u"", guid, win::utf8_to_wide(header[2])));
    if (kind == "ITEM") {
        for (size_t i = name.size() - 3; i < name.size(); ++i)
            name[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
    } else if (kind == "other") {
        name = "x" + name;
    } else if (kind == "bak") {
        name += ".bak";
    } else if (kind == "folder") {
        const std::filesystem::path folder = root / header[1] / name;
        std::error_code error;
        if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error))
            return false;
        std::filesystem::create_directories(folder);
        return false;
    } else if (kind != "item") {
        return false;
    }
    const std::filesystem::path file = root / header[1] / name;
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) return false;
    fuzz_files::WriteFile(file, contents);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_files::ScratchFolder& scratch = fuzz_files::Scratch();
    scratch.clear();
    const auto program = scratch.path() / "program";
    const auto user = scratch.path() / "user";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(user);

    size_t files = 0;
    for (const Entry& entry : Entries(std::string_view(reinterpret_cast<const char*>(data), size)))
        if (WriteEntry(entry.header, entry.contents, scratch.path())) ++files;
    LoadLibrary<exporter::Exporter>(program, user, u"tvt", files);
    LoadLibrary<predicate::Selector>(program, user, u"tvs", files);
    return 0;
}

#pragma once
// Helpers shared by the package tests: byte streams from texts, fixtures,
// temporary folders and real client programs started with an argument vector.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/wide_string.h"
#include "workbook/package/Streams.h"
#include "workbook/package/XLSZip5.h"
#include "workbook/package/xpgPUtils.h"

extern char** environ;

namespace package_test {

inline std::string Utf8(const UnicodeString& text) {
    return win::wide_to_utf8(text);
}
inline UnicodeString U(const std::string& utf8) {
    return win::utf8_to_wide(utf8);
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The declaration every document of a package starts with.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";

// A package document read from a text, and written back to one.
template <class Doc> void Load(Doc& doc, const std::string& xml) {
    TMemoryStream s(xml);
    doc.LoadFromStream(s);
}
template <class Doc> std::string Save(Doc& doc) {
    TMemoryStream s;
    doc.SaveToStream(s);
    return s.AsString();
}

inline std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "package" / name;
}

// A fresh folder below the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavro_pkg_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct RunResult {
    int status = -1;
    std::string output;
};

// Runs a program with its arguments (no shell) and collects its output.
inline RunResult RunProgram(const std::vector<std::string>& argv,
                            const std::filesystem::path& outputFile) {
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    RunResult result;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.output = ReadFile(outputFile);
    return result;
}

// The message of the exception the action raises; empty when it raises none.
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

inline bool HaveProgram(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// An archive holding the entries in order.
inline std::string MakeZip(const Entries& entries) {
    TMemoryStream out;
    TXLSZipArchive zip;
    zip.OpenWrite(out);
    for (auto& [name, data] : entries) {
        TMemoryStream source(data);
        zip.AddStream(U(name), source);
    }
    zip.Close();
    return out.AsString();
}

// Every entry of an archive, in order.
inline Entries ReadZip(const std::string& bytes) {
    TMemoryStream stream(bytes);
    TXLSZipArchive zip;
    zip.OpenRead(stream);
    Entries entries;
    for (int i = 0; i < zip.Count(); ++i) {
        TMemoryStream out;
        zip.GetItems(i)->_SaveToStream(out);
        entries.push_back({Utf8(zip.GetItems(i)->GetName()), out.AsString()});
    }
    return entries;
}

// A relationships part with (id, type, target) triples; "!" before a target
// makes it external.
inline std::string Rels(const std::vector<std::array<std::string, 3>>& relationships) {
    std::string xml = "<?xml version=\"1.0\"?>\n<Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (auto& r : relationships) {
        bool external = !r[2].empty() && r[2][0] == '!';
        xml += "<Relationship Id=\"" + r[0] + "\" Type=\"" + r[1] + "\" Target=\"" +
               (external ? r[2].substr(1) : r[2]) + "\"" +
               (external ? " TargetMode=\"External\"" : "") + "/>";
    }
    return xml + "</Relationships>";
}

inline std::string OfficeRelType(const std::string& name) {
    return "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + name;
}

} // namespace package_test

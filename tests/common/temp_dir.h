#pragma once
// Files and folders for tests: whole files read and written, a fresh temporary
// folder removed with everything in it at the end of the test, and an
// environment variable set for one scope. A folder or file that can't be made
// raises std::runtime_error naming it, which fails the test that needed it
// (GoogleTest reports the exception) instead of running on with a bad path.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

// The whole content of a file; empty when it is missing or unreadable.
inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the bytes as the whole content of the file, making its folders;
// returns the file's path.
inline std::filesystem::path write_file(const std::filesystem::path& file,
                                        const std::string& bytes) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("can't write the test file " + file.string());
    return file;
}

class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavro-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("can't make a temporary folder from " + pattern + ": " +
                                     std::strerror(errno));
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A name inside the folder.
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The folder as UTF-16 with a trailing '/'.
    std::u16string wide() const { return path_.u16string() + u'/'; }
    std::u16string wide(const std::string& name) const { return (path_ / name).u16string(); }
    // Writes a file in the folder (folders made) and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& content) const {
        return write_file(path_ / name, content);
    }
    // How many files and folders the folder holds (temporary files left
    // behind show here).
    int entries() const {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path_))
            ++n;
        return n;
    }
    // The permission bits of a file (0 when it is missing).
    static unsigned mode(const std::filesystem::path& file) {
        struct stat s {};
        return stat(file.c_str(), &s) == 0 ? s.st_mode & 07777 : 0;
    }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool had_ = false;
};

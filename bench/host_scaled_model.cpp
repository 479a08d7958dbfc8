#include "bench/host_scaled_model.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/win/code_page.h"
#include "platform/win/temp_file.h"

namespace orvana::bench {

namespace {

// The largest scaled model made (and input read): 4 GiB.
constexpr std::uint64_t kMaxScaledBytes = std::uint64_t(4) << 30;

const char kGuidAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

int guid_digit(char c) {
    const char* at = std::strchr(kGuidAlphabet, c);
    return c && at ? int(at - kGuidAlphabet) : -1;
}

bool is_guid(std::string_view text) {
    if (text.size() != 22) return false;
    for (char c : text) {
        if (guid_digit(c) < 0) return false;
    }
    return true;
}

// The records of the DATA section: [begin, end) of the text.
void data_section(const std::string& ifc, std::size_t& begin, std::size_t& end) {
    begin = ifc.find("DATA;");
    end = ifc.rfind("ENDSEC;");
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        throw std::runtime_error("the model has no DATA section");
    }
    begin += 5;
}

// A GlobalId of its own for the record numbered `id` in the output: the
// number in base 64 behind a first character of 4, which a 128-bit GlobalId
// (first character 0 to 3) never has.
void made_guid(std::uint64_t id, std::string& out) {
    char guid[22];
    guid[0] = kGuidAlphabet[4];
    for (int i = 21; i >= 1; --i) {
        guid[i] = kGuidAlphabet[id % 64];
        id /= 64;
    }
    out.append(guid, sizeof guid);
}

// The end of the record that starts at `at`: the position after its ';'
// (texts in quotes may hold one), or the end of the data.
std::size_t record_end(std::string_view data, std::size_t at) {
    bool quoted = false;
    for (; at < data.size(); ++at) {
        if (data[at] == '\'') {
            quoted = !quoted; // '' inside a text closes and opens it again
        } else if (data[at] == ';' && !quoted) {
            return at + 1;
        }
    }
    return data.size();
}

// The record at `at` ("#id = TYPE(...);"): its number and its type as
// written; false when the text there is no record.
bool record_head(std::string_view data, std::size_t at, std::uint64_t& id, std::string_view& type) {
    if (at + 1 >= data.size() || data[at] != '#' || data[at + 1] < '0' || data[at + 1] > '9')
        return false;
    id = 0;
    ++at;
    while (at < data.size() && data[at] >= '0' && data[at] <= '9')
        id = id * 10 + std::uint64_t(data[at++] - '0');
    auto blanks = [&] {
        while (at < data.size() &&
               (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n'))
            ++at;
    };
    blanks();
    if (at >= data.size() || data[at] != '=') return false;
    ++at;
    blanks();
    const std::size_t begin = at;
    while (at < data.size() &&
           (std::isalnum(static_cast<unsigned char>(data[at])) || data[at] == '_'))
        ++at;
    type = data.substr(begin, at - begin);
    return !type.empty();
}

bool is_project(std::string_view type) {
    constexpr std::string_view kProject = "IFCPROJECT";
    if (type.size() != kProject.size()) return false;
    for (std::size_t i = 0; i < type.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(type[i])) != kProject[i]) return false;
    }
    return true;
}

// The numbers of the file's project records.
std::vector<std::uint64_t> project_records(std::string_view data) {
    std::vector<std::uint64_t> projects;
    std::size_t at = 0;
    while (at < data.size()) {
        while (at < data.size() && data[at] != '#' && data[at] != '\'' && data[at] != ';')
            ++at;
        if (at >= data.size()) break;
        std::uint64_t id = 0;
        std::string_view type;
        if (data[at] == '#' && record_head(data, at, id, type) && is_project(type))
            projects.push_back(id);
        at = record_end(data, at);
    }
    return projects;
}

// Copies the data with every record number moved by `offset`; for copies
// after the first, the GlobalId (a 22-character first argument) of each
// record is made from its new number, and the project records are left out:
// what referred to them refers to the first copy's, so that the model has
// one project, as a file must.
void copy_data(std::string_view data, std::uint64_t offset, int copy,
               const std::vector<std::uint64_t>& projects, std::string& out) {
    enum { Plain, AfterEquals, FirstArgument } state = Plain;
    bool in_record = false;   // between a record's '=' and its ';'
    std::uint64_t record = 0; // the new number of the record being copied
    std::size_t i = 0;
    auto is_project_record = [&](std::uint64_t id) {
        return std::find(projects.begin(), projects.end(), id) != projects.end();
    };
    while (i < data.size()) {
        char c = data[i];
        if (!in_record && c == '#' && copy > 0) {
            std::uint64_t id = 0;
            std::string_view type;
            if (record_head(data, i, id, type) && is_project_record(id)) {
                i = record_end(data, i);
                while (i < data.size() && (data[i] == '\r' || data[i] == '\n'))
                    ++i;
                continue;
            }
        }
        if (c == '\'') {
            std::size_t end = i + 1;
            while (end < data.size()) {
                if (data[end] != '\'') {
                    ++end;
                } else if (end + 1 < data.size() && data[end + 1] == '\'') {
                    end += 2;
                } else {
                    break;
                }
            }
            std::string_view text = data.substr(i + 1, end - i - 1);
            out += '\'';
            if (state == FirstArgument && copy > 0 && is_guid(text)) {
                made_guid(record, out);
            } else {
                out.append(text);
            }
            out += '\'';
            state = Plain;
            i = end + 1;
            continue;
        }
        if (c == '#' && i + 1 < data.size() && data[i + 1] >= '0' && data[i + 1] <= '9') {
            std::uint64_t id = 0;
            ++i;
            while (i < data.size() && data[i] >= '0' && data[i] <= '9')
                id = id * 10 + std::uint64_t(data[i++] - '0');
            // A reference to a project of a later copy names the first copy's.
            const bool to_project = copy > 0 && in_record && is_project_record(id);
            out += '#';
            out += std::to_string(to_project ? id : id + offset);
            if (!in_record) record = id + offset; // "#id=" starts a record
            continue;
        }
        if (c == ';') in_record = false;
        if (c == '=' && !in_record) {
            in_record = true;
            state = AfterEquals;
        } else if (c == '(' && state == AfterEquals) {
            state = FirstArgument;
        } else if (state == FirstArgument && c != ' ') {
            state = Plain;
        }
        out += c;
        ++i;
    }
}

// The whole content of a regular file; false with the reason.
bool read_whole(const std::string& path, std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        std::uint64_t(st.st_size) > kMaxScaledBytes) {
        error = "cannot read " + path +
                (fd < 0 ? std::string(": ") + std::strerror(errno)
                        : std::string(": not a file of a model's size"));
        if (fd >= 0) ::close(fd);
        return false;
    }
    text.resize(std::size_t(st.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot read " + path +
                    (n < 0 ? std::string(": ") + std::strerror(errno)
                           : std::string(": it got shorter"));
            ::close(fd);
            return false;
        }
        done += std::size_t(n);
    }
    ::close(fd);
    return true;
}

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

std::string scale_model(const std::string& ifc, int copies) {
    if (copies < 1 || copies > 1000) throw std::runtime_error("from 1 to 1000 copies");
    if (ifc.size() > kMaxScaledBytes / std::size_t(copies))
        throw std::runtime_error("the scaled model would be larger than 4 GiB");
    std::size_t begin = 0, end = 0;
    data_section(ifc, begin, end);
    std::string_view data(ifc.data() + begin, end - begin);
    // Record numbers of copy k start above those of all copies before it.
    std::uint64_t largest = 0;
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] != '#' || data[i + 1] < '0' || data[i + 1] > '9') continue;
        std::uint64_t id = 0;
        std::size_t j = i + 1;
        while (j < data.size() && data[j] >= '0' && data[j] <= '9')
            id = id * 10 + std::uint64_t(data[j++] - '0');
        if (id > largest) largest = id;
    }
    const std::uint64_t stride = largest;
    const std::vector<std::uint64_t> projects = project_records(data);
    std::string out;
    out.reserve(ifc.size() * std::size_t(copies) + 1024);
    out.append(ifc, 0, begin);
    for (int k = 0; k < copies; ++k)
        copy_data(data, stride * std::uint64_t(k), k, projects, out);
    out.append(ifc, end, std::string::npos);
    return out;
}

bool write_scaled_model(int copies, const std::string& in, const std::string& out,
                        std::string& error) {
    std::string text;
    if (!read_whole(in, text, error)) return false;
    std::string scaled;
    try {
        scaled = scale_model(text, copies);
    } catch (const std::exception& failure) {
        error = in + ": " + failure.what();
        return false;
    }
    const std::string cannot_write = "cannot write " + out;
    struct stat st {};
    if (::stat(out.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A device or a pipe takes the bytes as they come.
        const int fd = ::open(out.c_str(), O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && write_all(fd, scaled);
        const bool closed = fd >= 0 && ::close(fd) == 0;
        if (written && closed) return true;
        error = cannot_write + ": " + std::strerror(errno);
        return false;
    }
    const std::size_t slash = out.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : out.substr(0, slash);
    std::u16string temporary;
    const int fd =
        win::open_unique_file(win::utf8_to_wide(folder), u".scaled-", u".tmp", temporary);
    if (fd < 0) {
        error = cannot_write + ": " + std::strerror(errno);
        return false;
    }
    const std::string temporary_path = win::wide_to_utf8(temporary);
    bool done = write_all(fd, scaled) && ::fchmod(fd, 0644) == 0;
    done = ::close(fd) == 0 && done;
    done = done && std::rename(temporary_path.c_str(), out.c_str()) == 0;
    if (!done) {
        error = cannot_write + ": " + std::strerror(errno);
        ::unlink(temporary_path.c_str());
    }
    return done;
}

} // namespace orvana::bench

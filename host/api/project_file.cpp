/*
 * Packs the models list and the plug-ins' entries into a zip archive with minizip and unpacks them
 * again. Reading walks the archive once: an entry's stated sizes are checked, its bytes are
 * inflated, and it is then parsed as the models list or kept as a plug-in's entry. Writing turns
 * the model paths into text and deflates it and the entries into a temporary file that takes the
 * target's place. Both directions find the project's folder through folder_of, so a project moved
 * together with the models below its folder still finds them.
 */
#include "host/api/project_file.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

#include "host/api/host_text.h"
#include "platform/win/temp_file.h"

namespace orvana::api {

namespace fs = std::filesystem;

namespace {

// Closes the archive on every return from read_project_file; unique_ptr does not call it for the
// null of a failed open.
struct CloseReader {
    void operator()(void* archive) const { unzClose(archive); }
};
using Reader = std::unique_ptr<void, CloseReader>;

// Made absolute first, since a bare "a.orv" has an empty parent path.
fs::path folder_of(const std::string& project) {
    return fs::absolute(fs::path(project)).parent_path();
}

// The models entry: one path per line, relative to the project's folder
// where the model lies in it or below.
std::string models_text(const std::string& project, const std::vector<std::string>& models) {
    // Both paths are normalized because lexically_relative compares them part by part, without
    // looking at the disk.
    const fs::path folder = folder_of(project).lexically_normal();
    std::string text;
    for (const std::string& model : models) {
        const fs::path full = fs::absolute(fs::path(model)).lexically_normal();
        const fs::path relative = full.lexically_relative(folder);
        // For the project /work/p.orv, /work/sub/a.ifc becomes "sub/a.ifc"; /data/b.ifc would be
        // "../data/b.ifc" and is written in full. The first part is compared whole, so a folder
        // named "..x" still counts as inside. An empty result means that no relative path exists.
        const bool inside = !relative.empty() && *relative.begin() != "..";
        text += (inside ? relative : full).generic_string();
        text += '\n';
    }
    return text;
}

std::vector<std::string> models_of(const std::string& project, std::string_view text) {
    const fs::path folder = folder_of(project);
    std::vector<std::string> models;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break leaves end at npos: the line is then the whole rest,
        // and clearing the text ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        const fs::path path{std::string(line)};
        // In a project in /work, "sub/a.ifc" gives /work/sub/a.ifc, while a full path is only
        // normalized.
        models.push_back((path.is_absolute() ? path : folder / path).lexically_normal().string());
    }
    return models;
}

// Reads the current entry whole; false when it is short, longer than its
// stated size or damaged. Nothing is inflated past the stated size.
bool read_entry(void* archive, uint64_t size, std::vector<uint8_t>& bytes) {
    if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
    bytes.clear();
    uint8_t chunk[65536];
    int read = 0;
    bool longer = false;
    while ((read = unzReadCurrentFile(archive, chunk, sizeof chunk)) > 0) {
        // Checked before the insert, so bytes never grows beyond size and the subtraction cannot
        // wrap.
        if (uint64_t(read) > size - bytes.size()) {
            longer = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + read);
    }
    // Reached after a break too, so the entry is closed on every path once it was opened.
    const int closed = unzCloseCurrentFile(archive); // UNZ_CRCERROR for a wrong check sum
    // A negative read is an inflate error; the comparison of sizes catches data that ends early.
    return !longer && read == 0 && closed == UNZ_OK && bytes.size() == size;
}

// Why the entry's stated sizes are refused before it is inflated; empty when
// they are not. `so_far` is what the entries before it inflated to.
std::string refused_sizes(const unz_file_info64& info, uint64_t so_far) {
    const uint64_t size = info.uncompressed_size;
    if (size > max_project_bytes) return "it is larger than 256 MiB";
    // Compares with what is left instead of adding, so a huge stated size cannot overflow the sum.
    // After 200 MiB, 56 MiB are left and an entry of 60 MiB is refused. The caller adds accepted
    // sizes only, which keeps so_far within the limit.
    if (size > max_project_bytes - so_far) return "the entries together are larger than 256 MiB";
    // Method 0 is stored data, which does not inflate. An entry of 10 MiB stored in 40 KiB has the
    // ratio 256 and is refused. The division drops the remainder, so 200.9 still passes; the 1
    // stands in for a stored size of 0, which would divide by zero.
    if (size > max_plain_ratio_from && info.compression_method != 0 &&
        size / std::max<uint64_t>(info.compressed_size, 1) > max_compression_ratio)
        return "it inflates " + std::to_string(size / std::max<uint64_t>(info.compressed_size, 1)) +
               " times its stored size, as only a compression bomb does";
    return {};
}

zip_fileinfo dated_now() {
    zip_fileinfo info{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) {
        info.tmz_date.tm_sec = local.tm_sec;
        info.tmz_date.tm_min = local.tm_min;
        info.tmz_date.tm_hour = local.tm_hour;
        info.tmz_date.tm_mday = local.tm_mday;
        info.tmz_date.tm_mon = local.tm_mon;
        // std::tm counts years from 1900, so 124 becomes 2024; months count from 0 on both sides
        // and need no change.
        info.tmz_date.tm_year = local.tm_year + 1900;
    }
    return info;
}

bool write_entry(void* archive, const std::string& name, const void* bytes, size_t size) {
    const zip_fileinfo info = dated_now();
    // Names are UTF-8: general purpose flag bit 11 says so.
    constexpr unsigned long utf8_names = 1u << 11;
    // The negative window size asks for raw deflate without a zlib header, as zip entries need.
    // The last argument turns on zip64 for data whose size does not fit the plain 32-bit field.
    if (zipOpenNewFileInZip4_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0, utf8_names,
                                size >= 0xFFFFFFFFu) != ZIP_OK)
        return false;
    const auto* next = static_cast<const uint8_t*>(bytes);
    bool written = true;
    while (written && size > 0) {
        // minizip takes the length as an unsigned int, so larger data goes in pieces: 2.5 GiB are
        // written as 1, 1 and 0.5 GiB.
        const unsigned piece = static_cast<unsigned>(std::min<size_t>(size, 1u << 30));
        written = zipWriteInFileInZip(archive, next, piece) == ZIP_OK;
        next += piece;
        size -= piece;
    }
    // The close stands first in the condition so that it runs even after a failed write.
    return zipCloseFileInZip(archive) == ZIP_OK && written;
}

} // namespace

bool is_project_path(std::string_view path) {
    // Keeps size() - 4 from wrapping for short paths; the bare name ".orv" passes.
    if (path.size() < 4) return false;
    std::string extension(path.substr(path.size() - 4));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return extension == ".orv";
}

bool read_project_file(const std::string& path, ProjectContent& content, std::string& error) {
    Reader archive(unzOpen64(path.c_str()));
    if (!archive) {
        error = "cannot open the project " + path + ": it is missing or not a zip archive";
        return false;
    }
    // Filled apart and moved out at the end, so content stays unchanged when reading fails.
    ProjectContent read;
    bool has_models = false;
    uint64_t inflated = 0; // by the entries read so far
    for (int step = unzGoToFirstFile(archive.get()); step != UNZ_END_OF_LIST_OF_FILE;
         step = unzGoToNextFile(archive.get())) {
        unz_file_info64 info{};
        char name[4096];
        if (step != UNZ_OK || unzGetCurrentFileInfo64(archive.get(), &info, name, sizeof name,
                                                      nullptr, 0, nullptr, 0) != UNZ_OK) {
            error = "cannot read the project " + path + ": its list of entries is damaged";
            return false;
        }
        Automation::ProjectEntry entry;
        entry.name = name;
        const std::string refused = refused_sizes(info, inflated);
        if (!refused.empty()) {
            error = "cannot read the project " + path + ": the entry " + entry.name +
                    " is refused: " + refused;
            return false;
        }
        // The stated size can be counted in advance because read_entry accepts nothing but exactly
        // that many bytes.
        inflated += info.uncompressed_size;
        if (!read_entry(archive.get(), info.uncompressed_size, entry.bytes)) {
            error = "cannot read the project " + path + ": the entry " + entry.name + " is damaged";
            return false;
        }
        // The host's entry stays out of entries, since write_project_file makes it anew from
        // models; kept here as well, it would be written twice.
        if (entry.name == models_entry_name) {
            has_models = true;
            read.models =
                models_of(path, std::string_view(reinterpret_cast<const char*>(entry.bytes.data()),
                                                 entry.bytes.size()));
        } else if (!entry.name.empty() && entry.name.back() != '/') {
            read.entries.push_back(std::move(entry));
        }
    }
    // A models entry with nothing but blank lines counts as none.
    if (!has_models || read.models.empty()) {
        error = "the project " + path + " names no model file";
        return false;
    }
    content = std::move(read);
    return true;
}

bool write_project_file(const std::string& path, const ProjectContent& content,
                        std::string& error) {
    const fs::path target = fs::absolute(fs::path(path));
    // The same folder keeps both names on one file system, which rename needs.
    const std::u16string temporary_name = win::create_unique_file(
        utf8_to_wide(target.parent_path().string()), u".orvana-save-", u".tmp");
    if (temporary_name.empty()) {
        error = "cannot save the project " + path + ": its folder cannot be written";
        return false;
    }
    const std::string temporary = wide_to_utf8(temporary_name);
    void* archive = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
    bool written = archive != nullptr;
    if (written) {
        const std::string models = models_text(path, content.models);
        written =
            write_entry(archive, std::string(models_entry_name), models.data(), models.size());
        for (const Automation::ProjectEntry& entry : content.entries) {
            if (!written) break;
            written = write_entry(archive, entry.name, entry.bytes.data(), entry.bytes.size());
        }
        // zipClose writes the archive's directory and frees the handle, so it runs after a failed
        // entry too, and its own failure also counts.
        written = zipClose(archive, nullptr) == ZIP_OK && written;
    }
    std::error_code failure;
    if (written) {
        // The temporary file is private to its maker; the project gets the
        // rights of the file it replaces, or those of an ordinary new file.
        const fs::file_status old = fs::status(target, failure);
        const fs::perms rights = fs::exists(old)
                                     ? old.permissions()
                                     : fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::others_read;
        fs::permissions(temporary, rights, failure);
        fs::rename(temporary, target, failure);
    }
    if (!written || failure) {
        fs::remove(temporary, failure);
        error = "cannot save the project " + path + ": writing it failed";
        return false;
    }
    return true;
}

} // namespace orvana::api

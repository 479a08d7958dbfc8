/*
 * Reads and writes entries of a zip archive on disk, each under prefix + name. The reader
 * remembers which entry it located, so that listing the archive can return to it. The writer works
 * on a temporary file: begin_write_orv and write_orv note errors of the archive in failed_, and
 * commit decides once whether that file replaces the target or is removed. The destructor commits
 * as well, so a writer that just goes out of scope still delivers its entries.
 */
#include "plugin_sdk/file_orv.h"

#include <filesystem>
#include <stdexcept>

#include "base/zip_file.h"
#include "base/zip_write_file.h"
#include "platform/win/code_page.h"
#include "platform/win/temp_file.h"

namespace fs = std::filesystem;

FileORVReader::FileORVReader(const UnicodeString& path, const UnicodeString& entry_prefix)
    : prefix(entry_prefix) {
    if (!path.empty()) archive = std::make_unique<Zip_File>(path, nullptr);
}

FileORVReader::~FileORVReader() = default;

bool FileORVReader::begin_read_orv(const char16_t* name) {
    if (!archive || !name) return false;
    const std::string entry = win::wide_to_utf8(prefix + name);
    if (!archive->goto_file(entry.c_str())) return false;
    located_ = entry;
    size_ = archive->current_size();
    return true;
}

uint32_t FileORVReader::read_orv(void* buffer, uint32_t size) {
    if (!archive || located_.empty() || !buffer || size == 0) return 0;
    return archive->read_current_file(buffer, size);
}

uint32_t FileORVReader::get_orv_size() {
    return archive ? size_ : 0;
}

void FileORVReader::get_file_list(std::vector<UnicodeString>& names) {
    // Emptied before the archive is checked, so that a reader without archive doesn't leave the
    // caller's old names in the list.
    names.clear();
    if (!archive) return;
    for (bool more = archive->goto_first_file(); more; more = archive->goto_next_file())
        names.push_back(win::utf8_to_wide(archive->current_name()));
    // Walking the list moved away from the located entry: back to its start.
    if (!located_.empty() && !archive->goto_file(located_.c_str())) located_.clear();
}

FileORVWriter::FileORVWriter(const UnicodeString& path, const UnicodeString& entry_prefix,
                             bool create)
    : prefix(entry_prefix) {
    if (path.empty()) return;
    path_ = win::wide_to_utf8(path);
    const fs::path target(path_);
    std::error_code failure;
    // The temporary file must be in the target's folder, since a rename can't cross file systems.
    // A bare name such as "out.orv" has no parent path and uses the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    temporary_ = win::wide_to_utf8(
        win::create_unique_file(win::utf8_to_wide(folder.string()), u".orv-", u".tmp"));
    if (temporary_.empty()) return;
    if (!create) {
        // Without overwrite_existing the copy would fail on a temporary file that is already
        // there. A missing target makes the copy fail too, which leaves the writer without
        // archive.
        fs::copy_file(target, temporary_, fs::copy_options::overwrite_existing, failure);
        if (failure) {
            fs::remove(temporary_, failure);
            temporary_.clear();
            return;
        }
    }
    try {
        archive = std::make_unique<Zip_Write_File>(win::utf8_to_wide(temporary_), create, nullptr);
    } catch (const std::exception&) {
        fs::remove(temporary_, failure);
        temporary_.clear();
    }
}

FileORVWriter::~FileORVWriter() {
    commit();
}

bool FileORVWriter::commit() {
    if (committed_) return commit_result_;
    // Set before the work, so that the destructor's call after an explicit commit only returns the
    // stored result.
    committed_ = true;
    if (!archive) return false;
    // A zip's directory is written at its end, so closing can still fail and has to be finished
    // before the file may take the target's place.
    if (!archive->close()) failed_ = true;
    archive.reset();
    std::error_code failure;
    if (!failed_) {
        // The temporary file is private to its maker; the archive gets the
        // rights of the file it replaces, or those of an ordinary new file.
        const fs::file_status old = fs::status(path_, failure);
        // A target that doesn't exist yet gives 0644: its owner reads and writes, all others read.
        const fs::perms rights = fs::exists(old)
                                     ? old.permissions()
                                     : fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::others_read;
        // The rights are set before the rename, so the file never stands at path with the
        // temporary file's rights. If they can't be set, the rename is left out and the commit
        // fails.
        fs::permissions(temporary_, rights, failure);
        if (!failure) fs::rename(temporary_, path_, failure);
        if (failure) failed_ = true;
    }
    if (failed_) fs::remove(temporary_, failure);
    commit_result_ = !failed_;
    return commit_result_;
}

bool FileORVWriter::begin_write_orv(const char16_t* name) {
    if (!archive || !name) return false;
    try {
        archive->begin_write_file(win::wide_to_utf8(prefix + name).c_str());
        return true;
    } catch (const std::exception&) {
        // The failure stays for the writer's lifetime: if the second of three entries is refused,
        // commit drops all three and path keeps its old content.
        failed_ = true;
        return false;
    }
}

bool FileORVWriter::write_orv(const void* buffer, uint32_t size) {
    // These refusals don't touch failed_, so a call with size 0 answers false but doesn't spoil
    // the commit.
    if (!archive || !buffer || size == 0) return false;
    try {
        archive->write_file(buffer, size);
        return true;
    } catch (const std::exception&) {
        failed_ = true;
        return false;
    }
}

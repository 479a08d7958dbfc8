/*
 * Wraps the Windows layer's file search and answers questions about single files with it. The
 * constructor makes the first step and Next() the later ones; both record in found whether an
 * entry is there, and the getters test it before they read the search's data. The free functions
 * each run a short search of their own and look at its first entry only.
 */
#include "base/find_file.h"

#include <fcntl.h>

#include <cstdio>
#include <ctime>

#include "base/path_buffers.h"
#include "platform/win/code_page.h"

Find_File::Find_File(const char16_t* mask, uint32_t attributes) {
    // A null or empty mask starts no search and leaves found false.
    found = mask && *mask && search.first(mask, attributes);
}

bool Find_File::Next() {
    // Once found is false the search isn't asked again, so further calls keep returning false.
    if (found) found = search.next();
    return found;
}

const char16_t* Find_File::get_name() const {
    // The pointer leads into the search's own entry: don't keep it across Next() or beyond this
    // object.
    return found ? search.data().name.c_str() : nullptr;
}

int32_t Find_File::get_size() const {
    return found ? static_cast<int32_t>(static_cast<uint32_t>(search.data().size)) : -1;
}

uint32_t Find_File::get_attributes() const {
    return found ? search.data().attributes : 0;
}

bool Find_File::IsDirectory() const {
    return found && (get_attributes() & win::faDirectory);
}

namespace {

bool local_time(const win::FindData& data, tm& out) {
    const time_t t = static_cast<time_t>(data.time);
    return localtime_r(&t, &out) != nullptr;
}

} // namespace

void Find_File::GetDate(dos_date* date) const {
    tm t{};
    if (!date || !found || !local_time(search.data(), t)) return;
    // tm counts years from 1900 and months from 0: 124 and 6 become 2024 and 7.
    date->da_year = t.tm_year + 1900;
    date->da_day = static_cast<int8_t>(t.tm_mday);
    date->da_mon = static_cast<int8_t>(t.tm_mon + 1);
}

void Find_File::GetTime(dos_time* time) const {
    tm t{};
    if (!time || !found || !local_time(search.data(), t)) return;
    time->ti_min = static_cast<uint8_t>(t.tm_min);
    time->ti_hour = static_cast<uint8_t>(t.tm_hour);
    // Only the low byte is kept: 999 milliseconds give 231.
    time->ti_hund = static_cast<uint8_t>(search.data().milliseconds & 0xFF);
    time->ti_sec = static_cast<uint8_t>(t.tm_sec);
}

bool is_file(const char16_t* path, uint32_t attributes) {
    Find_File found(path, attributes);
    if (!found.flag()) return false;
    // Normal files are found whatever attributes are asked for, so a plain file met with 0x10 is
    // turned down here.
    return attributes == 0 || (found.get_attributes() & attributes) != 0;
}

int32_t file_size(const char16_t* path, uint32_t attributes) {
    Find_File found(path, attributes);
    return found.flag() ? found.get_size() : -1;
}

int32_t file_size_kb(const char16_t* path, uint32_t attributes) {
    const int32_t size = file_size(path, attributes);
    // The failure value is passed on separately, as -1 / 1024 would give 0. Part KiB are dropped:
    // 2047 bytes give 1.
    return size < 0 ? -1 : size / 1024;
}

int32_t file_size_date_time(const char16_t* path, uint32_t attributes, dos_date* date,
                            dos_time* time) {
    Find_File found(path, attributes);
    if (!found.flag()) return -1;
    found.GetDate(date);
    found.GetTime(time);
    return found.get_size();
}

bool file_enable_exclusive_open(const char16_t* path) {
    if (!path || !*path) return false;
    char16_t temp[QV_MAX_PATH];
    change_file_and_ext(temp, path, nullptr, u".temp");
    if (!*temp) return false; // the name would not fit
    const std::string from = win::wide_to_utf8(path);
    const std::string to = win::wide_to_utf8(temp);
    // A file already named with ".temp" has no other name to try.
    if (from == to) return false;
    // RENAME_NOREPLACE makes the kernel refuse when the target exists, so the trial can't
    // overwrite another file.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        return false;
    ::renameat2(AT_FDCWD, to.c_str(), AT_FDCWD, from.c_str(), RENAME_NOREPLACE);
    return true;
}

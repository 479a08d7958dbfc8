/*
 * Reads a zip archive through minizip, which has one current entry at a time. The goto methods
 * move to an entry and record its name and size; its contents are then read in pieces, extracted
 * to a file or loaded as text. Moving or starting a read first closes an entry still open, and
 * file_opened tracks whether there is one. Minizip compares the check sum when an entry read to
 * its end is closed, so the closing result decides whether the contents count.
 */
#include "base/zip_file.h"

#include <minizip/unzip.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/str_copy.h"
#include "platform/win/code_page.h"

namespace {

constexpr unsigned kBlock = 16384;

// The header holds the handle as void*, so its users need no minizip header.
unzFile as_unz(void* archive) {
    return static_cast<unzFile>(archive);
}

} // namespace

bool is_safe_zip_entry_name(const char* name) {
    if (!name || !*name || name[0] == '/' || name[0] == '\\') return false;
    if (((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) &&
        name[1] == ':')
        return false;
    const char* part = name;
    for (const char* p = name;; ++p) {
        // The closing null counts as a separator, so the last part is tested too: "a/.." is
        // refused, while "a/..b" passes because its part has three characters.
        if (*p == '/' || *p == '\\' || !*p) {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (!*p) break;
            part = p + 1;
        }
    }
    return true;
}

Zip_File::Zip_File(const UnicodeString& path, const char* password)
    : pass(password ? str_dup(password) : nullptr), file_path(path) {
    archive = unzOpen64(win::wide_to_utf8(path).c_str());
    unz_global_info64 info{};
    // On failure the count stays 0, which makes the goto methods answer false.
    if (archive && unzGetGlobalInfo64(as_unz(archive), &info) == UNZ_OK)
        number_entry = int32_t(info.number_entry);
}

Zip_File::~Zip_File() {
    std::free(pass);
    if (archive) {
        if (file_opened) unzCloseCurrentFile(as_unz(archive));
        unzClose(as_unz(archive));
    }
}

// Asks twice, first for the length of the name and then for its bytes. The members change only
// after both succeed, so a failure keeps the previous name and size.
bool Zip_File::record_current() {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(as_unz(archive), &info, nullptr, 0, nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return false;
    // The whole name: a cut one would name another entry.
    std::string name(size_t(info.size_filename), '\0');
    if (unzGetCurrentFileInfo64(as_unz(archive), &info, name.data(), uLong(name.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return false;
    current_file_name = std::move(name);
    current_file_size = uint32_t(info.uncompressed_size);
    return true;
}

bool Zip_File::goto_first_file() {
    if (!archive || number_entry <= 0) return false;
    end_read_current_file();
    return unzGoToFirstFile(as_unz(archive)) == UNZ_OK && record_current();
}

bool Zip_File::goto_next_file() {
    if (!archive || number_entry <= 0) return false;
    end_read_current_file();
    return unzGoToNextFile(as_unz(archive)) == UNZ_OK && record_current();
}

bool Zip_File::goto_file(const char* name) {
    if (!name || !archive || number_entry <= 0) return false;
    end_read_current_file();
    return unzLocateFile(as_unz(archive), name, 2) == UNZ_OK && record_current();
}

bool Zip_File::get_current_file_info() {
    return archive && record_current();
}

bool Zip_File::begin_read_current_file() {
    return begin_read_current_file(pass);
}

bool Zip_File::begin_read_current_file(const char* password) {
    if (!archive) return false;
    end_read_current_file();
    const int result = pass ? unzOpenCurrentFilePassword(as_unz(archive), password)
                            : unzOpenCurrentFile(as_unz(archive));
    // Follows the result, so an entry that failed to open is not closed later.
    file_opened = result == UNZ_OK;
    return file_opened;
}

unsigned int Zip_File::read_current_file(void* buffer, unsigned int size) {
    // Without entry_done, a call after the end would find no open entry, open it again and deliver
    // it from the start.
    if (!archive || !buffer || size == 0 || entry_done) return 0;
    if (!file_opened && !begin_read_current_file()) return 0;
    const int n = unzReadCurrentFile(as_unz(archive), buffer, size);
    if (n <= 0) return 0;
    // With an entry of 100 bytes and a size of 60, the first read gives 60 and the second gives 40
    // and gets here.
    if (unzeof(as_unz(archive))) {
        // The entry's last bytes: they count only when its check sum holds.
        const bool whole = end_read_current_file();
        // Set after the closing call, which clears it.
        entry_done = true;
        // Only this last piece is held back; the caller already has the earlier ones and must
        // discard them.
        if (!whole) return 0;
    }
    return unsigned(n);
}

// True when nothing was open. Also clears entry_done, so the next read starts the entry afresh.
bool Zip_File::end_read_current_file() {
    bool whole = true;
    if (archive && file_opened) whole = unzCloseCurrentFile(as_unz(archive)) == UNZ_OK;
    file_opened = false;
    entry_done = false;
    return whole;
}

// Asks minizip for the name instead of using current_file_name, which may not have been recorded
// for this entry.
bool Zip_File::current_name_is_safe() {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(as_unz(archive), &info, nullptr, 0, nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return false;
    std::string name(size_t(info.size_filename) + 1, '\0');
    if (unzGetCurrentFileInfo64(as_unz(archive), &info, name.data(), uLong(name.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return false;
    name.resize(size_t(info.size_filename));
    // A null inside the name is refused, since c_str() would end there and the rest would go
    // untested.
    return name.find('\0') == std::string::npos && is_safe_zip_entry_name(name.c_str());
}

// The name is tested before the output is opened, so a refused entry neither creates nor empties a
// file. Opening the entry anew starts at its first byte, even when part of it was read before.
bool Zip_File::extract(const char16_t* path, const char* password) {
    if (!archive || !path || !current_name_is_safe()) return false;
    if (!begin_read_current_file(password)) return false;
    std::FILE* out = std::fopen(win::wide_to_utf8(path).c_str(), "wb");
    if (!out) {
        end_read_current_file();
        return false;
    }
    std::unique_ptr<char[]> block(new char[kBlock]);
    bool ok = true;
    for (;;) {
        const int n = unzReadCurrentFile(as_unz(archive), block.get(), kBlock);
        if (n == 0) break;
        // A negative count is a read error; a short fwrite means the bytes did not all fit.
        if (n < 0 || std::fwrite(block.get(), 1, size_t(n), out) != size_t(n)) {
            ok = false;
            break;
        }
    }
    // Closing writes out what stdio still holds, so a full disk may show only here.
    if (std::fclose(out) != 0) ok = false;
    // Closed after a failed loop as well, so no entry stays open behind the call.
    const int closed = unzCloseCurrentFile(as_unz(archive));
    file_opened = false;
    return ok && closed == UNZ_OK;
}

bool Zip_File::unzip_current_file(const char16_t* path) {
    return extract(path, pass);
}

bool Zip_File::unzip_current_file(const char16_t* path, const char* password) {
    return extract(path, password);
}

bool Zip_File::read_text_file(const char* name, UnicodeString& text) {
    // Emptied first, so a failure never leaves the caller's old text in place.
    text.clear();
    if (!goto_file(name)) return false;
    const uint32_t size = current_file_size;
    if (!begin_read_current_file()) return false;
    // The bytes are kept as they arrive, not in room made for the size the
    // archive states: a damaged archive may state far more than it holds.
    std::string bytes;
    bool ok = true;
    try {
        char chunk[65536];
        for (;;) {
            const int n = unzReadCurrentFile(as_unz(archive), chunk, sizeof chunk);
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            // The entry must end where its size says.
            if (bytes.size() + size_t(n) > size) {
                ok = false;
                break;
            }
            bytes.append(chunk, size_t(n));
        }
    } catch (const std::bad_alloc&) {
        // Caught here so that the entry is still closed below and the caller gets false.
        ok = false;
    }
    // Its check sum is checked as it closes.
    const int closed = unzCloseCurrentFile(as_unz(archive));
    file_opened = false;
    // The loop refuses only too many bytes; comparing the sizes also catches an entry that ends
    // early.
    if (!ok || bytes.size() != size || closed != UNZ_OK) return false;
    try {
        // Rounded up for an odd size: 5 bytes make 3 characters, and the zero fill becomes the
        // high byte of the last.
        text.assign((bytes.size() + 1) / 2, u'\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Copies the bytes unswapped, which gives the right characters on a little-endian machine.
    std::memcpy(text.data(), bytes.data(), bytes.size());
    return true;
}

/*
 * Writes a zip archive through minizip, one entry after another. begin_write_file opens an entry
 * and write_file appends to it; write_text_file does both, while write_whole_file only adds a
 * file's bytes to an entry already begun. Failures throw std::runtime_error, except in close(),
 * which finishes the archive and returns the result.
 */
#include "base/zip_write_file.h"

#include <minizip/zip.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "base/str_copy.h"
#include "platform/win/code_page.h"

namespace {

// Small enough for the unsigned int size that write_file takes.
constexpr size_t kWholeFileBlock = 10 * 1024 * 1024;
// Bit 11 of a zip entry's flags marks its name as UTF-8.
constexpr uLong kUtf8NameFlag = 1 << 11;

zipFile as_zip(void* archive) {
    return static_cast<zipFile>(archive);
}

bool is_ascii(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80) return false;
    return true;
}

void date_now(zip_fileinfo& info) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date.tm_sec = uInt(local.tm_sec);
    info.tmz_date.tm_min = uInt(local.tm_min);
    info.tmz_date.tm_hour = uInt(local.tm_hour);
    info.tmz_date.tm_mday = uInt(local.tm_mday);
    info.tmz_date.tm_mon = uInt(local.tm_mon);
    // tm_year counts from 1900 but minizip is given the full year, so 100 becomes 2000. Months
    // count from 0 in both.
    info.tmz_date.tm_year = uInt(local.tm_year + 1900);
}

} // namespace

Zip_Write_File::Zip_Write_File(const UnicodeString& path, bool create, const char* password)
    : pass(password ? str_dup(password) : nullptr) {
    archive = zipOpen64(win::wide_to_utf8(path).c_str(),
                        create ? APPEND_STATUS_CREATE : APPEND_STATUS_ADDINZIP);
    if (!archive) {
        // The destructor does not run when a constructor throws, so the copy is released here.
        std::free(pass);
        throw std::runtime_error("zipOpen");
    }
}

// The result of closing is lost here; a caller who needs it must call close() first.
Zip_Write_File::~Zip_Write_File() {
    std::free(pass);
    close();
}

bool Zip_Write_File::close() {
    if (!archive) return false;
    const int result = zipClose(as_zip(archive), nullptr);
    // Cleared even when zipClose fails, so a second close() gives false and the destructor can't
    // close the handle twice.
    archive = nullptr;
    return result == ZIP_OK;
}

void Zip_Write_File::begin_write_file(const char* name) {
    begin_write_file(name, pass);
}

void Zip_Write_File::begin_write_file(const char* name, const char* password) {
    // The system's minizip is built without encryption: it would flag the
    // entry as encrypted and store it in the clear. A password is refused.
    if (!name || password) throw std::runtime_error("begin_write_file");
    zip_fileinfo info{};
    date_now(info);
    // Minizip first finishes an entry still open, so no separate call ends one. The negative
    // window size asks for raw deflate data without a zlib header, as zip entries need.
    const int result = zipOpenNewFileInZip4(as_zip(archive), name, &info, nullptr, 0, nullptr, 0,
                                            nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0,
                                            -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, password, 0, 0,
                                            is_ascii(name) ? 0 : kUtf8NameFlag);
    if (result != ZIP_OK) throw std::runtime_error("begin_write_file");
}

void Zip_Write_File::write_file(const void* bytes, unsigned int size) {
    if (zipWriteInFileInZip(as_zip(archive), bytes, size) != ZIP_OK)
        throw std::runtime_error("write_file");
}

void Zip_Write_File::write_text_file(const char* name, const UnicodeString& text,
                                     bool byte_order_mark) {
    begin_write_file(name);
    if (byte_order_mark) {
        // U+FEFF in little-endian order, matching the characters written from memory below.
        const unsigned char mark[2] = {0xFF, 0xFE};
        write_file(mark, 2);
    }
    // An empty text still leaves its entry in the archive. The size is in bytes: 3 characters make
    // 6.
    if (!text.empty()) write_file(text.data(), unsigned(text.size() * sizeof(char16_t)));
}

void Zip_Write_File::write_whole_file(const char16_t* path) {
    std::FILE* in = path ? std::fopen(win::wide_to_utf8(path).c_str(), "rb") : nullptr;
    if (!in) throw std::runtime_error("write_whole_file");
    // Closes the input on every way out, including a throw from write_file.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(in, std::fclose);
    std::unique_ptr<char[]> block(new char[kWholeFileBlock]);
    for (;;) {
        const size_t n = std::fread(block.get(), 1, kWholeFileBlock, in);
        if (n) write_file(block.get(), unsigned(n));
        // A short block means the end or an error, which ferror tells apart. A file of exactly one
        // block takes a second read of 0 bytes, which writes nothing and ends the loop.
        if (n < kWholeFileBlock) {
            if (std::ferror(in)) throw std::runtime_error("write_whole_file");
            break;
        }
    }
}

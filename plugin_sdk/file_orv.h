#pragma once
// Project-file entries in a zip archive on disk, with the entry layout of the
// host's project files (each name behind the prefix, in UTF-8), for use
// outside the host: FileORVReader reads what the host wrote, FileORVWriter
// writes what the host reads. They never throw: errors of the archive become
// false or 0 answers.
#include <memory>
#include <string>
#include <vector>

#include "base/wide_string.h"
#include "plugin_sdk/orv_entries.h"

class Zip_File;
class Zip_Write_File;

class FileORVReader : public ORVReader {
public:
    // An empty path gives a reader without archive; an archive that cannot
    // be opened behaves as one without entries.
    FileORVReader(const UnicodeString& path, const UnicodeString& prefix);
    ~FileORVReader();
    FileORVReader(const FileORVReader&) = delete;
    FileORVReader& operator=(const FileORVReader&) = delete;

    // Locates the entry prefix + name (without regard to case); closes the
    // entry read before. False without archive, for a null name or a missing
    // entry.
    bool begin_read_orv(const char16_t* name) override;
    // Reads from the located entry (opened on the first read); 0 without
    // archive or located entry, for a null buffer or size 0, at the end of
    // the entry and on a read error.
    uint32_t read_orv(void* buffer, uint32_t size) override;
    // The size of the entry located last; 0 before the first (a failed
    // begin_read_orv leaves it unchanged).
    uint32_t get_orv_size() override;
    // The full names (prefix included) of all entries, in archive order.
    void get_file_list(std::vector<UnicodeString>& names);

    std::unique_ptr<Zip_File> archive;
    UnicodeString prefix;

private:
    std::string located_; // UTF-8 name of the located entry; empty before the first
    uint32_t size_ = 0;
};

class FileORVWriter : public ORVWriter {
public:
    // create makes a new archive (replacing a file of that name); otherwise
    // entries are added to the existing archive. The archive is written to a
    // temporary file beside path (a copy of it, when adding) and put in
    // path's place by commit(), or when the writer goes, unless a write
    // failed: then path stays as it was. An empty path, or an archive that
    // cannot be opened, gives a writer that answers false to everything.
    FileORVWriter(const UnicodeString& path, const UnicodeString& prefix, bool create);
    // Commits when commit() was not called (its result is lost then).
    ~FileORVWriter();
    // Finishes the archive and puts it in path's place; whether path now
    // holds everything written. False, with path as it was and no temporary
    // file left, when there is no archive, a write failed, or the archive
    // can't be finished or renamed into place (a folder of that name, say).
    // Later calls answer as the first; writes after it answer false.
    bool commit();
    FileORVWriter(const FileORVWriter&) = delete;
    FileORVWriter& operator=(const FileORVWriter&) = delete;

    // Starts a new deflated entry prefix + name (the one before is finished);
    // false without archive, for a null name or when the archive refuses it.
    bool begin_write_orv(const char16_t* name) override;
    // Appends the bytes to the current entry; false without archive, for a
    // null buffer or size 0, and when the archive reports an error.
    bool write_orv(const void* buffer, uint32_t size) override;

    std::unique_ptr<Zip_Write_File> archive;
    UnicodeString prefix;

private:
    std::string path_, temporary_; // UTF-8
    bool failed_ = false;
    bool committed_ = false;
    bool commit_result_ = false;
};

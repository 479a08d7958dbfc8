#pragma once
// Entries of the host's project file (".orv"): the plug-in keeps named
// entries of its own in it, each name behind a fixed prefix ("reports/") so
// that plug-ins keep their entries apart.
//
// ORVReader and ORVWriter are the two small interfaces the plug-in's code
// reads and writes entries through; plugin_orv.h implements them over the
// host (valid only while the host loads or saves a project), file_orv.h over
// a zip archive on disk with the same entry layout.
//
// Calling order: one begin_read_orv or begin_write_orv per entry, then the
// reads or writes of that entry. read_orv_entry and write_orv_entry below do
// a whole entry at once and tell whether it worked.
#include <cstdint>
#include <string>

class ORVReader {
public:
    // Opens the entry prefix + name for reading; true when it exists.
    virtual bool begin_read_orv(const char16_t* name) = 0;
    // Reads up to size bytes of the open entry; the number read.
    virtual uint32_t read_orv(void* buffer, uint32_t size) = 0;
    // The size in bytes of the open entry.
    virtual uint32_t get_orv_size() = 0;

protected:
    ~ORVReader() = default; // never deleted through the interface
};

class ORVWriter {
public:
    // Starts a new entry prefix + name; true on success.
    virtual bool begin_write_orv(const char16_t* name) = 0;
    // Appends size bytes to the entry; true on success.
    virtual bool write_orv(const void* buffer, uint32_t size) = 0;

protected:
    ~ORVWriter() = default;
};

enum class OrvRead {
    missing,   // the project has no such entry
    read,      // the entry was read whole
    failed,    // the entry is there but could not be read whole
    too_large, // the entry is larger than ORV_MAX_ENTRY_SIZE: not read
};

// The largest entry read from a project file (256 MiB); the plug-in's own
// entries are a few KiB, so a larger size is damage or a forged file.
constexpr uint32_t ORV_MAX_ENTRY_SIZE = uint32_t(256) << 20;

// Reads the entry whole: its size, then its bytes, in as many reads as the
// reader needs. Memory grows with the bytes actually read (pieces of at most
// 1 MiB), never with the size the entry claims. Only a whole entry replaces
// bytes; when the entry is missing, too large or the read falls short, bytes
// stay as they were.
OrvRead read_orv_entry(ORVReader& reader, const char16_t* name, std::string& bytes);

// Writes the entry whole; false when the entry cannot be started or a write
// is refused. An empty entry is only started.
bool write_orv_entry(ORVWriter& writer, const char16_t* name, const void* bytes, uint32_t size);

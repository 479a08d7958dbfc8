#pragma once
// The plug-ins' entries in the current project file, held in memory, and the
// reading and writing of one entry at a time. Entries are read only while
// the host reports a model load and written only while it reports a project
// save; outside those windows begin_read and begin_write refuse.
#include <cstdint>
#include <string>
#include <vector>

#include "host/api/automation.h"

namespace orvana::api {

class ProjectEntries {
public:
    using Entry = Automation::ProjectEntry;

    // The reading and writing windows, opened by the host around the events.
    void allow_reading(bool allowed);
    void allow_writing(bool allowed);

    bool begin_read(const char16_t* name);
    // Copies up to size bytes of the open entry from where the last read
    // ended; the number copied.
    uint32_t read(void* buffer, uint32_t size);
    // Size of the entry opened for reading; 0 when none.
    uint32_t size() const;

    // Starts a new entry; an entry of the same name is replaced.
    bool begin_write(const char16_t* name);
    bool write(const void* buffer, uint32_t size);

    // Drops every entry (before the plug-ins write a new project).
    void clear();
    const std::vector<Entry>& entries() const { return entries_; }
    void set_entries(std::vector<Entry> entries);

private:
    Entry* find(const std::string& name);

    std::vector<Entry> entries_;
    bool reading_ = false;
    bool writing_ = false;
    int reading_entry_ = -1;
    size_t read_position_ = 0;
    int writing_entry_ = -1;
};

} // namespace orvana::api

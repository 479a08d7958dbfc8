/*
 * Serves one entry at a time for reading and one for writing, each tracked by its index in
 * entries_. A begin call picks the entry, and read, size or write then work on that index until
 * the window is switched, another begin call comes or the list is cleared.
 */
#include "host/api/project_entries.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "host/api/host_text.h"

namespace orvana::api {

void ProjectEntries::allow_reading(bool allowed) {
    // Switching the window either way closes the open entry, so reading has to start again with
    // begin_read.
    reading_ = allowed;
    reading_entry_ = -1;
    read_position_ = 0;
}

void ProjectEntries::allow_writing(bool allowed) {
    writing_ = allowed;
    writing_entry_ = -1;
}

ProjectEntries::Entry* ProjectEntries::find(const std::string& name) {
    for (Entry& entry : entries_)
        if (entry.name == name) return &entry;
    return nullptr;
}

bool ProjectEntries::begin_read(const char16_t* name) {
    reading_entry_ = -1;
    read_position_ = 0;
    if (!reading_ || !name) return false;
    Entry* entry = find(wide_to_utf8(name));
    if (!entry) return false;
    // An index, unlike a pointer, still fits after push_back in begin_write has moved the list's
    // storage.
    reading_entry_ = static_cast<int>(entry - entries_.data());
    return true;
}

uint32_t ProjectEntries::read(void* buffer, uint32_t size) {
    if (!reading_ || reading_entry_ < 0 || !buffer) return 0;
    const std::vector<uint8_t>& bytes = entries_[reading_entry_].bytes;
    // Of 10 bytes with 8 already read, a request for 5 copies 2, and the next one gives 0.
    const size_t count = std::min<size_t>(size, bytes.size() - read_position_);
    if (count > 0) std::memcpy(buffer, bytes.data() + read_position_, count);
    read_position_ += count;
    return static_cast<uint32_t>(count);
}

uint32_t ProjectEntries::size() const {
    if (!reading_ || reading_entry_ < 0) return 0;
    const size_t size = entries_[reading_entry_].bytes.size();
    return static_cast<uint32_t>(std::min<size_t>(size, std::numeric_limits<uint32_t>::max()));
}

bool ProjectEntries::begin_write(const char16_t* name) {
    writing_entry_ = -1;
    if (!writing_ || !name || !*name) return false;
    const std::string key = wide_to_utf8(name);
    Entry* entry = find(key);
    if (entry) {
        // Emptied in place, so a rewritten entry keeps its position in the list.
        entry->bytes.clear();
    } else {
        entries_.push_back(Entry{key, {}});
        entry = &entries_.back();
    }
    writing_entry_ = static_cast<int>(entry - entries_.data());
    return true;
}

bool ProjectEntries::write(const void* buffer, uint32_t size) {
    if (!writing_ || writing_entry_ < 0 || (!buffer && size > 0)) return false;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    std::vector<uint8_t>& entry = entries_[writing_entry_].bytes;
    // Appends, so an entry can be written in several pieces; a size of 0 succeeds even with a null
    // buffer.
    if (size > 0) entry.insert(entry.end(), bytes, bytes + size);
    return true;
}

void ProjectEntries::clear() {
    entries_.clear();
    reading_entry_ = -1;
    writing_entry_ = -1;
    read_position_ = 0;
}

void ProjectEntries::set_entries(std::vector<Entry> entries) {
    clear();
    entries_ = std::move(entries);
}

} // namespace orvana::api

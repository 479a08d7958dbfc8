#include "plugin_sdk/orv_entries.h"

OrvRead read_orv_entry(ORVReader& reader, const char16_t* name, std::string& bytes) {
    if (!reader.begin_read_orv(name)) return OrvRead::missing;
    std::string entry(reader.get_orv_size(), '\0');
    size_t done = 0;
    while (done < entry.size()) {
        const uint32_t read = reader.read_orv(entry.data() + done, uint32_t(entry.size() - done));
        if (read == 0 || read > entry.size() - done) return OrvRead::failed;
        done += read;
    }
    bytes.swap(entry);
    return OrvRead::read;
}

bool write_orv_entry(ORVWriter& writer, const char16_t* name, const void* bytes, uint32_t size) {
    if (!writer.begin_write_orv(name)) return false;
    return size == 0 || (bytes && writer.write_orv(bytes, size));
}

/*
 * Moves one whole entry per call between a byte buffer and the reader or writer interface, opening
 * the entry first and turning each refusal into a result the caller can test.
 */
#include "plugin_sdk/orv_entries.h"

#include <algorithm>

OrvRead read_orv_entry(ORVReader& reader, const char16_t* name, std::string& bytes) {
    if (!reader.begin_read_orv(name)) return OrvRead::missing;
    const uint32_t size = reader.get_orv_size();
    if (size > ORV_MAX_ENTRY_SIZE) return OrvRead::too_large;
    // The size is the archive's claim: the bytes arrive in pieces, and only
    // what arrived is held.
    constexpr size_t kPiece = size_t(1) << 20;
    std::string entry;
    while (entry.size() < size) {
        const size_t done = entry.size();
        const size_t want = std::min<size_t>(kPiece, size - done);
        entry.resize(done + want);
        const uint32_t read = reader.read_orv(entry.data() + done, uint32_t(want));
        // A reader may deliver less than asked, and the loop then goes on from what arrived. Zero
        // would keep it turning forever, and a count above want would claim bytes the buffer never
        // received.
        if (read == 0 || read > want) return OrvRead::failed;
        entry.resize(done + read);
    }
    bytes.swap(entry);
    return OrvRead::read;
}

bool write_orv_entry(ORVWriter& writer, const char16_t* name, const void* bytes, uint32_t size) {
    if (!writer.begin_write_orv(name)) return false;
    return size == 0 || (bytes && writer.write_orv(bytes, size));
}

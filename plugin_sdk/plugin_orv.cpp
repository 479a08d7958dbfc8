/*
 * Forwards entry calls to the host's functions of the same names, adding the stored prefix when an
 * entry is opened. Later calls carry only plugin_id and no entry name, so they act on the entry
 * opened last.
 */
#include "plugin_sdk/plugin_orv.h"

#include "plugin_sdk/viewer.h"

PluginORVReader::PluginORVReader(viewer::PluginId id, UnicodeString entry_prefix)
    : plugin_id(id), prefix(std::move(entry_prefix)) {}

bool PluginORVReader::begin_read_orv(const char16_t* name) {
    if (!name) return false;
    const UnicodeString entry = prefix + name;
    // The :: is needed: inside the class the bare name would find this member instead of the
    // host's function.
    return ::begin_read_orv(plugin_id, entry.c_str());
}

uint32_t PluginORVReader::read_orv(void* buffer, uint32_t size) {
    return ::read_orv(plugin_id, buffer, size);
}

uint32_t PluginORVReader::get_orv_size() {
    return ::get_orv_size(plugin_id);
}

PluginORVWriter::PluginORVWriter(viewer::PluginId id, UnicodeString entry_prefix)
    : plugin_id(id), prefix(std::move(entry_prefix)) {}

bool PluginORVWriter::begin_write_orv(const char16_t* name) {
    if (!name) return false;
    const UnicodeString entry = prefix + name;
    return ::begin_write_orv(plugin_id, entry.c_str());
}

bool PluginORVWriter::write_orv(const void* buffer, uint32_t size) {
    return ::write_orv(plugin_id, buffer, size);
}

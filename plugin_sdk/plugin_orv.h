#pragma once
// Project-file entries through the host: PluginORVReader during the plug-in's
// on_model_load, PluginORVWriter during its on_save_orv (the host keeps the
// state of the entry being read or written). Each passes the host exactly
// what it is given, the prefix put before every entry name, and answers what
// the host answers; a host without the project-file functions answers false
// and 0.
#include "base/wide_string.h"
#include "plugin_sdk/orv_entries.h"
#include "plugin_sdk/viewer_types.h"

class PluginORVReader : public ORVReader {
public:
    PluginORVReader(viewer::PluginId plugin_id, UnicodeString prefix);

    // A null name answers false without asking the host.
    bool begin_read_orv(const char16_t* name) override;
    uint32_t read_orv(void* buffer, uint32_t size) override;
    uint32_t get_orv_size() override;

    viewer::PluginId plugin_id;
    UnicodeString prefix;
};

class PluginORVWriter : public ORVWriter {
public:
    PluginORVWriter(viewer::PluginId plugin_id, UnicodeString prefix);

    // A null name answers false without asking the host.
    bool begin_write_orv(const char16_t* name) override;
    bool write_orv(const void* buffer, uint32_t size) override;

    viewer::PluginId plugin_id;
    UnicodeString prefix;
};

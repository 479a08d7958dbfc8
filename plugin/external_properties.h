#pragma once
// The stores of the external-property import: what was read from one
// workbook (one ExternalPropertiesImport per file) and the merged store of
// all of them. Names and values are texts of the plug-in's string pool, so
// equal texts are one pointer: the maps are keyed by pointer and two values
// are equal when their pointers are.
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

#include "base/wide_string.h"
#include "plugin_sdk/viewer_types.h"

class Tfrm_external_properties;

struct ExternalProperty {
    const char16_t* value = nullptr; // null until a value is stored
    int32_t import_counter = 0;      // the import command that stored it
};

using ExternalPropertySet = std::unordered_map<const char16_t*, ExternalProperty>;
using ExternalProperties = std::unordered_map<const char16_t*, ExternalPropertySet>;

class ExternalPropertiesImport {
public:
    ExternalPropertiesImport() = default;
    explicit ExternalPropertiesImport(UnicodeString fileName) : file_name(std::move(fileName)) {}

    // Sets this import's entries to the other's values and counters, making
    // the entries that are missing; entries the other lacks stay.
    void MergeFrom(const ExternalPropertiesImport& other);
    // Writes every property of this import into the host as a text property.
    void UpdateToOrvana(viewer::PluginId pluginId) const;
    // Asks the host to delete every property of this import.
    void DeleteFormOrvana(viewer::PluginId pluginId) const;
    // The entry of the object, set and property, made when missing.
    ExternalProperty& entry(uint64_t object, const char16_t* set, const char16_t* name) {
        return properties[object][set][name];
    }

    int32_t tab_sheet_id = 0;
    int32_t hidden = 0;
    UnicodeString file_name;
    std::unordered_map<uint64_t, ExternalProperties> properties;
    // The object the import's window shows (set_data); the all-objects id
    // shows nothing.
    uint64_t shown_object = 0;
    // The merged store's "show tabs" button: visible from the plug-in's load,
    // enabled while a per-file tab is hidden.
    bool show_tabs_visible = false;
    bool show_tabs_enabled = false;
    // The window that shows this store, when the host has a window system
    // (not owned here: the plug-in makes and ends it).
    Tfrm_external_properties* window = nullptr;

    // The object to show, passed on to the window.
    void set_data(uint64_t object);
    // The "show tabs" button's state, passed on to the window.
    void set_show_tabs(bool visible, bool enabled);
};

// A workbook that could not be imported: the reason, the file and the sheet
// (each may be empty).
class ImportError : public std::runtime_error {
public:
    ImportError(UnicodeString message, UnicodeString fileName, UnicodeString sheetName);
    UnicodeString message, file_name, sheet_name;
};

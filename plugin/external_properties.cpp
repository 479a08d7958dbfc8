/*
 * Keeps imported properties in maps nested by object, set and name, and carries them to the host.
 * MergeFrom gathers several stores into one; UpdateToOrvana and DeleteFormOrvana walk the same
 * nesting and make one host call per property. The setters record their state first and then pass
 * it to the window if there is one.
 */
#include "plugin/external_properties.h"

#include "platform/vcl/controls/std_controls.h"
#include "plugin/gui_external_properties.h"

#include "platform/win/code_page.h"
#include "plugin_sdk/viewer.h"

void ExternalPropertiesImport::MergeFrom(const ExternalPropertiesImport& other) {
    for (const auto& [object, sets] : other.properties)
        for (const auto& [set, names] : sets)
            for (const auto& [name, property] : names)
                entry(object, set, name) = property;
}

void ExternalPropertiesImport::UpdateToOrvana(viewer::PluginId pluginId) const {
    for (const auto& [object, sets] : properties)
        for (const auto& [set, names] : sets)
            for (const auto& [name, property] : names) {
                viewer::PropertyKey key{object, set, name};
                viewer::Property2 value{};
                value.name = name;
                value.value_type = 0;
                // An entry made without a value is written as an empty text, so the host gets no
                // null pointer.
                value.value.text = property.value ? property.value : u"";
                add_or_change_object_property(pluginId, &key, &value);
            }
}

void ExternalPropertiesImport::DeleteFormOrvana(viewer::PluginId pluginId) const {
    for (const auto& [object, sets] : properties)
        for (const auto& [set, names] : sets)
            for (const auto& [name, property] : names) {
                viewer::PropertyKey key{object, set, name};
                delete_object_property_or_set(pluginId, &key);
            }
}

ImportError::ImportError(UnicodeString message, UnicodeString fileName, UnicodeString sheetName)
    : std::runtime_error(win::wide_to_utf8(message)), message(std::move(message)),
      file_name(std::move(fileName)), sheet_name(std::move(sheetName)) {}

void ExternalPropertiesImport::set_data(uint64_t object) {
    shown_object = object;
    if (window) window->set_data(object);
}

void ExternalPropertiesImport::set_show_tabs(bool visible, bool enabled) {
    show_tabs_visible = visible;
    show_tabs_enabled = enabled;
    if (!window) return;
    window->btn_show_tabs->SetVisible(visible);
    window->btn_show_tabs->SetEnabled(enabled);
}

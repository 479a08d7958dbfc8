#pragma once
// cpp::PluginBase: the toolkit-free base of the plug-in object.
//
// Everything the host says arrives at one object, the plug-in object, through
// one virtual operation per host event. The base holds the host's handle for
// the plug-in, the plug-in's folders and name, and reacts to every event with
// nothing (on_model_load excepted), so a concrete plug-in overrides only what
// it handles. An override that needs the base behaviour calls it first.
//
// The module creates exactly one plug-in object (see plugin_entry.h) and
// deletes it when the host detaches the plug-in. All calls arrive on the host's GUI
// thread, one at a time.
#include <cstdint>

#include "base/wide_string.h"
#include "plugin_sdk/viewer_types.h"

namespace cpp {

// The ribbon-click forwarding function; the application passes it to
// create_button for every ribbon button it creates.
using ClickCallback = void (*)();

class PluginBase {
public:
    // Stores the module handle and the name; the host plugin id and the main
    // window start null. Asks nothing of the host.
    PluginBase(viewer::ModuleHandle module, UnicodeString name);
    virtual ~PluginBase();

    PluginBase(const PluginBase&) = delete;
    PluginBase& operator=(const PluginBase&) = delete;

    // Host events, in the order of their slots.
    virtual void on_get_api_verion(const viewer::ApiVersion* host_version);
    // Fills the record with the base's defaults; the strings stay owned by
    // the plug-in object and valid while it lives.
    virtual void get_plugin_info(viewer::PluginInfo* info);
    // Stores the host plugin id and the main window, then set_language; the
    // truth value is not used.
    virtual void on_plugin_load(viewer::PluginId id, bool flag, viewer::WindowHandle main_window);
    virtual void on_plugin_unload();
    virtual void on_gui_colors_change();
    virtual void on_measure_change();
    // Fetches the all-objects id and the selected id from the host.
    virtual void on_model_load();
    virtual void on_model_clear();
    virtual void on_save_orv();
    virtual void on_selection_change();
    virtual void on_hover();
    virtual void on_draw();
    virtual void on_draw_object_click(uint32_t draw_object_id);
    virtual void on_context_menu();
    virtual void on_gallery_item_context_menu(int32_t item_id);
    virtual void on_tab_change();
    virtual void on_property_change();
    virtual void on_button_click(int32_t button_id);
    virtual void on_tab_sheet_placement(viewer::TabSheetPlacement* placement);
    virtual void on_tab_sheet_change(viewer::TabSheetChange* change);
    virtual void on_plugin_message(const char16_t* sender, viewer::PluginMessage* message);
    // The name of the data folder: the library's file name without its
    // extension, followed by "_data".
    virtual UnicodeString get_data_dir_name();

    // Loads the plug-in's texts: "lang." + the host's language code from the
    // data folder, and "lang.en" when that fails.
    void set_language();
    // The host's text for a key. A null key, and a null answer, give an
    // empty text without reaching further. Copy the text at once.
    const char16_t* get_text(const char* key);
    // The data folder followed by name; a null name gives the folder alone.
    UnicodeString get_file(const char16_t* name) const;
    // The user folder followed by name; a null name gives the folder alone.
    UnicodeString get_user_data_file(const char16_t* name) const;

    // The library's own module handle, given to the constructor.
    viewer::ModuleHandle module_handle;
    // Stored by the exported on_plugin_load before anything else happens.
    ClickCallback click_callback = nullptr;
    // The host's handle for this plug-in; null until on_plugin_load.
    viewer::PluginId plugin_id = nullptr;
    // Read-only data (language files, images, program libraries).
    UnicodeString data_folder;
    // Per-user folder under the local application data.
    UnicodeString user_folder;
    // The same folder under the machine-wide application data.
    UnicodeString common_folder;
    // The model's root object, fetched at every model load (0 before).
    viewer::ObjectId all_objects_id = 0;
    // The current selection set, fetched at every model load (0 before).
    viewer::ObjectId selected_id = 0;
    UnicodeString plugin_name;
    // The host's main window; null until on_plugin_load.
    viewer::WindowHandle main_window = nullptr;

private:
    // The full file name of the library that holds module_handle (of the
    // program for a null handle).
    UnicodeString module_path() const;
    // The data folder, user folder and common folder from the module's file
    // name and the application-data folders (plugin_folders.h). A user or
    // common folder whose application-data folder is unknown stays empty.
    void find_folders();
};

} // namespace cpp

/*
 * Gives the plug-in object its folders at construction, its host handle, window and texts at
 * plug-in load, and its two model ids at each model load; the remaining event handlers, apart from
 * get_plugin_info, are empty. The folder members serve as plain text prefixes for file names. The
 * text functions hand plugin_id to the host, so they depend on on_plugin_load having stored it.
 */
#include "plugin_sdk/plugin_base.h"

#include "platform/win/known_folders.h"
#include "platform/win/module.h"
#include "plugin_sdk/plugin_folders.h"
#include "plugin_sdk/viewer.h"

namespace cpp {

namespace {

constexpr const char16_t* template_name = u"Kelmora plugin template";
constexpr const char16_t* template_author = u"Kelmora";
constexpr const char16_t* empty_text = u"";

} // namespace

PluginBase::PluginBase(viewer::ModuleHandle module, UnicodeString name)
    : module_handle(module), plugin_name(std::move(name)) {
    // Needs module_handle, which the initialiser list has set by now.
    find_folders();
}

PluginBase::~PluginBase() = default;

UnicodeString PluginBase::module_path() const {
    return win::module_file_name(win::module_from_address(module_handle));
}

void PluginBase::find_folders() {
    const UnicodeString path = module_path();
    // Called from the constructor: this is the base class's own
    // get_data_dir_name, whatever a derived class makes of it.
    data_folder = data_folder_for(path, get_data_dir_name());
    user_folder = plugin_folder_under(win::SHGetFolderPathW(win::CSIDL_LOCAL_APPDATA), path);
    common_folder = plugin_folder_under(win::SHGetFolderPathW(win::CSIDL_COMMON_APPDATA), path);
}

void PluginBase::on_get_api_verion(const viewer::ApiVersion*) {}

void PluginBase::get_plugin_info(viewer::PluginInfo* info) {
    if (!info) return;
    info->name = template_name;
    info->author = template_author;
    info->web_page = empty_text;
    info->contact = empty_text;
    info->description = template_name;
    // The host receives a pointer into the member, so changing data_folder after this call would
    // leave it pointing at stale text.
    info->data_folder = data_folder.c_str();
}

void PluginBase::on_plugin_load(viewer::PluginId id, bool, viewer::WindowHandle window) {
    // The id is stored before set_language runs, because that call passes it to the host.
    plugin_id = id;
    main_window = window;
    set_language();
}

void PluginBase::on_plugin_unload() {}
void PluginBase::on_gui_colors_change() {}
void PluginBase::on_measure_change() {}

void PluginBase::on_model_load() {
    // An override that reads either id calls this first; until then they hold the values of the
    // previous load, or 0.
    all_objects_id = ::get_all_objects_id(plugin_id);
    selected_id = ::get_selected_id(plugin_id);
}

void PluginBase::on_model_clear() {}
void PluginBase::on_save_orv() {}
void PluginBase::on_selection_change() {}
void PluginBase::on_hover() {}
void PluginBase::on_draw() {}
void PluginBase::on_draw_object_click(uint32_t) {}
void PluginBase::on_context_menu() {}
void PluginBase::on_gallery_item_context_menu(int32_t) {}
void PluginBase::on_tab_change() {}
void PluginBase::on_property_change() {}
void PluginBase::on_button_click(int32_t) {}
void PluginBase::on_tab_sheet_placement(viewer::TabSheetPlacement*) {}
void PluginBase::on_tab_sheet_change(viewer::TabSheetChange*) {}
void PluginBase::on_plugin_message(const char16_t*, viewer::PluginMessage*) {}

UnicodeString PluginBase::get_data_dir_name() {
    return data_dir_name_for(module_path());
}

void PluginBase::set_language() {
    const char16_t* code = ::get_language(plugin_id);
    // A code of "de" gives "lang.de" in the data folder. A null code gives "lang.", and English
    // follows if the host refuses that.
    const UnicodeString file = data_folder + u"lang." + (code ? code : u"");
    if (!::load_texts(plugin_id, file.c_str())) {
        const UnicodeString fallback = data_folder + u"lang.en";
        ::load_texts(plugin_id, fallback.c_str());
    }
}

const char16_t* PluginBase::get_text(const char* key) {
    if (!key) return empty_text;
    // The :: reaches the host's function; the bare name would find this member, which takes only
    // the key.
    const char16_t* text = ::get_text(plugin_id, key);
    return text ? text : empty_text;
}

UnicodeString PluginBase::get_file(const char16_t* name) const {
    return name ? data_folder + name : data_folder;
}

UnicodeString PluginBase::get_user_data_file(const char16_t* name) const {
    return name ? user_folder + name : user_folder;
}

} // namespace cpp

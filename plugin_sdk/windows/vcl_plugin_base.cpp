/*
 * Keeps a set of raw window pointers and walks a separate copy of it whenever a call into a window
 * could change the set. Unloading empties the set and frees what it held; a colour change goes to
 * the windows still registered when their turn comes. The remaining helpers pass the stored plugin
 * id, main window or name on to the host's and platform's functions.
 */
#include "plugin_sdk/windows/vcl_plugin_base.h"

#include <QWidget>
#include <filesystem>
#include <system_error>

#include "platform/vcl/forms/dialogs.h"
#include "platform/win/code_page.h"
#include "plugin_sdk/vcl/screenshot.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/windows/vcl_window.h"

namespace vcl {

PluginBase::PluginBase(viewer::ModuleHandle module, UnicodeString name)
    : cpp::PluginBase(module, std::move(name)) {}

PluginBase::~PluginBase() = default;

void PluginBase::registerWindow(Window* window) {
    if (window) windows_.insert(window);
}

void PluginBase::unregisterWindow(Window* window) {
    windows_.erase(window);
}

void PluginBase::on_plugin_unload() {
    cpp::PluginBase::on_plugin_unload();
    // The set is taken first: a window's destructor may unregister it.
    const std::set<Window*> windows = std::move(windows_);
    // A moved-from set is valid but not guaranteed to be empty, so this makes isRegistered answer
    // false before the first window is freed.
    windows_.clear();
    for (Window* window : windows)
        window->Free();
}

void PluginBase::on_gui_colors_change() {
    cpp::PluginBase::on_gui_colors_change();
    const bool touch = ::is_touch_mode(plugin_id);
    // A window may unregister another while it changes.
    const std::set<Window*> windows = windows_;
    // If A's handler unregisters B, the copy still holds B, but the count is 0 and the stale
    // pointer is not called.
    for (Window* window : windows)
        if (windows_.count(window)) window->onGuiColorsChange(touch);
}

UnicodeString PluginBase::getDefaultFile(const char16_t* name) const {
    return name ? get_file(name) : UnicodeString();
}

UnicodeString PluginBase::getUserOrDefaultFile(const char16_t* name) const {
    if (!name) return {};
    const UnicodeString user = get_user_data_file(name);
    // With an error code, exists answers false instead of throwing, so a path that cannot be
    // examined falls back to the data folder.
    std::error_code failure;
    if (std::filesystem::exists(std::filesystem::path(win::wide_to_utf8(user)), failure))
        return user;
    return get_file(name);
}

std::unique_ptr<TBitmap> PluginBase::getScreenShot(int width, int height) const {
    return GetScreenShot(plugin_id, width, height);
}

int PluginBase::message_box(const char* key, uint32_t flags) {
    return ::MessageBox(static_cast<QWidget*>(main_window), get_text(key), plugin_name, flags);
}

bool PluginBase::confirm_message(const char* key) {
    return message_box(key, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

} // namespace vcl

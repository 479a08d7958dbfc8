#include "plugin_sdk/windows/vcl_qv_plugin_base.h"

#include "base/localization.h"
#include "grids/qv_column_grid.h"
#include "grids/qv_standard_grid.h"
#include "plugin_sdk/vcl/screenshot.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/windows/localizer.h"
#include "plugin_sdk/windows/update_design.h"
#include "plugin_sdk/windows/vcl_qv_window.h"

namespace vcl_qv {

namespace {

// The base library's texts: the host's, through the localiser's plugin id.
const char16_t* host_text(const char* key) {
    if (!Window::localizer || !key) return u"";
    const char16_t* text = ::get_text(Window::localizer->pluginId(), key);
    return text ? text : u"";
}

} // namespace

PluginBase::PluginBase(viewer::ModuleHandle module, UnicodeString name)
    : vcl::PluginBase(module, std::move(name)) {}

PluginBase::~PluginBase() = default;

void PluginBase::on_plugin_load(viewer::PluginId id, bool flag, viewer::WindowHandle main_window) {
    _pid = id;
    vcl::PluginBase::on_plugin_load(id, flag, main_window);
    // Grid column captions are text keys of the host's texts.
    QV_column_grid::EnableColumnLocalization = true;
    SetLocalizationEvent(&host_text);
    delete Window::updateDesign;
    Window::updateDesign = new UpdateDesign(id);
    delete Window::localizer;
    Window::localizer = new Localizer(id);
    // No control library is started or shut down here: the platform's
    // controls need no initialization of their own.
}

void PluginBase::on_plugin_unload() {
    vcl::PluginBase::on_plugin_unload(); // the registered windows end
    delete Window::localizer;
    Window::localizer = nullptr;
    delete Window::updateDesign;
    Window::updateDesign = nullptr;
}

void PluginBase::on_gui_colors_change() {
    // The grids size their rows and sizing zones for the host's touch mode.
    QV_standard_grid::touchMode = ::is_touch_mode(plugin_id);
    if (Window::updateDesign) Window::updateDesign->skinChanged();
    vcl::PluginBase::on_gui_colors_change();
}

UnicodeString PluginBase::getText(const char* key) const {
    return host_text(key);
}

std::unique_ptr<TPngImage> PluginBase::getScreenShotAsPng(int width, int height) const {
    return GetScreenShotAsPng(plugin_id, width, height);
}

} // namespace vcl_qv

#pragma once
// vcl_qv::PluginBase: the plug-in base that owns the window layer's global
// objects. At load it stores the host plugin id, lets the framework load,
// points the base library's texts at the host's language texts, and makes
// the design and the localiser, so both exist before any window is made.
// At unload the registered windows end first, then the localiser and the
// design. A GUI colour change sets the grids' touch mode to the host's and
// renews the design's skin before the windows hear of it.
#include <memory>

#include "plugin_sdk/windows/vcl_plugin_base.h"

namespace vcl_qv {

class PluginBase : public vcl::PluginBase {
public:
    PluginBase(viewer::ModuleHandle module, UnicodeString name);
    ~PluginBase() override;

    void on_plugin_load(viewer::PluginId id, bool flag, viewer::WindowHandle main_window) override;
    void on_plugin_unload() override;
    void on_gui_colors_change() override;

    // The host's text for a key through the localiser's plugin id; empty
    // without a localiser.
    UnicodeString getText(const char* key) const;
    // The host's 3D view as a PNG image; null as GetScreenShotAsPng gives it.
    std::unique_ptr<TPngImage> getScreenShotAsPng(int width, int height) const;
};

} // namespace vcl_qv

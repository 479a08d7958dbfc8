#pragma once
// vcl::PluginBase: the plug-in base of the window layer. It keeps the
// plug-in's registered windows (by pointer, each once, not owned while they
// live), destroys those still registered when the plug-in unloads, and
// passes the host's GUI colour changes on to them; and the plug-in's
// helpers for files, screenshots and message boxes.
//
// A window that is destroyed while registered is unregistered first by
// whoever destroys it.
#include <cstdint>
#include <memory>
#include <set>

#include "platform/vcl/graphics/images.h"
#include "plugin_sdk/plugin_base.h"

namespace vcl {

class Window;

class PluginBase : public cpp::PluginBase {
public:
    PluginBase(viewer::ModuleHandle module, UnicodeString name);
    ~PluginBase() override;

    // Null is ignored; a window already registered is not added again.
    void registerWindow(Window* window);
    void unregisterWindow(Window* window);
    bool isRegistered(Window* window) const { return windows_.count(window) != 0; }

    // Destroys every registered window (through its virtual destructor),
    // then forgets them.
    void on_plugin_unload() override;
    // Asks the host for its touch mode and tells every registered window.
    void on_gui_colors_change() override;

    // The file in the data folder; empty for a null name.
    UnicodeString getDefaultFile(const char16_t* name) const;
    // The file in the user folder when it exists, else the data folder's;
    // empty for a null name.
    UnicodeString getUserOrDefaultFile(const char16_t* name) const;
    // The host's 3D view as a bitmap (platform/vcl screenshots); null as
    // GetScreenShot gives it.
    std::unique_ptr<TBitmap> getScreenShot(int width, int height) const;

    // The GUI layer's message box over the host's main window: the host's
    // text for the key, the plug-in's name as its caption, the Windows
    // message-box flags; the button pressed (ID*).
    int message_box(const char* key, uint32_t flags);
    // A question with Yes and No; true for Yes.
    bool confirm_message(const char* key);

private:
    std::set<Window*> windows_;
};

} // namespace vcl

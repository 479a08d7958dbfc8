#include "plugin_host.h"

#include "platform/win/code_page.h"
#include "plugin_sdk/plugin_entry.h"
#include "plugin_sdk/viewer.h"
#include "tests/common/temp_home.h"

// The module's exported entry points, compiled into this program.
extern "C" {
void get_api_verion(const viewer::ApiVersion* host_version, viewer::ApiVersion* plugin_version);
void get_plugin_info(viewer::PluginInfo* info);
void on_plugin_load(viewer::PluginId id, bool flag, viewer::WindowHandle main_window);
void on_plugin_unload();
void on_gui_colors_change();
}

namespace plugin_test {

void PluginTest::SetUp() {
    localData = std::make_unique<ScopedEnv>("XDG_DATA_HOME", (home / "local").c_str());
    roamingData = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (home / "roaming").c_str());
    // The host is one for the whole program: each test starts from it as a
    // new start finds it, not with the model and theme the test before left
    // (a model with only its project, told to no plug-in; the light theme).
    std::string error;
    ASSERT_TRUE(host().open(fixture("plugin/no_objects.ifc"), false, error)) << error;
    host().set_gui_theme(viewer::LightTheme);
    attach();
}

void PluginTest::TearDown() {
    detach();
}

void PluginTest::attach() {
    object = new Plugin(nullptr);
    object->data_folder = win::utf8_to_wide(TAVRO_BINARY_DIR "/plugins/tavro_data/");
    plugin = object;
    orvana::PluginEntryPoints entry;
    entry.get_api_verion = &::get_api_verion;
    entry.get_plugin_info = &::get_plugin_info;
    entry.on_plugin_load = &::on_plugin_load;
    entry.on_plugin_unload = &::on_plugin_unload;
    entry.on_gui_colors_change = &::on_gui_colors_change;
    id = host().attach_plugin("tavro", entry);
    ASSERT_NE(id, nullptr);
    host().clear_call_log();
}

void PluginTest::detach() {
    // Detaching ends the object (the module's on_plugin_unload deletes it);
    // one that was never attached is deleted here.
    if (id) host().detach_plugin(id);
    id = nullptr;
    if (plugin == object) {
        plugin = nullptr;
        delete object;
    }
    object = nullptr;
}

void PluginTest::restart() {
    detach();
    attach();
}

void PluginTest::open(const std::string& path, bool add) {
    std::string error;
    ASSERT_TRUE(host().open(path, add, error)) << error;
}

orvana::RibbonButton PluginTest::button(int32_t buttonId) const {
    for (const orvana::RibbonButton& b : host().ribbon_buttons())
        if (b.id == buttonId) return b;
    return {};
}

} // namespace plugin_test

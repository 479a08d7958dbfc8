/*
 * Fills the global objectsInfo from a model opened in the host, and lends it the id of a small
 * plug-in that owns a language file's texts. That id travels through a callback: attach_plugin has
 * to run on_load before it returns, on_load stores the id in a file-level variable, and the
 * constructor picks it up there. Since each TextPlugin puts back the id it found, nested ones must
 * end in reverse order.
 */
#include "report_host.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/win/code_page.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"
#include "report/objects/info.h"

namespace report_test {

namespace {

// The entry points of the plug-in that only owns texts.
viewer::PluginId attached = nullptr;
void on_load(viewer::PluginId id, bool, viewer::WindowHandle) {
    attached = id;
}
void on_unload() {}
void api_version(const viewer::ApiVersion*, viewer::ApiVersion* version) {
    *version = viewer::api_version;
}
void plugin_info(viewer::PluginInfo*) {}
void colours() {}

} // namespace

void openModel(const std::string& path, bool add) {
    std::string error;
    // A failed ASSERT returns from this function only: objectsInfo keeps its old content and the
    // calling test runs on.
    ASSERT_TRUE(host().open(path, add, error)) << error;
    objectsInfo.allObjects = viewer::read_list<uint64_t>([](uint64_t* buffer, uint32_t capacity) {
        return get_all_objects(objectsInfo.getPluginId(), buffer, capacity);
    });
    objectsInfo.internalGetObjectsInfo();
    objectsInfo.updateCounter = 0;
    host().clear_call_log();
}

TextPlugin::TextPlugin(const std::string& languageFile) : before(objectsInfo.getPluginId()) {
    orvana::PluginEntryPoints entry;
    entry.get_api_verion = &api_version;
    entry.get_plugin_info = &plugin_info;
    entry.on_plugin_load = &on_load;
    entry.on_plugin_unload = &on_unload;
    entry.on_gui_colors_change = &colours;
    // Cleared so that an id left by an earlier TextPlugin can't pass for this one's.
    attached = nullptr;
    // Each one under its own name: the host attaches a name once.
    static int count = 0;
    EXPECT_NE(host().attach_plugin("texts" + std::to_string(++count), entry), nullptr);
    id = attached;
    EXPECT_TRUE(load_texts(id, win::utf8_to_wide(languageFile).c_str())) << languageFile;
    objectsInfo.setPluginId(id);
}

TextPlugin::~TextPlugin() {
    // Comes before the detach, so objectsInfo never holds the id of a detached plug-in.
    objectsInfo.setPluginId(before);
    host().detach_plugin(id);
}

} // namespace report_test

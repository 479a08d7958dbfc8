#include "report_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "host/app/host_library.h"
#include "platform/win/code_page.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"
#include "report/objects/info.h"

namespace report_test {

namespace {

std::unique_ptr<orvana::app::HostLibrary> library;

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

class HostLoaded : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        library = orvana::app::HostLibrary::open(TAVRO_BINARY_DIR, error);
        ASSERT_TRUE(library) << error;
        load_viewer_functions();
        objectsInfo.setPluginId(nullptr);
    }
    void TearDown() override { library.reset(); }
};
[[maybe_unused]] const auto* environment = ::testing::AddGlobalTestEnvironment(new HostLoaded);

} // namespace

orvana::Automation& host() {
    return library->automation();
}

void openModel(const std::string& path, bool add) {
    std::string error;
    ASSERT_TRUE(host().open(path, add, error)) << error;
    objectsInfo.allObjects = viewer::read_list<uint64_t>([](uint64_t* buffer, uint32_t capacity) {
        return get_all_objects(objectsInfo.getPluginId(), buffer, capacity);
    });
    objectsInfo.internalGetObjectsInfo();
    objectsInfo.updateCounter = 0;
    host().clear_call_log();
}

std::string example(const std::string& name) {
    return std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/" + name;
}

std::string fixture(const std::string& name) {
    return std::string(TAVRO_TEST_DATA) + "/" + name;
}

std::vector<std::string> hostCalls(const std::vector<std::string>& functions) {
    std::vector<std::string> calls;
    for (const orvana::CallRecord& call : host().call_log())
        if (!call.to_plugin &&
            std::find(functions.begin(), functions.end(), call.function) != functions.end())
            calls.push_back(call.to_string());
    return calls;
}

TextPlugin::TextPlugin(const std::string& languageFile) : before(objectsInfo.getPluginId()) {
    orvana::PluginEntryPoints entry;
    entry.get_api_verion = &api_version;
    entry.get_plugin_info = &plugin_info;
    entry.on_plugin_load = &on_load;
    entry.on_plugin_unload = &on_unload;
    entry.on_gui_colors_change = &colours;
    attached = nullptr;
    // Each one under its own name: the host attaches a name once.
    static int count = 0;
    EXPECT_NE(host().attach_plugin("texts" + std::to_string(++count), entry), nullptr);
    id = attached;
    EXPECT_TRUE(load_texts(id, win::utf8_to_wide(languageFile).c_str())) << languageFile;
    objectsInfo.setPluginId(id);
}

TextPlugin::~TextPlugin() {
    objectsInfo.setPluginId(before);
    host().detach_plugin(id);
}

} // namespace report_test

#include "report_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "host/app/host_library.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"
#include "report/objects/info.h"

namespace report_test {

namespace {

std::unique_ptr<orvana::app::HostLibrary> library;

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

void openModel(const std::string& path) {
    std::string error;
    ASSERT_TRUE(host().open(path, false, error)) << error;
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

} // namespace report_test

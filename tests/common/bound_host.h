#pragma once
// The stand-in host bound for a whole test program: including this header
// loads liborvana.so the host's way (HostLibrary, RTLD_LOCAL) once before the
// first test and binds the plug-in's host functions to it
// (load_viewer_functions), so that the code under test calls the real host by
// name. Also the sample models and fixtures, and the host's calls of some
// functions taken from its call log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/app/host_library.h"
#include "plugin_sdk/viewer.h"

namespace bound_host {

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        library = orvana::app::HostLibrary::open(TAVRO_BINARY_DIR, error);
        ASSERT_TRUE(library) << error;
        load_viewer_functions();
    }
    void TearDown() override { library.reset(); }

    static inline std::unique_ptr<orvana::app::HostLibrary> library;
};

inline ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new Environment);

// The host's automation, while the tests run.
inline orvana::Automation& host() {
    return Environment::library->automation();
}

// A sample model of examples/ifc and a fixture of tests/data.
inline std::string example(const std::string& name) {
    return std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/" + name;
}
inline std::string fixture(const std::string& name) {
    return std::string(TAVRO_TEST_DATA) + "/" + name;
}

// The host's calls since the log was last cleared, as the log writes them
// ("? -> host: invalidate()"), those of the given functions only.
inline std::vector<std::string> hostCalls(const std::vector<std::string>& functions) {
    std::vector<std::string> calls;
    for (const orvana::CallRecord& call : host().call_log())
        if (!call.to_plugin &&
            std::find(functions.begin(), functions.end(), call.function) != functions.end())
            calls.push_back(call.to_string());
    return calls;
}

} // namespace bound_host

#pragma once
// The stand-in host for the plug-in application's tests. A test derives its
// fixture from PluginTest: it gets the host without objects in its light
// theme, whatever the test before left, and a fresh Plugin attached to it (its
// data folder the built plug-in's, its settings and user libraries in
// temporary folders), and the host's automation to drive it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/api/automation.h"
#include "plugin/plugin.h"
#include "tests/common/bound_host.h"
#include "tests/common/temp_dir.h"

namespace plugin_test {

using bound_host::example;
using bound_host::fixture;
using bound_host::host;
using bound_host::hostCalls;

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the model (failing the test when it can't).
    void open(const std::string& path, bool add = false);
    // Ends the plug-in (on_plugin_unload, then the object) and makes and
    // attaches a new one, as a new start of the host does.
    void restart();
    // The ribbon button with that id.
    orvana::RibbonButton button(int32_t id) const;

    // The two halves of restart: the plug-in ends (writing its settings), and
    // a new one is made and attached.
    void attach();
    void detach();

    TempDir home;
    std::unique_ptr<ScopedEnv> localData, roamingData;
    Plugin* object = nullptr;
    viewer::PluginId id = nullptr;
};

} // namespace plugin_test

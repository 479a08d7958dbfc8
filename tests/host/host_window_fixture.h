#pragma once
// The host's main window in process, over a fresh stand-in host: the window
// is the host's window system, and a plug-in loader loads what a test asks
// for. At the end the plug-ins are unloaded (each must agree) before the
// window goes, as the host does at quit. For the GUI tests (needs a
// QApplication).
#include <gtest/gtest.h>

#include <memory>

#include "host/app/plugin_loader.h"
#include "host/gui/main_window.h"
#include "tests/host/host_library_fixture.h"

class HostWindowTest : public HostLibraryTest {
protected:
    void SetUp() override {
        HostLibraryTest::SetUp();
        window_ = std::make_unique<orvana::gui::MainWindow>(host());
        host().set_window_system(window_.get());
        loader_ = std::make_unique<orvana::app::PluginLoader>(host());
    }
    void TearDown() override {
        if (loader_) {
            EXPECT_TRUE(loader_->unload_all());
        }
        loader_.reset();
        host().set_window_system(nullptr);
        window_.reset();
        HostLibraryTest::TearDown();
    }

    std::unique_ptr<orvana::gui::MainWindow> window_;
    std::unique_ptr<orvana::app::PluginLoader> loader_;
};

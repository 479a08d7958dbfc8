#pragma once
// The stand-in host with a window for the window layer's tests, in this
// program on Qt's offscreen platform: the host library bound (bound_host.h)
// and a window system of plain widgets in the host's place: a main window
// with a tab widget whose pages are the sheets the host hands to plug-ins.
// A test attaches its own plug-in object through the module's entry points
// (compiled into this program), or loads a plug-in module.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/api/automation.h"
#include "platform/vcl/forms/dialogs.h"
#include "plugin_sdk/plugin_entry.h"
#include "plugin_sdk/windows/vcl_qv_plugin_base.h"
#include "tests/common/bound_host.h"
#include "tests/common/gui_test_env.h"

// The module's exported entry points, compiled into this program.
extern "C" {
void get_api_verion(const viewer::ApiVersion* host_version, viewer::ApiVersion* plugin_version);
void get_plugin_info(viewer::PluginInfo* info);
void on_plugin_load(viewer::PluginId id, bool flag, viewer::WindowHandle main_window);
void on_plugin_unload();
void on_gui_colors_change();
}

namespace window_test {

using bound_host::host;

// The host's window: a main window of 900 x 600 with the sheets' tabs.
class TestWindowSystem final : public orvana::WindowSystem {
public:
    TestWindowSystem() {
        main_.setGeometry(60, 40, 900, 600);
        auto* layout = new QVBoxLayout(&main_);
        layout->setContentsMargins(0, 0, 0, 0);
        sheets_ = new QTabWidget;
        layout->addWidget(sheets_);
        main_.show();
    }
    QWidget& mainWindow() { return main_; }
    QTabWidget& sheets() { return *sheets_; }
    QWidget* sheet(int32_t id) { return pages_.count(id) ? pages_[id] : nullptr; }

    void* main_window() override { return static_cast<QWidget*>(&main_); }
    void* sheet_window(int32_t sheet, int32_t& width, int32_t& height) override {
        QWidget*& page = pages_[sheet];
        if (!page) {
            page = new QWidget;
            sheets_->addTab(page, QString::number(sheet));
        }
        width = page->width();
        height = page->height();
        return page;
    }
    int32_t message_box(const std::u16string& caption, const std::u16string& text,
                        uint32_t flags) override {
        return ::MessageBox(&main_, text, caption, flags);
    }
    std::vector<std::u16string> open_files(const std::u16string&, bool) override { return {}; }
    std::u16string save_file(const std::u16string&, const std::u16string&) override { return {}; }
    std::u16string choose_folder(const std::u16string&) override { return {}; }
    void state_changed() override {}
    void progress_changed() override {}

private:
    QWidget main_;
    QTabWidget* sheets_;
    std::map<int32_t, QWidget*> pages_;
};

// A fixture with the window system in the host's place; attach() attaches
// a plug-in object of the test (taking it over: the host's detach ends it).
class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        windows = std::make_unique<TestWindowSystem>();
        host().set_window_system(windows.get());
        host().set_language(u"en");
        host().set_gui_theme(0);
        host().set_touch_mode(false);
    }
    void TearDown() override {
        detach();
        host().set_window_system(nullptr);
        windows.reset();
        host().set_gui_theme(0);
    }

    void attach(cpp::PluginBase* object) {
        ::plugin = object;
        orvana::PluginEntryPoints entry;
        entry.get_api_verion = &::get_api_verion;
        entry.get_plugin_info = &::get_plugin_info;
        entry.on_plugin_load = &::on_plugin_load;
        entry.on_plugin_unload = &::on_plugin_unload;
        entry.on_gui_colors_change = &::on_gui_colors_change;
        id = host().attach_plugin("windows", entry);
        ASSERT_NE(id, nullptr);
    }
    void detach() {
        if (id) host().detach_plugin(id); // ends the object
        id = nullptr;
    }

    std::unique_ptr<TestWindowSystem> windows;
    viewer::PluginId id = nullptr;
};

} // namespace window_test

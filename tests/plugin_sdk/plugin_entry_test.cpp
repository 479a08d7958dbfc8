// The module entry of a plug-in, driven by the host the way orvana drives it:
// liborvana.so first (RTLD_LOCAL), then the plug-in module. The recording
// plug-in writes down every event its plug-in object receives.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "host/app/host_library.h"
#include "host/app/plugin_loader.h"
#include "platform/win/code_page.h"
#include "plugin_sdk/file_orv.h"
#include "tests/common/callback_order.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

namespace {

const std::string module_path = RECORDING_PLUGIN;

class PluginEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        library = orvana::app::HostLibrary::open(TAVRO_BINARY_DIR, error);
        ASSERT_TRUE(library) << error;
        loader = std::make_unique<orvana::app::PluginLoader>(host());
        ASSERT_TRUE(loader->load(module_path, error)) << error;
    }
    void TearDown() override {
        loader.reset();
        library.reset();
    }

    orvana::Automation& host() { return library->automation(); }

    // The events the plug-in object received, one per line.
    std::vector<std::string> events() {
        using Recorded = const char* (*)();
        auto recorded =
            reinterpret_cast<Recorded>(dlsym(loader->plugins().at(0).module, "recorded_events"));
        std::vector<std::string> lines;
        std::istringstream text(recorded ? recorded() : "");
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    std::unique_ptr<orvana::app::HostLibrary> library;
    std::unique_ptr<orvana::app::PluginLoader> loader;
};

TEST_F(PluginEntryTest, ExportsInTheHostsOrderAndCallbacksInTheirs) {
    const auto& log = host().call_log();
    ASSERT_GE(log.size(), 18u);
    EXPECT_EQ(log[0].to_string(), "host -> recording: get_api_verion(5, 29) = 5, 29");
    EXPECT_EQ(log[1].to_string(),
              "host -> recording: get_plugin_info() = \"Kelmora plugin template\"");
    EXPECT_EQ(log[2].function, "on_plugin_load");
    const std::vector<std::string>& registrations = callback_registrations();
    for (size_t i = 0; i < registrations.size(); ++i) {
        EXPECT_FALSE(log[3 + i].to_plugin);
        EXPECT_EQ(log[3 + i].function, registrations[i]);
        EXPECT_EQ(log[3 + i].arguments, "callback");
    }
    // Only then the plug-in object's own on_plugin_load: its texts first.
    EXPECT_EQ(log[18].function, "get_language");
    EXPECT_EQ(events().front(), "on_get_api_verion 5 29");
}

TEST_F(PluginEntryTest, EveryHostEventReachesItsOperation) {
    using orvana::Event;
    for (Event event : {Event::measure_change, Event::model_load, Event::model_clear,
                        Event::save_orv, Event::selection_change, Event::hover, Event::draw,
                        Event::context_menu, Event::tab_change, Event::property_change})
        host().fire(event);
    host().click_draw_object(42);
    host().open_gallery_item_context_menu(17);
    std::string error;
    const int32_t button = host().find_button(u"Record");
    ASSERT_NE(button, 0);
    ASSERT_TRUE(host().click_button(button, error)) << error;
    const int32_t sheet = host().tab_sheets().at(0).id;
    host().change_tab_sheet(sheet, viewer::TabSheetClosedByUser);
    viewer::PluginMessage message{3, 0, nullptr};
    EXPECT_TRUE(host().send_plugin_message("recording", u"peer", &message));
    host().set_gui_theme(viewer::DarkTheme);

    const std::vector<std::string> expected = {
        "on_get_api_verion 5 29",
        "on_plugin_load",
        "on_tab_sheet_placement own 360x640",
        "on_measure_change",
        "on_model_load",
        "on_model_clear",
        "on_save_orv",
        "on_selection_change",
        "on_hover",
        "on_draw",
        "on_context_menu",
        "on_tab_change",
        "on_property_change",
        "on_draw_object_click 42",
        "on_gallery_item_context_menu 17",
        "on_button_click own " + std::to_string(button),
        "on_tab_sheet_change own 2",
        "on_plugin_message 4 3",
        "on_gui_colors_change",
    };
    EXPECT_EQ(events(), expected);
    // The click reached the plug-in through clicked_button, answered meanwhile.
    const auto& log = host().call_log();
    size_t click = 0;
    while (click < log.size() && log[click].function != "button_click")
        ++click;
    ASSERT_LT(click + 1, log.size());
    EXPECT_EQ(log[click + 1].to_string(),
              "recording -> host: clicked_button() = " + std::to_string(button));
}

TEST_F(PluginEntryTest, DisabledButtonIsNotClicked) {
    const int32_t button = host().find_button(u"Record");
    auto enable = reinterpret_cast<void (*)(viewer::PluginId, int32_t, bool)>(
        dlsym(library->handle(), "enable_button"));
    ASSERT_NE(enable, nullptr);
    enable(nullptr, button, false);
    std::string error;
    EXPECT_FALSE(host().click_button(button, error));
    EXPECT_NE(error.find("disabled"), std::string::npos) << error;
    EXPECT_EQ(events().back(), "on_tab_sheet_placement own 360x640");
}

TEST_F(PluginEntryTest, UnloadGoesCleanly) {
    const int32_t button = host().find_button(u"Record");
    loader->unload_all();
    // The plug-in object ended when the host detached it, within
    // on_plugin_unload, while the host still knew the plug-in: its destructor
    // was the last to call the host. Then the module went.
    EXPECT_EQ(dlopen(module_path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    const auto& log = host().call_log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2].to_string(), "host -> recording: on_plugin_unload()");
    EXPECT_EQ(log.back().to_string(), "recording -> host: debug_test(99) = 0");
    // Nothing of it stays with the host.
    EXPECT_TRUE(host().plugins().empty());
    EXPECT_TRUE(host().ribbon_buttons().empty());
    EXPECT_TRUE(host().tab_sheets().empty());
    std::string error;
    EXPECT_FALSE(host().click_button(button, error));
    const size_t before = log.size();
    host().fire(orvana::Event::model_load);
    EXPECT_EQ(host().call_log().size(), before);
}

// A process that ends without the host detaching the plug-in: the static
// objects of every module are gone before the module's unload runs, so the
// unload leaves the object alone instead of ending it on top of them.
TEST_F(PluginEntryTest, AnObjectNeverDetachedIsLeftToTheEndOfTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(3), ::testing::ExitedWithCode(3), "^$");
}

TEST_F(PluginEntryTest, SamePluginTwiceIsRefused) {
    std::string error;
    EXPECT_FALSE(loader->load(module_path, error));
    EXPECT_NE(error.find("loaded already"), std::string::npos) << error;
    EXPECT_EQ(host().plugins().size(), 1u);
}

// The plug-in's entry in project files: written through the host on a save,
// read through the host when the project is opened again, and the same
// archive read and written outside the host.
TEST_F(PluginEntryTest, ProjectEntriesThroughTheHostAndInZipArchives) {
    const TempDir dir;
    const std::string folder = dir.path().string();
    const std::string model = std::string(TAVRO_TEST_DATA) + "/host/ifc4_features.ifc";
    const std::string saved = folder + "/saved.orv";
    const std::string entry = "<Exporter name=\"W\xC3\xA4nde\"/>";
    std::string error;
    ASSERT_TRUE(host().open(model, false, error)) << error;
    ASSERT_TRUE(host().save_project(saved, error)) << error;
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::unzip})) {
        const ProgramResult listing = run_program({"unzip", "-l", saved});
        EXPECT_NE(listing.out.find("reports/exporter.xml"), std::string::npos) << listing.out;
    }

    // Opened again, the plug-in gets the same bytes.
    ASSERT_TRUE(host().open(saved, false, error)) << error;
    EXPECT_EQ(events().back(), "entry " + entry);

    // The archive read outside the host.
    FileORVReader reader(win::utf8_to_wide(saved), u"reports/");
    std::string bytes;
    EXPECT_EQ(read_orv_entry(reader, u"EXPORTER.XML", bytes), OrvRead::read);
    EXPECT_EQ(bytes, entry);
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    EXPECT_EQ(names, (std::vector<UnicodeString>{u"orvana/models.txt", u"reports/exporter.xml"}));

    // An archive written outside the host opens in it.
    const std::string written = folder + "/written.orv";
    {
        FileORVWriter writer(win::utf8_to_wide(written), u"", true);
        const std::string models = model + "\n", other = "<Exporter name=\"other\"/>";
        EXPECT_TRUE(
            write_orv_entry(writer, u"orvana/models.txt", models.data(), uint32_t(models.size())));
        EXPECT_TRUE(
            write_orv_entry(writer, u"reports/exporter.xml", other.data(), uint32_t(other.size())));
    }
    ASSERT_TRUE(host().open(written, false, error)) << error;
    EXPECT_EQ(events().back(), "entry <Exporter name=\"other\"/>");
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

} // namespace

// The host program's loader with the real plug-in module plugins/tavro.so.
#include <gtest/gtest.h>

#include <algorithm>

#include <dlfcn.h>

#include <filesystem>
#include <memory>

#include "host/app/host_library.h"
#include "host/app/plugin_loader.h"
#include "tests/common/callback_order.h"
#include "tests/common/temp_dir.h"
#include "tests/common/temp_home.h"

namespace plugin_loader_test {

namespace {

namespace fs = std::filesystem;

const std::string build = TAVRO_BINARY_DIR;

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        library = orvana::app::HostLibrary::open(build, error);
        ASSERT_TRUE(library) << error;
        loader = std::make_unique<orvana::app::PluginLoader>(library->automation());
    }
    void TearDown() override {
        loader.reset();
        library.reset();
    }

    orvana::Automation& host() { return library->automation(); }

    // A folder of its own for this test.
    std::string make_folder() {
        temp = std::make_unique<TempDir>();
        return temp->path().string();
    }

    std::unique_ptr<orvana::app::HostLibrary> library;
    std::unique_ptr<orvana::app::PluginLoader> loader;
    std::unique_ptr<TempDir> temp; // removed after the plug-ins are unloaded
};

TEST_F(LoaderTest, PluginAnswersVersionAndRegistersItsCallbacksInOrder) {
    std::vector<std::string> errors;
    loader->load_folder(build + "/plugins", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(loader->plugins().size(), 1u);
    EXPECT_EQ(loader->plugins()[0].name, "tavro");

    const auto plugins = host().plugins();
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_EQ(plugins[0].version.first, 5);
    EXPECT_EQ(plugins[0].version.second, 29);
    EXPECT_EQ(plugins[0].info_name, u"TAVRO");

    std::vector<std::string> calls;
    for (const orvana::CallRecord& call : host().call_log())
        calls.push_back((call.to_plugin ? "> " : "") + call.function);
    std::vector<std::string> expected = {"> get_api_verion", "> get_plugin_info",
                                         "> on_plugin_load"};
    expected.insert(expected.end(), callback_registrations().begin(),
                    callback_registrations().end());
    expected.insert(expected.end(), {
                                        // The plug-in base loads its texts in the host's
                                        // language.
                                        "get_language",
                                        "load_texts",
                                        // The window plug-in base reads the host's GUI
                                        // colours (the look of its windows).
                                        "get_gui_color",
                                        "get_gui_theme",
                                        // The plug-in puts its ribbon group in.
                                        "get_text",
                                        "create_group",
                                    });
    // One entry for the run of colour reads, however many colours it reads.
    calls.erase(std::unique(calls.begin(), calls.end(),
                            [](const std::string& a, const std::string& b) {
                                return a == "get_gui_color" && b == a;
                            }),
                calls.end());
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + expected.size()), expected);
    // Its last button is the reports button.
    const std::vector<std::string> reports = {"create_button", "get_text", "set_button_text",
                                              "set_button_image", "set_button_small_image"};
    const auto last = std::find(calls.rbegin(), calls.rend(), "create_button");
    ASSERT_NE(last, calls.rend());
    const auto from = last.base() - 1;
    ASSERT_GE(size_t(calls.end() - from), reports.size());
    EXPECT_EQ(std::vector<std::string>(from, from + reports.size()), reports);
    EXPECT_EQ(host().call_log()[0].result, "5, 29");
}

// The language files in the data folder beside the module; a language
// without a file falls back to English.
TEST_F(LoaderTest, TextsInTheHostsLanguageOrElseEnglish) {
    struct Case {
        const char16_t* language;
        std::vector<std::string> loads;
        std::u16string caption;
    } cases[] = {
        {u"pl", {"(\"" + build + "/plugins/tavro_data/lang.pl\") = true"}, u"Raporty"},
        {u"de",
         {"(\"" + build + "/plugins/tavro_data/lang.de\") = false",
          "(\"" + build + "/plugins/tavro_data/lang.en\") = true"},
         u"Reports"},
    };
    for (const Case& c : cases) {
        host().set_language(c.language);
        host().clear_call_log();
        std::string error;
        ASSERT_TRUE(loader->load(build + "/plugins/tavro.so", error)) << error;
        std::vector<std::string> loads;
        for (const orvana::CallRecord& call : host().call_log())
            if (call.function == "load_texts")
                loads.push_back("(" + call.arguments + ") = " + call.result);
        EXPECT_EQ(loads, c.loads);
        ASSERT_EQ(host().ribbon_buttons().size(), 3u); // export, import, reports
        EXPECT_EQ(host().ribbon_buttons()[2].caption, c.caption);
        EXPECT_TRUE(loader->unload_all());
    }
}

// A 64-bit build in a folder named plugins_x64 uses the data folder of the
// sibling folder plugins.
TEST_F(LoaderTest, DataFolderOfABuildInPluginsX64) {
    const std::string root = make_folder();
    ASSERT_FALSE(root.empty());
    fs::create_directory(root + "/plugins_x64");
    fs::copy_file(build + "/plugins/tavro.so", root + "/plugins_x64/tavro.so");
    std::string error;
    ASSERT_TRUE(loader->load(root + "/plugins_x64/tavro.so", error)) << error;
    ASSERT_EQ(host().plugins().size(), 1u);
    const std::string real_root = fs::canonical(root).string();
    EXPECT_EQ(host().plugins()[0].info_data_folder,
              std::u16string(real_root.begin(), real_root.end()) + u"/plugins/tavro_data/");
}

TEST_F(LoaderTest, UnloadLeavesNothingBehind) {
    std::vector<std::string> errors;
    loader->load_folder(build + "/plugins", errors);
    ASSERT_EQ(loader->plugins().size(), 1u);
    const std::string path = loader->plugins()[0].path;
    EXPECT_TRUE(loader->unload_all());
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_TRUE(host().plugins().empty());
    EXPECT_EQ(host().call_log().back().to_string(), "host -> tavro: on_plugin_unload()");
}

// The plug-in object ends when the host detaches it, while the module is still
// there: its settings are written then, into the test program's own home
// folder. Loading it again reads them; the cycle runs twice, so that a module
// that left anything behind or ended its object too late shows under the
// sanitizers.
TEST_F(LoaderTest, DetachingWritesTheSettingsBeforeTheModuleGoes) {
    const fs::path settings =
        TempHomeEnvironment::home() / ".local/share/Kelmora/Repots/settings.xml";
    ASSERT_FALSE(TempHomeEnvironment::home().empty());
    for (int cycle = 0; cycle < 2; ++cycle) {
        std::error_code ignored;
        fs::remove(settings, ignored);
        std::string error;
        ASSERT_TRUE(loader->load(build + "/plugins/tavro.so", error)) << error;
        EXPECT_FALSE(fs::exists(settings));
        host().clear_call_log();
        EXPECT_TRUE(loader->unload_all());
        ASSERT_TRUE(fs::exists(settings)) << settings;
        EXPECT_NE(read_file(settings).find("<Object>"), std::string::npos) << read_file(settings);
        // Written within the plug-in's unload, while the host still knew it.
        ASSERT_FALSE(host().call_log().empty());
        EXPECT_EQ(host().call_log().front().to_string(), "host -> tavro: on_plugin_unload()");
    }
}

TEST_F(LoaderTest, ModuleThatIsNoPluginIsSkippedWithItsReason) {
    const std::string plugins = make_folder();
    ASSERT_FALSE(plugins.empty());
    write_file(plugins + "/a_broken.so", "not a module");
    fs::create_symlink(build + "/liborvana.so", plugins + "/b_library.so");
    fs::create_symlink(build + "/plugins/tavro.so", plugins + "/c_tavro.so");
    write_file(plugins + "/notes.txt", "not even named like a module");
    std::vector<std::string> errors;
    loader->load_folder(plugins, errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("a_broken.so"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("is not a plug-in: it lacks get_api_verion"), std::string::npos)
        << errors[1];
    ASSERT_EQ(loader->plugins().size(), 1u);
    EXPECT_EQ(loader->plugins()[0].name, "c_tavro");
}

TEST_F(LoaderTest, MissingFolderHasNoPlugins) {
    std::vector<std::string> errors;
    loader->load_folder(build + "/no-such-folder", errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(loader->plugins().empty());
}

} // namespace

} // namespace plugin_loader_test

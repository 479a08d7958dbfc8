// cpp::PluginBase against a fake host: the binding table's pointers are
// set to functions of this test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_sdk/plugin_base.h"
#include "plugin_sdk/viewer.h"

namespace {

struct FakeHost {
    const char16_t* language = u"pl";
    std::vector<std::u16string> loaded;     // paths given to load_texts
    std::vector<std::u16string> available;  // paths that load
    std::vector<viewer::PluginId> asked_by; // plugin ids of get_language calls
    int text_calls = 0;
    const char16_t* text = u"Raport";
};
// Lets the capture-free lambdas below reach the fixture's host; valid only between SetUp and
// TearDown.
FakeHost* fake = nullptr;

class PluginBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake = &host;
        viewer::p_get_language = [](viewer::PluginId id) {
            // The id is kept so that a test can tell which plug-in id was in force when the
            // language was asked for.
            fake->asked_by.push_back(id);
            return fake->language;
        };
        viewer::p_load_texts = [](viewer::PluginId, const char16_t* path) {
            // Recorded before the lookup, so failed attempts show up too, in the order they were
            // made.
            fake->loaded.push_back(path);
            for (const auto& file : fake->available)
                if (file == path) return true;
            return false;
        };
        viewer::p_get_text = [](viewer::PluginId, const char*) {
            ++fake->text_calls;
            return fake->text;
        };
        // Set by hand, so the expected paths do not depend on where the test program lies. Both
        // end in a slash, because file names are appended to them directly.
        base.data_folder = u"/a/plugins/tavro_data/";
        base.user_folder = u"/home/u/.local/share/Orvana/plugins/tavro/";
    }
    void TearDown() override {
#define VIEWER_FUNCTION(kind, Result, name, params, args) viewer::p_##name = nullptr;
#include "plugin_sdk/viewer_functions.inc"
#undef VIEWER_FUNCTION
        fake = nullptr;
    }

    FakeHost host;
    cpp::PluginBase base{nullptr, u"TAVRO"};
};

TEST_F(PluginBaseTest, LanguageFileOfTheHostsLanguage) {
    // Only the Polish file exists and the first attempt finds it, so the list must hold one path
    // and no English fallback.
    host.available = {u"/a/plugins/tavro_data/lang.pl"};
    base.set_language();
    EXPECT_EQ(host.loaded, (std::vector<std::u16string>{u"/a/plugins/tavro_data/lang.pl"}));
}

TEST_F(PluginBaseTest, MissingLanguageFileFallsBackToEnglishOnce) {
    struct Case {
        const char16_t* language;
        std::vector<std::u16string> loaded;
    } cases[] = {
        {u"de", {u"/a/plugins/tavro_data/lang.de", u"/a/plugins/tavro_data/lang.en"}},
        // A missing answer counts as an empty code.
        {nullptr, {u"/a/plugins/tavro_data/lang.", u"/a/plugins/tavro_data/lang.en"}},
    };
    // No file is available here, so the English one fails as well. Exactly two loads per case show
    // that the fallback is not repeated.
    for (const Case& c : cases) {
        host.language = c.language;
        host.loaded.clear();
        base.set_language();
        EXPECT_EQ(host.loaded, c.loaded);
    }
}

TEST_F(PluginBaseTest, PluginLoadStoresHostIdAndWindowThenLoadsTexts) {
    // The addresses of two locals serve as distinct handles; the fake host never looks behind
    // them.
    int host_id = 0, window = 0;
    base.on_plugin_load(&host_id, true, &window);
    EXPECT_EQ(base.plugin_id, &host_id);
    EXPECT_EQ(base.main_window, &window);
    // One call, made with the new id: the id has to be stored before the texts are loaded, or the
    // host would be asked with the old null id.
    EXPECT_EQ(host.asked_by, (std::vector<viewer::PluginId>{&host_id}));
}

TEST_F(PluginBaseTest, TextOfANullKeyIsEmptyAndNeverAsked) {
    EXPECT_EQ(std::u16string(base.get_text(nullptr)), u"");
    // The fake would have answered "Raport", so the empty text came from the base without a host
    // call.
    EXPECT_EQ(host.text_calls, 0);
    EXPECT_EQ(std::u16string(base.get_text("btn_reports")), u"Raport");
    // A null answer from the host becomes an empty text, so callers can build a string from the
    // result without a check.
    host.text = nullptr;
    EXPECT_EQ(std::u16string(base.get_text("missing")), u"");
}

TEST_F(PluginBaseTest, FilesInTheDataAndUserFolders) {
    EXPECT_EQ(base.get_file(nullptr), u"/a/plugins/tavro_data/");
    EXPECT_EQ(base.get_file(u"lang.en"), u"/a/plugins/tavro_data/lang.en");
    EXPECT_EQ(base.get_user_data_file(nullptr), u"/home/u/.local/share/Orvana/plugins/tavro/");
    EXPECT_EQ(base.get_user_data_file(u"settings.xml"),
              u"/home/u/.local/share/Orvana/plugins/tavro/settings.xml");
}

TEST_F(PluginBaseTest, DefaultPluginInfo) {
    // Zeroed first, so a pointer that is not null afterwards was set by get_plugin_info.
    viewer::PluginInfo info{};
    base.get_plugin_info(&info);
    EXPECT_EQ(std::u16string(info.name), u"Kelmora plugin template");
    EXPECT_EQ(std::u16string(info.description), u"Kelmora plugin template");
    // Compares addresses, not characters: the info points into the base's own string, so it holds
    // only while that string lives unchanged.
    EXPECT_EQ(info.data_folder, base.data_folder.c_str());
    ASSERT_NE(info.author, nullptr);
    ASSERT_NE(info.web_page, nullptr);
    ASSERT_NE(info.contact, nullptr);
}

TEST_F(PluginBaseTest, ModelLoadFetchesTheRootAndSelectionIds) {
    // Two different numbers, so ids stored the wrong way round would be noticed.
    viewer::p_get_all_objects_id = [](viewer::PluginId) -> viewer::ObjectId { return 7; };
    viewer::p_get_selected_id = [](viewer::PluginId) -> viewer::ObjectId { return 9; };
    base.on_model_load();
    EXPECT_EQ(base.all_objects_id, 7u);
    EXPECT_EQ(base.selected_id, 9u);
    // A host without them leaves the ids zero.
    viewer::p_get_all_objects_id = nullptr;
    // The ids are still 7 and 9 from the first load, so the zeros below show that they are reset
    // and not just left alone.
    viewer::p_get_selected_id = nullptr;
    base.on_model_load();
    EXPECT_EQ(base.all_objects_id, 0u);
    EXPECT_EQ(base.selected_id, 0u);
}

} // namespace

#include <gtest/gtest.h>

#include "plugin_sdk/plugin_folders.h"

namespace {

TEST(PluginFolders, DataFolderBesideTheLibrary) {
    struct Case {
        const char16_t* module;
        const char16_t* data_folder;
    } cases[] = {
        {u"/a/plugins_x64/tavro.so", u"/a/plugins/tavro_data/"},
        {u"/a/plugins/tavro.so", u"/a/plugins/tavro_data/"},
        // The cut is at the last "_x64" of the folder, wherever it stands.
        {u"/x_x64/plugins/tavro.so", u"/x/tavro_data/"},
        {u"/a_x64/b_x64c/tavro.so", u"/a_x64/b/tavro_data/"},
        // "_x64" in the file name itself does not count.
        {u"/a/plugins/tavro_x64.so", u"/a/plugins/tavro_x64_data/"},
        // A name without a full stop stays whole; only the last one cuts.
        {u"/a/plugins/tavro", u"/a/plugins/tavro_data/"},
        {u"/a/b.c/tavro.test.so", u"/a/b.c/tavro.test_data/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cpp::data_folder_for(c.module, cpp::data_dir_name_for(c.module)), c.data_folder)
            << std::string(c.module, c.module + std::char_traits<char16_t>::length(c.module));
    }
}

TEST(PluginFolders, UserFolderUnderApplicationData) {
    EXPECT_EQ(cpp::plugin_folder_under(u"/home/u/.local/share", u"/a/plugins_x64/tavro.so"),
              u"/home/u/.local/share/Orvana/plugins/tavro/");
    EXPECT_EQ(cpp::plugin_folder_under(u"/var/lib/", u"/a/plugins/tavro"),
              u"/var/lib/Orvana/plugins/tavro/");
}

} // namespace

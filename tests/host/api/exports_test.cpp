// What the built modules export, as `nm -D --defined-only` lists it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/host/elf_symbols.h"

namespace {

const std::string build = TAVRO_BINARY_DIR;

TEST(Exports, PluginModuleExportsExactlyItsFiveEntryPoints) {
    EXPECT_EQ(defined_dynamic_symbols(build + "/plugins/tavro.so"),
              (std::set<std::string>{"get_api_verion", "get_plugin_info", "on_plugin_load",
                                     "on_plugin_unload", "on_gui_colors_change"}));
}

TEST(Exports, HostLibraryExportsEveryHostFunctionAndItsControlFunction) {
    std::set<std::string> expected{"orvana_automation"};
    std::ifstream list(std::string(TAVRO_TEST_DATA) + "/plugin_sdk/host_functions.txt");
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        expected.insert(name);
    }
    ASSERT_EQ(expected.size(), 231u);
    EXPECT_EQ(defined_dynamic_symbols(build + "/liborvana.so"), expected);
}

} // namespace

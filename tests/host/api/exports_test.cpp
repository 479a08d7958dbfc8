// What the built modules export: the global entries of their dynamic symbol tables.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/host/elf_symbols.h"
#include "tests/plugin_sdk/host_function_list.h"

namespace {

const std::string build = TAVRO_BINARY_DIR;

// The sets are compared whole, so a missing entry point fails the test and so does one extra
// global symbol.
TEST(Exports, PluginModuleExportsExactlyItsFiveEntryPoints) {
    EXPECT_EQ(defined_dynamic_symbols(build + "/plugins/tavro.so"),
              (std::set<std::string>{"get_api_verion", "get_plugin_info", "on_plugin_load",
                                     "on_plugin_unload", "on_gui_colors_change"}));
}

TEST(Exports, HostLibraryExportsEveryHostFunctionAndItsControlFunction) {
    std::set<std::string> expected{"orvana_automation"};
    for (const HostFunctionEntry& entry : read_host_function_list())
        expected.insert(entry.name);
    // One control function and 230 distinct listed names. The set folds duplicates, so a name
    // listed twice, or one dropped from the list, shows here as a wrong count.
    ASSERT_EQ(expected.size(), 231u);
    EXPECT_EQ(defined_dynamic_symbols(build + "/liborvana.so"), expected);
}

} // namespace

#pragma once
// The host function list of tests/data/plugin_sdk/host_functions.txt: the
// names in the order of the binding table, each with the kind of its result.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct HostFunctionEntry {
    std::string kind; // none, int, bool, real0, real1
    std::string name;
};

inline std::vector<HostFunctionEntry> read_host_function_list() {
    std::ifstream file(std::string(TAVRO_TEST_DATA) + "/plugin_sdk/host_functions.txt");
    std::vector<HostFunctionEntry> list;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        HostFunctionEntry entry;
        words >> entry.kind >> entry.name;
        list.push_back(entry);
    }
    return list;
}

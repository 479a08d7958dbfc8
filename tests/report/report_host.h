#pragma once
// The stand-in host for the report model's tests: liborvana.so is loaded the
// host's way once for the whole program and the plug-in's binding made, so
// the object cache and the selectors call the real host by name. A test
// opens a model and fills the cache as the plug-in does on a model load.
#include <cstdint>
#include <string>
#include <vector>

#include "host/api/automation.h"
#include "tests/common/bound_host.h"

namespace report_test {

using bound_host::example;
using bound_host::fixture;
using bound_host::host;
using bound_host::hostCalls;

// Opens the model in the host (failing the test when it can't), or adds it to
// the loaded one, and refills objectsInfo from it: all objects, then their
// information records.
void openModel(const std::string& path, bool add = false);

// A plug-in attached to the host for its texts while the object lives: the
// host loads the language file for it, and objectsInfo speaks with its id
// (the id before comes back at the end).
class TextPlugin {
public:
    explicit TextPlugin(const std::string& languageFile);
    ~TextPlugin();
    TextPlugin(const TextPlugin&) = delete;
    TextPlugin& operator=(const TextPlugin&) = delete;

    viewer::PluginId id = nullptr;

private:
    viewer::PluginId before = nullptr;
};

} // namespace report_test

#pragma once
// The stand-in host for the report model's tests: liborvana.so is loaded the
// host's way once for the whole program and the plug-in's binding made, so
// the object cache and the selectors call the real host by name. A test
// opens a model and fills the cache as the plug-in does on a model load.
#include <cstdint>
#include <string>
#include <vector>

#include "host/api/automation.h"

namespace report_test {

orvana::Automation& host();

// Opens the model in the host (failing the test when it can't) and refills
// objectsInfo from it: all objects, then their information records.
void openModel(const std::string& path);

// A sample model of examples/ifc and a fixture of tests/data.
std::string example(const std::string& name);
std::string fixture(const std::string& name);

// The host's calls since the log was last cleared, as the log writes them
// ("? -> host: invalidate()"), those of the given functions only.
std::vector<std::string> hostCalls(const std::vector<std::string>& functions);

} // namespace report_test

#pragma once
// Loading the sample models (examples/ifc) and the small fixtures
// (tests/data/host) for the host tests.
#include <memory>
#include <string>

#include "host/ifc/diagnostics.h"
#include "host/ifc/ifc_loader.h"
#include "host/model/model.h"
#include "platform/win/code_page.h"

namespace orvana::test {

struct LoadedModel {
    model::Model model;
    ifc::Diagnostics diagnostics{1000};
};

inline std::string sample_path(const std::string& name) {
    return std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/" + name;
}

inline std::string fixture_path(const std::string& name) {
    return std::string(TAVRO_TEST_DATA) + "/host/" + name;
}

// Loads a file into a fresh model.
inline std::unique_ptr<LoadedModel> load(const std::string& path) {
    auto loaded = std::make_unique<LoadedModel>();
    ifc::load_ifc_file(loaded->model, path, loaded->diagnostics);
    return loaded;
}

// A model text in UTF-8, for messages and comparisons.
inline std::string utf8(std::u16string_view text) {
    return win::wide_to_utf8(text);
}

// A sample model, loaded once per test run.
const LoadedModel& sample(const std::string& name);

// The first object with that entity type and name; fails the test when none.
const model::Object& object_named(const model::Model& model, std::u16string_view name);

// The row of a property in the named set of the object; null when missing.
const model::PropertyRow* property(const model::Model& model, const model::Object& object,
                                   std::u16string_view set, std::u16string_view name);

} // namespace orvana::test

/*
 * Helpers for the host tests that load sample models once and look up objects and properties in
 * them.
 */
#include "tests/host/test_models.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace orvana::test {

const LoadedModel& sample(const std::string& name) {
    // Lives until the program ends, so tests share one loaded model per name and get it as const.
    static std::map<std::string, std::unique_ptr<LoadedModel>> cache;
    auto& slot = cache[name];
    if (!slot) slot = load(sample_path(name));
    return *slot;
}

// Compares the name alone and takes the first match in the order of all_objects. ADD_FAILURE does
// not leave the function, and a reference cannot be null, hence the throw.
const model::Object& object_named(const model::Model& model, std::u16string_view name) {
    for (model::ObjectId id : model.all_objects()) {
        const model::Object& object = *model.find(id);
        if (object.name == name) return object;
    }
    ADD_FAILURE() << "no object of that name";
    throw std::runtime_error("no object of that name");
}

const model::PropertyRow* property(const model::Model& model, const model::Object& object,
                                   std::u16string_view set, std::u16string_view name) {
    // The rows are a flat list in which a set's heading comes before its properties, so the last
    // heading seen tells which set a row belongs to.
    std::u16string_view current;
    for (const model::PropertyRow& row : model.properties(object)) {
        if (row.kind == model::RowKind::Set) {
            current = row.name;
        } else if (current == set && row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace orvana::test

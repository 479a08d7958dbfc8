// The host data helpers over the real host and the sample models: the
// memberships, storeys and classification references they give each object
// are those of the host's model dump (orvana --dump).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/app/host_library.h"
#include "platform/win/code_page.h"
#include "plugin_sdk/classification_iterator.h"
#include "plugin_sdk/membership.h"
#include "plugin_sdk/viewer.h"
#include "tests/common/model_dump.h"

namespace {

// The dump's reference table, with the climb from a reference to its
// classification.
struct Dump : dump::Model {
    using dump::Model::Model;

    // The reference with that identification (the first of the table).
    const std::pair<const std::pair<std::string, std::string>, dump::Reference>*
    reference_by_code(const std::string& code) const {
        for (const auto& entry : references)
            if (entry.first.first == code) return &entry;
        return nullptr;
    }

    // The classification a reference leads to, and the references on the way
    // (itself included); no classification when the chain leads nowhere.
    std::string climb(std::pair<std::string, std::string> key,
                      std::set<std::pair<std::string, std::string>>& chain) const {
        for (int steps = 0; steps < 100; ++steps) {
            chain.insert(key);
            const auto found = references.find(key);
            if (found == references.end()) return "";
            if (found->second.parent_kind == "classification") return found->second.parent;
            if (found->second.parent_kind != "reference") return "";
            const auto* parent = reference_by_code(found->second.parent);
            if (!parent) return "";
            key = parent->first;
        }
        return "";
    }
};

std::string join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (name.empty()) continue; // a grouping without a name
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

std::string utf8(const UnicodeString& text) {
    return win::wide_to_utf8(text);
}

class SampleHostData : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // The host library the test environment loaded and bound.
        std::string error;
        library = orvana::app::HostLibrary::open(TAVRO_BINARY_DIR, error);
        ASSERT_TRUE(library) << error;
        ASSERT_TRUE(library->automation().open(GetParam(), false, error)) << error;
    }
    std::unique_ptr<orvana::app::HostLibrary> library;
};

TEST_P(SampleHostData, MembershipsStoreysAndReferencesAsTheDumpShowsThem) {
    const Dump dump(library->automation().dump_model());
    ASSERT_FALSE(dump.objects.empty());
    const membership::Membership membership(nullptr);
    membership::Storeys storeys(nullptr);
    classification::Iterator references(nullptr);
    size_t walked_references = 0;

    for (const auto& entry : dump.objects) {
        const uint64_t id = entry.first;
        const dump::Object& object = entry.second;
        auto groupings = [&](const std::string& kind) {
            const auto found = object.groupings.find(kind);
            return found == object.groupings.end() ? std::string() : join(found->second);
        };
        EXPECT_EQ(utf8(membership.GetLayerNamesForObject(id)), groupings("layer")) << id;
        EXPECT_EQ(utf8(membership.GetSystemNamesForObject(id)), groupings("system")) << id;
        EXPECT_EQ(utf8(membership.GetGroupNamesForObject(id)), groupings("group")) << id;

        // Zones: the object's own, then those of its ancestors, marked.
        std::string zones;
        bool inherited = false;
        for (uint64_t at = id; at != 1 && at != 0; at = dump.objects.at(at).parent) {
            const auto found = dump.objects.at(at).groupings.find("zone");
            if (found != dump.objects.at(at).groupings.end())
                for (const std::string& name : found->second)
                    zones += (zones.empty() ? "" : ", ") + name + (inherited ? "*" : "");
            inherited = true;
        }
        EXPECT_EQ(utf8(membership.GetZoneNamesForObject(id)), zones) << id;

        if (object.storey != 0) {
            EXPECT_EQ(utf8(storeys.GetStoreyName(object.storey)),
                      dump.objects.at(object.storey).name);
        }

        // The walk: every reference whose chain reaches a classification,
        // with the references above it, each under its classification.
        std::set<std::pair<std::string, std::string>> expected;
        std::map<std::pair<std::string, std::string>, std::string> classification_of;
        for (const auto& reference : object.references) {
            std::set<std::pair<std::string, std::string>> chain;
            const std::string classification = dump.climb(reference, chain);
            if (classification.empty()) continue;
            for (const auto& link : chain) {
                expected.insert(link);
                classification_of[link] = classification;
            }
        }
        std::set<std::pair<std::string, std::string>> walked;
        for (references.begin(id); !references.end(); references.next()) {
            const viewer::ClassificationReference* reference = references.AsReference();
            if (!reference) continue;
            const std::pair<std::string, std::string> key{
                win::wide_to_utf8(reference->identification), win::wide_to_utf8(reference->name)};
            walked.insert(key);
            ASSERT_NE(references.current_classification, nullptr);
            EXPECT_EQ(win::wide_to_utf8(
                          references.current_classification->value.data.classification.name),
                      classification_of[key])
                << id;
        }
        EXPECT_EQ(walked, expected) << id;
        walked_references += walked.size();
    }
    // A model with classified objects has given the walk something to do.
    bool classified = false;
    for (const auto& [key, reference] : dump.references)
        classified = classified || reference.parent_kind == "classification";
    if (classified) {
        EXPECT_GT(walked_references, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleHostData,
    ::testing::Values(
        std::string(TAVRO_TEST_DATA) + "/host/ifc4_features.ifc",
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-fzk-haus.ifc",
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-pcert-building-architecture.ifc",
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc4-pcert-building-hvac.ifc",
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc2x3-revit-structure-example.ifc",
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc2x3-duplex-apartment.ifc",
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc2x3-tekla-mini-project.ifc",
        std::string(TAVRO_SOURCE_DIR) + "/examples/ifc/ifc2x3-office-a-large.ifc"),
    [](const ::testing::TestParamInfo<std::string>& info) {
        std::string name = info.param.substr(info.param.rfind('/') + 1);
        name = name.substr(0, name.find('.'));
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

} // namespace

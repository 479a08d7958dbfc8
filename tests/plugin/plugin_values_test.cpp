// The model value lists and the value cache.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/core/classes.h"
#include "platform/win/code_page.h"
#include "plugin_host.h"
#include "report/objects/info.h"

namespace plugin_test {
namespace {

using ValueLists = PluginTest;

std::vector<std::u16string> linesOf(const TStringList& list) {
    std::vector<std::u16string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Get(i));
    return lines;
}

TEST_F(ValueLists, ListsAreCollectedOnceAndAppended) {
    open(fixture("plugin/classified.ifc"));
    TStringList names;
    names.Add(u"kept");
    object->loadNames(names);
    EXPECT_EQ(names.Get(0), u"kept");
    EXPECT_NE(names.IndexOf(u"Beam 9"), -1);
    size_t collected = object->names.size();
    object->names.insert(u"only in the cache");
    TStringList again;
    object->loadNames(again);
    EXPECT_EQ(size_t(again.Count()), collected + 1); // not collected again
}

// The objects' information lives as long as the module: a plug-in object
// made after another one ended, with the host's model replaced meanwhile
// (the first object never heard of it), lists the names of the model the
// host has now, not texts of the model that ended.
TEST_F(ValueLists, ANewPluginObjectListsTheModelTheHostHasNow) {
    open(fixture("plugin/classified.ifc"));
    TStringList before;
    object->loadNames(before);
    ASSERT_NE(before.IndexOf(u"Beam 9"), -1);
    detach();
    open(fixture("plugin/no_objects.ifc"));
    attach();
    TStringList names;
    object->loadNames(names);
    EXPECT_EQ(linesOf(names), (std::vector<std::u16string>{u"Empty"}));
    // And a model cleared under a living object is forgotten with it.
    open(fixture("plugin/classified.ifc"));
    TStringList again;
    object->loadNames(again);
    EXPECT_NE(again.IndexOf(u"Beam 9"), -1);
}

TEST_F(ValueLists, ReferencesAreIdentificationBlankName) {
    open(fixture("plugin/classified.ifc"));
    TStringList lines;
    object->loadClassificationReferences(u"Codes: A?", lines);
    EXPECT_NE(lines.IndexOf(u"9 Nine"), -1);
    EXPECT_NE(lines.IndexOf(u" Nameless"), -1);
    // Three identifications and two names give two lines.
    objects::References uneven{{u"1", u"2", u"3"}, {u"One", u"Two"}};
    object->classification_references[u"uneven"] = uneven;
    TStringList two;
    object->loadClassificationReferences(u"uneven", two);
    EXPECT_EQ(linesOf(two), (std::vector<std::u16string>{u"1 One", u"2 Two"}));

    TStringList classifications;
    object->loadClassificationNames(classifications);
    EXPECT_EQ(linesOf(classifications), std::vector<std::u16string>{u"Codes: A?"});
}

// A list that records, for each line appended, whether a batch of changes
// was open.
class WatchedList : public TStringList {
public:
    void Insert(int index, const std::u16string& text) override {
        batched.push_back(UpdateCount() > 0);
        TStringList::Insert(index, text);
    }
    std::vector<bool> batched;

protected:
    void SetUpdateState(bool updating) override { updates += updating ? "(" : ")"; }

public:
    std::string updates;
};

// Entities, names, materials, classification names and references are
// appended in one batch of changes; property names and values are not.
TEST_F(ValueLists, ListsAreAppendedInOneBatchWhereTheyAreFilledWhole) {
    open(fixture("plugin/classified.ifc"));
    const struct {
        const char* what;
        std::function<void(TStrings&)> load;
        bool batched;
    } cases[] = {
        {"entities", [&](TStrings& l) { object->loadEntities(l); }, true},
        {"names", [&](TStrings& l) { object->loadNames(l); }, true},
        {"materials", [&](TStrings& l) { object->loadMaterials(l); }, true},
        {"classification names", [&](TStrings& l) { object->loadClassificationNames(l); }, true},
        {"references",
         [&](TStrings& l) { object->loadClassificationReferences(u"Codes: A?", l); }, true},
        {"property names", [&](TStrings& l) { object->loadPropertyNames(l, 0); }, false},
        {"values", [&](TStrings& l) { object->loadValues(l, u"Name"); }, false},
    };
    for (const auto& c : cases) {
        WatchedList list;
        c.load(list);
        ASSERT_FALSE(list.batched.empty()) << c.what;
        EXPECT_EQ(list.batched, std::vector<bool>(list.batched.size(), c.batched)) << c.what;
        EXPECT_EQ(list.updates, c.batched ? "()" : "") << c.what;
        EXPECT_EQ(list.UpdateCount(), 0) << c.what;
    }

    // Texts of a container, a null one as empty.
    WatchedList texts;
    texts.Add(u"kept");
    stringContainerToStrings({u"a", nullptr, u"c"}, texts);
    EXPECT_EQ(linesOf(texts), (std::vector<std::u16string>{u"kept", u"a", u"", u"c"}));
    EXPECT_EQ(texts.batched, (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(texts.updates, "()");
}

TEST_F(ValueLists, PropertyNamesOnceAndPropertiesInAnySet) {
    open(example("ifc4-fzk-haus.ifc"));
    TStringList names;
    object->loadPropertyNames(names, 2);
    int reference = 0;
    for (int i = 0; i < names.Count(); ++i)
        if (names.Get(i) == u"Reference") ++reference;
    EXPECT_EQ(reference, 1); // in several sets, listed once
    // Each name carries the tag as its object.
    ASSERT_GT(names.Count(), 0);
    for (int i = 0; i < names.Count(); ++i)
        EXPECT_EQ(names.Objects(i), reinterpret_cast<TObject*>(intptr_t(2)));
    EXPECT_TRUE(object->hasProperty(u"", u"Reference"));
    EXPECT_TRUE(object->hasProperty(u"Pset_StairCommon", u"IsExternal"));
    EXPECT_FALSE(object->hasProperty(u"Pset_DoorCommon", u"NoSuchProperty"));

    // Values of a property are collected once; a selector in mode All uses
    // the same entry, another mode the scratch entry.
    objects::Values& all = object->values_cache.getValues(u"IsExternal");
    EXPECT_FALSE(all.values.empty());
    predicate::Selector everything;
    EXPECT_EQ(&object->values_cache.getValues(u"IsExternal", everything), &all);
    predicate::Selector selected;
    selected.mode = predicate::Mode::Selected;
    host().select_objects({});
    objects::Values& scratch = object->values_cache.getValues(u"IsExternal", selected);
    EXPECT_TRUE(scratch.values.empty());
    host().select_objects(objectsInfo.allObjects);
    EXPECT_EQ(&object->values_cache.getValues(u"IsExternal", selected), &scratch);
    EXPECT_EQ(scratch.values.size(), all.values.size());
}

// The path helpers the plug-in names files with: the extension belongs to
// the file name, never to a folder.
TEST(PathTexts, TheExtensionOfTheFileNameAndUpperCaseAscii) {
    const struct {
        const char16_t* path;
        const char16_t* extension;
    } cases[] = {{u"/p/house.orv", u".orv"},
                 {u"/p/a.b/house", u""},
                 {u"house.tar.gz", u".gz"},
                 {u"/p/.hidden", u".hidden"},
                 {u"", u""}};
    for (const auto& c : cases)
        EXPECT_EQ(file_extension_of(c.path), c.extension) << win::wide_to_utf8(c.path);
    EXPECT_EQ(upper_ascii(u".orv \u00e9z"), u".ORV \u00e9Z");
}

} // namespace
} // namespace plugin_test

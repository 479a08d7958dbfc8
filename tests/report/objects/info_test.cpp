// The object cache over the stand-in host: filling, walking properties,
// collecting values and the lists for the windows, compared with the host's
// model dump.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/win/code_page.h"
#include "report/objects/info.h"
#include "tests/common/model_dump.h"
#include "tests/report/report_host.h"

namespace {

using report_test::fixture;
using report_test::openModel;

// A null text becomes an empty string, so the comparisons below treat null and empty alike.
std::string utf8(const char16_t* text) {
    return text ? win::wide_to_utf8(text) : std::string();
}

TEST(ObjectCache, FillsFromOneHostCall) {
    openModel(fixture("host/structure.ifc"));
    const dump::Model model(report_test::host().dump_model());
    EXPECT_EQ(report_test::hostCalls({"get_object_info"}).size(), 0u); // filled before the log
    ASSERT_EQ(objectsInfo.allObjects.size(), model.objects.size());
    EXPECT_EQ(objectsInfo.projectInformationObjects, std::vector<uint64_t>{2});
    // The sizes already match, so finding every id of the dump leaves no room for extra objects in
    // the cache.
    for (const auto& [id, object] : model.objects) {
        const viewer::ObjectInfo* info = objectsInfo.getObjectInfo(id);
        // This has to be an ASSERT: the next checks dereference the pointer.
        ASSERT_NE(info, nullptr) << id;
        EXPECT_EQ(utf8(info->name), object.name);
        EXPECT_EQ(std::string(info->entity_type), object.entity);
    }
    EXPECT_EQ(objectsInfo.getObjectInfo(1), nullptr); // the root is no object of the list
    EXPECT_EQ(objectsInfo.getObjectInfo(999), nullptr);
}

// An id listed twice finds its last record, ids the list lacks find none,
// and the lists for the windows hold each object once.
TEST(ObjectCache, FindsTheLastRecordOfAnIdAndNoneForOthers) {
    openModel(fixture("host/structure.ifc"));
    const std::vector<uint64_t> ids = objectsInfo.allObjects;
    ASSERT_GE(ids.size(), 3u);
    // The ids come from the copy, since a vector must not be given its own range to insert. With n
    // ids, the one at position i now stands at n + i as well.
    objectsInfo.allObjects.insert(objectsInfo.allObjects.end(), ids.begin(), ids.end());
    // The list was changed by hand, so the records have to be rebuilt before any lookup. The same
    // holds after each later change of allObjects.
    objectsInfo.internalGetObjectsInfo();
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(objectsInfo.getObjectInfo(ids[i]),
                  &objectsInfo.objectInformation[ids.size() + i]);
    // Besides zero and a plain unused id, these cover values beyond 32 bits: 1 << 40 has its low
    // 32 bits all zero, and ~0 has every bit set.
    for (uint64_t absent : {uint64_t(0), uint64_t(999), uint64_t(1) << 40, ~uint64_t(0)})
        EXPECT_EQ(objectsInfo.getObjectInfo(absent), nullptr) << absent;
    std::set<UnicodeString> names;
    objectsInfo.getAllNames(names);
    // Putting the single list back gives the reference that the names of the doubled list are
    // compared with.
    objectsInfo.allObjects = ids;
    objectsInfo.internalGetObjectsInfo();
    std::set<UnicodeString> once;
    objectsInfo.getAllNames(once);
    EXPECT_EQ(names, once);
}

TEST(ObjectCache, PropertiesComeAsTheDumpListsThem) {
    for (const char* model_file :
         {"host/values.ifc", "host/ifc4_features.ifc", "report/rated.ifc"}) {
        openModel(fixture(model_file));
        const dump::Model model(report_test::host().dump_model());
        for (const auto& [id, object] : model.objects) {
            // Counts only the properties compared with the dump; those of the skipped set do not
            // advance it.
            size_t i = 0;
            // getNextProperty takes no id, so the place in the walk is kept outside this loop.
            // Starting another walk in the body could disturb this one.
            for (const objects::Property* p = objectsInfo.getFirstProperty(id); p;
                 p = objectsInfo.getNextProperty()) {
                // The host's own set comes first; the dump lists the model's.
                if (utf8(p->set) == " Element Specific") continue;
                // Stops the test before the index runs past the dump's list when the cache has
                // more properties than it.
                ASSERT_LT(i, object.properties.size()) << id;
                const dump::Property& expected = object.properties[i];
                EXPECT_EQ(utf8(p->set), expected.set);
                EXPECT_EQ(utf8(p->name), expected.name);
                if (expected.type == "text") {
                    EXPECT_EQ(p->value.type, objects::Value::Text);
                    EXPECT_EQ(utf8(p->value.text), expected.text);
                } else {
                    // Every type other than text is compared by its number alone, not by the text
                    // made from it.
                    EXPECT_EQ(p->value.number, expected.number) << expected.name;
                }
                ++i;
            }
            // Catches the opposite case, where the walk ends before the dump's list does.
            EXPECT_EQ(i, object.properties.size()) << model_file << " object " << id;
        }
    }
}

TEST(ObjectCache, PropertyMapsAndValueSets) {
    openModel(fixture("report/rated.ifc"));
    objects::PropertyMap properties;
    objectsInfo.getAllProperties(objectsInfo.allObjects, properties);
    // Joining the entries into one string checks their order, count and values at once. Exposure
    // comes before Rating because the name sorts first, although the set is written first here.
    std::string keys;
    for (const auto& [key, property] : properties)
        if (utf8(property.set) != " Element Specific") // the host's own set
            keys += utf8(property.set) + "/" + utf8(property.name) + "=" +
                    utf8(property.value.text) + ";";
    // By name, then set; each with the first value met.
    EXPECT_EQ(keys, "Pset_A/Exposure=inside;Pset_A/Rating=0;Pset_B/Rating=7.5;");

    objects::Values values;
    objectsInfo.getPropertyValues(objectsInfo.allObjects, values, u"Rating");
    // A multiset makes the check independent of the order in the value set, while a value listed
    // twice would still show.
    std::multiset<std::string> texts;
    for (const objects::Value& value : values.values)
        texts.insert(utf8(value.text));
    EXPECT_EQ(values.name, u"Rating");
    EXPECT_EQ(texts, (std::multiset<std::string>{"0", "4", "5", "7.5", "10", "high"}));
    // The same Values object is passed again, so the six earlier values must be dropped, not kept.
    objectsInfo.getPropertyValues(objectsInfo.allObjects, values, u"rating");
    EXPECT_TRUE(values.values.empty()); // the name's case matters
}

TEST(ObjectCache, MaterialsEntitiesNamesAndReferences) {
    openModel(fixture("host/structure.ifc"));
    // An object's materials are joined into one text with "; ", and an object without a material
    // gives an empty text.
    EXPECT_EQ(objectsInfo.getMaterialString(11), u"Steel; Paint");
    EXPECT_EQ(objectsInfo.getMaterialString(15), u"");
    std::set<UnicodeString> set;
    objectsInfo.getAllMaterials(set);
    // A joined text counts as one entry, so "Steel" does not appear by itself. The empty entry
    // stands for objects without a material.
    EXPECT_EQ(set, (std::set<UnicodeString>{u"", u"Brick", u"Brick; Insulation", u"Steel; Paint"}));
    objectsInfo.getAllEntities(set);
    EXPECT_EQ(set.count(u"IfcBeam"), 1u);
    EXPECT_EQ(set.count(u"IFCFANCYTHING"), 1u);
    objectsInfo.getAllNames(set);
    EXPECT_EQ(set.count(u"Member 1"), 1u);

    std::vector<const char16_t*> identifications, names;
    objectsInfo.getClassificationReferences(u"Uniformat", identifications, names);
    // The two lists run in parallel: entry 0 of each describes the same reference.
    ASSERT_EQ(identifications.size(), 1u);
    EXPECT_EQ(utf8(identifications[0]), "B2010");
    EXPECT_EQ(utf8(names[0]), "Exterior Walls");

    // An empty model lists one empty text.
    objectsInfo.allObjects.clear();
    objectsInfo.internalGetObjectsInfo();
    // The set still holds names from the calls above, so the exact comparison also shows that each
    // call replaces its content.
    objectsInfo.getAllEntities(set);
    EXPECT_EQ(set, std::set<UnicodeString>{u""});
    objectsInfo.getAllMaterials(set);
    EXPECT_EQ(set, std::set<UnicodeString>{u""});
}

} // namespace

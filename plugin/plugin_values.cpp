// The model value lists the report window's editors offer: entity types,
// names, materials, property names, classification names and references and
// the distinct values of a property, kept until the next model load.
#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/vcl/core/classes.h"
#include "plugin/plugin.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"
#include "report/objects/info.h"

namespace {

// Appends between the list's BeginUpdate and EndUpdate, which a failure does
// not leave open.
class ListUpdate {
public:
    // The constructor and destructor pair the two calls, so an exception thrown while texts are
    // added still ends the update.
    explicit ListUpdate(TStrings& list) : list(list) { list.BeginUpdate(); }
    ~ListUpdate() { list.EndUpdate(); }
    ListUpdate(const ListUpdate&) = delete;
    ListUpdate& operator=(const ListUpdate&) = delete;

private:
    TStrings& list;
};

// The set gives its texts in its own order and without duplicates. The list is not cleared first,
// so they are added to what it already holds.
void setToStrings(const std::set<UnicodeString>& set, TStrings& list) {
    ListUpdate update(list);
    for (const UnicodeString& text : set)
        list.Add(text);
}

} // namespace

void valuesSetToStrings(const objects::Values& values, TStrings& list) {
    for (const objects::Value& value : values.values)
        list.Add(value.text);
}

void stringContainerToStrings(const std::vector<const char16_t*>& texts, TStrings& list) {
    ListUpdate update(list);
    for (const char16_t* text : texts)
        list.Add(text ? text : u"");
}

// The two vectors run in parallel, one reference per index, and the shorter one sets the count: 3
// identifications with 2 names give 2 lines. A null part becomes empty text but the space stays,
// so "A1" without a name is listed as "A1 ".
void referencesToStrings(const objects::References& references, TStrings& list) {
    ListUpdate update(list);
    size_t count = std::min(references.identifications.size(), references.names.size());
    for (size_t i = 0; i < count; ++i) {
        const char16_t* identification = references.identifications[i];
        const char16_t* name = references.names[i];
        list.Add(UnicodeString(identification ? identification : u"") + u" " + (name ? name : u""));
    }
}

// An empty set name is handed on as null, not as empty text. A lookup that throws answers the same
// as a property that is not found.
bool Plugin::hasProperty(const UnicodeString& setName, const UnicodeString& propertyName) {
    try {
        return objects::findProperty(property_map, setName.empty() ? nullptr : setName.c_str(),
                                     propertyName.c_str()) != nullptr;
    } catch (...) {
        return false;
    }
}

void Plugin::loadEntities(TStrings& list) {
    // An empty set stands for "not read yet", so the model is asked on the first call and again on
    // later ones only while it has given nothing. Names and materials work the same way.
    if (entities.empty()) objectsInfo.getAllEntities(entities);
    setToStrings(entities, list);
}

void Plugin::loadNames(TStrings& list) {
    if (names.empty()) objectsInfo.getAllNames(names);
    setToStrings(names, list);
}

void Plugin::loadMaterials(TStrings& list) {
    if (materials.empty()) objectsInfo.getAllMaterials(materials);
    setToStrings(materials, list);
}

void Plugin::loadPropertyNames(TStrings& list, int32_t tag) {
    // The tag marks the list's entries for the window that asks: each
    // entry's object.
    std::set<UnicodeString> propertyNames;
    // A property name that occurs under several keys goes into the set once, so the list offers it
    // once; keys without a name are passed over.
    for (const auto& [key, property] : property_map)
        if (key.second) propertyNames.insert(key.second);
    // The object slot carries the number itself, widened to pointer size, and not the address of
    // an object. It must be cast back to an integer and never dereferenced or freed.
    for (const UnicodeString& name : propertyNames)
        list.AddObject(name, reinterpret_cast<TObject*>(intptr_t(tag)));
}

void Plugin::loadClassificationNames(TStrings& list) {
    if (classification_map.empty())
        classification_names =
            viewer::read_list<const char16_t*>([this](const char16_t** buffer, uint32_t capacity) {
                return get_classification_names(plugin_id, buffer, capacity);
            });
    stringContainerToStrings(classification_names, list);
}

void Plugin::loadClassificationReferences(const UnicodeString& classification, TStrings& list) {
    auto found = classification_references.find(classification);
    if (found == classification_references.end()) {
        // The entry is made first and its two vectors are filled in place. A classification
        // without references therefore keeps an empty entry and is not asked for again.
        found = classification_references.emplace(classification, objects::References{}).first;
        objectsInfo.getClassificationReferences(classification, found->second.identifications,
                                                found->second.names);
    }
    referencesToStrings(found->second, list);
}

void Plugin::loadValues(TStrings& list, const UnicodeString& propertyName) {
    valuesSetToStrings(values_cache.getValues(propertyName), list);
}

// Replaces the content of the list, where the overload for TStrings appends. Only pointers are
// copied: the texts stay where the cached values point, so the list must not be used after those
// texts are gone.
void Plugin::loadValues(std::vector<const char16_t*>& list, const UnicodeString& propertyName) {
    const objects::Values& values = values_cache.getValues(propertyName);
    list.clear();
    list.reserve(values.values.size());
    for (const objects::Value& value : values.values)
        list.push_back(value.text);
}

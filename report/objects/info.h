#pragma once
// objects::Info: the report model's one window on the host's model, and its
// one bridge to the host's view. It keeps the list of the model's objects
// with their information records, walks an object's properties, collects
// property values, lists entity types, names and materials, turns selectors
// into object ids, and selects, shows, hides and colours objects.
//
// There is exactly one: the global objectsInfo, which lives as long as the
// library. The plug-in gives it the host plugin id when it loads and refills
// it on every model load: it fills allObjects (get_all_objects), then calls
// internalGetObjectsInfo. The cache keeps the host's text pointers, valid as
// long as the host keeps the model they came from.
//
// Changes to the view are counted in updateCounter: while it is not zero no
// operation asks the host to redraw; the operation that brings it back to
// zero does, so a batch of changes is drawn once.
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

#include "base/wide_string.h"
#include "plugin_sdk/property_iterator.h"
#include "plugin_sdk/viewer_types.h"
#include "report/objects/value.h"

namespace predicate {
class Color;
class Gradient;
class Multi;
class Selector;
} // namespace predicate

namespace objects {

class Info {
public:
    Info() : iterator(nullptr) {}
    Info(const Info&) = delete;
    Info& operator=(const Info&) = delete;

    // The host plugin id of every host call (also the property walk's).
    void setPluginId(viewer::PluginId id);
    viewer::PluginId getPluginId() const { return pluginId; }

    // --- Filling ---------------------------------------------------------
    // Rebuilds the information records, the lookup by id and the project
    // information objects from allObjects, with one host call.
    void internalGetObjectsInfo();
    // The information record of an object of the model; null for others.
    const viewer::ObjectInfo* getObjectInfo(uint64_t id) const;

    // --- Properties ------------------------------------------------------
    // The object's first property (null when it has none) and the next ones
    // (null after the last). One walk at a time: the record returned is
    // overwritten by the next call.
    Property* getFirstProperty(uint64_t id);
    Property* getNextProperty();
    // The same walk over the host's rows as they are, for a caller that looks
    // at a property's name before its value: no value is made. The current
    // set name is getPropertySet().
    const viewer::PropertySetData* getFirstPropertyRow(uint64_t id);
    const viewer::PropertySetData* getNextPropertyRow();
    const char16_t* getPropertySet() const { return iterator.set_name; }
    // Every (set, name) found on the objects, each with the first value that
    // has a type; the map is cleared first.
    void getAllProperties(const std::vector<uint64_t>& ids, PropertyMap& properties);
    // The distinct values of the properties of that name (any set, case
    // matters) on the objects.
    void getPropertyValues(const std::vector<uint64_t>& ids, Values& values,
                           const UnicodeString& name);
    // The names of the object's materials joined by "; "; empty without.
    UnicodeString getMaterialString(uint64_t id);

    // --- Lists for the windows (each set is cleared first, and holds the
    // empty text when nothing else was found) -----------------------------
    void getAllEntities(std::set<UnicodeString>& entities) const;
    void getAllNames(std::set<UnicodeString>& names) const;
    void getAllMaterials(std::set<UnicodeString>& materials);
    // The references of the classification (the empty name: of all).
    void getClassificationReferences(const UnicodeString& classification,
                                     std::vector<const char16_t*>& identifications,
                                     std::vector<const char16_t*>& names) const;

    // --- Objects by selector and the host's view ---------------------------
    // The ids the selector designates by its mode: all objects, the host's
    // active or selected objects, the objects it matches (Custom, and any
    // unknown mode) in model order, or its object list.
    void getObjects(std::vector<uint64_t>& ids, const predicate::Selector& selector);
    // Makes these objects the host's selection.
    void selectObjects(const std::vector<uint64_t>& ids);
    // Hides the model and shows these objects; nothing at all for none.
    void showObjects(const std::vector<uint64_t>& ids);
    // Gives the object the colour, or its default colour for no colour.
    void setObjectColor(const uint64_t& id, const predicate::Color& color);
    // Colours each object by the gradient over its value of the property
    // (any set); objects without such a value keep their colour.
    void setObjectsColor(const std::vector<uint64_t>& ids, const predicate::Gradient& gradient,
                         const UnicodeString& property);
    // Gives the whole model its default colours back, then colours the
    // selector's objects by the gradient; the view is redrawn once.
    void setObjectsColor(const predicate::Selector& selector, const predicate::Gradient& gradient,
                         const UnicodeString& property);
    // Called for every object that gets a colour.
    using ColorCallback = std::function<void(const uint64_t&, const predicate::Color&)>;
    // Colours the model by the coloured conditions of the group: each object
    // takes the colour of the last active coloured condition it matches, or
    // the colour an ancestor passes on to its children; the callback hears
    // every coloured object.
    void setObjectsColorWithFunction(const predicate::Multi& group, const ColorCallback& callback);

    int32_t updateCounter = 0;
    std::vector<uint64_t> projectInformationObjects;
    std::vector<uint64_t> allObjects;
    std::vector<viewer::ObjectInfo> objectInformation;

    // Raises the update counter for its lifetime; lowering it back to zero
    // (also when an error leaves the operation) asks the host to redraw. The
    // one guard of a batch of changes to the view, here and in the windows.
    class Batch {
    public:
        explicit Batch(Info& info) : info(info) { ++info.updateCounter; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Info& info;
    };

private:
    // The information records by object id (the last record of an id that
    // comes twice): open addressing in one block of a power of two slots, at
    // most half of them used, filled and freed at once with the records.
    struct InfoSlot {
        uint64_t id = 0;
        const viewer::ObjectInfo* info = nullptr; // null: a free slot
    };
    size_t infoSlotOf(uint64_t id) const {
        return size_t((id * 0x9E3779B97F4A7C15ull) >> infoShift) & (infoById.size() - 1);
    }
    std::vector<InfoSlot> infoById = std::vector<InfoSlot>(2);
    unsigned infoShift = 63;

    // The current property filled from the row; null for none.
    Property* currentFrom(const viewer::PropertySetData* row);
    // Redraws now unless a batch is under way.
    void redrawUnlessUpdating();

    property::FastIterator iterator;
    Property currentProperty;
    viewer::PluginId pluginId = nullptr;
};

} // namespace objects

// The one object cache.
extern objects::Info objectsInfo;

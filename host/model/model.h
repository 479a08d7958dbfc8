#pragma once
// The host's model: the objects of the loaded files with everything the host
// answers about them, independent of the file format. Every question the host
// is asked (an object's parent, storey, layers, property rows, classification
// references, ...) is a lookup here.
//
// Ids: object 1 is the all-objects root; the objects of the loaded files follow
// from 2 in model order (file after file, each in record order); 0 names no
// object. Grouping handles name layers, systems, groups, zones, classifications
// and classification references; 0 names none.
//
// Texts are UTF-16 views into the model's text pool; units and entity type
// names are UTF-8. Every text is followed by a zero (it can be handed out as a
// C string) and stays where it is until clear(), however many files are added.
#include <cstdint>
#include <deque>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/model/large_allocator.h"
#include "host/model/pooled_text.h"
#include "host/model/text_pool.h"

namespace orvana::model {

using ObjectId = std::uint64_t;
using Handle = std::uint64_t;

inline constexpr ObjectId kNoObject = 0;
inline constexpr ObjectId kAllObjectsId = 1;
inline constexpr std::uint32_t kNoIndex = std::numeric_limits<std::uint32_t>::max();

enum class ObjectKind : std::int32_t {
    Element = 0,            // a product: element, spatial structure, opening, ...
    ProjectInformation = 1, // the project of a loaded file
    AllObjects = 2,         // the root
};

enum class ValueType : std::uint8_t { Text = 0, Real = 1, Integer = 2, Boolean = 3 };
enum class RowKind : std::uint8_t { Property = 0, Set = 1 };

enum class GroupingKind : std::uint32_t {
    Layer = 1,
    System = 2,
    Group = 3,
    Zone = 4,
    Classification = 5,
    ClassificationReference = 6,
};

// One row of an object's property list: a set row is followed by the rows of
// its properties.
struct PropertyRow {
    RowKind kind = RowKind::Property;
    ValueType type = ValueType::Text;
    PooledText<char16_t> name; // of the set or the property
    PooledText<char16_t> text; // the value of a text property
    PooledText<char> unit;     // UTF-8, empty when the value has none
    double number = 0;         // the value of a real, integer or truth-value property
};

struct Material {
    std::u16string_view name;
    double thickness = std::numeric_limits<double>::quiet_NaN(); // layers only
};

struct Object {
    ObjectId id = kNoObject;
    ObjectKind kind = ObjectKind::Element;
    std::string_view entity; // "IfcWallStandardCase"
    std::u16string_view name, description, guid, object_type;
    std::u16string_view tag;              // of an element (IfcElement's Tag)
    ObjectId parent = kNoObject;          // in the spatial tree; the root for the top objects
    ObjectId storey = kNoObject;          // the storey that holds the object
    ObjectId building = kNoObject;        // the building that holds the object
    ObjectId project = kNoObject;         // the project of the object's file
    std::uint32_t file = 0;               // index into Model::files()
    std::uint64_t source_id = 0;          // the record number in its file
    std::uint32_t type_object = kNoIndex; // index into Model::type_objects()
    bool has_representation = false;
    std::vector<ObjectId> children; // in model order
    std::vector<Handle> layers, systems, groups, zones, classification_references;
    std::vector<Material> materials;
    // The property rows (own sets, quantity sets, then the type's sets):
    // Model::properties().
    std::uint32_t first_row = 0, row_count = 0;
    std::uint32_t edited_rows = kNoIndex; // rows of its own once edited
};

// The type (style) object that objects share: its own sets and materials.
struct TypeObject {
    std::string_view entity;
    std::u16string_view name, description, guid;
    std::uint32_t file = 0;
    std::uint32_t first_row = 0, row_count = 0; // its sets: Model::properties()
    std::vector<Material> materials;
};

// A layer, system, group or zone with the objects that belong to it (model order).
struct Grouping {
    Handle handle = 0;
    GroupingKind kind = GroupingKind::Group;
    std::string_view entity;
    std::u16string_view name, description, guid;
    std::uint32_t file = 0;
    std::vector<ObjectId> objects;
};

struct Classification {
    Handle handle = 0;
    std::u16string_view name, source, edition, edition_date, description, location;
    std::uint32_t file = 0;
    std::vector<Handle> references; // every reference below it, in file order
};

struct ClassificationReference {
    Handle handle = 0;
    Handle parent = 0;         // a classification or another reference; 0: none
    Handle classification = 0; // the classification at the top of the chain; 0: none
    std::u16string_view identification, name, location, description;
    std::uint32_t file = 0;
    std::vector<ObjectId> objects; // that carry it, in model order
};

// Counts of what a file contributed, for statistics and checks.
struct FileStatistics {
    std::uint64_t records = 0;
    std::uint64_t property_sets = 0;
    std::uint64_t quantity_sets = 0;
    std::uint64_t material_associations = 0;
    std::uint64_t classification_associations = 0;
    std::uint64_t warnings = 0;
};

struct ModelFile {
    std::string path;              // as given, UTF-8
    std::u16string_view path_text; // the same path as UTF-16
    std::string schema;            // "IFC2X3", "IFC4", ...
    ObjectId project = kNoObject;
    std::u16string_view application; // authoring tool named in the file header
    std::u16string_view time_stamp;  // when the file was written, as its header says
    FileStatistics statistics;
};

class Model {
public:
    Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Drops every file, object and text; only the root remains.
    void clear();

    // --- objects
    const Object& root() const { return objects_.front(); }
    const Object* find(ObjectId id) const;
    Object* find(ObjectId id);
    // Every object except the root, in model order.
    const std::vector<ObjectId>& all_objects() const { return all_objects_; }
    // The object whose GUID is the given text; kNoObject when there is none.
    ObjectId find_by_guid(std::string_view guid) const;

    // --- groupings
    const std::vector<Grouping>& layers() const { return layers_; }
    const std::vector<Grouping>& systems() const { return systems_; }
    const std::vector<Grouping>& groups() const { return groups_; }
    const std::vector<Grouping>& zones() const { return zones_; }
    const std::vector<Classification>& classifications() const { return classifications_; }
    const std::vector<ClassificationReference>& references() const { return references_; }
    // The layer, system, group or zone of the handle; null for any other handle.
    const Grouping* grouping(Handle handle) const;
    const Classification* classification(Handle handle) const;
    const ClassificationReference* reference(Handle handle) const;
    static GroupingKind kind_of(Handle handle) { return GroupingKind(handle >> 32); }

    // The property rows of an object or a type object: each set row is
    // followed by the rows of its properties.
    std::span<const PropertyRow> properties(const Object& object) const;
    std::span<const PropertyRow> properties(const TypeObject& type) const;

    const std::vector<TypeObject>& type_objects() const { return types_; }
    const std::vector<ModelFile>& files() const { return files_; }
    TextPool& texts() { return texts_; }

    // --- editing properties
    // Sets a text property in the object's set of that name, adding the set or
    // the property when missing. False when the id names no object.
    bool set_property(ObjectId id, std::u16string_view set, std::u16string_view name,
                      std::u16string_view text);
    // Removes the property (or, with an empty name, the whole set). False when
    // nothing was removed.
    bool remove_property(ObjectId id, std::u16string_view set, std::u16string_view name);

    // --- building (used by the readers)
    ModelFile& add_file();
    Object& add_object();
    Grouping& add_grouping(GroupingKind kind);
    Classification& add_classification();
    ClassificationReference& add_reference();
    TypeObject& add_type_object();
    std::vector<Grouping>& groupings(GroupingKind kind);
    Grouping* grouping(Handle handle);
    Classification* classification(Handle handle);
    ClassificationReference* reference(Handle handle);
    ModelFile& file(std::size_t index) { return files_[index]; }
    TypeObject& type_object(std::size_t index) { return types_[index]; }
    // Registers the object's GUID for find_by_guid; false when another object has it.
    bool index_guid(const Object& object);
    // Links the children of every object added since the last call to their parents.
    void link_children();
    // The rows of all objects and types, one block after another: a reader
    // appends an object's rows and sets its first_row and row_count.
    using RowArena = std::vector<PropertyRow, LargeAllocator<PropertyRow>>;
    RowArena& row_arena() { return rows_; }

private:
    static Handle make_handle(GroupingKind kind, std::size_t index) {
        return (Handle(kind) << 32) | Handle(index + 1);
    }
    static std::size_t index_of(Handle handle) { return std::size_t(handle & 0xFFFFFFFFu) - 1; }
    // The entry of the list a handle of its kind names; null when it names
    // none (an index of 0 included).
    template <class T> static T* entry_of(std::vector<T>& list, Handle handle) {
        const std::size_t index = index_of(handle);
        return index < list.size() ? &list[index] : nullptr;
    }

    TextPool texts_;
    std::deque<Object> objects_; // objects_[id - 1]
    std::vector<ObjectId> all_objects_;
    std::size_t linked_ = 1; // objects before this index have their children linked
    std::unordered_map<std::string, ObjectId> guids_;
    std::vector<Grouping> layers_, systems_, groups_, zones_;
    std::vector<Classification> classifications_;
    std::vector<ClassificationReference> references_;
    std::vector<TypeObject> types_;
    std::vector<ModelFile> files_;
    RowArena rows_;
    std::deque<std::vector<PropertyRow>> edited_rows_; // rows of objects once edited
};

} // namespace orvana::model

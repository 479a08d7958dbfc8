#pragma once
// Builds the host's model from an indexed IFC file: objects, spatial tree,
// storeys, types, property sets, quantities, materials, layers, systems,
// groups, zones and classifications. Internal to the IFC reader; callers use
// ifc_loader.h.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/ifc/diagnostics.h"
#include "host/ifc/entity_names.h"
#include "host/ifc/step_file.h"
#include "host/ifc/units.h"
#include "host/model/model.h"

namespace host::ifc {

// A group entity (zone, system, group, ...) with its readable name.
struct GroupEntity {
    std::string_view name;
    model::GroupingKind kind;
};
// The group entity of an upper-case type name; null for other types.
const GroupEntity* groupEntity(std::string_view upperName);

// Removes repeated entries of a list, keeping the first of each in place.
template <class T> void keepFirstOfEach(std::vector<T>& list) {
    if (list.size() < 2) return;
    std::unordered_set<T> seen;
    std::size_t out = 0;
    for (const T& value : list) {
        if (seen.insert(value).second) list[out++] = value;
    }
    list.resize(out);
}

class ModelBuilder {
public:
    ModelBuilder(const StepFile& file, model::Model& model, Diagnostics& diagnostics);
    // Appends the file's objects and groupings to the model.
    void build();

    // What a record is to the builder, decided once per entity type.
    enum class Kind : std::uint8_t {
        None,
        Object,
        TypeObject,
        Aggregates,
        Nests,
        Contained,
        Voids,
        Fills,
        PortToElement,
        DefinesByType,
        DefinesByProperties,
        AssociatesMaterial,
        AssociatesClassification,
        AssignsToGroup,
        LayerAssignment,
        Group,
        Classification,
        ClassificationReference,
        UnitAssignment,
        PropertySet,
        QuantitySet,
        Count,
    };

private:
    using ObjectId = model::ObjectId;
    static constexpr std::size_t npos = StepFile::npos;

    // --- model_builder.cpp: records, texts, objects, types
    void classifyTypes();
    void collectRecords();
    void adoptContainedUnknowns();
    void createObjects();
    void readUnits();
    void readTypes();
    void finishObjects();
    Kind kindOf(std::size_t record) const { return kindOfType_[file_.record(record).type]; }
    std::string_view typeName(std::size_t record) const {
        return file_.typeName(file_.record(record).type);
    }
    bool parse(std::size_t record, StepArgs& args);
    // The record a reference names; npos (and a warning) when it dangles.
    std::size_t follow(std::uint64_t ref, std::size_t from);
    std::u16string_view internText(const StepValue& value);
    std::u16string_view storeText(const StepValue& value);
    void warnAt(std::size_t record, const std::string& message);
    model::Object* objectAt(std::size_t record);
    ObjectId objectIdAt(std::size_t record) const;
    std::size_t slot(ObjectId id) const { return std::size_t(id - firstId_); }
    std::uint32_t typeObjectAt(std::size_t record) const;

    // --- build_structure.cpp: spatial tree and storeys
    void readStructure();
    void setParent(std::size_t child, std::size_t parent, std::size_t relation, int priority);
    void breakCycles();
    void placeOrphans();
    void resolveStoreys();

    // --- build_properties.cpp: property sets and quantities
    void readProperties();
    std::uint32_t propertySet(std::size_t record);
    void appendProperty(std::size_t record, std::u16string_view prefix, int depth);
    void appendValue(const StepValue& value, std::string_view unit, model::PropertyRow& row);
    std::string_view unitOf(const StepValue& unitRef, std::size_t from);
    void assembleRows(const std::vector<std::uint32_t>& own, const std::vector<std::uint32_t>* type,
                      model::Model::RowArena& rows);

    // --- build_materials.cpp
    void readMaterials();
    const std::vector<model::Material>& materialsOf(std::size_t record);
    void appendMaterial(std::size_t record, std::vector<model::Material>& out, int depth);

    // --- build_groups.cpp: layers, systems, groups and zones
    void readLayers();
    void readGroups();

    // --- build_classifications.cpp
    void readClassifications();

    const StepFile& file_;
    model::Model& model_;
    Diagnostics& diagnostics_;
    std::uint32_t fileIndex_ = 0;
    ObjectId firstId_ = 0; // id of the file's first object
    ObjectId project_ = model::kNoObject;
    ProjectUnits units_;
    StepArgs args_; // scratch for the outermost parse of each step
    std::vector<std::unique_ptr<StepArgs>> argsPool_;
    // Scratch arguments reused across records, one per nesting level.
    StepArgs& scratch(std::size_t level);

    std::vector<Kind> kindOfType_;
    std::vector<const EntityInfo*> entityOfType_;
    std::vector<model::GroupingKind> groupKindOfType_;
    std::vector<std::vector<std::size_t>> records_;              // by Kind, in file order
    std::unordered_map<std::size_t, const EntityInfo*> adopted_; // unknown contained types

    std::unordered_map<std::size_t, ObjectId> objectOf_;    // record -> object
    std::vector<std::size_t> recordOf_;                     // object slot -> record
    std::vector<std::uint64_t> representationOf_;           // object slot -> #representation
    std::unordered_map<std::size_t, std::uint32_t> typeOf_; // record -> type object
    std::vector<std::uint8_t> parentPriority_;              // object slot -> priority
    std::vector<std::size_t> parentRelation_;               // object slot -> relation record

    struct SetData {
        std::u16string_view name;
        bool quantities = false;
        std::uint32_t first = 0, count = 0; // its rows in setRows_
    };
    struct Span {
        std::uint32_t first = model::kNoIndex, count = 0;
    };
    std::vector<SetData> sets_;
    template <class T> using Large = std::vector<T, model::LargeAllocator<T>>;
    Large<model::PropertyRow> setRows_;                // the rows of every set, set after set
    Large<std::uint32_t> setOf_;                       // record -> sets_ index, read on first use
    Large<Span> propertyRows_;                         // record -> its rows in setRows_, once read
    std::vector<std::vector<std::uint32_t>> ownSets_;  // object slot -> sets
    std::vector<std::vector<std::uint32_t>> typeSets_; // type object (file-local) -> sets
    std::uint32_t firstType_ = 0;                      // index of the file's first type object

    std::unordered_map<std::size_t, std::vector<model::Material>> materialCache_;
    std::vector<bool> reportedType_; // by entity type: an unknown type was reported

    // Shared definitions (a set, a material list, a group) are copied to every
    // object they apply to. A faulty or hostile file could make that grow far
    // beyond its own size, so the copies share one budget, generous for real
    // files (a few entries per record); what exceeds it is left out, with a
    // warning.
    std::size_t budget_ = 0;
    bool overBudget_ = false;
    bool spend(std::size_t entries);
    std::size_t nestedLeft_ = 0; // properties a complex property may still add
};

} // namespace host::ifc

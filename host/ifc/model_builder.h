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

namespace orvana::ifc {

// A group entity (zone, system, group, ...) with its readable name.
struct GroupEntity {
    std::string_view name;
    model::GroupingKind kind;
};
// The group entity of an upper-case type name; null for other types.
const GroupEntity* group_entity(std::string_view upper_name);

// Removes repeated entries of a list, keeping the first of each in place.
template <class T> void keep_first_of_each(std::vector<T>& list) {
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
    void classify_types();
    void collect_records();
    void adopt_contained_unknowns();
    void create_objects();
    void read_units();
    void read_types();
    void finish_objects();
    Kind kind_of(std::size_t record) const { return kind_of_type_[file_.record(record).type]; }
    std::string_view type_name(std::size_t record) const {
        return file_.type_name(file_.record(record).type);
    }
    bool parse(std::size_t record, StepArgs& args);
    // The record a reference names; npos (and a warning) when it dangles.
    std::size_t follow(std::uint64_t ref, std::size_t from);
    std::u16string_view intern_text(const StepValue& value);
    std::u16string_view store_text(const StepValue& value);
    void warn_at(std::size_t record, const std::string& message);
    model::Object* object_at(std::size_t record);
    ObjectId object_id_at(std::size_t record) const;
    std::size_t slot(ObjectId id) const { return std::size_t(id - first_id_); }
    std::uint32_t type_object_at(std::size_t record) const;
    // For each reference of a relation's target list: f(own[slot]) for an
    // object, f(of_type[file-local type index]) for a type object; dangling
    // references warn, other records are passed over.
    template <class List, class F>
    void for_each_target(const StepValue& refs, std::size_t from, std::vector<List>& own,
                         std::vector<List>& of_type, F f) {
        for (StepValue ref : refs) {
            const std::size_t target = follow(ref.ref(), from);
            if (target == npos) continue;
            if (ObjectId id = object_id_at(target)) {
                f(own[slot(id)]);
            } else if (std::uint32_t type = type_object_at(target); type != model::kNoIndex) {
                f(of_type[type - first_type_]);
            }
        }
    }

    // --- build_structure.cpp: spatial tree and storeys
    void read_structure();
    void set_parent(std::size_t child, std::size_t parent, std::size_t relation, int priority);
    void break_cycles();
    void place_orphans();
    void resolve_storeys();

    // --- build_properties.cpp: property sets and quantities
    void read_properties();
    std::uint32_t property_set(std::size_t record);
    void append_property(std::size_t record, std::u16string_view prefix, int depth);
    void append_value(const StepValue& value, std::string_view unit, model::PropertyRow& row);
    std::string_view unit_of(const StepValue& unit_ref, std::size_t from);
    void assemble_rows(const std::vector<std::uint32_t>& own,
                       const std::vector<std::uint32_t>* type, model::Model::RowArena& rows);

    // --- build_materials.cpp
    void read_materials();
    const std::vector<model::Material>& materials_of(std::size_t record);
    void append_material(std::size_t record, std::vector<model::Material>& out, int depth);

    // --- build_groups.cpp: layers, systems, groups and zones
    void read_layers();
    void read_groups();

    // --- build_classifications.cpp
    void read_classifications();

    const StepFile& file_;
    model::Model& model_;
    Diagnostics& diagnostics_;
    std::uint32_t file_index_ = 0;
    ObjectId first_id_ = 0; // id of the file's first object
    ObjectId project_ = model::kNoObject;
    ProjectUnits units_;
    StepArgs args_; // scratch for the outermost parse of each step
    std::vector<std::unique_ptr<StepArgs>> args_pool_;
    // Scratch arguments reused across records, one per nesting level.
    StepArgs& scratch(std::size_t level);

    std::vector<Kind> kind_of_type_;
    std::vector<const EntityInfo*> entity_of_type_;
    std::vector<model::GroupingKind> group_kind_of_type_;
    std::vector<std::vector<std::size_t>> records_;              // by Kind, in file order
    std::unordered_map<std::size_t, const EntityInfo*> adopted_; // unknown contained types

    std::unordered_map<std::size_t, ObjectId> object_of_;    // record -> object
    std::vector<std::size_t> record_of_;                     // object slot -> record
    std::vector<std::uint64_t> representation_of_;           // object slot -> #representation
    std::unordered_map<std::size_t, std::uint32_t> type_of_; // record -> type object
    std::vector<std::uint8_t> parent_priority_;              // object slot -> priority
    std::vector<std::size_t> parent_relation_;               // object slot -> relation record

    struct SetData {
        std::u16string_view name;
        bool quantities = false;
        std::uint32_t first = 0, count = 0; // its rows in set_rows_
    };
    struct Span {
        std::uint32_t first = model::kNoIndex, count = 0;
    };
    std::vector<SetData> sets_;
    template <class T> using Large = std::vector<T, model::LargeAllocator<T>>;
    Large<model::PropertyRow> set_rows_;               // the rows of every set, set after set
    Large<std::uint32_t> set_of_;                      // record -> sets_ index, read on first use
    Large<Span> property_rows_;                        // record -> its rows in set_rows_, once read
    std::vector<std::vector<std::uint32_t>> own_sets_; // object slot -> sets
    std::vector<std::vector<std::uint32_t>> type_sets_; // type object (file-local) -> sets
    std::uint32_t first_type_ = 0;                      // index of the file's first type object

    std::unordered_map<std::size_t, std::vector<model::Material>> material_cache_;
    std::vector<bool> reported_type_; // by entity type: an unknown type was reported

    // Shared definitions (a set, a material list, a group) are copied to every
    // object they apply to. A faulty or hostile file could make that grow far
    // beyond its own size, so the copies share one budget, generous for real
    // files (a few entries per record); what exceeds it is left out, with a
    // warning.
    std::size_t budget_ = 0;
    bool over_budget_ = false;
    bool spend(std::size_t entries);
    std::size_t nested_left_ = 0; // properties a complex property may still add
};

} // namespace orvana::ifc

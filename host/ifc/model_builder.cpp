/*
 * Turns the records of an indexed STEP file into objects and type objects of the host's model and
 * drives the steps that relate them. Entity types are sorted into kinds and records listed by
 * kind, so that later steps walk short lists instead of the whole file. One map leads from a
 * record to its object and another to its type object, which is why objects must exist before
 * relations naming them are resolved. Steps share the scratch arguments args_, overwritten by the
 * next parse into them.
 */
#include "host/ifc/model_builder.h"

#include <algorithm>

#include "host/ifc/attributes.h"
#include "platform/win/code_page.h"

namespace orvana::ifc {

namespace {

using Kind = ModelBuilder::Kind;
using model::GroupingKind;

struct KindName {
    std::string_view name;
    Kind kind;
};

const KindName kKinds[] = {
    {"IFCRELAGGREGATES", Kind::Aggregates},
    {"IFCRELNESTS", Kind::Nests},
    {"IFCRELCONTAINEDINSPATIALSTRUCTURE", Kind::Contained},
    {"IFCRELVOIDSELEMENT", Kind::Voids},
    {"IFCRELFILLSELEMENT", Kind::Fills},
    {"IFCRELCONNECTSPORTTOELEMENT", Kind::PortToElement},
    {"IFCRELDEFINESBYTYPE", Kind::DefinesByType},
    {"IFCRELDEFINESBYPROPERTIES", Kind::DefinesByProperties},
    {"IFCRELASSOCIATESMATERIAL", Kind::AssociatesMaterial},
    {"IFCRELASSOCIATESCLASSIFICATION", Kind::AssociatesClassification},
    {"IFCRELASSIGNSTOGROUP", Kind::AssignsToGroup},
    {"IFCRELASSIGNSTOGROUPBYFACTOR", Kind::AssignsToGroup},
    {"IFCPRESENTATIONLAYERASSIGNMENT", Kind::LayerAssignment},
    {"IFCPRESENTATIONLAYERWITHSTYLE", Kind::LayerAssignment},
    {"IFCCLASSIFICATION", Kind::Classification},
    {"IFCCLASSIFICATIONREFERENCE", Kind::ClassificationReference},
    {"IFCUNITASSIGNMENT", Kind::UnitAssignment},
    {"IFCPROPERTYSET", Kind::PropertySet},
    {"IFCELEMENTQUANTITY", Kind::QuantitySet},
};

} // namespace

ModelBuilder::ModelBuilder(const StepFile& file, model::Model& model, Diagnostics& diagnostics)
    : file_(file), model_(model), diagnostics_(diagnostics) {}

void ModelBuilder::build() {
    std::uint64_t warnings_before = diagnostics_.count();
    file_index_ = std::uint32_t(model_.files().size());
    {
        model::ModelFile& entry = model_.add_file();
        entry.path = file_.name();
        entry.path_text = model_.texts().store(win::utf8_to_wide(file_.name()));
        entry.schema = file_.schemas().empty() ? std::string() : file_.schemas().front();
        entry.statistics.records = file_.size();
    }
    if (file_.schemas().empty()) {
        diagnostics_.warning(0, "the file names no schema (FILE_SCHEMA); read as IFC");
    } else if (file_.schemas().front().substr(0, 3) != "IFC") {
        diagnostics_.warning(0, "schema " + file_.schemas().front() +
                                    " is not an IFC schema; read as IFC");
    }
    // slot() subtracts this from an object's id, so it must equal the id of the first object this
    // load creates. With 10 objects already loaded it is 12, and id 14 then means slot 2. The
    // lists indexed by slot rely on consecutive ids.
    first_id_ = model_.all_objects().size() + 2;
    // The allowance grows with the file: 50,000 records give 8 * 50,000 + 1,000,000 = 1,400,000
    // copied entries. The fixed part gives small files with widely shared definitions some room.
    budget_ = 8 * file_.size() + 1000000;
    // Type objects of earlier files come before this index; subtracting it gives the file-local
    // index that type_sets_ uses.
    first_type_ = std::uint32_t(model_.type_objects().size());

    // The order matters: create_objects needs the adopted records, read_units needs the project
    // found there, and read_types looks up objects to set their type. Steps after it can resolve a
    // target to an object or a type object.
    classify_types();
    collect_records();
    adopt_contained_unknowns();
    create_objects();
    read_units();
    read_types();
    read_structure();
    read_properties();
    read_materials();
    read_layers();
    read_groups();
    read_classifications();
    finish_objects();

    model::ModelFile& entry = model_.file(file_index_);
    entry.project = project_;
    entry.statistics.warnings = diagnostics_.count() - warnings_before;
    for (const StepRecord& record : file_.header()) {
        if (file_.type_name(record.type) != "FILE_NAME") continue;
        StepArgs header;
        if (file_.parse(record, header, diagnostics_)) {
            entry.time_stamp = store_text(header[file_name::kTimeStamp]);
            entry.application = store_text(header[file_name::kOriginatingSystem]);
        }
    }
}

// ---------------------------------------------------------------- records

void ModelBuilder::classify_types() {
    // Deciding per entity type makes kind_of() a plain lookup for a record. An object entity wins
    // over a type object, that over the table, and group_entity is asked last, for names still
    // without a kind.
    std::uint32_t count = file_.type_count();
    kind_of_type_.assign(count, Kind::None);
    entity_of_type_.assign(count, nullptr);
    reported_type_.assign(count, false);
    for (std::uint32_t t = 0; t < count; ++t) {
        std::string_view name = file_.type_name(t);
        if (const EntityInfo* info = object_entity(name)) {
            kind_of_type_[t] = Kind::Object;
            entity_of_type_[t] = info;
            continue;
        }
        if (!type_object_name(name).empty()) {
            kind_of_type_[t] = Kind::TypeObject;
            continue;
        }
        for (const KindName& k : kKinds) {
            if (k.name == name) kind_of_type_[t] = k.kind;
        }
        if (kind_of_type_[t] == Kind::None && group_entity(name)) {
            kind_of_type_[t] = Kind::Group;
        }
    }
}

void ModelBuilder::collect_records() {
    // Records of Kind::None enter no list. File order is kept within a list, which decides the
    // winner wherever the first of several counts.
    records_.assign(std::size_t(Kind::Count), {});
    for (std::size_t i = 0; i < file_.size(); ++i) {
        Kind kind = kind_of(i);
        if (kind != Kind::None) records_[std::size_t(kind)].push_back(i);
    }
}

// An element contained in a spatial structure is a product even when its
// entity type is not known here (a newer schema, a writer's own type).
void ModelBuilder::adopt_contained_unknowns() {
    for (std::size_t rel : records_[std::size_t(Kind::Contained)]) {
        if (!parse(rel, args_)) continue;
        for (StepValue ref : args_[rel_contained::kRelatedElements]) {
            std::size_t element = file_.find(ref.ref());
            if (element == npos || kind_of(element) != Kind::None) continue;
            std::uint32_t type = file_.record(element).type;
            if (!reported_type_[type]) {
                reported_type_[type] = true;
                std::string name(file_.type_name(type));
                warn_at(element, "unknown entity type " +
                                     (name.empty() ? std::string("(complex)") : name) +
                                     " taken as an element");
            }
            // Adoption is per record, not per type: the type keeps Kind::None, and its records
            // that no relation here contains do not become objects. An element named twice is
            // entered once, since emplace leaves an existing key alone.
            adopted_.emplace(element, nullptr);
        }
    }
}

// Takes the entries off the budget if they fit. A refusal takes nothing, so a smaller request may
// still succeed: with 100 left, 150 is refused and a later 60 leaves 40. The warning appears at
// the first refusal only.
bool ModelBuilder::spend(std::size_t entries) {
    if (entries <= budget_) {
        budget_ -= entries;
        return true;
    }
    if (!over_budget_) {
        over_budget_ = true;
        diagnostics_.warning(0,
                             "the file shares its definitions among so many objects that the model "
                             "would grow far beyond the file; some properties, materials or "
                             "memberships are left out");
    }
    return false;
}

// Growing the pool moves the pointers but not the StepArgs they own, so values read at an outer
// level stay valid while a deeper level asks for its own arguments.
StepArgs& ModelBuilder::scratch(std::size_t level) {
    while (args_pool_.size() <= level)
        args_pool_.push_back(std::make_unique<StepArgs>());
    return *args_pool_[level];
}

bool ModelBuilder::parse(std::size_t record, StepArgs& args) {
    return file_.parse(file_.record(record), args, diagnostics_);
}

// A zero reference means the attribute held no reference, for example $, and gives npos silently;
// a number with no record behind it also gives npos but is reported against the record `from`.
std::size_t ModelBuilder::follow(std::uint64_t ref, std::size_t from) {
    if (ref == 0) return npos;
    std::size_t found = file_.find(ref);
    if (found == npos) {
        warn_at(from, "reference to the missing record #" + std::to_string(ref) + " ignored");
    }
    return found;
}

std::u16string_view ModelBuilder::intern_text(const StepValue& value) {
    if (!value.is_string()) return {};
    return model_.texts().intern(file_.decode(value, diagnostics_));
}

std::u16string_view ModelBuilder::store_text(const StepValue& value) {
    if (!value.is_string()) return {};
    return model_.texts().store(file_.decode(value, diagnostics_));
}

void ModelBuilder::warn_at(std::size_t record, const std::string& message) {
    const StepRecord& r = file_.record(record);
    diagnostics_.warning(file_.line_of(r.begin), "#" + std::to_string(r.id) + ": " + message);
}

model::ObjectId ModelBuilder::object_id_at(std::size_t record) const {
    auto found = object_of_.find(record);
    return found == object_of_.end() ? model::kNoObject : found->second;
}

model::Object* ModelBuilder::object_at(std::size_t record) {
    ObjectId id = object_id_at(record);
    return id ? model_.find(id) : nullptr;
}

std::uint32_t ModelBuilder::type_object_at(std::size_t record) const {
    auto found = type_of_.find(record);
    return found == type_of_.end() ? model::kNoIndex : found->second;
}

// ---------------------------------------------------------------- objects

void ModelBuilder::create_objects() {
    std::vector<std::size_t> records = records_[std::size_t(Kind::Object)];
    for (const auto& [record, info] : adopted_)
        records.push_back(record);
    // adopted_ is unordered; sorting restores file order, so object ids do not depend on hashing
    // and slots ascend with record positions.
    std::sort(records.begin(), records.end());
    model::TextPool& texts = model_.texts();
    for (std::size_t record : records) {
        model::Object& object = model_.add_object();
        // object_of_, record_of_ and representation_of_ gain one entry per pass, whatever the
        // record holds, so that a slot means the same object in both lists.
        object_of_.emplace(record, object.id);
        record_of_.push_back(record);
        std::uint32_t type = file_.record(record).type;
        const EntityInfo* info = entity_of_type_[type];
        object.entity = info ? info->name : texts.intern(file_.type_name(type));
        object.file = file_index_;
        object.source_id = file_.record(record).id;
        std::uint64_t representation = 0;
        // A record that cannot be parsed still becomes an object, with its entity and number but
        // no texts, so relations that name it keep a target.
        if (parse(record, args_)) {
            object.guid = store_text(args_[root::kGlobalId]);
            object.name = intern_text(args_[root::kName]);
            object.description = store_text(args_[root::kDescription]);
            object.object_type = intern_text(args_[object::kObjectType]);
            if (info && info->role == EntityRole::Project) {
                object.kind = model::ObjectKind::ProjectInformation;
            } else {
                // Elements and openings have a tag; other products hold
                // something else there (a long name, a type, a list).
                if ((!info || info->role == EntityRole::Element ||
                     info->role == EntityRole::Opening) &&
                    args_[element::kTag].is_string())
                    object.tag = store_text(args_[element::kTag]);
                representation = args_[product::kRepresentation].ref();
                object.has_representation = representation != 0;
            }
        }
        representation_of_.push_back(representation);
        if (object.kind == model::ObjectKind::ProjectInformation) {
            // The first project in file order is the one kept; a later one stays an object but
            // does not replace it.
            if (project_ == model::kNoObject) {
                project_ = object.id;
            } else {
                warn_at(record, "a second project in the file");
            }
        }
        if (!model_.index_guid(object)) {
            warn_at(record,
                    "GlobalId " + win::wide_to_utf8(object.guid) + " is used by another object");
        }
    }
    if (project_ == model::kNoObject && !records.empty()) {
        diagnostics_.warning(0, "the file has no IfcProject");
    }
    parent_priority_.assign(record_of_.size(), 0);
    parent_relation_.assign(record_of_.size(), npos);
}

// The project's own assignment counts first. If there is no project, its record does not parse or
// it names no units, the file's first IfcUnitAssignment is used, and without one units_ keeps its
// initial state.
void ModelBuilder::read_units() {
    std::uint64_t assignment = 0;
    if (project_) {
        if (parse(record_of_[slot(project_)], args_))
            assignment = args_[project::kUnitsInContext].ref();
    }
    if (!assignment && !records_[std::size_t(Kind::UnitAssignment)].empty()) {
        assignment = file_.record(records_[std::size_t(Kind::UnitAssignment)].front()).id;
    }
    if (assignment) units_.read(file_, assignment, diagnostics_);
}

// Type objects: every record of a known type-object entity, and whatever a
// IfcRelDefinesByType names as the type.
void ModelBuilder::read_types() {
    // Adds a record once, however often it is named. type_sets_ grows together with the model's
    // list, so the entry for a type is at index - first_type_.
    auto add_type = [&](std::size_t record) {
        if (type_of_.count(record)) return;
        model::TypeObject& type = model_.add_type_object();
        std::uint32_t index = std::uint32_t(model_.type_objects().size() - 1);
        type_of_.emplace(record, index);
        type_sets_.emplace_back();
        std::string_view upper = type_name(record);
        std::string_view pretty = type_object_name(upper);
        type.entity = pretty.empty() ? model_.texts().intern(upper) : pretty;
        type.file = file_index_;
        if (parse(record, args_)) {
            type.guid = store_text(args_[root::kGlobalId]);
            type.name = intern_text(args_[root::kName]);
            type.description = store_text(args_[root::kDescription]);
        }
    };
    for (std::size_t record : records_[std::size_t(Kind::TypeObject)])
        add_type(record);
    // Kept apart from args_, which add_type overwrites while this relation is still being read.
    StepArgs rel;
    for (std::size_t record : records_[std::size_t(Kind::DefinesByType)]) {
        if (!parse(record, rel)) continue;
        std::size_t type = follow(rel[rel_defines::kRelatingType].ref(), record);
        if (type == npos) continue;
        if (kind_of(type) == Kind::Object) {
            warn_at(record, "the type of an IfcRelDefinesByType is an object, not a type");
            continue;
        }
        add_type(type);
        std::uint32_t index = type_object_at(type);
        for (StepValue ref : rel[rel_defines::kRelatedObjects]) {
            std::size_t target = follow(ref.ref(), record);
            model::Object* object = target == npos ? nullptr : object_at(target);
            if (!object) continue;
            // The first relation in file order wins; a later one naming another type does not
            // replace it.
            if (object->type_object == model::kNoIndex) object->type_object = index;
        }
    }
}

// The project may follow other objects in the file, so it is set here in one pass rather than at
// creation. Going from slot to object by first_id_ + s relies on ids being consecutive.
void ModelBuilder::finish_objects() {
    for (std::size_t s = 0; s < record_of_.size(); ++s) {
        model::Object& object = *model_.find(first_id_ + s);
        object.project = project_;
    }
    model_.link_children();
}

} // namespace orvana::ifc

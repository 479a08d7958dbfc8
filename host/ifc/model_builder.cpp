#include "host/ifc/model_builder.h"

#include <algorithm>

#include "platform/win/code_page.h"

namespace host::ifc {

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
    std::uint64_t warningsBefore = diagnostics_.count();
    fileIndex_ = std::uint32_t(model_.files().size());
    {
        model::ModelFile& entry = model_.addFile();
        entry.path = file_.name();
        entry.pathText = model_.texts().store(win::utf8_to_wide(file_.name()));
        entry.schema = file_.schemas().empty() ? std::string() : file_.schemas().front();
        entry.statistics.records = file_.size();
    }
    if (file_.schemas().empty()) {
        diagnostics_.warning(0, "the file names no schema (FILE_SCHEMA); read as IFC");
    } else if (file_.schemas().front().substr(0, 3) != "IFC") {
        diagnostics_.warning(0, "schema " + file_.schemas().front() +
                                    " is not an IFC schema; read as IFC");
    }
    firstId_ = model_.allObjects().size() + 2;
    budget_ = 8 * file_.size() + 1000000;
    firstType_ = std::uint32_t(model_.typeObjects().size());

    classifyTypes();
    collectRecords();
    adoptContainedUnknowns();
    createObjects();
    readUnits();
    readTypes();
    readStructure();
    readProperties();
    readMaterials();
    readLayers();
    readGroups();
    readClassifications();
    finishObjects();

    model::ModelFile& entry = model_.file(fileIndex_);
    entry.project = project_;
    entry.statistics.warnings = diagnostics_.count() - warningsBefore;
    for (const StepRecord& record : file_.header()) {
        if (file_.typeName(record.type) != "FILE_NAME") continue;
        StepArgs header;
        if (file_.parse(record, header, diagnostics_)) entry.application = storeText(header[5]);
    }
}

// ---------------------------------------------------------------- records

void ModelBuilder::classifyTypes() {
    std::uint32_t count = file_.typeCount();
    kindOfType_.assign(count, Kind::None);
    entityOfType_.assign(count, nullptr);
    reportedType_.assign(count, false);
    for (std::uint32_t t = 0; t < count; ++t) {
        std::string_view name = file_.typeName(t);
        if (const EntityInfo* info = objectEntity(name)) {
            kindOfType_[t] = Kind::Object;
            entityOfType_[t] = info;
            continue;
        }
        if (!typeObjectName(name).empty()) {
            kindOfType_[t] = Kind::TypeObject;
            continue;
        }
        for (const KindName& k : kKinds) {
            if (k.name == name) kindOfType_[t] = k.kind;
        }
        if (kindOfType_[t] == Kind::None && groupEntity(name)) {
            kindOfType_[t] = Kind::Group;
        }
    }
}

void ModelBuilder::collectRecords() {
    records_.assign(std::size_t(Kind::Count), {});
    for (std::size_t i = 0; i < file_.size(); ++i) {
        Kind kind = kindOf(i);
        if (kind != Kind::None) records_[std::size_t(kind)].push_back(i);
    }
}

// An element contained in a spatial structure is a product even when its
// entity type is not known here (a newer schema, a writer's own type).
void ModelBuilder::adoptContainedUnknowns() {
    for (std::size_t rel : records_[std::size_t(Kind::Contained)]) {
        if (!parse(rel, args_)) continue;
        for (StepValue ref : args_[4]) {
            std::size_t element = file_.find(ref.ref());
            if (element == npos || kindOf(element) != Kind::None) continue;
            std::uint32_t type = file_.record(element).type;
            if (!reportedType_[type]) {
                reportedType_[type] = true;
                std::string name(file_.typeName(type));
                warnAt(element, "unknown entity type " +
                                    (name.empty() ? std::string("(complex)") : name) +
                                    " taken as an element");
            }
            adopted_.emplace(element, nullptr);
        }
    }
}

bool ModelBuilder::spend(std::size_t entries) {
    if (entries <= budget_) {
        budget_ -= entries;
        return true;
    }
    if (!overBudget_) {
        overBudget_ = true;
        diagnostics_.warning(0,
                             "the file shares its definitions among so many objects that the model "
                             "would grow far beyond the file; some properties, materials or "
                             "memberships are left out");
    }
    return false;
}

StepArgs& ModelBuilder::scratch(std::size_t level) {
    while (argsPool_.size() <= level)
        argsPool_.push_back(std::make_unique<StepArgs>());
    return *argsPool_[level];
}

bool ModelBuilder::parse(std::size_t record, StepArgs& args) {
    return file_.parse(file_.record(record), args, diagnostics_);
}

std::size_t ModelBuilder::follow(std::uint64_t ref, std::size_t from) {
    if (ref == 0) return npos;
    std::size_t found = file_.find(ref);
    if (found == npos) {
        warnAt(from, "reference to the missing record #" + std::to_string(ref) + " ignored");
    }
    return found;
}

std::u16string_view ModelBuilder::internText(const StepValue& value) {
    if (!value.isString()) return {};
    return model_.texts().intern(file_.decode(value, diagnostics_));
}

std::u16string_view ModelBuilder::storeText(const StepValue& value) {
    if (!value.isString()) return {};
    return model_.texts().store(file_.decode(value, diagnostics_));
}

void ModelBuilder::warnAt(std::size_t record, const std::string& message) {
    const StepRecord& r = file_.record(record);
    diagnostics_.warning(file_.lineOf(r.begin), "#" + std::to_string(r.id) + ": " + message);
}

model::ObjectId ModelBuilder::objectIdAt(std::size_t record) const {
    auto found = objectOf_.find(record);
    return found == objectOf_.end() ? model::kNoObject : found->second;
}

model::Object* ModelBuilder::objectAt(std::size_t record) {
    ObjectId id = objectIdAt(record);
    return id ? model_.find(id) : nullptr;
}

std::uint32_t ModelBuilder::typeObjectAt(std::size_t record) const {
    auto found = typeOf_.find(record);
    return found == typeOf_.end() ? model::kNoIndex : found->second;
}

// ---------------------------------------------------------------- objects

void ModelBuilder::createObjects() {
    std::vector<std::size_t> records = records_[std::size_t(Kind::Object)];
    for (const auto& [record, info] : adopted_)
        records.push_back(record);
    std::sort(records.begin(), records.end());
    model::TextPool& texts = model_.texts();
    for (std::size_t record : records) {
        model::Object& object = model_.addObject();
        objectOf_.emplace(record, object.id);
        recordOf_.push_back(record);
        std::uint32_t type = file_.record(record).type;
        const EntityInfo* info = entityOfType_[type];
        object.entity = info ? info->name : texts.intern(file_.typeName(type));
        object.file = fileIndex_;
        object.sourceId = file_.record(record).id;
        std::uint64_t representation = 0;
        if (parse(record, args_)) {
            object.guid = storeText(args_[0]);
            object.name = internText(args_[2]);
            object.description = storeText(args_[3]);
            object.objectType = internText(args_[4]);
            if (info && info->role == EntityRole::Project) {
                object.kind = model::ObjectKind::ProjectInformation;
            } else {
                representation = args_[6].ref();
                object.hasRepresentation = representation != 0;
            }
        }
        representationOf_.push_back(representation);
        if (object.kind == model::ObjectKind::ProjectInformation) {
            if (project_ == model::kNoObject) {
                project_ = object.id;
            } else {
                warnAt(record, "a second project in the file");
            }
        }
        if (!model_.indexGuid(object)) {
            warnAt(record, "GlobalId " + win::wide_to_utf8(object.guid) + " is used by another object");
        }
    }
    if (project_ == model::kNoObject && !records.empty()) {
        diagnostics_.warning(0, "the file has no IfcProject");
    }
    parentPriority_.assign(recordOf_.size(), 0);
    parentRelation_.assign(recordOf_.size(), npos);
}

void ModelBuilder::readUnits() {
    std::uint64_t assignment = 0;
    if (project_) {
        if (parse(recordOf_[slot(project_)], args_)) assignment = args_[8].ref();
    }
    if (!assignment && !records_[std::size_t(Kind::UnitAssignment)].empty()) {
        assignment = file_.record(records_[std::size_t(Kind::UnitAssignment)].front()).id;
    }
    if (assignment) units_.read(file_, assignment, diagnostics_);
}

// Type objects: every record of a known type-object entity, and whatever a
// IfcRelDefinesByType names as the type.
void ModelBuilder::readTypes() {
    auto addType = [&](std::size_t record) {
        if (typeOf_.count(record)) return;
        model::TypeObject& type = model_.addTypeObject();
        std::uint32_t index = std::uint32_t(model_.typeObjects().size() - 1);
        typeOf_.emplace(record, index);
        typeSets_.emplace_back();
        std::string_view upper = typeName(record);
        std::string_view pretty = typeObjectName(upper);
        type.entity = pretty.empty() ? model_.texts().intern(upper) : pretty;
        type.file = fileIndex_;
        if (parse(record, args_)) {
            type.guid = storeText(args_[0]);
            type.name = internText(args_[2]);
            type.description = storeText(args_[3]);
        }
    };
    for (std::size_t record : records_[std::size_t(Kind::TypeObject)])
        addType(record);
    StepArgs rel;
    for (std::size_t record : records_[std::size_t(Kind::DefinesByType)]) {
        if (!parse(record, rel)) continue;
        std::size_t type = follow(rel[5].ref(), record);
        if (type == npos) continue;
        if (kindOf(type) == Kind::Object) {
            warnAt(record, "the type of an IfcRelDefinesByType is an object, not a type");
            continue;
        }
        addType(type);
        std::uint32_t index = typeObjectAt(type);
        for (StepValue ref : rel[4]) {
            std::size_t target = follow(ref.ref(), record);
            model::Object* object = target == npos ? nullptr : objectAt(target);
            if (!object) continue;
            if (object->typeObject == model::kNoIndex) object->typeObject = index;
        }
    }
}

void ModelBuilder::finishObjects() {
    for (std::size_t s = 0; s < recordOf_.size(); ++s) {
        model::Object& object = *model_.find(firstId_ + s);
        object.project = project_;
    }
    model_.linkChildren();
}

} // namespace host::ifc

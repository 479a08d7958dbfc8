// Materials of objects and type objects (IfcRelAssociatesMaterial); an object
// without materials of its own takes those of its type.
#include <algorithm>

#include "host/ifc/model_builder.h"

namespace host::ifc {

namespace {
constexpr int kMaxNesting = 6;
constexpr std::size_t kMostMaterials = 10000; // of one material definition
} // namespace

void ModelBuilder::readMaterials() {
    std::vector<std::vector<std::size_t>> own(recordOf_.size());
    std::vector<std::vector<std::size_t>> ofType(typeSets_.size());
    auto add = [](std::vector<std::size_t>& list, std::size_t record) { list.push_back(record); };
    model::FileStatistics& statistics = model_.file(fileIndex_).statistics;
    StepArgs rel;
    for (std::size_t record : records_[std::size_t(Kind::AssociatesMaterial)]) {
        ++statistics.materialAssociations;
        if (!parse(record, rel)) continue;
        std::size_t material = follow(rel[5].ref(), record);
        if (material == npos) continue;
        for (StepValue ref : rel[4]) {
            std::size_t target = follow(ref.ref(), record);
            if (target == npos) continue;
            if (ObjectId id = objectIdAt(target)) {
                add(own[slot(id)], material);
            } else if (std::uint32_t type = typeObjectAt(target); type != model::kNoIndex) {
                add(ofType[type - firstType_], material);
            }
        }
    }
    for (auto& list : own)
        keepFirstOfEach(list);
    for (auto& list : ofType)
        keepFirstOfEach(list);
    for (std::size_t t = 0; t < ofType.size(); ++t) {
        model::TypeObject& type = model_.typeObject(firstType_ + t);
        for (std::size_t material : ofType[t]) {
            const auto& list = materialsOf(material);
            if (spend(list.size()))
                type.materials.insert(type.materials.end(), list.begin(), list.end());
        }
    }
    for (std::size_t s = 0; s < own.size(); ++s) {
        model::Object& object = *model_.find(firstId_ + s);
        for (std::size_t material : own[s]) {
            const auto& list = materialsOf(material);
            if (spend(list.size()))
                object.materials.insert(object.materials.end(), list.begin(), list.end());
        }
        if (own[s].empty() && object.typeObject != model::kNoIndex) {
            const auto& typeMaterials = model_.typeObjects()[object.typeObject].materials;
            if (spend(typeMaterials.size())) object.materials = typeMaterials;
        }
    }
    materialCache_.clear();
}

const std::vector<model::Material>& ModelBuilder::materialsOf(std::size_t record) {
    auto found = materialCache_.find(record);
    if (found != materialCache_.end()) return found->second;
    std::vector<model::Material> list;
    appendMaterial(record, list, 0);
    return materialCache_.emplace(record, std::move(list)).first->second;
}

// The materials a material definition stands for: a material, the materials
// of a layer set (usage), a list, a constituent set or a profile set (usage).
void ModelBuilder::appendMaterial(std::size_t record, std::vector<model::Material>& out,
                                  int depth) {
    if (record == npos || depth > kMaxNesting || out.size() >= kMostMaterials) return;
    StepArgs a;
    if (!parse(record, a)) return;
    std::string_view type = typeName(record);
    auto each = [&](const StepValue& list) {
        std::vector<std::size_t> parts;
        for (StepValue ref : list)
            parts.push_back(follow(ref.ref(), record));
        for (std::size_t part : parts)
            appendMaterial(part, out, depth + 1);
    };
    if (type == "IFCMATERIAL") {
        out.push_back({internText(a[0])});
    } else if (type == "IFCMATERIALLAYER" || type == "IFCMATERIALLAYERWITHOFFSETS") {
        double thickness = a[1].number();
        std::size_t before = out.size();
        if (std::size_t material = follow(a[0].ref(), record); material != npos) {
            appendMaterial(material, out, depth + 1);
        }
        if (out.size() == before && a[3].isString())
            out.push_back({internText(a[3])}); // a layer without material
        for (std::size_t i = before; i < out.size(); ++i)
            out[i].thickness = thickness;
    } else if (type == "IFCMATERIALLAYERSETUSAGE" || type == "IFCMATERIALPROFILESETUSAGE" ||
               type == "IFCMATERIALPROFILESETUSAGETAPERING") {
        appendMaterial(follow(a[0].ref(), record), out, depth + 1);
    } else if (type == "IFCMATERIALLAYERSET" || type == "IFCMATERIALLIST") {
        each(a[0]);
    } else if (type == "IFCMATERIALCONSTITUENTSET" || type == "IFCMATERIALPROFILESET") {
        each(a[2]);
    } else if (type == "IFCMATERIALCONSTITUENT" || type == "IFCMATERIALPROFILE" ||
               type == "IFCMATERIALPROFILEWITHOFFSETS") {
        std::size_t before = out.size();
        appendMaterial(follow(a[2].ref(), record), out, depth + 1);
        if (out.size() == before && a[0].isString()) out.push_back({internText(a[0])});
    } else {
        if (!reportedType_[file_.record(record).type]) {
            reportedType_[file_.record(record).type] = true;
            warnAt(record, "unknown kind of material " + std::string(type) + " ignored");
        }
    }
}

} // namespace host::ifc

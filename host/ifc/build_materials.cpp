// Materials of objects and type objects (IfcRelAssociatesMaterial); an object
// without materials of its own takes those of its type.
#include <algorithm>

#include "host/ifc/attributes.h"
#include "host/ifc/model_builder.h"

namespace orvana::ifc {

namespace {
// Resolves material associations into flat lists of materials for types and objects. The relations
// are first gathered as record numbers, then materials_of expands each definition once through the
// recursive append_material and caches the result. Types are filled before objects, because an
// object without an association copies the finished list of its type. The two limits here bound
// the expansion of one definition: the depth also ends definitions that refer back to themselves.
constexpr int kMaxMaterialNesting = 6;
constexpr std::size_t kMostMaterials = 10000; // of one material definition
} // namespace

void ModelBuilder::read_materials() {
    std::vector<std::vector<std::size_t>> own(record_of_.size());
    std::vector<std::vector<std::size_t>> of_type(type_sets_.size());
    model::FileStatistics& statistics = model_.file(file_index_).statistics;
    StepArgs rel;
    for (std::size_t record : records_[std::size_t(Kind::AssociatesMaterial)]) {
        ++statistics.material_associations;
        if (!parse(record, rel)) continue;
        std::size_t material = follow(rel[rel_associates::kRelatingMaterial].ref(), record);
        if (material == npos) continue;
        for_each_target(rel[rel_associates::kRelatedObjects], record, own, of_type,
                        [material](std::vector<std::size_t>& list) { list.push_back(material); });
    }
    // Two relations may name the same definition for an object; it is expanded into the list once.
    for (auto& list : own)
        keep_first_of_each(list);
    for (auto& list : of_type)
        keep_first_of_each(list);
    for (std::size_t t = 0; t < of_type.size(); ++t) {
        model::TypeObject& type = model_.type_object(first_type_ + t);
        for (std::size_t material : of_type[t]) {
            const auto& list = materials_of(material);
            // The budget is asked for a whole definition at a time, so a definition is either
            // added complete or left out.
            if (spend(list.size()))
                type.materials.insert(type.materials.end(), list.begin(), list.end());
        }
    }
    for (std::size_t s = 0; s < own.size(); ++s) {
        model::Object& object = *model_.find(first_id_ + s);
        for (std::size_t material : own[s]) {
            const auto& list = materials_of(material);
            if (spend(list.size()))
                object.materials.insert(object.materials.end(), list.begin(), list.end());
        }
        // The test is on associations, not on resulting materials: an object whose own definition
        // yields nothing doesn't fall back to its type.
        if (own[s].empty() && object.type_object != model::kNoIndex) {
            const auto& type_materials = model_.type_objects()[object.type_object].materials;
            if (spend(type_materials.size())) object.materials = type_materials;
        }
    }
    // The cache is keyed by the record numbers of this file, so its entries mean nothing for
    // another one.
    material_cache_.clear();
}

// The returned reference points into the cache and is valid until that is cleared. Empty lists are
// cached too, so an unreadable definition is tried once.
const std::vector<model::Material>& ModelBuilder::materials_of(std::size_t record) {
    auto found = material_cache_.find(record);
    if (found != material_cache_.end()) return found->second;
    std::vector<model::Material> list;
    append_material(record, list, 0);
    return material_cache_.emplace(record, std::move(list)).first->second;
}

// The materials a material definition stands for: a material, the materials
// of a layer set (usage), a list, a constituent set or a profile set (usage).
void ModelBuilder::append_material(std::size_t record, std::vector<model::Material>& out,
                                   int depth) {
    // Callers may pass an unresolved reference, since npos adds nothing. A usual chain is short:
    // usage at depth 0, set at 1, layer at 2, material at 3.
    if (record == npos || depth > kMaxMaterialNesting || out.size() >= kMostMaterials) return;
    // Local to each call, because the attributes are read again after the recursion has returned.
    StepArgs a;
    if (!parse(record, a)) return;
    std::string_view type = type_name(record);
    auto each = [&](const StepValue& list) {
        std::vector<std::size_t> parts;
        for (StepValue ref : list)
            parts.push_back(follow(ref.ref(), record));
        for (std::size_t part : parts)
            append_material(part, out, depth + 1);
    };
    if (type == "IFCMATERIAL") {
        out.push_back({intern_text(a[material::kName])});
    } else if (type == "IFCMATERIALLAYER" || type == "IFCMATERIALLAYERWITHOFFSETS") {
        double thickness = a[material_layer::kLayerThickness].number();
        std::size_t before = out.size();
        if (std::size_t material = follow(a[material_layer::kMaterial].ref(), record);
            material != npos) {
            append_material(material, out, depth + 1);
        }
        if (out.size() == before && a[material_layer::kName].is_string())
            out.push_back({intern_text(a[material_layer::kName])}); // a layer without material
        // Only entries added by this layer get its thickness: if out held 2 entries before, the
        // change starts at out[2]. A layer shown by its own name gets it as well.
        for (std::size_t i = before; i < out.size(); ++i)
            out[i].thickness = thickness;
    } else if (type == "IFCMATERIALLAYERSETUSAGE" || type == "IFCMATERIALPROFILESETUSAGE" ||
               type == "IFCMATERIALPROFILESETUSAGETAPERING") {
        append_material(follow(a[material_set_usage::kForSet].ref(), record), out, depth + 1);
    } else if (type == "IFCMATERIALLAYERSET" || type == "IFCMATERIALLIST") {
        // Both types hold their parts in the first attribute, so one index serves for both; the
        // sets below have theirs in the third.
        each(a[material_layer_set::kMaterialLayers]);
    } else if (type == "IFCMATERIALCONSTITUENTSET" || type == "IFCMATERIALPROFILESET") {
        each(a[material_constituent_set::kMaterialConstituents]);
    } else if (type == "IFCMATERIALCONSTITUENT" || type == "IFCMATERIALPROFILE" ||
               type == "IFCMATERIALPROFILEWITHOFFSETS") {
        std::size_t before = out.size();
        append_material(follow(a[material_constituent::kMaterial].ref(), record), out, depth + 1);
        // As with layers, the name stands in when the material is absent or yields nothing.
        if (out.size() == before && a[material_constituent::kName].is_string())
            out.push_back({intern_text(a[material_constituent::kName])});
    } else {
        // The flag is kept for each entity type, so a file full of such records gives one warning.
        if (!reported_type_[file_.record(record).type]) {
            reported_type_[file_.record(record).type] = true;
            warn_at(record, "unknown kind of material " + std::string(type) + " ignored");
        }
    }
}

} // namespace orvana::ifc

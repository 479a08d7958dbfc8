// Layers (presentation layer assignments reached through an object's shape
// representations) and systems, groups and zones (IfcRelAssignsToGroup,
// groups nested in groups included).
#include <algorithm>
#include <unordered_set>

#include "host/ifc/model_builder.h"

namespace host::ifc {

namespace {

using model::GroupingKind;

const GroupEntity kGroups[] = {
    {"IfcZone", GroupingKind::Zone},
    {"IfcSystem", GroupingKind::System},
    {"IfcDistributionSystem", GroupingKind::System},
    {"IfcDistributionCircuit", GroupingKind::System},
    {"IfcBuildingSystem", GroupingKind::System},
    {"IfcBuiltSystem", GroupingKind::System},
    {"IfcElectricalCircuit", GroupingKind::System},
    {"IfcStructuralAnalysisModel", GroupingKind::System},
    {"IfcGroup", GroupingKind::Group},
    {"IfcAsset", GroupingKind::Group},
    {"IfcInventory", GroupingKind::Group},
    {"IfcStructuralLoadGroup", GroupingKind::Group},
    {"IfcStructuralLoadCase", GroupingKind::Group},
    {"IfcStructuralResultGroup", GroupingKind::Group},
};

bool equalsUpper(std::string_view readable, std::string_view upper) {
    if (readable.size() != upper.size()) return false;
    for (std::size_t i = 0; i < readable.size(); ++i) {
        char c = readable[i];
        if (c >= 'a' && c <= 'z') c = char(c - 32);
        if (c != upper[i]) return false;
    }
    return true;
}

} // namespace

const GroupEntity* groupEntity(std::string_view upperName) {
    for (const GroupEntity& g : kGroups) {
        if (equalsUpper(g.name, upperName)) return &g;
    }
    return nullptr;
}

void ModelBuilder::readLayers() {
    // Layer handles by the record they are assigned to.
    std::unordered_map<std::size_t, std::vector<model::Handle>> layersOf;
    StepArgs a;
    for (std::size_t record : records_[std::size_t(Kind::LayerAssignment)]) {
        model::Grouping& layer = model_.addGrouping(GroupingKind::Layer);
        layer.file = fileIndex_;
        layer.entity = typeName(record) == "IFCPRESENTATIONLAYERWITHSTYLE"
                           ? "IfcPresentationLayerWithStyle"
                           : "IfcPresentationLayerAssignment";
        if (!parse(record, a)) continue;
        layer.name = internText(a[0]);
        layer.description = storeText(a[1]);
        model::Handle handle = layer.handle;
        for (StepValue ref : a[2]) {
            std::size_t item = follow(ref.ref(), record);
            if (item == npos) continue;
            auto& list = layersOf[item];
            if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
        }
    }
    if (layersOf.empty()) return;

    // The layers of a shape representation: its own, its items' and, for
    // mapped geometry, those of the representation it maps. Shapes and
    // representations shared by many objects are looked at once.
    const std::uint32_t mappedItem = file_.typeIndex("IFCMAPPEDITEM");
    std::unordered_map<std::size_t, std::vector<model::Handle>> ofRepresentation, ofShape;
    auto add = [&](std::vector<model::Handle>& out, std::size_t record) {
        auto it = layersOf.find(record);
        if (it != layersOf.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    };
    auto unique = [](std::vector<model::Handle>& list) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    };
    StepArgs shape, representation, mapped, map;
    auto representationLayers = [&](std::size_t rep) -> const std::vector<model::Handle>& {
        auto cached = ofRepresentation.find(rep);
        if (cached != ofRepresentation.end()) return cached->second;
        std::vector<model::Handle> out;
        add(out, rep);
        if (parse(rep, representation)) {
            for (StepValue itemRef : representation[3]) {
                std::size_t item = file_.find(itemRef.ref());
                if (item == npos) continue;
                add(out, item);
                if (file_.record(item).type != mappedItem || !parse(item, mapped)) continue;
                std::size_t source = file_.find(mapped[0].ref());
                if (source == npos || !parse(source, map)) continue;
                std::size_t target = file_.find(map[1].ref());
                if (target != npos) add(out, target);
            }
        }
        unique(out);
        return ofRepresentation.emplace(rep, std::move(out)).first->second;
    };
    for (std::size_t s = 0; s < recordOf_.size(); ++s) {
        if (!representationOf_[s]) continue;
        std::size_t definition = follow(representationOf_[s], recordOf_[s]);
        if (definition == npos) continue;
        auto cached = ofShape.find(definition);
        if (cached == ofShape.end()) {
            std::vector<model::Handle> found;
            if (parse(definition, shape)) {
                std::vector<std::size_t> reps;
                for (StepValue repRef : shape[2])
                    reps.push_back(follow(repRef.ref(), definition));
                for (std::size_t rep : reps) {
                    if (rep == npos) continue;
                    const auto& layers = representationLayers(rep);
                    found.insert(found.end(), layers.begin(), layers.end());
                }
            }
            unique(found);
            cached = ofShape.emplace(definition, std::move(found)).first;
        }
        if (!cached->second.empty() && spend(cached->second.size())) {
            model_.find(firstId_ + s)->layers = cached->second;
        }
    }
    // Members of each layer, in model order.
    for (std::size_t s = 0; s < recordOf_.size(); ++s) {
        model::Object& object = *model_.find(firstId_ + s);
        for (model::Handle handle : object.layers) {
            model_.grouping(handle)->objects.push_back(object.id);
        }
    }
}

void ModelBuilder::readGroups() {
    std::unordered_map<std::size_t, model::Handle> handleOf;
    StepArgs a;
    auto addGroup = [&](std::size_t record, GroupingKind kind, std::string_view entity) {
        model::Grouping& group = model_.addGrouping(kind);
        group.file = fileIndex_;
        group.entity = entity;
        if (parse(record, a)) {
            group.guid = storeText(a[0]);
            group.name = internText(a[2]);
            group.description = storeText(a[3]);
        }
        handleOf.emplace(record, group.handle);
        return group.handle;
    };
    for (std::size_t record : records_[std::size_t(Kind::Group)]) {
        const GroupEntity* entity = groupEntity(typeName(record));
        addGroup(record, entity->kind, entity->name);
    }

    // Direct members: objects and nested groups.
    std::unordered_map<model::Handle, std::vector<ObjectId>> objects;
    std::unordered_map<model::Handle, std::vector<model::Handle>> nested;
    StepArgs rel;
    for (std::size_t record : records_[std::size_t(Kind::AssignsToGroup)]) {
        if (!parse(record, rel)) continue;
        std::size_t groupRecord = follow(rel[6].ref(), record);
        if (groupRecord == npos) continue;
        auto known = handleOf.find(groupRecord);
        model::Handle handle;
        if (known != handleOf.end()) {
            handle = known->second;
        } else {
            if (kindOf(groupRecord) != Kind::None) {
                warnAt(record, "the group of an IfcRelAssignsToGroup is not a group");
                continue;
            }
            std::uint32_t type = file_.record(groupRecord).type;
            if (!reportedType_[type]) {
                reportedType_[type] = true;
                warnAt(groupRecord, "unknown group type " + std::string(file_.typeName(type)) +
                                        " taken as a group");
            }
            handle = addGroup(groupRecord, GroupingKind::Group,
                              model_.texts().intern(typeName(groupRecord)));
        }
        for (StepValue ref : rel[4]) {
            std::size_t member = follow(ref.ref(), record);
            if (member == npos) continue;
            if (ObjectId id = objectIdAt(member)) {
                objects[handle].push_back(id);
            } else if (auto group = handleOf.find(member); group != handleOf.end()) {
                if (group->second != handle) nested[handle].push_back(group->second);
            }
        }
    }
    if (objects.empty()) return;

    // Each group holds its own objects and those of the groups nested in it.
    std::vector<model::Handle> order;
    for (const auto& [record, handle] : handleOf)
        order.push_back(handle);
    std::sort(order.begin(), order.end());
    std::vector<ObjectId> members;
    std::vector<model::Handle> stack;
    std::unordered_set<model::Handle> seen;
    for (model::Handle handle : order) {
        members.clear();
        seen.clear();
        stack.assign(1, handle);
        seen.insert(handle);
        bool complete = true;
        while (!stack.empty()) {
            model::Handle g = stack.back();
            stack.pop_back();
            if (auto it = objects.find(g); it != objects.end()) {
                if (g != handle && members.size() + it->second.size() > budget_) {
                    complete = false; // too many: only the group's own members
                    break;
                }
                members.insert(members.end(), it->second.begin(), it->second.end());
            }
            if (auto it = nested.find(g); it != nested.end()) {
                for (model::Handle inner : it->second) {
                    if (seen.insert(inner).second) stack.push_back(inner);
                }
            }
        }
        if (!complete) {
            spend(budget_ + 1); // reports it
            members.clear();
            if (auto it = objects.find(handle); it != objects.end()) members = it->second;
        }
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        if (complete) spend(members.size());
        model::Grouping& group = *model_.grouping(handle);
        group.objects = members;
        for (ObjectId id : members) {
            model::Object& object = *model_.find(id);
            switch (group.kind) {
            case GroupingKind::System:
                object.systems.push_back(handle);
                break;
            case GroupingKind::Zone:
                object.zones.push_back(handle);
                break;
            default:
                object.groups.push_back(handle);
                break;
            }
        }
    }
}

} // namespace host::ifc

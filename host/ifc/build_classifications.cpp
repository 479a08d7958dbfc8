// Classifications and classification references (IfcRelAssociatesClassification);
// a reference's parent is its classification or, in IFC4, another reference.
// Objects carry their own references and those of their type.
#include <algorithm>
#include <cstdio>

#include "host/ifc/model_builder.h"
#include "platform/win/code_page.h"

namespace host::ifc {

void ModelBuilder::readClassifications() {
    std::unordered_map<std::size_t, model::Handle> handleOf;
    StepArgs a;
    for (std::size_t record : records_[std::size_t(Kind::Classification)]) {
        model::Classification& c = model_.addClassification();
        c.file = fileIndex_;
        handleOf.emplace(record, c.handle);
        if (!parse(record, a)) continue;
        c.source = storeText(a[0]);
        c.edition = storeText(a[1]);
        if (a[2].isString()) {
            c.editionDate = storeText(a[2]);
        } else if (std::size_t date = follow(a[2].ref(), record); date != npos) {
            // IFC2X3: IfcCalendarDate(day, month, year)
            StepArgs d;
            if (parse(date, d) && typeName(date) == "IFCCALENDARDATE") {
                char text[32];
                std::snprintf(text, sizeof(text), "%04lld-%02lld-%02lld", (long long)d[2].integer(),
                              (long long)d[1].integer(), (long long)d[0].integer());
                c.editionDate = model_.texts().store(win::utf8_to_wide(text));
            }
        }
        c.name = internText(a[3]);
        c.description = storeText(a[4]);
        c.location = storeText(a[5]);
    }
    std::vector<std::pair<model::Handle, std::size_t>> references;
    for (std::size_t record : records_[std::size_t(Kind::ClassificationReference)]) {
        model::ClassificationReference& r = model_.addReference();
        r.file = fileIndex_;
        handleOf.emplace(record, r.handle);
        references.emplace_back(r.handle, record);
        if (!parse(record, a)) continue;
        r.location = storeText(a[0]);
        r.identification = internText(a[1]);
        r.name = internText(a[2]);
        r.description = storeText(a[4]);
    }
    // Parents, then the classification at the top of each chain.
    for (const auto& [handle, record] : references) {
        if (!parse(record, a)) continue;
        std::size_t source = follow(a[3].ref(), record);
        if (source == npos) continue;
        auto parent = handleOf.find(source);
        if (parent == handleOf.end()) {
            warnAt(record, "the source of a classification reference is neither a classification "
                           "nor a reference");
            continue;
        }
        if (parent->second != handle) model_.reference(handle)->parent = parent->second;
    }
    for (const auto& [handle, record] : references) {
        model::Handle at = handle;
        for (std::size_t steps = 0; at && steps <= references.size(); ++steps) {
            if (model_.classification(at)) {
                model_.reference(handle)->classification = at;
                model_.classification(at)->references.push_back(handle);
                break;
            }
            at = model_.reference(at)->parent;
        }
    }

    // Associations of objects and types with references.
    std::vector<std::vector<model::Handle>> own(recordOf_.size());
    std::vector<std::vector<model::Handle>> ofType(typeSets_.size());
    auto add = [](std::vector<model::Handle>& list, model::Handle handle) {
        list.push_back(handle);
    };
    model::FileStatistics& statistics = model_.file(fileIndex_).statistics;
    StepArgs rel;
    for (std::size_t record : records_[std::size_t(Kind::AssociatesClassification)]) {
        ++statistics.classificationAssociations;
        if (!parse(record, rel)) continue;
        std::size_t target = follow(rel[5].ref(), record);
        if (target == npos) continue;
        auto found = handleOf.find(target);
        model::Handle handle = 0;
        if (found != handleOf.end() && model_.reference(found->second)) {
            handle = found->second;
        } else if (typeName(target) == "IFCCLASSIFICATIONNOTATION") {
            // IFC2X3 notation: its facets joined make the reference's code.
            model::ClassificationReference& r = model_.addReference();
            r.file = fileIndex_;
            handle = r.handle;
            handleOf.emplace(target, handle);
            std::u16string code;
            if (parse(target, a)) {
                std::vector<std::size_t> facets;
                for (StepValue ref : a[0])
                    facets.push_back(follow(ref.ref(), target));
                StepArgs facet;
                for (std::size_t f : facets) {
                    if (f == npos || !parse(f, facet)) continue;
                    if (!code.empty()) code += u' ';
                    code += file_.decode(facet[0], diagnostics_);
                }
            }
            r.identification = model_.texts().intern(code);
        } else {
            continue; // associated with a whole classification: no reference to show
        }
        for (StepValue ref : rel[4]) {
            std::size_t related = follow(ref.ref(), record);
            if (related == npos) continue;
            if (ObjectId id = objectIdAt(related)) {
                add(own[slot(id)], handle);
            } else if (std::uint32_t type = typeObjectAt(related); type != model::kNoIndex) {
                add(ofType[type - firstType_], handle);
            }
        }
    }
    for (auto& list : ofType)
        keepFirstOfEach(list);
    for (std::size_t s = 0; s < own.size(); ++s) {
        model::Object& object = *model_.find(firstId_ + s);
        auto& list = own[s];
        if (object.typeObject != model::kNoIndex && object.typeObject >= firstType_) {
            for (model::Handle handle : ofType[object.typeObject - firstType_])
                add(list, handle);
        }
        keepFirstOfEach(list);
        if (!spend(list.size())) list.clear();
        object.classificationReferences = list;
        for (model::Handle handle : list)
            model_.reference(handle)->objects.push_back(object.id);
    }
}

} // namespace host::ifc

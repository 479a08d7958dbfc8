// Classifications and classification references (IfcRelAssociatesClassification);
// a reference's parent is its classification or, in IFC4, another reference.
// Objects carry their own references and those of their type.
#include <algorithm>
#include <cstdio>

#include "host/ifc/attributes.h"
#include "host/ifc/model_builder.h"
#include "platform/win/code_page.h"

namespace orvana::ifc {

// Reads a file's classifications and references, then spreads them over its objects. Records first
// become model entries listed in handle_of, then references are linked to their parents and to the
// classification at the top of their chain, and last come the associations. The order matters: a
// reference may name a parent that is read after it, so handle_of must be full before linking
// starts. An object ends up with its own references followed by those of its type, and every
// reference it keeps gets the object's id in return.
void ModelBuilder::read_classifications() {
    std::unordered_map<std::size_t, model::Handle> handle_of;
    StepArgs a;
    for (std::size_t record : records_[std::size_t(Kind::Classification)]) {
        model::Classification& c = model_.add_classification();
        c.file = file_index_;
        // Entered before parsing, so a classification whose record can't be parsed still exists
        // without texts and can still be found as a parent.
        handle_of.emplace(record, c.handle);
        if (!parse(record, a)) continue;
        c.source = store_text(a[classification::kSource]);
        c.edition = store_text(a[classification::kEdition]);
        StepValue edition_date = a[classification::kEditionDate];
        if (edition_date.is_string()) {
            c.edition_date = store_text(edition_date);
        } else if (std::size_t date = follow(edition_date.ref(), record); date != npos) {
            // IFC2X3: an IfcCalendarDate
            StepArgs d;
            // Year 2007, month 7 and day 1 become "2007-07-01". A record of another type leaves
            // the date unset.
            if (parse(date, d) && type_name(date) == "IFCCALENDARDATE") {
                char text[32];
                std::snprintf(text, sizeof(text), "%04lld-%02lld-%02lld",
                              (long long)d[calendar_date::kYearComponent].integer(),
                              (long long)d[calendar_date::kMonthComponent].integer(),
                              (long long)d[calendar_date::kDayComponent].integer());
                c.edition_date = model_.texts().store(win::utf8_to_wide(text));
            }
        }
        c.name = intern_text(a[classification::kName]);
        c.description = store_text(a[classification::kDescription]);
        c.location = store_text(a[classification::kLocation]);
    }
    std::vector<std::pair<model::Handle, std::size_t>> references;
    for (std::size_t record : records_[std::size_t(Kind::ClassificationReference)]) {
        model::ClassificationReference& r = model_.add_reference();
        r.file = file_index_;
        handle_of.emplace(record, r.handle);
        references.emplace_back(r.handle, record);
        if (!parse(record, a)) continue;
        r.location = store_text(a[classification_reference::kLocation]);
        r.identification = intern_text(a[classification_reference::kIdentification]);
        r.name = intern_text(a[classification_reference::kName]);
        r.description = store_text(a[classification_reference::kDescription]);
    }
    // Parents, then the classification at the top of each chain.
    for (const auto& [handle, record] : references) {
        if (!parse(record, a)) continue;
        std::size_t source = follow(a[classification_reference::kReferencedSource].ref(), record);
        if (source == npos) continue;
        auto parent = handle_of.find(source);
        if (parent == handle_of.end()) {
            warn_at(record, "the source of a classification reference is neither a classification "
                            "nor a reference");
            continue;
        }
        // A reference that names itself as its source gets no parent.
        if (parent->second != handle) model_.reference(handle)->parent = parent->second;
    }
    for (const auto& [handle, record] : references) {
        model::Handle at = handle;
        // The bound ends the walk when parents form a cycle. A chain of n references takes n + 1
        // looks: with two references, steps 0 and 1 see the references and step 2 sees the
        // classification.
        for (std::size_t steps = 0; at && steps <= references.size(); ++steps) {
            if (model_.classification(at)) {
                model_.reference(handle)->classification = at;
                // The list takes in references at any depth of the chain, not just the direct
                // children.
                model_.classification(at)->references.push_back(handle);
                break;
            }
            at = model_.reference(at)->parent;
        }
    }

    // Associations of objects and types with references.
    std::vector<std::vector<model::Handle>> own(record_of_.size());
    std::vector<std::vector<model::Handle>> of_type(type_sets_.size());
    model::FileStatistics& statistics = model_.file(file_index_).statistics;
    StepArgs rel;
    for (std::size_t record : records_[std::size_t(Kind::AssociatesClassification)]) {
        // Counted before parsing, so associations that can't be read are in the number too.
        ++statistics.classification_associations;
        if (!parse(record, rel)) continue;
        std::size_t target = follow(rel[rel_associates::kRelatingClassification].ref(), record);
        if (target == npos) continue;
        auto found = handle_of.find(target);
        model::Handle handle = 0;
        // A handle found here may belong to a classification; reference() gives null for it and
        // the branches below decide.
        if (found != handle_of.end() && model_.reference(found->second)) {
            handle = found->second;
        } else if (type_name(target) == "IFCCLASSIFICATIONNOTATION") {
            // IFC2X3 notation: its facets joined make the reference's code.
            model::ClassificationReference& r = model_.add_reference();
            r.file = file_index_;
            handle = r.handle;
            // A later association with the same notation finds this entry and reuses the reference
            // instead of adding a second one.
            handle_of.emplace(target, handle);
            std::u16string code;
            if (parse(target, a)) {
                std::vector<std::size_t> facets;
                for (StepValue ref : a[classification_notation::kNotationFacets])
                    facets.push_back(follow(ref.ref(), target));
                StepArgs facet;
                for (std::size_t f : facets) {
                    if (f == npos || !parse(f, facet)) continue;
                    // Facets "12" and "34" give the code "12 34"; a facet that can't be read is
                    // skipped without leaving a gap.
                    if (!code.empty()) code += u' ';
                    code += file_.decode(facet[classification_notation_facet::kNotationValue],
                                         diagnostics_);
                }
            }
            r.identification = model_.texts().intern(code);
        } else {
            continue; // associated with a whole classification: no reference to show
        }
        for_each_target(rel[rel_associates::kRelatedObjects], record, own, of_type,
                        [handle](std::vector<model::Handle>& list) { list.push_back(handle); });
    }
    for (auto& list : of_type)
        keep_first_of_each(list);
    for (std::size_t s = 0; s < own.size(); ++s) {
        model::Object& object = *model_.find(first_id_ + s);
        auto& list = own[s];
        // of_type starts at first_type_, so a lower index has no slot in it.
        if (object.type_object != model::kNoIndex && object.type_object >= first_type_) {
            for (model::Handle handle : of_type[object.type_object - first_type_])
                list.push_back(handle);
        }
        // The object's own references come first: own 5, 7 and type 7, 9 give 5, 7, 9.
        keep_first_of_each(list);
        // When the budget refuses the list, it is cleared before both uses below, so the object
        // and the references still agree.
        if (!spend(list.size())) list.clear();
        object.classification_references = list;
        for (model::Handle handle : list)
            model_.reference(handle)->objects.push_back(object.id);
    }
}

} // namespace orvana::ifc

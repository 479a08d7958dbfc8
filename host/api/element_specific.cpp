/*
 * Builds the property rows answered for one object: a leading set read from the object itself,
 * followed by the property sets the model keeps for it. answered_rows writes the leading set
 * first, then walks the kept rows once and copies them behind it, or merges them into it when
 * their set has the same name. Joined and converted texts go through the model's text pool.
 */
#include "host/api/element_specific.h"

#include "platform/win/code_page.h"

namespace orvana::api {

namespace {

using model::Handle;
using model::PropertyRow;

PropertyRow text_row(std::u16string_view name, std::u16string_view text) {
    PropertyRow row;
    row.kind = model::RowKind::Property;
    row.type = model::ValueType::Text;
    // Passes on the bare pointer without the view's length, so name must be zero-terminated, as
    // the literals used here are.
    row.name = name.data();
    row.text = text;
    return row;
}

// The names of the groupings, joined by "; ", kept in the pool.
std::u16string_view joined_names(model::Model& model, const std::vector<Handle>& handles) {
    if (handles.empty()) return {};
    std::u16string names;
    for (Handle handle : handles) {
        const model::Grouping* grouping = model.grouping(handle);
        if (!grouping) continue;
        // Tests the text and not the position, so a skipped first handle leaves no leading
        // separator: "A" and "B" give "A; B".
        if (!names.empty()) names += u"; ";
        names += grouping->name;
    }
    return model.texts().intern(names);
}

std::u16string_view name_of(const model::Model& model, model::ObjectId id) {
    const model::Object* object = model.find(id);
    return object ? object->name : std::u16string_view();
}

} // namespace

std::vector<PropertyRow> answered_rows(model::Model& model, const model::Object& object) {
    const std::span<const PropertyRow> kept = model.properties(object);
    std::vector<PropertyRow> rows;
    rows.reserve(kept.size() + 16);
    PropertyRow head;
    head.kind = model::RowKind::Set;
    head.name = element_specific_set.data();
    rows.push_back(head);
    model::TextPool& texts = model.texts();
    rows.push_back(text_row(u"IfcEntity", texts.intern(win::utf8_to_wide(object.entity))));
    rows.push_back(text_row(u"Name", object.name));
    rows.push_back(text_row(u"GUID", object.guid));
    rows.push_back(text_row(u"Description", object.description));
    rows.push_back(text_row(u"ObjectType", object.object_type));
    rows.push_back(text_row(u"Tag", object.tag));
    rows.push_back(text_row(u"Storey", name_of(model, object.storey)));
    rows.push_back(text_row(u"Building", name_of(model, object.building)));
    rows.push_back(text_row(u"Layers", joined_names(model, object.layers)));
    rows.push_back(text_row(u"Systems", joined_names(model, object.systems)));
    rows.push_back(text_row(u"Groups", joined_names(model, object.groups)));
    rows.push_back(text_row(u"Zones", joined_names(model, object.zones)));
    if (object.kind == model::ObjectKind::ProjectInformation &&
        object.file < model.files().size()) {
        const model::ModelFile& file = model.files()[object.file];
        rows.push_back(text_row(u"FileName", file.path_text));
        rows.push_back(text_row(u"Time Stamp", file.time_stamp));
    }
    // One past the last row of the leading set: 13 for the heading and twelve rows, 15 with the
    // two file rows.
    size_t set_end = rows.size();

    for (size_t i = 0; i < kept.size(); ++i) {
        if (!(kept[i].kind == model::RowKind::Set && kept[i].name == element_specific_set)) {
            rows.push_back(kept[i]);
            continue;
        }
        // The kept set of the same name: merged into the first one.
        for (++i; i < kept.size() && kept[i].kind != model::RowKind::Set; ++i) {
            bool replaced = false;
            for (size_t r = 1; r < set_end && !replaced; ++r)
                if (rows[r].name == kept[i].name) {
                    rows[r] = kept[i];
                    replaced = true;
                }
            // New rows go to the end of the leading set, ahead of sets already copied behind it,
            // and set_end grows with them.
            if (!replaced) rows.insert(rows.begin() + std::ptrdiff_t(set_end++), kept[i]);
        }
        // The inner loop stops on the next set's heading, which the outer ++i would skip: stopped
        // at 3, i goes back to 2 and then on to 3.
        --i;
    }
    return rows;
}

} // namespace orvana::api

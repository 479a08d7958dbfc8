/*
 * Builds the viewer's own property set for an object from the model's fields, and merges it with a
 * kept set of the same name. A caller first asks holds_element_specific_set: if there is no such
 * set, the rows of element_specific_rows can simply precede the kept ones, otherwise answered_rows
 * does the merge. Texts composed here are interned in the model's pool, which is why the model is
 * passed as non-const.
 */
#include "host/api/own_property_set.h"

#include "platform/win/code_page.h"

namespace orvana::api {

namespace {

using model::Handle;
using model::PropertyRow;

// Only the pointer of name is passed on, without its length, so the name must be zero-terminated;
// the callers pass literals.
PropertyRow text_row(std::u16string_view name, std::u16string_view text) {
    PropertyRow row;
    row.kind = model::RowKind::Property;
    row.type = model::ValueType::Text;
    row.name = name.data();
    row.text = text;
    return row;
}

// The names of the groupings, joined by "; ", kept in the pool. A single
// name is looked up in the pool as it stands.
std::u16string_view joined_names(model::Model& model, const std::vector<Handle>& handles) {
    if (handles.empty()) return {};
    if (handles.size() == 1) {
        const model::Grouping* grouping = model.grouping(handles.front());
        return model.texts().intern(grouping ? grouping->name : std::u16string_view());
    }
    // An unresolved handle is skipped before the separator is added, so it leaves no stray "; "
    // behind. Groupings named A and B give "A; B".
    std::u16string names;
    for (Handle handle : handles) {
        const model::Grouping* grouping = model.grouping(handle);
        if (!grouping) continue;
        if (!names.empty()) names += u"; ";
        names += grouping->name;
    }
    return model.texts().intern(names);
}

// An id that names no object gives an empty text, so the Storey and Building rows are present even
// when nothing holds the object.
std::u16string_view name_of(const model::Model& model, model::ObjectId id) {
    const model::Object* object = model.find(id);
    return object ? object->name : std::u16string_view();
}

// The entity's name as a pooled wide text. Entity names are short ASCII
// words, widened in place; any other text goes through the UTF-8 decoder.
std::u16string_view wide_entity(model::TextPool& texts, std::string_view entity) {
    // No terminator is needed, as the view made below carries the length: 64 characters still fit,
    // 65 go to the decoder.
    char16_t wide[64];
    if (entity.size() > std::size(wide)) return texts.intern(win::utf8_to_wide(entity));
    for (std::size_t i = 0; i < entity.size(); ++i) {
        // A plain char may be signed, and a byte of 0x80 or above would then be negative and slip
        // through the test below.
        const auto byte = static_cast<unsigned char>(entity[i]);
        if (byte >= 0x80) return texts.intern(win::utf8_to_wide(entity));
        wide[i] = char16_t(byte);
    }
    return texts.intern(std::u16string_view(wide, entity.size()));
}

} // namespace

// Writes the set row and 12 properties, 13 rows in all, or 15 for project information whose file
// index is valid. A further row needs element_specific_most to be large enough.
std::size_t element_specific_rows(model::Model& model, const model::Object& object,
                                  std::span<PropertyRow, element_specific_most> rows) {
    std::size_t count = 0;
    PropertyRow& head = rows[count++];
    head = PropertyRow();
    head.kind = model::RowKind::Set;
    head.name = element_specific_set.data();
    model::TextPool& texts = model.texts();
    rows[count++] = text_row(u"IfcEntity", wide_entity(texts, object.entity));
    rows[count++] = text_row(u"Name", object.name);
    rows[count++] = text_row(u"GUID", object.guid);
    rows[count++] = text_row(u"Description", object.description);
    rows[count++] = text_row(u"ObjectType", object.object_type);
    rows[count++] = text_row(u"Tag", object.tag);
    rows[count++] = text_row(u"Storey", name_of(model, object.storey));
    rows[count++] = text_row(u"Building", name_of(model, object.building));
    rows[count++] = text_row(u"Layers", joined_names(model, object.layers));
    rows[count++] = text_row(u"Systems", joined_names(model, object.systems));
    rows[count++] = text_row(u"Groups", joined_names(model, object.groups));
    rows[count++] = text_row(u"Zones", joined_names(model, object.zones));
    if (object.kind == model::ObjectKind::ProjectInformation &&
        object.file < model.files().size()) {
        const model::ModelFile& file = model.files()[object.file];
        rows[count++] = text_row(u"FileName", file.path_text);
        rows[count++] = text_row(u"Time Stamp", file.time_stamp);
    }
    return count;
}

bool holds_element_specific_set(std::span<const PropertyRow> kept) {
    // Comparing the first character rejects most names cheaply before the full comparison.
    for (const PropertyRow& row : kept)
        if (row.kind == model::RowKind::Set && row.name.c_str()[0] == element_specific_set[0] &&
            row.name == element_specific_set)
            return true;
    return false;
}

std::vector<PropertyRow> answered_rows(model::Model& model, const model::Object& object) {
    const std::span<const PropertyRow> kept = model.properties(object);
    PropertyRow own[element_specific_most];
    const std::size_t own_count = element_specific_rows(model, object, own);
    std::vector<PropertyRow> rows;
    rows.reserve(kept.size() + own_count);
    rows.assign(own, own + own_count);
    // One past the last row of the first set; it moves on with each row inserted there.
    size_t set_end = rows.size();

    for (size_t i = 0; i < kept.size(); ++i) {
        // Other rows are copied in order, so the remaining sets keep their sequence.
        if (!(kept[i].kind == model::RowKind::Set && kept[i].name == element_specific_set)) {
            rows.push_back(kept[i]);
            continue;
        }
        // The kept set of the same name: merged into the first one.
        for (++i; i < kept.size() && kept[i].kind != model::RowKind::Set; ++i) {
            // With 13 own rows, a kept Tag overwrites row 6, while an unknown name goes in at
            // index 13 and set_end becomes 14. Kept values thus win over computed ones, and a
            // repeated name replaces the earlier row.
            bool replaced = false;
            for (size_t r = 1; r < set_end && !replaced; ++r)
                if (rows[r].name == kept[i].name) {
                    rows[r] = kept[i];
                    replaced = true;
                }
            if (!replaced) rows.insert(rows.begin() + std::ptrdiff_t(set_end++), kept[i]);
        }
        // The inner loop stops on the next set row or at the end; stepping back lets the outer
        // increment land there instead of skipping it.
        --i;
    }
    return rows;
}

} // namespace orvana::api

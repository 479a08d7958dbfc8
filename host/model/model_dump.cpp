/*
 * Turns a whole model into line-based text. dump_model walks the files, the objects with their
 * details, and then the grouping and classification lists, and passes one Writer by reference
 * through the helpers, so every token ends up in a single string. The Writer spaces the tokens
 * itself; callers decide only where a line starts, how deep it is indented and where it ends.
 * Handles held by objects are resolved through the model, so groupings appear by name. Nothing is
 * sorted here: the order is that of the model's own lists.
 */
#include "host/model/model_dump.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/win/code_page.h"

namespace orvana::model {

namespace {

// Keeps no state but the text: whether a separator is due is read from the last character of out.
// The token methods return the Writer so that calls can be chained.
class Writer {
public:
    std::string out;

    Writer& word(std::string_view text) {
        // No space is added at the start of the text, after a line break or after an existing
        // space, so the first word of an indented line stays exactly at its indent.
        if (!out.empty() && out.back() != '\n' && out.back() != ' ') out += ' ';
        out += text;
        return *this;
    }
    Writer& number(std::uint64_t value) { return word(std::to_string(value)); }
    Writer& real(double value) {
        char buffer[64];
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // double, whatever the locale: 0.1 gives 0.1, not 0.1000000000000000055. The longest such
        // text is far below 64 characters.
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        return word(std::string_view(buffer, std::size_t(result.ptr - buffer)));
    }
    Writer& quoted(std::u16string_view text) { return quoted_utf8(win::wide_to_utf8(text)); }
    Writer& quoted_utf8(std::string_view text) {
        // Only the opening quote goes through word(), for its separator. The rest is appended
        // straight to out, since word() would put spaces between the characters. An empty text
        // gives "".
        word("\"");
        for (char c : text) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char code[8];
                    std::snprintf(code, sizeof(code), "\\u%04x", unsigned(c));
                    out += code;
                } else {
                    out += c;
                }
            }
        }
        out += '"';
        return *this;
    }
    // "key value" only when the text is not empty.
    Writer& field(std::string_view key, std::u16string_view text) {
        if (!text.empty()) word(key).quoted(text);
        return *this;
    }
    void line() { out += '\n'; }
    // The level must not be negative: the cast would turn it into a huge count.
    void indent(int level) { out.append(std::size_t(level) * 2, ' '); }
};

// Leaves out the folders, so the dump does not depend on where the model lies: /a/b.ifc gives
// b.ifc. The result is a view into the path, not a copy.
std::string_view file_name(std::string_view path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The rows are a flat list: a property belongs to the set row before it only by its position. At
// level 1 a set is indented by two spaces and its properties by four.
void write_rows(Writer& w, std::span<const PropertyRow> rows, int level) {
    for (const PropertyRow& row : rows) {
        if (row.kind == RowKind::Set) {
            w.indent(level);
            w.word("set").quoted(row.name);
            w.line();
            continue;
        }
        w.indent(level + 1);
        w.word("property").quoted(row.name);
        switch (row.type) {
        case ValueType::Text:
            w.word("text").quoted(row.text);
            break;
        case ValueType::Real:
            w.word("real").real(row.number);
            break;
        case ValueType::Integer:
            // A STEP integer of more digits than 64 bits hold arrives as a
            // double beyond their range: it is written as the real it is.
            w.word("integer");
            // The bounds lie just inside the range of long long (about 9.223e18), so the cast is
            // defined. 1e19 is written as 1e+19; NaN fails both comparisons, and like an infinity
            // it ends as a question mark.
            if (row.number > -9.2e18 && row.number < 9.2e18)
                w.word(std::to_string((long long)row.number));
            else if (std::isfinite(row.number))
                w.real(row.number);
            else
                w.word("?");
            break;
        case ValueType::Boolean:
            w.word("boolean").word(row.number != 0 ? "true" : "false");
            break;
        }
        if (!row.unit.empty()) w.word("unit").quoted_utf8(row.unit);
        w.line();
    }
}

void write_materials(Writer& w, const std::vector<Material>& materials, int level) {
    for (const Material& m : materials) {
        w.indent(level);
        w.word("material").quoted(m.name);
        // NaN marks a thickness that is not given; a thickness of 0 is still written.
        if (!std::isnan(m.thickness)) w.word("thickness").real(m.thickness);
        w.line();
    }
}

void write_memberships(Writer& w, const Model& model, std::string_view key,
                       const std::vector<Handle>& list) {
    for (Handle handle : list) {
        const Grouping* g = model.grouping(handle);
        // A handle that resolves to no grouping is passed over, so there can be fewer lines than
        // handles.
        if (!g) continue;
        w.indent(1);
        w.word(key).quoted(g->name);
        w.line();
    }
}

// Writes the number of objects instead of their ids, as the members already name their groupings
// below their own lines.
void write_groupings(Writer& w, std::string_view key, const std::vector<Grouping>& list) {
    for (const Grouping& g : list) {
        w.word(key).word(g.entity).quoted(g.name);
        w.field("description", g.description).field("guid", g.guid);
        w.word("objects").number(g.objects.size());
        w.line();
    }
}

} // namespace

std::string dump_model(const Model& model) {
    Writer w;
    for (std::size_t f = 0; f < model.files().size(); ++f) {
        const ModelFile& file = model.files()[f];
        w.word("file").number(f).quoted_utf8(file_name(file.path));
        w.word("schema").word(file.schema.empty() ? "?" : file.schema);
        w.word("project").number(file.project);
        w.field("application", file.application).field("timeStamp", file.time_stamp);
        w.line();
    }
    for (ObjectId id : model.all_objects()) {
        // Relies on all_objects() listing only ids that find() resolves.
        const Object& o = *model.find(id);
        w.word("object").number(o.id).word(o.entity);
        // Joined before the call, so that word() puts no space between the sign and the number:
        // #42.
        w.word("#" + std::to_string(o.source_id));
        // Elements are the unmarked case. Other kinds are written as the number of the enumerator,
        // so reordering ObjectKind changes the dump.
        if (o.kind != ObjectKind::Element) w.word("kind").number(std::uint64_t(o.kind));
        w.field("guid", o.guid).field("name", o.name).field("description", o.description);
        w.field("objectType", o.object_type).field("tag", o.tag);
        w.word("parent").number(o.parent).word("storey").number(o.storey);
        w.word("building").number(o.building);
        if (o.has_representation) w.word("shape");
        w.line();
        // The type is an index into type_objects(), so kNoIndex has to be ruled out before it is
        // used.
        if (o.type_object != kNoIndex) {
            const TypeObject& t = model.type_objects()[o.type_object];
            w.indent(1);
            w.word("type").word(t.entity).quoted(t.name);
            w.line();
        }
        write_memberships(w, model, "layer", o.layers);
        write_memberships(w, model, "system", o.systems);
        write_memberships(w, model, "group", o.groups);
        write_memberships(w, model, "zone", o.zones);
        write_materials(w, o.materials, 1);
        for (Handle handle : o.classification_references) {
            const ClassificationReference* r = model.reference(handle);
            w.indent(1);
            w.word("reference").quoted(r->identification).quoted(r->name);
            w.line();
        }
        write_rows(w, model.properties(o), 1);
    }
    // The lists follow in full, so a grouping that no object names still appears, with a count of
    // 0.
    write_groupings(w, "layer", model.layers());
    write_groupings(w, "system", model.systems());
    write_groupings(w, "group", model.groups());
    write_groupings(w, "zone", model.zones());
    for (const Classification& c : model.classifications()) {
        w.word("classification").quoted(c.name);
        w.field("source", c.source).field("edition", c.edition).field("date", c.edition_date);
        w.field("location", c.location);
        w.word("references").number(c.references.size());
        w.line();
    }
    for (const ClassificationReference& r : model.references()) {
        w.word("reference").quoted(r.identification).quoted(r.name);
        w.field("location", r.location);
        // The parent can be another reference or the classification itself, so the handle is tried
        // as both, in this order. When neither lookup finds it, the line has no parent.
        if (const ClassificationReference* parent = model.reference(r.parent)) {
            w.word("parent").word("reference").quoted(parent->identification);
        } else if (const Classification* parent = model.classification(r.parent)) {
            w.word("parent").word("classification").quoted(parent->name);
        }
        w.word("objects").number(r.objects.size());
        w.line();
    }
    // out is a member, not a local variable, so without the move the whole text would be copied.
    return std::move(w.out);
}

} // namespace orvana::model

// Property sets and quantity sets of objects and type objects, and the
// property rows of each object: its own sets, its quantity sets, then the sets
// of its type (a set of the same name as one of its own is merged into it, the
// object's values winning).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "host/ifc/attributes.h"
#include "host/ifc/model_builder.h"
#include "platform/win/code_page.h"

namespace orvana::ifc {

namespace {

// Turns property and quantity sets into the rows shown for objects and types. property_set reads a
// set record once and leaves its rows as one run in set_rows_; objects and types only collect
// indices into sets_. When these lists are complete, the budget decides what each object or type
// may take, and assemble_rows copies the runs into the model's row arena, merging type sets into
// own sets of the same name. The reading tables are dropped at the end, so no set can be read or
// assembled after that.
constexpr int kMaxPropertyNesting = 8;
// It differs from kNoIndex, which marks a record that has been looked at and gives no set.
constexpr std::uint32_t kUnread = model::kNoIndex - 1; // a set record not read yet

std::u16string format_number(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::u16string(buffer, result.ptr);
}

bool is_truth_type(std::string_view measure) {
    return measure == "IFCBOOLEAN" || measure == "IFCLOGICAL";
}

// The unit type of a quantity entity; empty for counts and numbers.
std::string_view quantity_unit_type(std::string_view type) {
    if (type == "IFCQUANTITYLENGTH") return "LENGTHUNIT";
    if (type == "IFCQUANTITYAREA") return "AREAUNIT";
    if (type == "IFCQUANTITYVOLUME") return "VOLUMEUNIT";
    if (type == "IFCQUANTITYWEIGHT") return "MASSUNIT";
    if (type == "IFCQUANTITYTIME") return "TIMEUNIT";
    return {};
}

// Wider than the list above: counts and numbers are quantities too, though they have no unit type.
bool is_quantity(std::string_view type) {
    return type == "IFCQUANTITYLENGTH" || type == "IFCQUANTITYAREA" ||
           type == "IFCQUANTITYVOLUME" || type == "IFCQUANTITYWEIGHT" ||
           type == "IFCQUANTITYTIME" || type == "IFCQUANTITYCOUNT" || type == "IFCQUANTITYNUMBER";
}

} // namespace

// The steps depend on each other: the lists of sets must be complete and free of repeats before
// rows are counted, and the counting must be done before the arena is reserved and filled.
void ModelBuilder::read_properties() {
    own_sets_.assign(record_of_.size(), {});
    set_of_.assign(file_.size(), kUnread);
    property_rows_.assign(file_.size(), Span{});
    auto add = [](std::vector<std::uint32_t>& list, std::uint32_t set) {
        if (set != model::kNoIndex) list.push_back(set);
    };

    // The sets a type object holds itself, in type order.
    std::vector<std::pair<std::uint32_t, std::size_t>> types;
    for (const auto& [record, index] : type_of_)
        types.emplace_back(index, record);
    // Sorting by index makes the order in which sets are read independent of the order in which
    // type_of_ is iterated.
    std::sort(types.begin(), types.end());
    StepArgs type_args;
    for (const auto& [index, record] : types) {
        if (!parse(record, type_args)) continue;
        for (StepValue ref : type_args[type_object::kHasPropertySets]) {
            // Definitions that give no set are dropped by add, so the lists hold only valid
            // indices into sets_.
            add(type_sets_[index - first_type_], property_set(follow(ref.ref(), record)));
        }
    }

    // IfcRelDefinesByProperties: objects or types, and one set or a list of sets.
    StepArgs rel;
    std::vector<std::uint32_t> sets;
    for (std::size_t record : records_[std::size_t(Kind::DefinesByProperties)]) {
        if (!parse(record, rel)) continue;
        // The sets of one relation are resolved once and then appended to the list of each target.
        sets.clear();
        StepValue definition = rel[rel_defines::kRelatingPropertyDefinition];
        if (definition.is_list()) {
            for (StepValue ref : definition)
                add(sets, property_set(follow(ref.ref(), record)));
        } else {
            add(sets, property_set(follow(definition.ref(), record)));
        }
        for_each_target(rel[rel_defines::kRelatedObjects], record, own_sets_, type_sets_,
                        [&sets](std::vector<std::uint32_t>& list) {
                            list.insert(list.end(), sets.begin(), sets.end());
                        });
    }

    for (auto& list : own_sets_)
        keep_first_of_each(list);
    // A type may hold a set itself and also get it through a relation; it counts once.
    for (auto& list : type_sets_)
        keep_first_of_each(list);

    model::FileStatistics& statistics = model_.file(file_index_).statistics;
    // sets_ has one entry for each set record read, so a set shared by a hundred objects adds one
    // to the statistics.
    for (const SetData& set : sets_)
        ++(set.quantities ? statistics.quantity_sets : statistics.property_sets);

    // The rows of every object and type, in one block of the model.
    auto bound = [&](const std::vector<std::uint32_t>& sets) {
        // An upper limit: a heading for each set plus its rows. Merging only lowers it. An own set
        // of 3 rows and a type set of 2 with the same name count 4 + 3 = 7, but with one property
        // in common they give 1 + 3 + 1 = 5 rows.
        std::size_t n = 0;
        for (std::uint32_t set : sets)
            n += 1 + sets_[set].count;
        return n;
    };
    auto type_sets_of = [&](const model::Object& object) -> const std::vector<std::uint32_t>* {
        // type_sets_ starts at first_type_, so a lower index has no entry there.
        if (object.type_object == model::kNoIndex || object.type_object < first_type_)
            return nullptr;
        return &type_sets_[object.type_object - first_type_];
    };
    // What each object gets: its own sets and its type's (2), its own (1) or
    // nothing (0) when the budget runs out.
    std::vector<std::uint8_t> takes(record_of_.size(), 0);
    std::vector<std::uint8_t> type_takes(type_sets_.size(), 0);
    std::size_t total = 0;
    for (std::size_t s = 0; s < record_of_.size(); ++s) {
        const auto* type_sets = type_sets_of(*model_.find(first_id_ + s));
        std::size_t own = bound(own_sets_[s]);
        std::size_t type = type_sets ? bound(*type_sets) : 0;
        // The type's sets are the first to go: if both together are refused, the object's own sets
        // are tried alone.
        if (spend(own + type)) {
            takes[s] = 2;
            total += own + type;
        } else if (spend(own)) {
            takes[s] = 1;
            total += own;
        }
    }
    for (std::size_t t = 0; t < type_sets_.size(); ++t) {
        if (spend(bound(type_sets_[t]))) {
            type_takes[t] = 1;
            total += bound(type_sets_[t]);
        }
    }
    model::Model::RowArena& arena = model_.row_arena();
    // Room for the upper limit is made in one go, before the first row is appended.
    arena.reserve(arena.size() + total);
    static const std::vector<std::uint32_t> none;
    for (std::size_t s = 0; s < record_of_.size(); ++s) {
        model::Object& object = *model_.find(first_id_ + s);
        // The start is taken before the rows are appended and the count from the growth
        // afterwards, so nothing else may append to the arena in between. An object that was
        // refused gets a count of zero.
        object.first_row = std::uint32_t(arena.size());
        assemble_rows(takes[s] ? own_sets_[s] : none,
                      takes[s] == 2 ? type_sets_of(object) : nullptr, arena);
        object.row_count = std::uint32_t(arena.size() - object.first_row);
    }
    for (std::size_t t = 0; t < type_sets_.size(); ++t) {
        model::TypeObject& type = model_.type_object(first_type_ + t);
        type.first_row = std::uint32_t(arena.size());
        // A type shows its own sets in full, whatever was merged into the objects that use it.
        assemble_rows(type_takes[t] ? type_sets_[t] : none, nullptr, arena);
        type.row_count = std::uint32_t(arena.size() - type.first_row);
    }
    // What the sets were made of is no longer needed.
    decltype(set_rows_)().swap(set_rows_);
    // Swapping with an empty temporary releases the storage, which clear() on a vector would keep.
    decltype(set_of_)().swap(set_of_);
    decltype(property_rows_)().swap(property_rows_);
    // From here on the indices in own_sets_ and type_sets_ no longer point to anything.
    sets_.clear();
}

// Appends a heading and rows for each own set, property sets before quantity sets. A type set with
// the name of an own set adds to it just the properties that are missing there; the other type
// sets follow with headings of their own. Without a type the own sets are simply copied.
void ModelBuilder::assemble_rows(const std::vector<std::uint32_t>& own,
                                 const std::vector<std::uint32_t>* type,
                                 model::Model::RowArena& rows) {
    std::vector<std::uint32_t> order;
    // Two passes instead of a sort keep the given order within property sets and within quantity
    // sets.
    for (std::uint32_t set : own) {
        if (!sets_[set].quantities) order.push_back(set);
    }
    for (std::uint32_t set : own) {
        if (sets_[set].quantities) order.push_back(set);
    }
    std::vector<bool> merged(type ? type->size() : 0, false);
    std::unordered_set<const char16_t*> own_names;
    // The iterators point into set_rows_, which doesn't change while rows are assembled.
    auto rows_of = [&](const SetData& set) {
        auto begin = set_rows_.begin() + std::ptrdiff_t(set.first);
        return std::make_pair(begin, begin + std::ptrdiff_t(set.count));
    };
    auto head = [&](const SetData& set) {
        model::PropertyRow row;
        row.kind = model::RowKind::Set;
        row.name = set.name;
        rows.push_back(row);
    };
    for (std::uint32_t set : order) {
        const SetData& data = sets_[set];
        head(data);
        // An index and not an iterator, because rows grows while the set is merged.
        std::size_t first = rows.size();
        auto [begin, end] = rows_of(data);
        rows.insert(rows.end(), begin, end);
        if (!type) continue;
        for (std::size_t t = 0; t < type->size(); ++t) {
            const SetData& type_data = sets_[(*type)[t]];
            if (merged[t] || type_data.name != data.name) continue;
            // Each type set is used once: if two own sets have its name, the first in order takes
            // it.
            merged[t] = true;
            // Names are pooled: equal names are the same pointer.
            own_names.clear();
            // Collected again for each type set, so rows merged from an earlier one count as
            // present. With own A = 1, B = 2 and type A = 5, C = 6, the result is A = 1, B = 2, C
            // = 6.
            for (std::size_t i = first; i < rows.size(); ++i)
                own_names.insert(rows[i].name.c_str());
            auto [type_begin, type_end] = rows_of(type_data);
            for (auto row = type_begin; row != type_end; ++row) {
                if (!own_names.count(row->name.c_str())) rows.push_back(*row);
            }
        }
    }
    if (!type) return;
    for (std::size_t t = 0; t < type->size(); ++t) {
        if (merged[t]) continue;
        const SetData& data = sets_[(*type)[t]];
        head(data);
        auto [begin, end] = rows_of(data);
        rows.insert(rows.end(), begin, end);
    }
}

// The set of a property-set or quantity-set record, read once; kNoIndex for
// other property definitions (door lining properties and the like).
std::uint32_t ModelBuilder::property_set(std::size_t record) {
    // An unresolved reference is treated like a definition that isn't a set, so callers can pass
    // on what follow returns.
    if (record == npos) return model::kNoIndex;
    if (set_of_[record] != kUnread) return set_of_[record];
    // Stored before reading, so a record of another kind or one that can't be parsed is not tried
    // again.
    set_of_[record] = model::kNoIndex;
    Kind kind = kind_of(record);
    // Slot 0 belongs to the set; append_property uses slots from 1 up, so reading a property
    // doesn't overwrite the set's arguments.
    StepArgs& args = scratch(0);
    if ((kind != Kind::PropertySet && kind != Kind::QuantitySet) || !parse(record, args)) {
        return model::kNoIndex;
    }
    SetData data;
    data.name = intern_text(args[root::kName]);
    data.quantities = kind == Kind::QuantitySet;
    // The rows of a set are the run from here to the end of set_rows_ after its properties are
    // read, so two sets must not be read interleaved.
    data.first = std::uint32_t(set_rows_.size());
    std::vector<std::size_t> properties;
    for (StepValue ref :
         args[data.quantities ? element_quantity::kQuantities : property_set::kHasProperties])
        properties.push_back(follow(ref.ref(), record));
    for (std::size_t property : properties)
        append_property(property, {}, 0);
    data.count = std::uint32_t(set_rows_.size() - data.first);
    std::uint32_t index = std::uint32_t(sets_.size());
    sets_.push_back(data);
    // Replaces the kNoIndex stored above, now that the set is complete. A set without rows gets an
    // index too and shows as a bare heading.
    set_of_[record] = index;
    return index;
}

// Empty for a missing or unresolved unit, which lets the callers fall back to the project's units.
// The text is interned so that the view outlives this call.
std::string_view ModelBuilder::unit_of(const StepValue& unit_ref, std::size_t from) {
    std::uint64_t ref = unit_ref.ref();
    if (!ref) return {};
    if (follow(ref, from) == npos) return {};
    return model_.texts().intern(
        std::string_view(ProjectUnits::unit_text(file_, ref, diagnostics_)));
}

// Appends the rows of one property to the end of set_rows_. A complex property adds no row itself
// but calls this again for its parts, with its name as the prefix. The result of a property read
// without a prefix is remembered in property_rows_ for the next set that holds it.
void ModelBuilder::append_property(std::size_t record, std::u16string_view prefix, int depth) {
    if (record == npos) return;
    if (depth > kMaxPropertyNesting) {
        warn_at(record, "properties nested too deeply; the inner ones are left out");
        return;
    }
    // A property shared by several sets is read once.
    bool cacheable = prefix.empty();
    // Rows read under a prefix carry the parent's name and can't be reused elsewhere, so only
    // those without one are cached.
    if (cacheable && property_rows_[record].first != model::kNoIndex) {
        Span span = property_rows_[record];
        if (!spend(span.count)) return;
        for (std::uint32_t i = 0; i < span.count; ++i) {
            // Copied instead of shared, because the rows of a set must lie next to each other.
            // Indices are used since push_back may move the storage.
            set_rows_.push_back(set_rows_[span.first + i]);
        }
        return;
    }
    if (depth == 0) {
        // The depth limit alone doesn't bound the work: ten parts on each of 8 levels would make
        // 10^8 properties. This count starts anew with each property of a set and is shared by
        // everything nested in it.
        nested_left_ = 10000;
    } else if (nested_left_ == 0) {
        return;
    } else {
        --nested_left_;
    }
    if (!spend(1)) return;
    std::size_t start = set_rows_.size();
    // Each depth has two slots, one for the property and one for its enumeration: 1 and 2 at depth
    // 0, 3 and 4 at depth 1. A nested call therefore leaves the arguments of its parent alone.
    StepArgs& a = scratch(1 + 2 * std::size_t(depth));
    if (!parse(record, a)) return;
    std::string_view type = type_name(record);
    std::u16string name(prefix);
    name += file_.decode(a[property::kName], diagnostics_);
    model::PropertyRow row;
    row.kind = model::RowKind::Property;
    // Interning is what allows assemble_rows to compare names by pointer.
    row.name = model_.texts().intern(name);

    if (type == "IFCPROPERTYSINGLEVALUE") {
        append_value(a[property_single_value::kNominalValue],
                     unit_of(a[property_single_value::kUnit], record), row);
        set_rows_.push_back(row);
    } else if (type == "IFCPROPERTYENUMERATEDVALUE" || type == "IFCPROPERTYLISTVALUE") {
        std::string_view unit;
        if (type == "IFCPROPERTYLISTVALUE") {
            // A list names its unit itself; an enumerated value gets it from the enumeration it
            // refers to, if there is one.
            unit = unit_of(a[property_list_value::kUnit], record);
        } else if (std::size_t e =
                       follow(a[property_enumerated_value::kEnumerationReference].ref(), record);
                   e != npos) {
            StepArgs& enumeration = scratch(2 + 2 * std::size_t(depth));
            if (parse(e, enumeration)) unit = unit_of(enumeration[property_enumeration::kUnit], e);
        }
        // EnumerationValues and ListValues are both the third attribute.
        static_assert(property_enumerated_value::kEnumerationValues ==
                      property_list_value::kListValues);
        StepValue values = a[property_list_value::kListValues];
        // A single value keeps its type and unit like a plain property. Several become one text,
        // so 1 and 2.5 show as "1, 2.5", and no list at all leaves an empty text.
        if (values.size() == 1) {
            append_value(values[0], unit, row);
        } else {
            std::u16string joined;
            for (StepValue value : values) {
                model::PropertyRow part;
                append_value(value, unit, part);
                if (!joined.empty()) joined += u", ";
                joined += part.type == model::ValueType::Text ? std::u16string(part.text)
                                                              : format_number(part.number);
            }
            row.type = model::ValueType::Text;
            row.text = model_.texts().intern(joined);
        }
        set_rows_.push_back(row);
    } else if (type == "IFCPROPERTYBOUNDEDVALUE") {
        std::string_view unit = unit_of(a[property_bounded_value::kUnit], record);
        StepValue upper = a[property_bounded_value::kUpperBoundValue],
                  lower = a[property_bounded_value::kLowerBoundValue],
                  set_point = a[property_bounded_value::kSetPointValue];
        // Two bounds of 10 and 20 give the text "10 .. 20", and a set point isn't shown beside
        // them. Otherwise the one value there is keeps its own type, a bound before the set point.
        if (!upper.is_null() && !lower.is_null()) {
            model::PropertyRow low, high;
            append_value(lower, unit, low);
            append_value(upper, unit, high);
            auto show = [&](const model::PropertyRow& r) {
                return r.type == model::ValueType::Text ? std::u16string(r.text)
                                                        : format_number(r.number);
            };
            row.type = model::ValueType::Text;
            row.text = model_.texts().intern(show(low) + u" .. " + show(high));
            // The property's own unit wins; without it the unit found for the measure of the lower
            // bound is used, then that of the upper.
            row.unit = !unit.empty()       ? model::PooledText<char>(unit)
                       : !low.unit.empty() ? low.unit
                                           : high.unit;
        } else {
            append_value(!lower.is_null()   ? lower
                         : !upper.is_null() ? upper
                                            : set_point,
                         unit, row);
        }
        set_rows_.push_back(row);
    } else if (is_quantity(type)) {
        std::string_view unit = unit_of(a[physical_quantity::kUnit], record);
        // Lengths, areas, volumes, weights and times without a unit take the project's; counts and
        // numbers stay without.
        if (unit.empty()) {
            std::string_view unit_type = quantity_unit_type(type);
            if (!unit_type.empty()) unit = model_.texts().intern(units_.for_unit_type(unit_type));
        }
        StepValue value = a[physical_quantity::kValue];
        if (value.kind() == StepKind::Typed) value = value.inner();
        if (value.is_number()) {
            row.number = value.number();
            // Infinity equals its own floor, so it has to be excluded first. A count of 3.0
            // becomes the integer 3 and one of 2.5 stays real; a length of 3.0 is real in either
            // case.
            bool whole = std::isfinite(row.number) && std::floor(row.number) == row.number;
            row.type = (type == "IFCQUANTITYCOUNT" || type == "IFCQUANTITYNUMBER") && whole
                           ? model::ValueType::Integer
                           : model::ValueType::Real;
            row.unit = unit;
        }
        set_rows_.push_back(row);
    } else if (type == "IFCCOMPLEXPROPERTY" || type == "IFCPHYSICALCOMPLEXQUANTITY") {
        // A part "Width" of "Frame" is named "Frame.Width", and deeper levels add further parts in
        // the same way.
        std::u16string inner = name + u".";
        // The parts come fourth in a complex property, after its usage name, and third in a
        // complex quantity.
        StepValue parts = a[type == "IFCCOMPLEXPROPERTY" ? 3 : 2];
        std::vector<std::size_t> children;
        for (StepValue ref : parts)
            children.push_back(follow(ref.ref(), record));
        for (std::size_t child : children)
            append_property(child, inner, depth + 1);
    }
    // Table and reference values have no single value to show: no row.
    if (cacheable) {
        // The span takes in nested rows as well. A property without rows is stored with a count of
        // zero, so it isn't read again.
        property_rows_[record] = {std::uint32_t(start), std::uint32_t(set_rows_.size() - start)};
    }
}

// Sets the type, text, number and unit of a row from one value and leaves its name and kind alone.
// A typed value is opened first: IFCLENGTHMEASURE(2.5) gives the measure name, used to find a
// unit, and the number 2.5.
void ModelBuilder::append_value(const StepValue& value, std::string_view unit,
                                model::PropertyRow& row) {
    StepValue v = value;
    std::string_view measure;
    if (v.kind() == StepKind::Typed) {
        measure = v.text();
        v = v.inner();
    }
    // Cleared first, so a null value ends as an empty text.
    row.type = model::ValueType::Text;
    row.text = {};
    row.number = 0;
    switch (v.kind()) {
    case StepKind::Integer:
        row.type = model::ValueType::Integer;
        row.number = v.number();
        break;
    case StepKind::Real:
        row.type = model::ValueType::Real;
        row.number = v.number();
        break;
    case StepKind::String:
        row.text = intern_text(v);
        break;
    case StepKind::Enum: {
        std::string_view name = v.text();
        // T and F are truth values under a boolean or logical measure or with no measure; under
        // another measure they stay text. U becomes "UNKNOWN" only if the measure says that it is
        // a truth value.
        bool truth = is_truth_type(measure) || (measure.empty() && (name == "T" || name == "F"));
        if (truth && (name == "T" || name == "F")) {
            row.type = model::ValueType::Boolean;
            row.number = name == "T" ? 1 : 0;
        } else if (truth && name == "U") {
            row.text = u"UNKNOWN";
        } else {
            row.text = model_.texts().intern(win::utf8_to_wide(name));
        }
        break;
    }
    case StepKind::Binary:
        row.text = model_.texts().intern(win::utf8_to_wide(v.text()));
        break;
    case StepKind::List: {
        std::u16string joined;
        for (StepValue element : v) {
            model::PropertyRow part;
            // Elements are read without a unit, since the joined text carries none.
            append_value(element, {}, part);
            if (!joined.empty()) joined += u", ";
            joined += part.type == model::ValueType::Text ? std::u16string(part.text)
                                                          : format_number(part.number);
        }
        row.text = model_.texts().intern(joined);
        break;
    }
    default:
        break;
    }
    if (row.type == model::ValueType::Real || row.type == model::ValueType::Integer) {
        // A unit given by the property goes before the project's unit for the measure. A bare
        // number with neither has no unit, and text and truth values never get one.
        row.unit = !unit.empty()     ? unit
                   : measure.empty() ? std::string_view()
                                     : model_.texts().intern(units_.for_measure(measure));
    } else {
        row.unit = {};
    }
}

} // namespace orvana::ifc

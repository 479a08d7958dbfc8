// Property sets and quantity sets of objects and type objects, and the
// property rows of each object: its own sets, its quantity sets, then the sets
// of its type (a set of the same name as one of its own is merged into it, the
// object's values winning).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "host/ifc/model_builder.h"
#include "platform/win/code_page.h"

namespace host::ifc {

namespace {

constexpr int kMaxNesting = 8;
constexpr std::uint32_t kUnread = model::kNoIndex - 1; // a set record not read yet

std::u16string formatNumber(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::u16string(buffer, result.ptr);
}

bool isTruthType(std::string_view measure) {
    return measure == "IFCBOOLEAN" || measure == "IFCLOGICAL";
}

// The unit type of a quantity entity; empty for counts and numbers.
std::string_view quantityUnitType(std::string_view type) {
    if (type == "IFCQUANTITYLENGTH") return "LENGTHUNIT";
    if (type == "IFCQUANTITYAREA") return "AREAUNIT";
    if (type == "IFCQUANTITYVOLUME") return "VOLUMEUNIT";
    if (type == "IFCQUANTITYWEIGHT") return "MASSUNIT";
    if (type == "IFCQUANTITYTIME") return "TIMEUNIT";
    return {};
}

bool isQuantity(std::string_view type) {
    return type == "IFCQUANTITYLENGTH" || type == "IFCQUANTITYAREA" ||
           type == "IFCQUANTITYVOLUME" || type == "IFCQUANTITYWEIGHT" ||
           type == "IFCQUANTITYTIME" || type == "IFCQUANTITYCOUNT" || type == "IFCQUANTITYNUMBER";
}

} // namespace

void ModelBuilder::readProperties() {
    ownSets_.assign(recordOf_.size(), {});
    setOf_.assign(file_.size(), kUnread);
    propertyRows_.assign(file_.size(), Span{});
    auto add = [](std::vector<std::uint32_t>& list, std::uint32_t set) {
        if (set != model::kNoIndex) list.push_back(set);
    };

    // The sets a type object holds itself, in type order.
    std::vector<std::pair<std::uint32_t, std::size_t>> types;
    for (const auto& [record, index] : typeOf_)
        types.emplace_back(index, record);
    std::sort(types.begin(), types.end());
    StepArgs typeArgs;
    for (const auto& [index, record] : types) {
        if (!parse(record, typeArgs)) continue;
        for (StepValue ref : typeArgs[5]) {
            add(typeSets_[index - firstType_], propertySet(follow(ref.ref(), record)));
        }
    }

    // IfcRelDefinesByProperties: objects or types (4) and one set or a list of sets (5).
    StepArgs rel;
    std::vector<std::uint32_t> sets;
    for (std::size_t record : records_[std::size_t(Kind::DefinesByProperties)]) {
        if (!parse(record, rel)) continue;
        sets.clear();
        if (rel[5].isList()) {
            for (StepValue ref : rel[5])
                sets.push_back(propertySet(follow(ref.ref(), record)));
        } else {
            sets.push_back(propertySet(follow(rel[5].ref(), record)));
        }
        for (StepValue ref : rel[4]) {
            std::size_t target = follow(ref.ref(), record);
            if (target == npos) continue;
            if (ObjectId id = objectIdAt(target)) {
                for (std::uint32_t set : sets)
                    add(ownSets_[slot(id)], set);
            } else if (std::uint32_t type = typeObjectAt(target); type != model::kNoIndex) {
                for (std::uint32_t set : sets)
                    add(typeSets_[type - firstType_], set);
            }
        }
    }

    for (auto& list : ownSets_)
        keepFirstOfEach(list);
    for (auto& list : typeSets_)
        keepFirstOfEach(list);

    model::FileStatistics& statistics = model_.file(fileIndex_).statistics;
    for (const SetData& set : sets_)
        ++(set.quantities ? statistics.quantitySets : statistics.propertySets);

    // The rows of every object and type, in one block of the model.
    auto bound = [&](const std::vector<std::uint32_t>& sets) {
        std::size_t n = 0;
        for (std::uint32_t set : sets)
            n += 1 + sets_[set].count;
        return n;
    };
    auto typeSetsOf = [&](const model::Object& object) -> const std::vector<std::uint32_t>* {
        if (object.typeObject == model::kNoIndex || object.typeObject < firstType_) return nullptr;
        return &typeSets_[object.typeObject - firstType_];
    };
    // What each object gets: its own sets and its type's (2), its own (1) or
    // nothing (0) when the budget runs out.
    std::vector<std::uint8_t> takes(recordOf_.size(), 0);
    std::vector<std::uint8_t> typeTakes(typeSets_.size(), 0);
    std::size_t total = 0;
    for (std::size_t s = 0; s < recordOf_.size(); ++s) {
        const auto* typeSets = typeSetsOf(*model_.find(firstId_ + s));
        std::size_t own = bound(ownSets_[s]);
        std::size_t type = typeSets ? bound(*typeSets) : 0;
        if (spend(own + type)) {
            takes[s] = 2;
            total += own + type;
        } else if (spend(own)) {
            takes[s] = 1;
            total += own;
        }
    }
    for (std::size_t t = 0; t < typeSets_.size(); ++t) {
        if (spend(bound(typeSets_[t]))) {
            typeTakes[t] = 1;
            total += bound(typeSets_[t]);
        }
    }
    model::Model::RowArena& arena = model_.rowArena();
    arena.reserve(arena.size() + total);
    static const std::vector<std::uint32_t> none;
    for (std::size_t s = 0; s < recordOf_.size(); ++s) {
        model::Object& object = *model_.find(firstId_ + s);
        object.firstRow = std::uint32_t(arena.size());
        assembleRows(takes[s] ? ownSets_[s] : none, takes[s] == 2 ? typeSetsOf(object) : nullptr,
                     arena);
        object.rowCount = std::uint32_t(arena.size() - object.firstRow);
    }
    for (std::size_t t = 0; t < typeSets_.size(); ++t) {
        model::TypeObject& type = model_.typeObject(firstType_ + t);
        type.firstRow = std::uint32_t(arena.size());
        assembleRows(typeTakes[t] ? typeSets_[t] : none, nullptr, arena);
        type.rowCount = std::uint32_t(arena.size() - type.firstRow);
    }
    // What the sets were made of is no longer needed.
    decltype(setRows_)().swap(setRows_);
    decltype(setOf_)().swap(setOf_);
    decltype(propertyRows_)().swap(propertyRows_);
    sets_.clear();
}

void ModelBuilder::assembleRows(const std::vector<std::uint32_t>& own,
                                const std::vector<std::uint32_t>* type,
                                model::Model::RowArena& rows) {
    std::vector<std::uint32_t> order;
    for (std::uint32_t set : own) {
        if (!sets_[set].quantities) order.push_back(set);
    }
    for (std::uint32_t set : own) {
        if (sets_[set].quantities) order.push_back(set);
    }
    std::vector<bool> merged(type ? type->size() : 0, false);
    std::unordered_set<const char16_t*> ownNames;
    auto rowsOf = [&](const SetData& set) {
        auto begin = setRows_.begin() + std::ptrdiff_t(set.first);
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
        std::size_t first = rows.size();
        auto [begin, end] = rowsOf(data);
        rows.insert(rows.end(), begin, end);
        if (!type) continue;
        for (std::size_t t = 0; t < type->size(); ++t) {
            const SetData& typeData = sets_[(*type)[t]];
            if (merged[t] || typeData.name != data.name) continue;
            merged[t] = true;
            // Names are pooled: equal names are the same pointer.
            ownNames.clear();
            for (std::size_t i = first; i < rows.size(); ++i)
                ownNames.insert(rows[i].name.c_str());
            auto [typeBegin, typeEnd] = rowsOf(typeData);
            for (auto row = typeBegin; row != typeEnd; ++row) {
                if (!ownNames.count(row->name.c_str())) rows.push_back(*row);
            }
        }
    }
    if (!type) return;
    for (std::size_t t = 0; t < type->size(); ++t) {
        if (merged[t]) continue;
        const SetData& data = sets_[(*type)[t]];
        head(data);
        auto [begin, end] = rowsOf(data);
        rows.insert(rows.end(), begin, end);
    }
}

// The set of a property-set or quantity-set record, read once; kNoIndex for
// other property definitions (door lining properties and the like).
std::uint32_t ModelBuilder::propertySet(std::size_t record) {
    if (record == npos) return model::kNoIndex;
    if (setOf_[record] != kUnread) return setOf_[record];
    setOf_[record] = model::kNoIndex;
    Kind kind = kindOf(record);
    StepArgs& args = scratch(0);
    if ((kind != Kind::PropertySet && kind != Kind::QuantitySet) || !parse(record, args)) {
        return model::kNoIndex;
    }
    SetData data;
    data.name = internText(args[2]);
    data.quantities = kind == Kind::QuantitySet;
    data.first = std::uint32_t(setRows_.size());
    std::vector<std::size_t> properties;
    for (StepValue ref : args[data.quantities ? 5 : 4])
        properties.push_back(follow(ref.ref(), record));
    for (std::size_t property : properties)
        appendProperty(property, {}, 0);
    data.count = std::uint32_t(setRows_.size() - data.first);
    std::uint32_t index = std::uint32_t(sets_.size());
    sets_.push_back(data);
    setOf_[record] = index;
    return index;
}

std::string_view ModelBuilder::unitOf(const StepValue& unitRef, std::size_t from) {
    std::uint64_t ref = unitRef.ref();
    if (!ref) return {};
    if (follow(ref, from) == npos) return {};
    return model_.texts().intern(
        std::string_view(ProjectUnits::unitText(file_, ref, diagnostics_)));
}

void ModelBuilder::appendProperty(std::size_t record, std::u16string_view prefix, int depth) {
    if (record == npos) return;
    if (depth > kMaxNesting) {
        warnAt(record, "properties nested too deeply; the inner ones are left out");
        return;
    }
    // A property shared by several sets is read once.
    bool cacheable = prefix.empty();
    if (cacheable && propertyRows_[record].first != model::kNoIndex) {
        Span span = propertyRows_[record];
        if (!spend(span.count)) return;
        for (std::uint32_t i = 0; i < span.count; ++i) {
            setRows_.push_back(setRows_[span.first + i]);
        }
        return;
    }
    if (depth == 0) {
        nestedLeft_ = 10000;
    } else if (nestedLeft_ == 0) {
        return;
    } else {
        --nestedLeft_;
    }
    if (!spend(1)) return;
    std::size_t start = setRows_.size();
    StepArgs& a = scratch(1 + 2 * std::size_t(depth));
    if (!parse(record, a)) return;
    std::string_view type = typeName(record);
    std::u16string name(prefix);
    name += file_.decode(a[0], diagnostics_);
    model::PropertyRow row;
    row.kind = model::RowKind::Property;
    row.name = model_.texts().intern(name);

    if (type == "IFCPROPERTYSINGLEVALUE") {
        appendValue(a[2], unitOf(a[3], record), row);
        setRows_.push_back(row);
    } else if (type == "IFCPROPERTYENUMERATEDVALUE" || type == "IFCPROPERTYLISTVALUE") {
        std::string_view unit;
        if (type == "IFCPROPERTYLISTVALUE") {
            unit = unitOf(a[3], record);
        } else if (std::size_t e = follow(a[3].ref(), record); e != npos) {
            StepArgs& enumeration = scratch(2 + 2 * std::size_t(depth));
            if (parse(e, enumeration)) unit = unitOf(enumeration[2], e);
        }
        StepValue values = a[2];
        if (values.size() == 1) {
            appendValue(values[0], unit, row);
        } else {
            std::u16string joined;
            for (StepValue value : values) {
                model::PropertyRow part;
                appendValue(value, unit, part);
                if (!joined.empty()) joined += u", ";
                joined += part.type == model::ValueType::Text ? std::u16string(part.text)
                                                              : formatNumber(part.number);
            }
            row.type = model::ValueType::Text;
            row.text = model_.texts().intern(joined);
        }
        setRows_.push_back(row);
    } else if (type == "IFCPROPERTYBOUNDEDVALUE") {
        std::string_view unit = unitOf(a[4], record);
        StepValue upper = a[2], lower = a[3], setPoint = a[5];
        if (!upper.isNull() && !lower.isNull()) {
            model::PropertyRow low, high;
            appendValue(lower, unit, low);
            appendValue(upper, unit, high);
            auto show = [&](const model::PropertyRow& r) {
                return r.type == model::ValueType::Text ? std::u16string(r.text)
                                                        : formatNumber(r.number);
            };
            row.type = model::ValueType::Text;
            row.text = model_.texts().intern(show(low) + u" .. " + show(high));
            row.unit = !unit.empty()       ? model::PooledText<char>(unit)
                       : !low.unit.empty() ? low.unit
                                           : high.unit;
        } else {
            appendValue(!lower.isNull() ? lower : !upper.isNull() ? upper : setPoint, unit, row);
        }
        setRows_.push_back(row);
    } else if (isQuantity(type)) {
        std::string_view unit = unitOf(a[2], record);
        if (unit.empty()) {
            std::string_view unitType = quantityUnitType(type);
            if (!unitType.empty()) unit = model_.texts().intern(units_.forUnitType(unitType));
        }
        StepValue value = a[3];
        if (value.kind() == StepKind::Typed) value = value.inner();
        if (value.isNumber()) {
            row.number = value.number();
            bool whole = std::isfinite(row.number) && std::floor(row.number) == row.number;
            row.type = (type == "IFCQUANTITYCOUNT" || type == "IFCQUANTITYNUMBER") && whole
                           ? model::ValueType::Integer
                           : model::ValueType::Real;
            row.unit = unit;
        }
        setRows_.push_back(row);
    } else if (type == "IFCCOMPLEXPROPERTY" || type == "IFCPHYSICALCOMPLEXQUANTITY") {
        std::u16string inner = name + u".";
        StepValue parts = a[type == "IFCCOMPLEXPROPERTY" ? 3 : 2];
        std::vector<std::size_t> children;
        for (StepValue ref : parts)
            children.push_back(follow(ref.ref(), record));
        for (std::size_t child : children)
            appendProperty(child, inner, depth + 1);
    }
    // Table and reference values have no single value to show: no row.
    if (cacheable) {
        propertyRows_[record] = {std::uint32_t(start), std::uint32_t(setRows_.size() - start)};
    }
}

void ModelBuilder::appendValue(const StepValue& value, std::string_view unit,
                               model::PropertyRow& row) {
    StepValue v = value;
    std::string_view measure;
    if (v.kind() == StepKind::Typed) {
        measure = v.text();
        v = v.inner();
    }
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
        row.text = internText(v);
        break;
    case StepKind::Enum: {
        std::string_view name = v.text();
        bool truth = isTruthType(measure) || (measure.empty() && (name == "T" || name == "F"));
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
            appendValue(element, {}, part);
            if (!joined.empty()) joined += u", ";
            joined += part.type == model::ValueType::Text ? std::u16string(part.text)
                                                          : formatNumber(part.number);
        }
        row.text = model_.texts().intern(joined);
        break;
    }
    default:
        break;
    }
    if (row.type == model::ValueType::Real || row.type == model::ValueType::Integer) {
        row.unit = !unit.empty()     ? unit
                   : measure.empty() ? std::string_view()
                                     : model_.texts().intern(units_.forMeasure(measure));
    } else {
        row.unit = {};
    }
}

} // namespace host::ifc

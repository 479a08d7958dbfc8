/*
 * Loads, saves, copies and captions the columns of a report template and readies a sheet for their
 * values. Columns owns its Column objects and gives each one an XML element of its own to read or
 * write. A build begins with createSheetColumns, which sizes the sheet to the template and forgets
 * earlier units; setNewUnit takes units in afterwards, so getCaption shows a unit line only once a
 * non-empty one has been taken.
 */
#include "report/exporter/column.h"

#include <cstring>
#include <string>

#include "platform/win/code_page.h"
#include "plugin_sdk/viewer.h"
#include "report/objects/info.h"
#include "report/objects/value.h"
#include "report/xls/sheet.h"

namespace exporter {

// The address check spares a text comparison while the host repeats one pointer. Null counts as
// empty text, and an equal text at another address changes nothing, not even last.
void Unit::setNewUnit(const char* unit) {
    if (unit == last) return;
    if (text == (unit ? unit : "")) return;
    last = unit;
    text = unit ? unit : "";
}

// Null texts from the host become empty strings, and type keeps its default, Type::Property.
Property::Property(const objects::Property& property)
    : set(property.set ? property.set : u""), name(property.name ? property.name : u""),
      value(property.value.text ? property.value.text : u""),
      unit(win::utf8_to_wide(property.unit ? property.unit : "")) {}

void Column::read(TXMLNode* node) {
    grouping = getBoolValue(node, "Grouping", false);
    aggregation = getBoolValue(node, "Aggregation", false);
    dontDistinct = getBoolValue(node, "DontDistinct", false);
    const UnicodeString* typeText = node->FindAttribute("Type");
    type = typeText ? static_cast<Type>(XmlToInt32(*typeText)) : Type::Property;
    // Without this child, set and name keep their present values; Columns::read passes in a column
    // where both are empty.
    if (const TXMLNode* property = node->FindNode("Property")) {
        set = getValue(property, "Set", UnicodeString());
        name = getValue(property, "Name", UnicodeString());
    }
    gradient.readAsChild(node);
}

void Column::write(TXMLNode* node) const {
    // Flags are written only when true, which loses nothing because read takes a missing flag as
    // false and a missing type as Type::Property.
    if (grouping) node->SetAttribute("Grouping", u"true");
    if (aggregation) node->SetAttribute("Aggregation", u"true");
    if (dontDistinct) node->SetAttribute("DontDistinct", u"true");
    if (type != Type::Property) {
        const std::string number = std::to_string(static_cast<int32_t>(type));
        node->SetAttribute("Type", UnicodeString(number.begin(), number.end()));
    }
    TXMLNode* property = node->AddChild("Property");
    property->SetAttribute("Set", set);
    property->SetAttribute("Name", name);
    gradient.writeAsChild(node);
}

UnicodeString Column::getSetWithBrackets() const {
    // Tested before the set, so a classification column shows the host's word even when its set is
    // filled.
    if (type == Type::Classification) return u"(" + getText("text.Classification") + u")";
    return set.empty() ? UnicodeString() : u"(" + set + u")";
}

UnicodeString Column::getUnitWithBrackets() const {
    return unit.text.empty() ? UnicodeString() : u"[" + win::utf8_to_wide(unit.text) + u"]";
}

UnicodeString Column::getCaption() const {
    // A summed column "Area" of set "Base" with unit "m2" gives three lines: "∑ Area", "(Base)"
    // and "[m2]".
    UnicodeString caption = aggregation ? u"\u2211 " + name : name;
    if (!set.empty() || type == Type::Classification) caption += u"\n" + getSetWithBrackets();
    if (!unit.text.empty()) caption += u"\n" + getUnitWithBrackets();
    return caption;
}

bool Column::gradientInUse() const {
    const std::vector<predicate::Point>& points = gradient.points;
    return points.size() >= 2 && (!predicate::isNoColor(points.front().color) ||
                                  !predicate::isNoColor(points.back().color));
}

void Columns::read(TXMLNode* node) {
    items.clear();
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        TXMLNode* child = node->Child(i);
        if (child->NodeName() != "Column") continue;
        auto column = std::make_unique<Column>(UnicodeString(), UnicodeString(), Type::Property);
        column->read(child);
        items.push_back(std::move(column));
    }
}

void Columns::write(TXMLNode* node) const {
    for (const auto& column : items)
        column->write(node->AddChild("Column"));
}

Column* Columns::add(const Property& property) {
    return add(std::make_unique<Column>(property.set, property.name, property.type));
}

// The returned pointer stays valid as the list grows, since only the owning pointers move; it ends
// with its column, for example on clear, read or copyFrom.
Column* Columns::add(std::unique_ptr<Column> column) {
    items.push_back(std::move(column));
    return items.back().get();
}

void Columns::copyFrom(const Columns& other) {
    if (&other == this) return;
    // The copies are built aside, so an exception while copying leaves the present columns
    // untouched.
    std::vector<std::unique_ptr<Column>> copies;
    copies.reserve(other.items.size());
    for (const auto& source : other.items) {
        auto column = std::make_unique<Column>(source->set, source->name, source->type);
        column->grouping = source->grouping;
        column->aggregation = source->aggregation;
        column->dontDistinct = source->dontDistinct;
        column->gradient = source->gradient;
        copies.push_back(std::move(column));
    }
    items = std::move(copies);
}

void Columns::createSheetColumns(xls::Sheet& sheet) {
    // Cells and sheet columns share the template's index: entry i of each belongs to items[i].
    sheet.root.cells.assign(items.size(), xls::Cell());
    sheet.columns.assign(items.size(), xls::Column());
    for (size_t i = 0; i < items.size(); ++i) {
        Column& column = *items[i];
        sheet.columns[i].caption = column.name + u"\n(" + column.set + u")";
        // This also resets last, which is compared by address and must not be matched against a
        // pointer from an earlier build.
        column.unit.clear();
    }
}

bool getBoolValue(const TXMLNode* node, const char* name, bool defaultValue) {
    const UnicodeString* text = node->FindAttribute(name);
    return text ? XmlToBool(*text) : defaultValue;
}

UnicodeString getValue(const TXMLNode* node, const char* name, const UnicodeString& defaultValue) {
    const UnicodeString* text = node->FindAttribute(name);
    return text ? *text : defaultValue;
}

UnicodeString getText(const char* key) {
    const char16_t* text = ::get_text(objectsInfo.getPluginId(), key);
    return text ? UnicodeString(text) : UnicodeString();
}

} // namespace exporter

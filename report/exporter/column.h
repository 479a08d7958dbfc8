#pragma once
// The columns of a report template: exporter::Column says which data of an
// object becomes a cell (a property, the materials or a classification
// reference) and whether rows are grouped by it, summed in it and compared
// by it; exporter::Columns is the ordered list of them. Both are stored as
// XML elements ("Columns", "Column").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/wide_string.h"
#include "report/predicate/gradient.h"
#include "report/predicate/xml_interface.h"

namespace objects {
struct Property;
}
namespace xls {
class Sheet;
}

namespace exporter {

// The kind of a column.
enum class Type : int32_t {
    Property = 0,       // the value of a property (of a set, or of any set)
    Material = 1,       // the object's materials as one text
    Classification = 2, // the object's reference in the classification of the column's name
};

// The unit a column's values came with while a report was built: the first
// non-empty unit met. `last` is the host's unit text last taken, compared by
// identity only.
struct Unit {
    // Takes the host's unit text unless it is the one last taken or has the
    // same text.
    void setNewUnit(const char* unit);
    void clear() {
        text.clear();
        last = nullptr;
    }

    std::string text; // UTF-8, the system's narrow code page
    const char* last = nullptr;
};

// A property picked from the model: what a new column is made from.
struct Property {
    Property() = default;
    explicit Property(const objects::Property& property);

    Type type = Type::Property;
    UnicodeString set;
    UnicodeString name;
    UnicodeString value; // the text of a sample value
    UnicodeString unit;
};

class Column final : public predicate::XmlInterface {
public:
    Column(UnicodeString set, UnicodeString name, Type type)
        : name(std::move(name)), set(std::move(set)), type(type) {}

    // Attributes "Grouping", "Aggregation", "DontDistinct" (each only when
    // "true") and "Type" (only when not 0); child "Property" with "Set" and
    // "Name"; child "Gradient" when it has points.
    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    const char* getTagName() const override { return "Column"; }

    // The header text: "∑ " before the name of a summed column; then, on new
    // lines, the set in parentheses and the unit in square brackets, when
    // there are such.
    UnicodeString getCaption() const;
    // "(set)", or "(" and the host's word for classification ")" for a
    // classification column; empty for a property column of any set.
    UnicodeString getSetWithBrackets() const;
    // "[unit]", or empty.
    UnicodeString getUnitWithBrackets() const;
    // Whether the gradient colours cells: at least two points, the first or
    // the last with a colour.
    bool gradientInUse() const;

    UnicodeString name; // a classification column: the classification's name
    UnicodeString set;  // empty: any set
    Unit unit;          // found while building; not stored
    Type type;
    bool grouping = false;
    bool aggregation = false;
    bool dontDistinct = false; // with aggregation: left out when rows are compared
    int32_t width = 0;         // pixels, from the preview; not stored
    predicate::Gradient gradient;
};

class Columns final : public predicate::XmlInterface {
public:
    // Every existing column is replaced by the "Column" children in order.
    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    const char* getTagName() const override { return "Columns"; }

    // Appends a column made from the property (no flags, no gradient).
    Column* add(const Property& property);
    Column* add(std::unique_ptr<Column> column);
    // Replaces the columns by copies of the other's: name, set, type, the
    // three flags and the gradient; unit and width start empty.
    void copyFrom(const Columns& other);
    // Prepares a sheet for a build: one root cell and one column per
    // template column, captioned "name\n(set)"; every column's unit is
    // forgotten so that units are found anew.
    void createSheetColumns(xls::Sheet& sheet);

    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    Column& operator[](size_t index) const { return *items[index]; }
    void clear() { items.clear(); }

    std::vector<std::unique_ptr<Column>> items;
};

// The attribute as a truth value, or the default when the node lacks it.
// A text that is no truth value throws EXMLDocError.
bool getBoolValue(const TXMLNode* node, const char* name, bool defaultValue);
// The attribute's text, or the default when the node lacks it.
UnicodeString getValue(const TXMLNode* node, const char* name, const UnicodeString& defaultValue);

// The host's text for a key (the language file of the plug-in whose id the
// object cache holds); empty without a host.
UnicodeString getText(const char* key);

} // namespace exporter

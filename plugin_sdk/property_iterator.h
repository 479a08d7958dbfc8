#pragma once
// Property values as display texts (property::ValueConverter) and the
// property rows of one object after another through one reusable buffer
// (property::FastIterator).
#include <cstdint>
#include <vector>

#include "base/wide_string.h"
#include "plugin_sdk/viewer_types.h"

namespace property {

class ValueConverter {
public:
    // Decimal digits with a blank between groups of three, counted from the
    // right; a minus sign stays before the first digit: 1234567 gives
    // "1 234 567", -1234 gives "-1 234".
    UnicodeString toString(int value) const;
    // With a negative number of decimals the shortest general form of up to
    // 15 significant digits. Otherwise rounded to that many decimals, the
    // integer part grouped as above, trailing zeros of the fraction dropped
    // and what remains of it after a comma: 1234.5 gives "1 234,5", 1234.0
    // gives "1 234", 0.25 gives "0,25".
    UnicodeString toString(double value) const;
    // By the value type: the text (null: empty), the real, the number cut to
    // an integer, or the true/false text; another type gives the empty text.
    UnicodeString toString(const viewer::Property2& value) const;
    // As above for a property row; a set row (or any kind but a property)
    // gives the empty text.
    UnicodeString toString(const viewer::PropertySetData& row) const;

    UnicodeString true_text = u"yes";
    UnicodeString false_text = u"no";
    int32_t decimals = 6;

private:
    UnicodeString toString(uint32_t type, const char16_t* text, double number) const;
};

class FastIterator : public ValueConverter {
public:
    // Makes the buffer of 1000 rows; nothing is asked of the host.
    explicit FastIterator(viewer::PluginId plugin_id);

    // Loads the object's property rows: first into the buffer as it is; only
    // when they fill it (there may be more) are the rows counted, the buffer
    // grown to the count and filled again. The argument goes to the host as
    // get_object_properties' third argument. Afterwards the index is 0 and
    // the current set name is row 0's name when row 0 is a set row.
    void begin(viewer::ObjectId id, int32_t argument);

    // The walk over the properties: first() looks from row 0 on, next() from
    // the row after the current one. A set row makes its name the current set
    // name; the first property row met becomes the current row and is
    // returned; null at the end. A property met before any set row has no set
    // name (null).
    const viewer::PropertySetData* first();
    const viewer::PropertySetData* next();

    const char16_t* set_name = nullptr;
    std::vector<viewer::PropertySetData> rows;
    uint64_t count = 0; // valid rows at the front of the buffer
    uint64_t index = 0; // the current row
    viewer::PluginId plugin_id;
    viewer::ObjectId object_id = 0;

private:
    const viewer::PropertySetData* find_from(uint64_t row);
};

} // namespace property

/*
 * Turns the host's typed numbers and texts into values with a printable text, and defines the
 * orders by which sets and maps hold values and properties. Texts of numbers are formatted and
 * then interned in one shared pool, which lets ValueLess recognise equal texts by pointer. Both
 * orders fall back on compareText, and findProperty uses the property order for its lookup.
 */
#include "report/objects/value.h"

#include <cmath>
#include <string>

#include "base/number_format.h"
#include "report/utils/text.h"

namespace objects {

const char16_t* const Value::EmptyString = u"";
const char16_t* const Value::YesString = u"yes";
const char16_t* const Value::NoString = u"no";

QV::StringPool StringPool(2097152);

int compareText(const char16_t* a, const char16_t* b) {
    if (a == b) return 0;
    if (!a) a = u"";
    if (!b) b = u"";
    for (;; ++a, ++b) {
        if (*a != *b) return *a < *b ? -1 : 1;
        if (*a == 0) return 0;
    }
}

namespace {

const char16_t* intern(const UnicodeString& text) {
    return StringPool.alloc(text.c_str(), int(text.size()));
}

// An integer's text: the number cut towards zero, in decimal. A number
// beyond the 64-bit range (or not a number) keeps its float text.
UnicodeString integer_text(double number) {
    const double whole = std::trunc(number);
    // The limits lie just inside the 64-bit range, so the cast below is defined. NaN fails both
    // comparisons and takes this branch too; -3.7 passes and becomes "-3".
    if (!(whole > -9.2e18 && whole < 9.2e18)) return utils::floatToStr(whole);
    const std::string digits = std::to_string(static_cast<int64_t>(whole));
    return UnicodeString(digits.begin(), digits.end());
}

} // namespace

void Value::internalSetValue(int32_t value_type, double value_number, const char16_t* value_text) {
    type = value_type;
    switch (value_type) {
    case Text:
        text = value_text ? value_text : EmptyString;
        break;
    case Real:
        number = value_number;
        // Only the text is rounded; number keeps full precision for gradients and sorting.
        text = intern(utils::floatToStr(round_double(value_number, 6)));
        break;
    case Integer:
        number = value_number;
        text = intern(integer_text(value_number));
        break;
    case Bool:
        number = value_number;
        text = value_number != 0 ? YesString : NoString; // NaN counts as not zero
        break;
    case NoValue:
        text = EmptyString;
        break;
    default:
        break;
    }
}

bool ValueLess::operator()(const Value& a, const Value& b) const {
    // Must precede the number test: 0.12345601 and 0.12345602 share one interned text and count as
    // one value, though their numbers differ.
    if (a.text == b.text) return false;
    if (a.type == b.type && a.type != Value::Text) return a.number < b.number;
    return compareText(a.text, b.text) < 0;
}

bool PropertyKeyLess::operator()(const PropertyKey& a, const PropertyKey& b) const {
    const int names = compareText(a.second, b.second);
    if (names != 0) return names < 0;
    const bool a_empty = !a.first || !*a.first;
    const bool b_empty = !b.first || !*b.first;
    if (a_empty || b_empty) return false;
    return compareText(a.first, b.first) < 0;
}

const Property* findProperty(const PropertyMap& map, const char16_t* set, const char16_t* name) {
    const PropertyKey key{set, name};
    const auto found = map.lower_bound(key);
    // lower_bound gives the first entry not below the key, which may already lie beyond it; the
    // second test rejects that one.
    if (found == map.end() || PropertyKeyLess()(key, found->first)) return nullptr;
    return &found->second;
}

} // namespace objects

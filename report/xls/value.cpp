/*
 * Holds a cell's content as a type with a text and a number, and the setters write all three so
 * that no old content shows through. The add overloads fill an empty value, ignore an occurrence
 * equal to what is there and otherwise turn the value into a joined text. Comparing, hashing and
 * display round numbers to six decimals first, while the stored number keeps its full precision.
 */
#include "report/xls/value.h"

#include <cmath>

#include "base/hash.h"
#include "base/number_format.h"
#include "report/utils/text.h"

namespace xls {

namespace {

constexpr char16_t separator[] = u"; ";

double rounded(double value) {
    return round_double(value, 6);
}

} // namespace

void Value::add(const char16_t* value) {
    add(value ? UnicodeStringView(value) : UnicodeStringView());
}

void Value::add(UnicodeStringView value) {
    if (type == Empty) {
        setText(value);
        return;
    }
    // The comparison is with the whole text, not with the parts of a list: "a", "b" and "b" added
    // in turn give "a; b; b".
    if (type == Text && text == value) return;
    UnicodeString joined = toString();
    joined += separator;
    joined += value;
    setText(joined);
}

void Value::add(UnicodeStringView value, TextBlock& block) {
    if (type == Empty)
        setText(value, block);
    else
        add(value);
}

void Value::add(bool value) {
    if (type == Empty) {
        type = Bool;
        text.clear();
        number = value ? 1.0 : 0.0;
        return;
    }
    if (type == Bool && (number != 0) == value) return;
    setText(toString() + separator + (value ? u"yes" : u"no"));
}

void Value::add(double value) {
    if (type == Empty) {
        setNumber(value);
        return;
    }
    const double x = rounded(value);
    // After 1, adding 1.0000001 changes nothing, while 1.00001 makes a text of both.
    if (type == Number && rounded(number) == x) return;
    setText(toString() + separator + utils::floatToStr(x));
}

void Value::setText(UnicodeStringView value) {
    text.assign(value);
    type = Text;
    number = 0;
}

void Value::setText(UnicodeStringView value, TextBlock& block) {
    text.assign(value, block);
    type = Text;
    number = 0;
}

void Value::setNumber(double value) {
    type = Number;
    text.clear();
    number = value;
}

void Value::clear() {
    type = Empty;
    text.clear();
    number = 0;
}

UnicodeString Value::toString() const {
    switch (type) {
    case Bool:
        return number != 0 ? u"yes" : u"no";
    case Number:
        return utils::floatToStr(rounded(number));
    case Text:
        return text.str();
    default:
        return {};
    }
}

// Nothing extends the hash as an empty text does, because sameValue takes the two for alike.
uint64_t Value::calcAddHash(uint64_t h) const {
    switch (type) {
    case Bool:
        return calc_add_hash64(h, number != 0);
    case Number:
        return calc_add_hash64(h, rounded(number));
    case Text:
        return calc_add_hash64(h, text.c_str());
    default:
        return calc_add_hash64(h, u"");
    }
}

bool operator<(const Value& a, const Value& b) {
    if (a.type == b.type) {
        switch (a.type) {
        case Value::Text:
            return utils::compareStrings(a.text, b.text) < 0;
        case Value::Number: {
            // Numbers compare as they are shown and hashed: rounded to six
            // decimals, so rounding noise does not split a group.
            const double x = rounded(a.number), y = rounded(b.number);
            // A number that is no number comes after every other.
            if (std::isnan(x)) return false;
            // With y not a number the difference would compare false, so that case is tested
            // first.
            return std::isnan(y) || x - y < 0;
        }
        case Value::Bool:
            return a.number - b.number < 0;
        default:
            return false;
        }
    }
    // The number 5 and the text "5" are equal in this order, although sameValue tells them apart.
    return utils::compareStrings(a.toString(), b.toString()) < 0;
}

bool sameValue(const Value& a, const Value& b) {
    if (a.type != b.type) {
        const auto blank = [](const Value& v) {
            return v.type == Value::Empty || (v.type == Value::Text && v.text.empty());
        };
        // A zero or a false is not blank, so neither matches an empty cell.
        return blank(a) && blank(b);
    }
    switch (a.type) {
    case Value::Text:
        return a.text == b.text;
    case Value::Number:
        // NaN differs even from itself, so two of them need their own test to fold together.
        return rounded(a.number) == rounded(b.number) ||
               (std::isnan(a.number) && std::isnan(b.number));
    case Value::Bool:
        return (a.number != 0) == (b.number != 0);
    default:
        return true;
    }
}

} // namespace xls

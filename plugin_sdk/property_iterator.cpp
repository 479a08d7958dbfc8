/*
 * Turns the host's property values into display text and walks the property rows of one object.
 * ValueConverter chooses the form by value type, and its overloads for whole records end in the
 * one that takes type, text and number. FastIterator fetches all rows in begin; first and next
 * then move through that buffer, stepping over set rows while set_name follows the latest one. A
 * returned row points into the buffer, so use it before the next begin.
 */
#include "plugin_sdk/property_iterator.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"

namespace property {

namespace {

// Copies char by char, which is right only for ASCII such as to_chars writes.
UnicodeString widen(std::string_view text) {
    return UnicodeString(text.begin(), text.end());
}

// Digits with a blank between groups of three from the right; the sign stays
// in front.
UnicodeString grouped(std::string_view digits) {
    UnicodeString text;
    if (!digits.empty() && digits.front() == '-') {
        text += u'-';
        digits.remove_prefix(1);
    }
    for (size_t i = 0; i < digits.size(); ++i) {
        // A blank goes in where the digits left are a multiple of three: 1234567 gets one at i = 1
        // (six left) and i = 4 (three left), giving "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0) text += u' ';
        text += static_cast<char16_t>(digits[i]);
    }
    return text;
}

UnicodeString grouped_integer(int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return grouped(std::string_view(buffer, size_t(end - buffer)));
}

} // namespace

UnicodeString ValueConverter::toString(int value) const {
    return grouped_integer(value);
}

UnicodeString ValueConverter::toString(double value) const {
    char buffer[400];
    // Negative decimals select up to 15 significant digits with a point and no grouping;
    // infinities and NaN take this path too, whatever decimals says.
    if (decimals < 0 || !std::isfinite(value)) {
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15)
                .ptr;
        return widen(std::string_view(buffer, size_t(end - buffer)));
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, std::min(decimals, 100));
    // A double can have 309 digits before the point, so with many decimals the text can outgrow
    // the buffer.
    if (result.ec != std::errc()) return widen("?");
    std::string_view text(buffer, size_t(result.ptr - buffer));
    std::string_view fraction;
    if (const size_t point = text.find('.'); point != std::string_view::npos) {
        fraction = text.substr(point + 1);
        text = text.substr(0, point);
        // This makes decimals an upper limit: 1234.5 with two decimals is written "1234.50", loses
        // the zero and ends as "1 234,5".
        while (!fraction.empty() && fraction.back() == '0')
            fraction.remove_suffix(1);
    }
    // A number that rounds to zero shows no sign.
    if (fraction.empty() && text == "-0") text = "0";
    UnicodeString out = grouped(text);
    if (!fraction.empty()) {
        out += u',';
        out += widen(fraction);
    }
    return out;
}

UnicodeString ValueConverter::toString(uint32_t type, const char16_t* text, double number) const {
    switch (type) {
    case viewer::TextValue:
        return text ? UnicodeString(text) : UnicodeString();
    case viewer::RealValue:
        return toString(number);
    case viewer::IntegerValue: {
        // Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. Values the check below turns away
        // get the real-number form, since casting them could be undefined.
        const double whole = std::trunc(number);
        // 2^63 is the first value beyond the 64-bit range.
        if (std::isfinite(whole) && std::fabs(whole) < 9223372036854775808.0)
            return grouped_integer(static_cast<int64_t>(whole));
        return toString(number);
    }
    case viewer::BooleanValue:
        // Any number but 0 counts as true.
        return number == 0 ? false_text : true_text;
    default:
        return UnicodeString();
    }
}

UnicodeString ValueConverter::toString(const viewer::Property2& value) const {
    if (value.value_type == viewer::TextValue)
        return toString(value.value_type, value.value.text, 0);
    return toString(value.value_type, nullptr, value.value.number);
}

UnicodeString ValueConverter::toString(const viewer::PropertySetData& row) const {
    if (row.kind != viewer::PropertyRow) return UnicodeString();
    return toString(row.value_type, row.text, row.number);
}

FastIterator::FastIterator(viewer::PluginId id) : rows(1000), plugin_id(id) {}

void FastIterator::begin(viewer::ObjectId id, int32_t argument) {
    object_id = id;
    count = viewer::refill_list(rows, [&](viewer::PropertySetData* buffer, uint32_t capacity) {
        return get_object_properties(plugin_id, id, argument, buffer, capacity);
    });
    index = 0;
    // Calling next straight after begin starts at row 1, so the name of a set in row 0 has to be
    // picked up here.
    set_name = count > 0 && rows[0].kind == viewer::PropertySetRow ? rows[0].name : nullptr;
}

const viewer::PropertySetData* FastIterator::find_from(uint64_t row) {
    // The loop runs on the member itself, so index stays on the returned row for next to continue
    // from, and rests at count when no row is left.
    for (index = row; index < count; ++index) {
        const viewer::PropertySetData& data = rows[index];
        if (data.kind == viewer::PropertySetRow)
            set_name = data.name;
        else if (data.kind == viewer::PropertyRow)
            return &data;
    }
    return nullptr;
}

const viewer::PropertySetData* FastIterator::first() {
    // Property rows ahead of the first set row must not carry a set name left from an earlier
    // walk.
    set_name = nullptr;
    return find_from(0);
}

const viewer::PropertySetData* FastIterator::next() {
    // Once the end is reached, further calls keep answering null.
    return index < count ? find_from(index + 1) : nullptr;
}

} // namespace property

/*
 * Reads and writes colours and gradients as XML, and finds the colour a gradient gives to a
 * number, a text or a truth value. Continuous and discreet lookups search the points by value and
 * need them in ascending order. List lookups go through colorMap, which holds positions in points
 * and so has to be rebuilt whenever points are reordered or their texts change.
 */
#include "report/predicate/gradient.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/win/user_collate.h"
#include "report/objects/value.h"
#include "report/utils/text.h"

namespace predicate {

namespace {

UnicodeString decimal(uint32_t value) {
    // Ten digits are the most a 32-bit number needs, so the conversion cannot run out of room.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return UnicodeString(buffer, end);
}

// The text scanned as "%lf" would: blanks, then the longest number at the
// start; 0 when there is none.
double scan_double(UnicodeStringView text) {
    size_t i = 0;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (i < text.size() && text[i] == '+') ++i;
    std::string narrow;
    for (; i < text.size() && text[i] < 0x80 && narrow.size() < 400; ++i)
        narrow += char(text[i]);
    double value = 0;
    // Independent of the locale, and reads as far as the number goes: "12.5 mm" gives 12.5. A
    // number out of range gives 0, like a missing one.
    const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    return result.ec == std::errc() ? value : 0;
}

} // namespace

viewer::Color blendColors(const viewer::Color& a, const viewer::Color& b, double t) {
    auto channel = [t](uint8_t from, uint8_t to) {
        // The difference is taken in double so that a falling channel works: from 200 to 100 at t
        // 0.25 gives 175. Fractions are cut, so 0 to 255 at 0.5 gives 127. t must lie within 0 to
        // 1, or the result may not fit a byte; both callers keep to that.
        return uint8_t(std::trunc(from + (double(to) - double(from)) * t));
    };
    return viewer::Color{channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue),
                         channel(a.alpha, b.alpha)};
}

void Color::read(TXMLNode* node) {
    uint32_t value = colorValue(color);
    readUInt32(node, "Color", value);
    color = toColor(value);
    readBool(node, "WithChildren", withChildren);
}

void Color::write(TXMLNode* node) const {
    if (!isNoColor(color)) node->SetAttribute("Color", decimal(colorValue(color)));
    if (!withChildren) node->SetAttribute("WithChildren", u"false");
}

void Point::read(TXMLNode* node) {
    uint32_t number = colorValue(color);
    readUInt32(node, "Color", number);
    color = toColor(number);
    // Without the attribute the point keeps the value it had, matching write, which leaves out
    // NoValue.
    if (const UnicodeString* text = node->FindAttribute("Value")) value = scan_double(*text);
    readText(node, "Text", text);
}

void Point::write(TXMLNode* node) const {
    if (!isNoColor(color)) node->SetAttribute("Color", decimal(colorValue(color)));
    if (value != NoValue) {
        // The shortest text that reads back as the same number: a value
        // between two close band limits keeps its band.
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        node->SetAttribute("Value", UnicodeString(buffer, end));
    }
    if (!text.empty()) node->SetAttribute("Text", text);
}

void Gradient::read(TXMLNode* node) {
    if (const UnicodeString* text = node->FindAttribute("Type"))
        type = conversion::stringToGradientType(*text);
    points.clear();
    // Each child becomes a point, whatever its element name, and the document order is kept.
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        Point point;
        point.read(node->Child(i));
        points.push_back(std::move(point));
    }
    // The map still describes the old points until this call.
    updateColorMap();
}

void Gradient::write(TXMLNode* node) const {
    if (type != GradientType::Continuous)
        node->SetAttribute("Type", asciiText(conversion::gradientTypeToString(type)));
    // Every point, an empty one too: a gradient reads back as it was.
    for (const Point& point : points)
        point.write(node->AddChild(point.getTagName()));
}

viewer::Color Gradient::getContinuousColorForValue(double x) const {
    const size_t n = points.size();
    if (n == 0) return NoColor;
    // Values outside the range take the colour of the nearer end point.
    if (x <= points[0].value) return points[0].color;
    if (x >= points[n - 1].value) return points[n - 1].color;
    for (size_t i = 0; i + 1 < n; ++i) {
        // The first point above x closes the interval, and x is never below the point before it,
        // so t stays from 0 up to 1. Between 10 and 20, 12.5 gives t 0.25. NaN fails every
        // comparison and ends at NoColor.
        if (x < points[i + 1].value) {
            if (points[i + 1].value == points[i].value) return NoColor;
            const double t = (x - points[i].value) / (points[i + 1].value - points[i].value);
            return blendColors(points[i].color, points[i + 1].color, t);
        }
    }
    return NoColor;
}

viewer::Color Gradient::getDiscreetColorForValue(double x) const {
    const size_t n = points.size();
    if (n == 0) return NoColor;
    if (x <= points[0].value) return points[0].color;
    if (x >= points[n - 1].value) return points[n - 1].color;
    // A band takes the colour of its upper point, and a value on an inner limit belongs to the
    // next band. With points at 0, 10 and 20, 4 gets the second colour and 10 the third.
    for (size_t i = 1; i < n; ++i)
        if (points[i].value > x) return points[i].color;
    return NoColor;
}

viewer::Color Gradient::getListColorForValue(double x) const {
    objects::Value value;
    // Going through Value gives the number the same rounding and format as the texts of a report
    // value, without which the lookup would miss.
    value.internalSetValue(objects::Value::Real, x, nullptr);
    return getListColorForText(value.text);
}

viewer::Color Gradient::getListColorForText(UnicodeStringView text) const {
    const auto found = colorMap.find(UnicodeString(text));
    // The position is checked as well, because points may have become shorter since the map was
    // built.
    if (found == colorMap.end() || found->second >= points.size()) return NoColor;
    return points[found->second].color;
}

viewer::Color Gradient::getListColorForBool(bool value) const {
    return getListColorForText(value ? objects::Value::YesString : objects::Value::NoString);
}

void Gradient::updateColorMap() {
    colorMap.clear();
    // When several points share a text, the last one wins.
    for (size_t i = 0; i < points.size(); ++i)
        colorMap[points[i].text] = i;
}

void Gradient::calculatePointValues(bool force) {
    const size_t n = points.size();
    // The end points are kept as they are, so fewer than three points leave nothing to place.
    if (n < 3) return;
    if (isNoColor(points[0].color) && isNoColor(points[n - 1].color)) return;
    if (type != GradientType::Continuous && !force) return;
    const double step = (points[n - 1].value - points[0].value) / double(n - 1);
    // Four points from 0 to 30 have a step of 10, which puts the inner ones at 10 and 20. Each is
    // computed from the first point, so rounding errors do not add up.
    for (size_t i = 1; i + 1 < n; ++i)
        points[i].value = points[0].value + double(i) * step;
}

void Gradient::copyPointsColor(const Gradient& other) {
    const size_t n = points.size();
    // Colours are matched by relative position, so the two gradients may differ in their number of
    // points.
    for (size_t i = 0; i < n; ++i)
        points[i].color = other.getColorForPoint(double(i), double(n - 1));
}

viewer::Color Gradient::getColorForPoint(double position, double last) const {
    // Avoids dividing by zero when the target has a single point.
    if (last == 0) return NoColor;
    if (points.empty()) return NoColor;
    const double e = double(points.size() - 1);
    // Scales the position to the points of this gradient: with three points here and five in the
    // target, position 1 of 4 gives x 0.5, halfway between the first two. Position 2 gives x 1,
    // which is exactly the second colour.
    const double x = e * position / last;
    for (size_t h = 0; h + 1 < points.size(); ++h)
        if (x <= double(h) + 1)
            return blendColors(points[h].color, points[h + 1].color, x - double(h));
    return NoColor;
}

bool PointLessByValue(const Point& a, const Point& b) {
    return a.value < b.value;
}

bool PointLessByText(const Point& a, const Point& b) {
    // Empty texts sort first, and two of them are equal.
    if (a.text.empty() || b.text.empty()) return a.text.empty() && !b.text.empty();
    // The user's collation decides; compareStrings steps in only when it yields no result.
    if (const auto order = win::CompareStringUser(a.text, b.text)) return *order < 0;
    return utils::compareStrings(a.text, b.text) < 0;
}

} // namespace predicate

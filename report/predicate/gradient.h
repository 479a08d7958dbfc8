#pragma once
// Colours of predicates and the gradients that map property values to
// colours (predicate::Color, predicate::Point, predicate::Gradient).
//
// Colours are the host's colour values: red in the lowest byte, then green,
// blue and alpha. The value 0 (predicate::NoColor) means no colour.
#include <cstdint>
#include <map>
#include <vector>

#include "base/wide_string.h"
#include "plugin_sdk/viewer_types.h"
#include "report/predicate/conversion.h"
#include "report/predicate/xml_interface.h"

namespace predicate {

inline constexpr viewer::Color NoColor{0, 0, 0, 0};

// The colour as one number: red + 256 * green + 65536 * blue + 16777216 *
// alpha; and back.
inline uint32_t colorValue(const viewer::Color& color) {
    return uint32_t(color.red) | uint32_t(color.green) << 8 | uint32_t(color.blue) << 16 |
           uint32_t(color.alpha) << 24;
}
inline viewer::Color toColor(uint32_t value) {
    return viewer::Color{uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                         uint8_t(value >> 24)};
}
inline bool isNoColor(const viewer::Color& color) {
    return colorValue(color) == 0;
}

// Each channel becomes the whole part (towards zero) of a + (b - a) * t.
viewer::Color blendColors(const viewer::Color& a, const viewer::Color& b, double t);

// The colour of a predicate, element "Color": attribute "Color" (the colour
// as a number, only when there is one) and "WithChildren" (only when false).
class Color final : public XmlInterface {
public:
    Color() = default;
    Color(viewer::Color color, bool withChildren) : color(color), withChildren(withChildren) {}

    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    const char* getTagName() const override { return "Color"; }
    bool needSave() const override { return !isNoColor(color) || !withChildren; }

    viewer::Color color = NoColor;
    // Whether objects below a coloured object in the host's object tree,
    // which nothing colours themselves, take over its colour.
    bool withChildren = true;
};

// One point of a gradient, element "Point": attributes "Color" (when there
// is one), "Value" (when there is one, in the shortest text that reads back
// as the same number) and "Text" (when not empty).
class Point final : public XmlInterface {
public:
    static constexpr double NoValue = 1.7976931348623157e308;

    Point() = default;
    Point(viewer::Color color, double value, UnicodeString text = {})
        : color(color), value(value), text(std::move(text)) {}

    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    const char* getTagName() const override { return "Point"; }
    bool needSave() const override {
        return !isNoColor(color) || value != NoValue || !text.empty();
    }

    viewer::Color color = NoColor;
    double value = NoValue;
    UnicodeString text; // the value as text, for list gradients
};

// Maps numbers, texts or truth values to colours, element "Gradient":
// attribute "Type" (unless Continuous) and one "Point" per point, an empty
// one too, so a gradient reads back as it was written. The points stay in
// the order they were given.
class Gradient final : public XmlInterface {
public:
    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    const char* getTagName() const override { return "Gradient"; }
    bool needSave() const override { return !points.empty(); }

    // The linear blend between the two points around x; the end points'
    // colours beyond them; no colour for no points, two points of the same
    // value around x, or an x that is no number.
    viewer::Color getContinuousColorForValue(double x) const;
    // The colour of the band that holds x: that of its upper point.
    viewer::Color getDiscreetColorForValue(double x) const;
    // x as the text the object cache gives a real number, looked up as a text.
    viewer::Color getListColorForValue(double x) const;
    // The colour of the (last) point whose text equals the text exactly.
    viewer::Color getListColorForText(UnicodeStringView text) const;
    // Looked up as "yes" or "no".
    viewer::Color getListColorForBool(bool value) const;

    // Rebuilds the map of point texts (the last point of a text wins).
    void updateColorMap();
    // Spreads the inner points' values evenly between the first and the
    // last (for Continuous gradients, or any with force).
    void calculatePointValues(bool force);
    // Gives each point the other gradient's colour at the same relative
    // position.
    void copyPointsColor(const Gradient& other);
    // The colour at the fractional point index position * (points - 1) / last.
    viewer::Color getColorForPoint(double position, double last) const;

    GradientType type = GradientType::Continuous;
    std::vector<Point> points;
    std::map<UnicodeString, size_t> colorMap; // point text -> index
};

// The orders of points: by value, lowest first (points without a value,
// which hold the largest number, last); by text as the user's locale orders
// texts, case deciding only between texts that are otherwise equal, empty
// texts first (where the user's locale has no collation of its own, by the
// order of texts shown to people, utils::compareStrings).
bool PointLessByValue(const Point& a, const Point& b);
bool PointLessByText(const Point& a, const Point& b);

} // namespace predicate

// Colours and gradients: the three lookups, the editing operations and the
// XML form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "report/predicate/gradient.h"

namespace gradient_test {

using namespace predicate;

// Exercises gradients built from points: the continuous, discreet and list lookups, the operations
// that move values or resample colours, and the XML form. Colours are compared as
// "red,green,blue,alpha" texts, which makes a failed check readable. List lookups go through a map
// from text to point index, which has to be rebuilt after the points are changed by hand; reading
// from XML rebuilds it by itself.
constexpr viewer::Color red{255, 0, 0, 0};
constexpr viewer::Color blue{0, 0, 255, 0};
constexpr viewer::Color a{10, 20, 30, 40};
constexpr viewer::Color b{110, 120, 130, 140};
constexpr viewer::Color c{200, 0, 100, 255};
constexpr viewer::Color d{0, 200, 0, 0};

std::string text(viewer::Color color) {
    return std::to_string(color.red) + "," + std::to_string(color.green) + "," +
           std::to_string(color.blue) + "," + std::to_string(color.alpha);
}

// The map is updated last because it is derived from the points; without that call a list gradient
// would not find its texts.
Gradient gradient(GradientType type, std::initializer_list<Point> points) {
    Gradient g;
    g.type = type;
    g.points = points;
    g.updateColorMap();
    return g;
}

TEST(Gradient, ContinuousBlendsChannelByChannel) {
    const Gradient two = gradient(GradientType::Continuous, {{red, 0}, {blue, 10}});
    EXPECT_EQ(text(two.getContinuousColorForValue(5)), "127,0,127,0"); // truncated
    // Outside the range the nearest end's colour is taken, not an extrapolated one.
    EXPECT_EQ(text(two.getContinuousColorForValue(-1)), text(red));
    EXPECT_EQ(text(two.getContinuousColorForValue(10)), text(blue));
    // 2.5 is a quarter of the way: red is 255 * 0.75 = 191.25 and blue 63.75, both cut to whole
    // numbers.
    EXPECT_EQ(text(two.getContinuousColorForValue(2.5)), "191,0,63,0");

    // Two points at 5 make a jump: just below it a blends into b, and at 5 itself the later point
    // c takes over.
    const Gradient step = gradient(GradientType::Continuous, {{a, 0}, {b, 5}, {c, 5}, {d, 10}});
    EXPECT_EQ(text(step.getContinuousColorForValue(4.9)), text(blendColors(a, b, 0.98)));
    EXPECT_EQ(text(step.getContinuousColorForValue(5)), text(c));
    // 4.9 of 5 is 0.98, so red is 10 + 100 * 0.98 = 108; the other channels, alpha included, also
    // gain 98.
    EXPECT_EQ(text(blendColors(a, b, 0.98)), "108,118,128,138");

    // Beyond the last point's value comes first, even out of order.
    const Gradient disordered = gradient(GradientType::Continuous, {{a, 0}, {b, 20}, {c, 10}});
    // 15 lies between a at 0 and b at 20, yet it is above the last point's 10, and that check
    // decides.
    EXPECT_EQ(text(disordered.getContinuousColorForValue(15)), text(c));
    // NaN compares false with everything, so it lies neither beyond an end nor within a band.
    EXPECT_EQ(text(two.getContinuousColorForValue(std::nan(""))), text(NoColor));
    const Gradient same = gradient(GradientType::Continuous, {{a, 0}, {b, 0}, {c, 0}});
    // With no distance between the points there is nothing to blend, and the first point's colour
    // is returned.
    EXPECT_EQ(text(same.getContinuousColorForValue(0)), text(a));
    EXPECT_EQ(text(Gradient().getContinuousColorForValue(1)), text(NoColor));
}

TEST(Gradient, DiscreetTakesTheUpperPointOfTheBand) {
    // A band includes its lower value and takes the colour of its upper point: 3 gives b, and 10
    // already belongs to the next band and gives c. At or below the first value it is a, above the
    // last one c.
    const Gradient bands = gradient(GradientType::Discreet, {{a, 0}, {b, 10}, {c, 20}});
    const struct {
        double x;
        viewer::Color color;
    } cases[] = {{3, b}, {10, c}, {25, c}, {-5, a}, {0, a}, {19.99, c}};
    for (const auto& k : cases)
        EXPECT_EQ(text(bands.getDiscreetColorForValue(k.x)), text(k.color)) << k.x;
    EXPECT_EQ(text(Gradient().getDiscreetColorForValue(1)), text(NoColor));
}

TEST(Gradient, ListLooksTextsUpExactly) {
    // The points carry no value because a list is searched by text only. "A" and "a" are separate
    // keys, and the second "A" replaces the first in the map.
    const Gradient list = gradient(GradientType::List, {{red, Point::NoValue, u"A"},
                                                        {blue, Point::NoValue, u"a"},
                                                        {c, Point::NoValue, u"2.5"},
                                                        {d, Point::NoValue, u"yes"},
                                                        {b, Point::NoValue, u"A"}});
    EXPECT_EQ(text(list.getListColorForText(u"a")), text(blue));
    EXPECT_EQ(text(list.getListColorForText(u"A")), text(b)); // the later point wins
    EXPECT_EQ(text(list.getListColorForText(u"B")), text(NoColor));
    EXPECT_EQ(text(list.getListColorForValue(2.5)), text(c));
    EXPECT_EQ(text(list.getListColorForValue(2.5000004)), text(c)); // six decimals
    // A truth value is looked up by its text, here "yes" for true; false finds no point and so
    // gets no colour.
    EXPECT_EQ(text(list.getListColorForBool(true)), text(d));
    EXPECT_EQ(text(list.getListColorForBool(false)), text(NoColor));
}

TEST(Gradient, SpreadingValuesAndResamplingColours) {
    Gradient discreet = gradient(GradientType::Discreet, {{a, 0}, {b, 1}, {c, 7}, {d, 30}});
    discreet.calculatePointValues(false);
    EXPECT_EQ(discreet.points[1].value, 1);
    // The values are spread evenly between the first and the last: 0 to 30 in three steps of 10.
    // With false, the 1 above stayed.
    discreet.calculatePointValues(true);
    EXPECT_EQ(discreet.points[1].value, 10);
    EXPECT_EQ(discreet.points[2].value, 20);
    EXPECT_EQ(discreet.points[3].value, 30);

    // Both ends lack a colour, and the middle value stays at 1; an even spread from 0 to 9 would
    // have made it 4.5.
    Gradient uncoloured = gradient(GradientType::Continuous, {{NoColor, 0}, {b, 1}, {NoColor, 9}});
    uncoloured.calculatePointValues(true);
    EXPECT_EQ(uncoloured.points[1].value, 1);

    // Three points take the colours of a two-point gradient at 0, 1/2 and 1.
    Gradient target =
        gradient(GradientType::Continuous, {{NoColor, 0}, {NoColor, 1}, {NoColor, 2}});
    target.copyPointsColor(gradient(GradientType::Continuous, {{red, 0}, {blue, 1}}));
    EXPECT_EQ(text(target.points[0].color), text(red));
    EXPECT_EQ(text(target.points[1].color), "127,0,127,0");
    EXPECT_EQ(text(target.points[2].color), text(blue));
    // A single point has no stretch from first to last to take a fraction of, so it even loses the
    // colour it had.
    Gradient single = gradient(GradientType::Continuous, {{a, 0}});
    single.copyPointsColor(target);
    EXPECT_EQ(text(single.points[0].color), text(NoColor));
    EXPECT_EQ(text(target.getColorForPoint(1, 0)), text(NoColor));
}

TEST(Gradient, XmlFormKeepsEveryPointAndReplacesThemOnReading) {
    // 0xFF0000FF is written in decimal, 4278190335. A missing colour, a NoValue and an empty text
    // each leave their attribute out, so the second point becomes a bare element.
    Gradient written = gradient(GradientType::Discreet, {{toColor(0xFF0000FFu), 2.5, u"low λ"},
                                                         {NoColor, Point::NoValue, u""},
                                                         {NoColor, -1e-7, u""}});
    TXMLDocument document;
    TXMLNode* column = document.CreateDocumentElement("Column");
    written.writeAsChild(column);
    // An empty point is written as well, and a value in the shortest text
    // that reads back as the same number.
    EXPECT_EQ(document.SaveToXML(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Column>\n"
              "  <Gradient Type=\"Discreet\">\n"
              "    <Point Color=\"4278190335\" Value=\"2.5\" Text=\"low λ\"/>\n"
              "    <Point/>\n"
              "    <Point Value=\"-1e-07\"/>\n"
              "  </Gradient>\n"
              "</Column>\n");

    // Starting with four points shows that reading replaces them: three remain, not seven.
    Gradient read = gradient(GradientType::List, {{a, 1}, {b, 2}, {c, 3}, {d, 4}});
    read.readAsChild(column);
    EXPECT_EQ(read.type, GradientType::Discreet);
    ASSERT_EQ(read.points.size(), 3u);
    EXPECT_EQ(colorValue(read.points[0].color), 0xFF0000FFu);
    EXPECT_EQ(read.points[0].value, 2.5);
    EXPECT_EQ(read.points[0].text, u"low λ");
    // The map was rebuilt by the read, without a call to updateColorMap here.
    EXPECT_EQ(read.colorMap.at(u"low λ"), 0u);
    EXPECT_TRUE(isNoColor(read.points[1].color));
    EXPECT_EQ(read.points[1].value, Point::NoValue);
    EXPECT_EQ(read.points[2].value, -1e-7);

    // Points of any element name; a value that does not scan reads as 0.
    TXMLDocument other;
    // An unknown type turns the List set beforehand into Continuous. A number is read as far as it
    // goes, " 7.5kg" giving 7.5, whereas a missing Value would leave NoValue.
    other.LoadFromXML("<Gradient Type=\"Nonsense\"><Point Value=\"abc\"/><P Value=\" 7.5kg\" "
                      "Color=\"1\"/></Gradient>");
    Gradient loose;
    loose.type = GradientType::List;
    loose.read(other.DocumentElement());
    EXPECT_EQ(loose.type, GradientType::Continuous);
    ASSERT_EQ(loose.points.size(), 2u);
    EXPECT_EQ(loose.points[0].value, 0);
    EXPECT_EQ(loose.points[1].value, 7.5);

    TXMLDocument none;
    // A gradient without points adds no element at all, not even an empty one.
    Gradient().writeAsChild(none.CreateDocumentElement("Column"));
    EXPECT_EQ(none.DocumentElement()->ChildCount(), 0u);
}

TEST(Color, XmlFormAndSaving) {
    EXPECT_FALSE(Color().needSave());
    // Having no colour is not enough to skip saving: withChildren differs from its default and
    // would be lost.
    EXPECT_TRUE(Color(NoColor, false).needSave());
    TXMLDocument document;
    TXMLNode* root = document.CreateDocumentElement("Name");
    Color(toColor(0x01020304), false).writeAsChild(root);
    // 0x01020304 is 16909060 in decimal. The attributes sit on a child of the given node, which is
    // why readAsChild gets the same root.
    EXPECT_EQ(*root->Child(0)->FindAttribute("Color"), u"16909060");
    EXPECT_EQ(*root->Child(0)->FindAttribute("WithChildren"), u"false");
    Color read;
    read.readAsChild(root);
    EXPECT_EQ(colorValue(read.color), 0x01020304u);
    EXPECT_FALSE(read.withChildren);
}

} // namespace gradient_test

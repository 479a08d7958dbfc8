// The report template: defaults, the XML form through a save and a load,
// copying, theme colours and the property list for the chooser.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/color_contrast.h"
#include "platform/win/code_page.h"
#include "report/exporter/exporter.h"
#include "report/library/object.h"
#include "report/objects/info.h"
#include "report/predicate/gradient.h"
#include "report/predicate/predicate.h"
#include "report/predicate/predicate_with_value.h"
#include "report/predicate/selector.h"
#include "tests/common/temp_dir.h"
#include "tests/report/report_host.h"

namespace exporter_test {

using exporter::Column;
using exporter::Exporter;
using exporter::Type;

std::string xmlOf(const Exporter& exporter) {
    std::ostringstream out;
    EXPECT_TRUE(exporter.saveToStream(out));
    return out.str();
}

// Hands the result back unchecked, because some tests expect the load to fail.
bool load(Exporter& exporter, const std::string& xml) {
    std::istringstream in(xml);
    return exporter.loadFromStream(in);
}

// Keeps the order in which the node holds its attributes, so comparing with a list checks names,
// values and order in one go.
std::vector<std::pair<std::string, std::u16string>> attributesOf(const TXMLNode* node) {
    std::vector<std::pair<std::string, std::u16string>> attributes;
    for (size_t i = 0; i < node->AttributeCount(); ++i)
        attributes.push_back(node->Attribute(i));
    return attributes;
}

TEST(Exporter, ANewTemplateWritesEveryOptionAndTheDefaultColumns) {
    Exporter exporter;
    TXMLDocument document;
    // The text is read with the plain XML document and not with Exporter, so a mistake made alike
    // in saving and loading cannot hide here.
    document.LoadFromXML(xmlOf(exporter));
    const TXMLNode* root = document.DocumentElement();
    EXPECT_EQ(root->NodeName(), "Exporter");
    // Flags are written as words, theme and view as numbers. The guid has no fixed value, so the
    // expected text is taken from the template itself.
    const std::vector<std::pair<std::string, std::u16string>> expected = {
        {"SummaryOnTop", u"true"},
        {"ExtraSpacing", u"false"},
        {"UseColors", u"true"},
        {"UseUserColors", u"true"},
        {"AddColumnCount", u"true"},
        {"Distinct", u"false"},
        {"Theme", u"0"},
        {"Guid", win::guid_to_string(exporter.guid)},
        {"AddView", u"false"},
        {"View", u"4"},
        {"ViewsOnSeparateSheet", u"false"},
    };
    EXPECT_EQ(attributesOf(root), expected);
    // The three children are written even though nothing was edited, and the checks below pin
    // their order.
    ASSERT_EQ(root->ChildCount(), 3u);
    EXPECT_EQ(root->Child(0)->NodeName(), "Name");
    EXPECT_EQ(root->Child(1)->NodeName(), "Selector");
    const TXMLNode* columns = root->Child(2);
    EXPECT_EQ(columns->NodeName(), "Columns");
    ASSERT_EQ(columns->ChildCount(), 2u);
    // Flags of a column that are off are left out: the first default column writes only Grouping,
    // the second no attribute at all.
    const std::vector<std::pair<std::string, std::u16string>> grouping = {{"Grouping", u"true"}};
    EXPECT_EQ(attributesOf(columns->Child(0)), grouping);
    EXPECT_EQ(attributesOf(columns->Child(1)), (decltype(grouping){}));
    // The blank at the start of " Element Specific" belongs to the set's name and has to survive
    // being written and parsed.
    const std::vector<std::pair<std::string, std::u16string>> entity = {
        {"Set", u" Element Specific"}, {"Name", u"IfcEntity"}};
    EXPECT_EQ(attributesOf(columns->Child(0)->FindNode("Property")), entity);
    EXPECT_EQ(*columns->Child(1)->FindNode("Property")->FindAttribute("Name"), u"Name");
    EXPECT_TRUE(exporter.needRefresh);
}

// A template with every option away from its default, a selector and
// columns of each kind.
void edit(Exporter& exporter) {
    // The name has a letter outside ASCII, a character that takes two UTF-16 units, and the signs
    // that XML must escape.
    exporter.name = u"Wände \U0001F9F1 & <Türen>";
    exporter.summaryOnTop = false;
    exporter.extraSpacing = true;
    exporter.useThemeColors = false;
    exporter.useUserColors = false;
    exporter.addColumnCount = false;
    exporter.distinct = true;
    exporter.theme = exporter::Theme::Teal;
    exporter.addView = true;
    exporter.view = exporter::View::Facades;
    exporter.viewsOnSeparateSheet = true;
    exporter.selector.mode = predicate::Mode::Custom;
    exporter.selector.name = u"walls";
    auto wall = std::make_unique<predicate::Entity>();
    wall->setValue(u"IfcWall");
    wall->color.color = viewer::Color{10, 20, 30, 0};
    // Position 1 lies behind the condition that a new selector already holds, which is why the
    // tests expect two conditions after this edit.
    exporter.selector.include.insert(1, std::move(wall));
    // Drops the two default columns, so the three added below are the only ones and have the
    // indexes 0 to 2.
    exporter.columns.clear();
    // add() takes over ownership and returns the column, so its flags can be set after it has been
    // stored.
    Column* area =
        exporter.columns.add(std::make_unique<Column>(u"Qto", u"NetArea", Type::Property));
    area->aggregation = true;
    area->dontDistinct = true;
    area->gradient.points.emplace_back(viewer::Color{255, 0, 0, 0}, 0.0);
    area->gradient.points.emplace_back(viewer::Color{0, 0, 255, 0}, 10.0);
    exporter.columns.add(std::make_unique<Column>(u"", u"", Type::Material));
    exporter.columns.add(std::make_unique<Column>(u"", u"Uniclass", Type::Classification))
        ->grouping = true;
}

TEST(Exporter, ATemplateReadBackIsEqual) {
    Exporter written;
    edit(written);
    const std::string xml = xmlOf(written);
    Exporter read;
    // A new template already has this flag set. It is cleared first to show that the load is what
    // sets it.
    read.needRefresh = false;
    ASSERT_TRUE(load(read, xml));
    // Equal texts alone would miss a value that is never written, or one that is lost on reading
    // and falls back to its default in both. The direct checks of single fields below cover that.
    EXPECT_EQ(xmlOf(read), xml);
    EXPECT_EQ(read.name, written.name);
    EXPECT_EQ(win::guid_to_string(read.guid), win::guid_to_string(written.guid));
    EXPECT_EQ(read.theme, exporter::Theme::Teal);
    EXPECT_EQ(read.view, exporter::View::Facades);
    ASSERT_EQ(read.columns.size(), 3u);
    EXPECT_EQ(read.columns[0].gradient.points.size(), 2u);
    EXPECT_EQ(read.columns[2].type, Type::Classification);
    EXPECT_EQ(read.selector.include.count(), 2u);
    EXPECT_TRUE(read.needRefresh);

    // Through a file as well (the library keeps one file per template).
    TempDir folder;
    // The file has to yield the same template as the stream, so its text is compared with the one
    // made in memory.
    ASSERT_TRUE(written.saveToFile(folder.wide("t.xml")));
    Exporter fromFile;
    ASSERT_TRUE(fromFile.loadFromFile(folder.wide("t.xml")));
    EXPECT_EQ(xmlOf(fromFile), xml);
}

TEST(Exporter, AbsentPartsGiveDefaultsOrKeepWhatTheTemplateHolds) {
    Exporter exporter;
    edit(exporter);
    const std::u16string name = exporter.name;
    const std::u16string guid = win::guid_to_string(exporter.guid);
    // No attributes: every option at its default. No children: the name,
    // selector and columns stay.
    ASSERT_TRUE(load(exporter, "<Exporter><Other/></Exporter>"));
    // edit() moved each of these options away from its default, so finding the default here means
    // that the load has reset it.
    EXPECT_TRUE(exporter.summaryOnTop);
    EXPECT_FALSE(exporter.extraSpacing);
    EXPECT_TRUE(exporter.useThemeColors && exporter.useUserColors && exporter.addColumnCount);
    EXPECT_FALSE(exporter.distinct || exporter.addView || exporter.viewsOnSeparateSheet);
    EXPECT_EQ(exporter.theme, exporter::Theme::Green);
    EXPECT_EQ(exporter.view, exporter::View::Oblique);
    EXPECT_EQ(exporter.name, name);
    // The guid is the exception among the attributes: when it is absent, the template keeps the
    // one it has.
    EXPECT_EQ(win::guid_to_string(exporter.guid), guid);
    EXPECT_EQ(exporter.columns.size(), 3u);
    EXPECT_EQ(exporter.selector.mode, predicate::Mode::Custom);

    ASSERT_TRUE(
        load(exporter, "<Exporter Theme=\"7\" Distinct=\"1\"><Name/><Columns/></Exporter>"));
    // An element that is present but empty clears its part, unlike an absent one. Here Columns
    // removes all three columns and Name leaves an empty name.
    EXPECT_TRUE(exporter.columns.empty());
    EXPECT_EQ(exporter.name, u"");
    // "1" is accepted as true, besides the word that saving writes.
    EXPECT_TRUE(exporter.distinct);
    // A theme number without a named theme is taken over as it stands and not limited. The colour
    // tests below show what such a theme draws.
    EXPECT_EQ(static_cast<int>(exporter.theme), 7);
}

TEST(Exporter, TextsThatDoNotConvertFailTheLoad) {
    // The first five are well-formed XML with a single value that does not convert: a guid, a
    // flag, a word for a number, an empty number, and a flag inside a column. "yes" is no flag,
    // though "1" is one. The last is cut off within its tag.
    const char* broken[] = {
        "<Exporter Guid=\"{not-a-guid}\"/>",
        "<Exporter SummaryOnTop=\"sometimes\"/>",
        "<Exporter Theme=\"green\"/>",
        "<Exporter View=\"\"/>",
        "<Exporter><Columns><Column Aggregation=\"yes\"/></Columns></Exporter>",
        "<Exporter",
    };
    for (const char* xml : broken) {
        // A fresh template for each text, so nothing left by one failed load can affect the next.
        Exporter exporter;
        EXPECT_FALSE(load(exporter, xml)) << xml;
    }
}

// A document that is no template (another root, an "Exporter" element with
// nothing in it) or one nested deeper than the reader goes is refused, and
// the template stays as it was; the failure says which it was.
TEST(Exporter, ADocumentThatIsNoTemplateIsRefused) {
    // The root counts as the first level, so the loops start at 1 and add depth - 1 elements: a
    // depth of 3 gives Exporter, Other, Other. The Name beside them lets an accepted document be
    // recognised.
    const auto nested = [](int depth) {
        std::string xml = "<Exporter><Name>deep</Name>";
        for (int i = 1; i < depth; ++i)
            xml += "<Other>";
        for (int i = 1; i < depth; ++i)
            xml += "</Other>";
        return xml + "</Exporter>";
    };
    // The last two cases enclose the limit from both sides: a document of exactly MaxDepth levels
    // loads, one level more is refused with its own failure value.
    const struct {
        const char* what;
        std::string xml;
        library::LoadFailure failure;
    } cases[] = {
        {"a selector", "<Selector Mode=\"Custom\"><Name>s</Name></Selector>",
         library::LoadFailure::Unreadable},
        {"other XML", "<notes><Name>n</Name></notes>", library::LoadFailure::Unreadable},
        {"empty", "<Exporter/>", library::LoadFailure::Unreadable},
        {"only blanks", "<Exporter>\n  </Exporter>", library::LoadFailure::Unreadable},
        {"not XML", "<Exporter", library::LoadFailure::Unreadable},
        {"too deep", nested(TXMLDocument::MaxDepth + 1), library::LoadFailure::NestedTooDeep},
        {"as deep as it goes", nested(TXMLDocument::MaxDepth), library::LoadFailure::None},
    };
    for (const auto& c : cases) {
        Exporter exporter;
        exporter.name = u"mine";
        // The snapshot is taken after the name is set and includes the guid, so even a partly
        // applied document would show as a difference.
        const std::string before = xmlOf(exporter);
        // The load must succeed exactly when the case expects no failure, and the reason is
        // checked separately after it.
        EXPECT_EQ(load(exporter, c.xml), c.failure == library::LoadFailure::None) << c.what;
        EXPECT_EQ(exporter.loadFailure, c.failure) << c.what;
        if (c.failure != library::LoadFailure::None) {
            EXPECT_EQ(xmlOf(exporter), before) << c.what;
        } else {
            // Shows that the deepest permitted document was really read and not merely accepted.
            EXPECT_EQ(exporter.name, u"deep");
        }
    }
}

// Random templates for the save-and-read property below.
class RandomTemplates {
public:
    // The same seed gives the same series of templates with one standard library. How a
    // distribution turns random bits into numbers is left to the library, so another one may give
    // other templates.
    explicit RandomTemplates(uint32_t seed) : random(seed) {}

    // Each call goes on from where the generator stands, so adding or moving a draw changes every
    // template after it, even under the same seed.
    std::unique_ptr<Exporter> next() {
        auto made = std::make_unique<Exporter>();
        made->name = text();
        made->summaryOnTop = coin();
        made->extraSpacing = coin();
        made->useThemeColors = coin();
        made->useUserColors = coin();
        made->addColumnCount = coin();
        made->distinct = coin();
        // below(5) yields 0 to 4, the range of themes that have colours of their own. Other
        // numbers are left to the fixed cases.
        made->theme = static_cast<exporter::Theme>(below(5));
        made->addView = coin();
        made->view = static_cast<exporter::View>(below(5));
        made->viewsOnSeparateSheet = coin();
        made->selector.name = text();
        made->selector.mode = static_cast<predicate::Mode>(below(5));
        // A new selector is not empty. Once it is cleared, inserting at i appends, and the number
        // of conditions is exactly the n drawn.
        made->selector.include.clear();
        // n is drawn once, in the loop's first part. Drawing it in the condition would set a new
        // limit on every pass.
        for (uint32_t i = 0, n = below(4); i < n; ++i)
            made->selector.include.insert(i, condition());
        for (uint32_t i = 0, n = below(3); i < n; ++i)
            made->selector.exclude.insert(i, condition());
        made->columns.clear();
        for (uint32_t i = 0, n = below(5); i < n; ++i) {
            Column* column = made->columns.add(
                std::make_unique<Column>(text(), text(), static_cast<Type>(below(3))));
            column->grouping = coin();
            column->aggregation = coin();
            column->dontDistinct = coin();
            column->gradient.type = static_cast<predicate::GradientType>(below(3));
            // Gives 0 to 5 points. A gradient without points is wanted as well, since it takes its
            // own path when written and read.
            for (uint32_t k = 0, points = below(6); k < points; ++k)
                column->gradient.points.emplace_back(coin() ? predicate::NoColor : color(), value(),
                                                     coin() ? u"" : text());
            // The points were put straight into the vector, so the colour lookup has to be rebuilt
            // by hand. Without this it would not match the one of the template read back.
            column->gradient.updateColorMap();
        }
        return made;
    }

private:
    std::mt19937 random;

    // Both bounds of the distribution belong to its range, hence n - 1: below(5) gives 0 to 4. n
    // must be at least 1, because 0 - 1 would wrap around to the largest unsigned value.
    uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); }
    bool coin() { return below(2) == 1; }
    viewer::Color color() { return predicate::toColor(uint32_t(random())); }

    // Values as a gradient holds them: none, whole numbers, band limits
    // close together, tiny and huge magnitudes, any bit pattern of a finite
    // number.
    double value() {
        switch (below(6)) {
        case 0:
            return predicate::Point::NoValue;
        case 1:
            // The draw is made signed before 1000 is taken off, as an unsigned difference would
            // wrap around below zero. The range is -1000 to 1000.
            return double(int(below(2001)) - 1000);
        case 2:
            // Neighbouring limits can lie 1e-8 apart. Draws of 53 and 2 give 3e-7 + 2e-8 = 3.2e-7,
            // which a text with six decimals would lose.
            return (int(below(100)) - 50) * 1e-7 + below(3) * 1e-8;
        case 3:
            // A factor from 1.0 to 1.999 times a power of two from -1000 to 999, so the result
            // stays finite and does not sink into the subnormal numbers.
            return std::ldexp(1.0 + below(1000) / 1000.0, int(below(2000)) - 1000);
        case 4:
            // The same form with a minus sign and exponents from -30 to 29, for negative values
            // that are not whole.
            return -std::ldexp(1.0 + below(1000) / 1000.0, int(below(60)) - 30);
        default: {
            double x = 0;
            // Infinity and NaN take up one in 2048 of all bit patterns and are drawn again.
            // NoValue is drawn again too, since it marks a point without a number and has its own
            // case above.
            do {
                // The cast widens the first draw to 64 bits before the shift, so its bits land in
                // the upper half and the second draw fills the lower one.
                const uint64_t bits = uint64_t(random()) << 32 | random();
                x = std::bit_cast<double>(bits);
            } while (!std::isfinite(x) || x == predicate::Point::NoValue);
            return x;
        }
        }
    }

    // Texts of letters, digits, blanks, XML's own characters, Polish and
    // Greek letters and a character outside the basic plane.
    std::u16string text() {
        static const std::u16string pieces[] = {u"a", u"Z", u"7", u" ", u"<",          u"&", u"\"",
                                                u"'", u">", u"ł", u"λ", u"\U0001F600", u"Ż"};
        // Joins 0 to 7 pieces, so empty texts, texts of blanks alone and blanks at either end all
        // occur and have to survive the XML.
        std::u16string made;
        for (uint32_t i = 0, n = below(8); i < n; ++i)
            made += pieces[below(std::size(pieces))];
        return made;
    }

    std::unique_ptr<predicate::Predicate> condition() {
        static const predicate::Type kinds[] = {predicate::Type::Entity, predicate::Type::Name,
                                                predicate::Type::Description,
                                                predicate::Type::Material};
        std::unique_ptr<predicate::Predicate> made = predicate::create(kinds[below(4)]);
        // The cast is unchecked and holds only while each kind listed above derives from
        // PredicateWithValue. A kind added to the list has to do so too.
        auto* compared = static_cast<predicate::PredicateWithValue*>(made.get());
        compared->setOperation(static_cast<predicate::Operation>(below(9)));
        compared->setValue(text());
        made->negation = coin();
        made->active = coin();
        // About half of the conditions keep the colour they were created with, so both states pass
        // through the file.
        if (coin()) made->color = predicate::Color(color(), coin());
        return made;
    }
};

// Writes the selector under a root of its own, so that two selectors can be compared with all
// their conditions, including negation, activity and colour, without a comparison for each kind.
std::string selectorXml(const predicate::Selector& selector) {
    TXMLDocument document;
    selector.write(document.CreateDocumentElement("Selector"));
    return document.SaveToXML();
}

// A template saved and read again is the same template: every option, the
// selector, every column with its flags and its gradient's type, points
// (colours, texts and values to the bit) and colour lookup.
TEST(Exporter, ATemplateSavedAndReadAgainIsTheSame) {
    // A fixed seed, so a failing round comes back on the next run and can be studied.
    RandomTemplates templates(20240611);
    for (int round = 0; round < 300; ++round) {
        // Adds the round's number to every failure inside the loop, including those from the
        // helper functions.
        SCOPED_TRACE("round " + std::to_string(round));
        const std::unique_ptr<Exporter> written = templates.next();
        const std::string xml = xmlOf(*written);
        // A fresh template each round, because a load keeps the name, selector and columns when
        // their elements are absent. Reusing one could hide a part that was not written.
        Exporter read;
        ASSERT_TRUE(load(read, xml)) << xml;
        EXPECT_EQ(read.name, written->name);
        EXPECT_EQ(win::guid_to_string(read.guid), win::guid_to_string(written->guid));
        EXPECT_EQ(read.summaryOnTop, written->summaryOnTop);
        EXPECT_EQ(read.extraSpacing, written->extraSpacing);
        EXPECT_EQ(read.useThemeColors, written->useThemeColors);
        EXPECT_EQ(read.useUserColors, written->useUserColors);
        EXPECT_EQ(read.addColumnCount, written->addColumnCount);
        EXPECT_EQ(read.distinct, written->distinct);
        EXPECT_EQ(read.theme, written->theme);
        EXPECT_EQ(read.addView, written->addView);
        EXPECT_EQ(read.view, written->view);
        EXPECT_EQ(read.viewsOnSeparateSheet, written->viewsOnSeparateSheet);
        EXPECT_EQ(read.selector.mode, written->selector.mode);
        EXPECT_EQ(selectorXml(read.selector), selectorXml(written->selector));
        // ASSERT, as the loop below uses the same index on both lists.
        ASSERT_EQ(read.columns.size(), written->columns.size()) << xml;
        for (size_t i = 0; i < read.columns.size(); ++i) {
            const Column& a = read.columns[i];
            const Column& b = written->columns[i];
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.set, b.set);
            EXPECT_EQ(a.type, b.type);
            EXPECT_EQ(a.grouping, b.grouping);
            EXPECT_EQ(a.aggregation, b.aggregation);
            EXPECT_EQ(a.dontDistinct, b.dontDistinct);
            // A gradient without points writes nothing and reads as Continuous.
            if (!b.gradient.points.empty()) {
                EXPECT_EQ(a.gradient.type, b.gradient.type);
            }
            // The number of points must agree before they are compared one by one. The XML is
            // printed to show what was written for the round.
            ASSERT_EQ(a.gradient.points.size(), b.gradient.points.size()) << xml;
            for (size_t k = 0; k < a.gradient.points.size(); ++k) {
                const predicate::Point& p = a.gradient.points[k];
                const predicate::Point& q = b.gradient.points[k];
                EXPECT_EQ(predicate::colorValue(p.color), predicate::colorValue(q.color));
                // Comparing bits is stricter than comparing numbers: 0.0 and -0.0 are equal as
                // doubles but differ here, and a loss in the last digit shows as well.
                EXPECT_EQ(std::bit_cast<uint64_t>(p.value), std::bit_cast<uint64_t>(q.value))
                    << p.value << " read for " << q.value;
                EXPECT_EQ(p.text, q.text);
            }
            // The lookup is not drawn at random but built from the points, so this shows that
            // loading rebuilds it as updateColorMap() does.
            EXPECT_EQ(a.gradient.colorMap, b.gradient.colorMap);
        }
        // And it writes what was read.
        EXPECT_EQ(xmlOf(read), xml);
    }
}

TEST(Exporter, CopyingTakesWhatTheUserEdits) {
    Exporter source;
    edit(source);
    // Ids that differ from the target's single 9, so the check below can tell a kept list from a
    // copied or merged one.
    source.selector.list.ids = {1, 2, 3};
    source.selector.exclude.insert(0, std::make_unique<predicate::Name>());
    source.selector.exclude.mode = predicate::Bool::AndMode;
    // The source has 33, the target 50, and the copy must end with 0. Three different numbers show
    // that the width is reset, neither kept nor taken over.
    source.numberColumnWidth = 33;

    Exporter target;
    target.viewsOnSeparateSheet = false;
    target.selector.list.ids = {9};
    target.numberColumnWidth = 50;
    target.needRefresh = false;
    // An entry that only the target has. It must still be there after the copy, as copying leaves
    // the property list alone.
    target.properties[{u"Pset", u"Kept"}] = objects::Property();
    // Remembered before the copy, because the target is expected to keep its own time stamp
    // although it takes over the source's guid.
    const TDateTime stamp = target.timeStamp;
    target.copyFrom(source);

    EXPECT_EQ(target.name, source.name);
    EXPECT_EQ(win::guid_to_string(target.guid), win::guid_to_string(source.guid));
    EXPECT_EQ(target.timeStamp, stamp);
    EXPECT_EQ(target.selector.name, u"walls");
    EXPECT_EQ(target.selector.mode, predicate::Mode::Custom);
    EXPECT_EQ(target.selector.include.count(), 2u);
    EXPECT_NE(target.selector.include.get(1), source.selector.include.get(1)); // a deep copy
    EXPECT_EQ(target.selector.exclude.count(), 1u);
    EXPECT_EQ(target.selector.exclude.mode, predicate::Bool::AndMode);
    // The list of chosen objects is the one part of the selector that stays with the target. Its
    // name, mode and conditions come from the source.
    EXPECT_EQ(target.selector.list.ids, (std::unordered_set<uint64_t>{9}));
    EXPECT_EQ(target.columns.size(), 3u);
    EXPECT_FALSE(target.summaryOnTop);
    EXPECT_TRUE(target.extraSpacing && target.distinct && target.addView);
    EXPECT_FALSE(target.useThemeColors || target.useUserColors || target.addColumnCount);
    EXPECT_EQ(target.theme, exporter::Theme::Teal);
    EXPECT_EQ(target.view, exporter::View::Facades);
    EXPECT_FALSE(target.viewsOnSeparateSheet); // the template keeps its own
    EXPECT_EQ(target.numberColumnWidth, 0);
    EXPECT_TRUE(target.needRefresh);
    EXPECT_EQ(target.properties.size(), 1u);

    // Apart from the view option and the object list, the copy writes as the
    // source does.
    source.viewsOnSeparateSheet = false;
    source.selector.list.ids.clear();
    target.selector.list.ids.clear();
    // Catches what the single checks above do not name, such as the flags and gradients of the
    // copied columns.
    EXPECT_EQ(xmlOf(target), xmlOf(source));
}

TEST(Exporter, RestoringDefaultsKeepsNameSelectorAndColumns) {
    Exporter exporter;
    edit(exporter);
    // Cleared so that the check below shows the flag being set by the reset itself.
    exporter.needRefresh = false;
    exporter.restoreDefaultSettings();
    // A new template provides the expected values, so the test still holds when a default is
    // changed on purpose.
    Exporter fresh;
    EXPECT_EQ(exporter.summaryOnTop, fresh.summaryOnTop);
    EXPECT_EQ(exporter.extraSpacing, fresh.extraSpacing);
    EXPECT_EQ(exporter.distinct, fresh.distinct);
    EXPECT_EQ(exporter.theme, fresh.theme);
    EXPECT_EQ(exporter.view, fresh.view);
    EXPECT_EQ(exporter.viewsOnSeparateSheet, fresh.viewsOnSeparateSheet);
    EXPECT_TRUE(exporter.needRefresh);
    EXPECT_EQ(exporter.columns.size(), 3u);
    EXPECT_EQ(exporter.selector.mode, predicate::Mode::Custom);
    EXPECT_NE(exporter.name, u"");
}

TEST(Exporter, ThemeColoursByLevel) {
    // Level 0 and a level past the shades, such as 9, give white. The last two cases take theme
    // numbers just outside the range, 5 above and -1 below, and both must give the same value
    // whatever the level.
    const struct {
        int theme, level;
        uint32_t background;
    } cases[] = {
        {0, 0, 0xFFFFFF}, {0, 1, 0xDEF1EB}, {0, 2, 0xBCE4D8},   {0, 3, 0x9BD7C4},
        {0, 7, 0x0F4433}, {1, 9, 0xFFFFFF}, {1, 4, 0xB88D6A},   {2, 5, 0x343696},
        {3, 6, 0x064797}, {4, 7, 0x423709}, {5, 1, 0x1FFFFFFF}, {-1, 1, 0x1FFFFFFF},
    };
    Exporter exporter;
    for (const auto& c : cases) {
        // The cast lets numbers without a named theme through, as a loaded template can carry them
        // too.
        exporter.theme = static_cast<exporter::Theme>(c.theme);
        EXPECT_EQ(exporter.getBackgroundColor(c.level), c.background) << c.theme << " " << c.level;
    }
}

// Every level's text reads on its background in every theme (no colour is
// drawn white): black on the light levels, white on the dark ones, and
// black on the mid green, orange and teal of level 5, where white read at
// only 3.3 to 4.2.
TEST(Exporter, ThemeTextReadsOnEveryLevel) {
    Exporter exporter;
    // Theme 5 has no colours of its own and is included so that the fallback for unknown themes is
    // tested for legibility as well.
    for (const int theme : {0, 1, 2, 3, 4, 5}) {
        exporter.theme = static_cast<exporter::Theme>(theme);
        for (int level = 0; level <= 9; ++level) {
            const uint32_t background = exporter.getBackgroundColor(level);
            const uint32_t text = exporter.getTextColor(level);
            EXPECT_TRUE(text == 0 || text == 0xFFFFFF) << theme << " " << level;
            // NoColor is no real colour and would spoil the ratio. Such a cell shows the white
            // page, so white takes its place in the calculation.
            EXPECT_GE(contrast_ratio(text, background == xls::NoColor ? 0xFFFFFF : background), 4.5)
                << theme << " " << level;
        }
    }
    // The ratio alone would let a readable colour change unnoticed. These cases fix the choice
    // around the turning point: at level 5 three themes take black and two take white, and level 8
    // is back to black.
    const struct {
        exporter::Theme theme;
        int level;
        uint32_t text;
    } cases[] = {
        {exporter::Theme::Green, 0, 0},         {exporter::Theme::Green, 4, 0},
        {exporter::Theme::Green, 5, 0},         {exporter::Theme::Orange, 5, 0},
        {exporter::Theme::Teal, 5, 0},          {exporter::Theme::Blue, 5, 0xFFFFFF},
        {exporter::Theme::Red, 5, 0xFFFFFF},    {exporter::Theme::Green, 6, 0xFFFFFF},
        {exporter::Theme::Green, 7, 0xFFFFFF},  {exporter::Theme::Green, 8, 0},
        {static_cast<exporter::Theme>(5), 7, 0},
    };
    for (const auto& c : cases) {
        exporter.theme = c.theme;
        EXPECT_EQ(exporter.getTextColor(c.level), c.text)
            << static_cast<int>(c.theme) << " " << c.level;
    }
}

TEST(Exporter, PropertiesForTheChooserFollowTheSelectorsMode) {
    // The model comes first, as the object ids and properties expected below are those of the
    // opened model.
    report_test::openModel(report_test::fixture("report/rated.ifc"));
    Exporter exporter;
    // All: nothing is listed.
    exporter.loadPropertiesIfEmpty();
    EXPECT_TRUE(exporter.properties.empty());
    EXPECT_TRUE(exporter.objects.empty());

    // Custom: listed once, while the list is empty.
    exporter.selector.mode = predicate::Mode::Custom;
    exporter.loadPropertiesIfEmpty();
    // The condition that a new selector starts with matches every object, so switching to Custom
    // alone lists the whole model.
    EXPECT_EQ(exporter.objects.size(), objectsInfo.allObjects.size());
    EXPECT_NE(objects::findProperty(exporter.properties, u"Pset_B", u"Rating"), nullptr);
    EXPECT_NE(objects::findProperty(exporter.properties, u"Pset_A", u"Exposure"), nullptr);
    // A new listing would now find no objects. That the number stays the same proves that the
    // second call did nothing, since the properties were already there.
    exporter.selector.include.clear(); // now matches nothing
    exporter.loadPropertiesIfEmpty();
    EXPECT_EQ(exporter.objects.size(), objectsInfo.allObjects.size());

    // Selected: listed every time, from the host's selection.
    exporter.selector.mode = predicate::Mode::Selected;
    // The last object has no Rating in Pset_B, so that property must disappear once the list is
    // made from the selection alone.
    report_test::host().select_objects({objectsInfo.allObjects.back()});
    exporter.loadPropertiesIfEmpty();
    // The list from the Custom step was not empty, yet it has been replaced: in this mode the
    // selection may have changed since the last call.
    EXPECT_EQ(exporter.objects, std::vector<uint64_t>{objectsInfo.allObjects.back()});
    EXPECT_EQ(objects::findProperty(exporter.properties, u"Pset_B", u"Rating"), nullptr);
    // The host is shared between the tests, so the selection is emptied again and not left to the
    // next one.
    report_test::host().select_objects({});
}

} // namespace exporter_test

// The report template: defaults, the XML form through a save and a load,
// copying, theme colours and the property list for the chooser.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/code_page.h"
#include "report/exporter/exporter.h"
#include "report/objects/info.h"
#include "report/predicate/predicate_with_value.h"
#include "tests/common/temp_dir.h"
#include "tests/report/report_host.h"

namespace {

using exporter::Column;
using exporter::Exporter;
using exporter::Type;

std::string xmlOf(const Exporter& exporter) {
    std::ostringstream out;
    EXPECT_TRUE(exporter.saveToStream(out));
    return out.str();
}

bool load(Exporter& exporter, const std::string& xml) {
    std::istringstream in(xml);
    return exporter.loadFromStream(in);
}

std::vector<std::pair<std::string, std::u16string>> attributesOf(const TXMLNode* node) {
    std::vector<std::pair<std::string, std::u16string>> attributes;
    for (size_t i = 0; i < node->AttributeCount(); ++i)
        attributes.push_back(node->Attribute(i));
    return attributes;
}

TEST(Exporter, ANewTemplateWritesEveryOptionAndTheDefaultColumns) {
    Exporter exporter;
    TXMLDocument document;
    document.LoadFromXML(xmlOf(exporter));
    const TXMLNode* root = document.DocumentElement();
    EXPECT_EQ(root->NodeName(), "Exporter");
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
    ASSERT_EQ(root->ChildCount(), 3u);
    EXPECT_EQ(root->Child(0)->NodeName(), "Name");
    EXPECT_EQ(root->Child(1)->NodeName(), "Selector");
    const TXMLNode* columns = root->Child(2);
    EXPECT_EQ(columns->NodeName(), "Columns");
    ASSERT_EQ(columns->ChildCount(), 2u);
    const std::vector<std::pair<std::string, std::u16string>> grouping = {{"Grouping", u"true"}};
    EXPECT_EQ(attributesOf(columns->Child(0)), grouping);
    EXPECT_EQ(attributesOf(columns->Child(1)), (decltype(grouping){}));
    const std::vector<std::pair<std::string, std::u16string>> entity = {
        {"Set", u" Element Specific"}, {"Name", u"IfcEntity"}};
    EXPECT_EQ(attributesOf(columns->Child(0)->FindNode("Property")), entity);
    EXPECT_EQ(*columns->Child(1)->FindNode("Property")->FindAttribute("Name"), u"Name");
    EXPECT_TRUE(exporter.needRefresh);
}

// A template with every option away from its default, a selector and
// columns of each kind.
void edit(Exporter& exporter) {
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
    exporter.selector.include.insert(1, std::move(wall));
    exporter.columns.clear();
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
    read.needRefresh = false;
    ASSERT_TRUE(load(read, xml));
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
    EXPECT_TRUE(exporter.summaryOnTop);
    EXPECT_FALSE(exporter.extraSpacing);
    EXPECT_TRUE(exporter.useThemeColors && exporter.useUserColors && exporter.addColumnCount);
    EXPECT_FALSE(exporter.distinct || exporter.addView || exporter.viewsOnSeparateSheet);
    EXPECT_EQ(exporter.theme, exporter::Theme::Green);
    EXPECT_EQ(exporter.view, exporter::View::Oblique);
    EXPECT_EQ(exporter.name, name);
    EXPECT_EQ(win::guid_to_string(exporter.guid), guid);
    EXPECT_EQ(exporter.columns.size(), 3u);
    EXPECT_EQ(exporter.selector.mode, predicate::Mode::Custom);

    ASSERT_TRUE(
        load(exporter, "<Exporter Theme=\"7\" Distinct=\"1\"><Name/><Columns/></Exporter>"));
    EXPECT_TRUE(exporter.columns.empty());
    EXPECT_EQ(exporter.name, u"");
    EXPECT_TRUE(exporter.distinct);
    EXPECT_EQ(static_cast<int>(exporter.theme), 7);
}

TEST(Exporter, TextsThatDoNotConvertFailTheLoad) {
    const char* broken[] = {
        "<Exporter Guid=\"{not-a-guid}\"/>",
        "<Exporter SummaryOnTop=\"sometimes\"/>",
        "<Exporter Theme=\"green\"/>",
        "<Exporter View=\"\"/>",
        "<Exporter><Columns><Column Aggregation=\"yes\"/></Columns></Exporter>",
        "<Exporter",
    };
    for (const char* xml : broken) {
        Exporter exporter;
        EXPECT_FALSE(load(exporter, xml)) << xml;
    }
}

TEST(Exporter, CopyingTakesWhatTheUserEdits) {
    Exporter source;
    edit(source);
    source.selector.list.ids = {1, 2, 3};
    source.selector.exclude.insert(0, std::make_unique<predicate::Name>());
    source.selector.exclude.mode = predicate::Bool::AndMode;
    source.numberColumnWidth = 33;

    Exporter target;
    target.viewsOnSeparateSheet = false;
    target.selector.list.ids = {9};
    target.numberColumnWidth = 50;
    target.needRefresh = false;
    target.properties[{u"Pset", u"Kept"}] = objects::Property();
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
    EXPECT_EQ(xmlOf(target), xmlOf(source));
}

TEST(Exporter, RestoringDefaultsKeepsNameSelectorAndColumns) {
    Exporter exporter;
    edit(exporter);
    exporter.needRefresh = false;
    exporter.restoreDefaultSettings();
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
        exporter.theme = static_cast<exporter::Theme>(c.theme);
        EXPECT_EQ(exporter.getBackgroundColor(c.level), c.background) << c.theme << " " << c.level;
    }
    EXPECT_EQ(exporter.getTextColor(0), 0u);
    EXPECT_EQ(exporter.getTextColor(4), 0u);
    EXPECT_EQ(exporter.getTextColor(5), 0xFFFFFFu);
    EXPECT_EQ(exporter.getTextColor(7), 0xFFFFFFu);
    EXPECT_EQ(exporter.getTextColor(8), 0u);
}

TEST(Exporter, PropertiesForTheChooserFollowTheSelectorsMode) {
    report_test::openModel(report_test::fixture("report/rated.ifc"));
    Exporter exporter;
    // All: nothing is listed.
    exporter.loadPropertiesIfEmpty();
    EXPECT_TRUE(exporter.properties.empty());
    EXPECT_TRUE(exporter.objects.empty());

    // Custom: listed once, while the list is empty.
    exporter.selector.mode = predicate::Mode::Custom;
    exporter.loadPropertiesIfEmpty();
    EXPECT_EQ(exporter.objects.size(), objectsInfo.allObjects.size());
    EXPECT_NE(objects::findProperty(exporter.properties, u"Pset_B", u"Rating"), nullptr);
    EXPECT_NE(objects::findProperty(exporter.properties, u"Pset_A", u"Exposure"), nullptr);
    exporter.selector.include.clear(); // now matches nothing
    exporter.loadPropertiesIfEmpty();
    EXPECT_EQ(exporter.objects.size(), objectsInfo.allObjects.size());

    // Selected: listed every time, from the host's selection.
    exporter.selector.mode = predicate::Mode::Selected;
    report_test::host().select_objects({objectsInfo.allObjects.back()});
    exporter.loadPropertiesIfEmpty();
    EXPECT_EQ(exporter.objects, std::vector<uint64_t>{objectsInfo.allObjects.back()});
    EXPECT_EQ(objects::findProperty(exporter.properties, u"Pset_B", u"Rating"), nullptr);
    report_test::host().select_objects({});
}

} // namespace

// The columns of a report template: captions, units, copying and the XML
// form of one column and of the list.
#include <gtest/gtest.h>

#include "report/exporter/column.h"
#include "report/objects/value.h"
#include "report/xls/sheet.h"
#include "tests/report/report_host.h"

namespace column_test {

using exporter::Column;
using exporter::Columns;
using exporter::Type;

// A caption stacks up to three lines: the name, led by the sum sign when the column aggregates,
// then the set in round brackets, then the unit in square brackets. An empty set or unit drops its
// line entirely, so a bare column yields just "Name" with no stray brackets or line breaks.
TEST(Column, CaptionsShowTheSumSignTheSetAndTheUnit) {
    Column volume(u"Qto", u"Volume", Type::Property);
    volume.aggregation = true;
    volume.unit.setNewUnit("m3");
    EXPECT_EQ(volume.getCaption(), u"\u2211 Volume\n(Qto)\n[m3]");
    EXPECT_EQ(volume.getSetWithBrackets(), u"(Qto)");
    EXPECT_EQ(volume.getUnitWithBrackets(), u"[m3]");

    Column name(u"", u"Name", Type::Property);
    EXPECT_EQ(name.getCaption(), u"Name");
    EXPECT_EQ(name.getSetWithBrackets(), u"");
    EXPECT_EQ(name.getUnitWithBrackets(), u"");

    // The unit is narrow text while captions are wide, so a character outside ASCII shows whether
    // the conversion is right: "m²" must come out as two characters.
    Column area(u"", u"Fläche", Type::Property);
    area.unit.setNewUnit("m²");
    EXPECT_EQ(area.getCaption(), u"Fläche\n[m²]");

    // The word for classification comes from the plug-in's language file.
    const report_test::TextPlugin polish(std::string(TAVRO_SOURCE_DIR) +
                                         "/plugin/tavro_data/lang.pl");
    // For a classification column the set given here never reaches the caption; the translated
    // word takes its place in the brackets.
    Column uniclass(u"ignored", u"Uniclass", Type::Classification);
    EXPECT_EQ(uniclass.getCaption(), u"Uniclass\n(Klasyfikacja)");
    // The same column object now answers in English, so the word is looked up on each call and not
    // stored when the column is made.
    const report_test::TextPlugin english(std::string(TAVRO_SOURCE_DIR) +
                                          "/plugin/tavro_data/lang.en");
    EXPECT_EQ(uniclass.getSetWithBrackets(), u"(Classification)");
}

TEST(Unit, TheFirstUnitStaysUntilAnotherTextComes) {
    exporter::Unit unit;
    const char* metre = "m";
    const char* sameText = "m";
    unit.setNewUnit(metre);
    EXPECT_EQ(unit.text, "m");
    EXPECT_EQ(unit.last, metre);
    unit.setNewUnit(sameText); // the same text elsewhere: nothing changes
    EXPECT_EQ(unit.last, metre);
    const char* millimetre = "mm";
    unit.setNewUnit(millimetre);
    EXPECT_EQ(unit.text, "mm");
    EXPECT_EQ(unit.last, millimetre);
    // Clearing drops the remembered pointer as well as the text, so the next unit counts as the
    // first again.
    unit.clear();
    EXPECT_EQ(unit.text, "");
    EXPECT_EQ(unit.last, nullptr);
}

TEST(Column, NewColumnsComeFromChosenProperties) {
    objects::Property chosen;
    chosen.set = u"Pset_WallCommon";
    chosen.name = u"Reference";
    chosen.unit = "m²";
    chosen.value.internalSetValue(objects::Value::Text, 0, u"Basic Wall");
    const exporter::Property property(chosen);
    EXPECT_EQ(property.type, Type::Property);
    EXPECT_EQ(property.set, u"Pset_WallCommon");
    EXPECT_EQ(property.value, u"Basic Wall");
    // The property holds its unit as wide text, converted from the narrow "m²" of the chosen
    // object.
    EXPECT_EQ(property.unit, u"m²");

    Columns columns;
    Column* added = columns.add(property);
    ASSERT_EQ(columns.size(), 1u);
    // The list owns the column; add returns a pointer to the stored one so that callers can go on
    // setting its flags.
    EXPECT_EQ(added, &columns[0]);
    EXPECT_EQ(added->name, u"Reference");
    EXPECT_EQ(added->set, u"Pset_WallCommon");
    EXPECT_FALSE(added->grouping || added->aggregation || added->dontDistinct);
    EXPECT_TRUE(added->gradient.points.empty());
}

std::string xmlOf(const Columns& columns) {
    TXMLDocument document;
    columns.write(document.CreateDocumentElement("Columns"));
    return document.SaveToXML();
}

// Parsing and reading errors pass through to the caller, which the EXPECT_THROW checks further
// down depend on.
void readXml(Columns& columns, const std::string& xml) {
    TXMLDocument document;
    document.LoadFromXML(xml);
    columns.read(document.DocumentElement());
}

TEST(Columns, WriteOnlyWhatDiffersFromTheDefaults) {
    Columns columns;
    // A column with nothing set still writes its Property element with both attributes, though
    // empty; only flags, type and gradient are left out at their defaults.
    columns.add(std::make_unique<Column>(u"", u"", Type::Property));
    Column* summed = columns.add(std::make_unique<Column>(u"Qto", u"Volume", Type::Property));
    summed->aggregation = true;
    // Width and unit are set here only to show that neither appears in the expected XML.
    summed->width = 120;
    summed->unit.setNewUnit("m3");
    Column* classified =
        columns.add(std::make_unique<Column>(u"", u"Uniclass", Type::Classification));
    classified->grouping = true;
    classified->dontDistinct = true;
    // The colour is written as one decimal number with the first component in the lowest byte:
    // 255, 0, 0 gives 255 + 0 * 256 + 0 * 65536 = 255.
    classified->gradient.points.emplace_back(viewer::Color{255, 0, 0, 0}, 1.0);
    EXPECT_EQ(xmlOf(columns), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<Columns>\n"
                              "  <Column>\n"
                              "    <Property Set=\"\" Name=\"\"/>\n"
                              "  </Column>\n"
                              "  <Column Aggregation=\"true\">\n"
                              "    <Property Set=\"Qto\" Name=\"Volume\"/>\n"
                              "  </Column>\n"
                              "  <Column Grouping=\"true\" DontDistinct=\"true\" Type=\"2\">\n"
                              "    <Property Set=\"\" Name=\"Uniclass\"/>\n"
                              "    <Gradient>\n"
                              "      <Point Color=\"255\" Value=\"1\"/>\n"
                              "    </Gradient>\n"
                              "  </Column>\n"
                              "</Columns>\n");
}

TEST(Columns, ReadingReplacesTheColumnsByTheColumnElements) {
    Columns columns;
    columns.add(std::make_unique<Column>(u"old", u"old", Type::Material));
    // Flags accept "TRUE" and "1" as well as "false". Elements of other names are skipped both in
    // the list and inside a column, and a bare Column or a missing Set attribute falls back to the
    // defaults.
    readXml(columns,
            "<Columns>"
            "<Column/>"
            "<Note>skipped</Note>"
            "<Column Grouping=\"TRUE\" Aggregation=\"1\" DontDistinct=\"false\" Type=\"1\">"
            "<Property Name=\"Materials\"/><Unknown/></Column>"
            "</Columns>");
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].type, Type::Property);
    EXPECT_EQ(columns[0].name, u"");
    EXPECT_FALSE(columns[0].grouping || columns[0].aggregation || columns[0].dontDistinct);
    EXPECT_EQ(columns[1].type, Type::Material);
    EXPECT_EQ(columns[1].name, u"Materials");
    EXPECT_EQ(columns[1].set, u"");
    EXPECT_TRUE(columns[1].grouping);
    EXPECT_TRUE(columns[1].aggregation);
    EXPECT_FALSE(columns[1].dontDistinct);

    // An empty list is valid input and removes the two columns read before.
    readXml(columns, "<Columns/>");
    EXPECT_TRUE(columns.empty());
    // A flag that is no boolean and a type that is no number raise an error; they do not fall back
    // to the default.
    EXPECT_THROW(readXml(columns, "<Columns><Column Grouping=\"maybe\"/></Columns>"), EXMLDocError);
    EXPECT_THROW(readXml(columns, "<Columns><Column Type=\"x\"/></Columns>"), EXMLDocError);
}

TEST(Columns, CopiesTakeWhatTheUserEditsButNotUnitsOrWidths) {
    Columns source;
    Column* column = source.add(std::make_unique<Column>(u"Qto", u"Volume", Type::Property));
    column->grouping = column->aggregation = column->dontDistinct = true;
    column->width = 80;
    column->unit.setNewUnit("m3");
    column->gradient.type = predicate::GradientType::List;
    column->gradient.points.emplace_back(viewer::Color{1, 2, 3, 0}, 1.0, u"a");
    // A list gradient finds colours by text through colorMap, so the map is brought up to date
    // after the points change.
    column->gradient.updateColorMap();

    Columns copy;
    // The target starts with a column of its own, to show that copyFrom replaces the list and does
    // not append to it.
    copy.add(std::make_unique<Column>(u"", u"gone", Type::Material));
    copy.copyFrom(source);
    ASSERT_EQ(copy.size(), 1u);
    const Column& copied = copy[0];
    // The copy owns a separate column, so editing one list leaves the other alone.
    EXPECT_NE(&copied, column);
    EXPECT_EQ(copied.name, u"Volume");
    EXPECT_EQ(copied.set, u"Qto");
    EXPECT_TRUE(copied.grouping && copied.aggregation && copied.dontDistinct);
    EXPECT_EQ(copied.width, 0);
    EXPECT_EQ(copied.unit.text, "");
    EXPECT_EQ(copied.gradient.type, predicate::GradientType::List);
    ASSERT_EQ(copied.gradient.points.size(), 1u);
    EXPECT_EQ(copied.gradient.points[0].text, u"a");
    EXPECT_EQ(copied.gradient.colorMap.count(u"a"), 1u);
}

TEST(Columns, SheetColumnsNameTheSetAndUnitsStartAgain) {
    Columns columns;
    columns.add(std::make_unique<Column>(u"Qto", u"Volume", Type::Property))->unit.setNewUnit("m3");
    columns.add(std::make_unique<Column>(u"", u"Name", Type::Property));
    xls::Sheet sheet;
    columns.createSheetColumns(sheet);
    ASSERT_EQ(sheet.columns.size(), 2u);
    // Sheet captions differ from getCaption: the unit is missing although "m3" was set, and a
    // column without a set still shows its brackets, as "()".
    EXPECT_EQ(sheet.columns[0].caption, u"Volume\n(Qto)");
    EXPECT_EQ(sheet.columns[1].caption, u"Name\n()");
    // The root row gets one cell per column at the same time.
    EXPECT_EQ(sheet.root.cells.size(), 2u);
    // Both text and pointer are reset, so a unit left from an earlier build cannot head the column
    // in the next.
    EXPECT_EQ(columns[0].unit.text, "");
    EXPECT_EQ(columns[0].unit.last, nullptr);
}

} // namespace column_test

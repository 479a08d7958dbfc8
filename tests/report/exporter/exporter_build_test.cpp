// Building reports on a small hand-written model through the real host:
// rows, grouping and its colours, values from several sets and with units,
// distinct rows, sums and totals, selector and gradient colours, materials,
// classifications and the project files.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "platform/win/code_page.h"
#include "report/exporter/exporter.h"
#include "report/objects/info.h"
#include "report/predicate/predicate_with_value.h"
#include "tests/common/temp_dir.h"
#include "tests/report/report_host.h"
#include "tests/report/sheet_text.h"

namespace exporter_build_test {

using exporter::Column;
using exporter::Exporter;
using exporter::Type;
using report_test::sheetText;

struct ColumnCase {
    const char16_t* set;
    const char16_t* name;
    Type type = Type::Property;
    bool grouping = false;
    bool aggregation = false;
    bool dontDistinct = false;
};

std::unique_ptr<predicate::Entity> entity(const char16_t* type) {
    auto condition = std::make_unique<predicate::Entity>();
    condition->setValue(type);
    return condition;
}

class Build : public ::testing::Test {
protected:
    void SetUp() override { report_test::openModel(report_test::fixture("report/building.ifc")); }

    // A template over the walls and doors (W1, W2, W3, D1, D2 in model
    // order) with these columns and every option at its default.
    static std::unique_ptr<Exporter> over(std::initializer_list<ColumnCase> cases) {
        auto exporter = std::make_unique<Exporter>();
        exporter->selector.mode = predicate::Mode::Custom;
        exporter->selector.include.clear();
        exporter->selector.include.insert(0, entity(u"IfcWall"));
        exporter->selector.include.insert(1, entity(u"IfcDoor"));
        exporter->columns.clear();
        for (const ColumnCase& c : cases) {
            Column* column = exporter->columns.add(std::make_unique<Column>(c.set, c.name, c.type));
            column->grouping = c.grouping;
            column->aggregation = c.aggregation;
            column->dontDistinct = c.dontDistinct;
        }
        return exporter;
    }

    static uint64_t idOf(const char* guid) { return report_test::host().find_object(guid); }
    static uint64_t w1() { return idOf("0000000000000000000030"); }
    static uint64_t w2() { return idOf("0000000000000000000031"); }
    static uint64_t d1() { return idOf("0000000000000000000033"); }
    static uint64_t d2() { return idOf("0000000000000000000034"); }
};

TEST_F(Build, WithoutGroupingTheRowsStandInObjectOrder) {
    const auto report = over({{u"Pset_A", u"Kind"}, {u"Pset_A", u"Height"}});
    report->createSheet();
    EXPECT_FALSE(report->needRefresh);
    EXPECT_EQ(sheetText(report->sheet), "R0  |  |  | 5\n"
                                        "D1 1 | brick | 2 |\n"
                                        "D1 2 | brick | 2.5 |\n"
                                        "D1 3 | brick | 2 |\n"
                                        "D1 4 | wood | 2 |\n"
                                        "D1 5 | wood | 2 |\n");
    EXPECT_EQ(report->sheet.columns[1].caption, u"Height\n(Pset_A)");
    EXPECT_EQ(report->objects.size(), 5u);
    EXPECT_EQ(report->rows.size(), 5u);
    EXPECT_EQ(report->rows[0]->objectId, w1());
    EXPECT_EQ(report->getRowByObjectId(w2()), report->rows[1]);
    EXPECT_EQ(report->getRowByObjectId(12345), nullptr);
    EXPECT_EQ(report->sheet.getRowCount(), 5);

    // With extra spacing the root gets one spacing row after them; every
    // build starts from scratch.
    report->extraSpacing = true;
    report->createSheet();
    EXPECT_EQ(report->sheet.getRowCount(), 6);
    EXPECT_EQ(report->sheet.root.spacingRow, report->sheet.root.last_child);
    EXPECT_EQ(report->sheet.root.get_children_count(), 6u);
}
TEST_F(Build, GroupRowsHoldTheirValueInBoldOnTheLevelsThemeColours) {
    const auto report = over({{u"Pset_A", u"Kind", Type::Property, true}, {u"Pset_A", u"Height"}});
    report->createSheet();
    EXPECT_EQ(sheetText(report->sheet), "R0  |  |  | 5\n"
                                        "G1 1 | brick |  | 3\n"
                                        "D2 1.1 | brick | 2 |\n"
                                        "D2 1.2 | brick | 2.5 |\n"
                                        "D2 1.3 | brick | 2 |\n"
                                        "G1 2 | wood |  | 2\n"
                                        "D2 2.1 | wood | 2 |\n"
                                        "D2 2.2 | wood | 2 |\n");
    const xls::Row& group = *report->sheet.root.firstChild();
    EXPECT_TRUE(group.cells[0].bold);
    EXPECT_FALSE(group.cells[1].bold);
    for (const xls::Cell* cell :
         {&group.numberCell, &group.countCell, &group.cells[0], &group.cells[1]}) {
        EXPECT_EQ(cell->backgroundColor, 0xDEF1EBu);
        EXPECT_EQ(cell->textColor, 0u);
        EXPECT_EQ(cell->borders[xls::Cell::Left].style, 1);
        EXPECT_EQ(cell->borders[xls::Cell::Left].color, 0xBCE4D8u);
        EXPECT_EQ(cell->borders[xls::Cell::Right].color, 0xBCE4D8u);
        EXPECT_EQ(cell->borders[xls::Cell::Bottom].color, 0xBCE4D8u);
        EXPECT_EQ(cell->borders[xls::Cell::Top].style, 2);
        EXPECT_EQ(cell->borders[xls::Cell::Top].color, 0x9BD7C4u);
    }
    // Data rows take no theme colours of their own.
    EXPECT_EQ(group.firstChild()->cells[0].backgroundColor, xls::NoColor);

    // Two levels: the outer groups one shade darker, and a group row shows
    // the values of every level down to its own.
    report->columns[1].grouping = true;
    report->theme = exporter::Theme::Blue;
    report->createSheet();
    EXPECT_EQ(sheetText(report->sheet), "R0  |  |  | 5\n"
                                        "G1 1 | brick |  | 3\n"
                                        "G2 1.1 | brick | 2 | 2\n"
                                        "D3 1.1.1 | brick | 2 |\n"
                                        "D3 1.1.2 | brick | 2 |\n"
                                        "G2 1.2 | brick | 2.5 | 1\n"
                                        "D3 1.2.1 | brick | 2.5 |\n"
                                        "G1 2 | wood |  | 2\n"
                                        "G2 2.1 | wood | 2 | 2\n"
                                        "D3 2.1.1 | wood | 2 |\n"
                                        "D3 2.1.2 | wood | 2 |\n");
    const xls::Row& outer = *report->sheet.root.firstChild();
    EXPECT_EQ(outer.cells[0].backgroundColor, 0xE4CCB8u);
    EXPECT_EQ(outer.cells[0].borders[xls::Cell::Top].color, 0xB88D6Au);
    EXPECT_EQ(outer.firstChild()->cells[0].backgroundColor, 0xF1E6DCu);
    EXPECT_TRUE(outer.firstChild()->cells[0].bold && outer.firstChild()->cells[1].bold);

    // Three levels in green: the innermost groups on level 1's colour, the
    // outermost on level 3's.
    report->columns.add(std::make_unique<Column>(u"Pset_A", u"Length", Type::Property))->grouping =
        true;
    report->theme = exporter::Theme::Green;
    report->createSheet();
    const xls::Row* level = report->sheet.root.firstChild();
    for (const uint32_t background : {0x9BD7C4u, 0xBCE4D8u, 0xDEF1EBu}) {
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->objectId, 0u);
        EXPECT_EQ(level->numberCell.backgroundColor, background) << level->level;
        EXPECT_EQ(level->cells[2].backgroundColor, background) << level->level;
        level = level->firstChild();
    }
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level->objectId, 0u); // the data rows below the innermost group
    report->columns.items.pop_back();

    // A theme that is none of the five gives the group rows no colours.
    report->theme = static_cast<exporter::Theme>(9);
    report->createSheet();
    const xls::Row& plain = *report->sheet.root.firstChild();
    EXPECT_EQ(plain.cells[0].backgroundColor, xls::NoColor);
    EXPECT_EQ(plain.cells[0].borders[xls::Cell::Top].color, xls::NoColor);
    EXPECT_EQ(plain.cells[0].textColor, 0u);
}

TEST_F(Build, AColumnOfAnySetCollectsTheValueOfEverySet) {
    const auto report = over({{u"", u"Kind"}, {u"Pset_B", u"Kind"}, {u"Pset_A", u"Fire"}});
    report->createSheet();
    EXPECT_EQ(sheetText(report->sheet), "R0  |  |  |  | 5\n"
                                        "D1 1 | brick; load-bearing | load-bearing |  |\n"
                                        "D1 2 | brick |  |  |\n"
                                        "D1 3 | brick |  |  |\n"
                                        "D1 4 | wood |  |  |\n"
                                        "D1 5 | wood |  | yes |\n");
}

TEST_F(Build, ColumnsOfOneNameInTwoSetsTakeEachItsOwnSet) {
    const auto report = over({{u"Pset_B", u"Kind"}, {u"Pset_A", u"Kind"}, {u"Pset_C", u"Kind"}});
    report->createSheet();
    // W1 has a kind in both sets, the others only in Pset_A; no object has
    // Pset_C.
    EXPECT_EQ(sheetText(report->sheet), "R0  |  |  |  | 5\n"
                                        "D1 1 | load-bearing | brick |  |\n"
                                        "D1 2 |  | brick |  |\n"
                                        "D1 3 |  | brick |  |\n"
                                        "D1 4 |  | wood |  |\n"
                                        "D1 5 |  | wood |  |\n");
}

TEST_F(Build, TheFirstUnitHeadsTheColumnAndOthersStayWithTheirValues) {
    const auto report = over({{u"Pset_A", u"Length", Type::Property, false, true}});
    report->createSheet();
    EXPECT_EQ(sheetText(report->sheet), "R0  | 6(!) | 5\n"
                                        "D1 1 | 3 |\n"
                                        "D1 2 | 2500 mm(!) |\n"
                                        "D1 3 | 3 |\n"
                                        "D1 4 |  |\n"
                                        "D1 5 |  |\n");
    EXPECT_EQ(report->columns[0].unit.text, "m");
    EXPECT_EQ(report->columns[0].getCaption(), u"\u2211 Length\n(Pset_A)\n[m]");
    // Units are found anew by each build.
    report->selector.include.remove(0); // the doors only: no lengths
    report->createSheet();
    EXPECT_EQ(report->columns[0].unit.text, "");
}

// The host gives an empty unit text for a value without a unit: such a value
// stays a number beside values that came with a unit, and leaves the
// column's unit alone.
TEST(AddCell, AnEmptyUnitTextIsNoUnit) {
    Exporter report;
    report.columns.clear();
    report.columns.add(std::make_unique<Column>(u"", u"Length", Type::Property));
    viewer::PropertySetData metres{};
    metres.kind = viewer::PropertyRow;
    metres.name = u"Length";
    metres.value_type = viewer::RealValue;
    metres.number = 3;
    metres.unit = "m";
    viewer::PropertySetData plain = metres;
    plain.number = 4;
    plain.unit = "";
    xls::Row first(1, 5), second(1, 6);
    report.addCell(first, 0, metres);
    report.addCell(second, 0, plain);
    EXPECT_EQ(second.cells[0].value.type, xls::Value::Number);
    EXPECT_EQ(second.cells[0].value.number, 4);
    EXPECT_EQ(report.columns[0].unit.text, "m");
    // A unit that differs from the column's goes into the value's text.
    plain.unit = "mm";
    report.addCell(second, 0, plain);
    EXPECT_EQ(second.cells[0].value.toString(), u"4 mm");
}

TEST_F(Build, DistinctRowsKeepDifferentNumbersApartThatTheHashTakesAsOne) {
    const auto report = over({{u"Pset_A", u"Kind"},
                              {u"Pset_A", u"Height"},
                              {u"Pset_A", u"Area", Type::Property, false, true, true}});
    report->distinct = true;
    report->createSheet();
    EXPECT_EQ(sheetText(report->sheet), "R0  |  |  | 14(!) | 5\n"
                                        "U1 1 | brick | 2 | 6(!) | 2\n"
                                        "F2 1.1 | brick | 2 | n/a(!) |\n"
                                        "D1 2 | brick | 2.5 | 4.5 | 1\n"
                                        "U1 3 | wood | 2 | 3.5 | 2\n"
                                        "F2 3.1 | wood | 2 | 1.5 |\n");
    // The row hash takes 2.0 and 2.5 alike; the values keep the rows apart.
    EXPECT_EQ(report->createHashForRow(*report->rows[0]),
              report->createHashForRow(*report->rows[1]));
    // A folded object is shown by the row it was folded into.
    EXPECT_EQ(report->getRowByObjectId(d2()), report->getRowByObjectId(d1()));
    EXPECT_EQ(report->getRowByObjectId(d1())->objectId, d1());
    EXPECT_EQ(report->getRowByObjectId(w2())->objectId, w2());

    // Without dontDistinct the areas tell every row apart; each row is still
    // a distinct row of its own and counts 1.
    report->columns[2].dontDistinct = false;
    report->createSheet();
    EXPECT_EQ(sheetText(report->sheet), "R0  |  |  | 14(!) | 5\n"
                                        "D1 1 | brick | 2 | 6 | 1\n"
                                        "D1 2 | brick | 2.5 | 4.5 | 1\n"
                                        "D1 3 | brick | 2 | n/a(!) | 1\n"
                                        "D1 4 | wood | 2 | 2 | 1\n"
                                        "D1 5 | wood | 2 | 1.5 | 1\n");
}

TEST_F(Build, DistinctRowsWithinGroupsAndSummaryRowsBelowThem) {
    const auto report = over({{u"Pset_A", u"Kind", Type::Property, true},
                              {u"Pset_A", u"Height"},
                              {u"Pset_A", u"Area", Type::Property, false, true, true}});
    report->distinct = true;
    report->summaryOnTop = false;
    report->extraSpacing = true;
    report->createSheet();
    EXPECT_EQ(sheetText(report->sheet), "R0  |  |  |  | 5\n"
                                        "G1 1 | brick |  |  | 3\n"
                                        "U2 1.1 | brick | 2 | 6 | 2\n"
                                        "F3 1.1.1 | brick | 2 | n/a(!) |\n"
                                        "S3  |  |  | 6(!) |\n"
                                        "D2 1.2 | brick | 2.5 | 4.5 | 1\n"
                                        "S2  |  |  | 10.5(!) |\n"
                                        "E2  |  |  |  |\n"
                                        "G1 2 | wood |  |  | 2\n"
                                        "U2 2.1 | wood | 2 | 3.5 | 2\n"
                                        "F3 2.1.1 | wood | 2 | 1.5 |\n"
                                        "S3  |  |  | 3.5 |\n"
                                        "S2  |  |  | 3.5 |\n"
                                        "E2  |  |  |  |\n"
                                        "S1  |  |  | 14(!) |\n"
                                        "E1  |  |  |  |\n");
    // The totals stand in the root's summary row, on the total colour and
    // without borders; the root itself is white.
    const xls::Row& root = report->sheet.root;
    ASSERT_NE(root.summaryRow, nullptr);
    EXPECT_EQ(root.summaryRow->next, root.spacingRow);
    EXPECT_EQ(root.summaryRow->cells[2].backgroundColor, 0xF1D9C5u);
    EXPECT_EQ(root.summaryRow->numberCell.backgroundColor, 0xF1D9C5u);
    EXPECT_EQ(root.summaryRow->countCell.backgroundColor, 0xF1D9C5u);
    EXPECT_EQ(root.summaryRow->cells[2].borders[xls::Cell::Top].style, 0);
    EXPECT_EQ(root.numberCell.backgroundColor, 0xFFFFFFu);
    EXPECT_EQ(root.cells[0].backgroundColor, 0xFFFFFFu);
    // A group's summary row carries the group's colours, its heavy top
    // border at the bottom.
    const xls::Row& group = *root.firstChild();
    const xls::Cell& sum = group.summaryRow->cells[2];
    EXPECT_EQ(sum.backgroundColor, 0xDEF1EBu);
    EXPECT_EQ(sum.borders[xls::Cell::Bottom].style, 2);
    EXPECT_EQ(sum.borders[xls::Cell::Bottom].color, 0x9BD7C4u);
    EXPECT_EQ(sum.borders[xls::Cell::Top].style, 1);
}

TEST_F(Build, TotalsOnTopStandInTheRootOnTheTotalColour) {
    const auto report = over({{u"Pset_A", u"Kind", Type::Property, true},
                              {u"Pset_A", u"Area", Type::Property, false, true}});
    report->createSheet();
    EXPECT_EQ(sheetText(report->sheet), "R0  |  | 14(!) | 5\n"
                                        "G1 1 | brick | 10.5(!) | 3\n"
                                        "D2 1.1 | brick | 6 |\n"
                                        "D2 1.2 | brick | 4.5 |\n"
                                        "D2 1.3 | brick | n/a(!) |\n"
                                        "G1 2 | wood | 3.5 | 2\n"
                                        "D2 2.1 | wood | 2 |\n"
                                        "D2 2.2 | wood | 1.5 |\n");
    const xls::Row& root = report->sheet.root;
    EXPECT_EQ(root.summaryRow, nullptr);
    EXPECT_EQ(root.numberCell.backgroundColor, 0xF1D9C5u);
    EXPECT_EQ(root.countCell.backgroundColor, 0xF1D9C5u);
    EXPECT_EQ(root.cells[1].backgroundColor, 0xF1D9C5u);
    EXPECT_EQ(root.cells[1].borders[xls::Cell::Left].style, 0);
    // A group's sum takes the group's text colour unless it is a warning.
    const xls::Row& wood = *root.firstChild()->nextRow();
    EXPECT_FALSE(wood.cells[1].warning);
    EXPECT_EQ(wood.cells[1].textColor, 0u);

    // With extra spacing only the innermost groups get spacing rows.
    report->extraSpacing = true;
    report->createSheet();
    EXPECT_EQ(report->sheet.root.spacingRow, nullptr);
    EXPECT_NE(report->sheet.root.firstChild()->spacingRow, nullptr);
}

TEST_F(Build, RowsTakeTheColourOfTheirSelectorCondition) {
    const auto report = over({{u"Pset_A", u"Kind"}});
    report->selector.include.get(0)->color.color = viewer::Color{255, 0, 0, 128};
    report->createSheet();
    EXPECT_EQ(report->getRowByObjectId(w1())->color, 0x0000FFu);
    EXPECT_EQ(report->getRowByObjectId(w2())->color, 0x0000FFu);
    EXPECT_EQ(report->getRowByObjectId(d1())->color, xls::NoColor);
    EXPECT_EQ(report->rowColorMap.at(w1()).color, 0x800000FFu);
}

TEST_F(Build, GradientsColourTheCellsOfTheirColumn) {
    const auto report = over({{u"Pset_A", u"Height"}, {u"Pset_A", u"Kind"}});
    predicate::Gradient& gradient = report->columns[0].gradient;
    gradient.points.emplace_back(viewer::Color{255, 255, 255, 0}, 2.0);
    gradient.points.emplace_back(viewer::Color{0, 0, 0, 0}, 3.0);
    predicate::Gradient& kinds = report->columns[1].gradient;
    kinds.type = predicate::GradientType::List;
    kinds.points.emplace_back(viewer::Color{0, 0, 200, 0}, predicate::Point::NoValue, u"wood");
    kinds.points.emplace_back(viewer::Color{0, 0, 0, 0}, predicate::Point::NoValue, u"");
    kinds.updateColorMap();
    report->createSheet();
    const xls::Cell& two = report->getRowByObjectId(w1())->cells[0];
    EXPECT_EQ(two.gradientBackgroundColor, 0xFFFFFFu);
    EXPECT_EQ(two.gradientTextColor, 0u);
    const xls::Cell& half = report->getRowByObjectId(w2())->cells[0];
    EXPECT_EQ(half.gradientBackgroundColor, 0x7F7F7Fu);
    EXPECT_EQ(half.gradientTextColor, 0xFFFFFFu); // luminance just below one half
    EXPECT_EQ(report->getRowByObjectId(d1())->cells[1].gradientBackgroundColor, 0xC80000u);
    EXPECT_EQ(report->getRowByObjectId(w1())->cells[1].gradientBackgroundColor, xls::NoColor);
    EXPECT_EQ(report->getRowByObjectId(w1())->cells[1].gradientTextColor, xls::NoColor);
}

TEST_F(Build, MaterialsAndClassificationReferences) {
    const auto report = over({{u"", u"", Type::Material},
                              {u"", u"Uniclass", Type::Classification},
                              {u"", u"OmniClass", Type::Classification},
                              {u"", u"Materials", Type::Material}});
    report->createSheet();
    EXPECT_EQ(sheetText(report->sheet),
              "R0  |  |  |  |  | 5\n"
              "D1 1 | Brick | Ss_99 Other systems | 21-02 Walls | Brick |\n"
              "D1 2 | Brick | Ss_25 Wall systems |  | Brick |\n"
              "D1 3 | Brick; Plaster | Ss_25 Wall systems |  | Brick; Plaster |\n"
              "D1 4 | Oak | Ss_30 Door systems |  | Oak |\n"
              "D1 5 |  |  |  |  |\n");
}

// A reference without code and name gives the empty text, like an object
// without a reference there: grouped by the classification, they are one
// group, labelled as an empty value is. A reference without a code is its
// name alone.
TEST_F(Build, AReferenceWithoutCodeAndNameGroupsWithTheObjectsWithoutOne) {
    std::string model = read_file(report_test::fixture("report/building.ifc"));
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"'Ss_30','Door systems'", "$,' '"},
          {"'21-02','Walls'", "' ','Walls'"}}) {
        ASSERT_NE(model.find(from), std::string::npos) << from;
        model.replace(model.find(from), from.size(), to);
    }
    TempDir folder;
    report_test::openModel(folder.write("blank.ifc", model).string());
    const auto report = over({{u"", u"Uniclass", Type::Classification, true},
                              {u"", u"OmniClass", Type::Classification}});
    report->createSheet();
    EXPECT_EQ(sheetText(report->sheet), "R0  |  |  | 5\n"
                                        "G1 1 |  |  | 2\n"
                                        "D2 1.1 |  |  |\n"
                                        "D2 1.2 |  |  |\n"
                                        "G1 2 | Ss_25 Wall systems |  | 2\n"
                                        "D2 2.1 | Ss_25 Wall systems |  |\n"
                                        "D2 2.2 | Ss_25 Wall systems |  |\n"
                                        "G1 3 | Ss_99 Other systems |  | 1\n"
                                        "D2 3.1 | Ss_99 Other systems | Walls |\n");
    // The doors: D1's reference has neither code nor name, D2 has none.
    EXPECT_EQ(report->getRowByObjectId(d1())->parentRow(),
              report->getRowByObjectId(d2())->parentRow());
    EXPECT_TRUE(report->getRowByObjectId(d1())->parentRow()->cells[0].value.toString().empty());
}

TEST_F(Build, ColumnsThatMatchNothingStayEmpty) {
    // The default columns, in a set that no object has.
    Exporter report;
    for (size_t i = 0; i < report.columns.size(); ++i)
        report.columns[i].set = u"No such set";
    report.createSheet();
    EXPECT_EQ(report.rows.size(), objectsInfo.allObjects.size());
    ASSERT_EQ(report.sheet.root.get_children_count(), 1u);
    const xls::Row& group = *report.sheet.root.firstChild();
    EXPECT_EQ(group.cells[0].value.type, xls::Value::Empty);
    EXPECT_EQ(group.countCell.value.number, double(objectsInfo.allObjects.size()));
}

TEST_F(Build, EachProjectFileHasOnlyItsOwnTexts) {
    report_test::openModel(report_test::fixture("report/project_b.ifc"), true);
    Exporter report;
    // The host names each file by its path and the time stamp of its header.
    const UnicodeString building = win::utf8_to_wide(report_test::fixture("report/building.ifc"));
    const exporter::ProjectInfo* first = report.getFirstProjectInfo();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fileName, building);
    EXPECT_EQ(first->timeStamp, u"2024-01-01T00:00:00");
    const exporter::ProjectInfo* second = report.getNextProjectInfo();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->fileName, win::utf8_to_wide(report_test::fixture("report/project_b.ifc")));
    EXPECT_EQ(second->timeStamp, u"2024-02-02T08:30:00");
    EXPECT_EQ(report.getNextProjectInfo(), nullptr);
    EXPECT_EQ(report.getNextProjectInfo(), nullptr);
    ASSERT_NE(report.getFirstProjectInfo(), nullptr);
    EXPECT_EQ(report.projectInformation.fileName, building);
}

// A project record whose object has no "FileName" or "Time Stamp" gets empty
// texts, not those of the record before. The host gives both to every file
// it loads, so the wall W1 (the viewer's set without them) stands in for
// such a project after the building's.
TEST_F(Build, ATextAProjectLacksIsNotTakenFromTheOneBefore) {
    ASSERT_EQ(objectsInfo.projectInformationObjects.size(), 1u);
    objectsInfo.projectInformationObjects.push_back(w1());
    Exporter report;
    const exporter::ProjectInfo* first = report.getFirstProjectInfo();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fileName, win::utf8_to_wide(report_test::fixture("report/building.ifc")));
    EXPECT_EQ(first->timeStamp, u"2024-01-01T00:00:00");
    const exporter::ProjectInfo* second = report.getNextProjectInfo();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->fileName, u"");
    EXPECT_EQ(second->timeStamp, u"");
    EXPECT_EQ(report.getNextProjectInfo(), nullptr);
}

// Lengths as modelling programs write them: 4199.999999999958 and
// 4200.000000000004 are both 4200 as shown and hashed, so they are one group,
// one sort key and one distinct row.
class NoisyBuild : public Build {
protected:
    void SetUp() override {
        report_test::openModel(report_test::fixture("report/noisy_lengths.ifc"));
    }
};

TEST_F(NoisyBuild, NumbersThatShowAlikeFallIntoOneGroup) {
    const auto report = over({{u"Qto_WallBaseQuantities", u"Length", Type::Property, true}});
    report->createSheet();
    EXPECT_EQ(sheetText(report->sheet), "R0  |  | 4\n"
                                        "G1 1 | 3000 | 1\n"
                                        "D2 1.1 | 3000 |\n"
                                        "G1 2 | 4200 | 3\n"
                                        "D2 2.1 | 4200 |\n"
                                        "D2 2.2 | 4200 |\n"
                                        "D2 2.3 | 4200 |\n");
    // The rows of the group in object order; the group row shows the value
    // of its first row.
    const xls::Row& group = *report->sheet.root.firstChild()->nextRow();
    std::vector<uint64_t> ids;
    for (const xls::Row* row = group.firstChild(); row; row = row->nextRow())
        ids.push_back(row->objectId);
    EXPECT_EQ(ids,
              (std::vector<uint64_t>{idOf("0000000000000000000030"), idOf("0000000000000000000031"),
                                     idOf("0000000000000000000032")}));
    EXPECT_EQ(group.cells[0].value.number, 4199.999999999958);

    // Without grouping, distinct rows fold the three as well.
    report->columns[0].grouping = false;
    report->distinct = true;
    report->createSheet();
    report->sheet.sortByColumn(0, false);
    EXPECT_EQ(sheetText(report->sheet), "R0  |  | 4\n"
                                        "U1 1 | 4200 | 3\n"
                                        "F2 1.1 | 4200 |\n"
                                        "F2 1.2 | 4200 |\n"
                                        "D1 2 | 3000 | 1\n");
}

} // namespace exporter_build_test

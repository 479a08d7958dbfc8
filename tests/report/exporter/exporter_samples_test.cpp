// Reports on the sample models, built through the real host binding from the
// templates in tests/data/report/templates and compared with the text goldens
// in tests/data/report/golden (TAVRO_UPDATE_GOLDENS=1 rewrites them). The
// group counts and sums are checked once more against the host's model
// dump, independently of the report code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/win/code_page.h"
#include "report/exporter/exporter.h"
#include "tests/common/golden.h"
#include "tests/common/model_dump.h"
#include "tests/common/temp_dir.h"
#include "tests/report/report_host.h"
#include "tests/report/sheet_text.h"

namespace exporter_samples_test {

using exporter::Exporter;

// Opens the sample model and builds the report of the template.
std::unique_ptr<Exporter> build(const std::string& model, const std::string& name) {
    // The model is opened before the sheet is built and stays open in the host afterwards, which
    // is why the tests call dump_model() only after build: report and dump then describe the same
    // model.
    report_test::openModel(report_test::example(model));
    auto report = std::make_unique<Exporter>();
    const std::string path = report_test::fixture("report/templates/" + name + ".xml");
    // EXPECT and not ASSERT, since googletest's ASSERT macros cannot leave a function that returns
    // a value. After a failed load the function goes on, and the printed path tells which template
    // was meant.
    EXPECT_TRUE(report->loadFromFile(win::utf8_to_wide(path))) << path;
    report->createSheet();
    return report;
}

// The captions (their lines joined by " / "), then the rows.
std::string reportText(Exporter& report) {
    std::string header = "#";
    for (size_t i = 0; i < report.columns.size(); ++i) {
        std::string caption = win::wide_to_utf8(report.columns[i].getCaption());
        // The search starts again from the front after each replacement and ends because " / "
        // brings in no new line break. A caption "Area\nnet" becomes "Area / net", so each caption
        // stays on the header's single line.
        for (size_t at; (at = caption.find('\n')) != std::string::npos;)
            caption.replace(at, 1, " / ");
        header += " | " + caption;
    }
    return header + "\n" + report_test::sheetText(report.sheet);
}

TEST(ReportSamples, GoldenReports) {
    const struct {
        const char* model;
        const char* name;
    } cases[] = {
        {"ifc4-fzk-haus.ifc", "fzk_doors_by_storey"},
        {"ifc4-fzk-haus.ifc", "fzk_walls_by_type"},
        {"ifc2x3-duplex-apartment.ifc", "duplex_walls_by_reference"},
        {"ifc4-fzk-haus.ifc", "fzk_distinct_heights"},
    };
    for (const auto& c : cases) {
        const auto report = build(c.model, c.name);
        const std::string text = reportText(*report);
        // An empty result of Compare stands for a match. With EXPECT a mismatch in one template
        // does not stop the remaining ones from being compared.
        EXPECT_EQ(golden::Compare(text, std::string("report/golden/") + c.name + ".txt"), "")
            << c.name;
    }
}

// The objects of the dump with that entity (any of them).
std::map<uint64_t, const dump::Object*> objectsOf(const dump::Model& model,
                                                  const std::set<std::string>& entities) {
    // The pointers lead into model.objects, so the model must outlive the returned map.
    std::map<uint64_t, const dump::Object*> found;
    for (const auto& [id, object] : model.objects)
        if (entities.count(object.entity)) found[id] = &object;
    return found;
}

// The dump's number of the property of that set; NaN when there is none.
double numberOf(const dump::Object& object, const std::string& set, const std::string& name) {
    // The first match wins, and a text property of the same name is passed over. NaN spreads
    // through any sum it is added to and fails EXPECT_NEAR, so a missing quantity cannot pass for
    // zero.
    for (const dump::Property& p : object.properties)
        if (p.set == set && p.name == name && p.type != "text") return p.number;
    return std::nan("");
}

// Takes the text of a property whatever its type, so a numeric height can serve as a group key as
// well. An object without the property gets the empty text and is counted under that key.
std::string textOf(const dump::Object& object, const std::string& set, const std::string& name) {
    for (const dump::Property& p : object.properties)
        if (p.set == set && p.name == name) return p.text;
    return {};
}

// Count and sums of one group.
struct Totals {
    int count = 0;
    // Which quantities these are is up to the test: area and volume for walls, and left at zero on
    // both sides where only counts matter.
    double first = 0, second = 0;
};

void expectTotals(const std::map<std::string, Totals>& report,
                  const std::map<std::string, Totals>& dumped) {
    // Equal sizes, together with every dumped group being found in the report, mean that both maps
    // hold the same keys. A failing ASSERT leaves only this function; the calling test carries on.
    ASSERT_EQ(report.size(), dumped.size());
    for (const auto& [group, totals] : dumped) {
        ASSERT_TRUE(report.count(group)) << group;
        EXPECT_EQ(report.at(group).count, totals.count) << group;
        // The tolerance allows for rounding, as the report and the dump need not add up the values
        // in the same order.
        EXPECT_NEAR(report.at(group).first, totals.first, 1e-6) << group;
        EXPECT_NEAR(report.at(group).second, totals.second, 1e-6) << group;
    }
}

TEST(ReportSamples, HouseDoorsFallIntoTheirStoreys) {
    const auto report = build("ifc4-fzk-haus.ifc", "fzk_doors_by_storey");
    const dump::Model model(report_test::host().dump_model());
    // Keyed by the storey's name, because that text is what the group row shows in its first cell.
    std::map<std::string, Totals> dumped;
    for (const auto& [id, door] : objectsOf(model, {"IfcDoor"}))
        ++dumped[model.objects.at(door->storey).name].count;
    // Without doors in the dump, an empty report would compare as equal and the test would prove
    // nothing.
    ASSERT_FALSE(dumped.empty());

    std::map<std::string, Totals> grouped;
    for (xls::Row* group = report->sheet.root.firstChild(); group; group = group->nextRow()) {
        const std::string storey = win::wide_to_utf8(group->cells[0].value.text);
        grouped[storey].count = int(group->countCell.value.number);
        // Every door of the group stands in the storey that holds it.
        for (xls::Row* door = group->firstChild(); door; door = door->nextRow())
            EXPECT_EQ(model.objects.at(model.objects.at(door->objectId).storey).name, storey);
    }
    expectTotals(grouped, dumped);
    // The root's own count cell covers the whole report, so it must equal the number of doors over
    // all storeys.
    EXPECT_EQ(report->sheet.root.countCell.value.number,
              double(objectsOf(model, {"IfcDoor"}).size()));
}

TEST(ReportSamples, HouseWallsSumTheirQuantitiesByType) {
    const auto report = build("ifc4-fzk-haus.ifc", "fzk_walls_by_type");
    const dump::Model model(report_test::host().dump_model());
    // The entity name is compared as exact text, so a standard-case wall is not found under
    // "IfcWall" and has to be named too.
    const auto walls = objectsOf(model, {"IfcWall", "IfcWallStandardCase"});
    std::map<std::string, Totals> dumped;
    for (const auto& [id, wall] : walls) {
        ASSERT_FALSE(wall->type_name.empty()) << id;
        Totals& totals = dumped[wall->type_name];
        ++totals.count;
        totals.first += numberOf(*wall, "BaseQuantities", "NetSideArea");
        totals.second += numberOf(*wall, "BaseQuantities", "NetVolume");
    }
    // Two types give two expected groups. The loop below relies on each thickness belonging to
    // just one of them.
    ASSERT_EQ(dumped.size(), 2u);

    // The report groups by the walls' thickness; each group holds the walls
    // of one type.
    std::map<std::string, Totals> grouped;
    for (xls::Row* group = report->sheet.root.firstChild(); group; group = group->nextRow()) {
        // The group row shows a thickness and no type name, so the type is looked up through the
        // walls below it. Exactly one must come out, as it becomes the key that is compared with
        // the dump.
        std::set<std::string> types;
        for (xls::Row* wall = group->firstChild(); wall; wall = wall->nextRow())
            types.insert(model.objects.at(wall->objectId).type_name);
        ASSERT_EQ(types.size(), 1u);
        EXPECT_FALSE(group->cells[2].warning);
        // Here the sums are read from the group row itself, unlike in the duplex test, where they
        // stand in a separate summary row.
        grouped[*types.begin()] = {int(group->countCell.value.number), group->cells[2].value.number,
                                   group->cells[3].value.number};
    }
    expectTotals(grouped, dumped);
    EXPECT_EQ(report->columns[2].unit.text, "m²");
    EXPECT_EQ(report->columns[3].unit.text, "m³");
}

TEST(ReportSamples, DuplexWallsSumTheRevitDimensionsByReference) {
    const auto report = build("ifc2x3-duplex-apartment.ifc", "duplex_walls_by_reference");
    const dump::Model model(report_test::host().dump_model());
    std::map<std::string, Totals> dumped;
    int withoutArea = 0;
    for (const auto& [id, wall] : objectsOf(model, {"IfcWall", "IfcWallStandardCase"})) {
        Totals& totals = dumped[textOf(*wall, "Pset_WallCommon", "Reference")];
        ++totals.count;
        // The area is tested for NaN before it is added, since one missing value would turn the
        // whole group's sum into NaN. The volume is added unchecked, so every wall is expected to
        // have one.
        const double area = numberOf(*wall, "PSet_Revit_Dimensions", "Area");
        if (std::isnan(area))
            ++withoutArea;
        else
            totals.first += area;
        totals.second += numberOf(*wall, "PSet_Revit_Dimensions", "Volume");
    }
    // Makes sure the sample really holds the special case that the empty cell check at the end
    // depends on.
    EXPECT_EQ(withoutArea, 1);

    // Sums stand in the summary rows below the groups; a wall without an
    // area leaves its cell empty and its group's sum without a warning.
    std::map<std::string, Totals> grouped;
    int emptyAreas = 0;
    for (xls::Row* group = report->sheet.root.firstChild(); group; group = group->nextRow()) {
        // The root's own summary and spacing rows are met in the same walk as the groups. Taken as
        // groups, they would add entries that the dump does not have.
        if (group == report->sheet.root.summaryRow || group == report->sheet.root.spacingRow)
            continue;
        ASSERT_NE(group->summaryRow, nullptr);
        const xls::Row& sums = *group->summaryRow;
        EXPECT_FALSE(sums.cells[3].warning);
        grouped[win::wide_to_utf8(group->cells[0].value.text)] = {
            int(group->countCell.value.number), sums.cells[3].value.number,
            sums.cells[4].value.number};
        // Rows with objectId 0 stand for no wall, so their empty cells are not counted.
        for (xls::Row* wall = group->firstChild(); wall; wall = wall->nextRow())
            if (wall->objectId && wall->cells[3].value.type == xls::Value::Empty) ++emptyAreas;
    }
    expectTotals(grouped, dumped);
    EXPECT_EQ(emptyAreas, 1);
}

TEST(ReportSamples, DistinctHeightsKeepTwoAndTwoAndAHalfApart) {
    const auto report = build("ifc4-fzk-haus.ifc", "fzk_distinct_heights");
    const dump::Model model(report_test::host().dump_model());
    std::map<std::string, Totals> dumped;
    for (const auto& [id, object] : objectsOf(model, {"IfcBuildingStorey", "IfcSpace"}))
        ++dumped[textOf(*object, "BaseQuantities", "Height")].count;
    // Both heights must occur in the model, or the test could not show that they are kept apart.
    // If the report merged them, its number of rows would fall short of the dump's.
    ASSERT_TRUE(dumped.count("2") && dumped.count("2.5"));

    std::map<std::string, Totals> rows;
    // Rows and dump meet as text, so a height of 2 has to come out of toString() as "2", not as
    // "2.0".
    for (xls::Row* row = report->sheet.root.firstChild(); row; row = row->nextRow())
        rows[win::wide_to_utf8(row->cells[0].value.toString())].count =
            int(row->countCell.value.number);
    expectTotals(rows, dumped);
}

} // namespace exporter_samples_test

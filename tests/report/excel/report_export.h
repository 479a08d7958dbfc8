#pragma once
// Reports for the workbook writer's tests: built from a template on a sample
// model, or made by hand; exported with the writer kept for the checks; a
// package writer that only writes a marker; where the report starts on the
// written sheet.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/code_page.h"
#include "report/excel/excel.h"
#include "report/exporter/exporter.h"
#include "report/utils/system.h"
#include "tests/report/excel/workbook_text.h"
#include "tests/report/report_host.h"
#include "workbook/api/XLSWorkbook5.h"

namespace report_test {

inline std::string languageFile() {
    return std::string(TAVRO_SOURCE_DIR) + "/plugin/tavro_data/lang.en";
}

// While it lives, saving a workbook writes this marker instead of a package:
// the tests see that the writer got as far as writing, through the
// component's temporary file and rename.
class MarkerWriter {
public:
    static constexpr const char* marker = "a workbook was written here";
    MarkerWriter() : saved(XLSGetPackageIO()) {
        TXLSPackageIO io = saved;
        io.write = [](TXc12Manager&, TStream& stream) {
            stream.Write(marker, int64_t(std::char_traits<char>::length(marker)));
        };
        XLSSetPackageIO(io);
    }
    ~MarkerWriter() { XLSSetPackageIO(saved); }
    MarkerWriter(const MarkerWriter&) = delete;
    MarkerWriter& operator=(const MarkerWriter&) = delete;

private:
    TXLSPackageIO saved;
};

// The template's report built on the sample model, with column widths as the
// preview passes them.
inline std::unique_ptr<exporter::Exporter>
buildReport(const std::string& model, const std::string& name, void (*edit)(exporter::Exporter&)) {
    openModel(example(model));
    auto report = std::make_unique<exporter::Exporter>();
    const std::string path = fixture("report/templates/" + name + ".xml");
    EXPECT_TRUE(report->loadFromFile(win::utf8_to_wide(path))) << path;
    if (edit) edit(*report);
    report->numberColumnWidth = 40;
    for (size_t i = 0; i < report->columns.size(); ++i)
        report->columns[i].width = int32_t(100 + 20 * i);
    report->createSheet();
    return report;
}

// The writer after a whole export, its workbook kept; null when the progress
// callback stopped it.
inline std::unique_ptr<exporter::Excel> exportReport(exporter::Exporter& report,
                                                     const UnicodeString& path,
                                                     std::function<bool(int)> progress = {}) {
    auto excel = std::make_unique<exporter::Excel>(&report);
    excel->progress = std::move(progress);
    if (!excel->doExport(path)) return nullptr;
    return excel;
}

// A template with n columns (the second one summed) over a hand-made report
// whose root holds a text, a sum and a count.
inline std::unique_ptr<exporter::Exporter> handMadeTemplate(size_t n) {
    auto report = std::make_unique<exporter::Exporter>();
    report->columns.clear();
    const char16_t* names[][2] = {{u"Pset_A", u"Height"}, {u"Qto", u"Area"}, {u"Pset_B", u"Kind"}};
    for (size_t i = 0; i < n; ++i) {
        auto column = std::make_unique<exporter::Column>(names[i % 3][0], names[i % 3][1],
                                                         exporter::Type::Property);
        column->aggregation = i == 1;
        column->width = 60;
        report->columns.add(std::move(column));
    }
    report->columns.createSheetColumns(report->sheet);
    report->sheet.root.cells = xls::Cells(n);
    if (n > 0) report->sheet.root.cells[0].value.add(u"all");
    if (n > 1) report->sheet.root.cells[1].value.add(0.0);
    report->sheet.root.countCell.value.add(0.0);
    report->name = u"Hand-made";
    return report;
}

// count data rows below the parent: "Wall k", k * 1.5, ...
inline std::vector<xls::Row*> addRows(xls::Row& parent, int count) {
    std::vector<xls::Row*> rows;
    static uint64_t id = 0;
    for (int k = 1; k <= count; ++k) {
        auto* row = new xls::Row(parent.cells.size(), ++id);
        for (size_t i = 0; i < row->cells.size(); ++i) {
            if (i == 0)
                row->cells[i].value.add(u"Wall " + win::utf8_to_wide(std::to_string(k)));
            else
                row->cells[i].value.add(k * 1.5 + double(i));
        }
        parent.add_last_child(row);
        rows.push_back(row);
    }
    return rows;
}

// The sheet row of the report's root: the first row after the header, whose
// cells are the only ones on the grey header fill.
inline int32_t rootRowOf(TXLSWorksheet& sheet) {
    bool header = false;
    for (int32_t row = 0; row <= sheet.Cells()->GetLastRow(); ++row) {
        TXLSCell* cell = sheet.GetCell(0, row);
        const bool grey = cell && cell->GetFillPatternForeColorRGB() == exporter::Excel::HeaderFill;
        if (grey) header = true;
        if (header && !grey) return row;
    }
    ADD_FAILURE() << "no header on the sheet";
    return 0;
}

// workbookText with the legend's author (who runs the tests) as "<user>" and
// the folder of the sample models (where the project is checked out) as
// "<source>".
inline std::string maskedWorkbookText(DARAViroZuzudER5& book) {
    std::string text = workbookText(book);
    const std::string user = "\"" + win::wide_to_utf8(utils::getCurrentUser()) + "\"";
    const size_t at = text.find("\nB3 s " + user);
    if (at != std::string::npos) text.replace(at + 6, user.size(), "\"<user>\"");
    const std::string source = std::string("\"") + TAVRO_SOURCE_DIR + "/";
    for (size_t from = text.find(source); from != std::string::npos; from = text.find(source))
        text.replace(from, source.size(), "\"<source>/");
    return text;
}

} // namespace report_test

// The report workbooks of the sample models saved as real .xlsx files and read
// back by other programs: openpyxl (through workbook_text.py) must see exactly
// the text of the workbook they were written from (values, fills, fonts,
// borders, merges, outline levels); LibreOffice must show the same values. All
// files go to each client in one run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "plugin_sdk/viewer.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/report/excel/report_export.h"
#include "tests/report/excel/workbook_text.h"
#include "workbook/package/XLSWriteXLSX5.h"

namespace {

using exporter::Exporter;

// The package writer of the SpreadsheetML layer while the object lives, when
// none is registered yet.
class XlsxWriter {
public:
    // Keeps a copy of the package hooks found at the start. When a writer is already set, the
    // constructor stops there and the exports use that one.
    XlsxWriter() : saved(XLSGetPackageIO()) {
        if (saved.write) return;
        // Built from the copy in saved, so that the other members of the struct stay as registered
        // and just write is replaced.
        TXLSPackageIO io = saved;
        io.write = [](TXc12Manager& model, TStream& stream) {
            TXLSWriteXLSX(&model).SaveToStream(stream);
        };
        XLSSetPackageIO(io);
    }
    // Puts the first hooks back even when the constructor changed nothing. Objects whose lifetimes
    // overlap must therefore end in reverse order, or an older state is restored over a newer one.
    ~XlsxWriter() { XLSSetPackageIO(saved); }
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

private:
    TXLSPackageIO saved;
};

// The rows of a CSV text (fields in double quotes may hold commas, quotes
// doubled and line breaks).
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    // Starts with one empty row, so that rows.back() is valid before the first character is read.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Two quotes inside a quoted field stand for one: from "a""b" the field becomes a"b.
            // The second quote is skipped here, else it would close the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                // The closing quote leaves the field open; the comma or line break after it stores
                // the field.
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\n') {
            // A line break ends the field and the row, so a blank line in the middle gives a row
            // with one empty field. This keeps row numbers in step with the sheet.
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            // A carriage return outside quotes is dropped, so both kinds of line end read alike;
            // inside quotes it is kept as part of the text.
            field += c;
        }
    }
    // Stores the last field of a text that does not end in a line break. "a,b" still holds b here;
    // "a," has an empty field but a row already begun, so it gives two fields.
    if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
    // After a final line break the row opened for the next line is still empty and is taken off:
    // "a\n" gives one row, and an empty text gives none.
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// "" when the texts are equal, else their first differing lines.
std::string firstDifference(const std::string& seen, const std::string& expected) {
    std::istringstream a(seen), b(expected);
    std::string x, y;
    for (int line = 1;; ++line) {
        // Both lines are read in each round, whatever the first read returns, so the two streams
        // stay in step.
        const bool moreA = bool(std::getline(a, x)), moreB = bool(std::getline(b, y));
        // The texts end together. getline does not report a line after the last line break, so "a"
        // and "a\n" count as equal.
        if (!moreA && !moreB) return "";
        // When one text ends early, its side is reported as (end), which tells missing lines from
        // changed ones.
        if (!moreA || !moreB || x != y)
            return "line " + std::to_string(line) + ":\n  read:    " + (moreA ? x : "(end)") +
                   "\n  written: " + (moreB ? y : "(end)");
    }
}

// Each stored cell of the sheet against what LibreOffice shows of it.
void expectShownValues(TXLSWorksheet& sheet, const std::vector<std::vector<std::string>>& csv) {
    TXLSCellMMU& cells = *sheet.Cells();
    // Walks the cells stored in the sheet, not the CSV: text that LibreOffice shows in a place
    // without a stored cell is not looked at.
    cells.BeginIterate(0);
    while (cells.IterateNext()) {
        const int32_t col = cells.IterCellCol(), row = cells.IterCellRow();
        const std::string ref = win::wide_to_utf8(ColRowToRefStr(col, row));
        // A row or column beyond the CSV reads as empty text, so a blank cell there passes and a
        // cell with text fails.
        const std::string shown = size_t(row) < csv.size() && size_t(col) < csv[size_t(row)].size()
                                      ? csv[size_t(row)][size_t(col)]
                                      : std::string();
        const std::string line = report_test::cellLine(sheet, col, row);
        // Dates are recognised by the text form of the cell and handled before the switch. Their
        // value is a number, but the shown text follows a date format, so the test asks just that
        // something is shown.
        if (line.find(" date |") != std::string::npos) {
            EXPECT_FALSE(shown.empty()) << ref;
            continue;
        }
        switch (sheet.GetCellType(col, row)) {
        case xctString:
            EXPECT_EQ(shown, win::wide_to_utf8(sheet.GetAsString(col, row))) << ref;
            break;
        case xctFloat: {
            const double value = sheet.GetAsFloat(col, row);
            // The tolerance grows with the value: 2500 may differ by 2.5e-6, while values up to 1
            // may differ by 1e-9.
            EXPECT_NEAR(std::strtod(shown.c_str(), nullptr), value, 1e-9 * std::max(1.0, value))
                << ref << " shows " << shown;
            break;
        }
        case xctBoolean:
            // The sheet hands a boolean out as a number, where anything but zero is true.
            EXPECT_EQ(shown, sheet.GetAsFloat(col, row) != 0 ? "TRUE" : "FALSE") << ref;
            break;
        default:
            EXPECT_EQ(shown, "") << ref;
        }
    }
}

TEST(ReportWorkbookFiles, OpenInOpenpyxlAndLibreOfficeAsWritten) {
    report_test::TextPlugin texts(report_test::languageFile());
    // Has to live through all the exports below, since they write their files through the hook it
    // sets.
    XlsxWriter writer;
    TempDir dir;
    // The file name is the base name of both the .xlsx and the later .csv, so it must differ
    // between cases. Two of them share model and template and would otherwise overwrite each
    // other's file.
    const struct {
        const char* model;
        const char* templ;
        const char* file;
        void (*edit)(Exporter&);
    } cases[] = {
        {"ifc4-fzk-haus.ifc", "fzk_doors_by_storey", "doors", nullptr},
        {"ifc2x3-duplex-apartment.ifc", "duplex_walls_by_reference", "walls", nullptr},
        {"ifc2x3-duplex-apartment.ifc", "duplex_walls_by_reference", "walls_by_level",
         [](Exporter& t) {
             // Grouping by the second column as well gives nested outline levels; with the sums on
             // top the rows also come in another order than in the case before.
             t.columns[1].grouping = true;
             t.summaryOnTop = true;
         }},
    };
    // The reports are kept because an Excel object is made with a pointer to its Exporter. They
    // are declared before the workbooks and so destroyed after them.
    std::vector<std::unique_ptr<Exporter>> reports;
    std::vector<std::unique_ptr<exporter::Excel>> written;
    std::vector<std::string> files;
    for (const auto& c : cases) {
        reports.push_back(report_test::buildReport(c.model, c.templ, c.edit));
        files.push_back((dir / (std::string(c.file) + ".xlsx")).string());
        written.push_back(
            report_test::exportReport(*reports.back(), win::utf8_to_wide(files.back())));
        // Stops at the first failed export: below, files[i] and written[i] are used as a pair and
        // the workbook is dereferenced.
        ASSERT_TRUE(written.back());
        ASSERT_TRUE(std::filesystem::exists(files.back())) << files.back();
    }

    // openpyxl reads what the workbook held.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    // The script gets the paths in the order of the cases and prints its texts in that order,
    // which the expected text has to follow.
    std::vector<std::string> python = {
        "/usr/bin/python3", std::string(TAVRO_SOURCE_DIR) + "/tests/report/excel/workbook_text.py"};
    python.insert(python.end(), files.begin(), files.end());
    const ProgramResult read = run_program(python);
    ASSERT_EQ(read.status, 0) << read.err;
    // Each workbook's text follows a line with its path, spelled exactly as it was passed to the
    // script.
    std::string expected;
    for (size_t i = 0; i < files.size(); ++i)
        expected += "file " + files[i] + "\n" + report_test::workbookText(*written[i]->workbook);
    // Compared through firstDifference, so that a failure shows one pair of lines and not the text
    // of three whole workbooks.
    EXPECT_EQ(firstDifference(read.out, expected), "");

    // LibreOffice shows the same values.
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    // The filter options must give the form that parseCsv reads: commas between fields and double
    // quotes around those that need them.
    const ProgramResult converted = convert_with_libreoffice(
        (dir / "lo").string(), "csv:Text - txt - csv (StarCalc):44,34,76,1", (dir / "csv").string(),
        files);
    for (size_t i = 0; i < files.size(); ++i) {
        const auto csv = dir / "csv" / (std::filesystem::path(files[i]).stem().string() + ".csv");
        // The status of the conversion is not checked; a missing file shows its failure, and the
        // program's output is printed with it.
        ASSERT_TRUE(std::filesystem::exists(csv)) << csv << "\n" << converted.out << converted.err;
        SCOPED_TRACE(csv.string());
        // Just the first sheet is compared, the one that holds the report.
        expectShownValues(*written[i]->workbook->GetItems(0), parseCsv(read_file(csv)));
    }
}

// A word of a PDF and its box, as pdftotext -bbox gives them.
struct PdfWord {
    std::string text;
    // Left, top, right and bottom edge on the page; y grows downwards, so y0 is less than y1.
    double x0, y0, x1, y1;
};

std::vector<PdfWord> pdfWords(const std::string& bbox) {
    std::vector<PdfWord> words;
    // The text group stops at the next "<", which the tool escapes inside words. Entities such as
    // &amp; are left as they are.
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                          "yMax=\"([0-9.]+)\">([^<]*)</word>");
    // The iterator keeps a pointer to the expression, so word has to be a named object that
    // outlives the loop.
    for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), word);
         it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                         std::stod((*it)[4])});
    return words;
}

// Captions of set and unit in narrow columns wrap to several lines, and the
// legend's labels stand beside a narrow numbering column: in LibreOffice's
// PDF no text runs into another and every line is there.
TEST(ReportWorkbookFiles, WrappedCaptionsAndLegendLabelsShowWholeInLibreOfficesPdf) {
    report_test::TextPlugin texts(report_test::languageFile());
    XlsxWriter writer;
    TempDir dir;
    report_test::openModel(report_test::fixture("report/building.ifc"));
    const auto templ = report_test::handMadeTemplate(2);
    // The legend's labels stand in the numbering column, and this width is too small for them, so
    // they have to be given room in another way.
    templ->numberColumnWidth = 20;
    templ->columns[0].name = u"Length of the wall";
    templ->columns[0].set = u"Qto_WallBaseQuantities";
    templ->columns[0].unit.text = "mm";
    // Too narrow for the set's name, which has no blanks and so must break between its characters.
    templ->columns[0].width = 60;
    templ->columns[1].set = u"Pset_WallCommon";
    report_test::addRows(templ->sheet.root, 2);
    const std::string file = (dir / "narrow.xlsx").string();
    ASSERT_TRUE(report_test::exportReport(*templ, win::utf8_to_wide(file)));
    // Skips after the export, so the writing itself is tested on machines without these tools too.
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice, outside_tools::pdftotext);
    const ProgramResult converted =
        convert_with_libreoffice((dir / "lo").string(), "pdf", (dir / "pdf").string(), {file});
    const auto pdf = dir / "pdf" / "narrow.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf)) << converted.out << converted.err;
    const ProgramResult bbox = run_program({"pdftotext", "-bbox", pdf.string(), "-"});
    ASSERT_EQ(bbox.status, 0) << bbox.err;
    const std::vector<PdfWord> words = pdfWords(bbox.out);
    // Without words the overlap check below would pass without having compared anything.
    ASSERT_FALSE(words.empty()) << bbox.out;

    // No two words overlap. The boxes are the font's whole height, so the
    // lines of one cell touch: only the middle of each box counts.
    const auto core = [](const PdfWord& w) {
        // Takes a fifth of the height off at both ends: a box from 100 to 110 counts as 102 to
        // 108. A next line from 109 to 119 counts from 111 and is clear of it.
        const double margin = (w.y1 - w.y0) * 0.2;
        return std::pair<double, double>(w.y0 + margin, w.y1 - margin);
    };
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j) {
            const PdfWord &a = words[i], &b = words[j];
            const auto [a0, a1] = core(a);
            const auto [b0, b1] = core(b);
            // Two words are apart when they are clear of each other in one direction, sideways or
            // up and down. Sideways a quarter of a point of overlap is let through for words that
            // touch.
            const bool apart = a.x1 <= b.x0 + 0.25 || b.x1 <= a.x0 + 0.25 || a1 <= b0 || b1 <= a0;
            EXPECT_TRUE(apart) << a.text << " and " << b.text;
        }
    // The first and last pieces of each wrapped caption, and the labels.
    std::string all;
    for (const PdfWord& w : words)
        all += w.text + "\n";
    // With one word per line in the text, a piece ending in \n must end a word. "(Qto" has no \n
    // because the place of the break depends on the font, and "Time\nstamp\n" wants the two words
    // one after the other.
    for (const char* piece : {"Length\n", "wall\n", "(Qto", "ies)\n", "[mm]\n", "(Pset", "on)\n",
                              "Time\nstamp\n", "File\nname\n"})
        EXPECT_NE(all.find(piece), std::string::npos) << piece << " in\n" << all;
}

// The host's render, refusing every picture after the third.
bool (*hostRender)(viewer::PluginId, int32_t, int32_t, uint8_t*) = nullptr;
// Global because the hook is a plain function. It has to be set to 0 before each export that uses
// renderThree.
int renders = 0;
bool renderThree(viewer::PluginId plugin, int32_t w, int32_t h, uint8_t* out) {
    // Counts refused calls too. Calls 0, 1 and 2 reach the host; from the fourth on the comparison
    // fails and the host is not asked.
    return renders++ < 3 && hostRender(plugin, w, h, out);
}

TEST(ReportWorkbookFiles, PicturesOpenInOpenpyxlAndShowInLibreOfficesPdf) {
    report_test::TextPlugin texts(report_test::languageFile());
    XlsxWriter writer;
    TempDir dir;
    const auto onReport =
        report_test::buildReport("ifc4-fzk-haus.ifc", "fzk_doors_by_storey", [](Exporter& t) {
            t.addView = true;
            t.view = exporter::View::Isometric;
        });
    // The facades ask for four pictures, so the refusal of the fourth leaves three and a gap in
    // their arrangement.
    const auto onSheet =
        report_test::buildReport("ifc4-fzk-haus.ifc", "fzk_doors_by_storey", [](Exporter& t) {
            t.addView = true;
            t.view = exporter::View::Facades;
            t.viewsOnSeparateSheet = true;
        });
    const std::string first = (dir / "on_report.xlsx").string(),
                      second = (dir / "on_sheet.xlsx").string();
    const auto written = report_test::exportReport(*onReport, win::utf8_to_wide(first));
    // Saved before the hook is replaced, since renderThree calls the host through this pointer.
    hostRender = viewer::p_render_screenshot;
    viewer::p_render_screenshot = renderThree;
    renders = 0;
    const auto three = report_test::exportReport(*onSheet, win::utf8_to_wide(second));
    // Restored before the first ASSERT, which would leave the test at once and keep the replaced
    // hook for the tests after it.
    viewer::p_render_screenshot = hostRender;
    ASSERT_TRUE(written && three);
    ASSERT_EQ(three->viewImages.size(), 3u);

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const ProgramResult read = run_program(
        {"/usr/bin/python3", std::string(TAVRO_SOURCE_DIR) + "/tests/report/excel/workbook_text.py",
         first, second});
    ASSERT_EQ(read.status, 0) << read.err;
    const std::string expected = "file " + first + "\n" +
                                 report_test::workbookText(*written->workbook) + "file " + second +
                                 "\n" + report_test::workbookText(*three->workbook);
    EXPECT_EQ(firstDifference(read.out, expected), "");
    // Looks for the picture on its own as well: if both texts left pictures out, the comparison
    // above would still find them equal.
    EXPECT_NE(read.out.find("\npicture A1 +0,0 to "), std::string::npos) << read.out;

    // LibreOffice prints the picture of the report sheet, and none of a
    // report without pictures.
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    // The counter-check: it shows that the search below finds the report's picture and not
    // something LibreOffice puts into every PDF.
    const std::string plain = (dir / "plain.xlsx").string();
    ASSERT_TRUE(report_test::exportReport(
        *report_test::buildReport("ifc4-fzk-haus.ifc", "fzk_doors_by_storey", nullptr),
        win::utf8_to_wide(plain)));
    const ProgramResult converted = convert_with_libreoffice(
        (dir / "lo").string(), "pdf", (dir / "pdf").string(), {first, plain});
    for (const char* name : {"on_report", "plain"}) {
        const auto pdf = dir / "pdf" / (std::string(name) + ".pdf");
        ASSERT_TRUE(std::filesystem::exists(pdf)) << converted.out << converted.err;
        const std::string bytes = read_file(pdf);
        // An image in a PDF is a stream object, whose dictionary stands uncompressed in the file,
        // so a search of the bytes finds it. Writers differ in the blank between key and value.
        const bool image = bytes.find("/Subtype/Image") != std::string::npos ||
                           bytes.find("/Subtype /Image") != std::string::npos;
        EXPECT_EQ(image, std::string(name) == "on_report") << name;
    }
}

} // namespace

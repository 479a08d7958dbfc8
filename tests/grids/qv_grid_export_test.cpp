// The export of a column grid: numbers read from cell texts (whole texts
// only, with the program's separators), the colour order, a workbook read
// back by openpyxl (values, numbers, merges, hidden rows, fonts, the
// selection not exported) and opened by LibreOffice, the CSV bytes (doubled
// quotation marks, UTF-8, CR LF) read back by Python's csv module and
// LibreOffice, a file that cannot be written reported in the message box,
// and the menu command through the save dialog with the file opened by an
// argument-vector launch.
#include "grids/qv_grid_export.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QTest>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/format_settings.h"
#include "base/localization.h"
#include "controls/qv_message_box.h"
#include "platform/vcl/graphics/draw_text.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/grids/owner_grid.h"

namespace qv_grid_export_test {

using Owner = owner_grid::OwnerGridOf<QV_column_grid>;

// The program's separators of a test: a blank between thousands, a comma
// before the decimals.
struct Separators {
    // The initialiser copies the global settings before the body overwrites them, and the
    // destructor puts them back. The object must therefore live as long as the code that relies on
    // its separators.
    Separators(char16_t thousands, char16_t decimal) : saved(FormatSettings) {
        FormatSettings.ThousandSeparator = thousands;
        FormatSettings.DecimalSeparator = decimal;
    }
    ~Separators() { FormatSettings = saved; }
    TFormatSettings saved;
};

// Blanks around the number and between thousands are taken, a no-break space as well as a plain
// one. A point is accepted beside the comma set here, so "12.5" gives 12.5, but a second decimal
// mark, a second sign or an exponent refuses the whole text.
TEST(GridExport, StringToNumberTakesOnlyWholeNumbers) {
    Separators separators(u' ', u',');
    struct Case {
        std::u16string text;
        bool accepted;
        double value;
    };
    const Case cases[] = {
        {u"1 234,5", true, 1234.5}, {u"1\u00A0000", true, 1000},
        {u"-0,25", true, -0.25},    {u"+7", true, 7},
        {u"  42  ", true, 42},      {u"12abc", false, 0},
        {u"-", false, 0},           {u"", false, 0},
        {u"   ", false, 0},         {u"1.2.3", false, 0},
        {u"1,2,3", false, 0},       {u"1-2", false, 0},
        {u"+-1", false, 0},         {u"1e5", false, 0},
        {u"12.5", true, 12.5},      {u"--1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        // No accepted case has the value -99, so finding it afterwards shows that a refused text
        // did not write to the output.
        double value = -99;
        EXPECT_EQ(StringToNumber(c.text, value), c.accepted);
        if (c.accepted)
            EXPECT_DOUBLE_EQ(value, c.value);
        else
            EXPECT_EQ(value, -99) << "a refused text leaves the value";
    }
}

// A TColor keeps red in its lowest byte, so 0x00112233 has red 0x33, green 0x22 and blue 0x11.
// Swapping the outer bytes gives 0x332211.
TEST(GridExport, ColoursTurnFromWindowsOrderIntoRgb) {
    EXPECT_EQ(reverseBlueReadInColor(TColor(0x00112233)), 0x332211u);
    EXPECT_EQ(reverseBlueReadInColor(TColor(0x000000FF)), 0xFF0000u);
}

// Sel (the selection column), Name, Value (right-aligned), a hidden column
// and Note; five rows, the last hidden.
const INIT_GRID kInit = {5, 5, -1, 1, 1, "Export", 1, false};
const GRID_COLUMN kColumns[] = {
    {"Sel", u"", nullptr, 20, false},        {"Name", u"Name", nullptr, 90, false},
    {"Value", u"Value", nullptr, 70, false}, {"Gone", u"Gone", nullptr, 40, true},
    {"Note", u"Note", nullptr, 80, false},
};

// The texts are keyed by column, then row, and row 0 is the header, whose captions come from
// kColumns. Some texts sit in the hidden column and the hidden row on purpose: if "hidden" or
// "secret" turns up in an export, it has leaked.
struct ExportOwner : Owner {
    ExportOwner() : Owner(5, 5, 600, 300) {
        grid.init_grid(&kInit, kColumns);
        texts = {
            {{1, 1}, u"Alfa \"quoted\""}, {{2, 1}, u"1 234,5"}, {{4, 1}, u"x"},
            {{1, 2}, u"12abc"},           {{2, 2}, u"1.2.3"},   {{4, 2}, u"last"},
            {{1, 3}, u"runs on"},         {{2, 3}, u"-"},       {{3, 1}, u"hidden"},
            {{1, 4}, u"secret"},
        };
        // Column 1 of row 3 merges with its right-hand neighbour, which becomes B4:C4 in the
        // sheet. Column 4 of row 2 asks for a merge too, but it is the last column, and the
        // workbook test expects no range for it.
        style = [](GridCellData& data) {
            if (data.row == 0) return;
            if (data.colId == 2) data.AddTextFlag(DT_RIGHT);
            if (data.colId == 1 && data.row == 1) data.AddStateFlag(GCS_BOLD);
            if ((data.colId == 1 && data.row == 3) || (data.colId == 4 && data.row == 2))
                data.SetMergedCell(false);
        };
        // The negative height hides grid row 4. The workbook still has it as hidden sheet row 5
        // but without its text, while the CSV leaves the row out.
        grid.SetRowHeights(4, -1);
        Focus();
    }
};

// Empty cells print nothing, so the output can be compared as a whole. The fill line compares B2,
// the current cell, with the ordinary cell B3 below it: the two would differ if the selection
// colour were exported.
const char* const kReadWorkbook = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            print("cell", c.coordinate, type(c.value).__name__, c.value)
        if c.font is not None and c.font.b:
            print("bold", c.coordinate)
for m in sorted(str(r) for r in ws.merged_cells.ranges):
    print("merged", m)
for i in sorted(ws.row_dimensions):
    if ws.row_dimensions[i].hidden:
        print("hidden", i)
print("fill", ws["B2"].fill.fgColor.rgb == ws["B3"].fill.fgColor.rgb)
print("widths", [round(ws.column_dimensions[c].width or 0) > 0 for c in "ABCD"])
)";

TEST(GridExport, TheWorkbookHoldsWhatTheGridShows) {
    Separators separators(u' ', u',');
    TempDir dir;
    ExportOwner owner;
    // Grid row r is sheet row r + 1 because the header takes sheet row 1. The fill comparison of
    // B2 and B3 proves something only while the current cell really is in B2.
    ASSERT_EQ(owner.grid.Row(), 1) << "the current cell is in B2 of the sheet";
    const std::string file = (dir / "grid.xlsx").string();
    ASSERT_TRUE(owner.grid.ExportToXls(dir.wide("grid.xlsx")));
    ASSERT_TRUE(std::filesystem::exists(file));

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const ProgramResult read = run_program({"/usr/bin/python3", "-c", kReadWorkbook, file});
    ASSERT_EQ(read.status, 0) << read.err;
    // The match is exact, so missing lines count as well. The hidden column is skipped, which
    // makes Note column D, and the "-" under the merge B4:C4 is gone. "1 234,5" arrives as a
    // float, while "12abc" and "1.2.3" stay strings.
    EXPECT_EQ(read.out, "cell B1 str Name\n"
                        "cell C1 str Value\n"
                        "cell D1 str Note\n"
                        "cell B2 str Alfa \"quoted\"\n"
                        "bold B2\n"
                        "cell C2 float 1234.5\n"
                        "cell D2 str x\n"
                        "cell B3 str 12abc\n"
                        "cell C3 str 1.2.3\n"
                        "cell D3 str last\n"
                        "cell B4 str runs on\n"
                        "merged B4:C4\n"
                        "hidden 5\n"
                        "fill True\n"
                        "widths [True, True, True, True]\n");

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    // In the filter options 59 and 34 are the character codes of the semicolon and the quotation
    // mark, 76 selects UTF-8 and 1 is the first line.
    const ProgramResult converted = convert_with_libreoffice(
        (dir / "lo").string(), "csv:Text - txt - csv (StarCalc):59,34,76,1", (dir / "csv").string(),
        {file});
    const auto csv = dir / "csv" / "grid.csv";
    ASSERT_TRUE(std::filesystem::exists(csv)) << converted.out << converted.err;
    const std::string shown = read_file(csv);
    // The grid shows "1 234,5", so finding "1234.5" means LibreOffice read a number and formatted
    // it itself.
    EXPECT_NE(shown.find("1234.5"), std::string::npos) << shown;
    EXPECT_NE(shown.find("runs on"), std::string::npos) << shown;
}

// The utf-8-sig codec drops the byte order mark, which would otherwise stand before the first
// quotation mark and spoil the first field. The empty newline argument leaves the line ends to the
// csv module.
const char* const kReadCsv = R"(
import sys, csv
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    for row in csv.reader(f, delimiter=";"):
        print(row)
)";

TEST(GridExport, TheCsvFileDoublesQuotesAndReadsBack) {
    TempDir dir;
    ExportOwner owner;
    const std::string file = (dir / "grid.csv").string();
    ASSERT_TRUE(owner.grid.ExportToCsv(dir.wide("grid.csv")));
    // Each field is followed by a semicolon, the last one too, which is why the reader below sees
    // an extra empty field per row. Texts go out as shown, with no conversion to numbers, and the
    // "-" beside the merged cell is kept, unlike in the workbook.
    EXPECT_EQ(read_file(file), "\xEF\xBB\xBF"
                               "\"Name\";\"Value\";\"Note\";\r\n"
                               "\"Alfa \"\"quoted\"\"\";\"1 234,5\";\"x\";\r\n"
                               "\"12abc\";\"1.2.3\";\"last\";\r\n"
                               "\"runs on\";\"-\";\"\";\r\n");

    TAVRO_SKIP_WITHOUT(outside_tools::python);
    const ProgramResult read = run_program({"/usr/bin/python3", "-c", kReadCsv, file});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, "['Name', 'Value', 'Note', '']\n"
                        "['Alfa \"quoted\"', '1 234,5', 'x', '']\n"
                        "['12abc', '1.2.3', 'last', '']\n"
                        "['runs on', '-', '', '']\n");

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    // A user profile inside the temporary folder keeps this run apart from the user's own
    // LibreOffice settings and from an instance already running.
    const ProgramResult converted = run_libreoffice(
        {"--headless", "-env:UserInstallation=file://" + (dir / "lo").string(),
         "--infilter=CSV:59,34,76,1", "--convert-to", "xlsx", "--outdir", (dir / "xlsx").string(),
         file});
    EXPECT_TRUE(std::filesystem::exists(dir / "xlsx" / "grid.xlsx"))
        << converted.out << converted.err;
}

TEST(GridExport, AFileThatCannotBeWrittenIsReported) {
    TempDir dir;
    ExportOwner owner;
    std::vector<std::u16string> captions;
    const auto answer = [&captions](const TModalWindow& w) {
        auto* box = dynamic_cast<Tdlg_message*>(w.form);
        ASSERT_NE(box, nullptr);
        captions.push_back(box->Caption());
        box->DefaultButton()->Click();
    };
    // The answers are queued before the exports because a modal box holds up the call that opens
    // it. One is needed per failing export, and the count of zero below shows that both boxes came
    // up.
    QueueModalAnswer(answer);
    QueueModalAnswer(answer);
    const std::u16string missing = dir.wide("no/such/folder/grid");
    EXPECT_FALSE(owner.grid.ExportToXls(missing + u".xlsx"));
    EXPECT_FALSE(owner.grid.ExportToCsv(missing + u".csv"));
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_EQ(captions, (std::vector<std::u16string>{u"Błąd", u"Błąd"}));
    // An existing file is left whole when the export fails half-way is the
    // file layer's promise; here: nothing was made.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

// The save dialog answered with a file, then the question answered.
// Answers the save dialog with the file, the check box "open in the
// default program" clicked to the wanted state; shown tells how it showed.
void answer_save_dialog(const std::string& file, bool open, bool* shown = nullptr) {
    // The handler runs later, when the dialog opens, so the file name and the wanted state are
    // captured by value. What shown points to must still exist then.
    QueueModalAnswer([file, open, shown](const TModalWindow& w) {
        auto* dialog = qobject_cast<QFileDialog*>(w.window);
        ASSERT_NE(dialog, nullptr);
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("open_after_save"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdU16String(),
                  std::u16string(GetLocalizationText(TextId::open_open_in_default_app)));
        // The state is read before the click, which flips it, so the caller learns how the dialog
        // opened and not how it was left.
        if (shown) *shown = box->isChecked();
        if (box->isChecked() != open)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        dialog->selectFile(QString::fromStdString(file));
        // The accept slot is protected in QFileDialog, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST(GridExport, TheMenuCommandSavesAndOpensTheFileWithoutAShell) {
    TempDir dir;
    // A stand-in for the desktop's opener that writes down its arguments.
    const auto opened = dir / "opened.txt";
    // The script writes one argument per line to a .part file and then renames it. The test waits
    // only for opened.txt to exist, so the name must not appear before its content is complete.
    const auto opener = dir.write(
        "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened.string() + ".part'\nmv '" +
                            opened.string() + ".part' '" + opened.string() + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const std::string path = std::string(std::getenv("PATH") ? std::getenv("PATH") : "");
    // The script's folder goes first in PATH so that a lookup of xdg-open finds it, and the old
    // PATH stays behind it so the script can still find mv.
    ScopedEnv env("PATH", ((dir / "bin").string() + ":" + path).c_str());

    ExportOwner owner;
    QV_column_grid& grid = owner.grid;
    EXPECT_TRUE(grid.GridMenu()->Items()->Items(0)->Visible) << "the column dialog's item";
    grid.ExportGridToFile(); // no save dialog: nothing
    QV_save_dialog dialog;
    QV_column_grid::SaveDialog = &dialog;
    EXPECT_TRUE(dialog.open_after_save);
    EXPECT_TRUE(dialog.Options & ofOverwritePrompt);

    // Saved as CSV (by its extension), not opened.
    const std::string csv = (dir / "first.csv").string();
    // The flag starts at the opposite of the expected value, so the check below also fails if the
    // handler never ran. The second save does the same, starting from true and expecting false.
    bool shown = false;
    answer_save_dialog(csv, false, &shown);
    grid.ExportGridToFile();
    EXPECT_TRUE(shown) << "the box starts checked";
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_FALSE(dialog.open_after_save);
    EXPECT_TRUE(std::filesystem::exists(csv));
    EXPECT_EQ(read_file(csv).substr(0, 10), "\xEF\xBB\xBF\"Name\";");

    // Saved as a workbook whose name a shell would misread, and opened.
    const std::string odd = (dir / "a b $(touch pwned); 'c'.xlsx").string();
    answer_save_dialog(odd, true, &shown);
    grid.ExportGridToFile();
    EXPECT_FALSE(shown) << "the box shows the last choice";
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_TRUE(dialog.open_after_save);
    ASSERT_TRUE(std::filesystem::exists(odd));
    // A workbook is a zip archive, and those begin with the letters PK.
    EXPECT_EQ(read_file(odd).substr(0, 2), "PK");
    // The opener is a separate process that may still be running when the command returns, so the
    // test polls for up to 200 x 25 ms, five seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(opened); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // With one line per argument, this match also proves that the name arrived as exactly one
    // argument.
    EXPECT_EQ(read_file(opened), odd + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    // The pointer is shared by the whole class and the dialog is a local, so it is cleared before
    // the dialog goes out of scope.
    QV_column_grid::SaveDialog = nullptr;
}

} // namespace qv_grid_export_test

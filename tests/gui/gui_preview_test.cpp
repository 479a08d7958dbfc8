// The Preview page over the stand-in host's sample house: the grid's texts
// against the built report, one rebuild per posted message and only while
// the report is out of date, the options, and saving: the workbook openpyxl
// reads back, Ctrl+E through the save dialog, a target that can't be written
// asking to retry, and a save stopped on the progress bar leaving nothing.
#include "gui/gui_preview.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/qv_captionpanel.h"
#include "controls/qv_splitter.h"
#include "grids/qv_tree_grid.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/forms.h"
#include "platform/win/code_page.h"
#include "report/exporter/exporter.h"
#include "report/xls/sheet.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/plugin/plugin_host.h"

namespace gui_preview_test {

using gui::TformPreview;
using plugin_test::PluginTest;

// Prints every row of the first sheet as its cell values joined by "|"
// (numbers as %g, empty cells left out).
const char* const readRows = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows(values_only=True):
    cells = []
    for v in row:
        if v is None: continue
        cells.append(("%g" % v) if isinstance(v, (int, float)) and not isinstance(v, bool) else str(v))
    print("|".join(cells))
)";

std::string utf8(const std::u16string& text) {
    return win::wide_to_utf8(text);
}

class PreviewTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        open(bound_host::example("ifc4-fzk-haus.ifc"));
        templ = object->current_template.get();
        ASSERT_NE(templ, nullptr);
        // The page as a window of its own: its keys reach its actions.
        owned = std::make_unique<TformPreview>();
        page = owned.get();
        page->SetBounds(50, 50, 1000, 600);
        page->Show();
        QApplication::processEvents();
    }
    void TearDown() override {
        owned.reset();
        PluginTest::TearDown();
    }
    void build() {
        templ->needRefresh = true;
        page->preparePreview();
        QApplication::processEvents();
    }
    // The texts of a grid row (columns 1 and up).
    std::vector<std::string> gridRow(int row) {
        std::vector<std::string> texts;
        for (int col = 1; col < page->grid->ColCount(); ++col)
            texts.push_back(utf8(page->grid->GetCellText(col, row)));
        return texts;
    }
    // The same from the report row: number, cells, count.
    std::vector<std::string> reportRow(const xls::Row& row) {
        std::vector<std::string> texts{utf8(row.numberCell.value.toString())};
        for (const xls::Cell& cell : row.cells)
            texts.push_back(utf8(cell.value.toString()));
        if (templ->addColumnCount) texts.push_back(utf8(row.countCell.value.toString()));
        return texts;
    }

    exporter::Exporter* templ = nullptr;
    std::unique_ptr<TformPreview> owned;
    TformPreview* page = nullptr;
};

TEST_F(PreviewTest, TheGridShowsTheBuiltReport) {
    build();
    ASSERT_EQ(page->rebuilds, 1);
    ASSERT_FALSE(templ->needRefresh);
    const size_t n = templ->columns.size();
    ASSERT_GT(n, 0u);
    EXPECT_EQ(page->grid->ColCount(), int(2 + n + 1)); // fixed, number, columns, count
    EXPECT_EQ(utf8(page->grid->GetCellText(2, 0)), utf8(templ->columns[0].getCaption()));
    // Every shown row is its report row, in tree order.
    int shown = 0;
    for (int row = 1; row < page->grid->RowCount(); ++row) {
        const xls::Row* report = page->getRow(row);
        ASSERT_NE(report, nullptr) << row;
        EXPECT_EQ(gridRow(row), reportRow(*report)) << row;
        ++shown;
    }
    EXPECT_GT(shown, 5);
}

TEST_F(PreviewTest, OnePostedMessageGivesOneRebuildAndOnlyWhenOutOfDate) {
    build();
    ASSERT_EQ(page->rebuilds, 1);
    // Shown again with an unchanged template: no rebuild.
    page->preparePreview();
    QApplication::processEvents();
    EXPECT_EQ(page->rebuilds, 1);
    // Two changes in one event: one rebuild, after the event.
    page->checkDistinct->SetChecked(!templ->distinct);
    page->checkSpacing->SetChecked(!templ->extraSpacing);
    page->checkDistinct->Click();
    page->checkSpacing->Click();
    EXPECT_EQ(page->rebuilds, 1);
    QApplication::processEvents();
    EXPECT_EQ(page->rebuilds, 2);
    // A colour option repaints without a rebuild.
    page->checkUseThemeColors->Click();
    QApplication::processEvents();
    EXPECT_EQ(page->rebuilds, 2);
}

TEST_F(PreviewTest, TheOptionsPanelHidesWithItsSplitter) {
    build();
    EXPECT_TRUE(page->panelOptions->Visible());
    EXPECT_TRUE(page->splitter->Visible());
    EXPECT_EQ(page->splitter->Left() + page->splitter->Width(), page->panelOptions->Left());
    page->actionOptionsOnExecute();
    EXPECT_FALSE(page->panelOptions->Visible());
    EXPECT_FALSE(page->splitter->Visible());
}

TEST_F(PreviewTest, TheSavedWorkbookHoldsTheReportOpenpyxlReadsBack) {
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    build();
    TempDir dir;
    const std::string path = (dir.path() / "report.xlsx").string();
    ASSERT_EQ(page->saveToFile(win::utf8_to_wide(path)), TformPreview::SaveResult::Written);
    const ProgramResult read = run_program({"/usr/bin/python3", "-c", readRows, path});
    ASSERT_EQ(read.status, 0) << read.err;
    // Every report row's number and values stand in one line, in tree order.
    std::istringstream lines(read.out);
    std::string line;
    std::vector<std::string> written;
    while (std::getline(lines, line))
        written.push_back(line);
    size_t at = 0;
    for (Smp_Node* node = templ->sheet.root.first_child; node; node = node->get_next()) {
        const auto& row = *static_cast<xls::Row*>(node);
        const std::string number = utf8(row.numberCell.value.toString());
        if (number.empty()) continue;
        std::string name;
        if (row.cells.size() > 0) name = utf8(row.cells[row.cells.size() - 1].value.toString());
        bool found = false;
        for (; at < written.size() && !found; ++at)
            found = written[at].starts_with(number + "|") &&
                    (name.empty() || written[at].find(name) != std::string::npos);
        ASSERT_TRUE(found) << number << " " << name;
    }
    // The host's progress bar showed no placeholder text and is hidden.
    const orvana::ProgressBar bar = bound_host::host().progress_bar();
    EXPECT_FALSE(bar.shown);
    EXPECT_NE(bar.message, u"Test message");
}

TEST_F(PreviewTest, CtrlEAsksForAFileAndWritesIt) {
    build();
    TempDir dir, noPrograms;
    ScopedEnv path("PATH", noPrograms.path().c_str()); // nothing opens the file
    const std::string target = (dir.path() / "doors").string();
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* d = qobject_cast<QFileDialog*>(w.window);
        ASSERT_NE(d, nullptr);
        d->selectFile(QString::fromStdString(target));
        QMetaObject::invokeMethod(d, "accept");
    });
    page->grid->SetFocus();
    QTest::keyClick(page->grid->Widget(), Qt::Key_E, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    std::string files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.path().filename().string() + " ";
    EXPECT_TRUE(std::filesystem::exists(target + ".xlsx")) << files;
}

TEST_F(PreviewTest, ATargetThatCantBeWrittenAsksToRetry) {
    build();
    TempDir dir;
    // A folder where the workbook should go: it can't take its place.
    const std::filesystem::path target = dir.path() / "locked.xlsx";
    std::filesystem::create_directory(target);
    EXPECT_EQ(page->saveToFile(win::utf8_to_wide(target.string())),
              TformPreview::SaveResult::CantWrite);
    EXPECT_TRUE(std::filesystem::is_directory(target));
    // Through the dialog (a folder that isn't there): the question comes,
    // Yes shows the dialog again, No ends it.
    const std::filesystem::path missing = dir.path() / "missing" / "report.xlsx";
    int dialogs = 0;
    for (int i = 0; i < 2; ++i)
        QueueModalAnswer([&](const TModalWindow& w) {
            auto* d = qobject_cast<QFileDialog*>(w.window);
            if (!d) return;
            ++dialogs;
            d->selectFile(QString::fromStdString(missing.string()));
            QMetaObject::invokeMethod(d, "done", Q_ARG(int, QDialog::Accepted));
        });
    bound_host::host().answer_message_box(viewer::IdYes);
    bound_host::host().answer_message_box(viewer::IdNo);
    // The host keeps the boxes of the program's earlier tests too.
    const size_t earlier = bound_host::host().message_boxes().size();
    page->buttonSaveOnClick();
    ClearModalAnswers();
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(std::filesystem::exists(missing));
    const auto boxes = bound_host::host().message_boxes();
    ASSERT_EQ(boxes.size() - earlier, 2u);
}

TEST_F(PreviewTest, AStoppedSaveWritesNothing) {
    build();
    TempDir dir;
    const std::filesystem::path target = dir.path() / "stopped.xlsx";
    bound_host::host().cancel_progress_at(0);
    EXPECT_EQ(page->saveToFile(win::utf8_to_wide(target.string())),
              TformPreview::SaveResult::Stopped);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_FALSE(bound_host::host().progress_bar().shown);
}

} // namespace gui_preview_test

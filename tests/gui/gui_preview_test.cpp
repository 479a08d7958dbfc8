// The Preview page over the stand-in host's sample house: the grid's texts
// against the built report, one rebuild per posted message and only while
// the report is out of date, the options with the theme and view boxes,
// the expand level, the menus, the borders' pixels, selecting and colouring
// the report's objects in the host's view, and saving: the workbook openpyxl
// reads back, Ctrl+E through the save dialog, a target that can't be written
// asking to retry, and a save stopped on the progress bar leaving nothing.
#include "gui/gui_preview.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QTest>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/color_contrast.h"
#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "controls/qv_splitter.h"
#include "grids/grid_fonts.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_common.h"
#include "gui/tool_pictures.h"
#include "platform/vcl/controls/color_box.h"
#include "platform/vcl/controls/edit_controls.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/win/code_page.h"
#include "plugin/settings.h"
#include "report/exporter/exporter.h"
#include "report/objects/info.h"
#include "report/predicate/predicate_with_value.h"
#include "report/xls/sheet.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/outside_tools.h"
#include "tests/common/picture_find.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/common/x_keys.h"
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
    // A click of the user on a box.
    void clickBox(TCheckBox* box) {
        QTest::mouseClick(box->Widget(), Qt::LeftButton, {}, QPoint(8, box->Height() / 2));
    }
    // The texts of a grid row (columns 1 and up).
    std::vector<std::string> gridRow(int row) {
        std::vector<std::string> texts;
        for (int col = 1; col < page->grid->ColCount(); ++col)
            texts.push_back(utf8(page->grid->GetCellText(col, row)));
        return texts;
    }
    // The next two save dialogs choose the path; dialogs counts those shown.
    void answerSaveDialogs(const std::string& path) {
        dialogs = 0;
        for (int i = 0; i < 2; ++i)
            QueueModalAnswer([this, path](const TModalWindow& w) {
                auto* d = qobject_cast<QFileDialog*>(w.window);
                if (!d) return;
                ++dialogs;
                d->selectFile(QString::fromStdString(path));
                QMetaObject::invokeMethod(d, "done", Q_ARG(int, QDialog::Accepted));
            });
    }
    // One attempt to write the workbook.
    TformPreview::SaveResult save(const std::string& path) {
        UnicodeString reason;
        return page->saveToFile(win::utf8_to_wide(path), reason);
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
    int dialogs = 0;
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

TEST_F(PreviewTest, AHeaderBorderDragSizesTheColumnAndTheWidthSurvivesARebuild) {
    build();
    QV_tree_grid& grid = *page->grid;
    QWidget* viewport = grid.ScrollArea()->viewport();
    const int col = 3; // the second template column
    const int measured = grid.getColWidths(col);
    ASSERT_EQ(templ->columns[1].width, measured);
    // The user drags the column's right header border 60 pixels on.
    const int edge = grid.CellRect(col, 0).Right;
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(edge + 1, 5));
    QTest::mouseMove(viewport, QPoint(edge + 31, 5));
    QTest::mouseMove(viewport, QPoint(edge + 61, 5));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(edge + 61, 5));
    QApplication::processEvents();
    const int dragged = grid.getColWidths(col);
    EXPECT_EQ(dragged, measured + 60);
    // Rebuilt by Ctrl+R and by a changed option: the column keeps its width.
    templ->needRefresh = true;
    page->setButtonsState();
    grid.SetFocus();
    x_keys::click(grid.Widget(), Qt::Key_R, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(page->rebuilds, 2);
    EXPECT_EQ(grid.getColWidths(col), dragged);
    clickBox(page->checkDistinct);
    QApplication::processEvents();
    ASSERT_EQ(page->rebuilds, 3);
    EXPECT_EQ(grid.getColWidths(col), dragged);
    // Moved to the front, the column takes its width along.
    std::swap(templ->columns.items[0], templ->columns.items[1]);
    build();
    EXPECT_EQ(grid.getColWidths(col - 1), dragged);
    std::swap(templ->columns.items[0], templ->columns.items[1]);
    build();
    EXPECT_EQ(grid.getColWidths(col), dragged);
    // A double click on the border fits the column to its texts again.
    const int edge2 = grid.CellRect(col, 0).Right;
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(edge2 - 1, 5));
    QApplication::processEvents();
    const int fitted = grid.getColWidths(col);
    EXPECT_LT(fitted, dragged);
    build();
    EXPECT_EQ(grid.getColWidths(col), fitted);
    // Saving takes the grid's widths into the template.
    TempDir dir;
    ASSERT_EQ(save((dir.path() / "widths.xlsx").string()), TformPreview::SaveResult::Written);
    EXPECT_EQ(templ->columns[1].width, fitted);
    // A column given another property (its width set back to 0) is measured
    // again.
    templ->columns[1].width = 0;
    build();
    EXPECT_EQ(grid.getColWidths(col), measured);
    EXPECT_EQ(templ->columns[1].width, measured);
}

TEST_F(PreviewTest, TheGridHasNoRowChecksAndNoBorder) {
    build();
    QV_tree_grid& grid = *page->grid;
    grid.SetFocus();
    x_keys::click(grid.Widget(), Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(grid.CheckCount(), 0);
    const TRect r = grid.CellRect(0, 2);
    QTest::mouseClick(grid.ScrollArea()->viewport(), Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    QApplication::processEvents();
    EXPECT_EQ(grid.CheckCount(), 0);
    // The grid's cells begin at its own edge: no frame around them.
    EXPECT_EQ(grid.ScrollArea()->viewport()->mapTo(grid.Widget(), QPoint(0, 0)), QPoint(0, 0));
}

TEST_F(PreviewTest, TheToolButtonsShowTheirPictures) {
    templ->needRefresh = true;
    page->setButtonsState(); // Regenerate enabled
    const struct {
        QV_custom_button* button;
        int picture;
        bool caption;
    } cases[] = {
        {page->buttonRegenerate, gui::PreviewRegeneratePicture, false},
        {page->buttonSave, gui::PreviewSavePicture, true},
        {page->buttonAutoSelect, gui::PreviewAutoSelectPicture, true},
        {page->buttonUpdateColors, gui::PreviewUpdateColorsPicture, true},
        {page->buttonGridOptions, gui::PreviewGridOptionsPicture, false},
        {page->buttonOptions, gui::PreviewOptionsPicture, false},
        {page->buttonDefault, gui::PreviewRestoreDefaultPicture, false},
    };
    ASSERT_EQ(page->images->Count(), int(gui::PreviewPictureCount));
    for (const auto& c : cases) {
        ASSERT_TRUE(c.button->Enabled()) << c.picture;
        const QImage shot = c.button->Widget()->grab().toImage();
        EXPECT_NE(find_picture(shot, page->images->Picture(c.picture)), QPoint(-1, -1))
            << "no picture " << c.picture << " on its button";
        // A picture-only button is no wider than its picture with its
        // margins (and the drop-down part of the grid options button).
        if (c.caption) {
            EXPECT_GT(c.button->Width(), 40) << c.picture;
        } else {
            EXPECT_LE(c.button->Width(), 40) << c.picture;
        }
    }
    // The picture-only buttons still name their action in their hint.
    EXPECT_EQ(page->buttonRegenerate->Hint(), gui::hostText("text.RefreshPreview"));
    EXPECT_EQ(page->buttonDefault->Hint(), gui::hostText("text.RestoreDefaultSettings"));
    EXPECT_TRUE(page->separator->Separator());
    EXPECT_TRUE(page->QV_custom_button3->Separator());
    EXPECT_LT(page->buttonSave->Left(), page->separator->Left());
    EXPECT_LT(page->separator->Left(), page->buttonAutoSelect->Left());
    EXPECT_LT(page->buttonUpdateColors->Left(), page->QV_custom_button3->Left());
    EXPECT_LT(page->QV_custom_button3->Left(), page->buttonGridOptions->Left());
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
    build();
    TempDir dir;
    const std::string path = (dir.path() / "report.xlsx").string();
    ASSERT_EQ(save(path), TformPreview::SaveResult::Written);
    // Without openpyxl the rest is checked and the test ends skipped.
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::openpyxl})) {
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
    }
    // The host's progress bar showed no placeholder text and is hidden.
    const orvana::ProgressBar bar = bound_host::host().progress_bar();
    EXPECT_FALSE(bar.shown);
    EXPECT_NE(bar.message, u"Test message");
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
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
    x_keys::click(page->grid->Widget(), Qt::Key_E, Qt::ControlModifier);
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
    EXPECT_EQ(save(target.string()), TformPreview::SaveResult::CantWrite);
    EXPECT_TRUE(std::filesystem::is_directory(target));
    // Through the dialog (a folder that isn't there): the question comes,
    // Yes shows the dialog again, No ends it.
    const std::filesystem::path missing = dir.path() / "missing" / "report.xlsx";
    answerSaveDialogs(missing.string());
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

// Ctrl+E when the save fails: the message names the real reason, the
// system's for a file error (with the file) and the writer's for a report it
// refuses; only a file error asks whether to try again (answered No here,
// so the dialog shows once), and a refused report never loops back to the
// dialog.
TEST_F(PreviewTest, AFailedSaveNamesItsReasonAndOnlyAFileErrorOffersAnotherTry) {
    TempDir dir, noPrograms;
    ScopedEnv path("PATH", noPrograms.path().c_str());
    std::filesystem::create_directory(dir.path() / "taken.xlsx");
    const struct Case {
        const char* what;
        std::string target;
        int groupingColumns; // 0: the template as it is
        const char16_t* reason;
        bool retry;
    } cases[] = {
        {"a folder that is not there", (dir.path() / "missing" / "r.xlsx").string(), 0,
         u"No such file or directory", true},
        {"a folder in the file's place", (dir.path() / "taken.xlsx").string(), 0, u"Is a directory",
         true},
        {"eight grouping levels", (dir.path() / "deep.xlsx").string(), 8,
         u"Row grouping level more than 7.", false},
    };
    const char16_t* grouped[] = {u"IfcEntity",   u"Name",       u"Storey", u"GUID",
                                 u"Description", u"ObjectType", u"Tag",    u"Building"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.groupingColumns > 0) {
            templ->columns.clear();
            for (int i = 0; i < c.groupingColumns; ++i)
                templ->columns
                    .add(std::make_unique<exporter::Column>(u" Element Specific", grouped[i],
                                                            exporter::Type::Property))
                    ->grouping = true;
        }
        build();
        answerSaveDialogs(c.target);
        bound_host::host().answer_message_box(viewer::IdNo);
        const size_t earlier = bound_host::host().message_boxes().size();
        page->grid->SetFocus();
        x_keys::click(page->grid->Widget(), Qt::Key_E, Qt::ControlModifier);
        QApplication::processEvents();
        ClearModalAnswers();

        EXPECT_EQ(dialogs, 1);
        const auto boxes = bound_host::host().message_boxes();
        ASSERT_EQ(boxes.size() - earlier, 1u);
        const orvana::MessageBoxRecord& box = boxes[earlier];
        EXPECT_NE(box.text.find(c.reason), std::u16string::npos) << utf8(box.text);
        EXPECT_EQ(box.text.find(u"open in another program"), std::u16string::npos);
        EXPECT_EQ((box.flags & viewer::MbYesNo) == viewer::MbYesNo, c.retry) << box.flags;
        if (c.retry) {
            EXPECT_NE(box.text.find(win::utf8_to_wide(c.target)), std::u16string::npos);
        }
        EXPECT_FALSE(std::filesystem::exists(c.target) &&
                     std::filesystem::is_regular_file(c.target));
    }
}

TEST_F(PreviewTest, AStoppedSaveWritesNothing) {
    build();
    TempDir dir;
    const std::filesystem::path target = dir.path() / "stopped.xlsx";
    bound_host::host().cancel_progress_at(0);
    EXPECT_EQ(save(target.string()), TformPreview::SaveResult::Stopped);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_FALSE(bound_host::host().progress_bar().shown);
}

// --- Borders ------------------------------------------------------------------------

TEST(PreviewBorders, TheCellsOwnSideFirstThenTheNeighboursThickBeforeThin) {
    constexpr uint32_t own = 0x0000FF, facing = 0x00FF00;
    const struct {
        int ownStyle, facingStyle; // -1: no neighbour
        int type;
        uint32_t color;
    } cases[] = {
        {0, -1, 0, xls::NoColor}, {0, 0, 0, xls::NoColor}, {1, -1, 1, own},   {2, -1, 2, own},
        {0, 1, 1, facing},        {0, 2, 2, facing},       {1, 2, 2, facing}, {2, 1, 2, own},
        {1, 1, 1, own},           {2, 2, 2, own},
    };
    // Right edge: the cell's right side and the neighbour's left side; bottom
    // edge: the cell's bottom side and the lower cell's top side.
    const struct {
        int ownSide, facingSide;
        int (*type)(const xls::Cell&, const xls::Cell*, uint32_t&);
    } edges[] = {{xls::Cell::Right, xls::Cell::Left, &gui::getBorderRightType},
                 {xls::Cell::Bottom, xls::Cell::Top, &gui::getBorderBottomType}};
    for (const auto& edge : edges) {
        for (const auto& c : cases) {
            xls::Cell cell, neighbour;
            // The sides that don't face each other never count.
            for (int side = 0; side < 4; ++side) {
                cell.borders[side] = {2, 0x123456};
                neighbour.borders[side] = {2, 0x654321};
            }
            cell.borders[edge.ownSide] = {c.ownStyle, own};
            neighbour.borders[edge.facingSide] = {std::max(c.facingStyle, 0), facing};
            uint32_t color = 0xDEAD;
            EXPECT_EQ(edge.type(cell, c.facingStyle < 0 ? nullptr : &neighbour, color), c.type)
                << edge.ownSide << ": " << c.ownStyle << "/" << c.facingStyle;
            EXPECT_EQ(color, c.color) << edge.ownSide << ": " << c.ownStyle << "/" << c.facingStyle;
        }
    }
}

TEST_F(PreviewTest, BordersArePaintedOnTheCellsRightAndBottomEdges) {
    build();
    // The first data row's first template cell: a thick right border in red,
    // a thin bottom border in blue; nothing else around it.
    xls::Row* row = page->getRow(1);
    ASSERT_NE(row, nullptr);
    ASSERT_GE(row->cells.size(), 2u);
    xls::Row* below = page->getRow(2);
    ASSERT_NE(below, nullptr);
    for (xls::Cell* c : {&row->cells[0], &row->cells[1], &below->cells[0]})
        for (auto& border : c->borders)
            border = {0, xls::NoColor};
    constexpr uint32_t red = 0x0000FF, blue = 0xFF0000;
    row->cells[0].borders[xls::Cell::Right] = {2, red};
    row->cells[0].borders[xls::Cell::Bottom] = {1, blue};
    // The grid's own lines first, without theme colours (and so without
    // the report's borders): the right line of the cell and its bottom line.
    clickBox(page->checkUseThemeColors);
    ASSERT_FALSE(templ->useThemeColors);
    QApplication::processEvents();
    const TRect r = page->grid->CellRect(2, 1);
    const int midY = (r.Top + r.Bottom) / 2, midX = (r.Left + r.Right) / 2;
    const int32_t line = int32_t(RGB(218, 218, 218));
    const QImage plain = page->grid->ScrollArea()->viewport()->grab().toImage();
    int lineX = -1, lineY = -1;
    for (int x = r.Right - 3; x <= r.Right + 3 && lineX < 0; ++x)
        if (pixel_color(plain, x, midY) == line) lineX = x;
    for (int y = r.Bottom - 3; y <= r.Bottom + 3 && lineY < 0; ++y)
        if (pixel_color(plain, midX, y) == line) lineY = y;
    ASSERT_GE(lineX, 0);
    ASSERT_GE(lineY, 0);
    EXPECT_EQ(pixel_row(plain, midY, lineX - 2, lineX + 2, int32_t(red)), "....");
    EXPECT_EQ(pixel_column(plain, midX, lineY - 1, lineY + 2, int32_t(blue)), "...");
    // With theme colours: the thick line covers the grid line and the pixel
    // before it, the thin one the grid line alone.
    clickBox(page->checkUseThemeColors);
    ASSERT_TRUE(templ->useThemeColors);
    QApplication::processEvents();
    const QImage image = page->grid->ScrollArea()->viewport()->grab().toImage();
    EXPECT_EQ(pixel_row(image, midY, lineX - 2, lineX + 2, int32_t(red)), ".##.");
    EXPECT_EQ(pixel_column(image, midX, lineY - 1, lineY + 2, int32_t(blue)), ".#.");
}

TEST_F(PreviewTest, TheGridsCellAndHeaderFontsAreTheWorkbooks) {
    const QV_FONT* fonts = page->grid->FontTable();
    ASSERT_NE(fonts, nullptr);
    for (int i : {0, 2}) {
        EXPECT_EQ(fonts[i].font->Name, u"Calibri") << i;
        EXPECT_EQ(fonts[i].font->Size(), 11) << i;
    }
    // The others stay the library's.
    EXPECT_EQ(fonts[4].font->Name, u"Arial");
}

// --- Sorting --------------------------------------------------------------------------

TEST_F(PreviewTest, AClickOnTheCountHeaderSortsGroupsByCountAndRenumbers) {
    build();
    QWidget* viewport = page->grid->ScrollArea()->viewport();
    auto clickHeader = [&](int col) {
        const TRect r = page->grid->CellRect(col, 0);
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        QApplication::processEvents();
    };
    // Number, count and count text of each group row.
    struct Group {
        std::string number;
        double count;
        std::string countText;
        bool operator==(const Group&) const = default;
    };
    auto groups = [&] {
        std::vector<Group> list;
        for (Smp_Node* n = templ->sheet.root.first_child; n; n = n->next) {
            const auto* row = static_cast<xls::Row*>(n);
            if (row->first_child)
                list.push_back({utf8(row->numberCell.value.toString()), row->countCell.value.number,
                                utf8(row->countCell.value.toString())});
        }
        return list;
    };
    const auto before = groups();
    ASSERT_GT(before.size(), 2u);
    // The fixed and number columns sort nothing.
    clickHeader(0);
    clickHeader(1);
    EXPECT_EQ(groups(), before);
    const int count = page->grid->ColCount() - 1;
    auto counts = [](const std::vector<Group>& list) {
        std::vector<double> values;
        for (const Group& g : list)
            values.push_back(g.count);
        return values;
    };
    std::vector<std::vector<double>> orders;
    for (int click = 0; click < 2; ++click) {
        clickHeader(count);
        const auto after = groups();
        orders.push_back(counts(after));
        ASSERT_EQ(after.size(), before.size());
        const bool ascending = page->grid->SortColType == sctUp;
        for (size_t i = 0; i < after.size(); ++i) {
            // Numbered again in the new order.
            EXPECT_EQ(after[i].number, std::to_string(i + 1)) << click;
            if (i > 0) {
                if (ascending) {
                    EXPECT_LE(after[i - 1].count, after[i].count) << click << " " << i;
                } else {
                    EXPECT_GE(after[i - 1].count, after[i].count) << click << " " << i;
                }
            }
        }
        // The grid shows the sorted rows.
        EXPECT_EQ(utf8(page->grid->GetCellText(1, 2)), after[0].number);
        EXPECT_EQ(utf8(page->grid->GetCellText(count, 2)), after[0].countText);
    }
    // The second click turned the order round; the groups' own order was
    // neither of them.
    EXPECT_EQ(orders[0], std::vector<double>(orders[1].rbegin(), orders[1].rend()));
    EXPECT_TRUE(orders[0] != counts(before) || orders[1] != counts(before));
}

TEST_F(PreviewTest, TheKeysReachTheirActions) {
    build();
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        page->grid->SetFocus();
        x_keys::click(page->grid->Widget(), key, modifiers);
        QApplication::processEvents();
    };
    auto anyExpanded = [&] {
        for (Smp_Node* n = templ->sheet.root.first_child; n; n = n->get_next())
            if (n->first_child && n->is_expanded()) return true;
        return false;
    };
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(anyExpanded());
    press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(anyExpanded());
    const bool shown = page->panelOptions->Visible();
    press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_NE(page->panelOptions->Visible(), shown);
    // Ctrl+R rebuilds an out-of-date report.
    templ->needRefresh = true;
    page->setButtonsState();
    press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(page->rebuilds, 2);
    EXPECT_FALSE(templ->needRefresh);
}

TEST_F(PreviewTest, WithAColumnGradientRowColoursStayInTheNumberColumn) {
    build();
    // A red condition on the first group's entity type colours its rows.
    xls::Row* group = nullptr;
    for (Smp_Node* node = templ->sheet.root.first_child; node && !group; node = node->next)
        if (node->first_child) group = static_cast<xls::Row*>(node);
    ASSERT_NE(group, nullptr);
    auto entity = std::make_unique<predicate::Entity>();
    entity->setValue(group->cells[0].value.toString());
    entity->color = predicate::Color(viewer::Color{255, 0, 0, 255}, true);
    templ->selector.include.insert(0, std::move(entity));
    const int32_t red = int32_t(RGB(255, 0, 0));
    // The colour of a cell of the group's first object, near its bottom
    // left corner (clear of the text).
    auto cellColor = [&](int col) {
        page->actionExpandOnExecute();
        const xls::Row* object = static_cast<xls::Row*>(templ->sheet.root.first_child->first_child);
        const int row = page->grid->getRowFromNodesMap(const_cast<xls::Row*>(object));
        EXPECT_GT(row, 0);
        QApplication::processEvents();
        const QImage image = page->grid->ScrollArea()->viewport()->grab().toImage();
        const TRect r = page->grid->CellRect(col, row);
        return pixel_color(image, col == 1 ? r.Right - 3 : r.Left + 2, r.Bottom - 2);
    };
    build();
    EXPECT_EQ(cellColor(1), red);
    EXPECT_EQ(cellColor(3), red);
    // A gradient in use on the name column: the row colour only beside the number.
    templ->columns[1].gradient.points = {predicate::Point(viewer::Color{0, 0, 255, 255}, 0),
                                         predicate::Point(viewer::Color{0, 255, 0, 255}, 1)};
    build();
    EXPECT_TRUE(page->hasColumnGradients);
    EXPECT_EQ(cellColor(1), red);
    EXPECT_NE(cellColor(3), red);
    // Without user colours no row colour at all.
    clickBox(page->checkUseUserColors);
    EXPECT_NE(cellColor(1), red);
}

// Every group level's text reads on its fill in every report theme, as the
// preview draws it: a report grouped by eight columns, all expanded; in the
// bold cell of each group row some pixel contrasts at least 4.5 with the
// level's fill (white text on the mid green, orange and teal of level 5
// read at 3.3 to 4.2).
TEST_F(PreviewTest, EachGroupLevelsTextReadsOnItsFillInEveryTheme) {
    for (const char16_t* name :
         {u"Storey", u"Building", u"ObjectType", u"Tag", u"Layers", u"Description", u"GUID"}) {
        auto column =
            std::make_unique<exporter::Column>(u" Element Specific", name, exporter::Type{});
        column->grouping = true;
        templ->columns.add(std::move(column));
    }
    page->SetBounds(50, 50, 1800, 600);
    for (const exporter::Theme theme :
         {exporter::Theme::Green, exporter::Theme::Blue, exporter::Theme::Red,
          exporter::Theme::Orange, exporter::Theme::Teal}) {
        templ->theme = theme;
        templ->useThemeColors = true;
        build();
        ASSERT_EQ(templ->groupingColumns.size(), 8u);
        page->actionExpandOnExecute();
        // Every column in sight.
        for (int col = 2; col < page->grid->ColCount(); ++col)
            page->grid->SetColWidths(col, 90);
        QApplication::processEvents();
        const QImage image = page->grid->ScrollArea()->viewport()->grab().toImage();
        std::set<uint32_t> fills;
        for (int row = 1; row < std::min(page->grid->RowCount(), 12); ++row) {
            const xls::Row* report = page->getRow(row);
            ASSERT_NE(report, nullptr);
            for (size_t i = 0; i < report->cells.size(); ++i) {
                const xls::Cell& cell = report->cells[i];
                if (!cell.bold || cell.backgroundColor == xls::NoColor ||
                    cell.value.toString().empty())
                    continue;
                fills.insert(cell.backgroundColor);
                const TRect r = page->grid->CellRect(int(2 + i), row);
                ASSERT_GT(r.Right - r.Left, 20) << row << " " << i;
                double best = 1;
                for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
                    for (int x = r.Left + 2; x < r.Right - 2; ++x)
                        best = std::max(best, contrast_ratio(uint32_t(pixel_color(image, x, y)),
                                                             cell.backgroundColor));
                EXPECT_GE(best, 4.5) << "theme " << int(theme) << " row " << row << " fill "
                                     << std::hex << cell.backgroundColor;
            }
        }
        EXPECT_EQ(fills.size(), 8u) << int(theme);
    }
}

// --- Theme and view boxes -------------------------------------------------------------

TEST_F(PreviewTest, TheThemeBoxOffersTheFiveThemesAndRebuildsOnAChoice) {
    const struct {
        const char* name;
        TColor color;
    } themes[] = {{"Green", RGB(196, 215, 155)},
                  {"Blue", RGB(149, 179, 215)},
                  {"Red", RGB(218, 150, 148)},
                  {"Orange", RGB(250, 191, 143)},
                  {"Teal", RGB(146, 205, 220)}};
    ASSERT_EQ(page->comboTheme->ItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(utf8(page->comboTheme->ColorNames(i)), themes[i].name) << i;
        EXPECT_EQ(page->comboTheme->Colors(i), themes[i].color) << i;
    }
    build();
    ASSERT_EQ(page->rebuilds, 1);
    // The box shows the template's theme.
    templ->theme = exporter::Theme::Orange;
    page->updateView(false);
    EXPECT_EQ(page->comboTheme->ItemIndex(), 3);
    // A choice goes to the template and the settings, and rebuilds once the
    // event is over.
    page->comboTheme->SetItemIndex(1);
    EXPECT_EQ(templ->theme, exporter::Theme::Blue);
    EXPECT_EQ(object->settings->previewTheme, exporter::Theme::Blue);
    EXPECT_EQ(page->rebuilds, 1);
    QApplication::processEvents();
    EXPECT_EQ(page->rebuilds, 2);
}

TEST_F(PreviewTest, TheViewBoxCarriesEachItemsViewAndChangesNothingElse) {
    const struct {
        exporter::View view;
        const char* text;
    } views[] = {{exporter::View::Current, "Current"},
                 {exporter::View::Default, "Default"},
                 {exporter::View::Isometric, "Isometric"},
                 {exporter::View::Facades, "Facades"},
                 {exporter::View::Oblique, "Oblique"}};
    ASSERT_EQ(page->comboView->ItemCount(), 5);
    build();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(utf8(page->comboView->Item(i)), views[i].text);
        EXPECT_EQ(page->findComboViewItemIndex(int(views[i].view)), i);
        // The box shows the template's view...
        const int shown = (i + 1) % 5;
        templ->view = views[shown].view;
        page->updateView(false);
        EXPECT_EQ(page->comboView->ItemIndex(), shown);
        // ...and a choice is the template's and the settings' new view.
        page->comboView->SetItemIndex(i);
        EXPECT_EQ(templ->view, views[i].view);
        EXPECT_EQ(object->settings->previewViewType, views[i].view);
    }
    // A view no item carries: the first item.
    EXPECT_EQ(page->findComboViewItemIndex(99), 0);
    QApplication::processEvents();
    EXPECT_EQ(page->rebuilds, 1);
    EXPECT_FALSE(templ->needRefresh);
}

TEST_F(PreviewTest, TheColourAndViewOptionsEnableTheirBoxes) {
    build();
    // Each click flips the option; the boxes that depend on it follow.
    templ->useThemeColors = true;
    templ->addView = true;
    page->updateView(false);
    EXPECT_TRUE(page->comboTheme->Enabled());
    EXPECT_TRUE(page->comboView->Enabled());
    EXPECT_TRUE(page->checkViewsOnSeparateSheet->Enabled());

    clickBox(page->checkUseThemeColors);
    EXPECT_FALSE(templ->useThemeColors);
    EXPECT_FALSE(page->comboTheme->Enabled());
    EXPECT_FALSE(page->labelTheme->Enabled());
    clickBox(page->checkAddViews);
    EXPECT_FALSE(templ->addView);
    EXPECT_FALSE(object->settings->previewAddView);
    EXPECT_FALSE(page->comboView->Enabled());
    EXPECT_FALSE(page->labelView->Enabled());
    EXPECT_FALSE(page->checkViewsOnSeparateSheet->Enabled());
    clickBox(page->checkAddViews);
    EXPECT_TRUE(page->comboView->Enabled());
    const bool separate = templ->viewsOnSeparateSheet;
    clickBox(page->checkViewsOnSeparateSheet);
    EXPECT_NE(templ->viewsOnSeparateSheet, separate);
    EXPECT_EQ(object->settings->previewViewsOnSeparateSheet, templ->viewsOnSeparateSheet);
    // None of these rebuilds the report.
    QApplication::processEvents();
    EXPECT_EQ(page->rebuilds, 1);
}

TEST_F(PreviewTest, RestoringTheDefaultsShowsThemAndRebuilds) {
    build();
    templ->summaryOnTop = false;
    templ->extraSpacing = true;
    templ->useThemeColors = false;
    templ->addColumnCount = false;
    templ->theme = exporter::Theme::Teal;
    templ->addView = true;
    templ->view = exporter::View::Current;
    page->updateView(false);
    page->actionRestoreDefault->Execute();
    EXPECT_TRUE(page->checkSummaryOnTop->Checked());
    EXPECT_FALSE(page->checkSpacing->Checked());
    EXPECT_TRUE(page->checkUseThemeColors->Checked());
    EXPECT_TRUE(page->checkColumnCount->Checked());
    EXPECT_EQ(page->comboTheme->ItemIndex(), 0);
    EXPECT_FALSE(page->checkAddViews->Checked());
    EXPECT_EQ(page->comboView->ItemIndex(), 4);
    EXPECT_FALSE(page->comboView->Enabled());
    QApplication::processEvents();
    EXPECT_EQ(page->rebuilds, 2);
}

// --- Expanding and the grid's options ------------------------------------------------

TEST_F(PreviewTest, TheSpinValueExpandsExactlyTheRowsBelowItsLevelLessOne) {
    build();
    for (int value : {1, 2, 3, 8}) {
        page->spinExpandLevel->SetValue(value);
        EXPECT_EQ(object->settings->expandLevel, value - 1);
        int rows = 0;
        for (Smp_Node* node = &templ->sheet.root; node; node = node->get_next()) {
            if (node->is_childless()) continue;
            EXPECT_EQ(node->is_expanded(), node->level < value - 1)
                << "spin " << value << ", level " << node->level;
            ++rows;
        }
        EXPECT_GT(rows, 1);
        // The grid shows the rows as they now stand.
        int shown = 0;
        for (Smp_Node* node = &templ->sheet.root; node; node = node->get_next_visible())
            ++shown;
        EXPECT_EQ(page->grid->RowCount() - 1, shown) << value;
    }
    // The next report is expanded to the same level.
    page->spinExpandLevel->SetValue(2);
    build();
    for (Smp_Node* node = &templ->sheet.root; node; node = node->get_next())
        if (!node->is_childless()) {
            EXPECT_EQ(node->is_expanded(), node->level < 1);
        }
}

// Sums below their groups: a collapsed group row shows its summary row's
// totals in grey where it has no value of its own; open, it shows nothing
// there (the totals stand in the summary row).
TEST_F(PreviewTest, ACollapsedGroupShowsItsTotalsInGrey) {
    auto volume = std::make_unique<exporter::Column>(u"BaseQuantities", u"NetVolume",
                                                     exporter::Type::Property);
    volume->aggregation = true;
    templ->columns.add(std::move(volume));
    templ->summaryOnTop = false;
    build();
    const int volumeCol = 2 + 2; // fixed, number, IfcEntity, Name, NetVolume
    auto shown = [&](int row) {
        QV_tree_grid& grid = *page->grid;
        grid.getCellData(volumeCol, row, grid.CellRect(volumeCol, row));
        return std::pair(utf8(grid.CellData().text), grid.CellData().textColor);
    };
    auto groupRows = [&] {
        std::vector<std::pair<int, const xls::Row*>> found;
        for (int row = 1; row < page->grid->RowCount(); ++row) {
            const xls::Row* r = page->getRow(row);
            if (r && r->parentRow() == &templ->sheet.root && r->summaryRow)
                found.emplace_back(row, r);
        }
        return found;
    };
    auto open = groupRows();
    ASSERT_FALSE(open.empty());
    for (const auto& [row, group] : open) {
        ASSERT_EQ(group->cells[2].value.type, xls::Value::Empty);
        EXPECT_EQ(shown(row).first, "") << row;
    }
    page->grid->SetFocus();
    x_keys::click(page->grid->Widget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    const auto closed = groupRows();
    ASSERT_EQ(closed.size(), open.size());
    int withTotals = 0;
    for (const auto& [row, group] : closed) {
        ASSERT_FALSE(group->is_expanded());
        const xls::Value& total = group->summaryRow->cells[2].value;
        if (total.type == xls::Value::Empty) continue;
        ++withTotals;
        EXPECT_EQ(shown(row), std::pair(utf8(total.toString()), TColor(0x808080))) << row;
    }
    EXPECT_GT(withTotals, 0);
}

// "Expand to level:" stands 3 pixels clear of the grid options button and
// of its spin box, right-justified, its text centred on the bar's row level
// with the box.
TEST_F(PreviewTest, TheExpandLevelLabelStandsClearAndCentred) {
    TLabel* label = page->labelExpandToLevel;
    EXPECT_EQ(label->Alignment(), taRightJustify);
    EXPECT_EQ(label->Layout(), tlCenter);
    const QV_custom_button* before = page->buttonGridOptions;
    EXPECT_EQ(label->Left() - (before->Left() + before->Width()), 3);
    EXPECT_EQ(page->spinExpandLevel->Left() - (label->Left() + label->Width()), 3);
    const QImage image = label->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb back = image.pixel(0, 0);
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != back) {
                if (first < 0) first = y;
                last = y;
            }
    ASSERT_GE(first, 0) << "the caption is drawn";
    const double middle = label->Top() + (first + last) / 2.0;
    const TSpinEdit* spin = page->spinExpandLevel;
    EXPECT_NEAR(middle, spin->Top() + spin->Height() / 2.0, 2.0);
}

TEST_F(PreviewTest, ExpandAllAndCollapseAllKeepTheRootOpen) {
    build();
    page->actionCollapseOnExecute();
    EXPECT_TRUE(templ->sheet.root.is_expanded());
    for (Smp_Node* node = templ->sheet.root.first_child; node; node = node->get_next())
        if (node->first_child) {
            EXPECT_FALSE(node->is_expanded());
        }
    const int collapsed = page->grid->RowCount();
    page->actionExpandOnExecute();
    for (Smp_Node* node = &templ->sheet.root; node; node = node->get_next())
        if (node->first_child) {
            EXPECT_TRUE(node->is_expanded());
        }
    EXPECT_GT(page->grid->RowCount(), collapsed);
}

TEST_F(PreviewTest, TheMenusCarryTheirActions) {
    using Items = std::vector<TAction*>;
    auto actions = [](TPopupMenu* menu) {
        Items list;
        for (int i = 0; i < menu->Items()->Count(); ++i)
            list.push_back(menu->Items()->Items(i)->Action());
        return list;
    };
    EXPECT_EQ(actions(page->popupMenu),
              (Items{page->actionRegenerate, page->actionSave, nullptr, page->actionAdjustColWidths,
                     page->actionSingleLine, page->actionExpand, page->actionCollapse}));
    EXPECT_EQ(actions(page->popupGrid), (Items{page->actionAdjustColWidths, page->actionSingleLine,
                                               page->actionExpand, page->actionCollapse}));
    EXPECT_EQ(actions(page->popupUpdateColors), Items{page->actionRestoreDefaultColors});
    EXPECT_EQ(page->grid->PopupMenuData(), page->popupMenu);
    EXPECT_EQ(page->buttonGridOptions->PopupMenu(), page->popupGrid);
    EXPECT_EQ(page->buttonUpdateColors->PopupMenu(), page->popupUpdateColors);
    // The owner-drawn items are 2 pixels taller than the menu's default; the
    // separator keeps its own.
    TMenuItem* chosen = nullptr;
    const std::unique_ptr<QMenu> menu = page->popupMenu->BuildMenu(&chosen);
    QImage probe(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&probe);
    const int height = canvas.TextHeight(u"Wy") + 2 + 2;
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 7);
    for (int i = 0; i < items.size(); ++i) {
        auto* item = qobject_cast<QWidgetAction*>(items[i]);
        EXPECT_EQ(items[i]->isSeparator(), i == 2) << i;
        if (i != 2) {
            ASSERT_NE(item, nullptr) << i;
            EXPECT_EQ(item->defaultWidget()->sizeHint().height(), height) << i;
        }
    }
}

TEST_F(PreviewTest, SingleLineAndAutoSelectAreToggledAndKept) {
    const bool single = object->settings->singleLine;
    EXPECT_EQ(page->grid->OneLineList, single);
    EXPECT_EQ(page->actionSingleLine->Checked(), single);
    page->actionSingleLine->Execute();
    EXPECT_EQ(page->grid->OneLineList, !single);
    EXPECT_EQ(page->actionSingleLine->Checked(), !single);
    EXPECT_EQ(object->settings->singleLine, !single);

    const bool automatic = object->settings->autoSelect;
    EXPECT_EQ(page->buttonAutoSelect->Down(), automatic);
    page->actionAutoSelect->Execute();
    EXPECT_EQ(page->actionAutoSelect->Checked(), !automatic);
    EXPECT_EQ(page->buttonAutoSelect->Down(), !automatic);
    EXPECT_EQ(object->settings->autoSelect, !automatic);
}

// --- Selecting and colouring in the host ------------------------------------------------

// The object ids of a report row and all rows below it, in tree order.
std::vector<viewer::ObjectId> branchObjects(Smp_Node* node) {
    std::vector<viewer::ObjectId> ids;
    Smp_Node* last = node->get_last_last_child();
    for (Smp_Node* n = node; n; n = n == last ? nullptr : n->get_next())
        if (const uint64_t id = static_cast<xls::Row*>(n)->objectId) ids.push_back(id);
    return ids;
}

std::vector<viewer::ObjectId> sorted(std::vector<viewer::ObjectId> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(PreviewTest, MovingInTheGridSelectsTheRowsObjectsOnlyWithAutoSelect) {
    build();
    if (!object->settings->autoSelect) page->actionAutoSelectOnExecute();
    page->grid->SetFocus();
    // Row 1 is the root: the whole report; row 2 a group; row 3 its first object.
    for (int row : {2, 3, 1}) {
        bound_host::host().clear_call_log();
        page->grid->FocusCell(2, row);
        Smp_Node* node = page->grid->getNode(row);
        ASSERT_NE(node, nullptr);
        const std::vector<viewer::ObjectId> ids = branchObjects(node);
        ASSERT_FALSE(ids.empty()) << row;
        EXPECT_EQ(bound_host::host().selected_objects(), sorted(ids)) << row;
        EXPECT_EQ(bound_host::hostCalls({"select_many"}).size(), 1u) << row;
    }
    // Without auto-select moving selects nothing; a double click on a row does.
    page->actionAutoSelectOnExecute();
    bound_host::host().clear_call_log();
    page->grid->FocusCell(2, 3);
    EXPECT_TRUE(bound_host::hostCalls({"select_many"}).empty());
    const TRect r = page->grid->CellRect(2, 2);
    const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QWidget* viewport = page->grid->ScrollArea()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    EXPECT_EQ(page->grid->Row(), 2);
    EXPECT_TRUE(bound_host::hostCalls({"select_many"}).empty());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(bound_host::host().selected_objects(), sorted(branchObjects(page->getRow(2))));
    // The row under the mouse decides: a double click on a header selects
    // nothing, one on the fixed column (which leaves the current row where it
    // is) the objects of its own row.
    bound_host::host().clear_call_log();
    const TRect header = page->grid->CellRect(2, 0);
    QTest::mouseDClick(viewport, Qt::LeftButton, {},
                       QPoint((header.Left + header.Right) / 2, (header.Top + header.Bottom) / 2));
    QApplication::processEvents();
    EXPECT_TRUE(bound_host::hostCalls({"select_many"}).empty());
    const TRect fixed = page->grid->CellRect(0, 3);
    QTest::mouseDClick(viewport, Qt::LeftButton, {},
                       QPoint((fixed.Left + fixed.Right) / 2, (fixed.Top + fixed.Bottom) / 2));
    QApplication::processEvents();
    ASSERT_EQ(page->grid->Row(), 2);
    EXPECT_EQ(bound_host::host().selected_objects(), sorted(branchObjects(page->getRow(3))));
}

TEST_F(PreviewTest, TheHostsSelectionMovesTheGridWithoutBeingSentBack) {
    build();
    if (!object->settings->autoSelect) page->actionAutoSelectOnExecute();
    page->actionExpandOnExecute();
    // An object row near the end of the report.
    const xls::Row* target = nullptr;
    for (Smp_Node* node = templ->sheet.root.first_child; node; node = node->get_next())
        if (static_cast<xls::Row*>(node)->objectId) target = static_cast<xls::Row*>(node);
    ASSERT_NE(target, nullptr);
    bound_host::host().select_objects({target->objectId});
    bound_host::host().clear_call_log();
    page->onSelectionChange();
    EXPECT_EQ(page->getRow(-1), target);
    EXPECT_TRUE(bound_host::hostCalls({"select", "select_many"}).empty());
    // Without auto-select the grid stays where it is.
    page->actionAutoSelectOnExecute();
    page->grid->FocusCell(2, 1);
    page->onSelectionChange();
    EXPECT_NE(page->getRow(-1), target);
}

TEST_F(PreviewTest, UpdatingTheModelsColoursShowsOnlyTheReportsObjectsInOneRedraw) {
    build();
    // The report's first group: its objects make the selector's list, and a
    // red condition on their entity type colours them.
    xls::Row* group = nullptr;
    for (Smp_Node* node = templ->sheet.root.first_child; node && !group; node = node->next)
        if (node->first_child) group = static_cast<xls::Row*>(node);
    ASSERT_NE(group, nullptr);
    const std::vector<viewer::ObjectId> ids = branchObjects(group);
    ASSERT_FALSE(ids.empty());
    viewer::ObjectId other = 0;
    for (uint64_t id : objectsInfo.allObjects)
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) other = id;
    ASSERT_NE(other, 0u);
    templ->selector.mode = predicate::Mode::List;
    templ->selector.list.ids.insert(ids.begin(), ids.end());
    auto entity = std::make_unique<predicate::Entity>();
    entity->setValue(group->cells[0].value.toString());
    const viewer::Color red{255, 0, 0, 255};
    entity->color = predicate::Color(red, true);
    templ->selector.include.insert(0, std::move(entity));

    bound_host::host().clear_call_log();
    page->buttonUpdateColors->Click();
    for (viewer::ObjectId id : ids) {
        const orvana::ObjectState state = bound_host::host().object_state(id);
        EXPECT_TRUE(state.visible) << id;
        EXPECT_TRUE(state.coloured) << id;
        EXPECT_EQ(state.color.red, 255) << id;
        EXPECT_EQ(state.color.green, 0) << id;
    }
    EXPECT_FALSE(bound_host::host().object_state(other).visible);
    const auto calls = bound_host::hostCalls(
        {"set_object_default_color", "set_object_color", "set_object_visible", "invalidate"});
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(calls.front().find("set_object_default_color"), std::string::npos);
    EXPECT_NE(calls.back().find("invalidate"), std::string::npos);
    EXPECT_EQ(bound_host::hostCalls({"invalidate"}).size(), 1u);
    EXPECT_EQ(objectsInfo.updateCounter, 0);

    // The drop-down's item gives every object its default colour back.
    bound_host::host().clear_call_log();
    page->actionRestoreDefaultColors->Execute();
    for (viewer::ObjectId id : ids)
        EXPECT_FALSE(bound_host::host().object_state(id).coloured) << id;
    EXPECT_EQ(bound_host::hostCalls({"invalidate"}).size(), 1u);
}

// --- Saving: the progress bar -----------------------------------------------------------

TEST_F(PreviewTest, TheProgressBarShowsItsTitleAndPercentagesWithoutAPlaceholderText) {
    build();
    TempDir dir;
    bound_host::host().clear_call_log();
    ASSERT_EQ(save((dir.path() / "bar.xlsx").string()), TformPreview::SaveResult::Written);
    const auto shows = bound_host::hostCalls({"show_progress_bar"});
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_NE(shows.front().find("\"Quorvant\""), std::string::npos) << shows.front();
    const auto updates = bound_host::hostCalls({"update_progress_bar"});
    EXPECT_FALSE(updates.empty());
    for (const std::string& call : updates)
        EXPECT_EQ(call.find("Test message"), std::string::npos) << call;
    EXPECT_FALSE(bound_host::host().progress_bar().shown);
}

TEST_F(PreviewTest, AStopAtAnyPointLeavesNoPartialWorkbookAndAnOldFileAsItWas) {
    build();
    const struct {
        int stopAt;   // percent at which the user stops
        bool oldFile; // a file of that name was there before
    } cases[] = {{0, false}, {50, false}, {0, true}, {50, true}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::filesystem::path target = dir.path() / "stopped.xlsx";
        if (c.oldFile) std::ofstream(target) << "the old report";
        bound_host::host().cancel_progress_at(c.stopAt);
        EXPECT_EQ(save(target.string()), TformPreview::SaveResult::Stopped) << c.stopAt;
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            files.push_back(entry.path().filename().string());
        EXPECT_EQ(files,
                  c.oldFile ? std::vector<std::string>{"stopped.xlsx"} : std::vector<std::string>{})
            << c.stopAt;
        if (c.oldFile) {
            std::ifstream in(target);
            std::string text;
            std::getline(in, text);
            EXPECT_EQ(text, "the old report") << c.stopAt;
        }
        EXPECT_FALSE(bound_host::host().progress_bar().shown);
    }
}

TEST_F(PreviewTest, AStopThroughTheDialogEndsQuietly) {
    build();
    TempDir dir, noPrograms;
    ScopedEnv path("PATH", noPrograms.path().c_str()); // nothing could open a file
    const std::filesystem::path target = dir.path() / "stopped.xlsx";
    answerSaveDialogs(target.string());
    bound_host::host().cancel_progress_at(50);
    const size_t boxes = bound_host::host().message_boxes().size();
    page->buttonSaveOnClick();
    ClearModalAnswers();
    // One dialog, no question, no file, the bar hidden.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(bound_host::host().message_boxes().size(), boxes);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_FALSE(bound_host::host().progress_bar().shown);
}

// The most common colour of a part of a picture.
QRgb most_common(const QImage& image, const QRect& part) {
    std::map<QRgb, int> counts;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            ++counts[image.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
               return a.second < b.second;
           })->first;
}

uint32_t windows_rgb(QRgb c) {
    return uint32_t(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
}

// Both menus of the page as they show, in the dark and the light theme:
// every item in the menu's colour of the theme with its texts standing out
// from it, the shortcut apart from the caption and inside the item (the
// menu as wide as its longest entry), the item under the mouse highlighted
// and in the menu's colour again once the mouse has left it.
TEST_F(PreviewTest, TheMenusDrawEveryItemInTheThemesColoursAndWideEnough) {
    for (const viewer::GuiTheme theme : {viewer::DarkTheme, viewer::LightTheme}) {
        SCOPED_TRACE(theme == viewer::DarkTheme ? "dark" : "light");
        bound_host::host().set_gui_theme(theme);
        QApplication::processEvents();
        const QRgb menu_colour = ColorToQColor(ColorToRGB(clMenu)).rgb();
        const QRgb highlight = ColorToQColor(ColorToRGB(clHighlight)).rgb();
        for (TPopupMenu* popup : {page->popupMenu, page->popupGrid}) {
            int measured = 0;
            QueueModalAnswer([&](const TModalWindow& w) {
                auto* menu = qobject_cast<QMenu*>(w.window);
                ASSERT_NE(menu, nullptr);
                QApplication::processEvents();
                const QImage shown = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
                for (QAction* action : menu->actions()) {
                    auto* item = qobject_cast<QWidgetAction*>(action);
                    if (!item) continue;
                    QWidget* widget = item->defaultWidget();
                    const QRect r = widget->geometry();
                    const std::string text = action->text().toStdString();
                    const QRgb back = most_common(shown, r);
                    EXPECT_EQ(back, menu_colour) << measured;
                    // The ink: the columns with a pixel far from the background.
                    std::vector<bool> ink(size_t(r.width()), false);
                    double best = 1;
                    for (int x = 0; x < r.width(); ++x)
                        for (int y = r.top(); y <= r.bottom(); ++y) {
                            const double c = contrast_ratio(windows_rgb(shown.pixel(r.left() + x, y)),
                                                            windows_rgb(back));
                            best = std::max(best, c);
                            if (c > 2) ink[size_t(x)] = true;
                        }
                    EXPECT_GE(best, 4.5) << measured;
                    const auto first = std::find(ink.begin(), ink.end(), true);
                    const auto last = std::find(ink.rbegin(), ink.rend(), true);
                    ASSERT_NE(first, ink.end()) << measured;
                    // Ink ends before the item's right edge, and the caption
                    // and the shortcut (or the check mark before a caption)
                    // lie apart.
                    EXPECT_GE(last - ink.rbegin(), 4) << measured;
                    int widest_gap = 0, gap = 0;
                    for (auto x = first; x != last.base(); ++x) {
                        gap = *x ? 0 : gap + 1;
                        widest_gap = std::max(widest_gap, gap);
                    }
                    EXPECT_GE(widest_gap, 8) << measured;
                    ++measured;
                }
                // The mouse over the first item, then away.
                QWidget* first = qobject_cast<QWidgetAction*>(menu->actions().front())->defaultWidget();
                const QRect r = first->geometry();
                QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), first->mapToGlobal(QPointF(5, 5)));
                QApplication::sendEvent(first, &enter);
                QApplication::processEvents();
                QImage over = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
                EXPECT_EQ(most_common(over, r), highlight);
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(first, &leave);
                QApplication::processEvents();
                over = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
                EXPECT_EQ(most_common(over, r), menu_colour);
                menu->close();
            });
            const TPoint at = page->ClientToScreen(TPoint{20, 20});
            popup->Popup(at.X, at.Y);
            EXPECT_EQ(measured, popup == page->popupMenu ? 6 : 4);
        }
    }
    bound_host::host().set_gui_theme(viewer::LightTheme);
}

} // namespace gui_preview_test

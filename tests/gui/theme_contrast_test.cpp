// The plug-in's windows read in every theme of the host: on the report
// window's three pages, in the library window and in the external-properties
// window, in the light, blue and dark themes (switched while the windows are
// open), every grid header, every cell text in the colours the theme gives,
// every caption of a control, enabled or greyed, and every check box that
// can be changed stands out from what is behind it. Measured on the window's pixels: the highest
// contrast ratio of a pixel of the text (or box) with the colour most common on its pixel row there
// (the background), at least 4.5 for text and 3 for a box.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/color_contrast.h"
#include "controls/qv_captionpanel.h"
#include "controls/qv_combo.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_columns.h"
#include "gui/gui_export.h"
#include "gui/gui_preview.h"
#include "gui/gui_property_choose.h"
#include "gui/predicate_panel.h"
#include "platform/vcl/controls/line_editor.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/pages.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/win/code_page.h"
#include "plugin/classification.h"
#include "plugin/gui_external_properties.h"
#include "plugin_sdk/windows/update_design.h"
#include "plugin_sdk/windows/vcl_qv_window.h"
#include "report/exporter/exporter.h"
#include "report/predicate/selector.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/text_contrast.h"
#include "tests/common/x_keys.h"
#include "tests/gui/open_report_window.h"
#include "tests/plugin/plugin_host.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"

namespace theme_contrast_test {

using bound_host::host;
using plugin_test::PluginTest;

using text_contrast::best_contrast;
using text_contrast::BoxContrast;
using text_contrast::Findings;
using text_contrast::TextContrast;
using text_contrast::windows_color;

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Every text of a grid's cells, in the colour the theme gives or one the
// window chose (a grey secondary text, a red warning), the grid disabled or
// not, and the check boxes that can be changed.
void measure_grid(QV_tree_grid* grid, QWidget* window, const QImage& image, Findings& findings) {
    // The cells are placed in the viewport, which the scroll bars narrow.
    QWidget* widget = grid->ScrollArea()->viewport();
    const QRect client = widget->rect();
    const int rows = std::min(grid->RowCount(), grid->TopRow() + grid->VisibleRowCount() + 1);
    std::vector<QRect> seen; // a cell over several columns once
    for (int row = 0; row < rows; ++row) {
        if (row >= grid->FixedRows() && row < grid->TopRow()) continue;
        for (int col = 0; col < grid->ColCount(); ++col) {
            const TRect shown = grid->CellRect(col, row);
            if (shown.Right - shown.Left < 4 || shown.Bottom - shown.Top < 4) continue;
            if (!grid->getCellData(col, row, shown)) continue;
            const GridCellData& data = grid->CellData();
            const TRect& r = data.rect;
            QRect cell = QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top) & client;
            if (cell.width() < 4 || cell.height() < 4) continue;
            // A right-aligned text of a cell cut by the window's edge may lie
            // beyond it.
            if (cell.width() < r.Right - r.Left && (data.textFlags & DT_RIGHT)) continue;
            if (std::find(seen.begin(), seen.end(), cell) != seen.end()) continue;
            seen.push_back(cell);
            cell = cell.adjusted(1, 1, -1, -1).translated(widget->mapTo(window, QPoint(0, 0)));
            const std::string where = utf8(window->windowTitle()) + " grid cell " +
                                      std::to_string(col) + "," + std::to_string(row) + " \"" +
                                      win::wide_to_utf8(data.text) + "\"";
            if (data.stateFlags & GCS_CHECKBOX) {
                // A check box that cannot be changed may look faint.
                if (!data.enabled || !grid->Enabled()) continue;
                findings.add(where + " box", best_contrast(image, cell, cell), BoxContrast);
            } else if (!data.text.empty()) {
                findings.add(where, best_contrast(image, cell, cell), TextContrast);
            }
        }
    }
}

// The grids keep light cells in every theme: a data cell whose colour the
// theme gives (not one the window chose, nor a selected, focused or marked
// one), the cells that cannot be edited included, is light (its most common
// colour at least 0.6 of white's luminance), so none is a dark hole in a
// white grid.
void measure_cell_colours(QV_tree_grid* grid, QWidget* window, const QImage& image,
                          Findings& findings) {
    QWidget* widget = grid->Widget();
    const QRect client = widget->rect();
    const int rows = std::min(grid->RowCount(), grid->TopRow() + grid->VisibleRowCount() + 1);
    for (int row = std::max(grid->FixedRows(), grid->TopRow()); row < rows; ++row) {
        for (int col = grid->FixedCols(); col < grid->ColCount(); ++col) {
            const TRect shown = grid->CellRect(col, row);
            if (shown.Right - shown.Left < 6 || shown.Bottom - shown.Top < 6) continue;
            if (!grid->getCellData(col, row, shown)) continue;
            const GridCellData& data = grid->CellData();
            if (data.backColor != clNone ||
                (data.stateFlags & (GCS_SELECTED | GCS_FOCUSED | GCS_GLASS | GCS_FIXED)))
                continue;
            const TRect& r = data.rect;
            QRect cell = QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top) & client;
            if (cell.width() < 6 || cell.height() < 6) continue;
            cell = cell.adjusted(2, 2, -2, -2).translated(widget->mapTo(window, QPoint(0, 0)));
            std::map<QRgb, int> counts;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    ++counts[image.pixel(x, y)];
            if (counts.empty()) continue;
            const QRgb back = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                  return a.second < b.second;
                              })->first;
            const double luminance = relative_luminance(windows_color(back));
            findings.add(utf8(window->windowTitle()) + " grid cell " + std::to_string(col) + "," +
                             std::to_string(row) + " \"" + win::wide_to_utf8(data.text) +
                             "\" colour luminance",
                         luminance, 0.6);
        }
    }
}

// Every text of an enabled control and every check box shown in the window,
// and the grids.
void measure_window(QWidget* window, Findings& findings) {
    QApplication::processEvents();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::string title = utf8(window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window) continue;
        const QPoint at = w->mapTo(window, QPoint(0, 0));
        const QRect whole = w->rect().translated(at);
        TControl* control = TControl::FromWidget(w);
        if (auto* grid = dynamic_cast<QV_tree_grid*>(control)) {
            measure_grid(grid, window, image, findings);
            measure_cell_colours(grid, window, image, findings);
            continue;
        }
        // A greyed control's text reads too, only its box may look faint.
        const bool enabled = w->isEnabled();
        const std::string state = enabled ? "" : " disabled";
        if (auto* panel = dynamic_cast<QV_Panel*>(control)) {
            if (!enabled) continue;
            // A panel's own caption (the chooser's "Filter"), on a panel
            // that holds nothing else shown.
            bool holds = false;
            for (QWidget* child : w->findChildren<QWidget*>())
                holds = holds || child->isVisible();
            if (!panel->Caption().empty() && !holds)
                findings.add(title + " panel \"" + win::wide_to_utf8(panel->Caption()) + "\"",
                             best_contrast(image, whole, whole), TextContrast);
            continue;
        }
        if (auto* button = dynamic_cast<QV_custom_button*>(control)) {
            if (!enabled || !button->canDrawCaption() || button->Caption().empty()) continue;
            const TRect r = button->getCaptionRect();
            const QRect caption =
                QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top).translated(at) & whole;
            findings.add(title + " button \"" + win::wide_to_utf8(button->Caption()) + "\"",
                         best_contrast(image, caption, caption), TextContrast);
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->text().isEmpty())
                findings.add(title + state + " label \"" + utf8(label->text()) + "\"",
                             best_contrast(image, whole, whole), TextContrast);
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* button = static_cast<QAbstractButton*>(w);
            const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect box = w->style()
                                  ->subElementRect(check ? QStyle::SE_CheckBoxIndicator
                                                         : QStyle::SE_RadioButtonIndicator,
                                                   &option, w)
                                  .translated(at);
            const QRect text = w->style()
                                   ->subElementRect(check ? QStyle::SE_CheckBoxContents
                                                          : QStyle::SE_RadioButtonContents,
                                                    &option, w)
                                   .translated(at);
            const std::string name = title + state + " \"" + utf8(button->text()) + "\"";
            if (enabled) findings.add(name + " box", best_contrast(image, box, whole), BoxContrast);
            if (!button->text().isEmpty())
                findings.add(name, best_contrast(image, text, text), TextContrast);
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect text = w->style()
                                   ->subElementRect(QStyle::SE_PushButtonContents, &option, w)
                                   .translated(at);
            if (!button->text().isEmpty())
                findings.add(title + state + " button \"" + utf8(button->text()) + "\"",
                             best_contrast(image, text, text), TextContrast);
        } else if (auto* edit = dynamic_cast<LineEditor*>(w)) {
            if (!edit->text().isEmpty())
                findings.add(title + state + " edit \"" + utf8(edit->text()) + "\"",
                             best_contrast(image, whole.adjusted(2, 2, -2, -2),
                                           whole.adjusted(2, 2, -2, -2)),
                             TextContrast);
        } else if (!enabled) {
            continue;
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    findings.add(
                        title + " tab \"" + utf8(tabs->tabText(i)) + "\"",
                        best_contrast(image, tabs->tabRect(i).adjusted(3, 3, -3, -3).translated(at),
                                      tabs->tabRect(i).adjusted(3, 3, -3, -3).translated(at)),
                        TextContrast);
        }
    }
}

const viewer::GuiTheme themes[] = {viewer::DarkTheme, viewer::BlueTheme, viewer::LightTheme};

const char* theme_name(viewer::GuiTheme theme) {
    return theme == viewer::DarkTheme ? "dark" : theme == viewer::BlueTheme ? "blue" : "light";
}

class ThemeContrast : public PluginTest {
protected:
    void TearDown() override {
        ClearModalAnswers();
        host().set_gui_theme(viewer::LightTheme);
        PluginTest::TearDown();
    }
    void key(QWidget* window, Qt::Key k, Qt::KeyboardModifiers modifiers) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window) target = window;
        x_keys::click(target, k, modifiers);
        QApplication::processEvents();
    }
};

TEST_F(ThemeContrast, TheReportAndLibraryWindowsReadInEveryTheme) {
    object->make_report_window = &gui::TformExport::make;
    open(bound_host::example("ifc4-fzk-haus.ifc"));
    auto* window = open_report_window(*object);
    ASSERT_NE(window, nullptr);
    QWidget* widget = window->Widget();
    // A selector of its own, so that the conditions' grid can be edited.
    QTest::mouseClick(window->panelSelector.radios[3]->Widget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, window->panelSelector.radios[3]->Height() / 2));
    QApplication::processEvents();
    ASSERT_TRUE(window->panelSelector.radios[3]->Checked());

    for (const viewer::GuiTheme theme : themes) {
        SCOPED_TRACE(theme_name(theme));
        host().set_gui_theme(theme);
        QApplication::processEvents();
        Findings findings;
        for (TTabSheet* page : {window->sheetObjects, window->sheetColumns, window->sheetPreview}) {
            ASSERT_EQ(window->pageControl->ActivePage(), page);
            measure_window(widget, findings);
            key(widget, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        }
        // The name field greyed, as a field that cannot be changed is.
        const UnicodeString name = window->editName->Text();
        window->editName->SetText(u"Doors by storey");
        window->editName->SetEnabled(false);
        measure_window(widget, findings);
        window->editName->SetEnabled(true);
        window->editName->SetText(name);
        // The library window, from the window's key.
        bool shown = false;
        QueueModalAnswer([&](const TModalWindow& w) {
            shown = true;
            measure_window(w.window, findings);
            w.form->SetModalResult(mrCancel);
        });
        key(widget, Qt::Key_L, Qt::ControlModifier);
        EXPECT_TRUE(shown);
        EXPECT_GT(findings.measured, 60);
        EXPECT_TRUE(findings.low.empty()) << findings.text();
    }
}

// The row kinds and states of the report window's grids, in every theme:
// the conditions greyed in mode All; the Columns page with a property the
// model lacks and its "+ Add" row, each of them current in turn, the grid
// focused and not; the Preview page in each of the report's five themes,
// with its group levels, summary rows and the red of a summed text column,
// the current row on a group, a summary and a plain row (focused, then not),
// and the grey totals of the collapsed groups.
TEST_F(ThemeContrast, EveryRowKindAndStateReadsInEveryTheme) {
    object->make_report_window = &gui::TformExport::make;
    open(bound_host::example("ifc4-fzk-haus.ifc"));
    exporter::Exporter* templ = object->current_template.get();
    ASSERT_NE(templ, nullptr);
    templ->columns.clear();
    const auto add = [&](const char16_t* set, const char16_t* name, bool group, bool sum) {
        exporter::Column* column = templ->columns.add(
            std::make_unique<exporter::Column>(set, name, exporter::Type::Property));
        column->grouping = group;
        column->aggregation = sum;
    };
    add(u" Element Specific", u"IfcEntity", true, false);
    add(u" Element Specific", u"Storey", true, false);
    add(u" Element Specific", u"Name", false, true); // texts summed: red warnings
    add(u"BaseQuantities", u"NetVolume", false, true);
    add(u"Nowhere", u"Missing", false, false); // not in the model: grey
    templ->summaryOnTop = false;
    templ->needRefresh = true;
    auto* window = open_report_window(*object);
    ASSERT_NE(window, nullptr);
    QWidget* widget = window->Widget();
    widget->resize(1700, 600); // the report's columns side by side
    ASSERT_FALSE(window->panelSelector.includePanel.grid->Enabled()) << "mode All greys them";
    QV_tree_grid* columns = window->formColumns->grid;
    gui::TformPreview* preview = window->formPreview.get();
    QV_tree_grid* report = preview->grid;
    const auto focus = [&](QV_tree_grid* grid, bool focused) {
        widget->activateWindow();
        if (focused)
            grid->SetFocus();
        else
            window->editName->SetFocus();
        QApplication::processEvents();
    };
    // The first group, summary and plain row of the report (0: none).
    const auto rowOf = [&](const std::function<bool(const xls::Row&)>& kind) {
        for (int row = 1; row < report->RowCount(); ++row)
            if (const xls::Row* r = preview->getRow(row); r && kind(*r)) return row;
        return 0;
    };
    const auto summary = [](const xls::Row& r) {
        const xls::Row* parent = r.parentRow();
        return parent && parent->summaryRow == &r;
    };

    for (const viewer::GuiTheme theme : themes) {
        SCOPED_TRACE(theme_name(theme));
        host().set_gui_theme(theme);
        QApplication::processEvents();
        Findings findings;
        ASSERT_EQ(window->pageControl->ActivePage(), window->sheetObjects);
        measure_window(widget, findings);
        key(widget, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(window->pageControl->ActivePage(), window->sheetColumns);
        ASSERT_EQ(columns->RowCount(), 7);
        for (const int row : {1, 5, 6}) // a column, the missing property, "+ Add"
            for (const bool focused : {true, false}) {
                columns->setRow(row);
                focus(columns, focused);
                measure_window(widget, findings);
            }
        key(widget, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(window->pageControl->ActivePage(), window->sheetPreview);
        for (const exporter::Theme colours :
             {exporter::Theme::Green, exporter::Theme::Blue, exporter::Theme::Red,
              exporter::Theme::Orange, exporter::Theme::Teal}) {
            SCOPED_TRACE(int(colours));
            templ->theme = colours;
            templ->needRefresh = true;
            preview->preparePreview();
            QApplication::processEvents();
            preview->actionExpandOnExecute();
            const int rows[] = {
                rowOf([](const xls::Row& r) { return r.first_child != nullptr; }), rowOf(summary),
                rowOf([&](const xls::Row& r) { return !r.first_child && !summary(r); })};
            for (const int row : rows) {
                ASSERT_GT(row, 0);
                for (const bool focused : {true, false}) {
                    report->setRow(row);
                    focus(report, focused);
                    measure_window(widget, findings);
                }
            }
            preview->actionCollapseOnExecute();
            report->setRow(1);
            measure_window(widget, findings);
        }
        key(widget, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_GT(findings.measured, 1000);
        EXPECT_TRUE(findings.low.empty()) << findings.text();
    }
}

// Each picture button of the list, measured over all of it: its best
// contrast with its most common colour (what is behind the picture).
void measure_switches(QWidget* window, const std::vector<QV_custom_button*>& buttons,
                      const std::string& when, Findings& findings) {
    QApplication::processEvents();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QV_custom_button* button : buttons) {
        const QRect whole =
            button->Widget()->rect().translated(button->Widget()->mapTo(window, QPoint(0, 0)));
        findings.add(utf8(window->windowTitle()) + " switch \"" +
                         win::wide_to_utf8(button->Hint()) + "\" " + when,
                     best_contrast(image, whole, whole), TextContrast);
    }
}

// The switches pressed by a click each (the mouse then over the last one)
// and measured, then with the mouse away from them, then released by a
// second click.
void press_switches(QWidget* window, const std::vector<QV_custom_button*>& buttons,
                    Findings& findings, const std::string& when) {
    const auto click = [&] {
        for (QV_custom_button* b : buttons) {
            QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, b->Widget()->rect().center());
            QApplication::processEvents();
        }
    };
    click();
    for (QV_custom_button* b : buttons)
        findings.add(utf8(window->windowTitle()) + " switch \"" + win::wide_to_utf8(b->Hint()) +
                         "\" pressed " + when,
                     b->Down(), 1);
    measure_switches(window, buttons, "pressed, the mouse over one, " + when, findings);
    QTest::mouseMove(window, QPoint(2, window->height() - 2));
    for (QV_custom_button* b : buttons) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(b->Widget(), &leave);
    }
    measure_switches(window, buttons, "pressed, " + when, findings);
    click();
}

// The chooser's group rows ("Materials", "Properties", bold, in a colour the
// window chooses), the name only, right of the tree's lines.
void measure_group_rows(gui::TformPropertyChoose& chooser, const std::string& when,
                        Findings& findings) {
    QApplication::processEvents();
    QWidget* window = chooser.Widget();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QV_tree_grid& grid = *chooser.grid;
    QWidget* viewport = grid.ScrollArea()->viewport();
    const int col = grid.get_col_nr(gui::TformPropertyChoose::ColName);
    int groups = 0;
    for (int row = 1; row < grid.RowCount() && row < grid.TopRow() + grid.VisibleRowCount();
         ++row) {
        const gui::Node* node = chooser.nodeOfRow(row);
        if (!node || (node->parent && node->parent->parent)) continue;
        ++groups;
        TRect r = grid.CellRect(col, row);
        r.Left += grid.GetNodeOffset(grid.getNode(row), true) + 2;
        const QRect name = QRect(r.Left, r.Top + 1, r.Right - r.Left - 1, r.Bottom - r.Top - 2)
                               .translated(viewport->mapTo(window, QPoint(0, 0)));
        findings.add(utf8(window->windowTitle()) + " group row \"" + win::wide_to_utf8(node->name) +
                         "\" " + when,
                     best_contrast(image, name, name), TextContrast);
    }
    findings.add(when + ": group rows shown", groups, 1);
}

// The property chooser's group rows and the filter's switches ("Aa", "ab",
// the highlight, single line, the clear button), in the chooser and in the
// template library, in every theme: with a filter typed (the filter's panel
// then turns yellow) and without.
TEST_F(ThemeContrast, TheChoosersGroupRowsAndTheFilterSwitchesReadInEveryTheme) {
    object->make_report_window = &gui::TformExport::make;
    open(bound_host::example("ifc4-fzk-haus.ifc"));
    auto* window = open_report_window(*object);
    ASSERT_NE(window, nullptr);
    QWidget* widget = window->Widget();
    key(widget, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(window->pageControl->ActivePage(), window->sheetColumns);
    QV_tree_grid* columns = window->formColumns->grid;

    for (const viewer::GuiTheme theme : themes) {
        SCOPED_TRACE(theme_name(theme));
        host().set_gui_theme(theme);
        QApplication::processEvents();
        Findings findings;
        std::vector<std::u16string> hints;
        // The chooser, opened by a letter typed on a column.
        bool shown = false;
        QueueModalAnswer([&](const TModalWindow& w) {
            auto* chooser = dynamic_cast<gui::TformPropertyChoose*>(w.form);
            ASSERT_NE(chooser, nullptr);
            shown = true;
            const std::vector<QV_custom_button*> switches = {
                chooser->buttonCaseSensitive, chooser->buttonWholeWords,
                chooser->buttonHighlightFilter, chooser->buttonSingleLine,
                chooser->buttonClearFilter};
            for (QV_custom_button* b : switches)
                hints.push_back(b->Hint());
            ASSERT_EQ(chooser->filterEdit->Text(), u"p");
            measure_switches(w.window, switches, "with a filter", findings);
            measure_group_rows(*chooser, "with a filter", findings);
            // The filter's panel and its "Filter" label with a filter typed.
            measure_window(w.window, findings);
            // "Aa" and "ab" pressed, under the mouse and without it.
            const std::vector<QV_custom_button*> pressed = {chooser->buttonCaseSensitive,
                                                            chooser->buttonWholeWords};
            press_switches(w.window, pressed, findings, "with a filter");
            chooser->filterEdit->SetText(u"");
            measure_switches(w.window, switches, "without a filter", findings);
            measure_group_rows(*chooser, "without a filter", findings);
            press_switches(w.window, pressed, findings, "without a filter");
            chooser->SetModalResult(mrCancel);
        });
        widget->activateWindow();
        columns->SetFocus();
        QApplication::processEvents();
        x_keys::click(columns->Widget(), Qt::Key_P);
        for (int i = 0; i < 3 && !shown; ++i)
            QApplication::processEvents();
        ASSERT_TRUE(shown);
        // The library's switches, found by the same hints.
        shown = false;
        QueueModalAnswer([&](const TModalWindow& w) {
            shown = true;
            std::vector<QV_custom_button*> switches;
            for (QWidget* child : w.window->findChildren<QWidget*>())
                if (auto* b = dynamic_cast<QV_custom_button*>(TControl::FromWidget(child)))
                    if (b->Widget()->isVisible() &&
                        std::find(hints.begin(), hints.end(), b->Hint()) != hints.end())
                        switches.push_back(b);
            findings.add("library switches found", double(switches.size()), 2);
            if (auto* edit = w.window->findChild<QLineEdit*>()) {
                measure_switches(w.window, switches, "without a filter", findings);
                QTest::keyClicks(edit, "b");
                measure_switches(w.window, switches, "with a filter", findings);
                measure_window(w.window, findings);
                std::vector<QV_custom_button*> letters; // "Aa" and "ab"
                for (QV_custom_button* b : switches)
                    if (b->Hint() == hints[0] || b->Hint() == hints[1]) letters.push_back(b);
                findings.add("library letter switches found", double(letters.size()), 2);
                press_switches(w.window, letters, findings, "with a filter");
            }
            w.form->SetModalResult(mrCancel);
        });
        key(widget, Qt::Key_L, Qt::ControlModifier);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(findings.low.empty()) << findings.text();
    }
}

// The external-properties window in its host tab sheet, with the imported
// properties of the selected beam.
TEST_F(ThemeContrast, TheExternalPropertiesWindowReadsInEveryTheme) {
    open(bound_host::fixture("plugin/classified.ifc"));
    object->load_workbook = [](DARAViroZuzudER5& workbook, const UnicodeString&) {
        workbook.Clear(0);
        TXLSWorksheet* sheet = workbook.Add();
        sheet->SetName(u"Sheet");
        sheet->SetAsString(0, 0, u"TAVRO v2");
        for (int32_t col = 0; col < 8; ++col)
            sheet->SetAsString(col, 1, ClassificationHeaders[col]);
        sheet->SetAsString(8, 1, u"GUID");
        sheet->SetAsString(9, 0, u"Set 9");
        sheet->SetAsString(9, 1, u"Fire rating");
        sheet->SetAsString(9, 2, u"EI 60");
        sheet->SetAsString(8, 2, u"0000000000000000000021");
    };
    host().answer_open_dialog({u"/w/a.xlsx"});
    std::string error;
    ASSERT_TRUE(host().click_button(object->import_button_id, error)) << error;
    ASSERT_EQ(object->imports.size(), 1u);
    Tfrm_external_properties* properties = object->external_properties.window;
    ASSERT_NE(properties, nullptr);
    QWidget sheet;
    sheet.setWindowTitle("external properties");
    sheet.resize(400, 250);
    viewer::TabSheetPlacement placement{object->external_tab_id, 0, &sheet, 400, 250};
    object->on_tab_sheet_placement(&placement);
    sheet.show();
    host().select_objects({host().find_object("0000000000000000000021")});
    QApplication::processEvents();
    ASSERT_GT(properties->grid->RowCount(), 2);

    for (const viewer::GuiTheme theme : themes) {
        SCOPED_TRACE(theme_name(theme));
        host().set_gui_theme(theme);
        Findings findings;
        measure_window(&sheet, findings);
        EXPECT_GE(findings.measured, 4);
        EXPECT_TRUE(findings.low.empty()) << findings.text();
    }
    detach();
}

// The condition grid's Operation and Value lists, dropped down from their
// cells on a form in the theme's look: each item's text (the current one
// included) reads on its row of the open list, in every theme.
TEST_F(ThemeContrast, TheConditionGridsDropDownListsReadInEveryTheme) {
    open(bound_host::example("ifc4-fzk-haus.ifc"));
    TForm form(nullptr);
    form.SetBounds(50, 50, 900, 400);
    gui::PredicatePanel panel{true};
    panel.setParentControl(&form, alClient);
    form.Show();
    QApplication::processEvents();
    predicate::Selector selector;
    {
        TXMLDocument document;
        document.LoadFromXML(R"(<Selector><Include Type="Or">
            <Entity Operation="Equal"><Value>IfcWall</Value></Entity>
          </Include></Selector>)");
        selector.read(document.DocumentElement());
    }
    panel.initControls();
    panel.root = &selector.include;
    panel.updateView(false);
    QV_tree_grid& grid = *panel.grid;
    const auto press = [](Qt::Key k) {
        x_keys::click(QApplication::focusWidget(), k);
        QApplication::processEvents();
        QApplication::processEvents();
    };

    for (const viewer::GuiTheme theme : themes) {
        SCOPED_TRACE(theme_name(theme));
        host().set_gui_theme(theme);
        ASSERT_NE(vcl_qv::Window::updateDesign, nullptr);
        vcl_qv::Window::updateDesign->updateForm(&form);
        QApplication::processEvents();
        Findings findings;
        for (auto [col, combo, name] :
             {std::tuple{int(gui::PredicatePanel::ColOperation), panel.comboOperation, "Operation"},
              std::tuple{int(gui::PredicatePanel::ColValue), panel.comboValue, "Value"}}) {
            // The cell made current with a click, its editor opened by Enter.
            form.Widget()->activateWindow();
            grid.SetFocus();
            const TRect r = grid.CellRect(grid.get_col_nr(col), 1);
            if (grid.Row() != 1 || grid.get_col_id(grid.Col()) != col)
                QTest::mouseClick(grid.ScrollArea()->viewport(), Qt::LeftButton, {},
                                  QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
            QApplication::processEvents();
            press(Qt::Key_Return);
            QAbstractItemView* view = combo->ComboBox()->view();
            ASSERT_TRUE(view && view->isVisible()) << name << " list not open";
            QWidget* popup = view->window();
            const QImage image = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QPoint origin = view->viewport()->mapTo(popup, QPoint(0, 0));
            int items = 0;
            for (int i = 0; i < combo->ItemCount(); ++i) {
                const QRect row = view->visualRect(view->model()->index(i, 0));
                if (row.isEmpty() || !view->viewport()->rect().contains(row.center())) continue;
                ++items;
                const QRect text = row.translated(origin).adjusted(3, 1, -1, -1);
                findings.add(std::string(name) + " list item \"" +
                                 win::wide_to_utf8(combo->Item(i)) + "\"",
                             best_contrast(image, text, text), TextContrast);
            }
            findings.add(std::string(name) + " list items shown", items, 2);
            press(Qt::Key_Escape);
            if (combo->DroppedDown()) press(Qt::Key_Escape);
            if (grid.EditorMode()) press(Qt::Key_Escape);
        }
        EXPECT_TRUE(findings.low.empty()) << findings.text();
    }
}

} // namespace theme_contrast_test

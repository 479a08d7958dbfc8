// The windows' grids as a person meets them. They paint what changed with
// the next events, without a resize: the Columns page after a template
// loaded from a file through the Load button's menu, and the gradient
// editor after an entry of its menu button: random colours, random pastel
// colours or a predefined gradient (the tests
// watch the plain paint events of the grid's client area; a grab would
// paint anyway). A double click on a selector's value cell, with the focus
// in the Title box, opens the cell's editor once and leaves the focus in it.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QTest>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/qv_combo.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_columns.h"
#include "gui/gui_export.h"
#include "gui/gui_gradient.h"
#include "gui/predicate_panel.h"
#include "gui/selector_panel.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/pages.h"
#include "report/objects/value.h"
#include "report/predicate/predicate_with_value.h"
#include "report/predicate/selector.h"
#include "tests/common/editor_watch.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/mouse_clicks.h"
#include "tests/common/paint_watch.h"
#include "tests/common/temp_dir.h"
#include "tests/gui/open_report_window.h"
#include "tests/plugin/plugin_host.h"

namespace gui_grids_test {

using bound_host::host;
using plugin_test::PluginTest;

// A template of two columns of the given properties.
std::string two_columns(const char* first, const char* second) {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Exporter><Name>Two</Name><Columns>
  <Column><Property Set=" Element Specific" Name=")") +
           first + R"("/></Column>
  <Column><Property Set=" Element Specific" Name=")" +
           second + R"("/></Column>
</Columns></Exporter>)";
}

// The rectangle of a grid's cell, for the paint region.
QRect cell_rect(QV_tree_grid& grid, int colId, int row) {
    return ToQRect(grid.CellRect(grid.get_col_nr(colId), row));
}

// Picks the entry with that text from the next popup menu.
void answer_menu(const QString& text) {
    QueueModalAnswer([text](const TModalWindow& w) {
        auto* menu = qobject_cast<QMenu*>(w.window);
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(text)) a->trigger();
        menu->close();
    });
}

class ReportWindowGrids : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        object->make_report_window = &gui::TformExport::make;
        open(bound_host::example("ifc4-fzk-haus.ifc"));
        window = open_report_window(*object);
        ASSERT_NE(window, nullptr);
    }
    void showPage(TTabSheet* sheet) {
        window->pageControl->SetActivePage(sheet);
        PaintWatch::Settle();
    }
    void TearDown() override {
        ClearModalAnswers();
        PluginTest::TearDown();
    }
    // Loads a template file through the Load button's menu.
    void load(const std::string& name, const std::string& text) {
        const std::filesystem::path path = dir.path() / name;
        std::ofstream(path, std::ios::binary) << text;
        answer_menu(QString::fromStdU16String(gui::hostText("text.LoadFromFile")));
        QueueModalAnswer([path](const TModalWindow& w) {
            auto* d = qobject_cast<QFileDialog*>(w.window);
            if (!d) return;
            d->selectFile(QString::fromStdString(path.string()));
            QMetaObject::invokeMethod(d, "done", Q_ARG(int, QDialog::Accepted));
        });
        QV_custom_button* button = window->buttonLoad;
        QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(button->Width() - 3, 5));
    }

    TempDir dir;
    gui::TformExport* window = nullptr;
};

// As many columns as before, other properties: no row is added or taken
// away, and still the rows are painted again.
TEST_F(ReportWindowGrids, ATemplateFromAFileIsPaintedOnTheColumnsPage) {
    showPage(window->sheetColumns);
    load("first.tvt", two_columns("Name", "Description"));
    PaintWatch::Settle();
    QV_tree_grid& grid = *window->formColumns->grid;
    ASSERT_EQ(grid.RowCount(), grid.FixedRows() + 3);
    PaintWatch watch(grid.ScrollArea()->viewport());
    load("second.tvt", two_columns("Storey", "Name"));
    PaintWatch::Settle();
    ASSERT_EQ(object->current_template->columns[0].name, u"Storey");
    EXPECT_GT(watch.paints, 0);
    for (int row : {1, 2})
        EXPECT_TRUE(watch.Covered(cell_rect(grid, gui::TformColumns::ColPropertyName, row)))
            << "row " << row;
}

// The second press of the double click would open the editor and the double
// click close and open it again, the focus passing through the Title box.
TEST_F(ReportWindowGrids, ADoubleClickOnAValueCellOpensItsEditorOnce) {
    auto name = std::make_unique<predicate::Name>();
    name->setValue(u"Door");
    predicate::Selector& selector = object->current_template->selector;
    selector.mode = predicate::Mode::Custom;
    selector.include.insert(uint32_t(selector.include.count()), std::move(name));
    window->updateView(false);
    showPage(window->sheetObjects);
    gui::PredicatePanel& include = window->panelSelector.includePanel;
    QV_tree_grid& grid = *include.grid;
    QWidget* title = window->editName->Widget();
    QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), title);
    std::vector<QWidget*> focused;
    EditorWatch watch(include.comboValue->Widget());
    const int row = int(selector.include.count()); // the name condition's row
    const QRect cell = cell_rect(grid, gui::PredicatePanel::ColValue, row);
    double_click(grid.ScrollArea()->viewport(), cell.topLeft() + QPoint(5, 5));
    PaintWatch::Settle();
    focused = watch.focused;
    EXPECT_EQ(grid.Row(), row);
    EXPECT_TRUE(grid.EditorMode());
    ASSERT_TRUE(include.comboValue->Visible());
    EXPECT_EQ(include.comboValue->Text(), u"Door");
    EXPECT_EQ(watch.shows, 1);
    EXPECT_EQ(watch.hides, 0);
    // The focus left the Title box for the grid and the editor (or the
    // editor's list), and never came back.
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now == include.comboValue->Widget() ||
                include.comboValue->Widget()->isAncestorOf(now) ||
                include.comboValue->ComboBox()->view()->isAncestorOf(now) ||
                now == include.comboValue->ComboBox()->view());
    EXPECT_EQ(std::count(focused.begin(), focused.end(), title), 0);
}

class GradientRepaint : public PluginTest {
protected:
    void TearDown() override {
        if (dialog) dialog->Free();
        ClearModalAnswers();
        PluginTest::TearDown();
    }

    predicate::Gradient gradient;
    predicate::Selector selector;
    gui::TformGradient* dialog = nullptr;
};

// An entry of the gradient menu: by its caption, or the first of the
// predefined gradients (an item drawn by the editor, clicked) when the key
// is empty.
struct GradientEntry {
    const char* key;
};

class GradientMenuRepaint : public GradientRepaint,
                            public ::testing::WithParamInterface<GradientEntry> {};

// Picks the entry from the next popup menu.
void answer_gradient_menu(const GradientEntry& entry) {
    if (entry.key) {
        answer_menu(QString::fromStdU16String(gui::hostText(entry.key)));
        return;
    }
    QueueModalAnswer([](const TModalWindow& w) {
        auto* menu = qobject_cast<QMenu*>(w.window);
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (auto* drawn = qobject_cast<QWidgetAction*>(a)) {
                QTest::mouseClick(drawn->defaultWidget(), Qt::LeftButton, {}, QPoint(20, 5));
                break;
            }
        menu->close();
    });
}

TEST_P(GradientMenuRepaint, NewColoursArePaintedInTheGrid) {
    for (int i = 0; i < 3; ++i)
        gradient.points.emplace_back(predicate::toColor(0xFF000000), i, u"");
    objects::Values values;
    dialog = vcl_create<gui::TformGradient>(gradient, values, selector);
    dialog->Show();
    PaintWatch::Settle();
    QV_tree_grid& grid = *dialog->grid;
    PaintWatch watch(grid.ScrollArea()->viewport());
    answer_gradient_menu(GetParam());
    QV_custom_button* button = dialog->buttonGradientMenu;
    QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    PaintWatch::Settle();
    ASSERT_NE(predicate::colorValue(gradient.points[0].color), 0xFF000000u);
    EXPECT_GT(watch.paints, 0);
    for (int row : {1, 2, 3})
        EXPECT_TRUE(watch.Covered(cell_rect(grid, gui::TformGradient::ColColor, row)))
            << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(Entries, GradientMenuRepaint,
                         ::testing::Values(GradientEntry{"text.RandomPastel"},
                                           GradientEntry{"text.RandomColor"},
                                           GradientEntry{nullptr}),
                         [](const ::testing::TestParamInfo<GradientEntry>& info) {
                             const char* key = info.param.key;
                             return std::string(!key ? "PredefinedGradient"
                                                : std::string(key) == "text.RandomPastel"
                                                    ? "RandomPastel"
                                                    : "RandomColours");
                         });

} // namespace gui_grids_test

// Tab on the report window's pages follows the layout, top to bottom, then
// left to right, and reaches the tool buttons: the template's name and its
// Load and Save, the page's controls as they stand (on the objects page the
// mode buttons, the selector's name, Load, Save and eye buttons, the AND/OR
// box, the condition tool bar, the conditions and the Include/Exclude tabs
// below them), and round again. A tool button reached with Tab is clicked
// with Space. Real Tab keys in the shown window.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_columns.h"
#include "gui/gui_export.h"
#include "gui/gui_preview.h"
#include "platform/vcl/controls/edit_controls.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/pages.h"
#include "platform/win/code_page.h"
#include "report/exporter/exporter.h"
#include "tests/common/focus_walk.h"
#include "tests/common/x_keys.h"
#include "tests/gui/open_report_window.h"
#include "tests/plugin/plugin_host.h"

namespace gui_tab_order_test {

using bound_host::host;
using gui::TformExport;
using plugin_test::PluginTest;

class ReportWindowTab : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        object->make_report_window = &TformExport::make;
        open(bound_host::example("ifc4-fzk-haus.ifc"));
        window = open_report_window(*object);
        ASSERT_NE(window, nullptr);
        gui::PredicatePanel& include = window->panelSelector.includePanel;
        names = {
            {window->editName, "template name"},
            {window->panelSelector.editName, "selector name"},
            {include.comboAndOr, "AND/OR"},
            {include.grid, "conditions"},
            {window->panelSelector.pageControl, "Include/Exclude tabs"},
            {window->formColumns->grid, "columns"},
            {window->formPreview->grid, "report"},
            {window->formPreview->spinExpandLevel, "expand level"},
            {window->formPreview->buttonGridOptions, "grid options"},
            {window->formPreview->comboTheme, "theme"},
        };
    }
    void mode(int radio) {
        TRadioButton* button = window->panelSelector.radios[radio];
        QTest::mouseClick(button->Widget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, button->Height() / 2));
        QApplication::processEvents();
    }
    // What the user sees of a control: its caption, else its hint, else
    // the name above.
    std::string label(QWidget* widget) {
        for (QWidget* w = widget; w; w = w->parentWidget())
            if (TControl* c = TControl::FromWidget(w)) {
                if (auto found = names.find(c); found != names.end()) return found->second;
                if (!c->Caption().empty()) return win::wide_to_utf8(c->Caption());
                const std::u16string hint = c->Hint().substr(0, c->Hint().find(u'|'));
                if (!hint.empty()) return win::wide_to_utf8(hint);
                return w->metaObject()->className();
            }
        return "?";
    }
    // The controls Tab reaches on the page, once round, from the first.
    std::vector<std::string> walk(TTabSheet* page) {
        window->pageControl->SetActivePage(page);
        QApplication::processEvents();
        window->editName->SetFocus();
        QApplication::processEvents();
        std::vector<std::string> labels;
        for (const focus_walk::Stop& stop : focus_walk::walk(window->Widget())) {
            EXPECT_TRUE(stop.shown) << label(stop.widget);
            EXPECT_TRUE(stop.marked) << label(stop.widget);
            labels.push_back(label(stop.widget));
        }
        return labels;
    }
    TformExport* window = nullptr;
    std::map<TControl*, std::string> names;
};

TEST_F(ReportWindowTab, EachPageWalksAsLaidOut) {
    using Labels = std::vector<std::string>;
    const Labels title{"template name", "Load", "Save"};
    const Labels modes{"All", "Active", "Selected", "Custom selector", "Object list"};
    const Labels selectorBar{"selector name", "Load", "Save", "Show matching objects"};
    const Labels conditionBar{"AND/OR",
                              "Insert",
                              "Remove",
                              "Show matching objects",
                              "Show non-matching objects",
                              "Select matching objects",
                              "Update colours"};
    const Labels previewBar{"Save to file",  "Select automatically",     "Update model",
                            "grid options",  "expand level",             "Restore default settings",
                            "Additional options"};
    const Labels previewOptions{"Distinct rows",  "Add count column",  "Spacing between groups",
                                "Summary on top", "Use colours",       "Use theme colours",
                                "theme",          "Add views"};
    struct Case {
        const char* what;
        int mode; // the selector mode set first, -1: as it is
        TTabSheet* page;
        std::vector<Labels> parts;
    };
    const Case cases[] = {
        {"objects, custom selector",
         3,
         window->sheetObjects,
         {title,
          modes,
          selectorBar,
          {"Show non-matching objects", "Select matching objects"},
          conditionBar,
          {"conditions", "Include/Exclude tabs"}}},
        // The condition pages greyed: only their tabs are left (and the
        // selector's eye for what it does not match is off).
        {"objects, all objects",
         0,
         window->sheetObjects,
         {title, modes, selectorBar, {"Select matching objects", "Include/Exclude tabs"}}},
        {"columns",
         -1,
         window->sheetColumns,
         {title, {"Add", "Remove", "Move down", "Update colours", "columns"}}},
        // The report beside its options, left to right.
        {"preview", -1, window->sheetPreview, {title, previewBar, {"report"}, previewOptions}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mode >= 0) {
            window->pageControl->SetActivePage(window->sheetObjects);
            mode(c.mode);
        }
        Labels expected;
        for (const Labels& part : c.parts)
            expected.insert(expected.end(), part.begin(), part.end());
        const Labels actual = walk(c.page);
        std::string text;
        for (const std::string& l : actual)
            text += "\"" + l + "\", ";
        EXPECT_EQ(actual, expected) << text;
    }
}

// The condition tool bar's Insert reached with Tab and pressed with Space
// (and Enter) inserts a condition, as its click does.
TEST_F(ReportWindowTab, SpaceAndEnterClickTheToolButtonTabReached) {
    mode(3);
    exporter::Exporter* templ = object->current_template.get();
    ASSERT_NE(templ, nullptr);
    const size_t before = templ->selector.include.count();
    window->editName->SetFocus();
    QApplication::processEvents();
    int tabs = 0;
    while (label(QApplication::focusWidget()) != "Insert" && ++tabs < 40)
        x_keys::click(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(label(QApplication::focusWidget()), "Insert");
    QWidget* insert = QApplication::focusWidget();
    x_keys::click(insert, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(templ->selector.include.count(), before + 1);
    // The insert may move the focus into the conditions: back to the button.
    insert->setFocus(Qt::TabFocusReason);
    x_keys::click(insert, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(templ->selector.include.count(), before + 2);
}

} // namespace gui_tab_order_test

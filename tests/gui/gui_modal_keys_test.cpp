// Keys typed into a modal dialog opened over the report window are the
// dialog's, in the stand-in host with a main window (on Qt's offscreen
// platform): Delete, Insert, Ctrl+L, Ctrl+E, Ctrl+Up and Ctrl+Down, the
// report window's own keys, typed into each of its dialogs as a person
// opens them (the property chooser, the template library, the gradient
// editor, the selector library, a message box) leave the template, the page
// shown and its current row as they were and open no other window; in the
// dialog they do what its own controls do: Delete in a filter deletes a
// character, Insert and Delete in the gradient editor's list add and remove
// a point.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/qv_custom_button.h"
#include "grids/dlg_cols.h"
#include "grids/qv_standard_grid.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_columns.h"
#include "gui/gui_export.h"
#include "gui/gui_gradient.h"
#include "gui/gui_preview.h"
#include "gui/gui_property_choose.h"
#include "gui/selector_panel.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/pages.h"
#include "platform/vcl/messages/keys.h"
#include "plugin/gui_library.h"
#include "report/exporter/exporter.h"
#include "report/predicate/selector.h"
#include "tests/common/menu_answer.h"
#include "tests/common/x_keys.h"
#include "tests/gui/open_report_window.h"
#include "tests/plugin/plugin_host.h"
#include "tests/plugin_sdk/windows/window_test_host.h"

namespace gui_modal_keys_test {

using bound_host::host;
using plugin_test::PluginTest;

// Three columns of the house's doors; the gradient editor fills the
// Storey column's gradient from the model's values.
const char* const threeColumns = R"(<?xml version="1.0" encoding="UTF-8"?>
<Exporter>
  <Name>Doors</Name>
  <Selector Name="" Mode="Custom">
    <Include Type="Or"><Entity Operation="Equal"><Value>IfcDoor</Value></Entity></Include>
    <Exclude Type="Or"/><List/>
  </Selector>
  <Columns>
    <Column Grouping="true"><Property Set=" Element Specific" Name="Storey"/></Column>
    <Column><Property Set=" Element Specific" Name="Name"/></Column>
    <Column><Property Set=" Element Specific" Name="Type"/></Column>
  </Columns>
</Exporter>)";

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
};

// The report window's own keys.
const Key windowKeys[] = {
    {Qt::Key_Delete, Qt::NoModifier, "Delete"},   {Qt::Key_Insert, Qt::NoModifier, "Insert"},
    {Qt::Key_L, Qt::ControlModifier, "Ctrl+L"},   {Qt::Key_E, Qt::ControlModifier, "Ctrl+E"},
    {Qt::Key_Up, Qt::ControlModifier, "Ctrl+Up"}, {Qt::Key_Down, Qt::ControlModifier, "Ctrl+Down"},
};

void type(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    x_keys::click(target, key, modifiers);
    QApplication::processEvents();
}

void typeText(QWidget* target, const char* text) {
    QTest::keyClicks(target, text);
    QApplication::processEvents();
}

// A click in the middle of a control, which gives an edit the focus.
void click(TControl* control) {
    QTest::mouseClick(control->Widget(), Qt::LeftButton, {},
                      QPoint(control->Width() / 2, control->Height() / 2));
    QApplication::processEvents();
}

class ModalKeysTest : public PluginTest {
protected:
    void SetUp() override {
        windows = std::make_unique<window_test::TestWindowSystem>();
        host().set_window_system(windows.get());
        PluginTest::SetUp();
        object->make_report_window = &gui::TformExport::make;
        open(bound_host::example("ifc4-fzk-haus.ifc"));
        templ = object->current_template.get();
        ASSERT_NE(templ, nullptr);
        std::istringstream in(threeColumns);
        ASSERT_TRUE(templ->loadFromStream(in));
        SetHeadless(false);
        window = open_report_window(*object);
        ASSERT_NE(window, nullptr);
        window->pageControl->SetActivePage(window->sheetColumns);
        window->updateView(false);
        QApplication::processEvents();
        columnsGrid().SetFocus();
        columnsGrid().setRow(2);
        QApplication::processEvents();
    }
    void TearDown() override {
        ClearModalAnswers();
        SetHeadless(true);
        PluginTest::TearDown();
        host().set_window_system(nullptr);
        windows.reset();
    }

    QV_tree_grid& columnsGrid() { return *window->formColumns->grid; }
    std::string templateText() {
        std::ostringstream out;
        templ->saveToStream(out);
        return out.str();
    }
    // A key typed where the report window has the focus.
    void typeInWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(target->window(), window->Widget());
        type(target, key, modifiers);
    }

    // What a dialog does with the keys, run while it is up; the dialog is
    // closed with Cancel after.
    using Inside = std::function<void(const TModalWindow& dialog)>;

    // Opens a dialog as `open` does, runs `inside` in it, then checks that
    // the report window is as it was and that no other window opened.
    void check(const char* name, const std::function<void()>& open, const Inside& inside) {
        SCOPED_TRACE(name);
        const std::string text = templateText();
        TTabSheet* page = window->pageControl->ActivePage();
        const int row = columnsGrid().Row();
        bool seen = false;
        QueueModalAnswer([&](const TModalWindow& w) {
            seen = true;
            inside(w);
            if (w.form)
                w.form->SetModalResult(mrCancel);
            else if (auto* dialog = qobject_cast<QDialog*>(w.window))
                dialog->reject();
        });
        // Any window a key opens meanwhile is noted and closed.
        int others = 0;
        QueueModalAnswer([&others](const TModalWindow& w) {
            ++others;
            if (w.form) w.form->SetModalResult(mrCancel);
        });
        open();
        QApplication::processEvents();
        EXPECT_TRUE(seen);
        EXPECT_EQ(others, 0);
        ClearModalAnswers();
        EXPECT_EQ(templateText(), text);
        EXPECT_EQ(window->pageControl->ActivePage(), page);
        EXPECT_EQ(columnsGrid().Row(), row);
    }

    // The report window's keys typed into the dialog's focused control;
    // the dialog stays open.
    static void typeWindowKeys(const TModalWindow& w, QWidget* target) {
        for (const Key& k : windowKeys) {
            SCOPED_TRACE(k.name);
            type(target, k.key, k.modifiers);
            EXPECT_TRUE(w.window->isVisible());
        }
    }
    // In a filter: "Doors", Home, Delete deletes the "D"; then the other keys.
    static void filterKeys(const TModalWindow& w, TEdit* filter) {
        click(filter);
        ASSERT_TRUE(filter->Widget()->hasFocus());
        typeText(filter->Widget(), "Doors");
        type(filter->Widget(), Qt::Key_Home);
        type(filter->Widget(), Qt::Key_Delete);
        EXPECT_EQ(filter->Text(), u"oors");
        typeWindowKeys(w, filter->Widget());
    }

    std::unique_ptr<window_test::TestWindowSystem> windows;
    exporter::Exporter* templ = nullptr;
    gui::TformExport* window = nullptr;
};

TEST_F(ModalKeysTest, TheChoosersFilterKeepsTheKeys) {
    check(
        "chooser", [this] { typeInWindow(Qt::Key_Insert); },
        [](const TModalWindow& w) {
            auto* chooser = dynamic_cast<gui::TformPropertyChoose*>(w.form);
            ASSERT_NE(chooser, nullptr);
            filterKeys(w, chooser->filterEdit);
        });
}

TEST_F(ModalKeysTest, TheTemplateLibrarysFilterKeepsTheKeys) {
    check(
        "template library", [this] { typeInWindow(Qt::Key_L, Qt::ControlModifier); },
        [](const TModalWindow& w) {
            auto* library = dynamic_cast<library::TformLibrary<exporter::Exporter>*>(w.form);
            ASSERT_NE(library, nullptr);
            filterKeys(w, library->filterEdit);
        });
}

TEST_F(ModalKeysTest, TheSelectorLibrarysFilterKeepsTheKeys) {
    window->pageControl->SetActivePage(window->sheetObjects);
    QApplication::processEvents();
    check(
        "selector library", [this] { click(window->panelSelector.buttonLoad); },
        [](const TModalWindow& w) {
            auto* library = dynamic_cast<library::TformLibrary<predicate::Selector>*>(w.form);
            ASSERT_NE(library, nullptr);
            filterKeys(w, library->filterEdit);
        });
}

// In the gradient editor the keys are its own list's: Insert adds a point,
// Delete removes one.
TEST_F(ModalKeysTest, TheGradientEditorTakesTheKeysForItsPoints) {
    check(
        "gradient editor",
        [&] {
            // A double click on the Color cell of the current row.
            const TRect r = columnsGrid().CellRect(
                columnsGrid().get_col_nr(gui::TformColumns::ColColor), columnsGrid().Row());
            const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
            QWidget* viewport = columnsGrid().ScrollArea()->viewport();
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at, 600);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
        },
        [](const TModalWindow& w) {
            auto* editor = dynamic_cast<gui::TformGradient*>(w.form);
            ASSERT_NE(editor, nullptr);
            QWidget* list = editor->grid->Widget();
            click(editor->grid);
            editor->grid->SetFocus();
            QApplication::processEvents();
            const size_t points = editor->gradient.points.size();
            ASSERT_GT(points, 1u);
            type(list, Qt::Key_Insert);
            EXPECT_EQ(editor->gradient.points.size(), points + 1);
            type(list, Qt::Key_Delete);
            EXPECT_EQ(editor->gradient.points.size(), points);
            typeWindowKeys(w, list);
        });
}

// A message box over the report window: the stale report's refusal.
TEST_F(ModalKeysTest, AMessageBoxTakesTheKeys) {
    window->pageControl->SetActivePage(window->sheetPreview);
    QApplication::processEvents();
    window->formPreview->grid->SetFocus();
    typeInWindow(Qt::Key_R, Qt::ControlModifier);
    ASSERT_FALSE(templ->needRefresh);
    open(bound_host::example("ifc2x3-revit-structure-example.ifc"));
    window->Widget()->activateWindow();
    QApplication::processEvents();
    check(
        "message box", [this] { typeInWindow(Qt::Key_E, Qt::ControlModifier); },
        [](const TModalWindow& w) {
            ASSERT_EQ(w.form, nullptr);
            // The keys are typed once the box is up with the focus, as a
            // person sees it: the window system's word that it is active may
            // come after its first turn of the event loop.
            EXPECT_TRUE(QTest::qWaitFor([&w] {
                const QWidget* focus = QApplication::focusWidget();
                return focus && focus->window() == w.window;
            }));
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            ASSERT_EQ(QApplication::focusWidget()->window(), w.window);
            typeWindowKeys(w, QApplication::focusWidget());
        });
}

} // namespace gui_modal_keys_test

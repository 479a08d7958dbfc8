// The editing keys in every text box of the report window and the dialogs it
// opens, each key sent with the text the X server gives it (Delete 127,
// Ctrl+A 1, Alt+X an "x"): the name box, the Add-columns chooser's filter,
// the template library's and the selector library's filters and the
// condition grid's Value editor do what a desktop edit does and leave the
// template as it was; a letter with Alt (a system key) types nothing. In
// the chooser's list and on a template of the library Delete and Alt+X
// type nothing: the filter stays and no editor opens.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_export.h"
#include "gui/gui_property_choose.h"
#include "gui/predicate_panel.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/core/xml_doc.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_words.h"
#include "platform/vcl/forms/pages.h"
#include "plugin/gui_library.h"
#include "report/exporter/exporter.h"
#include "report/predicate/selector.h"
#include "tests/common/edit_keys.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"
#include "tests/plugin/plugin_host.h"

namespace gui_text_keys_test {

using gui::TformExport;
using plugin_test::PluginTest;

class TextKeys : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        object->make_report_window = &TformExport::make;
        open(bound_host::example("ifc4-fzk-haus.ifc"));
        templ = object->current_template.get();
        ASSERT_NE(templ, nullptr);
        std::string error;
        ASSERT_TRUE(bound_host::host().click_button(object->reports_button_id, error)) << error;
        QApplication::processEvents();
        window = dynamic_cast<TformExport*>(object->report_window);
        ASSERT_NE(window, nullptr);
        // A custom selector with one condition, for the condition grid.
        TXMLDocument document;
        document.LoadFromXML(R"(<Selector Mode="Custom" Name="doors"><Include Type="Or">
            <Name Operation="Match"><Value>D*</Value></Name>
          </Include><Exclude Type="Or"/></Selector>)");
        templ->selector.read(document.DocumentElement());
        window->updateView(false);
        window->Widget()->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override {
        ClearModalAnswers();
        PluginTest::TearDown();
    }
    // The template as it is saved.
    std::string templateXml() const {
        const auto document = templ->createDocumentToSave();
        templ->write(document->DocumentElement());
        return document->SaveToXML();
    }
    void show(TTabSheet* sheet) {
        window->pageControl->SetActivePage(sheet);
        QApplication::processEvents();
    }
    // Makes the grid's cell current with a click, then opens its editor
    // with F2.
    static void edit(QV_tree_grid& grid, int colId, int row) {
        grid.SetFocus();
        const TRect r = grid.CellRect(grid.get_col_nr(colId), row);
        QTest::mouseClick(grid.ScrollArea()->viewport(), Qt::LeftButton, {},
                          QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        QApplication::processEvents();
        if (!grid.EditorMode()) x_keys::click(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        // A list the editor dropped down closes; the editor stays.
        if (QWidget* list = QApplication::activePopupWidget()) {
            x_keys::click(list->focusWidget() ? list->focusWidget() : list, Qt::Key_Escape);
            QApplication::processEvents();
        }
    }
    exporter::Exporter* templ = nullptr;
    TformExport* window = nullptr;
};

// The name box and the condition grid's Value editor.
TEST_F(TextKeys, TheWindowsTextBoxesEditAsADesktopEdit) {
    struct Case {
        const char* name;
        std::function<void()> focus;
    };
    const Case cases[] = {
        {"the template's name",
         [this] {
             window->editName->SetFocus();
             QApplication::processEvents();
         }},
        {"the condition grid's Value editor",
         [this] {
             show(window->sheetObjects);
             edit(*window->panelSelector.includePanel.grid, gui::PredicatePanel::ColValue, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string name = templ->name;
        const std::string before = templateXml();
        c.focus();
        EXPECT_EQ(edit_keys::run(), "")
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "none");
        x_keys::click(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
        QApplication::processEvents();
        ASSERT_NE(edit_keys::focused_editor(), nullptr);
        EXPECT_EQ(edit_keys::focused_editor()->text(), "") << "Alt+X typed";
        // Out of the editor without taking its text: Esc in a grid, the
        // name put back for the name box (which names the template as typed).
        if (window->editName->Focused()) {
            EXPECT_EQ(templ->name, u"");
            templ->name = name;
        } else {
            x_keys::click(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
        }
        EXPECT_EQ(templateXml(), before);
    }
}

// The filters of the dialogs the window opens, and Delete in their lists.
TEST_F(TextKeys, TheDialogsFiltersEditAsADesktopEditAndDeleteInTheirListsTypesNothing) {
    using TemplateLibrary = library::TformLibrary<exporter::Exporter>;
    using SelectorLibrary = library::TformLibrary<predicate::Selector>;
    exporter::Exporter stored;
    stored.name = u"Stored doors";
    ASSERT_NE(object->template_library->addItem(stored), nullptr);
    predicate::Selector storedSelector;
    storedSelector.name = u"Stored doors";
    ASSERT_NE(object->selector_library->addItem(storedSelector), nullptr);
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<TEdit*(TCustomForm*)> filter;
        std::function<QV_tree_grid*(TCustomForm*)> list;
    };
    const Case cases[] = {
        {"the Add-columns chooser",
         [this] {
             show(window->sheetColumns);
             window->actionAdd->Execute();
         },
         [](TCustomForm* f) { return dynamic_cast<gui::TformPropertyChoose&>(*f).filterEdit; },
         [](TCustomForm* f) { return dynamic_cast<gui::TformPropertyChoose&>(*f).grid; }},
        {"the template library", [this] { window->actionLoad->Execute(); },
         [](TCustomForm* f) { return dynamic_cast<TemplateLibrary&>(*f).filterEdit; },
         [](TCustomForm* f) { return dynamic_cast<TemplateLibrary&>(*f).grid; }},
        {"the selector library",
         [this] {
             show(window->sheetObjects);
             QWidget* load = window->panelSelector.buttonLoad->Widget();
             QTest::mouseClick(load, Qt::LeftButton, {}, load->rect().center());
         },
         [](TCustomForm* f) { return dynamic_cast<SelectorLibrary&>(*f).filterEdit; },
         [](TCustomForm* f) { return dynamic_cast<SelectorLibrary&>(*f).grid; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = templateXml();
        bool asked = false;
        QueueModalAnswer([&](const TModalWindow& w) {
            ASSERT_NE(w.form, nullptr);
            asked = true;
            TEdit* filter = c.filter(w.form);
            filter->SetFocus();
            QApplication::processEvents();
            EXPECT_EQ(edit_keys::run(), "");
            x_keys::click(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
            QApplication::processEvents();
            EXPECT_EQ(filter->Text(), u"") << "Alt+X typed";
            // Delete and Alt+X in the list, on an item row: the filter
            // stays, no editor opens.
            QV_tree_grid* list = c.list(w.form);
            QTest::keyClicks(filter->Widget(), "o");
            list->SetFocus();
            list->setRow(list->RowCount() - 1); // an item, last under its group
            QApplication::processEvents();
            const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
                {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_X, Qt::AltModifier}};
            for (const auto& [key, modifiers] : keys) {
                x_keys::click(QApplication::focusWidget(), key, modifiers);
                QApplication::processEvents();
                EXPECT_EQ(filter->Text(), u"o");
                EXPECT_FALSE(list->EditorMode());
            }
            w.form->SetModalResult(mrCancel);
        });
        c.open();
        ClearModalAnswers();
        EXPECT_TRUE(asked);
        EXPECT_EQ(templateXml(), before);
    }
}

} // namespace gui_text_keys_test

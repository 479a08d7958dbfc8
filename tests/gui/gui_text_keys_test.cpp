// The editing keys in every text box of the report window and the dialogs it
// opens, each key sent with the text the X server gives it (Delete 127,
// Ctrl+A 1, Alt+X an "x"): the name box, the Add-columns chooser's filter,
// the template library's and the selector library's filters, their rename
// editors (F2 on an item) and names to save under, and the condition grid's
// Value editor do what a desktop edit does, and so does the Preview page's
// expand level with its digits; each leaves the template as it was; a
// letter with Alt (a system key) types nothing. In the chooser's list and
// on a template of the library Delete and Alt+X type nothing: the filter
// stays and no editor opens.
#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/qv_custom_button.h"
#include "controls/qv_line_edit.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_export.h"
#include "gui/gui_preview.h"
#include "gui/gui_property_choose.h"
#include "gui/predicate_panel.h"
#include "platform/vcl/controls/edit_controls.h"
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
#include "tests/gui/open_report_window.h"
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
        window = open_report_window(*object);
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

// What the rename test uses of a library window: its list, the name
// column's editor, the name to save under (save mode) and the row of an item.
struct LibraryParts {
    QV_tree_grid* grid = nullptr;
    QV_line_edit* editName = nullptr;
    TEdit* editSaveName = nullptr;
    int itemRow = -1;
};

template <class T> LibraryParts library_parts(TCustomForm* form, const T* item) {
    auto& window = dynamic_cast<library::TformLibrary<T>&>(*form);
    LibraryParts parts{window.grid, window.editName, window.editSaveName, -1};
    for (int r = window.grid->FixedRows(); r < window.grid->RowCount(); ++r) {
        const auto* node = static_cast<library::Node<T>*>(window.grid->getNode(r));
        if (node && node->item == item) parts.itemRow = r;
    }
    return parts;
}

// The names of the user library's items, as it holds them.
template <class T> std::vector<std::u16string> user_names(const library::Library<T>& library) {
    std::vector<std::u16string> names;
    for (const auto& [guid, item] : library.userItems)
        names.push_back(item->name);
    return names;
}

// The rename editor each library opens with F2 on an item, in open and in
// save mode, and the name to save under: the editing keys do what a desktop
// edit does, the library keeps its names until Enter, Esc puts the name
// back and closes the editor alone (the window stays), Enter renames and
// leaves the window open; the report window's template stays as it was.
TEST_F(TextKeys, TheLibrariesRenameEditorsEditAsADesktopEditEscKeepsTheNameEnterRenames) {
    exporter::Exporter storedTemplate;
    storedTemplate.name = u"Stored doors";
    const exporter::Exporter* templateItem = object->template_library->addItem(storedTemplate);
    ASSERT_NE(templateItem, nullptr);
    predicate::Selector storedSelector;
    storedSelector.name = u"Stored doors";
    const predicate::Selector* selectorItem = object->selector_library->addItem(storedSelector);
    ASSERT_NE(selectorItem, nullptr);
    auto& templates = *object->template_library;
    auto& selectors = *object->selector_library;
    auto clickSelectorButton = [this](QV_custom_button* button) {
        show(window->sheetObjects);
        QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, button->Widget()->rect().center());
    };
    struct Case {
        const char* name;
        bool saving;
        std::function<void()> open;
        std::function<LibraryParts(TCustomForm*)> parts;
        std::function<std::vector<std::u16string>()> stored;
        std::function<std::u16string()> itemName;
        const char* renamed; // the name typed before Enter
    };
    const Case cases[] = {
        {"the template library", false, [this] { window->actionLoad->Execute(); },
         [&](TCustomForm* f) { return library_parts(f, templateItem); },
         [&] { return user_names(templates); }, [&] { return templateItem->name; },
         "Doors by storey"},
        {"the template library, saving", true, [this] { window->actionSave->Execute(); },
         [&](TCustomForm* f) { return library_parts(f, templateItem); },
         [&] { return user_names(templates); }, [&] { return templateItem->name; },
         "Walls by storey"},
        {"the selector library", false,
         [&] { clickSelectorButton(window->panelSelector.buttonLoad); },
         [&](TCustomForm* f) { return library_parts(f, selectorItem); },
         [&] { return user_names(selectors); }, [&] { return selectorItem->name; }, "Doors only"},
        {"the selector library, saving", true,
         [&] { clickSelectorButton(window->panelSelector.buttonSave); },
         [&](TCustomForm* f) { return library_parts(f, selectorItem); },
         [&] { return user_names(selectors); }, [&] { return selectorItem->name; }, "Walls only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = templateXml();
        bool asked = false;
        QueueModalAnswer([&](const TModalWindow& w) {
            ASSERT_NE(w.form, nullptr);
            asked = true;
            const LibraryParts parts = c.parts(w.form);
            ASSERT_GE(parts.itemRow, 0) << "the item has no row";
            if (c.saving) {
                parts.editSaveName->SetFocus();
                QApplication::processEvents();
                EXPECT_EQ(edit_keys::run(), "") << "the name to save under";
            }
            const std::u16string name = c.itemName();
            const std::vector<std::u16string> names = c.stored();
            auto f2 = [&] {
                parts.grid->SetFocus();
                parts.grid->setRow(parts.itemRow);
                QApplication::processEvents();
                x_keys::click(parts.grid->ScrollArea(), Qt::Key_F2);
                QApplication::processEvents();
            };
            auto settle = [] {
                for (int i = 0; i < 3; ++i)
                    QApplication::processEvents();
            };
            f2();
            ASSERT_EQ(QApplication::focusWidget(), parts.editName->Widget())
                << "F2 opened no editor";
            EXPECT_EQ(parts.editName->Text(), name);
            EXPECT_EQ(edit_keys::run(), "");
            x_keys::click(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
            QApplication::processEvents();
            EXPECT_EQ(parts.editName->Text(), u"") << "Alt+X typed";
            EXPECT_EQ(c.stored(), names) << "renamed before Enter";
            x_keys::click(QApplication::focusWidget(), Qt::Key_Escape);
            settle();
            EXPECT_FALSE(parts.grid->EditorMode()) << "Esc left the editor open";
            EXPECT_EQ(w.form->ModalResult(), mrNone) << "Esc closed the window";
            EXPECT_EQ(c.itemName(), name);
            EXPECT_EQ(c.stored(), names);
            // Typed anew, the name is taken with Enter; the window stays.
            f2();
            ASSERT_EQ(QApplication::focusWidget(), parts.editName->Widget());
            x_keys::click(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), c.renamed);
            EXPECT_EQ(c.stored(), names) << "renamed before Enter";
            x_keys::click(QApplication::focusWidget(), Qt::Key_Return);
            settle();
            EXPECT_EQ(w.form->ModalResult(), mrNone) << "Enter closed the window";
            EXPECT_EQ(c.itemName(), QString::fromLatin1(c.renamed).toStdU16String());
            w.form->SetModalResult(mrCancel);
        });
        c.open();
        ClearModalAnswers();
        EXPECT_TRUE(asked);
        EXPECT_EQ(templateXml(), before);
    }
}

// The Preview page's expand level, a box of one digit (1 to 8): the same
// keys, with digits typed between them, do what a desktop spin edit does;
// the level follows each digit typed, an emptied box keeps the last one;
// no key does anything of the report window's (no column removed, no
// dialog opened) and the template stays as it was. After Ctrl+A the caret
// is not compared: the spin box leaves it before the digits.
TEST_F(TextKeys, TheExpandLevelBoxEditsItsDigitsAsADesktopSpinEdit) {
    show(window->sheetPreview);
    TSpinEdit* spin = window->formPreview->spinExpandLevel;
    spin->SetValue(3);
    spin->SetFocus();
    QApplication::processEvents();
    auto* line = spin->SpinBox()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), spin->SpinBox());
    const std::string before = templateXml();
    bool dialog = false;
    QueueModalAnswer([&](const TModalWindow& w) {
        dialog = true;
        if (w.form) w.form->SetModalResult(mrCancel);
    });
    using edit_keys::ctrl, edit_keys::none, edit_keys::shift;
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        int caret; // -1: not compared
        const char* selected;
        int level;
    };
    const Step steps[] = {
        {Qt::Key_End, none, "3", 1, "", 3},
        {Qt::Key_Left, shift, "3", 0, "3", 3},
        {Qt::Key_Delete, none, "", 0, "", 3},
        {Qt::Key_5, none, "5", 1, "", 5},
        {Qt::Key_Home, none, "5", 0, "", 5},
        {Qt::Key_Delete, none, "", 0, "", 5},
        {Qt::Key_7, none, "7", 1, "", 7},
        {Qt::Key_Backspace, none, "", 0, "", 7},
        {Qt::Key_6, none, "6", 1, "", 6},
        {Qt::Key_Left, ctrl, "6", 0, "", 6},
        {Qt::Key_Right, ctrl, "6", 1, "", 6},
        {Qt::Key_Left, shift, "6", 0, "6", 6},
        {Qt::Key_Right, none, "6", 1, "", 6},
        {Qt::Key_A, ctrl, "6", -1, "6", 6},
        {Qt::Key_Backspace, ctrl, "", 0, "", 6},
        {Qt::Key_2, none, "2", 1, "", 2},
        {Qt::Key_X, Qt::AltModifier, "2", 1, "", 2},
    };
    for (const Step& step : steps) {
        const std::string name = QKeySequence(step.key | step.modifiers).toString().toStdString();
        SCOPED_TRACE(name);
        x_keys::click(QApplication::focusWidget(), step.key, step.modifiers);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), spin->SpinBox()) << "the box lost the keyboard";
        EXPECT_EQ(line->text(), QLatin1String(step.text));
        if (step.caret >= 0) {
            EXPECT_EQ(line->cursorPosition(), step.caret);
        }
        EXPECT_EQ(line->selectedText(), QLatin1String(step.selected));
        EXPECT_EQ(spin->Value(), step.level);
    }
    ClearModalAnswers();
    EXPECT_FALSE(dialog) << "a key opened a dialog";
    EXPECT_EQ(templateXml(), before);
}

} // namespace gui_text_keys_test

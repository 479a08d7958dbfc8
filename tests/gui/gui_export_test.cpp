// The report window over the stand-in host's sample house: the reports
// button makes it once and shows it again, the host's events reach it, the
// pages cycle, each key works only on its page, Delete edits the name while
// the name box has the focus, selection changes mark the report out of date
// only where the selector follows the selection, and templates come from
// the library and from files; a file that can't be read or written is named
// in a message and leaves the template as it was.
#include "gui/gui_export.h"

#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_standard_grid.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_preview.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/core/xml_doc.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/pages.h"
#include "platform/vcl/messages/keys.h"
#include "platform/win/code_page.h"
#include "plugin/gui_library.h"
#include "report/exporter/exporter.h"
#include "report/objects/info.h"
#include "report/xls/sheet.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/temp_dir.h"
#include "tests/plugin/plugin_host.h"

namespace gui_export_test {

using bound_host::host;
using gui::TformExport;
using plugin_test::PluginTest;

std::u16string wide(const std::string& text) {
    return win::utf8_to_wide(text);
}

const char* const doorsTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<Exporter SummaryOnTop="false" AddColumnCount="true">
  <Name>Doors by storey</Name>
  <Selector Name="" Mode="Custom">
    <Include Type="Or"><Entity Operation="Equal"><Value>IfcDoor</Value></Entity></Include>
    <Exclude Type="Or"/><List/>
  </Selector>
  <Columns>
    <Column Grouping="true"><Property Set=" Element Specific" Name="Storey"/></Column>
    <Column><Property Set=" Element Specific" Name="Name"/></Column>
  </Columns>
</Exporter>)";

class ExportWindow : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        object->make_report_window = &TformExport::make;
        open(bound_host::example("ifc4-fzk-haus.ifc"));
        templ = object->current_template.get();
        ASSERT_NE(templ, nullptr);
        press();
        window = dynamic_cast<TformExport*>(object->report_window);
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        seenBoxes = host().message_boxes().size();
    }
    void TearDown() override {
        ClearModalAnswers();
        PluginTest::TearDown();
    }
    void press() {
        std::string error;
        ASSERT_TRUE(host().click_button(object->reports_button_id, error)) << error;
        QApplication::processEvents();
    }
    void show(TTabSheet* sheet) {
        window->pageControl->SetActivePage(sheet);
        QApplication::processEvents();
    }
    // A key pressed in the focused control of the window.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window->Widget()) target = window->Widget();
        QTest::keyClick(target, k, modifiers);
        QApplication::processEvents();
    }
    std::u16string write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return wide(path.string());
    }
    // The texts of the message boxes shown since the last call.
    std::vector<std::u16string> messages() {
        std::vector<std::u16string> texts;
        const auto boxes = host().message_boxes();
        for (size_t i = seenBoxes; i < boxes.size(); ++i)
            texts.push_back(boxes[i].text);
        seenBoxes = boxes.size();
        return texts;
    }
    // The next file dialog chooses the path; its dialog is noted.
    void answerFile(const std::u16string& path) {
        QueueModalAnswer([this, path](const TModalWindow& w) {
            auto* d = qobject_cast<QFileDialog*>(w.window);
            if (!d) return;
            dialogSelection = d->selectedFiles().value(0).toStdU16String();
            dialogConfirms = !d->testOption(QFileDialog::DontConfirmOverwrite);
            d->selectFile(QString::fromStdU16String(path));
            QMetaObject::invokeMethod(d, "done", Q_ARG(int, QDialog::Accepted));
        });
    }

    TempDir dir;
    exporter::Exporter* templ = nullptr;
    TformExport* window = nullptr;
    size_t seenBoxes = 0;
    std::u16string dialogSelection;
    bool dialogConfirms = false;
};

TEST_F(ExportWindow, TheReportsButtonMakesTheWindowOnceAndShowsItAgain) {
    EXPECT_TRUE(window->Widget()->isVisible());
    EXPECT_EQ(window->Caption(), u"Quorvant");
    EXPECT_EQ(window->pageControl->ActivePage(), window->sheetObjects);
    EXPECT_EQ(window->sheetObjects->Caption(), u"Objects");
    EXPECT_EQ(window->sheetColumns->Caption(), u"Columns");
    EXPECT_EQ(window->sheetPreview->Caption(), u"Preview");
    EXPECT_EQ(window->labelRule->Caption(), u"Title:");
    // Every grid of the plug-in draws its check boxes with the window's images.
    EXPECT_EQ(QV_standard_grid::CheckboxImages.images, window->imagesPredicate);
    EXPECT_EQ(QV_standard_grid::CheckboxImages.checkedIndex, 9);
    EXPECT_EQ(QV_standard_grid::CheckboxImages.uncheckedIndex, 8);
    EXPECT_EQ(QV_standard_grid::CheckboxImages.mixedIndex, 10);

    window->Widget()->showMinimized();
    QApplication::processEvents();
    press();
    EXPECT_EQ(object->report_window, static_cast<ReportWindow*>(window));
    EXPECT_FALSE(window->Widget()->isMinimized());
    EXPECT_TRUE(window->Widget()->isVisible());

    window->Close(); // as the window's close button does
    QApplication::processEvents();
    EXPECT_FALSE(window->Widget()->isVisible());
    show(window->sheetColumns);
    press();
    EXPECT_EQ(object->report_window, static_cast<ReportWindow*>(window));
    EXPECT_TRUE(window->Widget()->isVisible());
    EXPECT_EQ(window->pageControl->ActivePage(), window->sheetColumns); // the page stays

    // The plug-in ends the window when it unloads.
    QPointer<QWidget> widget = window->Widget();
    restart();
    EXPECT_TRUE(widget.isNull());
    EXPECT_EQ(object->report_window, nullptr);
    EXPECT_EQ(QV_standard_grid::CheckboxImages.images, nullptr);
}

// The five selector modes stand side by side in their bar, set up when the
// window was first shown.
TEST_F(ExportWindow, TheModesStandSideBySideInTheirBar) {
    const gui::SelectorPanel& panel = window->panelSelector;
    int right = 0;
    for (TRadioButton* radio : panel.radios) {
        EXPECT_GE(radio->Left(), right) << win::wide_to_utf8(radio->Caption());
        EXPECT_GE(radio->Top(), 0);
        EXPECT_LE(radio->Top() + radio->Height(), panel.modeBar->Height());
        right = radio->Left() + radio->Width();
    }
}

TEST_F(ExportWindow, TheHostsEventsReachTheWindow) {
    // A model load shows the template's name again and marks the report.
    templ->name = u"renamed meanwhile";
    templ->needRefresh = false;
    open(bound_host::example("ifc4-fzk-haus.ifc"));
    EXPECT_EQ(window->editName->Text(), u"renamed meanwhile");
    EXPECT_TRUE(templ->needRefresh);

    // A new theme: the window takes the look of the host's new colours.
    auto lightness = [this] {
        const uint32_t c = uint32_t(window->Color());
        return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)).lightness();
    };
    host().set_gui_theme(viewer::DarkTheme);
    QApplication::processEvents();
    EXPECT_LT(lightness(), 100);
    host().set_gui_theme(viewer::LightTheme);
    QApplication::processEvents();
    EXPECT_GT(lightness(), 200);
}

TEST_F(ExportWindow, NextAndPreviousPageGoRound) {
    struct Case {
        TTabSheet* from;
        Qt::Key key;
        TTabSheet* to;
    };
    const Case cases[] = {
        {window->sheetObjects, Qt::Key_Right, window->sheetColumns},
        {window->sheetColumns, Qt::Key_Right, window->sheetPreview},
        {window->sheetPreview, Qt::Key_Right, window->sheetObjects},
        {window->sheetObjects, Qt::Key_Left, window->sheetPreview},
        {window->sheetPreview, Qt::Key_Left, window->sheetColumns},
        {window->sheetColumns, Qt::Key_Left, window->sheetObjects},
    };
    for (const Case& c : cases) {
        show(c.from);
        key(c.key, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(window->pageControl->ActivePage(), c.to)
            << c.from->Caption().size() << " " << (c.key == Qt::Key_Right ? "next" : "previous");
    }
}

TEST_F(ExportWindow, EachKeyWorksOnlyOnItsPage) {
    TXMLDocument document;
    document.LoadFromXML(R"(<Selector Mode="Custom" Name="walls"><Include Type="Or">
        <Entity Operation="Equal"><Value>IfcWallStandardCase</Value></Entity>
      </Include><Exclude Type="Or"/></Selector>)");
    templ->selector.read(document.DocumentElement());
    window->updateView(false);
    QApplication::processEvents();
    // Enough columns for every Delete and move of the table.
    for (const char16_t* name : {u"Description", u"Tag", u"GUID", u"ObjectType"})
        templ->columns.add(
            std::make_unique<exporter::Column>(u" Element Specific", name, exporter::Type{}));
    window->updateView(false);

    enum Effect { Rebuild, Options, ShowMatched, Insert, ColumnCount, FirstColumn };
    auto measure = [&](Effect effect) -> int {
        switch (effect) {
        case Rebuild:
            return window->formPreview->rebuilds;
        case Options:
            return window->formPreview->panelOptions->Visible();
        case ShowMatched:
            return int(bound_host::hostCalls({"set_object_visible"}).size());
        case Insert:
            return int(templ->selector.include.count());
        case ColumnCount:
            return int(templ->columns.size());
        case FirstColumn:
            return int(std::hash<std::u16string>{}(templ->columns[0].getCaption()));
        }
        return 0;
    };
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Effect effect;
        TTabSheet* page; // where the key works
    };
    const Case cases[] = {
        {"Ctrl+R", Qt::Key_R, Qt::ControlModifier, Rebuild, window->sheetPreview},
        {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, Options, window->sheetPreview},
        {"Ctrl+M", Qt::Key_M, Qt::ControlModifier, ShowMatched, window->sheetObjects},
        {"Insert", Qt::Key_Insert, Qt::NoModifier, Insert, window->sheetObjects},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, ColumnCount, window->sheetColumns},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, FirstColumn, window->sheetColumns},
    };
    for (const Case& c : cases)
        for (TTabSheet* page : {window->sheetObjects, window->sheetColumns, window->sheetPreview}) {
            show(page);
            if (page == window->sheetObjects) window->panelSelector.includePanel.grid->SetFocus();
            QApplication::processEvents();
            host().clear_call_log();
            // Insert on the Columns page asks for properties: none chosen.
            QueueModalAnswer([](const TModalWindow& w) {
                if (w.form) w.form->SetModalResult(mrCancel);
            });
            const int before = measure(c.effect);
            key(c.key, c.modifiers);
            ClearModalAnswers();
            const bool changed = measure(c.effect) != before;
            EXPECT_EQ(changed, page == c.page)
                << c.what << " on the page " << win::wide_to_utf8(page->Caption());
        }
}

TEST_F(ExportWindow, DeleteEditsTheNameWhileTheNameBoxHasTheFocus) {
    templ->name = u"Doors";
    window->updateView(false);
    window->editName->SetFocus();
    QApplication::processEvents();
    auto* line = qobject_cast<QLineEdit*>(window->editName->Widget());
    ASSERT_NE(line, nullptr);
    line->setCursorPosition(0);
    key(Qt::Key_Delete);
    EXPECT_EQ(templ->name, u"oors");
    EXPECT_EQ(window->actionRemove->ShortCut, 0);
    QTest::keyClicks(line, "Fl");
    EXPECT_EQ(templ->name, u"Floors");

    window->panelSelector.radios[0]->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(window->actionRemove->ShortCut, TextToShortCut(u"Del"));
}

TEST_F(ExportWindow, ASelectionChangeMarksTheReportOnlyWhereTheSelectorFollowsIt) {
    struct Case {
        predicate::Mode mode;
        bool marks;
    };
    const Case cases[] = {
        {predicate::Mode::All, false},     {predicate::Mode::Active, true},
        {predicate::Mode::Selected, true}, {predicate::Mode::Custom, false},
        {predicate::Mode::List, false},
    };
    const viewer::ObjectId some = objectsInfo.allObjects.at(3);
    for (const Case& c : cases) {
        templ->selector.mode = c.mode;
        templ->needRefresh = false;
        host().select_objects({some});
        EXPECT_EQ(templ->needRefresh, c.marks) << int(c.mode);
        host().select_objects({});
    }
}

// On the Preview page a selection in the host moves the preview's grid to
// the selected object's row.
TEST_F(ExportWindow, OnThePreviewPageTheHostsSelectionMovesThePreview) {
    const std::u16string path = write("doors.tvt", doorsTemplate);
    ASSERT_TRUE(templ->loadFromFile(path));
    show(window->sheetPreview);
    QApplication::processEvents();
    gui::TformPreview* preview = window->formPreview.get();
    if (!object->settings->autoSelect) preview->actionAutoSelectOnExecute();
    preview->actionExpandOnExecute();
    const xls::Row* last = nullptr;
    for (Smp_Node* node = templ->sheet.root.first_child; node; node = node->get_next())
        if (static_cast<xls::Row*>(node)->objectId) last = static_cast<xls::Row*>(node);
    ASSERT_NE(last, nullptr);
    ASSERT_NE(preview->getRow(-1), last);
    host().select_objects({last->objectId});
    QApplication::processEvents();
    EXPECT_EQ(preview->getRow(-1), last);
}

TEST_F(ExportWindow, AModelLoadRefillsTheTypeListsWhenTheObjectsPageIsShown) {
    show(window->sheetColumns);
    host().fire(orvana::Event::model_load);
    EXPECT_TRUE(window->panelSelector.modelReloadPending);
    show(window->sheetObjects);
    EXPECT_FALSE(window->panelSelector.modelReloadPending);

    // Hidden, the window is left alone; its next show sets it up anyway.
    window->Close();
    QApplication::processEvents();
    host().fire(orvana::Event::model_load);
    EXPECT_FALSE(window->panelSelector.modelReloadPending);
}

TEST_F(ExportWindow, ATemplateFileFromTheLoadMenuReplacesTheTemplate) {
    const std::u16string path = write("doors.tvt", doorsTemplate);
    show(window->sheetPreview);
    const int rebuilds = window->formPreview->rebuilds;
    QStringList items;
    QueueModalAnswer([&items](const TModalWindow& w) {
        auto* menu = qobject_cast<QMenu*>(w.window);
        if (!menu) return;
        for (QAction* a : menu->actions())
            items << a->text();
        menu->actions().value(1)->trigger();
        menu->close();
    });
    answerFile(path);
    QV_custom_button* load = window->buttonLoad;
    QTest::mouseClick(load->Widget(), Qt::LeftButton, {}, QPoint(load->Width() - 3, 5));
    QApplication::processEvents();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], "Load from library\tCtrl+L");
    EXPECT_EQ(items[1], "Load from file");
    EXPECT_EQ(templ->name, u"Doors by storey");
    EXPECT_EQ(window->editName->Text(), u"Doors by storey");
    EXPECT_EQ(templ->selector.mode, predicate::Mode::Custom);
    ASSERT_EQ(templ->columns.size(), 2u);
    EXPECT_FALSE(templ->summaryOnTop);
    // The preview builds the report of the new template.
    EXPECT_GT(window->formPreview->rebuilds, rebuilds);
    EXPECT_FALSE(templ->needRefresh);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ExportWindow, AFileThatCannotBeReadLeavesTheTemplateAsItWas) {
    templ->name = u"mine";
    window->updateView(false);
    const size_t columns = templ->columns.size();
    struct Case {
        const char* what;
        std::u16string path;
    };
    const Case cases[] = {
        {"missing", wide((dir / "missing.tvt").string())},
        {"no XML", write("text.tvt", "this is no template")},
        {"cut short", write("short.tvt", std::string(doorsTemplate).substr(0, 300))},
        // The name is read before the column that does not convert.
        {"bad column", write("column.tvt", R"(<Exporter><Name>half read</Name><Columns>
            <Column Grouping="perhaps"><Property Set="a" Name="b"/></Column></Columns></Exporter>)")},
    };
    for (const Case& c : cases) {
        answerFile(c.path);
        window->actionLoadFromFileOnExecute();
        EXPECT_EQ(templ->name, u"mine") << c.what;
        EXPECT_EQ(templ->columns.size(), columns) << c.what;
        EXPECT_EQ(window->editName->Text(), u"mine") << c.what;
        const auto shown = messages();
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_NE(shown[0].find(u"could not be read"), std::u16string::npos) << c.what;
        EXPECT_NE(shown[0].find(c.path), std::u16string::npos) << c.what;
    }
}

TEST_F(ExportWindow, SavingProposesTheNameAsksBeforeOverwritingAndNamesAFailure) {
    templ->name = u"Doors";
    const std::u16string target = wide((dir / "doors.tvt").string());
    answerFile(target);
    window->actionSaveToFileOnExecute();
    EXPECT_NE(dialogSelection.find(u"Doors"), std::u16string::npos);
    EXPECT_TRUE(dialogConfirms);
    ASSERT_TRUE(std::filesystem::exists(dir / "doors.tvt"));
    exporter::Exporter reread;
    ASSERT_TRUE(reread.loadFromFile(target));
    EXPECT_EQ(reread.name, u"Doors");
    EXPECT_EQ(messages(), std::vector<std::u16string>());

    const std::u16string nowhere = wide((dir / "no folder" / "doors.tvt").string());
    answerFile(nowhere);
    window->actionSaveToFileOnExecute();
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(u"could not be written"), std::u16string::npos);
    EXPECT_NE(shown[0].find(nowhere), std::u16string::npos);

    // A cancelled dialog changes nothing and says nothing.
    QueueModalAnswer([](const TModalWindow& w) {
        if (auto* d = qobject_cast<QFileDialog*>(w.window)) d->reject();
    });
    window->actionLoadFromFileOnExecute();
    EXPECT_EQ(templ->name, u"Doors");
    EXPECT_TRUE(messages().empty());
}

TEST_F(ExportWindow, ATemplateFromTheLibraryIsACopy) {
    exporter::Exporter item;
    item.name = u"Library doors";
    exporter::Exporter* stored = object->template_library->addItem(item);
    ASSERT_NE(stored, nullptr);
    QueueModalAnswer([](const TModalWindow& w) {
        auto* library = dynamic_cast<library::TformLibrary<exporter::Exporter>*>(w.form);
        if (!library) return;
        QV_tree_grid* grid = library->grid;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
            auto* node = static_cast<library::Node<exporter::Exporter>*>(grid->getNode(r));
            if (node && node->item && node->item->name == u"Library doors") grid->setRow(r);
        }
        library->SetModalResult(mrOk);
    });
    key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_EQ(templ->name, u"Library doors");
    EXPECT_EQ(window->editName->Text(), u"Library doors");
    window->editName->SetText(u"Edited here");
    EXPECT_EQ(templ->name, u"Edited here");
    EXPECT_EQ(stored->name, u"Library doors");
}

} // namespace gui_export_test

// The report window over the stand-in host's sample house: the reports
// button makes it once and shows it again, the host's events reach it, the
// pages cycle, each key works only on its page, Delete edits the name while
// the name box has the focus, selection changes mark the report out of date
// only where the selector follows the selection, and templates come from
// the library and from files; a file that can't be read or written is named
// in a message and leaves the template as it was; a template changed and not
// saved when the host quits comes back at the next start, and a project opened
// over it asks first whether to save it. A user builds the doors by
// storey by hand, mouse and keys only, from the mode button to the saved
// workbook that openpyxl reads back against the model's dump. A report of
// the model loaded before is marked out of date and not saved; imported
// values show for the object selected in the Preview.
#include "gui/gui_export.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "controls/qv_captionpanel.h"
#include "controls/qv_combo.h"
#include "controls/qv_combo_edit.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_standard_grid.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_columns.h"
#include "gui/gui_preview.h"
#include "gui/gui_property_choose.h"
#include "gui/tool_bar.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/core/xml_doc.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/pages.h"
#include "platform/vcl/messages/keys.h"
#include "platform/win/code_page.h"
#include "plugin/classification.h"
#include "plugin/gui_external_properties.h"
#include "plugin/gui_library.h"
#include "report/exporter/exporter.h"
#include "report/objects/info.h"
#include "report/xls/sheet.h"
#include "tests/common/focus_walk.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/menu_answer.h"
#include "tests/common/model_dump.h"
#include "tests/common/outside_tools.h"
#include "tests/common/temp_dir.h"
#include "tests/common/x_keys.h"
#include "tests/host/report_workbook.h"
#include "tests/plugin/plugin_host.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"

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
        x_keys::click(target, k, modifiers);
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
    // The Preview page, reached with the keys in the active window.
    void keysToPreview() {
        window->Widget()->activateWindow();
        QApplication::processEvents();
        for (int i = 0; i < 2 && window->pageControl->ActivePage() != window->sheetPreview; ++i)
            key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(window->pageControl->ActivePage(), window->sheetPreview);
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
    // While the window lives every grid draws its check boxes with its images.
    EXPECT_EQ(QV_standard_grid::CheckboxImages.images, window->imagesPredicate);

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
    // The new plug-in lends its own images.
    EXPECT_EQ(QV_standard_grid::CheckboxImages.images, object->checkbox_images.get());
}

// The grids draw their check boxes with the window's predicate images 9
// (checked), 8 (unchecked) and 10 (mixed) while it lives, and with the
// plug-in's own again once it has ended.
TEST_F(ExportWindow, GridsDrawTheWindowsCheckboxImagesWhileItLives) {
    const GridCheckboxImages& images = QV_standard_grid::CheckboxImages;
    EXPECT_EQ(images.images, window->imagesPredicate);
    EXPECT_EQ(images.checkedIndex, 9);
    EXPECT_EQ(images.uncheckedIndex, 8);
    EXPECT_EQ(images.mixedIndex, 10);

    std::exchange(object->report_window, nullptr)->destroy();
    window = nullptr;
    ASSERT_NE(object->checkbox_images, nullptr);
    EXPECT_EQ(images.images, object->checkbox_images.get());
    EXPECT_EQ(images.checkedIndex, 1);
    EXPECT_EQ(images.uncheckedIndex, 0);
    EXPECT_EQ(images.mixedIndex, 2);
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
    // The page control's tabs (Objects, Columns, Preview) take it too: the
    // tab the user is not on, as drawn, in the colour most common on it.
    auto tabsLightness = [this] {
        QTabBar* bar = window->pageControl->Tabs()->tabBar();
        const QImage image = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int other = (bar->currentIndex() + 1) % bar->count();
        const QRect tab = bar->tabRect(other).adjusted(3, 3, -3, -3);
        std::map<QRgb, int> counts;
        for (int y = tab.top(); y <= tab.bottom(); ++y)
            for (int x = tab.left(); x <= tab.right(); ++x)
                ++counts[image.pixel(x, y)];
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](auto& a, auto& b) { return a.second < b.second; });
        return counts.empty() ? -1 : QColor(most->first).lightness();
    };
    host().set_gui_theme(viewer::DarkTheme);
    QApplication::processEvents();
    EXPECT_LT(lightness(), 100);
    EXPECT_LT(tabsLightness(), 100);
    host().set_gui_theme(viewer::LightTheme);
    QApplication::processEvents();
    EXPECT_GT(lightness(), 200);
    EXPECT_GT(tabsLightness(), 200);
}

// Ctrl+Shift+Right and Ctrl+Tab go to the next page, Ctrl+Shift+Left and
// Ctrl+Shift+Tab to the previous one, round all three, wherever the focus
// is on the page.
TEST_F(ExportWindow, NextAndPreviousPageGoRound) {
    struct Case {
        TTabSheet* from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TTabSheet* to;
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Case cases[] = {
        {window->sheetObjects, Qt::Key_Right, ctrlShift, window->sheetColumns},
        {window->sheetColumns, Qt::Key_Right, ctrlShift, window->sheetPreview},
        {window->sheetPreview, Qt::Key_Right, ctrlShift, window->sheetObjects},
        {window->sheetObjects, Qt::Key_Left, ctrlShift, window->sheetPreview},
        {window->sheetPreview, Qt::Key_Left, ctrlShift, window->sheetColumns},
        {window->sheetColumns, Qt::Key_Left, ctrlShift, window->sheetObjects},
        {window->sheetObjects, Qt::Key_Tab, Qt::ControlModifier, window->sheetColumns},
        {window->sheetColumns, Qt::Key_Tab, Qt::ControlModifier, window->sheetPreview},
        {window->sheetPreview, Qt::Key_Tab, Qt::ControlModifier, window->sheetObjects},
        {window->sheetObjects, Qt::Key_Backtab, ctrlShift, window->sheetPreview},
        {window->sheetPreview, Qt::Key_Backtab, ctrlShift, window->sheetColumns},
        {window->sheetColumns, Qt::Key_Backtab, ctrlShift, window->sheetObjects},
    };
    for (const Case& c : cases) {
        show(c.from);
        // The focus in the page's first control that takes it.
        if (TWinControl* first = window->FindNextControl(nullptr, true, true)) first->SetFocus();
        QApplication::processEvents();
        key(c.key, c.modifiers);
        EXPECT_EQ(window->pageControl->ActivePage(), c.to)
            << win::wide_to_utf8(c.from->Caption()) << " "
            << QKeySequence(c.key).toString().toStdString();
    }
}

// A keyboard user walks each page with Tab: every control the focus reaches
// is on the page shown and looks different while it has the focus, and the
// walk goes round the page's grid and out of it again.
TEST_F(ExportWindow, TabWalksEachPageAndTheFocusedControlShowsIt) {
    struct Case {
        TTabSheet* sheet;
        QWidget* grid; // the page's grid the walk passes, null for none
    };
    const Case cases[] = {
        {window->sheetObjects, nullptr}, // mode All: the condition pages are off
        {window->sheetColumns, window->formColumns->grid->ScrollArea()},
        {window->sheetPreview, window->formPreview->grid->ScrollArea()},
    };
    for (const Case& c : cases) {
        show(c.sheet);
        const std::vector<focus_walk::Stop> stops = focus_walk::walk(window->Widget());
        SCOPED_TRACE(win::wide_to_utf8(c.sheet->Caption()));
        ASSERT_GE(stops.size(), 2u); // the name at least, and the page's own
        bool grid = false;
        for (const focus_walk::Stop& stop : stops) {
            EXPECT_TRUE(stop.shown) << stop.kind;
            EXPECT_TRUE(stop.marked) << stop.kind;
            grid = grid || stop.widget == c.grid;
        }
        EXPECT_EQ(grid, c.grid != nullptr);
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
        {"Ctrl+N", Qt::Key_N, Qt::ControlModifier, ShowMatched, window->sheetObjects},
        {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, FirstColumn, window->sheetColumns},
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
    auto* line = dynamic_cast<LineEditor*>(window->editName->Widget());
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
    AnswerNextMenu(1, &items);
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

// A template file written by the window leaves out the flags and colours
// that have their defaults: loaded over a template that had others, it
// gives the template as it was saved, as the library gives it.
TEST_F(ExportWindow, ATemplateFileReadsAsSavedWhateverTheTemplateHeldBefore) {
    exporter::Exporter stored;
    stored.name = u"Stored";
    std::ostringstream saved;
    ASSERT_TRUE(stored.saveToStream(saved));
    const std::u16string path = write("stored.tvt", saved.str());

    templ->selector.negation = true;
    templ->selector.include.negation = true;
    templ->selector.include.color = predicate::Color(viewer::Color{255, 0, 0, 255}, false);
    templ->selector.exclude.active = false;
    templ->selector.list.negation = true;
    window->updateView(false);
    AnswerNextMenu(1);
    answerFile(path);
    QV_custom_button* load = window->buttonLoad;
    QTest::mouseClick(load->Widget(), Qt::LeftButton, {}, QPoint(load->Width() - 3, 5));
    QApplication::processEvents();
    ASSERT_EQ(templ->name, u"Stored");
    std::ostringstream after;
    ASSERT_TRUE(templ->saveToStream(after));
    EXPECT_EQ(after.str(), saved.str());
    EXPECT_TRUE(messages().empty());
}

TEST_F(ExportWindow, TheLoadAndSaveMenusHoldTheirNamedItems) {
    const struct {
        TPopupMenu* menu;
        TMenuItem* first;
        TAction* firstAction;
        TMenuItem* second;
        TAction* secondAction;
    } menus[] = {
        {window->popupLoad, window->textLoad1, window->actionLoadFromLibrary,
         window->textLoadFromFile1, window->actionLoadFromFile},
        {window->popupSave, window->textSaveToLibrary1, window->actionSaveToLibrary,
         window->textSaveToFile1, window->actionSaveToFile},
    };
    for (const auto& m : menus) {
        ASSERT_EQ(m.menu->Items()->Count(), 2);
        EXPECT_EQ(m.menu->Items()->Items(0), m.first);
        EXPECT_EQ(m.first->Action(), m.firstAction);
        EXPECT_EQ(m.menu->Items()->Items(1), m.second);
        EXPECT_EQ(m.second->Action(), m.secondAction);
    }
}

// The window's answer to a combo edit's data request, which no control of
// the window makes: the window-wide texts, empty while the module is loaded.
TEST_F(ExportWindow, TheComboEditDataAnswerComesFromTheWindowsTexts) {
    QV_list_box list(nullptr);
    list.set_virtual(true);
    list.set_count(3);
    list.OnGetData = [this](TWinControl* sender, int index, int column, std::u16string& text,
                            TColor* color) {
        window->comboEditOnGetData(sender, index, column, text, color);
    };
    EXPECT_TRUE(TformExport::comboEditTexts.empty());
    std::u16string text = u"kept";
    EXPECT_EQ(list.GetString(0, 0, nullptr), u"");
    TformExport::comboEditTexts = {u"first", u"second"};
    EXPECT_EQ(list.GetString(1, 0, nullptr), u"second");
    window->comboEditOnGetData(&list, 2, 0, text, nullptr);
    EXPECT_EQ(text, u"kept") << "past the end the text is left as it is";
    TformExport::comboEditTexts.clear();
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

// Files that are no template, and one nested deeper than the reader goes,
// chosen by a click on "Load from file" in the Load button's menu: each is
// refused with a message naming the file (the depth limit for the deep one),
// and the template and the window stay as they were.
TEST_F(ExportWindow, AFileThatIsNoTemplateIsRefusedAndTheTemplateStays) {
    templ->name = u"mine";
    window->updateView(false);
    const size_t columns = templ->columns.size();
    std::string deep = "<Exporter><Name>deep</Name>";
    for (int i = 0; i < TXMLDocument::MaxDepth; ++i)
        deep += "<Other>";
    for (int i = 0; i < TXMLDocument::MaxDepth; ++i)
        deep += "</Other>";
    deep += "</Exporter>";
    const std::u16string damaged = u"The template file could not be read (it may be missing, "
                                   u"unreadable or no report template):\n";
    const struct Case {
        const char* what;
        std::string content;
        std::u16string message;
    } cases[] = {
        {"another root", R"(<Selector Mode="Custom"><Name>walls</Name></Selector>)", damaged},
        {"an empty template", "<Exporter/>", damaged},
        {"too deep", deep,
         u"The file could not be read: it is nested too deeply (elements may nest at most 256 "
         u"levels deep):\n"},
    };
    QV_custom_button* load = window->buttonLoad;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string path = write("t.tvt", c.content);
        QueueModalAnswer([](const TModalWindow& w) {
            auto* menu = qobject_cast<QMenu*>(w.window);
            if (!menu) return;
            QAction* fromFile = menu->actions().value(1);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(fromFile).center());
        });
        answerFile(path);
        QTest::mouseClick(load->Widget(), Qt::LeftButton, {}, QPoint(load->Width() - 3, 5));
        QApplication::processEvents();
        EXPECT_EQ(messages(), std::vector<std::u16string>{c.message + path});
        EXPECT_EQ(templ->name, u"mine");
        EXPECT_EQ(templ->columns.size(), columns);
        EXPECT_EQ(window->editName->Text(), u"mine");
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

// A template the user changed and did not save is kept when the host quits
// (the plug-in unloads) and comes back at the next start; once saved (here
// into the library, with Ctrl+S and the library window's Insert button) the
// next start has a new template again, and an unchanged one leaves nothing
// kept. A kept file that does not read is named and changes nothing.
TEST_F(ExportWindow, AChangedTemplateUnsavedAtQuitComesBackAtTheNextStart) {
    const std::filesystem::path kept = home / "local/Kelmora/Repots/unsaved template.xml";
    const std::u16string fresh = templ->name;
    // The host quits and starts again; between the two, what was kept may be
    // changed.
    const auto again = [this](const std::function<void()>& meanwhile = {}) {
        detach();
        if (meanwhile) meanwhile();
        attach();
        object->make_report_window = &TformExport::make;
        templ = object->current_template.get();
        press();
        window = dynamic_cast<TformExport*>(object->report_window);
        ASSERT_NE(window, nullptr);
        seenBoxes = host().message_boxes().size();
    };
    // Renamed with the keys in the name box.
    window->Widget()->activateWindow();
    QTest::mouseClick(window->editName->Widget(), Qt::LeftButton);
    QApplication::processEvents();
    key(Qt::Key_End);
    key(Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(QApplication::focusWidget(), "Walls kept");
    QApplication::processEvents();
    ASSERT_EQ(templ->name, u"Walls kept");
    ASSERT_NO_FATAL_FAILURE(again());
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_EQ(templ->name, u"Walls kept");
    EXPECT_EQ(window->editName->Text(), u"Walls kept");
    EXPECT_TRUE(messages().empty());
    // Restored but saved nowhere yet: kept again by the next quit.
    ASSERT_NO_FATAL_FAILURE(again());
    EXPECT_EQ(templ->name, u"Walls kept");

    // Saved into the library: the next start has a new template.
    QueueModalAnswer([](const TModalWindow& w) {
        auto* library = dynamic_cast<library::TformLibrary<exporter::Exporter>*>(w.form);
        ASSERT_NE(library, nullptr);
        QTest::mouseClick(library->buttonInsert->Widget(), Qt::LeftButton);
    });
    window->Widget()->activateWindow();
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    ASSERT_NO_FATAL_FAILURE(again());
    EXPECT_EQ(templ->name, fresh);
    EXPECT_FALSE(std::filesystem::exists(kept));
    // Unchanged: nothing kept.
    ASSERT_NO_FATAL_FAILURE(again());
    EXPECT_FALSE(std::filesystem::exists(kept));

    // A kept file that does not read.
    ASSERT_NO_FATAL_FAILURE(again([&] {
        std::filesystem::create_directories(kept.parent_path());
        std::ofstream(kept, std::ios::binary) << "<Exporter><Name>cut sh";
    }));
    EXPECT_EQ(templ->name, fresh);
    const std::vector<std::u16string> said = [] {
        std::vector<std::u16string> texts;
        for (const auto& box : host().message_boxes())
            texts.push_back(box.text);
        return texts;
    }();
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find(kept.u16string()), std::u16string::npos)
        << win::wide_to_utf8(said.back());
}

// A project opened while the report template has changes not saved asks
// first, as desktop programs do: Yes saves the template through its Save As
// dialog before the project's template replaces it (a cancelled dialog keeps
// it and leaves the project's unloaded), No lets the project's replace it,
// Cancel keeps it, still changed (so kept at the quit). A project without a
// template, one whose template is the current one, and a template without
// changes ask nothing.
TEST_F(ExportWindow, OpeningAProjectAsksBeforeItsTemplateReplacesAChangedOne) {
    const std::string project = (dir / "house.orv").string();
    std::string error;
    ASSERT_TRUE(host().save_project(project, error)) << error;
    open(project);
    const auto documentOf = [](const exporter::Exporter& item) {
        std::ostringstream stream;
        EXPECT_TRUE(item.saveToStream(stream));
        const std::string text = stream.str();
        return std::vector<uint8_t>(text.begin(), text.end());
    };
    exporter::Exporter base;
    base.name = u"Base";
    const std::vector<uint8_t> baseEntry = documentOf(base);
    const std::vector<uint8_t> doorsEntry(doorsTemplate, doorsTemplate + strlen(doorsTemplate));
    const std::string entryName = "reports/exporter.xml";
    // The host opens the project again, its template entry (if any) as given.
    const auto openProject = [&](const std::vector<uint8_t>* entry) {
        std::vector<orvana::Automation::ProjectEntry> entries;
        if (entry) entries.push_back({entryName, *entry});
        host().set_project_entries(entries);
        host().fire(orvana::Event::model_load);
        QApplication::processEvents();
    };
    const std::u16string question =
        u"The report template has changes that are not saved.\nDo you want to save them to a "
        u"file before the template stored in the project file replaces it?\n(Cancel keeps the "
        u"current template; the project's template is not loaded.)";

    enum class Entry { doors, none, current };
    enum class Dialog { none, saves, cancelled };
    const struct Case {
        const char* what;
        bool typed;                                     // the name changed in the name box first
        Entry entry;                                    // the project's template
        std::optional<viewer::MessageBoxAnswer> answer; // to the question; none: not asked
        Dialog dialog;
        std::u16string name; // the template's name afterwards
        bool changed;        // still with changes not saved
    } cases[] = {
        {"yes, saved", true, Entry::doors, viewer::IdYes, Dialog::saves, u"Doors by storey", false},
        {"yes, the dialog cancelled", true, Entry::doors, viewer::IdYes, Dialog::cancelled,
         u"Walls mine", true},
        {"no", true, Entry::doors, viewer::IdNo, Dialog::none, u"Doors by storey", false},
        {"cancel", true, Entry::doors, viewer::IdCancel, Dialog::none, u"Walls mine", true},
        {"a project without a template", true, Entry::none, std::nullopt, Dialog::none,
         u"Walls mine", true},
        {"the same template", true, Entry::current, std::nullopt, Dialog::none, u"Walls mine",
         false},
        {"a template without changes", false, Entry::doors, std::nullopt, Dialog::none,
         u"Doors by storey", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a template read from a project, without
        // changes.
        if (object->templateChanged()) host().answer_message_box(viewer::IdNo);
        openProject(&baseEntry);
        ASSERT_EQ(templ->name, u"Base");
        ASSERT_FALSE(object->templateChanged());
        messages();

        if (c.typed) {
            window->Widget()->activateWindow();
            QTest::mouseClick(window->editName->Widget(), Qt::LeftButton);
            QApplication::processEvents();
            key(Qt::Key_End);
            key(Qt::Key_Home, Qt::ShiftModifier);
            QTest::keyClicks(QApplication::focusWidget(), "Walls mine");
            QApplication::processEvents();
            ASSERT_EQ(templ->name, u"Walls mine");
        }
        const std::filesystem::path saved = dir / "mine.tvt";
        std::filesystem::remove(saved);
        std::u16string proposed;
        if (c.dialog != Dialog::none)
            QueueModalAnswer([&](const TModalWindow& w) {
                auto* d = qobject_cast<QFileDialog*>(w.window);
                ASSERT_NE(d, nullptr);
                proposed = d->selectedFiles().value(0).toStdU16String();
                auto* name = d->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setFocus();
                if (c.dialog == Dialog::cancelled) {
                    x_keys::click(name, Qt::Key_Escape);
                    return;
                }
                name->setText(QString::fromStdString(saved.string()));
                x_keys::click(name, Qt::Key_Return);
            });
        if (c.answer) host().answer_message_box(*c.answer);
        const std::vector<uint8_t> current = documentOf(*templ);
        openProject(c.entry == Entry::doors     ? &doorsEntry
                    : c.entry == Entry::current ? &current
                                                : nullptr);
        EXPECT_EQ(QueuedModalAnswers(), 0u);
        ClearModalAnswers();
        const auto boxes = host().message_boxes();
        const std::vector<std::u16string> shown = messages();
        if (c.answer) {
            EXPECT_EQ(shown, std::vector<std::u16string>{question});
        } else {
            EXPECT_EQ(shown, std::vector<std::u16string>());
        }
        if (c.answer && !shown.empty()) {
            EXPECT_EQ(boxes.back().caption, u"Question");
            EXPECT_EQ(boxes.back().flags, uint32_t(viewer::MbYesNoCancel | viewer::MbIconQuestion));
            EXPECT_EQ(boxes.back().answer, *c.answer);
        }
        EXPECT_EQ(templ->name, c.name);
        EXPECT_EQ(window->editName->Text(), c.name);
        EXPECT_EQ(object->templateChanged(), c.changed);
        EXPECT_EQ(std::filesystem::exists(saved), c.dialog == Dialog::saves);
        if (c.dialog == Dialog::none) continue;
        // The dialog proposed the template's name; what it saved is the
        // changed template.
        EXPECT_NE(proposed.find(u"Walls mine"), std::u16string::npos);
        if (c.dialog != Dialog::saves) continue;
        exporter::Exporter reread;
        EXPECT_TRUE(reread.loadFromFile(saved.u16string()));
        EXPECT_EQ(reread.name, u"Walls mine");
    }
}

// A click of the user in the middle of a grid's cell (the column by its id).
void clickCell(QV_tree_grid& grid, int colId, int row) {
    const TRect r = grid.CellRect(grid.get_col_nr(colId), row);
    QTest::mouseClick(grid.ScrollArea()->viewport(), Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    QApplication::processEvents();
}

// A key pressed where the focus is, as the user types it.
void typeKey(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    x_keys::click(target, k, modifiers);
    QApplication::processEvents();
    QApplication::processEvents();
}

// Moves through an open in-cell list with the arrow keys to the item.
void moveInListTo(QV_combo* combo, const std::u16string& caption) {
    QAbstractItemView* view = combo->ComboBox()->view();
    ASSERT_TRUE(view && view->isVisible()) << "the list is open";
    for (int i = 0; i <= combo->ItemCount(); ++i) {
        if (view->currentIndex().data().toString().toStdU16String() == caption) return;
        ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Down));
    }
    FAIL() << "no item " << win::wide_to_utf8(caption);
}

// The text between the first `from` and the end of the first `to` after it.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const size_t begin = text.find(from);
    if (begin == std::string::npos) return {};
    const size_t end = text.find(to, begin);
    if (end == std::string::npos) return {};
    return text.substr(begin, end + to.size() - begin);
}

// Everything a user does for the doors by storey, with the mouse and the
// keys only: the Custom mode button, an Entity condition on IfcDoor made in
// the condition grid's lists and the new template's own condition (any
// entity) deleted, the new template's columns deleted, the storey and the
// name ticked in the property chooser, the storey moved first and grouped,
// the Preview page read, Ctrl+E and the save dialog. The template's XML has
// the selector and the columns, and the workbook holds each storey's doors
// as the model's dump counts them.
TEST_F(ExportWindow, AUserBuildsTheDoorsByStoreyByHand) {
    const dump::Model model(host().dump_model());
    std::map<std::string, int> doorsByStorey;
    std::multiset<std::pair<std::string, std::string>> doors; // storey, name
    for (const auto& [id, object] : model.objects) {
        if (object.entity != "IfcDoor") continue;
        const auto storey = model.objects.find(object.storey);
        const std::string name =
            storey == model.objects.end() ? std::string() : storey->second.name;
        ++doorsByStorey[name];
        doors.emplace(name, object.name);
    }
    // The house's five doors all stand on the ground floor.
    ASSERT_EQ(doorsByStorey, (std::map<std::string, int>{{"Erdgeschoss", 5}}));
    auto utf8 = [](const std::u16string& text) { return win::wide_to_utf8(text); };
    window->Widget()->activateWindow();
    QApplication::processEvents();

    // Objects page: the Custom mode button shows the Include conditions.
    gui::SelectorPanel& selector = window->panelSelector;
    TRadioButton* custom = selector.radios[int(predicate::Mode::Custom)];
    QTest::mouseClick(custom->Widget(), Qt::LeftButton, {}, QPoint(8, custom->Height() / 2));
    QApplication::processEvents();
    ASSERT_EQ(templ->selector.mode, predicate::Mode::Custom);
    ASSERT_EQ(selector.pageControl->ActivePage(), selector.pageInclude);

    // The new template's condition (any entity) stays while the new one is
    // made. The add row's type cell: Enter opens the type list, the arrows
    // reach Entity, Enter takes it.
    gui::PredicatePanel& include = selector.includePanel;
    QV_tree_grid& conditions = *include.grid;
    ASSERT_EQ(templ->selector.include.count(), 1u);
    clickCell(conditions, gui::PredicatePanel::ColType, conditions.RowCount() - 1);
    ASSERT_TRUE(conditions.Focused());
    ASSERT_FALSE(conditions.EditorMode());
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Return));
    ASSERT_TRUE(conditions.EditorMode());
    ASSERT_NO_FATAL_FAILURE(moveInListTo(include.comboType, u"Entity"));
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Return));
    ASSERT_FALSE(conditions.EditorMode());
    ASSERT_EQ(templ->selector.include.count(), 2u);
    ASSERT_EQ(conditions.Row(), 2);
    // Right to the value cell; Enter offers the model's entities: IfcDoor.
    const int valueCol = conditions.get_col_nr(gui::PredicatePanel::ColValue);
    for (int i = 0; i < 4 && conditions.Col() != valueCol; ++i)
        ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Right));
    ASSERT_EQ(conditions.Col(), valueCol);
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Return));
    ASSERT_TRUE(conditions.EditorMode());
    ASSERT_NO_FATAL_FAILURE(moveInListTo(include.comboValue, u"IfcDoor"));
    // Enter takes the item into the text and closes the list; the text stays
    // open for typing until a second Enter.
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Return));
    ASSERT_TRUE(conditions.EditorMode());
    EXPECT_EQ(include.comboValue->Text(), u"IfcDoor");
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Return));
    ASSERT_FALSE(conditions.EditorMode());
    // Up to the old condition, Delete removes it.
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Up));
    ASSERT_EQ(conditions.Row(), 1);
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Delete));
    ASSERT_EQ(templ->selector.include.count(), 1u);

    // Columns page: the new template's entity and name columns deleted.
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier));
    ASSERT_EQ(window->pageControl->ActivePage(), window->sheetColumns);
    QV_tree_grid& columns = *window->formColumns->grid;
    ASSERT_EQ(templ->columns.size(), 2u);
    clickCell(columns, gui::TformColumns::ColPropertySet, 1);
    ASSERT_TRUE(columns.Focused());
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Delete));
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Delete));
    ASSERT_EQ(templ->columns.size(), 0u);
    // Insert: the chooser; the storey and the name found with the filter
    // and ticked, then OK.
    int choosers = 0;
    QueueModalAnswer([&choosers](const TModalWindow& w) {
        auto* d = dynamic_cast<gui::TformPropertyChoose*>(w.form);
        ASSERT_NE(d, nullptr);
        ++choosers;
        EXPECT_EQ(d->mode, gui::TformPropertyChoose::MultipleProperties);
        QWidget* filter = d->filterEdit->Widget();
        for (const char16_t* name : {u"Storey", u"Name"}) {
            x_keys::click(filter, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(filter, QString::fromStdU16String(name));
            QApplication::processEvents();
            int row = 0;
            for (int r = d->grid->FixedRows(); r < d->grid->RowCount() && !row; ++r) {
                const gui::Node* node = d->nodeOfRow(r);
                if (node && node->set == u" Element Specific" && node->name == name) row = r;
            }
            ASSERT_GT(row, 0) << win::wide_to_utf8(name);
            clickCell(*d->grid, gui::TformPropertyChoose::ColCheck, row);
        }
        std::vector<exporter::Property> ticked;
        d->copyCheckedProperties(ticked);
        EXPECT_EQ(ticked.size(), 2u);
        QTest::mouseClick(d->buttonOk->Widget(), Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Insert));
    ClearModalAnswers();
    ASSERT_EQ(choosers, 1);
    ASSERT_EQ(templ->columns.size(), 2u);
    // The window active again, as a window system makes it when the modal
    // chooser over it closes (the offscreen platform leaves that out).
    window->Widget()->activateWindow();
    QApplication::processEvents();
    // The storey's row clicked and moved first (Ctrl+Up; the chooser adds
    // its ticks in its own order), its Group box ticked.
    const int storeyRow = templ->columns[0].name == u"Storey" ? 1 : 2;
    clickCell(columns, gui::TformColumns::ColPropertySet, storeyRow);
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Up, Qt::ControlModifier));
    clickCell(columns, gui::TformColumns::ColGroup, 1);

    const auto document = templ->createDocumentToSave();
    templ->write(document->DocumentElement());
    const std::string xml = document->SaveToXML();
    EXPECT_NE(between(xml, "<Selector ", ">").find("Mode=\"Custom\""), std::string::npos) << xml;
    EXPECT_EQ(between(xml, "<Include", "</Columns>"),
              "<Include Type=\"Or\">\n"
              "      <Entity Operation=\"Equal\">\n"
              "        <Value>IfcDoor</Value>\n"
              "      </Entity>\n"
              "    </Include>\n"
              "    <Exclude Type=\"Or\"/>\n"
              "    <List/>\n"
              "  </Selector>\n"
              "  <Columns>\n"
              "    <Column Grouping=\"true\">\n"
              "      <Property Set=\" Element Specific\" Name=\"Storey\"/>\n"
              "    </Column>\n"
              "    <Column>\n"
              "      <Property Set=\" Element Specific\" Name=\"Name\"/>\n"
              "    </Column>\n"
              "  </Columns>");

    // Preview page: a group row for each storey with its count of doors.
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier));
    ASSERT_EQ(window->pageControl->ActivePage(), window->sheetPreview);
    QApplication::processEvents();
    EXPECT_FALSE(templ->needRefresh);
    QV_tree_grid& report = *window->formPreview->grid;
    std::map<std::string, int> shown;
    for (int row = report.FixedRows(); row < report.RowCount(); ++row) {
        const std::string number = utf8(report.GetCellText(1, row));
        if (number.empty() || number.find('.') != std::string::npos) continue;
        shown[utf8(report.GetCellText(2, row))] =
            std::atoi(utf8(report.GetCellText(report.ColCount() - 1, row)).c_str());
    }
    EXPECT_EQ(shown, doorsByStorey);

    // Ctrl+E and the save dialog; nothing opens the workbook here.
    TempDir noPrograms;
    ScopedEnv path("PATH", noPrograms.path().c_str());
    const std::filesystem::path workbook = dir / "doors.xlsx";
    answerFile(wide(workbook.string()));
    ASSERT_NO_FATAL_FAILURE(typeKey(Qt::Key_E, Qt::ControlModifier));
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    ASSERT_TRUE(std::filesystem::exists(workbook));
    EXPECT_TRUE(messages().empty());

    // The workbook: the group rows count each storey's doors, the detail
    // rows list every door under its storey.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    report_workbook::Cells cells;
    std::string error;
    ASSERT_TRUE(report_workbook::read(workbook.string(), cells, error)) << error;
    const int header = cells.row_of(1, utf8(gui::hostText("column.Number")));
    ASSERT_GT(header, 0);
    EXPECT_EQ(cells.at(header, 2), "Storey");
    EXPECT_EQ(cells.at(header, 3), "Name");
    auto [counted, listed] = report_workbook::grouped_rows(cells, header);
    EXPECT_EQ(counted, doorsByStorey);
    EXPECT_EQ(listed, doors);
}

// After the host opens another model, or adds one, the Preview page still
// shows the report of the model before: a strip above the grid says so and
// Ctrl+E refuses to save it (a message, no save dialog), so that no
// workbook carries those rows under the new model's name. Ctrl+R builds
// the report anew; then it saves.
TEST_F(ExportWindow, AReportOfTheModelBeforeIsShownOutOfDateAndNotSaved) {
    TempDir noPrograms;
    ScopedEnv path("PATH", noPrograms.path().c_str());
    const std::string house = bound_host::example("ifc4-fzk-haus.ifc");
    const std::string revit = bound_host::example("ifc2x3-revit-structure-example.ifc");
    ASSERT_NO_FATAL_FAILURE(keysToPreview());
    gui::TformPreview& preview = *window->formPreview;
    for (const bool add : {false, true}) {
        SCOPED_TRACE(add ? "added" : "opened");
        open(house);
        key(Qt::Key_R, Qt::ControlModifier);
        ASSERT_FALSE(templ->needRefresh);
        EXPECT_FALSE(preview.panelOutOfDate->Visible());
        const int rebuilds = preview.rebuilds;

        open(revit, add);
        QApplication::processEvents();
        EXPECT_EQ(preview.rebuilds, rebuilds); // the page shows what it showed
        EXPECT_TRUE(preview.panelOutOfDate->Visible());
        EXPECT_EQ(preview.panelOutOfDate->Top(), preview.panelTop->Height());
        EXPECT_EQ(preview.panelOutOfDate->Caption(), gui::hostText("text.PreviewOfEarlierModel"));
        int dialogs = 0;
        QueueModalAnswer([&dialogs](const TModalWindow& w) {
            if (auto* d = qobject_cast<QFileDialog*>(w.window)) {
                ++dialogs;
                d->reject();
            }
        });
        key(Qt::Key_E, Qt::ControlModifier);
        ClearModalAnswers();
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(messages(),
                  std::vector<std::u16string>{gui::hostText("message.PreviewOfEarlierModel")});

        key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(preview.rebuilds, rebuilds + 1);
        EXPECT_FALSE(preview.panelOutOfDate->Visible());
        const std::filesystem::path workbook = dir / (add ? "added.xlsx" : "opened.xlsx");
        answerFile(wide(workbook.string()));
        key(Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(QueuedModalAnswers(), 0u);
        EXPECT_TRUE(std::filesystem::exists(workbook));
        EXPECT_TRUE(messages().empty());
    }
}

// The texts an external-properties window shows below its header, cell by
// cell (a set's row spans both columns and shows its name once).
std::vector<std::u16string> shownTexts(Tfrm_external_properties* window) {
    std::vector<std::u16string> texts;
    QV_tree_grid& grid = *window->grid;
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        std::u16string last;
        for (int c = 0; c < grid.ColCount(); ++c) {
            std::u16string text = grid.GetCellText(c, r);
            if (!text.empty() && text != last) texts.push_back(text);
            last = std::move(text);
        }
    }
    return texts;
}

// After "Import properties", the External properties tab shows the imported
// values of the object the user selects in the Preview (Select
// automatically on) and of the objects the plug-in selects in the host: the
// host makes the selected object its current one and tells of the change.
TEST_F(ExportWindow, ImportedValuesShowForTheObjectSelectedInThePreview) {
    ASSERT_TRUE(templ->loadFromFile(write("doors.tvt", doorsTemplate)));
    ASSERT_NO_FATAL_FAILURE(keysToPreview());
    gui::TformPreview& preview = *window->formPreview;
    key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier); // every group open
    // The last door of the report, and its GUID.
    int doorRow = 0;
    viewer::ObjectId door = 0;
    for (int r = preview.grid->FixedRows(); r < preview.grid->RowCount(); ++r)
        if (const xls::Row* row = preview.getRow(r); row && row->objectId) {
            doorRow = r;
            door = row->objectId;
        }
    ASSERT_NE(door, 0u);
    viewer::ObjectInfo2 info{};
    get_object_info2(objectsInfo.getPluginId(), &door, &info, 1);
    ASSERT_NE(info.guid, nullptr);
    const std::u16string guid = info.guid;

    // A classification workbook with a value typed in for that door.
    object->load_workbook = [guid](DARAViroZuzudER5& workbook, const UnicodeString&) {
        workbook.Clear(0);
        TXLSWorksheet* sheet = workbook.Add();
        sheet->SetName(u"Doors");
        sheet->SetAsString(0, 0, u"TAVRO v2");
        for (int32_t col = 0; col < 9; ++col)
            sheet->SetAsString(col, 1, ClassificationHeaders[col]);
        sheet->SetAsString(9, 0, u"Checks");
        sheet->SetAsString(9, 1, u"Inspected");
        sheet->SetAsString(8, 2, guid);
        sheet->SetAsString(9, 2, u"yes");
    };
    object->save_workbook = [](DARAViroZuzudER5&, const UnicodeString&) {};
    host().answer_open_dialog({u"/typed/doors.xlsx"});
    std::string error;
    ASSERT_TRUE(host().click_button(object->import_button_id, error)) << error;
    messages(); // the import's report
    Tfrm_external_properties* merged = object->external_properties.window;
    ASSERT_NE(merged, nullptr);
    const std::vector<std::u16string> imported{u"Checks", u"Inspected", u"yes"};

    // The user moves to the door's row with Select automatically on.
    if (!object->settings->autoSelect)
        QTest::mouseClick(preview.buttonAutoSelect->Widget(), Qt::LeftButton);
    ASSERT_TRUE(object->settings->autoSelect);
    host().select_objects({});
    ASSERT_TRUE(shownTexts(merged).empty());
    const TRect cell = preview.grid->CellRect(2, doorRow);
    QTest::mouseClick(preview.grid->ScrollArea()->viewport(), Qt::LeftButton, {},
                      QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    QApplication::processEvents();
    EXPECT_EQ(host().selected_objects(), std::vector<viewer::ObjectId>{door});
    EXPECT_EQ(get_current_product(objectsInfo.getPluginId()), door);
    EXPECT_EQ(shownTexts(merged), imported);
    EXPECT_EQ(preview.grid->Row(), doorRow);

    // The group row above: its doors selected, the first one current, the
    // grid's row where the user put it.
    const int groupRow = preview.grid->FixedRows();
    ASSERT_EQ(preview.getRow(groupRow)->objectId, 0u);
    const TRect group = preview.grid->CellRect(2, groupRow);
    QTest::mouseClick(preview.grid->ScrollArea()->viewport(), Qt::LeftButton, {},
                      QPoint((group.Left + group.Right) / 2, (group.Top + group.Bottom) / 2));
    QApplication::processEvents();
    EXPECT_EQ(preview.grid->Row(), groupRow);
    EXPECT_GT(host().selected_objects().size(), 1u);

    // The plug-in's own selection in the host.
    objectsInfo.selectObjects({});
    EXPECT_TRUE(shownTexts(merged).empty());
    objectsInfo.selectObjects({door});
    EXPECT_EQ(shownTexts(merged), imported);
}

} // namespace gui_export_test

// The objects page: the page captions carry the counts shown, an edit on a
// page gives the selector a new GUID and a change of mode does not, the
// pages follow the mode, the object list takes the host's selection, a
// selector file with another root element is refused, and the selector bar's
// Load and Save go through the selector library's window (answered as a
// user would). In the modes without conditions the Include and Exclude pages
// can be neither edited nor tried out, by their buttons, menus or the report
// window's keys. Over the stand-in host with a sample model.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_export.h"
#include "gui/list_panel.h"
#include "gui/selector_panel.h"
#include "gui/tool_bar.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/pages.h"
#include "platform/win/code_page.h"
#include "plugin/gui_library.h"
#include "report/objects/info.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"
#include "tests/plugin/plugin_host.h"

namespace selector_panel_test {

using plugin_test::PluginTest;

// The list's sort by each column, either way, without regard to case; a
// missing text sorts as the empty text.
TEST(ListSorter, EachColumnSortsEitherWayWithoutRegardToCase) {
    std::vector<viewer::ObjectInfo> infos(3);
    std::vector<viewer::ObjectInfo2> infos2(3);
    infos[0] = {0, 0, u"beta", u"Zed", "IfcWall", nullptr, 0};
    infos[1] = {0, 0, u"Alpha", nullptr, "ifcslab", nullptr, 0};
    infos[2] = {0, 0, nullptr, u"apple", nullptr, nullptr, 0};
    infos2[0].guid = u"B";
    infos2[1].guid = u"c";
    infos2[2].guid = u"a";
    struct Case {
        int column;
        bool ascending;
        std::vector<uint64_t> order;
    };
    const Case cases[] = {
        {1, true, {3, 2, 1}}, {1, false, {1, 2, 3}}, // "", ifcslab, IfcWall
        {2, true, {3, 2, 1}}, {2, false, {1, 2, 3}}, // "", Alpha, beta
        {3, true, {2, 3, 1}}, {3, false, {1, 3, 2}}, // "", apple, Zed
        {4, true, {3, 1, 2}}, {4, false, {2, 1, 3}}, // a, B, c
        {0, true, {1, 2, 3}}, {5, false, {1, 2, 3}}, // no such column: as they were
    };
    for (const Case& c : cases) {
        std::vector<uint64_t> ids{1, 2, 3};
        gui::Sorter(ids, infos, infos2).sort(c.column, c.ascending);
        EXPECT_EQ(ids, c.order) << c.column << (c.ascending ? " up" : " down");
    }
    using S = gui::Sorter;
    const S::Struct a{1, &infos[0], &infos2[0]}, b{2, &infos[1], &infos2[1]};
    EXPECT_TRUE(S::sortByNameAscending(b, a));
    EXPECT_FALSE(S::sortByNameAscending(a, b));
    EXPECT_TRUE(S::sortByNameDescending(a, b));
    EXPECT_TRUE(S::sortByEntityAscending(b, a));
    EXPECT_TRUE(S::sortByEntityDescending(a, b));
    EXPECT_TRUE(S::sortByDescriptionAscending(b, a));
    EXPECT_TRUE(S::sortByDescriptionDescending(a, b));
    EXPECT_TRUE(S::sortByGuidAscending(a, b));
    EXPECT_TRUE(S::sortByGuidDescending(b, a));
}

class SelectorPanelTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(50, 50, 900, 500);
        panel.onModified = [this](gui::ObjectCountPanel*, bool) { ++changes; };
        panel.setParentControl(form.get(), alClient);
        form->Show();
        QApplication::processEvents();
        open(bound_host::example("ifc4-fzk-haus.ifc"));
        TXMLDocument document;
        document.LoadFromXML(R"(<Selector Mode="Custom" Name="walls"><Include Type="Or">
            <Entity Operation="Equal"><Value>IfcWallStandardCase</Value></Entity>
          </Include><Exclude Type="Or"/></Selector>)");
        selector.read(document.DocumentElement());
        panel.initControls();
        panel.setSelector(&selector);
        panel.updateView(false);
    }
    void TearDown() override {
        form.reset();
        PluginTest::TearDown();
    }

    // A click on the tool button of the action in the panel's bar.
    static void click(gui::ToolBar* bar, TAction* action) {
        for (QV_custom_button* button : bar->buttons())
            if (bar->actionOf(button) == action) {
                QTest::mouseClick(button->Widget(), Qt::LeftButton);
                QApplication::processEvents();
                return;
            }
        FAIL() << "no button of the action";
    }
    void clickCell(QV_tree_grid* grid, int col, int row) {
        const TRect r = grid->CellRect(col, row);
        QTest::mouseClick(grid->ScrollArea()->viewport(), Qt::LeftButton, {},
                          QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        QApplication::processEvents();
    }
    void clickRadio(int mode) {
        QTest::mouseClick(panel.radios[mode]->Widget(), Qt::LeftButton, {}, QPoint(8, 8));
        QApplication::processEvents();
    }

    std::unique_ptr<TForm> form;
    gui::SelectorPanel panel;
    predicate::Selector selector;
    int changes = 0;
};

TEST_F(SelectorPanelTest, TheIncludeCaptionCountsTheMatchingObjects) {
    ASSERT_EQ(panel.pageInclude->Caption(), u"Include");
    bound_host::host().clear_call_log();
    click(panel.includePanel.toolBar, panel.includePanel.actionShowMatched);
    // The model's dump (orvana --dump) lists 13 IfcWallStandardCase objects.
    EXPECT_EQ(panel.pageInclude->Caption(), u"Include (13)");
    EXPECT_EQ(bound_host::hostCalls({"set_object_visible"}).size(), 14u);
    EXPECT_EQ(bound_host::hostCalls({"invalidate"}).size(), 1u);
    // Any later change puts the plain caption back: the Active box clicked.
    clickCell(panel.includePanel.grid, gui::PredicatePanel::ColActive, 1);
    EXPECT_FALSE(selector.include.get(0)->active);
    EXPECT_EQ(panel.pageInclude->Caption(), u"Include");
}

TEST_F(SelectorPanelTest, AnEditGivesANewGuidAModeChangeDoesNot) {
    const win::GUID before = selector.guid;
    clickRadio(0); // mode All
    EXPECT_EQ(selector.mode, predicate::Mode::All);
    EXPECT_EQ(win::guid_to_string(selector.guid), win::guid_to_string(before));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(panel.buttonShowUnmatched->Enabled());
    EXPECT_FALSE(panel.includePanel.grid->Enabled());

    clickRadio(3); // Custom
    EXPECT_TRUE(panel.includePanel.grid->Enabled());
    clickCell(panel.includePanel.grid, gui::PredicatePanel::ColType, 1);
    click(panel.includePanel.toolBar, panel.includePanel.actionAdd);
    EXPECT_NE(win::guid_to_string(selector.guid), win::guid_to_string(before));
    EXPECT_EQ(selector.include.count(), 2u);

    // Mode List shows only the List page.
    clickRadio(4);
    EXPECT_FALSE(panel.pageInclude->TabVisible());
    EXPECT_TRUE(panel.pageList->TabVisible());
    EXPECT_EQ(panel.pageControl->ActivePage(), panel.pageList);
}

// The selector bar tries the whole selector out in the host's view: Show
// matching shows exactly the objects its mode designates and reports their
// number, Show non-matching shows every other object of the model, Select
// makes the designated objects the host's selection.
TEST_F(SelectorPanelTest, TheSelectorBarTriesTheSelectorOutInTheView) {
    int reported = -2;
    panel.onObjectCountChanged = [&](gui::ObjectCountPanel*, int count) { reported = count; };
    const std::vector<uint64_t> all = objectsInfo.allObjects;
    ASSERT_GT(all.size(), 3u);
    const auto shown = [&] {
        std::vector<uint64_t> ids;
        for (uint64_t id : all)
            if (bound_host::host().object_state(id).visible) ids.push_back(id);
        return ids;
    };
    const auto press = [](QV_custom_button* button) {
        ASSERT_TRUE(button->Enabled());
        QTest::mouseClick(button->Widget(), Qt::LeftButton);
        QApplication::processEvents();
    };

    const std::vector<uint64_t> picked = {all[1], all[3]};
    bound_host::host().select_objects(picked);
    clickRadio(2); // Selected
    press(panel.buttonShowMatched);
    EXPECT_EQ(shown(), picked);
    EXPECT_EQ(reported, 2);

    selector.list.ids = {all[2]};
    clickRadio(4); // List
    press(panel.buttonShowUnmatched);
    std::vector<uint64_t> others = all;
    others.erase(others.begin() + 2);
    EXPECT_EQ(shown(), others);
    EXPECT_FALSE(selector.list.negation);

    clickRadio(3); // Custom: the walls
    press(panel.buttonSelect);
    std::vector<uint64_t> walls;
    objectsInfo.getObjects(walls, selector);
    EXPECT_EQ(walls.size(), 13u);
    EXPECT_EQ(bound_host::host().selected_objects(), walls);
}

// The panel's operations that nothing in the report window calls.
TEST_F(SelectorPanelTest, NameShowHideEnableDisableAndTheListPage) {
    // The name field's text becomes the selector's name.
    panel.editName->SetText(u"doors");
    panel.editNameOnChange(panel.editName);
    EXPECT_EQ(selector.name, u"doors");

    panel.hide();
    EXPECT_FALSE(panel.mainPanel->Visible());
    EXPECT_FALSE(panel.pageControl->Widget()->isVisible());
    selector.name = u"walls";
    panel.show();
    EXPECT_TRUE(panel.mainPanel->Visible());
    EXPECT_TRUE(panel.pageControl->Widget()->isVisible());
    EXPECT_EQ(panel.editName->Text(), u"walls"); // refreshed

    // Disabled: the pages greyed and nothing tried out; the mode stays.
    panel.disable();
    EXPECT_EQ(selector.mode, predicate::Mode::Custom);
    EXPECT_FALSE(panel.buttonShowUnmatched->Enabled());
    EXPECT_FALSE(panel.includePanel.grid->Enabled());
    EXPECT_FALSE(panel.includePanel.actionShowMatched->Enabled);
    // The List page alone, and back, without enabling anything.
    panel.showList();
    EXPECT_FALSE(panel.pageInclude->TabVisible());
    EXPECT_FALSE(panel.pageExclude->TabVisible());
    EXPECT_TRUE(panel.pageList->TabVisible());
    EXPECT_EQ(panel.pageControl->ActivePage(), panel.pageList);
    EXPECT_FALSE(panel.listPanel.grid->Enabled());
    panel.hideList();
    EXPECT_TRUE(panel.pageInclude->TabVisible());
    EXPECT_TRUE(panel.pageExclude->TabVisible());
    EXPECT_FALSE(panel.pageList->TabVisible());
    EXPECT_EQ(panel.pageControl->ActivePage(), panel.pageInclude);
    EXPECT_FALSE(panel.includePanel.grid->Enabled());

    panel.enable();
    EXPECT_TRUE(panel.buttonShowUnmatched->Enabled());
    EXPECT_TRUE(panel.includePanel.grid->Enabled());
    EXPECT_TRUE(panel.includePanel.actionShowMatched->Enabled);
    EXPECT_EQ(changes, 0); // none of them is an edit
}

TEST_F(SelectorPanelTest, TheListTakesTheHostsSelection) {
    const std::vector<uint64_t> some(objectsInfo.allObjects.begin(),
                                     objectsInfo.allObjects.begin() + 3);
    bound_host::host().select_objects(some);
    selector.list.ids = {some[0]};
    clickRadio(4); // mode List: the List page shows
    ASSERT_EQ(panel.pageControl->ActivePage(), panel.pageList);
    gui::ListPanel& list = panel.listPanel;
    EXPECT_EQ(list.grid->RowCount(), 2);
    EXPECT_TRUE(list.actionAddSelected->Enabled);
    const win::GUID before = selector.guid;
    click(list.toolBar, list.actionAddSelected);
    EXPECT_EQ(selector.list.ids.size(), 3u);
    EXPECT_EQ(list.grid->RowCount(), 4);
    EXPECT_NE(win::guid_to_string(selector.guid), win::guid_to_string(before));
    // Rows sorted by entity type, ascending, and named by the host.
    for (int row = 1; row < 3; ++row)
        EXPECT_LE(QString::fromStdU16String(list.grid->GetCellText(1, row))
                      .compare(QString::fromStdU16String(list.grid->GetCellText(1, row + 1)),
                               Qt::CaseInsensitive),
                  0);
    // Remove takes the current row's object.
    clickCell(list.grid, 1, 1);
    const uint64_t first = list.objectIds[0];
    click(list.toolBar, list.actionRemove);
    EXPECT_EQ(selector.list.ids.count(first), 0u);
    EXPECT_EQ(selector.list.ids.size(), 2u);
}

// Selecting a list row's objects replaces the host's selection; the row of
// an empty list has no object, and the host's selection stays as it was.
TEST_F(SelectorPanelTest, AnEmptyListRowLeavesTheHostsSelectionAlone) {
    const std::vector<uint64_t> some(objectsInfo.allObjects.begin(),
                                     objectsInfo.allObjects.begin() + 3);
    bound_host::host().select_objects(some);
    clickRadio(4); // mode List, the list empty
    gui::ListPanel& list = panel.listPanel;
    ASSERT_TRUE(list.objectIds.empty());
    list.selectObjects(-1);
    EXPECT_EQ(bound_host::host().selected_objects(), some);
    selector.list.ids = {some[1]};
    panel.updateView(false);
    ASSERT_EQ(list.objectIds.size(), 1u);
    list.grid->setRow(1);
    list.selectObjects(-1);
    EXPECT_EQ(bound_host::host().selected_objects(), std::vector<uint64_t>{some[1]});
}

TEST_F(SelectorPanelTest, AFileWithAnotherRootIsRefused) {
    TempDir dir;
    const std::string path = (dir / "other.xml").string();
    std::ofstream(path) << "<Exporter Name=\"x\"/>";
    EXPECT_FALSE(panel.loadFromFile(win::utf8_to_wide(path)));
    EXPECT_EQ(selector.name, u"walls");
    const std::string saved = (dir / "saved.xml").string();
    ASSERT_TRUE(panel.saveToFile(win::utf8_to_wide(saved)));
    selector.name = u"changed";
    EXPECT_TRUE(panel.loadFromFile(win::utf8_to_wide(saved)));
    EXPECT_EQ(selector.name, u"walls");
}

using LibraryWindow = library::TformLibrary<predicate::Selector>;

// The library window a modal answer was given.
LibraryWindow* libraryWindow(const TModalWindow& w) {
    auto* window = dynamic_cast<LibraryWindow*>(w.form);
    EXPECT_NE(window, nullptr);
    return window;
}

TEST_F(SelectorPanelTest, TheSelectorBarOffersTheLibrary) {
    // Left to right: Load, Save, then the three picture buttons.
    ASSERT_NE(panel.buttonLoad, nullptr);
    EXPECT_EQ(panel.buttonLoad->Caption(), u"Load");
    EXPECT_EQ(panel.buttonLoad->Hint(), u"Load from library");
    EXPECT_EQ(panel.buttonSave->Caption(), u"Save");
    EXPECT_EQ(panel.buttonSave->Hint(), u"Save to library");
    const QV_custom_button* order[] = {panel.buttonLoad, panel.buttonSave, panel.buttonShowMatched,
                                       panel.buttonShowUnmatched, panel.buttonSelect};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_LT(order[i]->Left(), order[i + 1]->Left()) << i;
    EXPECT_GT(panel.buttonLoad->Width(), 25) << "sized to its caption";
}

// The rows of a label's own picture that hold ink (differ from the colour
// most common in it): the first and the last.
std::pair<int, int> inkRows(TLabel* label) {
    const QImage image = label->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb back = 0;
    int most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most) most = n, back = colour;
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != back) {
                if (first < 0) first = y;
                last = y;
            }
    return {first, last};
}

// The selector bar: its label right-justified and its text centred in the
// bar's height; the name field 6 pixels right of the label's margin and 6
// left of the Load button, 1 pixel below the bar's border.
TEST_F(SelectorPanelTest, TheSelectorBarsLabelIsCentredAndTheNameFieldStandsClear) {
    TLabel* label = panel.label;
    TEdit* edit = panel.editName;
    EXPECT_EQ(label->Alignment(), taRightJustify);
    EXPECT_EQ(label->Layout(), tlCenter);
    const int border = 7, row = 38 - 2 * border;
    EXPECT_EQ(label->Left(), border);
    EXPECT_EQ(label->Top(), border);
    EXPECT_EQ(label->Height(), row - 3);
    EXPECT_EQ(edit->Left() - (label->Left() + label->Width()), 3 + 6);
    EXPECT_EQ(panel.buttonLoad->Left() - (edit->Left() + edit->Width()), 6);
    EXPECT_EQ(edit->Top(), border + 1);
    EXPECT_EQ(edit->Top() + edit->Height(), border + row);
    const auto [first, last] = inkRows(label);
    ASSERT_GE(first, 0) << "the caption is drawn";
    EXPECT_NEAR((first + last) / 2.0, label->Height() / 2.0, 2.0) << first << ".." << last;
}

TEST_F(SelectorPanelTest, SaveStoresTheSelectorUnderTheNameGiven) {
    const size_t before = object->selector_library->userItems.size();
    QueueModalAnswer([](const TModalWindow& w) {
        LibraryWindow* window = libraryWindow(w);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->editSaveName->Text(), u"walls");
        window->editSaveName->SetText(u"outer walls");
        window->buttonInsert->Button()->click();
    });
    QTest::mouseClick(panel.buttonSave->Widget(), Qt::LeftButton);
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_EQ(selector.name, u"outer walls");
    EXPECT_EQ(panel.editName->Text(), u"outer walls");
    ASSERT_EQ(object->selector_library->userItems.size(), before + 1);
    const auto saved = object->selector_library->userItems.find(selector.guid);
    ASSERT_NE(saved, object->selector_library->userItems.end());
    EXPECT_EQ(saved->second->name, u"outer walls");
    EXPECT_EQ(saved->second->include.count(), selector.include.count());
}

TEST_F(SelectorPanelTest, LoadTakesTheChosenSelectorAndKeepsTheObjectList) {
    predicate::Selector stored;
    TXMLDocument document;
    document.LoadFromXML(R"(<Selector Mode="Custom" Name="slabs"><Include Type="And">
        <Entity Operation="Equal"><Value>IfcSlab</Value></Entity>
        <Entity Operation="NotEqual"><Value>IfcWall</Value></Entity>
      </Include><Exclude Type="Or"/></Selector>)");
    stored.read(document.DocumentElement());
    win::create_guid(stored.guid);
    object->selector_library->addItem(stored);
    selector.list.ids = {objectsInfo.allObjects.at(0)};
    const int changesBefore = changes;

    // Cancelling the window changes nothing.
    QueueModalAnswer([](const TModalWindow& w) { w.form->SetModalResult(mrCancel); });
    QTest::mouseClick(panel.buttonLoad->Widget(), Qt::LeftButton);
    EXPECT_EQ(selector.name, u"walls");
    EXPECT_EQ(selector.include.count(), 1u);

    QueueModalAnswer([](const TModalWindow& w) {
        LibraryWindow* window = libraryWindow(w);
        ASSERT_NE(window, nullptr);
        QV_tree_grid* grid = window->grid;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
            auto* node = static_cast<library::Node<predicate::Selector>*>(grid->getNode(r));
            if (node && node->item && node->item->name == u"slabs") grid->setRow(r);
        }
        window->buttonOk->Button()->click();
    });
    QTest::mouseClick(panel.buttonLoad->Widget(), Qt::LeftButton);
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_EQ(selector.name, u"slabs");
    EXPECT_EQ(panel.editName->Text(), u"slabs");
    EXPECT_EQ(selector.include.count(), 2u);
    EXPECT_EQ(selector.include.mode, 1) << "AND";
    EXPECT_EQ(win::guid_to_string(selector.guid), win::guid_to_string(stored.guid));
    EXPECT_EQ(selector.list.ids.size(), 1u) << "the template's own object list stays";
    EXPECT_EQ(changes, changesBefore) << "no change notice";
    // The Include page shows the loaded conditions.
    EXPECT_EQ(panel.includePanel.grid->GetCellText(1, 2), u"Entity");
}

// The report window on the house, its selector showing the walls.
class GreyedModesTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        object->make_report_window = &gui::TformExport::make;
        open(bound_host::example("ifc4-fzk-haus.ifc"));
        TXMLDocument document;
        document.LoadFromXML(R"(<Selector Mode="Custom" Name="walls"><Include Type="Or">
            <Entity Operation="Equal"><Value>IfcWallStandardCase</Value></Entity>
            <Entity Operation="Equal"><Value>IfcSlab</Value></Entity>
          </Include><Exclude Type="Or"/></Selector>)");
        object->current_template->selector.read(document.DocumentElement());
        press();
        window = dynamic_cast<gui::TformExport*>(object->report_window);
        ASSERT_NE(window, nullptr);
        window->pageControl->SetActivePage(window->sheetObjects);
        QApplication::processEvents();
    }
    void press() {
        std::string error;
        ASSERT_TRUE(bound_host::host().click_button(object->reports_button_id, error)) << error;
        QApplication::processEvents();
    }
    gui::SelectorPanel& selector() { return window->panelSelector; }
    void clickRadio(int mode) {
        QTest::mouseClick(selector().radios[mode]->Widget(), Qt::LeftButton, {}, QPoint(8, 8));
        QApplication::processEvents();
    }
    // The host calls that a key pressed in the window makes.
    std::vector<std::string> callsOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window->Widget()) target = window->Widget();
        bound_host::host().clear_call_log();
        x_keys::click(target, key, modifiers);
        QApplication::processEvents();
        std::vector<std::string> calls;
        for (const orvana::CallRecord& call : bound_host::host().call_log())
            if (!call.to_plugin) calls.push_back(call.to_string());
        return calls;
    }
    // Whether any button of the panel's bar (separators left out) is enabled.
    static bool anyEnabled(gui::ToolBar* bar) {
        for (QV_custom_button* button : bar->buttons())
            if (!button->Separator() && button->Enabled()) return true;
        return false;
    }

    gui::TformExport* window = nullptr;
};

TEST_F(GreyedModesTest, TheConditionPagesCanNeitherBeEditedNorTriedOut) {
    predicate::Selector& edited = object->current_template->selector;
    const char* const modes[] = {"All", "Active", "Selected"};
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(modes[mode]);
        clickRadio(3);
        clickRadio(mode);
        ASSERT_EQ(int(edited.mode), mode);
        // The model loaded again refreshes the window's pages: they stay
        // greyed.
        open(bound_host::example("ifc4-fzk-haus.ifc"));
        ASSERT_EQ(int(edited.mode), mode);
        for (gui::PredicatePanel* panel : {&selector().includePanel, &selector().excludePanel}) {
            EXPECT_FALSE(panel->grid->Enabled());
            EXPECT_FALSE(anyEnabled(panel->toolBar));
            for (TAction* action :
                 {panel->actionAdd, panel->actionRemove, panel->actionMoveUp, panel->actionMoveDown,
                  panel->actionShowMatched, panel->actionShowUnmatched, panel->actionSelect})
                EXPECT_FALSE(action->Enabled) << win::wide_to_utf8(action->Caption);
        }
        // The window's keys for the page try nothing out and change nothing.
        for (TTabSheet* page : {selector().pageInclude, selector().pageExclude}) {
            selector().pageControl->SetActivePage(page);
            QApplication::processEvents();
            for (Qt::Key key : {Qt::Key_M, Qt::Key_N})
                EXPECT_EQ(callsOf(key, Qt::ControlModifier), std::vector<std::string>())
                    << "Ctrl+" << char(key);
        }
        EXPECT_EQ(edited.include.count(), 2u);
    }
    // Back in mode Custom the keys work again.
    clickRadio(3);
    selector().pageControl->SetActivePage(selector().pageInclude);
    QApplication::processEvents();
    EXPECT_TRUE(selector().includePanel.actionShowMatched->Enabled);
    EXPECT_TRUE(anyEnabled(selector().includePanel.toolBar));
    const std::vector<std::string> calls = callsOf(Qt::Key_M, Qt::ControlModifier);
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [](const std::string& c) {
                               return c.find("set_object_visible") != std::string::npos;
                           }),
              calls.end());
}

} // namespace selector_panel_test

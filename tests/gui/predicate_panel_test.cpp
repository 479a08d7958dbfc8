// The condition panel of a selector group: its rows and cell texts for a
// selector read from XML, the edits of types, operations, values, AND/OR,
// inserting, removing and moving checked against the selector's XML, the
// collapsed rows kept by the condition's identity, trying the group out in
// the stand-in host's view, and the in-cell editors worked with real keys
// (Enter opens an editor, the arrows move in its list, Enter, Tab and Esc
// leave it) with the selector they leave. Everything is done as a user does
// it: cells made current and check boxes ticked by clicks, editors worked
// with keys, the tool buttons and their menu clicked. The plug-in's texts are
// its English language file's, through the stand-in host.
#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "controls/qv_combo.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/predicate_panel.h"
#include "gui/tool_bar.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/win/code_page.h"
#include "report/objects/info.h"
#include "report/predicate/predicate_with_value.h"
#include "report/predicate/selector.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/menu_answer.h"
#include "tests/common/x_keys.h"
#include "tests/plugin/plugin_host.h"

namespace predicate_panel_test {

using gui::PredicatePanel;
using plugin_test::PluginTest;

// A selector whose include group holds a plain condition, an inactive one,
// an AND group of two, an OR group of one and a property condition.
const char* const fixtureXml = R"(<Selector Mode="Custom" Name="walls">
  <Include Type="Or">
    <Entity Operation="Equal"><Value>IfcWall</Value></Entity>
    <Name Operation="Match" Active="false"><Value>abc</Value></Name>
    <Bool Type="And">
      <Entity Operation="Any"><Value>x</Value></Entity>
      <Description Operation="Match"><Value>a*b</Value></Description>
    </Bool>
    <Bool Type="Or">
      <Material Operation="Equal"><Value>Steel</Value></Material>
    </Bool>
  </Include>
  <Exclude Type="Or"/>
</Selector>)";

void readXml(predicate::Selector& selector, const std::string& xml) {
    TXMLDocument document;
    document.LoadFromXML(xml);
    selector.read(document.DocumentElement());
}

// The include group's XML as the selector writes it.
std::string includeXml(const predicate::Selector& selector) {
    const auto document = selector.createDocumentToSave();
    selector.write(document->DocumentElement());
    const std::string xml = document->SaveToXML();
    const size_t begin = xml.find("  <Include");
    const size_t end = xml.find("</Include>\n");
    if (begin == std::string::npos) return {};
    if (end == std::string::npos) {
        const size_t line = xml.find('\n', begin);
        return xml.substr(begin, line - begin + 1);
    }
    return xml.substr(begin, end + 11 - begin);
}

class PanelTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(50, 50, 900, 400);
        panel.onModified = [this](gui::ObjectCountPanel*, bool) { ++changes; };
        panel.onObjectCountChanged = [this](gui::ObjectCountPanel*, int count) {
            counts.push_back(count);
        };
        panel.setParentControl(form.get(), alClient);
        form->Show();
        QApplication::processEvents();
    }
    void TearDown() override {
        ClearModalAnswers();
        form.reset();
        PluginTest::TearDown();
    }
    void bind(const std::string& xml) {
        readXml(selector, xml);
        panel.initControls();
        panel.root = &selector.include;
        panel.updateView(false);
    }
    QV_tree_grid& grid() { return *panel.grid; }
    QWidget* viewport() { return grid().ScrollArea()->viewport(); }
    GridCellData cell(int col, int row) {
        grid().getCellData(col, row, grid().CellRect(col, row));
        return grid().CellData();
    }
    std::u16string text(int col, int row) { return cell(col, row).text; }
    // The row's Type, Operation and Value texts and its AND/OR label.
    std::vector<std::u16string> rowTexts(int row) {
        return {text(0, row), text(1, row), text(2, row), text(3, row)};
    }
    QPoint at(int colId, int row) {
        const TRect r = grid().CellRect(grid().get_col_nr(colId), row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // The cell made current with a click (a click on the current cell would
    // open its editor).
    void current(int row, int col = PredicatePanel::ColType) {
        if (grid().Row() == row && grid().get_col_id(grid().Col()) == col) return;
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(col, row));
        QApplication::processEvents();
        EXPECT_EQ(grid().Row(), row);
    }
    // A click on a check box cell.
    void clickBox(int col, int row) {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(col, row));
        QApplication::processEvents();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        x_keys::click(target, key, modifiers);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void type(const char* text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }
    // Puts the cursor on the cell and opens its editor with Enter.
    void openEditor(int col, int row) {
        grid().SetFocus();
        current(row, col);
        press(Qt::Key_Return);
    }
    // Moves through the open list with the arrow keys to the item, up or
    // down from where the list starts.
    void moveTo(QV_combo* combo, const std::u16string& caption) {
        QAbstractItemView* view = combo->ComboBox()->view();
        ASSERT_TRUE(view && view->isVisible()) << "the list is open";
        int target = -1;
        for (int i = 0; i < combo->ItemCount() && target < 0; ++i)
            if (combo->Item(i) == caption) target = i;
        ASSERT_GE(target, 0) << "no such item";
        for (int i = 0; i <= combo->ItemCount() && view->currentIndex().row() != target; ++i)
            press(view->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(view->currentIndex().data().toString().toStdU16String(), caption);
    }
    bool editing() { return grid().EditorMode(); }
    // Chooses the type from the type editor's list with the keyboard.
    void chooseType(int row, const std::u16string& caption) {
        openEditor(PredicatePanel::ColType, row);
        ASSERT_TRUE(editing());
        moveTo(panel.comboType, caption);
        press(Qt::Key_Return);
        ASSERT_FALSE(editing());
    }
    // Collapses the row with Shift+Left.
    void collapse(int row) {
        grid().SetFocus();
        current(row);
        press(Qt::Key_Left, Qt::ShiftModifier);
    }
    // A click on the tool button of the action.
    void click(TAction* action) {
        for (QV_custom_button* button : panel.toolBar->buttons())
            if (panel.toolBar->actionOf(button) == action) {
                QTest::mouseClick(button->Widget(), Qt::LeftButton);
                QApplication::processEvents();
                return;
            }
        FAIL() << "no button of the action";
    }

    std::unique_ptr<TForm> form;
    PredicatePanel panel{true};
    predicate::Selector selector;
    int changes = 0;
    std::vector<int> counts;
};

TEST_F(PanelTest, RowsAndTextsOfASelector) {
    bind(fixtureXml);
    const std::vector<std::vector<std::u16string>> expected = {
        {u"", u"Entity", u"equal", u"IfcWall"},
        {u"OR", u"Name", u"matches", u"*abc*"},
        {u"OR", u"AND", u"", u""},
        {u"", u"Entity", u"any", u"x"},
        {u"", u"Description", u"matches", u"a*b"},
        {u"OR", u"OR", u"", u""},
        {u"", u"Material", u"equal", u"Steel"},
        {u"", u"", u"", u""}, // the nested group's placeholder
        {u"", u"+ Add", u"", u""},
    };
    ASSERT_EQ(grid().RowCount(), 1 + int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rowTexts(int(i) + 1), expected[i]) << "row " << i + 1;
    // Header captions by their keys.
    EXPECT_EQ(text(1, 0), u"Type");
    EXPECT_EQ(text(6, 0), u"Active");
    // Colours: the AND/OR label grey and small, the add row grey, an
    // inactive condition silver, a value with Any silver.
    EXPECT_EQ(cell(0, 3).textColor, TColor(0x808080));
    EXPECT_EQ(cell(0, 3).fontSize, 7);
    EXPECT_EQ(cell(1, 9).textColor, TColor(0x808080));
    EXPECT_EQ(cell(1, 2).textColor, TColor(0xC0C0C0));
    EXPECT_EQ(cell(3, 4).textColor, TColor(0xC0C0C0));
    EXPECT_EQ(cell(1, 1).textColor, clNone);
    // Check boxes: active flags; the inactive row's box unchecked.
    EXPECT_EQ(cell(6, 1).checkState, gcbChecked);
    EXPECT_EQ(cell(6, 2).checkState, gcbUnchecked);
    // The value editor shows a pattern without the stars.
    openEditor(PredicatePanel::ColValue, 2);
    ASSERT_TRUE(editing());
    EXPECT_EQ(panel.comboValue->Text(), u"abc");
    press(Qt::Key_Escape);
    if (editing()) press(Qt::Key_Escape);
    EXPECT_FALSE(editing());
}

TEST_F(PanelTest, ACollapsedGroupShowsItsSummaryAndStaysCollapsed) {
    bind(fixtureXml);
    auto* group = selector.include.get(2);
    collapse(3);
    ASSERT_FALSE(panel.nodeOfRow(3)->is_expanded());
    EXPECT_EQ(text(3, 3), u"(Entity any \"x\") AND (Description matches \"a*b\")");
    grid().ForceRedraw();
    EXPECT_EQ(grid().RowCount(), 8);
    panel.updateView(false); // a rebuild keeps it collapsed
    EXPECT_FALSE(panel.nodeOfRow(3)->is_expanded());
    // The group replaced by another (OR): a new condition, expanded, even if
    // it takes the old one's memory.
    chooseType(3, u"OR");
    EXPECT_NE(selector.include.get(2), group);
    EXPECT_TRUE(panel.nodeOfRow(3)->is_expanded());
    EXPECT_EQ(static_cast<predicate::Multi*>(selector.include.get(2))->count(), 2u);
}

TEST_F(PanelTest, AnEmptyGroupShowsTheAddRow) {
    bind("<Selector><Include Type=\"Or\"/></Selector>");
    ASSERT_EQ(grid().RowCount(), 2);
    EXPECT_EQ(rowTexts(1), (std::vector<std::u16string>{u"", u"+ Add", u"", u""}));
    chooseType(1, u"Name");
    EXPECT_EQ(includeXml(selector), "  <Include Type=\"Or\">\n"
                                    "    <Name Operation=\"Match\">\n"
                                    "      <Value></Value>\n"
                                    "    </Name>\n"
                                    "  </Include>\n");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(grid().RowCount(), 3);
}

TEST_F(PanelTest, EditsGiveTheExpectedSelector) {
    bind(R"(<Selector><Include Type="Or">
        <Entity Operation="Equal"><Value>IfcWall</Value></Entity>
        <SimpleProperty Name="Width" Operation="Greater"><Value>10</Value></SimpleProperty>
      </Include></Selector>)");
    // Entity to Name keeps operation and value.
    chooseType(1, u"Name");
    // Property by name to property condition: name into the name part, the
    // operation and value into the value part.
    chooseType(2, u"Property");
    // Operation and value of the first condition.
    openEditor(PredicatePanel::ColOperation, 1);
    moveTo(panel.comboOperation, u"matches");
    press(Qt::Key_Return);
    openEditor(PredicatePanel::ColValue, 1);
    press(Qt::Key_Escape); // closes the list of the model's names
    press(Qt::Key_A, Qt::ControlModifier);
    type("Wall");
    press(Qt::Key_Return);
    ASSERT_FALSE(editing());
    // AND of the group, chosen in its box.
    panel.comboAndOr->SetFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(includeXml(selector), "  <Include Type=\"And\">\n"
                                    "    <Name Operation=\"Match\">\n"
                                    "      <Value>Wall</Value>\n"
                                    "    </Name>\n"
                                    "    <Property>\n"
                                    "      <Name Operation=\"Equal\">\n"
                                    "        <Value>Width</Value>\n"
                                    "      </Name>\n"
                                    "      <Value Operation=\"Greater\">\n"
                                    "        <Value>10</Value>\n"
                                    "      </Value>\n"
                                    "    </Property>\n"
                                    "  </Include>\n");
    EXPECT_EQ(changes, 5);

    // Escape in the operation editor leaves the condition alone.
    openEditor(PredicatePanel::ColOperation, 1);
    moveTo(panel.comboOperation, u"any");
    press(Qt::Key_Escape);
    if (editing()) press(Qt::Key_Escape);
    EXPECT_FALSE(editing());
    EXPECT_EQ(static_cast<predicate::Name*>(selector.include.get(0))->getOperation(),
              predicate::Operation::Match);
    EXPECT_EQ(changes, 5);
}

// The type editor once more: the type a condition has already changes
// nothing, but a property by name given another name becomes a condition of
// that name with the operation, value and colour it had; a nested group's
// placeholder row adds to that group; a group turned from AND into OR keeps
// its children and colour; the last child of a nested group moves down to
// just after the group.
TEST_F(PanelTest, TypesChosenAgainAndTheRowsOfANestedGroup) {
    static const char16_t* const names[] = {u"Height", u"Width"};
    object->property_map.clear();
    for (const char16_t* name : names) {
        objects::Property p;
        p.set = u"Dimensions";
        p.name = name;
        object->property_map.emplace(objects::PropertyKey(p.set, p.name), p);
    }
    bind(R"(<Selector><Include Type="Or">
        <Entity Operation="Equal"><Value>a</Value></Entity>
        <SimpleProperty Name="Width" Operation="Greater"><Color Color="255"/><Value>10</Value></SimpleProperty>
        <Bool Type="And"><Color Color="65280"/>
          <Entity Operation="Equal"><Value>b</Value></Entity>
        </Bool>
      </Include></Selector>)");
    const auto sameColour = [](const predicate::Color& a, const predicate::Color& b) {
        return std::memcmp(&a.color, &b.color, sizeof a.color) == 0 &&
               a.withChildren == b.withChildren;
    };
    // Rows: a, Width, the AND group, b, the group's placeholder, "+ Add".
    const predicate::Predicate* first = selector.include.get(0);
    chooseType(1, u"Entity");
    const predicate::Predicate* width = selector.include.get(1);
    chooseType(2, u"Width");
    EXPECT_EQ(selector.include.get(0), first);
    EXPECT_EQ(selector.include.get(1), width);
    EXPECT_EQ(changes, 0);

    const predicate::Color widthColour = width->color;
    chooseType(2, u"Height");
    const auto* height = dynamic_cast<const predicate::SimpleProperty*>(selector.include.get(1));
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->propertyName, u"Height");
    EXPECT_EQ(height->getOperation(), predicate::Operation::Greater);
    EXPECT_EQ(height->getValue(), u"10");
    EXPECT_TRUE(sameColour(height->color, widthColour));
    EXPECT_EQ(changes, 1);

    chooseType(5, u"Name");
    auto* group = static_cast<predicate::Multi*>(selector.include.get(2));
    ASSERT_EQ(group->count(), 2u);
    EXPECT_EQ(group->get(1)->getType(), predicate::Type::Name);
    EXPECT_EQ(selector.include.count(), 3u);

    const predicate::Color groupColour = group->color;
    chooseType(3, u"OR");
    group = static_cast<predicate::Multi*>(selector.include.get(2));
    EXPECT_EQ(group->getType(), predicate::Type::Or);
    ASSERT_EQ(group->count(), 2u);
    EXPECT_EQ(group->get(1)->getType(), predicate::Type::Name);
    EXPECT_TRUE(sameColour(group->color, groupColour));

    // Rows: a, Height, the OR group, b, Name, "+ Add".
    current(5);
    ASSERT_TRUE(panel.actionMoveDown->Enabled);
    click(panel.actionMoveDown);
    ASSERT_EQ(selector.include.count(), 4u);
    EXPECT_EQ(selector.include.get(3)->getType(), predicate::Type::Name);
    EXPECT_EQ(static_cast<predicate::Multi*>(selector.include.get(2))->count(), 1u);
    EXPECT_EQ(changes, 4);
}

TEST_F(PanelTest, InsertRemoveAndMove) {
    bind(R"(<Selector><Include Type="Or">
        <Entity Operation="Equal"><Value>a</Value></Entity>
        <Bool Type="And">
          <Entity Operation="Equal"><Value>b</Value></Entity>
          <Entity Operation="Equal"><Value>c</Value></Entity>
        </Bool>
        <Entity Operation="Equal"><Value>d</Value></Entity>
      </Include></Selector>)");
    auto values = [this] {
        // The values of the rows in order, "-" for rows without one.
        std::u16string all;
        for (int row = 1; row < grid().RowCount(); ++row)
            all += (text(3, row).empty() ? u"-" : text(3, row)) + u" ";
        return all;
    };
    ASSERT_EQ(values(), u"a - b c d - ");
    // The first row cannot move up; the last condition cannot move down.
    current(1);
    EXPECT_FALSE(panel.actionMoveUp->Enabled);
    current(5);
    EXPECT_FALSE(panel.actionMoveDown->Enabled);
    EXPECT_TRUE(panel.actionMoveUp->Enabled);
    // d moves up into the expanded group above, at its end.
    click(panel.actionMoveUp);
    EXPECT_EQ(values(), u"a - b c d - ");
    EXPECT_EQ(static_cast<predicate::Multi*>(selector.include.get(1))->count(), 3u);
    EXPECT_EQ(grid().Row(), 5);
    // a moves down: first child of the expanded group below.
    current(1);
    click(panel.actionMoveDown);
    EXPECT_EQ(values(), u"- a b c d - ");
    // The first child of the group moves up: just before the group.
    current(2);
    click(panel.actionMoveUp);
    EXPECT_EQ(values(), u"a - b c d - ");
    // Collapsed groups are jumped over.
    collapse(2);
    current(1);
    click(panel.actionMoveDown);
    ASSERT_EQ(selector.include.count(), 2u);
    EXPECT_EQ(selector.include.get(0)->getType(), predicate::Type::And);
    EXPECT_EQ(static_cast<predicate::Entity*>(selector.include.get(1))->getValue(), u"a");
    // Insert a blank condition before the current row, then remove it.
    current(2);
    click(panel.actionAdd);
    EXPECT_EQ(selector.include.count(), 3u);
    EXPECT_EQ(selector.include.get(1)->getType(), predicate::Type::None);
    current(2);
    click(panel.actionRemove);
    ASSERT_EQ(selector.include.count(), 2u);
    EXPECT_EQ(selector.include.get(1)->getType(), predicate::Type::Entity);
    // Insert and remove are off on the add row.
    current(grid().RowCount() - 1);
    EXPECT_FALSE(panel.actionAdd->Enabled);
    EXPECT_FALSE(panel.actionRemove->Enabled);
}

// The colour picker is modal: the condition it was opened on may go while
// it is open (removed as the report window's Delete removes it), and the
// colour chosen then goes into no condition, neither the freed one nor the
// one that now stands at its row.
TEST_F(PanelTest, AColourChosenForAConditionThatWentMeanwhileColoursNone) {
    bind(R"(<Selector><Include Type="Or">
        <Entity Operation="Equal"><Value>a</Value></Entity>
        <Entity Operation="Equal"><Value>b</Value></Entity>
      </Include></Selector>)");
    SetHeadless(false);
    bool seen = false;
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* d = qobject_cast<QColorDialog*>(w.window);
        ASSERT_NE(d, nullptr);
        seen = true;
        panel.actionRemove->Execute();
        d->setCurrentColor(QColor(255, 0, 0));
        d->accept();
    });
    openEditor(PredicatePanel::ColColor, 1);
    SetHeadless(true);
    EXPECT_TRUE(seen);
    ASSERT_EQ(selector.include.count(), 1u);
    const predicate::Predicate* left = selector.include.get(0);
    EXPECT_EQ(static_cast<const predicate::Entity*>(left)->getValue(), u"b");
    EXPECT_TRUE(predicate::isNoColor(left->color.color));
}

TEST_F(PanelTest, ActiveAndWithChildrenCheckBoxes) {
    bind(fixtureXml);
    const bool before = selector.include.get(0)->color.withChildren;
    clickBox(PredicatePanel::ColWithChildren, 1);
    EXPECT_NE(selector.include.get(0)->color.withChildren, before);
    clickBox(PredicatePanel::ColActive, 1);
    EXPECT_FALSE(selector.include.get(0)->active);
    EXPECT_EQ(changes, 2);
    // An inactive condition's WithChildren box cannot be used.
    clickBox(PredicatePanel::ColWithChildren, 1);
    EXPECT_NE(selector.include.get(0)->color.withChildren, before);
    EXPECT_EQ(changes, 2);
    // Rows under an inactive group are silver and their boxes cannot be used.
    clickBox(PredicatePanel::ColActive, 3);
    EXPECT_FALSE(selector.include.get(2)->active);
    EXPECT_EQ(cell(1, 4).textColor, TColor(0xC0C0C0));
    EXPECT_FALSE(cell(6, 4).enabled);
    clickBox(PredicatePanel::ColActive, 4);
    EXPECT_TRUE(static_cast<predicate::Multi*>(selector.include.get(2))->get(0)->active);
    EXPECT_EQ(changes, 3);
}

TEST_F(PanelTest, TheExcludePanelHasNoColours) {
    PredicatePanel exclude(false);
    exclude.setParentControl(form.get(), alClient);
    exclude.initControls();
    EXPECT_EQ(exclude.actionUpdateColors, nullptr);
    EXPECT_TRUE(exclude.grid->Columns().Column(PredicatePanel::ColColor)->Disabled);
    EXPECT_TRUE(exclude.grid->Columns().Column(PredicatePanel::ColWithChildren)->Disabled);
}

TEST_F(PanelTest, ShowMatchingInTheHostsView) {
    open(bound_host::example("ifc4-fzk-haus.ifc"));
    bind(R"(<Selector><Include Type="Or">
        <Entity Operation="Equal"><Value>IfcWallStandardCase</Value></Entity>
      </Include></Selector>)");
    // The model's dump (orvana --dump) lists 13 objects of the type.
    const size_t walls = 13;
    bound_host::host().clear_call_log();
    click(panel.actionShowMatched);
    const auto calls = bound_host::hostCalls({"set_object_visible", "invalidate"});
    ASSERT_EQ(calls.size(), walls + 2);
    EXPECT_NE(calls.front().find("set_object_visible"), std::string::npos);
    EXPECT_NE(calls.back().find("invalidate"), std::string::npos);
    EXPECT_EQ(counts.back(), int(walls));
    EXPECT_EQ(panel.objectCount, int(walls));

    // Show non-matching leaves the group's negation alone and shows the rest.
    bound_host::host().clear_call_log();
    click(panel.actionShowUnmatched);
    EXPECT_FALSE(selector.include.negation);
    EXPECT_EQ(bound_host::hostCalls({"set_object_visible"}).size(),
              objectsInfo.allObjects.size() - walls + 1);

    // Select matching replaces the host's selection and redraws once.
    bound_host::host().clear_call_log();
    click(panel.actionSelect);
    EXPECT_EQ(bound_host::hostCalls({"select_many"}).size(), 1u);
    EXPECT_EQ(bound_host::hostCalls({"invalidate"}).size(), 1u);

    // Nothing matching: the view stays as it is and the count is 0.
    static_cast<predicate::Entity*>(selector.include.get(0))->setValue(u"IfcNothing");
    bound_host::host().clear_call_log();
    click(panel.actionShowMatched);
    EXPECT_TRUE(bound_host::hostCalls({"set_object_visible", "invalidate"}).empty());
    EXPECT_EQ(counts.back(), 0);

    // Restore default colours, from the Update colours button's menu: the
    // whole model, one redraw.
    bound_host::host().clear_call_log();
    QStringList items;
    AnswerNextMenu(0, &items);
    QV_custom_button* colors = panel.buttons.back();
    ASSERT_EQ(panel.toolBar->actionOf(colors), panel.actionUpdateColors);
    QTest::mouseClick(colors->Widget(), Qt::LeftButton, {}, QPoint(colors->Width() - 3, 5));
    QApplication::processEvents();
    EXPECT_EQ(items, QStringList{"Restore default colours"});
    EXPECT_EQ(bound_host::hostCalls({"set_object_default_color"}).size(), 1u);
    EXPECT_EQ(bound_host::hostCalls({"invalidate"}).size(), 1u);
}

// The value editor offers the model's values of the condition's kind, read
// afresh on every entry: entities, names, materials, property names and
// classification names; the references of the classification named in the
// row just above (the classification's name part, or nothing when the row
// above names none); no list for descriptions and property values, which
// the model does not list.
TEST_F(PanelTest, TheValueEditorOffersTheModelsValuesOfTheConditionsKind) {
    open(bound_host::fixture("plugin/classified.ifc"));
    bind(R"(<Selector><Include Type="Or">
        <Entity Operation="Equal"><Value>IfcBeam</Value></Entity>
        <Name Operation="Equal"><Value>x</Value></Name>
        <Material Operation="Equal"><Value>x</Value></Material>
        <Description Operation="Match"><Value>x</Value></Description>
        <Property><Name Operation="Equal"><Value>Width</Value></Name>
          <Value Operation="Greater"><Value>10</Value></Value></Property>
        <Classification><ClassificationName Operation="Equal"><Value>Codes: A?</Value></ClassificationName>
          <ClassificationReference Operation="Equal"><Value>x</Value></ClassificationReference></Classification>
        <ClassificationReference Operation="Equal"><Value>x</Value></ClassificationReference>
      </Include></Selector>)");
    struct Case {
        int row;
        const char* what;
        std::function<void(TStringList&)> load; // the plug-in's list, or none
    };
    const Case cases[] = {
        {1, "entity", [&](TStringList& l) { object->loadEntities(l); }},
        {2, "name", [&](TStringList& l) { object->loadNames(l); }},
        {3, "material", [&](TStringList& l) { object->loadMaterials(l); }},
        {4, "description", nullptr},
        {6, "property's name", [&](TStringList& l) { object->loadPropertyNames(l, 0); }},
        {7, "property's value", nullptr},
        {9, "classification's name", [&](TStringList& l) { object->loadClassificationNames(l); }},
        {10, "classification's reference",
         [&](TStringList& l) { object->loadClassificationReferences(u"Codes: A?", l); }},
        {11, "reference under an entity's row",
         [&](TStringList& l) { object->loadClassificationReferences(u"", l); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> expected;
        if (c.load) {
            TStringList list;
            c.load(list);
            for (int i = 0; i < list.Count(); ++i)
                expected.push_back(list.Get(i));
        }
        openEditor(PredicatePanel::ColValue, c.row);
        ASSERT_TRUE(editing());
        std::vector<std::u16string> offered;
        for (int i = 0; i < panel.comboValue->ItemCount(); ++i)
            offered.push_back(panel.comboValue->Item(i));
        EXPECT_EQ(offered, expected);
        EXPECT_EQ(panel.comboValue->DroppedDown(), !expected.empty());
        while (editing())
            press(Qt::Key_Escape);
    }
}

// A property condition of either kind becomes the other: the name and the
// value's operation and text go over; another kind of source gives nothing.
TEST(PredicateConversions, PropertyConditionsOfEitherKindBecomeTheOther) {
    predicate::SimpleProperty simple;
    simple.propertyName = u"Width";
    simple.setOperation(predicate::Operation::Greater);
    simple.setValue(u"5");
    predicate::Property property;
    property.name.setOperation(predicate::Operation::Match);
    PredicatePanel::copyIfPropertyPredicate(&property, &simple);
    EXPECT_EQ(property.name.getValue(), u"Width");
    EXPECT_EQ(property.name.getOperation(), predicate::Operation::Equal);
    EXPECT_EQ(property.value.getOperation(), predicate::Operation::Greater);
    EXPECT_EQ(property.value.getValue(), u"5");

    property.name.setValue(u"Height");
    property.value.setOperation(predicate::Operation::Lower);
    property.value.setValue(u"7");
    predicate::SimpleProperty back;
    PredicatePanel::copyIfPropertyPredicate(&back, &property);
    EXPECT_EQ(back.propertyName, u"Height");
    EXPECT_EQ(back.getOperation(), predicate::Operation::Lower);
    EXPECT_EQ(back.getValue(), u"7");

    predicate::Entity entity;
    entity.setValue(u"IfcWall");
    predicate::SimpleProperty untouched;
    PredicatePanel::copyIfPropertyPredicate(&untouched, &entity);
    EXPECT_EQ(untouched.propertyName, u"");
    EXPECT_EQ(untouched.getValue(), u"");
    predicate::Property untouchedProperty;
    PredicatePanel::copyIfPropertyPredicate(&untouchedProperty, &entity);
    EXPECT_EQ(untouchedProperty.name.getValue(), u"");
}

// Real keys: what the focused widget gets, as the user types.
class KeysTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        bind(R"(<Selector><Include Type="Or">
            <Entity Operation="Equal"><Value>IfcWall</Value></Entity>
          </Include></Selector>)");
        before = includeXml(selector);
    }
    std::string before;
};

TEST_F(KeysTest, TheTypeIsChosenFromItsListWithTheKeyboard) {
    // Enter on the add row opens the type list; Enter in the list takes the
    // item and ends the edit: a condition of that type is appended.
    openEditor(PredicatePanel::ColType, 2);
    ASSERT_TRUE(editing());
    EXPECT_TRUE(panel.comboType->DroppedDown());
    moveTo(panel.comboType, u"Name");
    press(Qt::Key_Return);
    EXPECT_FALSE(editing());
    EXPECT_TRUE(grid().Focused());
    EXPECT_EQ(includeXml(selector), "  <Include Type=\"Or\">\n"
                                    "    <Entity Operation=\"Equal\">\n"
                                    "      <Value>IfcWall</Value>\n"
                                    "    </Entity>\n"
                                    "    <Name Operation=\"Match\">\n"
                                    "      <Value></Value>\n"
                                    "    </Name>\n"
                                    "  </Include>\n");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(grid().Row(), 2) << "the cursor stays on the new condition";

    // Entity changed to Material by keys keeps operation and value.
    openEditor(PredicatePanel::ColType, 1);
    moveTo(panel.comboType, u"Material");
    press(Qt::Key_Return);
    EXPECT_EQ(selector.include.get(0)->getType(), predicate::Type::Material);
    EXPECT_EQ(static_cast<predicate::PredicateWithValue*>(selector.include.get(0))->getValue(),
              u"IfcWall");
    EXPECT_EQ(changes, 2);
}

TEST_F(KeysTest, EscapeLeavesTheConditionAsItWas) {
    struct Case {
        const char* what;
        int col;
        QV_combo* PredicatePanel::*combo;
        const char16_t* item;
    };
    const Case cases[] = {
        {"type", PredicatePanel::ColType, &PredicatePanel::comboType, u"AND"},
        {"operation", PredicatePanel::ColOperation, &PredicatePanel::comboOperation,
         u"does not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openEditor(c.col, 1);
        ASSERT_TRUE(editing());
        moveTo(panel.*c.combo, c.item);
        press(Qt::Key_Escape);
        if (editing()) press(Qt::Key_Escape); // the list closed first, then the editor
        EXPECT_FALSE(editing());
        EXPECT_EQ(includeXml(selector), before);
        EXPECT_EQ(changes, 0);
    }
}

TEST_F(KeysTest, TheOperationIsChosenFromItsList) {
    openEditor(PredicatePanel::ColOperation, 1);
    ASSERT_TRUE(editing());
    EXPECT_TRUE(panel.comboOperation->DroppedDown());
    EXPECT_EQ(panel.comboOperation->Text(), u"equal") << "the list starts at it";
    moveTo(panel.comboOperation, u"does not match");
    press(Qt::Key_Return);
    EXPECT_FALSE(editing());
    EXPECT_EQ(static_cast<predicate::Entity*>(selector.include.get(0))->getOperation(),
              predicate::Operation::NotMatch);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(text(2, 1), u"does not match");
}

TEST_F(KeysTest, EveryTryOutActionEndsAnEditFirst) {
    QV_custom_button* colors = panel.buttons.back();
    ASSERT_EQ(panel.toolBar->actionOf(colors), panel.actionUpdateColors);
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"show matching", [&] { click(panel.actionShowMatched); }},
        {"show the rest", [&] { click(panel.actionShowUnmatched); }},
        {"select matching", [&] { click(panel.actionSelect); }},
        {"update colours", [&] { click(panel.actionUpdateColors); }},
        {"restore default colours",
         [&] {
             AnswerNextMenu(0);
             QTest::mouseClick(colors->Widget(), Qt::LeftButton, {},
                               QPoint(colors->Width() - 3, 5));
             QApplication::processEvents();
         }},
    };
    const char* const typed[] = {"IfcSlab", "IfcRoof", "IfcBeam", "IfcDoor", "IfcStair"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        openEditor(PredicatePanel::ColValue, 1);
        ASSERT_TRUE(editing());
        if (panel.comboValue->DroppedDown()) press(Qt::Key_Escape);
        press(Qt::Key_A, Qt::ControlModifier);
        type(typed[i]);
        ASSERT_TRUE(editing());
        cases[i].run();
        // The grid became the form's active control, which ended the edit
        // and kept the text.
        EXPECT_FALSE(editing());
        EXPECT_EQ(form->ActiveControl(), panel.grid);
        EXPECT_EQ(static_cast<predicate::Entity*>(selector.include.get(0))->getValue(),
                  win::utf8_to_wide(typed[i]));
    }
}

TEST_F(KeysTest, TheValueIsTyped) {
    struct Case {
        const char* typed;
        Qt::Key leave;
        const char16_t* value;
        int changes;
    };
    const Case cases[] = {
        {"IfcSlab", Qt::Key_Tab, u"IfcSlab", 1},
        {"IfcRoof", Qt::Key_Return, u"IfcRoof", 2},
        {"IfcBeam", Qt::Key_Escape, u"IfcRoof", 2}, // Esc puts the old text back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        openEditor(PredicatePanel::ColValue, 1);
        ASSERT_TRUE(editing());
        // The model's entities are offered; Esc closes the list to type freely.
        ASSERT_TRUE(panel.comboValue->DroppedDown());
        press(Qt::Key_Escape);
        ASSERT_TRUE(editing());
        ASSERT_FALSE(panel.comboValue->DroppedDown());
        press(Qt::Key_A, Qt::ControlModifier);
        type(c.typed);
        press(c.leave);
        if (editing()) press(c.leave);
        EXPECT_FALSE(editing());
        EXPECT_EQ(static_cast<predicate::Entity*>(selector.include.get(0))->getValue(), c.value);
        EXPECT_EQ(changes, c.changes);
    }
}

// A key typed on a value cell opens its editor with that character in place
// of the text; Backspace opens it empty. Esc leaves the condition as it was.
TEST_F(KeysTest, TypingOnAValueCellReplacesItsText) {
    struct Case {
        Qt::Key key;
        const char* name;
        const char16_t* editor;
    };
    const Case cases[] = {{Qt::Key_X, "x", u"x"}, {Qt::Key_Backspace, "Backspace", u""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid().SetFocus();
        current(1, PredicatePanel::ColValue);
        ASSERT_FALSE(editing());
        x_keys::click(QApplication::focusWidget(), c.key);
        QApplication::processEvents();
        ASSERT_TRUE(editing());
        EXPECT_EQ(panel.comboValue->Text(), c.editor);
        while (editing()) press(Qt::Key_Escape);
        EXPECT_EQ(includeXml(selector), before);
    }
}

// The type list of a model with many property names, opened as a person
// opens it (Enter on the cell or a click on the current cell), shows at most
// 25 whole rows and lies whole on the screen.
TEST_F(PanelTest, TheTypeListShowsAtMost25Rows) {
    open(bound_host::example("ifc4-fzk-haus.ifc"));
    bind(R"(<Selector><Include Type="Or">
        <Entity Operation="Equal"><Value>IfcWall</Value></Entity>
      </Include></Selector>)");
    QV_combo* combo = panel.comboType;
    ASSERT_GT(combo->ItemCount(), 40) << "the model's property names follow the types";
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    // Each opens the editor of the first row's type cell with its list.
    const Case cases[] = {
        {"Enter on the cell", [&] { openEditor(PredicatePanel::ColType, 1); }},
        {"a click on the current cell",
         [&] {
             grid().SetFocus();
             current(1);
             QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(PredicatePanel::ColType, 1));
             QApplication::processEvents();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        ASSERT_TRUE(editing());
        ASSERT_TRUE(combo->DroppedDown());
        QAbstractItemView* list = combo->ComboBox()->view();
        ASSERT_TRUE(list->isVisible());
        const QRect shown = list->viewport()->rect();
        int whole = 0, seen = 0;
        for (int i = 0; i < combo->ItemCount(); ++i) {
            const QRect r = list->visualRect(list->model()->index(i, 0));
            if (r.bottom() < shown.top() || r.top() > shown.bottom()) continue;
            ++seen;
            if (r.top() >= shown.top() && r.bottom() <= shown.bottom()) ++whole;
        }
        EXPECT_LE(whole, 25);
        EXPECT_LE(seen, 26); // a part of one more row at most
        EXPECT_GE(whole, 20);
        const QRect frame(list->parentWidget()->mapToGlobal(QPoint(0, 0)),
                          list->parentWidget()->size());
        EXPECT_TRUE(combo->Widget()->screen()->availableGeometry().contains(frame));
        while (editing())
            press(Qt::Key_Escape);
        EXPECT_EQ(changes, 0);
    }
}

} // namespace predicate_panel_test

// The Columns page over a template read from XML and a property map of known
// entries (texts are compared with the host's text of their keys): the
// rows and cells of the columns, each column operation checked against the
// template's saved XML, the limit of grouped columns, the property chooser
// opened by a double click or a typed letter and answered through the
// automation, a failed change leaving the template whole with a message,
// the gradient bar in pixels, and colouring the host's view.
#include "gui/gui_columns.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_gradient.h"
#include "gui/gui_property_choose.h"
#include "gui/predicate_panel.h"
#include "gui/tool_pictures.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/win/code_page.h"
#include "plugin/settings.h"
#include "report/exporter/exporter.h"
#include "report/objects/info.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/picture_find.h"
#include "tests/common/x_keys.h"
#include "tests/plugin/plugin_host.h"

namespace gui_columns_test {

using gui::TformColumns;
using plugin_test::PluginTest;

struct Entry {
    const char16_t* set;
    const char16_t* name;
};

// Texts live as long as the program: the map keeps their pointers.
const Entry entries[] = {
    {u"Dimensions", u"Width"},
    {u"Dimensions", u"Height"},
    {u"Identity", u"Name"},
    {u"Identity", u"Tag"},
};

// Three property columns A, B (set S) and C.
const char* const threeColumns = R"(<Columns>
  <Column><Property Set="" Name="A"/></Column>
  <Column><Property Set="S" Name="B"/></Column>
  <Column><Property Set="" Name="C"/></Column>
</Columns>)";

// The "Columns" element of the template as it is saved.
std::string columnsXml(const exporter::Exporter& templ) {
    const auto document = templ.createDocumentToSave();
    templ.write(document->DocumentElement());
    const std::string xml = document->SaveToXML();
    const size_t begin = xml.find("<Columns");
    if (begin == std::string::npos) return {};
    size_t end = xml.find("</Columns>", begin);
    if (end == std::string::npos) return xml.substr(begin, xml.find('>', begin) + 1 - begin);
    return xml.substr(begin, end + 10 - begin);
}

// A template column as it is saved, in one line.
std::string columnXml(const char* flags, const char* set, const char* name) {
    return std::string("<Column") + flags + ">\n      <Property Set=\"" + set + "\" Name=\"" +
           name + "\"/>\n    </Column>";
}

class ColumnsTest : public PluginTest {
public:
    void SetUp() override {
        PluginTest::SetUp();
        // No modal window waits for a user, whichever test ran before.
        SetHeadless(true);
        object->property_map.clear();
        for (const Entry& e : entries) {
            objects::Property p;
            p.set = e.set;
            p.name = e.name;
            object->property_map.emplace(objects::PropertyKey(e.set, e.name), p);
        }
        object->settings->usePropertySets = true;
        object->settings->showAvailableProperties = false;
        templ = object->current_template.get();
        ASSERT_NE(templ, nullptr);
        readColumns(threeColumns);
        owned = std::make_unique<TformColumns>();
        page = owned.get();
        page->SetBounds(50, 50, 700, 400);
        page->Show();
        page->updateView();
        QApplication::processEvents();
    }
    void TearDown() override {
        ClearModalAnswers();
        SetHeadless(true);
        owned.reset();
        PluginTest::TearDown();
    }
    void readColumns(const std::string& xml) {
        TXMLDocument document;
        document.LoadFromXML(xml);
        templ->columns.read(document.DocumentElement());
        templ->needRefresh = false;
    }
    // The column names in order.
    std::vector<std::u16string> names() {
        std::vector<std::u16string> out;
        for (const auto& c : templ->columns.items)
            out.push_back(c->name);
        return out;
    }
    QV_tree_grid& grid() { return *page->grid; }
    QWidget* viewport() { return grid().ScrollArea()->viewport(); }
    GridCellData cell(int colId, int row) {
        const int col = grid().get_col_nr(colId);
        grid().getCellData(col, row, grid().CellRect(col, row));
        return grid().CellData();
    }
    QPoint at(int colId, int row) {
        const TRect r = grid().CellRect(grid().get_col_nr(colId), row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // The page's window active and the grid focused, as after a modal
    // window closed over it.
    void focus() {
        page->Widget()->activateWindow();
        grid().SetFocus();
        QApplication::processEvents();
    }
    // The row made current with the arrow keys.
    void current(int row) {
        focus();
        for (int step = 0; step < 20 && grid().Row() != row; ++step)
            key(grid().Row() < row ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(grid().Row(), row);
    }
    // A double click as a user gives it: the cell pressed once, a pause,
    // then the double click; posted messages delivered.
    void doubleClick(int colId, int row) {
        focus();
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(colId, row), 600);
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(colId, row));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        x_keys::click(grid().Widget(), k, modifiers);
        QApplication::processEvents();
    }
    // A click on a tool button, left of its drop-down arrow.
    void pressButton(QV_custom_button* button) {
        QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(4, button->Height() / 2));
        QApplication::processEvents();
    }
    void clickBox(int colId, int row) {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(colId, row));
        QApplication::processEvents();
    }
    // Answers the next chooser: the filter text and OK (empty: Cancel);
    // counts the choosers and remembers the mode and the filter they began with.
    void answerChooser(const std::u16string& filter) {
        SetHeadless(false);
        QueueModalAnswer([this, filter](const TModalWindow& w) {
            auto* d = dynamic_cast<gui::TformPropertyChoose*>(w.form);
            ASSERT_NE(d, nullptr);
            ++choosers;
            modes.push_back(d->mode);
            initialFilters.push_back(d->filterEdit->Text());
            if (filter.empty()) {
                d->buttonCancel->Click();
                return;
            }
            d->filterEdit->SetText(filter);
            // The first entry under a heading.
            for (int row = 1; row < d->grid->RowCount(); ++row) {
                gui::Node* node = d->nodeOfRow(row);
                if (node && node->parent && node->parent->parent) {
                    d->grid->select_node(node, false);
                    break;
                }
            }
            d->buttonOk->Click();
        });
    }

    exporter::Exporter* templ = nullptr;
    std::unique_ptr<TformColumns> owned;
    TformColumns* page = nullptr;
    int choosers = 0;
    std::vector<int> modes;
    std::vector<std::u16string> initialFilters;
};

TEST_F(ColumnsTest, RowsShowTheColumnsAndTheAddRow) {
    ASSERT_EQ(grid().RowCount(), 5); // header, three columns, add row
    EXPECT_EQ(cell(TformColumns::ColPropertyName, 0).text, gui::hostText("column.PropertyName"));
    EXPECT_EQ(cell(TformColumns::ColDontDistinct, 0).text, gui::hostText("column.DontDistinct"));
    EXPECT_EQ(cell(TformColumns::ColPropertyName, 2).text, u"B");
    EXPECT_EQ(cell(TformColumns::ColPropertySet, 2).text, u"S");
    EXPECT_EQ(cell(TformColumns::ColNone, 2).cellType, gctHeaderStyle);
    EXPECT_EQ(cell(TformColumns::ColPropertyName, 4).text, gui::hostText("text.PlusAdd"));
    EXPECT_EQ(cell(TformColumns::ColPropertyName, 4).textColor, TColor(0x808080));
    EXPECT_EQ(cell(TformColumns::ColGroup, 4).IsStateFlag(GCS_CHECKBOX), false);
    // The current row carries the glass band.
    EXPECT_TRUE(cell(TformColumns::ColSummary, grid().Row()).IsStateFlag(GCS_GLASS));
    EXPECT_FALSE(cell(TformColumns::ColSummary, grid().Row() + 1).IsStateFlag(GCS_GLASS));
}

// A disabled grid shows every text grey, the header's captions too; the
// darkest pixel of a header caption is then clearly lighter than the
// header's own text (a grey dark enough to read on the header).
TEST_F(ColumnsTest, ADisabledGridShowsItsTextsGreyTheHeaderToo) {
    const int col = grid().get_col_nr(TformColumns::ColPropertyName);
    const auto darkest = [&](int row) {
        QApplication::processEvents();
        const QImage image = viewport()->grab().toImage();
        const TRect r = grid().CellRect(col, row);
        int least = 255;
        for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
            for (int x = r.Left + 2; x < r.Right - 2; ++x)
                least = std::min(least, int(pixel_color(image, x, y) >> 8 & 0xFF));
        return least;
    };
    EXPECT_NE(cell(TformColumns::ColPropertyName, 0).textColor, TColor(0x808080));
    const int enabled = darkest(0);
    EXPECT_LT(enabled, 0x40) << "the caption in the header's own text colour";
    grid().SetEnabled(false);
    for (int row : {0, 2})
        for (int colId : {TformColumns::ColPropertyName, TformColumns::ColSummary})
            EXPECT_EQ(cell(colId, row).textColor, TColor(0x808080)) << row << "," << colId;
    EXPECT_GE(darkest(0), enabled + 0x18);
    EXPECT_GE(darkest(2), 0x48);
}

TEST_F(ColumnsTest, CtrlAThenDelRemovesOnlyTheCurrentColumn) {
    current(2);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid().CheckCount(), 0);
    // A click in the fixed column checks nothing either.
    clickBox(TformColumns::ColNone, 3);
    EXPECT_EQ(grid().CheckCount(), 0);
    current(2);
    key(Qt::Key_Delete);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"A", u"C"}));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"A"}));
}

TEST_F(ColumnsTest, TheToolButtonsAndMenuItemsShowTheirPictures) {
    current(2); // every button enabled
    const struct {
        QV_custom_button* button;
        TMenuItem* item;
        int picture;
    } cases[] = {
        {page->buttonAdd, page->itemAdd, gui::ColumnsAddPicture},
        {page->buttonRemove, page->itemRemove, gui::ColumnsRemovePicture},
        {page->buttonMoveUp, page->itemMoveUp, gui::ColumnsMoveUpPicture},
        {page->buttonMoveDown, page->itemMoveDown, gui::ColumnsMoveDownPicture},
        {page->buttonUpdateColors, page->itemUpdateColors, gui::ColumnsUpdateColorsPicture},
    };
    ASSERT_EQ(page->images->Count(), int(gui::ColumnsPictureCount));
    for (const auto& c : cases) {
        ASSERT_TRUE(c.button->Enabled()) << c.picture;
        const QImage shot = c.button->Widget()->grab().toImage();
        EXPECT_NE(find_picture(shot, page->images->Picture(c.picture)), QPoint(-1, -1))
            << "no picture " << c.picture << " on its button";
        // The caption stands beside the picture.
        EXPECT_GT(c.button->Width(), 16 + 20) << c.picture;
        EXPECT_EQ(c.item->ImageIndex, c.picture);
    }
    EXPECT_EQ(page->popup->Images(), page->images);
    // In the order Add, Remove, separator, Move up, Move down, separator,
    // Update colours.
    EXPECT_LT(page->buttonRemove->Left(), page->separator1->Left());
    EXPECT_LT(page->separator1->Left(), page->buttonMoveUp->Left());
    EXPECT_LT(page->buttonMoveDown->Left(), page->separator2->Left());
    EXPECT_LT(page->separator2->Left(), page->buttonUpdateColors->Left());
}

TEST_F(ColumnsTest, MaterialsClassificationsAndMissingPropertiesShowAsSuch) {
    readColumns(R"(<Columns>
      <Column Type="1"><Property Set="" Name=""/></Column>
      <Column Type="2"><Property Set="" Name="Uniclass"/></Column>
      <Column><Property Set="Dimensions" Name="Width"/></Column>
      <Column><Property Set="Dimensions" Name="Depth"/></Column>
    </Columns>)");
    page->updateView();
    struct Case {
        int row;
        std::u16string name, set;
        bool grey;
    };
    const Case cases[] = {
        {1, gui::hostText("text.Materials"), u"", false},
        {2, u"Uniclass", gui::hostText("text.Classifications"), false},
        {3, u"Width", u"Dimensions", false},
        {4, u"Depth", u"Dimensions", true}, // not in the model
    };
    grid().setRow(5); // the add row: no glass band on the rows looked at
    for (const Case& c : cases) {
        EXPECT_EQ(cell(TformColumns::ColPropertyName, c.row).text, c.name) << c.row;
        EXPECT_EQ(cell(TformColumns::ColPropertySet, c.row).text, c.set) << c.row;
        EXPECT_EQ(cell(TformColumns::ColPropertyName, c.row).textColor == TColor(0x808080), c.grey)
            << c.row;
    }
}

TEST_F(ColumnsTest, OperationsGiveTheExpectedTemplate) {
    const std::string a = columnXml("", "", "A"), b = columnXml("", "S", "B"),
                      c = columnXml("", "", "C");
    struct Case {
        const char* what;
        std::function<void(ColumnsTest&)> run;
        std::vector<std::string> columns;
        bool refresh;
    };
    const std::vector<Case> cases = {
        {"move up the second",
         [](ColumnsTest& t) {
             t.current(2);
             t.key(Qt::Key_Up, Qt::ControlModifier);
         },
         {b, a, c},
         true},
        {"move down the first",
         [](ColumnsTest& t) {
             t.current(1);
             t.key(Qt::Key_Down, Qt::ControlModifier);
         },
         {b, a, c},
         true},
        {"move up the first",
         [](ColumnsTest& t) {
             t.current(1);
             t.key(Qt::Key_Up, Qt::ControlModifier);
         },
         {a, b, c},
         false},
        {"move down the last",
         [](ColumnsTest& t) {
             t.current(3);
             t.key(Qt::Key_Down, Qt::ControlModifier);
         },
         {a, b, c},
         false},
        {"move on the add row",
         [](ColumnsTest& t) {
             t.current(4);
             t.key(Qt::Key_Up, Qt::ControlModifier);
         },
         {a, b, c},
         false},
        {"remove the second",
         [](ColumnsTest& t) {
             t.current(2);
             t.key(Qt::Key_Delete);
         },
         {a, c},
         true},
        {"remove by the button",
         [](ColumnsTest& t) {
             t.current(3);
             t.page->buttonRemove->Click();
         },
         {a, b},
         true},
        {"group the first",
         [](ColumnsTest& t) { t.clickBox(TformColumns::ColGroup, 1); },
         {columnXml(" Grouping=\"true\"", "", "A"), b, c},
         true},
        {"sum the third",
         [](ColumnsTest& t) { t.clickBox(TformColumns::ColSummary, 3); },
         {a, b, columnXml(" Aggregation=\"true\"", "", "C")},
         true},
        {"leave a summed one out of distinct",
         [](ColumnsTest& t) {
             t.clickBox(TformColumns::ColSummary, 2);
             t.clickBox(TformColumns::ColDontDistinct, 2);
         },
         {a, columnXml(" Aggregation=\"true\" DontDistinct=\"true\"", "S", "B"), c},
         true},
        {"no DontDistinct without summary",
         [](ColumnsTest& t) { t.clickBox(TformColumns::ColDontDistinct, 2); },
         {a, b, c},
         false},
        {"ticking twice gives the flag back",
         [](ColumnsTest& t) {
             t.clickBox(TformColumns::ColGroup, 1);
             t.clickBox(TformColumns::ColGroup, 1);
         },
         {a, b, c},
         true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        readColumns(threeColumns);
        page->updateView();
        test.run(*this);
        std::string expected = "<Columns>";
        for (const std::string& column : test.columns)
            expected += "\n    " + column;
        expected += "\n  </Columns>";
        EXPECT_EQ(columnsXml(*templ), expected);
        EXPECT_EQ(templ->needRefresh, test.refresh);
        EXPECT_EQ(grid().RowCount(), int(test.columns.size()) + 2);
    }
}

TEST_F(ColumnsTest, TheCurrentRowFollowsAMovedColumnAndButtonsFollowTheRow) {
    readColumns(threeColumns);
    page->updateView();
    current(3);
    EXPECT_TRUE(page->buttonMoveUp->Enabled());
    EXPECT_FALSE(page->buttonMoveDown->Enabled());
    EXPECT_FALSE(page->itemMoveDown->Enabled);
    key(Qt::Key_Up, Qt::ControlModifier);
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"C", u"A", u"B"}));
    EXPECT_EQ(grid().Row(), 1);
    EXPECT_FALSE(page->buttonMoveUp->Enabled());
    EXPECT_FALSE(page->itemMoveUp->Enabled);
    EXPECT_TRUE(page->buttonMoveDown->Enabled());
    EXPECT_TRUE(page->buttonRemove->Enabled());
    current(4); // the add row
    EXPECT_FALSE(page->buttonRemove->Enabled());
    EXPECT_FALSE(page->itemRemove->Enabled);
    EXPECT_FALSE(page->buttonMoveUp->Enabled());
    // The actions (and their keys) stay enabled.
    EXPECT_TRUE(page->actionRemove->Enabled);
}

TEST_F(ColumnsTest, AnEmptyTemplateShowsTheAddRowOnlyAndInsertStillAdds) {
    readColumns("<Columns/>");
    page->updateView();
    ASSERT_EQ(grid().RowCount(), 2);
    EXPECT_EQ(cell(TformColumns::ColPropertyName, 1).text, gui::hostText("text.PlusAdd"));
    for (QV_custom_button* button : {page->buttonRemove, page->buttonMoveUp, page->buttonMoveDown})
        EXPECT_FALSE(button->Enabled());
    // Insert: the chooser of several properties; "dim" leaves the two
    // properties of Dimensions, whose heading box ticks both.
    SetHeadless(false);
    QueueModalAnswer([](const TModalWindow& w) {
        auto* d = dynamic_cast<gui::TformPropertyChoose*>(w.form);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->mode, gui::TformPropertyChoose::MultipleProperties);
        d->filterEdit->SetText(u"dim");
        // A click on the heading's box (row 1).
        const TRect box = d->grid->CellRect(d->grid->get_col_nr(gui::TformPropertyChoose::ColCheck), 1);
        QTest::mouseClick(d->grid->ScrollArea()->viewport(), Qt::LeftButton, {},
                          QPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2));
        d->buttonOk->Click();
    });
    grid().SetFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_EQ(columnsXml(*templ), "<Columns>\n    " + columnXml("", "Dimensions", "Height") +
                                      "\n    " + columnXml("", "Dimensions", "Width") +
                                      "\n  </Columns>");
    EXPECT_TRUE(templ->needRefresh);
    EXPECT_EQ(grid().RowCount(), 4);
}

TEST_F(ColumnsTest, TheEighthGroupingBoxIsDisabled) {
    std::string xml = "<Columns>";
    for (char name = 'A'; name <= 'H'; ++name)
        xml += std::string("<Column") + (name < 'H' ? " Grouping=\"true\"" : "") +
               "><Property Set=\"\" Name=\"" + name + "\"/></Column>";
    readColumns(xml + "</Columns>");
    page->updateView();
    EXPECT_EQ(page->groupingCount, 7);
    EXPECT_FALSE(cell(TformColumns::ColGroup, 8).enabled);
    EXPECT_TRUE(cell(TformColumns::ColGroup, 7).enabled); // a grouped one can be unticked
    EXPECT_TRUE(cell(TformColumns::ColSummary, 8).enabled);
    // A click on the disabled box changes nothing.
    clickBox(TformColumns::ColGroup, 8);
    EXPECT_FALSE(templ->columns[7].grouping);
    EXPECT_FALSE(templ->needRefresh);
    // Unticking one enables it again; ticking it then reaches the limit.
    clickBox(TformColumns::ColGroup, 1);
    EXPECT_EQ(page->groupingCount, 6);
    EXPECT_TRUE(cell(TformColumns::ColGroup, 8).enabled);
    clickBox(TformColumns::ColGroup, 8);
    EXPECT_TRUE(templ->columns[7].grouping);
    EXPECT_FALSE(cell(TformColumns::ColGroup, 1).enabled);
    // Removing a grouped column counts the rest.
    current(2);
    key(Qt::Key_Delete);
    EXPECT_EQ(page->groupingCount, 6);
    EXPECT_TRUE(cell(TformColumns::ColGroup, 1).enabled);
}

TEST_F(ColumnsTest, TheSummaryBoxEnablesDontDistinctAndKeepsItsFlag) {
    readColumns(
        R"(<Columns><Column DontDistinct="true"><Property Set="" Name="A"/></Column></Columns>)");
    page->updateView();
    EXPECT_FALSE(cell(TformColumns::ColDontDistinct, 1).enabled);
    EXPECT_EQ(cell(TformColumns::ColDontDistinct, 1).checkState, gcbChecked);
    clickBox(TformColumns::ColSummary, 1);
    EXPECT_TRUE(cell(TformColumns::ColDontDistinct, 1).enabled);
    EXPECT_TRUE(templ->columns[0].dontDistinct);
}

TEST_F(ColumnsTest, DoubleClicksOpenTheRightChooser) {
    struct Case {
        const char* what;
        int colId, row;
        std::u16string filter;
        std::vector<int> modes;
        std::vector<std::u16string> columns;
    };
    const Case cases[] = {
        {"the add row's property",
         TformColumns::ColPropertyName,
         4,
         u"height",
         {gui::TformPropertyChoose::SingleProperty},
         {u"A", u"B", u"C", u"Height"}},
        {"the add row's set: nothing",
         TformColumns::ColPropertySet,
         4,
         u"height",
         {},
         {u"A", u"B", u"C"}},
        {"a column's property",
         TformColumns::ColPropertyName,
         2,
         u"tag",
         {gui::TformPropertyChoose::SingleProperty},
         {u"A", u"Tag", u"C"}},
        {"cancelled",
         TformColumns::ColPropertyName,
         2,
         u"",
         {gui::TformPropertyChoose::SingleProperty},
         {u"A", u"B", u"C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        readColumns(threeColumns);
        templ->columns[1].width = 120;
        page->updateView();
        modes.clear();
        ClearModalAnswers();
        answerChooser(c.filter);
        doubleClick(c.colId, c.row);
        EXPECT_EQ(modes, c.modes);
        EXPECT_EQ(names(), c.columns);
        const bool changed = c.columns != std::vector<std::u16string>{u"A", u"B", u"C"};
        EXPECT_EQ(templ->needRefresh, changed);
        if (changed) {
            EXPECT_EQ(grid().Row(), c.row + 1); // the row below
            EXPECT_EQ(grid().RowCount(), int(templ->columns.size()) + 2);
        }
    }
    // A new property for a column forgets its measured width.
    EXPECT_EQ(templ->columns[1].width, 120);
    ClearModalAnswers();
    answerChooser(u"tag");
    doubleClick(TformColumns::ColPropertyName, 2);
    EXPECT_EQ(templ->columns[1].width, 0);
    EXPECT_EQ(templ->columns[1].set, u"Identity");
}

TEST_F(ColumnsTest, ATypedLetterStartsTheChooserAndTheSetCellChangesTheSet) {
    answerChooser(u"width");
    current(1);
    key(Qt::Key_W);
    QApplication::processEvents();
    ASSERT_EQ(initialFilters.size(), 1u);
    EXPECT_EQ(initialFilters[0], u"w");
    EXPECT_EQ(templ->columns[0].name, u"Width");
    // The set cell opens the set chooser for the column's property; a mouse
    // opened chooser starts with no character.
    answerChooser(u"Dimensions");
    doubleClick(TformColumns::ColPropertySet, 1);
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[1], gui::TformPropertyChoose::PropertySet);
    EXPECT_EQ(initialFilters[1], u"");
    EXPECT_EQ(templ->columns[0].set, u"Dimensions");
    EXPECT_EQ(grid().Row(), 2) << "the current row moves one down";
}

TEST_F(ColumnsTest, AFailedChangeLeavesTheTemplateWholeAndSaysSo) {
    templ->columns[0].grouping = true;
    templ->columns[0].gradient.points = {predicate::Point({255, 0, 0, 255}, 1)};
    const std::string before = columnsXml(*templ);
    const size_t boxes = bound_host::host().message_boxes().size();
    // The change gets halfway (a column removed, another one altered) when
    // it fails.
    EXPECT_FALSE(page->changeColumns([](exporter::Columns& columns) {
        columns.items.erase(columns.items.begin());
        columns[0].name = u"X";
        throw std::runtime_error("out of room");
    }));
    EXPECT_EQ(columnsXml(*templ), before);
    EXPECT_FALSE(templ->needRefresh);
    const auto shown = bound_host::host().message_boxes();
    ASSERT_EQ(shown.size(), boxes + 1);
    EXPECT_EQ(shown.back().caption, gui::hostText("text.Error"));
    EXPECT_NE(shown.back().text.find(u"out of room"), std::u16string::npos)
        << win::wide_to_utf8(shown.back().text);
    // A gradient editor that fails changes nothing either.
    page->editGradient = [](exporter::Column& column) -> bool {
        column.gradient.points.clear();
        throw std::runtime_error("no colours");
    };
    GridEditorCell editor;
    editor.row = 1;
    editor.colId = TformColumns::ColColor;
    page->gridOnCustomEditor(page->grid, editor);
    EXPECT_FALSE(templ->needRefresh);
    EXPECT_EQ(columnsXml(*templ), before);
    EXPECT_EQ(bound_host::host().message_boxes().size(), boxes + 2);
}

TEST_F(ColumnsTest, TheColourCellDrawsTheGradientAndOpensItsEditor) {
    predicate::Gradient& gradient = templ->columns[0].gradient;
    gradient.points = {predicate::Point({255, 0, 0, 255}, 0),
                       predicate::Point({0, 0, 255, 255}, 1)};
    grid().setRow(3);
    QApplication::processEvents();
    const QImage image = viewport()->grab().toImage();
    const TRect r = grid().CellRect(grid().get_col_nr(TformColumns::ColColor), 1);
    const int width = r.Right - r.Left, cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    const int height = r.Bottom - r.Top > 20 ? 16 : r.Bottom - r.Top - 4;
    const int left = cx - (width - 6) / 2, right = cx + (width - 5) / 2;
    const int top = cy - height / 2, bottom = cy + (height + 1) / 2;
    // The grey frame on the bar's outermost pixels, red inside on the left
    // and blue on the right.
    EXPECT_EQ(pixel_color(image, left, cy), 0x808080);
    EXPECT_EQ(pixel_color(image, right - 1, cy), 0x808080);
    EXPECT_EQ(pixel_color(image, cx, top), 0x808080);
    EXPECT_EQ(pixel_color(image, cx, bottom - 1), 0x808080);
    EXPECT_NE(pixel_color(image, cx, top - 1), 0x808080);
    const auto red = [](int32_t c) { return c & 0xFF; };
    const auto blue = [](int32_t c) { return c >> 16 & 0xFF; };
    EXPECT_GT(red(pixel_color(image, left + 1, cy)), 240);
    EXPECT_LT(blue(pixel_color(image, left + 1, cy)), 100);
    EXPECT_GT(blue(pixel_color(image, right - 2, cy)), 240);
    EXPECT_LT(red(pixel_color(image, right - 2, cy)), 100);
    // A column without a gradient: the frame over a grey checkerboard.
    const TRect r2 = grid().CellRect(grid().get_col_nr(TformColumns::ColColor), 2);
    const int32_t empty = pixel_color(image, left + 1, (r2.Top + r2.Bottom) / 2);
    EXPECT_EQ(red(empty), blue(empty));
    EXPECT_EQ(pixel_color(image, left, (r2.Top + r2.Bottom) / 2), 0x808080);

    // A double click on the cell opens the editor of that column; accepting
    // marks the report out of date.
    int opened = 0;
    page->editGradient = [&](exporter::Column& column) {
        ++opened;
        EXPECT_EQ(column.name, u"B");
        column.gradient.type = predicate::GradientType::List;
        return true;
    };
    doubleClick(TformColumns::ColColor, 2);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(templ->needRefresh);
    EXPECT_EQ(templ->columns[1].gradient.type, predicate::GradientType::List);
    // On the add row nothing opens.
    doubleClick(TformColumns::ColColor, 4);
    EXPECT_EQ(opened, 1);
}

TEST_F(ColumnsTest, TheColourCellOpensTheGradientEditorOnTheColumnsValues) {
    open(bound_host::example("ifc4-fzk-haus.ifc"));
    readColumns(R"(<Columns><Column><Property Set="" Name="IsExternal"/></Column></Columns>)");
    page->updateView();
    SetHeadless(false);
    // The editor opens on the property's values (all of them "no" in the
    // house: a list of one point) and OK gives the gradient to the column.
    QueueModalAnswer([](const TModalWindow& w) {
        auto* d = dynamic_cast<gui::TformGradient*>(w.form);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->values.name, u"IsExternal");
        EXPECT_EQ(d->gradient.type, predicate::GradientType::List);
        d->gradient.points[0].color = predicate::toColor(0xFF0000FF);
        d->buttonOk->Click();
    });
    doubleClick(TformColumns::ColColor, 1);
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_TRUE(templ->needRefresh);
    EXPECT_EQ(columnsXml(*templ), "<Columns>\n"
                                  "    <Column>\n"
                                  "      <Property Set=\"\" Name=\"IsExternal\"/>\n"
                                  "      <Gradient Type=\"List\">\n"
                                  "        <Point Color=\"4278190335\" Text=\"no\"/>\n"
                                  "      </Gradient>\n"
                                  "    </Column>\n"
                                  "  </Columns>");
    // Cancel leaves it as it was.
    templ->needRefresh = false;
    const std::string before = columnsXml(*templ);
    QueueModalAnswer([](const TModalWindow& w) {
        auto* d = dynamic_cast<gui::TformGradient*>(w.form);
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->buttonClear->Widget(), Qt::LeftButton);
        EXPECT_TRUE(d->gradient.points.empty());
        d->buttonCancel->Click();
    });
    doubleClick(TformColumns::ColColor, 1);
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_FALSE(templ->needRefresh);
    EXPECT_EQ(columnsXml(*templ), before);
}

// The column a modal dialog was opened on may go while it is open: the
// dialog's answer then goes into no column, neither the freed one (the
// gradient editor's OK) nor the one that now stands at its row (the
// chooser's choice). The columns removed through the page as the report
// window's Delete removes them.
TEST_F(ColumnsTest, ADialogsAnswerForAColumnThatWentMeanwhileChangesNoColumn) {
    open(bound_host::example("ifc4-fzk-haus.ifc"));
    page->updateView();
    SetHeadless(false);
    QueueModalAnswer([this](const TModalWindow& w) {
        auto* d = dynamic_cast<gui::TformGradient*>(w.form);
        ASSERT_NE(d, nullptr);
        page->actionRemoveOnExecute();
        d->gradient.points = {predicate::Point({255, 0, 0, 255}, 0),
                              predicate::Point({0, 0, 255, 255}, 1)};
        d->buttonOk->Click();
    });
    doubleClick(TformColumns::ColColor, 2);
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"A", u"C"}));
    EXPECT_EQ(columnsXml(*templ), "<Columns>\n    " + columnXml("", "", "A") + "\n    " +
                                      columnXml("", "", "C") + "\n  </Columns>");

    // The chooser opened on A's name; A goes, C takes its row and keeps
    // its property.
    QueueModalAnswer([this](const TModalWindow& w) {
        auto* d = dynamic_cast<gui::TformPropertyChoose*>(w.form);
        ASSERT_NE(d, nullptr);
        page->actionRemoveOnExecute();
        d->filterEdit->SetText(u"Width");
        for (int row = 1; row < d->grid->RowCount(); ++row) {
            gui::Node* node = d->nodeOfRow(row);
            if (node && node->parent && node->parent->parent) {
                d->grid->select_node(node, false);
                break;
            }
        }
        d->buttonOk->Click();
    });
    doubleClick(TformColumns::ColPropertyName, 1);
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_EQ(columnsXml(*templ), "<Columns>\n    " + columnXml("", "", "C") + "\n  </Columns>");
}

TEST_F(ColumnsTest, UpdateColoursColoursTheSelectorsObjectsByTheColumn) {
    open(bound_host::example("ifc4-fzk-haus.ifc"));
    // The walls' IsExternal as a list: "yes" red, "no" blue.
    readColumns(R"(<Columns><Column><Property Set="" Name="IsExternal"/>
      <Gradient Type="List"><Point Color="4278190335" Text="yes"/>
      <Point Color="4294901760" Text="no"/></Gradient></Column></Columns>)");
    page->updateView();
    struct Case {
        const char* what;
        int row;
        predicate::Mode mode;
        bool coloured;
    };
    const Case cases[] = {
        {"the column over the whole model", 1, predicate::Mode::All, true},
        {"the add row", 2, predicate::Mode::All, false},
        {"a selector that matches nothing", 1, predicate::Mode::List, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        templ->selector.mode = c.mode;
        templ->selector.list.ids.clear();
        grid().setRow(c.row);
        bound_host::host().clear_call_log();
        pressButton(page->buttonUpdateColors);
        // Every object gets its default colour back first, the view is
        // redrawn once the batch is over.
        const auto calls = bound_host::hostCalls({"set_object_default_color", "set_object_color"});
        ASSERT_FALSE(calls.empty());
        EXPECT_NE(calls.front().find("set_object_default_color"), std::string::npos);
        EXPECT_EQ(bound_host::hostCalls({"set_object_default_color"}).size(), 1u);
        EXPECT_EQ(bound_host::hostCalls({"set_object_color"}).empty(), !c.coloured);
        EXPECT_EQ(bound_host::hostCalls({"invalidate"}).size(), 1u);
        EXPECT_EQ(objectsInfo.updateCounter, 0);
    }
    // Restore default colours: the whole model, one redraw.
    bound_host::host().clear_call_log();
    page->actionRestoreDefaultColorsOnExecute();
    EXPECT_EQ(bound_host::hostCalls({"set_object_default_color"}).size(), 1u);
    EXPECT_EQ(bound_host::hostCalls({"invalidate"}).size(), 1u);
    EXPECT_EQ(objectsInfo.updateCounter, 0);
}

TEST_F(ColumnsTest, MenuItemsAreTwoPixelsTaller) {
    TCanvas& canvas = *QV_standard_grid::bitmap().Canvas();
    int width = 150, height = 20;
    page->itemAdd->OnMeasureItem(page->itemAdd, canvas, width, height);
    EXPECT_EQ(height, 22);
    height = 20;
    page->itemSeparator->OnMeasureItem(page->itemSeparator, canvas, width, height);
    EXPECT_EQ(height, 20);
}

} // namespace gui_columns_test

// The property chooser over a property map of known entries (its texts the
// English language file's, through the stand-in host): filtering as the
// user types with highlighted matches, the property-set mode, the list
// without sets, ticks kept across rebuilds by what they show, sorting by a
// header click, and the modal entry points answered through the automation.
#include <QApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/qv_captionpanel.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_property_choose.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "plugin/settings.h"
#include "tests/common/gui_test_env.h"
#include "tests/plugin/plugin_host.h"

namespace gui_property_choose_test {

using gui::TformPropertyChoose;
using plugin_test::PluginTest;

struct Entry {
    const char16_t* set;
    const char16_t* name;
    const char16_t* value;
};

// Texts live as long as the program: the map keeps their pointers.
const Entry entries[] = {
    {u"Pset_WallCommon", u"IsExternal", u"yes"}, {u"Pset_WallCommon", u"Width", u"0.3"},
    {u"Dimensions", u"Width", u"300"},           {u"Dimensions", u"Height", u"2.7"},
    {u"Identity", u"Name", u"Wall 1"},           {u"Identity", u"Tag", u"W1"},
};

class ChooserTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        object->property_map.clear();
        for (const Entry& e : entries) {
            objects::Property p;
            p.set = e.set;
            p.name = e.name;
            p.value.internalSetValue(objects::Value::Text, 0, e.value);
            object->property_map.emplace(objects::PropertyKey(e.set, e.name), p);
        }
        settings().usePropertySets = true;
        settings().showAvailableProperties = false;
        settings().filterCaseSensitive = false;
        settings().filterWholeWords = false;
        settings().filterHighlightResults = true;
        settings().propertyWindowSortColumn = TformPropertyChoose::ColName;
        settings().propertyWindowSortAscending = true;
    }
    void TearDown() override {
        if (dialog) dialog->Free();
        dialog = nullptr;
        PluginTest::TearDown();
    }
    Settings& settings() { return *object->settings; }
    TformPropertyChoose& open(TformPropertyChoose::DialogMode mode,
                              const exporter::Property& initial = {}) {
        dialog = vcl_create<TformPropertyChoose>(object, mode, initial);
        return *dialog;
    }
    QV_tree_grid& grid() { return *dialog->grid; }
    GridCellData cell(int colId, int row) {
        const int col = grid().get_col_nr(colId);
        grid().getCellData(col, row, grid().CellRect(col, row));
        return grid().CellData();
    }
    // The rows as "name|set" (headings as their name).
    std::vector<std::u16string> rows() {
        std::vector<std::u16string> out;
        for (int row = 1; row < grid().RowCount(); ++row) {
            const gui::Node* node = dialog->nodeOfRow(row);
            if (!node) continue;
            out.push_back(node->parent && node->parent->parent ? node->name + u"|" + node->set
                                                               : node->name);
        }
        return out;
    }
    int rowOf(const std::u16string& name, const std::u16string& set) {
        for (int row = 1; row < grid().RowCount(); ++row) {
            const gui::Node* node = dialog->nodeOfRow(row);
            if (node && node->name == name && node->set == set) return row;
        }
        return -1;
    }
    void press(char16_t key) {
        char16_t k = key;
        dialog->gridOnKeyPress(&grid(), k);
    }
    void tick(int row) {
        GridCellData c = cell(TformPropertyChoose::ColCheck, row);
        dialog->gridOnCheckboxClick(&grid(), c);
    }

    TformPropertyChoose* dialog = nullptr;
};

TEST_F(ChooserTest, AllEntriesUnderTheirHeadingsSortedByName) {
    open(TformPropertyChoose::SingleProperty);
    EXPECT_EQ(rows(), (std::vector<std::u16string>{
                          u"Materials", u"Materials|", u"Properties", u"Height|Dimensions",
                          u"IsExternal|Pset_WallCommon", u"Name|Identity", u"Tag|Identity",
                          u"Width|Dimensions", u"Width|Pset_WallCommon"}));
    EXPECT_EQ(dialog->Caption(), u"Add column");
    // A heading in navy and bold; the first entry is selected, so OK is on.
    EXPECT_EQ(cell(TformPropertyChoose::ColName, 1).textColor, TColor(0x800000));
    EXPECT_TRUE(cell(TformPropertyChoose::ColName, 1).IsStateFlag(GCS_BOLD));
    EXPECT_NE(dialog->nodeOfRow()->parent->parent, nullptr);
    EXPECT_TRUE(dialog->buttonOk->Enabled());
}

TEST_F(ChooserTest, TypingWNarrowsAndHighlights) {
    open(TformPropertyChoose::SingleProperty);
    press(u'w');
    EXPECT_EQ(dialog->filterEdit->Text(), u"w");
    // The name or the set holds a w in either case (not the value: W1).
    const std::vector<std::u16string> expected = {u"Properties", u"IsExternal|Pset_WallCommon",
                                                  u"Width|Dimensions", u"Width|Pset_WallCommon"};
    EXPECT_EQ(rows(), expected);
    const int row = rowOf(u"Width", u"Pset_WallCommon");
    EXPECT_EQ(cell(TformPropertyChoose::ColName, row).text, u"\u0163<sl>W</sl>idth");
    EXPECT_EQ(cell(TformPropertyChoose::ColSet, row).text, u"\u0163Pset_<sl>W</sl>allCommon");
    // A set without a match is shown as it is.
    EXPECT_EQ(cell(TformPropertyChoose::ColSet, rowOf(u"Width", u"Dimensions")).text,
              u"Dimensions");
    EXPECT_EQ(dialog->panelFilter->Color(), TColor(0xB6F7FC));
    // Case-sensitive: only a small w, which none has.
    dialog->actionCaseSensitive->Execute();
    EXPECT_EQ(rows(), std::vector<std::u16string>{});
    EXPECT_EQ(cell(TformPropertyChoose::ColName, 1).cellType, gctEmptyText);
    dialog->actionCaseSensitive->Execute();
    // Backspace and Ctrl+Backspace in the grid edit the filter.
    press(u'i');
    EXPECT_EQ(rows(), (std::vector<std::u16string>{u"Properties", u"Width|Dimensions",
                                                   u"Width|Pset_WallCommon"}));
    press(u'\b');
    EXPECT_EQ(dialog->filterEdit->Text(), u"w");
    press(char16_t(127));
    EXPECT_EQ(dialog->filterEdit->Text(), u"");
    EXPECT_EQ(rows().size(), 9u);
    press(u'\b'); // nothing to remove
    EXPECT_EQ(dialog->filterEdit->Text(), u"");
}

TEST_F(ChooserTest, PropertySetModeListsOnlyTheSetsOfTheName) {
    exporter::Property width;
    width.set = u"Dimensions";
    width.name = u"Width";
    open(TformPropertyChoose::PropertySet, width);
    EXPECT_EQ(rows(), (std::vector<std::u16string>{u"Properties", u"Width|Dimensions",
                                                   u"Width|Pset_WallCommon"}));
    EXPECT_EQ(dialog->Caption(), u"Change property set: Width");
    dialog->formOnShow(dialog);
    EXPECT_EQ(dialog->nodeOfRow()->set, u"Dimensions"); // the initial property selected
    EXPECT_TRUE(cell(TformPropertyChoose::ColName, grid().Row()).IsStateFlag(GCS_BOLD));
    EXPECT_FALSE(cell(TformPropertyChoose::ColName, rowOf(u"Width", u"Pset_WallCommon"))
                     .IsStateFlag(GCS_BOLD));
}

TEST_F(ChooserTest, WithoutSetsEachNameOnceAndTheChoiceHasNoSet) {
    open(TformPropertyChoose::SingleProperty);
    dialog->checkUsePropertySets->SetChecked(false);
    dialog->checkUsePropertySetsOnClick(nullptr);
    EXPECT_FALSE(settings().usePropertySets);
    const auto shown = rows();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::u16string& r) { return r.rfind(u"Width|", 0) == 0; }),
              1);
    grid().select_node(dialog->nodeOfRow(rowOf(u"Width", u"Pset_WallCommon") > 0
                                             ? rowOf(u"Width", u"Pset_WallCommon")
                                             : rowOf(u"Width", u"Dimensions")),
                       false);
    const exporter::Property chosen = dialog->getCurrentProperty();
    EXPECT_EQ(chosen.name, u"Width");
    EXPECT_EQ(chosen.set, u"");
    EXPECT_EQ(grid().ColWidths(grid().get_col_nr(TformPropertyChoose::ColSet)), -1);
}

TEST_F(ChooserTest, TicksSurviveRebuildsAndOkReturnsThem) {
    open(TformPropertyChoose::MultipleProperties);
    EXPECT_EQ(dialog->Caption(), u"Add columns");
    // The header's box ticks everything.
    tick(0);
    EXPECT_EQ(dialog->headerCheckState, 1);
    EXPECT_EQ(dialog->checkedNodes.size(), 7u); // the materials and six properties
    // Unticking one entry makes its heading and the header mixed.
    tick(rowOf(u"Tag", u"Identity"));
    EXPECT_EQ(dialog->headerCheckState, 2);
    EXPECT_EQ(cell(TformPropertyChoose::ColCheck, 0).checkState, gcbMixed);
    // Rebuilds (a filter that hides ticked entries, a sort, back again)
    // free every node: the ticks stay and show again.
    for (char16_t k : {u'h', u'e', u'i'})
        press(k);
    EXPECT_EQ(rows(), (std::vector<std::u16string>{u"Properties", u"Height|Dimensions"}));
    EXPECT_EQ(cell(TformPropertyChoose::ColCheck, 2).checkState, gcbChecked);
    dialog->gridOnClickHead(&grid(), grid().get_col_nr(TformPropertyChoose::ColName), 0);
    press(char16_t(127));
    EXPECT_EQ(cell(TformPropertyChoose::ColCheck, rowOf(u"Width", u"Dimensions")).checkState,
              gcbChecked);
    EXPECT_EQ(cell(TformPropertyChoose::ColCheck, rowOf(u"Tag", u"Identity")).checkState,
              gcbUnchecked);
    std::vector<exporter::Property> list(1);
    dialog->copyCheckedProperties(list);
    ASSERT_EQ(list.size(), 6u);
    for (const auto& p : list)
        EXPECT_NE(p.name, u"Tag");
    // Unticking everything: OK gives the current entry alone, and a heading
    // row gives no choice.
    tick(0);
    tick(0);
    EXPECT_TRUE(dialog->checkedNodes.empty());
    grid().FocusCell(grid().get_col_nr(TformPropertyChoose::ColName), rowOf(u"Name", u"Identity"));
    dialog->copyCheckedProperties(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, u"Name");
    grid().FocusCell(grid().get_col_nr(TformPropertyChoose::ColName), 1);
    dialog->setButtonsState();
    EXPECT_FALSE(dialog->buttonOk->Enabled());
}

TEST_F(ChooserTest, HeaderClicksSortAndTheNextDialogKeepsTheOrder) {
    open(TformPropertyChoose::SingleProperty);
    const int nameCol = grid().get_col_nr(TformPropertyChoose::ColName);
    dialog->gridOnClickHead(&grid(), nameCol, 0); // the sort column: turned round
    EXPECT_FALSE(settings().propertyWindowSortAscending);
    EXPECT_EQ(rows()[3], u"Width|Dimensions"); // equal names keep their order
    dialog->gridOnClickHead(&grid(), grid().get_col_nr(TformPropertyChoose::ColSet), 0);
    EXPECT_EQ(settings().propertyWindowSortColumn, TformPropertyChoose::ColSet);
    dialog->Free();
    dialog = nullptr;
    open(TformPropertyChoose::SingleProperty);
    // By set, descending: Pset_WallCommon, Identity, Dimensions.
    EXPECT_EQ(rows()[3], u"IsExternal|Pset_WallCommon");
    EXPECT_EQ(rows().back(), u"Width|Dimensions");
}

TEST_F(ChooserTest, EntryPointsChangeOnlyOnOk) {
    SetHeadless(false);
    exporter::Property property;
    property.name = u"Old";
    QueueModalAnswer([](const TModalWindow& w) {
        auto* d = dynamic_cast<TformPropertyChoose*>(w.form);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->filterEdit->Text(), u"t"); // the key starts the filter
        d->buttonCancel->Click();
    });
    EXPECT_FALSE(TformPropertyChoose::getProperty(object, property, u't'));
    EXPECT_EQ(property.name, u"Old");
    QueueModalAnswer([](const TModalWindow& w) {
        auto* d = dynamic_cast<TformPropertyChoose*>(w.form);
        ASSERT_NE(d, nullptr);
        d->filterEdit->SetText(u"height");
        d->buttonOk->Click();
    });
    EXPECT_TRUE(TformPropertyChoose::getProperty(object, property, 0));
    EXPECT_EQ(property.name, u"Height");
    EXPECT_EQ(property.set, u"Dimensions");
    EXPECT_EQ(property.value, u"2.7");
    std::vector<exporter::Property> list;
    QueueModalAnswer([](const TModalWindow& w) {
        auto* d = dynamic_cast<TformPropertyChoose*>(w.form);
        ASSERT_NE(d, nullptr);
        GridCellData c;
        c.row = 0;
        c.checkState = gcbUnchecked;
        d->gridOnCheckboxClick(d->grid, c);
        d->buttonOk->Click();
    });
    EXPECT_TRUE(TformPropertyChoose::getMultipleProperties(object, list));
    EXPECT_EQ(list.size(), 7u);
    ClearModalAnswers();
}

} // namespace gui_property_choose_test

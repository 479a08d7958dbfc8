// The property chooser over a property map of known entries (its texts the
// English language file's, through the stand-in host), driven as a user
// drives it, with keys and clicks on its buttons, cells and menu entries:
// filtering as the user types with highlighted matches, the filter's
// switches and its popup menu kept in the settings, the property-set mode,
// the list without sets, ticks kept across rebuilds by what they show,
// sorting by a header click, the check boxes' captions, Esc, and the modal
// entry points answered through the automation.
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/color_contrast.h"
#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "grids/qv_tree_grid.h"
#include "gui/gui_property_choose.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/win/code_page.h"
#include "plugin/settings.h"
#include "tests/common/focus_walk.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"
#include "tests/plugin/plugin_host.h"

namespace gui_property_choose_test {

using gui::TformPropertyChoose;
using plugin_test::PluginTest;
using Rows = std::vector<std::u16string>;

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
        settings().singleLineProperty = true;
        settings().propertyWindowSortColumn = TformPropertyChoose::ColName;
        settings().propertyWindowSortAscending = true;
    }
    void TearDown() override {
        ClearModalAnswers();
        SetHeadless(true);
        if (dialog) dialog->Free();
        dialog = nullptr;
        PluginTest::TearDown();
    }
    Settings& settings() { return *object->settings; }
    // The dialog made and shown (not modal, so that the test's keys and
    // clicks reach it).
    TformPropertyChoose& open(TformPropertyChoose::DialogMode mode,
                              const exporter::Property& initial = {}) {
        if (dialog) dialog->Free();
        dialog = vcl_create<TformPropertyChoose>(object, mode, initial);
        dialog->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog->Widget()));
        return *dialog;
    }
    QV_tree_grid& grid() { return *dialog->grid; }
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
    // The rows as "name|set" (headings as their name).
    Rows rows() {
        Rows out;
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
    // A key typed while the list has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        x_keys::click(grid().ScrollArea(), key, modifiers);
        QApplication::processEvents();
    }
    void type(const char* text) {
        QTest::keyClicks(grid().ScrollArea(), text);
        QApplication::processEvents();
    }
    void click(QWidget* widget, QPoint point = {}) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, point.isNull() ? widget->rect().center() : point);
        QApplication::processEvents();
    }
    void click(TControl* control) { click(control->Widget()); }
    void clickCell(int colId, int row) { click(viewport(), at(colId, row)); }
    // The grid's popup menu, opened with the right button, and its entry
    // with that caption chosen.
    void chooseFromMenu(const std::u16string& caption) {
        SetHeadless(false);
        bool found = false;
        QueueModalAnswer([&](const TModalWindow& w) {
            auto* menu = qobject_cast<QMenu*>(w.window);
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->text().section(u'\t', 0, 0) == QString::fromStdU16String(caption)) {
                    found = true;
                    a->trigger();
                }
            menu->close();
        });
        // Through the window, as the window system delivers it (a context
        // menu request follows the press); on row 1 and 2 by turns, so that
        // two clicks in a row are never taken for a double click.
        const int row = 1 + menuClicks++ % 2;
        QTest::mouseClick(dialog->Widget()->windowHandle(), Qt::RightButton, {},
                          viewport()->mapTo(dialog->Widget(), at(TformPropertyChoose::ColName, row)));
        QApplication::processEvents();
        EXPECT_TRUE(found) << "no menu entry for the caption";
        SetHeadless(true);
    }
    std::vector<exporter::Property> ticked() {
        std::vector<exporter::Property> list;
        dialog->copyCheckedProperties(list);
        return list;
    }

    TformPropertyChoose* dialog = nullptr;
    int menuClicks = 0;
};

TEST_F(ChooserTest, AllEntriesUnderTheirHeadingsSortedByName) {
    open(TformPropertyChoose::SingleProperty);
    EXPECT_EQ(rows(), (Rows{u"Materials", u"Materials|", u"Properties", u"Height|Dimensions",
                            u"IsExternal|Pset_WallCommon", u"Name|Identity", u"Tag|Identity",
                            u"Width|Dimensions", u"Width|Pset_WallCommon"}));
    EXPECT_EQ(dialog->Caption(), u"Add column");
    // A heading in navy and bold; the first entry is selected, so OK is on.
    EXPECT_EQ(cell(TformPropertyChoose::ColName, 1).textColor, TColor(0x800000));
    EXPECT_TRUE(cell(TformPropertyChoose::ColName, 1).IsStateFlag(GCS_BOLD));
    EXPECT_NE(dialog->nodeOfRow()->parent->parent, nullptr);
    EXPECT_TRUE(dialog->buttonOk->Enabled());
}

// The headings read in every theme: in the light one navy, in the dark one
// a colour that stands out from the row (measured on the window's pixels:
// the highest contrast of a pixel of the name cell with the colour most
// common on its pixel row).
TEST_F(ChooserTest, TheHeadingsReadInEveryTheme) {
    for (const viewer::GuiTheme theme : {viewer::DarkTheme, viewer::LightTheme}) {
        SCOPED_TRACE(theme == viewer::DarkTheme ? "dark" : "light");
        bound_host::host().set_gui_theme(theme);
        open(TformPropertyChoose::SingleProperty);
        QApplication::processEvents();
        const QImage image = viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const int row : {1, 3}) {
            ASSERT_NE(dialog->nodeOfRow(row), nullptr);
            const int col = grid().get_col_nr(TformPropertyChoose::ColName);
            TRect r = grid().CellRect(col, row);
            // The name only, right of the tree's lines and box.
            r.Left += grid().GetNodeOffset(grid().getNode(row), true) + 2;
            double best = 1;
            for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
                std::map<QRgb, int> counts;
                for (int x = r.Left + 1; x < r.Right - 1; ++x)
                    ++counts[image.pixel(x, y)];
                const QRgb back = std::max_element(counts.begin(), counts.end(),
                                                   [](const auto& a, const auto& b) {
                                                       return a.second < b.second;
                                                   })->first;
                const auto windows = [](QRgb c) {
                    return uint32_t(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
                };
                for (int x = r.Left + 1; x < r.Right - 1; ++x)
                    best = std::max(best, contrast_ratio(windows(image.pixel(x, y)), windows(back)));
            }
            EXPECT_GE(best, 4.5) << row;
        }
        if (theme == viewer::LightTheme) {
            EXPECT_EQ(cell(TformPropertyChoose::ColName, 3).textColor, TColor(0x800000));
        }
    }
}

// The filter's switches ("Aa", "ab", the highlight, single line) and its
// clear button read in every theme: the highest contrast of a pixel of the
// button with the colour most common on it (what is behind the picture) is
// at least 4.5, in the dark theme too, where grey ink on the dark panel
// reached about 1.6.
TEST_F(ChooserTest, TheFilterSwitchesReadInEveryTheme) {
    const auto windows = [](QRgb c) { return uint32_t(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16); };
    for (const viewer::GuiTheme theme : {viewer::DarkTheme, viewer::LightTheme}) {
        SCOPED_TRACE(theme == viewer::DarkTheme ? "dark" : "light");
        bound_host::host().set_gui_theme(theme);
        open(TformPropertyChoose::SingleProperty);
        QApplication::processEvents();
        for (QV_custom_button* button : {dialog->buttonClearFilter, dialog->buttonCaseSensitive,
                                         dialog->buttonWholeWords, dialog->buttonHighlightFilter,
                                         dialog->buttonSingleLine}) {
            const QImage image =
                button->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            std::map<QRgb, int> counts;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ++counts[image.pixel(x, y)];
            const QRgb back = std::max_element(counts.begin(), counts.end(), [](const auto& a,
                                                                                const auto& b) {
                                  return a.second < b.second;
                              })->first;
            double best = 1;
            for (const auto& [color, count] : counts)
                best = std::max(best, contrast_ratio(windows(color), windows(back)));
            EXPECT_GE(best, 4.5) << win::wide_to_utf8(button->Hint());
        }
    }
}

TEST_F(ChooserTest, TypingWNarrowsAndHighlights) {
    open(TformPropertyChoose::SingleProperty);
    type("w");
    EXPECT_EQ(dialog->filterEdit->Text(), u"w");
    // The name or the set holds a w in either case (not the value: W1).
    const Rows expected = {u"Properties", u"IsExternal|Pset_WallCommon", u"Width|Dimensions",
                           u"Width|Pset_WallCommon"};
    EXPECT_EQ(rows(), expected);
    const int row = rowOf(u"Width", u"Pset_WallCommon");
    EXPECT_EQ(cell(TformPropertyChoose::ColName, row).text, u"\u0163<sl>W</sl>idth");
    EXPECT_EQ(cell(TformPropertyChoose::ColSet, row).text, u"\u0163Pset_<sl>W</sl>allCommon");
    // A set without a match is shown as it is.
    EXPECT_EQ(cell(TformPropertyChoose::ColSet, rowOf(u"Width", u"Dimensions")).text,
              u"Dimensions");
    EXPECT_EQ(dialog->panelFilter->Color(), TColor(0xB6F7FC));
    // Case-sensitive: only a small w, which none has.
    click(dialog->buttonCaseSensitive);
    EXPECT_EQ(rows(), Rows{});
    EXPECT_EQ(cell(TformPropertyChoose::ColName, 1).cellType, gctEmptyText);
    click(dialog->buttonCaseSensitive);
    // Backspace and Ctrl+Backspace in the grid edit the filter.
    type("i");
    EXPECT_EQ(rows(), (Rows{u"Properties", u"Width|Dimensions", u"Width|Pset_WallCommon"}));
    press(Qt::Key_Backspace);
    EXPECT_EQ(dialog->filterEdit->Text(), u"w");
    press(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(dialog->filterEdit->Text(), u"");
    EXPECT_EQ(rows().size(), 9u);
    press(Qt::Key_Backspace); // nothing to remove
    EXPECT_EQ(dialog->filterEdit->Text(), u"");
    EXPECT_NE(dialog->panelFilter->Color(), TColor(0xB6F7FC));
    // Ctrl+Backspace in the filter edit empties it too; so does the clear button.
    QTest::keyClicks(dialog->filterEdit->Widget(), "dim");
    EXPECT_EQ(rows().size(), 3u);
    x_keys::click(dialog->filterEdit->Widget(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(dialog->filterEdit->Text(), u"");
    type("dim");
    click(dialog->buttonClearFilter);
    EXPECT_EQ(dialog->filterEdit->Text(), u"");
}

TEST_F(ChooserTest, AHeadingShowsItsMatchesHighlightedInBoldNavy) {
    open(TformPropertyChoose::SingleProperty);
    if (!dialog->buttonHighlightFilter->Down()) click(dialog->buttonHighlightFilter);
    type("er"); // IsExternal
    ASSERT_FALSE(rows().empty());
    const int row = rowOf(u"Properties", u"");
    ASSERT_GT(row, 0);
    const GridCellData heading = cell(TformPropertyChoose::ColName, row);
    EXPECT_EQ(heading.text, u"\u0163Prop<sl>er</sl>ties");
    EXPECT_TRUE(heading.IsStateFlag(GCS_BOLD));
    EXPECT_EQ(heading.textColor, TColor(0x800000)); // navy
    // Without highlighting the heading is its plain name.
    click(dialog->buttonHighlightFilter);
    EXPECT_EQ(cell(TformPropertyChoose::ColName, row).text, u"Properties");
}

// The filter's switches, clicked as a user clicks them, against what the
// list shows: the rows left and the marked texts of one of them.
TEST_F(ChooserTest, TheFilterSwitchesDecideTheRowsAndTheirHighlights) {
    open(TformPropertyChoose::SingleProperty);
    struct Case {
        const char* filter;
        bool caseSensitive, wholeWords, highlight;
        Rows rows;
        const char16_t *name, *set;       // the row whose cells are checked
        const char16_t *nameText, *setText; // their texts
    };
    const Case cases[] = {
        {"wall", false, false, true,
         {u"Properties", u"IsExternal|Pset_WallCommon", u"Width|Pset_WallCommon"},
         u"Width", u"Pset_WallCommon", u"Width", u"\u0163Pset_<sl>Wall</sl>Common"},
        {"Wall", true, false, true,
         {u"Properties", u"IsExternal|Pset_WallCommon", u"Width|Pset_WallCommon"},
         u"IsExternal", u"Pset_WallCommon", u"IsExternal", u"\u0163Pset_<sl>Wall</sl>Common"},
        {"wall", true, false, true, {}, nullptr, nullptr, nullptr, nullptr},
        {"wall", false, true, true, {}, nullptr, nullptr, nullptr, nullptr},
        {"width", false, true, true,
         {u"Properties", u"Width|Dimensions", u"Width|Pset_WallCommon"},
         u"Width", u"Dimensions", u"\u0163<sl>Width</sl>", u"Dimensions"},
        {"width", false, true, false,
         {u"Properties", u"Width|Dimensions", u"Width|Pset_WallCommon"},
         u"Width", u"Dimensions", u"Width", u"Dimensions"},
        {"e*l", false, false, true,
         {u"Materials", u"Materials|", u"Properties", u"IsExternal|Pset_WallCommon",
          u"Width|Pset_WallCommon"},
         u"IsExternal", u"Pset_WallCommon", u"\u0163Is<sl>External</sl>",
         u"\u0163Ps<sl>et_Wal</sl>lCommon"},
        {"am", false, false, true, {u"Properties", u"Name|Identity"}, u"Name", u"Identity",
         u"\u0163N<sl>am</sl>e", u"Identity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        for (auto [button, down] : {std::pair{dialog->buttonCaseSensitive, c.caseSensitive},
                                    {dialog->buttonWholeWords, c.wholeWords},
                                    {dialog->buttonHighlightFilter, c.highlight}})
            if (button->Down() != down) click(button);
        press(Qt::Key_Backspace, Qt::ControlModifier);
        type(c.filter);
        EXPECT_EQ(rows(), c.rows);
        if (c.name) {
            const int row = rowOf(c.name, c.set);
            EXPECT_EQ(cell(TformPropertyChoose::ColName, row).text, c.nameText);
            EXPECT_EQ(cell(TformPropertyChoose::ColSet, row).text, c.setText);
        }
        EXPECT_EQ(settings().filterCaseSensitive, c.caseSensitive);
        EXPECT_EQ(settings().filterWholeWords, c.wholeWords);
        EXPECT_EQ(settings().filterHighlightResults, c.highlight);
    }
}

// The grid's popup menu holds the same actions as the buttons: each entry
// turns its setting round, shows it on its button, and the next dialog
// opens with it.
TEST_F(ChooserTest, ThePopupMenuEntriesWorkAsTheButtons) {
    open(TformPropertyChoose::SingleProperty);
    struct Case {
        const char16_t* caption;
        bool Settings::*setting;
        QV_custom_button* TformPropertyChoose::*button;
    };
    const Case cases[] = {
        {u"Match case", &Settings::filterCaseSensitive, &TformPropertyChoose::buttonCaseSensitive},
        {u"Whole words", &Settings::filterWholeWords, &TformPropertyChoose::buttonWholeWords},
        {u"Highlight filter results", &Settings::filterHighlightResults,
         &TformPropertyChoose::buttonHighlightFilter},
        {u"Single line", &Settings::singleLineProperty, &TformPropertyChoose::buttonSingleLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption, c.caption + std::char_traits<char16_t>::length(c.caption)));
        const bool before = settings().*c.setting;
        chooseFromMenu(c.caption);
        EXPECT_EQ(settings().*c.setting, !before);
        EXPECT_EQ((dialog->*c.button)->Down(), !before);
        click(dialog->*c.button); // and back with the button
        EXPECT_EQ(settings().*c.setting, before);
        chooseFromMenu(c.caption);
    }
    EXPECT_FALSE(grid().OneLineList); // single line off now
    // Clear filter.
    type("dim");
    chooseFromMenu(u"Clear filter");
    EXPECT_EQ(dialog->filterEdit->Text(), u"");
    // The next dialog shows the switches as left.
    open(TformPropertyChoose::SingleProperty);
    EXPECT_TRUE(dialog->buttonCaseSensitive->Down());
    EXPECT_TRUE(dialog->buttonWholeWords->Down());
    EXPECT_FALSE(dialog->buttonHighlightFilter->Down());
    EXPECT_FALSE(dialog->buttonSingleLine->Down());
    EXPECT_FALSE(grid().OneLineList);
}

// With "Single line" off a name, a set or a value wider than its column
// wraps, and its row grows to hold its lines, in the chooser as it runs
// (modally, opened by a typed letter): the row of the long entry is at least
// two lines high, and the name's ink reaches its second line.
TEST_F(ChooserTest, WithSingleLineOffLongTextsWrapAndTheirRowsGrow) {
    objects::Property p;
    p.set = u"AC_Equantity_Allgemeiner_Raumstempel";
    p.name = u"Gesamtlaenge Raumumfassung der Wand im Erdgeschoss";
    p.value.internalSetValue(objects::Value::Text, 0, u"/examples/ifc/ifc4-fzk-haus-with-a-long-name.ifc");
    object->property_map.emplace(objects::PropertyKey(p.set, p.name), p);
    settings().singleLineProperty = true;
    SetHeadless(false);
    bool answered = false;
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* d = dynamic_cast<TformPropertyChoose*>(w.form);
        ASSERT_NE(d, nullptr);
        answered = true;
        QApplication::processEvents();
        QV_tree_grid& list = *d->grid;
        int row = -1;
        for (int r = 1; r < list.RowCount(); ++r)
            if (d->nodeOfRow(r) && d->nodeOfRow(r)->name == p.name) row = r;
        ASSERT_GT(row, 0);
        const int line = list.RowHeights(1);
        EXPECT_EQ(list.RowHeights(row), line) << "one line while single line is on";
        QTest::mouseClick(d->buttonSingleLine->Widget(), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_FALSE(settings().singleLineProperty);
        EXPECT_GE(list.RowHeights(row), 2 * line - 4) << "the row holds the wrapped lines";
        // The name's ink below its first line.
        const QImage image =
            list.ScrollArea()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const TRect r = list.CellRect(list.get_col_nr(TformPropertyChoose::ColName), row);
        const QRgb back = image.pixel(r.Right - 3, r.Bottom - 3);
        int inked = 0;
        for (int y = r.Top + line; y < r.Bottom - 1; ++y)
            for (int x = r.Left + list.GetNodeOffset(list.getNode(row), true) + 2; x < r.Right - 2; ++x)
                if (image.pixel(x, y) != back) ++inked;
        EXPECT_GT(inked, 20) << "the name goes on on its next line";
        d->buttonCancel->Click();
    });
    exporter::Property work;
    TformPropertyChoose::getProperty(object, work, u'g');
    SetHeadless(true);
    EXPECT_TRUE(answered);
}

TEST_F(ChooserTest, PropertySetModeListsOnlyTheSetsOfTheName) {
    exporter::Property width;
    width.set = u"Dimensions";
    width.name = u"Width";
    open(TformPropertyChoose::PropertySet, width);
    EXPECT_EQ(rows(), (Rows{u"Properties", u"Width|Dimensions", u"Width|Pset_WallCommon"}));
    EXPECT_EQ(dialog->Caption(), u"Change property set: Width");
    EXPECT_EQ(dialog->nodeOfRow()->set, u"Dimensions"); // the initial property selected
    EXPECT_TRUE(cell(TformPropertyChoose::ColName, grid().Row()).IsStateFlag(GCS_BOLD));
    EXPECT_FALSE(cell(TformPropertyChoose::ColName, rowOf(u"Width", u"Pset_WallCommon"))
                     .IsStateFlag(GCS_BOLD));
}

// An entry that a column of the template shows already wears the glass
// highlight: the first column of its name decides, by its set.
TEST_F(ChooserTest, EntriesAColumnShowsAlreadyWearTheGlass) {
    object->current_template->columns.add(
        std::make_unique<exporter::Column>(u"Dimensions", u"Width", exporter::Type::Property));
    object->current_template->columns.add(
        std::make_unique<exporter::Column>(u"Pset_WallCommon", u"Width", exporter::Type::Property));
    open(TformPropertyChoose::SingleProperty);
    const struct {
        const char16_t* name;
        const char16_t* set;
        bool glass;
    } cases[] = {
        {u"Width", u"Dimensions", true},
        {u"Width", u"Pset_WallCommon", false}, // the first Width column is of another set
        {u"Height", u"Dimensions", false},
        {u"Name", u"Identity", false}, // the template's Name column is of its own set
    };
    const auto glass = [this](int row) {
        std::vector<bool> flags;
        for (int col : {TformPropertyChoose::ColName, TformPropertyChoose::ColSet,
                        TformPropertyChoose::ColValue, TformPropertyChoose::ColUnit})
            flags.push_back(cell(col, row).IsStateFlag(GCS_GLASS));
        return flags;
    };
    for (const auto& c : cases) {
        const int row = rowOf(c.name, c.set);
        ASSERT_GT(row, 0);
        EXPECT_EQ(glass(row), std::vector<bool>(4, c.glass)) << win::wide_to_utf8(c.name);
    }
    EXPECT_FALSE(cell(TformPropertyChoose::ColName, 1).IsStateFlag(GCS_GLASS)); // a heading
}

TEST_F(ChooserTest, WithoutSetsEachNameOnceAndTheChoiceHasNoSet) {
    open(TformPropertyChoose::SingleProperty);
    click(dialog->checkUsePropertySets);
    EXPECT_FALSE(settings().usePropertySets);
    const auto shown = rows();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::u16string& r) { return r.rfind(u"Width|", 0) == 0; }),
              1);
    const int width = std::max(rowOf(u"Width", u"Pset_WallCommon"), rowOf(u"Width", u"Dimensions"));
    clickCell(TformPropertyChoose::ColName, width);
    const exporter::Property chosen = dialog->getCurrentProperty();
    EXPECT_EQ(chosen.name, u"Width");
    EXPECT_EQ(chosen.set, u"");
    EXPECT_EQ(grid().ColWidths(grid().get_col_nr(TformPropertyChoose::ColSet)), -1);
}

TEST_F(ChooserTest, TicksSurviveRebuildsAndOkReturnsThem) {
    open(TformPropertyChoose::MultipleProperties);
    EXPECT_EQ(dialog->Caption(), u"Add columns");
    // The header's box ticks everything.
    clickCell(TformPropertyChoose::ColCheck, 0);
    EXPECT_EQ(cell(TformPropertyChoose::ColCheck, 0).checkState, gcbChecked);
    EXPECT_EQ(ticked().size(), 7u); // the materials and six properties
    // Unticking one entry makes its heading and the header mixed.
    clickCell(TformPropertyChoose::ColCheck, rowOf(u"Tag", u"Identity"));
    EXPECT_EQ(cell(TformPropertyChoose::ColCheck, 0).checkState, gcbMixed);
    // Rebuilds (a filter that hides ticked entries, a sort, back again)
    // free every node: the ticks stay and show again.
    type("hei");
    EXPECT_EQ(rows(), (Rows{u"Properties", u"Height|Dimensions"}));
    EXPECT_EQ(cell(TformPropertyChoose::ColCheck, 2).checkState, gcbChecked);
    clickCell(TformPropertyChoose::ColName, 0);
    press(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(cell(TformPropertyChoose::ColCheck, rowOf(u"Width", u"Dimensions")).checkState,
              gcbChecked);
    EXPECT_EQ(cell(TformPropertyChoose::ColCheck, rowOf(u"Tag", u"Identity")).checkState,
              gcbUnchecked);
    std::vector<exporter::Property> list = ticked();
    ASSERT_EQ(list.size(), 6u);
    for (const auto& p : list)
        EXPECT_NE(p.name, u"Tag");
    // Unticking everything: OK gives the current entry alone, and a heading
    // row gives no choice.
    clickCell(TformPropertyChoose::ColCheck, 0);
    clickCell(TformPropertyChoose::ColCheck, 0);
    EXPECT_EQ(cell(TformPropertyChoose::ColCheck, 0).checkState, gcbUnchecked);
    clickCell(TformPropertyChoose::ColName, rowOf(u"Name", u"Identity"));
    list = ticked();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, u"Name");
    clickCell(TformPropertyChoose::ColName, 1);
    EXPECT_FALSE(dialog->buttonOk->Enabled());
}

// The list opens on its check column, and typing there goes to the filter:
// a space typed as part of the filter text is the filter's, never a tick of
// the row the filter left current. Space ticks a row once the user has moved
// to it, or while there is no filter to type into.
TEST_F(ChooserTest, ASpaceTypedIntoTheFilterTicksNothing) {
    for (const char16_t* name : {u"Net Area", u"NetSideArea", u"GrossArea"}) {
        objects::Property p;
        p.set = u"BaseQuantities";
        p.name = name;
        object->property_map.emplace(objects::PropertyKey(p.set, p.name), p);
    }
    open(TformPropertyChoose::MultipleProperties);
    ASSERT_EQ(grid().getCurrentColId(), TformPropertyChoose::ColCheck);
    const auto tickedRows = [this] {
        Rows out;
        for (int row = 1; row < grid().RowCount(); ++row) {
            const gui::Node* node = dialog->nodeOfRow(row);
            if (node && !node->first_child &&
                cell(TformPropertyChoose::ColCheck, row).checkState == gcbChecked)
                out.push_back(node->name);
        }
        return out;
    };
    type("net area");
    EXPECT_EQ(dialog->filterEdit->Text(), u"net area");
    EXPECT_EQ(rows(), (Rows{u"Properties", u"Net Area|BaseQuantities"}));
    press(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(tickedRows(), Rows{}) << "the space ticked a row";
    // Moved to with the keys, the row is the one Space ticks; typing on
    // after that is the filter's again.
    type("net");
    press(Qt::Key_Down);
    const gui::Node* current = dialog->nodeOfRow();
    ASSERT_NE(current, nullptr);
    const std::u16string moved = current->name;
    press(Qt::Key_Space);
    EXPECT_EQ(tickedRows(), Rows{moved});
    EXPECT_EQ(dialog->filterEdit->Text(), u"net");
    type("s a");
    EXPECT_EQ(dialog->filterEdit->Text(), u"nets a");
    // Without a filter Space ticks the current row.
    press(Qt::Key_Backspace, Qt::ControlModifier);
    press(Qt::Key_Down);
    type("g");
    press(Qt::Key_Backspace);
    current = dialog->nodeOfRow();
    ASSERT_NE(current, nullptr);
    const std::u16string shown = current->name;
    press(Qt::Key_Space);
    EXPECT_EQ(dialog->filterEdit->Text(), u"");
    const Rows now = tickedRows();
    EXPECT_NE(std::find(now.begin(), now.end(), shown), now.end());
}

// The filter line is drawn in a larger font than the rest of the dialog.
TEST_F(ChooserTest, TheFilterLineHasTheLargerFont) {
    open(TformPropertyChoose::MultipleProperties);
    EXPECT_EQ(dialog->filterEdit->Widget()->font().pixelSize(), 13);
    EXPECT_EQ(dialog->panelFilterLabel->Widget()->font().pixelSize(), 13);
    EXPECT_NE(dialog->checkUsePropertySets->Widget()->font().pixelSize(), 13);
}

TEST_F(ChooserTest, HeaderClicksSortAndTheNextDialogKeepsTheOrder) {
    open(TformPropertyChoose::SingleProperty);
    clickCell(TformPropertyChoose::ColName, 0); // the sort column: turned round
    EXPECT_FALSE(settings().propertyWindowSortAscending);
    EXPECT_EQ(rows()[3], u"Width|Dimensions"); // equal names keep their order
    clickCell(TformPropertyChoose::ColSet, 0);
    EXPECT_EQ(settings().propertyWindowSortColumn, TformPropertyChoose::ColSet);
    open(TformPropertyChoose::SingleProperty);
    // By set, descending: Pset_WallCommon, Identity, Dimensions.
    EXPECT_EQ(rows()[3], u"IsExternal|Pset_WallCommon");
    EXPECT_EQ(rows().back(), u"Width|Dimensions");
}

// Each check box is as wide as its caption wants, in English and in the
// longer Polish, and the second stands right after the first; neither
// reaches the OK button.
TEST_F(ChooserTest, TheCheckBoxesKeepTheirWholeCaptions) {
    for (const char16_t* language : {u"en", u"pl"}) {
        bound_host::host().set_language(language);
        restart();
        open(TformPropertyChoose::MultipleProperties);
        QCheckBox* first = dialog->checkUsePropertySets->CheckBox();
        QCheckBox* second = dialog->checkShowAvailableProp->CheckBox();
        EXPECT_GE(first->width(), first->sizeHint().width());
        EXPECT_GE(second->width(), second->sizeHint().width());
        EXPECT_GT(second->x(), first->x() + first->width());
        EXPECT_LT(second->x() - (first->x() + first->width()), 20);
        EXPECT_GE(first->x(), dialog->buttonSingleLine->Left() + dialog->buttonSingleLine->Width());
        EXPECT_LT(second->x() + second->width(), dialog->buttonOk->Left());
        dialog->Free();
        dialog = nullptr;
    }
    bound_host::host().set_language(u"en");
}

// A keyboard user walks the dialog with Tab: the list, the filter, the two
// check boxes, OK and Cancel, each looking different while it has the focus.
TEST_F(ChooserTest, TabWalksTheDialogAndTheFocusedControlShowsIt) {
    open(TformPropertyChoose::MultipleProperties);
    const std::vector<focus_walk::Stop> stops = focus_walk::walk(dialog->Widget());
    const std::vector<QWidget*> expected = {
        grid().ScrollArea(),        dialog->filterEdit->Widget(),
        dialog->checkUsePropertySets->Widget(), dialog->checkShowAvailableProp->Widget(),
        dialog->buttonOk->Widget(), dialog->buttonCancel->Widget()};
    std::vector<QWidget*> reached;
    for (const focus_walk::Stop& stop : stops) {
        reached.push_back(stop.widget);
        EXPECT_TRUE(stop.shown) << stop.kind;
        EXPECT_TRUE(stop.marked) << stop.kind << " " << reached.size();
    }
    EXPECT_EQ(reached, expected);
}

// Esc closes the dialog as its Cancel button does, wherever the focus is.
TEST_F(ChooserTest, EscClosesTheDialog) {
    SetHeadless(false);
    for (const char* focus : {"list", "filter"}) {
        auto escape = [focus](const TModalWindow& w) {
            auto* d = dynamic_cast<TformPropertyChoose*>(w.form);
            ASSERT_NE(d, nullptr);
            QWidget* target = std::string(focus) == "list" ? d->grid->ScrollArea()
                                                           : d->filterEdit->Widget();
            target->setFocus();
            x_keys::click(target, Qt::Key_Escape);
            EXPECT_EQ(d->ModalResult(), mrCancel) << focus;
        };
        exporter::Property property;
        property.name = u"Old";
        QueueModalAnswer(escape);
        EXPECT_FALSE(TformPropertyChoose::getProperty(object, property, 0)); // "Change column"
        EXPECT_EQ(property.name, u"Old");
        std::vector<exporter::Property> list;
        QueueModalAnswer(escape);
        EXPECT_FALSE(TformPropertyChoose::getMultipleProperties(object, list)); // "Add columns"
    }
}

// A grid of several properties draws its check boxes whether or not the
// report window was ever made: the plug-in lends them.
TEST_F(ChooserTest, TheTicksAreDrawnWithoutTheReportWindow) {
    EXPECT_EQ(object->report_window, nullptr);
    open(TformPropertyChoose::MultipleProperties);
    clickCell(TformPropertyChoose::ColCheck, 0);
    const QImage image = viewport()->grab().toImage();
    const QImage checked = object->checkbox_images->Picture(1);
    const TRect box = grid().CellRect(grid().get_col_nr(TformPropertyChoose::ColCheck), 2);
    // The picture centred in the cell, pixel for pixel where it is opaque.
    const int x0 = (box.Left + box.Right - 16) / 2, y0 = (box.Top + box.Bottom - 16) / 2;
    int opaque = 0, same = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (checked.pixelColor(x, y).alpha() == 255) {
                ++opaque;
                same += image.pixelColor(x0 + x, y0 + y) == checked.pixelColor(x, y);
            }
    EXPECT_GT(opaque, 50);
    EXPECT_GE(same * 10, opaque * 9);
}

TEST_F(ChooserTest, EntryPointsChangeOnlyOnOk) {
    SetHeadless(false);
    exporter::Property property;
    property.name = u"Old";
    QueueModalAnswer([this](const TModalWindow& w) {
        auto* d = dynamic_cast<TformPropertyChoose*>(w.form);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->filterEdit->Text(), u"t"); // the key starts the filter
        click(d->buttonCancel);
    });
    EXPECT_FALSE(TformPropertyChoose::getProperty(object, property, u't'));
    EXPECT_EQ(property.name, u"Old");
    QueueModalAnswer([this](const TModalWindow& w) {
        auto* d = dynamic_cast<TformPropertyChoose*>(w.form);
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->filterEdit->Widget(), "height");
        click(d->buttonOk);
    });
    EXPECT_TRUE(TformPropertyChoose::getProperty(object, property, 0));
    EXPECT_EQ(property.name, u"Height");
    EXPECT_EQ(property.set, u"Dimensions");
    EXPECT_EQ(property.value, u"2.7");
    std::vector<exporter::Property> list;
    QueueModalAnswer([this](const TModalWindow& w) {
        auto* d = dynamic_cast<TformPropertyChoose*>(w.form);
        ASSERT_NE(d, nullptr);
        const TRect r = d->grid->CellRect(d->grid->get_col_nr(TformPropertyChoose::ColCheck), 0);
        click(d->grid->ScrollArea()->viewport(),
              QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        // Enter in the list is OK.
        x_keys::click(d->grid->ScrollArea(), Qt::Key_Return);
    });
    EXPECT_TRUE(TformPropertyChoose::getMultipleProperties(object, list));
    EXPECT_EQ(list.size(), 7u);
}

// A click on a filter switch leaves the focus in the filter: the keys typed
// next still reach it ("Do", a click on the switch, "ors": "Doors").
TEST_F(ChooserTest, AClickOnAFilterSwitchLeavesTheKeysToTheFilter) {
    open(TformPropertyChoose::SingleProperty);
    dialog->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog->Widget()));
    for (QV_custom_button* button : {dialog->buttonCaseSensitive, dialog->buttonWholeWords}) {
        SCOPED_TRACE(button == dialog->buttonCaseSensitive ? "Aa" : "ab");
        const bool down = button->Down();
        click(dialog->filterEdit);
        x_keys::click(dialog->filterEdit->Widget(), Qt::Key_Backspace, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "Do");
        click(button);
        EXPECT_NE(button->Down(), down);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), "ors");
        QApplication::processEvents();
        EXPECT_EQ(dialog->filterEdit->Text(), u"Doors");
        click(button);
    }
}

// A double click chooses only on a cell of an entry: on a header (which
// sorts), on the fixed column or on a check box the current entry stays
// where it was and the dialog stays open.
TEST_F(ChooserTest, ADoubleClickChoosesOnlyOnAnEntrysCell) {
    struct Case {
        const char* where;
        TformPropertyChoose::DialogMode mode;
        int colId;
        bool header; // else the row of Height
        bool chooses;
    };
    const Case cases[] = {
        {"name header", TformPropertyChoose::SingleProperty, TformPropertyChoose::ColName, true,
         false},
        {"fixed column", TformPropertyChoose::SingleProperty, TformPropertyChoose::ColNone, false,
         false},
        {"entry's name", TformPropertyChoose::SingleProperty, TformPropertyChoose::ColName, false,
         true},
        {"check box", TformPropertyChoose::MultipleProperties, TformPropertyChoose::ColCheck, false,
         false},
        {"entry's value", TformPropertyChoose::MultipleProperties, TformPropertyChoose::ColValue,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        exporter::Property width;
        width.set = u"Dimensions";
        width.name = u"Width";
        open(c.mode, width);
        clickCell(TformPropertyChoose::ColName, rowOf(u"Width", u"Dimensions"));
        ASSERT_TRUE(dialog->buttonOk->Enabled());
        const int row = c.header ? 0 : rowOf(u"Height", u"Dimensions");
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(c.colId, row));
        QApplication::processEvents();
        EXPECT_EQ(dialog->ModalResult(), c.chooses ? mrOk : mrNone);
    }
}

} // namespace gui_property_choose_test

// The gradient editor over value sets made here (texts are compared with the
// host's text of their keys): a gradient without points filled from
// numbers or texts, OK and Cancel of the modal entry point, removing,
// inserting, moving and sorting points checked against the gradient, the
// predefined and random colours, values and texts typed into the grid with
// real keys, the colour picker appending a point, the swatches in pixels,
// and the gradient menu's button and separators doing nothing.
#include "gui/gui_gradient.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "controls/qv_custom_button.h"
#include "controls/qv_line_edit.h"
#include "controls/qv_number_edit.h"
#include "grids/qv_tree_grid.h"
#include "gui/predicate_panel.h"
#include "gui/tool_bar.h"
#include "gui/tool_pictures.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/image_list.h"
#include "report/predicate/selector.h"
#include "tests/common/edit_keys.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/menu_answer.h"
#include "tests/common/menu_click.h"
#include "tests/common/picture_find.h"
#include "tests/common/x_keys.h"
#include "tests/plugin/plugin_host.h"

namespace gui_gradient_test {

using gui::TformGradient;
using plugin_test::PluginTest;
using predicate::GradientType;

// The set takes numbers in any order and keeps them in its own, so {12, 3, 7} and {3, 7, 12} fill
// a gradient alike. The name is what the dialog's caption shows after the dash, here "Width".
objects::Values numbers(std::initializer_list<double> list) {
    objects::Values values;
    values.name = u"Width";
    for (double x : list) {
        objects::Value v;
        v.internalSetValue(objects::Value::Real, x, nullptr);
        values.values.insert(v);
    }
    return values;
}

// The texts live as long as the program (values keep their pointers).
objects::Values texts(std::initializer_list<const char16_t*> list) {
    objects::Values values;
    values.name = u"Name";
    for (const char16_t* t : list) {
        objects::Value v;
        // A text value passes 0 as its number; only the pointer carries content. String literals
        // meet the lifetime rule above, a local buffer would not.
        v.internalSetValue(objects::Value::Text, 0, t);
        values.values.insert(v);
    }
    return values;
}

// The colour is packed as the constants below: alpha in the top byte, then blue, green and red.
// For a list gradient pass Point::NoValue as the value and give a text.
predicate::Point point(uint32_t color, double value, const char16_t* text = u"") {
    return predicate::Point(predicate::toColor(color), value, text);
}

// The points as "value|text|colour" lines.
std::vector<std::string> dump(const predicate::Gradient& g) {
    // Numbers come out with the six decimals of std::to_string, so 2.5 in opaque green reads
    // "2.500000||FF00FF00", and a point without a number begins with "-". Each UTF-16 unit is
    // narrowed to one char, so only ASCII texts can be compared this way; others go through
    // utf8(). A line longer than 119 characters is cut.
    std::vector<std::string> out;
    for (const predicate::Point& p : g.points) {
        char line[120];
        std::snprintf(line, sizeof line, "%s|%s|%08X",
                      p.value == predicate::Point::NoValue ? "-" : std::to_string(p.value).c_str(),
                      std::string(p.text.begin(), p.text.end()).c_str(),
                      predicate::colorValue(p.color));
        out.push_back(line);
    }
    return out;
}

// Packed as 0xAABBGGRR: Red has its 255 in the lowest byte, and Yellow, 0xFF00FFFF, is red plus
// green. This is the reverse of Qt's QRgb, which matters where a test compares pixels.
constexpr uint32_t Red = 0xFF0000FF, Green = 0xFF00FF00, Blue = 0xFFFF0000, Yellow = 0xFF00FFFF,
                   White = 0xFFFFFFFF;

// Shared by all the gradient tests. A test sets up the gradient, calls open(), drives the dialog
// with keys and clicks, then reads the same gradient back: a dialog made by open() edits the
// fixture's gradient directly, without OK. The modal entry point is different, there only OK
// brings the changes back.
class GradientTest : public PluginTest {
public:
    // The dialog goes first, while the plugin host and the gradient it works on still exist.
    // Answers and the headless flag are reset here because several tests turn headless off and
    // leave it so, and a failed ASSERT can end a test before its own clean-up.
    void TearDown() override {
        close();
        ClearModalAnswers();
        SetHeadless(true);
        PluginTest::TearDown();
    }
    // Replaces a dialog left from an earlier call, so a test can loop over cases. The gradient
    // must be prepared before the call, as an empty one is filled from the values when the dialog
    // is made. The window is shown without a modal loop, and the events are processed so that it
    // is laid out before cells are measured.
    TformGradient& open(const objects::Values& v) {
        close();
        dialog = vcl_create<TformGradient>(gradient, v, selector);
        dialog->Show();
        QApplication::processEvents();
        return *dialog;
    }
    // Clearing the pointer makes a second call harmless: a test may close the dialog itself and
    // TearDown still calls this.
    void close() {
        if (dialog) dialog->Free();
        dialog = nullptr;
    }
    QV_tree_grid& grid() { return *dialog->grid; }
    QWidget* viewport() { return grid().ScrollArea()->viewport(); }
    // The grid fills one cell record of its own on request; returning it by value keeps the result
    // of one call apart from the next. The column is given by its id and turned into its present
    // position.
    GridCellData cell(int colId, int row) {
        const int col = grid().get_col_nr(colId);
        grid().getCellData(col, row, grid().CellRect(col, row));
        return grid().CellData();
    }
    // The middle of the cell, in the coordinates of viewport(), which is the widget such clicks
    // must be sent to.
    QPoint at(int colId, int row) {
        const TRect r = grid().CellRect(grid().get_col_nr(colId), row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // The window is activated before the grid takes the focus, since Qt gives keyboard focus only
    // within the active window. Tests that press a shortcut without calling current() call this
    // first.
    void focus() {
        dialog->Widget()->activateWindow();
        grid().SetFocus();
        QApplication::processEvents();
    }
    // Events are processed before returning, so the caller can check the effect of the key on the
    // next line.
    void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        x_keys::click(target, k, modifiers);
        QApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        key(grid().Widget(), k, modifiers);
    }
    // The cell made current with the arrow keys.
    void current(int row, int colId = TformGradient::ColValue) {
        focus();
        // Only the column is set directly; the row stays where it is and is then reached by real
        // arrow keys, which need the focus in the grid.
        grid().FocusCell(grid().get_col_nr(colId), grid().Row());
        // At most 30 steps: if the row stops moving, the loop ends and the check below fails
        // instead of the test hanging.
        for (int step = 0; step < 30 && grid().Row() != row; ++step)
            key(grid().Row() < row ? Qt::Key_Down : Qt::Key_Up);
        // An ASSERT in a helper leaves only the helper, so the test goes on after a failure here.
        ASSERT_EQ(grid().Row(), row);
        // Brings the actions' Enabled up to date with the new row, before a test reads it or
        // presses a shortcut such as Delete.
        idle();
    }
    // The step the application takes before it waits for events: the
    // actions' OnUpdate.
    static void idle() { Application()->Idle(); }
    // The gradient's type chosen in its combo box with the arrow keys.
    static void chooseType(TformGradient& d, GradientType type) {
        // Home goes to the first entry, then Down is pressed until the dialog's gradient has the
        // type, at most once per entry. The types passed on the way are really selected, so they
        // must not change the points either. Static, because the modal tests call it on a dialog
        // the fixture does not own.
        QComboBox* combo = d.comboType->ComboBox();
        combo->setFocus();
        x_keys::click(combo, Qt::Key_Home);
        for (int step = 0; step < combo->count() && d.gradient.type != type; ++step)
            x_keys::click(combo, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(d.gradient.type, type);
    }
    // QTest aims at the middle of the widget when no position is given. This is a real press and
    // release, unlike Click(), which calls the control's handler directly.
    static void click(TControl* control) {
        QTest::mouseClick(control->Widget(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The gradient menu opened by a press on its button and the entry of
    // that item clicked in it.
    void chooseFromMenu(TMenuItem* item) {
        // Menus are answered from the queue only with headless off, and the answer must be queued
        // before the press, because the menu is handled while the press is being processed.
        SetHeadless(false);
        bool answered = false;
        QueueModalAnswer([&](const TModalWindow& w) {
            // Should another window come up, the ASSERT leaves the answer early, "answered" stays
            // false and the check after the press fails too.
            auto* menu = qobject_cast<QMenu*>(w.window);
            ASSERT_NE(menu, nullptr);
            answered = true;
            menu_click::clickEntry(menu, item->MenuIndex());
        });
        QTest::mouseClick(dialog->buttonGradientMenu->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
        EXPECT_TRUE(answered);
        // The queued answer holds references to this function's locals, so one that was not used
        // must be dropped before they go out of scope.
        ClearModalAnswers();
        SetHeadless(true);
    }

    // The dialog made by open() refers to this object, so tests may read it after each key, and it
    // has to outlive the dialog.
    predicate::Gradient gradient;
    predicate::Selector selector;
    // Made by open() and freed by close(). The modal tests lend it the dialog of execute() so that
    // current() and key() work there, and set it back to null before the answer ends, since that
    // dialog is not the fixture's to free.
    TformGradient* dialog = nullptr;
};

TEST_F(GradientTest, AnEmptyGradientIsFilledFromTheValues) {
    struct Case {
        const char* what;
        objects::Values values;
        GradientType type;
        std::vector<std::string> points;
    };
    // Of numbers only the ends become points: {12, 3, 7} gives 3 and 12, and 7 is dropped. A
    // single number gives one point, and each text gives its own. New points have no colour,
    // printed as 00000000.
    const std::vector<Case> cases = {
        {"numbers",
         numbers({12, 3, 7}),
         GradientType::Continuous,
         {"3.000000||00000000", "12.000000||00000000"}},
        {"one number", numbers({5}), GradientType::Continuous, {"5.000000||00000000"}},
        {"texts in the set's order",
         texts({u"wall", u"door", u"roof"}),
         GradientType::List,
         {"-|door|00000000", "-|roof|00000000", "-|wall|00000000"}},
        {"no values", objects::Values{}, GradientType::List, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this reset the points of the previous case would still be there, and a gradient
        // with points is not filled.
        gradient = predicate::Gradient();
        open(c.values);
        EXPECT_EQ(gradient.type, c.type);
        EXPECT_EQ(dump(gradient), c.points);
        // The combo box lists the types in the order of the enumeration, so the index and the
        // enumerator's number are the same.
        EXPECT_EQ(dialog->comboType->ItemIndex(), int(c.type));
        // Two rows more than points: the header above them and the add row below.
        EXPECT_EQ(grid().RowCount(), int(c.points.size()) + 2);
        // A list gradient's values are typed as texts.
        EXPECT_EQ(grid().getColEditors(TformGradient::ColValue),
                  c.type == GradientType::List ? static_cast<TWinControl*>(dialog->editText)
                                               : static_cast<TWinControl*>(dialog->editNumber));
        EXPECT_EQ(dialog->gradientBox->Visible(), c.type != GradientType::List);
    }
    // The dialog of the last case is still open, and its value set has no name, so nothing follows
    // the dash.
    EXPECT_EQ(dialog->Caption(), gui::hostText("text.GradientEditor") + u" - ");
}

TEST_F(GradientTest, CellsShowValuesTextsAndTheAddRow) {
    // Three points take rows 1 to 3, row 0 is the header and row 4 the add row. The inner value is
    // 2.5 and not the even 5, which shows that opening the dialog leaves given values as they are.
    gradient.points = {point(Red, 0), point(Green, 2.5), point(Blue, 10)};
    open(numbers({0, 10}));
    EXPECT_EQ(dialog->Caption(), gui::hostText("text.GradientEditor") + u" - Width");
    EXPECT_EQ(cell(TformGradient::ColValue, 0).text, gui::hostText("column.Value"));
    EXPECT_EQ(cell(TformGradient::ColValue, 1).text, u"0");
    EXPECT_EQ(cell(TformGradient::ColValue, 2).text, u"2.5");
    // A continuous gradient's inner value is computed: grey, not typed.
    EXPECT_EQ(cell(TformGradient::ColValue, 2).textColor, TColor(0x808080));
    EXPECT_TRUE(cell(TformGradient::ColValue, 2).IsStateFlag(GCS_EDITOR_OFF));
    EXPECT_EQ(cell(TformGradient::ColValue, 3).textColor, clNone);
    EXPECT_EQ(cell(TformGradient::ColNone, 1).text, u"");
    EXPECT_EQ(cell(TformGradient::ColColor, 4).text, gui::hostText("text.PlusAdd"));
    EXPECT_EQ(cell(TformGradient::ColColor, 4).textColor, TColor(0x808080));
    // Discreet: "<=" before each point, every value typed.
    chooseType(*dialog, GradientType::Discreet);
    EXPECT_EQ(gradient.type, GradientType::Discreet);
    EXPECT_EQ(cell(TformGradient::ColNone, 2).text, u"<=");
    EXPECT_EQ(cell(TformGradient::ColNone, 4).text, u"");
    EXPECT_EQ(cell(TformGradient::ColValue, 2).textColor, clNone);
    // The points are not converted by a change of type.
    chooseType(*dialog, GradientType::List);
    // Index 1 is the middle point: it still has its number and an empty text, although a list
    // gradient looks at texts.
    EXPECT_EQ(dump(gradient)[1], "2.500000||FF00FF00");
    EXPECT_FALSE(dialog->gradientBox->Visible());
}

// The pixels are compared in the points' byte order without alpha, so red is 0x0000FF and blue
// 0xFF0000. Row 3 is the add row, marked by -1.
TEST_F(GradientTest, SwatchesShowThePointsColours) {
    gradient.points = {point(Red, 0), point(Blue, 10)};
    open(numbers({0, 10}));
    QApplication::processEvents();
    // Grabbing the viewport, not the whole grid, lets the cell rectangles serve directly as
    // positions in the picture.
    const QImage image = viewport()->grab().toImage();
    for (int row : {1, 2, 3}) {
        const TRect r = grid().CellRect(grid().get_col_nr(TformGradient::ColColor), row);
        const int32_t centre = pixel_color(image, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        const int32_t expected = row == 1 ? 0x0000FF : row == 2 ? 0xFF0000 : -1;
        if (expected >= 0)
            EXPECT_EQ(centre, expected) << row;
        else // the add row: its text, no swatch
            EXPECT_NE(centre, 0x0000FF);
    }
}

// The modal dialog edits a copy: inside an answer the changes are seen in d->gradient, while the
// fixture's gradient changes only when execute() returns true.
TEST_F(GradientTest, ExecuteWritesBackOnlyOnOk) {
    gradient.points = {point(Red, 0), point(Blue, 10)};
    const objects::Values values = numbers({0, 10});
    // With headless off, each execute() below takes one queued answer, which plays the user and
    // has to end the dialog with a button. TearDown turns headless on again.
    SetHeadless(false);
    // Cancel after clearing the points and colouring the host's view.
    QueueModalAnswer([](const TModalWindow& w) {
        auto* d = dynamic_cast<TformGradient*>(w.form);
        ASSERT_NE(d, nullptr);
        click(d->buttonClear);
        click(d->buttonUpdateColors);
        EXPECT_TRUE(d->gradient.points.empty());
        d->buttonCancel->Click();
    });
    EXPECT_FALSE(TformGradient::execute(gradient, values, selector));
    EXPECT_EQ(dump(gradient),
              (std::vector<std::string>{"0.000000||FF0000FF", "10.000000||FFFF0000"}));
    // OK gives back type, points and text map.
    QueueModalAnswer([](const TModalWindow& w) {
        auto* d = dynamic_cast<TformGradient*>(w.form);
        ASSERT_NE(d, nullptr);
        chooseType(*d, GradientType::List);
        // The text is set past the grid, so the map from text to colour has to be rebuilt by hand;
        // otherwise the look-up of "x" after OK would have no entry to find.
        d->gradient.points[1].text = u"x";
        d->gradient.updateColorMap();
        d->buttonOk->Click();
    });
    EXPECT_TRUE(TformGradient::execute(gradient, values, selector));
    EXPECT_EQ(gradient.type, GradientType::List);
    // Point 1 was the blue one. Looking it up by text, not by index, shows that the map came back
    // together with the points.
    EXPECT_EQ(predicate::colorValue(gradient.getListColorForText(u"x")), Blue);
}

TEST_F(GradientTest, RemoveKeepsTheValuesUntilTheyAreSpreadAgain) {
    gradient.points = {point(Red, 0), point(Green, 25), point(Blue, 50), point(Yellow, 75),
                       point(White, 100)};
    open(numbers({0, 100}));
    // Row 3 is the third point, 50, because row 0 is the header. After Delete the other four keep
    // 0, 25, 75 and 100: removal alone does not spread them.
    current(3);
    key(Qt::Key_Delete);
    std::vector<double> values;
    for (const auto& p : gradient.points)
        values.push_back(p.value);
    EXPECT_EQ(values, (std::vector<double>{0, 25, 75, 100}));
    // Four points, the header and the add row.
    EXPECT_EQ(grid().RowCount(), 6);
    // Insert before the second point: spread evenly again.
    current(2);
    key(Qt::Key_Insert);
    values.clear();
    for (const auto& p : gradient.points)
        values.push_back(p.value);
    // Five points between 0 and 100 are 100 / 4 = 25 apart. The new one took index 1, the place of
    // the point that was current, and moved that point down.
    EXPECT_EQ(values, (std::vector<double>{0, 25, 50, 75, 100}));
    EXPECT_TRUE(predicate::isNoColor(gradient.points[1].color));
    // Insert on the add row appends.
    current(grid().RowCount() - 1);
    key(Qt::Key_Insert);
    // The add row has no point to insert before, so the new one goes to the end.
    EXPECT_EQ(gradient.points.size(), 6u);
    // Remove on the add row removes nothing.
    current(grid().RowCount() - 1);
    key(Qt::Key_Delete);
    EXPECT_EQ(gradient.points.size(), 6u);
}

TEST_F(GradientTest, MovingSwapsPointsAndTheRowFollows) {
    // A discreet gradient keeps the typed value of each point, so a swap moves value and colour
    // together; it can also be sorted, which the end of the test needs.
    gradient.type = GradientType::Discreet;
    gradient.points = {point(Red, 1), point(Green, 2), point(Blue, 3)};
    open(numbers({1, 3}));
    struct Case {
        int row;
        Qt::Key key;
        std::vector<std::string> points;
        int rowAfter;
    };
    // The cases build on each other, so their order matters. Up on the first row and Down on the
    // last change nothing. Down on row 1 turns 1, 2, 3 into 2, 1, 3, then Up on row 3 makes it 2,
    // 3, 1, and the current row goes with the point that moved.
    const Case cases[] = {
        {1, Qt::Key_Up, {"1.000000||FF0000FF", "2.000000||FF00FF00", "3.000000||FFFF0000"}, 1},
        {1, Qt::Key_Down, {"2.000000||FF00FF00", "1.000000||FF0000FF", "3.000000||FFFF0000"}, 2},
        {3, Qt::Key_Down, {"2.000000||FF00FF00", "1.000000||FF0000FF", "3.000000||FFFF0000"}, 3},
        {3, Qt::Key_Up, {"2.000000||FF00FF00", "3.000000||FFFF0000", "1.000000||FF0000FF"}, 2},
    };
    for (const Case& c : cases) {
        current(c.row);
        key(c.key, Qt::ControlModifier);
        // The key is Ctrl with an arrow; a plain arrow would only change the row.
        EXPECT_EQ(dump(gradient), c.points) << c.row;
        EXPECT_EQ(grid().Row(), c.rowAfter) << c.row;
    }
    // Sorting a discreet gradient orders by value.
    key(Qt::Key_1, Qt::AltModifier);
    // Sorting starts from 2, 3, 1 as the last case left it, so the order seen here comes from the
    // sort.
    EXPECT_EQ(dump(gradient), (std::vector<std::string>{"1.000000||FF0000FF", "2.000000||FF00FF00",
                                                        "3.000000||FFFF0000"}));
}

TEST_F(GradientTest, AListSortedOrInsertedIntoFindsEachTextsColour) {
    // Sorting moves every point here and inserting then shifts "b" and "c" by one, so a map
    // holding old positions would return the wrong colours. The order goes from c, a, b to a, b,
    // c, and then to a, a new point, b, c.
    gradient.type = GradientType::List;
    gradient.points = {point(Red, predicate::Point::NoValue, u"c"),
                       point(Green, predicate::Point::NoValue, u"a"),
                       point(Blue, predicate::Point::NoValue, u"b")};
    // The points were assigned directly, so the map is built here before the dialog uses it.
    gradient.updateColorMap();
    open(texts({u"a", u"b", u"c"}));
    current(1);
    key(Qt::Key_1, Qt::AltModifier);
    ASSERT_EQ(gradient.points[0].text, u"a");
    current(2);
    key(Qt::Key_Insert);
    // The colours are the ones given at the start: each has to follow its text, not its row.
    for (auto [text, color] : {std::pair{u"a", Green}, {u"b", Blue}, {u"c", Red}})
        EXPECT_EQ(predicate::colorValue(gradient.getListColorForText(text)), color)
            << std::string(text, text + 1);
}

// The user's locale for collation while a test runs (LC_ALL), put back after.
class UserLocale {
public:
    // The old value is copied into a string, because the pointer from getenv may no longer be
    // valid once setenv changes the variable. Only the environment is changed; setlocale is not
    // called, so code that reads LC_ALL sees the name while the process locale stays.
    explicit UserLocale(const char* name) {
        if (const char* before = std::getenv("LC_ALL")) before_ = before;
        ::setenv("LC_ALL", name, 1);
    }
    // A variable that was not set is removed, not set to an empty text: the two are different
    // states for whoever asks for it next.
    ~UserLocale() {
        if (before_)
            ::setenv("LC_ALL", before_->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }

private:
    // Empty when LC_ALL was not set at all, which differs from holding an empty string.
    std::optional<std::string> before_;
};

// Needed for texts beyond ASCII: narrowing unit by unit, as dump() does, would turn U+0141 into
// 0x41, a plain "A".
std::string utf8(const UnicodeString& text) {
    QString q = QString::fromUtf16(text.data(), qsizetype(text.size()));
    return q.toStdString();
}

TEST_F(GradientTest, SortingAListByKeysFollowsTheUsersCollation) {
    // The pairs to watch are "Drewno" and "drewno", which differ only in case, and the word with
    // the stroked L, which by code number would come after every other word here.
    const std::vector<const char16_t*> texts_ = {u"Drewno", u"Marmur",     u"beton", u"drewno",
                                                 u"stal",   u"\u0141upek", u""};
    // The order of the user's own locale, as the C library collates it.
    const locale_t polish = newlocale(LC_COLLATE_MASK, "pl_PL.UTF-8", locale_t(0));
    ASSERT_NE(polish, locale_t(0)) << "the locale pl_PL.UTF-8 is missing (scripts/setup makes it)";
    std::vector<std::string> expected;
    // Empty texts are kept out of the collation and put in front afterwards, so their place does
    // not depend on the C library.
    for (const char16_t* t : texts_)
        if (*t) expected.push_back(utf8(t));
    std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
        return strcoll_l(a.c_str(), b.c_str(), polish) < 0;
    });
    // Only after the sort, whose comparison uses the locale on each call.
    freelocale(polish);
    expected.insert(expected.begin(), ""); // empty texts first
    // The stroked L sorts with L, case decides only between equal words.
    ASSERT_EQ(expected, (std::vector<std::string>{"", "beton", "drewno", "Drewno", "\xC5\x81upek",
                                                  "Marmur", "stal"}));

    for (const char* locale : {"pl_PL.UTF-8", "C"}) {
        // Set before the dialog is opened and restored at the end of the pass, after close(), so
        // the dialog lives entirely under this locale.
        UserLocale user(locale);
        gradient.type = GradientType::List;
        gradient.points.clear();
        // Counting up gives each text a colour of its own, so the check at the end can tell any
        // two points apart.
        uint32_t color = 0xFF000001;
        for (const char16_t* t : texts_)
            gradient.points.push_back(point(color++, predicate::Point::NoValue, t));
        gradient.updateColorMap();
        // The sort reorders the gradient's own points, so the pairs of text and colour are kept in
        // a copy.
        const predicate::Gradient before = gradient;
        // The gradient already has points, so the single value here is not used to fill it.
        open(texts({u"beton"}));
        current(1);
        key(Qt::Key_1, Qt::AltModifier); // Sort
        std::vector<std::string> sorted;
        for (const predicate::Point& p : gradient.points)
            sorted.push_back(utf8(p.text));
        // Without a collation of its own (the C locale) the order of texts
        // shown to people gives the same order here.
        EXPECT_EQ(sorted, expected) << locale;
        // Each text keeps its colour.
        for (const predicate::Point& p : before.points)
            EXPECT_EQ(predicate::colorValue(gradient.getListColorForText(p.text)),
                      predicate::colorValue(p.color))
                << locale << " " << utf8(p.text);
        // The dialog has to go before LC_ALL is put back and before the next pass clears the
        // points it refers to.
        close();
    }
}

TEST_F(GradientTest, TheBarStandsWithinItsMargins) {
    gradient.type = GradientType::Continuous;
    gradient.points = {point(Red, 0), point(Blue, 10)};
    open(numbers({0, 10}));
    TPaintBox* bar = dialog->gradientBox;
    TControl* panel = dialog->panelGradient;
    ASSERT_TRUE(bar->Visible());
    // The positions below are relative to the panel, so Left is the margin itself.
    EXPECT_TRUE(bar->AlignWithMargins());
    // 3 pixels from the panel's sides and bottom, 3 under the grid.
    EXPECT_EQ(bar->Left(), 3);
    // 3 pixels on each side make the 6.
    EXPECT_EQ(bar->Width(), panel->Width() - 6);
    EXPECT_EQ(bar->Top() + bar->Height(), panel->Height() - 3);
    EXPECT_EQ(bar->Height(), 18);
    EXPECT_EQ(grid().Top() + grid().Height(), bar->Top() - 3);
    // In pixels: the bar's grey frame starts 3 pixels in; the edge column
    // is the panel's own colour.
    const QImage shot = panel->Widget()->grab().toImage();
    // Half the height keeps the samples away from the frame's top and bottom lines.
    const int y = bar->Top() + bar->Height() / 2;
    // The mask drops the alpha byte. x = 3 is the first column of the bar, as checked above.
    EXPECT_EQ(shot.pixelColor(3, y).rgb() & 0xFFFFFF, 0x808080u);
    EXPECT_NE(shot.pixelColor(0, y).rgb() & 0xFFFFFF, 0x808080u);
    // Qt's order has red in the high byte, so 0xFF0000 is the red of the first point: the colours
    // must not spill into the margin.
    EXPECT_NE(shot.pixelColor(1, y).rgb() & 0xFFFFFF, 0xFF0000u);
}

TEST_F(GradientTest, UpdateFromModelRefillsValuesOrTextsAndKeepsColours) {
    struct Case {
        const char* what;
        GradientType type;
        std::vector<predicate::Point> points;
        objects::Values values;
        std::vector<std::string> expected;
    };
    // In the first case the ends become 2 and 8 and the inner point (2 + 8) / 2 = 5. When there
    // are fewer values than points, the points left over keep what they had, 9 or "z". When there
    // are more, points are appended without a colour. A point's colour stays with its position, so
    // the first keeps red whatever text it gets.
    const std::vector<Case> cases = {
        {"continuous: the ends from the values, the rest spread",
         GradientType::Continuous,
         {point(Red, 0), point(Green, 0), point(Blue, 0)},
         numbers({2, 8, 5}),
         {"2.000000||FF0000FF", "5.000000||FF00FF00", "8.000000||FFFF0000"}},
        {"one value: the first point takes it",
         GradientType::Discreet,
         {point(Red, 1), point(Blue, 9)},
         numbers({4}),
         {"4.000000||FF0000FF", "9.000000||FFFF0000"}},
        {"list: texts in the set's order, further points keep theirs",
         GradientType::List,
         {point(Red, predicate::Point::NoValue, u"x"),
          point(Green, predicate::Point::NoValue, u"y"),
          point(Blue, predicate::Point::NoValue, u"z")},
         texts({u"b", u"a"}),
         {"-|a|FF0000FF", "-|b|FF00FF00", "-|z|FFFF0000"}},
        {"list with more values: points appended",
         GradientType::List,
         {point(Red, predicate::Point::NoValue, u"x")},
         texts({u"b", u"a"}),
         {"-|a|FF0000FF", "-|b|00000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gradient = predicate::Gradient();
        gradient.type = c.type;
        gradient.points = c.points;
        open(c.values);
        // Ctrl+M reaches the dialog only when its window is active, and this test does not go
        // through current().
        focus();
        key(Qt::Key_M, Qt::ControlModifier);
        EXPECT_EQ(gradient.type, c.type);
        EXPECT_EQ(dump(gradient), c.expected);
        EXPECT_EQ(grid().RowCount(), int(c.expected.size()) + 2);
    }
    // From the last case, whose red point changed from "x" to "a": the colour is found under the
    // new text, so the map was rebuilt with the points.
    EXPECT_EQ(predicate::colorValue(gradient.getListColorForText(u"a")), Red);
}

TEST_F(GradientTest, ActionsAreEnabledByTheCurrentPoint) {
    gradient.type = GradientType::Discreet;
    gradient.points = {point(Red, 1), point(Green, 2), point(Blue, 3)};
    open(numbers({1, 3}));
    struct Case {
        int row;
        bool remove, up, down;
    };
    // The first point cannot go up and the last cannot go down. The add row below them has no
    // point, so all three actions are off.
    const Case cases[] = {
        {1, true, false, true},
        {2, true, true, true},
        {3, true, true, false},
        {4, false, false, false}, // the add row
    };
    for (const Case& c : cases) {
        // current() ends with an idle step, without which Enabled would still describe the
        // previous row.
        current(c.row);
        EXPECT_EQ(dialog->actionRemove->Enabled, c.remove) << c.row;
        EXPECT_EQ(dialog->actionMoveUp->Enabled, c.up) << c.row;
        EXPECT_EQ(dialog->actionMoveDown->Enabled, c.down) << c.row;
        // The button follows its action, so the state is checked on the control the user sees as
        // well.
        EXPECT_EQ(dialog->buttonRemove->Enabled(), c.remove) << c.row;
        EXPECT_TRUE(dialog->actionSort->Enabled);
        EXPECT_TRUE(dialog->actionClear->Enabled);
        EXPECT_TRUE(dialog->actionInsert->Enabled);
    }
    // A continuous gradient is not sorted; without points nothing is cleared.
    chooseType(*dialog, GradientType::Continuous);
    click(dialog->buttonClear);
    // No row was chosen after the click, so the idle step that updates the actions is taken by
    // hand.
    idle();
    EXPECT_FALSE(dialog->actionSort->Enabled);
    EXPECT_FALSE(dialog->actionClear->Enabled);
    EXPECT_FALSE(dialog->actionRemove->Enabled);
}

TEST_F(GradientTest, PredefinedColourSets) {
    struct Case {
        size_t points;
        int entry;
        std::vector<uint32_t> colors;
    };
    // Entries count from the first colour set, and colours have red in the low byte. Two points
    // get just the ends, yellow and red for entry 0; with three, the middle one comes from the
    // middle of the set, for entry 1 red 255 with green 191. A single point has colour 0 before
    // and after.
    const Case cases[] = {
        {3, 3, {0xFFFF049E, 0xFF00C800, 0xFF004080}}, // violet, dark green, brown
        {1, 3, {0}},
        {2, 0, {0xFF00FFFF, 0xFF0000FF}},
        {3, 1, {0xFFFFFFFF, 0xFF00BFFF, 0xFF0000FF}}, // halfway between yellow and orange
    };
    for (const Case& c : cases) {
        gradient = predicate::Gradient();
        // Points exist before the dialog opens, so it does not fill the gradient. They start with
        // colour 0, which makes any colour set by the menu visible.
        gradient.points.assign(c.points, point(0, predicate::Point::NoValue));
        for (size_t i = 0; i < c.points; ++i)
            gradient.points[i].value = double(i);
        open(numbers({0, 1}));
        // The entries after the two random ones and the separator.
        TMenuItem* items = dialog->popupGradient->Items();
        // Two random entries, a separator and four colour sets. The check guards the index below:
        // entry 3 is item 3 + 3 = 6, the last one.
        ASSERT_EQ(items->Count(), 7);
        chooseFromMenu(items->Items(3 + c.entry));
        std::vector<uint32_t> colors;
        for (const auto& p : gradient.points)
            colors.push_back(predicate::colorValue(p.color));
        EXPECT_EQ(colors, c.colors) << c.points << " points, entry " << c.entry;
    }
}

TEST_F(GradientTest, RandomColoursFollowTheLightnessPattern) {
    struct Case {
        size_t points;
        std::vector<double> pattern;
    };
    // The pattern depends on the number of points and repeats along them: with 12, even points
    // have 0.52 and odd ones 0.40; with 20, point 4 has 4 % 3 = 1, so 0.5.
    const Case cases[] = {
        {5, {0.5}},
        {12, {0.52, 0.40}},
        {20, {0.40, 0.5, 0.75}},
        {30, {0.5}},
    };
    for (const Case& c : cases) {
        gradient = predicate::Gradient();
        gradient.points.assign(c.points, point(0, 1, u"t"));
        open(numbers({0, 1}));
        chooseFromMenu(dialog->itemRandom);
        for (size_t i = 0; i < c.points; ++i) {
            const viewer::Color& color = gradient.points[i].color;
            const int high = std::max({color.red, color.green, color.blue});
            const int low = std::min({color.red, color.green, color.blue});
            // Lightness is the mean of the largest and smallest channel, (high + low) / 2 / 255.
            // It can be checked although the colours are random: 0.40 means a sum near 204. The
            // tolerance of 0.01 is about 5 in that sum and leaves room for rounding to bytes.
            EXPECT_NEAR((high + low) / 510.0, c.pattern[i % c.pattern.size()], 0.01)
                << c.points << " points, point " << i;
            EXPECT_EQ(color.alpha, 255);
            // Only the colours may change; text and value are the ones every point was given
            // above.
            EXPECT_EQ(gradient.points[i].text, u"t");
            EXPECT_EQ(gradient.points[i].value, 1);
        }
        // Pastel: halfway to white.
        chooseFromMenu(dialog->itemRandomPastel);
        // A channel c becomes (c + 255) / 2, so even 0 ends at 127 after rounding down. No channel
        // can be darker than that.
        for (const auto& p : gradient.points)
            EXPECT_GE(std::min({p.color.red, p.color.green, p.color.blue}), 127);
    }
    // The conversion of a hue, saturation and lightness to red, green, blue.
    const struct {
        // The hue is a fraction of a full turn: 0 is red, 1/6 yellow, 1/3 green and 2/3 blue. At
        // lightness 1 or 0 it no longer matters, the result is white or black.
        double h, s, l;
        uint8_t r, g, b;
    } hsl[] = {{0, 1, 0.5, 255, 0, 0},       {1.0 / 6, 1, 0.5, 255, 255, 0},
               {1.0 / 3, 1, 0.5, 0, 255, 0}, {2.0 / 3, 1, 0.5, 0, 0, 255},
               {0.25, 1, 1, 255, 255, 255},  {0.5, 1, 0, 0, 0, 0}};
    for (const auto& c : hsl) {
        const viewer::Color rgb = gui::HSLtoRGB(c.h, c.s, c.l);
        EXPECT_EQ((std::vector<int>{rgb.red, rgb.green, rgb.blue, rgb.alpha}),
                  (std::vector<int>{c.r, c.g, c.b, 255}))
            << c.h << " " << c.s << " " << c.l;
    }
    // Counts at the edges of the patterns: 8 still has the flat 0.5, 9 already alternates, so the
    // odd index 9 gives 0.40, and 24 still has the pattern of three, which starts with 0.40.
    EXPECT_FLOAT_EQ(gui::getLightness(9, 9), 0.40f);
    EXPECT_FLOAT_EQ(gui::getLightness(0, 24), 0.40f);
    EXPECT_FLOAT_EQ(gui::getLightness(3, 8), 0.5f);
}

TEST_F(GradientTest, TheNineButtonsShowTheirPicturesOnOneRow) {
    gradient.type = GradientType::Discreet; // Sort enabled
    gradient.points = {point(Red, 0), point(Green, 5), point(Blue, 10)};
    open(numbers({2, 8}));
    // The middle one of three points: it can be removed and moved both ways. On another row a
    // button would be disabled and the check in the loop would stop the test.
    current(2); // every button enabled
    ASSERT_EQ(dialog->ClientWidth(), 445);
    const struct {
        QV_custom_button* button;
        int picture;
    } cases[] = {
        {dialog->buttonInsert, gui::GradientInsertPicture},
        {dialog->buttonRemove, gui::GradientRemovePicture},
        {dialog->buttonClear, gui::GradientClearPicture},
        {dialog->buttonMoveUp, gui::GradientMoveUpPicture},
        {dialog->buttonMoveDown, gui::GradientMoveDownPicture},
        {dialog->buttonGradientMenu, gui::GradientMenuPicture},
        {dialog->buttonUpdateFromModel, gui::GradientUpdateFromModelPicture},
        {dialog->buttonSort, gui::GradientSortPicture},
        {dialog->buttonUpdateColors, gui::GradientUpdateColorsPicture},
    };
    // Makes sure that the list holds a picture for each index used below.
    ASSERT_EQ(dialog->images->Count(), int(gui::GradientPictureCount));
    for (const auto& c : cases) {
        ASSERT_TRUE(c.button->Enabled()) << c.picture;
        const QImage shot = c.button->Widget()->grab().toImage();
        // find_picture gives (-1, -1) when the picture is nowhere in the shot. The button is
        // grabbed on its own, so a picture on its neighbour cannot count.
        EXPECT_NE(find_picture(shot, dialog->images->Picture(c.picture)), QPoint(-1, -1))
            << "no picture " << c.picture << " on its button";
        // One row: every button at the top of the bar's one row.
        EXPECT_EQ(c.button->Top(), dialog->buttonInsert->Top()) << c.picture;
        EXPECT_EQ(c.button->Height(), 29) << c.picture;
    }
    EXPECT_EQ(dialog->panelButtons->Height(), 33);
    // 29 by 29, the menu's button 38 wide, the colour button with its
    // caption at the right edge.
    EXPECT_EQ(dialog->buttonInsert->Width(), 29);
    EXPECT_EQ(dialog->buttonSort->Width(), 29);
    EXPECT_EQ(dialog->buttonGradientMenu->Width(), 38);
    EXPECT_GT(dialog->buttonUpdateColors->Width(), 29);
    // The right edge is the panel's width less its border, so this still holds when a translated
    // caption makes the button wider.
    EXPECT_EQ(dialog->buttonUpdateColors->Left() + dialog->buttonUpdateColors->Width(),
              dialog->panelButtons->Width() - dialog->panelButtons->BorderWidth());
    // The bar as a picture: the insert button's plus where the button is.
    const QImage bar = dialog->panelButtons->Widget()->grab().toImage();
    const QPoint plus = find_picture(bar, dialog->images->Picture(gui::GradientInsertPicture));
    // In the grab of the whole bar, x counts from the panel's left side, as Left does. A picture
    // that is not found gives -1, which fails here.
    EXPECT_GE(plus.x(), dialog->buttonInsert->Left());
    EXPECT_LT(plus.x(), dialog->buttonInsert->Left() + 29);
}

TEST_F(GradientTest, TheMenuButtonAndTheSeparatorsDoNothing) {
    gradient.points = {point(Red, 0), point(Green, 5), point(Blue, 10)};
    open(numbers({2, 8}));
    current(2);
    const std::vector<std::string> before = dump(gradient);
    // Click() runs only the handler and opens no menu; the real press follows below.
    dialog->buttonGradientMenu->Click();
    dialog->separator1->Click();
    dialog->separator2->Click();
    dialog->N1->Click();
    // A press on the menu button opens the menu; the user closes it without
    // a choice.
    AnswerNextMenu(-1);
    QTest::mouseClick(dialog->buttonGradientMenu->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_EQ(dump(gradient), before);
}

TEST_F(GradientTest, TypingAValueOnTheAddRowAppendsAPointAndEnterIsTheEditors) {
    gradient.points = {point(Red, 0), point(Blue, 10)};
    open(numbers({0, 10}));
    // With two points, row 3 is the add row.
    current(3);
    EXPECT_TRUE(dialog->buttonOk->Default());
    // The first digit opens the editor and is already its first character, so the 2 typed below
    // makes 42.
    key(Qt::Key_4);
    ASSERT_TRUE(dialog->editNumber->Visible());
    EXPECT_FALSE(dialog->buttonOk->Default()); // Enter is the editor's
    // Del edits the text, it removes no point.
    idle();
    EXPECT_FALSE(dialog->actionRemove->Enabled);
    key(dialog->editNumber->Widget(), Qt::Key_2);
    // The caret is at the end of "42", so Delete has nothing to take away and the text stays 42.
    key(dialog->editNumber->Widget(), Qt::Key_Delete);
    EXPECT_EQ(gradient.points.size(), 2u);
    key(dialog->editNumber->Widget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(gradient.points.size(), 3u);
    // The number is appended as typed, even beyond the former end of 10, and the point has no
    // colour until one is chosen.
    EXPECT_EQ(gradient.points[2].value, 42);
    EXPECT_TRUE(predicate::isNoColor(gradient.points[2].color));
    EXPECT_TRUE(dialog->buttonOk->Default());
    EXPECT_EQ(grid().RowCount(), 5);
}

// The cell editor's editing keys, each with the text the X server gives it,
// do what a desktop edit does, and the gradient takes nothing before Enter.
TEST_F(GradientTest, TheCellEditorEditsAsADesktopEdit) {
    gradient.type = GradientType::List;
    gradient.points = {point(Red, predicate::Point::NoValue, u"a")};
    gradient.updateColorMap();
    open(texts({u"a"}));
    current(1);
    // A letter typed on a cell opens the text editor, since this is a list gradient. The editing
    // keys are tried only once it is seen to be open.
    key(Qt::Key_Z);
    ASSERT_TRUE(dialog->editText->Visible());
    EXPECT_EQ(edit_keys::run(), "");
    ASSERT_EQ(gradient.points.size(), 1u);
    // Still "a": what was typed stays in the editor, as no Enter was pressed.
    EXPECT_EQ(gradient.points[0].text, u"a");
}

TEST_F(GradientTest, ATextTypedInAListThenEnterConfirmsTheDialog) {
    gradient.type = GradientType::List;
    gradient.points = {point(Red, predicate::Point::NoValue, u"a")};
    gradient.updateColorMap();
    const objects::Values values = texts({u"a"});
    SetHeadless(false);
    QueueModalAnswer([this](const TModalWindow& w) {
        // Lends the modal dialog to the fixture, because current() and key() work on that member.
        dialog = dynamic_cast<TformGradient*>(w.form);
        ASSERT_NE(dialog, nullptr);
        current(1);
        key(Qt::Key_Z);
        ASSERT_TRUE(dialog->editText->Visible());
        // The first Enter only ends the edit and makes OK the default button again; the second
        // one, sent to the grid, confirms the dialog.
        key(dialog->editText->Widget(), Qt::Key_Return);
        EXPECT_TRUE(dialog->buttonOk->Default());
        // The grid has the focus again: Enter is the dialog's OK.
        key(Qt::Key_Return);
        EXPECT_EQ(dialog->ModalResult(), mrOk) << "ENTER";
        // execute() owns this dialog. Left in place, the pointer would make TearDown free it a
        // second time.
        dialog = nullptr;
    });
    EXPECT_TRUE(TformGradient::execute(gradient, values, selector));
    ASSERT_EQ(gradient.points.size(), 1u);
    EXPECT_EQ(gradient.points[0].text, u"z");
    // Escape after an edit cancels the dialog.
    QueueModalAnswer([this](const TModalWindow& w) {
        dialog = dynamic_cast<TformGradient*>(w.form);
        ASSERT_NE(dialog, nullptr);
        current(1);
        key(Qt::Key_Y);
        ASSERT_TRUE(dialog->editText->Visible());
        // Enter takes "y" into the dialog's copy, so the Escape that follows discards a finished
        // edit and not an open editor.
        key(dialog->editText->Widget(), Qt::Key_Return);
        key(Qt::Key_Escape);
        EXPECT_EQ(dialog->ModalResult(), mrCancel) << "ESC";
        dialog = nullptr;
    });
    EXPECT_FALSE(TformGradient::execute(gradient, values, selector));
    EXPECT_EQ(gradient.points[0].text, u"z");
    // The point was renamed from "a" to "z" in the grid and nothing here rebuilt the map, so the
    // edit itself keeps the colour reachable by the new text.
    EXPECT_EQ(predicate::colorValue(gradient.getListColorForText(u"z")), Red);
}

TEST_F(GradientTest, ThePickerOnTheAddRowAppendsAColouredPoint) {
    gradient.points = {point(Red, 0), point(Blue, 10)};
    open(numbers({0, 10}));
    SetHeadless(false);
    QColor started;
    QueueModalAnswer([&started](const TModalWindow& w) {
        auto* d = qobject_cast<QColorDialog*>(w.window);
        ASSERT_NE(d, nullptr);
        // The colour the picker starts with is kept for a check after it has closed; for the add
        // row, which has no point, it is black.
        started = d->currentColor();
        d->setCurrentColor(QColor(10, 200, 30));
        d->accept();
    });
    // Row 2 is the last point, so the mouse has to move to the add row, row 3, by itself.
    current(2, TformGradient::ColColor);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(TformGradient::ColColor, 3), 600);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(TformGradient::ColColor, 3));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    // No answer is left, so the picker did open and took the one queued for it.
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_EQ(started, QColor(0, 0, 0));
    ASSERT_EQ(gradient.points.size(), 3u);
    // 0x1E is blue 30, 0xC8 green 200 and 0x0A red 10, the picked colour, with full alpha in
    // front.
    EXPECT_EQ(predicate::colorValue(gradient.points[2].color), 0xFF1EC80Au);
    EXPECT_EQ(grid().RowCount(), 5);
}

} // namespace gui_gradient_test

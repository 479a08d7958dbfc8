/*
 * Drives the combo box, edit, check box and radio button controls and checks what they report and
 * what they paint. State is set through properties, Windows messages sent with Perform, or
 * simulated keys and mouse clicks, and is then read back from the control, from the Qt widget
 * under it or from the pixels of a grabbed image. Controls made with a form as owner are placed on
 * it with SetParent and are not deleted here. Popup and focus tests must show the form first, and
 * some must also let Qt process events before the result can be seen.
 */
#include "platform/vcl/controls/std_controls.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/color_contrast.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"

// Each item's object slot holds a colour instead of a pointer, and the draw handler fills its
// rectangle with the colour of the index it is given. A sampled pixel therefore tells which item
// was painted there.
TEST(ComboBox, OwnerDrawnItemsAndTheSelectionFieldPaintThroughDrawItem) {
    TForm form(nullptr);
    auto* combo = new TComboBox(&form, csOwnerDrawFixed);
    combo->SetParent(&form);
    combo->SetBounds(0, 0, 150, 24);
    const TColor colours[] = {clRed, clBlue, clGreen};
    for (TColor c : colours)
        combo->AddItem(u"item", c);
    combo->SetItemHeight(20);
    // Records the arguments of each OnDrawItem call, so that the index and state can be checked as
    // well as the colour.
    std::vector<std::pair<int, TOwnerDrawState>> drawn;
    combo->OnDrawItem = [&](TWinControl* control, int index, const TRect& rect,
                            TOwnerDrawState state) {
        drawn.emplace_back(index, state);
        TCanvas& canvas = *control->Canvas();
        canvas.Brush.Color = TColor(static_cast<TComboBox*>(control)->ItemObject(index));
        canvas.FillRect(rect);
    };
    // Index 1 is the blue item, so the closed field must show blue and report index 1.
    combo->SetItemIndex(1);

    const QImage field = combo->Widget()->grab().toImage();
    EXPECT_EQ(pixel_color(field, 40, 12), clBlue);
    ASSERT_FALSE(drawn.empty());
    // The list is still closed, so the latest call is the one for the selection field. The state
    // must equal odComboBoxEdit exactly; an extra flag such as odSelected would fail the
    // comparison.
    EXPECT_EQ(drawn.back(), std::make_pair(1, odComboBoxEdit));

    // The list's rows are ItemHeight high and paint through OnDrawItem too.
    QAbstractItemView* view = combo->ComboBox()->view();
    EXPECT_EQ(view->sizeHintForRow(0), 20);
    combo->SetDroppedDown(true);
    const QImage list = view->viewport()->grab().toImage();
    // The rectangle is in viewport coordinates, the same as those of the grabbed image, so its
    // centre can be used directly as a pixel position.
    const QRect third = view->visualRect(view->model()->index(2, 0));
    EXPECT_EQ(third.height(), 20);
    EXPECT_EQ(pixel_color(list, third.center().x(), third.center().y()), clGreen);
    combo->SetDroppedDown(false);

    // A variable one asks each item's height.
    auto* variable = new TComboBox(&form, csOwnerDrawVariable);
    variable->SetParent(&form);
    variable->AddItem(u"a");
    variable->AddItem(u"b");
    // Index 0 gives 10 + 5 * 0 = 10 and index 1 gives 10 + 5 * 1 = 15. Two different heights show
    // that the handler is asked with the index of the row in question.
    variable->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 + 5 * index; };
    EXPECT_EQ(variable->ComboBox()->view()->sizeHintForRow(0), 10);
    EXPECT_EQ(variable->ComboBox()->view()->sizeHintForRow(1), 15);
}

TEST(ComboBox, DefaultItemPaintingUsesTheHighlightForASelectedItem) {
    TComboBox combo(nullptr, csOwnerDrawFixed);
    combo.AddItem(u"Wy");
    // Paints item 0 straight into an image, with no form or shown widget. The image starts black,
    // so a background pixel that PaintItem did not fill would not pass for a light window colour.
    const auto paint = [&](TOwnerDrawState state) {
        QImage image(60, 16, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        combo.PaintItem(painter, 0, TRect{0, 0, 60, 16}, state);
        return image;
    };
    const QImage plain = paint(0), selected = paint(odSelected);
    // Filled with the control's colour or the highlight; text from x = 2.
    EXPECT_EQ(pixel_color(plain, 55, 8), ColorToRGB(clWindow));
    // The point (55, 8) lies near the right end of the 60 pixel row, clear of the short text, so
    // it shows the background alone.
    EXPECT_EQ(pixel_color(selected, 55, 8), ColorToRGB(clHighlight));
    // One '#' stands for each matching pixel, so sixteen of them mean that the column is
    // background from top to bottom. Columns 0 and 1 together prove the two pixel gap before the
    // text.
    EXPECT_EQ(pixel_column(plain, 0, 0, 16, ColorToRGB(clWindow)), std::string(16, '#'));
    EXPECT_EQ(pixel_column(plain, 1, 0, 16, ColorToRGB(clWindow)), std::string(16, '#'));
    bool text = false;
    // Looks for a single pixel in the pure text colour. Glyph shapes and smoothing differ between
    // fonts, so no particular position is expected.
    for (int x = 2; x < 20; ++x)
        for (int y = 0; y < 16; ++y)
            text = text || pixel_color(plain, x, y) == ColorToRGB(clWindowText);
    EXPECT_TRUE(text);
}

TEST(ComboBox, ItemHeightAndDroppedWidthMessages) {
    TComboBox combo(nullptr, csOwnerDrawVariable);
    combo.SetBounds(0, 0, 120, 21);
    // An index of -1 addresses the selection field. The control is 6 pixels higher than its field:
    // 15 gives a height of 21 and 18 gives 24.
    combo.Perform(CB_SETITEMHEIGHT, WPARAM(-1), 15); // the selection field
    EXPECT_EQ(combo.Height(), 21);
    combo.Perform(CB_SETITEMHEIGHT, WPARAM(-1), 18);
    EXPECT_EQ(combo.Height(), 24);
    EXPECT_EQ(combo.Perform(CB_GETITEMHEIGHT, WPARAM(-1)), 18);
    // Index 0 sets the height of the list's items, which is kept apart from the field's: 22 here
    // against the 18 set above.
    combo.Perform(CB_SETITEMHEIGHT, 0, 22); // the items
    EXPECT_EQ(combo.ItemHeight(), 22);
    EXPECT_EQ(combo.Perform(CB_GETITEMHEIGHT, 0), 22);

    EXPECT_EQ(combo.Perform(CB_GETDROPPEDWIDTH), 120); // never narrower than the control
    // 300 is more than the control's own 120, so it is taken as it is and becomes the minimum
    // width of the list's view.
    combo.Perform(CB_SETDROPPEDWIDTH, 300);
    EXPECT_EQ(combo.Perform(CB_GETDROPPEDWIDTH), 300);
    EXPECT_EQ(combo.ComboBox()->view()->minimumWidth(), 300);
}

TEST(Edit, SelectionMarginsAndTheFormattingRectangleByMessage) {
    TEdit edit(nullptr);
    edit.SetBounds(0, 0, 150, 24);
    edit.SetText(u"insert mode");
    edit.Perform(EM_SETSEL, 0, LPARAM(-1)); // all
    EXPECT_EQ(edit.SelStart(), 0);
    EXPECT_EQ(edit.SelLength(), 11);
    // The ends are put in order: 7 and 3 select from 3 up to 7, and are read back that way round.
    edit.Perform(EM_SETSEL, 7, 3); // backwards
    int sel[2] = {-1, -1};
    // The array passed in LPARAM receives both ends, while the result packs them as start in the
    // low word and end in the high word: 3 + 7 * 65536 = 458755.
    const LRESULT packed = edit.Perform(EM_GETSEL, 0, reinterpret_cast<LPARAM>(sel));
    EXPECT_EQ(sel[0], 3);
    EXPECT_EQ(sel[1], 7);
    EXPECT_EQ(packed, LRESULT(3 | 7 << 16));
    // A start of -1 removes the selection instead of selecting a range.
    edit.Perform(EM_SETSEL, WPARAM(-1), 0);
    EXPECT_EQ(edit.SelLength(), 0);

    TRect before, after;
    edit.Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&before));
    EXPECT_GT(before.Width(), 100);
    // The flag says which margin to change, and the right one travels in the high word of LPARAM.
    // Only the right edge of the formatting rectangle may move, by exactly 20.
    edit.Perform(EM_SETMARGINS, EC_RIGHTMARGIN, LPARAM(20) << 16);
    edit.Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&after));
    EXPECT_EQ(after.Right, before.Right - 20);
    EXPECT_EQ(after.Left, before.Left);
    EXPECT_EQ(edit.Perform(EM_GETMARGINS), LRESULT(20) << 16);
    // The high word of this LPARAM is 0, but the flag names the left margin alone, so the right
    // one must still read 20 afterwards.
    edit.Perform(EM_SETMARGINS, EC_LEFTMARGIN, 4); // the right one stays
    EXPECT_EQ(edit.Perform(EM_GETMARGINS), LRESULT(4 | 20 << 16));
}

namespace std_controls_test {

// The drop-down list closed by its keys: OnCloseUp comes once, after the
// choice (Enter takes the item the arrows moved to, Esc none).
TEST(ComboBox, CloseUpComesAfterTheChoiceOfTheList) {
    struct Case {
        Qt::Key key;
        int index; // the item chosen when OnCloseUp comes
    };
    // Two presses of Down move from row 0 to row 2. Enter then chooses 2, while Esc leaves the 0
    // set before the list was opened.
    const Case cases[] = {{Qt::Key_Return, 2}, {Qt::Key_Escape, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TForm form(nullptr);
        auto* combo = new TComboBox(&form, csDropDownList);
        combo->SetParent(&form);
        for (const char16_t* item : {u"one", u"two", u"three"})
            combo->AddItem(item, 0);
        combo->SetItemIndex(0);
        form.Show();
        // Holds the item index as seen inside each OnCloseUp, so one vector checks both how often
        // the event came and whether the choice had already been made.
        std::vector<int> closedAt;
        combo->OnCloseUp = [&](TObject* sender) {
            EXPECT_EQ(sender, combo);
            closedAt.push_back(combo->ItemIndex());
        };
        combo->SetDroppedDown(true);
        QAbstractItemView* list = combo->ComboBox()->view();
        ASSERT_TRUE(list->isVisible());
        // The keys go to the list's view and not to the combo box, because the view handles them
        // while the list is open.
        x_keys::click(list, Qt::Key_Down);
        x_keys::click(list, Qt::Key_Down);
        x_keys::click(list, c.key);
        EXPECT_FALSE(combo->DroppedDown());
        EXPECT_TRUE(closedAt.empty()) << "not before the choice is made";
        // The list is already closed here, but OnCloseUp is delivered only once events are
        // processed. Without this call closedAt would stay empty.
        QApplication::processEvents();
        EXPECT_EQ(closedAt, std::vector<int>{c.index});
        // Closing a list that is not open says nothing.
        combo->SetDroppedDown(false);
        QApplication::processEvents();
        EXPECT_EQ(closedAt.size(), 1u);
    }
}

// A list of 60 items with a drop-down count of 25, opened by the keyboard
// (Alt+Down, F4) or the mouse, shows at most 25 whole rows (and at least 20:
// it is cut, not emptied), lies whole on the screen and shows the current
// item; the style would otherwise make it as tall as the screen.
TEST(ComboBox, TheDroppedListShowsAtMostTheDropDownCountOfRows) {
    struct Case {
        const char* name;
        TComboBoxStyle style;
        int current;
        std::function<void(TComboBox*)> open;
    };
    // Makes an opener that sends one key to the combo box. The key and modifiers are captured by
    // value, because the returned function is run long after this call has ended.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m) {
        return [k, m](TComboBox* combo) { x_keys::click(combo->Widget(), k, m); };
    };
    const Case cases[] = {
        {"Alt+Down, first item", csDropDownList, 0, key(Qt::Key_Down, Qt::AltModifier)},
        {"F4, middle item", csDropDownList, 30, key(Qt::Key_F4, Qt::NoModifier)},
        {"click, last item", csDropDownList, 59,
         [](TComboBox* combo) {
             QWidget* w = combo->Widget();
             // Clicks 5 pixels from the right edge at half height, at the end where a combo box
             // has its arrow.
             QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 5, w->height() / 2));
         }},
        {"typed-into box, F4", csDropDown, 40, key(Qt::Key_F4, Qt::NoModifier)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        form.SetBounds(50, 100, 300, 200);
        auto* combo = new TComboBox(&form, c.style);
        combo->SetParent(&form);
        // The last letter runs through the alphabet and starts again: item 25 ends in Z and item
        // 26 in A. The texts repeat, so the test tells rows apart by index.
        for (int i = 0; i < 60; ++i)
            combo->AddItem(u"item " + std::u16string(1, char16_t(u'A' + i % 26)), 0);
        combo->SetDropDownCount(25);
        EXPECT_EQ(combo->DropDownCount(), 25);
        combo->SetItemIndex(c.current);
        form.Show();
        // The popup is placed relative to its window, so the window must really be on the screen
        // before the list is opened.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
        c.open(combo);
        ASSERT_TRUE(combo->DroppedDown());
        QAbstractItemView* list = combo->ComboBox()->view();
        const QRect shown = list->viewport()->rect();
        int whole = 0, seen = 0;
        bool currentShown = false;
        for (int i = 0; i < 60; ++i) {
            // Rows by their height alone: they may be wider than the list.
            const QRect r = list->visualRect(list->model()->index(i, 0));
            // Skips rows entirely above or below the viewport. QRect's bottom is the last row of
            // pixels inside it, which is why an equal edge still counts as visible.
            if (r.bottom() < shown.top() || r.top() > shown.bottom()) continue;
            ++seen;
            // Only a row with both edges inside the viewport is whole. The current item must be
            // one of these; a partly cut row does not count as shown.
            const bool inWhole = r.top() >= shown.top() && r.bottom() <= shown.bottom();
            if (inWhole) ++whole;
            if (i == c.current && inWhole) currentShown = true;
        }
        EXPECT_LE(whole, 25);
        EXPECT_LE(seen, 26); // a part of one more row at most
        EXPECT_GE(whole, 20);
        EXPECT_TRUE(currentShown);
        // The view's parent is the popup around the list. Its corner is mapped to global
        // coordinates because the screen's available geometry is given in them.
        const QRect frame(list->parentWidget()->mapToGlobal(QPoint(0, 0)),
                          list->parentWidget()->size());
        EXPECT_TRUE(combo->Widget()->screen()->availableGeometry().contains(frame));
        // Closes the popup before the form goes out of scope at the end of this round, so the next
        // case starts without an open list.
        combo->SetDroppedDown(false);
    }
}

} // namespace std_controls_test

// A check box's and a radio button's box stands out from the panel they are
// on, in the text colour of a light, a blue and a dark panel, checked or not:
// some pixel of the box has a contrast of at least 3 with the panel (the
// style's own frame, a shade of the panel, reached 1.7 on white).
TEST(CheckBox, TheBoxIsFramedInTheTextColour) {
    struct Case {
        QColor panel, text;
    } cases[] = {{QColor(255, 255, 255), Qt::black},
                 {QColor(223, 233, 245), Qt::black},
                 {QColor(45, 45, 48), Qt::white}};
    // Turns a Qt colour into a Windows colour value, the form in which both the pixel and the
    // panel are handed to contrast_ratio.
    const auto windows = [](const QColor& c) {
        return uint32_t(RGB(c.red(), c.green(), c.blue()));
    };
    for (const Case& c : cases)
        for (const bool checked : {false, true}) {
            TForm form(nullptr);
            // The panel colour is set twice, in the Qt palette with its matching text colour and
            // as the form's own colour, so that both sides agree on the background.
            QPalette palette;
            for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
                palette.setColor(role, c.panel);
            for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
                palette.setColor(role, c.text);
            form.Widget()->setPalette(palette);
            form.SetColor(RGB(c.panel.red(), c.panel.green(), c.panel.blue()));
            auto* box = new TCheckBox(&form);
            auto* radio = new TRadioButton(&form);
            for (TWinControl* control :
                 {static_cast<TWinControl*>(box), static_cast<TWinControl*>(radio)}) {
                control->SetParent(&form);
                control->SetCaption(u"Option");
            }
            box->SetBounds(0, 0, 100, 20);
            radio->SetBounds(0, 30, 100, 20);
            // The state is set on the Qt buttons directly; the test is about how each state is
            // painted, not about the wrappers' own properties.
            box->CheckBox()->setChecked(checked);
            radio->RadioButton()->setChecked(checked);
            form.SetBounds(0, 0, 120, 60);
            const QImage picture = form.Widget()->grab().toImage();
            // Asks the style where it draws the indicator. The answer is relative to the button,
            // so it is shifted by the button's position to match the picture of the whole form.
            const auto boxOf = [](QAbstractButton* button, QStyle::SubElement element) {
                QStyleOptionButton option;
                option.initFrom(button);
                return button->style()
                    ->subElementRect(element, &option, button)
                    .translated(button->pos());
            };
            for (const QRect& r : {boxOf(box->CheckBox(), QStyle::SE_CheckBoxIndicator),
                                   boxOf(radio->RadioButton(), QStyle::SE_RadioButtonIndicator)}) {
                ASSERT_FALSE(r.isEmpty());
                // A contrast ratio of 1 means equal colours and is the lowest there is, so it is
                // the right start for a maximum. One pixel reaching 3 is enough, which allows for
                // smoothed edges.
                double best = 1;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        best = std::max(best, contrast_ratio(windows(picture.pixelColor(x, y)),
                                                             windows(c.panel)));
                EXPECT_GE(best, 3.0) << c.panel.name().toStdString() << " " << checked << " "
                                     << r.x() << "," << r.y();
            }
        }
}

namespace {

// A shown, active form with two edits; the first holds the focus.
struct TwoEdits {
    // Must stay the first member: members are initialised in the order they are declared, and both
    // edits take the form as their owner.
    TForm form{nullptr};
    TEdit* edit = new TEdit(&form);
    TEdit* other = new TEdit(&form);
    TwoEdits() {
        form.SetBounds(100, 100, 300, 120);
        edit->SetParent(&form);
        other->SetParent(&form);
        edit->SetBounds(10, 10, 200, 24);
        other->SetBounds(10, 50, 200, 24);
        form.Show();
        // Keyboard focus needs an active window, so the wait has to come before SetFocus. A failed
        // EXPECT in a constructor is reported but does not stop the test.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
        edit->SetFocus();
        EXPECT_TRUE(edit->Focused());
    }
    // The pixels of the edit in the selection's colour.
    int highlighted() const {
        const QImage image = edit->Widget()->grab().toImage();
        // Asks for the colour of the active group by name, so the count looks for the same colour
        // whether or not the edit has the focus at that moment.
        const QColor highlight =
            edit->Widget()->palette().color(QPalette::Active, QPalette::Highlight);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == highlight;
        return n;
    }
};

} // namespace

TEST(Edit, CharCaseTurnsTypedPastedAndSetTextAndTheTextThereAtOnce) {
    struct Case {
        TEditCharCase charCase;
        const char16_t* typed;    // "Ab" typed, "Çx" pasted
        const char16_t* set;      // "Mixed Ü" set by code
        const char16_t* switched; // "Keep" then the case set
    };
    const Case cases[] = {
        {ecNormal, u"AbÇx", u"Mixed Ü", u"Keep"},
        {ecUpperCase, u"ABÇX", u"MIXED Ü", u"KEEP"},
        {ecLowerCase, u"abçx", u"mixed ü", u"keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.charCase));
        TwoEdits f;
        // The case is set on an empty edit, so the conversion of typed and pasted text is tested
        // apart from that of text already present.
        f.edit->SetCharCase(c.charCase);
        EXPECT_EQ(f.edit->CharCase(), c.charCase);
        QTest::keyClicks(f.edit->Widget(), "Ab");
        // Pasting brings in text without a key press for each character, and the Ç shows that
        // letters outside ASCII are converted too.
        QApplication::clipboard()->setText(QString::fromUtf16(u"Çx"));
        x_keys::click(f.edit->Widget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(f.edit->Text(), c.typed);
        f.edit->SetText(u"Mixed Ü");
        EXPECT_EQ(f.edit->Text(), c.set);
        // The order is reversed for the second edit, with the text first and the case afterwards,
        // so setting the case must itself convert "Keep".
        f.other->SetText(u"Keep");
        f.other->SetCharCase(c.charCase);
        EXPECT_EQ(f.other->Text(), c.switched);
    }
}

TEST(Edit, HideSelectionDecidesWhetherTheSelectionShowsWithoutTheFocus) {
    TwoEdits f;
    EXPECT_TRUE(f.edit->HideSelection()); // the default
    f.edit->SetText(u"WWWW WWWW");
    f.edit->SelectAll();
    // The count with the focus is the reference for later comparisons. The lower bound of 100
    // rules out a selection that is not painted at all, which would make the equal counts below
    // meaningless.
    const int focused = f.highlighted();
    EXPECT_GT(focused, 100);
    // The focus goes: the selection is kept, not shown.
    x_keys::click(f.edit->Widget(), Qt::Key_Tab);
    ASSERT_TRUE(f.other->Focused());
    EXPECT_EQ(f.edit->SelLength(), 9);
    EXPECT_EQ(f.highlighted(), 0);
    // Shown while the selection is not hidden.
    f.edit->SetHideSelection(false);
    EXPECT_EQ(f.highlighted(), focused);
    f.edit->SetHideSelection(true);
    EXPECT_EQ(f.highlighted(), 0);
    // Back by Tab, everything is selected and shown again.
    x_keys::click(f.other->Widget(), Qt::Key_Tab);
    ASSERT_TRUE(f.edit->Focused());
    EXPECT_EQ(f.highlighted(), focused);
}

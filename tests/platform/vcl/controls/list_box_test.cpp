/*
 * Checks TListBox as a virtual list and as an owner-drawn one, through messages, setters, grabbed
 * pictures and sent mouse events. NumberList answers LB_GETTEXT itself and records the indices
 * asked for and the draw messages, so the first test can tell which items a grab touched. The
 * second test supplies heights and drawing through hooks, then reads pixels and clicks in the
 * viewport. Grabbing runs the drawing, so hooks and counters have to be ready before it.
 */
#include "platform/vcl/controls/list_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"

namespace {

// A virtual list box whose texts are their numbers, as a derived list box
// answers them.
class NumberList : public TListBox {
public:
    using TListBox::TListBox;
    std::vector<int> asked;
    int drawsSeen = 0;
    void WndProc(TMessage& message) override {
        if (message.Msg == CN_DRAWITEM) ++drawsSeen;
        // A list that is not virtual falls through to TListBox, as do the counted draw messages,
        // so the base class still does the drawing.
        if (message.Msg == LB_GETTEXT && Virtual()) {
            asked.push_back(int(message.WParam));
            // Only the last digit is kept: item 42 gives 42 % 10 = 2, hence "item 2".
            const std::u16string text = u"item " + std::u16string(1, u'0' + message.WParam % 10);
            *reinterpret_cast<std::u16string*>(message.LParam) = text;
            message.Result = LRESULT(text.size());
            return;
        }
        TListBox::WndProc(message);
    }
};

// buttons is what is held after the event: the left button for a press, none for its release. A
// move names no button as its cause.
void mouse(QWidget* widget, QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(p), QPointF(widget->mapToGlobal(p)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(ListBox, AVirtualListAsksForTheTextsItShows) {
    TForm form(nullptr);
    auto* list = new NumberList(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 120, 100);
    // Virtual mode has to come before the count: a list without it answers LB_SETCOUNT with
    // LB_ERR, as checked below.
    list->SetVirtual(true);
    list->SetCount(1000);
    EXPECT_EQ(list->Count(), 1000);
    EXPECT_EQ(list->Perform(LB_GETCOUNT), 1000);
    EXPECT_EQ(list->ItemText(42), u"item 2");

    // Without an answer a virtual list has no text.
    TListBox plain(nullptr);
    plain.SetVirtual(true);
    plain.SetCount(3);
    EXPECT_EQ(plain.Perform(LB_GETTEXTLEN, 0), LB_ERR);
    plain.SetVirtual(false);
    EXPECT_EQ(plain.Count(), 0);
    EXPECT_EQ(plain.Perform(LB_SETCOUNT, 5), LB_ERR); // only a virtual list has a count
    plain.Items().Add(u"one");
    plain.Items().Add(u"two");
    std::u16string text;
    EXPECT_EQ(plain.Perform(LB_GETTEXT, 1, reinterpret_cast<LPARAM>(&text)), 3);
    EXPECT_EQ(text, u"two");
    EXPECT_EQ(plain.Perform(LB_GETTEXTLEN, 2), LB_ERR);
    plain.Perform(LB_RESETCONTENT);
    EXPECT_EQ(plain.Count(), 0);

    // Drawing goes through the control's WndProc, only for what shows.
    list->SetItemHeight(20);
    // ItemText(42) above left 42 in the record, which would break the check for indices below 10.
    list->asked.clear();
    const QImage picture = list->Widget()->grab().toImage();
    EXPECT_GT(list->drawsSeen, 0);
    EXPECT_LE(list->drawsSeen, 10);
    for (int i : list->asked)
        EXPECT_LT(i, 10);

    list->SetTopIndex(500);
    EXPECT_EQ(list->TopIndex(), 500);
    // With rows 20 high, y = 25 lies in the second visible row: 500 + 1 = 501.
    EXPECT_EQ(list->ItemAtPos(TPoint{5, 25}, true), 501);
}

TEST(ListBox, OwnerDrawnVariableItemsAndTheMouse) {
    TForm form(nullptr);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 120, 200);
    list->SetBorderStyle(bsNone);
    list->SetStyle(lbOwnerDrawVariable);
    for (const char16_t* text : {u"a", u"b", u"c"})
        list->Items().Add(text);
    // Heights are 10, 20 and 30, so the items start at 0, 10 and 30 and end at 60.
    list->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 + 10 * index; };
    std::vector<TOwnerDrawState> states(3);
    list->OnDrawItem = [&](TWinControl* control, int index, const TRect& rect,
                           TOwnerDrawState state) {
        states[size_t(index)] = state;
        TCanvas& canvas = *control->Canvas();
        canvas.FillRect(rect); // the highlight's brush when selected
    };
    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(list->ItemRect(0).Height(), 10);
    EXPECT_EQ(list->ItemRect(2), (TRect{0, 30, 120, 60}));
    EXPECT_EQ(list->ItemAtPos(TPoint{5, 35}, true), 2);
    // y = 150 is below the last item: -1 when an existing item is required, otherwise the item
    // count, 3.
    EXPECT_EQ(list->ItemAtPos(TPoint{5, 150}, true), -1);
    EXPECT_EQ(list->ItemAtPos(TPoint{5, 150}, false), 3);

    const QImage picture = list->Widget()->grab().toImage();
    EXPECT_TRUE(states[1] & odSelected);
    EXPECT_FALSE(states[0] & odSelected);
    // y = 15 falls in the selected item 1 (10 to 30), y = 5 in item 0.
    EXPECT_EQ(pixel_color(picture, 60, 15), ColorToRGB(clHighlight));
    EXPECT_EQ(pixel_color(picture, 60, 5), ColorToRGB(clWindow));

    // The mouse hooks see client points, moves without a button as well;
    // a click on an item chooses it and clicks the list.
    std::vector<std::string> events;
    list->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
        events.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    QWidget* client = list->ListView()->viewport();
    mouse(client, QEvent::MouseMove, QPoint(7, 40), Qt::NoButton);
    mouse(client, QEvent::MouseButtonPress, QPoint(7, 40), Qt::LeftButton);
    mouse(client, QEvent::MouseButtonRelease, QPoint(7, 40), Qt::NoButton);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "move 7,40");
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    list->SetItemIndex(0); // by code: no click
    EXPECT_EQ(clicks, 1);
}

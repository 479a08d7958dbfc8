/*
 * Checks placing, tab order, key and click handling, painting, lifetime and messages of controls
 * on small trees built in code. Most tests make a form or frame on the stack as the root and
 * create its children with new; ownership or parenthood ends those children with the root, so the
 * tests don't delete them. Each then calls setters or sends events straight to the widgets and
 * compares bounds, active control, text, pixels or messages with fixed values. SetBounds takes
 * left, top, width and height, while an expected TRect holds left, top, right and bottom, so {10,
 * 10, 50, 20} as bounds reads back as {10, 10, 60, 30}.
 */
#include "platform/vcl/controls/control.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"

namespace {

struct Child {
    TAlign align;
    // The size before aligning. A top or bottom child keeps only its height, a left or right child
    // only its width, and a client child neither.
    int width, height;
    bool withMargins = false;
    bool visible = true;
};

struct AlignCase {
    const char* name;
    int borderWidth;
    std::vector<Child> children; // in the order they are put into the parent
    // Runs parallel to children: entry i is the rectangle of child i in a parent of 200 x 100, so
    // both lists need the same length.
    std::vector<TRect> expected;
};

} // namespace

// Expected room goes to tops and bottoms first, then lefts and rights, and the client gets the
// rest. In the first case the top takes 0 to 20 and the bottom 90 to 100, the left and right share
// the height from 20 to 90, and the client keeps 30 to 160 across. With margins of 3 pixels a top
// of 20 ends at 23, and the next child starts at 26.
TEST(Align, ChildrenArePlacedAsTheVclPlacesThem) {
    const AlignCase cases[] = {
        {"one of each",
         0,
         {{alTop, 50, 20},
          {alBottom, 50, 10},
          {alLeft, 30, 50},
          {alRight, 40, 50},
          {alClient, 5, 5}},
         {{0, 0, 200, 20},
          {0, 90, 200, 100},
          {0, 20, 30, 90},
          {160, 20, 200, 90},
          {30, 20, 160, 90}}},
        {"a top made later still goes first",
         0,
         {{alLeft, 30, 50}, {alTop, 50, 20}},
         {{0, 20, 30, 100}, {0, 0, 200, 20}}},
        {"tops stack down and bottoms up in creation order",
         0,
         {{alTop, 5, 20}, {alBottom, 5, 10}, {alTop, 5, 15}, {alBottom, 5, 5}},
         {{0, 0, 200, 20}, {0, 90, 200, 100}, {0, 20, 200, 35}, {0, 85, 200, 90}}},
        {"lefts and rights",
         0,
         {{alRight, 40, 1}, {alLeft, 30, 1}, {alLeft, 20, 1}},
         {{160, 0, 200, 100}, {0, 0, 30, 100}, {30, 0, 50, 100}}},
        {"border width", 5, {{alClient, 1, 1}}, {{5, 5, 195, 95}}},
        {"margins",
         0,
         {{alTop, 5, 20, true}, {alClient, 1, 1}},
         {{3, 3, 197, 23}, {0, 26, 200, 100}}},
        {"hidden children take no room",
         0,
         {{alTop, 5, 20, false, false}, {alClient, 1, 1}},
         {{0, 0, 5, 20}, {0, 0, 200, 100}}},
        {"no align keeps the bounds",
         0,
         {{alNone, 30, 40}, {alClient, 1, 1}},
         {{0, 0, 30, 40}, {0, 0, 200, 100}}},
    };
    for (const AlignCase& c : cases) {
        TFrame parent(nullptr);
        parent.SetBounds(0, 0, 200, 100);
        parent.SetBorderWidth(c.borderWidth);
        std::vector<TPanel*> children;
        for (const Child& wanted : c.children) {
            auto* child = new TPanel(&parent);
            // The size is set before the parent and the align, because children that are hidden or
            // not aligned must still have exactly these bounds at the end.
            child->SetBounds(0, 0, wanted.width, wanted.height);
            child->SetVisible(wanted.visible);
            child->SetAlignWithMargins(wanted.withMargins);
            child->SetParent(&parent);
            // Each align is set with the earlier children already in place, so a later child has
            // to move them: the left child made first starts at 0 and must give way to 20 once the
            // top arrives.
            child->SetAlign(wanted.align);
            children.push_back(child);
        }
        // Compared only after the last child is in, since each new one may move those before it.
        for (size_t i = 0; i < children.size(); ++i) {
            const TRect r = children[i]->BoundsRect();
            const TRect e = c.expected[i];
            EXPECT_EQ(r, e) << c.name << ", child " << i << ": " << r.Left << "," << r.Top << ","
                            << r.Right << "," << r.Bottom;
        }
    }
}

// Nothing here asks for a new placing: the parent's SetBounds, the child's SetHeight and Hide must
// each cause it themselves.
TEST(Align, ResizingTheParentPlacesTheChildrenAgain) {
    TFrame parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto* top = new TPanel(&parent);
    top->SetBounds(0, 0, 10, 20);
    top->SetParent(&parent);
    top->SetAlign(alTop);
    auto* client = new TPanel(&parent);
    client->SetParent(&parent);
    client->SetAlign(alClient);
    parent.SetBounds(0, 0, 300, 150);
    EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 300, 20}));
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 20, 300, 150}));
    top->SetHeight(40); // a child's new size moves the others
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 40, 300, 150}));
    top->Hide();
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 0, 300, 150}));
}

namespace {

// A panel that, as a wrapping tool bar does, grows while it is being placed:
// a row of 20 pixels, and one more for every 100 pixels (or part) of width
// it lacks below 200.
class WrappingPanel : public TPanel {
public:
    using TPanel::TPanel;

protected:
    void AlignControls(TRect& free) override {
        const int width = free.Right - free.Left;
        // Rounds the missing width up to whole hundreds: 300 wide lacks nothing and gives 1 row,
        // 150 lacks 50 and gives 2, 50 lacks 150 and gives 3.
        const int rows = 1 + (std::max(0, 200 - width) + 99) / 100;
        // A new height makes the parent place its children again, which can come back here.
        // Setting it only when it differs lets that settle.
        if (Height() != rows * 20) SetHeight(rows * 20);
        free.Top = free.Bottom;
    }
};

} // namespace

TEST(Align, AChildThatGrowsWhilePlacedMovesTheOthersAtOnce) {
    TFrame parent(nullptr); // never shown: one placing, no resize events after
    parent.SetBounds(0, 0, 300, 100);
    auto* bar = new WrappingPanel(&parent);
    bar->SetParent(&parent);
    bar->SetAlign(alTop);
    auto* client = new TPanel(&parent);
    client->SetParent(&parent);
    client->SetAlign(alClient);
    EXPECT_EQ(bar->BoundsRect(), (TRect{0, 0, 300, 20}));
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 20, 300, 100}));
    // Narrowing to 150 makes the bar 40 high in the middle of the placing, and the client must
    // start at 40, not at the 20 the bar had when its turn came. The last step, back to 300,
    // checks that shrinking works too.
    parent.SetBounds(0, 0, 150, 100);
    EXPECT_EQ(bar->BoundsRect(), (TRect{0, 0, 150, 40}));
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 40, 150, 100}));
    parent.SetBounds(0, 0, 50, 100);
    EXPECT_EQ(bar->BoundsRect(), (TRect{0, 0, 50, 60}));
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 60, 50, 100}));
    parent.SetBounds(0, 0, 300, 100);
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 20, 300, 100}));
}

TEST(TabOrder, FollowsCreationOrderAndSelectNextGoesRound) {
    TForm form(nullptr);
    // The form owns every edit, while the parent varies; tab order follows the parents, not the
    // owner.
    auto make_edit = [&](TWinControl* parent) {
        auto* e = new TEdit(&form);
        e->SetParent(parent);
        return e;
    };
    TEdit* e1 = make_edit(&form);
    TEdit* e2 = make_edit(&form);
    auto* panel = new TPanel(&form); // no tab stop
    panel->SetParent(&form);
    TEdit* e3 = make_edit(panel);
    auto* button = new TButton(&form);
    button->SetParent(&form);

    std::vector<TWinControl*> list;
    // The list holds the panel, though it is no tab stop, directly before the edit inside it.
    // Leaving out controls that can't take the focus is the work of FindNextControl.
    form.GetTabOrderList(list);
    EXPECT_EQ(list, (std::vector<TWinControl*>{e1, e2, panel, e3, button}));

    struct Step {
        TWinControl* from;
        bool forward;
        TWinControl* to;
    };
    // From e2 the search passes over the panel to the edit inside it, it wraps at both ends, and a
    // null start gives the first control.
    const Step steps[] = {{e1, true, e2},     {e2, true, e3},      {e3, true, button},
                          {button, true, e1}, {e1, false, button}, {nullptr, true, e1}};
    for (const Step& s : steps)
        EXPECT_EQ(form.FindNextControl(s.from, s.forward, true), s.to);
    // Without the tab-stop check the panel takes its turn.
    EXPECT_EQ(form.FindNextControl(e2, true, false), panel);
    // Disabled and hidden controls are passed over.
    e2->SetEnabled(false);
    // Hiding the panel also rules out e3 inside it, so with e2 disabled the next stop after e1 is
    // the button.
    panel->Hide();
    EXPECT_EQ(form.FindNextControl(e1, true, true), button);
    // The steps below need e2 and the panel's edit reachable again.
    e2->SetEnabled(true);
    panel->Show();
    // TabOrder moves a control in its parent's list.
    button->SetTabOrder(0);
    EXPECT_EQ(button->TabOrder(), 0);
    EXPECT_EQ(form.FindNextControl(button, true, true), e1);

    // SelectNext makes the next control the form's active control, and Tab
    // in a shown form does the same through the form's order.
    form.Show();
    // The button now comes first, leaving e1, e2, e3 in sequence: SelectNext goes from e1 to e2,
    // Tab on to e3 and Shift+Tab back.
    form.SelectNext(e1, true, true);
    EXPECT_EQ(form.ActiveControl(), e2);
    SendKey(e2->Widget(), VK_TAB);
    EXPECT_EQ(form.ActiveControl(), e3);
    SendKey(e3->Widget(), VK_TAB, ssShift);
    EXPECT_EQ(form.ActiveControl(), e2);
}

TEST(Controls, KeyHooksSeeVirtualKeysAndCanKeepKeysFromTheWidget) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    std::vector<std::pair<WORD, TShiftState>> downs;
    edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState shift) {
        // Recorded before the key is zeroed, so the swallowed Delete still appears in downs with
        // its own code.
        downs.emplace_back(key, shift);
        if (key == VK_DELETE) key = 0;
    };
    edit->OnKeyPress = [&](TObject*, char16_t& c) {
        // OnKeyPress sees characters, not virtual keys: 'X' sent without Shift arrives as a small
        // x, and zeroing it keeps it out of the text.
        if (c == u'x') c = 0;
    };
    SendKey(edit->Widget(), 'A', ssShift);
    SendKey(edit->Widget(), 'X');
    SendKey(edit->Widget(), 'B');
    EXPECT_EQ(edit->Text(), u"Ab");
    // With the caret in front of "A", a Delete that got through would change the text.
    edit->SetSelStart(0);
    SendKey(edit->Widget(), VK_DELETE); // kept from the edit
    EXPECT_EQ(edit->Text(), u"Ab");
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[0], (std::pair<WORD, TShiftState>('A', ssShift)));
    EXPECT_EQ(downs[3], (std::pair<WORD, TShiftState>(VK_DELETE, 0)));
}

TEST(Controls, AClickHandlerThatThrowsIsReportedAndTheApplicationGoesOn) {
    std::vector<std::string> reports;
    // The handler refers to the local reports, so it is taken off again before the test ends.
    SetExceptionHandler([&](const std::string& text) { reports.push_back(text); });
    TForm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    int clicks = 0;
    button->OnClick = [&](TObject*) {
        if (++clicks == 1) throw std::runtime_error("the file is locked");
    };
    bool later = false;
    // The first click, the one that throws, runs from the event loop. The second timer shows that
    // events queued behind it are still delivered.
    QTimer::singleShot(0, [&] { button->Button()->click(); });
    QTimer::singleShot(0, [&] { later = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(later);
    button->Button()->click();
    SetExceptionHandler(nullptr);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(reports, std::vector<std::string>{"TButton.OnClick: the file is locked"});
}

TEST(Controls, SettingCheckedByCodeClicks) {
    TForm form(nullptr);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    auto* r1 = new TRadioButton(&form);
    r1->SetParent(&form);
    auto* r2 = new TRadioButton(&form);
    r2->SetParent(&form);
    int boxClicks = 0, r1Clicks = 0;
    box->OnClick = [&](TObject*) { ++boxClicks; };
    r1->OnClick = [&](TObject*) { ++r1Clicks; };
    // A change made by code runs OnClick like a user's click: on and off count two, the repeated
    // true nothing.
    box->SetChecked(true);
    box->SetChecked(true); // no change, no click
    box->SetChecked(false);
    EXPECT_EQ(boxClicks, 2);
    r1->SetChecked(true);
    r2->SetChecked(true); // unchecks r1 without clicking it
    EXPECT_FALSE(r1->Checked());
    EXPECT_EQ(r1Clicks, 1);
}

TEST(Controls, APanelPaintsItsBevelAndColourOnItsCanvas) {
    TFrame parent(nullptr);
    parent.SetBounds(0, 0, 40, 20);
    auto* panel = new TPanel(&parent);
    panel->SetParent(&parent);
    panel->SetBounds(0, 0, 20, 10);
    panel->SetColor(RGB(10, 200, 30));
    const QImage image = panel->Widget()->grab().toImage();
    ASSERT_EQ(image.size(), QSize(20, 10));
    // In pixel_row a '#' marks a pixel of the given colour. The highlight stops one pixel short at
    // the top right, where the shadow of the right edge begins, and the shadow fills the whole
    // bottom row.
    EXPECT_EQ(pixel_row(image, 0, 0, 20, ColorToRGB(clBtnHighlight)), std::string(19, '#') + ".");
    EXPECT_EQ(pixel_row(image, 9, 0, 20, ColorToRGB(clBtnShadow)), std::string(20, '#'));
    EXPECT_EQ(pixel_row(image, 5, 1, 19, RGB(10, 200, 30)), std::string(18, '#'));
    // A lowered inner bevel and a border narrow the room for children.
    panel->SetBevelInner(bvLowered);
    panel->SetBorderWidth(2);
    // Outer bevel 1, border 2 and inner bevel 1 take 4 pixels from each side, so 20 x 10 leaves 4
    // to 16 across and 4 to 6 down.
    EXPECT_EQ(panel->AlignRect(), (TRect{4, 4, 16, 6}));
}

TEST(Controls, PaintBoxPaintsThroughOnPaint) {
    TFrame parent(nullptr);
    parent.SetBounds(0, 0, 40, 20);
    auto* box = new TPaintBox(&parent);
    box->SetParent(&parent);
    box->SetBounds(0, 0, 10, 10);
    // Set before the grab, which is what makes the box paint. The two fills meet at x = 5 without
    // overlapping, as a rectangle's right edge is not filled.
    box->OnPaint = [&](TObject*) {
        box->Canvas()->Brush.Color = RGB(255, 0, 0);
        box->Canvas()->FillRect(TRect{0, 0, 5, 10});
        box->Canvas()->Brush.Color = RGB(0, 0, 255);
        box->Canvas()->FillRect(TRect{5, 0, 10, 10});
    };
    const QImage image = box->Widget()->grab().toImage();
    EXPECT_EQ(pixel_row(image, 3, 0, 10, RGB(255, 0, 0)), "#####.....");
    EXPECT_EQ(pixel_row(image, 3, 0, 10, RGB(0, 0, 255)), ".....#####");
}

TEST(Controls, EndingAParentEndsItsChildren) {
    TForm form(nullptr);
    auto* panel = new TPanel(nullptr); // no owner: only the parent ends it
    panel->SetParent(&form);
    auto* edit = new TEdit(&form); // owned by the form, inside the panel
    edit->SetParent(panel);
    // Only the edit counts: the panel has no owner and is the form's child, not its component.
    EXPECT_EQ(form.ComponentCount(), 1);
    panel->Free();
    EXPECT_EQ(form.ComponentCount(), 0); // the edit left its owner when it ended
    EXPECT_EQ(form.ControlCount(), 0);
}

namespace {

// Records the messages its WndProc sees.
class Recorder : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<uint32_t> messages;
    void WndProc(TMessage& message) override {
        // Noted before the base class handles it, so the list keeps the order of arrival.
        messages.push_back(message.Msg);
        TCustomControl::WndProc(message);
    }
};

} // namespace

TEST(Controls, NotificationsReachWndProcAsControlMessages) {
    Recorder control(nullptr);
    control.SetCaption(u"Name");
    control.SetCaption(u"Name"); // unchanged: no message
    control.SetEnabled(false);
    control.SetEnabled(false);
    control.Font.SetSize(12);
    control.FontChanged();
    // Sent straight to the widget, so the test needs neither a shown window nor a real mouse.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(control.Widget(), &enter);
    QCoreApplication::sendEvent(control.Widget(), &leave);
    // The whole list is compared, so a repeated setter that sent a second message would fail here
    // as surely as a missing one.
    EXPECT_EQ(control.messages,
              (std::vector<uint32_t>{CM_TEXTCHANGED, CM_ENABLEDCHANGED, CM_FONTCHANGED,
                                     CM_MOUSEENTER, CM_MOUSELEAVE}));
}

TEST(Controls, MouseCaptureKeepsTheMouseUntilReleased) {
    TForm form(nullptr);
    auto* button = new TCustomControl(&form);
    button->SetParent(&form);
    // Qt lets only a visible widget grab the mouse, so the form has to be shown first.
    form.Show();
    EXPECT_FALSE(button->MouseCapture());
    button->SetMouseCapture(true);
    EXPECT_TRUE(button->MouseCapture());
    // Asks Qt as well as the control, so that MouseCapture can't merely repeat a flag of its own.
    EXPECT_EQ(QWidget::mouseGrabber(), button->Widget());
    button->SetMouseCapture(false);
    EXPECT_FALSE(button->MouseCapture());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

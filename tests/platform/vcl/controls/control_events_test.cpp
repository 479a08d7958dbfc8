// What every control offers, driven by real Qt events: popup menus on a
// context-menu request (the right button through the window, the menu key),
// watched menus and image lists, keys whose character a handler changes or
// swallows, the wheel, the key-state query, anchors, parent colours and
// fonts, the cancel-mode notice, windows of another program part, and the
// focus while the user is in another program.
#include "platform/vcl/controls/control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <functional>
#include <string>
#include <vector>

#include "base/modifier_keys.h"
#include "platform/vcl/controls/edit_controls.h"
#include "platform/vcl/controls/list_box.h"
#include "platform/vcl/controls/list_view.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_words.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"

namespace {

struct Automation {
    Automation() { SetHeadless(false); }
    ~Automation() { ClearModalAnswers(); }
};

// A shown form of 300 x 200 at (100, 100), its window exposed.
struct ShownForm {
    TForm form{nullptr};
    ShownForm() {
        form.SetBounds(100, 100, 300, 200);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    }
    QWindow* window() { return form.Widget()->windowHandle(); }
    // A point of a control, in the window's coordinates.
    QPoint at(TControl* control, QPoint p) { return control->Widget()->mapTo(form.Widget(), p); }
};

// The menu of one item "Item"; records where it showed and for whom.
struct RecordingMenu {
    TPopupMenu* menu;
    std::vector<std::string> clicks;
    QPoint shownAt;
    explicit RecordingMenu(TComponent* owner) : menu(new TPopupMenu(owner)) {
        auto* item = new TMenuItem(owner);
        item->Caption = u"Item";
        item->OnClick = [this](TObject*) { clicks.push_back("item"); };
        menu->Items()->Add(item);
    }
    // The next modal window is the menu: note its place, choose the item.
    void answer() {
        QueueModalAnswer([this](const TModalWindow& w) {
            ASSERT_NE(qobject_cast<QMenu*>(w.window), nullptr);
            shownAt = w.window->pos();
            ModalAnswerFromWords(QStringList{"click", "Item"})(w);
        });
    }
};

} // namespace

TEST(ContextMenus, EveryControlShowsItsMenuWhereTheRightButtonWasPressed) {
    Automation automation;
    struct Case {
        const char* name;
        std::function<TControl*(TForm&)> make;
    };
    const Case cases[] = {
        {"painted panel", [](TForm& f) { return new TPanel(&f); }},
        {"edit with a menu of its own", [](TForm& f) { return new TEdit(&f); }},
        {"label", [](TForm& f) { return new TLabel(&f); }},
        {"memo's text area", [](TForm& f) { return new TMemo(&f); }},
        {"list box's items", [](TForm& f) { return new TListBox(&f); }},
    };
    for (const Case& c : cases) {
        ShownForm f;
        TControl* control = c.make(f.form);
        control->SetParent(&f.form);
        control->SetBounds(20, 30, 120, 60);
        if (auto* label = dynamic_cast<TLabel*>(control)) {
            label->SetAutoSize(false);
            label->SetCaption(u"Label");
        }
        RecordingMenu menu(&f.form);
        control->SetPopupMenu(menu.menu);
        menu.answer();
        const QPoint p = f.at(control, QPoint(15, 12));
        QTest::mouseClick(f.window(), Qt::RightButton, {}, p);
        EXPECT_EQ(menu.clicks, std::vector<std::string>{"item"}) << c.name;
        EXPECT_EQ(menu.menu->PopupComponent, control) << c.name;
        EXPECT_EQ(menu.shownAt, f.form.Widget()->mapToGlobal(p)) << c.name;
        EXPECT_EQ(QueuedModalAnswers(), 0u) << c.name;
    }
}

TEST(ContextMenus, TheMenuKeyOpensItAndAHandlerCanKeepItShut) {
    Automation automation;
    ShownForm f;
    auto* edit = new TEdit(&f.form);
    edit->SetParent(&f.form);
    edit->SetBounds(10, 10, 100, 24);
    RecordingMenu menu(&f.form);
    edit->SetPopupMenu(menu.menu);
    edit->SetFocus();
    menu.answer();
    x_keys::click(f.window(), Qt::Key_Menu);
    EXPECT_EQ(menu.clicks, std::vector<std::string>{"item"});
    EXPECT_EQ(menu.shownAt, edit->Widget()->mapToGlobal(QPoint(0, 0)));
    // A window system that turns the key into a context-menu request (X11
    // does, at the mouse) shows the menu once, where it asked.
    menu.answer();
    menu.answer();
    const QPoint mouse = edit->Widget()->mapToGlobal(QPoint(30, 4));
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(30, 4), mouse);
    QApplication::sendEvent(edit->Widget(), &request);
    x_keys::click(f.window(), Qt::Key_Menu);
    EXPECT_EQ(menu.clicks.size(), 2u);
    EXPECT_EQ(menu.shownAt, mouse);
    EXPECT_EQ(QueuedModalAnswers(), 1u);
    ClearModalAnswers();

    // OnContextPopup handles the request: no menu.
    int asked = 0;
    edit->OnContextPopup = [&](TObject*, TPoint, bool& handled) {
        ++asked;
        handled = true;
    };
    menu.answer();
    QTest::mouseClick(f.window(), Qt::RightButton, {}, f.at(edit, QPoint(5, 5)));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(menu.clicks.size(), 2u);
    EXPECT_EQ(QueuedModalAnswers(), 1u);
}

TEST(Watched, MenusImageListsAndActionsThatEndAreForgotten) {
    Automation automation;
    ShownForm f;
    auto* panel = new TPanel(&f.form);
    panel->SetParent(&f.form);
    panel->SetBounds(0, 0, 100, 100);
    auto* menu = new TPopupMenu(&f.form);
    auto* images = new TImageList(nullptr);
    auto* actions = new TActionList(&f.form);
    auto* action = new TAction(actions);
    auto* item = new TMenuItem(&f.form);
    item->SetAction(action);
    menu->Items()->Add(item);
    menu->SetImages(images);
    panel->SetPopupMenu(menu);
    auto* view = new TListView(&f.form);
    view->SetStateImages(images);

    images->Free();
    EXPECT_EQ(menu->Images(), nullptr);
    EXPECT_EQ(view->StateImages(), nullptr);
    action->Free();
    EXPECT_EQ(item->Action(), nullptr);
    menu->Free();
    EXPECT_EQ(panel->PopupMenu(), nullptr);
    // A request now shows nothing (and asks nothing of the automation).
    QTest::mouseClick(f.window(), Qt::RightButton, {}, f.at(panel, QPoint(5, 5)));
    panel->SetPopupMenu(nullptr);
}

TEST(Keys, AHandlerChangesTheCharacterEveryEditReceives) {
    struct Case {
        const char* name;
        std::function<TWinControl*(TForm&)> make;
        std::function<std::u16string(TWinControl*)> text;
    };
    const Case cases[] = {
        {"edit", [](TForm& f) { return new TEdit(&f); },
         [](TWinControl* c) { return static_cast<TEdit*>(c)->Text(); }},
        {"combo box", [](TForm& f) { return new TComboBox(&f); },
         [](TWinControl* c) { return static_cast<TComboBox*>(c)->Text(); }},
        {"memo", [](TForm& f) { return new TMemo(&f); },
         [](TWinControl* c) { return static_cast<TMemo*>(c)->Text(); }},
    };
    for (const Case& c : cases) {
        ShownForm f;
        TWinControl* control = c.make(f.form);
        control->SetParent(&f.form);
        std::vector<char16_t> seen;
        control->OnKeyPress = [&](TObject*, char16_t& key) {
            seen.push_back(key);
            if (key == u',') key = u'.';
            if (key == u'x') key = 0;
        };
        control->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
            if (key == VK_BACK) key = 0;
        };
        control->SetFocus();
        for (Qt::Key key : {Qt::Key_1, Qt::Key_Comma, Qt::Key_5, Qt::Key_X})
            x_keys::click(f.window(), key);
        x_keys::click(f.window(), Qt::Key_Backspace);
        EXPECT_EQ(c.text(control), u"1.5") << c.name;
        // Each character reached the handler once.
        EXPECT_EQ(seen, (std::vector<char16_t>{u'1', u',', u'5', u'x'})) << c.name;
    }
}

// Keys with the text an X server attaches reach a handler as the desktop
// gives them: Delete types nothing (the server's 127 is no Ctrl+Backspace,
// which a filter's handler swallows), Ctrl with a digit types no Esc or 127.
TEST(Keys, AHandlerSeesTheDesktopsCharacterWhateverTextTheXServerGives) {
    constexpr Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier,
                                    shift = Qt::ShiftModifier;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::u16string seen; // the characters the handler saw
        std::u16string text; // the edit's text after the key, from "abcd" with the caret after b
    };
    const Case cases[] = {
        {Qt::Key_Delete, none, u"", u"abd"},
        {Qt::Key_Delete, ctrl, u"", u"ab"},
        {Qt::Key_Backspace, none, u"\b", u"acd"},
        {Qt::Key_Backspace, ctrl, u"\x7f", u"abcd"}, // swallowed by the handler
        {Qt::Key_A, ctrl, u"\x01", u"abcd"},
        {Qt::Key_8, ctrl, u"", u"abcd"},
        {Qt::Key_3, ctrl, u"", u"abcd"},
        {Qt::Key_Return, none, u"\r", u"abcd"},
        {Qt::Key_Escape, none, u"\x1b", u"abcd"},
        {Qt::Key_Home, none, u"", u"abcd"},
        {Qt::Key_X, shift, u"X", u"abXcd"},
    };
    for (const Case& c : cases) {
        const std::string name = QKeySequence(c.key | c.modifiers).toString().toStdString();
        ShownForm f;
        auto* edit = new TEdit(&f.form);
        edit->SetParent(&f.form);
        edit->SetText(u"abcd");
        std::u16string seen;
        edit->OnKeyPress = [&](TObject*, char16_t& key) {
            seen += key;
            if (key == 127) key = 0; // as the filters do
        };
        edit->SetFocus();
        edit->SetSelStart(2);
        x_keys::click(f.window(), c.key, c.modifiers);
        EXPECT_EQ(seen, c.seen) << name;
        EXPECT_EQ(edit->Text(), c.text) << name;
    }
}

TEST(Keys, AHandlerSwallowsAKeyOfAnyWindowedControl) {
    ShownForm f;
    auto* list = new TListBox(&f.form);
    list->SetParent(&f.form);
    for (const char16_t* s : {u"a", u"b", u"c"})
        list->Items().Add(s);
    list->SetItemIndex(0);
    int downs = 0;
    list->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        ++downs;
        if (key == VK_DOWN) key = 0;
    };
    list->SetFocus();
    x_keys::click(f.window(), Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 0);
    list->OnKeyDown = nullptr;
    x_keys::click(f.window(), Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(downs, 1);
}

namespace {

// A wheel turn at a point of a widget, delivered as Qt delivers it.
void wheel(QWidget* widget, QPoint p, int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(p), QPointF(widget->mapToGlobal(p)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(Wheel, ReachesEveryControlsHandlerWithItsDeltaAndShiftState) {
    struct Case {
        const char* name;
        std::function<TControl*(TForm&)> make;
        std::function<QWidget*(TControl*)> target; // where Qt delivers it
    };
    const auto self = [](TControl* c) { return c->Widget(); };
    const Case cases[] = {
        {"panel", [](TForm& f) { return new TPanel(&f); }, self},
        {"edit", [](TForm& f) { return new TEdit(&f); }, self},
        {"memo", [](TForm& f) { return new TMemo(&f); },
         [](TControl* c) { return static_cast<TMemo*>(c)->Memo()->viewport(); }},
        {"list box", [](TForm& f) { return new TListBox(&f); },
         [](TControl* c) { return static_cast<TListBox*>(c)->ListView()->viewport(); }},
    };
    for (const Case& c : cases) {
        ShownForm f;
        TControl* control = c.make(f.form);
        control->SetParent(&f.form);
        control->SetBounds(10, 10, 120, 80);
        std::vector<std::pair<int, TShiftState>> turns;
        TPoint where;
        control->OnMouseWheel = [&](TObject*, TShiftState shift, int delta, TPoint p,
                                    bool& handled) {
            turns.emplace_back(delta, shift);
            where = p;
            handled = true;
        };
        QWidget* target = c.target(control);
        wheel(target, QPoint(5, 6), -120, Qt::ShiftModifier);
        wheel(target, QPoint(5, 6), 240, Qt::ControlModifier);
        EXPECT_EQ(turns, (std::vector<std::pair<int, TShiftState>>{{-120, ssShift}, {240, ssCtrl}}))
            << c.name;
        const QPoint global = target->mapToGlobal(QPoint(5, 6));
        EXPECT_EQ(where, (TPoint{global.x(), global.y()})) << c.name;
    }
}

TEST(Wheel, AHandledTurnKeepsTheWidgetFromScrolling) {
    ShownForm f;
    auto* combo = new TComboBox(&f.form, csDropDownList);
    combo->SetParent(&f.form);
    for (const char16_t* s : {u"a", u"b", u"c"})
        combo->AddItem(s);
    combo->SetItemIndex(0);
    combo->SetFocus();
    bool handle = true;
    combo->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) {
        handled = handle;
    };
    wheel(combo->Widget(), QPoint(5, 5), -120, Qt::NoModifier);
    EXPECT_EQ(combo->ItemIndex(), 0);
    handle = false;
    wheel(combo->Widget(), QPoint(5, 5), -120, Qt::NoModifier);
    EXPECT_EQ(combo->ItemIndex(), 1);
}

TEST(KeyState, TheQueryAnswersFromQtsKeyboard) {
    ShownForm f;
    auto* edit = new TEdit(&f.form); // the first control installs the query
    edit->SetParent(&f.form);
    edit->SetFocus();
    x_keys::press(f.window(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(is_ctrl_pressed());
    EXPECT_FALSE(is_shift_pressed());
    x_keys::press(f.window(), Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(is_shift_pressed());
    x_keys::release(f.window(), Qt::Key_Shift, Qt::ControlModifier);
    x_keys::release(f.window(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(is_ctrl_pressed());
    EXPECT_FALSE(is_shift_pressed());
    EXPECT_FALSE(is_alt_pressed());
}

TEST(Anchors, ChildrenKeepTheirDistancesToTheEdgesTheyAreAnchoredTo) {
    struct Case {
        const char* name;
        TAnchors anchors;
        TRect expected; // after the parent grows from 200 x 100 to 300 x 150
    };
    const Case cases[] = {
        {"left and top", akLeft | akTop, {10, 10, 60, 30}},
        {"right and bottom", akRight | akBottom, {110, 60, 160, 80}},
        {"left and right stretch", akLeft | akRight | akTop, {10, 10, 160, 30}},
        {"all four stretch", akLeft | akTop | akRight | akBottom, {10, 10, 160, 80}},
        {"none: the centre in proportion", 0, {27, 20, 77, 40}},
    };
    for (const Case& c : cases) {
        TFrame parent(nullptr);
        parent.SetBounds(0, 0, 200, 100);
        auto* child = new TPanel(&parent);
        child->SetParent(&parent);
        child->SetBounds(10, 10, 50, 20);
        child->SetAnchors(c.anchors);
        parent.SetBounds(0, 0, 300, 150);
        EXPECT_EQ(child->BoundsRect(), c.expected) << c.name;
        // Back to the first size: back to the first bounds.
        parent.SetBounds(0, 0, 200, 100);
        EXPECT_EQ(child->BoundsRect(), (TRect{10, 10, 60, 30})) << c.name;
    }
    // Bounds set later are the new reference; an aligned neighbour still
    // takes its room first.
    TFrame parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto* top = new TPanel(&parent);
    top->SetParent(&parent);
    top->SetBounds(0, 0, 10, 20);
    top->SetAlign(alTop);
    auto* button = new TPanel(&parent);
    button->SetParent(&parent);
    button->SetAnchors(akRight | akBottom);
    button->SetBounds(150, 70, 40, 20);
    parent.SetBounds(0, 0, 260, 130);
    EXPECT_EQ(button->BoundsRect(), (TRect{210, 100, 250, 120}));
    EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 260, 20}));
}

TEST(ParentColorAndFont, ChildrenFollowTheirParentUntilTheyHaveTheirOwn) {
    ShownForm f;
    f.form.SetColor(RGB(10, 120, 30));
    auto* panel = new TPanel(&f.form);
    panel->SetParent(&f.form);
    panel->SetBounds(0, 0, 40, 40);
    panel->SetBevelOuter(bvNone);
    panel->SetParentColor(true);
    EXPECT_EQ(panel->Color(), RGB(10, 120, 30));
    f.form.SetColor(RGB(200, 10, 10));
    EXPECT_EQ(panel->Color(), RGB(200, 10, 10));
    // The form fills its client area with its colour; the panel paints the
    // one it took.
    const QImage picture = f.form.Widget()->grab().toImage();
    EXPECT_EQ(pixel_color(picture, 20, 20), RGB(200, 10, 10));
    EXPECT_EQ(pixel_color(picture, 200, 150), RGB(200, 10, 10));
    panel->SetColor(RGB(1, 2, 3)); // its own: following ends
    f.form.SetColor(RGB(9, 9, 9));
    EXPECT_EQ(panel->Color(), RGB(1, 2, 3));
    EXPECT_FALSE(panel->ParentColor());

    auto* label = new TLabel(&f.form);
    label->SetParent(&f.form);
    auto* edit = new TEdit(&f.form);
    edit->SetParent(panel);
    f.form.Font.Height = -20;
    f.form.FontChanged();
    EXPECT_EQ(label->Widget()->font().pixelSize(), 20);
    EXPECT_EQ(edit->Widget()->font().pixelSize(), 20); // through the panel
    label->Font.Style = font_style(fsBold);
    label->FontChanged(); // its own
    EXPECT_FALSE(label->ParentFont());
    f.form.Font.Height = -14;
    f.form.FontChanged();
    EXPECT_EQ(label->Widget()->font().pixelSize(), 20);
    EXPECT_EQ(edit->Widget()->font().pixelSize(), 14);
    // A control put in later takes the font the parent has, unless its own
    // font was edited before.
    auto* late = new TLabel(&f.form);
    late->SetParent(&f.form);
    EXPECT_EQ(late->Widget()->font().pixelSize(), 14);
    auto* own = new TLabel(&f.form);
    own->Font.Height = -9;
    own->SetParent(&f.form);
    own->FontChanged();
    EXPECT_EQ(own->Widget()->font().pixelSize(), 9);
    EXPECT_FALSE(own->ParentFont());
}

namespace {

class CancelRecorder : public TEdit {
public:
    using TEdit::TEdit;
    std::vector<LPARAM> senders;
    void WndProc(TMessage& message) override {
        if (message.Msg == CM_CANCELMODE) senders.push_back(message.LParam);
        TEdit::WndProc(message);
    }
};

} // namespace

TEST(CancelMode, AMousePressTellsTheActiveControlFirst) {
    ShownForm f;
    auto* edit = new CancelRecorder(&f.form);
    edit->SetParent(&f.form);
    edit->SetBounds(0, 0, 100, 24);
    auto* panel = new TPanel(&f.form);
    panel->SetParent(&f.form);
    panel->SetBounds(0, 50, 100, 50);
    edit->SetFocus();
    ASSERT_EQ(f.form.ActiveControl(), edit);
    std::vector<std::string> order;
    panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        order.push_back(edit->senders.empty() ? "down before" : "down after");
    };
    QTest::mouseClick(f.window(), Qt::LeftButton, {}, f.at(panel, QPoint(5, 5)));
    EXPECT_EQ(edit->senders, std::vector<LPARAM>{LPARAM(panel)});
    EXPECT_EQ(order, std::vector<std::string>{"down after"});
}

TEST(ParentWindow, AFormInAnotherPartsWindowFillsItAndFollowsItsSize) {
    auto host = std::make_unique<QWidget>();
    host->resize(300, 200);
    host->show();
    auto* form = new TForm(nullptr);
    auto* inner = new TPanel(form);
    inner->SetParent(form);
    inner->SetAlign(alClient);
    form->SetAlign(alClient);
    form->SetParentWindow(host.get());
    form->Show();
    EXPECT_FALSE(form->Widget()->isWindow());
    EXPECT_EQ(form->Widget()->parentWidget(), host.get());
    EXPECT_EQ(form->BoundsRect(), (TRect{0, 0, 300, 200}));
    host->resize(420, 260);
    EXPECT_EQ(form->BoundsRect(), (TRect{0, 0, 420, 260}));
    EXPECT_EQ(inner->BoundsRect(), (TRect{0, 0, 420, 260}));
    // The window may end first; the form then ends without its widget.
    host.reset();
    EXPECT_EQ(form->Widget(), nullptr);
    form->Free();

    // Ending the form first takes its widget out of the window.
    QWidget other;
    auto* frame = new TFrame(nullptr);
    frame->SetParentWindow(&other);
    EXPECT_EQ(other.children().size(), 1);
    frame->Free();
    EXPECT_TRUE(other.children().isEmpty());
}

TEST(Focus, AComboBoxsDroppedListIsNoExit) {
    ShownForm f;
    auto* combo = new TComboBox(&f.form, csDropDownList);
    combo->SetParent(&f.form);
    for (const char16_t* s : {u"a", u"b", u"c"})
        combo->AddItem(s);
    combo->SetFocus();
    std::vector<std::string> events;
    combo->OnEnter = [&](TObject*) { events.push_back("enter"); };
    combo->OnExit = [&](TObject*) { events.push_back("exit"); };
    combo->SetDroppedDown(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(combo->DroppedDown());
    combo->SetDroppedDown(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(combo->Focused());
}

// The user in another program's window and back: the window system makes no
// window of ours active, then the form again (what Qt does on its word).
TEST(Focus, AnotherProgramsWindowMadeActiveIsNoExit) {
    ShownForm f;
    f.form.Widget()->activateWindow();
    auto* first = new TEdit(&f.form);
    first->SetParent(&f.form);
    auto* second = new TEdit(&f.form);
    second->SetParent(&f.form);
    second->SetTop(40);
    QApplication::setActiveWindow(f.form.Widget());
    first->SetFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(first->Focused());
    std::vector<std::string> events;
    for (auto [edit, name] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
        edit->OnEnter = [&events, name = std::string(name)](TObject*) {
            events.push_back(name + " enter");
        };
        edit->OnExit = [&events, name = std::string(name)](TObject*) {
            events.push_back(name + " exit");
        };
    }

    QApplication::setActiveWindow(nullptr);
    EXPECT_FALSE(first->Focused());
    QApplication::setActiveWindow(f.form.Widget());
    EXPECT_TRUE(first->Focused());
    EXPECT_TRUE(events.empty()) << events.front();

    // Hidden while the user was away, the entered edit leaves when the
    // focus comes back to the other one.
    QApplication::setActiveWindow(nullptr);
    first->SetVisible(false);
    QApplication::setActiveWindow(f.form.Widget());
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(events, (std::vector<std::string>{"first exit", "second enter"}));

    // A move within the form exits as before.
    events.clear();
    first->SetVisible(true);
    first->SetFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"second exit", "first enter"}));
}

TEST(ControlEvents, TheHintShowsOnlyWithShowHintWhichFollowsTheParentWhileParentShowHint) {
    ShownForm f;
    auto* panel = new TPanel(&f.form);
    panel->SetParent(&f.form);
    panel->SetBounds(10, 10, 100, 50);
    // The tool-tip request Qt makes when the mouse rests on the panel;
    // each time another hint, as a tip that goes stays a moment.
    int asked = 0;
    const auto hintShown = [&] {
        const std::u16string tip = u"Tip " + std::u16string(1, char16_t(u'a' + asked++));
        panel->SetHint(tip + u"|The long text");
        const QPoint p(20, 20);
        QHelpEvent event(QEvent::ToolTip, p, panel->Widget()->mapToGlobal(p));
        QApplication::sendEvent(panel->Widget(), &event);
        const bool shown =
            QToolTip::isVisible() && QToolTip::text() == QString::fromStdU16String(tip);
        QToolTip::hideText();
        return shown;
    };
    EXPECT_TRUE(panel->ParentShowHint());
    EXPECT_TRUE(hintShown());
    f.form.SetShowHint(false);
    EXPECT_FALSE(panel->ShowHint());
    EXPECT_FALSE(hintShown());
    // Its own value ends following the parent.
    panel->SetShowHint(true);
    EXPECT_FALSE(panel->ParentShowHint());
    EXPECT_TRUE(hintShown());
    panel->SetParentShowHint(true);
    EXPECT_FALSE(hintShown());
    f.form.SetShowHint(true);
    EXPECT_TRUE(hintShown());
    // Turned off, the panel keeps what it had from the form.
    panel->SetParentShowHint(false);
    f.form.SetShowHint(false);
    EXPECT_TRUE(panel->ShowHint());
    EXPECT_TRUE(hintShown());
}

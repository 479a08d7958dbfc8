// The form bases: the sizing message keeps the minimum client size with the
// edge not dragged in place, Qt keeps it too, the size deltas, the sizing
// flag, the constructors and element fonts, the design callback on show, the
// insert mode asked of the application's message hook (both answers and no
// answer, per form), and the active control.
#include "controls/size_form.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "controls/qv_insert_mode.h"
#include "platform/vcl/controls/std_controls.h"
#include "tests/common/gui_test_env.h"

namespace size_form_test {

// The application's message hook for one test.
struct Hook {
    explicit Hook(TMessageHook hook) : previous(SetApplicationMessageHook(std::move(hook))) {}
    ~Hook() { SetApplicationMessageHook(previous); }
    TMessageHook previous;
};

// The process-wide element fonts and design callback for one test.
struct Defaults {
    ~Defaults() { TSizeForm::set_default_elem_font(nullptr, nullptr, nullptr, nullptr, nullptr); }
};

// A shown form of 400 x 300 client pixels at (100, 100), minimum 300 x 200.
struct ShownForm {
    TSizeForm form{true};
    ShownForm() {
        form.SetBounds(100, 100, 400, 300);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
        form.construct_form(300, 200);
    }
    // The frame's widths around the client area.
    QMargins frame() const {
        const QRect outer = form.Widget()->frameGeometry(), inner = form.Widget()->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    // The window system resizes the client area.
    void resizeClient(int width, int height) {
        form.Widget()->windowHandle()->resize(width, height);
        QCoreApplication::processEvents();
    }
};

TEST(SizeForm, DraggingAFrameEdgeBelowTheMinimumStopsThatEdge) {
    ShownForm f;
    const QMargins m = f.frame();
    const int minW = 300 + m.left() + m.right(), minH = 200 + m.top() + m.bottom();
    struct Case {
        const char* what;
        WPARAM edge;
        TRect proposed, expected;
    };
    const Case cases[] = {
        {"left edge", WMSZ_LEFT, {350, 100, 400, 600}, {400 - minW, 100, 400, 600}},
        {"right edge", WMSZ_RIGHT, {100, 100, 150, 600}, {100, 100, 100 + minW, 600}},
        {"top edge", WMSZ_TOP, {100, 550, 600, 600}, {100, 600 - minH, 600, 600}},
        {"bottom edge", WMSZ_BOTTOM, {100, 100, 600, 150}, {100, 100, 600, 100 + minH}},
        {"top-left corner", WMSZ_TOPLEFT, {350, 550, 400, 600}, {400 - minW, 600 - minH, 400, 600}},
        {"top-right corner",
         WMSZ_TOPRIGHT,
         {100, 550, 150, 600},
         {100, 600 - minH, 100 + minW, 600}},
        {"bottom-left corner",
         WMSZ_BOTTOMLEFT,
         {350, 100, 400, 150},
         {400 - minW, 100, 400, 100 + minH}},
        {"bottom-right corner",
         WMSZ_BOTTOMRIGHT,
         {100, 100, 150, 150},
         {100, 100, 100 + minW, 100 + minH}},
        {"large enough", WMSZ_BOTTOMRIGHT, {100, 100, 700, 500}, {100, 100, 700, 500}},
        {"just the minimum",
         WMSZ_LEFT,
         {100, 100, 100 + minW, 100 + minH},
         {100, 100, 100 + minW, 100 + minH}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRect r = c.proposed;
        SendMessage(f.form.Widget(), WM_SIZING, c.edge, LPARAM(&r));
        EXPECT_EQ(r, c.expected);
    }
}

TEST(SizeForm, TheWindowKeepsItsMinimumClientSize) {
    ShownForm f;
    // The window system makes the window too small: it grows back to the
    // right and bottom.
    const QPoint topLeft = f.form.Widget()->windowHandle()->geometry().topLeft();
    f.resizeClient(120, 90);
    EXPECT_EQ(f.form.ClientWidth(), 300);
    EXPECT_EQ(f.form.ClientHeight(), 200);
    EXPECT_EQ(f.form.Widget()->windowHandle()->geometry().topLeft(), topLeft);
    // The left edge dragged past the minimum: the right edge stays.
    QWindow* window = f.form.Widget()->windowHandle();
    const QRect before = window->geometry();
    window->setGeometry(before.adjusted(before.width() - 100, 0, 0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->geometry(), before.adjusted(before.width() - 300, 0, 0, 0));
    EXPECT_EQ(f.form.ClientWidth(), 300);
    // The top edge likewise: the bottom edge stays.
    const QRect tall = window->geometry();
    window->setGeometry(tall.adjusted(0, tall.height() - 50, 0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->geometry(), tall.adjusted(0, tall.height() - 200, 0, 0));
    f.form.Widget()->resize(50, 50);
    EXPECT_EQ(f.form.ClientWidth(), 300);
    EXPECT_EQ(f.form.ClientHeight(), 200);
    // A larger minimum grows the form at once.
    f.form.set_min_dimentions(350, MIN_VALUE_WIDTH);
    EXPECT_EQ(f.form.ClientWidth(), 350);
    EXPECT_EQ(f.form.ClientHeight(), 200);
    // The form's Constraints still count.
    f.form.Constraints.MinHeight = 260;
    f.form.set_min_dimentions(100, MIN_VALUE_HEIGHT);
    EXPECT_EQ(f.form.ClientHeight(), 260);
}

TEST(SizeForm, SizeDeltasReportEachChangeOnce) {
    ShownForm f;
    int dx = -1, dy = -1;
    f.form.size_dxdy(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    f.resizeClient(440, 300); // the user widens the form by 40 pixels
    f.form.size_dxdy(dx, dy);
    EXPECT_EQ(dx, 40);
    EXPECT_EQ(dy, 0);
    f.form.size_dxdy(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    f.resizeClient(430, 270);
    f.form.size_dxdy(dx, dy);
    EXPECT_EQ(dx, -10);
    EXPECT_EQ(dy, -30);
    // The outer size is what is compared.
    const QMargins m = f.frame();
    EXPECT_EQ(f.form.GetWidth(), 430 + m.left() + m.right());
}

TEST(SizeForm, MinimumsBySelector) {
    TSizeForm form(true);
    EXPECT_EQ(form.get_min_dimentions(MIN_VALUE_WIDTH), 0);
    EXPECT_EQ(form.get_min_dimentions(MIN_VALUE_HEIGHT), 0);
    form.set_min_dimentions(120, MIN_VALUE_WIDTH);
    form.set_min_dimentions(80, MIN_VALUE_HEIGHT);
    form.set_min_dimentions(999, MIN_VALUE_type(2));
    EXPECT_EQ(form.get_min_dimentions(MIN_VALUE_WIDTH), 120);
    EXPECT_EQ(form.get_min_dimentions(MIN_VALUE_HEIGHT), 80);
    EXPECT_EQ(form.get_min_dimentions(MIN_VALUE_type(2)), 0);
    EXPECT_EQ(form.Widget()->minimumSize(), QSize(120, 80));
}

TEST(SizeForm, TheFlagIsSetWhileTheFrameIsDraggedAndTheBackgroundNeverErased) {
    TSizeForm form(true);
    EXPECT_FALSE(is_window_sizing);
    SendMessage(form.Widget(), WM_ENTERSIZEMOVE);
    EXPECT_TRUE(is_window_sizing);
    SendMessage(form.Widget(), WM_EXITSIZEMOVE);
    EXPECT_FALSE(is_window_sizing);
    EXPECT_EQ(SendMessage(form.Widget(), WM_ERASEBKGND), 1);
}

TEST(SizeForm, ConstructorsOwnersAndElementFonts) {
    Defaults defaults;
    auto* font = reinterpret_cast<QV_FONT*>(0x10);
    auto* element = reinterpret_cast<TEXT_ELEM*>(0x20);
    auto* printerFont = reinterpret_cast<QV_FONT*>(0x30);
    auto* printerElement = reinterpret_cast<TEXT_ELEM*>(0x40);
    TSizeForm::set_default_elem_font(nullptr, font, element, printerFont, printerElement);
    TSizeForm coded(true), resource;
    for (TSizeForm* form : {&coded, &resource}) {
        EXPECT_EQ(form->Owner(), nullptr);
        EXPECT_EQ(form->screen_font(), font);
        EXPECT_EQ(form->screen_element(), element);
        EXPECT_EQ(form->printer_font(), printerFont);
        EXPECT_EQ(form->printer_element(), printerElement);
    }
    // By class reference: the owner is ignored and nothing copied.
    TComponent owner;
    TSizeForm byReference(&owner);
    EXPECT_EQ(byReference.Owner(), nullptr);
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(byReference.screen_font(), nullptr);
    EXPECT_EQ(byReference.printer_element(), nullptr);
    EXPECT_EQ(byReference.get_min_dimentions(MIN_VALUE_WIDTH), 0);
}

struct DesignCall {
    TControl* control;
    bool screen;
    QV_FONT* font;
    TEXT_ELEM* element;
};
std::vector<DesignCall> design_calls;

TEST(SizeForm, TheDesignCallbackRunsOnShowBeforeOnShow) {
    Defaults defaults;
    design_calls.clear();
    TSizeForm plain(true);
    plain.Show(); // no callback: nothing happens
    plain.Close();
    auto* font = reinterpret_cast<QV_FONT*>(0x10);
    auto* element = reinterpret_cast<TEXT_ELEM*>(0x20);
    TSizeForm::set_default_elem_font(
        [](TControl* c, bool screen, QV_FONT* f, TEXT_ELEM* e, QV_FONT*, TEXT_ELEM*) {
            design_calls.push_back({c, screen, f, e});
        },
        font, element, nullptr, nullptr);
    TSizeForm form(true);
    size_t callsAtShow = 99;
    form.OnShow = [&](TObject*) { callsAtShow = design_calls.size(); };
    form.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    ASSERT_EQ(design_calls.size(), 1u);
    EXPECT_EQ(callsAtShow, 1u);
    EXPECT_EQ(design_calls[0].control, &form);
    EXPECT_TRUE(design_calls[0].screen);
    EXPECT_EQ(design_calls[0].font, font);
    EXPECT_EQ(design_calls[0].element, element);
}

// An edit that notes the insert mode it is given.
class ModeEdit : public TCustomControl, public QV_insert_mode_edit {
public:
    using TCustomControl::TCustomControl;
    void set_insert_mode(bool insert) override { modes.push_back(insert); }
    std::vector<bool> modes;
};

// A dialog with an edit on it and one in a panel (hidden) inside a panel.
class EditDialog : public TSizeForm {
public:
    EditDialog() : TSizeForm(true) {
        top->SetParent(this);
        auto* outer = new TPanel(this);
        outer->SetParent(this);
        auto* inner = new TPanel(this);
        inner->SetParent(outer);
        inner->Hide();
        nested->SetParent(inner);
        new TLabel(this); // not an edit: left alone
    }
    ModeEdit* top = new ModeEdit(this);
    ModeEdit* nested = new ModeEdit(this);
};

TEST(SizeForm, TheEditsStartInTheInsertModeTheApplicationAnswers) {
    struct Case {
        const char* what;
        bool hook;
        LPARAM answer; // -1: the hook leaves the message alone
        bool insert;
    };
    const Case cases[] = {
        {"no hook", false, 0, true},
        {"the hook answers overwrite", true, 0, false},
        {"the hook answers insert", true, 1, true},
        {"the hook leaves the message", true, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TMessage> asked;
        Hook hook(c.hook ? TMessageHook([&](TMessage& m, bool& handled) {
            if (m.Msg != QV_MSG_INSERT_MODE) return;
            asked.push_back(m);
            if (c.answer < 0) return;
            m.LParam = c.answer;
            handled = true;
        })
                         : TMessageHook());
        vcl_ptr<EditDialog> dialog = vcl_make<EditDialog>();
        EXPECT_EQ(dialog->top->modes, std::vector<bool>{c.insert});
        EXPECT_EQ(dialog->nested->modes, std::vector<bool>{c.insert});
        if (c.hook) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].WParam, 0u);
            EXPECT_EQ(asked[0].LParam, 1); // asked with insert on
        }
    }
}

TEST(SizeForm, EachFormKeepsTheModeItWasGiven) {
    LPARAM answer = 0;
    Hook hook([&](TMessage& m, bool& handled) {
        if (m.Msg != QV_MSG_INSERT_MODE) return;
        m.LParam = answer;
        handled = true;
    });
    vcl_ptr<EditDialog> overwrite = vcl_make<EditDialog>();
    answer = 1;
    vcl_ptr<EditDialog> insert = vcl_make<EditDialog>();
    EXPECT_EQ(overwrite->top->modes, std::vector<bool>{false});
    EXPECT_EQ(insert->top->modes, std::vector<bool>{true});
    // A form made without vcl_create asks when it is first shown, once.
    answer = 0;
    EditDialog late;
    EXPECT_TRUE(late.top->modes.empty());
    late.Show();
    late.Close();
    late.Show();
    EXPECT_EQ(late.top->modes, std::vector<bool>{false});
}

TEST(SizeForm, OnlyAControlThatCanBeReachedBecomesActive) {
    TSizeForm form(true);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* edit = new TEdit(&form);
    edit->SetParent(panel);
    auto* other = new TEdit(&form);
    other->SetParent(&form);

    form.set_active_control(other);
    EXPECT_EQ(form.get_active_control(), other);
    panel->Hide();
    form.set_active_control(edit); // inside a hidden panel
    EXPECT_EQ(form.get_active_control(), other);
    panel->Show();
    panel->SetEnabled(false);
    form.set_active_control(edit); // inside a disabled panel
    EXPECT_EQ(form.get_active_control(), other);
    panel->SetEnabled(true);
    edit->Hide();
    form.set_active_control(edit); // hidden itself
    EXPECT_EQ(form.get_active_control(), other);
    edit->Show();
    form.set_active_control(edit);
    EXPECT_EQ(form.get_active_control(), edit);
    form.set_active_control(nullptr);
    EXPECT_EQ(form.get_active_control(), nullptr);
}

} // namespace size_form_test

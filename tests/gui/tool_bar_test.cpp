// The tool bars: items line up in the order they are added and wrap onto
// more rows when the bar is too narrow, never overlapping, in the order a
// person reads them; a button follows its action's enabled state and runs
// it on a click. Then the bars of the report window and the gradient editor
// in every language the plug-in has a file for, at the windows' least and
// first sizes: no two items of a bar overlap and none leaves its bar.
#include "gui/tool_bar.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/qv_custom_button.h"
#include "gui/gui_export.h"
#include "gui/gui_gradient.h"
#include "gui/selector_panel.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/pages.h"
#include "platform/vcl/messages/keys.h"
#include "platform/win/code_page.h"
#include "report/predicate/selector.h"
#include "tests/common/gui_test_env.h"
#include "tests/gui/open_report_window.h"
#include "tests/plugin/plugin_host.h"

namespace tool_bar_test {

using gui::ToolBar;

// The visible items of a bar with their places.
struct Item {
    TControl* control;
    TRect place;
};

std::vector<Item> itemsOf(ToolBar& bar) {
    std::vector<Item> items;
    for (int i = 0; i < bar.ControlCount(); ++i) {
        TControl* c = bar.Controls(i);
        if (c->Visible())
            items.push_back(
                {c, TRect{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()}});
    }
    return items;
}

std::string nameOf(TControl* c) {
    if (auto* button = dynamic_cast<QV_custom_button*>(c))
        return button->Separator() ? "separator"
                                   : "\"" + win::wide_to_utf8(button->Caption()) + "\" (" +
                                         win::wide_to_utf8(button->Hint()) + ")";
    return typeid(*c).name();
}

// No two items share a pixel, and every item lies inside the bar's width.
void expectNoOverlap(ToolBar& bar, const std::string& where) {
    const std::vector<Item> items = itemsOf(bar);
    for (size_t i = 0; i < items.size(); ++i) {
        const TRect& a = items[i].place;
        EXPECT_GE(a.Left, 0) << where << ": " << nameOf(items[i].control);
        EXPECT_LE(a.Right, bar.Width())
            << where << ": " << nameOf(items[i].control) << " leaves the bar";
        for (size_t j = i + 1; j < items.size(); ++j) {
            const TRect& b = items[j].place;
            const bool apart =
                a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
            EXPECT_TRUE(apart) << where << ": " << nameOf(items[i].control) << " and "
                               << nameOf(items[j].control) << " overlap";
        }
    }
}

// A label of the bar stands in the row of the item after it, right before
// it (apart by their margins).
void expectLabelsBesideTheirItems(ToolBar& bar, const std::string& where) {
    for (int i = 0; i < bar.ControlCount(); ++i) {
        auto* label = dynamic_cast<TLabel*>(bar.Controls(i));
        if (!label || !label->Visible()) continue;
        TControl* next = nullptr;
        for (int j = i + 1; j < bar.ControlCount() && !next; ++j) {
            TControl* c = bar.Controls(j);
            if (c->Visible() && (c->Align() == alLeft || c->Align() == alClient)) next = c;
        }
        if (!next) continue;
        const std::string name = where + ": \"" + win::wide_to_utf8(label->Caption()) + "\"";
        // Apart by their margins only.
        const auto margins = [](const TControl* c) {
            return c->AlignWithMargins() ? c->Margins : TMargins{0, 0, 0, 0};
        };
        const TMargins a = margins(label), b = margins(next);
        EXPECT_EQ(label->Top() - a.Top, next->Top() - b.Top) << name << " wraps away from its item";
        EXPECT_EQ(label->Left() + label->Width() + a.Right + b.Left, next->Left()) << name;
    }
}

class BarTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(50, 50, 600, 200);
        bar = new ToolBar(form.get(), form.get(), 30, 3);
        form->Show();
        QApplication::processEvents();
    }
    std::unique_ptr<TForm> form;
    ToolBar* bar = nullptr;
};

TEST_F(BarTest, ItemsWrapInReadingOrderAndNeverOverlap) {
    // Left: A B C, a separator, D; an edit between; right: Y then X (Y, the
    // first right-aligned one, stands rightmost).
    std::vector<QV_custom_button*> reading;
    for (const char16_t* caption : {u"A", u"B", u"C"})
        reading.push_back(bar->addButton(caption, {}, nullptr, {true, 60}));
    reading.push_back(bar->addSeparator());
    reading.push_back(bar->addButton(u"D", {}, nullptr, {true, 60}));
    auto* edit = new TEdit(form.get());
    bar->addControl(edit, alClient);
    QV_custom_button* y = bar->addButton(u"Y", {}, nullptr, {true, 50}, alRight);
    QV_custom_button* x = bar->addButton(u"X", {}, nullptr, {true, 40}, alRight);
    // What fills the form below the bar moves down as the bar grows.
    auto* below = new TPanel(form.get());
    below->SetParent(form.get());
    below->SetAlign(alClient);
    const std::vector<TControl*> order = {reading[0], reading[1], reading[2], reading[3],
                                          reading[4], edit,       x,          y};
    struct Case {
        int width;
        int rows;
    };
    // The bar's client is its width less 2 * 3 of border: 248 + 60 (the
    // edit's least) + 90 fit in one row at 404.
    const Case cases[] = {{600, 1}, {404, 1}, {403, 2}, {200, 3}, {120, 6}, {70, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        form->SetClientWidth(c.width);
        QApplication::processEvents();
        ASSERT_EQ(bar->Width(), c.width);
        EXPECT_EQ(bar->Height(), c.rows * bar->rowHeight() + 6);
        EXPECT_EQ(below->Top(), bar->Top() + bar->Height());
        expectNoOverlap(*bar, std::to_string(c.width));
        // Reading order: row by row, left to right.
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            const TControl* a = order[i];
            const TControl* b = order[i + 1];
            EXPECT_TRUE(a->Top() < b->Top() || (a->Top() == b->Top() && a->Left() < b->Left()))
                << i;
        }
        if (c.rows == 1) {
            EXPECT_EQ(y->Left() + y->Width(), c.width - 3) << "the first right-aligned at the edge";
            EXPECT_EQ(edit->Left(), reading[4]->Left() + 60);
            EXPECT_EQ(edit->Left() + edit->Width(), x->Left()) << "the edit fills the room";
        }
    }
    // Wider again: one row.
    form->SetClientWidth(600);
    QApplication::processEvents();
    EXPECT_EQ(bar->Height(), 30);
    EXPECT_EQ(below->Top(), 30);
}

TEST_F(BarTest, ALabelWrapsTogetherWithTheItemAfterIt) {
    // A (60), B (60), "Level:" (70) and its box (50), then C (60).
    bar->addButton(u"A", {}, nullptr, {true, 60});
    bar->addButton(u"B", {}, nullptr, {true, 60});
    auto* label = new TLabel(form.get());
    label->SetParent(bar);
    label->SetCaption(u"Level:");
    label->SetAutoSize(false);
    label->SetWidth(70);
    bar->addControl(label, alLeft);
    auto* box = new TEdit(form.get());
    box->SetWidth(50);
    bar->addControl(box, alLeft);
    QV_custom_button* c = bar->addButton(u"C", {}, nullptr, {true, 60});
    struct Case {
        int width;    // the bar's client is 6 less
        int labelRow; // 0 for the first
        int rows;
    };
    // 120 + 70 + 50 = 240 fit at 246; at 245 the box would not, and the
    // label goes down with it; at 200 the label alone would still fit.
    const Case cases[] = {{306, 0, 1}, {246, 0, 2}, {245, 1, 2}, {200, 1, 2}, {130, 1, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.width);
        form->SetClientWidth(k.width);
        QApplication::processEvents();
        EXPECT_EQ(bar->Height(), k.rows * bar->rowHeight() + 6);
        EXPECT_EQ(label->Top(), 3 + k.labelRow * bar->rowHeight());
        EXPECT_EQ(box->Top(), label->Top());
        EXPECT_EQ(box->Left(), label->Left() + 70);
        EXPECT_LE(c->Left() + c->Width(), k.width - 3);
        expectLabelsBesideTheirItems(*bar, std::to_string(k.width));
    }
}

TEST_F(BarTest, AButtonFollowsItsAction) {
    int runs = 0;
    TAction* action = gui::makeAction(form.get(), nullptr, {u"Go", u"Go on", u"Ctrl+G", 2},
                                      [&runs](TAction*) { ++runs; });
    EXPECT_EQ(action->Hint, u"Go on");
    EXPECT_EQ(action->ShortCut, TextToShortCut(u"Ctrl+G"));
    QV_custom_button* button = bar->addButton(action);
    EXPECT_EQ(button->Caption(), u"Go");
    EXPECT_EQ(button->Hint(), u"Go on");
    EXPECT_EQ(button->ImageIndex(), 2);
    EXPECT_EQ(bar->actionOf(button), action);
    QV_custom_button* separator = bar->addSeparator();
    QApplication::processEvents();

    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    action->Enabled = false;
    EXPECT_FALSE(button->Enabled());
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    EXPECT_EQ(runs, 1) << "a disabled button runs nothing";
    action->Enabled = true;
    EXPECT_TRUE(button->Enabled());

    // Disabling what holds the bar disables the action itself; the
    // separator stays as it is.
    gui::setEnabled(form.get(), false);
    EXPECT_FALSE(action->Enabled);
    EXPECT_FALSE(button->Enabled());
    EXPECT_FALSE(separator->Enabled());
    gui::setEnabled(form.get(), true);
    EXPECT_TRUE(action->Enabled);
    EXPECT_TRUE(button->Enabled());
    EXPECT_FALSE(separator->Enabled());

    // The link ends with the button.
    button->Free();
    action->Enabled = false;
    EXPECT_EQ(bar->buttons().size(), 1u);
}

// The languages the plug-in has a file for.
std::vector<std::u16string> languages() {
    std::vector<std::u16string> codes;
    for (const auto& entry :
         std::filesystem::directory_iterator(TAVRO_BINARY_DIR "/plugins/tavro_data")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("lang.", 0) == 0) codes.push_back(win::utf8_to_wide(name.substr(5)));
    }
    return codes;
}

// Every bar inside the control.
void findBars(TWinControl* control, std::vector<ToolBar*>& bars) {
    for (int i = 0; i < control->ControlCount(); ++i) {
        if (auto* bar = dynamic_cast<ToolBar*>(control->Controls(i))) bars.push_back(bar);
        if (auto* inner = dynamic_cast<TWinControl*>(control->Controls(i))) findBars(inner, bars);
    }
}

// Checks every bar of the window that is showing.
void expectBarsApart(TWinControl* window, const std::string& where) {
    std::vector<ToolBar*> bars;
    findBars(window, bars);
    int showing = 0;
    for (ToolBar* bar : bars) {
        if (!bar->Widget()->isVisible()) continue;
        ++showing;
        expectNoOverlap(*bar, where);
        expectLabelsBesideTheirItems(*bar, where);
    }
    EXPECT_GT(showing, 0) << where;
}

class WindowBarsTest : public plugin_test::PluginTest {
protected:
    void TearDown() override {
        PluginTest::TearDown();
        bound_host::host().set_language(u"en");
    }
    // The plug-in started again in the language.
    void startIn(const std::u16string& code) {
        detach();
        bound_host::host().set_language(code);
        attach();
    }
};

TEST_F(WindowBarsTest, TheReportWindowsBarsInEveryLanguageAndSize) {
    const std::vector<std::u16string> codes = languages();
    ASSERT_GE(codes.size(), 2u);
    for (const std::u16string& code : codes) {
        startIn(code);
        object->make_report_window = &gui::TformExport::make;
        open(bound_host::example("ifc4-fzk-haus.ifc"));
        auto* window = open_report_window(*object);
        ASSERT_NE(window, nullptr);
        gui::SelectorPanel& selector = window->panelSelector;
        const struct { int width, height; } sizes[] = {{600, 450}, {900, 600}};
        for (const auto& size : sizes) {
            window->SetClientWidth(size.width);
            window->SetClientHeight(size.height);
            QApplication::processEvents();
            for (TTabSheet* page :
                 {window->sheetObjects, window->sheetColumns, window->sheetPreview}) {
                window->pageControl->SetActivePage(page);
                QApplication::processEvents();
                const std::string where = win::wide_to_utf8(code) + " " +
                                          std::to_string(size.width) + " " +
                                          win::wide_to_utf8(page->Caption());
                expectBarsApart(window, where);
                if (page != window->sheetObjects) continue;
                // The Exclude and List pages of the selector too.
                for (TTabSheet* inner : {selector.pageExclude, selector.pageList}) {
                    const bool shown = inner->TabVisible();
                    inner->SetTabVisible(true);
                    selector.pageControl->SetActivePage(inner);
                    QApplication::processEvents();
                    expectBarsApart(window, where + " " + win::wide_to_utf8(inner->Caption()));
                    inner->SetTabVisible(shown);
                }
                selector.pageControl->SetActivePage(selector.pageInclude);
            }
        }
    }
}

TEST_F(WindowBarsTest, TheGradientEditorsBarInEveryLanguageAndSize) {
    for (const std::u16string& code : languages()) {
        startIn(code);
        predicate::Gradient gradient;
        predicate::Selector selector;
        objects::Values values;
        auto* dialog = vcl_create<gui::TformGradient>(gradient, values, selector);
        dialog->Show();
        const struct { int width, height; } sizes[] = {{387, 240}, {445, 331}};
        for (const auto& size : sizes) {
            dialog->SetClientWidth(size.width);
            dialog->SetClientHeight(size.height);
            QApplication::processEvents();
            expectBarsApart(dialog, win::wide_to_utf8(code) + " " + std::to_string(size.width));
        }
        dialog->Free();
    }
}

} // namespace tool_bar_test

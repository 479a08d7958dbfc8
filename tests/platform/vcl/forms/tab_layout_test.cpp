// Tab in a form that walks its controls as they stand (TabInLayoutOrder):
// controls made in a scrambled order are reached top to bottom, then left to
// right, a row's controls of different heights together, a tool button
// marked for the walk among them, the controls of a page before the
// tabs below it, disabled, hidden and tab-stop-less controls passed over;
// Shift+Tab walks back, and both go round. Real Tab keys in a shown form.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/controls/speed_button.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/pages.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"

namespace {

TEST(TabInLayoutOrder, TabWalksTheControlsAsTheyStand) {
    TForm form(nullptr);
    form.SetClientWidth(400);
    form.SetClientHeight(300);
    form.TabInLayoutOrder = true;
    auto edit = [&](TWinControl* parent, int left, int top, int height = 21) {
        auto* e = new TEdit(&form);
        e->SetParent(parent);
        e->SetBounds(left, top, 80, height);
        return e;
    };
    // Made bottom up and right to left, so that the tab order is the
    // reverse of the layout.
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    pages->SetBounds(10, 150, 380, 140);
    pages->SetTabPosition(tpBottom);
    pages->SetTabStop(true);
    auto* sheet = new TTabSheet(&form);
    sheet->SetPageControl(pages);
    TEdit* onPage = edit(sheet, 10, 10);
    TEdit* lowRight = edit(&form, 200, 100);
    TEdit* lowLeft = edit(&form, 10, 100);
    TEdit* disabled = edit(&form, 100, 100);
    disabled->SetEnabled(false);
    TEdit* hidden = edit(&form, 300, 100);
    hidden->Hide();
    auto* panel = new TPanel(&form); // no tab stop; its edit is reached
    panel->SetParent(&form);
    panel->SetBounds(200, 8, 190, 60);
    TEdit* inPanel = edit(panel, 5, 5);
    auto* tool = new TSpeedButton(&form);
    tool->SetParent(&form);
    tool->SetBounds(100, 8, 40, 28); // taller than the row's edits, higher up
    tool->Widget()->setProperty(TCustomForm::TabWalkProperty, true);
    auto* passive = new TSpeedButton(&form); // takes no focus
    passive->SetParent(&form);
    passive->SetBounds(150, 10, 40, 22);
    TEdit* topLeft = edit(&form, 10, 12);

    std::vector<TControl*> list;
    form.GetLayoutTabList(list);
    EXPECT_EQ(list, (std::vector<TControl*>{topLeft, tool, panel, inPanel, lowLeft, disabled,
                                            lowRight, hidden, sheet, onPage, pages}));

    form.Show();
    form.Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    topLeft->SetFocus();
    QApplication::processEvents();
    const std::vector<QWidget*> forward{tool->Widget(),    inPanel->Widget(), lowLeft->Widget(),
                                        lowRight->Widget(), onPage->Widget(), pages->Widget(),
                                        topLeft->Widget()};
    const auto focused = [] {
        QWidget* w = QApplication::focusWidget();
        // The page control's focus is on its tab bar.
        while (w && !TControl::FromWidget(w))
            w = w->parentWidget();
        return w;
    };
    for (QWidget* expected : forward) {
        x_keys::click(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focused(), expected) << "forward to " << expected->metaObject()->className();
    }
    for (auto it = forward.rbegin() + 1; it != forward.rend(); ++it) {
        x_keys::click(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), *it) << "back to " << (*it)->metaObject()->className();
    }
    x_keys::click(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), topLeft->Widget());
    // A form without it keeps the tab order (the order of making: the page
    // control first).
    form.TabInLayoutOrder = false;
    x_keys::click(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focused(), pages->Widget());
}

} // namespace

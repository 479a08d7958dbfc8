// The check group and the transparent check box: the visible items in
// columns filled from top to bottom, hiding an item closing its gap, the
// height the layout needs (AutoSize), the row height from the font, a click
// updating the item before the group's event, copying the items, a column
// count below 1; the check box's text colour from its font and its
// transparent background.
#include "controls/qv_check_group.h"

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "controls/qv_check_box.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"

namespace qv_check_group_test {

// Puts a check group 400 wide, with captions "Pole 1", "Pole 2" and so on, on a shown form. The
// tests compute the expected places from RowHeight(), so they hold for whatever font the platform
// gives. The form owns the group, which is why nothing here deletes it.
struct Group {
    TForm form{nullptr};
    QV_check_group* group = new QV_check_group(&form);
    Group(int items, int columns) {
        form.SetBounds(100, 100, 500, 400);
        group->SetParent(&form);
        group->SetBounds(10, 10, 400, 200);
        for (int i = 0; i < items; ++i)
            group->CheckBoxes().AddItem()->SetCaption(u"Pole " +
                                                      std::u16string(1, char16_t(u'1' + i)));
        group->setColumnCount(columns);
        form.Show();
        // gtest's ASSERT macros return from the function and so do not compile in a constructor; a
        // failed wait is reported and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    }
    // The index counts hidden items too, so an item keeps its number here when another one is
    // hidden. The rectangle is relative to the group.
    TRect bounds(int item) { return group->CheckBoxes().Item(item)->CheckBox()->BoundsRect(); }
};

TEST(QvCheckGroup, FiveItemsInTwoColumnsMakeThreeRows) {
    Group g(5, 2);
    const int h = g.group->RowHeight();
    // The expected places below are built from h; a height near 0 would let a collapsed layout
    // agree with them.
    ASSERT_GT(h, 7);
    EXPECT_EQ(g.group->CheckBoxes().RowCount(), 3);
    const int d = 400 / 2;
    // Five items in two columns need 5 / 2 rounded up, 3 rows, filled downwards: items 0 to 2 in
    // the first column, 3 and 4 in the second.
    const int cols[] = {0, 0, 0, 1, 1}, rows[] = {0, 1, 2, 0, 1};
    for (int i = 0; i < 5; ++i) {
        const TRect r = g.bounds(i);
        // With d = 200 the columns start at 12 and at 188 + 12 = 200. A box is 188 wide, so it
        // ends where the next column begins.
        EXPECT_EQ(r.Left, cols[i] * (d - 12) + 12) << i;
        // For a row height of 20 the rows start at 18, 38 and 58.
        EXPECT_EQ(r.Top, rows[i] * h + h / 2 + 8) << i;
        EXPECT_EQ(r.Width(), d - 12) << i;
        EXPECT_EQ(r.Height(), h) << i;
    }
    // For a row height of 20 this is 60 + 10 + 20 = 90; the last row ends at 78, which leaves 12
    // pixels below it.
    EXPECT_EQ(g.group->CheckBoxes().NeededHeight(), 3 * h + h / 2 + 20);
}

TEST(QvCheckGroup, HidingAnItemClosesTheGapAndAutoSizeFollows) {
    Group g(5, 2);
    g.group->SetAutoSize(true);
    const int h = g.group->RowHeight();
    // The fixture gave the group a height of 200; turning AutoSize on must replace it at once,
    // without a change to the items.
    EXPECT_EQ(g.group->Height(), 3 * h + h / 2 + 20);
    g.group->CheckBoxes().Item(1)->SetVisible(false);
    EXPECT_FALSE(g.group->CheckBoxes().Item(1)->CheckBox()->Visible());
    EXPECT_EQ(g.group->CheckBoxes().RowCount(), 2);
    // The visible items are now 0, 2, 3 and 4, two to a column, so item 2 takes the second row
    // that item 1 had.
    EXPECT_EQ(g.bounds(2).Top, 1 * h + h / 2 + 8) << "item 2 moves up";
    EXPECT_EQ(g.bounds(3).Left, 200) << "item 3 starts the second column";
    EXPECT_EQ(g.bounds(3).Top, h / 2 + 8);
    EXPECT_EQ(g.group->Height(), 2 * h + h / 2 + 20);
    // Deleting an item lays the rest out again too.
    g.group->CheckBoxes().Delete(0);
    EXPECT_EQ(g.group->CheckBoxes().VisibleItemCount(), 3);
    EXPECT_EQ(g.group->CheckBoxes().RowCount(), 2);
    // Deleting shifts the indices: the hidden item is now 0 and the former item 2 is 1. As the
    // first visible item it moves to the top row.
    EXPECT_EQ(g.group->CheckBoxes().Item(1)->CheckBox()->Top(), h / 2 + 8);
}

TEST(QvCheckGroup, TheVisibleItemsAreWalkedInOrder) {
    Group g(5, 2);
    g.group->CheckBoxes().Item(1)->SetVisible(false);
    g.group->CheckBoxes().Item(4)->SetVisible(false);
    CheckBoxCollection::VisibleItemIterator it(g.group->CheckBoxes());
    std::vector<std::u16string> seen;
    while (CheckBoxItem* item = it.getNext())
        seen.push_back(item->Caption());
    // Captions count from 1 and indices from 0, so hiding items 1 and 4 takes out "Pole 2" and
    // "Pole 5".
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"Pole 1", u"Pole 3", u"Pole 4"}));
    EXPECT_EQ(it.getNext(), nullptr) << "and stays at the end";
}

TEST(QvCheckGroup, AColumnCountBelowOneLaysOutOneColumn) {
    for (int columns : {0, -3}) {
        Group g(3, columns);
        // The count reads back as 1, so the corrected value is what the group reports and not just
        // what its layout uses.
        EXPECT_EQ(g.group->getColumnCount(), 1) << columns;
        EXPECT_EQ(g.group->CheckBoxes().RowCount(), 3) << columns;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g.bounds(i).Left, 12) << columns;
    }
}

TEST(QvCheckGroup, TheRowHeightFollowsTheFont) {
    Group g(2, 1);
    const int before = g.group->RowHeight();
    g.group->Font.Height = -30;
    // The new height is assigned to the font's field; this call follows so that the group takes it
    // up before the row height is read again.
    g.group->FontChanged();
    const int h = g.group->RowHeight();
    EXPECT_GT(h, before);
    EXPECT_EQ(g.bounds(1).Top, h + h / 2 + 8);
    EXPECT_EQ(g.group->CheckBoxes().NeededHeight(), 2 * h + h / 2 + 20);
}

TEST(QvCheckGroup, AClickSetsTheItemBeforeTheGroupsEvent) {
    Group g(3, 1);
    std::vector<std::pair<CheckBoxItem*, bool>> clicks;
    g.group->OnCheckBoxClick = [&](TObject* sender, CheckBoxItem* item) {
        EXPECT_EQ(sender, g.group);
        // The state is recorded inside the handler, because a look at the item after the click
        // could not tell whether it was updated before or after the event.
        clicks.emplace_back(item, item->Checked());
    };
    CheckBoxItem* item = g.group->CheckBoxes().Item(1);
    QTest::mouseClick(item->CheckBox()->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
    // Has to stop the test on failure, since clicks[0] is read next.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, item);
    EXPECT_TRUE(clicks[0].second);
    EXPECT_TRUE(item->Checked());
    // The item's state reaches its check box.
    item->SetChecked(false);
    EXPECT_FALSE(item->CheckBox()->Checked());
    item->SetEnabled(false);
    EXPECT_FALSE(item->CheckBox()->Enabled());
    item->SetCaption(u"Nowe");
    EXPECT_EQ(item->CheckBox()->Caption(), u"Nowe");
}

TEST(QvCheckGroup, AssigningCopiesTheItems) {
    Group source(2, 1);
    source.group->CheckBoxes().Item(0)->SetChecked(true);
    source.group->CheckBoxes().Item(1)->SetVisible(false);
    Group g(4, 2);
    g.group->setCheckBoxes(source.group->CheckBoxes());
    // The target had four items; a count of 2 shows that assigning replaces them and does not
    // append.
    ASSERT_EQ(g.group->CheckBoxes().Count(), 2);
    EXPECT_EQ(g.group->CheckBoxes().Item(0)->Caption(), u"Pole 1");
    EXPECT_TRUE(g.group->CheckBoxes().Item(0)->CheckBox()->Checked());
    EXPECT_FALSE(g.group->CheckBoxes().Item(1)->CheckBox()->Visible());
    EXPECT_EQ(g.group->CheckBoxes().RowCount(), 1);
    // The copy's check box must be a child of the target group, or it would appear on the source's
    // form.
    EXPECT_EQ(g.group->CheckBoxes().Item(0)->CheckBox()->Parent(), g.group);
}

TEST(QvCheckBox, TextInTheFontsColourOnTheParentsBackground) {
    TForm form{nullptr};
    form.SetBounds(100, 100, 300, 100);
    form.SetColor(RGB(0, 160, 0));
    auto* box = new QV_check_box(&form);
    box->SetParent(&form);
    box->SetBounds(10, 10, 200, 24);
    box->SetCaption(u"Zaznacz");
    box->Font.Color = RGB(255, 0, 0);
    box->FontChanged();
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    EXPECT_EQ(box->Widget()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    const QImage image = form.Widget()->grab().toImage();
    // The point lies 195 pixels into a box 200 wide and at half its height, to the right of the
    // short caption, where nothing but background is drawn.
    EXPECT_EQ(pixel_color(image, 10 + 195, 10 + 12), RGB(0, 160, 0)) << "the parent shows through";
    // Smoothed letter edges mix red with green, so one pixel of pure red is enough. The scan
    // starts 20 pixels into the box and covers its full height.
    bool red = false;
    for (int x = 30; x < 120; ++x)
        for (int y = 10; y < 34; ++y)
            red = red || pixel_color(image, x, y) == RGB(255, 0, 0);
    EXPECT_TRUE(red) << "the caption in the font's colour";
}

} // namespace qv_check_group_test

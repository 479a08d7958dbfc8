// The planning control's records and properties: a new plan, image lists
// and menus it refers to, editor values, link colours and selection, a
// cell's rectangle, and the link buttons' hit test.
#include "grids/qv_plan.h"

#include <gtest/gtest.h>

#include "tests/grids/owner_plan.h"

namespace qv_plan_test {

using owner_plan::OwnerPlan;
using namespace QV;

class NullMenu : public TPopupMenuBase {
public:
    NullMenu() : TPopupMenuBase(nullptr) {}
    void Popup(int, int) override {}
};

TEST(Plan, ANewPlanItsReferencesAndItsRecords) {
    OwnerPlan o(0);
    TPlan& p = *o.plan;
    EXPECT_EQ(p.Options(), plan_option(opDrawWorks) | plan_option(opDrawLinks));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.getImageIndex(i), -1);
    EXPECT_EQ(p.rows.Count(), 0);
    EXPECT_EQ(p.StartDate(), 0);
    EXPECT_TRUE(p.WithoutDate());
    p.setStartDate(-5);
    EXPECT_EQ(p.StartDate(), 0);
    // A removed image list is forgotten.
    auto* images = new TImageList(nullptr);
    p.setImages(images);
    p.setCheckImages(images);
    delete images;
    EXPECT_EQ(p.Images(), nullptr);
    EXPECT_EQ(p.CheckImages(), nullptr);
    // Values of the editor: two empty values always differ.
    EXPECT_TRUE(TEditorValue() != TEditorValue());
    TEditorValue a(etNumber), b(etNumber);
    a.Text = u"x";
    EXPECT_FALSE(a != b) << "numbers compare by number";
    b.Number = 2;
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(TEditorValue(etText) != TEditorValue(etMultiLine));
    // Link colours.
    TLink l(nullptr, nullptr);
    l.Plan = &p;
    EXPECT_EQ(l.getColor(), 0x808080);
    l.Critical = true;
    EXPECT_EQ(l.getColor(), 0x1E2DFF);
    l.Selected = true;
    EXPECT_EQ(l.getColor(), OffsetColor(p.Colors()->FocusGradientMid(), -10));
    l.Conflict = true;
    EXPECT_EQ(l.getColor(), 255);
}

TEST(Plan, MenusAreReferencedNotOwned) {
    OwnerPlan o(0);
    auto* menu = new NullMenu;
    o.plan->setPopup(TPlan::peDays, menu);
    o.plan->setPopup(TPlan::peDays, menu); // the same again changes nothing
    EXPECT_EQ(o.plan->getPopup(TPlan::peDays), menu);
    delete menu;
    EXPECT_EQ(o.plan->getPopup(TPlan::peDays), nullptr);
    // Each menu and picture by its name is its slot.
    TPlan& p = *o.plan;
    NullMenu menus[5];
    p.SetPopupWork(&menus[0]);
    p.SetPopupLink(&menus[1]);
    p.SetPopupPlan(&menus[2]);
    p.SetPopupDays(&menus[3]);
    p.SetPopupGrid(&menus[4]);
    const TPopupMenuBase* named[] = {p.GetPopupWork(), p.GetPopupLink(), p.GetPopupPlan(),
                                     p.GetPopupDays(), p.GetPopupGrid()};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(named[i], &menus[i]) << i;
        EXPECT_EQ(p.getPopup(TPlan::TPopupEnum(i)), &menus[i]) << i;
    }
    p.SetLinkImage(10);
    p.SetPinImage(11);
    p.SetCheckedImage(12);
    p.SetUnCheckedImage(13);
    p.SetDeadlineImage(14);
    const int pictures[] = {p.GetLinkImage(), p.GetPinImage(), p.GetCheckedImage(),
                            p.GetUnCheckedImage(), p.GetDeadlineImage()};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pictures[i], 10 + i) << i;
        EXPECT_EQ(p.getImageIndex(i), 10 + i) << i;
    }
    for (int i = 0; i < 5; ++i)
        p.setPopup(TPlan::TPopupEnum(i), nullptr);
}

TEST(Plan, CellsLinksAndLinkButtons) {
    OwnerPlan o(30, 600, 300, {100, 80});
    o.works[2] = {TWork(3, 7, clBlue), TWork(9, 9, clBlue)};
    o.works[4] = {TWork(7, 12, clBlue)};
    o.rebuild();
    TPlan& p = *o.plan;
    // A cell spans its column and its row (the row's top unclamped).
    p.rows.setFirst(1);
    ASSERT_EQ(p.rows.First, 1);
    TCell cell(p.rows.Items[0].get(), p.Columns()->getId(1));
    EXPECT_EQ(cell.Rect, (TRect{100, p.HH() - 24, 180, p.HH()}));
    EXPECT_EQ(cell.Options, default_cell_options);
    EXPECT_EQ(cell.Color, clWhite);
    cell.Value.Text = u"x";
    cell.Value.Number = 5;
    cell.Options = 0;
    cell.Init(p.Columns()->getId(0), clRed);
    EXPECT_EQ(cell.Rect.Left, 0);
    EXPECT_EQ(cell.Rect.Right, 100);
    EXPECT_EQ(cell.Color, clRed);
    EXPECT_EQ(cell.Value.Text, u"");
    EXPECT_EQ(cell.Value.Number, 5) << "kept";
    EXPECT_EQ(cell.Options, default_cell_options);
    p.rows.setFirst(0);
    // Links find their works by a day on either end; selecting a work
    // selects exactly its links.
    TLink l(o.nodes[2], o.nodes[4]);
    l.From.Day = 7;
    l.To.Day = 7;
    TLink* a = p.links.Add(l);
    l.From.Day = 9;
    l.To.Day = 8; // no work starts or stops there
    TLink* b = p.links.Add(l);
    EXPECT_EQ(a->From.Work, &p.rows.Items[2]->Works[0]);
    EXPECT_EQ(a->To.Work, &p.rows.Items[4]->Works[0]);
    EXPECT_EQ(b->From.Work, &p.rows.Items[2]->Works[1]);
    EXPECT_EQ(b->To.Work, nullptr);
    p.links.SelectLinks(&p.rows.Items[4]->Works[0]);
    EXPECT_TRUE(a->Selected);
    EXPECT_FALSE(b->Selected);
    p.links.SelectLinks(nullptr);
    EXPECT_FALSE(a->Selected);
    // Buttons: left and top inside, right and bottom outside.
    TLinkButtons buttons;
    buttons.Add(a, TRect{10, 10, 20, 20});
    buttons.Add(b, TRect{15, 15, 30, 30});
    EXPECT_EQ(buttons.GetLinkFromCursor(10, 10), a);
    EXPECT_EQ(buttons.GetLinkFromCursor(19, 19), a);
    EXPECT_EQ(buttons.GetLinkFromCursor(20, 20), b);
    EXPECT_EQ(buttons.GetLinkFromCursor(30, 29), nullptr);
    EXPECT_TRUE(p.rows.Items[2]->HasNormalWork());
    EXPECT_FALSE(p.rows.Items[0]->HasNormalWork());
}

} // namespace qv_plan_test

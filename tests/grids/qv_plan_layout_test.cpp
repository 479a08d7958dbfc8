// The planning control's layout on the offscreen platform: fitting the day
// range (Zoom), the day width and its margin, the scroll ranges of rows and
// days (the bottom position included), days and rows to pixels and back,
// the hit tests on works, works and links that stay where they are while
// more are added, and the rebuild from the tree.
#include "grids/qv_plan.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/grids/owner_plan.h"

namespace qv_plan_layout_test {

using owner_plan::OwnerPlan;
using namespace QV;

// The scroll bar's room: the plan's width less its client width.
int bar_extent(const OwnerPlan& o) {
    return o.plan->Width() - o.plan->CW();
}

TEST(PlanLayout, ZoomFitsTheDayRangeIntoTheTimeArea) {
    struct Case {
        int area, begin, end;
        TViewType view;
        int width;
    };
    const Case cases[] = {
        {1000, 0, 100, vtDay, 10},  // 10 pixels a day
        {6000, 0, 100, vtDay, 50},  // capped at 50
        {300, 0, 100, vtWeek, 21},  // 300 * 7 / 100
        {100, 0, 1000, vtMonth, 3}, // 100 * 28 / 1000 = 2, at least 3
        {1000, 50, 150, vtDay, 10}, // the length counts, not the begin
    };
    for (const Case& c : cases) {
        OwnerPlan o(3, 200, 200, {});
        o.plan->SetBounds(0, 0, c.area + bar_extent(o), 300);
        QApplication::processEvents();
        ASSERT_EQ(o.plan->CW(), c.area);
        o.plan->days.Begin = c.begin;
        o.plan->days.End = c.end;
        o.plan->Zoom();
        EXPECT_EQ(o.plan->days.ViewType, c.view) << c.area << " " << c.end;
        EXPECT_EQ(o.plan->days.Width, c.width) << c.area << " " << c.end;
        EXPECT_EQ(o.plan->days.Margin, c.width) << "Zoom sets the margin without its bounds";
        EXPECT_EQ(o.plan->days.Step, c.view == vtDay ? 1 : c.view == vtWeek ? 7 : 28);
    }
    // An empty range changes nothing.
    OwnerPlan o(3);
    o.plan->Zoom();
    EXPECT_EQ(o.plan->days.Width, 19);
    EXPECT_EQ(o.plan->days.ViewType, vtDay);
}

TEST(PlanLayout, DayWidthKeepsItsMarginBetween20And75) {
    const int cases[][2] = {{10, 20}, {20, 20}, {40, 40}, {75, 75}, {100, 75}};
    for (const auto& c : cases) {
        OwnerPlan o(3);
        o.plan->days.setWidth(c[0]);
        EXPECT_EQ(o.plan->days.Width, c[0]);
        EXPECT_EQ(o.plan->days.Margin, c[1]) << c[0];
    }
}

TEST(PlanLayout, ScrollCommandsMoveTheRowsWithinTheirRange) {
    OwnerPlan o(100, 400, 400);
    o.rebuild();
    TRows& rows = o.plan->rows;
    const int page = rows.Last - rows.First; // rows shown less one
    ASSERT_EQ(rows.Last, (o.plan->CH() - o.plan->HH()) / rows.Height);
    ASSERT_TRUE(rows.Scrollable);
    struct Case {
        int start, code, position, first;
    };
    const Case cases[] = {
        {0, SB_LINEDOWN, 0, 1},
        {5, SB_LINEUP, 0, 4},
        {0, SB_LINEUP, 0, 0},
        {0, SB_PAGEDOWN, 0, page + 1},
        {50, SB_PAGEUP, 0, 50 - page - 1},
        {0, SB_THUMBTRACK, 40, 40},
        {0, SB_THUMBPOSITION, 99, 100 - page},
        {30, SB_TOP, 0, 0},
        {0, SB_BOTTOM, 0, 100 - page},
        {0, 99, 7, 0}, // any other command keeps the position
    };
    for (const Case& c : cases) {
        rows.setFirst(c.start);
        rows.Scroll(c.position, c.code);
        EXPECT_EQ(rows.First, c.first) << "command " << c.code << " from " << c.start;
        EXPECT_EQ(rows.Last - rows.First, page);
        EXPECT_EQ(o.plan->ScrollBar(SB_VERT)->value(), rows.First);
    }
    // At the bottom the last row is the last one shown.
    rows.Scroll(0, SB_BOTTOM);
    EXPECT_EQ(rows.Last, rows.Count());
}

TEST(PlanLayout, ScrollingDaysToTheBottomEndsTheLastDayAtTheRightEdge) {
    OwnerPlan o(5, 600, 300);
    TDays& days = o.plan->days;
    days.setEnd(365);
    const int shown = days.Last - days.First;
    days.Scroll(0, SB_BOTTOM);
    EXPECT_EQ(days.First, 365 - shown);
    EXPECT_EQ(days.Last, 365);
    EXPECT_LE(o.plan->DayToPixel(365, false), o.plan->CW());
    EXPECT_GT(o.plan->DayToPixel(366, false), o.plan->CW() - days.Width);
    days.Scroll(0, SB_TOP);
    EXPECT_EQ(days.First, 0);
    days.Scroll(0, SB_PAGEDOWN);
    EXPECT_EQ(days.First, shown + 1);
    // A begin that moves carries the first day along.
    days.setBegin(10);
    EXPECT_EQ(days.First, shown + 11);
}

TEST(PlanLayout, FewerRowsThanAPageStartAtTheTopWithoutScrolling) {
    OwnerPlan o(5, 400, 400);
    o.plan->rows.First = 3;
    o.rebuild();
    EXPECT_EQ(o.plan->rows.First, 0);
    EXPECT_EQ(o.plan->rows.Last, 5);
    EXPECT_FALSE(o.plan->rows.Scrollable);
    EXPECT_FALSE(o.plan->ScrollBar(SB_VERT)->isEnabled());
    EXPECT_EQ(o.plan->BodyBottom(), o.plan->HH() + 5 * 24 - 1);
}

TEST(PlanLayout, DaysAndRowsConvertToPixelsAndBack) {
    OwnerPlan o(50, 600, 400, {100, 80});
    o.rebuild();
    TPlan& p = *o.plan;
    ASSERT_EQ(p.GW(), 180);
    // Day 0 sits a margin right of the grid area.
    EXPECT_EQ(p.DayToPixel(0), 180 + 20);
    EXPECT_EQ(p.DayToPixel(3), 180 + 20 + 3 * 19);
    for (int d : {0, 1, 7, 15})
        for (int dx : {0, 5, 18})
            EXPECT_EQ(p.PixelToDay(p.DayToPixel(d) + dx), d);
    EXPECT_EQ(p.PixelToDay(p.DayToPixel(0) - 1), -1) << "floor, not truncation";
    // Clamped to the margins outside the window, not without the clamp.
    EXPECT_EQ(p.DayToPixel(-100), 180 - 20);
    EXPECT_EQ(p.DayToPixel(-100, false), 180 + 20 - 1900);
    EXPECT_EQ(p.DayToPixel(10000), p.CW() + 20);
    // Rows below the header.
    EXPECT_EQ(p.RowToPixel(0), 50);
    EXPECT_EQ(p.RowToPixel(2), 98);
    EXPECT_EQ(p.PixelToRow(50), 0);
    EXPECT_EQ(p.PixelToRow(49), -1);
    EXPECT_EQ(p.GetRow(49), nullptr);
    EXPECT_EQ(p.GetRow(98)->Index, 2);
    p.rows.setFirst(10);
    EXPECT_EQ(p.GetRow(50)->Index, 10);
    EXPECT_EQ(p.RowToPixel(0), 40) << "clamped 10 above the header";
    // Columns take both their edges; none right of the grid area.
    EXPECT_EQ(p.GetCol(0)->ID(), 0);
    EXPECT_EQ(p.GetCol(100)->ID(), 0);
    EXPECT_EQ(p.GetCol(101)->ID(), 1);
    EXPECT_EQ(p.GetCol(180)->ID(), 1);
    EXPECT_EQ(p.GetCol(181), nullptr);
    TRect r;
    EXPECT_TRUE(p.CellRect(1, 12, r));
    EXPECT_EQ(r, (TRect{100, 98, 180, 122}));
    EXPECT_FALSE(p.CellRect(1, 9, r));
}

TEST(PlanLayout, HitTestsOnWorksUseTheirReach) {
    OwnerPlan o(3, 800, 300, {});
    o.plan->days.setWidth(10); // 10 pixels a day
    o.works[0] = {TWork(10, 13, clBlue), TWork(20, 29, clBlue), TWork(40, 40, clBlue)};
    o.rebuild();
    TPlan& p = *o.plan;
    TRow* row = p.rows.Items[0].get();
    TWork* w30 = &row->Works[0];
    TWork* w90 = &row->Works[1];
    TWork* milestone = &row->Works[2];
    // A milestone takes the cursor up to half a row height beside its day.
    const int xm = p.DayToPixel(40);
    EXPECT_EQ(row->GetWorkFromCursor(xm - 2 - 12 + 1), milestone);
    EXPECT_EQ(row->GetWorkFromCursor(xm + 2 + 12 - 1), milestone);
    EXPECT_EQ(row->GetWorkFromCursor(xm + 2 + 12), nullptr);
    EXPECT_EQ(row->GetWorkFromCursor(xm - 2 - 12), nullptr);
    // A 30-pixel work: a reach of 10; a 90-pixel work: 20.
    struct Case {
        int x;
        THandleHit result;
        TWork* work;
    };
    const int a = p.DayToPixel(10), b = p.DayToPixel(13), c = p.DayToPixel(20),
              d = p.DayToPixel(29);
    p.SelectedWork = w30;
    const Case selected30[] = {{a + 9, hhStart, w30}, {a + 10, hhInside, w30},
                               {b - 9, hhStop, w30},  {b - 10, hhInside, w30},
                               {b + 9, hhStop, w30},  {b + 10, hhNone, nullptr}};
    for (const Case& k : selected30) {
        TWork* hit = reinterpret_cast<TWork*>(1);
        EXPECT_EQ(row->GetHandlesFromCursor(k.x, hit, TRow::maSelected), k.result) << k.x - a;
        EXPECT_EQ(hit, k.work) << k.x - a;
    }
    p.SelectedWork = w90;
    const Case selected90[] = {
        {c + 19, hhStart, w90}, {c + 20, hhInside, w90}, {d - 19, hhStop, w90},
        {d + 20, hhNone, nullptr}};
    for (const Case& k : selected90) {
        TWork* hit = nullptr;
        EXPECT_EQ(row->GetHandlesFromCursor(k.x, hit, TRow::maSelected), k.result) << k.x - c;
        EXPECT_EQ(hit, k.work);
    }
    // Snapping reaches 60 pixels; any work is taken.
    TWork* hit = nullptr;
    EXPECT_EQ(row->GetHandlesFromCursor(c + 45, hit, TRow::maSnap), hhStart);
    EXPECT_EQ(hit, w90);
    EXPECT_EQ(row->GetHandlesFromCursor(c + 45, hit, TRow::maSelected), hhInside);
    // No works: nothing.
    int distance = 0;
    EXPECT_EQ(p.rows.Items[1]->GetNearestWork(50, distance, hit, false), hhNone);
    EXPECT_EQ(hit, nullptr);
}

TEST(PlanLayout, WorksAndLinksStayWhereTheyAreWhileMoreAreAdded) {
    OwnerPlan o(3);
    o.rebuild();
    TRow* row = o.plan->rows.Items[0].get();
    TWork* first = row->AddWork(1, 5, clRed);
    first->Data = first;
    for (int i = 0; i < 1000; ++i)
        row->AddWork(i, i + 1, clBlue);
    EXPECT_EQ(first->Start, 1);
    EXPECT_EQ(first->Row, row);
    EXPECT_EQ(first, &row->Works.front());
    TLink link(o.nodes[0], o.nodes[1]);
    link.From.Day = 1;
    TLink* stored = o.plan->links.Add(link);
    EXPECT_EQ(stored->From.Work, first);
    for (int i = 0; i < 1000; ++i)
        o.plan->links.Add(link);
    EXPECT_EQ(stored, &o.plan->links[0]);
    EXPECT_EQ(stored->From.Work, first);
    EXPECT_EQ(stored->Plan, o.plan.get());
}

TEST(PlanLayout, RebuildKeepsTheSelectionByNodeOrUserDataAndDropsFilteredRows) {
    OwnerPlan o(6);
    o.works[3] = {TWork(2, 6, clGreen)};
    o.works[3][0].Data = &o;
    o.rebuild();
    TPlan& p = *o.plan;
    EXPECT_EQ(p.SelectedRow, p.rows.Items[0].get()) << "the first row by default";
    EXPECT_EQ(p.SelectedColumn, p.Columns()->getItem(1)) << "the first column after the fixed one";
    p.SelectCell(p.rows.Items[3].get(), p.SelectedColumn);
    p.SelectWork(&p.rows.Items[3]->Works[0]);
    // Row 1 is filtered out: the selected node moves to index 2 and keeps
    // its work through its Data.
    p.OnGetNodeVisible = [&](TObject*, Smp_Node_Ex* node, bool& visible) {
        visible = node != o.nodes[1];
    };
    p.OnGetLinks = [&](TObject*, TLinks& links) {
        TLink l(o.nodes[1], o.nodes[3]);
        l.To.Day = 2;
        links.Add(l);
    };
    o.rebuild();
    ASSERT_EQ(p.rows.Count(), 5);
    EXPECT_EQ(p.rows.GetRow(o.nodes[1]), -1);
    ASSERT_NE(p.SelectedRow, nullptr);
    EXPECT_EQ(p.SelectedRow->Node, o.nodes[3]);
    EXPECT_EQ(p.SelectedRow->Index, 2);
    ASSERT_NE(p.SelectedWork, nullptr);
    EXPECT_EQ(p.SelectedWork->Data, &o);
    ASSERT_EQ(p.links.size(), 1u);
    EXPECT_EQ(p.links[0].From.Row, -1);
    EXPECT_EQ(p.links[0].From.Work, nullptr);
    EXPECT_EQ(p.links[0].To.Row, 2);
    EXPECT_EQ(p.links[0].To.Work, p.SelectedWork);
    EXPECT_TRUE(p.links[0].Selected) << "the selected work's links are selected";
    // A node with the same user data takes the selection of a node gone.
    auto* twin = new Smp_Node_Ex(o.nodes[3]->data);
    o.tree.add_root(twin);
    p.OnGetNodeVisible = [&](TObject*, Smp_Node_Ex* node, bool& visible) {
        visible = node != o.nodes[3];
    };
    o.rebuild();
    EXPECT_EQ(p.SelectedRow->Node, twin);
    ASSERT_NE(p.SelectedWork, nullptr) << "the twin's work of that Data";
    EXPECT_EQ(p.SelectedWork->Row->Node, twin);
    // The selected node, still shown, keeps the selection even when a node
    // before it has the same user data.
    o.nodes[0]->data = twin->data;
    p.OnGetNodeVisible = nullptr;
    p.SelectCell(p.rows.Items[p.rows.GetRow(twin)].get(), p.SelectedColumn);
    o.rebuild();
    ASSERT_NE(p.SelectedRow, nullptr);
    EXPECT_EQ(p.SelectedRow->Node, twin);
}

TEST(PlanLayout, ResizingRecomputesTheShownRowsAndDaysAndGrowsTheBuffer) {
    OwnerPlan o(100, 400, 300);
    o.rebuild();
    const int last = o.plan->rows.Last, days = o.plan->days.Last;
    o.plan->days.setEnd(1000);
    o.plan->SetBounds(0, 0, 800, 600);
    QApplication::processEvents();
    EXPECT_GT(o.plan->rows.Last, last);
    EXPECT_GT(o.plan->days.Last, days);
    EXPECT_GE(o.plan->BackBuffer()->Width(), o.plan->CW());
    o.plan->SetBounds(0, 0, 300, 200);
    QApplication::processEvents();
    EXPECT_GE(o.plan->BackBuffer()->Width(), 700) << "the buffer never shrinks";
}
} // namespace qv_plan_layout_test

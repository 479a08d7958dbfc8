// The stand-alone link painter: its route for every pair of link ends and
// lag, the ends moved onto the drawing rectangle (with the route changes
// that brings), links that lie wholly outside drawing nothing, and the
// drawn routes' pixels on an image.
#include "grids/qv_link_painter.h"

#include <gtest/gtest.h>

#include <QImage>

#include "tests/grids/owner_plan.h"

namespace qv_link_painter_test {

using owner_plan::OwnerPlan;
using namespace QV;
using Route = TLinkPainter::TArrowType;

// Days 10 pixels wide, rows 20 pixels high.
TLinkPainter make_painter() {
    TLinkPainter p([](int day) { return day * 10; }, [](int row) { return row * 20; });
    p.SetDrawParams(1, 20, 4);
    p.SetRange(0, 10, 0, 30);
    p.SetBoundRect(0, 0, 400, 300);
    return p;
}

TLink make_link(TLinkType fromType, int fromRow, int fromDay, TLinkType toType, int toRow,
                int toDay, int lag) {
    TLink l(nullptr, nullptr);
    l.From.Type = fromType;
    l.From.Row = fromRow;
    l.From.Day = fromDay;
    l.To.Type = toType;
    l.To.Row = toRow;
    l.To.Day = toDay;
    l.Lag = lag;
    return l;
}

TEST(LinkPainter, RoutesByTheLinkEndsAndLag) {
    struct Case {
        TLinkType from, to;
        int fromRow, toRow, lag;
        bool bracket;
        Route route;
    };
    const Case cases[] = {
        {ltStart, ltStop, 1, 3, 2, false, atDetour},
        {ltStart, ltStop, 1, 3, 0, false, atVertical},
        {ltStart, ltStop, 1, 3, -2, false, atVertical},
        {ltStart, ltStart, 1, 3, -1, false, atHorizontal},
        {ltStart, ltStart, 1, 3, 0, false, atVertical},
        {ltStop, ltStart, 1, 3, -1, false, atDetour},
        {ltStop, ltStart, 3, 1, 0, false, atHorizontal},
        {ltStop, ltStart, 3, 3, 4, false, atHorizontal},
        {ltStop, ltStart, 1, 3, 4, false, atVertical},
        {ltStop, ltStop, 1, 3, -1, false, atVertical},
        {ltStop, ltStop, 1, 3, 0, false, atHorizontal},
        {ltStop, ltStop, 2, 2, 5, true, atBracket},
        {ltStart, ltStart, 2, 3, 5, true, atVertical}, // a bracket on two rows
    };
    const TLinkPainter painter = make_painter();
    for (const Case& c : cases) {
        TLink l = make_link(c.from, c.fromRow, 5, c.to, c.toRow, 5 + c.lag, c.lag);
        l.Bracket = c.bracket;
        EXPECT_EQ(painter.GetArrowType(l), c.route)
            << c.from << c.to << " rows " << c.fromRow << "-" << c.toRow << " lag " << c.lag;
    }
    TLinkPainter scaled = make_painter();
    scaled.SetDrawParams(2, 24, 6);
    EXPECT_EQ(scaled.ArrowSize, 40);
    EXPECT_EQ(scaled.Step, 4);
    EXPECT_EQ(scaled.RowHeight, 24);
    EXPECT_EQ(scaled.Inner, 6);
}

TEST(LinkPainter, EndsOutsideTheVisibleRangesMoveOntoTheRectangle) {
    TLinkPainter painter = make_painter();
    painter.SetRange(2, 8, 10, 20);
    struct Case {
        int fromRow, fromDay, toRow, toDay;
        Route route;
        int flags;
        TPoint from, to;
        Route adjusted;
    };
    // The points as DrawLink computes them: (x of the day - 1, row top + 10).
    const Case cases[] = {
        // Both inside: unchanged, square and head.
        {3,
         12,
         5,
         15,
         atVertical,
         3,
         {119, 70},
         {149, 110},
         atVertical},
        // The start row above: start on the top edge, no square.
        {0, 12, 5, 15, atVertical, 2, {119, 0}, {149, 110}, atVertical},
        // The target row below: on the bottom edge, no head; route 1 goes
        // straight down.
        {3,
         12,
         9,
         15,
         atVertical,
         1,
         {119, 70},
         {119, 300},
         atVertical},
        // The start day before the days: on the left edge; route 1 becomes 0.
        {3, 5, 5, 15, atVertical, 2, {0, 110}, {149, 110}, atStraight},
        // The start day after: on the right edge; route 1 stays.
        {3,
         25,
         5,
         15,
         atVertical,
         2,
         {400, 110},
         {149, 110},
         atVertical},
        // A detour starting before the days becomes route 2, its start half a
        // row towards the target.
        {3, 5, 5, 15, atDetour, 2, {0, 80}, {149, 110}, atHorizontal},
        // A detour whose target day lies after the days becomes route 1,
        // its end half a row from the start towards the target.
        {3, 12, 5, 25, atDetour, 1, {119, 70}, {400, 80}, atVertical},
        // Route 2 to a target day outside stays on the start's row.
        {3,
         12,
         5,
         25,
         atHorizontal,
         1,
         {119, 70},
         {400, 70},
         atHorizontal},
    };
    for (const Case& c : cases) {
        const TLink l = make_link(ltStop, c.fromRow, c.fromDay, ltStart, c.toRow, c.toDay, 0);
        TPoint from{c.fromDay * 10 - 1, c.fromRow * 20 + 10};
        TPoint to{(c.toDay < 20 ? c.toDay : 15) * 10 - 1, c.toRow * 20 + 10};
        Route route = c.route;
        EXPECT_EQ(painter.AdjustPoints(l, from, to, route), c.flags)
            << c.fromRow << " " << c.fromDay;
        EXPECT_EQ(from, c.from) << c.fromRow << " " << c.fromDay << " " << c.toRow << " "
                                << c.toDay;
        EXPECT_EQ(to, c.to) << c.fromRow << " " << c.fromDay << " " << c.toRow << " " << c.toDay;
        EXPECT_EQ(route, c.adjusted) << c.fromRow << " " << c.fromDay;
    }
    // A bracket never gets the start square.
    TLink bracket = make_link(ltStop, 3, 12, ltStart, 3, 15, 3);
    bracket.Bracket = true;
    TPoint from{119, 70}, to{149, 70};
    Route route = atBracket;
    EXPECT_EQ(painter.AdjustPoints(bracket, from, to, route), 2);
}

TEST(LinkPainter, DrawnRoutesOnAnImage) {
    OwnerPlan o(1); // the links' colours come from a plan's colour set
    TLinkPainter painter = make_painter();
    QImage image(400, 300, QImage::Format_RGB32);
    auto draw = [&](TLink l) {
        image.fill(Qt::white);
        l.Plan = o.plan.get();
        TCanvas canvas(&image);
        painter.DrawLink(&canvas, l);
        canvas.Release();
    };
    const int32_t grey = 0x808080;
    // Route 2: across on the start row, then up to the target.
    draw(make_link(ltStop, 4, 5, ltStart, 1, 15, 10));
    EXPECT_EQ(pixel_color(image, 100, 90), grey);
    EXPECT_EQ(pixel_color(image, 149, 60), grey);
    EXPECT_EQ(pixel_color(image, 100, 60), 0xFFFFFF);
    EXPECT_EQ(pixel_color(image, 47, 89), grey) << "the start square";
    EXPECT_EQ(pixel_color(image, 149, 31), grey) << "the head at the target";
    // Route 3: the detour through the gap below the start row.
    draw(make_link(ltStop, 1, 10, ltStart, 3, 7, -3));
    EXPECT_EQ(pixel_color(image, 99, 34), grey);
    EXPECT_EQ(pixel_color(image, 85, 40), grey);
    EXPECT_EQ(pixel_color(image, 69, 55), grey);
    EXPECT_EQ(pixel_color(image, 85, 30), 0xFFFFFF);
    // Both rows above the visible rows: nothing.
    painter.SetRange(5, 10, 0, 30);
    draw(make_link(ltStop, 1, 5, ltStart, 2, 15, 10));
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), [] {
        QImage white(400, 300, QImage::Format_RGB32);
        white.fill(Qt::white);
        return white;
    }());
    // A link in conflict is red and twice as wide.
    painter.SetRange(0, 10, 0, 30);
    TLink conflict = make_link(ltStop, 4, 5, ltStart, 1, 15, 10);
    conflict.Conflict = true;
    draw(conflict);
    int red = 0;
    for (int y = 80; y < 100; ++y)
        red += pixel_color(image, 100, y) == 0x0000FF;
    EXPECT_EQ(red, 2);
    EXPECT_EQ(pixel_color(image, 100, 90), 0x0000FF);
}

} // namespace qv_link_painter_test

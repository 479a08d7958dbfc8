// The planning control's painting, by its pixels on the offscreen platform:
// the grid area's cells (the selected row's glass, the focused cell, a
// disabled cell), a plan without columns, works of each kind, the selected
// work's handles, links with and without the dotted continuation, and the
// link buttons of selected links.
#include "grids/qv_plan.h"

#include <gtest/gtest.h>

#include <QImage>

#include "controls/cmpt_common.h"
#include "tests/grids/owner_plan.h"

namespace qv_plan_paint_test {

using owner_plan::OwnerPlan;
using namespace QV;

TImageList* images_of(TComponent* owner) {
    auto* list = new TImageList(owner, 10, 10);
    QImage image(50, 10, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255));
    list->AddImage(image);
    return list;
}

TEST(PlanPaint, CellsOfTheSelectedRowAndTheFocusedAndDisabledCells) {
    OwnerPlan o(4, 600, 300, {100, 80});
    o.plan->OnCellSetData = [](TObject*, TCell& cell) {
        if (cell.Row->Index == 2 && cell.Column->ID() == 0) cell.Options |= cell_option(coDisabled);
        cell.Value.Text = u"";
    };
    o.plan->Columns()->getId(0)->Editor = etText; // white cells
    o.rebuild();
    TPlan& p = *o.plan;
    p.SelectCell(p.rows.Items[1].get(), p.Columns()->getId(1));
    const QImage image = o.paint();
    const int top1 = p.RowToPixel(1), top2 = p.RowToPixel(2), top3 = p.RowToPixel(3);
    const QV_Colors& c = *p.Colors();
    // Row 3: plain cells, white for the editable column, the background
    // colour for the other; grid lines at the right and bottom.
    EXPECT_EQ(pixel_color(image, 50, top3 + 5), 0xFFFFFF);
    EXPECT_EQ(pixel_color(image, 140, top3 + 5), int32_t(ColorToRGB(c.Background())));
    EXPECT_EQ(pixel_color(image, 99, top3 + 5), int32_t(ColorToRGB(c.LinesColor())));
    // Row 2: the disabled white cell takes the background colour.
    EXPECT_EQ(pixel_color(image, 50, top2 + 5), int32_t(ColorToRGB(c.Background())));
    // Row 1: the selection glass (mixed with the cell colour) and the
    // focused cell's focus glass, as the glass helper draws them.
    QImage reference(200, 30, QImage::Format_RGB32);
    {
        TCanvas canvas(&reference);
        DrawGlass(&canvas, TRect{0, 0, 99, 23}, MixColors(clWhite, c.SelGradientHi(), 0),
                  MixColors(clWhite, c.SelGradientMid(), 0),
                  MixColors(clWhite, c.SelGradientLo(), 0));
        DrawGlass(&canvas, TRect{100, 0, 179, 23}, c.FocusGradientHi(), c.FocusGradientMid(),
                  c.FocusGradientLo());
        canvas.Release();
    }
    for (int y : {1, 6, 12, 20}) {
        EXPECT_EQ(pixel_color(image, 50, top1 + y), pixel_color(reference, 50, y)) << y;
        EXPECT_EQ(pixel_color(image, 140, top1 + y), pixel_color(reference, 140, y)) << y;
    }
    // The column button at the left of the first column's header.
    EXPECT_EQ(p.ColumnButtonRect(), (TRect{0, 0, 16, p.HH()}));
}

TEST(PlanPaint, WithoutColumnsTheTimeAreaStartsAtTheLeftEdge) {
    OwnerPlan o(3, 400, 300, {});
    o.works[0] = {TWork(0, 3, 0x0000FF)};
    o.rebuild();
    TPlan& p = *o.plan;
    EXPECT_EQ(p.GW(), 0);
    EXPECT_EQ(p.DayToPixel(0), 20);
    const QImage image = o.paint();
    // The strip left of the first day is white; the work's first day is red
    // (day 0 is a working day).
    EXPECT_EQ(pixel_color(image, 5, p.RowToPixel(0) + 12), 0xFFFFFF);
    EXPECT_EQ(pixel_color(image, p.DayToPixel(1), p.RowToPixel(0) + 12), 0x0000FF);
}

TEST(PlanPaint, TheFrameIsDarkAtTheTopAndLeftAndLightAtTheBottomAndRight) {
    OwnerPlan o(3, 400, 300, {100});
    o.rebuild();
    const TColor lo = 0x0000C0, hi = 0x00C000;
    o.plan->Colors()->set_colors(QV_Colors::Role::BorderLo, lo);
    o.plan->Colors()->set_colors(QV_Colors::Role::BorderHi, hi);
    const QImage image = o.paint();
    ASSERT_EQ(image.width(), 400);
    ASSERT_EQ(image.height(), 300);
    for (int x : {5, 200, 390}) {
        EXPECT_EQ(pixel_color(image, x, 0), int32_t(lo)) << x;
        EXPECT_EQ(pixel_color(image, x, 299), int32_t(hi)) << x;
    }
    for (int y : {5, 150, 290}) {
        EXPECT_EQ(pixel_color(image, 0, y), int32_t(lo)) << y;
        EXPECT_EQ(pixel_color(image, 399, y), int32_t(hi)) << y;
    }
    // The scroll bars stand inside the frame.
    EXPECT_NE(pixel_color(image, 398, 150), int32_t(hi));
}

// The plan's three link shapes and the painter's routes that draw them.
TEST(PlanPaint, EachLinkShapeIsDrawnByItsRoute) {
    const struct {
        TPlan::TArrowType shape;
        int value;
        QV::TArrowType route;
    } cases[] = {
        {TPlan::atSide, 0, QV::atVertical},       // down or up, then across
        {TPlan::atVertical, 1, QV::atHorizontal}, // across, then down or up
        {TPlan::atDetour, 2, QV::atDetour},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(int(c.shape), c.value);
        EXPECT_EQ(TPlan::routeOf(c.shape), c.route) << c.value;
    }
}

TEST(PlanPaint, WorksOfEachKindAndTheSelectedWorksHandles) {
    OwnerPlan o(5, 700, 300, {});
    o.works[0] = {TWork(2, 9, 0x0000FF)};
    o.works[1] = {TWork(4, 4, 0x0000FF)};
    o.works[2] = {TWork(3, 3, 0x0000FF)};
    o.works[2][0].Kind = TWork::SummaryKind; // a summary milestone: not drawn
    o.works[3] = {TWork(2, 8, 0x00FF00)};
    o.works[3][0].Kind = TWork::SummaryKind;
    o.rebuild();
    TPlan& p = *o.plan;
    QImage image = o.paint();
    const int mid0 = p.RowToPixel(0) + 12;
    // A normal work: its days filled, Saturday lighter (mixed with white),
    // its outline darker.
    EXPECT_EQ(pixel_color(image, p.DayToPixel(3) + 5, mid0), 0x0000FF);
    EXPECT_EQ(pixel_color(image, p.DayToPixel(5) + 5, mid0),
              int32_t(MixColors(0x0000FF, clWhite, 0)));
    EXPECT_EQ(pixel_color(image, p.DayToPixel(2) - 1, mid0), int32_t(OffsetColor(0x0000FF, -50)));
    // A milestone: a grey diamond whatever its colour.
    EXPECT_EQ(pixel_color(image, p.DayToPixel(4) - 1, p.RowToPixel(1) + 12), 0x808080);
    // A summary milestone draws nothing: the day looks as in the empty row.
    for (int dx : {-4, -2, 0})
        EXPECT_EQ(pixel_color(image, p.DayToPixel(3) + dx, p.RowToPixel(2) + 12),
                  pixel_color(image, p.DayToPixel(3) + dx, p.RowToPixel(4) + 12));
    // A summary: its hatch's pen colour shows inside it.
    bool hatched = false;
    for (int x = p.DayToPixel(3); x < p.DayToPixel(7); ++x)
        hatched |=
            pixel_color(image, x, p.RowToPixel(3) + 12) == int32_t(OffsetColor(0x00FF00, -40));
    EXPECT_TRUE(hatched);
    // The selected work in the selection colour, with its two black handles.
    p.SelectWork(&p.rows.Items[0]->Works[0]);
    image = o.paint();
    EXPECT_EQ(pixel_color(image, p.DayToPixel(3) + 5, mid0),
              int32_t(ColorToRGB(p.Colors()->SelGradientMid())));
    EXPECT_EQ(pixel_color(image, p.DayToPixel(2) - 2, mid0), 0x000000);
    EXPECT_EQ(pixel_color(image, p.DayToPixel(9), mid0), 0x000000);
}

TEST(PlanPaint, LinksTheirDottedContinuationAndButtons) {
    OwnerPlan o(5, 700, 300, {});
    o.works[0] = {TWork(2, 5, 0xCCCCCC)};
    o.works[2] = {TWork(8, 10, 0xCCCCCC)};
    o.works[4] = {TWork(9, 12, 0xCCCCCC)};
    o.plan->OnGetLinks = [&](TObject*, TLinks& links) {
        TLink a(o.nodes[0], o.nodes[2]); // stop to start, landing on its day
        a.From.Type = ltStop;
        a.From.Day = 5;
        a.To.Day = 8;
        a.Lag = 3;
        links.Add(a);
        TLink b(o.nodes[0], o.nodes[4]); // the lag ends before the target day
        b.From.Type = ltStop;
        b.From.Day = 5;
        b.To.Day = 9;
        b.Lag = 1;
        links.Add(b);
    };
    o.rebuild();
    TPlan& p = *o.plan;
    QImage image = o.paint();
    const int y2 = p.RowToPixel(2) + 12, y4 = p.RowToPixel(4) + 12;
    // Both links go down from the end of day 5, then across their target row:
    // link a to day 8, where its target starts.
    EXPECT_EQ(pixel_color(image, p.DayToPixel(5) - 1, y2 - 8), 0x808080);
    EXPECT_EQ(pixel_color(image, p.DayToPixel(5) - 1, y4 - 8), 0x808080);
    EXPECT_EQ(pixel_color(image, p.DayToPixel(7), y2), 0x808080);
    // Link b's lag ends at day 6; a dotted line goes on to day 9.
    int grey = 0, white = 0;
    for (int x = p.DayToPixel(6) + 2; x < p.DayToPixel(9) - 2; ++x) {
        const int32_t c = pixel_color(image, x, y4);
        grey += c == 0x808080;
        white += c != 0x808080;
    }
    EXPECT_GT(grey, 5);
    EXPECT_GT(white, 5) << "dotted, not solid";
    EXPECT_TRUE(p.linkButtons.items.empty()) << "no images: no buttons";
    // Selecting the first work selects both links: with images, each gets a
    // button at its end away from the selected row.
    p.setImages(images_of(o.plan.get()));
    p.setImageIndex(0, 0);
    p.SelectWork(&p.rows.Items[0]->Works[0]);
    image = o.paint();
    ASSERT_EQ(p.linkButtons.items.size(), 2u);
    const TRect r = p.linkButtons.items[0].Rect;
    EXPECT_EQ(pixel_color(image, r.Left + 5, r.Top + 5), 0xFF0000);
    EXPECT_EQ(p.linkButtons.GetLinkFromCursor(r.Left, r.Top), p.linkButtons.items[0].Link);
    EXPECT_EQ(p.linkButtons.GetLinkFromCursor(r.Right, r.Top), nullptr);
    // At the end away from the selected row (row 0): the target's start.
    EXPECT_EQ(r.Top, p.RowToPixel(2) + 10 / 2 + 8);
    EXPECT_EQ(r.Left, p.DayToPixel(8) - 10 - 6);
}

// A bracket link (two works of one row) is drawn as two dotted lines: the
// dots in the shared grey (yellow when selected), the gaps in the link's
// colour (a selected link's is that yellow too: one unbroken line), also
// after the link's dotted continuation, whose gaps are left clear.
TEST(PlanPaint, ABracketsDottedLinesTakeTheLinkColourInTheirGaps) {
    const TColor linkColor = 0x20A020;
    for (const bool selected : {false, true}) {
        OwnerPlan o(2, 700, 200, {});
        o.works[0] = {TWork(2, 3, 0xE0E0E0), TWork(6, 8, 0xE0E0E0)};
        o.plan->OnGetLinks = [&](TObject*, TLinks& links) {
            TLink link(o.nodes[0], o.nodes[0]);
            link.From.Type = ltStart;
            link.To.Type = ltStart;
            link.From.Day = 2;
            link.To.Day = 7; // past the lag: a dotted continuation first
            link.Lag = 4;
            link.Bracket = true;
            link.Color = linkColor;
            links.Add(link);
        };
        o.rebuild();
        TPlan& p = *o.plan;
        // Selecting one of its works selects the link.
        if (selected) p.SelectWork(&p.rows.Items[0]->Works[0]);
        const QImage image = o.paint();
        const int hr = p.rows.Height, mr = p.rows.Margin;
        const int y = p.RowToPixel(0) + hr / 2 - (hr - mr) / 2 + 3;
        const int32_t dot = int32_t(
            ColorToRGB((selected ? Static::yellow_dot_pen() : Static::gray_dot_pen()).Color));
        // The link's colour as drawn (a selected link's is the selection's).
        ASSERT_EQ(p.links.size(), 1u);
        const int32_t gap = int32_t(ColorToRGB(p.links[0].getColor()));
        if (!selected) {
            EXPECT_EQ(gap, int32_t(ColorToRGB(linkColor)));
        }
        int dots = 0, gaps = 0, other = 0;
        for (int x = p.DayToPixel(3); x < p.DayToPixel(4); ++x) {
            const int32_t c = pixel_color(image, x, y);
            dots += c == dot;
            gaps += c == gap;
            other += c != dot && c != gap;
        }
        EXPECT_GT(dots, 5) << selected;
        EXPECT_GT(gaps, 5) << selected << ": the gaps in the link's colour";
        EXPECT_EQ(other, 0) << selected;
    }
}

// A link that goes down to its target's row and then across ends its line
// one jog past the arrow head's tip, in the direction it runs: the pixels
// beyond the tip lie in the target work and take the link's colour (one with
// a thin pen, two with the thick pen of a link in conflict).
TEST(PlanPaint, ASideLinksLineRunsOnPastTheHeadsTip) {
    const struct {
        const char* name;
        TLinkType fromType, toType;
        int fromStart, fromStop, toStart, toStop; // the two works' days
        int fromDay, toDay, lag;
        bool conflict; // drawn with a pen of width 2
        int past;      // the direction beyond the tip: +1 right, -1 left
        int stub;      // the pixels drawn beyond the tip
    } cases[] = {
        {"stop to start, lag ahead", ltStop, ltStart, 2, 5, 8, 12, 5, 8, 3, false, +1, 1},
        {"start to stop, lag back", ltStart, ltStop, 8, 12, 1, 4, 8, 4, -4, false, -1, 1},
        {"in conflict", ltStop, ltStart, 2, 5, 8, 12, 5, 8, 3, true, +1, 2},
    };
    const TColor linkColor = 0x20A020, workColor = 0xE0C0A0;
    for (const auto& c : cases) {
        OwnerPlan o(3, 700, 300, {});
        o.works[0] = {TWork(c.fromStart, c.fromStop, workColor)};
        o.works[2] = {TWork(c.toStart, c.toStop, workColor)};
        o.plan->OnGetLinks = [&](TObject*, TLinks& links) {
            TLink link(o.nodes[0], o.nodes[2]);
            link.From.Type = c.fromType;
            link.To.Type = c.toType;
            link.From.Day = c.fromDay;
            link.To.Day = c.toDay;
            link.Lag = c.lag;
            link.Color = linkColor;
            link.Conflict = c.conflict;
            links.Add(link);
        };
        o.rebuild();
        TPlan& p = *o.plan;
        const QImage image = o.paint();
        const int32_t drawn = int32_t(ColorToRGB(c.conflict ? TColor(255) : linkColor));
        const int tipX = p.DayToPixel(c.fromDay + c.lag) - 1;
        const int y = p.RowToPixel(2) + p.rows.Height / 2;
        // The leg across the target's row, and the pixels past the tip.
        EXPECT_EQ(pixel_color(image, tipX - 10 * c.past, y), drawn) << c.name;
        for (int k = 1; k <= c.stub; ++k)
            EXPECT_EQ(pixel_color(image, tipX + k * c.past, y), drawn) << c.name << " +" << k;
        // Further on the target work shows.
        EXPECT_EQ(pixel_color(image, tipX + 4 * c.past, y), int32_t(ColorToRGB(workColor)))
            << c.name;
    }
}

// A selected link gets its button whenever the plan has images; the link
// picture is drawn on it only when one is chosen.
TEST(PlanPaint, SelectedLinksHaveButtonsWheneverThePlanHasImages) {
    const struct {
        const char* name;
        bool images;
        int linkImage;
        size_t buttons;
        bool drawn;
    } cases[] = {
        {"no images", false, 0, 0, false},
        {"images, no link picture", true, -1, 1, false},
        {"images and a link picture", true, 0, 1, true},
    };
    for (const auto& c : cases) {
        OwnerPlan o(3, 700, 300, {});
        o.works[0] = {TWork(2, 5, 0xCCCCCC)};
        o.works[2] = {TWork(8, 10, 0xCCCCCC)};
        o.plan->OnGetLinks = [&](TObject*, TLinks& links) {
            TLink a(o.nodes[0], o.nodes[2]);
            a.From.Type = ltStop;
            a.From.Day = 5;
            a.To.Day = 8;
            a.Lag = 3;
            links.Add(a);
        };
        o.rebuild();
        TPlan& p = *o.plan;
        if (c.images) p.setImages(images_of(o.plan.get()));
        p.setImageIndex(0, c.linkImage);
        p.SelectWork(&p.rows.Items[0]->Works[0]);
        const QImage image = o.paint();
        ASSERT_EQ(p.linkButtons.items.size(), c.buttons) << c.name;
        if (c.buttons == 0) continue;
        const TRect r = p.linkButtons.items[0].Rect;
        EXPECT_EQ(p.linkButtons.GetLinkFromCursor(r.Left, r.Top), &p.links[0]) << c.name;
        EXPECT_EQ(pixel_color(image, r.Left + 5, r.Top + 5) == 0xFF0000, c.drawn) << c.name;
    }
}

// The header captions are written in the plan's font, its style included.
TEST(PlanPaint, HeaderCaptionsTakeThePlansFontStyle) {
    OwnerPlan plain(2, 600, 300, {100, 80});
    OwnerPlan bold(2, 600, 300, {100, 80});
    bold.plan->Font.Style = font_style(fsBold);
    plain.rebuild();
    bold.rebuild();
    // The dark pixels of the second column's caption.
    auto ink = [](const QImage& image, int hh) {
        int n = 0;
        for (int x = 102; x < 178; ++x)
            for (int y = 2; y < hh - 2; ++y)
                n += qGray(image.pixel(x, y)) < 100;
        return n;
    };
    const int thin = ink(plain.paint(), plain.plan->HH());
    const int thick = ink(bold.paint(), bold.plan->HH());
    EXPECT_GT(thin, 0);
    EXPECT_GT(thick, thin);
}

} // namespace qv_plan_paint_test

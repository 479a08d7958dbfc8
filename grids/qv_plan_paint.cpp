// The planning control's painting. A back buffer holds the static picture
// (column header, grid cells, time axis and background, works, links,
// handles); a paint copies the damaged rectangle from it and then draws the
// state of a running mouse operation on the window (the rubber-band link
// arrow, the moved work's outline with its day count, the column sizing and
// moving lines). While the mouse drags, the buffer is redrawn only when
// something marked the plan dirty, so a drag costs a copy and a few lines.
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "grids/qv_link_painter.h"
#include "grids/qv_plan.h"

namespace QV {

bool TPlan::HandleEvent(QEvent* event) {
    // Paint events end here and do not reach the base class; everything else is passed on.
    if (event->type() == QEvent::Paint) {
        paintEvent(static_cast<QPaintEvent*>(event)->rect());
        return true;
    }
    return TCustomControl::HandleEvent(event);
}

void TPlan::paintEvent(const QRect& rect) {
    // Outside a drag each paint rebuilds the buffer. The day hint and panning count as such states
    // because neither has anything of its own in DrawDynamicState, and panning shifts the static
    // picture itself.
    if (drag_ == dsIdle || drag_ == dsDayHint || drag_ == dsPan || dirty_) {
        Draw(TRect{0, 0, cw_, ch_});
        dirty_ = false;
    }
    // The buffer's canvas is released before its image is read for the copy.
    buffer_->Canvas()->Release();
    QPainter painter(Widget());
    // The buffer can be larger than the client area, so the damaged rectangle is cut to it. Source
    // and target are the same rectangle, which gives a copy without scaling.
    const QRect r = rect.intersected(QRect(0, 0, cw_, ch_));
    if (!r.isEmpty()) painter.drawImage(r, buffer_->Image(), r);
    // The drag's marks go onto the window and not into the buffer, so the next copy wipes them
    // away. The frame comes last because the copy covers its top and left lines.
    if (drag_ != dsIdle) {
        PaintOn(painter, [this] { DrawDynamicState(Canvas()); });
    }
    PaintOn(painter, [this] { DrawFrame(Canvas()); });
}

void TPlan::DrawFrame(TCanvas* canvas) {
    // The window's frame: dark at the top and the left, light at the bottom
    // and the right.
    const int w = Width(), h = Height();
    HDC dc = canvas->Handle();
    FastHorzLine(dc, 0, 0, w, colors_->BorderLo());
    FastHorzLine(dc, 0, h - 1, w, colors_->BorderHi());
    FastVertLine(dc, 0, 0, h, colors_->BorderLo());
    FastVertLine(dc, w - 1, 0, h, colors_->BorderHi());
}

void TPlan::Draw(const TRect&) {
    // While busy_ is set the buffer keeps its previous picture.
    if (busy_) return;
    // The drawing methods below take their target from canvas_, so it must be set before any of
    // them is called.
    canvas_ = buffer_->Canvas();
    // The plan's font as it is, its style included (the header captions
    // show it; each cell sets its own style and resets it).
    canvas_->Font.Assign(Font);
    DrawHeader();
    const int hr = rows.Height;
    for (int i = std::max(rows.First, 0); i < rows.Count(); ++i) {
        TRow* row = rows.Items[size_t(i)].get();
        DrawRow(row);
        // Testing after the drawing ensures that a row cut by the bottom edge is painted; one row
        // further down may be drawn as well.
        if (row->getTop() > ch_) break;
    }
    // When the rows end inside the window, the rest below them is filled, or earlier content of
    // the buffer would show through.
    if (rows.Last == rows.Count())
        FastFillRect(canvas_, 0, HH() + (rows.Last - rows.First) * hr, cw_, ch_, Color());
    if (GW() < cw_) {
        // The background may use the full height, as the time axis lies in the header. The clip is
        // then narrowed to the body, so that works, links and handles scrolled upwards cannot
        // paint over the axis. Later layers lie on top: works, selected day, links, handles.
        TClipRect clip(canvas_, GW(), 0, cw_, ch_);
        DrawGanttBackground();
        clip.Reset(GW(), HH(), cw_, ch_);
        if (options_ & plan_option(opDrawWorks)) {
            for (int i = std::max(rows.First, 0); i < rows.Count(); ++i) {
                TRow* row = rows.Items[size_t(i)].get();
                DrawWorks(row);
                if (row->getTop() > ch_) break;
            }
        }
        DrawSelectedDay();
        if (options_ & plan_option(opDrawLinks)) DrawLinks();
        if (SelectedWork) DrawHandles(SelectedWork);
    }
}

void TPlan::DrawHeader() {
    bool first = true;
    for (int i = 0; i < columns_->Count(); ++i) {
        TColumn* c = columns_->getItem(i);
        if (!c->Visible) continue;
        // The first visible column carries the button, whichever index it has in the list.
        DrawColumn(c, first);
        first = false;
    }
}

void TPlan::DrawColumn(TColumn* column, bool first) {
    TCanvas* c = canvas_;
    TRect r{column->Left, 0, column->Left + column->Width, HH()};
    if (first) {
        // The button takes 16 pixels from this column, and the caption is centred in what remains.
        // Its rectangle is stored at each draw, so it follows the column's position.
        columnButton_ = TRect{column->Left, 0, column->Left + 16, HH()};
        DrawColumnButton(c, columnButton_, columnButtonPressed_, colors_.get());
        r.Left += 16;
    }
    HDC dc = c->Handle();
    DrawBorders(dc, r, colors_.get(), true);
    // The first inset keeps the gradient inside the border, the second keeps the caption a pixel
    // away from the gradient's edge.
    InflateRect(r, -1, -1);
    DrawGradient(dc, r, gradHi_, gradLo_);
    InflateRect(r, -1, -1);
    DrawTextQV(dc, 0, clBlack, r, column->Caption, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
}

void TPlan::DrawHeaderText(const std::u16string& text, TRect& rect) {
    DrawTextQV(canvas_->Handle(), 0, clBlack, rect, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TPlan::DrawRow(TRow* row) {
    TCell cell(row, nullptr);
    for (int i = 0; i < columns_->Count(); ++i) {
        TColumn* column = columns_->getItem(i);
        if (!column->Visible) continue;
        cell.Init(column, column->Editor != etNone ? TColor(clWhite) : colors_->Background());
        if (row == SelectedRow) {
            // The focused cell carries both options; DrawCell tests coFocused first, so the focus
            // colours win over those of the selected row.
            cell.Options |= cell_option(coSelected);
            if (column == SelectedColumn) cell.Options |= cell_option(coFocused);
        }
        DrawCell(cell);
    }
}

void TPlan::DrawCell(TCell& cell) {
    // The handler runs before anything is read from the cell, so its changes to options, colour,
    // value and rectangle all take effect in this draw.
    if (OnCellSetData) OnCellSetData(this, cell);
    TCanvas* c = canvas_;
    HDC dc = c->Handle();
    TRect r = cell.Rect;
    const bool disabled = cell.Options & cell_option(coDisabled);
    const bool raised = cell.Options & cell_option(coRaised);
    if (disabled && cell.Color == clWhite) cell.Color = colors_->Background();
    // The rectangle shrinks by the lines just drawn, right and bottom for a flat cell and all four
    // sides for a raised one, so the fill below leaves the border intact.
    if (cell.Options & cell_option(coBorder)) {
        DrawBorders(dc, r, colors_.get(), raised);
        r.Right -= 1;
        r.Bottom -= 1;
        if (raised) {
            r.Left += 1;
            r.Top += 1;
        }
    }
    if (cell.Options & cell_option(coFill)) {
        // The order is the precedence: raised, then focused, then selected, then the plain colour.
        // The handler for a custom background comes after the fill and before the text.
        if (raised) {
            DrawGradient(dc, r, gradHi_, gradLo_);
        } else if (cell.Options & cell_option(coFocused)) {
            DrawGlass(c, r, colors_->FocusGradientHi(), colors_->FocusGradientMid(),
                      colors_->FocusGradientLo());
        } else if (cell.Options & cell_option(coSelected)) {
            DrawGlass(c, r, MixColors(cell.Color, colors_->SelGradientHi(), 0),
                      MixColors(cell.Color, colors_->SelGradientMid(), 0),
                      MixColors(cell.Color, colors_->SelGradientLo(), 0));
        } else {
            FastFillRect(dc, r, cell.Color);
        }
    }
    if ((cell.Options & cell_option(coCustomBackground)) && OnDrawBackground)
        OnDrawBackground(this, c, r, cell);
    if (cell.Options & cell_option(coText)) {
        if (cell.Column && cell.Column->DrawTree && cell.Row) {
            // The tree lines depend on what follows the node, so the next row's node is passed
            // along, null after the last row. The text then starts behind the node's offset,
            // measured from the root's level.
            const int next = cell.Row->Index + 1;
            Smp_Node_Ex* nextNode = next < rows.Count() ? rows.Items[size_t(next)]->Node : nullptr;
            DrawTreeStructure(c->Handle(), r, cell.Row->Node, nextNode, root_, false, rows.Margin,
                              false);
            r.Left += GetNodeOffset(cell.Row->Node, root_ ? root_->level : 0, true);
        }
        r.Top += rows.Margin;
        c->Font.Style = cell.FontStyle;
        const bool focused = cell.Options & cell_option(coFocused);
        DrawTextQV(c->Handle(), 6, focused ? TColor(clBlack) : cell.TextColor, r, cell.Value.Text,
                   cell.Format);
        // The canvas font is shared by the cells, so a bold or italic style must not remain for
        // the next one.
        c->Font.Style = 0;
        if (images_ && cell.Column && cell.Column->Editor == etBool) {
            // The picture is centred in what is left of the cell: between 100 and 160 a picture 16
            // wide starts at (260 - 16) / 2 = 122. A negative index means no picture is set.
            const int index = cell.Value.Checked ? imageIndexes_[2] : imageIndexes_[3];
            const int x = (r.Left + r.Right - images_->Width()) / 2;
            const int y = (r.Top + r.Bottom - images_->Height()) / 2;
            if (index >= 0) images_->Draw(*c, x, y, index, !disabled);
        }
    }
}

TColor TPlan::getProperWorkColor(const TWork* work, int day) const {
    // Selection outranks the critical state, which outranks the work's own colour. Days off get
    // the same colour mixed with white, so they stay recognisable within the bar.
    TColor base = work == SelectedWork ? colors_->SelGradientMid()
                  : work->Critical     ? TColor(0x525EFF)
                                       : work->Color;
    return IsWorkingDay(day) ? ColorToRGB(base) : MixColors(base, clWhite, 0);
}

void TPlan::DrawWorks(TRow* row) {
    if (!row) return;
    for (const TWork& w : row->Works)
        DrawWork(&w);
}

void TPlan::DrawWork(const TWork* work) {
    // Skips works wholly outside the days shown; the test matches TWork::getVisible.
    if (work->Start > days.Last || work->Stop < days.First) return;
    TCanvas* c = canvas_;
    const TRect rc = work->Rect(0);
    const int l = rc.Left, t = rc.Top, r = rc.Right, bt = rc.Bottom;
    if (work->Kind == TWork::SummaryKind) {
        if (work->Start == work->Stop) return;
        c->Pen = TPen{};
        c->Brush = TBrush{};
        c->Brush.Style = bsFDiagonal;
        // Without a colour of its own the hatching leaves the gaps transparent; otherwise they are
        // filled with a lighter shade of the work's colour. The background mode must be set before
        // the polygon is drawn.
        const bool none = work->Color == clNone;
        const TColor line = none ? OffsetColor(clNone, -45) : OffsetColor(work->Color, -40);
        c->Pen.Color = line;
        c->Brush.Color = line;
        HDC dc = c->Handle();
        if (none) {
            dc->SetBkMode(TRANSPARENT);
        } else {
            dc->SetBkMode(OPAQUE);
            dc->SetBkColor(OffsetColor(work->Color, 20));
        }
        // A flat beam with a downward point near each end: the tips lie 4 pixels inside the ends
        // at bt - 2, and the beam's lower edge is at bt - 6.
        const TPoint pts[8] = {{l, t + 3},      {r - 1, t + 3},  {r - 1, bt - 6}, {r - 5, bt - 2},
                               {r - 9, bt - 6}, {l + 8, bt - 6}, {l + 4, bt - 2}, {l, bt - 6}};
        dc->Polygon(pts, 8);
        c->Brush.Style = bsSolid;
        return;
    }
    const bool selected = work == SelectedWork;
    if (work->Start == work->Stop) {
        c->Pen = TPen{};
        c->Brush = TBrush{};
        if (selected) {
            c->Brush.Color = colors_->SelGradientMid();
            c->Pen.Color = colors_->FocusGradientMid();
        } else if (work->Critical) {
            c->Brush.Color = 0x525EFF;
            c->Pen.Color = 0x1E2DFF;
        } else {
            c->Brush.Color = 0x808080;
            c->Pen.Color = 0x808080;
        }
        // The diamond is centred on the start edge, not in the middle of the one-day width that
        // Rect gives to such a work.
        DrawDiamond(c->Handle(), l, (t + bt) / 2, rows.Height / 3);
        return;
    }
    const TColor base = selected         ? colors_->SelGradientMid()
                        : work->Critical ? TColor(0x525EFF)
                                         : work->Color;
    if (days.ViewType == vtDay) {
        // Days are painted one at a time so each can have its own shade. Clipping to one day
        // beyond the window keeps a work of several years as cheap as a short one. Adding Width
        // works because Step is 1 in this view; the coarser views fill the bar in one piece.
        const int from = std::max(work->Start, days.First - 1);
        const int to = std::min(work->Stop, days.Last + 1);
        int x = X(from);
        for (int i = from; i < to; ++i, x += days.Width)
            FastFillRect(c, x, t, x + days.Width, bt, getProperWorkColor(work, i));
    } else {
        FastFillRect(c, l, t, r, bt, base);
    }
    DrawRectangle(c, rc, OffsetColor(base, -50));
    const int deadlineImage = imageIndexes_[4];
    // Zero means that no such date is set. The picture for NotBefore sits in the day before it,
    // the one for Deadline in the day itself: NotBefore 12 is marked between days 11 and 12,
    // Deadline 12 between 12 and 13.
    if (images_ && deadlineImage >= 0) {
        auto centred = [&](int x1, int x2) {
            images_->Draw(*c, (x1 + x2 - images_->Width()) / 2, (t + bt - images_->Height()) / 2,
                          deadlineImage);
        };
        if (work->NotBefore != 0) centred(X(work->NotBefore - 1), X(work->NotBefore));
        if (work->Deadline != 0) centred(X(work->Deadline), X(work->Deadline + 1));
    }
    // Restores the solid brush because the canvas is shared with the drawing that follows.
    auto hatch = [&](int x1, int x2, TBrushStyle style) {
        c->Pen = TPen{};
        c->Pen.Color = clRed;
        c->Brush = TBrush{};
        c->Brush.Color = clRed;
        c->Brush.Style = style;
        c->Rectangle(x1, t, x2, bt);
        c->Brush.Style = bsSolid;
    };
    // The hatched part is the stretch that breaks the limit, cut to the bar. A work from 10 to 15
    // with NotBefore 12 is hatched from 10 to 12, with NotBefore 20 over its full length.
    if (work->NotBefore != 0 && work->Start < work->NotBefore)
        hatch(l, X(std::min(work->NotBefore, work->Stop)), bsFDiagonal);
    // The same from the other side: with Deadline 13 the work from 10 to 15 is hatched from 13 on,
    // with Deadline 8 from its start. The slants differ, so where both limits are broken the
    // hatchings cross.
    if (work->Deadline != 0 && work->Deadline < work->Stop)
        hatch(X(std::max(work->Deadline, work->Start)) - 1, r, bsBDiagonal);
}

void TPlan::DrawHandles(const TWork* work) {
    if (!work->Row) return;
    const int y = Y(work->Row->Index) + rows.Height / 2;
    const int x1 = X(work->Start);
    // Both ends coincide here, so one square stands for the two. Each handle measures 5 by 5
    // pixels, because the right and bottom edges of a fill are exclusive.
    if (work->Start == work->Stop) {
        FastFillRect(canvas_, x1 - 3, y - 2, x1 + 2, y + 3, clBlack);
        return;
    }
    FastFillRect(canvas_, x1 - 4, y - 2, x1 + 1, y + 3, clBlack);
    const int x2 = X(work->Stop);
    FastFillRect(canvas_, x2 - 2, y - 2, x2 + 3, y + 3, clBlack);
}

void TPlan::DrawSelectedDay() {
    // Needs a pin, a chosen day, a row and a picture; -1 stands for no day.
    if (!pin_ || SelectedDay == -1 || !SelectedRow || !images_ || imageIndexes_[1] < 0) return;
    // The picture's lower edge rests on the middle of the row: at Height 20 a picture 16 high
    // starts 6 pixels above the row's top.
    images_->Draw(*canvas_, X(SelectedDay),
                  SelectedRow->getTop() + rows.Height / 2 - images_->Height(), imageIndexes_[1]);
}

void TPlan::DrawLinks() {
    // The button list is rebuilt with each draw, so it matches what is on the screen; links that
    // DrawLink skips have no button. Selected links are drawn in a second pass so that others do
    // not cover them.
    linkButtons.items.clear();
    for (TLink& l : links)
        if (!l.Selected) DrawLink(l);
    for (TLink& l : links)
        if (l.Selected) DrawLink(l);
}

void TPlan::DrawLink(TLink& link) {
    const int hr = rows.Height;
    // A link is skipped when both ends lie beyond the same edge. One end above and the other below
    // still passes, since its line crosses the window. A row of -1 at either end means there is
    // nothing to connect.
    if (!((link.From.Row >= rows.First || link.To.Row >= rows.First) && link.From.Row != -1))
        return;
    if (!((link.From.Row <= rows.Last || link.To.Row <= rows.Last) && link.To.Row != -1)) return;
    if (!(link.From.Day >= days.First || link.To.Day >= days.First)) return;
    if (!(link.From.Day <= days.Last || link.To.Day <= days.Last)) return;
    const bool up = link.To.Row < link.From.Row;
    TPoint p{X(link.From.Day) - 1, Y(link.From.Row) + hr / 2};
    // q is where the lag ends, not where the target stands. From day 10 with Lag 2 to a target on
    // day 15, the arrow goes to day 12 and DrawArrow bridges the rest up to tx with a dotted line.
    TPoint q{X(link.From.Day + link.Lag) - 1, Y(link.To.Row) + hr / 2};
    const int tx = X(link.To.Day);
    // The plan's own choice of shape.
    TArrowType type;
    // The shape follows from the two ends joined and the sign of the lag. From a stop to a start,
    // Lag -1 gives atDetour; Lag 0 gives atSide when the target is below and atVertical when it is
    // above.
    if (link.From.Type == ltStop && link.To.Type == ltStop)
        type = link.Lag >= 0 ? atVertical : atSide;
    else if (link.From.Type == ltStop)
        type = link.Lag < 0 ? atDetour : up ? atVertical : atSide;
    else if (link.To.Type == ltStop)
        type = link.Lag > 0 ? atDetour : atSide;
    else
        type = link.Lag < 0 ? atVertical : atSide;
    // Half a row, signed by direction: at Height 20 this is 11 upwards and -9 downwards. DrawArrow
    // hands it on with the sign reversed.
    const int offset = (up ? hr : -hr) / 2 + 1;
    DrawArrow(type, link, p, q, tx, offset);
}

// Two enumerations share these names with different meanings, so the plan's atVertical is not the
// painter's atVertical. The QV:: prefix is what selects the painter's one; dropping it would name
// the plan's.
QV::TArrowType TPlan::routeOf(TArrowType type) {
    switch (type) {
    case atSide:
        return QV::atVertical; // down or up, then across
    case atVertical:
        return QV::atHorizontal; // across, then down or up
    default:
        return QV::atDetour;
    }
}

void TPlan::DrawArrow(TArrowType type, TLink& link, TPoint& p, TPoint& q, int tx, int c) {
    TCanvas* cv = canvas_;
    const int hr = rows.Height, mr = rows.Margin;
    // s and d are small offsets whose signs follow the lag and the vertical direction; DrawRoute
    // receives both.
    const int s = link.Lag < 0 ? 2 : -2;
    const bool up = link.To.Row < link.From.Row;
    const int d = up ? 2 : -2;
    const bool bracket = link.From.Row == link.To.Row && link.Bracket;
    // Marking days off needs a column for each day, so it is limited to the day view.
    const bool wd = link.WorkingDays && days.ViewType == vtDay;
    const TColor color = link.getColor();
    const int width = link.Selected || link.Conflict ? 2 : 1;
    cv->Pen = TPen{};
    cv->Pen.Color = color;
    cv->Pen.Width = width;
    cv->Brush = TBrush{};
    cv->Brush.Color = color;
    // The square at the start is one pixel further right on a stop end than on a start end. A
    // bracket has none.
    if (!bracket) {
        if (link.From.Type == ltStop)
            FastFillRect(cv, p.X - 1, p.Y - 2, p.X + 3, p.Y + 2, color);
        else
            FastFillRect(cv, p.X - 2, p.Y - 2, p.X + 2, p.Y + 2, color);
    }
    cv->MoveTo(p.X, p.Y);
    TPoint h1, h2;
    bool head = true;
    if (bracket && type == atSide) {
        // The bracket's head over its dotted lines; no line of its own.
        const int yb = p.Y - (hr - mr) / 2 + 4;
        h1 = {p.X, yb};
        h2 = {q.X, yb};
    } else {
        // DrawRoute gets this as a callback for its lag leg. DrawWorkingDaysLine puts the pen, the
        // brush and the current point back before it returns, so the route can go on from there.
        const TLinkPainter::TLagLeg lag = [&](TPoint end) {
            if (wd) DrawWorkingDaysLine(end.X, end.Y, link);
        };
        // A side link's line runs on past the head's tip by the jog it
        // made at its start (-s: away from the start).
        head = TLinkPainter::DrawRoute(cv, routeOf(type), p, q, s, d, -c, lag, h1, h2,
                                       type == atSide ? -s : 0);
    }
    if (head) {
        // The head is drawn with a thin pen even on thick links; the link's width is put back for
        // what follows.
        cv->Pen.Width = 1;
        ::DrawArrowHead(cv->Handle(), h1.X, h1.Y, h2.X, h2.Y, 20);
        cv->Pen.Width = width;
    }
    // Bridges the gap between the end of the lag and the target's day. The style returns to solid
    // afterwards, as the pen is used further.
    if (tx != q.X) {
        cv->Pen.Style = psDot;
        cv->Brush.Style = bsClear;
        cv->MoveTo(q.X, q.Y);
        cv->LineTo(tx, q.Y);
        cv->Pen.Style = psSolid;
        cv->Brush.Style = bsSolid;
    }
    if (bracket) {
        // Dotted lines whose gaps take the link's colour (the brush's).
        HDC dc = cv->Handle();
        const TPen old =
            dc->SelectPen(link.Selected ? Static::yellow_dot_pen() : Static::gray_dot_pen());
        const TColor oldBack = dc->SetBkColor(color);
        const int oldMode = dc->SetBkMode(OPAQUE);
        // The two lines lie within the bar's height: with Height 20 and Margin 4 they run at p.Y -
        // 5 and p.Y + 4. The head above uses p.Y - 4, directly beside the upper one.
        const int y1 = p.Y - (hr - mr) / 2 + 3, y2 = p.Y + (hr - mr) / 2 - 4;
        dc->MoveToEx(p.X, y1);
        dc->LineTo(q.X, y1);
        dc->MoveToEx(p.X, y2);
        dc->LineTo(q.X, y2);
        // The device context outlives this call, so mode, colour and pen are put back as they were
        // found.
        dc->SetBkMode(oldMode);
        dc->SetBkColor(oldBack);
        dc->SelectPen(old);
        cv->Pen = TPen{}; // selected again on the next draw
        cv->Pen.Color = color;
    }
    // A selected link has its button whenever the plan has images, even
    // while no link picture is chosen (the button is then not drawn).
    if (link.Selected && images_) {
        // When the selected row is the link's target, the button goes to the From end, otherwise
        // to the To end, so it appears at the end away from the selected row.
        const bool atFrom = SelectedRow && link.To.Row == SelectedRow->Index;
        const TRect r = link.GetButtonRect(atFrom);
        if (imageIndexes_[0] >= 0) images_->Draw(*cv, r.Left, r.Top, imageIndexes_[0]);
        linkButtons.Add(&link, r);
    }
}

void TPlan::DrawWorkingDaysLine(int x, int y, TLink& link) {
    TCanvas* c = canvas_;
    c->Pen.Width = 1;
    c->Pen.Style = psDot;
    c->Brush = TBrush{};
    c->Brush.Color = OffsetColor(colors_->GradientHi(), 5);
    // With a negative lag the leg runs backwards; ordering the ends lets one loop serve both
    // directions.
    const int a = std::min(link.From.Day, link.From.Day + link.Lag);
    const int b = std::max(link.From.Day, link.From.Day + link.Lag);
    for (int i = a; i < b; ++i) {
        if (IsWorkingDay(i)) continue;
        // Two days off in a row become one dotted piece, so a weekend on days 5 and 6 is drawn
        // once from X(5) + 1 to X(7) - 1 and day 6 is skipped. A third day off starts a piece of
        // its own.
        const bool nextOff = !IsWorkingDay(i + 1);
        const int xe = (nextOff ? X(i + 2) : X(i + 1)) - 1;
        // A selected link is two pixels thick, so a second dotted line covers its upper pixel row.
        if (link.Selected) {
            c->MoveTo(X(i) + 1, y - 1);
            c->LineTo(xe, y - 1);
        }
        c->MoveTo(X(i) + 1, y);
        c->LineTo(xe, y);
        if (nextOff) ++i;
    }
    // Restores what the route in progress relies on: solid style, link colour, width and the
    // current point at (x, y). Without the move, the next line would start at the last dotted
    // piece.
    const TColor color = link.getColor();
    c->Pen.Style = psSolid;
    c->Pen.Color = color;
    c->Brush.Style = bsSolid;
    c->Brush.Color = color;
    c->MoveTo(x, y);
    c->Pen.Width = link.Selected || link.Conflict ? 2 : 1;
}

TRect TLink::GetButtonRect(bool atFrom) const {
    const TPlan* p = Plan;
    const TLinkPoint& e = atFrom ? From : To;
    // Without images the rectangle is empty but still has a position.
    const int w = p->Images() ? p->Images()->Width() : 0;
    const int hgt = p->Images() ? p->Images()->Height() : 0;
    TRect r{p->X(e.Day), p->Y(e.Row), p->X(e.Day) + w, p->Y(e.Row) + hgt};
    const int h = hgt / 2 + 8;
    // A stop end has its button to the right, a start end to the left by the picture's width plus
    // 6. The vertical offset is either 4 or half the picture plus 8, which is 16 for a picture 16
    // high; the order of the days, and at a start end the lag too, decides which.
    if (e.Type == ltStop) {
        if (To.Day < From.Day)
            OffsetRect(r, 4, h);
        else
            OffsetRect(r, 4, 4);
    } else {
        if (From.Day >= To.Day && To.Day - From.Day == Lag)
            OffsetRect(r, -w - 6, 4);
        else
            OffsetRect(r, -w - 6, h);
    }
    return r;
}

void TLink::Invalidate() const {
    // A link without both rows is not drawn, so there is nothing to update. This requests a
    // repaint without marking the buffer dirty.
    if (From.Row == -1 || To.Row == -1 || !Plan) return;
    TPlan* p = Plan;
    const int hr = p->rows.Height;
    const int x1 = p->X(From.Day), x2 = p->X(To.Day);
    const int y1 = p->Y(From.Row), y2 = p->Y(To.Row);
    p->InvalidateRect(std::min(x1, x2) - 5, std::min(y1, y2 + hr) - 5, std::max(x1, x2) + 5,
                      std::max(y1, y2 + hr) + 5);
}

void TPlan::DrawDynamicState(HDC dc) {
    auto* c = static_cast<TCanvas*>(dc);
    const int hr = rows.Height;
    switch (drag_) {
    case dsLink: {
        // The pointer may leave the time area during the drag; the clip keeps the arrow off the
        // grid and the header.
        TClipRect clip(c, GW(), HH(), cw_, ch_);
        const int xs = X(linkStartDay_), ys = Y(linkStartRow_) + hr / 2;
        const int xc = X(linkDay_), yc = Y(linkRow_) + hr / 2;
        // With start and end at one point there is no direction for a head. For a purely vertical
        // arrow the head's tail is the start point, otherwise the corner, so it points along the
        // last leg.
        if (xc != xs || Y(linkStartRow_) != Y(linkRow_)) {
            c->Pen = TPen{};
            c->Brush = TBrush{};
            c->Brush.Color = clBlack;
            HDC h = c->Handle();
            h->MoveToEx(xs, ys);
            h->LineTo(xs, yc);
            h->LineTo(xc, yc);
            ::DrawArrowHead(h, xs, xc == xs ? ys : yc, xc, yc, 20);
        }
        // A 7 by 7 square shows that the end has caught a handle.
        if (linkSnapped_) FastFillRect(c, xc - 4, yc - 3, xc + 3, yc + 4, clBlack);
        break;
    }
    case dsMove: {
        if (moveDays_ == 0 || !SelectedWork) break;
        TClipRect clip(c, GW(), HH(), cw_, ch_);
        // The work's own days are unchanged during the drag; the outline is Rect shifted by the
        // days moved so far.
        TRect r = SelectedWork->Rect(moveDays_);
        TRect text = r;
        c->Pen = TPen{};
        c->Brush = TBrush{};
        c->Brush.Color = clWhite;
        HDC h = c->Handle();
        h->SetBkMode(TRANSPARENT);
        if (SelectedWork->Start == SelectedWork->Stop) {
            DrawDiamond(h, r.Left, (r.Top + r.Bottom) / 2, hr / 3);
            OffsetRect(text, hr / 2, 0);
        } else {
            DrawRectangle(h, r, clBlack);
            text.Left = r.Left + moveOffsetClamped_;
            // The day count may run on to the edge of the window, so a bar narrower than the
            // number does not cut it off.
            text.Right = cw_;
        }
        // Digits and the minus sign are ASCII, so widening each char to UTF-16 is exact.
        std::string n = std::to_string(moveDays_);
        h->SetTextColor(clBlack);
        ::DrawText(h, std::u16string(n.begin(), n.end()), text, DT_SINGLELINE | DT_VCENTER);
        break;
    }
    case dsColumnSize:
    case dsColumnMove: {
        const bool sizing = drag_ == dsColumnSize;
        HDC h = c->Handle();
        // Sizing shows a thin dotted line, moving a solid one 3 pixels wide. The previous pen is
        // selected again at the end because the frame is still to be drawn.
        const TPen old =
            h->SelectPen(sizing ? CreatePen(psDot, 1, clBlack) : CreatePen(psSolid, 3, clBlack));
        const int x = sizing ? sizeX_ : indicatorX_;
        h->MoveToEx(x, 0);
        h->LineTo(x, HH() + (rows.Last - rows.First) * hr);
        h->SelectPen(old);
        break;
    }
    default:
        break;
    }
}

void DrawArrow(HDC dc, int x1, int y1, int x2, int y2) {
    // Equal points give no direction for the head. Otherwise the line goes vertically first, and
    // the head's tail is the corner or, when there is no horizontal leg, the start: from (10, 10)
    // to (10, 50) the tail is (10, 10), as the corner would coincide with the tip.
    if (x1 == x2 && y1 == y2) return;
    dc->MoveToEx(x1, y1);
    dc->LineTo(x1, y2);
    dc->LineTo(x2, y2);
    DrawArrowHead(dc, x1, x1 == x2 ? y1 : y2, x2, y2, 20);
}

} // namespace QV

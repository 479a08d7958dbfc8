// The planning control's layout: the grid area [0, GW) and the time area
// [GW, CW) side by side below the header [0, HH); the rows and days shown,
// the scroll ranges behind the scroll bars, the conversions between days,
// rows and pixels, the hit tests on works, fitting the day range (Zoom) and
// resizing. All divisions truncate towards zero unless floor is named.
#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <climits>
#include <cmath>

#include "grids/qv_plan.h"

namespace QV {

// --- Coordinates -------------------------------------------------------------

int TPlan::X(int day, bool clamp) const {
    // Multiplying before dividing keeps the part of a step: with Step 7 and Width 70, day First +
    // 3 lies 3 * 70 / 7 = 30 pixels past the margin. Dividing first would put all days of a week
    // on one pixel.
    const int x = GW() + days.Margin + (day - days.First) * days.Width / days.Step;
    if (!clamp) return x;
    // The inner max keeps the upper bound from falling below the lower one in a control narrower
    // than its grid, which std::clamp does not allow. A clamped result no longer tells the day, so
    // it must not go back through PixelToDay.
    return std::clamp(x, GW() - days.Margin, std::max(GW() - days.Margin, cw_ + days.Margin));
}

int TPlan::RowToPixel(int index) const {
    const int y = HH() + (index - rows.First) * rows.Height;
    return std::clamp(y, HH() - 10, std::max(HH() - 10, ch_ + 10));
}

// Floor makes the pixels left of the margin belong to earlier days: with Step 7 and Width 70, one
// pixel left of it gives floor(-0.1) = -1, so First - 1, where truncation would give First. The
// round trip through X can lose a day when a day is narrow: at Step 7 and Width 20, First + 1 is
// drawn at pixel 2, and pixel 2 gives floor(0.7) = 0.
int TPlan::PixelToDay(int x) const {
    return days.First +
           int(std::floor(double(days.Step) * double(x - GW() - days.Margin) / days.Width));
}

int TPlan::PixelToRow(int y) const {
    return rows.First + int(std::floor(double(y - HH()) / rows.Height));
}

// Null for the header, whose pixels floor to a row before First, and for the space below the last
// row.
TRow* TPlan::GetRow(int y) const {
    const int i = PixelToRow(y);
    if (i >= rows.First && i < rows.Count()) return rows.Items[size_t(i)].get();
    return nullptr;
}

TColumn* TPlan::GetCol(int x) const {
    // Both edges of a column count as hits, so a pixel shared by two neighbours goes to the one
    // that comes first in the list.
    if (x > GW()) return nullptr;
    for (int i = 0; i < columns_->Count(); ++i) {
        TColumn* c = columns_->getItem(i);
        if (c->Visible && c->Left <= x && x <= c->Left + c->Width) return c;
    }
    return nullptr;
}

// On false r is left unwritten. The row Last is accepted because it is the partly visible one when
// the rows run past the bottom edge.
bool TPlan::CellRect(int column, int row, TRect& r) const {
    if (row < rows.First || row > rows.Last) return false;
    TColumn* c = columns_->getItem(column);
    if (!c) return false;
    r.Left = c->Left;
    r.Right = c->Left + c->Width;
    r.Top = HH() + (row - rows.First) * rows.Height;
    r.Bottom = r.Top + rows.Height;
    return true;
}

Smp_Node_Ex* TPlan::getNode(int index) const {
    return index >= 0 && index < rows.Count() ? rows.Items[size_t(index)]->Node : nullptr;
}

void TPlan::IterateVisibleRows(const std::function<void(TRow*)>& f) {
    int top = HH();
    // The callback runs before the test on top, so one row beyond the bottom edge is visited too:
    // with HH 40, Height 20 and ch_ 100 the last call is for the row at 120.
    for (int i = std::max(rows.First, 0); i < rows.Count(); ++i) {
        f(rows.Items[size_t(i)].get());
        if (top > ch_) break;
        top += rows.Height;
    }
}

int TPlan::TextWidth(const std::u16string& text) {
    // DT_CALCRECT measures instead of drawing. The huge width leaves word wrapping nothing to
    // wrap, so the result is the text's natural width in the buffer canvas's current font.
    TRect r{0, 0, INT_MAX, 0};
    ::DrawText(buffer_->Canvas()->Handle(), text, r, DT_CALCRECT | DT_WORDBREAK);
    return r.Right - r.Left;
}

// Last equals Count() when the rows end inside the window. The result is then the last pixel of
// the last row: HH 40 and three rows of 20 give 99.
int TPlan::BodyBottom() const {
    if (rows.Last == rows.Count()) return HH() + (rows.Last - rows.First) * rows.Height - 1;
    return ch_;
}

// --- Works -------------------------------------------------------------------

TRect TWork::Rect(int delta) const {
    const TPlan* p = plan();
    const int y = p->Y(Row->Index);
    TRect r;
    // A work with Start == Stop would have no width, so its right edge is taken one day later.
    // delta shifts both edges by days without touching the work, which lets a drag show its
    // outline ahead of the change.
    r.Left = p->X(Start + delta) - 1;
    r.Right = p->X(Start == Stop ? Stop + delta + 1 : Stop + delta);
    // Top and bottom are inset alike: with Height 20 and Margin 4 the bar runs from y + 5 to y +
    // 15.
    r.Top = y + p->rows.Margin / 2 + 3;
    r.Bottom = y + p->rows.Height - p->rows.Margin / 2 - 3;
    return r;
}

TPoint TWork::GetHandlePoint(THandleType h) const {
    const TPlan* p = plan();
    return TPoint{p->X(h == htStop ? Stop : Start) - 1, Row->getTop() + p->rows.Height / 2};
}

bool TWork::getVisible() const {
    const TPlan* p = plan();
    // Overlap of two closed intervals: a work that merely touches the first or last day shown
    // counts as visible.
    return p->days.Last >= Start && Stop >= p->days.First;
}

void TWork::Invalidate() const {
    TPlan* p = plan();
    // The whole time area of the row is updated, not just Rect, since handles and marker pictures
    // can reach outside the bar.
    if (p && Row->getVisible() && getVisible()) Row->InvalidateGantt();
}

int TRow::getTop() const {
    const TPlan* p = plan();
    return p->HH() + (Index - Rows->First) * Rows->Height;
}

bool TRow::getVisible() const {
    return Rows->First <= Index && Index <= Rows->Last;
}

void TRow::Invalidate() const {
    const int top = getTop();
    plan()->InvalidateRect(0, top - 1, plan()->CW(), top + Rows->Height);
}

void TRow::InvalidateGantt() const {
    const int top = getTop();
    plan()->InvalidateRect(plan()->GW(), top, plan()->CW(), top + Rows->Height);
}

TWork* TRow::GetWorkFromCursor(int x) {
    TPlan* p = plan();
    for (TWork& w : Works) {
        // The selected work can be hit up to 20 pixels outside its bar, the others up to 2. A work
        // without length is drawn as a diamond around its day, so half a row height is added: 2 +
        // 12 = 14 pixels at Height 24. When the zones overlap, the first work in the list wins.
        int t = &w == p->SelectedWork ? 20 : 2;
        if (w.Start == w.Stop) t += Rows->Height / 2;
        if (p->X(w.Start) - t < x && x < p->X(w.Stop) + t) return &w;
    }
    return nullptr;
}

// Finds the closest bar end in the row. The strict comparisons settle ties for the earlier work
// and for its start, so a work with Start == Stop is reported as hhStart. With no candidate, work
// is null, distance stays at the largest int and the result is hhNone.
THandleHit TRow::GetNearestWork(int x, int& distance, TWork*& work, bool onlySelected) {
    TPlan* p = plan();
    distance = 0x7FFFFFFF;
    work = nullptr;
    THandleHit result = hhNone;
    for (TWork& w : Works) {
        if (onlySelected && &w != p->SelectedWork) continue;
        const int ds = std::abs(p->X(w.Start) - x);
        if (ds < distance) {
            distance = ds;
            work = &w;
            result = hhStart;
        }
        const int de = std::abs(p->X(w.Stop) - x);
        if (de < distance) {
            distance = de;
            work = &w;
            result = hhStop;
        }
    }
    return result;
}

THandleHit TRow::GetHandlesFromCursor(int x, TWork*& work, TMouseAction action) {
    int distance = 0;
    const THandleHit nearest = GetNearestWork(x, distance, work, action == maSelected);
    if (nearest == hhNone || !work) {
        work = nullptr;
        return hhNone;
    }
    TPlan* p = plan();
    const int l = p->X(work->Start), r = p->X(work->Stop);
    // The reach shrinks on short bars to leave room for hhInside: a bar 30 pixels wide gets 10 at
    // each end, and its middle third still counts as inside. From 60 pixels on the reach is 20.
    int reach;
    if (action == maSnap)
        reach = 60;
    else if (work->Start == work->Stop || r - l > 60)
        reach = 20;
    else
        reach = (r - l) / 3;
    // Summary works never report an end, but can still be hit inside. The inside test looks at the
    // nearest work alone, and a miss sets work back to null so callers don't act on it.
    if (work->Kind != TWork::SummaryKind && distance < reach) return nearest;
    if (l < x && x < r) return hhInside;
    work = nullptr;
    return hhNone;
}

// All hits but hhStop fold into the start handle, hhNone included, so a caller that cares about a
// miss must test for it before converting.
THandleType handle_of(THandleHit hit) {
    switch (hit) {
    case hhStop:
        return htStop;
    case hhStart:
    case hhInside:
    case hhNone:
        break;
    }
    return htStart;
}

TLinkType link_end_of(THandleType handle) {
    switch (handle) {
    case htStart:
        return ltStart;
    case htStop:
        return ltStop;
    }
    return ltStart;
}

// --- Invalidation ---------------------------------------------------------------

void TPlan::InvalidateRect(int l, int t, int r, int b) {
    // Asks Qt for a repaint but leaves dirty_ alone. During most drags the paint then copies the
    // old buffer; a change to the static picture needs dirty_ set as well.
    if (r <= l || b <= t) return;
    Widget()->update(QRect(l, t, r - l, b - t));
}

void TPlan::InvalidateRect(const TPoint& a, const TPoint& b) {
    // The corners may come in any order. The padding also gives a level or upright line some area;
    // without it such a rectangle would be empty and be dropped.
    InvalidateRect(std::min(a.X, b.X) - 5, std::min(a.Y, b.Y) - 5, std::max(a.X, b.X) + 5,
                   std::max(a.Y, b.Y) + 5);
}

void TPlan::InvalidateRect(const TPoint& p, int d) {
    InvalidateRect(p.X - d, p.Y - d, p.X + d, p.Y + d);
}

void TPlan::InvalidateGrid() {
    // The flag makes the next paint rebuild the buffer even in the middle of a drag. The rebuild
    // covers the whole plan, while the update limits what is copied to the window.
    dirty_ = true;
    InvalidateRect(0, 0, GW(), ch_);
}

void TPlan::InvalidateGantt() {
    dirty_ = true;
    InvalidateRect(GW(), 0, cw_, ch_);
}

void TPlan::InvalidateRow(int index) {
    if (rows.First <= index && index < rows.Last) {
        const int top = RowToPixel(index);
        InvalidateRect(0, top, cw_, top + rows.Height);
    }
}

// --- Scroll ranges -----------------------------------------------------------------

void TPlan::SetScrollInfo(int bar, int min, int max, int page, int pos) {
    QScrollBar* sb = ScrollBar(bar);
    // With signals blocked, slots connected to the bar are not called for a change that comes from
    // the plan itself. As an example of the range set below, min 0, max 99 and page 20 let the
    // thumb run from 0 to 80.
    const QSignalBlocker block(sb);
    // The Windows range [min, max] with a page: the thumb moves over
    // [min, max - page + 1].
    sb->setRange(min, std::max(min, max - page + 1));
    sb->setPageStep(std::max(page, 1));
    sb->setValue(pos);
    sb->setEnabled(max - min + 1 > page);
}

void TRange::updateScroll() {
    // The page includes both ends, so First and Last must be up to date: each Update works them
    // out before it calls this.
    const int page = Last - First + 1;
    Plan->SetScrollInfo(Bar, getBegin(), getEnd(), page, First);
    Scrollable = getEnd() >= page;
}

int TRange::clampFirst(int first) const {
    // The window's present length is kept: with End 100, First 10 and Last 30 the highest start is
    // 80. The outer max wins when the range is shorter than the window, so the start then stays at
    // Begin.
    return std::max(getBegin(), std::min(first, getEnd() - (Last - First)));
}

void TRange::Scroll(int position, int code) {
    // Steps count from the bar's value, which updateScroll keeps equal to First. Targets may
    // overshoot, as SB_BOTTOM does by asking for the end itself; clampFirst pulls them back. An
    // unknown code leaves the position as it is.
    int pos = Plan->ScrollBar(Bar)->value();
    switch (code) {
    case SB_LINEUP:
        pos -= Step;
        break;
    case SB_LINEDOWN:
        pos += Step;
        break;
    case SB_PAGEUP:
        pos -= Last - First + 1;
        break;
    case SB_PAGEDOWN:
        pos += Last - First + 1;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = position;
        break;
    case SB_TOP:
        pos = getBegin();
        break;
    case SB_BOTTOM:
        pos = getEnd();
        break;
    default:
        break;
    }
    setFirst(clampFirst(pos));
    Plan->HintWindow()->ReleaseHandle();
}

TRows::TRows(TPlan* plan) : TRange(plan) {
    Bar = SB_VERT;
}

TRows::~TRows() {
    Clear();
}

void TRows::Update() {
    TPlan* p = Plan;
    // Whole rows that fit, added to First: 400 pixels of body at Height 20 and First 5 give Last
    // 25, the row cut by the bottom edge or just below it. If there are only 22 rows, First drops
    // to 5 + 22 - 25 = 2 and Last becomes 22, one past the last index. The painting code
    // recognises this end state by Last == Count().
    Last = (p->CH() - p->HH()) / Height + First;
    if (Count() < Last) {
        First = std::max(0, First + Count() - Last);
        Last = Count();
    }
    updateScroll();
    p->dirty_ = true;
    p->InvalidateRect(0, 0, p->GW(), p->CH());
    p->InvalidateRect(p->GW(), 0, p->CW(), p->CH());
}

void TRows::setFirst(int first) {
    if (first == First) return;
    // The value is stored as given; Update may lower it when the rows would end too early.
    First = first;
    Update();
}

void TRows::setHeight(int h) {
    // Height divides pixel distances, so zero must never be stored.
    if (h == Height || h <= 0) return;
    Height = h;
    Update();
}

void TRows::setMargin(int m) {
    if (m == Margin) return;
    Margin = m;
    Update();
}

// Rows are held by unique_ptr, so the returned pointer stays valid while Items grows. A node added
// twice keeps both rows, with Map naming the later one. Last and the scroll bar are not adjusted
// here; that takes an Update after filling.
TRow* TRows::Add(Smp_Node_Ex* node) {
    auto row = std::make_unique<TRow>(this, node);
    row->Index = Count();
    Map[node] = row->Index;
    Items.push_back(std::move(row));
    return Items.back().get();
}

void TRows::Clear() {
    // This destroys the rows and the works inside them, so pointers to either must not be used
    // afterwards.
    Map.clear();
    Items.clear();
}

int TRows::GetRow(Smp_Node_Ex* node) const {
    auto it = Map.find(node);
    return it == Map.end() ? -1 : it->second;
}

TDays::TDays(TPlan* plan) : TRange(plan) {
    Bar = SB_HORZ;
}

void TDays::Update() {
    TPlan* p = Plan;
    if (First < Begin) First = Begin;
    // Width pixels stand for Step days: 700 usable pixels at Width 70 and Step 7 span 70 days.
    // With Begin 0, End 100 and First 60, Last would be 130, so First slides back to 30 and Last
    // is computed again as 100. A range shorter than the window starts at Begin and leaves Last
    // beyond End.
    Last = First + (p->CW() - p->GW() - Margin) * Step / Width;
    if (End < Last) {
        First = std::max(Begin, First + End - Last);
        Last = First + (p->CW() - p->GW() - Margin) * Step / Width;
    }
    updateScroll();
    p->dirty_ = true;
    p->InvalidateRect(p->GW(), 0, p->CW(), p->CH());
}

void TDays::setBegin(int b) {
    if (b == Begin) return;
    // First keeps its distance from the start of the range, so this must run before Begin is
    // overwritten.
    First += b - Begin;
    Begin = b;
    Update();
}

void TDays::setEnd(int e) {
    if (e == End) return;
    End = e;
    Update();
}

void TDays::setFirst(int first) {
    if (first == First) return;
    First = first;
    Update();
}

void TDays::setWidth(int w) {
    if (w == Width || w <= 0) return;
    Width = w;
    Margin = std::clamp(w, 20, 75);
    Update();
}

void TDays::setViewType(TViewType t, bool force) {
    if (t == ViewType && !force) return;
    ViewType = t;
    // A month column is a fixed 28 days, not a calendar month, which keeps the pixel conversions
    // linear. force gets past the equality test to set Step and the layout anew.
    Step = t == vtDay ? 1 : t == vtWeek ? 7 : 28;
    Update();
}

// Picks the finest view whose columns are wider than 4 pixels. For 600 pixels, 60 days give day
// columns of 10; 300 days give only 2 per day, so week columns of 4200 / 300 = 14; 2000 days end
// up with month columns of 16800 / 2000 = 8. The fields are written directly so that one Update at
// the end sees them all together.
void TPlan::Zoom() {
    if (days.End == days.Begin) return;
    const int a = cw_ - GW();
    const int n = days.End - days.Begin;
    if (a / n > 4) {
        days.Width = days.Margin = std::min(a / n, 50);
        days.ViewType = vtDay;
        days.Step = 1;
    } else if (a * 7 / n > 4) {
        days.Width = days.Margin = a * 7 / n;
        days.ViewType = vtWeek;
        days.Step = 7;
    } else {
        // The floor of 3 keeps Width from becoming zero, as it is a divisor in the conversions.
        days.Width = days.Margin = std::max(a * 28 / n, 3);
        days.ViewType = vtMonth;
        days.Step = 28;
    }
    days.Update();
}

// --- Size and scroll bars -------------------------------------------------------

TRect TPlan::ClientRect() const {
    // The scroll bars stand inside the one-pixel frame at the right and the
    // bottom edge.
    const int e = Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return TRect{0, 0, std::max(0, Width() - e - 1), std::max(0, Height() - e - 1)};
}

// For a width of 400 and a bar extent of 16, the client area is 383 wide and the vertical bar
// covers pixels 383 to 398, leaving 399 for the frame.
void TPlan::placeScrollBars() {
    const int e = Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int w = Width(), h = Height();
    hbar_->setGeometry(1, std::max(0, h - e - 1), std::max(0, w - e - 2), e);
    vbar_->setGeometry(std::max(0, w - e - 1), 1, e, std::max(0, h - e - 2));
    hbar_->show();
    vbar_->show();
}

void TPlan::Resize() {
    placeScrollBars();
    const TRect c = ClientRect();
    cw_ = c.Width();
    ch_ = c.Height();
    // The buffer grows but does not shrink: going from 800 x 600 to 600 x 700 makes it 800 x 700.
    // Both Updates below depend on the new client size, so they come last.
    if (buffer_->Width() < cw_ || buffer_->Height() < ch_) {
        buffer_->Canvas()->Release();
        buffer_->SetSize(std::max(buffer_->Width(), cw_), std::max(buffer_->Height(), ch_));
    }
    rows.Update();
    days.Update();
    TCustomControl::Resize();
}

void TPlan::scrollAction(int bar, int action) {
    int code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        return;
    }
    // Qt reports the action when the slider position has moved but the value has not, so the
    // wanted position must be read before it is reset below.
    const int position = ScrollBar(bar)->sliderPosition();
    // The slider's own move is undone: the range decides the position. The
    // whole position is passed on (a message would carry 16 bits of it).
    ScrollBar(bar)->setSliderPosition(ScrollBar(bar)->value());
    if (bar == SB_VERT) {
        // Scrolling the rows moves the cells from under an open editor, while scrolling the days
        // leaves the grid where it is.
        HideEditor(true);
        rows.Scroll(position, code);
    } else {
        days.Scroll(position, code);
    }
}

void TPlan::scrollTo(TRange& range, int first) {
    range.setFirst(range.clampFirst(first));
    hint_->ReleaseHandle();
}

} // namespace QV

// The planning control's records, properties, rows and links, its making
// and ending, and the rebuild of its rows from the tree.
#include "grids/qv_plan.h"

#include <QString>
#include <QWidget>
#include <cstdio>

namespace QV {

// --- Records ------------------------------------------------------------------

bool TEditorValue::operator!=(const TEditorValue& other) const {
    // Only the field that belongs to the type is compared, so leftovers in the other fields do not
    // count as a change.
    if (Type != other.Type) return true;
    switch (Type) {
    case etText:
    case etMultiLine:
        return Text != other.Text;
    case etNumber:
        return Number != other.Number;
    case etDateTime:
        return Date != other.Date;
    case etBool:
        return Checked != other.Checked;
    default:
        return true;
    }
}

// Either argument may be null; the rectangle then keeps its default on that axis.
TCell::TCell(TRow* row, TColumn* column) : Column(column), Row(row) {
    if (column) {
        Rect.Left = column->Left;
        Rect.Right = column->Left + column->Width;
    }
    if (row) {
        Rect.Top = row->getTop();
        Rect.Bottom = Rect.Top + row->Rows->Height;
    }
}

// Resets the cell for another column of the same row. Row, the rectangle's top and bottom, and the
// value's type and other fields stay as they were.
void TCell::Init(TColumn* column, TColor color) {
    TextColor = 0;
    Color = color;
    Format = 0;
    Column = column;
    Value.Text.clear();
    Options = default_cell_options;
    FontStyle = 0;
    Rect.Left = column ? column->Left : 0;
    Rect.Right = column ? column->Left + column->Width : 0;
}

// Null until the work has been added to a row, since only AddWork sets Row.
TPlan* TWork::plan() const {
    return Row ? Row->plan() : nullptr;
}

TPlan* TRow::plan() const {
    return Rows->Plan;
}

TWork* TRow::AddWork(int start, int stop, TColor color) {
    return AddWork(TWork(start, stop, color));
}

TWork* TRow::AddWork(const TWork& work) {
    // Appending to a deque does not move its elements. Links and the plan's SelectedWork hold
    // pointers to works, so a container that moves them would break both.
    Works.push_back(work);
    Works.back().Row = this;
    return &Works.back();
}

TWork* TRow::GetWork(const TLinkPoint& p) {
    // Only the day is compared, not the point's type. With works 3 to 7 and 7 to 9, day 7 gives
    // the first one, by its stop.
    for (TWork& w : Works)
        if (w.Start == p.Day || w.Stop == p.Day) return &w;
    return nullptr;
}

bool TRow::HasNormalWork() const {
    for (const TWork& w : Works)
        if (w.Kind == TWork::NormalKind) return true;
    return false;
}

// Only the nodes are known here; TLinks::Add fills in the rows, the works and the plan, and the
// owner sets types and days before that.
TLink::TLink(Smp_Node_Ex* from, Smp_Node_Ex* to) {
    From.Node = from;
    To.Node = to;
}

TColor TLink::getColor() const {
    // The order is the priority: a conflict hides the selection, and the selection hides the
    // critical colour. The selected colour comes from the plan's colour set, so a link not yet
    // added falls through to the next cases.
    if (Conflict) return 255;
    if (Selected && Plan) return OffsetColor(Plan->Colors()->FocusGradientMid(), -10);
    if (Critical) return 0x1E2DFF;
    return Color;
}

void TLink::setSelected(bool selected) {
    if (Selected == selected) return;
    Selected = selected;
    Invalidate();
}

// The rows and their works must already exist, because both ends are looked up here once and not
// again. An end whose node has no row gets no work, and its day must be set beforehand for GetWork
// to match.
TLink* TLinks::Add(const TLink& link) {
    items_.push_back(link);
    TLink& l = items_.back();
    l.From.Row = plan_->rows.GetRow(l.From.Node);
    l.To.Row = plan_->rows.GetRow(l.To.Node);
    l.From.Work =
        l.From.Row >= 0 ? plan_->rows.Items[size_t(l.From.Row)]->GetWork(l.From) : nullptr;
    l.To.Work = l.To.Row >= 0 ? plan_->rows.Items[size_t(l.To.Row)]->GetWork(l.To) : nullptr;
    l.Plan = plan_;
    return &l;
}

// Every link is visited, so links of an earlier work lose their selection in the same pass;
// setSelected repaints only those that change.
void TLinks::SelectLinks(TWork* work) {
    for (TLink& l : items_)
        l.setSelected(work && (l.From.Work == work || l.To.Work == work));
    plan_->ClickedLink = nullptr;
}

TLink* TLinkButtons::GetLinkFromCursor(int x, int y) const {
    // Where buttons overlap, the one added first wins.
    for (const TLinkButton& b : items)
        if (PtInRect(b.Rect, TPoint{x, y})) return b.Link;
    return nullptr;
}

THint::THint(TComponent* owner) : THintWindow(owner) {
    SetColor(clWhite);
    SetBorder(false);
}

void THint::WndProc(TMessage& message) {
    THintWindow::WndProc(message);
    // The base class handles the message first. Leaving matters only while the hint is shown, and
    // only when its owner is a plan.
    if (message.Msg == CM_MOUSELEAVE && Active())
        if (auto* plan = dynamic_cast<TPlan*>(Owner())) plan->ReleaseHint();
}

void THint::Paint() {
    TCanvas* c = Canvas();
    TRect r{0, 0, Width(), Height()};
    c->Brush.Color = clWhite;
    c->Pen.Color = clBlack;
    c->Rectangle(r);
    // Moving the top by 2 lowers the centred text by 1 pixel: in a height of 20 the middle goes
    // from 10 to 11.
    r.Top += 2;
    HDC dc = c->Handle();
    ::DrawText(dc, Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

TClipRect::TClipRect(HDC dc, int left, int top, int right, int bottom) : dc_(dc) {
    createClipRect(left, top, right, bottom);
}

void TClipRect::createClipRect(int left, int top, int right, int bottom) {
    if (!dc_) return;
    const TRect r{left, top, right, bottom};
    dc_->SelectClipRect(&r);
}

// Drops the clipping altogether; no earlier region was saved, so an enclosing TClipRect on the
// same canvas loses its clip too. Clearing dc_ makes the destructor, and a later Reset, do
// nothing.
void TClipRect::removeClipRect() {
    if (!dc_) return;
    dc_->SelectClipRect(nullptr);
    dc_ = nullptr;
}

// --- The control --------------------------------------------------------------

TPlan::TPlan(TComponent* owner)
    : TCustomControl(owner), rows(this), days(this), links(this),
      colors_(std::make_unique<QV_Colors>()), columns_(std::make_unique<TColumns>(this)),
      buffer_(std::make_unique<TBitmap>()) {
    SetColor(clWhite);
    colors_->OnChange = [this](TObject*) { onColorsChange(); };
    // The plan draws its own flat frame.
    SetParentCtl3D(false);
    SetCtl3D(false);
    SetBorderWidth(1);
    SetTabStop(true);
    Widget()->setFocusPolicy(Qt::StrongFocus);
    Widget()->setMouseTracking(true);
    hbar_ = new QScrollBar(Qt::Horizontal, Widget());
    vbar_ = new QScrollBar(Qt::Vertical, Widget());
    // Qt emits actionTriggered for the user's slider actions and not for setValue, so a position
    // set by the program does not come back as a scroll command.
    QObject::connect(hbar_, &QAbstractSlider::actionTriggered, Widget(),
                     [this](int action) { scrollAction(SB_HORZ, action); });
    QObject::connect(vbar_, &QAbstractSlider::actionTriggered, Widget(),
                     [this](int action) { scrollAction(SB_VERT, action); });
    hint_ = new THint(this);
    // Fills the derived colours once by hand, as the handler has not necessarily been raised yet.
    onColorsChange();
    placeScrollBars();
}

TPlan::~TPlan() {
    // The timer goes first, so that no tick reaches a plan that is being taken apart.
    deleteTimer();
    // Only a plan named through Init stores its layout. A failure cannot be returned from a
    // destructor, so it goes to the handler or to the standard error.
    if (!layoutName_.empty()) {
        std::u16string error;
        if (!columns_->Save(layoutName_, &error)) {
            if (OnLayoutError)
                OnLayoutError(error);
            else
                std::fprintf(stderr, "%s\n",
                             QString::fromStdU16String(error).toStdString().c_str());
        }
    }
    rows.Clear();
    links.Clear();
}

// The gradient and line colours are copies derived from the colour set, so they must be recomputed
// whenever the set changes.
void TPlan::onColorsChange() {
    colors_->AdjustGradientColors(gradHi_, gradLo_);
    darkLine_ = OffsetColor(colors_->GradientHi(), -15);
    lightLine_ = ColorToRGB(colors_->GradientHi());
    dirty_ = true;
    Invalidate();
}

void TPlan::setColors(const QV_Colors& colors) {
    // The derived colours are not touched here; onColorsChange renews them when the colour set
    // raises OnChange.
    colors_->Assign(colors);
    Invalidate();
}

void TPlan::setColumns(const TColumns* columns) {
    if (!columns) return;
    columns_->Assign(*columns);
    dirty_ = true;
    Invalidate();
}

void TPlan::setOptions(TOptions options) {
    if (options == options_) return;
    options_ = options;
    dirty_ = true;
    Invalidate();
}

// The plan does not own the menu. FreeNotification makes Notification report its end, which is
// where the slot is cleared.
void TPlan::setPopup(TPopupEnum which, TPopupMenuBase* menu) {
    if (popups_[which] == menu) return;
    if (popups_[which]) RemoveFreeNotification(popups_[which]);
    popups_[which] = menu;
    if (menu) FreeNotification(menu);
}

void TPlan::setImages(TImageList* images) {
    if (images_ == images) return;
    if (images_) RemoveFreeNotification(images_);
    images_ = images;
    if (images_) FreeNotification(images_);
    dirty_ = true;
    Invalidate();
}

void TPlan::setCheckImages(TImageList* images) {
    if (checkImages_ == images) return;
    if (checkImages_) RemoveFreeNotification(checkImages_);
    checkImages_ = images;
    if (checkImages_) FreeNotification(checkImages_);
    dirty_ = true;
    Invalidate();
}

// The index which must be 0 to 4, the bounds of imageIndexes_.
void TPlan::setImageIndex(int which, int index) {
    if (imageIndexes_[which] == index) return;
    imageIndexes_[which] = index;
    dirty_ = true;
    Invalidate();
}

void TPlan::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation != opRemove) return;
    // One menu may sit in several slots, so all of them are searched. Without this the plan would
    // keep pointers to destroyed components.
    for (TPopupMenuBase*& p : popups_)
        if (p == component) p = nullptr;
    if (component == images_) images_ = nullptr;
    if (component == checkImages_) checkImages_ = nullptr;
}

void TPlan::setStartDate(TDateTime d) {
    // A negative date becomes 0, which means that no start date is set.
    startDate_ = d < 0 ? 0 : d;
    dirty_ = true;
    Invalidate();
}

void TPlan::setWithoutDate(bool v) {
    withoutDate_ = v;
    dirty_ = true;
    Invalidate();
}

bool TPlan::Init(const std::u16string& name) {
    // The name is kept even when loading fails, so the destructor still stores the layout under
    // it.
    layoutName_ = name;
    return columns_->Load(name);
}

void TPlan::setRoot(Smp_Node_Ex* root) {
    root_ = root;
    busy_ = true;
    // The old selection is noted before the rows are cleared. The node's data is read here, so the
    // selected node must still exist when this is called.
    Smp_Node_Ex* oldNode = SelectedRow ? SelectedRow->Node : nullptr;
    void* oldData = oldNode ? oldNode->data : nullptr;
    void* workData = SelectedWork ? SelectedWork->Data : nullptr;
    // These pointers, and the link buttons, refer to rows, works and links that are about to be
    // destroyed, so they are dropped first.
    SelectedWork = nullptr;
    SelectedRow = nullptr;
    SelectedDay = -1;
    ClickedLink = nullptr;
    hintRow_ = nullptr;
    hintColumn_ = nullptr;
    linkButtons.items.clear();
    rows.Clear();
    links.Clear();
    // The selected node itself keeps the selection; only when it is gone
    // does the first node with its user data take it.
    TRow* sameData = nullptr;
    for (Smp_Node* n = root; n; n = n->get_next_visible()) {
        auto* node = static_cast<Smp_Node_Ex*>(n);
        bool visible = true;
        if (OnGetNodeVisible) OnGetNodeVisible(this, node, visible);
        if (!visible) continue;
        TRow* row = rows.Add(node);
        // The row's works are collected now because the links, added after the loop, look them up
        // by day.
        if (OnGetWorks) OnGetWorks(this, row);
        if (!SelectedRow && node == oldNode) SelectedRow = row;
        if (!sameData && oldData && node->data == oldData) sameData = row;
    }
    if (!SelectedRow) SelectedRow = sameData;
    // The old work object is gone, so its owner's data identifies it: the first work of the row
    // with the same data is selected. A work without data loses its selection.
    if (SelectedRow && workData) {
        for (TWork& w : SelectedRow->Works)
            if (w.Data == workData) {
                SelectedWork = &w;
                break;
            }
    }
    if (!SelectedRow && rows.Count() > 0) SelectedRow = rows.Items[0].get();
    if (!SelectedColumn && !SelectedWork) SelectedColumn = columns_->First(false);
    // Asked only after every row is in place, since a link may point to a row further down.
    // SelectLinks then brings each link's state in line with the restored work, or clears them all
    // when there is none.
    if (OnGetLinks) {
        OnGetLinks(this, links);
        links.SelectLinks(SelectedWork);
    }
    ClickedLink = nullptr;
    busy_ = false;
    // Comes last, when the number of rows is final.
    rows.Update();
}

} // namespace QV

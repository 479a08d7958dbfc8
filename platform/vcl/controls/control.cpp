#include "platform/vcl/controls/control.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/vcl/controls/native_painter.h"
#include "platform/vcl/messages/qt_strings.h"

namespace {

const char* const control_property = "tavroControl";

// Hands the widget's events to its control.
class ControlFilter : public QObject {
public:
    explicit ControlFilter(TControl* control) : control_(control) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != control_->Widget()) return false;
        bool handled = false;
        Guarded("TControl event", [&] { handled = control_->HandleEvent(event); });
        return handled;
    }

private:
    TControl* control_;
};

TMouseButton mouse_button(Qt::MouseButton button) {
    return button == Qt::RightButton ? mbRight : button == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// A popup (a combo box's list, a menu) takes the focus from the control
// while it is open: told so, or the focus goes into the open popup.
bool focus_taken_by_popup(const QFocusEvent* event) {
    if (event->reason() == Qt::PopupFocusReason) return true;
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* now = QApplication::focusWidget();
    return popup && now && (now == popup || popup->isAncestorOf(now));
}

// The controls that stayed entered when the application went inactive (the
// user in another program's window), one per window: that takes the
// keyboard focus but leaves a window's active control as it was, as for the
// VCL, where only a move of the focus within the form exits a control (an
// editor open in a grid stays open, its text as typed, until the user is
// back).
std::vector<QPointer<QWidget>>& entered_in_inactive_windows() {
    static std::vector<QPointer<QWidget>> widgets;
    return widgets;
}

void keep_entered(QWidget* widget) {
    auto& kept = entered_in_inactive_windows();
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const QPointer<QWidget>& w) {
                                  return !w || w->window() == widget->window();
                              }),
               kept.end());
    kept.emplace_back(widget);
}

// The control kept entered in the window, no longer kept.
QWidget* take_entered(const QWidget* window) {
    auto& kept = entered_in_inactive_windows();
    QWidget* found = nullptr;
    for (const QPointer<QWidget>& w : kept)
        if (w && w->window() == window) found = w;
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const QPointer<QWidget>& w) { return !w || w == found; }),
               kept.end());
    return found;
}

// Set when the window system has asked for a context menu from the
// keyboard: the menu key's own press that follows shows nothing more. Where
// the window system leaves the menu key alone, its press asks.
bool keyboard_menu_asked = false;

} // namespace

Qt::CursorShape QtCursorShape(TCursor cursor) {
    switch (cursor) {
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crDrag:
        return Qt::DragMoveCursor;
    case crNoDrop:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// --- TControl -------------------------------------------------------------------

TControl::TControl(TComponent* owner, QWidget* widget)
    : TComponent(owner), widget_(widget), filter_(std::make_unique<ControlFilter>(this)) {
    widget_->setProperty(control_property, QVariant::fromValue(static_cast<void*>(this)));
    widget_->installEventFilter(filter_.get());
    // Themed parts follow the application's style once it has controls, and
    // the key-state query answers from Qt's keyboard.
    static const bool native = [] {
        UseStyleNativePainter();
        UseQtKeyState();
        return true;
    }();
    (void)native;
}

TControl::~TControl() {
    SetPopupMenu(nullptr);
    if (parent_) parent_->RemoveControl(this);
    if (widget_) {
        widget_->removeEventFilter(filter_.get());
        widget_->setProperty(control_property, QVariant());
        delete widget_.data();
    }
}

TControl* TControl::FromWidget(const QWidget* widget) {
    if (!widget) return nullptr;
    return static_cast<TControl*>(widget->property(control_property).value<void*>());
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent_) {
        TWinControl* old = parent_;
        old->RemoveControl(this);
        old->Realign();
    }
    parent_ = parent;
    if (parent)
        if (auto* self = dynamic_cast<TWinControl*>(this)) {
            // A parent control takes the place of a parent window.
            self->parentWindowFilter_.reset();
            self->parentWindow_ = nullptr;
            self->takeParentCtl3D();
        }
    if (!widget_) return;
    const QRect geometry = widget_->geometry();
    widget_->setParent(parent ? parent->ClientWidget() : nullptr);
    widget_->setGeometry(geometry);
    if (parent) {
        parent->InsertControl(this);
        takeParentColor();
        takeParentFont();
        rememberAnchorBounds();
        widget_->setVisible(visible_);
        parent->Realign();
    }
}

int TControl::Left() const {
    return widget_ ? widget_->x() : 0;
}
int TControl::Top() const {
    return widget_ ? widget_->y() : 0;
}
int TControl::Width() const {
    return widget_ ? widget_->width() : 0;
}
int TControl::Height() const {
    return widget_ ? widget_->height() : 0;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (!widget_) return;
    const QRect r(left, top, std::max(0, width), std::max(0, height));
    if (r == widget_->geometry()) return;
    const bool resized = r.size() != widget_->size();
    widget_->setGeometry(r);
    rememberAnchorBounds();
    if (align_ != alNone) RequestParentAlign();
    // A hidden widget hears of its new size only when shown: its children
    // are placed now.
    if (resized)
        if (auto* self = dynamic_cast<TWinControl*>(this)) self->Realign();
}

TPoint TControl::ClientToScreen(TPoint p) const {
    const QPoint q = widget_ ? widget_->mapToGlobal(QPoint(p.X, p.Y)) : QPoint(p.X, p.Y);
    return TPoint{q.x(), q.y()};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    const QPoint q = widget_ ? widget_->mapFromGlobal(QPoint(p.X, p.Y)) : QPoint(p.X, p.Y);
    return TPoint{q.x(), q.y()};
}

void TControl::SetAlign(TAlign align) {
    if (align == align_) return;
    align_ = align;
    rememberAnchorBounds();
    RequestParentAlign();
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->FillParentWindow();
}

void TControl::SetAlignWithMargins(bool value) {
    if (value == alignWithMargins_) return;
    alignWithMargins_ = value;
    RequestParentAlign();
}

void TControl::RequestParentAlign() {
    if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // A control without a parent (a form) shows on its own; a child shows
    // with its parent.
    if (widget_ && (parent_ || !visible)) widget_->setVisible(visible);
    if (widget_ && !parent_ && visible) widget_->show();
    RequestParentAlign();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (widget_) widget_->setEnabled(enabled);
    Perform(CM_ENABLEDCHANGED);
}

bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_ || !c->enabled_) return false;
    return true;
}

void TControl::SetHint(const std::u16string& hint) {
    hint_ = hint;
    if (!widget_) return;
    const size_t bar = hint.find(u'|');
    widget_->setToolTip(ToQString(hint.substr(0, bar)));
    widget_->setStatusTip(ToQString(bar == std::u16string::npos ? hint : hint.substr(bar + 1)));
}

void TControl::SetCaption(const std::u16string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    ApplyCaption();
    Perform(CM_TEXTCHANGED);
}

void TControl::SetAnchors(TAnchors anchors) {
    anchors_ = anchors;
    rememberAnchorBounds();
}

void TControl::rememberAnchorBounds() {
    if (!parent_ || align_ != alNone) return;
    const TRect client = parent_->AlignRect();
    anchorBounds_ = AnchorBounds{BoundsRect(), TSize{client.Width(), client.Height()}};
}

bool TControl::anchoredBounds(TRect& bounds) const {
    if (!parent_ || !anchorBounds_ || align_ != alNone || anchors_ == (akLeft | akTop))
        return false;
    const TRect client = parent_->AlignRect();
    const TRect& base = anchorBounds_->bounds;
    const TSize before = anchorBounds_->parent;
    // One axis: the start and length the anchors give.
    const auto axis = [](bool start, bool end, int begin, int length, int was, int now) {
        if (start && end) return std::pair<int, int>(begin, std::max(0, length + now - was));
        if (end) return std::pair<int, int>(begin + now - was, length);
        if (start) return std::pair<int, int>(begin, length);
        // Neither edge: the centre keeps its place in proportion.
        if (was <= 0) return std::pair<int, int>(begin, length);
        const int centre = int(int64_t(begin + length / 2) * now / was);
        return std::pair<int, int>(centre - length / 2, length);
    };
    const auto [left, width] = axis(anchors_ & akLeft, anchors_ & akRight, base.Left, base.Width(),
                                    before.cx, client.Width());
    const auto [top, height] = axis(anchors_ & akTop, anchors_ & akBottom, base.Top, base.Height(),
                                    before.cy, client.Height());
    bounds = TRect{left, top, left + width, top + height};
    return true;
}

void TControl::SetColor(TColor color) {
    parentColor_ = false;
    color_ = color;
    ApplyColor();
    Invalidate();
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (TControl* child : self->controls_)
            child->takeParentColor();
}

bool TControl::ShowHint() const {
    return parentShowHint_ && parent_ ? parent_->ShowHint() : showHint_;
}

void TControl::SetShowHint(bool value) {
    showHint_ = value;
    parentShowHint_ = false;
}

void TControl::SetParentShowHint(bool value) {
    // Turned off, the control keeps the value it had from its parent.
    if (!value) showHint_ = ShowHint();
    parentShowHint_ = value;
}

void TControl::SetParentColor(bool value) {
    parentColor_ = value;
    takeParentColor();
}

void TControl::takeParentColor() {
    if (!parentColor_ || !parent_) return;
    color_ = parent_->color_;
    ApplyColor();
    Invalidate();
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (TControl* child : self->controls_)
            child->takeParentColor();
}

void TControl::FontChanged() {
    parentFont_ = false;
    applyFont();
}

void TControl::SetParentFont(bool value) {
    parentFont_ = value;
    takeParentFont();
}

void TControl::takeParentFont() {
    if (!parentFont_ || !parent_) return;
    // A font edited since it was last taken or applied is the control's own
    // (the VCL hears of every edit and ends ParentFont then).
    if (!SameFontFace(Font, fontTaken_) || Font.Color != fontTaken_.Color) {
        parentFont_ = false;
        return;
    }
    Font.Assign(parent_->Font);
    fontTaken_.Assign(Font);
    // Only a font the parent has given its own widget reaches this one; until
    // then the widgets keep the application's font.
    if (parent_->fontApplied_) applyFont();
}

void TControl::applyFont() {
    if (!widget_) return;
    fontTaken_.Assign(Font);
    widget_->setFont(ToQFont(Font));
    fontApplied_ = true;
    Invalidate();
    Perform(CM_FONTCHANGED);
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (TControl* child : self->controls_)
            child->takeParentFont();
}

void TControl::SetPopupMenu(TPopupMenuBase* menu) {
    if (menu == popupMenu_) return;
    if (popupMenu_) RemoveFreeNotification(popupMenu_);
    popupMenu_ = menu;
    if (popupMenu_) FreeNotification(popupMenu_);
    PopupMenuChanged();
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

void TControl::SetCursor(TCursor cursor) {
    if (!widget_) return;
    if (cursor == crDefault)
        widget_->unsetCursor();
    else
        widget_->setCursor(QtCursorShape(cursor));
}

bool TControl::MouseCapture() const {
    return widget_ && QWidget::mouseGrabber() == widget_;
}

void TControl::SetMouseCapture(bool value) {
    if (!widget_ || value == MouseCapture()) return;
    if (value)
        widget_->grabMouse();
    else
        widget_->releaseMouse();
}

void TControl::Invalidate() {
    if (widget_) widget_->update();
}

void TControl::Repaint() {
    if (widget_) widget_->repaint();
}

void TControl::Update() {
    if (widget_ && widget_->updatesEnabled()) widget_->repaint(widget_->visibleRegion());
}

LRESULT TControl::Perform(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0};
    WndProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage& message) {
    (void)message; // no message of its own
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    return handled;
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled) {
    if (OnContextPopup) OnContextPopup(this, mousePos, handled);
}

bool TControl::ContextPopup(TPoint screenPos) {
    bool handled = false;
    DoContextPopup(ScreenToClient(screenPos), handled);
    if (handled) return true;
    TPopupMenuBase* menu = popupMenu_;
    if (!menu || !menu->AutoPopup) return false;
    SendCancelMode(nullptr);
    menu->PopupComponent = this;
    menu->Popup(screenPos.X, screenPos.Y);
    return true;
}

void TControl::SendCancelMode(TControl* sender) {
    if (TWinControl* top = TopParent(this)) top->CancelMode(sender);
}

bool TControl::HandleEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == TMessageEvent::Type()) {
        TMessage& message = static_cast<TMessageEvent*>(event)->Message();
        if (!ApplicationMessage(message)) WndProc(message);
        return true;
    }
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        TShiftState shift = ShiftStateFromQt(e->modifiers(), e->buttons());
        if (type == QEvent::MouseButtonDblClick) shift |= ssDouble;
        if (e->button() == Qt::LeftButton && DragMode == dmAutomatic && !Dragging()) {
            // The press starts the drag and is not the control's.
            BeginDrag(true);
            return true;
        }
        if (e->button() == Qt::LeftButton) pressed_ = true;
        if (type == QEvent::MouseButtonPress) SendCancelMode(this);
        MouseDown(mouse_button(e->button()), shift, p.x(), p.y());
        if (type == QEvent::MouseButtonDblClick && e->button() == Qt::LeftButton) DblClick();
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        MouseMove(ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        const bool click =
            pressed_ && e->button() == Qt::LeftButton && widget_ && widget_->rect().contains(p);
        if (e->button() == Qt::LeftButton) pressed_ = false;
        MouseUp(mouse_button(e->button()), ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(),
                p.y());
        // Buttons click through their own signal; other controls here.
        if (click && PaintsItself()) Click();
        return false;
    }
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        const int delta = e->angleDelta().y();
        if (delta == 0) return false;
        const QPoint p = e->globalPosition().toPoint();
        return DoMouseWheel(ShiftStateFromQt(e->modifiers(), e->buttons()), delta,
                            TPoint{p.x(), p.y()});
    }
    case QEvent::ContextMenu: {
        auto* e = static_cast<QContextMenuEvent*>(event);
        if (e->reason() == QContextMenuEvent::Keyboard) keyboard_menu_asked = true;
        const QPoint p = e->globalPos();
        return ContextPopup(TPoint{p.x(), p.y()});
    }
    case QEvent::Resize:
        Resize();
        return false;
    case QEvent::ToolTip:
        return !ShowHint(); // no hint shown
    case QEvent::Enter:
        Perform(CM_MOUSEENTER);
        return false;
    case QEvent::Leave:
        Perform(CM_MOUSELEAVE);
        return false;
    case QEvent::Paint:
        if (!PaintsItself() || !widget_) return false;
        {
            QPainter painter(widget_);
            PaintOn(painter, [this] { Paint(); });
        }
        return true;
    default:
        return false;
    }
}

void TControl::PaintOn(QPainter& painter, const std::function<void()>& paint) {
    TCanvas canvas(&painter);
    canvas.Font.Assign(Font);
    canvas.Brush.Color = color_;
    TCanvas* const outer = canvas_;
    canvas_ = &canvas;
    struct Reset {
        TCanvas*& c;
        TCanvas* outer;
        ~Reset() { c = outer; }
    } reset{canvas_, outer};
    paint();
}

namespace {

class ClientMouseFilter : public QObject {
public:
    explicit ClientMouseFilter(TControl* control) : control_(control) {}
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu: {
            // The client's mouse, wheel and context menu are the control's
            // (a press that starts a drag is kept from the client).
            bool handled = false;
            Guarded("TControl client", [&] { handled = control_->TControl::HandleEvent(event); });
            return handled;
        }
        default:
            return false;
        }
    }

private:
    TControl* control_;
};

} // namespace

void TControl::TakeMouseFrom(QWidget* client) {
    if (!clientFilter_) clientFilter_ = std::make_unique<ClientMouseFilter>(this);
    client->setMouseTracking(true);
    client->installEventFilter(clientFilter_.get());
}

// --- TWinControl ------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TControl(owner, widget) {}

TWinControl::~TWinControl() {
    while (!controls_.empty())
        controls_.back()->Free(); // leaves the list in its destructor
}

void TWinControl::Invalidate() {
    TControl::Invalidate();
    QWidget* client = ClientWidget();
    if (client && client != Widget()) client->update();
}

void TWinControl::Repaint() {
    TControl::Repaint();
    QWidget* client = ClientWidget();
    if (client && client != Widget()) client->repaint();
}

void TWinControl::InsertControl(TControl* control) {
    control->parent_ = this;
    controls_.push_back(control);
    if (auto* win = dynamic_cast<TWinControl*>(control)) tabList_.push_back(win);
}

void TWinControl::RemoveControl(TControl* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
    control->parent_ = nullptr;
}

void TWinControl::SetCtl3D(bool value) {
    parentCtl3D_ = false;
    applyCtl3D(value, true);
}

void TWinControl::SetParentCtl3D(bool value) {
    parentCtl3D_ = value;
    takeParentCtl3D();
}

void TWinControl::takeParentCtl3D() {
    if (parentCtl3D_ && Parent()) applyCtl3D(Parent()->Ctl3D(), false);
}

void TWinControl::applyCtl3D(bool value, bool always) {
    if (value == ctl3d_ && !always) return;
    ctl3d_ = value;
    Ctl3DChanged();
    for (TControl* child : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(child)) w->takeParentCtl3D();
}

void TWinControl::SetBorderWidth(int value) {
    if (value == borderWidth_) return;
    borderWidth_ = std::max(0, value);
    Realign();
}

TRect TWinControl::AlignRect() const {
    TRect r = ClientRect();
    InflateRect(r, -borderWidth_, -borderWidth_);
    return r;
}

void TWinControl::EnableAlign() {
    if (alignLocks_ > 0 && --alignLocks_ == 0) Realign();
}

TRect AlignOne(TAlign align, TRect& free, TSize size, const TMargins* margins) {
    const TMargins none{0, 0, 0, 0};
    const TMargins& m = margins ? *margins : none;
    const int w = size.cx + m.Left + m.Right, h = size.cy + m.Top + m.Bottom;
    TRect outer = free;
    switch (align) {
    case alTop:
        outer.Bottom = free.Top + h;
        free.Top = outer.Bottom;
        break;
    case alBottom:
        outer.Top = free.Bottom - h;
        free.Bottom = outer.Top;
        break;
    case alLeft:
        outer.Right = free.Left + w;
        free.Left = outer.Right;
        break;
    case alRight:
        outer.Left = free.Right - w;
        free.Right = outer.Left;
        break;
    case alClient:
        free.Left = free.Right;
        free.Top = free.Bottom;
        break;
    case alNone:
        break;
    }
    return TRect{outer.Left + m.Left, outer.Top + m.Top, outer.Right - m.Right,
                 outer.Bottom - m.Bottom};
}

void TWinControl::Realign() {
    if (alignLocks_ > 0) return;
    if (aligning_) {
        // A child changed its size while being placed (a tool bar that
        // wrapped onto another row): the children are placed once more.
        alignAgain_ = true;
        return;
    }
    aligning_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{aligning_};
    // A few passes at most, so that children whose sizes keep changing each
    // other cannot keep it going.
    for (int pass = 0; pass < 3; ++pass) {
        alignAgain_ = false;
        TRect free = AlignRect();
        AlignControls(free);
        // The anchored ones keep their distances to the edges.
        for (TControl* c : controls_) {
            TRect r;
            if (c->widget_ && c->anchoredBounds(r)) PlaceControl(c, r);
        }
        if (!alignAgain_) break;
    }
}

void TWinControl::AlignControls(TRect& free) {
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : controls_) {
            if (c->align_ != kind || !c->visible_) continue;
            PlaceControl(c, AlignOne(kind, free, TSize{c->Width(), c->Height()},
                                     c->alignWithMargins_ ? &c->Margins : nullptr));
        }
    }
}

void TWinControl::PlaceControl(TControl* control, const TRect& place) {
    if (!control->widget_) return;
    const QRect geometry(place.Left, place.Top, std::max(0, place.Width()),
                         std::max(0, place.Height()));
    if (geometry == control->widget_->geometry()) return;
    const bool resized = geometry.size() != control->widget_->size();
    control->widget_->setGeometry(geometry);
    if (resized)
        if (auto* win = dynamic_cast<TWinControl*>(control)) win->Realign();
}

void TWinControl::SetTabStop(bool value) {
    tabStop_ = value;
    if (Widget() && Widget()->focusPolicy() != Qt::NoFocus)
        Widget()->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    const auto& list = Parent()->tabList_;
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!Parent()) return;
    auto& list = Parent()->tabList_;
    list.erase(std::find(list.begin(), list.end(), this));
    order = std::clamp(order, 0, int(list.size()));
    list.insert(list.begin() + order, this);
}

bool TWinControl::CanFocus() const {
    // Visible and enabled up to the form (which may not be shown yet).
    const TControl* top = this;
    for (; top->Parent(); top = top->Parent())
        if (!top->Visible() || !top->Enabled()) return false;
    // Nor on a page its page control does not show (Qt hides the pages
    // that are not the current one).
    if (Widget() && top != this && top->Widget() && !Widget()->isVisibleTo(top->Widget()))
        return false;
    return Widget() && Widget()->focusPolicy() != Qt::NoFocus;
}

bool TWinControl::Focused() const {
    return Widget() && Widget()->hasFocus();
}

void TWinControl::SetFocus() {
    if (Widget()) Widget()->setFocus(Qt::OtherFocusReason);
    // Without an active window Qt keeps the focus for later; the form takes
    // the control as its active control now.
    if (TWinControl* top = TopParent(this)) top->FocusMoved(this, false);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    for (TWinControl* c : tabList_) {
        list.push_back(c);
        c->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward,
                                          bool checkTabStop) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int n = int(list.size());
    int start = int(std::find(list.begin(), list.end(), current) - list.begin());
    if (start == n) start = goForward ? n - 1 : 0;
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = goForward ? (i + 1) % n : (i + n - 1) % n;
        TWinControl* c = list[size_t(i)];
        if (c == current) break;
        if ((!checkTabStop || c->tabStop_) && c->CanFocus()) return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop)) next->SetFocus();
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

bool TWinControl::HandleEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (replayingKey_) return false; // the changed character, for the widget
        auto* e = static_cast<QKeyEvent*>(event);
        WORD key = VirtualKeyFromQt(e->key());
        const bool menuAsked = std::exchange(keyboard_menu_asked, false);
        // A control that keeps Tab (its dialog code says so) has it, and the
        // focus stays where it is.
        const bool keepsTab = (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
                              !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                              (Perform(WM_GETDLGCODE) & DLGC_WANTTAB);
        if (key) {
            KeyDown(key, ShiftStateFromQt(e->modifiers()));
            if (key == 0) return true;
        }
        if (key == VK_APPS) {
            // The menu key: the first control from here up that shows a
            // menu for it, at its top left corner (unless the window system
            // has asked already).
            if (!menuAsked)
                for (TControl* c = this; c; c = c->Parent())
                    if (c->ContextPopup(c->ClientToScreen(TPoint{0, 0}))) break;
            return true;
        }
        // The character the key types, as the desktop gives it whatever text
        // the window system attached: Delete types none (an X server gives it
        // 127, which a handler takes for Ctrl+Backspace), Ctrl+Backspace 127,
        // Ctrl with a letter its control character (Ctrl+A: 1), never the
        // letter: it opens no editor and lands in no filter.
        const char16_t typed = TypedCharFromQt(e->key(), e->modifiers(), e->text());
        if (typed) {
            char16_t c = typed;
            KeyPress(c);
            if (c == 0) return true;
            if (c != typed && Widget()) {
                // The widget gets the handler's character instead.
                const QChar changed(c);
                const int qtKey = changed.unicode() < 0x7F && changed.isPrint()
                                      ? changed.toUpper().unicode()
                                      : int(Qt::Key_unknown);
                QKeyEvent replaced(QEvent::KeyPress, qtKey, e->modifiers(), QString(changed),
                                   e->isAutoRepeat(), e->count());
                replayingKey_ = true;
                struct Done {
                    bool& flag;
                    ~Done() { flag = false; }
                } done{replayingKey_};
                QCoreApplication::sendEvent(Widget(), &replaced);
                return true;
            }
        }
        // A printable key with Alt and no Ctrl is a system key: it types
        // nothing in the widget either (no letter in a text box, no search
        // in a list), whatever text the window system attached.
        const Qt::KeyboardModifiers mods = e->modifiers();
        if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !e->text().isEmpty() &&
            e->text()[0].isPrint())
            return true;
        return keepsTab;
    }
    case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(event);
        WORD key = VirtualKeyFromQt(e->key());
        if (!key) return false;
        KeyUp(key, ShiftStateFromQt(e->modifiers()));
        return key == 0;
    }
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup (a combo box's list, a menu) opening and closing takes the
        // focus for a while: the control stays entered, as for the VCL.
        if (reason == Qt::PopupFocusReason) return false;
        if (reason == Qt::ActiveWindowFocusReason && Widget()) {
            // The window active again: its control kept entered never left;
            // another one that has the focus now (the kept one was hidden
            // meanwhile) takes over from it.
            QWidget* kept = take_entered(Widget()->window());
            if (kept == Widget()) return false;
            if (auto* before = dynamic_cast<TWinControl*>(TControl::FromWidget(kept)))
                before->DoExit();
        }
        if (TWinControl* top = TopParent(this))
            top->FocusMoved(this, reason == Qt::MouseFocusReason);
        DoEnter();
        return false;
    }
    case QEvent::FocusOut:
        if (focus_taken_by_popup(static_cast<QFocusEvent*>(event))) return false;
        Perform(WM_KILLFOCUS);
        // Another program's window made active: the control stays entered.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason && Widget() &&
            !QApplication::focusWidget()) {
            keep_entered(Widget());
            return false;
        }
        DoExit();
        return false;
    case QEvent::Resize:
        Realign();
        return TControl::HandleEvent(event);
    default:
        return TControl::HandleEvent(event);
    }
}

namespace {

// Keeps a control that fills its parent window at the window's size.
class ParentWindowFilter : public QObject {
public:
    explicit ParentWindowFilter(std::function<void()> resized) : resized_(std::move(resized)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) Guarded("TWinControl.ParentWindow", resized_);
        return false;
    }

private:
    std::function<void()> resized_;
};

} // namespace

void TWinControl::SetParentWindow(QWidget* window) {
    if (window == parentWindow_ || !Widget()) return;
    if (Parent()) SetParent(nullptr);
    parentWindowFilter_.reset();
    parentWindow_ = window;
    const QRect geometry = Widget()->geometry();
    Widget()->setParent(window);
    Widget()->setGeometry(geometry);
    if (window) {
        parentWindowFilter_ = std::make_unique<ParentWindowFilter>([this] { FillParentWindow(); });
        window->installEventFilter(parentWindowFilter_.get());
        FillParentWindow();
    }
    Widget()->setVisible(Visible());
}

void TWinControl::FillParentWindow() {
    if (!parentWindow_ || !Widget() || Align() != alClient) return;
    const QRect r = parentWindow_->rect();
    if (r != Widget()->geometry()) Widget()->setGeometry(r);
    Realign();
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner, new QWidget) {
    Widget()->setAttribute(Qt::WA_OpaquePaintEvent);
    Widget()->setFocusPolicy(Qt::ClickFocus);
}

TWinControl* TopParent(const TControl* control) {
    if (!control) return nullptr;
    const TControl* c = control;
    while (c->Parent())
        c = c->Parent();
    return dynamic_cast<TWinControl*>(const_cast<TControl*>(c));
}

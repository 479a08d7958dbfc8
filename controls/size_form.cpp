/*
 * Keeps a form from shrinking below a minimum client size and passes element fonts, the insert
 * mode and the active control on to its controls. The minimum is enforced on two paths: a sizing
 * message reaches form_sizing through WndProc, and Qt's show, move and resize events reach
 * keepMinimum, which sends the same message so that the edge arithmetic exists once. The font
 * defaults are process-wide and have to be set before a form is built to reach it. construct_form
 * belongs before the first size_dxdy, which measures against the size stored there.
 */
#include "controls/size_form.h"

#include <QEvent>
#include <QWindow>
#include <algorithm>

#include "controls/qv_insert_mode.h"

TQVForm::TQVForm(TComponent* owner) : TForm(owner) {}

TQVForm::TQVForm(TComponent* owner, bool dummy) : TForm(owner) {
    (void)dummy;
}

QV_FONT* TSizeForm::m_stat_fnt_scr = nullptr;
TEXT_ELEM* TSizeForm::m_stat_elem_scr = nullptr;
QV_FONT* TSizeForm::m_stat_fnt_prnt = nullptr;
TEXT_ELEM* TSizeForm::m_stat_elem_prnt = nullptr;
QV_update_design_event TSizeForm::m_stat_update_design = nullptr;
QV_element_font_event TSizeForm::m_stat_elem_font = nullptr;

const TFont* TSizeForm::screen_element_font() const {
    // The fonts are the form's own copies, but the reader is looked up at each call, so a form
    // built before it was installed can use it afterwards.
    if (!m_fnt_scr || !m_elem_scr || !m_stat_elem_font) return nullptr;
    return m_stat_elem_font(m_fnt_scr, m_elem_scr);
}

TSizeForm::TSizeForm(bool dummy) : TQVForm(nullptr, dummy) {
    initialize();
}

TSizeForm::TSizeForm() : TQVForm(nullptr) {
    initialize();
}

TSizeForm::TSizeForm(TComponent* owner) : TQVForm(nullptr) {
    (void)owner;
}

void TSizeForm::set_default_elem_font(QV_update_design_event callback, QV_FONT* screenFont,
                                      TEXT_ELEM* screenElement, QV_FONT* printerFont,
                                      TEXT_ELEM* printerElement) {
    // The callback is not copied into forms: a new one takes effect at once for existing forms
    // too, which go on passing the fonts they copied earlier.
    m_stat_update_design = callback;
    m_stat_fnt_scr = screenFont;
    m_stat_elem_scr = screenElement;
    m_stat_fnt_prnt = printerFont;
    m_stat_elem_prnt = printerElement;
}

void TSizeForm::initialize() {
    set_elem_font(m_stat_fnt_scr, m_stat_elem_scr, m_stat_fnt_prnt, m_stat_elem_prnt);
}

void TSizeForm::set_elem_font(QV_FONT* screenFont, TEXT_ELEM* screenElement, QV_FONT* printerFont,
                              TEXT_ELEM* printerElement) {
    m_fnt_scr = screenFont;
    m_elem_scr = screenElement;
    m_fnt_prnt = printerFont;
    m_elem_prnt = printerElement;
}

void TSizeForm::construct_form(int minWidth, int minHeight) {
    m_min_width = minWidth;
    m_min_height = minHeight;
    // Goes before the sizes are stored, because Qt enlarges a widget that is below its new
    // minimum; size_dxdy would otherwise report that growth as a change.
    applyMinimum();
    m_last_width = GetWidth();
    m_last_height = GetHeight();
}

void TSizeForm::set_min_dimentions(int value, MIN_VALUE_type which) {
    if (which == MIN_VALUE_HEIGHT)
        m_min_height = value;
    else if (which == MIN_VALUE_WIDTH)
        m_min_width = value;
    else
        return;
    applyMinimum();
}

int TSizeForm::get_min_dimentions(MIN_VALUE_type which) const {
    if (which == MIN_VALUE_HEIGHT) return m_min_height;
    if (which == MIN_VALUE_WIDTH) return m_min_width;
    return 0;
}

void TSizeForm::applyMinimum() {
    // The larger limit wins in each direction: a minimum width of 300 with a Constraints.MinWidth
    // of 400 gives 400. Without a widget nothing happens here, and the Show event applies the
    // limits again.
    if (QWidget* w = Widget())
        w->setMinimumSize(std::max(m_min_width, Constraints.MinWidth),
                          std::max(m_min_height, Constraints.MinHeight));
}

void TSizeForm::reset_dimentions() {
    if (GetWidth() < m_min_width) SetWidth(m_min_width);
    if (GetHeight() < m_min_height) SetHeight(m_min_height);
}

void TSizeForm::size_dxdy(int& dx, int& dy) {
    reset_dimentions();
    const int width = GetWidth(), height = GetHeight();
    if (width == m_last_width && height == m_last_height) {
        dx = dy = 0;
        return;
    }
    // From 400 x 300 to 450 x 280 gives dx 50 and dy -20, and a second call gives 0, 0. If
    // construct_form was never called, the last size is still 0 x 0 and the first call reports the
    // whole size.
    dx = width - m_last_width;
    dy = height - m_last_height;
    m_last_width = width;
    m_last_height = height;
}

void TSizeForm::update_design() {
    update_design_control(this);
}

void TSizeForm::update_design_control(TControl* control) {
    if (m_stat_update_design)
        m_stat_update_design(control, true, m_fnt_scr, m_elem_scr, m_fnt_prnt, m_elem_prnt);
}

// The leading :: selects the free function; the bare name would find this member, which takes no
// form.
void TSizeForm::set_insert_mode(bool insert) {
    ::set_insert_mode(this, insert);
}

void TSizeForm::SelectTabStopped(TWinControl* current, bool forward) {
    SelectNext(current, forward, true);
}

TWinControl* TSizeForm::get_active_control() const {
    TCustomForm* form = GetParentForm(this);
    return form ? form->ActiveControl() : nullptr;
}

void TSizeForm::set_active_control(TWinControl* control) {
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    if (control) {
        const TCustomForm* own = GetParentForm(control);
        // The walk ends before the control's form, whose own state is not tested, so a control can
        // be made active while its form is still hidden.
        for (const TControl* c = control; c && c != own; c = c->Parent())
            if (!c->Visible() || !c->Enabled()) return;
    }
    form->SetActiveControl(control);
}

void TSizeForm::askInsertMode() {
    // Set before the message goes out, so that a DoShow reached while the hook runs does not ask
    // again.
    insertModeAsked_ = true;
    // Whoever answers sets LParam; nobody answering leaves insert on.
    TMessage message{QV_MSG_INSERT_MODE, 0, 1, 0};
    ApplicationMessage(message);
    set_insert_mode(message.LParam != 0);
}

void TSizeForm::AfterConstruction() {
    // Asked here and not in a constructor, where the virtual set_insert_mode would not yet reach a
    // subclass's override.
    askInsertMode();
    TQVForm::AfterConstruction();
}

void TSizeForm::DoShow() {
    // A form not made through vcl_create has not asked yet: its edits are
    // all there by now.
    if (!insertModeAsked_) askInsertMode();
    // Done at every show and before the inherited step, so an OnShow handler finds the controls
    // already restyled.
    update_design();
    TQVForm::DoShow();
}

void TSizeForm::form_sizing(WPARAM edge, TRect& rect) {
    // The minimum client size as an outer size.
    QMargins frame;
    if (QWidget* w = Widget()) {
        const QRect outer = w->frameGeometry(), inner = w->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    const int minW = m_min_width + frame.left() + frame.right();
    const int minH = m_min_height + frame.top() + frame.bottom();
    // With a minimum of 300 and a frame of 8 on each side, minW is 316. A rectangle from 100 to
    // 350 becomes 34 to 350 when a left edge is dragged, and 100 to 416 otherwise.
    if (rect.Width() < minW) {
        if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
            rect.Left = rect.Right - minW;
        else
            rect.Right = rect.Left + minW;
    }
    if (rect.Height() < minH) {
        if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
            rect.Top = rect.Bottom - minH;
        else
            rect.Bottom = rect.Top + minH;
    }
}

void TSizeForm::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_ERASEBKGND: // never erased: the controls paint everything
        message.Result = 1;
        return;
    case WM_SIZING:
        // LParam carries the address of the proposed outer rectangle, which is corrected in place
        // for the sender to read back.
        if (message.LParam) form_sizing(message.WParam, *reinterpret_cast<TRect*>(message.LParam));
        message.Result = 1;
        return;
    // Unlike the two messages above, these go on to the inherited handler once the flag is set.
    case WM_ENTERSIZEMOVE:
        is_window_sizing = true;
        break;
    case WM_EXITSIZEMOVE:
        is_window_sizing = false;
        break;
    default:
        break;
    }
    TQVForm::WndProc(message);
}

void TSizeForm::keepMinimum() {
    QWidget* w = Widget();
    QWindow* window = w ? w->windowHandle() : nullptr;
    if (!window || Embedded() || !w->isVisible()) return;
    const QRect client = window->geometry();
    if (client.width() >= std::max(m_min_width, Constraints.MinWidth) &&
        client.height() >= std::max(m_min_height, Constraints.MinHeight)) {
        // A good size becomes the reference for telling which edge moves next, and clearing the
        // other rectangle lets the same bad size be corrected again later.
        lastWindowGeometry_ = client;
        insistedWindowGeometry_ = QRect();
        return;
    }
    // A window system that gives the same rectangle again after a correction
    // insists on it (a screen too small): it is left so.
    if (client == insistedWindowGeometry_) return;
    // Stored before setGeometry below, whose resize event can lead back into this method; without
    // it, a window system that refuses the correction would be answered over and over.
    insistedWindowGeometry_ = client;
    // The window system made the window smaller than the minimum: the edge
    // that moved is the one dragged, the other stays.
    const QRect& last = lastWindowGeometry_;
    // If the client spanned x 100 to 499 and now spans 350 to 499, the left edge was dragged. If
    // both sides changed, or no good size is known yet, the left edge is the one kept.
    const bool left =
        !last.isNull() && client.left() != last.left() && client.right() == last.right();
    const bool top =
        !last.isNull() && client.top() != last.top() && client.bottom() == last.bottom();
    const WPARAM edge = left && top ? WMSZ_TOPLEFT
                        : left      ? WMSZ_LEFT
                        : top       ? WMSZ_TOP
                                    : WMSZ_BOTTOMRIGHT;
    const QRect outer = window->frameGeometry();
    const QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                         outer.right() - client.right(), outer.bottom() - client.bottom());
    TRect rect = FromQRect(outer);
    // SendMessage returns only after WndProc has handled the message, so rect already holds the
    // corrected outer rectangle on the next line; setGeometry takes the client area, hence the
    // frame comes off.
    SendMessage(w, WM_SIZING, edge, LPARAM(&rect));
    w->setGeometry(ToQRect(rect).marginsRemoved(frame));
}

bool TSizeForm::HandleEvent(QEvent* event) {
    const bool handled = TQVForm::HandleEvent(event);
    switch (event->type()) {
    case QEvent::Show:
        // Showing applies the form's Constraints as its least size: the
        // minimum client size joins them.
        applyMinimum();
        // Forgotten at each show, so that a position from an earlier showing is not compared as if
        // an edge had been dragged.
        lastWindowGeometry_ = QRect();
        keepMinimum();
        break;
    case QEvent::Resize:
    case QEvent::Move:
        keepMinimum();
        break;
    default:
        break;
    }
    return handled;
}

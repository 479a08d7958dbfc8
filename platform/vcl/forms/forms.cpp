#include "platform/vcl/forms/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/modal_words.h"
#include "platform/vcl/forms/pages.h"
#include "platform/vcl/messages/qt_strings.h"

// --- Automation of modal windows ---------------------------------------------------

namespace {

struct ModalAutomation {
    bool headless = false;
    std::deque<TModalAnswer> answers;
};

ModalAutomation& automation() {
    static ModalAutomation a;
    return a;
}

// Opens a dialog of Qt's (a file dialog, a message box: no form of ours,
// which places itself by its Position) centred on its owner's window. Qt's
// own placement makes room for a window frame it guesses (10 by 40 pixels)
// where none is known yet, as under a bare X server, and a message box
// takes its size only as it is shown: so the dialog is centred when it is
// shown and again when it is resized before it is first painted; after that
// it stays where the user puts it. A dialog without an owner is left to Qt.
class CentreOnOwner : public QObject {
public:
    explicit CentreOnOwner(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
            Guarded("CentreOnOwner", [this] { centre(); });
            break;
        case QEvent::Paint:
            dialog_->removeEventFilter(this);
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void centre() {
        QWidget* owner = dialog_->parentWidget() ? dialog_->parentWidget()->window() : nullptr;
        if (!owner || !owner->isVisible()) return;
        const QSize size = dialog_->frameGeometry().size();
        QPoint at = owner->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
        // On the owner's screen, as far as the dialog fits there.
        if (const QScreen* screen = owner->screen()) {
            const QRect area = screen->availableGeometry();
            at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
            at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
        }
        if (dialog_->pos() != at) dialog_->move(at);
    }

    QWidget* dialog_;
};

} // namespace

void SetHeadless(bool headless) {
    automation().headless = headless;
}

bool Headless() {
    return automation().headless;
}

void QueueModalAnswer(TModalAnswer answer) {
    automation().answers.push_back(std::move(answer));
}

size_t QueuedModalAnswers() {
    return automation().answers.size();
}

void ClearModalAnswers() {
    automation().answers.clear();
}

namespace {

// A modal window belongs to the window that opened it: a form's owner form,
// else the active window. It stays above that window (the window system's
// owner of a dialog), and that window is active again when it closes. Its
// owner in the program (the parent it was made with) is given back then.
class OwnedByOpener {
public:
    OwnedByOpener(QWidget* window, QWidget* opener) : window_(window) {
        if (!opener || !opener->isVisible()) opener = QApplication::activeWindow();
        if (!window || !window->isWindow() || window->windowType() == Qt::Popup || !opener ||
            opener == window || opener->windowType() == Qt::Popup || window->isVisible())
            return;
        opener_ = opener;
        if (window->parentWidget() && window->parentWidget()->window() == opener) return;
        parent_ = window->parentWidget();
        reparented_ = true;
        reparent(opener);
    }
    ~OwnedByOpener() {
        if (reparented_ && window_) reparent(parent_);
        if (opener_ && opener_->isVisible() && !QApplication::activeModalWidget()) {
            opener_->raise();
            opener_->activateWindow();
        }
    }
    OwnedByOpener(const OwnedByOpener&) = delete;
    OwnedByOpener& operator=(const OwnedByOpener&) = delete;

private:
    // A window of its own still, where it was (its frame's place) and as large.
    void reparent(QWidget* parent) {
        const QPoint at = window_->pos();
        const QSize size = window_->size();
        window_->setParent(parent, window_->windowFlags());
        window_->resize(size);
        window_->move(at);
    }
    QPointer<QWidget> window_, opener_, parent_;
    bool reparented_ = false;
};

} // namespace

int RunModal(QWidget* window, TCustomForm* form, const std::function<int()>& exec, int cancelled) {
    ModalAutomation& a = automation();
    // This copy's own answers first, then the answers in words.
    std::optional<TModalAnswer> words;
    if (a.answers.empty()) words = TakeModalAnswerWords();
    if (a.answers.empty() && !words && a.headless) return cancelled;
    const OwnedByOpener owned(window, form ? form->ownerWindow() : nullptr);
    if (window && !form && !window->isVisible()) new CentreOnOwner(window);
    if (a.answers.empty() && !words) return exec();
    TModalAnswer answer;
    if (words) {
        answer = std::move(*words);
    } else {
        answer = std::move(a.answers.front());
        a.answers.pop_front();
    }
    QPointer<QWidget> guard(window);
    QTimer::singleShot(0, window, [answer = std::move(answer), guard, form] {
        Guarded("modal answer", [&] { answer(TModalWindow{guard.data(), form}); });
        // An answer that leaves the window open closes it as cancelled, so
        // that nothing waits for a user who is not there.
        if (guard && guard->isVisible())
            QTimer::singleShot(0, guard.data(), [guard] {
                if (auto* dialog = qobject_cast<QDialog*>(guard.data())) dialog->reject();
                if (guard && guard->isVisible()) guard->close();
                if (guard && guard->isVisible()) guard->hide();
            });
    });
    return exec();
}

// --- The form's dialog --------------------------------------------------------------

class TFormDialog : public QDialog {
public:
    explicit TFormDialog() { setAttribute(Qt::WA_DeleteOnClose, false); }
    TCustomForm* form = nullptr;

protected:
    // Esc: the Cancel button's click, or a modal form's mrCancel.
    void reject() override {
        Guarded("TForm.Cancel", [this] {
            if (!form) return QDialog::reject();
            if (TButton* cancel = form->findButton(true))
                cancel->Click();
            else if (form->Modal())
                form->SetModalResult(mrCancel);
        });
    }
    bool focusNextPrevChild(bool next) override {
        // A form inside another window (a page) leaves Tab to that window,
        // whose tab order holds the page's controls.
        if (!form || form->Embedded()) return QDialog::focusNextPrevChild(next);
        Guarded("TForm.SelectNext", [&] {
            if (form->TabInLayoutOrder)
                form->selectNextInLayout(next);
            else
                form->SelectNext(form->ActiveControl(), next, true);
        });
        // The focus moved with the keyboard: the styles draw the focused
        // control's focus frame from now on, as Qt's own Tab does.
        setAttribute(Qt::WA_KeyboardFocusChange, true);
        if (QWidget* focused = focusWidget()) focused->update();
        return true;
    }
    // A form shown modally is Visible while it is up, as one shown with
    // Show is (what it holds measures itself only while visible).
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (form && form->Modal() && !form->Visible())
            Guarded("TForm.Show", [this] { form->SetVisible(true); });
    }
    void closeEvent(QCloseEvent* event) override {
        Guarded("TForm.OnClose", [this] {
            if (form && form->OnClose) form->OnClose(form);
            if (form && form->Modal() && form->ModalResult() == mrNone)
                form->SetModalResult(mrCancel);
        });
        event->accept();
    }
};

// --- Tab in layout order -------------------------------------------------------------

namespace {

// A control the layout walk visits: a windowed one, or one marked for it.
bool InLayoutWalk(const TControl* c) {
    return dynamic_cast<const TWinControl*>(c) ||
           (c->Widget() && c->Widget()->property(TCustomForm::TabWalkProperty).toBool());
}

// The children of a container as they stand: rows top to bottom (a control
// whose top lies above the middle of the row's first control joins the row),
// each row left to right.
std::vector<TControl*> InLayoutOrder(std::vector<TControl*> children) {
    const auto middle = [](const TControl* c) { return c->Top() + c->Height() / 2; };
    std::stable_sort(children.begin(), children.end(),
                     [&](const TControl* a, const TControl* b) { return middle(a) < middle(b); });
    std::vector<TControl*> ordered;
    for (size_t first = 0; first < children.size();) {
        size_t end = first + 1;
        while (end < children.size() && children[end]->Top() < middle(children[first]))
            ++end;
        std::stable_sort(children.begin() + std::ptrdiff_t(first),
                         children.begin() + std::ptrdiff_t(end),
                         [](const TControl* a, const TControl* b) { return a->Left() < b->Left(); });
        ordered.insert(ordered.end(), children.begin() + std::ptrdiff_t(first),
                       children.begin() + std::ptrdiff_t(end));
        first = end;
    }
    return ordered;
}

void AddLayoutTabList(const TWinControl* parent, std::vector<TControl*>& list) {
    std::vector<TControl*> children;
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (InLayoutWalk(parent->Controls(i))) children.push_back(parent->Controls(i));
    for (TControl* c : InLayoutOrder(std::move(children))) {
        auto* win = dynamic_cast<TWinControl*>(c);
        auto* pages = dynamic_cast<TPageControl*>(c);
        // Tabs at the bottom come after what their pages hold.
        const bool tabsLast = pages && pages->Tabs()->tabPosition() == QTabWidget::South;
        if (!tabsLast) list.push_back(c);
        if (win) AddLayoutTabList(win, list);
        if (tabsLast) list.push_back(c);
    }
}

// Whether Tab may put the focus on the control now.
bool TakesTabFocus(TControl* c, const TCustomForm* form) {
    if (auto* win = dynamic_cast<TWinControl*>(c)) return win->TabStop() && win->CanFocus();
    for (const TControl* p = c; p && p != form; p = p->Parent())
        if (!p->Visible() || !p->Enabled()) return false;
    return c->Widget()->isVisibleTo(form->Widget());
}

} // namespace

void TCustomForm::GetLayoutTabList(std::vector<TControl*>& list) const {
    AddLayoutTabList(this, list);
}

void TCustomForm::selectNextInLayout(bool goForward) {
    std::vector<TControl*> list;
    GetLayoutTabList(list);
    const int n = int(list.size());
    if (n == 0) return;
    // The control holding the form's focus (or the widget inside it that
    // has it), also while another window is the active one.
    int start = n;
    for (const QWidget* w = Widget()->focusWidget(); w && start == n; w = w->parentWidget())
        if (TControl* c = TControl::FromWidget(w))
            start = int(std::find(list.begin(), list.end(), c) - list.begin());
    if (start == n) start = goForward ? n - 1 : 0;
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = goForward ? (i + 1) % n : (i + n - 1) % n;
        TControl* c = list[size_t(i)];
        if (!TakesTabFocus(c, this)) continue;
        if (auto* win = dynamic_cast<TWinControl*>(c))
            win->SetFocus();
        else
            c->Widget()->setFocus(goForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

// --- TCustomForm --------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner, new TFormDialog) {
    static_cast<TFormDialog*>(Widget())->form = this;
    SetVisible(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 400, 300);
    Application()->addForm(this);
}

TCustomForm::~TCustomForm() {
    Application()->removeForm(this);
    if (Widget()) static_cast<TFormDialog*>(Widget())->form = nullptr;
    for (TActionList* list : actionLists_)
        list->form_ = nullptr;
}

void FillWidgetBackground(QWidget* widget, TColor color) {
    if (!widget) return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ColorToQColor(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void TCustomForm::ApplyColor() {
    FillWidgetBackground(Widget(), Color());
}

void TCustomForm::SetPopupParent(QWidget* window) {
    if (window == popupParent_ || !Widget() || Embedded()) return;
    popupParent_ = window;
    // A window of its own still: only its owner changes.
    const QRect geometry = Widget()->geometry();
    const Qt::WindowFlags flags = Widget()->windowFlags();
    Widget()->setParent(window, flags | Qt::Dialog);
    Widget()->setGeometry(geometry);
}

void TCustomForm::SetParentWindow(QWidget* window) {
    popupParent_ = nullptr;
    TWinControl::SetParentWindow(window);
}

void TCustomForm::ApplyCaption() {
    Widget()->setWindowTitle(ToQString(Caption()));
}

void TCustomForm::applyConstraints() {
    Widget()->setMinimumSize(Constraints.MinWidth, Constraints.MinHeight);
    if (Embedded()) return; // a part of another window: no window of its own
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (BorderIcons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    if (BorderIcons & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
    if (StayOnTop) flags |= Qt::WindowStaysOnTopHint;
    if (flags != Widget()->windowFlags()) Widget()->setWindowFlags(flags);
}

const TCustomForm* TCustomForm::ownerForm() const {
    const TCustomForm* owner = nullptr;
    for (TComponent* c = Owner(); c && !owner; c = c->Owner())
        if (auto* control = dynamic_cast<TControl*>(c)) owner = GetParentForm(control);
    return owner;
}

QWidget* TCustomForm::ownerWindow() const {
    const TCustomForm* owner = ownerForm();
    return owner && owner->Widget() ? owner->Widget()->window() : nullptr;
}

void TCustomForm::place() {
    applyConstraints();
    if (placed_ || Embedded()) return;
    placed_ = true;
    QRect area;
    if (Position == poOwnerFormCenter || Position == poMainFormCenter) {
        const TCustomForm* owner = ownerForm();
        if (owner && owner->Widget())
            area = owner->Widget()->frameGeometry();
        else if (popupParent_) // the window that owns it stands for the main form
            area = popupParent_->window()->frameGeometry();
    }
    if (area.isEmpty() && Position != poDesigned)
        if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    if (area.isEmpty()) return;
    moveFrame(QPoint(area.x() + (area.width() - GetWidth()) / 2,
                     area.y() + (area.height() - GetHeight()) / 2));
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::Show() {
    place();
    if (!Widget()->isVisible()) showFramed();
    SetVisible(true);
    if (Widget()->windowState() & Qt::WindowMaximized)
        Widget()->showMaximized();
    else
        Widget()->showNormal();
    Widget()->raise();
    Widget()->activateWindow();
}

namespace {

QMargins frame_of(const QWidget* window) {
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// The frame the window system last drew around a window of the process.
QMargins& last_frame() {
    static QMargins frame;
    return frame;
}

// The frame a window that is not framed yet will likely get: that of a
// framed window shown now (the host's main window), else the last one seen.
QMargins likely_frame(const QWidget* self) {
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == self || !w->isVisible() || w->windowType() == Qt::Popup ||
            w->windowType() == Qt::ToolTip)
            continue;
        const QMargins m = frame_of(w);
        if (!m.isNull()) return last_frame() = m;
    }
    return last_frame();
}

} // namespace

QMargins TCustomForm::frame() const {
    const QMargins m = frame_of(Widget());
    if (!m.isNull()) last_frame() = m;
    return m;
}

// A place or an outer size set before the window was framed is its place or
// size until then.
int32_t TCustomForm::GetLeft() const {
    if (pendingFrame_ && frame().isNull()) return pendingFrame_->x();
    return Widget()->frameGeometry().left();
}

int32_t TCustomForm::GetTop() const {
    if (pendingFrame_ && frame().isNull()) return pendingFrame_->y();
    return Widget()->frameGeometry().top();
}

int32_t TCustomForm::GetWidth() const {
    if (pendingOuterWidth_ >= 0 && frame().isNull()) return pendingOuterWidth_;
    return Widget()->frameGeometry().width();
}

int32_t TCustomForm::GetHeight() const {
    if (pendingOuterHeight_ >= 0 && frame().isNull()) return pendingOuterHeight_;
    return Widget()->frameGeometry().height();
}

// The place of a form is its frame's top left corner; its size the client's.
void TCustomForm::SetLeft(int32_t value) {
    moveFrame(QPoint(value, GetTop()));
}

void TCustomForm::SetTop(int32_t value) {
    moveFrame(QPoint(GetLeft(), value));
}

void TCustomForm::moveFrame(QPoint at) {
    if (Embedded()) {
        Widget()->move(at);
        return;
    }
    // A framed window shown: the window system moves the frame there.
    if (Widget()->isVisible() && !frame().isNull()) {
        pendingFrame_.reset();
        Widget()->move(at);
        return;
    }
    // Not framed (yet): the window is put there when it is shown.
    pendingFrame_ = at;
    Widget()->move(at);
}

void TCustomForm::showFramed() {
    if (!pendingFrame_ || Embedded()) return;
    // The window system puts the window itself where it is asked to, and
    // frames it around it: the window goes where the frame will leave it
    // at the place.
    QMargins m = frame();
    if (m.isNull()) m = likely_frame(Widget());
    pendingClientAt_ = *pendingFrame_ + QPoint(m.left(), m.top());
    Widget()->setGeometry(QRect(pendingClientAt_, Widget()->size()));
}

// The client keeps its place (Left and Top are the frame's: given to
// SetBounds, which places the client, they would move a framed window up
// and left by its frame). Before the window is framed, the client is sized
// by the frame it will likely get, and by the real one once it has it.
void TCustomForm::SetWidth(int32_t value) {
    QMargins m = frame();
    pendingOuterWidth_ = m.isNull() && !Embedded() ? value : -1;
    if (pendingOuterWidth_ >= 0) m = likely_frame(Widget());
    const QRect client = Widget()->geometry();
    TControl::SetBounds(client.x(), client.y(), value - m.left() - m.right(), Height());
    pendingClient_ = Widget()->size();
}

void TCustomForm::SetHeight(int32_t value) {
    QMargins m = frame();
    pendingOuterHeight_ = m.isNull() && !Embedded() ? value : -1;
    if (pendingOuterHeight_ >= 0) m = likely_frame(Widget());
    const QRect client = Widget()->geometry();
    TControl::SetBounds(client.x(), client.y(), Width(), value - m.top() - m.bottom());
    pendingClient_ = Widget()->size();
}

void TCustomForm::applyOuterSize() {
    if (pendingOuterWidth_ < 0 && pendingOuterHeight_ < 0 && !pendingFrame_) return;
    // A window manager frames a window after it is shown, and tells its size
    // later still: until then the place and the size wait.
    const QMargins m = frame();
    if (m.isNull() || GetWindowState() != wsNormal) return;
    const int width = pendingOuterWidth_, height = pendingOuterHeight_;
    pendingOuterWidth_ = pendingOuterHeight_ = -1;
    // Where the window system left the window as asked: the frame goes to
    // the place, the client takes the size. A window the user moved or
    // sized meanwhile stays as it is.
    const std::optional<QPoint> at = std::exchange(pendingFrame_, std::nullopt);
    if (at && Widget()->geometry().topLeft() == pendingClientAt_ &&
        Widget()->frameGeometry().topLeft() != *at)
        Widget()->move(*at);
    if ((width < 0 && height < 0) || Widget()->size() != pendingClient_) return;
    // The frame stays where it is; the client is the outer size less the frame.
    const QSize client(width < 0 ? Width() : width - m.left() - m.right(),
                       height < 0 ? Height() : height - m.top() - m.bottom());
    if (client == Widget()->size()) return;
    Widget()->resize(client);
    Realign();
}

TWindowState TCustomForm::GetWindowState() const {
    const Qt::WindowStates state = Widget()->windowState();
    if (state & Qt::WindowMinimized) return wsMinimized;
    if (state & Qt::WindowMaximized) return wsMaximized;
    return wsNormal;
}

void TCustomForm::SetWindowState(TWindowState state) {
    Qt::WindowStates qt = Widget()->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == wsMinimized) qt |= Qt::WindowMinimized;
    if (state == wsMaximized) qt |= Qt::WindowMaximized;
    Widget()->setWindowState(qt);
}

bool TCustomForm::GetWindowPlacement(TWindowPlacement& placement) const {
    const TWindowState state = GetWindowState();
    placement.showCmd = state == wsMaximized   ? SW_SHOWMAXIMIZED
                        : state == wsMinimized ? SW_SHOWMINIMIZED
                                               : SW_SHOWNORMAL;
    // The rectangle when restored: Qt keeps the client's, the frame around it.
    QRect normal = Widget()->normalGeometry();
    if (state == wsNormal || !normal.isValid()) normal = Widget()->geometry();
    const QRect outer = normal.marginsAdded(frame());
    placement.rcNormalPosition = TRect{outer.left(), outer.top(), outer.left() + outer.width(),
                                       outer.top() + outer.height()};
    return true;
}

void TCustomForm::Close() {
    if (Widget()) Widget()->close();
}

int TCustomForm::ShowModal() {
    if (modal_) throw EVclError("Cannot make a visible window modal");
    modal_ = true;
    modalResult_ = mrNone;
    struct Reset {
        TCustomForm& f;
        ~Reset() {
            f.modal_ = false;
            f.SetVisible(false);
        }
    } reset{*this};
    place();
    showFramed();
    const int result = RunModal(
        Widget(), this, [this] { return Dialog()->exec(); }, mrCancel);
    if (modalResult_ == mrNone) modalResult_ = result == QDialog::Accepted ? mrOk : mrCancel;
    return modalResult_;
}

void TCustomForm::SetModalResult(int result) {
    modalResult_ = result;
    if (modal_ && result != mrNone && Dialog()->isVisible()) Dialog()->done(result);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control && control->CanFocus())
        control->SetFocus();
    else
        activeControl_ = control;
}

void TCustomForm::FocusMoved(TWinControl* control, bool byMouse) {
    activeBeforeMouse_ =
        byMouse && activeControl_ && control != activeControl_ ? activeControl_->Widget() : nullptr;
    if (control != this) activeControl_ = control;
}

void TCustomForm::AddActionList(TActionList* list) {
    if (std::find(actionLists_.begin(), actionLists_.end(), list) != actionLists_.end()) return;
    actionLists_.push_back(list);
    list->form_ = this;
}

void TCustomForm::RemoveActionList(TActionList* list) {
    actionLists_.erase(std::remove(actionLists_.begin(), actionLists_.end(), list),
                       actionLists_.end());
    if (list->form_ == this) list->form_ = nullptr;
}

bool TCustomForm::IsShortCut(TShortCut shortcut) {
    for (TActionList* list : actionLists_)
        if (list->IsShortCut(shortcut)) return true;
    return false;
}

void TCustomForm::UpdateActions() {
    // A handler may remove a list: a copy, each list looked for again.
    const std::vector<TActionList*> lists = actionLists_;
    for (TActionList* list : lists)
        if (std::find(actionLists_.begin(), actionLists_.end(), list) != actionLists_.end())
            list->UpdateActions();
}

void TCustomForm::Activate() {
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::CancelMode(TControl* sender) {
    TControl* target = activeControl_;
    if (activeBeforeMouse_) target = TControl::FromWidget(activeBeforeMouse_);
    activeBeforeMouse_ = nullptr;
    if (target) target->Perform(CM_CANCELMODE, 0, LPARAM(sender));
}

TButton* TCustomForm::findButton(bool cancel) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    for (TWinControl* c : list)
        if (auto* b = dynamic_cast<TButton*>(c))
            if ((cancel ? b->Cancel : b->Default()) && b->Showing()) return b;
    return nullptr;
}

bool TCustomForm::HandleEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        applyOuterSize();
        DoShow();
        break;
    case QEvent::Hide:
        // Shown again, it comes back where its frame was.
        if (!Embedded() && !pendingFrame_ && !frame().isNull())
            pendingFrame_ = Widget()->frameGeometry().topLeft();
        break;
    case QEvent::Resize:
        // Sized by another hand while it has no frame: that is its size now.
        if (frame().isNull() && Widget()->size() != pendingClient_)
            pendingOuterWidth_ = pendingOuterHeight_ = -1;
        if (Widget()->isVisible()) applyOuterSize();
        break;
    case QEvent::Move:
        // Moved by another hand while shown without a frame: its place now.
        if (Widget()->isVisible() && frame().isNull() && pendingFrame_ &&
            Widget()->geometry().topLeft() != pendingClientAt_)
            pendingFrame_.reset();
        if (Widget()->isVisible()) applyOuterSize();
        break;
    case QEvent::WindowActivate:
        applyOuterSize();
        Activate();
        break;
    case QEvent::WindowDeactivate:
        Deactivate();
        break;
    default:
        break;
    }
    return TWinControl::HandleEvent(event);
}

TFrame::TFrame(TComponent* owner) : TWinControl(owner, new QWidget) {
    SetBounds(0, 0, 320, 240);
}

void TFrame::ApplyColor() {
    FillWidgetBackground(Widget(), Color());
}

TCustomForm* GetParentForm(const TControl* control) {
    return dynamic_cast<TCustomForm*>(TopParent(control));
}

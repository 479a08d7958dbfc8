#include "platform/vcl/forms/application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <algorithm>

#include "platform/vcl/controls/speed_button.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/messages/qt_strings.h"

namespace {

// Whether a modal window other than this one, and not one it owns, is up:
// the window then takes no input, as the window system keeps it from the
// user's (an application-modal window blocks every other window, a
// window-modal one the windows under it).
bool BlockedByModal(QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !window) return false;
    for (QWidget* w = window; w; w = w->parentWidget())
        if (w == modal) return false; // the modal window itself, or one it owns
    if (modal->windowModality() == Qt::ApplicationModal) return true;
    for (QWidget* w = modal->parentWidget(); w; w = w->parentWidget())
        if (w->window() == window) return true;
    return false;
}

// Whether the widget (or a parent within its window) takes the key as its
// own: Qt's shortcut override, which an edit accepts for its editing keys.
// Ctrl with another key is a command of the window first (Ctrl+Shift+Right
// goes to the next page, Ctrl+E saves, also from an edit, whose word moves
// and whose keyboard scheme's line keys, Ctrl+E to the end on X11, would
// take them): the edit has it only when no action of its window holds it.
// What changes or copies the text stays the control's: the clipboard's
// keys, undo and redo, select all, the word deletions.
bool TakenByControl(QWidget* widget, const QKeyEvent& key) {
    if ((key.modifiers() & Qt::ControlModifier) && !(key.modifiers() & Qt::AltModifier))
        switch (key.key()) {
        case Qt::Key_A:
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
        case Qt::Key_Z:
        case Qt::Key_Y:
        case Qt::Key_Insert:
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            break;
        default:
            return false;
        }
    QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text(),
                       key.isAutoRepeat(), ushort(key.count()));
    override.ignore();
    QCoreApplication::sendEvent(widget, &override);
    return override.isAccepted();
}

// Hands key presses to the shortcuts of the window they are typed in: the
// focused control first keeps the keys it takes as its own (an edit its
// editing keys: Delete deletes a character), then the outermost form of
// this copy of the layer around the widget within its window (a page inside
// a window serves the window's keys; another module's copy serves its own
// forms; a form inside a window of another program part serves its own
// keys). The walk ends at the widget's window: a dialog is a window of its
// own even while the window that opened it owns it, so the keys typed in it
// never reach that window's actions; and a window that a modal window
// blocks takes none.
class ShortcutDispatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        TCustomForm* form = nullptr;
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            for (int i = 0; i < Application()->FormCount(); ++i)
                if (Application()->Forms(i)->Widget() == w) form = Application()->Forms(i);
            if (w->isWindow()) break;
        }
        if (!form || BlockedByModal(widget->window())) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const TShortCut shortcut = ShortCutFromKeyEvent(*key);
        if (!shortcut) return false;
        bool handled = false;
        Guarded("shortcut",
                [&] { handled = !TakenByControl(widget, *key) && form->IsShortCut(shortcut); });
        return handled;
    }
};

// A click on a control that takes no focus (a speed button, a filter
// switch) leaves the focus where it is, as the keys typed next belong
// there. Qt gives it, before the press reaches the button, to the nearest
// parent that takes the focus by a click (the panel the button sits on):
// when the press then reaches the button, the control that lost the focus
// to it gets it back. (Every press clears what the last move was.)
class ClickFocusKeeper : public QObject {
public:
    // The focus's moves, as the application tells them.
    void focusChanged(QWidget* old, QWidget* now) {
        lost_ = old;
        gained_ = now;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonDblClick)
            return false;
        if (auto* widget = qobject_cast<QWidget*>(watched))
            Guarded("click focus", [&] { giveBack(widget); });
        lost_ = gained_ = nullptr;
        return false;
    }

private:
    void giveBack(QWidget* pressed) {
        if (!lost_ || !gained_ || QApplication::focusWidget() != gained_ ||
            !gained_->isAncestorOf(pressed) || pressed->focusPolicy() != Qt::NoFocus ||
            !dynamic_cast<TSpeedButton*>(TControl::FromWidget(pressed)) ||
            lost_->window() != pressed->window() || !lost_->isVisible() || !lost_->isEnabled())
            return;
        lost_->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QWidget> lost_, gained_; // the focus's move by the press under way
};

// The screen as Qt's monitors report it.
class QtScreen : public TScreen {
public:
    TRect DesktopRect() const override {
        QRect all;
        for (const QScreen* screen : QGuiApplication::screens())
            all = all.united(screen->geometry());
        if (all.isEmpty()) return TScreen::DesktopRect();
        return TRect{all.left(), all.top(), all.left() + all.width(), all.top() + all.height()};
    }
};

} // namespace

struct TApplication::Hooks {
    ShortcutDispatcher dispatcher;
    ClickFocusKeeper clickFocus;
    QtScreen screen;
    QObject context; // the idle connection's
    bool installed = false;
};

TApplication::TApplication() : hooks_(std::make_unique<Hooks>()) {}

TApplication::~TApplication() {
    // Nothing of this module stays in the Qt application.
    SetExceptionPresenter(nullptr);
    if (Screen() == &hooks_->screen) SetScreen(nullptr);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(&hooks_->dispatcher);
        app->removeEventFilter(&hooks_->clickFocus);
    }
}

void TApplication::install() {
    if (hooks_->installed || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    hooks_->installed = true;
    QCoreApplication::instance()->installEventFilter(&hooks_->dispatcher);
    QCoreApplication::instance()->installEventFilter(&hooks_->clickFocus);
    QObject::connect(
        qApp, &QApplication::focusChanged, &hooks_->clickFocus,
        [this](QWidget* old, QWidget* now) { hooks_->clickFocus.focusChanged(old, now); });
    SetScreen(&hooks_->screen);
    SetExceptionPresenter(
        [](const std::string& message) { Application()->ShowException(message); });
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
        QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, &hooks_->context,
                         [this] { Guarded("Application.OnIdle", [this] { Idle(); }); });
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TApplication::ShowException(const std::string& message) {
    if (showing_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    showing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{showing_};
    const std::u16string caption =
        Title.empty() ? FromQString(QGuiApplication::applicationDisplayName()) : Title;
    MessageBox(QApplication::activeWindow(), FromQString(QString::fromStdString(message)), caption,
               MB_OK | MB_ICONERROR);
}

void TApplication::Idle() {
    // A handler may end a form: the list is copied, each form looked for again.
    const std::vector<TCustomForm*> forms = forms_;
    for (TCustomForm* form : forms)
        if (std::find(forms_.begin(), forms_.end(), form) != forms_.end() && form->Widget() &&
            form->Widget()->isVisible())
            form->UpdateActions();
    if (OnIdle) OnIdle(this);
}

void TApplication::addForm(TCustomForm* form) {
    install();
    forms_.push_back(form);
}

void TApplication::removeForm(TCustomForm* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

TApplication* Application() {
    static TApplication application;
    return &application;
}

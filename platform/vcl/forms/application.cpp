#include "platform/vcl/forms/application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>

#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/messages/qt_strings.h"

namespace {

// Hands key presses to the shortcuts of the form they happen in, before the
// focused control sees them: the outermost form of this copy of the layer
// around the widget (another module's copy serves its own forms; a form
// inside a window of another program part serves its own keys).
class ShortcutDispatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        TCustomForm* form = nullptr;
        for (QWidget* w = widget; w; w = w->parentWidget())
            for (int i = 0; i < Application()->FormCount(); ++i)
                if (Application()->Forms(i)->Widget() == w) form = Application()->Forms(i);
        if (!form) return false;
        const TShortCut shortcut = ShortCutFromKeyEvent(*static_cast<QKeyEvent*>(event));
        if (!shortcut) return false;
        bool handled = false;
        Guarded("shortcut", [&] { handled = form->IsShortCut(shortcut); });
        return handled;
    }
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
    QtScreen screen;
    QObject context; // the idle connection's
    bool installed = false;
};

TApplication::TApplication() : hooks_(std::make_unique<Hooks>()) {}

TApplication::~TApplication() {
    // Nothing of this module stays in the Qt application.
    SetExceptionPresenter(nullptr);
    if (Screen() == &hooks_->screen) SetScreen(nullptr);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(&hooks_->dispatcher);
}

void TApplication::install() {
    if (hooks_->installed || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    hooks_->installed = true;
    QCoreApplication::instance()->installEventFilter(&hooks_->dispatcher);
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

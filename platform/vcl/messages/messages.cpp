/*
 * Carries window messages and synthetic keys to objects through Qt's event delivery, and holds the
 * application-wide hooks. Posting hands a heap event to Qt's queue, while sending runs the
 * target's handlers before it returns. The message hook, exception handler and presenter are
 * single shared values; their setters return the previous one, so that a caller can put it back.
 */
#include "platform/vcl/messages/messages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QtGlobal>
#include <utility>

QEvent::Type TMessageEvent::Type() {
    // Each registration yields a new number, so it is done once and kept; otherwise events could
    // not be recognised by their type.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool PostMessage(QObject* target, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (!target) return false;
    // The queue takes ownership and deletes the event after delivery, so it must come from new.
    // Nobody reads its Result.
    QCoreApplication::postEvent(target, new TMessageEvent(TMessage{msg, wParam, lParam, 0}));
    return true;
}

LRESULT SendMessage(QObject* target, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (!target) return 0;
    // sendEvent does not take ownership, so the event can live on the stack. Result starts at 0,
    // which is what a message nobody answers returns.
    TMessageEvent event(TMessage{msg, wParam, lParam, 0});
    QCoreApplication::sendEvent(target, &event);
    return event.Message().Result;
}

namespace {

TMessageHook& message_hook() {
    static TMessageHook hook;
    return hook;
}

TExceptionHandler& exception_handler() {
    static TExceptionHandler handler;
    return handler;
}

TExceptionPresenter exception_presenter = nullptr;

// Gives null when there is no GUI application or nothing has the focus; the callers then do
// nothing.
QObject* key_target(QObject* target) {
    if (target) return target;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return app->focusObject();
    return nullptr;
}

// The character the key types, as the keyboard layout gives it; with Ctrl or
// Alt none, but Ctrl+Backspace's 127.
QString key_text(WORD key, TShiftState shift) {
    if (shift & (ssCtrl | ssAlt)) {
        if (key == VK_BACK && (shift & ssCtrl)) return QString(QChar(127));
        return {};
    }
    const char16_t c = CharFromVirtualKey(key, shift);
    return c ? QString(QChar(c)) : QString();
}

// Makes the press and the release and passes ownership of each to d, which must hand it to Qt's
// queue or delete it. A key without a Qt code is still delivered, with code 0.
template <class Deliver> void deliver_key(QObject* target, WORD key, TShiftState shift, Deliver d) {
    target = key_target(target);
    if (!target) return;
    const int qtKey = QtKeyFromVirtualKey(key);
    const Qt::KeyboardModifiers modifiers = QtModifiersFromShiftState(shift);
    const QString text = key_text(key, shift);
    d(target, new QKeyEvent(QEvent::KeyPress, qtKey, modifiers, text));
    d(target, new QKeyEvent(QEvent::KeyRelease, qtKey, modifiers, text));
}

} // namespace

TMessageHook SetApplicationMessageHook(TMessageHook hook) {
    TMessageHook previous = std::move(message_hook());
    message_hook() = std::move(hook);
    return previous;
}

bool ApplicationMessage(TMessage& message) {
    const TMessageHook& hook = message_hook();
    if (!hook) return false;
    bool handled = false;
    hook(message, handled);
    return handled;
}

void PostKeyEx(QObject* target, WORD key, TShiftState shift) {
    deliver_key(target, key, shift,
                [](QObject* t, QKeyEvent* e) { QCoreApplication::postEvent(t, e); });
}

void SendKey(QObject* target, WORD key, TShiftState shift) {
    deliver_key(target, key, shift, [](QObject* t, QKeyEvent* e) {
        QCoreApplication::sendEvent(t, e);
        // Sending leaves the event with the caller, unlike the posting in PostKeyEx.
        delete e;
    });
}

void SendChar(QObject* target, char16_t c) {
    target = key_target(target);
    if (!target) return;
    const QString text(QChar{c});
    // The key code is 0, so only the text tells the receiver what was typed.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

TExceptionHandler SetExceptionHandler(TExceptionHandler handler) {
    TExceptionHandler previous = std::move(exception_handler());
    exception_handler() = std::move(handler);
    return previous;
}

TExceptionPresenter SetExceptionPresenter(TExceptionPresenter presenter) {
    return std::exchange(exception_presenter, presenter);
}

void ReportCurrentException(const char* where) noexcept {
    std::string message;
    try {
        // Rethrows the current exception to learn its type; with none being handled this would end
        // the program.
        throw;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown exception";
    }
    std::string text;
    // Building the text or running the handler may throw, and an exception leaving this noexcept
    // function would end the program.
    try {
        text = std::string(where ? where : "?") + ": " + message;
        // An installed handler takes over completely: neither the warning nor the presenter
        // follows.
        if (const TExceptionHandler& handler = exception_handler()) {
            handler(text);
            return;
        }
        qWarning("%s", text.c_str());
        if (exception_presenter) exception_presenter(message);
    } catch (...) {
        // A handler that throws is not asked again here.
        qWarning("%s", text.empty() ? message.c_str() : text.c_str());
    }
}

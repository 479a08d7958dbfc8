#include "platform/vcl/messages/messages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QtGlobal>

QEvent::Type TMessageEvent::Type() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool PostMessage(QObject* target, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (!target) return false;
    QCoreApplication::postEvent(target, new TMessageEvent(TMessage{msg, wParam, lParam, 0}));
    return true;
}

LRESULT SendMessage(QObject* target, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (!target) return 0;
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

QObject* key_target(QObject* target) {
    if (target) return target;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return app->focusObject();
    return nullptr;
}

QString key_text(WORD key, TShiftState shift) {
    if (shift & (ssCtrl | ssAlt)) {
        if (key == VK_BACK && (shift & ssCtrl)) return QString(QChar(127));
        return {};
    }
    if (key >= 'A' && key <= 'Z') return QString(QChar(shift & ssShift ? key : key + 32));
    if ((key >= '0' && key <= '9') || key == VK_SPACE) return QString(QChar(key));
    if (key == VK_RETURN) return QStringLiteral("\r");
    if (key == VK_TAB) return QStringLiteral("\t");
    if (key == VK_ESCAPE) return QString(QChar(27));
    if (key == VK_BACK) return QString(QChar(8));
    return {};
}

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
        delete e;
    });
}

void SendChar(QObject* target, char16_t c) {
    target = key_target(target);
    if (!target) return;
    const QString text(QChar{c});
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

void ReportCurrentException(const char* where) noexcept {
    std::string text = std::string(where ? where : "?") + ": ";
    try {
        throw;
    } catch (const std::exception& e) {
        text += e.what();
    } catch (...) {
        text += "unknown exception";
    }
    try {
        if (const TExceptionHandler& handler = exception_handler())
            handler(text);
        else
            qWarning("%s", text.c_str());
    } catch (...) {
        qWarning("%s", text.c_str()); // a handler that throws is not asked again here
    }
}

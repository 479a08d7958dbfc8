#pragma once
// Window messages over Qt's events. A message (TMessage: number, wParam,
// lParam, result) travels to an object as a TMessageEvent, an event of its
// own type that keeps the message number for tracing. PostMessage queues it
// (it arrives once the current handler has returned and the event loop runs),
// SendMessage delivers it at once and returns the result. The receiving
// control hands it to its WndProc.
//
// Also the application's message hook (standing in for the application's
// OnMessage: messages put to it first, a handler may mark them handled),
// synthetic key presses, and the guard every entry from Qt into this
// library's code runs in: exceptions are caught and reported there and never
// cross Qt's event loop.
#include <QEvent>
#include <QObject>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "platform/vcl/messages/keys.h"

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct TMessage {
    uint32_t Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_PAINT = 0x000F;
// The background erase (no Qt event stands for it: Qt has no erase step).
constexpr uint32_t WM_ERASEBKGND = 0x0014;
// The window system's sizing messages (no Qt event stands for them: a form
// handles them when they come, WM_SIZING with a TRect* in LParam).
constexpr uint32_t WM_SIZING = 0x0214;
constexpr uint32_t WM_ENTERSIZEMOVE = 0x0231;
constexpr uint32_t WM_EXITSIZEMOVE = 0x0232;
constexpr uint32_t WM_USER = 0x0400;
// The keyboard focus left the control, for whatever reason (another control,
// another window, another program): sent before its exit.
constexpr uint32_t WM_KILLFOCUS = 0x0008;
// The dialog code: which keys the control keeps from the window's own use
// (Tab moving the focus); asked before a Tab goes to the window. Result:
// DLGC_ flags.
constexpr uint32_t WM_GETDLGCODE = 0x0087;
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
// The VCL's component messages.
constexpr uint32_t CM_BASE = 0xB000;
constexpr uint32_t CM_CANCELMODE = CM_BASE + 4;
constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr uint32_t CM_FONTCHANGED = CM_BASE + 14;
constexpr uint32_t CM_TEXTCHANGED = CM_BASE + 18;
constexpr uint32_t CM_MOUSEENTER = CM_BASE + 19;
constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 20;

// The event that carries a message.
class TMessageEvent : public QEvent {
public:
    explicit TMessageEvent(const TMessage& message) : QEvent(Type()), message_(message) {}
    static QEvent::Type Type();
    TMessage& Message() { return message_; }

private:
    TMessage message_;
};

// An object that handles messages (the controls do).
class TMessageHandler {
public:
    virtual ~TMessageHandler() = default;
    virtual void WndProc(TMessage& message) = 0;
};

// Queues a message for the object; false for a null target. The message
// arrives after the current handler has returned.
bool PostMessage(QObject* target, uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Delivers a message at once and returns its result (0 for a null target).
LRESULT SendMessage(QObject* target, uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);

// The application's message hook: each message a control receives is put to
// it first; a handler that sets `handled` keeps it from the control.
using TMessageHook = std::function<void(TMessage& message, bool& handled)>;
// Installs a hook (an empty one removes it) and returns the previous one.
TMessageHook SetApplicationMessageHook(TMessageHook hook);
// Puts a message to the hook; true when the hook handled it.
bool ApplicationMessage(TMessage& message);

// Synthetic keys: a key press and release of a virtual key with the shift
// state, posted to the object (the focused widget when null), with the
// key's character where it has one.
void PostKeyEx(QObject* target, WORD key, TShiftState shift = 0);
// The same, delivered at once.
void SendKey(QObject* target, WORD key, TShiftState shift = 0);
// A typed character (a press and release carrying its text).
void SendChar(QObject* target, char16_t c);

// --- The guard at every entry from Qt ---------------------------------------
// What happens to an exception caught at an entry: the handler gets a text
// that names the entry and the exception's message. Without one, the text is
// written through qWarning and the message alone goes to the presenter,
// which shows it to the user (the forms' application object installs an
// error box, forms/application.h).
using TExceptionHandler = std::function<void(const std::string& text)>;
TExceptionHandler SetExceptionHandler(TExceptionHandler handler);
// (A plain function, so that it can be put back while the module's static
// objects end.)
using TExceptionPresenter = void (*)(const std::string& message);
TExceptionPresenter SetExceptionPresenter(TExceptionPresenter presenter);
// Reports the exception being handled (call it in a catch block).
void ReportCurrentException(const char* where) noexcept;

// Runs f; an exception it throws is reported and swallowed. Returns false
// when one was thrown.
template <class F> bool Guarded(const char* where, F&& f) noexcept {
    try {
        f();
        return true;
    } catch (...) {
        ReportCurrentException(where);
        return false;
    }
}

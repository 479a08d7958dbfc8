/*
 * Exercises message delivery, key translation and timers against a running Qt event loop. Posted
 * messages wait for the loop, while sent ones call the receiver directly and hand its result back.
 * The key tests run tables of cases through the conversions between shortcut text, Qt keys,
 * virtual keys and typed characters. The application hook and the exception handler outlive the
 * call that sets them, so the tests that install one put it back to null before they end.
 */
#include "platform/vcl/messages/messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QTimer>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/messages/keys.h"
#include "platform/vcl/messages/timers.h"
#include "tests/common/gui_test_env.h"

namespace {

// An object that records the messages it receives.
class Receiver : public QObject, public TMessageHandler {
public:
    std::vector<uint32_t> received;
    bool event(QEvent* e) override {
        // Other event types must still reach QObject, which does its own work for them, such as
        // deferred deletion.
        if (e->type() != TMessageEvent::Type()) return QObject::event(e);
        WndProc(static_cast<TMessageEvent*>(e)->Message());
        return true;
    }
    void WndProc(TMessage& m) override {
        received.push_back(m.Msg);
        // Adding one makes the result differ from the input, so a sender can tell that this
        // handler ran: 41 sent comes back as 42.
        m.Result = LRESULT(m.WParam + 1);
    }
};

} // namespace

TEST(Messages, APostedMessageArrivesAfterTheCurrentHandlerReturns) {
    Receiver r;
    std::vector<std::string> order;
    // The post happens inside a timer callback so that a handler is really running at that moment.
    // Checking the receiver right after the post, before control returns to the loop, shows that
    // delivery was deferred.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(PostMessage(&r, WM_USER + 32));
        order.push_back(r.received.empty() ? "posted, not yet there" : "arrived too early");
    });
    QCoreApplication::processEvents();
    // The second pass picks up the posted message if the first only ran the timer callback.
    QCoreApplication::processEvents();
    ASSERT_EQ(order, std::vector<std::string>{"posted, not yet there"});
    EXPECT_EQ(r.received, std::vector<uint32_t>{WM_USER + 32});
    EXPECT_FALSE(PostMessage(nullptr, WM_USER));
}

TEST(Messages, SendMessageDeliversAtOnceAndReturnsTheResult) {
    Receiver r;
    EXPECT_EQ(SendMessage(&r, WM_USER + 100, 41), 42);
    EXPECT_EQ(r.received, std::vector<uint32_t>{WM_USER + 100});
    // A null receiver yields the result 0 here, where PostMessage reports false.
    EXPECT_EQ(SendMessage(nullptr, WM_USER), 0);
}

TEST(Messages, TheApplicationHookSeesMessagesFirst) {
    TMessage insertMode{5028, 0, 0, 0};
    EXPECT_FALSE(ApplicationMessage(insertMode)); // no hook: not handled
    SetApplicationMessageHook([](TMessage& m, bool& handled) {
        if (m.Msg == 5028) {
            m.Result = 1;
            handled = true;
        }
    });
    EXPECT_TRUE(ApplicationMessage(insertMode));
    EXPECT_EQ(insertMode.Result, 1);
    // The hook leaves handled untouched for this number, so having a hook installed does not by
    // itself make a message count as handled.
    TMessage other{5032, 0, 0, 0};
    EXPECT_FALSE(ApplicationMessage(other));
    SetApplicationMessageHook(nullptr);
    EXPECT_FALSE(ApplicationMessage(insertMode));
}

TEST(Messages, TheGuardReportsExceptionsAndGoesOn) {
    std::vector<std::string> reports;
    SetExceptionHandler([&](const std::string& text) { reports.push_back(text); });
    EXPECT_FALSE(Guarded("Button.OnClick", [] { throw std::runtime_error("no such column"); }));
    // An int carries no what() text, so the report falls back to a fixed phrase after the same
    // context prefix.
    EXPECT_FALSE(Guarded("Timer", [] { throw 42; }));
    EXPECT_TRUE(Guarded("Fine", [] {}));
    // The handler captures the local vector by reference and must be gone before that vector is
    // destroyed.
    SetExceptionHandler(nullptr);
    EXPECT_EQ(reports, (std::vector<std::string>{"Button.OnClick: no such column",
                                                 "Timer: unknown exception"}));
}

TEST(Keys, ShortcutTextsAndCodes) {
    struct Case {
        const char16_t* text;
        TShortCut shortcut;
        const char16_t* back; // ShortCutToText, when it differs
    };
    // Text that names no known key gives 0, even after a valid modifier as in "Ctrl+", and 0 turns
    // back into empty text. Parsing ignores case, and the way back uses one fixed spelling and
    // order: "ctrl+shift+f4" returns as "Shift+Ctrl+F4".
    const Case cases[] = {
        {u"Ins", VK_INSERT, nullptr},
        {u"Del", VK_DELETE, nullptr},
        {u"Ctrl+Up", scCtrl | VK_UP, nullptr},
        {u"Ctrl+Down", scCtrl | VK_DOWN, nullptr},
        {u"Ctrl+M", scCtrl | 'M', nullptr},
        {u"Ctrl+=", scCtrl | VK_OEM_PLUS, nullptr},
        {u"Ctrl+A", scCtrl | 'A', nullptr},
        {u"Ctrl+Backspace", scCtrl | VK_BACK, u"Ctrl+BkSp"},
        {u"Alt+1", scAlt | '1', nullptr},
        {u"ctrl+shift+f4", scCtrl | scShift | VK_F4, u"Shift+Ctrl+F4"},
        {u"F12", VK_F12, nullptr},
        {u"Ctrl+", 0, u""},
        {u"Ctrl+Nothing", 0, u""},
        {u"F13", 0, u""},
        {u"", 0, u""},
    };
    for (const Case& c : cases) {
        const std::u16string text = c.text;
        // Copying char16_t to char one by one is enough for the failure message because the texts
        // in the table are plain ASCII.
        EXPECT_EQ(TextToShortCut(text), c.shortcut) << std::string(text.begin(), text.end());
        EXPECT_EQ(ShortCutToText(c.shortcut), c.back ? std::u16string(c.back) : text);
    }
}

TEST(Keys, KeyEventsBecomeVirtualKeysAndShortcuts) {
    QKeyEvent ctrlUp(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(ShortCutFromKeyEvent(ctrlUp), scCtrl | VK_UP);
    QKeyEvent shiftA(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
    EXPECT_EQ(ShortCutFromKeyEvent(shiftA), scShift | 'A');
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Return), VK_RETURN);
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Enter), VK_RETURN);
    // Qt reports Shift+Tab as a key of its own, yet it has to map to the same virtual key as Tab.
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Backtab), VK_TAB);
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_F4), VK_F4);
    EXPECT_EQ(QtKeyFromVirtualKey(VK_DELETE), Qt::Key_Delete);
    EXPECT_EQ(ShiftStateFromQt(Qt::ShiftModifier | Qt::ControlModifier, Qt::LeftButton),
              ssShift | ssCtrl | ssLeft);
}

TEST(Keys, TheCharacterAKeyTypesFollowsTheLayoutAndTheShiftState) {
    struct Case {
        WORD key;
        TShiftState shift;
        char16_t typed;
    };
    // A typed value of 0 means the key gives no character. Ctrl with a letter gives its control
    // code: 'C' is 67, and its low five bits are 3. Adding Alt to that cancels the character,
    // while Alt alone leaves the plain letter.
    const Case cases[] = {
        {'A', 0, u'a'},
        {'A', ssShift, u'A'},
        {'7', 0, u'7'},
        {'7', ssShift, u'&'},
        {'0', ssShift, u')'},
        {VK_NUMPAD0 + 3, 0, u'3'},
        {VK_DECIMAL, 0, u'.'},
        {VK_OEM_COMMA, 0, u','},
        {VK_OEM_COMMA, ssShift, u'<'},
        {VK_OEM_PERIOD, 0, u'.'},
        {VK_OEM_2, ssShift, u'?'},
        {VK_OEM_5, 0, u'\\'},
        {VK_OEM_7, ssShift, u'"'},
        {VK_SPACE, 0, u' '},
        {VK_RETURN, 0, 13},
        {VK_BACK, 0, 8},
        {VK_ESCAPE, 0, 27},
        {VK_TAB, 0, 9},
        {'C', ssCtrl, 3},
        {VK_BACK, ssCtrl, 127},
        {VK_RETURN, ssCtrl, 10},
        {'C', ssCtrl | ssAlt, 0},
        {VK_F4, 0, 0},
        {VK_LEFT, 0, 0},
        {'A', ssAlt, u'a'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharFromVirtualKey(c.key, c.shift), c.typed) << c.key << " " << c.shift;
}

// The texts an X server (Xvfb, US layout) attaches to keys, as Qt's xcb
// platform reports them.
TEST(Keys, XServerTextsAreThoseOfARealServer) {
    constexpr Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier,
                                    shift = Qt::ShiftModifier;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    // These texts differ from the virtual key table above: Ctrl+Backspace stays "\b" instead of
    // 127, and Ctrl+Return stays "\r" instead of 10. Ctrl+Space gives a string of length one
    // holding a null character, which is not equal to the empty string expected for Home.
    const Case cases[] = {
        {Qt::Key_Delete, none, QString(QChar(127))},
        {Qt::Key_Delete, ctrl, QString(QChar(127))},
        {Qt::Key_Backspace, none, QStringLiteral("\b")},
        {Qt::Key_Backspace, ctrl, QStringLiteral("\b")},
        {Qt::Key_A, ctrl, QString(QChar(1))},
        {Qt::Key_A, ctrl | shift, QString(QChar(1))},
        {Qt::Key_Space, ctrl, QString(QChar(0))},
        {Qt::Key_Escape, none, QString(QChar(27))},
        {Qt::Key_Return, ctrl, QStringLiteral("\r")},
        {Qt::Key_Tab, none, QStringLiteral("\t")},
        {Qt::Key_Home, none, QString()},
        {Qt::Key_Equal, ctrl, QStringLiteral("=")},
        {Qt::Key_8, ctrl, QString(QChar(127))},
        {Qt::Key_3, ctrl, QString(QChar(27))},
        {Qt::Key_A, shift, QStringLiteral("A")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XServerKeyText(c.key, c.modifiers), c.text)
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
}

TEST(Timers, ATimerFiresAndStopsWhenDisabled) {
    TTimer timer;
    int fired = 0;
    timer.SetInterval(1);
    timer.OnTimer = [&](TObject*) {
        // The count rises before the throw, so the failing second call still counts. A third call
        // can only come if the timer survived that exception, and it then ends the loop below by
        // disabling the timer.
        if (++fired == 3) timer.SetEnabled(false);
        if (fired == 2) throw std::runtime_error("caught by the guard");
    };
    std::vector<std::string> reports;
    SetExceptionHandler([&](const std::string& text) { reports.push_back(text); });
    QElapsedTimer clock;
    clock.start();
    // The five second limit keeps a timer that never fires from hanging the run; the count check
    // then fails instead.
    while (timer.Enabled() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    SetExceptionHandler(nullptr);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(reports.size(), 1u);
}

// The base library's conveniences over the window layer, with real widgets
// on Qt's offscreen platform: the one-filter open dialog answered as a user
// would, the wheel message reaching the control under the cursor (a disabled
// one too), an edit emptied without its change handler, and QvStr taking
// the texts of an edit and a memo.
#include "base/vcl/vcl_utils.h"

#include <QCursor>
#include <QFileDialog>
#include <QMetaObject>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "base/qv_str.h"
#include "platform/vcl/controls/edit_controls.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/temp_dir.h"

namespace vcl_utils_test {

namespace {

// The modal windows answered by the test, not by a user.
struct Answered {
    Answered() {
        SetHeadless(false);
        ClearModalAnswers();
    }
    ~Answered() {
        ClearModalAnswers();
        SetHeadless(true);
    }
};

TEST(GetOpenFileName, OneFilterOfTheExtensionAndThePathChosen) {
    Answered answered;
    TempDir dir;
    dir.write("plan.xml", "<a/>");
    const std::string chosen = (dir.path() / "plan.xml").string();
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* d = qobject_cast<QFileDialog*>(w.window);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->nameFilters(), QStringList{"Plik XML (*.xml)"});
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
        d->selectFile(QString::fromStdString(chosen));
        QMetaObject::invokeMethod(d, "accept");
    });
    const std::u16string path = get_open_file_name(u"xml");
    EXPECT_EQ(path, std::filesystem::path(chosen).u16string());

    QueueModalAnswer([&](const TModalWindow& w) {
        auto* d = qobject_cast<QFileDialog*>(w.window);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->nameFilters(), QStringList{"Plik XLSX (*.xlsx)"});
        QMetaObject::invokeMethod(d, "reject");
    });
    EXPECT_EQ(get_open_file_name(u"xlsx"), u"");
}

// A panel that answers every message and records its numbers.
class Recorder : public TPanel {
public:
    using TPanel::TPanel;
    void WndProc(TMessage& message) override {
        if (message.Msg == WheelMessage) {
            received.push_back(message);
            message.Result = 7;
            return;
        }
        TPanel::WndProc(message);
    }
    static constexpr uint32_t WheelMessage = 0x020A;
    std::vector<TMessage> received;
};

TEST(PassMouseWheelMessageToControl, TheControlUnderTheCursorGetsItDisabledOrNot) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    auto* left = new Recorder(&form);
    left->SetParent(&form);
    left->SetBounds(0, 0, 100, 200);
    auto* right = new Recorder(&form);
    right->SetParent(&form);
    right->SetBounds(150, 0, 100, 200);
    right->SetEnabled(false);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));

    const struct {
        TPoint at; // in the form's client area
        Recorder* target;
    } cases[] = {{{50, 50}, left}, {{200, 100}, right}, {{125, 100}, nullptr}};
    for (const auto& c : cases) {
        left->received.clear();
        right->received.clear();
        const TPoint screen = form.ClientToScreen(c.at);
        QCursor::setPos(screen.X, screen.Y);
        ASSERT_EQ(QCursor::pos(), QPoint(screen.X, screen.Y));
        TMessage message;
        message.Msg = Recorder::WheelMessage;
        message.WParam = WPARAM(120) << 16;
        message.LParam = LPARAM(screen.Y) << 16 | screen.X;
        bool handled = false;
        pass_mouse_wheel_message_to_control(message, handled);
        if (!c.target) {
            // The form itself is under the cursor there: it gets the
            // message, the panels don't.
            EXPECT_TRUE(handled);
            EXPECT_TRUE(left->received.empty());
            EXPECT_TRUE(right->received.empty());
            continue;
        }
        EXPECT_TRUE(handled);
        ASSERT_EQ(c.target->received.size(), 1u);
        EXPECT_EQ(c.target->received[0].WParam, message.WParam);
        EXPECT_EQ(c.target->received[0].LParam, message.LParam);
        EXPECT_EQ(message.Result, 7);
        EXPECT_TRUE((c.target == left ? right : left)->received.empty());
    }

    // Nothing of the window layer under the cursor: nothing is sent.
    form.Hide();
    QCursor::setPos(5000, 5000);
    TMessage message;
    message.Msg = Recorder::WheelMessage;
    bool handled = false;
    pass_mouse_wheel_message_to_control(message, handled);
    EXPECT_FALSE(handled);
}

TEST(ClearEditWithoutOnChange, NoHandlerRunsAndTheEventComesBack) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetText(u"typed");
    ASSERT_EQ(changes, 1);
    clear_edit_without_on_change(edit);
    EXPECT_EQ(edit->Text(), u"");
    EXPECT_EQ(changes, 1);
    // The user types again: the handler runs as before.
    form.Show();
    edit->SetFocus();
    QTest::keyClicks(edit->Widget(), "ab");
    EXPECT_EQ(edit->Text(), u"ab");
    EXPECT_EQ(changes, 3);
    clear_edit_without_on_change(nullptr); // nothing
}

TEST(QvStrSet, TakesTheTextOfAnEditAndAMemo) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetText(u"Za\u017C\u00F3\u0142\u0107 \u20AC");
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetText(u"first\nsecond \u0142");
    QvStr text;
    text.set(edit);
    EXPECT_STREQ(text.c_str(), "Za\xBF\xF3\xB3\xE6 \x80"); // Windows-1250
    text.set(memo);
    const std::string whole = text.c_str();
    EXPECT_EQ(whole.substr(0, 5), "first");
    EXPECT_NE(whole.find("second \xB3"), std::string::npos);
    EXPECT_EQ(whole.find("first"), 0u);
    text.set(static_cast<TEdit*>(nullptr)); // nothing
    EXPECT_NE(text.length(), 0);
    text.destroy();
}

} // namespace

} // namespace vcl_utils_test

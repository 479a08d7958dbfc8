// The application object with real events: actions updated when the event
// loop goes idle, exceptions shown in a box that the automation answers (the
// application going on), forms told of activation, and a dialog owned and
// centred by a window of another program part.
#include "platform/vcl/forms/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/messages/qt_strings.h"
#include "tests/common/gui_test_env.h"

namespace application_test {

struct Automation {
    explicit Automation(bool headless = false) { SetHeadless(headless); }
    ~Automation() {
        ClearModalAnswers();
        SetHeadless(false);
    }
};

// Runs the event loop until it has waited for `ms` milliseconds.
void run_loop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(Application, ActionsOfShowingFormsAreUpdatedWhenIdle) {
    TForm shown(nullptr), hidden(nullptr);
    int shownUpdates = 0, hiddenUpdates = 0, idle = 0;
    auto* action = new TAction(new TActionList(&shown));
    action->OnUpdate = [&](TAction* a) {
        ++shownUpdates;
        a->Enabled = false;
    };
    auto* other = new TAction(new TActionList(&hidden));
    other->OnUpdate = [&](TAction*) { ++hiddenUpdates; };
    Application()->OnIdle = [&](TObject*) { ++idle; };
    shown.Show();
    run_loop(30);
    Application()->OnIdle = nullptr;
    EXPECT_GT(shownUpdates, 0);
    EXPECT_FALSE(action->Enabled);
    EXPECT_EQ(hiddenUpdates, 0);
    EXPECT_GT(idle, 0);
    // An idle loop does not spin: a few idle steps in the time, not thousands.
    EXPECT_LT(idle, 200);
}

TEST(Application, AnExceptionIsShownInABoxAndTheApplicationGoesOn) {
    Automation automation(true); // headless: answered or not shown at all
    TForm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    int clicks = 0;
    button->OnClick = [&](TObject*) {
        if (++clicks == 1) throw std::runtime_error("the file is locked");
    };
    Application()->Title = u"tavro";
    std::vector<std::u16string> boxes;
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* box = qobject_cast<QMessageBox*>(w.window);
        ASSERT_NE(box, nullptr);
        boxes.push_back(FromQString(box->windowTitle() + u'|' + box->text()));
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        // A second exception while the box is up is only logged.
        Guarded("nested", [] { throw std::runtime_error("again"); });
        box->accept();
    });
    QueueModalAnswer([&](const TModalWindow&) { boxes.push_back(u"not for the nested one"); });
    button->Button()->click();
    EXPECT_EQ(boxes, std::vector<std::u16string>{u"tavro|the file is locked"});
    EXPECT_EQ(QueuedModalAnswers(), 1u);
    ClearModalAnswers();
    // Headless with no answer nothing waits; the application goes on.
    button->OnClick = [&](TObject*) { throw std::runtime_error("unanswered"); };
    button->Button()->click();
    button->OnClick = [&](TObject*) { ++clicks; };
    button->Button()->click();
    EXPECT_EQ(clicks, 2);
    Application()->Title.clear();
}

TEST(Forms, ActivationReachesOnActivateAndOnDeactivate) {
    TForm first(nullptr), second(nullptr);
    std::vector<std::string> events;
    first.OnActivate = [&](TObject*) { events.push_back("first activate"); };
    first.OnDeactivate = [&](TObject*) { events.push_back("first deactivate"); };
    second.OnActivate = [&](TObject*) { events.push_back("second activate"); };
    first.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first.Widget()));
    second.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second.Widget()));
    // (Qt tells the new window before the old one.)
    std::sort(events.begin() + 1, events.end());
    EXPECT_EQ(events,
              (std::vector<std::string>{"first activate", "first deactivate", "second activate"}));
}

TEST(Forms, ADialogOwnedByAnotherPartsWindowIsCentredOnIt) {
    Automation automation;
    QWidget host;
    host.setGeometry(100, 80, 640, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    TForm dialog(nullptr);
    dialog.SetPopupParent(&host);
    dialog.Position = poOwnerFormCenter;
    dialog.SetBounds(0, 0, 200, 100);
    QRect placed;
    QWidget* owner = nullptr;
    bool window = false;
    QueueModalAnswer([&](const TModalWindow& w) {
        placed = w.window->frameGeometry();
        owner = w.window->parentWidget();
        window = w.window->isWindow();
        w.form->SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(owner, &host);
    EXPECT_TRUE(window);
    // Centred on it (the frame not known before the dialog is first shown).
    EXPECT_LE(std::abs(placed.center().x() - host.frameGeometry().center().x()), 2);
    EXPECT_LE(std::abs(placed.center().y() - host.frameGeometry().center().y()), 2);
    // The owner ending first ends the dialog's window with it; the form
    // goes on without it.
    auto* owned = new TForm(nullptr);
    {
        QWidget shortLived;
        owned->SetPopupParent(&shortLived);
    }
    EXPECT_EQ(owned->Widget(), nullptr);
    owned->Free();
}

TEST(Forms, AFormInsideAnotherPartsWindowServesItsOwnShortcuts) {
    QWidget host;
    host.resize(300, 200);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    auto* frame = new TForm(nullptr);
    frame->SetAlign(alClient);
    frame->SetParentWindow(&host);
    auto* edit = new TEdit(frame);
    edit->SetParent(frame);
    int executed = 0;
    auto* action = new TAction(new TActionList(frame));
    action->ShortCut = TextToShortCut(u"Ctrl+K");
    action->OnExecute = [&](TAction*) { ++executed; };
    frame->Show();
    edit->SetFocus();
    QTest::keyClick(host.windowHandle(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(executed, 1);
    QTest::keyClick(host.windowHandle(), Qt::Key_A);
    EXPECT_EQ(edit->Text(), u"a");
    frame->Free();
}

} // namespace application_test

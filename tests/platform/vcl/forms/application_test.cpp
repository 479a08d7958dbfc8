// The application object with real events: actions updated when the event
// loop goes idle, exceptions shown in a box that the automation answers (the
// application going on), forms told of activation, and a dialog owned and
// centred by a window of another program part, and keys typed in a modal
// dialog kept from the window under it.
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

#include "platform/vcl/controls/speed_button.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/messages/keys.h"
#include "platform/vcl/messages/qt_strings.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"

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
    x_keys::click(host.windowHandle(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(executed, 1);
    x_keys::click(host.windowHandle(), Qt::Key_A);
    EXPECT_EQ(edit->Text(), u"a");
    frame->Free();
}

// A key goes to the window it is typed in: the focused control first keeps
// the keys it takes as its own (an edit's Delete deletes a character), then
// the window's own actions. A modal dialog opened by a window that holds the
// same keys (the dialog's owner form, which owns its window while it is up)
// keeps all of them: the window's actions fire for none, not even for a key
// sent to the window itself while the dialog is up; closed, the window's
// keys are its own again.
TEST(Forms, KeysTypedInAModalDialogAreTheDialogsOwn) {
    Automation automation;
    TForm owner(nullptr);
    owner.SetBounds(100, 100, 400, 300);
    auto* ownerEdit = new TEdit(&owner);
    ownerEdit->SetParent(&owner);
    std::vector<std::string> fired;
    auto action = [&fired](TActionList* list, const char16_t* key, const std::string& name) {
        auto* a = new TAction(list);
        a->ShortCut = TextToShortCut(key);
        a->OnExecute = [&fired, name](TAction*) { fired.push_back(name); };
    };
    auto* ownerList = new TActionList(&owner);
    for (const char* key : {"Del", "Ins", "Ctrl+L", "Ctrl+E", "Ctrl+Up", "Ctrl+Down"})
        action(ownerList, FromQString(QString::fromLatin1(key)).c_str(),
               std::string("owner ") + key);
    owner.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner.Widget()));

    auto* dialog = new TForm(&owner);
    dialog->SetBounds(0, 0, 300, 120);
    auto* edit = new TEdit(dialog);
    edit->SetParent(dialog);
    auto* dialogList = new TActionList(dialog);
    action(dialogList, u"Del", "dialog Del");
    action(dialogList, u"Ctrl+Up", "dialog Ctrl+Up");
    bool ownedByOwner = false;
    QueueModalAnswer([&](const TModalWindow& w) {
        ownedByOwner = w.window->parentWidget() == owner.Widget();
        edit->SetFocus();
        QTest::keyClicks(edit->Widget(), "Doors");
        x_keys::click(edit->Widget(), Qt::Key_Home);
        x_keys::click(edit->Widget(), Qt::Key_Delete);
        x_keys::click(edit->Widget(), Qt::Key_Insert);
        x_keys::click(edit->Widget(), Qt::Key_L, Qt::ControlModifier);
        x_keys::click(edit->Widget(), Qt::Key_E, Qt::ControlModifier);
        x_keys::click(edit->Widget(), Qt::Key_Up, Qt::ControlModifier);
        x_keys::click(edit->Widget(), Qt::Key_Down, Qt::ControlModifier);
        // Delete where no control keeps it: the dialog's action.
        x_keys::click(dialog->Widget(), Qt::Key_Delete);
        // A key sent to the window under the dialog.
        x_keys::click(ownerEdit->Widget(), Qt::Key_L, Qt::ControlModifier);
        w.form->SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(ownedByOwner);
    EXPECT_EQ(edit->Text(), u"oors");
    EXPECT_EQ(fired, (std::vector<std::string>{"dialog Ctrl+Up", "dialog Del"}));
    fired.clear();
    x_keys::click(ownerEdit->Widget(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(fired, (std::vector<std::string>{"owner Ctrl+L"}));
}

// In its own window an edit keeps the keys that change or copy its text,
// while Ctrl with any other key is the window's command first (the report
// window's Ctrl+Shift+Right goes to the next page from its name box); a Ctrl
// key that no action holds still moves the edit's caret.
TEST(Forms, AnEditKeepsItsTextKeysAndLeavesTheWindowItsCommands) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 120);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    std::vector<std::string> fired;
    auto* list = new TActionList(&form);
    for (const char* key : {"Del", "Ctrl+A", "Ctrl+Shift+Right", "Ctrl+E"}) {
        auto* a = new TAction(list);
        a->ShortCut = TextToShortCut(FromQString(QString::fromLatin1(key)));
        a->OnExecute = [&fired, key](TAction*) { fired.push_back(key); };
    }
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    edit->SetFocus();
    QTest::keyClicks(edit->Widget(), "Doors by storey");
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* action; // fired, or null: the edit's
        int selStart, selLength;
    };
    const Case cases[] = {
        {Qt::Key_Home, Qt::NoModifier, nullptr, 0, 0},
        {Qt::Key_Delete, Qt::NoModifier, nullptr, 0, 0},     // "oors by storey"
        {Qt::Key_Right, Qt::ControlModifier, nullptr, 5, 0}, // no action: the next word
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Right", 5, 0},
        {Qt::Key_E, Qt::ControlModifier, "Ctrl+E", 5, 0},
        {Qt::Key_A, Qt::ControlModifier, nullptr, 0, 14}, // select all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        fired.clear();
        x_keys::click(edit->Widget(), c.key, c.modifiers);
        EXPECT_EQ(fired,
                  c.action ? std::vector<std::string>{c.action} : std::vector<std::string>{});
        EXPECT_EQ(edit->SelStart(), c.selStart);
        EXPECT_EQ(edit->SelLength(), c.selLength);
    }
    EXPECT_EQ(edit->Text(), u"oors by storey");
}

// A click on a control that takes no focus (a speed button on a panel)
// leaves the focus where it is: the keys typed before and after the click
// reach the same edit, not the panel the button sits on.
TEST(Forms, AClickOnASpeedButtonLeavesTheFocusWhereItIs) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 120);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 300, 40);
    auto* edit = new TEdit(&form);
    edit->SetParent(panel);
    edit->SetBounds(4, 4, 200, 24);
    auto* button = new TSpeedButton(&form);
    button->SetParent(panel);
    button->SetBounds(220, 4, 24, 24);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    QTest::mouseClick(edit->Widget(), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), "Do");
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), edit->Widget());
    QTest::keyClicks(QApplication::focusWidget(), "ors");
    EXPECT_EQ(edit->Text(), u"Doors");
    // The panel still takes the focus when it is clicked itself.
    QApplication::processEvents();
    QTest::mouseClick(panel->Widget(), Qt::LeftButton, {}, QPoint(280, 36));
    EXPECT_EQ(QApplication::focusWidget(), panel->Widget());
}

} // namespace application_test

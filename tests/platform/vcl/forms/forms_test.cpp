/*
 * Drives the forms layer with live Qt widgets: actions and shortcuts, modal forms, message boxes,
 * file and colour dialogs, menus and tabbed pages. A modal call does not return until its window
 * closes, so a test queues an answer with QueueModalAnswer first; the answer runs while the window
 * is up, looks at its widget and usually closes it, and the call then returns the result. Answers
 * are used in the order they were queued, one for each window. The queue and the headless switch
 * outlive a single test, so tests that open modal windows hold an Automation, which resets both.
 */
#include "platform/vcl/forms/forms.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidgetAction>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/pages.h"
#include "platform/vcl/messages/keys.h"
#include "platform/vcl/messages/qt_strings.h"
#include "tests/common/file_dialog_probe.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/temp_dir.h"

namespace forms_test {

// Runs a test's modal windows with the automation and leaves it clean.
struct Automation {
    // With headless on, a modal window without a queued answer is not shown and gives its
    // cancelled or default result at once; otherwise it would wait for a user.
    explicit Automation(bool headless = false) { SetHeadless(headless); }
    ~Automation() {
        // A test that stops early can leave answers behind, and the next test's first modal window
        // would take them as its own.
        ClearModalAnswers();
        SetHeadless(false);
    }
};

// A key press straight to a control, with the text the X server gives it.
void send_shortcut(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
    // sendEvent delivers the key before it returns, so callers can check their counters on the
    // next line.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, XServerKeyText(key, modifiers));
    QApplication::sendEvent(widget, &press);
}

// Both actions hold Ctrl+M, and the key is sent to the edit itself. The edit's own counter
// therefore shows whether a key claimed by an action still reaches the control.
TEST(Actions, TwoActionsWithOneShortcutFireOnlyTheFirst) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    auto* list = new TActionList(&form);
    std::vector<std::string> fired;
    auto* first = new TAction(list);
    first->ShortCut = TextToShortCut(u"Ctrl+M");
    first->OnExecute = [&](TAction*) { fired.push_back("first"); };
    auto* second = new TAction(list);
    second->ShortCut = TextToShortCut(u"Ctrl+M");
    second->OnExecute = [&](TAction*) { fired.push_back("second"); };
    int editKeys = 0;
    edit->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++editKeys; };

    send_shortcut(edit->Widget(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(fired, std::vector<std::string>{"first"});
    EXPECT_EQ(editKeys, 0); // the action took the key

    // The first holder stays the one even when its update disables it: the
    // key then goes on to the control.
    first->OnUpdate = [](TAction* a) { a->Enabled = false; };
    // The fired list keeps its single entry: the second action is enabled and has the same
    // shortcut, but is not tried in place of the disabled first.
    send_shortcut(edit->Widget(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(fired, std::vector<std::string>{"first"});
    EXPECT_EQ(editKeys, 1);

    // Another key is no shortcut.
    send_shortcut(edit->Widget(), Qt::Key_N, Qt::ControlModifier);
    // Two in all: the Ctrl+M that was passed on above and this Ctrl+N.
    EXPECT_EQ(editKeys, 2);
}

// Checking b unchecks a because both are in group 1, while c keeps the default index and is
// checked without disturbing b.
TEST(Actions, CheckedActionsOfAGroupExcludeEachOther) {
    TActionList list(nullptr);
    auto* a = new TAction(&list);
    auto* b = new TAction(&list);
    auto* c = new TAction(&list);
    a->GroupIndex = b->GroupIndex = 1;
    a->SetChecked(true);
    b->SetChecked(true);
    c->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(c->Checked()); // no group
    EXPECT_EQ(list.ActionCount(), 3);
    // Freeing an action takes it out of its list, so the count drops from 3 to 2 with no separate
    // removal.
    b->Free();
    EXPECT_EQ(list.ActionCount(), 2);
}

// Follows the callbacks of linked components through a change, a replaced link, the end of a
// component, an unlink and the end of the action itself.
TEST(Actions, LinkedComponentsHearOfEnabledChangesUntilEitherEnds) {
    TAction action(nullptr);
    auto first = std::make_unique<TComponent>(nullptr);
    TComponent second(nullptr);
    std::vector<std::string> heard;
    action.Link(first.get(), [&](TAction* a) { heard.push_back(a->Enabled ? "1+" : "1-"); });
    action.Link(&second, [&](TAction* a) { heard.push_back(a->Enabled ? "2+" : "2-"); });
    // An action starts enabled, so this assignment must add nothing; the first entries in the list
    // come from the next line.
    action.Enabled = true; // no change, nothing told
    action.Enabled = false;
    EXPECT_FALSE(action.Enabled);
    // A second link of a component replaces its first.
    action.Link(&second, [&](TAction*) { heard.push_back("2 again"); });
    action.Enabled = true;
    // The first ends: it hears no more; the second is unlinked.
    first.reset();
    // With the first component gone and the second unlinked nobody is left, so the disabling that
    // follows must leave the list as it is.
    action.Unlink(&second);
    action.Enabled = false;
    // Disabling told both in the order they were linked, "1-" then "2-". Enabling told the first
    // "1+" and the second only through its newer callback, so there is no "2+".
    EXPECT_EQ(heard, (std::vector<std::string>{"1-", "2-", "1+", "2 again"}));

    // The action ends first: the component goes on without it.
    auto ending = std::make_unique<TAction>(nullptr);
    TComponent stays(nullptr);
    ending->Link(&stays, [&](TAction*) { heard.push_back("never"); });
    // The component is still alive here and ends later, at the end of the test, so its own ending
    // must cope with a link whose action has gone.
    ending.reset();
    // Still the four entries from above: the end of an action is not reported as a change of
    // Enabled.
    EXPECT_EQ(heard.size(), 4u);
}

// Shows the same form modally four times, ending it by a button, by Esc, by a result set in code
// and by an answer that does nothing.
TEST(Forms, AModalFormAnsweredByTheAutomationReturnsItsModalResult) {
    Automation automation;
    TForm form(nullptr);
    form.Position = poScreenCenter;
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->ModalResult = mrOk;
    ok->SetDefault(true);
    auto* cancel = new TButton(&form);
    cancel->SetParent(&form);
    cancel->ModalResult = mrCancel;
    cancel->Cancel = true;
    int shown = 0;
    form.OnShow = [&](TObject*) { ++shown; };

    // Clicking OK.
    QueueModalAnswer([&](const TModalWindow& w) {
        EXPECT_EQ(w.form, &form);
        EXPECT_TRUE(form.Dialog()->isVisible());
        EXPECT_TRUE(form.Visible()) << "a form up modally is visible";
        edit->SetText(u"Storey 1");
        // A click on a button with a ModalResult hands that result to the form, which ends
        // ShowModal; the button needs no OnClick for it.
        ok->Button()->click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    // The form is only hidden when the call ends, so its controls can still be read and it can be
    // shown again.
    EXPECT_EQ(edit->Text(), u"Storey 1");
    EXPECT_FALSE(form.Dialog()->isVisible());
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.Modal());

    // Esc presses the Cancel button.
    QueueModalAnswer([&](const TModalWindow&) { SendKey(edit->Widget(), VK_ESCAPE); });
    // The key goes to the edit, not to the button: the form has to find the button with Cancel set
    // and take the mrCancel from it.
    EXPECT_EQ(form.ShowModal(), mrCancel);

    // A result set by code.
    QueueModalAnswer([&](const TModalWindow&) { form.SetModalResult(mrYes); });
    EXPECT_EQ(form.ShowModal(), mrYes);

    // An answer that leaves the form open: it closes as cancelled.
    QueueModalAnswer([&](const TModalWindow&) {});
    EXPECT_EQ(form.ShowModal(), mrCancel);
    // One OnShow for each of the four ShowModal calls, so the event comes at every showing and not
    // just at the first.
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(QueuedModalAnswers(), 0u);
}

// Without an answer the headless form ends as cancelled, and OnShow does not run, so work done in
// that handler is skipped too.
TEST(Forms, HeadlessWithoutAnAnswerAModalFormIsCancelledUnshown) {
    Automation automation(true);
    TForm form(nullptr);
    int shown = 0;
    form.OnShow = [&](TObject*) { ++shown; };
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(shown, 0);
    // With an answer it runs as usual.
    QueueModalAnswer([&](const TModalWindow&) { form.SetModalResult(mrOk); });
    // Headless alone does not suppress the form: a queued answer makes it run with OnShow, which
    // brings the count from 0 to 1.
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(shown, 1);
}

// The minimum size and the centring both take effect over bounds that were set before the form is
// shown.
TEST(Forms, MinimumSizeAndCentring) {
    TForm owner(nullptr);
    owner.SetBounds(100, 100, 600, 400);
    // The owner is shown first so that it has its place and frame on the screen when the other
    // form is centred on it.
    owner.Show();
    TForm form(&owner);
    form.Constraints.MinWidth = 240;
    form.Constraints.MinHeight = 212;
    form.Position = poOwnerFormCenter;
    // The height of 200 is below the minimum of 212 and has to be raised, while the width of 300
    // is above 240 and may stay. The position 0, 0 gives way to the centring.
    form.SetBounds(0, 0, 300, 200);
    form.Show();
    EXPECT_EQ(form.Widget()->minimumSize(), QSize(240, 212));
    const QRect frame = owner.Widget()->frameGeometry();
    // Centred, give or take the window frame.
    EXPECT_NEAR(form.Widget()->geometry().center().x(), frame.center().x(), 3);
    EXPECT_NEAR(form.Widget()->geometry().center().y(), frame.center().y(), 3);
    EXPECT_GE(form.Height(), 212);
}

TEST(MessageBoxes, ButtonsDefaultsAndAnswers) {
    struct Case {
        uint32_t flags;
        std::vector<int> buttons;
        int byDefault;
    };
    // MB_DEFBUTTON2 and 3 count along the button list from one, so the second of Yes and No is
    // IDNO and the third of Yes, No and Cancel is IDCANCEL. A number beyond the list falls back to
    // the first button, as in the last row.
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, IDOK},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_RETRYCANCEL | MB_DEFBUTTON3, {IDRETRY, IDCANCEL}, IDRETRY}, // no third button
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxButtons(c.flags), c.buttons) << c.flags;
        EXPECT_EQ(MessageBoxDefault(c.flags), c.byDefault) << c.flags;
    }
    {
        // The inner scope ends headless mode before the answered boxes below.
        Automation headless(true);
        // With nobody to answer, a box returns its default button, here the second one, IDNO. A
        // form in the same position returns mrCancel.
        EXPECT_EQ(MessageBox(nullptr, u"Overwrite?", u"Report", MB_YESNO | MB_DEFBUTTON2), IDNO);
    }
    Automation automation;
    QueueModalAnswer([](const TModalWindow& w) {
        auto* box = qobject_cast<QMessageBox*>(w.window);
        // A failed ASSERT leaves only this answer, not the test. The box is then still open and is
        // closed as if no choice had been made, so the check on the returned button runs all the
        // same.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Overwrite?");
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageBox(nullptr, u"Overwrite?", u"Report", MB_YESNO), IDNO);
    // Closed without a choice: Cancel where there is one.
    QueueModalAnswer([](const TModalWindow&) {});
    EXPECT_EQ(MessageBox(nullptr, u"Go on?", u"Report", MB_OKCANCEL), IDCANCEL);
}

TEST(MessageBoxes, TheWindowsLayersBoxesBecomeThese) {
    Automation automation;
    // Until this is switched on, win::MessageBoxW is not bound to show a Qt box, and the queued
    // answer could stay unused.
    UseQtMessageBoxes();
    QueueModalAnswer([](const TModalWindow& w) {
        auto* box = qobject_cast<QMessageBox*>(w.window);
        ASSERT_NE(box, nullptr);
        // The third argument of the call is the caption and arrives as the window's title.
        EXPECT_EQ(box->windowTitle(), "WinError");
        box->button(QMessageBox::Retry)->click();
    });
    EXPECT_EQ(win::MessageBoxW(nullptr, u"Disk full", u"WinError", MB_RETRYCANCEL), IDRETRY);
    // The switch is not tied to this test's scope, so it is put back by hand for the tests that
    // follow.
    UseQtMessageBoxes(false);
    EXPECT_EQ(QueuedModalAnswers(), 0u);
}

// A long name in an error box, as a failed save shows it: the name of words
// and the file's path (one word without blanks) are shown whole, each line
// within the box's text, the words broken only at blanks and the path only
// where a line is full.
TEST(MessageBoxes, ALongNameIsBrokenAtBlanksAndOnlyWhereItMust) {
    // Gives 26 words, Walls0ByStorey to Walls25ByStorey, 405 characters with the blanks: far more
    // than one line of the box can hold.
    QString words;
    for (int i = 0; words.size() < 400; ++i)
        words += (i ? " " : "") + QString("Walls%1ByStorey").arg(i);
    // Underscores in place of the blanks leave the path with no place to break, so it can only be
    // cut where a line is full.
    const QString path = "/home/user/reports/" + QString(words).replace(' ', '_') + ".xlsx";
    const QString text =
        "The file could not be saved.\r\n\r\nTemplate " + words + "\r\nFile " + path;
    Automation automation;
    // Lines, width and font are copied out of the label while the box is up, because its widgets
    // cannot be relied on after MessageBox returns.
    QStringList lines;
    int textWidth = 0;
    QFont font;
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* box = qobject_cast<QMessageBox*>(w.window);
        ASSERT_NE(box, nullptr);
        // This is the object name Qt itself gives to the text label inside a QMessageBox.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // The line breaks are looked for in the text itself, so wrapping done by the label while
        // painting would not count here.
        lines = label->text().split('\n');
        textWidth = label->contentsRect().width();
        font = label->font();
        // The box stays on the screen.
        EXPECT_LE(box->width(), box->screen()->availableGeometry().width());
        box->accept();
    });
    MessageBox(nullptr, text.toStdU16String(), u"Report", MB_OK | win::MB_ICONERROR);
    ASSERT_GT(textWidth, 0);
    const QFontMetrics metrics(font);
    QString shown;
    for (const QString& line : lines) {
        // Measured with the label's own font; another font would make the comparison with the
        // label's width meaningless.
        EXPECT_LE(metrics.horizontalAdvance(line), textWidth) << line.toStdString();
        // The blank keeps the last word of a line apart from the first of the next. A word cut in
        // two would thus show up as two pieces and not be found whole below.
        shown += line + " ";
    }
    // Every word of the name stands whole in one line.
    const QStringList shownWords = shown.split(' ', Qt::SkipEmptyParts);
    for (const QString& word : words.split(' '))
        EXPECT_TRUE(shownWords.contains(word)) << word.toStdString();
    // The path's pieces make the path again, and there are no more of them
    // than its width needs.
    int first = -1;
    // Matches only a line where "File " is followed directly by its text, and the index stays -1
    // when there is none. The opening sentence does not match, since it begins with "The".
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith("File ")) first = i;
    ASSERT_GE(first, 0);
    QString joined;
    for (int i = first; i < lines.size(); ++i)
        joined += lines[i];
    // Blanks are dropped because the one after "File" is part of the label and not of the path, so
    // the expected text is "File" and the path with nothing between them.
    EXPECT_EQ(QString(joined).remove(' '), "File" + path);
    // The division rounds down, so one is added: a text 1000 wide in a label of 300 needs 1000 /
    // 300 + 1 = 4 lines. The check allows one line more, as a cut cannot always use the full
    // width.
    const int needed = metrics.horizontalAdvance(joined) / textWidth + 1;
    EXPECT_LE(lines.size() - first, needed + 1);
}

TEST(FileDialogs, FiltersAndAnAnsweredSaveDialog) {
    // The filter text alternates descriptions and patterns, split at "|". Patterns joined by ";"
    // become blank-separated ones in brackets, the form Qt expects.
    EXPECT_EQ(TOpenDialog::QtFilters(u"Workbook|*.xlsx|Text|*.csv;*.txt"),
              (QStringList{"Workbook (*.xlsx)", "Text (*.csv *.txt)"}));
    // Patterns the description shows already are not shown twice.
    EXPECT_EQ(TOpenDialog::QtFilters(u"IFC models (*.ifc)|*.ifc|Text (*.csv *.txt)|*.csv;*.txt|"
                                     u"Models (IFC)|*.ifc"),
              (QStringList{"IFC models (*.ifc)", "Text (*.csv *.txt)", "Models (IFC) (*.ifc)"}));
    EXPECT_TRUE(TOpenDialog::QtFilters(u"").isEmpty());

    TempDir dir;
    Automation automation;
    TSaveDialog save;
    save.Filter = u"Workbook|*.xlsx|Text|*.csv";
    // FilterIndex counts from one, so 2 selects the Text filter and not a third one.
    save.FilterIndex = 2;
    save.DefaultExt = u"csv";
    save.InitialDir = FromQString(QString::fromStdString(dir.path().string()));
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* d = qobject_cast<QFileDialog*>(w.window);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->selectedNameFilter(), "Text (*.csv)");
        // The name is given without an extension; DefaultExt supplies it, and the dialog comes
        // back with report.csv.
        d->selectFile(QString::fromStdString((dir.path() / "report").string()));
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName,
              FromQString(QString::fromStdString((dir.path() / "report.csv").string())));
    EXPECT_EQ(save.FilterIndex, 2);
    {
        Automation headless(true);
        EXPECT_FALSE(save.Execute()); // nobody to answer: cancelled
    }
}

// The names of the files of a folder opened by anyone while the watch was
// on (the folder's own openings aside).
std::vector<std::string> opened_files(int watch) {
    std::vector<std::string> names;
    // The buffer is read as inotify_event structures below and needs their alignment, which a
    // plain char array does not promise.
    alignas(inotify_event) char buffer[4096];
    // One read can bring several events. The watch is non-blocking, so once it is drained read
    // returns -1 and the loop ends instead of waiting.
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            // Events on the watched folder itself carry no name and are left out here.
            if (event->len > 0 && event->name[0]) names.emplace_back(event->name);
            // Events vary in size: len counts the name with its padding, so header plus len leads
            // to the next one.
            p += sizeof(inotify_event) + event->len;
        }
    return names;
}

// The open and save dialogs list a folder with a file whose name tells no
// type and a named pipe, drawing every icon and type, without opening
// either; typed "/proc/" into, they stay answerable and close on Esc.
TEST(FileDialogs, ListWithoutReadingAnyFileAndCloseOnEscapeAfterProc) {
    TempDir dir;
    // Without an extension the name says nothing about the type, which is just when a type lookup
    // would turn to the file's content.
    std::ofstream(dir.path() / "notes") << "plain words, no type in the name\n";
    // Opening a pipe for reading blocks until someone opens it for writing, so a dialog that tried
    // it could hang.
    ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch starts after both entries are made, so the test's own writing of the file is not
    // recorded.
    ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_OPEN | IN_ACCESS), 0);
    Automation automation;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        std::unique_ptr<TOpenDialog> dialog =
            save ? std::make_unique<TSaveDialog>() : std::make_unique<TOpenDialog>();
        dialog->InitialDir = FromQString(QString::fromStdString(dir.path().string()));
        // Both start as false, so an answer that stops at a failed ASSERT is also caught by the
        // checks after Execute.
        bool listed = false, closed = false;
        QueueModalAnswer([&](const TModalWindow& w) {
            auto* d = qobject_cast<QFileDialog*>(w.window);
            ASSERT_NE(d, nullptr);
            auto* model = d->findChild<QFileSystemModel*>();
            ASSERT_NE(model, nullptr);
            const QModelIndex folder = model->index(QString::fromStdString(dir.path().string()));
            QElapsedTimer waited;
            waited.start();
            // The pipe is listed only with the system files; the file is.
            const QModelIndex notes =
                model->index(QString::fromStdString((dir.path() / "notes").string()));
            // The model reads the folder on its own thread and takes the results in through
            // events, so the loop has to process them and not just sleep. Five seconds is the
            // limit for a listing that never comes.
            while (model->rowCount(folder) < 1 && waited.elapsed() < 5000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            listed = notes.isValid() && model->rowCount(folder) >= 1;
            // Everything the list shows: icons, types, the painted dialog.
            for (int row = 0; row < model->rowCount(folder); ++row) {
                (void)model->data(model->index(row, 0, folder), Qt::DecorationRole);
                (void)model->data(model->index(row, 2, folder), Qt::DisplayRole);
            }
            (void)d->grab();
            // A moment for the model's gathering thread.
            waited.restart();
            // An opening made late by that thread must reach the watch before the dialog closes,
            // so events run for another 300 ms.
            while (waited.elapsed() < 300)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            closed = file_dialog_probe::type_proc_then_escape(d);
        });
        EXPECT_FALSE(dialog->Execute());
        EXPECT_TRUE(listed);
        EXPECT_TRUE(closed);
    }
    // The watch is read once, after both dialogs, so a name in the list may come from either of
    // them.
    EXPECT_EQ(opened_files(watch), std::vector<std::string>{});
    close(watch);
}

TEST(ColorDialog, CustomColoursGoInAndComeBack) {
    Automation automation;
    TColorDialog dialog;
    dialog.Color = QColor(10, 20, 30);
    // One colour goes into slot 0, and the answer finds slot 1 white. A second colour set while
    // the dialog is up must then come back as well, but the white slots after it must not.
    dialog.CustomColors = {QColor(196, 215, 155)};
    QueueModalAnswer([](const TModalWindow& w) {
        auto* d = qobject_cast<QColorDialog*>(w.window);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(QColorDialog::customColor(0), QColor(196, 215, 155));
        EXPECT_EQ(QColorDialog::customColor(1), QColor(Qt::white));
        QColorDialog::setCustomColor(1, QColor(149, 179, 215));
        d->setCurrentColor(QColor(1, 2, 3));
        QMetaObject::invokeMethod(d, "accept");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Color, QColor(1, 2, 3));
    EXPECT_EQ(dialog.CustomColors,
              (std::vector<QColor>{QColor(196, 215, 155), QColor(149, 179, 215)}));

    // Cancelled: the colours stay as they were.
    QueueModalAnswer([](const TModalWindow& w) {
        // QColorDialog keeps its custom colours in static storage, so this change stands even
        // though the dialog is rejected. The red must still not be copied back into CustomColors.
        QColorDialog::setCustomColor(0, QColor(Qt::red));
        qobject_cast<QDialog*>(w.window)->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.CustomColors.size(), 2u);
    EXPECT_EQ(dialog.CustomColors[0], QColor(196, 215, 155));
}

// The program's words replace Qt's own on the dialog's caption, Cancel
// button, custom colour button and colour field labels; an empty word keeps
// Qt's.
TEST(ColorDialog, ItsWordsAreTheProgramsWhereItHasThem) {
    Automation automation;
    // Texts is static and shared by all colour dialogs, so the old words are kept and put back
    // once this dialog has closed.
    const TColorDialog::Words kept = TColorDialog::Texts;
    // The last word, for the custom colours label, is left empty, so Qt's own text is expected
    // there and the program's in the other four places.
    TColorDialog::Texts = {u"Kolor", u"Anuluj", u"Dodaj do kolorów", u"Kolory podstawowe", u""};
    TColorDialog dialog;
    QStringList labels, buttons;
    QString title;
    QueueModalAnswer([&](const TModalWindow& w) {
        title = w.window->windowTitle();
        // The texts are gathered while the dialog is up and compared after it has closed.
        for (QLabel* label : w.window->findChildren<QLabel*>())
            labels << label->text();
        for (QPushButton* button : w.window->findChildren<QPushButton*>())
            buttons << button->text();
        qobject_cast<QDialog*>(w.window)->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    TColorDialog::Texts = kept;
    EXPECT_EQ(title, "Kolor");
    EXPECT_TRUE(labels.contains("Kolory podstawowe")) << labels.join("|").toStdString();
    EXPECT_TRUE(labels.contains(QColorDialog::tr("&Custom colors")))
        << labels.join("|").toStdString();
    // tr gives Qt's label in the language in use, so the check does not depend on English.
    EXPECT_FALSE(labels.contains(QColorDialog::tr("&Basic colors")));
    EXPECT_TRUE(buttons.contains("Anuluj")) << buttons.join("|").toStdString();
    EXPECT_TRUE(buttons.contains("Dodaj do kolorów")) << buttons.join("|").toStdString();
}

TEST(ColorDialog, WithAlphaShownTheStartingColourKeepsItsAlpha) {
    Automation automation;
    TColorDialog dialog;
    dialog.ShowAlpha = true;
    // An alpha of 40 is far from the opaque 255, and QColor compares alpha too, so losing it on
    // the way in or out fails the test.
    dialog.Color = QColor(10, 20, 30, 40);
    QColor started;
    QueueModalAnswer([&started](const TModalWindow& w) {
        auto* d = qobject_cast<QColorDialog*>(w.window);
        ASSERT_NE(d, nullptr);
        started = d->currentColor();
        d->accept();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(started, QColor(10, 20, 30, 40));
    EXPECT_EQ(dialog.Color, QColor(10, 20, 30, 40));
}

TEST(Menus, PopupShowsTheItemsAndClicksTheChosenOneAfterClosing) {
    Automation automation;
    TForm form(nullptr);
    TPopupMenu popup(&form);
    auto* list = new TActionList(&form);
    auto* remove = new TAction(list);
    remove->Caption = u"&Delete";
    remove->ShortCut = TextToShortCut(u"Del");
    remove->Enabled = false;
    std::vector<std::string> clicks;
    // Makes an item owned by the popup and adds it at the end, so the order of the calls below is
    // the order in the menu.
    auto item = [&](const std::u16string& caption) {
        auto* i = new TMenuItem(&popup);
        i->Caption = caption;
        popup.Items()->Add(i);
        return i;
    };
    TMenuItem* copy = item(u"&Copy");
    copy->Default = true;
    copy->OnClick = [&](TObject*) { clicks.push_back("copy"); };
    item(u"-");
    TMenuItem* linked = item(u"");
    // The item has no caption of its own; it takes caption, shortcut and enabled state from the
    // action and is expected as "&Delete", a tab and "Del", greyed.
    linked->SetAction(remove);
    TMenuItem* hidden = item(u"Hidden");
    hidden->Visible = false;
    bool popped = false;
    popup.OnPopup = [&](TObject*) { popped = true; };

    QueueModalAnswer([&](const TModalWindow& w) {
        auto* menu = qobject_cast<QMenu*>(w.window);
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        // Four items give three entries: the invisible one is left out of the built menu, not
        // added as a hidden entry.
        ASSERT_EQ(actions.size(), 3);
        EXPECT_EQ(actions[0]->text(), "&Copy");
        EXPECT_TRUE(actions[0]->font().bold());
        EXPECT_TRUE(actions[1]->isSeparator());
        EXPECT_EQ(actions[2]->text(), "&Delete\tDel");
        EXPECT_FALSE(actions[2]->isEnabled());
        EXPECT_TRUE(clicks.empty());
        actions[0]->trigger();
        // Triggering an action from code does not close a QMenu, so the answer closes it to let
        // Popup return.
        menu->close();
    });
    popup.Popup(10, 10);
    EXPECT_TRUE(popped);
    // The handler has run once by the time Popup returns, so the caller can rely on its effects.
    EXPECT_EQ(clicks, std::vector<std::string>{"copy"});
}

TEST(Menus, OwnerDrawnItemsPaintThemselves) {
    TPopupMenu popup(nullptr);
    popup.OwnerDraw = true;
    auto* item = new TMenuItem(&popup);
    item->Caption = u"Colour";
    item->OnMeasureItem = [](TObject*, TCanvas&, int& width, int& height) {
        width = 60;
        height = 12;
    };
    item->OnDrawItem = [](TObject*, TCanvas& canvas, const TRect& rect, bool) {
        canvas.Brush.Color = RGB(0, 128, 255);
        canvas.FillRect(rect);
    };
    popup.Items()->Add(item);
    TMenuItem* chosen = nullptr;
    // Builds the menu without running it, so no modal answer is needed and its widgets can be
    // examined directly.
    std::unique_ptr<QMenu> menu = popup.BuildMenu(&chosen);
    auto* action = qobject_cast<QWidgetAction*>(menu->actions().value(0));
    ASSERT_NE(action, nullptr);
    QWidget* widget = action->defaultWidget();
    EXPECT_EQ(widget->sizeHint(), QSize(60, 12));
    // The menu is never shown and so never laid out; the widget gets its measured size by hand
    // before it is painted into a picture.
    widget->resize(60, 12);
    const QImage image = widget->grab().toImage();
    // The middle of the 60 by 12 item, which the handler filled over its whole rectangle.
    EXPECT_EQ(pixel_color(image, 30, 6), RGB(0, 128, 255));
}

// Covers a sheet's life in the control: joining, becoming active, being laid out, losing its tab
// and being freed.
TEST(Pages, SheetsJoinThePageControlAndShowWhenActive) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    pages->SetAlign(alClient);
    pages->SetTabPosition(tpBottom);
    auto* columns = new TTabSheet(&form);
    columns->SetCaption(u"Columns");
    columns->SetPageControl(pages);
    auto* preview = new TTabSheet(&form);
    preview->SetCaption(u"Preview");
    preview->SetPageControl(pages);
    auto* frame = new TFrame(&form);
    frame->SetParent(preview);
    frame->SetAlign(alClient);
    std::vector<std::string> shown;
    preview->OnShow = [&](TObject*) { shown.push_back("preview"); };
    int changes = 0;
    pages->OnChange = [&](TObject*) { ++changes; };

    EXPECT_EQ(pages->PageCount(), 2);
    // The first sheet to join becomes active without being asked, and the second does not take
    // over from it.
    EXPECT_EQ(pages->ActivePage(), columns);
    EXPECT_EQ(preview->PageIndex(), 1);
    EXPECT_EQ(pages->Tabs()->tabText(1), "Preview");
    EXPECT_EQ(pages->Tabs()->tabPosition(), QTabWidget::South);
    pages->SetActivePage(preview);
    EXPECT_EQ(pages->ActivePage(), preview);
    EXPECT_EQ(shown, std::vector<std::string>{"preview"});
    // Switching from code raises OnChange once, besides the sheet's own OnShow.
    EXPECT_EQ(changes, 1);
    form.Show();
    EXPECT_EQ(frame->BoundsRect(), preview->ClientRect()); // the frame fills its sheet
    // The form is 400 wide, so more than 300 shows that the width came down through the page
    // control and the sheet to the frame.
    EXPECT_GT(frame->Width(), 300);
    // Hiding the tab keeps the sheet at index 0 in the control; only freeing it below brings the
    // count from 2 to 1.
    columns->SetTabVisible(false);
    EXPECT_FALSE(pages->Tabs()->isTabVisible(0));
    columns->Free();
    EXPECT_EQ(pages->PageCount(), 1);
}

} // namespace forms_test

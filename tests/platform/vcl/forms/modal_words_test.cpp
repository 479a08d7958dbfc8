/*
 * Answers modal windows with lists of words instead of callbacks, as a script would. Each test
 * queues its words first and then opens the window, whose result shows how they were understood:
 * as a button to click, a result to give, files to choose or a picture to save. Words wait in a
 * queue of their own, behind the callbacks of QueueModalAnswer, and each window uses up one list.
 */
#include "platform/vcl/forms/modal_words.h"

#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <string>

#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/messages/qt_strings.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/temp_dir.h"

namespace {

// A failed ASSERT returns from this helper only; the calling test goes on and opens its window
// without an answer.
void queue(const QStringList& words) {
    std::string error;
    ASSERT_TRUE(QueueModalAnswerWords(words, error)) << error;
}

} // namespace

TEST(ModalWords, FormsMessageBoxesAndMenusAnswerInWords) {
    TForm form(nullptr);
    auto* save = new TButton(&form);
    save->SetParent(&form);
    save->SetCaption(u"&Save");
    save->ModalResult = mrYes;
    auto* other = new TButton(&form);
    other->SetParent(&form);
    other->SetCaption(u"Other");
    other->ModalResult = mrNo;

    // Buttons are found by their caption without the "&" of the access key, so "Save" clicks
    // "&Save" and returns its mrYes.
    queue({"click", "Save"});
    EXPECT_EQ(form.ShowModal(), mrYes);
    // The form has no OK button, so this word gives the form the result itself and does not look
    // for a button.
    queue({"ok"});
    EXPECT_EQ(form.ShowModal(), mrOk);
    queue({"cancel"});
    EXPECT_EQ(form.ShowModal(), mrCancel);

    queue({"no"});
    EXPECT_EQ(MessageBox(nullptr, u"Save?", u"Report", MB_YESNOCANCEL), IDNO);
    queue({"click", "Yes"});
    EXPECT_EQ(MessageBox(nullptr, u"Save?", u"Report", MB_YESNOCANCEL), IDYES);

    TPopupMenu popup(&form);
    auto* item = new TMenuItem(&popup);
    item->Caption = u"&Copy";
    int copies = 0;
    item->OnClick = [&](TObject*) { ++copies; };
    popup.Items()->Add(item);
    queue({"click", "Copy"});
    popup.Popup(10, 10);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(QueuedModalAnswerWords(), 0u);
}

TEST(ModalWords, AnsweredFileDialogsAndTheOrderOfAnswers) {
    TempDir dir;
    const std::string a = (dir.path() / "a.xlsx").string(), b = (dir.path() / "b.xlsx").string();
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";
    TOpenDialog open;
    open.Filter = u"Workbook|*.xlsx";
    // Needed for the two paths below, which must come back in the order of the words.
    open.Options = ofAllowMultiSelect;
    queue({"file", QString::fromStdString(a), QString::fromStdString(b)});
    ASSERT_TRUE(open.Execute());
    ASSERT_EQ(open.Files.size(), 2u);
    EXPECT_EQ(open.Files[0], FromQString(QString::fromStdString(a)));
    EXPECT_EQ(open.Files[1], FromQString(QString::fromStdString(b)));

    TSaveDialog save;
    save.DefaultExt = u"csv";
    // The path has no extension, so DefaultExt applies to an answer in words as well and gives
    // out.csv.
    queue({"file", QString::fromStdString((dir.path() / "out").string())});
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName,
              FromQString(QString::fromStdString((dir.path() / "out.csv").string())));
    queue({"cancel"});
    EXPECT_FALSE(save.Execute());

    // The layer's own queued answers come first, then the words.
    TForm form(nullptr);
    // Queued before the callback but used after it: the first ShowModal gives mrAbort, the second
    // mrYes.
    queue({"yes"});
    QueueModalAnswer([](const TModalWindow& w) { w.form->SetModalResult(mrAbort); });
    EXPECT_EQ(form.ShowModal(), mrAbort);
    EXPECT_EQ(form.ShowModal(), mrYes);
}

// Refused are an empty list, an unknown word, a plain answer with a word too many, and click, file
// or grab with the wrong number of arguments.
TEST(ModalWords, WordsThatAreNoAnswerAreRefused) {
    for (const QStringList& words :
         {QStringList{}, QStringList{"maybe"}, QStringList{"ok", "now"}, QStringList{"click"},
          QStringList{"file"}, QStringList{"grab"}, QStringList{"grab", "a", "b"}}) {
        std::string error;
        EXPECT_FALSE(QueueModalAnswerWords(words, error)) << words.join(' ').toStdString();
        EXPECT_NE(error.find("not a dialog answer"), std::string::npos) << error;
    }
    // A refused list must leave nothing in the queue, or the next window would be answered by it.
    EXPECT_EQ(QueuedModalAnswerWords(), 0u);
}

// A picture of the window as it is shown, then the window is closed as
// cancelled.
TEST(ModalWords, AGrabSavesThePictureOfTheShownWindow) {
    TempDir dir;
    const QString path = QString::fromStdString((dir.path() / "form.png").string());
    TForm form(nullptr);
    // Setting the client size, not the outer one, makes the picture exactly 120 by 80, with no
    // window frame in it.
    form.SetClientWidth(120);
    form.SetClientHeight(80);
    form.SetColor(RGB(10, 200, 30));
    queue({"grab", path});
    EXPECT_EQ(form.ShowModal(), mrCancel);
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(120, 80));
    EXPECT_EQ(picture.pixelColor(60, 40), QColor(10, 200, 30));
}

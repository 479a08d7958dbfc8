// The library's message box: the type table (buttons, captions, results,
// default and cancel buttons), extra and replacement captions with their
// markers, Esc and the window's close button, the rows of buttons, the
// message lines, the icon, the don't-show-again check box, answers of the
// automation (queued and in words, headless), the boxes without buttons or
// text, and the box's accessible name.
#include "controls/qv_message_box.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "platform/vcl/forms/modal_words.h"
#include "platform/vcl/messages/qt_strings.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"

namespace qv_message_box_test {

// Queued answers cleared and the automation interactive for one test.
struct Automation {
    // The queue is emptied before the test too, so an answer left over by an earlier test can't
    // reach this test's first box.
    explicit Automation(bool headless = false) {
        ClearModalAnswers();
        SetHeadless(headless);
    }
    // Runs even when an ASSERT leaves the test early, so neither an unused answer nor the headless
    // setting carries over into the next test.
    ~Automation() {
        ClearModalAnswers();
        SetHeadless(false);
    }
};

// What the box showed, as the answer saw it.
struct Seen {
    // The captions, bounds and shields run parallel: entry i of each belongs to button i of the
    // form. They are appended to, so every box needs a fresh Seen.
    std::vector<std::u16string> captions;
    std::vector<TRect> bounds;
    // Positions in the form's button list, where -1 means that no button of the box has that role.
    int defaultIndex = -1, cancelIndex = -1, activeIndex = -1;
    std::vector<bool> shields;
    bool icon = false;
    size_t labels = 0;
    int messageWidth = 0;
    int labelHeight = 0, lineHeight = 0;
    // Vertical middles in pixels, each worked out from the control's own Top and Height.
    int labelMiddle = 0, iconMiddle = 0;
    bool checkVisible = false;
    TRect checkBounds;
    int buttonsHeight = 0;
    QString accessibleName;
    QAccessible::Role accessibleRole = QAccessible::NoRole;
};

// Takes any control and not just a button, because the active control of a form may be something
// else. A null pointer or a control that is no button of the box gives -1.
int index_of(const Tdlg_message& form, const TControl* control) {
    for (size_t i = 0; i < form.Buttons().size(); ++i)
        if (form.Buttons()[i] == control) return int(i);
    return -1;
}

// Queues an answer that notes what the box shows, then acts on it.
void answer(Seen& seen, std::function<void(Tdlg_message&)> act) {
    // The lambda holds a reference to seen and runs later, inside the modal call, so seen must
    // outlive the MessageBoxQV call that uses up the answer. The act is moved in, because the
    // caller's function object is gone by then.
    QueueModalAnswer([&seen, act = std::move(act)](const TModalWindow& w) {
        auto* form = dynamic_cast<Tdlg_message*>(w.form);
        // A failed ASSERT returns from this lambda only; the test body then carries on with its
        // own checks.
        ASSERT_NE(form, nullptr);
        for (TButton* b : form->Buttons()) {
            seen.captions.push_back(b->Caption());
            seen.bounds.push_back(b->BoundsRect());
            seen.shields.push_back(Tdlg_message::HasShield(b));
        }
        seen.defaultIndex = index_of(*form, form->DefaultButton());
        seen.cancelIndex = index_of(*form, form->CancelButton());
        seen.activeIndex = index_of(*form, form->ActiveControl());
        seen.icon = form->pnl_icon->Visible();
        seen.labels = form->Labels().size();
        seen.messageWidth = form->MessageWidth();
        // Relies on the box having at least one label, even for an empty message. The test of
        // boxes without text checks that it does.
        TLabel* first = form->Labels().front();
        seen.labelHeight = first->Height();
        seen.lineHeight = first->Label()->fontMetrics().height();
        // Halving an odd height drops half a pixel, so the test that compares the two middles
        // allows a difference of one.
        seen.labelMiddle = first->Top() + first->Height() / 2;
        seen.iconMiddle = form->image->Top() + form->image->Height() / 2;
        seen.checkVisible = form->check_dont_show->Visible();
        seen.checkBounds = form->check_dont_show->BoundsRect();
        seen.buttonsHeight = form->pnl_btns->Height();
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(form->Widget())) {
            seen.accessibleName = face->text(QAccessible::Name);
            seen.accessibleRole = face->role();
        }
        // Comes last, since the act normally closes the box and everything above has to be read
        // while it is still showing.
        act(*form);
    });
}

// The event goes straight to the button's widget, whatever may lie over it, so a click that
// succeeds here doesn't prove that the button can be reached by hand. An index out of range,
// including -1 turned into a huge size_t, makes at() throw.
void click_button(Tdlg_message& form, int index) {
    QTest::mouseClick(form.Buttons().at(size_t(index))->Widget(), Qt::LeftButton);
}

void press_escape(Tdlg_message& form) {
    x_keys::click(form.Widget(), Qt::Key_Escape);
}

// Turns each literal into an owned string, so the tables are compared by their text and not by
// pointer.
std::vector<std::u16string> captions(std::initializer_list<const char16_t*> list) {
    return std::vector<std::u16string>(list.begin(), list.end());
}

TEST(MessageBox, TheTypeTableGivesItsButtonsCaptionsAndResults) {
    Automation automation;
    // One row describes a box completely. Indices count the standard buttons first and then the
    // extra ones, so in a yes/no box the first extra button has index 2.
    struct Case {
        const char* what;
        int type;
        // Pieces separated by '|', one per extra button. The first extra button returns -1, the
        // second -2 and so on, whatever markers they carry.
        const char16_t* extra;
        // Pieces matched by position to the standard buttons. An empty piece keeps the standard
        // caption: "|Odmowa" leaves Tak alone and renames only Nie.
        const char16_t* replacements;
        std::vector<std::u16string> captions;
        // Entry i is what clicking button i must return; the length of the list also sets how many
        // times the row is run.
        std::vector<int> results;
        int defaultIndex, cancelIndex;
        // Left empty when the row has nothing to say about shields; the comparison is then
        // skipped.
        std::vector<bool> shields;
    };
    // A leading # makes a button the cancel button, $ the default one, and ~ gives it a shield,
    // read in that order. So in "$#Raz" the $ is taken, the # comes too late and stays in the
    // caption "#Raz". In "##Dwa" the first # is taken and the second is text. Where two buttons
    // carry the same marker the later one wins: "#$Raz|$Dwa" on a yes/no box puts the default on
    // index 3, and the # of Raz beats the one in the replacement "#Tak".
    const Case cases[] = {
        {"yes/no with a question",
         0x24,
         nullptr,
         nullptr,
         captions({u"Tak", u"Nie"}),
         {6, 7},
         0,
         1,
         {}},
        {"yes/no/cancel",
         3,
         nullptr,
         nullptr,
         captions({u"Tak", u"Nie", u"Anuluj"}),
         {6, 7, 2},
         0,
         2,
         {}},
        {"ok/cancel", 1, nullptr, nullptr, captions({u"OK", u"Anuluj"}), {6, 7}, 0, 1, {}},
        {"ok with two extras",
         0,
         u"Zapisz|Pomiń",
         nullptr,
         captions({u"OK", u"Zapisz", u"Pomiń"}),
         {6, -1, -2},
         0,
         0,
         {}},
        {"a replacement of the first",
         4,
         nullptr,
         u"Zgoda",
         captions({u"Zgoda", u"Nie"}),
         {6, 7},
         0,
         1,
         {}},
        {"a replacement of the second",
         4,
         nullptr,
         u"|Odmowa",
         captions({u"Tak", u"Odmowa"}),
         {6, 7},
         0,
         1,
         {}},
        {"markers",
         0,
         u"#Przerwij|$Dalej|~Administrator",
         u"",
         captions({u"OK", u"Przerwij", u"Dalej", u"Administrator"}),
         {6, -1, -2, -3},
         2,
         1,
         {false, false, false, true}},
        {"the last marked button wins",
         4,
         u"#$Raz|$Dwa",
         u"#Tak",
         captions({u"Tak", u"Nie", u"Raz", u"Dwa"}),
         {6, 7, -1, -2},
         3,
         2,
         {}},
        {"each marker is read once, in its order; one out of it is text",
         0,
         u"$#Raz|##Dwa|~$Trzy",
         nullptr,
         captions({u"OK", u"#Raz", u"#Dwa", u"$Trzy"}),
         {6, -1, -2, -3},
         1,
         2,
         {false, false, false, true}},
    };
    for (const Case& c : cases) {
        // A click closes the box, so each button needs a box of its own; what the box shows is
        // checked again every time.
        for (size_t i = 0; i < c.results.size(); ++i) {
            Seen seen;
            answer(seen, [i](Tdlg_message& form) { click_button(form, int(i)); });
            const int result =
                MessageBoxQV(u"Czy zapisać zmiany?", u"Pytanie", c.type, c.extra, c.replacements);
            EXPECT_EQ(result, c.results[i]) << c.what << ", button " << i;
            EXPECT_EQ(seen.captions, c.captions) << c.what;
            EXPECT_EQ(seen.defaultIndex, c.defaultIndex) << c.what;
            // The default button must also hold the focus when the box opens, so the same expected
            // index serves for both.
            EXPECT_EQ(seen.activeIndex, c.defaultIndex) << c.what << ": the default has the focus";
            EXPECT_EQ(seen.cancelIndex, c.cancelIndex) << c.what;
            if (!c.shields.empty()) {
                EXPECT_EQ(seen.shields, c.shields) << c.what;
            }
            // The second hex digit of the type selects the icon: 0x24 is the question icon 0x20
            // plus the yes/no buttons 4. The other rows have zero there and must show no icon.
            EXPECT_EQ(seen.icon, (c.type & 0xF0) == 0x20) << c.what;
        }
    }
}

TEST(MessageBox, EscAndClosingTheWindowChooseTheCancelButton) {
    Automation automation;
    struct Case {
        const char* what;
        int type;
        const char16_t* extra;
        bool close; // the window's close button rather than Esc
        int result;
    };
    // Both ways out must give the result of the cancel button. With "Raz|Dwa" that is still OK, so
    // 6; in "Raz|#Dwa" the marker moves it to the second extra button, so -2.
    const Case cases[] = {
        {"yes/no, closed", 0x24, nullptr, true, 7},
        {"yes/no, Esc", 0x24, nullptr, false, 7},
        {"yes/no/cancel, Esc", 3, nullptr, false, 2},
        {"ok with extras, Esc", 0, u"Raz|Dwa", false, 6},
        {"ok with extras, closed", 0, u"Raz|Dwa", true, 6},
        {"a # extra, Esc", 0, u"Raz|#Dwa", false, -2},
        {"a # extra, closed", 0, u"Raz|#Dwa", true, -2},
    };
    for (const Case& c : cases) {
        Seen seen;
        // Holding the row by reference is enough, because the answer is used up before this turn
        // of the loop ends.
        answer(seen, [&c](Tdlg_message& form) {
            if (c.close)
                form.Widget()->close();
            else
                press_escape(form);
        });
        EXPECT_EQ(MessageBoxQV(u"Tekst", u"Tytuł", c.type, c.extra), c.result) << c.what;
    }
}

TEST(MessageBox, ButtonsStandInRowsAndToTheRight) {
    Automation automation;
    {
        // Four buttons: two rows of two.
        Seen seen;
        answer(seen, [](Tdlg_message& form) { click_button(form, 3); });
        // Yes and No come first, so index 3 is B, the second extra button, which returns -2.
        EXPECT_EQ(MessageBoxQV(u"x", u"", 4, u"A|B"), -2);
        ASSERT_EQ(seen.bounds.size(), 4u);
        // The row may be shifted to the right when the box is wider than its buttons, so the lefts
        // are compared relative to a first button at 8.
        const int dx = seen.bounds[0].Left - 8;
        // Buttons are 100 wide and 25 high with gaps and margins of 8: the second column starts at
        // 8 + 100 + 8 = 116 and the second row at 8 + 25 + 8 = 41.
        const int lefts[] = {8, 116, 8, 116}, tops[] = {8, 8, 41, 41};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(seen.bounds[i].Left - dx, lefts[i]) << i;
            EXPECT_EQ(seen.bounds[i].Top, tops[i]) << i;
            EXPECT_EQ(seen.bounds[i].Height(), 25) << i;
            EXPECT_EQ(seen.bounds[i].Width(), 100) << i;
        }
        // The top of the second row, then 25 for its buttons and 8 for the bottom margin: 74 in
        // all.
        EXPECT_EQ(seen.buttonsHeight, 41 + 33);
    }
    {
        // Five buttons: a row of three and a centred row of two.
        Seen seen;
        answer(seen, [](Tdlg_message& form) { click_button(form, 4); });
        EXPECT_EQ(MessageBoxQV(u"x", u"", 3, u"A|B"), -2);
        ASSERT_EQ(seen.bounds.size(), 5u);
        // Three buttons with their gaps take 316 pixels and two take 208. Half the difference, 54,
        // is added to the margin of 8, so the short row starts at 62 and goes on at 170.
        const int lefts[] = {8, 116, 224, 62, 170}, tops[] = {8, 8, 8, 41, 41};
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(seen.bounds[i].Left, lefts[i]) << i;
            EXPECT_EQ(seen.bounds[i].Top, tops[i]) << i;
        }
    }
    {
        // A long message: the one button stands at the right; a long
        // caption widens its button and pushes the next one on.
        Seen seen;
        answer(seen, [](Tdlg_message& form) { click_button(form, 0); });
        MessageBoxQV(u"Wiadomość, której pierwsza linia jest długa, dłuższa niż przyciski", u"", 0,
                     u"Przycisk z bardzo, bardzo długim podpisem|B");
        ASSERT_EQ(seen.bounds.size(), 3u);
        // The row with a margin of 8 on both sides must fit in the message's width.
        EXPECT_EQ(seen.bounds[2].Right + 8 - seen.bounds[0].Left + 8 <= seen.messageWidth, true);
        EXPECT_GT(seen.bounds[1].Width(), 100);
        // The wide button keeps the usual gap of 8, so the next one starts after its real right
        // edge and not at a fixed column.
        EXPECT_EQ(seen.bounds[2].Left, seen.bounds[1].Right + 8);
        EXPECT_EQ(seen.bounds[2].Right + 8, seen.messageWidth) << "the row ends at the right";
    }
}

TEST(MessageBox, TheMessageDropsTrailingLinesAndWrapsLongOnes) {
    Automation automation;
    {
        Seen seen;
        answer(seen, [](Tdlg_message& form) { click_button(form, 0); });
        MessageBoxQV(u"Pierwsza\nDruga\n\n\n", u"", 0);
        // Each line of the message gets its own label; the empty lines at the end get none.
        EXPECT_EQ(seen.labels, 2u);
    }
    {
        Seen seen;
        answer(seen, [](Tdlg_message& form) { click_button(form, 0); });
        std::u16string line;
        // 240 characters without a line break, far more than fits in one line of the widest box.
        for (int i = 0; i < 40; ++i)
            line += u"słowo ";
        MessageBoxQV(line, u"", 0);
        EXPECT_EQ(seen.labels, 1u);
        // The width stops at 520 pixels or half the desktop, whichever is less: a desktop 800 wide
        // would give 400.
        EXPECT_EQ(seen.messageWidth, std::min(520, Screen()->DesktopRect().Width() / 2));
        // Wrapping happens inside the one label, so the line shows as a taller label and not as
        // more labels.
        EXPECT_GE(seen.labelHeight, 2 * seen.lineHeight) << "the line wraps";
    }
}

TEST(MessageBox, AShortMessageStandsLevelWithTheIconAndNoIconBitsHideIt) {
    Automation automation;
    // With a zero last digit these are boxes with a single OK button, one for each of the four
    // icons.
    for (int type : {0x10, 0x20, 0x30, 0x40}) {
        Seen seen;
        answer(seen, [](Tdlg_message& form) { click_button(form, 0); });
        MessageBoxQV(u"Krótko", u"", type);
        EXPECT_TRUE(seen.icon) << type;
        EXPECT_NEAR(seen.labelMiddle, seen.iconMiddle, 1) << type;
    }
    Seen seen;
    answer(seen, [](Tdlg_message& form) { click_button(form, 0); });
    // 0x50 is none of the four icon values, and the box must then hide the icon panel.
    MessageBoxQV(u"Krótko", u"", 0x50);
    EXPECT_FALSE(seen.icon);
}

TEST(MessageBox, TheDontShowCheckBoxIsStoredWhicheverButtonIsChosen) {
    Automation automation;
    for (bool check : {true, false}) {
        for (int button : {0, 1}) {
            Seen seen;
            answer(seen, [check, button](Tdlg_message& form) {
                // The click lands near the left edge, on the box itself and not on its caption.
                if (check)
                    QTest::mouseClick(form.check_dont_show->Widget(), Qt::LeftButton, {},
                                      QPoint(5, 10));
                click_button(form, button);
            });
            // Starts as the opposite of what is expected, so the check passes only if the box
            // really writes the value, for an unchecked box as well.
            bool dontShow = !check;
            EXPECT_EQ(MessageBoxQV(u"Tekst", u"", 4, u"", u"", &dontShow), 6 + button);
            EXPECT_EQ(dontShow, check);
            EXPECT_TRUE(seen.checkVisible);
            EXPECT_EQ(seen.checkBounds.Left, 9);
            // Centred in the height of the button row, for a check box 20 high. In a row 41 high
            // that gives (41 - 20) / 2 = 10.
            EXPECT_EQ(seen.checkBounds.Top, (seen.buttonsHeight - 20) / 2);
        }
    }
    Seen seen;
    answer(seen, [](Tdlg_message& form) { click_button(form, 0); });
    MessageBoxQV(u"Tekst", u"", 4);
    EXPECT_FALSE(seen.checkVisible) << "only with a place to store it";
}

// With a place to store it the check box stands at the left of the button
// row, its whole caption to be seen and clicked: the buttons right of it,
// the box as wide as both need, for one, two and three buttons and for two
// rows of them. A person's click at the middle of the check box reaches
// it, not a button over it.
TEST(MessageBox, TheDontShowCheckBoxStandsLeftOfTheButtonsInABoxWideEnoughForBoth) {
    Automation automation;
    // These types give one, two, three and, with the extras, five buttons.
    struct Case {
        int type;
        const char16_t* extra;
    } cases[] = {{0, u""}, {0x24, u""}, {3, u""}, {3, u"Jeden|Dwa"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Seen seen;
        // Filled in while the box is open, since the form can't be asked any more once
        // MessageBoxQV has returned.
        int clientWidth = 0, buttonsRight = 0, checkRight = 0;
        bool checkedByClick = false;
        bool captionShown = false;
        answer(seen, [&](Tdlg_message& form) {
            TCheckBox* check = form.check_dont_show;
            clientWidth = form.ClientWidth();
            checkRight = check->Left() + check->Width();
            for (TButton* b : form.Buttons())
                buttonsRight = std::max(buttonsRight, b->Left() + b->Width());
            // The check box's caption needs no more than its width.
            captionShown = check->Widget()->sizeHint().width() <= check->Width();
            // The pixels of the button row where the check box stands are
            // the check box's own.
            form.Widget()->repaint();
            // Both grabs are converted to one format, so that pixels of the panel and of the check
            // box can be compared directly.
            const QImage row =
                form.pnl_btns->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The check box is drawn alone here; a button covering it would show in the panel's
            // picture but not in this one.
            const QImage own =
                check->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int same = 0, all = 0;
            for (int y = 0; y < own.height(); ++y)
                for (int x = 0; x < own.width(); ++x, ++all)
                    same += own.pixel(x, y) == row.pixel(check->Left() + x, check->Top() + y);
            // More than 97 pixels in 100 must agree: of 4000, at least 3881. An empty picture
            // fails too, since 0 is not greater than 0.
            EXPECT_GT(same * 100, all * 97) << same << " of " << all;
            // A click in the middle of the caption, where a person aims.
            const QPoint middle(check->Left() + check->Width() / 2,
                                check->Top() + check->Height() / 2);
            // Looks up the topmost child at that point, as a real click would, where click_button
            // would bypass whatever covers the target.
            QWidget* hit = form.pnl_btns->Widget()->childAt(middle);
            ASSERT_NE(hit, nullptr);
            QTest::mouseClick(hit, Qt::LeftButton, {},
                              hit->mapFrom(form.pnl_btns->Widget(), middle));
            QApplication::processEvents();
            checkedByClick = check->Checked();
            // If the click hit a button after all, the box is already closing and must not be
            // clicked a second time. Otherwise the first button ends it with 6.
            if (form.Widget()->isVisible()) click_button(form, 0);
        });
        bool dontShow = false;
        EXPECT_EQ(MessageBoxQV(u"Tekst", u"", c.type, c.extra, u"", &dontShow), 6)
            << "the click reached a button";
        EXPECT_TRUE(checkedByClick);
        // Ticking the box must also reach the caller's variable, which began as false.
        EXPECT_TRUE(dontShow);
        ASSERT_TRUE(seen.checkVisible);
        EXPECT_EQ(seen.checkBounds.Left, 9);
        EXPECT_TRUE(captionShown);
        for (const TRect& b : seen.bounds)
            EXPECT_GE(b.Left, checkRight + 8) << "a button over the check box";
        EXPECT_GE(clientWidth, buttonsRight + 8) << "the box cuts the buttons";
    }
}

TEST(MessageBox, TheHostsWordsAnswerIt) {
    struct Case {
        const char* what;
        // The first word is the action; "click" is followed by the caption of the control to be
        // clicked.
        QStringList words;
        int type;
        int result;
    };
    // The words go by the button's role and not by its caption: "cancel" gives 2 in a
    // yes/no/cancel box but 6 in a box with OK alone, where OK is the cancel button as well.
    const Case cases[] = {
        {"click", {"click", "Nie"}, 0x24, 7},
        {"yes", {"yes"}, 0x24, 6},
        {"no", {"no"}, 3, 7},
        {"cancel", {"cancel"}, 3, 2},
        {"ok", {"ok"}, 1, 6},
        {"ok of an extra-only box", {"cancel"}, 0, 6},
    };
    for (const Case& c : cases) {
        Automation automation;
        std::string error;
        ASSERT_TRUE(QueueModalAnswerWords(c.words, error)) << error;
        EXPECT_EQ(MessageBoxQV(u"Tekst", u"", c.type), c.result) << c.what;
        // The box must have taken its answer, or the words would go to the next box.
        EXPECT_EQ(QueuedModalAnswerWords(), 0u);
    }
    {
        // The check box clicked by its caption: the box then closes as by Esc.
        Automation automation;
        std::string error;
        ASSERT_TRUE(QueueModalAnswerWords(
            QStringList{"click", ToQString(GetLocalizationText(TextId::check_dont_show_again))},
            error));
        bool dontShow = false;
        // Ticking the check box doesn't end the box. It is then closed by the cancel button, here
        // Nie, hence 7, and the tick is stored all the same.
        EXPECT_EQ(MessageBoxQV(u"Tekst", u"", 0x24, u"", u"", &dontShow), 7);
        EXPECT_TRUE(dontShow);
    }
    {
        // Headless with no answer: the cancel button, nothing shown.
        Automation automation(true);
        EXPECT_EQ(MessageBoxQV(u"Tekst", u"", 3), 2);
        // Headless boxes follow the markers too: #Stop takes the cancel role from OK, so the
        // result is -1 and not 6.
        EXPECT_EQ(MessageBoxQV(u"Tekst", u"", 0, u"#Stop"), -1);
    }
}

TEST(MessageBox, ABoxWithoutButtonsOrTextIsStillAnswerable) {
    Automation automation;
    // The last hex digit of these types stands for no set of buttons. The box must then supply an
    // OK button that returns 6, with or without an icon, as 0x42 shows.
    for (int type : {2, 5, 6, 15, 0x42}) {
        Seen seen;
        answer(seen, [](Tdlg_message& form) { click_button(form, 0); });
        EXPECT_EQ(MessageBoxQV(u"Tekst", u"", type), 6) << type;
        EXPECT_EQ(seen.captions, captions({u"OK"})) << type;
    }
    {
        // Extra buttons alone: the last is the cancel button.
        Seen seen;
        answer(seen, press_escape);
        // With extra buttons present no OK is added, so the box holds just these two.
        EXPECT_EQ(MessageBoxQV(u"Tekst", u"", 2, u"Raz|Dwa"), -2);
        EXPECT_EQ(seen.captions, captions({u"Raz", u"Dwa"}));
    }
    for (const char16_t* text : {u"", u"\n\n"}) {
        Seen seen;
        answer(seen, press_escape);
        EXPECT_EQ(MessageBoxQV(text, u"", 4), 7);
        // Dropping the trailing empty lines must stop short of the last label, even when nothing
        // but line breaks was given.
        EXPECT_EQ(seen.labels, 1u);
        EXPECT_GT(seen.labelHeight, 0);
    }
    Seen seen;
    answer(seen, press_escape);
    // Null texts count as empty ones; Esc then picks the second button of the ok/cancel box, which
    // returns 7.
    EXPECT_EQ(MessageBoxQV(nullptr, nullptr, 1, nullptr, nullptr), 7);
}

TEST(MessageBox, AReaderHearsTheWholeMessageAsAWindow) {
    Automation automation;
    Seen seen;
    answer(seen, [](Tdlg_message& form) { click_button(form, 0); });
    MessageBoxQV(u"Pierwsza linia\nDruga linia", u"Uwaga", 0x40);
    // The name is the whole text with its line break, although each line is shown by a label of
    // its own.
    EXPECT_EQ(seen.accessibleName, QString("Pierwsza linia\nDruga linia"));
    EXPECT_EQ(seen.accessibleRole, QAccessible::Window);
}

// A colour given to Execute paints the form and the plain panels a caller
// put on it (nested ones too); the box's own panels keep their colour, in
// their property and their pixels.
TEST(MessageBox, AColourPaintsTheFormAndPlainPanelsNotTheBoxsOwn) {
    Automation automation;
    // Built directly and not through MessageBoxQV, so that panels can be added before it is shown
    // and its colours read afterwards.
    Tdlg_message form;
    auto* plain = new TPanel(&form);
    plain->SetParent(&form);
    plain->SetBounds(200, 4, 30, 20);
    auto* inner = new TPanel(&form);
    // The form owns the inner panel but its parent is the plain one, so the colour has to travel
    // down through the parents.
    inner->SetParent(plain);
    inner->SetBounds(2, 2, 10, 10);
    // A TColor keeps red in its lowest byte, while a Qt pixel keeps it in the highest of the
    // three: the same red is 0x0000FF here and 0xFF0000 in the picture.
    const TColor red = TColor(0x0000FF);
    const TColor own = form.pnl_btns->Color();
    // If the panels were red to begin with, the checks below could not tell whether the box had
    // left them alone.
    ASSERT_NE(own, red);
    // Most checks sit inside the answer and would be skipped silently if it never ran, so the test
    // notes that it did.
    bool shown = false;
    QueueModalAnswer([&](const TModalWindow& w) {
        shown = true;
        QApplication::processEvents();
        const QImage image = w.window->grab().toImage();
        // Converts a point of the control to the window's coordinates and masks off the alpha
        // byte, leaving 0xRRGGBB.
        const auto at = [&](TControl* c, int x, int y) {
            const QPoint p = c->Widget()->mapTo(w.window, QPoint(x, y));
            return int32_t(image.pixel(p) & 0xFFFFFF);
        };
        EXPECT_EQ(form.Color(), red);
        EXPECT_EQ(plain->Color(), red);
        EXPECT_EQ(inner->Color(), red);
        for (QV_Panel* p : {form.pnl_btns, form.pnl_main, form.pnl_message, form.pnl_icon,
                            form.pnl_space, form.pnl_line}) {
            EXPECT_EQ(p->Color(), own);
        }
        // The buttons start at 8, 8, so the point 2, 2 lies in the margin and shows the panel's
        // own background.
        EXPECT_NE(at(form.pnl_btns, 2, 2), 0xFF0000) << "red, as Qt writes it";
        EXPECT_NE(at(form.pnl_message, 2, 2), 0xFF0000);
        click_button(form, 0);
    });
    form.Execute(u"Tytuł", u"Tekst", 0x40, u"", u"", red);
    EXPECT_TRUE(shown);
}

TEST(MessageBox, SplittingKeepsEmptyPieces) {
    using V = std::vector<std::u16string>;
    EXPECT_EQ(Tdlg_message::SplitStringList(u"", u'|'), V{});
    // A separator at the end opens one more empty piece, so three separators give four pieces. The
    // empty string above is the exception: it gives no piece at all.
    EXPECT_EQ(Tdlg_message::SplitStringList(u"a||b|", u'|'), (V{u"a", u"", u"b", u""}));
    // The number says how many empty pieces are added, not how long the list becomes: two pieces
    // and three more make five.
    EXPECT_EQ(Tdlg_message::PrepareButtonNames(u"|x", 3), (V{u"", u"x", u"", u"", u""}));
}

} // namespace qv_message_box_test

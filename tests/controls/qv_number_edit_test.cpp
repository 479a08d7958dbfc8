// The number edit with real keys and focus on a shown form, under a German
// locale whose separators it must not take: the pattern formatting with the
// program's separators, typing with and without fractions, the range check
// with its tolerance and message, Esc skipping the check, the bare number
// while editing, Modified against ModifiedValue, and the limit message's
// language text checked before it is used as a format.
#include "controls/qv_number_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <clocale>
#include <string>
#include <vector>

#include "base/format_settings.h"
#include "controls/qv_message_box.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/messages/qt_strings.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"

namespace qv_number_edit_test {

// A German locale for Qt and, where the system has one, for the C library.
struct GermanLocale {
    // A default-constructed QLocale is a copy of the current default, and member initialisers run
    // before the constructor body, so this holds the locale from before the switch to German.
    QLocale before;
    // A null second argument only asks for the current setting. The answer is copied into a string
    // because later setlocale calls may overwrite the C library's buffer.
    std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    GermanLocale() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The spellings differ between systems, so they are tried in turn until one is accepted.
        // Where none is installed, LC_NUMERIC stays as it was and only Qt turns German.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_NUMERIC, name)) break;
    }
    ~GermanLocale() {
        QLocale::setDefault(before);
        std::setlocale(LC_NUMERIC, numeric.c_str());
    }
};

// The program's decimal separator for one test.
struct Separator {
    // Initialised before the constructor body writes the new separator. Nested instances therefore
    // unwind correctly: the inner one is destroyed first and puts back the outer one's value.
    char16_t before = FormatSettings.DecimalSeparator;
    explicit Separator(char16_t ds) { FormatSettings.DecimalSeparator = ds; }
    ~Separator() { FormatSettings.DecimalSeparator = before; }
};

// Queued answers outlive a single test, so they are dropped at both ends: none left from before
// can answer a box here, and none left here can answer a later one.
struct Automation {
    Automation() { ClearModalAnswers(); }
    ~Automation() { ClearModalAnswers(); }
};

// Focus changes take effect only in an active window, so the constructor waits for activation and
// not merely for the window to appear. It uses EXPECT because gtest's ASSERT macros return and
// cannot stand in a constructor.
struct ShownForm {
    TForm form{nullptr};
    ShownForm() {
        form.SetBounds(100, 100, 300, 200);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    }
    // The form is both owner and parent of the edit, so tests do not delete the pointer and must
    // not use it after the ShownForm is gone.
    QV_number_edit* number(int top) {
        auto* e = new QV_number_edit(&form);
        e->SetParent(&form);
        e->SetBounds(10, top, 120, 21);
        return e;
    }
    QV_line_edit* edit(int top) {
        auto* e = new QV_line_edit(&form);
        e->SetParent(&form);
        e->SetBounds(10, top, 120, 21);
        return e;
    }
};

std::string utf8(const std::u16string& s) {
    return ToQString(s).toStdString();
}

// Each character is narrowed to char for QTest, so only ASCII text can be typed this way.
void type(QWidget* widget, const std::u16string& text) {
    for (char16_t c : text)
        QTest::keyClick(widget, char(c));
}

// Focus handling may post further messages. Running the event loop here lets them arrive before
// the caller looks at the edit.
void focus(TWinControl* control) {
    control->SetFocus();
    QCoreApplication::processEvents();
}

// The texts of the message boxes shown, each answered with OK.
std::vector<std::u16string> answer_boxes(int count) {
    static std::vector<std::u16string> seen;
    seen.clear();
    for (int i = 0; i < count; ++i)
        QueueModalAnswer([](const TModalWindow& w) {
            if (auto* box = dynamic_cast<Tdlg_message*>(w.form)) {
                seen.push_back(box->MessageText());
                w.form->SetModalResult(mrOk);
            }
        });
    return seen;
}

TEST(NumberEdit, PatternsFormatWithTheProgramsSeparatorsNotTheLocales) {
    GermanLocale german;
    struct Case {
        std::u16string pattern;
        double value;
        std::u16string dot, comma;
    };
    // The two expected texts differ only in the decimal separator; the thousands are split by a
    // no-break space in both. Halves round away from zero (-2.5 gives -3, 3.25 gives 3.3), a value
    // that rounds to zero loses its sign (-0.001 gives 0.00), and "#" before the point shows no
    // leading zero (0.5 gives .5).
    const Case cases[] = {
        {u"0.########", 1.5, u"1.5", u"1,5"},
        {u"0.########", 2, u"2", u"2"},
        {u"0.00", 1.5, u"1.50", u"1,50"},
        {u"0.00", -0.001, u"0.00", u"0,00"},
        {u"#,##0.00", 1234567.891, u"1\u00A0234\u00A0567.89", u"1\u00A0234\u00A0567,89"},
        {u"#.##", 0.5, u".5", u",5"},
        {u"000", 7, u"007", u"007"},
        {u"0", -2.5, u"-3", u"-3"},
        {u"0.0 m", 3.25, u"3.3 m", u"3,3 m"},
        {u"0.########", 1e20, u"100000000000000000000", u"100000000000000000000"},
    };
    for (const Case& c : cases) {
        {
            // The inner block ends this setting before the comma is set, so the second one saves
            // the original separator and not the point.
            Separator dot(u'.');
            EXPECT_EQ(QV_number_edit::format_float(c.pattern, c.value), c.dot)
                << utf8(c.pattern) << " " << c.value;
        }
        Separator comma(u',');
        EXPECT_EQ(QV_number_edit::format_float(c.pattern, c.value), c.comma)
            << utf8(c.pattern) << " " << c.value;
    }
}

TEST(NumberEdit, WithoutTheSeparatorInTheRangeThereIsNoFraction) {
    GermanLocale german;
    Separator dot(u'.');
    ShownForm f;
    auto* number = f.number(10);
    number->set_value(1.5);
    EXPECT_EQ(number->Text(), u"1.5");
    // Reading the value also rewrites the text, from "1.5" to "1". The text has to be checked both
    // before and after this call, in that order.
    EXPECT_EQ(number->get_value(), 1) << "the fraction is cut when the text is read";
    EXPECT_EQ(number->Text(), u"1");
    focus(number);
    number->SetText(u"");
    type(number->Widget(), u"12,3.4");
    EXPECT_EQ(number->Text(), u"1234") << "separators are refused";
}

TEST(NumberEdit, TypedPointsBecomeTheSeparatorOnlyOnce) {
    GermanLocale german;
    Separator comma(u',');
    ShownForm f;
    auto* number = f.number(10);
    number->set_char_range(u"0123456789-,.");
    EXPECT_EQ(number->CharRange, u"0123456789-,.") << "the first ',' stays the separator";
    focus(number);
    number->SetText(u"");
    // Traced: "1", then the point is entered as ",", then "5"; the second point and the later
    // comma are refused because a separator is already there, so "2" and "7" simply follow, giving
    // "1,527".
    type(number->Widget(), u"1.5.2,7");
    EXPECT_EQ(number->Text(), u"1,527");
    EXPECT_DOUBLE_EQ(number->get_value(), 1.527);

    // The comma setting is still alive in this scope; this one goes on top of it. With the point
    // as separator it is the "," of the range that is replaced, so the range ends in two points.
    Separator dot(u'.');
    QV_number_edit other(nullptr);
    other.set_char_range(u"0123456789-,.");
    EXPECT_EQ(other.CharRange, u"0123456789-..");
}

TEST(NumberEdit, TheRangeIsCheckedOnLeavingWithItsTolerance) {
    GermanLocale german;
    Separator comma(u',');
    Automation automation;
    struct Case {
        std::u16string typed;
        bool accepted;
        std::u16string shown;   // after leaving (accepted) or while kept
        std::u16string message; // of the box, empty for none
    };
    // The upper limit gives way a little: 10,0000000000005 passes and is shown as 10. The lower
    // limit does not: even -0,0000000000000001 is refused. A refused entry falls back to 3, the
    // value set before typing, and the message gives the limit with six decimals.
    const Case cases[] = {
        {u"5", true, u"5", u""},
        {u"10", true, u"10", u""},
        {u"10,0000000000005", true, u"10", u""},
        {u"11", false, u"3", u"Zbyt duża wartość.\n\nMaksymalna wartość to 10,000000"},
        {u"-1", false, u"3", u"Zbyt mała wartość.\n\nMinimalna wartość to 0,000000"},
        {u"-0,0000000000000001", false, u"3",
         u"Zbyt mała wartość.\n\nMinimalna wartość to 0,000000"},
    };
    for (const Case& c : cases) {
        ShownForm f;
        auto* number = f.number(10);
        auto* other = f.edit(60);
        number->set_char_range(u"0123456789-,.");
        // Only the upper limit is set. The lower limit of 0 in the expected messages is the edit's
        // own starting value.
        number->Max = 10;
        number->set_value(3);
        focus(number);
        number->SetText(u"");
        type(number->Widget(), c.typed);
        // Static, so that the lambda below can use it without a capture. It lives through all
        // cases and must be cleared for each.
        static std::vector<std::u16string> seen;
        seen.clear();
        // The answer has to be queued before the focus moves, because the box opens while the edit
        // is being left and would otherwise wait for a user.
        if (!c.accepted)
            QueueModalAnswer([](const TModalWindow& w) {
                if (auto* box = dynamic_cast<Tdlg_message*>(w.form)) {
                    seen.push_back(box->MessageText());
                    w.form->SetModalResult(mrOk);
                }
            });
        focus(other);
        QCoreApplication::processEvents();
        const std::string name = utf8(c.typed);
        EXPECT_EQ(number->Text(), c.shown) << name;
        if (c.accepted) {
            EXPECT_TRUE(other->Focused()) << name;
            EXPECT_TRUE(seen.empty()) << name;
        } else {
            // The focus may come back only after further events, so this waits up to a second for
            // it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return number->Focused(); }, 1000))
                << "kept in the edit: " << name;
            // ASSERT, because the next line reads the first element and must not run on an empty
            // list.
            ASSERT_EQ(seen.size(), 1u) << name;
            EXPECT_EQ(seen[0], c.message) << name;
            EXPECT_DOUBLE_EQ(number->get_value(), 3) << name;
        }
    }
}

TEST(NumberEdit, WithoutLimitsAnyNumberPassesWhateverTheCheckHandlerAnswers) {
    ShownForm f;
    auto* number = f.number(10);
    auto* other = f.edit(60);
    // With run left true the edit does its own check, which passes without limits, and the
    // handler's false is overruled. With run set to false, further down, the handler's result is
    // final and the focus stays.
    number->OnPerformCheck = [](TObject*, bool& run, bool& result) {
        run = true;
        result = false;
    };
    focus(number);
    number->SetText(u"999");
    focus(other);
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(number->Text(), u"999");

    number->OnPerformCheck = [](TObject*, bool& run, bool& result) {
        run = false;
        result = false;
    };
    focus(number);
    focus(other);
    QCoreApplication::processEvents();
    EXPECT_TRUE(number->Focused()) << "the handler's own answer refuses";
}

TEST(NumberEdit, EscThenLeavingSkipsTheRangeCheck) {
    Automation automation;
    ShownForm f;
    auto* number = f.number(10);
    auto* other = f.edit(60);
    number->Max = 10;
    number->set_value(4);
    focus(number);
    number->SetText(u"");
    type(number->Widget(), u"50");
    // 50 is above the maximum of 10, yet no answer is queued for a box: Esc puts the 4 back, so
    // leaving has nothing to refuse and Modified stays false.
    x_keys::click(number->Widget(), Qt::Key_Escape);
    EXPECT_EQ(number->Text(), u"4");
    focus(other);
    QCoreApplication::processEvents();
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(number->Text(), u"4");
    EXPECT_FALSE(number->Modified);
}

TEST(NumberEdit, EditingShowsTheBareNumber) {
    GermanLocale german;
    Separator comma(u',');
    ShownForm f;
    auto* number = f.number(10);
    number->set_char_range(u"0123456789-,.");
    number->set_format(u"#,##0.00");
    number->set_value(1234.5);
    EXPECT_EQ(number->Text(), u"1\u00A0234,50");
    focus(number);
    // Entering the edit drops only the thousands separators; the two decimals of the format
    // remain.
    EXPECT_EQ(number->Text(), u"1234,50");
    EXPECT_DOUBLE_EQ(number->get_value(), 1234.5);
}

TEST(NumberEdit, ModifiedCountsDecimalsAndModifiedValueOnlyTheNumber) {
    GermanLocale german;
    Separator comma(u',');
    struct Case {
        std::u16string typed;
        bool modified, modifiedValue;
    };
    // Each case starts from "1,5". Changing it to "1,50" alters the text but not the number, "2"
    // alters both, and setting the same text again counts as no change.
    const Case cases[] = {
        {u"1,50", true, false},
        {u"2", true, true},
        {u"1,5", false, false},
    };
    for (const Case& c : cases) {
        ShownForm f;
        auto* number = f.number(10);
        auto* other = f.edit(60);
        number->set_char_range(u"0123456789-,.");
        number->set_format(u"0.00##");
        number->SetText(u"1,5");
        focus(number);
        number->SetText(c.typed);
        focus(other);
        EXPECT_EQ(number->Modified, c.modified) << utf8(c.typed);
        EXPECT_EQ(number->ModifiedValue, c.modifiedValue) << utf8(c.typed);
    }
}

TEST(NumberEdit, TheLimitTextIsCheckedBeforeItIsUsedAsAFormat) {
    Separator comma(u',');
    struct Case {
        std::u16string text;
        double limit;
        std::u16string message;
    };
    // A text with exactly one floating-point conversion has it replaced by the limit, with six
    // decimals whatever precision it asks for (%.2f with 2.5 gives 2,500000), and %% becomes a
    // single %. With no conversion, two of them, another type or a stray %, the text stays literal
    // and the number is appended after a blank.
    const Case cases[] = {
        {u"Max %lf", 10, u"Max 10,000000"},
        {u"Max %.2f!", 2.5, u"Max 2,500000!"},
        {u"100%% up to %g", 1, u"100% up to 1,000000"},
        {u"Max %s", 10, u"Max %s 10,000000"},
        {u"Max %d", 10, u"Max %d 10,000000"},
        {u"%lf and %lf", 1, u"%lf and %lf 1,000000"},
        {u"No number", 3, u"No number 3,000000"},
        {u"Trailing %", 3, u"Trailing % 3,000000"},
        {u"%n", 3, u"%n 3,000000"},
        {u"Huge %lf", 1e100, u"Huge 1,000000e+100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QV_number_edit::limit_message(c.text, c.limit), c.message) << utf8(c.text);
}

} // namespace qv_number_edit_test

#pragma once
// The number edit: a line edit (qv_line_edit.h) for one floating-point
// number.
//
// Outside the focus it shows the number formatted by Format (0 a digit
// always shown, # a digit shown when significant, . the decimal separator,
// , grouping); while focused, the bare number without grouping or blanks.
// Only the characters of CharRange may be typed; a typed "," or "." becomes
// the decimal separator, and a second separator is refused. Without the
// separator in CharRange the number has no fraction: reading a text cuts it
// at its first separator.
//
// The decimal and thousand separators are always the program's
// (FormatSettings), never those of the process's locale.
//
// Leaving checks the number against Min and Max (both 0: no limits): a
// number beyond a limit by no more than a relative 1e-13 is set to the
// limit; further out, a message names the limit and the user stays in the
// edit with the number of the visit's entry back. Esc skips the check.
// After an exit, Modified tells whether the number or its count of decimals
// changed and ModifiedValue whether the number changed.
#include <functional>
#include <string>

#include "controls/qv_line_edit.h"

// May replace the text a number is shown with.
using TFormatingEvent = std::function<void(TObject* sender, double value, std::u16string& text)>;
// runCheck false: `result` is the answer instead of the range check.
using TPerformCheckEvent = std::function<void(TObject* sender, bool& runCheck, bool& result)>;

class QV_number_edit : public QV_line_edit {
public:
    explicit QV_number_edit(TComponent* owner);

    double Min = 0;
    double Max = 0;
    bool ModifiedValue = false;
    TFormatingEvent OnFormat;
    TPerformCheckEvent OnPerformCheck;

    const std::u16string& Format() const { return format_; }
    // Stores the pattern and shows the number with it.
    void set_format(const std::u16string& format);
    bool is_format_stored() const { return format_ != u"0.########"; }
    double get_value();
    // Shows the number formatted (OnFormat may change the text).
    void set_value(double value);
    // Shows the number a text holds.
    void set_text(const std::u16string& text);
    // The number in a text (the shown text is cleaned on the way).
    double update_value(const std::u16string& text);
    // Keeps the part of a text that may be a number: without the decimal
    // separator in CharRange, the text ends after its first separator; the
    // characters outside CharRange go. The text is then shown.
    void remove_empty_places(std::u16string& text);
    // Whether the number may be accepted (see above).
    bool check_value();
    // The first "," (else the first ".") becomes the decimal separator.
    void set_char_range(const std::u16string& range);
    TAlignment Alignment() const { return alignment_; }
    void set_alignment(TAlignment alignment);

    void check_char_range(char16_t& key) override;
    void DoEnter() override;
    void DoExit() override;

    // The text of a limit message: the language text with its one number
    // conversion filled in; a text that does not have exactly one is shown
    // as it is, the number appended.
    static std::u16string limit_message(const std::u16string& text, double limit);
    // FormatFloat of the pattern with the program's separators.
    static std::u16string format_float(const std::u16string& pattern, double value);

protected:
    void exit_refused() override { return_contents(); }

private:
    void show_limit(const char* key, double limit);
    double entryValue_ = 0;
    double currentValue_ = 0;
    int entryDecimals_ = 0;
    int currentDecimals_ = 3;
    std::u16string format_ = u"0.########";
    TAlignment alignment_ = taRightJustify;
};

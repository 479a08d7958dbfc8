#pragma once
// The other editing controls over their Qt widgets: the memo (lines of text,
// word wrap, Enter and Tab kept or passed on, its alignment, the most the
// user may type and its scroll bars), the spin edit (a whole number
// between MinValue and MaxValue) and the date picker (a date with a calendar
// drop-down). Their OnChange follows every change, by the user or by code.
#include <QDateEdit>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <string>

#include "platform/vcl/controls/control.h"
#include "platform/vcl/controls/std_controls.h"

// Which scroll bars a memo shows (always, whether needed or not).
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* owner);
    QPlainTextEdit* Memo() const { return static_cast<QPlainTextEdit*>(Widget()); }
    std::u16string Text() const;
    void SetText(const std::u16string& text);
    int LineCount() const { return Memo()->document()->blockCount(); }
    std::u16string Line(int index) const;
    bool WordWrap() const;
    void SetWordWrap(bool value);
    bool ReadOnly() const { return Memo()->isReadOnly(); }
    void SetReadOnly(bool value) { Memo()->setReadOnly(value); }
    // How the lines stand between the edges (left by default).
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // The most characters the user can type or paste (0: no limit); text
    // set by code is not cut.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value) { maxLength_ = value < 0 ? 0 : value; }
    // The scroll bars shown; until they are set, each shows as needed (and
    // ScrollBars reads ssNone).
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    // Enter makes a new line (else it goes on to the form); Tab is typed
    // (else it moves the focus).
    bool WantReturns = true;
    bool WantTabs() const { return !Memo()->tabChangesFocus(); }
    void SetWantTabs(bool value) { Memo()->setTabChangesFocus(!value); }
    // The selection is not shown while the memo has no focus (it is kept).
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    TNotifyEvent OnChange;
    // Every change of the text, by the user or by code: OnChange here.
    virtual void Change();
    bool HandleEvent(QEvent* event) override;
    // A key that would type or paste more than MaxLength allows: what fits
    // goes in and true (the key is used up); false for any other key.
    bool LimitTyping(QKeyEvent* event);

private:
    TAlignment alignment_ = taLeftJustify;
    int maxLength_ = 0;
    TScrollStyle scrollBars_ = ssNone;
    bool hideSelection_ = false;
};

class TSpinEdit : public TWinControl {
public:
    explicit TSpinEdit(TComponent* owner);
    QSpinBox* SpinBox() const { return static_cast<QSpinBox*>(Widget()); }
    int Value() const { return SpinBox()->value(); }
    void SetValue(int value) { SpinBox()->setValue(value); }
    int MinValue() const { return SpinBox()->minimum(); }
    int MaxValue() const { return SpinBox()->maximum(); }
    void SetRange(int minValue, int maxValue) { SpinBox()->setRange(minValue, maxValue); }
    TNotifyEvent OnChange;
};

// A date as day, month and year.
struct TDate {
    int Year = 1899, Month = 12, Day = 30;
    bool operator==(const TDate&) const = default;
};

class TDateTimePicker : public TWinControl {
public:
    explicit TDateTimePicker(TComponent* owner);
    QDateEdit* DateEdit() const { return static_cast<QDateEdit*>(Widget()); }
    TDate Date() const;
    // False (and no change) for a date that does not exist.
    bool SetDate(const TDate& date);
    std::u16string Text() const;
    TNotifyEvent OnChange, OnCloseUp;
};

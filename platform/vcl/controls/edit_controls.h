#pragma once
// The other editing controls over their Qt widgets: the memo (lines of text,
// word wrap, Enter and Tab kept or passed on), the spin edit (a whole number
// between MinValue and MaxValue) and the date picker (a date with a calendar
// drop-down). Their OnChange follows every change, by the user or by code.
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <string>

#include "platform/vcl/controls/control.h"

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
    // Enter makes a new line (else it goes on to the form); Tab is typed
    // (else it moves the focus).
    bool WantReturns = true;
    bool WantTabs() const { return !Memo()->tabChangesFocus(); }
    void SetWantTabs(bool value) { Memo()->setTabChangesFocus(!value); }
    TNotifyEvent OnChange;
    // Every change of the text, by the user or by code: OnChange here.
    virtual void Change();
    bool HandleEvent(QEvent* event) override;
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

#pragma once
// The library's date picker: the edit family's behaviour in a reduced form.
// The active colour pair is put on at entry and the normal one at exit; the
// text is saved at every entry and written back by Esc (Aborted then); Enter
// moves to the next control of the dialog unless an editors grid takes it;
// Up and Down change the date part under the caret and never leave an
// in-cell editor. No overwrite typing and no character filter.
//
// Date texts: the picker shows, reads and writes its dates in the program's
// short date format (FormatSettings.ShortDateFormat: d, dd, m, mm, yy, yyyy
// and the characters between them as they stand), never in the formats of
// the process's locale. A two-digit year 00 to 59 is 2000 to 2059, 60 to 99
// is 1960 to 1999. The picker holds dates between MinDate and MaxDate (by
// default 1 January 1601 to 31 December 9999); a text or date outside that
// range, or one that is no date, leaves the date as it was.
#include <string>
#include <string_view>

#include "controls/qv_edit_family.h"
#include "controls/qv_grid_capability.h"
#include "platform/vcl/controls/edit_controls.h"

// A date as a text of a short date format; an empty text for a date that
// does not exist.
std::u16string format_short_date(const TDate& date, std::u16string_view format);
// A text of a short date format as a date; false (date unchanged) when the
// text does not follow the format or names no existing date.
bool parse_short_date(std::u16string_view text, std::u16string_view format, TDate& date);

class QV_date_picker : public TDateTimePicker, public QV_grid_editor {
public:
    explicit QV_date_picker(TComponent* owner);
    ~QV_date_picker() override;

    // Colours by index: 0 ColorNormFrgr, 1 ColorNormBkgr, 2 ColorActvFrgr,
    // 3 ColorActvBkgr; put on the control only at entry and exit.
    void set_color(int index, TColor color);
    TColor get_color(int index) const { return colors_[index]; }
    // Kept for the library's insert-mode switch; typing does not use it.
    bool InsertMode() const { return insertMode_; }
    void set_insert_mode(bool insert) { insertMode_ = insert; }
    int ComboHeight() const { return comboHeight_; }
    void set_combo_height(int height);
    // True after Esc, false again at the next entry.
    bool Aborted() const { return aborted_; }

    // The date in the program's short date format.
    std::u16string Text() const;
    // False, and the date unchanged, for a text that is not a date of the
    // format within the range.
    bool SetText(const std::u16string& text);
    bool SetDate(const TDate& date);
    TDate MinDate() const { return minDate_; }
    TDate MaxDate() const { return maxDate_; }
    // False (nothing changed) when min is after max or either is no date.
    bool SetDateRange(const TDate& min, const TDate& max);

    const std::u16string& SavedText() const { return saved_; }
    virtual void save_contents() { saved_ = Text(); }
    virtual void return_contents() { SetText(saved_); }
    void select_next() { edit_select_next(this); }
    QV_grid_capability& GridCapability() override { return grid_capability; }

    void DoEnter() override;
    void DoExit() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    // CB_SETITEMHEIGHT with index -1: the selection field's height (the
    // control 6 pixels higher for its frame).
    void WndProc(TMessage& message) override;

protected:
    void ApplyColor() override;
    QV_grid_capability grid_capability{this};

private:
    void applyColors(TColor fore, TColor back);
    bool inRange(const TDate& date) const;
    std::u16string saved_;
    int comboHeight_ = 15;
    bool aborted_ = false;
    TColor colors_[4];
    bool insertMode_ = true;
    TDate minDate_{1601, 1, 1};
    TDate maxDate_{9999, 12, 31};
};

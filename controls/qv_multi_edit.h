#pragma once
// The library's multi-line edit, with the edit family's behaviour of the
// line edits (qv_line_edit.h): colour pairs and border colours by focus, the
// inner button (F4), insert or overwrite typing, the text saved on entry and
// put back by Esc, its own OnExit that may refuse the exit, Enter moving to
// the next control, and the in-cell editor capability (as an in-cell editor
// it grows its grid's row as the text grows).
//
// Which keys stay in the text and which leave it:
// - Enter makes a new line with WantReturns; without it Enter moves on (to
//   the next control, or out of a grid's cell) and Ctrl+Enter makes the new
//   line. Ctrl+Enter always makes a new line.
// - With ArrowGoToNextCtrl off, Up and Down move the caret and Ctrl+Up and
//   Ctrl+Down leave a grid's cell; with it on, the other way round.
//
// FlushReturns: the text is read and written with every run of line breaks
// turned into one space and no white space at its end.
//
// OnExit is asked only after an entry: an exit refused by it keeps the edit
// entered (the next exit asks again); an exit with no entry before it does
// not ask. Every entry raises OnChange once.
#include <string>

#include "controls/qv_edit_family.h"
#include "controls/qv_grid_capability.h"
#include "controls/qv_insert_mode.h"
#include "controls/qv_line_edit.h"
#include "platform/vcl/controls/edit_controls.h"

class QV_multi_edit : public TMemo, public QV_grid_editor, public QV_insert_mode_edit {
public:
    explicit QV_multi_edit(TComponent* owner);
    ~QV_multi_edit() override;

    TExpandEvent OnExit;
    bool DefaultPopup = false;
    bool AutoSelect = true;
    // Off: plain Up and Down move the caret, Ctrl+Up and Ctrl+Down leave a
    // grid's cell; on: the other way round.
    bool ArrowGoToNextCtrl = false;
    bool FlushReturns() const { return flushReturns_; }
    // On: the current text is flushed at once.
    void set_flush_ret(bool flush);
    bool InsertMode() const { return insertMode_; }
    void set_insert_mode(bool insert) override { insertMode_ = insert; }
    bool Aborted() const { return aborted_; }
    // Set by an exit: whether the text differs from the one saved at entry.
    bool Modified = false;

    // Colours by index, as the line edits' (0 ColorNormFrgr ... 5
    // ColorActvBorder).
    void set_color(int index, TColor color);
    TColor get_color(int index) const { return colors_[index]; }
    QV_edit_button* Button() const { return button_; }
    bool get_show_button() const;
    void set_show_button(bool show);
    using TWinControl::Ctl3D;
    void SetCtl3D(bool value) override { TWinControl::SetCtl3D(value); }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);

    // The text, flushed with FlushReturns.
    std::u16string getText() const;
    void setText(const std::u16string& text);
    // Every run of CR and LF becomes one space; white space at the end goes.
    static void flush_return(std::u16string& text);

    const std::u16string& SavedText() const { return saved_; }
    virtual void save_contents() { saved_ = getText(); }
    virtual void return_contents() { setText(saved_); }
    virtual void select_next() { edit_select_next(this); }
    QV_grid_capability& GridCapability() override { return grid_capability; }

    void Update();
    void SetEditRect();
    void draw_border();
    void SetFocus() override;
    void DoEnter() override;
    void DoExit() override;
    void Change() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    bool HandleEvent(QEvent* event) override;
    void Resize() override;

protected:
    void ApplyColor() override;
    void Ctl3DChanged() override;
    QV_grid_capability grid_capability{this};

private:
    void applyFrame();
    void selectAllText();
    bool entered_ = false;
    std::u16string saved_;
    QV_edit_button* button_ = nullptr;
    TColor colors_[6];
    bool flushReturns_ = false;
    bool insertMode_ = true;
    bool saveOnEnter_ = true;
    bool aborted_ = false;
    TBorderStyle borderStyle_ = bsSingle;
    TShiftState keyShift_ = 0; // the shift state of the key being typed
};

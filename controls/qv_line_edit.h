#pragma once
// The single-line edits of the library and the small button inside edits.
//
// QV_standard_edit is the base of the edit family: two colour pairs (text
// and background) and two border colours for the normal and the active
// (focused) state; everything selected on entry (AutoSelect); Enter moving
// to the next control of the dialog; Ctrl+A selecting all; typing in insert
// or overwrite mode (InsertMode, the edit's own); a character range that
// limits what may be typed (CharRange); the contents saved on entry and put
// back by Esc (save_contents / return_contents, which QV_line_edit fills
// in); its own OnExit whose handler may keep the focus in the edit; and the
// in-cell editor capability through which an editors grid uses it.
//
// Entry and exit: the contents are saved at the first entry after a
// completed exit, so a user held in the edit by refused exits gets back,
// with Esc, the text of that first entry. A refused exit shows the edit
// again if it was hidden and gives it the focus back once the focus change
// under way is over.
//
// With Ctl3D off and a single border, the edit draws a one-pixel frame in
// ColorActvBorder while focused and ColorNormBorder otherwise; with Ctl3D on
// it has the style's sunken frame.
//
// QV_edit_button is the drop-down (EBT_COMBO) or picture (EBT_IMAGE) button
// that the edits keep at their right edge, hidden until ShowButton; F4
// clicks it.
#include <QPointer>
#include <string>

#include <functional>

#include "controls/qv_edit_family.h"
#include "controls/qv_grid_capability.h"
#include "controls/qv_insert_mode.h"
#include "platform/vcl/controls/speed_button.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/graphics/image_list.h"

enum EDIT_BUTTON_type { EBT_COMBO = 0, EBT_IMAGE = 1 };

class QV_edit_button;

// What the line and multi-line edits do alike with a key pressed, around
// their inherited key handling (`inherited`): a plain Insert asks the
// application to switch the insert mode and, when it does, goes no further
// (false); Ctrl+A selects the whole text; after the inherited handling, Esc
// puts back the contents saved on entry (`restore`), selects them and sets
// `aborted`. True when the key goes on to the edit's own keys.
bool edit_common_key_down(bool insertMode, WORD& key, TShiftState shift, bool& aborted,
                          const std::function<void()>& inherited,
                          const std::function<void()>& selectAll,
                          const std::function<void()>& restore);
// F4 presses the edit's button when it is shown and has a click handler.
void edit_button_key(WORD key, QV_edit_button* button);

class QV_edit_button : public TSpeedButton {
public:
    // Sits in the owning control, as wide as a vertical scroll bar, with the
    // hint "Show menu (F4)" of the library's texts.
    explicit QV_edit_button(TWinControl* owner);
    ~QV_edit_button() override;

    EDIT_BUTTON_type Type() const { return type_; }
    void set_type(EDIT_BUTTON_type type);
    TImageList* Images() const { return images_; }
    void set_images(TImageList* images);
    int ImageIndex() const { return imageIndex_; }
    void set_image_index(int index);

    // The buttons of the process: the themed look is there while one exists.
    static int m_ref_count;
    // The system's themed look is at hand (else the classic frame controls).
    static bool get_visual_styles_enabled();

    bool PaintsItself() const override { return true; }
    void Paint() override;
    // The button face, pressed or not, on (0, 0, Width, Height).
    void drawThemedButton(bool pressed);
    bool HandleEvent(QEvent* event) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void setHint();
    EDIT_BUTTON_type type_ = EBT_COMBO;
    TImageList* images_ = nullptr;
    int imageIndex_ = 0;
    bool hot_ = false;
};

class QV_standard_edit : public TEdit, public QV_grid_editor, public QV_insert_mode_edit {
public:
    explicit QV_standard_edit(TComponent* owner);
    ~QV_standard_edit() override;

    // The own exit event with a veto (the VCL one of the base is not raised).
    TExpandEvent OnExit;

    // Colours by index: 0 ColorNormFrgr, 1 ColorNormBkgr, 2 ColorActvFrgr,
    // 3 ColorActvBkgr, 4 ColorNormBorder, 5 ColorActvBorder.
    void set_color(int index, TColor color);
    TColor get_color(int index) const { return colors_[index]; }
    TColor ColorNormFrgr() const { return colors_[0]; }
    TColor ColorNormBkgr() const { return colors_[1]; }
    TColor ColorActvFrgr() const { return colors_[2]; }
    TColor ColorActvBkgr() const { return colors_[3]; }
    TColor ColorNormBorder() const { return colors_[4]; }
    TColor ColorActvBorder() const { return colors_[5]; }

    // Characters that may be typed; empty: any.
    std::u16string CharRange;
    bool InsertMode() const { return insertMode_; }
    void set_insert_mode(bool insert) override { insertMode_ = insert; }
    // True after Esc, false again at the next entry.
    bool Aborted() const { return aborted_; }
    // The right-click menu is the edit's own standard one, not PopupMenu.
    bool DefaultPopup = false;
    bool AutoSelect = true;

    QV_edit_button* Button() const { return button_; }
    bool get_show_button() const;
    void set_show_button(bool show);

    using TWinControl::Ctl3D;
    void SetCtl3D(bool value) override { TWinControl::SetCtl3D(value); }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);

    QV_grid_capability& GridCapability() override { return grid_capability; }

    // Clears a typed character outside CharRange (control characters up to
    // 127 always pass).
    virtual void check_char_range(char16_t& key);
    // Remembers the contents to restore later (nothing here).
    virtual void save_contents() {}
    // Puts back what save_contents remembered (nothing here).
    virtual void return_contents() {}
    // Moves the focus to the next control of the dialog.
    void select_next() { edit_select_next(this); }
    // The colours of the state (active while focused) on the control.
    void Update();
    // Places the inner button and keeps the text clear of it.
    void SetEditRect();
    // The border colour of the state, one pixel along the edges.
    void draw_border();

    // Focuses the edit when it sits on a form and can take the focus;
    // otherwise nothing.
    void SetFocus() override;
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void WndProc(TMessage& message) override;
    bool HandleEvent(QEvent* event) override;
    void Resize() override;

protected:
    void ApplyColor() override;
    void Ctl3DChanged() override;
    // An exit a handler refused, before the edit takes the focus back (the
    // number edit puts its saved text back here).
    virtual void exit_refused() {}
    // The next entry is the first of a visit (the contents are saved then).
    bool save_on_enter() const { return saveOnEnter_; }
    QV_grid_capability grid_capability{this};

private:
    void applyFrame();
    TColor colors_[6];
    bool insertMode_ = true;
    bool saveOnEnter_ = true;
    bool aborted_ = false;
    TBorderStyle borderStyle_ = bsSingle;
    QV_edit_button* button_ = nullptr;
};

// A standard edit that saves its text on entry and puts it back on Esc;
// Modified tells, after an exit, whether the text differs from the saved one.
class QV_line_edit : public QV_standard_edit {
public:
    explicit QV_line_edit(TComponent* owner) : QV_standard_edit(owner) {}
    void save_contents() override { saved_ = Text(); }
    void return_contents() override { SetText(saved_); }
    void DoExit() override;
    const std::u16string& SavedText() const { return saved_; }

private:
    std::u16string saved_;
};

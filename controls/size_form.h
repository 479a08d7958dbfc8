#pragma once
// The form bases of the library's own dialogs (the message box, the grid
// column chooser, the planning control's column dialog); the plug-in's
// windows derive from the framework's dialogs instead.
//
// TQVForm is a form that only adds constructors. TSizeForm adds:
// - a minimum client size, kept while the user drags the frame: the sizing
//   message (WM_SIZING) moves the dragged edge back, the other edge staying
//   where it is. Qt keeps the minimum as the window's least size, and a
//   window system that makes the window smaller still has its rectangle
//   corrected through the sizing message, the edge that moved taken as the
//   dragged one. The outer size is remembered at the last
//   construct_form or size_dxdy, so that a dialog moves its contents by the
//   change (size_dxdy);
// - element fonts for a design-update callback, copied from process-wide
//   defaults when the form is built (no callback is installed in the
//   plug-in, so the fonts stay null);
// - the insert mode of its edits, asked of the application once the form is
//   built: the message QV_MSG_INSERT_MODE goes to the application's message
//   hook with LParam 1, and the LParam the hook leaves says insert (not 0)
//   or overwrite (0); without a hook, or when the hook leaves the message
//   alone, the edits insert. The form keeps no mode of its own: it hands the
//   answer to every edit inside (set_insert_mode);
// - help with the active control: a control inside a hidden or disabled
//   control never becomes it.
//
// While the form's frame is dragged (from the window system's enter-size-move
// to its exit-size-move) is_window_sizing is true. GUI thread only.
#include <cstdint>

#include "controls/window_sizing.h"
#include "platform/vcl/forms/forms.h"

// The grids' font-table entry and text element (grids/grid_fonts.h): the form
// only keeps and passes pointers to them.
struct QV_FONT;
struct TEXT_ELEM;

// The message a form asks the application for its edits' insert mode with.
constexpr uint32_t QV_MSG_INSERT_MODE = 5028;

// The edge of the frame being dragged (the sizing message's WParam).
constexpr WPARAM WMSZ_LEFT = 1;
constexpr WPARAM WMSZ_RIGHT = 2;
constexpr WPARAM WMSZ_TOP = 3;
constexpr WPARAM WMSZ_TOPLEFT = 4;
constexpr WPARAM WMSZ_TOPRIGHT = 5;
constexpr WPARAM WMSZ_BOTTOM = 6;
constexpr WPARAM WMSZ_BOTTOMLEFT = 7;
constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;

// Which minimum: 0 the height, 1 the width (any other value selects none).
enum MIN_VALUE_type : int { MIN_VALUE_HEIGHT = 0, MIN_VALUE_WIDTH = 1 };

// The design callback: restyles a control with the element fonts of a form
// (screen: whether for the screen).
using QV_update_design_event = void (*)(TControl* control, bool screen, QV_FONT* screenFont,
                                        TEXT_ELEM* screenElement, QV_FONT* printerFont,
                                        TEXT_ELEM* printerElement);

// The font of a font table's entry that a text element names (both the
// grids' records, which this library only passes on).
using QV_element_font_event = const TFont* (*)(const QV_FONT* fonts, const TEXT_ELEM* element);

class TQVForm : public TForm {
public:
    // There are no form resources here: both build an empty form.
    explicit TQVForm(TComponent* owner);
    TQVForm(TComponent* owner, bool dummy);
};

class TSizeForm : public TQVForm {
public:
    // A form built in code, without an owner (the argument is not used).
    explicit TSizeForm(bool dummy);
    // A form of the library's dialogs, without an owner.
    TSizeForm();
    // The form the class-reference creation makes: no owner whatever is
    // given, and the element fonts are not copied (they stay null).
    explicit TSizeForm(TComponent* owner);

    // The defaults every form built afterwards copies (process-wide).
    static QV_FONT* m_stat_fnt_scr;
    static TEXT_ELEM* m_stat_elem_scr;
    static QV_FONT* m_stat_fnt_prnt;
    static TEXT_ELEM* m_stat_elem_prnt;
    static QV_update_design_event m_stat_update_design;
    static void set_default_elem_font(QV_update_design_event callback, QV_FONT* screenFont,
                                      TEXT_ELEM* screenElement, QV_FONT* printerFont,
                                      TEXT_ELEM* printerElement);
    // Reads a text element's font from its table; the grids' font unit
    // installs it with its tables (null until then).
    static QV_element_font_event m_stat_elem_font;

    // Copies the default element fonts into the form.
    void initialize();
    // The minimum client size; the outer size now becomes the last size.
    void construct_form(int minWidth, int minHeight);
    // One minimum; other selectors set nothing and read 0.
    void set_min_dimentions(int value, MIN_VALUE_type which);
    int get_min_dimentions(MIN_VALUE_type which) const;
    // Raises the outer width and height to the minimums where smaller.
    void reset_dimentions();
    // The change of the outer size since the last call (or construct_form),
    // after reset_dimentions; (0, 0) when unchanged.
    void size_dxdy(int& dx, int& dy);
    void set_elem_font(QV_FONT* screenFont, TEXT_ELEM* screenElement, QV_FONT* printerFont,
                       TEXT_ELEM* printerElement);
    QV_FONT* screen_font() const { return m_fnt_scr; }
    TEXT_ELEM* screen_element() const { return m_elem_scr; }
    QV_FONT* printer_font() const { return m_fnt_prnt; }
    TEXT_ELEM* printer_element() const { return m_elem_prnt; }
    // The font of the form's screen text element; null without element
    // fonts.
    const TFont* screen_element_font() const;

    // The design callback for the form; subclasses restyle their controls.
    virtual void update_design();
    // The design callback for one control (nothing without a callback).
    virtual void update_design_control(TControl* control);
    // Hands the insert mode to every edit inside the form.
    virtual void set_insert_mode(bool insert);

    // The next control in tab order that can take the focus.
    void SelectTabStopped(TWinControl* current, bool forward);
    // The active control of the form's form; null when there is none.
    TWinControl* get_active_control() const;
    // Makes the control the active control, unless it or a control it sits
    // in (up to its form) is hidden or disabled; null clears it.
    void set_active_control(TWinControl* control);

    // Asks the application for the insert mode, then the inherited step.
    void AfterConstruction() override;
    // update_design, then OnShow.
    void DoShow() override;
    void WndProc(TMessage& message) override;
    bool HandleEvent(QEvent* event) override;

private:
    // The sizing message: the proposed outer rectangle keeps the minimum,
    // the edge not dragged staying where it is.
    void form_sizing(WPARAM edge, TRect& rect);
    // Qt keeps the minimum client size (and the form's Constraints).
    void applyMinimum();
    void askInsertMode();
    // The window system has made the window smaller than the minimum client
    // size (a frame dragged past it): the sizing message corrects the
    // rectangle, the edge that moved being the one dragged.
    void keepMinimum();

    int m_last_width = 0;
    int m_last_height = 0;
    int m_min_width = 0;
    int m_min_height = 0;
    QV_FONT* m_fnt_prnt = nullptr;
    TEXT_ELEM* m_elem_prnt = nullptr;
    QV_FONT* m_fnt_scr = nullptr;
    TEXT_ELEM* m_elem_scr = nullptr;
    bool insertModeAsked_ = false;
    QRect lastWindowGeometry_;     // the client on the screen, at its last good size
    QRect insistedWindowGeometry_; // a too small one corrected last
};

#pragma once
// MessageBoxQV: the library's own message box, a modal dialog in the manner
// of the system's message box (the same type codes for icon and standard
// buttons) that can also show extra buttons with captions of the caller's
// choice, replace the captions of the standard buttons, mark the default
// and the cancel button, and show a "don't show again" check box.
//
// The type: the low four bits choose the standard buttons, the next four
// (0xF0) the icon.
//
//   0  OK               results 6
//   1  OK, Anuluj       results 6, 7
//   3  Tak, Nie, Anuluj results 6, 7, 2
//   4  Tak, Nie         results 6, 7
//   others: no standard buttons; a box that would have no button at all
//   shows OK (result 6), so that it can always be answered.
//
//   0x10 error, 0x20 question, 0x30 warning, 0x40 information icon; other
//   bits no icon (and no icon column).
//
// Extra buttons ("|"-separated captions) follow the standard ones; extra
// button n returns -(n + 1). Replacement captions ("|"-separated) replace
// the standard buttons' captions item by item where not empty. A caption may
// start with markers, removed from it, each read once and in this order:
// "#" the cancel button (Esc and closing the window choose it), "$" the
// default button (Enter; it has the focus), "~" the elevation shield; for
// each the last marked button wins. A marker out of that order is text.
// Without markers the first button is the default and the last standard
// button (the last button when there is no standard one) the cancel button.
//
// Buttons stand in rows of three (two when there are four), the last row of
// five or more centred, and to the right of the box. The message is one
// label per line (trailing empty lines dropped), at most 520 pixels (or half
// the desktop) wide, wrapped at that width; a short message stands level
// with the icon.
//
// Automation: the box is a form of the GUI layer, so a queued answer or the
// host's words answer it (platform/vcl/forms/modal_words.h): "click CAPTION"
// presses a button (or the check box, the box then closing as by Esc);
// "ok" and "yes" choose the button that returns 6, "no" the one that returns
// 7, "cancel" (and a headless run with no answer) the cancel button.
//
// The box's accessibility object names it by its whole message text.
#include <string>
#include <vector>

#include "controls/qv_accessible.h"
#include "controls/qv_captionpanel.h"
#include "controls/size_form.h"
#include "platform/vcl/controls/image.h"
#include "platform/vcl/controls/std_controls.h"

class Tdlg_message;

// What a screen reader hears of the message box.
class MessageBoxAccessible : public QV::Accessible {
public:
    explicit MessageBoxAccessible(Tdlg_message* form);
    Accessible* create_new_instance() override;
    int get_child_count() override { return 0; }
    std::u16string get_name(int child) override;
    int get_role(int child) override;
    int get_state(int child) override;
    int get_selection() override { return 0; }

private:
    Tdlg_message* form_;
};

class Tdlg_message : public TSizeForm {
public:
    Tdlg_message();
    ~Tdlg_message() override;

    // Shows the box modal and returns the chosen button's result. The
    // colour (clNone: none) becomes the form's and its plain panels' (a
    // TPanel and the TPanels in it); the box's own panels keep theirs.
    int Execute(const std::u16string& caption, const std::u16string& text, int type,
                const std::u16string& extra, const std::u16string& replacements, TColor color);

    // Makes and places the buttons; returns the client width they need.
    int PrepareButtons(int kind, const std::u16string& extra, const std::u16string& replacements);
    // Makes the line labels and sets the client width; returns it.
    int PrepareMessage(const std::u16string& text, int minWidth);
    TButton* CreateButton(int index, int kind, const std::vector<std::u16string>& extra,
                          const std::vector<std::u16string>& replacements);
    TButton* CreateTemplateButton(TButton* button, int index, int kind,
                                  const std::vector<std::u16string>& extra,
                                  const std::vector<std::u16string>& replacements);
    void ButtonClick(TObject* sender);
    void FormShow(TObject* sender);
    void FormActivate(TObject* sender);

    // The pieces between separators, empty ones included (a separator at the
    // end gives a last empty piece); an empty text gives none.
    static std::vector<std::u16string> SplitStringList(const std::u16string& text,
                                                       char16_t separator);
    // The pieces of the text split at "|", then n empty strings.
    static std::vector<std::u16string> PrepareButtonNames(const std::u16string& text, int n);
    // The number of standard buttons of a button kind (the type's low bits).
    static int StandardButtonCount(int kind);
    void SetDialogIcon(int iconBits);
    static int GetIconId(int iconBits);
    void ResetFont();
    static void UpdateControlsParentColor(TWinControl* control, TColor color);
    void MoveButtons(int dx);

    // --- The parts and the state, for the tests -------------------------------
    int Result() const { return result_; }
    const std::vector<TButton*>& Buttons() const { return buttons_; }
    TButton* CancelButton() const { return cancelButton_; }
    TButton* DefaultButton() const { return defaultButton_; }
    TButton* LastStandardButton() const { return lastStdButton_; }
    // Whether a button shows the elevation shield.
    static bool HasShield(const TButton* button);
    const std::vector<TLabel*>& Labels() const { return labels_; }
    int ButtonsWidth() const { return buttonsWidth_; }
    int MessageWidth() const { return messageWidth_; }
    const std::u16string& MessageText() const { return message_; }
    MessageBoxAccessible* Accessibility() const { return accessible_; }

    QV_Panel* pnl_btns;
    TCheckBox* check_dont_show;
    QV_Panel* pnl_line;
    QV_Panel* pnl_main;
    QV_Panel* pnl_icon;
    TImage* image;
    QV_Panel* pnl_message;
    QV_Panel* pnl_space;

private:
    // The result of a form closed without a click (the automation's words,
    // the window's close button, a headless run).
    int resultWithoutClick(int modalResult) const;

    static constexpr int noResult = -1000000;
    int result_ = noResult;
    std::vector<TButton*> buttons_;
    TButton* cancelButton_ = nullptr;
    const TFont* captionFont_ = &Font; // the buttons' captions are measured in it
    TButton* defaultButton_ = nullptr;
    TButton* lastStdButton_ = nullptr;
    std::vector<TLabel*> labels_;
    int buttonsWidth_ = 0;
    int messageWidth_ = 0;
    std::u16string message_;
    MessageBoxAccessible* accessible_ = nullptr;
};

// Shows the box and returns the chosen button's result. With dontShow, the
// check box is shown and its state is stored through the pointer after the
// box closes, whichever button was chosen.
int MessageBoxQV(const std::u16string& text, const std::u16string& caption, int type,
                 const std::u16string& extra = {}, const std::u16string& replacements = {},
                 bool* dontShow = nullptr);
// The same with texts that may be null.
int MessageBoxQV(const char16_t* text, const char16_t* caption, int type,
                 const char16_t* extra = nullptr, const char16_t* replacements = nullptr,
                 bool* dontShow = nullptr);

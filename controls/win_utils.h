#pragma once
// Small helpers of the library for windows and dialogs and for simple text
// records:
// - centring (x at half, y at a third of the free room), a diagonal line, a
//   classic button face, a grown rectangle;
// - a formatted message box (show_message), moving through a dialog's tab
//   order, the radio buttons of a group box;
// - setting lines: fields joined by a delimiter ("," unless named) and a
//   blank, read back one field at a time, trimmed; numbers and font styles
//   (bold 1, italic 2, underline 4, strike-out 8) as numbers;
// - a letter counter (A ... Z, AA ... ZZ, AAA ...), fields of a text by a
//   separator, and six-digit dates (yymmdd; 00-59 are 2000-2059, 60-99 are
//   1960-1999).
// The insert mode across a window's edits is qv_insert_mode.h's
// set_insert_mode and the Insert key's question qv_edit_family.h's
// check_replace_insert_mode.
#include <cstdarg>
#include <string>

#include "base/date_time.h"
#include "platform/vcl/controls/control.h"
#include "platform/vcl/controls/std_controls.h"

class TCustomForm;

// The kind of a show_message box.
enum WIN_MESSAGE_type { WMT_ERROR = 0, WMT_QUESTION = 1, WMT_MESSAGE = 2 };

// (total - size) / 2; a total of -1 is the screen's width (height).
int get_center_x_left(int size, int total = -1);
int get_center_y_top(int size, int total = -1);
// Moves a window, keeping its size, to the middle of the screen across and
// a third of the free room down.
void center_window(TControl* window);
// A line from the rectangle's left-top to its right-bottom point in the
// colour; the pen keeps its colour.
void draw_c_line(TCanvas* canvas, TColor color, const TRect& rect);
// A classic button face, pressed or not, on the rectangle (which is not
// changed); the brush keeps its colour.
void draw_button(TCanvas* canvas, bool pressed, const TRect& rect);
// dest = source grown by dx to the left and right and by dy up and down.
void resize_rect(TRect& dest, const TRect& source, int dx, int dy);

// A message box formatted like printf (at most 503 bytes of text; a longer
// text is cut) owned by the form: an error (caption "Błąd", OK), a question
// (caption "Uwaga", OK and Cancel) or a plain message. The button pressed.
int show_message(WIN_MESSAGE_type kind, TCustomForm* owner, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int show_message_v(WIN_MESSAGE_type kind, TCustomForm* owner, const char* format, va_list args);

// The next (or previous) control of the form's tab order after the current
// one that is a tab stop, going round; none when the current control is not
// in the tab order or no control is a tab stop.
TWinControl* get_next_dialog_control(TCustomForm* form, TWinControl* current, bool forward);
// The tag of the first checked radio button in the box; -1 when none is
// checked or there is no box.
int get_active_radio(TWinControl* box);
// Checks the first radio button in the box with the tag.
void set_active_radio(TWinControl* box, int tag);
// Every button, check box and radio button in the control becomes as wide
// as the control's client width less 4 and its own left.
void update_groupbox_size(TWinControl* control);

// Setting lines. Reading takes the text before the first delimiter (","
// when none is given), trimmed, and leaves the line one character after
// where the delimiter starts; a line without one is taken whole and left
// empty. An empty line gives an empty text.
std::string get_ini_string(std::string& line, const char* delimiter = nullptr);
std::u16string get_ini_string(std::u16string& line, const std::u16string& delimiter = u"");
// The number the line begins with (blanks, sign, digits; 0 without digits,
// limited to the int range), the line left after its first ","; an empty
// line gives the default.
int get_ini_number(std::string& line, int defaultValue);
TFontStyles get_ini_font_style(std::string& line);
// Appends the delimiter and a blank (unless the line is empty), then the
// value; an empty value adds nothing.
void add_ini_string(std::string& line, const std::string& value, const char* delimiter = nullptr);
void add_ini_number(std::string& line, int number);
void add_ini_font_style(std::string& line, TFontStyles style);
int font_style_to_int(TFontStyles style);
TFontStyles int_to_font_style(int value);

// A letter and how many times it repeats: A, B ... Z, AA, BB ... ZZ, AAA ...
struct IndexCounter {
    char16_t letter = u'A';
    int count = 1;
    // The current text; then the counter moves on.
    std::u16string get_text();
};

// Field `index` (from 0) of a text of fields separated by the separator,
// without the separator; empty when the text has fewer fields.
std::string extract_tab_string(const char* text, int index, char separator);
// The number field `index` begins with (0 when none).
int extract_tab_int(const char* text, int index, char separator);

// A six-digit date yymmdd at midnight. A text shorter than six characters,
// a month outside 1-12, a day outside 1-31 or a day its month does not have
// gives the current date and time with the failed flag set.
TDateTime convert_to_date_time(const char* text, bool* failed = nullptr);

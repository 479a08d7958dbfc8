/*
 * Helpers without state of their own that the edit controls call from their key, paint and colour
 * handling. Key-down handling offers Insert to check_replace_insert_mode and moves on through
 * edit_select_next; key-press handling tries overwrite_typing and types as usual when it returns
 * false. The colour and border helpers work straight on the Qt widget. The limit tip is registered
 * as a handler during static initialisation, so an edit need not call it.
 */
#include "controls/qv_edit_family.h"

#include <QPainter>
#include <QPalette>
#include <QToolTip>
#include <algorithm>
#include <vector>

#include "base/localization.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/colors.h"

bool check_replace_insert_mode(bool insert, WORD& key, TShiftState shift) {
    if (key != VK_INSERT || (shift & (ssShift | ssAlt | ssCtrl)) != 0) return false;
    TMessage message{QV_MSG_SWITCH_INSERT_MODE, 0, insert ? 0 : 1, 0};
    if (!ApplicationMessage(message)) return false;
    key = 0;
    return true;
}

void edit_select_next(TWinControl* control) {
    TCustomForm* form = GetParentForm(control);
    if (!form) return;
    std::vector<TWinControl*> list;
    form->GetTabOrderList(list);
    const auto self = std::find(list.begin(), list.end(), control);
    if (self == list.end()) return;
    const size_t n = list.size();
    size_t i = size_t(self - list.begin());
    // Stopping before n leaves out the control itself: with 4 controls and i = 2 the search looks
    // at 3, 0 and 1, then ends.
    for (size_t step = 1; step < n; ++step) {
        TWinControl* next = list[(i + step) % n];
        if (next->TabStop() && next->CanFocus() && next->Visible() && next->Enabled()) {
            next->SetFocus();
            return;
        }
    }
}

namespace {

bool is_control_char(char16_t c) {
    return c < 32 || c == 127;
}

} // namespace

bool overwrite_typing(std::u16string& text, int selStart, int selLength, char16_t key, int& caret) {
    // A caret at the end fails here and the key is appended as usual; the check also keeps the
    // subtraction below from wrapping round.
    if (is_control_char(key) || selStart < 0 || size_t(selStart) >= text.size()) return false;
    if (is_control_char(text[size_t(selStart)])) return false;
    const size_t start = size_t(selStart);
    // One selected character is kept as the slot for the key. In "abcdef" with selStart 1 and
    // selLength 3, extra is 2: the text becomes "adef", then "aXef" for X, with the caret at 2.
    // Without a selection nothing is erased.
    const size_t extra = std::min(size_t(std::max(selLength - 1, 0)), text.size() - start - 1);
    text.erase(start, extra);
    text[start] = key;
    caret = selStart + 1;
    return true;
}

void apply_edit_colors(QWidget* widget, TColor background, TColor text) {
    if (!widget) return;
    QPalette palette = widget->palette();
    const QColor base = ColorToQColor(background), fore = ColorToQColor(text);
    if (palette.color(QPalette::Base) == base && palette.color(QPalette::Text) == fore) return;
    // The Disabled group is left out, so a disabled widget keeps its own colours.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::Window, base);
        palette.setColor(group, QPalette::Text, fore);
        palette.setColor(group, QPalette::WindowText, fore);
        palette.setColor(group, QPalette::ButtonText, fore);
    }
    widget->setPalette(palette);
}

void draw_edit_border(QWidget* widget, TColor color) {
    // QPainter can paint on a widget only while its paint event is handled, so call this from
    // there.
    if (!widget || widget->width() <= 0 || widget->height() <= 0) return;
    QPainter painter(widget);
    const QColor c = ColorToQColor(color);
    const int w = widget->width(), h = widget->height();
    painter.fillRect(0, 0, w, 1, c);
    painter.fillRect(0, h - 1, w, 1, c);
    painter.fillRect(0, 0, 1, h, c);
    painter.fillRect(w - 1, 0, 1, h, c);
}

std::u16string text_limit_message(int limit) {
    std::u16string text = GetLocalizationText(
        "edit.text_limit",
        u"Pole mieści najwyżej %d znaków; dalszego tekstu nie przyjęto.");
    const std::string number = std::to_string(limit);
    // A translation without %d is shown as it stands.
    const size_t at = text.find(u"%d");
    if (at != std::u16string::npos)
        text.replace(at, 2, std::u16string(number.begin(), number.end()));
    return text;
}

void show_text_limit(TWinControl* control, int limit) {
    QWidget* widget = control ? control->Widget() : nullptr;
    if (!widget) return;
    const QPoint below = widget->mapToGlobal(QPoint(0, widget->height()));
    QToolTip::showText(below, QString::fromStdU16String(text_limit_message(limit)), widget, QRect(),
                       5000);
}

namespace {

// The library's tip is the program's text-limit handler from its start.
[[maybe_unused]] const bool text_limit_tip_installed = [] {
    SetTextLimitHandler(&show_text_limit);
    return true;
}();

} // namespace

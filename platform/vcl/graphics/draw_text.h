#pragma once
// DrawText: a text laid out in a rectangle by the DT_* format flags, drawn or
// measured (DT_CALCRECT), with the meaning the grids and controls rely on.
// It draws with the device context's font, text colour and background mode
// (in opaque mode each line's box takes the background colour).
//
// - Horizontal: DT_LEFT, DT_CENTER, DT_RIGHT, per line. Vertical: DT_TOP,
//   and with DT_SINGLELINE DT_VCENTER and DT_BOTTOM (a text of several lines
//   always starts at the top).
// - Lines break at CR, LF and CR LF unless DT_SINGLELINE (which draws them as
//   spaces). DT_WORDBREAK also breaks between words, at spaces; the spaces at
//   a break are dropped. A word wider than the rectangle stays whole on its
//   own line, or with DT_EDITCONTROL breaks between characters.
// - DT_EXPANDTABS: tabs move to the next multiple of 8 average character
//   widths (with DT_TABSTOP, of the count in bits 8-15, which then are not
//   flags); without it a tab is a space.
// - '&' underlines the next character and "&&" is one '&', unless
//   DT_NOPREFIX. With DT_HIDEPREFIX the '&' go without the underline.
// - DT_END_ELLIPSIS: a line wider than the rectangle ends in "..." and is cut
//   to fit; with DT_EDITCONTROL so does the last line shown when lines are
//   left out below it.
// - DT_WORD_ELLIPSIS: a word wider than the rectangle is never broken between
//   characters (not even with DT_EDITCONTROL): it stays whole on its line,
//   cut to fit with "..." after it.
// - Drawing clips to the rectangle unless DT_NOCLIP; DT_EDITCONTROL leaves
//   out lines that would show only partly (the first line is always drawn).
// - DT_CALCRECT draws nothing: the rectangle's right edge becomes its left
//   plus the widest line, its bottom its top plus the height of all lines.
// The result is the height of the lines drawn or measured; with DT_VCENTER or
// DT_BOTTOM on one line, the distance from the rectangle's top to the line's
// bottom. An empty text gives the line height (measured: an empty rectangle,
// one line high with DT_SINGLELINE).
#include <cstdint>
#include <string_view>

#include "platform/vcl/graphics/canvas.h"

constexpr uint32_t DT_TOP = 0x0;
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_EXPANDTABS = 0x40;
constexpr uint32_t DT_TABSTOP = 0x80;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_EXTERNALLEADING = 0x200;
constexpr uint32_t DT_CALCRECT = 0x400;
constexpr uint32_t DT_NOPREFIX = 0x800;
constexpr uint32_t DT_INTERNAL = 0x1000;
constexpr uint32_t DT_EDITCONTROL = 0x2000;
constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
constexpr uint32_t DT_WORD_ELLIPSIS = 0x40000;
constexpr uint32_t DT_HIDEPREFIX = 0x100000;

// What a line cut to fit ends in (DT_END_ELLIPSIS, DT_WORD_ELLIPSIS).
constexpr std::u16string_view TextEllipsis = u"...";

int DrawText(HDC dc, std::u16string_view text, TRect& rect, uint32_t format);
// The GDI form: a count below 0 reads up to a terminating NUL; without a
// rectangle nothing is drawn and 0 returned.
int DrawTextW(HDC dc, const char16_t* text, int count, TRect* rect, uint32_t format);

// The width of a text and the line height, in the device context's font.
inline TSize GetTextExtentPoint32(HDC dc, std::u16string_view text) {
    return dc->GetTextExtentPoint32(text);
}

#pragma once
// Markup text: a text with a small set of HTML-like tags drawn or measured
// word by word on a device context, wrapping at white space. Painted
// controls and grid cells draw every text that begins with MarkupMarker this
// way (UTF_Text, cmpt_common.h).
//
// Tags (names compared without regard to case, from the last entry of the
// table to the first, over the length of the entry's name, so "<bold>" is
// bold and "<br>" a break): b and strong bold, em and i italic, u underline,
// sub and sup subscript and superscript, br a line break, p a paragraph
// break (one and a half lines; none at the very start), font color="#rrggbb"
// a text colour, and the highlights hl (green), sl (pink) and mk (blue),
// white text on the colour. A closing tag undoes its opening one; colours
// are kept on a stack of 12 (deeper ones are set without being kept), and a
// closing colour tag with nothing kept returns to the colour the text began
// with. An unknown opening tag is drawn as a word with its angle brackets,
// an unknown closing one is left out.
//
// Texts that come from outside the program (a model's names and values) go
// into markup escaped (EscapeMarkup): "&lt;", "&gt;" and "&amp;" in a word
// are drawn as "<", ">" and "&", so such a text never becomes a tag.
//
// DrawText flags: DT_WORDBREAK wraps at white space (a word is never broken
// and a word with no white space before it never wraps), DT_SINGLELINE
// leaves out line and paragraph breaks, DT_CALCRECT measures. With
// DT_END_ELLIPSIS and without DT_WORDBREAK a line wider than the rectangle is
// cut to fit: as much of it as fits with the ellipsis after it (TextEllipsis,
// as plain DrawText ends such a line), the part shown and the ellipsis in the
// styles of the runs they belong to; measuring then gives the width of the
// cut line. DT_CENTER, DT_RIGHT, DT_VCENTER and DT_TABSTOP are ignored; each
// word is drawn with the other flags and DT_NOPREFIX.
//
// The result: drawing, the offset of the last line from the top (0 for one
// line); measuring into a rectangle, rect.Right becomes rect.Left plus the
// widest line and rect.Bottom rect.Top plus the height of all lines (for a
// negative top, rect.Top less it), and the result is that height plus 2 (2
// less it); measuring without a rectangle, the offset of the last line. A
// null device context or text: 0. Without a rectangle the text starts at the
// current position and may use the device's width from there.
#include <string>
#include <string_view>

#include "platform/vcl/graphics/canvas.h"

// The first character of a markup text (LATIN SMALL LETTER T WITH CEDILLA).
constexpr char16_t MarkupMarker = u'\u0163';

// count below 0: the text ends at a NUL.
int DrawHTML(HDC dc, const char16_t* text, int count, TRect* rect, unsigned format);

// The text with "&", "<" and ">" written as "&amp;", "&lt;" and "&gt;".
std::u16string EscapeMarkup(std::u16string_view text);
// A text from outside the program, as a text that draws it as it is: one
// that begins with MarkupMarker would otherwise be taken for markup, so it
// becomes markup of its escaped self; any other text stays as it is.
std::u16string PlainMarkupText(std::u16string_view text);

#pragma once
// The records with which the grids describe how their texts look: font
// descriptions (FONTS_ELEM), the font table built from them (QV_FONT: a font
// with its text height and average character width) and text elements
// (TEXT_ELEM: a font index, a text colour and a background for each kind of
// cell text), with the two default tables every grid shares.
//
// Face names are those of the Windows fonts the grids were drawn with
// ("Tahoma", "Arial", "Courier New"); the font layer maps each to an
// installed family of the same pitch (DejaVu Sans, DejaVu Sans Mono), so a
// fixed-pitch description stays fixed pitch here.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vcl/core/graphics.h"

// A font description.
struct FONTS_ELEM {
    const char* name; // the face name
    int32_t size;     // points
    uint8_t charset;
    uint8_t pitch; // 0 default, 1 variable, 2 fixed
    int32_t style; // 1 bold, 2 italic, 4 underline, 8 strike-out
};

// A font table entry: the font (owned by the table) and its metrics.
struct QV_FONT {
    std::unique_ptr<TFont> font;
    int32_t height = 0;         // text height in pixels
    int32_t ave_char_width = 0; // average character width in pixels
};

// A text element: how one kind of cell text looks.
struct TEXT_ELEM {
    const char* name; // a label, Windows-1250
    int32_t reserved;
    int32_t fontIndex; // into the font table
    TColor textColor;
    TColor backColor;
};

constexpr int DefaultFontElemCount = 12;
constexpr int DefaultTextElemCount = 21;
extern const FONTS_ELEM default_font_elem[DefaultFontElemCount];
extern const TEXT_ELEM default_text_elem[DefaultTextElemCount];

// Builds the entry at index of a table from a description: the face name,
// size, pitch and character set, the style bits as font styles, and the
// text height and average character width of the font on the screen.
void SetQvFont(QV_FONT* table, const FONTS_ELEM& description, int index);

// The font table of default_font_elem, built on first use (the application
// object must exist) and kept while the module lives: the table of a grid
// that was given none.
QV_FONT* DefaultQvFontTable();

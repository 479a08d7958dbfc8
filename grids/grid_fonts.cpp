// The default font and text-element tables and the font table entries built
// from font descriptions.
#include "grids/grid_fonts.h"

#include <string>

#include "controls/size_form.h"
#include "platform/vcl/graphics/fonts.h"

namespace {
constexpr uint8_t kEastEurope = EASTEUROPE_CHARSET;
} // namespace

const FONTS_ELEM default_font_elem[DefaultFontElemCount] = {
    {"Tahoma", 8, kEastEurope, 0, 0},      {"Tahoma", 8, kEastEurope, 0, 0},
    {"Tahoma", 8, kEastEurope, 0, 0},      {"Tahoma", 8, kEastEurope, 0, 0},
    {"Arial", 10, kEastEurope, 0, 1},      {"Arial", 10, kEastEurope, 0, 1},
    {"Arial", 10, kEastEurope, 0, 1},      {"Tahoma", 8, kEastEurope, 0, 2},
    {"Courier New", 9, kEastEurope, 2, 0}, {"Arial", 10, kEastEurope, 0, 1},
    {"Tahoma", 8, kEastEurope, 0, 8},      {"Tahoma", 8, kEastEurope, 0, 0},
};

// The labels are Windows-1250 texts (hex escapes that a letter follows are
// split off as a string of their own).
const TEXT_ELEM default_text_elem[DefaultTextElemCount] = {
    {"Markowany tekst", 0, 0, clHighlightText, clHighlight},
    {"Nag\xB3\xF3wek tabeli", 0, 2, clBtnText, clBtnFace},
    {"Nak\xB3"
     "ad zablokowany",
     0, 7, clBlack, clWhite},
    {"Pole aktywne", 0, 0, clBlack, clHighlight},
    {"Pole wyr\xF3\xBFnione", 0, 0, clBlack, clSilver},
    {"Nazwa elementu", 0, 6, clRed, clWhite},
    {"Opis opcji", 0, 0, clBlack, clWhite},
    {"Pole edytowane", 0, 0, clBlack, TColor(0x80FFFF)},
    {"Pole niedost\xEApne", 0, 0, clBlack, TColor(0xFAF1E9)},
    {"Pole podstawowe", 0, 0, clBlack, clWhite},
    {"Tekst sta\xB3y", 0, 0, clBlack, clWhite},
    {"Teksty przegl\xB9"
     "dane",
     0, 3, clBlack, clWhite},
    {"Zak\xB3"
     "adka aktywna",
     0, 1, clRed, clBtnFace},
    {"Zak\xB3"
     "adka nieaktywna",
     0, 1, clBlack, clBtnFace},
    {"Nazwa grupy", 0, 5, clBlue, clWhite},
    {"Nazwa rozdzia\xB3u", 0, 4, clGreen, clWhite},
    {"B\xB3\xEA"
     "dny wpis",
     0, 0, clRed, clWhite},
    {"Notatka", 0, 8, clBlack, clWhite},
    {"Nazwa kosztorysu", 0, 9, clFuchsia, clWhite},
    {"Inspektor nadzoru", 0, 10, clGray, clWhite},
    {"Komentarz", 0, 11, clBlack, clWhite},
};

void SetQvFont(QV_FONT* table, const FONTS_ELEM& description, int index) {
    auto font = std::make_unique<TFont>();
    const std::string name = description.name ? description.name : "";
    font->Name.assign(name.begin(), name.end()); // face names are ASCII
    font->SetSize(description.size);
    font->Charset = description.charset;
    font->Pitch = description.pitch == 2   ? fpFixed
                  : description.pitch == 1 ? fpVariable
                                           : fpDefault;
    TFontStyles style = 0;
    if (description.style & 1) style |= font_style(fsBold);
    if (description.style & 2) style |= font_style(fsItalic);
    if (description.style & 4) style |= font_style(fsUnderline);
    if (description.style & 8) style |= font_style(fsStrikeOut);
    font->Style = style;
    const TTextMetric tm = GetTextMetrics(*font);
    QV_FONT& entry = table[index];
    entry.font = std::move(font);
    entry.height = tm.tmHeight;
    entry.ave_char_width = tm.tmAveCharWidth;
}

namespace {

// A text element's font: the table's entry it names (none for an index the
// table's default size does not hold).
const TFont* grid_fonts_element_font(const QV_FONT* fonts, const TEXT_ELEM* element) {
    if (!fonts || !element || element->fontIndex < 0 || element->fontIndex >= DefaultFontElemCount)
        return nullptr;
    return fonts[element->fontIndex].font.get();
}

} // namespace

QV_FONT* DefaultQvFontTable() {
    // The library's forms find the fonts of text elements through this unit.
    TSizeForm::m_stat_elem_font = &grid_fonts_element_font;
    static std::vector<QV_FONT> table = [] {
        std::vector<QV_FONT> t(DefaultFontElemCount);
        for (int i = 0; i < DefaultFontElemCount; ++i)
            SetQvFont(t.data(), default_font_elem[i], i);
        return t;
    }();
    return table.data();
}

// The grid fonts and text elements: the default tables as the grids read
// them, font table entries built from descriptions (styles, pitch, metrics),
// and the fonts of text elements as the control library's forms read them.
#include "grids/grid_fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QTest>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controls/qv_message_box.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/graphics/fonts.h"
#include "platform/vcl/messages/qt_strings.h"
#include "tests/common/gui_test_env.h"

namespace grid_fonts_test {

TEST(GridFonts, TheSharedTableHoldsABoldArialAndAFixedPitchCourier) {
    QV_FONT* table = DefaultQvFontTable();
    const TFont& arial = *table[4].font;
    EXPECT_EQ(arial.Name, u"Arial");
    EXPECT_EQ(arial.Size(), 10);
    EXPECT_EQ(arial.Style, font_style(fsBold));
    EXPECT_TRUE(QFontInfo(ToQFont(arial)).bold());

    const TFont& courier = *table[8].font;
    EXPECT_EQ(courier.Name, u"Courier New");
    EXPECT_EQ(courier.Size(), 9);
    EXPECT_EQ(courier.Pitch, fpFixed);
    EXPECT_EQ(courier.Charset, EASTEUROPE_CHARSET);
    // Linux lacks the face: the family it maps to keeps the fixed pitch.
    EXPECT_TRUE(QFontInfo(ToQFont(courier)).fixedPitch());
    const QFontMetrics mono(ToQFont(courier));
    EXPECT_EQ(mono.horizontalAdvance(QStringLiteral("iiii")),
              mono.horizontalAdvance(QStringLiteral("WWWW")));

    // Every entry carries the metrics of its font.
    for (int i = 0; i < DefaultFontElemCount; ++i) {
        SCOPED_TRACE(i);
        const TTextMetric tm = GetTextMetrics(*table[i].font);
        EXPECT_EQ(table[i].height, tm.tmHeight);
        EXPECT_EQ(table[i].ave_char_width, tm.tmAveCharWidth);
        EXPECT_GT(table[i].height, 0);
    }
    EXPECT_GT(table[4].height, table[0].height); // 10 points over 8
}

TEST(GridFonts, StyleBitsBecomeFontStyles) {
    const struct {
        int32_t bits;
        TFontStyles styles;
    } cases[] = {
        {0x00, 0},
        {0x01, font_style(fsBold)},
        {0x0A, font_style(fsItalic) | font_style(fsStrikeOut)},
        {0x04, font_style(fsUnderline)},
        {0x0F, font_style(fsBold) | font_style(fsItalic) | font_style(fsUnderline) |
                   font_style(fsStrikeOut)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        QV_FONT table[1];
        SetQvFont(table, FONTS_ELEM{"Tahoma", 12, EASTEUROPE_CHARSET, 1, c.bits}, 0);
        ASSERT_TRUE(table[0].font);
        EXPECT_EQ(table[0].font->Style, c.styles);
        EXPECT_EQ(table[0].font->Size(), 12);
        EXPECT_EQ(table[0].font->Pitch, fpVariable);
        const QFont q = ToQFont(*table[0].font);
        EXPECT_EQ(q.italic(), (c.bits & 2) != 0);
        EXPECT_EQ(q.strikeOut(), (c.bits & 8) != 0);
    }
}

TEST(GridFonts, TextElementsPickFontsAndColours) {
    const struct {
        int index;
        int font;
        TColor text, back;
    } cases[] = {
        {0, 0, clHighlightText, clHighlight},
        {1, 2, clBtnText, clBtnFace},
        {4, 0, clBlack, clSilver},
        {7, 0, clBlack, RGB(255, 255, 128)},
        {8, 0, clBlack, RGB(233, 241, 250)},
        {9, 0, clBlack, clWhite},
        {16, 0, clRed, clWhite},
        {17, 8, clBlack, clWhite},
        {18, 9, clFuchsia, clWhite},
        {19, 10, clGray, clWhite},
        {20, 11, clBlack, clWhite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const TEXT_ELEM& e = default_text_elem[c.index];
        EXPECT_EQ(e.fontIndex, c.font);
        EXPECT_EQ(e.textColor, c.text);
        EXPECT_EQ(e.backColor, c.back);
        EXPECT_EQ(e.reserved, 0);
    }
    // The labels are Central European 8-bit texts ("Nagłówek tabeli").
    EXPECT_STREQ(default_text_elem[1].name, "Nag\xB3\xF3wek tabeli");
    EXPECT_STREQ(default_text_elem[12].name, "Zak\xB3"
                                             "adka aktywna");
}

} // namespace grid_fonts_test

namespace grid_fonts_test_forms {

// A form of the control library given the grids' element fonts measures its
// captions in the font of its text element: a message box's buttons are as
// wide as their captions are in that font.
TEST(GridFonts, AMessageBoxMeasuresItsButtonsInTheTextElementsFont) {
    DefaultQvFontTable(); // as a grid would: the forms can read the tables
    std::vector<QV_FONT> fonts(DefaultFontElemCount);
    for (QV_FONT& f : fonts)
        f.font = std::make_unique<TFont>();
    fonts[3].font->Name = u"DejaVu Sans";
    fonts[3].font->SetSize(20);
    TEXT_ELEM element{"big", 0, 3, clBlack, clWhite};
    const std::u16string caption = u"A button with a long caption";
    auto buttonWidth = [&] {
        int width = -1;
        ClearModalAnswers();
        SetHeadless(false);
        QueueModalAnswer([&](const TModalWindow& w) {
            auto* form = dynamic_cast<Tdlg_message*>(w.form);
            ASSERT_NE(form, nullptr);
            ASSERT_EQ(form->Buttons().size(), 2u);
            width = form->Buttons()[1]->Width();
            QTest::mouseClick(form->Buttons()[0]->Widget(), Qt::LeftButton);
        });
        MessageBoxQV(u"x", u"", 0, caption);
        ClearModalAnswers();
        SetHeadless(true);
        return width;
    };
    const int plain = buttonWidth();
    TSizeForm::set_default_elem_font(nullptr, fonts.data(), &element, nullptr, nullptr);
    const int big = buttonWidth();
    TSizeForm::set_default_elem_font(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(big, TFontResource(ToQFont(*fonts[3].font)).TextWidth(ToQString(caption)) + 8);
    EXPECT_GT(big, plain);
    EXPECT_EQ(buttonWidth(), plain);
}

} // namespace grid_fonts_test_forms

#include "platform/vcl/graphics/fonts.h"

#include <QFontInfo>
#include <gtest/gtest.h>

#include "tests/common/gui_test_env.h"

TEST(Fonts, WindowsFaceNamesFallBackToDejaVu) {
    struct Case {
        const char16_t* name;
        TFontPitch pitch;
        const char* family;
    };
    const Case cases[] = {
        {u"Tahoma", fpDefault, "DejaVu Sans"},
        {u"Arial", fpDefault, "DejaVu Sans"},
        {u"Courier New", fpFixed, "DejaVu Sans Mono"},
        {u"Times New Roman", fpDefault, "DejaVu Serif"},
        {u"DejaVu Sans Mono", fpDefault, "DejaVu Sans Mono"},
    };
    for (const Case& c : cases) {
        TFont font;
        font.Name = c.name;
        font.Pitch = c.pitch;
        EXPECT_EQ(QFontInfo(ToQFont(font)).family().toStdString(), c.family);
    }
}

TEST(Fonts, HeightSizeAndStyle) {
    TFont font;
    font.Name = u"Arial";
    font.SetSize(10);
    font.Style = font_style(fsBold) | font_style(fsStrikeOut);
    const QFont q = ToQFont(font);
    EXPECT_EQ(q.pixelSize(), 13); // 10 points at 96 pixels per inch
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.strikeOut());
    EXPECT_FALSE(q.italic());
    // A positive height is the cell height: ascent plus descent.
    font.Height = 20;
    EXPECT_NEAR(GetTextMetrics(font).tmHeight, 20, 1);

    // Metrics: a line is ascent plus descent; the average character width
    // is that of the font.
    TFont grid;
    grid.Name = u"Tahoma";
    grid.SetSize(8);
    const TTextMetric tm = GetTextMetrics(grid);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmHeight, 11);
    EXPECT_GT(tm.tmInternalLeading, 0);
    EXPECT_GT(tm.tmAveCharWidth, 3);
    EXPECT_LT(tm.tmAveCharWidth, 9);

    // Back from a QFont.
    TFont back;
    AssignQFont(back, q);
    EXPECT_EQ(back.Height, -13);
    EXPECT_EQ(back.Style, font_style(fsBold) | font_style(fsStrikeOut));
}

TEST(Fonts, OneResourcePerFace) {
    TFont a, b;
    b.Color = clRed; // the colour is not part of the face
    EXPECT_EQ(FontResource(a), FontResource(b));
    b.Style = font_style(fsItalic);
    EXPECT_NE(FontResource(a), FontResource(b));
    EXPECT_TRUE(FontResource(b)->Font().italic());
}

TEST(Fonts, SimpleTextsMeasureAsQtShapesThem) {
    // Sums of character advances give what Qt measures for the whole text
    // (no kerning, as GDI); other texts are measured by Qt itself.
    for (const char16_t* name : {u"Tahoma", u"Courier New"}) {
        TFont font;
        font.Name = name;
        font.Style = font_style(fsBold);
        const auto resource = FontResource(font);
        for (const char16_t* text : {u"AVATAR Wall 1234", u"Łódź żółć ŻÓŁĆ", u"Τοίχος Стена",
                                     u"office.ifc — 12,5 m²", u"e\u0301 \u05D0\u05D1 \U0001F600"}) {
            const QString s = QString::fromUtf16(text);
            EXPECT_EQ(resource->TextWidth(s), resource->Metrics().horizontalAdvance(s))
                << s.toStdString();
        }
        std::vector<float> sums;
        EXPECT_TRUE(resource->AdvanceSums(u"Wy", sums));
        EXPECT_EQ(sums.size(), 3u);
        EXPECT_FALSE(resource->AdvanceSums(QString::fromUtf16(u"e\u0301"), sums));
        EXPECT_TRUE(sums.empty());
    }
}

TEST(Fonts, GlyphRunsDrawWhatQtDraws) {
    // Simple texts are drawn from their glyphs and advances without shaping;
    // the pixels are those of QPainter::drawText.
    for (TFontStyles style : {TFontStyles(0), font_style(fsBold), font_style(fsItalic)}) {
        TFont font;
        font.Name = u"Tahoma";
        font.Style = style;
        const auto resource = FontResource(font);
        const QString text = QString::fromUtf16(u"Wall 12,5 m² Łódź ŻÓŁĆ");
        QImage mine(200, 20, QImage::Format_RGB32), qt(200, 20, QImage::Format_RGB32);
        mine.fill(Qt::white);
        qt.fill(Qt::white);
        {
            QPainter p(&mine);
            p.setPen(Qt::black);
            ASSERT_TRUE(resource->DrawSimple(p, 3, 14, text));
        }
        {
            QPainter p(&qt);
            p.setPen(Qt::black);
            p.setFont(resource->Font());
            p.drawText(QPoint(3, 14), text);
        }
        EXPECT_EQ(mine, qt) << style;
    }
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter p(&image);
    EXPECT_FALSE(FontResource(TFont())->DrawSimple(p, 0, 0, QString::fromUtf16(u"\u05D0")));
    TFont underlined;
    underlined.Style = font_style(fsUnderline);
    EXPECT_FALSE(FontResource(underlined)->DrawSimple(p, 0, 0, u"Wall"));
}

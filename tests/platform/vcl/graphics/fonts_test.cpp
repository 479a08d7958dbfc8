/*
 * Checks the conversion of a TFont to and from a QFont and the measuring and drawing of text
 * through the shared object that FontResource returns. Expected values come from Qt itself:
 * resolved family names, text widths and rendered pixels. The drawing checks build on each other,
 * since DrawSimple is first compared with QPainter::drawText and then serves as the reference for
 * BlitSimple. The fast paths may decline a text or a font by returning false, and the tests pin
 * down which inputs they decline as well as what they draw.
 */
#include "platform/vcl/graphics/fonts.h"

#include <QFontInfo>
#include <gtest/gtest.h>

#include "tests/common/gui_test_env.h"

// QFontInfo reports the family Qt really resolved, not the one asked for, so this passes only
// where the DejaVu fonts are installed.
TEST(Fonts, WindowsFaceNamesFallBackToDejaVu) {
    struct Case {
        const char16_t* name;
        TFontPitch pitch;
        const char* family;
    };
    // The last row asks for a DejaVu face by its own name: a name that needs no replacement must
    // come through unchanged, even with the default pitch.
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
    // q is taken while the size is still 10 points. The later change of font.Height does not reach
    // it, and the conversion back at the end relies on that.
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
    // 8 points are 8 * 96 / 72 = 10.67, so about 11 pixels of em height. The line height has to
    // exceed that because it also holds the internal leading, which is why 11 is the lower bound
    // below.
    const TTextMetric tm = GetTextMetrics(grid);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmHeight, 11);
    EXPECT_GT(tm.tmInternalLeading, 0);
    EXPECT_GT(tm.tmAveCharWidth, 3);
    EXPECT_LT(tm.tmAveCharWidth, 9);

    // Back from a QFont.
    TFont back;
    // A QFont sized in pixels comes back as a negative height, the form that means em height
    // rather than cell height: 13 pixels become -13.
    AssignQFont(back, q);
    EXPECT_EQ(back.Height, -13);
    EXPECT_EQ(back.Style, font_style(fsBold) | font_style(fsStrikeOut));
}

TEST(Fonts, OneResourcePerFace) {
    TFont a, b;
    b.Color = clRed; // the colour is not part of the face
    // The returned handles themselves are compared, so equality means that both fonts share one
    // object and not merely that two objects look alike.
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
        // The last text mixes a combining accent, Hebrew letters and a character outside the
        // 16-bit range. TextWidth must agree with Qt for it too, although plain sums of advances
        // cannot serve there.
        for (const char16_t* text : {u"AVATAR Wall 1234", u"Łódź żółć ŻÓŁĆ", u"Τοίχος Стена",
                                     u"office.ifc — 12,5 m²", u"e\u0301 \u05D0\u05D1 \U0001F600"}) {
            const QString s = QString::fromUtf16(text);
            EXPECT_EQ(resource->TextWidth(s), resource->Metrics().horizontalAdvance(s))
                << s.toStdString();
        }
        std::vector<float> sums;
        EXPECT_TRUE(resource->AdvanceSums(u"Wy", sums));
        // Two characters give three sums, one entry more than there are characters.
        EXPECT_EQ(sums.size(), 3u);
        EXPECT_FALSE(resource->AdvanceSums(QString::fromUtf16(u"e\u0301"), sums));
        // The vector still held the three sums of the call before, so a refusal has to clear it
        // and not just return false.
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
            // The inner scope ends the painter before the images are compared, so that painting on
            // them is finished by then.
            QPainter p(&mine);
            p.setPen(Qt::black);
            // x = 3 and y = 14 are the same baseline point that drawText gets below. An assertion
            // is used because comparing pixels makes no sense once the text has been declined.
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
    // Only the return values matter from here on; the image is never filled or compared. It is
    // declared before its painter so that it outlives it.
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter p(&image);
    EXPECT_FALSE(FontResource(TFont())->DrawSimple(p, 0, 0, QString::fromUtf16(u"\u05D0")));
    TFont underlined;
    underlined.Style = font_style(fsUnderline);
    EXPECT_FALSE(FontResource(underlined)->DrawSimple(p, 0, 0, u"Wall"));
}

TEST(Fonts, BlittedGlyphsHaveThePixelsOfQtsDrawing) {
    // Simple texts blitted straight into an image give the pixels of the
    // glyph runs Qt draws: with the window origin moving them by whole
    // pixels (and partly out of the image), a clip rectangle cutting glyphs,
    // on coloured and half-transparent backgrounds.
    const QString text = QString::fromUtf16(u"Wall 12,5 m² Łódź ŻÓŁĆ gjpq@%& Τοίχος Стена");
    struct Style {
        const char16_t* name;
        int height;
        TFontStyles style;
    };
    const Style styles[] = {{u"Tahoma", -11, 0},
                            {u"Tahoma", -13, font_style(fsBold)},
                            {u"Times New Roman", -16, font_style(fsItalic)},
                            {u"Courier New", -12, 0}};
    // dx and dy are the window origin and x and y the text position relative to it, while clip is
    // given in image pixels. The text therefore starts at (dx + x, dy + y).
    struct Place {
        int dx, dy, x, y;
        QRect clip;
        int stopX;
    };
    const QRect all(0, 0, 260, 30);
    // The second place starts at x = -5 - 7 = -12 and the last at -300 + 250 = -50, so the left
    // edge of the image cuts the text. The third starts at 38 with a clip from 50 to 110. The
    // fourth alone sets a finite stopX, 80, just inside its clip's right edge at 83.
    const Place places[] = {
        {0, 0, 3, 14, all, std::numeric_limits<int>::max()},
        {-5, 3, -7, 12, all, std::numeric_limits<int>::max()},
        {37, -2, 1, 16, QRect(50, 4, 61, 9), std::numeric_limits<int>::max()},
        {0, 0, 2, 13, QRect(0, 0, 83, 30), 80},
        {-300, 0, 250, 14, all, std::numeric_limits<int>::max()},
    };
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        // setPixel stores the value as it is in the premultiplied format, so the half-transparent
        // pixels must be premultiplied first. They lie on every fourth diagonal; the RGB32
        // background is opaque throughout.
        QImage background(all.size(), format);
        for (int y = 0; y < background.height(); ++y)
            for (int x = 0; x < background.width(); ++x)
                background.setPixel(x, y,
                                    (x + y) % 4 == 0 && format != QImage::Format_RGB32
                                        ? qPremultiply(qRgba(x * 7 & 255, 90, y * 9, 128))
                                        : qRgb(255 - x % 64, 250 - y * 3, 200 + x % 50));
        for (const Style& s : styles) {
            TFont font;
            font.Name = s.name;
            font.Height = s.height;
            font.Style = s.style;
            const auto resource = FontResource(font);
            for (const QRgb color : {qRgb(0, 0, 0), qRgb(200, 30, 90)}) {
                for (const Place& p : places) {
                    // Both images start from the same background, so a difference can only come
                    // from the drawing.
                    QImage qt = background.copy(), mine = background.copy();
                    {
                        QPainter painter(&qt);
                        painter.translate(p.dx, p.dy);
                        // The painter is already translated and takes its clip in logical
                        // coordinates, so the image clip is moved back by the origin: a left edge
                        // of 50 with dx = 37 becomes 13.
                        painter.setClipRect(p.clip.translated(-p.dx, -p.dy));
                        painter.setPen(QColor::fromRgb(color));
                        ASSERT_TRUE(resource->DrawSimple(painter, p.x, p.y, text, p.stopX));
                    }
                    // BlitSimple has no painter to hold its state. Origin, colour and clip are
                    // passed in, the clip in image pixels and without the shift used above.
                    ASSERT_TRUE(resource->BlitSimple(mine, p.dx, p.dy, p.x, p.y, text, color,
                                                     p.clip, p.stopX));
                    EXPECT_EQ(mine, qt) << format << ' ' << s.height << ' ' << p.dx << ' ' << p.x;
                }
            }
        }
    }

    // What it leaves to the painter, drawing nothing.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage blank = image.copy();
    const auto plain = FontResource(TFont());
    EXPECT_FALSE(plain->BlitSimple(image, 0, 0, 0, 12, QString::fromUtf16(u"ab\u05D0"), 0xFF000000,
                                   image.rect()));
    // The colour's alpha is 0x80 here, while the other calls pass 0xFF: a half-transparent text
    // colour is declined.
    EXPECT_FALSE(plain->BlitSimple(image, 0, 0, 0, 12, u"ab", 0x80000000, image.rect()));
    QImage straight(40, 20, QImage::Format_ARGB32);
    // Format_ARGB32 holds colours that are not premultiplied, unlike the two formats blitted
    // above, and is declined.
    EXPECT_FALSE(plain->BlitSimple(straight, 0, 0, 0, 12, u"ab", 0xFF000000, straight.rect()));
    TFont underlined;
    underlined.Style = font_style(fsUnderline);
    EXPECT_FALSE(
        FontResource(underlined)->BlitSimple(image, 0, 0, 0, 12, u"ab", 0xFF000000, image.rect()));
    TFont large;
    large.Height = -60;
    EXPECT_FALSE(
        FontResource(large)->BlitSimple(image, 0, 0, 0, 12, u"ab", 0xFF000000, image.rect()));
    // A refusal must come before the first pixel is written, as the caller then draws the whole
    // text by another route.
    EXPECT_EQ(image, blank);
}

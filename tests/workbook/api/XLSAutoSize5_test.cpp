// Row heights and column widths fitted to the cells' texts with the fixed
// metrics table; the pixel size of a shape between two cells.
#include <gtest/gtest.h>

#include "tests/workbook/api/workbook_fixture.h"
#include "workbook/api/XLSDrawing5.h"
#include "workbook/api/XLSRange5.h"
#include "workbook/dml/xpgParseDrawing.h"
#include "workbook/model/Xc12DataStyleSheet5.h"

namespace XLSAutoSize5_test {

namespace {

using namespace api_test;

// A workbook whose default font is Arial 10: lines of 15 pixels at 96
// pixels per inch, internal leading 2, average character width 6.
void UseArial10(DARAViroZuzudER5& book) {
    TXc12Font* font = book.GetManager()->FStyleSheet->FFonts->GetDefaultFont();
    font->SetName(u"Arial");
    font->SetSize(10);
}

TEST(XLSAutoSize, FixedMetricsOfTheUsualFonts) {
    const struct {
        const char16_t* name;
        double size;
        int32_t height, leading, average;
    } kCases[] = {{u"Arial", 10, 15, 2, 6}, {u"Calibri", 11, 18, 3, 8}, {u"Unknown", 11, 18, 3, 8}};
    for (const auto& c : kCases) {
        TXc12Font font;
        font.SetName(c.name);
        font.SetSize(c.size);
        TXLSTextMetrics m = TXLSFixedFontMetrics::Instance().TextMetrics(font, 96);
        EXPECT_EQ(m.Height, c.height) << U8(c.name);
        EXPECT_EQ(m.InternalLeading, c.leading) << U8(c.name);
        EXPECT_EQ(m.AveCharWidth, c.average) << U8(c.name);
    }
    TXc12Font arial;
    arial.SetName(u"Arial");
    arial.SetSize(10);
    // Digits 7.2 pixels each at em 13; "W" wider than "i".
    EXPECT_EQ(TXLSFixedFontMetrics::Instance().TextWidth(arial, 96, u"0000000000"), 72);
    EXPECT_GT(TXLSFixedFontMetrics::Instance().TextWidth(arial, 96, u"W"),
              TXLSFixedFontMetrics::Instance().TextWidth(arial, 96, u"i"));
}

TEST(XLSAutoSize, RowHeights) {
    DARAViroZuzudER5 book;
    UseArial10(book);
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsString(2, 0, u"one\rtwo\rthree");
    sheet.GetRange(2, 0, 2, 0)->SetWrapText(true);
    // (15 + 2) * 3 lines = 51 pixels = 765 twips.
    EXPECT_TRUE(sheet.AutoHeightRow(0, 0, 10000));
    EXPECT_EQ(sheet.GetRows()->GetItems(0)->GetHeight(), 765);
    // Measured as stored: nothing written.
    EXPECT_FALSE(sheet.AutoHeightRow(0, 0, 10000));
    // Limits: the same text on a row of another height.
    sheet.SetAsString(2, 1, u"one\rtwo\rthree");
    sheet.GetRange(2, 1, 2, 1)->SetWrapText(true);
    EXPECT_TRUE(sheet.AutoHeightRow(1, 0, 400));
    EXPECT_EQ(sheet.GetRows()->GetItems(1)->GetHeight(), 400);
    const struct {
        const char16_t* text;
        bool wrap;
        int32_t twips;
    } kCases[] = {
        {u"a\nb", true, 510},     // line feeds break lines too
        {u"a\r\nb", true, 510},   // CR LF is one break
        {u"a\rb\rc", false, 255}, // without wrapping one line
        {u"plain", false, 255},
    };
    int32_t row = 2;
    for (const auto& c : kCases) {
        sheet.SetAsString(0, row, c.text);
        sheet.GetRange(0, row, 0, row)->SetWrapText(c.wrap);
        EXPECT_TRUE(sheet.AutoHeightRow(row, 0, 10000));
        EXPECT_EQ(sheet.GetRows()->GetItems(row)->GetHeight(), c.twips) << U8(c.text);
        ++row;
    }
    // A row without cells measures nothing.
    EXPECT_FALSE(sheet.AutoHeightRow(50, 0, 10000));
    // Rows that measure as stored keep their height, even below a minimum.
    EXPECT_FALSE(sheet.AutoHeightRows(2, 5, 600, 10000));
    EXPECT_EQ(sheet.GetRows()->GetItems(5)->GetHeight(), 255);
    sheet.SetAsFloat(0, 6, 1);
    EXPECT_TRUE(sheet.AutoHeightRows(2, 6, 600, 10000));
    EXPECT_EQ(sheet.GetRows()->GetItems(6)->GetHeight(), 600);
    EXPECT_FALSE(sheet.AutoHeightRows(5, 2, 0, 10000));
}

TEST(XLSAutoSize, ColumnWidths) {
    DARAViroZuzudER5 book;
    UseArial10(book);
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsString(0, 0, u"0000000000"); // 72 pixels
    sheet.SetAsString(1, 0, u"0000000000");
    sheet.GetCell(1, 0)->SetHorizAlignment(chaRight);
    // 72 + 6 + 5
    EXPECT_EQ(sheet.AutoWidthCol(0, 0, 1000), 83);
    EXPECT_EQ(sheet.AutoWidthCol(1, 0, 1000), 89);
    // The limits apply to the stored width only; it is whole characters.
    EXPECT_EQ(sheet.AutoWidthCol(0, 0, 40), 83);
    EXPECT_LE(sheet.GetColumns()->GetColWidthPixels(0), 40);
    EXPECT_EQ(sheet.GetColumns()->GetColWidth(0) % 256, 0);
    // A merged cell does not widen its column.
    sheet.SetAsString(2, 0, u"short");
    sheet.SetAsString(2, 1, u"a much longer text in a merged area");
    sheet.MergeCells(2, 1, 4, 1);
    int32_t alone = sheet.AutoWidthCol(2, 0, 1000);
    EXPECT_LT(alone, 60);
    EXPECT_EQ(sheet.AutoWidthCol(9, 0, 1000), 0);
    // AutoSizeCell: the column from the text width and the internal leading.
    sheet.SetAsString(5, 5, u"00000");
    sheet.AutoSizeCell(5, 5, true, true);
    // (36 + 2 * 2) / 7 * 256 = 1463; (15 + 1) pixels = 240 twips
    EXPECT_EQ(sheet.GetColumns()->GetColWidth(5), 1463);
    EXPECT_EQ(sheet.GetRows()->GetItems(5)->GetHeight(), 240);
}

TEST(XLSAutoSize, ShapePixelSize) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    // The default columns are 64 pixels wide.
    ASSERT_EQ(sheet.GetColumns()->GetColWidthPixels(2), 64);
    for (int32_t row = 0; row < 6; ++row)
        sheet.GetRows()->GetItems(row)->SetPixelHeight(20);
    // Shapes drawn on the sheet: columns, rows and the offsets as fractions
    // of their corner cells.
    const struct {
        int32_t col1, row1;
        double col1Offs, row1Offs;
        int32_t col2, row2;
        double col2Offs, row2Offs;
        int32_t width, height;
    } kCases[] = {
        {1, 0, 0.5, 0, 3, 2, 0.25, 0.5, 112, 50},
        {2, 1, 0.25, 0.5, 2, 1, 0.75, 1.0, 32, 10}, // within one cell
    };
    TXLSDrawing& drawing = *sheet.GetDrawing();
    for (const auto& c : kCases) {
        TXLSDrawingShape* shape = drawing.InsertShape(xpgParseDrawingCommon::ststRect, c.col1, c.row1,
                                                      c.col1Offs, c.row1Offs, c.col2, c.row2,
                                                      c.col2Offs, c.row2Offs);
        ASSERT_NE(shape, nullptr);
        int32_t w = 0, h = 0;
        sheet.GetShapePixelSize(*shape, w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

} // namespace

} // namespace XLSAutoSize5_test

// Fitting row heights and column widths to the cells' display texts with the
// style sheet's font metrics, and the pixel size of a shape anchored between
// two cells.
#include <algorithm>
#include <cmath>
#include <functional>

#include "workbook/api/XLSDrawing5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

// Text turned by 90 degrees (up or down) or stacked: its width is measured
// as a height and the other way round.
bool IsVertical(const TXc12XF* xf) {
    // A cell without a format counts as horizontal, and so does slanted text, for example at 45
    // degrees.
    if (!xf) return false;
    int32_t r = xf->GetAlignment().FRotation;
    return r == 90 || r == 180 || r == 255;
}

bool Wraps(const TXc12XF* xf) {
    // foWrapText is a bit number in the option set, hence the shift; a missing format means no
    // wrapping.
    return xf && (xf->GetAlignment().FOptions & (1u << foWrapText));
}

// Line breaks of a text: CR LF, a lone CR and a lone LF count one each.
int32_t LineBreaks(UnicodeStringView text) {
    int32_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            ++n;
            // Stepping over the LF keeps the pair at one break: "a\r\nb\nc" gives 2, which callers
            // turn into three lines.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (text[i] == u'\n') {
            ++n;
        }
    }
    return n;
}

} // namespace

// The measuring context: the style sheet's metrics at its vertical pixels
// per inch.
struct TXLSWorksheet::Measure {
    explicit Measure(TXc12DataStyleSheet& styles) : Styles(styles), Metrics(styles.Metrics()) {
        int32_t x = 0;
        styles.PixelsPerInchXY(x, Ppi);
        // Twips divides by this value, so zero or less must not get through.
        if (Ppi <= 0) Ppi = 96;
    }
    const TXc12Font& FontOf(const TXc12XF* xf) const {
        // The result refers to a font of the style sheet, either the format's own or the default
        // one when the format or its font is missing.
        return xf && xf->GetFont() ? *xf->GetFont() : *Styles.FFonts->GetDefaultFont();
    }
    TXLSTextMetrics Text(const TXc12Font& font) const { return Metrics.TextMetrics(font, Ppi); }
    int32_t Width(const TXc12Font& font, UnicodeStringView text) const {
        return Metrics.TextWidth(font, Ppi, text);
    }
    // The widest line of the text.
    int32_t LinesWidth(const TXc12Font& font, const UnicodeString& text) const {
        int32_t widest = 0;
        size_t start = 0;
        // The pass at i == size closes the last line, which has no break behind it; the size test
        // comes first so that text[i] is not read there. With "ab\r\ncde" the line "ab" is
        // measured at 2, start becomes 4, and "cde" is measured at 7.
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
            widest =
                std::max(widest, Width(font, UnicodeStringView(text).substr(start, i - start)));
            if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
        return widest;
    }
    // A twip is a twentieth of a point and an inch has 72 points: 20 pixels at 96 per inch are 15
    // points, so 300 twips.
    int32_t Twips(double pixels) const { return int32_t(XLSRound(pixels / (Ppi / 72.0) * 20)); }

    TXc12DataStyleSheet& Styles;
    const TXLSFontMetrics& Metrics;
    int32_t Ppi = 96;
};

// Takes the tallest cell of the row in pixels and stores it as twips within the limits. True means
// that a height was set; a row without measurable cells, or one whose header already holds the
// measured height, is left alone and gives false.
bool TXLSWorksheet::AutoHeightRow(int32_t row, int32_t minHeight, int32_t maxHeight) {
    Measure m(*FManager->FStyleSheet);
    int32_t height = 0;
    TXLSCellMMU& cells = *Cells();
    // An empty range to begin with: if CalcRowDimensions leaves the bounds as they are, the loop
    // makes no pass.
    int32_t col1 = 0, col2 = -1;
    cells.CalcRowDimensions(row, col1, col2);
    for (int32_t col = col1; col <= col2; ++col) {
        TXLSCellItem cell;
        if (!cells.FindCell(col, row, cell)) continue;
        const TXc12XF* xf = m.Styles.FXFs->GetItems(TXLSCellMMU::GetStyle(cell));
        // A cellHeight of 0 means "not measured yet" to the block after the string branch, which
        // also uses the line count found there.
        int32_t cellHeight = 0, lines = 1;
        if (TXLSCellMMU::CellType(cell) == xctString) {
            const TXc12FontRun* runs = nullptr;
            int32_t count = 0;
            UnicodeString text = cells.GetString(cell, runs, count);
            // Only breaks written in the text add lines; the column's width plays no part.
            if (Wraps(xf)) lines += LineBreaks(text);
            if (count > 0 && !IsVertical(xf)) {
                // A rich text: its lines are as high as its highest font.
                int32_t line = m.Text(m.FontOf(xf)).Height;
                // The start value is the cell's own font, since text before the first run is drawn
                // in it; runs without a font add nothing.
                for (int32_t i = 0; i < count; ++i)
                    if (runs[i].Font) line = std::max(line, m.Text(*runs[i].Font).Height);
                // Each line gets 2 pixels on top: a highest font of 18 pixels on 3 lines makes 60.
                cellHeight = (line + 2) * lines;
            }
        }
        if (cellHeight == 0) {
            const TXc12Font& font = m.FontOf(xf);
            TXLSTextMetrics tm = m.Text(font);
            // Turned text needs its length as height, so the line count is not used here.
            if (IsVertical(xf))
                cellHeight = m.Width(font, GetFormatString(cell)) + 2 * tm.InternalLeading;
            else
                cellHeight = (tm.Height + 2) * lines;
        }
        height = std::max(height, cellHeight);
    }
    if (height <= 0) return false;
    const int32_t twips = m.Twips(height);
    const TXLSMMURowHeader* header = cells.FindRow(row);
    if (header && header->Height == twips) return false;
    GetRows()->GetItems(row)->SetHeight(Fork(twips, minHeight, maxHeight));
    return true;
}

bool TXLSWorksheet::AutoHeightRows(int32_t row1, int32_t row2, int32_t minHeight,
                                   int32_t maxHeight) {
    bool changed = false;
    // The call stands before the "||" on purpose: with changed first, the rows after the first
    // changed one would be skipped.
    for (int32_t row = row1; row <= row2; ++row)
        changed = AutoHeightRow(row, minHeight, maxHeight) || changed;
    return changed;
}

// Returns the widest need in pixels before the limits are applied, or 0 when no cell counted; the
// column then keeps its width.
int32_t TXLSWorksheet::AutoWidthCol(int32_t col, int32_t minWidth, int32_t maxWidth) {
    Measure m(*FManager->FStyleSheet);
    // The padding below is measured in the workbook's default font, whatever font a cell has.
    const TXLSTextMetrics tm = m.Text(*m.Styles.FFonts->GetDefaultFont());
    TXLSCellMMU& cells = *Cells();
    int32_t widest = 0;
    const int32_t last = cells.GetLastRow();
    for (int32_t row = 0; row <= last; ++row) {
        TXLSCellItem cell;
        if (!cells.FindCell(col, row, cell)) continue;
        // The text of a merged cell may spread over several columns, so it must not widen this one
        // alone.
        if (FSheet->MergedCells->CellInAreas(col, row) >= 0) continue;
        const TXc12XF* xf = m.Styles.FXFs->GetItems(TXLSCellMMU::GetStyle(cell));
        const TXc12Font& font = m.FontOf(xf);
        const UnicodeString text = GetFormatString(cell);
        const bool vertical = IsVertical(xf);
        int32_t w = 0;
        // Turned text takes one font height for each line, level text its widest line. Without
        // wrapping, breaks are not looked at.
        if (Wraps(xf))
            w = vertical ? m.Text(font).Height * (1 + LineBreaks(text)) : m.LinesWidth(font, text);
        else
            w = vertical ? m.Text(font).Height : m.Width(font, text);
        // With an average character of 7 pixels, a text of 50 pixels, indented by 2 and aligned
        // right, needs 50 + 12 + 14 + 7 = 83.
        w += tm.AveCharWidth + 5;
        if (xf && xf->GetAlignment().FIndent > 0) w += tm.AveCharWidth * xf->GetAlignment().FIndent;
        if (xf && xf->GetAlignment().FHorizAlignment == chaRight) w += tm.AveCharWidth;
        widest = std::max(widest, w);
    }
    if (widest > 0) GetColumns()->GetItems(col)->SetPixelWidth(Fork(widest, minWidth, maxWidth));
    return widest;
}

void TXLSWorksheet::AutoWidthCols(int32_t col1, int32_t col2, int32_t minWidth, int32_t maxWidth) {
    for (int32_t col = col1; col <= col2; ++col)
        AutoWidthCol(col, minWidth, maxWidth);
}

// Fits to this one cell only, without limits and without a look at its neighbours, so the column
// or row can also shrink. A missing or blank cell changes nothing.
void TXLSWorksheet::AutoSizeCell(int32_t col, int32_t row, bool sizeCol, bool sizeRow) {
    TXLSCellItem cell;
    if (!Cells()->FindCell(col, row, cell) || TXLSCellMMU::CellType(cell) == xctBlank) return;
    Measure m(*FManager->FStyleSheet);
    const TXc12XF* xf = m.Styles.FXFs->GetItems(TXLSCellMMU::GetStyle(cell));
    const TXc12Font& font = m.FontOf(xf);
    const TXLSTextMetrics tm = m.Text(font);
    const UnicodeString text = GetFormatString(cell);
    const bool vertical = IsVertical(xf);
    if (sizeCol) {
        int32_t w = (vertical ? tm.Height : m.Width(font, text)) + 2 * tm.InternalLeading;
        if (xf && xf->GetAlignment().FHorizAlignment == chaRight) w += tm.InternalLeading;
        // The width is set in 1/256 of a "0" in the cell's font: 70 pixels with a zero of 7 give
        // 2560. The lower bound of 1 keeps the division valid.
        int32_t zero = std::max(1, m.Width(font, u"0"));
        if (w > 0) GetColumns()->GetItems(col)->SetWidth(int32_t(XLSRound(double(w) / zero * 256)));
    }
    if (sizeRow) {
        int32_t h = vertical ? m.Width(font, text) + 2 * tm.InternalLeading : tm.Height + 1;
        if (h > 0) GetRows()->GetItems(row)->SetHeight(m.Twips(h));
    }
}

// The offsets are fractions of a cell. With columns of 64 pixels, a shape from column 1 at 0.5 to
// column 3 at 0.25 is 32 + 64 + 16 = 112 wide.
void TXLSWorksheet::GetShapePixelSize(const TXLSDrwTwoPosShape& shape, int32_t& width, int32_t& height) {
    auto span = [](int32_t first, double firstOffs, int32_t last, double lastOffs,
                   const std::function<int32_t(int32_t)>& size) {
        if (last < first) return 0;
        int32_t start = size(first);
        // Both edges lie in one cell, so the size is the distance between the two rounded edges:
        // 64 pixels from 0.25 to 0.75 give 48 - 16 = 32.
        if (first == last) return int32_t(XLSRound(start * lastOffs) - XLSRound(start * firstOffs));
        // The sum is kept in 64 bits and capped at the end, as many large rows could exceed 32
        // bits.
        int64_t total = start - XLSRound(start * firstOffs);
        for (int32_t i = first + 1; i < last; ++i)
            total += size(i);
        total += XLSRound(size(last) * lastOffs);
        return int32_t(std::min<int64_t>(total, INT32_MAX));
    };
    width = span(shape.Col1(), shape.Col1Offs(), shape.Col2(), shape.Col2Offs(),
                 [&](int32_t c) { return GetColumns()->GetColWidthPixels(c); });
    height = span(shape.Row1(), shape.Row1Offs(), shape.Row2(), shape.Row2Offs(),
                  [&](int32_t r) { return GetRows()->GetItems(r)->GetPixelHeight(); });
}

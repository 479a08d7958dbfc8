#pragma once
// A written report workbook as text, for the writer's tests and goldens: per
// sheet its name, then the outline level of every grouped row, each stored
// cell with its value, fill, font and borders, the merged areas and the
// pictures (anchored from a cell and offset in EMU to a cell, pixel size).
// workbook_text.py prints a saved .xlsx file (through openpyxl) the same way,
// so the text of the in-memory workbook can be compared with what a real
// client reads. Extras that the client does not show alike (column widths in
// pixels, row heights in points) are printed only by sheetExtras.
//
//   R5 outline 1
//   A6 s "Basic Wall" | fill DEF1EB | font 000000 bold | thin:BCE4D8 medium:9BD7C4 ...
//
// Values: s "text", n number (15 significant digits), b TRUE or
// FALSE, date (a number with a date format), blank. Colours are RRGGBB, "-"
// when there is no fill or the font keeps its automatic or theme colour;
// borders left, top, right, bottom, "-" for none.
#include <cstdio>
#include <string>

#include "platform/win/code_page.h"
#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSDrawing5.h"
#include "workbook/api/XLSMergedCells5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12Graphics.h"

namespace report_test {

inline std::string hexColour(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", unsigned(rgb & 0xFFFFFF));
    return text;
}

inline std::string colourText(const TXc12Color& colour) {
    return colour.ColorType == exctRgb ? hexColour(colour.OrigRGB) : "-";
}

// Numbers with 15 significant digits, as the package writer stores them.
inline std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

inline std::string cellLine(TXLSWorksheet& sheet, int32_t col, int32_t row) {
    std::string line = win::wide_to_utf8(ColRowToRefStr(col, row)) + " ";
    const TXc12XF& xf = *sheet.GetCell(col, row)->XF();
    switch (sheet.GetCellType(col, row)) {
    case xctString:
        line += "s \"" + win::wide_to_utf8(sheet.GetAsString(col, row)) + "\"";
        break;
    case xctFloat:
        if (xf.GetNumFmt() && xf.GetNumFmt()->IsDateTime())
            line += "date";
        else
            line += "n " + numberText(sheet.GetAsFloat(col, row));
        break;
    case xctBoolean:
        line += "b " + win::wide_to_utf8(sheet.GetAsString(col, row));
        break;
    default:
        line += "blank";
        break;
    }
    const TXc12Fill* fill = xf.GetFill();
    line += " | fill ";
    line += fill && fill->GetPatternType() == efpSolid ? colourText(fill->GetFgColor()) : "-";
    const TXc12Font* font = xf.GetFont();
    line += " | font " + (font ? colourText(font->GetColor()) : std::string("-"));
    if (font && (font->GetStyle() & Xc12FontStyleBit(xfsBold))) line += " bold";
    line += " |";
    const TXc12Border* border = xf.GetBorder();
    for (int32_t edge = 0; edge < 4; ++edge) {
        const TXc12BorderPr* side = border ? border->Edge(edge) : nullptr;
        if (!side || side->GetStyle() == cbsNone)
            line += " -";
        else
            line += std::string(side->GetStyle() == cbsMedium ? " medium:" : " thin:") +
                    colourText(side->FColor);
    }
    return line;
}

// The part of a sheet that a real client reads back alike.
inline std::string sheetText(TXLSWorksheet& sheet) {
    std::string text = "sheet " + win::wide_to_utf8(sheet.GetName()) + "\n";
    TXLSCellMMU& cells = *sheet.Cells();
    for (int32_t row = 0; row <= cells.GetLastRow(); ++row) {
        const TXLSMMURowHeader* header = cells.FindRow(row);
        if (header && header->OutlineLevel > 0)
            text += "R" + std::to_string(row + 1) + " outline " +
                    std::to_string(int(header->OutlineLevel)) + "\n";
    }
    cells.BeginIterate(0);
    while (cells.IterateNext())
        text += cellLine(sheet, cells.IterCellCol(), cells.IterCellRow()) + "\n";
    const auto& merged = *sheet.Xc12Sheet()->MergedCells;
    for (int32_t i = 0; i < merged.Count(); ++i) {
        const TXLSCellArea& a = merged.GetItems(i)->Ref;
        text += "merge " + win::wide_to_utf8(ColRowToRefStr(a.Col1, a.Row1)) + ":" +
                win::wide_to_utf8(ColRowToRefStr(a.Col2, a.Row2)) + "\n";
    }
    TXLSDrawing& drawing = *sheet.GetDrawing();
    for (int32_t i = 0; i < drawing.ImageCount(); ++i) {
        const TXLSDrawingImage& p = *drawing.Images(i);
        const TXLSAnchorMarker from = p.From(), to = p.To();
        text += "picture " + win::wide_to_utf8(ColRowToRefStr(from.Col, from.Row)) + " +" +
                std::to_string(from.ColOff) + "," + std::to_string(from.RowOff) + " to " +
                win::wide_to_utf8(ColRowToRefStr(to.Col, to.Row)) + " +" +
                std::to_string(to.ColOff) + "," + std::to_string(to.RowOff) + " " +
                std::to_string(p.GetImage()->FWidth) + "x" +
                std::to_string(p.GetImage()->FHeight) + "\n";
    }
    return text;
}

// Column widths in pixels and the summary-row option.
inline std::string sheetExtras(TXLSWorksheet& sheet) {
    std::string text = "sheet " + win::wide_to_utf8(sheet.GetName()) + " summaries " +
                       ((sheet.GetWorkspaceOptions() >> woRowSumsBelow & 1) ? "below" : "above") +
                       "\n";
    const TXc12Columns& columns = sheet.Xc12Sheet()->Columns;
    for (int32_t i = 0; i < columns.Count(); ++i) {
        const TXc12Column* c = columns.GetItems(i);
        text += "width " + std::to_string(c->Min) + ".." + std::to_string(c->Max) + " " +
                std::to_string(sheet.GetColumns()->GetItems(c->Min)->GetPixelWidth()) + "px\n";
    }
    // Rows of a height of their own, in points.
    for (int32_t row = 0; row <= sheet.Cells()->GetLastRow(); ++row) {
        TXLSRow& r = *sheet.GetRows()->GetItems(row);
        if (r.GetCustomHeight())
            text +=
                "height R" + std::to_string(row + 1) + " " + numberText(r.GetHeightPt()) + "pt\n";
    }
    return text;
}

inline std::string workbookText(DARAViroZuzudER5& book) {
    std::string text;
    for (int32_t i = 0; i < book.Count(); ++i)
        text += sheetText(*book.GetItems(i));
    return text;
}

} // namespace report_test

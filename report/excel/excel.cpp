// The report workbook writer: the sheet, the legend, the header, the rows with
// their colours and borders, outline groups and progress (the view pictures
// are in excel_images.cpp).
#include "report/excel/excel.h"

#include <algorithm>

#include "base/date_time.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/graphics/images.h"
#include "report/utils/system.h"
#include "report/utils/text.h"
#include "workbook/api/XLSWorkbook5.h"

namespace exporter {

namespace {

// These are Windows colour values with red in the low byte, so they must pass through rgbOf before
// they reach the workbook.
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t black = 0;
constexpr uint32_t red = 0x0000FF;

// The workbook's colour of a report colour (a Windows colour value).
uint32_t rgbOf(uint32_t colour) {
    return BgrToRgb(TColor(colour));
}

} // namespace

// The callback gets a percentage and returns false to stop the export, which makes this function
// return false.
bool Exporter::exportToFile(const UnicodeString& path, std::function<bool(int)> progress) {
    Excel excel(this);
    excel.progress = std::move(progress);
    return excel.doExport(path);
}

Excel::Excel(Exporter* exporter) : templ(exporter) {
    // One column with a gradient in use is enough to switch off the row colours of the value and
    // count cells in the whole sheet (see exportRow).
    for (size_t i = 0; i < templ->columns.size(); ++i)
        if (templ->columns[i].gradientInUse()) hasGradients = true;
}

Excel::~Excel() = default;

bool Excel::doExport(const UnicodeString& path) {
    workbook = std::make_unique<DARAViroZuzudER5>();
    workbook->SetVersion(xvExcel2007);
    workbook->SetFilename(path);
    workbook->Delete(0, 1);
    try {
        // Comes before the sheet because getStartingRowNo needs the first picture's height to
        // leave room above the legend.
        createViewImages();
        exportSheet();
        exportImages();
        workbook->Write();
    } catch (const StopExportException&) {
        // A stopped export leaves before Write. Other exceptions are not caught here and reach the
        // caller.
        return false;
    }
    return true;
}

void Excel::exportSheet() {
    lastProgressRow = 0;
    sheet = workbook->Add();
    // Outline groups have their summary row above the details: a group row
    // stands above the rows it groups.
    sheet->SetWorkspaceOptions(
        TWorkspaceOptions(sheet->GetWorkspaceOptions() & ~(1u << woRowSumsBelow)));
    // row is the shared write position: the legend, header and row methods write at it and move it
    // down, so these calls must stay in this order.
    row = getStartingRowNo();
    exportLegend();
    exportHeader();
    exportRow(&templ->sheet.root);
}

int32_t Excel::getStartingRowNo() {
    if (!templ->addView || templ->viewsOnSeparateSheet || viewImages.empty()) return 0;
    const int32_t rowHeight = sheet->GetRows()->GetItems(0)->GetPixelHeight();
    if (rowHeight <= 0) return 0;
    // Adding 0.5 before the cast rounds to the nearest row: a picture 630 high with rows of 20
    // pixels gives 252 / 20 = 12.6, so the legend starts at row index 13.
    return int32_t(viewImages.front()->Height() * 0.4 / rowHeight + 0.5);
}

void Excel::exportLegend() {
    // Index of the column after the last template column, where the count column goes if there is
    // one. With 3 columns the legend text is merged over 1 to 4.
    const int32_t last = int32_t(templ->columns.size()) + 1;
    legendWidth = 0;
    const auto line = [&](const char* key, const UnicodeString& text, bool date, double when) {
        const UnicodeString label = getText(key);
        // Collects the widest label for exportHeader, which sizes column 0 with it; the legend
        // must therefore be written first.
        legendWidth = std::max(legendWidth, textPixelWidth(label));
        setText(0, label);
        if (date) {
            // Stored as a date value, not as text; the left alignment keeps it in line with the
            // other legend entries.
            sheet->SetAsDateTime(1, row, when);
            sheet->GetCell(1, row)->SetHorizAlignment(chaLeft);
        } else {
            setText(1, text);
        }
        // A template without columns has nothing to merge the text over.
        if (last > 1) sheet->MergeCells(1, row, last, row);
        ++row;
    };
    line("text.Title", templ->name, false, 0);
    line("column.Date", UnicodeString(), true, date_time_now());
    line("text.Author", utils::getCurrentUser(), false, 0);
    for (const ProjectInfo* info = templ->getFirstProjectInfo(); info;
         info = templ->getNextProjectInfo()) {
        line("text.FileName", info->fileName, false, 0);
        line("text.TimeStamp", info->timeStamp, false, 0);
    }
    // Leaves one empty row between the legend and the header.
    ++row;
}

void Excel::exportHeader() {
    const int32_t n = int32_t(templ->columns.size());
    // All widths are set before any header cell is written, because exportHeaderCell reads them to
    // count wrapped lines.
    TXLSColumns& widths = *sheet->GetColumns();
    // The numbering column also holds the legend's labels, which must fit.
    widths.GetItems(0)->SetPixelWidth(std::max(templ->numberColumnWidth + 20, legendWidth));
    for (int32_t i = 0; i < n; ++i)
        widths.GetItems(i + 1)->SetPixelWidth(templ->columns[size_t(i)].width + 20);

    exportHeaderCell(0, getText("column.Number"), true);
    for (int32_t i = 0; i < n; ++i) {
        const Column& column = templ->columns[size_t(i)];
        exportHeaderCell(i + 1, column.aggregation ? u"∑ " + column.name : column.name, true);
    }
    if (templ->addColumnCount) exportHeaderCell(n + 1, getText("column.Count"), true);
    // Must run before row moves on, since it sets the height of the current row.
    fitHeaderRow();
    ++row;

    // Found out while the second header row is written; the third row is written only if at least
    // one column has a unit.
    bool units = false;
    exportHeaderCell(0, UnicodeString(), false);
    for (int32_t i = 0; i < n; ++i) {
        const Column& column = templ->columns[size_t(i)];
        exportHeaderCell(i + 1, column.getSetWithBrackets(), false);
        if (!column.unit.text.empty()) units = true;
    }
    // The empty text still gives the cell its header fill and border, so the header block has no
    // gap over the count column.
    if (templ->addColumnCount) exportHeaderCell(n + 1, UnicodeString(), false);
    fitHeaderRow();
    ++row;

    if (!units) return;
    exportHeaderCell(0, UnicodeString(), false);
    for (int32_t i = 0; i < n; ++i)
        exportHeaderCell(i + 1, templ->columns[size_t(i)].getUnitWithBrackets(), false);
    if (templ->addColumnCount) exportHeaderCell(n + 1, UnicodeString(), false);
    fitHeaderRow();
    ++row;
}

void Excel::fitHeaderRow() {
    // A row of one line keeps the default height; no row is higher than
    // spreadsheet programs allow.
    if (headerLines > 1)
        sheet->GetRows()->GetItems(row)->SetHeightPt(
            std::min(HeaderLinePoints * headerLines, MaxRowPoints));
    // Each header row is measured afresh; without the reset a name wrapped over three lines would
    // also stretch the rows after it.
    headerLines = 1;
}

void Excel::exportHeaderCell(int32_t column, const UnicodeString& text, bool first) {
    setText(column, text);
    TXLSCell* cell = sheet->GetCell(column, row);
    cell->SetVertAlignment(cvaCenter);
    cell->SetHorizAlignment(chaCenter);
    cell->SetWrapText(true);
    cell->SetFillPatternForeColorRGB(HeaderFill);
    // The first header row gets the top line and later ones a bottom line, so no line is drawn
    // between the names and the row below them.
    setCellBorder(column, HeaderBorder, first, !first, true, true);
    headerLines =
        std::max(headerLines, wrappedLines(text, sheet->GetColumns()->GetColWidthPixels(column)));
}

// Writes one row and then, by recursion, everything below it. On return, row stands on the last
// row written, not after it; groupRows depends on this.
void Excel::exportRow(xls::Row* r) {
    // The numbering cell keeps the row's colour even when gradients suppress it for the other
    // cells.
    exportCell(0, r->numberCell, r->color);
    const uint32_t colour = hasGradients ? xls::NoColor : r->color;
    for (size_t i = 0; i < r->cells.size(); ++i)
        exportCell(int32_t(i) + 1, r->cells[i], colour);
    if (templ->addColumnCount) exportCell(int32_t(templ->columns.size()) + 1, r->countCell, colour);
    triggerProgressEvent();
    const int32_t first = row;
    exportRowChildren(r);
    // The root, at level 0, gets no group, as that would fold the entire table.
    if (r->level != 0) groupRows(r, first);
}

void Excel::exportRowChildren(xls::Row* r) {
    // The rows folded into a distinct row are not written.
    if (r->is_childless()) return;
    for (xls::Row* child = r->firstChild(); child; child = child->nextRow()) {
        // Moving down before each child, not after it, is what leaves row on the last written row.
        ++row;
        exportRow(child);
    }
}

void Excel::groupRows(xls::Row* r, int32_t firstRow) {
    // For a row at 10 whose descendants end at 15, with a summary row below and extra spacing,
    // last becomes 13 and rows 11 to 13 are grouped.
    int32_t last = row;
    // The trailing summary row and spacing row stay out of the group.
    if (!templ->summaryOnTop && r->summaryRow) --last;
    if (templ->extraSpacing) --last;
    // Nothing is left to fold, as for a row without children, where last is at most firstRow.
    if (last < firstRow + 1) return;
    sheet->GroupRows(firstRow + 1, last, false);
}

void Excel::exportCell(int32_t column, xls::Cell& cell, uint32_t rowColour) {
    bool cut = false;
    switch (cell.value.type) {
    case xls::Value::Bool:
        sheet->SetAsBoolean(column, row, cell.value.number != 0);
        break;
    case xls::Value::Number:
        sheet->SetAsFloat(column, row, cell.value.number);
        break;
    case xls::Value::Text:
        cut = setText(column, cell.value.text.str());
        break;
    default:
        // An empty value is still written as a blank cell, which the colours and borders below
        // then format.
        sheet->SetAsBlank(column, row);
        break;
    }
    if (cut) {
        // A text cut to fit is shown in red, as other warnings are.
        xls::Cell shown = cell;
        // Set on a copy so the report's own cell stays unchanged. Without it setCellColors would
        // replace the red font that setText has just applied.
        shown.warning = true;
        setCellColors(column, shown, rowColour);
    } else {
        setCellColors(column, cell, rowColour);
    }
    setCellBorder(column, cell);
}

// Writes at the current row and returns true if the text had to be shortened. The legend and
// header ignore the result; they never call setCellColors, so the red font set here remains.
bool Excel::setText(int32_t column, const UnicodeString& text) {
    if (text.size() <= utils::MaxCellText) {
        sheet->SetAsString(column, row, text);
        return false;
    }
    UnicodeString cut = text;
    utils::fitCellText(cut);
    sheet->SetAsString(column, row, cut);
    sheet->GetCell(column, row)->SetFontColor(rgbOf(red));
    return true;
}

// Later choices override earlier ones: theme colours, then the user's gradient or else the row
// colour, then the warning. A themed cell in a coloured row thus takes the row colour with a
// contrasting text, and a warning turns only the text red.
void Excel::setCellColors(int32_t column, xls::Cell& cell, uint32_t rowColour) {
    uint32_t background = white, text = black;
    if (templ->useThemeColors) {
        background = cell.backgroundColor != xls::NoColor ? cell.backgroundColor : white;
        text = cell.textColor != xls::NoColor ? cell.textColor : black;
    }
    if (templ->useUserColors) {
        if (cell.gradientBackgroundColor != xls::NoColor) {
            background = cell.gradientBackgroundColor;
            // A gradient without its own text colour keeps the text colour chosen above.
            if (cell.gradientTextColor != xls::NoColor) text = cell.gradientTextColor;
        } else if (rowColour != xls::NoColor) {
            background = rowColour;
            text = contrastTextColor(rowColour);
        }
    }
    if (cell.warning) text = red;
    // A black fill is written as the nearest colour that is not 0.
    sheet->GetCell(column, row)
        ->SetCellColorsAndFontStyle(rgbOf(background == 0 ? 1 : background), rgbOf(text),
                                    cell.bold ? Xc12FontStyleBit(xfsBold) : TXc12FontStyles(0));
}

void Excel::setCellBorder(int32_t column, const xls::Cell& cell) {
    TXc12CellBorderStyle styles[4] = {cbsThin, cbsThin, cbsThin, cbsThin};
    uint32_t colours[4] = {CellBorder, CellBorder, CellBorder, CellBorder};
    if (templ->useThemeColors) {
        for (int side = 0; side < 4; ++side) {
            const xls::Border& border = cell.borders[side];
            // Style 2 is medium and any other value thin. Style 0 does not remove the line: the
            // side keeps the default CellBorder colour.
            styles[side] = border.style == 2 ? cbsMedium : cbsThin;
            if (border.style != 0 && border.color != xls::NoColor)
                colours[side] = rgbOf(border.color);
        }
    }
    sheet->GetCell(column, row)
        ->SetCellBorders(styles[xls::Cell::Left], colours[xls::Cell::Left], styles[xls::Cell::Top],
                         colours[xls::Cell::Top], styles[xls::Cell::Right],
                         colours[xls::Cell::Right], styles[xls::Cell::Bottom],
                         colours[xls::Cell::Bottom]);
}

// Touches only the sides asked for, unlike the overload above, which sets all four.
void Excel::setCellBorder(int32_t column, uint32_t rgb, bool top, bool bottom, bool left,
                          bool right) {
    TXLSCell* cell = sheet->GetCell(column, row);
    if (top) {
        cell->SetBorderTopStyle(cbsThin);
        cell->SetBorderTopColorRGB(rgb);
    }
    if (bottom) {
        cell->SetBorderBottomStyle(cbsThin);
        cell->SetBorderBottomColorRGB(rgb);
    }
    if (left) {
        cell->SetBorderLeftStyle(cbsThin);
        cell->SetBorderLeftColorRGB(rgb);
    }
    if (right) {
        cell->SetBorderRightStyle(cbsThin);
        cell->SetBorderRightColorRGB(rgb);
    }
}

void Excel::triggerProgressEvent() {
    if (!progress) return;
    const int64_t total = templ->sheet.getRowCount();
    // Reports at least 101 rows apart, and the zero test protects the division below. With 2000
    // rows in total, a call at row 101 reports 10100 / 2000 = 5, and the next comes at row 202 or
    // later.
    if (total == 0 || row - lastProgressRow < 101) return;
    // The row counts the legend and header rows too, so the percentage may
    // pass 100 near the end.
    if (!progress(int(int64_t(row) * 100 / total))) throw StopExportException();
    lastProgressRow = row;
}

} // namespace exporter

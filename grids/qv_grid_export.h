#pragma once
// The export of a column grid: what the grid shows written to an .xlsx
// workbook (texts, numbers, alignment, fonts, colours, borders, merged cells,
// column widths and row heights) or to a semicolon-separated CSV file.
//
// - The header menu's command asks for the file in QV_save_dialog (the
//   class-wide QV_column_grid::SaveDialog), whose check box says whether to
//   open the file afterwards; it is opened with the Windows layer's argument
//   vector launch (win::shell_open), never through a shell.
// - Only what is drawn is exported: hidden columns leave no gap, the
//   selection column (position 0) never goes to the CSV file, and the
//   current selection does not colour the workbook. A hidden row stays a
//   hidden row of the worksheet.
// - A right-aligned cell whose whole text is one number (StringToNumber)
//   becomes a number of the workbook; any other text stays text.
// - CSV: one line per shown row, each cell in quotation marks (inner ones
//   doubled) followed by a semicolon; UTF-8 with a byte order mark, lines
//   ended by CR LF. A merged cell keeps its text (the text that runs on over
//   the next cell).
// - Both files go through a temporary file and a rename, so a failed export
//   leaves an existing file whole; a file that cannot be written is reported
//   in the library's message box ("grid.cant_write_file").
#include <cstdint>
#include <string>

#include "grids/qv_column_grid.h"
#include "platform/vcl/forms/dialogs.h"

class DARAViroZuzudER5;
class TXLSWorksheet;

// The export's save dialog: the overwrite question, and a check box in the
// dialog whether to open the file in its program afterwards
// (open_after_save, on by default; every click on the box is kept).
class QV_save_dialog : public TSaveDialog {
public:
    explicit QV_save_dialog(TComponent* owner = nullptr);
    bool open_after_save = true;

protected:
    void DoShow(QFileDialog& dialog) override;
};

// Reads a cell text as a number: blanks, no-break spaces and the thousand
// separator of FormatSettings are skipped, its decimal separator stands for
// "."; digits, signs and "." are kept and any other character refuses. True
// only when the whole remaining text is one number (so "1.2.3" and a lone
// "-" are refused).
bool StringToNumber(const std::u16string& text, double& value);

// Windows colour order (red in the low byte) to RGB order.
uint32_t reverseBlueReadInColor(TColor color);

// One export of a grid into the first worksheet of a workbook.
class GridToXlsExporter {
public:
    void Export(QV_column_grid* grid, DARAViroZuzudER5* workbook);

private:
    void writeCell();
    void setCellValue();
    void setCellAlignment();
    void setCellFontAndColors();
    void setCellBorders();
    void mergeCells();

    QV_column_grid* grid_ = nullptr;
    DARAViroZuzudER5* workbook_ = nullptr;
    TXLSWorksheet* sheet_ = nullptr;
    GridCellData* cell_ = nullptr;
    int colCount_ = 0; // exported columns
    int col_ = 0, row_ = 0;
};

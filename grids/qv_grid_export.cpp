// The export of a column grid to a workbook or a CSV file: the save dialog,
// the menu command, the CSV lines, the worksheet filling and the reading of
// numbers in cell texts.
#include "grids/qv_grid_export.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <charconv>
#include <exception>
#include <memory>

#include "base/file_replace.h"
#include "base/format_settings.h"
#include "base/localization.h"
#include "controls/qv_message_box.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/messages/qt_strings.h"
#include "platform/win/code_page.h"
#include "platform/win/shell.h"
#include "workbook/api/XLSWorkbook5.h"

namespace {

constexpr int grid_export_error_icon = 16;

void grid_export_cant_write() {
    MessageBoxQV(std::u16string(GetLocalizationText(TextId::grid_cant_write_file)),
                 std::u16string(GetLocalizationText(TextId::warning_error)),
                 grid_export_error_icon);
}

// A file name offered by the dialog: no folder separators from the title.
std::u16string grid_export_file_name(std::u16string title) {
    // Colons and control characters are replaced too: "2024/05: A" becomes "2024_05_ A".
    for (char16_t& c : title)
        if (c == u'/' || c == u'\\' || c == u':' || c < u' ') c = u'_';
    return title;
}

bool grid_export_is_csv(const std::u16string& file) {
    // Without this test, size() - 4 would wrap round for a short name and substr would throw.
    if (file.size() < 4) return false;
    std::u16string ext = file.substr(file.size() - 4);
    // Only ASCII letters are folded, which is enough to match ".CSV" or ".Csv".
    for (char16_t& c : ext)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return ext == u".csv";
}

} // namespace

// --- The save dialog ----------------------------------------------------------------------------

QV_save_dialog::QV_save_dialog(TComponent* owner) : TSaveDialog(owner) {
    Options |= ofOverwritePrompt;
}

void QV_save_dialog::DoShow(QFileDialog& dialog) {
    // The dialog is the box's parent and deletes it, so nothing here frees it.
    auto* box =
        new QCheckBox(ToQString(GetLocalizationText(TextId::open_open_in_default_app)), &dialog);
    box->setObjectName(QStringLiteral("open_after_save"));
    box->setChecked(open_after_save);
    // The choice is copied at every toggle because the box goes away with the dialog, while
    // ExportGridToFile reads open_after_save after Execute has returned.
    QObject::connect(box, &QCheckBox::toggled, [this](bool on) { open_after_save = on; });
    // Below the dialog's own rows, across them.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    else if (dialog.layout())
        dialog.layout()->addWidget(box);
}

// --- Numbers and colours ------------------------------------------------------------------------

bool StringToNumber(const std::u16string& text, double& value) {
    // Rewrites the text in the plain form from_chars reads, whatever the user's separators are.
    // With ',' as decimal and a blank as thousand separator, "1 234,50" becomes "1234.50" and
    // gives 1234.5. The caller's value is left untouched on every false return.
    std::string plain;
    for (char16_t c : text) {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u00A0') continue;
        if (c == FormatSettings.ThousandSeparator) continue;
        if (c == FormatSettings.DecimalSeparator) {
            plain += '.';
            continue;
        }
        if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.') {
            plain += char(c);
            continue;
        }
        // Any other character, such as a currency sign, a percent sign or an exponent letter,
        // makes the whole text not a number.
        return false;
    }
    if (plain.empty()) return false;
    // from_chars takes no leading plus sign.
    const char* first = plain.data();
    const char* last = plain.data() + plain.size();
    if (*first == '+') {
        ++first;
        // Once the plus is skipped, from_chars would accept the minus of "+-5", so a second sign
        // is refused here.
        if (first != last && (*first == '+' || *first == '-')) return false;
    }
    double result = 0;
    const auto [end, error] = std::from_chars(first, last, result, std::chars_format::fixed);
    // The whole text must be used up: "12-3" stops at the minus and "1.2.3" at the second point,
    // so both fail, as does a value out of range.
    if (error != std::errc() || end != last) return false;
    value = result;
    return true;
}

uint32_t reverseBlueReadInColor(TColor color) {
    // A TColor holds red in its lowest byte and the workbook colour holds it in the third, so red
    // and blue change places and green stays: 0xFF8040 becomes 0x4080FF. The top byte is dropped.
    const uint32_t c = uint32_t(color);
    return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
}

// --- The worksheet ------------------------------------------------------------------------------

void GridToXlsExporter::Export(QV_column_grid* grid, DARAViroZuzudER5* workbook) {
    grid_ = grid;
    workbook_ = workbook;
    if (!grid || !workbook) return;
    sheet_ = workbook->GetItems(0);
    if (!sheet_) return;
    // Counts the sheet columns in use. Hidden grid columns leave no gap: widths 50, -1, 80 fill
    // sheet columns 0 and 1. mergeCells later needs the total to find the last column.
    colCount_ = 0;
    for (int pos = 0; pos < grid->ColCount(); ++pos) {
        if (grid->ColWidths(pos) == -1) continue;
        sheet_->GetColumns()->GetItems(colCount_)->SetPixelWidth(grid->ColWidths(pos));
        ++colCount_;
    }
    for (int r = 0; r < grid->RowCount(); ++r) {
        TXLSRow* row = sheet_->GetRows()->GetItems(r);
        // Unlike columns, hidden rows keep their place in the sheet and are marked hidden, so grid
        // row r is always sheet row r.
        if (grid->RowHeights(r) < 0)
            row->SetHidden(true);
        else
            row->SetPixelHeight(grid->RowHeights(r));
    }
    for (row_ = 0; row_ < grid->RowCount(); ++row_) {
        col_ = 0;
        for (int pos = 0; pos < grid->ColCount(); ++pos) {
            // Cells of hidden rows and columns are refused here, and col_ moves on only for cells
            // written, which keeps it in step with the packed sheet columns.
            if (!grid->prepareExportCell(pos, row_)) continue;
            cell_ = &grid->exportCell();
            // The current selection is not exported.
            cell_->RemoveStateFlag(GCS_SELECTED | GCS_FOCUSED);
            // Must come after the selection flags are removed and before writeCell, which reads
            // the cell's font index and colours.
            grid->updateFontsAndColors();
            writeCell();
            ++col_;
        }
    }
    cell_ = nullptr;
}

void GridToXlsExporter::writeCell() {
    // The value goes first: the steps after it fetch the cell with GetCell and do nothing when
    // there is none, so even an empty text is written as a blank cell.
    setCellValue();
    setCellAlignment();
    setCellFontAndColors();
    setCellBorders();
    mergeCells();
}

void GridToXlsExporter::setCellValue() {
    double number = 0;
    // Only right-aligned text is tried as a number, so a left-aligned code such as "007" keeps its
    // zeros as text.
    if (cell_->IsTextFlag(DT_RIGHT) && StringToNumber(cell_->text, number))
        sheet_->SetAsFloat(col_, row_, number);
    else if (!cell_->text.empty())
        sheet_->SetAsString(col_, row_, cell_->text);
    else
        sheet_->SetAsBlank(col_, row_); // a cell for the format
}

void GridToXlsExporter::setCellAlignment() {
    TXLSCell* cell = sheet_->GetCell(col_, row_);
    if (!cell) return;
    const uint32_t flags = cell_->textFlags;
    // DT_TOP and DT_LEFT are zero and cannot be tested as bits, so they are what remains when no
    // other flag is set.
    cell->SetVertAlignment((flags & DT_BOTTOM)    ? cvaBottom
                           : (flags & DT_VCENTER) ? cvaCenter
                                                  : cvaTop);
    cell->SetHorizAlignment((flags & DT_RIGHT)    ? chaRight
                            : (flags & DT_CENTER) ? chaCenter
                                                  : chaLeft);
    cell->SetWrapText((flags & DT_WORDBREAK) != 0);
}

void GridToXlsExporter::setCellFontAndColors() {
    TXLSCell* cell = sheet_->GetCell(col_, row_);
    if (!cell) return;
    const QV_FONT& font = grid_->getQvFont(cell_->textElem.fontIndex);
    if (font.font) {
        cell->SetFontCharset(font.font->Charset);
        cell->SetFontName(font.font->Name);
        cell->SetFontSize(font.font->Size());
    }
    TXc12FontStyles style = 0;
    if (cell_->IsStateFlag(GCS_BOLD)) style |= Xc12FontStyleBit(xfsBold);
    if (cell_->IsStateFlag(GCS_ITALIC)) style |= Xc12FontStyleBit(xfsItalic);
    if (cell_->IsStateFlag(GCS_STRIKEOUT)) style |= Xc12FontStyleBit(xfsStrikeOut);
    if (style) cell->SetFontStyle(style);
    // ColorToRGB first turns system colours into real ones, since swapping the bytes of a system
    // colour index would give a meaningless colour.
    cell->SetFontColor(reverseBlueReadInColor(ColorToRGB(cell_->GetTextColor())));
    cell->SetFillPatternForeColorRGB(reverseBlueReadInColor(ColorToRGB(cell_->textElem.backColor)));
}

void GridToXlsExporter::setCellBorders() {
    TXLSCell* cell = sheet_->GetCell(col_, row_);
    if (!cell) return;
    cell->SetBorderBottomStyle(cbsThin);
    cell->SetBorderBottomColor(xcBlack);
    cell->SetBorderRightStyle(cbsThin);
    cell->SetBorderRightColor(xcBlack);
    cell->SetBorderLeftStyle(cbsThin);
    cell->SetBorderLeftColor(xcBlack);
    cell->SetBorderTopStyle(cbsThin);
    cell->SetBorderTopColor(xcBlack);
}

void GridToXlsExporter::mergeCells() {
    // The cell is joined with its right neighbour only. The last sheet column has none: with
    // colCount_ 3, a flagged cell in column 2 stays single.
    if (cell_->IsStateFlag(GCS_MERGED) && col_ < colCount_ - 1)
        sheet_->MergeCells(col_, row_, col_ + 1, row_);
}

// --- The grid's side ----------------------------------------------------------------------------

bool QV_column_grid::prepareExportCell(int col, int row) {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return false;
    if (ColWidths(col) < 0 || RowHeights(row) < 0) return false;
    // Selection and focus are masked out before the cell data is built, so the cell is prepared as
    // an ordinary one. The result stays in the grid's shared cell data, and callers must use it
    // before preparing the next cell.
    const TGridDrawState state = getGridDrawState(col, row) & ~(gdSelected | gdFocused);
    return getCellData(col, row, TRect{0, 0, ColWidths(col), RowHeights(row)}, state, false);
}

void QV_column_grid::ExportGridToFile() {
    if (!SaveDialog) return;
    SaveDialog->Filter = GetLocalizationText("grid.export_filter",
                                             u"Arkusz kalkulacyjny Excel|*.xlsx|Pliki CSV|*.csv");
    SaveDialog->DefaultExt = u"xlsx";
    SaveDialog->FilterIndex = 1;
    SaveDialog->FileName = grid_export_file_name(getGridTitle());
    SaveDialog->InitialDir = DocumentFolder();
    if (!SaveDialog->Execute(Widget())) return;
    const std::u16string file = SaveDialog->FileName;
    // Either the CSV filter or a typed .csv ending selects CSV, so "report.csv" is written as CSV
    // even under the workbook filter.
    const bool written = SaveDialog->FilterIndex == 2 || grid_export_is_csv(file)
                             ? ExportToCsv(file)
                             : ExportToXls(file);
    if (written && SaveDialog->open_after_save) win::shell_open(file);
}

void QV_column_grid::exportCsvContent(TStringList* lines) {
    if (!lines) return;
    for (int row = 0; row < RowCount(); ++row) {
        // Hidden rows give no line at all, whereas the worksheet keeps them as hidden rows.
        if (RowHeights(row) < 0) continue;
        std::u16string line;
        // Column position 0 is left out of the CSV, though the worksheet export starts from it.
        for (int pos = 1; pos < ColCount(); ++pos) {
            if (!prepareExportCell(pos, row)) continue;
            // A merged cell keeps its text: it is the text that runs on.
            line += u'"';
            // Quotes inside the text are doubled and each field ends with a semicolon, the last
            // one too: a"b is written as "a""b";.
            for (char16_t c : cellData.text) {
                if (c == u'"') line += u'"';
                line += c;
            }
            line += u"\";";
        }
        lines->Add(line);
    }
}

bool QV_column_grid::ExportToCsv(const std::u16string& file) {
    TStringList lines;
    if (OnExportCsv)
        OnExportCsv(this, &lines);
    else
        exportCsvContent(&lines);
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding. The file is
    // built in memory and handed over in one call.
    std::string bytes = "\xEF\xBB\xBF";
    for (int i = 0; i < lines.Count(); ++i) {
        bytes += win::wide_to_utf8(lines[i]);
        bytes += "\r\n";
    }
    if (!replace_file(file.c_str(), bytes.data(), bytes.size())) {
        grid_export_cant_write();
        return false;
    }
    return true;
}

bool QV_column_grid::ExportToXls(const std::u16string& file) {
    // Runs first because the export copies the row heights into the sheet.
    checkAllRowsHeight();
    auto workbook = std::make_unique<DARAViroZuzudER5>();
    workbook->SetVersion(xvExcel2007);
    // A handler replaces the standard filling entirely, but saving is done here in both cases. The
    // workbook is owned here and only lent to the handler, the exporter and trySaveXls.
    if (OnExportXls) {
        OnExportXls(this, workbook.get());
    } else {
        GridToXlsExporter exporter;
        exporter.Export(this, workbook.get());
    }
    return trySaveXls(workbook.get(), file);
}

bool QV_column_grid::trySaveXls(DARAViroZuzudER5* workbook, const std::u16string& file) {
    if (!workbook) return false;
    // A failed write is reported to the user and returned as false, which also keeps
    // ExportGridToFile from opening the file.
    try {
        workbook->SetFilename(file);
        workbook->Write();
    } catch (const std::exception&) {
        grid_export_cant_write();
        return false;
    }
    return true;
}

#pragma once
// The API object of one worksheet: typed cell values over the sheet model's
// cell store, the one cell cursor, the row and column collections, merging,
// row and column grouping, the sheet's name and its workspace options. The
// worksheet stores no values itself; its sheet model and the model root own
// everything, and the workbook's sheet collection owns the worksheet.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "workbook/api/XLSColumns5.h"
#include "workbook/api/XLSFormattedObj5.h"
#include "workbook/api/XLSRows5.h"
#include "workbook/api/XLSStructure5.h"
#include "workbook/api/XLSVariant5.h"
#include "workbook/model/Xc12DataWorksheet5.h"
#include "workbook/model/Xc12Utils5.h"

class TXc12Manager;
class TXLSWorkbook;
class TXLSDrawing;
class TXLSAutofilter;
class TXLSComments;
class TXLSConditionalFormats;
class TXLSHyperlinks;
class TXLSPane;
class TXLSPrintSettings;
class TXLSSelectedAreas;
class TXLSSheetProtection;
class TXLSFormattedText;
class TXLSRange;
class TStream;
class TRichEdit; // platform/vcl/controls/rich_edit.h
struct TXLSRTFText;
struct TXLSRTFDocument;
class TXLSClassFactory;
class TXLSMergedCells;
class TXLSDataValidations;
class TXLSRelCellsImpl;
class TXLSPivotTables;
class TCellAreas;
class TXLSDrwTwoPosShape;
namespace xpgParseDrawing {
class TCT_TwoCellAnchor;
}

// Cells of a sheet became invalid (sender, the area); kept for a caller.
using TXc12RefEvent =
    std::function<void(void* sender, int32_t col1, int32_t row1, int32_t col2, int32_t row2)>;

enum TWorkspaceOption : int32_t {
    woShowAutoBreaks,
    woApplyStyles,
    woRowSumsBelow,
    woColSumsRight,
    woFitToPage,
    woOutlineSymbols
};
using TWorkspaceOptions = uint8_t; // bit n = TWorkspaceOption n

enum TXLSSheetOption : int32_t { soGridlines, soRowColHeadings, soShowFormulas, soShowZeros };
using TXLSSheetOptions = uint8_t; // bit n = TXLSSheetOption n

// Outline levels a sheet keeps at most.
constexpr int32_t XLS_MAX_OUTLINE_LEVEL = 7;

class TXLSWorksheet : public TIndexObject {
public:
    TXLSWorksheet(TXLSClassFactory* classFactory, TXLSWorkbook* owner, TXc12Manager* manager,
                  TXc12DataWorksheet* sheet);
    ~TXLSWorksheet() override;
    TXLSWorksheet(const TXLSWorksheet&) = delete;
    TXLSWorksheet& operator=(const TXLSWorksheet&) = delete;

    TXc12DataWorksheet* Xc12Sheet() const { return FSheet; }
    TXLSCellMMU* Cells() const { return FSheet->Cells.get(); }
    TXLSCellMMU* MMUCells() const { return Cells(); }
    int32_t Index() const { return FSheet->GetIndex(); }
    // The sheet model (TXc12DataWorksheet), the selected areas (TCellAreas),
    // the columns (TXLSColumns) or the rows (TXLSRows); nullptr for any other
    // class.
    void* RequestObject(const std::type_info& cls) override;

    // Values. An existing cell keeps its format; a new one takes the
    // position's default format (column, else row, else format 0).
    void SetAsString(int32_t col, int32_t row, const UnicodeString& text);
    void SetAsFloat(int32_t col, int32_t row, double value);
    void SetAsInteger(int32_t col, int32_t row, int32_t value) { SetAsFloat(col, row, value); }
    void SetAsBoolean(int32_t col, int32_t row, bool value);
    void SetAsError(int32_t col, int32_t row, TXc12CellError value);
    void SetAsBlank(int32_t col, int32_t row, bool value = true);
    // A number with the built-in date (14), time (20) or date-and-time (22)
    // number format, chosen by whether the value has whole days and a fraction.
    void SetAsDateTime(int32_t col, int32_t row, double value);

    // The cell as text: numbers in the shortest form, booleans as TRUE and
    // FALSE, errors as their text, formulas as their cached result (their
    // text while the workbook's ShowFormulas is on); empty for no cell or a
    // blank.
    UnicodeString GetAsString(int32_t col, int32_t row);
    // Numbers and numeric formula results; a text (or text result) read as
    // a number with the process's decimal separator (FormatSettings), 0 when
    // it is none; 0 for any other cell and for no cell.
    double GetAsFloat(int32_t col, int32_t row);
    TXLSCellType GetCellType(int32_t col, int32_t row);
    // The one cell cursor set to the cell, or nullptr when no cell is stored
    // there; valid until the next call.
    TXLSCell* GetCell(int32_t col, int32_t row) { return FTheCell->GetItems(col, row); }
    // The format a new cell at the position takes.
    int32_t GetDefaultFormat(int32_t col, int32_t row);

    // More of the cell values (XLSWorksheet5_values.cpp).
    // Booleans, also from the texts TRUE and FALSE (any case), and errors;
    // another cell, or none, raises "Cell is missing/is of wrong type".
    bool GetAsBoolean(int32_t col, int32_t row);
    TXc12CellError GetAsError(int32_t col, int32_t row);
    // GetAsFloat rounded, halves to the even neighbour.
    int32_t GetAsInteger(int32_t col, int32_t row);
    bool GetAsBlank(int32_t col, int32_t row);
    // No cell, or a blank.
    bool GetAsEmpty(int32_t col, int32_t row);
    bool FindCell(int32_t col, int32_t row);
    // The one read-only format view set to the stored cell's format, or to
    // format 0 without a cell; valid until the next call.
    TXLSFormattedCell* GetCellFormat(int32_t col, int32_t row);
    // A cell whose number format shows a date or a time.
    bool GetIsDateTime(int32_t col, int32_t row);
    // The A1 forms: a reference that does not parse stores nothing and gives
    // warning 3004; the getters read it as a position without a cell.
    void SetAsStringRef(const UnicodeString& ref, const UnicodeString& text);
    void SetAsFloatRef(const UnicodeString& ref, double value);
    void SetAsIntegerRef(const UnicodeString& ref, int32_t value);
    void SetAsBooleanRef(const UnicodeString& ref, bool value);
    void SetAsErrorRef(const UnicodeString& ref, TXc12CellError value);
    void SetAsBlankRef(const UnicodeString& ref);
    void SetAsDateTimeRef(const UnicodeString& ref, double value);
    UnicodeString GetAsStringRef(const UnicodeString& ref);
    double GetAsFloatRef(const UnicodeString& ref);
    int32_t GetAsIntegerRef(const UnicodeString& ref);
    bool GetAsBooleanRef(const UnicodeString& ref);
    TXc12CellError GetAsErrorRef(const UnicodeString& ref);
    bool GetAsBlankRef(const UnicodeString& ref);
    bool GetAsEmptyRef(const UnicodeString& ref);
    double GetAsDateTimeRef(const UnicodeString& ref);
    UnicodeString GetAsFormulaRef(const UnicodeString& ref);
    void SetAsFormulaRef(const UnicodeString& ref, const UnicodeString& text);
    TXLSVariant GetAsVariantRef(const UnicodeString& ref);
    void SetAsVariantRef(const UnicodeString& ref, const TXLSVariant& value);
    UnicodeString GetAsHyperlinkRef(const UnicodeString& ref) const;
    void SetAsHyperlinkRef(const UnicodeString& ref, const UnicodeString& address);
    double GetAsNumFormulaValueRef(const UnicodeString& ref);
    UnicodeString GetAsStrFormulaValueRef(const UnicodeString& ref);
    bool GetAsBoolFormulaValueRef(const UnicodeString& ref);
    void SetAsNumFormulaValueRef(const UnicodeString& ref, double value);
    void SetAsStrFormulaValueRef(const UnicodeString& ref, const UnicodeString& value);
    void SetAsBoolFormulaValueRef(const UnicodeString& ref, bool value);
    // GetAsFloat (a date is its serial number).
    double GetAsDateTime(int32_t col, int32_t row) { return GetAsFloat(col, row); }
    double GetAsNumFormulaValue(int32_t col, int32_t row) { return GetAsFloat(col, row); }
    UnicodeString GetAsStrFormulaValue(int32_t col, int32_t row) { return GetAsString(col, row); }
    bool GetAsBoolFormulaValue(int32_t col, int32_t row) { return GetAsBoolean(col, row); }
    // Formulas. The text is compiled for this cell, in the process's
    // formula locale while the workbook's LocalizedFormulas is on (else in
    // the file's invariant notation); a text that does not compile stores
    // nothing (the reason goes to the error manager). An
    // existing cell keeps its format, a new one takes the position's. The
    // formula has no result (it reads as 0) until one of the Set...FormulaValue
    // gives it one; without one it is saved for readers to calculate.
    void SetAsFormula(int32_t col, int32_t row, const UnicodeString& text);
    // The formula's text; a cell that holds none, or no cell, raises "Cell
    // is missing/is of wrong type".
    UnicodeString GetAsFormula(int32_t col, int32_t row);
    // xcftNormal without a cell; another cell than a formula raises "Cell is
    // not formula".
    TXLSCellFormulaType GetFormulaType(int32_t col, int32_t row);
    // The cached result of a formula cell; nothing without a cell.
    void SetAsNumFormulaValue(int32_t col, int32_t row, double value);
    void SetAsStrFormulaValue(int32_t col, int32_t row, const UnicodeString& value);
    void SetAsBoolFormulaValue(int32_t col, int32_t row, bool value);
    // By the variant's kind: numbers as numbers (the small integer kinds
    // through SetAsInteger), dates as dates, booleans, anything else as its
    // text. An array of one dimension goes down from the cell, one of two
    // dimensions across (first) and down (second); more dimensions store
    // nothing and give warning 3005.
    void SetAsVariant(int32_t col, int32_t row, const TXLSVariant& value);
    // No cell or a blank: the integer 0; errors as their text; formulas as
    // their cached result.
    TXLSVariant GetAsVariant(int32_t col, int32_t row);
    // "{" and the quoted texts of the cells, cells of a row separated by the
    // model's column separator and rows by its row separator, then "}"; once
    // the text is longer than maxLength the rest is left out.
    UnicodeString GetAsArray(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                             int32_t maxLength);
    // Every cell of the area (an A1 area text) gets a random whole number
    // 0..max - 1.
    void FillRandom(const UnicodeString& area, int32_t max);
    // Element i to (col, row + i), overwriting.
    void InsertStringColValues(int32_t col, int32_t row, const std::vector<UnicodeString>& values);
    void InsertFloatColValues(int32_t col, int32_t row, const std::vector<double>& values);
    // Element i to (col + i, row), overwriting.
    void InsertStringRowValues(int32_t col, int32_t row, const std::vector<UnicodeString>& values);
    void InsertFloatRowValues(int32_t col, int32_t row, const std::vector<double>& values);
    // The same for variants (SetAsVariant).
    void InsertColValues(int32_t col, int32_t row, const std::vector<TXLSVariant>& values);
    void InsertRowValues(int32_t col, int32_t row, const std::vector<TXLSVariant>& values);

    // Calculation (XLSWorksheet5_calc.cpp). The formula of the cell
    // calculated by the engine's evaluator as text (XLSFormulaEvaluator5.h),
    // the workbook's formulas compiled first unless they are; empty for a
    // cell that is no formula and for a member of an array formula or a data
    // table. Nothing is stored.
    UnicodeString CalculateAsString(int32_t col, int32_t row);
    // The same as a string variant.
    TXLSVariant Calculate(int32_t col, int32_t row);
    TXLSVariant CalculateEx(int32_t col, int32_t row, bool /*flag*/) { return Calculate(col, row); }
    // The workbook's Calculate.
    void CalculateSheet();
    void Calculated(bool /*value*/) {}

    // Relative cells over the sheet (the caller owns them): the whole sheet,
    // a cell, an area or an A1 reference text (an area of this sheet).
    std::unique_ptr<TXLSRelCellsImpl> CreateRelativeCells();
    std::unique_ptr<TXLSRelCellsImpl> CreateRelativeCells(int32_t col, int32_t row);
    std::unique_ptr<TXLSRelCellsImpl> CreateRelativeCells(int32_t col1, int32_t row1, int32_t col2,
                                                          int32_t row2);
    std::unique_ptr<TXLSRelCellsImpl> CreateRelativeCells(const TXLSCellArea& area);
    std::unique_ptr<TXLSRelCellsImpl> CreateRelativeCells(const UnicodeString& ref);

    // The sheet's pivot tables as the API sees them (XLSPivotTables5.h).
    TXLSPivotTables* GetPivotTables() const { return FPivotTables.get(); }
    // The list anew over the sheet's pivot-table definitions whose cache
    // source is a sheet of this workbook.
    void EditPivotTables();
    // A pivot cache over the area (fields from its first row); kept by the
    // sheet's pivot-table list.
    void MakePivotTable(int32_t col1, int32_t row1, int32_t col2, int32_t row2);

    // The used area (XLSWorksheet5_props.cpp). CalcDimensions takes every
    // stored cell, CalcDimensionsEx only cells that are not blank (a sheet
    // without such cells gets first 2147483647 and last -2147483646).
    void CalcDimensions();
    void CalcDimensionsEx();
    int32_t FirstCol() const { return FSheet->GetDimension().Col1; }
    int32_t FirstRow() const { return FSheet->GetDimension().Row1; }
    int32_t LastCol() const { return FSheet->GetDimension().Col2; }
    int32_t LastRow() const { return FSheet->GetDimension().Row2; }
    // No cell stored (the dimension computed again).
    bool IsEmpty();
    // Every stored cell, rows and columns ascending.
    void BeginIterate() { Cells()->BeginIterate(0); }
    bool IterateNext() { return Cells()->IterateNext(); }
    void IteratePos(int32_t& col, int32_t& row) const {
        col = FSheet->Cells->IterCellCol();
        row = FSheet->Cells->IterCellRow();
    }

    // Sheet view and sheet properties (XLSWorksheet5_props.cpp).
    // The tab colour as RGB; without one 0xF0000000 on a new sheet,
    // 0x20000000 once the sheet was cleared.
    uint32_t GetTabColor() const;
    void SetTabColor(uint32_t rgb);
    TXLSSheetOptions GetOptions();
    void SetOptions(TXLSSheetOptions value);
    // 100 without a sheet view.
    int32_t GetZoom() const;
    void SetZoom(int32_t value);
    int32_t GetZoomPreview() const { return 100; }
    void SetZoomPreview(int32_t value);
    int32_t GetLeftCol() const;
    void SetLeftCol(int32_t value);
    int32_t GetTopRow();
    void SetTopRow(int32_t value);
    TXc12Visibility GetVisibility() const { return FSheet->State; }
    void SetVisibility(TXc12Visibility value) { FSheet->State = value; }
    bool GetRecalcFormulas() const { return FSheet->SheetCalcPr.FullCalcOnLoad; }
    void SetRecalcFormulas(bool value) { FSheet->SheetCalcPr.FullCalcOnLoad = value; }
    int32_t GetDefaultColWidth() const;
    void SetDefaultColWidth(int32_t value);
    // 300 when the sheet gives no default height.
    int32_t GetDefaultRowHeight() const;
    void SetDefaultRowHeight(int32_t value);
    // The whole sheet becomes the one area whose numbers stored as text are
    // not flagged (whatever the value).
    void SetIgnoreErrorNumbersAsText(bool value);

    // Merges the area (normalised and clipped to the sheet) with the merged
    // areas it overlaps; the first stored value moves to the top-left cell,
    // the other cells become blanks. False when the area lies outside.
    bool MergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // Deletes the merged areas within the area; the cells stay.
    void UnMergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // The same for each selected area of more than one cell.
    void MergeCells();
    void UnMergeCells();
    // Raises each row's (column's) outline level by one; a level above 7 is
    // refused with an exception and never stored (rows handled before keep
    // their new level).
    void GroupRows(int32_t row1, int32_t row2, bool collapsed);
    void GroupColumns(int32_t col1, int32_t col2, bool collapsed);
    // Lowers the level by one when every row of the range has the same level
    // above 0; else false and nothing changes.
    bool UngroupRows(int32_t row1, int32_t row2);

    TWorkspaceOptions GetWorkspaceOptions() const;
    void SetWorkspaceOptions(TWorkspaceOptions value);

    const UnicodeString& GetName() const { return FSheet->Name; }
    // The first 31 characters become the name, unless the name is empty,
    // holds one of []:*?/\ or is taken by a sheet (ignoring case): then the
    // old name stays and a warning goes to the error list.
    void SetName(const UnicodeString& name);

    // Structure edits (XLSWorksheet5_structure.cpp). Formulas of every sheet,
    // defined names, merged cells, hyperlinks, validations, conditional
    // formats, comments and the autofilter follow inserted and deleted rows
    // and columns; what lay in deleted rows or columns goes with them.
    // Count < 1 does nothing; an insert that would push a cell off the sheet,
    // and an edit that would cut through a pivot table (an insert inside it,
    // a delete of any of its rows or columns), is refused (raises) before
    // anything changes. A pivot table before or behind the edit moves with
    // its cells (its part's location; its cache stays as read).
    void InsertRows(int32_t row, int32_t count);
    void InsertColumns(int32_t col, int32_t count);
    // Nothing when the last is before the first.
    void DeleteRows(int32_t row1, int32_t row2);
    void DeleteColumns(int32_t col1, int32_t col2);
    // Copies (moves) the range so that its first row (column) lands on the
    // destination, with headers (column records), values, validations,
    // conditional formats, merged cells and hyperlinks; copied formulas are
    // adjusted, moved ones go on naming the cells they named, and the
    // references to the moved cells follow them (see MoveCells).
    void CopyRows(int32_t row1, int32_t row2, int32_t destRow);
    void MoveRows(int32_t row1, int32_t row2, int32_t destRow);
    void CopyColumns(int32_t col1, int32_t col2, int32_t destCol);
    void MoveColumns(int32_t col1, int32_t col2, int32_t destCol);
    // Empties the range (cells, headers or column records and what lies on
    // its cells) without closing it.
    void ClearRows(int32_t row1, int32_t row2);
    void ClearColumns(int32_t col1, int32_t col2);
    void CopyCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t destCol,
                   int32_t destRow, TCopyCellsOptions options);
    // A move of the values (ccoCopyValues) takes the references along, as
    // spreadsheet programs' moves do: every formula, name, validation and
    // conditional format of the workbook that names a cell of the block, or
    // an area wholly inside it, names it where it lands, and the moved
    // formulas go on naming the cells they named. With ccoAdjustCells
    // (ccoLockStartRow) the moved formulas' references are instead moved
    // by the offset as a copy's are (see AdjustCell).
    void MoveCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t destCol,
                   int32_t destRow, TCopyCellsOptions options);
    // Nothing when the destination is outside the sheet or no cell is stored
    // at the source.
    void CopyCell(int32_t col, int32_t row, int32_t destCol, int32_t destRow, bool lockStartRow,
                  bool clearFormula);
    void MoveCell(int32_t col, int32_t row, int32_t destCol, int32_t destRow, bool adjustCell,
                  bool lockStartRow);
    void DeleteCell(int32_t col, int32_t row, TXLSDeleteOptions options);
    void DeleteCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                     TXLSDeleteOptions options);
    // The values go, the formats stay.
    void ClearCell(int32_t col, int32_t row) { DeleteCell(col, row, DeleteBit(xdoCellValues)); }
    void ClearCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
        DeleteCells(col1, row1, col2, row2, DeleteBit(xdoCellValues));
    }
    bool UngroupColumns(int32_t col1, int32_t col2);
    // Column records: the range cut out of the records (a record across it
    // split), or replaced by the records of source's col1..col2 (a sheet of
    // the same workbook, this one too) moved to destCol.
    void ClearColumnRecords(int32_t col1, int32_t col2);
    void CopyColumnRecords(const TXc12Columns& source, int32_t col1, int32_t col2, int32_t destCol);
    // The formula at (col, row), compiled when held as text, has its
    // references moved by the offset from (srcCol, srcRow).
    void AdjustCell(int32_t srcCol, int32_t srcRow, int32_t col, int32_t row, bool lockStartRow);
    // delta rows (columns) inserted (> 0) or deleted (< 0) at row (col): the
    // formulas of every sheet and the defined names follow.
    void AdjustRowsFormulas(int32_t row, int32_t delta);
    void AdjustColumnsFormulas(int32_t col, int32_t delta);
    // The cells of the block were moved by the offsets on this sheet: the
    // references to them follow (see MoveCells), but for those of the
    // formula cells listed in adjusted (positions on this sheet, sorted by
    // row, then column), whose references the move already set.
    void AdjustMovedFormulas(const TXLSCellArea& block, int32_t deltaCol, int32_t deltaRow,
                             const std::vector<TXLSCellPos>& adjusted = {});
    // The rows row1..row2 and columns col1..col2 deleted (the other
    // dimension names the last row or column): merged areas are adjusted,
    // the other lists hear of the block.
    void DeleteCellObjects(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // Before a move: the stored cells of the block's destination that the
    // block does not cover itself are deleted, value and format.
    void ClearMoveDestination(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                              int32_t deltaCol, int32_t deltaRow);
    // Validations, conditional formats, merged cells and hyperlinks within
    // the area move by the offsets.
    void MoveCellObjects(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
                         int32_t deltaRow);
    // Every formula cell held as text is compiled. One that does not compile
    // keeps its text (warning 3011); its references are then not adjusted.
    void CompileFormulas();
    // The same for one cell; true when it holds compiled tokens now.
    bool CompileFormula(int32_t col, int32_t row);
    // Calls f with the tokens of every compiled formula cell, in place.
    void ForEachFormula(const std::function<void(uint8_t* ptgs, int32_t size)>& f);
    // The same, with each cell's position.
    void ForEachFormulaCell(
        const std::function<void(int32_t col, int32_t row, uint8_t* ptgs, int32_t size)>& f);

    // Comments, hyperlinks, panes, selection, protection and print settings
    // (XLSWorksheet5_features.cpp).
    TXLSComments* GetComments() const { return FComments.get(); }
    // The sheet model's hyperlinks (made by the class factory as the API's).
    TXLSHyperlinks* GetHyperlinks() const { return FHyperlinks; }
    // A hyperlink on the one cell (the one found there, else a new one); an
    // address beginning with "www" gets the "http://" scheme in front. The
    // cell's value stays.
    void SetAsHyperlink(int32_t col, int32_t row, const UnicodeString& address);
    // The hyperlink, then the text as the cell's value in a blue,
    // underlined font.
    void MakeHyperlink(int32_t col, int32_t row, const UnicodeString& address,
                       const UnicodeString& text);
    void MakeHyperlink(int32_t col, int32_t row, const UnicodeString& address,
                       const UnicodeString& text, const UnicodeString& tooltip);
    // The address of the hyperlink over the cell, empty when none.
    UnicodeString GetAsHyperlink(int32_t col, int32_t row) const;
    // The sheet is protected and the cell's format (the column's or the
    // row's without a cell) is locked; a protection without a password
    // counts too.
    bool IsCellLocked(int32_t col, int32_t row);
    // The pane of the worksheet's sheet view.
    TXLSPane* GetPane();
    TXLSSelectedAreas* GetSelectedAreas() const { return FSelectedAreas.get(); }
    // The selection goes to the selection of the sheet view's active pane
    // (the workbook calls this before writing) when it changed since it was
    // read from the view or last written there; a view edited directly
    // keeps its own selection otherwise.
    void SelectionToSheetView();
    TXLSSheetProtection* GetProtection() const { return FProtection.get(); }
    TXLSPrintSettings* GetPrintSettings() const { return FPrintSettings.get(); }
    // The sheet model's autofilter (made by the class factory as the API's).
    TXLSAutofilter* GetAutofilter() const { return FAutofilter; }
    // The sheet model's conditional formats (made by the class factory as
    // the API's).
    TXLSConditionalFormats* GetConditionalFormats() const { return FCondFormats; }
    // Columns and rows stay in view (split at that column and row).
    void FreezePanes(int32_t cols, int32_t rows);
    void UnfreezePanes();
    // Split at the positions in points (stored in twips).
    void SplitPanes(double pointsWidth, double pointsHeight);
    void UnsplitPanes();
    // Display text and rich text (XLSWorksheet5_text.cpp).
    // Decimals of numbers whose format has no format text; -1: the general
    // text.
    int32_t GetDefDecimals() const { return FDefDecimals; }
    void SetDefDecimals(int32_t value) { FDefDecimals = value; }
    // The cell as its number format shows it: numbers through the format
    // (the built-in date 14, time 20 and date-and-time 22 with the date and
    // time codes of FormatSettings), booleans as TRUE/FALSE, errors as their
    // text, texts through the format's text section ("Item: "@) or as they
    // are, formulas by their cached result, blanks empty.
    // With the workbook's or the sheet's ShowFormulas option a formula
    // shows its text (as GetAsString does). color, when given, receives the
    // format's colour (RGB) or XLS_MASK_NO_COLOR.
    UnicodeString GetFormatString(const TXLSCellItem& cell, uint32_t* color = nullptr);
    // Empty when no cell is stored.
    UnicodeString GetAsFmtString(int32_t col, int32_t row);
    UnicodeString GetAsFmtStringRef(const UnicodeString& ref);
    // The cell's text with its fonts (a rich text's runs, else the display
    // text in the font of the cell's format); nullptr when building fails.
    std::unique_ptr<TXLSFormattedText> MakeFormattedText(const TXLSCellItem& cell);
    // False (text untouched) when no cell is stored.
    bool MakeFormattedText(int32_t col, int32_t row, std::unique_ptr<TXLSFormattedText>& text);
    // The formatted text as HTML; empty when no cell is stored.
    UnicodeString GetAsHTML(int32_t col, int32_t row);
    // A text with simple tags (TXLSFontRunBuilder) stored as a rich text;
    // reading it back always gives an empty text.
    void SetAsSimpleTags(int32_t col, int32_t row, const UnicodeString& text);
    UnicodeString GetAsSimpleTags(int32_t /*col*/, int32_t /*row*/) const { return {}; }
    void SetAsSimpleTagsRef(const UnicodeString& ref, const UnicodeString& text);
    UnicodeString GetAsSimpleTagsRef(const UnicodeString& /*ref*/) const { return {}; }
    // The text with its runs (their fonts' uses pass to the string) stored
    // as a text cell with the column's, else the row's format.
    void RichTextCell(int32_t col, int32_t row, const UnicodeString& text,
                      const std::vector<TXc12FontRun>& runs);
    // The cell as an RTF document (XLSRTF5): its text with its runs, or the
    // display text in the font of its format; empty when no cell is stored.
    std::string GetAsRichText(int32_t col, int32_t row);
    // The whole text of the RTF document (table cells joined by tabs,
    // paragraphs by line feeds) with its runs as a rich text cell, as
    // RichTextCell stores it; runs in the font of the cell's format are
    // dropped. More than 32766 characters raise "Rich text string to long."
    // and leave the cell as it was; a text that is no RTF raises.
    void SetAsRichText(int32_t col, int32_t row, const std::string& rtf);
    // A bad reference is warned about (3004).
    std::string GetAsRichTextRef(const UnicodeString& ref);
    void SetAsRichTextRef(const UnicodeString& ref, const std::string& rtf);
    void RichTextLoadFromStream(int32_t col, int32_t row, TStream& stream);
    void RichTextLoadFromFile(int32_t col, int32_t row, const UnicodeString& fileName);
    // Nothing when no cell is stored; the file is replaced only once all of
    // it was written.
    void RichTextSaveToStream(int32_t col, int32_t row, TStream& stream);
    void RichTextSaveToFile(int32_t col, int32_t row, const UnicodeString& fileName);
    // Clears the cell, then writes each paragraph of the RTF document into a
    // row from the cell on, each table cell of a row into a column. A text
    // over the length a cell holds raises before anything is written.
    void ImportRichText(int32_t col, int32_t row, const UnicodeString& fileName);
    void ImportRichText(int32_t col, int32_t row, TStream& stream);
    // Fills a rich edit control with the cell: its text cleared, then the
    // cell's text with its fonts (a rich text's runs, the first part in the
    // font of the cell's format; any other cell its display text in that
    // font). Nothing but the clearing when no cell is stored. Defined in
    // library tavro_workbook_vcl (workbook/vcl/), which links the controls.
    void CopyToRichEdit(int32_t col, int32_t row, TRichEdit& richEdit);

    // Sorting, text search and applying the autofilter (XLSSort5.cpp).
    // Negative, 0 or positive: numbers before texts, booleans, errors, blanks
    // and empty positions (a record without data); numbers by value, texts
    // ordinal or ignoring ASCII case, false before true.
    int32_t CompareCells(const TXLSCellItem& a, const TXLSCellItem& b, bool caseSensitive);
    // CompareCells of a and b, then of the cells of rowA and rowB in col1..col2
    // until one differs; negated when descending.
    int32_t CompareRowCells(const TXLSCellItem& a, const TXLSCellItem& b, int32_t rowA,
                            int32_t rowB, int32_t col1, int32_t col2, bool ascending,
                            bool caseSensitive);
    // Sorts the rows of the block between its first and last row with a cell
    // in col1 by col1, then by the next columns. Cells move as records
    // (formats with them; formula references are not adjusted); merged
    // areas, hyperlinks and row heights stay. A block of more than 10000
    // cells reports progress.
    void Sort(int32_t col1, int32_t row1, int32_t col2, int32_t row2, bool ascending,
              bool caseSensitive);
    // The one selected area sorted so; without exactly one selected area
    // nothing is sorted and warning 6004 goes to the error list.
    void Sort(bool ascending, bool caseSensitive);
    // Every row of the autofilter's area below its first (the row of the
    // filter buttons, which is only shown) is shown, then hidden when a cell
    // under a filter column holds a value the column's filter rejects (a
    // boolean, a text or a number, formulas by their result; other cells
    // pass). Nothing without filter columns.
    void ApplyAutofilter();
    // The search starts again from the top-left of the used area.
    void BeginFindText();
    // The next hit of the text in the cells' texts, row by row: a cell with
    // several hits gives each in turn. False at the end.
    bool FindText(const UnicodeString& text, bool caseInsensitive);
    // The last hit's cell, its 1-based position and the cell's text; raises
    // "There is no text found" without one.
    void GetFindData(int32_t& col, int32_t& row, int32_t& textPos, UnicodeString& text);

    // Automatic sizes with the style sheet's font metrics (XLSAutoSize5.cpp).
    // Heights in twips, widths in pixels; the limits apply to what is stored.
    // The row as high as its highest cell (lines of wrapped texts counted);
    // true when a height was written (a row that measures as stored is not).
    bool AutoHeightRow(int32_t row, int32_t minHeight, int32_t maxHeight);
    // True when any row changed; nothing when row2 < row1.
    bool AutoHeightRows(int32_t row1, int32_t row2, int32_t minHeight, int32_t maxHeight);
    // The column as wide as its widest cell outside merged areas; returns
    // that width before the limits (0 when nothing was measured).
    int32_t AutoWidthCol(int32_t col, int32_t minWidth, int32_t maxWidth);
    void AutoWidthCols(int32_t col1, int32_t col2, int32_t minWidth, int32_t maxWidth);
    // The column and/or the row sized to one cell; nothing for no cell or a
    // blank.
    void AutoSizeCell(int32_t col, int32_t row, bool sizeCol, bool sizeRow);
    // The shape's size in pixels from the columns' and rows' pixel sizes.
    void GetShapePixelSize(const TXLSDrwTwoPosShape& shape, int32_t& width, int32_t& height);
    // The drawing's handler for the pictures it builds: the workbook adds
    // them to its older-format data (which this engine does not keep).
    void DrawingAddImage97(xpgParseDrawing::TCT_TwoCellAnchor* anchor);

    // Clearing and copying (XLSWorksheet5_assign.cpp).
    // Back to an empty sheet: cells, column records, comments, hyperlinks,
    // conditional formats, the autofilter (and its name), print settings
    // (and the print names), panes, protection, the selection (the cell A1)
    // and the drawing; the name stays.
    void Clear();
    void ClearWorksheet() { Clear(); }
    // The data goes: cells, merged cells, validations, hyperlinks,
    // conditional formats, the autofilter, comments, row headers and column
    // records. Name, views, print settings and drawing stay.
    void ClearData();
    // Clear, then a copy of the source's cells (texts without their font
    // runs; formulas by their text with their cached results; row headers
    // of rows with cells), column records, merged cells, hyperlinks,
    // comments, validations, conditional formats and autofilter. From
    // another workbook the cell formats are found in, or added to, this
    // style sheet, and the names the source workbook defines (global or
    // local to the source sheet, not built-in) that this one lacks are added.
    // Raises "Invalid float XLate" / "Invalid string XLate" on a cell record
    // it cannot read (the cells copied so far stay).
    void Assign(TXLSWorksheet& source);

    // The worksheet's one range positioned on the area (XLSRange5.h); valid
    // until the next call.
    TXLSRange* GetRange(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    TXLSRange* GetRangeRef(const UnicodeString& area);

    TXLSRows* GetRows() { return FRows.get(); }
    TXLSColumns* GetColumns() { return FColumns.get(); }
    TXLSDrawing* GetDrawing() { return FDrawing.get(); }
    TXLSWorkbook* Owner() const { return FOwner; }
    TXLSClassFactory* ClassFactory() const { return FClassFactory; }
    // The sheet model's merged cells and data validations (the API's).
    TXLSMergedCells* GetMergedCells() const { return FMergedCells; }
    TXLSDataValidations* GetValidations() const { return FValidations; }
    // Areas a viewer shows; empty at first, emptied by Clear.
    TCellAreas* GetVisibleAreas() const { return FVisibleAreas.get(); }
    // Kept for a caller; the engine raises it nowhere.
    const TXc12RefEvent& GetXSSCellInvalidateEvent() const { return FXSSCellInvalidateEvent; }
    void SetXSSCellInvalidateEvent(TXc12RefEvent event) {
        FXSSCellInvalidateEvent = std::move(event);
    }
    // The columns' width changed (their OnColWidthChange): the comments hear
    // of it.
    void ColWidthChanged(void* sender, int32_t col1, int32_t col2);
    // After a read: the sheet's own after-read work.
    void AfterRead();

    // The font runs RichTextCell stores for the text at the cell (their
    // fonts' uses taken); raises for a text too long.
    std::vector<TXc12FontRun> RichTextRuns(int32_t col, int32_t row, const TXLSRTFText& text);

private:
    // GetFormatString of a value cell: booleans, errors and texts (and the
    // cached results of formulas) as such, numbers by FormatNumber.
    UnicodeString FormatCell(const TXLSCellItem& cell, uint32_t* color);
    // The number as the cell's number format shows it.
    UnicodeString FormatNumber(const TXLSCellItem& cell, double value, uint32_t* color);
    // A text value of the cell as its format's text section shows it.
    UnicodeString FormatText(const TXLSCellItem& cell, const UnicodeString& text, uint32_t* color);
    // A text with RTF runs as a rich text cell (see SetAsRichText).
    void RichTextCell(int32_t col, int32_t row, const TXLSRTFText& text);
    // The sheet view the worksheet edits: the model's first, else its own.
    TXc12SheetView& SheetView();
    // Makes the comments, pane, selection, protection and print settings.
    void CreateFeatures();
    // The selection of the sheet view's active pane, when there is one.
    void SelectionFromSheetView();
    // The source workbook's names this workbook lacks (Assign).
    void AssignNames(TXLSWorksheet& source);
    // The selection as last read from or written to the sheet view.
    struct TViewSelection {
        std::vector<TXLSCellArea> Areas;
        int32_t ActiveCol = 0, ActiveRow = 0;
        bool Same(const TViewSelection& other) const;
    };
    TViewSelection CurrentSelection() const;
    // SetAsDateTime but for a value behind its row where the row's format is
    // the default and the date format made last time is known to fit.
    void SetAsDateTimeElsewhere(int32_t col, int32_t row, double value, int32_t id,
                                const TXLSMMURowHeader* behind);

    TXLSWorkbook* FOwner;
    TXc12Manager* FManager;
    TXLSClassFactory* FClassFactory;
    TXc12DataWorksheet* FSheet;
    // The sheet model's lists as the API's (made by the class factory);
    // borrowed, they live as long as the sheet model.
    TXLSMergedCells* FMergedCells;
    TXLSDataValidations* FValidations;
    TXLSHyperlinks* FHyperlinks;
    TXLSConditionalFormats* FCondFormats;
    TXLSAutofilter* FAutofilter;
    std::unique_ptr<TXLSRows> FRows;
    std::unique_ptr<TXLSColumns> FColumns;
    std::unique_ptr<TXLSCell> FTheCell;
    std::unique_ptr<TXLSFormattedCell> FTheCellFormat;
    // The worksheet's own sheet view, made when the model has none: the
    // view the worksheet edits then (it owns it while it is set).
    std::unique_ptr<TXc12SheetView> FXc12SheetView;
    // The last date format made: from format FDateSource for id FDateId. It
    // was last found to be what the command would make when the style
    // sheet's PartChangeCount was FDateChecked (kDateUnchecked: not since made).
    static constexpr uint64_t kDateUnchecked = ~uint64_t(0);
    int32_t FDateSource = -1, FDateId = -1, FDateResult = -1;
    uint64_t FDateChecked = kDateUnchecked;
    std::unique_ptr<TXLSDrawing> FDrawing;
    std::unique_ptr<TXLSComments> FComments;
    std::unique_ptr<TXLSPane> FPane;
    std::unique_ptr<TXLSSelectedAreas> FSelectedAreas;
    std::unique_ptr<TXLSSheetProtection> FProtection;
    std::unique_ptr<TXLSPrintSettings> FPrintSettings;
    std::unique_ptr<TViewSelection> FViewSelection;
    int32_t FDefDecimals = -1;
    // What GetTabColor gives while the sheet has no tab colour.
    uint32_t FTabColor = 0xF0000000;
    std::unique_ptr<TXLSRange> FRange;
    std::unique_ptr<TCellAreas> FVisibleAreas;
    std::unique_ptr<TXLSPivotTables> FPivotTables;
    TXc12RefEvent FXSSCellInvalidateEvent;
    // The search: 1-based position of the last hit in its cell (-1: none).
    int32_t FCurrFindPos = -1, FCurrFindCol = 0, FCurrFindRow = 0;
    struct Measure;
};

// The rich-text utilities between cells and RTF documents
// (XLSWorksheet5_text.cpp).
// The document of a text with its font runs: the text before the first run,
// and a run without a font, in base; colours resolved with colors.
TXLSRTFText FontRunsToAXWDoc(const UnicodeString& text, const TXc12FontRun* runs, int32_t count,
                             const TXc12Font& base, const TXc12WorkbookColors& colors);
// The font runs of the document for a cell whose font is base: a run in
// base's font needs none, equal neighbours are one; each run's font is the
// style sheet's equal font, with one use taken.
std::vector<TXc12FontRun> AXWDocToDynFontRuns(TXc12DataStyleSheet& styles,
                                              const TXLSRTFText& doc, const TXc12Font& base);
// The document into the sheet from (col, row) on, the cell cleared first:
// each paragraph into a row, each table cell of it into a column. A text
// too long for a cell raises before anything is written.
void AXWDocToWorksheet(const TXLSRTFDocument& doc, TXLSWorksheet& sheet, int32_t col,
                       int32_t row);

// True when the text can name a sheet: 1 to 31 characters, none of []:*?/\,
// not beginning or ending with an apostrophe.
bool XLSValidSheetName(const UnicodeString& name);
// A text as a number with the process's decimal separator (FormatSettings);
// 0 when it is none.
double XLSTextToFloat(UnicodeStringView text);

#pragma once
// The workbook as callers see it: the sheet collection (TXLSWorkbook, one
// worksheet object per sheet model, in the model's order) and the workbook
// component DARAViroZuzudER5 that owns the model root, the error manager and
// the class factory, and loads and saves the workbook.
//
// Saving and loading go through the package reader and writer of the
// SpreadsheetML layer (XLSDefaultPackageIO; XLSSetPackageIO replaces them,
// for tests). Saving
// writes a temporary file in the target's folder and renames it over the
// target only when the whole package was written; loading reads into a new
// model and takes it over only when the whole file was read.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "workbook/api/XLSClassFactory5.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/package/Streams.h"

class TXc12Manager;
class TXLSCmdFormat;
class TXLSDefaultFormat;
class TXLSFormulaHandler;
struct TXLSTableEdit;
class TXLSNames_Int;
class TXLSOptionsDialog;
class TXLSWorkbookData;

class TXLSWorkbook {
public:
    TXLSWorkbook() = default;
    virtual ~TXLSWorkbook();
    TXLSWorkbook(const TXLSWorkbook&) = delete;
    TXLSWorkbook& operator=(const TXLSWorkbook&) = delete;

    int32_t Count() const { return int32_t(FItems.size()); }
    // The worksheet at the position; raises for a position outside the list.
    TXLSWorksheet* GetItems(int32_t index) const;
    // Appends an empty worksheet named by GetUniqueSheetname.
    TXLSWorksheet* Add();
    // Deletes count sheets from index on; nothing for an index outside the
    // sheets or a count below 1. References to the deleted sheets in formulas
    // and names become #REF!, those to later sheets follow them.
    void Delete(int32_t index, int32_t count = 1);
    // Inserts count new sheets at index (0..Count); formulas and names keep
    // naming the sheets they named.
    void Insert(int32_t index, int32_t count = 1);
    // The sheet named so (ignoring case), or nullptr.
    TXLSWorksheet* SheetByName(const UnicodeString& name) const;
    // "Sheet" + n, n from the number of sheet models up, the first no sheet
    // carries (ignoring case); raises after 1001 tries.
    UnicodeString GetUniqueSheetname() const;
    void SetDefaultName(const UnicodeString& name) {
        FDefaultName = name.empty() ? u"Sheet" : name;
    }
    // Compiles the formulas; calculating them is not part of the engine and
    // raises "not supported".
    void Calculate();
    // The used area of every sheet, before writing.
    void CalcDimensions();

    TXc12Manager* Manager() const { return FManager; }

    // The calculation and display options and the window of the first book
    // view (XLSWorkbook5_options.cpp); both work on the current model.
    TXLSOptionsDialog* GetOptionsDialog();
    TXLSWorkbookData* GetWorkbookData();
    int32_t GetSelectedTab();
    void SetSelectedTab(int32_t value);

    // The workbook's format command (made again for a new model root).
    TXLSCmdFormat& CmdFormat();
    // When set, new values take this format instead of the position's.
    TXLSDefaultFormat* GetDefaultFormat() const { return FDefaultFormat; }
    void SetDefaultFormat(TXLSDefaultFormat* value) { FDefaultFormat = value; }
    // Formulas and names (XLSWorkbook5_formulas.cpp).
    TXLSFormulaHandler* Formulas() const { return FFormulas.get(); }
    TXLSNames_Int* GetNames() const;
    // Every formula cell of every sheet held as text is compiled to tokens.
    void CompileFormulas();
    // Sheet references from sheetIndex on shift by delta in every formula
    // and name (references into removed sheets become #REF!).
    void AdjustSheetIndex(int32_t sheetIndex, int32_t delta);
    // The tables of a sheet changed (a row or column edit, or the sheet is
    // going): the structured references of every compiled formula and of the
    // names follow (TXLSFormulaHandler::AdjustTables).
    void AdjustTables(const TXLSTableEdit& edit);
    // Columns (rows) inserted or deleted on sheet sheetIndex: the formulas of
    // the other sheets follow.
    void AdjustColumnsFormulas1d(int32_t sheetIndex, int32_t col, int32_t delta);
    void AdjustRowsFormulas1d(int32_t sheetIndex, int32_t row, int32_t delta);

    // Copies and moves between sheets (XLSWorkbook5_copy.cpp); within one
    // sheet the worksheet's operation of the same name. A copied cell
    // replaces the destination's, a position without a source cell empties
    // the destination's; formulas are adjusted with ccoAdjustCells.
    void CopyCells(int32_t srcSheet, int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                   int32_t destSheet, int32_t destCol, int32_t destRow, TCopyCellsOptions options);
    // The copy, then the source block deleted with everything on it.
    void MoveCells(int32_t srcSheet, int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                   int32_t destSheet, int32_t destCol, int32_t destRow, TCopyCellsOptions options);
    // With the column records (rows: row headers); moves empty the source's.
    void CopyColumns(int32_t srcSheet, int32_t col1, int32_t col2, int32_t destSheet,
                     int32_t destCol);
    void MoveColumns(int32_t srcSheet, int32_t col1, int32_t col2, int32_t destSheet,
                     int32_t destCol);
    void CopyRows(int32_t srcSheet, int32_t row1, int32_t row2, int32_t destSheet, int32_t destRow);
    void MoveRows(int32_t srcSheet, int32_t row1, int32_t row2, int32_t destSheet, int32_t destRow);
    // The source's used area, column records, row headers, merged cells,
    // validations and conditional formats onto the destination sheet.
    void CopySheet(int32_t srcSheet, int32_t destSheet);

protected:
    // Forgets the format command and the default format (the style sheet
    // they point into is cleared or replaced).
    void ResetFormats();

    // One worksheet object per sheet model (after a read or a clear).
    void SyncSheets();
    // A formula handler for the model root, its names bound to both.
    void BindFormulas();

    TXc12Manager* FManager = nullptr; // set by the component
    std::vector<std::unique_ptr<TXLSWorksheet>> FItems;
    UnicodeString FDefaultName = u"Sheet";
    std::unique_ptr<TXLSCmdFormat> FCmdFormat;
    TXc12Manager* FCmdFormatManager = nullptr;
    TXLSDefaultFormat* FDefaultFormat = nullptr;
    std::unique_ptr<TXLSFormulaHandler> FFormulas;
    std::unique_ptr<TXLSOptionsDialog> FOptionsDialog;
    std::unique_ptr<TXLSWorkbookData> FWorkbookData;
};

enum TExcelVersionApi : int32_t;

// The package reader and writer: read fills a cleared model root from a
// stream holding an xlsx package, sheetNames reads only the names of its
// sheets, write writes the model root as an xlsx package.
struct TXLSPackageIO {
    std::function<void(TXc12Manager&, TStream&)> read;
    std::function<void(TXc12Manager&, TStream&, std::vector<UnicodeString>&)> sheetNames;
    std::function<void(TXc12Manager&, TStream&)> write;
};
// Registers the package layer's reader and writer for every component.
void XLSSetPackageIO(const TXLSPackageIO& io);
// The registered reader and writer; until XLSSetPackageIO is called, those of
// XLSDefaultPackageIO.
const TXLSPackageIO& XLSGetPackageIO();
// The package layer's own reader and writer (workbook/package).
TXLSPackageIO XLSDefaultPackageIO();

class DARAViroZuzudER5 : public TXLSWorkbook {
public:
    explicit DARAViroZuzudER5(void* owner = nullptr);
    ~DARAViroZuzudER5() override;

    // Empties the workbook and adds count empty sheets (0..255).
    void Clear(int32_t count = 1);
    // The workbook keeps the Office Open XML form; asking for the older
    // binary form is refused ("not supported").
    void SetVersion(TExcelVersion version);
    TExcelVersion GetVersion() const { return xvExcel2007; }
    void SetFilename(const UnicodeString& name);
    const UnicodeString& GetFilename() const;

    // Writes the workbook as an .xlsx package to the path; the existing file
    // stays as it was when anything fails.
    void SaveToFile(const UnicodeString& path);
    void Write() { SaveToFile(GetFilename()); }
    void SaveToStream(TStream& stream);
    // Replaces the content by the workbook in the file; on any failure the
    // component keeps what it held.
    void LoadFromFile(const UnicodeString& path);
    void LoadFromStream(TStream& stream);
    void Read() { LoadFromFile(GetFilename()); }
    // Appends the sheet names of the file to list and returns how many
    // there are; the component's own workbook is not touched.
    int32_t GetSheetNames(const UnicodeString& path, std::vector<UnicodeString>& list);

    TXLSErrorManager& Errors() { return *FErrors; }
    TXc12Manager* GetManager() const { return FManager; }

private:
    // A fresh model root on this component's factory and error manager.
    std::unique_ptr<TXc12Manager> NewModel();
    void ReadInto(TXc12Manager& model, TStream& stream);

    std::unique_ptr<TXLSErrorManager> FErrors;
    std::unique_ptr<TXLSClassFactoryImpl> FClassFactory;
    std::unique_ptr<TXc12Manager> FModel;
};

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
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "workbook/api/XLSClassFactory5.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSFormulaEvaluator5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12ManagerEvents5.h"
#include "workbook/package/Streams.h"

class TXc12Manager;
class TXc12Font;
class TXc12DocProps;
class TBaseCellAreas;
class TCellArea;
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
    // sheets or a count below 1, and a count past the last sheet raises the
    // list's index error before anything is deleted. References to the
    // deleted sheets in formulas and names become #REF!, those to later
    // sheets follow them.
    void Delete(int32_t index, int32_t count = 1);
    // Inserts count new sheets at index (0..Count; above raises the list's
    // index error); formulas and names keep naming the sheets they named.
    void Insert(int32_t index, int32_t count = 1);
    // The sheet named so (ignoring case), or nullptr.
    TXLSWorksheet* SheetByName(const UnicodeString& name) const;
    // The default name + n, n from the number of sheet models up, the first
    // no sheet carries (ignoring case) and that is a valid sheet name
    // (XLSValidSheetName); raises "Can not create unique worksheet name"
    // after 1001 tries or once the names grow too long.
    UnicodeString GetUniqueSheetname() const;
    // The prefix of new sheet names ("Sheet" for an empty text). A prefix
    // that can not begin a sheet name (a character of []:*?/\, an
    // apostrophe first, or no room for a number in 31 characters) is
    // refused with warning 3010 and the prefix stays.
    void SetDefaultName(const UnicodeString& name);
    const UnicodeString& GetDefaultName() const { return FDefaultName; }
    // Compiles the formulas (unless compiled) and calculates every formula
    // of every sheet with the engine's evaluator (XLSFormulaEvaluator5.h):
    // each formula cell keeps its result as its cached value.
    void Calculate();
    // Before a save (XLSWorkbook5_results.cpp): a workbook whose cells, names
    // or sheets changed since it was read (a new one included) has its
    // formulas calculated by the engine's evaluator where it knows all they
    // use, the others left without a result for the readers to calculate;
    // a read workbook's calculation engine id becomes 0, so that a reader
    // that keeps its own engine's results calculates again. An unchanged
    // read workbook keeps its results and id.
    void PrepareResultsForSave();
    // After a read: the sheets and names noted, the cell stores' edited
    // flags cleared, to tell a change at the save.
    void NoteReadContent();
    // Whether the cells (a value, a formula, a cell's place), the sheets or
    // the defined names changed since the workbook was read; true for a
    // workbook that was not read.
    bool ChangedSinceRead();
    // A digest of the sheets (their number and names) and the defined names.
    uint64_t ContentDigest();
    // The used area of every sheet, before writing.
    void CalcDimensions();
    // The sheet's used area computed again (0, 0, 0, 0 for an empty sheet).
    void GetSheetExtent(int32_t index, int32_t& col1, int32_t& row1, int32_t& col2,
                        int32_t& row2);
    // Columns and rows a sheet has.
    int32_t MaxColCount() const { return XLS_MAXCOL + 1; }
    int32_t MaxRowCount() const { return XLS_MAXROW + 1; }
    // Frees the worksheet objects and clears the options, the compiled flag
    // and the format commands; the component (Clear(count)) clears the model
    // and adds its sheets.
    virtual void Clear();
    void ClearCells() { Clear(); }
    // After a read: one worksheet object per sheet model, their own
    // after-read work and the names compiled; nothing is compiled yet.
    virtual void AfterRead();
    // Before a write: every sheet's used area, and the right-to-left option
    // given to every sheet view when it was set.
    virtual void BeforeWrite();
    // The options and the workbook data on the current model (a read makes
    // a new model).
    void CreateMembers();
    // A picture of the older binary format for the sheet; this engine keeps
    // no such data: false.
    virtual bool AddImage97(xpgParseDrawing::TCT_TwoCellAnchor* anchor, int32_t sheetIndex);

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
    TXLSNames_Int* GetInternalNames() const { return GetNames(); }
    // Every formula cell of every sheet held as text is compiled to tokens,
    // with progress (xptCompileFormulas, a step per sheet); the workbook is
    // compiled then.
    void CompileFormulas();
    // Every formula is compiled (until a clear, a read or a new formula).
    bool GetCompiled() const { return FCompiled; }
    void SetCompiled(bool value) { FCompiled = value; }
    // The text getters of the worksheets give formula texts (off at first).
    bool GetShowFormulas() const { return FShowFormulas; }
    void SetShowFormulas(bool value) { FShowFormulas = value; }
    // Formula texts set on cells are in the process's formula locale (on at
    // first); off: the file's invariant notation.
    bool GetLocalizedFormulas() const { return FLocalizedFormulas; }
    void SetLocalizedFormulas(bool value) { FLocalizedFormulas = value; }

    // Defined names by value (XLSWorkbook5_names.cpp). A simple name (one
    // cell or one area of a sheet) reads and writes the first cell of its
    // area through the worksheet; any other name gives 0, false, errUnknown
    // or the empty text, and setting it does nothing.
    bool GetNameIsSimpeName(const UnicodeString& name) const;
    double GetNameAsFloat(const UnicodeString& name);
    UnicodeString GetNameAsString(const UnicodeString& name);
    bool GetNameAsBoolean(const UnicodeString& name);
    TXc12CellError GetNameAsError(const UnicodeString& name);
    UnicodeString GetNameAsFmtString(const UnicodeString& name);
    UnicodeString GetNameAsFormula(const UnicodeString& name);
    double GetNameAsNumFormulaValue(const UnicodeString& name) { return GetNameAsFloat(name); }
    UnicodeString GetNameAsStrFormulaValue(const UnicodeString& name) {
        return GetNameAsString(name);
    }
    bool GetNameAsBoolFormulaValue(const UnicodeString& name) { return GetNameAsBoolean(name); }
    void SetNameAsFloat(const UnicodeString& name, double value);
    void SetNameAsString(const UnicodeString& name, const UnicodeString& value);
    void SetNameAsBoolean(const UnicodeString& name, bool value);
    void SetNameAsError(const UnicodeString& name, TXc12CellError value);
    void SetNameAsFormula(const UnicodeString& name, const UnicodeString& value);
    void SetNameAsNumFormulaValue(const UnicodeString& name, double value) {
        SetNameAsFloat(name, value);
    }
    void SetNameAsStrFormulaValue(const UnicodeString& name, const UnicodeString& value) {
        SetNameAsString(name, value);
    }
    void SetNameAsBoolFormulaValue(const UnicodeString& name, bool value) {
        SetNameAsBoolean(name, value);
    }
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
    // The one area of the list copied with XLS_COPY_ALL (true); several
    // areas copy nothing and give warning 6004 ("Copy") and false. The flag
    // has no effect.
    bool CopyCells(int32_t srcSheet, const TBaseCellAreas& areas, int32_t destSheet,
                   int32_t destCol, int32_t destRow, bool flag = false);
    // Cells of a sheet of another workbook (this one too): every cell of the
    // area with its value, its cell format found in this style sheet or
    // added to it (with noFormat the destination's formats stay), formulas
    // by their text with relative references moved to the new position and
    // their cached results; then the row heights of rows both sheets have,
    // and the source's merged areas within the area.
    void CopyCells(TXLSWorkbook& source, int32_t srcSheet, int32_t col1, int32_t row1,
                   int32_t col2, int32_t row2, int32_t destSheet, int32_t destCol, int32_t destRow,
                   bool noFormat);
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
    // A sheet of another workbook: its sheet format, its used area from A1
    // (CopyCells from the workbook), its column records with their formats
    // found or added here, and its row headers.
    void CopySheet(TXLSWorkbook& source, int32_t srcSheet, int32_t destSheet);
    // The worksheet's operations of the same name on the sheet.
    void DeleteCells(int32_t sheet, int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                     TXLSDeleteOptions options);
    void DeleteCells(int32_t sheet, const TCellArea& area, TXLSDeleteOptions options);
    void DeleteCells(int32_t sheet, const TBaseCellAreas& areas, TXLSDeleteOptions options);
    void InsertColumns(int32_t sheet, int32_t col, int32_t count);
    void InsertRows(int32_t sheet, int32_t row, int32_t count);
    void DeleteColumns(int32_t sheet, int32_t col1, int32_t col2);
    void DeleteRows(int32_t sheet, int32_t row1, int32_t row2);
    void ClearColumns(int32_t sheet, int32_t col1, int32_t col2);
    void ClearRows(int32_t sheet, int32_t row1, int32_t row2);

    // Workbook properties (XLSWorkbook5_options.cpp).
    bool GetBackup() const;
    void SetBackup(bool value);
    bool GetRefreshAll() const;
    void SetRefreshAll(bool value);
    UnicodeString GetUserName() const;
    void SetUserName(const UnicodeString& value);
    // Whether the formulas still need calculating.
    bool GetFormulasUncalced() const;
    void SetFormulasUncalced(bool value);
    // The default font (font 0 of the style sheet).
    TXc12Font* GetFont() const;
    TXc12DocProps* GetDocProps() const;
    // An entry of the indexed colour palette (COLORREF order); setting one
    // makes the saved workbook carry its palette. The palette is the
    // workbook's own: other workbooks of the process keep theirs.
    uint32_t GetPalette(int32_t index) const;
    void SetPalette(int32_t index, uint32_t colorref);

    // Text search over every sheet (XLSWorkbook5_options.cpp).
    void BeginFindText();
    // The next hit from the current sheet on, moving to the next sheet when
    // one has no further hit; false at the end of the last sheet.
    bool FindText(const UnicodeString& text, bool caseInsensitive);
    // The current sheet's hit (see TXLSWorksheet::GetFindData) and its index.
    void GetFindData(int32_t& sheet, int32_t& col, int32_t& row, int32_t& textPos,
                     UnicodeString& text);

protected:
    // Forgets the format command and the default format (the style sheet
    // they point into is cleared or replaced).
    void ResetFormats();

    // One worksheet object per sheet model (after a read or a clear).
    void SyncSheets();
    // Every worksheet object's index is its position.
    void ReIndexSheets();
    // A formula handler for the model root, its names bound to both.
    void BindFormulas();

    TXc12Manager* FManager = nullptr; // set by the component
    std::vector<std::unique_ptr<TXLSWorksheet>> FItems;
    UnicodeString FDefaultName = u"Sheet";
    std::unique_ptr<TXLSCmdFormat> FCmdFormat;
    TXc12Manager* FCmdFormatManager = nullptr;
    TXLSDefaultFormat* FDefaultFormat = nullptr;
    std::unique_ptr<TXLSFormulaEvaluatorImpl> FEvaluatorImpl;
    std::unique_ptr<TXLSFormulaHandler> FFormulas;
    std::unique_ptr<TXLSOptionsDialog> FOptionsDialog;
    std::unique_ptr<TXLSWorkbookData> FWorkbookData;
    bool FShowFormulas = false;
    int32_t FCurrFindSheet = 0;
    bool FCompiled = false;
    bool FLocalizedFormulas = true;
    // The content digest of the workbook as read (none for a new one).
    bool FHasReadDigest = false;
    uint64_t FReadDigest = 0;
};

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

// A timer that fires on the thread of its owner: another thread (the file
// monitor's) only enables it; the owner's loop calls CheckTimer, which fires
// it once Interval milliseconds passed since it was enabled, disabling it
// first (a timer's event arrives through its owner's message loop).
class TXLSTimer {
public:
    using TTimerEvent = std::function<void()>;

    // Thread-safe.
    void SetEnabled(bool value);
    bool GetEnabled() const { return FEnabled.load(); }
    int32_t GetInterval() const { return FInterval; }
    void SetInterval(int32_t ms) { FInterval = ms < 0 ? 0 : ms; }
    void SetOnTimer(TTimerEvent event) { FOnTimer = std::move(event); }
    // On the owner's thread: true when the timer fired.
    bool CheckTimer();

private:
    std::atomic<bool> FEnabled{false};
    std::atomic<int64_t> FEnabledAt{0}; // steady clock, milliseconds
    int32_t FInterval = 1000;
    TTimerEvent FOnTimer;
};

// The wait for changes of a folder on another thread (XLSWorkbook5_monitor.cpp).
class TXLSMonitorWait;
struct TXLSMonitorWaitDeleter {
    void operator()(TXLSMonitorWait* wait) const;
};

class DARAViroZuzudER5 : public TXLSWorkbook {
public:
    using TXLSNotifyEvent = std::function<void(DARAViroZuzudER5& sender)>;
    // Asked for the value of a function the evaluator does not calculate
    // (its name without prefix, the argument values, the result to set):
    // true when it set the result.
    using TUserFunctionEvent = TXLSUserFunctionEvent;
    // Inert: nothing calls it.
    using TFunctionEvent = std::function<void(DARAViroZuzudER5& sender, int32_t functionId)>;

    explicit DARAViroZuzudER5(void* owner = nullptr);
    ~DARAViroZuzudER5() override;

    // Empties the workbook and adds count empty sheets (0..255).
    void Clear(int32_t count);
    // Clear(1): one empty sheet.
    void Clear() override { Clear(1); }
    // xvExcel2007 only: the workbook keeps the Office Open XML form; asking
    // for the older binary form (xvExcel97) is refused ("not supported")
    // and changes nothing; any other value does nothing.
    void SetVersion(TExcelVersion version);
    TExcelVersion GetVersion() const { return xvExcel2007; }
    void SetFilename(const UnicodeString& name);
    const UnicodeString& GetFilename() const;
    // "6.00.46"; setting it has no effect.
    UnicodeString GetComponentVersion() const { return u"6.00.46"; }
    void SetComponentVersion(const UnicodeString&) {}
    // A password (not empty) asks for an encrypted package, which this
    // engine can not write: saving then raises instead of writing the
    // workbook unencrypted.
    const UnicodeString& GetPassword() const;
    void SetPassword(const UnicodeString& value);

    // Settings and events of the model root, kept by the component so that
    // a loaded workbook (a new model root) has them too.
    bool GetDirectRead() const { return FDirectRead; }
    void SetDirectRead(bool value);
    bool GetDirectWrite() const { return FDirectWrite; }
    void SetDirectWrite(bool value);
    const TCellReadWriteEvent& GetOnReadCell() const { return FOnReadCell; }
    void SetOnReadCell(TCellReadWriteEvent event);
    const TCellReadWriteEvent& GetOnWriteCell() const { return FOnWriteCell; }
    void SetOnWriteCell(TCellReadWriteEvent event);
    const TXLSProgressEvent& GetOnProgress() const { return FOnProgress; }
    void SetOnProgress(TXLSProgressEvent event);
    const TXLSPasswordEvent& GetOnPassword() const { return FPasswordEvent; }
    void SetOnPassword(TXLSPasswordEvent event);
    // The shared-string table's switch: texts of plain ASCII kept with
    // 8-bit characters.
    bool GetCompressStrings() const;
    void SetCompressStrings(bool value);
    bool GetUseAlternateZip() const { return FUseAlternateZip; }
    void SetUseAlternateZip(bool value);
    // The area direct writing walks on the sheet (the model root's event cell).
    void SetDirectWriteArea(int32_t sheetIndex, int32_t col1, int32_t row1, int32_t col2,
                            int32_t row2);
    const TUserFunctionEvent& GetOnUserFunction() const { return FOnUserFunction; }
    void SetOnUserFunction(TUserFunctionEvent event) { FOnUserFunction = std::move(event); }
    TFunctionEvent GetOnFunction() const { return {}; }
    void SetOnFunction(TFunctionEvent) {}
    // The texts of the boolean values of every workbook of the process
    // (G_StrTRUE, G_StrFALSE: "TRUE" and "FALSE" at first). Formulas and
    // files keep "TRUE" and "FALSE".
    UnicodeString GetStrTRUE() const { return G_StrTRUE; }
    void SetStrTRUE(const UnicodeString& value) { G_StrTRUE = value; }
    UnicodeString GetStrFALSE() const { return G_StrFALSE; }
    void SetStrFALSE(const UnicodeString& value) { G_StrFALSE = value; }
    // Kept for the older binary format, which this engine does not read.
    bool GetReadVBA() const { return FReadVBA; }
    void SetReadVBA(bool value) { FReadVBA = value; }
    bool GetSkipExcel97Drawing() const { return FSkipExcel97Drw; }
    void SetSkipExcel97Drawing(bool value) { FSkipExcel97Drw = value; }

    // Writes the workbook as an .xlsx package to the path; the existing file
    // stays as it was when anything fails.
    void SaveToFile(const UnicodeString& path);
    // The same in that version (xvNone: the current one) without changing
    // Filename.
    void SaveToFile(const UnicodeString& path, TExcelVersion version);
    void Write() { SaveToFile(GetFilename()); }
    void SaveToStream(TStream& stream) { SaveToStream(stream, xvNone); }
    // xvNone: the current version. xvExcel2007 writes the package;
    // xvExcel97 raises "Can not convert XLSX to XLS" (the workbook holds no
    // data of the older format); any other version writes nothing.
    void SaveToStream(TStream& stream, TExcelVersion version);
    // Replaces the content by the workbook in the file; on any failure the
    // component keeps what it held.
    void LoadFromFile(const UnicodeString& path);
    void LoadFromStream(TStream& stream);
    void Read() { LoadFromFile(GetFilename()); }
    // Appends the sheet names of an .xlsx, .xlsm or .xlst file (by its
    // extension, ignoring case) to list and returns the list's count; other
    // extensions add nothing, and the older binary format's (.xls, .xlm,
    // .xlt) are refused ("not supported"). The component's own workbook is
    // not touched.
    int32_t GetSheetNames(const UnicodeString& path, std::vector<UnicodeString>& list);

    // The hooks around reading and writing: the model root's BeforeRead;
    // the sheet collection's AfterRead, the model root's and the binding of
    // relative cells; the sheet collection's BeforeWrite.
    virtual void BeforeRead();
    void AfterRead() override;
    void BeforeWrite() override;
    bool AddImage97(xpgParseDrawing::TCT_TwoCellAnchor* anchor, int32_t sheetIndex) override;

    // The file monitor (XLSWorkbook5_monitor.cpp): with MonitorFile on, a
    // change of a file's last-write time in the folder of Filename (not its
    // sub-folders) enables the monitor timer; the timer fires OnMonitorFile
    // on the component's thread when the program's loop calls
    // ProcessMonitorTimer. Without a file name, or when the folder can not
    // be watched, the monitor stays off. MonitorFile reads true while the
    // folder is watched.
    bool GetMonitorFile() const;
    void SetMonitorFile(bool value);
    const TXLSNotifyEvent& GetOnMonitorFile() const { return FMonitorFileEvent; }
    void SetOnMonitorFile(TXLSNotifyEvent event) { FMonitorFileEvent = std::move(event); }
    TXLSTimer& MonitorFileTimer() { return *FMonitorFileTimer; }
    // The timer's turn on the component's thread: true when OnMonitorFile
    // was due (and called when assigned).
    bool ProcessMonitorTimer() { return FMonitorFileTimer->CheckTimer(); }

    TXLSErrorManager& Errors() { return *FErrors; }
    TXc12Manager* GetManager() const { return FManager; }

private:
    // A fresh model root on this component's factory and error manager,
    // with the component's settings and events.
    std::unique_ptr<TXc12Manager> NewModel();
    void ReadInto(TXc12Manager& model, TStream& stream);
    // Relative-cell objects registered while reading get their sheet and
    // area; the list is emptied.
    void FixupRelativelCells();
    void MonitorFileTimerEvent();
    // The notification on the folder of Filename and the wait on it.
    void ArmMonitor();
    void StopMonitor();

    std::unique_ptr<TXLSErrorManager> FErrors;
    std::unique_ptr<TXLSClassFactoryImpl> FClassFactory;
    bool FReadVBA = false;
    bool FSkipExcel97Drw = false;
    TXLSPasswordEvent FPasswordEvent;
    std::unique_ptr<TXLSMonitorWait, TXLSMonitorWaitDeleter> FHMonitorObj; // the wait on it
    int FHMonitorFile = -1;                        // the folder notification, -1 when none
    std::unique_ptr<TXLSTimer> FMonitorFileTimer;
    TXLSNotifyEvent FMonitorFileEvent;
    std::unique_ptr<TXc12Manager> FModel;
    TXc12Manager* FLoading = nullptr; // the model a read fills, while it reads
    // The component's settings of the model root (see NewModel).
    bool FDirectRead = false;
    bool FDirectWrite = false;
    bool FCompressStrings = false;
    bool FUseAlternateZip = false;
    TCellReadWriteEvent FOnReadCell;
    TCellReadWriteEvent FOnWriteCell;
    TXLSProgressEvent FOnProgress;
    TUserFunctionEvent FOnUserFunction;
};

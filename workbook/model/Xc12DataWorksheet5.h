#pragma once
// The worksheet models: one TXc12DataWorksheet per sheet holds what a
// worksheet part carries besides the workbook-wide parts (its cell store,
// columns, comments, hyperlinks, merged cells, autofilter, views, page set-up,
// conditional formats, validations, tables, drawing, the kept VML drawing and
// the small sheet-level records); TXc12DataWorksheets is their ordered list,
// a sheet's index being its position.
//
// Lists follow the list pattern (TXc12ObjectList) and records the record
// pattern: the constructor makes the owned parts and calls Clear, which sets
// the defaults; a field Clear does not name keeps its value.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/api/XLSCellAreas5.h"
#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSClassFactory5.h"
#include "workbook/model/Xc12CellMarks5.h"
#include "workbook/model/Xc12Colors5.h"
#include "workbook/model/Xc12DataAutofilter5.h"
#include "workbook/model/Xc12DataComments5.h"
#include "workbook/model/Xc12DataTable5.h"
#include "workbook/model/Xc12DataWorksheet5_cols.h"
#include "workbook/model/Xc12DataWorksheet5_condfmt.h"
#include "workbook/model/Xc12DataWorksheet5_views.h"
#include "workbook/model/Xc12MergedCells5.h"
#include "workbook/model/Xc12PivotTables5.h"
#include "workbook/package/OPCKeptRelationship.h"
#include "workbook/package/xpgPSimpleDOM.h"

class TXc12DataSST;
class TXc12DataStyleSheet;

class TXc12OutlinePr {
public:
    TXc12OutlinePr() { Clear(); }
    void Clear();
    void Assign(const TXc12OutlinePr& source) { *this = source; }
    bool ApplyStyles, SummaryBelow, SummaryRight, ShowOutlineSymbols;
};

class TXc12PageSetupPr {
public:
    TXc12PageSetupPr() { Clear(); }
    void Clear();
    void Assign(const TXc12PageSetupPr& source) { *this = source; }
    bool AutoPageBreaks, FitToPage;
};

class TXc12SheetPr {
public:
    TXc12SheetPr() { Clear(); }
    // The defaults; the tab colour only loses its type.
    void Clear();
    void Assign(const TXc12SheetPr& source) { *this = source; }

    bool SyncHorizontal, SyncVertical;
    TXLSCellArea SyncRef;
    bool TransitionEvaluation, TransitionEntry, Published;
    UnicodeString CodeName;
    bool FilterMode, EnableFormatConditionsCalculation;
    TXc12Color TabColor;
    TXc12OutlinePr OutlinePr;
    TXc12PageSetupPr PageSetupPr;
};

// A width or height of 0 means that none is given.
class TXc12SheetFormatPr {
public:
    TXc12SheetFormatPr() { Clear(); }
    void Clear();
    void Assign(const TXc12SheetFormatPr& source) { *this = source; }

    int32_t BaseColWidth;
    double DefaultColWidth;
    double DefaultRowHeight;
    bool CustomHeight, ZeroHeight, ThickTop, ThickBottom;
    int32_t OutlineLevelRow;
    int32_t OutlineLevelCol;
};

class TXc12SheetCalcPr {
public:
    TXc12SheetCalcPr() { Clear(); }
    void Clear() { FullCalcOnLoad = false; }
    void Assign(const TXc12SheetCalcPr& source) { *this = source; }
    bool FullCalcOnLoad;
};

// The flags hold the element's attribute values as they are written.
class TXc12SheetProtection {
public:
    TXc12SheetProtection() { Clear(); }
    void Clear();
    void Assign(const TXc12SheetProtection& source) { *this = source; }
    // Stores the 16-bit verifier of the password; a kept salted hash is
    // dropped, so that the new password is the one that holds.
    void SetPasswordAsString(const UnicodeString& password);

    uint16_t Password; // 0 = none
    bool Sheet, Objects, Scenarios, FormatCells, FormatColumns, FormatRows, InsertColumns,
        InsertRows, InsertHyperlinks, DeleteColumns, DeleteRows, SelectLockedCells, Sort,
        AutoFilter, PivotTables, SelectUnlockedCells;
    // A password given as a salted hash instead of the verifier, kept as read
    // and written back: the hash algorithm's name, the hash and the salt as
    // base64 texts, and the number of hashing rounds (0 = none given).
    UnicodeString AlgorithmName, HashValue, SaltValue;
    int32_t SpinCount;
};

class TXc12ProtectedRange {
public:
    TXc12ProtectedRange() { Clear(); }
    void Clear();
    void Assign(const TXc12ProtectedRange& source);

    int32_t Password;
    TCellAreas Sqref;
    UnicodeString Name;
    UnicodeString SecurityDescriptor;
};
using TXc12ProtectedRanges = TXc12ObjectList<TXc12ProtectedRange>;

class TXc12InputCell {
public:
    TXc12InputCell() { Clear(); }
    void Clear();
    void Assign(const TXc12InputCell& source) { *this = source; }

    int32_t Row, Col;
    bool Deleted, Undone;
    UnicodeString Val;
    int32_t NumFmtId;
};

class Tx12InputCells : public TXc12ObjectList<TXc12InputCell> {
public:
    using TXc12ObjectList::Add;
    // An input cell at the A1 reference (left at A1 when the text is none).
    TXc12InputCell* Add(const UnicodeString& ref);
};

class TXc12Scenario {
public:
    TXc12Scenario() { Clear(); }
    // The defaults; Count stays.
    void Clear();
    void Assign(const TXc12Scenario& source);

    UnicodeString Name;
    bool Locked, Hidden;
    int32_t Count = 0;
    UnicodeString User, Comment;
    Tx12InputCells InputCells;
};

class TXc12Scenarios : public TXc12ObjectList<TXc12Scenario> {
public:
    // Frees the scenarios; Current and Show 0 (Sqref stays).
    void Clear();

    int32_t Current = 0;
    int32_t Show = 0;
    TCellAreas Sqref;
};

enum TXc12DataConsolidateFunction : uint8_t {
    x12dcfAverage,
    x12dcfCount,
    x12dcfCountNums,
    x12dcfMax,
    x12dcfMin,
    x12dcfProduct,
    x12dcfStdDev,
    x12dcfStdDevp,
    x12dcfSum,
    x12dcfVar,
    x12dcfVarp
};

class TXc12DataRef {
public:
    TXc12DataRef() { Clear(); }
    void Clear();
    void Assign(const TXc12DataRef& source) { *this = source; }

    TXLSCellArea Ref;
    UnicodeString Name, Sheet, RId;
};
using TXc12DataRefs = TXc12ObjectList<TXc12DataRef>;

class TXc12DataConsolidate {
public:
    TXc12DataConsolidate() { Clear(); }
    void Clear();

    TXc12DataConsolidateFunction Function;
    bool StartLabels, LeftLabels, TopLabels, Link;
    TXc12DataRefs DataRefs;
};

class TXc12IgnoredError {
public:
    TXc12IgnoredError() { Clear(); }
    void Clear();
    void Assign(const TXc12IgnoredError& source);

    TCellAreas Sqref;
    bool EvalError, TwoDigitTextYear, NumberStoredAsText, Formula, FormulaRange, UnlockedFormula,
        EmptyCellReference, ListDataValidation, CalculatedColumn;
};
using TXc12IgnoredErrors = TXc12ObjectList<TXc12IgnoredError>;

class TXc12CustomProperty {
public:
    TXc12CustomProperty() { Clear(); }
    void Clear() {
        Name.clear();
        RId.clear();
    }
    void Assign(const TXc12CustomProperty& source) { *this = source; }
    UnicodeString Name, RId;
};
using TXc12CustomProperties = TXc12ObjectList<TXc12CustomProperty>;

class TXc12CellSmartTagPr {
public:
    void Clear() {
        Key.clear();
        Val.clear();
    }
    void Assign(const TXc12CellSmartTagPr& source) { *this = source; }
    UnicodeString Key, Val;
};

// A smart tag of a cell: a list of its properties.
class TXc12CellSmartTag : public TXc12ObjectList<TXc12CellSmartTagPr> {
public:
    TXc12CellSmartTag() { Clear(); }
    void Clear();
    void Assign(const TXc12CellSmartTag& source);

    int32_t Type;
    bool Deleted, XmlBased;
};

// The smart tags of one cell.
class TXc12CellSmartTags : public TXc12ObjectList<TXc12CellSmartTag> {
public:
    TXc12CellSmartTags() { Clear(); }
    // Empties the list; the cell becomes A1.
    void Clear();
    void Assign(const TXc12CellSmartTags& source);

    TCellRef Ref;
};
using TXc12SmartTags = TXc12ObjectList<TXc12CellSmartTags>;

enum TXc12DvAspect : uint8_t { x12daDVASPECT_CONTENT, x12daDVASPECT_ICON };
enum TXc12OleUpdate : uint8_t { x12ouOLEUPDATE_ALWAYS, x12ouOLEUPDATE_ONCALL };

class TXc12OleObject {
public:
    TXc12OleObject() { Clear(); }
    void Clear();
    void Assign(const TXc12OleObject& source) { *this = source; }

    UnicodeString ProgId;
    TXc12DvAspect DvAspect;
    UnicodeString Link;
    TXc12OleUpdate OleUpdate;
    bool AutoLoad;
    int32_t ShapeId;
    UnicodeString RId;
};
using TXc12OleObjects = TXc12ObjectList<TXc12OleObject>;

class TXc12Control {
public:
    TXc12Control() { Clear(); }
    void Clear() {
        ShapeId = 0;
        RId.clear();
        Name.clear();
    }
    void Assign(const TXc12Control& source) { *this = source; }

    int32_t ShapeId;
    UnicodeString RId, Name;
};
using TXc12Controls = TXc12ObjectList<TXc12Control>;

// An mc:AlternateContent of the worksheet part kept whole (form controls and
// OLE objects as newer programs write them: the sheet's controls with their
// properties and anchors): the element it stood in ("" the worksheet,
// "oleObjects", "controls"), the child it followed there ("" before every
// child), its UTF-8 markup inside with the namespace declarations (prefix,
// URI) its prefixes need, and the relationships its ids named when read
// (Target the part's name in the package), by which the ids are renumbered
// when the sheet is written.
struct TXc12KeptAlternateContent {
    UnicodeString Parent;
    UnicodeString After;
    std::string Xml;
    std::vector<std::pair<std::string, std::string>> Namespaces;
    std::vector<TOPCKeptRelationship> Relationships;
};
using TXc12KeptAlternateContents = std::vector<TXc12KeptAlternateContent>;

enum TXc12WebSourceType : uint8_t {
    x12wstSheet,
    x12wstPrintArea,
    x12wstAutoFilter,
    x12wstRange,
    x12wstChart,
    x12wstPivotTable,
    x12wstQuery,
    x12wstLabel
};

class TXc12WebPublishItem {
public:
    TXc12WebPublishItem() { Clear(); }
    void Clear();
    void Assign(const TXc12WebPublishItem& source) { *this = source; }

    int32_t Id;
    UnicodeString DivId;
    TXc12WebSourceType SourceType;
    TCellRef SourceRef;
    // The source as the file gave it (an area keeps its extent); empty when
    // the file gave none.
    UnicodeString SourceRefText;
    UnicodeString SourceObject, DestinationFile, Title;
    bool AutoRepublish;
};
using TXc12WebPublishItems = TXc12ObjectList<TXc12WebPublishItem>;

class TXc12DataWorksheet : public TIndexObject {
public:
    TXc12DataWorksheet(TXLSClassFactory* classFactory, int32_t index, TXc12DataSST* sst,
                       TXc12DataStyleSheet* styles);
    ~TXc12DataWorksheet() override;
    TXc12DataWorksheet(const TXc12DataWorksheet&) = delete;
    TXc12DataWorksheet& operator=(const TXc12DataWorksheet&) = delete;

    // Back to an empty sheet with one sheet view; name, sheet id, state,
    // relationship id and the chart-sheet flag stay.
    void Clear();
    // The cell store's dimension.
    TXLSCellArea GetDimension() const { return Cells->Dimension(); }
    void SetDimension(const TXLSCellArea& area) { Cells->SetDimension(area); }
    // The name as the sheet part of a reference: unchanged when it is ASCII
    // letters and digits that neither start with a digit nor read as a cell
    // reference; otherwise in apostrophes, inner apostrophes doubled.
    UnicodeString GetQuotedName() const;
    // Appends one sheet view with its defaults.
    void SetDefaultValues();

    TXLSClassFactory* ClassFactory; // borrowed
    TXc12DataSST* SST;              // borrowed
    TXc12DataStyleSheet* Styles;    // borrowed
    std::unique_ptr<TXLSCellMMU> Cells;
    // Value metadata and show-phonetic marks of cells, and rows' spans, as
    // read (beside the cell store: few cells carry them).
    TXc12CellMarks CellMarks;
    TXc12Columns Columns;
    TXc12Comments Comments;
    std::unique_ptr<TXc12Hyperlinks> Hyperlinks;
    std::unique_ptr<TXc12MergedCells> MergedCells;
    std::unique_ptr<TXc12AutoFilter> Autofilter;
    TXc12CustomSheetViews CustomSheetViews;
    TXc12SheetViews SheetViews;
    TXc12PivotTableDefinitions PivotTables;
    TXc12SheetPr SheetPr;
    TXc12SheetFormatPr SheetFormatPr;
    TXc12SheetCalcPr SheetCalcPr;
    TXc12SheetProtection SheetProtection;
    TXc12ProtectedRanges ProtectedRanges;
    TXc12Scenarios Scenarios;
    TXc12SortState SortState; // as constructed until the first Clear
    TXc12DataConsolidate DataConsolidate;
    TXc12PhoneticPr PhoneticPr;
    std::unique_ptr<TXc12ConditionalFormattings> ConditionalFormatting;
    std::unique_ptr<TXc12DataValidations> DataValidations;
    TXc12PrintOptions PrintOptions;
    TXc12PageMargins PageMargins;
    TXc12PageSetup PageSetup;
    TXc12HeaderFooter HeaderFooter;
    TXc12PageBreaks RowBreaks;
    TXc12PageBreaks ColBreaks;
    TXc12CustomProperties CustomProperties;
    TCellRefs CellWatches;
    TXc12IgnoredErrors IgnoredErrors;
    TXc12SmartTags SmartTags;
    TXc12OleObjects OleObjects;
    TXc12Controls Controls;
    TXc12KeptAlternateContents AlternateContents;
    TXc12WebPublishItems WebPublishItems;
    TXc12Tables Tables;
    // The sheet drawing document of the class factory (kind xcftDrawing);
    // none while the engine has no drawing markup.
    std::unique_ptr<TXLSObject> Drawing;
    TXpgSimpleDOM VmlDrawing; // the kept VML drawing (note shapes and others)
    // The kept VML drawing's relationships as read.
    std::vector<TOPCKeptRelationship> VmlDrawingRels;
    // The kept VML drawing's part as read, which owns its kept pictures; and
    // whether the header and footer pictures were read from the part of the
    // note shapes (one VML part for both).
    UnicodeString VmlDrawingPartName;
    bool LegacyDrawingHFInVml = false;
    // Read packages: the parts below stay in the package as read and go back
    // under the same relationship ids, which the worksheet names again.
    UnicodeString DrawingPartName;    // the drawing part as read, which owns kept charts
    UnicodeString PictureRId;         // the background picture
    UnicodeString LegacyDrawingHFRId; // the VML drawing of header and footer pictures
    // The worksheet's extension list as read: what newer programs add to a
    // sheet (their data validations, sparklines, rule settings...).
    TXc12KeptExtensions ExtLst;
    // The extension lists of the lists of views, custom views and ignored
    // errors, kept as read.
    TXc12KeptExtensions SheetViewsExtLst;
    TXc12KeptExtensions CustomSheetViewsExtLst;
    TXc12KeptExtensions IgnoredErrorsExtLst;
    UnicodeString Name;
    int32_t SheetId = 0;
    TXc12Visibility State = x12vVisible;
    UnicodeString RId; // relationship id of the sheet part as read
    bool IsChartSheet = false;
    // A dialog sheet read from a file: its part is kept and written back as read.
    bool IsDialogSheet = false;
    // A number no other sheet model of the process is given: what the
    // workbook keeps of a read package for this sheet is filed under it, so
    // it goes back with this sheet wherever the sheet stands when saved.
    const uint64_t Serial;
};

class TXc12DataWorksheets : public TIndexObjectList {
public:
    TXc12DataWorksheets(TXLSClassFactory* classFactory, TXc12DataSST* sst,
                        TXc12DataStyleSheet* styles)
        : ClassFactory(classFactory), SST(sst), Styles(styles) {}

    // A new sheet model at the end, with that sheet id (count + 1 when the
    // id is negative).
    TXc12DataWorksheet* Add(int32_t sheetId);
    // A new sheet model at the position, with sheet id count + 1.
    TXc12DataWorksheet* Insert(int32_t index);
    // Position of the first sheet whose name equals name ignoring case, -1
    // when none.
    int32_t Find(const UnicodeString& name) const;
    TXc12DataWorksheet* FindSheetFromCells(const TXLSCellMMU* cells) const;
    TXc12DataWorksheet* GetItems(int32_t index) const {
        return static_cast<TXc12DataWorksheet*>(Get(index));
    }
    // Frees every sheet model, then clears the shared strings and the style sheet.
    void Clear() override;

    TXLSClassFactory* ClassFactory; // borrowed
    TXc12DataSST* SST;              // borrowed
    TXc12DataStyleSheet* Styles;    // borrowed
};

// The sheet part of a reference for a sheet name, quoted as
// TXc12DataWorksheet::GetQuotedName quotes it.
UnicodeString Xc12QuoteSheetName(const UnicodeString& name);

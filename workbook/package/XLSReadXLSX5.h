#pragma once
// The xlsx reader: reads an .xlsx package into the workbook model. The parts
// are opened through the workbook package, parsed with one SpreadsheetML
// document each and copied into the model: the style sheet, the shared
// strings, the workbook part (sheets, defined names, views, settings) and
// every worksheet (cells, rows, columns, merged cells, hyperlinks). Cells,
// rows, columns and names are not collected: each reaches the reader as an
// event while its part is parsed and goes straight into the model.
//
// Every index that comes from the file (cell and row positions, shared
// string indexes, style ids, number format, font, fill and border ids, sheet
// indexes of names) is checked; one that points nowhere ends the load with a
// message naming the part and the index. The caller reads into a new model
// and keeps it only when the whole load succeeded.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/package/Streams.h"
#include "workbook/sml/xpgParserXLSX.h"

class TXLinkTargets;
class TXpgDOMAttribute;
class TXpgDOMNode;

struct TXLSPackageIO;

// One shared-formula master of the sheet being read: its cell, the area the
// formula applies to and its compiled tokens (none when it did not compile).
// A cell by its row and column, 0-based.
struct TXLSCellRef {
    int32_t Row = 0;
    int32_t Col = 0;
};

struct TXLSSharedFormula {
    TXLSCellRef FRef;           // the master cell
    TXLSCellArea FApplyArea;    // the cells that share the formula
    std::vector<uint8_t> FPtgs; // the master's compiled formula (its size is FPtgs')
    // A copy of the master's tokens, for a cell that shares them.
    std::vector<uint8_t> CopyPtgs() const { return FPtgs; }
};

// The shared-formula masters of one sheet by their shared index.
class TXLSSharedFormulaList {
public:
    void Clear() { FItems.clear(); }
    void Insert(int32_t index, TXLSSharedFormula formula) { FItems[index] = std::move(formula); }
    // The master at the index, or nullptr.
    const TXLSSharedFormula* GetItems(int32_t index) const {
        auto it = FItems.find(index);
        return it == FItems.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<int32_t, TXLSSharedFormula> FItems;
};

// An array formula or data table of the sheet being read: its range and its
// master cell.
struct TXLSArrayFormulaArea {
    TXLSCellArea Area;
    int32_t Col = 0;
    int32_t Row = 0;
    bool IsArray = true; // false: a data table
};

// The array formulas and data tables of the sheet being read, in the order
// read: a cell inside one is a member of the first that holds it. A sheet's
// rows come in ascending order, so an area whose last row lies above the row
// being read can hold none of the cells to come; each look-up goes through the
// areas that still reach the row (one array formula on every row costs the
// same as one), and through all of them for a row that comes out of order.
class TXLSArrayFormulaList {
public:
    void Clear();
    void Add(const TXLSArrayFormulaArea& area);
    bool Empty() const { return FItems.empty(); }
    // The first area, in the order read, that holds the cell; with
    // passMaster, one whose master is the cell itself is passed over.
    const TXLSArrayFormulaArea* Find(int32_t col, int32_t row, bool passMaster);
    // False when no area read so far holds a cell of the row (or one below
    // it, in a sheet whose rows ascend).
    bool Reach(int32_t row);

private:
    // Drops from FLive the areas that end above the row, once per row.
    void MoveTo(int32_t row);

    std::vector<TXLSArrayFormulaArea> FItems;
    std::vector<uint32_t> FLive; // indexes into FItems, ascending
    int32_t FLiveRow = -1;       // the row FLive was last made for
};

class TXLSReadXLSX {
public:
    // Formula texts are compiled with formulas, or with a handler of the
    // reader's own over the model when none is given.
    explicit TXLSReadXLSX(TXc12Manager* manager, TXLSFormulaHandler* formulas = nullptr);
    ~TXLSReadXLSX();
    TXLSReadXLSX(const TXLSReadXLSX&) = delete;
    TXLSReadXLSX& operator=(const TXLSReadXLSX&) = delete;

    // The whole load; every failure raises.
    void LoadFromStream(TStream& stream);
    // Appends the name of every sheet of the package, in workbook order.
    void LoadSheetNamesFromStream(TStream& stream, std::vector<UnicodeString>& names);

    // The steps of a load, in their order of use.
    void ReadDocPropsApp();
    void ReadStyles();
    void ReadSST();
    void ReadConnections();
    void ReadMetadata();
    void ReadWorkbook();
    // A later sheet named as an earlier one (letter case ignored) is
    // renamed "name (n)", with warning 3013.
    void RenameSameNamedSheets(TXc12Sheets& sheets);
    void ReadSheets();
    void ReadSheet(const UnicodeString& rId);
    // A chart sheet part into the current sheet model, with its drawing
    // (XLSReadXLSX5_chartsheet.cpp).
    void ReadChartSheet(const UnicodeString& rId);
    // A dialog sheet's kept part, read to report what it holds that a
    // dialog sheet does not; the part is written back as read.
    void ReadDialogSheet(const TXc12DataWorksheet& sheet);

    // The parts a worksheet names (tables, drawing, VML drawing) and its
    // OLE objects and controls, read after the worksheet part was parsed
    // while its item is the package's current sheet.
    void ReadSheetParts(const xpgParserXLSX::TCT_Worksheet& ws);
    // The alternate content the worksheet part kept whole (in the worksheet,
    // its OLE objects and its controls) into the model, with what their
    // relationship ids name.
    void ReadAlternateContents(const xpgParserXLSX::TCT_Worksheet& ws);
    // Parts no reader took whose targets lie outside the package are
    // dropped, each told of (the others are kept and written back).
    void DropPartsOutsidePackage();
    // The local name of the root element of the part a sheet relationship
    // of the workbook names; empty when there is no such part or it starts
    // with no element.
    UnicodeString SheetPartRoot(const UnicodeString& rId);
    // A sheet whose part's root is not of the kind its relationship names
    // becomes a sheet kept as read (a dialog sheet), told of.
    void KeepSheetOfOtherKind(TXc12DataWorksheet& sheet);
    // The entries of an extension list, kept as read.
    static void ReadExtensions(const xpgParserXLSX::TCT_ExtensionList& e,
                               TXc12KeptExtensions& kept);
    // The sheet's comments part, after the sheet and its VML drawing.
    void ReadComments();
    // The sheet the read events store into: each sheet in turn while
    // ReadSheets runs, none otherwise.
    TXc12DataWorksheet* CurrSheet() const { return FCurrSheet; }
    void SetCurrSheet(TXc12DataWorksheet* sheet) { FCurrSheet = sheet; }
    // The comment event of the comments part: each comment read is appended
    // to the current sheet's comments with its cell, rich text, guid and
    // author index (resolved after the part, when the authors are known).
    void OnComment(xpgPElement::TXpgElement* item);

    // Converters of elements into the model's style objects; rich text of
    // shared strings and inline strings use the font ones too.
    void GetColor(const xpgParserXLSX::TCT_Color& element, TXc12Color& color) const;
    void GetFont(const xpgParserXLSX::TCT_Font& element, TXc12Font& font) const;
    void GetPrFont(const xpgParserXLSX::TCT_RPrElt& element, TXc12Font& font) const;
    void GetFill(const xpgParserXLSX::TCT_Fill& element, TXc12Fill& fill) const;
    void GetBorders(const xpgParserXLSX::TCT_Border& element, TXc12Border& border) const;
    static void GetAlignment(const xpgParserXLSX::TCT_CellAlignment& element,
                             TXc12CellAlignment& alignment);
    static TXc12CellProtections GetProtections(const xpgParserXLSX::TCT_CellProtection& element);
    // A rich string into the shared strings: plain text as a file string,
    // text with runs as a formatted string. Returns its index.
    int32_t AddRst(const xpgParserXLSX::TCT_Rst& element);
    // A cell's inline string into the shared strings: a plain text (no
    // runs, no phonetic reading) shares the string of that text, as the
    // cells of a shared-strings part do; any other as AddRst.
    int32_t AddInlineString(const xpgParserXLSX::TCT_Rst& element);

    // A read autofilter (of a sheet, a custom view or a table) and sort
    // state into the model; every range, index and differential format is
    // checked (XLSReadXLSX5_autofilter.cpp).
    void ReadAutoFilter(const xpgParserXLSX::TCT_AutoFilter& e, TXc12AutoFilter& filter);
    void ReadSortState(const xpgParserXLSX::TCT_SortState& e, TXc12SortState& state);

    xpgParserXLSX::TXPGDocXLSX& Document() { return *FXML; }

    // Text and font runs of a rich string (shared strings, comments): a
    // first run without properties is the text before the first font run.
    void ReadRichText(const xpgParserXLSX::TCT_Rst& element, UnicodeString& text,
                      std::vector<TXc12FontRun>& runs);
    // The same with the phonetic runs of the element.
    void GetRst(const xpgParserXLSX::TCT_Rst& element, UnicodeString& text,
                std::vector<TXc12FontRun>& runs, std::vector<TXc12PhoneticRun>& phonetic);

private:
    friend class TXLSReadSheetData;

    void ReadXFs(const xpgParserXLSX::TCT_XfXpgList& list, TXc12XFs& xfs, bool cellFormats);
    void ReadCellStyles();
    void ReadDXFs();
    void ReadTableStyles();
    void ReadColors();
    TXc12NumberFormat* NumFmtAt(int32_t id, const char* where, int32_t index);
    void OnDefinedName(xpgPElement::TXpgElement* item);
    // Every image of the drawing being read into the model's images, each
    // under the drawing's relationship id; linked and missing ones are
    // skipped.
    void ReadMedia();
    // The content type the read package gives a part: its override, else
    // the default of its extension (letter case ignored); empty for none.
    UnicodeString MediaContentType(const UnicodeString& partName, const UnicodeString& extension);
    // The custom views, smart-tag settings and types, web publishing
    // options and published objects of the workbook part.
    void ReadWorkbookViewsAndPublishing(const xpgParserXLSX::TCT_Workbook& wb);
    void OnSSTItem(xpgPElement::TXpgElement* item);
    void HandleParseError(const UnicodeString& text);
    // A document of its own for a part read while the worksheet's element
    // tree is still in use, reporting to the same warnings.
    std::unique_ptr<xpgParserXLSX::TXPGDocXLSX> NewDocument();
    // An area of the current sheet; one outside the sheet ends the load.
    TXLSCellArea SheetArea(const UnicodeString& text, const UnicodeString& what) const;
    [[noreturn]] void RaiseSheet(const UnicodeString& text) const;
    // The current sheet names an internal part of that relationship type
    // (its last word) by the id, and the archive holds it; else warning 3012
    // naming the sheet and the element that names it.
    bool SheetPartExists(const char16_t* type, const UnicodeString& rId);
    // What of the current sheet is left out or read otherwise: warning 3012
    // naming the sheet and the element ("sheet \"S\", drawing r:id: ..."),
    // shown whatever the setting for XML warnings.
    void SheetWarning(const UnicodeString& element, const UnicodeString& text) const;
    void ReadTable(const UnicodeString& rId);
    void CheckTableDxf(const UnicodeString& id, const UnicodeString& table) const;
    void ReadVmlDrawing(const UnicodeString& rId);
    void ReadDrawing(const UnicodeString& rId);
    // The sheet's pivot tables: each part's bytes and the cache it uses.
    void ReadPivotTables();
    // The user shapes of every kept chart into a drawing document of their
    // own, from which the part is written back; a part that does not read is
    // kept as its bytes.
    void ReadKeptUserShapes();
    // The note shapes of the kept VML drawing go to their comments.
    void MatchNoteShapes();
    // A package whose relationships form a cycle is refused.
    void CheckRelationships();
    // The workbook's external links (read into the model) and pivot caches,
    // whose parts stay in the package as read.
    void ReadKeptReferences(const xpgParserXLSX::TCT_Workbook& wb);
    // The workbook's external links, one per external reference, each
    // from its part (XLSReadXLSX5_xlinks.cpp).
    void ReadXLinks(const xpgParserXLSX::TCT_Workbook& wb);
    void ReadXLink(const UnicodeString& id, TXc12DataXLink& link);
    void ReadExternalBook(const TXpgDOMNode& node, const UnicodeString& where,
                          TXLinkTargets& targets, TXc12XLinkBook& book);
    void ReadXLinkSheetData(const TXpgDOMNode& node, const UnicodeString& where,
                            TXc12XLinkSheetData& data);
    void ReadDde(const TXpgDOMNode& node, const UnicodeString& where, TXc12XLinkDde& dde);
    void ReadOle(const TXpgDOMNode& node, const UnicodeString& where, TXLinkTargets& targets,
                 TXc12XLinkOle& ole);
    // A value of a link part that is left out or read otherwise, reported
    // (at most kXLinkWarnings per part, then a count).
    void XLinkWarn(const UnicodeString& text);
    static constexpr int32_t kXLinkWarnings = 100;
    int32_t FXLinkWarnings = 0;
    // An attribute's value, or a report and false / no value.
    bool XLinkBool(const TXpgDOMAttribute& a, const UnicodeString& where);
    bool XLinkInt(const TXpgDOMAttribute& a, int32_t low, int32_t high, const UnicodeString& where,
                  int32_t& value);
    // A cell's or DDE item's value from its "t" and value child.
    void XLinkValue(const TXpgDOMNode& node, UnicodeStringView valueName, bool dde,
                    const UnicodeString& where, TXc12XLinkValue& value);
    // The sheet's properties, views, protection, custom views and page
    // layout from the parsed worksheet element into the sheet model, each
    // value checked (XLSReadXLSX5_views.cpp); the sheet part is still open.
    void ReadSheetFeatures(const xpgParserXLSX::TCT_Worksheet& ws);
    void ReadChartSheetFeatures(const xpgParserXLSX::TCT_Chartsheet& cs);
    TOPC_XLSX& Package() const { return *FManager->FFileData->FOPC; }
    // The sheet's autofilter and sort state, and its conditional formats and
    // validations, from the parsed worksheet element (XLSReadXLSX5_autofilter.cpp,
    // XLSReadXLSX5_condfmt.cpp).
    void ReadSheetFilter(const xpgParserXLSX::TCT_Worksheet& ws);
    void ReadSheetRules(const xpgParserXLSX::TCT_Worksheet& ws);
    // The differential format at a file's dxfId: none below 0; one past the
    // style sheet's list ends the load, naming where it was met.
    TXc12DXF* DxfAt(int32_t id, const UnicodeString& where) const;
    // An icon of the set; one outside it is told of and read as the nearest.
    int32_t IconId(int32_t id, TXc12IconSetType set, const char16_t* element) const;
    // A filter's number; one that is no number is told of and read as 0.
    double FilterNumber(double value, const char16_t* element) const;
    // A space-separated list of areas into the model's areas.
    void SheetAreas(const TStringXpgList& list, TCellAreas& areas,
                    const UnicodeString& where) const;

    TXc12Manager* FManager;
    std::unique_ptr<TXLSFormulaHandler> FOwnFormulas;
    TXLSFormulaHandler* FFormulas;
    TXLSSharedFormulaList FSharedFormulas;
    TXLSArrayFormulaList FArrayFormulas;
    TXc12DataWorksheet* FCurrSheet = nullptr;
    uint32_t FTotCells = 0;
    uint32_t FTotRows = 0;
    std::unique_ptr<xpgParserXLSX::TXPGDocXLSX> FXML;
};

// Adds the xlsx reader to the package reader and writer of the workbook
// component (its read and sheetNames entries).
void XLSAddPackageReader(TXLSPackageIO& io);

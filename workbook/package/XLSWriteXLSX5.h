#pragma once
// The xlsx writer: turns the workbook model into an .xlsx package on a stream.
// The parts are created in a fixed order through the workbook package (core
// and application properties, styles, each worksheet, shared strings, the
// workbook part, the theme; then the content types and the relationship
// parts), filled into one SpreadsheetML document and written by the streaming
// XML writer. Worksheets and shared strings are streamed straight into their
// ZIP entries: the rows and cells are pulled one at a time from the sheet's
// cell store into one reusable row and cell element while the part is written.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/package/Streams.h"
#include "workbook/sml/xpgParserXLSX.h"

class TOPCItem;
class TXPGDocXLink;

// A colour as the markup's ARGB value (eight hexadecimal digits): a value
// of the model without alpha (an RGB value of the API, 0x00RRGGBB) is
// opaque, alpha FF.
inline int32_t XLSWrittenArgb(uint32_t value) {
    return int32_t(value >> 24 ? value : value | 0xFF000000u);
}

class TXLSWriteXLSX {
public:
    // Formula cells are decoded with formulas, or with a codec of the
    // writer's own over the model when none is given.
    explicit TXLSWriteXLSX(TXc12Manager* manager, TXLSFormulaHandler* formulas = nullptr);
    ~TXLSWriteXLSX();
    TXLSWriteXLSX(const TXLSWriteXLSX&) = delete;
    TXLSWriteXLSX& operator=(const TXLSWriteXLSX&) = delete;

    // Writes the whole package. Every failure is raised; the stream then holds
    // an incomplete archive.
    void SaveToStream(TStream& stream);

    // The steps of a save, in their order of use.
    void BeginWriteWorkbook();
    void WriteDocPropsApp();
    void WriteStyles();
    void WriteSheet(int32_t index);
    // The chart sheet at that position, its drawing (the chart's parts as
    // read) and VML drawing (XLSWriteXLSX5_chartsheet.cpp).
    void WriteChartSheet(int32_t index);
    // Warning 3012 when cells were written into a sheet that holds none.
    void WarnCellsNotSaved(const TXc12DataWorksheet& sheet, const char16_t* kind);
    // The sheet's VML drawing (note shapes) under the sheet item; its
    // relationship id.
    UnicodeString WriteVmlDrawing(TOPCItem* sheetItem);
    // A table of the sheet as a table part under the sheet item; its
    // relationship id.
    UnicodeString WriteSheetTable(TXc12Table& table, TOPCItem* sheetItem);
    // The sheet's conditional formats and data validations into the
    // worksheet element (XLSWriteXLSX5_condfmt.cpp).
    void WriteSheetRules(xpgParserXLSX::TCT_Worksheet& ws);
    void WriteSheetCondFmt(const TXc12ConditionalFormatting& cf,
                           xpgParserXLSX::TCT_ConditionalFormatting& e);
    void WriteSheetCfvo(const TXc12Cfvo& cfvo, xpgParserXLSX::TCT_Cfvo& e);
    static void WriteSheetColors(const TXc12Color& color, xpgParserXLSX::TCT_Color& e);
    // The sheet's autofilter and sort state into the worksheet element; the
    // table writer uses the two below as well (XLSWriteXLSX5_autofilter.cpp).
    void WriteSheetFilter(xpgParserXLSX::TCT_Worksheet& ws);
    void WriteSheetAutoFilter(const TXc12AutoFilter& filter, xpgParserXLSX::TCT_AutoFilter& e);
    // A sort state is written when its range is set, with conditions or not.
    static bool SortStateAssigned(const TXc12SortState& state);
    void WriteSheetSortState(const TXc12SortState& state, xpgParserXLSX::TCT_SortState& e);
    void WriteSST();
    void EndWriteWorkbook();

    // Converters of the model's style objects into elements; the shared
    // strings and the run properties use the font ones too.
    static void GetColor(const TXc12Color& color, xpgParserXLSX::TCT_Color& element);
    static void GetFont(const TXc12Font& font, xpgParserXLSX::TCT_Font& element);
    static void GetPrFont(const TXc12Font& font, xpgParserXLSX::TCT_RPrElt& element);
    static void GetFill(const TXc12Fill& fill, xpgParserXLSX::TCT_Fill& element);
    static void GetBorders(const TXc12Border& border, xpgParserXLSX::TCT_Border& element);
    static void GetBorder(const TXc12BorderPr& side, xpgParserXLSX::TCT_BorderPr& element);
    static void GetAlignment(const TXc12CellAlignment& alignment,
                             xpgParserXLSX::TCT_CellAlignment& element);
    static void GetProtection(TXc12CellProtections protection,
                              xpgParserXLSX::TCT_CellProtection& element);
    // An enumeration value for its element: the value, or 0xFFFF when it is
    // the default the element leaves out. Stored into an 8-bit enumeration
    // field, 0xFFFF is the "not set" value, which writes no attribute.
    static constexpr int32_t GetEnum(int32_t value, int32_t def) {
        return value == def ? 0xFFFF : value;
    }
    // The text cut into one run per font run (a first run without font for
    // the text before the first formatted one); no runs: the text alone.
    static void GetRst(const UnicodeString& text, const TXc12FontRun* runs, int32_t count,
                       xpgParserXLSX::TCT_Rst& element);
    // The stored runs as the runs of a rich text: a run (0, no font) first
    // when the first stored run starts after character 0, then every one.
    static std::vector<TXc12FontRun> CvtFontRuns(int32_t count, const TXc12FontRun* runs);
    // Appends one run to the element: its properties from the font (none
    // without a font) and the piece of text.
    static void GetRichStr(const UnicodeString& piece, const TXc12Font* font,
                           xpgParserXLSX::TCT_Rst& element);

    // Worksheets write their cell grid through the reusable row and cell
    // elements instead of as bytes straight from the cell store (the same
    // markup; the element form is the slower reference).
    bool FGridThroughElements = false;

    // The document every SpreadsheetML part of the save is written through.
    xpgParserXLSX::TXPGDocXLSX& Document() { return *FXML; }
    TXLSFormulaHandler& Formulas() { return *FFormulas; }

private:
    friend class TXLSWriteSheetData;

    void WriteNumberFormats();
    void WriteFonts();
    void WriteFills();
    void WriteBorders();
    // With styles (the cell-style formats) the list is that of the cell
    // formats: free slots are left out and the apply flags say what each
    // format has other than its cell style.
    void WriteXFs(const TXc12XFs& xfs, xpgParserXLSX::TCT_XfXpgList& list, const TXc12XFs* styles);
    void WriteCellStyles();
    void WriteDXFs();
    void WriteTableStyles();
    void WriteColors();

    void OnWriteDefinedNames(bool& more);
    // Custom views, smart-tag settings and types, web publishing, recovery
    // records and published objects into the workbook element.
    void WriteWorkbookViewsAndPublishing(xpgParserXLSX::TCT_Workbook& wb);
    void OnWriteDefinedName(xpgPElement::TXpgElement* item, bool& more);
    void OnWriteSSTItem(xpgPElement::TXpgElement* item, bool& more);
    void OnWriteMergeCell(xpgPElement::TXpgElement* item, bool& more);
    void OnWriteHyperlink(xpgPElement::TXpgElement* item, bool& more);
    // The sheet's drawing part and its media parts, when the sheet's drawing
    // holds an anchor; the worksheet then refers to the drawing.
    void WriteDrawing(int32_t index, xpgParserXLSX::TCT_Worksheet& ws);
    // The same for any sheet: the drawing's relationship id, empty for none.
    UnicodeString WriteDrawingPart(int32_t index);
    // What a read package keeps (XLSWriteXLSX5_kept.cpp): the worksheet's
    // OLE objects, controls, background picture and header/footer drawing,
    // the workbook's pivot caches (and its external links, written from the
    // model), named by the ids their kept parts were read with; a kept chart sheet's relationship
    // id (empty for a worksheet); the connections part.
    void WriteSheetKept(xpgParserXLSX::TCT_Worksheet& ws);
    // The sheet's kept alternate content in its places, its relationship
    // ids renumbered to the ones the sheet written has for the same parts;
    // after the sheet's parts were made.
    void WriteAlternateContents(xpgParserXLSX::TCT_Worksheet& ws);
    // Extension entries kept as read into an extension list.
    static void WriteExtensions(const TXc12KeptExtensions& kept,
                                xpgParserXLSX::TCT_ExtensionList& e);
    // The sheet's pivot tables, each a part under the sheet with its
    // relationship to the definition of the cache it uses.
    void WriteSheetPivotTables();
    void WriteWorkbookKept(xpgParserXLSX::TCT_Workbook& wb);
    // The external links, each a part of its own whose relationship id the
    // workbook's external references list (XLSWriteXLSX5_xlinks.cpp).
    void WriteXLinks(xpgParserXLSX::TCT_Workbook& wb);
    // The part of link k (1-based); its relationship id.
    UnicodeString WriteXLink(int32_t k);
    void WriteExternalBook(TXPGDocXLink& doc, TOPCItem* item, const TXc12XLinkBook& book);
    void WriteDde(TXPGDocXLink& doc, const TXc12XLinkDde& dde);
    void WriteOle(TXPGDocXLink& doc, TOPCItem* item, const TXc12XLinkOle& ole);
    // The relationship id a sheet's part kept as read goes back under (a
    // dialog sheet's, or a sheet part of another kind than its relationship
    // names); empty for none.
    UnicodeString KeptSheetId(const TXc12DataWorksheet& sheet) const;
    void WriteConnections();
    void WriteMetadata();

    // The sheet's properties, views, protection, custom views and
    // page layout into the worksheet element (XLSWriteXLSX5_views.cpp); the
    // kept printer settings become a part under the sheet item.
    void WriteSheetFeatures(xpgParserXLSX::TCT_Worksheet& ws);
    // Protected ranges, scenarios, data consolidation, custom properties,
    // watched cells, ignored errors, smart tags and web publishing items.
    void WriteSheetRecords(xpgParserXLSX::TCT_Worksheet& ws);
    void WriteSheetSmartTags(xpgParserXLSX::TCT_SmartTags& element);
    static void WriteWebPublishItems(const TXc12WebPublishItems& items,
                                     xpgParserXLSX::TCT_WebPublishItems& element);
    void WriteSheetViews(const TXc12DataWorksheet& sheet, xpgParserXLSX::TCT_SheetViews& views);
    void WriteSheetCustomSheetViews(const TXc12CustomSheetViews& views,
                                    xpgParserXLSX::TCT_CustomSheetViews& element);
    static void WriteSheetPane(const TXc12Pane& pane, xpgParserXLSX::TCT_Pane& element);
    static void WriteSheetSelection(const TXc12Selection& selection,
                                    xpgParserXLSX::TCT_Selection& element);
    static void WriteSheetPivotSelection(const TXc12PivotSelection& selection,
                                         xpgParserXLSX::TCT_PivotSelection& element);
    static void WriteSheetPrintOptions(const TXc12PrintOptions& options,
                                       xpgParserXLSX::TCT_PrintOptions& element);
    static void WriteSheetPageMargins(const TXc12PageMargins& margins,
                                      xpgParserXLSX::TCT_PageMargins& element);
    static void WriteSheetPageSetup(const TXc12PageSetup& setup,
                                    xpgParserXLSX::TCT_PageSetup& element);
    // The page setup's printer settings, when it keeps any, as a part of
    // the sheet named by the element.
    void WritePrinterSettings(const TXc12PageSetup& setup, xpgParserXLSX::TCT_PageSetup& element);
    // A chart sheet's page setup and its printer settings.
    static void WriteCsPageSetup(const TXc12PageSetup& setup,
                                 xpgParserXLSX::TCT_CsPageSetup& element);
    void WritePrinterSettings(const TXc12PageSetup& setup, xpgParserXLSX::TCT_CsPageSetup& element);
    static void WriteSheetHeaderFooter(const TXc12HeaderFooter& headerFooter,
                                       xpgParserXLSX::TCT_HeaderFooter& element);
    static void WriteSheetPageBreak(const TXc12PageBreaks& breaks,
                                    xpgParserXLSX::TCT_PageBreak& element);

    // Replaces the document's root attributes by the main namespace and,
    // when asked, the relationships namespace.
    void SetRootAttributes(bool relationships);
    // Writes the document's part of that root class into a memory stream and
    // stores it as the item's entry.
    void WritePart(TOPCItem* item, const xpgPElement::TXpgClass& rootClass, bool close);
    TOPC_XLSX& Package() const { return *FManager->FFileData->FOPC; }
    // The index of a differential format of the style sheet; -1 for none.
    // One the style sheet does not hold raises, naming where it was met.
    int32_t DxfIndex(const TXc12DXF* dxf, const UnicodeString& where) const;
    // A rule's formula: decoded from its tokens when it has them, else its
    // text without a leading "=".
    UnicodeString RuleFormula(const UnicodeString& text, const uint8_t* ptgs, int32_t size);

    TXc12Manager* FManager;
    std::unique_ptr<TXLSFormulaHandler> FOwnFormulas;
    TXLSFormulaHandler* FFormulas;
    TXc12DataWorksheet* FCurrSheet = nullptr;
    TOPCItem* FOPCSheet = nullptr;
    int32_t FCurrCount = 0;
    int32_t FCurrIndex = 0;
    int32_t FCurrMergeCell = 0;
    int32_t FCurrHyperlink = 0;
    // A formula was written without a result: the workbook asks readers to
    // calculate it when they load it.
    bool FResultsMissing = false;
    std::unique_ptr<xpgParserXLSX::TXPGDocXLSX> FXML;
};

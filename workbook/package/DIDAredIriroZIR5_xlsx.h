#pragma once
// The package of a spreadsheet workbook: the OPC package that knows the part
// kinds of SpreadsheetML, where each hangs in the relationship tree, how its
// part is named and numbered and which relationship and content type it
// carries. The workbook writer creates its parts through it, the reader opens
// them, the workbook model keeps the parts nobody opened.
#include <memory>
#include <map>
#include <utility>
#include <vector>

#include "workbook/package/DIDAredIriroZIR5.h"

namespace opc_types {
// Relationship types and namespaces as ECMA-376 gives them.
extern const UnicodeString kRelationships;  // package relationships namespace
extern const UnicodeString kContentTypesNs; // content-types namespace
// "/officeDocument/2006/relationships/" + name.
UnicodeString OfficeRel(const char16_t* name);
extern const UnicodeString
    kCoreProperties; // ".../package/2006/relationships/metadata/core-properties"
extern const UnicodeString kChartColorStyle; // Microsoft's chart colour style
extern const UnicodeString kChartStyle;      // Microsoft's chart style
} // namespace opc_types

class TOPC_XLSX : public TOPCContainer {
public:
    TOPC_XLSX();
    ~TOPC_XLSX() override;

    // Reads the tree; exactly one workbook relationship of the root
    // ("Can not find workbook in OPC", "More than one workbook in OPC"); the
    // calculation chain is checked out so that it is never kept.
    void OpenRead(TStream& stream, bool useAlternateZip) override;
    // Starts writing; the printer-settings counter restarts, the others go on.
    void OpenWrite(TStream& stream, bool useAlternateZip) override;
    void Close() override;
    void Clear() override;
    // "OPC Workbook is not open." without a workbook item.
    void CheckWorkbookOpen() const;

    // Creators: the item, in opcsWrite, found by target or new.
    TOPCItem* CreateWorkbook(bool macroEnabled);
    TOPCItem* CreateSheet(int n);
    TOPCItem* CreateChartSheet(int n);
    TOPCItem* CreateSST();
    TOPCItem* CreateStyles();
    TOPCItem* CreateConnections();
    TOPCItem* CreateMetadata();
    TOPCItem* CreateXLink(int n);
    TOPCItem* CreatePivotCacheDefinition(TOPCItem* owner, int n);
    TOPCItem* CreatePivotCacheRecords(TOPCItem* owner, int n);
    TOPCItem* CreatePivotTable();
    TOPCItem* CreateDrawing(TOPCItem* owner, int n);
    TOPCItem* CreateVmlDrawing(TOPCItem* owner, int n);
    TOPCItem* CreateComment(TOPCItem* owner, int n);
    TOPCItem* CreateTable(TOPCItem* owner);
    TOPCItem* CreateQueryTable(TOPCItem* owner);
    // Under the current chart when there is one, else the current drawing;
    // the extension without a dot.
    // An image part; a content type given is the extension's default one.
    TOPCItem* CreateImage(int n, const UnicodeString& extension,
                          const UnicodeString& contentType = UnicodeString());
    TOPCItem* CreateChart();
    TOPCItem* CreateChartUserShapes(TOPCItem* owner, int n);
    TOPCItem* CreateChartColors(TOPCItem* owner);
    TOPCItem* CreateChartStyle(TOPCItem* owner);
    TOPCItem* CreateHyperlink(TOPCItem* owner, const UnicodeString& target);
    TOPCItem* CreateXLinkPath(TOPCItem* owner, const UnicodeString& fileName);
    // Parts written whole in one call.
    TOPCItem* AddDocPropsCore(TStream& stream);
    TOPCItem* AddDocPropsApp(TStream& stream);
    TOPCItem* AddTheme(TStream& stream, int n);
    // Writes "../printerSettings/printerSettings<n>.bin"; returns its id.
    UnicodeString WritePrinterSettings(TOPCItem* owner, TStream& stream);

    // Readers: the part's bytes (owned by the caller), or none when the
    // optional part is missing; the item is checked out.
    std::unique_ptr<TStream> ReadWorkbook();
    std::unique_ptr<TStream> ReadStyles();
    std::unique_ptr<TStream> ReadSST();
    std::unique_ptr<TStream> ReadConnections();
    std::unique_ptr<TStream> ReadMetadata();
    std::unique_ptr<TStream> ReadTheme();
    std::unique_ptr<TStream> ReadDocPropsApp();
    std::unique_ptr<TStream> ReadDocPropsCore();
    // Sets the current sheet, which stays open until CloseSheet.
    std::unique_ptr<TStream> OpenAndReadSheet(const UnicodeString& id);
    std::unique_ptr<TStream> OpenAndReadChartSheet(const UnicodeString& id);
    std::unique_ptr<TStream> OpenAndReadDrawing(const UnicodeString& id);
    std::unique_ptr<TStream> ReadTable(const UnicodeString& id);
    std::unique_ptr<TStream> ReadQueryTable();
    std::unique_ptr<TStream> ReadPrinterSettings(const UnicodeString& id);
    // Appends every relationship of the VML drawing.
    std::unique_ptr<TStream> ReadVmlDrawing(const UnicodeString& id,
                                            std::vector<TOPCKeptRelationship>& relationships);
    std::unique_ptr<TStream> ReadComments(const UnicodeString& sheetId);
    std::unique_ptr<TStream> ReadPivotTable(const UnicodeString& id);
    std::unique_ptr<TStream> ReadPivotCacheDefinition(const UnicodeString& id);
    std::unique_ptr<TStream> ReadPivotCacheRecords(const UnicodeString& definitionId,
                                                   const UnicodeString& id);
    std::unique_ptr<TStream> ReadXLink(const UnicodeString& id);
    // A linked (external) image gives no stream and an empty target.
    std::unique_ptr<TStream> ReadDrawingMedia(const UnicodeString& id, UnicodeString& target);
    std::unique_ptr<TStream> ReadChart(const UnicodeString& id);
    TOPCItem* FindAndOpenChart(const UnicodeString& id);
    std::unique_ptr<TStream> ReadChartColors(TOPCItem* chart, const UnicodeString& id);
    std::unique_ptr<TStream> ReadChartStyle(TOPCItem* chart, const UnicodeString& id);
    std::unique_ptr<TStream> ReadAny(TOPCItem* item);
    std::unique_ptr<TStream> ReadItemData(TOPCItem* item) { return ItemOpenStream(item); }

    void CloseSheet();
    void CloseDrawing();
    void CloseTable();
    void CloseChart(TOPCItem* item);

    // Lookups without opening.
    bool SheetIsChartSheet(const UnicodeString& id) const;
    bool SheetIsDialogSheet(const UnicodeString& id) const;
    bool GetSheetPivotTables(std::vector<UnicodeString>& ids) const;
    bool GetDrawingImages(std::vector<UnicodeString>& ids) const;
    UnicodeString FindSheetItemTarget(const UnicodeString& sheetId,
                                      const UnicodeString& itemId) const;
    // The workbook's part "worksheets/sheet<n>.xml" (the writer's sheet made
    // for that name, whatever name a kept part left it); none when absent.
    TOPCItem* FindSheet(int n) const;
    TOPCItem* FindSheetBin(int n) const;
    UnicodeString FindDrawingId(TOPCItem* sheet) const;
    UnicodeString FindPrinterSettingsId(TOPCItem* sheet) const;
    UnicodeString FindVmlDrawingId(TOPCItem* sheet) const;
    UnicodeString FindPictureId(TOPCItem* sheet, int n) const;
    UnicodeString FindTableId(TOPCItem* sheet, const UnicodeString& target) const;

    TOPCItemList FResultList;
    TOPCItem* FWorkbook = nullptr;
    TOPCItem* FCurrSheet = nullptr;
    TOPCItem* FCurrChart = nullptr;
    TOPCItem* FCurrDrawing = nullptr;
    TOPCItem* FCurrTable = nullptr;
    int32_t FPrinterSettingsCount = 0;
    int32_t FChartCount = 0;
    int32_t FTableCount = 0;
    int32_t FQueryTableCount = 0;
    int32_t FPivotTableCount = 0;

private:
    // The parts Create made in the current tree, by owner and the target
    // asked for (a part may have been given another name).
    std::map<std::pair<const TOPCItem*, UnicodeString>, TOPCItem*> FMade;

    // A new part of the writer's own under the owner, or the one made
    // before when that target was asked for, under whatever name it was
    // given: when a kept part took the name (under the owner or in the
    // package written so far), a free one ("name_1.ext").
    TOPCItem* Create(TOPCItem* owner, const char16_t* type, const UnicodeString& target,
                     const UnicodeString& contentType);
    TOPCItem* AddWhole(TOPCItem* owner, const UnicodeString& type, const UnicodeString& target,
                       const UnicodeString& contentType, TStream& stream);
    // The owner's child of that type and id, opened for reading; none when
    // the owner or the child is missing.
    TOPCItem* OpenChild(TOPCItem* owner, const UnicodeString& type, const UnicodeString& id);
    // The item's part (owned by the caller); the item is closed again.
    std::unique_ptr<TStream> ReadAndClose(TOPCItem* item);
    std::unique_ptr<TStream> ReadByType(TOPCItem* owner, const UnicodeString& type);
    // Raises missing when there is no such child.
    std::unique_ptr<TStream> ReadById(TOPCItem* owner, const UnicodeString& type,
                                      const UnicodeString& id, const std::string& missing);
    UnicodeString SingleId(TOPCItem* sheet, const char16_t* type) const;
};

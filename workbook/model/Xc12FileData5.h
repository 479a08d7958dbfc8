#pragma once
// The package side of one workbook: the package container the xlsx reader and
// writer work through, the content-types document, the core properties, the
// theme colours read into this workbook's colour table, the defaults of a new
// workbook (empty core properties with fixed dates and a fixed default theme,
// written whenever the workbook keeps no theme part of its own), and every
// part of a read package that no reader opened.
//
// Kept parts are written back into the next package saved from the model,
// each under the owner it was read under and with the relationship id that
// owner named it by, so that ids held in other parts (a sheet's controls, OLE
// objects and custom properties) still point at them. Owners are matched by
// identity: a kept part of a sheet goes back with that sheet model, wherever
// the sheet stands then, and a part owned by a kept part goes back under it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <functional>

#include "base/wide_string.h"
#include "workbook/model/Xc12Colors5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/Streams.h"
#include "workbook/package/XLSZip5.h"
#include "workbook/package/xpgPSimpleDOM.h"
#include "workbook/package/xpgParseContentType.h"
#include "workbook/package/xpgParseDocPropsApp.h"

class TXc12DataWorksheet;
class TXLSSavedFileDataList;

// A kept part that the engine holds as a model of its own (the user shapes
// of a kept chart): the part is written from the model, not from its bytes.
class TXLSSavedPartModel {
public:
    virtual ~TXLSSavedPartModel() = default;
    virtual void SaveToStream(TStream& stream) = 0;
};

// One kept part: how its owner named it, its content type and its bytes.
class TXLSSavedFileData {
public:
    TXLSSavedFileData();
    ~TXLSSavedFileData();
    // The list of parts owned by this one, made on first use.
    TXLSSavedFileDataList& AddChilds();

    UnicodeString FType;    // relationship type by which the owner names it
    UnicodeString FTarget;  // target relative to the owner, as read
    UnicodeString FContent; // content-type override; empty when it had none
    UnicodeString FId;      // relationship id within the owner, as read
    bool FExternal = false; // an external target (a linked book's path): no bytes
    std::unique_ptr<TStream> FData;
    std::unique_ptr<TXLSSavedFileDataList> FChilds; // none until a child is filed
    std::unique_ptr<TXLSSavedPartModel> FModel;     // written in place of FData when set
};

// An owning list of kept parts. The macro flags are set when a VBA project
// (or its signature) is added and stay set until the list is emptied: a
// workbook without its VBA project is no macro workbook.
class TXLSSavedFileDataList {
public:
    TXLSSavedFileData* Add(const UnicodeString& type, const UnicodeString& target,
                           const UnicodeString& content, std::unique_ptr<TStream> data,
                           const UnicodeString& id = UnicodeString());
    // The first part of that relationship type, or none.
    TXLSSavedFileData* FindByType(const UnicodeString& type) const;
    int Count() const { return int(FItems.size()); }
    TXLSSavedFileData* Items(int index) const { return FItems.at(size_t(index)).get(); }
    void Clear() {
        FItems.clear();
        FHasVBA = FHasSignedVBA = false;
    }

    bool FHasVBA = false;
    bool FHasSignedVBA = false;

private:
    std::vector<std::unique_ptr<TXLSSavedFileData>> FItems;
};

// The kept parts of one sheet; tables apart.
class TXLSSavedFileDataSheet {
public:
    TXLSSavedFileDataList FSheetData;
    TXLSSavedFileDataList FTableData;
};

class TXc12FileData {
public:
    TXc12FileData();
    ~TXc12FileData();
    TXc12FileData(const TXc12FileData&) = delete;
    TXc12FileData& operator=(const TXc12FileData&) = delete;

    // Back to a new workbook's package data.
    void Clear();
    void SetDefaultData();
    // The alternate ZIP layer: the API keeps the setting so that callers that
    // set it go on working, but the package has one ZIP reader and writer,
    // which ignore it (TOPCContainer::OpenRead, OpenWrite).
    void SetUseAlternateZip(bool value) { FUseAlternateZip = value; }
    bool GetUseAlternateZip() const { return FUseAlternateZip; }
    // The level the parts of a saved package are deflated at.
    void SetCompressionLevel(TCompressionLevel level) { FCompressionLevel = level; }
    TCompressionLevel GetCompressionLevel() const { return FCompressionLevel; }
    // The colour table the theme of a read package goes into: this
    // workbook's own (none: the theme colours are not read).
    void SetWorkbookColors(TXc12WorkbookColors* colors) { FColors = colors; }

    // Opens the package for reading and reads its content types, core
    // properties and theme colours.
    void LoadFromStream(TStream& stream);
    void ReadContentTypes();
    void ReadDocPropsCore();
    // The theme part's srgbClr colours into the workbook's colour table.
    void ReadTheme();

    // A sheet the reader read, under the relationship id the workbook names
    // it by; its kept parts will go back with this sheet model.
    void AddSaveSheet(const UnicodeString& rId, const TXc12DataWorksheet& sheet);
    // Files every part no reader opened by its owner; called once, after all
    // reading. The calculation chain, the application properties and
    // printer settings (the writer makes its own) and external targets are
    // not kept. "Unknown OPC sheet id "%s"" for a part of a worksheet that
    // was not registered.
    void ReadUnusedData();
    // Every kept part, owners before the parts they own.
    void ForEachSaved(const std::function<void(TXLSSavedFileData&)>& visit);

    // Opens a new package on the stream and writes the core properties. The
    // ids of the kept parts of the package root and of the workbook are
    // reserved, so the parts the writer creates pass over them.
    void BeginSaveToStream(TStream& stream);
    void WriteDocPropsCore();
    // The kept parts of that sheet model under its new sheet item, with
    // their own parts below them; called before the sheet's other parts.
    void WriteUnusedDataSheet(const TXc12DataWorksheet& sheet, TOPCItem* sheetItem);
    // The kept parts owned by the part that was read under that name (a
    // drawing's chart, say) under the item the writer made for it anew.
    void WriteUnusedDataOwnedBy(const UnicodeString& readPartName, TOPCItem* owner);
    // The default theme (unless a theme part is kept), the kept parts of the
    // package root and the workbook, then closes the package.
    void CommitSaveToStream();
    void WriteTheme();
    void WriteUnusedData();
    // The workbook's kept part of that id (a pivot cache that no pivot table
    // uses) is left out of the current save, with the parts it owns.
    void LeaveOutSaved(const UnicodeString& id) { FLeftOut.insert(id); }

    // The workbook keeps a VBA project: its part is macro-enabled.
    bool GetHasMacros() const { return FSavedWorkbook.FHasVBA; }
    // The bytes of the workbook's kept part with exactly that target, or none.
    TStream* StreamByName(const UnicodeString& target) const;
    // The kept parts of a sheet model; none when it has none.
    const TXLSSavedFileDataSheet* SavedSheet(const TXc12DataWorksheet& sheet) const;
    // The kept parts owned by the part read under that name; none when none.
    const TXLSSavedFileDataList* SavedOwnedBy(const UnicodeString& readPartName) const;

    // The default theme as written.
    static UnicodeString DefaultThemeText();
    // The core properties of a new workbook.
    static UnicodeString DefaultDocPropsCoreText();

    std::unique_ptr<xpgParseContentType::TXPGDocContentType> FContentType;
    std::unique_ptr<TXpgSimpleDOM> FDocPropsCore;
    // The application properties; the writer sets the application, its
    // version, the heading pairs and the sheet titles on every save.
    std::unique_ptr<xpgParseDocPropsApp::TXPGDocDocPropsApp> FDocPropsApp;
    std::unique_ptr<TOPC_XLSX> FOPC;
    TXLSSavedFileDataList FSavedRoot;     // owned by the package root
    TXLSSavedFileDataList FSavedWorkbook; // owned by the workbook part
    bool FUseAlternateZip = false;
    TCompressionLevel FCompressionLevel = ZipDefaultLevel();

private:
    struct SheetEntry {
        UnicodeString rId;
        uint64_t serial; // TXc12DataWorksheet::Serial
        std::unique_ptr<TXLSSavedFileDataSheet> parts;
    };
    struct SavedOwned {
        UnicodeString partName; // the owner's part name as read
        TXLSSavedFileDataList parts;
    };
    // Creates the part under the owner with its id, writes it and its children.
    void SaveData(TOPCItem* owner, const TXLSSavedFileData& part);
    void SaveList(TOPCItem* owner, const TXLSSavedFileDataList& list);
    // New ids of the root and the workbook pass over those of kept parts.
    void ReserveSavedIds();
    void ClearSaved();
    // The content type the read package gives files with that name's
    // extension; empty when none.
    UnicodeString DefaultContentType(const UnicodeString& name) const;

    TXc12WorkbookColors* FColors = nullptr;
    std::vector<SheetEntry> FSavedSheets; // in reading order
    std::vector<SavedOwned> FSavedOwned;
    // Part names written in the current save: a part two owners name is
    // written once.
    std::unordered_set<UnicodeString> FWrittenParts;
    // Kept parts written under another name in the current save, because
    // the writer's own part had theirs: lower-case part name -> file name.
    std::unordered_map<UnicodeString, UnicodeString> FRenamedParts;
    // Ids of the workbook's kept parts the current save leaves out.
    std::unordered_set<UnicodeString> FLeftOut;
};

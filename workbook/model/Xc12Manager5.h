#pragma once
// The root of the workbook model: it creates, owns and clears the model's
// parts (file data, style sheet, shared strings, workbook model, worksheet
// models, external links, image store, document properties), carries the
// settings the whole model shares (file name, password, version, progress
// and cell events, default paper size, array separators), and hands
// progress and direct cell reading and writing to the caller. Also the event
// cell of direct reading and writing, the document properties and the
// image-store binding.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "workbook/api/XLSClassFactory5.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/model/XLSFormulaModel5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12DataWorkbook5.h"
#include "workbook/model/Xc12DataWorksheet5.h"
#include "workbook/model/Xc12DataXLinks5.h"
#include "workbook/model/Xc12FileData5.h"
#include "workbook/model/Xc12Graphics.h"
#include "workbook/model/Xc12ManagerEvents5.h"
#include "workbook/model/Xc12Utils5.h"
#include "workbook/package/xpgPUtils.h"

class TXc12Manager;

using TNotifyEvent = std::function<void(TXc12Manager& sender)>;

// The document properties on the core-properties tree of the file data.
// Elements are found by the prefixes the part declares for their namespaces.
class TXc12DocProps {
public:
    explicit TXc12DocProps(TXpgSimpleDOM* core) : FDocPropsCore(core) {}

    // A missing element gives the empty text or 0; setting it does nothing.
    UnicodeString GetCreator() const;
    void SetCreator(const UnicodeString& value);
    UnicodeString GetLastModifiedBy() const;
    void SetLastModifiedBy(const UnicodeString& value);
    TDateTime GetDateCreated() const;
    void SetDateCreated(TDateTime value);
    TDateTime GetDateModified() const;
    void SetDateModified(TDateTime value);
    // The text of the created date as it stands (empty when missing).
    UnicodeString GetDateCreatedText() const;

    TXpgSimpleDOM* FDocPropsCore; // owned by the file data
    bool FAutoUpdate = true;

private:
    TXpgDOMNode* Node(const char16_t* nameSpace, const char16_t* localName) const;
};

// The image store of a workbook, able to make relative cells through the
// class factory.
class TXc12GraphicManagerImpl : public TXc12GraphicManager {
public:
    TXc12GraphicManagerImpl(TXc12Manager* manager, TXLSErrorManager* errors)
        : TXc12GraphicManager(errors), FManager(manager) {}
    // An object of the class factory (kind xcftVirtualCells) registered with
    // the model root; none when the factory makes none.
    TXLSObject* CreateRelativeCells(const UnicodeString& reference) override;

    TXc12Manager* FManager;
};

// The model root is the workbook its formulas are compiled for: sheets,
// defined names, external links and tables answer the formula codec.
class TXc12Manager : public TXLSFormulaWorkbook {
public:
    TXc12Manager(TXLSClassFactory* classFactory, TXLSErrorManager* errors);
    ~TXc12Manager() override;
    TXc12Manager(const TXc12Manager&) = delete;
    TXc12Manager& operator=(const TXc12Manager&) = delete;

    // Creates the owned parts; the component calls it right after construction.
    void CreateMembers();
    // No sheets, the default style sheet, no kept parts, no images.
    void Clear();
    void BeforeRead() { FIsUpdating = true; }
    void AfterRead();
    // Compacts the style sheet, readies the image store and stamps the
    // document dates.
    void BeforeWrite();
    void SetVersion(TExcelVersion version);

    void BeginProgress(TXLSProgressType type, int32_t count);
    void WorkProgress(int32_t step);
    void EndProgress();

    void FireReadCellEvent();
    // Advances the event cell through its target area and lets the write
    // handler fill it.
    void FireWriteCellEvent(bool rowChanged);
    // True (and the position remembered) when the handler moved forward.
    bool CheckDirectWrite();

    // The table of that name (ignoring case) in sheet order: its position in
    // its sheet's list, the list and the sheet's index; -1 when none.
    int32_t FindTable(const UnicodeString& name, TXc12Tables*& tables, int32_t& sheetIndex) const;
    const TXc12PivotTableDefinition* FindPivotTable(const TXc12PivotCacheDefinition* cache) const;
    // "folder[file]" of FFilename, the prefix of references to this
    // workbook's own file; empty without a file name.
    UnicodeString GetFilenameAsXLS() const;
    bool GetUseAlternateZip() const { return FFileData->GetUseAlternateZip(); }
    void SetUseAlternateZip(bool value) { FFileData->SetUseAlternateZip(value); }
    // The level a save deflates the package's parts at (ZipDefaultLevel()
    // unless set: clDefault with more than one processor, its large parts
    // deflated on all of them; clFastest on one): clDefault writes files
    // about a fifth smaller than clFastest, on one processor in several times
    // the time; clMax a little smaller still, more slowly.
    TCompressionLevel GetCompressionLevel() const { return FFileData->GetCompressionLevel(); }
    void SetCompressionLevel(TCompressionLevel value) { FFileData->SetCompressionLevel(value); }

    // The default paper size of the user's locale (psNone when it can not be
    // told), from the locale's paper height and width in millimetres.
    static TXc12PaperSize LocalePaperSize();
    static TXc12PaperSize PaperSizeFromMillimetres(int32_t height, int32_t width);
    // The column separator of array constants for the process's decimal
    // separator: "\\" where it is ",", else ",".
    static char16_t ArrayColSeparator(char16_t decimalSeparator);

    // What formulas see of the workbook (Xc12Manager5_formulas.cpp).
    TXLSErrorManager& FormulaErrors() override { return *FErrors; }
    int32_t SheetCount() const override;
    UnicodeString SheetName(int32_t index) const override;
    int32_t FindSheet(UnicodeStringView name) const override;
    const TXLSFormulaTables* SheetTables(int32_t sheet) const override;
    int32_t FindName(UnicodeStringView name, int32_t sheetId) const override;
    int32_t FindNameInSheet(UnicodeStringView name, int32_t sheetId) const override;
    UnicodeString NameText(int32_t index) const override;
    int32_t ExternalBookCount() const override;
    int32_t FindBook(UnicodeStringView name) const override;
    UnicodeString BookName(int32_t link) const override;
    int32_t FindSheetName(int32_t link, UnicodeStringView name) const override;
    UnicodeString ExternalSheetName(int32_t link, int32_t sheet) const override;
    int32_t AddExternalBook(UnicodeStringView name) override;
    int32_t AddExternalSheet(int32_t link, UnicodeStringView name) override;
    void RemoveExternalBooksFrom(int32_t count) override;

    TXLSErrorManager* FErrors; // borrowed
    TExcelVersion FVersion = xvExcel2007;
    UnicodeString FFilename;
    UnicodeString FPassword;
    TStringEvent FPasswordEvent;
    std::unique_ptr<TXc12FileData> FFileData;
    std::unique_ptr<TXc12DataStyleSheet> FStyleSheet;
    std::unique_ptr<TXc12DataSST> FSST;
    std::unique_ptr<TXc12DataWorkbook> FWorkbook;
    std::unique_ptr<TXc12DataWorksheets> FWorksheets;
    std::unique_ptr<TXc12DataXLinks> FXLinks;
    std::unique_ptr<TXc12GraphicManager> FGrManager;
    bool FIsUpdating = false;
    bool FPaletteChanged = false;
    char16_t FColSeparator = u',';
    char16_t FRowSeparator = u';';
    std::unique_ptr<TXLSEventCell> FEventCell;
    TCellReadWriteEvent FCellReadEvent;
    TCellReadWriteEvent FCellWriteEvent;
    bool FDirectRead = false;
    bool FDirectWrite = false;
    TXc12PaperSize FDefaultPaperSz = psNone;
    TXLSClassFactory* FClassFactory; // borrowed
    TXLSProgressEvent FProgress;
    TXLSProgressType FProgressType = xptReadFile;
    int32_t FProgressCount = 0;
    TNotifyEvent FXSSAfterRead;
    std::unique_ptr<TXc12DocProps> FDocProps;
    // Relative-cell objects made while reading (not owned).
    std::vector<TXLSObject*> FVirtualCells;
};

// The current time in UTC.
TDateTime Xc12NowUTC();

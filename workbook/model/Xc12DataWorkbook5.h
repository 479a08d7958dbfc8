#pragma once
// The workbook model: what the workbook part of a package carries besides the
// sheets' own contents: file version, sharing and protection, workbook
// properties, window views, the sheet entries, function groups, defined
// names, calculation properties, custom workbook views, smart-tag settings,
// web publishing, file recovery, the kept connections part and the kept
// extension list.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/api/XLSClassFactory5.h"
#include "workbook/model/Xc12Common5.h"
#include "workbook/model/Xc12DataWorkbook5_names.h"
#include "workbook/model/Xc12PivotTables5.h"
#include "workbook/model/Xc12Utils5.h"
#include "workbook/package/xpgPSimpleDOM.h"

enum TXc12UpdateLinks : uint8_t { x12ulUserSet, x12ulNever, x12ulAlways };
enum TXc12Objects : uint8_t { x12oAll, x12oPlaceholders, x12oNone };
enum TXc12CalcMode : uint8_t { cmManual, cmAutomatic, cmAutoExTables };
enum TXc12RefMode : uint8_t { x12rmA1, x12rmR1C1 };
enum TXc12Comments_ : uint8_t { x12cCommNone, x12cCommIndicator, x12cCommIndAndComment };
enum TXc12SmartTagShow : uint8_t { x12smtAll, x12smtNone, x12smtNoIndicator };
enum TXc12TargetScreenSize : uint8_t {
    x12tss544x376,
    x12tss640x480,
    x12tss720x512,
    x12tss800x600,
    x12tss1024x768,
    x12tss1152x882,
    x12tss1152x900,
    x12tss1280x1024,
    x12tss1600x1200,
    x12tss1800x1440,
    x12tss1920x1200
};

// The setters keep the default when given an empty text.
class TXc12FileVersion {
public:
    TXc12FileVersion() { Clear(); }
    void Clear();
    void SetAppName(const UnicodeString& value);
    void SetLastEdited(const UnicodeString& value);
    void SetLowestEdited(const UnicodeString& value);
    void SetRupBuild(const UnicodeString& value);
    void SetCodeName(const UnicodeString& value);

    UnicodeString AppName, LastEdited, LowestEdited, RupBuild, CodeName;
};

class TXc12FileSharing {
public:
    TXc12FileSharing() { Clear(); }
    void Clear();

    bool ReadOnlyReccomended;
    UnicodeString Username;
    int32_t ReservationPassword; // the stored password verifier
};

class TXc12WorkbookPr {
public:
    TXc12WorkbookPr() { Clear(); }
    // The defaults; Date1904 and ShowObjects stay.
    void Clear();

    bool Date1904 = false;
    TXc12Objects ShowObjects = x12oAll;
    bool ShowBorderUnselectedTables, FilterPrivacy, PromptedSolutions, ShowInkAnnotation,
        BackupFile, SaveExternalLinkValues;
    TXc12UpdateLinks UpdateLinks;
    UnicodeString CodeName;
    bool HidePivotFieldList, ShowPivotChartFilter, AllowRefreshQuery, PublishItems,
        CheckCompatibility, AutoCompressPictures, RefreshAllConnections;
    int32_t DefaultThemeVersion;
};

class TXc12WorkbookProtection {
public:
    TXc12WorkbookProtection() { Clear(); }
    void Clear();

    int32_t WorkbookPassword; // stored password verifiers
    int32_t RevisionPassword;
    bool LockStructure, LockWindows, LockRevision;
};

class TXc12BookView {
public:
    TXc12BookView() { Clear(); }
    void Clear();
    void Assign(const TXc12BookView& source) { *this = source; }

    TXc12Visibility Visibility;
    bool Minimized, ShowHorizontalScroll, ShowVerticalScroll, ShowSheetTabs;
    int32_t XWindow, YWindow, WindowWidth, WindowHeight;
    int32_t TabRatio;
    int32_t FirstSheet;
    int32_t ActiveTab;
    bool AutoFilterDateGrouping;
    TXc12KeptExtensions ExtLst; // the window's extension list, kept as read
};

class TXc12BookViews : public TXc12ObjectList<TXc12BookView> {
public:
    TXc12BookViews() { Clear(true); }
    // Frees the views; with addDefault one view at 240, 45, 25875 x 15915.
    void Clear(bool addDefault);
    // The last view (raises on an empty list).
    TXc12BookView* Last() const { return GetItems(Count() - 1); }
};

// A sheet entry of the workbook part: name, id, state and relationship id.
class TXc12Sheet {
public:
    TXc12Sheet() { Clear(); }
    void Clear();
    void Assign(const TXc12Sheet& source) { *this = source; }

    UnicodeString Name;
    int32_t SheetId;
    TXc12Visibility State;
    UnicodeString RId;
};
using TXc12Sheets = TXc12ObjectList<TXc12Sheet>;

class TXc12FunctionGroups {
public:
    TXc12FunctionGroups() { Clear(); }
    // Empties the names; 16 built-in groups.
    void Clear();
    void Add(const UnicodeString& name) { Items.push_back(name); }
    int32_t Count() const { return int32_t(Items.size()); }
    const UnicodeString& GetItems(int32_t index) const;

    std::vector<UnicodeString> Items;
    int32_t BuiltInGroupCount;
};

class TXc12CalcPr {
public:
    TXc12CalcPr() { Clear(); }
    void Clear();

    int32_t CalcId;
    TXc12CalcMode CalcMode;
    bool FullCalcOnLoad;
    TXc12RefMode RefMode;
    bool Iterate;
    int32_t IterateCount;
    double IterateDelta;
    bool FullPrecision, CalcCompleted, CalcOnSave, ConcurrentCalc;
    int32_t ConcurrentManualCount;
    bool ForceFullCalc;
};

class TXc12CustomWorkbookView {
public:
    TXc12CustomWorkbookView() { Clear(); }
    void Clear();
    void Assign(const TXc12CustomWorkbookView& source) { *this = source; }

    UnicodeString Name, Guid;
    bool AutoUpdate;
    int32_t MergeInterval;
    bool ChangesSavedWin, OnlySync, PersonalView, IncludePrintSettings, IncludeHiddenRowCol,
        Maximized, Minimized, ShowHorizontalScroll, ShowVerticalScroll, ShowSheetTabs;
    int32_t XWindow, YWindow, WindowWidth, WindowHeight;
    int32_t TabRatio;
    int32_t ActiveSheetId;
    bool ShowFormulaBar, ShowStatusbar;
    TXc12Comments_ ShowComments;
    TXc12Objects ShowObjects;
    TXc12KeptExtensions ExtLst; // the view's extension list, kept as read
};
using TXc12CustomWorkbookViews = TXc12ObjectList<TXc12CustomWorkbookView>;

class TXc12SmartTagPr {
public:
    TXc12SmartTagPr() { Clear(); }
    void Clear() {
        Embed = false;
        Show = x12smtAll;
    }
    bool Embed;
    TXc12SmartTagShow Show;
};

class TXc12SmartTagType {
public:
    void Clear() {
        NamespaceUri.clear();
        Name.clear();
        Url.clear();
    }
    void Assign(const TXc12SmartTagType& source) { *this = source; }
    UnicodeString NamespaceUri, Name, Url;
};
using TXc12SmartTagTypes = TXc12ObjectList<TXc12SmartTagType>;

class TXc12WebPublishing {
public:
    TXc12WebPublishing() { Clear(); }
    void Clear();

    bool Css, Thicket, LongFileNames, Vml, AllowPng;
    TXc12TargetScreenSize TargetScreenSize;
    int32_t Dpi;
    int32_t CodePage;
};

class TXc12FileRecoveryPr {
public:
    TXc12FileRecoveryPr() { Clear(); }
    void Clear();
    void Assign(const TXc12FileRecoveryPr& source) { *this = source; }
    bool AutoRecover, CrashSave, DataExtractLoad, RepairLoad;
};
using TXc12FileRecoveryPrs = TXc12ObjectList<TXc12FileRecoveryPr>;

class TXc12WebPublishObject {
public:
    TXc12WebPublishObject() { Clear(); }
    void Clear();
    void Assign(const TXc12WebPublishObject& source) { *this = source; }

    int32_t Id;
    UnicodeString DivId, SourceObject, DestinationFile, Title;
    bool AutoRepublish;
};
using TXc12WebPublishObjects = TXc12ObjectList<TXc12WebPublishObject>;

class TXc12DataWorkbook : public TXc12Data {
public:
    explicit TXc12DataWorkbook(TXLSClassFactory* classFactory);
    TXc12DataWorkbook(const TXc12DataWorkbook&) = delete;
    TXc12DataWorkbook& operator=(const TXc12DataWorkbook&) = delete;

    // Back to one default book view and the defaults; OleSize and the
    // workbook properties' Date1904 and ShowObjects stay.
    void Clear();

    TXc12FileVersion FileVersion;
    TXc12FileSharing FileSharing;
    TXc12WorkbookPr WorkbookPr;
    TXc12WorkbookProtection WorkbookProtection;
    TXc12BookViews BookViews;
    TXc12Sheets Sheets;
    TXc12FunctionGroups FunctionGroups;
    std::unique_ptr<TXc12DefinedNames> DefinedNames; // of the class factory
    TXc12CalcPr CalcPr;
    TXLSCellArea OleSize{0, 0, 0, 0};
    TXc12CustomWorkbookViews CustomWorkbookViews;
    TXc12PivotCacheDefinitions PivotCaches;
    TXc12SmartTagPr SmartTagPr;
    TXc12SmartTagTypes SmartTagTypes;
    TXc12WebPublishing WebPublishing;
    TXc12FileRecoveryPrs FileRecoveryPrs;
    TXc12WebPublishObjects WebPublishObjects;
    TXpgSimpleDOM Connections; // the kept connections part
    // The kept cell metadata part; the cells' "cm" indexes name its entries.
    TXpgSimpleDOM Metadata;
    // The workbook's extension list as read: what newer programs add to the
    // workbook part (their workbook properties, slicer caches, calculation
    // features...).
    TXc12KeptExtensions ExtLst;
    UnicodeString UserName;
    TXLSClassFactory* ClassFactory; // borrowed
};

#pragma once
// How a sheet is shown and printed: sheet views (sheetView with pane,
// selection, pivotSelection), custom sheet views, print options, page
// margins, page setup (with the kept printer settings), header and footer,
// and the manual page breaks. An unassigned cell area has all four
// coordinates -1.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/api/XLSCellAreas5.h"
#include "workbook/api/XLSClassFactory5.h"
#include "workbook/model/Xc12Common5.h"
#include "workbook/model/Xc12DataAutofilter5.h"
#include "workbook/package/Streams.h"

enum TXc12SheetViewType : uint8_t { x12svtNormal, x12svtPageBreakPreview, x12svtPageLayout };
enum TXc12PaneEnum : uint8_t { x12pBottomRight, x12pTopRight, x12pBottomLeft, x12pTopLeft };
enum TXc12PaneState : uint8_t { x12psSplit, x12psFrozen, x12psFrozenSplit };
enum TXc12Axis : uint8_t { x12aAxisRow, x12aAxisCol, x12aAxisPage, x12aAxisValues, x12aUnknown };
enum TXc12PivotAreaType : uint8_t {
    x12patNone,
    x12patNormal,
    x12patData,
    x12patAll,
    x12patOrigin,
    x12patButton,
    x12patTopRight
};
enum TXc12SheetState : uint8_t { x12ssVisible, x12ssHidden, x12ssVeryHidden };
enum TXc12PageOrder : uint8_t { x12poDownThenOver, x12poOverThenDown };
enum TXc12Orientation : uint8_t { x12oDefault, x12oPortrait, x12oLandscape };
enum TXc12CellComments : uint8_t { x12ccNone, x12ccAsDisplayed, x12ccAtEnd };
enum TXc12PrintError : uint8_t { x12peDisplayed, x12peBlank, x12peDash, x12peNA };

class TXc12Pane {
public:
    TXc12Pane() { Clear(); }
    void Clear();
    void Assign(const TXc12Pane& source) { *this = source; }

    double XSplit;
    double YSplit;
    TXLSCellArea TopLeftCell;
    TXc12PaneEnum ActivePane;
    TXc12PaneState State;
    bool Excel97;
};

class TXc12Selection {
public:
    TXc12Selection() { Clear(); }
    // The cell A1, active and the only area.
    void Clear();
    void Assign(const TXc12Selection& source);

    TXc12PaneEnum Pane;
    TXLSCellArea ActiveCell;
    int32_t ActiveCellId;
    TCellAreas SQRef;
};
using TXc12Selections = TXc12ObjectList<TXc12Selection>;

class TXc12PivotAreaReference {
public:
    TXc12PivotAreaReference() { Clear(); }
    void Clear();
    void Assign(const TXc12PivotAreaReference& source) { *this = source; }

    int32_t Field;
    bool Selected, ByPosition, Relative, DefaultSubtotal, SumSubtotal, CountASubtotal, AvgSubtotal,
        MaxSubtotal, MinSubtotal, ProductSubtotal, CountSubtotal, StdDevSubtotal, StdDevPSubtotal,
        VarSubtotal, VarPSubtotal;
    std::vector<int32_t> Values;
};
using TXc12PivotAreaReferences = TXc12ObjectList<TXc12PivotAreaReference>;

class TXc12PivotArea {
public:
    TXc12PivotArea() { Clear(); }
    void Clear();
    void Assign(const TXc12PivotArea& source);

    int32_t Field;
    TXc12PivotAreaType Type;
    bool DataOnly, LabelOnly, GrandRow, GrandCol, CacheIndex, Outline;
    TXLSCellArea Offset;
    bool CollapsedLevelsAreSubtotals;
    TXc12Axis Axis;
    int32_t FieldPosition;
    TXc12PivotAreaReferences References;
};

class TXc12PivotSelection {
public:
    TXc12PivotSelection() { Clear(); }
    // The defaults; Count stays.
    void Clear();
    void Assign(const TXc12PivotSelection& source);

    TXc12PaneEnum Pane;
    bool ShowHeader, Label, Data, Extendable;
    int32_t Count = 0;
    TXc12Axis Axis;
    int32_t Dimension, Start, Min, Max, ActiveRow, ActiveCol, PreviousRow, PreviousCol, Click;
    UnicodeString RId;
    TXc12PivotArea PivotArea;
};
using TXc12PivotSelections = TXc12ObjectList<TXc12PivotSelection>;

class TXc12SheetView {
public:
    TXc12SheetView() { Clear(); }
    // The defaults; ZoomToFit stays.
    void Clear();
    void Assign(const TXc12SheetView& source);

    bool WindowProtection, ShowFormulas, ShowGridLines, ShowRowColHeaders, ShowZeros, RightToLeft,
        TabSelected, ShowRuler, ShowOutlineSymbols, DefaultGridColor, ShowWhiteSpace;
    TXc12SheetViewType View;
    TXLSCellArea TopLeftCell;
    int32_t ColorId;
    int32_t ZoomScale;
    int32_t ZoomScaleNormal;
    int32_t ZoomScaleSheetLayoutView;
    int32_t ZoomScalePageLayoutView;
    int32_t WorkbookViewId;
    TXc12Pane Pane;
    TXc12Selections Selection;
    TXc12PivotSelections PivotSelection;
    bool ZoomToFit = false;
    TXc12KeptExtensions ExtLst; // the view's extension list, kept as read
};
using TXc12SheetViews = TXc12ObjectList<TXc12SheetView>;

class TXc12PrintOptions {
public:
    TXc12PrintOptions() { Clear(); }
    void Clear();
    void Assign(const TXc12PrintOptions& source) { *this = source; }

    bool HorizontalCentered, VerticalCentered, Headings, GridLines, GridLinesSet;
};

// Margins in inches.
class TXc12PageMargins {
public:
    TXc12PageMargins() { Clear(); }
    void Clear();
    void Assign(const TXc12PageMargins& source) { *this = source; }

    double Left, Right, Top, Bottom, Header, Footer;
};

class TXc12PageSetup {
public:
    TXc12PageSetup() { Clear(); }
    // The defaults; the printer settings are freed.
    void Clear();
    // Every field, the printer settings as a copy of their own.
    void Assign(const TXc12PageSetup& source);
    // Takes the stream over: its whole content (it must be at its start) is
    // copied into a stream of the page setup and the given stream is freed;
    // a stream with fewer bytes than its size raises the stream read error.
    void SetPrinterSettings(std::unique_ptr<TStream> stream);

    int32_t PaperSize;
    int32_t Scale;
    int32_t FirstPageNumber;
    int32_t FitToWidth;
    int32_t FitToHeight;
    TXc12PageOrder PageOrder;
    TXc12Orientation Orientation;
    bool UsePrinterDefaults;
    bool BlackAndWhite;
    bool Draft;
    TXc12CellComments CellComments;
    bool UseFirstPageNumber;
    TXc12PrintError Errors;
    int32_t HorizontalDpi;
    int32_t VerticalDpi;
    int32_t Copies;
    std::unique_ptr<TMemoryStream> PrinterSettings;
};

// Texts carry the header and footer format codes.
class TXc12HeaderFooter {
public:
    TXc12HeaderFooter() { Clear(); }
    void Clear();
    void Assign(const TXc12HeaderFooter& source) { *this = source; }

    bool DifferentOddEven, DifferentFirst, ScaleWithDoc, AlignWithMargins;
    UnicodeString OddHeader, OddFooter, EvenHeader, EvenFooter, FirstHeader, FirstFooter;
};

class TXc12Break {
public:
    TXc12Break() { Clear(); }
    void Clear();
    void Assign(const TXc12Break& source) { *this = source; }

    int32_t Id, Min, Max;
    bool Man, Pt;
};

class TXc12PageBreaks : public TXc12ObjectList<TXc12Break> {
public:
    // Position of the first break with that id, -1 when none.
    int32_t Find(int32_t id) const;
    // How many breaks have Min <= id <= Max.
    int32_t Hits(int32_t id) const;
};

class TXc12CustomSheetView {
public:
    explicit TXc12CustomSheetView(TXLSClassFactory* classFactory);
    void Clear();
    void Assign(const TXc12CustomSheetView& source);

    TXLSClassFactory* ClassFactory; // borrowed
    UnicodeString Guid;
    int32_t Scale;
    int32_t ColorId;
    bool ShowPageBreaks, ShowFormulas, ShowGridLines, ShowRowCol, OutlineSymbols, ZeroValues,
        FitToPage, PrintArea, Filter, ShowAutoFilter, HiddenRows, HiddenColumns;
    TXc12SheetState State;
    bool FilterUnique;
    TXc12SheetViewType View;
    bool ShowRuler;
    TXLSCellArea TopLeftCell;
    TXc12Pane Pane;
    TXc12Selection Selection;
    TXc12PageBreaks RowBreaks;
    TXc12PageBreaks ColBreaks;
    TXc12PageMargins PageMargins;
    TXc12PrintOptions PrintOptions;
    TXc12PageSetup PageSetup;
    TXc12HeaderFooter HeaderFooter;
    TXc12AutoFilter AutoFilter;
    bool ZoomToFit = false; // a chart sheet's view: the chart fits the window
    TXc12KeptExtensions ExtLst; // the view's extension list, kept as read
};

class TXc12CustomSheetViews : public TXc12ObjectList<TXc12CustomSheetView> {
public:
    explicit TXc12CustomSheetViews(TXLSClassFactory* classFactory) : ClassFactory(classFactory) {}
    TXc12CustomSheetView* Add() {
        return Append(std::make_unique<TXc12CustomSheetView>(ClassFactory));
    }
    void Assign(const TXc12CustomSheetViews& source);

    TXLSClassFactory* ClassFactory; // borrowed
};

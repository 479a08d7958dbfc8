#pragma once
// The chart a graphic frame of a drawing shows. A chart read from a package
// stays there as it was read, with its style, colours and user shapes, under
// the drawing that names it: the frame keeps the relationship id of its
// part and writes it back. A chart made here (a frame's Create_Chart) is held
// as its chart space, written as a chart part of its own with the style and
// colour parts and the user shapes it was given.
#include <memory>

#include "base/wide_string.h"
#include "workbook/package/Streams.h"
#include "workbook/package/xpgPSimpleDOM.h"

class TXc12GraphicManager;

namespace xpgParseDrawing {

class TXPGDocXLSXDrawing;

// The reference of a chart to its user shapes ("c:userShapes" with "r:id").
class TCT_RelId {
public:
    UnicodeString FR_Id;
};

// The chart space of a chart part ("c:chartSpace"), as an XML tree whose
// names are kept as written. A new one holds a column chart without series,
// with its category and value axes; a chart read replaces it whole. The
// reference to the user shapes is held apart (FUserShapes) and written
// where the markup puts it, before an extension list.
class TCT_ChartSpace {
public:
    TCT_ChartSpace();
    ~TCT_ChartSpace();
    TCT_ChartSpace(const TCT_ChartSpace&) = delete;
    TCT_ChartSpace& operator=(const TCT_ChartSpace&) = delete;

    // The element "c:chartSpace" (its prefix as read).
    TXpgDOMNode* Root() const;
    // The reference to the user shapes, made when there is none.
    TCT_RelId* Create_UserShapes();
    // Takes the document of the chart's user shapes in place of the one it
    // held, which is freed.
    void AddDrawing(std::unique_ptr<TXPGDocXLSXDrawing> drawing);

    // Reads a chart part: its root must be a chart space ("Not a chart
    // part" otherwise, and the chart space stays as it was).
    void LoadFromStream(TStream& stream);
    // The declaration and the chart space, its user-shapes reference
    // included when there is one.
    void SaveToStream(TStream& stream);

    std::unique_ptr<TCT_RelId> FUserShapes;
    std::unique_ptr<TXPGDocXLSXDrawing> FDrawing;
    TXpgSimpleDOM FDOM;
};

// The chart model of a frame: the chart space, and the chart's style and
// colour parts when it has them (absent until made).
class TXPGDocXLSXChart {
public:
    explicit TXPGDocXLSXChart(TXc12GraphicManager* grManager);
    ~TXPGDocXLSXChart();
    TXPGDocXLSXChart(const TXPGDocXLSXChart&) = delete;
    TXPGDocXLSXChart& operator=(const TXPGDocXLSXChart&) = delete;

    void LoadFromStream(TStream& stream) { FChartSpace.LoadFromStream(stream); }
    void SaveToStream(TStream& stream) { FChartSpace.SaveToStream(stream); }
    TCT_ChartSpace* GetChartSpace() { return &FChartSpace; }
    // The style and colour parts' documents, made empty when absent.
    TXpgSimpleDOM* AddStyle();
    TXpgSimpleDOM* AddColors();

    // The workbook's graphics manager; not owned.
    TXc12GraphicManager* FGrManager;
    // The id of the chart part's relationship from the drawing, as read: the
    // part stays in the package as read. Empty for a chart made here.
    UnicodeString FR_Id;
    TCT_ChartSpace FChartSpace;
    std::unique_ptr<TXpgSimpleDOM> FStyle;
    std::unique_ptr<TXpgSimpleDOM> FColors;
};

} // namespace xpgParseDrawing

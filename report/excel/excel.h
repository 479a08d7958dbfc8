#pragma once
// exporter::Excel: writes the report a template has built into a new .xlsx
// workbook through the workbook API: optional pictures of the host's 3D view,
// the legend (title, date, author, project files), a two- or three-row header,
// then every shown row of the report tree with its values, colours, bold and
// red texts and borders, and outline groups that follow the tree.
//
// A text longer than a cell holds (legend, header or value) is cut to fit
// and shown in red, so one long value never stops the whole export.
//
// Progress goes to a callback after every written row (at most once per 101
// rows); a callback that answers false stops the export before anything is
// written, so an existing file at the path stays as it was. The workbook is
// written through a temporary file in the target's folder and renamed, so a
// failed write leaves no half-written file either.
//
// Header rows are as tall as their most wrapped caption, and the numbering
// column is wide enough for the legend's labels.
//
// Cell positions are zero-based. With n template columns the sheet's columns
// are: 0 the numbering column, 1 to n the template columns, n + 1 the count
// column (only when the template adds it).
//
// This unit is its own library (tavro_report_excel): it draws the view
// pictures with the VCL graphics and writes through the workbook engine,
// neither of which the report model proper depends on.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/wide_string.h"
#include "report/exporter/exporter.h"

class DARAViroZuzudER5;
class TXLSWorksheet;
class TPngImage;
namespace vcl_qv {
enum class View : int;
}

namespace exporter {

// Ends an export whose progress callback answered false.
class StopExportException {};

// The progress callback: the percentage done; false stops the export.
using ProgressCallback = std::function<bool(int)>;

// The view preset of the template's view: 1 to 4 for Default, Isometric,
// Facades and Oblique; Current (0) for Current and any other value.
vcl_qv::View exporterViewToApiView(View view);

class Excel {
public:
    // Header fill, header borders and the borders of plain cells (RGB).
    static constexpr uint32_t HeaderFill = 0xE6E6E6;
    static constexpr uint32_t HeaderBorder = 0x9C9C9C;
    static constexpr uint32_t CellBorder = 0xC0C0C0;
    // The height of one line of a header row, in points.
    static constexpr double HeaderLinePoints = 15.0;
    // The highest row spreadsheet programs allow, in points.
    static constexpr double MaxRowPoints = 409.0;

    explicit Excel(Exporter* exporter);
    ~Excel();
    Excel(const Excel&) = delete;
    Excel& operator=(const Excel&) = delete;

    // Writes the report into a new workbook at path. False when the progress
    // callback stopped the export (nothing written); other failures raise.
    bool doExport(const UnicodeString& path);

    // The steps of an export; each works on the current sheet and row.
    void createViewImages();
    // Combines the view images into the view picture (none without images).
    void createViewPicture();
    void exportSheet();
    int32_t getStartingRowNo();
    void exportLegend();
    void exportHeader();
    void exportHeaderCell(int32_t column, const UnicodeString& text, bool first);
    // Makes the current header row as tall as its most wrapped caption.
    void fitHeaderRow();
    void exportRow(xls::Row* row);
    void exportRowChildren(xls::Row* row);
    void groupRows(xls::Row* row, int32_t firstRow);
    void exportCell(int32_t column, xls::Cell& cell, uint32_t rowColour);
    // Writes a text into the current row; a text longer than a cell holds is
    // cut to fit (utils::fitCellText) and shown in red. True when it was cut.
    bool setText(int32_t column, const UnicodeString& text);
    void setCellColors(int32_t column, xls::Cell& cell, uint32_t rowColour);
    void setCellBorder(int32_t column, const xls::Cell& cell);
    void setCellBorder(int32_t column, uint32_t rgb, bool top, bool bottom, bool left, bool right);
    void exportImages();
    void exportImage(const TPngImage& image, int32_t column, int32_t row, double scale);
    double getViewImageScale() const;
    // The combined picture's width and height in pixels.
    std::pair<int32_t, int32_t> getViewImageSize() const;
    void triggerProgressEvent();

    // The room texts take (excel_text.cpp), measured in the widths of the
    // widest font a spreadsheet program may show in the workbook's place:
    // the pixels a text takes on one line, with the cell's padding, and the
    // lines it wraps to in a column that many pixels wide (at its blanks, a
    // longer word between characters; line breaks kept).
    static int32_t textPixelWidth(UnicodeStringView text);
    static int32_t wrappedLines(UnicodeStringView text, int32_t columnPixels);

    ProgressCallback progress;
    std::unique_ptr<DARAViroZuzudER5> workbook;
    Exporter* templ;
    TXLSWorksheet* sheet = nullptr;
    int32_t row = 0;
    bool hasGradients = false;
    int32_t lastProgressRow = 0;
    std::vector<std::unique_ptr<TPngImage>> viewImages;
    std::unique_ptr<TPngImage> viewPicture;
    // The widest legend label (pixels) and the most lines of a caption in
    // the header row being written.
    int32_t legendWidth = 0;
    int32_t headerLines = 1;
};

} // namespace exporter

#pragma once
// The pictures of the tool bars of the Columns page, the Preview page and
// the gradient editor, drawn in code at 16 by 16 pixels with a transparent
// background. Each function appends its window's pictures to an image list
// in the order of the indexes below, which the windows' buttons name.
#include <functional>

class QColor;
class QPainter;
class TImageList;

namespace gui {

// The Columns page's five pictures.
enum ColumnsPicture {
    ColumnsAddPicture,          // 0 add columns
    ColumnsRemovePicture,       // 1 remove the column
    ColumnsMoveUpPicture,       // 2
    ColumnsMoveDownPicture,     // 3
    ColumnsUpdateColorsPicture, // 4 colour the model by the column's gradient
    ColumnsPictureCount
};

// The Preview page's eleven pictures.
enum PreviewPicture {
    PreviewRegeneratePicture,     // 0 build the report again
    PreviewSavePicture,           // 1 save the workbook
    PreviewOptionsPicture,        // 2 the options panel
    PreviewAdjustWidthsPicture,   // 3 fit the column widths
    PreviewSingleLinePicture,     // 4 one line per row
    PreviewExpandPicture,         // 5 expand every group
    PreviewCollapsePicture,       // 6 collapse every group
    PreviewAutoSelectPicture,     // 7 select a row's objects as it is chosen
    PreviewGridOptionsPicture,    // 8 the grid's menu
    PreviewUpdateColorsPicture,   // 9 colour the model
    PreviewRestoreDefaultPicture, // 10 the report options back to their defaults
    PreviewPictureCount
};

// The gradient editor's nine pictures.
enum GradientPicture {
    GradientInsertPicture,          // 0 insert a point
    GradientRemovePicture,          // 1 remove the point
    GradientMoveUpPicture,          // 2
    GradientMoveDownPicture,        // 3
    GradientUpdateFromModelPicture, // 4 the points from the model's values
    GradientMenuPicture,            // 5 the predefined colours' menu
    GradientUpdateColorsPicture,    // 6 colour the model by the gradient
    GradientSortPicture,            // 7 sort the points
    GradientClearPicture,           // 8 remove every point
    GradientPictureCount
};

void drawColumnsImages(TImageList& list);
void drawPreviewImages(TImageList& list);
void drawGradientImages(TImageList& list);

// The drawing of the pictures that other windows' lists share (the selector's
// and the export's): a picture drawn into a transparent 16 by 16 image
// appended to the list, and the pictures themselves in the tool bars' inks.
using ToolPicture = std::function<void(QPainter&)>;
void tool_add(TImageList& list, const ToolPicture& draw);
void tool_plus(QPainter& p);         // green: add
void tool_minus(QPainter& p);        // red: remove
void tool_arrow(QPainter& p, bool up);
void tool_palette(QPainter& p);      // four colour squares: the model coloured
void tool_disk(QPainter& p);         // save
void tool_lines(QPainter& p);        // a list of lines
void tool_pointer(QPainter& p);      // the mouse pointer
extern const QColor toolInk;
extern const QColor toolGreen;
extern const QColor toolRed;
extern const QColor toolBlue;

} // namespace gui

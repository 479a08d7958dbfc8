/*
 * Draws the tool buttons' pictures in code and fills image lists with them. Each picture is a
 * function that paints on a 16 by 16 canvas, and tool_add supplies that canvas and appends the
 * result to a list. The three functions at the end choose the pictures for one list each. The
 * order of their calls fixes each picture's index, so inserting or moving a call shifts the
 * pictures after it.
 */
#include "gui/tool_pictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "platform/vcl/graphics/image_list.h"

namespace gui {

const QColor toolInk(64, 64, 64);
const QColor toolGreen(46, 139, 60);
const QColor toolRed(200, 48, 40);
const QColor toolBlue(40, 96, 180);
const QColor toolYellow(240, 190, 40);

// Every picture gets a fresh image and painter, so pens and brushes set by one drawing never reach
// the next.
void tool_add(TImageList& list, const ToolPicture& draw) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill, the parts not drawn on would show
    // garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    draw(painter);
    // Painting has to be finished before the image is handed on.
    painter.end();
    list.AddImage(image);
}

void tool_plus(QPainter& p) {
    // Flat caps end the strokes exactly at 2 and 14; the default square caps would lengthen each
    // end by half the pen's width.
    p.setPen(QPen(toolGreen, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(8, 2), QPointF(8, 14));
    p.drawLine(QPointF(2, 8), QPointF(14, 8));
}

void tool_minus(QPainter& p) {
    p.setPen(QPen(toolRed, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(2, 8), QPointF(14, 8));
}

void tool_arrow(QPainter& p, bool up) {
    p.setPen(Qt::NoPen);
    p.setBrush(toolBlue);
    // The downward arrow is the upward one mirrored, each y becoming 16 - y: the tip moves from 2
    // to 14, the shoulders from 9 to 7.
    if (up)
        p.drawPolygon(QPolygonF({{8, 2}, {14, 9}, {10, 9}, {10, 14}, {6, 14}, {6, 9}, {2, 9}}));
    else
        p.drawPolygon(QPolygonF({{8, 14}, {14, 7}, {10, 7}, {10, 2}, {6, 2}, {6, 7}, {2, 7}}));
}

// Four colour squares: the model coloured.
void tool_palette(QPainter& p) {
    p.setPen(Qt::NoPen);
    const QColor colors[] = {toolRed, toolGreen, toolBlue, toolYellow};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colors[i]);
        // The column is i % 2 and the row i / 2. Steps of 7.5 with squares of 6.5 leave a gap of
        // 1: the last square, i = 3, starts at (8.5, 8.5) and ends at 15.
        p.drawRect(QRectF(1 + (i % 2) * 7.5, 1 + (i / 2) * 7.5, 6.5, 6.5));
    }
}

void tool_disk(QPainter& p) {
    p.setPen(QPen(toolBlue.darker(130), 1));
    p.setBrush(toolBlue);
    // Half coordinates put a one-pixel pen on the middle of a pixel, which keeps straight outlines
    // sharp under antialiasing.
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
}

// Also the ground on which tool_clear draws its cross.
void tool_lines(QPainter& p) {
    p.setPen(QPen(toolInk, 1.5));
    for (int y : {4, 8, 12}) {
        p.drawLine(QPointF(5, y), QPointF(14, y));
        p.drawPoint(QPointF(2, y));
    }
}

void tool_pointer(QPainter& p) {
    QPolygonF arrow({{3, 1}, {3, 14}, {6.5, 10.5}, {9, 15}, {11, 14}, {8.5, 9.5}, {13, 9.5}});
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // drawPolygon closes the outline from the last point back to the first.
    p.drawPolygon(arrow);
}

namespace {

// A table of three columns, its header row darker.
void tool_table(QPainter& p, const QRectF& r) {
    p.setPen(QPen(toolInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    // Inset by half a pixel, so the header's colour leaves the frame's line visible.
    p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, 3), QColor(190, 200, 215));
    for (int i = 1; i < 3; ++i) {
        const double x = r.left() + r.width() * i / 3;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    // For a table from y 2.5 to 13.5 the lines fall at 6, 9 and 12, the first just below the
    // header.
    for (double y = r.top() + 3.5; y < r.bottom(); y += 3)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
}

// A circle of two arrows: build again.
void tool_refresh(QPainter& p) {
    p.setPen(QPen(toolGreen, 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(2.5, 2.5, 11, 11);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arcs
    // run from 20 to 160 and from 200 to 340 degrees, leaving gaps of 40 degrees left and right
    // for the arrow heads.
    p.drawArc(ring, 20 * 16, 140 * 16);
    p.drawArc(ring, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(toolGreen);
    p.drawPolygon(QPolygonF({{1, 4}, {6.5, 4}, {3.5, 8.5}}));
    p.drawPolygon(QPolygonF({{15, 12}, {9.5, 12}, {12.5, 7.5}}));
}

// A panel on the right of a window: the options panel.
void tool_side_panel(QPainter& p) {
    p.setPen(QPen(toolInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setBrush(QColor(190, 200, 215));
    // Shares the window's right edge, as 9.5 + 5 and 1.5 + 13 both give 14.5.
    p.drawRect(QRectF(9.5, 2.5, 5, 11));
    p.setPen(QPen(toolBlue, 1));
    for (int y : {5, 8, 11})
        p.drawLine(QPointF(11, y + 0.5), QPointF(13, y + 0.5));
}

// A double arrow between two column borders: fit the widths.
void tool_fit_widths(QPainter& p) {
    p.setPen(QPen(toolInk, 1));
    p.drawLine(QPointF(1.5, 2), QPointF(1.5, 14));
    p.drawLine(QPointF(14.5, 2), QPointF(14.5, 14));
    p.setPen(QPen(toolBlue, 1.5));
    p.drawLine(QPointF(4, 8), QPointF(12, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(toolBlue);
    // The heads are drawn over the ends of the line, their tips one unit beyond it.
    p.drawPolygon(QPolygonF({{3, 8}, {6.5, 4.5}, {6.5, 11.5}}));
    p.drawPolygon(QPolygonF({{13, 8}, {9.5, 4.5}, {9.5, 11.5}}));
}

// A tree sign: a box with a plus (expand) or a minus (collapse), and the
// lines of the rows below it.
void tool_tree_sign(QPainter& p, bool expand) {
    p.setPen(QPen(toolInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 8, 8));
    p.drawLine(QPointF(3.5, 5.5), QPointF(7.5, 5.5));
    // The horizontal stroke is common to both signs; this upright one turns the minus into a plus.
    if (expand) p.drawLine(QPointF(5.5, 3.5), QPointF(5.5, 7.5));
    p.setPen(QPen(toolInk, 1, Qt::DotLine));
    p.drawLine(QPointF(5.5, 10), QPointF(5.5, 14.5));
    p.drawLine(QPointF(5.5, 14.5), QPointF(8, 14.5));
    p.setPen(QPen(toolBlue, 1.5));
    p.drawLine(QPointF(11, 5.5), QPointF(15, 5.5));
    p.drawLine(QPointF(9, 14.5), QPointF(15, 14.5));
}

// A small grid: the grid's menu.
void tool_grid(QPainter& p) {
    tool_table(p, QRectF(1.5, 2.5, 13, 11));
}

// A curved arrow back: the defaults again.
void tool_undo(QPainter& p) {
    QPainterPath path;
    path.moveTo(4, 6);
    path.lineTo(10, 6);
    path.cubicTo(15, 6, 15, 14, 10, 14);
    path.lineTo(6, 14);
    p.setPen(QPen(toolBlue, 2, Qt::SolidLine, Qt::FlatCap));
    // drawPath also fills an open path when a brush is set, so the curve needs none.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(toolBlue);
    p.drawPolygon(QPolygonF({{1, 6}, {6, 1.5}, {6, 10.5}}));
}

// The model's values into the list: a cube and an arrow.
void tool_from_model(QPainter& p) {
    p.setPen(QPen(toolInk, 1));
    p.setBrush(QColor(200, 215, 235));
    // The three faces meet at (5.5, 7.5) and darken from top to left to right, which gives the
    // cube its depth.
    p.drawPolygon(QPolygonF({{1.5, 4.5}, {5.5, 1.5}, {9.5, 4.5}, {5.5, 7.5}}));
    p.setBrush(QColor(150, 175, 210));
    p.drawPolygon(QPolygonF({{1.5, 4.5}, {5.5, 7.5}, {5.5, 12.5}, {1.5, 9.5}}));
    p.setBrush(QColor(110, 140, 190));
    p.drawPolygon(QPolygonF({{9.5, 4.5}, {5.5, 7.5}, {5.5, 12.5}, {9.5, 9.5}}));
    p.setPen(QPen(toolGreen, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(9, 12.5), QPointF(13, 12.5));
    p.setPen(Qt::NoPen);
    p.setBrush(toolGreen);
    p.drawPolygon(QPolygonF({{15.5, 12.5}, {12, 9}, {12, 16}}));
}

// A gradient bar: the predefined colour sets.
void tool_gradient_bar(QPainter& p) {
    // The gradient runs in picture coordinates from x 1 to 15, slightly wider than the bar, so the
    // end colours lie just outside its frame.
    QLinearGradient gradient(QPointF(1, 0), QPointF(15, 0));
    gradient.setColorAt(0, QColor(0, 0, 255));
    gradient.setColorAt(0.33, QColor(0, 255, 0));
    gradient.setColorAt(0.66, QColor(255, 255, 0));
    gradient.setColorAt(1, QColor(255, 0, 0));
    p.setPen(QPen(toolInk, 1));
    p.setBrush(gradient);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
}

// "A", "Z" and a downward arrow: sort.
void tool_sort(QPainter& p) {
    p.setPen(QPen(toolInk, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{1.5, 7}, {4, 1}, {6.5, 7}}));
    p.drawLine(QPointF(2.5, 5), QPointF(5.5, 5));
    p.drawPolyline(QPolygonF({{1.5, 9.5}, {6.5, 9.5}, {1.5, 14.5}, {6.5, 14.5}}));
    p.setPen(QPen(toolBlue, 2, Qt::SolidLine, Qt::FlatCap));
    // The shaft ends at 11, just inside the head that begins at 10.5, so no gap shows between
    // them.
    p.drawLine(QPointF(11.5, 1), QPointF(11.5, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(toolBlue);
    p.drawPolygon(QPolygonF({{11.5, 15.5}, {8, 10.5}, {15, 10.5}}));
}

// An empty list with a red cross: remove every point.
void tool_clear(QPainter& p) {
    // The lines come first, so that the cross lies over their lower right part.
    tool_lines(p);
    p.setPen(QPen(toolRed, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(14, 14));
    p.drawLine(QPointF(14, 8), QPointF(8, 14));
}

} // namespace

void drawColumnsImages(TImageList& list) {
    tool_add(list, tool_plus);
    tool_add(list, tool_minus);
    // A picture function takes only the painter, so the lambda fixes the arrow's direction.
    tool_add(list, [](QPainter& p) { tool_arrow(p, true); });
    tool_add(list, [](QPainter& p) { tool_arrow(p, false); });
    tool_add(list, tool_palette);
}

// In an empty list the indices run from 0 for refresh to 10 for undo, with the expand sign at 5
// and the collapse sign at 6.
void drawPreviewImages(TImageList& list) {
    tool_add(list, tool_refresh);
    tool_add(list, tool_disk);
    tool_add(list, tool_side_panel);
    tool_add(list, tool_fit_widths);
    tool_add(list, tool_lines);
    tool_add(list, [](QPainter& p) { tool_tree_sign(p, true); });
    tool_add(list, [](QPainter& p) { tool_tree_sign(p, false); });
    tool_add(list, tool_pointer);
    tool_add(list, tool_grid);
    tool_add(list, tool_palette);
    tool_add(list, tool_undo);
}

// The first four pictures stand in the same order as in drawColumnsImages. From the fifth on the
// lists differ: the palette is fifth there and seventh here.
void drawGradientImages(TImageList& list) {
    tool_add(list, tool_plus);
    tool_add(list, tool_minus);
    tool_add(list, [](QPainter& p) { tool_arrow(p, true); });
    tool_add(list, [](QPainter& p) { tool_arrow(p, false); });
    tool_add(list, tool_from_model);
    tool_add(list, tool_gradient_bar);
    tool_add(list, tool_palette);
    tool_add(list, tool_sort);
    tool_add(list, tool_clear);
}

} // namespace gui

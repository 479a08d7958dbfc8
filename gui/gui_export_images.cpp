// The report window's tool pictures, drawn in code at 16 by 16 pixels.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "gui/gui_export.h"
#include "gui/tool_pictures.h"
#include "platform/vcl/graphics/image_list.h"
#include "plugin/list_pictures.h"

namespace gui {

namespace {

void export_folder(QPainter& p) {
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    // Coordinates ending in .5 centre the one-pixel pen on a pixel: the left edge at 1.5 covers
    // column 1 and the right edge at 14.5 covers column 14.
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.drawRect(QRectF(1.5, 2.5, 5, 2));
}

void export_eye(QPainter& p, bool crossed) {
    QPainterPath eye;
    // Two quadratic curves share the corners (1, 8) and (15, 8). A control point pulls its curve
    // only half way, so the lids reach y 4.5 and 11.5, and the iris, from 5.4 to 10.6, fits
    // between them.
    eye.moveTo(1, 8);
    eye.quadTo(8, 1, 15, 8);
    eye.quadTo(8, 15, 1, 8);
    p.setPen(QPen(toolInk, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(eye);
    p.setBrush(toolBlue);
    p.drawEllipse(QPointF(8, 8), 2.6, 2.6);
    // Drawn last, so that the bar lies over the eye.
    if (crossed) {
        p.setPen(QPen(toolRed, 2));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    }
}

void export_cross(QPainter& p) {
    p.setPen(QPen(toolRed, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void export_check_all(QPainter& p) {
    p.setPen(QPen(toolGreen, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{1, 6}, {3.5, 9}, {8, 3}}));
    p.drawPolyline(QPolygonF({{6, 11}, {8.5, 14}, {15, 6}}));
}

} // namespace

void drawSelectorImages(TImageList& list) {
    tool_add(list, export_folder);
    tool_add(list, tool_disk);
    // The lambda fixes the second argument, because tool_add takes a drawing that needs only the
    // painter.
    tool_add(list, [](QPainter& p) { export_eye(p, false); });
    tool_add(list, [](QPainter& p) { export_eye(p, true); });
    tool_add(list, tool_pointer);
    tool_add(list, export_cross);
}

void drawPredicateImages(TImageList& list) {
    tool_add(list, tool_plus);
    tool_add(list, tool_minus);
    tool_add(list, [](QPainter& p) { tool_arrow(p, true); });
    tool_add(list, [](QPainter& p) { tool_arrow(p, false); });
    tool_add(list, [](QPainter& p) { export_eye(p, false); });
    tool_add(list, [](QPainter& p) { export_eye(p, true); });
    tool_add(list, tool_pointer);
    tool_add(list, tool_palette);
    // Each lambda captures its state by value, so the three pictures keep 0, 1 and 2 apart.
    for (int state : {0, 1, 2})
        tool_add(list, [state](QPainter& p) { drawCheckboxPicture(p, state); });
    tool_add(list, tool_lines);
    tool_add(list, export_check_all);
}

} // namespace gui

// The report window's tool pictures, drawn in code at 16 by 16 pixels.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "gui/gui_export.h"
#include "platform/vcl/graphics/image_list.h"
#include "plugin/list_pictures.h"

namespace gui {

namespace {

using ExportPicture = std::function<void(QPainter&)>;

void export_add_picture(TImageList& list, const ExportPicture& draw) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    draw(painter);
    painter.end();
    list.AddImage(image);
}

const QColor exportInk(64, 64, 64);
const QColor exportGreen(46, 139, 60);
const QColor exportRed(200, 48, 40);
const QColor exportBlue(40, 96, 180);

void export_folder(QPainter& p) {
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.drawRect(QRectF(1.5, 2.5, 5, 2));
}

void export_disk(QPainter& p) {
    p.setPen(QPen(exportBlue.darker(130), 1));
    p.setBrush(exportBlue);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
}

void export_eye(QPainter& p, bool crossed) {
    QPainterPath eye;
    eye.moveTo(1, 8);
    eye.quadTo(8, 1, 15, 8);
    eye.quadTo(8, 15, 1, 8);
    p.setPen(QPen(exportInk, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(eye);
    p.setBrush(exportBlue);
    p.drawEllipse(QPointF(8, 8), 2.6, 2.6);
    if (crossed) {
        p.setPen(QPen(exportRed, 2));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    }
}

void export_pointer(QPainter& p) {
    QPolygonF arrow({{3, 1}, {3, 14}, {6.5, 10.5}, {9, 15}, {11, 14}, {8.5, 9.5}, {13, 9.5}});
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
}

void export_cross(QPainter& p) {
    p.setPen(QPen(exportRed, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void export_plus(QPainter& p) {
    p.setPen(QPen(exportGreen, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(8, 2), QPointF(8, 14));
    p.drawLine(QPointF(2, 8), QPointF(14, 8));
}

void export_minus(QPainter& p) {
    p.setPen(QPen(exportRed, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(2, 8), QPointF(14, 8));
}

void export_arrow(QPainter& p, bool up) {
    p.setPen(Qt::NoPen);
    p.setBrush(exportBlue);
    if (up)
        p.drawPolygon(QPolygonF({{8, 2}, {14, 9}, {10, 9}, {10, 14}, {6, 14}, {6, 9}, {2, 9}}));
    else
        p.drawPolygon(QPolygonF({{8, 14}, {14, 7}, {10, 7}, {10, 2}, {6, 2}, {6, 7}, {2, 7}}));
}

void export_palette(QPainter& p) {
    p.setPen(Qt::NoPen);
    const QColor colors[] = {exportRed, exportGreen, exportBlue, QColor(240, 190, 40)};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colors[i]);
        p.drawRect(QRectF(1 + (i % 2) * 7.5, 1 + (i / 2) * 7.5, 6.5, 6.5));
    }
}

void export_lines(QPainter& p) {
    p.setPen(QPen(exportInk, 1.5));
    for (int y : {4, 8, 12}) {
        p.drawLine(QPointF(5, y), QPointF(14, y));
        p.drawPoint(QPointF(2, y));
    }
}

void export_check_all(QPainter& p) {
    p.setPen(QPen(exportGreen, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{1, 6}, {3.5, 9}, {8, 3}}));
    p.drawPolyline(QPolygonF({{6, 11}, {8.5, 14}, {15, 6}}));
}

} // namespace

void drawSelectorImages(TImageList& list) {
    export_add_picture(list, export_folder);
    export_add_picture(list, export_disk);
    export_add_picture(list, [](QPainter& p) { export_eye(p, false); });
    export_add_picture(list, [](QPainter& p) { export_eye(p, true); });
    export_add_picture(list, export_pointer);
    export_add_picture(list, export_cross);
}

void drawPredicateImages(TImageList& list) {
    export_add_picture(list, export_plus);
    export_add_picture(list, export_minus);
    export_add_picture(list, [](QPainter& p) { export_arrow(p, true); });
    export_add_picture(list, [](QPainter& p) { export_arrow(p, false); });
    export_add_picture(list, [](QPainter& p) { export_eye(p, false); });
    export_add_picture(list, [](QPainter& p) { export_eye(p, true); });
    export_add_picture(list, export_pointer);
    export_add_picture(list, export_palette);
    for (int state : {0, 1, 2})
        export_add_picture(list, [state](QPainter& p) { drawCheckboxPicture(p, state); });
    export_add_picture(list, export_lines);
    export_add_picture(list, export_check_all);
}

} // namespace gui

/*
 * Draws the check box pictures and shares them with the grids through the static
 * QV_standard_grid::CheckboxImages. A picture's place in the list equals its state number, which
 * the indexes set when lending rely on. Lending stores a bare pointer, so the list has to be taken
 * back before its owner destroys it.
 */
#include "plugin/checkbox_images.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include "grids/qv_standard_grid.h"
#include "platform/vcl/graphics/image_list.h"

void drawCheckboxPicture(QPainter& p, int state) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(112, 112, 112));
    p.setBrush(Qt::white);
    // A one-pixel outline adds a pixel to the given size, so the box covers pixels 1 to 13.
    p.drawRect(1, 1, 12, 12);
    if (state == 1) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({{3.5, 7}, {6, 10}, {11, 4}}));
    } else if (state == 2) {
        p.fillRect(4, 4, 7, 7, QColor(80, 80, 80));
    }
}

std::unique_ptr<TImageList> makeCheckboxImages() {
    auto list = std::make_unique<TImageList>(nullptr, 16, 16);
    for (int state : {0, 1, 2}) {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawCheckboxPicture(painter, state);
        // Painting must end before the image is handed on, while no painter is active on it.
        painter.end();
        list->AddImage(image);
    }
    return list;
}

void lendCheckboxImages(TImageList* images) {
    GridCheckboxImages lent;
    if (images) {
        lent.images = images;
        lent.uncheckedIndex = 0;
        lent.checkedIndex = 1;
        lent.mixedIndex = 2;
    }
    QV_standard_grid::CheckboxImages = lent;
}

void takeBackCheckboxImages(const TImageList* images) {
    // If another list has been lent since, it stays in place.
    if (images && QV_standard_grid::CheckboxImages.images == images)
        QV_standard_grid::CheckboxImages = GridCheckboxImages{};
}

/*
 * Paints small 16 by 16 pictures with QPainter and keeps the check boxes among them on loan to the
 * grids. A request passes from addListPictures through listPicture, which prepares a transparent
 * image, to listDraw, which picks the colours for the background and draws the shape. The loan is
 * a static record in QV_standard_grid, so whoever owns the image list has to take it back before
 * the list ends.
 */
#include "plugin/list_pictures.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "base/color_contrast.h"
#include "grids/qv_standard_grid.h"
#include "platform/vcl/graphics/image_list.h"

namespace {

// Packs red into the lowest byte and blue into the third, the reverse of Qt's own order: (200, 48,
// 40) becomes 0x2830C8. Alpha is dropped.
uint32_t windowsColor(const QColor& c) {
    return uint32_t(c.red() | c.green() << 8 | c.blue() << 16);
}

// The ink and the blue on a light background, and on a dark one (where the
// grey ink would not reach 4.5:1).
const QColor listInkOnLight(64, 64, 64);
const QColor listInkOnDark(230, 230, 230);
const QColor listBlueOnLight(40, 96, 180);
const QColor listBlueOnDark(120, 170, 240);
const QColor listRed(200, 48, 40);
const QColor listYellow(250, 220, 60);
const QColor listFolder(222, 178, 80);

// Two or three letters, bold, filling the picture's width.
void listLetters(QPainter& p, const char* letters, int pixelSize, const QColor& listInk) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(listInk);
    // The text box ends at row 13, which leaves the rows below free for the blue marks drawn at
    // 14.5.
    p.drawText(QRectF(0, 0, 16, 13), Qt::AlignCenter, QString::fromLatin1(letters));
}

// Both ends use one number for x and y, so the cross sits on the picture's main diagonal. The
// round caps reach one pixel further: a cross to 15 touches the edge at 16.
void listCross(QPainter& p, const QColor& color, double from, double to) {
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(from, from), QPointF(to, to));
    p.drawLine(QPointF(from, to), QPointF(to, from));
}

void listDraw(QPainter& p, ListPicture picture, uint32_t background) {
    // The grey ink alone decides for both colours, so ink and blue switch together. On white the
    // grey reaches about 10:1 and the light-background pair stays.
    const bool dark = contrast_ratio(windowsColor(listInkOnLight), background) < 4.5;
    const QColor listInk = dark ? listInkOnDark : listInkOnLight;
    const QColor listBlue = dark ? listBlueOnDark : listBlueOnLight;
    switch (picture) {
    case ListPicture::Unchecked:
        drawCheckboxPicture(p, 0);
        break;
    case ListPicture::Checked:
        drawCheckboxPicture(p, 1);
        break;
    case ListPicture::Mixed:
        drawCheckboxPicture(p, 2);
        break;
    case ListPicture::ClearFilter: {
        // A funnel with a red cross at its foot.
        p.setPen(QPen(listInk, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF({{1.5, 2}, {12.5, 2}, {8, 7.5}, {8, 12}, {6, 13}, {6, 7.5}}));
        listCross(p, listRed, 10.5, 15);
        break;
    }
    case ListPicture::CaseSensitive:
        listLetters(p, "Aa", 10, listInk);
        p.setPen(QPen(listBlue, 1.5));
        p.drawLine(QPointF(2, 14.5), QPointF(14, 14.5));
        break;
    case ListPicture::WholeWords:
        listLetters(p, "ab", 9, listInk);
        p.setPen(QPen(listBlue, 1.5));
        p.drawPolyline(QPolygonF({{1.5, 11}, {1.5, 14.5}, {14.5, 14.5}, {14.5, 11}}));
        break;
    case ListPicture::HighlightFilter:
        // Dark letters on the yellow in every theme.
        p.fillRect(QRectF(1, 3, 14, 10), listYellow);
        listLetters(p, "ab", 9, listInkOnLight);
        break;
    case ListPicture::SingleLine:
        // On whole pixel rows: the lines' middle row takes the full ink.
        p.setPen(QPen(listInk, 1.5));
        p.drawLine(QPointF(1, 4.5), QPointF(15, 4.5));
        p.drawLine(QPointF(1, 12.5), QPointF(15, 12.5));
        // Two pixels wide and centred on 8, this line fills rows 7 and 8 exactly.
        p.setPen(QPen(listBlue, 2));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case ListPicture::Group:
        p.setPen(QPen(listFolder.darker(140), 1));
        p.setBrush(listFolder);
        p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
        break;
    case ListPicture::Item: {
        QPainterPath page;
        page.moveTo(3.5, 1.5);
        page.lineTo(10, 1.5);
        page.lineTo(12.5, 4);
        page.lineTo(12.5, 14.5);
        page.lineTo(3.5, 14.5);
        page.closeSubpath();
        // A white page: its lines as on a light background.
        p.setPen(QPen(listInkOnLight, 1));
        p.setBrush(Qt::white);
        p.drawPath(page);
        p.setPen(QPen(listBlueOnLight, 1));
        // The half pixel centres the one-pixel pen on row y, so the line doesn't blur over two
        // rows.
        for (int y : {6, 8, 10, 12})
            p.drawLine(QPointF(5.5, y + 0.5), QPointF(10.5, y + 0.5));
        break;
    }
    case ListPicture::Delete:
        listCross(p, listRed, 3, 13);
        break;
    case ListPicture::None:
        break;
    }
}

} // namespace

void drawCheckboxPicture(QPainter& p, int state) {
    // Smoothing is off to keep the frame sharp, and the hint, pen and brush stay changed for the
    // caller.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(112, 112, 112));
    p.setBrush(Qt::white);
    // The outline covers pixels 1 to 13, one more than the width of 12.
    p.drawRect(1, 1, 12, 12);
    if (state == 1) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({{3.5, 7}, {6, 10}, {11, 4}}));
    } else if (state == 2) {
        // Fills pixels 4 to 10, leaving two white pixels to the frame on each side. A state other
        // than 1 or 2 leaves the box empty.
        p.fillRect(4, 4, 7, 7, QColor(80, 80, 80));
    }
}

QImage listPicture(ListPicture picture, uint32_t background) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and None draws nothing over them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    listDraw(painter, picture, background);
    // Ends painting before the image is handed out, as the painter would otherwise still be active
    // on it at the return.
    painter.end();
    return image;
}

void addListPictures(TImageList& list, std::initializer_list<ListPicture> pictures,
                     uint32_t background) {
    for (ListPicture picture : pictures)
        list.AddImage(listPicture(picture, background));
}

std::unique_ptr<TImageList> makeCheckboxImages() {
    auto list = std::make_unique<TImageList>(nullptr, 16, 16);
    // This order fixes the indexes 0, 1 and 2 that lendCheckboxImages hands to the grids.
    addListPictures(*list, {ListPicture::Unchecked, ListPicture::Checked, ListPicture::Mixed});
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

// Compares first, so a list that another owner has lent since stays in place. A second call after
// the owner's pointer was reset passes null and does nothing.
void takeBackCheckboxImages(const TImageList* images) {
    if (images && QV_standard_grid::CheckboxImages.images == images)
        QV_standard_grid::CheckboxImages = GridCheckboxImages{};
}

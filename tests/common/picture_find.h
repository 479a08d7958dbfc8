#pragma once
// Finds a picture of an image list in a screenshot of a control: the place
// where every fully opaque pixel of the picture has its exact colour (the
// see-through and blended pixels are left out, as they take the colour of
// what lies below them).
#include <QImage>
#include <QPoint>

// The top-left corner of the picture in the shot, or (-1, -1) when it is
// not there. A picture without an opaque pixel is never found.
inline QPoint find_picture(const QImage& shot, const QImage& picture) {
    const QImage from = shot.convertToFormat(QImage::Format_ARGB32);
    const QImage what = picture.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < what.height(); ++y)
        for (int x = 0; x < what.width(); ++x)
            if (qAlpha(what.pixel(x, y)) == 255) ++opaque;
    if (opaque == 0) return QPoint(-1, -1);
    for (int top = 0; top + what.height() <= from.height(); ++top)
        for (int left = 0; left + what.width() <= from.width(); ++left) {
            bool match = true;
            for (int y = 0; match && y < what.height(); ++y)
                for (int x = 0; match && x < what.width(); ++x) {
                    const QRgb p = what.pixel(x, y);
                    if (qAlpha(p) == 255 &&
                        (from.pixel(left + x, top + y) & 0xFFFFFF) != (p & 0xFFFFFF))
                        match = false;
                }
            if (match) return QPoint(left, top);
        }
    return QPoint(-1, -1);
}

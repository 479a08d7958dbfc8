#pragma once
// An image and a canvas drawing on it, for the pixel tests of the graphics
// layer: the image starts in one colour, done() ends the painter so that the
// pixels can be read.
#include <QColor>
#include <QImage>

#include "platform/vcl/graphics/canvas.h"
#include "tests/common/gui_test_env.h"

struct CanvasSurface {
    QImage image;
    TCanvas canvas;
    CanvasSurface(int w, int h, QColor fill, QImage::Format format = QImage::Format_RGB32)
        : image(w, h, format), canvas(&image) {
        image.fill(fill);
    }
    // The pixels after drawing.
    const QImage& done() {
        canvas.Release();
        return image;
    }
    // How many pixels have the colour.
    int count(TColor color) {
        done();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += pixel_color(image, x, y) == color;
        return n;
    }
};

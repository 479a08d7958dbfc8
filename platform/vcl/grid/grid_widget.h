#pragma once
// The grid's window: a QAbstractScrollArea whose viewport is the grid's
// client area. It hands the viewport's events (painting, mouse, wheel,
// context menu, size) to the grid, paints the grid's border room after its
// frame, keeps the keys that move in the grid and leaves scrolling to the
// grid, which scrolls by whole cells.
#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPainter>

#include "platform/vcl/grid/custom_grid.h"

class TGridWidget : public QAbstractScrollArea {
public:
    TGridWidget() {
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        viewport()->setAttribute(Qt::WA_NoSystemBackground);
        viewport()->setAutoFillBackground(false);
        viewport()->setMouseTracking(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    void SetMargins(int m) { setViewportMargins(m, m, m, m); }
    QMargins Margins() const { return viewportMargins(); }
    TCustomGrid* grid = nullptr; // null once the grid ends

protected:
    bool viewportEvent(QEvent* event) override {
        if (!grid) return QAbstractScrollArea::viewportEvent(event);
        bool handled = false;
        Guarded("TCustomGrid event", [&] { grid->viewportEvent(event, handled); });
        return handled || QAbstractScrollArea::viewportEvent(event);
    }
    bool event(QEvent* event) override {
        const bool result = QAbstractScrollArea::event(event);
        if (event->type() == QEvent::Paint && grid) {
            QPainter painter(this);
            TCanvas canvas(&painter);
            Guarded("TCustomGrid.PaintBorder", [&] { grid->PaintBorder(canvas); });
        }
        return result;
    }
    // The grid's KeyDown has handled the keys that move in it; the others
    // go on to the parent (a form's default and cancel buttons).
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_F2:
            event->accept();
            break;
        default:
            event->ignore();
        }
    }
    void scrollContentsBy(int, int) override {} // the grid scrolls by cells
};

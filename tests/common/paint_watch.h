#pragma once
// What a widget is painted with when the events are handled: an event filter
// that counts a widget's paint events and joins their regions. A test asks
// it after a change, instead of grabbing the widget (a grab paints whatever
// the change asked for).
#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>

class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    ~PaintWatch() override {
        if (widget_) widget_->removeEventFilter(this);
    }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    // Forgets the paints so far.
    void Reset() {
        paints = 0;
        region = QRegion();
    }
    // Handles the events that are waiting (a paint asked for is one of them).
    static void Settle() {
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
    }
    // Whether the paints since the last Reset covered the rectangle.
    bool Covered(const QRect& rect) const { return region.intersected(rect) == QRegion(rect); }

    int paints = 0;
    QRegion region;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) {
            ++paints;
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }

private:
    QPointer<QWidget> widget_;
};

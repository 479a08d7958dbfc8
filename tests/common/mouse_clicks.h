#pragma once
// Mouse clicks as the window system delivers them to a widget. A double
// click arrives as a press, a release, a second press, the double click
// itself and the second release (QTest's own double click sends the double
// click alone, which no window system does).
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

inline void double_click(QWidget* widget, QPoint at) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), QPointF(widget->mapToGlobal(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dbl);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

#pragma once
// A click on an entry of an open popup menu, as a user gives it: at the
// entry's place in the menu, on the entry's own widget when it is owner
// drawn (a QWidgetAction), on the menu otherwise. A separator takes no
// click: the menu is closed without a choice.
#include <QAction>
#include <QList>
#include <QMenu>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace menu_click {

inline void clickEntry(QMenu* menu, int index) {
    const QList<QAction*> entries = menu->actions();
    ASSERT_GE(index, 0);
    ASSERT_LT(index, entries.size());
    if (entries[index]->isSeparator()) {
        menu->close();
        return;
    }
    const QPoint centre = menu->actionGeometry(entries[index]).center();
    QWidget* target = menu->childAt(centre);
    if (!target) target = menu;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(menu, centre));
}

} // namespace menu_click

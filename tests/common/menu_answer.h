#pragma once
// Answers the next popup menu a window shows (menus are modal windows of the
// GUI layer's automation): the texts of its entries are kept, and the entry
// at the index is chosen as a user's click would.
#include <QAction>
#include <QMenu>
#include <QStringList>

#include "platform/vcl/forms/forms.h"

inline void AnswerNextMenu(int index, QStringList* texts = nullptr) {
    QueueModalAnswer([index, texts](const TModalWindow& w) {
        auto* menu = qobject_cast<QMenu*>(w.window);
        if (!menu) return;
        if (texts)
            for (QAction* a : menu->actions())
                *texts << a->text();
        if (QAction* chosen = menu->actions().value(index)) chosen->trigger();
        menu->close();
    });
}

/*
 * Turns short word lists into closures that answer a modal window, and keeps pending lists first
 * in, first out in a property of the application object. Queueing checks the words and appends
 * them; taking removes the front list and wraps it in a closure, which looks at the window only
 * when it is called. The closure then clicks by caption, chooses files or gives one of the fixed
 * answers. Without an application object the queue reads as empty and refuses new words.
 */
#include "platform/vcl/forms/modal_words.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QVariant>

namespace {

// The application object's property that keeps the queue: a list of word lists.
const char* const queue_property = "tavroModalAnswerWords";

struct Answer {
    const char* word;
    int modalResult;
    QMessageBox::StandardButton button;
};

const Answer answers[] = {{"ok", mrOk, QMessageBox::Ok},
                          {"cancel", mrCancel, QMessageBox::Cancel},
                          {"yes", mrYes, QMessageBox::Yes},
                          {"no", mrNo, QMessageBox::No},
                          {"abort", mrAbort, QMessageBox::Abort},
                          {"retry", mrRetry, QMessageBox::Retry},
                          {"ignore", mrIgnore, QMessageBox::Ignore}};

// Matches case-sensitively and points into the static table, so the result never dangles; null
// means an unknown word.
const Answer* find_answer(const QString& word) {
    for (const Answer& a : answers)
        if (word == QLatin1String(a.word)) return &a;
    return nullptr;
}

// A doubled mark is a literal ampersand, parked as character 1 while single marks go: "&Save &&
// Exit" becomes "Save & Exit".
QString without_prefix(QString caption) {
    return caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(u'&')
        .replace(QChar(1), u'&');
}

// Acts on the first enabled match and does nothing without one. Marks are stripped from the
// widget's text alone, so the caption must come without them.
void click_caption(QWidget* window, const QString& caption) {
    if (auto* menu = qobject_cast<QMenu*>(window)) {
        for (QAction* action : menu->actions())
            if (without_prefix(action->text()) == caption && action->isEnabled()) {
                action->trigger();
                // Triggering an action from code leaves the menu open, so it is closed here.
                menu->close();
                return;
            }
        return;
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (without_prefix(button->text()) == caption && button->isEnabled() &&
            button->isVisibleTo(window)) {
            button->click();
            return;
        }
}

// The order matters: a message box is also a QDialog, so it must be tried before the plain dialog
// case.
void answer_with(const TModalWindow& w, const Answer& a) {
    if (w.form) return w.form->SetModalResult(a.modalResult);
    if (auto* box = qobject_cast<QMessageBox*>(w.window)) {
        // The box returns null for a standard button it does not have; the answer then has no
        // effect.
        if (QAbstractButton* button = box->button(a.button)) button->click();
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(w.window)) {
        // On a plain dialog every answer but ok rejects, "yes" and "retry" included.
        if (a.modalResult == mrOk)
            QMetaObject::invokeMethod(dialog, "accept");
        else
            dialog->reject();
    }
}

QVariantList queue() {
    return QCoreApplication::instance()
               ? QCoreApplication::instance()->property(queue_property).toList()
               : QVariantList();
}

void set_queue(const QVariantList& list) {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->setProperty(queue_property, list);
}

} // namespace

TModalAnswer ModalAnswerFromWords(const QStringList& words) {
    return [words](const TModalWindow& w) {
        if (!w.window || words.isEmpty()) return;
        const QString& first = words.front();
        // "click" with another number of words falls through to the table, finds nothing there and
        // leaves the window alone.
        if (first == QLatin1String("click") && words.size() == 2)
            return click_caption(w.window, words[1]);
        if (first == QLatin1String("file") && words.size() >= 2) {
            auto* dialog = qobject_cast<QFileDialog*>(w.window);
            if (!dialog) return;
            QStringList files = words.mid(1);
            // Several names go to the name field quoted, as the dialog takes them.
            if (files.size() == 1) {
                // A folder picker takes "DIR/" as DIR: with the slash, Qt's
                // dialog would show DIR and name DIR inside it.
                QString file = files.front();
                // "/tmp/out//" becomes "/tmp/out", while "/" stays because of the size test.
                if (dialog->fileMode() == QFileDialog::Directory)
                    while (file.size() > 1 && file.endsWith(u'/'))
                        file.chop(1);
                dialog->selectFile(file);
            } else {
                for (QString& f : files)
                    f = u'"' + f + u'"';
                dialog->selectFile(files.join(u' '));
            }
            // QFileDialog::accept is protected, so it is invoked by name.
            QMetaObject::invokeMethod(dialog, "accept");
            return;
        }
        if (const Answer* a = find_answer(first)) answer_with(w, *a);
    };
}

bool QueueModalAnswerWords(const QStringList& words, std::string& error) {
    if (!QCoreApplication::instance()) {
        error = "there is no application to show windows";
        return false;
    }
    // Admits just the shapes the closure acts on; a fixed word must stand alone, so "ok now" is
    // refused.
    const bool valid =
        !words.isEmpty() && ((words.size() == 1 && find_answer(words.front())) ||
                             (words.front() == QLatin1String("click") && words.size() == 2) ||
                             (words.front() == QLatin1String("file") && words.size() >= 2));
    if (!valid) {
        error = "not a dialog answer: \"" + words.join(u' ').toStdString() +
                "\" (ok, cancel, yes, no, abort, retry, ignore, click CAPTION or file PATH...)";
        return false;
    }
    QVariantList list = queue();
    list.append(QVariant(words));
    set_queue(list);
    return true;
}

size_t QueuedModalAnswerWords() {
    return size_t(queue().size());
}

std::optional<TModalAnswer> TakeModalAnswerWords() {
    QVariantList list = queue();
    if (list.isEmpty()) return std::nullopt;
    const QStringList words = list.takeFirst().toStringList();
    // The shortened list is stored before the answer is handed out, so an entry is used once.
    set_queue(list);
    return ModalAnswerFromWords(words);
}

/*
 * Passes plain text between UTF-16 strings and the clipboard of Qt's GUI application, through one
 * shared object that holds no state.
 */
#include "platform/vcl/messages/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/vcl/messages/qt_strings.h"

std::u16string TClipboard::AsText() const {
    return FromQString(QGuiApplication::clipboard()->text());
}

void TClipboard::SetAsText(const std::u16string& text) {
    QGuiApplication::clipboard()->setText(ToQString(text));
}

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}

/*
 * Presents a QTextEdit's cursor as a selection with a start, a length, a text and a font. The
 * editor hands out copies of its cursor, so a setter changes a copy and must give it back with
 * setTextCursor before anything shows. To build a text in pieces, SetSelAttributes comes before
 * SetSelText, since the inserted text takes the format current at that moment.
 */
#include "platform/vcl/controls/rich_edit.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <algorithm>

#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/messages/qt_strings.h"

TRichEdit::TRichEdit(TComponent* owner) : TWinControl(owner, new QTextEdit) {
    SetTabStop(true);
    Editor()->setTabChangesFocus(true);
    // A QTextEdit gets its mouse events on its viewport, not on the outer widget.
    TakeMouseFrom(Editor()->viewport());
    SetBounds(0, 0, 185, 89);
}

std::u16string TRichEdit::Text() const {
    return FromQString(Editor()->toPlainText());
}

void TRichEdit::SetText(const std::u16string& text) {
    Editor()->setPlainText(ToQString(text));
}

void TRichEdit::Clear() {
    Editor()->clear();
}

// An index outside the text finds an invalid block, whose text is empty.
std::u16string TRichEdit::Line(int index) const {
    return FromQString(Editor()->document()->findBlockByNumber(index).text());
}

int TRichEdit::SelStart() const {
    return Editor()->textCursor().selectionStart();
}

void TRichEdit::SetSelStart(int value) {
    QTextCursor cursor = Editor()->textCursor();
    const int end = Editor()->document()->characterCount() - 1; // the last paragraph mark aside
    // With "abc" characterCount is 4 and end is 3, so a value of 10 puts the cursor behind the c.
    cursor.setPosition(std::clamp(value, 0, end));
    Editor()->setTextCursor(cursor);
}

int TRichEdit::SelLength() const {
    const QTextCursor cursor = Editor()->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TRichEdit::SetSelLength(int value) {
    QTextCursor cursor = Editor()->textCursor();
    const int start = cursor.selectionStart();
    const int end = Editor()->document()->characterCount() - 1;
    // The first move drops the old selection and sets the anchor; the second keeps that anchor.
    // With five characters, a start of 3 and a value of 10, the end is held at 5 and two
    // characters are selected.
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + std::max(value, 0), start, end), QTextCursor::KeepAnchor);
    Editor()->setTextCursor(cursor);
}

std::u16string TRichEdit::SelText() const {
    // Qt marks paragraph ends in a selection with U+2029: the text's line ends.
    QString text = Editor()->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return FromQString(text);
}

void TRichEdit::SetSelText(const std::u16string& text) {
    QTextCursor cursor = Editor()->textCursor();
    cursor.insertText(ToQString(text));
    Editor()->setTextCursor(cursor);
}

void TRichEdit::SelAttributes(TFont& font) const {
    const QTextCursor cursor = Editor()->textCursor();
    QTextCharFormat format = cursor.charFormat();
    if (cursor.hasSelection()) {
        // The format at a position is the one of the character before it.
        QTextCursor first(Editor()->document());
        // For a selection from 4 to 7, position 5 gives the format of character 4, its first.
        first.setPosition(cursor.selectionStart() + 1);
        format = first.charFormat();
    }
    const QStringList families = format.fontFamilies().toStringList();
    font.Name = FromQString(families.isEmpty() ? Editor()->font().family() : families.first());
    const double points = format.fontPointSize();
    // Adding a half before the cut rounds to whole points: 9.75 becomes 10. A format without a
    // size falls back to the editor's font.
    font.SetSize(int32_t(points > 0 ? points + 0.5 : Editor()->font().pointSizeF() + 0.5));
    TFontStyles style = 0;
    if (format.fontWeight() >= QFont::Bold) style |= font_style(fsBold);
    if (format.fontItalic()) style |= font_style(fsItalic);
    if (format.fontUnderline()) style |= font_style(fsUnderline);
    if (format.fontStrikeOut()) style |= font_style(fsStrikeOut);
    font.Style = style;
    font.Color = format.hasProperty(QTextFormat::ForegroundBrush)
                     ? QColorToColor(format.foreground().color())
                     : clWindowText;
}

void TRichEdit::SetSelAttributes(const TFont& font) {
    QTextCharFormat format;
    format.setFontFamilies({ToQString(font.Name)});
    format.setFontPointSize(font.Size());
    format.setFontWeight(font.Style & font_style(fsBold) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(font.Style & font_style(fsItalic));
    format.setFontUnderline(font.Style & font_style(fsUnderline));
    format.setFontStrikeOut(font.Style & font_style(fsStrikeOut));
    format.setForeground(ColorToQColor(font.Color));
    // The whole format is replaced, not merged, so attributes not set above do not survive on the
    // selection.
    Editor()->setCurrentCharFormat(format);
}

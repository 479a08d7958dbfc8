#pragma once
// The rich edit control over a QTextEdit: a text whose characters carry
// fonts. Code places the selection (SelStart, SelLength), gives it its
// attributes (a font with its colour) and replaces it with new text
// (SelText), which takes the attributes given last: so a text is built piece
// by piece, each piece with its own font.
#include <QTextEdit>
#include <string>

#include "platform/vcl/controls/control.h"
#include "platform/vcl/core/graphics.h"

class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TComponent* owner);
    QTextEdit* Editor() const { return static_cast<QTextEdit*>(Widget()); }
    // The text without its fonts; setting it drops every font.
    std::u16string Text() const;
    void SetText(const std::u16string& text);
    void Clear();
    int LineCount() const { return Editor()->document()->blockCount(); }
    std::u16string Line(int index) const;
    // The selection: its first character (0-based) and its length; setting
    // SelStart empties the selection, both are kept inside the text.
    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    void SetSelLength(int value);
    // The selected text; setting it replaces the selection (or inserts at
    // SelStart) with the text in the selection's attributes and leaves the
    // selection empty behind it.
    std::u16string SelText() const;
    void SetSelText(const std::u16string& text);
    // The font of the selection's first character (of the text typed next
    // when the selection is empty): name, size in points, style and colour
    // go to font.
    void SelAttributes(TFont& font) const;
    // Gives the selection the font, or the text inserted next when the
    // selection is empty.
    void SetSelAttributes(const TFont& font);
};

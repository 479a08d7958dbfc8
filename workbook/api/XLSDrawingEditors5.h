#pragma once
// Editors of the objects of a sheet's drawing: a picture, a shape, the text
// of a shape and a chart frame. TXLSDrawing's Edit... calls make them; the
// caller frees them. An editor works on the anchor the drawing document
// holds (it owns nothing), so what it changes is what the sheet writes.
//
// The text editor keeps one item per run of a paragraph: a text that
// starts with a carriage return makes the item a line break, any other text
// a plain run with that text; a new item takes the font of the item before
// it.
#include <cstdint>

#include "base/wide_string.h"

namespace xpgParseDrawing {
class TCT_TwoCellAnchor;
class TCT_Picture;
class TCT_GraphicalObjectFrame;
class TXPGDocXLSXChart;
} // namespace xpgParseDrawing
namespace xpgParseDrawingCommon {
class TCT_NonVisualDrawingProps;
class TCT_Shape;
class TCT_ShapeProperties;
class TCT_TextBody;
class TCT_TextParagraph;
class TCT_TextCharacterProperties;
enum TST_TextAlignType : uint16_t;
} // namespace xpgParseDrawingCommon

// What every editor can change: the object's name and description (its
// non-visual properties). Empty, and not set, when the object has none.
class TXLSDrawingEditor {
public:
    explicit TXLSDrawingEditor(xpgParseDrawing::TCT_TwoCellAnchor* anchor) : FAnchor(anchor) {}
    virtual ~TXLSDrawingEditor() = default;
    TXLSDrawingEditor(const TXLSDrawingEditor&) = delete;
    TXLSDrawingEditor& operator=(const TXLSDrawingEditor&) = delete;

    UnicodeString GetName() const;
    void SetName(const UnicodeString& value);
    UnicodeString GetDescription() const;
    void SetDescription(const UnicodeString& value);

protected:
    virtual xpgParseDrawingCommon::TCT_NonVisualDrawingProps* Props() const = 0;

    xpgParseDrawing::TCT_TwoCellAnchor* FAnchor; // owned by the drawing document
};

// A picture.
class TXLSDrawingEditorImage : public TXLSDrawingEditor {
public:
    using TXLSDrawingEditor::TXLSDrawingEditor;
    xpgParseDrawing::TCT_Picture* Picture() const;

protected:
    xpgParseDrawingCommon::TCT_NonVisualDrawingProps* Props() const override;
};

// A shape: its name and its shape properties (fill and outline).
class TXLSDrawingEditorShape : public TXLSDrawingEditor {
public:
    // anchor holds a shape.
    using TXLSDrawingEditor::TXLSDrawingEditor;
    xpgParseDrawingCommon::TCT_Shape* Shape() const;
    // The shape's properties, made when it has none.
    xpgParseDrawingCommon::TCT_ShapeProperties* ShapeProps();
    // A solid fill of that colour (0xRRGGBB) in place of the fill.
    void SetFillColorRGB(uint32_t rgb);
    // The outline: a solid line of that colour and width (EMU).
    void SetLineColorRGB(uint32_t rgb);
    void SetLineWidth(int32_t emu);

protected:
    xpgParseDrawingCommon::TCT_NonVisualDrawingProps* Props() const override;
};

// The text of a shape's text body, paragraph by paragraph.
class TXLSDrawingEditorTextBox : public TXLSDrawingEditorShape {
public:
    // anchor holds a shape with a text body.
    using TXLSDrawingEditorShape::TXLSDrawingEditorShape;
    xpgParseDrawingCommon::TCT_TextBody* Body() const;

    int32_t ParagraphCount() const;
    // A new paragraph at the end; returns its position.
    int32_t AddParagraph();
    // The paragraph's items (runs and line breaks).
    int32_t RunCount(int32_t paragraph) const;
    // Sets item index of the paragraph (index may be the count: a new item
    // at the end, with the font of the item before it).
    void SetRun(int32_t paragraph, int32_t index, const UnicodeString& text);
    void AddRun(int32_t paragraph, const UnicodeString& text) {
        SetRun(paragraph, RunCount(paragraph), text);
    }
    // The character properties of an item, made when it has none.
    xpgParseDrawingCommon::TCT_TextCharacterProperties* RunFont(int32_t paragraph, int32_t index);
    // The paragraph's alignment and default character properties.
    void SetAlignment(int32_t paragraph, xpgParseDrawingCommon::TST_TextAlignType value);
    xpgParseDrawingCommon::TCT_TextCharacterProperties* DefaultFont(int32_t paragraph);
    // The text of all runs, joined; one paragraph with one run.
    UnicodeString GetPlainText() const;
    void SetPlainText(const UnicodeString& text);

private:
    xpgParseDrawingCommon::TCT_TextParagraph* Paragraph(int32_t index) const;
};

// A graphic frame that shows a chart.
class TXLSDrawingEditorChart : public TXLSDrawingEditor {
public:
    using TXLSDrawingEditor::TXLSDrawingEditor;
    xpgParseDrawing::TCT_GraphicalObjectFrame* Frame() const;
    // The chart; none when the frame shows other content.
    xpgParseDrawing::TXPGDocXLSXChart* Chart() const;

protected:
    xpgParseDrawingCommon::TCT_NonVisualDrawingProps* Props() const override;
};

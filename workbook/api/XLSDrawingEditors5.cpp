/*
 * Reads and changes the names, fill, outline, text and chart of drawing objects in place, reached
 * through the anchor the editor was given. An editor keeps no pointer but the anchor and looks its
 * object up again on each call. The name and description calls go through the virtual Props, which
 * each kind of object answers with its own non-visual properties. Where a step on the way is null,
 * the lookups give null and most calls then return an empty value or change nothing. The calls
 * that take a paragraph or run position throw instead; AddParagraph returns the position that
 * SetRun and RunFont take.
 */
#include "workbook/api/XLSDrawingEditors5.h"

#include <string>

#include "workbook/api/XLSUtils5.h"
#include "workbook/dml/xpgParseDrawing.h"

using namespace xpgParseDrawing;
namespace dc = xpgParseDrawingCommon;

// ---- every editor -------------------------------------------------------------------------

UnicodeString TXLSDrawingEditor::GetName() const {
    const dc::TCT_NonVisualDrawingProps* props = Props();
    return props ? props->FName : UnicodeString();
}

void TXLSDrawingEditor::SetName(const UnicodeString& value) {
    if (dc::TCT_NonVisualDrawingProps* props = Props()) props->FName = value;
}

UnicodeString TXLSDrawingEditor::GetDescription() const {
    const dc::TCT_NonVisualDrawingProps* props = Props();
    return props ? props->FDescr : UnicodeString();
}

void TXLSDrawingEditor::SetDescription(const UnicodeString& value) {
    if (dc::TCT_NonVisualDrawingProps* props = Props()) props->FDescr = value;
}

// ---- pictures -----------------------------------------------------------------------------

TCT_Picture* TXLSDrawingEditorImage::Picture() const {
    // Null both without an anchor and for an anchor that holds something other than a picture, so
    // callers have one result to test.
    return FAnchor ? FAnchor->FEG_ObjectChoices.FPic.get() : nullptr;
}

dc::TCT_NonVisualDrawingProps* TXLSDrawingEditorImage::Props() const {
    TCT_Picture* pic = Picture();
    return pic && pic->FNvPicPr ? pic->FNvPicPr->FCNvPr.get() : nullptr;
}

// ---- shapes -------------------------------------------------------------------------------

dc::TCT_Shape* TXLSDrawingEditorShape::Shape() const {
    return FAnchor ? FAnchor->FEG_ObjectChoices.FSp.get() : nullptr;
}

dc::TCT_NonVisualDrawingProps* TXLSDrawingEditorShape::Props() const {
    dc::TCT_Shape* shape = Shape();
    return shape && shape->FNvSpPr ? shape->FNvSpPr->FCNvPr.get() : nullptr;
}

// Asking can already change the document, since missing properties are made here. That lets the
// colour and width setters work on a shape that had none; only a missing shape makes them do
// nothing.
dc::TCT_ShapeProperties* TXLSDrawingEditorShape::ShapeProps() {
    dc::TCT_Shape* shape = Shape();
    return shape ? shape->Create_SpPr() : nullptr;
}

void TXLSDrawingEditorShape::SetFillColorRGB(uint32_t rgb) {
    // The mask drops the top byte: 0xFF336699 is stored as 0x336699.
    if (dc::TCT_ShapeProperties* props = ShapeProps())
        props->FA_EG_FillProperties.Create_SolidFill()->FA_EG_ColorChoice.Create_SrgbClr()->FVal =
            int32_t(rgb & 0xFFFFFF);
}

void TXLSDrawingEditorShape::SetLineColorRGB(uint32_t rgb) {
    if (dc::TCT_ShapeProperties* props = ShapeProps())
        props->Create_Ln()
            ->FA_EG_LineFillProperties.Create_SolidFill()
            ->FA_EG_ColorChoice.Create_SrgbClr()
            ->FVal = int32_t(rgb & 0xFFFFFF);
}

void TXLSDrawingEditorShape::SetLineWidth(int32_t emu) {
    // Stored as given, in EMU: at 914400 per inch, 12700 is one point (914400 / 72).
    if (dc::TCT_ShapeProperties* props = ShapeProps()) props->Create_Ln()->FW = emu;
}

// ---- text ---------------------------------------------------------------------------------

dc::TCT_TextBody* TXLSDrawingEditorTextBox::Body() const {
    dc::TCT_Shape* shape = Shape();
    return shape ? shape->FTxBody.get() : nullptr;
}

int32_t TXLSDrawingEditorTextBox::ParagraphCount() const {
    const dc::TCT_TextBody* body = Body();
    // The 0 for a missing body also makes Paragraph refuse every index.
    return body ? body->FA_PXpgList.Count() : 0;
}

dc::TCT_TextParagraph* TXLSDrawingEditorTextBox::Paragraph(int32_t index) const {
    if (index < 0 || index >= ParagraphCount())
        throw VURORException("List index out of bounds (" + std::to_string(index) + ")");
    // Body can not be null here: without one the count is 0 and the test above has thrown.
    return Body()->FA_PXpgList.GetItems(index);
}

int32_t TXLSDrawingEditorTextBox::AddParagraph() {
    dc::TCT_TextBody* body = Body();
    // The caller expects a position back, so a missing body throws here, where SetPlainText just
    // does nothing.
    if (!body) throw VURORException("The shape has no text");
    body->FA_PXpgList.Add();
    return body->FA_PXpgList.Count() - 1;
}

int32_t TXLSDrawingEditorTextBox::RunCount(int32_t paragraph) const {
    return Paragraph(paragraph)->FA_EG_TextRuns.Count();
}

void TXLSDrawingEditorTextBox::SetRun(int32_t paragraph, int32_t index, const UnicodeString& text) {
    dc::TEG_TextRunXpgList& runs = Paragraph(paragraph)->FA_EG_TextRuns;
    // With 3 items, 0 to 2 set an existing one, 3 appends and 4 throws.
    if (index < 0 || index > runs.Count())
        throw VURORException("List index out of bounds (" + std::to_string(index) + ")");
    // Decided before Add, which raises the count and would make the comparison false.
    const bool added = index == runs.Count();
    dc::TEG_TextRun* item = added ? runs.Add() : runs.GetItems(index);
    // Only the first character decides: for "\rabc" the item becomes a break and "abc" is not
    // stored. An empty text gives a run with empty text.
    if (!text.empty() && text[0] == u'\r') {
        item->ConvertToBreak();
        item->Create_Br();
    } else {
        // An existing item may be a break; it is converted first because RunFont looks for a break
        // before it looks for a run.
        item->ConvertToRun();
        item->Create_R()->FA_T = text;
    }
    // The first item of a paragraph has none before it to take a font from.
    if (added && index > 0) {
        // The font of the item before.
        const dc::TEG_TextRun* before = runs.GetItems(index - 1);
        const dc::TCT_TextCharacterProperties* font = before->FA_R    ? before->FA_R->FA_RPr.get()
                                                      : before->FA_Br ? before->FA_Br->FA_RPr.get()
                                                                      : nullptr;
        // When the item before has no character properties, none are made for the new one either.
        if (font) RunFont(paragraph, index)->AssignFont(*font);
    }
}

dc::TCT_TextCharacterProperties* TXLSDrawingEditorTextBox::RunFont(int32_t paragraph,
                                                                   int32_t index) {
    dc::TEG_TextRunXpgList& runs = Paragraph(paragraph)->FA_EG_TextRuns;
    if (index < 0 || index >= runs.Count())
        throw VURORException("List index out of bounds (" + std::to_string(index) + ")");
    dc::TEG_TextRun* item = runs.GetItems(index);
    // A break has character properties of its own, so it is tested first; Create_R on it would ask
    // for a run in an item that is a break.
    if (item->FA_Br) return item->FA_Br->Create_RPr();
    return item->Create_R()->Create_RPr();
}

void TXLSDrawingEditorTextBox::SetAlignment(int32_t paragraph, dc::TST_TextAlignType value) {
    Paragraph(paragraph)->Create_PPr()->FAlgn = value;
}

dc::TCT_TextCharacterProperties* TXLSDrawingEditorTextBox::DefaultFont(int32_t paragraph) {
    return Paragraph(paragraph)->Create_PPr()->Create_DefRPr();
}

UnicodeString TXLSDrawingEditorTextBox::GetPlainText() const {
    const dc::TCT_TextBody* body = Body();
    return body ? body->GetPlainText() : UnicodeString();
}

void TXLSDrawingEditorTextBox::SetPlainText(const UnicodeString& text) {
    if (dc::TCT_TextBody* body = Body()) body->SetPlainText(text);
}

// ---- charts -------------------------------------------------------------------------------

TCT_GraphicalObjectFrame* TXLSDrawingEditorChart::Frame() const {
    return FAnchor ? FAnchor->FEG_ObjectChoices.FGraphicFrame.get() : nullptr;
}

TXPGDocXLSXChart* TXLSDrawingEditorChart::Chart() const {
    TCT_GraphicalObjectFrame* frame = Frame();
    // The steps after this are followed with no null test of their own, so IsChart has to be asked
    // first.
    if (!frame || !frame->IsChart()) return nullptr;
    return frame->FA_Graphic->FA_GraphicData->FChart.get();
}

// IsChart is not asked here, so a frame that shows other content still has its name and
// description.
dc::TCT_NonVisualDrawingProps* TXLSDrawingEditorChart::Props() const {
    TCT_GraphicalObjectFrame* frame = Frame();
    return frame && frame->FNvGraphicFramePr ? frame->FNvGraphicFramePr->FCNvPr.get() : nullptr;
}

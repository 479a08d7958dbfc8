/*
 * Checks that TRichEdit keeps a separate font for each inserted piece, and how its selection is
 * clamped and replaced. The test sets attributes at the caret, inserts text with them, then reads
 * the font back character by character through FontAt. Positions count from 0, and later steps
 * build on the text and selection left by earlier ones.
 */
#include "platform/vcl/controls/rich_edit.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>

#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"

namespace {

void SetFont(TFont& font, const char16_t* name, int32_t size, TFontStyles style, TColor color) {
    font.Name = name;
    font.SetSize(size);
    font.Style = style;
    font.Color = color;
}

// The font of the character at a 0-based position, read from the document.
void FontAt(TRichEdit& edit, int position, TFont& font) {
    // SelAttributes reads the selection, so the caller's own is saved here and put back
    // afterwards. The start is restored before the length, because setting the start empties the
    // selection.
    const int start = edit.SelStart(), length = edit.SelLength();
    edit.SetSelStart(position);
    edit.SetSelLength(1);
    edit.SelAttributes(font);
    edit.SetSelStart(start);
    edit.SetSelLength(length);
}

// The position is added to each failure message, since the caller runs this in a loop.
void ExpectSameFont(const TFont& actual, const TFont& expected, int position) {
    EXPECT_EQ(actual.Name, expected.Name) << position;
    EXPECT_EQ(actual.Size(), expected.Size()) << position;
    EXPECT_EQ(actual.Style, expected.Style) << position;
    EXPECT_EQ(actual.Color, expected.Color) << position;
}

} // namespace

TEST(RichEdit, PiecesInsertedWithTheirAttributesKeepThem) {
    TForm form(nullptr);
    auto* edit = new TRichEdit(&form);
    edit->SetParent(&form);
    TFont serif, sans;
    SetFont(serif, u"DejaVu Serif", 14, font_style(fsBold), TColor(0x0000FF));
    SetFont(sans, u"DejaVu Sans", 9,
            font_style(fsItalic) | font_style(fsUnderline) | font_style(fsStrikeOut),
            TColor(0x336699));
    edit->SetSelAttributes(serif);
    edit->SetSelText(u"abcf");
    EXPECT_EQ(edit->SelStart(), 4);
    // A piece in the middle: its own font, the neighbours keep theirs.
    edit->SetSelStart(3);
    // With nothing selected, the attributes apply to the text inserted next, here between "abc"
    // and "f".
    edit->SetSelAttributes(sans);
    edit->SetSelText(u"de");
    EXPECT_EQ(edit->Text(), u"abcdef");
    const TFont* expected[] = {&serif, &serif, &serif, &sans, &sans, &serif};
    for (int i = 0; i < 6; ++i) {
        TFont font;
        FontAt(*edit, i, font);
        ExpectSameFont(font, *expected[i], i);
    }

    edit->SetSelStart(2);
    edit->SetSelLength(3);
    EXPECT_EQ(edit->SelText(), u"cde");
    // A selection past the end stops there; a negative start is the start.
    edit->SetSelLength(100);
    // From start 2 in six characters only 4 remain, so 100 is cut to 4.
    EXPECT_EQ(edit->SelLength(), 4);
    edit->SetSelStart(-5);
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), 0);
    // Replacing a selection.
    edit->SetSelLength(2);
    // The start is 0 after the clamp, so the two selected characters are "ab".
    edit->SetSelText(u"X");
    EXPECT_EQ(edit->Text(), u"Xcdef");

    edit->SetText(u"one\ntwo");
    EXPECT_EQ(edit->LineCount(), 2);
    EXPECT_EQ(edit->Line(1), u"two");
    edit->Clear();
    EXPECT_EQ(edit->Text(), u"");
}

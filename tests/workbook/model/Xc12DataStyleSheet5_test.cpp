/*
 * Checks a style sheet as a group of lists that refer to one another: a cell format points at
 * entries of the font, fill and number format lists, and a table style element at a differential
 * format. Most tests build a sheet, which starts with its default entries, change one list and
 * look at the effect. Font 0 decides the standard character width, AfterRead turns colour indexes
 * into RGB values, and copying a format between sheets finds or adds its parts in the receiving
 * sheet. Positions matter throughout, since entries are reached by index and some lists renumber
 * while others leave gaps.
 */
#include <gtest/gtest.h>

#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace {

TEST(StyleSheet, AClearedSheetHoldsTheDefaults) {
    TXc12DataStyleSheet sheet;
    // Ids 0 to 49 are built in and a format's id is its position, so formats 14 and 49 can be read
    // directly by index.
    EXPECT_EQ(sheet.FNumFmts->Count(), 50);
    EXPECT_EQ(sheet.FNumFmts->DefaultCount(), 50);
    EXPECT_EQ(sheet.FNumFmts->GetItems(14)->GetValue(), u"m/d/yy");
    EXPECT_EQ(sheet.FNumFmts->GetItems(49)->GetValue(), u"@");
    ASSERT_EQ(sheet.FFonts->Count(), 1);
    TXc12Font* font = sheet.FFonts->GetDefaultFont();
    EXPECT_EQ(font->GetName(), u"Calibri");
    EXPECT_EQ(font->GetSize(), 11);
    EXPECT_EQ(font->GetColor().ColorType, exctTheme);
    EXPECT_EQ(font->GetColor().Theme, cscDk1);
    EXPECT_EQ(font->GetFamily(), 2);
    ASSERT_EQ(sheet.FFills->Count(), 2);
    EXPECT_EQ(sheet.FFills->DefaultCount(), 2);
    EXPECT_EQ(sheet.FFills->GetItems(0)->GetPatternType(), efpNone);
    EXPECT_EQ(sheet.FFills->GetItems(1)->GetPatternType(), efpGray125);
    EXPECT_EQ(sheet.FBorders->Count(), 1);
    ASSERT_EQ(sheet.FXFs->Count(), 1);
    ASSERT_EQ(sheet.FStyleXFs->Count(), 1);
    TXc12XF* xf = sheet.FXFs->DefaultXF();
    EXPECT_EQ(xf->GetProtection(), Xc12ProtectionBit(cpLocked));
    // The default cell format points at the very entries at position 0 of the lists, not at
    // copies, so a change to font 0 shows through it.
    EXPECT_EQ(xf->GetFont(), font);
    EXPECT_EQ(xf->GetFill(), sheet.FFills->GetItems(0));
    EXPECT_EQ(xf->GetNumFmt(), sheet.FNumFmts->GetItems(0));
    EXPECT_EQ(xf->GetAlignment().FVertAlignment, cvaBottom);
    EXPECT_EQ(xf->GetApply(), 0);
    ASSERT_EQ(sheet.FStyles->Count(), 1);
    EXPECT_EQ(sheet.FStyles->GetItems(0)->GetName(), u"Normal");
    EXPECT_EQ(sheet.FStyles->Find(u"normal"), sheet.FStyles->GetItems(0));
    EXPECT_EQ(sheet.FDXFs->Count(), 0);
    EXPECT_EQ(sheet.FTableStyles->Count(), 0);
    // Unlocking the first font makes the default count 0.
    font->SetLocked(false);
    EXPECT_EQ(sheet.FFonts->DefaultCount(), 0);
}

TEST(StyleSheet, StandardFontMeasuresSevenPixels) {
    TXc12DataStyleSheet sheet;
    int32_t x = 0, y = 0;
    sheet.PixelsPerInchXY(x, y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 96);
    EXPECT_EQ(sheet.GetStdFontWidth(), 7);
    // Heights are negative pixel counts: 11 points at 96 pixels per inch are 11 * 96 / 72 = 14.67,
    // rounded to 15.
    EXPECT_EQ(sheet.GetStdFontHeight(), -15);
    // Another font's size changes nothing; font 0's size does.
    TXc12Font* other = sheet.FFonts->Add();
    other->SetName(u"Calibri");
    other->SetSize(40);
    EXPECT_EQ(sheet.GetStdFontWidth(), 7);
    // The width is not fixed when the sheet is made: it follows the new size. The height becomes
    // 22 * 96 / 72 = 29.33, rounded to 29.
    sheet.FFonts->GetItems(0)->SetSize(22);
    EXPECT_EQ(sheet.GetStdFontWidth(), 15);
    EXPECT_EQ(sheet.GetStdFontHeight(), -29);

    // Answers 11 for any font and size, so a width that still came from the earlier measure would
    // show at once.
    struct Wide : TXLSFontMetrics {
        void PixelsPerInchXY(int32_t& x, int32_t& y) const override { x = y = 120; }
        int32_t MaxDigitWidth(const UnicodeString&, double, TXc12FontStyles,
                              int32_t) const override {
            return 11;
        }
    } wide;
    sheet.SetMetrics(&wide);
    EXPECT_EQ(sheet.GetStdFontWidth(), 11);
    EXPECT_EQ(sheet.FFonts->GetItems(1)->Width(), 11);
}

// A pixels-per-inch callback answers in place of the screen; the standard
// font keeps the screen's measure.
TEST(StyleSheet, PixelsPerInchCallback) {
    TXc12DataStyleSheet sheet;
    int calls = 0;
    // The callback counts its calls through a reference, so calls must outlive it; it is removed
    // again further down.
    sheet.FPPIEvent = [&calls](int32_t& x, int32_t& y) {
        ++calls;
        x = 144;
        y = 120;
    };
    int32_t x = 0, y = 0;
    sheet.PixelsPerInchXY(x, y);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(x, 144);
    EXPECT_EQ(y, 120);
    EXPECT_EQ(sheet.GetStdFontWidth(), 7);
    // An empty callback brings back the screen's 96. The count checked at the end is still 1, so
    // neither this call nor the standard font width went through the callback.
    sheet.FPPIEvent = nullptr;
    sheet.PixelsPerInchXY(x, y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 96);
    EXPECT_EQ(calls, 1);
}

TEST(StyleSheet, FontMetricsTable) {
    const TXLSFixedFontMetrics& m = TXLSFixedFontMetrics::Instance();
    EXPECT_EQ(m.MaxDigitWidth(u"Calibri", 11, 0, 96), 7);
    EXPECT_EQ(m.MaxDigitWidth(u"calibri", 11, 0, 96), 7);
    EXPECT_EQ(m.MaxDigitWidth(u"Arial", 10, 0, 96), 7);
    EXPECT_EQ(m.MaxDigitWidth(u"Courier New", 10, 0, 96), 8);
    // A name missing from the table gives a usable width instead of an error or 0.
    EXPECT_EQ(m.MaxDigitWidth(u"Unknown Font", 11, 0, 96), 7);
    EXPECT_EQ(m.MaxDigitWidth(u"Calibri", 0, 0, 96), 0);
    TXc12Font font;
    font.FSize = 10.5;
    // The expected 13 is what a size of 10 gives (10 * 96 / 72 = 13.33). The size 10.5 itself
    // would give exactly 14, so the half point does not survive into the height.
    EXPECT_EQ(font.LogFontHeight(96), -13);
    font.FSize = 11;
    EXPECT_EQ(font.LogFontHeight(96), -15);
}

TEST(StyleSheet, NumberFormatIdsFromFiles) {
    TXc12DataStyleSheet sheet;
    TXc12NumberFormats& formats = *sheet.FNumFmts;
    // The id is the position, so the list grows from 50 to 165 entries. Positions 50 to 163 are
    // filled with empty formats that count as not assigned.
    formats.Add(u"0.000", 164);
    ASSERT_EQ(formats.Count(), 165);
    EXPECT_EQ(formats.GetItems(164)->GetValue(), u"0.000");
    EXPECT_EQ(formats.GetItems(100)->GetValue(), u"");
    EXPECT_FALSE(formats.GetItems(100)->Assigned());
    EXPECT_TRUE(formats.GetItems(164)->Assigned());
    EXPECT_FALSE(formats.GetItems(14)->Assigned());
    // Giving a built-in id a new text is allowed when it comes with the id, and the format then
    // counts as assigned, which it did not before.
    formats.Add(u"yyyy-mm-dd", 14);
    EXPECT_TRUE(formats.GetItems(14)->FStdRedefined);
    EXPECT_TRUE(formats.GetItems(14)->Assigned());
    EXPECT_TRUE(formats.GetItems(22)->IsDateTime());
    EXPECT_FALSE(formats.GetItems(23)->IsDateTime());
    EXPECT_TRUE(formats.GetItems(14)->IsDate());
    EXPECT_TRUE(formats.GetItems(18)->IsTime());
    // A file can not make the engine allocate formats up to any id.
    EXPECT_THROW(formats.Add(u"0", 2000000000), VURORException);
    EXPECT_THROW(formats.Add(u"0", -1), VURORException);
    // The refused ids were rejected before the list grew.
    EXPECT_EQ(formats.Count(), 165);
    // A locked built-in format keeps its text when copied onto.
    TXc12NumberFormat other;
    other.SetValue(u"0%");
    formats.GetItems(3)->Assign(other);
    EXPECT_EQ(formats.GetItems(3)->GetValue(), u"#,##0");
}

TEST(StyleSheet, ItemEquality) {
    TXc12Font a, b;
    a.SetName(u"Arial");
    b.SetName(u"ARIAL");
    a.FSize = b.FSize = 11;
    EXPECT_TRUE(a.Equal(b));
    // Sizes are compared exactly, with no tolerance: a ten-millionth of a point makes two fonts
    // different.
    b.FSize = 11.0000001;
    EXPECT_FALSE(a.Equal(b));

    TXc12Fill gradient, pattern;
    // Turns the fill into a gradient one before its stops are added.
    gradient.SetIsGradientFill(true);
    gradient.GetGradientFill()->GetStops().Add(RGBColorToXc12(0xFF0000), 0);
    gradient.GetGradientFill()->GetStops().Add(RGBColorToXc12(0x0000FF), 1);
    TXc12Fill copy;
    copy.Assign(gradient);
    EXPECT_TRUE(copy.Equal(gradient));
    // The copy and its source were equal just above although their corner flags differ, so Equal
    // does not look at the corners.
    EXPECT_TRUE(copy.GetGradientFill()->GetCorners(gfcTop)); // set by the copy
    EXPECT_FALSE(gradient.GetGradientFill()->GetCorners(gfcTop));
    pattern.SetPatternType(efpSolid);
    pattern.SetFgColor(RGBColorToXc12(0xFF));
    EXPECT_FALSE(pattern.Equal(gradient));
    // Copying a pattern fill over a gradient one must also switch the kind, or the two could not
    // compare equal.
    copy.Assign(pattern);
    EXPECT_FALSE(copy.GetIsGradientFill());
    EXPECT_TRUE(copy.Equal(pattern));

    TXc12Border b1, b2;
    b1.FLeft.SetStyle(cbsThin);
    EXPECT_FALSE(b1.Equal(b2));
    b2.Assign(b1);
    EXPECT_TRUE(b1.Equal(b2));

    TXc12CellAlignment wrap;
    wrap.FOptions = 1u << foWrapText;
    EXPECT_TRUE(wrap.IsWrapText());
    // The wrap bit is still set, but rotated text is not wrapped, so callers must ask IsWrapText
    // and not read the bit.
    wrap.FRotation = 90;
    EXPECT_FALSE(wrap.IsWrapText());
    TXc12CellAlignment justify;
    // Justified text wraps without the bit being set.
    justify.FHorizAlignment = chaJustify;
    EXPECT_TRUE(justify.IsWrapText());
}

TEST(StyleSheet, CellFormatEqualityAndReuse) {
    TXc12DataStyleSheet sheet;
    TXc12XF x, y;
    sheet.SetXFDefaultValues(&x);
    sheet.SetXFDefaultValues(&y);
    x.SetXF(sheet.FStyleXFs->GetItems(0));
    EXPECT_TRUE(x.Equal(y)); // a parent on one side only is no difference
    // A format can not be its own parent: the parent becomes null, which keeps a walk up the
    // parents from going round for ever.
    x.SetXF(&x);
    EXPECT_EQ(x.GetXF(), nullptr);

    // AddOrGetFree reuses an unused XF with the default parts but its own alignment.
    TXc12XFs& xfs = *sheet.FXFs;
    // Positions 1 to 4 get one use each, so none of them is free and the next request has to add
    // position 5.
    for (int i = 1; i <= 4; ++i) {
        TXc12XF* xf = xfs.Add();
        sheet.SetXFDefaultValues(xf);
        xf->IncRef();
    }
    EXPECT_EQ(xfs.AddOrGetFree()->FIndex, 5);
    TXc12XF* three = xfs.GetItems(3);
    // Gives back the single use and so makes position 3 free. The alignment and the null font set
    // next show what a reuse resets: the font returns to the default and the alignment stays.
    three->DecRef();
    three->GetAlignment().FHorizAlignment = chaRight;
    three->SetFont(nullptr);
    TXc12XF* free = xfs.AddOrGetFree();
    EXPECT_EQ(free, three);
    EXPECT_EQ(free->GetFont(), sheet.FFonts->GetItems(0));
    EXPECT_EQ(free->GetAlignment().FHorizAlignment, chaRight);
    // Leaves a gap instead of closing up: position 4 keeps its index. The next request fills the
    // gap at 2, ahead of the unused formats at 3 and 5.
    xfs.FreeAndNil(xfs.GetItems(2));
    EXPECT_EQ(xfs.GetItems(2), nullptr);
    EXPECT_EQ(xfs.GetItems(4)->FIndex, 4);
    EXPECT_EQ(xfs.AddOrGetFree()->FIndex, 2);
}

TEST(StyleSheet, CopyingFormatsFromAnotherWorkbook) {
    TXc12DataStyleSheet here, there;
    // The fonts get sizes 20 to 24 at positions 1 to 5, behind the default font at 0.
    for (int i = 0; i < 5; ++i)
        here.FFonts->Add()->SetSize(20 + i);
    TXc12Font* five = here.FFonts->GetItems(5);
    TXc12XF* foreign = there.FXFs->Add();
    there.SetXFDefaultValues(foreign);
    TXc12Font* font = there.FFonts->Add();
    // An equal font in the other sheet, so that any match has to be made by value and not by
    // pointer.
    font->Assign(*five);
    foreign->SetFont(font);
    TXc12XF* copied = here.FXFs->CopyAndAdd(*foreign);
    EXPECT_NE(copied->GetFont(), five); // no search beyond position 0
    EXPECT_TRUE(copied->GetFont()->Equal(*five));
    EXPECT_EQ(copied->GetFill(), here.FFills->GetItems(0));
    // Unlike CopyAndAdd, this searches the whole list. It meets position 5 before the equal font
    // that the previous copy added behind it.
    TXc12XF* external = here.FXFs->AddExtern(*foreign);
    EXPECT_EQ(external->GetFont(), five); // found by value
}

TEST(StyleSheet, IndexedColoursResolveAfterReading) {
    TXc12DataStyleSheet sheet;
    // Changes the palette of this sheet alone. IndexColorToXc12 is not given a sheet, so the
    // colours made below can not know the new value until AfterRead looks it up.
    sheet.Colors().SetIndexColor(10, 0x00AA00);
    TXc12Fill* fill = sheet.FFills->Add();
    fill->SetFgColor(IndexColorToXc12(10));
    TXc12Font* font = sheet.FFonts->Add();
    font->SetColor(IndexColorToXc12(10));
    sheet.FMruColors->Add(IndexColorToXc12(10));
    sheet.AfterRead();
    EXPECT_EQ(fill->GetFgColor().ARGB, 0x00AA00u);
    // The colour stays an indexed one; resolving fills in ARGB beside the index and does not
    // replace it.
    EXPECT_EQ(fill->GetFgColor().ColorType, exctIndexed);
    EXPECT_EQ(font->GetColor().ARGB, 0x00AA00u);
    EXPECT_EQ(sheet.FMruColors->GetItems(0)->GetColor().ARGB, 0x00AA00u);
    sheet.Clear();
    // Clear also puts the palette back, so index 10 has its built-in colour again.
    EXPECT_EQ(sheet.Colors().IndexColor(10), 0x0000FFu);
}

TEST(StyleSheet, DifferentialFormatsCompareByValue) {
    TXc12DataStyleSheet sheet;
    TXc12DXFs& dxfs = *sheet.FDXFs;
    TXc12DXF probe;
    EXPECT_EQ(dxfs.Find(probe), nullptr);
    TXc12DXF* red = dxfs.Add();
    red->AddFill()->SetFgColor(RGBColorToXc12(0xFF0000));
    TXc12DXF* bold = dxfs.Add();
    bold->AddFont()->SetStyle(Xc12FontStyleBit(xfsBold));
    // The probe belongs to no list and is a different object from bold; having the same parts with
    // the same values is enough to be found.
    probe.AddFont()->SetStyle(Xc12FontStyleBit(xfsBold));
    EXPECT_EQ(dxfs.Find(probe), bold);
    // Even a fill with nothing set makes a difference, because a part present on one side alone is
    // not equal to a missing one.
    probe.AddFill();
    EXPECT_EQ(dxfs.Find(probe), nullptr);

    TXc12DXF merged;
    merged.AddFont()->SetName(u"Arial");
    // Assign merges here: the source has no font, and the font already in the target stays. To get
    // an exact copy, start from an empty one.
    merged.Assign(*red);
    EXPECT_NE(merged.GetFont(), nullptr);
    EXPECT_NE(merged.GetFill(), nullptr);
    EXPECT_EQ(merged.GetFill()->GetFgColor().OrigRGB, 0xFF0000u);
}

TEST(StyleSheet, NamedAndTableStyles) {
    TXc12DataStyleSheet sheet;
    TXc12CellStyle* heading = sheet.FStyles->AddOrGet(u"Heading 1");
    EXPECT_EQ(sheet.FStyles->AddOrGet(u"HEADING 1"), heading);
    // The two are the default style, Normal, and the heading; the second call added nothing.
    EXPECT_EQ(sheet.FStyles->Count(), 2);

    TXc12TableStyle* style = sheet.FTableStyles->Add();
    EXPECT_TRUE(style->GetPivot());
    EXPECT_TRUE(style->GetTable());
    TXc12TableStyleElement* element = style->GetTableStyleElements().Add();
    EXPECT_EQ(element->GetType(), sttstNotSet);
    EXPECT_EQ(element->GetSize(), 1);
    element->SetType(sttstHeaderRow);
    element->SetDXf(sheet.FDXFs->Add());
    TXc12TableStyle copy;
    copy.Assign(*style);
    EXPECT_TRUE(copy.Equal(*style));
    // The copy has elements of its own, so this changes the copy and leaves the original alone. It
    // also shows that Equal goes down into the elements.
    copy.GetTableStyleElements().GetItems(0)->SetSize(2);
    EXPECT_FALSE(copy.Equal(*style));
}

TEST(StyleSheet, ListsRenumberOnDeletion) {
    TXc12DataStyleSheet sheet;
    for (int i = 0; i < 4; ++i)
        sheet.FBorders->Add();
    // Five borders were there. Those at 3 and 4 move down to 2 and 3, and their FIndex has to
    // follow, or it would no longer name their place in the list.
    sheet.FBorders->Delete(2);
    for (int32_t i = 0; i < sheet.FBorders->Count(); ++i)
        EXPECT_EQ(sheet.FBorders->GetItems(i)->FIndex, i);
    EXPECT_THROW(sheet.FBorders->GetItems(9), VURORException);
}

} // namespace

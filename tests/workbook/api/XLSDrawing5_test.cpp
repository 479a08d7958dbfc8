// Picture insertion: anchors found by walking column widths and row
// heights, the image store shared, object ids unique per drawing.
#include <gtest/gtest.h>

#include "workbook/api/XLSDrawing5.h"
#include "workbook/dml/xpgParseDrawing.h"
#include "workbook_fixture.h"

namespace XLSDrawing5_test {

using namespace api_test;

namespace {

// Writes both corners as "(column,offset,row,offset)-(column,offset,row,offset)", so a case checks
// all eight numbers of the anchor with one string comparison.
std::string Anchor(const TXLSDrawingImage& p) {
    auto m = [](const xpgParseDrawing::TCT_Marker_Pos& x) {
        return "(" + std::to_string(x.FCol) + "," + std::to_string(x.FColOff) + "," +
               std::to_string(x.FRow) + "," + std::to_string(x.FRowOff) + ")";
    };
    return m(p.FAnchor->FFrom) + "-" + m(p.FAnchor->FTo);
}

// The id, name and description of a picture.
const xpgParseDrawingCommon::TCT_NonVisualDrawingProps& Props(const TXLSDrawingImage& p) {
    // The object must be a picture: FPic is followed without a test for null. The reference points
    // into the anchor, so it may not be used once the sheet is deleted.
    return *p.FAnchor->FEG_ObjectChoices.FPic->FNvPicPr->FCNvPr;
}

TEST(Drawing, PicturesEndWhereTheCellWalkSays) {
    // Columns of 64 pixels, rows of 20, 96 pixels per inch.
    struct Case {
        uint32_t w, h;
        double colOff, rowOff, scale;
        // The offsets are in EMU, 9525 to a pixel at 96 pixels per inch. In the first case 100
        // pixels use up column 0 (64) and leave 36 in column 1: 36 * 9525 = 342900. In the second
        // the start is half a column, 32 pixels, so the end is at 132, which is 4 pixels (38100)
        // into column 2.
        const char* anchor;
    } cases[] = {
        {100, 30, 0, 0, 1, "(0,0,0,0)-(1,342900,1,95250)"},
        {100, 30, 0.5, 0, 1, "(0,304800,0,0)-(2,38100,1,95250)"},
        {200, 100, 0, 0, 0.5, "(0,0,0,0)-(1,342900,2,95250)"},
        {200, 100, 0, 0, 0, "(0,0,0,0)-(0,0,0,0)"},
        {128, 40, 0, 0, 1, "(2,0,2,0)-(4,0,4,0)"}, // ends on a boundary: next cell, offset 0
        {10, 10, 2, -1, 1, "(0,95250,0,0)-(0,190500,0,95250)"}, // offsets clamped, start <= size
    };
    int32_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        DARAViroZuzudER5 book;
        TMemoryStream png(PngHeader(c.w, c.h));
        // Only the fifth case starts at column 2, row 2; the others start in the first cell.
        // Adding a case before it shifts this index.
        int32_t at = n++ == 4 ? 2 : 0;
        TXLSDrawingImage* p = book.GetItems(0)->GetDrawing()->InsertImage(
            u"Image.png", png, at, at, c.colOff, c.rowOff, c.scale);
        EXPECT_EQ(Anchor(*p), c.anchor);
        EXPECT_EQ(U8(Props(*p).FDescr), "Image.png");
    }
}

TEST(Drawing, OneImageForEqualPicturesAndAnIdPerObject) {
    DARAViroZuzudER5 book;
    TXLSDrawing& drawing = *book.GetItems(0)->GetDrawing();
    // Two streams with equal bytes, so that sharing must come from the content and not from the
    // stream object.
    TMemoryStream a(PngHeader(10, 10)), b(PngHeader(10, 10));
    TXLSDrawingImage* first = drawing.InsertImage(u"Image.png", a, 0, 0, 0, 0, 1);
    TXLSDrawingImage* second = drawing.InsertImage(u"Image.png", b, 3, 3, 0, 0, 1);
    EXPECT_EQ(book.GetManager()->FGrManager->FImages->Count(), 1);
    EXPECT_EQ(first->GetImage(), second->GetImage());
    EXPECT_NE(Props(*first).FId, Props(*second).FId);
    EXPECT_NE(Props(*first).FName, Props(*second).FName);
    // The name is built from the id, so distinct ids give distinct names.
    EXPECT_EQ(U8(Props(*first).FName), "Picture " + std::to_string(Props(*first).FId));
    // Deleting the sheet gives its references back.
    book.Add();
    // Both pictures held the one image, so the count reaches 0 only if each gives up its
    // reference. From here on drawing, first and second must not be used.
    book.Delete(0);
    EXPECT_EQ(book.GetManager()->FGrManager->FImages->Count(), 0);
}

TEST(Drawing, DataThatIsNoPictureIsRefusedAndAddsNothing) {
    DARAViroZuzudER5 book;
    TMemoryStream junk(std::string("not a picture"));
    try {
        book.GetItems(0)->GetDrawing()->InsertImage(u"Image.png", junk, 0, 0, 0, 0, 1);
        FAIL() << "junk was taken";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Image file is not valid");
    }
    // A refused insertion must leave neither a picture in the drawing nor an image in the store.
    EXPECT_EQ(book.GetItems(0)->GetDrawing()->ImageCount(), 0);
    EXPECT_EQ(book.GetManager()->FGrManager->FImages->Count(), 0);
}

} // namespace

} // namespace XLSDrawing5_test

// Comments: first positions, the note shape and its anchor, authors, copies
// across workbooks and the font uses of rich text.
#include "workbook/model/Xc12DataComments5.h"

#include <gtest/gtest.h>

#include "tests/workbook/model/model_fixture.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

using model_test::Model;

namespace {

// Needs a comment that already has a shape. A missing node comes back as a text no real value
// matches, so a comparison fails with a readable message instead of following a null pointer.
UnicodeString Child(TXc12Comment& c, const char16_t* name) {
    TXpgDOMNode* node = c.VML->Find(UnicodeString(u"x:ClientData/") + name, false);
    return node ? node->FContent : u"(none)";
}

// A comment first put at (3, 5) (or where asked), with a default note shape
// holding the anchor 3, 15, 5, 10, 5, 15, 9, 4.
TXc12Comment* AnchoredNote(Model& m, int32_t col = 3, int32_t row = 5) {
    TXc12Comment* c = m.manager.FWorksheets->Add(-1)->Comments.Add();
    // These first calls fix the position from which later moves start, so they come before any
    // other SetCol or SetRow. The anchor below does not depend on col and row.
    c->SetCol(col);
    c->SetRow(row);
    c->SetDefault();
    // Counting from 0, values 0 and 4 move with the column and values 2 and 6 with the row. The
    // other four stay the same when the note moves.
    c->VML->Find(u"x:ClientData", true)->AddChild(u"x:Anchor", u"3, 15, 5, 10, 5, 15, 9, 4");
    return c;
}

TEST(Comment, TheFirstPositionIsKept) {
    Model m;
    TXc12Comment* c = m.manager.FWorksheets->Add(-1)->Comments.Add();
    c->SetCol(3);
    c->SetRow(5);
    // The second SetCol changes the current column alone: GetRef gives 7 while OrigCol keeps 3.
    c->SetCol(7);
    EXPECT_EQ(c->OrigCol, 3);
    EXPECT_EQ(c->OrigRow, 5);
    EXPECT_EQ(c->GetRef().Col1, 7);
    EXPECT_EQ(c->GetRef().Row2, 5);
}

TEST(Comment, UpdateVMLMovesTheAnchorByTheDistanceFromTheFirstPosition) {
    Model m;
    TXc12Comment* c = AnchoredNote(m);
    c->SetCol(7);
    c->UpdateVML();
    EXPECT_EQ(Child(*c, u"x:Column"), u"7");
    EXPECT_EQ(Child(*c, u"x:Row"), u"5");
    // The column went from 3 to 7, a distance of 4, so 3 becomes 7 and 5 becomes 9. A moved anchor
    // is written again without the blanks after its commas.
    EXPECT_EQ(Child(*c, u"x:Anchor"), u"7,15,5,10,9,15,9,4");
    // An anchor without eight values stays as it is.
    c->VML->Find(u"x:ClientData/x:Anchor", true)->FContent = u"1, 2, 3";
    c->UpdateVML();
    EXPECT_EQ(Child(*c, u"x:Anchor"), u"1, 2, 3");
}

// The writer updates every note's shape at each save: a note moved once
// stays where its cell took it however often the workbook is saved, and a
// copy moves on from where its source's shape stands.
TEST(Comment, ANoteShapeMovesOnceForEachChangeOfItsCell) {
    Model m;
    TXc12Comment* c = AnchoredNote(m);
    c->SetRow(8);
    c->UpdateVML();
    // Row 5 to 8 is a distance of 3: the row values 5 and 9 become 8 and 12.
    EXPECT_EQ(Child(*c, u"x:Anchor"), u"3,15,8,10,5,15,12,4");
    c->UpdateVML();
    c->UpdateVML();
    // Two more updates add nothing. Counting from OrigRow at each update would add 3 again and
    // give 11 and 15.
    EXPECT_EQ(Child(*c, u"x:Anchor"), u"3,15,8,10,5,15,12,4");
    c->SetCol(4);
    c->UpdateVML();
    // Just the new column step of 1 is applied, 3 to 4 and 5 to 6; the row step taken earlier is
    // not repeated.
    EXPECT_EQ(Child(*c, u"x:Anchor"), u"4,15,8,10,6,15,12,4");
    // The first position survives the updates, so it can not serve as the record of where the
    // shape now stands. The two have to be kept apart.
    EXPECT_EQ(c->OrigCol, 3);
    EXPECT_EQ(c->OrigRow, 5);

    TXc12Comment* copy = c->Owner->Add();
    copy->Assign(*c);
    copy->SetRow(10);
    copy->UpdateVML();
    copy->UpdateVML();
    // The copy starts from the source's shape at row 8, so row 10 is a step of 2: 8 becomes 10 and
    // 12 becomes 14. Counted from the first row, 5, the step would wrongly be 5.
    EXPECT_EQ(Child(*copy, u"x:Anchor"), u"4,15,10,10,6,15,14,4");
    // The source's anchor is unchanged, which shows that the copy has shape nodes of its own.
    EXPECT_EQ(Child(*c, u"x:Anchor"), u"4,15,8,10,6,15,12,4");
}

TEST(Comment, UpdateVMLAtTheFirstPositionChangesOnlyColumnAndRow) {
    Model m;
    TXc12Comment* c = AnchoredNote(m, 2, 4);
    c->UpdateVML();
    EXPECT_EQ(Child(*c, u"x:Column"), u"2");
    EXPECT_EQ(Child(*c, u"x:Row"), u"4");
    // The blanks after the commas are still there: with no distance to move, the anchor text is
    // left alone and not written again.
    EXPECT_EQ(Child(*c, u"x:Anchor"), u"3, 15, 5, 10, 5, 15, 9, 4");
}

TEST(Comment, AMissingOrUnusableShapeIsMadeFromTheDefault) {
    Model m;
    TXc12Comment* c = m.manager.FWorksheets->Add(-1)->Comments.Add();
    c->SetCol(1);
    c->SetRow(2);
    c->UpdateVML(); // no shape yet
    ASSERT_NE(c->VML, nullptr);
    EXPECT_EQ(c->VML->FQName, u"v:shape");
    EXPECT_EQ(Child(*c, u"x:Column"), u"1");
    EXPECT_EQ(Child(*c, u"x:Row"), u"2");
    // A kept shape without client data is replaced.
    c->VML = std::make_unique<TXpgDOMNode>(nullptr);
    c->VML->FQName = u"v:shape";
    c->UpdateVML();
    EXPECT_EQ(Child(*c, u"x:Column"), u"1");
}

TEST(Comment, DefaultShapesAreNumberedAcrossTheProcess) {
    Model m;
    TXc12Comments& comments = m.manager.FWorksheets->Add(-1)->Comments;
    TXc12Comment* a = comments.Add();
    TXc12Comment* b = comments.Add();
    a->SetDefault();
    b->SetDefault();
    UnicodeString idA = a->VML->FAttributes.FindValue(u"id");
    UnicodeString idB = b->VML->FAttributes.FindValue(u"id");
    ASSERT_EQ(idA.substr(0, 6), u"vodka_");
    int32_t n = 0;
    // The counter is shared by the whole process, so the first number depends on which tests ran
    // before. The test reads it from the first id, after the six characters of the prefix, and
    // expects the next shape to have one more.
    ASSERT_TRUE(XmlTryStrToInt(idA.substr(6), n));
    EXPECT_EQ(idB, u"vodka_" + XLSIntToStr(n + 1));
    EXPECT_EQ(a->VML->FAttributes.FindValue(u"fillcolor"), u"#ffffe1");
    EXPECT_EQ(Child(*a, u"x:AutoFill"), u"False");
    ASSERT_NE(a->VML->Find(u"v:textbox/div", false), nullptr);
}

TEST(Authors, FindIgnoresTheCaseOfAsciiLettersOnly) {
    TXc12Authors authors;
    authors.Add(u"john");
    authors.Add(u"łucja");
    authors.Add(u"john"); // no search on adding
    EXPECT_EQ(authors.Count(), 3);
    // Of the two equal names the one added first is found.
    EXPECT_EQ(authors.Find(u"JOHN"), authors.GetItems(0));
    // The capital and small forms of the first letter lie outside ASCII and are not matched, while
    // the remaining letters, U to A, match in either case.
    EXPECT_EQ(authors.Find(u"Łucja"), nullptr);
    EXPECT_EQ(authors.Find(u"łUCJA"), authors.GetItems(1));
    EXPECT_EQ(authors.Add()->GetName(), u"");
    EXPECT_EQ(authors.GetItems(0)->Copy(), authors.GetItems(0));
}

TEST(Comments, AssignAppendsCopiesWithTheirOwnFontsAndAuthors) {
    Model source, target;
    TXc12Comments& from = source.manager.FWorksheets->Add(-1)->Comments;
    TXc12Comments& to = target.manager.FWorksheets->Add(-1)->Comments;
    to.Add()->Text = u"kept";
    TXc12Comment* c = from.Add();
    c->SetCol(1);
    c->SetRow(1);
    c->Text = u"Hello";
    c->SetAuthor(from.Authors.Add(u"Ann"));
    TXc12Font font;
    font.SetName(u"Verdana");
    font.SetSize(9);
    TXc12Font* used = source.manager.FStyleSheet->XFEditor().UseRequiredFont(font);
    TXc12FontRun* run = c->AddFontRun();
    run->Index = 2;
    run->Font = used;
    c->SetDefault();
    c->Color = 0x123456;
    // Taken before the copy, this count is the base for two checks: one more font after Assign,
    // and the same number again after Clear.
    int32_t fonts = target.manager.FStyleSheet->FFonts->Count();
    to.Assign(from);
    ASSERT_EQ(to.Count(), 2);
    EXPECT_EQ(to.GetItems(0)->Text, u"kept");
    TXc12Comment* copy = to.GetItems(1);
    EXPECT_EQ(copy->Text, u"Hello");
    EXPECT_EQ(copy->Color, 0x123456u);
    ASSERT_EQ(copy->Count(), 1);
    TXc12Font* copied = copy->GetItems(0).Font;
    // The run must point into the target's own font list. A pointer to the source's font would
    // dangle once that workbook is gone, and its use would be counted in the wrong style sheet.
    EXPECT_EQ(copied->GetOwner(), target.manager.FStyleSheet->FFonts.get());
    EXPECT_EQ(copied->GetName(), u"Verdana");
    // One use, held by the copied run. That is why Clear below takes the font out of the list
    // again.
    EXPECT_EQ(copied->GetRefCount(), 1);
    EXPECT_EQ(target.manager.FStyleSheet->FFonts->Count(), fonts + 1);
    ASSERT_NE(copy->Author, nullptr);
    EXPECT_EQ(copy->Author->GetOwner(), &to.Authors);
    ASSERT_NE(copy->VML, nullptr);
    EXPECT_NE(copy->VML.get(), c->VML.get());
    // One author for the comment, then one per source author (added again).
    EXPECT_EQ(to.Authors.Count(), 2);
    // Freeing the comments gives their font uses back.
    to.Clear();
    EXPECT_EQ(to.Count(), 0);
    EXPECT_EQ(to.Authors.Count(), 0);
    EXPECT_EQ(target.manager.FStyleSheet->FFonts->Count(), fonts);
}

TEST(Comments, FindAndTemporaryAuthorIds) {
    Model m;
    TXc12Comments& comments = m.manager.FWorksheets->Add(-1)->Comments;
    TXc12Comment* a = comments.Add();
    a->SetCol(2);
    a->SetRow(3);
    a->SetTempAuthorId(4);
    EXPECT_EQ(a->GetTempAuthorId(), 4);
    EXPECT_EQ(comments.Find(2, 3), a);
    // Find takes the column first and the row second, so the swapped pair finds nothing.
    EXPECT_EQ(comments.Find(3, 2), nullptr);
}

} // namespace

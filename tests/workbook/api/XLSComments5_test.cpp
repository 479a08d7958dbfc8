// Comments through the API: text layout with the author, font runs,
// replacement at a cell, area deletion and authors.
#include "workbook/api/XLSComments5.h"

#include <gtest/gtest.h>

#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook_fixture.h"

namespace XLSComments5_test {

using namespace api_test;

namespace {

// A null font counts as not bold, so a run's Font can be passed in unchecked. The style is a set
// of bits, so bold is also found when italic stands beside it.
bool IsBold(const TXc12Font* font) {
    return font && (font->GetStyle() & Xc12FontStyleBit(xfsBold)) != 0;
}

// Cells are given as column, then row. The second Add at column 2, row 5 replaces the first note
// instead of appending one, so the count stays 1 and the pointer it returns is the list's entry 0.
TEST(CommentsApi, PlainTextWithoutAuthorIsReplacedAtTheSameCell) {
    DARAViroZuzudER5 book;
    TXLSComments& comments = *book.GetItems(0)->GetComments();
    comments.Add(2, 5, u"Note");
    TXLSComment* second = comments.Add(2, 5, u"Other");
    ASSERT_EQ(comments.Count(), 1);
    EXPECT_EQ(comments.GetItems(0), second);
    TXc12Comment& model = *second->Xc12Comment();
    EXPECT_EQ(U8(model.Text), "Other");
    // Without an author the whole text is one run from index 0 in the regular font; no empty bold
    // run is put before it.
    ASSERT_EQ(model.Count(), 1);
    EXPECT_EQ(model.GetItems(0).Index, 0);
    EXPECT_FALSE(IsBold(model.GetItems(0).Font));
    EXPECT_EQ(U8(model.GetItems(0).Font->FName), "Tahoma");
    // The box comes from Add itself. AddSimpleTags gives its notes another one: its test further
    // down expects Col1 to be 0.
    EXPECT_EQ(model.Col1, 1);
    EXPECT_EQ(model.Col2, 4);
    EXPECT_EQ(model.Row1, 1);
    EXPECT_EQ(model.Row2, 6);
    EXPECT_TRUE(model.VML);
    EXPECT_EQ(second->GetAuthor(), u"");
}

// The stored text is the author, a colon, a carriage return and the note. "Ann:" takes indexes 0
// to 3 in bold, so the regular run starts at 4, on the carriage return.
TEST(CommentsApi, AuthorGoesInBoldBeforeTheTextAndStaysTheDefault) {
    DARAViroZuzudER5 book;
    TXLSComments& comments = *book.GetItems(0)->GetComments();
    TXLSComment* first = comments.Add(2, 5, u"Ann", u"Check");
    TXc12Comment& model = *first->Xc12Comment();
    EXPECT_EQ(model.Text, u"Ann:\rCheck");
    ASSERT_EQ(model.Count(), 2);
    EXPECT_EQ(model.GetItems(0).Index, 0);
    EXPECT_TRUE(IsBold(model.GetItems(0).Font));
    EXPECT_EQ(model.GetItems(1).Index, 4);
    EXPECT_FALSE(IsBold(model.GetItems(1).Font));
    // Only "Ann:" is taken off. The carriage return after it stays, so a caller that wants the
    // bare note has to drop it.
    EXPECT_EQ(first->GetPlainTextNoAuthor(), u"\rCheck");
    EXPECT_EQ(first->GetAuthor(), u"Ann");

    // No author is passed here, so the one of the Add before is used, and it is written into the
    // text as well as returned by GetAuthor.
    TXLSComment* next = comments.Add(3, 5, u"More");
    EXPECT_EQ(next->GetAuthor(), u"Ann");
    EXPECT_EQ(next->GetPlainText(), u"Ann:\rMore");
    // The second note refers to the author entry already there; a repeated name adds none.
    EXPECT_EQ(comments.Xc12Comments()->Authors.Count(), 1);
    EXPECT_EQ(comments.GetAsPlainText(3, 5), u"Ann:\rMore");
    EXPECT_EQ(comments.GetAsPlainText(4, 5), u"");
    EXPECT_EQ(comments.GetAsSimpleTags(3, 5), u"");
}

TEST(CommentsApi, SetAuthorReusesOrAddsAnAuthor) {
    DARAViroZuzudER5 book;
    TXLSComments& comments = *book.GetItems(0)->GetComments();
    TXLSComment* c = comments.Add(0, 0, u"Ann", u"x");
    TXc12Authors& authors = comments.Xc12Comments()->Authors;
    // Names are compared without regard to case, so "ANN" finds the entry "Ann" and the list keeps
    // its one author.
    c->SetAuthor(u"ANN");
    EXPECT_EQ(authors.Count(), 1);
    // "Bob" matches no entry and is appended. SetAuthor changes only who the note belongs to; the
    // text still begins with "Ann:".
    c->SetAuthor(u"Bob");
    EXPECT_EQ(authors.Count(), 2);
    EXPECT_EQ(c->GetAuthor(), u"Bob");
    // The text does not begin with the new author's name.
    EXPECT_EQ(c->GetPlainTextNoAuthor(), u"Ann:\rx");
}

// Both corners of the area belong to it: the note at (10, 10) goes, while the one at column 11
// stays, just outside.
TEST(CommentsApi, AreaDeletionKeepsCommentsOutside) {
    DARAViroZuzudER5 book;
    TXLSComments& comments = *book.GetItems(0)->GetComments();
    comments.Add(10, 10, u"a");
    comments.Add(0, 0, u"b");
    comments.Add(11, 0, u"c");
    comments.Delete(0, 0, 10, 10);
    ASSERT_EQ(comments.Count(), 1);
    EXPECT_EQ(comments.GetItems(0)->GetCol(), 11);
    // A cell without a note gives index -1, not an exception.
    EXPECT_EQ(comments.FindIndex(0, 0), -1);
    EXPECT_EQ(comments.Find(11, 0), comments.GetItems(0));
    // Clear has to empty the model's list along with the wrappers, or the notes would still be in
    // the workbook.
    comments.Clear();
    EXPECT_EQ(comments.Count(), 0);
    EXPECT_EQ(comments.Xc12Comments()->Count(), 0);
}

TEST(CommentsApi, WrappersFollowTheModelListAfterAStructureEdit) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSComments& comments = *ws.GetComments();
    comments.Add(0, 0, u"a");
    comments.Add(0, 5, u"b");
    // The edit goes through the sheet, not through the comments object. Row 0 takes its note with
    // it and the note of row 5 moves up to row 4; the wrappers read afterwards must show both
    // changes.
    ws.DeleteRows(0, 0);
    ASSERT_EQ(comments.Count(), 1);
    EXPECT_EQ(comments.GetItems(0)->GetRow(), 4);
    EXPECT_EQ(comments.GetItems(0)->GetPlainText(), u"b");
}

TEST(CommentsApi, SimpleTagsBecomeFontRunsOfATagFreeText) {
    DARAViroZuzudER5 book;
    TXLSComments& comments = *book.GetItems(0)->GetComments();
    comments.Add(0, 0, u"Ann", u"x"); // sets the default author
    // "Ann:" and the carriage return take 5 characters, so "a" is at 5, the italic "b" at 6 and
    // "c" at 7. Here the bold run includes the carriage return, unlike after Add. The unknown tag
    // <x> stays in the text as typed.
    TXLSComment* c = comments.AddSimpleTags(1, 1, u"a<i>b</i>c<x>");
    TXc12Comment& model = *c->Xc12Comment();
    EXPECT_EQ(model.Text, u"Ann:\rab"
                          u"c<x>");
    ASSERT_EQ(model.Count(), 4);
    EXPECT_EQ(model.GetItems(0).Index, 0);
    EXPECT_TRUE(IsBold(model.GetItems(0).Font));
    EXPECT_EQ(model.GetItems(1).Index, 5);
    EXPECT_EQ(model.GetItems(1).Font->GetStyle(), 0);
    EXPECT_EQ(model.GetItems(2).Index, 6);
    EXPECT_EQ(model.GetItems(2).Font->GetStyle(), Xc12FontStyleBit(xfsItalic));
    EXPECT_EQ(model.GetItems(3).Index, 7);
    EXPECT_EQ(model.Col1, 0); // the default note shape's box
}

TEST(CommentsApi, SimpleTagsWithoutAuthorStartInTheRegularFont) {
    DARAViroZuzudER5 book;
    TXLSComments& comments = *book.GetItems(0)->GetComments();
    // The entity counts as the one character it stands for: in "x < yz" the bold "y" is at 4 and
    // "z" at 5. Text outside the tags has size 8, and the font tag changes it for "z" only.
    TXLSComment* c = comments.AddSimpleTags(0, 0, u"x &lt; <b>y</b><font size=\"12\">z</font>");
    TXc12Comment& model = *c->Xc12Comment();
    EXPECT_EQ(model.Text, u"x < yz");
    ASSERT_EQ(model.Count(), 3);
    EXPECT_EQ(model.GetItems(0).Index, 0);
    EXPECT_EQ(model.GetItems(0).Font->GetStyle(), 0);
    EXPECT_EQ(model.GetItems(0).Font->GetSize(), 8);
    EXPECT_EQ(model.GetItems(1).Index, 4);
    EXPECT_TRUE(IsBold(model.GetItems(1).Font));
    EXPECT_EQ(model.GetItems(2).Index, 5);
    EXPECT_EQ(model.GetItems(2).Font->GetSize(), 12);
}

// The author's name is put before tagged text but must not be read as tags itself: names holding
// tags, an entity or a quote have to come through unchanged.
TEST(CommentsApi, SimpleTagsKeepAnAuthorNameThatLooksLikeTags) {
    const char16_t* const authors[] = {u"A<b>", u"R&amp;D", u"x>y\"z", u"<i>Ann</i>"};
    for (const char16_t* name : authors) {
        SCOPED_TRACE(U8(name));
        const UnicodeString author = name;
        // A new book for each name, so that the default author can only come from this round's
        // first Add.
        DARAViroZuzudER5 book;
        TXLSComments& comments = *book.GetItems(0)->GetComments();
        comments.Add(0, 0, author, u"x"); // sets the default author
        TXLSComment* c = comments.AddSimpleTags(1, 1, u"y");
        TXc12Comment& model = *c->Xc12Comment();
        EXPECT_EQ(model.Text, author + u":\ry");
        EXPECT_EQ(c->GetPlainTextNoAuthor(), u"\ry");
        ASSERT_EQ(model.Count(), 2);
        EXPECT_EQ(model.GetItems(0).Index, 0);
        EXPECT_TRUE(IsBold(model.GetItems(0).Font));
        // The regular run starts after the name, the colon and the carriage return: for "A<b>"
        // that is 4 + 2 = 6.
        EXPECT_EQ(model.GetItems(1).Index, int32_t(author.size()) + 2);
        EXPECT_FALSE(IsBold(model.GetItems(1).Font));
    }
}

TEST(CommentsApi, AssignAppendsCopies) {
    DARAViroZuzudER5 book;
    book.Add();
    TXLSComments& a = *book.GetItems(0)->GetComments();
    TXLSComments& b = *book.GetItems(1)->GetComments();
    a.Add(1, 1, u"Ann", u"one");
    b.Add(5, 5, u"kept");
    // Assign adds to what is there: "kept" remains entry 0 and the copy becomes entry 1, with its
    // author still found by name on the other sheet.
    b.Assign(a);
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b.GetItems(1)->GetPlainText(), u"Ann:\rone");
    EXPECT_EQ(b.GetItems(1)->GetAuthor(), u"Ann");
}

} // namespace

} // namespace XLSComments5_test

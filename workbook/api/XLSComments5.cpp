// The comment wrappers of a worksheet and the layout of a new comment's text
// and font runs.
#include "workbook/api/XLSComments5.h"

#include "workbook/api/XLSFormattedText5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace {

// Keeps one TXLSComment wrapper per model comment, in the same order as the model list, and builds
// the text and font runs of new comments. Sync compares the two lists and rebuilds the wrappers
// when they differ, so lookups, additions and deletions by index or cell go through it before
// using an index. AddAt makes the bare comment at a cell; Add and AddSimpleTags then set its text
// first and its font runs second. FAuthor is shared by these calls and, when not empty, is put in
// front of the text.
constexpr char16_t kCR = u'\r';

// The author's name as simple-tag text: the builder reads it back unchanged,
// so a name holding "<" or "&amp;" is not taken for a tag or an entity.
UnicodeString CommentAuthorAsTagText(const UnicodeString& name) {
    // Goes through the name once, character by character, so an ampersand written as part of an
    // entity is not escaped again.
    UnicodeString out;
    for (char16_t c : name) {
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

// ---- TXLSComment -------------------------------------------------------------------------

void TXLSComment::SetPlainText(const UnicodeString& text) {
    // Font runs refer to positions in the old text, so they go with it. Callers that want runs
    // must add them after this call.
    FXc12Comment->ClearFontRuns();
    FXc12Comment->Text = text;
}

UnicodeString TXLSComment::GetPlainTextNoAuthor() const {
    const UnicodeString& text = FXc12Comment->Text;
    const UnicodeString author = GetAuthor();
    // The size test comes first so that the character after the name exists when it is compared.
    // With the author "ab", the text "ab:x" gives "x", while "abc:x" comes back whole.
    if (text.size() > author.size() && text.compare(0, author.size(), author) == 0 &&
        text[author.size()] == u':')
        return text.substr(author.size() + 1);
    return text;
}

UnicodeString TXLSComment::GetAuthor() const {
    return FXc12Comment->Author ? FXc12Comment->Author->Name : UnicodeString();
}

void TXLSComment::SetAuthor(const UnicodeString& name) {
    TXc12Authors& authors = FXc12Comment->Owner->Authors;
    // An author already listed under this name is used again, so comments with the same author
    // share one entry.
    TXc12Author* author = authors.Find(name);
    FXc12Comment->SetAuthor(author ? author : authors.Add(name));
}

// ---- TXLSComments ------------------------------------------------------------------------

TXLSComments::TXLSComments(TXc12Manager* manager, TXc12Comments* comments)
    : FManager(manager), FXc12Comments(comments) {
    Sync();
}

void TXLSComments::Sync() const {
    // Equal counts are not enough: a model comment may have been replaced by another, so the
    // pointers are compared in order too.
    const int32_t count = FXc12Comments->Count();
    bool same = int32_t(FItems.size()) == count;
    for (int32_t i = 0; same && i < count; ++i)
        same = FItems[size_t(i)]->Xc12Comment() == FXc12Comments->GetItems(i);
    if (same) return;
    // This destroys the wrappers, so a TXLSComment pointer obtained earlier must not be used after
    // the model list was changed from outside.
    FItems.clear();
    for (int32_t i = 0; i < count; ++i)
        FItems.push_back(std::make_unique<TXLSComment>(const_cast<TXLSComments*>(this),
                                                       FXc12Comments->GetItems(i)));
}

TXLSComment* TXLSComments::Add(TXc12Comment* comment) {
    // A comment the model list holds already has its wrapper after Sync.
    Sync();
    for (const auto& item : FItems)
        if (item->Xc12Comment() == comment) return item.get();
    // A comment the model list does not hold is wrapped at the end; if it is still not in that
    // list at the next Sync, the wrapper is dropped.
    FItems.push_back(std::make_unique<TXLSComment>(this, comment));
    return FItems.back().get();
}

TXLSComment* TXLSComments::Add() {
    // Must run before the model grows. Afterwards the counts would differ, and Sync would rebuild
    // every wrapper, including those already handed out.
    Sync();
    TXc12Comment* comment = FXc12Comments->Add();
    FItems.push_back(std::make_unique<TXLSComment>(this, comment));
    return FItems.back().get();
}

TXLSComment* TXLSComments::AddAt(int32_t col, int32_t row) {
    // An existing comment at the cell is removed first, so the new one replaces it and lookups by
    // cell do not find the old one.
    Delete(col, row);
    TXLSComment* comment = Add();
    TXc12Comment& model = *comment->Xc12Comment();
    model.SetDefault();
    model.SetCol(col);
    model.SetRow(row);
    if (!FAuthor.empty())
        comment->SetAuthor(FAuthor);
    else
        model.SetAuthor(nullptr);
    return comment;
}

TXLSComment* TXLSComments::Add(int32_t col, int32_t row, const UnicodeString& text) {
    TXLSComment* comment = AddAt(col, row);
    TXc12Comment& model = *comment->Xc12Comment();
    const bool withAuthor = !FAuthor.empty();
    // Sets the text before the runs are added below, because SetPlainText clears them.
    comment->SetPlainText(withAuthor ? FAuthor + u":" + kCR + text : text);
    model.Col1 = 1;
    model.Col2 = 4;
    model.Row1 = 1;
    model.Row2 = 6;
    TXc12Fonts& fonts = *FManager->FStyleSheet->FFonts;
    if (withAuthor) {
        TXc12FontRun* bold = model.AddFontRun();
        bold->Index = 0;
        bold->Font = fonts.MakeCommentFont(true);
    }
    TXc12FontRun* regular = model.AddFontRun();
    // The bold run covers the name and the colon. For the author "ab" the text starts "ab:", so
    // the regular run begins at 3, on the line break.
    regular->Index = withAuthor ? int32_t(FAuthor.size()) + 1 : 0;
    regular->Font = fonts.MakeCommentFont(false);
    // Called once both runs have their fonts, so it covers the whole run list.
    FManager->FStyleSheet->XFEditor().UseFonts(model.FontRuns.data(), model.Count());
    return comment;
}

TXLSComment* TXLSComments::Add(int32_t col, int32_t row, const UnicodeString& author,
                               const UnicodeString& text) {
    // The author is kept, so later additions without an author argument carry this name too.
    FAuthor = author;
    return Add(col, row, text);
}

TXLSComment* TXLSComments::AddSimpleTags(int32_t col, int32_t row, const UnicodeString& text) {
    TXLSComment* comment = AddAt(col, row);
    // Only the author's name is escaped; the caller's text is passed on as it is so that its tags
    // take effect.
    const UnicodeString tagged =
        FAuthor.empty() ? text
                        : u"<b>" + CommentAuthorAsTagText(FAuthor) + u":" + kCR + u"</b>" + text;
    TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    const TXc12Font& base = *styles.FFonts->MakeCommentFont(false);
    UnicodeString plain;
    std::vector<TXc12FontRun> runs;
    TXLSFontRunBuilder::FromSimpleTags(tagged, base, styles, plain, runs);
    // The builder's positions count in the text without tags, so plain is stored and not tagged.
    // The runs follow later, since this call clears them.
    comment->SetPlainText(plain);
    // The text before the first tag is in the regular comment font.
    if (runs.empty() || runs.front().Index > 0) {
        TXc12FontRun run;
        run.Index = 0;
        run.Font = styles.XFEditor().UseRequiredFont(base);
        runs.insert(runs.begin(), run);
    }
    comment->Xc12Comment()->AssignFontRuns(runs.data(), int32_t(runs.size()));
    return comment;
}

UnicodeString TXLSComments::GetAsPlainText(int32_t col, int32_t row) const {
    const TXLSComment* comment = Find(col, row);
    return comment ? comment->GetPlainText() : UnicodeString();
}

TXLSComment* TXLSComments::Find(int32_t col, int32_t row) const {
    // FindIndex has synchronised the lists, so its result can index FItems directly.
    const int32_t index = FindIndex(col, row);
    return index >= 0 ? FItems[size_t(index)].get() : nullptr;
}

int32_t TXLSComments::FindIndex(int32_t col, int32_t row) const {
    Sync();
    // Searches the wrappers in order and returns the first match, or -1 when the cell has no
    // comment.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->GetCol() == col && FItems[i]->GetRow() == row) return int32_t(i);
    return -1;
}

TXLSComment* TXLSComments::GetItems(int32_t index) const {
    Sync();
    if (index < 0 || index >= Count()) Xc12RaiseListIndex(index);
    return FItems[size_t(index)].get();
}

void TXLSComments::Delete(int32_t index) {
    Sync();
    if (index < 0 || index >= Count()) Xc12RaiseListIndex(index);
    // Both lists lose the same index and so stay aligned. The wrapper goes first because it points
    // to the model comment.
    FItems.erase(FItems.begin() + index);
    FXc12Comments->Delete(index);
}

void TXLSComments::Delete(int32_t col, int32_t row) {
    const int32_t index = FindIndex(col, row);
    if (index >= 0) Delete(index);
}

void TXLSComments::Delete(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    Sync();
    // Runs from the end so that a deletion shifts only entries already visited. The bounds are
    // inclusive, and a reversed range matches nothing.
    for (int32_t i = Count() - 1; i >= 0; --i) {
        const TXLSComment& c = *FItems[size_t(i)];
        if (c.GetCol() >= col1 && c.GetCol() <= col2 && c.GetRow() >= row1 && c.GetRow() <= row2)
            Delete(i);
    }
}

void TXLSComments::Clear() {
    // Wrappers go before the model comments they point to.
    FItems.clear();
    FXc12Comments->Clear();
}

void TXLSComments::Assign(const TXLSComments& other) {
    // With itself as the source, each Add would raise the count the loop runs to, and the loop
    // would not end.
    if (&other == this) return;
    // other.FItems is read directly below, so it has to match its model list first.
    other.Sync();
    for (int32_t i = 0; i < other.Count(); ++i)
        Add()->Xc12Comment()->Assign(*other.FItems[size_t(i)]->Xc12Comment());
}

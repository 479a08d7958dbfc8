// The comment wrappers of a worksheet and the layout of a new comment's text
// and font runs.
#include "workbook/api/XLSComments5.h"

#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace {

constexpr char16_t kCR = u'\r';

struct TTagRun {
    int32_t Index;
    TXc12FontStyles Style;
    bool Underline;
};

// The tag-free text of a text with the simple tags <b>, <i>, <u> and <s>
// (and their closing forms, any letter case) and, for each change of
// formatting, the position and the formatting from there on. Anything else
// in angle brackets is text.
UnicodeString ReadSimpleTags(const UnicodeString& tagged, std::vector<TTagRun>& runs) {
    UnicodeString text;
    TXc12FontStyles style = 0;
    bool underline = false;
    runs.push_back({0, style, underline});
    size_t i = 0;
    while (i < tagged.size()) {
        if (tagged[i] == u'<') {
            size_t p = i + 1;
            bool closing = p < tagged.size() && tagged[p] == u'/';
            if (closing) ++p;
            if (p + 1 < tagged.size() && tagged[p + 1] == u'>') {
                char16_t tag = tagged[p];
                if (tag >= u'A' && tag <= u'Z') tag = char16_t(tag - u'A' + u'a');
                TXc12FontStyles bit = tag == u'b'   ? Xc12FontStyleBit(xfsBold)
                                      : tag == u'i' ? Xc12FontStyleBit(xfsItalic)
                                      : tag == u's' ? Xc12FontStyleBit(xfsStrikeOut)
                                                    : 0;
                if (bit || tag == u'u') {
                    if (tag == u'u')
                        underline = !closing;
                    else
                        style =
                            closing ? TXc12FontStyles(style & ~bit) : TXc12FontStyles(style | bit);
                    const int32_t at = int32_t(text.size());
                    if (runs.back().Index == at)
                        runs.back() = {at, style, underline};
                    else
                        runs.push_back({at, style, underline});
                    i = p + 2;
                    continue;
                }
            }
        }
        text += tagged[i++];
    }
    // A run that starts at the end formats nothing.
    while (runs.size() > 1 && runs.back().Index >= int32_t(text.size()))
        runs.pop_back();
    return text;
}

} // namespace

// ---- TXLSComment -------------------------------------------------------------------------

void TXLSComment::SetPlainText(const UnicodeString& text) {
    FXc12Comment->ClearFontRuns();
    FXc12Comment->Text = text;
}

UnicodeString TXLSComment::GetPlainTextNoAuthor() const {
    const UnicodeString& text = FXc12Comment->Text;
    const UnicodeString author = GetAuthor();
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
    TXc12Author* author = authors.Find(name);
    FXc12Comment->SetAuthor(author ? author : authors.Add(name));
}

// ---- TXLSComments ------------------------------------------------------------------------

TXLSComments::TXLSComments(TXc12Manager* manager, TXc12Comments* comments)
    : FManager(manager), FXc12Comments(comments) {
    Sync();
}

void TXLSComments::Sync() const {
    const int32_t count = FXc12Comments->Count();
    bool same = int32_t(FItems.size()) == count;
    for (int32_t i = 0; same && i < count; ++i)
        same = FItems[size_t(i)]->Xc12Comment() == FXc12Comments->GetItems(i);
    if (same) return;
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
    FItems.push_back(std::make_unique<TXLSComment>(this, comment));
    return FItems.back().get();
}

TXLSComment* TXLSComments::Add() {
    Sync();
    TXc12Comment* comment = FXc12Comments->Add();
    FItems.push_back(std::make_unique<TXLSComment>(this, comment));
    return FItems.back().get();
}

TXLSComment* TXLSComments::AddAt(int32_t col, int32_t row) {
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
    regular->Index = withAuthor ? int32_t(FAuthor.size()) + 1 : 0;
    regular->Font = fonts.MakeCommentFont(false);
    FManager->FStyleSheet->XFEditor().UseFonts(model.FontRuns.data(), model.Count());
    return comment;
}

TXLSComment* TXLSComments::Add(int32_t col, int32_t row, const UnicodeString& author,
                               const UnicodeString& text) {
    FAuthor = author;
    return Add(col, row, text);
}

TXLSComment* TXLSComments::AddSimpleTags(int32_t col, int32_t row, const UnicodeString& text) {
    TXLSComment* comment = AddAt(col, row);
    const UnicodeString tagged =
        FAuthor.empty() ? text : u"<b>" + FAuthor + u":" + kCR + u"</b>" + text;
    std::vector<TTagRun> tagRuns;
    const UnicodeString plain = ReadSimpleTags(tagged, tagRuns);
    comment->SetPlainText(plain);
    TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    const TXc12Font& base = *styles.FFonts->MakeCommentFont(false);
    std::vector<TXc12FontRun> runs;
    for (const TTagRun& tagRun : tagRuns) {
        TXc12Font font;
        font.Assign(base);
        font.FStyle = tagRun.Style;
        font.FUnderline = tagRun.Underline ? xulSingle : xulNone;
        TXc12FontRun run;
        run.Index = tagRun.Index;
        run.Font = styles.XFEditor().UseRequiredFont(font);
        runs.push_back(run);
    }
    comment->Xc12Comment()->AssignFontRuns(runs.data(), int32_t(runs.size()));
    return comment;
}

UnicodeString TXLSComments::GetAsPlainText(int32_t col, int32_t row) const {
    const TXLSComment* comment = Find(col, row);
    return comment ? comment->GetPlainText() : UnicodeString();
}

TXLSComment* TXLSComments::Find(int32_t col, int32_t row) const {
    const int32_t index = FindIndex(col, row);
    return index >= 0 ? FItems[size_t(index)].get() : nullptr;
}

int32_t TXLSComments::FindIndex(int32_t col, int32_t row) const {
    Sync();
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
    FItems.erase(FItems.begin() + index);
    FXc12Comments->Delete(index);
}

void TXLSComments::Delete(int32_t col, int32_t row) {
    const int32_t index = FindIndex(col, row);
    if (index >= 0) Delete(index);
}

void TXLSComments::Delete(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    Sync();
    for (int32_t i = Count() - 1; i >= 0; --i) {
        const TXLSComment& c = *FItems[size_t(i)];
        if (c.GetCol() >= col1 && c.GetCol() <= col2 && c.GetRow() >= row1 && c.GetRow() <= row2)
            Delete(i);
    }
}

void TXLSComments::Clear() {
    FItems.clear();
    FXc12Comments->Clear();
}

void TXLSComments::Assign(const TXLSComments& other) {
    if (&other == this) return;
    other.Sync();
    for (int32_t i = 0; i < other.Count(); ++i)
        Add()->Xc12Comment()->Assign(*other.FItems[size_t(i)]->Xc12Comment());
}

#pragma once
// The comments of a worksheet as the API sees them: one wrapper per comment
// of the sheet model's comment list, in the same order. Adding a comment puts
// the author's name in bold in front of the text (the regular comment font
// follows the colon), replacing a comment already at the cell; comments are
// found, read and deleted by cell or by area.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/model/Xc12DataComments5.h"

class TXc12Manager;
class TXLSComments;

class TXLSComment {
public:
    TXLSComment(TXLSComments* owner, TXc12Comment* comment)
        : FOwner(owner), FXc12Comment(comment) {}

    int32_t GetCol() const { return FXc12Comment->Col; }
    void SetCol(int32_t value) { FXc12Comment->SetCol(value); }
    int32_t GetRow() const { return FXc12Comment->Row; }
    void SetRow(int32_t value) { FXc12Comment->SetRow(value); }
    const UnicodeString& GetPlainText() const { return FXc12Comment->Text; }
    // The font runs go; the text is stored as it is.
    void SetPlainText(const UnicodeString& text);
    // The text after "author:" when the text begins so (a carriage return
    // after the colon stays); else the whole text.
    UnicodeString GetPlainTextNoAuthor() const;
    UnicodeString GetAuthor() const;
    // The author of that name in the sheet's author list, added when missing.
    void SetAuthor(const UnicodeString& name);
    bool GetVisible() const { return true; }
    TXc12Comment* Xc12Comment() const { return FXc12Comment; }
    TXLSComments* Owner() const { return FOwner; }

private:
    TXLSComments* FOwner;       // borrowed
    TXc12Comment* FXc12Comment; // borrowed from the sheet model's list
};

class TXLSComments {
public:
    // Wraps the comments the list holds already.
    TXLSComments(TXc12Manager* manager, TXc12Comments* comments);
    TXLSComments(const TXLSComments&) = delete;
    TXLSComments& operator=(const TXLSComments&) = delete;

    TXLSComment* Add(TXc12Comment* comment);
    TXLSComment* Add();
    // A comment at the cell (the one there before is deleted): with the
    // default author "author:" + CR + text, the name in the bold comment
    // font and the rest in the regular one; without, the text in the
    // regular font.
    TXLSComment* Add(int32_t col, int32_t row, const UnicodeString& text);
    // The author becomes the default for later comments too.
    TXLSComment* Add(int32_t col, int32_t row, const UnicodeString& author,
                     const UnicodeString& text);
    // The text with simple tags (those of TXLSFontRunBuilder) turned into
    // font runs over the regular comment font; the author's name goes in
    // front in bold.
    TXLSComment* AddSimpleTags(int32_t col, int32_t row, const UnicodeString& text);
    void SetAsPlainText(int32_t col, int32_t row, const UnicodeString& text) {
        Add(col, row, text);
    }
    void SetAsSimpleTags(int32_t col, int32_t row, const UnicodeString& text) {
        AddSimpleTags(col, row, text);
    }
    // Empty when the cell has no comment.
    UnicodeString GetAsPlainText(int32_t col, int32_t row) const;
    UnicodeString GetAsSimpleTags(int32_t, int32_t) const { return UnicodeString(); }

    TXLSComment* Find(int32_t col, int32_t row) const;
    int32_t FindIndex(int32_t col, int32_t row) const;
    TXLSComment* GetItems(int32_t index) const;
    int32_t Count() const {
        Sync();
        return int32_t(FItems.size());
    }
    void Delete(int32_t index);
    void Delete(int32_t col, int32_t row);
    // Every comment whose cell lies in the area, bounds included.
    void Delete(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    void Clear();
    // Appends copies of the other list's comments; nothing is cleared first.
    void Assign(const TXLSComments& other);
    void ColWidthChanged(int32_t, int32_t) {}

    const UnicodeString& GetAuthor() const { return FAuthor; }
    TXc12Comments* Xc12Comments() const { return FXc12Comments; }
    // The wrappers again after the model list changed underneath (a structure
    // edit deleted comments or a file was read).
    void Sync() const;

private:
    // Steps shared by the adds: the old comment at the cell goes, a new one
    // with a fresh note shape, the cell and the default author comes.
    TXLSComment* AddAt(int32_t col, int32_t row);

    TXc12Manager* FManager;       // borrowed
    TXc12Comments* FXc12Comments; // borrowed
    mutable std::vector<std::unique_ptr<TXLSComment>> FItems;
    UnicodeString FAuthor;
};

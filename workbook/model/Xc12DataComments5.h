#pragma once
// The cell comments (notes) of one sheet: each comment's cell, rich text
// (font runs and phonetic reading), author and the VML note shape that the
// sheet's VML drawing carries for it; and the sheet's list of authors.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/model/Xc12Common5.h"
#include "workbook/model/Xc12StyleItems5.h"
#include "workbook/model/Xc12Utils5.h"
#include "workbook/package/xpgPSimpleDOM.h"

class TXc12Comments;
class TXc12DataStyleSheet;

class TXc12Author : public TXLSStyleObject {
public:
    TXc12Author() = default;
    explicit TXc12Author(const UnicodeString& name) : Name(name) {}

    // Authors are never found by hash.
    void CalcHash() override { FHash = 0; }
    // Names equal ignoring the case of ASCII letters.
    bool Equal(const TXLSStyleObject& other) const override;

    const UnicodeString& GetName() const { return Name; }
    void SetName(const UnicodeString& value) { Name = value; }
    void Assign(const TXc12Author& source) { Name = source.Name; }
    TXc12Author* Copy() { return this; }

    UnicodeString Name;
};

class TXc12Authors : public TXLSStyleObjectList {
public:
    TXc12Author* Add() { return Add(UnicodeString()); }
    // Always a new author (no search for an existing one).
    TXc12Author* Add(const UnicodeString& name);
    // The first author whose name equals name ignoring the case of ASCII
    // letters, nullptr when none.
    TXc12Author* Find(const UnicodeString& name) const;
    TXc12Author* GetItems(int32_t index) const { return static_cast<TXc12Author*>(Get(index)); }

protected:
    void SetIsDefault() override {}
};

struct TXc12PhoneticRun {
    int32_t Sb = 0;
    int32_t Eb = 0;
    UnicodeString Text;
};

class TXc12Comment : public TXc12Data {
public:
    explicit TXc12Comment(TXc12Comments* owner) : Owner(owner) {}
    // Gives back the uses of the runs' fonts.
    ~TXc12Comment() override;
    TXc12Comment(const TXc12Comment&) = delete;
    TXc12Comment& operator=(const TXc12Comment&) = delete;

    // The first position set is kept as OrigCol / OrigRow.
    void SetCol(int32_t value);
    void SetRow(int32_t value);
    TXLSCellArea GetRef() const { return SetCellArea(Col, Row); }
    void SetAuthor(TXc12Author* author) { Author = author; }
    // While a comments part is read the author is known by its index first.
    void SetTempAuthorId(int32_t index) { TempAuthorId = index; }
    int32_t GetTempAuthorId() const { return TempAuthorId; }

    // A new zeroed run at the end (valid until the next run is added).
    TXc12FontRun* AddFontRun();
    // Replaces the runs by a copy of runs, which bring their font uses with
    // them; the uses of the runs replaced are given back.
    void AssignFontRuns(const TXc12FontRun* runs, int32_t count);
    // Empties the font runs (giving back their uses) and the phonetic
    // reading.
    void ClearFontRuns();
    int32_t Count() const { return int32_t(FontRuns.size()); }
    TXc12FontRun& GetItems(int32_t index);

    // A copy of the source, fonts and author taken from this comment's own
    // list and style sheet; the source's revision id (Uid) is not copied.
    void Assign(const TXc12Comment& source);
    // The note shape made anew from the default template, with a shape id
    // numbered across the process.
    void SetDefault();
    // Writes Col and Row into the shape's client data and moves its anchor by
    // the distance from where it stands: the first position, or the cell it
    // was last moved to. A missing shape, or one without client data, is made
    // anew from the default template first.
    void UpdateVML();

    TXc12Comments* Owner;
    int32_t Col = 0;
    int32_t Row = 0;
    int32_t OrigCol = -1;
    int32_t OrigRow = -1;
    // The cell the note shape's anchor was last moved to (-1: not moved yet,
    // the anchor stands at the first position), so that a note is moved
    // once for each change of its cell and not again at every save.
    int32_t AnchorCol = -1;
    int32_t AnchorRow = -1;
    UnicodeString Text;
    std::vector<TXc12FontRun> FontRuns; // each run holds one use of its font
    // The reading over the text: its runs and properties (written when
    // PhoneticPr.Assigned).
    std::vector<TXc12PhoneticRun> PhoneticRuns;
    TXc12PhoneticPr PhoneticPr;
    TXc12Author* Author = nullptr; // borrowed from the owner's authors
    int32_t TempAuthorId = 0;
    UnicodeString GUID;
    // What newer programs give a comment: the id of its shape (-1: none
    // given) and its revision id ("xr:uid"), both kept as read.
    int32_t ShapeId = -1;
    UnicodeString Uid;
    std::unique_ptr<TXpgDOMNode> VML; // the note shape (v:shape)
    int32_t AuthorId = 0;             // the author's position, set by the writer
    int32_t Col1 = 0, Col1Offs = 0, Row1 = 0, Row1Offs = 0;
    int32_t Col2 = 0, Col2Offs = 0, Row2 = 0, Row2Offs = 0;
    uint32_t Color = 0xFFFFE1; // fill colour, red in the high byte

private:
    void ReleaseFonts();
};

class TXc12Comments : public TXc12ObjectList<TXc12Comment> {
public:
    explicit TXc12Comments(TXc12DataStyleSheet* styles) : Styles(styles) {}
    // The comments go first: they give their font uses back through Styles.
    ~TXc12Comments() override { TXc12ObjectList::Clear(); }

    TXc12Comment* Add() { return Append(std::make_unique<TXc12Comment>(this)); }
    // The first comment at the cell, nullptr when none.
    TXc12Comment* Find(int32_t col, int32_t row) const;
    // Frees the comments and empties the authors.
    void Clear();
    // Appends copies of the source's comments (the list is not emptied), then
    // one author for every source author, in order.
    void Assign(const TXc12Comments& source);

    TXc12DataStyleSheet* Styles; // borrowed
    TXc12Authors Authors;
};

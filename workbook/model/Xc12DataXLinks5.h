#pragma once
// The external links of a workbook: the other workbooks its formulas and
// names refer to ("[1]Sheet1!A1" in a file, "[Book2.xlsx]Sheet1!A1" as typed),
// DDE conversations and OLE links. Each link holds what its externalLink part
// says: the external book (file name, sheet names, defined names and the
// cached values of its cells), the DDE link (service, topic, items with their
// cached values) or the OLE link (file name, program id, items). The reader
// fills a link from its part and the writer writes the part from the link
// at every save; markup of a part the link does not model (an extension
// list, newer elements) is kept with it and written back in its place.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/wide_string.h"
#include "workbook/model/Xc12Common5.h"

class TXpgDOMNode;

// The kind of a value a link keeps of the other side: a cell of the external
// book, or one value of a DDE item.
enum TXc12XLinkValueKind : uint8_t {
    xlvEmpty = 0,   // no value ("nil" in a DDE item)
    xlvBoolean = 1, // "b"
    xlvError = 2,   // "e"
    xlvNumber = 3,  // "n"
    xlvString = 4,  // "str"
};

// A cached value: its kind and the value as the part writes it ("1", "#N/A",
// "0.25", any text).
struct TXc12XLinkValue {
    TXc12XLinkValueKind Kind = xlvEmpty;
    UnicodeString Text;
    bool operator==(const TXc12XLinkValue&) const = default;
};

// The text a cell's "t" or a DDE value's "t" gives a kind: "b", "e", "n",
// "str"; an empty kind "nil" for a DDE value and no "t" (empty) for a cell.
UnicodeString XLinkValueKindText(TXc12XLinkValueKind kind, bool dde);
// The kind of such a text; false for a text that names no kind of a link
// value ("s", "inlineStr", anything else). No text is a number.
bool XLinkValueKindOf(UnicodeStringView text, TXc12XLinkValueKind& kind);

// Markup of a part that a link does not model, kept where it was read: the
// attributes of an element other than those the link holds (namespace
// declarations included), and child elements of unknown names, each with the
// number of modelled children that came before it in the element.
struct TXc12XLinkKept {
    struct Element {
        int32_t Slot = 0;
        // Shared by copies of the link; never changed once read.
        std::shared_ptr<const TXpgDOMNode> Node;
    };
    std::vector<std::pair<UnicodeString, UnicodeString>> Attributes;
    std::vector<Element> Elements;
    bool Empty() const { return Attributes.empty() && Elements.empty(); }
};

// A defined name of the external book as last seen there; a sheet id of -1
// is a name of the whole book.
struct TXc12XLinkDefinedName {
    UnicodeString Name;
    UnicodeString RefersTo;
    int32_t SheetId = -1;
};

struct TXc12XLinkCell {
    int32_t Col = 0;
    TXc12XLinkValue Value;
    // The cell's value metadata index; -1 for none.
    int64_t Vm = -1;
};

struct TXc12XLinkRow {
    int32_t Row = 0; // 0-based
    std::vector<TXc12XLinkCell> Cells;
};

// The cached cells of one sheet of the external book (its position in the
// sheet names).
struct TXc12XLinkSheetData {
    int32_t SheetId = 0;
    bool RefreshError = false;
    std::vector<TXc12XLinkRow> Rows;
};

struct TXc12XLinkBook {
    // The linked workbook as the link part's relationship names it
    // ("Book2.xlsx", "file:///C:/data/Book2.xlsx"); empty for no book.
    UnicodeString FileName;
    // The type of that relationship when it is not the usual link path (a
    // path another program marked as missing); empty for the usual one.
    UnicodeString FileNameType;
    std::vector<UnicodeString> SheetNames;
    // The number of sheet names the book's part listed when it was read;
    // -1 for a book a formula made. Sheets formulas name later are appended
    // to SheetNames; a read part is written with its own names only (a
    // sheet it does not list stays unknown to other programs, as in the
    // file), a new book's part with all.
    int32_t SheetNamesRead = -1;
    std::vector<TXc12XLinkDefinedName> DefinedNames;
    std::vector<TXc12XLinkSheetData> SheetDataSet;
    TXc12XLinkKept Kept;
};

struct TXc12XLinkDdeItem {
    UnicodeString Name = u"0";
    bool Ole = false;
    bool Advise = false;
    bool PreferPic = false;
    // The cached values, rows by columns, when the item has them.
    bool HasValues = false;
    int32_t Rows = 1;
    int32_t Cols = 1;
    std::vector<TXc12XLinkValue> Values;
};

struct TXc12XLinkDde {
    UnicodeString DdeService;
    UnicodeString DdeTopic;
    std::vector<TXc12XLinkDdeItem> Items;
    TXc12XLinkKept Kept;
    // A link that was read or made as a DDE link, with items or not.
    bool Present() const { return !Items.empty() || !DdeService.empty() || !DdeTopic.empty(); }
};

struct TXc12XLinkOleItem {
    UnicodeString Name;
    bool Icon = false;
    bool Advise = false;
    bool PreferPic = false;
    // An item read inside an mc:AlternateContent (a newer form with its
    // cached values, and a plain item for older readers): the block as
    // read, written back whole in the item's place; the fields above are
    // those of the item it holds. None for a plain item.
    std::shared_ptr<const TXpgDOMNode> Alternate;
};

struct TXc12XLinkOle {
    // The linked file as the link part's relationship names it.
    UnicodeString FileName;
    UnicodeString FileNameType; // as for the book
    UnicodeString ProgId;
    std::vector<TXc12XLinkOleItem> Items;
    TXc12XLinkKept Kept;
    bool Present() const { return !Items.empty() || !FileName.empty() || !ProgId.empty(); }
};

// A relationship of a link part that the link does not model (one a kept
// element names), written back under its id.
struct TXc12XLinkRelationship {
    UnicodeString Id;
    UnicodeString Type;
    UnicodeString Target;
    bool External = true;
};

class TXc12DataXLink {
public:
    void Assign(const TXc12DataXLink& source) { *this = source; }

    // The book's file name without its folder (after the last "/" or "\"),
    // and the folder before it (empty for a workbook beside this one).
    UnicodeString FileName() const;
    UnicodeString Folder() const;
    // Whether a book as a formula names it ("Book2.xlsx", or with a folder)
    // is this link's, ignoring case; a name without a folder matches the
    // file name alone.
    bool Names(UnicodeStringView book) const;
    // The external book's sheet of that name ignoring case; -1 when none.
    int32_t FindSheet(UnicodeStringView name) const;

    TXc12XLinkBook ExternalBook;
    TXc12XLinkDde DdeLink;
    TXc12XLinkOle OleLink;
    // The root element's markup that the link does not model.
    TXc12XLinkKept Kept;
    std::vector<TXc12XLinkRelationship> KeptRelationships;
    // The workbook's relationship id of the link's part in the package last
    // read or written; empty for a link a formula made since.
    UnicodeString RId;
    // The part's name in the package it was read from ("xl/externalLinks/
    // externalLink1.xml"); parts it owned are kept under that name.
    UnicodeString ReadPartName;
};
using TXc12DataXLinks = TXc12ObjectList<TXc12DataXLink>;

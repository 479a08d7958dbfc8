/*
 * Keeps the comments of a sheet together with what they depend on: uses of fonts in the style
 * sheet, authors in the owning list, and a VML note shape. A comment reaches the style sheet
 * through its owner, so font uses can be taken or given back only while both exist. Copying a
 * comment into another list finds fonts and author anew there instead of sharing the source's.
 * UpdateVML brings the note shape in line with the comment's cell and remembers where the anchor
 * now stands, so calling it again without a move changes nothing.
 */
#include "workbook/model/Xc12DataComments5.h"

#include <atomic>

#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace {

// Numbers the default note shapes of every comment of the process.
std::atomic<int32_t> gNoteShapeCounter{0};

// The default note shape; "%d" takes the shape number.
const char16_t kNoteTemplate[] =
    u"<v:shape id=\"vodka_%d\" type=\"#_x0000_t202\" "
    u"style=\"position:absolute;width:120pt;height:59.25pt;visibility:hidden\" "
    u"fillcolor=\"#ffffe1\" o:insetmode=\"auto\">"
    u"<v:fill color2=\"#ffffe1\"/>"
    u"<v:shadow on=\"t\" color=\"black\" obscured=\"t\"/>"
    u"<v:path o:connecttype=\"none\"/>"
    u"<v:textbox style=\"mso-direction-alt:auto\"><div style=\"text-align:left\"></div>"
    u"</v:textbox>"
    u"<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/>"
    u"<x:AutoFill>False</x:AutoFill><x:Row>1</x:Row><x:Column>1</x:Column></x:ClientData>"
    u"</v:shape>";

// The first child whose name, without its prefix, is the given one: note
// shapes written by other programs name the VML and Excel namespaces with
// prefixes of their own ("ns2:ClientData").
TXpgDOMNode* ChildByLocalName(TXpgDOMNode& node, UnicodeStringView name) {
    // Only direct children are searched. For "ns2:ClientData" the colon is at 3 and the name
    // compared starts at 4; a name without a colon is compared whole.
    for (int i = 0; i < node.Count(); ++i) {
        TXpgDOMNode* child = node.GetItems(i);
        const UnicodeString& qname = child->FQName;
        const size_t colon = qname.find(u':');
        if ((colon == UnicodeString::npos ? UnicodeStringView(qname)
                                          : UnicodeStringView(qname).substr(colon + 1)) == name)
            return child;
    }
    return nullptr;
}

// Null when the comment has no owner or the owner has no style sheet; callers then leave fonts
// alone.
TXc12XFEditor* EditorOf(const TXc12Comments* owner) {
    return owner && owner->Styles ? &owner->Styles->XFEditor() : nullptr;
}

// Blanks and tabs at both ends removed.
UnicodeString TrimBlanks(const UnicodeString& text) {
    size_t first = text.find_first_not_of(u" \t\r\n");
    // Text of blanks alone has no first character to keep, and substr would throw for a start of
    // npos.
    if (first == UnicodeString::npos) return UnicodeString();
    size_t last = text.find_last_not_of(u" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

bool TXc12Author::Equal(const TXLSStyleObject& other) const {
    // The cast gives null for a style object of another class, which then counts as not equal.
    auto* author = dynamic_cast<const TXc12Author*>(&other);
    return author && SameTextAscii(Name, author->Name);
}

TXc12Author* TXc12Authors::Add(const UnicodeString& name) {
    auto* author = new TXc12Author(name);
    author->FOwner = this;
    // The base class is named because the Add methods of this class hide its Add.
    TIndexObjectList::Add(author);
    return author;
}

TXc12Author* TXc12Authors::Find(const UnicodeString& name) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (SameTextAscii(GetItems(i)->Name, name)) return GetItems(i);
    return nullptr;
}

// ---- comments ----------------------------------------------------------------------------

TXc12Comment::~TXc12Comment() {
    ReleaseFonts();
}

// Gives the uses back but leaves the runs in place, so a caller must empty or replace FontRuns
// straight afterwards, or the same uses would be given back twice.
void TXc12Comment::ReleaseFonts() {
    if (TXc12XFEditor* editor = EditorOf(Owner))
        editor->FreeFonts(FontRuns.data(), int32_t(FontRuns.size()));
}

void TXc12Comment::SetCol(int32_t value) {
    Col = value;
    // OrigCol starts at -1, so only the first call sets it. After SetCol(2) and SetCol(5), Col is
    // 5 and OrigCol still 2, which gives UpdateVML the distance to move.
    if (OrigCol < 0) OrigCol = value;
}

void TXc12Comment::SetRow(int32_t value) {
    Row = value;
    if (OrigRow < 0) OrigRow = value;
}

TXc12FontRun* TXc12Comment::AddFontRun() {
    FontRuns.emplace_back();
    return &FontRuns.back();
}

void TXc12Comment::AssignFontRuns(const TXc12FontRun* runs, int32_t count) {
    ReleaseFonts();
    // The runs must not point into this comment's own FontRuns, since a vector cannot be assigned
    // from its own elements. A negative count is taken as zero.
    FontRuns.assign(runs, runs + (count > 0 ? count : 0));
}

void TXc12Comment::ClearFontRuns() {
    ReleaseFonts();
    FontRuns.clear();
    PhoneticRuns.clear();
    PhoneticPr.Clear();
}

TXc12FontRun& TXc12Comment::GetItems(int32_t index) {
    if (index < 0 || index >= Count()) Xc12RaiseListIndex(index);
    return FontRuns[size_t(index)];
}

void TXc12Comment::Assign(const TXc12Comment& source) {
    if (&source == this) return;
    Col = source.Col;
    Row = source.Row;
    OrigCol = source.OrigCol;
    OrigRow = source.OrigRow;
    AnchorCol = source.AnchorCol;
    AnchorRow = source.AnchorRow;
    Text = source.Text;
    ReleaseFonts();
    FontRuns.clear();
    TXc12XFEditor* editor = EditorOf(Owner);
    for (const TXc12FontRun& run : source.FontRuns) {
        TXc12FontRun copy;
        copy.Index = run.Index;
        // The copy's font comes from this comment's style sheet, as the source's may belong to
        // another one. Without an editor the run keeps its index but gets no font.
        if (run.Font && editor) copy.Font = editor->UseRequiredFont(*run.Font);
        FontRuns.push_back(copy);
    }
    PhoneticRuns = source.PhoneticRuns;
    PhoneticPr = source.PhoneticPr;
    Author = nullptr;
    if (source.Author) {
        // Within one list the author can be shared. Otherwise it is looked up by name in this
        // owner's list and added if missing, because a pointer into the source's list would dangle
        // once that list is gone. Without an owner to hold it, a comment from another list loses
        // its author.
        if (source.Owner == Owner)
            Author = source.Author;
        else if (Owner) {
            Author = Owner->Authors.Find(source.Author->Name);
            if (!Author) Author = Owner->Authors.Add(source.Author->Name);
        }
    }
    GUID = source.GUID;
    ShapeId = source.ShapeId;
    // A revision id names one comment: the copy goes without one.
    Uid.clear();
    VML = source.VML ? source.VML->Clone() : nullptr;
    // The cloned shape is the root of its own tree, held by this comment alone.
    if (VML) VML->FParent = nullptr;
    AuthorId = source.AuthorId;
    Col1 = source.Col1;
    Col1Offs = source.Col1Offs;
    Row1 = source.Row1;
    Row1Offs = source.Row1Offs;
    Col2 = source.Col2;
    Col2Offs = source.Col2Offs;
    Row2 = source.Row2;
    Row2Offs = source.Row2Offs;
    Color = source.Color;
}

void TXc12Comment::SetDefault() {
    VML.reset();
    // The increment is atomic and gives the new value, so the first default shape of the process
    // is number 1 and two threads never get the same number.
    int32_t number = ++gNoteShapeCounter;
    UnicodeString text = kNoteTemplate;
    size_t at = text.find(u"%d");
    text.replace(at, 2, XLSIntToStr(number));
    TXpgSimpleDOM dom;
    dom.LoadFromString(text);
    // The DOM is local, so the shape is detached from it to outlive this method; its parent
    // pointer is cleared because that node goes with the DOM.
    VML = dom.Root()->Detach(0);
    VML->FParent = nullptr;
}

void TXc12Comment::UpdateVML() {
    TXpgDOMNode* clientData = VML ? ChildByLocalName(*VML, u"ClientData") : nullptr;
    if (!clientData) {
        SetDefault();
        // The default template spells the prefix as "x:". It has no Anchor child, so for a shape
        // just made the method ends at the anchor test below, after writing Column and Row.
        clientData = VML->Find(u"x:ClientData", true);
    }
    if (TXpgDOMNode* node = ChildByLocalName(*clientData, u"Column")) node->SetAsInteger(Col);
    if (TXpgDOMNode* node = ChildByLocalName(*clientData, u"Row")) node->SetAsInteger(Row);
    // The anchor is moved from where it stands: the first position, or the
    // cell it was last moved to.
    const int32_t fromCol = AnchorCol >= 0 ? AnchorCol : OrigCol;
    const int32_t fromRow = AnchorRow >= 0 ? AnchorRow : OrigRow;
    // Without a known starting cell there is no distance to move by, so the anchor stays.
    int32_t deltaCol = fromCol < 0 ? 0 : Col - fromCol;
    int32_t deltaRow = fromRow < 0 ? 0 : Row - fromRow;
    if (deltaCol == 0 && deltaRow == 0) return;
    TXpgDOMNode* anchor = ChildByLocalName(*clientData, u"Anchor");
    if (!anchor) return;
    std::vector<UnicodeString> values;
    UnicodeString rest = anchor->FContent;
    for (;;) {
        size_t comma = rest.find(u',');
        values.push_back(TrimBlanks(rest.substr(0, comma)));
        if (comma == UnicodeString::npos) break;
        rest.erase(0, comma + 1);
    }
    // An anchor is eight numbers: column, offset, row and offset for the top left corner, then the
    // same for the bottom right. Any other count is left untouched, and AnchorCol and AnchorRow
    // stay as they were.
    if (values.size() != 8) return;
    auto shift = [&values](size_t index, int32_t delta) {
        int32_t value = 0;
        // A value that is not a number counts as 0, so it becomes the distance itself.
        if (!XmlTryStrToInt(values[index], value)) value = 0;
        values[index] = XLSIntToStr(int64_t(value) + delta);
    };
    // Both corners move by the same distance, which keeps the note's size; the offsets at odd
    // positions stay. Moving from column 1 to 4 turns "2,15,0,2,4,15,4,1" into
    // "5,15,0,2,7,15,4,1".
    shift(0, deltaCol);
    shift(4, deltaCol);
    shift(2, deltaRow);
    shift(6, deltaRow);
    UnicodeString joined;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) joined += u',';
        joined += values[i];
    }
    anchor->FContent = joined;
    // The next call measures from this cell. Without this, every save would add the same distance
    // again.
    AnchorCol = Col;
    AnchorRow = Row;
}

TXc12Comment* TXc12Comments::Find(int32_t col, int32_t row) const {
    for (const auto& comment : FItems)
        if (comment->Col == col && comment->Row == row) return comment.get();
    return nullptr;
}

void TXc12Comments::Clear() {
    // The comments go before the authors because they hold borrowed pointers to them.
    TXc12ObjectList::Clear();
    Authors.Clear();
}

void TXc12Comments::Assign(const TXc12Comments& source) {
    if (&source == this) return;
    // Add makes this list the owner before Assign runs, so fonts are taken from this list's Styles
    // and authors from its Authors.
    for (const auto& comment : source.FItems)
        Add()->Assign(*comment);
    for (int32_t i = 0; i < source.Authors.Count(); ++i)
        Authors.Add(source.Authors.GetItems(i)->Name);
}

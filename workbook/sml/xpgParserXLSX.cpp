// The SpreadsheetML part documents, their root and the enumeration registry.
#include "workbook/sml/xpgParserXLSX.h"

#include <unordered_map>

namespace xpgParserXLSX {

using namespace xpgPElement;

const TXpgUnit kUnit{.name = "xpgParserXLSX", .mainNs = xnsSml, .quietLeaves = true};

// ---- enumeration registry ---------------------------------------------------------

namespace {

// Changes only a to z, independent of the locale. Registry keys and looked-up names both pass
// through here, which is what makes the lookup ignore case.
UnicodeString Upper(UnicodeStringView text) {
    UnicodeString out(text);
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    return out;
}

const std::unordered_map<UnicodeString, int>& Registry() {
    static const std::unordered_map<UnicodeString, int> registry = [] {
        std::unordered_map<UnicodeString, int> map;
        for (const TXpgEnum* e : AllEnums) {
            // Widens the prefix character by character, which is enough for plain ASCII.
            UnicodeString prefix(e->prefix, e->prefix + std::char_traits<char>::length(e->prefix));
            // The index in the type's text table is the ordinal, so the third text is stored with
            // 2. emplace keeps an existing entry: if two types yield the same key, the earlier one
            // in AllEnums wins.
            for (uint16_t i = 0; i < e->count; ++i)
                map.emplace(Upper(prefix + UnicodeString(e->texts[i])), i);
        }
        return map;
    }();
    return registry;
}

} // namespace

void TXPGBase::AddEnums() {
    Registry();
}

int TXPGBase::StrToEnum(const UnicodeString& text) {
    const auto& registry = Registry();
    auto it = registry.find(Upper(text));
    // An unknown name gives 0, which is also the ordinal of a type's first value, so a caller
    // cannot tell the two apart.
    return it == registry.end() ? 0 : it->second;
}

// ---- the root ---------------------------------------------------------------------------

TXpgElement* T__ROOT__::HandleElement(TXpgElementReader& reader) {
    // The root element's namespace declarations and prefixed attributes, as
    // name="value" lines; its other attributes are the part's own.
    XpgKeepRootAttributes(reader, FRootAttributes);
    return TXPGBase::HandleElement(reader);
}

namespace {

// The part object of a root class, or nullptr.
TXpgElement* PartOf(T__ROOT__& root, const TXpgClass* cls) {
    // Searches the root's child table and compares class descriptors by address, so cls must be
    // the descriptor the part itself returns from Class(). A null cls matches nothing.
    const TXpgClass& c = root.Class();
    for (uint16_t i = 0; i < c.childCount; ++i) {
        TXpgElement* part = c.children[i].element(root, false);
        if (&part->Class() == cls) return part;
    }
    return nullptr;
}

} // namespace

int T__ROOT__::CheckAssigned() {
    FAssigneds = 0;
    // Only the part chosen by FCurrWriteClass is checked; the marks of the other parts are left as
    // they were. With no matching part the sum is 0.
    TXpgElement* part = PartOf(*this, FCurrWriteClass);
    int sum = part ? part->CheckAssigned() : 0;
    if (sum > 0) FAssigneds = xaElements;
    return sum;
}

void T__ROOT__::Write(TXpgWriteXML& writer) {
    TXpgElement* part = PartOf(*this, FCurrWriteClass);
    if (!part) return;
    XpgWriteRootAttributes(writer, FRootAttributes, part->Class(), kUnit.mainNs);
    // PartOf returns the object but not its table entry, so the table is walked again for the
    // qualified name of the tag.
    const TXpgClass& c = Class();
    for (uint16_t i = 0; i < c.childCount; ++i)
        if (c.children[i].element(*this, false) == part) {
            // The part's root element is written even when the part holds
            // nothing, so the part is well-formed XML.
            WriteChild(writer, c.children[i].name.qname, *part, false);
            return;
        }
}

void T__ROOT__::Clear() {
    FRootAttributes.Clear();
    TXPGBase::Clear();
}

void TCT_Rst::Write(TXpgWriteXML& writer) {
    // Plain text, or neither text nor runs, takes the table-driven way. Runs without plain text
    // are written by hand below, in the order r, rPh, phoneticPr.
    if (!_FT.empty() || FRXpgList.Count() == 0) {
        TXPGBase::Write(writer);
        return;
    }
    // A text made of runs: no empty plain text before them.
    FRXpgList.Write(writer, u"r");
    FRPhXpgList.Write(writer, u"rPh");
    if (FPhoneticPr.Assigned()) WriteChild(writer, u"phoneticPr", FPhoneticPr, false);
}

int TCT_BooleanProperty::CheckAssigned() {
    const int assigned = TXPGBase::CheckAssigned();
    // A property stated as false has the default value, which the base count passes over as 0.
    // Returning 1 makes the enclosing element count it, so an explicit "off" is not lost on
    // writing.
    if (assigned > 0 || !FStated) return assigned;
    FAssigneds = xaAttributes; // val="0"
    return 1;
}

void TCT_BooleanProperty::Clear() {
    // If this stayed set, a cleared property would still count as 1 and be written as an explicit
    // "off".
    FStated = false;
    TXPGBase::Clear();
}

int TCT_UnderlineProperty::CheckAssigned() {
    const int assigned = TXPGBase::CheckAssigned();
    // As with the boolean property, an underline explicitly stated as none has to count although
    // its value is the default.
    if (assigned > 0 || !FStated) return assigned;
    FAssigneds = xaAttributes; // val="none"
    return 1;
}

void TCT_UnderlineProperty::Clear() {
    FStated = false;
    TXPGBase::Clear();
}

void TCT_CellFormula::Clear() {
    // Keeps the formula text across the base Clear; TCT_Cell::Clear is where it is dropped.
    UnicodeString text = std::move(FContent);
    TXPGBase::Clear();
    FContent = std::move(text);
}

void TCT_Cell::Clear() {
    // The formula's own Clear puts its text back, so the cell empties it here; otherwise a cleared
    // cell would keep its old formula.
    FF.FContent.clear();
    TXPGBase::Clear();
}

void TCT_SheetData::Write(TXpgWriteXML& writer) {
    // A handler replaces the tree's rows entirely: while one is set, rows held in this object are
    // not written.
    if (FOnWriteRows)
        FOnWriteRows(writer);
    else
        TXPGBase::Write(writer);
}

int TCT_Comment::CheckAssigned() {
    const int assigned = TXPGBase::CheckAssigned();
    // A note is written with its text, even an empty one: the element requires it.
    if (assigned > 0) FAssigneds |= xaElements;
    return assigned;
}

void TCT_Comment::Write(TXpgWriteXML& writer) {
    // The base Write would pass over an unassigned text, so that case writes the required element
    // directly. It belongs with the xaElements mark set in CheckAssigned, which announces a child
    // even when the text is empty.
    if (FText.Assigned())
        TXPGBase::Write(writer);
    else
        WriteChild(writer, u"text", FText, true);
}

void TCT_DataBar::Write(TXpgWriteXML& writer) {
    // Without any cfvo nothing is written, not even the color. Otherwise the cfvo elements go
    // first, as the schema's sequence demands.
    if (FCfvoXpgList.Count() == 0) return;
    FCfvoXpgList.Write(writer, u"cfvo");
    WriteChild(writer, u"color", FColor, false);
}

// ---- the document ------------------------------------------------------------------------

TXPGDocXLSX::TXPGDocXLSX() : FRoot(this), FReader(&FErrors, &FRoot, kUnit.mainNs) {}

TXPGDocXLSX::~TXPGDocXLSX() = default;

void TXPGDocXLSX::LoadFromStream(TStream& stream) {
    FReader.Reset(&FRoot);
    FReader.LoadFromStream(stream);
}

void TXPGDocXLSX::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::fmOpenRead);
    LoadFromStream(file);
}

void TXPGDocXLSX::SaveToStream(TStream& stream, const TXpgClass& rootClass) {
    FWriter.SaveToStream(stream);
    // Must be set before the next two calls, as both find their part through it; with the class of
    // an earlier save they would check and write that part again.
    FRoot.FCurrWriteClass = &rootClass;
    FRoot.CheckAssigned();
    FRoot.Write(FWriter);
}

} // namespace xpgParserXLSX

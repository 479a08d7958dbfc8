#pragma once
// The element runtime under the generated markup units (SpreadsheetML,
// DrawingML, the application properties). An element class is described once,
// in a definition file, by tables of its attributes and children; the
// generator (xpgPElements.py) turns the file into C++ classes with the fields
// named after the markup, and the shared code here reads, counts, clears and
// writes every class from those tables. See workbook/sml/README.md.
//
// Reading resolves prefixes to namespaces: an element or attribute is known
// by its namespace and local name, whatever prefix a file binds, and a name
// is taken only when a hash hit is confirmed by comparing the name. Unknown
// elements are reported and skipped with everything inside them; of an
// mc:AlternateContent only the mc:Fallback is read, into the element that
// encloses it, unless that element keeps such blocks whole
// (AlternateContents: the worksheet's form controls and OLE objects, the
// drawing's copies of controls), where they stand; content of an element
// class that keeps its content (the extension entries of an extLst) is kept
// as written and written back.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/wide_string.h"
#include "workbook/package/xpgPLists.h"
#include "workbook/package/xpgPNames.h"
#include "workbook/package/xpgPUtils.h"
#include "workbook/package/xpgPXML.h"

namespace xpgPElement {

class TXpgElement;
class TXpgDocBase;
class TXpgElementReader;
class TXpgAlternateContents;
class TXpgObjectListBase;
struct TXpgClass;

// ---- names -------------------------------------------------------------------

// The namespaces the markup units know. Files may bind any prefix to them;
// the transitional and the strict URI of a namespace give the same id.
enum TXpgNs : uint8_t {
    xnsNone = 0, // no namespace (an unprefixed attribute)
    xnsOther,    // a namespace no unit knows
    xnsXml,      // the XML namespace ("xml:space")
    xnsR,        // relationships
    xnsMc,       // markup compatibility
    xnsSml,      // SpreadsheetML main
    xnsA,        // DrawingML main
    xnsXdr,      // spreadsheet drawing
    xnsCdr,      // chart drawing
    xnsC,        // chart
    xnsPic,      // picture
    xnsEp,       // extended (application) properties
    xnsVt,       // variant types of document properties
    xnsXr,       // revision ids newer programs give ("xr:uid" of a comment)
    xnsCount
};

// The id of a namespace URI; xnsOther when no unit knows it.
uint8_t XpgNamespaceOfUri(std::string_view uri);
// The namespace a prefix conventionally stands for ("r", "mc", "x", "a",
// "xdr", "vt"...), used for a prefix that a file uses without declaring it;
// xnsOther for any other prefix. "xml" is always the XML namespace.
uint8_t XpgNamespaceOfPrefix(std::string_view prefix);
// The URI written for a namespace id (the transitional form); empty for
// xnsNone and xnsOther.
const char* XpgNamespaceUri(uint8_t ns);

// The hash the dispatch tables are keyed on: the RS hash of the package
// readers (xpgPNames.h) over the bytes of a local name, computed at compile
// time for the tables and at run time for the names read. Every hit is
// confirmed by comparing the name itself.
constexpr uint32_t XpgNameHash(std::string_view name) {
    return XpgHashB(name);
}

// The name of an attribute or child in a class table: the local name it is
// matched on (with its namespace) and the qualified name it is written with.
struct TXpgElementName {
    const char* local;
    const char16_t* qname;
    uint32_t hash;
    uint8_t ns;
    uint8_t length;
};

constexpr uint8_t XpgLength(const char* s) {
    uint8_t n = 0;
    while (s[n])
        ++n;
    return n;
}
constexpr TXpgElementName XpgN(uint8_t ns, const char* local, const char16_t* qname) {
    return TXpgElementName{local, qname, XpgNameHash(local), ns, XpgLength(local)};
}

// ---- enumerations ------------------------------------------------------------

// One enumeration type: its XML texts in ordinal order. Values are looked up
// within their own type only.
struct TXpgEnum {
    const char* name;   // "TST_CellType"
    const char* prefix; // "stct"
    const char16_t* const* texts;
    uint16_t count;
    bool rawKeys; // registry keys keep the text unchanged (no capital letter)

    // The ordinal of a text, compared without regard to ASCII case; -1 when
    // the text is no value of this type.
    int Find(UnicodeStringView text) const;
    // The text of an ordinal; empty past the end of the type.
    UnicodeStringView Text(unsigned ordinal) const;
};

// ---- value and attribute tables ------------------------------------------------

// A DrawingML value that is either a number or the name of a geometry guide
// (a coordinate or an angle of a custom geometry).
struct TXpgAdjValue {
    UnicodeString Val2; // the guide name, when nVal is 1
    int32_t nVal = -1;  // 0 a number, 1 a guide name, anything else not set
    int32_t Val1 = 0;   // the number, when nVal is 0

    bool operator==(const TXpgAdjValue&) const = default;
};
// A decimal 32-bit integer gives a number, any other non-empty text a guide
// name; an empty text leaves the value as it was.
void XpgReadAdjValue(UnicodeStringView text, TXpgAdjValue& value);
// The number in decimal, the guide name, or an empty text when not set.
UnicodeString XpgWriteAdjValue(const TXpgAdjValue& value);

enum TXpgValueType : uint8_t {
    xvtString,   // UnicodeString
    xvtInt,      // int32_t, decimal; text that is no integer gives 0
    xvtBool,     // bool: "true", "1", "t" in any case are true, anything else false
    xvtBoolLeaf, // bool: "false", "0", "f" in any case are false, anything else true
    xvtDouble,   // double, "." as decimal separator; text that is no number gives 0
    xvtEnum8,    // uint8_t ordinal of an enumeration
    xvtEnum16,   // uint16_t ordinal of an enumeration
    xvtHex,      // int32_t written and read as hexadecimal digits
    xvtList,     // TStringXpgList, space-separated
    xvtDate,     // TDateTime (double), ISO 8601 text
    xvtAdj,      // TXpgAdjValue: a number or a guide name
};

// A member of a generated class, as a pointer to member of the element base.
union TXpgMember {
    UnicodeString TXpgElement::*s;
    int32_t TXpgElement::*i;
    bool TXpgElement::*b;
    double TXpgElement::*d;
    uint8_t TXpgElement::*e8;
    uint16_t TXpgElement::*e16;
    TStringXpgList TXpgElement::*l;
    TXpgAdjValue TXpgElement::*u;
};

enum : uint8_t {
    xafRequired = 1,      // always written, whatever its value
    xafCountAlways = 2,   // always counted as set
    xafAnyNamespace = 4,  // matched on its local name in any namespace
    xafEntryValue = 8,    // set to its entry value when its element is met
    xafNoCount = 16,      // never makes its element count as set
    xafStaysOnClear = 32, // Clear leaves it as it is
};

struct TXpgAttrDef {
    TXpgElementName name;
    TXpgValueType type;
    uint8_t flags;
    uint8_t digits; // hexadecimal: at least this many digits
    const TXpgEnum* enumType;
    TXpgMember member;
    bool TXpgElement::*
        setFlag;  // when given: set on reading, and alone says whether the value is set
    double init;  // the initial (not set) value: Clear restores it, counting compares with it
    double omit;  // an optional attribute is written when its value differs from this
    double entry; // with xafEntryValue
};

// ---- child tables ----------------------------------------------------------------

enum TXpgChildKind : uint8_t {
    xckSingle,   // a child object created with its parent (a member by value)
    xckLazy,     // a child object created when met or asked for (Create_)
    xckList,     // a repeated child: an owning list of objects
    xckText,     // a child of simple content kept as a text member
    xckTextList, // a repeated child of simple content kept in a string list
    xckStream,   // a repeated child passed through one reusable item and events
    xckGroup,    // an element group: its members are children of the holder
    xckValue,    // a child of simple content kept as a typed value
};

enum : uint16_t {
    xcfClearOnRead = 1, // the child object is cleared when its element is met
    xcfWriteAlways = 2, // written with start and end tag even when it holds nothing
    xcfNoWrite = 4,     // read and kept, never written
    xcfTrim = 8,        // text: blanks at both ends removed unless the tag has xml:space
    xcfSpacePreserve =
        16, // text: written with xml:space="preserve" when it starts or ends with a blank
    xcfWriteEmpty = 32,       // text: an empty element when the text is empty
    xcfStreamBeginEnd = 64,   // stream: every item with start and end tag
    xcfStreamEvery = 128,     // stream: every delivered item written, set or not
    xcfClearBeforePull = 256, // stream: the item cleared before each call of the write event
    xcfClearAfterWrite = 512, // stream: the item cleared after each written item
    xcfClearAfterRead = 1024, // stream: the item cleared after its read event
    xcfCountAsk = 2048,   // stream: counts 1 when the write event, asked without an item, has items
    xcfCountEvent = 4096, // stream: counts 1 when the write event is set
    xcfCountAlways = 8192, // stream: always counts 1
    // Always written: as the child (start and end tag) when it is there and
    // set, otherwise as an empty element without attributes.
    xcfWriteEmptyAbsent = 16384,
};

using TXpgNotifyEvent = std::function<void(TXpgElement* sender)>;
using TXpgWriteEvent = std::function<void(TXpgElement* sender, bool& writeElement)>;

struct TXpgChildDef {
    TXpgElementName name;
    TXpgChildKind kind;
    uint16_t flags;
    // A value child: its value like an attribute's; a text list: the type
    // of its items (xvtString, xvtInt for 32-bit unsigned items, xvtDouble,
    // xvtDate, xvtBool).
    const TXpgAttrDef* value;
    TXpgValueType itemType;
    // The child object (single, stream item, group); for a lazy child the
    // object when present, or a new one when create is true.
    TXpgElement* (*element)(TXpgElement& owner, bool create);
    TXpgObjectListBase* (*list)(TXpgElement& owner);
    UnicodeString TXpgElement::*text;
    TBaseXpgList* (*texts)(TXpgElement& owner);
    TXpgNotifyEvent* (*readEvent)(TXpgElement& owner);
    TXpgWriteEvent* (*writeEvent)(TXpgElement& owner);
    void (*free)(TXpgElement& owner); // lazy: frees the child
    const TXpgClass& (*childClass)(); // the class of an object child
};

// Content an element keeps as it was written: the UTF-8 markup inside it and
// the namespace declarations its prefixes need where it is written again.
struct TXpgKeptXml {
    std::string FXml;
    std::vector<std::pair<std::string, std::string>> FNamespaces; // prefix, URI

    bool Empty() const { return FXml.empty(); }
    void Clear() {
        FXml.clear();
        FNamespaces.clear();
    }
};

enum : uint8_t {
    xclAlwaysAssigned = 1, // counts at least 1 (written even when nothing is set)
    xclContent = 2,        // has text content of its own
    xclKeep = 4,           // keeps its content as written
    xclStreams = 8,        // has stream children (its AfterTag fires their read events)
    xclNoAssign = 16,      // Assign copies nothing
    // Attributes the class does not take are passed over without a report.
    xclQuietAttributes = 32,
    // Only the element's first attribute is looked at (reported when the
    // class does not take it); the others are passed over without a report.
    xclFirstAttribute = 64,
    // Always holds one attribute, whatever is set: counted as xaAttributes
    // and 1 beside its children's counts.
    xclAlwaysAttribute = 128,
};

struct TXpgClass {
    const char* name;
    const TXpgAttrDef* attrs;
    uint16_t attrCount;
    const TXpgChildDef* children;
    uint16_t childCount;
    uint8_t flags;
    UnicodeString TXpgElement::*content;
    TXpgKeptXml TXpgElement::*kept;
    int elementCount;   // the child element kinds of the markup type
    int attributeCount; // its attribute kinds
};

// ---- the attributes of a start tag ---------------------------------------------

// The attributes of the tag being read, with their namespaces resolved;
// namespace declarations and markup-compatibility attributes are left out.
class TXpgTagAttributes {
public:
    struct Entry {
        uint8_t ns;
        std::string_view local;
        uint32_t hash;
        int index; // in the reader's attribute list
        // In a namespace the file declares ignorable: read by a class that
        // knows the attribute, passed over without a report by the others.
        bool ignorable = false;
    };

    int Count() const { return int(FEntries.size()); }
    uint8_t Ns(int i) const { return FEntries[size_t(i)].ns; }
    std::string_view Local(int i) const { return FEntries[size_t(i)].local; }
    bool Ignorable(int i) const { return FEntries[size_t(i)].ignorable; }
    // The decoded value.
    const UnicodeString& Value(int i) const;
    // The name as written, prefix included.
    const UnicodeString& QName(int i) const;
    bool Matches(int i, const TXpgElementName& name) const;
    // The decoded value of the attribute with that name, or nullptr.
    const UnicodeString* Find(uint8_t ns, std::string_view local) const;

    void Clear() { FEntries.clear(); }
    void Add(const Entry& entry) { FEntries.push_back(entry); }
    void Bind(TXpgXMLAttributeList* list) { FList = list; }

private:
    std::vector<Entry> FEntries;
    TXpgXMLAttributeList* FList = nullptr;
};

// ---- documents, elements, lists -------------------------------------------------

// What a markup unit decides for all its classes.
struct TXpgUnit {
    const char* name;
    uint8_t mainNs; // unprefixed element names of the unit's tables are in it;
                    // elements read without any namespace are taken as in it
    // An attribute text that is no value of its enumeration is reported
    // (xemUnknownValue) before it reads as not set.
    bool reportsUnknownValues = false;
    // A class without children takes the elements inside its element
    // without a report (they are skipped), and one without attributes the
    // attributes of its element.
    bool quietLeaves = false;
    // Assign merges instead of replacing: on-demand children the source
    // lacks stay as they are, and list items are appended to the target's.
    bool mergesOnAssign = false;
};

// The document that owns an element tree: its error sink and its unit.
class TXpgDocBase {
public:
    explicit TXpgDocBase(const TXpgUnit& unit) : FUnit(&unit) {}
    virtual ~TXpgDocBase() = default;
    TXpgDocBase(const TXpgDocBase&) = delete;
    TXpgDocBase& operator=(const TXpgDocBase&) = delete;

    TXpgPErrors FErrors;
    const TXpgUnit* FUnit;
};

// The base of every generated element class.
class TXpgElement {
public:
    explicit TXpgElement(TXpgDocBase* owner) : FOwner(owner) {}
    virtual ~TXpgElement() = default;
    TXpgElement(const TXpgElement&) = delete;
    TXpgElement& operator=(const TXpgElement&) = delete;

    virtual const TXpgClass& Class() const = 0;

    // Rewrites FAssigneds from the values (this drops xaRead) and returns how
    // much is set: the children's counts, the attributes that differ from
    // their initial values, 1 for own content.
    virtual int CheckAssigned();
    // The object that takes the child element the reader stands on, or
    // nullptr when the element is to be skipped with its content (unknown
    // elements are reported first; texts of simple children are stored).
    virtual TXpgElement* HandleElement(TXpgElementReader& reader);
    virtual void AssignAttributes(const TXpgTagAttributes& attributes);
    // After the end of every child element: fires the read events of the
    // stream items that were read.
    virtual void AfterTag();
    // Every value back to its initial value, every list emptied, every child
    // cleared; events are kept.
    virtual void Clear();
    // The children, in the order of the markup, never the element's own tag.
    virtual void Write(TXpgWriteXML& writer);
    // The attributes onto the writer's pending attributes: the required ones
    // always, the others when they differ from their initial values.
    virtual void WriteAttributes(TXpgWriteXML& writer);

    // Makes this element a copy of another of the same class: every value,
    // child, list item and kept content (events are not copied). A class
    // whose table says so copies nothing; a unit that merges keeps what the
    // source lacks and appends list items (TXpgUnit::mergesOnAssign).
    virtual void Assign(const TXpgElement& other);

    // Writes the element as one item of a stream under the name (counted
    // first, nothing when nothing is set), for writers that pull their
    // items themselves.
    void WriteItem(TXpgWriteXML& writer, UnicodeStringView name);

    // The mc:AlternateContent blocks this element keeps whole, or nullptr
    // (the default): of such a block only its mc:Fallback is read, into this
    // element. Kept blocks are counted, cleared, copied and written (each
    // after the child it followed when read) with the element.
    virtual TXpgAlternateContents* AlternateContents() { return nullptr; }
    // The element that keeps the mc:AlternateContent the reader stands on,
    // or nullptr to read its mc:Fallback into this element: by default a new
    // block of AlternateContents() placed after the last child read.
    virtual TXpgElement* HandleAlternateContent(TXpgElementReader& reader);
    // The index in the class table of the last child read, in the table's
    // order (elements, lists and texts; groups, values and streams are not
    // told); -1 when none was.
    int LastChildRead();

    bool Assigned() const { return FAssigneds != 0; }
    bool Available() const { return (FAssigneds & xaRead) != 0; }
    int ElementCount() const { return Class().elementCount; }
    int AttributeCount() const { return Class().attributeCount; }

    TXpgDocBase* FOwner;
    TXpgAssigneds FAssigneds = 0;

protected:
    // The attributes and then the element itself: start tag, children and
    // end tag when it has children (or beginEnd), otherwise an empty element.
    static void WriteChild(TXpgWriteXML& writer, UnicodeStringView name, TXpgElement& child,
                           bool beginEnd);
    void ReportUnknownElement(const TXpgElementReader& reader) const;
    void ReportUnknownAttribute(const UnicodeString& name) const;
};

// An owning list of elements of one class, in document order.
class TXpgObjectListBase {
public:
    explicit TXpgObjectListBase(TXpgDocBase* owner) : FOwner(owner) {}
    virtual ~TXpgObjectListBase();
    TXpgObjectListBase(const TXpgObjectListBase&) = delete;
    TXpgObjectListBase& operator=(const TXpgObjectListBase&) = delete;

    virtual TXpgElement* AddElement() = 0;
    int Count() const { return int(FItems.size()); }
    TXpgElement* Element(int index) const;
    void Clear() { FItems.clear(); }
    void Delete(int index);
    // The items' counts plus one per item, so that a list that holds items
    // is written even when they hold nothing (an item's place is its index).
    int CheckAssigned();
    // Every item in order under the name: its attributes, then its children
    // between start and end tag, or an empty element.
    void Write(TXpgWriteXML& writer, UnicodeStringView name) const;
    // Appends a copy of every item of the other list (of the same class);
    // the items already here stay.
    void Assign(const TXpgObjectListBase& other);
    // Copies nothing: lists have no values of their own.
    void CopyTo(const TXpgObjectListBase& other) const { (void)other; }

    TXpgDocBase* FOwner;
    bool FAssigned = false;

protected:
    std::vector<std::unique_ptr<TXpgElement>> FItems;
};

template <class T> class TXpgObjectList : public TXpgObjectListBase {
public:
    using TXpgObjectListBase::TXpgObjectListBase;

    T* Add() {
        FItems.push_back(std::make_unique<T>(static_cast<typename T::TDoc*>(FOwner)));
        return static_cast<T*>(FItems.back().get());
    }
    // Raises "List index out of bounds (n)" for an index outside the list.
    T* GetItems(int index) const { return static_cast<T*>(Element(index)); }
    TXpgElement* AddElement() override { return Add(); }
};

// ---- alternate content kept whole ----------------------------------------------------

// One mc:AlternateContent kept as it was written: its mc:Choice and
// mc:Fallback elements with everything inside them and the namespace
// declarations their prefixes need (the prefixes a Choice requires and a
// block declares ignorable included), and its place among the children of
// the element that holds it. What the place means is the holder's: by
// default the index in the holder's class table of the child it followed,
// -1 before every child. It is written as "mc:AlternateContent" declaring
// the markup-compatibility namespace.
class TXpgAlternateContent : public TXpgElement {
public:
    explicit TXpgAlternateContent(TXpgDocBase* owner) : TXpgElement(owner) {}
    static const TXpgClass& StaticClass();
    const TXpgClass& Class() const override { return StaticClass(); }
    void WriteAttributes(TXpgWriteXML& writer) override;
    void Clear() override;
    void Assign(const TXpgElement& other) override;

    TXpgKeptXml FKept;
    int FPlace = -1;
    std::any FData; // what the holder keeps with the block; copied with it
};

// The blocks an element keeps, in document order.
class TXpgAlternateContents {
public:
    explicit TXpgAlternateContents(TXpgDocBase* owner) : FOwner(owner) {}
    TXpgAlternateContent* Add(int place);
    int Count() const { return int(FItems.size()); }
    // Raises "List index out of bounds (n)" for an index outside the list.
    TXpgAlternateContent* Items(int index) const;
    bool Empty() const { return FItems.empty(); }
    void Clear() { FItems.clear(); }
    // A copy of every block of the other list in place of these.
    void Assign(const TXpgAlternateContents& other);
    // Counts every block; 1 for each that holds markup.
    int CheckAssigned();
    // The blocks of that place (with orLater, of that place or a later
    // one), in order; a block without markup is not written.
    void Write(TXpgWriteXML& writer, int place, bool orLater = false) const;

private:
    TXpgDocBase* FOwner;
    std::vector<std::unique_ptr<TXpgAlternateContent>> FItems;
};

// The UTF-8 markup of kept content with the value of every attribute in the
// relationships namespace (each a relationship id) passed through the
// function, which gives the new value, or nothing to leave the attribute
// out. The prefixes of that namespace are those the content declares and
// those of its namespace list. Content not in the form the element reader
// keeps (tags with quoted attributes, text, CDATA sections) is given back
// unchanged.
std::string
XpgMapRelationshipIds(const TXpgKeptXml& kept,
                      const std::function<std::optional<std::string>(const std::string&)>& map);

// ---- the element reader --------------------------------------------------------------

// A reader of its own for the content of one element, for content far too
// large to pass through the element tree tag by tag (the cells of a
// worksheet). The element reader offers it every start tag directly inside
// that element and inside the tags it entered; what it declines goes to the
// element tree as usual, so it only takes the forms it reads completely.
// Namespaces are resolved and the depth cap holds for its tags as for any.
class TXpgContentReader {
public:
    enum TAction : uint8_t {
        caDecline, // the element tree takes the tag
        caEnter,   // taken; the tags inside it are offered too, its end tag comes to EndTag
        caLeaf,    // taken with its text; anything inside it is skipped
    };
    virtual ~TXpgContentReader() = default;
    // A start tag (reader.Matches, RawAttribute..., RawText describe it).
    // `current` is the element that takes what is declined: it may be set
    // to another (with caDecline for this tag, with caEnter for the tags
    // inside it).
    virtual TAction BeginTag(TXpgElementReader& reader, TXpgElement*& current) = 0;
    // The end tag of a tag taken with caEnter.
    virtual void EndTag(TXpgElementReader& reader) = 0;
    // Whole elements straight from the bytes, offered before the tokenizer
    // at each tag directly inside the element (none entered, no skipping):
    // [begin, end) are the buffered bytes from that "<" on, eof set when no
    // more follow. Returns the bytes taken, 0 for none: those go through
    // the tokenizer and BeginTag. `more` asks for a refill first when an
    // element goes on beyond end.
    virtual size_t ScanContent(TXpgElementReader& reader, const char* begin, const char* end,
                               bool eof, bool& more) {
        (void)reader;
        (void)begin;
        (void)end;
        (void)eof;
        more = false;
        return 0;
    }
};

// Walks an element tree while the XML reader reports tags: each start tag is
// offered to the current element, which names the element that takes it;
// each end tag makes the element before it current again.
class TXpgElementReader : public TXpgReadXML {
public:
    // Elements nested deeper than this end the load.
    static constexpr int kMaxDepth = 256;

    TXpgElementReader(TXpgPErrors* errors, TXpgElement* root, uint8_t mainNs);

    // Starts over at the root, before a new document.
    void Reset(TXpgElement* root);

    void BeginTag() override;
    void EndTag() override;
    // Also raises "Unexpected end of file in XML" for a document that ends
    // before its elements do: what was read of it is no whole part.
    int64_t LoadFromStream(TStream& stream) override;

    // The start tag being dispatched: its namespace, local name and hash.
    uint8_t ElementNs() const { return FNs; }
    std::string_view LocalName() const { return FLocal; }
    uint32_t LocalHash() const { return FHash; }
    uint8_t MainNs() const { return FMainNs; }
    // True when the tag is the named element (a hit of the hash confirmed by
    // the name); an element without namespace matches names of the main one.
    bool Matches(const TXpgElementName& name) const;
    const TXpgTagAttributes& Attributes() const { return FTagAttributes; }

    // Hands the content of the element to the content reader (both not
    // owned) while they are set; nullptrs end it.
    void SetContentReader(TXpgElement* element, TXpgContentReader* content) {
        FContentRoot = element;
        FContent = content;
        FScansRaw = content != nullptr;
    }
    // The attributes of the start tag as written (undecoded), and the text
    // that follows it up to the next tag, as written; during BeginTag only.
    int RawAttributeCount() const { return FAttrList.Count(); }
    std::string_view RawAttributeName(int i) const {
        const TXpgXMLString& s = FAttributes[size_t(i)].Attribute;
        return std::string_view(s.pStart, s.Length());
    }
    std::string_view RawAttributeValue(int i) const {
        const TXpgXMLString& s = FAttributes[size_t(i)].Value;
        return std::string_view(s.pStart, s.Length());
    }
    std::string_view RawText() const {
        return FHasText ? std::string_view(FText.pStart, FText.Length()) : std::string_view();
    }
    // True for an attribute that is no attribute of its element: a
    // namespace declaration, or a name in the markup-compatibility namespace
    // or in one the file declares ignorable.
    bool SkipsAttribute(int i) const;
    // The same for an attribute name as written, in the scope of the current
    // element (for content read from the bytes).
    bool SkipsAttributeName(std::string_view name) const;
    // True when a name without prefix, in the scope of the current element,
    // stands in that namespace (as Matches takes it) and is not ignored.
    bool UnprefixedIn(uint8_t ns) const {
        return !FDefaultIgnorable && (FDefaultNs == ns || (FDefaultNs == xnsNone && ns == FMainNs));
    }

protected:
    size_t ScanRaw(const char* begin, const char* end, bool eof, bool& more) override;

private:
    enum FrameKind : uint8_t { fkElement, fkAlternate, fkFallback, fkContent };
    struct Frame {
        TXpgElement* element; // current again when the element ends
        uint32_t bindings;    // namespace bindings in scope before it
        FrameKind kind;
    };
    struct Binding {
        std::string prefix;
        std::string uri;
        uint8_t ns;
        bool ignorable;
    };

    void DeclareNamespaces();
    // The namespace of a prefix ("" for the default) and whether a file
    // declared it ignorable.
    uint8_t Resolve(std::string_view prefix, bool& ignorable) const;
    const Binding* FindBinding(std::string_view prefix) const;
    void PopBindings(uint32_t mark);
    void RefreshDefault();
    void BuildAttributes();
    void Skip(uint32_t mark);
    // Content of an element that keeps it.
    // The qualified name of the tag as written, when it can be kept.
    bool KeptName(std::string_view& name);
    void KeepStartTag();
    void KeepEndTag();
    void KeepRaw(const char* start, const char* end, bool text);
    void KeepPrefix(std::string_view qname);
    // The prefixes a markup-compatibility attribute names ("Requires",
    // "Ignorable"): blank-separated.
    void KeepPrefixList(std::string_view prefixes);
    // Enters an element whose class keeps its content.
    void StartKeeping(TXpgElement& element);
    void FinishKeeping(TXpgElement& element);

    TXpgElement* FCurrent;
    TXpgPErrors* FErrors;
    uint8_t FMainNs;
    std::vector<Frame> FStack;
    std::vector<Binding> FBindings;
    std::vector<std::string> FIgnorable;
    uint8_t FDefaultNs = xnsNone;
    bool FDefaultIgnorable = false;
    int FSkip = 0;
    TXpgKeptXml* FKept = nullptr;       // where kept content gathers while read
    TXpgKeptXml* FKeptTarget = nullptr; // the element that gets it when whole
    TXpgKeptXml FKeptBuffer;
    bool FKeptBroken = false;
    std::vector<std::string> FKeptPrefixes;
    std::vector<std::string> FKeptOpen; // the kept elements not yet closed

    TXpgElement* FContentRoot = nullptr;
    TXpgContentReader* FContent = nullptr;

    uint8_t FNs = xnsNone;
    std::string_view FLocal;
    uint32_t FHash = 0;
    TXpgTagAttributes FTagAttributes;
};

// ---- the root element of a part ----------------------------------------------------------

// Whether an attribute of a part's root element is kept with the document's
// root attributes: namespace declarations and names under a prefix (such as
// mc:Ignorable); the part's own attributes are the part's.
bool XpgKeepsRootAttribute(std::string_view qname);
// Adds the kept attributes of the start tag the reader stands on to the lines.
void XpgKeepRootAttributes(TXpgElementReader& reader, TStringXpgList& lines);
// The kept root attribute lines (name="value") of a part written with the
// tables of a class: the unit's main namespace as the default namespace, the
// declarations of the prefixes the class's tables write (with the URIs the
// tables mean), and the other lines as they are.
void XpgWriteRootAttributes(TXpgWriteXML& writer, const TStringXpgList& lines,
                            const TXpgClass& part, uint8_t mainNs);

// ---- conversions the tables use --------------------------------------------------------

// A decimal 32-bit integer with optional sign and surrounding blanks; false
// for anything else.
bool XpgTryParseInt(UnicodeStringView text, int32_t& value);
// Hexadecimal digits (at most eight; their 32 bits); false for anything else.
bool XpgTryParseHex(UnicodeStringView text, int32_t& value);
// A truth value as the tables read it: "true", "1", "t" in any case are
// true, anything else false.
bool XpgParseBool(UnicodeStringView text);

} // namespace xpgPElement

#pragma once
// The base types of the DrawingML element classes shared by the drawing
// parts of sheets and the user shapes of charts: the element base, the
// document base with the workbook's graphics manager and the drawing prefix,
// and the guide-or-number values of custom geometries. The classes
// themselves are generated from xpgParseDrawingCommon.def
// (xpgParseDrawingCommon_elements.h).
#include "workbook/package/xpgPElements.h"

class TXc12GraphicManager;
class TXc12GraphicImage;
class TOPCItem;

namespace xpgParseDrawingCommon {

// DrawingML names are written with their prefix ("a:xfrm"); elements read
// without any namespace are taken as DrawingML main.
extern const xpgPElement::TXpgUnit kUnit;

class TXPGDocBase : public xpgPElement::TXpgDocBase {
public:
    // A document of the sheet drawing's prefix, without a graphics manager.
    TXPGDocBase() : xpgPElement::TXpgDocBase(kUnit), FGrManager(nullptr), FNS(u"xdr") {}
    // The document of elements built outside any part (shape properties the
    // model makes for itself): it only knows the graphics manager, and its
    // prefix stays empty until a drawing part sets it.
    explicit TXPGDocBase(TXc12GraphicManager* grManager)
        : xpgPElement::TXpgDocBase(kUnit), FGrManager(grManager) {}

    // The workbook's image store, used by pictures; not owned.
    TXc12GraphicManager* FGrManager;
    // The prefix of the elements the sheet drawing and the chart drawing
    // namespaces share ("xdr" or "cdr"), set by the drawing part at every
    // load and save.
    UnicodeString FNS;
};

class TXPGBase : public xpgPElement::TXpgElement {
public:
    using TDoc = TXPGDocBase;
    explicit TXPGBase(TXPGDocBase* owner) : TXpgElement(owner) {}

    // Copies into this element what its class copies from another of the
    // same class: nothing, unless the class says otherwise.
    virtual void CopyTo(const TXPGBase& item) { (void)item; }
    // The ordinal the enumeration name table holds for a value name (the
    // type's prefix and the value: "stbwmGray"), compared without regard to
    // case; a name the table does not hold raises "Can not find enum".
    int32_t StrToEnum(UnicodeStringView name) const;

    // Writes a child element as the shared writer does (its attributes, then
    // start tag, children and end tag, or an empty element).
    static void WriteChildOf(TXpgWriteXML& writer, UnicodeStringView name, TXpgElement& child,
                             bool beginEnd) {
        WriteChild(writer, name, child, beginEnd);
    }

    // Free for callers: nothing in the drawing classes sets or reads it.
    int32_t FTag = 0;
};

// The enumeration name table of the drawing vocabulary: every value name of
// every enumeration, prefix included, with its ordinal; names compare
// without regard to case. Filled once, when first used, by AddEnums with the
// enumerations of this unit; other drawing units add theirs with
// RegisterEnums (a name that is already there gets the ending 1, as the
// anchoring values "sttatCtr1" beside the alignment's "sttatCtr").
void AddEnums();
void RegisterEnums(const xpgPElement::TXpgEnum* const* enums, size_t count);
// The number of names in the table.
size_t EnumNameCount();

// Relationships of the drawing (or chart) the document is read from or
// written into, through the graphics manager's package.
// The relationship of the part being read with that id; none when the
// document is not read from a package or the part has no such id.
TOPCItem* XpgReadRelationship(const TXPGDocBase& doc, const UnicodeString& id);
// The part being written that owns the relationships of what it shows; none
// when the document is not written into a package.
TOPCItem* XpgWriteOwner(const TXPGDocBase& doc);
// A relationship of that type for an address, made by this save: external,
// or without a part of its own for a place in the workbook ("#Sheet!A1").
// Its id; empty when not written into a package or without an address.
UnicodeString XpgWriteLink(const TXPGDocBase& doc, const UnicodeString& type,
                           const UnicodeString& target);

using TXPGReader = xpgPElement::TXpgElementReader;

// A number or the name of a geometry guide.
using TST_AdjCoordinate = xpgPElement::TXpgAdjValue;
using TST_AdjAngle = xpgPElement::TXpgAdjValue;

inline void ReadUnionTST_AdjCoordinate(UnicodeStringView value, TST_AdjCoordinate& out) {
    xpgPElement::XpgReadAdjValue(value, out);
}
inline void ReadUnionTST_AdjAngle(UnicodeStringView value, TST_AdjAngle& out) {
    xpgPElement::XpgReadAdjValue(value, out);
}
inline UnicodeString WriteUnionTST_AdjCoordinate(const TST_AdjCoordinate& value) {
    return xpgPElement::XpgWriteAdjValue(value);
}
inline UnicodeString WriteUnionTST_AdjAngle(const TST_AdjAngle& value) {
    return xpgPElement::XpgWriteAdjValue(value);
}

// One colour transform of a colour: its name without prefix ("lumMod") and
// its "val"; transforms without a value ("comp", "inv", "gray") have none.
struct TColorTransformItem {
    UnicodeString Name;
    int32_t Value = 0;
    bool HasValue = false;
};

} // namespace xpgParseDrawingCommon

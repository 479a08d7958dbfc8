#pragma once
// The base types of the drawing part's element classes (unit
// xpgParseDrawing): they share the element base and the document of the
// DrawingML vocabulary, whose classes (shapes, shape properties, fills,
// non-visual properties, sizes and points) the anchors and pictures hold.
// The classes themselves are generated from xpgParseDrawing.def
// (xpgParseDrawing_elements.h).
#include "workbook/dml/xpgParseChart.h"
#include "workbook/dml/xpgParseDrawingCommon.h"

class TXc12GraphicImage;
class TXc12GraphicManager;

namespace xpgParseDrawing {

// What the relationship ids inside content kept as written (the graphic
// data of a frame that shows no chart, a diagram say) name, found when the
// drawing is read from a package: an image of the image store, an address (a hyperlink, a linked
// picture) or a part kept under the drawing with its id (a chart). Written
// into a package, every id is replaced by the one this save makes for the
// same image or address, and an id that names nothing is left out.
struct TKeptRelationships {
    enum TKind : uint8_t { krKept, krImage, krLink };
    struct TEntry {
        UnicodeString Id; // as the kept content names it now
        TKind Kind = krKept;
        TXc12GraphicImage* Image = nullptr; // krImage; not owned
        UnicodeString Type, Target;         // krLink
    };
    std::vector<TEntry> FEntries;
    // Read from a package: the entries cover every id of the content.
    bool FRead = false;
};

// The number of chart user-shapes parts written since the program started,
// counted on from 2000. A chart made here names its user-shapes part
// "drawing" with the counter's new value; kept charts keep their parts'
// names.
extern int32_t XpgUserShapesCounter;

using xpgParseDrawingCommon::TXPGBase;
using xpgParseDrawingCommon::TXPGDocBase;
using xpgParseDrawingCommon::TXPGReader;

using xpgParseDrawingCommon::TCT_BlipFillProperties;
using xpgParseDrawingCommon::TCT_Connection;
using xpgParseDrawingCommon::TCT_GroupShapeProperties;
using xpgParseDrawingCommon::TCT_NonVisualDrawingProps;
using xpgParseDrawingCommon::TCT_OfficeArtExtensionList;
using xpgParseDrawingCommon::TCT_Point2D;
using xpgParseDrawingCommon::TCT_PositiveSize2D;
using xpgParseDrawingCommon::TCT_Shape;
using xpgParseDrawingCommon::TCT_ShapeProperties;
using xpgParseDrawingCommon::TCT_ShapeStyle;
using xpgParseDrawingCommon::TCT_ShapeXpgList;
using xpgParseDrawingCommon::TCT_Transform2D;

class TCT_UserShapeObject;

// A position on a chart as fractions of its width (FX) and height (FY):
// 0 the left or top edge, 1 the right or bottom one. Read from "cdr:x" and
// "cdr:y" ("." as the decimal separator, text that is no number giving 0),
// written with the document's drawing prefix. Unknown children and
// attributes are ignored without a report.
class TCT_XYMarker : public TXPGBase {
public:
    explicit TCT_XYMarker(TXPGDocBase* owner) : TXPGBase(owner) {}
    static const xpgPElement::TXpgClass& StaticClass();
    const xpgPElement::TXpgClass& Class() const override { return StaticClass(); }
    xpgPElement::TXpgElement* HandleElement(xpgPElement::TXpgElementReader& reader) override;
    void AssignAttributes(const xpgPElement::TXpgTagAttributes&) override {}
    // 0: the marker never makes its anchor count; its anchor writes it.
    int CheckAssigned() override { return 0; }
    void Write(TXpgWriteXML& writer) override;

    double FX = 0;
    double FY = 0;
};

// An anchor of a chart's user shapes: its object placed by position markers
// (a relative-size anchor: "from" and "to"; an absolute-size anchor: "from"
// and a size in EMU), and the object: a shape, or another object kept as
// written (groups, graphic frames, connectors, pictures, which the shape
// model does not hold). Unknown children are offered to the anchor itself,
// attributes are ignored; both without a report.
class TCT_UserShapeAnchor : public TXPGBase {
public:
    explicit TCT_UserShapeAnchor(TXPGDocBase* owner);
    ~TCT_UserShapeAnchor() override;
    xpgPElement::TXpgElement* HandleElement(xpgPElement::TXpgElementReader& reader) override;
    void AssignAttributes(const xpgPElement::TXpgTagAttributes&) override {}
    // The anchor's children are always written: it counts as having them.
    int CheckAssigned() override;
    // The declaration of the chart drawing namespace, which the anchor's
    // elements use.
    void WriteAttributes(TXpgWriteXML& writer) override;

    // Makes the shape a text box and returns a new paragraph of its text
    // (a second call adds a second paragraph to the same box).
    xpgParseDrawingCommon::TCT_TextParagraph* AddTextBox();
    xpgParseDrawingCommon::TCT_TextParagraph* AddTextBox(const UnicodeString& text);

    TCT_XYMarker FFrom;
    std::unique_ptr<TCT_Shape> FSp;
    std::unique_ptr<TCT_UserShapeObject> FObject; // set when read in place of a shape

protected:
    // The object after the markers.
    void WriteObject(TXpgWriteXML& writer);
};

// "cdr:relSizeAnchor": a new one spans from (0.2, 0.2) to (0.8, 0.4) and
// holds a shape with its shape properties.
class TCT_RelSizeAnchor : public TCT_UserShapeAnchor {
public:
    explicit TCT_RelSizeAnchor(TXPGDocBase* owner);
    static const xpgPElement::TXpgClass& StaticClass();
    const xpgPElement::TXpgClass& Class() const override { return StaticClass(); }
    xpgPElement::TXpgElement* HandleElement(xpgPElement::TXpgElementReader& reader) override;
    void Write(TXpgWriteXML& writer) override;

    TCT_XYMarker FTo;
};

// "cdr:absSizeAnchor": a position and a size in EMU ("cdr:ext" "cx", "cy").
class TCT_AbsSizeAnchor : public TCT_UserShapeAnchor {
public:
    explicit TCT_AbsSizeAnchor(TXPGDocBase* owner);
    static const xpgPElement::TXpgClass& StaticClass();
    const xpgPElement::TXpgClass& Class() const override { return StaticClass(); }
    xpgPElement::TXpgElement* HandleElement(xpgPElement::TXpgElementReader& reader) override;
    void Write(TXpgWriteXML& writer) override;

    TCT_PositiveSize2D FExt;
};

using TCT_RelSizeAnchorXpgList = xpgPElement::TXpgObjectList<TCT_RelSizeAnchor>;
using TCT_AbsSizeAnchorXpgList = xpgPElement::TXpgObjectList<TCT_AbsSizeAnchor>;

class TCT_TwoCellAnchor;

} // namespace xpgParseDrawing

namespace xpgPElement {

// The two-cell anchors of a drawing: besides a new anchor, one between two
// cells (xpgParseDrawing.cpp).
template <> class TXpgObjectList<xpgParseDrawing::TCT_TwoCellAnchor> : public TXpgObjectListBase {
public:
    using TXpgObjectListBase::TXpgObjectListBase;

    // A new anchor: markers not set, editAs twoCell, no object, default
    // client data.
    xpgParseDrawing::TCT_TwoCellAnchor* Add();
    // A new anchor from the top left of (col1, row1) to the top left of
    // (col2, row2): offsets 0.
    xpgParseDrawing::TCT_TwoCellAnchor* Add(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // Raises "List index out of bounds (n)" for an index outside the list.
    xpgParseDrawing::TCT_TwoCellAnchor* GetItems(int index) const;
    TXpgElement* AddElement() override;
};

} // namespace xpgPElement

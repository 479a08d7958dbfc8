#pragma once
// The drawing of one worksheet: a typed view of what the sheet's drawing
// document holds (pictures, preset shapes, text boxes, word art, charts),
// each object wrapping one anchor of the document, which owns the anchors.
// A picture goes into the workbook's image store once per content; its
// anchor starts in a cell, moved by offsets given as fractions of that cell,
// and its end cell is found by walking the sheet's column widths and row
// heights in pixels. Positions within a cell are kept in EMU (914400 per
// inch). Every object the drawing adds gets an id of its own, above every id
// the drawing held when it was read.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/wide_string.h"
#include "workbook/model/Xc12Graphics.h"
#include "workbook/model/Xc12Utils5.h"

// The drawing markup's classes (workbook/dml/xpgParseDrawing.h), which the
// wrappers point into.
namespace xpgParseDrawingCommon {
class TXPGDocBase;
class TCT_ShapeProperties;
enum TST_ShapeType : uint16_t;
} // namespace xpgParseDrawingCommon
namespace xpgParseDrawing {
class TXPGDocXLSXDrawing;
class TXPGDocXLSXChart;
class TCT_Drawing;
class TCT_TwoCellAnchor;
class TCT_OneCellAnchor;
class TEG_ObjectChoices;
} // namespace xpgParseDrawing

class TXc12Manager;
class TXc12DataWorksheet;
class TXLSColumns;
class TXLSRows;
class TXLSErrorManager;
class TStream;
class TXLSDrawing;
class TXLSDrawingEditorImage;
class TXLSDrawingEditorShape;
class TXLSDrawingEditorTextBox;
class TXLSDrawingEditorChart;

// A cell and an offset within it, in EMU.
struct TXLSAnchorMarker {
    int32_t Col = 0;
    int64_t ColOff = 0;
    int32_t Row = 0;
    int64_t RowOff = 0;
};

// How a picture follows the cells it lies on: its anchor's "editAs".
enum TDrwOptImagePositioning : uint8_t {
    doipMoveButDoNotSize, // oneCell
    doipMoveAndSize,      // twoCell
    doipDoNotMoveOrSize,  // absolute
};

class TXLSDrawingObject {
public:
    explicit TXLSDrawingObject(TXLSDrawing* owner) : FOwner(owner) {}
    virtual ~TXLSDrawingObject() = default;
    TXLSDrawingObject(const TXLSDrawingObject&) = delete;
    TXLSDrawingObject& operator=(const TXLSDrawingObject&) = delete;

    TXLSDrawing* FOwner; // borrowed
};

// An object placed between two cells by a two-cell anchor of the drawing.
class TXLSDrwTwoPosShape : public TXLSDrawingObject {
public:
    using TXLSDrawingObject::TXLSDrawingObject;
    virtual void SetAnchor(xpgParseDrawing::TCT_TwoCellAnchor* anchor) { FAnchor = anchor; }

    // The column and row of the start ("from") and end ("to") markers.
    int32_t Col1() const;
    int32_t Row1() const;
    int32_t Col2() const;
    int32_t Row2() const;
    void SetCol1(int32_t value);
    void SetRow1(int32_t value);
    void SetCol2(int32_t value);
    void SetRow2(int32_t value);
    // The start and end markers: cells and offsets in EMU (an offset not
    // set is 0).
    TXLSAnchorMarker From() const;
    TXLSAnchorMarker To() const;
    // The markers' offsets as fractions of their cell: 0 for a cell without
    // width or height; set values are held to 0..1 (set the column or row
    // first: the offset is measured in the cell the marker names).
    double Col1Offs() const;
    double Row1Offs() const;
    double Col2Offs() const;
    double Row2Offs() const;
    void SetCol1Offs(double value);
    void SetRow1Offs(double value);
    void SetCol2Offs(double value);
    void SetRow2Offs(double value);
    // The cell lies within the object's cells.
    bool Hit(int32_t col, int32_t row) const;
    // The cells of an area text ("B2:D5"); the offsets stay. A text that is
    // no area raises.
    void SetArea(const UnicodeString& area);

    xpgParseDrawing::TCT_TwoCellAnchor* FAnchor = nullptr; // owned by the drawing document
};

// A picture: its image is the one its blip shows.
class TXLSDrawingImage : public TXLSDrwTwoPosShape {
public:
    using TXLSDrwTwoPosShape::TXLSDrwTwoPosShape;
    void SetAnchor(xpgParseDrawing::TCT_TwoCellAnchor* anchor) override { FAnchor = anchor; }

    // The image of the anchor's picture; none without a picture or blip.
    TXc12GraphicImage* GetImage() const;
    // x12itUnknown without an image.
    TXc12ImageType ImageType() const;
    // The image's type as a file extension ("png"), its name in the store.
    UnicodeString ImageTypeStr() const;
    UnicodeString UniqueName() const;
    TDrwOptImagePositioning Positioning() const;
    void SetPositioning(TDrwOptImagePositioning value);
    // The image's bytes are still to be written in the current save.
    bool IsTaggedForWriting() const;
    void TagForWriting();
    // The image's bytes.
    void SaveToStream(TStream& stream) const;
    // A name without "." gets the extension of the image's type. The file
    // is written through a temporary beside it.
    void SaveToFile(const UnicodeString& fileName) const;
    // A new bitmap of the image (the caller's), made by the installed bitmap
    // maker; none without an image or a maker that draws it.
    std::unique_ptr<TXc12Bitmap> CreateBitmap() const;
    // The bitmap made once and kept with the picture.
    TXc12Bitmap* CacheBitmap();

    std::unique_ptr<TXc12Bitmap> FBitmap;
    // Inserted here: the picture holds one reference on its image, given
    // back when the drawing is cleared.
    bool FOwnsReference = false;
};

// A preset shape.
class TXLSDrawingShape : public TXLSDrwTwoPosShape {
public:
    using TXLSDrwTwoPosShape::TXLSDrwTwoPosShape;
    void SetAnchor(xpgParseDrawing::TCT_TwoCellAnchor* anchor) override { FAnchor = anchor; }

    // Set when the shape is inserted or read.
    xpgParseDrawingCommon::TST_ShapeType FShapeType{};
};

// A text box: a shape whose text is its plain text.
class TXLSDrawingTextBox : public TXLSDrwTwoPosShape {
public:
    using TXLSDrwTwoPosShape::TXLSDrwTwoPosShape;
    void SetAnchor(xpgParseDrawing::TCT_TwoCellAnchor* anchor) override { FAnchor = anchor; }

    // The text of the shape's body; empty, and not set, without a shape or
    // text body.
    UnicodeString GetPlainText() const;
    void SetPlainText(const UnicodeString& text);

    int32_t FCurrIndex = 0;
};

// Word art: a shape with 3-D text, placed by a one-cell anchor.
class TXLSDrawingWordArt : public TXLSDrwTwoPosShape {
public:
    using TXLSDrwTwoPosShape::SetAnchor;
    using TXLSDrwTwoPosShape::TXLSDrwTwoPosShape;
    void SetAnchor(xpgParseDrawing::TCT_OneCellAnchor* anchor) { FOneCellAnchor = anchor; }

    xpgParseDrawing::TCT_OneCellAnchor* FOneCellAnchor = nullptr; // owned by the document
};

// A chart: a graphic frame that shows one, read from the file (kept as it
// was read) or made on an anchor (MakeChart, written as a chart part of its
// own).
class TXLSDrawingChart : public TXLSDrwTwoPosShape {
public:
    using TXLSDrwTwoPosShape::TXLSDrwTwoPosShape;

    xpgParseDrawing::TXPGDocXLSXChart* Chart() const;
};

class TXLSDrawingObjects : public TXLSDrawingObject {
public:
    using TXLSDrawingObject::TXLSDrawingObject;
    int32_t Count() const { return int32_t(FItems.size()); }
    // Frees the wrappers, never the anchors.
    void Clear() { FItems.clear(); }

protected:
    template <class T> T* Append(std::unique_ptr<T> item) {
        T* raw = item.get();
        FItems.push_back(std::move(item));
        return raw;
    }
    TXLSDrawingObject* At(int32_t index) const;

    std::vector<std::unique_ptr<TXLSDrawingObject>> FItems;
};

class TXLSDrawingImages : public TXLSDrawingObjects {
public:
    using TXLSDrawingObjects::TXLSDrawingObjects;
    TXLSDrawingImage* Add(TXLSDrawing* owner);
    TXLSDrawingImage* Items(int32_t index) const {
        return static_cast<TXLSDrawingImage*>(At(index));
    }
    // The first picture that covers the cell; none.
    TXLSDrawingImage* Find(int32_t col, int32_t row) const;
    // The first picture that starts in the cell; none.
    TXLSDrawingImage* FindTopLeft(int32_t col, int32_t row) const;
    // The largest end column and end row of the pictures (0 and 0 for none).
    void MaxDimension(int32_t& col, int32_t& row) const;
};

class TXLSDrawingShapes : public TXLSDrawingObjects {
public:
    using TXLSDrawingObjects::TXLSDrawingObjects;
    TXLSDrawingShape* Add();
    TXLSDrawingShape* Items(int32_t index) const {
        return static_cast<TXLSDrawingShape*>(At(index));
    }
};

class TXLSDrawingWordArts : public TXLSDrawingObjects {
public:
    using TXLSDrawingObjects::TXLSDrawingObjects;
    TXLSDrawingWordArt* Add();
    TXLSDrawingWordArt* Items(int32_t index) const {
        return static_cast<TXLSDrawingWordArt*>(At(index));
    }
};

class TXLSDrawingTextBoxes : public TXLSDrawingObjects {
public:
    using TXLSDrawingObjects::TXLSDrawingObjects;
    // A new text box in a new two-cell anchor: "TextBox %d", the next id,
    // a white rectangle with a thin outline and an empty text body; its
    // cells are 0 until the caller sets them.
    TXLSDrawingTextBox* Add();
    // A text box for an anchor the drawing holds.
    TXLSDrawingTextBox* Add(xpgParseDrawing::TCT_TwoCellAnchor* anchor);
    TXLSDrawingTextBox* Items(int32_t index) const {
        return static_cast<TXLSDrawingTextBox*>(At(index));
    }
};

class TXLSDrawingCharts : public TXLSDrawingObjects {
public:
    using TXLSDrawingObjects::TXLSDrawingObjects;
    TXLSDrawingChart* Add(xpgParseDrawing::TCT_TwoCellAnchor* anchor);
    TXLSDrawingChart* Items(int32_t index) const {
        return static_cast<TXLSDrawingChart*>(At(index));
    }
};

// Called with the anchor of every picture that InsertImage builds.
using TAddImageEvent97 = std::function<void(xpgParseDrawing::TCT_TwoCellAnchor* anchor)>;

class TXLSDrawing {
public:
    // Over the sheet's drawing document (made by the class factory with the
    // sheet model), reporting to the error manager.
    TXLSDrawing(TXc12Manager* manager, TXc12DataWorksheet* sheet, TXLSErrorManager* errors);
    ~TXLSDrawing();
    TXLSDrawing(const TXLSDrawing&) = delete;
    TXLSDrawing& operator=(const TXLSDrawing&) = delete;

    // The sheet's columns and rows, for the pixel sizes of cells.
    void SetProps(TXLSColumns* columns, TXLSRows* rows);

    // Loads the picture (type from its data and name) and anchors it at
    // (col, row) moved by the offsets (fractions 0..1 of that cell); its size
    // is the picture's pixel size times scale. A picture the store can not
    // take raises "Image file is not valid".
    TXLSDrawingImage* InsertImage(const UnicodeString& name, TStream& stream, int32_t col,
                                  int32_t row, double colOffset, double rowOffset, double scale);
    TXLSDrawingImage* InsertImage(const std::string& fileName, int32_t col, int32_t row,
                                  double colOffset, double rowOffset, double scale);
    // Anchors an image of the store with a size in pixels, described by the
    // image's description.
    TXLSDrawingImage* DoInsertImage(TXc12GraphicImage* image, int32_t width, int32_t height,
                                    int32_t col, int32_t row, double colOffset, double rowOffset);
    // A preset shape between two cells, with the theme's line, fill, effect
    // and font references.
    TXLSDrawingShape* InsertShape(xpgParseDrawingCommon::TST_ShapeType shapeType, int32_t col1,
                                  int32_t row1, double col1Offs, double row1Offs, int32_t col2,
                                  int32_t row2, double col2Offs, double row2Offs);
    // A text box holding the text, between two cells or over an area text.
    TXLSDrawingTextBox* InsertTextBox(const UnicodeString& text, int32_t col1, int32_t row1,
                                      int32_t col2, int32_t row2);
    TXLSDrawingTextBox* InsertTextBox(const UnicodeString& text, const UnicodeString& area);
    // Editors of one object, freed by the caller (XLSDrawingEditors5.h).
    // EditShape needs an object whose anchor holds a shape, EditTextBox one
    // whose shape has a text body; otherwise they report error 3102 "Can not
    // edit this shape" or 3101 "Can not edit this shape as Text box" to the
    // error manager and give none.
    std::unique_ptr<TXLSDrawingEditorImage> EditImage(TXLSDrawingImage* image);
    std::unique_ptr<TXLSDrawingEditorShape> EditShape(TXLSDrwTwoPosShape* object);
    std::unique_ptr<TXLSDrawingEditorTextBox> EditTextBox(TXLSDrwTwoPosShape* object);
    std::unique_ptr<TXLSDrawingEditorChart> EditChart(TXLSDrawingChart* chart);
    // New shape properties with an outline, owned by the caller (made over a
    // document of the graphics manager alone).
    std::unique_ptr<xpgParseDrawingCommon::TCT_ShapeProperties> CreateShapeProps();
    // Cells copied, deleted or moved leave the drawing's objects where they are.
    void Copy(const TXLSCellArea& area, int32_t destCol, int32_t destRow) {
        (void)area, (void)destCol, (void)destRow;
    }
    void Delete(const TXLSCellArea& area) { (void)area; }
    void Move(const TXLSCellArea& area, int32_t destCol, int32_t destRow) {
        (void)area, (void)destCol, (void)destRow;
    }

    // After the sheet was read: the objects of the anchors read (pictures,
    // text boxes, charts, preset shapes, word art) and the largest id read.
    void AfterRead();
    // Raises the largest id to that of the object: its shape, picture, chart
    // frame or connector, or its group with every member (kept markup too).
    void CheckShapeId(const xpgParseDrawing::TEG_ObjectChoices& object);
    // Frees the picture, shape, word-art, text-box and chart objects (the
    // anchors stay with the sheet's document). The references the inserted
    // pictures hold on their images go back to the image store once no
    // picture of the document shows the image: a picture whose anchor stays
    // keeps its image.
    void Clear();

    // The sheet's drawing document.
    xpgParseDrawing::TXPGDocXLSXDrawing* Document() const;

    int32_t ImageCount() const { return FImages.Count(); }
    TXLSDrawingImage* Images(int32_t index) const { return FImages.Items(index); }
    // The highest object id in use (1000 for an empty drawing).
    int32_t MaxShapeId() const { return FMaxShapeId; }
    // The next id of an object added to the drawing.
    int32_t NextShapeId() { return ++FMaxShapeId; }

    // Pixels per inch and cell sizes, for the wrappers' offsets.
    void PixelsPerInch(int32_t& x, int32_t& y) const;
    int32_t ColPixels(int32_t col) const;
    int32_t RowPixels(int32_t row) const;
    bool ColHasWidth(int32_t col) const;
    bool RowHasHeight(int32_t row) const;

    int32_t FMaxShapeId = 1000;
    TXc12Manager* FManager;
    xpgParseDrawing::TCT_Drawing* FDrw = nullptr; // the sheet document's root content
    TXc12GraphicManager* FGrManager;
    TXLSErrorManager* FErrors;
    TXLSColumns* FColumns = nullptr;
    TXLSRows* FRows = nullptr;
    TXLSDrawingImages FImages;
    TXLSDrawingShapes FShapes;
    TXLSDrawingWordArts FWordArts;
    TXLSDrawingTextBoxes FTextBoxes;
    TXLSDrawingCharts FCharts;
    TAddImageEvent97 FAddImage97;
    // The owner of shape properties made outside any part.
    std::unique_ptr<xpgParseDrawingCommon::TXPGDocBase> FDocBase;

private:
    // A new two-cell anchor holding an empty shape, and its wrapper.
    TXLSDrawingShape* DoAddShape();
    // With all, every reference is given back (the drawing goes).
    void ReleaseImages(bool all);
    std::unordered_set<const TXc12GraphicImage*> ShownImages() const;
    // References of inserted pictures whose wrappers are gone while a
    // picture of the document still shows the image.
    std::vector<TXc12GraphicImage*> FHeldImages;
    TXLSDrawingImage* Sized(TXc12GraphicImage* image, const UnicodeString& descr, double scale,
                            int32_t col, int32_t row, double colOffset, double rowOffset);
    // The anchor and picture of DoInsertImage, described by descr.
    TXLSDrawingImage* Anchored(TXc12GraphicImage* image, const UnicodeString& descr, int32_t width,
                               int32_t height, int32_t col, int32_t row, double colOffset,
                               double rowOffset);

    TXc12DataWorksheet* FSheet;
};

// Pixels to EMU and back at the given pixels per inch (truncating).
int64_t PixelsToEMU(int32_t pixelsPerInch, int64_t pixels);
int64_t EMUToPixels(int32_t pixelsPerInch, int64_t emu);

// The sheet drawing: picture, shape and text-box insertion, the objects of a
// drawing read from a file, and the wrappers' view of their anchors.
#include "workbook/api/XLSDrawing5.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/win/code_page.h"
#include "workbook/api/XLSColumns5.h"
#include "workbook/api/XLSDrawingEditors5.h"
#include "workbook/api/XLSRows5.h"
#include "workbook/dml/xpgParseDrawing.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12Utils5.h"
#include "workbook/package/Streams.h"

using namespace xpgParseDrawing;
namespace dc = xpgParseDrawingCommon;

// Turns calls that insert pictures, shapes and text boxes into anchors of the sheet's drawing
// document, and wraps the anchors of a document that was read. The document holds the objects; the
// wrappers in the lists borrow their anchors and convert between EMU offsets and fractions of a
// cell. SetProps must supply columns and rows before a picture can be placed, and AfterRead must
// follow a load so that wrappers exist and FMaxShapeId covers the ids in use. References to stored
// images rest with the inserted pictures, pass to FHeldImages in ReleaseImages and return to the
// image store from there.
int64_t PixelsToEMU(int32_t pixelsPerInch, int64_t pixels) {
    return pixels * 914400 / pixelsPerInch;
}

// The division drops the fraction: 20000 EMU at 96 pixels per inch are about 2.1 pixels and give
// 2.
int64_t EMUToPixels(int32_t pixelsPerInch, int64_t emu) {
    return emu * pixelsPerInch / 914400;
}

namespace {

// The mark for an integer of the model that was not given. It lies close to the top of the int32
// range, so it has to be sorted out before a maximum is taken or an offset converted.
constexpr int32_t kNotSet = 2147483632;

UnicodeString Numbered(const char16_t* text, int32_t number) {
    return text + win::utf8_to_wide(std::to_string(number));
}

// Negative values become 0 as well, so an offset written through here is never below 0.
int32_t ClampToInt32(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, 0, INT32_MAX));
}

// Raises `largest` to the id of an object's non-visual properties, when set.
void RaiseToId(const dc::TCT_NonVisualDrawingProps* props, int32_t& largest) {
    if (props && props->FId != kNotSet) largest = std::max(largest, props->FId);
}

// The same for the objects kept as markup (a form control's copy, ink): the
// id of each cNvPr element in it.
void RaiseToKeptIds(const xpgPElement::TXpgAlternateContents& blocks, int32_t& largest) {
    for (int i = 0; i < blocks.Count(); ++i) {
        // The markup is searched as plain text. A hit counts as an element name when an opening
        // bracket or a prefix colon stands before it and white space after it, which leaves out
        // end tags and longer names.
        const std::string& xml = blocks.Items(i)->FKept.FXml;
        for (size_t at = xml.find("cNvPr"); at != std::string::npos;
             at = xml.find("cNvPr", at + 5)) {
            const size_t after = at + 5;
            if (at == 0 || (xml[at - 1] != '<' && xml[at - 1] != ':') || after >= xml.size() ||
                (xml[after] != ' ' && xml[after] != '\t' && xml[after] != '\r' &&
                 xml[after] != '\n'))
                continue;
            const size_t end = xml.find('>', after);
            // The piece starts with the white space after the name, so an id= found in it has a
            // character before it and tag[id - 1] stays in range. Markup that breaks off before
            // the closing bracket is taken up to its end.
            const std::string tag = xml.substr(after, end == std::string::npos ? end : end - after);
            for (size_t id = tag.find("id="); id != std::string::npos;
                 id = tag.find("id=", id + 3)) {
                // White space in front is required so that an attribute whose name merely ends in
                // id, such as r:id, is passed over.
                const char before = tag[id - 1];
                if ((before != ' ' && before != '\t' && before != '\r' && before != '\n') ||
                    id + 3 >= tag.size() || (tag[id + 3] != '"' && tag[id + 3] != '\''))
                    continue;
                // Reading stops once the value passes INT32_MAX, so the 64-bit sum cannot
                // overflow. The digits must run right up to the same quote that opened the value;
                // an empty or mixed value raises nothing.
                int64_t value = 0;
                size_t digit = id + 4;
                while (digit < tag.size() && tag[digit] >= '0' && tag[digit] <= '9' &&
                       value <= INT32_MAX)
                    value = value * 10 + (tag[digit++] - '0');
                if (digit > id + 4 && digit < tag.size() && tag[digit] == tag[id + 3])
                    largest = std::max<int64_t>(largest, std::min<int64_t>(value, INT32_MAX));
                break;
            }
        }
    }
}

// Raises `largest` to the ids of a group's members, nested groups and kept
// blocks included.
void RaiseToGroupIds(const TCT_GroupShape& group, int32_t& largest) {
    // The outermost group's own id is left to the caller, CheckShapeId. For nested groups the loop
    // over FGrpSpXpgList takes the id before it descends, so the recursion misses none.
    for (int i = 0; i < group.FSpXpgList.Count(); ++i) {
        const auto* shape = group.FSpXpgList.GetItems(i);
        if (shape->FNvSpPr) RaiseToId(shape->FNvSpPr->FCNvPr.get(), largest);
    }
    for (int i = 0; i < group.FPicXpgList.Count(); ++i) {
        const auto* picture = group.FPicXpgList.GetItems(i);
        if (picture->FNvPicPr) RaiseToId(picture->FNvPicPr->FCNvPr.get(), largest);
    }
    for (int i = 0; i < group.FGraphicFrameXpgList.Count(); ++i) {
        const auto* frame = group.FGraphicFrameXpgList.GetItems(i);
        if (frame->FNvGraphicFramePr) RaiseToId(frame->FNvGraphicFramePr->FCNvPr.get(), largest);
    }
    for (int i = 0; i < group.FCxnSpXpgList.Count(); ++i) {
        const auto* connector = group.FCxnSpXpgList.GetItems(i);
        if (connector->FNvCxnSpPr) RaiseToId(connector->FNvCxnSpPr->FCNvPr.get(), largest);
    }
    for (int i = 0; i < group.FGrpSpXpgList.Count(); ++i) {
        const TCT_GroupShape& inner = *group.FGrpSpXpgList.GetItems(i);
        if (inner.FNvGrpSpPr) RaiseToId(inner.FNvGrpSpPr->FCNvPr.get(), largest);
        RaiseToGroupIds(inner, largest);
    }
    RaiseToKeptIds(group.FAlternateContents, largest);
}

} // namespace

// ---- the wrappers' view of their anchors ---------------------------------------------------

namespace {

// An offset as a fraction of its cell: pixels of the offset over pixels of
// the cell; 0 for a cell without size.
double OffsetFraction(bool hasSize, int32_t ppi, int32_t offsetEmu, int32_t cellPixels) {
    // At 96 pixels per inch 304800 EMU are 32 pixels, half of a 64 pixel column, so the result is
    // 0.5. It is not limited to 1: an offset longer than the cell gives more.
    if (!hasSize || cellPixels <= 0 || offsetEmu == kNotSet) return 0;
    return double(EMUToPixels(ppi, offsetEmu)) / double(cellPixels);
}

// The counterpart of OffsetFraction: the fraction is limited to 0 to 1 and then taken of the
// cell's size in EMU. A quarter of 64 pixels at 96 pixels per inch is 0.25 * 609600 = 152400.
int32_t OffsetEmu(int32_t ppi, int32_t cellPixels, double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    return ClampToInt32(XLSRoundEven(double(PixelsToEMU(ppi, cellPixels)) * fraction));
}

} // namespace

int32_t TXLSDrwTwoPosShape::Col1() const {
    return FAnchor->FFrom.FCol;
}
int32_t TXLSDrwTwoPosShape::Row1() const {
    return FAnchor->FFrom.FRow;
}
int32_t TXLSDrwTwoPosShape::Col2() const {
    return FAnchor->FTo.FCol;
}
int32_t TXLSDrwTwoPosShape::Row2() const {
    return FAnchor->FTo.FRow;
}
// Moves the marker's column but not its offset, which stays the same number of EMU; Col1Offs then
// measures it against the new column. Set the column before the offset, as InsertShape does. The
// same holds for the other three cell setters.
void TXLSDrwTwoPosShape::SetCol1(int32_t value) {
    FAnchor->FFrom.FCol = value;
}
void TXLSDrwTwoPosShape::SetRow1(int32_t value) {
    FAnchor->FFrom.FRow = value;
}
void TXLSDrwTwoPosShape::SetCol2(int32_t value) {
    FAnchor->FTo.FCol = value;
}
void TXLSDrwTwoPosShape::SetRow2(int32_t value) {
    FAnchor->FTo.FRow = value;
}

namespace {
// Unset marker fields come out as 0, so callers of From and To do not meet kNotSet.
TXLSAnchorMarker Marker(const xpgParseDrawing::TCT_Marker_Pos& m) {
    auto value = [](int32_t v) { return v == kNotSet ? 0 : v; };
    return {value(m.FCol), value(m.FColOff), value(m.FRow), value(m.FRowOff)};
}
} // namespace

TXLSAnchorMarker TXLSDrwTwoPosShape::From() const {
    return Marker(FAnchor->FFrom);
}
TXLSAnchorMarker TXLSDrwTwoPosShape::To() const {
    return Marker(FAnchor->FTo);
}

// Column offsets use the horizontal resolution and row offsets the vertical one. The 96 is just a
// start value that PixelsPerInch overwrites. A column without width gives 0 whatever offset is
// stored.
double TXLSDrwTwoPosShape::Col1Offs() const {
    int32_t x = 96, y = 96;
    FOwner->PixelsPerInch(x, y);
    const int32_t col = Col1();
    return OffsetFraction(FOwner->ColHasWidth(col), x, FAnchor->FFrom.FColOff,
                          FOwner->ColPixels(col));
}

double TXLSDrwTwoPosShape::Col2Offs() const {
    int32_t x = 96, y = 96;
    FOwner->PixelsPerInch(x, y);
    const int32_t col = Col2();
    return OffsetFraction(FOwner->ColHasWidth(col), x, FAnchor->FTo.FColOff,
                          FOwner->ColPixels(col));
}

double TXLSDrwTwoPosShape::Row1Offs() const {
    int32_t x = 96, y = 96;
    FOwner->PixelsPerInch(x, y);
    const int32_t row = Row1();
    return OffsetFraction(FOwner->RowHasHeight(row), y, FAnchor->FFrom.FRowOff,
                          FOwner->RowPixels(row));
}

double TXLSDrwTwoPosShape::Row2Offs() const {
    int32_t x = 96, y = 96;
    FOwner->PixelsPerInch(x, y);
    const int32_t row = Row2();
    return OffsetFraction(FOwner->RowHasHeight(row), y, FAnchor->FTo.FRowOff,
                          FOwner->RowPixels(row));
}

// The fraction is converted with the width of the column the marker stands on now; a column of 0
// pixels stores an offset of 0.
void TXLSDrwTwoPosShape::SetCol1Offs(double value) {
    int32_t x = 96, y = 96;
    FOwner->PixelsPerInch(x, y);
    FAnchor->FFrom.FColOff = OffsetEmu(x, FOwner->ColPixels(Col1()), value);
}

void TXLSDrwTwoPosShape::SetCol2Offs(double value) {
    int32_t x = 96, y = 96;
    FOwner->PixelsPerInch(x, y);
    FAnchor->FTo.FColOff = OffsetEmu(x, FOwner->ColPixels(Col2()), value);
}

void TXLSDrwTwoPosShape::SetRow1Offs(double value) {
    int32_t x = 96, y = 96;
    FOwner->PixelsPerInch(x, y);
    FAnchor->FFrom.FRowOff = OffsetEmu(y, FOwner->RowPixels(Row1()), value);
}

void TXLSDrwTwoPosShape::SetRow2Offs(double value) {
    int32_t x = 96, y = 96;
    FOwner->PixelsPerInch(x, y);
    FAnchor->FTo.FRowOff = OffsetEmu(y, FOwner->RowPixels(Row2()), value);
}

// Works on whole cells: the corner cells count in full, whatever the offsets are.
bool TXLSDrwTwoPosShape::Hit(int32_t col, int32_t row) const {
    return col >= Col1() && col <= Col2() && row >= Row1() && row <= Row2();
}

void TXLSDrwTwoPosShape::SetArea(const UnicodeString& area) {
    int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    // The text is parsed before the first setter runs, so a bad area leaves the anchor as it was.
    // A good one changes the four cell positions and keeps the offsets.
    if (!AreaStrToColRow(area, col1, row1, col2, row2))
        throw VURORException(u"Invalid area \"" + area + u"\"");
    SetCol1(col1);
    SetRow1(row1);
    SetCol2(col2);
    SetRow2(row2);
}

// ---- pictures ------------------------------------------------------------------------------

TXc12GraphicImage* TXLSDrawingImage::GetImage() const {
    // Null covers a wrapper without an anchor and an anchor without a picture, so the methods
    // below test the result before using it.
    if (!FAnchor || !FAnchor->FEG_ObjectChoices.FPic) return nullptr;
    return FAnchor->FEG_ObjectChoices.FPic->GetImage();
}

TXc12ImageType TXLSDrawingImage::ImageType() const {
    const TXc12GraphicImage* image = GetImage();
    return image ? image->FImageType : x12itUnknown;
}

UnicodeString TXLSDrawingImage::ImageTypeStr() const {
    const TXc12GraphicImage* image = GetImage();
    return image ? image->TypeExt() : UnicodeString(u"???");
}

UnicodeString TXLSDrawingImage::UniqueName() const {
    const TXc12GraphicImage* image = GetImage();
    return image ? image->UniqueName() : UnicodeString();
}

TDrwOptImagePositioning TXLSDrawingImage::Positioning() const {
    switch (FAnchor->FEditAs) {
    case steaOneCell:
        return doipMoveButDoNotSize;
    case steaAbsolute:
        return doipDoNotMoveOrSize;
    // A two-cell anchor and an edit mode not listed above both read as move and size.
    default:
        return doipMoveAndSize;
    }
}

void TXLSDrawingImage::SetPositioning(TDrwOptImagePositioning value) {
    switch (value) {
    case doipMoveButDoNotSize:
        FAnchor->FEditAs = steaOneCell;
        break;
    case doipDoNotMoveOrSize:
        FAnchor->FEditAs = steaAbsolute;
        break;
    case doipMoveAndSize:
        FAnchor->FEditAs = steaTwoCell;
        break;
    }
}

bool TXLSDrawingImage::IsTaggedForWriting() const {
    const TXc12GraphicImage* image = GetImage();
    return image && !image->FWritten;
}

void TXLSDrawingImage::TagForWriting() {
    // The mark sits on the image, which equal pictures share, so tagging one picture tags the
    // others that show the same image.
    if (TXc12GraphicImage* image = GetImage()) image->FWritten = false;
}

void TXLSDrawingImage::SaveToStream(TStream& stream) const {
    const TXc12GraphicImage* image = GetImage();
    if (!image) throw VURORException("The picture has no image");
    // The smaller of the stated and the held size is written, so a stated size larger than the
    // buffer does not lead to reading past its end.
    const int64_t size = std::min<int64_t>(image->FImageSize, int64_t(image->FImage.size()));
    if (size > 0) stream.WriteBuffer(image->FImage.data(), size);
}

void TXLSDrawingImage::SaveToFile(const UnicodeString& fileName) const {
    UnicodeString name = fileName;
    if (name.find(u'.') == UnicodeString::npos) name += u"." + ImageTypeStr();
    TFileStream file(win::wide_to_utf8(name), TFileStream::fmCreate);
    SaveToStream(file);
    // Commit is reached only when SaveToStream returns normally; an exception, such as the one for
    // a picture without an image, skips it.
    file.Commit();
}

std::unique_ptr<TXc12Bitmap> TXLSDrawingImage::CreateBitmap() const {
    const TXc12GraphicImage* image = GetImage();
    return image ? image->CreateBitmap() : nullptr;
}

TXc12Bitmap* TXLSDrawingImage::CacheBitmap() {
    // Made on the first call and then kept; the wrapper owns it and the caller borrows the
    // pointer. This call does not renew it after a change of the image, while an attempt that gave
    // null is repeated next time.
    if (!FBitmap) FBitmap = CreateBitmap();
    return FBitmap.get();
}

// ---- text boxes and charts ---------------------------------------------------------------

UnicodeString TXLSDrawingTextBox::GetPlainText() const {
    if (!FAnchor || !FAnchor->FEG_ObjectChoices.FSp) return UnicodeString();
    const dc::TCT_Shape& shape = *FAnchor->FEG_ObjectChoices.FSp;
    return shape.FTxBody ? shape.FTxBody->GetPlainText() : UnicodeString();
}

void TXLSDrawingTextBox::SetPlainText(const UnicodeString& text) {
    // Text for an object without a shape or text body is dropped silently; EditTextBox is the call
    // that reports such a case.
    if (!FAnchor || !FAnchor->FEG_ObjectChoices.FSp) return;
    dc::TCT_Shape& shape = *FAnchor->FEG_ObjectChoices.FSp;
    if (shape.FTxBody) shape.FTxBody->SetPlainText(text);
}

TXPGDocXLSXChart* TXLSDrawingChart::Chart() const {
    const TCT_GraphicalObjectFrame* frame =
        FAnchor ? FAnchor->FEG_ObjectChoices.FGraphicFrame.get() : nullptr;
    // IsChart has to come before the next line, which follows FA_Graphic and FA_GraphicData
    // without testing them.
    if (!frame || !frame->IsChart()) return nullptr;
    return frame->FA_Graphic->FA_GraphicData->FChart.get();
}

// ---- the lists -------------------------------------------------------------------------------

TXLSDrawingObject* TXLSDrawingObjects::At(int32_t index) const {
    if (index < 0 || index >= Count())
        throw VURORException("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[size_t(index)].get();
}

TXLSDrawingImage* TXLSDrawingImages::Add(TXLSDrawing* owner) {
    // The anchor is left to the caller, who must set it before the list is searched, since Find,
    // FindTopLeft and MaxDimension read it unchecked.
    return Append(std::make_unique<TXLSDrawingImage>(owner));
}

TXLSDrawingImage* TXLSDrawingImages::Find(int32_t col, int32_t row) const {
    // Where pictures overlap on a cell, the one with the lowest index is returned.
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->Hit(col, row)) return Items(i);
    return nullptr;
}

TXLSDrawingImage* TXLSDrawingImages::FindTopLeft(int32_t col, int32_t row) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->Col1() == col && Items(i)->Row1() == row) return Items(i);
    return nullptr;
}

void TXLSDrawingImages::MaxDimension(int32_t& col, int32_t& row) const {
    // An empty list and pictures confined to the first cell both give 0 and 0, so a caller that
    // must tell them apart needs Count.
    col = row = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        col = std::max(col, Items(i)->Col2());
        row = std::max(row, Items(i)->Row2());
    }
}

TXLSDrawingShape* TXLSDrawingShapes::Add() {
    return Append(std::make_unique<TXLSDrawingShape>(FOwner));
}

TXLSDrawingWordArt* TXLSDrawingWordArts::Add() {
    return Append(std::make_unique<TXLSDrawingWordArt>(FOwner));
}

// Builds a complete text box in the model at the first cell, then wraps it. FDrw is used unchecked
// here: InsertTextBox tests it first, and afterwards moves the box and sets its text.
TXLSDrawingTextBox* TXLSDrawingTextBoxes::Add() {
    TXLSDrawing& drawing = *FOwner;
    const int32_t number = Count() + 1;
    TCT_TwoCellAnchor* anchor = drawing.FDrw->FEG_Anchor.AddTwoCell(0, 0, 0, 0);
    dc::TCT_Shape& shape = *anchor->FEG_ObjectChoices.Create_Sp();
    dc::TCT_ShapeNonVisual& nv = *shape.Create_NvSpPr();
    dc::TCT_NonVisualDrawingProps& props = *nv.Create_CNvPr();
    props.FId = drawing.NextShapeId();
    props.FName = Numbered(u"TextBox ", number);
    // AfterRead looks for this flag when it tells a text box from a plain shape.
    nv.Create_CNvSpPr()->FTxBox = true;
    dc::TCT_ShapeProperties& spPr = *shape.Create_SpPr();
    spPr.FA_EG_Geometry.Create_PrstGeom()->FPrst = dc::ststRect;
    spPr.FA_EG_FillProperties.Create_SolidFill()->FA_EG_ColorChoice.Create_SchemeClr()->FVal =
        dc::stscvLt1;
    dc::TCT_LineProperties& line = *spPr.Create_Ln();
    // 9525 EMU are 0.75 point, one pixel at 96 pixels per inch.
    line.FW = 9525;
    line.FCmpd = dc::stclSng;
    dc::TCT_SchemeColor& lineColour =
        *line.FA_EG_LineFillProperties.Create_SolidFill()->FA_EG_ColorChoice.Create_SchemeClr();
    lineColour.FVal = dc::stscvLt1;
    // The shade counts in thousandths of a percent, so 50000 stands for 50 percent and makes the
    // border darker than the fill of the same scheme colour.
    lineColour.FA_EG_ColorTransform.SetAsInteger(u"shade", 50000);
    // SetPlainText and EditTextBox both depend on this body: without it the text would be dropped
    // and the editor refused.
    dc::TCT_TextBody& body = *shape.Create_TxBody();
    body.Create_BodyPr();
    body.Create_Paras();
    auto box = std::make_unique<TXLSDrawingTextBox>(FOwner);
    // The wrapper gets its anchor before it joins the list, so a search of the list does not meet
    // a box without one.
    box->SetAnchor(anchor);
    return Append(std::move(box));
}

// For an anchor that is in the document already: nothing is built, the wrapper just borrows it.
// AfterRead comes this way.
TXLSDrawingTextBox* TXLSDrawingTextBoxes::Add(TCT_TwoCellAnchor* anchor) {
    auto box = std::make_unique<TXLSDrawingTextBox>(FOwner);
    box->SetAnchor(anchor);
    return Append(std::move(box));
}

TXLSDrawingChart* TXLSDrawingCharts::Add(TCT_TwoCellAnchor* anchor) {
    auto chart = std::make_unique<TXLSDrawingChart>(FOwner);
    chart->SetAnchor(anchor);
    return Append(std::move(chart));
}

// ---- the drawing ---------------------------------------------------------------------------

TXLSDrawing::TXLSDrawing(TXc12Manager* manager, TXc12DataWorksheet* sheet, TXLSErrorManager* errors)
    : FManager(manager), FGrManager(manager->FGrManager.get()), FErrors(errors), FImages(this),
      FShapes(this), FWordArts(this), FTextBoxes(this), FCharts(this),
      FDocBase(std::make_unique<dc::TXPGDocBase>(manager->FGrManager.get())), FSheet(sheet) {
    // The initialisers have set FSheet by now, which Document relies on. Without a sheet, or with
    // a drawing of another class, FDrw is not set here; that is why the inserting methods test it.
    if (TXPGDocXLSXDrawing* doc = Document()) {
        // The document of the class factory knows no graphics manager yet.
        if (!doc->FGrManager) doc->FGrManager = FGrManager;
        FDrw = &doc->GetWsDr();
    }
}

TXPGDocXLSXDrawing* TXLSDrawing::Document() const {
    return FSheet ? dynamic_cast<TXPGDocXLSXDrawing*>(FSheet->Drawing.get()) : nullptr;
}

// Reads FManager, which therefore has to outlive the drawing.
TXLSDrawing::~TXLSDrawing() {
    // The image store goes with the model root; give references back only
    // while it is there.
    if (FManager->FGrManager) ReleaseImages(true);
}

// Until both are set, ColPixels and RowPixels give 0 and Anchored refuses to place a picture.
void TXLSDrawing::SetProps(TXLSColumns* columns, TXLSRows* rows) {
    FColumns = columns;
    FRows = rows;
}

namespace {

// Nested groups are followed to any depth. A picture without an image may add a null entry, which
// does no harm because ReleaseImages puts no null into FHeldImages.
void CollectGroupImages(const TCT_GroupShape& group,
                        std::unordered_set<const TXc12GraphicImage*>& shown) {
    for (int i = 0; i < group.FPicXpgList.Count(); ++i)
        shown.insert(group.FPicXpgList.GetItems(i)->GetImage());
    for (int i = 0; i < group.FGrpSpXpgList.Count(); ++i)
        CollectGroupImages(*group.FGrpSpXpgList.GetItems(i), shown);
}

void CollectImages(const TEG_ObjectChoices& object,
                   std::unordered_set<const TXc12GraphicImage*>& shown) {
    if (object.FPic) shown.insert(object.FPic->GetImage());
    if (object.FGrpSp) CollectGroupImages(*object.FGrpSp, shown);
}

} // namespace

// Walks the document rather than the wrappers, since a picture can remain after its wrapper has
// gone or sit inside a group, where it gets none. The three kinds of anchor have to be visited:
// leaving one out would let ReleaseImages give back an image that is still shown.
std::unordered_set<const TXc12GraphicImage*> TXLSDrawing::ShownImages() const {
    std::unordered_set<const TXc12GraphicImage*> shown;
    if (!FDrw) return shown;
    const TEG_Anchor& anchors = FDrw->FEG_Anchor;
    for (int i = 0; i < anchors.FTwoCellAnchorXpgList.Count(); ++i)
        CollectImages(anchors.FTwoCellAnchorXpgList.GetItems(i)->FEG_ObjectChoices, shown);
    for (int i = 0; i < anchors.FOneCellAnchorXpgList.Count(); ++i)
        CollectImages(anchors.FOneCellAnchorXpgList.GetItems(i)->FEG_ObjectChoices, shown);
    for (int i = 0; i < anchors.FAbsoluteAnchorXpgList.Count(); ++i)
        CollectImages(anchors.FAbsoluteAnchorXpgList.GetItems(i)->FEG_ObjectChoices, shown);
    return shown;
}

void TXLSDrawing::ReleaseImages(bool all) {
    // The pictures' references go to the drawing, which gives each back once
    // no picture of the document shows its image any more: the anchors stay
    // in the document when the wrappers go, and their blips still name the
    // images.
    for (int32_t i = 0; i < FImages.Count(); ++i) {
        // FHeldImages takes one entry per reference, so two inserted pictures that share an image
        // give two entries and later two Delete calls.
        TXLSDrawingImage& picture = *FImages.Items(i);
        if (picture.FOwnsReference)
            if (TXc12GraphicImage* image = picture.GetImage()) FHeldImages.push_back(image);
        // Cleared because the reference now rests with FHeldImages; a second run over the same
        // wrapper would otherwise hand it over twice.
        picture.FOwnsReference = false;
    }
    // With all set, the empty set stands for nothing shown, so each held reference goes back at
    // once.
    const std::unordered_set<const TXc12GraphicImage*> shown =
        all ? std::unordered_set<const TXc12GraphicImage*>() : ShownImages();
    std::vector<TXc12GraphicImage*> still;
    for (TXc12GraphicImage* image : FHeldImages)
        if (shown.count(image))
            still.push_back(image);
        else
            FGrManager->FImages->Delete(image);
    // Images that are still shown keep their entries and are looked at again on the next call.
    FHeldImages = std::move(still);
}

void TXLSDrawing::Clear() {
    // Must come before FImages.Clear, as it takes the references from the wrappers. The anchors
    // may still stand at this point, so the images they show wait in FHeldImages for a later call.
    ReleaseImages(false);
    FImages.Clear();
    FShapes.Clear();
    FWordArts.Clear();
    // No wrapper outlives the anchors, which the sheet's clearing empties.
    FTextBoxes.Clear();
    FCharts.Clear();
    // The highest id starts over here; AfterRead raises it again from the objects it finds.
    FMaxShapeId = 1000;
}

void TXLSDrawing::PixelsPerInch(int32_t& x, int32_t& y) const {
    // The EMU conversions divide by the resolution, so a missing style sheet or a value of 0 or
    // less falls back to 96.
    x = y = 96;
    if (FManager->FStyleSheet) FManager->FStyleSheet->PixelsPerInchXY(x, y);
    if (x <= 0) x = 96;
    if (y <= 0) y = 96;
}

int32_t TXLSDrawing::ColPixels(int32_t col) const {
    // A column outside the sheet, or columns not set yet, count as 0 pixels; OffsetFraction
    // answers 0 for that size before it could divide by it.
    return FColumns && col >= 0 && col <= XLS_MAXCOL ? FColumns->GetItems(col)->GetPixelWidth() : 0;
}

int32_t TXLSDrawing::RowPixels(int32_t row) const {
    return FRows && row >= 0 && row <= XLS_MAXROW ? FRows->GetItems(row)->GetPixelHeight() : 0;
}

bool TXLSDrawing::ColHasWidth(int32_t col) const {
    // Tests the column's width rather than the pixels ColPixels gives; OffsetFraction wants both
    // above 0.
    return FColumns && col >= 0 && col <= XLS_MAXCOL && FColumns->GetItems(col)->GetWidth() > 0;
}

bool TXLSDrawing::RowHasHeight(int32_t row) const {
    return FRows && row >= 0 && row <= XLS_MAXROW && FRows->GetItems(row)->GetHeight() > 0;
}

// Raises FMaxShapeId for the object of one anchor. The chain stops at the first kind present, and
// the non-visual properties are tested on the way because a part read from a file may lack them.
void TXLSDrawing::CheckShapeId(const TEG_ObjectChoices& object) {
    // Every object of a drawing has an id of its own: charts, connectors and
    // the members of groups count too.
    if (object.FSp) {
        if (object.FSp->FNvSpPr) RaiseToId(object.FSp->FNvSpPr->FCNvPr.get(), FMaxShapeId);
    } else if (object.FGrpSp) {
        if (object.FGrpSp->FNvGrpSpPr)
            RaiseToId(object.FGrpSp->FNvGrpSpPr->FCNvPr.get(), FMaxShapeId);
        RaiseToGroupIds(*object.FGrpSp, FMaxShapeId);
    } else if (object.FPic) {
        if (object.FPic->FNvPicPr) RaiseToId(object.FPic->FNvPicPr->FCNvPr.get(), FMaxShapeId);
    } else if (object.FGraphicFrame) {
        if (object.FGraphicFrame->FNvGraphicFramePr)
            RaiseToId(object.FGraphicFrame->FNvGraphicFramePr->FCNvPr.get(), FMaxShapeId);
    } else if (object.FCxnSp) {
        if (object.FCxnSp->FNvCxnSpPr)
            RaiseToId(object.FCxnSp->FNvCxnSpPr->FCNvPr.get(), FMaxShapeId);
    }
}

// Raises FMaxShapeId to the highest id in use and gives wrappers to the objects the API knows. It
// has to run before anything is inserted, or a new object could take an id that is in the
// document. Groups and connectors get no wrapper, but their ids count. A second run without Clear
// would wrap the same objects again.
void TXLSDrawing::AfterRead() {
    if (!FDrw) return;
    TEG_Anchor& anchors = FDrw->FEG_Anchor;
    // Objects kept as markup (a form control's copy among the anchors, ink
    // in an anchor) hold ids that a new object must not take.
    RaiseToKeptIds(FDrw->FAlternateContents, FMaxShapeId);
    for (int i = 0; i < anchors.FTwoCellAnchorXpgList.Count(); ++i)
        RaiseToKeptIds(anchors.FTwoCellAnchorXpgList.GetItems(i)->FAlternateContents, FMaxShapeId);
    for (int i = 0; i < anchors.FOneCellAnchorXpgList.Count(); ++i)
        RaiseToKeptIds(anchors.FOneCellAnchorXpgList.GetItems(i)->FAlternateContents, FMaxShapeId);
    for (int i = 0; i < anchors.FAbsoluteAnchorXpgList.Count(); ++i)
        RaiseToKeptIds(anchors.FAbsoluteAnchorXpgList.GetItems(i)->FAlternateContents, FMaxShapeId);
    for (int i = 0; i < anchors.FTwoCellAnchorXpgList.Count(); ++i) {
        TCT_TwoCellAnchor* anchor = anchors.FTwoCellAnchorXpgList.GetItems(i);
        const TEG_ObjectChoices& object = anchor->FEG_ObjectChoices;
        CheckShapeId(object);
        const dc::TCT_Shape* shape = object.FSp.get();
        // A picture without a blip gets no wrapper. Nothing here sets FOwnsReference, in contrast
        // to Sized, where the picture takes over a reference from loading.
        if (object.FPic && object.FPic->Available() && object.FPic->FBlipFill &&
            object.FPic->FBlipFill->FA_Blip) {
            FImages.Add(this)->SetAnchor(anchor);
        } else if (shape && shape->FNvSpPr && shape->FNvSpPr->FCNvSpPr &&
                   shape->FNvSpPr->FCNvSpPr->FTxBox) {
            // Tested ahead of the plain shapes because a text box can have a preset geometry too,
            // as those built by TXLSDrawingTextBoxes::Add do, and would then land in FShapes.
            FTextBoxes.Add(anchor);
        } else if (object.IsChart()) {
            FCharts.Add(anchor);
        } else if (shape && shape->Available() && shape->FSpPr &&
                   shape->FSpPr->FA_EG_Geometry.FA_PrstGeom &&
                   shape->FSpPr->FA_EG_Geometry.FA_PrstGeom->Available()) {
            TXLSDrawingShape* wrapper = FShapes.Add();
            wrapper->SetAnchor(anchor);
            const uint16_t preset = shape->FSpPr->FA_EG_Geometry.FA_PrstGeom->FPrst;
            // When the preset is not given, the wrapper keeps the type it was made with.
            if (preset != dc::kEnumNotSet) wrapper->FShapeType = dc::TST_ShapeType(preset);
        }
    }
    for (int i = 0; i < anchors.FOneCellAnchorXpgList.Count(); ++i) {
        TCT_OneCellAnchor* anchor = anchors.FOneCellAnchorXpgList.GetItems(i);
        CheckShapeId(anchor->FEG_ObjectChoices);
        const dc::TCT_Shape* shape = anchor->FEG_ObjectChoices.FSp.get();
        // Among the one-cell anchors, a shape whose text body has a 3-D scene becomes word art;
        // the others have just their ids counted. The body is null as soon as one of the steps
        // towards it is missing.
        const dc::TCT_TextBodyProperties* body = shape && shape->Available() && shape->FTxBody
                                                     ? shape->FTxBody->FA_BodyPr.get()
                                                     : nullptr;
        if (body && body->Available() && body->FA_Scene3d && body->FA_Scene3d->Available())
            FWordArts.Add()->SetAnchor(anchor);
    }
    for (int i = 0; i < anchors.FAbsoluteAnchorXpgList.Count(); ++i)
        CheckShapeId(anchors.FAbsoluteAnchorXpgList.GetItems(i)->FEG_ObjectChoices);
}

std::unique_ptr<dc::TCT_ShapeProperties> TXLSDrawing::CreateShapeProps() {
    // Loose properties that belong to no anchor: they are tied to FDocBase rather than the sheet's
    // document, and the caller owns them. The line part exists from the start.
    auto props = std::make_unique<dc::TCT_ShapeProperties>(FDocBase.get());
    props->Create_Ln();
    return props;
}

// ---- picture insertion ----------------------------------------------------------------------

namespace {

// The picture of an anchor: its id, name and description, a locked aspect
// ratio, its image stretched over a rectangle.
void BuildPicture(TCT_TwoCellAnchor& anchor, TXc12GraphicImage* image, int32_t id,
                  const UnicodeString& descr) {
    TCT_Picture* pic = anchor.FEG_ObjectChoices.Create_Pic();
    pic->Clear();
    TCT_PictureNonVisual* nv = pic->Create_NvPicPr();
    dc::TCT_NonVisualDrawingProps* props = nv->Create_CNvPr();
    props->FId = id;
    props->FName = Numbered(u"Picture ", id);
    props->FDescr = descr;
    nv->Create_CNvPicPr()->Create_A_PicLocks()->FNoChangeAspect = true;
    dc::TCT_BlipFillProperties* fill = pic->Create_BlipFill();
    // The blip holds a plain pointer. The reference that keeps the image in the store is accounted
    // for elsewhere, by FOwnsReference or by the caller of DoInsertImage.
    fill->Create_Blip()->FImage = image;
    fill->FA_EG_FillModeProperties.Create_Stretch();
    pic->Create_SpPr()->FA_EG_Geometry.Create_PrstGeom()->FPrst = dc::ststRect;
}

} // namespace

TXLSDrawingImage* TXLSDrawing::InsertImage(const UnicodeString& name, TStream& stream, int32_t col,
                                           int32_t row, double colOffset, double rowOffset,
                                           double scale) {
    // Loading yields a reference that Sized takes over. A null result passes the next test
    // untouched and makes Sized throw.
    TXc12GraphicImage* image = FGrManager->FImages->LoadFromStream(stream, name);
    // An image of the same bytes read from the file has no description yet:
    // it takes the name it is inserted under.
    if (image && image->FDescr.empty()) image->FDescr = name;
    return Sized(image, name, scale, col, row, colOffset, rowOffset);
}

TXLSDrawingImage* TXLSDrawing::InsertImage(const std::string& fileName, int32_t col, int32_t row,
                                           double colOffset, double rowOffset, double scale) {
    TXc12GraphicImage* image = FGrManager->FImages->LoadFromFile(fileName);
    // The directories are cut off: /data/logo.png is described as logo.png, and a name without a
    // slash stays whole.
    const size_t slash = fileName.find_last_of('/');
    const UnicodeString name =
        win::utf8_to_wide(slash == std::string::npos ? fileName : fileName.substr(slash + 1));
    if (image && image->FDescr.empty()) image->FDescr = name;
    return Sized(image, name, scale, col, row, colOffset, rowOffset);
}

// Takes over the reference from loading in either outcome: on success the picture keeps it through
// FOwnsReference, on an exception it goes back to the store before the exception travels on. An
// image of 200 by 100 pixels with a scale of 0.5 is placed as 100 by 50.
TXLSDrawingImage* TXLSDrawing::Sized(TXc12GraphicImage* image, const UnicodeString& descr,
                                     double scale, int32_t col, int32_t row, double colOffset,
                                     double rowOffset) {
    if (!image) throw VURORException("Image file is not valid");
    try {
        // The store shares one image among equal pictures: the description
        // is the name this picture was inserted under, not the image's first.
        TXLSDrawingImage* picture =
            Anchored(image, descr, XLSRoundEven(image->FWidth * scale),
                     XLSRoundEven(image->FHeight * scale), col, row, colOffset, rowOffset);
        picture->FOwnsReference = true;
        return picture;
    } catch (...) {
        FGrManager->FImages->Delete(image);
        throw;
    }
}

TXLSDrawingImage* TXLSDrawing::DoInsertImage(TXc12GraphicImage* image, int32_t width,
                                             int32_t height, int32_t col, int32_t row,
                                             double colOffset, double rowOffset) {
    // The size is in pixels and used unscaled. FOwnsReference is not set on this path, so a
    // reference the caller holds stays with the caller. The image must not be null, as its
    // description is read here.
    return Anchored(image, image->FDescr, width, height, col, row, colOffset, rowOffset);
}

TXLSDrawingImage* TXLSDrawing::Anchored(TXc12GraphicImage* image, const UnicodeString& descr,
                                        int32_t width, int32_t height, int32_t col, int32_t row,
                                        double colOffset, double rowOffset) {
    // Position and prerequisites are checked before AddTwoCell, so a refused picture leaves no
    // empty anchor in the document.
    if (col < 0 || col > XLS_MAXCOL || row < 0 || row > XLS_MAXROW)
        throw VURORException("Picture position outside the sheet");
    if (!FDrw || !FColumns || !FRows) throw VURORException("The sheet has no drawing");
    colOffset = std::clamp(colOffset, 0.0, 1.0);
    rowOffset = std::clamp(rowOffset, 0.0, 1.0);
    int32_t ppiX = 96, ppiY = 96;
    PixelsPerInch(ppiX, ppiY);
    // The fraction becomes whole pixels of the start cell: 0.25 of a 64 pixel column is 16.
    int64_t x0 = XLSRoundEven(ColPixels(col) * colOffset);
    int64_t y0 = XLSRoundEven(RowPixels(row) * rowOffset);
    x0 = std::min<int64_t>(x0, width);
    y0 = std::min<int64_t>(y0, height);
    TCT_TwoCellAnchor* anchor = FDrw->FEG_Anchor.AddTwoCell();
    // FFrom is written first because the loops below move col and row on to the end cell.
    anchor->FFrom.FCol = col;
    anchor->FFrom.FColOff = ClampToInt32(PixelsToEMU(ppiX, x0));
    anchor->FFrom.FRow = row;
    anchor->FFrom.FRowOff = ClampToInt32(PixelsToEMU(ppiY, y0));
    // Measured from the edge of the start cell, so the offset is added. A width of 100 with an
    // offset of 16 makes 116; a first column of 64 pixels leaves 52, which a second one of 64
    // holds, so the picture ends 52 pixels, or 495300 EMU at 96 pixels per inch, into that second
    // column.
    int64_t w = width + x0, h = height + y0;
    // An exact fit moves on to the next column with a rest of 0, and columns of 0 pixels are
    // stepped over. The last column ends the walk whatever is left of the width; the rows work the
    // same way.
    for (int32_t px; col < XLS_MAXCOL && w - (px = ColPixels(col)) >= 0; ++col)
        w -= px;
    for (int32_t px; row < XLS_MAXROW && h - (px = RowPixels(row)) >= 0; ++row)
        h -= px;
    anchor->FTo.FCol = col;
    anchor->FTo.FColOff = ClampToInt32(PixelsToEMU(ppiX, w));
    anchor->FTo.FRow = row;
    anchor->FTo.FRowOff = ClampToInt32(PixelsToEMU(ppiY, h));
    BuildPicture(*anchor, image, NextShapeId(), descr);
    // The hook gets nothing but the anchor, so it is called once both markers and the picture are
    // complete.
    if (FAddImage97) FAddImage97(anchor);
    TXLSDrawingImage* picture = FImages.Add(this);
    picture->SetAnchor(anchor);
    return picture;
}

// ---- shapes and text boxes -------------------------------------------------------------------

TXLSDrawingShape* TXLSDrawing::DoAddShape() {
    if (!FDrw) throw VURORException("The sheet has no drawing");
    TCT_TwoCellAnchor* anchor = FDrw->FEG_Anchor.AddTwoCell();
    TEG_ObjectChoices& object = anchor->FEG_ObjectChoices;
    // InsertShape dereferences FSp without a test, so the shape has to exist when this method
    // returns. Position, id and geometry are left to the caller.
    if (!object.FSp) object.Create_Sp()->Clear();
    TXLSDrawingShape* wrapper = FShapes.Add();
    wrapper->SetAnchor(anchor);
    return wrapper;
}

TXLSDrawingShape* TXLSDrawing::InsertShape(dc::TST_ShapeType shapeType, int32_t col1, int32_t row1,
                                           double col1Offs, double row1Offs, int32_t col2,
                                           int32_t row2, double col2Offs, double row2Offs) {
    TXLSDrawingShape* wrapper = DoAddShape();
    TEG_ObjectChoices& object = wrapper->FAnchor->FEG_ObjectChoices;
    // The wrapper keeps its own copy of the type; it has to agree with the FPrst written to the
    // geometry below.
    wrapper->FShapeType = shapeType;
    // For each corner the cell comes before its offset, because the offset setters turn the
    // fraction into EMU with the size of the cell the marker stands on.
    wrapper->SetCol1(col1);
    wrapper->SetCol1Offs(col1Offs);
    wrapper->SetRow1(row1);
    wrapper->SetRow1Offs(row1Offs);
    wrapper->SetCol2(col2);
    wrapper->SetCol2Offs(col2Offs);
    wrapper->SetRow2(row2);
    wrapper->SetRow2Offs(row2Offs);
    dc::TCT_Shape& shape = *object.FSp;
    dc::TCT_NonVisualDrawingProps& props = *shape.Create_NvSpPr()->Create_CNvPr();
    props.FId = NextShapeId();
    props.FName = u"Shape";
    shape.Create_SpPr()->FA_EG_Geometry.Create_PrstGeom()->FPrst = shapeType;
    dc::TCT_ShapeStyle& style = *shape.Create_Style();
    auto scheme = [](dc::TEG_ColorChoice& colour, dc::TST_SchemeColorVal value) {
        dc::TCT_SchemeColor* c = colour.Create_SchemeClr();
        c->FVal = value;
        return c;
    };
    // The references pick entries from the theme's format lists, so the look follows the
    // workbook's theme. The line takes the accent colour at a shade of 50 percent, and the effect
    // index of 0 means no effect.
    dc::TCT_StyleMatrixReference& line = *style.Create_A_LnRef();
    line.FIdx = 2;
    scheme(line.FA_EG_ColorChoice, dc::stscvAccent1)
        ->FA_EG_ColorTransform.SetAsInteger(u"shade", 50000);
    dc::TCT_StyleMatrixReference& fill = *style.Create_A_FillRef();
    fill.FIdx = 1;
    scheme(fill.FA_EG_ColorChoice, dc::stscvAccent1);
    dc::TCT_StyleMatrixReference& effect = *style.Create_A_EffectRef();
    effect.FIdx = 0;
    scheme(effect.FA_EG_ColorChoice, dc::stscvAccent1);
    dc::TCT_FontReference& font = *style.Create_A_FontRef();
    font.FIdx = dc::stfciMinor;
    scheme(font.FA_EG_ColorChoice, dc::stscvLt1);
    return wrapper;
}

TXLSDrawingTextBox* TXLSDrawing::InsertTextBox(const UnicodeString& text, int32_t col1,
                                               int32_t row1, int32_t col2, int32_t row2) {
    if (!FDrw) throw VURORException("The sheet has no drawing");
    // Add puts the box on the first cell and the setters move it from there; the offsets stay as
    // Add left them.
    TXLSDrawingTextBox* box = FTextBoxes.Add();
    box->SetCol1(col1);
    box->SetRow1(row1);
    box->SetCol2(col2);
    box->SetRow2(row2);
    box->SetPlainText(text);
    return box;
}

std::unique_ptr<TXLSDrawingEditorImage> TXLSDrawing::EditImage(TXLSDrawingImage* image) {
    // A null picture is passed on as a null anchor without an error, and EditChart does the same;
    // EditShape and EditTextBox report the problem and return null instead.
    return std::make_unique<TXLSDrawingEditorImage>(image ? image->FAnchor : nullptr);
}

std::unique_ptr<TXLSDrawingEditorShape> TXLSDrawing::EditShape(TXLSDrwTwoPosShape* object) {
    // The parameter admits pictures and charts too, but the editor works on a shape, so an anchor
    // without one ends in the error.
    if (!object || !object->FAnchor || !object->FAnchor->FEG_ObjectChoices.FSp) {
        if (FErrors) FErrors->Error(UnicodeString(), kErrShapeNotEditable);
        return nullptr;
    }
    return std::make_unique<TXLSDrawingEditorShape>(object->FAnchor);
}

std::unique_ptr<TXLSDrawingEditorTextBox> TXLSDrawing::EditTextBox(TXLSDrwTwoPosShape* object) {
    // Stricter than EditShape by one step: the shape must have a text body as well.
    if (!object || !object->FAnchor || !object->FAnchor->FEG_ObjectChoices.FSp ||
        !object->FAnchor->FEG_ObjectChoices.FSp->FTxBody) {
        if (FErrors) FErrors->Error(UnicodeString(), kErrShapeNotTextBox);
        return nullptr;
    }
    return std::make_unique<TXLSDrawingEditorTextBox>(object->FAnchor);
}

std::unique_ptr<TXLSDrawingEditorChart> TXLSDrawing::EditChart(TXLSDrawingChart* chart) {
    return std::make_unique<TXLSDrawingEditorChart>(chart ? chart->FAnchor : nullptr);
}

TXLSDrawingTextBox* TXLSDrawing::InsertTextBox(const UnicodeString& text,
                                               const UnicodeString& area) {
    int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    // The area is parsed before the box is made, so a bad one throws without leaving a box in the
    // drawing.
    if (!AreaStrToColRow(area, col1, row1, col2, row2))
        throw VURORException(u"Invalid area \"" + area + u"\"");
    return InsertTextBox(text, col1, row1, col2, row2);
}

// The drawing part of a sheet: its document and root, the cell markers, the
// anchors kept in one sequence in document order, and the picture's image.
#include "workbook/dml/xpgParseDrawing.h"

#include <unordered_set>

#include "workbook/model/Xc12Graphics.h"

namespace xpgParseDrawing {

using namespace xpgPElement;

namespace {

constexpr int32_t kNotSet = 2147483632;

// A coordinate that was never given is written as 0, never as the marker of
// "not set".
void ZeroIfNotSet(int32_t& value) {
    if (value == kNotSet) value = 0;
}

} // namespace

// ---- pictures -------------------------------------------------------------------------

TXc12GraphicImage* TCT_Picture::GetImage() const {
    if (!FBlipFill || !FBlipFill->FA_Blip) return nullptr;
    return FBlipFill->FA_Blip->FImage;
}

// ---- markers and anchors ------------------------------------------------------------------

void TCT_Marker_Pos::Write(TXpgWriteXML& writer) {
    // An offset is written with its cell only; an offset not set is 0.
    auto put = [&writer](const char16_t* name, int32_t value) {
        writer.SimpleTextTag(name, XmlIntToStr(value));
    };
    if (FCol != kNotSet) {
        put(u"xdr:col", FCol);
        put(u"xdr:colOff", FColOff == kNotSet ? 0 : FColOff);
    }
    if (FRow != kNotSet) {
        put(u"xdr:row", FRow);
        put(u"xdr:rowOff", FRowOff == kNotSet ? 0 : FRowOff);
    }
}

int TCT_OneCellAnchor::CheckAssigned() {
    TCT_PositiveSize2D* ext = Create_Ext();
    ZeroIfNotSet(ext->FCx);
    ZeroIfNotSet(ext->FCy);
    return TXPGBase::CheckAssigned();
}

int TCT_AbsoluteAnchor::CheckAssigned() {
    TCT_Point2D* pos = Create_Pos();
    ZeroIfNotSet(pos->FX);
    ZeroIfNotSet(pos->FY);
    TCT_PositiveSize2D* ext = Create_Ext();
    ZeroIfNotSet(ext->FCx);
    ZeroIfNotSet(ext->FCy);
    return TXPGBase::CheckAssigned();
}

// ---- the anchors in document order ---------------------------------------------------------

namespace {

int AnchorCount(const TEG_Anchor& a) {
    return a.FTwoCellAnchorXpgList.Count() + a.FOneCellAnchorXpgList.Count() +
           a.FAbsoluteAnchorXpgList.Count();
}

const char16_t* AnchorName(const TXpgElement& anchor) {
    if (&anchor.Class() == &TCT_TwoCellAnchor::StaticClass()) return u"xdr:twoCellAnchor";
    if (&anchor.Class() == &TCT_OneCellAnchor::StaticClass()) return u"xdr:oneCellAnchor";
    return u"xdr:absoluteAnchor";
}

// Every anchor of the three lists: those in the recorded order first, then
// the ones added to a list directly, kind by kind.
std::vector<TXpgElement*> AnchorsInOrder(const TEG_Anchor& a) {
    std::vector<TXpgElement*> all, out;
    for (const TXpgObjectListBase* list :
         {static_cast<const TXpgObjectListBase*>(&a.FTwoCellAnchorXpgList),
          static_cast<const TXpgObjectListBase*>(&a.FOneCellAnchorXpgList),
          static_cast<const TXpgObjectListBase*>(&a.FAbsoluteAnchorXpgList)})
        for (int i = 0; i < list->Count(); ++i)
            all.push_back(list->Element(i));
    std::unordered_set<const TXpgElement*> live(all.begin(), all.end()), done;
    // Only live anchors are looked at: an anchor deleted from its list
    // leaves its old place behind.
    for (const TXpgElement* e : a.FOrder)
        if (live.count(e) && done.insert(e).second) out.push_back(const_cast<TXpgElement*>(e));
    for (TXpgElement* e : all)
        if (done.insert(e).second) out.push_back(e);
    return out;
}

} // namespace

TCT_TwoCellAnchor* TEG_Anchor::AddTwoCell() {
    TCT_TwoCellAnchor* anchor = FTwoCellAnchorXpgList.Add();
    FOrder.push_back(anchor);
    return anchor;
}

TCT_TwoCellAnchor* TEG_Anchor::AddTwoCell(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    TCT_TwoCellAnchor* anchor = AddTwoCell();
    anchor->FFrom.FCol = col1;
    anchor->FFrom.FColOff = 0;
    anchor->FFrom.FRow = row1;
    anchor->FFrom.FRowOff = 0;
    anchor->FTo.FCol = col2;
    anchor->FTo.FColOff = 0;
    anchor->FTo.FRow = row2;
    anchor->FTo.FRowOff = 0;
    return anchor;
}

TCT_OneCellAnchor* TEG_Anchor::AddOneCell() {
    TCT_OneCellAnchor* anchor = FOneCellAnchorXpgList.Add();
    FOrder.push_back(anchor);
    return anchor;
}

TCT_AbsoluteAnchor* TEG_Anchor::AddAbsolute() {
    TCT_AbsoluteAnchor* anchor = FAbsoluteAnchorXpgList.Add();
    FOrder.push_back(anchor);
    return anchor;
}

TXpgElement* TEG_Anchor::HandleElement(TXpgElementReader& reader) {
    int before = AnchorCount(*this);
    TXpgElement* element = TXPGBase::HandleElement(reader);
    if (AnchorCount(*this) > before) FOrder.push_back(element);
    return element;
}

void TEG_Anchor::Clear() {
    TXPGBase::Clear();
    FOrder.clear();
}

void TEG_Anchor::Write(TXpgWriteXML& writer) {
    for (TXpgElement* anchor : AnchorsInOrder(*this))
        WriteChild(writer, AnchorName(*anchor), *anchor, false);
}

void TEG_Anchor::Assign(const TXpgElement& other) {
    const auto& source = static_cast<const TEG_Anchor&>(other);
    TXPGBase::Assign(other);
    // The copies take the places their originals have.
    FOrder.clear();
    auto place = [](const TXpgObjectListBase& from, const TXpgObjectListBase& to,
                    const TXpgElement* e) -> const TXpgElement* {
        for (int i = 0; i < from.Count(); ++i)
            if (from.Element(i) == e) return to.Element(i);
        return nullptr;
    };
    for (const TXpgElement* e : AnchorsInOrder(source)) {
        const TXpgElement* copy = place(source.FTwoCellAnchorXpgList, FTwoCellAnchorXpgList, e);
        if (!copy) copy = place(source.FOneCellAnchorXpgList, FOneCellAnchorXpgList, e);
        if (!copy) copy = place(source.FAbsoluteAnchorXpgList, FAbsoluteAnchorXpgList, e);
        if (copy) FOrder.push_back(copy);
    }
}

TXpgElement* TCT_Drawing::HandleElement(TXpgElementReader& reader) {
    return FEG_Anchor.HandleElement(reader);
}

// ---- the root ---------------------------------------------------------------------------

TXpgElement* T__ROOT__::HandleElement(TXpgElementReader& reader) {
    XpgKeepRootAttributes(reader, FRootAttributes);
    return TXPGBase::HandleElement(reader);
}

int T__ROOT__::CheckAssigned() {
    return TXPGBase::CheckAssigned();
}

void T__ROOT__::Write(TXpgWriteXML& writer) {
    XpgWriteRootAttributes(writer, FRootAttributes, TCT_Drawing::StaticClass(), xnsXdr);
    // The root element is written also for a drawing without anchors.
    WriteChild(writer, u"xdr:wsDr", FWsDr, FWsDr.Assigned());
}

void T__ROOT__::Clear() {
    FRootAttributes.Clear();
    TXPGBase::Clear();
}

// ---- the document ------------------------------------------------------------------------

TXPGDocXLSXDrawing::TXPGDocXLSXDrawing(TXc12GraphicManager* grManager)
    : TXPGDocBase(grManager), FRoot(this), FReader(&FErrors, &FRoot, xnsXdr) {
    FNS = u"xdr";
}

TXPGDocXLSXDrawing::~TXPGDocXLSXDrawing() = default;

void TXPGDocXLSXDrawing::LoadFromStream(TStream& stream) {
    FNS = u"xdr";
    FReader.Reset(&FRoot);
    FReader.LoadFromStream(stream);
}

void TXPGDocXLSXDrawing::SaveToStream(TStream& stream) {
    FNS = u"xdr";
    TXpgWriteXML writer;
    writer.SaveToStream(stream);
    FRoot.CheckAssigned();
    FRoot.Write(writer);
}

} // namespace xpgParseDrawing

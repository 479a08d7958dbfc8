// The drawing part of a sheet: its document and root, the cell markers, the
// anchors kept in one sequence in document order, the picture's image, the
// graphic frames with their charts and the group shapes with their members
// in document order.
#include "workbook/dml/xpgParseDrawing.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_set>

#include "workbook/model/Xc12Graphics.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"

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

// ---- relationship ids inside kept content -----------------------------------------------

namespace {

// The kept content with the value of every attribute in the relationships
// namespace (each a relationship id) passed through the function: it gives
// the new value, or nothing to leave the attribute out. The content is as
// the element reader keeps it: tags with their attributes in quotes, text
// with CDATA sections.
std::string
MapRelationshipIds(const xpgPElement::TXpgKeptXml& kept,
                   const std::function<std::optional<std::string>(const std::string&)>& map) {
    return xpgPElement::XpgMapRelationshipIds(kept, map);
}

// What the ids of the content name in the drawing being read.
void ReadKeptRelationships(const TXPGDocBase& doc, const xpgPElement::TXpgKeptXml& kept,
                           TKeptRelationships& relationships) {
    relationships = TKeptRelationships();
    if (!XpgWriteOwner(doc)) return; // not read from a package
    relationships.FRead = true;
    TOPC_XLSX& opc = *doc.FGrManager->FXLSOPC;
    const UnicodeString sheetId = opc.FCurrSheet ? opc.FCurrSheet->GetId() : UnicodeString();
    MapRelationshipIds(kept, [&](const std::string& text) -> std::optional<std::string> {
        const UnicodeString id = win::utf8_to_wide(text);
        for (const TKeptRelationships::TEntry& e : relationships.FEntries)
            if (e.Id == id) return text;
        const TOPCItem* item = XpgReadRelationship(doc, id);
        if (!item) return text;
        TKeptRelationships::TEntry entry;
        entry.Id = id;
        if (item->FTargetMode == otmExternal || item->FType == opc_types::OfficeRel(u"hyperlink")) {
            entry.Kind = TKeptRelationships::krLink;
            entry.Type = item->FType;
            entry.Target = item->GetTarget();
        } else if (item->FType == opc_types::OfficeRel(u"image")) {
            // An image the store did not take (of an unknown type, or whose
            // part is missing) is named by nothing once saved.
            entry.Kind = TKeptRelationships::krImage;
            entry.Image =
                doc.FGrManager->FImages ? doc.FGrManager->FImages->FindByRId(sheetId, id) : nullptr;
            if (!entry.Image) return text;
        } else if (opc.Zip()->Find(item->AbsoluteTarget()) < 0) {
            return text; // a part that is not there
        }
        relationships.FEntries.push_back(entry);
        return text;
    });
}

// Written into a package: every id of the content becomes the one this save
// makes for what it named (once per id, also when the content names it
// twice), and the entries follow.
void WriteKeptRelationships(const TXPGDocBase& doc, xpgPElement::TXpgKeptXml& kept,
                            TKeptRelationships& relationships) {
    if (!relationships.FRead || !XpgWriteOwner(doc)) return;
    std::vector<TKeptRelationships::TEntry>& entries = relationships.FEntries;
    std::vector<UnicodeString> made(entries.size());
    kept.FXml =
        MapRelationshipIds(kept, [&](const std::string& text) -> std::optional<std::string> {
            const UnicodeString id = win::utf8_to_wide(text);
            size_t k = 0;
            while (k < entries.size() && entries[k].Id != id)
                ++k;
            if (k == entries.size()) return std::nullopt;
            const TKeptRelationships::TEntry& e = entries[k];
            if (e.Kind == TKeptRelationships::krKept) return text;
            if (made[k].empty())
                made[k] = e.Kind == TKeptRelationships::krImage
                              ? doc.FGrManager->SaveImageToOPC(e.Image)
                              : XpgWriteLink(doc, e.Type, e.Target);
            if (made[k].empty()) return std::nullopt;
            return win::wide_to_utf8(made[k]);
        });
    for (size_t k = 0; k < entries.size(); ++k)
        if (!made[k].empty()) entries[k].Id = made[k];
}

// The blocks read just now: what their ids name, while the package is open.
void ReadBlockRelationships(const TXPGDocBase& doc, TXpgAlternateContents& blocks) {
    for (int i = 0; i < blocks.Count(); ++i) {
        TXpgAlternateContent& block = *blocks.Items(i);
        if (block.FData.has_value()) continue;
        TKeptRelationships relationships;
        ReadKeptRelationships(doc, block.FKept, relationships);
        block.FData = std::move(relationships);
    }
}

// Written into a package: the ids of the blocks become those of this save.
void WriteBlockRelationships(const TXPGDocBase& doc, TXpgAlternateContents& blocks) {
    for (int i = 0; i < blocks.Count(); ++i) {
        TXpgAlternateContent& block = *blocks.Items(i);
        if (auto* relationships = std::any_cast<TKeptRelationships>(&block.FData))
            WriteKeptRelationships(doc, block.FKept, *relationships);
    }
}

} // namespace

// ---- graphic frames ---------------------------------------------------------------------

int32_t XpgUserShapesCounter = 2000;

namespace {

const char16_t kChartUri[] = u"http://schemas.openxmlformats.org/drawingml/2006/chart";
const char16_t kRelationshipsUri[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The namespace URI a prefix of kept content stands for: declared in the
// tag itself, outside the content, or by convention.
std::string PrefixUri(const xpgPElement::TXpgKeptXml& kept, std::string_view prefix,
                      const std::vector<std::pair<std::string, std::string>>& inTag) {
    for (const auto& [p, uri] : inTag)
        if (p == prefix) return uri;
    for (const auto& [p, uri] : kept.FNamespaces)
        if (p == prefix) return uri;
    const char* uri = XpgNamespaceUri(XpgNamespaceOfPrefix(prefix));
    return uri ? uri : "";
}

// The relationship id of kept content that is one chart reference
// ("c:chart" with "r:id" and nothing inside); false for any other content.
bool KeptChartReference(const xpgPElement::TXpgKeptXml& kept, UnicodeString& id) {
    std::string_view xml = kept.FXml;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!xml.empty() && blank(xml.front()))
        xml.remove_prefix(1);
    while (!xml.empty() && blank(xml.back()))
        xml.remove_suffix(1);
    if (xml.size() < 4 || xml.front() != '<' || xml.back() != '>') return false;
    const size_t nameEnd = xml.find_first_of(" >", 1);
    if (nameEnd == std::string_view::npos) return false;
    const std::string_view name = xml.substr(1, nameEnd - 1);
    const size_t close = xml.find('>');
    const std::string endTag = "</" + std::string(name) + ">";
    if (xml.substr(close + 1) != endTag) return false; // content inside, or more elements
    // The attributes: name="value" or name='value', as the reader keeps them.
    std::vector<std::pair<std::string, std::string>> attributes, declared;
    for (size_t at = nameEnd; at < close;) {
        while (at < close && xml[at] == ' ')
            ++at;
        if (at >= close) break;
        const size_t eq = xml.find('=', at);
        if (eq == std::string_view::npos || eq + 1 >= close) return false;
        const char quote = xml[eq + 1];
        const size_t end = xml.find(quote, eq + 2);
        if (end == std::string_view::npos || end > close) return false;
        std::string attribute(xml.substr(at, eq - at)), value(xml.substr(eq + 2, end - eq - 2));
        if (attribute.compare(0, 6, "xmlns:") == 0)
            declared.emplace_back(attribute.substr(6), value);
        attributes.emplace_back(std::move(attribute), std::move(value));
        at = end + 1;
    }
    const size_t colon = name.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? "" : name.substr(0, colon);
    const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    if (local != "chart" || win::utf8_to_wide(PrefixUri(kept, prefix, declared)) != kChartUri)
        return false;
    for (const auto& [attribute, value] : attributes) {
        const size_t c = attribute.find(':');
        if (c == std::string::npos || attribute.compare(c + 1, std::string::npos, "id") != 0 ||
            attribute.compare(0, 6, "xmlns:") == 0)
            continue;
        if (win::utf8_to_wide(PrefixUri(kept, attribute.substr(0, c), declared)) !=
            kRelationshipsUri)
            continue;
        if (value.find('&') != std::string::npos) return false; // not as simple as it looks
        id = win::utf8_to_wide(value);
        return true;
    }
    return false;
}

void ForEachGraphicDataInGroup(TCT_GroupShape& group,
                               const std::function<void(TCT_GraphicalObjectData&)>& visit) {
    for (int i = 0; i < group.FGraphicFrameXpgList.Count(); ++i) {
        TCT_GraphicalObjectFrame& frame = *group.FGraphicFrameXpgList.GetItems(i);
        if (frame.FA_Graphic && frame.FA_Graphic->FA_GraphicData)
            visit(*frame.FA_Graphic->FA_GraphicData);
    }
    for (int i = 0; i < group.FGrpSpXpgList.Count(); ++i)
        ForEachGraphicDataInGroup(*group.FGrpSpXpgList.GetItems(i), visit);
}

// The graphic data of every graphic frame of an object, in groups too.
void ForEachGraphicData(TEG_ObjectChoices& object,
                        const std::function<void(TCT_GraphicalObjectData&)>& visit) {
    if (object.FGraphicFrame && object.FGraphicFrame->FA_Graphic &&
        object.FGraphicFrame->FA_Graphic->FA_GraphicData)
        visit(*object.FGraphicFrame->FA_Graphic->FA_GraphicData);
    if (object.FGrpSp) ForEachGraphicDataInGroup(*object.FGrpSp, visit);
}

// Read from a package, a content part whose id names no part that is
// there is reported and left out; the others keep their ids, under which
// the package keeps their parts.
bool ContentPartNamesAPart(TXPGDocBase& doc, const TCT_Rel& part) {
    if (!XpgWriteOwner(doc)) return true; // not read from a package
    const TOPCItem* item = XpgReadRelationship(doc, part.FR_Id);
    if (item && item->FTargetMode != otmExternal &&
        doc.FGrManager->FXLSOPC->Zip()->Find(item->AbsoluteTarget()) >= 0)
        return true;
    doc.FErrors.Error(xemUnknownValue, u"r:id=" + part.FR_Id, 0);
    return false;
}

void CheckContentPartsInGroup(TXPGDocBase& doc, TCT_GroupShape& group) {
    for (int i = group.FContentPartXpgList.Count() - 1; i >= 0; --i)
        if (!ContentPartNamesAPart(doc, *group.FContentPartXpgList.GetItems(i)))
            group.FContentPartXpgList.Delete(i);
    for (int i = 0; i < group.FGrpSpXpgList.Count(); ++i)
        CheckContentPartsInGroup(doc, *group.FGrpSpXpgList.GetItems(i));
}

// The content parts of an object, in groups too.
void CheckContentParts(TXPGDocBase& doc, TEG_ObjectChoices& object) {
    if (object.FContentPart && !ContentPartNamesAPart(doc, *object.FContentPart))
        object.Free_ContentPart();
    if (object.FGrpSp) CheckContentPartsInGroup(doc, *object.FGrpSp);
}

} // namespace

TXPGDocXLSXChart* TCT_GraphicalObjectData::Create_Chart() {
    FKept.Clear();
    FRelationships = TKeptRelationships();
    FChart = std::make_unique<TXPGDocXLSXChart>(static_cast<TXPGDocBase*>(FOwner)->FGrManager);
    return FChart.get();
}

void TCT_GraphicalObjectData::AfterRead() {
    const auto& doc = *static_cast<TXPGDocBase*>(FOwner);
    UnicodeString id;
    if (!FChart && KeptChartReference(FKept, id)) {
        // Read from a package, the chart's part must be there: a reference
        // to nothing is left out (and reported) rather than written back.
        if (XpgWriteOwner(doc)) {
            const TOPCItem* item = XpgReadRelationship(doc, id);
            if (!item || doc.FGrManager->FXLSOPC->Zip()->Find(item->AbsoluteTarget()) < 0) {
                FOwner->FErrors.Error(xemUnknownValue, u"r:id=" + id, 0);
                FKept.Clear();
                return;
            }
        }
        Create_Chart()->FR_Id = id;
        return;
    }
    if (!FRelationships.FRead) ReadKeptRelationships(doc, FKept, FRelationships);
}

int TCT_GraphicalObjectData::CheckAssigned() {
    int count = TXPGBase::CheckAssigned();
    if (FChart) {
        FAssigneds |= xaElements;
        ++count;
    }
    return count;
}

namespace {

// A chart made here, written into the package as a new chart part related
// to the drawing being written, with its style, colour and user-shapes
// parts related to the chart. The id of the chart part; empty when the
// drawing is not written into a package.
UnicodeString WriteChartParts(const TXPGDocBase& doc, TXPGDocXLSXChart& chart) {
    if (!XpgWriteOwner(doc)) return UnicodeString();
    TOPC_XLSX& opc = *doc.FGrManager->FXLSOPC;
    TOPCItem* const drawing = opc.FCurrDrawing;
    TOPCItem* item = opc.CreateChart();
    TCT_ChartSpace& space = *chart.GetChartSpace();
    TOPCItem* userShapes = nullptr;
    if (space.FDrawing) {
        // Making the part makes it the package's current drawing; the
        // sheet's drawing goes on being written after it.
        userShapes = opc.CreateChartUserShapes(item, ++XpgUserShapesCounter);
        opc.FCurrDrawing = drawing;
        space.Create_UserShapes()->FR_Id = userShapes->GetId();
    } else {
        // A reference without user shapes would name no part.
        space.FUserShapes.reset();
    }
    TMemoryStream stream;
    chart.SaveToStream(stream);
    stream.SetPosition(0);
    opc.ItemWrite(item, stream);
    opc.CloseChart(item);
    auto part = [&](TXpgSimpleDOM* xml, TOPCItem* (TOPC_XLSX::*create)(TOPCItem*)) {
        if (!xml || xml->Empty()) return;
        TMemoryStream data;
        xml->SaveToStream(data);
        data.SetPosition(0);
        TOPCItem* made = (opc.*create)(item);
        opc.ItemWrite(made, data);
        opc.ItemClose(made);
    };
    part(chart.FStyle.get(), &TOPC_XLSX::CreateChartStyle);
    part(chart.FColors.get(), &TOPC_XLSX::CreateChartColors);
    if (userShapes) {
        // The pictures and links of the user shapes are related to their
        // own part.
        struct Restore {
            TOPC_XLSX& opc;
            TOPCItem* drawing;
            ~Restore() { opc.FCurrDrawing = drawing; }
        } restore{opc, drawing};
        opc.FCurrDrawing = userShapes;
        TMemoryStream data;
        space.FDrawing->FGrManager = doc.FGrManager;
        space.FDrawing->SaveToStream(data, true);
        data.SetPosition(0);
        opc.ItemWrite(userShapes, data);
        opc.ItemClose(userShapes);
    }
    return item->GetId();
}

} // namespace

void TCT_GraphicalObjectData::Write(TXpgWriteXML& writer) {
    if (FChart) {
        // A chart read stays in its part as read; a chart made here gets a
        // part of its own. A chart without a part is not referred to.
        const UnicodeString id = FChart->FR_Id.empty()
                                     ? WriteChartParts(*static_cast<TXPGDocBase*>(FOwner), *FChart)
                                     : FChart->FR_Id;
        if (id.empty()) return;
        writer.AddAttribute(u"xmlns:c", kChartUri);
        writer.AddAttribute(u"xmlns:r", kRelationshipsUri);
        writer.AddAttribute(u"r:id", id);
        writer.SimpleTag(u"c:chart");
        return;
    }
    WriteKeptRelationships(*static_cast<TXPGDocBase*>(FOwner), FKept, FRelationships);
    TXPGBase::Write(writer);
}

void TCT_GraphicalObjectData::Clear() {
    TXPGBase::Clear();
    FChart.reset();
    FRelationships = TKeptRelationships();
}

bool TCT_GraphicalObjectFrame::IsChart() const {
    return FA_Graphic && FA_Graphic->FA_GraphicData && FA_Graphic->FA_GraphicData->FChart;
}

void TCT_GraphicalObjectFrame::CreateDefault(int32_t id, const UnicodeString& name) {
    TCT_GraphicalObjectFrameNonVisual& nv = *Create_NvGraphicFramePr();
    nv.Create_CNvGraphicFramePr();
    TCT_NonVisualDrawingProps& props = *nv.Create_CNvPr();
    props.FId = id;
    props.FName = name;
    TCT_Transform2D& xfrm = *Create_Xfrm();
    TCT_Point2D& off = *xfrm.Create_A_Off();
    off.FX = off.FY = 0;
    TCT_PositiveSize2D& ext = *xfrm.Create_A_Ext();
    ext.FCx = ext.FCy = 0;
}

TXPGDocXLSXChart* TCT_TwoCellAnchor::MakeChart() {
    FClientData.Clear();
    TCT_GraphicalObjectFrame& frame = *FEG_ObjectChoices.Create_GraphicFrame();
    frame.Create_NvGraphicFramePr();
    frame.Create_Xfrm();
    TCT_GraphicalObjectData& data = *frame.Create_A_Graphic()->Create_A_GraphicData();
    data.FUri = kChartUri;
    return data.Create_Chart();
}

// ---- group shapes ------------------------------------------------------------------------

namespace {

int MemberCount(const TCT_GroupShape& g) {
    return g.FGrpSpXpgList.Count() + g.FSpXpgList.Count() + g.FGraphicFrameXpgList.Count() +
           g.FCxnSpXpgList.Count() + g.FPicXpgList.Count() + g.FContentPartXpgList.Count();
}

struct TMember {
    TXpgElement* Element;
    const char16_t* Name;
};

// Every member: those in the recorded order first, then the ones added to
// a list directly, kind by kind.
std::vector<TMember> MembersInOrder(const TCT_GroupShape& g) {
    std::vector<TMember> all, out;
    const std::pair<const TXpgObjectListBase*, const char16_t*> lists[] = {
        {&g.FGrpSpXpgList, u"xdr:grpSp"},
        {&g.FSpXpgList, u"xdr:sp"},
        {&g.FGraphicFrameXpgList, u"xdr:graphicFrame"},
        {&g.FCxnSpXpgList, u"xdr:cxnSp"},
        {&g.FPicXpgList, u"xdr:pic"},
        {&g.FContentPartXpgList, u"xdr:contentPart"},
    };
    for (const auto& [list, name] : lists)
        for (int i = 0; i < list->Count(); ++i)
            all.push_back({list->Element(i), name});
    std::unordered_set<const TXpgElement*> done;
    for (const TXpgElement* e : g.FOrder)
        for (const TMember& m : all)
            if (m.Element == e && done.insert(e).second) out.push_back(m);
    for (const TMember& m : all)
        if (done.insert(m.Element).second) out.push_back(m);
    return out;
}

} // namespace

TXpgElement* TCT_GroupShape::HandleElement(TXpgElementReader& reader) {
    const int before = MemberCount(*this);
    TXpgElement* element = TXPGBase::HandleElement(reader);
    if (MemberCount(*this) > before) FOrder.push_back(element);
    return element;
}

TXpgElement* TCT_GroupShape::HandleAlternateContent(TXpgElementReader& reader) {
    (void)reader;
    return FAlternateContents.Add(MemberCount(*this));
}

void TCT_GroupShape::AfterTag() {
    TXPGBase::AfterTag();
    ReadBlockRelationships(*static_cast<TXPGDocBase*>(FOwner), FAlternateContents);
}

void TCT_GroupShape::Write(TXpgWriteXML& writer) {
    // Both parts are always written: the non-visual one with the parts the
    // markup requires of it, the properties empty when there are none.
    WriteChild(writer, u"xdr:nvGrpSpPr", *Create_NvGrpSpPr(), true);
    if (FGrpSpPr && FGrpSpPr->Assigned())
        WriteChild(writer, u"xdr:grpSpPr", *FGrpSpPr, false);
    else
        writer.SimpleTag(u"xdr:grpSpPr");
    WriteBlockRelationships(*static_cast<TXPGDocBase*>(FOwner), FAlternateContents);
    // Every member, in document order (the order in which they are drawn),
    // each kept block before the member that followed it.
    const std::vector<TMember> members = MembersInOrder(*this);
    for (size_t k = 0; k < members.size(); ++k) {
        FAlternateContents.Write(writer, int(k));
        WriteChild(writer, members[k].Name, *members[k].Element, false);
    }
    FAlternateContents.Write(writer, int(members.size()), true);
}

void TCT_GroupShape::Clear() {
    TXPGBase::Clear();
    FOrder.clear();
}

// ---- markers and anchors ------------------------------------------------------------------

void TCT_Marker_Pos::Write(TXpgWriteXML& writer) {
    // The markup requires all four values: one not set is written as 0.
    auto put = [&writer](const char16_t* name, int32_t value) {
        writer.SimpleTextTag(name, XmlIntToStr(value == kNotSet ? 0 : value));
    };
    put(u"xdr:col", FCol);
    put(u"xdr:colOff", FColOff);
    put(u"xdr:row", FRow);
    put(u"xdr:rowOff", FRowOff);
}

namespace {

// The anchor holds a drawing object, or the alternate content that stands
// for one.
bool HoldsObject(const TEG_ObjectChoices& o, const TXpgAlternateContents& blocks) {
    return o.FSp || o.FGrpSp || o.FGraphicFrame || o.FCxnSp || o.FPic || o.FContentPart ||
           !blocks.Empty();
}

// The element is a drawing object that would be the anchor's second: the
// markup gives an anchor one, so the first read is kept whole and each one
// after it is reported and left out.
bool FurtherObject(const TEG_ObjectChoices& object, const TXpgAlternateContents& blocks,
                   const TXpgElementReader& reader) {
    if (!HoldsObject(object, blocks)) return false;
    const TXpgClass& choices = TEG_ObjectChoices::StaticClass();
    for (uint16_t i = 0; i < choices.childCount; ++i)
        if (reader.Matches(choices.children[i].name)) return true;
    return false;
}

} // namespace

TXpgElement* TCT_TwoCellAnchor::HandleElement(TXpgElementReader& reader) {
    if (!FurtherObject(FEG_ObjectChoices, FAlternateContents, reader))
        return TXPGBase::HandleElement(reader);
    ReportUnknownElement(reader);
    return nullptr;
}

TXpgElement* TCT_OneCellAnchor::HandleElement(TXpgElementReader& reader) {
    if (!FurtherObject(FEG_ObjectChoices, FAlternateContents, reader))
        return TXPGBase::HandleElement(reader);
    ReportUnknownElement(reader);
    return nullptr;
}

TXpgElement* TCT_AbsoluteAnchor::HandleElement(TXpgElementReader& reader) {
    if (!FurtherObject(FEG_ObjectChoices, FAlternateContents, reader))
        return TXPGBase::HandleElement(reader);
    ReportUnknownElement(reader);
    return nullptr;
}

// An anchor's blocks of alternate content (ink in place of its object):
// what their ids name, read while the package is open, and the ids of this
// save when written.
void TCT_TwoCellAnchor::AfterTag() {
    TXPGBase::AfterTag();
    ReadBlockRelationships(*static_cast<TXPGDocBase*>(FOwner), FAlternateContents);
}

void TCT_TwoCellAnchor::Write(TXpgWriteXML& writer) {
    WriteBlockRelationships(*static_cast<TXPGDocBase*>(FOwner), FAlternateContents);
    TXPGBase::Write(writer);
}

void TCT_OneCellAnchor::AfterTag() {
    TXPGBase::AfterTag();
    ReadBlockRelationships(*static_cast<TXPGDocBase*>(FOwner), FAlternateContents);
}

void TCT_OneCellAnchor::Write(TXpgWriteXML& writer) {
    WriteBlockRelationships(*static_cast<TXPGDocBase*>(FOwner), FAlternateContents);
    TXPGBase::Write(writer);
}

void TCT_AbsoluteAnchor::AfterTag() {
    TXPGBase::AfterTag();
    ReadBlockRelationships(*static_cast<TXPGDocBase*>(FOwner), FAlternateContents);
}

void TCT_AbsoluteAnchor::Write(TXpgWriteXML& writer) {
    WriteBlockRelationships(*static_cast<TXPGDocBase*>(FOwner), FAlternateContents);
    TXPGBase::Write(writer);
}

int TCT_OneCellAnchor::CheckAssigned() {
    // The markup requires the marker, the size and the client data.
    Create_From();
    Create_ClientData();
    TCT_PositiveSize2D* ext = Create_Ext();
    ZeroIfNotSet(ext->FCx);
    ZeroIfNotSet(ext->FCy);
    return TXPGBase::CheckAssigned();
}

int TCT_AbsoluteAnchor::CheckAssigned() {
    Create_ClientData();
    TCT_Point2D* pos = Create_Pos();
    ZeroIfNotSet(pos->FX);
    ZeroIfNotSet(pos->FY);
    TCT_PositiveSize2D* ext = Create_Ext();
    ZeroIfNotSet(ext->FCx);
    ZeroIfNotSet(ext->FCy);
    return TXPGBase::CheckAssigned();
}

// ---- chart user shapes ----------------------------------------------------------------------

namespace {

const char16_t kChartDrawingUri[] =
    u"http://schemas.openxmlformats.org/drawingml/2006/chartDrawing";

// The class of a hand-written element: no attributes or children in tables.
xpgPElement::TXpgClass HandClass(const char* name, int elements, int attributes = 0) {
    return xpgPElement::TXpgClass{name, nullptr, 0,       nullptr,  0,
                                  0,    nullptr, nullptr, elements, attributes};
}

const UnicodeString& DrawingPrefix(const TXpgElement& e) {
    return static_cast<const TXPGDocBase*>(e.FOwner)->FNS;
}

// A child element the hand-written classes take: marked as read.
TXpgElement* Taken(TXpgElement& child) {
    child.FAssigneds = xaRead;
    return &child;
}

} // namespace

const TXpgClass& TCT_XYMarker::StaticClass() {
    static const TXpgClass c = HandClass("TCT_XYMarker", 2);
    return c;
}

TXpgElement* TCT_XYMarker::HandleElement(TXpgElementReader& reader) {
    if (reader.ElementNs() == xnsCdr) {
        if (reader.LocalName() == "x") FX = XmlStrToFloat(reader.Text());
        if (reader.LocalName() == "y") FY = XmlStrToFloat(reader.Text());
    }
    return nullptr;
}

void TCT_XYMarker::Write(TXpgWriteXML& writer) {
    writer.SimpleTextTag(DrawingPrefix(*this) + u":x", XmlFloatToStr(FX));
    writer.SimpleTextTag(DrawingPrefix(*this) + u":y", XmlFloatToStr(FY));
}

TCT_UserShapeAnchor::TCT_UserShapeAnchor(TXPGDocBase* owner)
    : TXPGBase(owner), FFrom(owner), FSp(std::make_unique<TCT_Shape>(owner)) {
    FSp->Create_SpPr();
}

TCT_UserShapeAnchor::~TCT_UserShapeAnchor() = default;

TXpgElement* TCT_UserShapeAnchor::HandleElement(TXpgElementReader& reader) {
    if (reader.ElementNs() == xnsCdr) {
        const std::string_view name = reader.LocalName();
        if (name == "from") return Taken(FFrom);
        if (name == "sp") {
            FObject.reset();
            return Taken(*FSp);
        }
        if (name == "grpSp" || name == "graphicFrame" || name == "cxnSp" || name == "pic") {
            FObject = std::make_unique<TCT_UserShapeObject>(static_cast<TXPGDocBase*>(FOwner));
            FObject->FLocalName = win::utf8_to_wide(name);
            return Taken(*FObject);
        }
    }
    return this; // what the anchor does not know is read into the anchor itself
}

int TCT_UserShapeAnchor::CheckAssigned() {
    FAssigneds = xaElements;
    FSp->CheckAssigned();
    if (FObject) FObject->CheckAssigned();
    return 3;
}

void TCT_UserShapeAnchor::WriteAttributes(TXpgWriteXML& writer) {
    writer.AddAttribute(u"xmlns:" + DrawingPrefix(*this), kChartDrawingUri);
}

void TCT_UserShapeAnchor::WriteObject(TXpgWriteXML& writer) {
    const UnicodeString& ns = DrawingPrefix(*this);
    if (FObject) {
        WriteChild(writer, ns + u":" + FObject->FLocalName, *FObject, !FObject->FKept.Empty());
        return;
    }
    // The shape's own attributes (its macro, the cell its text is linked
    // to, its locks) go back with it, as in a sheet's drawing.
    FSp->WriteAttributes(writer);
    writer.BeginTag(ns + u":sp");
    FSp->Write(writer);
    writer.EndTag();
}

xpgParseDrawingCommon::TCT_TextParagraph* TCT_UserShapeAnchor::AddTextBox() {
    FObject.reset();
    xpgParseDrawingCommon::TCT_ShapeNonVisual& nv = *FSp->Create_NvSpPr();
    xpgParseDrawingCommon::TCT_NonVisualDrawingProps& pr = *nv.Create_CNvPr();
    pr.FId = 1;
    pr.FName = u"TextBox";
    nv.Create_CNvSpPr()->FTxBox = true;
    return FSp->Create_TxBody()->FA_PXpgList.Add();
}

xpgParseDrawingCommon::TCT_TextParagraph*
TCT_UserShapeAnchor::AddTextBox(const UnicodeString& text) {
    xpgParseDrawingCommon::TCT_TextParagraph* paragraph = AddTextBox();
    paragraph->AppendText(text);
    return paragraph;
}

TCT_RelSizeAnchor::TCT_RelSizeAnchor(TXPGDocBase* owner) : TCT_UserShapeAnchor(owner), FTo(owner) {
    FFrom.FX = FFrom.FY = 0.2;
    FTo.FX = 0.8;
    FTo.FY = 0.4;
}

const TXpgClass& TCT_RelSizeAnchor::StaticClass() {
    static const TXpgClass c = HandClass("TCT_RelSizeAnchor", 3, 1);
    return c;
}

TXpgElement* TCT_RelSizeAnchor::HandleElement(TXpgElementReader& reader) {
    if (reader.ElementNs() == xnsCdr && reader.LocalName() == "to") return Taken(FTo);
    return TCT_UserShapeAnchor::HandleElement(reader);
}

void TCT_RelSizeAnchor::Write(TXpgWriteXML& writer) {
    const UnicodeString& ns = DrawingPrefix(*this);
    writer.BeginTag(ns + u":from");
    FFrom.Write(writer);
    writer.EndTag();
    writer.BeginTag(ns + u":to");
    FTo.Write(writer);
    writer.EndTag();
    WriteObject(writer);
}

TCT_AbsSizeAnchor::TCT_AbsSizeAnchor(TXPGDocBase* owner) : TCT_UserShapeAnchor(owner), FExt(owner) {
    FExt.FCx = FExt.FCy = 0;
}

const TXpgClass& TCT_AbsSizeAnchor::StaticClass() {
    static const TXpgClass c = HandClass("TCT_AbsSizeAnchor", 3);
    return c;
}

TXpgElement* TCT_AbsSizeAnchor::HandleElement(TXpgElementReader& reader) {
    if (reader.ElementNs() == xnsCdr && reader.LocalName() == "ext") return Taken(FExt);
    return TCT_UserShapeAnchor::HandleElement(reader);
}

void TCT_AbsSizeAnchor::Write(TXpgWriteXML& writer) {
    const UnicodeString& ns = DrawingPrefix(*this);
    writer.BeginTag(ns + u":from");
    FFrom.Write(writer);
    writer.EndTag();
    FExt.CheckAssigned();
    WriteChild(writer, ns + u":ext", FExt, false);
    WriteObject(writer);
}

// ---- the anchors in document order ---------------------------------------------------------

namespace {

int AnchorCount(const TEG_Anchor& a) {
    return a.FTwoCellAnchorXpgList.Count() + a.FOneCellAnchorXpgList.Count() +
           a.FAbsoluteAnchorXpgList.Count() + a.FRelSizeAnchorXpgList.Count() +
           a.FAbsSizeAnchorXpgList.Count();
}

bool IsUserShapeAnchor(const TXpgElement& anchor) {
    return &anchor.Class() == &TCT_RelSizeAnchor::StaticClass() ||
           &anchor.Class() == &TCT_AbsSizeAnchor::StaticClass();
}

template <class Anchor> bool HoldsObject(const TXpgElement& anchor) {
    const auto& a = static_cast<const Anchor&>(anchor);
    return HoldsObject(a.FEG_ObjectChoices, a.FAlternateContents);
}

// Whether the anchor goes into the part: a sheet drawing has no place for
// the anchors of a chart's user shapes, nor the user shapes for those of a
// sheet; and an anchor of a sheet must hold a drawing object (or the
// alternate content that stands for one), which an empty one does not.
bool Writable(const TXpgElement& anchor, bool userShapes) {
    if (IsUserShapeAnchor(anchor)) return userShapes;
    if (userShapes) return false;
    if (&anchor.Class() == &TCT_TwoCellAnchor::StaticClass())
        return HoldsObject<TCT_TwoCellAnchor>(anchor);
    if (&anchor.Class() == &TCT_OneCellAnchor::StaticClass())
        return HoldsObject<TCT_OneCellAnchor>(anchor);
    return HoldsObject<TCT_AbsoluteAnchor>(anchor);
}

const char16_t* AnchorName(const TXpgElement& anchor) {
    if (&anchor.Class() == &TCT_TwoCellAnchor::StaticClass()) return u"xdr:twoCellAnchor";
    if (&anchor.Class() == &TCT_OneCellAnchor::StaticClass()) return u"xdr:oneCellAnchor";
    if (&anchor.Class() == &TCT_RelSizeAnchor::StaticClass()) return u"cdr:relSizeAnchor";
    if (&anchor.Class() == &TCT_AbsSizeAnchor::StaticClass()) return u"cdr:absSizeAnchor";
    return u"xdr:absoluteAnchor";
}

// Every anchor of the three lists: those in the recorded order first, then
// the ones added to a list directly, kind by kind.
std::vector<TXpgElement*> AnchorsInOrder(const TEG_Anchor& a) {
    std::vector<TXpgElement*> all, out;
    for (const TXpgObjectListBase* list :
         {static_cast<const TXpgObjectListBase*>(&a.FTwoCellAnchorXpgList),
          static_cast<const TXpgObjectListBase*>(&a.FOneCellAnchorXpgList),
          static_cast<const TXpgObjectListBase*>(&a.FAbsoluteAnchorXpgList),
          static_cast<const TXpgObjectListBase*>(&a.FRelSizeAnchorXpgList),
          static_cast<const TXpgObjectListBase*>(&a.FAbsSizeAnchorXpgList)})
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

} // namespace xpgParseDrawing

namespace xpgPElement {

xpgParseDrawing::TCT_TwoCellAnchor* TXpgObjectList<xpgParseDrawing::TCT_TwoCellAnchor>::Add() {
    FItems.push_back(std::make_unique<xpgParseDrawing::TCT_TwoCellAnchor>(
        static_cast<xpgParseDrawing::TXPGDocBase*>(FOwner)));
    return static_cast<xpgParseDrawing::TCT_TwoCellAnchor*>(FItems.back().get());
}

xpgParseDrawing::TCT_TwoCellAnchor*
TXpgObjectList<xpgParseDrawing::TCT_TwoCellAnchor>::Add(int32_t col1, int32_t row1, int32_t col2,
                                                        int32_t row2) {
    xpgParseDrawing::TCT_TwoCellAnchor* anchor = Add();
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

xpgParseDrawing::TCT_TwoCellAnchor*
TXpgObjectList<xpgParseDrawing::TCT_TwoCellAnchor>::GetItems(int index) const {
    return static_cast<xpgParseDrawing::TCT_TwoCellAnchor*>(Element(index));
}

TXpgElement* TXpgObjectList<xpgParseDrawing::TCT_TwoCellAnchor>::AddElement() {
    return Add();
}

} // namespace xpgPElement

namespace xpgParseDrawing {

TCT_TwoCellAnchor* TEG_Anchor::AddTwoCell() {
    TCT_TwoCellAnchor* anchor = FTwoCellAnchorXpgList.Add();
    FOrder.push_back(anchor);
    return anchor;
}

TCT_TwoCellAnchor* TEG_Anchor::AddTwoCell(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    TCT_TwoCellAnchor* anchor = FTwoCellAnchorXpgList.Add(col1, row1, col2, row2);
    FOrder.push_back(anchor);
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

TCT_RelSizeAnchor* TEG_Anchor::AddRelSize() {
    TCT_RelSizeAnchor* anchor = FRelSizeAnchorXpgList.Add();
    FOrder.push_back(anchor);
    return anchor;
}

TCT_AbsSizeAnchor* TEG_Anchor::AddAbsSize() {
    TCT_AbsSizeAnchor* anchor = FAbsSizeAnchorXpgList.Add();
    FOrder.push_back(anchor);
    return anchor;
}

int TEG_Anchor::CheckAssigned() {
    const int count = TXPGBase::CheckAssigned() + FRelSizeAnchorXpgList.CheckAssigned() +
                      FAbsSizeAnchorXpgList.CheckAssigned();
    if (count > 0) FAssigneds |= xaElements;
    return count;
}

TXpgElement* TEG_Anchor::HandleElement(TXpgElementReader& reader) {
    // The anchors of a chart's user shapes. A sheet's drawing holds them as
    // read but has no place for them in its part: the load says so.
    const bool relSize = reader.ElementNs() == xnsCdr && reader.LocalName() == "relSizeAnchor";
    const bool absSize = reader.ElementNs() == xnsCdr && reader.LocalName() == "absSizeAnchor";
    if ((relSize || absSize) && DrawingPrefix(*this) != u"cdr") ReportUnknownElement(reader);
    if (relSize) return Taken(*AddRelSize());
    if (absSize) return Taken(*AddAbsSize());
    int before = AnchorCount(*this);
    TXpgElement* element = TXPGBase::HandleElement(reader);
    if (AnchorCount(*this) > before) FOrder.push_back(element);
    return element;
}

void TEG_Anchor::Clear() {
    TXPGBase::Clear();
    FRelSizeAnchorXpgList.Clear();
    FAbsSizeAnchorXpgList.Clear();
    FOrder.clear();
}

void TEG_Anchor::Write(TXpgWriteXML& writer) {
    const bool userShapes = DrawingPrefix(*this) == u"cdr";
    for (TXpgElement* anchor : AnchorsInOrder(*this))
        if (Writable(*anchor, userShapes)) WriteChild(writer, AnchorName(*anchor), *anchor, true);
}

bool TEG_Anchor::WritesAnchors() const {
    const bool userShapes = DrawingPrefix(*this) == u"cdr";
    for (const TXpgElement* anchor : AnchorsInOrder(*this))
        if (Writable(*anchor, userShapes)) return true;
    return false;
}

TXpgElement* TCT_Drawing::HandleElement(TXpgElementReader& reader) {
    return FEG_Anchor.HandleElement(reader);
}

TXpgElement* TCT_Drawing::HandleAlternateContent(TXpgElementReader& reader) {
    (void)reader;
    return FAlternateContents.Add(AnchorCount(FEG_Anchor));
}

void TCT_Drawing::AfterTag() {
    TXPGBase::AfterTag();
    ReadBlockRelationships(*static_cast<TXPGDocBase*>(FOwner), FAlternateContents);
}

void TCT_Drawing::Write(TXpgWriteXML& writer) {
    if (FAlternateContents.Empty()) return TXPGBase::Write(writer);
    WriteBlockRelationships(*static_cast<TXPGDocBase*>(FOwner), FAlternateContents);
    // The anchors in document order, each block before the anchor that
    // followed it.
    const std::vector<TXpgElement*> anchors = AnchorsInOrder(FEG_Anchor);
    const bool userShapes = DrawingPrefix(*this) == u"cdr";
    for (size_t k = 0; k < anchors.size(); ++k) {
        FAlternateContents.Write(writer, int(k));
        if (Writable(*anchors[k], userShapes))
            WriteChild(writer, AnchorName(*anchors[k]), *anchors[k], true);
    }
    FAlternateContents.Write(writer, int(anchors.size()), true);
}

// ---- the root ---------------------------------------------------------------------------

TXpgElement* T__ROOT__::HandleElement(TXpgElementReader& reader) {
    // A chart's user shapes: the root's attributes are not kept.
    if (reader.ElementNs() == xnsC && reader.LocalName() == "userShapes") return Taken(FWsDr);
    XpgKeepRootAttributes(reader, FRootAttributes);
    return TXPGBase::HandleElement(reader);
}

int T__ROOT__::CheckAssigned() {
    return TXPGBase::CheckAssigned();
}

void T__ROOT__::WriteUserShapes(TXpgWriteXML& writer) {
    // The relationships prefix too, for the links and pictures inside.
    writer.AddAttribute(u"xmlns:c", u"http://schemas.openxmlformats.org/drawingml/2006/chart");
    writer.AddAttribute(u"xmlns:a", u"http://schemas.openxmlformats.org/drawingml/2006/main");
    writer.AddAttribute(u"xmlns:r",
                        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    WriteChild(writer, u"c:userShapes", FWsDr, true);
}

void T__ROOT__::Write(TXpgWriteXML& writer) {
    if (DrawingPrefix(*this) == u"cdr") return WriteUserShapes(writer);
    XpgWriteRootAttributes(writer, FRootAttributes, TCT_Drawing::StaticClass(), xnsXdr);
    // The root element is written also for a drawing without anchors, and
    // empty when none of its anchors goes into the part.
    const bool content = FWsDr.FEG_Anchor.WritesAnchors() || !FWsDr.FAlternateContents.Empty();
    if (content)
        WriteChild(writer, u"xdr:wsDr", FWsDr, true);
    else
        writer.SimpleTag(u"xdr:wsDr");
}

void T__ROOT__::Clear() {
    FRootAttributes.Clear();
    TXPGBase::Clear();
}

// ---- the document ------------------------------------------------------------------------

TXPGDocXLSXDrawing::TXPGDocXLSXDrawing(TXc12GraphicManager* grManager)
    : TXPGDocBase(grManager), FRoot(this), FReader(&FErrors, &FRoot, xnsXdr) {}

TXPGDocXLSXDrawing::~TXPGDocXLSXDrawing() = default;

void TXPGDocXLSXDrawing::_LoadFromStream(TStream& stream, bool userShapes) {
    FNS = userShapes ? u"cdr" : u"xdr";
    FReader.Reset(&FRoot);
    FReader.LoadFromStream(stream);
    // The charts and the kept content of the graphic frames just read.
    TEG_Anchor& anchors = FRoot.FWsDr.FEG_Anchor;
    auto afterRead = [this](TEG_ObjectChoices& object) {
        ForEachGraphicData(object, [](TCT_GraphicalObjectData& data) { data.AfterRead(); });
        CheckContentParts(*this, object);
    };
    for (int i = 0; i < anchors.FTwoCellAnchorXpgList.Count(); ++i)
        afterRead(anchors.FTwoCellAnchorXpgList.GetItems(i)->FEG_ObjectChoices);
    for (int i = 0; i < anchors.FOneCellAnchorXpgList.Count(); ++i)
        afterRead(anchors.FOneCellAnchorXpgList.GetItems(i)->FEG_ObjectChoices);
    for (int i = 0; i < anchors.FAbsoluteAnchorXpgList.Count(); ++i)
        afterRead(anchors.FAbsoluteAnchorXpgList.GetItems(i)->FEG_ObjectChoices);
}

void TXPGDocXLSXDrawing::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::fmOpenRead);
    FReader.Reset(&FRoot);
    FReader.LoadFromStream(file);
}

void TXPGDocXLSXDrawing::SaveToFile(const std::string& fileName,
                                    const xpgPElement::TXpgClass& writeClass) {
    FRoot.FCurrWriteClass = &writeClass;
    TFileStream file(fileName, TFileStream::fmCreate);
    FWriter.SaveToStream(file);
    FRoot.CheckAssigned();
    FRoot.Write(FWriter);
    file.Commit();
}

void TXPGDocXLSXDrawing::SaveToStream(TStream& stream, bool userShapes) {
    FNS = userShapes ? u"cdr" : u"xdr";
    FWriter.SaveToStream(stream);
    FRoot.CheckAssigned();
    FRoot.Write(FWriter);
}

} // namespace xpgParseDrawing

namespace xpgParseDrawing {
namespace {
// The unit's enumerations join the drawing vocabulary's name table.
const bool kEnumsRegistered =
    (xpgParseDrawingCommon::RegisterEnums(AllEnums, std::size(AllEnums)), true);
} // namespace
} // namespace xpgParseDrawing

// The chart model of a graphic frame: the chart space as an XML tree, its
// reference to the user shapes, and the chart's style and colour parts.
#include "workbook/dml/xpgParseChart.h"

#include <string>

#include "base/exception.h"
#include "workbook/dml/xpgParseDrawing.h"

namespace xpgParseDrawing {

namespace {

const char16_t kChartRelationshipsUri[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A column chart without series, with the two axes the markup requires of
// a chart of its kind.
const char16_t kNewChartSpace[] =
    u"<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    u"xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    u"xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    u"<c:chart><c:plotArea><c:layout/>"
    u"<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>"
    u"<c:varyColors val=\"0\"/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>"
    u"<c:catAx><c:axId val=\"1\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
    u"<c:delete val=\"0\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx>"
    u"<c:valAx><c:axId val=\"2\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
    u"<c:delete val=\"0\"/><c:axPos val=\"l\"/><c:crossAx val=\"1\"/></c:valAx>"
    u"</c:plotArea></c:chart></c:chartSpace>";

// The name without its prefix.
UnicodeStringView ChartLocalName(const UnicodeString& qname) {
    const size_t colon = qname.find(u':');
    return colon == UnicodeString::npos ? UnicodeStringView(qname)
                                        : UnicodeStringView(qname).substr(colon + 1);
}

UnicodeString ChartPrefix(const UnicodeString& qname) {
    const size_t colon = qname.find(u':');
    return colon == UnicodeString::npos ? UnicodeString() : qname.substr(0, colon);
}

// The prefix the element binds to the relationships namespace; empty when
// it binds none.
UnicodeString ChartRelationshipsPrefix(const TXpgDOMNode& node) {
    for (int i = 0; i < node.FAttributes.Count(); ++i) {
        const TXpgDOMAttribute& a = *node.FAttributes.GetItems(i);
        if (a.FName.rfind(u"xmlns:", 0) == 0 && a.FValue == kChartRelationshipsUri)
            return a.FName.substr(6);
    }
    return UnicodeString();
}

} // namespace

TCT_ChartSpace::TCT_ChartSpace() {
    FDOM.LoadFromString(kNewChartSpace);
}

TCT_ChartSpace::~TCT_ChartSpace() = default;

TXpgDOMNode* TCT_ChartSpace::Root() const {
    return FDOM.Root()->FChilds.empty() ? nullptr : FDOM.Root()->FChilds.front().get();
}

TCT_RelId* TCT_ChartSpace::Create_UserShapes() {
    if (!FUserShapes) FUserShapes = std::make_unique<TCT_RelId>();
    return FUserShapes.get();
}

void TCT_ChartSpace::AddDrawing(std::unique_ptr<TXPGDocXLSXDrawing> drawing) {
    FDrawing = std::move(drawing);
}

void TCT_ChartSpace::LoadFromStream(TStream& stream) {
    TXpgSimpleDOM read;
    read.LoadFromStream(stream);
    if (read.Root()->FChilds.empty() ||
        ChartLocalName(read.Root()->FChilds.front()->FQName) != u"chartSpace")
        throw Exception("Not a chart part");
    FDOM.Root()->Clear();
    FDOM.Root()->Insert(read.Root()->Detach(0));
    // The reference to the user shapes is held apart.
    FUserShapes.reset();
    TXpgDOMNode& root = *Root();
    for (int i = root.Count() - 1; i >= 0; --i) {
        const TXpgDOMNode& child = *root.GetItems(i);
        if (ChartLocalName(child.FQName) != u"userShapes") continue;
        for (int k = 0; k < child.FAttributes.Count(); ++k)
            if (ChartLocalName(child.FAttributes.GetItems(k)->FName) == u"id")
                Create_UserShapes()->FR_Id = child.FAttributes.GetItems(k)->FValue;
        root.Delete(i);
    }
}

void TCT_ChartSpace::SaveToStream(TStream& stream) {
    TXpgDOMNode& root = *Root();
    if (!FUserShapes || FUserShapes->FR_Id.empty()) return FDOM.SaveToStream(stream);
    // The reference goes before an extension list, the only element the
    // markup puts after it; its prefix is the one the chart space gives the
    // relationships namespace, declared on the chart space when it gives
    // none.
    UnicodeString r = ChartRelationshipsPrefix(root);
    if (r.empty()) {
        r = u"r";
        for (int n = 1; root.FAttributes.Find(u"xmlns:" + r); ++n)
            r = u"r" + win::utf8_to_wide(std::to_string(n));
        root.FAttributes.Add(u"xmlns:" + r, kChartRelationshipsUri);
    }
    const UnicodeString prefix = ChartPrefix(root.FQName);
    auto reference = std::make_unique<TXpgDOMNode>(&root);
    reference->FQName = prefix.empty() ? UnicodeString(u"userShapes") : prefix + u":userShapes";
    reference->AddAttribute(r + u":id", FUserShapes->FR_Id);
    size_t at = root.FChilds.size();
    if (at > 0 && ChartLocalName(root.FChilds.back()->FQName) == u"extLst") --at;
    root.FChilds.insert(root.FChilds.begin() + std::ptrdiff_t(at), std::move(reference));
    // Held apart again afterwards, also when the write fails.
    struct Restore {
        TXpgDOMNode& root;
        size_t at;
        ~Restore() { root.FChilds.erase(root.FChilds.begin() + std::ptrdiff_t(at)); }
    } restore{root, at};
    FDOM.SaveToStream(stream);
}

TXPGDocXLSXChart::TXPGDocXLSXChart(TXc12GraphicManager* grManager) : FGrManager(grManager) {}

TXPGDocXLSXChart::~TXPGDocXLSXChart() = default;

TXpgSimpleDOM* TXPGDocXLSXChart::AddStyle() {
    if (!FStyle) FStyle = std::make_unique<TXpgSimpleDOM>();
    return FStyle.get();
}

TXpgSimpleDOM* TXPGDocXLSXChart::AddColors() {
    if (!FColors) FColors = std::make_unique<TXpgSimpleDOM>();
    return FColors.get();
}

} // namespace xpgParseDrawing

// The workbook's external links: one externalLink part per link of the
// model, numbered by the link's position, written from a new link document:
// the external book (its file as an external link-path relationship of the
// part, sheet names, defined names, cached cells), the DDE link or the OLE
// link (its file as for the book). Markup a read part had that the model
// does not hold goes back in its place, relationships it names under their
// ids.
#include <algorithm>
#include <limits>

#include "workbook/api/XLSUtils5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSWriteXLSX5.h"
#include "workbook/package/xpgParseXLink.h"

namespace {

constexpr int32_t kRest = std::numeric_limits<int32_t>::max();

// Appends the kept elements of slots up to that one, from next on.
void PutKept(TXpgDOMNode& parent, const TXc12XLinkKept& kept, size_t& next, int32_t slot) {
    for (; next < kept.Elements.size() && kept.Elements[next].Slot <= slot; ++next)
        parent.Insert(kept.Elements[next].Node->Clone());
}

void PutKeptAttributes(TXpgDOMNode& node, const TXc12XLinkKept& kept) {
    for (const auto& [name, value] : kept.Attributes)
        node.FAttributes.Update(name, value);
}

void PutBool(TXpgDOMNode& node, const char16_t* name, bool value) {
    if (value) node.AddAttribute(name, u"1");
}

// The file of a book or OLE link as a new external relationship of the part.
TOPCItem* WriteLinkPath(TOPC_XLSX& package, TOPCItem* item, const UnicodeString& fileName,
                        const UnicodeString& type) {
    return type.empty() ? package.CreateXLinkPath(item, fileName)
                        : package.ItemCreateExternal(item, type, fileName);
}

} // namespace

void TXLSWriteXLSX::WriteXLinks(xpgParserXLSX::TCT_Workbook& wb) {
    for (int32_t k = 1; k <= FManager->FXLinks->Count(); ++k)
        wb.FExternalReferences.FExternalReferenceXpgList.Add()->FR_Id = WriteXLink(k);
}

UnicodeString TXLSWriteXLSX::WriteXLink(int32_t k) {
    TXc12DataXLink& link = *FManager->FXLinks->GetItems(k - 1);
    TOPCItem* item = Package().CreateXLink(k);
    // Relationships that kept markup names keep their ids: the ones written
    // for the model take other ids, and come first (other programs take the
    // first relationship of a link part for its file).
    const UnicodeString partName = item->AbsoluteTarget();
    for (const TXc12XLinkRelationship& r : link.KeptRelationships)
        Package().ReserveId(partName, r.Id);
    const TXLSSavedFileDataList* owned =
        link.ReadPartName.empty() ? nullptr : FManager->FFileData->SavedOwnedBy(link.ReadPartName);
    for (int i = 0; owned && i < owned->Count(); ++i)
        Package().ReserveId(partName, owned->Items(i)->FId);

    TXPGDocXLink doc;
    TXpgDOMNode& root = doc.GetExternalLink();
    doc.SetRootAttribute(u"xmlns", kXLinkMainNamespace);
    size_t next = 0;
    PutKept(root, link.Kept, next, 0);
    if (!link.ExternalBook.FileName.empty()) WriteExternalBook(doc, item, link.ExternalBook);
    // A DDE or OLE link read without items is written too: it names its
    // service and topic or its file.
    if (link.DdeLink.Present()) WriteDde(doc, link.DdeLink);
    if (link.OleLink.Present() && !link.OleLink.FileName.empty()) WriteOle(doc, item, link.OleLink);
    PutKept(root, link.Kept, next, kRest);
    PutKeptAttributes(root, link.Kept);
    for (const TXc12XLinkRelationship& r : link.KeptRelationships)
        Package().ItemCreateExternal(item, r.Type, r.Target, r.Id);
    if (owned) FManager->FFileData->WriteUnusedDataOwnedBy(link.ReadPartName, item);

    TMemoryStream stream;
    doc.SaveToStream(stream);
    stream.SetPosition(0);
    Package().ItemWrite(item, stream);
    Package().ItemClose(item);
    link.RId = item->GetId();
    return link.RId;
}

void TXLSWriteXLSX::WriteExternalBook(TXPGDocXLink& doc, TOPCItem* item, const TXc12XLinkBook& book) {
    TOPCItem* path = WriteLinkPath(Package(), item, book.FileName, book.FileNameType);
    doc.SetRootAttribute(u"xmlns", kXLinkMainNamespace);
    doc.SetRootAttribute(u"xmlns:r", kXLinkRelationshipsNamespace);
    TXpgDOMNode& e = *doc.GetExternalLink().AddChild(u"externalBook");
    e.AddAttribute(u"r:id", path->GetId());
    PutKeptAttributes(e, book.Kept);
    size_t next = 0;
    PutKept(e, book.Kept, next, 0);
    const size_t sheets = book.SheetNamesRead < 0
                              ? book.SheetNames.size()
                              : std::min(book.SheetNames.size(), size_t(book.SheetNamesRead));
    if (sheets > 0) {
        TXpgDOMNode& names = *e.AddChild(u"sheetNames");
        for (size_t i = 0; i < sheets; ++i)
            names.AddChild(u"sheetName")->AddAttribute(u"val", book.SheetNames[i]);
    }
    PutKept(e, book.Kept, next, 1);
    if (!book.DefinedNames.empty()) {
        TXpgDOMNode& names = *e.AddChild(u"definedNames");
        for (const TXc12XLinkDefinedName& name : book.DefinedNames) {
            TXpgDOMNode& n = *names.AddChild(u"definedName");
            n.AddAttribute(u"name", name.Name);
            if (!name.RefersTo.empty()) n.AddAttribute(u"refersTo", name.RefersTo);
            if (name.SheetId >= 0) n.AddAttribute(u"sheetId", name.SheetId);
        }
    }
    PutKept(e, book.Kept, next, 2);
    if (!book.SheetDataSet.empty()) {
        TXpgDOMNode& set = *e.AddChild(u"sheetDataSet");
        for (const TXc12XLinkSheetData& data : book.SheetDataSet) {
            TXpgDOMNode& s = *set.AddChild(u"sheetData");
            s.AddAttribute(u"sheetId", data.SheetId);
            PutBool(s, u"refreshError", data.RefreshError);
            for (const TXc12XLinkRow& row : data.Rows) {
                TXpgDOMNode& r = *s.AddChild(u"row");
                r.AddAttribute(u"r", row.Row + 1);
                for (const TXc12XLinkCell& cell : row.Cells) {
                    TXpgDOMNode& c = *r.AddChild(u"cell");
                    c.AddAttribute(u"r", ColRowToRefStr(cell.Col, row.Row));
                    if (cell.Value.Kind != xlvEmpty)
                        c.AddAttribute(u"t", XLinkValueKindText(cell.Value.Kind, false));
                    if (cell.Vm >= 0) c.AddAttribute(u"vm", XLSIntToStr(cell.Vm));
                    if (cell.Value.Kind != xlvEmpty) c.AddChild(u"v", cell.Value.Text);
                }
            }
        }
    }
    PutKept(e, book.Kept, next, kRest);
}

void TXLSWriteXLSX::WriteDde(TXPGDocXLink& doc, const TXc12XLinkDde& dde) {
    doc.SetRootAttribute(u"xmlns", kXLinkMainNamespace);
    TXpgDOMNode& e = *doc.GetExternalLink().AddChild(u"ddeLink");
    e.AddAttribute(u"ddeService", dde.DdeService);
    e.AddAttribute(u"ddeTopic", dde.DdeTopic);
    PutKeptAttributes(e, dde.Kept);
    size_t next = 0;
    PutKept(e, dde.Kept, next, 0);
    if (!dde.Items.empty()) {
        TXpgDOMNode& items = *e.AddChild(u"ddeItems");
        for (const TXc12XLinkDdeItem& item : dde.Items) {
            TXpgDOMNode& i = *items.AddChild(u"ddeItem");
            i.AddAttribute(u"name", item.Name);
            PutBool(i, u"ole", item.Ole);
            PutBool(i, u"advise", item.Advise);
            PutBool(i, u"preferPic", item.PreferPic);
            if (!item.HasValues) continue;
            TXpgDOMNode& values = *i.AddChild(u"values");
            if (item.Rows != 1) values.AddAttribute(u"rows", item.Rows);
            if (item.Cols != 1) values.AddAttribute(u"cols", item.Cols);
            for (const TXc12XLinkValue& value : item.Values) {
                TXpgDOMNode& v = *values.AddChild(u"value");
                v.AddAttribute(u"t", XLinkValueKindText(value.Kind, true));
                v.AddChild(u"val", value.Text);
            }
        }
    }
    PutKept(e, dde.Kept, next, kRest);
}

void TXLSWriteXLSX::WriteOle(TXPGDocXLink& doc, TOPCItem* item, const TXc12XLinkOle& ole) {
    TOPCItem* path = WriteLinkPath(Package(), item, ole.FileName, ole.FileNameType);
    doc.SetRootAttribute(u"xmlns", kXLinkMainNamespace);
    doc.SetRootAttribute(u"xmlns:r", kXLinkRelationshipsNamespace);
    TXpgDOMNode& e = *doc.GetExternalLink().AddChild(u"oleLink");
    e.AddAttribute(u"r:id", path->GetId());
    e.AddAttribute(u"progId", ole.ProgId);
    PutKeptAttributes(e, ole.Kept);
    size_t next = 0;
    PutKept(e, ole.Kept, next, 0);
    if (!ole.Items.empty()) {
        TXpgDOMNode& items = *e.AddChild(u"oleItems");
        for (const TXc12XLinkOleItem& oleItem : ole.Items) {
            if (oleItem.Alternate) {
                items.Insert(oleItem.Alternate->Clone());
                continue;
            }
            TXpgDOMNode& i = *items.AddChild(u"oleItem");
            i.AddAttribute(u"name", oleItem.Name);
            PutBool(i, u"icon", oleItem.Icon);
            PutBool(i, u"advise", oleItem.Advise);
            PutBool(i, u"preferPic", oleItem.PreferPic);
        }
    }
    PutKept(e, ole.Kept, next, kRest);
}

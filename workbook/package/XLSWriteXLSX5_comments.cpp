// The comments of a worksheet in the xlsx writer: the comments part
// ("xl/commentsN.xml": the authors and, per comment, its cell, author and
// rich text with its reading) and the VML drawing ("xl/drawings/vmlDrawingN.vml") that holds
// the note shapes showing them. N is the sheet's position + 1.
#include <unordered_set>

#include "workbook/api/XLSUtils5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSWriteXLSX5_sheet.h"

namespace x = xpgParserXLSX;
using xpgPElement::TXpgElement;

namespace {

// The VML drawing of a sheet that was not read with one: the shape layout
// and the shape type of the note shapes, which follow it.
const char16_t kDefaultVml[] =
    u"<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
    u"xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    u"xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
    u"\t<o:shapelayout v:ext=\"edit\">"
    u"\t\t<o:idmap v:ext=\"edit\" data=\"1\"/>"
    u"\t</o:shapelayout>"
    u"\t<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
    u"path=\"m,l,21600r21600,l21600,xe\">"
    u"\t\t<v:stroke joinstyle=\"miter\"/>"
    u"\t\t<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/>"
    u"\t</v:shapetype>"
    u"</xml>";

// The prefixes of the note shapes the comment model makes. A kept drawing
// whose root does not declare them (its shapes declare their own prefixes)
// gets them, so the shapes added to it are namespace-well-formed.
const char16_t* const kNotePrefixes[][2] = {
    {u"xmlns:v", u"urn:schemas-microsoft-com:vml"},
    {u"xmlns:o", u"urn:schemas-microsoft-com:office:office"},
    {u"xmlns:x", u"urn:schemas-microsoft-com:office:excel"},
};

void DeclareNotePrefixes(TXpgDOMNode& xml) {
    for (const auto& [name, uri] : kNotePrefixes)
        if (!xml.FAttributes.Find(name)) xml.AddAttribute(name, uri);
}

} // namespace

void TXLSWriteSheetData::WriteComments(TOPCItem* sheetItem) {
    TOPC_XLSX& package = FOwner->Package();
    TOPCItem* item = package.CreateComment(sheetItem, FCurrSheet->GetIndex() + 1);
    FOwner->SetRootAttributes(false);
    // Revision ids go with their namespace, which readers that do not know
    // it may ignore.
    for (int32_t i = 0; i < FCurrSheet->Comments.Count(); ++i) {
        if (FCurrSheet->Comments.GetItems(i)->Uid.empty()) continue;
        TStringXpgList& lines = FOwner->FXML->FRoot.FRootAttributes;
        lines.Add(u"xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"");
        lines.Add(u"mc:Ignorable=\"xr\"");
        lines.Add(u"xmlns:xr=\"http://schemas.microsoft.com/office/spreadsheetml/2014/revision\"");
        break;
    }
    FCurrIndex = 0;
    x::TCT_Comments& element = *FComments;
    // The author list goes on from the comments parts of earlier sheets of
    // the save, so an author keeps one id in all of them. Names are matched
    // exactly: "Ann" and "ANN" read from a file are two authors.
    TStringXpgList& authors = element.FAuthors.FAuthorXpgList;
    auto position = [&authors](const UnicodeString& name) {
        for (int k = 0; k < authors.Count(); ++k)
            if (authors.GetItems(k) == name) return k;
        return -1;
    };
    TXc12Comments& comments = FCurrSheet->Comments;
    for (int32_t i = 0; i < comments.Count(); ++i) {
        TXc12Comment& comment = *comments.GetItems(i);
        const UnicodeString name = comment.Author ? comment.Author->Name : UnicodeString();
        const int found = position(name);
        if (found >= 0) {
            comment.AuthorId = found;
        } else {
            comment.AuthorId = authors.Count();
            authors.Add(name);
        }
    }
    element.FCommentList.FOnWriteComment = [this](TXpgElement* e, bool& more) {
        OnWriteComment(e, more);
    };
    FOwner->WritePart(item, x::TCT_Comments::StaticClass(), true);
    element.FCommentList.FOnWriteComment = nullptr;
}

void TXLSWriteSheetData::OnWriteComment(TXpgElement* item, bool& more) {
    const TXc12Comments& comments = FCurrSheet->Comments;
    more = FCurrIndex < comments.Count();
    if (!more) return;
    TXc12Comment& comment = *comments.GetItems(FCurrIndex++);
    if (!item) return;
    auto& e = static_cast<x::TCT_Comment&>(*item);
    e.FRef = CellAreaToAreaStr(comment.GetRef());
    e.FAuthorId = comment.AuthorId;
    e.FGuid = comment.GUID;
    e.FShapeId = comment.ShapeId;
    e.FXr_Uid = comment.Uid;
    TXLSWriteXLSX::GetRst(comment.Text, comment.FontRuns.data(), comment.Count(), e.FText);
    for (const TXc12PhoneticRun& run : comment.PhoneticRuns) {
        x::TCT_PhoneticRun& r = *e.FText.FRPhXpgList.Add();
        r.FSb = run.Sb;
        r.FEb = run.Eb;
        r.FT = run.Text;
    }
    if (comment.PhoneticPr.Assigned) {
        x::TCT_PhoneticPr& ph = e.FText.FPhoneticPr;
        ph.FFontId = comment.PhoneticPr.FontId;
        ph.FType = uint8_t(comment.PhoneticPr.Type);
        ph.FAlignment = uint8_t(comment.PhoneticPr.Alignment);
    }
}

UnicodeString TXLSWriteXLSX::WriteVmlDrawing(TOPCItem* sheetItem) {
    TXc12DataWorksheet& sheet = *FCurrSheet;
    TOPCItem* item = Package().CreateVmlDrawing(sheetItem, sheet.GetIndex() + 1);
    // A kept drawing whose root is not "xml" can not take the note shapes:
    // the default one does.
    if (!sheet.VmlDrawing.Empty() && sheet.VmlDrawing.Root()->GetItems(0)->FQName != u"xml") {
        sheet.VmlDrawing.Clear();
        sheet.VmlDrawingRels.clear();
        sheet.VmlDrawingPartName.clear();
    }
    if (sheet.VmlDrawing.Empty()) sheet.VmlDrawing.LoadFromString(kDefaultVml);
    TStream* stream = Package().ItemCreateStream(item);
    TXpgSimpleDOM dom;
    TXpgDOMNode* kept = sheet.VmlDrawing.Root()->GetItems(0);
    if (kept->FQName == u"xml") {
        // The kept drawing whole, with a note shape per comment after it.
        dom.Root()->Insert(kept->Clone());
        TXpgDOMNode* xml = dom.Root()->GetItems(0);
        if (sheet.Comments.Count() > 0) DeclareNotePrefixes(*xml);
        for (int32_t i = 0; i < sheet.Comments.Count(); ++i) {
            TXc12Comment& comment = *sheet.Comments.GetItems(i);
            comment.UpdateVML();
            xml->Insert(comment.VML->Clone());
        }
    }
    dom.SaveToStream(*stream);
    Package().ItemCloseStream(item, stream);
    // The parts the kept drawing names (pictures of notes, header and footer)
    // go under the new part with the ids its shapes name ("o:relid").
    std::unordered_set<UnicodeString> written;
    if (!sheet.VmlDrawingPartName.empty()) {
        FManager->FFileData->WriteUnusedDataOwnedBy(sheet.VmlDrawingPartName, item);
        if (const TXLSSavedFileDataList* parts =
                FManager->FFileData->SavedOwnedBy(sheet.VmlDrawingPartName))
            for (int i = 0; i < parts->Count(); ++i)
                written.insert(parts->Items(i)->FType + u"&" + parts->Items(i)->FTarget);
    }
    // The kept drawing's other relationships, with the ids its shapes name
    // where they are still free, and external ones kept external (an address
    // written as a part name would name a part the package lacks).
    for (const TOPCKeptRelationship& rel : sheet.VmlDrawingRels) {
        if (rel.Mode == otmInternal && written.count(rel.Type + u"&" + rel.Target)) continue;
        const UnicodeString id = item->Find(rel.Id) ? UnicodeString() : rel.Id;
        if (rel.Mode == otmExternal)
            item->AddNewExternal(rel.Type, rel.Target, id);
        else
            item->AddNew(rel.Type, rel.Target, id);
    }
    Package().ItemClose(item);
    return item->GetId();
}

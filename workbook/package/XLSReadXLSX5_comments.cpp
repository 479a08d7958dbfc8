// The comments of a worksheet in the xlsx reader: the comments part (authors
// and, per comment, its cell, author and rich text) and the VML drawing that
// holds the note shapes. Each note shape goes to the comment of its cell and
// gives it its fill colour and box anchor; shapes of other objects stay in
// the kept VML drawing and are written back with it.
//
// A VML drawing that does not parse, or whose root is not the "xml" element
// every producer writes, is not kept: its comments get the default note
// shapes, so they still show once saved.
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12DataWorksheet5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSReadXLSX5.h"
#include "workbook/package/xpgPUtils.h"

namespace x = xpgParserXLSX;
using xpgPElement::TXpgElement;

namespace {

// The local part of a qualified name ("x:Row" -> "Row").
UnicodeStringView LocalName(const UnicodeString& qname) {
    const size_t colon = qname.find(u':');
    UnicodeStringView name(qname);
    return colon == UnicodeString::npos ? name : name.substr(colon + 1);
}

// The first child with that local name, whatever its prefix.
TXpgDOMNode* Child(const TXpgDOMNode& node, UnicodeStringView name) {
    for (int i = 0; i < node.Count(); ++i)
        if (LocalName(node.GetItems(i)->FQName) == name) return node.GetItems(i);
    return nullptr;
}

// The child's text as a number, -1 when missing or not a number.
int32_t ChildInt(const TXpgDOMNode& node, UnicodeStringView name) {
    TXpgDOMNode* child = Child(node, name);
    int32_t value = -1;
    if (!child || !XmlTryStrToInt(TrimText(child->FContent), value)) return -1;
    return value;
}

} // namespace

void TXLSReadXLSX::ReadVmlDrawing(const UnicodeString& rId) {
    TXc12DataWorksheet& sheet = *FCurrSheet;
    sheet.VmlDrawingRels.clear();
    std::unique_ptr<TStream> stream = Package().ReadVmlDrawing(rId, sheet.VmlDrawingRels);
    if (!stream) return;
    try {
        // The text of its text boxes keeps the blanks between its runs.
        sheet.VmlDrawing.SetPreserveSpaces(true);
        sheet.VmlDrawing.LoadFromStream(*stream);
    } catch (const std::exception& error) {
        sheet.VmlDrawing.Clear();
        SheetWarning(u"legacyDrawing r:id", u"the VML drawing " + rId + u" is not used (" +
                                                 win::utf8_to_wide(error.what()) + u")");
    }
    if (!sheet.VmlDrawing.Empty() && sheet.VmlDrawing.Root()->GetItems(0)->FQName != u"xml") {
        sheet.VmlDrawing.Clear();
        SheetWarning(u"legacyDrawing r:id",
                     u"the VML drawing " + rId + u" has no \"xml\" root and is not used");
    }
    if (sheet.VmlDrawing.Empty()) {
        sheet.VmlDrawingRels.clear();
        sheet.VmlDrawingPartName.clear();
    } else if (const TOPCItem* item = Package().FCurrSheet->Find(rId)) {
        sheet.VmlDrawingPartName = item->AbsoluteTarget();
    }
}

void TXLSReadXLSX::OnComment(TXpgElement* item) {
    auto& e = static_cast<x::TCT_Comment&>(*item);
    int32_t col = 0, row = 0;
    if (!RefStrToColRow(e.FRef, col, row) || col < 0 || row < 0 || col > XLS_MAXCOL ||
        row > XLS_MAXROW) {
        // A note that names no cell has no place in the sheet; the rest of
        // the workbook loads (other programs open such files without it).
        if (FManager->FErrors)
            FManager->FErrors->Warning(u"sheet \"" + FCurrSheet->Name + u"\", comment ref: \"" +
                                           e.FRef + u"\" is no cell of the sheet; the comment "
                                                   u"is dropped",
                                       kErrCellValueRead);
        return;
    }
    TXc12Comment& comment = *FCurrSheet->Comments.Add();
    comment.SetCol(col);
    comment.SetRow(row);
    std::vector<TXc12FontRun> runs;
    GetRst(e.FText, comment.Text, runs, comment.PhoneticRuns);
    comment.AssignFontRuns(runs.data(), int32_t(runs.size()));
    // The reading's properties as the file gives them; a font the style
    // sheet does not hold is read as font 0.
    const x::TCT_PhoneticPr& ph = e.FText.FPhoneticPr;
    if (ph.Available()) {
        TXc12PhoneticPr& p = comment.PhoneticPr;
        p.Assigned = true;
        if (ph.FFontId >= 0 && ph.FFontId < FManager->FStyleSheet->FFonts->Count())
            p.FontId = ph.FFontId;
        else if (FManager->FErrors)
            FManager->FErrors->Warning(u"sheet \"" + FCurrSheet->Name + u"\", comment " + e.FRef +
                                           u": the phonetic font " + XmlIntToStr(ph.FFontId) +
                                           u" is not in the style sheet; read as 0",
                                       kErrCellValueRead);
        if (ph.FType != x::kEnumNotSet) p.Type = TXc12PhoneticType(ph.FType);
        if (ph.FAlignment != x::kEnumNotSet) p.Alignment = TXc12PhoneticAlignment(ph.FAlignment);
    }
    comment.GUID = e.FGuid;
    comment.ShapeId = e.FShapeId;
    comment.Uid = e.FXr_Uid;
    comment.SetTempAuthorId(e.FAuthorId);
}

void TXLSReadXLSX::ReadComments() {
    std::unique_ptr<TStream> stream = Package().ReadComments(FCurrSheet->RId);
    if (!stream) return;
    TXc12Comments& comments = FCurrSheet->Comments;
    std::unique_ptr<x::TXPGDocXLSX> doc = NewDocument();
    x::TCT_Comments& element = doc->GetComments();
    element.FCommentList.FOnReadComment = [this](TXpgElement* item) { OnComment(item); };
    doc->LoadFromStream(*stream);
    element.FCommentList.FOnReadComment = nullptr;

    const TStringXpgList& authors = element.FAuthors.FAuthorXpgList;
    const int32_t first = comments.Authors.Count();
    for (int i = 0; i < authors.Count(); ++i)
        comments.Authors.Add(authors.GetItems(i));
    for (int32_t i = 0; i < comments.Count(); ++i) {
        TXc12Comment& comment = *comments.GetItems(i);
        const int32_t id = comment.GetTempAuthorId();
        if (id < 0 || id >= authors.Count())
            RaiseSheet(u"the comment at " + ColRowToRefStr(comment.Col, comment.Row) +
                       u" has author id " + XmlIntToStr(id) + u", but the comments part lists " +
                       XmlIntToStr(authors.Count()) + u" authors");
        comment.SetAuthor(comments.Authors.GetItems(first + id));
    }
    MatchNoteShapes();
}

void TXLSReadXLSX::MatchNoteShapes() {
    TXc12DataWorksheet& sheet = *FCurrSheet;
    TXc12Comments& comments = sheet.Comments;
    if (!sheet.VmlDrawing.Empty()) {
        TXpgDOMNode& xml = *sheet.VmlDrawing.Root()->GetItems(0);
        for (int i = 0; i < xml.Count();) {
            TXpgDOMNode& shape = *xml.GetItems(i);
            TXpgDOMNode* data =
                LocalName(shape.FQName) == u"shape" ? Child(shape, u"ClientData") : nullptr;
            // Only note shapes: buttons and other controls keep their places.
            const UnicodeString type =
                data ? data->FAttributes.FindValue(u"ObjectType") : UnicodeString();
            const int32_t col = data ? ChildInt(*data, u"Column") : -1;
            const int32_t row = data ? ChildInt(*data, u"Row") : -1;
            TXc12Comment* comment = (type.empty() || type == u"Note") && col >= 0 && row >= 0
                                        ? comments.Find(col, row)
                                        : nullptr;
            if (!comment || comment->VML) {
                ++i;
                continue;
            }
            int32_t fill = 0xFFFFE1;
            UnicodeString colour = shape.FAttributes.FindValue(u"fillcolor");
            if (!colour.empty() && colour[0] == u'#') colour.erase(0, 1);
            if (colour.size() == 6) {
                TXpgDOMAttributes one;
                one.Add(u"c", colour);
                fill = one.FindValueHexDef(u"c", fill);
            }
            comment->Color = uint32_t(fill);
            // The eight numbers of the anchor; each one missing or not a
            // number takes its default.
            const int32_t defaults[8] = {col + 1, 15, row > 1 ? row - 1 : 0, 10, col + 3, 31,
                                         row + 3, 9};
            int32_t values[8];
            std::copy(defaults, defaults + 8, values);
            if (TXpgDOMNode* anchor = Child(*data, u"Anchor")) {
                UnicodeString rest = anchor->FContent;
                for (int k = 0; k < 8; ++k) {
                    const size_t comma = rest.find(u',');
                    int32_t value = 0;
                    if (XmlTryStrToInt(TrimText(rest.substr(0, comma)), value)) values[k] = value;
                    if (comma == UnicodeString::npos) break;
                    rest.erase(0, comma + 1);
                }
            }
            comment->Col1 = values[0];
            comment->Col1Offs = values[1];
            comment->Row1 = values[2];
            comment->Row1Offs = values[3];
            comment->Col2 = values[4];
            comment->Col2Offs = values[5];
            comment->Row2 = values[6];
            comment->Row2Offs = values[7];
            comment->VML = xml.Detach(i);
            comment->VML->FParent = nullptr;
        }
    }
    // A comment without a usable shape gets the default one, placed by the
    // default anchor.
    for (int32_t i = 0; i < comments.Count(); ++i) {
        TXc12Comment& comment = *comments.GetItems(i);
        if (comment.VML && Child(*comment.VML, u"ClientData")) continue;
        comment.SetDefault();
        const int32_t col = comment.Col, row = comment.Row;
        comment.Col1 = col + 1;
        comment.Col1Offs = 15;
        comment.Row1 = row > 1 ? row - 1 : 0;
        comment.Row1Offs = 10;
        comment.Col2 = col + 3;
        comment.Col2Offs = 31;
        comment.Row2 = row + 3;
        comment.Row2Offs = 9;
        TXpgDOMNode* data = comment.VML->Find(u"x:ClientData", true);
        UnicodeString anchor;
        for (int32_t v : {comment.Col1, comment.Col1Offs, comment.Row1, comment.Row1Offs,
                          comment.Col2, comment.Col2Offs, comment.Row2, comment.Row2Offs})
            anchor += (anchor.empty() ? u"" : u", ") + XmlIntToStr(v);
        // The anchor stands before the client data's other settings.
        std::vector<std::unique_ptr<TXpgDOMNode>> rest;
        while (data->Count() > 0 && data->GetItems(0)->FQName != u"x:AutoFill")
            rest.push_back(data->Detach(0));
        std::vector<std::unique_ptr<TXpgDOMNode>> after;
        while (data->Count() > 0)
            after.push_back(data->Detach(0));
        for (auto& node : rest)
            data->Insert(std::move(node));
        data->AddChild(u"x:Anchor", anchor);
        for (auto& node : after)
            data->Insert(std::move(node));
        comment.UpdateVML();
    }
}

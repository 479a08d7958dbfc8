// The workbook's external links: each externalLink part the workbook's
// external references name is read into a link of the model (its external
// book with sheet names, defined names and cached cells, its DDE link or its
// OLE link, the files they name from the part's relationships). Markup the
// link does not model is kept with it in its place; values that can not be
// read are reported and left out.
#include <limits>

#include "workbook/api/XLSUtils5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSReadXLSX5.h"
#include "workbook/package/xpgParseXLink.h"

namespace x = xpgParserXLSX;

namespace {

// A copy of an element the link keeps, apart from the document read.
std::shared_ptr<const TXpgDOMNode> KeptCopy(const TXpgDOMNode& node) {
    // The clone is owned by the link from here on. The tree it came from belongs to the document
    // that is local to ReadXLink and is gone when that returns.
    std::unique_ptr<TXpgDOMNode> copy = node.Clone();
    // A parent pointer into the read document would dangle once that document is destroyed, so the
    // copy becomes a root of its own.
    copy->FParent = nullptr;
    return copy;
}

// Elements are matched by local name, whatever their prefix, so "x:externalBook" and
// "externalBook" are the same here. The namespace itself is not compared.
bool Is(const TXpgDOMNode& node, UnicodeStringView name) {
    return XLinkLocalName(node.FQName) == name;
}

// A relationship id attribute: "id" under a prefix ("r:id").
bool IsRelationshipId(const UnicodeString& name) {
    // The colon is required: a plain "id" is not taken for a relationship and goes with the
    // ordinary attributes.
    return name.find(u':') != UnicodeString::npos && XLinkLocalName(name) == u"id";
}

} // namespace

// The external relationships of a link part by id, each taken at most once.
class TXLinkTargets {
public:
    explicit TXLinkTargets(const TOPCItem* item) {
        // A null item gives an empty set. Internal relationships are passed over, so Take does not
        // find them and KeepRest does not carry them along.
        for (int i = 0; item && i < item->Count(); ++i)
            if (item->GetItems(i)->FTargetMode != otmInternal) FExternal.push_back(item->GetItems(i));
    }
    // The external relationship of that id; none when there is none.
    const TOPCItem* Take(const UnicodeString& id) {
        // The loop variable is a reference to the stored pointer, so that clearing it below
        // changes the list itself.
        for (const TOPCItem*& item : FExternal)
            if (item && SameTextAscii(item->GetId(), id)) {
                const TOPCItem* found = item;
                // A cleared entry marks the relationship as taken. A second Take of the same id
                // then returns null, and KeepRest does not write it out again beside the file name
                // already held by the model.
                item = nullptr;
                return found;
            }
        return nullptr;
    }
    // Those no modelled element named: kept elements may name them.
    void KeepRest(std::vector<TXc12XLinkRelationship>& kept) const {
        for (const TOPCItem* item : FExternal)
            if (item) kept.push_back({item->GetId(), item->FType, item->GetTarget()});
    }

private:
    // Borrowed from the item given to the constructor, which must outlive this object; null once
    // taken.
    std::vector<const TOPCItem*> FExternal;
};

// The count goes on rising after the limit is passed, and ReadXLinks works out from it how many
// warnings were held back. Without an error list nothing is counted, because the first test ends
// the condition.
void TXLSReadXLSX::XLinkWarn(const UnicodeString& text) {
    // A part full of bad values is reported in full by count only.
    if (!FManager->FErrors || ++FXLinkWarnings > kXLinkWarnings) return;
    FManager->FErrors->Warning(text, kErrCellValueRead);
}

void TXLSReadXLSX::ReadXLinks(const x::TCT_Workbook& wb) {
    TXc12DataXLinks& links = *FManager->FXLinks;
    links.Clear();
    const x::TCT_ExternalReferenceXpgList& references =
        wb.FExternalReferences.FExternalReferenceXpgList;
    // Formulas name links by position: every reference gets one.
    for (int i = 0; i < references.Count(); ++i) {
        // The limit applies to each link by itself, so a link full of bad values does not silence
        // the warnings of the next one.
        FXLinkWarnings = 0;
        // The link is added before it is read. A reference that can not be resolved therefore
        // still holds its position, as an empty link.
        ReadXLink(references.GetItems(i)->FR_Id, *links.Add());
        // This goes straight to the error list, since XLinkWarn would suppress it past the limit.
        // With a limit of L and L + 3 warnings counted, the line reports 3 more.
        if (FXLinkWarnings > kXLinkWarnings && FManager->FErrors)
            FManager->FErrors->Warning(u"External link " + XLSIntToStr(int64_t(i) + 1) + u": " +
                                           XLSIntToStr(FXLinkWarnings - kXLinkWarnings) +
                                           u" more values, not named one by one",
                                       kErrCellValueRead);
    }
}

void TXLSReadXLSX::ReadXLink(const UnicodeString& id, TXc12DataXLink& link) {
    // The caller has already added this link, so the count is its number from 1, the same number
    // the summary in ReadXLinks gives.
    const int32_t number = FManager->FXLinks->Count();
    const UnicodeString where = u"External link " + XLSIntToStr(number);
    TOPCItem* workbook = Package().FWorkbook;
    // An empty id is not looked up; it ends in the same warning as an id that is not found.
    TOPCItem* item = workbook && !id.empty() ? workbook->Find(id) : nullptr;
    if (!item || item->FTargetMode != otmInternal || item->FType != opc_types::OfficeRel(u"externalLink")) {
        XLinkWarn(where + u": the workbook names no link part by \"" + id +
                         u"\"; the link is written empty");
        return;
    }
    // Set once the relationship is known to be good; a link that failed above keeps neither id nor
    // part name.
    link.RId = id;
    link.ReadPartName = item->AbsoluteTarget();
    // When no stream comes back the document stays unloaded, and the test of the root below covers
    // that case together with a part of another kind.
    std::unique_ptr<TStream> stream = Package().ReadXLink(id);
    TXPGDocXLink doc;
    if (stream) doc.LoadFromStream(*stream);
    TXpgDOMNode* root = doc.Root();
    if (!root || !Is(*root, u"externalLink")) {
        XLinkWarn(where + u": the part \"" + link.ReadPartName +
                         u"\" holds no external link; the link is written empty");
        return;
    }
    // One set serves the whole part: the book and the OLE link both take their file from it, and
    // what is left over is collected at the end.
    TXLinkTargets targets(item);
    for (int i = 0; i < root->FAttributes.Count(); ++i) {
        // The default namespace and "xmlns:r" are left out; other declarations are kept, as kept
        // elements may use their prefixes.
        const TXpgDOMAttribute& a = *root->FAttributes.GetItems(i);
        if (a.FName != u"xmlns" && a.FName != u"xmlns:r")
            link.Kept.Attributes.emplace_back(a.FName, a.FValue);
    }
    // The slot tells where a kept element stood: 0 before the first modelled element, 1 after one.
    // An unknown element, then externalBook, then extLst gives the slots 0 and 1.
    int32_t slot = 0;
    for (int i = 0; i < root->Count(); ++i) {
        const TXpgDOMNode& child = *root->GetItems(i);
        if (Is(child, u"externalBook")) {
            ReadExternalBook(child, where, targets, link.ExternalBook);
        } else if (Is(child, u"ddeLink")) {
            ReadDde(child, where, link.DdeLink);
        } else if (Is(child, u"oleLink")) {
            ReadOle(child, where, targets, link.OleLink);
        } else {
            link.Kept.Elements.push_back({slot, KeptCopy(child)});
            continue;
        }
        slot = 1;
    }
    // This must follow the loop, when the book and the OLE link have taken theirs; earlier, their
    // relationships would be kept a second time.
    targets.KeepRest(link.KeptRelationships);
}

// ---- values of elements -----------------------------------------------------------------

namespace {

// The attributes of a modelled element that the model does not hold.
void KeepAttribute(const TXpgDOMAttribute& a, TXc12XLinkKept& kept) {
    if (a.FName != u"xmlns" && a.FName != u"xmlns:r") kept.Attributes.emplace_back(a.FName, a.FValue);
}

// The text of the first child of that name; none when it has none.
const TXpgDOMNode* ChildNamed(const TXpgDOMNode& node, UnicodeStringView name) {
    // Direct children only; deeper elements of the same name are not found.
    for (int i = 0; i < node.Count(); ++i)
        if (Is(*node.GetItems(i), name)) return node.GetItems(i);
    return nullptr;
}

// The item of that name an mc:AlternateContent offers: its fallback's, or
// else its first choice's; none when neither holds one.
const TXpgDOMNode* AlternateItem(const TXpgDOMNode& block, UnicodeStringView name) {
    // All fallbacks are tried before any choice. A branch without the item is passed over, so when
    // the first Choice holds none and the second does, the second one's is returned.
    for (UnicodeStringView branch : {u"Fallback", u"Choice"})
        for (int i = 0; i < block.Count(); ++i)
            if (Is(*block.GetItems(i), branch))
                if (const TXpgDOMNode* item = ChildNamed(*block.GetItems(i), name)) return item;
    return nullptr;
}

} // namespace

bool TXLSReadXLSX::XLinkBool(const TXpgDOMAttribute& a, const UnicodeString& where) {
    bool value = false;
    // The two plain digits are settled here; other spellings are left to the XML conversion, and
    // what that refuses is reported and becomes false.
    if (a.FValue == u"1" || a.FValue == u"0") return a.FValue == u"1";
    if (XmlTryStrToBool(a.FValue, value)) return value;
    XLinkWarn(where + u": \"" + a.FName + u"\" is no boolean (\"" + a.FValue +
                     u"\"); read as false");
    return false;
}

bool TXLSReadXLSX::XLinkInt(const TXpgDOMAttribute& a, int32_t low, int32_t high,
                            const UnicodeString& where, int32_t& value) {
    // The number is parsed into a local, so on failure the caller's value stays as it was. Callers
    // that ignore the result rely on this to keep their defaults. Both bounds are allowed values.
    int32_t v = 0;
    if (XmlTryStrToInt(a.FValue, v) && v >= low && v <= high) {
        value = v;
        return true;
    }
    XLinkWarn(where + u": \"" + a.FName + u"\" is no number from " + XLSIntToStr(low) +
                     u" to " + XLSIntToStr(high) + u" (\"" + a.FValue + u"\")");
    return false;
}

void TXLSReadXLSX::XLinkValue(const TXpgDOMNode& node, UnicodeStringView valueName, bool dde,
                              const UnicodeString& where, TXc12XLinkValue& value) {
    const TXpgDOMAttribute* t = node.FAttributes.Find(u"t");
    const TXpgDOMNode* v = ChildNamed(node, valueName);
    // A DDE value does not take this way out: with neither type nor text it still goes through the
    // kind lookup below.
    if (!t && !v && !dde) {
        value.Kind = xlvEmpty; // a cell without a value
        return;
    }
    // The empty kind is accepted for DDE values but not for cached cells, where it is reported and
    // read as text.
    if (!XLinkValueKindOf(t ? UnicodeStringView(t->FValue) : UnicodeStringView(), value.Kind) ||
        (!dde && value.Kind == xlvEmpty)) {
        XLinkWarn(where + u": the value kind \"" + t->FValue + u"\" is read as text");
        value.Kind = xlvString;
    }
    // The text is stored as written, whatever the kind; no number or boolean is converted here.
    if (v) value.Text = v->GetAsString();
}

// ---- the external book ------------------------------------------------------------------

void TXLSReadXLSX::ReadExternalBook(const TXpgDOMNode& node, const UnicodeString& where,
                                    TXLinkTargets& targets, TXc12XLinkBook& book) {
    for (int i = 0; i < node.FAttributes.Count(); ++i) {
        const TXpgDOMAttribute& a = *node.FAttributes.GetItems(i);
        if (!IsRelationshipId(a.FName)) {
            KeepAttribute(a, book.Kept);
            continue;
        }
        // An id without an external relationship, or one already taken, leaves the file name as it
        // is.
        if (const TOPCItem* file = targets.Take(a.FValue)) {
            book.FileName = file->GetTarget();
            // The type is stored only when it differs from the usual externalLinkPath, so an unset
            // type stands for that one.
            if (file->FType != opc_types::OfficeRel(u"externalLinkPath")) book.FileNameType = file->FType;
        }
    }
    // This covers both a missing relationship attribute and an id that led to no file.
    if (book.FileName.empty())
        XLinkWarn(where + u": the external book names no file; the book is not kept");
    book.SheetNamesRead = 0;
    // The slot is that of the last modelled list passed: 1 sheetNames, 2 definedNames, 3
    // sheetDataSet. An element right after definedNames gets 2 even when there were no sheet
    // names.
    int32_t slot = 0;
    for (int i = 0; i < node.Count(); ++i) {
        const TXpgDOMNode& child = *node.GetItems(i);
        if (Is(child, u"sheetNames")) {
            // Each sheetName adds an entry whatever its value, because sheet ids count positions
            // in this list.
            for (int j = 0; j < child.Count(); ++j)
                if (Is(*child.GetItems(j), u"sheetName"))
                    book.SheetNames.push_back(child.GetItems(j)->FAttributes.FindValue(u"val"));
            book.SheetNamesRead = int32_t(book.SheetNames.size());
            slot = 1;
        } else if (Is(child, u"definedNames")) {
            for (int j = 0; j < child.Count(); ++j) {
                const TXpgDOMNode& e = *child.GetItems(j);
                if (!Is(e, u"definedName")) continue;
                TXc12XLinkDefinedName& name = book.DefinedNames.emplace_back();
                // The name is read before the sheet id, since the warning about a bad id quotes
                // it. Such an id leaves the defined name in place with its default sheet.
                name.Name = e.FAttributes.FindValue(u"name");
                name.RefersTo = e.FAttributes.FindValue(u"refersTo");
                if (const TXpgDOMAttribute* id = e.FAttributes.Find(u"sheetId"))
                    XLinkInt(*id, 0, std::numeric_limits<int32_t>::max(),
                             where + u", name \"" + name.Name + u"\"", name.SheetId);
            }
            slot = 2;
        } else if (Is(child, u"sheetDataSet")) {
            for (int j = 0; j < child.Count(); ++j)
                if (Is(*child.GetItems(j), u"sheetData"))
                    ReadXLinkSheetData(*child.GetItems(j), where, book.SheetDataSet.emplace_back());
            slot = 3;
        } else {
            book.Kept.Elements.push_back({slot, KeptCopy(child)});
        }
    }
}

void TXLSReadXLSX::ReadXLinkSheetData(const TXpgDOMNode& node, const UnicodeString& where,
                                      TXc12XLinkSheetData& data) {
    const UnicodeString place = where + u", cached sheet";
    // The sheet id comes before the rows because their warnings name it.
    if (const TXpgDOMAttribute* id = node.FAttributes.Find(u"sheetId"))
        XLinkInt(*id, 0, std::numeric_limits<int32_t>::max(), place, data.SheetId);
    if (const TXpgDOMAttribute* error = node.FAttributes.Find(u"refreshError"))
        data.RefreshError = XLinkBool(*error, place);
    for (int i = 0; i < node.Count(); ++i) {
        const TXpgDOMNode& r = *node.GetItems(i);
        if (!Is(r, u"row")) continue;
        const TXpgDOMAttribute* index = r.FAttributes.Find(u"r");
        int32_t rowNumber = 0;
        // Rows count from 1 in the file and from 0 in the model, so the highest number allowed is
        // XLS_MAXROW + 1. XLinkInt reports a bad number itself; a missing one is reported below.
        if (!index || !XLinkInt(*index, 1, XLS_MAXROW + 1, place + u" " + XLSIntToStr(data.SheetId) + u" row", rowNumber)) {
            if (!index) XLinkWarn(place + u": a row without its number is left out");
            continue;
        }
        TXc12XLinkRow& row = data.Rows.emplace_back();
        row.Row = rowNumber - 1;
        // A cell without a reference stands right after the cell before it, or in the first
        // column. After "B3" (column 1) it gets column 2.
        int32_t nextCol = 0;
        for (int j = 0; j < r.Count(); ++j) {
            const TXpgDOMNode& c = *r.GetItems(j);
            if (!Is(c, u"cell")) continue;
            TXc12XLinkCell cell;
            cell.Col = nextCol;
            if (const TXpgDOMAttribute* ref = c.FAttributes.Find(u"r")) {
                int32_t col = 0, at = 0;
                // The reference must also agree with its row: in row 3, where row.Row is 2, "B4"
                // gives 3 and the cell is dropped. A dropped cell does not move nextCol.
                if (!RefStrToColRow(ref->FValue, col, at) || at != row.Row || !InsideExtent(col, at)) {
                    XLinkWarn(place + u": the cell \"" + ref->FValue + u"\" of row " +
                                     XLSIntToStr(rowNumber) + u" is left out");
                    continue;
                }
                cell.Col = col;
            }
            if (const TXpgDOMAttribute* vm = c.FAttributes.Find(u"vm")) {
                // Vm is assigned only from a good number, so a bad one leaves it as if the
                // attribute were absent.
                int32_t v = 0;
                if (XLinkInt(*vm, 0, std::numeric_limits<int32_t>::max(), place + u" cell", v)) cell.Vm = v;
            }
            XLinkValue(c, u"v", false, place, cell.Value);
            // Counted from the cell's real column, so an explicit reference that skips columns
            // also moves the cells that follow.
            nextCol = cell.Col + 1;
            row.Cells.push_back(std::move(cell));
        }
    }
}

// ---- DDE and OLE links ------------------------------------------------------------------

void TXLSReadXLSX::ReadDde(const TXpgDOMNode& node, const UnicodeString& where, TXc12XLinkDde& dde) {
    // No relationships are involved: a DDE link names its source by service and topic, so this
    // reader does not take the targets.
    for (int i = 0; i < node.FAttributes.Count(); ++i) {
        const TXpgDOMAttribute& a = *node.FAttributes.GetItems(i);
        if (a.FName == u"ddeService") dde.DdeService = a.FValue;
        else if (a.FName == u"ddeTopic") dde.DdeTopic = a.FValue;
        else KeepAttribute(a, dde.Kept);
    }
    int32_t slot = 0;
    for (int i = 0; i < node.Count(); ++i) {
        const TXpgDOMNode& child = *node.GetItems(i);
        if (!Is(child, u"ddeItems")) {
            dde.Kept.Elements.push_back({slot, KeptCopy(child)});
            continue;
        }
        // Kept elements after the item list get slot 1, those before it 0.
        slot = 1;
        for (int j = 0; j < child.Count(); ++j) {
            const TXpgDOMNode& e = *child.GetItems(j);
            if (!Is(e, u"ddeItem")) continue;
            // Added before its attributes are read, so that the size of the list gives the item's
            // number from 1 for the warnings.
            TXc12XLinkDdeItem& item = dde.Items.emplace_back();
            const UnicodeString place = where + u", DDE item " + XLSIntToStr(int64_t(dde.Items.size()));
            for (int k = 0; k < e.FAttributes.Count(); ++k) {
                const TXpgDOMAttribute& a = *e.FAttributes.GetItems(k);
                if (a.FName == u"name") item.Name = a.FValue;
                else if (a.FName == u"ole") item.Ole = XLinkBool(a, place);
                else if (a.FName == u"advise") item.Advise = XLinkBool(a, place);
                else if (a.FName == u"preferPic") item.PreferPic = XLinkBool(a, place);
            }
            const TXpgDOMNode* values = ChildNamed(e, u"values");
            if (!values) continue;
            // Tells an item with an empty values element from an item with none.
            item.HasValues = true;
            // Rows and columns must be at least 1; a bad count is reported and the item keeps its
            // default.
            if (const TXpgDOMAttribute* rows = values->FAttributes.Find(u"rows"))
                XLinkInt(*rows, 1, std::numeric_limits<int32_t>::max(), place, item.Rows);
            if (const TXpgDOMAttribute* cols = values->FAttributes.Find(u"cols"))
                XLinkInt(*cols, 1, std::numeric_limits<int32_t>::max(), place, item.Cols);
            // The values form one flat list in document order. Passing true lets them be of the
            // empty kind.
            for (int k = 0; k < values->Count(); ++k)
                if (Is(*values->GetItems(k), u"value"))
                    XLinkValue(*values->GetItems(k), u"val", true, place, item.Values.emplace_back());
        }
    }
}

void TXLSReadXLSX::ReadOle(const TXpgDOMNode& node, const UnicodeString& where,
                           TXLinkTargets& targets, TXc12XLinkOle& ole) {
    for (int i = 0; i < node.FAttributes.Count(); ++i) {
        const TXpgDOMAttribute& a = *node.FAttributes.GetItems(i);
        if (a.FName == u"progId") {
            ole.ProgId = a.FValue;
        } else if (IsRelationshipId(a.FName)) {
            // The file is taken as in ReadExternalBook, from the same set, so an id the external
            // book has used is no longer available here.
            if (const TOPCItem* file = targets.Take(a.FValue)) {
                ole.FileName = file->GetTarget();
                if (file->FType != opc_types::OfficeRel(u"externalLinkPath")) ole.FileNameType = file->FType;
            }
        } else {
            KeepAttribute(a, ole.Kept);
        }
    }
    if (ole.FileName.empty())
        XLinkWarn(where + u": the OLE link names no file; the link is not kept");
    int32_t slot = 0;
    for (int i = 0; i < node.Count(); ++i) {
        const TXpgDOMNode& child = *node.GetItems(i);
        if (!Is(child, u"oleItems")) {
            ole.Kept.Elements.push_back({slot, KeptCopy(child)});
            continue;
        }
        slot = 1;
        // Declarations on the list element go to the link's element, where
        // the items written back still see them.
        for (int k = 0; k < child.FAttributes.Count(); ++k) {
            const TXpgDOMAttribute& a = *child.FAttributes.GetItems(k);
            // rfind from position 0 is a test for the prefix "xmlns:". A declaration also present
            // on the link's element is skipped, because the attribute loop above has dealt with
            // it.
            if (a.FName.rfind(u"xmlns:", 0) == 0 && !node.FAttributes.Find(a.FName))
                KeepAttribute(a, ole.Kept);
        }
        for (int j = 0; j < child.Count(); ++j) {
            // A pointer, because for an alternate block it is moved on to the item inside.
            const TXpgDOMNode* e = child.GetItems(j);
            std::shared_ptr<const TXpgDOMNode> alternate;
            if (Is(*e, u"AlternateContent")) {
                // Newer programs write each item as a choice of a newer
                // form and a plain fallback: kept whole; the item's fields
                // are those of the fallback's item, or the choice's.
                alternate = KeptCopy(*e);
                // The whole block has been copied by now, so moving e to the inner item loses
                // nothing of it.
                e = AlternateItem(*e, u"oleItem");
                if (!e) {
                    XLinkWarn(where + u": an mc:AlternateContent among the OLE items holds no "
                                      u"item; it is kept as read");
                    // The block still gets an entry, which keeps its place among the items. It
                    // also counts in the numbering: an oleItem after it is reported as item 2.
                    ole.Items.emplace_back().Alternate = std::move(alternate);
                    continue;
                }
            } else if (!Is(*e, u"oleItem")) {
                continue;
            }
            TXc12XLinkOleItem& item = ole.Items.emplace_back();
            // Null for a plain oleItem; set, it holds the whole block from which the fields below
            // were read.
            item.Alternate = std::move(alternate);
            const UnicodeString place = where + u", OLE item " + XLSIntToStr(int64_t(ole.Items.size()));
            for (int k = 0; k < e->FAttributes.Count(); ++k) {
                const TXpgDOMAttribute& a = *e->FAttributes.GetItems(k);
                if (a.FName == u"name") item.Name = a.FValue;
                else if (a.FName == u"icon") item.Icon = XLinkBool(a, place);
                else if (a.FName == u"advise") item.Advise = XLinkBool(a, place);
                else if (a.FName == u"preferPic") item.PreferPic = XLinkBool(a, place);
            }
        }
    }
}

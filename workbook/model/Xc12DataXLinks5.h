#pragma once
// The external links of a workbook: the other workbooks its formulas and
// names refer to ("[1]Sheet1!A1" in a file, "[Book2.xlsx]Sheet1!A1" as typed),
// each with the sheets of it that are referred to. A read link keeps its
// part as read (cached values and all) among the kept parts of the workbook;
// a link a formula makes (with the sheets the formulas name) gets a part of
// its own at the next save.
#include <cstdint>
#include <string>
#include <vector>

#include "base/wide_string.h"
#include "workbook/model/Xc12Common5.h"

class TXLSSavedFileDataList;

class TXc12DataXLink {
public:
    void Assign(const TXc12DataXLink& source) { *this = source; }

    // The file name of the linked workbook (Target after its last "/" or
    // "\"), and the folder before it (empty for a workbook beside this one).
    UnicodeString FileName() const;
    UnicodeString Folder() const;
    // Whether a book as a formula names it ("Book2.xlsx", or with a folder)
    // is this link's, ignoring case; a name without a folder matches the
    // file name alone.
    bool Names(UnicodeStringView book) const;
    // The sheet of that name ignoring case; -1 when none.
    int32_t FindSheet(UnicodeStringView name) const;

    // The linked workbook as the package's relationship names it ("Book2.xlsx",
    // "file:///C:/data/Book2.xlsx"); empty for a link to no workbook (DDE, OLE).
    UnicodeString Target;
    std::vector<UnicodeString> SheetNames;
    // The workbook's relationship id of the link's part; empty until a part
    // exists (a link a formula made, before the next save). The part of a
    // file's link is kept as read, also when formulas name sheets it does
    // not list (they follow SheetNames' first names).
    UnicodeString RId;
};
using TXc12DataXLinks = TXc12ObjectList<TXc12DataXLink>;

// The links of the workbook's external references (relationship ids, in
// the workbook's order), read from their kept parts. A reference whose part
// is missing or is no link to a workbook gives a link without sheets, so
// that positions stay those of the file.
void XLSReadExternalLinks(const std::vector<UnicodeString>& references,
                          const TXLSSavedFileDataList& kept, TXc12DataXLinks& links);
// Before a save: every link without a part gets one (kept from then on, its
// id appended to the references).
void XLSWriteExternalLinks(TXc12DataXLinks& links, TXLSSavedFileDataList& kept,
                           std::vector<UnicodeString>& references);
// The part of a new link to that workbook with those sheets; its book
// relationship is "rId1".
std::string XLSExternalLinkPart(const std::vector<UnicodeString>& sheets);

#pragma once
// The classification workbook: the nodes of the classification export (one
// per classification reference and one per classification met in the model),
// the sheet filler that writes the format tag, the header row and one row per
// object, and the name rules of files and sheets.
//
// Every sheet has one layout, which the property import reads back: A1 holds
// the format tag "TAVRO v2", row 2 the headers "IfcEntity" ... "GUID" in
// columns A to I, and J1/J2 "PropertySet"/"Property" head the free columns
// where a user types values for the objects of the rows below.
#include <cstdint>
#include <stack>
#include <unordered_set>
#include <vector>

#include "base/wide_string.h"
#include "plugin_sdk/viewer_types.h"

class TXLSWorksheet;
namespace membership {
class Membership;
class Storeys;
} // namespace membership

struct ClassificationReferenceNode {
    viewer::ClassificationReference reference{};
    std::vector<uint64_t> objects;
    std::unordered_set<ClassificationReferenceNode*> children;
};

struct ClassificationNode {
    viewer::Classification classification{};
    std::unordered_set<ClassificationReferenceNode*> children;
};

// The format tag of the workbooks written now, and the older one the import
// still reads.
inline constexpr char16_t ClassificationTagV2[] = u"TAVRO v2";
inline constexpr char16_t ClassificationTagV1[] = u"TAVRO v1";
// The headers of row 2, columns A to I.
extern const char16_t* const ClassificationHeaders[9];

class FillSheet {
public:
    explicit FillSheet(viewer::PluginId pluginId) : pluginId(pluginId) {}

    // The tag, the headers and one row per object that has a GUID, in the
    // order given; without storeys column D stays empty, without membership
    // columns E to H.
    void fill_objects(const std::vector<uint64_t>& ids, TXLSWorksheet* sheet,
                      membership::Storeys* storeys, membership::Membership* membership);

    viewer::PluginId pluginId;
    std::vector<viewer::ObjectInfo> infos;
    std::vector<viewer::ObjectInfo2> infos2;
    // When set, receives each cell whose text was longer than a cell holds
    // and was cut to fit ("Sheet!B5").
    std::vector<UnicodeString>* cut_cells = nullptr;

private:
    void put(TXLSWorksheet* sheet, int32_t col, int32_t row, const UnicodeString& text);
};

// Whether a sorts before b: a reference without identification first, then
// by logical order of the identifications (numbers by value, letters without
// regard to case).
bool compare_classification_reference(const ClassificationReferenceNode* a,
                                      const ClassificationReferenceNode* b);

class ReferenceSorter {
public:
    // Puts the set's references onto the stack so that the smallest is on top.
    void add_children(std::stack<ClassificationReferenceNode*>& stack,
                      const std::unordered_set<ClassificationReferenceNode*>& set);

    std::vector<ClassificationReferenceNode*> references;
};

// Merges references with equal trimmed identifications into the first one
// met: its objects and children take those of the others, which leave the
// set (they stay in the reference map, which owns them). A reference without
// an identification is merged only with others without one and of the same
// trimmed name (those with neither are all one, nothing tells them apart).
// An object already listed keeps its first place and is not listed again (an
// object whose own reference and whose type's reference have one
// identification).
void merge(std::unordered_set<ClassificationReferenceNode*>& set);

// The text without the characters " * / : < > ? \ |.
UnicodeString filter_name(const UnicodeString& text);
// The text with each of * / : ? [ \ ] replaced by "_".
UnicodeString replaceInvalidSheetNameChars(const UnicodeString& text);
// A sheet name that every spreadsheet program takes: the characters above
// replaced, cut to MaxSheetNameLength, and an apostrophe at either end
// replaced by "_" (spreadsheet programs refuse it there).
UnicodeString validSheetName(const UnicodeString& text);

// Names used within one export (files) or one workbook (sheets).
class UsedNames {
public:
    // ignoreCase: names that differ only in letter case count as the same
    // (sheet names); maxLength: names are cut to that many characters (0:
    // any length).
    UsedNames(bool ignoreCase, size_t maxLength) : ignoreCase(ignoreCase), maxLength(maxLength) {}

    // The name itself when free, else the name with " (2)", " (3)", ...
    // appended (cut so that the suffix fits); the result is recorded.
    UnicodeString unique(const UnicodeString& name);
    // Records the name as used.
    void reserve(const UnicodeString& name);

private:
    UnicodeString key(const UnicodeString& name) const;
    bool ignoreCase;
    size_t maxLength;
    std::unordered_set<UnicodeString> used;
};

// The number as decimal digits.
UnicodeString numberText(int64_t number);

// The longest sheet name a workbook keeps.
inline constexpr size_t MaxSheetNameLength = 31;
// The sheet name spreadsheet programs keep for themselves (in any letter
// case): reserved in every workbook, so a reference of that name is numbered.
inline constexpr char16_t ReservedSheetName[] = u"History";

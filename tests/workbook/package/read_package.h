/*
 * Builds xlsx packages as ZIP bytes in memory from XML text the caller supplies, so that a test
 * can hand the reader just the markup it is about. Sheet and Sst wrap fragments into whole parts,
 * Package joins parts with the content types, relationships and workbook that tie them together,
 * and WithParts unpacks finished bytes and zips them again with changes. Text is pasted in
 * unescaped, so the caller escapes names and values. WithParts edits the first entry as the
 * content types, which is where Package puts them.
 */
#pragma once
// Small xlsx packages made in memory for the reader's tests and fuzz target:
// a workbook part with the sheets given, optional styles and shared strings.
#include <string>
#include <utility>
#include <vector>

#include "tests/workbook/package/package_test_util.h"

namespace package_test {

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A minimal package: the workbook with the sheets given (name, part text),
// optional styles and shared strings.
inline std::string Package(const std::vector<std::pair<std::string, std::string>>& sheets,
                           const std::string& styles = "", const std::string& sst = "",
                           const std::string& workbookExtra = "") {
    std::string types = "<?xml version=\"1.0\"?><Types "
                        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" "
                        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" "
                        "ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    std::string book = "<workbook xmlns=\"" + kMain +
                       "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships\"><sheets>";
    std::vector<std::array<std::string, 3>> rels;
    Entries entries;
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Ids and part names count from 1: the first sheet gets sheetId 1, rId1 and
        // xl/worksheets/sheet1.xml. The r:id here and the relationship below must stay equal, as
        // that is how the sheet finds its part.
        const std::string n = std::to_string(i + 1);
        book +=
            "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels.push_back({"rId" + n, OfficeRelType("worksheet"), "worksheets/sheet" + n + ".xml"});
        entries.push_back({"xl/worksheets/sheet" + n + ".xml", sheets[i].second});
    }
    book += "</sheets>" + workbookExtra + "</workbook>";
    if (!styles.empty()) {
        // rIdS and rIdT cannot clash with the sheets' ids, which are rId and a number.
        rels.push_back({"rIdS", OfficeRelType("styles"), "styles.xml"});
        entries.push_back({"xl/styles.xml", styles});
    }
    if (!sst.empty()) {
        rels.push_back({"rIdT", OfficeRelType("sharedStrings"), "sharedStrings.xml"});
        entries.push_back({"xl/sharedStrings.xml", sst});
    }
    // Done last because the workbook and its relationships are complete only now, but inserted in
    // front because WithParts expects the content types as the first entry.
    entries.insert(
        entries.begin(),
        {{"[Content_Types].xml", types + "</Types>"},
         {"_rels/.rels", Rels({{"rId1", OfficeRelType("officeDocument"), "xl/workbook.xml"}})},
         {"xl/workbook.xml", book},
         {"xl/_rels/workbook.xml.rels", Rels(rels)}});
    return MakeZip(entries);
}

// The package with more entries: an entry of a name the package holds
// replaces it, others are appended. Each "ext=type" adds a default content
// type.
inline std::string WithParts(const std::string& package, const Entries& parts,
                             const std::vector<std::string>& defaults = {}) {
    Entries entries = ReadZip(package);
    for (const auto& part : parts) {
        bool replaced = false;
        for (auto& entry : entries)
            if (entry.first == part.first) {
                entry.second = part.second;
                replaced = true;
            }
        if (!replaced) entries.push_back(part);
    }
    // Taken after the loop, since push_back can move the entries and leave an earlier reference
    // dangling.
    std::string& types = entries.front().second;
    for (const std::string& d : defaults) {
        // Split at the first "=": "png=image/png" gives extension png and type image/png. The new
        // element goes before the closing tag, so the content types must hold a literal
        // "</Types>"; without it insert throws.
        const size_t eq = d.find('=');
        types.insert(types.rfind("</Types>"), "<Default Extension=\"" + d.substr(0, eq) +
                                                  "\" ContentType=\"" + d.substr(eq + 1) + "\"/>");
    }
    return MakeZip(entries);
}

// The markup in after follows sheetData, the place for elements such as hyperlinks; the r prefix
// is declared for their ids.
inline std::string Sheet(const std::string& body, const std::string& after = "") {
    return "<worksheet xmlns=\"" + kMain +
           "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheetData>" +
           body + "</sheetData>" + after + "</worksheet>";
}

inline std::string Sst(const std::string& items) {
    return "<sst xmlns=\"" + kMain + "\">" + items + "</sst>";
}

} // namespace package_test

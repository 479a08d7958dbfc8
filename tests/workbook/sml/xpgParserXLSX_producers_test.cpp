// Parts written by other programs (openpyxl, LibreOffice; see
// tests/data/workbook/producers/NOTES.md) and parts shaped like Excel's, read
// through the element layer and written back: what comes out is well-formed,
// holds everything of the original that the layer describes, and is written
// the same way again when it is read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sml_test_util.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

namespace xpgParserXLSX_producers_test {

using namespace xpgParserXLSX;
using namespace sml_test;
using xpgPElement::TXpgElement;

namespace {

// Parts are loaded into a document whose read events hand over each row, cell, column, string,
// comment and name as it is met, and a copy of each is kept. Once loading is done, the same
// document's write events are bound to those copies and it is saved, so the streamed items pass
// through their own Assign twice, while everything else stays in the document. The tests run this
// trip twice and require equal text, then pass input and output to a Python comparison script and
// the output to xmllint. Binding, loading, rebinding and saving have to happen in that order.
template <class T> std::unique_ptr<T> CopyOf(TXpgElement* item, TXPGDocBase* doc) {
    auto copy = std::make_unique<T>(doc);
    copy->Assign(*item);
    return copy;
}

// Keeps every streamed item a document reads, and hands them out again when
// the document writes: what a workbook model does between reading and
// writing a part.
class Replay {
public:
    // Binds the read events, so it has to run before the document loads; items read earlier would
    // not be kept. The handlers capture this, so the Replay has to stay in place and alive for as
    // long as the document may fire them.
    explicit Replay(TXPGDocXLSX& doc) : doc_(doc) {
        TCT_Worksheet& ws = doc.GetWorksheet();
        // Cells are gathered without knowing their row, which relies on the reader reporting a
        // row's cells before the row itself.
        ws.FSheetData.FRow.FOnReadC = [this](TXpgElement* item) {
            pending_.push_back(CopyOf<TCT_Cell>(item, &doc_));
        };
        ws.FSheetData.FOnReadRow = [this](TXpgElement* item) {
            rows_.push_back(CopyOf<TCT_Row>(item, &doc_));
            // Closes the row: the cells gathered so far become its list. A row without cells still
            // adds an empty list, which keeps rows_ and cells_ the same length and lets one index
            // serve both.
            cells_.push_back(std::move(pending_));
            // A moved-from vector is valid but its content is unspecified, so it is emptied
            // explicitly before the next row's cells arrive.
            pending_.clear();
        };
        doc.FOnReadWorksheetColsCol = [this](TXpgElement* item) { Keep<TCT_Col>(cols_, item); };
        ws.FMergeCells.FOnReadMergeCell = [this](TXpgElement* item) {
            Keep<TCT_MergeCell>(merges_, item);
        };
        ws.FHyperlinks.FOnReadHyperlink = [this](TXpgElement* item) {
            Keep<TCT_Hyperlink>(links_, item);
        };
        doc.GetSst().FOnReadSi = [this](TXpgElement* item) { Keep<TCT_Rst>(strings_, item); };
        doc.GetComments().FCommentList.FOnReadComment = [this](TXpgElement* item) {
            Keep<TCT_Comment>(comments_, item);
        };
        doc.GetWorkbook().FDefinedNames.FOnReadDefinedName = [this](TXpgElement* item) {
            Keep<TCT_DefinedName>(names_, item);
        };
    }

    // Binds the write events to hand the kept items out.
    void Play() {
        // Call this after loading, since the check on names_ below looks at what has been kept by
        // then. It serves a single write: row_ is not set back here, so a second save would find
        // no rows left.
        TCT_Worksheet& ws = doc_.GetWorksheet();
        // With rows of two and one cells, the first call hands out row 0 and leaves row_ at 1 and
        // cell_ at 0. The next call, after that row's cells, hands out row 1 and starts its cells
        // from 0 again. The third sets more to false and leaves the item untouched.
        ws.FSheetData.FOnWriteRow = [this](TXpgElement* item, bool& more) {
            more = row_ < rows_.size();
            if (more) {
                item->Assign(*rows_[row_]);
                cell_ = 0;
                ++row_;
            }
        };
        ws.FSheetData.FRow.FOnWriteC = [this](TXpgElement* item, bool& more) {
            // row_ has already moved past the current row, hence the minus one. A cell may only be
            // asked for after a row was handed out, because with row_ at 0 the index would wrap
            // around.
            const auto& cells = cells_[row_ - 1];
            more = cell_ < cells.size();
            if (more) item->Assign(*cells[cell_++]);
        };
        doc_.FOnWriteWorksheetColsCol = Out(cols_);
        ws.FMergeCells.FOnWriteMergeCell = Out(merges_);
        ws.FHyperlinks.FOnWriteHyperlink = Out(links_);
        doc_.GetSst().FOnWriteSi = Out(strings_);
        doc_.GetComments().FCommentList.FOnWriteComment = Out(comments_);
        doc_.GetWorkbook().FDefinedNames.FOnWriteDefinedName = Out(names_);
        // The enclosing element needs its own event, which says yes on the first call and no from
        // then on, so it is written once. Without kept names the event stays unbound.
        if (!names_.empty())
            doc_.GetWorkbook().FOnWriteDefinedNames = [given = false](TXpgElement*,
                                                                      bool& more) mutable {
                more = !given;
                given = true;
            };
    }

    size_t Rows() const { return rows_.size(); }
    size_t Strings() const { return strings_.size(); }

private:
    // T cannot be deduced and is named by the caller: the vectors hold the base type, while the
    // copy has to be built as the concrete class.
    template <class T>
    void Keep(std::vector<std::unique_ptr<TXpgElement>>& into, TXpgElement* item) {
        into.push_back(CopyOf<T>(item, &doc_));
    }
    // A write event that hands the items out in order; asked without an
    // item it tells whether there are any.
    TWriteElementEvent Out(std::vector<std::unique_ptr<TXpgElement>>& items) {
        // The position lives inside the closure, so each event counts separately, and a query
        // without an item does not advance it. The list is captured by reference and must outlive
        // the event.
        return [&items, next = size_t(0)](TXpgElement* item, bool& more) mutable {
            if (!item) {
                more = !items.empty();
                return;
            }
            more = next < items.size();
            if (more) item->Assign(*items[next++]);
        };
    }

    TXPGDocXLSX& doc_;
    std::vector<std::unique_ptr<TXpgElement>> pending_, rows_, cols_, merges_, links_, strings_,
        comments_, names_;
    // cells_[i] holds the cells of rows_[i].
    std::vector<std::vector<std::unique_ptr<TXpgElement>>> cells_;
    // row_ is the number of rows handed out so far, cell_ the next cell within the latest of them.
    size_t row_ = 0, cell_ = 0;
};

struct Part {
    std::string file;
    // The element class given to SaveToStream as the root when the part is written.
    const xpgPElement::TXpgClass& root;
};

// A producer need not supply every one of these; files that do not exist are passed over.
const Part kParts[] = {
    {"workbook.xml", TCT_Workbook::StaticClass()}, {"styles.xml", TCT_Stylesheet::StaticClass()},
    {"sharedStrings.xml", TCT_Sst::StaticClass()}, {"sheet1.xml", TCT_Worksheet::StaticClass()},
    {"sheet2.xml", TCT_Worksheet::StaticClass()},  {"comments1.xml", TCT_Comments::StaticClass()},
};

// Reads a part and writes it back through a document of its own.
std::string ReadAndWrite(const std::string& xml, const xpgPElement::TXpgClass& root,
                         std::vector<std::string>* notices = nullptr) {
    Doc d;
    // Declared after the document, so it is destroyed first and its copies go while the document
    // they were built on still exists.
    Replay replay(d.doc);
    d.Load(xml);
    replay.Play();
    TMemoryStream out;
    d.doc.SaveToStream(out, root);
    // Taken after saving, so the list covers the writing as well as the reading.
    if (notices) *notices = d.notices;
    return out.AsString();
}

std::filesystem::path Producers() {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers";
}

// Excel's shapes that the other producers do not write: ignorable attributes
// of later editions, alternate content and extension lists.
const std::string kExcelLikeWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x15 "
    "xr xr2\" "
    "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\" "
    "xmlns:xr=\"http://schemas.microsoft.com/office/spreadsheetml/2014/revision\" "
    "xmlns:xr2=\"http://schemas.microsoft.com/office/spreadsheetml/2015/revision2\">"
    "<fileVersion appName=\"xl\" lastEdited=\"7\" lowestEdited=\"7\" rupBuild=\"27328\"/>"
    "<workbookPr defaultThemeVersion=\"166925\"/>"
    "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
    "<mc:Choice Requires=\"x15\"><x15ac:absPath url=\"C:\\x\\\" "
    "xmlns:x15ac=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/ac\"/></mc:Choice>"
    "</mc:AlternateContent><xr:revisionPtr revIDLastSave=\"0\" documentId=\"8_{1}\"/>"
    "<bookViews><workbookView xWindow=\"-120\" yWindow=\"-120\" windowWidth=\"29040\" "
    "windowHeight=\"15840\" "
    "xr2:uid=\"{A}\"/>"
    "</bookViews><sheets><sheet name=\"Report\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "<calcPr calcId=\"191029\"/><extLst><ext uri=\"{140A7094-0E35-4892-8432-C4D2E57EDEB5}\" "
    "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
    "<x15:workbookPr chartTrackingRefBase=\"1\"/></ext></extLst></workbook>";

// Covers a shared string cell, a formula with a numeric result and one with a text result whose
// ampersands are escaped, a row of custom height, ignorable attributes on rows, and an extension
// holding nested elements of foreign namespaces.
const std::string kExcelLikeSheet =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac "
    "xr\" "
    "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" "
    "xmlns:xr=\"http://schemas.microsoft.com/office/spreadsheetml/2014/revision\" xr:uid=\"{B}\">"
    "<dimension ref=\"A1:B2\"/><sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/>"
    "<sheetData><row r=\"1\" spans=\"1:2\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" s=\"1\" "
    "t=\"s\"><v>0</v></c>"
    "<c r=\"B1\"><f>SUM(1,2)</f><v>3</v></c></row><row r=\"2\" spans=\"1:2\" ht=\"20.25\" "
    "customHeight=\"1\" "
    "x14ac:dyDescent=\"0.3\"><c r=\"A2\" "
    "t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c></row></sheetData>"
    "<extLst><ext uri=\"{78C0D931-6437-407d-A8EE-F0AAD7539E65}\" "
    "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
    "<x14:conditionalFormattings><x14:conditionalFormatting "
    "xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\"><x14:cfRule type=\"dataBar\" "
    "id=\"{00000000-0001}\"><x14:dataBar minLength=\"0\" maxLength=\"100\"><x14:cfvo "
    "type=\"autoMin\"/>"
    "</x14:dataBar></x14:cfRule><xm:sqref>B1:B2</xm:sqref></x14:conditionalFormatting>"
    "</x14:conditionalFormattings></ext></extLst></worksheet>";

} // namespace

TEST(SmlProducers, PartsOfOtherProgramsAreWrittenBackWhole) {
    TempDir tmp;
    // After the script come pairs of paths, each original followed by what was written from it.
    std::vector<std::string> compareArgs = {
        "/usr/bin/python3", std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/sml/compare_parts.py"};
    std::vector<std::string> written;
    int parts = 0;
    for (const char* producer : {"openpyxl", "libreoffice"}) {
        for (const Part& part : kParts) {
            const auto original = Producers() / producer / part.file;
            if (!std::filesystem::exists(original)) continue;
            ++parts;
            std::string once = ReadAndWrite(read_file(original), part.root);
            // Read back and written again, the part is the same.
            EXPECT_EQ(ReadAndWrite(once, part.root), once) << producer << "/" << part.file;
            const auto out = tmp.write(std::string(producer) + "_" + part.file, once);
            compareArgs.push_back(original.string());
            compareArgs.push_back(out.string());
            written.push_back(out.string());
        }
    }
    // Missing files are skipped silently above, so this keeps the test from passing on nothing.
    // Two producers with six names each give at most 12 parts, so no more than two may be absent.
    ASSERT_GE(parts, 10) << "the fixtures are missing";
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::python})) {
        ProgramResult compared = run_program(compareArgs);
        EXPECT_EQ(compared.status, 0) << compared.out + compared.err;
    }

    std::vector<std::string> lint = {"xmllint", "--noout"};
    lint.insert(lint.end(), written.begin(), written.end());
    if (left_out.Have({outside_tools::xmllint})) {
        ProgramResult linted = run_program(lint);
        EXPECT_EQ(linted.status, 0) << linted.out + linted.err;
    }
    // Comes last so that the round trip checks, and whichever tool is available, have run before
    // the test can be marked as skipped.
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

TEST(SmlProducers, PartsShapedLikeExcelsAreWrittenBackWhole) {
    TempDir tmp;
    const struct {
        const char* name;
        const std::string& xml;
        const xpgPElement::TXpgClass& root;
    } parts[] = {{"workbook.xml", kExcelLikeWorkbook, TCT_Workbook::StaticClass()},
                 {"sheet.xml", kExcelLikeSheet, TCT_Worksheet::StaticClass()}};
    std::vector<std::string> args = {
        "/usr/bin/python3", std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/sml/compare_parts.py"};
    std::vector<std::string> lint = {"xmllint", "--noout"};
    for (const auto& part : parts) {
        std::vector<std::string> notices;
        std::string once = ReadAndWrite(part.xml, part.root, &notices);
        // Ignorable names and the alternate content cause no notice.
        EXPECT_TRUE(notices.empty()) << part.name << ": " << notices.front();
        EXPECT_EQ(ReadAndWrite(once, part.root), once) << part.name;
        args.push_back(tmp.write(std::string("in_") + part.name, part.xml).string());
        args.push_back(tmp.write(std::string("out_") + part.name, once).string());
        // The last argument is the output path just added, so xmllint sees the written file and
        // not the input.
        lint.push_back(args.back());
    }
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::python})) {
        ProgramResult compared = run_program(args);
        EXPECT_EQ(compared.status, 0) << compared.out + compared.err;
    }
    if (left_out.Have({outside_tools::xmllint})) {
        ProgramResult linted = run_program(lint);
        EXPECT_EQ(linted.status, 0) << linted.out + linted.err;
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

TEST(SmlProducers, TheCellsOfAProducerAreAllDelivered) {
    Doc d;
    // Only the read side is used here: Play is never called, and the kept copies are merely
    // counted.
    Replay replay(d.doc);
    d.Load(read_file(Producers() / "libreoffice" / "sheet1.xml"));
    EXPECT_EQ(replay.Rows(), 9u);
    Doc s;
    Replay strings(s.doc);
    s.Load(read_file(Producers() / "libreoffice" / "sharedStrings.xml"));
    // The count the part states for itself is compared with the number of items delivered, so a
    // string lost or reported twice would show.
    EXPECT_EQ(strings.Strings(), size_t(s.doc.GetSst().FUniqueCount));
}

} // namespace xpgParserXLSX_producers_test

// Feeds arbitrary bytes to the SpreadsheetML part document with every read
// event set, then writes each part and reads what was written again: parse
// errors of the input are expected, crashes are not, and what the document
// writes must always read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/exception.h"
#include "tests/fuzz/workbook/default_max_len.h"
#include "workbook/sml/xpgParserXLSX.h"

using namespace xpgParserXLSX;

namespace {

size_t sink = 0;

void SetReadEvents(TXPGDocXLSX& doc) {
    auto count = [](xpgPElement::TXpgElement* item) { sink += item->Class().attrCount; };
    TCT_Worksheet& ws = doc.GetWorksheet();
    ws.FSheetData.FOnReadRow = count;
    ws.FSheetData.FRow.FOnReadC = [](xpgPElement::TXpgElement* item) {
        sink += static_cast<TCT_Cell*>(item)->FV.size();
    };
    doc.FOnReadWorksheetColsCol = count;
    ws.FMergeCells.FOnReadMergeCell = count;
    ws.FHyperlinks.FOnReadHyperlink = count;
    doc.GetSst().FOnReadSi = [](xpgPElement::TXpgElement* item) {
        sink += static_cast<TCT_Rst*>(item)->_FT.size();
    };
    doc.GetComments().FCommentList.FOnReadComment = count;
    doc.GetWorkbook().FDefinedNames.FOnReadDefinedName = count;
}

template <class TPart> void WriteAndReadBack(TXPGDocXLSX& doc) {
    TMemoryStream out;
    doc.SaveToStream<TPart>(out);
    out.SetPosition(0);
    TXPGDocXLSX again;
    SetReadEvents(again);
    try {
        again.LoadFromStream(out);
    } catch (const Exception&) {
        std::abort(); // the document wrote something it cannot read
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_defaults::AddDefaultMaxLen(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TXPGDocXLSX doc;
    SetReadEvents(doc);
    try {
        TMemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
        doc.LoadFromStream(in);
    } catch (const Exception&) {
    }
    WriteAndReadBack<TCT_Worksheet>(doc);
    WriteAndReadBack<TCT_Stylesheet>(doc);
    WriteAndReadBack<TCT_Workbook>(doc);
    WriteAndReadBack<TCT_Sst>(doc);
    WriteAndReadBack<TCT_Comments>(doc);
    return 0;
}

// Feeds arbitrary bytes to the ZIP archive as an archive, reading every
// entry, and to the spreadsheet package, which reads its content types and
// whole relationship tree. Errors are expected; crashes, hangs and unbounded
// memory are not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/exception.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSZip5.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        TMemoryStream stream(bytes);
        TXLSZipArchive zip;
        zip.OpenRead(stream);
        std::vector<uint8_t> block(4096);
        for (int i = 0; i < zip.Count(); ++i) {
            TXLSZipFile* entry = zip.GetItems(i);
            try {
                entry->OpenRead();
                while (entry->Read(block.data(), int64_t(block.size())) > 0) {
                }
                entry->Seek(0, TSeekOrigin::soBeginning);
                entry->Read(block.data(), 10);
                entry->Close();
            } catch (const Exception&) {
                entry->Close();
            }
        }
    } catch (const Exception&) {
    }
    try {
        TMemoryStream stream(bytes);
        TOPC_XLSX opc;
        opc.OpenRead(stream, false);
        TOPCItemList unused;
        opc.SaveUnchecked(unused);
        opc.Close();
    } catch (const Exception&) {
    }
    return 0;
}

// Feeds arbitrary bytes to the ZIP archive as an archive, from memory and
// opened by file name, reading every entry and abandoning some half way or
// after their error; and to the spreadsheet package, which reads its content
// types and whole relationship tree and is written back through the
// container. Errors are expected; crashes, hangs and unbounded memory are not.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/exception.h"
#include "tests/workbook/package/package_write_back.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSZip5.h"

namespace {

// The bytes as a file that the archive opens by name: a memory file, so that
// no disk is touched.
class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("tavro-zip-fuzz", 0)) {}
    ~MemoryFile() {
        if (fd_ >= 0) close(fd_);
    }
    // The file's name with the bytes in it; empty when that fails.
    std::string Hold(const uint8_t* data, size_t size) {
        if (fd_ < 0 || ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) return "";
        for (size_t done = 0; done < size;) {
            ssize_t n = write(fd_, data + done, size - done);
            if (n <= 0) return "";
            done += size_t(n);
        }
        return "/proc/self/fd/" + std::to_string(fd_);
    }

private:
    int fd_;
};

// Reads every entry; in every other pass some are left open, half read or
// after their error, for the archive to close.
void ReadEntries(TXLSZipArchive& zip, bool abandon) {
    std::vector<uint8_t> block(4096);
    for (int i = 0; i < zip.Count(); ++i) {
        TXLSZipFile* entry = zip.GetItems(i);
        try {
            entry->OpenRead();
            if (abandon && i % 2 == 1) {
                entry->Read(block.data(), 100);
                continue; // left open half way
            }
            while (entry->Read(block.data(), int64_t(block.size())) > 0) {
            }
            entry->Seek(0, TSeekOrigin::soBeginning);
            entry->Read(block.data(), 10);
            entry->Close();
        } catch (const Exception&) {
            if (!abandon) entry->Close();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemoryFile file;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (bool abandon : {false, true}) {
        try {
            TMemoryStream stream(bytes);
            TXLSZipArchive zip;
            zip.OpenRead(stream);
            ReadEntries(zip, abandon);
        } catch (const Exception&) {
        }
    }
    const std::string name = file.Hold(data, size);
    if (!name.empty()) {
        try {
            TXLSZipArchive zip;
            zip.OpenRead(name);
            ReadEntries(zip, true);
            zip.Close();
        } catch (const Exception&) {
        }
        try {
            TXLSZipArchive zip;
            zip.OpenRead(name);
            ReadEntries(zip, true); // the destructor closes what is left open
        } catch (const Exception&) {
        }
    }
    try {
        TMemoryStream stream(bytes);
        TOPC_XLSX opc;
        opc.OpenRead(stream, false);
        TOPCItemList unused;
        opc.SaveUnchecked(unused);
        opc.Close();
        TMemoryStream out;
        package_test::WriteBack(opc, out);
    } catch (const Exception&) {
    }
    return 0;
}

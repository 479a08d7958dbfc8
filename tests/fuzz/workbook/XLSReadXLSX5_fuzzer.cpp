// Feeds arbitrary bytes to the whole workbook load of the workbook component.
// An input that starts like a ZIP archive is loaded as the package it is;
// any other input is cut at NUL bytes into a worksheet part, a style sheet,
// shared strings and extra workbook elements, packed into a package made
// here, so that the mutations reach the readers of the parts rather than the
// archive's checksums. Failed loads are expected; crashes, hangs and a
// component changed by a failed load are not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/exception.h"
#include "tests/fuzz/workbook/default_max_len.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSWorkbook5.h"

namespace {

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == '\0' && pieces.size() < 4)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    pieces.resize(4);
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_defaults::AddDefaultMaxLen(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.rfind("PK", 0) != 0) {
        const std::vector<std::string> parts = Split(bytes);
        bytes = package_test::Package({{"S", parts[0]}, {"T", package_test::Sheet("")}}, parts[1],
                                      parts[2], parts[3]);
    }
    DARAViroZuzudER5 book;
    book.GetItems(0)->SetAsString(0, 0, u"kept");
    TMemoryStream stream(bytes);
    try {
        book.LoadFromStream(stream);
        for (int32_t i = 0; i < book.Count(); ++i)
            book.GetItems(i)->GetName();
    } catch (const Exception&) {
        // A failed load leaves the component as it was.
        if (book.Count() != 1 || book.GetItems(0)->GetAsString(0, 0) != u"kept") std::abort();
    }
    return 0;
}

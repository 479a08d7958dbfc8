#pragma once
// The XML parts of a saved workbook checked by xmllint, and a package writer
// that checks every workbook the engine saves: the test program registers it
// for all its tests (saved_parts_lint_test.cpp), so that each round trip
// through a save finds a part that is not namespace-well-formed.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "tests/common/xml_lint.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/api/XLSWorkbook5.h"

namespace package_test {

// xmllint's messages on the XML parts (.xml, .rels, .vml) of the package
// that are not well-formed; "" when all are or without xmllint.
inline std::string NotWellFormedParts(const std::string& package) {
    xml_lint::Documents parts;
    for (auto& [name, data] : ReadZip(package)) {
        const size_t dot = name.rfind('.');
        const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
        if (extension == ".xml" || extension == ".rels" || extension == ".vml")
            parts.emplace_back(name, std::move(data));
    }
    return xml_lint::NotWellFormed(parts);
}

// How many packages the checking writers checked in this process.
inline std::atomic<int>& CheckedSaves() {
    static std::atomic<int> count{0};
    return count;
}

// The writer writes into memory, the package is checked, then its bytes go
// to the stream; a part that is not well-formed fails the test that saved.
inline TXLSPackageIO CheckingPackageIO(const TXLSPackageIO& io) {
    TXLSPackageIO checking = io;
    if (!io.write) return checking;
    checking.write = [write = io.write](TXc12Manager& manager, TStream& stream) {
        TMemoryStream bytes;
        write(manager, bytes);
        const std::string package = bytes.AsString();
        ++CheckedSaves();
        const std::string found = NotWellFormedParts(package);
        if (!found.empty()) ADD_FAILURE() << "a saved part is not well-formed XML:\n" << found;
        stream.WriteBuffer(package.data(), int64_t(package.size()));
    };
    return checking;
}

} // namespace package_test

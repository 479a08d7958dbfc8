#pragma once
// What a workbook loaded by the component and saved again lost against the
// file it was read from: the parts named are compared element by element by
// compare_saved.py (only default values may be left out, relationship ids
// only for being there). Needs python3.
#include <string>
#include <vector>

#include "tests/common/outside_tools.h"
#include "tests/common/temp_dir.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/api/XLSWorkbook5.h"

namespace package_test {

// The component's load of the bytes: "" or the failure's message.
inline std::string LoadPackage(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

inline std::string SavePackage(DARAViroZuzudER5& book) {
    TMemoryStream out;
    book.SaveToStream(out);
    return out.AsString();
}

// One line per difference ("part: what"); empty when the saved parts hold
// everything the original ones did. Each part is "NAME" or
// "NAME=SAVEDNAME" for a part the save names otherwise.
inline std::string SavedDifferences(const std::string& original, const std::string& saved,
                                    const std::vector<std::string>& parts) {
    TempDir tmp;
    std::vector<std::string> args = {
        "/usr/bin/python3", std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/compare_saved.py",
        write_file(tmp.path() / "original.xlsx", original).string(),
        write_file(tmp.path() / "saved.xlsx", saved).string()};
    args.insert(args.end(), parts.begin(), parts.end());
    const ProgramResult compared = run_program(args);
    return compared.out + compared.err;
}

} // namespace package_test

#pragma once
// What a workbook loaded by the component and saved again lost against the
// file it was read from: the parts named are compared element by element by
// compare_saved.py (only default values may be left out, relationship ids
// only for being there). Needs python3. What openpyxl and LibreOffice read
// of the saved workbook.
#include <filesystem>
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

// The values of the first sheet of a saved workbook as openpyxl reads them
// and as LibreOffice converts them to CSV, each as "1,2\n3,4\n" (whole
// numbers without a decimal point); the failure's output when a program
// does not take the file. Needs openpyxl and LibreOffice.
struct TSeenElsewhere {
    std::string openpyxl, libreoffice;
};

inline TSeenElsewhere SeenElsewhere(const std::string& saved) {
    TempDir tmp;
    const std::string file = write_file(tmp.path() / "saved.xlsx", saved).string();
    TSeenElsewhere seen;
    const ProgramResult read = run_program(
        {"/usr/bin/python3", "-c",
         "import openpyxl,sys\n"
         "ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
         "for row in ws.iter_rows(values_only=True):\n"
         "  print(','.join('' if v is None else str(int(v))\n"
         "                 if isinstance(v, (int, float)) and float(v).is_integer() else str(v)\n"
         "                 for v in row))\n",
         file});
    seen.openpyxl = read.status == 0 ? read.out : read.out + read.err;
    const auto out = tmp.path() / "csv";
    const ProgramResult converted =
        convert_with_libreoffice((tmp.path() / "lo").string(), "csv", out.string(), {file});
    seen.libreoffice = std::filesystem::exists(out / "saved.csv") ? read_file(out / "saved.csv")
                                                                   : converted.out + converted.err;
    return seen;
}

} // namespace package_test

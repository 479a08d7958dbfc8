// Workbooks other programs wrote, loaded and saved back by the engine: in
// openpyxl each shows the same facts as the file it came from (values,
// formulas, number formats, merges, comments, hyperlinks, images, charts,
// tables, defined names, outline levels, sheets and their states, data
// validations, conditional formats, autofilters, frozen panes, the kinds of
// parts in the package, and what the relationship ids of drawings and VML
// drawings name: links of pictures and shapes, linked pictures, pictures in
// groups, note and header pictures); LibreOffice opens both and, saving each
// again, shows the same facts of both; every XML part saved is well-formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/workbook/package/package_test_util.h"
#include "workbook/api/XLSWorkbook5.h"

namespace XLSReadXLSX5_roundtrip_test {

using namespace package_test;

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kSoffice = "/usr/bin/soffice";

// The facts per file, as roundtrip_facts.py prints them. A file's own name
// in a fact reads "SELF": LibreOffice saves a link into the workbook as a
// link to the file by its name, which differs between a workbook and its
// copy.
std::map<std::string, std::vector<std::string>> Facts(const std::string& output) {
    std::map<std::string, std::vector<std::string>> facts;
    std::string current, self;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("file ", 0) == 0) {
            current = line.substr(5);
            self = std::filesystem::path(current).filename().string();
            continue;
        }
        for (size_t at = line.find(self); at != std::string::npos; at = line.find(self, at))
            line.replace(at, self.size(), "SELF");
        facts[current].push_back(line);
    }
    return facts;
}

std::string Kind(const std::string& line) {
    return line.substr(0, line.find(' '));
}

// The second word: the cell of a value or formula fact.
std::string Ref(const std::string& line) {
    const size_t from = line.find(' ') + 1;
    return line.substr(from, line.find(' ', from) - from);
}

// The facts of a workbook and of its saved copy that are compared.
// Of files LibreOffice saved, the kinds of parts are LibreOffice's choice.
void ExpectSameFacts(const std::vector<std::string>& original,
                     const std::vector<std::string>& saved, bool parts = true) {
    std::vector<std::string> theirs, ours;
    std::set<std::string> valued, formulas;
    for (const std::string& line : original) {
        if (!parts && Kind(line) == "part") continue;
        if (Kind(line) == "value") valued.insert(Ref(line));
        if (Kind(line) == "formula") formulas.insert(Ref(line));
        theirs.push_back(line);
    }
    for (const std::string& line : saved) {
        if (!parts && Kind(line) == "part") continue;
        // A formula the producer left without a value is saved with the
        // value 0, which openpyxl shows.
        const std::string ref = Ref(line);
        if (Kind(line) == "value" && formulas.count(ref) && !valued.count(ref) &&
            line == "value " + ref + " n 0")
            continue;
        ours.push_back(line);
    }
    EXPECT_GT(theirs.size(), 10u);
    std::sort(theirs.begin(), theirs.end());
    std::sort(ours.begin(), ours.end());
    std::vector<std::string> missing, extra;
    std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(),
                        std::back_inserter(missing));
    std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(),
                        std::back_inserter(extra));
    std::string report;
    for (const std::string& line : missing)
        report += "  lost: " + line + "\n";
    for (const std::string& line : extra)
        report += "  new:  " + line + "\n";
    EXPECT_EQ(report, "");
}

// None of the producers writes shared formulas: a copy of libxlsxwriter's
// workbook whose column F holds one shared formula, as fill-down formulas
// are stored by other programs.
// Empty when the workbook is not as expected.
std::string WithSharedFormula(const std::string& package) {
    Entries entries = ReadZip(package);
    for (auto& [name, data] : entries) {
        if (name != "xl/worksheets/sheet1.xml") continue;
        if (data.find("<f>C2*2</f>") == std::string::npos ||
            data.find("<f>C13*2</f>") == std::string::npos)
            return "";
        data = std::regex_replace(data, std::regex("<f>C2\\*2</f>"),
                                  "<f t=\"shared\" ref=\"F2:F13\" si=\"0\">C2*2</f>");
        data = std::regex_replace(data, std::regex("<f>C[0-9]+\\*2</f>"),
                                  "<f t=\"shared\" si=\"0\"/>");
    }
    return MakeZip(entries);
}

} // namespace

TEST(ReadXLSXRoundTrip, WorkbooksOfOtherProgramsSavedBackKeepTheirValuesAndFeatures) {
    if (!HaveProgram(kPython)) GTEST_SKIP() << "python3-openpyxl is needed";
    const std::vector<std::string> files = {"libreoffice",
                                            "openpyxl",
                                            "libxlsxwriter",
                                            "prefixed",
                                            "shared_drawing",
                                            "descriptors",
                                            "features_openpyxl",
                                            "features_libreoffice",
                                            "features_libxlsxwriter",
                                            "drawings_libxlsxwriter",
                                            "drawings_grouped",
                                            "shared_formulas"};
    TempDir dir;
    std::vector<std::string> workbooks;
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const auto producers = std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers";
        const auto original = dir.path() / ("o_" + f + ".xlsx");
        const auto saved = dir.path() / ("s_" + f + ".xlsx");
        if (f == "shared_formulas") {
            const std::string made =
                WithSharedFormula(read_file(producers / "features_libxlsxwriter.xlsx"));
            ASSERT_FALSE(made.empty());
            write_file(original, made);
        } else {
            std::filesystem::copy_file(producers / (f + ".xlsx"), original);
        }
        DARAViroZuzudER5 book;
        ASSERT_EQ(ErrorOf([&] { book.LoadFromFile(U(original.string())); }), "");
        ASSERT_EQ(ErrorOf([&] { book.SaveToFile(U(saved.string())); }), "");
        workbooks.push_back(original.string());
        workbooks.push_back(saved.string());
    }

    // Every XML part of every saved workbook is well-formed.
    if (HaveProgram("/usr/bin/xmllint")) {
        std::vector<std::string> lint = {"/usr/bin/xmllint", "--noout"};
        for (const std::string& workbook : workbooks) {
            const auto path = std::filesystem::path(workbook);
            if (path.filename().string().rfind("s_", 0) != 0) continue;
            for (auto& [name, data] : ReadZip(read_file(path))) {
                const std::string extension = std::filesystem::path(name).extension().string();
                if (extension != ".xml" && extension != ".rels" && extension != ".vml") continue;
                std::string flat = path.stem().string() + "_" + name;
                std::replace(flat.begin(), flat.end(), '/', '_');
                lint.push_back(write_file(dir.path() / "parts" / flat, data).string());
            }
        }
        ProgramResult linted = run_program(lint);
        EXPECT_EQ(linted.status, 0) << linted.out << linted.err;
    }

    // LibreOffice opens every workbook and saves it again, in one run. The
    // profile has it calculate the formulas of every file it loads, so that
    // formulas saved without values show theirs too.
    const bool office = HaveProgram(kSoffice);
    const auto resaved = dir.path() / "lo-out";
    std::vector<std::string> facts = workbooks;
    if (office) {
        write_file(dir.path() / "lo/user/registrymodifications.xcu",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">"
                   "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
                   "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop>"
                   "</item></oor:items>\n");
        ProgramResult lo = convert_with_libreoffice((dir.path() / "lo").string(),
                                                    "xlsx:Calc MS Excel 2007 XML",
                                                    resaved.string(), workbooks);
        ASSERT_EQ(lo.status, 0) << lo.err;
        for (const std::string& workbook : workbooks) {
            const auto out = resaved / std::filesystem::path(workbook).filename();
            ASSERT_TRUE(std::filesystem::exists(out)) << out << lo.out << lo.err;
            facts.push_back(out.string());
        }
    }

    std::vector<std::string> args = {kPython, std::string(TAVRO_SOURCE_DIR) +
                                                  "/tests/workbook/package/roundtrip_facts.py"};
    args.insert(args.end(), facts.begin(), facts.end());
    ProgramResult seen = run_program(args);
    ASSERT_EQ(seen.status, 0) << seen.out << seen.err;
    auto found = Facts(seen.out);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const std::string o = "o_" + f + ".xlsx", s = "s_" + f + ".xlsx";
        ExpectSameFacts(found[(dir.path() / o).string()], found[(dir.path() / s).string()]);
        if (office) {
            SCOPED_TRACE("saved again by LibreOffice");
            ExpectSameFacts(found[(resaved / o).string()], found[(resaved / s).string()], false);
        }
    }
}

} // namespace XLSReadXLSX5_roundtrip_test

// The classification export: the workbooks it fills (read back through the
// workbook API) and, once the workbook engine writes packages, the files it
// saves (read back with openpyxl).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "platform/win/code_page.h"
#include "plugin_host.h"
#include "plugin_sdk/membership.h"
#include "tests/common/model_dump.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"

namespace plugin_test {
namespace {

std::string utf8(const std::u16string& text) {
    return win::wide_to_utf8(text);
}

// One sheet as the export filled it: its name and its object rows (row 3 on,
// columns A to I joined by "|").
struct SheetText {
    std::string name;
    std::vector<std::string> rows;
};

std::vector<SheetText> sheetsOf(DARAViroZuzudER5& workbook) {
    std::vector<SheetText> sheets;
    for (int32_t i = 0; i < workbook.Count(); ++i) {
        TXLSWorksheet* sheet = workbook.GetItems(i);
        SheetText text{utf8(sheet->GetName()), {}};
        for (int32_t row = 2; !sheet->GetAsString(8, row).empty(); ++row) {
            std::string line;
            for (int32_t col = 0; col < 9; ++col)
                line += (col ? "|" : "") + utf8(sheet->GetAsString(col, row));
            text.rows.push_back(line);
        }
        sheets.push_back(text);
    }
    return sheets;
}

std::string trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(' ');
    return begin == std::string::npos ? ""
                                      : text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
}

std::vector<std::string> namesOf(const std::vector<SheetText>& sheets) {
    std::vector<std::string> names;
    for (const SheetText& sheet : sheets)
        names.push_back(sheet.name);
    return names;
}

// What read_classification.py prints, per file and sheet: the object rows
// counted and every tag and header line.
struct FileText {
    std::map<std::string, std::vector<std::pair<std::string, size_t>>> sheets;
    std::set<std::string> tags, headers, widths;
};

FileText readWithOpenpyxl(const std::vector<std::filesystem::path>& files) {
    std::vector<std::string> command = {
        "/usr/bin/python3", std::string(TAVRO_SOURCE_DIR) + "/tests/plugin/read_classification.py"};
    for (const auto& file : files)
        command.push_back(file.string());
    ProgramResult read = run_program(command);
    EXPECT_EQ(read.status, 0) << read.err;
    FileText text;
    std::string file;
    std::istringstream lines(read.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("file ", 0) == 0) file = line.substr(5);
        if (line.rfind("sheet ", 0) == 0) text.sheets[file].push_back({line.substr(6), 0});
        if (line.rfind("rows ", 0) == 0)
            text.sheets[file].back().second = std::stoul(line.substr(5));
        if (line.rfind("tag ", 0) == 0) text.tags.insert(line);
        if (line.rfind("headers ", 0) == 0) text.headers.insert(line);
        if (line.rfind("widths ", 0) == 0) text.widths.insert(line);
    }
    return text;
}

class Export : public PluginTest {
protected:
    // The classification with that many references among its children.
    ClassificationNode* classification(size_t children) {
        groupings();
        object->get_classification_references();
        for (auto& [handle, node] : object->classification_map)
            if (node->children.size() == children) return node.get();
        ADD_FAILURE() << "no classification with " << children << " references";
        return nullptr;
    }
    // The storeys and groupings the export reads, as the command makes them.
    void groupings() {
        if (!object->storeys)
            object->storeys = std::make_unique<membership::Storeys>(object->plugin_id);
        if (!object->membership)
            object->membership = std::make_unique<membership::Membership>(object->plugin_id);
    }
};

TEST_F(Export, SheetsInReferenceOrderWithUniqueNamesAndTheUnclassifiedLast) {
    open(fixture("plugin/classified.ifc"));
    ClassificationNode* codes = classification(9);
    ASSERT_NE(codes, nullptr);
    DARAViroZuzudER5 workbook;
    object->fill_classification_workbook(*codes, workbook);
    std::vector<SheetText> sheets = sheetsOf(workbook);
    std::vector<std::string> names = namesOf(sheets);
    ASSERT_EQ(names.size(), 10u);
    // The two X1 references are one sheet, named after whichever stayed,
    // followed by the sub-reference of the other.
    EXPECT_TRUE(names[7] == "X1 First X" || names[7] == "X1 Second X") << names[7];
    names[7] = "X1";
    EXPECT_EQ(names, (std::vector<std::string>{"Nameless", "9 Nine", "10 Ten", "a Lower", "B Upper",
                                               "R x_y", "R x_y (2)", "X1", "X1.1 Under X",
                                               "Unclassified"}));

    std::map<std::string, size_t> rows;
    for (const SheetText& sheet : sheets)
        rows[sheet.name] = sheet.rows.size();
    EXPECT_EQ(rows["9 Nine"], 2u);
    EXPECT_EQ(sheets[7].rows.size(), 2u); // beams 6 and 7; beam 8 has no GUID
    EXPECT_EQ(rows["X1.1 Under X"], 1u);
    EXPECT_EQ(rows["Unclassified"], 4u); // project, site, building, storey
    EXPECT_EQ(sheets[2].rows[0], "IfcBeam|Beam 1|First|Level 1|||||0000000000000000000021");

    TXLSWorksheet* first = workbook.GetItems(0);
    EXPECT_EQ(first->GetAsString(0, 0), u"TAVRO v2");
    EXPECT_EQ(first->GetAsString(9, 0), u"PropertySet");
    EXPECT_EQ(first->GetAsString(9, 1), u"Property");
    for (int32_t col = 0; col < 9; ++col)
        EXPECT_EQ(first->GetAsString(col, 1), ClassificationHeaders[col]);
}

TEST_F(Export, TheRevitStructureExampleHasARowPerObjectOfEachReference) {
    open(example("ifc2x3-revit-structure-example.ifc"));
    dump::Model model(host().dump_model());
    object->get_classification_references();
    ASSERT_EQ(object->classification_map.size(), 1u);
    ClassificationNode* uniformat = object->classification_map.begin()->second.get();
    EXPECT_EQ(get_str(uniformat->classification.name), u"Uniformat");
    DARAViroZuzudER5 workbook;
    object->fill_classification_workbook(*uniformat, workbook);
    std::vector<SheetText> sheets = sheetsOf(workbook);
    ASSERT_EQ(namesOf(sheets),
              (std::vector<std::string>{"A1010100 Footings & Pile Caps", "B10 Superstructure",
                                        "B2010 Exterior Walls", "Unclassified"}));
    // Counted from the dump: objects carrying each reference.
    std::map<std::string, size_t> expected;
    size_t unclassified = 0;
    for (const auto& [id, dumped] : model.objects) {
        for (const auto& [identification, name] : dumped.references)
            ++expected[identification + " " + name];
        if (dumped.references.empty()) ++unclassified;
    }
    for (const SheetText& sheet : sheets) {
        if (sheet.name != "Unclassified") {
            EXPECT_EQ(sheet.rows.size(), expected[sheet.name]) << sheet.name;
        }
    }
    EXPECT_EQ(sheets.back().rows.size(), unclassified);
}

// The Revit example with the codes of its three references blanked ($ or an
// empty text): one sheet per reference, named by its name, with its own
// objects; as it is, the sheets of the codes. With the names blanked too,
// nothing tells the references apart and they are one sheet. Rows are
// counted from the model's dump, independently of the plug-in.
TEST_F(Export, ReferencesWithoutACodeGoByTheirNames) {
    const std::string revit = read_file(example("ifc2x3-revit-structure-example.ifc"));
    const std::string b10 = "uniformat','B10','Superstructure'",
                      b2010 = "uniformat','B2010','Exterior Walls'",
                      a1010100 = "uniformat','A1010100','Footings & Pile Caps'";
    using Sheets = std::map<std::string, size_t>;
    const struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;
        Sheets sheets; // besides "Unclassified"
    } cases[] = {
        {"as it is",
         {},
         {{"A1010100 Footings & Pile Caps", 5},
          {"B10 Superstructure", 30},
          {"B2010 Exterior Walls", 17}}},
        {"codes blanked",
         {{b10, "uniformat',$,'Superstructure'"},
          {b2010, "uniformat','','Exterior Walls'"},
          {a1010100, "uniformat',' ','Footings & Pile Caps'"}},
         {{"Footings & Pile Caps", 5}, {"Superstructure", 30}, {"Exterior Walls", 17}}},
        {"codes and names blanked",
         {{b10, "uniformat',$,$"}, {b2010, "uniformat','',''"}, {a1010100, "uniformat',$,' '"}},
         {{"Unnamed reference", 52}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string model = revit;
        for (const auto& [from, to] : c.edits) {
            ASSERT_NE(model.find(from), std::string::npos) << from;
            model.replace(model.find(from), from.size(), to);
        }
        open(home.write("revit.ifc", model).string());
        dump::Model dumped(host().dump_model());
        Sheets counted;
        size_t unclassified = 0;
        for (const auto& [id, dumpedObject] : dumped.objects) {
            for (const auto& [identification, name] : dumpedObject.references) {
                const std::string code = trimmed(identification), title = trimmed(name);
                const std::string sheet = code.empty() ? title : code + " " + title;
                ++counted[sheet.empty() ? "Unnamed reference" : sheet];
            }
            if (dumpedObject.references.empty()) ++unclassified;
        }
        EXPECT_EQ(counted, c.sheets);

        groupings();
        object->get_classification_references();
        ASSERT_EQ(object->classification_map.size(), 1u);
        ClassificationNode* uniformat = object->classification_map.begin()->second.get();
        DARAViroZuzudER5 workbook;
        object->fill_classification_workbook(*uniformat, workbook);
        const std::vector<SheetText> sheets = sheetsOf(workbook);
        Sheets written;
        for (const SheetText& sheet : sheets)
            if (sheet.name != "Unclassified") written[sheet.name] = sheet.rows.size();
        EXPECT_EQ(written, c.sheets);
        EXPECT_EQ(sheets.back().name, "Unclassified");
        EXPECT_EQ(sheets.back().rows.size(), unclassified);
    }
}

TEST_F(Export, AReferenceWithoutClassificationFallsUnderTheUndefinedClassification) {
    // The FZK house's one reference names no classification system.
    open(example("ifc4-fzk-haus.ifc"));
    dump::Model model(host().dump_model());
    std::vector<uint64_t> classified;
    for (const auto& [id, dumped] : model.objects)
        if (!dumped.references.empty()) classified.push_back(id);
    ASSERT_EQ(classified.size(), 7u);
    groupings();
    object->get_classification_references();
    ASSERT_EQ(object->classification_map.size(), 1u);
    ClassificationNode* undefined = object->classification_map.begin()->second.get();
    EXPECT_EQ(object->classification_map.begin()->first, nullptr);
    EXPECT_EQ(get_str(undefined->classification.name), u"Undefined classification");
    EXPECT_EQ(object->unclassified_objects.size(), model.objects.size() - classified.size());

    DARAViroZuzudER5 workbook;
    object->fill_classification_workbook(*undefined, workbook);
    std::vector<SheetText> sheets = sheetsOf(workbook);
    ASSERT_EQ(namesOf(sheets), (std::vector<std::string>{"000 Allgemeines", "Unclassified"}));
    EXPECT_EQ(sheets[0].rows.size(), classified.size());
    EXPECT_EQ(sheets[1].rows.size(), model.objects.size() - classified.size());
}

TEST_F(Export, AReferenceWhoseParentCannotBeResolvedIsOnNoReferenceSheet) {
    open(fixture("plugin/classified.ifc"));
    object->get_classification_references();
    // Beam 9's reference X1.1 loses its parent: the host knows no such handle.
    ClassificationReferenceNode* under = nullptr;
    for (auto& [handle, node] : object->reference_map)
        if (get_str(node->reference.identification) == u"X1.1") under = node.get();
    ASSERT_NE(under, nullptr);
    object->classification_map.clear();
    for (auto& [handle, node] : object->reference_map)
        node->children.clear();
    under->reference.parent = reinterpret_cast<viewer::Handle>(uintptr_t(0xDEAD0));
    object->fill_classifications();
    ClassificationNode* codes = nullptr;
    for (auto& [handle, node] : object->classification_map)
        if (node->children.size() == 9) codes = node.get();
    ASSERT_NE(codes, nullptr);
    DARAViroZuzudER5 workbook;
    object->fill_classification_workbook(*codes, workbook);
    std::vector<SheetText> sheets = sheetsOf(workbook);
    std::vector<std::string> names = namesOf(sheets);
    EXPECT_EQ(std::count(names.begin(), names.end(), "X1.1 Under X"), 0);
    // Beam 9 is on the "unclassified" sheet of the classification workbook,
    // but not among the objects without any reference.
    EXPECT_NE(std::find(sheets.back().rows.begin(), sheets.back().rows.end(),
                        "IfcBeam|Beam 9|||||||0000000000000000000029"),
              sheets.back().rows.end());
    EXPECT_EQ(
        std::count(object->unclassified_objects.begin(), object->unclassified_objects.end(), 14u),
        0);
}

TEST_F(Export, TheCommandWritesAFilePerClassificationAndOneOfUnclassifiedObjects) {
    open(fixture("plugin/classified.ifc"));
    std::filesystem::path out = home / "out";
    std::filesystem::create_directories(out);
    host().answer_save_dialog(out.u16string());
    size_t boxes = host().message_boxes().size();
    std::string error;
    ASSERT_TRUE(host().click_button(object->export_button_id, error)) << error;
    ASSERT_TRUE(XLSGetPackageIO().write);
    // Nothing asked; afterwards the plug-in says where the workbooks went.
    ASSERT_EQ(host().message_boxes().size(), boxes + 1);
    const orvana::MessageBoxRecord said = host().message_boxes().back();
    EXPECT_EQ(said.flags, viewer::MbIconInformation);
    EXPECT_EQ(said.caption, object->plugin_name);
    EXPECT_EQ(said.text, u"The workbooks were saved in the folder " + out.u16string() +
                             u":\r\nclassified - Codes A.xlsx\r\nclassified - Codes A (2).xlsx"
                             u"\r\nclassified - Unclassified.xlsx");
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files,
              (std::set<std::string>{"classified - Codes A.xlsx", "classified - Codes A (2).xlsx",
                                     "classified - Unclassified.xlsx"}));

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    FileText text =
        readWithOpenpyxl({out / "classified - Codes A.xlsx", out / "classified - Codes A (2).xlsx",
                          out / "classified - Unclassified.xlsx"});
    std::vector<std::string> names;
    for (const auto& [name, rows] : text.sheets["classified - Codes A.xlsx"])
        names.push_back(name);
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Nameless", "9 Nine", "10 Ten"}));
    EXPECT_EQ(names.back(), "Unclassified");
    EXPECT_EQ(text.sheets["classified - Codes A (2).xlsx"].size(), 2u);
    // Columns A to I 250 pixels (35 characters) wide, J and on the default.
    EXPECT_EQ(text.widths, std::set<std::string>{"widths 35 35 35 35 35 35 35 35 35 -"});
    EXPECT_EQ(text.tags, std::set<std::string>{"tag TAVRO v2 7F7F7F"});
    EXPECT_EQ(text.headers,
              std::set<std::string>{"headers IfcEntity/b/DEDEDE IfcName/b/DEDEDE "
                                    "IfcDescription/b/DEDEDE IfcStorey/b/DEDEDE IfcLayer/b/DEDEDE "
                                    "IfcSystem/b/DEDEDE IfcGroup/b/DEDEDE IfcZone/b/DEDEDE "
                                    "GUID/b/DEDEDE Property/-/- PropertySet"});
}

// A folder the workbooks cannot be written into (its place is taken by a
// file): the export says so and nothing is left behind.
TEST_F(Export, AFolderThatCannotBeWrittenIsReported) {
    open(fixture("plugin/classified.ifc"));
    const std::filesystem::path plain = home.write("plain", "a file, not a folder");
    host().answer_save_dialog((plain / "out").u16string());
    const size_t boxes = host().message_boxes().size();
    const int entries = home.entries();
    std::string error;
    ASSERT_TRUE(host().click_button(object->export_button_id, error)) << error;
    ASSERT_EQ(host().message_boxes().size(), boxes + 1);
    // Why, and which file: the first workbook of the export.
    const std::string text = utf8(host().message_boxes().back().text);
    const std::string first = (plain / "out" / "classified - Codes A.xlsx").string();
    EXPECT_EQ(text.rfind("The workbooks could not be saved.\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Not a directory"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n\r\nFile: " + first), std::string::npos) << text;
    EXPECT_EQ(host().message_boxes().back().flags, viewer::MbIconError);
    EXPECT_EQ(read_file(plain), "a file, not a folder");
    EXPECT_EQ(home.entries(), entries);
}

// Workbooks of an earlier export may hold values the user typed into them:
// before any is replaced the user is asked once, naming them, and "no"
// writes nothing at all.
TEST_F(Export, ReplacingWorkbooksOfAnEarlierExportIsAskedFirst) {
    open(fixture("plugin/classified.ifc"));
    std::filesystem::path out = home / "out";
    std::filesystem::create_directories(out);
    const auto exportInto = [&] {
        host().answer_save_dialog(out.u16string());
        std::string error;
        ASSERT_TRUE(host().click_button(object->export_button_id, error)) << error;
    };
    size_t boxes = host().message_boxes().size();
    exportInto();
    // Nothing to replace, nothing asked: only where the workbooks went.
    ASSERT_EQ(host().message_boxes().size(), boxes + 1);
    EXPECT_EQ(host().message_boxes().back().flags, viewer::MbIconInformation);
    boxes = host().message_boxes().size();

    // The user typed into one of them; another program left a file of its own.
    const std::filesystem::path typed = out / "classified - Codes A (2).xlsx";
    write_file(typed, "values the user typed");
    write_file(out / "notes.txt", "not ours");
    const std::string unclassified = read_file(out / "classified - Unclassified.xlsx");
    std::filesystem::remove(out / "classified - Codes A.xlsx");

    host().answer_message_box(viewer::IdNo);
    exportInto();
    ASSERT_EQ(host().message_boxes().size(), boxes + 1);
    const orvana::MessageBoxRecord question = host().message_boxes().back();
    EXPECT_EQ(question.flags, viewer::MbYesNo | viewer::MbIconQuestion);
    EXPECT_EQ(question.caption, u"Question");
    EXPECT_EQ(question.text, u"The chosen folder already holds workbooks of this export, and "
                             u"values typed into them are lost when they are replaced. Replace "
                             u"these workbooks?\r\n"
                             u"classified - Codes A (2).xlsx\r\n"
                             u"classified - Unclassified.xlsx");
    EXPECT_EQ(read_file(typed), "values the user typed");
    EXPECT_FALSE(std::filesystem::exists(out / "classified - Codes A.xlsx"));
    EXPECT_EQ(read_file(out / "classified - Unclassified.xlsx"), unclassified);

    host().answer_message_box(viewer::IdYes);
    exportInto();
    ASSERT_EQ(host().message_boxes().size(), boxes + 3); // asked, then where they went
    EXPECT_EQ(host().message_boxes().back().flags, viewer::MbIconInformation);
    EXPECT_NE(read_file(typed), "values the user typed");
    EXPECT_TRUE(std::filesystem::exists(out / "classified - Codes A.xlsx"));
    EXPECT_EQ(read_file(out / "notes.txt"), "not ours");
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    FileText text = readWithOpenpyxl({typed});
    EXPECT_EQ(text.sheets[typed.filename().string()].size(), 2u);
}

// Two models loaded: each workbook is named after the file its classification
// system came from, and the workbook of the objects of both (those without a
// reference) after the project, the model first loaded. A second export into
// the folder of the first model's export asks before replacing only the
// workbooks of the same name.
TEST_F(Export, WithTwoModelsEachWorkbookNamesTheFileItsSystemCameFrom) {
    const std::string revit = "ifc2x3-revit-structure-example", house = "ifc4-fzk-haus";
    const std::filesystem::path out = home / "out";
    std::filesystem::create_directories(out);
    const auto exportInto = [&] {
        host().answer_save_dialog(out.u16string());
        std::string error;
        ASSERT_TRUE(host().click_button(object->export_button_id, error)) << error;
    };
    const auto files = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out))
            names.insert(entry.path().filename().string());
        return names;
    };
    open(example(revit + ".ifc"));
    size_t boxes = host().message_boxes().size();
    exportInto();
    ASSERT_EQ(host().message_boxes().size(), boxes + 1); // where they went
    EXPECT_EQ(host().message_boxes().back().flags, viewer::MbIconInformation);
    boxes = host().message_boxes().size();
    ASSERT_EQ(files(),
              (std::set<std::string>{revit + " - Uniformat.xlsx", revit + " - Unclassified.xlsx"}));

    open(example(house + ".ifc"), true);
    host().answer_message_box(viewer::IdNo);
    exportInto();
    ASSERT_EQ(host().message_boxes().size(), boxes + 1);
    EXPECT_EQ(win::wide_to_utf8(host().message_boxes().back().text),
              "The chosen folder already holds workbooks of this export, and values typed into "
              "them are lost when they are replaced. Replace these workbooks?\r\n" +
                  revit + " - Uniformat.xlsx\r\n" + revit + " - Unclassified.xlsx");
    EXPECT_EQ(files().size(), 2u); // "no" writes nothing

    host().answer_message_box(viewer::IdYes);
    exportInto();
    ASSERT_EQ(host().message_boxes().size(), boxes + 3); // asked, then where they went
    const std::string undefined = house + " - Undefined classification.xlsx";
    EXPECT_EQ(files(), (std::set<std::string>{revit + " - Uniformat.xlsx",
                                              revit + " - Unclassified.xlsx", undefined}));

    // Each system's sheets hold the objects of its own file, counted from
    // the dump of both models.
    dump::Model model(host().dump_model());
    std::map<std::string, size_t> expected;
    for (const auto& [id, dumped] : model.objects)
        for (const auto& [identification, name] : dumped.references)
            ++expected[identification + " " + name];
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    FileText text = readWithOpenpyxl({out / (revit + " - Uniformat.xlsx"), out / undefined});
    std::map<std::string, size_t> written;
    for (const auto& [file, sheets] : text.sheets)
        for (const auto& [sheet, rows] : sheets)
            if (sheet != "Unclassified") written[sheet] = rows;
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written["000 Allgemeines"], 7u);
}

// A project file with one model: the workbooks are named after the project
// file, the file loaded.
TEST_F(Export, WithOneModelInAProjectTheWorkbooksNameTheProjectFile) {
    open(example("ifc2x3-revit-structure-example.ifc"));
    const std::string project = (home / "proj.orv").string();
    std::string error;
    ASSERT_TRUE(host().save_project(project, error)) << error;
    restart();
    open(project);
    const std::filesystem::path out = home / "out";
    std::filesystem::create_directories(out);
    host().answer_save_dialog(out.u16string());
    const size_t boxes = host().message_boxes().size();
    ASSERT_TRUE(host().click_button(object->export_button_id, error)) << error;
    ASSERT_EQ(host().message_boxes().size(), boxes + 1);
    EXPECT_EQ(host().message_boxes().back().text,
              u"The workbooks were saved in the folder " + out.u16string() +
                  u":\r\nproj - Uniformat.xlsx\r\nproj - Unclassified.xlsx");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"proj - Uniformat.xlsx", "proj - Unclassified.xlsx"}));
}

// An object whose own reference and whose type's reference have one code is
// listed once on that code's sheet, where it was first; sheet names that
// spreadsheet programs refuse are changed.
TEST_F(Export, OneRowPerObjectOnAMergedReferenceAndSheetNamesEveryProgramTakes) {
    open(fixture("plugin/type_references.ifc"));
    ClassificationNode* uniclass = classification(4);
    ASSERT_NE(uniclass, nullptr);
    DARAViroZuzudER5 workbook;
    object->fill_classification_workbook(*uniclass, workbook);
    std::vector<SheetText> sheets = sheetsOf(workbook);
    std::map<std::string, std::vector<std::string>> rows;
    for (const SheetText& sheet : sheets)
        for (const std::string& row : sheet.rows)
            rows[sheet.name].push_back(row.substr(0, row.find('|', 8)));
    EXPECT_EQ(rows["Ss_25 Wall systems"],
              (std::vector<std::string>{"IfcWall|Wall 1", "IfcWall|Wall 4", "IfcWall|Wall 2",
                                        "IfcWall|Wall 3"}));
    std::set<std::string> names;
    for (const SheetText& sheet : sheets)
        names.insert(sheet.name);
    EXPECT_EQ(names, (std::set<std::string>{"History (2)", "_A1 Quoted_", "Ss_25 Wall systems",
                                            "Unclassified"}));
    EXPECT_EQ(namesOf(sheets).back(), "Unclassified");
    // A second export sees the merged references as they are now.
    DARAViroZuzudER5 again;
    object->fill_classification_workbook(*uniclass, again);
    EXPECT_EQ(sheetsOf(again)[2].rows.size(), 4u);
}

TEST(ClassificationSheetNames, ValidInEveryProgram) {
    const struct {
        const char16_t* name;
        const char16_t* valid;
    } cases[] = {
        {u"'Quoted'", u"_Quoted_"},
        {u"it's", u"it's"},
        {u"a:b", u"a_b"},
        // The apostrophe that the cut to 31 characters leaves at the end.
        {u"123456789012345678901234567890'x", u"123456789012345678901234567890_"},
        {u"'", u"_"},
        {u"", u""},
        // A character outside the basic plane that the cut would halve goes
        // whole.
        {u"123456789012345678901234567890\U0001F600x", u"123456789012345678901234567890"},
        {u"12345678901234567890123456789\U0001F600x", u"12345678901234567890123456789\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validSheetName(c.name), c.valid) << utf8(c.name);
    UsedNames sheets(true, MaxSheetNameLength);
    sheets.reserve(ReservedSheetName);
    EXPECT_EQ(sheets.unique(validSheetName(u"history")), u"history (2)");
    EXPECT_EQ(sheets.unique(validSheetName(u"History")), u"History (3)");
    // The numbered name of one that a character outside the basic plane
    // ends: the character goes whole, and the workbook takes the name.
    const std::u16string smile = std::u16string(26, u'L') + u"\U0001F600";
    EXPECT_EQ(sheets.unique(validSheetName(smile)), smile);
    const UnicodeString numbered = sheets.unique(validSheetName(smile));
    EXPECT_EQ(numbered, std::u16string(26, u'L') + u" (2)");
    DARAViroZuzudER5 workbook;
    workbook.GetItems(0)->SetName(numbered);
    EXPECT_EQ(workbook.GetItems(0)->GetName(), numbered);
}

// References whose names differ only in the case of a letter outside A to Z
// are numbered as the workbook tells sheet names apart, so each sheet takes
// its reference's name (the workbook keeps its default name for a name it
// holds already).
TEST(ClassificationSheetNames, NamesDifferingOnlyInCaseAreNumberedForEveryLetter) {
    const struct {
        const char16_t *first, *second, *numbered;
    } cases[] = {
        {u"\u00e4pfel", u"\u00c4pfel", u"\u00c4pfel (2)"},
        {u"\u0414\u043e\u043c", u"\u0434\u043e\u043c", u"\u0434\u043e\u043c (2)"},
        {u"\u03a9mega", u"\u03c9MEGA", u"\u03c9MEGA (2)"},
        {u"Wall", u"wALL", u"wALL (2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.second));
        UsedNames sheets(true, MaxSheetNameLength);
        sheets.reserve(ReservedSheetName);
        const UnicodeString first = sheets.unique(validSheetName(c.first));
        const UnicodeString second = sheets.unique(validSheetName(c.second));
        EXPECT_EQ(second, c.numbered);
        DARAViroZuzudER5 workbook;
        workbook.GetItems(0)->SetName(first);
        workbook.Add()->SetName(second);
        EXPECT_EQ(workbook.GetItems(0)->GetName(), c.first);
        EXPECT_EQ(workbook.GetItems(1)->GetName(), c.numbered);
    }
}

// A text longer than a cell holds is cut to fit, the cell named in a warning
// after the export; the other workbooks are written whole.
TEST_F(Export, ALongTextIsCutToFitAndNamed) {
    std::string model = read_file(fixture("plugin/type_references.ifc"));
    const std::string wall = "'Wall 6'";
    model.replace(model.find(wall), wall.size(), "'" + std::string(40000, 'w') + "'");
    open(home.write("long.ifc", model).string());
    std::filesystem::path out = home / "out";
    std::filesystem::create_directories(out);
    host().answer_save_dialog(out.u16string());
    const size_t boxes = host().message_boxes().size();
    std::string error;
    ASSERT_TRUE(host().click_button(object->export_button_id, error)) << error;
    // Where the workbooks went, then what was cut.
    ASSERT_EQ(host().message_boxes().size(), boxes + 2);
    EXPECT_EQ(host().message_boxes()[boxes].flags, viewer::MbIconInformation);
    EXPECT_EQ(host().message_boxes().back().flags, viewer::MbOk | viewer::MbIconWarning);
    EXPECT_EQ(host().message_boxes().back().text,
              u"Texts longer than a cell holds (32767 characters) were cut to fit in these "
              u"cells:\r\nlong - Uniclass.xlsx: _A1 Quoted_!B3");
    EXPECT_TRUE(std::filesystem::exists(out / "long - Unclassified.xlsx"));

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const char* read = "import sys, openpyxl\n"
                       "book = openpyxl.load_workbook(sys.argv[1])\n"
                       "name = book['_A1 Quoted_']['B3'].value\n"
                       "print(len(name), name[:2], name[-1] == '\\u2026')\n"
                       "print(book['Ss_25 Wall systems']['B3'].value)\n";
    ProgramResult check =
        run_program({"/usr/bin/python3", "-c", read, (out / "long - Uniclass.xlsx").string()});
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, "32767 ww True\nWall 1\n");
}

TEST_F(Export, AHeadlessScriptOnTheRevitExampleWritesItsTwoWorkbooks) {
    const std::string model = example("ifc2x3-revit-structure-example.ifc");
    std::filesystem::path out = home / "out";
    std::filesystem::create_directories(out);
    std::filesystem::path script =
        home.write("export.script", "print ribbon\nanswer save \"" + out.string() +
                                        "\"\npress \"Export classifications\"\nprint messages\n");
    ProgramResult run = run_program({std::string(TAVRO_BINARY_DIR) + "/orvana", "--headless",
                                     "--script", script.string(), model});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"Export classifications\" enabled"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"Import properties\" enabled"), std::string::npos) << run.out;
    // Nothing asked; where the workbooks went said once, answered OK.
    const std::string said = "message \"TAVRO\" \"The workbooks were saved in the folder " +
                             out.string() +
                             ":\r\nifc2x3-revit-structure-example - Uniformat.xlsx\r\n"
                             "ifc2x3-revit-structure-example - Unclassified.xlsx\" flags " +
                             std::to_string(viewer::MbIconInformation) + " answered " +
                             std::to_string(viewer::IdOk) + "\n";
    EXPECT_NE(run.out.find(said), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("message "), run.out.rfind("message ")) << run.out;

    const std::string uniformat = "ifc2x3-revit-structure-example - Uniformat.xlsx";
    const std::string unclassified = "ifc2x3-revit-structure-example - Unclassified.xlsx";
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        files.insert(entry.path().filename().string());
    ASSERT_EQ(files, (std::set<std::string>{uniformat, unclassified}));

    // Rows counted from the model dump, independently of the plug-in.
    open(model);
    dump::Model dumped(host().dump_model());
    std::map<std::string, size_t> expected;
    size_t none = 0;
    for (const auto& [id, object] : dumped.objects) {
        for (const auto& [identification, name] : object.references)
            ++expected[identification + " " + name];
        if (object.references.empty()) ++none;
    }
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    FileText text = readWithOpenpyxl({out / uniformat, out / unclassified});
    using Sheets = std::vector<std::pair<std::string, size_t>>;
    EXPECT_EQ(text.sheets[uniformat],
              (Sheets{{"A1010100 Footings & Pile Caps", expected["A1010100 Footings & Pile Caps"]},
                      {"B10 Superstructure", expected["B10 Superstructure"]},
                      {"B2010 Exterior Walls", expected["B2010 Exterior Walls"]},
                      {"Unclassified", none}}));
    EXPECT_EQ(text.sheets[unclassified], (Sheets{{"Unclassified", none}}));
    EXPECT_EQ(text.tags, std::set<std::string>{"tag TAVRO v2 7F7F7F"});
    EXPECT_EQ(text.headers.size(), 1u);
}

// The headless session of scripts/run, run twice into one folder: the first
// run asks nothing; the second asks once before replacing the two workbooks,
// naming them, and, answered yes by its script, writes them again (a value
// the user typed into one of them in between is gone).
TEST_F(Export, ASecondHeadlessRunAsksBeforeReplacingAndWritesTheWorkbooksAgain) {
    const std::string model = example("ifc2x3-revit-structure-example.ifc");
    std::filesystem::path out = home / "out";
    std::filesystem::create_directories(out);
    const std::filesystem::path script =
        home.write("export.script", "answer save \"" + out.string() +
                                        "\"\nanswer message yes\npress \"Export "
                                        "classifications\"\nprint messages\n");
    const auto run = [&] {
        return run_program({std::string(TAVRO_BINARY_DIR) + "/orvana", "--headless", "--script",
                            script.string(), model});
    };
    const std::string uniformat = "ifc2x3-revit-structure-example - Uniformat.xlsx";
    const std::string unclassified = "ifc2x3-revit-structure-example - Unclassified.xlsx";

    const ProgramResult first = run();
    ASSERT_EQ(first.status, 0) << first.err;
    // Nothing asked, only where the workbooks went (the box takes the
    // script's answer, left unused).
    const auto said = [&](int answer) {
        return "message \"TAVRO\" \"The workbooks were saved in the folder " + out.string() +
               ":\r\n" + uniformat + "\r\n" + unclassified + "\" flags " +
               std::to_string(viewer::MbIconInformation) + " answered " +
               std::to_string(answer) + "\n";
    };
    EXPECT_EQ(first.out, said(viewer::IdYes));
    const FileText written = readWithOpenpyxl({out / uniformat, out / unclassified});
    ASSERT_EQ(written.sheets.size(), 2u);

    // The user types a value into the first sheet's property columns.
    const char* type = "import sys, openpyxl\n"
                       "book = openpyxl.load_workbook(sys.argv[1])\n"
                       "book.worksheets[0]['J3'] = 'typed'\n"
                       "book.save(sys.argv[1])\n";
    const char* read = "import sys, openpyxl\n"
                       "print(openpyxl.load_workbook(sys.argv[1]).worksheets[0]['J3'].value)\n";
    const std::string typed = (out / uniformat).string();
    ProgramResult check = run_program({"/usr/bin/python3", "-c", type, typed});
    ASSERT_EQ(check.status, 0) << check.err;
    check = run_program({"/usr/bin/python3", "-c", read, typed});
    ASSERT_EQ(check.out, "typed\n") << check.err;

    const ProgramResult second = run();
    ASSERT_EQ(second.status, 0) << second.err;
    const std::string question =
        "message \"Question\" \"The chosen folder already holds workbooks of this export, and "
        "values typed into them are lost when they are replaced. Replace these workbooks?\r\n" +
        uniformat + "\r\n" + unclassified + "\" flags " +
        std::to_string(viewer::MbYesNo | viewer::MbIconQuestion) + " answered " +
        std::to_string(viewer::IdYes) + "\n";
    EXPECT_EQ(second.out, question + said(viewer::IdOk));
    check = run_program({"/usr/bin/python3", "-c", read, typed});
    EXPECT_EQ(check.out, "None\n") << check.err;
    const FileText again = readWithOpenpyxl({out / uniformat, out / unclassified});
    EXPECT_EQ(again.sheets, written.sheets);
    EXPECT_EQ(again.headers, written.headers);
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{uniformat, unclassified}));
}

} // namespace
} // namespace plugin_test

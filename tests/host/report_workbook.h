#pragma once
// Report workbooks that the orvana program wrote (through the test plug-in's
// "New report", tests/host/export_plugin), read back by openpyxl
// (report_cells.py), and the checks the program's tests make of them against
// the model's dump: a new template lists every object by entity and name, a
// template grouped by storey counts the objects of each storey, the legend
// names the model's file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/model_dump.h"
#include "tests/common/run_program.h"

namespace report_workbook {

// The cells of the first sheet by row and column (1-based).
struct Cells {
    std::map<std::pair<int, int>, std::string> cells;

    std::string at(int row, int column) const {
        const auto found = cells.find({row, column});
        return found == cells.end() ? std::string() : found->second;
    }
    // The first row whose cell in the column holds the text; 0 when none.
    int row_of(int column, const std::string& text) const {
        for (const auto& [place, value] : cells)
            if (place.second == column && value == text) return place.first;
        return 0;
    }
    int last_row() const { return cells.empty() ? 0 : cells.rbegin()->first.first; }
};

inline std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return out;
}

// False (with openpyxl's complaint) when the file cannot be read.
inline bool read(const std::string& path, Cells& cells, std::string& error) {
    const ProgramResult run = run_program(
        {"/usr/bin/python3", std::string(TAVRO_SOURCE_DIR) + "/tests/host/report_cells.py", path});
    if (run.status != 0) {
        error = run.err;
        return false;
    }
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find('\t');
        const size_t second = line.find('\t', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        cells.cells[{std::stoi(line.substr(0, first)),
                     std::stoi(line.substr(first + 1, second - first - 1))}] =
            unescaped(line.substr(second + 1));
    }
    return true;
}

// The model as `orvana --dump` prints it.
inline dump::Model dumped(const std::string& model) {
    const ProgramResult run =
        run_program({std::string(TAVRO_BINARY_DIR) + "/orvana", "--dump", model});
    EXPECT_EQ(run.status, 0) << run.err;
    return dump::Model(run.out);
}

// The report's rows below its header: the group rows (numbered "1", "2", ...)
// and the detail rows (numbered "1.1", ...), each as its cells from column B
// on. The plug-in has no texts, so the header's first cell is the key
// "column.Number".
struct Rows {
    std::multimap<std::string, std::vector<std::string>> groups, details;
};
inline Rows rows_of(const Cells& cells, int columns) {
    Rows rows;
    const int header = cells.row_of(1, "column.Number");
    EXPECT_GT(header, 0) << "no header";
    for (int row = header + 2; header > 0 && row <= cells.last_row(); ++row) {
        const std::string number = cells.at(row, 1);
        if (number.empty()) continue;
        std::vector<std::string> values;
        for (int column = 2; column <= columns + 2; ++column)
            values.push_back(cells.at(row, column));
        (number.find('.') == std::string::npos ? rows.groups : rows.details)
            .emplace(number, values);
    }
    return rows;
}

// A report grouped by its first column, read below its header row: each
// group row's count (column D) by its value (column B), and each detail
// row's (B, C) pair.
struct GroupedRows {
    std::map<std::string, int> counts;
    std::multiset<std::pair<std::string, std::string>> pairs;
};
inline GroupedRows grouped_rows(const Cells& cells, int header) {
    GroupedRows rows;
    for (int row = header + 1; row <= cells.last_row(); ++row) {
        const std::string number = cells.at(row, 1);
        if (number.empty()) continue;
        if (number.find('.') == std::string::npos)
            rows.counts[cells.at(row, 2)] = std::atoi(cells.at(row, 4).c_str());
        else
            rows.pairs.emplace(cells.at(row, 2), cells.at(row, 3));
    }
    return rows;
}

// A new template's report: every object of the model in a detail row with
// its entity and name, and the legend naming the model's file.
inline void expect_new_template_report(const std::string& workbook, const std::string& model) {
    Cells cells;
    std::string error;
    ASSERT_TRUE(read(workbook, cells, error)) << error;
    const int file_row = cells.row_of(1, "text.FileName");
    ASSERT_GT(file_row, 0);
    EXPECT_EQ(cells.at(file_row, 2), model);

    const dump::Model dump = dumped(model);
    std::multiset<std::pair<std::string, std::string>> expected, listed;
    for (const auto& [id, object] : dump.objects)
        expected.emplace(object.entity, object.name);
    for (const auto& [number, values] : rows_of(cells, 2).details)
        listed.emplace(values[0], values[1]);
    EXPECT_EQ(listed, expected);
}

// The doors of the model grouped by the viewer's storey: each storey's count
// is that of the dump, and the house's ground floor has its five.
inline void expect_doors_by_storey(const std::string& workbook, const std::string& model) {
    Cells cells;
    std::string error;
    ASSERT_TRUE(read(workbook, cells, error)) << error;
    const dump::Model dump = dumped(model);
    std::map<std::string, int> expected, counted;
    for (const auto& [id, object] : dump.objects) {
        if (object.entity != "IfcDoor") continue;
        const auto storey = dump.objects.find(object.storey);
        ++expected[storey == dump.objects.end() ? std::string() : storey->second.name];
    }
    for (const auto& [number, values] : rows_of(cells, 2).groups)
        counted[values[0]] = std::atoi(values[2].c_str());
    EXPECT_EQ(counted, expected);
    ASSERT_TRUE(counted.count("Erdgeschoss"));
    EXPECT_EQ(counted.at("Erdgeschoss"), 5);
}

} // namespace report_workbook

#pragma once
// LibreOffice working through a list of workbooks in one run: each job loads
// a workbook, makes the row and column edits it names on the first sheet,
// recalculates every formula and stores the sheet as CSV (and the workbook
// as .xlsx beside it), so that tests compare what the engine's edits and
// files give with what LibreOffice makes of the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

namespace api_test {

// One job: the workbook, the base name of what is stored (OUT.csv and
// OUT.xlsx) and edits, each "IR at count", "DR at count", "IC at count" or
// "DC at count" (insert or delete rows or columns, 0-based). An edit that
// LibreOffice refuses (one through a pivot table) stores only OUT.refused,
// with LibreOffice's message.
struct OfficeJob {
    std::filesystem::path Input;
    std::filesystem::path Output;
    std::vector<std::string> Edits;
};

inline const char* OfficeJobsModule() {
    return R"BAS(
Sub RunJobs(listPath As String)
  Dim f As Integer, jobLine As String
  f = FreeFile
  Open listPath For Input As #f
  Do While Not EOF(f)
    Line Input #f, jobLine
    If Len(jobLine) &gt; 0 Then DoJob(jobLine)
  Loop
  Close #f
  StarDesktop.terminate()
End Sub

Sub DoJob(jobLine As String)
  Dim parts, doc, sheet, i As Integer
  parts = Split(jobLine, "|")
  Dim args(0) As New com.sun.star.beans.PropertyValue
  args(0).Name = "Hidden"
  args(0).Value = True
  doc = StarDesktop.loadComponentFromURL(ConvertToURL(parts(0)), "_blank", 0, args())
  sheet = doc.Sheets.getByIndex(0)
  On Error Goto Refused
  For i = 2 To UBound(parts) Step 3
    If parts(i) = "IR" Then sheet.getRows().insertByIndex(CLng(parts(i + 1)), CLng(parts(i + 2)))
    If parts(i) = "DR" Then sheet.getRows().removeByIndex(CLng(parts(i + 1)), CLng(parts(i + 2)))
    If parts(i) = "IC" Then sheet.getColumns().insertByIndex(CLng(parts(i + 1)), CLng(parts(i + 2)))
    If parts(i) = "DC" Then sheet.getColumns().removeByIndex(CLng(parts(i + 1)), CLng(parts(i + 2)))
  Next i
  doc.calculateAll()
  Dim x(0) As New com.sun.star.beans.PropertyValue
  x(0).Name = "FilterName"
  x(0).Value = "Calc MS Excel 2007 XML"
  doc.storeToURL(ConvertToURL(parts(1) &amp; ".xlsx"), x())
  Dim c(1) As New com.sun.star.beans.PropertyValue
  c(0).Name = "FilterName"
  c(0).Value = "Text - txt - csv (StarCalc)"
  c(1).Name = "FilterOptions"
  c(1).Value = "44,34,76"
  doc.storeToURL(ConvertToURL(parts(1) &amp; ".csv"), c())
  doc.close(True)
  Exit Sub
Refused:
  Dim g As Integer
  g = FreeFile
  Open parts(1) &amp; ".refused" For Output As #g
  Print #g, Error$
  Close #g
  doc.close(True)
End Sub
)BAS";
}

// Runs the jobs in one LibreOffice with its own profile under `work`; the
// run's output, for failure messages.
inline std::string RunOfficeJobs(const std::filesystem::path& work,
                                 const std::vector<OfficeJob>& jobs) {
    std::string list;
    for (const OfficeJob& job : jobs) {
        list += job.Input.string() + "|" + job.Output.string();
        for (const std::string& edit : job.Edits) {
            std::string e = edit;
            for (char& ch : e)
                if (ch == ' ') ch = '|';
            list += "|" + e;
        }
        list += "\n";
    }
    const auto file = write_file(work / "jobs.txt", list);
    const ProgramResult r =
        run_libreoffice_macro((work / "profile").string(), OfficeJobsModule(),
                              "Standard.Module1.RunJobs(\"" + file.string() + "\")");
    return r.out + r.err;
}

// The rows of a CSV file of LibreOffice's (no quoted line breaks), each
// split at commas outside quotes, quotes removed.
inline std::vector<std::vector<std::string>> ReadCsv(const std::filesystem::path& file) {
    std::vector<std::vector<std::string>> rows;
    const std::string text = read_file(file);
    std::vector<std::string> row(1);
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                row.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            row.emplace_back();
        } else if (c == '\n' && !quoted) {
            rows.push_back(row);
            row.assign(1, std::string());
        } else if (c != '\r') {
            row.back() += c;
        }
    }
    if (row.size() > 1 || !row[0].empty()) rows.push_back(row);
    return rows;
}

} // namespace api_test

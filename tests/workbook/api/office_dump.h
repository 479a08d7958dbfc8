#pragma once
// What LibreOffice and openpyxl see in a workbook: its sheets (by name, in
// order), the row heights and the cells of each sheet's used area, and the
// defined names with the cell each one refers to. Each is read into lines of
// text, one thing per line, fields separated by '|':
//
//   sheet|NAME
//   height|SHEET|ROW|HEIGHT        (LibreOffice: 1/100 mm; openpyxl: points,
//                                   rows with a height only)
//   cell|SHEET|ROW|COL|TEXT        (0-based sheet, row and column)
//   name|NAME|SHEET|CELL|TEXT      (the first cell the name refers to)
//
// A file the program refuses gives no lines: callers compare whole lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

namespace api_test {

inline std::vector<std::string> DumpLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// LibreOffice's reading, with its own profile under `work`; the lines, or
// none when it could not load the file (`log` then says why).
inline std::vector<std::string> OfficeDump(const std::filesystem::path& work,
                                           const std::filesystem::path& file,
                                           std::string* log = nullptr) {
    const char* module = R"BAS(
Sub Dump(inPath As String, outPath As String)
  Dim args(0) As New com.sun.star.beans.PropertyValue
  args(0).Name = "Hidden"
  args(0).Value = True
  Dim doc, sh, cur, cell, nr, f As Integer, i As Integer, r As Long, c As Long, j As Integer
  doc = StarDesktop.loadComponentFromURL(ConvertToURL(inPath), "_blank", 0, args())
  f = FreeFile
  Open outPath For Output As #f
  For i = 0 To doc.Sheets.Count - 1
    sh = doc.Sheets.getByIndex(i)
    Print #f, "sheet|" &amp; sh.Name
    cur = sh.createCursor()
    cur.gotoEndOfUsedArea(False)
    For r = 0 To cur.RangeAddress.EndRow
      Print #f, "height|" &amp; i &amp; "|" &amp; r &amp; "|" &amp; sh.getRows().getByIndex(r).Height
      For c = 0 To cur.RangeAddress.EndColumn
        cell = sh.getCellByPosition(c, r)
        If cell.Type &lt;&gt; com.sun.star.table.CellContentType.EMPTY Then
          Print #f, "cell|" &amp; i &amp; "|" &amp; r &amp; "|" &amp; c &amp; "|" &amp; cell.String
        End If
      Next c
    Next r
  Next i
  For j = 0 To doc.NamedRanges.Count - 1
    nr = doc.NamedRanges.getByIndex(j)
    Print #f, "name|" &amp; nr.Name &amp; "|" &amp; NameTarget(doc, nr)
  Next j
  Close #f
  doc.close(True)
  StarDesktop.terminate()
End Sub

Function NameTarget(doc, nr) As String
  On Error Goto NoCells
  Dim cells, a, cell
  cells = nr.getReferredCells()
  a = cells.getRangeAddress()
  cell = cells.getCellByPosition(0, 0)
  NameTarget = doc.Sheets.getByIndex(a.Sheet).Name &amp; "|" &amp; cell.AbsoluteName &amp; "|" &amp; cell.String
  Exit Function
NoCells:
  NameTarget = "||"
End Function
)BAS";
    const std::filesystem::path out = work / "office_dump.txt";
    std::filesystem::remove(out);
    const ProgramResult r =
        run_libreoffice_macro((work / "office_profile").string(), module,
                              "Standard.Module1.Dump(\"" + file.string() + "\", \"" +
                                  out.string() + "\")");
    if (log) *log = r.out + r.err;
    if (!std::filesystem::exists(out)) return {};
    return DumpLines(read_file(out));
}

// openpyxl's reading (names by their destinations); the lines, or none with
// the reason in `log` when openpyxl refuses the file or a name.
inline std::vector<std::string> OpenpyxlDump(const std::filesystem::path& work,
                                             const std::filesystem::path& file,
                                             std::string* log = nullptr) {
    const auto script = write_file(work / "openpyxl_dump.py", R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for i, ws in enumerate(wb.worksheets):
    out.append("sheet|" + ws.title)
    for r, dim in sorted(ws.row_dimensions.items()):
        if dim.ht is not None:
            out.append("height|%d|%d|%g" % (i, r - 1, dim.ht))
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                out.append("cell|%d|%d|%d|%s" % (i, c.row - 1, c.column - 1, c.value))
for dn in wb.defined_names.definedName:
    for title, coord in dn.destinations:
        # openpyxl leaves the doubled apostrophe of a quoted sheet name as it
        # stands in the reference.
        title = title.replace("''", "'")
        cell = wb[title][coord.split(":")[0]]
        out.append("name|%s|%s|%s|%s" % (dn.name, title, coord, "" if cell.value is None else cell.value))
print("\n".join(out))
)PY");
    const ProgramResult r = run_program({"/usr/bin/python3", script.string(), file.string()});
    if (log) *log = r.out + r.err;
    if (r.status != 0) return {};
    return DumpLines(r.out);
}

// The lines of a dump that begin with prefix.
inline std::vector<std::string> DumpLinesOf(const std::vector<std::string>& lines,
                                            const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

} // namespace api_test

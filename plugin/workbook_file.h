#pragma once
// A user's workbook written back to its file, as the import does with its
// marks: at the end of the file's symbolic links (the links stay links), with
// the file's permissions and, where the process may, its owner and group. The
// bytes go to a temporary file beside the target that takes its place only
// once all of them were written (base/file_replace.h).
#include "base/wide_string.h"

class DARAViroZuzudER5;

// Raises the platform's exception, naming the path, when the workbook cannot
// be written; the file then stays as it was.
void save_workbook_in_place(DARAViroZuzudER5& workbook, const UnicodeString& path);

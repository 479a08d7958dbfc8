#pragma once
// Failures of the package layers (ZIP archive, the package's view of it, the
// OPC package and the spreadsheet package) are raised through this one
// function, with a fixed English message, as the workbook engine's exception
// VURORException (workbook/api/XLSUtils5.h), which derives from the general
// Exception: callers catch them like every other failure of the engine. The
// byte streams and the XML reader and writer raise the general Exception with
// the run-time library's texts ("Stream read error").
#include <string>

#include "base/exception.h"
#include "base/wide_string.h"

[[noreturn]] void RaisePackageError(const std::string& utf8Message);

// The message with its first "%s" replaced by the argument (UTF-8).
std::string PackageMessage(const std::string& format, const std::string& argument);
std::string PackageMessage(const std::string& format, const UnicodeString& argument);

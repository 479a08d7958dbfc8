#pragma once
// Failures of the package layers (streams, ZIP archive, OPC package and its
// documents) are raised through this one function, with a fixed English
// message, so that every caller sees them as the workbook engine's exception.
// Until the engine's own exception class joins the build this raises the
// general Exception; connecting it changes only PackageError.cpp.
#include <string>

#include "base/exception.h"
#include "base/wide_string.h"

[[noreturn]] void RaisePackageError(const std::string& utf8Message);

// The message with its first "%s" replaced by the argument (UTF-8).
std::string PackageMessage(const std::string& format, const std::string& argument);
std::string PackageMessage(const std::string& format, const UnicodeString& argument);

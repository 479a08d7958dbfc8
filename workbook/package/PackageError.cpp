/*
 * Raises package failures as the engine's exception and fills the one argument a message may take.
 */
#include "workbook/package/PackageError.h"

#include "platform/win/code_page.h"
#include "workbook/api/XLSUtils5.h"

void RaisePackageError(const std::string& utf8Message) {
    throw VURORException(utf8Message);
}

std::string PackageMessage(const std::string& format, const std::string& argument) {
    std::string result = format;
    size_t at = result.find("%s");
    // A format without the placeholder comes back unchanged and the argument is dropped.
    if (at != std::string::npos) result.replace(at, 2, argument);
    return result;
}

std::string PackageMessage(const std::string& format, const UnicodeString& argument) {
    return PackageMessage(format, win::wide_to_utf8(argument));
}

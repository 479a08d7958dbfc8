// Failures of the package layers reach callers as the engine's exception.
#include "workbook/package/PackageError.h"

#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/package/VAVAredIzideZIV5.h"

namespace PackageError_test {

using namespace package_test;

TEST(PackageError, ArchiveAndPackageFailuresAreTheEnginesException) {
    // An entry the archive does not hold.
    TMemoryStream archive(MakeZip({{"a.xml", "<a/>"}}));
    TXLSZipArchiveIntfXLS zip;
    zip.LoadFromStream(archive);
    try {
        zip.OpenStream(u"xl/missing.xml");
        FAIL() << "a missing entry opened";
    } catch (const VURORException& e) {
        EXPECT_STREQ(e.what(), "Can not find file xl/missing.xml in ZIP");
    }
    // The engine's exception is still the general one for callers that only
    // know that.
    EXPECT_THROW(RaisePackageError("x"), VURORException);
    EXPECT_THROW(RaisePackageError("x"), Exception);
}

TEST(PackageError, MessagesTakeTheirArgument) {
    EXPECT_EQ(PackageMessage("Can not find file %s in ZIP", "a.xml"),
              "Can not find file a.xml in ZIP");
    EXPECT_EQ(PackageMessage("no argument", "a.xml"), "no argument");
    EXPECT_EQ(PackageMessage("%s and %s", u"Wände"), "W\xC3\xA4nde and %s");
}

} // namespace PackageError_test

// Every workbook the tests of this program save is checked by xmllint: the
// package writer is wrapped once for the whole program, so that a round trip
// anywhere finds a saved part that is not namespace-well-formed. The check
// itself finds such a part.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/common/outside_tools.h"
#include "tests/workbook/api/workbook_fixture.h"
#include "tests/workbook/package/saved_parts_lint.h"

namespace saved_parts_lint_test {

using namespace package_test;

namespace {

class SavedPartsLint : public ::testing::Environment {
public:
    void SetUp() override { XLSSetPackageIO(CheckingPackageIO(XLSGetPackageIO())); }
};

[[maybe_unused]] ::testing::Environment* const kRegistered =
    ::testing::AddGlobalTestEnvironment(new SavedPartsLint);

// A package writer that writes the parts given.
TXLSPackageIO Writing(const Entries& parts) {
    TXLSPackageIO io = XLSGetPackageIO();
    io.write = [parts](TXc12Manager&, TStream& stream) {
        const std::string bytes = MakeZip(parts);
        stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    };
    return io;
}

} // namespace

TEST(SavedPartsLint, APartThatIsNotNamespaceWellFormedFailsTheSave) {
    TAVRO_SKIP_WITHOUT(outside_tools::xmllint);
    const Entries good = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"xl/workbook.xml", "<x:workbook xmlns:x=\"urn:x\"><x:sheets/></x:workbook>"},
        {"xl/media/image1.png", "<not xml"}};
    EXPECT_EQ(NotWellFormedParts(MakeZip(good)), "");
    // An undeclared prefix, a prefix bound twice on one element, an open tag.
    const struct {
        const char* part;
        const char* xml;
    } cases[] = {{"xl/drawings/drawing1.xml", "<xdr:wsDr><a:b/></xdr:wsDr>"},
                 {"xl/_rels/workbook.xml.rels", "<R xmlns:a=\"urn:1\" xmlns:a=\"urn:2\"/>"},
                 {"xl/drawings/vmlDrawing1.vml", "<xml><v:shape></xml>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        Entries bad = good;
        bad.emplace_back(c.part, c.xml);
        const std::string found = NotWellFormedParts(MakeZip(bad));
        EXPECT_NE(found.find(std::string(c.part).substr(std::string(c.part).rfind('/') + 1)),
                  std::string::npos)
            << found;
        DARAViroZuzudER5 book;
        api_test::ScopedPackageIO io(CheckingPackageIO(Writing(bad)));
        TMemoryStream saved;
        EXPECT_NONFATAL_FAILURE(book.SaveToStream(saved), "a saved part is not well-formed XML");
        // The bytes still reach the stream.
        EXPECT_EQ(ReadZip(saved.AsString()), bad);
    }
}

TEST(SavedPartsLint, EveryWorkbookThisProgramSavesIsChecked) {
    DARAViroZuzudER5 book;
    book.GetItems(0)->SetAsString(0, 0, u"a");
    const int before = CheckedSaves();
    TMemoryStream saved;
    book.SaveToStream(saved);
    TempDir dir;
    book.SaveToFile(api_test::W((dir.path() / "b.xlsx").string()));
    EXPECT_EQ(CheckedSaves(), before + 2);
    EXPECT_EQ(NotWellFormedParts(saved.AsString()), "");
}

} // namespace saved_parts_lint_test
